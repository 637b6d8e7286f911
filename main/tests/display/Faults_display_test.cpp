// Faults a player meets, on the real Plinx_DX9 under the display: settings and a player
// file that cannot be written (folders stand at the names its new copy could take), at the
// first start, during a session and at the end; quick clicks on the set-up screen's arrow;
// Return after Escape led back to a screen, the pointer not moved;
// and the time the process takes to end once its window is closed, also while an online
// read that never gets its answer is under way.
//
// Each step's screenshot is kept in the build folder (e2e_faults_*.png).
#include <sys/stat.h>

#include <chrono>
#include <cstring>

#include "GameDriver.h"
#include "TestkitHttp.h"
#include "Resolution.h"
#include "TestkitProgram.h"
#include "TestkitX11.h"

namespace
{

using displaytest::Shot;
using testkit::Shell;
using Clock = std::chrono::steady_clock;

class FaultsDisplayTest : public displaytest::GameDriverTest
{
protected:
    // Waits for a message box of the desktop whose name matches `pattern` (within `seconds`
    // on an idle machine), keeps a screenshot of it once it is drawn, waits for it to have
    // the keyboard, answers it with Return as a player does and waits until it has gone;
    // whether all of that happened.
    bool AnswerBox(const std::string &pattern, double seconds, const std::string &screenshot)
    {
        std::string box = testkit::FindWindow("--name '" + pattern + "'", seconds * displaytest::Patience());
        if (box.empty())
            return false;
        // Drawn: its text and button give its part of the screen colours (the screenshot
        // is of the whole screen, or of the game's window where that is still there).
        int boxX = 0, boxY = 0, boxW = 0, boxH = 0, window = 0;
        std::string place = Shell("xdotool getwindowgeometry --shell " + box + " 2>/dev/null");
        sscanf(place.c_str(), "WINDOW=%d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &window, &boxX, &boxY, &boxW, &boxH);
        int gameX = 0, gameY = 0, gameW, gameH;
        if (!GameWindow(&gameX, &gameY, &gameW, &gameH, false))
            gameX = gameY = 0;
        auto drawn = [&](const Shot &shot) {
            return boxW > 0 && shot.Colours(boxX - gameX, boxY - gameY, boxW, boxH) > 3;
        };
        if (!drawn(WaitForShot(screenshot, 10, drawn)))
            return false;
        // It has the keyboard, so that a player answers it with Return at once.
        auto end = Clock::now() + std::chrono::milliseconds((int)(5000 * displaytest::Patience()));
        while (Shell("xdotool getwindowfocus 2>/dev/null").rfind(box + "\n", 0) != 0)
        {
            if (Clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (AnswerDesktopBox(pattern, "Return", seconds).empty())
            return false;
        return Shell("xdotool search --name '" + pattern + "' 2>/dev/null").empty();
    }

    // Closes the game's window as its close button does and follows the end: the seconds
    // from the close request until the window has gone, and from then until the process has
    // ended, with its exit code; false when it is still there after `seconds` (on an idle
    // machine).
    bool CloseAndTimeExit(double seconds, double *windowSeconds, double *processSeconds, int *exitCode)
    {
        std::string window = testkit::FindWindow("--name '^Plinx!$'", 20);
        if (window.empty() || !testkit::SendCloseRequest(strtoul(window.c_str(), nullptr, 10)))
            return false;
        Clock::time_point asked = Clock::now(), windowGone = {}, ended = {};
        bool gone = false;
        auto deadline = asked + std::chrono::milliseconds((int)(seconds * displaytest::Patience() * 1000));
        while (pid > 0 && Clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                ended = Clock::now();
                pid = 0;
                *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (!gone && Shell("xdotool getwindowname " + window + " 2>/dev/null").empty())
            {
                windowGone = Clock::now();
                gone = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid > 0)
            return false;
        // A window still there at the last look went with the process.
        if (!gone)
            windowGone = ended;
        *windowSeconds = std::chrono::duration<double>(windowGone - asked).count();
        *processSeconds = std::chrono::duration<double>(ended - windowGone).count();
        return true;
    }

    // Closes the game's window and expects the program to end cleanly within moments of its
    // window (`when` names the moment in the printed measurement).
    void CloseAndExpectQuickExit(const char *when)
    {
        int exitCode = -2;
        double windowSeconds = 0, processSeconds = 0;
        ASSERT_TRUE(CloseAndTimeExit(20, &windowSeconds, &processSeconds, &exitCode))
            << "the program ended; log:\n" << testkit::ReadFile(logPath);
        printf("[ measured ] %s: the window went %.2f s after the close request, the process %.2f s after "
               "its window\n",
               when, windowSeconds, processSeconds);
        RecordProperty(std::string("seconds_from_window_to_process_end: ") + when, std::to_string(processSeconds));
        EXPECT_EQ(exitCode, 0);
        // The end of a run is never held back by the network or a box nobody sees: well
        // within a second on an idle machine, and this bound only a real fault reaches.
        EXPECT_LT(processSeconds, 5.0);
    }

    std::string SettingsPath() const { return userFolder + "/Resolution.dat"; }
};

// The settings cannot be written from the first start on: the player is told why once
// (the game's window is not there yet, so in a box of the desktop), the game goes on to
// its players screen, and closing it ends the program at once and cleanly, without a
// second box and with the old file kept.
TEST_F(FaultsDisplayTest, UnwritableSettingsAreToldOnceAndTheGameGoesOnAndEndsCleanly)
{
    testkit::WriteWindowedSettings(home.Path(), false);
    const std::string before = testkit::ReadFile(SettingsPath());
    ASSERT_EQ(before.size(), (size_t)RESOLUTION_FILE_SIZE);
    ASSERT_TRUE(testkit::BlockTemporaryNames(SettingsPath()));

    ASSERT_TRUE(Start());
    // Before the game's window the box is one of the desktop, which waits for its answer.
    ASSERT_TRUE(WaitForLog("Problem Creating to Resolution File", 30)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(AnswerBox("^Problem Creating to Resolution File$", 5, "faults_01_settings_box"));
    ASSERT_TRUE(WaitForLog("Screen uUSR", 40)) << testkit::ReadFile(logPath);
    Shot players = WaitForShot("faults_02_players", 10, [&](const Shot &shot) {
        return ColoursDesign(shot, 15, 430, 120, 35) > 3;
    });
    EXPECT_GT(ColoursDesign(players, 15, 430, 120, 35), 3) << "the players screen is drawn";

    ASSERT_NO_FATAL_FAILURE(CloseAndExpectQuickExit("settings unwritable"));
    std::string log = testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Shut-down: program."), 1) << log;
    EXPECT_EQ(LogCount("Shut-down: graphics device and window."), 1) << log;
    EXPECT_EQ(LogCount("POPUP: No device"), 0) << log;
    EXPECT_EQ(testkit::ReadFile(SettingsPath()), before) << "the last good settings stay";
}

// The player's file cannot be replaced when the program closes: the player is told in a
// box once the window is gone, the program ends cleanly and the last good file stays.
TEST_F(FaultsDisplayTest, AnUnwritablePlayerFileIsToldAtTheEndAndTheLastGoodFileStays)
{
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("faults_player_"));
    const std::string playerPath = userFolder + "/Users/Tester.usr";
    const std::string before = testkit::ReadFile(playerPath);
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(testkit::BlockTemporaryNames(playerPath));

    unsigned long window = strtoul(testkit::FindWindow("--name '^Plinx!$'", 20).c_str(), nullptr, 10);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(testkit::SendCloseRequest(window));
    ASSERT_TRUE(WaitForLog("Problem Saving Player", 20)) << testkit::ReadFile(logPath);
    // The window has gone by then, the display has not: a box of the desktop, answered.
    EXPECT_TRUE(AnswerBox("^Problem Saving Player$", 20, "faults_player_08_box"))
        << "the player is told in a box; log:\n" << testkit::ReadFile(logPath);
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Shut-down: program."), 1) << testkit::ReadFile(logPath);
    EXPECT_EQ(testkit::ReadFile(playerPath), before) << "the last good player file stays";
}

// The settings cannot be written during a session (they could at its start): the player
// changes an option that is kept in them and is told once, in a popup of the game, which
// goes on; the same failure again (the player button of the main menu, the end of the run)
// is not told again, the program ends cleanly and the last good settings stay.
TEST_F(FaultsDisplayTest, SettingsThatCannotBeSavedDuringASessionAreToldOnceAndTheGameGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("faults_session_"));
    const std::string before = testkit::ReadFile(SettingsPath());
    ASSERT_EQ(before.size(), (size_t)RESOLUTION_FILE_SIZE);
    ASSERT_TRUE(testkit::BlockTemporaryNames(SettingsPath()));
    const std::string told = "Told the player: Problem Creating to Resolution File";

    // OPTIONS, then STARTUP: its question's answer is saved at once.
    ClickDesign(580, 452);
    ASSERT_TRUE(WaitForLog("Screen OPTN", 10)) << testkit::ReadFile(logPath);
    MoveDesign(600, 20);
    ASSERT_TRUE(ShowsColours("faults_session_08_options", 335, 360, 160, 24, 3)) << "STARTUP is drawn";
    Shot options = Settled("faults_session_08_options");
    ClickDesign(415, 372);
    Shot question = WaitForChange("faults_session_09_question", options, 220, 200, 200, 80);
    EXPECT_GT(ColoursDesign(question, 220, 200, 200, 80), 8) << "the question is drawn";
    // Yes: a change to save (the file already says No, and what it holds is not written
    // again).
    ClickDesign(290, 270);
    ASSERT_TRUE(WaitForLog(told, 15)) << testkit::ReadFile(logPath);
    Shot popup = WaitForShot("faults_session_10_told", 10, [&](const Shot &shot) {
        return ColoursDesign(shot, 220, 200, 200, 80) > 8 &&
               std::fabs(MeanDesign(shot, 220, 200, 200, 80) - MeanDesign(options, 220, 200, 200, 80)) > 1.0;
    });
    EXPECT_GT(ColoursDesign(popup, 220, 200, 200, 80), 8) << "the popup is drawn";
    KeyInGame("Return");
    WaitForChange("faults_session_11_options_again", popup, 220, 200, 200, 80);

    // The game goes on: BACK to the main menu, then the player button, which saves the
    // settings again on its way to the players screen.
    ClickDesign(570, 452);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, 2)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("faults_session_12_main_menu", 209, 195, 221, 51, 3)) << "the ARCADE button is drawn";
    ClickDesign(320, 106);
    ASSERT_TRUE(WaitForLog("Screen uUSR", 10, 2)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(ShowsColours("faults_session_13_players", 15, 430, 120, 35, 3)) << "the players screen is drawn";

    ASSERT_NO_FATAL_FAILURE(CloseAndExpectQuickExit("settings unwritable in a session"));
    std::string log = testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount(told), 1) << log;
    EXPECT_EQ(LogCount("Told the player:"), 1) << log;
    EXPECT_EQ(LogCount("POPUP: No device"), 0) << log;
    EXPECT_EQ(LogCount("Shut-down: program."), 1) << log;
    EXPECT_EQ(testkit::ReadFile(SettingsPath()), before) << "the last good settings stay";
}

// Four clicks 0.15 s apart on START AT's right arrow move it four levels: the second click
// of each quick pair reaches the game as a double click, and counts as a click.
TEST_F(FaultsDisplayTest, EveryQuickClickOnAnArrowCounts)
{
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("faults_clicks_"));
    ClickDesign(320, 220);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("faults_clicks_08_setup", 150, 110, 340, 30, 3)) << "the set-up screen is drawn";
    int x, y, w, h;
    ASSERT_TRUE(GameWindow(&x, &y, &w, &h));
    Shot setup = Settled("faults_clicks_08_setup");
    Shell("xdotool search --name '^Plinx!$' mousemove --sync --window %1 " + std::to_string(418 * w / 640) + " " +
          std::to_string(197 * h / 480) + " click --repeat 4 --delay 150 1 >/dev/null 2>&1");
    // The level's number beside the arrow changes (the count is read from the log below).
    WaitForChange("faults_clicks_08_start_at", setup, 280, 188, 130, 20);
    ClickDesign(570, 164);
    ASSERT_TRUE(WaitForLog("Game started: ARCADE", 15)) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Game started: ARCADE, start at 5"), 1) << testkit::ReadFile(logPath);

