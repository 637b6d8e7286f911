// The OpenGL executor (needs a display: run under Xvfb): an anti-aliased back buffer is
// resolved for reading back, and a slanted edge gets mixed pixels; a device on a window
// of its back buffer's size draws straight into the window, where destination alpha
// still reads as 1; programs specialised to the texture stage draw the pixels of the
// general program; grey textures held as two channels draw the pixels of four.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "BlendedFrame.h"
#include "PlatD3dExecutor.h"
#include "PlatD3dInternal.h"
#include "PlatWin.h"

namespace
{

// What the X server shows in the window, as 0xFFRRGGBB rows from the top (empty when it
// is not an X window).
std::vector<uint32_t> WindowShows(PlatWindow *window, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    std::vector<uint32_t> shown;
    if (!SDL_GetWindowWMInfo((SDL_Window *)PlatWinGetNativeWindow(window), &info) || info.subsystem != SDL_SYSWM_X11)
        return shown;
    XImage *image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, (unsigned)width, (unsigned)height,
                              AllPlanes, ZPixmap);
    if (!image)
        return shown;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            shown.push_back(0xFF000000u | (uint32_t)XGetPixel(image, x, y));
    XDestroyImage(image);
    return shown;
}

// The frame as the window shows it is the back buffer read after its present.
void ExpectWindowShows(PlatWindow *window, const std::vector<uint32_t> &pixels, int width, int height, int frame)
{
    std::vector<uint32_t> shown = WindowShows(window, width, height);
    if (shown.empty())
        return;
    size_t differ = 0, first = 0;
    for (size_t i = shown.size(); i-- > 0;)
        if (shown[i] != pixels[i])
            differ++, first = i;
    EXPECT_EQ(differ, 0u) << "frame " << frame << ", first at " << first % width << "," << first / width << ": "
                          << std::hex << shown[first] << " not " << pixels[first];
}

// A window of a back buffer's size for a device to draw straight into.
PlatWindow *OpenWindow(const char *title, int width, int height)
{
    PlatWindowParms windowParms = {};
    windowParms.title = title;
    windowParms.x = windowParms.y = -1;
    windowParms.width = width;
    windowParms.height = height;
    PlatWindow *window = PlatWinCreateWindow(&windowParms);
    EXPECT_NE(window, nullptr) << PlatWinGetErrorText();
    return window;
}

// A GL device with a back buffer of the given size on a display of one adapter: on
// `window` when one is given, else off screen; `multiSample` samples when above 1.
struct GLDevice
{
    PlatD3d *d3d = nullptr;
    PlatD3dDevice *device = nullptr;

    bool Open(uint32_t width, uint32_t height, PlatWindow *window = nullptr, uint32_t multiSample = 0)
    {
        PlatD3dFakeDisplay display = {};
        display.adapterCount = 1;
        display.adapters[0].desktop = {1280, 1024, 60, PLAT_FMT_X8R8G8B8};
        display.adapters[0].modes[0] = display.adapters[0].desktop;
        display.adapters[0].modeCount = 1;
        if (multiSample > 1)
            display.adapters[0].multiSampleTypes = 1u << multiSample;
        PlatD3dSetFakeDisplay(&display);
        d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION);
        if (!d3d)
            return false;
        PlatD3dPresentParameters parameters = {};
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
        parameters.windowed = 1;
        parameters.deviceWindow = window;
        parameters.multiSampleType = multiSample;
        parameters.enableAutoDepthStencil = 1;
        parameters.autoDepthStencilFormat = PLAT_FMT_D24X8;
        // OpenGL itself, where the machine's choice would be the processor's executor.
        PlatD3dSetExecutorFactory(PlatD3dCreateGLExecutor);
        PlatResult result = PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, window, 0, &parameters, &device);
        PlatD3dSetExecutorFactory(nullptr);
        EXPECT_EQ(result, PLAT_D3D_OK) << PlatD3dGetErrorText();
        return result == PLAT_D3D_OK;
    }
    void Close()
    {
        if (device)
        {
            EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
        }
        if (d3d)
            PlatD3dRelease(d3d);
        device = nullptr;
        d3d = nullptr;
        PlatD3dSetFakeDisplay(nullptr);
    }
    ~GLDevice() { Close(); }
};


// First: SDL brought up again after a GL context was made in an earlier video session
// may settle on a driver that shows nothing, and this test needs the real display.
TEST(PlatD3dGLTest, AWindowOfTheBackBuffersSizeIsDrawnIntoDirectlyAndItsAlphaReadsAsOne)
{
    PlatWindow *window = OpenWindow("Direct", 64, 48);
    ASSERT_NE(window, nullptr);
    // Not through a buffer of ours shown from shared memory (the test below).
    PlatD3dGLSetShowPixels(false);
    GLDevice gl;
    bool opened = gl.Open(64, 48, window);
    PlatD3dGLSetShowPixels(true);
    ASSERT_TRUE(opened);
    PlatD3dDevice *device = gl.device;
    EXPECT_NE(strstr(PlatD3dDeviceGetRendererText(device), "drawing into the window"), nullptr)
        << PlatD3dDeviceGetRendererText(device);

    // White taken by the destination's alpha over black: white only when that alpha is 1.
    PlatD3dDeviceBeginScene(device);
    PlatD3dDeviceClear(device, 0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0x00000000u, 1.0f, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_ALPHABLENDENABLE, 1);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_SRCBLEND, PLAT_BLEND_DESTALPHA);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_DESTBLEND, PLAT_BLEND_ZERO);
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE);
    ASSERT_EQ(displaytest::DrawColouredRect(device, 0, 0, 64, 48, 0xFFFFFFFFu), PLAT_D3D_OK);
    PlatD3dDeviceEndScene(device);
    std::vector<uint32_t> pixels(64 * 48);
    ASSERT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), 64, 48), PLAT_D3D_OK);
    EXPECT_EQ(pixels[24 * 64 + 32], 0xFFFFFFFFu);
    EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
    gl.Close();
    PlatWinDestroyWindow(window);
}

TEST(PlatD3dGLTest, AntiAliasedBackBufferResolvesForReadBack)
{
    GLDevice gl;
    ASSERT_TRUE(gl.Open(32, 32, nullptr, 4));
    PlatD3dDevice *device = gl.device;

    PlatD3dDeviceBeginScene(device);
    PlatD3dDeviceClear(device, 0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, 0);
    // A white triangle over the lower left half, in pixels.
    struct Vertex
    {
        float x, y, z, rhw;
        uint32_t colour;
    } vertices[3] = {{0, 0, 0, 1, 0xFFFFFFFFu}, {32, 32, 0, 1, 0xFFFFFFFFu}, {0, 32, 0, 1, 0xFFFFFFFFu}};
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE);
    ASSERT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLELIST, 1, vertices, sizeof(Vertex)), PLAT_D3D_OK);
    PlatD3dDeviceEndScene(device);
    EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);

    std::vector<uint32_t> pixels(32 * 32);
    ASSERT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), 32, 32), PLAT_D3D_OK);
    EXPECT_EQ(pixels[2 * 32 + 28], 0xFF000000u);
    EXPECT_EQ(pixels[28 * 32 + 2], 0xFFFFFFFFu);
    std::set<uint32_t> edge;
    for (int i = 0; i < 32; i++)
        edge.insert(pixels[i * 32 + i]);
    bool mixed = false;
    for (uint32_t pixel : edge)
        mixed = mixed || (pixel != 0xFF000000u && pixel != 0xFFFFFFFFu);
    EXPECT_TRUE(mixed);
}

