// The OpenGL executor on a full-screen window whose picture is shown scaled (needs a
// display: run under Xvfb, whose screen has no mode of the picture's size): the picture
// fills its place on the screen with black bars round it, frames drawn only where they
// changed match frames drawn whole, and the screen shows, frame by frame, what a present
// scaling and sending the whole picture shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BlendedFrame.h"
#include "PlatD3dExecutor.h"
#include "PlatD3dInternal.h"
#include "PlatWin.h"
#include "Testkit.h"

namespace
{

const uint32_t kWidth = 160, kHeight = 120;

void DrawQuad(PlatD3dDevice *device, float x, float y, float w, float h, uint32_t colour)
{
    EXPECT_EQ(displaytest::DrawColouredRect(device, x, y, w, h, colour), PLAT_D3D_OK);
}

// A full-screen window showing a picture of the back buffer's size, and a full-screen
// device on it (drawing only where frames change unless PLINX_DRAW_WHOLE_FRAMES is set).
struct ScaledDevice
{
    PlatWindow *window = nullptr;
    PlatD3d *d3d = nullptr;
    PlatD3dDevice *device = nullptr;

    bool Open()
    {
        PlatWindowParms windowParms = {};
        windowParms.title = "Scaled";
        windowParms.x = windowParms.y = -1;
        windowParms.width = (int32_t)kWidth;
        windowParms.height = (int32_t)kHeight;
        windowParms.fullScreen = true;
        window = PlatWinCreateWindow(&windowParms);
        if (!window)
            return false;
        PlatD3dFakeDisplay display = {};
        display.adapterCount = 1;
        display.adapters[0].desktop = {1280, 1024, 60, PLAT_FMT_X8R8G8B8};
        display.adapters[0].modes[0] = display.adapters[0].desktop;
        display.adapters[0].modes[1] = {kWidth, kHeight, 60, PLAT_FMT_X8R8G8B8};
        display.adapters[0].modeCount = 2;
        PlatD3dSetFakeDisplay(&display);
        d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION);
        if (!d3d)
            return false;
        PlatD3dPresentParameters parameters = {};
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
        parameters.windowed = 0;
        parameters.deviceWindow = window;
        parameters.enableAutoDepthStencil = 1;
        parameters.autoDepthStencilFormat = PLAT_FMT_D24X8;
        // OpenGL itself, where the machine's choice would be the processor's executor.
        PlatD3dSetExecutorFactory(PlatD3dCreateGLExecutor);
        PlatResult result = PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, window, 0, &parameters, &device);
        PlatD3dSetExecutorFactory(nullptr);
        EXPECT_EQ(result, PLAT_D3D_OK) << PlatD3dGetErrorText();
        return result == PLAT_D3D_OK;
    }

    ~ScaledDevice()
    {
        if (device)
        {
            EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
        }
        if (d3d)
            PlatD3dRelease(d3d);
        PlatD3dSetFakeDisplay(nullptr);
        if (window)
            PlatWinDestroyWindow(window);
    }
};

// The whole screen as 8-bit RGB rows (empty when it cannot be read).
std::vector<unsigned char> ReadScreen(int *width, int *height)
{
    std::string ppm = testkit::Shell("import -window root ppm:- 2>/dev/null | convert - -depth 8 ppm:- 2>/dev/null");
    int maxValue = 0, header = 0;
    if (sscanf(ppm.c_str(), "P6 %d %d %d%n", width, height, &maxValue, &header) != 3)
        return {};
    size_t size = (size_t)*width * *height * 3;
    if (ppm.size() < (size_t)header + 1 + size)
        return {};
    return std::vector<unsigned char>(ppm.begin() + header + 1, ppm.begin() + header + 1 + size);
}

// The mean of each channel over a rectangle of the screen, as 0xRRGGBB.
uint32_t MeanColour(const std::vector<unsigned char> &rgb, int screenWidth, int x, int y, int w, int h)
{
    double sum[3] = {};
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            for (int c = 0; c < 3; c++)
                sum[c] += rgb[((size_t)j * screenWidth + i) * 3 + c];
    double count = (double)w * h;
    return (uint32_t)(sum[0] / count + 0.5) << 16 | (uint32_t)(sum[1] / count + 0.5) << 8 |
           (uint32_t)(sum[2] / count + 0.5);
}

} // namespace

