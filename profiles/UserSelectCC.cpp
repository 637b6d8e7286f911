// The select screen of large-screen devices: its layout and behaviour (see
// UserSelectCC.h). A press on a row loads that player.
#include "UserSelectCC.h"

#include <cstring>

#include "Country.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "User.h"
#include "UserLoadCC.h"
#include "UserScreens.h"

namespace
{

const float W = 1.0f;
// The rows follow _UserSelectWidget's order, because s_select.widgets is filled and read by that
// enum's index; the area is in design units of the 640 by 480 screen.
const _MWinBuildWidget kWidgets[USER_SELECT_NUM_WIDGETS] = {
    {"New", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Setup Player", 489.34f, 324.74f, 140.66f, 45.54f, W, W, W, 0.7f, 1,
     1, MWIN_ALIGN_CENTRE},
    {"TitlePic", MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, "", 120, 5, 400, 90, 0, 0, 0, 0.8f, 1, 1.3f, MWIN_ALIGN_CENTRE},
    {"SelText", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "Select Player", 10.29f, 302.06f, 139.25f, 18.08f, W, W, W, 0.7f, 1,
     1, MWIN_ALIGN_CENTRE},
    {"Panel", MWIN_BUTTON_PANEL, MWIN_TEXBUT_DEFAULT, "", 10.29f, 324.74f, 139.25f, 139.47f, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE},
    {"Delete", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Delete Player", 489.34f, 375.04f, 140.66f, 25.48f, W, W, W, 0.7f,
     1, 1, MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "UserLoad_Delete"},
    {"Exit", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Exit", 489.34f, 438.73f, 140.66f, 25.48f, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE},
    {"LangFlag", MWIN_BUTTON_PUSH, "Main", "", 590, 5, 45, 35, W, W, W, 0.7f, 1, 1, MWIN_ALIGN_RIGHT},
};

// One screen's collection, window and widget pointers, kept at file scope so that
// UserSelectGetWidget and the controller share them.
struct UserSelectScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[USER_SELECT_NUM_WIDGETS];
};
UserSelectScreen s_select = {};
// The row chosen in the delete popup. PopupPanel writes it through a pointer and
// DeletePanelAnsweredCB reads it.
int s_deleteSelection = 0;

// Unchecked: used only with the enum's own constants, unlike UserSelectGetWidget.
MWinButton *Widget(int widget)
{
    return s_select.widgets[widget];
}

} // namespace

MWinButton *UserSelectGetWidget(int widget)
{
    // Any index outside 0..USER_SELECT_NUM_WIDGETS-1 gives NULL.
    return widget >= 0 && widget < USER_SELECT_NUM_WIDGETS ? s_select.widgets[widget] : nullptr;
}

// ---- Layout -------------------------------------------------------------------------------------

UserSelectCollectionController::UserSelectCollectionController()
{
    ClearButtonPointers();
}

void UserSelectCollectionController::ClearButtonPointers()
{
    // Zeroing the whole struct clears the collection, the window and every widget pointer at once.
    s_select = {};
}

MWinCollection *UserSelectCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // The build fills s_select.widgets and the window; the collection it returns is also kept.
    s_select.collection = MWinBuildScreen(mwin, desktop, "UserSelect", kWidgets, USER_SELECT_NUM_WIDGETS,
                                          s_select.widgets, &s_select.window, this);
    return s_select.collection;
}

// ---- Behaviour -------------------------------------------------------------------------------------

UserSelectCC::UserSelectCC(MWinScreens *screens, UserScreens *ownerObject)
    : owner(ownerObject), autoLoadState(0), autoLoadTime(0), deleteRow(0), deleteName{}, lastCountry{},
      autoLoadFailed(false)
{
    // An owner is required, because StartingCB reaches the load screen's player list through it.
    DebugFatalIfFalseInFunction(owner != nullptr, ENG_FUNC, "No user screens");
    ClearButtonPointers();
    SetScreensVar(screens);
}

