// The message queue: SDL events become window messages with Windows semantics (virtual
// keys, Windows-1252 characters with the control characters of an edit field, double
// clicks, wheel deltas of 120 per notch, one mouse-leave per request, one end of a move
// or resize however many steps it took), mouse motion is coalesced, and messages are
// handed out one at a time. Mouse positions are the window's client pixels as the program
// sees them (a scaled full-screen picture's own).
#include <cstring>

#include "PlatClock.h"
#include "PlatWinInternal.h"

enum
{
    QUEUE_SIZE = 4096,
    DOUBLE_CLICK_DISTANCE = 2, // pixels either way, as a 4x4 double-click rectangle
    // A move or resize has ended when its steps stopped for this long (milliseconds) and
    // the left button is up; a button that seems held for longer no longer holds it open.
    SIZE_MOVE_SETTLE_MS = 250,
    SIZE_MOVE_HELD_MS = 2000,
    // With nothing coming in on the display's connection, SDL's own pump runs at least
    // this often (milliseconds).
    QUIET_PUMP_MS = 50,
};

static struct
{
    PlatMessage queue[QUEUE_SIZE];
    int32_t head;  // index of the oldest message
    int32_t count;
    uint16_t modifiers; // SDL modifier state of the last key event
    uint32_t doubleClickTime;
    // The last left press: a second one close in time and place is a double click,
    // and the press after a double click starts afresh.
    PlatWindow *lastLeftWindow;
    uint32_t lastLeftTime;
    int32_t lastLeftX, lastLeftY;
    bool lastLeftWasDouble;
    bool haveLastLeft;
    // The window being moved or resized (NULL: none) and the time of its last step.
    PlatWindow *sizeMoveWindow;
    uint32_t sizeMoveTime;
    // Per virtual key, the window whose key press has had no release yet (NULL: up).
    PlatWindow *keyHeldIn[256];
    uint32_t lastPump; // when SDL's pump last ran
} s_events = {{}, 0, 0, 0, 500, nullptr, 0, 0, 0, false, false, nullptr, 0, {}, 0};

// ---- Queue -----------------------------------------------------------------------------

static PlatMessage *PlatWinQueueAt(int32_t index)
{
    return &s_events.queue[(s_events.head + index) % QUEUE_SIZE];
}

static void PlatWinQueueAdd(PlatWindow *window, int32_t message, int32_t wParam, int32_t x, int32_t y,
                            uint32_t time, bool repeat = false)
{
    const PlatMessage added = {window, message, wParam, x, y, time, repeat};
    // A full queue loses the newest message, as Windows does: dropped unhandled.
    if (s_events.count >= QUEUE_SIZE)
    {
        PlatWinMessageDone(&added);
        return;
    }
    *PlatWinQueueAt(s_events.count++) = added;
}

void PlatWinQueueMessage(PlatWindow *window, int32_t message, int32_t wParam)
{
    PlatWinQueueAdd(window, message, wParam, 0, 0, PlatClockGetMilliseconds());
}

static PlatMessage *PlatWinQueueTail()
{
    return s_events.count > 0 ? PlatWinQueueAt(s_events.count - 1) : nullptr;
}

void PlatWinDropMessagesOf(PlatWindow *window)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < s_events.count; i++)
    {
        PlatMessage message = *PlatWinQueueAt(i);
        if (message.window != window || !window)
            *PlatWinQueueAt(kept++) = message;
        else
            PlatWinMessageDone(&message);
    }
    s_events.count = kept;
    if (s_events.lastLeftWindow == window)
        s_events.haveLastLeft = false;
    if (s_events.sizeMoveWindow == window)
        s_events.sizeMoveWindow = nullptr;
    for (PlatWindow *&heldIn : s_events.keyHeldIn)
        if (heldIn == window)
            heldIn = nullptr;
}

// ---- Translation -------------------------------------------------------------------------

