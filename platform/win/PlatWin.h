// Stand-in for the Windows window, message, cursor, message-box and display services
// the engine uses, over SDL2, and for the power broadcasts around system sleep, over the
// login manager's notices on the system bus (GDBus). No SDL or GLib type crosses this
// header: windows are opaque handles and messages are plain records with Windows
// semantics. The clock and sleeps are platform/clock's.
//
// Not done here: a move or resize has no start message (only its end,
// PLAT_WM_EXITSIZEMOVE, once its steps stopped); the power broadcasts are only the
// suspend and resume notices.
//
// Sections: message boxes; video set-up; windows; scaled full screen; messages and the
// message pump; power notices; keys and characters; clipboard; mouse and cursor; display
// modes; GL context.
#pragma once
#include <cstdint>
#include <cstddef>

// ---- Message boxes -----------------------------------------------------------------
enum PlatMessageBoxIcon
{
    PLAT_MB_ICON_NONE = 0,
    PLAT_MB_ICON_WARNING = 1,
    PLAT_MB_ICON_ERROR = 2,
};

enum PlatMessageBoxButtons
{
    PLAT_MB_OK = 0,
    PLAT_MB_YES_NO = 1,
};

enum PlatMessageBoxResult
{
    PLAT_MB_RESULT_OK = 1,
    PLAT_MB_RESULT_YES = 6,
    PLAT_MB_RESULT_NO = 7,
};

// Shows a modal message box (texts in Windows-1252) and answers the button pressed (OK, or
// Yes or No). While video is set up it is SDL's box; before that (no window of the program
// yet) the desktop box handed in below, else SDL's own where a display is named. Where no
// box can be shown (no display) the text goes to stderr and the default answer (OK, or No
// for a Yes/No box) comes back.
int PlatWinMessageBox(const char *title, const char *text, int buttons, int icon);

// The seam tests use to see message boxes and answer them; NULL restores the real one.
typedef int (*PlatWinMessageBoxFn)(const char *title, const char *text, int buttons, int icon);
void PlatWinSetMessageBoxHook(PlatWinMessageBoxFn hook);
// The box for the time before video: a stand-in above this one (the dialogs') is handed in
// by the engine's back end. It answers 0 when it cannot show a box. NULL forgets it.
void PlatWinSetDesktopMessageBox(PlatWinMessageBoxFn box);

// ---- Desktop ---------------------------------------------------------------------------
// The primary display's rectangle, or with `workArea` the part of it that panels leave
// free. With no video available the outputs get 0, 0, 1280, 1024 and the answer is 0.
bool PlatWinGetDesktopBounds(bool workArea, int *x, int *y, int *width, int *height);

// ---- Video set-up ------------------------------------------------------------------
// SDL video is started and stopped here only, with a count of holders: the program's
// window connection, the desktop queries and the graphics stand-in each hold it, and
// the last release closes the connection (and gives back the desktop's display mode).
//
// Connects the program to the window system once (later calls answer the first
// result) and holds video until exit; 0 with the reason in PlatWinGetErrorText when
// there is no display. Message boxes, the clipboard and the message pump work from here.
int PlatWinInitVideo();
bool PlatWinIsVideoUp();
// Whether the connection to the window system broke (the X server ended under the
// program, as when the session closes). From then on the calls of this stand-in that
// would wait for the window system return at once, the main window is asked once to
// close, and the program can close down in order, where the window system's library
// would have ended the process on the spot.
bool PlatWinDisplayLost();
// One more holder of video (1), or 0 with the reason in PlatWinGetErrorText; each 1 is
// matched by one PlatWinReleaseVideo.
int PlatWinAcquireVideo();
void PlatWinReleaseVideo();
// The last failure of this stand-in, for the engine's log.
const char *PlatWinGetErrorText();
// Starts loading the GL driver of the X display on a thread of its own, for the window
// made later (the first call, before any other X call of the program); true when started.
// Nothing without an X display or with another video driver named in SDL_VIDEODRIVER.
bool PlatWinStartDriverLoad();
// Waits for that load and closes its connection, once the window has its GL context (or
// the start ends without one). Nothing when none was started.
void PlatWinEndDriverLoad();
// Whether GL on the X display SDL shows on would draw on the processor: the X server has
// no direct-rendering extension (DRI2, DRI3) nor NVIDIA's own, so Mesa's software
// renderer would draw (Xvfb, a bare virtual machine). Asked of the server alone: nothing
// of GL is loaded. False for any other display or video driver.
bool PlatWinDisplayDrawsGLOnProcessor();