void UserSelectCC::StartingCB(void *data)
{
    // Each start begins idle, so an auto-load left over from before does not run on.
    autoLoadState = 0;
    UserLoadCC *loadCC = owner->GetUserLoadCC();
    // The list is rebuilt first, so the count and the panel rows match the player files.
    loadCC->SetupUserNameList();
    const int players = loadCC->GetNumUsers();
    if (MWinButton *panel = Widget(USER_SELECT_PANEL))
    {
        UserScreensSetPlayerRows(panel, players);
        // With no players, the panel and Delete cannot be pressed.
        panel->SetEnabled(players > 0);
    }
    if (Widget(USER_SELECT_DELETE))
        Widget(USER_SELECT_DELETE)->SetEnabled(players > 0);
    if (Widget(USER_SELECT_NEW))
        Widget(USER_SELECT_NEW)->Enable();

    // The title texture is loaded before the button is set up, since the setup attaches only a
    // loaded texture.
    UserScreensCreateGraphics();
    UserScreensSetupTitlePicture(Widget(USER_SELECT_TITLE_PIC));
    UserScreensSetupLanguageFlagButton(UserScreensMWin(this), Widget(USER_SELECT_LANG_FLAG));
    if (!ModulesGetSetupInfo()->countryFeatureOff)
        CountryCreateGraphics();

    char alwaysLoad = 0;
    // Besides the yes or no, this fills `alwaysLoad` and `lastCountry` from the last player.
    const bool lastLoads = loadCC->IsLastUserLoadedOk(&alwaysLoad, lastCountry);
    const char *lastName = UserScreensGetLastPlayerName();
    if (lastLoads && Widget(USER_SELECT_PANEL))
    {
        const int row = UserListFindUser(lastName);
        if (row >= 0)
        {
            // The panel scrolls so that the last player's row is chosen and centred.
            Widget(USER_SELECT_PANEL)->PanelSetPos(row, 0, 0);
            Widget(USER_SELECT_PANEL)->PanelCenterOnPos();
        }
    }
    // The auto-load needs a last player that loads, the always-load setting, and no earlier
    // failure; autoLoadFailed stays set for this controller's life.
    if (lastLoads && alwaysLoad && !autoLoadFailed)
    {
        // The controls are disabled while the player loads by itself, so no press competes with
        // the load.
        for (int widget : {USER_SELECT_NEW, USER_SELECT_DELETE, USER_SELECT_PANEL})
            if (Widget(widget))
                Widget(widget)->Disable();
        if (Widget(USER_SELECT_LANG_FLAG))
            Widget(USER_SELECT_LANG_FLAG)->Hide();
        if (MWinButton *text = Widget(USER_SELECT_SEL_TEXT))
        {
            char loading[128];
            // The plain English text is used when the token is missing or cannot be filled in with
            // the name.
            if (!EngLanguagesDoesTokenExist("Users_LoadingPlayer") ||
                !EngLanguagesSetStringFromTokenWith1Arg("Users_LoadingPlayer", lastName, loading, sizeof(loading)))
                snprintf(loading, sizeof(loading), "Loading player %s...", lastName);
            text->SetText(loading);
        }
        // The wait lets the screen draw its "Loading player" text before the load begins.
        autoLoadTime = EngFrameTiming.currentTime + 0.1;
        autoLoadState = 1;
    }
    if (Widget(USER_SELECT_NEW))
        Widget(USER_SELECT_NEW)->SetText(EngLanguagesGetStringOrDefault("Users_New", "New Player"));
}

void UserSelectCC::TickCB()
{
    // Two steps: the first tick after the 0.1 s wait switches to state 2 and returns, and the tick
    // after that loads. For example, a start at t = 10.0 switches at the first tick at or after
    // 10.1.
    if (autoLoadState == 1 && EngFrameTiming.currentTime >= autoLoadTime)
    {
        autoLoadState = 2;
        autoLoadTime = EngFrameTiming.currentTime + 0.25;
        return;
    }
    if (autoLoadState != 2)
        return;
    UserClass *user = GameGetUser();
    char name[USER_NAME_SIZE];
    EngSafeStrcpy(name, UserScreensGetLastPlayerName(), sizeof(name));
    // An empty last name, or no user object, goes straight to the failure path.
    if (user && name[0] && user->LoadUser(name, 0, nullptr, nullptr))
    {
        // The state goes back to idle before handing over, so later ticks do not load again.
        autoLoadState = 0;
        UserScreensAfterLoadOrCreate(user, 0);
        return;
    }
    AutoLoadFailed();
}

void UserSelectCC::AutoLoadFailed()
{
    // Not again each frame: the screen comes back whole, with the reason.
    autoLoadFailed = true;
    // The flag is set before the reload, so when the screen starts again it keeps its controls and
    // does not try the load again.
    GetScreens()->ReloadCurrentScreen();
    if (MWin *mwin = UserScreensMWin(this))
        mwin->PopupMessage(EngLanguagesGetStringOrDefault("Common_Error", "Error"), "Unable to load user.");
}

