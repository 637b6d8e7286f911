// What the GL executor's display tests (and the benchmark of frames shown in a window)
// share: a frame begun for see-through shapes, and a rectangle of one colour.
#pragma once

#include "PlatD3dExecutor.h"

namespace displaytest
{
// A frame begun on a clear of `colour` (`clearFlags` PLAT_CLEAR_*), lighting and the
// depth test off, blended by the source's alpha, for pre-transformed coloured vertices.
inline void BeginBlendedFrame(PlatD3dDevice *device, uint32_t colour, uint32_t clearFlags)
{
    PlatD3dDeviceBeginScene(device);
    PlatD3dDeviceClear(device, 0, nullptr, clearFlags, colour, 1.0f, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_LIGHTING, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_ZENABLE, 0);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_ALPHABLENDENABLE, 1);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_SRCBLEND, PLAT_BLEND_SRCALPHA);
    PlatD3dDeviceSetRenderState(device, PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZRHW | PLAT_FVF_DIFFUSE);
}

// A rectangle of one colour, as two triangles of pre-transformed corners; the draw's result.
inline PlatResult DrawColouredRect(PlatD3dDevice *device, float x, float y, float w, float h, uint32_t colour)
{
    struct Corner
    {
        float x, y, z, rhw;
        uint32_t colour;
    };
    const Corner v[6] = {{x, y, 0, 1, colour},     {x + w, y, 0, 1, colour},     {x, y + h, 0, 1, colour},
                         {x + w, y, 0, 1, colour}, {x + w, y + h, 0, 1, colour}, {x, y + h, 0, 1, colour}};
    return PlatD3dDeviceDrawPrimitiveUP(device, PLAT_PT_TRIANGLELIST, 2, v, sizeof(Corner));
}
} // namespace displaytest
