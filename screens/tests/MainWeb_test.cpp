// The game's web pages: which address each target opens through the desktop's opener,
// and when: at once in a window, after the program has ended in full screen (the player
// saved first unless the caller asked for the page now).
#include <unistd.h>

#include <string>

#include "EngGlobals.h"
#include "Main.h"
#include "ScreensFixture.h"
#include "TestkitProgram.h"
#include "Various.h"

namespace
{

using screenstest::ProgramDouble;

class MainWebTest : public screenstest::ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        savedWindowed = EngScreenSettings.windowed;
        EngScreenSettings.windowed = 1;
        VariousSetAfterExitPause(0);
    }
    void TearDown() override
    {
        EngScreenSettings.windowed = savedWindowed;
        VariousSetAfterExitPause(10);
        ScreensFixture::TearDown();
    }
    int savedWindowed = 1;
};

TEST_F(MainWebTest, EachTargetOpensItsAddress)
{
    char folder[1024];
    ASSERT_NE(getcwd(folder, sizeof(folder)), nullptr);
    struct
    {
        int where;
        std::string url;
    } rows[] = {
        {MAIN_WEB_HOME_PAGE, "https://www.fernbrooks.example/plinx/index.html"},
        {MAIN_WEB_FORUMS, "https://www.fernbrooks.example/plinx/forums/index.html"},
        {MAIN_WEB_SUPPORT, "https://www.fernbrooks.example/plinx/support/index.html"},
        {MAIN_WEB_PUZZLE_HELP, "file://" + std::string(folder) + "/Data/Help/CreatePuzzles.html"},
    };
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.where);
        testkit::ShellOpenRecorder shell;
        EXPECT_TRUE(MainGoOnline((char)row.where, 0));
        ASSERT_EQ(shell.opened.size(), 1u);
        EXPECT_EQ(shell.opened[0], row.url);
    }
    // The start-up settings' links are the same pages.
    EXPECT_STREQ(MainGetSitePageUrl(MAIN_WEB_HOME_PAGE), "https://www.fernbrooks.example/plinx/index.html");
    EXPECT_EQ(MainGetSitePageUrl(MAIN_WEB_PUZZLE_HELP), nullptr);
}

TEST_F(MainWebTest, AnyOtherTargetIsLoggedAndOpensNothing)
{
    testkit::ShellOpenRecorder shell;
    for (int where : {-1, 4, 99})
    {
        SCOPED_TRACE(where);
        EXPECT_FALSE(MainGoOnline((char)where, 1));
        EXPECT_TRUE(LogHas("Where ? (" + std::to_string(where) + ")"));
    }
    EXPECT_TRUE(shell.opened.empty());
}

// One program a test: each row runs alone.
struct ModeRow
{
    int windowed;
    char now;
    bool quits, savedHere;
};

class MainWebModeTest : public MainWebTest, public testing::WithParamInterface<ModeRow>
{
};

TEST_P(MainWebModeTest, InFullScreenThePageOpensAfterTheProgramHasEnded)
{
    const ModeRow &row = GetParam();
    EngScreenSettings.windowed = row.windowed;
    ProgramDouble::Calls().clear();
    testkit::ShellOpenRecorder shell;
    testkit::RecordingProgram program;
    ASSERT_TRUE(MainGoOnline(MAIN_WEB_SUPPORT, row.now));
    EXPECT_EQ(program.IsQuitting(), row.quits);
    EXPECT_EQ(ProgramDouble::Calls().size() == 1 && ProgramDouble::Calls()[0] == "save, warn", row.savedHere);
    EXPECT_EQ(shell.opened.size(), row.quits ? 0u : 1u) << "a page never opens under a running full screen";
    if (row.quits)
        program.Shutdown(true);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], "https://www.fernbrooks.example/plinx/support/index.html");
}

INSTANTIATE_TEST_SUITE_P(Modes, MainWebModeTest,
                         testing::Values(ModeRow{1, 0, false, false}, ModeRow{1, 1, false, false},
                                         // Without "now" the player is saved before the program ends.
                                         ModeRow{0, 0, true, true},
                                         // With "now" the browser service ends the program; its
                                         // shut-down saves the player.
                                         ModeRow{0, 1, true, false}));

} // namespace
