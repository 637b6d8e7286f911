// The load screen: its layout, the player-name list it owns, loading, deleting, and the
// popup that offers to reset or delete a player whose file no longer loads.
#include "UserLoadCC.h"

#include <cstring>

#include "Country.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "User.h"
#include "UserNewCC.h"
#include "UserScreens.h"

namespace
{

const float W = 1.0f;
// One row per load-screen widget, in the order of _UserLoadWidget. MWinBuildScreen takes this
// table with USER_LOAD_NUM_WIDGETS and fills s_load.widgets, which Widget() reads by the same
// values. A moved row therefore changes which button each USER_LOAD_ value reaches.
const _MWinBuildWidget kWidgets[USER_LOAD_NUM_WIDGETS] = {
    {"Panel", MWIN_BUTTON_PANEL, MWIN_TEXBUT_DEFAULT, "", 200, 145, 240, 230, W, W, W, 0.7f, 1, 1.1f,
     MWIN_ALIGN_CENTRE},
    {"Load", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Load User", 455, 145, 100, 35, W, W, W, 0.7f, 1, 1.1f,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "UserLoad_Load"},
    {"Back", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Back", 535, 430, 90, 35, W, W, W, 0.7f, 1, 1.1f, MWIN_ALIGN_CENTRE,
     0, 0, 0, 0, "Common_ButtonGoBack"},
    {"SolTextPic", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "", 170, 10, 300, 90, W, W, W, 0.7f, 1, 1.1f, MWIN_ALIGN_CENTRE},
    {"LoadProgress", MWIN_BUTTON_PUSH, "Back1", "Loading: 0%", 200, 430, 240, 35, W, W, W, 0.7f, 1, 1.1f,
     MWIN_ALIGN_CENTRE},
    {"Settings", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Settings", 30, 340, 100, 35, W, W, W, 0.7f, 0.9f, 0.95f,
     MWIN_ALIGN_CENTRE},
    {"Delete", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Delete User", 100, 145, 85, 30, W, W, W, 0.7f, 0.9f, 0.95f,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "UserLoad_Delete"},
};

// The built screen's handles, shared through the single s_load. All of them are null until
// AddCollectionToDesktop runs, and null again after ClearButtonPointers.
struct UserLoadScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[USER_LOAD_NUM_WIDGETS];
};
UserLoadScreen s_load = {};

// There is no range check here: callers pass only USER_LOAD_ values below USER_LOAD_NUM_WIDGETS. A
// widget that is not built comes back null, so each caller tests the result before using it.
MWinButton *Widget(int widget)
{
    return s_load.widgets[widget];
}

} // namespace

// The checked form for other files. An index outside 0..USER_LOAD_NUM_WIDGETS-1 gives null instead
// of reading past the array.
MWinButton *UserLoadGetWidget(int widget)
{
    return widget >= 0 && widget < USER_LOAD_NUM_WIDGETS ? s_load.widgets[widget] : nullptr;
}

// ---- Layout -------------------------------------------------------------------------------------

UserLoadCollectionController::UserLoadCollectionController()
{
    ClearButtonPointers();
}

void UserLoadCollectionController::ClearButtonPointers()
{
    // Zeroes the collection, the window and every widget pointer, so Widget() gives null rather
    // than a stale button until the screen is built again.
    s_load = {};
}

MWinCollection *UserLoadCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // Fills s_load.widgets and s_load.window from kWidgets and passes this controller along with
    // them.
    s_load.collection = MWinBuildScreen(mwin, desktop, "UserLoad", kWidgets, USER_LOAD_NUM_WIDGETS, s_load.widgets,
                                        &s_load.window, this);
    return s_load.collection;
}

// ---- The player-name list ----------------------------------------------------------------------------

void UserLoadCC::SetupUserNameList()
{
    UserListBuild();
}

int UserLoadCC::GetNumUsers()
{
    return UserListGetNumUsers();
}

const char *UserLoadCC::GetUserName(int index)
{
    return UserListGetUserName(index);
}

const char *UserLoadCC::GetUserCountryCode(int index)
{
    return UserListGetUserCountryCode(index);
}

