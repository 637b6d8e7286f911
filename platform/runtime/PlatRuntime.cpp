// The run-time library loader over dlopen, and the display, pixel and OpenGL checks
// through SDL's and Xlib's own functions looked up in the loaded libraries. Sections:
// error text and seam, libraries, display and OpenGL.
#include "PlatRuntime.h"

#include <dlfcn.h>
#include <link.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Error text and seam -----------------------------------------------------------------

namespace
{

thread_local char t_errorText[512];

void *RealOpenLibrary(const char *soname, char *path, size_t size);
void RealCloseLibrary(void *handle);
bool RealCreateGLContext(void *sdlHandle, char *version, size_t size);
bool RealOpenDisplay(void *sdlHandle);
bool RealShowPixels(void *sdlHandle);
void RealCloseDisplay(void *sdlHandle);

const PlatRuntimeFunctions kRealFunctions = {RealOpenLibrary, RealCloseLibrary, RealCreateGLContext,
                                             RealOpenDisplay, RealShowPixels, RealCloseDisplay};
PlatRuntimeFunctions s_functions = kRealFunctions;

} // namespace

struct PlatLibrary
{
    void *handle;
    char path[4096];
};

namespace
{

// The library whose SDL holds the display open (PlatRuntimeOpenDisplay); NULL when none.
// Its connection lives in that library, so freeing the library lets the display go first.
PlatLibrary *s_displayHolder = nullptr;

} // namespace

bool PlatRuntimeFail(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(t_errorText, sizeof(t_errorText), format, args);
    va_end(args);
    return false;
}

const char *PlatRuntimeGetErrorText()
{
    return t_errorText;
}

void PlatRuntimeSetFunctions(const PlatRuntimeFunctions *functions)
{
    s_functions = kRealFunctions;
    if (!functions)
        return;
    if (functions->openLibrary)
        s_functions.openLibrary = functions->openLibrary;
    if (functions->closeLibrary)
        s_functions.closeLibrary = functions->closeLibrary;
    if (functions->createGLContext)
        s_functions.createGLContext = functions->createGLContext;
    if (functions->openDisplay)
        s_functions.openDisplay = functions->openDisplay;
    if (functions->showPixels)
        s_functions.showPixels = functions->showPixels;
    if (functions->closeDisplay)
        s_functions.closeDisplay = functions->closeDisplay;
}

// ---- Libraries -----------------------------------------------------------------------------

namespace
{

void *RealOpenLibrary(const char *soname, char *path, size_t size)
{
    // NODELETE: a GL driver keeps worker threads and exit handlers that must not outlive
    // its code.
    void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
    {
        const char *reason = dlerror();
        PlatRuntimeFail("%s", reason ? reason : "dlopen failed");
        return nullptr;
    }
    struct link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        snprintf(path, size, "%s", map->l_name);
    return handle;
}

void RealCloseLibrary(void *handle)
{
    dlclose(handle);
}

} // namespace

PlatLibrary *PlatRuntimeLoadLibrary(const char *soname)
{
    // A name with a separator would be taken as a path.
    if (!soname || !soname[0] || strchr(soname, '/'))
    {
        PlatRuntimeFail("Not a library name: <%s>", soname ? soname : "");
        return nullptr;
    }
    PlatLibrary *library = (PlatLibrary *)calloc(1, sizeof(PlatLibrary));
    if (!library)
    {
        PlatRuntimeFail("Out of memory");
        return nullptr;
    }
    library->handle = s_functions.openLibrary(soname, library->path, sizeof(library->path));
    if (!library->handle)
    {
        free(library);
        return nullptr;
    }
    return library;
}

void PlatRuntimeFreeLibrary(PlatLibrary *library)
{
    if (!library)
        return;
    PlatRuntimeCloseDisplay(library);
    s_functions.closeLibrary(library->handle);
    free(library);
}

const char *PlatRuntimeGetLibraryPath(const PlatLibrary *library)
{
    return library ? library->path : "";
}

bool PlatRuntimeLoadCalls(const char *soname, const char *prefix, const char *const *names, void **calls,
                          size_t count, char *failure, size_t size)
{
    void *library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        const char *reason = dlerror();
        if (reason)
            snprintf(failure, size, "%s", reason);
        else
            snprintf(failure, size, "%s not found", soname);
        return false;
    }
    char symbol[128];
    for (size_t i = 0; i < count; i++)
    {
        snprintf(symbol, sizeof(symbol), "%s%s", prefix, names[i]);
        calls[i] = dlsym(library, symbol);
        if (!calls[i])
        {
            snprintf(failure, size, "%s has no %s", soname, symbol);
            return false;
        }
    }
    return true;
}

// ---- Display and OpenGL -----------------------------------------------------------------------

