// The processor's executor off-screen: which pixels a quad covers at fractional places,
// the blend factors and stage operations with the software GL renderer's rounding,
// filtering, the scissor and viewport, clears, kept layers and fills, texture read-back,
// rows left out, draws held to rectangles, and the span loops of the common draws against
// the general loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PlatD3dExecutor.h"
#include "PlatD3dSoftInternal.h"

namespace
{

constexpr int kWidth = 64, kHeight = 48;
const uint32_t kQuadFvf = PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1;

struct QuadVertex
{
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

class SoftTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatD3dPresentParameters parameters = {};
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
        parameters.windowed = 1;
        executor.reset(PlatD3dCreateSoftExecutor(&parameters));
        ASSERT_TRUE(executor->Open(parameters));
        executor->SetViewport({0, 0, kWidth, kHeight, 0.0f, 1.0f});
        executor->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
        Stage(PLAT_TOP_MODULATE, PLAT_TOP_MODULATE);
        Sampler(PLAT_TEXF_POINT, PLAT_TADDRESS_CLAMP);
        executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0xFF000000u, 1.0f);
    }
    void TearDown() override { PlatD3dSoftSetGeneralOnly(false); }

    // Colour and alpha operations of texture by diffuse.
    void Stage(uint32_t colourOp, uint32_t alphaOp)
    {
        executor->SetTextureStageState(0, PLAT_TSS_COLOROP, colourOp);
        executor->SetTextureStageState(0, PLAT_TSS_COLORARG1, PLAT_TA_TEXTURE);
        executor->SetTextureStageState(0, PLAT_TSS_COLORARG2, PLAT_TA_DIFFUSE);
        executor->SetTextureStageState(0, PLAT_TSS_ALPHAOP, alphaOp);
        executor->SetTextureStageState(0, PLAT_TSS_ALPHAARG1, PLAT_TA_TEXTURE);
        executor->SetTextureStageState(0, PLAT_TSS_ALPHAARG2, PLAT_TA_DIFFUSE);
    }
    void Sampler(uint32_t filter, uint32_t address)
    {
        executor->SetSamplerState(0, PLAT_SAMP_MAGFILTER, filter);
        executor->SetSamplerState(0, PLAT_SAMP_MINFILTER, filter);
        executor->SetSamplerState(0, PLAT_SAMP_ADDRESSU, address);
        executor->SetSamplerState(0, PLAT_SAMP_ADDRESSV, address);
    }
    void Blend(uint32_t source, uint32_t dest)
    {
        executor->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);
        executor->SetRenderState(PLAT_RS_SRCBLEND, source);
        executor->SetRenderState(PLAT_RS_DESTBLEND, dest);
    }
    uint32_t Texture(uint32_t width, uint32_t height, const std::vector<uint32_t> &texels,
                     PlatD3dFormat format = PLAT_FMT_A8R8G8B8)
    {
        uint32_t id = executor->CreateTexture(width, height, format);
        executor->UpdateTexture(id, texels.data());
        return id;
    }
    // A pre-transformed quad as a strip of two triangles.
    void Quad(float left, float top, float right, float bottom, uint32_t diffuse, float u0 = 0.0f, float v0 = 0.0f,
              float u1 = 1.0f, float v1 = 1.0f)
    {
        const QuadVertex quad[4] = {{left, top, 0, 1, diffuse, u0, v0},
                                    {right, top, 0, 1, diffuse, u1, v0},
                                    {left, bottom, 0, 1, diffuse, u0, v1},
                                    {right, bottom, 0, 1, diffuse, u1, v1}};
        executor->Draw(PLAT_PT_TRIANGLESTRIP, kQuadFvf, sizeof(QuadVertex), quad, 4);
    }
    std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> pixels(kWidth * kHeight);
        EXPECT_TRUE(executor->ReadBackBuffer(pixels.data(), kWidth, kHeight));
        return pixels;
    }
    uint32_t At(int x, int y) { return Pixels()[(size_t)y * kWidth + x]; }
    // The smallest rectangle holding every pixel that is not black ({0,0,0,0}: none).
    PlatD3dRect Covered()
    {
        std::vector<uint32_t> pixels = Pixels();
        PlatD3dRect rect = {kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
                if (pixels[(size_t)y * kWidth + x] != 0xFF000000u)
                    rect = {std::min(rect.left, x), std::min(rect.top, y), std::max(rect.right, x + 1),
                            std::max(rect.bottom, y + 1)};
        return rect.right ? rect : PlatD3dRect{0, 0, 0, 0};
    }

    std::unique_ptr<PlatD3dExecutor> executor;
};

void ExpectRect(const PlatD3dRect &got, const PlatD3dRect &expected)
{
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.top, expected.top);
    EXPECT_EQ(got.right, expected.right);
    EXPECT_EQ(got.bottom, expected.bottom);
}

