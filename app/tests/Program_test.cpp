// What the program does with the sound effects when its window goes out of sight and back,
// and what it draws behind each menu screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.h"
#include "PlatSound.h"
#include "PlinxScreens.h"
#include "Program.h"
#include "TestkitSound.h"
#include "UserScreens.h"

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

// Behind the menus: the background pictures with the sparkles over them, the log viewer's
// lines on black with the sparkles, and black alone behind the screens that fill it with
// pictures of their own.
TEST(ProgramTest, EachMenuScreenStandsOnTheBackgroundOrOnBlack)
{
    const struct
    {
        const char *what;
        ScreenId screen;
        bool logoCovered;
        _GameMenuBack back; // pictures, title, logo, sparkles
    } cases[] = {
        {"the main menu", plinx_screen_select, false, {true, true, true, true}},
        {"the players screen, Continue over the logo", user_screen_users, true, {true, true, false, true}},
        {"the country list, which the title would show through", country_screen, false, {true, false, true, true}},
        {"the log viewer", plinx_screen_logs, false, {false, false, false, true}},
        {"the puzzle's properties", plinx_screen_cp_props, false, {false, false, false, false}},
        {"the puzzle's sending", plinx_screen_send_puzzle, false, {false, false, false, false}},
        {"the other games", EngFourCC("GADS"), false, {false, false, false, false}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        const _GameMenuBack back = GameGetMenuBackFor(c.screen, c.logoCovered);
        EXPECT_EQ(back.pictures, c.back.pictures);
        EXPECT_EQ(back.withTitle, c.back.withTitle);
        EXPECT_EQ(back.withLogo, c.back.withLogo);
        EXPECT_EQ(back.effect, c.back.effect);
    }
}

} // namespace
