// Plinx_DX9 itself on the display: it opens its window, runs its main loop and closes
// cleanly on SIGTERM, SIGHUP, the window's close button, the destruction of its window by
// another client and the loss of its display, logging the shut-down in order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameDriver.h"
#include "Testkit.h"
#include "TestkitProgram.h"
#include "TestkitX11.h"

namespace
{

class PlinxDX9Test : public displaytest::GameDriverTest
{
protected:
    // Starts the game without the start-up dialog; true once its main loop runs.
    bool StartToSplash()
    {
        testkit::WriteWindowedSettings(home.Path(), false);
        return Start() && WaitForLog("Splash started", 20);
    }

    // The log lines of the shut-down appear in this order.
    void ExpectShutDownInOrder(const std::string &cause)
    {
        std::string log = testkit::ReadFile(logPath);
        size_t at = log.find(cause);
        ASSERT_NE(at, std::string::npos) << log;
        for (const char *step : {"Shut-down: graphics device and window.", "[DxDevices] Cleanup - DONE", "Shut-down: program."})
        {
            size_t next = log.find(step, at);
            ASSERT_NE(next, std::string::npos) << step << "\n" << log;
            at = next;
        }
    }
};

// Asked to end by a signal (SIGTERM: the session ends; SIGHUP: the terminal it was
// started from closes).
class PlinxDX9SignalTest : public PlinxDX9Test, public testing::WithParamInterface<int>
{
};

TEST_P(PlinxDX9SignalTest, ClosesDownInOrder)
{
    ASSERT_TRUE(StartToSplash());
    kill(pid, GetParam());
    EXPECT_EQ(WaitForExit(20), 0);
    ExpectShutDownInOrder("Signal " + std::to_string(GetParam()) + " received: closing down.");
    // The menus had not started: nothing of theirs is shut down, and a normal start names
    // no texture it does not build.
    EXPECT_EQ(LogCount("MWin not on"), 0) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Cannot set name if not"), 0) << testkit::ReadFile(logPath);
}

INSTANTIATE_TEST_SUITE_P(Signals, PlinxDX9SignalTest, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == SIGHUP ? "Sighup" : "Sigterm";
                         });

TEST_F(PlinxDX9Test, CloseButtonClosesDownInOrder)
{
    ASSERT_TRUE(StartToSplash());
    unsigned long window = strtoul(testkit::FindWindow("--name '^Plinx!$'", 20).c_str(), nullptr, 10);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(testkit::SendCloseRequest(window));
    EXPECT_EQ(WaitForExit(20), 0);
    ExpectShutDownInOrder("Exiting.");
}

// The X server ends under the game (the session closed, the server broke down): the game
// closes down in order, saving on its way out as on the close button, where the window
// system's library would have ended it on the spot with nothing saved.
TEST_F(PlinxDX9Test, ADisplayThatGoesAwayClosesDownInOrder)
{
    // The settings first: their defaults ask this process's display, which must not be
    // the one that goes away.
    testkit::WriteWindowedSettings(home.Path(), false);
    displaytest::OwnXServer server;
    ASSERT_TRUE(server.Start(640, 480));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLog("Screen uUSR", 40)) << testkit::ReadFile(logPath);
    server.Stop(SIGKILL);
    EXPECT_EQ(WaitForExit(20), 0);
    ExpectShutDownInOrder("The display has gone: closing down.");
}

// Another client destroys the game's window (a tool's "close window", a window manager
// that drops it): the game closes down in order and saves the player on its way out, as
// on the close button, instead of running on with no window until it is killed.
TEST_F(PlinxDX9Test, AWindowDestroyedFromOutsideClosesDownInOrder)
{
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("window_gone_"));
    const std::string playerPath = userFolder + "/Users/Tester.usr";
    struct stat before = {};
    ASSERT_EQ(stat(playerPath.c_str(), &before), 0);
    const std::string window = testkit::FindWindow("--name '^Plinx!$'", 20);
    ASSERT_FALSE(window.empty());
    testkit::Shell("xdotool windowclose " + window + " 2>&1");
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    ExpectShutDownInOrder("The window was destroyed from outside: closing down.");
    // Saved whole to a new file that took the old one's place.
    struct stat after = {};
    ASSERT_EQ(stat(playerPath.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the player file is saved on the way out";
    EXPECT_EQ(after.st_size, before.st_size);
}

// A later start finds its ball frames stored and loads them behind the splash: frames
// that turn out damaged there are made again before the first screen.
TEST_F(PlinxDX9Test, DamagedBallFramesOfALaterStartAreRemadeBehindTheSplash)
{
    namespace fs = std::filesystem;
    const std::string rolls = userFolder + "/Rolls";
    fs::create_directories(rolls);
    for (int colour = 0; colour < 10; colour++)
        for (int frame = 0; frame < 35; frame++)
        {
            char name[32];
            snprintf(name, sizeof(name), "/Roll_%02d_%02d.tga", colour, frame);
            testkit::WriteFile(rolls + name, colour == 0 && frame == 0 ? "not a picture" : "");
        }
    ASSERT_TRUE(StartToSplash()) << testkit::ReadFile(logPath);
    ASSERT_TRUE(WaitForLog("Screen uUSR", 30)) << testkit::ReadFile(logPath);
    std::string log = testkit::ReadFile(logPath);
    size_t splash = log.find("Splash started"), remade = log.find("Remaking damaged roll texture");
    ASSERT_NE(remade, std::string::npos) << log;
    EXPECT_LT(splash, remade) << log;
    EXPECT_EQ(log.find("Could not load ball textures"), std::string::npos) << log;
    EXPECT_EQ(fs::file_size(rolls + "/Roll_09_34.tga"), fs::file_size(rolls + "/Roll_00_00.tga"));
    EXPECT_GT(fs::file_size(rolls + "/Roll_00_00.tga"), 64u * 64u * 4u);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(20), 0);
}

} // namespace
