// The DX9 back end's life cycle: the device object and device made from the start-up
// settings through enumeration and settings matching, the frame (begin, end, present),
// the wait for the graphics processor, the lost-device rule (the device is re-created
// whole once it can be and five seconds have passed) and destruction.
//
// Sections: module state, construction, creation, frame, GPU sync, destruction.
#include "EngDeviceDX9.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngTextureDX9.h"
#include "EngUtilsDX9.h"
#include "EngGlobals.h"
#include "PlatD3dExecutor.h"

namespace
{
// How long the event sync waits for a frame before it takes the driver as stuck and falls
// back for good: long enough for a slow frame (a first frame's uploads, a busy machine's
// software renderer), which is drawn inside the wait.
const double kEventWaitLimit = 2.0;

// One Direct3D object and one device serve the whole module, so every EngDeviceDX9 works on the
// same device. current is the most recently constructed object and is cleared only by its own
// destructor.
struct
{
    PlatD3d *d3d;
    PlatD3dDevice *device;
    // Copied from the settings after a successful creation; deviceType is PLAT_DEVTYPE_HAL until
    // then.
    PlatD3dDeviceType deviceType;
    PlatD3dFormat backBufferFormat;
    EngDeviceDX9 *current;
    // Set through EngDeviceDX9AllowNoWindow. It lets DoChangeDevice and Init3DEnvironment go on
    // without a parent window.
    bool allowNoWindow;
    // GPU sync: one event query, two small surfaces and the one to fill next.
    PlatD3dQuery *query;
    PlatD3dSurface *surfaces[2];
    // Alternates between 0 and 1 on each locked-surface sync.
    int surfaceIndex;
    // Starts at kEventWaitLimit; EngDeviceDX9SetEventWaitLimit changes it.
    double eventWaitLimit;
} s_dx9 = {nullptr, nullptr, PLAT_DEVTYPE_HAL, PLAT_FMT_UNKNOWN, nullptr, false, nullptr, {nullptr, nullptr}, 0,
           kEventWaitLimit};

// May answer null. The callers below check before using it.
EngWindow *MainWindow()
{
    return EngDeviceWindowHost()->getMainWindow();
}

// What the graphics stand-in has for the log that failed no call (a GL error an earlier
// call left behind, taken off by a later one).
void LogFromGraphicsStandIn(const char *text)
{
    DebugError(ENG_FUNC, "%s", text);
}

// The window's anti-aliasing choice, or none.
void ApplyWindowMultisample(PlatD3dPresentParameters *pp)
{
    // Multisampling is used only with a main window and a nonzero type, and only then is the swap
    // effect forced to discard. Otherwise the swap effect is left as the caller set it.
    if (MainWindow() && EngScreenSettings.multisampleType != 0)
    {
        pp->multiSampleType = (uint32_t)EngScreenSettings.multisampleType;
        pp->multiSampleQuality = (uint32_t)EngScreenSettings.multisampleQuality;
        pp->swapEffect = PLAT_SWAPEFFECT_DISCARD;
    }
    else
    {
        pp->multiSampleType = 0;
        pp->multiSampleQuality = 0;
    }
}

void DumpDevice(const char *title, const _DXUTDeviceSettings *settings)
{
    // The padding lines up the parameter names under the "Create Parms:" heading.
    const char *pad = "                         ";
    const PlatD3dPresentParameters &pp = settings->pp;
    DebugInfo("[DxDevices] [%s] - Device Ouput:", title);
    DebugInfo("[DxDevices]     Adapter: %u  Type: %u  Flags: %u", settings->adapterOrdinal,
              (unsigned)settings->deviceType, settings->behaviorFlags);
    DebugInfo("[DxDevices]     Create Parms:");
    DebugInfo("[DxDevices]%sBBWidth    %u", pad, pp.backBufferWidth);
    DebugInfo("[DxDevices]%sBBHeight   %u", pad, pp.backBufferHeight);
    DebugInfo("[DxDevices]%sBBFormat   %u", pad, (unsigned)pp.backBufferFormat);
    DebugInfo("[DxDevices]%sBBCount    %u", pad, pp.backBufferCount);
    DebugInfo("[DxDevices]%sMST        %u", pad, pp.multiSampleType);
    DebugInfo("[DxDevices]%sMSQ        %u", pad, pp.multiSampleQuality);
    DebugInfo("[DxDevices]%sSwapEffect %u", pad, pp.swapEffect);
    DebugInfo("[DxDevices]%sWindowed   %d", pad, pp.windowed);
    DebugInfo("[DxDevices]%sEADS       %d", pad, pp.enableAutoDepthStencil);
    DebugInfo("[DxDevices]%sADS Format %u", pad, (unsigned)pp.autoDepthStencilFormat);
    DebugInfo("[DxDevices]%sFlags      0x%x", pad, pp.flags);
    DebugInfo("[DxDevices]%sFSRR       %u", pad, pp.fullScreenRefreshRate);
    DebugInfo("[DxDevices]%sPInterval  0x%x", pad, pp.presentationInterval);
    DebugInfo("[DxDevices]");
}

bool DoSyncUsingLockedSurfaces(bool release)
{
    // Surfaces are released only while a device exists; in either case they are forgotten, so the
    // next sync creates them again.
    if (release)
    {
        for (PlatD3dSurface *&surface : s_dx9.surfaces)
        {
            if (surface && s_dx9.device)
                PlatD3dSurfaceRelease(surface);
            surface = nullptr;
        }
        return true;
    }
    // Surfaces are made lazily: on the first call and after any release. The supported format is
    // asked for twice, with true first and false if creation fails.
    for (int i = 0; i < 2; i++)
    {
        if (s_dx9.surfaces[i])
            continue;
        PlatD3dFormat format;
        EngUtilsDX9_GetSupportedSurfaceFormat(&format, true);
        PlatResult result = PlatD3dDeviceCreateOffscreenPlainSurface(s_dx9.device, 16, 16, format, PLAT_POOL_DEFAULT,
                                                                    &s_dx9.surfaces[i]);
        if (!EngUtilsDX9_CheckResult(ENG_FUNC, "CreateOffscreenPlainSurface(1)", result))
        {
            EngUtilsDX9_GetSupportedSurfaceFormat(&format, false);
            result = PlatD3dDeviceCreateOffscreenPlainSurface(s_dx9.device, 16, 16, format, PLAT_POOL_DEFAULT,
                                                             &s_dx9.surfaces[i]);
            EngUtilsDX9_CheckResult(ENG_FUNC, "CreateOffscreenPlainSurface", result);
        }
        // If both attempts failed, every surface is released, so the next call starts over from
        // nothing.
        if (!s_dx9.surfaces[i])
        {
            DoSyncUsingLockedSurfaces(true);
            DebugError(ENG_FUNC, "Creation of surface %d failed", i);
            return false;
        }
    }
    PlatD3dSurface *fill = s_dx9.surfaces[s_dx9.surfaceIndex];
    if (!fill)
    {
        DebugError(ENG_FUNC, "Internal Error <%d>", s_dx9.surfaceIndex);
        return false;
    }
    EngUtilsDX9_CheckResult(ENG_FUNC, "ColorFill", PlatD3dDeviceColorFill(s_dx9.device, fill, nullptr, 0));
    // Index example: surface 0 is filled, the index becomes 1, and surface 1, filled on the call
    // before, is read. On the very first call the read surface has not been filled yet.
    s_dx9.surfaceIndex = 1 - s_dx9.surfaceIndex;
    // Reading the surface filled a frame ago waits until the processor got that far.
    PlatD3dLockedRect locked;
    // The lock's only purpose is the wait. A failed lock is ignored, and a successful one is
    // unlocked at once.
    if (PlatD3dSurfaceLockRect(s_dx9.surfaces[s_dx9.surfaceIndex], &locked, nullptr, PLAT_LOCK_READONLY) ==
        PLAT_D3D_OK)
        PlatD3dSurfaceUnlockRect(s_dx9.surfaces[s_dx9.surfaceIndex]);
    return true;
}

bool DoSyncUsingEvents(bool release)
{
    if (release)
    {
        if (s_dx9.query)
        {
            if (!s_dx9.device)
                DebugError(ENG_FUNC, "Could not cleanup as device not ok");
            else
                PlatD3dQueryRelease(s_dx9.query);
        }
        s_dx9.query = nullptr;
        return true;
    }
    // The query is created once and kept until a release.
    if (!s_dx9.query)
    {
        PlatResult result = PlatD3dDeviceCreateQuery(s_dx9.device, PLAT_QUERYTYPE_EVENT, &s_dx9.query);
        if (!EngUtilsDX9_CheckResult(ENG_FUNC, "CreateQuery", result))
            return false;
        if (!s_dx9.query)
        {
            DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
            return false;
        }
    }
    // A failed issue drops the query, so the next call creates a new one.
    if (!EngUtilsDX9_CheckResult(ENG_FUNC, "Issue", PlatD3dQueryIssue(s_dx9.query, PLAT_ISSUE_END)))
    {
        PlatD3dQueryRelease(s_dx9.query);
        s_dx9.query = nullptr;
        return false;
    }
    // Wait for the processor, but not for ever: a driver that never signals makes this
    // method fail, and the caller falls back.
    double deadline = EngMiscGetClock_PC() + s_dx9.eventWaitLimit;
    uint32_t done = 0;
    // The wait sleeps: a software rasteriser finishing the frame on its own threads
    // needs the processor this thread would otherwise spin on.
    while (PlatD3dQueryGetData(s_dx9.query, &done, sizeof(done), PLAT_GETDATA_FLUSH) == PLAT_D3D_FALSE)
    {
        double left = deadline - EngMiscGetClock_PC();
        if (left <= 0.0)
        {
            DebugError(ENG_FUNC, "Event query not done after %.2f s", s_dx9.eventWaitLimit);
            return false;
        }
        // A successful wait ends the loop without asking GetData again.
        if (PlatD3dQueryWait(s_dx9.query, left) == PLAT_D3D_OK)
            break;
    }
    return true;
}

// Method 0 uses locked surfaces and method 1 event queries. Any other value answers false and logs
// nothing.
bool DoSyncGpuWithCpu(int method, bool release)
{
    if (method == 0)
    {
        bool ok = DoSyncUsingLockedSurfaces(release);
        if (!ok)
            DebugError(ENG_FUNC, "DoSyncGpuWithCpuUsingLockedSurfaces() failed");
        return ok;
    }
    if (method == 1)
    {
        bool ok = DoSyncUsingEvents(release);
        if (!ok)
            DebugError(ENG_FUNC, "DoSyncGpuWithCpuUsingEvents() failed");
        return ok;
    }
    return false;
}
} // namespace

