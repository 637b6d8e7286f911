// The executor that draws with the processor into memory of its own: a back buffer of
// 32-bit pixels (blue, green, red, a byte not shown; rows from the top), a depth buffer
// when asked, and textures held as 32-bit texels it gives back on request. It computes
// the pictures of the OpenGL executor on Mesa's software renderer, rounding as that
// renderer rounds: the stage in floats rounded to 8 bits, linear filtering with weights
// of 8 bits, blending in 8-bit products. The common draw, a textured quad of one colour
// without depth or perspective, runs through span loops specialised at compile time to
// its filter, address mode, stage and blend; everything else through a general loop in
// floats. The back buffer is shown in the device window through the memory the window
// system shares; with no window the executor draws off-screen.
//
// Sections: arithmetic, textures, spans, the executor, vertices, rasterising, state and
// resources, present and layers.
#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

#include "PlatD3dExecutor.h"
#include "PlatD3dInternal.h"
#include "PlatD3dPixelShow.h"
#include "PlatD3dSoftInternal.h"

namespace
{

// ---- Arithmetic ---------------------------------------------------------------------------

// The helpers of the span loops go inside them whatever the compiler's weighing.
#define PLAT_SOFT_INLINE inline __attribute__((always_inline))

// Pixel centres lie on whole coordinates: positions move by half a pixel less a
// sixty-fourth, so that a centre on an edge belongs to the shape below or right of it.
const float kCentre = 0.5f - 1.0f / 64.0f;
// Positions snap to a 256th of a pixel.
const int kSubBits = 8;
const int64_t kSubOne = 1 << kSubBits;
// Clip-space vertices beyond this many viewports from the centre are cut first, so that
// fixed-point positions stay small.
const float kGuardBand = 8.0f;
// 32.32 fixed-point texel coordinates of the span loops.
const int kUvBits = 32;
// The longest texture row whose seam the wide loop reads from a pair beside the pair
// below it (texels).
const ptrdiff_t kSeamReach = 1024;
// The largest texture (bytes) fetched whole before a turned draw.
const size_t kFetchWhole = 16 * 1024;
// The most texels of a texture asked of the memory whole (SoftExecutor::AskForTexture);
// a larger one is asked for by the rows a draw is about to read.
const size_t kAskedWhole = 128 * 128;
// How many rows of pixels ahead a rectangle asks for the texels of.
const int32_t kRowsAhead = 4;

// A float channel (0..1) to 8 bits, rounded to the nearest.
inline uint32_t ToByte(float value)
{
    value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    return (uint32_t)(value * 255.0f + 0.5f);
}

// a x b / 255 rounded to the nearest: the stage's product of two 8-bit channels.
PLAT_SOFT_INLINE uint32_t MulStage(uint32_t a, uint32_t b)
{
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// a x b / 255 as the blender's 8-bit product rounds it (a hair low on some values).
PLAT_SOFT_INLINE uint32_t MulBlend(uint32_t a, uint32_t b)
{
    uint32_t t = a * b;
    return (t + (t >> 8) + 128) >> 8;
}

// The same on red and blue at once, held in 16-bit lanes (0x00RR00BB).
PLAT_SOFT_INLINE uint32_t MulBlendLanes(uint32_t lanes, uint32_t b)
{
    uint32_t t = lanes * b;
    return ((t + ((t >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
}

// Linear filtering between two texels, a weight of 8 bits (0..255) towards the second,
// on two channels held in 16-bit lanes.
PLAT_SOFT_INLINE uint32_t LerpLanes(uint32_t a, uint32_t b, uint32_t weight)
{
    return ((a * (256 - weight) + b * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
}

// Of four texels, rows t00 t01 over t10 t11, weights of 8 bits across and down.
PLAT_SOFT_INLINE uint32_t Bilinear(uint32_t t00, uint32_t t01, uint32_t t10, uint32_t t11, uint32_t wx, uint32_t wy)
{
    uint32_t rb0 = LerpLanes(t00 & 0x00FF00FFu, t01 & 0x00FF00FFu, wx);
    uint32_t ag0 = LerpLanes((t00 >> 8) & 0x00FF00FFu, (t01 >> 8) & 0x00FF00FFu, wx);
    uint32_t rb1 = LerpLanes(t10 & 0x00FF00FFu, t11 & 0x00FF00FFu, wx);
    uint32_t ag1 = LerpLanes((t10 >> 8) & 0x00FF00FFu, (t11 >> 8) & 0x00FF00FFu, wx);
    return LerpLanes(rb0, rb1, wy) | (LerpLanes(ag0, ag1, wy) << 8);
}

inline int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The whole number at or below `x` (|x| below 2^63), as std::floor gives it, without the
// call to the library's own: a triangle's rows take two each.
inline int64_t FloorWhole(double x)
{
    const int64_t whole = (int64_t)x;
    return whole - ((double)whole > x ? 1 : 0);
}

// The blend factors that remain once the destination alpha reads as 1 (the back buffer
// has none): those reading it become the constant they equal.
enum Factor
{
    F_ZERO,
    F_ONE,
    F_SRC_COLOUR,
    F_INV_SRC_COLOUR,
    F_SRC_ALPHA,
    F_INV_SRC_ALPHA,
    F_DEST_COLOUR,
    F_INV_DEST_COLOUR,
};

Factor BlendFactor(uint32_t factor)
{
    switch (factor)
    {
    case PLAT_BLEND_ZERO:
    case PLAT_BLEND_INVDESTALPHA:
    case PLAT_BLEND_SRCALPHASAT:
        return F_ZERO;
    case PLAT_BLEND_SRCCOLOR:
        return F_SRC_COLOUR;
    case PLAT_BLEND_INVSRCCOLOR:
        return F_INV_SRC_COLOUR;
    case PLAT_BLEND_SRCALPHA:
        return F_SRC_ALPHA;
    case PLAT_BLEND_INVSRCALPHA:
        return F_INV_SRC_ALPHA;
    case PLAT_BLEND_DESTCOLOR:
        return F_DEST_COLOUR;
    case PLAT_BLEND_INVDESTCOLOR:
        return F_INV_DEST_COLOUR;
    default:
        return F_ONE;
    }
}

inline uint32_t FactorValue(Factor factor, uint32_t source, uint32_t sourceAlpha, uint32_t dest)
{
    switch (factor)
    {
    case F_ZERO:
        return 0;
    case F_SRC_COLOUR:
        return source;
    case F_INV_SRC_COLOUR:
        return 255 - source;
    case F_SRC_ALPHA:
        return sourceAlpha;
    case F_INV_SRC_ALPHA:
        return 255 - sourceAlpha;
    case F_DEST_COLOUR:
        return dest;
    case F_INV_DEST_COLOUR:
        return 255 - dest;
    default:
        return 255;
    }
}

// Any pair of factors on a source 0xAARRGGBB over a destination pixel: each channel the
// sum of its two products, at most 255.
inline uint32_t BlendAny(uint32_t source, uint32_t dest, Factor sourceFactor, Factor destFactor)
{
    uint32_t sourceAlpha = source >> 24;
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        uint32_t s = (source >> shift) & 0xFF, d = (dest >> shift) & 0xFF;
        uint32_t sum = MulBlend(s, FactorValue(sourceFactor, s, sourceAlpha, d)) +
                       MulBlend(d, FactorValue(destFactor, s, sourceAlpha, d));
        result |= (sum > 255 ? 255 : sum) << shift;
    }
    return result;
}

// Source alpha over the destination, the common blend, on two channels at once.
PLAT_SOFT_INLINE uint32_t BlendOver(uint32_t source, uint32_t dest)
{
    uint32_t alpha = source >> 24;
    uint32_t rb = MulBlendLanes(source & 0x00FF00FFu, alpha) + MulBlendLanes(dest & 0x00FF00FFu, 255 - alpha);
    uint32_t g = MulBlendLanes((source >> 8) & 0xFFu, alpha) + MulBlendLanes((dest >> 8) & 0xFFu, 255 - alpha);
    // Each sum stays within 255 but for a product rounded up on both sides: keep it there.
    uint32_t over = rb & 0x01000100u;
    rb = (rb | (over - (over >> 8))) & 0x00FF00FFu;
    g = g > 255 ? 255 : g;
    return 0xFF000000u | rb | (g << 8);
}

// ---- Textures ---------------------------------------------------------------------------

struct Texture
{
    uint32_t width = 0, height = 0;
    bool opaque = false; // X8R8G8B8: samples with alpha 1
    std::vector<uint32_t> texels;
    // Each row's last texel and its first, side by side: the two taps of linear filtering
    // across a wrapped texture's seam. Read from the row itself, the last texel is a
    // cache line of its own at the row's far end, fetched for one pixel at each edge of
    // a repeated strip.
    std::vector<uint32_t> seams;
    // Each row's run of texels with alpha above zero: its first texel in the low half, its
    // last in the high one; a row all clear has its first past its last.
    std::vector<uint32_t> seenRuns;
    // The frame a draw last asked the memory for the texels in (SoftExecutor::AskForTexture).
    uint32_t askedFrame = 0;

    // What the span loops read beside the texels, made again whenever they change.
    void MakeRowFacts()
    {
        seams.assign((size_t)height * 2, 0);
        seenRuns.assign(height, kClearRow);
        for (size_t row = 0; width > 0 && row < height; row++)
        {
            const uint32_t *texel = texels.data() + row * width;
            seams[row * 2] = texel[width - 1];
            seams[row * 2 + 1] = texel[0];
            uint32_t first = 0, last = width - 1;
            while (first < width && (texel[first] >> 24) == 0)
                first++;
            if (first == width)
                continue;
            while ((texel[last] >> 24) == 0)
                last--;
            seenRuns[row] = first | last << 16;
        }
    }

    static constexpr uint32_t kClearRow = 0xFFFFu;
};

// A texel index under an address mode.
inline int32_t Address(int64_t index, int32_t size, uint32_t mode)
{
    if (mode == PLAT_TADDRESS_CLAMP)
        return (int32_t)(index < 0 ? 0 : index >= size ? size - 1 : index);
    if (mode == PLAT_TADDRESS_MIRROR)
    {
        int64_t period = (int64_t)size * 2;
        int64_t m = ((index % period) + period) % period;
        return (int32_t)(m < size ? m : period - 1 - m);
    }
    return (int32_t)(((index % size) + size) % size);
}

// What a sampler reads: the texture's texels, how they are addressed and filtered.
struct Sampler
{
    const uint32_t *texels = nullptr;
    int32_t width = 0, height = 0;
    uint32_t alphaOr = 0; // 0xFF000000 for a texture without alpha
    uint32_t addressU = PLAT_TADDRESS_WRAP, addressV = PLAT_TADDRESS_WRAP;
    bool linear = false;
};

// The texel (0xAARRGGBB) at texture coordinates u, v.
uint32_t Sample(const Sampler &sampler, double u, double v)
{
    const int32_t w = sampler.width, h = sampler.height;
    if (!sampler.linear)
    {
        int32_t x = Address((int64_t)std::floor(u * w), w, sampler.addressU);
        int32_t y = Address((int64_t)std::floor(v * h), h, sampler.addressV);
        return sampler.texels[(size_t)y * w + x] | sampler.alphaOr;
    }
    // Positions in 256ths of a texel from the first texel's centre, rounded to the nearest.
    int64_t fx = (int64_t)std::floor((u * w - 0.5) * 256.0 + 0.5);
    int64_t fy = (int64_t)std::floor((v * h - 0.5) * 256.0 + 0.5);
    int64_t ix = fx >> 8, iy = fy >> 8;
    int32_t x0 = Address(ix, w, sampler.addressU), x1 = Address(ix + 1, w, sampler.addressU);
    int32_t y0 = Address(iy, h, sampler.addressV), y1 = Address(iy + 1, h, sampler.addressV);
    const uint32_t *row0 = sampler.texels + (size_t)y0 * w, *row1 = sampler.texels + (size_t)y1 * w;
    return Bilinear(row0[x0], row0[x1], row1[x0], row1[x1], (uint32_t)(fx & 255), (uint32_t)(fy & 255)) |
           sampler.alphaOr;
}

// ---- Spans --------------------------------------------------------------------------------
//
// The loops of the common draw: texture coordinates in 32.32 texels stepped across the
// row, one colour for the whole draw, the stage reduced to a mask and a product, and the
// blend, four pixels at a time in 16-bit lanes.

enum SpanFilter
{
    SF_NONE,
    SF_POINT,
    SF_LINEAR,
    SF_COPY,       // point filtering one texel a pixel, along a row, inside the texture
    SF_POINT_ROW,  // point filtering along one row of the texture (v the same throughout)
    SF_LINEAR_ROW, // linear filtering between two rows of the texture (v the same throughout)
};

enum SpanAddress
{
    SA_CLAMP,
    SA_WRAP,   // sizes powers of two
    SA_REPEAT, // wrapping any size
};

// How the stage makes the source from the masked texel and the colour.
enum SpanStage
{
    ST_PLAIN,    // as masked
    ST_MULTIPLY, // times a colour of whole steps
    ST_TABLE,    // through a table a channel: times a colour between steps, rounded as floats round
    ST_GRADIENT, // times a colour of each pixel's own, in floats
};

// Where a result channel comes from.
enum SpanSource
{
    SS_DIFFUSE,
    SS_TEXTURE,
    SS_MODULATE,
    SS_FUNCTION, // any other operation on the texture's channel and the colour: a table
};

// A stage operation on two arguments (0..1) as GL's program computes it; `texAlpha` the
// texture's alpha.
inline float Operate(uint32_t op, float a1, float a2, float texAlpha)
{
    switch (op)
    {
    case PLAT_TOP_SELECTARG2:
        return a2;
    case PLAT_TOP_MODULATE:
        return a1 * a2;
    case PLAT_TOP_MODULATE2X:
        return std::min(a1 * a2 * 2.0f, 1.0f);
    case PLAT_TOP_ADD:
        return std::min(a1 + a2, 1.0f);
    case PLAT_TOP_BLENDTEXTUREALPHA:
        return a1 * texAlpha + a2 * (1.0f - texAlpha);
    default:
        return a1;
    }
}

enum SpanBlend
{
    SB_REPLACE,
    SB_OVER,  // source alpha, one less source alpha
    SB_ADD,   // source alpha, one: added to the destination
    SB_OTHER, // any other pair of factors
};

struct SpanArgs
{
    const uint32_t *texels, *seams;
    // The texture's rows' runs of texels with alpha above zero (Texture::seenRuns), where
    // the pixels of clear texels leave the destination as it is; NULL where they may not.
    const uint32_t *seenRuns;
    int32_t width, height;
    uint32_t alphaOr;
    Factor sourceFactor, destFactor;
    // The stage on four texels at once: the bytes of the texel the stage reads (texMask)
    // with the colour's in the others (fixed), times `modulate` (16-bit lanes, two pixels
    // of blue, green, red, alpha: 255 where nothing multiplies).
    __m128i texMask, fixed, modulate;
    // ST_TABLE's results by channel (blue, green, red, alpha) and value; where each
    // channel's table is one product, (value x factor + bias) >> 16 for every value
    // (`scaled`), the factors and 65536 less the biases (16-bit lanes, two pixels of
    // blue, green, red, alpha).
    const uint8_t (*table)[256];
    bool scaled;
    __m128i scale, scaleCarry;
    // ST_GRADIENT's: lanes (blue, green, red, alpha) all ones where the product takes
    // the texel's channel, and where it takes the colour's; the colours of the row
    // being drawn.
    __m128i gradientTexel, gradientColour;
    const struct SpanColours *colours;
    // The end of the pixels drawn into: a span's last group of eight may read and write
    // back the pixels after it up to here.
    const uint32_t *pixelsEnd;
};

// Four 16-bit values (blue, green, red, alpha) for each of two pixels, as the span loops'
// products take them.
inline __m128i TwoPixelLanes(const uint16_t lanes[4])
{
    return _mm_setr_epi16((short)lanes[0], (short)lanes[1], (short)lanes[2], (short)lanes[3], (short)lanes[0],
                          (short)lanes[1], (short)lanes[2], (short)lanes[3]);
}

// The colour of each pixel of a row (blue, green, red, alpha, four floats a pixel), the
// first for the pixel at `first`.
struct SpanColours
{
    const float *values;
    const uint32_t *first;
};

typedef void (*SpanFunction)(const SpanArgs &args, uint32_t *pixels, int32_t count, int64_t u, int64_t v,
                             int64_t du, int64_t dv);

template <SpanAddress address>
PLAT_SOFT_INLINE int32_t SpanIndex(int64_t index, int32_t size)
{
    if (address == SA_CLAMP)
        return (int32_t)(index < 0 ? 0 : index >= size ? size - 1 : index);
    if (address == SA_REPEAT)
    {
        int32_t wrapped = (int32_t)(index % size);
        return wrapped < 0 ? wrapped + size : wrapped;
    }
    return (int32_t)(index & (size - 1));
}

// a x b / 255 in 16-bit lanes, rounded as MulStage and MulBlend round.
PLAT_SOFT_INLINE __m128i MulStageLanes(__m128i a, __m128i b)
{
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

PLAT_SOFT_INLINE __m128i MulBlendLanes16(__m128i a, __m128i b)
{
    __m128i t = _mm_mullo_epi16(a, b);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(128)), 8);
}

// The stage of four pixels, the first at `at`.
template <SpanStage stage>
PLAT_SOFT_INLINE __m128i StageFour(const SpanArgs &args, __m128i texels, const uint32_t *at)
{
    if (stage == ST_GRADIENT)
    {
        // As the general loop computes it: the texel's channel over 255 times the colour's
        // (either 1 where the stage does not take it), clamped and rounded to 8 bits.
        const float *colours = args.colours->values + 4 * (at - args.colours->first);
        const __m128i zero = _mm_setzero_si128();
        const __m128 one = _mm_set1_ps(1.0f);
        auto pick = [&](__m128i mask, __m128 value) {
            return _mm_or_ps(_mm_and_ps(_mm_castsi128_ps(mask), value), _mm_andnot_ps(_mm_castsi128_ps(mask), one));
        };
        auto pixel = [&](__m128i lanes, int k) {
            const __m128 texel = _mm_div_ps(_mm_cvtepi32_ps(lanes), _mm_set1_ps(255.0f));
            __m128 product =
                _mm_mul_ps(pick(args.gradientTexel, texel), pick(args.gradientColour, _mm_loadu_ps(colours + 4 * k)));
            product = _mm_max_ps(_mm_min_ps(product, one), _mm_setzero_ps());
            return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(product, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        };
        const __m128i low = _mm_unpacklo_epi8(texels, zero), high = _mm_unpackhi_epi8(texels, zero);
        return _mm_packus_epi16(
            _mm_packs_epi32(pixel(_mm_unpacklo_epi16(low, zero), 0), pixel(_mm_unpackhi_epi16(low, zero), 1)),
            _mm_packs_epi32(pixel(_mm_unpacklo_epi16(high, zero), 2), pixel(_mm_unpackhi_epi16(high, zero), 3)));
    }
    __m128i x = _mm_or_si128(_mm_and_si128(texels, args.texMask), args.fixed);
    if (stage == ST_PLAIN)
        return x;
    if (stage == ST_TABLE)
    {
        alignas(16) uint32_t values[4];
        _mm_store_si128((__m128i *)values, x);
        for (uint32_t &value : values)
            value = (uint32_t)args.table[0][value & 0xFF] | (uint32_t)args.table[1][(value >> 8) & 0xFF] << 8 |
                    (uint32_t)args.table[2][(value >> 16) & 0xFF] << 16 | (uint32_t)args.table[3][value >> 24] << 24;
        return _mm_load_si128((const __m128i *)values);
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i low = MulStageLanes(_mm_unpacklo_epi8(x, zero), args.modulate);
    __m128i high = MulStageLanes(_mm_unpackhi_epi8(x, zero), args.modulate);
    return _mm_packus_epi16(low, high);
}

// Source alpha over the destination on two pixels in 16-bit lanes.
PLAT_SOFT_INLINE __m128i OverTwo(__m128i source, __m128i dest)
{
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
    __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(MulBlendLanes16(source, alpha), MulBlendLanes16(dest, inverse));
}

// A blend factor in 16-bit lanes of two pixels (0..255).
PLAT_SOFT_INLINE __m128i FactorLanes(Factor factor, __m128i source, __m128i sourceAlpha, __m128i dest)
{
    const __m128i full = _mm_set1_epi16(255);
    switch (factor)
    {
    case F_ZERO:
        return _mm_setzero_si128();
    case F_SRC_COLOUR:
        return source;
    case F_INV_SRC_COLOUR:
        return _mm_sub_epi16(full, source);
    case F_SRC_ALPHA:
        return sourceAlpha;
    case F_INV_SRC_ALPHA:
        return _mm_sub_epi16(full, sourceAlpha);
    case F_DEST_COLOUR:
        return dest;
    case F_INV_DEST_COLOUR:
        return _mm_sub_epi16(full, dest);
    default:
        return full;
    }
}

template <SpanBlend blend>
PLAT_SOFT_INLINE __m128i BlendFour(const SpanArgs &args, __m128i source, __m128i dest)
{
    const __m128i opaque = _mm_set1_epi32((int)0xFF000000u);
    if (blend == SB_REPLACE)
        return _mm_or_si128(source, opaque);
    if (blend == SB_OVER)
    {
        const __m128i zero = _mm_setzero_si128();
        __m128i low = OverTwo(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(dest, zero));
        __m128i high = OverTwo(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(dest, zero));
        return _mm_or_si128(_mm_packus_epi16(low, high), opaque);
    }
    if (blend == SB_ADD)
    {
        // The destination times one is the destination itself.
        const __m128i zero = _mm_setzero_si128();
        auto add = [&](__m128i s, __m128i d) {
            return _mm_add_epi16(MulBlendLanes16(s, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF)), d);
        };
        return _mm_or_si128(_mm_packus_epi16(add(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(dest, zero)),
                                             add(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(dest, zero))),
                            opaque);
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i halves[2];
    for (int half = 0; half < 2; half++)
    {
        const __m128i s = half ? _mm_unpackhi_epi8(source, zero) : _mm_unpacklo_epi8(source, zero);
        const __m128i d = half ? _mm_unpackhi_epi8(dest, zero) : _mm_unpacklo_epi8(dest, zero);
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        halves[half] = _mm_add_epi16(MulBlendLanes16(s, FactorLanes(args.sourceFactor, s, alpha, d)),
                                     MulBlendLanes16(d, FactorLanes(args.destFactor, s, alpha, d)));
    }
    return _mm_or_si128(_mm_packus_epi16(halves[0], halves[1]), opaque);
}

template <SpanFilter filter, SpanAddress address>
PLAT_SOFT_INLINE uint32_t Fetch(const SpanArgs &args, int64_t u, int64_t v)
{
    const int32_t width = args.width, height = args.height;
    if (filter == SF_POINT)
    {
        int32_t x = SpanIndex<address>(u >> kUvBits, width);
        int32_t y = SpanIndex<address>(v >> kUvBits, height);
        return args.texels[(size_t)y * width + x] | args.alphaOr;
    }
    int64_t ix = u >> kUvBits, iy = v >> kUvBits;
    int32_t x0 = SpanIndex<address>(ix, width), x1 = SpanIndex<address>(ix + 1, width);
    int32_t y0 = SpanIndex<address>(iy, height), y1 = SpanIndex<address>(iy + 1, height);
    const uint32_t *row0 = args.texels + (size_t)y0 * width, *row1 = args.texels + (size_t)y1 * width;
    return Bilinear(row0[x0], row0[x1], row1[x0], row1[x1], (uint32_t)(u >> (kUvBits - 8)) & 255,
                    (uint32_t)(v >> (kUvBits - 8)) & 255) |
           args.alphaOr;
}

// Linear filtering of four pixels in 16-bit lanes: a and b the texels either side, w
// their weights (per pixel, in the lanes of its channels).
PLAT_SOFT_INLINE __m128i LerpLanes16(__m128i a, __m128i b, __m128i weight)
{
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(_mm_set1_epi16(256), weight)),
                                _mm_mullo_epi16(b, weight));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// ---- Wide spans ---------------------------------------------------------------------------
//
// The span loop of linear filtering in pairs, eight pixels at a time in 256-bit registers,
// for processors that have them (AVX2): the arithmetic of four at a time, or steps shown to
// give its results for every value they take, so the same pixels. Its registers hold two
// halves of 128 bits that most operations keep apart: the pixels 0 to 3 of a group go in
// the low half, 4 to 7 in the high one.

// Whether the processor has the wide loop's instructions. The features are read here
// first: this runs among the static initialisers, maybe before the run-time library's own.
bool ProcessorHasWideSpans()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Whether the wide loop serves: the processor has it and the tests have not turned it off.
bool s_wideSpans = ProcessorHasWideSpans();

#define PLAT_SOFT_WIDE inline __attribute__((always_inline, target("avx2")))

// The linear filter's step in 16-bit lanes, `weights` 128 times the weights of b (0..255):
// (a x (256 - w) + b x w + 128) >> 8, as four at a time works it out, is a + ((b - a) x w
// + 128) >> 8, and the rounded high half of (b - a) x 128w is that shift: one product
// instead of two.
PLAT_SOFT_WIDE __m256i LerpWide(__m256i a, __m256i b, __m256i weights)
{
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), weights));
}

// (t + (t >> 8)) >> 8 for t = a x b + 128, as MulStageLanes rounds, is the high half of
// t x 257: one product in place of two shifts and an addition.
PLAT_SOFT_WIDE __m256i MulStageWide(__m256i a, __m256i b)
{
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// (a x factor + bias) >> 16, `carry` 65536 less the bias: a table stage as one product.
PLAT_SOFT_WIDE __m256i ScaleWide(__m256i a, __m256i factor, __m256i carry)
{
    const __m256i low = _mm256_mullo_epi16(a, factor);
    // All ones where the low half and the bias carry into the high one.
    const __m256i carries = _mm256_cmpeq_epi16(_mm256_max_epu16(low, carry), low);
    return _mm256_sub_epi16(_mm256_mulhi_epu16(a, factor), carries);
}

PLAT_SOFT_WIDE __m256i MulBlendWide(__m256i a, __m256i b)
{
    const __m256i t = _mm256_mullo_epi16(a, b);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(128)),
                             8);
}

// The fractions of eight pixels' coordinates, in 32-bit lanes: their top eight bits are
// the weights.
PLAT_SOFT_WIDE __m256i WideFractions(int64_t start, int64_t step)
{
    // The low halves of start + step x k, worked out in their own 32 bits.
    return _mm256_add_epi32(_mm256_set1_epi32((int)(uint32_t)start),
                            _mm256_mullo_epi32(_mm256_set1_epi32((int)(uint32_t)step),
                                               _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// step x k in 64-bit lanes, k below 2^32: (low half x k) + (high half x k) << 32, modulo
// 2^64 as the products of 64-bit numbers are.
PLAT_SOFT_WIDE __m256i TimesWide(__m256i step, __m256i k)
{
    return _mm256_add_epi64(_mm256_mul_epu32(step, k),
                            _mm256_slli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(step, 32), k), 32));
}

// The steps of the coordinates of eight pixels from the first, in 64-bit lanes (pixels 0
// to 3, then 4 to 7), the pixels from the n-th on at the last one's.
PLAT_SOFT_WIDE void WideSteps(int64_t du, int64_t dv, int32_t n, __m256i u[2], __m256i v[2])
{
    const __m256i last = _mm256_set1_epi64x(n - 1), uStep = _mm256_set1_epi64x(du), vStep = _mm256_set1_epi64x(dv);
    for (int half = 0; half < 2; half++)
    {
        // Small counts in 64-bit lanes: the smaller of their low halves is the smaller.
        const __m256i pixels = _mm256_setr_epi64x(half * 4, half * 4 + 1, half * 4 + 2, half * 4 + 3);
        const __m256i k = _mm256_min_epi32(pixels, last);
        u[half] = TimesWide(uStep, k);
        v[half] = TimesWide(vStep, k);
    }
}

// Four pixels' left texels in the 16-bit lanes of `left`, their right ones in `right`
// (the first two pixels in the low half, the last two in the high one).
PLAT_SOFT_WIDE void WideFour(const uint32_t *const *tops, ptrdiff_t offset, __m256i *left, __m256i *right)
{
    int64_t pairs[4];
    for (int j = 0; j < 4; j++)
        memcpy(&pairs[j], tops[j] + offset, sizeof(int64_t));
    const __m256i both =
        _mm256_shuffle_epi32(_mm256_setr_epi64x(pairs[0], pairs[1], pairs[2], pairs[3]), _MM_SHUFFLE(3, 1, 2, 0));
    *left = _mm256_unpacklo_epi8(both, _mm256_setzero_si256());
    *right = _mm256_unpackhi_epi8(both, _mm256_setzero_si256());
}

// The weights (32-bit lanes, eight pixels) of pixels 0 to 3, or 4 to 7, each in the lanes
// of its channels as WideFour lays the pixels out.
PLAT_SOFT_WIDE __m256i WideSpread(__m256i weights, bool second)
{
    // Pixels 0, 1, 4, 5 in the low half and 2, 3, 6, 7 in the high one.
    const __m256i ordered = _mm256_permutevar8x32_epi32(weights, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
    const __m256i doubled = second ? _mm256_unpackhi_epi16(ordered, ordered) : _mm256_unpacklo_epi16(ordered, ordered);
    return _mm256_shuffle_epi32(doubled, _MM_SHUFFLE(2, 2, 0, 0));
}

// The blend of sources over destinations in 16-bit lanes.
template <SpanBlend blend>
PLAT_SOFT_WIDE __m256i WideMix(__m256i source, __m256i dest)
{
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(source, 0xFF), 0xFF);
    if (blend == SB_ADD)
        return _mm256_add_epi16(MulBlendWide(source, alpha), dest);
    return _mm256_add_epi16(MulBlendWide(source, alpha),
                            MulBlendWide(dest, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
}

// Eight pixels at a time of a span whose taps all lie inside the texture; `row0`, `below`
// and `rowWeight` as the span loop has them for a row of texels. With `seamTop`, the
// first pixel (`seamFirst`) and the last (`seamLast`) read their taps there instead: the
// pair across a wrapped texture's seam, and the pair below it `below` texels further on.
template <SpanFilter filter, SpanStage stage, SpanBlend blend>
__attribute__((noinline, target("avx2"))) void WideSpan(const SpanArgs &args, uint32_t *pixels, int32_t count,
                                                        int64_t u, int64_t v, int64_t du, int64_t dv,
                                                        const uint32_t *row0, ptrdiff_t below, __m128i rowWeight,
                                                        const uint32_t *seamTop = nullptr, bool seamFirst = false,
                                                        bool seamLast = false)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32((int)0xFF000000u);
    // The stage's bytes: the texel's (its alpha one for a texture without alpha) under the
    // mask, the colour's in the others.
    const __m256i texMask = _mm256_broadcastsi128_si256(args.texMask);
    const __m256i fixed = _mm256_or_si256(_mm256_broadcastsi128_si256(args.fixed),
                                          _mm256_and_si256(_mm256_set1_epi32((int)args.alphaOr), texMask));
    const __m256i modulate = _mm256_broadcastsi128_si256(stage == ST_TABLE ? args.scale : args.modulate);
    const __m256i scaleCarry = _mm256_broadcastsi128_si256(args.scaleCarry);
    const __m256i rowWeights = _mm256_slli_epi16(_mm256_broadcastsi128_si256(rowWeight), 7);
    __m256i uFractions = WideFractions(u, du), vFractions = WideFractions(v, dv);
    const __m256i uFractionStep = _mm256_set1_epi32((int)(uint32_t)(du * 8)),
                  vFractionStep = _mm256_set1_epi32((int)(uint32_t)(dv * 8));
    __m256i uSteps[2], vSteps[2];
    WideSteps(du, dv, 8, uSteps, vSteps);
    const __m256i start = _mm256_set1_epi64x((int64_t)(uintptr_t)(filter == SF_LINEAR ? args.texels : row0));
    const __m256i width = _mm256_set1_epi64x(args.width);
    for (int32_t i = 0; i < count; i += 8)
    {
        // Pixels past the end read the last one's texels.
        const int32_t n = count - i < 8 ? count - i : 8;
        if (n < 8)
            WideSteps(du, dv, n, uSteps, vSteps);
        alignas(32) const uint32_t *tops[8];
        for (int half = 0; half < 2; half++)
        {
            // The left taps' texels of four pixels: columns (and rows) from the whole parts
            // of their coordinates, each of them at least 0 but in a seam's pixels.
            __m256i offsets = _mm256_srli_epi64(_mm256_add_epi64(_mm256_set1_epi64x(u), uSteps[half]), kUvBits);
            if (filter == SF_LINEAR)
            {
                const __m256i rows = _mm256_srli_epi64(_mm256_add_epi64(_mm256_set1_epi64x(v), vSteps[half]), kUvBits);
                offsets = _mm256_add_epi64(offsets, _mm256_mul_epu32(rows, width));
            }
            _mm256_store_si256((__m256i *)(tops + half * 4),
                               _mm256_add_epi64(start, _mm256_slli_epi64(offsets, 2)));
        }
        if (seamTop)
        {
            if (seamFirst && i == 0)
                tops[0] = seamTop;
            if (seamLast && i + n == count)
                for (int k = n - 1; k < 8; k++)
                    tops[k] = seamTop;
        }
        u += du * 8;
        v += dv * 8;
        // The weights, the fractions' top eight bits, 128 times for LerpWide.
        const __m256i weightBits = _mm256_set1_epi32(0xFF << 7);
        const __m256i across = _mm256_and_si256(_mm256_srli_epi32(uFractions, 24 - 7), weightBits),
                      down = _mm256_and_si256(_mm256_srli_epi32(vFractions, 24 - 7), weightBits);
        uFractions = _mm256_add_epi32(uFractions, uFractionStep);
        vFractions = _mm256_add_epi32(vFractions, vFractionStep);
        __m256i quarters[2];
        // Unrolled, the quarters stay in registers.
#pragma GCC unroll 2
        for (int q = 0; q < 2; q++)
        {
            const __m256i weight = WideSpread(across, q != 0);
            const __m256i weightDown = filter == SF_LINEAR ? WideSpread(down, q != 0) : rowWeights;
            __m256i a0, b0, a1, b1;
            WideFour(tops + q * 4, 0, &a0, &b0);
            WideFour(tops + q * 4, below, &a1, &b1);
            quarters[q] = LerpWide(LerpWide(a0, b0, weight), LerpWide(a1, b1, weight), weightDown);
        }
        // Packed in halves as 0, 1, 4, 5 | 2, 3, 6, 7: put back in order.
        __m256i texel =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(quarters[0], quarters[1]), _MM_SHUFFLE(3, 1, 2, 0));
        __m256i source = _mm256_or_si256(_mm256_and_si256(texel, texMask), fixed);
        if (stage == ST_MULTIPLY)
            source = _mm256_packus_epi16(MulStageWide(_mm256_unpacklo_epi8(source, zero), modulate),
                                         MulStageWide(_mm256_unpackhi_epi8(source, zero), modulate));
        if (stage == ST_TABLE)
            source = _mm256_packus_epi16(ScaleWide(_mm256_unpacklo_epi8(source, zero), modulate, scaleCarry),
                                         ScaleWide(_mm256_unpackhi_epi8(source, zero), modulate, scaleCarry));
        // The last pixels of the span: with eight pixels left before the end of the
        // buffer, those after the span are read and written back as they were; else
        // through a buffer of eight.
        alignas(32) uint32_t ends[8];
        uint32_t *out = pixels + i;
        const bool throughEnds = n < 8 && out + 8 > args.pixelsEnd;
        if (throughEnds)
        {
            memcpy(ends, out, (size_t)n * sizeof(uint32_t));
            memset(ends + n, 0, (size_t)(8 - n) * sizeof(uint32_t));
            out = ends;
        }
        const __m256i kept = _mm256_loadu_si256((const __m256i *)out);
        __m256i result = source;
        // Eight sources of alpha one over the destination are the sources themselves, and
        // eight of alpha zero blended either way leave the destination: the products
        // give just that (x times 255 over 255 is x), without being worked out.
        const bool sourcesOnly = blend == SB_REPLACE || (blend == SB_OVER && _mm256_testc_si256(source, opaque));
        if (!sourcesOnly && _mm256_testz_si256(source, opaque))
            result = kept;
        else if (!sourcesOnly)
            result = _mm256_packus_epi16(
                WideMix<blend>(_mm256_unpacklo_epi8(source, zero), _mm256_unpacklo_epi8(kept, zero)),
                WideMix<blend>(_mm256_unpackhi_epi8(source, zero), _mm256_unpackhi_epi8(kept, zero)));
        result = _mm256_or_si256(result, opaque);
        if (n < 8 && !throughEnds)
        {
            // The pixels from the n-th on as they were.
            const __m256i after =
                _mm256_cmpgt_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(n - 1));
            result = _mm256_blendv_epi8(result, kept, after);
        }
        _mm256_storeu_si256((__m256i *)out, result);
        if (throughEnds)
            memcpy(pixels + i, ends, (size_t)n * sizeof(uint32_t));
    }
}

// Narrows the pixels [*first, *end) of a span to those whose coordinate (start + k x step,
// in 32.32 texels) lies in [from, to). They lie in one run, the steps being equal.
inline void NarrowToRange(int64_t start, int64_t step, int32_t count, int64_t from, int64_t to, int32_t *first,
                          int32_t *end)
{
    start -= from;
    const int64_t limit = to - from;
    int64_t low = 0, high = count;
    if (step > 0)
    {
        low = start < 0 ? -FloorDiv(start, step) : 0;
        high = start >= limit ? 0 : -FloorDiv(start - limit, step);
    }
    else if (step < 0)
    {
        high = start < 0 ? 0 : start / -step + 1;
        low = start < limit ? 0 : (start - limit) / -step + 1;
    }
    else if (start < 0 || start >= limit)
        high = 0;
    *first = (int32_t)std::max<int64_t>(*first, std::min<int64_t>(low, count));
    *end = (int32_t)std::min<int64_t>(*end, std::min<int64_t>(high, count));
}

template <SpanFilter filter, SpanAddress address, SpanStage stage, SpanBlend blend>
void Span(const SpanArgs &args, uint32_t *pixels, int32_t count, int64_t u, int64_t v, int64_t du, int64_t dv)
{
    // A copy's texels lie one after another from the first.
    const uint32_t *copied =
        filter == SF_COPY ? args.texels + (size_t)(v >> kUvBits) * args.width + (u >> kUvBits) : nullptr;
    // Along rows: the texture's row (or two, and the weight between them) for the span.
    const uint32_t *row0 = args.texels, *row1 = args.texels;
    int32_t y0 = 0, y1 = 0;
    __m128i rowWeight = _mm_setzero_si128();
    if (filter == SF_POINT_ROW)
        row0 = args.texels + (size_t)SpanIndex<address>(v >> kUvBits, args.height) * args.width;
    if (filter == SF_LINEAR_ROW)
    {
        y0 = SpanIndex<address>(v >> kUvBits, args.height);
        y1 = SpanIndex<address>((v >> kUvBits) + 1, args.height);
        row0 = args.texels + (size_t)y0 * args.width;
        row1 = args.texels + (size_t)y1 * args.width;
        rowWeight = _mm_set1_epi16((short)((v >> (kUvBits - 8)) & 255));
    }
    const __m128i alphaOr = _mm_set1_epi32((int)args.alphaOr), zero = _mm_setzero_si128();
    // The texels of four pixels are gathered into registers, not through memory: a vector
    // read of four values just written one by one waits for the writes to drain.
    struct Taps
    {
        uint32_t a0, b0, a1, b1; // left and right on the row above, and below
        uint16_t across, down;   // weights
    };
    // Linear filtering whose taps all lie inside the texture, none wrapped or clamped,
    // reads each pair of texels side by side in one load. A span that runs off the
    // texture (a repeated texture's seam, a sprite's last column) goes in three parts:
    // the run inside in pairs, the pixels either side of it one tap at a time.
    auto inside = [&args, &u, &v, du, dv](int32_t n) {
        if (filter != SF_LINEAR_ROW && filter != SF_LINEAR)
            return false;
        const int64_t uLast = u + du * (n - 1), vLast = v + dv * (n - 1);
        const bool across = (std::min(u, uLast) >> kUvBits) >= 0 && (std::max(u, uLast) >> kUvBits) + 1 < args.width;
        return across && (filter == SF_LINEAR_ROW ||
                          ((std::min(v, vLast) >> kUvBits) >= 0 && (std::max(v, vLast) >> kUvBits) + 1 < args.height));
    };
    bool pairs = inside(count);
    // A sprite drawn turned runs off its texture at the ends of most rows, in its clear
    // corners: the pixels at either end whose four taps all lie outside their rows' runs
    // leave the destination as it is, and are left out rather than read one tap at a time.
    if (filter == SF_LINEAR && !pairs && args.seenRuns)
    {
        auto clear = [&args](int64_t pu, int64_t pv) {
            const int64_t column = pu >> kUvBits, row = pv >> kUvBits;
            const int32_t x0 = SpanIndex<address>(column, args.width), x1 = SpanIndex<address>(column + 1, args.width);
            auto outside = [x0, x1](uint32_t run) {
                const int32_t first = (int32_t)(run & 0xFFFF), last = (int32_t)(run >> 16);
                return (x0 < first || x0 > last) && (x1 < first || x1 > last);
            };
            return outside(args.seenRuns[SpanIndex<address>(row, args.height)]) &&
                   outside(args.seenRuns[SpanIndex<address>(row + 1, args.height)]);
        };
        int32_t first = 0, end = count;
        for (int64_t pu = u, pv = v; first < end && clear(pu, pv); pu += du, pv += dv)
            first++;
        for (int64_t pu = u + du * (end - 1), pv = v + dv * (end - 1); end > first && clear(pu, pv);
             pu -= du, pv -= dv)
            end--;
        if (first == end)
            return;
        pixels += first;
        u += du * first;
        v += dv * first;
        count = end - first;
        pairs = inside(count);
    }
    // Along a row inside the texture, the pixels whose taps are all clear on both of its
    // rows leave the destination as it is: only those between are drawn.
    if (filter == SF_LINEAR_ROW && pairs && args.seenRuns)
    {
        const uint32_t top = args.seenRuns[y0], bottom = args.seenRuns[y1];
        const int64_t seenFirst = std::min(top & 0xFFFF, bottom & 0xFFFF), seenLast = std::max(top >> 16, bottom >> 16);
        if (seenFirst > seenLast)
            return;
        // A pixel's left tap from one before the run's first texel to its last.
        const int64_t uLast = u + du * (count - 1);
        if ((std::min(u, uLast) >> kUvBits) + 1 < seenFirst || (std::max(u, uLast) >> kUvBits) > seenLast)
        {
            int32_t first = 0, end = count;
            NarrowToRange(u, du, count, (seenFirst - 1) * ((int64_t)1 << kUvBits),
                          (seenLast + 1) * ((int64_t)1 << kUvBits), &first, &end);
            if (end <= first)
                return;
            pixels += first;
            u += du * first;
            count = end - first;
        }
    }
    const bool wide = (stage != ST_TABLE || args.scaled) && stage != ST_GRADIENT && blend != SB_OTHER && s_wideSpans;
    // A row of a repeated texture drawn whole (a sprite's, a rail's) has its first pixel's
    // taps, or its last's, across the seam: the wide loop reads them from a copy of the
    // seam's pair, with the row below's pair `below` texels after it, as the texture's rows
    // lie.
    if (filter == SF_LINEAR_ROW && address != SA_CLAMP && wide && !pairs && count >= 3 && row1 > row0 &&
        row1 - row0 <= kSeamReach)
    {
        const int64_t uLast = u + du * (count - 1);
        const int32_t last = args.width - 1;
        const bool seamFirst = (u >> kUvBits) == -1 || (u >> kUvBits) == last;
        const bool seamLast = (uLast >> kUvBits) == -1 || (uLast >> kUvBits) == last;
        const int64_t uIn = seamFirst ? u + du : u, uInLast = seamLast ? uLast - du : uLast;
        if ((seamFirst || seamLast) && (std::min(uIn, uInLast) >> kUvBits) >= 0 &&
            (std::max(uIn, uInLast) >> kUvBits) + 1 < args.width)
        {
            const ptrdiff_t below = row1 - row0;
            uint32_t pair[kSeamReach + 2];
            memcpy(pair, args.seams + (size_t)y0 * 2, 2 * sizeof(uint32_t));
            memcpy(pair + below, args.seams + (size_t)y1 * 2, 2 * sizeof(uint32_t));
            WideSpan<filter, stage, blend>(args, pixels, count, u, v, du, dv, row0, below, rowWeight, pair, seamFirst,
                                           seamLast);
            return;
        }
    }
    if ((filter == SF_LINEAR_ROW || filter == SF_LINEAR) && !pairs && count >= 8)
    {
        int32_t first = 0, end = count;
        // Both of a pixel's linear taps inside the texture: 0 <= coordinate < size - 1.
        NarrowToRange(u, du, count, 0, (int64_t)(args.width - 1) << kUvBits, &first, &end);
        if (filter == SF_LINEAR)
            NarrowToRange(v, dv, count, 0, (int64_t)(args.height - 1) << kUvBits, &first, &end);
        // (All of it inside would have been found above: the parts are each smaller.)
        if (end - first >= 8 && end - first < count)
        {
            Span<filter, address, stage, blend>(args, pixels, first, u, v, du, dv);
            Span<filter, address, stage, blend>(args, pixels + first, end - first, u + du * first, v + dv * first,
                                                du, dv);
            Span<filter, address, stage, blend>(args, pixels + end, count - end, u + du * end, v + dv * end, du, dv);
            return;
        }
    }
    // Eight pixels at a time where the processor can.
    if (wide && pairs)
    {
        WideSpan<filter, stage, blend>(args, pixels, count, u, v, du, dv, row0,
                                       filter == SF_LINEAR ? args.width : row1 - row0, rowWeight);
        return;
    }
    // The fractions of four pixels' coordinates, in 32-bit lanes: their top eight bits
    // are the weights.
    auto fractions = [](int64_t start, int64_t step) {
        return _mm_setr_epi32((int)(uint32_t)start, (int)(uint32_t)(start + step), (int)(uint32_t)(start + step * 2),
                              (int)(uint32_t)(start + step * 3));
    };
    __m128i uFractions = fractions(u, du), vFractions = fractions(v, dv);
    const __m128i uFractionStep = _mm_set1_epi32((int)(uint32_t)(du * 4)),
                  vFractionStep = _mm_set1_epi32((int)(uint32_t)(dv * 4));
    for (int32_t i = 0; i < count; i += 4)
    {
        const int32_t n = count - i < 4 ? count - i : 4;
        __m128i texel = _mm_setzero_si128();
        if (filter == SF_POINT_ROW || filter == SF_POINT)
        {
            uint32_t t[4];
            for (int32_t k = 0; k < 4; k++)
            {
                t[k] = 0;
                if (k < n)
                {
                    if (filter == SF_POINT_ROW)
                        t[k] = row0[SpanIndex<address>(u >> kUvBits, args.width)];
                    else
                        t[k] = Fetch<SF_POINT, address>(args, u, v);
                    u += du;
                    v += dv;
                }
            }
            texel = _mm_or_si128(_mm_setr_epi32((int)t[0], (int)t[1], (int)t[2], (int)t[3]), alphaOr);
        }
        else if ((filter == SF_LINEAR_ROW || filter == SF_LINEAR) && pairs)
        {
            // Where each pixel's pairs start on the row above (the row below follows it);
            // pixels past the end read the last one's.
            auto top = [&](int64_t k) {
                k = std::min<int64_t>(k, n - 1);
                const uint32_t *row =
                    filter == SF_LINEAR ? args.texels + (size_t)((v + dv * k) >> kUvBits) * args.width : row0;
                return row + ((u + du * k) >> kUvBits);
            };
            const uint32_t *tops[4] = {top(0), top(1), top(2), top(3)};
            u += du * 4;
            v += dv * 4;
            // Two pixels' left texels in the 16-bit lanes of `left`, their right ones in `right`.
            auto two = [&](const uint32_t *first, const uint32_t *second, __m128i *left, __m128i *right) {
                const __m128i both = _mm_shuffle_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i *)first),
                                                                          _mm_loadl_epi64((const __m128i *)second)),
                                                       _MM_SHUFFLE(3, 1, 2, 0));
                *left = _mm_unpacklo_epi8(both, zero);
                *right = _mm_unpackhi_epi8(both, zero);
            };
            // The weights of pixels 0 and 1 (or 2 and 3), each in the lanes of its channels.
            auto spread = [](__m128i weights, bool second) {
                const __m128i doubled =
                    second ? _mm_unpackhi_epi16(weights, weights) : _mm_unpacklo_epi16(weights, weights);
                return _mm_shuffle_epi32(doubled, _MM_SHUFFLE(2, 2, 0, 0));
            };
            const __m128i across = _mm_srli_epi32(uFractions, 24), down = _mm_srli_epi32(vFractions, 24);
            uFractions = _mm_add_epi32(uFractions, uFractionStep);
            vFractions = _mm_add_epi32(vFractions, vFractionStep);
            const ptrdiff_t below = filter == SF_LINEAR ? args.width : row1 - row0;
            auto half = [&](int k) {
                const __m128i weight = spread(across, k != 0);
                const __m128i weightDown = filter == SF_LINEAR ? spread(down, k != 0) : rowWeight;
                __m128i a0, b0, a1, b1;
                two(tops[k], tops[k + 1], &a0, &b0);
                two(tops[k] + below, tops[k + 1] + below, &a1, &b1);
                return LerpLanes16(LerpLanes16(a0, b0, weight), LerpLanes16(a1, b1, weight), weightDown);
            };
            texel = _mm_or_si128(_mm_packus_epi16(half(0), half(2)), alphaOr);
        }
        else if (filter == SF_LINEAR_ROW || filter == SF_LINEAR)
        {
            Taps taps[4];
            for (int32_t k = 0; k < 4; k++)
            {
                taps[k] = {0, 0, 0, 0, 0, 0};
                if (k >= n)
                    continue;
                const int64_t ix = u >> kUvBits;
                const int32_t x0 = SpanIndex<address>(ix, args.width), x1 = SpanIndex<address>(ix + 1, args.width);
                const uint32_t *top = row0, *bottom = row1;
                int32_t topRow = y0, bottomRow = y1;
                if (filter == SF_LINEAR)
                {
                    const int64_t iy = v >> kUvBits;
                    topRow = SpanIndex<address>(iy, args.height);
                    bottomRow = SpanIndex<address>(iy + 1, args.height);
                    top = args.texels + (size_t)topRow * args.width;
                    bottom = args.texels + (size_t)bottomRow * args.width;
                    taps[k].down = (uint16_t)((v >> (kUvBits - 8)) & 255);
                }
                if (address != SA_CLAMP && x0 == args.width - 1 && x1 == 0)
                {
                    const uint32_t *seamTop = args.seams + (size_t)topRow * 2,
                                   *seamBottom = args.seams + (size_t)bottomRow * 2;
                    taps[k].a0 = seamTop[0], taps[k].b0 = seamTop[1];
                    taps[k].a1 = seamBottom[0], taps[k].b1 = seamBottom[1];
                }
                else
                    taps[k].a0 = top[x0], taps[k].b0 = top[x1], taps[k].a1 = bottom[x0], taps[k].b1 = bottom[x1];
                taps[k].across = (uint16_t)((u >> (kUvBits - 8)) & 255);
                u += du;
                v += dv;
            }
            auto gather = [&](uint32_t Taps::*member) {
                return _mm_setr_epi32((int)(taps[0].*member), (int)(taps[1].*member), (int)(taps[2].*member),
                                      (int)(taps[3].*member));
            };
            // Each pixel's weights in the lanes of its four channels.
            auto weights = [&](uint16_t Taps::*member, int first) {
                const short w0 = (short)(taps[first].*member), w1 = (short)(taps[first + 1].*member);
                return _mm_setr_epi16(w0, w0, w0, w0, w1, w1, w1, w1);
            };
            const __m128i weightLow = weights(&Taps::across, 0), weightHigh = weights(&Taps::across, 2);
            const __m128i downLow = filter == SF_LINEAR ? weights(&Taps::down, 0) : rowWeight;
            const __m128i downHigh = filter == SF_LINEAR ? weights(&Taps::down, 2) : rowWeight;
            const __m128i a0 = gather(&Taps::a0), b0 = gather(&Taps::b0), a1 = gather(&Taps::a1),
                          b1 = gather(&Taps::b1);
            const __m128i low = LerpLanes16(
                LerpLanes16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(b0, zero), weightLow),
                LerpLanes16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero), weightLow), downLow);
            const __m128i high = LerpLanes16(
                LerpLanes16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(b0, zero), weightHigh),
                LerpLanes16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero), weightHigh), downHigh);
            texel = _mm_or_si128(_mm_packus_epi16(low, high), alphaOr);
        }
        else if (filter == SF_COPY)
        {
            if (n == 4)
                texel = _mm_loadu_si128((const __m128i *)(copied + i));
            else
            {
                alignas(16) uint32_t texels[4] = {0, 0, 0, 0};
                memcpy(texels, copied + i, (size_t)n * sizeof(uint32_t));
                texel = _mm_load_si128((const __m128i *)texels);
            }
            texel = _mm_or_si128(texel, alphaOr);
        }
        const __m128i source = StageFour<stage>(args, texel, pixels + i);
        if (n == 4)
            _mm_storeu_si128((__m128i *)(pixels + i),
                             BlendFour<blend>(args, source, _mm_loadu_si128((const __m128i *)(pixels + i))));
        else
        {
            alignas(16) uint32_t dests[4] = {0, 0, 0, 0};
            memcpy(dests, pixels + i, (size_t)n * sizeof(uint32_t));
            _mm_store_si128((__m128i *)dests,
                            BlendFour<blend>(args, source, _mm_load_si128((const __m128i *)dests)));
            memcpy(pixels + i, dests, (size_t)n * sizeof(uint32_t));
        }
    }
}

