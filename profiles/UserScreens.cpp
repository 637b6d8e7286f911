// The profile screens' container and the pieces every profile screen shares: leaving
// the splash, the title picture, the language button and its popup, and the step after a
// player was loaded or created.
//
// Sections: ids and host | UserScreens | shared steps | language
#include "UserScreens.h"

#include <cstdio>
#include <cstring>

#include "AppHooks.h"
#include "Country.h"
#include "CountryCC.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "EngTexture.h"
#include "Resolution.h"
#include "User.h"
#include "UserList.h"
#include "UserLoadCC.h"
#include "UserNewCC.h"
#include "UserSelectCC.h"
#include "UsersCC.h"

// ---- Ids and host ------------------------------------------------------------------------------

ScreenId user_screen_select = EngFourCC("uSEL");
// Each id is built from the four characters shown, the same values the header's comments name, so
// a screen can be looked up by them.
ScreenId user_screen_users = EngFourCC("uUSR");
ScreenId user_screen_load = EngFourCC("uLOD");
ScreenId user_screen_new = EngFourCC("uNEW");
ScreenId country_screen = EngFourCC("mCTY");

// State shared by every profile screen: the host's operations, the language popup's chosen row,
// the latest registry and the title texture, which is created once and reused.
static struct
{
    _UserScreensHost host;
    // The row the language panel writes its choice into; UsersControlLangResultCB reads it back
    // after the popup answers.
    int languageSelection;
    MWinScreens *stack; // of the latest UserScreens
    EngTexture *title;
} s_screens;

void UserScreensSetHost(const _UserScreensHost *host)
{
    // The host is copied by value, so the caller's struct need not outlive this call; NULL zeroes
    // every entry, which makes each shared step do nothing.
    if (host)
        s_screens.host = *host;
    else
        memset(&s_screens.host, 0, sizeof(s_screens.host));
    // A new title is loaded on the next start of a screen.
    delete s_screens.title;
    s_screens.title = nullptr;
}

// ---- UserScreens -------------------------------------------------------------------------------

UserScreens::UserScreens(MWinScreens *screensObject)
    : screens(screensObject), userSelectCC(nullptr), usersCC(nullptr), userLoadCC(nullptr), userNewCC(nullptr),
      countryCC(nullptr)
{
    DebugFatalIfFalseInFunction(screens != nullptr, ENG_FUNC, "No screens");
    // The latest UserScreens wins: UserScreensGetStack and the language popup's screen reload use
    // this registry.
    s_screens.stack = screens;
    userSelectCC = new UserSelectCC(screens, this);
    usersCC = new UsersCC(screens, this);
    userLoadCC = new UserLoadCC(screens, this);
    userNewCC = new UserNewCC(screens, this);
    countryCC = new CountryCC(screens, this);
}

UserScreens::~UserScreens()
{
    delete userSelectCC;
    delete usersCC;
    delete userLoadCC;
    delete userNewCC;
    delete countryCC;
    // Only the registry this object set is cleared, so destroying an older UserScreens leaves a
    // newer one's registry in place.
    if (s_screens.stack == screens)
        s_screens.stack = nullptr;
}

bool UserScreens::AddScreens(bool addCountryScreen)
{
    bool ok = screens->AddScreen(user_screen_select, userSelectCC);
    // The call comes before `&& ok`, so every screen is still registered after an earlier failure;
    // `ok` only gathers the results.
    ok = screens->AddScreen(user_screen_users, usersCC) && ok;
    ok = screens->AddScreen(user_screen_load, userLoadCC) && ok;
    ok = screens->AddScreen(user_screen_new, userNewCC) && ok;
    if (addCountryScreen)
        ok = screens->AddScreen(country_screen, countryCC) && ok;
    return ok;
}

void UserScreens::SetCurrentToFirstScreen()
{
    screens->SetCurrentScreen(UserScreensGetFirstScreenId());
}

void UserScreens::ClearAllButtonPointers()
{
    userSelectCC->ClearButtonPointers();
    usersCC->ClearButtonPointers();
    userLoadCC->ClearButtonPointers();
    userNewCC->ClearButtonPointers();
    countryCC->ClearButtonPointers();
}

