// A back buffer in memory shown through the memory the window system shares (see
// internal/PlatD3dPixelShow.h): the processor's counterpart of the GL executor's showing
// of a software renderer's frames. Only the rectangles that changed are copied into the
// shared memory and put into the window; a picture shown scaled is filtered as GL's
// linear blit filters it (each window pixel's centre mapped into the back buffer, the
// four pixels round it weighed), in whole numbers and only where it changed, with black
// bars round it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "PlatD3dInternal.h"
#include "PlatD3dPixelShow.h"

struct PlatD3dPixelShow
{
    PlatWindow *window;
    int32_t width, height;
    // What the next showing has to show (`given`: PlatD3dPixelShowOnly was called); `all`
    // that it shows everything, bars and all (nothing shown yet, or a showing refused).
    std::vector<PlatWinRect> rects;
    bool given;
    bool all;
    // The place of the scaled picture the tables below were made for, in a window of
    // drawableWidth x drawableHeight: for each window column and row of the place, the
    // back buffer's first pixel of the two it is filtered from (the second is the next
    // one, held to the edge) and the weight of that second one, 0..256.
    PlatPicturePlace place;
    int32_t drawableWidth, drawableHeight;
    std::vector<int32_t> columnFirst, columnNext, rowFirst, rowNext;
    std::vector<uint32_t> columnWeight, rowWeight;
    // The rectangles of the window a scaled showing puts.
    std::vector<PlatWinRect> shown;
};

namespace
{
// The weights' unit: 8 bits of a pixel's fraction, as a software renderer filters 8-bit
// colours.
const int32_t kWeightShift = 8;
const int32_t kWeightOne = 1 << kWeightShift;

// For `count` window pixels showing `size` back-buffer pixels: each window pixel's
// centre in the back buffer, (i + 1/2) x size / count, less half a pixel, rounded to the
// nearest 1/256 of a pixel (as Mesa's software renderer rounds its filter's weights);
// its whole part the first pixel read, held to 0..size - 1 with the next, its fraction
// the next one's weight (none beyond the edges).
void BuildFilterTable(int32_t count, int32_t size, std::vector<int32_t> *first, std::vector<int32_t> *next,
                      std::vector<uint32_t> *weight)
{
    first->resize((size_t)count);
    next->resize((size_t)count);
    weight->resize((size_t)count);
    for (int32_t i = 0; i < count; i++)
    {
        const int64_t centre =
            ((2 * (int64_t)i + 1) * size * kWeightOne + count) / (2 * (int64_t)count) - kWeightOne / 2;
        int64_t whole = centre >> kWeightShift;
        uint32_t fraction = (uint32_t)(centre & (kWeightOne - 1));
        if (whole < 0)
        {
            whole = 0;
            fraction = 0;
        }
        if (whole >= size - 1)
        {
            whole = size - 1;
            fraction = 0;
        }
        (*first)[(size_t)i] = (int32_t)whole;
        (*next)[(size_t)i] = (int32_t)std::min<int64_t>(whole + 1, size - 1);
        (*weight)[(size_t)i] = fraction;
    }
}

// Two pixels mixed, the second weighing `weight` of 256: red and blue in one multiply,
// green and the fourth byte in the other.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight)
{
    const uint32_t keep = (uint32_t)kWeightOne - weight;
    const uint32_t redBlue = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t greenRest =
        ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    return redBlue | (greenRest << 8);
}

// Rectangles of the back buffer copied as they are into the memory shown.
void CopyRects(const uint32_t *pixels, ptrdiff_t pitch, uint32_t *memory, ptrdiff_t memoryPitch,
               const PlatWinRect *rects, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++)
    {
        const PlatWinRect &rect = rects[i];
        const size_t bytes = (size_t)(rect.right - rect.left) * 4;
        for (int32_t y = rect.top; y < rect.bottom; y++)
            memcpy(memory + (ptrdiff_t)y * memoryPitch + rect.left, pixels + (ptrdiff_t)y * pitch + rect.left, bytes);
    }
}

