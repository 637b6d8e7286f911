// The GUI root: life cycle, input flow, tick and drawing passes, the one-slot message
// queue, lookups by ids, settings and layouts. Relies on the desktop for everything
// below it and on the host table for the program's window, clock and redraws.
// Sections: host and helpers / construction / life cycle / input / queue / tick and
// drawing / lookups / settings and layout / mouse.
#include "MWin.h"

#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngGlobals.h"
#include "EngMain.h"
#include "EngMisc.h"
#include "EngTexture.h"

// ---- Host and helpers ----------------------------------------------------------------------

static struct
{
    // Set by MWinSetHost: true after it was given a table, false after it was given null.
    bool set;
    // The program's table, copied by value. Static storage starts zeroed, so every entry is null
    // until MWinSetHost is called. Each user tests an entry before calling it.
    _MWinHost host;
    // The popup module's handlers, copied by value. They start null like the host table, and each
    // use in this file tests the entry before calling it.
    _MWinPopupOps popupOps;
} mwinRoot;

// The caller's struct need not outlive the call. A null table zeroes every entry, so each later
// "if (host->...)" test skips it and the GUI runs with no redraws, cursor moves or
// screen-to-design conversion.
void MWinSetHost(const _MWinHost *host)
{
    if (host)
        mwinRoot.host = *host;
    else
        memset(&mwinRoot.host, 0, sizeof mwinRoot.host);
    mwinRoot.set = host != nullptr;
}

// Never null: the stored copy is returned even before any host was set, with every entry null
// then.
const _MWinHost *MWinGetHost()
{
    return &mwinRoot.host;
}

// A null table resets all handlers, which makes IsPopupOn answer false and turns the popup tick,
// close, size setup, init and shutdown into no-ops.
void MWinSetPopupOps(const _MWinPopupOps *ops)
{
    if (ops)
        mwinRoot.popupOps = *ops;
    else
        memset(&mwinRoot.popupOps, 0, sizeof mwinRoot.popupOps);
}

const _MWinPopupOps *MWinGetPopupOps()
{
    return &mwinRoot.popupOps;
}

// The destination is left untouched on every failure. The source must fit together with its
// terminator, so with a size of N, an id of N-1 characters is copied and one of N characters is
// refused.
bool MWinCopyID(char *destination, const char *source)
{
    if (!destination)
    {
        DebugError(ENG_FUNC, "No Dest ID");
        return false;
    }
    if (!source)
    {
        DebugError(ENG_FUNC, "No Source ID");
        return false;
    }
    // At a length of MWIN_ID_SIZE or more the terminator would fall outside the buffer.
    if (strlen(source) >= MWIN_ID_SIZE)
    {
        DebugError(ENG_FUNC, "Source string Too Long <%s>", source);
        return false;
    }
    strcpy(destination, source);
    return true;
}

// Null and "" both count as empty.
bool MWinIsIDEmpty(const char *id)
{
    return !id || !id[0];
}

// An empty id never equals anything, not even another empty one: MWinIDsEqual("", "") is false. An
// unset queue slot therefore never matches a button with no id.
bool MWinIDsEqual(const char *a, const char *b)
{
    if (MWinIsIDEmpty(a) || MWinIsIDEmpty(b))
        return false;
    return strcmp(a, b) == 0;
}

bool MWinCopyArea(_Dimension *destination, const _Dimension *source)
{
    if (!destination || !source)
    {
        DebugError(ENG_FUNC, "Parameter Error");
        return false;
    }
    *destination = *source;
    return true;
}

// Fills the area from the four values; only a null destination is refused.
bool MWinSetArea(_Dimension *destination, float x, float y, float w, float h)
{
    if (!destination)
    {
        DebugError(ENG_FUNC, "Parameter Error");
        return false;
    }
    *destination = {x, y, w, h};
    return true;
}

// Moves the position so that a span scaled by the width correction stays centred in the unscaled
// span. For example, a factor of 0.8 with position 100 and size 200 gives 100 + (200 - 160) / 2 =
// 120. A factor of zero or less, or exactly 1, leaves the position as it is.
float MWinCentreOffsetX(float position, float size)
{
    float factor = EngScreenSettings.widthCorrection;
    if (factor <= 0.0f || factor == 1.0f)
        return position;
    return position + (size - factor * size) / 2.0f;
}

// The vertical twin of MWinCentreOffsetX, using the height correction.
float MWinCentreOffsetY(float position, float size)
{
    float factor = EngScreenSettings.heightCorrection;
    if (factor <= 0.0f || factor == 1.0f)
        return position;
    return position + (size - factor * size) / 2.0f;
}

// Without a device there is nothing to crop, and the call does nothing.
void MWinTurnOnCrop(float x, float y, float w, float h)
{
    if (EngMainDevice)
        EngMainDevice->TurnOnCrop(x, y, w, h);
}

// A null area is ignored.
void MWinTurnOnCrop(const _Dimension *area)
{
    if (area)
        MWinTurnOnCrop(area->x, area->y, area->w, area->h);
}

// ---- Construction ------------------------------------------------------------------------------

