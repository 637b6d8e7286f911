// Textures: image types by name, alpha from brightness, 16-bit pixels, loading every
// supported image type, the quad's position, coordinates and colour, alpha copies, and
// a handle that lives on across a device re-creation.
#include <gtest/gtest.h>

#include <cstring>

#include "EngDebug.h"
#include "EngTexture.h"
#include "EngTextureDX9.h"
#include "EngTga.h"
#include "EngTriangleList.h"
#include "RenderTestkit.h"

using rendertest::Image;

namespace
{
// Constructed before any program object exists, as the game's global textures are.
EngTexture s_globalTexture("global_tex", 0);

class TextureTest : public rendertest::RenderTest
{
protected:
    // A pattern image file in the temporary folder.
    std::string WritePattern(const std::string &name, int width, int height)
    {
        std::string path = home->File(name);
        EXPECT_TRUE(rendertest::WriteImage(path, rendertest::Pattern(width, height)));
        return path;
    }
};
} // namespace

// Each row fixes what a name maps to. The extension match ignores case, and both "JPEG" and "Jpg"
// give JPG. Only the last extension counts ("a.jpeg.x" is NONE). A bare ".png" is PNG, but "png"
// with no dot is NONE. An empty or null name is NONE, and "dat" takes the fallback passed as the
// second argument.
TEST(TextureNames, ImageTypeByExtension)
{
    struct Row
    {
        const char *name;
        _EngTextureFileExt expected;
    };
    const Row rows[] = {
        {"a.bmp", ENG_TEXTURE_EXT_BMP},  {"a.TGA", ENG_TEXTURE_EXT_TGA},   {"photo.JPEG", ENG_TEXTURE_EXT_JPG},
        {"p.Jpg", ENG_TEXTURE_EXT_JPG},  {"x.png", ENG_TEXTURE_EXT_PNG},   {"x.gif", ENG_TEXTURE_EXT_GIF},
        {"x.dds", ENG_TEXTURE_EXT_DDS},  {"x.dat", ENG_TEXTURE_EXT_PNG},   {"x.txt", ENG_TEXTURE_EXT_NONE},
        {"png", ENG_TEXTURE_EXT_NONE},   {".png", ENG_TEXTURE_EXT_PNG},    {"a.b", ENG_TEXTURE_EXT_NONE},
        {"", ENG_TEXTURE_EXT_NONE},      {"abcde", ENG_TEXTURE_EXT_NONE},  {"a.jpeg.x", ENG_TEXTURE_EXT_NONE},
        {nullptr, ENG_TEXTURE_EXT_NONE},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name ? row.name : "(null)");
        // The fallback is PNG here, so "x.dat" is expected to come back as PNG while unknown
        // extensions such as "txt" stay NONE.
        EXPECT_EQ(row.expected, EngTextureGetFileExtFromFilename(row.name, ENG_TEXTURE_EXT_PNG));
    }
}

// Each row fixes the alpha the function returns for one type code and one colour. Several codes
// appear with more than one colour, so that results other than 0 and 255 are checked as well as
// the extremes.
TEST(TextureNames, AlphaFromBrightness)
{
    struct Row
    {
        int type;
        uint8_t r, g, b;
        uint8_t alpha;
    };
    const Row rows[] = {
        {0, 10, 20, 30, 255},   {1, 10, 20, 30, 0},     {3, 10, 200, 30, 200}, {4, 40, 10, 0, 64},
        {4, 31, 0, 0, 0},       {4, 64, 0, 0, 255},     {5, 10, 0, 0, 80},     {5, 32, 0, 0, 255},
        {6, 10, 200, 30, 245},  {7, 200, 250, 250, 184}, {7, 191, 255, 255, 255}, {7, 224, 224, 224, 0},
        {8, 230, 240, 250, 200}, {8, 100, 240, 250, 255}, {9, 0, 0, 0, 255},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.type);
        // The type goes in as char, the parameter type the function takes, so the int field is
        // cast at the call.
        EXPECT_EQ(row.alpha, EngTexture_GetPixelAlphaFromBrightness((char)row.type, row.r, row.g, row.b));
    }
}