// Pixel centres sit 1/64 inside the quad's corners at whole places: a quad covers the
// pixels from its left and top corner to before its right and bottom one. A corner 1/64
// further lies on the centres, where GL's rule (rows from the bottom) takes the left and
// the bottom edge.
TEST_F(SoftTest, AQuadCoversThePixelsOfItsCentreRule)
{
    const float tie = 1.0f / 64.0f;
    const struct
    {
        float left, top, right, bottom;
        PlatD3dRect covered;
    } cases[] = {
        {10, 10, 20, 20, {10, 10, 20, 20}},
        {10 + tie, 10 + tie, 20 + tie, 20 + tie, {10, 11, 20, 21}},
        {10.5f, 10.5f, 20.5f, 20.5f, {11, 11, 21, 21}},
        {9.98f, 9.98f, 19.98f, 19.98f, {10, 10, 20, 20}},
        {10.02f, 10.02f, 20.02f, 20.02f, {11, 11, 21, 21}},
        {10.2f, 10.2f, 10.9f, 10.9f, {11, 11, 11, 11}}, // no centre inside
        {10, 10, 10.5f, 10.5f, {10, 10, 11, 11}},
        {-5, -5, 3, 2, {0, 0, 3, 2}},
        {60, 40, 70, 60, {60, 40, 64, 48}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " - " << c.right << "," << c.bottom);
        executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0, 1.0f);
        Quad(c.left, c.top, c.right, c.bottom, 0xFFFFFFFFu);
        PlatD3dRect expected = c.covered;
        if (expected.left == expected.right)
            expected = {0, 0, 0, 0};
        ExpectRect(Covered(), expected);
    }
}

// Triangles facing away are culled by the cull mode; a strip keeps the winding of its
// first triangle.
TEST_F(SoftTest, CullingByTheWindingOnTheScreen)
{
    const struct
    {
        uint32_t mode;
        bool clockwiseDrawn, anticlockwiseDrawn;
    } cases[] = {{PLAT_CULL_NONE, true, true}, {PLAT_CULL_CCW, true, false}, {PLAT_CULL_CW, false, true}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.mode);
        executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0, 1.0f);
        executor->SetRenderState(PLAT_RS_CULLMODE, c.mode);
        const QuadVertex clockwise[3] = {
            {0, 0, 0, 1, 0xFFFFFFFFu}, {20, 0, 0, 1, 0xFFFFFFFFu}, {0, 20, 0, 1, 0xFFFFFFFFu}};
        const QuadVertex anticlockwise[3] = {
            {30, 0, 0, 1, 0xFFFFFFFFu}, {30, 20, 0, 1, 0xFFFFFFFFu}, {50, 0, 0, 1, 0xFFFFFFFFu}};
        executor->Draw(PLAT_PT_TRIANGLELIST, kQuadFvf, sizeof(QuadVertex), clockwise, 3);
        executor->Draw(PLAT_PT_TRIANGLELIST, kQuadFvf, sizeof(QuadVertex), anticlockwise, 3);
        // The strip's corners go left top, right top, left bottom, right bottom: clockwise.
        Quad(0, 30, 20, 45, 0xFFFFFFFFu);
        EXPECT_EQ(At(2, 2) != 0xFF000000u, c.clockwiseDrawn);
        EXPECT_EQ(At(32, 2) != 0xFF000000u, c.anticlockwiseDrawn);
        EXPECT_EQ(At(10, 40) != 0xFF000000u, c.clockwiseDrawn);
    }
}

// Blending of an untextured colour over a grey of 191: products rounded as the software
// renderer's 8-bit blender rounds them (a hair low: 191 x 253 / 255 = 189.5 gives 189), sums
// at most 255, and factors of the destination's alpha read it as 1.
TEST_F(SoftTest, BlendFactorsWithTheRenderersRounding)
{
    const struct
    {
        uint32_t source, dest, colour;
        uint32_t red; // of the result over 191
    } cases[] = {
        {PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA, 0x02000000u, 189},
        {PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA, 0x80FF0000u, 223},
        {PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA, 0xFF400000u, 64},
        {PLAT_BLEND_ONE, PLAT_BLEND_ONE, 0x00800000u, 255},
        {PLAT_BLEND_SRCALPHA, PLAT_BLEND_ONE, 0x40400000u, 207},
        {PLAT_BLEND_ZERO, PLAT_BLEND_SRCCOLOR, 0xFF800000u, 96},
        {PLAT_BLEND_DESTCOLOR, PLAT_BLEND_ZERO, 0xFF800000u, 96},
        {PLAT_BLEND_ONE, PLAT_BLEND_INVSRCCOLOR, 0xFF400000u, 207},
        {PLAT_BLEND_INVDESTCOLOR, PLAT_BLEND_ONE, 0xFF400000u, 207},
        {PLAT_BLEND_DESTALPHA, PLAT_BLEND_INVDESTALPHA, 0x00200000u, 32},
        {PLAT_BLEND_SRCALPHASAT, PLAT_BLEND_ONE, 0xFFFF0000u, 191},
    };
    executor->SetTexture(0, 0);
    for (bool general : {false, true})
        for (const auto &c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.source << "/" << c.dest << " " << std::hex << c.colour
                                            << (general ? " general" : " spans"));
            PlatD3dSoftSetGeneralOnly(general);
            executor->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 0);
            executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0xFFBFBFBFu, 1.0f);
            Blend(c.source, c.dest);
            Quad(0, 0, 8, 8, c.colour);
            EXPECT_EQ((At(4, 4) >> 16) & 0xFF, c.red);
            EXPECT_EQ(At(4, 4) >> 24, 0xFFu);
        }
}

