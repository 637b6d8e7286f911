// The damage executor over the recorder: what reaches the inner executor when a frame
// changes in a small area, when a texture changes while a frame is drawn, and when a
// fence is waited on before the frame is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ExecutorStartStates.h"
#include "PlatD3dExecutor.h"

namespace
{

struct Vertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

std::vector<Vertex> Quad(float x, float y, float w, float h, uint32_t c = ~0u)
{
    return {{x, y, 0, 1, c}, {x + w, y, 0, 1, c}, {x, y + h, 0, 1, c},
            {x + w, y, 0, 1, c}, {x + w, y + h, 0, 1, c}, {x, y + h, 0, 1, c}};
}

void Draw(PlatD3dExecutor *executor, const std::vector<Vertex> &vertices)
{
    executor->Draw(PLAT_PT_TRIANGLELIST, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE, sizeof(Vertex), vertices.data(),
                   (uint32_t)vertices.size());
}

class PlatD3dDamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recorder = new PlatD3dRecorder();
        executor = PlatD3dCreateDamageExecutor(recorder, 320, 240);
        executor->SetViewport({0, 0, 320, 240, 0.0f, 1.0f});
        executor->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 0);
    }
    void TearDown() override { delete executor; }

    void Draw(const std::vector<Vertex> &vertices) { ::Draw(executor, vertices); }
    // A screen-wide background, a texture, and a small quad at x.
    void Frame(float x)
    {
        executor->BeginScene();
        executor->SetTexture(0, 0);
        Draw(Quad(0, 0, 320, 240));
        executor->SetTexture(0, texture);
        Draw(Quad(x, 100, 10, 10));
        executor->EndScene();
    }
    std::vector<PlatD3dRecord> Sent(PlatD3dRecordKind kind)
    {
        std::vector<PlatD3dRecord> found;
        for (const PlatD3dRecord &record : recorder->records)
            if (record.kind == kind)
                found.push_back(record);
        return found;
    }

    PlatD3dRecorder *recorder = nullptr;
    PlatD3dExecutor *executor = nullptr;
    uint32_t texture = 0;
};

TEST_F(PlatD3dDamageTest, AMovedQuadRedrawsOnlyItsOldAndNewPlaceAndTheScissorIsLeftAsSet)
{
    texture = executor->CreateTexture(8, 8, PLAT_FMT_A8R8G8B8);
    // The first frame carries the set-up's states: the second is the first to compare.
    for (int frame = 0; frame < 3; frame++)
    {
        Frame(40);
        EXPECT_TRUE(executor->Present());
    }
    recorder->Clear();
    Frame(60);
    EXPECT_TRUE(executor->Present());
    PlatD3dDamageStats stats = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
    EXPECT_EQ(stats.wholeFrames, 2u);
    EXPECT_EQ(stats.unchangedFrames, 1u);
    EXPECT_EQ(stats.partialFrames, 1u);
    // Two areas, the old place and the new, in whole tiles with a margin: the background
    // in each, and the quad in the new one, each cut to the part it covers; then the
    // frame's own rectangle again.
    EXPECT_EQ(stats.lastAreas, 2u);
    std::vector<PlatD3dRecord> scissors = Sent(PLAT_REC_SCISSOR);
    ASSERT_EQ(scissors.size(), 4u);
    const PlatD3dRect &before = scissors[0].rect, &after = scissors[1].rect;
    EXPECT_LE(before.left, 39);
    EXPECT_GE(before.right, 51);
    EXPECT_LE(after.left, 59);
    EXPECT_GE(after.right, 71);
    for (const PlatD3dRect *area : {&before, &after})
    {
        EXPECT_LE(area->top, 99);
        EXPECT_GE(area->bottom, 111);
        EXPECT_LE((area->right - area->left) * (area->bottom - area->top), 16 * 16);
    }
    EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), 3u);
    // Afterwards the scissor is the frame's own: off, and the rectangle it last set.
    const PlatD3dRecord *enable = nullptr;
    for (const PlatD3dRecord &record : recorder->records)
        if (record.kind == PLAT_REC_RENDER_STATE && record.a == PLAT_RS_SCISSORTESTENABLE)
            enable = &record;
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->b, 0u);
    EXPECT_EQ(recorder->records.back().kind, PLAT_REC_PRESENT);
}

TEST_F(PlatD3dDamageTest, ATextureChangedWhileAFrameIsDrawnSendsTheDrawsBeforeItFirst)
{
    texture = executor->CreateTexture(8, 8, PLAT_FMT_A8R8G8B8);
    std::vector<uint32_t> pixels(64, 0xFF00FF00u);
    for (int round = 0; round < 2; round++)
    {
        recorder->Clear();
        Frame(40);
        executor->UpdateTexture(texture, pixels.data());
        Frame(40);
        EXPECT_TRUE(executor->Present());
        std::vector<PlatD3dRecordKind> kinds;
        for (const PlatD3dRecord &record : recorder->records)
            if (record.kind == PLAT_REC_DRAW || record.kind == PLAT_REC_UPDATE_TEXTURE)
                kinds.push_back(record.kind);
        EXPECT_EQ(kinds, (std::vector<PlatD3dRecordKind>{PLAT_REC_DRAW, PLAT_REC_DRAW, PLAT_REC_UPDATE_TEXTURE,
                                                         PLAT_REC_DRAW, PLAT_REC_DRAW}))
            << "round " << round;
    }
    // The same calls again: still drawn whole, as the frame before went out in two parts.
    PlatD3dDamageStats stats = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
    EXPECT_EQ(stats.partialFrames + stats.unchangedFrames, 0u);
}

TEST_F(PlatD3dDamageTest, WaitingOnAFenceOfTheFrameSendsItFirstAndDrawingOnAfterwardsMakesTheNextWhole)
{
    uint32_t fence = executor->CreateFence(), old = executor->CreateFence();
    for (int frame = 0; frame < 3; frame++)
    {
        recorder->Clear();
        Frame(40);
        executor->IssueFence(fence);
        // A fence of another frame does not send this one.
        EXPECT_TRUE(executor->IsFenceDone(old, false));
        EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), 0u);
        EXPECT_TRUE(executor->WaitFence(fence, 1.0));
        EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), frame == 2 ? 0u : 2u) << "frame " << frame;
        EXPECT_TRUE(executor->Present());
    }
    // A frame read back half-way and then drawn on goes out in two parts, and the one
    // after it, the same as the one before, is drawn whole.
    Frame(40);
    std::vector<uint32_t> pixels(320 * 240);
    executor->ReadBackBuffer(pixels.data(), 320, 240);
    Frame(40);
    EXPECT_TRUE(executor->Present());
    recorder->Clear();
    Frame(40);
    EXPECT_TRUE(executor->Present());
    EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), 2u);
}

// A background, then a quad blended by an alpha over it, its colour changing from frame
// to frame: whether the quad's corners reach the recorder, and whether the frame was
// drawn whole, in areas or not at all (0, 1, 2).
struct AlphaStep
{
    uint32_t colour;
    bool sent;
    int how;
};

TEST(PlatD3dDamageAlphaTest, ADrawBlendedByAnAlphaOfZeroIsLeftOutAndIsNoDamage)
{
    // The first two frames are drawn whole (the second is the first to start from the
    // states the first set): the see-through quad is left out of them.
    const AlphaStep diffuse[] = {
        {0x00000000u, false, 0}, {0x00000000u, false, 0},
        {0x00FF0000u, false, 2}, // another colour, nothing to see
        {0x80FF0000u, true, 1},  // half: the background and the quad in its place
        {0x00FF0000u, false, 1}, // gone again: the background there
        {0x00FF0000u, false, 2},
    };
    // An alpha taken from the texture: the executor cannot tell it is zero.
    const AlphaStep texture[] = {{0x00000000u, true, 0}, {0x00000000u, true, 0}, {0x00FF0000u, true, 1}};
    const struct
    {
        uint32_t alphaArg;
        const AlphaStep *steps;
        size_t count;
    } cases[] = {{PLAT_TA_DIFFUSE, diffuse, 6}, {PLAT_TA_CURRENT, diffuse, 6}, {PLAT_TA_TEXTURE, texture, 3}};
    for (const auto &c : cases)
    {
        PlatD3dRecorder *recorder = new PlatD3dRecorder();
        PlatD3dExecutor *executor = PlatD3dCreateDamageExecutor(recorder, 320, 240);
        executor->SetViewport({0, 0, 320, 240, 0.0f, 1.0f});
        for (size_t i = 0; i < c.count; i++)
        {
            const AlphaStep &step = c.steps[i];
            PlatD3dDamageStats was = {}, now = {};
            ASSERT_TRUE(PlatD3dGetDamageStats(executor, &was));
            recorder->Clear();
            executor->BeginScene();
            for (auto [which, value] : {std::pair<PlatD3dRenderState, uint32_t>{PLAT_RS_ZENABLE, 0},
                                        {PLAT_RS_LIGHTING, 0},
                                        {PLAT_RS_ALPHABLENDENABLE, 1},
                                        {PLAT_RS_SRCBLEND, PLAT_BLEND_SRCALPHA},
                                        {PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA}})
                executor->SetRenderState(which, value);
            for (auto [which, value] : {std::pair<PlatD3dStageState, uint32_t>{PLAT_TSS_COLOROP, PLAT_TOP_MODULATE},
                                        {PLAT_TSS_ALPHAOP, PLAT_TOP_MODULATE},
                                        {PLAT_TSS_ALPHAARG1, c.alphaArg},
                                        {PLAT_TSS_ALPHAARG2, c.alphaArg}})
                executor->SetTextureStageState(0, which, value);
            ::Draw(executor, Quad(0, 0, 320, 240));
            ::Draw(executor, Quad(100, 100, 20, 20, step.colour));
            executor->EndScene();
            EXPECT_TRUE(executor->Present());
            ASSERT_TRUE(PlatD3dGetDamageStats(executor, &now));
            SCOPED_TRACE(testing::Message() << "argument " << c.alphaArg << ", frame " << i);
            bool sent = false;
            for (const PlatD3dRecord &record : recorder->records)
                for (size_t at = 0; record.kind == PLAT_REC_DRAW && at < record.vertices.size(); at += sizeof(Vertex))
                    sent = sent || ((const Vertex *)(record.vertices.data() + at))->colour == step.colour;
            EXPECT_EQ(sent, step.sent);
            const int how = now.wholeFrames > was.wholeFrames ? 0 : now.partialFrames > was.partialFrames ? 1 : 2;
            EXPECT_EQ(how, step.how);
            if (how == 1)
            {
                EXPECT_LE(now.lastPixels, 32u * 32u);
            }
        }
        delete executor;
    }
}

