// The fault-injection walk on the real Plinx_DX9 under the display: damaged files, no sound
// device, no network and a missing data file. Each walk checks that the game goes on (or
// ends cleanly), tells the player, and loses nothing that was still whole. (Files that
// cannot be written are walked in Faults_display_test.cpp.)
//
// Each step's screenshot is kept in the build folder (e2e_walk_*.png).
#include <filesystem>

#include "GameDriver.h"
#include "TestkitProgram.h"
#include "TestkitX11.h"

namespace
{

using displaytest::Shot;

const float kArcade[2] = {320, 220}, kExit[2] = {60, 452};
const float kStart[2] = {570, 164}, kOnline[2] = {582, 251}, kSetUpBack[2] = {65, 452};
const float kSaveLater[2] = {320, 329};
// Where a message popup shows its text.
const float kPopup[4] = {170, 180, 300, 120};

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
};

// A saved game and then the player file are damaged, with no sound device and no network
// all along: the game says it cannot resume, the set-up screen says the online scores are
// not available, and the players screen says the player cannot be loaded; each time it
// goes on, and the damaged player file is still there for the player to reset or delete.
TEST_F(FaultWalkTest, DamagedFilesNoSoundAndNoNetworkAreToldAndTheGameGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("walk_"));
    // An ARCADE game kept for later.
    ClickDesign(kArcade[0], kArcade[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15)) << testkit::ReadFile(logPath);
    ClickDesign(kStart[0], kStart[1]);
    ASSERT_TRUE(WaitForLog("Game started: ARCADE", 10)) << testkit::ReadFile(logPath);
    for (int press = 0; press < 10 && !WaitForLog("Left the game after", 1.0); press++)
        KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog("Screen PAUS", 15)) << testkit::ReadFile(logPath);
    ClickDesign(kSaveLater[0], kSaveLater[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, 2)) << testkit::ReadFile(logPath);
    ClickDesign(kExit[0], kExit[1]);
    ASSERT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    const std::string saved = userFolder + "/SavedGame0_0.dat", player = userFolder + "/Users/Tester.usr";
    ASSERT_TRUE(testkit::FileExists(saved));
    Damage(saved);

    // No sound device from here on: SDL has no such driver.
    audioDriver = "none_here";
    ASSERT_NO_FATAL_FAILURE(StartAndPressContinue("walk_08"));
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15)) << testkit::ReadFile(logPath);
    Shot menu = Settled("walk_09_main_menu");
    EXPECT_GT(ColoursDesign(menu, 209, 195, 221, 51), 3) << "the main menu is drawn without sound";
    ClickDesign(kArcade[0], kArcade[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(WaitForLog("Damaged saved game file", 5)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(AnswerPopup("walk_10_cannot_resume", menu)) << "the player is told the game cannot resume";
    EXPECT_EQ(LogCount("Screen PAUS"), 0) << "nothing damaged was played";

    // No network: the online table says so instead of waiting for ever.
    ASSERT_TRUE(ShowsColours("walk_11_setup", 150, 110, 340, 30, 3)) << "the set-up screen is drawn";
    Shot local = Settled("walk_11_setup");
    ClickDesign(kOnline[0], kOnline[1]);
    Shot online = WaitForShot("walk_12_online_offline", 15, [&](const Shot &shot) {
        return ColoursDesign(shot, 30, 262, 480, 18) > ColoursDesign(local, 30, 262, 480, 18) + 3;
    });
    EXPECT_GT(ColoursDesign(online, 30, 262, 480, 18), ColoursDesign(local, 30, 262, 480, 18) + 3)
        << "the table's first row says the online scores are not there";
    ClickDesign(kSetUpBack[0], kSetUpBack[1]);
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15, 2)) << testkit::ReadFile(logPath);
    ClickDesign(kExit[0], kExit[1]);
    ASSERT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);

    // A damaged player file: Continue is not offered for it; Load Player, the player's row
    // and Load tell why and offer to reset or delete it, and Escape keeps it as it is.
    Damage(player);
    const std::string damaged = testkit::ReadFile(player);
    unlink(logPath.c_str());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLog("Screen uUSR", 40)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(WaitForLog("Damaged user file (Tester)", 10)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("walk_13_players", 15, 380, 120, 35, 3)) << "Load Player is drawn";
    ClickDesign(75, 402);
    ASSERT_TRUE(WaitForLog("Screen uLOD", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("walk_14_load", 200, 145, 240, 30, 3)) << "the player's row is drawn";
    ClickDesign(320, 157);
    Shot chosen = Settled("walk_14_load_chosen");
    ClickDesign(505, 162);
    Shot told = WaitForChange("walk_15_cannot_load", chosen, kPopup[0], kPopup[1], kPopup[2], kPopup[3]);
    EXPECT_GT(std::fabs(MeanDesign(told, kPopup[0], kPopup[1], kPopup[2], kPopup[3]) -
                        MeanDesign(chosen, kPopup[0], kPopup[1], kPopup[2], kPopup[3])),
              1.0)
        << "the player is told the file cannot be loaded";
    EXPECT_EQ(LogCount("Main menu for player"), 0);
    KeyInGame("Escape");
    WaitForChange("walk_16_kept", told, kPopup[0], kPopup[1], kPopup[2], kPopup[3]);
    EXPECT_EQ(testkit::ReadFile(player), damaged) << "the damaged file is left for the player to reset or delete";
    CloseWindow();
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    EXPECT_EQ(testkit::ReadFile(player), damaged);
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
