// The game's texts and player-screen settings at its start: English only, whatever other
// texts files the texts folder holds, and no language button on the player screens.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "EngGlobals.h"
#include "EngLanguages.h"
#include "Game.h"
#include "MWin.h"
#include "MWinDesktop.h"
#include "MWinWindow.h"
#include "RenderTestkit.h"
#include "Resolution.h"
#include "User.h"
#include "UserScreens.h"

namespace
{

// A game folder whose texts folder holds the English texts and a German translation, and a
// GUI window for the players screen's language button.
class ProgramTextsTest : public rendertest::RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        gameFolder = home->File("Game");
        std::string texts = gameFolder + "/Data/Common/CommonTexts";
        std::filesystem::create_directories(texts);
        testkit::WriteFile(texts + "/English.txt",
                           testkit::ReadFile(PLINX_SOURCE_DIR "/Data/Common/CommonTexts/English.txt"));
        testkit::WriteFile(texts + "/Deutsch.txt", "Language=Deutsch\nFlagCountryCode=DE\nCommon_On=An\n");
        ResolutionSettings *settings = ResolutionGetSettings();
        memcpy(savedLanguage, settings->languageName, sizeof(savedLanguage));

        EngScreenSettings.widthCorrection = EngScreenSettings.heightCorrection = 1.0f;
        MWinSetHost(nullptr);
        mwin = new MWin(nullptr);
        ASSERT_TRUE(mwin->Startup());
        _MWinWindowCreateInfo info = {};
        info.w = 640;
        info.h = 480;
        window = mwin->GetDesktop()->AddCollection("Users")->AddWindow("MainWin", &info);
        ASSERT_NE(nullptr, window);
    }
    void TearDown() override
    {
        ModulesShutdown();
        EngLanguagesFreeAll();
        memcpy(ResolutionGetSettings()->languageName, savedLanguage, sizeof(savedLanguage));
        delete mwin;
        MWinSetHost(nullptr);
        RenderTest::TearDown();
    }

    std::string gameFolder;
    char savedLanguage[sizeof(ResolutionSettings::languageName)] = {};
    MWin *mwin = nullptr;
    MWinWindow *window = nullptr;
};

TEST_F(ProgramTextsTest, AnotherLanguagesTextsNeverShowTheLanguageButton)
{
    testkit::WorkingFolder folder(gameFolder);
    ASSERT_TRUE(folder.Entered());
    // The players screen's language button, at its place.
    MWinButton *flag = window->AddButton("LangFlag", MWIN_BUTTON_PUSH, "Main", "", 595, 5, 40, 35);
    ASSERT_NE(nullptr, flag);
    // Also when the start-up settings name the other language, as an older version may
    // have stored it.
    for (const char *stored : {"", "Deutsch"})
    {
        SCOPED_TRACE(stored);
        strcpy(ResolutionGetSettings()->languageName, stored);
        ASSERT_TRUE(GameSetupTextsAndModules()) << LogText();
        EXPECT_EQ(EngLanguagesGetNumLanguages(), 1);
        EXPECT_STREQ(EngLanguagesGetCurrentLanguageName(), "English");
        EXPECT_STREQ(EngLanguagesGetStringOrDefault("Common_On", "?"), "On");

        const ModulesSetupInfo *modules = ModulesGetSetupInfo();
        EXPECT_EQ(modules->userFileEncryption, USER_FILE_ENCRYPTED);
        EXPECT_EQ(modules->languageFlag, 0);
        EXPECT_EQ(modules->titleMode, 0);
        EXPECT_EQ(modules->backgroundMode, 0);
        EXPECT_EQ(modules->countryFeatureOff, 0);

        flag->Show();
        UserScreensSetupLanguageFlagButton(mwin, flag);
        EXPECT_FALSE(flag->IsVisible());

        ModulesShutdown();
        EngLanguagesFreeAll();
    }
}

} // namespace