// The character a Windows edit field would get for a key press, or 0.
static int32_t PlatWinControlCharacter(int32_t virtualKey, uint16_t modifiers)
{
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    bool alt = (modifiers & KMOD_ALT) != 0;
    switch (virtualKey)
    {
    case PLAT_VK_BACK:
        return ctrl ? 127 : 8;
    case PLAT_VK_TAB:
        return ctrl ? 0 : 9;
    case PLAT_VK_RETURN:
        return ctrl ? 10 : 13;
    case PLAT_VK_ESCAPE:
        return 27;
    default:
        break;
    }
    if (ctrl && !alt && virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - 'A' + 1;
    return 0;
}

static void PlatWinTranslateKey(PlatWindow *window, const SDL_KeyboardEvent &key)
{
    s_events.modifiers = key.keysym.mod;
    int32_t virtualKey = PlatWinVirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
    if (virtualKey == 0)
        return;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // Alt itself, F10, and keys pressed while Alt (but not AltGr, which Windows sees as
    // Ctrl+Alt) is held are system keys.
    bool system = virtualKey == PLAT_VK_MENU || virtualKey == PLAT_VK_F10 || (alt && !ctrl);
    bool down = key.type == SDL_KEYDOWN;
    int32_t message = down ? (system ? PLAT_WM_SYSKEYDOWN : PLAT_WM_KEYDOWN)
                           : (system ? PLAT_WM_SYSKEYUP : PLAT_WM_KEYUP);
    PlatWinQueueAdd(window, message, virtualKey, 0, 0, key.timestamp, key.repeat != 0);
    s_events.keyHeldIn[virtualKey & 0xFF] = down ? window : nullptr;
    if (down && !system)
    {
        int32_t character = PlatWinControlCharacter(virtualKey, key.keysym.mod);
        if (character)
            PlatWinQueueAdd(window, PLAT_WM_CHAR, character, 0, 0, key.timestamp, key.repeat != 0);
    }
}

// A window that loses the keyboard hears no more of the keys held in it: each is let go
// there and then, so that a Shift or Control held on leaving (and released elsewhere)
// is not still down when the player comes back.
static void PlatWinReleaseHeldKeys(PlatWindow *window, uint32_t time)
{
    for (int32_t virtualKey = 0; virtualKey < 256; virtualKey++)
    {
        if (s_events.keyHeldIn[virtualKey] != window)
            continue;
        s_events.keyHeldIn[virtualKey] = nullptr;
        bool system = virtualKey == PLAT_VK_MENU || virtualKey == PLAT_VK_F10;
        PlatWinQueueAdd(window, system ? PLAT_WM_SYSKEYUP : PLAT_WM_KEYUP, virtualKey, 0, 0, time);
    }
    s_events.modifiers = 0;
}

static void PlatWinTranslateText(PlatWindow *window, const SDL_TextInputEvent &input)
{
    // Alt with a letter is a menu key on Windows, not text.
    if ((s_events.modifiers & KMOD_ALT) && !(s_events.modifiers & KMOD_CTRL))
        return;
    const unsigned char *text = (const unsigned char *)input.text;
    size_t length = strnlen(input.text, sizeof(input.text));
    size_t at = 0;
    while (at < length)
    {
        uint32_t codePoint;
        at += (size_t)PlatWinDecodeUtf8(text + at, &codePoint);
        // A character the code page lacks arrives as '?', as an 8-bit window hears it:
        // dropped, a name typed with such a letter would reach its field without it,
        // unnoticed.
        if (codePoint < 32 || codePoint == 127)
            continue;
        int32_t character = PlatWinCp1252FromCodePoint(codePoint);
        PlatWinQueueAdd(window, PLAT_WM_CHAR, character ? character : '?', 0, 0, input.timestamp);
    }
}

static void PlatWinTranslateMotion(PlatWindow *window, const SDL_MouseMotionEvent &motion)
{
    int32_t x = motion.x, y = motion.y;
    PlatWinWindowToClient(window, &x, &y);
    // Only the newest position of a run of moves matters, so a slow frame never leaves a
    // backlog of moves behind it.
    PlatMessage *tail = PlatWinQueueTail();
    if (tail && tail->message == PLAT_WM_MOUSEMOVE && tail->window == window)
    {
        tail->x = x;
        tail->y = y;
        tail->time = motion.timestamp;
        return;
    }
    PlatWinQueueAdd(window, PLAT_WM_MOUSEMOVE, 0, x, y, motion.timestamp);
}

static void PlatWinTranslateButton(PlatWindow *window, const SDL_MouseButtonEvent &button)
{
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // A press on a bar beside a scaled picture reaches nothing (and is no first click of
    // a double click); a release there still ends a press made on the picture.
    int32_t x = button.x, y = button.y;
    if (!PlatWinWindowToClient(window, &x, &y) && down)
        return;
    int32_t message;
    switch (button.button)
    {
    case SDL_BUTTON_LEFT:
        message = down ? PLAT_WM_LBUTTONDOWN : PLAT_WM_LBUTTONUP;
        if (down)
        {
            bool isDouble = s_events.haveLastLeft && !s_events.lastLeftWasDouble &&
                            s_events.lastLeftWindow == window &&
                            button.timestamp - s_events.lastLeftTime < s_events.doubleClickTime &&
                            SDL_abs(button.x - s_events.lastLeftX) <= DOUBLE_CLICK_DISTANCE &&
                            SDL_abs(button.y - s_events.lastLeftY) <= DOUBLE_CLICK_DISTANCE;
            if (isDouble)
                message = PLAT_WM_LBUTTONDBLCLK;
            s_events.haveLastLeft = true;
            s_events.lastLeftWasDouble = isDouble;
            s_events.lastLeftWindow = window;
            s_events.lastLeftTime = button.timestamp;
            s_events.lastLeftX = button.x;
            s_events.lastLeftY = button.y;
        }
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? PLAT_WM_RBUTTONDOWN : PLAT_WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? PLAT_WM_MBUTTONDOWN : PLAT_WM_MBUTTONUP;
        break;
    default:
        return;
    }
    PlatWinQueueAdd(window, message, 0, x, y, button.timestamp);
}

static void PlatWinTranslateWindowEvent(PlatWindow *window, const SDL_WindowEvent &event)
{
    int32_t width = 0, height = 0;
    // What the window showed may be gone: pixels shown from memory go whole next time.
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SHOWN ||
        event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_RESTORED ||
        event.event == SDL_WINDOWEVENT_MAXIMIZED)
        window->showWhole = true;
    switch (event.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        PlatWinQueueAdd(window, PLAT_WM_CLOSE, 0, 0, 0, event.timestamp);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        PlatWinQueueAdd(window, PLAT_WM_ACTIVATE, 1, 0, 0, event.timestamp);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        PlatWinReleaseHeldKeys(window, event.timestamp);
        PlatWinQueueAdd(window, PLAT_WM_ACTIVATE, 0, 0, 0, event.timestamp);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        PlatWinQueueAdd(window, PLAT_WM_SIZE, PLAT_SIZE_MINIMISED, 0, 0, event.timestamp);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        PlatWinGetClientSize(window, &width, &height);
        PlatWinQueueAdd(window, PLAT_WM_SIZE,
                        event.event == SDL_WINDOWEVENT_MAXIMIZED ? PLAT_SIZE_MAXIMISED : PLAT_SIZE_RESTORED,
                        width, height, event.timestamp);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MOVED:
        // A step of a move or resize: the window system tells of no end, so the end is
        // reported once the steps stop (PlatWinEndSizeMoveWhenSettled).
        s_events.sizeMoveWindow = window;
        s_events.sizeMoveTime = PlatClockGetMilliseconds();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        PlatWinQueueAdd(window, PLAT_WM_PAINT, 0, 0, 0, event.timestamp);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (window->trackLeave)
        {
            window->trackLeave = false;
            PlatWinQueueAdd(window, PLAT_WM_MOUSELEAVE, 0, 0, 0, event.timestamp);
        }
        break;
    default:
        break;
    }
}