// ---- Windows -----------------------------------------------------------------------
struct PlatWindow;
struct PlatMessage;

// The window procedure: every message of a window is delivered here. Returns the
// message's result (0 when handled, as most Windows messages expect).
typedef int32_t (*PlatWindowProc)(PlatWindow *window, const PlatMessage *message, void *user);

struct PlatWindowParms
{
    const char *title;  // Windows-1252
    int32_t x, y;       // client position on the desktop; -1 = placed by the system
    int32_t width;      // client size in pixels
    int32_t height;
    bool fullScreen;    // covers the display showing a picture of width x height (see
                        // PlatWinSetWindowMode)
    bool resizable;     // windowed: thick frame with minimise and maximise boxes
    PlatWindowProc proc;
    void *user;         // passed to the procedure
    // The window's pictures are drawn by the processor wherever GL would draw them on the
    // processor too (no multisampling asked for): on a display without a graphics driver
    // of its own the window is then made without GL, which is never loaded (see
    // PlatWinDisplayDrawsGLOnProcessor), unless PLINX_RENDERER=gl asks for it.
    bool processorFirst;
};

// Creates and shows a window (GL-capable where the window system allows, unless made
// processor first); NULL with the reason in PlatWinGetErrorText.
PlatWindow *PlatWinCreateWindow(const PlatWindowParms *parms);
// Whether the window was made for GL (false: made processor first without it).
bool PlatWinHasGL(PlatWindow *window);
// The renderer PLINX_RENDERER asks for: "gl" or "processor"; NULL for any other word or
// none, where the machine decides.
const char *PlatWinWantedRenderer();
// Destroys a window the program no longer wants. Unlike a close by the player, this
// never delivers a close or destroy message; queued messages of the window are dropped.
void PlatWinDestroyWindow(PlatWindow *window);
// Whether another client destroyed the window (the server then refuses everything about
// it). The pump then asks it to close once, with PLAT_WM_CLOSE, as its close button would.
bool PlatWinWindowGone(PlatWindow *window);
// The window system's own handle (the SDL_Window) for the graphics stand-in.
void *PlatWinGetNativeWindow(PlatWindow *window);
// The window-system id of the window (the SDL window id), used by the event seam.
uint32_t PlatWinGetWindowId(PlatWindow *window);
// The client size as the program draws it (a scaled full-screen window: its picture's).
void PlatWinGetClientSize(PlatWindow *window, int32_t *width, int32_t *height);
// The client area's top-left corner in desktop pixels and its size as above.
void PlatWinGetClientRect(PlatWindow *window, int32_t *x, int32_t *y, int32_t *width, int32_t *height);
// Client pixels to desktop pixels and back, through the scaling of a scaled picture.
void PlatWinClientToScreen(PlatWindow *window, int32_t *x, int32_t *y);
void PlatWinScreenToClient(PlatWindow *window, int32_t *x, int32_t *y);
bool PlatWinIsFullScreen(PlatWindow *window);
bool PlatWinIsMinimised(PlatWindow *window);
void PlatWinMinimiseWindow(PlatWindow *window);
// Puts the window in the mode it is to be drawn in (restored first when minimised):
// windowed (its size kept), or full screen showing a picture of width x height: in the
// display's own mode of that size when it has one and switches to it, otherwise at the
// desktop's mode with the picture scaled (below). A size larger than every display mode
// is refused. False with the reason in PlatWinGetErrorText.
bool PlatWinSetWindowMode(PlatWindow *window, bool fullScreen, int32_t width, int32_t height);
void PlatWinSetTitle(PlatWindow *window, const char *title);
// Gives a window (NULL: none now) and every window created after it the icon of
// `width` x `height` pixels (at most 1024 each way), rows of R, G, B, A bytes, top row
// first; the pixels are copied. NULL pixels forget the icon for later windows (a window
// keeps the icon it has). False with the reason in PlatWinGetErrorText.
bool PlatWinSetWindowIcon(PlatWindow *window, const uint8_t *rgba, int32_t width, int32_t height);
// Whether the window was given an icon, and the icon's size (zeros without one).
bool PlatWinGetWindowIcon(PlatWindow *window, int32_t *width, int32_t *height);

