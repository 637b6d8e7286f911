// A back buffer held in memory (32 bits a pixel: blue, green, red, then a byte not
// shown; rows from the top) shown in a window through the memory the window system
// shares: only the rectangles that changed since the last showing, and scaled with
// black bars round it when the window is not of the back buffer's size.
#pragma once
#include <cstdint>

#include "PlatD3d9.h"
#include "PlatWin.h"

struct PlatD3dPixelShow;

// For a back buffer of width x height in `window`; NULL when the window cannot show
// pixels so (the reason in PlatD3dGetErrorText).
PlatD3dPixelShow *PlatD3dCreatePixelShow(PlatWindow *window, uint32_t width, uint32_t height);
void PlatD3dDestroyPixelShow(PlatD3dPixelShow *show);
// The rectangles (back-buffer pixels) the next showing has to show: the rest is as the
// showing before left it. Without this call before it, a showing shows everything.
void PlatD3dPixelShowOnly(PlatD3dPixelShow *show, const PlatD3dRect *rects, uint32_t count);
// Shows the back buffer (`pitch` pixels a row); false when the window could not take it.
bool PlatD3dShowPixels(PlatD3dPixelShow *show, const uint32_t *pixels, ptrdiff_t pitch);
