#include "PlatWin.h"
#include "PlatWinInternal.h"
#include "TestkitXServer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

TEST(PlatWinKeys, VirtualKeysFromSdl)
{
    struct Row
    {
        int32_t keycode;
        int32_t scancode;
        int32_t virtualKey;
    } rows[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        // A French keyboard's A key sits where a US keyboard has Q: the code follows the layout.
        {SDLK_a, SDL_SCANCODE_Q, 'A'},
        {SDLK_7, SDL_SCANCODE_7, '7'},
        {SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        {SDLK_F13, SDL_SCANCODE_F13, 0x7C},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},
        {SDLK_RALT, SDL_SCANCODE_RALT, 18},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},
        {SDLK_HOME, SDL_SCANCODE_HOME, 0x24},
        {SDLK_END, SDL_SCANCODE_END, 0x23},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0x21},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x22},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 0x2D},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 0x69},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0x6B},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x08},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 0xBF},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0xDE},
        // A letter key that types a non-ASCII character keeps the code of its US position.
        {0xE9, SDL_SCANCODE_2, '2'},
        {0, SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
        {0, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.scancode);
        EXPECT_EQ(PlatWinVirtualKeyFromSdl(row.keycode, row.scancode), row.virtualKey);
    }
}

TEST(PlatWinKeys, Windows1252FromUnicode)
{
    struct Row
    {
        uint32_t codePoint;
        int32_t character;
    } rows[] = {
        {'A', 'A'},    {0xE9, 0xE9},   {0xFF, 0xFF},   {0x20AC, 0x80}, {0x2019, 0x92},
        {0x0178, 0x9F}, {0x0152, 0x8C}, {0x85, 0},     {0x9D, 0},      {0x65E5, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.codePoint);
        EXPECT_EQ(PlatWinCp1252FromCodePoint(row.codePoint), row.character);
    }

    char utf8[16];
    PlatWinUtf8FromCp1252("\x80\xE9\x81z", utf8, sizeof(utf8));
    // The code page's unused 0x81 becomes '?'.
    EXPECT_STREQ(utf8, "\xE2\x82\xAC\xC3\xA9?z");
    // A character that does not fit whole is left out, never cut.
    PlatWinUtf8FromCp1252("a\x80", utf8, 4);
    EXPECT_STREQ(utf8, "a");
}

TEST(PlatWinKeys, Windows1252FromUtf8)
{
    struct Row
    {
        const char *utf8;
        int32_t size;
        const char *cp1252;
    } rows[] = {
        {"\xE2\x82\xAC \xC3\xA9t\xC3\xA9", 16, "\x80 \xE9t\xE9"}, // euro sign, e acute
        {"\xE6\x97\xA5x", 16, "?x"},                        // no such character: one "?"
        {"\xFFy", 16, "?y"},                                  // malformed: one "?"
        {"a\r\nb\rc", 16, "a\nb\rc"},                       // Windows line ends become one
        {"abcdef", 4, "abc"},                                 // cut to size - 1
        {"", 4, ""},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.utf8);
        char out[16];
        PlatWinCp1252FromUtf8(row.utf8, out, row.size);
        EXPECT_STREQ(out, row.cp1252);
    }
}

TEST(PlatWinCursor, DisplayCountFollowsWindowsRules)
{
    int32_t start = PlatWinShowCursor(true) - 1;
    EXPECT_EQ(PlatWinShowCursor(false), start);
    EXPECT_EQ(PlatWinShowCursor(false), start - 1);
    EXPECT_EQ(PlatWinShowCursor(false), start - 2);
    EXPECT_EQ(PlatWinShowCursor(true), start - 1);
    EXPECT_EQ(PlatWinShowCursor(true), start);
}

// A picture shown on a display of another size keeps its shape: it fills one side of the
// area and is centred along the other, the bars taking what is left.
TEST(PlatWinScaledPicture, FitsCentredWithItsShapeKept)
{
    struct Row
    {
        int32_t areaWidth, areaHeight, pictureWidth, pictureHeight;
        PlatPicturePlace place;
    } rows[] = {
        {1024, 768, 640, 480, {0, 0, 1024, 768}},     // the same shape: no bars
        {640, 480, 640, 480, {0, 0, 640, 480}},       // one for one
        {1280, 1024, 640, 480, {0, 32, 1280, 960}},   // bars above and below
        {1280, 720, 640, 480, {160, 0, 960, 720}},    // bars left and right
        {1920, 1080, 800, 600, {240, 0, 1440, 1080}},
        {1366, 768, 640, 480, {171, 0, 1024, 768}},   // an odd pixel left over goes right
        {1000, 701, 640, 480, {32, 0, 935, 701}},     // 934.67 wide, rounded
        {1024, 768, 1280, 1024, {32, 0, 960, 768}},   // a larger picture is made smaller
        {1024, 768, 800, 480, {0, 77, 1024, 614}},
        {0, 0, 640, 480, {0, 0, 0, 0}},               // a minimised window: nothing
        {1024, 768, 0, 480, {0, 0, 1024, 768}},       // no picture size: the whole area
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.areaWidth << "x" << row.areaHeight << " showing " << row.pictureWidth
                                        << "x" << row.pictureHeight);
        PlatPicturePlace place = PlatWinFitPicture(row.areaWidth, row.areaHeight, row.pictureWidth, row.pictureHeight);
        EXPECT_EQ(place.x, row.place.x);
        EXPECT_EQ(place.y, row.place.y);
        EXPECT_EQ(place.width, row.place.width);
        EXPECT_EQ(place.height, row.place.height);
    }
}

