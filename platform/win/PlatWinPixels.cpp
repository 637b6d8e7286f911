// Pixels shown from memory: a shared-memory image of the window's size, into which the
// renderer reads the changed rectangles and from which the X server takes them (see
// PlatWin.h).
// Also the watch on the X connection breaking and on our windows being destroyed by
// another client, the handler of the errors the X server answers with, the keyboard's
// own word on a held key and the sleep on the connection while waiting for events: the
// other places that talk to X themselves.
#include "PlatWinInternal.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

struct PlatWinPixelImage
{
    Display *display;
    Window xWindow;
    GC gc;
    XImage *image;
    XShmSegmentInfo segment; // shmaddr (char *)-1 until the memory is had
    bool attached;           // the X server has the memory too
    bool filled;             // the memory holds a picture: the whole of one was put
    // The request of the last put still waiting to be known as done (0: none). Its
    // completion event, which the window's event handling reads, tells the server is done
    // with the memory; the memory is not written again before that, or a round trip.
    unsigned long lastPut;
    int32_t width, height;
    // Called before the memory is freed (PlatWinKeepPixelsOnRelease).
    PlatWinPixelKeeper keeper;
    void *keeperContext;
};

namespace
{
// The window's X display and window, when it is an X window.
bool XWindowOf(PlatWindow *window, Display **display, Window *xWindow)
{
    if (!window || !window->sdl)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *xWindow = info.info.x11.window;
    return *display && *xWindow;
}

// The X errors of the attaching of the memory (refused by a server on another machine,
// say): counted here rather than ending us. Errors of other requests that arrive
// meanwhile (the window system's answers to the window's own set-up) are not the
// attaching's: they go to the handler of before.
int s_xErrors = 0;
int s_shmOpcode = -1;
// The type of the event that tells a put is done (-1: not known).
int s_shmCompletion = -1;
int (*s_xErrorsOutside)(Display *, XErrorEvent *) = nullptr;
int CountXError(Display *display, XErrorEvent *error)
{
    if (error->request_code == s_shmOpcode)
        s_xErrors++;
    else if (s_xErrorsOutside)
        return s_xErrorsOutside(display, error);
    return 0;
}

// An error the X server answers a request with. Xlib's own handler ends the process at
// the first one (a graphics driver that cannot be loaded makes the window's set-up ask
// for what the server refuses), so ours lets the caller's check of its result tell; the
// handler of a toolkit that was there before (the dialogs') keeps the errors of its
// own display, and those of displays not its own it lets pass.
int (*s_xErrorsBefore)(Display *, XErrorEvent *) = nullptr;
// The last X window of ours found destroyed by another client: what is still asked of it
// (up to its own destruction on the way out) is refused harmlessly, and quietly.
unsigned long s_goneXWindow = 0;
bool NoteWindowGone(unsigned long xWindow)
{
    if (xWindow != 0 && xWindow == s_goneXWindow)
        return true;
    if (!PlatWinMarkWindowGone(xWindow))
        return false;
    s_goneXWindow = xWindow;
    return true;
}

// Sees the window system's events as SDL reads them, before it drops those it has no
// use for: a window of ours destroyed by another client is one, and SDL's pump would
// simply go on without it. (The events go on to SDL's queue, where the pump passes over
// them.)
int WatchWindowsCB(void *, SDL_Event *event)
{
    if (event->type != SDL_SYSWMEVENT)
        return 1;
    const SDL_SysWMmsg *message = event->syswm.msg;
    if (message && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify)
        NoteWindowGone(message->msg.x11.event.xdestroywindow.window);
    return 1;
}

int KeepGoingAfterXError(Display *display, XErrorEvent *error)
{
    // About a window of ours that another client destroyed: the pump closes it.
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && NoteWindowGone(error->resourceid))
        return 0;
    if (s_xErrorsBefore)
        return s_xErrorsBefore(display, error);
    char text[96] = "";
    XGetErrorText(display, error->error_code, text, sizeof(text));
    fprintf(stderr, "X error %s (request %d.%d): carrying on\n", text, (int)error->request_code,
            (int)error->minor_code);
    return 0;
}