TEST_F(PlatD3dDamageTest, ADrawBornOrGoneRedrawsTheDrawsBetweenTheSameCalls)
{
    texture = executor->CreateTexture(8, 8, PLAT_FMT_A8R8G8B8);
    // The background, then a run of quads with no other call between them: two, three
    // (one born far to the right), two again.
    auto frame = [&](int quads) {
        executor->BeginScene();
        executor->SetTexture(0, 0);
        Draw(Quad(0, 0, 320, 240));
        executor->SetTexture(0, texture);
        const float xs[3] = {40, 100, 200};
        for (int q = 0; q < quads; q++)
            Draw(Quad(xs[q], 100, 10, 10));
        executor->EndScene();
        EXPECT_TRUE(executor->Present());
    };
    for (int i = 0; i < 3; i++)
        frame(2);
    for (int quads : {3, 2})
    {
        recorder->Clear();
        frame(quads);
        PlatD3dDamageStats stats = {};
        ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
        EXPECT_EQ(stats.wholeFrames, 2u) << quads;
        EXPECT_EQ(stats.lastAreas, 3u) << quads;
        EXPECT_LE(stats.lastPixels, 3u * 16u * 16u) << quads;
    }
}

TEST_F(PlatD3dDamageTest, TheStillStartOfAFrameIsKeptAsALayerAndItsAreasStartFromIt)
{
    recorder->keepsLayer = true;
    texture = executor->CreateTexture(8, 8, PLAT_FMT_A8R8G8B8);
    const float xs[] = {40, 44, 48, 52, 56};
    for (float x : xs)
    {
        Frame(x);
        EXPECT_TRUE(executor->Present());
    }
    // Frames 1 and 2 found the background the same: the third is drawn whole and the
    // layer kept after the background; the areas of the next start from it.
    PlatD3dDamageStats stats = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
    EXPECT_EQ(recorder->CountKind(PLAT_REC_KEEP_LAYER), 1);
    EXPECT_EQ(stats.layerFrames, 1u);
    recorder->Clear();
    Frame(60);
    EXPECT_TRUE(executor->Present());
    EXPECT_EQ(Sent(PLAT_REC_RESTORE_LAYER).size(), 1u);
    // Only the quad is drawn: the background comes from the layer.
    EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), 1u);
    // Another background: the layer no longer holds.
    recorder->Clear();
    executor->BeginScene();
    executor->SetTexture(0, 0);
    Draw(Quad(0, 0, 320, 200));
    executor->SetTexture(0, texture);
    Draw(Quad(64, 100, 10, 10));
    executor->EndScene();
    EXPECT_TRUE(executor->Present());
    EXPECT_EQ(Sent(PLAT_REC_RESTORE_LAYER).size(), 0u);
}

TEST_F(PlatD3dDamageTest, AStillStartThatOnlyClearsIsFilledInAgainInsteadOfCopied)
{
    recorder->keepsLayer = true;
    auto frame = [&](float x) {
        executor->BeginScene();
        executor->Clear({0, 0, 320, 240}, PLAT_CLEAR_TARGET, 0xFF102030u, 1.0f);
        Draw(Quad(x, 100, 10, 10));
        executor->EndScene();
        EXPECT_TRUE(executor->Present());
    };
    for (float x : {40, 44, 48, 52})
        frame(x);
    EXPECT_EQ(recorder->CountKind(PLAT_REC_KEEP_LAYER), 0);
    recorder->Clear();
    frame(90);
    // The quad's old and new places, filled with the clear's colour, then the quad.
    std::vector<PlatD3dRecord> fills = Sent(PLAT_REC_FILL_RECTS);
    ASSERT_EQ(fills.size(), 2u);
    for (const PlatD3dRecord &fill : fills)
        EXPECT_EQ(fill.b, 0xFF102030u);
    EXPECT_EQ(Sent(PLAT_REC_CLEAR).size(), 0u);
    EXPECT_EQ(Sent(PLAT_REC_RESTORE_LAYER).size(), 0u);
    EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), 1u);
    // A clear of part of the screen after it leaves two colours: that start is copied.
    PlatD3dRecorder *copier = new PlatD3dRecorder();
    copier->keepsLayer = true;
    PlatD3dExecutor *twoColours = PlatD3dCreateDamageExecutor(copier, 320, 240);
    twoColours->SetViewport({0, 0, 320, 240, 0.0f, 1.0f});
    for (float x : {40, 44, 48, 52, 90})
    {
        twoColours->BeginScene();
        twoColours->Clear({0, 0, 320, 240}, PLAT_CLEAR_TARGET, 0xFF102030u, 1.0f);
        twoColours->Clear({0, 0, 100, 100}, PLAT_CLEAR_TARGET, 0xFF000000u, 1.0f);
        ::Draw(twoColours, Quad(x, 150, 10, 10));
        twoColours->EndScene();
        EXPECT_TRUE(twoColours->Present());
    }
    EXPECT_EQ(copier->CountKind(PLAT_REC_KEEP_LAYER), 1);
    EXPECT_GT(copier->CountKind(PLAT_REC_RESTORE_LAYER), 0);
    EXPECT_EQ(copier->CountKind(PLAT_REC_FILL_RECTS), 0);
    delete twoColours;
}

// A sync that waits on the frame before's fence takes two fences in turn: the frames are
// still drawn only where they change, and every fence reaches the driver.
TEST_F(PlatD3dDamageTest, FencesTakenInTurnLeaveFramesDrawnOnlyWhereTheyChange)
{
    struct FenceCounter : PlatD3dRecorder
    {
        std::vector<uint32_t> issued;
        void IssueFence(uint32_t fenceId) override { issued.push_back(fenceId); }
    };
    FenceCounter *counter = new FenceCounter();
    PlatD3dExecutor *synced = PlatD3dCreateDamageExecutor(counter, 320, 240);
    synced->SetViewport({0, 0, 320, 240, 0.0f, 1.0f});
    const uint32_t fences[2] = {synced->CreateFence(), synced->CreateFence()};
    const int frames = 8;
    for (int frame = 0; frame < frames; frame++)
    {
        synced->BeginScene();
        ::Draw(synced, Quad(0, 0, 320, 240, 0xFF102030u));
        ::Draw(synced, Quad(40.0f + 4.0f * frame, 100, 10, 10));
        synced->EndScene();
        synced->IssueFence(fences[frame % 2]);
        EXPECT_TRUE(synced->WaitFence(fences[frame % 2], 1.0));
        EXPECT_TRUE(synced->Present());
    }
    PlatD3dDamageStats stats = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(synced, &stats));
    // The first frame, and the first compared (it carried the set-up's states), are whole.
    EXPECT_LE(stats.wholeFrames, 2u);
    EXPECT_EQ(stats.wholeForCalls, stats.wholeFrames - stats.wholeFirst);
    EXPECT_GE(stats.partialFrames, (uint64_t)frames - 2);
    ASSERT_EQ(counter->issued.size(), (size_t)frames);
    for (int frame = 0; frame < frames; frame++)
        EXPECT_EQ(counter->issued[frame], fences[frame % 2]) << "frame " << frame;
    delete synced;
}

