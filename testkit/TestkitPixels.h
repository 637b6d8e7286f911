// A frame read back from the back buffer, and the pixel questions the display tests ask
// of it: a pixel's channels, how many pixels of an area pass a test, an area's brightness.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testkit
{

// Channels of a pixel read back as 0xAARRGGBB.
inline int R(uint32_t c)
{
    return (c >> 16) & 0xFF;
}
inline int G(uint32_t c)
{
    return (c >> 8) & 0xFF;
}
inline int B(uint32_t c)
{
    return c & 0xFF;
}

// How far a pixel is from grey (the highest channel less the lowest).
inline int Saturation(uint32_t c)
{
    int high = R(c) > G(c) ? R(c) : G(c), low = R(c) < G(c) ? R(c) : G(c);
    high = B(c) > high ? B(c) : high;
    low = B(c) < low ? B(c) : low;
    return high - low;
}

class Frame
{
public:
    Frame(int widthPixels, int heightPixels) : width(widthPixels), height(heightPixels) {}

    // All pixels 0 again, ready to be read into (row by row from the top).
    uint32_t *Clear()
    {
        pixels.assign((size_t)width * height, 0);
        return pixels.data();
    }
    const std::vector<uint32_t> &Pixels() const { return pixels; }
    int Width() const { return width; }
    int Height() const { return height; }
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }

    // Pixels in [x0, x1) x [y0, y1), cut to the frame, for which `test` holds.
    template <typename F> int Count(int x0, int y0, int x1, int y1, F test) const
    {
        int count = 0;
        for (int y = y0 < 0 ? 0 : y0; y < y1 && y < height; y++)
            for (int x = x0 < 0 ? 0 : x0; x < x1 && x < width; x++)
                if (test(At(x, y)))
                    count++;
        return count;
    }
    // The same over an area of x, y, w, h in design units (one a pixel), cut to whole pixels.
    template <typename F> int CountArea(float x, float y, float w, float h, F test) const
    {
        return Count((int)x, (int)y, (int)(x + w), (int)(y + h), test);
    }
    // Mean brightness (r + g + b) of [x0, x1) x [y0, y1).
    double Brightness(int x0, int y0, int x1, int y1) const
    {
        double sum = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                sum += R(At(x, y)) + G(At(x, y)) + B(At(x, y));
        return sum / ((x1 - x0) * (y1 - y0));
    }

private:
    int width, height;
    std::vector<uint32_t> pixels;
};

} // namespace testkit
