// A back buffer in memory shown through the window's shared memory (needs a display: run
// under Xvfb, whose screen has no mode of the smaller pictures' sizes, so that they are
// shown scaled): only what changed reaches the screen, a picture shown in parts ends as
// the same picture shown whole, and a scaled picture is filtered as the GL executor's
// showing of the same back buffer filters it. The wait for the window's events sleeps on
// the same connection to the display.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BlendedFrame.h"
#include "PlatD3dExecutor.h"
#include "PlatD3dInternal.h"
#include "PlatD3dPixelShow.h"
#include "PlatWin.h"
#include "TestkitX11.h"

namespace
{

// The screen as 0x00RRGGBB, read on a connection of our own.
struct ScreenReader
{
    Display *display = XOpenDisplay(nullptr);
    int width = display ? DisplayWidth(display, DefaultScreen(display)) : 0;
    int height = display ? DisplayHeight(display, DefaultScreen(display)) : 0;

    ~ScreenReader()
    {
        if (display)
            XCloseDisplay(display);
    }

    std::vector<uint32_t> Read()
    {
        std::vector<uint32_t> pixels;
        XImage *image = XGetImage(display, DefaultRootWindow(display), 0, 0, (unsigned)width, (unsigned)height,
                                  AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        pixels.resize((size_t)width * height);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                pixels[(size_t)y * width + x] = (uint32_t)XGetPixel(image, x, y) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixels;
    }
};

// A full-screen window showing a picture of width x height (scaled unless the screen is
// of that size).
PlatWindow *OpenWindow(uint32_t width, uint32_t height)
{
    PlatWindowParms windowParms = {};
    windowParms.title = "Pixels";
    windowParms.x = windowParms.y = -1;
    windowParms.width = (int32_t)width;
    windowParms.height = (int32_t)height;
    windowParms.fullScreen = true;
    return PlatWinCreateWindow(&windowParms);
}

// Waits until the window system took the last put: the memory is handed out only then.
void WaitForPut(PlatWindow *window)
{
    int32_t drawableWidth = 0, drawableHeight = 0;
    PlatWinGLGetPicturePlace(window, &drawableWidth, &drawableHeight, nullptr);
    ptrdiff_t pitch = 0;
    bool fresh = false;
    PlatWinGetPixelMemory(window, drawableWidth, drawableHeight, &pitch, &fresh);
}

// A device of `factory`'s executor with a back buffer of width x height in `window`
// (NULL when it cannot be made, the reason in PlatD3dGetErrorText).
PlatD3dDevice *CreateDevice(PlatD3d *d3d, PlatWindow *window, uint32_t width, uint32_t height, bool windowed,
                            PlatD3dExecutorFactory factory)
{
    PlatD3dPresentParameters parameters = {};
    parameters.backBufferWidth = width;
    parameters.backBufferHeight = height;
    parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
    parameters.windowed = windowed;
    parameters.deviceWindow = window;
    PlatD3dDevice *device = nullptr;
    PlatD3dSetExecutorFactory(factory);
    const PlatResult created = PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, window, 0, &parameters, &device);
    PlatD3dSetExecutorFactory(nullptr);
    return created == PLAT_D3D_OK ? device : nullptr;
}

// A back buffer of noise-like colours under blocks, so that every filtered pixel mixes
// different neighbours.
std::vector<uint32_t> MakePicture(uint32_t width, uint32_t height, uint32_t seed)
{
    std::vector<uint32_t> pixels((size_t)width * height);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t &pixel : pixels)
    {
        state = state * 1664525u + 1013904223u;
        pixel = 0xFF000000u | (state >> 8);
    }
    for (uint32_t y = height / 4; y < height / 2; y++)
        for (uint32_t x = width / 3; x < width / 2; x++)
            pixels[(size_t)y * width + x] = 0xFF20C040u;
    return pixels;
}

void Fill(std::vector<uint32_t> *pixels, uint32_t width, const PlatD3dRect &rect, uint32_t colour)
{
    for (int32_t y = rect.top; y < rect.bottom; y++)
        for (int32_t x = rect.left; x < rect.right; x++)
            (*pixels)[(size_t)y * width + x] = colour;
}

struct PictureSize
{
    uint32_t width, height; // 0: the screen's
};

const PictureSize kSizes[] = {{0, 0}, {160, 120}, {300, 200}, {640, 480}, {1024, 768}};

} // namespace