template <SpanFilter filter, SpanAddress address, SpanStage stage>
SpanFunction PickBlend(SpanBlend blend)
{
    switch (blend)
    {
    case SB_REPLACE:
        return &Span<filter, address, stage, SB_REPLACE>;
    case SB_OVER:
        return &Span<filter, address, stage, SB_OVER>;
    case SB_ADD:
        return &Span<filter, address, stage, SB_ADD>;
    default:
        return &Span<filter, address, stage, SB_OTHER>;
    }
}

template <SpanFilter filter, SpanAddress address>
SpanFunction PickStage(SpanStage stage, SpanBlend blend)
{
    switch (stage)
    {
    case ST_PLAIN:
        return PickBlend<filter, address, ST_PLAIN>(blend);
    case ST_MULTIPLY:
        return PickBlend<filter, address, ST_MULTIPLY>(blend);
    case ST_GRADIENT:
        return PickBlend<filter, address, ST_GRADIENT>(blend);
    default:
        return PickBlend<filter, address, ST_TABLE>(blend);
    }
}

template <SpanFilter filter>
SpanFunction PickAddress(SpanAddress address, SpanStage stage, SpanBlend blend)
{
    switch (address)
    {
    case SA_CLAMP:
        return PickStage<filter, SA_CLAMP>(stage, blend);
    case SA_WRAP:
        return PickStage<filter, SA_WRAP>(stage, blend);
    default:
        return PickStage<filter, SA_REPEAT>(stage, blend);
    }
}