EngDeviceDX9 *EngDeviceDX9GetCurrent()
{
    return s_dx9.current;
}

PlatD3dDevice *EngDeviceDX9GetD3dDevice()
{
    return s_dx9.device;
}

PlatD3d *EngDeviceDX9GetD3d()
{
    return s_dx9.d3d;
}

void EngDeviceDX9AllowNoWindow(bool allow)
{
    s_dx9.allowNoWindow = allow;
}

void EngDeviceDX9SetEventWaitLimit(double seconds)
{
    s_dx9.eventWaitLimit = seconds;
}

// Enumeration callback. A format pair is accepted only when post-pixel-shader blending is
// supported on textures of the back-buffer format. Missing caps or no Direct3D object reject it.
bool EngDeviceDX9IsDeviceAcceptableCB(const PlatD3dCaps *caps, PlatD3dFormat adapterFormat,
                                      PlatD3dFormat backBufferFormat, bool windowed)
{
    if (!caps || !s_dx9.d3d)
        return false;
    return PlatD3dCheckDeviceFormat(s_dx9.d3d, caps->adapterOrdinal, caps->deviceType, adapterFormat,
                                    PLAT_USAGE_QUERY_POSTPIXELSHADER_BLENDING, PLAT_RTYPE_TEXTURE,
                                    backBufferFormat) == PLAT_D3D_OK;
}

