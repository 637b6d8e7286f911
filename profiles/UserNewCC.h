// The new-player screen ('uNEW', collection "UserNew"): a name (entered in a popup and
// checked five ticks after it closes) and a country (from the country screen); Continue
// creates the player file and goes on to the main menu. After a reset on the load screen
// it creates the fresh player of the old name at once.
#pragma once
#include "MWin.h"
#include "MWinBuild.h"
#include "User.h"
#include "UserName.h"

class UserScreens;

class UserNewCollectionController : public MWinScreenController
{
public:
    UserNewCollectionController();
    void ClearButtonPointers() override;
    MWinCollection *AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop) override;
};

class UserNewCC : public UserNewCollectionController
{
public:
    UserNewCC(MWinScreens *screens, UserScreens *owner);
    void StartingCB(void *data) override;
    void TickCB() override;
    bool ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info) override;

    // Whether a reset can make the fresh player under `name`: a name the player files
    // carry (up to 20 characters, see UserIsValidName), even one that the rule for new
    // names refuses (a cut or refused name would lose the player).
    static bool CanHoldName(const char *name);
    // Shows `name` and creates the player in reset mode; NULL reports 'BAPA' and gives
    // false, as does a name a reset cannot keep.
    bool ResetAndLoadUser(const char *name);
    // Opens the name popup.
    void OpenNamePopup();
    // Creates the player from the name and the chosen country; false when refused.
    bool CreateAction(bool reset);

    const char *GetName() const { return name; }
    int GetCountryIndex() const { return countryIndex; }
    int GetValidationCountdown() const { return validationCountdown; }
    // Tests: a fresh screen that proposes the login name again.
    static void ResetProposeLoginName();

    static void AfterNamePopupCB(MWin *mwin, char value, void *user);

private:
    void ShowName();
    void ValidateName();

    UserScreens *owner;
    // A typed name has up to 19 characters (the rule's); a reset keeps a player file's
    // name of up to 20.
    char name[USER_NAME_SIZE];
    char savedName[USER_NAME_SIZE];
    bool namePopupOpen; // the name popup waits for its answer
    bool started;
    int countryIndex;
    int validationCountdown;
};

enum _UserNewWidget
{
    USER_NEW_NAME,
    USER_NEW_BACK,
    USER_NEW_NAME_TEXT,
    USER_NEW_COUNTRY,
    USER_NEW_COUNTRY_TEXT,
    USER_NEW_CONTINUE,
    USER_NEW_TITLE_PIC,
    USER_NEW_NUM_WIDGETS,
};
MWinButton *UserNewGetWidget(int widget);
