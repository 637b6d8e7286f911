// DX9 helpers: format table, device object for the mode list, result checker.
#include "EngUtilsDX9.h"

#include <unistd.h>

#include <cstdio>

#include "EngDebug.h"
#include "EngDeviceDX9.h"
#include "EngFile.h"
#include "EngMisc.h"

// Each entry holds a format, its bits per pixel and whether it has an alpha channel (1) or not
// (0); every lookup in these files scans this table.
const _EngFormatInfo eng_dx9_formats[ENG_DX9_FORMAT_COUNT] = {
    {PLAT_FMT_X8R8G8B8, 32, 0}, {PLAT_FMT_A8R8G8B8, 32, 1}, {PLAT_FMT_R5G6B5, 16, 0}, {PLAT_FMT_X1R5G5B5, 16, 0},
    {PLAT_FMT_A1R5G5B5, 16, 1}, {PLAT_FMT_X4R4G4B4, 16, 0}, {PLAT_FMT_A4R4G4B4, 16, 1}, {PLAT_FMT_R8G8B8, 24, 0},
};

namespace
{
struct
{
    // Set by a successful EngUtilsDX9_CreateD3D and cleared by EngUtilsDX9_ReleaseD3D; while it is
    // set, further creation calls hand back `d3d`.
    bool called;
    PlatD3d *d3d;
    bool borrowed; // the device's object, not released here
} s_utils = {false, nullptr, false};

// The page on what the game needs to show itself, in the game's folder (the working one).
const char s_runtimePage[] = "Data/Help/GraphicsRuntime.html";

struct ResultText
{
    PlatResult result;
    const char *text;
};

const ResultText kResultTexts[] = {
    {PLAT_D3DERR_WRONGTEXTUREFORMAT, "The pixel format of the texture surface is not valid."},
    {PLAT_D3DERR_UNSUPPORTEDCOLOROPERATION,
     "The device does not support a specified texture-blending operation for color values."},
    {PLAT_D3DERR_UNSUPPORTEDCOLORARG,
     "The device does not support a specified texture-blending argument for color values."},
    {PLAT_D3DERR_UNSUPPORTEDALPHAOPERATION,
     "The device does not support a specified texture-blending operation for the alpha channel."},
    {PLAT_D3DERR_UNSUPPORTEDALPHAARG,
     "The device does not support a specified texture-blending argument for the alpha channel."},
    {PLAT_D3DERR_TOOMANYOPERATIONS,
     "The application is requesting more texture-filtering operations than the device supports."},
    {PLAT_D3DERR_CONFLICTINGTEXTUREFILTER, "The current texture filters cannot be used together."},
    {PLAT_D3DERR_UNSUPPORTEDFACTORVALUE,
     "The device does not support the specified texture factor value. Not used; provided only to support older "
     "drivers."},
    {PLAT_D3DERR_CONFLICTINGRENDERSTATE, "The currently set render states cannot be used together."},
    {PLAT_D3DERR_UNSUPPORTEDTEXTUREFILTER, "The device does not support the specified texture filter."},
    {PLAT_D3DERR_CONFLICTINGTEXTUREPALETTE, "The current textures cannot be used simultaneously."},
    {PLAT_D3DERR_DRIVERINTERNALERROR,
     "Internal driver error. Applications should destroy and recreate the device when receiving this error."},
    {PLAT_D3DERR_NOTFOUND, "The requested item was not found."},
    {PLAT_D3DERR_MOREDATA, "There is more data available than the specified buffer size can hold."},
    {PLAT_D3DERR_DEVICELOST,
     "The device has been lost but cannot be reset at this time. Therefore, rendering is not possible."},
    {PLAT_D3DERR_DEVICENOTRESET, "The device has been lost but can be reset at this time."},
    {PLAT_D3DERR_NOTAVAILABLE, "This device does not support the queried technique."},
    {PLAT_D3DERR_INVALIDDEVICE, "The requested device type is not valid."},
    {PLAT_D3DERR_INVALIDCALL, "The method call is invalid."},
    {PLAT_D3DERR_DRIVERINVALIDCALL, "Not used."},
    {PLAT_D3DERR_OUTOFVIDEOMEMORY, "Direct3D does not have enough display memory to perform the operation."},
    {PLAT_D3DERR_WASSTILLDRAWING,
     "The previous blit operation that is transferring information to or from this surface is incomplete."},
    {PLAT_D3DOK_NOAUTOGEN,
     "This is a success code. However, the autogeneration of mipmaps is not supported for this format..."},
    {PLAT_D3DXERR_CANNOTMODIFYINDEXBUFFER, "The index buffer cannot be modified."},
    {PLAT_D3DXERR_INVALIDMESH, "The mesh is invalid."},
    {PLAT_D3DXERR_CANNOTATTRSORT, "Attribute sort (D3DXMESHOPT_ATTRSORT) is not supported as an optimization technique."},
    {PLAT_D3DXERR_SKINNINGNOTSUPPORTED, "Skinning is not supported. "},
    {PLAT_D3DXERR_TOOMANYINFLUENCES, "Too many influences specified. "},
    {PLAT_D3DXERR_INVALIDDATA, "The data is invalid."},
    {PLAT_D3DXERR_LOADEDMESHASNODATA, "The mesh has no data. "},
    {PLAT_D3DXERR_DUPLICATENAMEDFRAGMENT, "A fragment with that name already exists."},
    {PLAT_D3DXERR_CANNOTREMOVELASTITEM, "The last item cannot be deleted."},
    {PLAT_E_OUTOFMEMORY, "Direct3D could not allocate sufficient memory to complete the call."},
    {PLAT_E_NOTIMPL, "Not implemented."},
    {PLAT_E_NOINTERFACE, "No object interface is available."},
    {PLAT_E_FAIL, "An undetermined error occurred inside the Direct3D subsystem."},
    {PLAT_E_INVALIDARG, "An invalid parameter was passed to the returning function."},
};
} // namespace