// Vertices streamed through many times the driver's buffers: draws of a few megabytes
// each, every frame, still draw their own vertices once the stream goes round its buffers
// and starts again in one that earlier draws read.
TEST(PlatD3dGLTest, DrawsKeepTheirVerticesWhenTheStreamGoesRoundItsBuffers)
{
    GLDevice gl;
    ASSERT_TRUE(gl.Open(32, 32));
    PlatD3dDevice *device = gl.device;
    struct Vertex
    {
        float x, y, z, rhw;
        uint32_t colour;
    };
    // A list of about 2.4 MB whose triangles cover nothing but its last quad, of `colour`.
    auto list = [](float x, float y, float w, float h, uint32_t colour) {
        std::vector<Vertex> vertices(120000, Vertex{0, 0, 0, 1, 0xFFFF00FFu});
        const Vertex quad[6] = {{x, y, 0, 1, colour},     {x + w, y, 0, 1, colour}, {x, y + h, 0, 1, colour},
                                {x + w, y, 0, 1, colour}, {x + w, y + h, 0, 1, colour}, {x, y + h, 0, 1, colour}};
        std::copy(quad, quad + 6, vertices.end() - 6);
        return vertices;
    };
    std::vector<uint32_t> pixels(32 * 32);
    for (int frame = 0; frame < 8; frame++)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const uint32_t left = 0xFF000000u | (0x201000u * (uint32_t)(frame + 1));
        const uint32_t right = 0xFF000000u | (0x000C18u * (uint32_t)(frame + 1));
        const float top = (float)(frame * 3);
        std::vector<Vertex> first = list(0, top, 16, 4, left), second = list(16, top, 16, 4, right);
        PlatD3dDeviceBeginScene(device);
        PlatD3dDeviceClear(device, 0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, 0);
        PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE);
        for (const std::vector<Vertex> *vertices : {&first, &second})
            ASSERT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLELIST, (uint32_t)vertices->size() / 3,
                                                   vertices->data(), sizeof(Vertex)),
                      PLAT_D3D_OK);
        PlatD3dDeviceEndScene(device);
        EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
        ASSERT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), 32, 32), PLAT_D3D_OK);
        size_t wrong = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
            {
                const bool inside = y >= frame * 3 && y < frame * 3 + 4;
                const uint32_t expected = !inside ? 0xFF000000u : x < 16 ? left : right;
                wrong += pixels[(size_t)y * 32 + x] != expected;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

// One stage state of the table, with the render states that pick a program.
struct StageCase
{
    const char *name;
    uint32_t colourOp, colourArg1, colourArg2;
    uint32_t alphaOp, alphaArg1, alphaArg2;
    bool specular, lighting, textured;
};

// Quads over a coloured background, blended by their alpha: one pre-transformed with
// diffuse and specular colours on the left; on the right two through a perspective
// transform (moved a little for each row, so that a program used again must take the
// new matrix), the upper one lit as the row says, the lower one the other way, so that
// a second program draws with a matrix the first one took.
void DrawStageScene(PlatD3dDevice *device, PlatD3dTexture *texture, const StageCase &row, int rowIndex)
{
    PlatD3dDeviceBeginScene(device);
    PlatD3dDeviceClear(device, 0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF336699u, 1.0f, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_ZENABLE, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_CULLMODE, PLAT_CULL_NONE);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_ALPHABLENDENABLE, 1);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_SRCBLEND, PLAT_BLEND_SRCALPHA);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_SPECULARENABLE, row.specular ? 1 : 0);
    PlatD3dDeviceSetSamplerState(device, 0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
    PlatD3dDeviceSetSamplerState(device, 0, PLAT_SAMP_MINFILTER, PLAT_TEXF_LINEAR);
    PlatD3dDeviceSetTexture(device, 0, row.textured ? texture : nullptr);
    PlatD3dDeviceSetTextureStageState(device, 0, PLAT_TSS_COLOROP, row.colourOp);
    PlatD3dDeviceSetTextureStageState(device, 0, PLAT_TSS_COLORARG1, row.colourArg1);
    PlatD3dDeviceSetTextureStageState(device, 0, PLAT_TSS_COLORARG2, row.colourArg2);
    PlatD3dDeviceSetTextureStageState(device, 0, PLAT_TSS_ALPHAOP, row.alphaOp);
    PlatD3dDeviceSetTextureStageState(device, 0, PLAT_TSS_ALPHAARG1, row.alphaArg1);
    PlatD3dDeviceSetTextureStageState(device, 0, PLAT_TSS_ALPHAARG2, row.alphaArg2);

    struct ScreenVertex
    {
        float x, y, z, rhw;
        uint32_t diffuse, specular;
        float u, v;
    } screen[4] = {{1, 1, 0, 1, 0xFFFF8040u, 0xFF102030u, -0.3f, -0.2f},
                   {31, 2, 0, 1, 0x8040FF80u, 0xFF403020u, 1.6f, -0.2f},
                   {2, 31, 0, 1, 0xC08080FFu, 0xFF000000u, -0.3f, 1.4f},
                   {30, 30, 0, 1, 0x20FFFFFFu, 0xFF605040u, 1.6f, 1.4f}};
    PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, 0);
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_SPECULAR | PLAT_FVF_TEX1);
    EXPECT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLESTRIP, 2, screen, sizeof(ScreenVertex)),
              PLAT_D3D_OK);

    PlatMatrix identity, projection, rotation, translation, world;
    PlatD3dxMatrixIdentity(&identity);
    PlatD3dxMatrixPerspectiveFovRH(&projection, 1.0f, 2.0f, 0.1f, 10.0f);
    PlatD3dxMatrixRotationY(&rotation, 0.6f);
    PlatD3dxMatrixTranslation(&translation, 1.0f + 0.03f * rowIndex, 0.0f, -2.0f);
    PlatD3dxMatrixMultiply(&world, &rotation, &translation);
    PlatD3dDeviceSetTransform(device, PLAT_TS_PROJECTION, &projection);
    PlatD3dDeviceSetTransform(device, PLAT_TS_VIEW, &identity);
    PlatD3dDeviceSetTransform(device, PLAT_TS_WORLD, &world);
    PlatD3dMaterial material = {};
    material.diffuse = {0.5f, 0.5f, 0.5f, 0.7f};
    material.ambient = {0.5f, 0.6f, 0.4f, 1.0f};
    material.emissive = {0.2f, 0.1f, 0.3f, 1.0f};
    PlatD3dDeviceSetMaterial(device, &material);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_AMBIENT, 0xFF808080u);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_DIFFUSEMATERIALSOURCE, PLAT_MCS_COLOR1);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_AMBIENTMATERIALSOURCE, PLAT_MCS_MATERIAL);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_EMISSIVEMATERIALSOURCE, PLAT_MCS_MATERIAL);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, row.lighting ? 1 : 0);
    struct WorldVertex
    {
        float x, y, z;
        uint32_t diffuse;
        float u, v;
    } world3d[4] = {{-0.6f, 0.9f, 0, 0xFFFFFFFFu, 0.0f, 0.0f},
                    {0.6f, 0.9f, 0, 0x9020A0F0u, 2.0f, 0.0f},
                    {-0.6f, 0.05f, 0, 0xE0F0A020u, 0.0f, 2.0f},
                    {0.6f, 0.05f, 0, 0x40808080u, 2.0f, 2.0f}};
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZ | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1);
    EXPECT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLESTRIP, 2, world3d, sizeof(WorldVertex)),
              PLAT_D3D_OK);
    for (WorldVertex &vertex : world3d)
        vertex.y -= 0.95f;
    PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, row.lighting ? 0 : 1);
    EXPECT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLESTRIP, 2, world3d, sizeof(WorldVertex)),
              PLAT_D3D_OK);
    PlatD3dDeviceEndScene(device);
}