MWin &MWinGetObject()
{
    // A function-local static, made on the first call (thread-safe in C++11) and destroyed at
    // program exit. It is made with no game.
    static MWin object(nullptr);
    return object;
}

// The object starts off: Startup must run before input, ticks and drawing have any effect.
// Settings are filled before the desktop, textures and fonts exist, and the popup module is
// initialised last so that it sees a complete object.
MWin::MWin(Game *gamePointer)
    : game(gamePointer), queueObject(nullptr), queueNumber(MWIN_MSG_CALL_CALLBACK), queueCount(0), allowInput(true),
      keyInput(true), screenLayout(0), soundCallback(nullptr), soundUser(0), screens(nullptr), on(false),
      desktop(nullptr), textures(nullptr), fonts(nullptr), bgClearImage(nullptr), virtualMapping(false),
      scaling(true), textureLoadOption(2), mousePosCallback(nullptr), mousePosA(0), mousePosB(0),
      popupCollection(nullptr), popupState(nullptr), deleteCount(0)
{
    // Empty ids: the queue slot starts empty.
    queueCollection[0] = queueWindow[0] = queueButton[0] = 0;
    memset(keyHeld, 0, sizeof keyHeld);
    memset(keyHeldSince, 0, sizeof keyHeldSince);
    leftPressState = 0;
    memset(&settings, 0, sizeof settings);
    memset(layoutSettings, 0, sizeof layoutSettings);
    // The position (-1, -1) means the mouse is unknown. It lies left of and above any area that
    // starts at 0 or more, so nothing counts as hovered.
    mouseDesign[0] = mouseDesign[1] = -1.0f;
    mouseVirtual[0] = mouseVirtual[1] = -1.0f;
    // The virtual area covers the whole 640x480 design space. UpdateVirtualMousePos reads it only
    // while virtualMapping is on.
    virtualArea = {0, 0, 640, 480};
    for (auto &size : virtualSize)
    {
        size[0] = 640.0f;
        size[1] = 480.0f;
    }
    baseMetrics[0] = 12.0f;
    baseMetrics[1] = 12.0f;
    baseMetrics[2] = 3.0f;
    baseMetrics[3] = 3.0f;
    // This must come before ApplyLayoutSettings at the end, which copies the layout defaults it
    // fills into layoutSettings.
    InitDefaultSettings(true);
    MWinRegisterButtonKinds();
    desktop = new MWinDesktop(this);
    DebugFatalIfFalse(desktop != nullptr, "MWin::MWin", "Could not create desktop");
    textures = new MWinTextures(this);
    DebugFatalIfFalse(textures != nullptr, "MWin::MWin", "Could not create textures");
    fonts = new MWinFonts(this);
    DebugFatalIfFalse(fonts != nullptr, "MWin::MWin", "Could not create fonts");
    // Starts empty; CreateBgClearImage loads it only in background mode 3.
    bgClearImage = new EngTexture(nullptr, 1);
    ApplyLayoutSettings();
    // Runs last, after desktop, textures, fonts and layouts exist.
    if (mwinRoot.popupOps.init)
        mwinRoot.popupOps.init(this);
}

// If the GUI is still on, it is shut down first, so popups close and collections are removed while
// the desktop still exists. The popup module is shut down before the desktop is deleted. The
// screens object is only forgotten here, not deleted.
MWin::~MWin()
{
    if (on)
        Shutdown();
    if (mwinRoot.popupOps.shutdown)
        mwinRoot.popupOps.shutdown(this);
    delete desktop;
    desktop = nullptr;
    screens = nullptr;
    delete textures;
    textures = nullptr;
    delete fonts;
    fonts = nullptr;
    delete bgClearImage;
    bgClearImage = nullptr;
}

// With quiet set, a missing game is returned as null without a report.
Game *MWin::GetGame(bool quiet)
{
    if (!game && !quiet)
        DebugFatalIfFalse(false, "MWin::GetGame", "No game");
    return game;
}

// ---- Life cycle ----------------------------------------------------------------------------------

bool MWin::Startup()
{
    // A second Startup is reported but still goes ahead. It always answers true, even when
    // graphics failed.
    if (on)
        DebugError(ENG_FUNC, "MWin already on");
    on = true;
    allowInput = true;
    // "on" is set on the line above first, because CreateGraphicsObjects returns at once while the
    // GUI is off.
    if (EngMainDevice && !CreateGraphicsObjects())
        DebugError(ENG_FUNC, "Could not create graphics objects");
    // Picks the layout from the platform, the screen size and the orientation.
    SelectScreenLayout();
    return true;
}

// Order matters here: an open popup is closed before the collections go, and the mouse and the
// queue are forgotten. A stale position or a waiting message therefore cannot act on buttons made
// after the next Startup. It always answers true.
bool MWin::Shutdown()
{
    if (!on)
        DebugError(ENG_FUNC, "MWin not on");
    if (IsPopupOn())
        PopupClose();
    if (desktop)
        desktop->RemoveAllCollections();
    DestroyGraphicsObjects();
    mouseDesign[0] = mouseDesign[1] = -1.0f;
    on = false;
    queueCount = 0;
    queueObject = nullptr;
    RequestRedraw();
    return true;
}