UserSelectCC *UserScreens::GetUserSelectCC()
{
    DebugFatalIfFalseInFunction(userSelectCC != nullptr, ENG_FUNC, "No user select cc");
    return userSelectCC;
}

UsersCC *UserScreens::GetUsersCC()
{
    DebugFatalIfFalseInFunction(usersCC != nullptr, ENG_FUNC, "No users cc");
    return usersCC;
}

UserLoadCC *UserScreens::GetUserLoadCC()
{
    DebugFatalIfFalseInFunction(userLoadCC != nullptr, ENG_FUNC, "No user load cc");
    return userLoadCC;
}

UserNewCC *UserScreens::GetUserNewCC()
{
    DebugFatalIfFalseInFunction(userNewCC != nullptr, ENG_FUNC, "No user new cc");
    return userNewCC;
}

CountryCC *UserScreens::GetCountryCC()
{
    DebugFatalIfFalseInFunction(countryCC != nullptr, ENG_FUNC, "No country cc");
    return countryCC;
}

ScreenId UserScreensGetFirstScreenId()
{
    // Large-screen devices start on the select screen, which combines the player list; the rest
    // start on the players screen.
    return EngMiscIsLargeScreenDevice() ? user_screen_select : user_screen_users;
}

// ---- Shared steps ------------------------------------------------------------------------------

void UserScreensLeaveSplash()
{
    if (s_screens.host.stopSplash)
        s_screens.host.stopSplash();
}

bool UserScreensHostSplashTick()
{
    return s_screens.host.splashTick && s_screens.host.splashTick();
}

bool UserScreensHostSplashRender()
{
    return s_screens.host.splashRender && s_screens.host.splashRender();
}

bool UserScreensStartSplashBehind(MWinButton *above, MWinButton *below)
{
    if (!s_screens.host.startSplashBehind)
        return false;
    // The free space runs from the bottom edge of `above` to the top edge of `below`, on a 640 by
    // 480 design screen; a missing button stands for the screen's edge.
    const float top = above ? above->GetAreaP()->y + above->GetAreaP()->h : 0.0f;
    const float bottom = below ? below->GetAreaP()->y : 480.0f;
    const float size = 240.0f;
    // The 240-unit square is centred both ways: with `above` at y 40, h 60 and `below` at y 400,
    // the centre is (100 + 400) / 2 = 250, so the square sits at x 200, y 130.
    return s_screens.host.startSplashBehind(320.0f - size * 0.5f, (top + bottom) * 0.5f - size * 0.5f, size, size);
}

bool UserScreensCreateGraphics()
{
    const char *file = s_screens.host.titlePicture;
    // Nothing is done when there is no file, no device, or a texture already loaded. A load
    // failure is only logged, so the result is always true.
    if (!file || !file[0] || !EngMainDevice || (s_screens.title && s_screens.title->IsLoaded()))
        return true;
    if (!s_screens.title)
        s_screens.title = new EngTexture("UserScreensTitle");
    if (!s_screens.title->LoadFromFile(file, 1, 2, 0))
        DebugError(ENG_FUNC, "Could not load title picture <%s>", file);
    return true;
}

void UserScreensReleaseGraphics()
{
    // Release keeps the texture object; IsLoaded then turns false, and the next
    // UserScreensCreateGraphics loads into the same object.
    if (s_screens.title)
        s_screens.title->Release();
    CountryReleaseGraphics();
}

void UserScreensDrawFlagRightOfButton(int countryIndex, MWinButton *button)
{
    if (!button || !button->IsVisible() || countryIndex < 0 || !EngMainDevice)
        return;
    // `prepared` is true only when this call switched to 2D, so the restore below leaves a
    // caller's own 2D state alone.
    const bool prepared = EngMainDevice->PrepareFor2DIfNotPrepared(true);
    EngMainDevice->EnableBlendingType(ENG_BLEND_ALPHA);
    CountryDrawFlagRightOfButton(countryIndex, button->GetScreenAreaP());
    EngMainDevice->DisableBlending();
    if (prepared)
        EngMainDevice->RestoreAfter2D();
}