    // Closed during a game that has read its online lists (or tried to): the process ends
    // within moments of its window.
    CloseAndExpectQuickExit("closed during a game");
}

// Keys only: Return on the button under the pointer, Escape back, and Return again without
// touching the mouse. The screen met on the way back gives the hover to the button under the
// pointer, so the second Return opens the same screen again.
TEST_F(FaultsDisplayTest, AfterEscapeBackReturnActsOnTheButtonUnderThePointer)
{
    // Full screen: the game puts the pointer in the middle as it starts.
    ASSERT_NO_FATAL_FAILURE(WriteFullScreenSettings());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLog("Screen uUSR", 40)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("faults_keys_01_players", 15, 430, 120, 35, 3)) << "New Player is drawn";
    MoveDesign(75, 447);
    KeyInGame("Return");
    ASSERT_TRUE(WaitForLog("Screen uNEW", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("faults_keys_02_new", 210, 200, 220, 35, 3)) << "the new player screen is drawn";
    KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog("Screen uUSR", 15, 2)) << testkit::ReadFile(logPath);
    Settled("faults_keys_03_players_again");
    KeyInGame("Return");
    EXPECT_TRUE(WaitForLog("Screen uNEW", 15, 2)) << testkit::ReadFile(logPath);
    CloseAndExpectQuickExit("keys only");
}