// Frames shown through changed rectangles only end, frame by frame, as the same frames
// shown whole; a change left out of the rectangles is not shown.
TEST(PlatD3dPixelShowTest, FramesShownInPartsMatchFramesShownWhole)
{
    ScreenReader screen;
    ASSERT_NE(screen.display, nullptr);
    for (const PictureSize &size : kSizes)
    {
        const uint32_t width = size.width ? size.width : (uint32_t)screen.width;
        const uint32_t height = size.height ? size.height : (uint32_t)screen.height;
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        PlatWindow *window = OpenWindow(width, height);
        ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
        PlatD3dPixelShow *parts = PlatD3dCreatePixelShow(window, width, height);
        ASSERT_NE(parts, nullptr) << PlatD3dGetErrorText();
        std::vector<uint32_t> pixels = MakePicture(width, height, 1);
        ASSERT_TRUE(PlatD3dShowPixels(parts, pixels.data(), width));
        for (int frame = 1; frame < 5; frame++)
        {
            SCOPED_TRACE(frame);
            // A square moving across, a one-pixel line moving down, and a change left out.
            const int32_t step = frame * 7;
            const PlatD3dRect square = {5 + step, 6 + step / 2, 29 + step, 30 + step / 2};
            const PlatD3dRect line = {0, 9 + 11 * frame, (int32_t)width, 10 + 11 * frame};
            const PlatD3dRect hidden = {(int32_t)width - 20, (int32_t)height - 20, (int32_t)width - 10,
                                        (int32_t)height - 10};
            Fill(&pixels, width, square, 0xFFFFFF00u - (uint32_t)frame * 0x1000u);
            Fill(&pixels, width, line, 0xFF0000FFu);
            const PlatD3dRect changed[2] = {square, line};
            PlatD3dPixelShowOnly(parts, changed, 2);
            ASSERT_TRUE(PlatD3dShowPixels(parts, pixels.data(), width));
            WaitForPut(window);
            const std::vector<uint32_t> shownInParts = screen.Read();

            std::vector<uint32_t> withHidden = pixels;
            Fill(&withHidden, width, hidden, 0xFFFF00FFu);
            PlatD3dPixelShowOnly(parts, nullptr, 0);
            ASSERT_TRUE(PlatD3dShowPixels(parts, withHidden.data(), width));
            WaitForPut(window);
            EXPECT_EQ(screen.Read(), shownInParts) << "a change outside the rectangles given was shown";

            PlatD3dPixelShow *whole = PlatD3dCreatePixelShow(window, width, height);
            ASSERT_NE(whole, nullptr);
            ASSERT_TRUE(PlatD3dShowPixels(whole, pixels.data(), width));
            WaitForPut(window);
            const std::vector<uint32_t> shownWhole = screen.Read();
            PlatD3dDestroyPixelShow(whole);
            ASSERT_EQ(shownWhole.size(), shownInParts.size());
            size_t differing = 0;
            for (size_t i = 0; i < shownWhole.size(); i++)
                differing += shownWhole[i] != shownInParts[i];
            EXPECT_EQ(differing, 0u);
            // The whole showing put back the picture the parts started from.
        }
        PlatD3dDestroyPixelShow(parts);
        PlatWinDestroyWindow(window);
    }
}

