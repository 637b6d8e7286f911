// The DX9 side of texture handles: loading image files and making empty textures on
// the device, the textured quad (position, coordinates, colour), alpha channels made
// from brightness or copied from another texture, and the 16-bit pixel helpers.
//
// Sections: making and releasing, the quad, alpha channels, free functions.
#include "EngTextureDX9.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngDeviceDX9.h"
#include "EngFile.h"
#include "EngUtilsDX9.h"
#include "EngGlobals.h"

namespace
{
// The "Invalid sizes" reports of PositionRatioed, shared by every texture.
int s_invalidSizeReports = 0;
// After ten reports PositionRatioed stays silent until EngTextureDX9ResetReportCounts sets the
// count back to 0.
constexpr int kMaxInvalidSizeReports = 10;
} // namespace

// owner is handed to every quad this side makes; nothing exists on the device until a load or
// create call.
EngTextureDX9::EngTextureDX9(EngTexture *ownerHandle)
    : owner(ownerHandle), created(0), quadRect{0, 0, 0, 0}, width(0), height(0), coordinatesPending(0), tu1(0),
      tv1(0), tu2(0), tv2(0), bitDepth(0), format(PLAT_FMT_UNKNOWN), hasAlpha(0), texture(nullptr), is2D(0),
      coloured(0), quad("EngTextureDX9")
{
}

EngTextureDX9::~EngTextureDX9()
{
    Release();
}

// ---- Making and releasing ------------------------------------------------------------------

void EngTextureDX9::ClearTextureFields()
{
    // Drops the device texture and the quad but leaves created alone, which Release clears. The
    // loaders call this before making a new texture so the old one is never kept alongside it.
    if (texture)
        PlatD3dTextureRelease(texture);
    texture = nullptr;
    is2D = 0;
    coloured = 0;
    quad.Release();
}

void EngTextureDX9::Release()
{
    // A device texture holds its own reference to the device, so letting it go is safe
    // even after the device itself was released.
    created = 0;
    ClearTextureFields();
}

bool EngTextureDX9::LoadFromFileUsingExt(const char *file, char alpha, char alphaType, _EngTextureFileExt datType)
{
    // An empty or NULL name is reported by error code only, since there is no name to print.
    if (!file || !file[0])
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return false;
    }
    if (!owner)
        return false;
    // Only bmp, tga, jpg and png load; gif, dds and unknown names are refused. ".dat" loads only
    // when datType is one of the four.
    switch (EngTextureGetFileExtFromFilename(file, datType))
    {
    case ENG_TEXTURE_EXT_BMP:
    case ENG_TEXTURE_EXT_TGA:
    case ENG_TEXTURE_EXT_JPG:
    case ENG_TEXTURE_EXT_PNG:
        return DoLoadFromFile(file, alpha, alphaType);
    default:
        DebugError(ENG_FUNC, "Unknown extension in file <%s>", file);
        return false;
    }
}

bool EngTextureDX9::DoLoadFromFile(const char *file, char alpha, char alphaType)
{
    PlatD3dDevice *device = EngDeviceDX9GetD3dDevice();
    if (!device)
        return false;
    if (!file || !file[0])
    {
        DebugError(ENG_FUNC, "No file specified");
        return false;
    }
    // Checked first so a missing file is reported by name rather than through the platform's load
    // error.
    if (!EngFileExists(file, false))
    {
        DebugError(ENG_FUNC, "File does not exist <%s>", file);
        return false;
    }
    // A second load on the same side is allowed: the old texture is reported, released and
    // replaced.
    if (created)
    {
        DebugError(ENG_FUNC, "Texture already exists <%s>", file);
        Release();
    }
    ClearTextureFields();
    // The surface format comes from EngUtilsDX9_GetSupportedSurfaceFormat according to whether
    // alpha is wanted. The texture gets a single level in the managed pool.
    PlatD3dFormat wanted = PLAT_FMT_UNKNOWN;
    EngUtilsDX9_GetSupportedSurfaceFormat(&wanted, alpha != 0);
    PlatResult result =
        PlatD3dxCreateTextureFromFile(device, file, PLAT_D3DX_DEFAULT, PLAT_D3DX_DEFAULT, 1, 0, wanted,
                                      PLAT_POOL_MANAGED, PLAT_D3DX_DEFAULT, PLAT_D3DX_DEFAULT, 0, &texture);
    if (!EngUtilsDX9_CheckResult("EngTextureDX9::DoLoadFromFile", "D3DXCreateTextureFromFileExA", result))
    {
        DebugError(ENG_FUNC, "Could not load <%s>", file);
        DebugInfo("%s", PlatD3dGetErrorText());
        texture = nullptr;
        created = 0;
        return false;
    }
    PlatD3dSurfaceDesc desc;
    bool finalised;
    // Size and format come from level 0 as the device made it. If that read fails, Finalise gets 0
    // sizes and an unknown format, which leaves bit depth 0 and coordinates of 0..1.
    if (PlatD3dTextureGetLevelDesc(texture, 0, &desc) == PLAT_D3D_OK)
        finalised = DoFinaliseTextureCreation((int)desc.width, (int)desc.height, 0, desc.format, false);
    else
        finalised = DoFinaliseTextureCreation(0, 0, 0, PLAT_FMT_UNKNOWN, false);
    if (!finalised)
        return false;
    // Types 2 and 9 keep the file's own alpha, and any other type overwrites it from brightness. A
    // failure there only warns, so the load still succeeds.
    if (alpha && alphaType != ENG_ALPHA_FROM_FILE && alphaType != ENG_ALPHA_KEEP && !SetupAlphaChannel(alphaType))
        DebugError(ENG_FUNC, "Warning - could not setup alpha channel");
    SetDefaultTextureCoordinates();
    return true;
}