bool MWin::IsOn()
{
    return on;
}

// Every part is attempted even after one fails, and the answer is false if any failed.
// ButtonsChanged at the end reapplies layouts and hovers again with the new graphics.
bool MWin::CreateGraphicsObjects()
{
    if (!on)
        return true;
    bool ok = true;
    if (textures && !textures->CreateTextures())
    {
        DebugError(ENG_FUNC, "Could not load textures");
        ok = false;
    }
    if (fonts && !fonts->CreateFonts())
    {
        DebugError(ENG_FUNC, "Could not load fonts");
        ok = false;
    }
    if (desktop && !desktop->CreateGraphics())
        ok = false;
    if (!CreateBgClearImage())
        ok = false;
    if (!ColourCreateGraphics())
        ok = false;
    ButtonsChanged();
    return ok;
}

// Works for parts that were never created: textures and fonts are destroyed only when loaded, and
// each pointer is tested first.
void MWin::DestroyGraphicsObjects()
{
    if (textures)
    {
        if (textures->AreTexturesLoaded())
            textures->DestroyTextures();
        textures->ReleaseColourPickerTextures();
    }
    if (fonts && fonts->AreFontsCreated())
        fonts->DestroyFonts();
    if (desktop)
        desktop->DestroyGraphics();
    if (bgClearImage)
        bgClearImage->Release();
}

// Any mode other than 3 drops the image. A texture given in settings.bgTexture takes precedence
// and no file is loaded. When the load fails, the mode falls back to 1, a plain clear, so that
// RenderMain does not keep trying to draw a missing image.
bool MWin::CreateBgClearImage()
{
    if (settings.bgClearMode != 3)
    {
        bgClearImage->Release();
        return true;
    }
    if (settings.bgTexture)
        return true;
    if (!bgClearImage->LoadFromFileUsingExt(settings.bgImageFile, 0, 0, ENG_TEXTURE_EXT_TGA, 0))
    {
        DebugError(ENG_FUNC, "Could not load background image <%s>", settings.bgImageFile);
        settings.bgClearMode = 1;
        return false;
    }
    // Covers the whole 640x480 design space.
    bgClearImage->PositionRatioed(0, 0, 640, 480);
    return true;
}

// ---- Input ---------------------------------------------------------------------------------------

// Shift, Control, Alt, Caps Lock, the system keys and their left and right forms: they
// only change what other keys do, and a screen change does not let them go.
static bool MWinIsModifierKey(int key)
{
    return (key >= 16 && key <= 18) || key == 20 || key == 91 || key == 92 || (key >= 160 && key <= 165);
}

// Only the game's view of the key is cleared. keyHeld stays set and keyHeldSince keeps the old
// desktop state, so HandleInput swallows the key's auto-repeats on the new desktop until its
// key-up arrives.
void MWin::NoteDesktopChanged()
{
    for (int key = 0; key < 256; key++)
        if (keyHeld[key] && !MWinIsModifierKey(key))
            EngKeyStates[key] = 0;
}

bool MWin::HandleInput(int event, int a, int b)
{
    // A key's auto-repeat belongs to the screen it went down on: a Space or Enter held on
    // one screen never fires a button, a shot or a popup's answer on the next. Keys are
    // followed whether or not the GUI is on, so that one held into the game from a
    // screen (or into a screen from the game) is known.
    if ((event == MWIN_INPUT_KEY_DOWN || event == MWIN_INPUT_KEY_UP) && a >= 0 && a < 256 && desktop)
    {
        // A key-up always clears the record, even while the GUI is off or input is disallowed, so
        // no key stays held forever.
        if (event == MWIN_INPUT_KEY_UP)
            keyHeld[a] = false;
        else if (!keyHeld[a])
        {
            // The first down of a press records the desktop state it went down in.
            keyHeld[a] = true;
            keyHeldSince[a] = desktop->GetState();
        }
        else if (keyHeldSince[a] != desktop->GetState() && !MWinIsModifierKey(a))
        {
            EngKeyStates[a] = 0;
            return true;
        }
    }
    // The second click of a double click belongs with its first: when the first changed
    // the screen (or opened or closed a popup), it is dropped instead of pressing what the
    // new screen has under the mouse.
    if (event == MWIN_INPUT_BUTTON && a == 0 && b != 0 && desktop)
        leftPressState = desktop->GetState();
    else if (event == MWIN_INPUT_DOUBLE_CLICK && desktop && leftPressState != desktop->GetState())
        return true;
    // Tracking above runs first. Only after it are events dropped while the GUI is off or input is
    // disallowed, along with kinds outside the range from mouse move to character.
    if (!on || !allowInput || event < MWIN_INPUT_MOUSE_MOVE || event > MWIN_INPUT_CHARACTER)
        return false;
    if (!desktop)
    {
        DebugError(ENG_FUNC, "No desktop");
        return false;
    }
    switch (event)
    {
    case MWIN_INPUT_MOUSE_MOVE:
    {
        float x, y;
        // memcpy reinterprets the int's bits as a float without breaking aliasing rules. The
        // engine packed the float the same way.
        memcpy(&x, &a, sizeof x);
        memcpy(&y, &b, sizeof y);
        float designX = x, designY = y;
        const _MWinHost *host = MWinGetHost();
        if (host->convertScreenToDesign)
        {
            // If the host's conversion fails, the move is not taken.
            if (!host->convertScreenToDesign(x, y, &designX, &designY))
                return false;
        }
        else if (EngScreenSettings.width > 0 && EngScreenSettings.height > 0)
        {
            // Without a host conversion, window pixels are scaled to the 640x480 design space. In
            // a 1280x960 window, (640, 480) becomes (320, 240).
            designX = x * 640.0f / (float)EngScreenSettings.width;
            designY = y * 480.0f / (float)EngScreenSettings.height;
        }
        return HandleMouseMoveDesign(designX, designY);
    }
    case MWIN_INPUT_BUTTON:
        // A non-zero b means the button went down.
        return desktop->ButtonPressed(a, b != 0, 0);
    case MWIN_INPUT_DOUBLE_CLICK:
        return desktop->ButtonDoubleClicked(a);
    case MWIN_INPUT_WHEEL:
        return desktop->MouseWheelMoved(a);
    case MWIN_INPUT_KEY_DOWN:
        // With keyInput off, key events reach nothing in the GUI and are reported as not taken.
        return keyInput && desktop->KeyDown(a);
    case MWIN_INPUT_KEY_UP:
        return keyInput && desktop->KeyUp(a);
    case MWIN_INPUT_CHARACTER:
        // The cast keeps characters above 127 from turning negative.
        return keyInput && desktop->KeyDownChar((unsigned char)a);
    }
    return false;
}

