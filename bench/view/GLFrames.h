// What the benchmarks of frames drawn through OpenGL or on the processor share (needs a
// display: run under Xvfb): the device set-up, drawn whole or through the executor that
// draws only what changed, the saving of a frame's pixels, and the damage counters of a
// timed run.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "EngDevice.h"
#include "EngDeviceDX9.h"
#include "EngGlobals.h"
#include "EngPrefFolder.h"
#include "PlatD3dExecutor.h"
#include "Testkit.h"
#include "ViewLooks.h"

namespace glframes
{

const int kFrames = 600;
const float kFrame = 1.0f / 60.0f;

// OpenGL behind the damage executor: its off-screen back buffer keeps its pixels, though
// it does not say so (the device would draw it whole).
inline PlatD3dExecutor *DamageOverGL(const PlatD3dPresentParameters *parameters)
{
    return PlatD3dCreateDamageExecutor(PlatD3dCreateGLExecutor(parameters), parameters->backBufferWidth,
                                       parameters->backBufferHeight);
}

// A 640 x 480 device of one software-rendering thread, as the game's window asks for, in
// a per-user folder of its own; `whole` draws every frame whole; `processor` draws on
// the processor's executor instead of OpenGL.
struct Device
{
    explicit Device(bool whole, bool processor = false)
        : folder(std::filesystem::path(PLINX_DATA_DIR).parent_path().string())
    {
        setenv("HOME", home.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Path() + "/.local/share").c_str(), 1);
        setenv("LP_NUM_THREADS", "0", 0);
        EngDeviceSetMainType(ENG_DEVICE_DX9);
        EngDeviceSetGpuSync(false, 0, false);
        EngDeviceDX9AllowNoWindow(true);
        if (processor)
        {
            // Its back buffer keeps its pixels: the device draws through the damage
            // executor, as the game's does, unless told to draw whole.
            if (whole)
                setenv("PLINX_DRAW_WHOLE_FRAMES", "1", 1);
            PlatD3dSetExecutorFactory(PlatD3dCreateSoftExecutor);
        }
        else
            PlatD3dSetExecutorFactory(whole ? PlatD3dCreateGLExecutor : DamageOverGL);
        devicetest::SetScreen(640, 480);
        EngFrameTiming = {100.0, 60.0f, kFrame};
        PrefFolderSetup("Plinx", false, nullptr, false);
        ViewLooksSeed(99);
        device = new EngDevice(nullptr);
        created = device->Create(true, 640, 480, 32, 60);
        unsetenv("PLINX_DRAW_WHOLE_FRAMES");
    }
    ~Device()
    {
        PrefFolderShutdown();
        delete device;
        EngDeviceSetMainType(ENG_DEVICE_NONE);
        PlatD3dSetExecutorFactory(nullptr);
        EngDeviceDX9AllowNoWindow(false);
    }

    // The shown frame's 640 x 480 pixels, 4 bytes a pixel, blue first.
    static bool ReadFrame(std::vector<uint32_t> *pixels)
    {
        pixels->resize(640 * 480);
        return PlatD3dDeviceReadBackBuffer(EngDeviceDX9GetD3dDevice(), pixels->data(), 640, 480) == PLAT_D3D_OK;
    }

    // With PLINX_BENCH_FRAMES set to a folder, every 20th frame's pixels are saved there
    // as `prefix`_NNNN.bgra; PLINX_BENCH_FRAMES_EVERY sets another step (1: every frame,
    // to see what changes from one frame to the next).
    static void SaveFrame(const char *prefix, int tick)
    {
        const char *saved = getenv("PLINX_BENCH_FRAMES");
        const char *every = getenv("PLINX_BENCH_FRAMES_EVERY");
        const int step = every && atoi(every) > 0 ? atoi(every) : 20;
        if (!saved || !saved[0] || tick % step != step - 1)
            return;
        std::vector<uint32_t> pixels;
        if (!ReadFrame(&pixels))
            return;
        std::string path = std::string(saved) + "/" + prefix + "_" + std::to_string(10000 + tick).substr(1) + ".bgra";
        if (FILE *file = fopen(path.c_str(), "wb"))
        {
            fwrite(pixels.data(), sizeof(uint32_t), pixels.size(), file);
            fclose(file);
        }
    }

    testkit::TempDir home;
    testkit::WorkingFolder folder;
    EngDevice *device = nullptr;
    bool created = false;
};

// Whether frames can be drawn at all (a display to open the device on); else the run is
// skipped with the reason.
inline bool HasDisplay(benchmark::State &state)
{
    if (getenv("DISPLAY"))
        return true;
    state.SkipWithError("needs a display (run under xvfb-run)");
    return false;
}

// Whether the device and the graphics came up (`ready`); else the run is skipped.
inline bool Ready(benchmark::State &state, bool ready)
{
    if (!ready)
        state.SkipWithError("no OpenGL device or graphics");
    return ready;
}

