// The damage executor's own work on a menu at rest at 1280 x 1024, over the recorder (no
// pixels drawn): a screen-wide opaque background, sparkles drifting over it, and opaque
// buttons over some of them, which hide the sparkles' damage under them. The time is that
// of one frame, from its first call to its present.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ExecutorStartStates.h"
#include "PlatD3dExecutor.h"

namespace
{
const uint32_t kWidth = 1280, kHeight = 1024;

struct Vertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

void DrawQuad(PlatD3dExecutor *executor, float x, float y, float w, float h, uint32_t colour)
{
    const Vertex quad[6] = {{x, y, 0, 1, colour},     {x + w, y, 0, 1, colour},     {x, y + h, 0, 1, colour},
                            {x + w, y, 0, 1, colour}, {x + w, y + h, 0, 1, colour}, {x, y + h, 0, 1, colour}};
    executor->Draw(PLAT_PT_TRIANGLELIST, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE, sizeof(Vertex), quad, 6);
}

// The states under which an opaque quad hides what was drawn before it.
void SetStates(PlatD3dExecutor *executor)
{
    SetExecutorStartStates(executor, kWidth, kHeight);
    executor->SetTexture(0, 0);
}

// One frame: the background, 40 sparkles on their paths at `tick`, then six buttons.
void Frame(PlatD3dExecutor *executor, int tick)
{
    executor->BeginScene();
    DrawQuad(executor, 0, 0, (float)kWidth, (float)kHeight, 0xFF102040u);
    for (int i = 0; i < 40; i++)
    {
        const float x = std::fmod(37.0f * (float)i + 0.7f * (float)tick, 1240.0f);
        const float y = std::fmod(97.0f * (float)i + 0.3f * (float)tick, 980.0f);
        DrawQuad(executor, x, y, 24, 24, 0x80FFFFFFu);
    }
    for (int i = 0; i < 6; i++)
        DrawQuad(executor, 40.0f + 200.0f * (float)i, 800.0f - 120.0f * (float)(i % 3), 180, 70, 0xFF3060C0u);
    executor->EndScene();
}

void BM_DamageUnderButtonsFrames(benchmark::State &state)
{
    PlatD3dRecorder *recorder = new PlatD3dRecorder();
    recorder->keepVertices = false;
    recorder->keepsBackBuffer = true;
    PlatD3dExecutor *executor = PlatD3dCreateDamageExecutor(recorder, kWidth, kHeight);
    SetStates(executor);
    int tick = 0;
    // The first frames untimed: the executor compares from the third on.
    for (; tick < 3; tick++)
    {
        Frame(executor, tick);
        executor->Present();
        recorder->Clear();
    }
    for (auto _ : state)
    {
        Frame(executor, tick++);
        executor->Present();
        recorder->Clear();
    }
    PlatD3dDamageStats stats = {};
    PlatD3dGetDamageStats(executor, &stats);
    state.counters["partial_share"] = (double)stats.partialFrames / (double)(tick - 3);
    state.counters["hidden_tiles"] = (double)stats.hiddenTiles / (double)(tick - 3);
    delete executor;
}
BENCHMARK(BM_DamageUnderButtonsFrames)->Unit(benchmark::kMicrosecond);

} // namespace