// The position is stored, then the virtual position is derived from it, and only then does the
// desktop update hover, which reads those positions. While the GUI is off the position is not
// recorded at all.
bool MWin::HandleMouseMoveDesign(float x, float y)
{
    if (!on || !allowInput || !desktop)
        return false;
    mouseDesign[0] = x;
    mouseDesign[1] = y;
    UpdateVirtualMousePos();
    return desktop->MouseMove();
}

// Disallowing twice is reported; allowing is always accepted.
void MWin::AllowInput(bool allow)
{
    if (!allow && !allowInput)
        DebugError(ENG_FUNC, "Already disallowed.");
    allowInput = allow;
}

// Without a callback, sounds are silent.
void MWin::PlaySound(int event)
{
    if (soundCallback)
        soundCallback(event, soundUser);
}

void MWin::SetSoundCallback(MWinSoundCallbackFn callback, int user)
{
    soundCallback = callback;
    soundUser = user;
}

// Nothing happens if the host gave no redraw handler.
void MWin::RequestRedraw()
{
    const _MWinHost *host = MWinGetHost();
    if (host->requestRedraw)
        host->requestRedraw();
}

// ---- Queue ---------------------------------------------------------------------------------------

bool MWin::AddMessageToQueue(const char *collectionId, const char *windowId, const char *buttonId,
                             _MWinMessageNum number, const MWinButton *button)
{
    // All three ids are required. Only one message can wait at a time: a second one is refused
    // rather than replacing the first.
    if (MWinIsIDEmpty(collectionId) || MWinIsIDEmpty(windowId) || MWinIsIDEmpty(buttonId))
    {
        DebugError(ENG_FUNC, "ID(s) invalid");
        return false;
    }
    if (queueCount > 0)
    {
        DebugError(ENG_FUNC, "Queue not empty");
        return false;
    }
    // A copy that fails part way leaves queueCount at 0, so the slot still counts as empty.
    if (!MWinCopyID(queueCollection, collectionId) || !MWinCopyID(queueWindow, windowId) ||
        !MWinCopyID(queueButton, buttonId))
        return false;
    queueObject = button;
    queueNumber = number;
    queueCount = 1;
    return true;
}

// Answers true whenever a message was taken, even if the button was gone or the number asks for
// nothing.
bool MWin::ProcessQueueMessages()
{
    if (queueCount < 1)
        return false;
    if (queueCount != 1)
        DebugError(ENG_FUNC, "Num messages != 1");
    // The button the message came from, found again by its ids; with the object recorded,
    // only that very object answers (a twin with the same id is never fired).
    MWinButton *button = queueObject ? FindButton(queueCollection, queueWindow, queueButton, queueObject)
                                     : GetButtonFromIDs(queueCollection, queueWindow, queueButton, true);
    // The slot is cleared before the callback runs, so the callback may queue its own message for
    // the next tick.
    queueCount = 0;
    queueObject = nullptr;
    if (!button)
    {
        DebugError(ENG_FUNC, "mwinp->GetButtonFromIDs() failed [%s, %s, %s]", queueCollection, queueWindow,
                   queueButton);
        return false;
    }
    // Any other message number is consumed without action.
    if (queueNumber == MWIN_MSG_CALL_CALLBACK)
        button->CallCallback(nullptr);
    return true;
}