SpanFunction PickSpan(SpanFilter filter, SpanAddress address, SpanStage stage, SpanBlend blend)
{
    switch (filter)
    {
    case SF_NONE:
        return PickStage<SF_NONE, SA_CLAMP>(stage, blend);
    case SF_COPY:
        return PickStage<SF_COPY, SA_CLAMP>(stage, blend);
    case SF_POINT_ROW:
        return PickAddress<SF_POINT_ROW>(address, stage, blend);
    case SF_LINEAR_ROW:
        return PickAddress<SF_LINEAR_ROW>(address, stage, blend);
    case SF_POINT:
        return PickAddress<SF_POINT>(address, stage, blend);
    default:
        return PickAddress<SF_LINEAR>(address, stage, blend);
    }
}

// ---- The executor -----------------------------------------------------------------------

// Interpolated per vertex: texture coordinates, diffuse red, green, blue, alpha and
// specular red, green, blue (0..1).
enum Attribute
{
    A_U,
    A_V,
    A_DIFFUSE_R,
    A_DIFFUSE_G,
    A_DIFFUSE_B,
    A_DIFFUSE_A,
    A_SPECULAR_R,
    A_SPECULAR_G,
    A_SPECULAR_B,
    A_COUNT
};

struct Vertex
{
    float clip[4];        // x, y, z, w as GL's clip space has them (pixel centres moved)
    float x, y, z, q;     // window position (pixels, rows from the top), depth 0..1, 1/w
    float rowUp;          // y counted from the bottom, as GL snaps it
    float attributes[A_COUNT];
    bool inside;          // within the clip volume and the guard band
};