// ---- Construction ----------------------------------------------------------------------

EngDeviceDX9::EngDeviceDX9(EngDevice *deviceOwner)
    : owner(deviceOwner), parentWindow(nullptr), created(0), lost(0), lossTime(0.0), driverErrorTold(0),
      settings(nullptr), stateBytes{}, backBufferDesc(), caps()
{
    EngWindow *window = owner ? owner->GetOwner() : nullptr;
    // Null when there is no owner or window. DoChangeDevice then refuses unless allowNoWindow is
    // set.
    parentWindow = window ? (void *)EngDeviceWindowHost()->getOsWindow(window) : nullptr;
    InitDefaults();
    // The destructor clears current only while it still points here, so destroying an older object
    // leaves a newer one current.
    s_dx9.current = this;
    PlatD3dSetLog(LogFromGraphicsStandIn);
}

EngDeviceDX9::~EngDeviceDX9()
{
    // Releases the module's shared device and Direct3D object, not only this object's state.
    Destroy();
    if (s_dx9.current == this)
        s_dx9.current = nullptr;
}

// ---- Creation --------------------------------------------------------------------------

bool EngDeviceDX9::Create(bool windowed, int width, int height, int depth, int refresh)
{
    // The order matters: the device must exist before render states are restored and the cursor
    // texture is loaded.
    if (!SetupCreate(windowed, width, height, depth, refresh))
        return false;
    RestoreRenderStates();
    EngTextureCursorLoad_DX9(owner ? owner->GetOwner() : nullptr);
    return true;
}

