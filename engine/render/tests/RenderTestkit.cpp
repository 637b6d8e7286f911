// Helpers of the rendering tests (see RenderTestkit.h).
#include "RenderTestkit.h"

#include <algorithm>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "EngDebug.h"
#include "EngFont.h"
#include "EngTexture.h"
#include "EngTextureDX9.h"

namespace rendertest
{

// Each pixel's alpha falls linearly across the row, and its colour is picked by the 4 x 4 block it
// sits in. With width 5, x = 2 gives 255 - 2 * 255 / 4 = 128. Pixel (4, 0) is in block 1 (green),
// and (4, 4) is in block 2 (blue). A width of 1 divides by 1, so the single column stays at alpha
// 255.
Image Pattern(int width, int height)
{
    static const uint32_t kColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            uint32_t alpha = 255u - (uint32_t)(x * 255 / (width > 1 ? width - 1 : 1));
            image.pixels.push_back(alpha << 24 | kColours[(x / 4 + y / 4) % 4]);
        }
    return image;
}

bool WriteImage(const std::string &path, const Image &image)
{
    // Repacks 0xAARRGGBB into the R, G, B, A byte order stb expects. Alpha goes last.
    std::vector<uint8_t> rgba;
    for (uint32_t pixel : image.pixels)
    {
        rgba.push_back((uint8_t)(pixel >> 16));
        rgba.push_back((uint8_t)(pixel >> 8));
        rgba.push_back((uint8_t)pixel);
        rgba.push_back((uint8_t)(pixel >> 24));
    }
    // With no dot in the path, rfind gives npos and npos + 1 is 0, so the whole path is taken as
    // the extension.
    std::string extension = path.substr(path.rfind('.') + 1);
    for (char &c : extension)
        c = (char)tolower(c);
    if (extension == "png")
        return stbi_write_png(path.c_str(), image.width, image.height, 4, rgba.data(), image.width * 4) != 0;
    if (extension == "bmp")
        return stbi_write_bmp(path.c_str(), image.width, image.height, 4, rgba.data()) != 0;
    if (extension == "tga")
    {
        // RLE is switched off for every TGA this writes.
        stbi_write_tga_with_rle = 0;
        return stbi_write_tga(path.c_str(), image.width, image.height, 4, rgba.data()) != 0;
    }
    if (extension == "jpg" || extension == "jpeg")
        return stbi_write_jpg(path.c_str(), image.width, image.height, 4, rgba.data(), 100) != 0;
    // Any other extension writes nothing and returns false.
    return false;
}

bool WriteFrame(const std::string &path, const testkit::Frame &frame)
{
    Image image;
    image.width = frame.Width();
    image.height = frame.Height();
    for (uint32_t pixel : frame.Pixels())
        image.pixels.push_back(pixel | 0xFF000000u);
    return WriteImage(path, image);
}

Image ReadImage(const std::string &path)
{
    Image image;
    int channels = 0;
    // Asks stb for 4 channels whatever the file holds. `channels` only receives the file's own
    // count.
    unsigned char *rgba = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!rgba)
        return Image();
    for (int i = 0; i < image.width * image.height; i++)
    {
        const unsigned char *p = rgba + (size_t)i * 4;
        // Turns stb's R, G, B, A bytes back into 0xAARRGGBB.
        image.pixels.push_back((uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2]);
    }
    stbi_image_free(rgba);
    return image;
}

Image Texels(EngTexture *texture)
{
    Image image;
    EngTextureDX9 *back = texture ? texture->GetBackEnd() : nullptr;
    PlatD3dLockedRect locked;
    // A null texture, a texture with no back end, or a failed lock all return the empty image.
    if (!back || !back->LockDxSurface(&locked))
        return image;
    image.width = back->GetWidth();
    image.height = back->GetHeight();
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
        {
            uint32_t pixel;
            // Rows are stepped by the lock's pitch, which can be wider than width * 4. memcpy
            // reads each 4-byte texel as stored, with no alignment assumption.
            memcpy(&pixel, (const uint8_t *)locked.bits + (size_t)y * locked.pitch + (size_t)x * 4, 4);
            image.pixels.push_back(pixel);
        }
    // The surface is unlocked only after every texel has been copied out of locked.bits.
    back->UnlockDxSurface();
    return image;
}

std::string VeraBoldPath()
{
    // The build's data copy is preferred; the system path is returned unchecked.
    std::string built = std::string(PLINX_DATA_DIR) + "/VeraBd.ttf";
    if (testkit::FileExists(built))
        return built;
    return "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraBd.ttf";
}

