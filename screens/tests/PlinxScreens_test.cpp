// The registry: the screens registered in their order, every screen's widget pointers
// forgotten at once, and every menu screen over the background's title (no widget a player
// sees lies over the title's letters).
#include <functional>
#include <string>

#include "Controls.h"
#include "CpProps.h"
#include "Credits.h"
#include "GameAdsCC.h"
#include "Help.h"
#include "LevelDone.h"
#include "Log.h"
#include "Main.h"
#include "Options.h"
#include "Pause.h"
#include "Select.h"
#include "SendPuzzle.h"

#include "MWin.h"
#include "MWinButton.h"
#include "MWinDesktop.h"
#include "MWinGroup.h"
#include "MWinWindow.h"
#include "PlayScreen.h"
#include "ScreensFixture.h"

namespace
{

class PlinxScreensTest : public screenstest::ScreensFixture
{
protected:
    // The visible widgets of the shown windows with something to draw (a background or a
    // text) whose drawn area meets `box`, named "collection/button".
    std::string WidgetsOver(const _Dimension &box)
    {
        std::string found;
        mwin->VisitShownButtons([&](MWinCollection *collection, MWinButton *button) {
            const _Dimension &a = *button->GetScreenAreaP();
            const char *text = button->GetTextP();
            const bool drawn = button->GetBackTexButNum() >= 0 || (text && text[0]);
            if (drawn && a.x < box.x + box.w && box.x < a.x + a.w && a.y < box.y + box.h && box.y < a.y + a.h)
                found += std::string(collection->GetID()) + "/" + button->GetID() + " ";
            return false;
        });
        return found;
    }
};

TEST_F(PlinxScreensTest, NoMenuScreenCoversTheTitle)
{
    PlinxMenuLayout();
    const _Dimension letters = *PlinxMenuGetTitleLettersBox();
    ASSERT_GT(letters.w, 0.0f);
    ASSERT_GT(letters.h, 50.0f) << "the title still reads as the game's title";
    EXPECT_GE(letters.y, 0.0f);
    // The screens drawn over the background with its title; the country list, the
    // puzzle's properties, the puzzle sending and the other games hide it, and the log
    // viewer fills the screen.
    const ScreenId screens[] = {plinx_screen_select,   plinx_screen_main, plinx_screen_options,
                                plinx_screen_controls, plinx_screen_help, plinx_screen_credits};
    for (ScreenId screen : screens)
    {
        ASSERT_TRUE(registry->GotoScreen(screen, nullptr));
        ASSERT_EQ(registry->GetCurrentScreen(), screen);
        SCOPED_TRACE(std::string(1, (char)(screen >> 24)) + (char)(screen >> 16) + (char)(screen >> 8) + (char)screen);
        EXPECT_EQ(WidgetsOver(letters), "");
    }
}

// The twelve menu screens in the order they are registered, each with its id's global
// (none for the other products screen's fixed id), a test of its controller's class and
// its first widget while it is built.
struct RegisteredScreen
{
    const char *name;
    ScreenId code;
    ScreenId *id;
    std::function<bool(MWinCollectionController *)> isItsController;
    std::function<MWinButton *(PlinxScreens *)> firstWidget;
};

template <typename T> bool Is(MWinCollectionController *controller)
{
    return dynamic_cast<T *>(controller) != nullptr;
}

std::vector<RegisteredScreen> Screens()
{
    return {
        {"MAIN", EngFourCC("MAIN"), &plinx_screen_main, Is<MainCC>, [](PlinxScreens *) { return MainGetWidget(0); }},
        {"OPTN", EngFourCC("OPTN"), &plinx_screen_options, Is<OptionsCC>,
         [](PlinxScreens *) { return OptionsGetWidget(0); }},
        {"SLCT", EngFourCC("SLCT"), &plinx_screen_select, Is<SelectCC>,
         [](PlinxScreens *) { return SelectGetWidget(0); }},
        {"CTRL", EngFourCC("CTRL"), &plinx_screen_controls, Is<ControlsCC>,
         [](PlinxScreens *) { return ControlsGetWidget(0); }},
        {"LVDN", EngFourCC("LVDN"), &plinx_screen_level_done, Is<LevelDoneCC>,
         [](PlinxScreens *) { return LevelDoneGetWidget(0); }},
        {"CPPR", EngFourCC("CPPR"), &plinx_screen_cp_props, Is<CpPropsCC>,
         [](PlinxScreens *) { return CpPropsGetWidget(0); }},
        {"SPUZ", EngFourCC("SPUZ"), &plinx_screen_send_puzzle, Is<SendPuzzleCC>,
         [](PlinxScreens *) { return SendPuzzleGetWidget(0); }},
        {"CRED", EngFourCC("CRED"), &plinx_screen_credits, Is<CreditsCC>,
         [](PlinxScreens *) { return CreditsGetWidget(0); }},
        {"HELP", EngFourCC("HELP"), &plinx_screen_help, Is<HelpCC>, [](PlinxScreens *) { return HelpGetWidget(0); }},
        {"PAUS", EngFourCC("PAUS"), &plinx_screen_pause, Is<PauseCC>, [](PlinxScreens *) { return PauseGetWidget(0); }},
        {"LOGS", EngFourCC("LOGS"), &plinx_screen_logs, Is<LogCC>, [](PlinxScreens *) { return LogGetWidget(0); }},
        {"GADS", EngFourCC("GADS"), nullptr, Is<GameAdsCC>,
         [](PlinxScreens *registry) { return registry->GetGameAdsCC()->GetWidget(0); }},
    };
}

TEST_F(PlinxScreensTest, ClearingTheButtonPointersForgetsTheWidgetsOfEveryScreen)
{
    MWinDesktop *desktop = mwin->GetDesktop();
    for (const RegisteredScreen &screen : Screens())
    {
        SCOPED_TRACE(screen.name);
        desktop->RemoveAllCollections();
        MWinCollectionController *controller = registry->GetEngScreens()->GetController(screen.code);
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(controller->CreateCollection(mwin)) << LogText();
        ASSERT_NE(screen.firstWidget(registry), nullptr);
        registry->ClearAllButtonPointers();
        EXPECT_EQ(screen.firstWidget(registry), nullptr);
    }
    desktop->RemoveAllCollections();
}

// Two screens given one id: the one registered first keeps it. Each screen of the list
// shares its id with the one before it in turn, which shows every neighbour's order.
TEST_F(PlinxScreensTest, TheScreensAreRegisteredInTheirOrder)
{
    registry->End(-1);
    const std::vector<RegisteredScreen> screens = Screens();
    for (size_t i = 1; i < screens.size(); i++)
    {
        const RegisteredScreen &before = screens[i - 1], &after = screens[i];
        SCOPED_TRACE(std::string(before.name) + " before " + after.name);
        const ScreenId shared = after.code;
        const ScreenId kept = *before.id;
        *before.id = shared;
        mwin->ClearScreens(registry);
        EXPECT_FALSE(registry->SetupAllScreens()) << "one id is taken twice";
        *before.id = kept;
        MWinCollectionController *controller = registry->GetEngScreens()->GetController(shared);
        EXPECT_TRUE(before.isItsController(controller));
    }
    mwin->ClearScreens(registry);
    EXPECT_TRUE(registry->SetupAllScreens()) << LogText();
    EXPECT_FALSE(registry->HasScreen(plinx_screen_about));
}

} // namespace
