// Full screen at a size the display cannot switch to, on the real Plinx_DX9: each test
// starts an X server of its own at a screen size of its choice (one without any other
// mode, as many X servers and Wayland are), with the settings asking for 640 x 480 full
// screen. The whole picture must show, scaled with its shape kept and black bars round
// it, and clicks must land where the player sees the buttons; Alt+Enter held down there
// switches to a window once.
//
// Each step's screenshot is kept in the build folder (e2e_fullscreen_*.png).
#include <cstring>

#include "GameDriver.h"
#include "Resolution.h"
#include "TestkitProgram.h"

namespace
{

using displaytest::Shot;
using testkit::Shell;

struct Screen
{
    const char *name;
    int width, height;
    // Where the 640 x 480 picture shows on it (rows from the top).
    int pictureX, pictureY, pictureWidth, pictureHeight;
};

void PrintTo(const Screen &screen, std::ostream *out)
{
    *out << screen.name;
}

class FullScreenDisplayTest : public displaytest::GameDriverTest, public testing::WithParamInterface<Screen>
{
protected:
    void SetUp() override
    {
        GameDriverTest::SetUp();
        // Written first: the settings' defaults ask the display this process was started
        // on, and only the game and the tools talk to the server of the test.
        ASSERT_NO_FATAL_FAILURE(WriteFullScreenSettings());
        ASSERT_TRUE(server.Start(GetParam().width, GetParam().height));
    }

    // A point of the 640 x 480 picture on the screen.
    int ScreenX(float designX) const
    {
        return GetParam().pictureX + (int)(designX * GetParam().pictureWidth / 640.0f);
    }
    int ScreenY(float designY) const
    {
        return GetParam().pictureY + (int)(designY * GetParam().pictureHeight / 480.0f);
    }

    // How many colours a rectangle of the picture shows on the screen.
    int PictureColours(const Shot &shot, float x, float y, float w, float h) const
    {
        return shot.Colours(ScreenX(x), ScreenY(y), ScreenX(x + w) - ScreenX(x), ScreenY(y + h) - ScreenY(y));
    }

    void ClickScreen(int x, int y)
    {
        Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1 >/dev/null 2>&1");
    }

    displaytest::OwnXServer server;
};

TEST_P(FullScreenDisplayTest, TheWholePictureShowsScaledAndClicksLandOnItsButtons)
{
    const Screen &screen = GetParam();
    const std::string prefix = std::string("fullscreen_") + screen.name + "_";
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLog("Screen uUSR", 40)) << testkit::ReadFile(logPath);

    // The players screen, whole: the title at the top and the buttons in both bottom
    // corners, at their places in the scaled picture.
    auto whole = [&](const Shot &shot) {
        return shot.width == screen.width && PictureColours(shot, 200, 45, 240, 60) > 3 &&
               PictureColours(shot, 15, 430, 120, 35) > 3 && PictureColours(shot, 505, 430, 120, 35) > 3;
    };
    Shot players = WaitForShot(prefix + "01_players", 10, whole);
    ASSERT_EQ(players.width, screen.width) << "the game covers the screen";
    ASSERT_EQ(players.height, screen.height);
    EXPECT_GT(PictureColours(players, 200, 45, 240, 60), 3) << "the title is drawn at the top";
    EXPECT_GT(PictureColours(players, 15, 430, 120, 35), 3) << "New Player is drawn at the bottom left";
    EXPECT_GT(PictureColours(players, 505, 430, 120, 35), 3) << "Exit Game is drawn at the bottom right";
    // The bars beside the picture are black.
    int rightBar = screen.width - screen.pictureX - screen.pictureWidth;
    int bottomBar = screen.height - screen.pictureY - screen.pictureHeight;
    struct
    {
        int x, y, w, h;
    } bars[] = {{0, 0, screen.pictureX, screen.height},
                {screen.pictureX + screen.pictureWidth, 0, rightBar, screen.height},
                {0, 0, screen.width, screen.pictureY},
                {0, screen.pictureY + screen.pictureHeight, screen.width, bottomBar}};
    for (const auto &bar : bars)
    {
        if (bar.w <= 0 || bar.h <= 0)
            continue;
        SCOPED_TRACE(testing::Message() << "bar at " << bar.x << ", " << bar.y);
        EXPECT_EQ(players.Colours(bar.x, bar.y, bar.w, bar.h), 1);
        EXPECT_LT(players.Mean(bar.x, bar.y, bar.w, bar.h), 1.0);
    }

    // A click on a bar beside New Player reaches nothing, and the click after it on New
    // Player opens the new player screen; its Back button leads back.
    if (screen.pictureX > 0)
        ClickScreen(screen.pictureX / 2, ScreenY(447));
    if (screen.pictureY > 0)
        ClickScreen(ScreenX(75), screen.pictureY / 2);
    ClickScreen(ScreenX(75), ScreenY(447));
    ASSERT_TRUE(WaitForLog("Screen uNEW", 10)) << testkit::ReadFile(logPath);
    Shot form = WaitForShot(prefix + "02_new_player", 10, [&](const Shot &shot) {
        return PictureColours(shot, 540, 430, 80, 35) > 3;
    });
    EXPECT_GT(PictureColours(form, 540, 430, 80, 35), 3) << "Back is drawn at the bottom right";
    ClickScreen(ScreenX(580), ScreenY(447));
    ASSERT_TRUE(WaitForLog("Screen uUSR", 10, 2)) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Screen uNEW"), 1) << testkit::ReadFile(logPath);

    // Alt+Enter held on the keyboard past its repeat delay (this server is the test's own,
    // so the keys go to the game) switches to a window once: the window made for the new
    // mode sees the held Enter's repeats begin with a press, which must not switch back.
    const int devices = LogCount("ChangeDevice - DONE");
    Shell("xdotool keydown alt keydown Return >/dev/null 2>&1");
    bool switched = WaitForLog("ChangeDevice - DONE", 20, devices + 1);
    Shell("xdotool sleep 1.5 keyup Return keyup alt >/dev/null 2>&1");
    ASSERT_TRUE(switched) << testkit::ReadFile(logPath);
    // Once New Player has been taken, every key message before it has been too.
    Settled(prefix + "03_window");
    ClickDesign(75, 447);
    ASSERT_TRUE(WaitForLog("Screen uNEW", 10, 2)) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("ChangeDevice - DONE"), devices + 1) << "one switch for one held Alt+Enter";
}

// A screen of the picture's own shape (no bars) and a wide one (bars left and right).
INSTANTIATE_TEST_SUITE_P(Screens, FullScreenDisplayTest,
                         testing::Values(Screen{"1024x768", 1024, 768, 0, 0, 1024, 768},
                                         Screen{"1280x720", 1280, 720, 160, 0, 960, 720}),
                         [](const testing::TestParamInfo<Screen> &info) {
                             return std::string("Screen") + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