// A texture of `size` x `size` texels, each `texel(x, y)`, made row by row; NULL when the
// device cannot make it.
template <typename Texel> PlatD3dTexture *MakeTexture(PlatD3dDevice *device, int size, Texel texel)
{
    PlatD3dTexture *made = nullptr;
    EXPECT_EQ(PlatD3dDeviceCreateTexture(device, (uint32_t)size, (uint32_t)size, 1, 0, PLAT_FMT_A8R8G8B8,
                                         PLAT_POOL_MANAGED, &made),
              PLAT_D3D_OK);
    if (!made)
        return nullptr;
    PlatD3dLockedRect locked;
    const PlatResult lockedResult = PlatD3dTextureLockRect(made, 0, &locked, nullptr, 0);
    EXPECT_EQ(lockedResult, PLAT_D3D_OK);
    if (lockedResult == PLAT_D3D_OK)
    {
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                ((uint32_t *)((uint8_t *)locked.bits + y * locked.pitch))[x] = texel(x, y);
        EXPECT_EQ(PlatD3dTextureUnlockRect(made, 0), PLAT_D3D_OK);
    }
    return made;
}

TEST(PlatD3dGLTest, SpecialisedProgramsDrawThePixelsOfTheGeneralOne)
{
    const StageCase cases[] = {
        {"texture x diffuse, texture alpha", PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT,
         PLAT_TOP_SELECTARG1, PLAT_TA_TEXTURE, PLAT_TA_CURRENT, false, false, true},
        {"texture x diffuse, alpha multiplied", PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT,
         PLAT_TOP_MODULATE, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, false, false, true},
        {"alpha blended by the texture's", PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT,
         PLAT_TOP_BLENDTEXTUREALPHA, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, false, false, true},
        {"colour blended by the texture's alpha", PLAT_TOP_BLENDTEXTUREALPHA, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE,
         PLAT_TOP_SELECTARG2, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, false, false, true},
        {"the diffuse colour under the texture's alpha", PLAT_TOP_SELECTARG2, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE,
         PLAT_TOP_MODULATE, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, false, false, true},
        {"doubled, added", PLAT_TOP_MODULATE2X, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_ADD, PLAT_TA_TEXTURE,
         PLAT_TA_DIFFUSE, false, false, true},
        {"added colour, alpha left to the diffuse", PLAT_TOP_ADD, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE,
         PLAT_TOP_DISABLE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, false, false, true},
        {"stage off: the diffuse colour", PLAT_TOP_DISABLE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT, PLAT_TOP_MODULATE,
         PLAT_TA_TEXTURE, PLAT_TA_CURRENT, false, false, true},
        {"an operation the shader lacks takes the first argument", 10, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, 24,
         PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, false, false, true},
        {"specular added", PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT, PLAT_TOP_SELECTARG1,
         PLAT_TA_TEXTURE, PLAT_TA_CURRENT, true, false, true},
        {"lit", PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT, PLAT_TOP_MODULATE, PLAT_TA_DIFFUSE,
         PLAT_TA_TEXTURE, false, true, true},
        {"lit, specular on, no texture", PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT,
         PLAT_TOP_BLENDTEXTUREALPHA, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, true, true, false},
        {"no texture, the arguments select it", PLAT_TOP_SELECTARG1, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE,
         PLAT_TOP_SELECTARG1, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, false, false, false},
    };
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));

    GLDevice gl;
    ASSERT_TRUE(gl.Open(64, 32));
    PlatD3dDevice *device = gl.device;
    // Colours and alphas that differ from texel to texel, so that filtering mixes them.
    uint32_t seed = 12345;
    PlatD3dTexture *texture = MakeTexture(device, 8, [&seed](int, int) {
        seed = seed * 1103515245u + 12345u;
        return seed;
    });
    ASSERT_NE(texture, nullptr);

    // Specialised, general, then specialised again in the other order: each program met
    // again after others drew must have caught up with the state they changed.
    uint32_t builtBefore = PlatD3dGLGetSpecialisedCount();
    std::vector<std::vector<uint32_t>> specialised(count, std::vector<uint32_t>(64 * 32));
    for (int i = 0; i < count; i++)
    {
        DrawStageScene(device, texture, cases[i], i);
        ASSERT_EQ(PlatD3dDeviceReadBackBuffer(device, specialised[i].data(), 64, 32), PLAT_D3D_OK);
    }
    EXPECT_GE(PlatD3dGLGetSpecialisedCount() - builtBefore, 10u);
    PlatD3dGLSetGeneralOnly(true);
    std::vector<uint32_t> pixels(64 * 32);
    for (int i = 0; i < count; i++)
    {
        SCOPED_TRACE(cases[i].name);
        DrawStageScene(device, texture, cases[i], i);
        ASSERT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), 64, 32), PLAT_D3D_OK);
        int differing = 0;
        for (size_t p = 0; p < pixels.size(); p++)
            differing += pixels[p] != specialised[i][p];
        EXPECT_EQ(differing, 0);
        // Every quad drew: none of their places is the bare background.
        EXPECT_NE(pixels[16 * 64 + 16], 0xFF336699u);
        EXPECT_NE(pixels[8 * 64 + 48], 0xFF336699u);
        EXPECT_NE(pixels[24 * 64 + 48], 0xFF336699u);
    }
    PlatD3dGLSetGeneralOnly(false);
    for (int i = count - 1; i >= 0; i--)
    {
        SCOPED_TRACE(cases[i].name);
        DrawStageScene(device, texture, cases[i], i);
        ASSERT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), 64, 32), PLAT_D3D_OK);
        EXPECT_TRUE(pixels == specialised[i]);
    }
    PlatD3dTextureRelease(texture);
}

