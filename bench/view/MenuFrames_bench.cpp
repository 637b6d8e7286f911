// The players screen's moving parts drawn by OpenGL, or by the processor's executor
// (processor:1), the same frames (needs a display: run under Xvfb),
// frame by frame as a player sees them at rest: the menu background with its title (its
// tint drifting) and logo (glowing), the menu sparkles drifting over it, and the splash picture in the middle (the
// glow turning and throbbing behind the emblem that pulses, the maker's name) with the
// splash's dimming of nothing over the whole screen; 10 s of game time (600 frames). The
// screen's buttons are left out. The frames go through the executor that draws only
// what changed (as on a software renderer, whose back buffer keeps its pixels), or whole
// (whole:1); the software renderer draws each on its present, in one thread as in the
// game. With splash:0 the splash picture is left out: the background and its drifting
// sparkles alone, which every other menu screen at rest draws behind its buttons.
//
// Counters per frame: the processor time (frame_s); of the frames through the damage
// executor, the share drawn whole, in areas and not at all, the damaged pixels of those
// drawn in areas, and the draws left out as changing no pixel. With PLINX_BENCH_CHANGED=1
// also the pixels that really differ from the frame before (changed_px, read back
// untimed), to set against the damaged ones.
//
// With PLINX_BENCH_FRAMES set to a folder, every 20th frame's pixels are saved there
// (menu_NNNN.bgra: 640 x 480, 4 bytes a pixel, blue first; PLINX_BENCH_FRAMES_EVERY=1
// saves every frame), to be compared byte for byte with another build's, or with the
// frames drawn whole.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Effects.h"
#include "EngDevice.h"
#include "EngDeviceDX9.h"
#include "EngGlobals.h"
#include "EngPicture.h"
#include "GameState.h"
#include "PlayScreen.h"
#include "Plinx.h"
#include "GLFrames.h"
#include "ViewLooks.h"

namespace
{
using glframes::kFrame;

struct GLMenu
{
    GLMenu(bool whole, bool splash, bool processor) : gl(whole, processor), splash(splash)
    {
        GameState.userOptions.menuEffects = 3;
        ready = gl.created && PlinxMenuCreateGraphics() &&
                game_effects.CreateGraphics() && picture.LoadFromFile("Data", "Splash", true, false) &&
                picture.CreateGraphics();
        if (!ready)
            return;
        // Where the players screen lays the picture out: 240 high between its buttons,
        // square on a screen of four by three.
        picture.SetDrawArea(160.0f, 47.0f, 320.0f, 320.0f);
        // The sparkles draw on the C library's generator: the same ones in every run.
        srand(2024);
        game_effects.StartMenuEffect();
    }
    ~GLMenu()
    {
        game_effects.StopMenuEffect();
        picture.Destroy();
        game_effects.ReleaseAll();
        PlinxMenuReleaseGraphics();
    }

    // One tick and its frame as the players screen draws it (its buttons left out), then
    // shown.
    void Frame(int tick)
    {
        EngFrameTiming.currentTime += kFrame;
        game_effects.TickMenuEffect();
        // The players screen runs the background twice a frame, the second time under the
        // sparkles: its looks move on twice, its pixels are painted once.
        PlinxMenuTick();
        PlinxMenuTick();
        picture.Tick(1.0f);
        device->BeginRendering();
        PlinxMenuRender();
        game_effects.RenderMenuEffect();
        bool prepared = device->PrepareFor2DIfNotPrepared(true);
        if (splash)
            picture.Draw();
        // The splash fully shown: a dimming of nothing.
        EngDimScreen(0.0f);
        if (prepared)
            device->RestoreAfter2D();
        device->EndRendering();
        device->SwapBuffers();
        glframes::Device::SaveFrame("menu", tick);
    }

    glframes::Device gl;
    bool splash;
    EngDevice *device = gl.device;
    EngPicture picture;
    bool ready = false;
};

void BM_PlayersScreenFrames(benchmark::State &state)
{
    if (!glframes::HasDisplay(state))
        return;
    const bool whole = state.range(0) != 0;
    GLMenu menu(whole, state.range(1) != 0, state.range(2) != 0);
    if (!glframes::Ready(state, menu.ready))
        return;
    glframes::DamageCount count;
    int tick = 0;
    for (auto _ : state)
    {
        // The first second untimed: the sparkles spread and the executor keeps the
        // still background.
        state.PauseTiming();
        for (int frame = 0; frame < 60; frame++)
            menu.Frame(tick++);
        count.TimedFrames(state, [&] { menu.Frame(tick++); });
    }
    count.Report(state, whole);
}
BENCHMARK(BM_PlayersScreenFrames)
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->ArgNames({"whole", "splash", "processor"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