// Each 16-bit format is decoded to 8-bit parts and then packed again, and the round trip must give
// back the same two bytes. For R5G6B5 0xFFFF, the 5-bit 31 shifted up by 3 gives 0xF8 and the
// 6-bit 63 shifted up by 2 gives 0xFC. The dropped low bits are zero, so packing restores them
// exactly.
TEST(TextureNames, SixteenBitPixels)
{
    struct Row
    {
        PlatD3dFormat format;
        uint8_t low, high;
        uint8_t r, g, b, a;
    };
    const Row rows[] = {
        {PLAT_FMT_R5G6B5, 0xFF, 0xFF, 0xF8, 0xFC, 0xF8, 255},
        {PLAT_FMT_R5G6B5, 0x1F, 0x00, 0x00, 0x00, 0xF8, 255},
        {PLAT_FMT_A1R5G5B5, 0xE0, 0x83, 0x00, 0xF8, 0x00, 255},
        {PLAT_FMT_X1R5G5B5, 0x00, 0x7C, 0xF8, 0x00, 0x00, 0},
        {PLAT_FMT_A4R4G4B4, 0x0F, 0xF0, 0x00, 0x00, 0xFF, 0xFF},
        {PLAT_FMT_A4R4G4B4, 0x80, 0x4F, 0xFF, 0x8F, 0x00, 0x4F},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE((int)row.format);
        // Low byte first, so { 0x1F, 0x00 } is the 16-bit value 0x001F, whose low five bits are
        // blue in R5G6B5.
        const uint8_t pixel[2] = {row.low, row.high};
        uint8_t r, g, b, a;
        ASSERT_TRUE(EngTextureDX9_GetColPartsFromBit16(pixel, row.format, &r, &g, &b, &a));
        EXPECT_EQ(row.r, r);
        EXPECT_EQ(row.g, g);
        EXPECT_EQ(row.b, b);
        EXPECT_EQ(row.a, a);
        uint8_t packed[2];
        ASSERT_TRUE(EngTextureDX9_SetBit16FromColParts(r, g, b, a, row.format, packed));
        EXPECT_EQ(row.low, packed[0]);
        EXPECT_EQ(row.high, packed[1]);
    }
    uint8_t r, g, b, a;
    const uint8_t pixel[2] = {0, 0};
    // A 32-bit format is not one of the 16-bit layouts, so the decoder returns false instead of
    // reading two bytes as one pixel.
    EXPECT_FALSE(EngTextureDX9_GetColPartsFromBit16(pixel, PLAT_FMT_A8R8G8B8, &r, &g, &b, &a));
}