// Damage in more pieces than are worth sending one by one (what a large screen makes of a
// round shape) is sent in bands of rows, not by drawing the frame whole.
TEST_F(PlatD3dDamageTest, DamageInTooManyPiecesIsSentInBandsNotWhole)
{
    PlatD3dRecorder *large = new PlatD3dRecorder();
    PlatD3dExecutor *screen = PlatD3dCreateDamageExecutor(large, 1280, 960);
    screen->SetViewport({0, 0, 1280, 960, 0.0f, 1.0f});
    // 240 dots apart from each other in the screen's top left corner, their colour changed.
    auto dots = [&](uint32_t colour) {
        screen->BeginScene();
        ::Draw(screen, Quad(0, 0, 1280, 960, 0xFF102030u));
        for (int i = 0; i < 240; i++)
            ::Draw(screen, Quad(16.0f * (i % 20) + 4, 16.0f * (i / 20) + 4, 4, 4, colour));
        screen->EndScene();
    };
    for (int frame = 0; frame < 2; frame++)
    {
        dots(~0u);
        EXPECT_TRUE(screen->Present());
    }
    PlatD3dDamageStats was = {}, now = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(screen, &was));
    dots(0xFF00FF00u);
    EXPECT_TRUE(screen->Present());
    ASSERT_TRUE(PlatD3dGetDamageStats(screen, &now));
    EXPECT_EQ(now.wholeFrames, was.wholeFrames);
    EXPECT_EQ(now.partialFrames, was.partialFrames + 1);
    // The twelve rows of dots fall in bands of rows as wide as the dots' corner, joined as
    // one area.
    EXPECT_EQ(now.lastAreas, 1u);
    EXPECT_LE(now.lastPixels, 320u * 208u);
    delete screen;
}

// Each frame drawn whole is counted under its reason, and the reasons add up.
TEST_F(PlatD3dDamageTest, FramesDrawnWholeAreCountedByTheirReason)
{
    using Reason = const uint64_t PlatD3dDamageStats::*;
    recorder->keepsLayer = true;
    texture = executor->CreateTexture(8, 8, PLAT_FMT_A8R8G8B8);
    std::vector<uint32_t> pixels(64, 0xFF00FF00u);
    const Reason reasons[] = {&PlatD3dDamageStats::wholeFirst, &PlatD3dDamageStats::wholeForCalls,
                              &PlatD3dDamageStats::wholeForTexture, &PlatD3dDamageStats::wholeForDamage,
                              &PlatD3dDamageStats::wholeForLayer};
    auto callMore = [&] { executor->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE); };
    struct Step
    {
        const char *name;
        std::function<void()> frame;
        Reason reason; // nullptr: not drawn whole
    };
    const Step steps[] = {
        {"the first frame", [&] { Frame(40); }, &PlatD3dDamageStats::wholeFirst},
        // The first frame carried the set-up's states as calls of its own.
        {"the first compared", [&] { Frame(40); }, &PlatD3dDamageStats::wholeForCalls},
        {"the same", [&] { Frame(40); }, nullptr},
        // A frame the same throughout keeps no layer: nothing of it is drawn.
        {"the same again", [&] { Frame(40); }, nullptr},
        {"a quad moved", [&] { Frame(44); }, nullptr},
        // The background has stayed through two comparisons ahead of the quad: kept as a
        // layer.
        {"the quad moved again", [&] { Frame(48); }, &PlatD3dDamageStats::wholeForLayer},
        {"and again", [&] { Frame(44); }, nullptr},
        {"a call more", [&] { Frame(44), callMore(); }, &PlatD3dDamageStats::wholeForCalls},
        {"a texture changed while drawn",
         [&] {
             Frame(44);
             executor->UpdateTexture(texture, pixels.data());
             callMore();
         },
         &PlatD3dDamageStats::wholeForTexture},
        {"after a frame in two parts", [&] { Frame(44), callMore(); }, &PlatD3dDamageStats::wholeFirst},
        {"most of the screen changed",
         [&] {
             executor->BeginScene();
             executor->SetTexture(0, 0);
             Draw(Quad(0, 0, 320, 240));
             executor->SetTexture(0, texture);
             Draw(Quad(10, 10, 300, 220));
             executor->EndScene();
             callMore();
         },
         &PlatD3dDamageStats::wholeForDamage},
    };
    for (const Step &step : steps)
    {
        PlatD3dDamageStats was = {}, now = {};
        ASSERT_TRUE(PlatD3dGetDamageStats(executor, &was));
        step.frame();
        EXPECT_TRUE(executor->Present());
        ASSERT_TRUE(PlatD3dGetDamageStats(executor, &now));
        EXPECT_EQ(now.wholeFrames - was.wholeFrames, step.reason ? 1u : 0u) << step.name;
        uint64_t sum = 0;
        for (Reason reason : reasons)
        {
            EXPECT_EQ(now.*reason - was.*reason, reason == step.reason ? 1u : 0u) << step.name;
            sum += now.*reason;
        }
        EXPECT_EQ(sum, now.wholeFrames) << step.name;
    }
}

// Sparks drawn one by one: in a frame drawn whole, draws of one vertex format with no call
// between them reach the inner executor as one list, their triangles in order (a strip's
// every other one turned round its first edge as the strip draws it).
TEST_F(PlatD3dDamageTest, DrawsWithNoCallBetweenThemGoOutAsOneListInAFrameDrawnWhole)
{
    texture = executor->CreateTexture(8, 8, PLAT_FMT_A8R8G8B8);
    executor->BeginScene();
    executor->SetTexture(0, 0);
    Draw(Quad(0, 0, 320, 240));
    Draw(Quad(10, 10, 4, 4));
    const std::vector<Vertex> strip = {{20, 20, 0, 1, 1}, {24, 20, 0, 1, 2}, {20, 24, 0, 1, 3}, {24, 24, 0, 1, 4}};
    executor->Draw(PLAT_PT_TRIANGLESTRIP, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE, sizeof(Vertex), strip.data(), 4);
    executor->SetTexture(0, texture);
    Draw(Quad(30, 30, 4, 4));
    executor->EndScene();
    EXPECT_TRUE(executor->Present());
    const std::vector<PlatD3dRecord> draws = Sent(PLAT_REC_DRAW);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].a, (uint32_t)PLAT_PT_TRIANGLELIST);
    ASSERT_EQ(draws[0].vertexCount, 18u);
    const Vertex *sent = (const Vertex *)draws[0].vertices.data();
    const uint32_t stripOrder[] = {1, 2, 3, 3, 2, 4};
    for (int v = 0; v < 6; v++)
        EXPECT_EQ(sent[12 + v].colour, stripOrder[v]) << v;
    EXPECT_EQ(draws[1].vertexCount, 6u);
}

// A screen that stands still (a menu with its effects turned off) where the inner executor
// could keep a layer: after the first frames nothing is drawn again, frame after frame.
TEST_F(PlatD3dDamageTest, AFrameTheSameThroughoutIsNotDrawnAgainWhereALayerCouldBeKept)
{
    recorder->keepsLayer = true;
    texture = executor->CreateTexture(8, 8, PLAT_FMT_A8R8G8B8);
    for (int frame = 0; frame < 3; frame++)
    {
        Frame(40);
        EXPECT_TRUE(executor->Present());
    }
    recorder->Clear();
    for (int frame = 0; frame < 10; frame++)
    {
        Frame(40);
        EXPECT_TRUE(executor->Present());
    }
    EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), 0u);
    EXPECT_EQ(recorder->CountKind(PLAT_REC_KEEP_LAYER), 0);
    PlatD3dDamageStats stats = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
    EXPECT_EQ(stats.unchangedFrames, 11u);
}