// The damage executor's figures over the timed frames of a run.
struct DamageCount
{
    // Call before the timed frames.
    void Start()
    {
        PlatD3dDeviceGetDamageStats(EngDeviceDX9GetD3dDevice(), &before);
        shown.clear();
    }
    // One timed frame: `draw` draws and shows it.
    template <typename Draw> void Frame(Draw draw)
    {
        PlatD3dDamageStats was = {}, now = {};
        PlatD3dDeviceGetDamageStats(EngDeviceDX9GetD3dDevice(), &was);
        draw();
        if (PlatD3dDeviceGetDamageStats(EngDeviceDX9GetD3dDevice(), &now) && now.partialFrames > was.partialFrames)
        {
            pixels += now.lastPixels;
            partial++;
        }
    }
    // Call after the timed frames.
    void Stop() { PlatD3dDeviceGetDamageStats(EngDeviceDX9GetD3dDevice(), &after); }
    // One iteration's timed frames, with the timing paused before: kFrames of `draw`,
    // each drawing and showing one.
    // With PLINX_BENCH_CHANGED set, each frame is also read back, untimed, and its pixels
    // that differ from the frame before are counted: what the damage would be if it were
    // found by the pixels drawn rather than by the draws that changed.
    template <typename Draw> void TimedFrames(benchmark::State &state, Draw draw)
    {
        const char *changes = getenv("PLINX_BENCH_CHANGED");
        const bool countChanges = changes && changes[0] && changes[0] != '0';
        ColdCaches cold;
        Start();
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; frame++)
        {
            if (cold.size)
            {
                state.PauseTiming();
                cold.Write(frame);
                state.ResumeTiming();
            }
            Frame(draw);
            if (countChanges)
            {
                state.PauseTiming();
                CountChanged();
                state.ResumeTiming();
            }
        }
        Stop();
    }

    // With PLINX_BENCH_COLD set to a number of megabytes, that much other memory, in
    // pages of the smallest size, is written a line at a time before each timed frame,
    // untimed: the caches emptied as the X server and other programs empty them between
    // the game's frames.
    struct ColdCaches
    {
        ColdCaches()
        {
            const char *megabytes = getenv("PLINX_BENCH_COLD");
            const size_t wanted = megabytes ? strtoul(megabytes, nullptr, 10) << 20 : 0;
            if (!wanted)
                return;
            void *mapped = mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED)
                return;
            madvise(mapped, wanted, MADV_NOHUGEPAGE);
            lines = (uint8_t *)mapped;
            size = wanted;
        }
        ~ColdCaches()
        {
            if (size)
                munmap(lines, size);
        }
        void Write(int frame)
        {
            for (size_t i = 0; i < size; i += 64)
                lines[i] = (uint8_t)(lines[i] + frame);
        }
        uint8_t *lines = nullptr;
        size_t size = 0;
    };

    // Counts the pixels of the frame just shown that differ from the one before it.
    void CountChanged()
    {
        std::vector<uint32_t> pixels;
        if (!Device::ReadFrame(&pixels))
            return;
        if (shown.size() == pixels.size())
        {
            for (size_t i = 0; i < pixels.size(); i++)
                changedPixels += pixels[i] != shown[i] ? 1 : 0;
            comparedFrames++;
        }
        shown.swap(pixels);
    }

    // Counters per frame: the processor time (frame_s); the pixels that differ from the
    // frame before, when counted (changed_px); through the damage executor, the share
    // drawn whole, in areas and not at all, the damaged pixels of those drawn in areas,
    // the draws left out as changing no pixel, and the triangles whose damage was kept to
    // where their texture shows.
    void Report(benchmark::State &state, bool whole) const
    {
        const double frames = (double)kFrames * (double)state.iterations();
        state.counters["frame_s"] =
            benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        if (comparedFrames)
            state.counters["changed_px"] = (double)changedPixels / (double)comparedFrames;
        if (whole)
            return;
        state.counters["whole_share"] = (double)(after.wholeFrames - before.wholeFrames) / frames;
        state.counters["partial_share"] = (double)(after.partialFrames - before.partialFrames) / frames;
        state.counters["unchanged_share"] = (double)(after.unchangedFrames - before.unchangedFrames) / frames;
        state.counters["damaged_px"] = partial ? (double)pixels / (double)partial : 0.0;
        state.counters["idle_draws"] = (double)(after.idleDraws - before.idleDraws) / frames;
        state.counters["drawn_around"] = (double)(after.drawnAround - before.drawnAround) / frames;
        state.counters["seen_triangles"] = (double)(after.seenTriangles - before.seenTriangles) / frames;
    }

    PlatD3dDamageStats before = {}, after = {};
    uint64_t pixels = 0, partial = 0;
    std::vector<uint32_t> shown; // the frame before, when changed pixels are counted
    uint64_t changedPixels = 0, comparedFrames = 0;
};

} // namespace glframes
