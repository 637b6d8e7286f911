// Switching between the menus and the game inside the fade, the end of the splash, and
// the player's save and after-load step.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngGlobals.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "Game.h"
#include "GameFade.h"
#include "GameState.h"
#include "MWin.h"
#include "Plinx.h"
#include "Puzzles.h"
#include "PlinxScreens.h"
#include "Resolution.h"
#include "SaveGame.h"
#include "Scores.h"
#include "User.h"
#include "AppView.h"

_GameProgramState game_program = {0, 0, nullptr, GAME_TARGET_NONE, -1000.0f, 0, 0, 0, 0, 0};

namespace
{

// The ball effects were stopped for the menus: no ball of the game coming back (after
// the pause screen or from its saved file) may keep their numbers, or a later special
// ball given the same number would be moved and stopped by a ball in flight that no
// longer shows it.
void ForgetBallEffects()
{
    _GameState &gs = GameState;
    gs.turretExplodingEffect = -1;
    gs.turretWildcardEffect = -1;
    for (_MovingBall &ball : gs.movingList)
    {
        ball.explodingEffect = -1;
        ball.wildcardEffect = -1;
    }
}

void CentreMouseWhenWindowed()
{
    if (!EngScreenSettings.windowed || !eng_main_program)
        return;
    if (EngWindow *window = eng_main_program->GetMainWindow())
        window->SetMouseCursorPos(EngScreenSettings.width / 2, EngScreenSettings.height / 2);
}

void ShowCursor(bool show)
{
    if (!eng_main_program)
        return;
    if (EngWindow *window = eng_main_program->GetMainWindow())
        show ? window->ShowMouseCursor() : window->HideMouseCursor();
}

} // namespace

// ---- Player -----------------------------------------------------------------------------------------

void GameAfterUserCreatedOrLoaded()
{
    UserClass *user = GameGetUser();
    if (!user)
    {
        DebugError(ENG_FUNC, "No user object");
        return;
    }
    UserInfoAfterUserCreatedOrLoaded(user);
    AppViewAfterUserLoaded();
    if (_UserInfo *info = user->GetInfo(0))
        info->loadCounter++;
    if (mwin_object.HasScreens())
        mwin_object.GetScreens()->GotoScreen(plinx_screen_select, nullptr);
}

void GameSaveUser(char warn)
{
    UserClass *user = GameGetUser();
    if (!user)
    {
        if (warn)
            DebugNote(DEBUG_NOTE_STANDARD, "No user.");
        return;
    }
    if (!user->IsLoaded())
    {
        if (warn)
            DebugNote(DEBUG_NOTE_STANDARD, "User is not loaded.");
        return;
    }
    // Only a started game is saved: with the GUI off during the splash or a fade there
    // is no game, and saving one would overwrite the player's real saved game. A run
    // already completed on its way to the level done screen is over, not left for later.
    if (game_program.gameRunning && !GameIsGuiOn() && GameState.gameType < GAME_TYPE_MY_PUZZLES &&
        !GameState.gameOver && !GameState.testMode && !GameIsCompletedRunOnItsWay() && !SaveGameToBeResumed(0))
    {
        // Closed in play, the game has no pause screen to say so on: the player hears
        // that it was not kept (once the window has gone, when it closes the program).
        char message[ENG_FILE_PATH_SIZE + 128];
        snprintf(message, sizeof(message),
                 "Could not save the game in play to  %s  . \n\n Ensure the disk is not full and has writing "
                 "permission.",
                 SaveGameGetFilename(0));
        EngMiscShowNotice(ENG_POPUP_ERROR, "Problem Saving Game", message);
    }
    UserStoreWorkingOptions(user);
    user->Save(1);
    ResolutionUpdateSettingsFromCurrent();
    ResolutionSaveSettings();
}

bool GameIsCompletedRunOnItsWay()
{
    return game_program.gameRunning && GameFadeIsFadingOut() &&
           game_program.targetScreen == plinx_screen_level_done;
}

// A game over closed with the program, before its MENU or Escape took the player to the
// set-up screen, keeps its score in the local table as leaving it would (the questions
// about submitting it online wait for the set-up screen, which does not come). So does a
// completed run closed during the fade to the level done screen, whose saved game goes
// as that screen would remove it.
void GameKeepEndedGameScore()
{
    _GameState &gs = GameState;
    if (GameIsCompletedRunOnItsWay())
    {
        if (ScoresEnterGameOverScore())
            DebugInfo("Completed game score %d kept at exit", gs.score);
        if (gs.gameType >= GAME_TYPE_ARCADE && gs.gameType < GAME_TYPE_MY_PUZZLES)
            SaveGameRemoveAnyCurrentSavedGame();
        return;
    }
    if ((game_program.gameRunning && gs.gameOver && gs.levelState == LEVEL_STATE_GAME_OVER) || gs.checkGameOverScore)
    {
        gs.checkGameOverScore = 0;
        if (ScoresEnterGameOverScore())
            DebugInfo("Game over score %d kept at exit", gs.score);
    }
}

