// The game set-up screen on the real Plinx_DX9 across two runs: the own puzzle chosen in
// one run is the one MY PUZZLES shows in the next, and, in a window of 1024 x 768, the
// PUZZLE levels whose names come closest to the choice's arrows. Screenshots stay in the
// build folder (e2e_setup_*.png) for a person to look at.
#include <filesystem>
#include <string>

#include "GameDriver.h"

namespace
{

using displaytest::Shot;

// Places on the 640 x 480 design space.
const float kPuzzle[2] = {320, 330}, kMyPuzzles[2] = {320, 385}, kExit[2] = {60, 452};
const float kSetUpBack[2] = {65, 452};
// The right arrows of the own puzzle's choice and of the PUZZLE level's choice.
const float kNextOwnPuzzle[2] = {415, 164}, kNextLevel[2] = {418, 197};
// The chosen own puzzle's name, and the level choice's row.
const float kPuzzleName[4] = {220, 150, 200, 25};
const float kLevelRow[4] = {215, 185, 210, 24};

class SetUpScreenTest : public displaytest::GameDriverTest
{
protected:
    // The yellow pixels of the chosen values in a rectangle, as many as a shot of 640 x 480
    // would have.
    static double DesignYellowPixels(const Shot &shot, const float *rect)
    {
        return shot.width > 0 && shot.height > 0
                   ? YellowPixels(shot, rect) * (640.0 * 480.0) / ((double)shot.width * shot.height)
                   : 0.0;
    }

    // An own puzzle file as the editor writes it, with a few balls.
    void WriteOwnPuzzle(const std::string &name)
    {
        std::string text = "VERSION: 2.00\nTYPE: 3\nWIDTH: 11\nNUM_BALL_TYPES: 3\nNUM_NEXT_BALLS: 0\nNEXT_BALLS_TYPES:";
        for (int i = 0; i < 50; i++)
            text += " -1";
        text += "\nMOVE_DOWN_AMOUNT: 5\nREMOVE_UP_AMOUNT: 2\nFALL_UP_AMOUNT: 5\nARCADE_LAND_UP_AMOUNT: 1\n"
                "DIFFICULTY: 0\nLEVEL: 0\n";
        for (int row = 0; row < 14; row++)
        {
            char label[8];
            snprintf(label, sizeof(label), "%02d:", row);
            text += label;
            for (int column = 0; column < 22; column++)
                text += row == 0 && column >= 2 && column < 9 ? " " + std::to_string(column % 3) : " -1";
            text += " \n";
        }
        std::filesystem::create_directories(userFolder + "/MyPuzzles");
        testkit::WriteFile(userFolder + "/MyPuzzles/" + name + ".qpz", text);
    }

    // From the main menu to the set-up screen of a game type (its main-menu button).
    void OpenSetUp(const float *button)
    {
        const int setUps = LogCount("Screen MAIN");
        ClickDesign(button[0], button[1]);
        ASSERT_TRUE(WaitForLog("Screen MAIN", 15, setUps + 1)) << testkit::ReadFile(logPath);
    }

    // Back from the set-up screen, and the program ended by the main menu's Exit.
    void ExitFromSetUp()
    {
        const int menus = LogCount("Main menu for player Tester");
        ClickDesign(kSetUpBack[0], kSetUpBack[1]);
        ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15, menus + 1)) << testkit::ReadFile(logPath);
        ClickDesign(kExit[0], kExit[1]);
        ASSERT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    }
};

TEST_F(SetUpScreenTest, TheOwnPuzzleChosenLastComesBackAndLevelNamesKeepClearOfTheArrows)
{
    // Two own puzzles whose names differ much in length: the short one is listed first.
    WriteOwnPuzzle("I");
    WriteOwnPuzzle("MMMMMMMM");
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("setup_"));
    ASSERT_NO_FATAL_FAILURE(OpenSetUp(kMyPuzzles));
    auto named = [](const Shot &shot) { return YellowPixels(shot, kPuzzleName) > 10; };
    Shot first = WaitForShot("setup_08_first_puzzle", 10, named);
    ASSERT_TRUE(named(first)) << "the first puzzle is named";
    ClickDesign(kNextOwnPuzzle[0], kNextOwnPuzzle[1]);
    const int firstName = YellowPixels(first, kPuzzleName);
    auto second = [&](const Shot &shot) { return YellowPixels(shot, kPuzzleName) > 2 * firstName; };
    Shot chosen = WaitForShot("setup_09_second_puzzle", 10, second);
    ASSERT_TRUE(second(chosen)) << "the second puzzle is chosen";
    ASSERT_NO_FATAL_FAILURE(ExitFromSetUp());

    // The next run, in a window of 1024 x 768: MY PUZZLES opens on the puzzle chosen last.
    ASSERT_TRUE(testkit::EditSettingsFile(userFolder + "/Resolution.dat", [](ResolutionSettings &settings) {
        settings.windowed = 1;
        settings.windowedWidth = 1024;
        settings.windowedHeight = 768;
    }));
    ASSERT_NO_FATAL_FAILURE(StartAndPressContinue("setup_10"));
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15)) << testkit::ReadFile(logPath);
    ASSERT_NO_FATAL_FAILURE(OpenSetUp(kMyPuzzles));
    Shot again = WaitForShot("setup_11_puzzle_again", 10, named);
    const double secondName = DesignYellowPixels(chosen, kPuzzleName);
    const double againName = DesignYellowPixels(again, kPuzzleName);
    EXPECT_GT(againName, 2.0 * DesignYellowPixels(first, kPuzzleName)) << "the second puzzle is shown again";
    EXPECT_GT(againName, secondName / 2) << "the second puzzle is shown again";

    // PUZZLE on MEDIUM: the levels SNOWFLAKE (2), HOURGLASS (5) and CROSSROADS (6) in turn.
    const int menus = LogCount("Main menu for player Tester");
    ClickDesign(kSetUpBack[0], kSetUpBack[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15, menus + 1)) << testkit::ReadFile(logPath);
    ASSERT_NO_FATAL_FAILURE(OpenSetUp(kPuzzle));
    auto levelShown = [](const Shot &shot) { return YellowPixels(shot, kLevelRow) > 30; };
    Shot level = WaitForShot("setup_12_level_1", 10, levelShown);
    ASSERT_TRUE(levelShown(level)) << "the level is named";
    const struct
    {
        int presses;
        const char *name;
    } levels[] = {{1, "snowflake"}, {3, "hourglass"}, {1, "crossroads"}};
    for (const auto &step : levels)
    {
        for (int press = 0; press < step.presses; press++)
            ClickDesign(kNextLevel[0], kNextLevel[1]);
        const std::string name = std::string("setup_13_") + step.name;
        WaitForChange(name, level, kLevelRow[0], kLevelRow[1], kLevelRow[2], kLevelRow[3]);
        level = Settled(name);
        EXPECT_TRUE(levelShown(level)) << step.name;
    }
    ASSERT_NO_FATAL_FAILURE(ExitFromSetUp());
}

} // namespace