void UserLoadCC::ClearUserNameList()
{
    UserListClear();
}

bool UserLoadCC::IsLastUserLoadedOk(char *alwaysLoad, char *country)
{
    // The list is rebuilt before anything else, so it matches the folder even when no last player
    // is named and this returns false.
    SetupUserNameList();
    char name[USER_NAME_SIZE];
    EngSafeStrcpy(name, UserScreensGetLastPlayerName(), sizeof(name));
    if (!name[0])
        return false;
    UserClass *probe = new UserClass(nullptr, nullptr, 0);
    // The throwaway UserClass is loaded with 1, the quiet probe, and a nonzero result counts as
    // loaded. alwaysLoad and country are handed on for LoadUser to fill.
    const bool loads = probe->LoadUser(name, 1, alwaysLoad, country) != 0;
    delete probe;
    return loads;
}

// ---- Behaviour -------------------------------------------------------------------------------------

UserLoadCC::UserLoadCC(MWinScreens *screens, UserScreens *ownerObject) : owner(ownerObject), chosenName{}
{
    DebugFatalIfFalseInFunction(owner != nullptr, ENG_FUNC, "No user screens");
    ClearButtonPointers();
    SetScreensVar(screens);
}

UserLoadCC::~UserLoadCC()
{
    UserListClear();
}

void UserLoadCC::StartingCB(void *data)
{
    if (Widget(USER_LOAD_BACK))
        Widget(USER_LOAD_BACK)->SetEscapeButtonForParentWindow();
    // Rebuilding the list here is what refreshes the rows after a delete or reset, since
    // DeleteSelectedUser calls this method again.
    SetupUserNameList();
    const int players = GetNumUsers();
    if (MWinButton *panel = Widget(USER_LOAD_PANEL))
        UserScreensSetPlayerRows(panel, players);
    // With no players, the panel, Load, Settings and Delete are all disabled, so no press can
    // choose a name from an empty list.
    for (int widget : {USER_LOAD_PANEL, USER_LOAD_LOAD, USER_LOAD_SETTINGS, USER_LOAD_DELETE})
        if (Widget(widget))
            Widget(widget)->SetEnabled(players > 0);
    // Settings is hidden on every start, whatever its enabled state.
    if (Widget(USER_LOAD_SETTINGS))
        Widget(USER_LOAD_SETTINGS)->Hide();
    UserScreensCreateGraphics();
    UserScreensSetupTitlePicture(Widget(USER_LOAD_TITLE_PIC));
    if (!ModulesGetSetupInfo()->countryFeatureOff)
        CountryCreateGraphics();
    if (Widget(USER_LOAD_PROGRESS))
        Widget(USER_LOAD_PROGRESS)->Hide();
}

bool UserLoadCC::ChooseSelectedName()
{
    // Cleared first, so a press without a valid row leaves "". DeleteSelectedUser and the reset
    // path treat "" as no player.
    chosenName[0] = 0;
    MWinButton *panel = Widget(USER_LOAD_PANEL);
    // GetUserName gives null for any panel position outside 0..count-1, and that case returns
    // false.
    const char *name = panel ? GetUserName(panel->PanelGetPos()) : nullptr;
    if (!name)
        return false;
    EngSafeStrcpy(chosenName, name, sizeof(chosenName));
    return true;
}

bool UserLoadCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    MWin *mwin = UserScreensMWin(this);
    // Panel and Settings presses are taken but do nothing. The panel's position is read only when
    // Load or Delete is pressed.
    if (button == Widget(USER_LOAD_PANEL) || button == Widget(USER_LOAD_SETTINGS))
        return true;
    if (button == Widget(USER_LOAD_DELETE))
    {
        // Nothing is deleted here: the popup answers later through DeleteConfirmedCB, with this
        // screen as its user pointer.
        if (ChooseSelectedName() && mwin)
            mwin->PopupYesNo(EngLanguagesGetStringOrDefault("UserLoad_Delete", "Delete User?"),
                             EngLanguagesGetStringOrDefault("UserLoad_Confirm",
                                                            "Are you sure you want to delete this user?"),
                             DeleteConfirmedCB, this);
        return true;
    }
    if (button == Widget(USER_LOAD_LOAD))
    {
        if (ChooseSelectedName())
            LoadChosenUser();
        return true;
    }
    if (button == Widget(USER_LOAD_BACK))
    {
        GetScreens()->GoBack();
        return true;
    }
    return false;
}

