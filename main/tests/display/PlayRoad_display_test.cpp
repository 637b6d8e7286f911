// The whole road a player takes, on the real Plinx_DX9 under the display, driven with
// xdotool. First start, with an empty HOME: the start-up dialog (Enter plays), the
// splash, the players screen, a new player "Tester" with a chosen country, the main menu,
// the ARCADE set-up screen, its OPTIONS (the menu music turned down), the difficulty and
// starting level chosen, START, shots, Escape to the pause screen, RESUME, play until the
// game is over, and the score's row in the local table. Second start: the player
// continues, the score row and the volume are kept, START, Escape, CONTINUE GAME LATER,
// Exit. Third start: the saved game resumes with its level and score, then a
// STRATEGIC game and a system PUZZLE start from their set-up screens. Then the player
// continues and the program is killed at once: no last player is kept for the next start.
//
// Each step's screenshot is kept in the build folder (e2e_*.png) for a person to look at,
// the level captions and "GAME  OVER" among them.
#include <cstddef>
#include <cstring>

#include "GameDriver.h"

namespace
{

using displaytest::Shot;

class PlayRoadTest : public displaytest::GameDriverTest
{
protected:
    // Waits for the log to name the screen `id` for the `times`-th time.
    void WaitForScreen(const std::string &id, int times = 1)
    {
        ASSERT_TRUE(WaitForLog("Screen " + id, 15, times)) << testkit::ReadFile(logPath);
    }

    // The score and level kept in the saved ARCADE game (offsets of the game snapshot).
    bool SavedGame(int *score, int *level)
    {
        std::string bytes = testkit::ReadFile(userFolder + "/Users/Tester.SavedGame0_0");
        if (bytes.size() != 38560)
            return false;
        memcpy(score, bytes.data() + 36620, 4);
        memcpy(level, bytes.data() + 36632, 4);
        return true;
    }

    // Starts the program on the players screen and continues with the last player.
    void StartAndContinue(const std::string &step)
    {
        ASSERT_NO_FATAL_FAILURE(StartAndPressContinue(step));
        ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15)) << testkit::ReadFile(logPath);
        // Drawn: the input made while the player loaded has been put aside by then.
        ASSERT_TRUE(ShowsColours(step + "_main_menu", 209, 195, 221, 51, 3)) << "the ARCADE button is drawn";
    }

};

// Places on the 640 x 480 design space.
const float kArcade[2] = {320, 220}, kStrategic[2] = {320, 275}, kPuzzle[2] = {320, 330}, kExit[2] = {60, 452};
const float kStart[2] = {570, 164};               // the set-up screen's START
const float kSetUpBack[2] = {65, 452};            // its MAIN MENU
const float kMyPuzzles[2] = {320, 385}, kCreate[2] = {217, 197};
const float kDesign[2] = {320, 452}, kTest[2] = {65, 452}, kPropsQuit[2] = {575, 452}; // the properties
const float kResume[2] = {320, 240}, kSaveLater[2] = {320, 329}, kQuit[2] = {320, 393}; // the pause screen