// A texture whose texels are grey (blue, green and red alike) is held as two channels; it
// draws the pixels it drew when held as four, in every stage state of the table, opaque
// or not, and a lock gives its texels back as they were sent.
TEST(PlatD3dGLTest, GreyTexturesHeldAsTwoChannelsDrawThePixelsOfFourChannels)
{
    const StageCase cases[] = {
        {"texture x diffuse, texture alpha", PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT,
         PLAT_TOP_SELECTARG1, PLAT_TA_TEXTURE, PLAT_TA_CURRENT, false, false, true},
        {"texture alone", PLAT_TOP_SELECTARG1, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_SELECTARG1,
         PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, false, false, true},
        {"colour blended by the texture's alpha", PLAT_TOP_BLENDTEXTUREALPHA, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE,
         PLAT_TOP_SELECTARG2, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, false, false, true},
        {"doubled, added, lit, specular", PLAT_TOP_MODULATE2X, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_ADD,
         PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, true, true, true},
    };
    GLDevice gl;
    ASSERT_TRUE(gl.Open(64, 32));
    PlatD3dDevice *device = gl.device;
    for (PlatD3dFormat format : {PLAT_FMT_A8R8G8B8, PLAT_FMT_X8R8G8B8})
    {
        SCOPED_TRACE(format == PLAT_FMT_X8R8G8B8 ? "X8R8G8B8" : "A8R8G8B8");
        // Greys and alphas that differ from texel to texel, an odd width so that rows of
        // two-byte texels do not fill whole words.
        const uint32_t width = 9, height = 7;
        std::vector<uint32_t> texels(width * height);
        uint32_t seed = 777;
        for (uint32_t &texel : texels)
        {
            seed = seed * 1103515245u + 12345u;
            uint32_t grey = (seed >> 8) & 0xFF, alpha = seed >> 24;
            texel = alpha << 24 | grey << 16 | grey << 8 | grey;
        }
        std::vector<std::vector<uint32_t>> drawn[2];
        for (bool twoChannels : {false, true})
        {
            PlatD3dGLSetGreyAsTwoChannels(twoChannels);
            PlatD3dTexture *texture = nullptr;
            ASSERT_EQ(PlatD3dDeviceCreateTexture(device, width, height, 1, 0, format, PLAT_POOL_MANAGED, &texture),
                      PLAT_D3D_OK);
            PlatD3dLockedRect locked;
            ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, 0), PLAT_D3D_OK);
            for (uint32_t y = 0; y < height; y++)
                memcpy((uint8_t *)locked.bits + y * locked.pitch, &texels[y * width], width * 4);
            ASSERT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
            ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, PLAT_LOCK_READONLY), PLAT_D3D_OK);
            for (uint32_t y = 0; y < height; y++)
                EXPECT_EQ(memcmp((uint8_t *)locked.bits + y * locked.pitch, &texels[y * width], width * 4), 0)
                    << "row " << y << (twoChannels ? ", two channels" : ", four channels");
            ASSERT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
            for (int i = 0; i < (int)(sizeof(cases) / sizeof(cases[0])); i++)
            {
                DrawStageScene(device, texture, cases[i], i);
                drawn[twoChannels].emplace_back(64 * 32);
                ASSERT_EQ(PlatD3dDeviceReadBackBuffer(device, drawn[twoChannels].back().data(), 64, 32),
                          PLAT_D3D_OK);
            }
            PlatD3dTextureRelease(texture);
        }
        PlatD3dGLSetGreyAsTwoChannels(true);
        for (size_t i = 0; i < drawn[0].size(); i++)
        {
            SCOPED_TRACE(cases[i].name);
            int differing = 0;
            for (size_t p = 0; p < drawn[0][i].size(); p++)
                differing += drawn[0][i][p] != drawn[1][i][p];
            EXPECT_EQ(differing, 0);
            EXPECT_NE(drawn[1][i][16 * 64 + 16], 0xFF336699u);
        }
    }
}

} // namespace

// ---- Frames drawn again only where they changed -------------------------------------------

namespace damage
{

struct Vertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

void Quad(std::vector<Vertex> *out, float x, float y, float w, float h, uint32_t top, uint32_t bottom)
{
    Vertex v[6] = {{x, y, 0, 1, top},     {x + w, y, 0, 1, top},        {x, y + h, 0, 1, bottom},
                   {x + w, y, 0, 1, top}, {x + w, y + h, 0, 1, bottom}, {x, y + h, 0, 1, bottom}};
    out->insert(out->end(), v, v + 6);
}

void DrawList(PlatD3dDevice *device, const std::vector<Vertex> &vertices)
{
    ASSERT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLELIST, (uint32_t)vertices.size() / 3,
                                           vertices.data(), sizeof(Vertex)),
              PLAT_D3D_OK);
}


struct TexturedVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

struct WorldVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// A square of half-side `size` turned by `angle` round (cx, cy), its corners clockwise
// on the screen, its texture a little beyond its edges.
template <typename V> void Turned(V *corners, float cx, float cy, float size, float angle, uint32_t colour)
{
    const float c = cosf(angle) * size, s = sinf(angle) * size;
    const float dx[4] = {-c + s, c + s, c - s, -c - s}, dy[4] = {-s - c, s - c, s + c, -s + c};
    const float u[4] = {-0.2f, 1.3f, 1.3f, -0.2f}, v[4] = {-0.2f, -0.2f, 1.3f, 1.3f};
    for (int i = 0; i < 4; i++)
    {
        corners[i].x = cx + dx[i];
        corners[i].y = cy + dy[i];
        corners[i].z = 0;
        corners[i].colour = colour;
        corners[i].u = u[i];
        corners[i].v = v[i];
    }
}

// Turned, textured squares of one colour that move each frame: one as a fan of
// pre-transformed corners, one as a strip placed by the transforms (a flat projection
// of pixels, a turn and a move in the world matrix, the turn a little further each
// frame: the draws under a matrix that changed are damage in both frames).
void DrawTurned(PlatD3dDevice *device, PlatD3dTexture *texture, float step)
{
    PlatD3dDeviceSetRenderState(device, PLAT_RS_CULLMODE, PLAT_CULL_CCW);
    PlatD3dDeviceSetTextureStageState(device, 0, PLAT_TSS_ALPHAOP, PLAT_TOP_MODULATE);
    PlatD3dDeviceSetTextureStageState(device, 0, PLAT_TSS_ALPHAARG2, PLAT_TA_DIFFUSE);
    PlatD3dDeviceSetTexture(device, 0, texture);
    PlatD3dDeviceSetSamplerState(device, 0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
    PlatD3dDeviceSetSamplerState(device, 0, PLAT_SAMP_MINFILTER, PLAT_TEXF_LINEAR);
    TexturedVertex fan[4];
    Turned(fan, 120 - 2.3f * step, 98 - 1.7f * step, 13.5f, 0.3f + 0.11f * step, 0xC0FFE0A0u);
    for (TexturedVertex &corner : fan)
        corner.rhw = 1;
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1);
    EXPECT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLEFAN, 2, fan, sizeof(TexturedVertex)),
              PLAT_D3D_OK);

    PlatMatrix identity, projection, turn, move, world;
    PlatD3dxMatrixIdentity(&identity);
    PlatD3dxMatrixOrthoOffCenterLH(&projection, 0, 160, 120, 0, 0, 1);
    PlatD3dxMatrixRotationZ(&turn, -0.2f - 0.03f * step);
    PlatD3dxMatrixTranslation(&move, 40, 95, 0);
    PlatD3dxMatrixMultiply(&world, &turn, &move);
    PlatD3dDeviceSetTransform(device, PLAT_TS_PROJECTION, &projection);
    PlatD3dDeviceSetTransform(device, PLAT_TS_VIEW, &identity);
    PlatD3dDeviceSetTransform(device, PLAT_TS_WORLD, &world);
    WorldVertex square[4], strip[4];
    Turned(square, -1.9f * step, 2.6f * step, 24.0f, -0.07f * step, 0x90A0FFC0u);
    // Corners in strip order: top left, top right, bottom left, bottom right.
    strip[0] = square[0];
    strip[1] = square[1];
    strip[2] = square[3];
    strip[3] = square[2];
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZ | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1);
    EXPECT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLESTRIP, 2, strip, sizeof(WorldVertex)),
              PLAT_D3D_OK);
    PlatD3dDeviceSetTexture(device, 0, nullptr);
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE);
}