// ---- Scaled full screen --------------------------------------------------------------
// Where the display cannot switch to the picture's size (a Wayland or X server without
// that mode, or one that will not change modes), a full-screen window covers the display
// at its desktop mode and the picture is shown scaled to fit it: its shape kept, centred,
// black bars on the sides that are left over. The program sees only its picture: the
// client size, the mouse positions of messages and the cursor calls are in its pixels.
// A point on a bar lies outside the picture; a button pressed there gives no message (its
// release does, so that a press made on the picture ends).

// A rectangle, rows counted from the top.
struct PlatPicturePlace
{
    int32_t x, y, width, height;
};

// The largest rectangle of the picture's shape centred in an area (all in pixels); the
// whole area when either size is below 1.
PlatPicturePlace PlatWinFitPicture(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth,
                                   int32_t pictureHeight);
// An area pixel to the picture pixel under its centre, with the picture at `place`; a
// pixel on a bar lands outside 0..size - 1.
void PlatWinAreaToPicture(const PlatPicturePlace &place, int32_t pictureWidth, int32_t pictureHeight, int32_t *x,
                          int32_t *y);
// A picture pixel to the area pixel under its centre.
void PlatWinPictureToArea(const PlatPicturePlace &place, int32_t pictureWidth, int32_t pictureHeight, int32_t *x,
                          int32_t *y);
// The window's GL drawable size, and the place in it where the program's picture is
// shown: true for a scaled picture; false (the whole drawable) for one shown as it is.
bool PlatWinGLGetPicturePlace(PlatWindow *window, int32_t *drawableWidth, int32_t *drawableHeight,
                              PlatPicturePlace *place);

// ---- Messages and the message pump -------------------------------------------------
enum PlatMessageId
{
    PLAT_WM_NULL = 0,
    PLAT_WM_DESTROY,       // the window is going away after a close
    PLAT_WM_SIZE,          // wParam PLAT_SIZE_*, x/y the new client size
    PLAT_WM_ACTIVATE,      // wParam 1 active, 0 inactive
    PLAT_WM_PAINT,
    PLAT_WM_CLOSE,         // the player asked to close the window
    PLAT_WM_QUIT,          // posted by PlatWinPostQuitMessage; no window
    PLAT_WM_KEYDOWN,       // wParam virtual key, repeat set for auto-repeat
    PLAT_WM_KEYUP,
    PLAT_WM_CHAR,          // wParam Windows-1252 character (1-255)
    PLAT_WM_SYSKEYDOWN,    // Alt, F10, and keys pressed while Alt is held
    PLAT_WM_SYSKEYUP,
    PLAT_WM_SYSCHAR,
    PLAT_WM_MOUSEMOVE,     // x, y client pixels
    PLAT_WM_LBUTTONDOWN,
    PLAT_WM_LBUTTONUP,
    PLAT_WM_LBUTTONDBLCLK, // a second left press within the double-click time and distance
    PLAT_WM_RBUTTONDOWN,
    PLAT_WM_RBUTTONUP,
    PLAT_WM_MBUTTONDOWN,
    PLAT_WM_MBUTTONUP,
    PLAT_WM_MOUSEWHEEL,    // wParam delta, 120 per notch, positive away from the player
    PLAT_WM_MOUSELEAVE,    // once per PlatWinTrackMouseLeave
    PLAT_WM_EXITSIZEMOVE,  // the player finished moving or resizing the window
    PLAT_WM_POWERBROADCAST,// wParam PLAT_POWER_*
};

