// Texture handles: the portable front end. Every member forwards to the DX9 side when
// the program's device type is DX9 and that side exists; the members that load or
// create a texture make the DX9 side first.
#include "EngTexture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngTextureDX9.h"
#include "EngUtilsDX9.h"

// backEnd is nulled in the initialiser list before Construct runs, because Construct deletes
// whatever backEnd holds.
EngTexture::EngTexture(const char *name, char constructLater) : backEnd(nullptr)
{
    if (!constructLater)
        Construct(name);
    else if (name)
        DebugError(ENG_FUNC, "Cannot set name if not contstructing.");
}

EngTexture::~EngTexture()
{
    // Release goes through Back, which is NULL under any device type other than DX9. The device
    // side is therefore also deleted directly, and its own destructor releases it.
    Release();
    delete backEnd;
    backEnd = nullptr;
}

bool EngTexture::Construct(const char *name)
{
    // Refused once a device texture exists, so a loaded texture is never discarded by a rebuild.
    // Before that, the old device side is deleted and a fresh one is made.
    if (IsLoaded())
    {
        DebugError(ENG_FUNC, "Must be called before loading textures.");
        return false;
    }
    delete backEnd;
    backEnd = nullptr;
    return Create();
}

bool EngTexture::Create()
{
    // Under any other device type, or with a device side already made, there is nothing to do and
    // the answer is success. nothrow new turns an allocation failure into NULL, which is reported
    // below.
    if (EngDeviceGetMainType() != ENG_DEVICE_DX9 || backEnd)
        return true;
    backEnd = new (std::nothrow) EngTextureDX9(this);
    if (!backEnd)
    {
        DebugError(ENG_FUNC, "No memory (DX9)");
        return false;
    }
    return true;
}

EngTextureDX9 *EngTexture::Back() const
{
    // A device side made under DX9 stays allocated but is hidden from every forwarding member
    // whenever the main device type is something else.
    return EngDeviceGetMainType() == ENG_DEVICE_DX9 ? backEnd : nullptr;
}

void EngTexture::Release()
{
    if (EngTextureDX9 *back = Back())
        back->Release();
}

bool EngTexture::IsLoaded() const
{
    // Reads backEnd directly, not through Back, so the answer ignores the device type.
    return backEnd && backEnd->IsCreated();
}

int EngTexture::GetWidth() const
{
    EngTextureDX9 *back = Back();
    return back ? back->GetWidth() : 0;
}

int EngTexture::GetHeight() const
{
    EngTextureDX9 *back = Back();
    return back ? back->GetHeight() : 0;
}

bool EngTexture::SetDeviceTexture()
{
    EngTextureDX9 *back = Back();
    // Only a created texture is bound; the platform result is checked and reported under
    // SetTexture.
    if (!back || !back->IsCreated())
        return false;
    return EngUtilsDX9_CheckResult(ENG_FUNC, "SetTexture", back->SetDx9D3dDeviceTextureToTexture());
}

bool EngTexture::LoadFromFile(const char *file, char alpha, char alphaType, char ignored)
{
    // Create runs first so that a handle built with constructLater can load. Back may still be
    // NULL under another device type, which gives false.
    if (!Create())
        return false;
    EngTextureDX9 *back = Back();
    return back ? back->DoLoadFromFile(file, alpha, alphaType) : false;
}

bool EngTexture::LoadFromFileUsingExt(const char *file, char alpha, char alphaType, _EngTextureFileExt datType,
                                      char ignored)
{
    // The DX9 side accepts only bmp, tga, jpg/jpeg and png here, so gif and dds names fail even
    // though they have a type.
    if (!Create())
        return false;
    EngTextureDX9 *back = Back();
    return back ? back->LoadFromFileUsingExt(file, alpha, alphaType, datType) : false;
}

bool EngTexture::CreateEmpty(int *width, int *height, char alpha)
{
    if (!Create())
        return false;
    EngTextureDX9 *back = Back();
    return back ? back->DoCreateEmptyTexture(width, height, alpha, false) : false;
}

bool EngTexture::CreateEmpty2D(int *width, int *height, char alpha)
{
    if (!Create())
        return false;
    EngTextureDX9 *back = Back();
    return back ? back->DoCreateEmptyTexture(width, height, alpha, true) : false;
}

bool EngTexture::CopyFromRGBPixels(const uint8_t *pixels, int width, int height)
{
    // Unlike the loaders this does not make the device side, because there must already be a
    // device texture to copy into.
    EngTextureDX9 *back = Back();
    return back ? back->CopyFromRGBPixels(pixels, width, height) : false;
}

bool EngTexture::CopyAlphaChannelFromAnotherTexture(EngTexture *from, int fx, int fy, int fw, int fh, int tx, int ty,
                                                    int tw, int th)
{
    EngTextureDX9 *back = Back();
    return back ? back->CopyAlphaChannelFromAnotherTexture(from, fx, fy, fw, fh, tx, ty, tw, th) : false;
}