// A state set to another value than in the frame before (a turning glow's matrix, a
// throbbing light) makes damage of the draws that see it, in both frames' places, until
// both frames set it alike again; the rest of the frame stays. Another call than before
// still draws the frame whole.
TEST(PlatD3dDamageStateTest, AStateSetToAnotherValueRedrawsOnlyTheDrawsThatSeeIt)
{
    struct WorldVertex
    {
        float x, y, z;
        uint32_t colour;
    };
    // A quad of 32 x 24 pixels left of the middle, placed by the world matrix.
    const WorldVertex world[6] = {{-0.3f, 0.1f, 0, ~0u}, {-0.1f, 0.1f, 0, ~0u}, {-0.3f, -0.1f, 0, ~0u},
                                  {-0.1f, 0.1f, 0, ~0u}, {-0.1f, -0.1f, 0, ~0u}, {-0.3f, -0.1f, 0, ~0u}};
    struct Step
    {
        float move;      // of the world matrix, in clip units
        uint32_t ambient; // the ambient light the quad at 200 is drawn with
        bool worldQuad;  // a quad under the world matrix
        bool extra;      // one call more than the frame before
    };
    struct Case
    {
        const char *name;
        Step step;
        uint64_t whole, partial, unchanged;
        uint32_t areas;
        int draws; // sent in the areas
    };
    const Step base = {0.0f, 0xFF000000u, true, false};
    const Case cases[] = {
        // The background cut to both areas in one draw, the moved quad (not
        // depth-tested as far as the executor knows) once in each by the scissor.
        {"matrix moves a quad", {-0.5f, 0xFF000000u, true, false}, 0, 1, 0, 2, 3},
        {"matrix seen by no draw", {-0.5f, 0xFF000000u, false, false}, 0, 0, 1, 0, 0},
        {"ambient light of one quad", {0.0f, 0xFF808080u, true, false}, 0, 1, 0, 1, 2},
        {"a call more", {0.0f, 0xFF000000u, true, true}, 1, 0, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        PlatD3dRecorder *recorder = new PlatD3dRecorder();
        PlatD3dExecutor *executor = PlatD3dCreateDamageExecutor(recorder, 320, 240);
        executor->SetViewport({0, 0, 320, 240, 0.0f, 1.0f});
        PlatMatrix identity;
        PlatD3dxMatrixIdentity(&identity);
        executor->SetTransform(PLAT_TS_VIEW, identity);
        executor->SetTransform(PLAT_TS_PROJECTION, identity);
        auto frame = [&](const Step &step) {
            executor->BeginScene();
            Draw(executor, Quad(0, 0, 320, 240));
            executor->SetRenderState(PLAT_RS_AMBIENT, step.ambient);
            Draw(executor, Quad(200, 100, 10, 10));
            executor->SetRenderState(PLAT_RS_AMBIENT, 0xFF000000u);
            PlatMatrix move;
            executor->SetTransform(PLAT_TS_WORLD, *PlatD3dxMatrixTranslation(&move, step.move, 0, 0));
            // Corners on the screen see no matrix.
            Draw(executor, Quad(260, 20, 10, 10));
            if (step.worldQuad)
                executor->Draw(PLAT_PT_TRIANGLELIST, PLAT_FVF_XYZ | PLAT_FVF_DIFFUSE, sizeof(WorldVertex), world, 6);
            if (step.extra)
                executor->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
            executor->EndScene();
            EXPECT_TRUE(executor->Present());
        };
        Step before = base;
        before.worldQuad = c.step.worldQuad;
        for (int i = 0; i < 3; i++)
            frame(before);
        PlatD3dDamageStats was = {}, stats = {};
        ASSERT_TRUE(PlatD3dGetDamageStats(executor, &was));
        recorder->Clear();
        frame(c.step);
        ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
        EXPECT_EQ(stats.wholeFrames - was.wholeFrames, c.whole) << c.name;
        EXPECT_EQ(stats.partialFrames - was.partialFrames, c.partial) << c.name;
        EXPECT_EQ(stats.unchangedFrames - was.unchangedFrames, c.unchanged) << c.name;
        if (c.partial)
        {
            EXPECT_EQ(stats.lastAreas, c.areas) << c.name;
            EXPECT_LE(stats.lastPixels, c.areas * 40u * 32u) << c.name;
            // The background in the areas and the draw that saw the state; not the quad
            // whose corners are on the screen.
            EXPECT_EQ(recorder->CountKind(PLAT_REC_DRAW), c.draws) << c.name;
        }
        // The frame after, the same again, starts from the matrix this one left: the
        // same picture.
        if (!c.step.extra)
        {
            ASSERT_TRUE(PlatD3dGetDamageStats(executor, &was));
            frame(c.step);
            ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
            EXPECT_EQ(stats.unchangedFrames - was.unchangedFrames, 1u) << c.name;
        }
        delete executor;
    }
}

// With the depth test off, a draw whose corners share one colour goes out once, its
// triangles cut to the areas (every corner within them, where pixel centres lie on whole
// numbers), and with the cut draws next to it in one call; a draw shaded from corner to
// corner goes out once per area, by the scissor. A changed draw lies in the areas whole:
// it goes out as it is, next to the cut draws.
TEST(PlatD3dDamageCutTest, DrawsOfOneColourAreCutToTheAreasAndShadedOnesScissored)
{
    struct Case
    {
        const char *name;
        uint32_t otherColour; // of the background's last corner
        uint32_t zEnable;
        bool turnedBackground; // its outer edges slanted: a cut would shorten them
        size_t draws, scissors;
        uint64_t cut, scissored;
    } cases[] = {
        {"one colour", ~0u, 0, false, 1, 2, 2, 0},
        {"shaded", 0xFF102030u, 0, false, 3, 4, 1, 1},
        {"depth tested", ~0u, 1, false, 3, 4, 1, 1},
        {"slanted outer edges", ~0u, 0, true, 3, 4, 1, 1},
    };
    for (const Case &row : cases)
    {
        SCOPED_TRACE(row.name);
        PlatD3dRecorder *recorder = new PlatD3dRecorder();
        PlatD3dExecutor *executor = PlatD3dCreateDamageExecutor(recorder, 320, 240);
        executor->SetViewport({0, 0, 320, 240, 0.0f, 1.0f});
        executor->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 0);
        executor->SetRenderState(PLAT_RS_ZENABLE, row.zEnable);
        auto frame = [&](float x) {
            executor->BeginScene();
            std::vector<Vertex> background = Quad(0, 0, 320, 240), moving = Quad(x, 100.25f, 10, 10);
            background[4].colour = row.otherColour;
            if (row.turnedBackground)
            {
                // Corners top left, top right, bottom left, top right, bottom right, bottom left.
                const float xs[6] = {-40, 340, -20, 340, 360, -20}, ys[6] = {-20, -40, 280, -40, 260, 280};
                for (int k = 0; k < 6; k++)
                {
                    background[k].x = xs[k];
                    background[k].y = ys[k];
                }
            }
            for (const std::vector<Vertex> *draw : {&background, &moving})
                executor->Draw(PLAT_PT_TRIANGLELIST, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE, sizeof(Vertex),
                               draw->data(), (uint32_t)draw->size());
            executor->EndScene();
            EXPECT_TRUE(executor->Present());
        };
        for (int i = 0; i < 3; i++)
            frame(40);
        recorder->Clear();
        frame(60.5f);
        PlatD3dDamageStats stats = {};
        ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
        EXPECT_EQ(stats.partialFrames, 1u);
        EXPECT_EQ(stats.lastAreas, 2u);
        EXPECT_EQ(stats.cutDraws, row.cut);
        EXPECT_EQ(stats.scissoredDraws, row.scissored);
        size_t draws = 0, scissors = 0;
        for (const PlatD3dRecord &record : recorder->records)
        {
            scissors += record.kind == PLAT_REC_SCISSOR;
            if (record.kind != PLAT_REC_DRAW)
                continue;
            draws++;
            // Every corner sent lies in the old place or the new, with their margins.
            for (size_t at = 0; at + sizeof(Vertex) <= record.vertices.size(); at += sizeof(Vertex))
            {
                Vertex corner;
                memcpy(&corner, record.vertices.data() + at, sizeof(corner));
                const bool old = corner.x >= 39 - 4.5f && corner.x <= 50 + 4.5f;
                const bool now = corner.x >= 59.5f - 4.5f && corner.x <= 71 + 4.5f;
                EXPECT_TRUE(old || now || row.scissored > 0) << corner.x;
                EXPECT_TRUE((corner.y >= 99 - 4.5f && corner.y <= 111 + 4.5f) || row.scissored > 0) << corner.y;
            }
        }
        // Scissors: the whole screen once for the cut draws, each area for the others,
        // and the frame's own rectangle put back at the end.
        EXPECT_EQ(draws, row.draws);
        EXPECT_EQ(scissors, row.scissors);
        delete executor;
    }
}

struct TexturedVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// A quad of two triangles as a list, its texture coordinates from (u0, v0) to (u1, v1).
std::vector<TexturedVertex> TexturedQuad(float x, float y, float w, float h, uint32_t colour, float u0 = 0,
                                         float v0 = 0, float u1 = 1, float v1 = 1)
{
    const TexturedVertex tl = {x, y, 0, 1, colour, u0, v0}, tr = {x + w, y, 0, 1, colour, u1, v0},
                         bl = {x, y + h, 0, 1, colour, u0, v1}, br = {x + w, y + h, 0, 1, colour, u1, v1};
    return {tl, tr, bl, tr, br, bl};
}