// A plane of one value over the window: value = c + dx * x + dy * y.
struct Plane
{
    double c, dx, dy;
    double At(double x, double y) const { return c + dx * x + dy * y; }
};

// ST_TABLE's tables, kept from draw to draw: a colour between steps (a tint fading in)
// takes the same ones draw after draw. With them, whether each channel's is one product
// (see `SpanArgs::scaled`). A few colours' are kept, the oldest made giving way: draws
// that take turns with two colours (each letter of a caption over its shadow) make
// only the ones that change.
class TableStage
{
public:
    // The tables of the channels' operations (operation, first and second argument) on
    // the colour's `lanes`, into `args`; `slopes` what each multiplies by (1 for a
    // channel kept), or below zero where it is no product.
    void Make(SpanArgs &args, const uint32_t operations[4][3], const float lanes[4], const float slopes[4])
    {
        uint32_t key[4][4];
        for (int lane = 0; lane < 4; lane++)
        {
            memcpy(key[lane], operations[lane], 3 * sizeof(uint32_t));
            memcpy(&key[lane][3], &lanes[lane], sizeof(float));
        }
        Set *set = nullptr;
        for (Set &kept : sets)
            if (kept.known && memcmp(key, kept.made, sizeof(key)) == 0)
                set = &kept;
        if (!set)
        {
            set = &sets[oldest];
            oldest = (oldest + 1) % kSets;
            memcpy(set->made, key, sizeof(key));
            set->known = true;
            set->scaled = true;
            for (int lane = 0; lane < 4; lane++)
            {
                if (!CopyLane(set, lane, slopes[lane]))
                    MakeLane(set, lane, operations[lane], lanes[lane], slopes[lane]);
                set->scaled = set->scaled && set->products[lane];
            }
        }
        args.table = set->table;
        args.scaled = set->scaled;
        args.scale = TwoPixelLanes(set->factors);
        args.scaleCarry = TwoPixelLanes(set->carries);
    }

private:
    static const int kSets = 4;
    struct Set
    {
        uint32_t made[4][4] = {};
        bool known = false, scaled = false;
        uint8_t table[4][256] = {};
        uint16_t factors[4] = {}, carries[4] = {};
        // By channel: what it multiplies by, and whether the product gives its table.
        float slopes[4] = {};
        bool products[4] = {};
    } sets[kSets];
    int oldest = 0;

    // Channel `lane` of `set` (whose `made` holds its key) from a channel made before for
    // the same operation on the same value: the others of the set made already, or those
    // of the other sets kept. Most colours between steps differ from one another in one
    // channel (a fading alpha): the rest are made once.
    bool CopyLane(Set *set, int lane, float slope)
    {
        for (Set &kept : sets)
            for (int from = 0; from < 4 && kept.known; from++)
            {
                if (&kept == set ? from >= lane : false)
                    break;
                if (memcmp(kept.made[from], set->made[lane], sizeof(set->made[lane])) != 0 ||
                    memcmp(&kept.slopes[from], &slope, sizeof(slope)) != 0)
                    continue;
                memcpy(set->table[lane], kept.table[from], sizeof(set->table[lane]));
                set->factors[lane] = kept.factors[from];
                set->carries[lane] = kept.carries[from];
                set->slopes[lane] = slope;
                set->products[lane] = kept.products[from];
                return true;
            }
        return false;
    }

    // Channel `lane`'s table of `operation` (operation, first and second argument) on the
    // colour's `value`, and whether a product by `slope` gives it.
    static void MakeLane(Set *set, int lane, const uint32_t operation[3], float value, float slope)
    {
        const uint32_t op = operation[0], arg1 = operation[1], arg2 = operation[2];
        for (uint32_t t = 0; t < 256; t++)
        {
            const float texel = (float)t / 255.0f;
            set->table[lane][t] = (uint8_t)ToByte(
                Operate(op, arg1 == PLAT_TA_TEXTURE ? texel : value, arg2 == PLAT_TA_TEXTURE ? texel : value, texel));
        }
        set->slopes[lane] = slope;
        set->products[lane] =
            slope >= 0.0f && FindProduct(set->table[lane], slope, &set->factors[lane], &set->carries[lane]);
    }

    // The factor nearest the slope and the bias of a half, or beside them, when they give
    // every entry: the table rounds the product in floats, which fall either side of a
    // half now and then.
    static bool FindProduct(const uint8_t *entries, float slope, uint16_t *factor, uint16_t *carry)
    {
        const int64_t nearest = std::min<int64_t>(std::lrint((double)slope * 65536.0), 65535);
        const int64_t tries[][2] = {{nearest, 32768}, {nearest, 32767}, {nearest, 32769},
                                    {nearest - 1, 32768}, {nearest + 1, 32768}};
        for (const int64_t *tried : tries)
        {
            const int64_t k = tried[0], bias = tried[1];
            bool gives = k >= 0 && k <= 65535;
            for (int64_t t = 0; t < 256 && gives; t++)
                gives = ((t * k + bias) >> 16) == entries[t];
            if (gives)
            {
                *factor = (uint16_t)k;
                *carry = (uint16_t)(65536 - bias);
                return true;
            }
        }
        return false;
    }
};

// How a draw's pixels are computed: a span loop of the common draw, or the general one.
struct DrawSetup
{
    bool fast;
    bool gradient; // the span loops with a colour of each pixel's own (ST_GRADIENT)
    SpanFunction span;
    SpanFunction copySpan; // point filtering one texel a pixel inside the texture, or NULL
    SpanFunction rowSpan;  // along one row of the texture (v the same across the span)
    SpanArgs args;
    SpanSource colourSource, alphaSource;
    SpanFilter filter;
    SpanAddress address;
    SpanBlend blend;
    bool textured;      // the span loop reads the texture
    bool linear;        // its filter is linear
    TableStage *tables;
    Sampler sampler;    // the general loop's
    bool hasTexture;
    uint32_t colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
    bool specular;
    bool blendOn;
    Factor sourceFactor, destFactor;
    bool depthTest, depthWrite;
};

class SoftExecutor : public PlatD3dExecutor
{
public:
    ~SoftExecutor() override;
    bool Open(const PlatD3dPresentParameters &parameters) override;
    const char *GetRendererText() override { return "Processor, 1.0"; }
    void BeginScene() override {}
    void EndScene() override {}
    void SetRenderState(PlatD3dRenderState state, uint32_t value) override;
    void SetTextureStageState(uint32_t stage, PlatD3dStageState type, uint32_t value) override;
    void SetSamplerState(uint32_t sampler, PlatD3dSamplerState type, uint32_t value) override;
    void SetTransform(PlatD3dTransform which, const PlatMatrix &matrix) override;
    void SetViewport(const PlatD3dViewport &given) override { viewport = given; }
    void SetScissorRect(const PlatD3dRect &rect) override { scissor = rect; }
    void SetMaterial(const PlatD3dMaterial &given) override { material = given; }
    void SetTexture(uint32_t stage, uint32_t textureId) override;
    void Clear(const PlatD3dRect &rect, uint32_t flags, uint32_t colour, float z) override;
    void Draw(PlatD3dPrimitive primitive, uint32_t fvf, uint32_t stride, const void *vertices,
              uint32_t vertexCount) override;
    uint32_t CreateTexture(uint32_t width, uint32_t height, PlatD3dFormat format) override;
    void UpdateTexture(uint32_t textureId, const void *pixels) override;
    void DestroyTexture(uint32_t textureId) override;
    bool CanReadTextures() override { return true; }
    bool ReadTexture(uint32_t textureId, void *pixels) override;
    // The work is done when it is given: every fence is done.
    uint32_t CreateFence() override { return ++lastFence; }
    void IssueFence(uint32_t fenceId) override {}
    bool IsFenceDone(uint32_t fenceId, bool flush) override { return true; }
    bool WaitFence(uint32_t fenceId, double seconds) override { return true; }
    void DestroyFence(uint32_t fenceId) override {}
    bool Present() override;
    void ShowOnly(const PlatD3dRect *rects, uint32_t count) override;
    bool ReadBackBuffer(uint32_t *pixels, uint32_t width, uint32_t height) override;
    bool CanKeepLayer() override { return true; }
    bool KeepLayer() override;
    bool RestoreLayer(const PlatD3dRect *rects, uint32_t count) override;
    bool FillRects(const PlatD3dRect *rects, uint32_t count, uint32_t colour) override;
    bool HideRows(int32_t top, uint32_t count, const int32_t (*spans)[2]) override;
    bool ShowRows(int32_t top, uint32_t count, const int32_t (*spans)[2]) override;
    bool ClipDraws(const PlatD3dRect *rects, uint32_t count) override;
    bool KeepsBackBuffer() override { return true; }

private:
    uint32_t *BackBufferToWrite();
    void MoveBackBuffer(uint32_t *to);
    static void KeepWindowPixels(void *context, const uint32_t *pixels, ptrdiff_t pitch);
    bool DecodeVertices(uint32_t fvf, uint32_t stride, const uint8_t *data, uint32_t count);
    void SetUpDraw(DrawSetup *setup, bool affine, bool oneColour);
    void AskForTexture(Texture *texture);
    void DrawTriangle(const DrawSetup &setup, const Vertex &a, const Vertex &b, const Vertex &c);
    bool DrawRectangle(const DrawSetup &setup, const uint32_t (&corners)[2][3]);
    void DrawGroups(DrawSetup &setup, const DrawSetup &mixed, uint32_t size, uint32_t vertexCount);
    void DrawWithin(const DrawSetup &setup, DrawSetup *groups, bool affine, PlatD3dPrimitive primitive,
                    uint32_t vertexCount);
    bool Reaches(const Vertex &a, const Vertex &b, const Vertex &c) const;
    void ClipTriangle(const DrawSetup &setup, const Vertex &a, const Vertex &b, const Vertex &c);
    void Project(Vertex *vertex) const;
    void GeneralSpan(const DrawSetup &setup, int32_t row, int32_t x0, int32_t x1, const Plane *planes, bool perspective,
                     const Plane &q, const Plane &z);
    bool ClipRect(PlatD3dRect *rect) const;
    // Whether rows are shown in part (ShowRows) or hidden in part (HideRows).
    bool Masked() const { return !shownSpans.empty() || !hiddenSpans.empty(); }
    // Calls `span(from, to)` for the parts of the pixels from `left` up to `right` of a
    // row that are shown and not hidden; `masked` as Masked() says.
    template <typename Span> void ShownParts(bool masked, int32_t row, int64_t left, int64_t right, Span span) const
    {
        if (masked)
            MaskedParts(row, left, right, span);
        else
            span(left, right);
    }
    template <typename Span>
    __attribute__((noinline)) void MaskedParts(int32_t row, int64_t left, int64_t right, Span span) const
    {
        if (!shownSpans.empty())
        {
            const int64_t shown = (int64_t)row - shownTop;
            if (shown < 0 || shown >= (int64_t)shownSpans.size())
                return;
            left = std::max<int64_t>(left, shownSpans[(size_t)shown][0]);
            right = std::min<int64_t>(right, shownSpans[(size_t)shown][1]);
            if (left >= right)
                return;
        }
        const int64_t at = (int64_t)row - hiddenTop;
        if (at < 0 || at >= (int64_t)hiddenSpans.size())
        {
            span(left, right);
            return;
        }
        const int64_t hideLeft = std::max<int64_t>(left, hiddenSpans[(size_t)at][0]);
        const int64_t hideRight = std::min<int64_t>(right, hiddenSpans[(size_t)at][1]);
        if (hideLeft >= hideRight)
        {
            span(left, right);
            return;
        }
        if (hideLeft > left)
            span(left, hideLeft);
        if (right > hideRight)
            span(hideRight, right);
    }

