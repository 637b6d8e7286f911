// A collection: everything one screen shows. Window lists per screen layout, the active
// window chosen by the mouse (modal windows first), Escape through the escape window,
// and the drawing order of its windows.
#include "MWinDesktop.h"

#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngGlobals.h"
#include "EngTexture.h"
#include "MWin.h"

// Maps an out-of-range layout to layout 0 after logging it, so with MWIN_NUM_LAYOUTS of, say, 4, a
// request for 4 or -1 ends up as 0 and never indexes past the windows array.
static int CheckLayout(int layout)
{
    if (layout < 0 || layout >= MWIN_NUM_LAYOUTS)
    {
        DebugError("MWinCollection", "Invalid screen layout %d", layout);
        return 0;
    }
    return layout;
}

// A null root is fatal through DebugExitMessage; otherwise the collection starts on the root's
// current screen layout, clamped by CheckLayout, with the 640x480 design area as its default
// region.
MWinCollection::MWinCollection(MWin *mwinPointer, const char *idText, MWinDesktop *desktopPointer)
    : active(false), bgLoad1(0), bgLoad2(0), bgTexture(nullptr), inputEnabled(false), layout(0), layoutSet(false),
      modal(false), dimBelowModal(false), keyHook(nullptr), keyHookUser(0), mwin(mwinPointer),
      desktop(desktopPointer), prev(nullptr), next(nullptr), hasViewport(false), hasArea(false), scaling(true),
      escapeWindow(nullptr)
{
    if (!mwin)
        DebugExitMessage("MWinCollection::MWinCollection", "Internal Error (MWinCollection)");
    bgFile[0] = 0;
    id[0] = 0;
    MWinCopyID(id, idText);
    memset(windows, 0, sizeof windows);
    memset(viewport, 0, sizeof viewport);
    area = {0, 0, 640, 480};
    if (mwin)
        layout = CheckLayout(mwin->GetScreenLayout());
    inputEnabled = true;
}

MWinCollection::~MWinCollection()
{
    // Counted even without windows, so that a walk over the collections sees it went.
    if (mwin)
        mwin->NoteDeletion();
    // RemoveAllWindows only clears the current layout, so each layout is made current in turn and
    // the real layout is restored afterwards.
    for (int l = 0; l < MWIN_NUM_LAYOUTS; l++)
    {
        int keep = layout;
        layout = l;
        RemoveAllWindows();
        layout = keep;
    }
    // The texture is released before it is deleted, mirroring DestroyGraphics, which only releases
    // it.
    if (bgTexture)
    {
        bgTexture->Release();
        delete bgTexture;
        bgTexture = nullptr;
    }
    id[0] = 0;
    escapeWindow = nullptr;
    mwin = nullptr;
}

MWinWindow *MWinCollection::AddWindow(const char *windowId, const _MWinWindowCreateInfo *info)
{
    if (MWinIsIDEmpty(windowId))
    {
        DebugError(ENG_FUNC, "No Window ID");
        return nullptr;
    }
    // A duplicate ID is only logged with reporting off for the lookup itself; the new window is
    // still created and appended.
    if (GetWindowFromID(windowId, false))
        DebugError(ENG_FUNC, "Window with id [%s] already exists.", windowId);
    MWinWindow *window = new MWinWindow(mwin, windowId, this, info);
    if (!window)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return nullptr;
    }
    // New windows go to the tail of the current layout's list, so later windows come later in
    // every list walk, including drawing order within their group.
    if (!windows[layout])
        windows[layout] = window;
    else
    {
        MWinWindow *last = windows[layout];
        while (last->GetNext())
            last = last->GetNext();
        last->SetLinks(last->GetPrev(), window);
        window->SetLinks(last, nullptr);
    }
    // With every window inactive, WindowsChanged recomputes the modal flag (counting the new
    // window) and, when nothing is modal, lets ChooseActiveWindow pick one from the mouse
    // position.
    for (MWinWindow *other = windows[layout]; other; other = other->GetNext())
        other->Deactivate();
    WindowsChanged();
    // The new window takes activation unless a modal window is showing and it is not modal itself;
    // in that case whatever WindowsChanged activated stays active.
    if (!modal || window->IsModal())
    {
        for (MWinWindow *other = windows[layout]; other; other = other->GetNext())
            other->Deactivate();
        window->Activate();
    }
    return window;
}

