// The processor's executor off-screen, on the draws that fill ARCADE play's changed areas
// at 640 x 480: sprites made for 1024 x 768 drawn smaller, each texel read through the
// linear filter. Sixty balls of 64 x 64 texels drawn over the destination at 31 x 31
// pixels, at places a fraction of a pixel apart, each in one of 35 roll frames of its
// colour (a texture each, as the game has them), and two side walls of 512 x 512 texels
// tinted by a colour at 28 x 384. With the argument `turned` the balls spin, as they do
// when a game is over. The argument `general` draws them through the general loop
// instead of the span loops, for comparison.
//
// Counter: the pixels drawn a second (pixels_per_s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ExecutorStartStates.h"
#include "PlatD3dExecutor.h"
#include "PlatD3dSoftInternal.h"

namespace
{

constexpr int kWidth = 640, kHeight = 480;

struct QuadVertex
{
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

// A quad turned by `angle` (radians) about its centre.
void Quad(PlatD3dExecutor *executor, float left, float top, float width, float height, uint32_t diffuse,
          float angle = 0.0f)
{
    const float cx = left + width / 2, cy = top + height / 2, c = std::cos(angle), s = std::sin(angle);
    auto corner = [&](float x, float y, float u, float v) {
        const float dx = x - cx, dy = y - cy;
        return QuadVertex{cx + dx * c - dy * s, cy + dx * s + dy * c, 0, 1, diffuse, u, v};
    };
    const QuadVertex quad[4] = {corner(left, top, 0, 0), corner(left + width, top, 1, 0),
                                corner(left, top + height, 0, 1), corner(left + width, top + height, 1, 1)};
    executor->Draw(PLAT_PT_TRIANGLESTRIP, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1, sizeof(QuadVertex), quad,
                   4);
}

// A round ball of alpha 255 on texels of alpha 0, shaded from its top left.
std::vector<uint32_t> Ball(uint32_t size, uint32_t colour)
{
    std::vector<uint32_t> texels(size * size, 0);
    const float centre = (float)size / 2.0f, radius = centre - 1.0f;
    for (uint32_t y = 0; y < size; y++)
        for (uint32_t x = 0; x < size; x++)
        {
            const float dx = (float)x + 0.5f - centre, dy = (float)y + 0.5f - centre;
            if (dx * dx + dy * dy > radius * radius)
                continue;
            const uint32_t light = 128 + (uint32_t)(127.0f * (1.0f - (dx + dy + 2.0f * radius) / (4.0f * radius)));
            texels[(size_t)y * size + x] = 0xFF000000u | (((colour >> 16 & 255) * light / 255) << 16) |
                                           (((colour >> 8 & 255) * light / 255) << 8) | ((colour & 255) * light / 255);
        }
    return texels;
}

void BM_MinifiedSprites(benchmark::State &state)
{
    PlatD3dSoftSetGeneralOnly(state.range(0) != 0);
    const bool turned = state.range(1) != 0;
    PlatD3dPresentParameters parameters = {};
    parameters.backBufferWidth = kWidth;
    parameters.backBufferHeight = kHeight;
    parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
    parameters.windowed = 1;
    std::unique_ptr<PlatD3dExecutor> executor(PlatD3dCreateSoftExecutor(&parameters));
    if (!executor || !executor->Open(parameters))
    {
        state.SkipWithError("the processor's executor did not open");
        return;
    }
    SetExecutorStartStates(executor.get(), kWidth, kHeight, 0, 1, PLAT_CULL_NONE, PLAT_TADDRESS_WRAP);
    executor->SetTextureStageState(0, PLAT_TSS_COLORARG1, PLAT_TA_TEXTURE);
    executor->SetTextureStageState(0, PLAT_TSS_COLORARG2, PLAT_TA_DIFFUSE);
    for (PlatD3dSamplerState which : {PLAT_SAMP_MAGFILTER, PLAT_SAMP_MINFILTER})
        executor->SetSamplerState(0, which, PLAT_TEXF_LINEAR);

    const uint32_t colours[] = {0xE03030, 0x30E030, 0x3030E0, 0xE0E030, 0xE030E0, 0x30E0E0};
    std::vector<uint32_t> balls;
    const int kFrames = 35;
    for (uint32_t colour : colours)
        for (int frame = 0; frame < kFrames; frame++)
        {
            balls.push_back(executor->CreateTexture(64, 64, PLAT_FMT_A8R8G8B8));
            executor->UpdateTexture(balls.back(), Ball(64, colour ^ (uint32_t)frame).data());
        }
    std::vector<uint32_t> wallTexels(512 * 512);
    for (size_t i = 0; i < wallTexels.size(); i++)
        wallTexels[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8 & 0x7F7F7Fu);
    const uint32_t wall = executor->CreateTexture(512, 512, PLAT_FMT_A8R8G8B8);
    executor->UpdateTexture(wall, wallTexels.data());

    // Each frame draws over the one before: what the draws cost does not depend on it.
    executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0xFF000000u, 1.0f);
    uint64_t frames = 0, pixels = 0;
    for (auto _ : state)
    {
        // The grid a little lower each frame, as ARCADE's moves down.
        const float scroll = (float)(frames % 64) * 0.13f;
        executor->SetTexture(0, wall);
        Quad(executor.get(), 148.0f, 0.0f, 28.0f, 384.0f, 0xFFC08040u);
        Quad(executor.get(), 464.0f, 0.0f, 28.0f, 384.0f, 0xFFC08040u);
        pixels += 2 * 28 * 384;
        for (int i = 0; i < 60; i++)
        {
            const int row = i / 10, column = i % 10;
            executor->SetTexture(0, balls[(size_t)(i % 6) * kFrames + (size_t)(i * 7 + frames) % kFrames]);
            Quad(executor.get(), 176.0f + (float)column * 28.6f + (float)(row % 2) * 14.3f,
                 20.0f + (float)row * 26.8f + scroll, 31.0f, 31.0f, 0xFFFFFFFFu,
                 turned ? (float)frames * 0.05f + (float)i : 0.0f);
            pixels += 31 * 31;
        }
        frames++;
    }
    state.counters["pixels_per_s"] = benchmark::Counter((double)pixels, benchmark::Counter::kIsRate);
    PlatD3dSoftSetGeneralOnly(false);
}
BENCHMARK(BM_MinifiedSprites)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"general", "turned"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