// The stage on a texel of 0x80604020 (alpha 0x80) and a diffuse colour of 0x40C08040: each
// operation as GL's program computes it in floats, rounded to the nearest 8-bit step. A
// texture without alpha samples an alpha of 1; no texture samples opaque white.
TEST_F(SoftTest, StageOperationsRoundToTheNearestStep)
{
    const uint32_t diffuse = 0x40C08040u;
    const struct
    {
        uint32_t colourOp, alphaOp;
        PlatD3dFormat format;
        bool textured;
        uint32_t expected; // what the blend of one over zero leaves: 0xAARRGGBB with alpha in the source
    } cases[] = {
        {PLAT_TOP_MODULATE, PLAT_TOP_MODULATE, PLAT_FMT_A8R8G8B8, true, 0x20482008u},
        {PLAT_TOP_SELECTARG1, PLAT_TOP_SELECTARG2, PLAT_FMT_A8R8G8B8, true, 0x40604020u},
        {PLAT_TOP_SELECTARG2, PLAT_TOP_SELECTARG1, PLAT_FMT_A8R8G8B8, true, 0x80C08040u},
        {PLAT_TOP_MODULATE2X, PLAT_TOP_MODULATE, PLAT_FMT_A8R8G8B8, true, 0x20914010u},
        {PLAT_TOP_ADD, PLAT_TOP_ADD, PLAT_FMT_A8R8G8B8, true, 0xC0FFC060u},
        {PLAT_TOP_BLENDTEXTUREALPHA, PLAT_TOP_SELECTARG1, PLAT_FMT_A8R8G8B8, true, 0x80906030u},
        {PLAT_TOP_DISABLE, PLAT_TOP_SELECTARG1, PLAT_FMT_A8R8G8B8, true, 0x40C08040u},
        {PLAT_TOP_MODULATE, PLAT_TOP_MODULATE, PLAT_FMT_X8R8G8B8, true, 0x40482008u},
        {PLAT_TOP_MODULATE, PLAT_TOP_MODULATE, PLAT_FMT_A8R8G8B8, false, 0x40C08040u},
    };
    for (bool general : {false, true})
        for (const auto &c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.colourOp << "/" << c.alphaOp << " format " << c.format
                                            << (c.textured ? "" : " no texture") << (general ? " general" : " spans"));
            PlatD3dSoftSetGeneralOnly(general);
            uint32_t texture = Texture(1, 1, {0x80604020u}, c.format);
            executor->SetTexture(0, c.textured ? texture : 0);
            Stage(c.colourOp, c.alphaOp);
            // Colour straight, and the alpha read through a blend of the destination's colour
            // (white) by the source alpha.
            executor->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 0);
            Quad(0, 0, 4, 4, diffuse);
            EXPECT_EQ(At(1, 1) & 0xFFFFFFu, c.expected & 0xFFFFFFu);
            executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0xFFFFFFFFu, 1.0f);
            Blend(PLAT_BLEND_ZERO, PLAT_BLEND_SRCALPHA);
            Quad(0, 0, 4, 4, diffuse);
            EXPECT_EQ(At(1, 1) & 0xFFu, c.expected >> 24);
            executor->DestroyTexture(texture);
        }
}