void MWinCollection::ForgetWindow(const MWinWindow *window)
{
    if (escapeWindow == window)
        escapeWindow = nullptr;
}

bool MWinCollection::RemoveWindow(MWinWindow *window)
{
    MWinWindow *found = nullptr;
    // Only the current layout is searched, so a window living under another layout is reported as
    // missing and left untouched.
    for (MWinWindow *w = windows[layout]; w; w = w->GetNext())
        if (w == window)
            found = w;
    if (!found)
    {
        DebugError(ENG_FUNC, "Window not in collection <%s>", id);
        return false;
    }
    // Both neighbours are relinked around the window, and the head pointer moves when the first
    // window is removed.
    if (found->GetPrev())
        found->GetPrev()->SetLinks(found->GetPrev()->GetPrev(), found->GetNext());
    else
        windows[layout] = found->GetNext();
    if (found->GetNext())
        found->GetNext()->SetLinks(found->GetPrev(), found->GetNext()->GetNext());
    // The escape window reference is dropped before the delete so HandleKeyDown never sees a freed
    // window.
    ForgetWindow(found);
    delete found;
    WindowsChanged();
    return true;
}

void MWinCollection::RemoveAllWindows()
{
    // Windows are removed from the tail one at a time, walking the list again for each, and
    // WindowsChanged runs once after the list is empty.
    while (windows[layout])
    {
        MWinWindow *last = windows[layout];
        while (last->GetNext())
            last = last->GetNext();
        if (last->GetPrev())
            last->GetPrev()->SetLinks(last->GetPrev()->GetPrev(), nullptr);
        else
            windows[layout] = nullptr;
        // The escape window is forgotten with its window, whatever state the buttons are in.
        ForgetWindow(last);
        delete last;
    }
    WindowsChanged();
}

// The report flag only controls logging; AddWindow passes false so its duplicate check stays quiet
// when no match exists.
MWinWindow *MWinCollection::GetWindowFromID(const char *windowId, bool report)
{
    if (MWinIsIDEmpty(windowId))
    {
        if (report)
            DebugError(ENG_FUNC, "No Window ID");
        return nullptr;
    }
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (MWinIDsEqual(window->GetID(), windowId))
            return window;
    if (report)
        DebugError(ENG_FUNC, "Window <%s> not found in collection <%s>", windowId, id);
    return nullptr;
}

// Counting is zero-based: n of 0 returns the head, and a negative n or one at or past the count
// logs an error and returns null.
MWinWindow *MWinCollection::GetNthWindow(int n)
{
    int i = 0;
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext(), i++)
        if (i == n)
            return window;
    DebugError(ENG_FUNC, "No %d'th window found.", n);
    return nullptr;
}

int MWinCollection::GetNumWindows()
{
    int count = 0;
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        count++;
    return count;
}

// Returns the first active window in list order, or null when none is active.
MWinWindow *MWinCollection::GetActiveWindow()
{
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (window->IsActive())
            return window;
    return nullptr;
}

// Any other active collection on the same desktop is deactivated first; this method does not
// activate any windows.
void MWinCollection::Activate()
{
    layout = CheckLayout(layout);
    if (desktop)
        for (MWinCollection *other = desktop->GetFirstCollection(); other; other = other->GetNext())
            if (other != this && other->IsActive())
                other->Deactivate();
    active = true;
}

void MWinCollection::Deactivate()
{
    layout = CheckLayout(layout);
    // Active windows drop hover before losing activation, so no button keeps a hover state while
    // its collection is inactive.
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (window->IsActive())
        {
            window->LoseAllHover();
            window->Deactivate();
        }
    active = false;
}

void MWinCollection::SetScreenLayout(int newLayout)
{
    newLayout = CheckLayout(newLayout);
    // Deactivating under the old layout clears activation and hover on that layout's windows
    // before the switch; Activate then runs again with the new layout.
    bool wasActive = active;
    if (wasActive)
        Deactivate();
    layout = newLayout;
    layoutSet = true;
    if (wasActive)
        Activate();
}