// A rectangle of the window (inside the picture's place) filled from the back buffer,
// each row mixed from its two back-buffer rows' mixes of their two columns.
void ScaleRect(const PlatD3dPixelShow *show, const uint32_t *pixels, ptrdiff_t pitch, uint32_t *memory,
               ptrdiff_t memoryPitch, const PlatWinRect &rect)
{
    const PlatPicturePlace &place = show->place;
    for (int32_t y = rect.top; y < rect.bottom; y++)
    {
        const size_t row = (size_t)(y - place.y);
        const uint32_t *upper = pixels + (ptrdiff_t)show->rowFirst[row] * pitch;
        const uint32_t *lower = pixels + (ptrdiff_t)show->rowNext[row] * pitch;
        const uint32_t rowWeight = show->rowWeight[row];
        uint32_t *out = memory + (ptrdiff_t)y * memoryPitch;
        for (int32_t x = rect.left; x < rect.right; x++)
        {
            const size_t column = (size_t)(x - place.x);
            const int32_t first = show->columnFirst[column], next = show->columnNext[column];
            const uint32_t columnWeight = show->columnWeight[column];
            const uint32_t top = Mix(upper[first], upper[next], columnWeight);
            const uint32_t bottom = Mix(lower[first], lower[next], columnWeight);
            out[x] = Mix(top, bottom, rowWeight);
        }
    }
}

// The window round the picture's place set to black.
void ClearBars(uint32_t *memory, ptrdiff_t memoryPitch, const PlatPicturePlace &place, int32_t drawableWidth,
               int32_t drawableHeight)
{
    for (int32_t y = 0; y < drawableHeight; y++)
    {
        uint32_t *row = memory + (ptrdiff_t)y * memoryPitch;
        if (y < place.y || y >= place.y + place.height)
        {
            memset(row, 0, (size_t)drawableWidth * 4);
            continue;
        }
        memset(row, 0, (size_t)place.x * 4);
        const int32_t right = place.x + place.width;
        memset(row + right, 0, (size_t)(drawableWidth - right) * 4);
    }
}

// A picture shown scaled at `place` in a window of drawableWidth x drawableHeight: the
// changed rectangles grown as a filtered pixel reaches and scaled into the shared memory,
// or the whole window, bars and all, when it holds no picture yet.
bool ShowScaled(PlatD3dPixelShow *show, const uint32_t *pixels, ptrdiff_t pitch, const PlatPicturePlace &place,
                int32_t drawableWidth, int32_t drawableHeight)
{
    const int32_t width = show->width, height = show->height;
    if (place.width <= 0 || place.height <= 0 || !PlatWinCanShowPixels(show->window, drawableWidth, drawableHeight))
        return false;
    if (show->drawableWidth != drawableWidth || show->drawableHeight != drawableHeight ||
        memcmp(&show->place, &place, sizeof(place)) != 0)
    {
        BuildFilterTable(place.width, width, &show->columnFirst, &show->columnNext, &show->columnWeight);
        BuildFilterTable(place.height, height, &show->rowFirst, &show->rowNext, &show->rowWeight);
        show->place = place;
        show->drawableWidth = drawableWidth;
        show->drawableHeight = drawableHeight;
        show->all = true;
    }
    ptrdiff_t memoryPitch = 0;
    bool fresh = false;
    uint32_t *memory = PlatWinGetPixelMemory(show->window, drawableWidth, drawableHeight, &memoryPitch, &fresh);
    if (!memory)
        return false;
    // Each changed rectangle where it shows in the window (PlatD3dScaleShownRect).
    std::vector<PlatWinRect> &shown = show->shown;
    shown.clear();
    const PlatWinRect picture = {place.x, place.y, place.x + place.width, place.y + place.height};
    const bool whole = fresh || show->all;
    if (whole)
    {
        ClearBars(memory, memoryPitch, place, drawableWidth, drawableHeight);
        shown.push_back(picture);
    }
    else if (!show->given)
        // A frame shown whole changes the picture's place; the bars stay as they were.
        shown.push_back(picture);
    else
        for (const PlatWinRect &rect : show->rects)
        {
            PlatWinRect scaled;
            if (PlatD3dScaleShownRect(rect, place, width, height, &scaled))
                shown.push_back(scaled);
        }
    show->given = false;
    show->all = false;
    for (const PlatWinRect &rect : shown)
        ScaleRect(show, pixels, pitch, memory, memoryPitch, rect);
    const PlatWinRect window = {0, 0, drawableWidth, drawableHeight};
    if (whole)
        return PlatWinPutPixels(show->window, &window, 1);
    return PlatWinPutPixels(show->window, shown.data(), (uint32_t)shown.size());
}

