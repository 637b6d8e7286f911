// Every menu screen over the background's title: no widget a player sees lies over the
// title's letters.
#include <string>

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

} // namespace