TEST(PlatD3dGLScaledTest, ThePictureFillsItsPlaceWithBlackBarsRoundIt)
{
    ScaledDevice scaled;
    ASSERT_TRUE(scaled.Open()) << PlatWinGetErrorText();
    PlatD3dDevice *device = scaled.device;
    EXPECT_NE(strstr(PlatD3dDeviceGetRendererText(device), "showing the picture scaled"), nullptr)
        << PlatD3dDeviceGetRendererText(device);

    // Red on the left half, blue on the right.
    PlatD3dDeviceBeginScene(device);
    PlatD3dDeviceClear(device, 0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF0000FFu, 1.0f, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_ZENABLE, 0);
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE);
    DrawQuad(device, 0, 0, kWidth / 2.0f, (float)kHeight, 0xFFFF0000u);
    PlatD3dDeviceEndScene(device);
    ASSERT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);

    int screenWidth = 0, screenHeight = 0;
    std::vector<unsigned char> screen = ReadScreen(&screenWidth, &screenHeight);
    ASSERT_FALSE(screen.empty());
    const PlatPicturePlace place = PlatWinFitPicture(screenWidth, screenHeight, kWidth, kHeight);
    ASSERT_TRUE(place.x > 0 || place.y > 0 || screenWidth * 3 == screenHeight * 4)
        << "a screen of another shape than the picture's has bars";
    // A quarter of the picture in from each side, away from where the halves blend.
    const int quarterW = place.width / 4, quarterH = place.height / 4;
    EXPECT_EQ(MeanColour(screen, screenWidth, place.x + quarterW / 2, place.y + quarterH, quarterW, 2 * quarterH),
              0xFF0000u);
    EXPECT_EQ(MeanColour(screen, screenWidth, place.x + place.width - 3 * quarterW / 2, place.y + quarterH, quarterW,
                         2 * quarterH),
              0x0000FFu);
    // The picture's first and last rows and columns are its own; all round them is black.
    EXPECT_EQ(MeanColour(screen, screenWidth, place.x, place.y, 1, place.height), 0xFF0000u);
    EXPECT_EQ(MeanColour(screen, screenWidth, place.x + place.width - 1, place.y, 1, place.height), 0x0000FFu);
    if (place.y > 0)
    {
        EXPECT_EQ(MeanColour(screen, screenWidth, 0, 0, screenWidth, place.y), 0u);
        int below = place.y + place.height;
        EXPECT_EQ(MeanColour(screen, screenWidth, 0, below, screenWidth, screenHeight - below), 0u);
    }
    if (place.x > 0)
    {
        EXPECT_EQ(MeanColour(screen, screenWidth, 0, 0, place.x, screenHeight), 0u);
        int right = place.x + place.width;
        EXPECT_EQ(MeanColour(screen, screenWidth, right, 0, screenWidth - right, screenHeight), 0u);
    }
}

// The back buffer of a scaled picture keeps its pixels between presents, so frames are
// drawn only where they change: each frame read back is the frame drawn whole.
TEST(PlatD3dGLScaledTest, FramesDrawnOnlyWhereTheyChangedMatchFramesDrawnWhole)
{
    std::vector<std::vector<uint32_t>> runs[2];
    PlatD3dDamageStats stats[2] = {};
    for (int whole = 0; whole < 2; whole++)
    {
        if (whole)
            setenv("PLINX_DRAW_WHOLE_FRAMES", "1", 1);
        else
            unsetenv("PLINX_DRAW_WHOLE_FRAMES");
        ScaledDevice scaled;
        ASSERT_TRUE(scaled.Open()) << PlatWinGetErrorText();
        PlatD3dDevice *device = scaled.device;
        for (int frame = 0; frame < 6; frame++)
        {
            displaytest::BeginBlendedFrame(device, 0xFF203040u, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER);
            // A still panel, and a see-through square moving across it (still in frame 3).
            DrawQuad(device, 20, 20, 120, 80, 0xFF806040u);
            float step = (float)(frame == 3 ? 2 : frame);
            DrawQuad(device, 10 + 17 * step, 30 + 5 * step, 24, 24, 0x90FFFFFFu);
            PlatD3dDeviceEndScene(device);
            EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
            std::vector<uint32_t> pixels(kWidth * kHeight);
            EXPECT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), kWidth, kHeight), PLAT_D3D_OK);
            runs[whole].push_back(pixels);
        }
        PlatD3dDeviceGetDamageStats(device, &stats[whole]);
    }
    unsetenv("PLINX_DRAW_WHOLE_FRAMES");
    EXPECT_GT(stats[0].partialFrames, 0u) << "frames were drawn in their changed areas";
    EXPECT_EQ(stats[0].unchangedFrames, 1u);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t frame = 0; frame < runs[0].size(); frame++)
    {
        size_t differing = 0;
        for (size_t i = 0; i < runs[0][frame].size(); i++)
            differing += runs[0][frame][i] != runs[1][frame][i];
        EXPECT_EQ(differing, 0u) << "frame " << frame;
    }
}

