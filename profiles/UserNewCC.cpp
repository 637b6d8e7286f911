// The new-player screen: its layout, the name popup and its check, the country button
// and the creation of the player.
#include "UserNewCC.h"

#include <cstring>

#include "Country.h"
#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "User.h"
#include "UserScreens.h"

namespace
{

const float W = 1.0f;
// One row per new-player widget. MWinBuildScreen fills s_new.widgets from it, and Widget() reads
// that array by USER_NEW_ value, so the rows and the values must stay in step.
const _MWinBuildWidget kWidgets[USER_NEW_NUM_WIDGETS] = {
    {"Name", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "", 210, 200, 220, 35, W, W, W, 0.7f, 1, 1, MWIN_ALIGN_CENTRE},
    {"Back", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Back", 535, 430, 90, 35, W, W, W, 0.7f, 1, 1, MWIN_ALIGN_CENTRE, 0,
     0, 0, 0, "Common_ButtonGoBack"},
    {"NameText", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "User Name", 90, 200, 113, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_RIGHT, 0, 0, 0, 0, "UserNew_NameText"},
    {"Country", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "", 210, 275, 220, 35, W, W, W, 0.7f, 1, 1, MWIN_ALIGN_CENTRE},
    {"CountryText", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "Country", 90, 275, 113, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_RIGHT, 0, 0, 0, 0, "UserNew_CountryText"},
    {"Continue", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Continue", 245, 430, 150, 35, W, W, W, 0.7f, 1, 1,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "UserNew_Continue"},
    {"SolTextPic", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "", 170, 10, 300, 90, 0, 0, 0, 0.7f, 0.7f, 1, MWIN_ALIGN_CENTRE},
};

// The built screen's handles, which are null until AddCollectionToDesktop runs and after
// ClearButtonPointers.
struct UserNewScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[USER_NEW_NUM_WIDGETS];
};
UserNewScreen s_new = {};
// The login name is offered once per run, on the screen's first start.
bool s_proposeLoginName = true;

// Unchecked, like the load screen's Widget(). Callers pass USER_NEW_ values only and test the
// result for null.
MWinButton *Widget(int widget)
{
    return s_new.widgets[widget];
}

// The chosen country's flag at the right end of "Country".
void UserNewCountyButtonExtraRenderCB(MWinButton *button, const _Dimension *area, int state, int value, void *user)
{
    // user is the UserNewCC that StartingCB registers. A country index below 0, from a code that
    // matched no country, draws no flag.
    const UserNewCC *screen = (const UserNewCC *)user;
    if (screen && screen->GetCountryIndex() >= 0)
        CountryDrawFlagOnRightSideOfButton(screen->GetCountryIndex(), area);
}

// The message of a refused name.
const char *RefusedNameText(bool tooLong, const char *fallback)
{
    // Both keys share one fallback, so a missing translation shows the caller's text for either
    // refusal.
    return tooLong ? EngLanguagesGetStringOrDefault("UserNew_NameTooLong", fallback)
                   : EngLanguagesGetStringOrDefault("UserNew_InvalidPlayerName", fallback);
}

} // namespace

MWinButton *UserNewGetWidget(int widget)
{
    // The checked form for other files: an index outside 0..USER_NEW_NUM_WIDGETS-1 gives null.
    return widget >= 0 && widget < USER_NEW_NUM_WIDGETS ? s_new.widgets[widget] : nullptr;
}

// ---- Layout -------------------------------------------------------------------------------------

UserNewCollectionController::UserNewCollectionController()
{
    ClearButtonPointers();
}

void UserNewCollectionController::ClearButtonPointers()
{
    // Zeroes every handle so Widget() gives null until the screen is built again.
    s_new = {};
}

MWinCollection *UserNewCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    s_new.collection = MWinBuildScreen(mwin, desktop, "UserNew", kWidgets, USER_NEW_NUM_WIDGETS, s_new.widgets,
                                       &s_new.window, this);
    return s_new.collection;
}

// ---- Behaviour -------------------------------------------------------------------------------------

UserNewCC::UserNewCC(MWinScreens *screens, UserScreens *ownerObject)
    : owner(ownerObject), name{}, savedName{}, namePopupOpen(false), started(false), countryIndex(-1),
      validationCountdown(0)
{
    DebugFatalIfFalseInFunction(owner != nullptr, ENG_FUNC, "No user screens");
    ClearButtonPointers();
    SetScreensVar(screens);
}

