// The main window's portable part: creation parameters, the published screen state,
// the graphics device's life cycle with the program's callbacks, full-screen toggles,
// resolution changes, activation and resizing. The OS window and its messages are in
// EngWindow_PC.cpp.
//
// Sections: globals and construction; screen state; device life cycle; toggles and
// resolution changes; activation and size.
#include "EngWindow.h"

#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "EngResModes.h"

// ---- Globals and construction -----------------------------------------------------------

// The window as the device sees it.
namespace
{
// The device layer reaches the window only through the functions in kWindowHost; this one answers
// null while eng_main_program is unset, so the device can run before any program exists.
EngWindow *HostMainWindow()
{
    return eng_main_program ? eng_main_program->GetMainWindow() : nullptr;
}

PlatWindow *HostOsWindow(EngWindow *window)
{
    return window->GetOSWindow();
}

void HostSetScreenSize(EngWindow *window, int windowed, int width, int height, int depth, int refresh)
{
    window->SetScreenSize(windowed, width, height, depth, refresh);
}

void HostRequestDeviceRecreation(EngWindow *window)
{
    window->RequestDeviceRecreation();
}

// Hiding and then showing sets textureCursor.visible back to 1. The system cursor returns only
// when no texture cursor is on; with one on it stays hidden. Both calls do nothing before the
// window is created.
void HostRestoreSystemCursor(EngWindow *window)
{
    window->HideMouseCursor();
    window->ShowMouseCursor();
}

_EngTextureCursor *HostTextureCursor(EngWindow *window)
{
    return &window->textureCursor;
}

// Aggregate initialisation is positional, so these six functions must stay in the order of the
// fields of _EngDeviceWindowHost.
const _EngDeviceWindowHost kWindowHost = {HostMainWindow,          HostOsWindow,        HostSetScreenSize,
                                          HostRequestDeviceRecreation, HostRestoreSystemCursor, HostTextureCursor};
} // namespace

// A null pointer is ignored. Zeroing first leaves every field not set below at 0: no
// multisampling, vertical sync 0 (automatic), cursorResource 0 (the standard arrow), flag 0, and
// reserved cleared.
void EngWindowSetDefaultParms(_EngCreateWindowParms *parms)
{
    if (!parms)
        return;
    memset(parms, 0, sizeof(*parms));
    parms->x = -1;
    parms->y = -1;
    parms->width = 1024;
    parms->height = 768;
    parms->depth = 32;
    parms->windowed = 1;
    parms->refresh = 60;
    EngSafeStrcpy(parms->className, "EngineClass", sizeof(parms->className));
}

EngWindow::EngWindow(EngProgram *owner, const char *windowTitle)
    : textureCursor(), program(owner), osWindow(nullptr), device(nullptr), style(0), parms(), created(0),
      active(1), recreating(0), recreateRequest(0), resolutionPending(0), resolutionCallback(nullptr),
      resolutionUser(0), minimised(0), maximised(0), mouseOutside(1), leftHeldOnLeave(0), toggleKeyHeld(0),
      releasedOutside(0),
      lastCursorX(-1), lastCursorY(-1), lastDoubleClickTime(0.0), keepAspect{0, 0}, windowedWidth(1024),
      windowedHeight(768), modes(nullptr)
{
    // Each EngWindow constructed registers the same host table again, so the device layer always
    // points at these free functions, not at a particular window.
    EngDeviceSetWindowHost(&kWindowHost);
    EngSafeStrcpy(title, windowTitle ? windowTitle : "", sizeof(title));
    EngWindowSetDefaultParms(&parms);
    // Every one-shot setting starts at -1 (keep), so the first toggle or resolution change uses
    // only its own values.
    for (int32_t &value : oneShot)
        value = -1;
    textureCursor.visible = 1;
}

EngWindow::~EngWindow()
{
    Destroy();
    delete modes;
}

