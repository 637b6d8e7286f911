// Stand-in for loading the system's own libraries at run time: the launcher checks with
// it that SDL2 is installed, opens a display, and can show the game's pictures there
// (from memory, or through an OpenGL 3.3 context), before it starts the game (which links
// SDL2 and would not even load without it); the music, internet and sleep-notice
// stand-ins open their libraries with it at first use.
// Libraries are found by soname through the system's search (the dynamic linker's cache
// and folders, LD_LIBRARY_PATH), never by a path the program makes up.
#pragma once
#include <cstddef>

struct PlatLibrary;

// ---- Libraries -----------------------------------------------------------------------
// Loads `soname` ("libGL.so.1"); NULL with the reason when the system has none. A loaded
// library stays mapped until the process ends (drivers keep threads and exit handlers).
PlatLibrary *PlatRuntimeLoadLibrary(const char *soname);
// Gives the handle back; NULL is ignored. A display held open through the library
// (PlatRuntimeOpenDisplay) is let go first, as by PlatRuntimeCloseDisplay.
void PlatRuntimeFreeLibrary(PlatLibrary *library);
// The file the library was loaded from ("" when unknown).
const char *PlatRuntimeGetLibraryPath(const PlatLibrary *library);

// Loads `soname` and looks up `count` calls in it, each by `prefix` followed by names[i],
// into calls[i]: for a module that opens its library at the first use of it. False, with
// the reason in `failure` (the library missing, or the first call it lacks), when any is
// missing. The library stays loaded.
bool PlatRuntimeLoadCalls(const char *soname, const char *prefix, const char *const *names, void **calls,
                          size_t count, char *failure, size_t size);

// ---- Display and OpenGL ------------------------------------------------------------------
// An X server that starts again whenever its last client leaves (a bare Xvfb, a session
// that runs the launcher alone) turns away a connection made while it does so. The checks
// therefore never leave the display without a connection in between: each asks the X
// server while SDL's own connection still holds the display, and between
// PlatRuntimeOpenDisplay and PlatRuntimeCloseDisplay they all run on the one opening of
// SDL's video that stays.

// With SDL2 loaded: whether SDL can open a display to show windows on (its drivers that
// draw nowhere count only when asked for by name in SDL_VIDEODRIVER). On success the
// display stays open until PlatRuntimeCloseDisplay or PlatRuntimeFreeLibrary of `sdl`;
// opening it again through the same `sdl` meanwhile does nothing.
bool PlatRuntimeOpenDisplay(PlatLibrary *sdl);
// Lets the display of PlatRuntimeOpenDisplay go; nothing when `sdl` holds none.
void PlatRuntimeCloseDisplay(PlatLibrary *sdl);
// With SDL2 loaded: whether the display SDL opens shows pictures drawn on the processor
// from memory as the game shows them: an X display with the shared-memory extension and
// a 24-bit true-colour visual. Released again before it returns (unless held open).
bool PlatRuntimeCanShowPixels(PlatLibrary *sdl);
// With SDL2 loaded: whether SDL can open the display and make a hidden window with an
// OpenGL 3.3 core context there; `version` (may be NULL) receives the GL_VERSION text.
// Everything made is released again before it returns (the display unless held open).
bool PlatRuntimeCanCreateGLContext(PlatLibrary *sdl, char *version, size_t size);

// The reason of the last failure of this module ("" when none).
const char *PlatRuntimeGetErrorText();

// ---- Seam -------------------------------------------------------------------------------
// The operations that reach the system; tests swap in versions that find or miss
// libraries at will. Any NULL entry keeps the real operation.
struct PlatRuntimeFunctions
{
    // Loads by soname: an opaque handle and the library file's path; NULL when missing,
    // with the reason left by calling PlatRuntimeFail.
    void *(*openLibrary)(const char *soname, char *path, size_t size);
    void (*closeLibrary)(void *handle);
    bool (*createGLContext)(void *sdlHandle, char *version, size_t size);
    // Each openDisplay that succeeds is followed by one closeDisplay, before the
    // library is closed.
    bool (*openDisplay)(void *sdlHandle);
    bool (*showPixels)(void *sdlHandle);
    void (*closeDisplay)(void *sdlHandle);
};
// NULL restores the real functions.
void PlatRuntimeSetFunctions(const PlatRuntimeFunctions *functions);
// Leaves a reason in the error text and answers false (for the seam's replacements too).
bool PlatRuntimeFail(const char *format, ...) __attribute__((format(printf, 1, 2)));