// The states a device starts with, and those a case of opaque covers sets: the depth
// test, blending, culling and the texture's address mode.
void SetCoverStates(PlatD3dExecutor *executor, uint32_t zEnable, uint32_t blend, uint32_t cull, uint32_t address)
{
    SetExecutorStartStates(executor, 320, 240, zEnable, blend, cull, address);
    executor->SetSamplerState(0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
    executor->SetSamplerState(0, PLAT_SAMP_MINFILTER, PLAT_TEXF_LINEAR);
}

// Three frames with the moving part at `from` (the executor compares frames from the
// third on), then one with it at `to`: the damage counters after them.
template <typename Frame>
PlatD3dDamageStats StillThenMoved(PlatD3dExecutor *executor, Frame frame, float from, float to)
{
    for (int i = 0; i < 3; i++)
        frame(from);
    frame(to);
    PlatD3dDamageStats stats = {};
    EXPECT_TRUE(PlatD3dGetDamageStats(executor, &stats));
    return stats;
}

// Damage under a later draw that leaves nothing of what it covers (an opaque button over
// sparkles) is left out of the areas; a draw that may let any of it through, or that
// comes before the change, hides nothing.
TEST(PlatD3dDamageHideTest, DamageUnderALaterOpaqueDrawIsLeftOut)
{
    enum Texture
    {
        BORDERED, // see-through border, opaque inside
        HOLED,    // the same with a see-through texel in the middle
        NONE,
    };
    struct Case
    {
        const char *name;
        Texture texture;
        uint32_t colour; // of the cover's corners
        uint32_t blend, cull, zEnable, address;
        bool coverFirst;   // drawn before the moving quad
        bool turned;       // the cover's corners off the screen's axes
        float uSpan;       // texture coordinates across the cover
        bool hides;        // all of the moving quad's damage
        bool partly;       // some of it
    } cases[] = {
        {"opaque inside a see-through border", BORDERED, ~0u, 1, PLAT_CULL_NONE, 0, PLAT_TADDRESS_CLAMP, false, false, 1, true, true},
        {"untextured and opaque", NONE, ~0u, 1, PLAT_CULL_CCW, 0, PLAT_TADDRESS_CLAMP, false, false, 1, true, true},
        {"blending off, texels see-through", HOLED, 0x10FFFFFFu, 0, PLAT_CULL_NONE, 0, PLAT_TADDRESS_WRAP, false, false, 1, true, true},
        // Only the rows above the see-through texel hide.
        {"a see-through texel in the middle", HOLED, ~0u, 1, PLAT_CULL_NONE, 0, PLAT_TADDRESS_CLAMP, false, false, 1, false, true},
        {"corners' alpha below one", NONE, 0xFEFFFFFFu, 1, PLAT_CULL_NONE, 0, PLAT_TADDRESS_CLAMP, false, false, 1, false, false},
        {"culled", BORDERED, ~0u, 1, PLAT_CULL_CW, 0, PLAT_TADDRESS_CLAMP, false, false, 1, false, false},
        {"depth tested", BORDERED, ~0u, 1, PLAT_CULL_NONE, 1, PLAT_TADDRESS_CLAMP, false, false, 1, false, false},
        {"drawn before the change", BORDERED, ~0u, 1, PLAT_CULL_NONE, 0, PLAT_TADDRESS_CLAMP, true, false, 1, false, false},
        {"turned", NONE, ~0u, 1, PLAT_CULL_NONE, 0, PLAT_TADDRESS_CLAMP, false, true, 1, false, false},
        // Twice across, wrapped round: the see-through seam in the middle stays.
        {"texture wrapped round", BORDERED, ~0u, 1, PLAT_CULL_NONE, 0, PLAT_TADDRESS_WRAP, false, false, 2, false, true},
    };
    for (const Case &row : cases)
    {
        SCOPED_TRACE(row.name);
        PlatD3dRecorder *recorder = new PlatD3dRecorder();
        PlatD3dExecutor *executor = PlatD3dCreateDamageExecutor(recorder, 320, 240);
        uint32_t textures[2];
        for (int which = 0; which < 2; which++)
        {
            textures[which] = executor->CreateTexture(16, 16, PLAT_FMT_A8R8G8B8);
            uint32_t texels[16 * 16];
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++)
                {
                    const bool border = x == 0 || y == 0 || x == 15 || y == 15;
                    const bool hole = which == HOLED && x == 8 && y == 8;
                    texels[y * 16 + x] = (border || hole ? 0x80000000u : 0xFF000000u) | (uint32_t)(x * 16 + y);
                }
            executor->UpdateTexture(textures[which], texels);
        }
        SetCoverStates(executor, row.zEnable, row.blend, row.cull, row.address);
        auto frame = [&](float x) {
            executor->BeginScene();
            executor->SetTexture(0, 0);
            std::vector<Vertex> background = Quad(0, 0, 320, 240), moving = Quad(x, 104, 8, 8);
            executor->Draw(PLAT_PT_TRIANGLELIST, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE, sizeof(Vertex),
                           background.data(), (uint32_t)background.size());
            const uint32_t fvf = PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1;
            std::vector<TexturedVertex> cover = TexturedQuad(40, 90, 60, 40, row.colour, 0, 0, row.uSpan, 1);
            if (row.turned)
                cover[1].x += 0.5f;
            auto drawCover = [&]() {
                executor->SetTexture(0, row.texture == NONE ? 0 : textures[row.texture]);
                executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), cover.data(),
                               (uint32_t)cover.size());
                executor->SetTexture(0, 0);
            };
            if (row.coverFirst)
                drawCover();
            executor->Draw(PLAT_PT_TRIANGLELIST, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE, sizeof(Vertex), moving.data(),
                           (uint32_t)moving.size());
            if (!row.coverFirst)
                drawCover();
            executor->EndScene();
            EXPECT_TRUE(executor->Present());
        };
        PlatD3dDamageStats stats = StillThenMoved(executor, frame, 60, 64);
        // Hidden: the moving quad changes nothing on the screen, and the frame is the
        // same picture.
        EXPECT_EQ(stats.unchangedFrames, row.hides ? 2u : 1u);
        EXPECT_EQ(stats.partialFrames, row.hides ? 0u : 1u);
        EXPECT_EQ(stats.hiddenTiles > 0, row.partly);
        // Crossing the cover's see-through border: the part over the border is drawn.
        if (row.hides && row.texture == BORDERED)
        {
            frame(38);
            ASSERT_TRUE(PlatD3dGetDamageStats(executor, &stats));
            EXPECT_EQ(stats.partialFrames, 1u);
            EXPECT_GT(stats.lastPixels, 0u);
            EXPECT_LT(stats.lastPixels, 16u * 16u);
        }
        delete executor;
    }
}

// A large quad whose texture shows only in a small middle block, moved by a pixel: its
// damage is the block's old and new place when the blending leaves the rest as it was,
// and the whole quad otherwise. A texel showing on the border is taken to show beyond the
// other border too, where an address wrapping round reads it: the damage reaches across.
TEST(PlatD3dDamageSeenTest, ADrawOfASeeThroughTextureIsDamageOnlyWhereItsTexelsShow)
{
    enum Damage
    {
        BLOCK,  // the block's place: 32 pixels across (four a texel), a texel more each way
        COLUMN, // the block's width down the whole quad
        QUAD,   // the whole quad, 129 x 129
    };
    struct Case
    {
        const char *name;
        bool edgeTexel; // one texel on the texture's top border shows as well
        uint32_t address, destBlend, srcBlend, alphaOp;
        float uSpan; // texture coordinates across the quad
        Damage damage;
    } cases[] = {
        {"over-blended, clamped", false, PLAT_TADDRESS_CLAMP, PLAT_BLEND_INVSRCALPHA, PLAT_BLEND_SRCALPHA, PLAT_TOP_MODULATE, 1, BLOCK},
        {"added", false, PLAT_TADDRESS_CLAMP, PLAT_BLEND_ONE, PLAT_BLEND_SRCALPHA, PLAT_TOP_MODULATE, 1, BLOCK},
        {"the texture's alpha selected", false, PLAT_TADDRESS_CLAMP, PLAT_BLEND_INVSRCALPHA, PLAT_BLEND_SRCALPHA, PLAT_TOP_SELECTARG1, 1, BLOCK},
        {"wrapped round", false, PLAT_TADDRESS_WRAP, PLAT_BLEND_INVSRCALPHA, PLAT_BLEND_SRCALPHA, PLAT_TOP_MODULATE, 1, BLOCK},
        {"a border texel, clamped", true, PLAT_TADDRESS_CLAMP, PLAT_BLEND_INVSRCALPHA, PLAT_BLEND_SRCALPHA, PLAT_TOP_MODULATE, 1, COLUMN},
        {"a border texel, wrapped round", true, PLAT_TADDRESS_WRAP, PLAT_BLEND_INVSRCALPHA, PLAT_BLEND_SRCALPHA, PLAT_TOP_MODULATE, 1, COLUMN},
        {"the source whole", false, PLAT_TADDRESS_CLAMP, PLAT_BLEND_INVSRCALPHA, PLAT_BLEND_ONE, PLAT_TOP_MODULATE, 1, QUAD},
        {"the diffuse alpha alone", false, PLAT_TADDRESS_CLAMP, PLAT_BLEND_INVSRCALPHA, PLAT_BLEND_SRCALPHA, PLAT_TOP_SELECTARG2, 1, QUAD},
        {"the texture twice across", false, PLAT_TADDRESS_WRAP, PLAT_BLEND_INVSRCALPHA, PLAT_BLEND_SRCALPHA, PLAT_TOP_MODULATE, 2, QUAD},
    };
    for (const Case &row : cases)
    {
        SCOPED_TRACE(row.name);
        PlatD3dRecorder *recorder = new PlatD3dRecorder();
        PlatD3dExecutor *executor = PlatD3dCreateDamageExecutor(recorder, 320, 240);
        // 32 x 32 texels, shown only in the block 12..19 each way (and at (16, 0)).
        const uint32_t texture = executor->CreateTexture(32, 32, PLAT_FMT_A8R8G8B8);
        uint32_t texels[32 * 32];
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
            {
                const bool shows = (x >= 12 && x < 20 && y >= 12 && y < 20) || (row.edgeTexel && x == 16 && y == 0);
                texels[y * 32 + x] = (shows ? 0xC0000000u : 0u) | 0x00405060u;
            }
        executor->UpdateTexture(texture, texels);
        SetCoverStates(executor, 0, 1, PLAT_CULL_NONE, row.address);
        executor->SetRenderState(PLAT_RS_SRCBLEND, row.srcBlend);
        executor->SetRenderState(PLAT_RS_DESTBLEND, row.destBlend);
        executor->SetTextureStageState(0, PLAT_TSS_ALPHAOP, row.alphaOp);
        auto frame = [&](float x) {
            executor->BeginScene();
            executor->SetTexture(0, texture);
            std::vector<TexturedVertex> quad = TexturedQuad(x, 40, 128, 128, ~0u, 0, 0, row.uSpan, 1);
            executor->Draw(PLAT_PT_TRIANGLELIST, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1,
                           sizeof(TexturedVertex), quad.data(), (uint32_t)quad.size());
            executor->SetTexture(0, 0);
            executor->EndScene();
            EXPECT_TRUE(executor->Present());
        };
        const PlatD3dDamageStats stats = StillThenMoved(executor, frame, 40, 41);
        ASSERT_EQ(stats.partialFrames, 1u);
        EXPECT_EQ(stats.seenTriangles > 0, row.damage != QUAD);
        // In whole tiles of four pixels.
        const uint64_t least[] = {36 * 36, 36 * 128, 128 * 128}, most[] = {52 * 52, 52 * 140, 140 * 140};
        EXPECT_GE(stats.lastPixels, least[row.damage]);
        EXPECT_LE(stats.lastPixels, most[row.damage]);
        delete executor;
    }
}

