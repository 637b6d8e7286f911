// The cost of a frame shown in a window (needs a display: run under Xvfb): a 640 x 480
// device on a window of its size, where one 200 x 150 square moves by a few pixels a
// frame over a still background. On a software renderer only what changed is read back
// and put into the window through shared memory, so the figure is the drawing of the
// changed area plus its way to the window, as at rest on a menu with one moving part.
// The window's messages are handled after each frame, as the game's loop does. Drawn by
// OpenGL, or by the processor's executor into memory and shown the same way (argument
// `processor`).
//
// Counter: the share of presents that waited for the X server's answer to all they sent
// (waited_share), a round trip each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "BlendedFrame.h"
#include "PlatD3d9.h"
#include "PlatWin.h"

namespace
{

void BM_ShowMovingSquare(benchmark::State &state)
{
    if (!getenv("DISPLAY"))
    {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    setenv("LP_NUM_THREADS", "0", 0);
    const bool processor = state.range(0) != 0;
    PlatD3dSetExecutorFactory(processor ? PlatD3dCreateSoftExecutor : PlatD3dCreateGLExecutor);
    PlatWindowParms windowParms = {};
    windowParms.title = "Shown frames";
    windowParms.x = windowParms.y = -1;
    windowParms.width = 640;
    windowParms.height = 480;
    PlatWindow *window = PlatWinCreateWindow(&windowParms);
    PlatD3d *d3d = window ? PlatD3dCreate(PLAT_D3D_SDK_VERSION) : nullptr;
    PlatD3dDevice *device = nullptr;
    if (d3d)
    {
        PlatD3dPresentParameters parameters = {};
        parameters.backBufferWidth = 640;
        parameters.backBufferHeight = 480;
        parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
        parameters.windowed = 1;
        parameters.deviceWindow = window;
        parameters.enableAutoDepthStencil = 1;
        parameters.autoDepthStencilFormat = PLAT_FMT_D24X8;
        PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, window, 0, &parameters, &device);
    }
    PlatD3dSetExecutorFactory(nullptr);
    if (!device || (!processor && !strstr(PlatD3dDeviceGetRendererText(device), "shared memory")))
        state.SkipWithError("no device shown through shared memory");
    else
    {
        PlatD3dQuery *query = nullptr;
        PlatD3dDeviceCreateQuery(device, PLAT_QUERYTYPE_EVENT, &query);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        Display *display = SDL_GetWindowWMInfo((SDL_Window *)PlatWinGetNativeWindow(window), &info) &&
                                   info.subsystem == SDL_SYSWM_X11
                               ? info.info.x11.display
                               : nullptr;
        int frame = 0;
        int64_t waited = 0;
        for (auto _ : state)
        {
            displaytest::BeginBlendedFrame(device, 0xFF183050u, PLAT_CLEAR_TARGET);
            displaytest::DrawColouredRect(device, 40, 40, 560, 400, 0xFF305070u);
            displaytest::DrawColouredRect(device, 100.0f + (float)(frame % 200), 120.0f + (float)(frame % 100), 200,
                                          150, 0xFFE0C040u);
            PlatD3dDeviceEndScene(device);
            PlatD3dDevicePresent(device);
            if (display && XLastKnownRequestProcessed(display) + 1 == NextRequest(display))
                waited++;
            PlatD3dQueryIssue(query, PLAT_ISSUE_END);
            while (PlatD3dQueryGetData(query, nullptr, 0, PLAT_GETDATA_FLUSH) == PLAT_D3D_FALSE)
            {
            }
            PlatMessage message;
            while (PlatWinPeekMessage(&message, true))
            {
            }
            frame++;
        }
        PlatD3dQueryRelease(query);
        state.counters["waited_share"] = frame ? (double)waited / frame : 0.0;
    }
    if (device)
        PlatD3dDeviceRelease(device);
    if (d3d)
        PlatD3dRelease(d3d);
    if (window)
        PlatWinDestroyWindow(window);
}

} // namespace

BENCHMARK(BM_ShowMovingSquare)->Arg(0)->Arg(1)->ArgName("processor")->Unit(benchmark::kMicrosecond)->UseRealTime();