// Drops the waiting message if it belongs to this button: matched by object when one was recorded,
// otherwise by all three ids. The duplicate-id report runs whether or not a message waits.
void MWin::RemoveAnyQueuedMessagesForButton(MWinButton *button, MWinWindow *window, MWinCollection *collection)
{
    if (!button || !window || !collection)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return;
    }
    // Found again by its own ids, a different button means two buttons of the window share
    // an id: the window's buttons are listed for whoever mends the screen.
    MWinButton *found = GetButtonFromIDs(collection->GetID(), window->GetID(), button->GetID(), false);
    if (found && found != button)
    {
        for (MWinGroup *group = window->GetFirstGroup(); group; group = group->GetNext())
            for (MWinButton *other = group->GetFirstButton(); other; other = other->GetNext())
                DebugError(ENG_FUNC, "(%s) [w:%s] [b:%s]", collection->GetID(), window->GetID(), other->GetID());
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
    }
    if (queueCount < 1)
        return;
    // A message with a recorded object never matches by ids, so a twin sharing the id keeps its
    // message.
    if (queueObject == button || (!queueObject && MWinIDsEqual(queueButton, button->GetID()) &&
                                  MWinIDsEqual(queueWindow, window->GetID()) &&
                                  MWinIDsEqual(queueCollection, collection->GetID())))
    {
        queueCount = 0;
        queueObject = nullptr;
    }
}

// ---- Tick and drawing ----------------------------------------------------------------------------

// Runs `draw` in 2D mode inside a scene, without depth test, with alpha blending; the
// device is left as it was found.
template <typename F> static void DrawIn2D(F draw)
{
    // Each "IfNot" and "IfOn" call answers whether it changed the device. Only those changes are
    // undone below, in reverse order. Callers must make sure EngMainDevice exists.
    bool prepared = EngMainDevice->PrepareFor2DIfNotPrepared(true);
    bool began = EngMainDevice->BeginRenderingIfNotRendering();
    bool zSuspended = EngMainDevice->SuspendZBufferIfOn();
    bool blendEnabled = false;
    int blendSource = 0, blendDestination = 0;
    EngMainDevice->GetBlendingState(&blendEnabled, &blendSource, &blendDestination);
    EngMainDevice->EnableBlendingType(ENG_BLEND_ALPHA);
    draw();
    EngMainDevice->SetBlendingState(blendEnabled, blendSource, blendDestination);
    if (zSuspended)
        EngMainDevice->ResumeZBuffer();
    if (began)
        EngMainDevice->EndRendering();
    if (prepared)
        EngMainDevice->RestoreAfter2D();
}

// The popup tick runs first. A processed queue message takes the whole tick, and the desktop is
// not ticked in that frame.
bool MWin::Tick()
{
    if (mwinRoot.popupOps.tick)
        mwinRoot.popupOps.tick(this);
    if (ProcessQueueMessages())
        return true;
    if (!desktop)
    {
        DebugError(ENG_FUNC, "No desktop");
        return false;
    }
    return desktop->Tick();
}

// Draws the background according to bgClearMode and then the desktop over it. Popups are drawn
// separately by RenderPopups.
void MWin::RenderMain()
{
    if (!EngMainDevice || !on)
        return;
    // The on-screen keyboard covers the whole screen; it is drawn with the popups.
    if (MWinIsLargeScreenDevice() && PopupRenderFullScreenTextEntryMobile(true))
        return;
    if (!desktop)
    {
        DebugError(ENG_FUNC, "No desktop");
        return;
    }
    // Mode 0, the full default, clears nothing; 1 clears the screen, 2 also the depth buffer, and
    // 3 draws an image.
    switch (settings.bgClearMode)
    {
    case 1:
        EngMainDevice->ClearScreen();
        break;
    case 2:
        EngMainDevice->ClearScreenAndZBuffer();
        break;
    case 3:
    {
        // Rendering begins before the 2D preparation, and the two are undone in reverse order
        // after the draw.
        bool began = EngMainDevice->BeginRenderingIfNotRendering();
        bool prepared = EngMainDevice->PrepareFor2DIfNotPrepared(true);
        EngTexture *image = settings.bgTexture ? settings.bgTexture : bgClearImage;
        if (image && image->IsLoaded())
        {
            // An outside texture is positioned every frame, because CreateBgClearImage positions
            // only its own image.
            if (settings.bgTexture)
                image->PositionRatioed(0, 0, 640, 480);
            image->Draw();
        }
        if (prepared)
            EngMainDevice->RestoreAfter2D();
        if (began)
            EngMainDevice->EndRendering();
        break;
    }
    }
    // The desktop is drawn over the background in 2D with alpha blending.
    DrawIn2D([this] { desktop->Render(); });
}

// Answers false when there is no popup collection. While the on-screen keyboard entry is open, it
// is drawn instead of the popup collection and counts as drawn.
bool MWin::RenderPopups()
{
    if (!EngMainDevice || !on || !popupCollection || !desktop)
        return false;
    if (MWinIsLargeScreenDevice() && PopupRenderFullScreenTextEntryMobile(true))
    {
        DrawIn2D([this] { PopupRenderFullScreenTextEntryMobile(false); });
        return true;
    }
    bool drew = false;
    // "drew" is captured by reference so the lambda can report what the desktop drew.
    DrawIn2D([this, &drew] { drew = desktop->RenderPopupCollection(popupCollection); });
    return drew;
}