// Mouse positions go from the display's pixels to the picture's and back: each picture
// pixel of a picture made larger comes back to itself, as does each display pixel of one
// made smaller; the picture's corners are its first and last pixels; a point on a bar
// lies outside the picture.
TEST(PlatWinScaledPicture, PointsMapBothWays)
{
    struct Row
    {
        int32_t areaWidth, areaHeight, pictureWidth, pictureHeight;
    } rows[] = {
        {1024, 768, 640, 480}, {1280, 1024, 640, 480}, {1280, 720, 640, 480}, {1366, 768, 800, 600},
        {1024, 768, 1280, 1024}, {640, 480, 640, 480},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.areaWidth << "x" << row.areaHeight << " showing " << row.pictureWidth
                                        << "x" << row.pictureHeight);
        const PlatPicturePlace place =
            PlatWinFitPicture(row.areaWidth, row.areaHeight, row.pictureWidth, row.pictureHeight);
        const int32_t w = row.pictureWidth, h = row.pictureHeight;
        bool larger = place.width >= w;
        int32_t mismatches = 0;
        for (int32_t i = 0; i < (larger ? w : place.width); i++)
        {
            int32_t x = larger ? i : place.x + i, y = larger ? i * h / w : place.y + i * place.height / place.width;
            int32_t startX = x, startY = y;
            if (larger)
            {
                PlatWinPictureToArea(place, w, h, &x, &y);
                PlatWinAreaToPicture(place, w, h, &x, &y);
            }
            else
            {
                PlatWinAreaToPicture(place, w, h, &x, &y);
                PlatWinPictureToArea(place, w, h, &x, &y);
            }
            mismatches += x != startX || y != startY;
        }
        EXPECT_EQ(mismatches, 0);

        int32_t x = place.x, y = place.y;
        PlatWinAreaToPicture(place, w, h, &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        x = place.x + place.width - 1;
        y = place.y + place.height - 1;
        PlatWinAreaToPicture(place, w, h, &x, &y);
        EXPECT_EQ(x, w - 1);
        EXPECT_EQ(y, h - 1);
        // The display's first and last pixels, on bars where there are any.
        x = 0;
        y = 0;
        PlatWinAreaToPicture(place, w, h, &x, &y);
        EXPECT_EQ(x < 0 || y < 0, place.x > 0 || place.y > 0);
        x = row.areaWidth - 1;
        y = row.areaHeight - 1;
        PlatWinAreaToPicture(place, w, h, &x, &y);
        EXPECT_EQ(x >= w || y >= h, place.x > 0 || place.y > 0);
    }
}

namespace
{
struct BoxCall
{
    std::string title, text;
    int buttons, icon;
};
std::vector<BoxCall> s_desktopBoxes;
int s_desktopAnswer = 0; // 0: the desktop cannot show a box

int RecordDesktopBox(const char *title, const char *text, int buttons, int icon)
{
    s_desktopBoxes.push_back({title, text, buttons, icon});
    return s_desktopAnswer;
}

int AnswerNo(const char *, const char *, int, int)
{
    return PLAT_MB_RESULT_NO;
}
} // namespace

