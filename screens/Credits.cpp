// The credits screen: a static panel of names with the version, and four buttons.
#include "Credits.h"

#include "EngDebug.h"
#include "Main.h"
#include "PlinxScreens.h"
#include "Resolution.h"
#include "ScreensBuild.h"

namespace
{

// ROLE passes all four of these values into its colour fields, while NAME takes only three and
// supplies its own fourth of 1.
const float kRole[4] = {1, 0.8f, 0.4f, 1};   // the roles, in orange
const float kName[4] = {1, 0.9f, 0.9f, 1};   // the names beside them

// ROLE rows sit at x 180 and NAME rows at x 310, both 152 wide, so a role and a name with the same
// y share a line, as the game over music row does at 300.
#define ROLE(id, text, y) \
    {id, MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, text, 180, y, 152, 18, kRole[0], kRole[1], kRole[2], kRole[3], 1, 1, 0}
#define NAME(id, text, y, h, r, g, b) \
    {id, MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, text, 310, y, 152, h, r, g, b, 1, 1, 1, 2}
// CORNER buttons are 130 by 45: Logs and Forums on the left at x 0, Back and Home Page on the
// right at x 510.
#define CORNER(id, text, x, y) {id, MWIN_BUTTON_PUSH, "Main", text, x, y, 130, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1}

// Sized by CREDITS_NUM_WIDGETS; the entries are not in screen order, e.g. Back comes fourth though
// it sits in the bottom row at y 429.
const _MWinBuildWidget kNormal[CREDITS_NUM_WIDGETS] = {
    {"EffectsBox", MWIN_BUTTON_STATIC, "Back2", "", 163.58f, 125, 312.84f, 210, 0.9f, 0.7f, 1, 1, 1, 1, 1},
    ROLE("CreatedBy", "PROGRAMMING", 180),
    NAME("Creator", "FERNBROOKS", 225, 18, kName[0], kName[1], kName[2]),
    CORNER("Back", "BACK", 510, 429),
    ROLE("GameOverMusicBy", "GAME OVER MUSIC", 300),
    NAME("GameOverMusicCreator", "ODA QUILLFEATHER", 300, 18, kName[0], kName[1], kName[2]),
    ROLE("CreatedBy2", "GRAPHICS", 200),
    ROLE("CreatedBy3", "SOUND", 220),
    ROLE("CreatedBy4", "MUSIC", 240),
    NAME("Creator2", "FERNBROOKS.EXAMPLE", 240, 16, 0.6f, 0.9f, 1),
    {"Version", MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, "VERSION", 310, 140, 152, 18, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1,
     0.573f},
    CORNER("Logs", "LOGS", 0, 429),
    CORNER("Forums", "FORUMS", 0, 380),
    CORNER("HomePage", "HOME PAGE", 510, 380),
};

#undef ROLE
#undef NAME
#undef CORNER

// The built screen, held once in s_credits; ClearButtonPointers zeroes it and
// AddCollectionToDesktop fills it.
struct CreditsScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[CREDITS_NUM_WIDGETS];
};
CreditsScreen s_credits = {};

// Unchecked index, for this file's own use with the CREDITS_ constants; the result may be null, so
// each use below tests it.
MWinButton *W(int widget)
{
    return s_credits.widgets[widget];
}

} // namespace

MWinButton *CreditsGetWidget(int widget)
{
    // Negative or too-large indices give nullptr instead of reading past the array.
    return widget >= 0 && widget < CREDITS_NUM_WIDGETS ? s_credits.widgets[widget] : nullptr;
}

// ---- Layout ---------------------------------------------------------------------------------------

CreditsCollectionController::CreditsCollectionController()
{
    ClearButtonPointers();
}

void CreditsCollectionController::ClearButtonPointers()
{
    // Zeroes the collection, the window and all widget pointers together, so the callbacks' null
    // tests see no stale buttons.
    s_credits = {};
}

MWinCollection *CreditsCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // The table and s_credits.widgets are passed with the same count, CREDITS_NUM_WIDGETS, so each
    // table entry has a slot.
    s_credits.collection = MWinBuildScreen(mwin, desktop, "Credits", kNormal, CREDITS_NUM_WIDGETS,
                                           s_credits.widgets, &s_credits.window, this);
    return s_credits.collection;
}

// ---- Behaviour --------------------------------------------------------------------------------------

CreditsCC::CreditsCC(MWinScreens *screens)
{
    ClearButtonPointers();
    // ControlCB tests this pointer before each screen change; with a null one the buttons still
    // report their clicks as handled.
    SetScreensVar(screens);
}

void CreditsCC::StartingCB(void *data)
{
    if (W(CREDITS_BACK))
        W(CREDITS_BACK)->SetEscapeButtonForParentWindow();
    const ResolutionSetupValues *values = ResolutionGetSetupValues();
    // Shown to two decimals, e.g. 1.5 gives "Version 1.50"; with no set-up values it reads
    // "Version 0.00".
    if (W(CREDITS_VERSION))
        W(CREDITS_VERSION)->SetTextF("Version %.2f", values ? values->programVersion : 0.0f);
}

bool CreditsCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    MWinScreens *screens = GetScreens();
    // Both web buttons share one path and differ only in the page value.
    if (button == W(CREDITS_FORUMS) || button == W(CREDITS_HOME_PAGE))
    {
        // Back first: in full screen the program then ends before the page opens.
        const char page = button == W(CREDITS_FORUMS) ? MAIN_WEB_FORUMS : MAIN_WEB_HOME_PAGE;
        // Without a screens pointer the going back is skipped, but the page is still opened.
        if (screens)
            screens->GoBack();
        MainGoOnline(page, 1);
        return true;
    }
    if (button == W(CREDITS_LOGS))
    {
        // Logs is entered with GotoScreen instead of GoBack, so Credits stays the screen it
        // returns to.
        if (screens)
            screens->GotoScreen(plinx_screen_logs, nullptr);
        return true;
    }
    if (button == W(CREDITS_BACK))
    {
        if (screens)
            screens->GoBack();
        return true;
    }
    // Buttons with no case here, the static text included, fall through to false.
    return false;
}