const char *EngUtilsDX9_GetResultText(PlatResult result)
{
    for (const ResultText &entry : kResultTexts)
        if (entry.result == result)
            return entry.text;
    // Unknown results share this one buffer, so each such call overwrites the text an earlier call
    // returned.
    static char unknown[40];
    snprintf(unknown, sizeof(unknown), "Unknown error <0x%x>", (unsigned)result);
    return unknown;
}

bool EngUtilsDX9_CheckResult(const char *owner, const char *operation, PlatResult result)
{
    // Only PLAT_D3D_OK passes; every other value, including any other success code in the table,
    // is reported and answers false.
    if (result == PLAT_D3D_OK)
        return true;
    // A NULL operation prints as an empty string.
    DebugError(owner, "%s: %s", operation ? operation : "", EngUtilsDX9_GetResultText(result));
    return false;
}

PlatD3d *EngUtilsDX9_CreateD3D(bool showPopup)
{
    // A repeated call is reported but still hands back the object from the first call, so the
    // caller always gets a usable object or NULL.
    if (s_utils.called)
    {
        DebugError(ENG_FUNC, "Already called");
        return s_utils.d3d;
    }
    // The device's object lists the same modes: it is lent, and stays the device's.
    if (PlatD3d *deviceD3d = EngDeviceDX9GetD3d())
    {
        DebugError(ENG_FUNC, "D3d object already created");
        s_utils.called = true;
        s_utils.d3d = deviceD3d;
        s_utils.borrowed = true;
        return deviceD3d;
    }
    PlatD3d *d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION);
    if (!d3d)
    {
        // Falls back to the older SDK version and only notes the downgrade; the object is used the
        // same way afterwards.
        d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION_OLD);
        if (d3d)
            DebugInfo("EngUtilsDX9_CreateD3D: Warning - Using DirectX version 9.0b (not 9.0c)");
    }
    if (!d3d)
    {
        // The graphics stand-in makes its object wherever it can draw (on a display it
        // opens, or on a fake one): without it there is no way to draw at all.
        DebugError(ENG_FUNC, "DirectX9 Not Installed (%s)", PlatD3dGetErrorText());
        if (showPopup)
        {
            char folder[ENG_FILE_PATH_SIZE];
            // Room for the folder, the page path and the '/' placed between them.
            char page[sizeof(folder) + sizeof(s_runtimePage) + 1];
            // When the working folder cannot be read, the page is shown relative to ".".
            snprintf(page, sizeof(page), "%s/%s", getcwd(folder, sizeof(folder)) ? folder : ".", s_runtimePage);
            // The page path plus room for the fixed message around it.
            char text[sizeof(page) + 160];
            snprintf(text, sizeof(text),
                     "DirectX version 9 or later does not appear to be installed on your system.\n\nTo get the "
                     "latest version of Direct X, go to:\n\n%s",
                     page);
            EngMiscShowPopupMessage(ENG_POPUP_ERROR, "DirectX 9 Not Detected", text);
        }
        return nullptr;
    }
    // Only a successfully made object is recorded, so a failed call can be tried again.
    s_utils.called = true;
    s_utils.d3d = d3d;
    s_utils.borrowed = false;
    return d3d;
}