void EngTexture::PositionPure(float x, float y, float w, float h)
{
    if (EngTextureDX9 *back = Back())
        back->PositionPure(x, y, w, h);
}

void EngTexture::DrawPure(const _Dimension *rectangle)
{
    // A NULL rectangle draws nothing, not even at the last position.
    if (!rectangle)
        return;
    PositionPure(rectangle->x, rectangle->y, rectangle->w, rectangle->h);
    Draw();
}

void EngTexture::PositionRatioed(float x, float y, float w, float h)
{
    if (EngTextureDX9 *back = Back())
        back->PositionRatioed(x, y, w, h);
}

void EngTexture::PositionRatioedFromInts(int x, int y, int w, int h)
{
    PositionRatioed((float)x, (float)y, (float)w, (float)h);
}

void EngTexture::PositionRatioedFromDimension(const _Dimension *rectangle)
{
    if (rectangle)
        PositionRatioed(rectangle->x, rectangle->y, rectangle->w, rectangle->h);
}

void EngTexture::SetTextureCoordinatesFromDimension(const _Dimension *coordinates)
{
    EngTextureDX9 *back = Back();
    if (!back)
        return;
    if (coordinates)
        back->SetTextureCoordinates(coordinates->x, coordinates->y, coordinates->w, coordinates->h);
    else
        back->SetDefaultTextureCoordinates();
}

void EngTexture::AskForDrawing(EngTexture *const *textures, int count)
{
    // In steps, each over all of the textures and asking for what the step before has
    // brought: the handles, their device sides, the buffers and device textures those
    // point to, the buffers' vertices.
    const int kGroup = 64;
    // Groups of 64 keep backs a fixed array on the stack. For example, 150 textures run as groups
    // of 64, 64 and 22, each going through all four steps before the next group starts.
    for (int first = 0; first < count; first += kGroup)
    {
        const int n = std::min(kGroup, count - first);
        EngTexture *const *group = textures + first;
        // Step one: the handle objects themselves, which Back reads in the next step.
        for (int i = 0; i < n; i++)
            if (group[i])
                __builtin_prefetch(group[i]);
        EngTextureDX9 *backs[kGroup];
        for (int i = 0; i < n; i++)
        {
            backs[i] = group[i] ? group[i]->Back() : nullptr;
            const uintptr_t start = (uintptr_t)backs[i], end = start + sizeof(EngTextureDX9);
            for (uintptr_t line = start & ~(uintptr_t)63; backs[i] && line < end; line += 64)
                __builtin_prefetch((const void *)line);
        }
        // Step three, once the device sides are on their way: the quads' buffer objects and the
        // device textures.
        for (int i = 0; i < n; i++)
            if (backs[i])
            {
                backs[i]->GetQuad().AskForDrawing(false);
                PlatD3dTextureAskFor(backs[i]->GetD3dTexture());
            }
        // Step four, after the buffer objects that lead to them: the quads' vertices.
        for (int i = 0; i < n; i++)
            if (backs[i])
                backs[i]->GetQuad().AskForDrawing(true);
    }
}

void EngTexture::SetColour(float r, float g, float b, float a)
{
    if (EngTextureDX9 *back = Back())
        back->TextureBufferSetColour(r, g, b, a, false);
}