const uint32_t kGlowColour = 0x80FFFF00u;

// Frames of a glow `glowSize` wide moving right under an emblem (`emblem(shift)` draws it)
// moving left: four, then a fifth, which is drawn in areas with the glow sent round the
// emblem once. The recorder holds the fifth's calls.
template <typename Emblem>
void GlowUnderEmblem(PlatD3dRecorder *recorder, PlatD3dExecutor *executor, float glowSize, Emblem emblem)
{
    auto frame = [&](float shift) {
        recorder->Clear();
        executor->BeginScene();
        executor->SetTexture(0, 0);
        Draw(executor, Quad(0, 0, 320, 240, 0xFF000000u));
        Draw(executor, Quad(90 + shift, 50, glowSize, glowSize, kGlowColour));
        emblem(shift);
        executor->EndScene();
        EXPECT_TRUE(executor->Present());
    };
    for (int i = 0; i < 4; i++)
        frame((float)i);
    PlatD3dDamageStats was = {}, now = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(executor, &was));
    frame(4.0f);
    ASSERT_TRUE(PlatD3dGetDamageStats(executor, &now));
    EXPECT_EQ(now.partialFrames - was.partialFrames, 1u);
    EXPECT_EQ(now.drawnAround - was.drawnAround, 1u);
}

// A glow turning behind an emblem that pulses: both change in every frame, and the glow is
// drawn round the emblem's opaque inside, in four parts kept to the scissor, none of them
// inside it.
TEST(PlatD3dDamageHideTest, ADrawUnderALaterOpaqueOneIsSentRoundItsInside)
{
    PlatD3dRecorder *recorder = new PlatD3dRecorder();
    PlatD3dExecutor *executor = PlatD3dCreateDamageExecutor(recorder, 320, 240);
    SetCoverStates(executor, 0, 1, PLAT_CULL_NONE, PLAT_TADDRESS_CLAMP);
    GlowUnderEmblem(recorder, executor, 140, [&](float shift) { Draw(executor, Quad(110 - shift, 70, 100, 100)); });
    // The emblem's inside this frame, less a tile each way.
    const PlatD3dRect inside = {106 + 4, 70 + 4, 206 - 4, 170 - 4};
    PlatD3dRect scissor = {0, 0, 320, 240};
    int glowDraws = 0;
    for (const PlatD3dRecord &record : recorder->records)
    {
        if (record.kind == PLAT_REC_SCISSOR)
            scissor = record.rect;
        if (record.kind != PLAT_REC_DRAW || ((const Vertex *)record.vertices.data())->colour != kGlowColour)
            continue;
        glowDraws++;
        EXPECT_TRUE(scissor.right <= inside.left || scissor.left >= inside.right || scissor.bottom <= inside.top ||
                    scissor.top >= inside.bottom)
            << scissor.left << "," << scissor.top << " " << scissor.right << "," << scissor.bottom;
    }
    EXPECT_EQ(glowDraws, 4);
    delete executor;
}

// Where the executor leaves pixels out row by row, the glow goes once, with the pixels of
// a round emblem's opaque disc left out: more than the square inside it, and none where
// the emblem lets anything through. Nothing is left out after it.
TEST(PlatD3dDamageHideTest, WhereTheExecutorCanTheCoversRowsAreLeftOut)
{
    PlatD3dRecorder *recorder = new PlatD3dRecorder();
    recorder->masksRows = true;
    PlatD3dExecutor *executor = PlatD3dCreateDamageExecutor(recorder, 320, 240);
    SetCoverStates(executor, 0, 1, PLAT_CULL_NONE, PLAT_TADDRESS_CLAMP);
    // 64 x 64 texels, opaque within 28 of the middle, clear beyond; drawn two pixels a texel.
    const uint32_t disc = executor->CreateTexture(64, 64, PLAT_FMT_A8R8G8B8);
    std::vector<uint32_t> texels(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            const bool inside = (x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f) <= 28.0f * 28.0f;
            texels[y * 64 + x] = (inside ? 0xFF000000u : 0u) | 0x00306090u;
        }
    executor->UpdateTexture(disc, texels.data());
    GlowUnderEmblem(recorder, executor, 160, [&](float shift) {
        executor->SetTexture(0, disc);
        std::vector<TexturedVertex> emblem = TexturedQuad(106 - shift, 66, 128, 128, ~0u);
        executor->Draw(PLAT_PT_TRIANGLELIST, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1, sizeof(TexturedVertex),
                       emblem.data(), (uint32_t)emblem.size());
    });
    // The emblem's middle this frame, and the radius of its disc on the screen.
    const float middleX = 106 - 4 + 64, middleY = 66 + 64, radius = 56;
    int glowDraws = 0, hides = 0, shows = 0;
    bool hiding = false;
    int64_t hidden = 0;
    for (const PlatD3dRecord &record : recorder->records)
    {
        if (record.kind == PLAT_REC_HIDE_ROWS && record.b == 0)
        {
            shows++;
            hiding = false;
        }
        else if (record.kind == PLAT_REC_HIDE_ROWS)
        {
            hides++;
            hiding = true;
            const int32_t *spans = (const int32_t *)record.vertices.data();
            for (uint32_t row = 0; row < record.b; row++)
                for (int32_t x = spans[row * 2]; x < spans[row * 2 + 1]; x++)
                {
                    const float dx = x + 0.5f - middleX, dy = (int32_t)record.a + (int32_t)row + 0.5f - middleY;
                    EXPECT_LE(dx * dx + dy * dy, radius * radius) << x << "," << record.a + row;
                    hidden++;
                }
        }
        if (record.kind == PLAT_REC_DRAW && ((const Vertex *)record.vertices.data())->colour == kGlowColour)
        {
            glowDraws++;
            EXPECT_TRUE(hiding);
        }
    }
    EXPECT_EQ(glowDraws, 1);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 1);
    // The square inside the disc holds 2 x 56 x 56 pixels, the disc 3.14 x 56 x 56.
    EXPECT_GT(hidden, (int64_t)(2.6f * radius * radius));
    delete executor;
}

// The processor's executor drawing every frame whole, and another under the damage
// executor, both 320 x 240: what they show is compared frame by frame.
struct WholeAndDamaged
{
    static PlatD3dPresentParameters Parameters()
    {
        PlatD3dPresentParameters parameters = {};
        parameters.backBufferWidth = 320;
        parameters.backBufferHeight = 240;
        parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
        parameters.windowed = 1;
        return parameters;
    }
    ~WholeAndDamaged()
    {
        delete damaged;
        delete whole;
    }
    // Opens the executor (`k` 1 the damaged one) to draw textures times the colour.
    bool Open(int k)
    {
        PlatD3dExecutor *executor = k ? damaged : whole;
        if (!executor->Open(parameters))
            return false;
        SetCoverStates(executor, 0, 1, PLAT_CULL_NONE, PLAT_TADDRESS_CLAMP);
        executor->SetTextureStageState(0, PLAT_TSS_COLORARG1, PLAT_TA_TEXTURE);
        executor->SetTextureStageState(0, PLAT_TSS_COLORARG2, PLAT_TA_DIFFUSE);
        return true;
    }
    // A texture of the executor (`k` 1 the damaged one) holding `texels`.
    uint32_t Texture(int k, uint32_t width, uint32_t height, const std::vector<uint32_t> &texels)
    {
        PlatD3dExecutor *executor = k ? damaged : whole;
        const uint32_t id = executor->CreateTexture(width, height, PLAT_FMT_A8R8G8B8);
        executor->UpdateTexture(id, texels.data());
        return id;
    }
    // Both executors opened to blend by the source's alpha, each with two square textures
    // of `sizes`, holding the same texels: textures[k] the executor `k`'s.
    bool OpenBlended(uint32_t (*textures)[2], const uint32_t (&sizes)[2], const std::vector<uint32_t> &first,
                     const std::vector<uint32_t> &second)
    {
        for (int k = 0; k < 2; k++)
        {
            if (!Open(k))
                return false;
            (k ? damaged : whole)->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
            textures[k][0] = Texture(k, sizes[0], sizes[0], first);
            textures[k][1] = Texture(k, sizes[1], sizes[1], second);
        }
        return true;
    }
    // Ends the executor's frame, shows it and reads it back.
    static std::vector<uint32_t> Shown(PlatD3dExecutor *executor)
    {
        executor->EndScene();
        EXPECT_TRUE(executor->Present());
        std::vector<uint32_t> pixels(320 * 240);
        EXPECT_TRUE(executor->ReadBackBuffer(pixels.data(), 320, 240));
        return pixels;
    }
    // A frame of a screen with a band of `texture` along the top in `bandTint` over a clear,
    // and a ball of it at (`ballX`, `ballY`) after it: shown and read back.
    static std::vector<uint32_t> BandAndBall(PlatD3dExecutor *executor, uint32_t texture, uint32_t bandTint,
                                             float ballX, float ballY)
    {
        const uint32_t fvf = PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1;
        executor->BeginScene();
        executor->Clear({0, 0, 320, 240}, PLAT_CLEAR_TARGET, 0xFF000000u, 1.0f);
        executor->SetTexture(0, texture);
        std::vector<TexturedVertex> quad = TexturedQuad(0, 0, 320, 30.5f, bandTint);
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), quad.data(), (uint32_t)quad.size());
        quad = TexturedQuad(ballX, ballY, 24, 24, ~0u);
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), quad.data(), (uint32_t)quad.size());
        return Shown(executor);
    }
    // A square of texels of random colours (from `seed`), of alpha `alpha`.
    static std::vector<uint32_t> Busy(uint32_t size, uint32_t seed, uint32_t alpha = 0xFF000000u)
    {
        std::mt19937 random(seed);
        std::vector<uint32_t> texels((size_t)size * size);
        for (uint32_t &texel : texels)
            texel = (uint32_t)random() | alpha;
        return texels;
    }
    static size_t PixelsApart(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
    {
        size_t apart = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); i++)
            apart += a[i] != b[i];
        return apart;
    }
    PlatD3dPresentParameters parameters = Parameters();
    PlatD3dExecutor *whole = PlatD3dCreateSoftExecutor(&parameters);
    PlatD3dExecutor *damaged = PlatD3dCreateDamageExecutor(PlatD3dCreateSoftExecutor(&parameters), 320, 240);
};