void PlatWinFeedSdlEvent(const SDL_Event *event)
{
    if (!event)
        return;
    switch (event->type)
    {
    case SDL_QUIT:
        // The session is ending: ask the main window to close.
        if (PlatWindow *window = PlatWinFirstWindow())
            PlatWinQueueAdd(window, PLAT_WM_CLOSE, 0, 0, 0, event->quit.timestamp);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (PlatWindow *window = PlatWinFindWindow(event->key.windowID))
            PlatWinTranslateKey(window, event->key);
        return;
    case SDL_TEXTINPUT:
        if (PlatWindow *window = PlatWinFindWindow(event->text.windowID))
            PlatWinTranslateText(window, event->text);
        return;
    case SDL_MOUSEMOTION:
        if (PlatWindow *window = PlatWinFindWindow(event->motion.windowID))
            PlatWinTranslateMotion(window, event->motion);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (PlatWindow *window = PlatWinFindWindow(event->button.windowID))
            PlatWinTranslateButton(window, event->button);
        return;
    case SDL_MOUSEWHEEL:
        if (PlatWindow *window = PlatWinFindWindow(event->wheel.windowID))
        {
            int32_t notches = event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
            if (notches != 0)
                PlatWinQueueAdd(window, PLAT_WM_MOUSEWHEEL, notches * 120, 0, 0, event->wheel.timestamp);
        }
        return;
    case SDL_WINDOWEVENT:
        if (PlatWindow *window = PlatWinFindWindow(event->window.windowID))
            PlatWinTranslateWindowEvent(window, event->window);
        return;
    default:
        return;
    }
}

