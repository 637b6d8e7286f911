// The players screen's moving parts drawn by OpenGL (needs a display: run under Xvfb),
// frame by frame as a player sees them at rest: the menu background with its title and
// logo, the menu sparkles drifting over it, and the splash picture in the middle (the
// glow turning and throbbing behind the emblem that pulses, the maker's name) with the
// splash's dimming of nothing over the whole screen; 10 s of game time (600 frames). The
// screen's buttons are left out. The frames go through the executor that draws only
// what changed (as on a software renderer drawing into the window), or whole (argument
// 1); the software renderer draws each on its present, in one thread as in the game.
//
// Counters per frame: the processor time (frame_s); of the frames through the damage
// executor, the share drawn whole, in areas and not at all, the damaged pixels of those
// drawn in areas, and the draws left out as changing no pixel.
//
// With PLINX_BENCH_FRAMES set to a folder, every 20th frame's pixels are saved there
// (menu_NNNN.bgra: 640 x 480, 4 bytes a pixel, blue first), to be compared byte for byte
// with another build's, or with the frames drawn whole.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "Effects.h"
#include "EngDevice.h"
#include "EngDeviceDX9.h"
#include "EngGlobals.h"
#include "EngPicture.h"
#include "EngPrefFolder.h"
#include "GameState.h"
#include "PlatD3dExecutor.h"
#include "PlayScreen.h"
#include "Plinx.h"
#include "Testkit.h"
#include "ViewLooks.h"

namespace
{
const int kFrames = 600;
const float kFrame = 1.0f / 60.0f;

// OpenGL behind the damage executor: the off-screen back buffer keeps its pixels.
PlatD3dExecutor *DamageOverGL(const PlatD3dPresentParameters *parameters)
{
    return PlatD3dCreateDamageExecutor(PlatD3dCreateGLExecutor(parameters), parameters->backBufferWidth,
                                       parameters->backBufferHeight);
}

struct GLMenu
{
    explicit GLMenu(bool whole) : folder(std::filesystem::path(PLINX_DATA_DIR).parent_path().string())
    {
        setenv("HOME", home.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Path() + "/.local/share").c_str(), 1);
        // One thread of the software renderer, as the game's window asks for.
        setenv("LP_NUM_THREADS", "0", 0);
        EngDeviceSetMainType(ENG_DEVICE_DX9);
        EngDeviceSetGpuSync(false, 0, false);
        EngDeviceDX9AllowNoWindow(true);
        PlatD3dSetExecutorFactory(whole ? nullptr : DamageOverGL);
        devicetest::SetScreen(640, 480);
        EngFrameTiming = {100.0, 60.0f, kFrame};
        PrefFolderSetup("Plinx", false, nullptr, false);
        ViewLooksSeed(99);
        GameState.userOptions.menuEffects = 3;
        device = new EngDevice(nullptr);
        ready = device->Create(true, 640, 480, 32, 60) && PlinxMenuCreateGraphics() &&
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
        PrefFolderShutdown();
        delete device;
        EngDeviceSetMainType(ENG_DEVICE_NONE);
        PlatD3dSetExecutorFactory(nullptr);
        EngDeviceDX9AllowNoWindow(false);
    }

    // One tick and its frame as the players screen draws it (its buttons left out), then
    // shown.
    void Frame(int tick)
    {
        EngFrameTiming.currentTime += kFrame;
        game_effects.TickMenuEffect();
        picture.Tick(1.0f);
        device->BeginRendering();
        PlinxMenuRender(1.0f, true);
        game_effects.RenderMenuEffect();
        bool prepared = device->PrepareFor2DIfNotPrepared(true);
        picture.Draw();
        // The splash fully shown: a dimming of nothing.
        EngDimScreen(0.0f);
        if (prepared)
            device->RestoreAfter2D();
        device->EndRendering();
        device->SwapBuffers();
        const char *saved = getenv("PLINX_BENCH_FRAMES");
        if (saved && saved[0] && tick % 20 == 19)
            SaveFrame(std::string(saved) + "/menu_" + std::to_string(10000 + tick).substr(1) + ".bgra");
    }

    static void SaveFrame(const std::string &path)
    {
        std::vector<uint32_t> pixels(640 * 480);
        if (PlatD3dDeviceReadBackBuffer(EngDeviceDX9GetD3dDevice(), pixels.data(), 640, 480) != PLAT_D3D_OK)
            return;
        if (FILE *file = fopen(path.c_str(), "wb"))
        {
            fwrite(pixels.data(), sizeof(uint32_t), pixels.size(), file);
            fclose(file);
        }
    }

    testkit::TempDir home;
    testkit::WorkingFolder folder;
    EngDevice *device = nullptr;
    EngPicture picture;
    bool ready = false;
};

void BM_PlayersScreenFrames(benchmark::State &state)
{
    if (!getenv("DISPLAY"))
    {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    const bool whole = state.range(0) != 0;
    GLMenu menu(whole);
    if (!menu.ready)
    {
        state.SkipWithError("no OpenGL device or graphics");
        return;
    }
    PlatD3dDevice *d3d = EngDeviceDX9GetD3dDevice();
    PlatD3dDamageStats before = {}, after = {};
    uint64_t pixels = 0, partial = 0;
    int tick = 0;
    for (auto _ : state)
    {
        // The first second untimed: the sparkles spread and the executor keeps the
        // still background.
        state.PauseTiming();
        for (int frame = 0; frame < 60; frame++)
            menu.Frame(tick++);
        PlatD3dDeviceGetDamageStats(d3d, &before);
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; frame++)
        {
            PlatD3dDamageStats was = {};
            PlatD3dDeviceGetDamageStats(d3d, &was);
            menu.Frame(tick++);
            PlatD3dDamageStats now = {};
            if (PlatD3dDeviceGetDamageStats(d3d, &now) && now.partialFrames > was.partialFrames)
            {
                pixels += now.lastPixels;
                partial++;
            }
        }
        PlatD3dDeviceGetDamageStats(d3d, &after);
    }
    const double frames = (double)kFrames * (double)state.iterations();
    state.counters["frame_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!whole)
    {
        state.counters["whole_share"] = (double)(after.wholeFrames - before.wholeFrames) / frames;
        state.counters["partial_share"] = (double)(after.partialFrames - before.partialFrames) / frames;
        state.counters["unchanged_share"] = (double)(after.unchangedFrames - before.unchangedFrames) / frames;
        state.counters["damaged_px"] = partial ? (double)pixels / (double)partial : 0.0;
        state.counters["idle_draws"] = (double)(after.idleDraws - before.idleDraws) / frames;
    }
}
BENCHMARK(BM_PlayersScreenFrames)->Arg(0)->Arg(1)->ArgName("whole")->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