std::vector<const PlatD3dRecord *> Draws(const PlatD3dRecorder *recorder)
{
    std::vector<const PlatD3dRecord *> draws;
    // A null recorder gives no draws. The pointers point into recorder->records and stay valid
    // only while that vector is left unchanged.
    if (recorder)
        for (const PlatD3dRecord &record : recorder->records)
            if (record.kind == PLAT_REC_DRAW)
                draws.push_back(&record);
    return draws;
}

std::vector<float> VertexFloats(const PlatD3dRecord *draw, int index, int count)
{
    std::vector<float> values((size_t)count);
    // Copies `count` floats, starting `index` times the record's `c` elements into its vertex
    // data.
    memcpy(values.data(), draw->vertices.data() + (size_t)index * draw->c, sizeof(float) * (size_t)count);
    return values;
}

uint32_t VertexColour(const PlatD3dRecord *draw, int index, int offset)
{
    uint32_t colour;
    // The 32 bits are copied as stored, not converted from a float.
    memcpy(&colour, draw->vertices.data() + (size_t)index * draw->c + offset, sizeof(colour));
    return colour;
}

std::vector<_Dimension> DrawnBoxes(const PlatD3dRecorder *recorder)
{
    PlatMatrix identity = {};
    identity.m[0] = identity.m[5] = identity.m[10] = identity.m[15] = 1.0f;
    // Every matrix starts as identity until a transform record replaces it.
    PlatMatrix world = identity, view = identity, projection = identity;
    // A row vector times the matrix, as the device transforms.
    auto apply = [](const PlatMatrix &m, float *p) {
        float out[4];
        for (int c = 0; c < 4; c++)
            out[c] = p[0] * m.m[c] + p[1] * m.m[4 + c] + p[2] * m.m[8 + c] + p[3] * m.m[12 + c];
        memcpy(p, out, sizeof(out));
    };
    std::vector<_Dimension> boxes;
    for (const PlatD3dRecord &record : recorder->records)
    {
        if (record.kind == PLAT_REC_TRANSFORM)
        {
            // Transform records update the current matrix. Each later draw uses whatever matrices
            // were set before it.
            if (record.a == PLAT_TS_WORLD)
                world = record.matrix;
            else if (record.a == PLAT_TS_VIEW)
                view = record.matrix;
            else if (record.a == PLAT_TS_PROJECTION)
                projection = record.matrix;
            continue;
        }
        // Draws with no vertices produce no box, so boxes line up only with non-empty draws.
        if (record.kind != PLAT_REC_DRAW || record.vertexCount < 1)
            continue;
        // The extremes start far outside any screen value, so the first vertex sets all four.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (int v = 0; v < (int)record.vertexCount; v++)
        {
            std::vector<float> at = rendertest::VertexFloats(&record, v, (int)record.c / 4);
            // Only the first three floats are used, as a position with w = 1.
            float p[4] = {at[0], at[1], at[2], 1.0f};
            apply(world, p);
            apply(view, p);
            apply(projection, p);
            // Clip space -1..1 maps to 0..640 across and 480..0 down. Clip (0.45, -0.45) gives x =
            // 1.45 * 320 = 464 and y = 1.45 * 240 = 348.
            const float x = (p[0] / p[3] + 1) * 320, y = (1 - p[1] / p[3]) * 240;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        boxes.push_back({left, top, right - left, bottom - top});
    }
    return boxes;
}

int CountLog(const std::string &text)
{
    int count = 0;
    for (int i = 0; i < DebugGetNumMessages(); i++)
        if (strstr(DebugGetMessage(i)->text, text.c_str()))
            count++;
    return count;
}

void LogMark()
{
    static int marks = 0;
    // The static counter makes every mark's text differ from the previous one.
    DebugInfo("test mark %d", ++marks);
}

void RenderTest::SetUp()
{
    DeviceTest::SetUp();
    // The clock is set before the device exists, so everything created in the test sees the same
    // start time and frame length.
    EngFrameTiming.currentTime = 100.0;
    EngFrameTiming.frameTime = 1.0f / 60.0f;
    EngTextureDX9ResetReportCounts();
    // A fatal assertion here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(MakeDevice());
    ASSERT_TRUE(device->BeginRendering());
}

void RenderTest::TearDown()
{
    DeviceTest::TearDown();
}

} // namespace rendertest