bool EngTextureDX9::DoCreateEmptyTexture(int *widthInOut, int *heightInOut, char alpha, bool make2D)
{
    PlatD3dDevice *device = EngDeviceDX9GetD3dDevice();
    // A negative size is refused like a zero one (it would be a huge unsigned size).
    if (!device || !widthInOut || !heightInOut || *widthInOut <= 0 || *heightInOut <= 0)
        return false;
    if (created)
    {
        DebugError(ENG_FUNC, "Texture already exists");
        Release();
    }
    ClearTextureFields();
    PlatD3dFormat wanted = PLAT_FMT_UNKNOWN;
    EngUtilsDX9_GetSupportedSurfaceFormat(&wanted, alpha != 0);
    PlatResult result = PlatD3dxCreateTexture(device, (uint32_t)*widthInOut, (uint32_t)*heightInOut, 1, 0, wanted,
                                              PLAT_POOL_MANAGED, &texture);
    if (result != PLAT_D3D_OK)
    {
        DebugError(ENG_FUNC, "Could not create texture");
        texture = nullptr;
        return false;
    }
    // The sizes the device reports replace the requested ones in the caller's variables. If the
    // level cannot be read, the requested sizes stand and the format stays unknown.
    int newWidth = *widthInOut, newHeight = *heightInOut;
    PlatD3dFormat newFormat = PLAT_FMT_UNKNOWN;
    PlatD3dSurfaceDesc desc;
    if (PlatD3dTextureGetLevelDesc(texture, 0, &desc) == PLAT_D3D_OK)
    {
        newWidth = *widthInOut = (int)desc.width;
        newHeight = *heightInOut = (int)desc.height;
        newFormat = desc.format;
    }
    if (!DoFinaliseTextureCreation(newWidth, newHeight, 0, newFormat, make2D))
        return false;
    SetDefaultTextureCoordinates();
    return true;
}

bool EngTextureDX9::DoFinaliseTextureCreation(int newWidth, int newHeight, int newBitDepth, PlatD3dFormat newFormat,
                                              bool make2D)
{
    if (!texture)
    {
        DebugError(ENG_FUNC, "Invalid texture passed in");
        created = 0;
        return false;
    }
    // The quad is made before any field is filled in. A failure releases the device texture too,
    // leaving the side empty and not created.
    if (make2D ? !TextureBufferCreate2D() : !TextureBufferCreate())
    {
        DebugError(ENG_FUNC, make2D ? "Could not create vertex buffers [2d]" : "Could not create vertex buffers");
        Release();
        return false;
    }
    width = newWidth;
    height = newHeight;
    bitDepth = newBitDepth;
    format = newFormat;
    // A bit depth of 0 asks for it to be derived from the format, which also sets hasAlpha;
    // SetupAlphaChannel refuses to run without that flag.
    if (bitDepth == 0 && format != PLAT_FMT_UNKNOWN)
    {
        char alpha = 0;
        bitDepth = EngTextureDX9_GetBitdepthFromFormat(format, &alpha);
        hasAlpha = (uint8_t)alpha;
    }
    // created must be set before SetDefaultTextureCoordinates, which does nothing while it is 0.
    created = 1;
    SetDefaultTextureCoordinates();
    return true;
}

bool EngTextureDX9::TextureBufferCreate()
{
    // Refused while a quad exists; on every load path ClearTextureFields has released the quad
    // first.
    if (quad.IsCreated())
    {
        DebugError(ENG_FUNC, "Buffer already created");
        return false;
    }
    is2D = 0;
    coloured = 0;
    return quad.Create(EVBT_POS_TEX, owner);
}