void MWinCollection::WindowsChanged()
{
    // The modal flag is recomputed from scratch: it is set only while some window is both shown
    // and modal.
    modal = false;
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
    {
        window->UpdateLayout();
        window->UpdateHideAndExtraButtons();
        if (window->IsShown() && window->IsModal())
            modal = true;
    }
    if (!modal)
    {
        if (!GetActiveWindow())
            ChooseActiveWindow();
        return;
    }
    // With a modal window up, every active non-modal window loses hover and activation, and if
    // nothing remains active the first shown modal window in list order is activated.
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (window->IsActive() && !window->IsModal())
        {
            window->LoseAllHover();
            window->Deactivate();
        }
    if (!GetActiveWindow())
        for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
            if (window->IsShown() && window->IsModal())
            {
                window->Activate();
                break;
            }
}

// Returns the last matching window in list order, so when windows overlap the later one wins; with
// modalOnly set, non-modal windows are skipped.
MWinWindow *MWinCollection::WindowUnderMouse(bool modalOnly)
{
    MWinWindow *found = nullptr;
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (window->IsShown() && (!modalOnly || window->IsModal()) && window->IsMouseOver())
            found = window;
    return found;
}

void MWinCollection::ChooseActiveWindow()
{
    // The mouse decides first; failing that, the first shown window (modal only, under a modal
    // state) is taken, and if nothing qualifies the current activation is left as it is.
    MWinWindow *chosen = WindowUnderMouse(modal);
    if (!chosen)
        for (MWinWindow *window = windows[layout]; window && !chosen; window = window->GetNext())
            if (window->IsShown() && (!modal || window->IsModal()))
                chosen = window;
    if (!chosen)
        return;
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (window != chosen && window->IsActive())
            window->Deactivate();
    if (!chosen->IsActive())
        chosen->Activate();
}

bool MWinCollection::Tick()
{
    bool changed = false;
    // A callback fired by a window's tick may delete windows, or this collection with them;
    // after any deletion nothing here is touched again.
    MWin *root = mwin;
    // The root's deletion counter is read before the loop; any change means the list, or this
    // collection, may be gone, so the method returns true at once without following GetNext.
    uint32_t deletions = root ? root->GetDeleteCount() : 0;
    MWinWindow *window = windows[layout];
    while (window)
    {
        // Only active windows are ticked; the result is true if any of them reported a change.
        if (window->IsActive() && window->Tick())
            changed = true;
        if (root && root->GetDeleteCount() != deletions)
            return true;
        window = window->GetNext();
    }
    return changed;
}

bool MWinCollection::CreateGraphics()
{
    // Every window is still tried after a failure; the result is false if the background or any
    // window failed. Only the current layout's windows are built here.
    bool ok = CreateBgTexture();
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (!window->CreateGraphics())
            ok = false;
    return ok;
}

void MWinCollection::DestroyGraphics()
{
    // The texture object is kept so CreateBgTexture can reload it; windows of every layout drop
    // their graphics, not just the current one.
    if (bgTexture)
        bgTexture->Release();
    for (int l = 0; l < MWIN_NUM_LAYOUTS; l++)
        for (MWinWindow *window = windows[l]; window; window = window->GetNext())
            window->DestroyGraphics();
}

void MWinCollection::SetBackgroundImage(const char *file, char loadFlag1, char loadFlag2)
{
    // A null or too-long name leaves bgFile empty, which later means no background at all.
    bgFile[0] = 0;
    if (file && strlen(file) < sizeof bgFile)
        strcpy(bgFile, file);
    bgLoad1 = loadFlag1;
    bgLoad2 = loadFlag2;
}

bool MWinCollection::CreateBgTexture()
{
    // An empty file name is not an error: there is simply no background, and the result is true.
    if (!bgFile[0])
        return true;
    if (!bgTexture)
        bgTexture = new EngTexture(nullptr, 1);
    if (!bgTexture->LoadFromFileUsingExt(bgFile, bgLoad1, bgLoad2, ENG_TEXTURE_EXT_TGA, 0))
    {
        DebugError(ENG_FUNC, "Could not load bg texture file <%s>", bgFile);
        // On a load failure the name is cleared, so later CreateGraphics calls skip the background
        // instead of retrying.
        bgFile[0] = 0;
        return false;
    }
    // The background is stretched over the 640x480 design space.
    bgTexture->PositionRatioed(0, 0, 640, 480);
    return true;
}