enum PlatSizeKind
{
    PLAT_SIZE_RESTORED = 0,
    PLAT_SIZE_MINIMISED = 1,
    PLAT_SIZE_MAXIMISED = 2,
};

enum PlatPowerEvent
{
    PLAT_POWER_SUSPEND = 4,
    PLAT_POWER_RESUME = 18,
};

struct PlatMessage
{
    PlatWindow *window; // NULL for PLAT_WM_QUIT
    int32_t message;    // PlatMessageId
    int32_t wParam;     // see PlatMessageId
    int32_t x, y;       // mouse position or client size
    uint32_t time;      // milliseconds of the window system's clock
    bool repeat;        // key messages: auto-repeat of a held key
};

// Takes the next message off the queue (remove) or looks at it, without waiting;
// false when the queue is empty.
bool PlatWinPeekMessage(PlatMessage *message, bool remove);
// Hands a message to its window's procedure; answers its result (0 without window).
// The message is then done with (PlatWinMessageDone).
int32_t PlatWinDispatchMessage(const PlatMessage *message);
// A message off the queue is done with: handled by its window, or dropped unhandled.
// Whoever takes a message off the queue and drops it says so here. After a power message
// the hold on the sleep is let go (suspend) or taken again (resume), handled or not.
void PlatWinMessageDone(const PlatMessage *message);
// Sends a message to a window's procedure at once.
int32_t PlatWinSendMessage(PlatWindow *window, int32_t message, int32_t wParam);
// The default handling of a message: a close destroys the window (delivering
// PLAT_WM_DESTROY), Alt+F4 asks to close; everything else is ignored.
int32_t PlatWinDefWindowProc(const PlatMessage *message);
void PlatWinPostQuitMessage(int32_t exitCode);
// Sleeps until a message is queued or `milliseconds` have passed, without taking it;
// true when one is there. Without video it only sleeps.
bool PlatWinWaitMessage(uint32_t milliseconds);

// ---- Power notices ----------------------------------------------------------------
// Listens for the login manager's sleep notices on the system bus (the address in
// DBUS_SYSTEM_BUS_ADDRESS when set, else the system's own); from then on the pump gives
// the first window PLAT_WM_POWERBROADCAST with PLAT_POWER_SUSPEND before the machine
// sleeps and PLAT_POWER_RESUME after it woke. False with the reason in
// PlatWinGetErrorText when there is no bus to listen on; a second start while listening
// answers true. While listening, the login manager's delay lock holds its sleep back
// until the suspend message was dispatched (the window procedure returned), and is taken
// again once the resume message was; without a login manager that gives one, sleep is
// simply not held back.
bool PlatWinStartPowerNotices();
// Stops listening and lets go of the delay lock; notices not yet delivered are dropped.
void PlatWinStopPowerNotices();

// ---- Posted input ----------------------------------------------------------------------
// Input as the window system delivers it, posted by the layers above (their tests drive
// windows with it): each record goes through the same translation as a real event
// (characters, system keys, double clicks, coalesced motion) and its messages are queued.
enum PlatInputKind
{
    PLAT_INPUT_KEY_DOWN = 1,
    PLAT_INPUT_KEY_UP,
    PLAT_INPUT_TEXT,        // typed text
    PLAT_INPUT_MOUSE_MOVE,
    PLAT_INPUT_BUTTON_DOWN,
    PLAT_INPUT_BUTTON_UP,
    PLAT_INPUT_WHEEL,
    PLAT_INPUT_WINDOW,      // a change of the window (PlatInputWindowChange)
};

