// Roll frames cut from the packed sheets (see Rolls.h). Each missing frame: the tile is
// copied into an opaque 64x64 image and saved, loaded back as a texture, given the
// mask's alpha, and saved again over the first file. Where frames cannot be stored, one is
// made straight into a texture from the same tile and mask.
#include "Rolls.h"

#include <cstdio>
#include <new>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngPrefFolder.h"
#include "EngTexture.h"
#include "EngTga.h"

namespace
{
const char *const kMaskFile = "Data/RollAlpha64.tga";
// A whole frame file: the 18-byte header and 64 x 64 pixels of 4 bytes.
const uint32_t kFrameFileSize = ENG_TGA_HEADER_SIZE + ROLL_SIZE * ROLL_SIZE * 4;

// The mask and the sheet that frames are cut from, each loaded when first needed.
struct Sources
{
    EngTexture mask{nullptr, 1}, sheet{nullptr, 1};
    bool maskLoaded = false;
    int loadedSheet = -1;

    // The mask and sheet `number` loaded; false (reported) when one cannot be.
    bool Ready(int number);
    void Release()
    {
        mask.Release();
        sheet.Release();
        maskLoaded = false;
        loadedSheet = -1;
    }
};

struct
{
    char path[1024];
    int sheetsLoaded;
    Sources *kept; // for frames made in memory, until TexGenReleaseRollSources
} s_rolls;

bool Sources::Ready(int number)
{
    if (!maskLoaded)
    {
        if (!mask.LoadFromFile(kMaskFile, 1, ENG_ALPHA_FROM_FILE, 0))
        {
            DebugError(ENG_FUNC, "Could not load ball alpha texture");
            return false;
        }
        maskLoaded = true;
    }
    if (number == loadedSheet)
        return true;
    char sheetFile[64];
    snprintf(sheetFile, sizeof(sheetFile), "Data/Packed/%02d.jpg", number);
    sheet.Release();
    loadedSheet = -1;
    s_rolls.sheetsLoaded++;
    if (!sheet.LoadFromFile(sheetFile, 0, ENG_ALPHA_OPAQUE, 0))
    {
        DebugError(ENG_FUNC, "Could not load packed picture <%s>", sheetFile);
        return false;
    }
    if (sheet.GetWidth() < ROLL_SHEET_SIZE || sheet.GetHeight() < ROLL_SHEET_SIZE)
    {
        DebugError(ENG_FUNC, "Packed picture <%s> is %dx%d", sheetFile, sheet.GetWidth(), sheet.GetHeight());
        return false;
    }
    loadedSheet = number;
    return true;
}

// The tile at (x, y) of the sheet in an opaque 64x64 image.
bool CutTile(EngTga &image, EngTexture *sheet, int x, int y, const char *what)
{
    if (image.CreateWithColour(ROLL_SIZE, ROLL_SIZE, 32, 0.0f, 0.0f, 0.0f, 1.0f) &&
        image.FillFromTexture(x, y, ROLL_SIZE, ROLL_SIZE, sheet, 0, 0, ROLL_SIZE, ROLL_SIZE, 0, 0,
                              ENG_TGA_ALPHA_KEEP, 1.0f))
        return true;
    DebugError(ENG_FUNC, "Could not cut roll texture <%s>", what);
    return false;
}

// Colour and frame in their ranges; reported for `function` otherwise.
bool ValidRoll(const char *function, int colour, int frame)
{
    if (colour >= 0 && colour < ROLL_COLOURS && frame >= 0 && frame < ROLL_FRAMES)
        return true;
    DebugError(function, "Invalid roll %d, %d", colour, frame);
    return false;
}

bool RollFileUsable(const char *path)
{
    return EngFileExists(path, false) && EngFileGetFileSize(path, false) == kFrameFileSize;
}

// One frame from the tile at (x, y) of the loaded sheet. False when it cannot be saved.
bool MakeFrame(const char *path, EngTexture *sheet, EngTexture *mask, int x, int y)
{
    EngTga image;
    if (!CutTile(image, sheet, x, y, path))
        return false;
    if (!image.SaveToFile(path))
    {
        DebugError(ENG_FUNC, "Could not save roll texture <%s>", path);
        return false;
    }
    EngTexture frame(nullptr, 1);
    if (!frame.LoadFromFile(path, 1, ENG_ALPHA_FROM_FILE, 0))
    {
        // Kept without the mask: square, but a ball all the same.
        DebugError(ENG_FUNC, "Could not reload roll texture <%s>", path);
        return true;
    }
    bool masked = frame.CopyAlphaChannelFromAnotherTexture(mask, 0, 0, -1, -1, 0, 0, -1, -1) &&
                  image.FillFromTexture(0, 0, ROLL_SIZE, ROLL_SIZE, &frame, 0, 0, ROLL_SIZE, ROLL_SIZE, 0, 0,
                                        ENG_TGA_ALPHA_COPY, 1.0f);
    frame.Release();
    if (!masked)
    {
        DebugError(ENG_FUNC, "Could not mask roll texture <%s>", path);
        return true;
    }
    EngFileDelete(path, false);
    if (!image.SaveToFile(path))
    {
        DebugError(ENG_FUNC, "Could not save roll texture <%s>", path);
        return false;
    }
    return true;
}
} // namespace

