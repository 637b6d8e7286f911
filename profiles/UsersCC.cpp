// The players screen: its layout and its behaviour (see UsersCC.h).
#include "UsersCC.h"

#include <cstdio>
#include <cstring>

#include "Country.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "User.h"
#include "UserList.h"
#include "UserLoadCC.h"
#include "UserScreens.h"

namespace
{

// W is the full-intensity value used for the three white text channels of most rows below.
const float W = 1.0f; // white text
// The rows must stay in _UsersWidget order: MWinBuildScreen fills s_users.widgets by position, and
// every Widget(USERS_...) lookup in this file relies on a row's index matching its enum constant.
const _MWinBuildWidget kWidgets[USERS_NUM_WIDGETS] = {
    {"Continue", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Continue", 215, 430, 210, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "Common_ButtonContinue"},
    {"New", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "New Player", 15, 430, 120, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "Users_New"},
    {"Import", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Import Player", 15, 340, 120, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE},
    {"Manage", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Load Player", 15, 385, 120, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "Users_Load"},
    {"Device", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Device", 505, 385, 120, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "Users_Device"},
    {"Exit", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Exit Game", 505, 430, 120, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "Users_Exit"},
    {"TitlePic", MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, "", 170, 10, 300, 90, 0, 0, 0, 0.7f, 0.7f, 1, MWIN_ALIGN_CENTRE},
    {"LoadProgress", MWIN_BUTTON_PUSH, "Black", "Loading...", 375, 445, 75, 30, W, W, W, 0.7f, 1, 1, MWIN_ALIGN_CENTRE,
     0, 0, 0, 0, "Common_Loading"},
    {"AlwaysLoad", MWIN_BUTTON_CHECKBOX, MWIN_TEXBUT_NONE, "Always load this player:", 215, 410, 210, 15, W, W, W, 0.7f,
     0.9f, 0.9f, MWIN_ALIGN_CENTRE, W, W, W, 0.898f, "Users_AlwaysLoad"},
    {"LangFlag", MWIN_BUTTON_PUSH, "Main", "", 595, 5, 40, 35, W, W, W, 0.7f, 1, 1, MWIN_ALIGN_RIGHT},
};

// The widgets of the built screen, shared by the layout controller, the behaviour callbacks and
// UsersGetWidget; ClearButtonPointers sets every pointer back to null.
struct UsersScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[USERS_NUM_WIDGETS];
};
// One static instance, so there is a single players screen at a time; every UsersCC and
// UsersCollectionController reads and writes these same pointers.
UsersScreen s_users = {};

// Does no range check, unlike UsersGetWidget; callers in this file pass only _UsersWidget
// constants below USERS_NUM_WIDGETS.
MWinButton *Widget(int widget)
{
    return s_users.widgets[widget];
}

// Does nothing for a widget that was not built, so callers need not test for null first.
void ShowIf(int widget, bool show)
{
    if (MWinButton *button = Widget(widget))
        show ? button->Show() : button->Hide();
}

} // namespace

// Range-checked access for other code: -1 or USERS_NUM_WIDGETS gives null, as does any widget
// while the screen is not built.
MWinButton *UsersGetWidget(int widget)
{
    return widget >= 0 && widget < USERS_NUM_WIDGETS ? s_users.widgets[widget] : nullptr;
}

// ---- Layout -------------------------------------------------------------------------------------

UsersCollectionController::UsersCollectionController()
{
    ClearButtonPointers();
}

void UsersCollectionController::ClearButtonPointers()
{
    // Value-initialising the struct nulls the collection, the window and all USERS_NUM_WIDGETS
    // widget pointers.
    s_users = {};
}

MWinCollection *UsersCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // MWinBuildScreen writes the button pointers and the window through the pointers passed, with
    // this object as the controller that gets the screen's callbacks.
    s_users.collection = MWinBuildScreen(mwin, desktop, "Users", kWidgets, USERS_NUM_WIDGETS, s_users.widgets,
                                         &s_users.window, this);
    return s_users.collection;
}

// ---- Behaviour -------------------------------------------------------------------------------------

UsersCC::UsersCC(MWinScreens *screens, UserScreens *ownerObject)
    : owner(ownerObject), autoContinueTime(0), alwaysLoad(0), lastCountry{}, autoMode(false), autoContinueFailed(false)
{
    // The owner is required: StartingCB asks it for the load controller.
    DebugFatalIfFalseInFunction(owner != nullptr, ENG_FUNC, "No user screens");
    ClearButtonPointers();
    SetScreensVar(screens);
}

void UsersCC::StartingCB(void *data)
{
    // Large-screen devices go straight to the select screen, before any state of this screen is
    // reset.
    if (EngMiscIsLargeScreenDevice())
    {
        GetScreens()->GotoScreen(user_screen_select, nullptr);
        return;
    }
    // Clearing the timer and the automatic flag on every start keeps an armed continue from an
    // earlier start from firing after the screen comes back.
    autoContinueTime = 0;
    autoMode = false;
    const ModulesSetupInfo *modules = ModulesGetSetupInfo();
    if (!modules->isSetup)
    {
        DebugError(ENG_FUNC, "Users module is not setup");
        return;
    }
    alwaysLoad = 0;
    if (Widget(USERS_ALWAYS_LOAD))
        Widget(USERS_ALWAYS_LOAD)->CheckboxSet(0, 0);
    ShowIf(USERS_IMPORT, false);

    MWinButton *continueButton = Widget(USERS_CONTINUE);
    MWinButton *progress = Widget(USERS_LOAD_PROGRESS);
    if (!continueButton)
        DebugError(ENG_FUNC, "No continue button.");
    if (!progress)
        DebugError(ENG_FUNC, "No load progress button.");
    else if (continueButton)
    {
        const _Dimension *area = continueButton->GetAreaP();
        // The progress widget takes the Continue button's place one pixel larger on each side: a
        // button at 215,430 sized 210x35 gives 214,429 sized 212x37.
        progress->SetArea(area->x - 1, area->y - 1, area->w + 2, area->h + 2);
    }

    UserLoadCC *loadCC = owner->GetUserLoadCC();
    // The name list must be built before GetNumUsers; with no players the load button is disabled.
    loadCC->SetupUserNameList();
    if (MWinButton *manage = Widget(USERS_MANAGE))
        manage->SetEnabled(loadCC->GetNumUsers() > 0);
    else
        DebugError(ENG_FUNC, "No manage button");

    // The last player, probed quietly: the file's always-load byte and country.
    char fileAlwaysLoad = 0;
    // Cleared first so that a failed probe leaves the country empty and RenderCB draws no flag.
    memset(lastCountry, 0, sizeof(lastCountry));
    const bool lastLoads = loadCC->IsLastUserLoadedOk(&fileAlwaysLoad, lastCountry);
    if (continueButton)
    {
        if (lastLoads)
        {
            // With the last player Ann the button reads "Continue Player: Ann".
            continueButton->SetTextF("%s: %s", EngLanguagesGetStringOrDefault("Users_ContinuePlayer", "Continue Player"),
                                     UserScreensGetLastPlayerName());
            continueButton->Show();
        }
        else
        {
            continueButton->SetText(EngLanguagesGetStringOrDefault("Users_ContinuePlayer", "Continue User"));
            continueButton->Hide();
        }
    }
    if (!Widget(USERS_ALWAYS_LOAD))
        DebugError(ENG_FUNC, "No always load button");
    ShowIf(USERS_ALWAYS_LOAD, lastLoads);
    if (Widget(USERS_NEW))
        Widget(USERS_NEW)->SetText(EngLanguagesGetStringOrDefault("Users_New", "New Player"));

    // The program's picture behind the screen, between the title and the tick box.
    UserScreensStartSplashBehind(Widget(USERS_TITLE_PIC), Widget(USERS_ALWAYS_LOAD));

    if (!modules->countryFeatureOff)
        CountryCreateGraphics();
    UserScreensCreateGraphics();
    UserScreensSetupTitlePicture(Widget(USERS_TITLE_PIC));
    UserScreensSetupLanguageFlagButton(GetScreens()->GetMWin(), Widget(USERS_LANG_FLAG));
    ShowIf(USERS_LOAD_PROGRESS, false);
    ShowIf(USERS_DEVICE, false);

    // The automatic load needs a loadable last player whose file has the always-load byte set, and
    // no automatic continue that already failed during this run.
    if (lastLoads && fileAlwaysLoad && !autoContinueFailed)
    {
        // Only the title stays while the player loads by itself.
        for (int widget : {USERS_MANAGE, USERS_EXIT, USERS_DEVICE, USERS_NEW, USERS_CONTINUE})
            ShowIf(widget, false);
        if (Widget(USERS_ALWAYS_LOAD))
            Widget(USERS_ALWAYS_LOAD)->CheckboxSet(1, 0);
        ShowIf(USERS_ALWAYS_LOAD, false);
        ShowIf(USERS_LANG_FLAG, false);
        // Armed 0.1 s ahead for TickCB: a start at 100.0 loads at the first tick at or after
        // 100.1.
        autoContinueTime = EngFrameTiming.currentTime + 0.1;
        autoMode = true;
    }
    else if (Widget(USERS_ALWAYS_LOAD))
        Widget(USERS_ALWAYS_LOAD)->CheckboxSet(0, 0);
}

void UsersCC::TickCB()
{
    // Ticks only on desktop platforms and only while this screen is current, so an armed time
    // cannot fire on another screen.
    if (!EngMiscIsDesktopPlatform() || GetScreens()->GetCurrentScreen() != user_screen_users)
        return;
    UserScreensHostSplashTick();
    if (autoContinueTime > 0 && autoContinueTime <= EngFrameTiming.currentTime)
    {
        // The time is cleared before ContinueCB, so each arming fires one load at most.
        autoContinueTime = 0;
        ContinueCB();
    }
}

void UsersCC::RenderCB(int pass)
{
    // Draws only in pass 1, and only on desktop platforms while this screen is current.
    if (pass != 1 || !EngMiscIsDesktopPlatform() || GetScreens()->GetCurrentScreen() != user_screen_users)
        return;
    // After the splash, the flag of the last player's country is drawn when a country code was
    // read.
    UserScreensHostSplashRender();
    // The last player's flag just right of "Continue" (outside the button's clipping).
    if (lastCountry[0])
        UserScreensDrawFlagRightOfButton(CountryGetCountryNumFromCode(lastCountry, true), Widget(USERS_CONTINUE));
}

bool UsersCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    // Returning false leaves the event unhandled; so do the tick box, the title and any other
    // widget not matched below.
    if (!button)
        return false;
    if (button == Widget(USERS_CONTINUE))
    {
        ContinueCB();
        return true;
    }
    if (button == Widget(USERS_NEW))
    {
        UserScreensLeaveSplash();
        GetScreens()->GotoScreen(user_screen_new, nullptr);
        return true;
    }
    if (button == Widget(USERS_MANAGE))
    {
        UserScreensLeaveSplash();
        GetScreens()->GotoScreen(user_screen_load, nullptr);
        return true;
    }
    if (button == Widget(USERS_LANG_FLAG))
    {
        UsersControlLangCB(GetScreens()->GetMWin());
        return true;
    }
    if (button == Widget(USERS_EXIT))
    {
        UserScreensLeaveSplash();
        EngMiscQuitMainLoop();
        return true;
    }
    return false;
}

void UsersCC::ContinueCB()
{
    // The tick box is read before the load, so its state decides whether the player is marked to
    // load by itself.
    const bool ticked = Widget(USERS_ALWAYS_LOAD) && Widget(USERS_ALWAYS_LOAD)->CheckboxGet();
    const bool automatic = autoMode;
    // Cleared at once, so a later click on Continue is not taken as the automatic load.
    autoMode = false;
    UserClass *user = GameGetUser();
    char name[USER_NAME_SIZE];
    // The name is copied into a local buffer of USER_NAME_SIZE; an empty name skips the load and
    // goes to the failure path.
    EngSafeStrcpy(name, UserScreensGetLastPlayerName(), sizeof(name));
    if (user && name[0] && user->LoadUser(name, 0, nullptr, nullptr))
    {
        // A load that reports success but leaves no loaded player only logs and keeps the screen,
        // with no popup.
        if (!user->IsLoaded())
        {
            DebugError(ENG_FUNC, "User is not loaded.");
            return;
        }
        UserScreensLeaveSplash();
        // The splash is left before the after-load step, and the always-load flag is written only
        // after it.
        user->AfterUserCreatedOrLoaded(0, nullptr);
        if (ticked)
            user->AlwaysLoadThisUser(1);
        // Pending input is discarded only when a main program object exists.
        if (eng_main_program)
            EngProgramDiscardPendingInput();
        return;
    }
    // The whole screen comes back (never the bare title of an automatic load), and the
    // player learns why; a player that loads by itself is not tried again this run.
    if (automatic)
        autoContinueFailed = true;
    // Reloading reruns StartingCB; with autoContinueFailed set it does not arm the timer again, so
    // New, Load Player and Exit are shown under the message.
    GetScreens()->ReloadCurrentScreen();
    if (MWin *mwin = GetScreens()->GetMWin())
        mwin->PopupMessage(EngLanguagesGetStringOrDefault("Common_Error", "Error"),
                           "Unable to load player.\n\nUse \"Load Player\" to reset or delete it.");
}