void UserSelectCC::LoadPressedPlayer()
{
    const bool ticked = false; // the desktop layout has no always-load box
    autoLoadState = 0;
    MWinButton *panel = Widget(USER_SELECT_PANEL);
    // The name comes from the panel's current row; with no panel, or a row outside the list,
    // nothing happens.
    const char *name = panel ? UserListGetUserName(panel->PanelGetPos()) : nullptr;
    if (!name)
        return;
    char chosen[USER_LIST_NAME_SIZE];
    // LoadUser gets a copy of the row's name, not the list's own string.
    EngSafeStrcpy(chosen, name, sizeof(chosen));
    MWin *mwin = UserScreensMWin(this);
    if (mwin)
        mwin->PopupNoticeDrawNow("", EngLanguagesGetStringOrDefault("Common_Loading", "Loading..."));
    UserClass *user = GameGetUser();
    if (user && user->LoadUser(chosen, 0, nullptr, nullptr))
    {
        UserScreensAfterLoadOrCreate(user, 0);
        if (ticked)
            user->AlwaysLoadThisUser(1);
        return;
    }
    if (mwin)
        mwin->PopupMessage("Error", "Unable to load user.");
}

bool UserSelectCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    MWin *mwin = UserScreensMWin(this);
    if (button == Widget(USER_SELECT_PANEL))
    {
        LoadPressedPlayer();
        return true;
    }
    if (button == Widget(USER_SELECT_DELETE))
    {
        autoLoadState = 0;
        s_deleteSelection = 0;
        int *selection = &s_deleteSelection;
        // The portrait layouts get a wider panel (560 units); the others get 400.
        const float width = EngMiscGetScreenLayout(-1) == SCREEN_LAYOUT_IPHONE_PORTRAIT ||
                                    EngMiscGetScreenLayout(-1) == SCREEN_LAYOUT_IPAD_PORTRAIT
                                ? 560.0f
                                : 400.0f;
        if (mwin)
            mwin->PopupPanel(EngLanguagesGetStringOrDefault("Users_DeleteSelect", "Select User to Delete"), "",
                             UserListGetNumUsers(), 0, width, 300.0f, UserScreensPlayerRowCB, 1, &selection, nullptr,
                             DeletePanelAnsweredCB, this);
        return true;
    }
    if (button == Widget(USER_SELECT_NEW))
    {
        autoLoadState = 0;
        GetScreens()->GotoScreen(user_screen_new, nullptr);
        return true;
    }
    if (button == Widget(USER_SELECT_EXIT))
    {
        autoLoadState = 0;
        UserScreensLeaveSplash();
        // The splash is stopped before the main loop is told to end.
        EngMiscQuitMainLoop();
        return true;
    }
    if (button == Widget(USER_SELECT_LANG_FLAG))
    {
        UsersControlLangCB(mwin);
        return true;
    }
    return false;
}

void UserSelectCC::DeletePanelAnsweredCB(MWin *mwin, char value, void *user)
{
    UserSelectCC *self = (UserSelectCC *)user;
    if (!mwin || !self)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return;
    }
    // The panel closes whatever the answer; only the answer 1 with a row inside the list goes on
    // to the confirmation.
    mwin->PopupCloseIfOn();
    const char *name = UserListGetUserName(s_deleteSelection);
    if (value != 1 || !name)
        return;
    self->deleteRow = s_deleteSelection;
    // The name is copied now, so the confirmation deletes the player shown when the row was
    // picked.
    EngSafeStrcpy(self->deleteName, name, sizeof(self->deleteName));
    mwin->PopupYesNo(EngLanguagesGetStringOrDefault("UserLoad_Delete", "Delete User"),
                     EngLanguagesGetStringOrDefault("UserLoad_Confirm", "Are you sure you want to delete this user?"),
                     DeleteConfirmedCB, self);
}

void UserSelectCC::DeleteConfirmedCB(MWin *mwin, char value, void *user)
{
    UserSelectCC *self = (UserSelectCC *)user;
    if (!self)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return;
    }
    if (value != 1 || !self->deleteName[0])
        return;
    // The name is cleared right after the attempt, so a second confirmation finds it empty and
    // does nothing.
    const bool deleted = UserDeleteUser(self->deleteName, 0);
    self->deleteName[0] = 0;
    // The screen restarts whether or not the delete worked, so the list, the row count and the
    // buttons show the files as they now are.
    self->StartingCB(nullptr);
    if (!deleted && mwin)
        mwin->PopupMessageText("Unable to delete this player.");
}