// Returns 1 on success and 0 on failure. A negative result from PreCreateWindowCB is passed
// straight back with nothing created. Without a program the callback is skipped as if it had
// returned 1.
signed char EngWindow::Create(_EngCreateWindowParms *createParms)
{
    if (!createParms)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return 0;
    }
    signed char result = program ? program->PreCreateWindowCB(createParms) : 1;
    if (result == 0)
    {
        DebugError(ENG_FUNC, "PreCreateWindowCB() failed");
        return 0;
    }
    if (result < 0)
        return result;
    // The callback may have changed the parameters, so they are copied only after it. A windowed
    // start also records its size as the one a later toggle back to windowed returns to.
    parms = *createParms;
    if (parms.windowed)
    {
        windowedWidth = parms.width;
        windowedHeight = parms.height;
    }
    if (!CreateOSWindow())
        return 0;
    created = 1;
    // The multisample and vertical-sync choices reach the screen settings only after the OS window
    // exists; CreateOSWindow has already published the client size.
    EngScreenSettings.multisampleLevel = parms.multisampleLevel;
    EngScreenSettings.multisampleType = parms.multisampleType;
    EngScreenSettings.multisampleQuality = parms.multisampleQuality;
    EngScreenSettings.verticalSync = parms.verticalSync;
    if (program)
        program->SetMainWindow(this);
    return 1;
}

void EngWindow::Destroy()
{
    // Device first, then the OS window: the release callbacks run while the window still exists.
    // Both calls return early when their part is already gone, so this is safe to reach again from
    // the destructor.
    DestroyGraphicsDevice();
    DestroyOSWindow();
    created = 0;
}

// ---- Screen state ----------------------------------------------------------------------------

void EngWindow::SetKeepAspect(bool width, bool height)
{
    keepAspect[0] = width ? 1 : 0;
    keepAspect[1] = height ? 1 : 0;
    // -1 and zeros keep every stored size and only recompute the corrections with the new flags.
    SetScreenSize(-1, 0, 0, 0, 0);
}

void EngWindow::SetScreenSize(int windowed, int width, int height, int depth, int refresh)
{
    _EngScreenSettings &screen = EngScreenSettings;
    if (windowed == 0 || windowed == 1)
        screen.windowed = (uint8_t)windowed;
    if (width >= 1)
        screen.width = width;
    if (height >= 1)
        screen.height = height;
    if (depth >= 1)
        screen.depth = depth;
    if (refresh >= 1)
        screen.refresh = refresh;
    // Width and height stay at least 1, so the divisions below never divide by zero.
    if (screen.width < 1)
        screen.width = 1;
    if (screen.height < 1)
        screen.height = 1;

    // Example: 1280x720 gives scaleToScreen 2.0 and 1.5, scaleToVirtual 0.5 and 0.667, and aspect
    // 1.78 and 0.5625.
    float w = (float)screen.width, h = (float)screen.height;
    screen.portrait = screen.height > screen.width ? 1 : 0;
    screen.scaleToScreenX = w / 640.0f;
    screen.scaleToScreenY = h / 480.0f;
    screen.scaleToVirtualX = 640.0f / w;
    screen.scaleToVirtualY = 480.0f / h;
    screen.aspectWidthOverHeight = w / h;
    screen.aspectHeightOverWidth = h / w;
    // 1.3333334 is the 4:3 aspect of the 640x480 virtual screen. At 1280x720, widthCorrection is
    // (720/1280)*1.3333 = 0.75. A 4:3 or narrower screen, or keepAspect[0], gives 1.
    float widthCorrection = (h / w) * 1.3333334f;
    screen.widthCorrection = keepAspect[0] || widthCorrection > 1.0f ? 1.0f : widthCorrection;
    // Below 1 only on portrait screens: 720x1280 gives 0.5625, while 1280x720 gives 1.78, which is
    // clamped to 1. heightCorrection2 is set to the same value.
    float heightCorrection = w / h;
    screen.heightCorrection = keepAspect[1] || heightCorrection > 1.0f ? 1.0f : heightCorrection;
    screen.heightCorrection2 = screen.heightCorrection;
    // A square screen counts as landscape here, as it does for portrait above.
    EngMainSetOrientation(screen.width < screen.height ? ENG_ORIENTATION_PORTRAIT : ENG_ORIENTATION_LANDSCAPE);
    // Only a live device is told. Before that, DoCreateGraphicsDevice reads the new size from
    // EngScreenSettings when it creates the device.
    if (device && device->IsCreated())
        device->UpdateViewportAfterResize();
}