// Whether the display's connection broke. Xlib then marks the connection dead (its calls
// return at once from then on) and calls the first handler below, and then the second:
// its own of each kind ends the process.
bool s_displayLost = false;
int ReturnFromBrokenDisplay(Display *)
{
    return 0;
}
void MarkDisplayLost(Display *, void *)
{
    s_displayLost = true;
}

// The memory's pixels to the one keeping them (PlatWinKeepPixelsOnRelease), who then
// holds it no more.
void HandPixelsBack(PlatWinPixelImage *pixels)
{
    PlatWinPixelKeeper keeper = pixels->keeper;
    if (!keeper)
        return;
    pixels->keeper = nullptr;
    keeper(pixels->keeperContext, (const uint32_t *)pixels->image->data, pixels->image->bytes_per_line / 4);
}

// Frees whatever of an image was had, in any state MakeImage leaves it.
void FreeImage(PlatWinPixelImage *pixels)
{
    if (!pixels)
        return;
    if (pixels->attached)
    {
        XShmDetach(pixels->display, &pixels->segment);
        XSync(pixels->display, False);
    }
    if (pixels->image)
    {
        // The memory is not the image's own.
        pixels->image->data = nullptr;
        XDestroyImage(pixels->image);
    }
    if (pixels->segment.shmaddr != (char *)-1)
        shmdt(pixels->segment.shmaddr);
    if (pixels->gc)
        XFreeGC(pixels->display, pixels->gc);
    free(pixels);
}

// A shared image of width x height for the window, blue, green and red in the bytes of a
// 32-bit pixel as ours are; NULL when the window system cannot take one.
PlatWinPixelImage *MakeImage(PlatWindow *window, int32_t width, int32_t height)
{
    Display *display = nullptr;
    Window xWindow = 0;
    if (!XWindowOf(window, &display, &xWindow) || !XShmQueryExtension(display))
        return nullptr;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xWindow, &attributes) || attributes.depth != 24 || !attributes.visual ||
        attributes.visual->red_mask != 0xFF0000 || attributes.visual->green_mask != 0xFF00 ||
        attributes.visual->blue_mask != 0xFF)
        return nullptr;
    PlatWinPixelImage *pixels = (PlatWinPixelImage *)calloc(1, sizeof(PlatWinPixelImage));
    if (!pixels)
        return nullptr;
    pixels->display = display;
    pixels->xWindow = xWindow;
    pixels->width = width;
    pixels->height = height;
    pixels->segment.shmaddr = (char *)-1;
    pixels->image = XShmCreateImage(display, attributes.visual, 24, ZPixmap, nullptr, &pixels->segment,
                                    (unsigned)width, (unsigned)height);
    if (!pixels->image || pixels->image->bits_per_pixel != 32 || pixels->image->byte_order != LSBFirst)
    {
        FreeImage(pixels);
        return nullptr;
    }
    pixels->segment.shmid = shmget(IPC_PRIVATE, (size_t)pixels->image->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
    if (pixels->segment.shmid >= 0)
    {
        pixels->segment.shmaddr = (char *)shmat(pixels->segment.shmid, nullptr, 0);
        // Gone once both sides let go of it, even if we end without detaching.
        shmctl(pixels->segment.shmid, IPC_RMID, nullptr);
    }
    if (pixels->segment.shmaddr == (char *)-1)
    {
        FreeImage(pixels);
        return nullptr;
    }
    pixels->image->data = pixels->segment.shmaddr;
    pixels->segment.readOnly = False;
    XSync(display, False);
    s_xErrors = 0;
    int event = 0, error = 0;
    if (!XQueryExtension(display, "MIT-SHM", &s_shmOpcode, &event, &error))
        s_shmOpcode = -1;
    s_shmCompletion = s_shmOpcode < 0 ? -1 : event + ShmCompletion;
    int (*before)(Display *, XErrorEvent *) = XSetErrorHandler(CountXError);
    s_xErrorsOutside = before;
    bool attached = XShmAttach(display, &pixels->segment);
    XSync(display, False);
    XSetErrorHandler(before);
    if (!attached || s_xErrors)
    {
        FreeImage(pixels);
        return nullptr;
    }
    pixels->attached = true;
    pixels->gc = XCreateGC(display, xWindow, 0, nullptr);
    return pixels;
}
} // namespace