void UserScreensSetupTitlePicture(MWinButton *button)
{
    if (!button)
        return;
    button->SetBackTexButToNone();
    // The texture is attached only when it has loaded; otherwise the button stays without a
    // background.
    if (s_screens.title && s_screens.title->IsLoaded())
        button->SetCustomTexBut(MWIN_TEXSTATE_NORMAL, s_screens.title, 0, 0, 0, 1, 1, 1, 1, 1, 1);
    // One width and height per screen layout. Width 400 gives x = 320 - 200 = 120, the same area
    // the select screen's TitlePic row uses.
    static const float sizes[5][2] = {{400, 90}, {620, 65}, {400, 90}, {460, 60}, {360, 75}};
    int layout = button->GetMWin() ? button->GetMWin()->GetScreenLayout() : SCREEN_LAYOUT_NORMAL;
    // A layout number outside NORMAL..IPAD_LANDSCAPE would read past the table, so it falls back
    // to the normal row.
    if (layout < SCREEN_LAYOUT_NORMAL || layout > SCREEN_LAYOUT_IPAD_LANDSCAPE)
        layout = SCREEN_LAYOUT_NORMAL;
    const float width = sizes[layout][0], height = sizes[layout][1];
    // Only x, width and height change; the button keeps the y its widget table gave it.
    button->SetArea(320.0f - width / 2.0f, button->GetAreaP()->y, width, height);
}

const char *UserScreensGetLastPlayerName()
{
    return AppGetLastPlayerName();
}

MWinScreens *UserScreensGetStack()
{
    return s_screens.stack;
}

void UserScreensAfterLoadOrCreate(UserClass *user, char saveFirst)
{
    UserScreensLeaveSplash();
    // The after-load step runs before input is dropped, so any input queued until then is
    // discarded and does not reach the next screen.
    user->AfterUserCreatedOrLoaded(saveFirst, nullptr);
    if (eng_main_program)
        EngProgramDiscardPendingInput();
}

// ---- Language ----------------------------------------------------------------------------------

// The language's flag inset in the button: the flag gap plus 2 units at the sides, 2 at
// top and bottom, in percent of the button.
static void UserScreensLanguageFlagRenderCB(MWinButton *button, const _Dimension *area, int state, int value,
                                            void *user)
{
    if (!area)
        return;
    // On a 45 by 35 button the flag is inset by 3.15 units at each side and 0.7 at top and bottom.
    _Dimension rect = {area->x + area->w * 0.07f, area->y + area->h * 0.02f, area->w * 0.86f, area->h * 0.96f};
    CountryDrawFlag(value, &rect);
}

void UserScreensSetupLanguageFlagButton(MWin *mwin, MWinButton *button)
{
    if (!button)
        return;
    const ModulesSetupInfo *modules = ModulesGetSetupInfo();
    // The button is hidden when the module settings turn the flag off or there is only one
    // language to choose from.
    if (!modules->languageFlag || EngLanguagesGetNumLanguages() < 2)
    {
        button->Hide();
        return;
    }
    button->Show();
    // "UK" stays the United Kingdom's own flag here.
    const char *code = EngLanguagesGetCurrentFlagCountryCode();
    // An unknown or empty code gives -1; then no render callback is set and the button shows no
    // flag. A found index is passed on as the callback's `value`.
    int index = code && code[0] ? CountryGetCountryNumFromCode(code, false) : -1;
    button->SetExtraRenderCallback(index >= 0 ? UserScreensLanguageFlagRenderCB : nullptr, index, nullptr);
}

MWin *UserScreensMWin(MWinCollectionController *controller)
{
    return controller->GetScreens() ? controller->GetScreens()->GetMWin() : nullptr;
}

const char *UserScreensPlayerRowCB(int row, MWinButton *button, void *user)
{
    const char *name = UserListGetUserName(row);
    // Rows outside the list show an empty string rather than a null pointer.
    return name ? name : "";
}