// ---- Device life cycle ---------------------------------------------------------------------------

signed char EngWindow::CreateGraphicsDevice()
{
    // Returns 1 on success, 0 on failure, or a negative callback result unchanged.
    if (!program)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return 0;
    }
    // While recreating, the program's device init callbacks are skipped, so only the
    // graphics-object callbacks in DoCreateGraphicsDevice run again.
    if (!recreating)
    {
        signed char result = program->PreDeviceInitCB();
        if (result == 0)
        {
            DebugError(ENG_FUNC, "PreDeviceInitCB() failed");
            return 0;
        }
        if (result < 0)
            return result;
    }
    // DestroyGraphicsDevice deletes the front end, so after a teardown a new EngDevice is made
    // here.
    if (!device)
        device = new EngDevice(this);
    if (!DoCreateGraphicsDevice(true))
    {
        DebugError(ENG_FUNC, "DoCreateGraphicsDevice() failed");
        return 0;
    }
    if (!recreating)
    {
        signed char result = program->PostDeviceInitCB();
        if (result == 0)
        {
            DebugError(ENG_FUNC, "PostDeviceInitCB() failed");
            return 0;
        }
        if (result < 0)
            return result;
        // Reached only on a first full creation, because the recreating path skips this block.
        program->SetPostDeviceInitDone();
    }
    return 1;
}

// With createDevice false the existing device is kept and only the graphics objects are rebuilt.
// Pre, Create and Post run in that order and stop at the first failure. A negative Pre or Post
// result fails without being logged; only 0 is reported.
bool EngWindow::DoCreateGraphicsDevice(bool createDevice)
{
    if (createDevice)
    {
        if (device && device->IsCreated())
        {
            DebugError(ENG_FUNC, "Device already created");
            return true;
        }
        const _EngScreenSettings &screen = EngScreenSettings;
        if (!device || !device->Create(screen.windowed != 0, screen.width, screen.height, screen.depth,
                                       screen.refresh))
            return false;
    }
    if (!device || !device->IsCreated())
    {
        DebugError(ENG_FUNC, "No device.");
        return false;
    }
    signed char result = program->PreCreateGraphicsObjectsCB();
    if (result < 1)
    {
        if (result == 0)
            DebugError(ENG_FUNC, "PreCreateGraphicsObjectsCB() failed");
        return false;
    }
    if (!program->CreateGraphicsObjectsCB())
    {
        DebugError(ENG_FUNC, "CreateGraphicsObjectsCB() failed");
        return false;
    }
    result = program->PostCreateGraphicsObjectsCB();
    if (result < 1)
    {
        if (result == 0)
            DebugError(ENG_FUNC, "PostCreateGraphicsObjectsCB() failed");
        return false;
    }
    program->AfterGraphicsObjectsCreatedCB();
    return true;
}

// Pre and Release run while the device is still alive; Post runs after it is destroyed. With
// destroyDevice false the device stays and only the objects are released.
bool EngWindow::DoDestroyGraphicsDevice(bool destroyDevice)
{
    if (!device)
    {
        DebugError(ENG_FUNC, "No device");
        return false;
    }
    program->PreReleaseGraphicsObjectsCB();
    program->ReleaseGraphicsObjectsCB();
    if (destroyDevice)
        device->Destroy();
    program->PostReleaseGraphicsObjectsCB();
    return true;
}

void EngWindow::DestroyGraphicsDevice()
{
    // Nothing to do for a device that was never made (or is already gone).
    if (!device)
        return;
    // Skipped while recreating, matching the init callbacks that CreateGraphicsDevice skips, so
    // the program sees one device life across mode changes.
    if (!recreating && program)
        program->PreDestroyDeviceCB();
    if (device->IsCreated())
        DoDestroyGraphicsDevice(true);
    delete device;
    device = nullptr;
    if (!recreating && program)
        program->PostDestroyDeviceCB();
    // The next mouse move inside the window then re-reads the button states from the system,
    // because HandleMessage checks mouseOutside.
    mouseOutside = 1;
}