bool EngDeviceDX9::SetupCreate(bool windowed, int width, int height, int depth, int refresh)
{
    // Runs until both the created flag and the object are in place. The current SDK version is
    // tried first and the old one only when it fails; with neither, a popup is shown and creation
    // stops.
    if (!created || !s_dx9.d3d)
    {
        if (!PlatD3dxCheckVersion(PLAT_D3D_SDK_VERSION, 23))
        {
            if (!PlatD3dxCheckVersion(PLAT_D3D_SDK_VERSION_OLD, 23))
            {
                EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Error", "Incorrect DirectX Version");
                return false;
            }
            DebugInfo("[DxDevices] Init - Warning - Using DirectX V9.0b");
        }
        if (!s_dx9.d3d)
        {
            s_dx9.d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION);
            if (!s_dx9.d3d)
            {
                s_dx9.d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION_OLD);
                if (s_dx9.d3d)
                    DebugInfo("[DxDevices] Init - Warning - Created DirectX V9.0b");
            }
            if (!s_dx9.d3d)
            {
                DebugError(ENG_FUNC, "%s", PlatD3dGetErrorText());
                EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Error", "Could not create Direct3D Object");
                return false;
            }
        }
        created = 1;
        DebugInfo("[DxDevices] Init - DONE");
    }
    // Enumeration runs once; Destroy3DEnvironment cleans it up, so the next creation enumerates
    // again.
    if (!DxutEnumerationIsDone())
    {
        if (!DxutEnumerationInit() ||
            DxutEnumerationDoEnumerate(s_dx9.d3d, EngDeviceDX9IsDeviceAcceptableCB) != PLAT_D3D_OK)
        {
            DebugError(ENG_FUNC, "Enumeration failed");
            return false;
        }
    }
    // Depth counts only in full screen and when positive. A windowed 32-bit request leaves the
    // adapter format ignored.
    bool fullScreenDepth = depth >= 1 && !windowed;
    _DXUTMatchOptions options = {};
    options.adapterOrdinal = DXUTMT_PRESERVE_INPUT;
    options.deviceType = DXUTMT_IGNORE_INPUT;
    options.windowed = DXUTMT_PRESERVE_INPUT;
    options.adapterFormat = fullScreenDepth ? DXUTMT_CLOSEST_TO_INPUT : DXUTMT_IGNORE_INPUT;
    options.vertexProcessing = DXUTMT_IGNORE_INPUT;
    options.resolution = DXUTMT_CLOSEST_TO_INPUT;
    options.backBufferFormat = DXUTMT_IGNORE_INPUT;
    options.backBufferCount = DXUTMT_IGNORE_INPUT;
    options.multiSample = DXUTMT_PRESERVE_INPUT;

    _DXUTDeviceSettings wanted;
    memset(&wanted, 0, sizeof(wanted));
    wanted.adapterOrdinal = 0;
    // A negative width or height becomes 0 in the request.
    wanted.pp.backBufferWidth = (uint32_t)(width > 0 ? width : 0);
    wanted.pp.backBufferHeight = (uint32_t)(height > 0 ? height : 0);
    wanted.pp.windowed = windowed ? 1 : 0;
    ApplyWindowMultisample(&wanted.pp);
    if (fullScreenDepth)
        wanted.adapterFormat = depth == 32 ? PLAT_FMT_X8R8G8B8 : depth == 16 ? PLAT_FMT_R5G6B5 : PLAT_FMT_UNKNOWN;

    _DXUTDeviceSettings found;
    if (DXUTFindValidDeviceSettings(&found, &wanted, &options) != PLAT_D3D_OK)
    {
        DumpDevice("CreateDevice - FindValidDevice (failed)", &wanted);
        DebugError(ENG_FUNC, "Could not find valid settings");
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, "EngDeviceDX9::Create", "Could not find valid settings");
        return false;
    }
    if (!DoChangeDevice(&found))
    {
        DebugError(ENG_FUNC, "Could not change device");
        return false;
    }
    DebugInfo("[DxDevices] CreateDevice - DONE");
    return true;
}