bool ShowUnscaled(PlatD3dPixelShow *show, const uint32_t *pixels, ptrdiff_t pitch)
{
    const int32_t width = show->width, height = show->height;
    if (!PlatWinCanShowPixels(show->window, width, height))
        return false;
    ptrdiff_t memoryPitch = 0;
    bool fresh = false;
    uint32_t *memory = PlatWinGetPixelMemory(show->window, width, height, &memoryPitch, &fresh);
    if (!memory)
        return false;
    const PlatWinRect whole = {0, 0, width, height};
    std::vector<PlatWinRect> &shown = show->shown;
    shown.clear();
    if (fresh || show->all || !show->given)
        shown.push_back(whole);
    else
        for (const PlatWinRect &rect : show->rects)
        {
            const PlatWinRect inside = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
                                        std::min(rect.bottom, height)};
            if (inside.left < inside.right && inside.top < inside.bottom)
                shown.push_back(inside);
        }
    show->given = false;
    show->all = false;
    if (pixels != memory)
        CopyRects(pixels, pitch, memory, memoryPitch, shown.data(), (uint32_t)shown.size());
    return PlatWinPutPixels(show->window, shown.data(), (uint32_t)shown.size());
}
} // namespace

PlatD3dPixelShow *PlatD3dCreatePixelShow(PlatWindow *window, uint32_t width, uint32_t height)
{
    int32_t drawableWidth = 0, drawableHeight = 0;
    if (window)
        PlatWinGLGetPicturePlace(window, &drawableWidth, &drawableHeight, nullptr);
    if (!window || width == 0 || height == 0 || !PlatWinCanShowPixels(window, drawableWidth, drawableHeight))
    {
        PlatD3dSetErrorText("The window cannot show pixels from memory (%dx%d)", (int)drawableWidth,
                            (int)drawableHeight);
        return nullptr;
    }
    PlatD3dPixelShow *show = new PlatD3dPixelShow();
    show->window = window;
    show->width = (int32_t)width;
    show->height = (int32_t)height;
    show->given = false;
    show->all = true;
    show->place = {};
    show->drawableWidth = show->drawableHeight = 0;
    return show;
}

void PlatD3dDestroyPixelShow(PlatD3dPixelShow *show)
{
    delete show;
}

void PlatD3dPixelShowOnly(PlatD3dPixelShow *show, const PlatD3dRect *rects, uint32_t count)
{
    if (!show)
        return;
    show->given = true;
    show->rects.clear();
    for (uint32_t i = 0; i < count; i++)
        show->rects.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
}

bool PlatD3dShowPixels(PlatD3dPixelShow *show, const uint32_t *pixels, ptrdiff_t pitch)
{
    if (!show || !pixels)
        return false;
    int32_t drawableWidth = 0, drawableHeight = 0;
    PlatPicturePlace place;
    const bool scaled = PlatWinGLGetPicturePlace(show->window, &drawableWidth, &drawableHeight, &place);
    bool shownSo = scaled || drawableWidth != show->width || drawableHeight != show->height
                       ? ShowScaled(show, pixels, pitch, place, drawableWidth, drawableHeight)
                       : ShowUnscaled(show, pixels, pitch);
    if (!shownSo)
    {
        // Shown another way, or not at all: the next showing shows everything.
        show->all = true;
        show->given = false;
    }
    return shownSo;
}

uint32_t *PlatD3dPixelShowMemory(PlatD3dPixelShow *show)
{
    if (!show)
        return nullptr;
    int32_t drawableWidth = 0, drawableHeight = 0;
    PlatPicturePlace place;
    if (PlatWinGLGetPicturePlace(show->window, &drawableWidth, &drawableHeight, &place) ||
        drawableWidth != show->width || drawableHeight != show->height)
        return nullptr;
    ptrdiff_t pitch = 0;
    bool fresh = false;
    uint32_t *memory = PlatWinGetPixelMemory(show->window, show->width, show->height, &pitch, &fresh);
    return memory && pitch == show->width ? memory : nullptr;
}

bool PlatD3dScaleShownRect(const PlatWinRect &rect, const PlatPicturePlace &place, int32_t width, int32_t height,
                           PlatWinRect *out)
{
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return false;
    const int64_t left = (int64_t)rect.left - 1, top = (int64_t)rect.top - 1;
    const int64_t right = (int64_t)rect.right + 1, bottom = (int64_t)rect.bottom + 1;
    *out = {place.x + (int32_t)std::clamp<int64_t>(left * place.width / width - 1, 0, place.width),
            place.y + (int32_t)std::clamp<int64_t>(top * place.height / height - 1, 0, place.height),
            place.x + (int32_t)std::clamp<int64_t>((right * place.width + width - 1) / width + 1, 0, place.width),
            place.y + (int32_t)std::clamp<int64_t>((bottom * place.height + height - 1) / height + 1, 0, place.height)};
    return out->left < out->right && out->top < out->bottom;
}