// Recomputes the virtual mouse from the stored design position and lets the desktop update hover,
// even while the GUI is off.
bool MWin::MouseMovePath()
{
    if (!desktop)
        return false;
    UpdateVirtualMousePos();
    return desktop->MouseMove();
}

// The mouse position is taken from the callback if one is set, else from the host, else the stored
// one is kept. A failed host query falls back to the stored position.
void MWin::ButtonsChanged()
{
    if (!desktop)
        return;
    const _MWinHost *host = MWinGetHost();
    ApplyLayoutSettings();
    float x = mouseDesign[0], y = mouseDesign[1];
    if (mousePosCallback)
        mousePosCallback(&x, &y, mousePosA, mousePosB);
    else if (host->getMouseDesignPos && !host->getMouseDesignPos(&x, &y))
    {
        x = mouseDesign[0];
        y = mouseDesign[1];
    }
    mouseDesign[0] = x;
    mouseDesign[1] = y;
    // Hover is computed before and after the reselect, so it matches both the new layout and
    // whichever collection the reselect leaves active.
    if (on)
    {
        MouseMovePath();
        desktop->ReselectActiveCollection();
        MouseMovePath();
    }
    RequestRedraw();
}

// ---- Lookups -------------------------------------------------------------------------------------

MWinCollection *MWin::GetCollectionFromID(const char *id, bool report)
{
    if (!desktop)
    {
        DebugError(ENG_FUNC, "No desktop");
        return nullptr;
    }
    // The report flag passes down, so a quiet lookup stays quiet at every level.
    return desktop->GetCollectionFromID(id, report);
}

MWinWindow *MWin::GetWindowFromIDs(const char *collectionId, const char *windowId, bool report)
{
    // An empty window id is refused before any collection is looked up.
    if (MWinIsIDEmpty(windowId))
    {
        if (report)
            DebugError(ENG_FUNC, "No Window ID");
        return nullptr;
    }
    MWinCollection *collection = GetCollectionFromID(collectionId, report);
    return collection ? collection->GetWindowFromID(windowId, report) : nullptr;
}

MWinButton *MWin::GetButtonFromIDs(const char *collectionId, const char *windowId, const char *buttonId, bool report)
{
    // An empty button id is refused before the walk down begins.
    if (MWinIsIDEmpty(buttonId))
    {
        if (report)
            DebugError(ENG_FUNC, "No Button ID");
        return nullptr;
    }
    MWinWindow *window = GetWindowFromIDs(collectionId, windowId, report);
    return window ? window->GetButtonFromID(buttonId, report) : nullptr;
}

// The object is compared by address and is not used until a match is found. Ids alone never pick
// it.
MWinButton *MWin::FindButton(const char *collectionId, const char *windowId, const char *buttonId,
                             const MWinButton *object)
{
    if (!object || MWinIsIDEmpty(buttonId))
        return nullptr;
    MWinWindow *window = GetWindowFromIDs(collectionId, windowId, false);
    if (!window)
        return nullptr;
    // The hide and extra buttons are not in any group; they match by address alone, with no setup
    // or id check.
    if (window->GetHideButton() == object || window->GetExtraButton() == object)
        return const_cast<MWinButton *>(object);
    for (MWinGroup *group = window->GetFirstGroup(); group; group = group->GetNext())
        for (MWinButton *button = group->GetFirstButton(); button; button = button->GetNext())
            if (button == object)
                return button->IsSetUp() && MWinIDsEqual(button->GetID(), buttonId) ? button : nullptr;
    return nullptr;
}

// This is fatal when there are no screens; HasScreens asks first without that risk.
MWinScreens *MWin::GetScreens()
{
    DebugFatalIfFalse(screens != nullptr, "MWin::GetScreens", "No screens");
    return screens;
}

void MWin::SetScreens(MWinScreens *screensObject)
{
    // Screens can be set only while none are set.
    DebugFatalIfFalse(screens == nullptr, "MWin::SetScreens", "Screens already set");
    screens = screensObject;
}

void MWin::ClearScreens(MWinScreens *screensObject)
{
    // Only the object that is set is cleared, so an older screens object going away cannot unset a
    // newer one.
    if (screens == screensObject)
        screens = nullptr;
}

ScreenId MWin::GetCurrentScreen()
{
    // Answers 0 without screens.
    return screens ? screens->GetCurrentScreen() : 0;
}

// True only for an active text-edit button that is editing, in an active window of an active
// collection.
bool MWin::IsTextEditActive()
{
    if (!desktop)
        return false;
    for (MWinCollection *collection = desktop->GetFirstCollection(); collection; collection = collection->GetNext())
    {
        if (!collection->IsActive())
            continue;
        for (MWinWindow *window = collection->GetFirstWindow(); window; window = window->GetNext())
        {
            if (!window->IsActive())
                continue;
            MWinButton *button = window->GetActiveButton();
            if (button && button->GetType() == MWIN_BUTTON_TEXT_EDIT && button->IsEditing())
                return true;
        }
    }
    return false;
}