// Copies the settings into memory of its own, releases the old device, creates the new one and
// reads back its description. The old settings block is kept as previous and freed on every exit
// once the copy is installed.
bool EngDeviceDX9::DoChangeDevice(const _DXUTDeviceSettings *newSettings)
{
    DebugInfo("[DxDevices] ChangeDevice - START");
    const char *caption = "EngDeviceDX9::DoChangeDevice";
    if (!s_dx9.d3d)
    {
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, caption, "No Direct3D Object");
        return false;
    }
    if (!parentWindow && !s_dx9.allowNoWindow)
    {
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, caption, "No parent window");
        return false;
    }
    _DXUTDeviceSettings *copy = (_DXUTDeviceSettings *)EngMalloc(sizeof(_DXUTDeviceSettings), ENG_FUNC, true);
    if (!copy)
    {
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, caption, "No memory");
        return false;
    }
    *copy = *newSettings;
    _DXUTDeviceSettings *previous = settings;
    settings = copy;
    // false keeps settings, which now points at the new copy.
    Cleanup3DEnvironment(false);
    DebugInfo("[DxDevices] ChangeDevice - create - START");
    // The software renderer warning is shown only on a first creation, when there were no earlier
    // settings.
    if (!previous && settings->deviceType == PLAT_DEVTYPE_REF)
        EngMiscShowPopupMessage(ENG_POPUP_WARNING, nullptr, "Switching to sofware renderer and no hardware renderer found.");
    // Multisampling is applied again from the screen settings, overriding what matching found.
    ApplyWindowMultisample(&settings->pp);
    settings->pp.deviceWindow = parentWindow;
    DumpDevice("ChangeDevice - CreateDevice", settings);

    PlatResult result = PlatD3dCreateDevice(s_dx9.d3d, settings->adapterOrdinal, settings->deviceType, parentWindow,
                                            settings->behaviorFlags, &settings->pp, &s_dx9.device);
    if (result != PLAT_D3D_OK)
    {
        // Running out of video memory with anti-aliasing on suggests turning it off or lowering
        // the resolution.
        if (result == PLAT_D3DERR_OUTOFVIDEOMEMORY)
        {
            if (settings->pp.multiSampleType != 0)
                EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Cannot Create Direct 3D Device",
                                        "Try turning off anti aliasing, or running in a lower resolution.");
            else
                EngMiscShowPopupMessage(ENG_POPUP_ERROR, caption, "Could not create the Direct3D device");
        }
        else
        {
            EngUtilsDX9_CheckResult(ENG_FUNC, "CreateDevice", result);
            DebugError(ENG_FUNC, "%s", PlatD3dGetErrorText());
            EngMiscShowPopupMessage(ENG_POPUP_ERROR, caption, "Error creating the Direct3D device");
        }
        EngFree(previous, false, ENG_FUNC);
        // Cleared so later calls see no device and return early.
        s_dx9.device = nullptr;
        return false;
    }
    // The render state follows whether the created device is multisampled.
    bool multisample = settings->pp.multiSampleType != 0;
    EngUtilsDX9_CheckResult("DXUTChangeDevice", multisample ? "SetRenderState(MS-On)" : "SetRenderState(MS-Off)",
                            PlatD3dDeviceSetRenderState(s_dx9.device, PLAT_RS_MULTISAMPLEANTIALIAS, multisample));
    s_dx9.deviceType = settings->deviceType;
    s_dx9.backBufferFormat = settings->pp.backBufferFormat;
    DebugInfo("[DxDevices] GL renderer: %s", PlatD3dDeviceGetRendererText(s_dx9.device));
    EngWindow *window = owner ? owner->GetOwner() : nullptr;
    if (window)
    {
        char alpha = 0;
        // The window is told the final mode, with the bit depth taken from the back-buffer format.
        EngDeviceWindowHost()->setScreenSize(
            window, settings->pp.windowed ? 1 : 0, (int)settings->pp.backBufferWidth,
            (int)settings->pp.backBufferHeight,
            EngUtilsDX9_GetBitdepthFromFormat(settings->pp.backBufferFormat, &alpha, true),
            (int)settings->pp.fullScreenRefreshRate);
    }
    DebugInfo("[DxDevices] ChangeDevice - create - DONE");
    DebugInfo("[DxDevices] ChangeDevice - Initialise 3D - START");
    if (!Init3DEnvironment())
    {
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, caption, "Init3DEnvironment() failed");
        EngFree(previous, false, ENG_FUNC);
        return false;
    }
    _DxutEnumAdapterInfo *adapter = nullptr;
    if (!DxutEnumerationGetAdapterInfoNew(settings->adapterOrdinal, &adapter))
    {
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, caption, "DxutEnumerationGetAdapterInfoNew() failed");
        EngFree(previous, false, ENG_FUNC);
        return false;
    }
    DebugInfo("[DxDevices] ChangeDevice - Initialise 3D - DONE");
    EngFree(previous, false, ENG_FUNC);
    DebugInfo("[DxDevices] ChangeDevice - DONE");
    return true;
}