namespace
{

// SDL's functions as the loaded library has them; the header gives their types.
struct SdlFunctions
{
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_QuitSubSystem) quitSubSystem;
    decltype(&SDL_WasInit) wasInit;
    decltype(&SDL_Quit) quit;
    decltype(&SDL_GetError) getError;
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_GetCurrentVideoDriver) getVideoDriver;
    decltype(&SDL_GL_SetAttribute) setAttribute;
    decltype(&SDL_CreateWindow) createWindow;
    decltype(&SDL_DestroyWindow) destroyWindow;
    decltype(&SDL_GL_CreateContext) createContext;
    decltype(&SDL_GL_DeleteContext) deleteContext;
    decltype(&SDL_GL_GetProcAddress) getProcAddress;
};

template <typename T> bool Find(void *handle, const char *name, T *out)
{
    *out = (T)dlsym(handle, name);
    return *out != nullptr || PlatRuntimeFail("SDL has no %s", name);
}

bool FindSdlFunctions(void *handle, SdlFunctions *sdl)
{
    return Find(handle, "SDL_InitSubSystem", &sdl->initSubSystem) &&
           Find(handle, "SDL_QuitSubSystem", &sdl->quitSubSystem) && Find(handle, "SDL_WasInit", &sdl->wasInit) &&
           Find(handle, "SDL_Quit", &sdl->quit) && Find(handle, "SDL_GetError", &sdl->getError) &&
           Find(handle, "SDL_SetHint", &sdl->setHint) &&
           Find(handle, "SDL_GetCurrentVideoDriver", &sdl->getVideoDriver) && Find(handle, "SDL_GL_SetAttribute", &sdl->setAttribute) &&
           Find(handle, "SDL_CreateWindow", &sdl->createWindow) &&
           Find(handle, "SDL_DestroyWindow", &sdl->destroyWindow) &&
           Find(handle, "SDL_GL_CreateContext", &sdl->createContext) &&
           Find(handle, "SDL_GL_DeleteContext", &sdl->deleteContext) &&
           Find(handle, "SDL_GL_GetProcAddress", &sdl->getProcAddress);
}

// While the check runs, an error the X server answers a request with is let pass: a
// graphics driver that cannot be loaded makes SDL's GL set-up ask for what the server
// refuses, and Xlib's own handler would end the process at once, before the failed
// context could tell. Xlib is the one SDL loads; the handler before is put back after.
class XErrorsLetPass
{
public:
    XErrorsLetPass()
        : xlib(dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)),
          setHandler(xlib ? (decltype(&XSetErrorHandler))dlsym(xlib, "XSetErrorHandler") : nullptr),
          before(setHandler ? setHandler(LetPass) : nullptr)
    {
    }
    ~XErrorsLetPass()
    {
        if (setHandler)
            setHandler(before);
        if (xlib)
            dlclose(xlib);
    }
    XErrorsLetPass(const XErrorsLetPass &) = delete;
    XErrorsLetPass &operator=(const XErrorsLetPass &) = delete;

private:
    static int LetPass(Display *, XErrorEvent *) { return 0; }
    void *xlib;
    decltype(&XSetErrorHandler) setHandler;
    XErrorHandler before;
};

// Lets go of one start of SDL's video: SDL counts them, and closes its connection to the
// display with the last; SDL is then quit whole, as before the first.
void StopVideo(const SdlFunctions &sdl)
{
    sdl.quitSubSystem(SDL_INIT_VIDEO);
    if (sdl.wasInit(0) == 0)
        sdl.quit();
}

// Starts SDL's video on a display, or counts one more start of the video held open; on
// success the caller stops it again.
bool StartVideo(const SdlFunctions &sdl)
{
    sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl.initSubSystem(SDL_INIT_VIDEO) != 0)
        return PlatRuntimeFail("SDL cannot open the display: %s", sdl.getError());
    // Without a display SDL falls back to drivers that draw nowhere; as for the game, they
    // count only when asked for by name.
    const char *driver = sdl.getVideoDriver();
    const char *requested = getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0) && !(requested && requested[0]))
    {
        PlatRuntimeFail("SDL cannot open the display: only its %s driver is there", driver);
        StopVideo(sdl);
        return false;
    }
    return true;
}

bool RealOpenDisplay(void *sdlHandle)
{
    SdlFunctions sdl;
    if (!FindSdlFunctions(sdlHandle, &sdl))
        return false;
    XErrorsLetPass letPass;
    return StartVideo(sdl);
}

void RealCloseDisplay(void *sdlHandle)
{
    SdlFunctions sdl;
    if (!FindSdlFunctions(sdlHandle, &sdl))
        return;
    XErrorsLetPass letPass;
    StopVideo(sdl);
}