void EngTexture::SetColourFromArray(const float *colour)
{
    // NULL gives opaque white, which a plain quad treats as no colour at all.
    if (colour)
        SetColour(colour[0], colour[1], colour[2], colour[3]);
    else
        SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

void EngTexture::SetAlpha(float a)
{
    // The colour channels go back to white; only the alpha comes from the call.
    SetColour(1.0f, 1.0f, 1.0f, a);
}

void EngTexture::Draw()
{
    if (EngTextureDX9 *back = Back())
        back->Draw();
}

void EngTexture::DrawWithColour(float r, float g, float b, float a)
{
    SetColour(r, g, b, a);
    Draw();
}

void EngTexture::DrawWithTextureCoordinates(float tu1, float tv1, float tu2, float tv2)
{
    if (EngTextureDX9 *back = Back())
    {
        // The coordinates stay set for later draws; they are not restored after this one.
        back->SetTextureCoordinates(tu1, tv1, tu2, tv2);
        back->Draw();
    }
}

void EngTexture::DrawWithTextureCoordinatesFromDimension(const _Dimension *coordinates)
{
    SetTextureCoordinatesFromDimension(coordinates);
    Draw();
}

void EngTexture::DrawWithTextureCoordinatesAndColour(float tu1, float tv1, float tu2, float tv2, float r, float g,
                                                     float b, float a)
{
    EngTextureDX9 *back = Back();
    if (!back)
        return;
    back->SetTextureCoordinates(tu1, tv1, tu2, tv2);
    back->TextureBufferSetColour(r, g, b, a, false);
    back->Draw();
}

void EngTexture::DrawWithTextureCoordinatesAndColourArray(float tu1, float tv1, float tu2, float tv2,
                                                          const float *colour)
{
    if (colour)
        DrawWithTextureCoordinatesAndColour(tu1, tv1, tu2, tv2, colour[0], colour[1], colour[2], colour[3]);
    else
        DrawWithTextureCoordinatesAndColour(tu1, tv1, tu2, tv2, 1.0f, 1.0f, 1.0f, 1.0f);
}

void EngTexture::DrawThreePartHorizontal(float capWidth, float capTextureWidth, char middle)
{
    if (EngTextureDX9 *back = Back())
        back->DrawThreePartHorizontal(capWidth, capTextureWidth, middle);
}

// ---- Free functions ------------------------------------------------------------------------

_EngTextureFileExt EngTextureGetFileExtFromFilename(const char *name, _EngTextureFileExt datType)
{
    if (!name)
        return ENG_TEXTURE_EXT_NONE;
    // Names shorter than 4 characters have no room for a dot and an extension. ".bmp" itself is
    // exactly 4 and gives BMP.
    size_t length = strlen(name);
    if (length < 4)
        return ENG_TEXTURE_EXT_NONE;
    const char *extension;
    // A dot four from the end marks a three-letter extension, and one five from the end a
    // four-letter one. For example, "a.jpeg" (length 6) has its dot at index 1, which is length
    // minus 5, and gives "jpeg".
    if (name[length - 4] == '.')
        extension = name + length - 3;
    else if (length >= 5 && name[length - 5] == '.')
        extension = name + length - 4;
    else
        return ENG_TEXTURE_EXT_NONE;
    // Compared without regard to case, so "IMG.PNG" gives PNG.
    if (strcasecmp(extension, "bmp") == 0)
        return ENG_TEXTURE_EXT_BMP;
    if (strcasecmp(extension, "tga") == 0)
        return ENG_TEXTURE_EXT_TGA;
    if (strcasecmp(extension, "jpg") == 0 || strcasecmp(extension, "jpeg") == 0)
        return ENG_TEXTURE_EXT_JPG;
    if (strcasecmp(extension, "png") == 0)
        return ENG_TEXTURE_EXT_PNG;
    if (strcasecmp(extension, "gif") == 0)
        return ENG_TEXTURE_EXT_GIF;
    if (strcasecmp(extension, "dds") == 0)
        return ENG_TEXTURE_EXT_DDS;
    // ".dat" has no type of its own; the caller's datType is returned as given, even NONE.
    if (strcasecmp(extension, "dat") == 0)
        return datType;
    return ENG_TEXTURE_EXT_NONE;
}

uint8_t EngTexture_GetPixelAlphaFromBrightness(char alphaType, uint8_t red, uint8_t green, uint8_t blue)
{
    // The report counters are function statics, shared by every texture and every call, and
    // EngTextureDX9ResetReportCounts does not reset them. After 20 and 5 reports those cases go
    // silent.
    static int fromFileReports = 0;
    static int unknownReports = 0;
    int brightest = red > green ? red : green;
    brightest = brightest > blue ? brightest : blue;
    int darkest = red < green ? red : green;
    darkest = darkest < blue ? darkest : blue;
    switch (alphaType)
    {
    case 0:
    case 9:
        return 255;
    case 1:
        return 0;
    case 2:
        // DoLoadFromFile does not run the alpha setup for types 2 and 9. A call with 2 that
        // reaches here gives transparent and is reported.
        if (fromFileReports < 20)
        {
            fromFileReports++;
            DebugError(ENG_FUNC, "Alpha from file specified");
        }
        return 0;
    case 3:
        return (uint8_t)brightest;
    case 4:
        if (brightest < 32)
            return 0;
        // Example: brightest 40 gives (40-32)*8 = 64, 63 gives 248, and 64 or more is opaque.
        return brightest < 64 ? (uint8_t)((brightest - 32) * 8) : 255;
    case 5:
        // Example: brightest 20 gives 160; from 32 up the pixel is opaque.
        return brightest < 32 ? (uint8_t)(brightest * 8) : 255;
    case 6:
        // Dark pixels become opaque: a darkest channel of 0 gives 255, and pure white gives 0.
        return (uint8_t)(255 - darkest);
    case 7:
        if (darkest < 192)
            return 255;
        // Near-white fades out: darkest 192 gives 248, 200 gives 184, and 223 or more gives 0,
        // while anything below 192 stays opaque.
        return darkest < 224 ? (uint8_t)((223 - darkest) * 8) : 0;
    case 8:
        // Example: darkest 224 gives 248, 240 gives 120, 255 gives 0.
        return darkest < 224 ? 255 : (uint8_t)((255 - darkest) * 8);
    default:
        if (unknownReports < 5)
        {
            unknownReports++;
            DebugError(ENG_FUNC, "Unknown alpha type %d", (int)alphaType);
        }
        return 0;
    }
}