bool PlatWinCanShowPixels(PlatWindow *window, int32_t width, int32_t height)
{
    if (!window || !window->sdl || width <= 0 || height <= 0)
        return false;
    int32_t w = 0, h = 0;
    PlatWinGLGetPicturePlace(window, &w, &h, nullptr);
    if (w != width || h != height)
        return false;
    if (window->pixelImage && window->pixelImage->width == width && window->pixelImage->height == height)
        return true;
    PlatWinReleasePixels(window);
    window->pixelImage = MakeImage(window, width, height);
    window->showWhole = true;
    return window->pixelImage != nullptr;
}

uint32_t *PlatWinGetPixelMemory(PlatWindow *window, int32_t width, int32_t height, ptrdiff_t *pitch, bool *fresh)
{
    if (!pitch || !fresh || !PlatWinCanShowPixels(window, width, height))
        return nullptr;
    PlatWinPixelImage *shown = window->pixelImage;
    // The server reads the memory while it handles the puts: they must be done before the
    // memory is written again. Their completion has mostly been read with the window's
    // events by now; a round trip when not.
    if (shown->lastPut && XLastKnownRequestProcessed(shown->display) < shown->lastPut)
        XSync(shown->display, False);
    shown->lastPut = 0;
    *pitch = (ptrdiff_t)(shown->image->bytes_per_line / 4);
    *fresh = !shown->filled;
    return (uint32_t *)shown->image->data;
}

bool PlatWinPutPixels(PlatWindow *window, const PlatWinRect *rects, uint32_t count)
{
    if (!window || !window->pixelImage || (count > 0 && !rects))
        return false;
    PlatWinPixelImage *shown = window->pixelImage;
    const int32_t width = shown->width, height = shown->height;
    const PlatWinRect whole = {0, 0, width, height};
    if (window->showWhole || !shown->filled)
    {
        rects = &whole;
        count = 1;
        window->showWhole = false;
        shown->filled = true;
    }
    // Each rectangle cut to the picture; false when nothing of it is left.
    auto cut = [&](const PlatWinRect &rect, PlatWinRect *inside) {
        *inside = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
                   std::min(rect.bottom, height)};
        return inside->left < inside->right && inside->top < inside->bottom;
    };
    // Only the last put asks for its completion event: the server handles them in turn.
    PlatWinRect inside;
    uint32_t last = count;
    for (uint32_t i = 0; i < count; i++)
        if (cut(rects[i], &inside))
            last = i;
    for (uint32_t i = 0; i < count; i++)
    {
        if (!cut(rects[i], &inside))
            continue;
        XShmPutImage(shown->display, shown->xWindow, shown->gc, shown->image, inside.left, inside.top, inside.left,
                     inside.top, (unsigned)(inside.right - inside.left), (unsigned)(inside.bottom - inside.top),
                     i == last);
        if (i == last)
            shown->lastPut = NextRequest(shown->display) - 1;
    }
    XFlush(shown->display);
    return true;
}

void PlatWinWatchDisplay(PlatWindow *window)
{
    Display *display = nullptr;
    Window xWindow = 0;
    if (!XWindowOf(window, &display, &xWindow))
        return;
    window->xWindow = xWindow;
    XSetIOErrorHandler(ReturnFromBrokenDisplay);
    XSetIOErrorExitHandler(display, MarkDisplayLost, nullptr);
}

