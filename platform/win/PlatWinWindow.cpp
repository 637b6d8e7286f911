// Video set-up, windows, the cursor and the display modes over SDL2 video; a full-screen
// window at a size the display cannot switch to shows the program's picture scaled.
//
// Sections: video set-up; windows; scaled full screen; mouse and cursor; display modes;
// GL context.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <unistd.h>

#include "PlatWinInternal.h"

enum
{
    MAX_WINDOWS = 8,
};

// A local display that turns the connection away is tried this often, this far apart.
static const int32_t kDisplayTries = 20;
static const uint32_t kDisplayRetryMs = 50;

static struct
{
    bool tried;
    bool up;
    bool displayGone; // the display was waited for once and never took the connection
    int32_t holders; // references on SDL video: the program's window connection, the
                     // desktop queries' and the graphics stand-in's
    char error[256];
    PlatWindow *windows[MAX_WINDOWS];
    int32_t cursorCount; // Windows display count: visible while >= 0
    SDL_Surface *icon;   // given to every new window; NULL for none
} s_video = {false, false, false, 0, "", {}, 0, nullptr};

void PlatWinSetError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(s_video.error, sizeof(s_video.error), format, args);
    va_end(args);
}

const char *PlatWinGetErrorText()
{
    return s_video.error;
}

// Whether DISPLAY names a display of this machine (":N", ":N.S" or "unix:N") whose
// server's socket is there.
static bool PlatWinLocalDisplayIsThere()
{
    const char *named = SDL_getenv("DISPLAY");
    if (!named)
        return false;
    if (strncmp(named, "unix:", 5) == 0)
        named += 4;
    if (named[0] != ':' || !isdigit((unsigned char)named[1]))
        return false;
    char path[64];
    snprintf(path, sizeof(path), "/tmp/.X11-unix/X%d", atoi(named + 1));
    return access(path, F_OK) == 0;
}

// Starts SDL video on a display a player can see; 0 with the error set where there is none.
static int PlatWinStartVideo()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        PlatWinSetError("No display: %s", SDL_GetError());
        return 0;
    }
    // Without a display SDL falls back to drivers that draw nowhere; a player would see
    // nothing, so those count only when asked for by name (as the tests do).
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *requested = SDL_getenv("SDL_VIDEODRIVER");
    bool headless = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (headless && !(requested && requested[0]))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        PlatWinSetError("No display");
        return 0;
    }
    return 1;
}

int PlatWinAcquireVideo()
{
    if (s_video.holders > 0)
    {
        s_video.holders++;
        return 1;
    }
    // The engine installs its own signal handlers, minimises a full-screen window itself
    // when it loses the focus, and decides itself when closing a window ends the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    PlatWinKeepGoingAfterXErrors();
    // An X server that starts again when its last client leaves (a bare Xvfb, say)
    // turns connections away for a moment; the program's own connection, closed just
    // before (after the desktop's mode was asked, say), may have been that client. A
    // local display whose socket is there is tried again for a second before there is
    // said to be none; once it was not found that way it is not waited for again.
    const int32_t tries = !s_video.displayGone && PlatWinLocalDisplayIsThere() ? kDisplayTries : 1;
    for (int32_t attempt = 1;; attempt++)
    {
        if (PlatWinStartVideo())
            break;
        if (attempt >= tries)
        {
            s_video.displayGone = s_video.displayGone || tries > 1;
            return 0;
        }
        SDL_Delay(kDisplayRetryMs);
    }
    PlatWinWatchWindowEvents();
    s_video.holders = 1;
    return 1;
}