// The same back buffer shown scaled by the GL executor (a software renderer's linear
// blit) and from memory: the window's pixels differ by at most one step of a channel,
// and the bars are black in both.
TEST(PlatD3dPixelShowTest, AScaledPictureIsFilteredAsGLFiltersIt)
{
    ScreenReader screen;
    ASSERT_NE(screen.display, nullptr);
    for (const PictureSize &size : kSizes)
    {
        if (!size.width)
            continue;
        const uint32_t width = size.width, height = size.height;
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        PlatWindow *window = OpenWindow(width, height);
        ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
        PlatD3dFakeDisplay display = {};
        display.adapterCount = 1;
        display.adapters[0].desktop = {(uint32_t)screen.width, (uint32_t)screen.height, 60u, PLAT_FMT_X8R8G8B8};
        display.adapters[0].modes[0] = display.adapters[0].desktop;
        display.adapters[0].modes[1] = {width, height, 60, PLAT_FMT_X8R8G8B8};
        display.adapters[0].modeCount = 2;
        PlatD3dSetFakeDisplay(&display);
        PlatD3d *d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        PlatD3dDevice *device = CreateDevice(d3d, window, width, height, false, PlatD3dCreateGLExecutor);
        ASSERT_NE(device, nullptr) << PlatD3dGetErrorText();

        // Blocks of see-through colours over a gradient: edges and blends for the filter.
        displaytest::BeginBlendedFrame(device, 0xFF102030u, PLAT_CLEAR_TARGET);
        for (uint32_t i = 0; i < 64; i++)
        {
            const float x = (float)((i * 37) % width), y = (float)((i * 23) % height);
            EXPECT_EQ(displaytest::DrawColouredRect(device, x, y, 3.0f + (float)(i % 13), 2.0f + (float)(i % 7),
                                                    0x90000000u | (i * 0x3F1D27u & 0xFFFFFFu)),
                      PLAT_D3D_OK);
        }
        PlatD3dDeviceEndScene(device);
        ASSERT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
        WaitForPut(window);
        const std::vector<uint32_t> byGL = screen.Read();
        std::vector<uint32_t> pixels((size_t)width * height);
        ASSERT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), width, height), PLAT_D3D_OK);
        EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
        PlatD3dRelease(d3d);
        PlatD3dSetFakeDisplay(nullptr);

        PlatD3dPixelShow *show = PlatD3dCreatePixelShow(window, width, height);
        ASSERT_NE(show, nullptr) << PlatD3dGetErrorText();
        ASSERT_TRUE(PlatD3dShowPixels(show, pixels.data(), width));
        WaitForPut(window);
        const std::vector<uint32_t> fromMemory = screen.Read();
        PlatD3dDestroyPixelShow(show);
        PlatWinDestroyWindow(window);

        ASSERT_EQ(byGL.size(), fromMemory.size());
        size_t differing = 0;
        int largest = 0;
        for (size_t i = 0; i < byGL.size(); i++)
        {
            if (byGL[i] == fromMemory[i])
                continue;
            differing++;
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, abs((int)((byGL[i] >> shift) & 0xFF) - (int)((fromMemory[i] >> shift) & 0xFF)));
        }
        printf("%ux%u shown scaled: %zu of %zu pixels differ from GL's, by at most %d\n", width, height, differing,
               byGL.size(), largest);
        EXPECT_LE(largest, 1);
        // The screen's corner is on a bar.
        EXPECT_EQ(fromMemory[0], 0u);
        EXPECT_EQ(byGL[0], 0u);
    }
}

