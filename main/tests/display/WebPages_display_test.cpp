// The game's web pages opened from the running Plinx_DX9 as a player opens them: the
// credits' FORUMS and HOME PAGE buttons and the puzzle properties' HELP. The desktop's
// opener is a script of the test's own, found first on the game's PATH, that notes each
// address it is handed. In full screen the game ends before the page opens; in a window
// each page opens at once and the game goes on.
// Screenshots stay in the build folder (e2e_web_*.png).
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameDriver.h"
#include "TestkitProgram.h"
#include "Resolution.h"

namespace
{

// Places on the 640 x 480 design space.
const float kExtra[2] = {60, 352}, kForums[2] = {65, 402}, kHomePage[2] = {575, 402};
const float kMyPuzzles[2] = {320, 385}, kCreate[2] = {217, 197}, kPropertiesHelp[2] = {549, 21};

class WebPagesTest : public displaytest::GameDriverTest
{
protected:
    void SetUp() override
    {
        GameDriverTest::SetUp();
        // The opener: "xdg-open" in a folder of ours ahead of the rest of PATH, which the
        // game inherits.
        openedPath = opener.File("opened.txt");
        std::string script = opener.File("xdg-open");
        testkit::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedPath + "'\n");
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        const char *path = getenv("PATH");
        savedPath = path ? path : "";
        setenv("PATH", (opener.Path() + ":" + savedPath).c_str(), 1);
    }

    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        GameDriverTest::TearDown();
    }

    // The addresses opened so far, one a line.
    std::vector<std::string> Opened()
    {
        std::vector<std::string> lines;
        std::string text = testkit::ReadFile(openedPath);
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // Waits until `count` addresses have been opened (`seconds` on an idle machine); all
    // opened by then.
    std::vector<std::string> WaitForOpened(size_t count, double seconds)
    {
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds((int)(seconds * displaytest::Patience() * 1000));
        while (Opened().size() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Opened();
    }

    // The start-up settings the game kept, changed to a 640 x 480 window without the
    // start-up dialog; the player it remembers stays.
    void ChooseAWindow()
    {
        std::string player;
        ASSERT_TRUE(testkit::EditSettingsFile(userFolder + "/Resolution.dat", [&](ResolutionSettings &settings) {
            player = settings.lastPlayerName;
            settings.showStartupWindow = 0;
            settings.windowed = 1;
            settings.windowedWidth = 640;
            settings.windowedHeight = 480;
        }));
        ASSERT_EQ(player, "Tester");
    }

    bool GameRuns()
    {
        return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
    }

    // A file address's path, its %XX escapes decoded.
    static std::string FilePath(const std::string &url)
    {
        std::string path;
        for (size_t i = 7; i < url.size(); i++)
        {
            if (url[i] == '%' && i + 2 < url.size())
            {
                path += (char)strtol(url.substr(i + 1, 2).c_str(), nullptr, 16);
                i += 2;
            }
            else
                path += url[i];
        }
        return path;
    }

    testkit::TempDir opener;
    std::string openedPath, savedPath;
};

TEST_F(WebPagesTest, CreditsAndPuzzleHelpOpenTheirPages)
{
    // ---- Full screen, as a first start gives: FORUMS ends the game, then the forum opens.
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("web_"));
    ClickDesign(kExtra[0], kExtra[1]);
    ASSERT_TRUE(WaitForLog("Screen CRED", 10)) << testkit::ReadFile(logPath);
    EXPECT_TRUE(ShowsColours("web_credits_full_screen", 170, 130, 300, 190, 6)) << "the credits panel is drawn";
    EXPECT_TRUE(ShowsColours("web_credits_full_screen", 0, 380, 130, 45, 3)) << "FORUMS is drawn";
    ClickDesign(kForums[0], kForums[1]);
    ASSERT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
    std::vector<std::string> opened = WaitForOpened(1, 10);
    ASSERT_EQ(opened.size(), 1u) << testkit::ReadFile(logPath);
    EXPECT_EQ(opened[0], "https://www.fernbrooks.example/plinx/forums/index.html");

    // ---- In a window each page opens at once and the game goes on.
    ASSERT_NO_FATAL_FAILURE(ChooseAWindow());
    ASSERT_NO_FATAL_FAILURE(StartAndPressContinue("web_windowed"));
    ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15)) << testkit::ReadFile(logPath);
    struct
    {
        const float *button;
        const char *url;
    } credits[] = {{kForums, "https://www.fernbrooks.example/plinx/forums/index.html"},
                   {kHomePage, "https://www.fernbrooks.example/plinx/index.html"}};
    for (int i = 0; i < 2; i++)
    {
        SCOPED_TRACE(credits[i].url);
        ClickDesign(kExtra[0], kExtra[1]);
        ASSERT_TRUE(WaitForLog("Screen CRED", 10, i + 1)) << testkit::ReadFile(logPath);
        ShowsColours("web_credits", 0, 380, 640, 45, 6);
        Settled("web_credits");
        ClickDesign(credits[i].button[0], credits[i].button[1]);
        opened = WaitForOpened(i + 2, 10);
        ASSERT_EQ(opened.size(), (size_t)i + 2) << testkit::ReadFile(logPath);
        EXPECT_EQ(opened.back(), credits[i].url);
        // The credits went back to the main menu first.
        ASSERT_TRUE(WaitForLog("Main menu for player Tester", 10, i + 2)) << testkit::ReadFile(logPath);
        EXPECT_TRUE(GameRuns());
    }

    // ---- MY PUZZLES, CREATE a puzzle, then the properties' HELP: the game's own help page.
    ClickDesign(kMyPuzzles[0], kMyPuzzles[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("web_my_puzzles", 175, 190, 85, 20, 3)) << "CREATE is drawn";
    displaytest::Shot none = Settled("web_my_puzzles");
    ClickDesign(kCreate[0], kCreate[1]);
    WaitForChange("web_create_popup", none, 170, 150, 300, 150);
    TypeInGame("helped");
    KeyInGame("Return");
    ASSERT_TRUE(WaitForLog("Screen CPPR", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("web_properties", 462, 7, 175, 28, 3)) << "HELP is drawn";
    displaytest::Shot properties = Settled("web_properties");
    // The tails of g and y in "Suggested Difficulty" and "Suggested Level" are drawn below
    // their 13-high rows (341 and 368) on the black, not cut off there.
    for (float rowBottom : {354.0f, 381.0f})
        EXPECT_GT(MeanDesign(properties, 260, rowBottom, 141, 4), 2.0) << "below the row ending at " << rowBottom;
    ClickDesign(kPropertiesHelp[0], kPropertiesHelp[1]);
    opened = WaitForOpened(4, 10);
    ASSERT_EQ(opened.size(), 4u) << testkit::ReadFile(logPath);
    const std::string help = opened[3];
    const std::string page = "/Data/Help/CreatePuzzles.html";
    EXPECT_EQ(help.rfind("file:///", 0), 0u) << help;
    ASSERT_GT(help.size(), page.size());
    EXPECT_EQ(help.substr(help.size() - page.size()), page) << help;
    EXPECT_TRUE(testkit::FileExists(FilePath(help))) << "the page is the game's own: " << help;
    EXPECT_TRUE(GameRuns());
    EXPECT_EQ(LogCount("COULD NOT FIND THE PUZZLE HELP PAGE"), 0);
}

} // namespace
