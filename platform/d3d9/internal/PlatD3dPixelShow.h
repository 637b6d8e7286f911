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
// A back buffer that is the memory the window shares (PlatD3dPixelShowMemory) is put
// without a copy.
bool PlatD3dShowPixels(PlatD3dPixelShow *show, const uint32_t *pixels, ptrdiff_t pitch);
// The memory the window shares, to hold the back buffer itself (`width` pixels a row)
// when the window shows it unscaled, so that a showing only puts it: written into only
// after this call, which waits until the window system has taken the last showing from
// it. NULL when the picture is shown another way.
uint32_t *PlatD3dPixelShowMemory(PlatD3dPixelShow *show);
// A changed rectangle of a back buffer of width x height (`rect`) as it shows in a
// picture scaled to `place`: a filtered pixel there reads the back buffer's two pixels
// nearest its centre each way, so the rectangle grows by one pixel of the back buffer on
// each side before it is scaled, and by one of the window's after. False when nothing of
// it shows.
bool PlatD3dScaleShownRect(const PlatWinRect &rect, const PlatPicturePlace &place, int32_t width, int32_t height,
                           PlatWinRect *out);