// A 2 x 2 texture over 4 x 4 pixels (the values as GL draws them on the software
// renderer): point filtering repeats each texel on 2 x 2 pixels; linear filtering gives
// near each texel's centre nearly the texel and between them mixtures weighted in 256ths
// rounded to the nearest; clamping holds the edge texels, wrapping mixes in the far side.
TEST_F(SoftTest, FilteringAtTexelCentresAndBetween)
{
    // Red 0, 255 across the top, 64, 128 across the bottom.
    const uint32_t texture = Texture(2, 2, {0xFF000000u, 0xFFFF0000u, 0xFF400000u, 0xFF800000u});
    executor->SetTexture(0, texture);
    Stage(PLAT_TOP_SELECTARG1, PLAT_TOP_SELECTARG1);
    const struct
    {
        uint32_t filter, address;
        uint32_t rows[4][4]; // red of the 4 x 4 pixels
    } cases[] = {
        {PLAT_TEXF_POINT,
         PLAT_TADDRESS_CLAMP,
         {{0, 0, 255, 255}, {0, 0, 255, 255}, {64, 64, 128, 128}, {64, 64, 128, 128}}},
        // The second pixel's centre lies 1/128 of a texel past the first texel's (a weight of
        // 2/256), the third's 1/128 past half way (130/256).
        {PLAT_TEXF_LINEAR,
         PLAT_TADDRESS_CLAMP,
         {{0, 2, 129, 255}, {1, 2, 129, 254}, {33, 34, 113, 191}, {64, 65, 97, 128}}},
        {PLAT_TEXF_LINEAR,
         PLAT_TADDRESS_WRAP,
         {{111, 33, 113, 191}, {126, 2, 129, 252}, {111, 34, 113, 190}, {96, 65, 97, 129}}},
    };
    for (bool general : {false, true})
        for (const auto &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "filter " << c.filter << " address " << c.address
                                            << (general ? " general" : " spans"));
            PlatD3dSoftSetGeneralOnly(general);
            Sampler(c.filter, c.address);
            Quad(0, 0, 4, 4, 0xFFFFFFFFu);
            std::vector<uint32_t> pixels = Pixels();
            for (int y = 0; y < 4; y++)
                for (int x = 0; x < 4; x++)
                    EXPECT_EQ((pixels[(size_t)y * kWidth + x] >> 16) & 0xFF, c.rows[y][x]) << "at " << x << "," << y;
        }
}

// The scissor cuts draws and clears; the viewport cuts draws; a clear's colour is opaque
// whatever its alpha.
TEST_F(SoftTest, ScissorViewportAndClears)
{
    executor->SetTexture(0, 0);
    executor->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 1);
    executor->SetScissorRect({10, 5, 30, 25});
    Quad(0, 0, 64, 48, 0xFFFFFFFFu);
    ExpectRect(Covered(), {10, 5, 30, 25});

    executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0x00123456u, 1.0f);
    EXPECT_EQ(At(12, 6), 0xFF123456u);
    EXPECT_EQ(At(9, 6), 0xFF000000u);
    executor->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 0);

    executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0, 1.0f);
    executor->SetViewport({40, 20, 16, 8, 0.0f, 1.0f});
    Quad(0, 0, 64, 48, 0xFFFFFFFFu);
    ExpectRect(Covered(), {40, 20, 56, 28});
}

// A kept layer comes back in the rectangles asked for, over what was drawn since; filled
// rectangles are opaque in their colour; textures give back what they were given.
TEST_F(SoftTest, LayersFillsAndTextureReadBack)
{
    EXPECT_TRUE(executor->KeepsBackBuffer());
    EXPECT_TRUE(executor->CanKeepLayer());
    EXPECT_FALSE(executor->RestoreLayer(nullptr, 0));
    executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0xFF102030u, 1.0f);
    ASSERT_TRUE(executor->KeepLayer());
    executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0xFFFFFFFFu, 1.0f);
    const PlatD3dRect back[2] = {{2, 2, 6, 6}, {60, 40, 70, 50}};
    ASSERT_TRUE(executor->RestoreLayer(back, 2));
    EXPECT_EQ(At(2, 2), 0xFF102030u);
    EXPECT_EQ(At(5, 5), 0xFF102030u);
    EXPECT_EQ(At(6, 6), 0xFFFFFFFFu);
    EXPECT_EQ(At(63, 47), 0xFF102030u);
    const PlatD3dRect fill = {20, 20, 22, 21};
    ASSERT_TRUE(executor->FillRects(&fill, 1, 0x00ABCDEFu));
    EXPECT_EQ(At(21, 20), 0xFFABCDEFu);
    EXPECT_EQ(At(21, 21), 0xFFFFFFFFu);

    std::vector<uint32_t> texels = {0x00010203u, 0x80FFFFFFu, 0x12345678u, 0xFF000000u, 0x7F7F7F7Fu, 0x01020304u};
    ASSERT_TRUE(executor->CanReadTextures());
    for (PlatD3dFormat format : {PLAT_FMT_A8R8G8B8, PLAT_FMT_X8R8G8B8})
    {
        uint32_t texture = Texture(3, 2, texels, format);
        std::vector<uint32_t> read(texels.size());
        ASSERT_TRUE(executor->ReadTexture(texture, read.data()));
        EXPECT_EQ(read, texels);
        executor->DestroyTexture(texture);
        EXPECT_FALSE(executor->ReadTexture(texture, read.data()));
    }
    std::vector<uint32_t> wrongSize(10 * 10);
    EXPECT_FALSE(executor->ReadBackBuffer(wrongSize.data(), 10, 10));
    uint32_t fence = executor->CreateFence();
    executor->IssueFence(fence);
    EXPECT_TRUE(executor->IsFenceDone(fence, false));
}