void MWin::RefreshLanguageTexts()
{
    if (!desktop)
        return;
    // Every window is refreshed, active or not.
    for (MWinCollection *collection = desktop->GetFirstCollection(); collection; collection = collection->GetNext())
        for (MWinWindow *window = collection->GetFirstWindow(); window; window = window->GetNext())
            window->RefreshLanguageTexts();
}

bool MWin::IsPopupOn()
{
    // False when no popup module is installed.
    return mwinRoot.popupOps.isOn && mwinRoot.popupOps.isOn(this);
}

void MWin::PopupClose()
{
    if (mwinRoot.popupOps.close)
        mwinRoot.popupOps.close(this);
}

// ---- Settings and layout -----------------------------------------------------------------------

void MWin::InitDefaultSettings(bool full)
{
    // A partial reset (full false) keeps the activation rules, the background mode and file, and
    // the disabled alpha factor, and resets everything else.
    if (full)
    {
        settings.activateCollectionUnderMouse = true;
        settings.activateWindowUnderMouse = true;
        settings.bgClearMode = 0;
        settings.bgImageFile[0] = 0;
        settings.disabledAlphaFactor = 1.0f;
    }
    for (float &grey : settings.greyColour)
        grey = 0.3984f;
    settings.greyAlpha = 0.8f;
    settings.desktopByte = EngMiscIsDesktopPlatform() ? 2 : 0;
    for (float &value : settings.kindValues)
        value = 0.6f;
    settings.squeezeText = true;
    settings.clipButtons = true;
    settings.wobble = true;
    settings.textureQuality = -1;
    // Each of the MWIN_LAYOUT_FIELD_COUNT values is copied bit for bit as a 4-byte word, so every
    // layout starts identical.
    static const float normal[MWIN_LAYOUT_FIELD_COUNT] = {
        30, 7,  50, 22, 5,  0,  0,  60, 20, 3,  3,    30, 28, 30, 28, 0,  0, 3, 0,  10, 3,  12,
        12, 3,  12, 24, 12, 24, 15, 3,  3,  3,  12,   12, 3,  12, 12, 3,  3, 3, 5,  5,  20, 2,
        1,  0,  0,  0.05f, 0, 4, 2, 2, 8, 8, 8, 24, 0, 0, 1, 0, 0, 12, 4, 30, 30, 3, 5};
    for (_MWinLayoutSettings &layout : settings.layoutDefaults)
    {
        uint32_t words[MWIN_LAYOUT_FIELD_COUNT];
        for (int i = 0; i < MWIN_LAYOUT_FIELD_COUNT; i++)
            memcpy(&words[i], &normal[i], 4);
        // Field 6 is a byte flag, fields 59 and 60 are integers.
        words[6] = 0;
        words[59] = 2;
        words[60] = 2;
        memcpy(&layout, words, sizeof layout);
    }
}

void MWin::GetDefaultSettings(_MWinSettings *out) const
{
    if (out)
        *out = settings;
}

void MWin::SetDefaultSettings(const _MWinSettings *in)
{
    if (in)
        settings = *in;
}

// Out of range falls back to layout 0: both -1 and MWIN_NUM_LAYOUTS give layout 0.
_MWinLayoutSettings *MWin::GetLayoutSettings(int layout)
{
    if (layout < 0 || layout >= MWIN_NUM_LAYOUTS)
        layout = 0;
    return &layoutSettings[layout];
}

void MWin::ApplyLayoutSettings()
{
    // Fields multiplied by the horizontal screen-scale factor.
    static const int scaledFields[] = {1,  4,  11, 12, 17, 20, 21, 23, 26, 28, 32, 34, 35, 37,
                                       38, 39, 40, 43, 49, 50, 51, 53, 54, 55, 56, 58, 61, 64, 65};
    // Always restarting from the defaults keeps repeated calls from compounding the scale. A
    // default of 7 with a factor of 0.8 gives 5.6 on every call, never 4.48.
    for (int layout = 0; layout < MWIN_NUM_LAYOUTS; layout++)
        layoutSettings[layout] = settings.layoutDefaults[layout];
    float factor = EngScreenSettings.widthCorrection;
    // With scaling off, or a factor that is zero or less or exactly 1, the defaults stay as they
    // are.
    if (!scaling || factor <= 0.0f || factor == 1.0f)
        return;
    for (_MWinLayoutSettings &layout : layoutSettings)
    {
        float fields[MWIN_LAYOUT_FIELD_COUNT];
        memcpy(fields, &layout, sizeof fields);
        for (int index : scaledFields)
            fields[index] *= factor;
        memcpy(&layout, fields, sizeof fields);
        // The integer field 59 becomes the nearest integer to factor x default, times the
        // default (kept as found; nothing reads it by name).
        layout.kind59 = (int32_t)(factor * layout.kind59 + 0.5f) * layout.kind59;
    }
}