void PlatWinSetDoubleClickTime(uint32_t milliseconds)
{
    s_events.doubleClickTime = milliseconds;
}

// ---- Pump and dispatch -------------------------------------------------------------------

static void PlatWinEndSizeMoveWhenSettled()
{
    PlatWindow *window = s_events.sizeMoveWindow;
    if (!window)
        return;
    uint32_t quiet = PlatClockGetMilliseconds() - s_events.sizeMoveTime;
    if (quiet < SIZE_MOVE_SETTLE_MS)
        return;
    if (quiet < SIZE_MOVE_HELD_MS && PlatWinIsMouseButtonDown(PLAT_VK_LBUTTON))
        return;
    s_events.sizeMoveWindow = nullptr;
    PlatWinQueueMessage(window, PLAT_WM_EXITSIZEMOVE, 0);
}

static void PlatWinPumpEvents()
{
    // A display that went away ends the session as the window system's quit does: the
    // main window is asked once to close, and the program saves on its way out.
    static bool s_lostTold = false;
    if (PlatWinDisplayLost() && !s_lostTold)
    {
        s_lostTold = true;
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        quit.quit.timestamp = SDL_GetTicks();
        PlatWinFeedSdlEvent(&quit);
    }
    if (PlatWinIsVideoUp())
    {
        // SDL's pump reads the X connection several times over even when nothing came in,
        // a dozen reads a frame. It runs when something came, and now and then for what
        // comes another way or SDL times itself (an input method's text, a focus lost, a
        // flash to cancel); the events queued by SDL's other threads are taken below either
        // way.
        const uint32_t now = SDL_GetTicks();
        if (PlatWinDisplayHasInput() != 0 || now - s_events.lastPump >= QUIET_PUMP_MS)
        {
            s_events.lastPump = now;
            SDL_PumpEvents();
        }
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            PlatWinFeedSdlEvent(&event);
    }
    // A window destroyed by another client (a tool's "close window", a window manager
    // that drops it) is closed as its close button would close it. What SDL still
    // reported of it (hidden, minimised, the focus lost) was dropped on the way: the
    // program closes down as it was.
    while (PlatWindow *window = PlatWinTakeWindowGone())
        if (!window->closed)
            PlatWinQueueAdd(window, PLAT_WM_CLOSE, 0, 0, 0, SDL_GetTicks());
    PlatWinTakePowerNotices();
    PlatWinEndSizeMoveWhenSettled();
}