// The span loops of the common draws give the general loop's pixels: textured quads at
// random places and scales, of random colours, over the stage's, filter's, address
// mode's and blend's kinds; lists of quads of a colour each, lit colours between steps,
// rotated quads and textures of sizes other than powers of two.
// Rows left out (a run of each hidden, or all but a run of each shown) keep their pixels
// through every kind of draw, in the span loops and in the general loop; the others come
// out as without them, and once no row is left out, all do.
TEST_F(SoftTest, RowsLeftOutKeepTheirPixels)
{
    std::mt19937 random(3);
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t &texel : texels)
        texel = random() | 0xFF000000u;
    const uint32_t texture = Texture(16, 16, texels);
    Sampler(PLAT_TEXF_LINEAR, PLAT_TADDRESS_WRAP);
    executor->SetTexture(0, texture);
    const uint32_t background = 0xFF102030u;
    auto draw = [&]() {
        executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, background, 1.0f);
        // Upright, and turned.
        Quad(-2.3f, -1.7f, 66.1f, 50.2f, 0xFFFFFFFFu, 0.0f, 0.0f, 2.3f, 1.7f);
        const QuadVertex turned[3] = {{3.2f, 40.1f, 0, 1, 0xFFC0FFE0u, 0.1f, 0.9f},
                                      {60.7f, 30.4f, 0, 1, 0xFFC0FFE0u, 0.8f, 0.7f},
                                      {20.5f, 2.3f, 0, 1, 0xFFC0FFE0u, 0.3f, 0.05f}};
        executor->Draw(PLAT_PT_TRIANGLELIST, kQuadFvf, sizeof(QuadVertex), turned, 3);
        return Pixels();
    };
    const int32_t top = 10, spans[4][2] = {{5, 20}, {0, kWidth}, {30, 31}, {40, 40}};
    for (int pass = 0; pass < 4; pass++)
    {
        const bool shown = pass % 2 != 0, general = pass >= 2;
        SCOPED_TRACE(std::string(shown ? "shown" : "hidden") + (general ? ", general loop" : ""));
        PlatD3dSoftSetGeneralOnly(general);
        const std::vector<uint32_t> whole = draw();
        auto leaveOut = [&](uint32_t count) {
            return shown ? executor->ShowRows(top, count, count ? spans : nullptr)
                         : executor->HideRows(top, count, count ? spans : nullptr);
        };
        ASSERT_TRUE(leaveOut(4));
        const std::vector<uint32_t> drawn = draw();
        size_t wrong = 0;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
            {
                const int row = y - top;
                const bool inSpan = row >= 0 && row < 4 && x >= spans[row][0] && x < spans[row][1];
                const uint32_t expected = inSpan != shown ? background : whole[(size_t)y * kWidth + x];
                wrong += drawn[(size_t)y * kWidth + x] != expected;
            }
        EXPECT_EQ(wrong, 0u);
        leaveOut(0);
        EXPECT_TRUE(draw() == whole);
    }
}

// Draws held to rectangles (the changed areas of a frame): inside them each pixel as the
// draw alone gives it, whichever way it is drawn (a sprite upright, a triangle turned, a
// list of quads of a colour each), and outside them the pixels as they were.
TEST_F(SoftTest, DrawsHeldToRectanglesDrawTheirPixelsAsTheyWouldWhole)
{
    std::mt19937 random(7);
    std::vector<uint32_t> texels(16 * 16);
    for (uint32_t &texel : texels)
        texel = random();
    executor->SetTexture(0, Texture(16, 16, texels));
    Sampler(PLAT_TEXF_LINEAR, PLAT_TADDRESS_WRAP);
    Blend(PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA);
    const uint32_t background = 0xFF102030u;
    auto draw = [&]() {
        executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, background, 1.0f);
        Quad(-2.3f, 1.7f, 60.1f, 45.2f, 0xFFFFFFFFu, 0.1f, 0.2f, 1.9f, 1.4f);
        const QuadVertex turned[3] = {{3.2f, 40.1f, 0, 1, 0xFFC0FFE0u, 0.1f, 0.9f},
                                      {60.7f, 30.4f, 0, 1, 0xFFC0FFE0u, 0.8f, 0.7f},
                                      {20.5f, 2.3f, 0, 1, 0xFFC0FFE0u, 0.3f, 0.05f}};
        executor->Draw(PLAT_PT_TRIANGLELIST, kQuadFvf, sizeof(QuadVertex), turned, 3);
        std::vector<QuadVertex> sparks;
        for (int k = 0; k < 5; k++)
        {
            const float x = 4.3f + 11.5f * (float)k, y = 6.6f + 7.25f * (float)k;
            const uint32_t colour = 0x80FF8040u + (uint32_t)k * 0x10000010u;
            const QuadVertex tl = {x, y, 0, 1, colour, 0, 0}, tr = {x + 9.5f, y, 0, 1, colour, 1, 0},
                             bl = {x, y + 9.5f, 0, 1, colour, 0, 1}, br = {x + 9.5f, y + 9.5f, 0, 1, colour, 1, 1};
            sparks.insert(sparks.end(), {tl, tr, bl, tr, br, bl});
        }
        executor->Draw(PLAT_PT_TRIANGLELIST, kQuadFvf, sizeof(QuadVertex), sparks.data(), (uint32_t)sparks.size());
        return Pixels();
    };
    const std::vector<uint32_t> whole = draw();
    const PlatD3dRect rects[3] = {{5, 3, 29, 17}, {29, 3, 30, 40}, {40, 20, 64, 48}};
    ASSERT_TRUE(executor->ClipDraws(rects, 3));
    const std::vector<uint32_t> held = draw();
    size_t wrong = 0, inside = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++)
        {
            bool in = false;
            for (const PlatD3dRect &rect : rects)
                in = in || (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom);
            inside += in && whole[(size_t)y * kWidth + x] != background;
            wrong += held[(size_t)y * kWidth + x] != (in ? whole[(size_t)y * kWidth + x] : background);
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(inside, 500u);
    ASSERT_TRUE(executor->ClipDraws(nullptr, 0));
    EXPECT_TRUE(draw() == whole);
}