    PlatD3dPresentParameters parameters = {};
    int32_t width = 0, height = 0;
    // The back buffer (pixelCount pixels, `width` a row): the memory the window shares
    // while the window shows the frames unscaled, so that a present only puts what
    // changed; else (off-screen, scaled, no such memory) our own, ownPixels.
    uint32_t *backBuffer = nullptr;
    size_t pixelCount = 0;
    std::vector<uint32_t> ownPixels;
    // A frame has written into the back buffer since the last present: its first writing
    // found where the back buffer lives and waited for the window system to be done with it.
    bool writing = false;
    // The frames presented, counted from 1 (Texture::askedFrame).
    uint32_t frame = 1;
    std::vector<uint32_t> depthBuffer; // 24-bit depth, as GL's D24 buffer holds it
    std::vector<uint32_t> layer;
    // The colours of the row a draw with a colour of each pixel's own is drawing.
    std::vector<float> gradientValues;
    SpanColours gradientRow = {};
    TableStage tableStage;
    // Shows the back buffer in the device window (NULL: off-screen).
    PlatD3dPixelShow *show = nullptr;

    uint32_t renderStates[PLAT_RS_COUNT] = {};
    uint32_t stageStates[PLAT_TSS_COUNT] = {};
    uint32_t samplerStates[PLAT_SAMP_COUNT] = {};
    PlatD3dTransforms transforms;
    PlatD3dViewport viewport = {};
    PlatD3dRect scissor = {};
    PlatD3dMaterial material = {};
    uint32_t boundTexture = 0;
    PlatD3dIdTable<Texture> textures;
    uint32_t lastTexture = 0;
    uint32_t lastFence = 0;

    // A draw's vertices, kept for their storage.
    std::vector<Vertex> vertices;
    // The clip rectangle of the draw being drawn: viewport, scissor and back buffer.
    PlatD3dRect drawClip = {};
    // The pixels the span loops leave out, a run of each row from hiddenTop (HideRows),
    // and the only ones they draw, a run of each row from shownTop (ShowRows; all when
    // there are none).
    int32_t hiddenTop = 0, shownTop = 0;
    std::vector<std::array<int32_t, 2>> hiddenSpans, shownSpans;
    // The rectangles draws are held to besides (ClipDraws; none: no such limit).
    std::vector<PlatD3dRect> clipRects;
};

bool s_generalOnly = false;

SoftExecutor::~SoftExecutor()
{
    // While the back buffer is the window's memory, the window is there: freeing the
    // memory, or another executor taking it, would have moved the back buffer out of it.
    if (backBuffer != ownPixels.data())
        PlatWinKeepPixelsOnRelease((PlatWindow *)parameters.deviceWindow, nullptr, this);
    if (show)
        PlatD3dDestroyPixelShow(show);
}

// The back buffer, for a writing: the frame's first moves it to where it is to live now
// (PlatD3dPixelShowMemory, which waits until the window system has taken the last
// frame from the window's memory).
uint32_t *SoftExecutor::BackBufferToWrite()
{
    if (!writing && show)
    {
        writing = true;
        uint32_t *memory = PlatD3dPixelShowMemory(show);
        MoveBackBuffer(memory ? memory : ownPixels.data());
    }
    return backBuffer;
}

// The back buffer's pixels copied to `to` (the window's memory or our own), which
// becomes the back buffer.
void SoftExecutor::MoveBackBuffer(uint32_t *to)
{
    if (to == backBuffer)
        return;
    // Into the window's memory: another executor drawing there first takes its pixels out.
    PlatWindow *window = (PlatWindow *)parameters.deviceWindow;
    if (to != ownPixels.data())
        PlatWinKeepPixelsOnRelease(window, KeepWindowPixels, this);
    memcpy(to, backBuffer, pixelCount * sizeof(uint32_t));
    if (backBuffer != ownPixels.data())
        PlatWinKeepPixelsOnRelease(window, nullptr, this);
    backBuffer = to;
}

// The window's memory about to be freed (the window resized or gone): the back buffer
// moves back into our own.
void SoftExecutor::KeepWindowPixels(void *context, const uint32_t *pixels, ptrdiff_t pitch)
{
    SoftExecutor *executor = (SoftExecutor *)context;
    if (executor->backBuffer != pixels)
        return;
    for (int32_t row = 0; row < executor->height; row++)
        memcpy(executor->ownPixels.data() + (size_t)row * executor->width, pixels + row * pitch,
               (size_t)executor->width * sizeof(uint32_t));
    executor->backBuffer = executor->ownPixels.data();
}

bool SoftExecutor::Open(const PlatD3dPresentParameters &given)
{
    parameters = given;
    width = (int32_t)parameters.backBufferWidth;
    height = (int32_t)parameters.backBufferHeight;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    {
        PlatD3dSetErrorText("No back buffer of %ux%u", parameters.backBufferWidth, parameters.backBufferHeight);
        return false;
    }
    if (parameters.deviceWindow)
    {
        show = PlatD3dCreatePixelShow((PlatWindow *)parameters.deviceWindow, (uint32_t)width, (uint32_t)height);
        if (!show)
            return false;
    }
    // Black, as a new GL buffer starts.
    pixelCount = (size_t)width * height;
    ownPixels.assign(pixelCount, 0xFF000000u);
    backBuffer = ownPixels.data();
    if (parameters.enableAutoDepthStencil)
        depthBuffer.assign((size_t)width * height, 0xFFFFFFu);
    viewport = {0, 0, (uint32_t)width, (uint32_t)height, 0.0f, 1.0f};
    return true;
}

// ---- Vertices ---------------------------------------------------------------------------

// The draw's vertices into `vertices`: clip-space positions as the GL executor's vertex
// program makes them, window positions, and colours lit when lighting is on.
bool SoftExecutor::DecodeVertices(uint32_t fvf, uint32_t stride, const uint8_t *data, uint32_t count)
{
    const bool preTransformed = (fvf & PLAT_FVF_XYZRHW) != 0;
    const bool hasDiffuse = (fvf & PLAT_FVF_DIFFUSE) != 0, hasSpecular = (fvf & PLAT_FVF_SPECULAR) != 0;
    uint32_t offset = preTransformed ? 16 : 12;
    if (fvf & PLAT_FVF_NORMAL)
        offset += 12;
    const uint32_t diffuseOffset = offset;
    offset += hasDiffuse ? 4 : 0;
    const uint32_t specularOffset = offset;
    offset += hasSpecular ? 4 : 0;
    const uint32_t texOffset = offset;
    offset += (fvf & PLAT_FVF_TEX1) ? 8 : 0;
    if (stride < offset)
        return false;
    const bool lit = renderStates[PLAT_RS_LIGHTING] != 0 && !preTransformed;
    const float *m = preTransformed ? nullptr : transforms.Combined().m;
    const float vx = (float)viewport.x, vy = (float)viewport.y, vw = (float)viewport.width,
                vh = (float)viewport.height;
    auto colour = [](const uint8_t *from, float out[4]) {
        uint32_t argb;
        memcpy(&argb, from, 4);
        out[0] = ((argb >> 16) & 0xFF) / 255.0f;
        out[1] = ((argb >> 8) & 0xFF) / 255.0f;
        out[2] = (argb & 0xFF) / 255.0f;
        out[3] = (argb >> 24) / 255.0f;
    };
    vertices.resize(count);
    for (uint32_t i = 0; i < count; i++)
    {
        const uint8_t *from = data + (size_t)i * stride;
        Vertex &out = vertices[i];
        float position[4];
        memcpy(position, from, preTransformed ? 16 : 12);
        if (preTransformed)
        {
            float w = position[3] != 0.0f ? 1.0f / position[3] : 1.0f;
            float ndcX = (position[0] + kCentre - vx) / vw * 2.0f - 1.0f;
            float ndcY = 1.0f - (position[1] + kCentre - vy) / vh * 2.0f;
            out.clip[0] = ndcX * w;
            out.clip[1] = ndcY * w;
            out.clip[2] = (position[2] * 2.0f - 1.0f) * w;
            out.clip[3] = w;
        }
        else
        {
            for (int k = 0; k < 4; k++)
                out.clip[k] = position[0] * m[k] + position[1] * m[4 + k] + position[2] * m[8 + k] + m[12 + k];
            out.clip[0] += out.clip[3] * 2.0f * kCentre / vw;
            out.clip[1] -= out.clip[3] * 2.0f * kCentre / vh;
            out.clip[2] = out.clip[2] * 2.0f - out.clip[3];
        }
        float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f}, specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (hasDiffuse)
            colour(from + diffuseOffset, diffuse);
        if (hasSpecular)
            colour(from + specularOffset, specular);
        if (lit)
        {
            // No lights: emissive plus ambient under the global ambient light, alpha from
            // the diffuse source.
            auto source = [&](uint32_t which, const PlatD3dColourValue &fromMaterial, float out4[4]) {
                if (which == PLAT_MCS_COLOR1 && hasDiffuse)
                    memcpy(out4, diffuse, sizeof(float) * 4);
                else if (which == PLAT_MCS_COLOR2 && hasSpecular)
                    memcpy(out4, specular, sizeof(float) * 4);
                else
                {
                    out4[0] = fromMaterial.r, out4[1] = fromMaterial.g, out4[2] = fromMaterial.b,
                    out4[3] = fromMaterial.a;
                }
            };
            float d[4], a[4], e[4], global[4];
            source(renderStates[PLAT_RS_DIFFUSEMATERIALSOURCE], material.diffuse, d);
            source(renderStates[PLAT_RS_AMBIENTMATERIALSOURCE], material.ambient, a);
            source(renderStates[PLAT_RS_EMISSIVEMATERIALSOURCE], material.emissive, e);
            uint32_t ambient = renderStates[PLAT_RS_AMBIENT];
            global[0] = ((ambient >> 16) & 0xFF) / 255.0f;
            global[1] = ((ambient >> 8) & 0xFF) / 255.0f;
            global[2] = (ambient & 0xFF) / 255.0f;
            for (int k = 0; k < 3; k++)
                diffuse[k] = std::clamp(e[k] + a[k] * global[k], 0.0f, 1.0f);
            diffuse[3] = std::clamp(d[3], 0.0f, 1.0f);
            specular[0] = specular[1] = specular[2] = specular[3] = 0.0f;
        }
        out.attributes[A_U] = 0.0f;
        out.attributes[A_V] = 0.0f;
        if (fvf & PLAT_FVF_TEX1)
            memcpy(&out.attributes[A_U], from + texOffset, 8);
        memcpy(&out.attributes[A_DIFFUSE_R], diffuse, sizeof(float) * 4);
        memcpy(&out.attributes[A_SPECULAR_R], specular, sizeof(float) * 3);
        const float w = out.clip[3], limit = w * kGuardBand;
        out.inside = w > 0.0f && out.clip[2] >= -w && out.clip[2] <= w && std::fabs(out.clip[0]) <= limit &&
                     std::fabs(out.clip[1]) <= limit;
        if (out.inside)
            Project(&out);
    }
    return true;
}

// Clip space to the window: rows from the top, depth within the viewport's range.
void SoftExecutor::Project(Vertex *vertex) const
{
    const float q = 1.0f / vertex->clip[3];
    const float ndcX = vertex->clip[0] * q, ndcY = vertex->clip[1] * q, ndcZ = vertex->clip[2] * q;
    // As GL places it, rows from the bottom, in floats: positions that fall between two
    // 256ths of a pixel snap the same way.
    const float halfWidth = 0.5f * (float)viewport.width, halfHeight = 0.5f * (float)viewport.height;
    const float bottom = (float)(height - (int32_t)(viewport.y + viewport.height));
    vertex->x = ndcX * halfWidth + ((float)viewport.x + halfWidth);
    vertex->rowUp = ndcY * halfHeight + (bottom + halfHeight);
    vertex->y = (float)height - vertex->rowUp;
    vertex->z = (ndcZ + 1.0f) * 0.5f * (viewport.maxZ - viewport.minZ) + viewport.minZ;
    vertex->q = q;
}

// ---- Rasterising ----------------------------------------------------------------------------

// A small texture (a sprite's, a ball's) asked of the memory whole by the first draw of a
// frame that takes it, with its rows' runs of shown texels: a frame's sprites find them
// gone from the caches since the frame before, and the fetches of all of a texture's lines
// then overlap instead of waiting one by one as the spans reach them (the runs at each
// span's start).
void SoftExecutor::AskForTexture(Texture *texture)
{
    if (texture->askedFrame == frame || texture->texels.size() > kAskedWhole)
        return;
    texture->askedFrame = frame;
    for (const std::vector<uint32_t> *lines : {&texture->seenRuns, &texture->texels})
    {
        const uintptr_t start = (uintptr_t)lines->data(), end = start + lines->size() * sizeof(uint32_t);
        for (uintptr_t line = start & ~(uintptr_t)63; line < end; line += 64)
            _mm_prefetch((const char *)line, _MM_HINT_T0);
    }
}