bool EngTextureDX9::TextureBufferCreate2D()
{
    if (quad.IsCreated())
    {
        DebugError(ENG_FUNC, "Buffer already created");
        return false;
    }
    // is2D is set only once the 2D quad exists, so a failed creation leaves the side marked as 3D.
    is2D = 0;
    coloured = 0;
    if (!quad.Create(EVBT_POS_TEX_2D, owner))
        return false;
    is2D = 1;
    return true;
}

PlatResult EngTextureDX9::SetDx9D3dDeviceTextureToTexture()
{
    PlatD3dDevice *device = EngDeviceDX9GetD3dDevice();
    if (!device)
        return PLAT_D3DERR_INVALIDCALL;
    // Stage 0; with no device the answer is the invalid-call code, which the caller's check
    // reports.
    return PlatD3dDeviceSetTexture(device, 0, texture);
}

bool EngTextureDX9::LockDxSurface(PlatD3dLockedRect *locked)
{
    if (!created || !texture || !locked)
        return false;
    // Locks the whole of level 0 with no flags; each success must be paired with UnlockDxSurface.
    return EngUtilsDX9_CheckResult(ENG_FUNC, "LockRect", PlatD3dTextureLockRect(texture, 0, locked, nullptr, 0));
}

void EngTextureDX9::UnlockDxSurface()
{
    if (texture)
        PlatD3dTextureUnlockRect(texture, 0);
}

// ---- The quad ----------------------------------------------------------------------------------

void EngTextureDX9::GetTextureCoordinates(float *outTu1, float *outTv1, float *outTu2, float *outTv2) const
{
    if (outTu1)
        *outTu1 = tu1;
    if (outTv1)
        *outTv1 = tv1;
    if (outTu2)
        *outTu2 = tu2;
    if (outTv2)
        *outTv2 = tv2;
}

void EngTextureDX9::SetDefaultTextureCoordinates()
{
    if (!created)
        return;
    if (width > 0 && height > 0)
    {
        // Half a texel in from every edge, so that filtering never reads past the image.
        tu1 = 0.5f / (float)width;
        tv1 = 0.5f / (float)height;
        // Example: a width of 256 gives tu1 = 0.5/256 = 0.00195 and tu2 = 0.99805.
        tu2 = 1.0f - tu1;
        tv2 = 1.0f - tv1;
        // Only marked as pending: the quad gets these at the next Draw, so repeated calls cost
        // nothing until then.
        coordinatesPending = 1;
    }
    else
    {
        // With no known size the full 0..1 range is used and nothing is marked pending, so the
        // quad keeps the coordinates it already had.
        tu1 = tv1 = 0.0f;
        tu2 = tv2 = 1.0f;
        coordinatesPending = 0;
    }
}

void EngTextureDX9::SetTextureCoordinates(float newTu1, float newTv1, float newTu2, float newTv2)
{
    if (!created)
        return;
    tu1 = newTu1;
    tv1 = newTv1;
    tu2 = newTu2;
    tv2 = newTv2;
    // Sent to the quad at once, so nothing is left pending for Draw.
    coordinatesPending = 0;
    quad.SetTextureCoordinates(tu1, tv1, tu2, tv2);
}

void EngTextureDX9::PositionPure(float x, float y, float w, float h)
{
    if (!created)
        return;
    // Sizes must be positive here, whereas PositionRatioed refuses only zero.
    if (w <= 0.0f || h <= 0.0f)
    {
        DebugError(ENG_FUNC, "Invalid sizes");
        return;
    }
    // quadRect keeps the position in device units; DrawThreePartHorizontal reads it back from
    // there.
    quadRect = {x, y, w, h};
    quad.SetPositions(x, y, w, h);
}

void EngTextureDX9::PositionRatioed(float x, float y, float w, float h)
{
    if (!created)
        return;
    if (w == 0.0f || h == 0.0f)
    {
        if (s_invalidSizeReports < kMaxInvalidSizeReports)
        {
            s_invalidSizeReports++;
            DebugError(ENG_FUNC, "Invalid sizes");
        }
        return;
    }
    // A 2D quad works in screen pixels, so the 640x480 position is scaled by the screen factors. A
    // 3D quad maps 640x480 onto -1..1: x 160, y 120, w 320, h 240 becomes -0.5, -0.5, 1, 1.
    if (is2D)
    {
        float sx = EngScreenSettings.scaleToScreenX, sy = EngScreenSettings.scaleToScreenY;
        quadRect = {x * sx, y * sy, w * sx, h * sy};
    }
    else
        quadRect = {x / 320.0f - 1.0f, y / 240.0f - 1.0f, w / 320.0f, h / 240.0f};
    quad.SetPositions(quadRect.x, quadRect.y, quadRect.w, quadRect.h);
}