TEST_F(PlayRoadTest, NewPlayerPlaysArcadeToTheEndSavesAGameAndResumesIt)
{
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu(""));

    // The ARCADE set-up screen: the title, the choices and an empty score table.
    ClickDesign(kArcade[0], kArcade[1]);
    WaitForScreen("MAIN");
    EXPECT_TRUE(ShowsColours("08_arcade_setup", 150, 110, 340, 30, 3)) << "the title is drawn";
    Shot setUp = Settled("08_arcade_setup");
    EXPECT_GT(ColoursDesign(setUp, 15, 240, 520, 25), 3) << "the table's heading is drawn";

    // Its OPTIONS: the menu music two steps down, then BACK to the set-up screen.
    ClickDesign(575, 452);
    WaitForScreen("OPTN");
    ASSERT_TRUE(WaitForLog("menu music 7,", 5)) << testkit::ReadFile(logPath);
    ClickDesign(342, 222.5f);
    ClickDesign(342, 222.5f);
    Settled("09_options_volume");
    ClickDesign(570, 452);
    WaitForScreen("MAIN", 2);
    ASSERT_TRUE(ShowsColours("10_arcade_setup_again", 150, 110, 340, 30, 3)) << "the set-up screen is drawn";

    // The arrows choose EASY (few colours, so shots match) and LEVEL 4 (a field that comes
    // down fast): a short road to the end of a game with points.
    ClickDesign(222, 163);
    for (int i = 0; i < 3; i++)
        ClickDesign(418, 197);
    Settled("10_arcade_setup_chosen");

    // START: the turret at the bottom and the balls at the top; a few shots.
    ClickDesign(kStart[0], kStart[1]);
    ASSERT_TRUE(WaitForLog("Game started: ARCADE, start at 4", 10)) << testkit::ReadFile(logPath);
    // The level's caption grows in over the field, then fades.
    EXPECT_TRUE(ShowsColours("11_arcade_caption", 120, 170, 400, 70, 8, 3)) << "the level caption is drawn";
    Shot game = WaitForShot("11_arcade", 10, [](const Shot &shot) {
        return ColoursDesign(shot, 200, 380, 240, 100) > 8 && ColoursDesign(shot, 150, 20, 340, 120) > 8;
    });
    EXPECT_GT(ColoursDesign(game, 200, 380, 240, 100), 8) << "the turret is drawn";
    EXPECT_GT(ColoursDesign(game, 150, 20, 340, 120), 8) << "balls hang from the top";
    // The turret takes shots once the caption has gone: aimed by the pointer's move, fired
    // by a click there.
    ASSERT_TRUE(WaitForLog("LEVEL 4-1 in play", 20)) << testkit::ReadFile(logPath);
    for (float x : {250.0f, 390.0f})
    {
        MoveDesign(x, 300);
        ClickDesign(x, 300);
    }
    Screenshot("12_shots");

    // Escape: the pause screen; RESUME goes back to the game.
    KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog("Paused the game after", 10)) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Paused the game after 0 shots"), 0) << testkit::ReadFile(logPath);
    WaitForScreen("PAUS");
    EXPECT_TRUE(ShowsColours("13_pause", 262, 187, 115, 105, 3)) << "the RESUME button is drawn";
    // (Until the game is back, the shots below fall on the pause screen where no button
    // is and take nothing.)
    ClickDesign(kResume[0], kResume[1]);

    // Play on until the field reaches the bottom, and leave the game-over picture for the
    // set-up screen. A game whose every shot missed (a loaded machine shoots seldom) is
    // played again, as a player would, until one scores.
    int score = PlayToTheEnd();
    ASSERT_GE(score, 0) << "the game ended" << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Game started: "), 1) << "RESUME goes on with the game, no new one starts";
    Settled("14_game_over");
    ASSERT_NO_FATAL_FAILURE(LeaveTheEndedGame());
    if (score == 0)
    {
        ASSERT_NO_FATAL_FAILURE(score = PlayArcadeUntilItScores("14_again"));
    }
    ASSERT_GT(score, 0) << "a game scored";
    // A first score asks about automatic submission: No, then Enter closes the notice
    // that follows.
    ASSERT_TRUE(PopupOpened("15_auto_submit_question", setUp)) << "the question is asked";
    Shot question = Settled("15_auto_submit_question");
    ClickDesign(350, 262);
    Shot notice = WaitForChange("15_auto_submit_notice", question, 170, 180, 300, 120);
    KeyInGame("Return");
    ASSERT_TRUE(PopupClosed("15_auto_submit_closed", setUp)) << "the notice closes";
    // The finished game is the table's first row: its cells now hold text.
    const int emptyRow = ColoursDesign(setUp, 30, 262, 480, 18);
    Shot scores = WaitForShot("15_score_in_table", 10, [&](const Shot &shot) {
        return ColoursDesign(shot, 30, 262, 480, 18) > emptyRow + 3;
    });
    EXPECT_GT(ColoursDesign(scores, 30, 262, 480, 18), emptyRow + 3) << "the first row of the local table is drawn";
    EXPECT_FALSE(testkit::FileExists(userFolder + "/Users/Tester.SavedGame0_0"))
        << "a finished game leaves no saved game";
    ClickDesign(kSetUpBack[0], kSetUpBack[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, 2)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("15_main_menu", 15, 430, 90, 35, 3)) << "Exit is drawn";
    ClickDesign(kExit[0], kExit[1]);
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    EXPECT_TRUE(testkit::FileExists(userFolder + "/Resolution.dat"));

    // ---- Second start: the player continues; the score is still in the table; a game is
    // kept for later.
    StartAndContinue("16_second_start");
    ClickDesign(kArcade[0], kArcade[1]);
    WaitForScreen("MAIN");
    Shot kept = WaitForShot("17_second_start_setup", 10, [&](const Shot &shot) {
        return ColoursDesign(shot, 30, 262, 480, 18) > emptyRow + 3;
    });
    EXPECT_GT(ColoursDesign(kept, 30, 262, 480, 18), emptyRow + 3) << "the score row was kept in the player file";
    // The menu music volume chosen in the first start.
    ClickDesign(575, 452);
    WaitForScreen("OPTN");
    EXPECT_TRUE(WaitForLog("menu music 5,", 5)) << testkit::ReadFile(logPath);
    ClickDesign(570, 452);
    WaitForScreen("MAIN", 2);
    ClickDesign(kStart[0], kStart[1]);
    ASSERT_TRUE(WaitForLog("Game started: ARCADE", 10)) << testkit::ReadFile(logPath);
    // Escape counts once play has begun (the level's caption comes first).
    ASSERT_TRUE(WaitForLog(" in play", 20)) << testkit::ReadFile(logPath);
    MoveDesign(300, 100);
    KeyInGame("space Escape");
    ASSERT_TRUE(WaitForLog("Paused the game after", 10)) << testkit::ReadFile(logPath);
    WaitForScreen("PAUS");
    ClickDesign(kSaveLater[0], kSaveLater[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, 2)) << testkit::ReadFile(logPath);
    Settled("18_saved_for_later");
    int savedScore = -1, savedLevel = -1;
    ASSERT_TRUE(SavedGame(&savedScore, &savedLevel));
    ClickDesign(kExit[0], kExit[1]);
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);

    // ---- Third start: ARCADE resumes the saved game on the pause screen. The program
    // ended there keeps the game for the next start.
    StartAndContinue("19_third_start");
    ClickDesign(kArcade[0], kArcade[1]);
    WaitForScreen("PAUS");
    EXPECT_TRUE(ShowsColours("20_resumed_pause", 262, 187, 115, 105, 3)) << "the RESUME button is drawn";
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    StartAndContinue("19_fourth_start");
    ClickDesign(kArcade[0], kArcade[1]);
    WaitForScreen("PAUS");
    EXPECT_TRUE(ShowsColours("20_resumed_again", 262, 187, 115, 105, 3)) << "the RESUME button is drawn";
    ClickDesign(kResume[0], kResume[1]);
    EXPECT_TRUE(ShowsColours("21_resumed_game", 200, 380, 240, 100, 8)) << "the turret is drawn";
    // Escape, pressed until the game has taken it (the pause screen takes none).
    const std::string left = "Paused the game after 0 shots, score ";
    for (int press = 0; press < 10 && !WaitForLog(left, 1.0); press++)
        KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog(left, 10)) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Game started: "), 0) << "a resumed game is no new start" << testkit::ReadFile(logPath);
    // The game goes on from the saved score and level; the shot of the second start may
    // still have been in flight when that game was kept, and score once it lands now.
    const std::string log = testkit::ReadFile(logPath);
    const int leftScore = atoi(log.c_str() + log.rfind(left) + left.size());
    EXPECT_GE(leftScore, savedScore);
    int resumedScore = -1, level = -1;
    ASSERT_TRUE(SavedGame(&resumedScore, &level));
    EXPECT_EQ(resumedScore, leftScore) << "the game is kept again as it was left";
    EXPECT_EQ(level, savedLevel);
    WaitForScreen("PAUS", 2);
    // The quit button reads START NEW GAME after a resume; it leads to the set-up screen.
    ClickDesign(kQuit[0], kQuit[1]);
    WaitForScreen("MAIN");
    ClickDesign(kSetUpBack[0], kSetUpBack[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, 2)) << testkit::ReadFile(logPath);

    // A STRATEGIC game and a system PUZZLE, each from its set-up screen.
    struct
    {
        const float *button;
        const char *name, *shot;
    } games[] = {{kStrategic, "STRATEGIC", "22_strategic"}, {kPuzzle, "PUZZLE", "23_puzzle"}};
    for (const auto &type : games)
    {
        SCOPED_TRACE(type.name);
        const int setUps = LogCount("Screen MAIN"), pauses = LogCount("Screen PAUS");
        const int menus = LogCount("Main menu for player Tester"), levels = LogCount(" in play");
        ClickDesign(type.button[0], type.button[1]);
        WaitForScreen("MAIN", setUps + 1);
        Settled(std::string(type.shot) + "_setup");
        ClickDesign(kStart[0], kStart[1]);
        ASSERT_TRUE(WaitForLog(std::string("Game started: ") + type.name, 10)) << testkit::ReadFile(logPath);
        ShowsColours(std::string(type.shot) + "_caption", 120, 170, 400, 70, 8, 3);
        EXPECT_TRUE(ShowsColours(type.shot, 150, 20, 340, 120, 8)) << "balls hang from the top";
        // Escape counts once play has begun (the level's caption comes first).
        const int left = LogCount("Paused the game after");
        ASSERT_TRUE(WaitForLog(" in play", 20, levels + 1)) << testkit::ReadFile(logPath);
        KeyInGame("Escape");
        ASSERT_TRUE(WaitForLog("Paused the game after", 10, left + 1)) << testkit::ReadFile(logPath);
        WaitForScreen("PAUS", pauses + 1);
        ClickDesign(kQuit[0], kQuit[1]);
        WaitForScreen("MAIN", setUps + 2);
        ClickDesign(kSetUpBack[0], kSetUpBack[1]);
        ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, menus + 1)) << testkit::ReadFile(logPath);
    }
    ClickDesign(kExit[0], kExit[1]);
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);

    // ---- Fifth start: the player continues, then the program is killed at once. The
    // player was loaded and not saved since: the start-up settings name no last player,
    // so the next start does not take them by itself.
    StartAndContinue("24_fifth_start");
    kill(pid, SIGKILL);
    EXPECT_EQ(WaitForExit(20), 128 + SIGKILL);
    const std::string settings = testkit::ReadFile(userFolder + "/Resolution.dat");
    ASSERT_EQ(settings.size(), sizeof(ResolutionSettings));
    EXPECT_STREQ(settings.data() + offsetof(ResolutionSettings, lastPlayerName), "");
}