// Textured corners drawn with `texture` (`count` primitives), the texture and the layout
// of plain coloured corners set back after.
void DrawTextured(PlatD3dDevice *device, PlatD3dTexture *texture, PlatD3dPrimitive primitive, uint32_t count,
                  const TexturedVertex *corners)
{
    PlatD3dDeviceSetTexture(device, 0, texture);
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE | PLAT_FVF_TEX1);
    EXPECT_EQ(PlatD3dDeviceDrawPrimitiveUP(device, primitive, count, corners, sizeof(TexturedVertex)), PLAT_D3D_OK);
    PlatD3dDeviceSetTexture(device, 0, nullptr);
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE);
}

// A glow that shows only round its middle, turning and moving a little each frame, added
// to what is under it: its damage is only where it shows.
void DrawGlow(PlatD3dDevice *device, PlatD3dTexture *glow, float step)
{
    TexturedVertex fan[4];
    Turned(fan, 62 + 3.0f * step, 42 + 2.0f * step, 33.0f, 0.2f + 0.15f * step, 0xE0FFFFFFu);
    for (TexturedVertex &corner : fan)
    {
        // The whole texture across the square.
        corner.u = (corner.u + 0.2f) / 1.5f;
        corner.v = (corner.v + 0.2f) / 1.5f;
        corner.rhw = 1;
    }
    PlatD3dDeviceSetRenderState(device, PLAT_RS_DESTBLEND, PLAT_BLEND_ONE);
    DrawTextured(device, glow, PLAT_PT_TRIANGLEFAN, 2, fan);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
}

// A menu in small: a shaded background, sparkles that drift each frame (one list),
// turned textured squares that move, a translucent panel over their path, a see-through
// dimming, one of the frames with a scissored draw, a badge in a viewport of its own;
// each frame read back after it was shown.
std::vector<std::vector<uint32_t>> DrawFrames(bool whole, PlatD3dDamageStats *stats)
{
    const int width = 160, height = 120;
    if (whole)
        setenv("PLINX_DRAW_WHOLE_FRAMES", "1", 1);
    else
        unsetenv("PLINX_DRAW_WHOLE_FRAMES");
    std::vector<std::vector<uint32_t>> frames;
    PlatWindow *window = OpenWindow("Damage", width, height);
    GLDevice gl;
    PlatD3dDevice *device = window && gl.Open(width, height, window) ? gl.device : nullptr;
    PlatD3dTexture *texture = nullptr, *button = nullptr, *glow = nullptr;
    if (device)
    {
        // A glow: a disc of texels that show, fading out, in a square of none.
        glow = MakeTexture(device, 16, [](int x, int y) {
            const float d = std::hypot((float)x - 7.5f, (float)y - 7.5f);
            const uint32_t alpha = d < 5.0f ? (uint32_t)(255.0f * (1.0f - d / 5.0f)) : 0u;
            return alpha << 24 | 0x00F0E0D0u;
        });
        // A button's face: opaque inside a see-through rim, each texel its own colour.
        button = MakeTexture(device, 16, [](int x, int y) {
            const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
            return (rim ? 0x70000000u : 0xFF000000u) | (uint32_t)(x * 0x0F0B00 + y * 0x11);
        });
        // Texels that differ from their neighbours, so that filtering mixes them.
        uint32_t seed = 777;
        texture = MakeTexture(device, 8, [&seed](int, int) {
            seed = seed * 1103515245u + 12345u;
            return seed | 0x80000000u;
        });
    }
    for (int frame = 0; device && frame < 8; frame++)
    {
        displaytest::BeginBlendedFrame(device, 0xFF101010u, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER);
        std::vector<Vertex> background, sparkles, panel, corner;
        Quad(&background, 0, 0, width, height, 0xFF203080u, 0xFF802030u);
        DrawList(device, background);
        // The sparkles' own blending, as in a menu: the background and they do not share
        // a run of draws.
        PlatD3dDeviceSetRenderState(device, PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
        // Frames 3 and 4 show the same picture; the others move the sparkles.
        float step = (float)(frame == 4 ? 3 : frame);
        Quad(&sparkles, 10 + 7 * step, 20 + 3 * step, 9, 9, 0xC0FFFF80u, 0x80FFFFFFu);
        Quad(&sparkles, 120 - 5 * step, 90 - 2 * step, 11.5f, 7.5f, 0x9080FFFFu, 0xE0FFFFFFu);
        Quad(&sparkles, 140, 10, 6, 6, 0xFFFFFFFFu, 0xFFFFFFFFu);
        DrawList(device, sparkles);
        // A sparkle of its own in one of the frames drawn in areas: the draws round it
        // no longer pair with the frame before's.
        if (frame == 5)
        {
            std::vector<Vertex> born;
            Quad(&born, 132.5f, 96, 7, 7, 0xE0FFFFFFu, 0xE0FFFFFFu);
            DrawList(device, born);
        }
        DrawTurned(device, texture, step);
        DrawGlow(device, glow, step);
        // A still, see-through square of one colour on the turned squares' path: cut
        // across by their areas, each of its pieces must stay inside its own.
        std::vector<Vertex> still;
        Quad(&still, 85.5f, 70, 64, 37.5f, 0x50FF00FFu, 0x50FF00FFu);
        DrawList(device, still);
        // An opaque button over the paths of a sparkle and a turned square: what changes
        // under its inside is left out of the areas, what changes under its rim is not.
        const TexturedVertex face[6] = {{96, 74.5f, 0, 1, ~0u, 0, 0},  {144, 74.5f, 0, 1, ~0u, 1, 0},
                                        {96, 104, 0, 1, ~0u, 0, 1},    {144, 74.5f, 0, 1, ~0u, 1, 0},
                                        {144, 104, 0, 1, ~0u, 1, 1},   {96, 104, 0, 1, ~0u, 0, 1}};
        DrawTextured(device, button, PLAT_PT_TRIANGLELIST, 2, face);
        Quad(&panel, 30, 30, 90, 50, 0x80000000u, 0xA0404040u);
        DrawList(device, panel);
        // A dimming of nothing over the whole screen, its colour another each frame: it
        // changes no pixel, and is left out.
        std::vector<Vertex> nothing;
        Quad(&nothing, 0, 0, width, height, (uint32_t)frame << 16, (uint32_t)frame << 8);
        DrawList(device, nothing);
        if (frame == 6)
        {
            PlatD3dRect clip = {0, 0, 40, 40};
            PlatD3dDeviceSetScissorRect(device, &clip);
            PlatD3dDeviceSetRenderState(device, PLAT_RS_SCISSORTESTENABLE, 1);
        }
        Quad(&corner, 20 + step, 25, 30, 30, 0x6000FF00u, 0x6000FF00u);
        DrawList(device, corner);
        PlatD3dDeviceSetRenderState(device, PLAT_RS_SCISSORTESTENABLE, 0);
        // Last, a still badge drawn in a viewport of part of the screen, the whole screen's
        // set again after it with nothing drawn: what the next frame puts back from the
        // kept layer must land where it belongs all the same.
        const PlatD3dViewport part = {100, 8, 48, 24, 0.0f, 1.0f}, all = {0, 0, width, height, 0.0f, 1.0f};
        PlatD3dDeviceSetViewport(device, &part);
        std::vector<Vertex> badge;
        Quad(&badge, 110, 10, 30, 18, 0xC0FFC000u, 0xC0FF4000u);
        DrawList(device, badge);
        PlatD3dDeviceSetViewport(device, &all);
        PlatD3dDeviceEndScene(device);
        EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
        std::vector<uint32_t> pixels((size_t)width * height);
        EXPECT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), width, height), PLAT_D3D_OK);
        ExpectWindowShows(window, pixels, width, height, frame);
        frames.push_back(pixels);
    }
    *stats = {};
    if (device)
        PlatD3dDeviceGetDamageStats(device, stats);
    for (PlatD3dTexture *made : {texture, button, glow})
        if (made)
            PlatD3dTextureRelease(made);
    gl.Close();
    if (window)
        PlatWinDestroyWindow(window);
    unsetenv("PLINX_DRAW_WHOLE_FRAMES");
    return frames;
}