bool EngWindow::DoRecreateDevice(int deviceType)
{
    if (!device)
    {
        DebugError(ENG_FUNC, "No device");
        return false;
    }
    // The mode is made ready before anything is released: a window that cannot take it
    // keeps the device it has.
    if (!PrepareMode())
    {
        DebugError(ENG_FUNC, "Could not prepare mode");
        return false;
    }
    // The flag is restored rather than cleared, so a caller that had already set recreating finds
    // it still set.
    uint8_t wasRecreating = recreating;
    recreating = 1;
    DestroyGraphicsDevice();
    // Only a result above 0 counts, so a negative callback result is also a failure here.
    bool ok = CreateGraphicsDevice() > 0;
    recreating = wasRecreating;
    if (!ok)
        DebugError(ENG_FUNC, "Could not re-create graphics device and/or objects");
    return ok;
}

// ---- Toggles and resolution changes ----------------------------------------------------------------

void EngWindow::SetDeviceSettings(int windowedW, int windowedH, int windowedDepth, int windowedRefresh,
                                  int windowX, int windowY, int fullScreenWidth, int fullScreenHeight,
                                  int fullScreenDepth, int fullScreenRefresh)
{
    // This order is the layout PickMode reads: [0..3] windowed width, height, depth and refresh;
    // [4..5] window x and y; [6..9] full-screen width, height, depth and refresh.
    const int32_t values[10] = {windowedW,       windowedH,       windowedDepth, windowedRefresh,
                                windowX,         windowY,         fullScreenWidth, fullScreenHeight,
                                fullScreenDepth, fullScreenRefresh};
    memcpy(oneShot, values, sizeof(oneShot));
}

// Only the request is recorded. Service later runs DoChangeResolution and then calls the callback
// with user. A second request before then replaces the first callback.
void EngWindow::RequestResolutionChange(EngResolutionChangedFn callback, uint32_t user)
{
    resolutionPending = 1;
    resolutionCallback = callback;
    resolutionUser = user;
}

bool EngWindow::PrepareModeChange(const char *function)
{
    if (!device)
    {
        DebugError(function, "Device not created");
        return false;
    }
    // The mode list is made on first use and kept until the destructor deletes it.
    if (!modes)
        modes = new EngResModes();
    if (!modes->IsSetup())
    {
        DebugError(function, "No modes.");
        return false;
    }
    return true;
}

static void EngWindowPickValue(int32_t &value, int32_t oneShotValue)
{
    // Only positive values override, so -1 and 0 both keep the value passed in.
    if (oneShotValue > 0)
        value = oneShotValue;
}

void EngWindow::PickMode(bool windowed, int32_t *width, int32_t *height, int32_t *depth, int32_t *refresh)
{
    // The one-shot settings of the kind of play override the values given, once.
    const int32_t *wanted = windowed ? &oneShot[0] : &oneShot[6];
    EngWindowPickValue(*width, wanted[0]);
    EngWindowPickValue(*height, wanted[1]);
    EngWindowPickValue(*depth, wanted[2]);
    EngWindowPickValue(*refresh, wanted[3]);
    // The place is taken only when both coordinates are 0 or more; a -1 in either keeps parms.x
    // and parms.y.
    if (windowed && oneShot[4] >= 0 && oneShot[5] >= 0)
    {
        parms.x = oneShot[4];
        parms.y = oneShot[5];
    }
    if (!windowed)
    {
        int32_t format = 0;
        // The requested size is replaced by the closest listed full-screen mode; format is not
        // used afterwards.
        modes->GetClosestFullScreenModeToMode(width, height, depth, &format);
    }
    else
        FitWindowToWorkArea(width, height);
    // All ten values are reset, including those for the other kind of play, so the settings apply
    // to one change only.
    for (int32_t &value : oneShot)
        value = -1;
}

