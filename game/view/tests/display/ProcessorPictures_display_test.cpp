// The processor's executor draws the pictures of the OpenGL executor on the same play
// screens (needs a display: run under Xvfb). The device draws through a pair of
// executors that both take every call, GL and the processor's, each off-screen; after
// chosen frames both back buffers are read and compared. The software GL renderer
// interpolates in floats of its own order: a texture coordinate that falls next to the
// boundary between two 256ths of a texel takes the other weight now and then, a step
// off in a channel, on at most a thousandth of the pixels; where two such steps lie one
// over the other, two steps, on a handful of pixels. Played once with whole frames and
// once through the executor that draws only what changed (layers, fills and cut
// triangles).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppDouble.h"
#include "DeviceFixture.h"
#include "Effects.h"
#include "EngGlobals.h"
#include "EngPrefFolder.h"
#include "GameState.h"
#include "GameView.h"
#include "Levels.h"
#include "LevelsRender.h"
#include "Play.h"
#include "PlayScreen.h"
#include "Plinx.h"
#include "Puzzles.h"
#include "ScriptedPlay.h"
#include "TextEffects.h"
#include "Tick.h"
#include "ViewLooks.h"

namespace
{
// Both back buffers are read at this size, so Compare works on 307200 pixels; the limit of a
// thousandth allows at most 307 differing pixels per comparison.
constexpr int kWidth = 640, kHeight = 480;
// DrawFrame adds this to the engine clock each frame, so effects and text animations run as at
// sixty frames a second.
const float kFrame = 1.0f / 60.0f;

// Both executors take each call; textures and fences have ids of the pair's own.
class PairExecutor : public PlatD3dExecutor
{
public:
    // Both executors are built from the same parameters; `keeps` is stored and only matters in
    // KeepsBackBuffer.
    PairExecutor(const PlatD3dPresentParameters *parameters, bool keeps)
        : gl(PlatD3dCreateGLExecutor(parameters)), soft(PlatD3dCreateSoftExecutor(parameters)), keepsPixels(keeps)
    {
    }
    // The && short-circuits: if the GL executor fails to open, the processor's executor is never
    // opened.
    bool Open(const PlatD3dPresentParameters &parameters) override
    {
        return gl->Open(parameters) && soft->Open(parameters);
    }
    // Only the GL executor's renderer text is reported.
    const char *GetRendererText() override { return gl->GetRendererText(); }
    // Most state and drawing calls go through Both, so each executor sees the same calls in the
    // same order.
    void BeginScene() override { Both([](PlatD3dExecutor *e) { e->BeginScene(); }); }
    void EndScene() override { Both([](PlatD3dExecutor *e) { e->EndScene(); }); }
    void SetRenderState(PlatD3dRenderState state, uint32_t value) override
    {
        Both([&](PlatD3dExecutor *e) { e->SetRenderState(state, value); });
    }
    void SetTextureStageState(uint32_t stage, PlatD3dStageState type, uint32_t value) override
    {
        Both([&](PlatD3dExecutor *e) { e->SetTextureStageState(stage, type, value); });
    }
    void SetSamplerState(uint32_t sampler, PlatD3dSamplerState type, uint32_t value) override
    {
        Both([&](PlatD3dExecutor *e) { e->SetSamplerState(sampler, type, value); });
    }
    void SetTransform(PlatD3dTransform which, const PlatMatrix &matrix) override
    {
        Both([&](PlatD3dExecutor *e) { e->SetTransform(which, matrix); });
    }
    void SetViewport(const PlatD3dViewport &viewport) override
    {
        Both([&](PlatD3dExecutor *e) { e->SetViewport(viewport); });
    }
    void SetScissorRect(const PlatD3dRect &rect) override
    {
        Both([&](PlatD3dExecutor *e) { e->SetScissorRect(rect); });
    }
    void SetMaterial(const PlatD3dMaterial &material) override
    {
        Both([&](PlatD3dExecutor *e) { e->SetMaterial(material); });
    }
    // The device's texture id is translated into each executor's own id; an unknown id, 0
    // included, binds 0 in both.
    void SetTexture(uint32_t stage, uint32_t textureId) override
    {
        auto found = textures.find(textureId);
        gl->SetTexture(stage, found != textures.end() ? found->second.first : 0);
        soft->SetTexture(stage, found != textures.end() ? found->second.second : 0);
    }
    void Clear(const PlatD3dRect &rect, uint32_t flags, uint32_t colour, float z) override
    {
        Both([&](PlatD3dExecutor *e) { e->Clear(rect, flags, colour, z); });
    }
    void Draw(PlatD3dPrimitive primitive, uint32_t fvf, uint32_t stride, const void *vertices,
              uint32_t vertexCount) override
    {
        Both([&](PlatD3dExecutor *e) { e->Draw(primitive, fvf, stride, vertices, vertexCount); });
    }
    // Pair ids start at 1 and only grow, so a destroyed id is never handed out again; the two
    // inner ids may differ from each other and from the pair's id.
    uint32_t CreateTexture(uint32_t width, uint32_t height, PlatD3dFormat format) override
    {
        textures[++lastTexture] = {gl->CreateTexture(width, height, format), soft->CreateTexture(width, height, format)};
        return lastTexture;
    }
    // An id the pair never made is ignored.
    void UpdateTexture(uint32_t textureId, const void *pixels) override
    {
        auto found = textures.find(textureId);
        if (found == textures.end())
            return;
        gl->UpdateTexture(found->second.first, pixels);
        soft->UpdateTexture(found->second.second, pixels);
    }
    // Erasing the entry means a later SetTexture with this id binds 0 in both executors.
    void DestroyTexture(uint32_t textureId) override
    {
        auto found = textures.find(textureId);
        if (found == textures.end())
            return;
        gl->DestroyTexture(found->second.first);
        soft->DestroyTexture(found->second.second);
        textures.erase(found);
    }
    // The device keeps no copy of its own: its reads come from the processor's executor.
    bool CanReadTextures() override { return true; }
    // Fails when the id is unknown or the processor's read fails; GL's copy is never read.
    bool ReadTexture(uint32_t textureId, void *pixels) override
    {
        auto found = textures.find(textureId);
        return found != textures.end() && soft->ReadTexture(found->second.second, pixels);
    }
    // Fences exist only in the GL executor; the processor's executor gets no fence calls.
    uint32_t CreateFence() override { return gl->CreateFence(); }
    void IssueFence(uint32_t fenceId) override { gl->IssueFence(fenceId); }
    bool IsFenceDone(uint32_t fenceId, bool flush) override { return gl->IsFenceDone(fenceId, flush); }
    bool WaitFence(uint32_t fenceId, double seconds) override { return gl->WaitFence(fenceId, seconds); }
    void DestroyFence(uint32_t fenceId) override { gl->DestroyFence(fenceId); }
    // If GL's Present fails, the processor's executor is not presented.
    bool Present() override { return gl->Present() && soft->Present(); }
    // The device reads GL's pixels; Compare reads each executor directly through s_pair.
    bool ReadBackBuffer(uint32_t *pixels, uint32_t width, uint32_t height) override
    {
        return gl->ReadBackBuffer(pixels, width, height);
    }
    // True only when the test parameter asks for it and both executors can keep their back
    // buffers.
    bool KeepsBackBuffer() override { return keepsPixels && gl->KeepsBackBuffer() && soft->KeepsBackBuffer(); }
    bool CanKeepLayer() override { return gl->CanKeepLayer() && soft->CanKeepLayer(); }
    // Both executors are always called, even when GL fails, so they stay in step; the result is
    // true only if both succeed.
    bool KeepLayer() override
    {
        bool kept = gl->KeepLayer();
        return soft->KeepLayer() && kept;
    }
    bool RestoreLayer(const PlatD3dRect *rects, uint32_t count) override
    {
        bool restored = gl->RestoreLayer(rects, count);
        return soft->RestoreLayer(rects, count) && restored;
    }
    bool FillRects(const PlatD3dRect *rects, uint32_t count, uint32_t colour) override
    {
        bool filled = gl->FillRects(rects, count, colour);
        return soft->FillRects(rects, count, colour) && filled;
    }