// A clear and a shaded quad moving across it, each frame read back after it was shown.
std::vector<std::vector<uint32_t>> DrawClearFrames(bool whole, PlatD3dDamageStats *stats)
{
    const int width = 160, height = 120;
    if (whole)
        setenv("PLINX_DRAW_WHOLE_FRAMES", "1", 1);
    else
        unsetenv("PLINX_DRAW_WHOLE_FRAMES");
    std::vector<std::vector<uint32_t>> frames;
    PlatWindow *window = OpenWindow("Clear", width, height);
    GLDevice gl;
    PlatD3dDevice *device = window && gl.Open(width, height, window) ? gl.device : nullptr;
    for (int frame = 0; device && frame < 7; frame++)
    {
        displaytest::BeginBlendedFrame(device, 0xFF2A4F13u, PLAT_CLEAR_TARGET);
        std::vector<Vertex> moving;
        Quad(&moving, 12.5f + 13.0f * (float)frame, 30 + 4.0f * (float)frame, 21, 17, 0xC0F0E040u, 0x60FF20FFu);
        DrawList(device, moving);
        PlatD3dDeviceEndScene(device);
        EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
        std::vector<uint32_t> pixels((size_t)width * height);
        EXPECT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), width, height), PLAT_D3D_OK);
        ExpectWindowShows(window, pixels, width, height, frame);
        frames.push_back(pixels);
    }
    *stats = {};
    if (device)
        PlatD3dDeviceGetDamageStats(device, stats);
    gl.Close();
    if (window)
        PlatWinDestroyWindow(window);
    unsetenv("PLINX_DRAW_WHOLE_FRAMES");
    return frames;
}

} // namespace damage

TEST(PlatD3dGLTest, FramesDrawnOnlyWhereTheyChangedMatchFramesDrawnWhole)
{
    PlatD3dDamageStats wholeStats, damageStats;
    std::vector<std::vector<uint32_t>> whole = damage::DrawFrames(true, &wholeStats);
    std::vector<std::vector<uint32_t>> partial = damage::DrawFrames(false, &damageStats);
    if (damageStats.wholeFrames == 0)
        GTEST_SKIP() << "this renderer's window does not keep its pixels";
    ASSERT_EQ(whole.size(), partial.size());
    // A triangle cut in pieces has its texture coordinates worked out again at the cuts:
    // a texel's share may round the other way in a rare pixel, one step off in a channel.
    // A piece too many or too few (a pixel blended twice or not at all) is further off,
    // or off along a whole edge.
    auto offBy = [](uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)));
        return most;
    };
    for (size_t frame = 0; frame < whole.size(); frame++)
    {
        int wrong = 0, rounded = 0;
        for (size_t i = 0; i < whole[frame].size(); i++)
        {
            int off = offBy(whole[frame][i], partial[frame][i]);
            rounded += off == 1;
            if (off > 1 && wrong++ < 3)
                ADD_FAILURE() << "frame " << frame << " pixel " << i % 160 << "," << i / 160 << ": "
                              << std::hex << partial[frame][i] << " not " << whole[frame][i];
        }
        EXPECT_EQ(wrong, 0) << "frame " << frame;
        EXPECT_LE(rounded, 4) << "frame " << frame;
    }
    // The first two frames whole (the device's first states arrive with the first), the
    // repeated one not drawn, the other moves in their areas; the fourth whole as well,
    // to keep the still background (the same first calls in two comparisons running),
    // and the sixth's areas start from it; the frames with and after the scissor differ
    // from the one before in their calls, so they are whole.
    EXPECT_EQ(damageStats.unchangedFrames, 1u);
    EXPECT_EQ(damageStats.partialFrames, 2u);
    EXPECT_EQ(damageStats.wholeFrames, 5u);
    EXPECT_EQ(damageStats.layerFrames, 1u);
    EXPECT_LT(damageStats.lastPixels, 160u * 120u / 2u);
    EXPECT_GT(damageStats.hiddenTiles, 0u);
    // Draws of one colour went out cut to the areas, the shaded ones by the scissor.
    EXPECT_GT(damageStats.cutDraws, 0u);
    EXPECT_GT(damageStats.scissoredDraws, 0u);
    // The glow's damage was kept to where it shows.
    EXPECT_GT(damageStats.seenTriangles, 0u);
}