void UserNewCC::ResetProposeLoginName()
{
    s_proposeLoginName = true;
}

bool UserNewCC::CanHoldName(const char *candidate)
{
    // A null candidate is false before strlen runs. The length must stay below sizeof(name) to
    // leave room for the terminator: with a 32-byte buffer, 31 characters pass and 32 fail.
    return candidate && strlen(candidate) < sizeof(UserNewCC::name) && UserIsValidName(candidate);
}

void UserNewCC::ShowName()
{
    if (Widget(USER_NEW_NAME))
        Widget(USER_NEW_NAME)->SetText(name);
}

void UserNewCC::StartingCB(void *data)
{
    if (Widget(USER_NEW_BACK))
        Widget(USER_NEW_BACK)->SetEscapeButtonForParentWindow();
    // The screen made again under an open name popup (the device made again: full screen
    // and back) closes the popup without an answer: the name goes back, as on Cancel.
    MWin *mwin = UserScreensMWin(this);
    // The popup was opened but is no longer on, so its answer will never come. savedName holds
    // what name held before the popup cleared it.
    if (namePopupOpen && !(mwin && mwin->IsPopupOn()))
    {
        namePopupOpen = false;
        EngSafeStrcpy(name, savedName, sizeof(name));
    }
    ShowName();

    // The returned buffer is the shared new-player code itself. An empty one gets the local
    // country written into it, so CreateAction later reads that same code.
    char *code = CountryGetNewPlayerCountryCode();
    if (!code[0])
        EngSafeStrcpy(code, CountryGetLocalCountryCode(), COUNTRY_PLAYER_CODE_SIZE);
    // A code that matches no country gives -1 here, and the flag callback then draws nothing.
    countryIndex = CountryGetCountryNumFromCode(code, true);
    if (MWinButton *country = Widget(USER_NEW_COUNTRY))
    {
        country->SetText(CountryGetCountryNameFromCode(code));
        // The callback is registered on every start, with this screen as its user pointer.
        country->SetExtraRenderCallback(UserNewCountyButtonExtraRenderCB, 0, this);
    }

    UserScreensCreateGraphics();
    UserScreensSetupTitlePicture(Widget(USER_NEW_TITLE_PIC));
    // With the country feature off, the button and its label are hidden, but the code chosen above
    // still goes to CreateAction.
    if (!ModulesGetSetupInfo()->countryFeatureOff)
        CountryCreateGraphics();
    else
    {
        for (int widget : {USER_NEW_COUNTRY, USER_NEW_COUNTRY_TEXT})
            if (Widget(widget))
                Widget(widget)->Hide();
    }

    // Everything below runs once per object. Later starts, such as returning from the country
    // screen, keep the typed name and open no popup.
    if (started)
        return;
    if (s_proposeLoginName)
    {
        // The login name is dropped when a player file of that name already exists, so the
        // proposal never names an existing player.
        EngMiscGetDefaultUsersName_PC(name, USER_NAME_MAX_LENGTH_RULE);
        UserClass probe(nullptr, nullptr, 0);
        if (name[0] && probe.DoesUserFileExist(name))
            name[0] = 0;
        if (name[0])
            ShowName();
        // Cleared after the first offer, whether the name was used or not. ResetProposeLoginName
        // sets it again.
        s_proposeLoginName = false;
    }
    started = true;
    // With no usable name, the name popup opens at once.
    if (!name[0])
        OpenNamePopup();
}

void UserNewCC::OpenNamePopup()
{
    MWin *mwin = UserScreensMWin(this);
    if (!mwin)
        return;
    // The popup edits name in place, so the old text is saved and the field starts empty. Cancel,
    // or a popup lost in StartingCB, restores savedName.
    EngSafeStrcpy(savedName, name, sizeof(savedName));
    name[0] = 0;
    namePopupOpen = true;
    mwin->PopupGetTextSetOptions(0, false, true);
    mwin->PopupGetText(nullptr, EngLanguagesGetStringOrDefault("UserNew_EnterAPlayerName", "Enter name:"), name,
                       USER_NAME_MAX_LENGTH_RULE, AfterNamePopupCB, this);
}

void UserNewCC::AfterNamePopupCB(MWin *mwin, char value, void *user)
{
    UserNewCC *self = (UserNewCC *)user;
    if (!self)
        return;
    self->namePopupOpen = false;
    if (value == 1)
    {
        // Accepted text is checked later. TickCB counts 5 down to 1 over four ticks and validates
        // on the fifth.
        self->validationCountdown = 5;
        return;
    }
    // Any answer other than 1 puts the saved name back.
    EngSafeStrcpy(self->name, self->savedName, sizeof(self->name));
    self->ShowName();
}

