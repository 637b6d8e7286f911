// Plinx_Launcher: the small program a person starts in place of the game. It checks that
// what the game needs to show itself is there: the system's SDL2 library, a display (X11
// or Wayland) that SDL opens, and a way to show pictures on it: OpenGL 3.3, or the
// shared memory through which the game shows what it draws on the processor where GL is
// missing or is itself software (GL only decides which of the two draws). Then it starts
// Plinx_DX9 from beside itself and ends at once. Otherwise it explains in its dialog what
// is missing, offers a page on what the game needs, and lets the person start the game
// anyway. Nothing passes between the launcher and the game: no argument, no shared file,
// no wait.
//
// For tests, the environment variable PLINX_LAUNCHER_TEST_MISSING set to "sdl", "gl33" or
// "display" makes the check fail as if that part were missing (read by the launcher only).
#pragma once

// What the check found missing.
enum _LauncherMissing
{
    LAUNCHER_MISSING_NOTHING = 0,
    LAUNCHER_MISSING_SDL = 2,  // no system SDL2 library (libSDL2-2.0.so.0)
    LAUNCHER_MISSING_GL33 = 3, // a display that shows no pictures from memory, and no OpenGL 3.3 context there
    LAUNCHER_MISSING_DISPLAY = 4, // no graphical display to start on (no desktop session)
};

// The dialog's commands (its control ids).
enum
{
    LAUNCHER_ID_OK = 1,
    LAUNCHER_ID_CANCEL = 2, // also Escape and the window's close button
    LAUNCHER_ID_INSTALL_PAGE = 1204,
    LAUNCHER_ID_IGNORE = 1205,
};

// The system library the game links, by soname (it opens GL through it, where there is GL).
extern const char *const LAUNCHER_SDL_LIBRARY; // "libSDL2-2.0.so.0"
// The game executable's file name, beside the launcher.
extern const char *const LAUNCHER_GAME_FILE; // "Plinx_DX9"
// The page on what the game needs and how to install it, in the game's folder.
extern const char *const LAUNCHER_INSTALL_PAGE; // "Data/Help/GraphicsRuntime.html"

// The program: the check, then the game or the dialog. 1 when the game was started,
// 0 when not (the dialog closed without "Ignore ...", or the game could not start).
int LauncherWinMain(const char *commandLine);
// True when what the game needs to show itself is there; what is missing is kept for the
// dialog (LauncherGetMissing). The library is freed again before it returns.
bool LauncherIsDirectX9Installed();
_LauncherMissing LauncherGetMissing();
// The dialog's lines for what is missing: what it is, what to do about it.
const char *LauncherGetMissingText(_LauncherMissing missing);
const char *LauncherGetRemedyText(_LauncherMissing missing);

// ---- What the back end provides (Launcher_PC.cpp) ------------------------------------------
// Loads the system's SDL2 library (a copy found only in the launcher's own folder does
// not count); LAUNCHER_MISSING_NOTHING when it is held. The held library stays held
// until LauncherFreeD3D9Library, which first lets go of the display it opened.
_LauncherMissing LauncherLoadD3D9Library();
void LauncherFreeD3D9Library();
// With the library held: whether there is a display to open windows on (it then stays
// open, so that the checks after it never leave it without a connection, which a bare X
// server would answer by starting again and turning the next one away), whether that
// display shows pictures from memory (what the game draws on the processor), and whether
// it makes an OpenGL 3.3 context there.
bool LauncherOpenDisplay();
bool LauncherCanShowPixels();
bool LauncherCanCreateContext();
// Starts the game beside the launcher, from the game's folder; reports a failure in a
// message box and answers 0.
bool LauncherStartGame();
// Connects the dialog to the display ahead of LauncherRunDialog (nothing where there is
// none): made while the check still holds the display, the connection is not turned away
// by an X server starting again as the check's own leaves.
void LauncherConnectDialog();
// Shows the dialog modally for what is missing (without a display, tells it on stderr) and
// returns the command that closed it (the page command opens the page before the dialog
// closes; a page that cannot be opened is reported in a message box).
int LauncherRunDialog(_LauncherMissing missing);