bool EngDeviceDX9::Init3DEnvironment()
{
    if (!s_dx9.device)
    {
        DebugError(ENG_FUNC, "No Device");
        return false;
    }
    // A new device: its first failing present is told again.
    driverErrorTold = 0;
    if (!parentWindow && !s_dx9.allowNoWindow)
    {
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, "EngDeviceDX9::Init3DEnvironment", "No parent window");
        return false;
    }
    // The back-buffer description and caps are cached in members. Cleanup3DEnvironment zeroes
    // them.
    if (!EngUtilsDX9_CheckResult("DXUTPrepareDevice", "GetBackBuffer",
                                 PlatD3dDeviceGetBackBufferDesc(s_dx9.device, 0, &backBufferDesc)))
        return false;
    return EngUtilsDX9_CheckResult("DXUTPrepareDevice", "GetDeviceCaps",
                                   PlatD3dDeviceGetDeviceCaps(s_dx9.device, &caps));
}

// ---- Frame -------------------------------------------------------------------------------

bool EngDeviceDX9::IsReady()
{
    // Answers whether the Direct3D object exists, not whether a device does.
    return created && s_dx9.d3d;
}

bool EngDeviceDX9::BeginRendering()
{
    if (!s_dx9.device)
        return false;
    // While lost, each call tests the cooperative level and begins no scene. Re-creation is
    // requested only when the device is no longer lost, a main window and EngMainDevice exist, and
    // more than 5 seconds have passed. Lost at 100.0, nothing happens at 104.0, and re-creation is
    // asked for at 105.1.
    if (lost)
    {
        PlatResult level = PlatD3dDeviceTestCooperativeLevel(s_dx9.device);
        EngWindow *window = MainWindow();
        if (level != PLAT_D3DERR_DEVICELOST && window && EngMainDevice && lossTime + 5.0 < EngFrameTiming.currentTime)
        {
            DebugInfo("Re-creating device that was lost.");
            lossTime = 0.0;
            lost = 0;
            EngDeviceWindowHost()->requestDeviceRecreation(window);
        }
        return false;
    }
    // An open scene is ended first, so BeginScene is never nested.
    if (rendering)
    {
        DebugError(ENG_FUNC, "Already rendering");
        EndRendering();
    }
    if (!EngUtilsDX9_CheckResult(ENG_FUNC, "BeginScene", PlatD3dDeviceBeginScene(s_dx9.device)))
        return false;
    rendering = 1;
    return true;
}