enum PlatInputModifier
{
    PLAT_MOD_SHIFT = 1,
    PLAT_MOD_CTRL = 2,
    PLAT_MOD_ALT = 4,
    PLAT_MOD_ALTGR = 8, // the right Alt key of a third-level layout: Ctrl and Alt, as Windows reports it
};

enum PlatInputWindowChange
{
    PLAT_CHANGE_CLOSE = 1, // the player asked to close it
    PLAT_CHANGE_FOCUS_GAINED,
    PLAT_CHANGE_FOCUS_LOST,
    PLAT_CHANGE_MINIMISED,
    PLAT_CHANGE_RESTORED,
    PLAT_CHANGE_MAXIMISED,
    PLAT_CHANGE_SIZE_CHANGED, // x, y (when above 0): the new client size, taken first
    PLAT_CHANGE_EXPOSED,
    PLAT_CHANGE_MOUSE_LEFT,
};

struct PlatInputEvent
{
    int32_t kind;       // PlatInputKind
    PlatWindow *window; // the window the input is for
    int32_t key;        // keys: PLAT_VK_* of the key
    int32_t modifiers;  // keys: PLAT_MOD_* held
    bool repeat;        // keys: auto-repeat of a held key
    char text[32];      // text: UTF-8
    int32_t x, y;       // mouse: position in the window (as the window system gives it; a
                        // scaled picture's pixels are mapped from it); wheel: y notches,
                        // positive away from the player
    int32_t button;     // buttons: 0 left, 1 right, 2 middle
    bool flipped;       // wheel: the system reverses its direction
    int32_t change;     // window: PlatInputWindowChange
    uint32_t time;      // milliseconds of the window system's clock
};

// Translates and queues one input record; false for a record it cannot deliver (no
// window, a key without an SDL equivalent, an unknown kind).
bool PlatWinPostInput(const PlatInputEvent *input);
// Milliseconds within which a second left press is a double click (500 by default).
void PlatWinSetDoubleClickTime(uint32_t milliseconds);

// ---- Keys and characters -----------------------------------------------------------
// Virtual-key codes of the keys the engine names.
enum PlatVirtualKey
{
    PLAT_VK_LBUTTON = 0x01,
    PLAT_VK_RBUTTON = 0x02,
    PLAT_VK_MBUTTON = 0x04,
    PLAT_VK_BACK = 0x08,
    PLAT_VK_TAB = 0x09,
    PLAT_VK_RETURN = 0x0D,
    PLAT_VK_SHIFT = 0x10,
    PLAT_VK_CONTROL = 0x11,
    PLAT_VK_MENU = 0x12, // Alt
    PLAT_VK_PAUSE = 0x13,
    PLAT_VK_CAPITAL = 0x14,
    PLAT_VK_ESCAPE = 0x1B,
    PLAT_VK_SPACE = 0x20,
    PLAT_VK_PRIOR = 0x21, // Page Up
    PLAT_VK_NEXT = 0x22,  // Page Down
    PLAT_VK_END = 0x23,
    PLAT_VK_HOME = 0x24,
    PLAT_VK_LEFT = 0x25,
    PLAT_VK_UP = 0x26,
    PLAT_VK_RIGHT = 0x27,
    PLAT_VK_DOWN = 0x28,
    PLAT_VK_SNAPSHOT = 0x2C,
    PLAT_VK_INSERT = 0x2D,
    PLAT_VK_DELETE = 0x2E,
    // '0'-'9' and 'A'-'Z' are their ASCII codes.
    PLAT_VK_LWIN = 0x5B,
    PLAT_VK_RWIN = 0x5C,
    PLAT_VK_APPS = 0x5D,
    PLAT_VK_NUMPAD0 = 0x60, // to 0x69 for 9
    PLAT_VK_MULTIPLY = 0x6A,
    PLAT_VK_ADD = 0x6B,
    PLAT_VK_SUBTRACT = 0x6D,
    PLAT_VK_DECIMAL = 0x6E,
    PLAT_VK_DIVIDE = 0x6F,
    PLAT_VK_F1 = 0x70, // to 0x87 for F24
    PLAT_VK_F10 = 0x79,
    PLAT_VK_F11 = 0x7A,
    PLAT_VK_F12 = 0x7B,
    PLAT_VK_NUMLOCK = 0x90,
    PLAT_VK_SCROLL = 0x91,
    PLAT_VK_OEM_1 = 0xBA,      // ;:
    PLAT_VK_OEM_PLUS = 0xBB,   // =+
    PLAT_VK_OEM_COMMA = 0xBC,  // ,<
    PLAT_VK_OEM_MINUS = 0xBD,  // -_
    PLAT_VK_OEM_PERIOD = 0xBE, // .>
    PLAT_VK_OEM_2 = 0xBF,      // /?
    PLAT_VK_OEM_3 = 0xC0,      // `~
    PLAT_VK_OEM_4 = 0xDB,      // [{
    PLAT_VK_OEM_5 = 0xDC,      // \|
    PLAT_VK_OEM_6 = 0xDD,      // ]}
    PLAT_VK_OEM_7 = 0xDE,      // '"
    PLAT_VK_OEM_102 = 0xE2,    // <> of European keyboards
};