namespace
{

const uint32_t kProcessorWidth = 160, kProcessorHeight = 120;
const int kProcessorFrames = 6;

// Handles the window's messages until it shows the picture scaled or not, as `scaled`
// asks; false when it does not within a generous time.
bool WaitForScaling(PlatWindow *window, bool scaled)
{
    for (int round = 0; round < 1000; round++)
    {
        PlatMessage message;
        while (PlatWinPeekMessage(&message, true))
        {
        }
        int32_t drawableWidth = 0, drawableHeight = 0;
        PlatPicturePlace place;
        const bool nowScaled = PlatWinGLGetPicturePlace(window, &drawableWidth, &drawableHeight, &place) ||
                               drawableWidth != (int32_t)kProcessorWidth ||
                               drawableHeight != (int32_t)kProcessorHeight;
        if (nowScaled == scaled)
            return true;
        PlatWinWaitMessage(10);
    }
    return false;
}

// A window of the processor's pictures' size, shown as it is.
PlatWindow *OpenProcessorWindow(const char *title)
{
    PlatWindowParms windowParms = {};
    windowParms.title = title;
    windowParms.x = windowParms.y = -1;
    windowParms.width = (int32_t)kProcessorWidth;
    windowParms.height = (int32_t)kProcessorHeight;
    return PlatWinCreateWindow(&windowParms);
}

// The device's back buffer of the processor's pictures' size.
std::vector<uint32_t> ProcessorBackBuffer(PlatD3dDevice *device)
{
    std::vector<uint32_t> pixels((size_t)kProcessorWidth * kProcessorHeight);
    EXPECT_EQ(PlatD3dDeviceReadBackBuffer(device, pixels.data(), kProcessorWidth, kProcessorHeight), PLAT_D3D_OK);
    return pixels;
}

// What happens to the window of the frames below.
enum WindowChange
{
    WINDOW_KEPT,
    WINDOW_SCALED, // from the third frame on, full screen with the picture scaled
    WINDOW_GONE,   // destroyed after the third frame, before the back buffer is read again
};

// The back buffer of a device drawing on the processor in a window of its size, after each
// of its frames: a still panel and a square moving across it, each frame drawn only where
// it changed; then read once more. While the picture shows unscaled, the window's place on
// the screen shows the back buffer.
std::vector<std::vector<uint32_t>> ProcessorFrames(ScreenReader &screen, WindowChange change)
{
    std::vector<std::vector<uint32_t>> frames;
    PlatWindow *window = OpenProcessorWindow("Processor");
    EXPECT_NE(window, nullptr) << PlatWinGetErrorText();
    PlatD3d *d3d = window ? PlatD3dCreate(PLAT_D3D_SDK_VERSION) : nullptr;
    PlatD3dDevice *device =
        d3d ? CreateDevice(d3d, window, kProcessorWidth, kProcessorHeight, true, PlatD3dCreateSoftExecutor) : nullptr;
    EXPECT_NE(device, nullptr) << PlatD3dGetErrorText();
    auto readBack = [&] { frames.push_back(ProcessorBackBuffer(device)); };
    const int frameCount = change == WINDOW_GONE ? 3 : kProcessorFrames;
    for (int frame = 0; device && frame < frameCount; frame++)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", change " << change);
        const bool scaled = change == WINDOW_SCALED && frame >= 2;
        if (scaled && frame == 2)
        {
            EXPECT_TRUE(PlatWinSetWindowMode(window, true, (int32_t)kProcessorWidth, (int32_t)kProcessorHeight))
                << PlatWinGetErrorText();
        }
        EXPECT_TRUE(WaitForScaling(window, scaled));
        displaytest::BeginBlendedFrame(device, 0xFF203040u, PLAT_CLEAR_TARGET);
        EXPECT_EQ(displaytest::DrawColouredRect(device, 20, 20, 120, 80, 0xFF806040u), PLAT_D3D_OK);
        EXPECT_EQ(displaytest::DrawColouredRect(device, 10 + 17.0f * frame, 30 + 5.0f * frame, 24, 24, 0x90FFFFFFu),
                  PLAT_D3D_OK);
        PlatD3dDeviceEndScene(device);
        EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
        readBack();
        if (scaled)
            continue;
        WaitForPut(window);
        int32_t x = 0, y = 0, w = 0, h = 0;
        PlatWinGetClientRect(window, &x, &y, &w, &h);
        const std::vector<uint32_t> shown = screen.Read();
        size_t differing = 0;
        for (int32_t row = 0; row < (int32_t)kProcessorHeight; row++)
            for (int32_t column = 0; column < (int32_t)kProcessorWidth; column++)
            {
                const size_t at = (size_t)(y + row) * screen.width + x + column;
                differing += at >= shown.size() ||
                             shown[at] != (frames.back()[(size_t)row * kProcessorWidth + column] & 0xFFFFFFu);
            }
        EXPECT_EQ(differing, 0u) << "pixels of the window's place on the screen not the back buffer's";
    }
    if (change == WINDOW_GONE && window)
    {
        PlatWinDestroyWindow(window);
        window = nullptr;
    }
    if (device)
    {
        readBack();
        EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
    }
    if (d3d)
        PlatD3dRelease(d3d);
    if (window)
        PlatWinDestroyWindow(window);
    return frames;
}

} // namespace

// The processor draws a picture the window shows as it is straight into the memory the
// window shares: its frames are the same, and keep their pixels, when the window comes to
// show them scaled, or goes away.
TEST(PlatD3dPixelShowTest, TheProcessorsFramesKeepTheirPixelsAsTheWindowChanges)
{
    ScreenReader screen;
    ASSERT_NE(screen.display, nullptr);
    const std::vector<std::vector<uint32_t>> kept = ProcessorFrames(screen, WINDOW_KEPT);
    ASSERT_EQ(kept.size(), (size_t)kProcessorFrames + 1);
    const std::vector<std::vector<uint32_t>> scaled = ProcessorFrames(screen, WINDOW_SCALED);
    ASSERT_EQ(scaled.size(), kept.size());
    for (size_t frame = 0; frame < kept.size(); frame++)
        EXPECT_TRUE(scaled[frame] == kept[frame]) << "shown scaled, frame " << frame;
    const std::vector<std::vector<uint32_t>> gone = ProcessorFrames(screen, WINDOW_GONE);
    ASSERT_EQ(gone.size(), 4u);
    for (size_t frame = 0; frame < 3; frame++)
        EXPECT_TRUE(gone[frame] == kept[frame]) << "frame " << frame;
    EXPECT_TRUE(gone[3] == kept[2]) << "the back buffer of a window that went away";
}