// A software renderer's window of the back buffer's size is drawn through a buffer of
// ours: a present reads only what changed into memory shared with the X server and puts
// it into the window, that memory is handed out again for the next picture only once the
// server has taken the puts, and a window exposed again
// gets its whole picture at the next present. Read-backs that turn the rows over in one
// call and read-backs row by row show the same.
TEST(PlatD3dGLTest, WhatChangedReachesTheWindowAndAnExposedWindowGetsItAllAgain)
{
    const int width = 96, height = 64;
    unsetenv("PLINX_DRAW_WHOLE_FRAMES");
    for (bool turned : {true, false})
    {
        SCOPED_TRACE(turned ? "rows turned over by the driver" : "rows read one by one");
        PlatWindow *window = OpenWindow("Shown", width, height);
        ASSERT_NE(window, nullptr);
        PlatD3dGLSetPackInvert(turned);
        GLDevice gl;
        const bool opened = gl.Open(width, height, window);
        PlatD3dGLSetPackInvert(true);
        ASSERT_TRUE(opened);
        PlatD3dDevice *device = gl.device;
        if (!strstr(PlatD3dDeviceGetRendererText(device), "shared memory"))
        {
            gl.Close();
            PlatWinDestroyWindow(window);
            GTEST_SKIP() << "not shown through shared memory: " << PlatD3dDeviceGetRendererText(device);
        }
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo((SDL_Window *)PlatWinGetNativeWindow(window), &info));
        Display *display = info.info.x11.display;
        std::vector<uint32_t> pixels((size_t)width * height);
        // The last request of the frame's present: its last put.
        unsigned long put = 0;
        auto frame = [&](int step) {
            displaytest::BeginBlendedFrame(device, 0xFF183050u, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER);
            std::vector<damage::Vertex> still, moving;
            damage::Quad(&still, 4, 4, 40, 30, 0xFF80C040u, 0xFF204010u);
            damage::DrawList(device, still);
            damage::Quad(&moving, 10.5f + 9.0f * (float)step, 20 + 3.0f * (float)step, 17, 13, 0xC0F0E040u,
                         0x60FF20FFu);
            damage::DrawList(device, moving);
            PlatD3dDeviceEndScene(device);
            EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
            put = NextRequest(display) - 1;
            EXPECT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), width, height), PLAT_D3D_OK);
        };
        for (int step = 0; step < 6; step++)
        {
            frame(step);
            if (step < 5)
            {
                // The memory handed out again for the next picture is free: the server is
                // done with the puts.
                ptrdiff_t pitch = 0;
                bool fresh = true;
                EXPECT_NE(PlatWinGetPixelMemory(window, width, height, &pitch, &fresh), nullptr);
                EXPECT_GE(XLastKnownRequestProcessed(display), put) << "frame " << step;
                EXPECT_FALSE(fresh);
                EXPECT_GE(pitch, width);
            }
            ExpectWindowShows(window, pixels, width, height, step);
        }
        PlatD3dDamageStats stats = {};
        PlatD3dDeviceGetDamageStats(device, &stats);
        EXPECT_GT(stats.partialFrames, 0u);

        // The window's picture lost (drawn over), then exposed: the same frame again, which
        // changes nothing, brings all of it back.
        GC gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
        XSetForeground(display, gc, 0xFFFFFF);
        XFillRectangle(display, info.info.x11.window, gc, 0, 0, width, height);
        XFreeGC(display, gc);
        XSync(display, False);
        frame(5);
        EXPECT_NE(WindowShows(window, width, height), pixels) << "an unchanged frame is not sent again";
        SDL_Event exposed = {};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        exposed.window.windowID = PlatWinGetWindowId(window);
        SDL_PushEvent(&exposed);
        PlatMessage message;
        while (PlatWinPeekMessage(&message, true))
        {
        }
        frame(5);
        ExpectWindowShows(window, pixels, width, height, 6);
        gl.Close();
        PlatWinDestroyWindow(window);
    }
}

// A screen whose still start is a clear alone has its changed areas filled with the
// clear's colour: the same pixels as frames drawn whole.
TEST(PlatD3dGLTest, TheChangedAreasOfAClearedScreenAreFilledWithItsColour)
{
    PlatD3dDamageStats wholeStats, damageStats;
    std::vector<std::vector<uint32_t>> whole = damage::DrawClearFrames(true, &wholeStats);
    std::vector<std::vector<uint32_t>> partial = damage::DrawClearFrames(false, &damageStats);
    if (damageStats.wholeFrames == 0)
        GTEST_SKIP() << "this renderer's window does not keep its pixels";
    ASSERT_EQ(whole.size(), partial.size());
    for (size_t frame = 0; frame < whole.size(); frame++)
        EXPECT_TRUE(whole[frame] == partial[frame]) << "frame " << frame;
    EXPECT_GT(damageStats.layerFrames, 0u);
    EXPECT_GT(damageStats.partialFrames, 0u);
}

// A reset of the graphics processor that the driver tells of (simulated: a software
// renderer's contexts are not reset) is a lost device at the next present, lost while it
// goes on and restorable once over, and a device made afterwards draws again.
TEST(PlatD3dGLTest, AResetContextIsALostDeviceUntilANewOneIsMade)
{
    PlatWindow *window = OpenWindow("Reset", 64, 48);
    ASSERT_NE(window, nullptr);
    GLDevice gl;
    ASSERT_TRUE(gl.Open(64, 48, window));
    EXPECT_EQ(PlatD3dDevicePresent(gl.device), PLAT_D3D_OK);
    EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(gl.device), PLAT_D3D_OK);

    PlatD3dGLSimulate(PLAT_GL_SIMULATE_RESET_UNDER_WAY);
    EXPECT_EQ(PlatD3dDevicePresent(gl.device), PLAT_D3DERR_DEVICELOST);
    EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(gl.device), PLAT_D3DERR_DEVICELOST);
    // The driver no longer tells of it: the reset is over, the context stays lost.
    PlatD3dGLSimulate(PLAT_GL_SIMULATE_NO_RESET);
    EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(gl.device), PLAT_D3DERR_DEVICENOTRESET);
    EXPECT_EQ(PlatD3dDevicePresent(gl.device), PLAT_D3DERR_DEVICELOST);
    PlatD3dGLSimulate(PLAT_GL_SIMULATE_NOTHING);
    gl.Close();

    ASSERT_TRUE(gl.Open(64, 48, window));
    PlatD3dDeviceBeginScene(gl.device);
    PlatD3dDeviceClear(gl.device, 0, nullptr, PLAT_CLEAR_TARGET, 0xFF3060A0u, 1.0f, 0);
    PlatD3dDeviceEndScene(gl.device);
    std::vector<uint32_t> pixels(64 * 48);
    ASSERT_EQ(PlatD3dDeviceReadBackBuffer(gl.device, pixels.data(), 64, 48), PLAT_D3D_OK);
    EXPECT_EQ(pixels[24 * 64 + 32], 0xFF3060A0u);
    EXPECT_EQ(PlatD3dDevicePresent(gl.device), PLAT_D3D_OK);
    EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(gl.device), PLAT_D3D_OK);
    gl.Close();
    PlatWinDestroyWindow(window);
}