// The online services take the connection and never answer: the game is closed while the
// set-up screen's online table waits for its list, and the process still ends within
// moments of its window (the read still under way is left behind, never waited for).
TEST_F(FaultsDisplayTest, ClosedWhileAnOnlineReadWaitsForAnAnswerTheProcessEndsAtOnce)
{
    testkit::LoopbackHttpServer server;
    ASSERT_TRUE(server.Running());
    server.SetResponder([](const testkit::HttpRequest &request) {
        if (request.target.find("/scores/") != std::string::npos && request.method == "GET")
            return testkit::HttpReply::Hold();
        return testkit::HttpReply::Ok("");
    });
    onlineBase = server.BaseUrl();
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("faults_held_"));

    // ARCADE, then the table's ONLINE button: its read goes out and gets no answer.
    ClickDesign(320, 220);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("faults_held_08_setup", 150, 110, 340, 30, 3)) << "the set-up screen is drawn";
    auto heldReads = [&]() {
        size_t count = 0;
        for (const testkit::HttpRequest &request : server.Requests())
            count += request.target.find("/scores/") != std::string::npos && request.method == "GET";
        return count;
    };
    const size_t readsBefore = heldReads();
    ClickDesign(582, 251);
    auto end = Clock::now() + std::chrono::milliseconds((int)(15000 * displaytest::Patience()));
    while (heldReads() == readsBefore && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(heldReads(), readsBefore) << "the online table asked for its list; log:\n" << testkit::ReadFile(logPath);
    Screenshot("faults_held_09_waiting");

    ASSERT_NO_FATAL_FAILURE(CloseAndExpectQuickExit("an online read without an answer"));
    EXPECT_EQ(LogCount("Shut-down: program."), 1) << testkit::ReadFile(logPath);
}

} // namespace