void PlatWinWatchWindowEvents()
{
    // A watch rather than a filter: setting a filter drops every event SDL holds (the
    // shown and size events of a window just made, the player's input). SDL's events may
    // outlive a session of its video, and their watch with them: one is kept. Each session
    // of SDL's events starts with the window system's own off.
    SDL_DelEventWatch(WatchWindowsCB, nullptr);
    SDL_AddEventWatch(WatchWindowsCB, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void PlatWinAskDisplay(PlatWindow *window)
{
    Display *display = nullptr;
    Window xWindow = 0;
    if (!s_displayLost && XWindowOf(window, &display, &xWindow))
        XSync(display, False);
}

void PlatWinKeepGoingAfterXErrors()
{
    int (*current)(Display *, XErrorEvent *) = XSetErrorHandler(KeepGoingAfterXError);
    if (current == KeepGoingAfterXError)
        return;
    // Which one is Xlib's own: the one it puts back for none.
    XSetErrorHandler(nullptr);
    int (*xlibOwn)(Display *, XErrorEvent *) = XSetErrorHandler(KeepGoingAfterXError);
    s_xErrorsBefore = current == xlibOwn ? nullptr : current;
}

bool PlatWinDisplayLost()
{
    return s_displayLost;
}

void PlatWinReleasePixels(PlatWindow *window)
{
    if (!window || !window->pixelImage)
        return;
    PlatWinPixelImage *shown = window->pixelImage;
    window->pixelImage = nullptr;
    HandPixelsBack(shown);
    FreeImage(shown);
}

void PlatWinKeepPixelsOnRelease(PlatWindow *window, PlatWinPixelKeeper keeper, void *context)
{
    if (!window || !window->pixelImage)
        return;
    PlatWinPixelImage *shown = window->pixelImage;
    // Forgetting is for the keeper's own: another's, set since, stays.
    if (!keeper && shown->keeperContext != context)
        return;
    // One holds the memory at a time: the one before gets its pixels, as if it were freed.
    if (keeper && shown->keeperContext != context)
        HandPixelsBack(shown);
    shown->keeper = keeper;
    shown->keeperContext = keeper ? context : nullptr;
}

int PlatWinSleepOnDisplay(uint32_t milliseconds)
{
    Display *display = nullptr;
    Window xWindow = 0;
    if (s_displayLost || !XWindowOf(PlatWinFirstWindow(), &display, &xWindow))
        return -1;
    if (XEventsQueued(display, QueuedAlready) > 0)
        return 1;
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    // A signal cuts the sleep short: told as something brought in, so that it is looked at.
    // Any other failure would fail again at once, round after round until the time is up:
    // the caller sleeps its own way instead.
    const int ready = poll(&connection, 1, (int)std::min<uint32_t>(milliseconds, INT32_MAX));
    if (ready < 0 && errno != EINTR)
        return -1;
    return ready == 0 ? 0 : 1;
}

int PlatWinDisplayHasInput()
{
    Display *display = nullptr;
    Window xWindow = 0;
    if (s_displayLost || !XWindowOf(PlatWinFirstWindow(), &display, &xWindow))
        return -1;
    // The completions of the window's own puts are nobody's input: taken off the queue
    // here (they told Xlib the put is done on being read), so that they do not set SDL's
    // pump going once a frame.
    auto dropCompletions = [display]() {
        while (XEventsQueued(display, QueuedAlready) > 0)
        {
            XEvent first;
            XPeekEvent(display, &first);
            if (first.type != s_shmCompletion)
                return false;
            XNextEvent(display, &first);
        }
        return true;
    };
    if (!dropCompletions())
        return 1;
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    if (poll(&connection, 1, 0) == 0)
        return 0;
    // A hang-up or an error is something to look at too: the pump finds out what.
    if (connection.revents != POLLIN)
        return 1;
    XEventsQueued(display, QueuedAfterReading);
    return dropCompletions() ? 0 : 1;
}

bool PlatWinIsKeyHeld(int32_t virtualKey)
{
    static const struct
    {
        int32_t virtualKey;
        KeySym keys[2];
    } kKeys[] = {
        {PLAT_VK_RETURN, {XK_Return, XK_KP_Enter}},
        {PLAT_VK_MENU, {XK_Alt_L, XK_Alt_R}},
    };
    Display *display = nullptr;
    Window xWindow = 0;
    if (s_displayLost || !XWindowOf(PlatWinFirstWindow(), &display, &xWindow))
        return false;
    char keymap[32];
    XQueryKeymap(display, keymap);
    for (const auto &entry : kKeys)
    {
        if (entry.virtualKey != virtualKey)
            continue;
        for (KeySym key : entry.keys)
        {
            KeyCode code = XKeysymToKeycode(display, key);
            if (code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0)
                return true;
        }
    }
    return false;
}
