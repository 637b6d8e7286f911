// The executor a device in a window draws through when no factory is set (needs a
// display: run under Xvfb, whose GL is Mesa's software renderer): the processor's in
// place of the software renderer, GL where it multisamples, and PLINX_RENDERER's word;
// a window made processor first goes without GL there. The renderer's text says which.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "BlendedFrame.h"
#include "PlatD3dExecutor.h"
#include "PlatWin.h"

namespace
{

PlatWindow *MakeWindow(bool processorFirst)
{
    PlatWindowParms windowParms = {};
    windowParms.title = "Choice";
    windowParms.x = windowParms.y = -1;
    windowParms.width = 64;
    windowParms.height = 48;
    windowParms.processorFirst = processorFirst;
    return PlatWinCreateWindow(&windowParms);
}

// Makes a device on the window with PLINX_RENDERER set to `variable` (none for NULL),
// draws a rectangle through it, checks the picture reached the back buffer whichever
// executor drew it, and answers the renderer's text ("" when no device was made).
std::string DrawThrough(PlatWindow *window, const char *variable, uint32_t multiSample)
{
    if (variable)
        setenv("PLINX_RENDERER", variable, 1);
    else
        unsetenv("PLINX_RENDERER");
    PlatD3dFakeDisplay display = {};
    display.adapterCount = 1;
    display.adapters[0].desktop = {1280, 1024, 60, PLAT_FMT_X8R8G8B8};
    display.adapters[0].modes[0] = display.adapters[0].desktop;
    display.adapters[0].modeCount = 1;
    display.adapters[0].multiSampleTypes = 1u << 4;
    PlatD3dSetFakeDisplay(&display);
    PlatD3d *d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION);
    EXPECT_NE(d3d, nullptr);
    PlatD3dPresentParameters parameters = {};
    parameters.backBufferWidth = 64;
    parameters.backBufferHeight = 48;
    parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
    parameters.windowed = 1;
    parameters.deviceWindow = window;
    parameters.multiSampleType = multiSample;
    PlatD3dDevice *device = nullptr;
    PlatResult result = d3d ? PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, window, 0, &parameters, &device)
                            : PLAT_D3DERR_INVALIDCALL;
    unsetenv("PLINX_RENDERER");
    EXPECT_EQ(result, PLAT_D3D_OK) << PlatD3dGetErrorText();
    std::string text;
    if (result == PLAT_D3D_OK)
    {
        text = PlatD3dDeviceGetRendererText(device);
        displaytest::BeginBlendedFrame(device, 0xFF102030u, PLAT_CLEAR_TARGET);
        EXPECT_EQ(displaytest::DrawColouredRect(device, 8, 8, 16, 16, 0xFFE0C040u), PLAT_D3D_OK);
        PlatD3dDeviceEndScene(device);
        EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
        uint32_t pixels[64 * 48] = {};
        EXPECT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels, 64, 48), PLAT_D3D_OK);
        EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x102030u);
        EXPECT_EQ(pixels[12 * 64 + 12] & 0xFFFFFFu, 0xE0C040u);
        EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
    }
    if (d3d)
        PlatD3dRelease(d3d);
    PlatD3dSetFakeDisplay(nullptr);
    return text;
}

} // namespace

TEST(PlatD3dRendererChoiceTest, TheRenderersTextTellsTheExecutorChosen)
{
    const struct
    {
        const char *variable; // PLINX_RENDERER, or none
        uint32_t multiSample;
        const char *startsWith;
    } cases[] = {
        {nullptr, 0, "Processor"}, {nullptr, 4, "llvmpipe"},    {"gl", 0, "llvmpipe"},
        {"processor", 0, "Processor"}, {"something else", 0, "Processor"},
    };
    PlatWindow *window = MakeWindow(false);
    ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
    EXPECT_TRUE(PlatWinHasGL(window));
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.variable ? c.variable : "(none)") << ", " << c.multiSample
                                        << " samples");
        const std::string text = DrawThrough(window, c.variable, c.multiSample);
        // The first case names the GL renderer it stands in for.
        if (&c == &cases[0] && text.find("llvmpipe") == std::string::npos)
        {
            PlatWinDestroyWindow(window);
            GTEST_SKIP() << "GL is not Mesa's software renderer here: " << text;
        }
        EXPECT_EQ(text.rfind(c.startsWith, 0), 0u) << text;
    }
    PlatWinDestroyWindow(window);
}

// Made processor first on a display that would draw GL on the processor, a window has no
// GL unless PLINX_RENDERER=gl asks for it when it is made; its device then draws with
// the processor without trying GL, and says so.
TEST(PlatD3dRendererChoiceTest, AWindowMadeProcessorFirstGoesWithoutGL)
{
    if (!PlatWinDisplayDrawsGLOnProcessor())
        GTEST_SKIP() << "this display has a graphics driver of its own";
    const struct
    {
        const char *variable; // PLINX_RENDERER, or none
        bool hasGL;
        const char *text; // the renderer's text
    } cases[] = {
        {nullptr, false, "Processor, 1.0, GL not loaded: the display would draw it on the processor too"},
        {"processor", false, "Processor, 1.0, as PLINX_RENDERER=processor asks"},
        {"gl", true, "llvmpipe"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.variable ? c.variable : "(none)");
        if (c.variable)
            setenv("PLINX_RENDERER", c.variable, 1);
        PlatWindow *window = MakeWindow(true);
        unsetenv("PLINX_RENDERER");
        ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
        EXPECT_EQ(PlatWinHasGL(window), c.hasGL);
        // The device is asked for what the window was made for.
        const std::string text = DrawThrough(window, c.variable, 0);
        EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        PlatWinDestroyWindow(window);
    }
}