void UserNewCC::ValidateName()
{
    MWin *mwin = UserScreensMWin(this);
    bool tooLong = false;
    const char *refusal = nullptr;
    // UserNameIsAcceptable sets tooLong, which picks the too-long message over the invalid-name
    // one.
    if (!UserNameIsAcceptable(name, &tooLong))
        refusal = RefusedNameText(tooLong, "Invalid user name");
    else
    {
        UserClass probe(nullptr, nullptr, 0);
        if (probe.DoesUserFileExist(name))
            refusal = EngLanguagesGetStringOrDefault("UserNew_ThatPlayerAlreadyExists", "That user already exists");
    }
    if (!refusal)
    {
        ShowName();
        return;
    }
    // A refused name is emptied, so a Continue press with it fails in CreateAction. The reason
    // shows as a notice with a time of 2.0.
    name[0] = 0;
    ShowName();
    if (mwin)
        mwin->PopupNoticeForTime("", refusal, 2.0, true);
}

void UserNewCC::TickCB()
{
    // A countdown of 0 means no check is pending.
    if (validationCountdown > 1)
        validationCountdown--;
    else if (validationCountdown == 1)
    {
        validationCountdown = 0;
        ValidateName();
    }
}

bool UserNewCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    if (button == Widget(USER_NEW_NAME))
    {
        OpenNamePopup();
        return true;
    }
    if (button == Widget(USER_NEW_COUNTRY))
    {
        // Clearing the callback makes the country screen's Continue only set the new player's
        // country and go back to this screen.
        CountrySetContinueCallback(nullptr, nullptr);
        GetScreens()->GotoScreen(country_screen, nullptr);
        return true;
    }
    if (button == Widget(USER_NEW_CONTINUE))
    {
        CreateAction(false);
        return true;
    }
    if (button == Widget(USER_NEW_BACK))
    {
        GetScreens()->GoBack();
        return true;
    }
    return false;
}

bool UserNewCC::CreateAction(bool reset)
{
    MWin *mwin = UserScreensMWin(this);
    bool tooLong = false;
    // A reset remakes an existing player under the name of its file: the rule for new
    // names is not asked again.
    if (reset ? !CanHoldName(name) : !UserNameIsAcceptable(name, &tooLong))
    {
        // A reset never sets tooLong, so its refusal always uses the invalid-name key.
        if (mwin)
            mwin->PopupMessageText(RefusedNameText(tooLong, "Invalid Player Name"));
        return false;
    }
    UserClass *user = GameGetUser();
    if (!user)
        return false;
    // The name was checked when it was typed, but a player of that name may have been
    // made since: a new player never takes an existing player's file.
    if (!reset && user->DoesUserFileExist(name))
    {
        if (mwin)
            mwin->PopupMessageText(
                EngLanguagesGetStringOrDefault("UserNew_ThatPlayerAlreadyExists", "That user already exists"));
        return false;
    }
    // "??" (no country known) is kept as it is: the player can choose one later.
    const char *code = CountryGetNewPlayerCountryCode();
    // The third argument is 1 for a reset and 0 for a new player. A failed creation returns false
    // with no message here.
    if (!user->CreateNewUser(name, code, reset ? 1 : 0))
        return false;
    // The 1 tells the follow-up this was a creation; LoadChosenUser passes 0 for a load.
    UserScreensAfterLoadOrCreate(user, 1);
    return true;
}

bool UserNewCC::ResetAndLoadUser(const char *newName)
{
    if (!newName)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return false;
    }
    if (!CanHoldName(newName))
    {
        DebugError(ENG_FUNC, "Name too long <%s>", newName);
        return false;
    }
    // The name has already been checked by CanHoldName, so it fits the buffer whole.
    EngSafeStrcpy(name, newName, sizeof(name));
    ShowName();
    // Marking the popup closed stops a later StartingCB from restoring savedName over this name.
    // Any popup still on, such as the name popup a start opens when there is no name, is closed.
    namePopupOpen = false;
    if (MWin *mwin = UserScreensMWin(this))
        mwin->PopupCloseIfOn();
    // The result of CreateAction is not passed on: true here means only that the name was
    // accepted.
    CreateAction(true);
    return true;
}
