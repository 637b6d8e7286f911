// The program's answers to what the rules and the player module ask of the layers above
// them (AppHooks.h), handed over once at start-up.
#include "AppHooks.h"
#include "EngDebug.h"
#include "EngGlobals.h"
#include "EngProgram.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngPicture.h"
#include "EngWindow.h"
#include "Game.h"
#include "GameFade.h"
#include "GameState.h"
#include "Main.h"
#include "MWin.h"
#include "Options.h"
#include "Pause.h"
#include "Resolution.h"
#include "UserList.h"

namespace
{

// The rules ask for the cursor when a game is over and its box shows.
void ShowMouseCursorCB()
{
    DebugInfo("Game over, score %d", GameState.score);
    if (!eng_main_program || !eng_main_program->GetMainWindow())
        return;
    EngWindow *window = eng_main_program->GetMainWindow();
    if (EngScreenSettings.windowed)
        window->SetMouseCursorPos(EngScreenSettings.width / 2, EngScreenSettings.height / 2);
    window->ShowMouseCursor();
}

void GotoMenuScreenCB(ScreenId screen)
{
    if (mwin_object.HasScreens())
        mwin_object.GetScreens()->GotoScreen(screen, nullptr);
}

ScreenId GetMenuScreenCB()
{
    return mwin_object.HasScreens() ? mwin_object.GetScreens()->GetCurrentScreen() : 0;
}

const char *GetLastPlayerNameCB()
{
    const ResolutionSettings *settings = ResolutionGetSettings();
    return settings ? settings->lastPlayerName : "";
}

void SetLastPlayerNameCB(const char *name)
{
    ResolutionSettings *settings = ResolutionGetSettings();
    if (!settings)
        return;
    EngSafeStrcpy(settings->lastPlayerName, name ? name : "", sizeof(settings->lastPlayerName));
    ResolutionSaveSettings();
}

void RegisterPictureHookCB(ModulesTextureOverwriteFn hook)
{
    EngPictureSetTextureFileOverwriteCB(hook);
}

// ---- Notices --------------------------------------------------------------------------------------
// Failures the program goes on after (a file that could not be saved), told in the menus:
// kept until the menus run with no popup open, then shown one at a time.

enum
{
    MAX_PENDING_NOTICES = 4,
};

struct PendingNotice
{
    char title[100];
    char text[400];
};

struct
{
    PendingNotice notices[MAX_PENDING_NOTICES];
    int count;
} s_notices = {};

bool TakeNoticeCB(int type, const char *title, const char *text)
{
    // Before the window and in the shut-down the engine tells the player itself.
    if (!eng_main_program || eng_main_program->IsQuitting() || !eng_main_program->GetMainWindow() ||
        s_notices.count == MAX_PENDING_NOTICES)
        return false;
    PendingNotice &notice = s_notices.notices[s_notices.count++];
    EngSafeStrcpy(notice.title, title, sizeof(notice.title));
    EngSafeStrcpy(notice.text, text, sizeof(notice.text));
    return true;
}

void DropFirstNotice()
{
    for (int i = 1; i < s_notices.count; i++)
        s_notices.notices[i - 1] = s_notices.notices[i];
    s_notices.count--;
}

} // namespace

void GameShowPendingNotice()
{
    if (s_notices.count == 0 || GameFadeIsFading() || !mwin_object.IsOn() || mwin_object.IsPopupOn() ||
        !mwin_object.HasScreens() || !mwin_object.GetScreens()->IsRunning())
        return;
    const PendingNotice &notice = s_notices.notices[0];
    if (!mwin_object.PopupError(notice.title, notice.text, nullptr, nullptr))
        return;
    DebugInfo("Told the player: %s", notice.title);
    DropFirstNotice();
}

void GameHandOverPendingNotices()
{
    // One box can wait for the end of the shut-down: the first notice not yet shown.
    if (s_notices.count > 0)
        EngMiscKeepPopupUntilExit(ENG_POPUP_ERROR, s_notices.notices[0].title, s_notices.notices[0].text);
    s_notices.count = 0;
}

void GameRegisterHooks()
{
    _AppHooks hooks = {};
    hooks.goFromGameToMenus = GameGoFromGameToMenus;
    hooks.goFromMenusToGame = GameGoFromMenusToGame;
    hooks.isGuiOn = GameIsGuiOn;
    hooks.getTargetScreen = GameGetTargetScreen;
    hooks.afterUserCreatedOrLoaded = GameAfterUserCreatedOrLoaded;
    hooks.showMouseCursor = ShowMouseCursorCB;
    hooks.pauseShowStartNewGame = PauseShowStartNewGame;
    hooks.gotoMenuScreen = GotoMenuScreenCB;
    hooks.getMenuScreen = GetMenuScreenCB;
    hooks.askAutoSubmitScores = OptionsAskAutoSubmitScores;
    hooks.updateGameSetupButtons = MainUpdateGameSetupButtons;
    hooks.requestAutoSubmitScore = MainRequestAutoSubmitScore;
    hooks.getLastPlayerName = GetLastPlayerNameCB;
    hooks.setLastPlayerName = SetLastPlayerNameCB;
    hooks.registerPictureHook = RegisterPictureHookCB;
    hooks.clearUserNameList = UserListClear;
    AppSetHooks(&hooks);
    EngMiscSetNoticeHook(TakeNoticeCB);
}