// Two devices on the processor drawing in one window take its memory in turn: each keeps
// its own frame, and the one left holding the memory keeps its frame when the other
// device goes and then the window.
TEST(PlatD3dPixelShowTest, TwoProcessorDevicesInOneWindowKeepTheirOwnFrames)
{
    PlatWindow *window = OpenProcessorWindow("Two devices");
    ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
    ASSERT_TRUE(WaitForScaling(window, false));
    PlatD3d *d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    PlatD3dDevice *devices[2] = {};
    for (PlatD3dDevice *&device : devices)
    {
        device = CreateDevice(d3d, window, kProcessorWidth, kProcessorHeight, true, PlatD3dCreateSoftExecutor);
        ASSERT_NE(device, nullptr) << PlatD3dGetErrorText();
    }
    std::vector<uint32_t> frames[2];
    for (int i = 0; i < 2; i++)
    {
        displaytest::BeginBlendedFrame(devices[i], i ? 0xFF605040u : 0xFF102030u, PLAT_CLEAR_TARGET);
        EXPECT_EQ(displaytest::DrawColouredRect(devices[i], 20.0f + 30.0f * (float)i, 20, 60, 50, 0xC0FFFFFFu),
                  PLAT_D3D_OK);
        PlatD3dDeviceEndScene(devices[i]);
        EXPECT_EQ(PlatD3dDevicePresent(devices[i]), PLAT_D3D_OK);
        frames[i] = ProcessorBackBuffer(devices[i]);
    }
    EXPECT_FALSE(frames[0] == frames[1]);
    EXPECT_TRUE(ProcessorBackBuffer(devices[0]) == frames[0]) << "the first device's frame, after the second drew";
    EXPECT_EQ(PlatD3dDeviceRelease(devices[0]), 0u);
    PlatWinDestroyWindow(window);
    EXPECT_TRUE(ProcessorBackBuffer(devices[1]) == frames[1]) << "the second device's frame, after the window went";
    EXPECT_EQ(PlatD3dDeviceRelease(devices[1]), 0u);
    PlatD3dRelease(d3d);
}

// The wait sleeps on the display's connection: a close another client of the display asks
// for while the program waits ends the wait with the message, long before its time is up.
// Between frames shown by the processor, the close comes in among the completions of the
// frames' puts, which are nobody's input: it is not lost among them.
TEST(PlatD3dPixelShowTest, AnEventFromTheDisplayEndsTheWait)
{
    for (const bool framesShown : {false, true})
    {
        SCOPED_TRACE(framesShown ? "between frames" : "idle");
        PlatWindow *window = OpenProcessorWindow("Waiting");
        ASSERT_NE(window, nullptr) << PlatWinGetErrorText();
        const unsigned long target = testkit::X11WindowOfSdlWindow(PlatWinGetNativeWindow(window));
        ASSERT_NE(target, 0u);
        PlatD3d *d3d = framesShown ? PlatD3dCreate(PLAT_D3D_SDK_VERSION) : nullptr;
        PlatD3dDevice *device =
            d3d ? CreateDevice(d3d, window, kProcessorWidth, kProcessorHeight, true, PlatD3dCreateSoftExecutor)
                : nullptr;
        ASSERT_EQ(device != nullptr, framesShown) << PlatD3dGetErrorText();
        PlatMessage message;
        while (PlatWinPeekMessage(&message, true))
        {
        }
        // Another client asks for the close a moment after the wait has begun, so that it
        // comes in while the program sleeps (a child process: one connection to X per thread
        // here).
        const pid_t closer = fork();
        if (closer == 0)
        {
            usleep(200 * 1000);
            _exit(testkit::SendCloseRequest(target) ? 0 : 1);
        }
        ASSERT_GT(closer, 0);
        // Idle, each wait ends with a message: the window's own events from its making, then
        // the close. Between frames, the waits are a frame's.
        bool closed = false;
        for (int round = 0; round < (framesShown ? 6000 : 100) && !closed; round++)
        {
            if (device)
            {
                displaytest::BeginBlendedFrame(device, 0xFF000000u | (uint32_t)round * 0x010203u, PLAT_CLEAR_TARGET);
                PlatD3dDeviceEndScene(device);
                EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
                PlatWinWaitMessage(10);
            }
            else
            {
                ASSERT_TRUE(PlatWinWaitMessage(60000)) << "the wait ran out its time";
            }
            while (PlatWinPeekMessage(&message, true))
                closed = closed || message.message == PLAT_WM_CLOSE;
        }
        int status = 0;
        ASSERT_EQ(waitpid(closer, &status, 0), closer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the close was not sent";
        EXPECT_TRUE(closed);
        if (device)
        {
            EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
        }
        if (d3d)
            PlatD3dRelease(d3d);
        PlatWinDestroyWindow(window);
    }
}