void MWinCollection::SetArea(const _Dimension *newArea)
{
    // Passing null restores the full 640x480 area and turns off the area test in
    // HandleButtonPressed.
    hasArea = newArea != nullptr;
    area = newArea ? *newArea : _Dimension{0, 0, 640, 480};
}

bool MWinCollection::IsDesignMouseInArea()
{
    return mwin && mwin->IsDesignMouseInArea(&area);
}

void MWinCollection::SetViewport(bool on, const void *viewportRecord)
{
    // The record is copied as raw bytes of _EngViewport size and only used when both on is true
    // and a record is given.
    hasViewport = on && viewportRecord;
    if (hasViewport)
        memcpy(viewport, viewportRecord, sizeof(_EngViewport));
}

void MWinCollection::Render()
{
    if (!EngMainDevice || !windows[layout])
        return;
    // The device viewport is saved and restored around drawing so this collection's viewport does
    // not leak into later rendering.
    _EngViewport previous = {};
    if (hasViewport)
    {
        EngMainDevice->GetViewport(&previous);
        EngMainDevice->SetViewportToViewportStruct((const _EngViewport *)viewport);
    }
    if (bgTexture && bgTexture->IsLoaded())
        bgTexture->Draw();
    // Inactive windows are drawn before active ones, so the active window lands on top within the
    // non-modal group and again within the modal group, which is drawn last, over an optional
    // dimming of everything below.
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (!window->IsModal() && window->IsShown() && !window->IsActive())
            window->Render();
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
        if (!window->IsModal() && window->IsShown() && window->IsActive())
            window->Render();
    if (modal)
    {
        if (dimBelowModal)
            EngDimScreen(0.5f);
        for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
            if (window->IsModal() && window->IsShown() && !window->IsActive())
                window->Render();
        for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
            if (window->IsModal() && window->IsShown() && window->IsActive())
                window->Render();
    }
    if (hasViewport)
        EngMainDevice->SetViewportToViewportStruct(&previous);
}

// ---- Input -----------------------------------------------------------------------------------------

bool MWinCollection::HandleMouseMove()
{
    if (!inputEnabled || !mwin)
        return false;
    MWinWindow *activeWindow = GetActiveWindow();
    // A scrollbar drag in the active window takes the move before anything else.
    if (activeWindow && activeWindow->HandleScrollMouseMove())
        return true;
    MWinButton *activeButton = activeWindow ? activeWindow->GetActiveButton() : nullptr;
    bool capturing = activeButton && activeButton->IsCapturingInput();
    // Activation follows the mouse only when the setting is on, no button is capturing input and
    // the active window is not being dragged; under a modal state only modal windows can be
    // picked.
    if (mwin->GetSettings()->activateWindowUnderMouse && !capturing && !(activeWindow && activeWindow->IsBeingMoved()))
    {
        MWinWindow *under = WindowUnderMouse(modal);
        for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
            if (window != under && window->IsActive())
                window->Deactivate();
        if (under && !under->IsActive())
            under->Activate();
        if (activeWindow && activeWindow != under)
        {
            // Losing hover may call out and change the screen, deleting this collection.
            MWin *root = mwin;
            uint32_t deletions = root->GetDeleteCount();
            activeWindow->LoseAllHover();
            if (root->GetDeleteCount() != deletions)
                return true;
        }
    }
    // While modal, a non-modal or missing active window is replaced by the first shown modal
    // window, even when the mouse is over nothing.
    MWinWindow *now = GetActiveWindow();
    // A modal window keeps the keys even while the mouse is over no window.
    if (modal && (!now || !now->IsModal()))
    {
        MWin *root = mwin;
        uint32_t deletions = root->GetDeleteCount();
        if (now)
            now->LoseAllHover();
        // LoseAllHover can call out and delete windows, so the counter is checked before touching
        // now again.
        if (root->GetDeleteCount() != deletions)
            return true;
        if (now)
            now->Deactivate();
        for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
            if (window->IsShown() && window->IsModal())
            {
                window->Activate();
                break;
            }
        now = GetActiveWindow();
    }
    return now ? now->HandleMouseMove() : false;
}