// An own puzzle from MY PUZZLES: CREATE with a name, its properties, a few balls put in
// with the editor's keys, a test run and back, QUIT to the set-up screen, where the
// puzzle is listed and START plays it.
TEST_F(PlayRoadTest, AnOwnPuzzleIsCreatedDesignedTestedAndPlayed)
{
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("puzzle_"));
    ClickDesign(kMyPuzzles[0], kMyPuzzles[1]);
    WaitForScreen("MAIN");
    EXPECT_TRUE(ShowsColours("p01_my_puzzles_none", 175, 190, 85, 20, 3)) << "CREATE is drawn";
    Shot none = Settled("p01_my_puzzles_none");

    // CREATE: the name popup, then the puzzle's properties.
    ClickDesign(kCreate[0], kCreate[1]);
    ASSERT_TRUE(PopupOpened("p02_create_popup", none)) << "the name's popup opens";
    TypeInGame("testone");
    Screenshot("p02_create_name");
    KeyInGame("Return");
    WaitForScreen("CPPR");
    Shot props = WaitForShot("p03_properties", 10, [](const Shot &shot) {
        return ColoursDesign(shot, 420, 72, 181, 22) > 3 && ColoursDesign(shot, 60, 125, 340, 260) > 3 &&
               ColoursDesign(shot, 0, 430, 640, 45) > 6;
    });
    EXPECT_GT(ColoursDesign(props, 420, 72, 181, 22), 3) << "the name box is drawn";
    EXPECT_GT(ColoursDesign(props, 60, 125, 340, 260), 3) << "the labels are drawn";
    EXPECT_GT(ColoursDesign(props, 0, 430, 640, 45), 6) << "the buttons along the bottom are drawn";

    // PUZZLE DESIGN: the editor; a row of balls along the top and six to shoot, put in
    // with the number keys, a test run (T) with a shot, Escape back to the editor, and
    // Escape again to the properties, which keep the puzzle in its file.
    auto topHasBalls = [](const Shot &shot) { return ColoursDesign(shot, 170, 25, 300, 30) > 100; };
    ClickDesign(kDesign[0], kDesign[1]);
    ASSERT_TRUE(WaitForLog("Puzzle <TESTONE> in the editor", 10)) << testkit::ReadFile(logPath);
    // The editor's field: drawn once the turret at the bottom shows.
    Shot empty = WaitForShot("p04_editor_empty", 10, [](const Shot &shot) {
        return ColoursDesign(shot, 200, 380, 240, 100) > 8;
    });
    EXPECT_FALSE(topHasBalls(empty)) << "a new puzzle starts empty";
    KeyInGame("0 Right 0 Right 1 Right 1 Right 2 Right 2 Right 3 Right 3");
    // The balls to shoot: Tab switches to the list below the field.
    KeyInGame("Tab 1 Right 2 Right 3 Right 0 Right 1 Right 2 Tab");
    EXPECT_TRUE(topHasBalls(WaitForShot("p05_editor", 5, topHasBalls))) << "the balls put in are drawn";
    // Full screen and back while designing: the editor's bar is drawn as before.
    // (Between the count and the name: the bar's own picture, black without it.)
    auto barDrawn = [](const Shot &shot) { return MeanDesign(shot, 260, 445, 120, 25) > 10.0; };
    EXPECT_TRUE(barDrawn(Settled("p05_editor"))) << "the editor's bar is drawn";
    for (int turn = 1; turn <= 2; turn++)
    {
        ASSERT_TRUE(ToggleFullScreen()) << testkit::ReadFile(logPath);
        EXPECT_TRUE(barDrawn(WaitForShot("p05b_editor_full_screen_" + std::to_string(turn), 10, barDrawn)))
            << "the editor's bar is drawn again, turn " << turn;
    }
    EXPECT_EQ(LogCount("Graphics objects not released"), 0) << testkit::ReadFile(logPath);
    // T: the test run, whose keys are listed on the left instead of the editor's.
    Shot designed = Settled("p05_editor");
    KeyInGame("t");
    WaitForChange("p06_test_run_start", designed, 0, 10, 140, 260);
    MoveDesign(330, 150);
    KeyInGame("space");
    Shot tested = Settled("p06_test_run");
    KeyInGame("Escape");
    WaitForChange("p07_editor_after_test", tested, 0, 10, 140, 260);
    KeyInGame("Escape");
    WaitForScreen("CPPR", 2);
    const std::string file = userFolder + "/MyPuzzles/TESTONE.qpz";
    EXPECT_TRUE(testkit::FileExists(file));
    EXPECT_EQ(LogCount("Screen PAUS"), 0) << "the editor never goes to the pause screen";

    // TEST from the properties: Escape ends the run and brings them back.
    ClickDesign(kTest[0], kTest[1]);
    ASSERT_TRUE(WaitForLog("Test run of puzzle <TESTONE>", 10, 2)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(topHasBalls(WaitForShot("p08_test_from_properties", 5, topHasBalls))) << "the puzzle's balls are drawn";
    KeyInGame("Escape");
    WaitForScreen("CPPR", 3);

    // QUIT: the set-up screen lists the puzzle; START plays it.
    ClickDesign(kPropsQuit[0], kPropsQuit[1]);
    WaitForScreen("MAIN", 2);
    Shot listed = WaitForShot("p09_my_puzzles_listed", 10, [](const Shot &shot) {
        return ColoursDesign(shot, 280, 150, 180, 25) > 3;
    });
    EXPECT_GT(ColoursDesign(listed, 280, 150, 180, 25), 3) << "the puzzle's name is shown";
    const int levels = LogCount(" in play");
    ClickDesign(kStart[0], kStart[1]);
    ASSERT_TRUE(WaitForLog("Game started: MY PUZZLES", 10)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(topHasBalls(WaitForShot("p10_own_puzzle_game", 5, topHasBalls))) << "the puzzle's balls hang from the top";
    // Escape counts once play has begun (the level's caption comes first).
    ASSERT_TRUE(WaitForLog(" in play", 20, levels + 1)) << testkit::ReadFile(logPath);
    KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog("Paused the game after", 10)) << testkit::ReadFile(logPath);
    WaitForScreen("PAUS");
    ClickDesign(kQuit[0], kQuit[1]);
    WaitForScreen("MAIN", 3);
    ClickDesign(kSetUpBack[0], kSetUpBack[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, 2)) << testkit::ReadFile(logPath);
    ClickDesign(kExit[0], kExit[1]);
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    EXPECT_TRUE(testkit::FileExists(file));
}

} // namespace