    // Runs the same call on GL first, then on the processor's executor.
    template <typename Call> void Both(Call call)
    {
        call(gl.get());
        call(soft.get());
    }

    std::unique_ptr<PlatD3dExecutor> gl, soft;
    bool keepsPixels;
    // Maps the device's texture id to the pair of ids (GL, processor).
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> textures;
    uint32_t lastTexture = 0;
};

// Points at the last pair the factory made, so Compare can reach both executors; cleared in
// TearDown.
PairExecutor *s_pair = nullptr;
// Copied from the test parameter in SetUp before the device is made, because the factory passes it
// to the new pair.
bool s_keepsPixels = false;

// Registered in SetUp; making the device calls it and gets the pair.
PlatD3dExecutor *PairFactory(const PlatD3dPresentParameters *parameters)
{
    s_pair = new PairExecutor(parameters, s_keepsPixels);
    return s_pair;
}

// How the two back buffers differ: pixels with any channel off, and the largest step.
struct Difference
{
    // Counts pixels whose 32-bit values differ at all, so a pixel differing only in its top byte
    // is counted here with a step of 0.
    size_t pixels = 0;
    size_t twoSteps = 0; // pixels off by more than one step
    // The largest difference in any of the low three bytes.
    int largest = 0;
};

// The parameter chooses whether the pair reports a kept back buffer: false is named "Whole", true
// "Changes".
class ProcessorPicturesTest : public devicetest::DeviceTest, public ::testing::WithParamInterface<bool>
{
protected:
    bool UseGL() const override { return true; }