// ---- Switching ----------------------------------------------------------------------------------------

bool GameIsGuiOn()
{
    return mwin_object.IsOn();
}

ScreenId GameGetTargetScreen()
{
    return game_program.targetScreen;
}

void GameSwitchToMenus()
{
    if (game_program.gameRunning)
    {
        // The shots of the whole game, also those before an earlier pause.
        const char *what = game_program.targetScreen == plinx_screen_pause ? "Paused the game" : "Left the game";
        DebugInfo("%s after %d shots, score %d", what, PlinxGetGameShots(), GameState.score);
    }
    game_program.gameRunning = 0;
    GameMenuCreateGraphics();
    MWinScreens *screens = mwin_object.HasScreens() ? mwin_object.GetScreens() : nullptr;
    ScreenId target = game_program.targetScreen;
    if (screens && target >= 0)
    {
        // A screen that is not part of the program yet (the pause screen, the game
        // set-up screen) leaves the player on the main menu instead of nowhere.
        PlinxScreens *registry = static_cast<PlinxScreens *>(screens);
        if (!registry->HasScreen(target))
        {
            DebugInfo("Screen %c%c%c%c is not available: the main menu instead", (char)(target >> 24),
                      (char)(target >> 16), (char)(target >> 8), (char)target);
            target = plinx_screen_select;
        }
        screens->StartScreen(target, -1);
    }
    else if (screens && target == GAME_TARGET_FIRST_SCREEN)
        screens->Start(-1, true, true);
    AppViewStopBallEffects();
    AppViewStartMenuEffect();
    AppViewSetMusicVolume(GameState.userOptions.menuMusicVolume);
    CentreMouseWhenWindowed();
    ShowCursor(true);
}

void GameSwitchToGame()
{
    if (mwin_object.HasScreens())
        mwin_object.GetScreens()->End(-1);
    AppViewSetMusicVolume(GameState.userOptions.gameMusicVolume);
    AppViewStopMenuEffect();
    GameMenuReleaseGraphics();
    ShowCursor(false);
    CentreMouseWhenWindowed();
    game_program.lastMouseX = -1000.0f;
    // The MENU box of an earlier game's end (clicked there, say) must not take this
    // game's first click on its game-over picture.
    GameForgetGameOverPointer();
    ForgetBallEffects();
    game_program.ballEffectsPending = 1;
    game_program.gameRunning = 1;
}

void GameRestartBallEffectsAfterFade()
{
    if (!game_program.ballEffectsPending || GameFadeIsFading() || GameIsGuiOn() || !game_program.gameRunning)
        return;
    game_program.ballEffectsPending = 0;
    // A level still starting loads its ball effects when play begins; the editor shows
    // no ball effects.
    if (GameState.levelState == LEVEL_STATE_PLAY && !GameState.gameOver && !PuzzlesIsEditing())
        PlinxRestartBallEffects();
}

void GameGoFromGameToMenus(ScreenId screen, GameSwitchFn callback, char now)
{
    if (!now && GameFadeIsFadingOut())
    {
        DebugError(ENG_FUNC, "A switch is already under way; this one is refused");
        return;
    }
    game_program.targetScreen = screen;
    AppViewStopSoundLoops(1);
    if (now)
    {
        GameSwitchToMenus();
        if (callback)
            callback();
        return;
    }
    GameFadeStart(GameSwitchToMenus, callback, EngFrameTiming.currentTime);
}

void GameGoFromMenusToGame(GameSwitchFn callback, char now)
{
    if (now)
    {
        GameSwitchToGame();
        if (callback)
            callback();
        return;
    }
    GameFadeStart(GameSwitchToGame, callback, EngFrameTiming.currentTime);
}

void GameAfterSplashCB(void *context)
{
    // The menus play music and the game draws balls: the start is finished first, also
    // when the splash did not run or ended before its first frames.
    if (!GameFinishStart())
    {
        GameEndFailedStart();
        return;
    }
    AppViewSetMusicVolume(GameState.userOptions.menuMusicVolume);
    game_program.targetScreen = GAME_TARGET_FIRST_SCREEN;
    GameSwitchToMenus();
    GameGoFromGameToMenus(GAME_TARGET_NONE, nullptr, 0);
}