// Before video, the desktop box handed in shows the box and its answer is the player's; the
// test hook still sees every box first.
TEST(PlatWinMessageBox, BeforeVideoTheDesktopBoxShowsIt)
{
    ASSERT_FALSE(PlatWinIsVideoUp());
    s_desktopBoxes.clear();
    s_desktopAnswer = PLAT_MB_RESULT_YES;
    PlatWinSetDesktopMessageBox(RecordDesktopBox);
    EXPECT_EQ(PlatWinMessageBox("Internet Test Failed", "Try Again ?", PLAT_MB_YES_NO, PLAT_MB_ICON_ERROR),
              PLAT_MB_RESULT_YES);
    ASSERT_EQ(s_desktopBoxes.size(), 1u);
    EXPECT_EQ(s_desktopBoxes[0].title, "Internet Test Failed");
    EXPECT_EQ(s_desktopBoxes[0].text, "Try Again ?");
    EXPECT_EQ(s_desktopBoxes[0].buttons, PLAT_MB_YES_NO);
    EXPECT_EQ(s_desktopBoxes[0].icon, PLAT_MB_ICON_ERROR);

    PlatWinSetMessageBoxHook(AnswerNo);
    EXPECT_EQ(PlatWinMessageBox("T", "Hooked", PLAT_MB_YES_NO, PLAT_MB_ICON_NONE), PLAT_MB_RESULT_NO);
    EXPECT_EQ(s_desktopBoxes.size(), 1u);
    PlatWinSetMessageBoxHook(nullptr);
    PlatWinSetDesktopMessageBox(nullptr);
}

// With video up but no window of ours open (the window has gone at exit), the desktop box
// shows it: SDL's own box cannot show on many displays. Runs alone: it starts video.
static int ShowAfterTheWindowHasGone()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    PlatWindowParms parms = {"Game", -1, -1, 320, 240, false, true, nullptr, nullptr};
    PlatWindow *window = PlatWinInitVideo() == 1 ? PlatWinCreateWindow(&parms) : nullptr;
    if (!window)
        return 4;
    PlatWinDestroyWindow(window);
    s_desktopBoxes.clear();
    s_desktopAnswer = PLAT_MB_RESULT_OK;
    PlatWinSetDesktopMessageBox(RecordDesktopBox);
    int answer = PlatWinMessageBox("Problem Saving Player", "Could not save", PLAT_MB_OK, PLAT_MB_ICON_ERROR);
    bool shown = PlatWinIsVideoUp() && s_desktopBoxes.size() == 1 &&
                 s_desktopBoxes[0].title == "Problem Saving Player" && s_desktopBoxes[0].text == "Could not save";
    return shown && answer == PLAT_MB_RESULT_OK ? 3 : 5;
}

TEST(PlatWinMessageBoxDeathTest, AfterTheWindowHasGoneTheDesktopBoxShowsIt)
{
    EXPECT_EXIT(exit(ShowAfterTheWindowHasGone()), testing::ExitedWithCode(3), "");
}

// Where no display is named the desktop box cannot show it, nor SDL: the text goes to
// stderr and the default comes back (OK, or No for a Yes/No box).
static int ShowWithoutDisplay(const char *title, const char *text, int buttons)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    s_desktopBoxes.clear();
    s_desktopAnswer = 0;
    PlatWinSetDesktopMessageBox(RecordDesktopBox);
    int answer = PlatWinMessageBox(title, text, buttons, PLAT_MB_ICON_ERROR);
    return s_desktopBoxes.size() == 1 ? answer : 99;
}

TEST(PlatWinMessageBoxDeathTest, WithoutDisplayPrintsAndAnswersTheDefault)
{
    EXPECT_EXIT(exit(ShowWithoutDisplay("Error Running Program", "Do you wish?", PLAT_MB_YES_NO)),
                testing::ExitedWithCode(PLAT_MB_RESULT_NO), "\\[Error Running Program\\] Do you wish\\?");
    EXPECT_EXIT(exit(ShowWithoutDisplay("T", "Fine", PLAT_MB_OK)), testing::ExitedWithCode(PLAT_MB_RESULT_OK),
                "\\[T\\] Fine");
}

TEST(PlatWinVideoDeathTest, NoDisplayMeansNoVideo)
{
    // SDL would fall back to a driver that draws nowhere; without a display the program
    // must learn that it has none.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            int up = PlatWinInitVideo();
            fprintf(stderr, "%s\n", PlatWinGetErrorText());
            exit(up);
        },
        testing::ExitedWithCode(0), "No display");
}

// Starts an X server of the test's own and has SDL take it: false where there is no Xvfb.
static bool StartOwnXServer(testkit::OwnXServer *server)
{
    if (!server->Start(320, 240))
        return false;
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    return true;
}

// An X server of the test's own that starts again whenever its last client leaves, as a
// bare Xvfb does. Each release of video closes the only connection, and the next start
// must still find the display. Answers 3 when every start did, 4 where one did not, 5
// where there is no Xvfb to run (run in a child: it changes the environment).
static int StartVideoAgainAndAgain()
{
    testkit::OwnXServer server;
    if (!StartOwnXServer(&server))
        return 5;
    int started = 0;
    const int kStarts = 80;
    for (int i = 0; i < kStarts; i++)
        if (PlatWinAcquireVideo())
        {
            started++;
            PlatWinReleaseVideo();
        }
        else
            fprintf(stderr, "start %d: %s\n", i, PlatWinGetErrorText());
    return started == kStarts ? 3 : 4;
}