void UserScreensPlayerFlagCB(MWinButton *button, const _Dimension *area, int state, int row, void *user)
{
    const char *country = UserListGetUserCountryCode(row);
    // A player made where no country was known ("??") has no flag: the row stays plain
    // instead of logging a bad flag number every time the list is drawn.
    const int index = country[0] ? CountryGetCountryNumFromCode(country, true) : -1;
    if (index >= 0)
        CountryDrawFlagOnRightSideOfButton(index, area);
}

void UserScreensSetPlayerRows(MWinButton *panel, int players)
{
    if (!panel)
        return;
    panel->PanelSetStringsCallback(players, 0, UserScreensPlayerRowCB, nullptr);
    panel->PanelSetExtraRenderCallback(UserScreensPlayerFlagCB, nullptr);
    // The flag and its gaps on each side: a long, wide name is squeezed between, where it
    // ran on under the flag.
    float width, gap;
    CountryGetFlagSize(&width, nullptr, &gap);
    // The text is inset by one flag and two gaps: a flag 30 wide with gaps of 4 reserves 38 units.
    panel->PanelSetTextInset(width + 2.0f * gap);
}

static const char *UsersLanguageRowCB(int row, MWinButton *button, void *user)
{
    const char *name = EngLanguagesGetLanguageNameNative(row);
    return name ? name : "";
}

static void UsersLanguageRowFlagCB(MWinButton *button, const _Dimension *area, int state, int row, void *user)
{
    const char *code = EngLanguagesGetLanguageFlagCountryCode(row);
    if (code && code[0])
        CountryDrawFlagOnRightSideOfButton(CountryGetCountryNumFromCode(code, true), area);
}

static void UsersControlLangResultCB(MWin *mwin, char value, void *user)
{
    // Only the answer 1 applies a choice, and a row outside the language count is ignored.
    if (value != 1)
        return;
    const int chosen = s_screens.languageSelection;
    if (chosen < 0 || chosen >= EngLanguagesGetNumLanguages())
        return;
    // The popup is closed before the language changes, so the refresh that follows redraws the
    // screen's own texts.
    mwin->PopupCloseIfOn();
    EngLanguagesSetCurrentLanguage(chosen);
    mwin->RefreshLanguageTexts();
    if (ResolutionSettings *settings = ResolutionGetSettings())
    {
        // The chosen language is stored in the resolution settings, with its flag marked as
        // chosen.
        EngSafeStrcpy(settings->languageName, EngLanguagesGetCurrentLanguageName(), sizeof(settings->languageName));
        settings->languageFlag = 1;
    }
    MWinScreens *screens = UserScreensGetStack();
    // A running registry reloads the current screen so that its widgets take the new language's
    // texts.
    if (screens && screens->IsRunning())
        screens->ReloadCurrentScreen();
}

void UsersControlLangCB(MWin *mwin)
{
    if (!mwin)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return;
    }
    if (!mwin->IsOn())
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return;
    }
    // The panel opens on the current language, not on the last row chosen.
    s_screens.languageSelection = EngLanguagesGetCurrentLanguageNumber();
    const int languages = EngLanguagesGetNumLanguages();
    float height = 100.0f;
    if (const _MWinLayoutSettings *layout = mwin->GetCurrentLayoutSettings())
        height = (float)languages * layout->defaultButtonHeight;
    int *selection = &s_screens.languageSelection;
    // The pointer to `selection` lets the panel write the chosen row into
    // s_screens.languageSelection; when the popup cannot open, the panel is not looked up.
    if (!mwin->PopupPanel(EngLanguagesGetStringOrDefault("Users_SelectALanguage", "Select a language"), "",
                          languages, 0, 200.0f, height, UsersLanguageRowCB, 1, &selection, nullptr,
                          UsersControlLangResultCB, nullptr))
        return;
    if (MWinButton *panel = mwin->PopupGetButton("PANEL"))
    {
        panel->SetTextAlign(MWIN_ALIGN_LEFT);
        // The language names are drawn left-aligned, with each language's flag at the right end of
        // its row.
        panel->PanelSetExtraRenderCallback(UsersLanguageRowFlagCB, nullptr);
    }
}