// The global handle is made during static initialisation, before any device exists. It has no back
// end until its first load. Release unloads the image but keeps the back end, so the same handle
// can load again later.
TEST_F(TextureTest, GlobalHandleMakesItsDeviceSideOnFirstLoad)
{
    EXPECT_EQ(nullptr, s_globalTexture.GetBackEnd());
    EXPECT_FALSE(s_globalTexture.IsLoaded());
    ASSERT_TRUE(s_globalTexture.LoadFromFile(WritePattern("g.png", 8, 8).c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    EXPECT_NE(nullptr, s_globalTexture.GetBackEnd());
    EXPECT_EQ(8, s_globalTexture.GetWidth());
    s_globalTexture.Release();
    EXPECT_FALSE(s_globalTexture.IsLoaded());
    EXPECT_NE(nullptr, s_globalTexture.GetBackEnd());
}

TEST_F(TextureTest, EveryImageTypeLoadsWithItsSizeAndTexels)
{
    const Image pattern = rendertest::Pattern(20, 12);
    struct Row
    {
        const char *name;
        // When this is false the expected texel is forced to full alpha, because the loaded
        // texture is opaque where the file carries no alpha.
        bool fileAlpha; // the format keeps alpha
        int tolerance;  // per channel (lossy formats)
    };
    // The 40-per-channel tolerance covers JPEG's lossy coding. Two spellings check that the loader
    // is chosen by extension regardless of case.
    const Row rows[] = {{"p.png", true, 0}, {"p.tga", true, 0}, {"p.bmp", true, 0},
                        {"p.JPEG", false, 40}, {"p.Jpg", false, 40}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string path = home->File(row.name);
        ASSERT_TRUE(rendertest::WriteImage(path, pattern));
        EngTexture texture;
        // With NONE as the fallback, only the real extension in each name picks the loader.
        ASSERT_TRUE(texture.LoadFromFileUsingExt(path.c_str(), 1, ENG_ALPHA_FROM_FILE, ENG_TEXTURE_EXT_NONE, 0));
        ASSERT_EQ(20, texture.GetWidth());
        ASSERT_EQ(12, texture.GetHeight());
        Image texels = rendertest::Texels(&texture);
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 20; x++)
            {
                uint32_t want = pattern.At(x, y), got = texels.At(x, y);
                if (!row.fileAlpha)
                    want |= 0xFF000000u;
                // Compares the four bytes of each texel one at a time (shifts 0, 8, 16, 24), so a
                // tolerance applies per channel, not to the packed value.
                for (int shift = 0; shift < 32; shift += 8)
                {
                    int difference = (int)((want >> shift) & 0xFF) - (int)((got >> shift) & 0xFF);
                    ASSERT_LE(abs(difference), row.tolerance) << "pixel " << x << "," << y;
                }
            }
    }
}

// gif and dds are names the extension lookup recognises, yet loading refuses them. A "dat" name
// follows the fallback given, so it loads only when that fallback is PNG.
TEST_F(TextureTest, TypesWithoutLoaderAreRefusedByName)
{
    std::string png = WritePattern("p.png", 4, 4);
    struct Row
    {
        const char *name;
        _EngTextureFileExt datType;
        bool loads;
    };
    const Row rows[] = {{"p.gif", ENG_TEXTURE_EXT_NONE, false},
                        {"p.dds", ENG_TEXTURE_EXT_NONE, false},
                        {"p.dat", ENG_TEXTURE_EXT_GIF, false},
                        {"p.dat", ENG_TEXTURE_EXT_PNG, true}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string path = home->File(row.name);
        // Every name gets the same PNG bytes, so only the name decides whether the load succeeds.
        testkit::WriteFile(path, testkit::ReadFile(png));
        EngTexture texture;
        EXPECT_EQ(row.loads, texture.LoadFromFileUsingExt(path.c_str(), 0, 0, row.datType, 0));
        // The "Unknown extension" message must appear exactly when the load fails, and never for
        // the load that works.
        EXPECT_EQ(!row.loads, LogHas("Unknown extension in file <" + path + ">"));
        DebugClearMessages();
    }
}

// A missing file and a file that does not decode each log their own message, and neither leaves
// the handle loaded.
TEST_F(TextureTest, LoadFailuresLeaveTheHandleEmpty)
{
    EngTexture texture;
    EXPECT_FALSE(texture.LoadFromFile(home->File("missing.png").c_str(), 0, 0, 0));
    EXPECT_TRUE(LogHas("File does not exist <" + home->File("missing.png") + ">"));
    std::string broken = home->File("broken.png");
    testkit::WriteFile(broken, "not a picture");
    EXPECT_FALSE(texture.LoadFromFile(broken.c_str(), 0, 0, 0));
    EXPECT_TRUE(LogHas("Could not load <" + broken + ">"));
    EXPECT_FALSE(texture.IsLoaded());

    // A JPEG whose Huffman table claims more codes than a table holds is refused with the
    // decoder's reason in the log.
    std::string crafted = home->File("crafted.jpg");
    ASSERT_TRUE(rendertest::WriteImage(crafted, rendertest::Pattern(8, 8)));
    std::string bytes = testkit::ReadFile(crafted);
    size_t table = bytes.find("\xFF\xC4");
    ASSERT_NE(table, std::string::npos);
    // After the FF C4 marker come a two-byte length and a class/id byte, then 16 count bytes at
    // offset 5. Setting all of them to 0xFF claims 16 × 255 = 4080 codes, far above the 256
    // symbols a JPEG Huffman table can hold.
    bytes.replace(table + 5, 16, 16, '\xFF');
    testkit::WriteFile(crafted, bytes);
    EXPECT_FALSE(texture.LoadFromFile(crafted.c_str(), 0, 0, 0));
    EXPECT_TRUE(LogHas("Could not load <" + crafted + ">"));
    EXPECT_TRUE(LogHas("Bogus Huffman table definition"));
    EXPECT_FALSE(texture.IsLoaded());
}

// The default coordinates sit half a texel in from each edge. For a 100×60 texture that is 0.5/100
// = 0.005 across and 0.5/60 down, mirrored at the far corner.
TEST_F(TextureTest, DefaultCoordinatesStayHalfATexelInside)
{
    EngTexture texture;
    ASSERT_TRUE(texture.LoadFromFile(WritePattern("c.png", 100, 60).c_str(), 0, 0, 0));
    texture.PositionRatioed(0, 0, 640, 480);
    texture.Draw();
    auto draws = rendertest::Draws(recorder);
    ASSERT_EQ(1u, draws.size());
    // Corner 1 is the top-left: (tu1, tv1); corner 2 the bottom-right: (tu2, tv2).
    std::vector<float> topLeft = rendertest::VertexFloats(draws[0], 1, 5);
    std::vector<float> bottomRight = rendertest::VertexFloats(draws[0], 2, 5);
    EXPECT_FLOAT_EQ(0.5f / 100.0f, topLeft[3]);
    EXPECT_FLOAT_EQ(0.5f / 60.0f, topLeft[4]);
    EXPECT_FLOAT_EQ(1.0f - 0.5f / 100.0f, bottomRight[3]);
    EXPECT_FLOAT_EQ(1.0f - 0.5f / 60.0f, bottomRight[4]);
    // 640x480 design units fill the clip space.
    EXPECT_FLOAT_EQ(-1.0f, topLeft[0]);
    EXPECT_FLOAT_EQ(1.0f, topLeft[1]);
    EXPECT_FLOAT_EQ(1.0f, bottomRight[0]);
    EXPECT_FLOAT_EQ(-1.0f, bottomRight[1]);
}

// A file texture is placed in clip space (full width 2). The texture from CreateEmpty2D is placed
// in device pixels, so 640×480 design units at a 1280×960 screen become 1280×960.
TEST_F(TextureTest, PositionsInDeviceAndDesignUnits)
{
    EngTexture flat, screen;
    ASSERT_TRUE(flat.LoadFromFile(WritePattern("f.png", 4, 4).c_str(), 0, 0, 0));
    int width = 16, height = 16;
    ASSERT_TRUE(screen.CreateEmpty2D(&width, &height, 1));
    devicetest::SetScreen(1280, 960);

    flat.PositionRatioed(0, 0, 640, 480);
    _Dimension rect = flat.GetBackEnd()->GetQuadRectangle();
    EXPECT_FLOAT_EQ(-1.0f, rect.x);
    EXPECT_FLOAT_EQ(-1.0f, rect.y);
    EXPECT_FLOAT_EQ(2.0f, rect.w);
    EXPECT_FLOAT_EQ(2.0f, rect.h);
    screen.PositionRatioed(0, 0, 640, 480);
    rect = screen.GetBackEnd()->GetQuadRectangle();
    EXPECT_FLOAT_EQ(1280.0f, rect.w);
    EXPECT_FLOAT_EQ(960.0f, rect.h);

    // A negative design size is accepted; zero sizes, and any size not above 0 in device
    // units, change nothing.
    flat.PositionRatioed(640, 480, -320, -240);
    // A design width of -320 is half the 640-unit screen reversed, giving a clip-space width of
    // -320/320 = -1.
    EXPECT_FLOAT_EQ(-1.0f, flat.GetBackEnd()->GetQuadRectangle().w);
    flat.PositionRatioed(10, 10, 0, 10);
    flat.PositionPure(0, 0, -1, 1);
    rendertest::LogMark();
    flat.PositionPure(0, 0, 1, 0);
    // None of the three refused calls above changed the rectangle, so the width is still the -1
    // set before them.
    EXPECT_FLOAT_EQ(-1.0f, flat.GetBackEnd()->GetQuadRectangle().w);
    EXPECT_EQ(3, rendertest::CountLog("Invalid sizes"));
}

// Only a colour other than plain white makes the quad coloured. The colour moves the texture
// coordinates back one float but keeps the position and the coordinates from the previous draw.
TEST_F(TextureTest, ColourMakesTheQuadColouredKeepingPlaceAndCoordinates)
{
    EngTexture texture;
    ASSERT_TRUE(texture.LoadFromFile(WritePattern("k.png", 8, 8).c_str(), 0, 0, 0));
    texture.PositionRatioed(320, 240, 160, 120);
    texture.SetColour(1, 1, 1, 1);
    EXPECT_FALSE(texture.GetBackEnd()->IsColoured());
    texture.DrawWithTextureCoordinates(0.25f, 0.5f, 0.75f, 1.0f);
    texture.SetColour(1, 1, 1, 0.5f);
    EXPECT_TRUE(texture.GetBackEnd()->IsColoured());
    texture.Draw();
    // A colour above 1 is full, not wrapped round to dark.
    texture.DrawWithColour(1.5f, 0.0f, 0.25f, 1.0f);

    auto draws = rendertest::Draws(recorder);
    ASSERT_EQ(3u, draws.size());
    // Four vertices of five floats give 20. The coloured layout adds one 32-bit colour per vertex,
    // giving 24.
    EXPECT_EQ(20u, draws[0]->c);
    ASSERT_EQ(24u, draws[1]->c);
    for (int corner = 0; corner < 4; corner++)
    {
        std::vector<float> plain = rendertest::VertexFloats(draws[0], corner, 5);
        std::vector<float> coloured = rendertest::VertexFloats(draws[1], corner, 6);
        EXPECT_FLOAT_EQ(plain[0], coloured[0]);
        EXPECT_FLOAT_EQ(plain[1], coloured[1]);
        // The second draw used plain Draw, yet its coordinates equal those given to
        // DrawWithTextureCoordinates for the first, so Draw keeps the last coordinates set.
        EXPECT_FLOAT_EQ(plain[3], coloured[4]);
        EXPECT_FLOAT_EQ(plain[4], coloured[5]);
        // The colour sits 12 bytes in, after the three position floats, as ARGB. An alpha of 0.5
        // gives 0.5 × 255 = 127.5, stored as 0x7F.
        EXPECT_EQ(0x7FFFFFFFu, rendertest::VertexColour(draws[1], corner, 12));
        // Red 1.5 clamps to 0xFF, green 0 gives 0x00, and blue 0.25 × 255 = 63.75 is stored as
        // 0x3F, so 0xFFFF003F.
        EXPECT_EQ(0xFFFF003Fu, rendertest::VertexColour(draws[2], corner, 12));
    }
}

TEST_F(TextureTest, AlphaChannelFromBrightnessOnLoad)
{
    Image image;
    image.width = 3;
    image.height = 1;
    image.pixels = {0xFF102030, 0xFFC8C8C8, 0xFF000000};
    std::string path = home->File("bright.png");
    ASSERT_TRUE(rendertest::WriteImage(path, image));
    EngTexture brightest, fromFile, opaque;
    ASSERT_TRUE(brightest.LoadFromFile(path.c_str(), 1, ENG_ALPHA_BRIGHTEST, 0));
    ASSERT_TRUE(fromFile.LoadFromFile(path.c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    ASSERT_TRUE(opaque.LoadFromFile(path.c_str(), 0, ENG_ALPHA_BRIGHTEST, 0));
    Image texels = rendertest::Texels(&brightest);
    // The brightest channel becomes the alpha: 0x30 for 10/20/30, 0xC8 for grey 200. Black becomes
    // fully transparent.
    EXPECT_EQ(0x30102030u, texels.At(0, 0));
    EXPECT_EQ(0xC8C8C8C8u, texels.At(1, 0));
    EXPECT_EQ(0x00000000u, texels.At(2, 0));
    // Taking alpha from the file keeps the PNG's full alpha. With the second argument 0, the
    // brightest mode changes nothing and the texel stays opaque.
    EXPECT_EQ(0xFF000000u, rendertest::Texels(&fromFile).At(2, 0));
    EXPECT_EQ(0xFF000000u, rendertest::Texels(&opaque).At(2, 0));
}

TEST_F(TextureTest, AlphaCopyScalesAndStaysInsideBothTextures)
{
    EngTexture from, to;
    ASSERT_TRUE(from.LoadFromFile(WritePattern("from.png", 64, 64).c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    int width = 128, height = 128;
    ASSERT_TRUE(to.CreateEmpty(&width, &height, 1));
    // A -1 source size takes the whole 64×64 source. Stretched over 128×128, each source texel
    // covers a 2×2 block, as the loop checks with x / 2 and y / 2.
    ASSERT_TRUE(to.CopyAlphaChannelFromAnotherTexture(&from, 0, 0, -1, -1, 0, 0, 128, 128));
    Image source = rendertest::Texels(&from), copy = rendertest::Texels(&to);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
            ASSERT_EQ(source.At(x / 2, y / 2) >> 24, copy.At(x, y) >> 24) << x << "," << y;

    // A source rectangle partly left of and above the texture: only pixels with a source
    // inside it are written, and nothing is read from before the pixels.
    ASSERT_TRUE(to.CreateEmpty(&width, &height, 1));
    // Source -32,-32 to 64×64 maps one to one onto 0..64. Destination (40,40) reads source (8,8),
    // while (10,40) and (40,10) would read from negative coordinates. Those stay at the zero alpha
    // of the newly made texture.
    ASSERT_TRUE(to.CopyAlphaChannelFromAnotherTexture(&from, -32, -32, 64, 64, 0, 0, 64, 64));
    copy = rendertest::Texels(&to);
    EXPECT_EQ(0u, copy.At(10, 40) >> 24);
    EXPECT_EQ(0u, copy.At(40, 10) >> 24);
    EXPECT_EQ(source.At(8, 8) >> 24, copy.At(40, 40) >> 24);

    EngTexture empty;
    // An unloaded source is refused before any size is looked at.
    EXPECT_FALSE(to.CopyAlphaChannelFromAnotherTexture(&empty, 0, 0, -1, -1, 0, 0, -1, -1));
    EXPECT_TRUE(LogHas("From texture not ok"));
    // A zero source width is refused even though the destination sizes are valid.
    EXPECT_FALSE(to.CopyAlphaChannelFromAnotherTexture(&from, 0, 0, 0, 4, 0, 0, -1, -1));
    EXPECT_TRUE(LogHas("Invalid from sizes"));
}

// The triangle list is made again after the device comes back, but the texture is then released
// and reloaded once more. The draw must bind the texture made by that last load, not one from
// before.
TEST_F(TextureTest, HandlesLiveOnAcrossADeviceRecreation)
{
    std::string path = WritePattern("r.png", 8, 8);
    EngTexture texture;
    ASSERT_TRUE(texture.LoadFromFile(path.c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    EngTriangleList triangles;
    ASSERT_TRUE(triangles.Create(ENG_TRIANGLES_COL_TEX, &texture, 1));

    // Graphics objects released, the device made again, the texture loaded again: the
    // list made before draws the new device texture.
    texture.Release();
    triangles.Destroy();
    delete device;
    device = nullptr;
    ASSERT_EQ(nullptr, EngTextureDX9_GetD3dTexture(&texture));
    ASSERT_TRUE(MakeDevice());
    ASSERT_TRUE(device->BeginRendering());
    ASSERT_TRUE(texture.LoadFromFile(path.c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    ASSERT_TRUE(triangles.Create(ENG_TRIANGLES_COL_TEX, &texture, 1));
    texture.Release();
    ASSERT_TRUE(texture.LoadFromFile(path.c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    const PlatD3dRecord *made = recorder->Last(PLAT_REC_CREATE_TEXTURE);
    ASSERT_NE(nullptr, made);
    recorder->Clear();
    triangles.Draw();
    const PlatD3dRecord *bound = nullptr;
    for (const PlatD3dRecord &record : recorder->records)
        if (record.kind == PLAT_REC_TEXTURE && !bound)
            bound = &record;
    ASSERT_NE(nullptr, bound);
    // The recorder's first texture-bind record after the clear must name the texture the last
    // creation record made.
    EXPECT_EQ(made->a, bound->b);
    EXPECT_EQ(1, recorder->CountKind(PLAT_REC_DRAW));
    EXPECT_EQ(8, texture.GetWidth());
}

// The array mixes a loaded handle, a null entry, a released handle, a handle made with no name and
// the global handle. Neither a zero count nor a null array may send anything to the device.
TEST_F(TextureTest, AskingForDrawingTakesHandlesInEveryStateAndSendsNothing)
{
    EngTexture loaded, released, unmade(nullptr, 1);
    ASSERT_TRUE(loaded.LoadFromFile(WritePattern("a.png", 8, 8).c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    ASSERT_TRUE(released.LoadFromFile(WritePattern("b.png", 4, 4).c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    released.Release();
    EngTexture *const textures[] = {&loaded, nullptr, &released, &unmade, &s_globalTexture};
    recorder->Clear();
    EngTexture::AskForDrawing(textures, 5);
    EngTexture::AskForDrawing(textures, 0);
    EngTexture::AskForDrawing(nullptr, 0);
    EXPECT_TRUE(recorder->records.empty());
    loaded.Draw();
    // After the requests, the loaded handle still draws once, so asking for drawing left it
    // usable.
    EXPECT_EQ(1, recorder->CountKind(PLAT_REC_DRAW));
}

// A window as the device sees it: its texture cursor record and the times it was asked
// to give the system cursor back.
namespace
{
// The cursor record handed to the device for the fake window; the test sets it and then reads back
// what the device made of it.
_EngTextureCursor s_cursor;
int s_systemCursorRestores = 0;
// Only this byte's address is used, as a window identity that FakeCursor can compare against.
char s_fakeWindow;

EngWindow *FakeWindow()
{
    return reinterpret_cast<EngWindow *>(&s_fakeWindow);
}

PlatWindow *NoOsWindow(EngWindow *)
{
    return nullptr;
}

void IgnoreScreenSize(EngWindow *, int, int, int, int, int)
{
}

void IgnoreRecreation(EngWindow *)
{
}

void CountRestore(EngWindow *)
{
    s_systemCursorRestores++;
}

// Any other window gets no cursor record.
_EngTextureCursor *FakeCursor(EngWindow *window)
{
    return window == FakeWindow() ? &s_cursor : nullptr;
}

const _EngDeviceWindowHost kCursorWindowHost = {FakeWindow,       NoOsWindow,   IgnoreScreenSize,
                                                IgnoreRecreation, CountRestore, FakeCursor};
} // namespace

// At a 1280×960 screen the scale against the 640-unit design width is 2. A 16×24 cursor becomes
// 32×48, and a hot spot y of 3 becomes 6. Deleting the device must free the cursor texture without
// the unreleased-objects message and without restoring the system cursor.
TEST_F(TextureTest, TheWindowsTextureCursorComesAndGoesWithTheDevice)
{
    delete device;
    device = nullptr;
    EngDeviceSetWindowHost(&kCursorWindowHost);
    s_cursor = {};
    s_systemCursorRestores = 0;
    s_cursor.on = 1;
    s_cursor.visible = 1;
    snprintf(s_cursor.fileName, sizeof(s_cursor.fileName), "%s", WritePattern("cursor.png", 16, 16).c_str());
    s_cursor.size[0] = 16;
    s_cursor.size[1] = 24;
    s_cursor.hotSpot[0] = 2;
    s_cursor.hotSpot[1] = 3;
    devicetest::SetScreen(1280, 960);
    device = new EngDevice(FakeWindow());
    ASSERT_TRUE(device->Create(true, 1280, 960, 32, 60));
    ASSERT_NE(nullptr, s_cursor.texture);
    EXPECT_TRUE(s_cursor.texture->IsLoaded());
    EXPECT_EQ(32, s_cursor.scaledSize[0]);
    EXPECT_EQ(48, s_cursor.scaledSize[1]);
    EXPECT_EQ(6, s_cursor.scaledHotSpot[1]);
    delete device;
    device = nullptr;
    EXPECT_EQ(nullptr, s_cursor.texture);
    EXPECT_FALSE(LogHas("Graphics objects not released"));
    EXPECT_EQ(0, s_systemCursorRestores);

    // A cursor file that does not load leaves the system cursor.
    snprintf(s_cursor.fileName, sizeof(s_cursor.fileName), "%s", home->File("missing.png").c_str());
    device = new EngDevice(FakeWindow());
    ASSERT_TRUE(device->Create(true, 1280, 960, 32, 60));
    EXPECT_TRUE(LogHas("Could not create texture cursor <" + home->File("missing.png") + ">"));
    // A cursor file that does not load switches the texture cursor off and asks once for the
    // system cursor back.
    EXPECT_EQ(0, s_cursor.on);
    EXPECT_EQ(nullptr, s_cursor.texture);
    EXPECT_EQ(1, s_systemCursorRestores);
    delete device;
    device = nullptr;
    // Clears the host again so later tests do not see the fake window.
    EngDeviceSetWindowHost(nullptr);
}

TEST_F(TextureTest, ThreePartDrawingStretchesOnlyTheMiddle)
{
    EngTexture texture;
    ASSERT_TRUE(texture.LoadFromFile(WritePattern("button.png", 32, 16).c_str(), 0, 0, 0));
    texture.PositionRatioed(100, 48, 200, 48);
    // Sets full-width coordinates first; the three-part draw must restore these afterwards.
    texture.DrawWithTextureCoordinates(0.0f, 0.0f, 1.0f, 1.0f);
    recorder->Clear();
    // With 20-unit ends taking a quarter of the texture each, a 100..300 button splits into
    // 100..120, 120..280 and 280..300. The texture coordinates are 0..0.25, 0.25..0.75 and
    // 0.75..1, so only the middle part is stretched.
    texture.DrawThreePartHorizontal(20, 0.25f, 1);
    auto draws = rendertest::Draws(recorder);
    ASSERT_EQ(3u, draws.size());
    struct Part
    {
        float left, right; // design units
        float tu1, tu2;
    };
    const Part parts[3] = {{100, 120, 0.0f, 0.25f}, {120, 280, 0.25f, 0.75f}, {280, 300, 0.75f, 1.0f}};
    for (int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(i);
        // Corner 1 is the top-left, corner 2 the bottom-right.
        std::vector<float> topLeft = rendertest::VertexFloats(draws[i], 1, 5);
        std::vector<float> bottomRight = rendertest::VertexFloats(draws[i], 2, 5);
        // Design x becomes clip x as x / 320 - 1; for example, 100 gives -0.6875.
        EXPECT_NEAR(parts[i].left / 320.0f - 1.0f, topLeft[0], 1e-5);
        EXPECT_NEAR(parts[i].right / 320.0f - 1.0f, bottomRight[0], 1e-5);
        EXPECT_FLOAT_EQ(parts[i].tu1, topLeft[3]);
        EXPECT_FLOAT_EQ(parts[i].tu2, bottomRight[3]);
        EXPECT_FLOAT_EQ(1.0f, bottomRight[4]);
    }
    // The whole button's place and coordinates come back.
    _Dimension rect = texture.GetBackEnd()->GetQuadRectangle();
    EXPECT_NEAR(100.0f / 320.0f - 1.0f, rect.x, 1e-5);
    EXPECT_NEAR(200.0f / 320.0f, rect.w, 1e-5);
    float tu2 = 0;
    // Null pointers are accepted for the outputs not wanted.
    texture.GetBackEnd()->GetTextureCoordinates(nullptr, nullptr, &tu2, nullptr);
    EXPECT_EQ(1.0f, tu2);
}