TEST(PlatWinVideoDeathTest, ADisplayThatStartsAgainIsFoundOnceItTakesConnections)
{
    // The child ends without the checks at exit: the system's message-bus library, which
    // SDL's X video starts, keeps an allocation of its own for good.
    EXPECT_EXIT(_exit(StartVideoAgainAndAgain()), testing::ExitedWithCode(3), "");
}

// The display goes away after the program's last word with it, before the window is
// closed (the session ended while the program closed down): closing the window returns
// rather than waiting for the gone server's answer. Answers 3 when it does, 4 or 5 where
// there was no window or no Xvfb (run in a child, which the alarm ends where it waits).
static int CloseTheWindowOfAGoneDisplay()
{
    testkit::OwnXServer server;
    if (!StartOwnXServer(&server))
        return 5;
    PlatWindowParms parms = {"Game", -1, -1, 320, 240, false, true, nullptr, nullptr};
    PlatWindow *window = PlatWinInitVideo() == 1 ? PlatWinCreateWindow(&parms) : nullptr;
    if (!window)
        return 4;
    server.Stop(SIGKILL);
    alarm(30);
    PlatWinDestroyWindow(window);
    return PlatWinDisplayLost() ? 3 : 6;
}

TEST(PlatWinVideoDeathTest, TheWindowOfADisplayThatHasGoneClosesWithoutWaiting)
{
    // As above: the child ends without the checks at exit.
    EXPECT_EXIT(_exit(CloseTheWindowOfAGoneDisplay()), testing::ExitedWithCode(3), "");
}

// A window made while SDL holds events not yet taken (the player's key press before the
// program's window is made again for a new mode) leaves them there: they are delivered
// after it. Answers 3 when the key pressed before the second window was made reaches the
// first, 4 when it was lost, 5 or 6 where there was no Xvfb or no window (run in a child:
// it changes the environment).
static int KeepEventsAcrossANewWindow()
{
    testkit::OwnXServer server;
    if (!StartOwnXServer(&server))
        return 5;
    PlatWindowParms parms = {"Game", -1, -1, 320, 240, false, true, nullptr, nullptr};
    PlatWindow *first = PlatWinInitVideo() == 1 ? PlatWinCreateWindow(&parms) : nullptr;
    if (!first)
        return 6;
    PlatMessage message;
    while (PlatWinPeekMessage(&message, true))
    {
    }
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.windowID = PlatWinGetWindowId(first);
    key.key.keysym.sym = SDLK_a;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    if (SDL_PushEvent(&key) != 1 || !PlatWinCreateWindow(&parms))
        return 6;
    bool delivered = false;
    while (PlatWinPeekMessage(&message, true))
        delivered = delivered || (message.window == first && message.message == PLAT_WM_KEYDOWN && message.wParam == 'A');
    return delivered ? 3 : 4;
}

TEST(PlatWinVideoDeathTest, EventsHeldWhenAWindowIsMadeAreDeliveredAfterIt)
{
    // As above: the child ends without the checks at exit.
    EXPECT_EXIT(_exit(KeepEventsAcrossANewWindow()), testing::ExitedWithCode(3), "");
}

// Video has one owner: holders count up and down, and only the last release stops SDL
// video; the program's connection is one more holder. Runs alone: it starts from no video.
// Answers 3 when the holders and the listing behave, 4 otherwise (run in a child).
static int CheckVideoHolders()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    bool ok = PlatWinAcquireVideo() == 1 && PlatWinAcquireVideo() == 1 && !PlatWinIsVideoUp();
    PlatWinReleaseVideo();
    ok = ok && SDL_WasInit(SDL_INIT_VIDEO) != 0;
    PlatWinReleaseVideo();
    ok = ok && SDL_WasInit(SDL_INIT_VIDEO) == 0;
    // A release too many is ignored.
    PlatWinReleaseVideo();
    ok = ok && PlatWinInitVideo() == 1 && PlatWinIsVideoUp() && PlatWinAcquireVideo() == 1;
    PlatWinReleaseVideo();
    ok = ok && SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // The one display listing: the desktop mode is among the display's modes.
    PlatDisplayMode desktop = {};
    ok = ok && PlatWinGetDisplayCount() >= 1 && PlatWinGetDesktopDisplayMode(0, &desktop) &&
         desktop.layout == PLAT_PIXELS_X8R8G8B8 && desktop.depth == 32;
    bool listed = false;
    for (int32_t i = 0; i < PlatWinGetDisplayModeCount(0); i++)
    {
        PlatDisplayMode mode = {};
        listed = listed || (PlatWinGetDisplayMode(0, i, &mode) && mode.width == desktop.width &&
                            mode.height == desktop.height);
    }
    return ok && listed ? 3 : 4;
}

