// The maker's logo at the foot of the menu background stays out from behind the screen's
// buttons: the players screen's Continue sits where the logo goes.
#include <gtest/gtest.h>

#include "EngGlobals.h"
#include "GameMenuLogo.h"
#include "MWin.h"
#include "MWinDesktop.h"
#include "MWinWindow.h"
#include "PlayScreen.h"
#include "RenderTestkit.h"

namespace
{

class GameMenuLogoTest : public rendertest::RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        EngScreenSettings.widthCorrection = EngScreenSettings.heightCorrection = 1.0f;
        MWinSetHost(nullptr);
        mwin = new MWin(nullptr);
        ASSERT_TRUE(mwin->Startup());
        // The logo's place without its picture loaded: its largest box.
        PlinxMenuLayout();
        logo = PlinxMenuGetLogoBox();
    }
    void TearDown() override
    {
        delete mwin;
        MWinSetHost(nullptr);
        RenderTest::TearDown();
    }

    MWin *mwin = nullptr;
    const _Dimension *logo = nullptr;
};

TEST_F(GameMenuLogoTest, ABottomButtonOverTheLogoHidesIt)
{
    ASSERT_GT(logo->w, 0.0f);
    // Below every menu's boxes, in the middle of the foot.
    EXPECT_GE(logo->y, 430.0f);
    EXPECT_LE(logo->y + logo->h, 480.0f);
    EXPECT_FALSE(GameMenuLogoIsCovered(mwin, logo)) << "no screen, nothing covers it";

    // The players screen's foot: New Player, Continue and Exit Game.
    MWinCollection *collection = mwin->GetDesktop()->AddCollection("Users");
    _MWinWindowCreateInfo info = {};
    info.w = 640;
    info.h = 480;
    MWinWindow *window = collection->AddWindow("MainWin", &info);
    ASSERT_NE(nullptr, window);
    window->AddButton("New", MWIN_BUTTON_PUSH, "", "New Player", 15, 430, 120, 35);
    window->AddButton("Exit", MWIN_BUTTON_PUSH, "", "Exit Game", 505, 430, 120, 35);
    MWinButton *proceed = window->AddButton("Continue", MWIN_BUTTON_PUSH, "", "Continue", 215, 430, 210, 35);
    ASSERT_NE(nullptr, proceed);
    EXPECT_TRUE(GameMenuLogoIsCovered(mwin, logo)) << "Continue over the logo";
    proceed->Hide();
    EXPECT_FALSE(GameMenuLogoIsCovered(mwin, logo)) << "no player to continue: the logo shows";
    proceed->Show();
    window->Hide();
    EXPECT_FALSE(GameMenuLogoIsCovered(mwin, logo)) << "a hidden window covers nothing";
    EXPECT_FALSE(GameMenuLogoIsCovered(nullptr, logo));
    EXPECT_FALSE(GameMenuLogoIsCovered(mwin, nullptr));
}

} // namespace