void EngUtilsDX9_ReleaseD3D()
{
    // Releasing without a prior creation is reported with a code and changes nothing.
    if (!s_utils.called)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return;
    }
    if (!s_utils.d3d)
        DebugError(ENG_FUNC, "Created but NULL");
    else if (!s_utils.borrowed)
        PlatD3dRelease(s_utils.d3d);
    // All three fields are reset so that EngUtilsDX9_CreateD3D can make a new object later.
    s_utils.d3d = nullptr;
    s_utils.called = false;
    s_utils.borrowed = false;
}

bool EngUtilsDX9_GetFormatInfo(PlatD3dFormat format, int *bits, char *alpha)
{
    for (const _EngFormatInfo &info : eng_dx9_formats)
        if (info.format == format)
        {
            // Either output may be NULL when the caller needs only the other one.
            if (bits)
                *bits = info.bits;
            if (alpha)
                *alpha = info.alpha;
            return true;
        }
    return false;
}

int EngUtilsDX9_GetBitdepthFromFormat(PlatD3dFormat format, char *alpha, bool report)
{
    int bits = 0;
    if (EngUtilsDX9_GetFormatInfo(format, &bits, alpha))
        return bits;
    if (report)
        DebugError(ENG_FUNC, "Unrecognised format [%d]", (int)format);
    return 0;
}

bool EngUtilsDX9_GetSupportedSurfaceFormat(PlatD3dFormat *out, bool alpha)
{
    // Fails without a device or an output; otherwise the choice depends only on `alpha`.
    if (!out || !EngDeviceDX9GetD3dDevice())
        return false;
    // Both formats are in the engine's table, so the preference always holds.
    *out = alpha ? PLAT_FMT_A8R8G8B8 : PLAT_FMT_X8R8G8B8;
    return true;
}

uint32_t EngUtilsDX9_ColourToArgb(float r, float g, float b, float a)
{
    // Clamped before the conversion: a level can come from a file (a picture's alpha) and
    // NaN or a huge value would make it undefined.
    auto byte = [](float value) -> uint32_t {
        float scaled = value * 255.0f;
        // The negated test also catches NaN, which compares false with everything; a level of
        // 0.003 scales to 0.765 and gives 0 as well.
        if (!(scaled >= 1.0f))
            return 0;
        // Truncated rather than rounded: 0.5 gives 127.5 and then 127, and 2.0 gives 255.
        return scaled >= 255.0f ? 255 : (uint32_t)scaled;
    };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}