bool PlatWinPeekMessage(PlatMessage *message, bool remove)
{
    if (s_events.count == 0)
        PlatWinPumpEvents();
    if (s_events.count == 0)
        return false;
    if (message)
        *message = *PlatWinQueueAt(0);
    if (remove)
    {
        s_events.head = (s_events.head + 1) % QUEUE_SIZE;
        s_events.count--;
    }
    return true;
}

int32_t PlatWinDispatchMessage(const PlatMessage *message)
{
    if (!message)
        return 0;
    int32_t result = 0;
    if (message->window && !message->window->closed && message->window->proc)
        result = message->window->proc(message->window, message, message->window->user);
    // The machine's sleep waits until the window has handled its suspend message.
    PlatWinMessageDone(message);
    return result;
}

void PlatWinMessageDone(const PlatMessage *message)
{
    if (message && message->message == PLAT_WM_POWERBROADCAST)
        PlatWinPowerMessageHandled(message->wParam);
}

int32_t PlatWinSendMessage(PlatWindow *window, int32_t message, int32_t wParam)
{
    PlatMessage sent = {window, message, wParam, 0, 0, SDL_GetTicks(), false};
    return PlatWinDispatchMessage(&sent);
}

int32_t PlatWinDefWindowProc(const PlatMessage *message)
{
    if (!message || !message->window || message->window->closed)
        return 0;
    PlatWindow *window = message->window;
    switch (message->message)
    {
    case PLAT_WM_SYSKEYDOWN:
        // Alt+F4 asks to close the window.
        if (message->wParam == PLAT_VK_F1 + 3)
            PlatWinSendMessage(window, PLAT_WM_CLOSE, 0);
        return 0;
    case PLAT_WM_CLOSE:
        // Closing destroys the window: it disappears, gets its destroy message, and
        // receives nothing more; the handle stays valid until PlatWinDestroyWindow. (A
        // window on a lost display would be waited for in vain.)
        if (!PlatWinDisplayLost() && !window->gone)
            SDL_HideWindow(window->sdl);
        PlatWinSendMessage(window, PLAT_WM_DESTROY, 0);
        window->closed = true;
        PlatWinDropMessagesOf(window);
        return 0;
    default:
        return 0;
    }
}

void PlatWinPostQuitMessage(int32_t exitCode)
{
    PlatWinQueueAdd(nullptr, PLAT_WM_QUIT, exitCode, 0, 0, PlatClockGetMilliseconds());
}

bool PlatWinWaitMessage(uint32_t milliseconds)
{
    if (s_events.count > 0)
        return true;
    if (!PlatWinIsVideoUp())
    {
        PlatClockSleep(milliseconds);
        return s_events.count > 0;
    }
    // The wait sleeps on the window system's connection; events it brings in are
    // translated at once, so that a message queued by them ends the wait too. On X it
    // sleeps on the connection itself: SDL's own wait reads it several times over before
    // and after each sleep, a dozen reads a frame that find nothing.
    uint32_t end = SDL_GetTicks() + milliseconds;
    for (;;)
    {
        PlatWinPumpEvents();
        if (s_events.count > 0)
            return true;
        uint32_t now = SDL_GetTicks();
        if ((int32_t)(end - now) <= 0)
            return false;
        // A move or resize that is settling ends without an event: look again soon.
        uint32_t wait = end - now;
        if (s_events.sizeMoveWindow && wait > 10)
            wait = 10;
        const int woke = PlatWinSleepOnDisplay(wait);
        if (woke < 0)
            SDL_WaitEventTimeout(nullptr, (int)wait);
        // Nothing came in: there is nothing to pump before the time is up.
        else if (woke == 0 && (int32_t)(end - SDL_GetTicks()) <= 0)
            return false;
    }
}
