/*
 * Finds the X11 window behind an SDL window and acts on it over an Xlib connection of its own,
 * which each call opens and closes. A close request is sent as the WM_PROTOCOLS / WM_DELETE_WINDOW
 * client message; a destroy is judged by counting the errors the server returns.
 */
#include "TestkitX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace testkit
{

unsigned long X11WindowOfSdlWindow(void *sdlWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Gives 0 for a null window, a failed query or a backend other than X11. SDL_VERSION has to
    // fill info.version before the query.
    if (!sdlWindow || !SDL_GetWindowWMInfo((SDL_Window *)sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

bool SendCloseRequest(unsigned long x11Window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display || !x11Window)
    {
        if (display)
            XCloseDisplay(display);
        return false;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = x11Window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(display, x11Window, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

static int s_destroyErrors = 0;
static int CountDestroyErrorCB(Display *, XErrorEvent *)
{
    s_destroyErrors++;
    return 0;
}

bool DestroyWindowFromOutside(unsigned long x11Window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display || !x11Window)
    {
        if (display)
            XCloseDisplay(display);
        return false;
    }
    s_destroyErrors = 0;
    // Errors are counted only while this handler is installed. XSync makes the destroy reach the
    // server, and any error come back, before the previous handler is put back.
    int (*before)(Display *, XErrorEvent *) = XSetErrorHandler(CountDestroyErrorCB);
    XDestroyWindow(display, x11Window);
    XSync(display, False);
    XSetErrorHandler(before);
    XCloseDisplay(display);
    return s_destroyErrors == 0;
}

} // namespace testkit