    void SetUp() override
    {
        DeviceTest::SetUp();
        s_keepsPixels = GetParam();
        // Must be set before MakeDevice so the device draws through the pair.
        PlatD3dSetExecutorFactory(PairFactory);
        folder.emplace(PLINX_BUILD_DIR);
        ASSERT_TRUE(folder->Entered());
        PrefFolderSetup("Plinx", false, nullptr, false);
        EngFrameTiming.currentTime = 100.0;
        EngFrameTiming.frameTime = kFrame;
        ViewLooksSeed(99);
        ASSERT_TRUE(MakeDevice(kWidth, kHeight)) << LogText();
        // Checks that the device was really made through PairFactory.
        ASSERT_NE(s_pair, nullptr);
        ASSERT_TRUE(PlinxCreateGraphics()) << LogText();
        ASSERT_TRUE(game_effects.CreateGraphics()) << LogText();
        LevelsSetupCaptionPlaces();
        GameViewSetup();
    }
    void TearDown() override
    {
        GameViewShutdown();
        AppSetHooks(nullptr);
        game_effects.ReleaseAll();
        game_text_effects.Clear();
        PlinxReleaseGraphics();
        PuzzlesShutdown();
        PlayShutdown();
        PlinxSetFixedSeed(0);
        PrefFolderShutdown();
        folder.reset();
        DeviceTest::TearDown();
        s_pair = nullptr;
        // The figures are printed even when every check passes, so each run's differences appear
        // in the output.
        std::printf("%s\n", figures.c_str());
    }

    void DrawFrame()
    {
        // The clock is advanced before effects tick so both executors draw the same moment of each
        // animation.
        EngFrameTiming.currentTime += kFrame;
        game_effects.TickGameEffects();
        if (game_text_effects.GetNumLines() > 0)
            game_text_effects.Tick();
        ASSERT_TRUE(device->BeginRendering());
        device->SetClearColour(0.02f, 0.03f, 0.07f);
        device->ClearScreenAndZBuffer();
        RenderPlayScreen();
        game_effects.RenderGameEffects();
        LevelsRender();
        device->EndRendering();
    }

    // The two back buffers compared, the figures kept for the log.
    void Compare(const char *what)
    {
        std::vector<uint32_t> gl(kWidth * kHeight), soft(kWidth * kHeight);
        ASSERT_TRUE(s_pair->gl->ReadBackBuffer(gl.data(), kWidth, kHeight));
        ASSERT_TRUE(s_pair->soft->ReadBackBuffer(soft.data(), kWidth, kHeight));
        Difference difference;
        // Starts out of range; it is set whenever a pixel beats the largest step so far, and it is
        // read only if the largest-step check fails, by which point it has been set.
        size_t first = gl.size();
        for (size_t i = 0; i < gl.size(); i++)
        {
            if (gl[i] == soft[i])
                continue;
            difference.pixels++;
            int step = 0;
            // Only the three low bytes are compared; e.g. GL 0x00102030 against 0x00102131 gives
            // steps 0, 1 and 1, so the pixel counts as one step.
            for (int shift = 0; shift < 24; shift += 8)
                step = std::max(step, std::abs((int)((gl[i] >> shift) & 0xFF) - (int)((soft[i] >> shift) & 0xFF)));
            if (step > 1)
                difference.twoSteps++;
            // The strict comparison keeps the earliest pixel that has the largest step.
            if (step > difference.largest)
                first = i;
            difference.largest = std::max(difference.largest, step);
        }
        char line[160];
        // Each line after the first starts with a newline; the 160-character buffer truncates
        // longer lines.
        std::snprintf(line, sizeof(line), "%s%s: %zu pixels differ (%.4f%%), %zu by two steps or more, by at most %d",
                      figures.empty() ? "" : "\n", what, difference.pixels, 100.0 * difference.pixels / gl.size(),
                      difference.twoSteps, difference.largest);
        figures += line;
        // At most two steps in any channel; the failure message gives the first pixel with the
        // largest step and both colours in hex.
        EXPECT_LE(difference.largest, 2) << what << ", at " << first % kWidth << "," << first / kWidth << ": GL "
                                         << std::hex << gl[first] << ", processor " << soft[first];
        EXPECT_LE(difference.twoSteps, 4u) << what;
        // With 307200 pixels, at most 307 may differ.
        EXPECT_LE(difference.pixels, gl.size() / 1000) << what;
    }