// The virtual-key code of an SDL key (keycode and scancode as SDL reports them); 0 for
// keys without one.
int32_t PlatWinVirtualKeyFromSdl(int32_t keycode, int32_t scancode);
// The Windows-1252 code of a Unicode code point; 0 when it has none.
int32_t PlatWinCp1252FromCodePoint(uint32_t codePoint);
// Writes the UTF-8 form of a Windows-1252 text (at most size - 1 bytes, terminated).
void PlatWinUtf8FromCp1252(const char *text, char *out, int32_t size);
// Writes the Windows-1252 form of a UTF-8 text (at most size - 1 bytes, terminated):
// characters the code page lacks become "?", a malformed sequence one "?", and the CR
// of a CR LF pair is dropped.
void PlatWinCp1252FromUtf8(const char *text, char *out, int32_t size);
// Notches of the wheel are reported as this many lines.
int32_t PlatWinGetWheelScrollLines();
// Whether the keyboard holds a key down now (PLAT_VK_RETURN or PLAT_VK_MENU), asked of the
// window system itself: the key messages of a window made while the key was held begin
// with a fresh press. False without a window on an X display.
bool PlatWinIsKeyHeld(int32_t virtualKey);

// ---- Clipboard -------------------------------------------------------------------------
// Plain text on the system clipboard, in Windows-1252 here and UTF-8 there. Both answer 0
// (reason in PlatWinGetErrorText) while video is not set up. Setting an empty text is
// refused; reading with no text there answers 0, reading cuts to size - 1 bytes.
bool PlatWinSetClipboardText(const char *text);
bool PlatWinGetClipboardText(char *out, int32_t size);

// ---- Mouse and cursor --------------------------------------------------------------
// Raises (show) or lowers the cursor display count and answers the new count; the
// system cursor is visible while the count is 0 or more (it starts at 0).
int32_t PlatWinShowCursor(bool show);
// The cursor position in desktop pixels.
void PlatWinGetCursorPos(int32_t *x, int32_t *y);
void PlatWinSetCursorPos(int32_t x, int32_t y);
// Whether a mouse button (PLAT_VK_LBUTTON, _RBUTTON or _MBUTTON) is held now.
bool PlatWinIsMouseButtonDown(int32_t virtualKey);
// Asks for one PLAT_WM_MOUSELEAVE when the mouse next leaves the window.
void PlatWinTrackMouseLeave(PlatWindow *window);

// ---- Display modes -----------------------------------------------------------------
// The one listing of displays and their modes, for the window and the graphics device.
enum PlatPixelLayout
{
    PLAT_PIXELS_OTHER = 0,
    PLAT_PIXELS_X8R8G8B8 = 1, // 24-bit colour in 32 bits
    PLAT_PIXELS_R5G6B5 = 2,
    PLAT_PIXELS_X1R5G5B5 = 3,
};