// The players screen's middle: a ring turning and throbbing, added over a busy picture, and
// a round emblem pulsing over the ring's middle, drawn through the damage executor over
// the processor's. Its frames come out as the processor draws them whole, while the ring
// is drawn only in the rows and runs where its texture shows, less the emblem's opaque
// disc, and the picture is put back from the kept layer round that disc.
TEST(PlatD3dDamageShowTest, DrawnOnlyWhereTheTexturesShowAndNotUnderTheEmblemTheFramesLookTheSame)
{
    WholeAndDamaged pair;
    const PlatD3dPresentParameters &parameters = pair.parameters;
    PlatD3dExecutor *whole = pair.whole, *damaged = pair.damaged;
    std::mt19937 random(7);
    std::vector<uint32_t> busy(32 * 32), ring(64 * 64), disc(64 * 64);
    for (uint32_t &texel : busy)
        texel = random() | 0xFF000000u;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            const float r = std::hypot(x - 31.5f, y - 31.5f);
            const uint32_t alpha = r >= 20.0f && r <= 28.0f ? 0x60u + (uint32_t)(r * 4.0f) : 0u;
            ring[(size_t)y * 64 + x] = alpha << 24 | 0x00FFC080u;
            disc[(size_t)y * 64 + x] = (r <= 29.0f ? 0xFF000000u : 0u) | (random() & 0xFFFFFFu);
        }
    for (PlatD3dExecutor *executor : {whole, damaged})
    {
        ASSERT_TRUE(executor->Open(parameters));
        SetCoverStates(executor, 0, 1, PLAT_CULL_NONE, PLAT_TADDRESS_CLAMP);
        executor->SetTextureStageState(0, PLAT_TSS_COLORARG1, PLAT_TA_TEXTURE);
        executor->SetTextureStageState(0, PLAT_TSS_COLORARG2, PLAT_TA_DIFFUSE);
    }
    uint32_t textures[2][3];
    for (int k = 0; k < 2; k++)
    {
        PlatD3dExecutor *executor = k ? damaged : whole;
        textures[k][0] = executor->CreateTexture(32, 32, PLAT_FMT_A8R8G8B8);
        textures[k][1] = executor->CreateTexture(64, 64, PLAT_FMT_A8R8G8B8);
        textures[k][2] = executor->CreateTexture(64, 64, PLAT_FMT_A8R8G8B8);
        executor->UpdateTexture(textures[k][0], busy.data());
        executor->UpdateTexture(textures[k][1], ring.data());
        executor->UpdateTexture(textures[k][2], disc.data());
    }
    const uint32_t fvf = PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1;
    auto frame = [&](int k, int index) {
        PlatD3dExecutor *executor = k ? damaged : whole;
        executor->BeginScene();
        executor->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
        executor->SetTexture(0, textures[k][0]);
        std::vector<TexturedVertex> back = TexturedQuad(0, 0, 320, 240, ~0u);
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), back.data(), (uint32_t)back.size());
        // Added: turned about (150.3, 110.6), 200 wide, its alpha throbbing.
        executor->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_ONE);
        executor->SetTexture(0, textures[k][1]);
        const float turn = 0.37f * (float)index, c = std::cos(turn) * 100.0f, s = std::sin(turn) * 100.0f;
        const uint32_t colour = (uint32_t)(0x90 + 0x10 * (index % 4)) << 24 | 0xFFFFFFu;
        const TexturedVertex tl = {150.3f - c + s, 110.6f - s - c, 0, 1, colour, 0, 0},
                             tr = {150.3f + c + s, 110.6f + s - c, 0, 1, colour, 1, 0},
                             bl = {150.3f - c - s, 110.6f - s + c, 0, 1, colour, 0, 1},
                             br = {150.3f + c - s, 110.6f + s + c, 0, 1, colour, 1, 1};
        const TexturedVertex quad[6] = {tl, tr, bl, tr, br, bl};
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), quad, 6);
        // Over it, blended: 140 to 148 wide.
        executor->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
        executor->SetTexture(0, textures[k][2]);
        const float size = 140.0f + 2.0f * (float)(index % 5);
        std::vector<TexturedVertex> emblem = TexturedQuad(150.3f - size / 2, 110.6f - size / 2, size, size, ~0u);
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), emblem.data(), (uint32_t)emblem.size());
        return WholeAndDamaged::Shown(executor);
    };
    std::vector<uint32_t> before;
    for (int index = 0; index < 8; index++)
    {
        SCOPED_TRACE(index);
        const std::vector<uint32_t> expected = frame(0, index), got = frame(1, index);
        size_t wrong = 0, changed = 0;
        for (size_t i = 0; i < expected.size(); i++)
        {
            wrong += got[i] != expected[i];
            changed += !before.empty() && expected[i] != before[i];
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_TRUE(before.empty() || changed > 5000u) << changed;
        before = expected;
    }
    PlatD3dDamageStats stats = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(damaged, &stats));
    EXPECT_GE(stats.partialFrames, 3u);
    EXPECT_GE(stats.shownRows, 3u);
    EXPECT_GE(stats.drawnAround, 3u);
    EXPECT_GE(stats.layerFrames, 3u);
}

// A see-through disc moving across a busy picture, to a new place in every frame, through
// the damage executor over the processor's: each frame's damage takes in where the disc was
// in the frame before, and only there, also after a frame read back half-way (sent in two
// parts, so that the one after it is drawn whole). The frames come out as the processor
// draws them whole.
TEST(PlatD3dDamageShowTest, AMovingDiscIsTakenFromWhereItWasInTheFrameBefore)
{
    WholeAndDamaged pair;
    PlatD3dExecutor *whole = pair.whole, *damaged = pair.damaged;
    const std::vector<uint32_t> busy = WholeAndDamaged::Busy(32, 11);
    std::vector<uint32_t> disc(64 * 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            disc[(size_t)y * 64 + x] = (std::hypot(x - 31.5f, y - 31.5f) <= 20.0f ? 0xFF000000u : 0u) | 0x3060F0u;
    uint32_t textures[2][2];
    ASSERT_TRUE(pair.OpenBlended(textures, {32, 64}, busy, disc));
    const uint32_t fvf = PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1;
    auto frame = [&](int k, int index, bool readHalfWay) {
        PlatD3dExecutor *executor = k ? damaged : whole;
        std::vector<uint32_t> pixels(320 * 240);
        executor->BeginScene();
        executor->SetTexture(0, textures[k][0]);
        std::vector<TexturedVertex> quad = TexturedQuad(0, 0, 320, 240, ~0u);
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), quad.data(), (uint32_t)quad.size());
        // 96 pixels wide, of which the middle 60 or so show.
        executor->SetTexture(0, textures[k][1]);
        quad = TexturedQuad(10.3f + 21.0f * (float)index, 5.6f + 13.0f * (float)index, 96, 96, ~0u);
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), quad.data(), (uint32_t)quad.size());
        if (readHalfWay)
        {
            EXPECT_TRUE(executor->ReadBackBuffer(pixels.data(), 320, 240));
        }
        quad = TexturedQuad(250, 170, 40, 40, ~0u);
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), quad.data(), (uint32_t)quad.size());
        executor->EndScene();
        EXPECT_TRUE(executor->Present());
        EXPECT_TRUE(executor->ReadBackBuffer(pixels.data(), 320, 240));
        return pixels;
    };
    // Drawn in areas: the frames compared with the one before, from the third on, but the
    // one drawn whole to keep the picture as a layer (the second compared), the one sent in
    // two parts and the one after it.
    std::string inAreas;
    uint64_t partial = 0;
    for (int index = 0; index < 10; index++)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(WholeAndDamaged::PixelsApart(frame(0, index, index == 5), frame(1, index, index == 5)), 0u);
        PlatD3dDamageStats stats = {};
        ASSERT_TRUE(PlatD3dGetDamageStats(damaged, &stats));
        const bool areas = stats.partialFrames > partial;
        inAreas += areas ? 'a' : '-';
        partial = stats.partialFrames;
        if (areas)
        {
            EXPECT_LE(stats.lastPixels, 2u * 96u * 96u);
        }
    }
    EXPECT_EQ(inAreas, "--a-a--a-a");
}