bool EngDeviceDX9::BeginRenderingIfNotRendering()
{
    if (rendering)
        return false;
    // False too when no scene could begin (a lost device): the caller then has none to end.
    return BeginRendering();
}

void EngDeviceDX9::EndRendering()
{
    if (!s_dx9.device)
        return;
    // An end without a begin is logged and ignored.
    if (!rendering)
    {
        DebugError(ENG_FUNC, "Not rendering");
        return;
    }
    PlatD3dDeviceEndScene(s_dx9.device);
    rendering = 0;
}

void EngDeviceDX9::SwapBuffers()
{
    if (!s_dx9.device)
    {
        DebugError(ENG_FUNC, "No device");
        return;
    }
    PlatResult result = PlatD3dDevicePresent(s_dx9.device);
    if (result == PLAT_D3D_OK)
        return;
    // Logged only once per device; Init3DEnvironment clears the flag.
    if (result == PLAT_D3DERR_DRIVERINTERNALERROR)
    {
        // A present failing between good ones: the frame's alone, not worth a line each time.
        if (!driverErrorTold)
            DebugError(ENG_FUNC, "Internal Driver Error");
        driverErrorTold = 1;
    }
    else if (result == PLAT_D3DERR_DEVICELOST)
    {
        DebugInfo("Warning: Device Lost...");
        lost = 1;
        // Keeps the time of the first loss and is cleared only when re-creation is requested, so
        // repeated lost presents do not push the 5-second wait back.
        if (lossTime == 0.0)
            lossTime = EngFrameTiming.currentTime;
    }
    else
        DebugError(ENG_FUNC, "Unexpected error.");
}

// ---- GPU sync --------------------------------------------------------------------------

