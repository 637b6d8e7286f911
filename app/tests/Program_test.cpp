// What the program does with the sound effects when its window goes out of sight and back,
// what it draws behind each menu screen and how fast the background's looks move there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game.h"
#include "MWin.h"
#include "MWinScreens.h"
#include "PlatSound.h"
#include "PlayScreen.h"
#include "PlinxScreens.h"
#include "Program.h"
#include "RenderTestkit.h"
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

// Behind the menus: the background with its title and logo and the sparkles over them,
// the log viewer's lines on black with the sparkles, and black alone behind the screens
// that fill it with pictures of their own.
TEST(ProgramTest, EachMenuScreenStandsOnTheBackgroundOrOnBlack)
{
    const struct
    {
        const char *what;
        ScreenId screen;
        bool pictures, effect;
    } cases[] = {
        {"the main menu", plinx_screen_select, true, true},
        {"the players screen", user_screen_users, true, true},
        {"the country list", country_screen, true, true},
        {"the log viewer", plinx_screen_logs, false, true},
        {"the puzzle's properties", plinx_screen_cp_props, false, false},
        {"the puzzle's sending", plinx_screen_send_puzzle, false, false},
        {"the other games", EngFourCC("GADS"), false, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        const _GameMenuBack back = GameGetMenuBackFor(c.screen);
        EXPECT_EQ(back.pictures, c.pictures);
        EXPECT_EQ(back.effect, c.effect);
    }
}

// The program's GUI root with a stack of the menu screens the cases show, one current at a
// time. The menus' tick reads only the current screen's id: the screens need no controller.
class ProgramMenuTest : public rendertest::RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(menus.SetupAllScreens());
    }

    // Leaves the root when the test ends.
    MWinScreens menus{&mwin_object, false};
};

// The background's looks move on each time a frame runs it: twice a frame behind the
// sparkles' screens (so its channels drift at 0.1 a second of the colour's 0.5 to 1, and
// the logo's glow rises and falls in half a minute), once where the frame is cleared over
// it, never on the log viewer's black. The menus' tick runs it for the GUI's current screen.
TEST_F(ProgramMenuTest, TheTitlesTintAndTheLogosGlowMoveWithEachRunOfTheBackground)
{
    const double frame = 1.0 / 60.0, pi = 3.14159265358979;
    const struct
    {
        const char *what;
        ScreenId screen;
        int runs;
    } cases[] = {
        {"the main menu", plinx_screen_select, 2},
        {"the country list", country_screen, 2},
        {"the puzzle's properties", plinx_screen_cp_props, 1},
        {"the other games", EngFourCC("GADS"), 1},
        {"the log viewer", plinx_screen_logs, 0},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(menus.AddScreen(c.screen, nullptr));
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(menus.SetCurrentScreen(c.screen));
        ASSERT_EQ(mwin_object.GetCurrentScreen(), c.screen);
        PlinxMenuResetLooks();
        srand(41);
        float previous[3], glow;
        PlinxMenuGetLooks(previous, &glow);
        // The fastest a colour channel moved in one frame: its drift speed times the runs.
        float fastest = 0.0f;
        // 5 pi seconds: a quarter of the glow's rise and fall for each run a frame.
        Advance(5.0 * pi, frame, [&] {
            GameMenuTick();
            float now[3];
            PlinxMenuGetLooks(now, &glow);
            for (int i = 0; i < 3; i++)
            {
                fastest = std::max(fastest, std::fabs(now[i] - previous[i]));
                previous[i] = now[i];
            }
        });
        EXPECT_NEAR(fastest, c.runs * 0.05 * frame, 1e-5);
        EXPECT_NEAR(glow, 0.2 + 0.3 * (1.0 - std::cos(c.runs * pi / 2.0)) / 2.0, 0.005);
    }
    PlinxMenuResetLooks();
}

} // namespace
