// The fault-injection walk on the real Plinx_DX9 under the display: damaged files, no sound
// device, no network and a missing data file. Each walk checks that the game goes on (or
// ends cleanly), tells the player, and loses nothing that was still whole: the player,
// the saved game, the own puzzle and the local high score. (Files that cannot be written
// are walked in Faults_display_test.cpp.)
//
// Each step's screenshot is kept in the build folder (e2e_walk_*.png).
#include <filesystem>

#include "GameDriver.h"
#include "TestkitProgram.h"
#include "TestkitX11.h"

namespace
{

using displaytest::Shot;

const float kArcade[2] = {320, 220}, kMyPuzzles[2] = {320, 385}, kExit[2] = {60, 452};
const float kStart[2] = {570, 164}, kOnline[2] = {582, 251}, kSetUpBack[2] = {65, 452};
const float kEasy[2] = {222, 163}, kLaterLevel[2] = {418, 197};
const float kCreate[2] = {217, 197}, kDesign[2] = {320, 452}, kPropsQuit[2] = {575, 452};
const float kSaveLater[2] = {320, 329}, kQuit[2] = {320, 393};
const float kAutoSubmitNo[2] = {350, 262};
// Where a message popup shows its text; the first row of a set-up screen's score table;
// the name of the chosen own puzzle on the set-up screen of MY PUZZLES.
const float kPopup[4] = {170, 180, 300, 120};
const float kFirstRow[4] = {30, 262, 480, 18};
const float kPuzzleName[4] = {280, 150, 180, 25};

class FaultWalkTest : public displaytest::GameDriverTest
{
protected:
    // Waits for a message popup over `before` and answers it with Return; whether one came.
    bool AnswerPopup(const std::string &name, const Shot &before)
    {
        Shot popup = WaitForChange(name, before, kPopup[0], kPopup[1], kPopup[2], kPopup[3]);
        if (std::fabs(MeanDesign(popup, kPopup[0], kPopup[1], kPopup[2], kPopup[3]) -
                      MeanDesign(before, kPopup[0], kPopup[1], kPopup[2], kPopup[3])) <= 1.0)
            return false;
        KeyInGame("Return");
        WaitForChange(name + "_answered", popup, kPopup[0], kPopup[1], kPopup[2], kPopup[3]);
        return true;
    }

    // Closes the game's window as its close button does.
    void CloseWindow()
    {
        unsigned long window = strtoul(testkit::Shell("xdotool search --name '^Plinx!$' | head -1").c_str(), nullptr, 10);
        ASSERT_NE(window, 0ul);
        ASSERT_TRUE(testkit::SendCloseRequest(window));
    }

    // Flips every byte of a file's middle third, keeping its size.
    static void Damage(const std::string &path)
    {
        std::string bytes = testkit::ReadFile(path);
        for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i++)
            bytes[i] = (char)~bytes[i];
        testkit::WriteFile(path, bytes);
    }

    // From the main menu: MY PUZZLES names the own puzzle, then back to the main menu.
    // Whether it did.
    bool OwnPuzzleListed(const std::string &name)
    {
        const int setUps = LogCount("Screen MAIN"), menus = LogCount("Main menu for player Tester");
        ClickDesign(kMyPuzzles[0], kMyPuzzles[1]);
        if (!WaitForLog("Screen MAIN", 15, setUps + 1))
            return false;
        Shot listed = WaitForShot(name, 10, [](const Shot &shot) { return YellowPixels(shot, kPuzzleName) > 30; });
        ClickDesign(kSetUpBack[0], kSetUpBack[1]);
        return WaitForLog("Main menu for player Tester", 15, menus + 1) && YellowPixels(listed, kPuzzleName) > 30;
    }

    // Waits for the set-up screen's table to show its first row (more colours than the
    // empty table of `empty` had there); whether it did.
    bool FirstRowShown(const std::string &name, const Shot &empty)
    {
        const int emptyRow = ColoursDesign(empty, kFirstRow[0], kFirstRow[1], kFirstRow[2], kFirstRow[3]);
        auto shown = [&](const Shot &shot) {
            return ColoursDesign(shot, kFirstRow[0], kFirstRow[1], kFirstRow[2], kFirstRow[3]) > emptyRow + 3;
        };
        return shown(WaitForShot(name, 10, shown));
    }

    // From the main menu, the walk's program ends by its Exit button; its exit status.
    int ExitFromMainMenu()
    {
        ClickDesign(kExit[0], kExit[1]);
        return WaitForExit(20);
    }
};