void EngTextureDX9::TextureBufferSetColour(float r, float g, float b, float a, bool force)
{
    // Colour applies only to 3D quads; a 2D quad ignores it.
    if (!created || is2D || !quad.IsCreated())
        return;
    if (!coloured)
    {
        // Opaque white on a plain quad changes nothing, so the quad is remade only for a real
        // colour or when force asks for it.
        if (r == 1.0f && g == 1.0f && b == 1.0f && a == 1.0f && !force)
            return;
        // The plain quad has no vertex colours: make it again with them, keeping where it
        // was and which part of the texture it shows.
        _Dimension kept = quad.GetKeptRectangle();
        // A kept rectangle of all -1 means the quad was never positioned, so no position is put
        // back.
        bool positioned = kept.w != -1.0f || kept.h != -1.0f || kept.x != -1.0f || kept.y != -1.0f;
        quad.Release();
        // If the coloured quad cannot be made, coloured stays 0 and no colour is set.
        if (!quad.Create(EVBT_POS_COL_TEX, owner))
            return;
        if (positioned)
            quad.SetPositions(kept.x, kept.y, kept.w, kept.h);
        quad.SetTextureCoordinates(tu1, tv1, tu2, tv2);
        coordinatesPending = 0;
        coloured = 1;
    }
    quad.SetColour(r, g, b, a);
}

void EngTextureDX9::Draw()
{
    if (!created)
        return;
    // Coordinates left pending by SetDefaultTextureCoordinates reach the quad here, once.
    if (coordinatesPending)
    {
        quad.SetTextureCoordinates(tu1, tv1, tu2, tv2);
        coordinatesPending = 0;
    }
    quad.Draw();
}

void EngTextureDX9::DrawThreePartHorizontal(float capWidth, float capTextureWidth, char middle)
{
    // Only for the 3D quad, since the position is read back through the 3D mapping.
    if (!created || is2D)
        return;
    // quadRect is turned back into 640x480 units: -0.5, -0.5, 1, 1 gives x 160, y 120, w 320, h
    // 240.
    float x = (quadRect.x + 1.0f) * 320.0f, y = (quadRect.y + 1.0f) * 240.0f;
    float w = 320.0f * quadRect.w, h = 240.0f * quadRect.h;
    float left = tu1, top = tv1, right = tu2, bottom = tv2;
    bool wasPending = coordinatesPending != 0;

    // Example with capWidth 20 on that rectangle: the left cap sits at 160 and is 20 wide, the
    // middle at 180 and 280 wide, the right cap at 460 and 20 wide. capTextureWidth cuts the
    // current coordinates the same way from each edge.
    PositionRatioed(x, y, capWidth, h);
    SetTextureCoordinates(left, top, left + capTextureWidth, bottom);
    Draw();
    if (middle)
    {
        PositionRatioed(x + capWidth, y, w - 2.0f * capWidth, h);
        SetTextureCoordinates(left + capTextureWidth, top, right - capTextureWidth, bottom);
        Draw();
    }
    PositionRatioed(x + w - capWidth, y, capWidth, h);
    SetTextureCoordinates(right - capTextureWidth, top, right, bottom);
    Draw();

    // The full rectangle is restored along with the coordinates: default ones if they were still
    // pending, otherwise the saved ones.
    PositionRatioed(x, y, w, h);
    if (wasPending)
        SetDefaultTextureCoordinates();
    else
        SetTextureCoordinates(left, top, right, bottom);
}

// ---- Alpha channels -------------------------------------------------------------------------