bool MWinCollection::HandleButtonPressed(int which, bool pressed, int flag)
{
    if (!inputEnabled || !mwin || !windows[layout])
        return false;
    // With an area set, clicks outside it are ignored entirely.
    if (hasArea && !mwin->IsMouseInArea(&area))
        return false;
    MWinWindow *activeWindow = GetActiveWindow();
    // A held scrollbar thumb gets its release wherever the mouse is.
    if (activeWindow && activeWindow->IsScrollDragging())
        return activeWindow->HandleButtonPressed(which, pressed, flag, false);
    // A press over the active window goes to it, except when a modal state is up and that window
    // is not modal.
    if (activeWindow && activeWindow->IsMouseOver() && (!modal || activeWindow->IsModal()))
        return activeWindow->HandleButtonPressed(which, pressed, flag, false);
    // A window being moved gets the event with its last argument true, since the mouse may not be
    // over it.
    if (activeWindow && activeWindow->IsBeingMoved())
        return activeWindow->HandleButtonPressed(which, pressed, flag, true);
    if (activeWindow)
    {
        MWin *root = mwin;
        uint32_t deletions = root->GetDeleteCount();
        activeWindow->LoseAllHover();
        if (root->GetDeleteCount() != deletions)
            return true;
    }
    // Only a left press (which 0) outside the active window can change activation; other buttons
    // and releases just report unhandled.
    if (which != 0 || !pressed)
        return false;
    if (activeWindow && !activeWindow->IsModal())
        activeWindow->Deactivate();
    // The first window under the mouse becomes active; this press is not its.
    MWin *root = mwin;
    for (MWinWindow *window = windows[layout]; window; window = window->GetNext())
    {
        // The walk stops if a window belongs to another root or the root has been switched off.
        if (window->GetMWin() != root || !root->IsOn())
            break;
        if (window->IsShown() && (!modal || window->IsModal()) && window->IsMouseOver())
        {
            window->Activate();
            break;
        }
    }
    // The press is consumed even if no window was under the mouse.
    return true;
}

bool MWinCollection::HandleKeyDown(int key)
{
    if (!mwin)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return false;
    }
    if (!inputEnabled)
        return false;
    // A key hook returning true swallows the key before Escape handling or any window sees it.
    if (keyHook && keyHook(key, keyHookUser))
        return true;
    // Key 27 (Escape) fires the escape window's escape button, as a call-callback message, only
    // when that window is shown and the button is visible and enabled, no text edit is active and
    // no button is capturing input.
    if (key == 27 && escapeWindow && escapeWindow->IsShown())
    {
        MWinButton *escape = escapeWindow->GetEscapeButton();
        MWinWindow *activeWindow = GetActiveWindow();
        MWinButton *activeButton = activeWindow ? activeWindow->GetActiveButton() : nullptr;
        if (escape && escape->IsVisible() && escape->IsEnabled() && !mwin->IsTextEditActive() &&
            !(activeButton && activeButton->IsCapturingInput()))
        {
            // The global key state for Escape is cleared before the callback runs.
            EngKeyStates[27] = 0;
            escapeWindow->SendButtonCallCallbackMessage(escape, true);
            return true;
        }
    }
    // Keys not taken above go to the active window, or are unhandled when there is none.
    MWinWindow *activeWindow = GetActiveWindow();
    return activeWindow ? activeWindow->HandleKeyDown(key) : false;
}

bool MWinCollection::HandleKeyDownChar(unsigned char c)
{
    MWinWindow *activeWindow = inputEnabled ? GetActiveWindow() : nullptr;
    return activeWindow ? activeWindow->HandleKeyDownChar(c) : false;
}

bool MWinCollection::HandleKeyUp(int key)
{
    MWinWindow *activeWindow = inputEnabled ? GetActiveWindow() : nullptr;
    return activeWindow ? activeWindow->HandleKeyUp(key) : false;
}

bool MWinCollection::HandleDoubleClick(int which)
{
    MWinWindow *activeWindow = inputEnabled ? GetActiveWindow() : nullptr;
    // Unlike the other handlers, a double click with no active window, or with input disabled, is
    // reported as handled.
    return activeWindow ? activeWindow->HandleDoubleClick(which) : true;
}

bool MWinCollection::HandleMouseWheel(int delta)
{
    MWinWindow *activeWindow = inputEnabled ? GetActiveWindow() : nullptr;
    return activeWindow ? activeWindow->HandleMouseWheel(delta) : false;
}