struct PlatDisplayMode
{
    int32_t width, height;
    int32_t depth;   // bits per pixel as the engine counts them (32 for 24-bit colour)
    int32_t refresh; // Hz, 0 when unknown
    int32_t layout;  // PlatPixelLayout
};

// The number of displays; 0 without video.
int32_t PlatWinGetDisplayCount();
// The display's name (cut to size - 1 bytes); false when it has none.
bool PlatWinGetDisplayName(int32_t display, char *out, int32_t size);
// The modes of a display, largest first; 0 without video. Beside the display's own modes
// the list holds the common sizes up to the desktop's that it lacks, at the desktop's
// depth and refresh: a full-screen window shows those scaled.
int32_t PlatWinGetDisplayModeCount(int32_t display);
bool PlatWinGetDisplayMode(int32_t display, int32_t index, PlatDisplayMode *mode);
// The desktop's mode of a display.
bool PlatWinGetDesktopDisplayMode(int32_t display, PlatDisplayMode *mode);

// ---- GL context --------------------------------------------------------------------
struct PlatGLContext;
// An OpenGL 3.3 core context on the window, made current; NULL with the reason in
// PlatWinGetErrorText.
PlatGLContext *PlatWinGLCreateContext(PlatWindow *window);
void PlatWinGLDeleteContext(PlatGLContext *context);
bool PlatWinGLMakeCurrent(PlatWindow *window, PlatGLContext *context);
// 0 no wait, 1 wait for the vertical blank; false when the driver refuses.
bool PlatWinGLSetSwapInterval(int32_t interval);
void PlatWinGLSwapWindow(PlatWindow *window);
// A GL entry point by name (NULL when missing).
void *PlatWinGLGetProcAddress(const char *name);

// ---- Pixels shown from memory ------------------------------------------------------
// A software renderer's frames can reach the window without its own present, which
// sends the whole picture each time: the program puts the rectangles that changed into
// memory the window system shares (an X window of 24-bit true colour with the MIT-SHM
// extension). A rectangle of the picture, rows counted from the top.
struct PlatWinRect
{
    int32_t left, top, right, bottom;
};
// Whether pictures of width x height can be shown so on the window now (its drawable
// of that size: the whole window, bars and all, for a picture shown scaled).
bool PlatWinCanShowPixels(PlatWindow *window, int32_t width, int32_t height);
// The memory shown for pictures of width x height on the window (PlatWinCanShowPixels),
// free to be written: 4 bytes a pixel (blue, green, red, then a byte not shown), row y at
// the result + y x *pitch, rows counted from the top. It keeps what was written into it;
// *fresh tells that it holds no picture yet, and the next put shows it whole. NULL when it
// cannot be had.
uint32_t *PlatWinGetPixelMemory(PlatWindow *window, int32_t width, int32_t height, ptrdiff_t *pitch, bool *fresh);
// Shows `count` rectangles of that memory at their places in the window; the whole of it
// when the window was exposed, resized or shown since the last put, or the memory is
// fresh. The window system takes them while the program goes on: the next
// PlatWinGetPixelMemory waits until it has. False (nothing shown) when it cannot be done;
// the caller shows the picture its own way.
bool PlatWinPutPixels(PlatWindow *window, const PlatWinRect *rects, uint32_t count);
// Frees what showing pixels holds for the window (also done when it is destroyed).
void PlatWinReleasePixels(PlatWindow *window);
// For a renderer that draws straight into that memory and must not lose its pixels: the
// keeper is called with the memory (and its pitch, in pixels) just before the memory is
// freed, while it still holds what was written into it, then forgotten. Set on the memory
// the window has now; a keeper set in place of another calls that one first, as if the
// memory were freed. A NULL keeper forgets the one set with that context, and only that.
typedef void (*PlatWinPixelKeeper)(void *context, const uint32_t *pixels, ptrdiff_t pitch);
void PlatWinKeepPixelsOnRelease(PlatWindow *window, PlatWinPixelKeeper keeper, void *context);
