// The play screen, effects, sound and music as the program drives them (see AppView.h).
#include "AppView.h"

#include "EngGlobals.h"
#include "EngSound.h"
#include "GameFade.h"
#include "GameState.h"
#include "MWin.h"
#include "Effects.h"
#include "LevelsRender.h"
#include "PlayScreen.h"
#include "PlinxMWinSetup.h"
#include "Rolls.h"
#include "Sound.h"
#include "TextEffects.h"
#include "GameView.h"
#include "Grid.h"

namespace
{

// Turns the fade state into the 1 or 0 the sound library's fade query takes; AppViewSoundInit
// hands it over.
char IsFadingCB()
{
    return GameFadeIsFading() ? 1 : 0;
}

} // namespace

// ---- Sound and music ----------------------------------------------------------------------------------

bool AppViewSoundInit()
{
    // The fade query is set before SoundInit, so it is in place once the library runs; a SoundInit
    // result of 0 makes this return false.
    SoundSetFadeQuery(IsFadingCB);
    return SoundInit() != 0;
}

void AppViewReleaseSound()
{
    SoundReleaseAll();
}

void AppViewSetMusicVolume(int option)
{
    SoundUpdateGameMusicVolume(option);
}

void AppViewStopMusic()
{
    SoundStopMusic();
}

void AppViewTickMusic()
{
    // Music moves on by the engine's frame time of the current frame, once per call.
    SoundTickMusic(EngFrameTiming.frameTime);
}

void AppViewStopSoundLoops(char instancesToo)
{
    SoundStopLoops(instancesToo);
}

void AppViewMuteSoundEffects(bool muted)
{
    // The bool is passed to the engine as 1 or 0.
    EngSoundSetMuted(muted ? 1 : 0);
}

void AppViewAfterUserLoaded()
{
    SoundAfterUserCreatedOrLoaded();
}

void AppViewSetGuiSoundCallback()
{
    // The GUI gets its sound callback only when start-up flag 0 is set; otherwise no callback is
    // set here.
    if (SoundGetStartupFlag(0))
        mwin_object.SetSoundCallback(SoundGuiCB, 0);
}

// ---- Effects ------------------------------------------------------------------------------------------

void AppViewSetupEffects()
{
    // The effects container is a static object; nothing to set up before the device.
}

bool AppViewCreateEffectGraphics()
{
    // Any nonzero result of CreateGraphics counts as success.
    return game_effects.CreateGraphics() != 0;
}

void AppViewReleaseEffectGraphics()
{
    // The running effects live on through a device made again.
    game_effects.ReleaseGraphics();
}

void AppViewShutdownEffects()
{
    game_effects.ReleaseAll();
}

void AppViewStopBallEffects()
{
    game_effects.StopAllBallEffects();
}

void AppViewStartMenuEffect()
{
    game_effects.StartMenuEffect();
}

void AppViewStopMenuEffect()
{
    game_effects.StopMenuEffect();
}

void AppViewRestartMenuEffect()
{
    // Stopped and then started, so the menu effect is made anew whether or not one was running.
    game_effects.StopMenuEffect();
    game_effects.StartMenuEffect();
}

void AppViewTickMenuEffect()
{
    game_effects.TickMenuEffect();
}

void AppViewTickGameEffects()
{
    game_effects.TickGameEffects();
}

void AppViewRenderGameEffects()
{
    game_effects.RenderGameEffects();
}

bool AppViewIsMenuEffectRunning()
{
    ParticleEffect *menu = game_effects.GetMenuEffect();
    // A menu effect that does not exist counts as not running.
    return menu && menu->IsRunning();
}

void AppViewRenderMenuEffect()
{
    game_effects.RenderMenuEffect();
}

// ---- Drawing ------------------------------------------------------------------------------------------

void AppViewPreDeviceSetup()
{
    // The play screen and the animated texts are both given the program's main font.
    PlayScreenSetGameFont(PlinxGetMainFont());
    game_text_effects.SetFont(PlinxGetMainFont());
}

bool AppViewCreateBallGraphics()
{
    return PlinxCreateGraphics() != 0;
}

bool AppViewBallFramesStored()
{
    return TexGenAllRollsStored() != 0;
}

void AppViewReleaseBallGraphics()
{
    PlinxReleaseGraphics();
}

bool AppViewCreateMenuGraphics()
{
    return PlinxMenuCreateGraphics() != 0;
}

void AppViewReleaseMenuGraphics()
{
    PlinxMenuReleaseGraphics();
}

void AppViewReleasePlayGraphics()
{
    // Calls the same release as AppViewReleaseBallGraphics, so either one frees the ball and play
    // graphics alike.
    PlinxReleaseGraphics();
}

void AppViewRenderMenuBackground()
{
    PlinxMenuRender();
}

void AppViewTickMenuBackground()
{
    PlinxMenuTick();
}

bool AppViewMenuBackgroundChanged()
{
    return PlinxMenuLooksChanged();
}

void AppViewRenderPlayScreen()
{
    RenderPlayScreen();
}

void AppViewRenderLevelTexts()
{
    LevelsRender();
}

void AppViewAfterCreateLayout()
{
    // A switch between a window and full screen of another shape squeezes the field
    // anew; its borders follow it.
    GridFitFieldToScreen();
    BordersComputeLayout();
    // The level captions, the menu background and the animated texts then take the new layout's
    // places.
    LevelsSetupCaptionPlaces();
    PlinxMenuLayout();
    game_text_effects.ResolutionChanged();
}

const _Dimension *AppViewGetGameOverBox()
{
    // The game-over MENU box is the box the levels module keeps; GameMouseMove tests pointer
    // positions in design pixels against it.
    return LevelsGetMenuBox();
}

void AppViewSetGameOverMouse(float x, float y)
{
    LevelsSetMousePosition(x, y);
}

// ---- The rules' view table ------------------------------------------------------------------------------

void AppViewRegisterHooks()
{
    // The rules' view table is set up first, then the play screen's online place finder.
    GameViewSetup();
    AppViewRegisterPlaceFinder();
}