bool EngTextureDX9::SetupAlphaChannel(char alphaType)
{
    if (!created)
    {
        DebugError(ENG_FUNC, "No texture");
        return false;
    }
    // An alpha format outside the three accepted below, L8 for one, passes this check but is
    // refused by the next.
    if (!hasAlpha)
    {
        DebugError(ENG_FUNC, "Format does not have alpha channel [%d]", (int)format);
        return false;
    }
    if (format != PLAT_FMT_A8R8G8B8 && format != PLAT_FMT_A1R5G5B5 && format != PLAT_FMT_A4R4G4B4)
    {
        DebugError(ENG_FUNC, "Texture format not ok [%d]", (int)format);
        return false;
    }
    PlatD3dLockedRect locked;
    if (PlatD3dTextureLockRect(texture, 0, &locked, nullptr, 0) != PLAT_D3D_OK)
    {
        DebugError(ENG_FUNC, "Could not lock texture");
        return false;
    }
    for (int y = 0; y < height; y++)
    {
        // Rows step by the lock's pitch, which can be wider than the width times the pixel size.
        uint8_t *row = (uint8_t *)locked.bits + (size_t)y * (size_t)locked.pitch;
        for (int x = 0; x < width; x++)
        {
            if (format == PLAT_FMT_A8R8G8B8)
            {
                uint8_t *pixel = row + (size_t)x * 4;
                // A8R8G8B8 is stored B, G, R, A in memory, so byte 2 is red and byte 3 takes the
                // alpha.
                pixel[3] = EngTexture_GetPixelAlphaFromBrightness(alphaType, pixel[2], pixel[1], pixel[0]);
                continue;
            }
            uint8_t *pixel = row + (size_t)x * 2;
            uint8_t r, g, b, a;
            EngTextureDX9_GetColPartsFromBit16(pixel, format, &r, &g, &b, &a);
            uint8_t alpha = EngTexture_GetPixelAlphaFromBrightness(alphaType, r, g, b);
            // Only the alpha bits of the high byte change. A1R5G5B5 keeps the top bit of the new
            // alpha (200 sets it, 100 clears it), and A4R4G4B4 keeps its top nibble (200 gives
            // 0xC).
            if (format == PLAT_FMT_A1R5G5B5)
                pixel[1] = (uint8_t)((pixel[1] & 0x7F) | (alpha & 0x80));
            else
                pixel[1] = (uint8_t)((pixel[1] & 0x0F) | (alpha & 0xF0));
        }
    }
    PlatD3dTextureUnlockRect(texture, 0);
    return true;
}

bool EngTextureDX9::CopyFromRGBPixels(const uint8_t *pixels, int imageWidth, int imageHeight)
{
    if (!created || !texture || !pixels || imageWidth <= 0 || imageHeight <= 0)
        return false;
    // The image goes into the top-left corner; a larger one is refused rather than cut.
    if (imageWidth > width || imageHeight > height)
    {
        DebugError(ENG_FUNC, "Image %dx%d larger than texture %dx%d", imageWidth, imageHeight, width, height);
        return false;
    }
    // 32-bit formats take the bytes straight. 16-bit formats go through
    // EngTextureDX9_SetBit16FromColParts, which keeps only each channel's top bits.
    bool wide = format == PLAT_FMT_A8R8G8B8 || format == PLAT_FMT_X8R8G8B8;
    if (!wide && format != PLAT_FMT_A1R5G5B5 && format != PLAT_FMT_A4R4G4B4 && format != PLAT_FMT_R5G6B5 &&
        format != PLAT_FMT_X1R5G5B5)
    {
        DebugError(ENG_FUNC, "Texture format not ok [%d]", (int)format);
        return false;
    }
    PlatD3dLockedRect locked;
    if (!LockDxSurface(&locked))
        return false;
    for (int y = 0; y < imageHeight; y++)
    {
        // Source rows are packed with no padding, width × 3 bytes each, while target rows step by
        // the lock's pitch.
        const uint8_t *from = pixels + (size_t)y * (size_t)imageWidth * 3;
        uint8_t *row = (uint8_t *)locked.bits + (size_t)y * (size_t)locked.pitch;
        for (int x = 0; x < imageWidth; x++, from += 3)
        {
            if (wide)
            {
                // Stored B, G, R, A in memory.
                uint8_t *pixel = row + (size_t)x * 4;
                pixel[0] = from[2];
                pixel[1] = from[1];
                pixel[2] = from[0];
                pixel[3] = 255;
            }
            else
                EngTextureDX9_SetBit16FromColParts(from[0], from[1], from[2], 255, format, row + (size_t)x * 2);
        }
    }
    UnlockDxSurface();
    return true;
}