// A present is judged by its own errors (simulated: a software renderer's draws and
// presents do not fail): errors the frame's draws left behind do not fail it, a present
// failing between good ones is the driver's error, and only presents failing one after
// another are a lost device.
TEST(PlatD3dGLTest, APresentFailsByItsOwnErrorsAndIsLostByFailuresInARow)
{
    PlatWindow *window = OpenWindow("Failing presents", 64, 48);
    ASSERT_NE(window, nullptr);
    GLDevice gl;
    ASSERT_TRUE(gl.Open(64, 48, window));
    struct SimulationOff
    {
        ~SimulationOff() { PlatD3dGLSimulate(PLAT_GL_SIMULATE_NOTHING); }
    } off;
    // Each frame another colour, so that its draws are sent whether or not only what
    // changed is drawn.
    uint32_t colour = 0xFF200000u;
    auto frame = [&](PlatD3dGLSimulation simulation) {
        PlatD3dGLSimulate(simulation);
        displaytest::BeginBlendedFrame(gl.device, 0xFF000000u, PLAT_CLEAR_TARGET);
        colour += 0x1020u;
        EXPECT_EQ(displaytest::DrawColouredRect(gl.device, 8, 8, 40, 30, colour), PLAT_D3D_OK);
        PlatD3dDeviceEndScene(gl.device);
        return PlatD3dDevicePresent(gl.device);
    };
    const struct
    {
        PlatD3dGLSimulation simulation;
        PlatResult present, level;
    } frames[] = {
        {PLAT_GL_SIMULATE_DRAW_ERROR, PLAT_D3D_OK, PLAT_D3D_OK},
        {PLAT_GL_SIMULATE_DRAW_ERROR, PLAT_D3D_OK, PLAT_D3D_OK},
        {PLAT_GL_SIMULATE_PRESENT_FAILS, PLAT_D3DERR_DRIVERINTERNALERROR, PLAT_D3D_OK},
        {PLAT_GL_SIMULATE_NOTHING, PLAT_D3D_OK, PLAT_D3D_OK},
        {PLAT_GL_SIMULATE_PRESENT_FAILS, PLAT_D3DERR_DRIVERINTERNALERROR, PLAT_D3D_OK},
        {PLAT_GL_SIMULATE_DRAW_ERROR, PLAT_D3D_OK, PLAT_D3D_OK},
        {PLAT_GL_SIMULATE_PRESENT_FAILS, PLAT_D3DERR_DRIVERINTERNALERROR, PLAT_D3D_OK},
        {PLAT_GL_SIMULATE_PRESENT_FAILS, PLAT_D3DERR_DEVICELOST, PLAT_D3DERR_DEVICENOTRESET},
    };
    int number = 0;
    for (const auto &f : frames)
    {
        SCOPED_TRACE(number++);
        EXPECT_EQ(frame(f.simulation), f.present);
        EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(gl.device), f.level);
    }
    gl.Close();
    PlatWinDestroyWindow(window);
}

namespace
{

std::vector<std::string> s_logged;

void KeepLogLine(const char *text)
{
    s_logged.push_back(text);
}

} // namespace

// The kept layer's copies, a read-back and a present are judged by their own GL errors:
// an error an earlier draw left behind (simulated: a software renderer's draws do not
// fail) fails none of them, on a back buffer of ours off screen, a window drawn into
// straight, or a window shown through shared memory, of the picture's size or larger
// (the picture scaled). Only the first such error of each device reaches the log.
TEST(PlatD3dGLTest, AnErrorAnEarlierDrawLeftFailsNoOperationAndIsLoggedOncePerDevice)
{
    const struct
    {
        const char *name;
        int windowWidth, windowHeight; // 0: off screen
        bool showPixels;
    } kinds[] = {
        {"off screen", 0, 0, true},
        {"a window drawn into straight", 64, 48, false},
        {"a window shown through shared memory", 64, 48, true},
        {"a larger window, the picture scaled", 96, 72, true},
    };
    s_logged.clear();
    PlatD3dSetLog(KeepLogLine);
    // The device draws through the GL executor itself, not frame by frame compared.
    setenv("PLINX_DRAW_WHOLE_FRAMES", "1", 1);
    struct Restore
    {
        ~Restore()
        {
            PlatD3dGLSimulate(PLAT_GL_SIMULATE_NOTHING);
            PlatD3dSetLog(nullptr);
            unsetenv("PLINX_DRAW_WHOLE_FRAMES");
        }
    } restore;
    const uint32_t kept = 0xFF2050A0u, later = 0xFFA05020u;
    const PlatD3dRect restored = {8, 6, 40, 30};
    size_t devices = 0;
    for (const auto &kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        PlatWindow *window = kind.windowWidth ? OpenWindow(kind.name, kind.windowWidth, kind.windowHeight) : nullptr;
        ASSERT_EQ(window != nullptr, kind.windowWidth != 0);
        PlatD3dGLSetShowPixels(kind.showPixels);
        GLDevice gl;
        const bool opened = gl.Open(64, 48, window);
        PlatD3dGLSetShowPixels(true);
        ASSERT_TRUE(opened);
        devices++;
        PlatD3dDevice *device = gl.device;
        PlatD3dExecutor *executor = PlatD3dDeviceGetExecutor(device);
        // A draw of the colour under it (a corner away from the layer put back), which
        // leaves a GL error behind it.
        auto leaveError = [&](uint32_t under) {
            PlatD3dGLSimulate(PLAT_GL_SIMULATE_DRAW_ERROR);
            EXPECT_EQ(displaytest::DrawColouredRect(device, 0, 0, 4, 4, under), PLAT_D3D_OK);
            PlatD3dGLSimulate(PLAT_GL_SIMULATE_NOTHING);
        };
        displaytest::BeginBlendedFrame(device, kept, PLAT_CLEAR_TARGET);
        leaveError(kept);
        EXPECT_TRUE(executor->KeepLayer());
        PlatD3dDeviceClear(device, 0, nullptr, PLAT_CLEAR_TARGET, later, 1.0f, 0);
        leaveError(later);
        EXPECT_TRUE(executor->RestoreLayer(&restored, 1));
        leaveError(later);
        std::vector<uint32_t> pixels(64 * 48);
        EXPECT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), 64, 48), PLAT_D3D_OK);
        int wrong = 0;
        for (int32_t y = 0; y < 48; y++)
            for (int32_t x = 0; x < 64; x++)
            {
                const bool inside = x >= restored.left && x < restored.right && y >= restored.top &&
                                    y < restored.bottom;
                if (pixels[(size_t)y * 64 + x] != (inside ? kept : later) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixels[(size_t)y * 64 + x];
            }
        EXPECT_EQ(wrong, 0);
        leaveError(later);
        PlatD3dDeviceEndScene(device);
        EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
        EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(device), PLAT_D3D_OK);

        // Told once for this device, by the first operation that found it.
        EXPECT_EQ(s_logged.size(), devices);
        const std::string told = s_logged.empty() ? "" : s_logged.back();
        EXPECT_NE(told.find("GL_INVALID_ENUM"), std::string::npos) << told;
        EXPECT_NE(told.find("before KeepLayer"), std::string::npos) << told;
        gl.Close();
        if (window)
            PlatWinDestroyWindow(window);
    }
}
