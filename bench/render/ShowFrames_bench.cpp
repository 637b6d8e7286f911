// The cost of a frame shown in a window (needs a display: run under Xvfb): a 640 x 480
// device on a window of its size, where one 200 x 150 square moves by a few pixels a
// frame over a still background. On a software renderer only what changed is read back
// and put into the window through shared memory, so the figure is the drawing of the
// changed area plus its way to the window, as at rest on a menu with one moving part.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "PlatD3d9.h"
#include "PlatWin.h"

namespace
{

struct Vertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

void Square(PlatD3dDevice *device, float x, float y, float w, float h, uint32_t colour)
{
    const Vertex v[6] = {{x, y, 0, 1, colour},     {x + w, y, 0, 1, colour},     {x, y + h, 0, 1, colour},
                         {x + w, y, 0, 1, colour}, {x + w, y + h, 0, 1, colour}, {x, y + h, 0, 1, colour}};
    PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLELIST, 2, v, sizeof(Vertex));
}

void BM_ShowMovingSquare(benchmark::State &state)
{
    if (!getenv("DISPLAY"))
    {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    setenv("LP_NUM_THREADS", "0", 0);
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
    if (!device || !strstr(PlatD3dDeviceGetRendererText(device), "shared memory"))
        state.SkipWithError("no device shown through shared memory");
    else
    {
        PlatD3dQuery *query = nullptr;
        PlatD3dDeviceCreateQuery(device, PLAT_QUERYTYPE_EVENT, &query);
        int frame = 0;
        for (auto _ : state)
        {
            PlatD3dDeviceBeginScene(device);
            PlatD3dDeviceClear(device, 0, nullptr, PLAT_CLEAR_TARGET, 0xFF183050u, 1.0f, 0);
            PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, 0);
            PlatD3dDeviceSetRenderState(device, PLAT_RS_ZENABLE, 0);
            PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE);
            Square(device, 40, 40, 560, 400, 0xFF305070u);
            Square(device, 100.0f + (float)(frame % 200), 120.0f + (float)(frame % 100), 200, 150, 0xFFE0C040u);
            PlatD3dDeviceEndScene(device);
            PlatD3dDevicePresent(device);
            PlatD3dQueryIssue(query, PLAT_ISSUE_END);
            while (PlatD3dQueryGetData(query, nullptr, 0, PLAT_GETDATA_FLUSH) == PLAT_D3D_FALSE)
            {
            }
            frame++;
        }
        PlatD3dQueryRelease(query);
    }
    if (device)
        PlatD3dDeviceRelease(device);
    if (d3d)
        PlatD3dRelease(d3d);
    if (window)
        PlatWinDestroyWindow(window);
}

} // namespace

BENCHMARK(BM_ShowMovingSquare)->Unit(benchmark::kMicrosecond)->UseRealTime();