// Desktop platforms always use the normal layout. Elsewhere the layout is chosen by large screen
// versus small and by portrait versus landscape.
void MWin::SelectScreenLayout()
{
    int layout = SCREEN_LAYOUT_NORMAL;
    if (!EngMiscIsDesktopPlatform())
    {
        bool portrait = EngMainIsOrientationPortrait();
        if (EngMiscIsLargeScreenDevice())
            layout = portrait ? SCREEN_LAYOUT_IPAD_PORTRAIT : SCREEN_LAYOUT_IPAD_LANDSCAPE;
        else
            layout = portrait ? SCREEN_LAYOUT_IPHONE_PORTRAIT : SCREEN_LAYOUT_IPHONE_LANDSCAPE;
    }
    SetScreenLayout(layout);
}

void MWin::SetScreenLayout(int layout)
{
    if (layout < 0 || layout >= MWIN_NUM_LAYOUTS)
        layout = 0;
    // Popup sizes are set up before the layouts are reapplied.
    if (mwinRoot.popupOps.setupSizes)
        mwinRoot.popupOps.setupSizes(this);
    ApplyLayoutSettings();
    MWinCollection *wasActive = desktop ? desktop->GetActiveCollection() : nullptr;
    // The active collection is deactivated across the switch and reactivated afterwards, so it
    // leaves and re-enters activity under the new layout.
    if (wasActive)
        wasActive->Deactivate();
    screenLayout = layout;
    if (desktop)
        desktop->SetScreenLayout(layout);
    if (wasActive)
        wasActive->Activate();
}

// Answers 1 when scaling is off or the factor is zero or less. Unlike ApplyLayoutSettings, this
// answers the factor itself whenever it is positive.
float MWin::GetHorizontalScaleIfScaled() const
{
    float factor = EngScreenSettings.widthCorrection;
    return scaling && factor > 0.0f ? factor : 1.0f;
}

float MWin::GetVerticalScaleIfScaled() const
{
    float factor = EngScreenSettings.heightCorrection;
    return scaling && factor > 0.0f ? factor : 1.0f;
}

void MWin::GetVirtualSize(float *w, float *h) const
{
    // An out-of-range layout reads row 0. Null outputs are skipped.
    int layout = screenLayout >= 0 && screenLayout < MWIN_NUM_LAYOUTS ? screenLayout : 0;
    if (w)
        *w = virtualSize[layout][0];
    if (h)
        *h = virtualSize[layout][1];
}

void MWin::SetMousePosCallback(MWinMousePosCallbackFn callback, int a, int b)
{
    // While set, ButtonsChanged asks this callback for the mouse instead of the host.
    mousePosCallback = callback;
    mousePosA = a;
    mousePosB = b;
}

// ---- Mouse ----------------------------------------------------------------------------------------

void MWin::UpdateVirtualMousePos()
{
    // Without mapping, or with an empty virtual area, the virtual position equals the design
    // position.
    if (!virtualMapping || virtualArea.w <= 0.0f || virtualArea.h <= 0.0f)
    {
        mouseVirtual[0] = mouseDesign[0];
        mouseVirtual[1] = mouseDesign[1];
        return;
    }
    // Maps the virtual area onto 640x480. With the area {80, 60, 320, 240}, the design point (240,
    // 180) gives ((240-80)*640/320, (180-60)*480/240) = (320, 240).
    mouseVirtual[0] = (mouseDesign[0] - virtualArea.x) * 640.0f / virtualArea.w;
    mouseVirtual[1] = (mouseDesign[1] - virtualArea.y) * 480.0f / virtualArea.h;
}

// Both spaces return to (-1, -1), as after Shutdown.
void MWin::ForgetMousePos()
{
    mouseDesign[0] = mouseDesign[1] = -1.0f;
    mouseVirtual[0] = mouseVirtual[1] = -1.0f;
}

// The area is half-open: with x 10 and w 20, x = 10 is inside and x = 30 is outside. The offset,
// when given, shifts the area first.
static bool PointInArea(float x, float y, const _Dimension *area, const float *offset)
{
    if (!area)
        return false;
    float left = area->x + (offset ? offset[0] : 0.0f);
    float top = area->y + (offset ? offset[1] : 0.0f);
    return left <= x && x < left + area->w && top <= y && y < top + area->h;
}

// Tested in virtual coordinates.
bool MWin::IsMouseInArea(const _Dimension *area, const float *offset) const
{
    return PointInArea(mouseVirtual[0], mouseVirtual[1], area, offset);
}

// Tested in design coordinates.
bool MWin::IsDesignMouseInArea(const _Dimension *area, const float *offset) const
{
    return PointInArea(mouseDesign[0], mouseDesign[1], area, offset);
}

// The same x and y given to the host's cursor are handed on as design coordinates.
void MWin::MoveMouseToVirtual(float x, float y)
{
    const _MWinHost *host = MWinGetHost();
    if (host->setMouseCursorVirtual)
        host->setMouseCursorVirtual(x, y);
    // Hover and focus follow at once, without waiting for the window's own move event.
    HandleMouseMoveDesign(x, y);
}