// Asks the X display named in DISPLAY (the one SDL's x11 driver opens) for what the
// game's showing of pixels from memory needs.
bool XDisplayShowsPixels()
{
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!xlib)
        return PlatRuntimeFail("No Xlib to ask the display with");
    auto openDisplay = (decltype(&XOpenDisplay))dlsym(xlib, "XOpenDisplay");
    auto closeDisplay = (decltype(&XCloseDisplay))dlsym(xlib, "XCloseDisplay");
    auto queryExtension = (decltype(&XQueryExtension))dlsym(xlib, "XQueryExtension");
    Display *display = openDisplay && closeDisplay && queryExtension ? openDisplay(nullptr) : nullptr;
    bool shows = false;
    if (!display)
        PlatRuntimeFail("Xlib cannot open the display");
    else
    {
        int opcode = 0, event = 0, error = 0;
        const Visual *visual = DefaultVisual(display, DefaultScreen(display));
        if (!queryExtension(display, "MIT-SHM", &opcode, &event, &error))
            PlatRuntimeFail("The X display has no shared memory for pictures (MIT-SHM)");
        else if (DefaultDepth(display, DefaultScreen(display)) != 24 || !visual || visual->red_mask != 0xFF0000 ||
                 visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
            PlatRuntimeFail("The X display has no 24-bit true-colour visual");
        else
            shows = true;
        closeDisplay(display);
    }
    dlclose(xlib);
    return shows;
}

bool RealShowPixels(void *sdlHandle)
{
    SdlFunctions sdl;
    if (!FindSdlFunctions(sdlHandle, &sdl))
        return false;
    XErrorsLetPass letPass;
    if (!StartVideo(sdl))
        return false;
    const char *driver = sdl.getVideoDriver();
    bool shows = false;
    // Asked while SDL's connection still holds the display: were SDL's the X server's
    // last client, a server that starts again as it leaves would turn Xlib's away.
    if (!driver || strcmp(driver, "x11") != 0)
        PlatRuntimeFail("SDL's %s display shows no pictures from memory", driver ? driver : "unknown");
    else
        shows = XDisplayShowsPixels();
    StopVideo(sdl);
    return shows;
}

bool RealCreateGLContext(void *sdlHandle, char *version, size_t size)
{
    SdlFunctions sdl;
    if (!FindSdlFunctions(sdlHandle, &sdl))
        return false;
    XErrorsLetPass letPass;
    if (!StartVideo(sdl))
        return false;
    // The context the game asks for.
    sdl.setAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl.setAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    sdl.setAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    bool made = false;
    SDL_Window *window = sdl.createWindow("Plinx check", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        PlatRuntimeFail("No OpenGL window: %s", sdl.getError());
    else
    {
        SDL_GLContext context = sdl.createContext(window);
        if (!context)
            PlatRuntimeFail("No OpenGL 3.3 context: %s", sdl.getError());
        else
        {
            typedef const unsigned char *(*GetStringFn)(unsigned int name);
            const unsigned int kGlVersion = 0x1F02;
            GetStringFn getString = (GetStringFn)sdl.getProcAddress("glGetString");
            const char *text = getString ? (const char *)getString(kGlVersion) : nullptr;
            int major = 0, minor = 0;
            // "3.3 (Core Profile) Mesa 22.3.6", "4.6.0 NVIDIA 535.54"
            if (!text || sscanf(text, "%d.%d", &major, &minor) != 2)
                PlatRuntimeFail("The OpenGL context gives no version");
            else if (major < 3 || (major == 3 && minor < 3))
                PlatRuntimeFail("OpenGL %d.%d is older than 3.3", major, minor);
            else
                made = true;
            if (text && version && size)
                snprintf(version, size, "%s", text);
            sdl.deleteContext(context);
        }
        sdl.destroyWindow(window);
    }
    StopVideo(sdl);
    return made;
}

} // namespace

bool PlatRuntimeCanCreateGLContext(PlatLibrary *sdl, char *version, size_t size)
{
    if (version && size)
        version[0] = 0;
    if (!sdl)
        return PlatRuntimeFail("SDL is not loaded");
    return s_functions.createGLContext(sdl->handle, version, size);
}

bool PlatRuntimeOpenDisplay(PlatLibrary *sdl)
{
    if (!sdl)
        return PlatRuntimeFail("SDL is not loaded");
    if (s_displayHolder)
        return s_displayHolder == sdl || PlatRuntimeFail("Another SDL holds the display");
    if (!s_functions.openDisplay(sdl->handle))
        return false;
    s_displayHolder = sdl;
    return true;
}

void PlatRuntimeCloseDisplay(PlatLibrary *sdl)
{
    if (!sdl || s_displayHolder != sdl)
        return;
    s_displayHolder = nullptr;
    s_functions.closeDisplay(sdl->handle);
}

bool PlatRuntimeCanShowPixels(PlatLibrary *sdl)
{
    if (!sdl)
        return PlatRuntimeFail("SDL is not loaded");
    return s_functions.showPixels(sdl->handle);
}