// A sprite opaque in its middle and clear round it, blended over a busy picture: the
// eight-pixel loop takes its runs of all opaque and all clear pixels short, and the span
// loops leave out the pixels of clear texels where they leave the destination as it is;
// they must leave what the general loop leaves, also where the clear texels are drawn
// (not blended, or with the colour's alpha).
TEST_F(SoftTest, OpaqueAndClearRunsBlendAsTheGeneralLoopDoes)
{
    std::mt19937 random(5);
    std::vector<uint32_t> background(16 * 16), sprite(16 * 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
        {
            background[(size_t)y * 16 + x] = random() | 0xFF000000u;
            sprite[(size_t)y * 16 + x] =
                (random() & 0xFFFFFFu) | (x >= 3 && x < 13 && y >= 3 && y < 13 ? 0xFF000000u : 0u);
        }
    const uint32_t under = Texture(16, 16, background), over = Texture(16, 16, sprite);
    Sampler(PLAT_TEXF_LINEAR, PLAT_TADDRESS_CLAMP);
    const struct
    {
        bool blended;
        uint32_t source, dest; // blend factors
        // The texture's alpha (SELECTARG1), the colour's (SELECTARG2), or both through a
        // table that keeps a clear texel clear (MODULATE2X) or not (ADD).
        uint32_t alphaOp;
    } cases[] = {
        {true, PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA, PLAT_TOP_SELECTARG1},
        {true, PLAT_BLEND_SRCALPHA, PLAT_BLEND_ONE, PLAT_TOP_SELECTARG1},
        {true, PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA, PLAT_TOP_SELECTARG2},
        {true, PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA, PLAT_TOP_MODULATE2X},
        {true, PLAT_BLEND_SRCALPHA, PLAT_BLEND_ONE, PLAT_TOP_ADD},
        {false, PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA, PLAT_TOP_SELECTARG1},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "blended " << c.blended << ", blend " << c.source << ", " << c.dest
                                        << ", alpha " << c.alphaOp);
        std::vector<uint32_t> pictures[2];
        for (int way = 0; way < 2; way++)
        {
            PlatD3dSoftSetGeneralOnly(way == 1);
            executor->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 0);
            executor->SetTexture(0, under);
            Quad(0, 0, kWidth, kHeight, 0xFFFFFFFFu);
            // Drawn larger than its texels (runs of many pixels) and smaller.
            Blend(c.source, c.dest);
            executor->SetRenderState(PLAT_RS_ALPHABLENDENABLE, c.blended);
            executor->SetTexture(0, over);
            Stage(PLAT_TOP_MODULATE, c.alphaOp);
            Quad(1.3f, 2.6f, 61.7f, 45.2f, 0xFFC0E0A0u);
            Quad(20.2f, 10.4f, 33.9f, 22.1f, 0xFFFFFFFFu, 0.1f, 0.05f, 0.9f, 0.95f);
            // Turned, its clear corners at the ends of its rows, clamped and wrapped.
            for (uint32_t address : {PLAT_TADDRESS_CLAMP, PLAT_TADDRESS_WRAP})
            {
                Sampler(PLAT_TEXF_LINEAR, address);
                const QuadVertex turned[4] = {{30.3f, 3.7f, 0, 1, 0xFFFFFFFFu, 0, 0},
                                              {52.6f, 19.1f, 0, 1, 0xFFFFFFFFu, 1, 0},
                                              {14.9f, 26.0f, 0, 1, 0xFFFFFFFFu, 0, 1},
                                              {37.2f, 41.4f, 0, 1, 0xFFFFFFFFu, 1, 1}};
                executor->Draw(PLAT_PT_TRIANGLESTRIP, kQuadFvf, sizeof(QuadVertex), turned, 4);
            }
            Sampler(PLAT_TEXF_LINEAR, PLAT_TADDRESS_CLAMP);
            Stage(PLAT_TOP_MODULATE, PLAT_TOP_MODULATE);
            pictures[way] = Pixels();
        }
        size_t differ = 0;
        for (size_t i = 0; i < pictures[0].size(); i++)
            differ += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differ, 0u);
    }
}