// The draw's state reduced to a span loop when the draw is a common one (`affine`: one w
// throughout; `oneColour`: one diffuse colour throughout).
void SoftExecutor::SetUpDraw(DrawSetup *setup, bool affine, bool oneColour)
{
    Texture *found = textures.Find(boundTexture);
    const Texture *texture = found && found->width && found->height ? found : nullptr;
    setup->hasTexture = texture != nullptr;
    if (texture)
    {
        setup->sampler.texels = texture->texels.data();
        setup->sampler.width = (int32_t)texture->width;
        setup->sampler.height = (int32_t)texture->height;
        setup->sampler.alphaOr = texture->opaque ? 0xFF000000u : 0;
        setup->sampler.addressU = samplerStates[PLAT_SAMP_ADDRESSU];
        setup->sampler.addressV = samplerStates[PLAT_SAMP_ADDRESSV];
        setup->sampler.linear = samplerStates[PLAT_SAMP_MAGFILTER] == PLAT_TEXF_LINEAR;
        AskForTexture(found);
    }
    setup->colourOp = stageStates[PLAT_TSS_COLOROP];
    setup->colourArg1 = stageStates[PLAT_TSS_COLORARG1];
    setup->colourArg2 = stageStates[PLAT_TSS_COLORARG2];
    setup->alphaOp = stageStates[PLAT_TSS_ALPHAOP];
    setup->alphaArg1 = stageStates[PLAT_TSS_ALPHAARG1];
    setup->alphaArg2 = stageStates[PLAT_TSS_ALPHAARG2];
    setup->specular = renderStates[PLAT_RS_SPECULARENABLE] != 0;
    setup->blendOn = renderStates[PLAT_RS_ALPHABLENDENABLE] != 0;
    setup->sourceFactor = BlendFactor(renderStates[PLAT_RS_SRCBLEND]);
    setup->destFactor = BlendFactor(renderStates[PLAT_RS_DESTBLEND]);
    const bool hasDepth = !depthBuffer.empty();
    setup->depthTest = hasDepth && renderStates[PLAT_RS_ZENABLE] != 0;
    setup->depthWrite = setup->depthTest && renderStates[PLAT_RS_ZWRITEENABLE] != 0;

    setup->fast = false;
    setup->gradient = false;
    if (s_generalOnly || !affine || setup->depthTest || setup->specular)
        return;
    // Each result channel from the diffuse colour, the texture or their product; any
    // other operation takes the general loop.
    // Each result channel from the diffuse colour, the texture, their product, or a table
    // of the texture's same channel; blending by the texture's alpha reads another channel
    // than the colour's own, so only the alpha's goes through a table.
    auto reduce = [](uint32_t op, uint32_t arg1, uint32_t arg2, bool alpha, SpanSource *source) {
        auto fromArg = [](uint32_t arg) { return arg == PLAT_TA_TEXTURE ? SS_TEXTURE : SS_DIFFUSE; };
        switch (op)
        {
        case PLAT_TOP_SELECTARG1:
            *source = fromArg(arg1);
            return true;
        case PLAT_TOP_SELECTARG2:
            *source = fromArg(arg2);
            return true;
        case PLAT_TOP_MODULATE:
            *source = (arg1 == PLAT_TA_TEXTURE) != (arg2 == PLAT_TA_TEXTURE) ? SS_MODULATE : SS_FUNCTION;
            return true;
        case PLAT_TOP_MODULATE2X:
        case PLAT_TOP_ADD:
            *source = SS_FUNCTION;
            return true;
        case PLAT_TOP_BLENDTEXTUREALPHA:
            *source = SS_FUNCTION;
            return alpha;
        default:
            return false;
        }
    };
    SpanSource colour = SS_DIFFUSE, alpha = SS_DIFFUSE;
    if (setup->colourOp != PLAT_TOP_DISABLE)
    {
        if (!reduce(setup->colourOp, setup->colourArg1, setup->colourArg2, false, &colour))
            return;
        if (setup->alphaOp != PLAT_TOP_DISABLE &&
            !reduce(setup->alphaOp, setup->alphaArg1, setup->alphaArg2, true, &alpha))
            return;
    }
    // A colour of each pixel's own takes the texture's channel, the colour's or their
    // product, in floats.
    if (!oneColour && (colour == SS_FUNCTION || alpha == SS_FUNCTION))
        return;
    setup->gradient = !oneColour;
    setup->blend = !setup->blendOn ? SB_REPLACE
                   : setup->sourceFactor == F_SRC_ALPHA && setup->destFactor == F_INV_SRC_ALPHA ? SB_OVER
                   : setup->sourceFactor == F_SRC_ALPHA && setup->destFactor == F_ONE           ? SB_ADD
                                                                                              : SB_OTHER;
    SpanArgs &args = setup->args;
    args.colours = &gradientRow;
    args.pixelsEnd = backBuffer + pixelCount;
    args.scaled = false;
    setup->tables = &tableStage;
    args.sourceFactor = setup->sourceFactor;
    args.destFactor = setup->destFactor;
    setup->colourSource = colour;
    setup->alphaSource = alpha;
    setup->textured = false;
    setup->linear = false;
    setup->filter = SF_NONE;
    setup->address = SA_CLAMP;
    args.texels = nullptr;
    args.seams = nullptr;
    args.seenRuns = nullptr;
    // Without a texture the stage reads opaque white: Draw works out its one colour.
    if (!texture)
    {
        setup->fast = true;
        return;
    }
    const bool usesTexture = colour != SS_DIFFUSE || alpha != SS_DIFFUSE;
    if (usesTexture)
    {
        uint32_t addressU = samplerStates[PLAT_SAMP_ADDRESSU], addressV = samplerStates[PLAT_SAMP_ADDRESSV];
        auto powerOfTwo = [](uint32_t n) { return (n & (n - 1)) == 0; };
        if (addressU == PLAT_TADDRESS_CLAMP && addressV == PLAT_TADDRESS_CLAMP)
            setup->address = SA_CLAMP;
        else if (addressU == PLAT_TADDRESS_WRAP && addressV == PLAT_TADDRESS_WRAP)
            setup->address = powerOfTwo(texture->width) && powerOfTwo(texture->height) ? SA_WRAP : SA_REPEAT;
        else
            return;
        // Minifying and magnifying filters that differ need the scale of each draw.
        if (samplerStates[PLAT_SAMP_MAGFILTER] != samplerStates[PLAT_SAMP_MINFILTER] &&
            (samplerStates[PLAT_SAMP_MAGFILTER] == PLAT_TEXF_LINEAR ||
             samplerStates[PLAT_SAMP_MINFILTER] == PLAT_TEXF_LINEAR))
            return;
        setup->textured = true;
        setup->linear = samplerStates[PLAT_SAMP_MAGFILTER] == PLAT_TEXF_LINEAR;
        setup->filter = setup->linear ? SF_LINEAR : SF_POINT;
        args.texels = texture->texels.data();
        args.seams = texture->seams.data();
        args.seenRuns = texture->opaque ? nullptr : texture->seenRuns.data();
        args.width = (int32_t)texture->width;
        args.height = (int32_t)texture->height;
        args.alphaOr = texture->opaque ? 0xFF000000u : 0;
    }
    setup->fast = true;
}

// The span loops of a common draw for its one colour (red, green, blue, alpha, 0..1):
// the stage's mask, fixed bytes and product, computed as the general loop computes them.
void FinishSpans(DrawSetup *setup, const float colour[4])
{
    SpanArgs &args = setup->args;
    // Lanes in the pixel's byte order: blue, green, red, alpha.
    const float lanes[4] = {colour[2], colour[1], colour[0], colour[3]};
    uint32_t texMask = 0, fixed = 0;
    uint16_t modulate[4] = {255, 255, 255, 255};
    SpanStage stage = ST_PLAIN;
    if (setup->gradient)
    {
        // Without a texture the stage reads opaque white: 1 in the product.
        uint32_t fromTexel[4] = {}, fromColour[4] = {};
        for (int lane = 0; lane < 4; lane++)
        {
            const SpanSource source = lane == 3 ? setup->alphaSource : setup->colourSource;
            fromTexel[lane] = setup->hasTexture && source != SS_DIFFUSE ? ~0u : 0u;
            fromColour[lane] = source != SS_TEXTURE ? ~0u : 0u;
        }
        args.gradientTexel = _mm_loadu_si128((const __m128i *)fromTexel);
        args.gradientColour = _mm_loadu_si128((const __m128i *)fromColour);
        stage = ST_GRADIENT;
    }
    else if (!setup->hasTexture)
    {
        // The stage over opaque white: selecting or multiplying by the texture gives the
        // colour or white.
        auto channel = [](uint32_t op, uint32_t arg1, uint32_t arg2, float value) {
            const float a1 = arg1 == PLAT_TA_TEXTURE ? 1.0f : value, a2 = arg2 == PLAT_TA_TEXTURE ? 1.0f : value;
            return ToByte(Operate(op, a1, a2, 1.0f));
        };
        for (int lane = 0; lane < 4; lane++)
        {
            const bool alpha = lane == 3;
            const uint32_t op = alpha ? setup->alphaOp : setup->colourOp;
            uint32_t value = ToByte(lanes[lane]);
            if (setup->colourOp != PLAT_TOP_DISABLE && op != PLAT_TOP_DISABLE)
                value = channel(op, alpha ? setup->alphaArg1 : setup->colourArg1,
                                alpha ? setup->alphaArg2 : setup->colourArg2, lanes[lane]);
            fixed |= value << (8 * lane);
        }
    }
    else
    {
        // Blue, green and red follow the colour's source, alpha the alpha's. A product by a
        // colour of whole steps is one multiplication; by one between steps, a table.
        bool wholeSteps = true;
        for (int lane = 0; lane < 4; lane++)
            wholeSteps = wholeSteps && lanes[lane] * 255.0f == (float)ToByte(lanes[lane]);
        for (int lane = 0; lane < 4; lane++)
        {
            const SpanSource source = lane == 3 ? setup->alphaSource : setup->colourSource;
            const uint32_t value = ToByte(lanes[lane]);
            if (source == SS_DIFFUSE)
                fixed |= value << (8 * lane);
            else
                texMask |= 0xFFu << (8 * lane);
            if (source == SS_FUNCTION)
                stage = ST_TABLE;
            else if (source == SS_MODULATE && !(wholeSteps && value == 255))
            {
                modulate[lane] = (uint16_t)value;
                stage = std::max(stage, wholeSteps ? ST_MULTIPLY : ST_TABLE);
            }
        }
        // The tables, made only when a channel needs one; they serve the others too.
        if (stage == ST_TABLE)
        {
            uint32_t operations[4][3];
            float slopes[4];
            for (int lane = 0; lane < 4; lane++)
            {
                const bool alpha = lane == 3;
                const SpanSource source = alpha ? setup->alphaSource : setup->colourSource;
                operations[lane][0] = source == SS_MODULATE   ? (uint32_t)PLAT_TOP_MODULATE
                                      : source == SS_FUNCTION ? (alpha ? setup->alphaOp : setup->colourOp)
                                                              : (uint32_t)PLAT_TOP_SELECTARG1;
                operations[lane][1] = source == SS_FUNCTION ? (alpha ? setup->alphaArg1 : setup->colourArg1)
                                                            : (uint32_t)PLAT_TA_TEXTURE;
                operations[lane][2] = source == SS_FUNCTION ? (alpha ? setup->alphaArg2 : setup->colourArg2)
                                                            : (uint32_t)PLAT_TA_DIFFUSE;
                slopes[lane] = source == SS_MODULATE ? lanes[lane] : source == SS_FUNCTION ? -1.0f : 1.0f;
            }
            setup->tables->Make(args, operations, lanes, slopes);
        }
    }
    // Clear texels give pixels of alpha zero, which leave the destination as it is, where
    // the alpha is the texel's, alone, times the colour's or through a table that keeps
    // zero, and blends over or adds.
    const bool clearStaysClear =
        stage == ST_PLAIN || stage == ST_MULTIPLY || (stage == ST_TABLE && args.table[3][0] == 0);
    if ((texMask >> 24) != 0xFF || (fixed >> 24) != 0 || !clearStaysClear ||
        (setup->blend != SB_OVER && setup->blend != SB_ADD))
        args.seenRuns = nullptr;
    args.texMask = _mm_set1_epi32((int)texMask);
    args.fixed = _mm_set1_epi32((int)fixed);
    args.modulate = TwoPixelLanes(modulate);
    setup->span = PickSpan(setup->filter, setup->address, stage, setup->blend);
    setup->copySpan = setup->filter == SF_POINT ? PickSpan(SF_COPY, SA_CLAMP, stage, setup->blend) : nullptr;
    setup->rowSpan = setup->filter == SF_POINT    ? PickSpan(SF_POINT_ROW, setup->address, stage, setup->blend)
                     : setup->filter == SF_LINEAR ? PickSpan(SF_LINEAR_ROW, setup->address, stage, setup->blend)
                                                  : setup->span;
}

// Whether pixels of a shape whose corners lie within `left` to `right` and `top` to
// `bottom` may lie in `rect`: they lie one past its corners at most.
bool Within(const PlatD3dRect &rect, float left, float top, float right, float bottom)
{
    return right + 1.0f > (float)rect.left && left - 1.0f < (float)rect.right && bottom + 1.0f > (float)rect.top &&
           top - 1.0f < (float)rect.bottom;
}

void SoftExecutor::Draw(PlatD3dPrimitive primitive, uint32_t fvf, uint32_t stride, const void *data,
                        uint32_t vertexCount)
{
    if (!BackBufferToWrite() || vertexCount < 3 || stride == 0 || !data)
        return;
    if (primitive != PLAT_PT_TRIANGLELIST && primitive != PLAT_PT_TRIANGLESTRIP && primitive != PLAT_PT_TRIANGLEFAN)
        return;
    drawClip = {(int32_t)viewport.x, (int32_t)viewport.y, (int32_t)(viewport.x + viewport.width),
                (int32_t)(viewport.y + viewport.height)};
    if (!ClipRect(&drawClip))
        return;
    if (!DecodeVertices(fvf, stride, (const uint8_t *)data, vertexCount))
        return;

    // The common draw: one w and one colour throughout.
    bool affine = true, oneColour = true;
    const Vertex &first = vertices[0];
    for (const Vertex &vertex : vertices)
    {
        affine = affine && vertex.clip[3] == first.clip[3];
        for (int k = A_DIFFUSE_R; k <= A_DIFFUSE_A; k++)
            oneColour = oneColour && vertex.attributes[k] == first.attributes[k];
    }
    DrawSetup setup;
    SetUpDraw(&setup, affine, oneColour);
    if (setup.fast)
        FinishSpans(&setup, &first.attributes[A_DIFFUSE_R]);
    // A list of quads (or triangles) of a colour each, as a particle system sends them:
    // each of one colour goes through the span loops with its own, any other as the whole
    // draw would.
    DrawSetup groups;
    const bool grouped = affine && !oneColour && primitive == PLAT_PT_TRIANGLELIST && vertexCount % 3 == 0 &&
                         (SetUpDraw(&groups, true, true), groups.fast);
    if (clipRects.empty())
    {
        DrawWithin(setup, grouped ? &groups : nullptr, affine, primitive, vertexCount);
        return;
    }
    // Held to each of the clip's rectangles it reaches in turn, each pixel drawn as the
    // draw alone would draw it: the rectangles do not overlap.
    const PlatD3dRect whole = drawClip;
    // The draw's pixels lie round its vertices; those of a draw reaching out of the clip
    // volume are not known before it is cut.
    bool known = true;
    float left = first.x, right = first.x, top = first.y, bottom = first.y;
    for (const Vertex &vertex : vertices)
    {
        known = known && vertex.inside;
        left = std::min(left, vertex.x), right = std::max(right, vertex.x);
        top = std::min(top, vertex.y), bottom = std::max(bottom, vertex.y);
    }
    for (const PlatD3dRect &rect : clipRects)
    {
        if (known && !Within(rect, left, top, right, bottom))
            continue;
        drawClip = {std::max(whole.left, rect.left), std::max(whole.top, rect.top), std::min(whole.right, rect.right),
                    std::min(whole.bottom, rect.bottom)};
        if (drawClip.left < drawClip.right && drawClip.top < drawClip.bottom)
            DrawWithin(setup, grouped ? &groups : nullptr, affine, primitive, vertexCount);
    }
    drawClip = whole;
}

// Whether a triangle's pixels may lie inside the clip rectangle, as a draw's (see Draw).
bool SoftExecutor::Reaches(const Vertex &a, const Vertex &b, const Vertex &c) const
{
    if (!a.inside || !b.inside || !c.inside)
        return true;
    return Within(drawClip, std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                  std::max({a.y, b.y, c.y}));
}

