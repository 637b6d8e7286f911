// The executor a device in a window draws through when no factory is set (needs a
// display: run under Xvfb, whose GL is Mesa's software renderer): the processor's in
// place of the software renderer, GL where it multisamples, and PLINX_RENDERER's word;
// the renderer's text says which.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "BlendedFrame.h"
#include "PlatD3dExecutor.h"
#include "PlatWin.h"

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
    PlatWindowParms windowParms = {};
    windowParms.title = "Choice";
    windowParms.x = windowParms.y = -1;
    windowParms.width = 64;
    windowParms.height = 48;
    PlatWindow *window = PlatWinCreateWindow(&windowParms);
    ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.variable ? c.variable : "(none)") << ", " << c.multiSample
                                        << " samples");
        if (c.variable)
            setenv("PLINX_RENDERER", c.variable, 1);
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
        ASSERT_NE(d3d, nullptr);
        PlatD3dPresentParameters parameters = {};
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 48;
        parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
        parameters.windowed = 1;
        parameters.deviceWindow = window;
        parameters.multiSampleType = c.multiSample;
        PlatD3dDevice *device = nullptr;
        PlatResult result = PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, window, 0, &parameters, &device);
        unsetenv("PLINX_RENDERER");
        ASSERT_EQ(result, PLAT_D3D_OK) << PlatD3dGetErrorText();
        const std::string text = PlatD3dDeviceGetRendererText(device);
        // The first case names the GL renderer it stands in for.
        if (&c == &cases[0] && text.find("llvmpipe") == std::string::npos)
        {
            PlatD3dDeviceRelease(device);
            PlatD3dRelease(d3d);
            PlatD3dSetFakeDisplay(nullptr);
            PlatWinDestroyWindow(window);
            GTEST_SKIP() << "GL is not Mesa's software renderer here: " << text;
        }
        EXPECT_EQ(text.rfind(c.startsWith, 0), 0u) << text;

        // The picture drawn reaches the back buffer whichever executor draws it.
        displaytest::BeginBlendedFrame(device, 0xFF102030u, PLAT_CLEAR_TARGET);
        EXPECT_EQ(displaytest::DrawColouredRect(device, 8, 8, 16, 16, 0xFFE0C040u), PLAT_D3D_OK);
        PlatD3dDeviceEndScene(device);
        EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
        uint32_t pixels[64 * 48] = {};
        EXPECT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels, 64, 48), PLAT_D3D_OK);
        EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x102030u);
        EXPECT_EQ(pixels[12 * 64 + 12] & 0xFFFFFFu, 0xE0C040u);
        EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
        PlatD3dRelease(d3d);
        PlatD3dSetFakeDisplay(nullptr);
    }
    PlatWinDestroyWindow(window);
}