// Video has one owner: holders count up and down, and only the last release stops SDL
// video; the program's connection is one more holder. Runs alone: it starts from no video.
TEST(PlatWinVideoDeathTest, HoldersShareOneStartOfVideo)
{
    EXPECT_EXIT(exit(CheckVideoHolders()), testing::ExitedWithCode(3), "");
}

// The GL driver's early load starts only for an X display SDL will draw on, once at a
// time, never under a limit of address space, and ends cleanly where the display named is
// not there (the window's own set-up then reports it). Answers 5 when every row behaves
// (run in a child: it sets up Xlib's threads and changes the environment).
static int CheckDriverLoadStarts()
{
    struct Row
    {
        const char *display, *videoDriver;
        bool started;
    } rows[] = {
        {nullptr, nullptr, false},     {"", nullptr, false},         {":4242", "dummy", false},
        {":4242", "offscreen", false}, {":4242", "wayland", false}, {":4242", nullptr, true},
        {":4242", "x11", true},
    };
    int good = 0;
    for (const Row &row : rows)
    {
        row.display ? setenv("DISPLAY", row.display, 1) : unsetenv("DISPLAY");
        row.videoDriver ? setenv("SDL_VIDEODRIVER", row.videoDriver, 1) : unsetenv("SDL_VIDEODRIVER");
        bool started = PlatWinStartDriverLoad();
        // One load at a time.
        bool again = PlatWinStartDriverLoad();
        PlatWinEndDriverLoad();
        PlatWinEndDriverLoad();
        if (started == row.started && !again)
            good++;
        else
            fprintf(stderr, "row DISPLAY=%s SDL_VIDEODRIVER=%s started %d again %d\n",
                    row.display ? row.display : "(none)", row.videoDriver ? row.videoDriver : "(none)", started,
                    again);
    }
    // Under a limit of address space the window alone must fit: no second connection.
    // (A sanitizer's shadow memory takes more address space than any such limit leaves.)
    bool limited = true;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    setenv("DISPLAY", ":4242", 1);
    unsetenv("SDL_VIDEODRIVER");
    rlimit limit = {};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 64L * 1024 * 1024 * 1024;
    limited = setrlimit(RLIMIT_AS, &limit) == 0 && !PlatWinStartDriverLoad();
    PlatWinEndDriverLoad();
    if (!limited)
        fprintf(stderr, "started under a limit of address space\n");
#endif
    return good == (int)(sizeof(rows) / sizeof(rows[0])) && limited ? 5 : 6;
}

TEST(PlatWinVideoDeathTest, DriverLoadOnlyForAnXDisplay)
{
    EXPECT_EXIT(exit(CheckDriverLoadStarts()), testing::ExitedWithCode(5), "");
}

// A window on SDL's display-less driver: the queue, the procedure and the close rules.
class PlatWinWindowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(PlatWinInitVideo(), 1) << PlatWinGetErrorText();
    }

    void SetUp() override
    {
        PlatWindowParms parms = {"Test", -1, -1, 320, 240, false, true, Proc, this};
        window = PlatWinCreateWindow(&parms);
        ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
        Drain();
        seen.clear();
    }

    void TearDown() override
    {
        PlatWinDestroyWindow(window);
        Drain();
    }

    static int32_t Proc(PlatWindow *window, const PlatMessage *message, void *user)
    {
        auto *test = (PlatWinWindowTest *)user;
        test->seen.push_back(message->message);
        if (message->message == PLAT_WM_CLOSE)
            return PlatWinDefWindowProc(message);
        return 0;
    }

    void Feed(const SDL_Event &event) { PlatWinFeedSdlEvent(&event); }

    SDL_Event WindowEvent(uint8_t kind)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = PlatWinGetWindowId(window);
        event.window.event = kind;
        return event;
    }

    SDL_Event KeyEvent(uint32_t type, SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.windowID = PlatWinGetWindowId(window);
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        return event;
    }

    // Dispatches everything queued; answers the messages that had no window.
    std::vector<int32_t> Drain()
    {
        std::vector<int32_t> windowless;
        PlatMessage message;
        while (PlatWinPeekMessage(&message, true))
        {
            if (!message.window)
                windowless.push_back(message.message);
            PlatWinDispatchMessage(&message);
        }
        return windowless;
    }

    PlatWindow *window = nullptr;
    std::vector<int32_t> seen;
};