// The draw's triangles (its vertices decoded, its set-up made) within the clip rectangle.
// With `groups`, the set-up of a list of quads (or triangles) of a colour each.
void SoftExecutor::DrawWithin(const DrawSetup &setup, DrawSetup *groups, bool affine, PlatD3dPrimitive primitive,
                              uint32_t vertexCount)
{
    if (groups)
    {
        DrawGroups(*groups, setup, vertexCount % 6 == 0 ? 6 : 3, vertexCount);
        return;
    }

    // Two triangles that make a rectangle of the screen with the texture upright go
    // through the rectangle's rows at once: the sprite, the most common draw of all.
    if (setup.fast && !setup.gradient && affine && (vertexCount == 4 || vertexCount == 6) &&
        primitive != PLAT_PT_TRIANGLEFAN)
    {
        // A strip's second triangle turns its first two vertices over (as drawn below).
        uint32_t corners[2][3] = {{0, 1, 2}, {2, 1, 3}};
        if (vertexCount == 6)
        {
            if (primitive != PLAT_PT_TRIANGLELIST)
                goto triangles;
            corners[1][0] = 3, corners[1][1] = 4, corners[1][2] = 5;
        }
        else if (primitive != PLAT_PT_TRIANGLESTRIP)
            goto triangles;
        if (DrawRectangle(setup, corners))
            return;
    }
triangles:
    // A small texture drawn turned (a spinning ball) is read across its rows in every
    // direction, where the processor's own fetching ahead does not follow: all of it is
    // asked for at once, before the triangles need it.
    if (setup.fast && setup.textured && setup.args.texels)
    {
        const size_t bytes = (size_t)setup.args.width * setup.args.height * sizeof(uint32_t);
        const char *texels = (const char *)setup.args.texels;
        for (size_t at = 0; bytes <= kFetchWhole && at < bytes; at += 64)
            _mm_prefetch(texels + at, _MM_HINT_T0);
    }
    const bool clipped = !clipRects.empty();
    auto triangle = [&](uint32_t i0, uint32_t i1, uint32_t i2) {
        const Vertex &a = vertices[i0], &b = vertices[i1], &c = vertices[i2];
        if (clipped && !Reaches(a, b, c))
            return;
        if (a.inside && b.inside && c.inside)
            DrawTriangle(setup, a, b, c);
        else
            ClipTriangle(setup, a, b, c);
    };
    if (primitive == PLAT_PT_TRIANGLELIST)
    {
        for (uint32_t i = 0; i + 2 < vertexCount; i += 3)
            triangle(i, i + 1, i + 2);
    }
    else if (primitive == PLAT_PT_TRIANGLESTRIP)
    {
        // Every second triangle of a strip turns the other way: its first two swap so that
        // all keep the winding of the first.
        for (uint32_t i = 0; i + 2 < vertexCount; i++)
        {
            if (i & 1)
                triangle(i + 1, i, i + 2);
            else
                triangle(i, i + 1, i + 2);
        }
    }
    else
    {
        for (uint32_t i = 1; i + 1 < vertexCount; i++)
            triangle(0, i, i + 1);
    }
}

// A triangle reaching out of the clip volume, cut to it in clip space (depth, w and the
// guard band), and drawn as a fan.
void SoftExecutor::ClipTriangle(const DrawSetup &setup, const Vertex &a, const Vertex &b, const Vertex &c)
{
    std::vector<Vertex> polygon = {a, b, c}, next;
    // Planes as (sign, axis): the clip coordinate `axis` times sign at most w (times the
    // guard band for x and y).
    const struct
    {
        int axis;
        float sign, scale;
    } planes[] = {{2, -1.0f, 1.0f}, {2, 1.0f, 1.0f},        {0, -1.0f, kGuardBand},
                  {0, 1.0f, kGuardBand}, {1, -1.0f, kGuardBand}, {1, 1.0f, kGuardBand}};
    for (const auto &plane : planes)
    {
        next.clear();
        auto distance = [&](const Vertex &v) { return v.clip[3] * plane.scale - plane.sign * v.clip[plane.axis]; };
        for (size_t i = 0; i < polygon.size(); i++)
        {
            const Vertex &from = polygon[i], &to = polygon[(i + 1) % polygon.size()];
            float d0 = distance(from), d1 = distance(to);
            if (d0 >= 0.0f)
                next.push_back(from);
            if ((d0 >= 0.0f) != (d1 >= 0.0f))
            {
                float t = d0 / (d0 - d1);
                Vertex cut = from;
                for (int k = 0; k < 4; k++)
                    cut.clip[k] = from.clip[k] + (to.clip[k] - from.clip[k]) * t;
                for (int k = 0; k < A_COUNT; k++)
                    cut.attributes[k] = from.attributes[k] + (to.attributes[k] - from.attributes[k]) * t;
                next.push_back(cut);
            }
        }
        polygon.swap(next);
        if (polygon.size() < 3)
            return;
    }
    for (Vertex &vertex : polygon)
    {
        if (vertex.clip[3] <= 0.0f)
            return;
        Project(&vertex);
    }
    for (size_t i = 1; i + 1 < polygon.size(); i++)
        DrawTriangle(setup, polygon[0], polygon[i], polygon[i + 1]);
}

// A triangle list's groups of `size` vertices (one triangle or two) drawn one by one:
// a group of one colour through the span loops for it, any other as `mixed` (the whole
// draw's set-up) draws it.
void SoftExecutor::DrawGroups(DrawSetup &setup, const DrawSetup &mixed, uint32_t size, uint32_t vertexCount)
{
    const bool clipped = !clipRects.empty();
    for (uint32_t base = 0; base < vertexCount; base += size)
    {
        bool reaches = !clipped;
        for (uint32_t i = base; !reaches && i < base + size; i += 3)
            reaches = Reaches(vertices[i], vertices[i + 1], vertices[i + 2]);
        if (!reaches)
            continue;
        const Vertex &first = vertices[base];
        bool oneColour = true;
        for (uint32_t i = base + 1; i < base + size; i++)
            for (int k = A_DIFFUSE_R; k <= A_DIFFUSE_A; k++)
                oneColour = oneColour && vertices[i].attributes[k] == first.attributes[k];
        if (oneColour)
        {
            FinishSpans(&setup, &first.attributes[A_DIFFUSE_R]);
            const uint32_t corners[2][3] = {{base, base + 1, base + 2}, {base + 3, base + 4, base + 5}};
            if (size == 6 && DrawRectangle(setup, corners))
                continue;
        }
        for (uint32_t i = base; i < base + size; i += 3)
        {
            const Vertex &a = vertices[i], &b = vertices[i + 1], &c = vertices[i + 2];
            if (a.inside && b.inside && c.inside)
                DrawTriangle(oneColour ? setup : mixed, a, b, c);
            else
                ClipTriangle(oneColour ? setup : mixed, a, b, c);
        }
    }
}

// Two triangles of the draw's vertices (`corners`) that share a diagonal of a rectangle
// upright on the screen, whose texture coordinates follow its sides (u along x, v along
// y, or constant), drawn row by row over the rectangle: the pixels the two triangles
// would cover, with the values of their common plane. False (nothing drawn) when the
// triangles are no such pair.
bool SoftExecutor::DrawRectangle(const DrawSetup &setup, const uint32_t (&corners)[2][3])
{
    const Vertex *v[6];
    for (int t = 0; t < 2; t++)
        for (int k = 0; k < 3; k++)
        {
            v[t * 3 + k] = &vertices[corners[t][k]];
            if (!v[t * 3 + k]->inside)
                return false;
        }
    float left = v[0]->x, right = v[0]->x, up = v[0]->rowUp, down = v[0]->rowUp;
    for (const Vertex *vertex : v)
    {
        left = std::min(left, vertex->x), right = std::max(right, vertex->x);
        up = std::max(up, vertex->rowUp), down = std::min(down, vertex->rowUp);
    }
    // Each vertex on a corner, each triangle on three of them, the two sharing a diagonal.
    // Corners: bit 0 right, bit 1 bottom.
    uint32_t used[2] = {0, 0};
    for (int i = 0; i < 6; i++)
    {
        const Vertex &vertex = *v[i];
        if ((vertex.x != left && vertex.x != right) || (vertex.rowUp != up && vertex.rowUp != down))
            return false;
        const uint32_t corner = (vertex.x == right ? 1u : 0u) | (vertex.rowUp == down ? 2u : 0u);
        used[i / 3] |= 1u << corner;
    }
    const uint32_t shared = used[0] & used[1];
    if (left == right || up == down || (used[0] | used[1]) != 15u || (shared != 9u && shared != 6u) ||
        __builtin_popcount(used[0]) != 3 || __builtin_popcount(used[1]) != 3)
        return false;
    // The texture upright: u the same down each side, v the same along top and bottom.
    for (int i = 0; i < 6; i++)
        for (int j = i + 1; j < 6; j++)
        {
            if (v[i]->x == v[j]->x && v[i]->attributes[A_U] != v[j]->attributes[A_U])
                return false;
            if (v[i]->rowUp == v[j]->rowUp && v[i]->attributes[A_V] != v[j]->attributes[A_V])
                return false;
        }
    // Both triangles turn one way; culled as the first.
    auto area = [](const Vertex *a, const Vertex *b, const Vertex *c) {
        return ((double)b->x - a->x) * ((double)a->rowUp - c->rowUp) -
               ((double)c->x - a->x) * ((double)a->rowUp - b->rowUp);
    };
    const double first = area(v[0], v[1], v[2]), second = area(v[3], v[4], v[5]);
    if ((first > 0) != (second > 0))
        return false;
    const uint32_t cull = renderStates[PLAT_RS_CULLMODE];
    if ((cull == PLAT_CULL_CCW && first < 0) || (cull == PLAT_CULL_CW && first > 0))
        return true;

    // Pixels whose centres lie inside, on the left and bottom edges included (the rule of
    // DrawTriangle), rows counted from the top.
    const int64_t x0 = (int64_t)std::lrint(left * (float)kSubOne), x1 = (int64_t)std::lrint(right * (float)kSubOne);
    const int64_t y0 = (int64_t)height * kSubOne - (int64_t)std::lrint(up * (float)kSubOne);
    const int64_t y1 = (int64_t)height * kSubOne - (int64_t)std::lrint(down * (float)kSubOne);
    const int64_t half = kSubOne / 2;
    const int32_t columnStart = (int32_t)std::max<int64_t>(drawClip.left, -FloorDiv(-(x0 - half), kSubOne));
    const int32_t columnEnd = (int32_t)std::min<int64_t>(drawClip.right, -FloorDiv(-(x1 - half), kSubOne));
    const int32_t rowStart = (int32_t)std::max<int64_t>(drawClip.top, FloorDiv(y0 - half, kSubOne) + 1);
    const int32_t rowEnd = (int32_t)std::min<int64_t>(drawClip.bottom, FloorDiv(y1 - half, kSubOne) + 1);
    if (columnStart >= columnEnd || rowStart >= rowEnd)
        return true;

    const SpanArgs &args = setup.args;
    int64_t u = 0, du = 0, vRow = 0, dvRow = 0;
    if (setup.textured)
    {
        // u along x from the left and right sides' values, v along y from the top's and
        // bottom's, each at the first pixel's centre.
        double uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
        for (const Vertex *vertex : v)
        {
            (vertex->x == left ? uLeft : uRight) = vertex->attributes[A_U];
            (vertex->rowUp == up ? vTop : vBottom) = vertex->attributes[A_V];
        }
        const double scaleU = (double)args.width * (double)(1ll << kUvBits);
        const double scaleV = (double)args.height * (double)(1ll << kUvBits);
        const double offset = setup.linear ? (0.5 - 0.5 / 256.0) * (double)(1ll << kUvBits) : 0.0;
        const double duDx = (uRight - uLeft) / ((double)right - left);
        const double dvDy = (vBottom - vTop) / ((double)up - down);
        const double topY = (double)height - up;
        u = (int64_t)std::floor((uLeft + duDx * ((double)columnStart + 0.5 - left)) * scaleU - offset);
        du = (int64_t)std::llround(duDx * scaleU);
        const double vFirst = vTop + dvDy * ((double)rowStart + 0.5 - topY);
        vRow = (int64_t)std::floor(vFirst * scaleV - offset);
        dvRow = (int64_t)std::llround(dvDy * scaleV);
    }
    // A sprite drawn one texel a pixel reads its rows' texels one after another.
    const int32_t count = columnEnd - columnStart;
    const bool copies = setup.copySpan && du == (1ll << kUvBits) && (u >> kUvBits) >= 0 &&
                        (u >> kUvBits) + count <= args.width;
    uint32_t *pixels = backBuffer + (size_t)rowStart * width + columnStart;
    const bool masked = Masked();
    // A large texture's rows of texels (a rail's, a panel's) lie a page or more apart,
    // where the processor's own fetching ahead does not follow: the texels of the rows a
    // few pixel rows further down are asked for while this one is drawn.
    const bool askRows = setup.textured && (size_t)args.width * args.height > kAskedWhole;
    const int64_t uLast = u + du * (count - 1);
    const int64_t askFirst = std::max<int64_t>(0, std::min(u, uLast) >> kUvBits);
    const int64_t askLast = std::min<int64_t>(args.width - 1, (std::max(u, uLast) >> kUvBits) + 1);
    for (int32_t row = rowStart; row < rowEnd; row++, pixels += width, vRow += dvRow)
    {
        for (int64_t y = (vRow + dvRow * kRowsAhead) >> kUvBits, k = 0; askRows && k < 2; y++, k++)
        {
            if (y < 0 || y >= args.height || askFirst > askLast)
                continue;
            const uintptr_t first = (uintptr_t)(args.texels + (size_t)y * args.width + askFirst);
            const uintptr_t last = (uintptr_t)(args.texels + (size_t)y * args.width + askLast);
            for (uintptr_t line = first & ~(uintptr_t)63; line <= last; line += 64)
                _mm_prefetch((const char *)line, _MM_HINT_T0);
        }
        const SpanFunction span =
            copies && (vRow >> kUvBits) >= 0 && (vRow >> kUvBits) < args.height ? setup.copySpan : setup.rowSpan;
        // Taken by value: locals a call may reach stay in registers.
        auto part = [&args, span, pixels, columnStart, u, du, vRow](int64_t from, int64_t to) {
            span(args, pixels + (from - columnStart), (int32_t)(to - from), u + du * (from - columnStart), vRow, du,
                 0);
        };
        ShownParts(masked, row, columnStart, columnEnd, part);
    }
    return true;
}

