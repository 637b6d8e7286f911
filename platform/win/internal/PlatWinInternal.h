// State shared by the files of the window stand-in: the live windows, the last error
// text and the message queue. Only platform/win includes this.
#pragma once
#include <SDL.h>

#include "PlatWin.h"

struct PlatWindow
{
    SDL_Window *sdl;
    uint32_t id;
    PlatWindowProc proc;
    void *user;
    bool closed;     // a close destroyed it; the handle lives until PlatWinDestroyWindow
    // Its X window (0 when not on X), and whether another client destroyed that: the
    // server then answers everything about it with an error, and the window is closed
    // as its close button would (once: goneTold).
    unsigned long xWindow;
    bool gone, goneTold;
    bool trackLeave; // one PLAT_WM_MOUSELEAVE is wanted
    bool withoutGL;  // made processor first, without GL
    int32_t iconWidth, iconHeight; // the icon it was given; 0 without one
    // Full screen: the size of the picture the program draws, shown scaled when the
    // window's own size differs; 0 while windowed.
    int32_t pictureWidth, pictureHeight;
    // Showing pixels from memory (PlatWinPixels.cpp): its shared image, and whether the
    // next showing must send the whole picture (exposed, resized or shown since).
    struct PlatWinPixelImage *pixelImage;
    bool showWhole;
};

struct PlatGLContext
{
    SDL_GLContext context;
};

// Whether PLINX_RENDERER asks for GL (see PlatWinWantedRenderer).
bool PlatWinGLWanted();
// Records the reason of a failure for PlatWinGetErrorText.
void PlatWinSetError(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The live window with this SDL id; NULL when there is none (closed, or destroyed from
// outside).
PlatWindow *PlatWinFindWindow(uint32_t id);
// The first live window (the main window), or NULL.
PlatWindow *PlatWinFirstWindow();
// Marks the window of ours whose X window this is as destroyed from outside; false when
// none is ours. Called from the X error handler and SDL's event filter: it only looks
// at memory.
bool PlatWinMarkWindowGone(unsigned long xWindow);
// A window destroyed from outside whose close has not been asked for yet, marked as
// asked now; NULL when there is none.
PlatWindow *PlatWinTakeWindowGone();
// Sleeps up to `milliseconds` on the display's connection until it brings something in,
// without reading it: the next pump does. 1 when it did (or events wait already read),
// 0 when the time ran out, -1 when there is no X display to sleep on (or the sleep
// failed).
int PlatWinSleepOnDisplay(uint32_t milliseconds);
// Whether the X connection has brought in anything not yet handled: 1 yes, 0 no, -1 not
// known (no X window, or a lost display). The completions of the window's puts read in
// already are dropped on the way.
int PlatWinDisplayHasInput();
// A point of the window (SDL window coordinates) to client pixels as the program sees
// them: unchanged unless the window shows a scaled picture. False for a point on a bar
// beside a scaled picture (mapped outside it).
bool PlatWinWindowToClient(PlatWindow *window, int32_t *x, int32_t *y);
// Drops every queued message of a window that is going away.
void PlatWinDropMessagesOf(PlatWindow *window);
// Decodes one UTF-8 sequence; answers its length (at least 1) and the code point, or
// 0xFFFD for a malformed sequence.
int32_t PlatWinDecodeUtf8(const unsigned char *text, uint32_t *codePoint);
// Translates one SDL event as the pump does and queues the result: the door of posted
// input, and of the translation tests of this stand-in.
void PlatWinFeedSdlEvent(const SDL_Event *event);
// Queues a message for a window, as the window system's events are.
void PlatWinQueueMessage(PlatWindow *window, int32_t message, int32_t wParam);
// Keeps watch on the window system's connection of a new window (PlatWinDisplayLost);
// in PlatWinPixels.cpp, with the other direct X calls.
void PlatWinWatchDisplay(PlatWindow *window);
// Keeps watch on the window system's events for our windows' destruction by another
// client (PlatWinWindowGone); set at each start of video, before any window, and
// dropping no event SDL holds (PlatWinPixels.cpp).
void PlatWinWatchWindowEvents();
// A round trip to the window's display, where a connection broken since its last word is
// found (PlatWinDisplayLost then answers true).
void PlatWinAskDisplay(PlatWindow *window);
// Makes an error the X server answers a request with no longer end the process (as
// Xlib's own handler does); set before the video starts (PlatWinPixels.cpp).
void PlatWinKeepGoingAfterXErrors();
// Delivers the sleep notices that came since the last call (PlatWinPower.cpp); the pump
// calls it.
void PlatWinTakePowerNotices();
// A PLAT_WM_POWERBROADCAST message of the queue was handled by its window or dropped
// (PlatWinMessageDone): after a suspend the hold on the sleep is let go, after a resume
// it is taken again (PlatWinPower.cpp).
void PlatWinPowerMessageHandled(int32_t power);