void EngDeviceDX9::SyncWithGPU()
{
    // A lost device draws nothing to wait for, and its waits may fail: they must not cost
    // the method for the rest of the run.
    if (!s_dx9.device || lost)
        return;
    // The method comes from the engine settings; any value other than 0 or 1 skips syncing.
    int method = EngDeviceGetGpuSyncMethod();
    if (method != 0 && method != 1)
        return;
    if (DoSyncGpuWithCpu(method, false))
        return;
    // Released after the failure, so a later attempt rebuilds its objects.
    DoSyncGpuWithCpu(method, true);
    DebugError(ENG_FUNC, "Sync method %d failed", method);
    if (EngDeviceGetGpuSyncFallBack())
    {
        // Swaps 0 and 1.
        method = 1 - method;
        // The other method gets one chance; a second failure turns syncing off.
        EngDeviceSetGpuSync(true, method, false);
        DebugInfo("EngDeviceDX9::SyncWithGPU - Trying method %d ...", method);
        if (DoSyncGpuWithCpu(method, false))
            return;
        DoSyncGpuWithCpu(method, true);
        DebugError(ENG_FUNC, "Sync method %d failed", method);
    }
    // Reached when fallback is off or the other method failed too.
    EngDeviceSetGpuSync(false, 0, false);
}

// ---- Destruction ----------------------------------------------------------------------

void EngDeviceDX9::Destroy()
{
    // Both methods are released, whichever was in use, while the device still exists so their
    // releases can run.
    DoSyncGpuWithCpu(0, true);
    DoSyncGpuWithCpu(1, true);
    EngDimReset();
    EngTextureCursorRelease_DX9(owner ? owner->GetOwner() : nullptr);
    Destroy3DEnvironment();
    // Cleared so the next SetupCreate makes the Direct3D object again.
    created = 0;
}

void EngDeviceDX9::Destroy3DEnvironment()
{
    Cleanup3DEnvironment(true);
    DxutEnumerationCleanup();
    if (s_dx9.device)
    {
        PlatD3dDeviceRelease(s_dx9.device);
        s_dx9.device = nullptr;
    }
    if (s_dx9.d3d)
    {
        PlatD3dRelease(s_dx9.d3d);
        s_dx9.d3d = nullptr;
    }
}

// DoChangeDevice passes false to keep the settings it has just installed; destruction passes true.
void EngDeviceDX9::Cleanup3DEnvironment(bool freeSettings)
{
    if (!s_dx9.device)
    {
        // A creation that failed keeps the settings it tried, and no device.
        if (freeSettings)
        {
            EngFree(settings, false, ENG_FUNC);
            settings = nullptr;
        }
        return;
    }
    DebugInfo("[DxDevices] Cleanup - START");
    // How the device's frames were drawn, when only what changed is drawn.
    PlatD3dDamageStats frames = {};
    if (PlatD3dDeviceGetDamageStats(s_dx9.device, &frames))
        DebugInfo("[DxDevices] Frames drawn whole %llu (first %llu, other calls %llu, a texture changed %llu, too "
                  "much changed %llu, layer kept %llu), in changed areas %llu, unchanged %llu",
                  (unsigned long long)frames.wholeFrames, (unsigned long long)frames.wholeFirst,
                  (unsigned long long)frames.wholeForCalls, (unsigned long long)frames.wholeForTexture,
                  (unsigned long long)frames.wholeForDamage, (unsigned long long)frames.wholeForLayer,
                  (unsigned long long)frames.partialFrames, (unsigned long long)frames.unchangedFrames);
    // Cached state bytes are zeroed, so nothing recorded for the old device carries over to a new
    // one.
    memset(stateBytes, 0, sizeof(stateBytes));
    DebugInfo("[DxDevices] Cleanup - Releasing - START");
    // Every texture, buffer or query still alive holds a reference.
    uint32_t left = PlatD3dDeviceRelease(s_dx9.device);
    // Logs how many references were still held when the device was released.
    if (left > 0)
        DebugError(ENG_FUNC, "Graphics objects not released [%u]", left);
    DebugInfo("[DxDevices] Cleanup - Releasing - DONE");
    s_dx9.device = nullptr;
    if (freeSettings)
    {
        EngFree(settings, false, ENG_FUNC);
        settings = nullptr;
    }
    // Zeroed here; Init3DEnvironment fills them again for the next device.
    memset(&backBufferDesc, 0, sizeof(backBufferDesc));
    memset(&caps, 0, sizeof(caps));
    DebugInfo("[DxDevices] Cleanup - DONE");
}
