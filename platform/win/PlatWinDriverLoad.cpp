// The GL driver loaded ahead of the window: a software driver (Mesa's, with the compiler it
// brings) takes longer to load than everything the program does before its window. A thread
// of its own opens a connection to the X server and asks it for its GL extensions, which
// loads the driver the window will use, while the program reads its files; the window's
// own GL set-up then finds the driver loaded. Nothing of this is needed: where it fails
// (no display, no GL library) the window's set-up loads and reports as it always did.
// Where the X server would leave GL to the processor, nothing is loaded at all: the
// processor's own drawing shows the pictures, in a window made without GL.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "PlatWinInternal.h"

static struct
{
    bool started;
    // A plain thread: an exit while it still loads (a fatal error at start) waits for
    // the loader, where a joinable std::thread would end the process on its destruction.
    pthread_t thread;
    Display *display; // the thread's own connection, closed once the window has its context
    void *library;    // the GL library as the thread opened it
    // Read from the environment before the thread starts, which reads none of it while
    // the program may change it.
    const char *libraryName; // the GL library to load
    bool glWanted;           // PLINX_RENDERER=gl
} s_driverLoad = {false, {}, nullptr, nullptr, nullptr, false};

// The GL library SDL opens for an X window: its own default unless named in its variable.
static const char *PlatWinGLLibraryName()
{
    const char *named = getenv("SDL_OPENGL_LIBRARY");
    return named && named[0] ? named : "libGL.so.1";
}

// Whether SDL's video shows (or will show) on an X display.
static bool PlatWinShowsOnX()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
    {
        const char *current = SDL_GetCurrentVideoDriver();
        return current && strcmp(current, "x11") == 0;
    }
    const char *display = getenv("DISPLAY");
    if (!display || !display[0])
        return false;
    const char *driver = getenv("SDL_VIDEODRIVER");
    return !driver || !driver[0] || strcmp(driver, "x11") == 0;
}

// Only an X display whose GL SDL will use is worth loading for: no display, or another
// video driver asked for by name (the tests' drawing-nowhere drivers), loads nothing.
// Under a limit of address space (ulimit -v) nothing either: the driver's second
// connection holds its own screen while the window makes its own, and a start that fits
// the limit alone must not fail for it.
static bool PlatWinDriverLoadWanted()
{
    rlimit addressSpace = {};
    if (getrlimit(RLIMIT_AS, &addressSpace) != 0 || addressSpace.rlim_cur != RLIM_INFINITY)
        return false;
    return PlatWinShowsOnX();
}

// Mesa draws GL on the processor where the X server offers no way to a graphics driver
// of its own: neither of the direct-rendering extensions, nor NVIDIA's.
static bool PlatWinServerDrawsGLOnProcessor(Display *display)
{
    int opcode = 0, event = 0, error = 0;
    for (const char *extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(display, extension, &opcode, &event, &error))
            return false;
    return true;
}

bool PlatWinDisplayDrawsGLOnProcessor()
{
    if (!PlatWinShowsOnX())
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool processor = PlatWinServerDrawsGLOnProcessor(display);
    XCloseDisplay(display);
    return processor;
}

const char *PlatWinWantedRenderer()
{
    const char *wanted = getenv("PLINX_RENDERER");
    return wanted && (strcmp(wanted, "gl") == 0 || strcmp(wanted, "processor") == 0) ? wanted : nullptr;
}

bool PlatWinGLWanted()
{
    const char *wanted = PlatWinWantedRenderer();
    return wanted && strcmp(wanted, "gl") == 0;
}

static void *PlatWinLoadDriverCB(void *)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    s_driverLoad.display = display;
    // Where GL would draw on the processor the window goes without it (PlatWindowParms'
    // processorFirst), unless GL is asked for: the software driver, the longest part of
    // a start, is left unloaded. A window that needs GL after all loads it itself.
    if (PlatWinServerDrawsGLOnProcessor(display) && !s_driverLoad.glWanted)
        return nullptr;
    void *library = dlopen(s_driverLoad.libraryName, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return nullptr;
    s_driverLoad.library = library;
    using QueryFn = const char *(*)(Display *, int);
    QueryFn query = (QueryFn)dlsym(library, "glXQueryExtensionsString");
    // The first GL question of a connection loads the screen's driver.
    if (query)
        query(display, DefaultScreen(display));
    return nullptr;
}

bool PlatWinStartDriverLoad()
{
    if (s_driverLoad.started || !PlatWinDriverLoadWanted())
        return false;
    // Two threads speak to the X server from here on, each over its own connection.
    if (!XInitThreads())
        return false;
    s_driverLoad.glWanted = PlatWinGLWanted();
    s_driverLoad.libraryName = PlatWinGLLibraryName();
    if (pthread_create(&s_driverLoad.thread, nullptr, PlatWinLoadDriverCB, nullptr) != 0)
        return false;
    s_driverLoad.started = true;
    return true;
}

void PlatWinEndDriverLoad()
{
    if (!s_driverLoad.started)
        return;
    pthread_join(s_driverLoad.thread, nullptr);
    // The window's connection holds the driver by now (or failed without it): closing
    // this one unloads nothing the window uses.
    if (s_driverLoad.display)
        XCloseDisplay(s_driverLoad.display);
    if (s_driverLoad.library)
        dlclose(s_driverLoad.library);
    s_driverLoad.started = false;
    s_driverLoad.display = nullptr;
    s_driverLoad.library = nullptr;
}