void SoftExecutor::DrawTriangle(const DrawSetup &setup, const Vertex &v0, const Vertex &v1In, const Vertex &v2In)
{
    int64_t x[3], y[3];
    const Vertex *v[3] = {&v0, &v1In, &v2In};
    for (int i = 0; i < 3; i++)
    {
        x[i] = (int64_t)std::lrint(v[i]->x * (float)kSubOne);
        y[i] = (int64_t)height * kSubOne - (int64_t)std::lrint(v[i]->rowUp * (float)kSubOne);
    }
    int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0)
        return;
    // Front faces turn clockwise on the screen (rows down), a positive area.
    uint32_t cull = renderStates[PLAT_RS_CULLMODE];
    if ((cull == PLAT_CULL_CCW && area < 0) || (cull == PLAT_CULL_CW && area > 0))
        return;
    if (area < 0)
    {
        std::swap(v[1], v[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
    }

    // Edge functions, positive inside: E(P) = (Xb - Xa)(Py - Ya) - (Yb - Ya)(Px - Xa). A
    // centre on an edge is in when the edge is a left or a bottom one: GL's rule of top
    // and left edges, its rows counting from the bottom.
    struct Edge
    {
        int64_t a, b, c;
    } edges[3];
    for (int i = 0; i < 3; i++)
    {
        int j = (i + 1) % 3;
        int64_t dx = x[j] - x[i], dy = y[j] - y[i];
        Edge &edge = edges[i];
        edge.a = -dy;
        edge.b = dx;
        edge.c = dy * x[i] - dx * y[i];
        bool leftOrBottom = dy < 0 || (dy == 0 && dx < 0);
        if (!leftOrBottom)
            edge.c -= 1;
    }
    int64_t minY = std::min({y[0], y[1], y[2]}), maxY = std::max({y[0], y[1], y[2]});
    int32_t rowStart = (int32_t)std::max<int64_t>(drawClip.top, -FloorDiv(-(minY - kSubOne / 2), kSubOne));
    int32_t rowEnd = (int32_t)std::min<int64_t>(drawClip.bottom, FloorDiv(maxY - kSubOne / 2, kSubOne) + 1);
    if (rowStart >= rowEnd)
        return;
    // The columns of a row whose centres lie inside all three edges, held to the clip;
    // false when there are none.
    auto rowBounds = [&](int32_t row, int64_t *left, int64_t *right) {
        const int64_t py = (int64_t)row * kSubOne + kSubOne / 2;
        *left = drawClip.left;
        *right = drawClip.right;
        for (const Edge &edge : edges)
        {
            const int64_t k = edge.b * py + edge.c + edge.a * (kSubOne / 2);
            if (edge.a > 0)
                *left = std::max(*left, -FloorDiv(k, edge.a * kSubOne));
            else if (edge.a < 0)
                *right = std::min(*right, FloorDiv(k, -edge.a * kSubOne) + 1);
            else if (k < 0)
                *right = *left;
        }
        return *left < *right;
    };

    // Planes of the values over the window (of value / w and of 1 / w under perspective).
    const double x0 = v[0]->x, y0 = v[0]->y;
    const double ex1 = v[1]->x - x0, ey1 = v[1]->y - y0, ex2 = v[2]->x - x0, ey2 = v[2]->y - y0;
    const double det = ex1 * ey2 - ex2 * ey1;
    if (det == 0.0)
        return;
    auto plane = [&](double a0, double a1, double a2) {
        Plane p;
        p.dx = ((a1 - a0) * ey2 - (a2 - a0) * ey1) / det;
        p.dy = ((a2 - a0) * ex1 - (a1 - a0) * ex2) / det;
        p.c = a0 - p.dx * x0 - p.dy * y0;
        return p;
    };
    const bool perspective = !(v[0]->q == v[1]->q && v[1]->q == v[2]->q);

    if (setup.fast && !perspective)
    {
        const SpanArgs &args = setup.args;
        Plane pu = {}, pv = {};
        double scaleU = 0.0, scaleV = 0.0;
        if (setup.textured)
        {
            pu = plane(v[0]->attributes[A_U], v[1]->attributes[A_U], v[2]->attributes[A_U]);
            pv = plane(v[0]->attributes[A_V], v[1]->attributes[A_V], v[2]->attributes[A_V]);
            scaleU = (double)args.width * (double)(1ll << kUvBits);
            scaleV = (double)args.height * (double)(1ll << kUvBits);
        }
        // Linear filtering counts from the centre of the texel before, its weights
        // rounded to the nearest 256th.
        const double half = setup.linear ? (0.5 - 0.5 / 256.0) * (double)(1ll << kUvBits) : 0.0;
        const int64_t du = (int64_t)std::llround(pu.dx * scaleU), dv = (int64_t)std::llround(pv.dx * scaleV);
        // A colour of each pixel's own: blue, green, red and alpha as the general loop
        // interpolates them.
        Plane colourPlanes[4];
        if (setup.gradient)
            for (int lane = 0; lane < 4; lane++)
            {
                const int k = lane == 3 ? A_DIFFUSE_A : A_DIFFUSE_B - lane;
                colourPlanes[lane] = plane(v[0]->attributes[k], v[1]->attributes[k], v[2]->attributes[k]);
            }
        const bool masked = Masked();
        for (int32_t row = rowStart; row < rowEnd; row++)
        {
            int64_t left = 0, right = 0;
            if (!rowBounds(row, &left, &right))
                continue;
            const double cx = (double)left + 0.5, cy = (double)row + 0.5;
            if (setup.gradient)
            {
                // Four pixels more than the row, read past its end by its last four.
                gradientValues.resize((size_t)(right - left + 4) * 4);
                float *values = gradientValues.data();
                for (int64_t px = left; px < right; px++, values += 4)
                    for (int lane = 0; lane < 4; lane++)
                        values[lane] = (float)colourPlanes[lane].At((double)px + 0.5, cy);
                gradientRow = {gradientValues.data(), backBuffer + (size_t)row * width + left};
            }
            int64_t u = 0, vv = 0;
            if (setup.textured)
            {
                u = FloorWhole(pu.At(cx, cy) * scaleU - half);
                vv = FloorWhole(pv.At(cx, cy) * scaleV - half);
            }
            // v that drifts less than 1/65536 of a texel along the span keeps its row: a
            // triangle cut from an upright sprite carries the float noise of its cut.
            const bool oneRow = std::llabs(dv) * (right - left) < (1ll << (kUvBits - 16));
            const SpanFunction span = oneRow ? setup.rowSpan : setup.span;
            const int64_t dvSpan = oneRow ? 0 : dv;
            uint32_t *const pixels = backBuffer + (size_t)row * width;
            auto part = [&args, span, pixels, left, u, du, vv, dvSpan](int64_t from, int64_t to) {
                span(args, pixels + from, (int32_t)(to - from), u + du * (from - left), vv + dvSpan * (from - left), du,
                     dvSpan);
            };
            ShownParts(masked, row, left, right, part);
        }
        return;
    }

    Plane planes[A_COUNT];
    for (int k = 0; k < A_COUNT; k++)
    {
        if (perspective)
            planes[k] = plane(v[0]->attributes[k] * v[0]->q, v[1]->attributes[k] * v[1]->q,
                              v[2]->attributes[k] * v[2]->q);
        else
            planes[k] = plane(v[0]->attributes[k], v[1]->attributes[k], v[2]->attributes[k]);
    }
    const Plane q = plane(v[0]->q, v[1]->q, v[2]->q);
    const Plane z = plane(v[0]->z, v[1]->z, v[2]->z);
    const bool masked = Masked();
    for (int32_t row = rowStart; row < rowEnd; row++)
    {
        int64_t left = 0, right = 0;
        if (!rowBounds(row, &left, &right))
            continue;
        ShownParts(masked, row, left, right, [&](int64_t from, int64_t to) {
            GeneralSpan(setup, row, (int32_t)from, (int32_t)to, planes, perspective, q, z);
        });
    }
}

// The general loop: every value interpolated in floats, the stage as GL's program
// computes it, rounded to 8 bits, then the depth test and the blend.
void SoftExecutor::GeneralSpan(const DrawSetup &setup, int32_t row, int32_t x0, int32_t x1, const Plane *planes,
                               bool perspective, const Plane &q, const Plane &z)
{
    uint32_t *pixels = backBuffer + (size_t)row * width;
    uint32_t *depths = depthBuffer.empty() ? nullptr : depthBuffer.data() + (size_t)row * width;
    const double cy = (double)row + 0.5;
    for (int32_t px = x0; px < x1; px++)
    {
        const double cx = (double)px + 0.5;
        uint32_t depth = 0;
        if (setup.depthTest)
        {
            double zValue = std::clamp(z.At(cx, cy), 0.0, 1.0);
            depth = (uint32_t)(zValue * 16777215.0 + 0.5);
            if (depth > depths[px])
                continue;
        }
        const double w = perspective ? 1.0 / q.At(cx, cy) : 1.0;
        float values[A_COUNT];
        for (int k = 0; k < A_COUNT; k++)
            values[k] = (float)(planes[k].At(cx, cy) * w);
        float texel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (setup.hasTexture)
        {
            uint32_t sampled = Sample(setup.sampler, values[A_U], values[A_V]);
            texel[0] = ((sampled >> 16) & 0xFF) / 255.0f;
            texel[1] = ((sampled >> 8) & 0xFF) / 255.0f;
            texel[2] = (sampled & 0xFF) / 255.0f;
            texel[3] = (sampled >> 24) / 255.0f;
        }
        const float *diffuse = &values[A_DIFFUSE_R];
        float result[4] = {diffuse[0], diffuse[1], diffuse[2], diffuse[3]};
        auto arg = [&](uint32_t which, int channel) {
            return which == PLAT_TA_TEXTURE ? texel[channel] : diffuse[channel];
        };
        auto operate = [&](uint32_t op, uint32_t arg1, uint32_t arg2, int channel) {
            return Operate(op, arg(arg1, channel), arg(arg2, channel), texel[3]);
        };
        if (setup.colourOp != PLAT_TOP_DISABLE)
        {
            for (int channel = 0; channel < 3; channel++)
                result[channel] = operate(setup.colourOp, setup.colourArg1, setup.colourArg2, channel);
            if (setup.alphaOp != PLAT_TOP_DISABLE)
                result[3] = operate(setup.alphaOp, setup.alphaArg1, setup.alphaArg2, 3);
        }
        if (setup.specular)
            for (int channel = 0; channel < 3; channel++)
                result[channel] = std::min(result[channel] + values[A_SPECULAR_R + channel], 1.0f);
        const uint32_t source = ToByte(result[3]) << 24 | ToByte(result[0]) << 16 | ToByte(result[1]) << 8 |
                                ToByte(result[2]);
        if (!setup.blendOn)
            pixels[px] = source | 0xFF000000u;
        else
            pixels[px] = BlendAny(source, pixels[px], setup.sourceFactor, setup.destFactor);
        if (setup.depthWrite)
            depths[px] = depth;
    }
}

// ---- State and resources -----------------------------------------------------------------

// `count` values from `to` on set to `value`, by the C library's fill of 32-bit values, the
// one made for the processor it runs on (whole aligned lines of memory at a time). The back
// buffer's lines were last read by the window system's copy of the frame before: filled
// sixteen bytes at a time, they took about twice as long.
void Fill(uint32_t *to, int32_t count, uint32_t value)
{
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a 32-bit fill");
    if (count > 0)
        wmemset(reinterpret_cast<wchar_t *>(to), static_cast<wchar_t>(value), (size_t)count);
}

// A rectangle cut to the back buffer and, when the scissor test is on, the scissor; false
// when nothing is left.
bool SoftExecutor::ClipRect(PlatD3dRect *rect) const
{
    rect->left = std::max(rect->left, 0);
    rect->top = std::max(rect->top, 0);
    rect->right = std::min(rect->right, width);
    rect->bottom = std::min(rect->bottom, height);
    if (renderStates[PLAT_RS_SCISSORTESTENABLE])
    {
        rect->left = std::max(rect->left, scissor.left);
        rect->top = std::max(rect->top, scissor.top);
        rect->right = std::min(rect->right, scissor.right);
        rect->bottom = std::min(rect->bottom, scissor.bottom);
    }
    return rect->left < rect->right && rect->top < rect->bottom;
}

void SoftExecutor::SetRenderState(PlatD3dRenderState state, uint32_t value)
{
    if (state < PLAT_RS_COUNT)
        renderStates[state] = value;
}

void SoftExecutor::SetTextureStageState(uint32_t stage, PlatD3dStageState type, uint32_t value)
{
    // Only stage 0 takes part: the engine keeps the later stages disabled.
    if (stage == 0 && type < PLAT_TSS_COUNT)
        stageStates[type] = value;
}

void SoftExecutor::SetSamplerState(uint32_t sampler, PlatD3dSamplerState type, uint32_t value)
{
    if (sampler == 0 && type < PLAT_SAMP_COUNT)
        samplerStates[type] = value;
}

void SoftExecutor::SetTransform(PlatD3dTransform which, const PlatMatrix &matrix)
{
    transforms.Set(which, matrix);
}

void SoftExecutor::SetTexture(uint32_t stage, uint32_t textureId)
{
    if (stage == 0)
        boundTexture = textureId;
}

void SoftExecutor::Clear(const PlatD3dRect &given, uint32_t flags, uint32_t colour, float z)
{
    PlatD3dRect rect = given;
    if (!BackBufferToWrite() || !ClipRect(&rect))
        return;
    const uint32_t pixel = 0xFF000000u | (colour & 0xFFFFFFu);
    const uint32_t depth = (uint32_t)(std::clamp(z, 0.0f, 1.0f) * 16777215.0f + 0.5f);
    for (int32_t row = rect.top; row < rect.bottom; row++)
    {
        if (flags & PLAT_CLEAR_TARGET)
            Fill(backBuffer + (size_t)row * width + rect.left, rect.right - rect.left, pixel);
        if ((flags & PLAT_CLEAR_ZBUFFER) && !depthBuffer.empty())
            Fill(depthBuffer.data() + (size_t)row * width + rect.left, rect.right - rect.left, depth);
    }
}

uint32_t SoftExecutor::CreateTexture(uint32_t textureWidth, uint32_t textureHeight, PlatD3dFormat format)
{
    uint32_t id = ++lastTexture;
    Texture &texture = textures[id];
    texture.width = textureWidth;
    texture.height = textureHeight;
    texture.opaque = format == PLAT_FMT_X8R8G8B8;
    texture.texels.assign((size_t)textureWidth * textureHeight, 0);
    // All clear.
    texture.seams.assign((size_t)textureHeight * 2, 0);
    texture.seenRuns.assign(textureHeight, Texture::kClearRow);
    return id;
}

void SoftExecutor::UpdateTexture(uint32_t textureId, const void *pixels)
{
    Texture *found = textures.Find(textureId);
    if (!found || !pixels)
        return;
    memcpy(found->texels.data(), pixels, found->texels.size() * sizeof(uint32_t));
    found->MakeRowFacts();
}

void SoftExecutor::DestroyTexture(uint32_t textureId)
{
    textures.Erase(textureId);
    if (boundTexture == textureId)
        boundTexture = 0;
}

bool SoftExecutor::ReadTexture(uint32_t textureId, void *pixels)
{
    const Texture *found = textures.Find(textureId);
    if (!found)
        return false;
    memcpy(pixels, found->texels.data(), found->texels.size() * sizeof(uint32_t));
    return true;
}

// ---- Present and layers -------------------------------------------------------------------

bool SoftExecutor::Present()
{
    frame = frame == UINT32_MAX ? 1 : frame + 1;
    // Off-screen: the back buffer only keeps its pixels.
    if (!show)
        return true;
    writing = false;
    // Still the window's memory, unless the window changed since the frame began.
    if (backBuffer != ownPixels.data())
    {
        uint32_t *memory = PlatD3dPixelShowMemory(show);
        MoveBackBuffer(memory ? memory : ownPixels.data());
    }
    return PlatD3dShowPixels(show, backBuffer, width);
}

void SoftExecutor::ShowOnly(const PlatD3dRect *rects, uint32_t count)
{
    if (show)
        PlatD3dPixelShowOnly(show, rects, count);
}

bool SoftExecutor::ReadBackBuffer(uint32_t *pixels, uint32_t readWidth, uint32_t readHeight)
{
    if (readWidth != (uint32_t)width || readHeight != (uint32_t)height || !backBuffer)
        return false;
    for (size_t i = 0; i < pixelCount; i++)
        pixels[i] = 0xFF000000u | (backBuffer[i] & 0xFFFFFFu);
    return true;
}

bool SoftExecutor::KeepLayer()
{
    if (!backBuffer)
        return false;
    layer.assign(backBuffer, backBuffer + pixelCount);
    return true;
}

bool SoftExecutor::RestoreLayer(const PlatD3dRect *rects, uint32_t count)
{
    if (layer.empty() || !count || !BackBufferToWrite())
        return false;
    for (uint32_t i = 0; i < count; i++)
    {
        int32_t left = std::max(rects[i].left, 0), right = std::min(rects[i].right, width);
        int32_t top = std::max(rects[i].top, 0), bottom = std::min(rects[i].bottom, height);
        for (int32_t row = top; row < bottom && left < right; row++)
            memcpy(backBuffer + (size_t)row * width + left, layer.data() + (size_t)row * width + left,
                   (size_t)(right - left) * sizeof(uint32_t));
    }
    return true;
}

// Keeps `count` runs from `spans` (none without them) in `kept`.
void KeepRows(uint32_t count, const int32_t (*spans)[2], std::vector<std::array<int32_t, 2>> *kept)
{
    kept->resize(spans ? count : 0);
    for (size_t i = 0; i < kept->size(); i++)
        (*kept)[i] = {spans[i][0], spans[i][1]};
}

bool SoftExecutor::HideRows(int32_t top, uint32_t count, const int32_t (*spans)[2])
{
    hiddenTop = top;
    KeepRows(count, spans, &hiddenSpans);
    return true;
}

bool SoftExecutor::ShowRows(int32_t top, uint32_t count, const int32_t (*spans)[2])
{
    shownTop = top;
    KeepRows(count, spans, &shownSpans);
    return true;
}

bool SoftExecutor::ClipDraws(const PlatD3dRect *rects, uint32_t count)
{
    clipRects.assign(rects, rects + (rects ? count : 0));
    return true;
}

bool SoftExecutor::FillRects(const PlatD3dRect *rects, uint32_t count, uint32_t colour)
{
    if (!count || !BackBufferToWrite())
        return false;
    // Opaque, as a clear leaves it.
    const uint32_t pixel = 0xFF000000u | (colour & 0xFFFFFFu);
    for (uint32_t i = 0; i < count; i++)
    {
        int32_t left = std::max(rects[i].left, 0), right = std::min(rects[i].right, width);
        int32_t top = std::max(rects[i].top, 0), bottom = std::min(rects[i].bottom, height);
        for (int32_t row = top; row < bottom && left < right; row++)
            Fill(backBuffer + (size_t)row * width + left, right - left, pixel);
    }
    return true;
}

} // namespace

bool PlatD3dSoftSetWideSpans(bool on)
{
    const bool had = s_wideSpans;
    s_wideSpans = on && ProcessorHasWideSpans();
    return had;
}

void PlatD3dSoftSetGeneralOnly(bool on)
{
    s_generalOnly = on;
}

PlatD3dExecutor *PlatD3dCreateSoftExecutor(const PlatD3dPresentParameters *parameters)
{
    (void)parameters;
    return new SoftExecutor();
}