TEST_F(PlatWinWindowTest, CloseDestroysOnceAndLaterMessagesAreDropped)
{
    Feed(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    Feed(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
    Drain();
    EXPECT_EQ(seen, (std::vector<int32_t>{PLAT_WM_CLOSE, PLAT_WM_DESTROY}));
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Drain();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PlatWinWindowTest, DestroyByTheProgramSendsNothing)
{
    Feed(WindowEvent(SDL_WINDOWEVENT_EXPOSED));
    PlatWinDestroyWindow(window);
    std::vector<int32_t> windowless = Drain();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(windowless.empty());
    // A new window in its place (as a full-screen toggle makes) gets only its own messages.
    PlatWindowParms parms = {"Again", -1, -1, 320, 240, false, true, Proc, this};
    window = PlatWinCreateWindow(&parms);
    ASSERT_NE(window, nullptr);
    Drain();
    seen.clear();
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Drain();
    EXPECT_EQ(seen, (std::vector<int32_t>{PLAT_WM_ACTIVATE}));
}

TEST_F(PlatWinWindowTest, QuitMessageHasNoWindow)
{
    PlatWinPostQuitMessage(3);
    PlatMessage message;
    ASSERT_TRUE(PlatWinPeekMessage(&message, false));
    EXPECT_EQ(message.message, PLAT_WM_QUIT);
    EXPECT_EQ(message.wParam, 3);
    EXPECT_EQ(Drain(), (std::vector<int32_t>{PLAT_WM_QUIT}));
}

// A pump that waits for work sleeps here: an event reaching SDL's queue ends the wait as a message.
TEST_F(PlatWinWindowTest, WaitingEndsWithAQueuedMessage)
{
    EXPECT_FALSE(PlatWinWaitMessage(1));
    SDL_Event focus = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(SDL_PushEvent(&focus), 1);
    EXPECT_TRUE(PlatWinWaitMessage(10000));
    Drain();
    EXPECT_EQ(seen, (std::vector<int32_t>{PLAT_WM_ACTIVATE}));
    PlatWinPostQuitMessage(0);
    EXPECT_TRUE(PlatWinWaitMessage(10000));
    Drain();
}

// Posted input takes the event translation; a record it cannot deliver is refused whole.
TEST_F(PlatWinWindowTest, PostedInputIsTranslatedOrRefused)
{
    PlatInputEvent key = {};
    key.kind = PLAT_INPUT_KEY_DOWN;
    key.window = window;
    key.key = PLAT_VK_F1 + 3;
    key.modifiers = PLAT_MOD_ALT;
    PlatInputEvent refused[4] = {key, key, key, key};
    refused[0].window = nullptr;
    refused[1].key = 0xFF; // no key has it
    refused[2].kind = PLAT_INPUT_BUTTON_DOWN;
    refused[2].button = 3;
    refused[3].kind = 99;
    for (const PlatInputEvent &input : refused)
        EXPECT_FALSE(PlatWinPostInput(&input));
    EXPECT_FALSE(PlatWinPostInput(nullptr));
    Drain();
    EXPECT_TRUE(seen.empty());
    // A key held with Alt is a system key.
    ASSERT_TRUE(PlatWinPostInput(&key));
    PlatMessage message;
    ASSERT_TRUE(PlatWinPeekMessage(&message, true));
    EXPECT_EQ(message.message, PLAT_WM_SYSKEYDOWN);
    EXPECT_EQ(message.wParam, PLAT_VK_F1 + 3);
}

TEST_F(PlatWinWindowTest, MouseLeaveOncePerRequest)
{
    Feed(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    PlatWinTrackMouseLeave(window);
    Feed(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    Feed(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    Drain();
    EXPECT_EQ(seen, (std::vector<int32_t>{PLAT_WM_MOUSELEAVE}));
}

TEST_F(PlatWinWindowTest, AltF4AsksToClose)
{
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT));
    PlatMessage message;
    ASSERT_TRUE(PlatWinPeekMessage(&message, true));
    EXPECT_EQ(message.message, PLAT_WM_SYSKEYDOWN);
    PlatWinDefWindowProc(&message);
    EXPECT_EQ(seen, (std::vector<int32_t>{PLAT_WM_CLOSE, PLAT_WM_DESTROY}));
}

// Keys held when the window loses the keyboard are let go there: the window hears of no
// release made while it is away, and Alt held on leaving swallows no text afterwards.
TEST_F(PlatWinWindowTest, KeysHeldOnLosingTheKeyboardAreLetGo)
{
    auto take = []() {
        std::vector<std::pair<int32_t, int32_t>> messages;
        PlatMessage message;
        while (PlatWinPeekMessage(&message, true))
            messages.push_back({message.message, message.wParam});
        return messages;
    };
    using Messages = std::vector<std::pair<int32_t, int32_t>>;
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LSHIFT | KMOD_LCTRL));
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT));
    Feed(KeyEvent(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, 0));
    Feed(KeyEvent(SDL_KEYUP, SDLK_x, SDL_SCANCODE_X, 0));
    take();
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(take(), (Messages{{PLAT_WM_KEYUP, PLAT_VK_SHIFT},
                                {PLAT_WM_KEYUP, PLAT_VK_CONTROL},
                                {PLAT_WM_SYSKEYUP, PLAT_VK_MENU},
                                {PLAT_WM_ACTIVATE, 0}}));
    // Back again: a letter typed is text, and nothing is let go twice.
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = PlatWinGetWindowId(window);
    strcpy(text.text.text, "a");
    Feed(text);
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(take(), (Messages{{PLAT_WM_ACTIVATE, 1}, {PLAT_WM_CHAR, 'a'}, {PLAT_WM_ACTIVATE, 0}}));
}