    std::optional<testkit::WorkingFolder> folder;
    std::string figures;
};

TEST_P(ProcessorPicturesTest, AnArcadeGameAndItsEffects)
{
    int frames = 0;
    ScriptedPlayGame(GAME_TYPE_ARCADE, 0, 2024, 600, [&]() {
        GameState.userOptions.gameEffects = 3;
        DrawFrame();
        // Compares every 50th drawn frame, twelve times over 600 frames.
        if (++frames % 50 == 0)
            Compare(("arcade frame " + std::to_string(frames)).c_str());
        return !HasFatalFailure();
    });
    // Reaches 600 only if the script ran all its ticks and no fatal failure stopped it early.
    EXPECT_EQ(frames, 600);
}

TEST_P(ProcessorPicturesTest, AStrategicGameOver)
{
    // The game is played to its end without drawing; only the 90 frames after it are drawn.
    ScriptedPlayGame(GAME_TYPE_STRATEGIC, 2, 77, 40000, [&]() {
        GameState.userOptions.gameEffects = 3;
        return true;
    });
    ASSERT_TRUE(GameState.gameOver);
    for (int i = 0; i < 90; i++)
    {
        TickGame();
        DrawFrame();
        // Compares after the 30th, 60th and 90th frames.
        if (i % 30 == 29)
            Compare(("game over frame " + std::to_string(i + 1)).c_str());
    }
}

TEST_P(ProcessorPicturesTest, APuzzleFromItsCaption)
{
    PlayShutdown();
    PlaySetup();
    AppDoubleReset();
    AppGoFromMenusToGame(nullptr, 1);
    {
        // The puzzle lists are loaded while a WorkingFolder on the source folder is held; it lives
        // only for this block.
        testkit::WorkingFolder source(PLINX_SOURCE_DIR);
        PuzzlesLoadAllLists();
    }
    _GameState &gs = GameState;
    gs.gameType = GAME_TYPE_PUZZLE;
    gs.userOptions.difficulty[GAME_TYPE_PUZZLE] = 1;
    gs.userOptions.puzzleLevel[1] = 2;
    gs.userOptions.gameEffects = 3;
    // A fixed seed makes both parameter runs play the same puzzle the same way.
    PlinxSetFixedSeed(5);
    const char *name = PuzzlesGetPuzzleNameOfDifficulty(1, 2);
    ASSERT_NE(nullptr, name);
    ASSERT_TRUE(PuzzlesLoadFromFile(GAME_TYPE_PUZZLE, name));
    PlinxStartGame();
    for (int i = 0; i < 400 && gs.levelState != LEVEL_STATE_PLAY; i++)
    {
        TickGame();
        DrawFrame();
        // Compares at ticks 20, 60, 100 and so on while the caption is still shown before play
        // begins.
        if (i % 40 == 20)
            Compare(("puzzle caption frame " + std::to_string(i)).c_str());
    }
    ASSERT_EQ(LEVEL_STATE_PLAY, gs.levelState);
    // Sixty frames of play before the last comparison.
    for (int i = 0; i < 60; i++)
    {
        TickGame();
        DrawFrame();
    }
    Compare("puzzle in play");
}

// Runs every test twice, once for each value of the parameter.
INSTANTIATE_TEST_SUITE_P(Frames, ProcessorPicturesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Changes" : "Whole"; });

} // namespace