// A game's screen: a clear, a band along the top whose tint moves in play and stops when
// the game ends, and a ball moving below it in every frame. While the band changes, the
// areas start from the clear's colour and draw the band again; once it has stayed the
// same for a while, one frame is drawn whole to keep the band as the layer, the areas
// start from a copy of it and only the ball is drawn again. The band changing again
// gives the layer up. Every frame comes out as the processor draws it whole.
TEST(PlatD3dDamageShowTest, AKeptLayerGivesWayToADeeperOneOnceTheCallsAfterItStayTheSame)
{
    WholeAndDamaged pair;
    PlatD3dExecutor *whole = pair.whole, *damaged = pair.damaged;
    const std::vector<uint32_t> busy = WholeAndDamaged::Busy(32, 5);
    uint32_t textures[2];
    for (int k = 0; k < 2; k++)
    {
        ASSERT_TRUE(pair.Open(k));
        textures[k] = pair.Texture(k, 32, 32, busy);
    }
    auto frame = [&](int k, int index, uint32_t tint) {
        return WholeAndDamaged::BandAndBall(k ? damaged : whole, textures[k], tint,
                                            20.25f + 3.0f * (float)(index % 60), 12.5f);
    };
    // The band's tint moving for 40 frames, still for 60, moving again for 10.
    auto tintOf = [](int index) {
        const int step = index < 40 ? index : index < 100 ? 40 : index;
        return 0xFF000000u | (uint32_t)(0x80 + step) << 16 | 0xC0FFu;
    };
    // Frames drawn whole to keep a layer: the clear's early on, the band's once it has
    // been still, the clear's again once the band moves again.
    std::vector<int> kept;
    uint64_t keptBefore = 0;
    for (int index = 0; index < 110; index++)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(WholeAndDamaged::PixelsApart(frame(0, index, tintOf(index)), frame(1, index, tintOf(index))), 0u);
        PlatD3dDamageStats stats = {};
        ASSERT_TRUE(PlatD3dGetDamageStats(damaged, &stats));
        EXPECT_EQ(stats.wholeForDamage, 0u);
        if (stats.wholeForLayer > keptBefore)
            kept.push_back(index);
        keptBefore = stats.wholeForLayer;
    }
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_LT(kept[0], 10);
    EXPECT_GT(kept[1], 40 + 20);
    EXPECT_LT(kept[1], 100);
    EXPECT_GT(kept[2], 100);
}

// A band whose tint steps every fourth frame (a menu title drifting through colours one
// level at a time) over a clear, and a ball after it moving every frame: once the band
// has changed soon after a layer was kept past it, the layers are kept short of it and
// its steps are areas like the ball's, not frames drawn whole to keep a layer again;
// every frame looks as drawn whole.
TEST(PlatD3dDamageShowTest, ACallThatChangesNowAndThenKeepsTheLayersShortOfIt)
{
    WholeAndDamaged pair;
    PlatD3dExecutor *whole = pair.whole, *damaged = pair.damaged;
    const std::vector<uint32_t> busy = WholeAndDamaged::Busy(32, 5);
    uint32_t textures[2];
    for (int k = 0; k < 2; k++)
    {
        ASSERT_TRUE(pair.Open(k));
        textures[k] = pair.Texture(k, 32, 32, busy);
    }
    auto frame = [&](int k, int index) {
        const uint32_t tint = 0xFF000000u | (uint32_t)(0x80 + index / 4) << 16 | 0xC0FFu;
        return WholeAndDamaged::BandAndBall(k ? damaged : whole, textures[k], tint,
                                            20.25f + 2.0f * (float)(index % 120), 100.5f);
    };
    for (int index = 0; index < 240; index++)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(WholeAndDamaged::PixelsApart(frame(0, index), frame(1, index)), 0u);
    }
    PlatD3dDamageStats stats = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(damaged, &stats));
    // The clear's layer early on, the one past the band between two of its steps, the
    // clear's again: no more.
    EXPECT_LE(stats.wholeForLayer, 3u);
    EXPECT_EQ(stats.wholeForDamage, 0u);
    EXPECT_GE(stats.partialFrames, 230u);
}

// The same screen through the recorder: once the deeper layer is kept, a frame's areas
// start from a copy of it and draw only the ball.
TEST_F(PlatD3dDamageTest, ADeeperLayerLeavesOnlyTheMovingDrawInTheAreas)
{
    recorder->keepsLayer = true;
    texture = executor->CreateTexture(8, 8, PLAT_FMT_A8R8G8B8);
    auto frame = [&](int index, uint32_t tint) {
        executor->BeginScene();
        executor->Clear({0, 0, 320, 240}, PLAT_CLEAR_TARGET, 0xFF000000u, 1.0f);
        executor->SetTexture(0, 0);
        Draw(Quad(0, 0, 320, 30, tint));
        executor->SetTexture(0, texture);
        Draw(Quad(20.0f + 3.0f * (float)index, 100, 24, 24));
        executor->EndScene();
        EXPECT_TRUE(executor->Present());
    };
    for (int index = 0; index < 20; index++)
        frame(index, 0xFF000000u | (uint32_t)index);
    EXPECT_EQ(recorder->CountKind(PLAT_REC_KEEP_LAYER), 0);
    recorder->Clear();
    frame(20, 0xFF000000u | 20u);
    // The band in the areas with the ball, from the clear's colour.
    EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), 2u);
    EXPECT_GE(Sent(PLAT_REC_FILL_RECTS).size(), 1u);
    for (int index = 21; index < 60; index++)
        frame(index, 0xFF000000u | 20u);
    EXPECT_EQ(recorder->CountKind(PLAT_REC_KEEP_LAYER), 1);
    recorder->Clear();
    frame(60, 0xFF000000u | 20u);
    EXPECT_EQ(Sent(PLAT_REC_RESTORE_LAYER).size(), 1u);
    EXPECT_EQ(Sent(PLAT_REC_FILL_RECTS).size(), 0u);
    EXPECT_EQ(Sent(PLAT_REC_DRAW).size(), 1u);
}

// Frames whose damage cuts across filtered sprites (a grid of balls drawn at half their
// textures' size over a stretched backdrop, one ball moving): the areas drawn again come
// out as the processor draws the whole frame, to the last step of every channel.
TEST(PlatD3dDamageShowTest, SpritesAcrossTheAreasEdgesAreDrawnAsInTheWholeFrame)
{
    WholeAndDamaged pair;
    PlatD3dExecutor *whole = pair.whole, *damaged = pair.damaged;
    const std::vector<uint32_t> busy = WholeAndDamaged::Busy(64, 17), ball = WholeAndDamaged::Busy(64, 18, 0xC0000000u);
    uint32_t textures[2][2];
    ASSERT_TRUE(pair.OpenBlended(textures, {64, 64}, busy, ball));
    const uint32_t fvf = PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1;
    auto frame = [&](int k, int index) {
        PlatD3dExecutor *executor = k ? damaged : whole;
        executor->BeginScene();
        executor->SetTexture(0, textures[k][0]);
        std::vector<TexturedVertex> quad = TexturedQuad(-0.37f, 0.21f, 320.9f, 240.3f, 0xFFE0C0A0u);
        executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), quad.data(), (uint32_t)quad.size());
        executor->SetTexture(0, textures[k][1]);
        for (int row = 0; row < 6; row++)
            for (int column = 0; column < 9; column++)
            {
                const bool moving = row == 2 && column == 4;
                const float x = 10.3f + 31.7f * (float)column + (row % 2) * 15.9f + (moving ? 2.3f * index : 0.0f);
                quad = TexturedQuad(x, 12.6f + 27.4f * (float)row, 31.55f, 31.55f, ~0u);
                executor->Draw(PLAT_PT_TRIANGLELIST, fvf, sizeof(TexturedVertex), quad.data(),
                               (uint32_t)quad.size());
            }
        return WholeAndDamaged::Shown(executor);
    };
    for (int index = 0; index < 24; index++)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(WholeAndDamaged::PixelsApart(frame(0, index), frame(1, index)), 0u);
    }
    PlatD3dDamageStats stats = {};
    ASSERT_TRUE(PlatD3dGetDamageStats(damaged, &stats));
    EXPECT_GE(stats.partialFrames, 18u);
}
} // namespace