// Typed text reaches the window as Windows-1252 characters; one the code page lacks
// comes as '?', as an 8-bit window hears it, never dropped from what was typed.
TEST_F(PlatWinWindowTest, TypedTextArrivesAsWindows1252Characters)
{
    struct Row
    {
        const char *utf8;
        std::vector<int32_t> characters;
    } rows[] = {
        {"Zo\xC3\xAB", {'Z', 'o', 0xEB}},                    // e with diaeresis
        {"\xE2\x82\xAC" "5", {0x80, '5'}},                   // euro sign
        {"\xC5\x81uk", {'?', 'u', 'k'}},                     // L with stroke
        {"\xE6\x97\xA5\xE6\x9C\xAC", {'?', '?'}},            // two CJK characters
        {"a\xF0\x9F\x98\x80" "b", {'a', '?', 'b'}},          // an emoji between letters
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.utf8);
        SDL_Event text = {};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = PlatWinGetWindowId(window);
        strcpy(text.text.text, row.utf8);
        Feed(text);
        std::vector<int32_t> characters;
        PlatMessage message;
        while (PlatWinPeekMessage(&message, true))
            if (message.message == PLAT_WM_CHAR)
                characters.push_back(message.wParam);
        EXPECT_EQ(characters, row.characters);
    }
}

TEST_F(PlatWinWindowTest, ClipboardCarriesWindows1252TextsAsUtf8)
{
    ASSERT_TRUE(PlatWinSetClipboardText("Caf\xE9 \x80 5"));
    char *utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC 5");
    SDL_free(utf8);

    char small[5];
    ASSERT_TRUE(PlatWinGetClipboardText(small, sizeof(small)));
    EXPECT_STREQ(small, "Caf\xE9");

    // Nothing to copy is refused and leaves the clipboard alone.
    EXPECT_FALSE(PlatWinSetClipboardText(""));
    EXPECT_FALSE(PlatWinSetClipboardText(nullptr));
    char whole[32];
    ASSERT_TRUE(PlatWinGetClipboardText(whole, sizeof(whole)));
    EXPECT_STREQ(whole, "Caf\xE9 \x80 5");
}

// The window system reports the steps of a move or resize but not its end: the end comes
// once, after the steps stopped.
TEST_F(PlatWinWindowTest, MovesAndResizesEndOnceTheirStepsStop)
{
    Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    Feed(WindowEvent(SDL_WINDOWEVENT_MOVED));
    Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    for (int round = 0; round < 1000 && seen.empty(); round++)
    {
        PlatWinWaitMessage(10);
        Drain();
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{PLAT_WM_EXITSIZEMOVE}));
}

TEST_F(PlatWinWindowTest, AModeTheDisplayCannotTakeIsRefused)
{
    EXPECT_TRUE(PlatWinSetWindowMode(window, false, 320, 240));
    EXPECT_FALSE(PlatWinSetWindowMode(window, true, 20000, 15000));
    EXPECT_STREQ(PlatWinGetErrorText(), "No display mode near 20000x15000");
    EXPECT_FALSE(PlatWinIsFullScreen(window));
    EXPECT_FALSE(PlatWinSetWindowMode(nullptr, false, 320, 240));
    EXPECT_STREQ(PlatWinGetErrorText(), "No window");
}

// The display-less driver's display is 1024 x 768 and has no other mode: it is offered
// in the common sizes below that too, which a full-screen window shows scaled.
TEST_F(PlatWinWindowTest, TheDisplayIsOfferedInSmallerCommonSizes)
{
    std::vector<std::string> sizes;
    for (int32_t i = 0; i < PlatWinGetDisplayModeCount(0); i++)
    {
        PlatDisplayMode mode = {};
        ASSERT_TRUE(PlatWinGetDisplayMode(0, i, &mode));
        EXPECT_EQ(mode.depth, 32);
        sizes.push_back(std::to_string(mode.width) + "x" + std::to_string(mode.height));
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"1024x768", "800x600", "640x480"}));
    PlatDisplayMode mode = {};
    EXPECT_FALSE(PlatWinGetDisplayMode(0, (int32_t)sizes.size(), &mode));
}