bool EngTextureDX9::CopyAlphaChannelFromAnotherTexture(EngTexture *from, int fx, int fy, int fw, int fh, int tx,
                                                       int ty, int tw, int th)
{
    // GetBackEnd is used rather than the device-type check, so any handle with a device side is
    // accepted.
    EngTextureDX9 *source = from ? from->GetBackEnd() : nullptr;
    if (!source)
    {
        DebugError(ENG_FUNC, "From texture not ok");
        return false;
    }
    if (!source->created || !source->texture)
    {
        DebugError(ENG_FUNC, "From texture not ok (2)");
        return false;
    }
    if (!created || !texture)
    {
        DebugError(ENG_FUNC, "To texture not ok");
        return false;
    }
    // A8R8G8B8 and X8R8G8B8 count as one kind, since both hold a fourth byte where the alpha is
    // copied.
    bool sameKind = source->format == format ||
                    (source->format == PLAT_FMT_A8R8G8B8 && format == PLAT_FMT_X8R8G8B8) ||
                    (source->format == PLAT_FMT_X8R8G8B8 && format == PLAT_FMT_A8R8G8B8);
    if (!sameKind)
    {
        DebugError(ENG_FUNC, "Formats are not the same [%d,%d]", (int)source->format, (int)format);
        return false;
    }
    // A negative width or height becomes that texture's full size.
    if (fw < 0)
        fw = source->width;
    if (fh < 0)
        fh = source->height;
    if (tw < 0)
        tw = width;
    if (th < 0)
        th = height;
    if (fw < 1 || fh < 1)
    {
        DebugError(ENG_FUNC, "Invalid from sizes");
        return false;
    }
    if (tw < 1 || th < 1)
    {
        DebugError(ENG_FUNC, "Invalid to sizes");
        return false;
    }
    PlatD3dSurfaceDesc fromDesc, toDesc;
    // The formats stored at creation are checked against the device's own description, so a
    // mismatch is refused before anything is locked.
    if (!EngUtilsDX9_CheckResult(ENG_FUNC, "GetLevelDesc (from)", PlatD3dTextureGetLevelDesc(source->texture, 0, &fromDesc)) ||
        !EngUtilsDX9_CheckResult(ENG_FUNC, "GetLevelDesc (to)", PlatD3dTextureGetLevelDesc(texture, 0, &toDesc)))
        return false;
    if (fromDesc.format != source->format || toDesc.format != format)
    {
        DebugError(ENG_FUNC, "Formats are not the same (2)");
        return false;
    }
    PlatD3dLockedRect fromLocked, toLocked;
    // The source is locked read-only. If the target lock then fails, the source is unlocked before
    // returning.
    if (!EngUtilsDX9_CheckResult(ENG_FUNC, "LockRect (from)",
                                 PlatD3dTextureLockRect(source->texture, 0, &fromLocked, nullptr, PLAT_LOCK_READONLY)))
        return false;
    if (!EngUtilsDX9_CheckResult(ENG_FUNC, "LockRect (to)", PlatD3dTextureLockRect(texture, 0, &toLocked, nullptr, 0)))
    {
        PlatD3dTextureUnlockRect(source->texture, 0);
        return false;
    }
    PlatD3dFormat sourceFormat = source->format;
    bool ok = true;
    // These checks come after both locks, so a refusal sets ok false, skips the loop and still
    // reaches the two unlocks below.
    if (sourceFormat == PLAT_FMT_R5G6B5 || sourceFormat == PLAT_FMT_X1R5G5B5 || sourceFormat == PLAT_FMT_X4R4G4B4)
    {
        DebugError(ENG_FUNC, "16 bit textures not supported (format=0x%x)", (unsigned)sourceFormat);
        ok = false;
    }
    else if (sourceFormat != PLAT_FMT_A8R8G8B8 && sourceFormat != PLAT_FMT_X8R8G8B8 &&
             sourceFormat != PLAT_FMT_A1R5G5B5 && sourceFormat != PLAT_FMT_A4R4G4B4)
    {
        DebugError(ENG_FUNC, "Unsupported format 0x%x", (unsigned)sourceFormat);
        ok = false;
    }
    bool wide = sourceFormat == PLAT_FMT_A8R8G8B8 || sourceFormat == PLAT_FMT_X8R8G8B8;
    for (int i = 0; ok && i < th; i++)
    {
        int row = ty + i;
        // Nearest-pixel scaling by integer division in 64 bits, so large sizes cannot overflow.
        // For example, fh 100 over th 50 reads source rows fy, fy+2, …, fy+98.
        int sy = fy + (int)(((int64_t)i * fh) / th);
        sy = sy < fy ? fy : (sy > fy + fh ? fy + fh : sy);
        // Rows and columns outside either texture are skipped on both sides: a negative
        // source position never reads before the pixels.
        if (row < 0 || row >= height || sy < 0 || sy >= source->height)
            continue;
        const uint8_t *fromRow = (const uint8_t *)fromLocked.bits + (size_t)sy * (size_t)fromLocked.pitch;
        uint8_t *toRow = (uint8_t *)toLocked.bits + (size_t)row * (size_t)toLocked.pitch;
        for (int j = 0; j < tw; j++)
        {
            int column = tx + j;
            int sx = fx + (int)(((int64_t)j * fw) / tw);
            sx = sx < fx ? fx : (sx > fx + fw ? fx + fw : sx);
            if (column < 0 || column >= width || sx < 0 || sx >= source->width)
                continue;
            if (wide)
            {
                // Only byte 3, the alpha, is copied; the target's colour bytes stay as they were.
                toRow[(size_t)column * 4 + 3] = fromRow[(size_t)sx * 4 + 3];
                continue;
            }
            uint8_t fr, fg, fb, fa, r, g, b, a;
            // The target's colour is decoded and encoded again with the source alpha. For the
            // 16-bit formats handled here, that round trip gives back the same colour bits.
            EngTextureDX9_GetColPartsFromBit16(fromRow + (size_t)sx * 2, sourceFormat, &fr, &fg, &fb, &fa);
            EngTextureDX9_GetColPartsFromBit16(toRow + (size_t)column * 2, format, &r, &g, &b, &a);
            EngTextureDX9_SetBit16FromColParts(r, g, b, fa, format, toRow + (size_t)column * 2);
        }
    }
    PlatD3dTextureUnlockRect(texture, 0);
    PlatD3dTextureUnlockRect(source->texture, 0);
    return ok;
}