// A software renderer scales only what changed into a window-sized picture and sends
// that through shared memory (or the picture's whole place, for a frame drawn whole): the
// screen after each frame is, pixel for pixel, the screen of a present that scales and
// sends the whole picture every time.
TEST(PlatD3dGLScaledTest, TheScreenShowsWhatAWholePresentShows)
{
    const struct
    {
        const char *what;
        bool shared, drawnWhole;
    } runs[] = {
        {"changed areas through shared memory", true, false},
        {"frames drawn whole through shared memory", true, true},
        {"the whole present", false, false},
    };
    std::vector<std::vector<unsigned char>> screens[3];
    for (int run = 0; run < 3; run++)
    {
        SCOPED_TRACE(runs[run].what);
        if (runs[run].drawnWhole)
            setenv("PLINX_DRAW_WHOLE_FRAMES", "1", 1);
        else
            unsetenv("PLINX_DRAW_WHOLE_FRAMES");
        PlatD3dGLSetShowPixels(runs[run].shared);
        ScaledDevice scaled;
        bool opened = scaled.Open();
        PlatD3dGLSetShowPixels(true);
        unsetenv("PLINX_DRAW_WHOLE_FRAMES");
        ASSERT_TRUE(opened) << PlatWinGetErrorText();
        PlatD3dDevice *device = scaled.device;
        const bool shared = strstr(PlatD3dDeviceGetRendererText(device), "through shared memory") != nullptr;
        if (runs[run].shared && !shared)
            GTEST_SKIP() << "not shown through shared memory: " << PlatD3dDeviceGetRendererText(device);
        EXPECT_EQ(shared, runs[run].shared) << PlatD3dDeviceGetRendererText(device);
        for (int frame = 0; frame < 5; frame++)
        {
            displaytest::BeginBlendedFrame(device, 0xFF203040u, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER);
            // A still panel with a sharp edge, a see-through square moving across it and a
            // one-pixel line moving down: the scaled edges show any pixel left out.
            DrawQuad(device, 20, 20, 120, 80, 0xFF806040u);
            DrawQuad(device, 10 + 17.0f * frame, 30 + 5.0f * frame, 24, 24, 0x90FFFFFFu);
            DrawQuad(device, 0, 7.0f + 13 * frame, (float)kWidth, 1, 0xFFFFFF00u);
            PlatD3dDeviceEndScene(device);
            ASSERT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
            int screenWidth = 0, screenHeight = 0;
            screens[run].push_back(ReadScreen(&screenWidth, &screenHeight));
            ASSERT_FALSE(screens[run].back().empty());
        }
    }
    for (int run = 0; run < 2; run++)
    {
        ASSERT_EQ(screens[run].size(), screens[2].size());
        for (size_t frame = 0; frame < screens[2].size(); frame++)
        {
            ASSERT_EQ(screens[run][frame].size(), screens[2][frame].size());
            size_t differing = 0;
            for (size_t i = 0; i < screens[2][frame].size(); i++)
                differing += screens[run][frame][i] != screens[2][frame][i];
            EXPECT_EQ(differing, 0u) << runs[run].what << ", frame " << frame;
        }
    }
}