// Full screen at a size the display has no mode of: the window covers the display and
// shows its picture scaled (bars above and below an 800 x 480 picture on 1024 x 768);
// the program sees the picture's size and positions, a press on a bar reaches nothing
// while its release still comes, and the cursor calls map both ways.
TEST_F(PlatWinWindowTest, AFullScreenPictureOfAnotherSizeIsScaledWithItsMouse)
{
    PlatWinDestroyWindow(window);
    PlatWindowParms parms = {"Full", -1, -1, 800, 480, true, false, Proc, this};
    window = PlatWinCreateWindow(&parms);
    ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
    Drain();
    EXPECT_TRUE(PlatWinIsFullScreen(window));
    int32_t width = 0, height = 0;
    PlatWinGetClientSize(window, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 480);
    int32_t drawableWidth = 0, drawableHeight = 0;
    PlatPicturePlace place = {};
    ASSERT_TRUE(PlatWinGLGetPicturePlace(window, &drawableWidth, &drawableHeight, &place));
    EXPECT_EQ(drawableWidth, 1024);
    EXPECT_EQ(drawableHeight, 768);
    EXPECT_EQ(place.y, 77);
    EXPECT_EQ(place.height, 614);

    struct Row
    {
        int32_t kind, x, y;      // input in the display's pixels
        int32_t message, mx, my; // what the program gets (PLAT_WM_NULL: nothing)
    } rows[] = {
        {PLAT_INPUT_MOUSE_MOVE, 512, 384, PLAT_WM_MOUSEMOVE, 400, 240}, // the middle
        {PLAT_INPUT_BUTTON_DOWN, 0, 77, PLAT_WM_LBUTTONDOWN, 0, 0},     // the picture's first pixel
        {PLAT_INPUT_BUTTON_UP, 1023, 690, PLAT_WM_LBUTTONUP, 799, 479}, // its last
        {PLAT_INPUT_MOUSE_MOVE, 512, 10, PLAT_WM_MOUSEMOVE, 400, -52},  // over the top bar
        {PLAT_INPUT_BUTTON_DOWN, 512, 10, PLAT_WM_NULL, 0, 0},          // pressed there: nothing
        {PLAT_INPUT_BUTTON_UP, 512, 760, PLAT_WM_LBUTTONUP, 400, 534},  // released on the bottom bar
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(testing::Message() << "input " << row.kind << " at " << row.x << ", " << row.y);
        PlatInputEvent input = {};
        input.kind = row.kind;
        input.window = window;
        input.x = row.x;
        input.y = row.y;
        input.time = 10000u + (uint32_t)(&row - rows) * 1000u;
        ASSERT_TRUE(PlatWinPostInput(&input));
        PlatMessage message = {};
        bool got = PlatWinPeekMessage(&message, true);
        EXPECT_EQ(got ? message.message : PLAT_WM_NULL, row.message);
        if (got)
        {
            EXPECT_EQ(message.x, row.mx);
            EXPECT_EQ(message.y, row.my);
        }
        Drain();
    }

    int32_t x = 400, y = 240;
    PlatWinClientToScreen(window, &x, &y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    PlatWinScreenToClient(window, &x, &y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 240);

    // The display's own size is shown as it is; windowed, the window is its own size.
    ASSERT_TRUE(PlatWinSetWindowMode(window, true, 1024, 768));
    EXPECT_FALSE(PlatWinGLGetPicturePlace(window, nullptr, nullptr, &place));
    EXPECT_EQ(place.width, 1024);
    PlatWinGetClientSize(window, &width, &height);
    EXPECT_EQ(width, 1024);
    x = 10;
    y = 20;
    PlatWinScreenToClient(window, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    ASSERT_TRUE(PlatWinSetWindowMode(window, false, 0, 0));
    EXPECT_FALSE(PlatWinIsFullScreen(window));
    EXPECT_FALSE(PlatWinGLGetPicturePlace(window, nullptr, nullptr, nullptr));
}

TEST(PlatWinPower, WithoutASystemBusThereAreNoNotices)
{
    const char *old = getenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::string oldAddress = old ? old : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/plinx-test-bus", 1);
    EXPECT_FALSE(PlatWinStartPowerNotices());
    EXPECT_EQ(std::string(PlatWinGetErrorText()).rfind("No system bus: ", 0), 0u) << PlatWinGetErrorText();
    // Stopping what never started is harmless.
    PlatWinStopPowerNotices();
    if (old)
        setenv("DBUS_SYSTEM_BUS_ADDRESS", oldAddress.c_str(), 1);
    else
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