// ---- Free functions -------------------------------------------------------------------------------

int EngTextureDX9_GetBitdepthFromFormat(PlatD3dFormat format, char *hasAlpha)
{
    // An unknown format gives 0 bits and no alpha after a report; hasAlpha may be NULL.
    int bits = 0;
    char alpha = 0;
    switch (format)
    {
    case PLAT_FMT_R8G8B8:
        bits = 24;
        break;
    case PLAT_FMT_A8R8G8B8:
        bits = 32;
        alpha = 1;
        break;
    case PLAT_FMT_X8R8G8B8:
        bits = 32;
        break;
    case PLAT_FMT_R5G6B5:
    case PLAT_FMT_X1R5G5B5:
    case PLAT_FMT_X4R4G4B4:
        bits = 16;
        break;
    case PLAT_FMT_A1R5G5B5:
    case PLAT_FMT_A4R4G4B4:
        bits = 16;
        alpha = 1;
        break;
    case PLAT_FMT_L8:
        bits = 8;
        alpha = 1;
        break;
    default:
        DebugError(ENG_FUNC, "Unrecognised format [%d]", (int)format);
        break;
    }
    if (hasAlpha)
        *hasAlpha = alpha;
    return bits;
}

bool EngTextureDX9_GetColPartsFromBit16(const uint8_t *pixel, PlatD3dFormat format, uint8_t *r, uint8_t *g,
                                        uint8_t *b, uint8_t *a)
{
    if (!pixel || !r || !g || !b || !a)
        return false;
    // Pixels are little-endian: pixel[0] is the low byte, pixel[1] the high byte.
    uint8_t low = pixel[0], high = pixel[1];
    switch (format)
    {
    // Example: high 0xFC, low 0x00 gives r 0xF8, g 0x80, b 0. Channels come back with their low
    // bits zero, and alpha is always 255.
    case PLAT_FMT_R5G6B5:
        *a = 255;
        *r = high & 0xF8;
        *g = (uint8_t)((((high & 7) << 5) | ((low >> 5) << 2)) & 0xFF);
        *b = (uint8_t)((low & 0x1F) << 3);
        return true;
    case PLAT_FMT_X1R5G5B5:
    case PLAT_FMT_A1R5G5B5:
        *a = (high & 0x80) ? 255 : 0;
        *r = (uint8_t)((high & 0x7C) << 1);
        *g = (uint8_t)((((high & 3) << 3) | (low >> 5)) << 3);
        *b = (uint8_t)((low & 0x1F) << 3);
        return true;
    case PLAT_FMT_A4R4G4B4:
    case PLAT_FMT_X4R4G4B4:
    {
        // Each nibble moves to the top half of its byte; with the +15 below, a nibble of 8 reads
        // 0x8F and 0 stays 0.
        uint8_t parts[4] = {(uint8_t)(high & 0xF0), (uint8_t)((high & 0x0F) << 4), (uint8_t)(low & 0xF0),
                            (uint8_t)((low & 0x0F) << 4)};
        // A full nibble reads as 255, not 240.
        for (uint8_t &part : parts)
            if (part)
                part = (uint8_t)(part + 15);
        *a = parts[0];
        *r = parts[1];
        *g = parts[2];
        *b = parts[3];
        return true;
    }
    default:
        DebugError(ENG_FUNC, "Format not supported: %d", (int)format);
        return false;
    }
}