void UserLoadCC::LoadChosenUser()
{
    UserClass *user = GameGetUser();
    // The 0 asks for a full load into the game's own user, unlike the quiet probes with 1. A
    // nonzero result moves on with 0, which marks a load rather than a creation.
    if (user && user->LoadUser(chosenName, 0, nullptr, nullptr))
    {
        UserScreensAfterLoadOrCreate(user, 0);
        return;
    }
    MWin *mwin = UserScreensMWin(this);
    if (!mwin)
        return;
    // Escape presses the second button: it must be the harmless one, so Delete goes to
    // the third place, which no key reaches.
    mwin->PopupSetButtonTexts("Reset", "Delete", "Cancel");
    // The answer comes back to FailedLoadAnsweredCB as a USER_LOAD_FAILED_ value, and chosenName
    // still names the player at that point.
    mwin->PopupYesNoCancel("Unable to load player.",
                           "It is possible that this player file is not compatible with the version of the "
                           "program.\n\nDo you want to reset this player (all settings will be reset, but "
                           "statistics etc. may be recoverable), or completely delete this player?",
                           FailedLoadAnsweredCB, this);
}

void UserLoadCC::DeleteConfirmedCB(MWin *mwin, char value, void *user)
{
    // Only the yes answer, 1, deletes; any other answer leaves the player as it is.
    if (value == 1 && user)
        ((UserLoadCC *)user)->DeleteSelectedUser(false);
}

void UserLoadCC::FailedLoadAnsweredCB(MWin *mwin, char value, void *user)
{
    UserLoadCC *self = (UserLoadCC *)user;
    if (!self)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return;
    }
    if (value == USER_LOAD_FAILED_DELETE)
    {
        self->DeleteSelectedUser(false);
        return;
    }
    if (value != USER_LOAD_FAILED_RESET)
        return;
    // The name is copied before DeleteSelectedUser restarts this screen, and this copy is what the
    // new-player screen receives.
    char name[sizeof(self->chosenName)];
    EngSafeStrcpy(name, self->chosenName, sizeof(name));
    if (!name[0])
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return;
    }
    // The new-player screen makes the fresh player under the very same name; a name it
    // cannot hold is refused before anything is deleted.
    if (!UserNewCC::CanHoldName(name))
    {
        DebugError(ENG_FUNC, "Name too long to reset <%s>", name);
        if (mwin)
            mwin->PopupMessageText("Unable to reset this player.");
        return;
    }
    // A player file that cannot be deleted is not replaced by a fresh one.
    if (!self->DeleteSelectedUser(true))
        return;
    // The order matters: the new-player screen is shown first, then ResetAndLoadUser remakes the
    // player under the old name with reset set. That path skips the new-name rule and the
    // already-exists check.
    MWinScreens *screens = self->GetScreens();
    screens->GotoScreen(user_screen_new, nullptr);
    self->owner->GetUserNewCC()->ResetAndLoadUser(name);
}

bool UserLoadCC::DeleteSelectedUser(bool resetOnly)
{
    // With resetOnly, the 1 asks UserDeleteUser for a reset instead of a full delete. An empty
    // chosenName deletes nothing and gives false.
    bool deleted = chosenName[0] && UserDeleteUser(chosenName, resetOnly ? 1 : 0);
    // The screen restarts whether or not the delete worked, so the rows and enabled buttons follow
    // the folder.
    StartingCB(nullptr);
    // The popup appears only when a name was chosen, so a press with no row stays silent.
    if (!deleted && chosenName[0] && GetScreens() && GetScreens()->GetMWin())
        GetScreens()->GetMWin()->PopupMessageText(resetOnly ? "Unable to reset this player."
                                                            : "Unable to delete this player.");
    return deleted;
}