TEST_F(SoftTest, SpanLoopsDrawTheGeneralLoopsPixels)
{
    std::mt19937 random(7);
    std::vector<uint32_t> texels(16 * 8);
    for (uint32_t &texel : texels)
        texel = random();
    const uint32_t texture = Texture(16, 8, texels), opaque = Texture(16, 8, texels, PLAT_FMT_X8R8G8B8);
    const uint32_t odd = Texture(12, 10, std::vector<uint32_t>(texels.begin(), texels.begin() + 120));
    // Places and texture coordinates of no round fraction: both loops agree but for a
    // value that falls on the boundary between two steps of a weight, and then as GL's
    // own floats might fall on either side.
    auto place = [&](float range) { return (float)((double)random() / 4294967296.0 * range); };
    const uint32_t operations[] = {PLAT_TOP_MODULATE, PLAT_TOP_SELECTARG1, PLAT_TOP_SELECTARG2,
                                   PLAT_TOP_MODULATE2X, PLAT_TOP_ADD, PLAT_TOP_BLENDTEXTUREALPHA};
    const uint32_t blends[][2] = {{PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA}, {PLAT_BLEND_SRCALPHA, PLAT_BLEND_ONE},
                                  {PLAT_BLEND_ONE, PLAT_BLEND_ZERO}, {PLAT_BLEND_DESTCOLOR, PLAT_BLEND_INVSRCCOLOR},
                                  {PLAT_BLEND_INVDESTCOLOR, PLAT_BLEND_SRCCOLOR}};
    PlatD3dMaterial material = {};
    material.ambient = {0.3f, 0.61f, 0.9f, 1.0f};
    material.emissive = {0.11f, 0.2f, 0.05f, 0.0f};
    material.diffuse = {1.0f, 1.0f, 1.0f, 0.7f};
    executor->SetMaterial(material);
    executor->SetRenderState(PLAT_RS_AMBIENT, 0xFF808080u);
    PlatMatrix pixels = {{2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1}};
    PlatMatrix identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    executor->SetTransform(PLAT_TS_WORLD, identity);
    executor->SetTransform(PLAT_TS_VIEW, identity);
    executor->SetTransform(PLAT_TS_PROJECTION, pixels);
    struct Corner
    {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    // Compared after every 50 draws: a later draw covers what an earlier one drew wrong.
    for (int drawn = 50; drawn <= 600; drawn += 50)
    {
        SCOPED_TRACE(drawn);
        // The span loops eight pixels at a time where the processor can, four at a time, and
        // the general loop.
        std::vector<uint32_t> pictures[3];
        for (int way = 0; way < 3; way++)
        {
            const bool wide = PlatD3dSoftSetWideSpans(way == 0);
            PlatD3dSoftSetGeneralOnly(way == 2);
            random.seed(11);
            executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0xFF406080u, 1.0f);
            for (int i = 0; i < drawn; i++)
            {
                executor->SetTexture(0, i % 7 == 0 ? 0 : i % 5 == 0 ? odd : i % 3 == 0 ? opaque : texture);
                Stage(operations[random() % 6], operations[random() % 6]);
                Sampler(random() % 2 ? PLAT_TEXF_LINEAR : PLAT_TEXF_POINT,
                        random() % 2 ? PLAT_TADDRESS_CLAMP : PLAT_TADDRESS_WRAP);
                const uint32_t *blend = blends[random() % 5];
                Blend(blend[0], blend[1]);
                executor->SetRenderState(PLAT_RS_ALPHABLENDENABLE, random() % 4 != 0);
                const float x = place(60) - 4, y = place(44) - 4, w = place(40), h = place(30);
                const float u0 = place(2) - 1, v0 = place(2) - 1, u1 = place(3), v1 = place(3);
                const uint32_t kind = random() % 5;
                if (kind == 0)
                    Quad(x, y, x + w, y + h, random(), u0, v0, u1, v1);
                else if (kind == 4)
                {
                    // Drawn smaller than its texels, inside the texture: no tap wraps.
                    const float left = place(0.2f), top = place(0.2f);
                    Quad(x, y, x + w * 0.3f, y + h * 0.3f, random(), left, top, left + 0.5f + place(0.3f),
                         top + 0.5f + place(0.3f));
                }
                else if (kind == 1)
                {
                    // Three quads of a colour each in one list, the last with a corner of its own.
                    QuadVertex list[18];
                    for (int q = 0; q < 3; q++)
                    {
                        const uint32_t colour = random();
                        const float left = x + q * 5.0f, top = y + q * 3.0f;
                        const QuadVertex corners[6] = {
                            {left, top, 0, 1, colour, u0, v0},         {left + w, top, 0, 1, colour, u1, v0},
                            {left, top + h, 0, 1, colour, u0, v1},     {left + w, top, 0, 1, colour, u1, v0},
                            {left + w, top + h, 0, 1, colour, u1, v1}, {left, top + h, 0, 1, colour, u0, v1}};
                        std::copy(corners, corners + 6, list + q * 6);
                    }
                    list[17].diffuse = random();
                    executor->Draw(PLAT_PT_TRIANGLELIST, kQuadFvf, sizeof(QuadVertex), list, 18);
                }
                else
                {
                    // Lit or not, turned by a quarter of its size (and shaded from corner to
                    // corner), through the matrices.
                    executor->SetRenderState(PLAT_RS_LIGHTING, kind == 2);
                    const float turn = kind == 3 ? w * 0.25f : 0.0f;
                    const uint32_t colour = random(), shade = kind == 3 ? colour ^ 0x60A05030u : colour;
                    const Corner strip[4] = {{x, y, 0.5f, colour, u0, v0},
                                             {x + w, y + turn, 0.5f, shade, u1, v0},
                                             {x - turn, y + h, 0.5f, colour, u0, v1},
                                             {x + w - turn, y + h + turn, 0.5f, colour, u1, v1}};
                    executor->Draw(PLAT_PT_TRIANGLESTRIP, PLAT_FVF_XYZ | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1,
                                   sizeof(Corner), strip, 4);
                    executor->SetRenderState(PLAT_RS_LIGHTING, 0);
                }
            }
            pictures[way] = Pixels();
            PlatD3dSoftSetWideSpans(wide);
        }
        for (int way = 0; way < 2; way++)
        {
            size_t differ = 0;
            for (size_t i = 0; i < pictures[way].size(); i++)
                differ += pictures[way][i] != pictures[2][i];
            EXPECT_EQ(differ, 0u) << (way == 0 ? "eight at a time" : "four at a time");
        }
    }
}