void TexGenGetTile(int colour, int frame, int *sheet, int *x, int *y)
{
    int k = colour * ROLL_FRAMES + frame;
    int tile = k % ROLL_TILES_PER_SHEET;
    *sheet = k / ROLL_TILES_PER_SHEET;
    *x = (tile % 8) * ROLL_SIZE;
    *y = (tile / 8) * ROLL_SIZE;
}

namespace
{
// The frame's path in `folder` (the per-user "Rolls" folder).
const char *FramePath(const char *folder, int colour, int frame)
{
    snprintf(s_rolls.path, sizeof(s_rolls.path), "%s/Roll_%02d_%02d.tga", folder, colour, frame);
    return s_rolls.path;
}
} // namespace

const char *TexGenMakeRollFilename(int colour, int frame)
{
    // Out of range, the folder is not asked for (nor made).
    if (!ValidRoll(ENG_FUNC, colour, frame))
        return nullptr;
    return TexGenMakeRollFilenameIn(PrefFolderGetSubFolder("Rolls", true), colour, frame);
}

const char *TexGenMakeRollFilenameIn(const char *folder, int colour, int frame)
{
    if (!folder || !folder[0] || !ValidRoll(ENG_FUNC, colour, frame))
        return nullptr;
    return FramePath(folder, colour, frame);
}

char TexGenCreateRollsFromPackedPictures()
{
    // The folder once: it is made when missing, and every frame lives in it.
    const char *rollsFolder = PrefFolderGetSubFolder("Rolls", true);
    if (!rollsFolder)
        return 0;
    char folder[960];
    snprintf(folder, sizeof(folder), "%s", rollsFolder);
    Sources sources;
    char result = 1;
    for (int colour = 0; colour < ROLL_COLOURS && result; colour++)
    {
        for (int frame = 0; frame < ROLL_FRAMES; frame++)
        {
            const char *name = FramePath(folder, colour, frame);
            if (RollFileUsable(name))
                continue;
            char path[1024];
            snprintf(path, sizeof(path), "%s", name);
            int sheetNumber, x, y;
            TexGenGetTile(colour, frame, &sheetNumber, &x, &y);
            if (!sources.Ready(sheetNumber) || !MakeFrame(path, &sources.sheet, &sources.mask, x, y))
            {
                result = 0;
                break;
            }
        }
    }
    sources.Release();
    return result;
}

char TexGenMakeRollTexture(int colour, int frame, EngTexture *texture)
{
    if (!ValidRoll(ENG_FUNC, colour, frame))
        return 0;
    if (!texture)
    {
        DebugError(ENG_FUNC, "No texture");
        return 0;
    }
    if (!s_rolls.kept)
        s_rolls.kept = new (std::nothrow) Sources();
    int sheetNumber, x, y;
    TexGenGetTile(colour, frame, &sheetNumber, &x, &y);
    if (!s_rolls.kept || !s_rolls.kept->Ready(sheetNumber))
        return 0;
    EngTga image;
    char what[32];
    snprintf(what, sizeof(what), "in memory %02d_%02d", colour, frame);
    if (!CutTile(image, &s_rolls.kept->sheet, x, y, what))
        return 0;
    // The colour as the stored frame keeps it (the image's words are A R G B from the top
    // bit), the mask's alpha as the stored frame is given it.
    uint8_t rgb[ROLL_SIZE * ROLL_SIZE * 3];
    const uint32_t *pixels = image.GetData();
    for (int i = 0; i < ROLL_SIZE * ROLL_SIZE; i++)
    {
        rgb[i * 3] = (uint8_t)(pixels[i] >> 16);
        rgb[i * 3 + 1] = (uint8_t)(pixels[i] >> 8);
        rgb[i * 3 + 2] = (uint8_t)pixels[i];
    }
    int width = ROLL_SIZE, height = ROLL_SIZE;
    if (texture->CreateEmpty(&width, &height, 1) && width == ROLL_SIZE && height == ROLL_SIZE &&
        texture->CopyFromRGBPixels(rgb, ROLL_SIZE, ROLL_SIZE) &&
        texture->CopyAlphaChannelFromAnotherTexture(&s_rolls.kept->mask, 0, 0, -1, -1, 0, 0, -1, -1))
        return 1;
    DebugError(ENG_FUNC, "Could not make roll texture %s", what);
    texture->Release();
    return 0;
}

void TexGenReleaseRollSources()
{
    delete s_rolls.kept;
    s_rolls.kept = nullptr;
}

char TexGenAllRollsStored()
{
    const char *rollsFolder = PrefFolderGetSubFolder("Rolls", false);
    if (!rollsFolder || !rollsFolder[0])
        return 0;
    char folder[960];
    snprintf(folder, sizeof(folder), "%s", rollsFolder);
    for (int colour = 0; colour < ROLL_COLOURS; colour++)
        for (int frame = 0; frame < ROLL_FRAMES; frame++)
            if (!EngFileExists(FramePath(folder, colour, frame), false))
                return 0;
    return 1;
}

char TexGenShowWindowAndCreateRolls()
{
    return TexGenCreateRollsFromPackedPictures();
}

int TexGenGetSheetsLoaded()
{
    return s_rolls.sheetsLoaded;
}
