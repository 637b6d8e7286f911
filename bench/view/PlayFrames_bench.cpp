// The play screen's frames drawn by OpenGL or by the processor's executor (argument
// `processor`; needs a display: run under Xvfb), as a player
// sees them in an ARCADE game: a shot a second, turning from left to right; 10 s of game
// time (600 frames) from its start, and 10 s after its end, the banner showing and the
// fire burning as the turret turns. The frames go through the executor that draws only
// what changed (as on a software renderer, whose back buffer keeps its pixels), or whole (argument
// 1); the software renderer draws each on its present, in one thread as in the game.
//
// Counters per frame: the processor time (frame_s); of the frames through the damage
// executor, the share drawn whole, in areas and not at all, the damaged pixels of those
// drawn in areas, and the draws left out as changing no pixel.
//
// With PLINX_BENCH_FRAMES set to a folder, every 20th frame's pixels are saved there
// (frame_NNNN.bgra: 640 x 480, 4 bytes a pixel, blue first), to be compared byte for
// byte with another build's. With PLINX_BENCH_COLD=32 the caches are emptied before each
// frame, as in the game (see GLFrames.h): the frames then cost about twice as much.
//
// Also the balls' roll frames as a first start makes them, on the same device: cut from
// the packed sheets (each read back from the software renderer), masked and saved in the
// per-user folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDouble.h"
#include "Effects.h"
#include "EngDevice.h"
#include "EngDeviceDX9.h"
#include "EngGlobals.h"
#include "GameState.h"
#include "GameView.h"
#include "Levels.h"
#include "LevelsRender.h"
#include "Play.h"
#include "EngPrefFolder.h"
#include "PlayScreen.h"
#include "Plinx.h"
#include "Rolls.h"
#include "TextEffects.h"
#include "GLFrames.h"
#include "Tick.h"
#include "ViewLooks.h"

namespace
{
using glframes::kFrame;

struct GLPlay
{
    GLPlay(bool whole, bool processor) : gl(whole, processor)
    {
        ready = gl.created && PlinxCreateGraphics() && game_effects.CreateGraphics();
        LevelsSetupCaptionPlaces();
        GameViewSetup();
    }
    ~GLPlay()
    {
        GameViewShutdown();
        AppSetHooks(nullptr);
        game_effects.ReleaseAll();
        game_text_effects.Clear();
        PlinxReleaseGraphics();
        PlayShutdown();
        PlinxSetFixedSeed(0);
    }

    // A new ARCADE game with a fixed seed, the player's default effects.
    static void StartGame()
    {
        PlayShutdown();
        PlaySetup();
        AppDoubleInstall();
        AppGoFromMenusToGame(nullptr, 1);
        _GameState &gs = GameState;
        gs.gameType = GAME_TYPE_ARCADE;
        gs.userOptions.difficulty[GAME_TYPE_ARCADE] = 1;
        gs.userOptions.gameEffects = 3;
        gs.userOptions.mouseSensitivity = 4;
        PlinxSetFixedSeed(2024);
        PlinxStartGame();
    }

    // One tick of the game and its frame as the program draws it (the level texts come
    // with the play screen and once more over the effects), then shown.
    void Frame(int tick)
    {
        _GameState &gs = GameState;
        // The turret turns as the mouse goes left and right, shooting while it can (over
        // the game's end, turned right, it stokes the fire).
        if (tick % 60 == 59)
        {
            PlinxSetTurretAngle(tick / 60 % 2 ? 0.6f : -0.6f, 0, 0);
            if (gs.levelState == LEVEL_STATE_PLAY && gs.turretLoad >= 1.0f)
                PlinxShoot();
        }
        EngFrameTiming.currentTime += kFrame;
        TickGame();
        game_effects.TickGameEffects();
        if (game_text_effects.GetNumLines() > 0)
            game_text_effects.Tick();
        device->BeginRendering();
        device->ClearScreen();
        RenderPlayScreen();
        game_effects.RenderGameEffects();
        LevelsRender();
        device->EndRendering();
        device->SwapBuffers();
        glframes::Device::SaveFrame("frame", tick);
    }

    glframes::Device gl;
    EngDevice *device = gl.device;
    bool ready = false;
};

// The frames of one phase of the game: `frames` of them from its start, or after its
// end (the frames before untimed), as counters of `state`.
void RunPhase(benchmark::State &state, bool afterGameOver)
{
    if (!glframes::HasDisplay(state))
        return;
    const bool whole = state.range(0) != 0;
    GLPlay play(whole, state.range(1) != 0);
    if (!glframes::Ready(state, play.ready))
        return;
    glframes::DamageCount count;
    for (auto _ : state)
    {
        state.PauseTiming();
        GLPlay::StartGame();
        int tick = 0;
        // About 16 s of shots bring the game to its end.
        while (afterGameOver && !GameState.gameOver && tick < 6000)
            play.Frame(tick++);
        if (afterGameOver && !GameState.gameOver)
        {
            state.SkipWithError("the game did not end");
            break;
        }
        count.TimedFrames(state, [&] { play.Frame(tick++); });
    }
    count.Report(state, whole);
}

// Frames drawn whole or in their changed areas, through GL or the processor's executor.
void WholeOrNotThroughEither(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"whole", "processor"});
}

void BM_ArcadePlayFrames(benchmark::State &state)
{
    RunPhase(state, false);
}
BENCHMARK(BM_ArcadePlayFrames)
    ->Apply(WholeOrNotThroughEither)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_ArcadeGameOverFrames(benchmark::State &state)
{
    RunPhase(state, true);
}
BENCHMARK(BM_ArcadeGameOverFrames)
    ->Apply(WholeOrNotThroughEither)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_RollsFromEmptyThroughOpenGL(benchmark::State &state)
{
    if (!glframes::HasDisplay(state))
        return;
    glframes::Device gl(false);
    if (!glframes::Ready(state, gl.created))
        return;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (const char *rolls = PrefFolderGetSubFolder("Rolls", false))
            std::filesystem::remove_all(rolls);
        state.ResumeTiming();
        if (!TexGenCreateRollsFromPackedPictures())
            state.SkipWithError("generation failed");
    }
}
BENCHMARK(BM_RollsFromEmptyThroughOpenGL)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