bool EngTextureDX9_SetBit16FromColParts(uint8_t r, uint8_t g, uint8_t b, uint8_t a, PlatD3dFormat format,
                                        uint8_t *pixel)
{
    if (!pixel)
        return false;
    switch (format)
    {
    case PLAT_FMT_R5G6B5:
        // Each channel keeps its top bits. White encodes as 0xFFFF, and r 255, g 128, b 0 as high
        // 0xFC, low 0x00, the same pair the decoder turns back into 0xF8, 0x80, 0.
        pixel[1] = (uint8_t)((r & 0xF8) | (g >> 5));
        pixel[0] = (uint8_t)(((g & 0xFC) << 3) | (b >> 3));
        return true;
    case PLAT_FMT_X1R5G5B5:
    case PLAT_FMT_A1R5G5B5:
        // Only the top bit of a survives; X1R5G5B5 gets it written as well.
        pixel[1] = (uint8_t)((a & 0x80) | ((r >> 1) & 0x7C) | (g >> 6));
        pixel[0] = (uint8_t)(((g & 0xF8) << 2) | (b >> 3));
        return true;
    case PLAT_FMT_A4R4G4B4:
    case PLAT_FMT_X4R4G4B4:
        // Top nibbles only: a of 200 gives 0xC, and any value below 16 gives 0.
        pixel[1] = (uint8_t)((a & 0xF0) | (r >> 4));
        pixel[0] = (uint8_t)((g & 0xF0) | (b >> 4));
        return true;
    default:
        DebugError(ENG_FUNC, "Format not supported: %d", (int)format);
        return false;
    }
}

const char *EngTextureDX9_GetFormatName(PlatD3dFormat format)
{
    static char buffer[64];
    struct Name
    {
        PlatD3dFormat format;
        const char *name;
    };
    static const Name kNames[] = {
        {PLAT_FMT_UNKNOWN, "D3DFMT_UNKNOWN"},
        {PLAT_FMT_R8G8B8, "D3DFMT_R8G8B8"},
        {PLAT_FMT_A8R8G8B8, "D3DFMT_A8R8G8B8"},
        {PLAT_FMT_X8R8G8B8, "D3DFMT_X8R8G8B8"},
        {PLAT_FMT_R5G6B5, "D3DFMT_R5G6B5"},
        {PLAT_FMT_X1R5G5B5, "D3DFMT_X1R5G5B5"},
        {PLAT_FMT_A1R5G5B5, "D3DFMT_A1R5G5B5"},
        {PLAT_FMT_A4R4G4B4, "D3DFMT_A4R4G4B4"},
        {PLAT_FMT_R3G3B2, "D3DFMT_R3G3B2"},
        {PLAT_FMT_A8R3G3B2, "D3DFMT_A8R3G3B2"},
        {PLAT_FMT_X4R4G4B4, "D3DFMT_X4R4G4B4"},
        {PLAT_FMT_A2B10G10R10, "D3DFMT_A2B10G10R10"},
        {PLAT_FMT_A8B8G8R8, "D3DFMT_A8B8G8R8"},
        {PLAT_FMT_A2R10G10B10, "D3DFMT_A2R10G10B10"},
        {PLAT_FMT_A16B16G16R16, "D3DFMT_A16B16G16R16"},
        {PLAT_FMT_L8, "D3DFMT_L8"},
        {PLAT_FMT_D16_LOCKABLE, "D3DFMT_D16_LOCKABLE"},
        {PLAT_FMT_D32, "D3DFMT_D32"},
        {PLAT_FMT_D15S1, "D3DFMT_D15S1"},
        {PLAT_FMT_D24S8, "D3DFMT_D24S8"},
        {PLAT_FMT_D24X8, "D3DFMT_D24X8"},
        {PLAT_FMT_D24X4S4, "D3DFMT_D24X4S4"},
        {PLAT_FMT_D16, "D3DFMT_D16"},
        {PLAT_FMT_D32F_LOCKABLE, "D3DFMT_D32F_LOCKABLE"},
        {PLAT_FMT_D24FS8, "D3DFMT_D24FS8"},
    };
    const char *name = "???";
    // The search does not stop at a match, so the last matching entry wins.
    for (const Name &entry : kNames)
        if (entry.format == format)
            name = entry.name;
    snprintf(buffer, sizeof(buffer), "%s", name);
    return buffer;
}

PlatD3dTexture *EngTextureDX9_GetD3dTexture(EngTexture *handle)
{
    // NULL for a NULL handle or one with no device side; the device type is not checked.
    EngTextureDX9 *back = handle ? handle->GetBackEnd() : nullptr;
    return back ? back->GetD3dTexture() : nullptr;
}

void EngTextureDX9ResetReportCounts()
{
    // Only the invalid-size count is reset; the alpha reports in
    // EngTexture_GetPixelAlphaFromBrightness keep their counts.
    s_invalidSizeReports = 0;
}