void PlatWinReleaseVideo()
{
    if (s_video.holders <= 0)
        return;
    // The last holder gives the desktop its own display mode back after a full-screen
    // mode change.
    if (--s_video.holders == 0 && !PlatWinDisplayLost())
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

static void PlatWinQuitVideo()
{
    if (s_video.up)
        PlatWinReleaseVideo();
    s_video.up = false;
    SDL_FreeSurface(s_video.icon);
    s_video.icon = nullptr;
}

int PlatWinInitVideo()
{
    if (s_video.tried)
        return s_video.up ? 1 : 0;
    s_video.tried = true;
    if (!PlatWinAcquireVideo())
        return 0;
    s_video.up = true;
    atexit(PlatWinQuitVideo);
    SDL_StartTextInput();
    SDL_ShowCursor(s_video.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return 1;
}

bool PlatWinIsVideoUp()
{
    return s_video.up;
}

// ---- Windows ------------------------------------------------------------------------

PlatWindow *PlatWinFindWindow(uint32_t id)
{
    for (PlatWindow *window : s_video.windows)
        if (window && window->id == id && !window->closed && !window->gone)
            return window;
    return nullptr;
}

PlatWindow *PlatWinFirstWindow()
{
    for (PlatWindow *window : s_video.windows)
        if (window && !window->closed)
            return window;
    return nullptr;
}

bool PlatWinMarkWindowGone(unsigned long xWindow)
{
    for (PlatWindow *window : s_video.windows)
        if (window && xWindow != 0 && window->xWindow == xWindow)
        {
            window->gone = true;
            return true;
        }
    return false;
}

PlatWindow *PlatWinTakeWindowGone()
{
    for (PlatWindow *window : s_video.windows)
        if (window && window->gone && !window->goneTold)
        {
            window->goneTold = true;
            return window;
        }
    return nullptr;
}

bool PlatWinWindowGone(PlatWindow *window)
{
    return window && window->gone;
}

static bool PlatWinScaledPlace(PlatWindow *window, bool drawable, PlatPicturePlace *place);

// The display's own mode of exactly width x height, at the desktop's format and refresh
// where it has several; false when it has none.
static bool PlatWinFindOwnMode(int display, int width, int height, SDL_DisplayMode *mode)
{
    SDL_DisplayMode wanted = {};
    if (SDL_GetDesktopDisplayMode(display, &wanted) != 0)
        wanted = {};
    wanted.w = width;
    wanted.h = height;
    return SDL_GetClosestDisplayMode(display, &wanted, mode) && mode->w == width && mode->h == height;
}

// Whether the display runs at width x height now.
static bool PlatWinDisplayRunsAt(int display, int width, int height)
{
    SDL_DisplayMode current;
    return SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &current) == 0 && current.w == width &&
           current.h == height;
}

// Up to this many pixels a window counts as small for the software rasteriser.
static const int64_t kSmallWindowPixels = 800 * 600;

static SDL_Window *PlatWinCreateSdlWindow(const char *title, int x, int y, int width, int height, Uint32 flags,
                                          bool withGL)
{
    SDL_Window *sdl = withGL ? SDL_CreateWindow(title, x, y, width, height, flags | SDL_WINDOW_OPENGL) : nullptr;
    // A window system without GL (the dummy driver of the tests) still gets its window.
    if (!sdl)
        sdl = SDL_CreateWindow(title, x, y, width, height, flags);
    return sdl;
}

// Whether a window made processor first goes without GL: GL would draw on the processor
// here, and is not asked for.
static bool PlatWinProcessorOnly(const PlatWindowParms *parms)
{
    return parms->processorFirst && !PlatWinGLWanted() && PlatWinDisplayDrawsGLOnProcessor();
}

static void PlatWinApplyIcon(PlatWindow *window)
{
    if (!window || !s_video.icon)
        return;
    SDL_SetWindowIcon(window->sdl, s_video.icon);
    window->iconWidth = s_video.icon->w;
    window->iconHeight = s_video.icon->h;
}

PlatWindow *PlatWinCreateWindow(const PlatWindowParms *parms)
{
    if (!parms || parms->width < 1 || parms->height < 1)
    {
        PlatWinSetError("Bad window parameters");
        return nullptr;
    }
    if (!PlatWinInitVideo())
        return nullptr;
    int slot = -1;
    for (int i = 0; i < MAX_WINDOWS && slot < 0; i++)
        if (!s_video.windows[i])
            slot = i;
    if (slot < 0)
    {
        PlatWinSetError("Too many windows");
        return nullptr;
    }

    // The device draws straight into the window's surface when it can: colour without
    // alpha (destination alpha then reads as 1), depth and stencil, double buffering.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_SHOWN;
    int x = parms->x < 0 ? (int)SDL_WINDOWPOS_UNDEFINED : parms->x;
    int y = parms->y < 0 ? (int)SDL_WINDOWPOS_UNDEFINED : parms->y;
    int width = parms->width, height = parms->height;
    bool switchMode = false;
    if (parms->fullScreen)
    {
        // The display's own mode of the picture's size is switched to (the desktop's size
        // needs no switch). Any other size covers the display at the desktop's mode with
        // the picture scaled; the window is made that large from the start, as where no
        // window manager runs nothing else makes it so.
        SDL_DisplayMode desktop;
        bool haveDesktop = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
        bool desktopSize = haveDesktop && desktop.w == width && desktop.h == height;
        SDL_DisplayMode own;
        switchMode = !desktopSize && PlatWinFindOwnMode(0, width, height, &own);
        if (!switchMode && haveDesktop)
        {
            width = desktop.w;
            height = desktop.h;
        }
        flags |= switchMode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = y = (int)SDL_WINDOWPOS_UNDEFINED_DISPLAY(0);
    }
    else if (parms->resizable)
        flags |= SDL_WINDOW_RESIZABLE;

    // A software rasteriser (Mesa's llvmpipe) shares each frame out among threads; for a
    // small window handing the work over costs more than it saves (measured: a 640 x 480
    // menu took about half the processor time drawn on the calling thread). The driver
    // reads the choice once, when the first GL window is made; larger windows keep its
    // own, and so does a player who set it.
    if ((int64_t)parms->width * parms->height <= kSmallWindowPixels)
        setenv("LP_NUM_THREADS", "0", 0);

    char title[1024];
    PlatWinUtf8FromCp1252(parms->title ? parms->title : "", title, sizeof(title));
    PlatWindow *window = (PlatWindow *)calloc(1, sizeof(PlatWindow));
    if (!window)
    {
        PlatWinSetError("Out of memory");
        return nullptr;
    }
    window->proc = parms->proc;
    window->user = parms->user;
    window->pictureWidth = parms->fullScreen ? parms->width : 0;
    window->pictureHeight = parms->fullScreen ? parms->height : 0;
    // A window without GL must show the processor's pictures; where it cannot, it is made
    // again with GL.
    for (bool withoutGL : {PlatWinProcessorOnly(parms), false})
    {
        SDL_Window *sdl = PlatWinCreateSdlWindow(title, x, y, width, height, flags, !withoutGL);
        if (!sdl)
        {
            PlatWinSetError("Could not create the window: %s", SDL_GetError());
            free(window);
            return nullptr;
        }
        // A display that would not switch leaves the picture to be scaled.
        if (switchMode && !PlatWinDisplayRunsAt(SDL_GetWindowDisplayIndex(sdl), parms->width, parms->height))
            SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        window->sdl = sdl;
        window->id = SDL_GetWindowID(sdl);
        window->withoutGL = withoutGL;
        if (!withoutGL)
            break;
        int32_t drawableWidth = 0, drawableHeight = 0;
        PlatWinGLGetPicturePlace(window, &drawableWidth, &drawableHeight, nullptr);
        if (PlatWinCanShowPixels(window, drawableWidth, drawableHeight))
            break;
        PlatWinReleasePixels(window);
        SDL_DestroyWindow(sdl);
    }
    s_video.windows[slot] = window;
    PlatWinApplyIcon(window);
    PlatWinWatchDisplay(window);
    return window;
}

void PlatWinDestroyWindow(PlatWindow *window)
{
    if (!window)
        return;
    for (PlatWindow *&slot : s_video.windows)
        if (slot == window)
            slot = nullptr;
    PlatWinDropMessagesOf(window);
    PlatWinReleasePixels(window);
    // SDL waits for the server's word that the window is unmapped, and on a connection
    // that broke meanwhile (the session ended while the program closed down) it would
    // wait for good, spinning. A full-screen window is first put back in a window (SDL's
    // own step of a tenth of a second, where a break is found), and a round trip before
    // the window goes finds a break since: what is left is the moment of the wait itself.
    if (!PlatWinDisplayLost() && !window->gone && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(window->sdl, 0);
    PlatWinAskDisplay(window);
    // A window another client destroyed was unmapped first: once SDL has read that, it
    // asks nothing more of the window on its way out but its destruction, which the
    // server refuses harmlessly. (A wait for the unmapping of a window that is no more
    // would never end.)
    if (window->gone && !PlatWinDisplayLost())
        SDL_PumpEvents();
    if (!PlatWinDisplayLost())
        SDL_DestroyWindow(window->sdl);
    // Events SDL still holds for the old window are dropped by the pump, which finds no
    // window with that id any more.
    free(window);
}

bool PlatWinHasGL(PlatWindow *window)
{
    return window && !window->withoutGL;
}

void *PlatWinGetNativeWindow(PlatWindow *window)
{
    return window ? window->sdl : nullptr;
}

uint32_t PlatWinGetWindowId(PlatWindow *window)
{
    return window ? window->id : 0;
}

void PlatWinGetClientSize(PlatWindow *window, int32_t *width, int32_t *height)
{
    int w = 0, h = 0;
    if (window && window->pictureWidth > 0)
    {
        w = window->pictureWidth;
        h = window->pictureHeight;
    }
    else if (window)
        SDL_GetWindowSize(window->sdl, &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void PlatWinGetClientRect(PlatWindow *window, int32_t *x, int32_t *y, int32_t *width, int32_t *height)
{
    int left = 0, top = 0;
    if (window)
        SDL_GetWindowPosition(window->sdl, &left, &top);
    if (x)
        *x = left;
    if (y)
        *y = top;
    PlatWinGetClientSize(window, width, height);
}

void PlatWinClientToScreen(PlatWindow *window, int32_t *x, int32_t *y)
{
    int32_t pointX = x ? *x : 0, pointY = y ? *y : 0;
    int left = 0, top = 0;
    PlatPicturePlace place;
    if (window)
    {
        SDL_GetWindowPosition(window->sdl, &left, &top);
        if (PlatWinScaledPlace(window, false, &place))
            PlatWinPictureToArea(place, window->pictureWidth, window->pictureHeight, &pointX, &pointY);
    }
    if (x)
        *x = pointX + left;
    if (y)
        *y = pointY + top;
}

void PlatWinScreenToClient(PlatWindow *window, int32_t *x, int32_t *y)
{
    int left = 0, top = 0;
    if (window)
        SDL_GetWindowPosition(window->sdl, &left, &top);
    int32_t pointX = (x ? *x : 0) - left, pointY = (y ? *y : 0) - top;
    PlatWinWindowToClient(window, &pointX, &pointY);
    if (x)
        *x = pointX;
    if (y)
        *y = pointY;
}

bool PlatWinIsFullScreen(PlatWindow *window)
{
    return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool PlatWinIsMinimised(PlatWindow *window)
{
    return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

void PlatWinMinimiseWindow(PlatWindow *window)
{
    if (window)
        SDL_MinimizeWindow(window->sdl);
}

bool PlatWinSetWindowMode(PlatWindow *window, bool fullScreen, int32_t width, int32_t height)
{
    if (!window || window->closed)
    {
        PlatWinSetError("No window");
        return false;
    }
    if (!fullScreen)
    {
        if (PlatWinIsFullScreen(window) && SDL_SetWindowFullscreen(window->sdl, 0) != 0)
        {
            PlatWinSetError("Could not leave full screen: %s", SDL_GetError());
            return false;
        }
        window->pictureWidth = window->pictureHeight = 0;
        return true;
    }
    int display = SDL_GetWindowDisplayIndex(window->sdl);
    if (display < 0)
        display = 0;
    // Some mode of the display (its own or its desktop's, the picture scaled) must be at
    // least as large: a larger picture is a mistake, not a size to scale down.
    SDL_DisplayMode wanted = {}, closest = {};
    wanted.w = width;
    wanted.h = height;
    if (width < 1 || height < 1 || !SDL_GetClosestDisplayMode(display, &wanted, &closest))
    {
        PlatWinSetError("No display mode near %dx%d", (int)width, (int)height);
        return false;
    }
    // As at creation: the display's own mode of that size is switched to, unless it is
    // the desktop's; any other size is shown scaled at the desktop's mode.
    SDL_DisplayMode desktop, own;
    bool desktopSize = SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w == width &&
                       desktop.h == height;
    bool switchMode = !desktopSize && PlatWinFindOwnMode(display, width, height, &own) &&
                      SDL_SetWindowDisplayMode(window->sdl, &own) == 0;
    if (PlatWinIsMinimised(window))
        SDL_RestoreWindow(window->sdl);
    window->pictureWidth = width;
    window->pictureHeight = height;
    if (switchMode && SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN) == 0 &&
        PlatWinDisplayRunsAt(display, width, height))
        return true;
    if (SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    {
        PlatWinSetError("Could not go full screen: %s", SDL_GetError());
        return false;
    }
    return true;
}

void PlatWinSetTitle(PlatWindow *window, const char *title)
{
    if (!window)
        return;
    char utf8[1024];
    PlatWinUtf8FromCp1252(title ? title : "", utf8, sizeof(utf8));
    SDL_SetWindowTitle(window->sdl, utf8);
}

bool PlatWinSetWindowIcon(PlatWindow *window, const uint8_t *rgba, int32_t width, int32_t height)
{
    if (!rgba)
    {
        SDL_FreeSurface(s_video.icon);
        s_video.icon = nullptr;
        return true;
    }
    if (width < 1 || height < 1 || width > 1024 || height > 1024)
    {
        PlatWinSetError("Bad icon size %dx%d", (int)width, (int)height);
        return false;
    }
    SDL_Surface *icon = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
    {
        PlatWinSetError("Could not make the icon: %s", SDL_GetError());
        return false;
    }
    for (int32_t y = 0; y < height; y++)
        memcpy((uint8_t *)icon->pixels + (size_t)y * icon->pitch, rgba + (size_t)y * width * 4, (size_t)width * 4);
    SDL_FreeSurface(s_video.icon);
    s_video.icon = icon;
    PlatWinApplyIcon(window);
    return true;
}

bool PlatWinGetWindowIcon(PlatWindow *window, int32_t *width, int32_t *height)
{
    bool has = window && window->iconWidth > 0;
    if (width)
        *width = has ? window->iconWidth : 0;
    if (height)
        *height = has ? window->iconHeight : 0;
    return has;
}

// ---- Scaled full screen ------------------------------------------------------------------

// a / b rounded down, for either sign of a (b above 0).
static int64_t PlatWinFloorDivide(int64_t a, int64_t b)
{
    int64_t quotient = a / b;
    return (a % b != 0 && a < 0) ? quotient - 1 : quotient;
}

PlatPicturePlace PlatWinFitPicture(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth,
                                   int32_t pictureHeight)
{
    if (areaWidth < 1 || areaHeight < 1 || pictureWidth < 1 || pictureHeight < 1)
        return {0, 0, areaWidth > 0 ? areaWidth : 0, areaHeight > 0 ? areaHeight : 0};
    int64_t width, height;
    // The area is as wide as the picture's shape allows or wider: full height, bars left
    // and right; otherwise full width, bars above and below. The other side is rounded.
    if ((int64_t)areaWidth * pictureHeight >= (int64_t)areaHeight * pictureWidth)
    {
        height = areaHeight;
        width = ((int64_t)areaHeight * pictureWidth * 2 + pictureHeight) / (2 * (int64_t)pictureHeight);
    }
    else
    {
        width = areaWidth;
        height = ((int64_t)areaWidth * pictureHeight * 2 + pictureWidth) / (2 * (int64_t)pictureWidth);
    }
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    return {(int32_t)((areaWidth - width) / 2), (int32_t)((areaHeight - height) / 2), (int32_t)width,
            (int32_t)height};
}

void PlatWinAreaToPicture(const PlatPicturePlace &place, int32_t pictureWidth, int32_t pictureHeight, int32_t *x,
                          int32_t *y)
{
    if (place.width < 1 || place.height < 1)
        return;
    // The centre of the area pixel, in halves of a pixel, measured in picture pixels.
    if (x)
        *x = (int32_t)PlatWinFloorDivide((((int64_t)*x - place.x) * 2 + 1) * pictureWidth, 2 * (int64_t)place.width);
    if (y)
        *y = (int32_t)PlatWinFloorDivide((((int64_t)*y - place.y) * 2 + 1) * pictureHeight, 2 * (int64_t)place.height);
}

void PlatWinPictureToArea(const PlatPicturePlace &place, int32_t pictureWidth, int32_t pictureHeight, int32_t *x,
                          int32_t *y)
{
    if (pictureWidth < 1 || pictureHeight < 1)
        return;
    if (x)
        *x = place.x + (int32_t)PlatWinFloorDivide(((int64_t)*x * 2 + 1) * place.width, 2 * (int64_t)pictureWidth);
    if (y)
        *y = place.y + (int32_t)PlatWinFloorDivide(((int64_t)*y * 2 + 1) * place.height, 2 * (int64_t)pictureHeight);
}

// Whether the window shows its picture scaled, and where: in the window's own
// coordinates (those of its mouse events), or in its GL drawable's pixels.
static bool PlatWinScaledPlace(PlatWindow *window, bool drawable, PlatPicturePlace *place)
{
    if (!window || window->pictureWidth < 1 || window->pictureHeight < 1)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    if (width < 1 || height < 1 || (width == window->pictureWidth && height == window->pictureHeight))
        return false;
    if (drawable)
        SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    *place = PlatWinFitPicture(width, height, window->pictureWidth, window->pictureHeight);
    return true;
}

bool PlatWinWindowToClient(PlatWindow *window, int32_t *x, int32_t *y)
{
    PlatPicturePlace place;
    if (!x || !y || !PlatWinScaledPlace(window, false, &place))
        return true;
    PlatWinAreaToPicture(place, window->pictureWidth, window->pictureHeight, x, y);
    return *x >= 0 && *y >= 0 && *x < window->pictureWidth && *y < window->pictureHeight;
}

bool PlatWinGLGetPicturePlace(PlatWindow *window, int32_t *drawableWidth, int32_t *drawableHeight,
                              PlatPicturePlace *place)
{
    int width = 0, height = 0;
    if (window)
        SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    if (drawableWidth)
        *drawableWidth = width;
    if (drawableHeight)
        *drawableHeight = height;
    PlatPicturePlace scaled;
    bool isScaled = PlatWinScaledPlace(window, true, &scaled);
    if (place)
        *place = isScaled ? scaled : PlatPicturePlace{0, 0, width, height};
    return isScaled;
}

// ---- Mouse and cursor ----------------------------------------------------------------

int32_t PlatWinShowCursor(bool show)
{
    s_video.cursorCount += show ? 1 : -1;
    if (s_video.up)
        SDL_ShowCursor(s_video.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return s_video.cursorCount;
}

void PlatWinGetCursorPos(int32_t *x, int32_t *y)
{
    int globalX = 0, globalY = 0;
    if (s_video.up)
    {
        // Over one of our windows the pointer is the one its motion events gave: the global
        // query may answer a position cached before the last move (X servers that send no
        // raw motion), which would leave hover on the wrong button after a screen change.
        SDL_Window *focus = SDL_GetMouseFocus();
        if (focus)
        {
            int left = 0, top = 0;
            SDL_GetMouseState(&globalX, &globalY);
            SDL_GetWindowPosition(focus, &left, &top);
            globalX += left;
            globalY += top;
        }
        else
            SDL_GetGlobalMouseState(&globalX, &globalY);
    }
    if (x)
        *x = globalX;
    if (y)
        *y = globalY;
}

void PlatWinSetCursorPos(int32_t x, int32_t y)
{
    if (s_video.up)
        SDL_WarpMouseGlobal(x, y);
}

bool PlatWinIsMouseButtonDown(int32_t virtualKey)
{
    if (!s_video.up)
        return false;
    Uint32 buttons = SDL_GetGlobalMouseState(nullptr, nullptr);
    switch (virtualKey)
    {
    case PLAT_VK_LBUTTON:
        return (buttons & SDL_BUTTON_LMASK) != 0;
    case PLAT_VK_RBUTTON:
        return (buttons & SDL_BUTTON_RMASK) != 0;
    case PLAT_VK_MBUTTON:
        return (buttons & SDL_BUTTON_MMASK) != 0;
    default:
        return false;
    }
}

void PlatWinTrackMouseLeave(PlatWindow *window)
{
    if (window)
        window->trackLeave = true;
}

int32_t PlatWinGetWheelScrollLines()
{
    return 3;
}

// ---- Display modes -------------------------------------------------------------------

static bool PlatWinModeFromSdl(const SDL_DisplayMode &sdl, PlatDisplayMode *mode)
{
    mode->width = sdl.w;
    mode->height = sdl.h;
    mode->refresh = sdl.refresh_rate;
    // 24-bit colour in a 32-bit pixel counts as 32, as the engine's modes do.
    int bits = SDL_BITSPERPIXEL(sdl.format);
    bool green6 = sdl.format == SDL_PIXELFORMAT_RGB565 || sdl.format == SDL_PIXELFORMAT_BGR565;
    mode->depth = bits >= 24 ? 32 : bits;
    mode->layout = bits >= 24                             ? PLAT_PIXELS_X8R8G8B8
                   : bits == 16 && green6                 ? PLAT_PIXELS_R5G6B5
                   : bits == 15 || bits == 16             ? PLAT_PIXELS_X1R5G5B5
                                                          : PLAT_PIXELS_OTHER;
    if (bits == 15)
        mode->depth = 16;
    return true;
}

// Common sizes a display is offered in beside its own modes, up to its desktop's size; a
// full-screen window shows them scaled. 640 x 480 is the game's own size.
static const struct
{
    int width, height;
} kScaledModeSizes[] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

enum
{
    MAX_LISTED_MODES = 256,
};

// The display's own modes and the common sizes it lacks up to its desktop's, largest
// first (by width, then height; the display's own order among modes of one size); the
// count. Video is held by the caller.
static int PlatWinListModes(int display, SDL_DisplayMode *modes)
{
    int own = SDL_GetNumDisplayModes(display);
    int count = 0;
    for (int i = 0; i < own && count < MAX_LISTED_MODES; i++)
        if (SDL_GetDisplayMode(display, i, &modes[count]) == 0)
            count++;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0)
        return count;
    for (const auto &size : kScaledModeSizes)
    {
        if (size.width > desktop.w || size.height > desktop.h || count >= MAX_LISTED_MODES)
            continue;
        bool listed = false;
        for (int i = 0; i < count && !listed; i++)
            listed = modes[i].w == size.width && modes[i].h == size.height;
        if (listed)
            continue;
        SDL_DisplayMode added = desktop;
        added.w = size.width;
        added.h = size.height;
        added.driverdata = nullptr;
        int at = count++;
        for (; at > 0 && (modes[at - 1].w < added.w || (modes[at - 1].w == added.w && modes[at - 1].h < added.h)); at--)
            modes[at] = modes[at - 1];
        modes[at] = added;
    }
    return count;
}

// Each query holds video for its span; it costs nothing while the program or the
// graphics stand-in holds it.
int32_t PlatWinGetDisplayCount()
{
    if (!PlatWinAcquireVideo())
        return 0;
    int count = SDL_GetNumVideoDisplays();
    PlatWinReleaseVideo();
    return count > 0 ? count : 0;
}

bool PlatWinGetDisplayName(int32_t display, char *out, int32_t size)
{
    if (!out || size < 1 || !PlatWinAcquireVideo())
        return false;
    const char *name = SDL_GetDisplayName(display);
    if (name)
        snprintf(out, (size_t)size, "%s", name);
    PlatWinReleaseVideo();
    return name != nullptr;
}

int32_t PlatWinGetDisplayModeCount(int32_t display)
{
    if (!PlatWinAcquireVideo())
        return 0;
    SDL_DisplayMode modes[MAX_LISTED_MODES];
    int count = PlatWinListModes(display, modes);
    PlatWinReleaseVideo();
    return count;
}

bool PlatWinGetDisplayMode(int32_t display, int32_t index, PlatDisplayMode *mode)
{
    if (!mode || !PlatWinAcquireVideo())
        return false;
    SDL_DisplayMode modes[MAX_LISTED_MODES];
    int count = PlatWinListModes(display, modes);
    bool ok = index >= 0 && index < count && PlatWinModeFromSdl(modes[index], mode);
    PlatWinReleaseVideo();
    return ok;
}

bool PlatWinGetDesktopDisplayMode(int32_t display, PlatDisplayMode *mode)
{
    if (!mode || !PlatWinAcquireVideo())
        return false;
    SDL_DisplayMode sdl;
    bool ok = SDL_GetDesktopDisplayMode(display, &sdl) == 0 && PlatWinModeFromSdl(sdl, mode);
    PlatWinReleaseVideo();
    return ok;
}

// ---- GL context ----------------------------------------------------------------------

PlatGLContext *PlatWinGLCreateContext(PlatWindow *window)
{
    if (!window)
    {
        PlatWinSetError("No window");
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window->sdl);
    if (!context)
    {
        PlatWinSetError("Could not create the GL context: %s", SDL_GetError());
        return nullptr;
    }
    PlatGLContext *result = (PlatGLContext *)calloc(1, sizeof(PlatGLContext));
    if (!result)
    {
        SDL_GL_DeleteContext(context);
        PlatWinSetError("Out of memory");
        return nullptr;
    }
    result->context = context;
    return result;
}

void PlatWinGLDeleteContext(PlatGLContext *context)
{
    if (!context)
        return;
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context->context);
    free(context);
}

bool PlatWinGLMakeCurrent(PlatWindow *window, PlatGLContext *context)
{
    if (!window || !context)
        return false;
    if (SDL_GL_MakeCurrent(window->sdl, context->context) != 0)
    {
        PlatWinSetError("Could not make the GL context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool PlatWinGLSetSwapInterval(int32_t interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void PlatWinGLSwapWindow(PlatWindow *window)
{
    if (window)
        SDL_GL_SwapWindow(window->sdl);
}

void *PlatWinGLGetProcAddress(const char *name)
{
    return s_video.up ? SDL_GL_GetProcAddress(name) : nullptr;
}