void EngWindow::FitWindowToWorkArea(int32_t *width, int32_t *height)
{
    // A window asked for at a size the screen it goes back to cannot hold (the size kept
    // from a larger screen, or one as tall as a 768-line mode on a 720-line screen) would
    // be centred with its edges, and the buttons there, off the screen.
    int workX = 0, workY = 0, workWidth = 0, workHeight = 0;
    EngMiscGetDesktopDimensions_PC(&workX, &workY, &workWidth, &workHeight, true, true);
    // A work-area side of 0 or less is treated as no answer and leaves that dimension as it is.
    if (workWidth > 0 && *width > workWidth)
        *width = workWidth;
    if (workHeight > 0 && *height > workHeight)
        *height = workHeight;
    // A kept place (-1: the system's) moves in so that the whole window is on the screen.
    if (workWidth > 0 && parms.x >= 0 && parms.x + *width > workX + workWidth)
        parms.x = workX + workWidth - *width;
    // Example: work area at y 0 and 720 high, a window at y 100 that is 720 high: 100 + 720 > 720,
    // so y becomes 0.
    if (workHeight > 0 && parms.y >= 0 && parms.y + *height > workY + workHeight)
        parms.y = workY + workHeight - *height;
}

bool EngWindow::ToggleFullscreenMode()
{
    if (!PrepareModeChange(ENG_FUNC))
        return false;
    // The direction comes from the current state: full screen goes back to windowedWidth x
    // windowedHeight, and windowed goes full screen.
    bool toWindowed = EngScreenSettings.windowed == 0;
    int32_t width = windowedWidth, height = windowedHeight;
    int32_t depth = EngScreenSettings.depth, refresh = EngScreenSettings.refresh;
    // Going to full screen first saves the current windowed size and place, so that a later toggle
    // can return to them.
    if (!toWindowed)
    {
        windowedWidth = EngScreenSettings.width;
        windowedHeight = EngScreenSettings.height;
        GetWindowPos(&parms.x, &parms.y);
        // Without a wanted size the desktop's own mode is the natural full screen.
        int32_t format = 0;
        modes->GetWindowedModeDetails(&width, &height, &depth, &format);
    }
    PickMode(toWindowed, &width, &height, &depth, &refresh);
    return RecreateForMode(toWindowed, width, height, depth, refresh);
}

bool EngWindow::DoChangeResolution()
{
    if (!PrepareModeChange(ENG_FUNC))
        return false;
    // Keeps the current kind of play and size unless one-shot settings change them. A windowed
    // place is read first, so the new window opens where the old one was.
    bool windowed = EngScreenSettings.windowed != 0;
    int32_t width = EngScreenSettings.width, height = EngScreenSettings.height;
    int32_t depth = EngScreenSettings.depth, refresh = EngScreenSettings.refresh;
    if (windowed)
        GetWindowPos(&parms.x, &parms.y);
    PickMode(windowed, &width, &height, &depth, &refresh);
    return RecreateForMode(windowed, width, height, depth, refresh);
}

bool EngWindow::RecreateForMode(bool windowed, int width, int height, int depth, int refresh)
{
    int oldOrientation = EngScreenSettings.orientation;
    // Both device and window are remade with recreating set. The device init and destroy
    // callbacks, the icon and the power notices are therefore not repeated.
    recreating = 1;
    DestroyGraphicsDevice();
    DestroyOSWindow();
    parms.windowed = windowed ? 1 : 0;
    parms.width = width;
    parms.height = height;
    parms.depth = depth;
    parms.refresh = refresh;
    if (!CreateOSWindow())
    {
        // recreating is cleared on every exit, whether the re-creation succeeds or fails.
        recreating = 0;
        DebugError(ENG_FUNC, "Could not re-create window");
        return false;
    }
    if (CreateGraphicsDevice() < 1)
    {
        recreating = 0;
        DebugError(ENG_FUNC, "Could not re-create graphics device and/or objects");
        return false;
    }
    recreating = 0;
    // The published size comes from the new window's client area, not from the requested width and
    // height.
    int clientWidth = 0, clientHeight = 0;
    GetClientSize(&clientWidth, &clientHeight);
    SetScreenSize(windowed ? 1 : 0, clientWidth, clientHeight, depth, refresh);
    program->AfterGraphicsObjectsCreatedCB();
    // ModeChangedCB runs only when the orientation actually flipped.
    if (EngScreenSettings.orientation != oldOrientation)
        program->ModeChangedCB(EngScreenSettings.orientation);
    return true;
}