// Lit colours between steps that take turns, more of them than the stage's tables are kept
// for, each with blue and red alike: the span loops' tables give the general loop's pixels.
TEST_F(SoftTest, ColoursBetweenStepsTakingTurnsGiveTheGeneralLoopsPixels)
{
    std::vector<uint32_t> texels(8 * 8);
    for (uint32_t i = 0; i < texels.size(); i++)
        texels[i] = (i * 4 + 3) << 24 | ((i * 0x030507u) & 0xFFFFFFu);
    const uint32_t texture = Texture(8, 8, texels);
    PlatMatrix pixels = {{2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1}};
    PlatMatrix identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    executor->SetTransform(PLAT_TS_WORLD, identity);
    executor->SetTransform(PLAT_TS_VIEW, identity);
    executor->SetTransform(PLAT_TS_PROJECTION, pixels);
    executor->SetRenderState(PLAT_RS_AMBIENT, 0xFFFFFFFFu);
    struct Corner
    {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    };
    std::vector<uint32_t> pictures[2];
    for (int way = 0; way < 2; way++)
    {
        PlatD3dSoftSetGeneralOnly(way == 1);
        executor->Clear({0, 0, kWidth, kHeight}, PLAT_CLEAR_TARGET, 0xFF406080u, 1.0f);
        executor->SetTexture(0, texture);
        Stage(PLAT_TOP_MODULATE, PLAT_TOP_MODULATE);
        Sampler(PLAT_TEXF_POINT, PLAT_TADDRESS_CLAMP);
        Blend(PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA);
        executor->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);
        executor->SetRenderState(PLAT_RS_LIGHTING, 1);
        for (int i = 0; i < 12; i++)
        {
            PlatD3dMaterial material = {};
            const float alike = 0.1f + 0.07f * (float)i;
            material.ambient = {alike, 0.5f + 0.013f * (float)i, alike, 1.0f};
            material.diffuse = {1.0f, 1.0f, 1.0f, 0.3f + 0.05f * (float)i};
            executor->SetMaterial(material);
            const float x = (float)(i % 4) * 16.0f, y = (float)(i / 4) * 16.0f;
            const Corner strip[4] = {{x, y, 0.5f, 0xFFFFFFFFu, 0, 0},
                                     {x + 14, y, 0.5f, 0xFFFFFFFFu, 1, 0},
                                     {x, y + 14, 0.5f, 0xFFFFFFFFu, 0, 1},
                                     {x + 14, y + 14, 0.5f, 0xFFFFFFFFu, 1, 1}};
            executor->Draw(PLAT_PT_TRIANGLESTRIP, PLAT_FVF_XYZ | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1, sizeof(Corner),
                           strip, 4);
        }
        executor->SetRenderState(PLAT_RS_LIGHTING, 0);
        pictures[way] = Pixels();
    }
    PlatD3dSoftSetGeneralOnly(false);
    size_t differ = 0;
    for (size_t i = 0; i < pictures[0].size(); i++)
        differ += pictures[0][i] != pictures[1][i];
    EXPECT_EQ(differ, 0u);
}

} // namespace