// One player's things, then the faults one run at a time, no network all along: a copy of
// the game that lacks a data file, a damaged saved game with no sound device, a damaged
// player file. The game tells what went wrong (where the game tells such things: a popup,
// or the log for sound), goes on, and keeps the own puzzle byte for byte, the saved game
// while it is whole, the local high score while its player file is whole, and the
// damaged player file as it is for the player to reset or delete.
TEST_F(FaultWalkTest, DamagedFilesAMissingDataFileNoSoundAndNoNetworkAreToldAndNothingWholeIsLost)
{
    namespace fs = std::filesystem;
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("walk_"));

    // ---- What the faults must not lose. An own puzzle: CREATE, a few balls put in with the
    // editor's keys, QUIT to the set-up screen that lists it.
    ClickDesign(kMyPuzzles[0], kMyPuzzles[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("walk_08_my_puzzles", 175, 190, 85, 20, 3)) << "CREATE is drawn";
    Shot none = Settled("walk_08_my_puzzles");
    EXPECT_EQ(YellowPixels(none, kPuzzleName), 0) << "no puzzle is named yet";
    ClickDesign(kCreate[0], kCreate[1]);
    ASSERT_TRUE(PopupOpened("walk_08_create_popup", none)) << "the name's popup opens";
    TypeInGame("walk");
    KeyInGame("Return");
    ASSERT_TRUE(WaitForLog("Screen CPPR", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("walk_08_properties", 0, 430, 640, 45, 6)) << "the buttons along the bottom are drawn";
    ClickDesign(kDesign[0], kDesign[1]);
    ASSERT_TRUE(WaitForLog("> in the editor", 10)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("walk_08_editor", 200, 380, 240, 100, 8)) << "the editor's turret is drawn";
    KeyInGame("0 Right 0 Right 1 Right 1 Right 2 Right 2 Right 3 Right 3");
    KeyInGame("Tab 1 Right 2 Right 3 Right 0 Right 1 Right 2 Tab");
    auto topHasBalls = [](const Shot &shot) { return ColoursDesign(shot, 170, 25, 300, 30) > 100; };
    ASSERT_TRUE(topHasBalls(WaitForShot("walk_08_editor", 10, topHasBalls))) << "the balls put in are drawn";
    KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog("Screen CPPR", 15, 2)) << testkit::ReadFile(logPath);
    ClickDesign(kPropsQuit[0], kPropsQuit[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15, 2)) << testkit::ReadFile(logPath);
    EXPECT_GT(YellowPixels(WaitForShot("walk_09_my_puzzle",
                                       10, [](const Shot &shot) { return YellowPixels(shot, kPuzzleName) > 30; }),
                           kPuzzleName),
              30)
        << "the set-up screen names the puzzle";
    const std::string puzzlePath = userFolder + "/MyPuzzles/WALK.qpz", puzzle = testkit::ReadFile(puzzlePath);
    ASSERT_FALSE(puzzle.empty()) << puzzlePath;
    ClickDesign(kSetUpBack[0], kSetUpBack[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15, 2)) << testkit::ReadFile(logPath);

    // A local high score: ARCADE on EASY from LEVEL 4 (few colours, so shots match, and a
    // field that comes down fast), played until a game scores; the first score's question
    // about automatic submission answered No, and the notice after it closed.
    ClickDesign(kArcade[0], kArcade[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15, 3)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("walk_10_arcade_setup", 150, 110, 340, 30, 3)) << "the set-up screen is drawn";
    Shot emptyTable = Settled("walk_10_arcade_setup");
    ClickDesign(kEasy[0], kEasy[1]);
    for (int i = 0; i < 3; i++)
        ClickDesign(kLaterLevel[0], kLaterLevel[1]);
    int score = 0;
    ASSERT_NO_FATAL_FAILURE(score = PlayArcadeUntilItScores("walk_11_arcade"));
    ASSERT_GT(score, 0) << "a game scored";
    ASSERT_TRUE(PopupOpened("walk_12_auto_submit_question", emptyTable)) << "the question is asked";
    Shot question = Settled("walk_12_auto_submit_question");
    ClickDesign(kAutoSubmitNo[0], kAutoSubmitNo[1]);
    WaitForChange("walk_12_auto_submit_notice", question, kPopup[0], kPopup[1], kPopup[2], kPopup[3]);
    KeyInGame("Return");
    ASSERT_TRUE(PopupClosed("walk_12_auto_submit_closed", emptyTable)) << "the notice closes";
    ASSERT_TRUE(FirstRowShown("walk_12_score", emptyTable)) << "the score is the table's first row";

    // An ARCADE game kept for later.
    const int levels = LogCount(" in play"), left = LogCount("Paused the game after");
    ClickDesign(kStart[0], kStart[1]);
    ASSERT_TRUE(WaitForLog(" in play", 20, levels + 1)) << testkit::ReadFile(logPath);
    KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog("Paused the game after", 10, left + 1)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(WaitForLog("Screen PAUS", 15)) << testkit::ReadFile(logPath);
    const int menus = LogCount("Main menu for player Tester");
    ClickDesign(kSaveLater[0], kSaveLater[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, menus + 1)) << testkit::ReadFile(logPath);
    ASSERT_EQ(ExitFromMainMenu(), 0) << testkit::ReadFile(logPath);
    const std::string savedPath = userFolder + "/Users/Tester.SavedGame0_0", saved = testkit::ReadFile(savedPath);
    const std::string playerPath = userFolder + "/Users/Tester.usr";
    ASSERT_FALSE(saved.empty()) << savedPath;

    // ---- A data file missing: a copy of the game whose data lacks a sound effect. The
    // loss is logged and the player plays on without sounds; nothing is lost.
    testkit::TempDir copy;
    const fs::path built = fs::path(PLINX_GAME_EXECUTABLE).parent_path();
    fs::copy_file(PLINX_GAME_EXECUTABLE, copy.File("Plinx_DX9"));
    fs::copy(built / "Data", copy.File("Data"), fs::copy_options::recursive);
    fs::remove(copy.File("Data/BallLaunch.wav"));
    executable = copy.File("Plinx_DX9");
    ASSERT_NO_FATAL_FAILURE(StartAndPressContinue("walk_13"));
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(ShowsColours("walk_14_main_menu", 209, 195, 221, 51, 3)) << "the main menu is drawn";
    EXPECT_GT(LogCount("BallLaunch.wav"), 0) << testkit::ReadFile(logPath);
    EXPECT_TRUE(WaitForLog("Problem loading sounds", 5)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(OwnPuzzleListed("walk_15_my_puzzle")) << "the own puzzle is listed";
    ASSERT_EQ(ExitFromMainMenu(), 0) << testkit::ReadFile(logPath);
    EXPECT_EQ(testkit::ReadFile(puzzlePath), puzzle) << "the own puzzle is kept as it was";
    EXPECT_EQ(testkit::ReadFile(savedPath), saved) << "the saved game is kept as it was";
    executable = PLINX_GAME_EXECUTABLE;

    // ---- A damaged saved game, and no sound device from here on (SDL has no such driver).
    // The sound's start fails in the log, where the game tells what it plays without, and
    // the game goes on silently; the saved game cannot resume, which the player is told in
    // a popup, and the set-up screen shows the high score.
    Damage(savedPath);
    audioDriver = "none_here";
    ASSERT_NO_FATAL_FAILURE(StartAndPressContinue("walk_16"));
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15)) << testkit::ReadFile(logPath);
    Shot menu = Settled("walk_17_main_menu");
    EXPECT_GT(ColoursDesign(menu, 209, 195, 221, 51), 3) << "the main menu is drawn without sound";
    EXPECT_TRUE(WaitForLog("Problem loading sounds", 5)) << testkit::ReadFile(logPath);
    EXPECT_GT(LogCount("( EngSoundInit_DX9 )    DirectSoundCreate - "), 0) << testkit::ReadFile(logPath);
    EXPECT_GT(LogCount("( SoundInit )    Could not init"), 0) << testkit::ReadFile(logPath);
    EXPECT_GT(LogCount("( SoundPlayMusicFile )    Can't initialize device - "), 0) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("<POPUP>"), 0) << "no sound shows no popup";
    ClickDesign(kArcade[0], kArcade[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(WaitForLog("Damaged saved game file", 5)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(AnswerPopup("walk_18_cannot_resume", menu)) << "the player is told the game cannot resume";
    EXPECT_EQ(LogCount("Screen PAUS"), 0) << "nothing damaged was played";
    ASSERT_TRUE(ShowsColours("walk_19_setup", 150, 110, 340, 30, 3)) << "the set-up screen is drawn";
    EXPECT_TRUE(FirstRowShown("walk_19_setup", emptyTable)) << "the high score is kept";

    // Play goes on without sound: a game starts, takes a shot and is left.
    const int started = LogCount("Game started: ARCADE");
    ClickDesign(kStart[0], kStart[1]);
    ASSERT_TRUE(WaitForLog(" in play", 20)) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Game started: ARCADE"), started + 1);
    MoveDesign(300, 150);
    KeyInGame("space Escape");
    ASSERT_TRUE(WaitForLog("Paused the game after", 10)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(WaitForLog("Screen PAUS", 15)) << testkit::ReadFile(logPath);
    ClickDesign(kQuit[0], kQuit[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15, 2)) << testkit::ReadFile(logPath);

    // No network: the online table's read fails in the log and the table says so instead
    // of waiting for ever, in a message on its first row where the local score had its
    // cells: the message fills the row's left part and leaves its right part bare, where
    // the cells of a score fill both.
    ASSERT_TRUE(ShowsColours("walk_20_setup", 150, 110, 340, 30, 3)) << "the set-up screen is drawn";
    const int failedReads = LogCount("Update failed");
    ClickDesign(kOnline[0], kOnline[1]);
    EXPECT_TRUE(WaitForLog("Update failed", 15, failedReads + 1)) << testkit::ReadFile(logPath);
    auto offline = [&](const Shot &shot) {
        const int left = ColoursDesign(shot, 75, 262, 120, 18), right = ColoursDesign(shot, 300, 262, 210, 18);
        return left > ColoursDesign(emptyTable, 75, 262, 120, 18) + 3 && left > 3 * right;
    };
    EXPECT_TRUE(offline(WaitForShot("walk_21_online_offline", 15, offline)))
        << "the table's first row says the online scores are not there";
    ClickDesign(kSetUpBack[0], kSetUpBack[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15, 2)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(OwnPuzzleListed("walk_22_my_puzzle")) << "the own puzzle is listed";
    ASSERT_EQ(ExitFromMainMenu(), 0) << testkit::ReadFile(logPath);
    EXPECT_EQ(testkit::ReadFile(puzzlePath), puzzle) << "the own puzzle is kept as it was";

    // ---- A damaged player file: Continue is not offered for it; Load Player, the player's
    // row and Load tell why and offer to reset or delete it, and Escape keeps it as it is.
    Damage(playerPath);
    const std::string damaged = testkit::ReadFile(playerPath);
    unlink(logPath.c_str());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLog("Screen uUSR", 40)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(WaitForLog("Damaged user file (Tester)", 10)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("walk_23_players", 15, 380, 120, 35, 3)) << "Load Player is drawn";
    ClickDesign(75, 402);
    ASSERT_TRUE(WaitForLog("Screen uLOD", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("walk_24_load", 200, 145, 240, 30, 3)) << "the player's row is drawn";
    ClickDesign(320, 157);
    Shot chosen = Settled("walk_24_load_chosen");
    ClickDesign(505, 162);
    Shot told = WaitForChange("walk_25_cannot_load", chosen, kPopup[0], kPopup[1], kPopup[2], kPopup[3]);
    EXPECT_GT(std::fabs(MeanDesign(told, kPopup[0], kPopup[1], kPopup[2], kPopup[3]) -
                        MeanDesign(chosen, kPopup[0], kPopup[1], kPopup[2], kPopup[3])),
              1.0)
        << "the player is told the file cannot be loaded";
    EXPECT_EQ(LogCount("Main menu for player"), 0);
    KeyInGame("Escape");
    WaitForChange("walk_26_kept", told, kPopup[0], kPopup[1], kPopup[2], kPopup[3]);
    EXPECT_EQ(testkit::ReadFile(playerPath), damaged) << "the damaged file is left for the player to reset or delete";
    CloseWindow();
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    EXPECT_EQ(testkit::ReadFile(playerPath), damaged);
    EXPECT_EQ(testkit::ReadFile(puzzlePath), puzzle) << "the own puzzle is kept as it was";
}

// A copy of the game whose data lacks a sound effect: the loss is logged and the game
// starts and goes on without it.
TEST_F(FaultWalkTest, AMissingDataFileIsToldAndTheGameGoesOnOrEndsCleanly)
{
    namespace fs = std::filesystem;
    testkit::TempDir copy;
    const fs::path built = fs::path(PLINX_GAME_EXECUTABLE).parent_path();
    fs::copy_file(PLINX_GAME_EXECUTABLE, copy.File("Plinx_DX9"));
    fs::copy(built / "Data", copy.File("Data"), fs::copy_options::recursive);
    executable = copy.File("Plinx_DX9");

    // A sound effect gone: logged, the start goes on to the players screen.
    fs::remove(copy.File("Data/BallLaunch.wav"));
    testkit::WriteWindowedSettings(home.Path(), false);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLog("Screen uUSR", 40)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(ShowsColours("walk_20_no_sound_file", 15, 430, 120, 35, 3)) << "the players screen is drawn";
    EXPECT_GT(LogCount("BallLaunch.wav"), 0) << testkit::ReadFile(logPath);
    CloseWindow();
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
}

} // namespace
