// The main menu: its layout (one window of push buttons over the menu background) and
// its behaviour (the player line, the game types and the ways to the other screens).
#include "Select.h"

#include <cstdio>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMisc.h"
#include "GameAds.h"
#include "GameAdsCC.h"
#include "AppHooks.h"
#include "GameState.h"
#include "PlinxScreens.h"
#include "Resolution.h"
#include "ScreensBuild.h"
#include "ScreensHost.h"
#include "User.h"
#include "UserScreens.h"

namespace
{

// The player's button sits under the title the menu background draws across the top,
// over its last few rows, and above the heading.
const _MWinBuildWidget kNormal[SELECT_NUM_WIDGETS] = {
    {"SelectText", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "SELECT GAME TYPE", 169, 160, 303, 28, 1, 1, 1, 0.7f, 1, 1, 1, 1, 1, 1, 0.743f},
    {"Player", MWIN_BUTTON_PUSH, "Main", "PLAYER: UNSET", 209.52f, 90, 220.95f, 33, 1, 1, 1, 0.7f, 1, 1, 1},
    {"Arcade", MWIN_BUTTON_PUSH, "Main", "ARCADE", 209.52f, 195, 220.95f, 51, 1, 1, 1, 0.8f, 1.6f, 1.74f, 1},
    {"Strategic", MWIN_BUTTON_PUSH, "Main", "STRATEGIC", 209.52f, 250, 220.95f, 51, 1, 1, 1, 0.8f, 1.6f, 1.74f, 1},
    {"Puzzle", MWIN_BUTTON_PUSH, "Main", "PUZZLE", 209.52f, 305, 220.95f, 51, 1, 1, 1, 0.8f, 1.6f, 1.74f, 1},
    {"MyPuzzles", MWIN_BUTTON_PUSH, "Main", "MY PUZZLES", 209.52f, 360, 220.95f, 51, 1, 1, 1, 0.8f, 1.6f, 1.74f, 1},
    {"Credits", MWIN_BUTTON_PUSH, "Main", "EXTRA", 5, 330, 110, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
    {"OtherGames", MWIN_BUTTON_PUSH, "Main", "GAMES", 5, 380, 110, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
    {"Help", MWIN_BUTTON_PUSH, "Main", "HELP", 525, 380, 110, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
    {"Options", MWIN_BUTTON_PUSH, "Main", "OPTIONS", 525, 430, 110, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
    {"Exit", MWIN_BUTTON_PUSH, "Main", "EXIT", 5, 430, 110, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
    {"Debug", MWIN_BUTTON_PUSH, "Main", "Debug", 0, 0, 50, 30, 1, 1, 1, 0.7f, 0.9f, 0.95f, 1, 1, 1, 1, 0.374f},
    {"Review", MWIN_BUTTON_PUSH, "Main", "Review", 0, 35, 72.5f, 40, 1, 1, 1, 0.7f, 1, 1, 1},
};

// The screen's collection, window and widgets: one screen instance, so file-level.
struct SelectScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[SELECT_NUM_WIDGETS];
};
SelectScreen s_select = {};

MWinButton *W(int widget)
{
    return s_select.widgets[widget];
}

void Goto(MWinScreens *screens, ScreenId id)
{
    if (screens)
        screens->GotoScreen(id, nullptr);
}

} // namespace

MWinButton *SelectGetWidget(int widget)
{
    return widget >= 0 && widget < SELECT_NUM_WIDGETS ? s_select.widgets[widget] : nullptr;
}

// ---- Layout ---------------------------------------------------------------------------------------

SelectCollectionController::SelectCollectionController()
{
    ClearButtonPointers();
}

void SelectCollectionController::ClearButtonPointers()
{
    s_select = {};
}

MWinCollection *SelectCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    s_select.collection = nullptr;
    MWinCollection *collection = MWinBuildAddCollection(mwin, desktop, "Select");
    if (!collection)
        return nullptr;
    AddMainWinWindowToCollection(collection, collection->GetScreenLayout());
    s_select.collection = collection;
    return collection;
}

MWinWindow *SelectCollectionController::AddMainWinWindowToCollection(MWinCollection *collection, int layout)
{
    s_select.window = nullptr;
    if (layout < SCREEN_LAYOUT_NORMAL || layout > SCREEN_LAYOUT_IPAD_LANDSCAPE)
        layout = SCREEN_LAYOUT_NORMAL;
    collection->SetScreenLayout(layout);
    MWinWindow *window = MWinBuildAddMainWindow(collection, nullptr);
    if (!window)
        return nullptr;
    if (!AddMainWinWindowButtonsToWindow(window, layout))
        DebugError(ENG_FUNC, "Could not add buttons to window");
    window->SetController(this);
    s_select.window = window;
    return window;
}

bool SelectCollectionController::AddMainWinWindowButtonsToWindow(MWinWindow *window, int layout)
{
    // The desktop build has one geometry; the other layouts reuse it.
    bool ok = MWinBuildAddWidgets(window, kNormal, SELECT_NUM_WIDGETS, s_select.widgets);
    if (s_select.widgets[SELECT_MY_PUZZLES] &&
        (layout == SCREEN_LAYOUT_IPHONE_PORTRAIT || layout == SCREEN_LAYOUT_IPHONE_LANDSCAPE))
        s_select.widgets[SELECT_MY_PUZZLES]->Hide();
    return ok;
}

// ---- Behaviour --------------------------------------------------------------------------------------

SelectCC::SelectCC(MWinScreens *screens)
{
    ClearButtonPointers();
    SetScreensVar(screens);
}

void SelectCC::StartingCB(void *data)
{
    UserClass *user = GameGetUser();
    _UserInfo *info = user ? user->GetInfo(0) : nullptr;
    DebugFatalIfFalseInFunction(info != nullptr, ENG_FUNC, "No user info");
    if (W(SELECT_PLAYER) && info)
    {
        char text[64];
        snprintf(text, sizeof(text), "Player: %s", info->name);
        W(SELECT_PLAYER)->SetText(text);
        DebugInfo("Main menu for player %s", info->name);
    }
    if (W(SELECT_DEBUG))
        W(SELECT_DEBUG)->Hide();
    if (W(SELECT_REVIEW))
        W(SELECT_REVIEW)->Hide();
    // Buttons whose screens are not part of the program yet stay visible and disabled.
    MWinScreens *screens = GetScreens();
    ScreensEnableWhenRegistered(screens, W(SELECT_CREDITS), plinx_screen_credits);
    ScreensEnableWhenRegistered(screens, W(SELECT_HELP), plinx_screen_help);
    ScreensEnableWhenRegistered(screens, W(SELECT_OPTIONS), plinx_screen_options);
    ScreensEnableWhenRegistered(screens, W(SELECT_OTHER_GAMES), EngFourCC("GADS"));
}

void SelectCC::TickCB()
{
    if (MWin *mwin = GetScreens() ? GetScreens()->GetMWin() : nullptr)
        mwin->IsPopupOn();
}

bool SelectCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    MWinScreens *screens = GetScreens();
    static const int kTypes[4] = {SELECT_ARCADE, SELECT_STRATEGIC, SELECT_PUZZLE, SELECT_MY_PUZZLES};
    for (int type = 0; type < 4; type++)
    {
        if (button == W(kTypes[type]) && button)
        {
            SelectStartGameType(screens, type);
            return true;
        }
    }
    if (button == W(SELECT_CREDITS) && button)
    {
        Goto(screens, plinx_screen_credits);
        return true;
    }
    if (button == W(SELECT_HELP) && button)
    {
        Goto(screens, plinx_screen_help);
        return true;
    }
    if (button == W(SELECT_OPTIONS) && button)
    {
        Goto(screens, plinx_screen_options);
        return true;
    }
    if (button == W(SELECT_PLAYER) && button)
    {
        // This player is not loaded by itself at the next start, and the player screens
        // open with no last player named.
        UserClass *user = GameGetUser();
        if (user)
        {
            if (_UserOptions *options = user->GetOptions(0))
                options->alwaysLoad = 0;
            GameState.userOptions.alwaysLoad = 0;
        }
        // A save that fails is told as a notice and the menus go on; should the program
        // have been closed on the way all the same (quitting, or its shut-down already
        // over and the player and screens freed), neither may be touched any more.
        const bool programWasRunning = EngMainIsProgramRunning();
        auto programEnded = [programWasRunning]() {
            return EngMainIsQuitting() || (programWasRunning && !EngMainIsProgramRunning());
        };
        ScreensHostSaveUser(1);
        if (programEnded())
            return true;
        if (user)
            user->UnloadUser();
        ResolutionSettings *settings = ResolutionGetSettings();
        if (settings)
        {
            settings->lastPlayerName[0] = 0;
            ResolutionSaveSettings();
            if (programEnded())
                return true;
        }
        PlinxScreens *registry = static_cast<PlinxScreens *>(screens);
        DebugFatalIfFalseInFunction(registry && registry->GetUserScreens(), ENG_FUNC, "No user screens");
        Goto(screens, UserScreensGetFirstScreenId());
        return true;
    }
    if (button == W(SELECT_EXIT) && button)
    {
        EngMiscQuitMainLoop();
        return true;
    }
    if (button == W(SELECT_OTHER_GAMES) && button)
    {
        OtherGamesCB();
        return true;
    }
    return false;
}

void SelectCC::OtherGamesCB()
{
    // The row shown last while the program runs; none yet at the start.
    static int16_t s_lastProduct = -1;
    GameAdsSetupAdsToBeIncluded();
    PlinxScreens *registry = static_cast<PlinxScreens *>(GetScreens());
    DebugFatalIfFalseInFunction(registry && registry->GetGameAdsCC(), ENG_FUNC, "No game ads CC.");
    registry->GetGameAdsCC()->SetEnteredFromMenu();
    registry->GetGameAdsCC()->SetDisplayValues(0.0f, 1.0f, 0.75f);
    UserClass *user = GameGetUser();
    _UserInfo *info = user ? user->GetInfo(0) : nullptr;
    DebugFatalIfFalseInFunction(info != nullptr, ENG_FUNC, "No user info");
    GameAdsSetInternetLinksPath("https://www.fernbrooks.example/plinx/iga/", "Plinx_PC", info ? info->name : "");
    if (s_lastProduct < 0)
        s_lastProduct = 0;
    GameAdsSetCurAdPointer(&s_lastProduct);
    Goto(GetScreens(), EngFourCC("GADS"));
}

// ---- Choosing a game type ------------------------------------------------------------------------

bool SelectStartGameType(MWinScreens *screens, int gameType)
{
    if (gameType < 0 || gameType >= GAME_NUM_TYPES)
    {
        DebugError(ENG_FUNC, "Bad game type %d", gameType);
        return false;
    }
    GameState.userOptions.gameType = (int8_t)gameType;
    return screens && screens->GotoScreen(plinx_screen_main, nullptr);
}
