// What the program does with the sound effects when its window goes out of sight and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatSound.h"
#include "Program.h"
#include "TestkitSound.h"

namespace
{

const int RATE = 44100;

// The next frames of the output, left channel.
std::vector<double> Mix(int frames)
{
    std::vector<int16_t> out((size_t)frames * 2);
    PlatSoundMixFrames(out.data(), frames);
    return testkit::Channel(out, 2, 0);
}

// A minimised game stands still: its loops are not heard until the window is back, whether
// it comes back restored or (a window maximised before) only as active again.
TEST(ProgramTest, AMinimisedWindowSilencesTheSoundEffectsUntilItIsBack)
{
    PlatSoundPauseOutput(1);
    ASSERT_TRUE(PlatSoundCreate()) << PlatSoundGetErrorText();
    PlatSoundFormat format = {1, 1, RATE, RATE * 2, 2, 16, 0};
    std::string pcm = testkit::SinePcm(16, 1, RATE, 441, 0.5, 4400);
    PlatSoundBuffer *loop = PlatSoundCreateBuffer(&format, pcm.data(), (uint32_t)pcm.size(), PLAT_SOUND_CTRL_VOLUME);
    ASSERT_NE(loop, nullptr);
    ASSERT_TRUE(PlatSoundPlay(loop, 1));
    {
        Program program;
        EXPECT_GT(testkit::Rms(Mix(4400)), 0.3);
        program.MinimisedChangedCB(1);
        EXPECT_EQ(testkit::Peak(Mix(4400)), 0.0);
        program.MinimisedChangedCB(0);
        EXPECT_GT(testkit::Rms(Mix(4400)), 0.3);
        program.MinimisedChangedCB(1);
        EXPECT_EQ(testkit::Peak(Mix(4400)), 0.0);
        EXPECT_TRUE(program.ActivationChangedCB(true));
        EXPECT_GT(testkit::Rms(Mix(4400)), 0.3);
    }
    PlatSoundSetBuffersMuted(0);
    PlatSoundDestroy();
    PlatSoundPauseOutput(0);
}

} // namespace