// ---- Activation and size ----------------------------------------------------------------------------

void EngWindow::HandleActivation(bool nowActive)
{
    // Ignored while quitting, during a re-creation, and when the state is unchanged, so repeated
    // activation messages do nothing.
    if (program->IsQuitting() || recreating || (active != 0) == nowActive)
        return;
    active = nowActive ? 1 : 0;
    bool fullScreen = EngScreenSettings.windowed == 0;
    if (nowActive)
    {
        // Clears the Alt, F10, F11 and F12 states that system key messages set, so a key held as
        // focus left does not read as down.
        EngKeyStates[ENG_VK_MENU] = 0;
        EngKeyStates[ENG_VK_F10] = 0;
        EngKeyStates[ENG_VK_F11] = 0;
        EngKeyStates[ENG_VK_F12] = 0;
        // A full-screen device given up on deactivation is rebuilt here: the mode is set again,
        // then device and objects. Failing at either step ends the program with -1.
        if (fullScreen && device && !device->IsCreated())
        {
            if (!PrepareMode())
            {
                program->ForceExitNow("ERROR", "Could not prepare for fullscreen mode", false);
                EngMainCallExit(-1);
                return;
            }
            if (!DoCreateGraphicsDevice(true))
            {
                program->ForceExitNow("ERROR", "Could not re-create graphics device and/or objects", false);
                EngMainCallExit(-1);
                return;
            }
        }
    }
    else if (fullScreen && device && device->IsCreated())
    {
        // A full-screen device cannot stay behind another window: give it up until the
        // window is active again.
        DoDestroyGraphicsDevice(true);
        MinimiseOSWindow();
    }
    program->ActivationChangedCB(nowActive);
    program->RequestEventDrivenKeepDrawing();
}

void EngWindow::HandleResize(bool forced)
{
    int width = 0, height = 0;
    GetClientSize(&width, &height);
    // Unforced calls skip an empty client area and an unchanged size; a forced call (maximise)
    // always goes on.
    if (!forced && (width < 1 || height < 1 ||
                    (width == EngScreenSettings.width && height == EngScreenSettings.height)))
        return;
    int oldOrientation = EngScreenSettings.orientation;
    SetScreenSize(-1, width, height, 0, 0);
    if (device && device->IsCreated())
    {
        // A live device is fully re-created at the new size before its viewport is updated.
        DoRecreateDevice(EngProgramGetMainDeviceType());
        if (device)
            device->UpdateViewportAfterResize();
    }
    program->AfterGraphicsObjectsCreatedCB();
    program->RequestEventDrivenKeepDrawing();
    if (EngScreenSettings.orientation != oldOrientation)
        program->ModeChangedCB(EngScreenSettings.orientation);
}

void EngWindow::HandleSize(int kind)
{
    // Minimising deactivates; every other size message activates before the size is handled.
    HandleActivation(kind != ENG_SIZE_MINIMISED);
    switch (kind)
    {
    case ENG_SIZE_MAXIMISED:
        minimised = 0;
        maximised = 1;
        HandleResize(true);
        break;
    case ENG_SIZE_MINIMISED:
        minimised = 1;
        // With an empty client area this resize returns at once; the minimised report still goes
        // out.
        HandleResize(false);
        program->MinimisedChangedCB(1);
        break;
    case ENG_SIZE_RESTORED:
        // Restoring from maximised re-reads the size, and restoring from minimised reports
        // MinimisedChangedCB(0). Both checks run, because a window can be both.
        if (maximised)
        {
            maximised = 0;
            HandleResize(false);
        }
        if (minimised)
        {
            minimised = 0;
            program->MinimisedChangedCB(0);
        }
        break;
    default:
        break;
    }
}

void EngWindow::SendInput(int32_t event, int32_t a, int32_t b, bool fromMouseMove)
{
    // Input goes to the global main program, not to this window's program member. Every event also
    // asks for a redraw, flagged when it comes from a mouse move.
    if (eng_main_program)
        eng_main_program->InputCB(event, a, b);
    if (eng_main_program)
        eng_main_program->RequestEventDrivenRedraw(fromMouseMove);
}
