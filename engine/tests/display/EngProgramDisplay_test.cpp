// The whole start-up, main loop and shut-down sequence on a real display: callback
// order, failed start-up steps, full-screen toggles, the close button, signals, the
// fatal path and the window's icon.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#include <fcntl.h>
#include <SDL.h>
#include <gio/gio.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "PlatShell.h"
#include "PlatWin.h"
#include "TestkitProgram.h"
#include "TestkitSeams.h"
#include "TestkitX11.h"

using testkit::RecordingProgram;


// ---- The application the engine's start-up runs ----------------------------------

static struct
{
    std::function<void(RecordingProgram &)> configure;
    RecordingProgram *program;
    _EngCreateWindowParms parms;
    // What the finished program recorded.
    std::vector<std::string> calls;
    int ticks;
} s_app;

// Guards s_app.program against the watchdog thread.
static std::mutex s_programLock;

static signed char CreateAndInitMainProgram(void *instance, const char *commandLine, int *exitCode)
{
    {
        std::lock_guard<std::mutex> guard(s_programLock);
        s_app.program = new RecordingProgram();
    }
    if (s_app.configure)
        s_app.configure(*s_app.program);
    return s_app.program->InitForMain(instance, commandLine, exitCode);
}

static void DeleteMainProgram()
{
    if (!s_app.program)
        return;
    s_app.program->Shutdown(true);
    s_app.calls = s_app.program->calls;
    s_app.ticks = s_app.program->ticks;
    std::lock_guard<std::mutex> guard(s_programLock);
    delete s_app.program;
    s_app.program = nullptr;
}

static const char *GetProgramTitle()
{
    return "Plinx!";
}

static const char *GetWindowClassName()
{
    return "PlinxClass";
}

static _EngCreateWindowParms *GetWindowSettings()
{
    return &s_app.parms;
}

static const _EngMainApplication s_application = {CreateAndInitMainProgram, DeleteMainProgram, GetProgramTitle,
                                                  GetWindowClassName, GetWindowSettings};

// ---- Fixture --------------------------------------------------------------------------------------

class EngProgramDisplayTest : public testkit::ProgramTest
{
protected:
    bool UseDisplay() const override { return true; }

    void SetUp() override
    {
        ProgramTest::SetUp();
        s_app.configure = nullptr;
        s_app.program = nullptr;
        s_app.calls.clear();
        s_app.ticks = 0;
        EngWindowSetDefaultParms(&s_app.parms);
        s_app.parms.width = 320;
        s_app.parms.height = 240;
    }

    // Runs the whole sequence; `onTick` acts inside the main loop. A watchdog asks a loop
    // that stops ticking to end, so that a fault fails the test instead of hanging it.
    int Run(std::function<void(RecordingProgram &, int)> onTick, std::function<void(RecordingProgram &)> configure = {})
    {
        s_app.configure = [=](RecordingProgram &program) {
            program.onTick = onTick;
            if (configure)
                configure(program);
        };
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> guard(lock);
            if (!finished.wait_for(guard, std::chrono::seconds(30), [&] { return done; }))
            {
                std::lock_guard<std::mutex> programGuard(s_programLock);
                if (s_app.program)
                    s_app.program->SetQuitFlag();
            }
        });
        int result = EngMainWinMain(nullptr, "", &s_application);
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        finished.notify_one();
        watchdog.join();
        return result;
    }

    // The recorded calls without the per-frame and window-system ones.
    static std::vector<std::string> Lifecycle()
    {
        std::vector<std::string> result;
        for (const std::string &call : s_app.calls)
            if (call != "TickCB" && call != "RenderCB" && call != "InputCB" && call != "ActivationChangedCB")
                result.push_back(call);
        return result;
    }

    // Feeds a key event for the main window as the window system would.
    static void FeedKey(int32_t virtualKey, int32_t modifiers)
    {
        PlatInputEvent event = {};
        event.kind = PLAT_INPUT_KEY_DOWN;
        event.window = eng_main_program->GetMainWindow()->GetOSWindow();
        event.key = virtualKey;
        event.modifiers = modifiers;
        PlatWinPostInput(&event);
    }
};

static const std::vector<std::string> s_startUp = {
    "InitCB",
    "PreCreateWindowCB",
    "PreDeviceInitCB",
    "PreCreateGraphicsObjectsCB",
    "CreateGraphicsObjectsCB",
    "PostCreateGraphicsObjectsCB",
    "AfterGraphicsObjectsCreatedCB",
    "PostDeviceInitCB",
};

static const std::vector<std::string> s_shutDown = {
    "PreDestroyDeviceCB",           "PreReleaseGraphicsObjectsCB", "ReleaseGraphicsObjectsCB",
    "PostReleaseGraphicsObjectsCB", "PostDestroyDeviceCB",         "ShutdownCB",
};

static std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(EngProgramDisplayTest, CallbacksFromStartToShutDownInOrder)
{
    int result = Run([](RecordingProgram &program, int tick) {
        if (tick == 5)
            program.QuitMainLoop();
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    // Every frame ticks, then renders; the first frame comes after the whole start-up.
    std::vector<std::string> frames;
    for (const std::string &call : s_app.calls)
        if (call == "TickCB" || call == "RenderCB")
            frames.push_back(call);
    ASSERT_EQ(frames.size(), 9u);
    for (size_t i = 0; i < frames.size(); i++)
        EXPECT_EQ(frames[i], i % 2 == 0 ? "TickCB" : "RenderCB") << i;
    auto firstTick = std::find(s_app.calls.begin(), s_app.calls.end(), "TickCB");
    EXPECT_LT(std::find(s_app.calls.begin(), s_app.calls.end(), "PostDeviceInitCB"), firstTick);
    EXPECT_TRUE(boxes->calls.empty());
    EXPECT_EQ(eng_main_program, nullptr);
}

TEST_F(EngProgramDisplayTest, AStartUpStepBelowOneStopsTheProgram)
{
    struct Row
    {
        const char *name;
        std::function<void(RecordingProgram &)> configure;
        int result;
        bool message;
        std::vector<std::string> calls;
    } rows[] = {
        {"init quietly", [](RecordingProgram &p) { p.initResult = -1; }, 0, false, {"InitCB", "ShutdownCB"}},
        {"init fails", [](RecordingProgram &p) { p.initResult = 0; }, -1, true, {"InitCB", "ShutdownCB"}},
        {"window quietly", [](RecordingProgram &p) { p.preCreateWindowResult = -3; }, -3, false,
         {"InitCB", "PreCreateWindowCB", "ShutdownCB"}},
        {"window fails", [](RecordingProgram &p) { p.preCreateWindowResult = 0; }, -1, true,
         {"InitCB", "PreCreateWindowCB", "ShutdownCB"}},
        {"device fails", [](RecordingProgram &p) { p.preDeviceInitResult = 0; }, -1, true,
         {"InitCB", "PreCreateWindowCB", "PreDeviceInitCB", "ShutdownCB"}},
        {"graphics objects fail", [](RecordingProgram &p) { p.createGraphicsResult = false; }, -1, true,
         {"InitCB", "PreCreateWindowCB", "PreDeviceInitCB", "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
          "PreDestroyDeviceCB", "PreReleaseGraphicsObjectsCB", "ReleaseGraphicsObjectsCB",
          "PostReleaseGraphicsObjectsCB", "PostDestroyDeviceCB", "ShutdownCB"}},
        {"post device init fails", [](RecordingProgram &p) { p.postDeviceInitResult = 0; }, -1, true,
         Concat(s_startUp, s_shutDown)},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        testkit::ReadyForAnotherProgram();
        boxes->calls.clear();
        int result = Run([](RecordingProgram &program, int) { program.QuitMainLoop(); }, row.configure);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(s_app.ticks, 0);
        EXPECT_EQ(s_app.calls, row.calls);
        if (row.message)
        {
            ASSERT_EQ(boxes->calls.size(), 1u);
            EXPECT_EQ(boxes->calls[0].title, "Error Running Program");
            EXPECT_EQ(boxes->calls[0].text,
                      "The program had to terminate prematurely.\n\nDo you wish to see the log file ?");
            EXPECT_EQ(boxes->calls[0].buttons, PLAT_MB_YES_NO);
            EXPECT_EQ(boxes->calls[0].icon, PLAT_MB_ICON_ERROR);
        }
        else
            EXPECT_TRUE(boxes->calls.empty());
        EXPECT_EQ(eng_main_program, nullptr);
    }
    EXPECT_TRUE(LogHas("Init returned 0,  Exit -1."));
    EXPECT_TRUE(LogHas("PreCreateWindowCB() failed"));
    EXPECT_TRUE(LogHas("PreDeviceInitCB() failed"));
    EXPECT_TRUE(LogHas("CreateGraphicsObjectsCB() failed"));
    EXPECT_TRUE(LogHas("PostDeviceInitCB() failed"));
}

static std::vector<std::string> s_opened;

static bool RecordOpen(const char *target)
{
    s_opened.push_back(target);
    return true;
}

TEST_F(EngProgramDisplayTest, PrematureMessageOpensTheLogOnYes)
{
    boxes->answer = PLAT_MB_RESULT_YES;
    PlatShellFunctions shell = {nullptr, RecordOpen, nullptr};
    PlatShellSetFunctions(&shell);
    s_opened.clear();
    EXPECT_EQ(Run([](RecordingProgram &, int) {}, [](RecordingProgram &p) { p.preDeviceInitResult = 0; }), -1);
    PlatShellSetFunctions(nullptr);
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0], DebugGetLogFilename());

    // Without a log file the box has one button and says so.
    testkit::ReadyForAnotherProgram();
    boxes->calls.clear();
    DebugSetLogFilename((Home() + "/nothing/Missing.txt").c_str(), true);
    EXPECT_EQ(Run([](RecordingProgram &, int) {}, [](RecordingProgram &p) { p.preDeviceInitResult = 0; }), -1);
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].text, "The program had to terminate prematurely. No error logs were generated.");
    EXPECT_EQ(boxes->calls[0].buttons, PLAT_MB_OK);
}

TEST_F(EngProgramDisplayTest, AltEnterTogglesFullScreenWithoutRestarting)
{
    std::vector<int> windowedStates;
    std::vector<int> widths;
    int result = Run([&](RecordingProgram &program, int tick) {
        if (tick == 3 || tick == 6)
        {
            windowedStates.push_back(EngScreenSettings.windowed);
            widths.push_back(EngScreenSettings.width);
            FeedKey(PLAT_VK_RETURN, PLAT_MOD_ALT);
        }
        if (tick == 9)
        {
            windowedStates.push_back(EngScreenSettings.windowed);
            widths.push_back(EngScreenSettings.width);
            program.QuitMainLoop();
        }
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_EQ(windowedStates, (std::vector<int>{1, 0, 1}));
    PlatDisplayMode desktop;
    ASSERT_TRUE(PlatWinGetDesktopDisplayMode(0, &desktop));
    EXPECT_EQ(widths, (std::vector<int>{320, desktop.width, 320}));
    // The start-up steps ran once; each toggle released and re-created the graphics objects.
    std::vector<std::string> toggle = {"PreReleaseGraphicsObjectsCB",   "ReleaseGraphicsObjectsCB",
                                       "PostReleaseGraphicsObjectsCB",  "PreCreateGraphicsObjectsCB",
                                       "CreateGraphicsObjectsCB",       "PostCreateGraphicsObjectsCB",
                                       "AfterGraphicsObjectsCreatedCB", "AfterGraphicsObjectsCreatedCB"};
    EXPECT_EQ(Lifecycle(), Concat(Concat(Concat(s_startUp, toggle), toggle), s_shutDown));
    // Only the program's own request ended the loop.
    EXPECT_EQ(s_app.ticks, 9);
}

TEST_F(EngProgramDisplayTest, AWindowComingBackFromFullScreenFitsTheScreen)
{
    // The size to go back to is larger than the screen, as a window kept from a taller
    // screen is: asked for once at a place near the far corner, then with no place.
    PlatDisplayMode desktop;
    ASSERT_TRUE(PlatWinGetDesktopDisplayMode(0, &desktop));
    struct Place
    {
        int x, y;
    } places[] = {{desktop.width - 100, desktop.height - 100}, {-1, -1}};
    struct Seen
    {
        int windowed, width, height, left, top;
    };
    std::vector<Seen> seen;
    int result = Run([&](RecordingProgram &program, int tick) {
        EngWindow *window = program.GetMainWindow();
        // Full screen at ticks 3 and 9, back to a window at 6 and 12.
        if (tick == 3 || tick == 6 || tick == 9 || tick == 12)
        {
            const Place &place = places[tick < 9 ? 0 : 1];
            window->SetDeviceSettings(desktop.width + 200, desktop.height + 48, -1, -1, place.x, place.y, -1, -1, -1,
                                      -1);
            FeedKey(PLAT_VK_RETURN, PLAT_MOD_ALT);
        }
        if (tick == 8 || tick == 14)
        {
            Seen now = {EngScreenSettings.windowed, EngScreenSettings.width, EngScreenSettings.height, 0, 0};
            window->GetWindowPos(&now.left, &now.top);
            seen.push_back(now);
        }
        if (tick == 14)
            program.QuitMainLoop();
    });
    EXPECT_EQ(result, 0) << LogText();
    ASSERT_EQ(seen.size(), 2u);
    for (size_t i = 0; i < seen.size(); i++)
    {
        SCOPED_TRACE(testing::Message() << "place " << places[i].x << ", " << places[i].y);
        const Seen &window = seen[i];
        EXPECT_EQ(window.windowed, 1);
        EXPECT_LE(window.width, desktop.width);
        EXPECT_LE(window.height, desktop.height);
        EXPECT_GE(window.left, 0);
        EXPECT_GE(window.top, 0);
        EXPECT_LE(window.left + window.width, desktop.width);
        EXPECT_LE(window.top + window.height, desktop.height);
    }
}

TEST_F(EngProgramDisplayTest, ViewportsStartAtTheBackBuffersCornerWhereverTheWindowSits)
{
    // A window away from the desktop's corner: its place must not move what is drawn.
    s_app.parms.x = 200;
    s_app.parms.y = 150;
    int windowX = 0, windowY = 0;
    _EngViewport full = {}, part = {};
    int result = Run([&](RecordingProgram &program, int tick) {
        if (tick != 3)
            return;
        program.GetMainWindow()->GetWindowPos(&windowX, &windowY);
        EngMainDevice->SetViewportFullScreen();
        EngMainDevice->GetViewport(&full);
        const float rect[4] = {10, 20, 160, 120};
        EngMainDevice->SetViewportToRect(rect);
        EngMainDevice->GetViewport(&part);
        EngMainDevice->SetViewportFullScreen();
        program.QuitMainLoop();
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_GT(windowX + windowY, 0);
    EXPECT_EQ(std::vector<uint32_t>({full.x, full.y, full.width, full.height}),
              std::vector<uint32_t>({0, 0, 320, 240}));
    EXPECT_EQ(std::vector<uint32_t>({part.x, part.y, part.width, part.height}),
              std::vector<uint32_t>({10, 20, 160, 120}));
    EXPECT_FALSE(LogHas("SetViewport")) << LogText();
}

TEST_F(EngProgramDisplayTest, CloseButtonEndsTheProgramInOrder)
{
    int result = Run([](RecordingProgram &program, int tick) {
        if (tick != 3)
            return;
        // What the window manager sends when the player clicks the close button.
        void *sdlWindow = PlatWinGetNativeWindow(program.GetMainWindow()->GetOSWindow());
        ASSERT_TRUE(testkit::SendCloseRequest(testkit::X11WindowOfSdlWindow(sdlWindow)));
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    EXPECT_GE(s_app.ticks, 3);
    EXPECT_LT(s_app.ticks, 100);
    EXPECT_TRUE(LogHas("Exiting."));
}

static int CountIn(const std::string &text, const std::string &part);

// Another client destroys the window (a tool's "close window"): the program closes down
// in order as on the close button, once, and hears nothing of the window's going (no
// minimising, no giving up of the device) before.
TEST_F(EngProgramDisplayTest, AWindowDestroyedFromOutsideEndsTheProgramInOrder)
{
    int result = Run([](RecordingProgram &program, int tick) {
        if (tick != 3)
            return;
        void *sdlWindow = PlatWinGetNativeWindow(program.GetMainWindow()->GetOSWindow());
        ASSERT_TRUE(testkit::DestroyWindowFromOutside(testkit::X11WindowOfSdlWindow(sdlWindow)));
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    EXPECT_GE(s_app.ticks, 3);
    EXPECT_LT(s_app.ticks, 100);
    EXPECT_EQ(CountIn(LogText(), "The window was destroyed from outside: closing down."), 1) << LogText();
    EXPECT_TRUE(LogHas("Exiting."));
}

TEST_F(EngProgramDisplayTest, SigtermEndsTheLoopAndShutsDownInOrder)
{
    int result = Run([](RecordingProgram &program, int tick) {
        if (tick == 2)
            raise(SIGTERM);
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    EXPECT_EQ(s_app.ticks, 2);
    EXPECT_TRUE(LogHas("Signal 15 received: closing down."));
}

TEST_F(EngProgramDisplayTest, EscapeReachesTheProgram)
{
    int result = Run([](RecordingProgram &program, int tick) {
        if (tick == 2)
            FeedKey(PLAT_VK_ESCAPE, 0);
        bool escape = false;
        for (const testkit::InputEvent &input : program.inputs)
            escape = escape || (input.event == ENG_INPUT_KEY_DOWN && input.a == ENG_VK_ESCAPE);
        if (escape)
            program.QuitMainLoop();
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_LE(s_app.ticks, 4);
}

using EngProgramDisplayDeathTest = EngProgramDisplayTest;

static int PrintMessageBox(const char *title, const char *text, int buttons, int icon)
{
    fprintf(stderr, "BOX <%s> <%s>\n", title, text);
    return PLAT_MB_RESULT_OK;
}

// Too little address space for the window and its graphics (ulimit -v) ends the start
// with the reason in a box and the log, where the graphics driver or a library's thread
// failed half-way and ended the process with no word.
TEST_F(EngProgramDisplayDeathTest, TooLittleAddressSpaceForTheWindowIsToldAndEndsTheStart)
{
    EXPECT_EXIT(
        {
            EngMiscSetMessageBoxHook(PrintMessageBox);
            testkit::LeaveAddressSpaceRoom(160u << 20);
            int result = Run([](RecordingProgram &program, int) { program.QuitMainLoop(); });
            exit(result == -1 && LogHas("Not enough memory: the game needs about 512 MB of address space") ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "BOX <CreateWindow> <Not enough memory to open the window.>\n"
        "BOX <Error Running Program> <The program had to terminate prematurely.");
}

TEST_F(EngProgramDisplayDeathTest, FatalErrorInTheLoopShowsTheReasonAndExits255)
{
    EXPECT_EXIT(
        {
            EngMiscSetMessageBoxHook(PrintMessageBox);
            Run([](RecordingProgram &program, int tick) {
                if (tick == 2)
                    DebugFatalIfFalse(false, "Tick", "broken at %d", tick);
            });
        },
        testing::ExitedWithCode(255), "BOX <INTERNAL PROGRAM ERROR> <Reason:\n\nbroken at 2>");
    std::string log = LogText();
    EXPECT_NE(log.find("EXITING DUE TO FOLLOWING ERROR:"), std::string::npos);
    EXPECT_NE(log.find("( Tick )    broken at 2"), std::string::npos);
}

TEST_F(EngProgramDisplayTest, EveryLoopModeRunsAndEnds)
{
    struct Row
    {
        int mode;
        int minRenders, maxRenders;
    } rows[] = {
        // Steps at the frame rate (several steps in a pass that fell behind), draws at every pass.
        {ENG_LOOP_FULL_RENDER, 1, 1000000},
        {ENG_LOOP_EVENT_DRIVEN, 1, 5},
        {ENG_LOOP_FULL_SPEED, 4, 5},
        // Drawn only when asked: the first frame, then the one request made at tick 3.
        {ENG_LOOP_RENDER_WHEN_NEEDED, 2, 2},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.mode);
        testkit::ReadyForAnotherProgram();
        int result = Run(
            [](RecordingProgram &program, int tick) {
                if (tick == 3)
                    program.RequestRedraw();
                if (tick == 5)
                    program.QuitMainLoop();
            },
            [&](RecordingProgram &program) { program.SetMainLoopMode(row.mode); });
        EXPECT_EQ(result, 0) << LogText();
        EXPECT_EQ(s_app.ticks, 5);
        int renders = (int)std::count(s_app.calls.begin(), s_app.calls.end(), std::string("RenderCB"));
        EXPECT_GE(renders, row.minRenders);
        EXPECT_LE(renders, row.maxRenders);
        EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    }
}

TEST_F(EngProgramDisplayTest, APopupDuringTheLoopClosesTheProgramFirst)
{
    int result = Run([](RecordingProgram &program, int tick) {
        if (tick == 2)
            EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Problem", "Something went wrong.");
    });
    EXPECT_EQ(result, 0) << LogText();
    // Window and device were gone before the box showed; the loop then ended.
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].title, "Problem");
    EXPECT_EQ(boxes->calls[0].icon, PLAT_MB_ICON_ERROR);
    EXPECT_EQ(s_app.ticks, 2);
    EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    EXPECT_TRUE(LogHas("POPUP: No device <Problem> <Something went wrong.>"));
    EXPECT_TRUE(LogHas("Exiting as no eng_main_program."));
}

// The program's shut-down saves what it keeps; a save that fails there asks for a popup
// while the device still stands. The popup that closed the program is the one shown, once
// the window is gone, and the shut-down runs once.
TEST_F(EngProgramDisplayTest, APopupAskedForByTheShutDownDoesNotCloseTheProgramAgain)
{
    int result = Run(
        [](RecordingProgram &program, int tick) {
            if (tick == 2)
                EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Problem", "Something went wrong.");
        },
        [](RecordingProgram &program) {
            program.onPreDestroyDevice = [](RecordingProgram &) {
                EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Saving", "Could not save.");
            };
        });
    EXPECT_EQ(result, 0) << LogText();
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].title, "Problem");
    EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    EXPECT_TRUE(LogHas("Popup kept for later: <Saving> <Could not save.>"));
}

// A notice (a file that could not be saved) leaves the program running: while the window
// stands it waits for the end of the program and is told once, however often it comes.
TEST_F(EngProgramDisplayTest, ANoticeIsToldOnceWhenTheWindowIsGoneAndTheProgramGoesOn)
{
    struct Row
    {
        const char *what;
        int tick; // 0: from the shut-down's saves
    } rows[] = {{"during the loop", 2}, {"from the shut-down", 0}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        testkit::ReadyForAnotherProgram();
        boxes->calls.clear();
        auto notice = [] { EngMiscShowNotice(ENG_POPUP_ERROR, "Problem Saving", "Could not write the file."); };
        int result = Run(
            [&](RecordingProgram &program, int tick) {
                if (row.tick > 0 && (tick == row.tick || tick == row.tick + 1))
                    notice();
                if (tick == 5)
                    program.QuitMainLoop();
            },
            [&](RecordingProgram &program) {
                if (row.tick == 0)
                    program.onPreDestroyDevice = [&](RecordingProgram &) {
                        notice();
                        notice();
                    };
            });
        EXPECT_EQ(result, 0) << LogText();
        EXPECT_EQ(s_app.ticks, 5) << "the program went on";
        ASSERT_EQ(boxes->calls.size(), 1u);
        EXPECT_EQ(boxes->calls[0].title, "Problem Saving");
        EXPECT_EQ(boxes->calls[0].text, "Could not write the file.");
        EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    }
}

// ---- The window's icon ------------------------------------------------------------------------------

// A working folder holding "Data/PlinxIcon.png" as `bytes`, or a 16x8 picture when
// `bytes` is empty; none at all when `withFile` is false.
static void MakeIconFolder(const testkit::TempDir &folder, bool withFile, const std::string &bytes)
{
    ASSERT_EQ(mkdir(folder.File("Data").c_str(), 0700), 0);
    if (!withFile)
        return;
    std::string path = folder.File("Data/PlinxIcon.png");
    if (!bytes.empty())
    {
        testkit::WriteFile(path, bytes);
        return;
    }
    std::vector<unsigned char> rgba(16 * 8 * 4);
    for (size_t i = 0; i < rgba.size(); i++)
        rgba[i] = (unsigned char)(i * 7);
    ASSERT_TRUE(stbi_write_png(path.c_str(), 16, 8, 4, rgba.data(), 16 * 4));
}

static int CountIn(const std::string &text, const std::string &part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

TEST_F(EngProgramDisplayTest, TheWindowKeepsTheProgramIconAcrossFullScreenToggles)
{
    testkit::TempDir folder;
    MakeIconFolder(folder, true, "");
    testkit::WorkingFolder working(folder.Path());
    ASSERT_TRUE(working.Entered());
    std::vector<std::pair<int, int>> icons;
    auto recordIcon = [&](RecordingProgram &program) {
        int32_t width = 0, height = 0;
        PlatWinGetWindowIcon(program.GetMainWindow()->GetOSWindow(), &width, &height);
        icons.push_back({width, height});
    };
    int result = Run([&](RecordingProgram &program, int tick) {
        if (tick == 1 || tick == 4 || tick == 7)
            recordIcon(program);
        if (tick == 3 || tick == 6)
            FeedKey(PLAT_VK_RETURN, PLAT_MOD_ALT);
        if (tick == 7)
            program.QuitMainLoop();
    });
    EXPECT_EQ(result, 0) << LogText();
    // Windowed, full screen, windowed again: each window carried the picture.
    EXPECT_EQ(icons, (std::vector<std::pair<int, int>>{{16, 8}, {16, 8}, {16, 8}}));
    EXPECT_EQ(CountIn(LogText(), "No window icon"), 0);
}

TEST_F(EngProgramDisplayTest, AnUnusableIconFileOnlyCostsTheIcon)
{
    struct Row
    {
        const char *name;
        bool withFile;
        std::string bytes;
        int width, height;
    } rows[] = {
        // The good row first: a later window must not keep an earlier program's icon.
        {"good", true, "", 16, 8},
        {"missing", false, "", 0, 0},
        {"broken", true, "\x89PNG\r\n\x1a\nnot really a picture", 0, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        testkit::ReadyForAnotherProgram();
        boxes->calls.clear();
        std::string logBefore = LogText();
        testkit::TempDir folder;
        MakeIconFolder(folder, row.withFile, row.bytes);
        testkit::WorkingFolder working(folder.Path());
        ASSERT_TRUE(working.Entered());
        bool hasIcon = true;
        int32_t width = -1, height = -1;
        int result = Run([&](RecordingProgram &program, int) {
            hasIcon = PlatWinGetWindowIcon(program.GetMainWindow()->GetOSWindow(), &width, &height);
            program.QuitMainLoop();
        });
        EXPECT_EQ(result, 0) << LogText();
        EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
        EXPECT_TRUE(boxes->calls.empty());
        EXPECT_EQ(hasIcon, row.width > 0);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
        std::string log = LogText().substr(logBefore.size());
        EXPECT_EQ(CountIn(log, "No window icon"), row.width > 0 ? 0 : 1) << log;
        if (row.width == 0)
        {
            EXPECT_EQ(CountIn(log, "Data/PlinxIcon.png"), 1) << log;
        }
    }
}

// ---- The constant-rate loop's adaptive rate -----------------------------------------------------

// A scripted clock for the loop: a sleep moves it on by exactly its length, and a frame's
// update and render by what the test says.
static double s_scriptedNow = 0;

static double ScriptedReadTime()
{
    EngFrameTiming.currentTime = s_scriptedNow;
    return s_scriptedNow;
}

static int s_scriptedSleeps = 0;

static void ScriptedSleep(uint32_t milliseconds)
{
    s_scriptedNow += milliseconds / 1000.0;
    s_scriptedSleeps++;
}

TEST_F(EngProgramDisplayTest, TheAdaptiveRateFollowsTheRoundsAFrameLeavesIdle)
{
    struct Row
    {
        const char *name;
        float startRate;
        double workSeconds; // what update and render take
        int minimumRounds;
        float finalRate;
    } rows[] = {
        // 2 ms of work leaves 9 or more 1 ms rounds up to 90 frames a second, then 5 to 8:
        // the rate climbs to 120 and stays there.
        {"quick frames", 60, 0.002, 0, 120},
        // Waiting at least 10 rounds a frame climbs all the way to 240.
        {"ten rounds at least", 60, 0.0, 10, 240},
        // 1 to 4 idle rounds leave the rate alone.
        {"busy frames", 60, 0.014, 0, 60},
        // A frame longer than the period waits no round: the rate falls to 60, no lower.
        {"slow frames", 90, 0.020, 0, 60},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        testkit::ReadyForAnotherProgram();
        const double startTime = 1000.0;
        s_scriptedNow = startTime;
        // The target rate whenever it changed, with the scripted time of the change.
        std::vector<std::pair<double, float>> changes;
        float lastRate = row.startRate;
        float lastFrameTime = 0;
        int result = Run(
            [&](RecordingProgram &program, int tick) {
                s_scriptedNow += row.workSeconds;
                if (program.GetTargetFrameRate() != lastRate)
                {
                    lastRate = program.GetTargetFrameRate();
                    changes.push_back({s_scriptedNow, lastRate});
                }
                lastFrameTime = EngFrameTiming.frameTime;
                if (s_scriptedNow - startTime > 8.0)
                    program.QuitMainLoop();
            },
            [&](RecordingProgram &program) {
                program.SetConstantFrameRateOptions(false, true, true);
                program.SetMinimumWaitRounds(row.minimumRounds);
                program.ConstantFrameRateLoopSetConstantFrameRate(row.startRate);
                EngProgramSetLoopClockForTests(ScriptedReadTime, ScriptedSleep);
            });
        EngProgramSetLoopClockForTests(nullptr, nullptr);
        EXPECT_EQ(result, 0) << LogText();
        EXPECT_EQ(lastRate, row.finalRate);
        // Steps of 3, at most one every 0.1 s.
        EXPECT_EQ(changes.size(), (size_t)(fabsf(row.finalRate - row.startRate) / 3));
        float rate = row.startRate;
        for (size_t i = 0; i < changes.size(); i++)
        {
            EXPECT_EQ(fabsf(changes[i].second - rate), 3.0f) << i;
            rate = changes[i].second;
            if (i > 0)
            {
                EXPECT_GE(changes[i].first - changes[i - 1].first, 0.1 - 1e-9) << i;
            }
        }
        // A frame longer than the period reports its true length.
        if (row.workSeconds > 1.0 / 60)
        {
            EXPECT_NEAR(lastFrameTime, row.workSeconds, 1e-4);
        }
    }
}

// An idle frame sleeps out its period in one wait, not in a wake-up a millisecond: the
// rate holds at its target and the frames keep their cadence.
TEST_F(EngProgramDisplayTest, AFrameSleepsOutItsPeriodInOneWait)
{
    struct Row
    {
        const char *name;
        bool longSleep;
        float rate;
        double workSeconds;
    } rows[] = {
        {"short rounds", false, 60, 0.002},
        {"long rounds", true, 30, 0.002},
        {"busy frames", false, 60, 0.012},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        testkit::ReadyForAnotherProgram();
        const double startTime = 1000.0;
        s_scriptedNow = startTime;
        s_scriptedSleeps = 0;
        int frames = 0;
        int result = Run(
            [&](RecordingProgram &program, int) {
                s_scriptedNow += row.workSeconds;
                frames++;
                if (s_scriptedNow - startTime >= 5.0)
                    program.QuitMainLoop();
            },
            [&](RecordingProgram &program) {
                program.SetConstantFrameRateOptions(row.longSleep, true, false);
                program.ConstantFrameRateLoopSetConstantFrameRate(row.rate);
                EngProgramSetLoopClockForTests(ScriptedReadTime, ScriptedSleep);
            });
        EngProgramSetLoopClockForTests(nullptr, nullptr);
        EXPECT_EQ(result, 0) << LogText();
        // Five seconds at the target rate (a round of 10 ms may end a frame up to one round
        // late, and the cadence takes it off the next).
        EXPECT_NEAR(frames, 5.0 * row.rate, 0.02 * 5.0 * row.rate);
        EXPECT_LE(s_scriptedSleeps, frames + 1);
    }
}

// ---- Suspend and resume -------------------------------------------------------------------------

// A message bus of the test's own, named to the program as its system bus, and connections
// to it that speak as the login manager does.
class PrivateSystemBus
{
public:
    // Starts the bus daemon and waits for its address; false when it could not.
    bool Start()
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char *argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address", nullptr};
        int spawned = posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, (char **)argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0)
        {
            pid = -1;
            close(out[0]);
            return false;
        }
        // The daemon prints its address once it listens.
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            address += c;
        close(out[0]);
        const char *old = getenv("DBUS_SYSTEM_BUS_ADDRESS");
        hadAddress = old != nullptr;
        oldAddress = old ? old : "";
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        return !address.empty();
    }

    ~PrivateSystemBus()
    {
        for (GDBusConnection *connection : connections)
        {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (hadAddress)
            setenv("DBUS_SYSTEM_BUS_ADDRESS", oldAddress.c_str(), 1);
        else
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    // A connection that owns the login manager's name; NULL on failure.
    GDBusConnection *ConnectAsLoginManager()
    {
        GError *error = nullptr;
        GDBusConnection *connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            (GDBusConnectionFlags)(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!connection)
        {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return nullptr;
        }
        connections.push_back(connection);
        GVariant *reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.login1", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            10000, nullptr, &error);
        if (!reply)
        {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return nullptr;
        }
        guint32 answer = 0;
        g_variant_get(reply, "(u)", &answer);
        g_variant_unref(reply);
        EXPECT_EQ(answer, 1u); // the primary owner
        return connection;
    }

    // PrepareForSleep(sleeping), sent at once.
    static void AnnounceSleep(GDBusConnection *connection, bool sleeping)
    {
        GError *error = nullptr;
        if (!g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/login1",
                                           "org.freedesktop.login1.Manager", "PrepareForSleep",
                                           g_variant_new("(b)", sleeping ? TRUE : FALSE), &error) ||
            !g_dbus_connection_flush_sync(connection, nullptr, &error))
        {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
    }

    const std::string &Address() const { return address; }

private:
    pid_t pid = -1;
    std::string address;
    bool hadAddress = false;
    std::string oldAddress;
    std::vector<GDBusConnection *> connections;
};

// The login manager as far as its delay locks go: it owns the name on the test's bus and
// answers Inhibit with the write end of a pipe, keeping the read end, so that a lock is
// held while the end it handed out is open anywhere. It answers on a thread of its own:
// the program's main thread sleeps through its suspend.
class FakeLoginManager
{
public:
    bool Start(PrivateSystemBus &bus)
    {
        connection = bus.ConnectAsLoginManager();
        if (!connection)
            return false;
        static const char *const xml = "<node><interface name='org.freedesktop.login1.Manager'>"
                                       "<method name='Inhibit'><arg type='s' direction='in'/>"
                                       "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
                                       "<arg type='s' direction='in'/><arg type='h' direction='out'/></method>"
                                       "</interface></node>";
        GError *error = nullptr;
        node = g_dbus_node_info_new_for_xml(xml, &error);
        if (!node)
        {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return false;
        }
        static const GDBusInterfaceVTable vtable = {HandleCallCB, nullptr, nullptr, {}};
        context = g_main_context_new();
        loop = g_main_loop_new(context, FALSE);
        // Calls are handed to the context that is the thread's own at registration.
        g_main_context_push_thread_default(context);
        registration = g_dbus_connection_register_object(connection, "/org/freedesktop/login1",
                                                         node->interfaces[0], &vtable, this, nullptr, &error);
        g_main_context_pop_thread_default(context);
        if (!registration)
        {
            ADD_FAILURE() << error->message;
            g_error_free(error);
            return false;
        }
        server = std::thread([this] { g_main_loop_run(loop); });
        return true;
    }

    ~FakeLoginManager()
    {
        if (server.joinable())
        {
            g_main_context_invoke(
                context, [](gpointer loop) -> gboolean {
                    g_main_loop_quit((GMainLoop *)loop);
                    return G_SOURCE_REMOVE;
                },
                loop);
            server.join();
        }
        if (registration)
            g_dbus_connection_unregister_object(connection, registration);
        if (loop)
            g_main_loop_unref(loop);
        if (context)
            g_main_context_unref(context);
        if (node)
            g_dbus_node_info_unref(node);
        for (const Lock &lock : locks)
            close(lock.readEnd);
    }

    void AnnounceSleep(bool sleeping) { PrivateSystemBus::AnnounceSleep(connection, sleeping); }

    // The locks handed out so far.
    int Locks()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return (int)locks.size();
    }

    // Whether the program still holds lock `index`: its end of the pipe is open.
    bool Held(int index)
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (index < 0 || index >= (int)locks.size())
            return false;
        pollfd watch = {locks[index].readEnd, POLLIN, 0};
        return poll(&watch, 1, 0) == 0;
    }

    // What lock `index` was asked for ("what/who/mode"), or "".
    std::string Asked(int index)
    {
        std::lock_guard<std::mutex> guard(mutex);
        return index >= 0 && index < (int)locks.size() ? locks[index].asked : "";
    }

private:
    struct Lock
    {
        int readEnd;
        std::string asked;
    };

    static void HandleCallCB(GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *method,
                             GVariant *parameters, GDBusMethodInvocation *invocation, gpointer user)
    {
        FakeLoginManager *self = (FakeLoginManager *)user;
        const gchar *what = "", *who = "", *why = "", *mode = "";
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
        {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "no pipe");
            return;
        }
        {
            std::lock_guard<std::mutex> guard(self->mutex);
            self->locks.push_back({ends[0], std::string(what) + "/" + who + "/" + mode});
        }
        // The list takes the write end and closes it once the answer is sent.
        GUnixFDList *handed = g_unix_fd_list_new_from_array(&ends[1], 1);
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), handed);
        g_object_unref(handed);
    }

    GDBusConnection *connection = nullptr;
    GDBusNodeInfo *node = nullptr;
    GMainContext *context = nullptr;
    GMainLoop *loop = nullptr;
    guint registration = 0;
    std::thread server;
    std::mutex mutex;
    std::vector<Lock> locks;
};

// The machine does not sleep before the program let go of its graphics objects: the
// program holds the login manager's delay lock while it runs, lets go of it once it has
// handled the sleep notice, and takes a new one when it woke.
TEST_F(EngProgramDisplayTest, SleepWaitsUntilTheProgramHasHandledItsNotice)
{
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.Start()) << "dbus-daemon is needed (tools/install-deps.sh)";
    FakeLoginManager loginManager;
    ASSERT_TRUE(loginManager.Start(bus));
    bool heldWhileSuspending = false;
    std::atomic<int> locksWhileAsleep{-1};
    // No frame runs while the program is paused for the sleep: the machine wakes once the
    // lock was let go, or after a deadline that fails the test.
    std::thread waker;
    auto wakeOnceLetGo = [&] {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (loginManager.Held(0) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        locksWhileAsleep = loginManager.Held(0) ? -1 : loginManager.Locks();
        loginManager.AnnounceSleep(false);
    };
    enum { AWAKE, SLEEPING, DONE } stage = AWAKE;
    int result = Run(
        [&](RecordingProgram &program, int) {
            if (stage == AWAKE && loginManager.Locks() == 1 && loginManager.Held(0))
            {
                stage = SLEEPING;
                loginManager.AnnounceSleep(true);
                waker = std::thread(wakeOnceLetGo);
            }
            else if (stage == SLEEPING && program.CountOf("SuspendResumeCB") == 2 && loginManager.Locks() == 2 &&
                     loginManager.Held(1))
            {
                stage = DONE;
                program.QuitMainLoop();
            }
        },
        [&](RecordingProgram &program) {
            program.onSuspendResume = [&](RecordingProgram &, int suspend) {
                if (suspend)
                    heldWhileSuspending = loginManager.Held(0);
            };
        });
    if (waker.joinable())
        waker.join();
    EXPECT_EQ(result, 0) << LogText();
    ASSERT_EQ(stage, DONE) << "locks handed out: " << loginManager.Locks() << "\n" << LogText();
    EXPECT_TRUE(heldWhileSuspending) << "the lock is held until the notice is handled";
    EXPECT_EQ(locksWhileAsleep, 1) << "the lock is let go, and no other taken, while going to sleep";
    EXPECT_EQ(loginManager.Asked(0), "sleep/Plinx!/delay");
    EXPECT_EQ(loginManager.Asked(1), "sleep/Plinx!/delay");
    // The program that ended holds nothing back.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (loginManager.Held(1) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(loginManager.Held(1));
    EXPECT_EQ(loginManager.Locks(), 2);
}

// Sleep notices dropped unhandled: by a message box over the window, which drops what is
// queued, or by a queue full of the player's input. The program neither sleeps nor wakes,
// but the lock goes as if it had: a dropped sleep notice lets go of it (the machine is not
// held back until the login manager gives up waiting), a dropped wake-up takes a new one
// (sleep is held back again for the rest of the run).
TEST_F(EngProgramDisplayTest, SleepNoticesDroppedUnhandledStillMoveTheLock)
{
    // The engine's box over the window, which first drops what is queued; the box itself
    // answers at once.
    static int s_shown;
    PlatWinSetMessageBoxHook([](const char *, const char *, int, int) {
        s_shown++;
        return (int)PLAT_MB_RESULT_OK;
    });
    // Once the notice is the next message (what came before it handled as the loop
    // would), a box drops it; false when it never came.
    auto boxOverNotice = [](std::function<bool()>) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        PlatMessage message;
        while (std::chrono::steady_clock::now() < end)
        {
            if (!PlatWinPeekMessage(&message, false))
                PlatWinWaitMessage(10);
            else if (message.message == PLAT_WM_POWERBROADCAST)
                return EngMiscMessageBox_PC("Notice", "Shown over a sleep notice.", ENG_MB_OK, ENG_MB_ICON_NONE) != 0;
            else if (PlatWinPeekMessage(&message, true))
                PlatWinDispatchMessage(&message);
        }
        return false;
    };
    // The player's key presses fill the queue (4096 messages) whenever the notices that came
    // are taken, until the lock moved; what was queued is dropped. False when a notice got
    // into the queue or the queue was not full.
    auto fullQueueOverNotice = [](std::function<bool()> moved) {
        SDL_Event key = {};
        key.type = SDL_KEYDOWN;
        key.key.windowID = PlatWinGetWindowId(eng_main_program->GetMainWindow()->GetOSWindow());
        key.key.keysym.sym = SDLK_a;
        key.key.keysym.scancode = SDL_SCANCODE_A;
        const int kQueueSize = 4096;
        bool full = true, noticeQueued = false;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!moved() && std::chrono::steady_clock::now() < end)
        {
            for (int i = 0; i <= kQueueSize; i++)
                SDL_PushEvent(&key);
            // Taken off no further than the queue held: a message taken from an empty queue
            // would take the notices into it.
            int queued = 0;
            PlatMessage message;
            for (; queued < kQueueSize && PlatWinPeekMessage(&message, true); queued++)
            {
                noticeQueued = noticeQueued || message.message == PLAT_WM_POWERBROADCAST;
                PlatWinMessageDone(&message);
            }
            full = full && queued == kQueueSize;
        }
        return full && !noticeQueued;
    };
    struct Row
    {
        const char *what;
        std::function<bool(std::function<bool()>)> drop; // the notice just announced
        int boxes;
    } rows[] = {{"a message box", boxOverNotice, 2}, {"a full queue", fullQueueOverNotice, 0}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        testkit::ReadyForAnotherProgram();
        s_shown = 0;
        PrivateSystemBus bus;
        FakeLoginManager loginManager;
        if (!bus.Start() || !loginManager.Start(bus))
        {
            ADD_FAILURE() << "dbus-daemon is needed (tools/install-deps.sh)";
            continue;
        }
        enum { AWAKE, SLEEP_DROPPED, WAKE_DROPPED, DONE, NOT_DROPPED } stage = AWAKE;
        int notices = 0;
        int result = Run([&](RecordingProgram &program, int) {
            if (stage == AWAKE && loginManager.Locks() == 1 && loginManager.Held(0))
            {
                loginManager.AnnounceSleep(true);
                stage = row.drop([&] { return !loginManager.Held(0); }) ? SLEEP_DROPPED : NOT_DROPPED;
            }
            else if (stage == SLEEP_DROPPED && !loginManager.Held(0))
            {
                loginManager.AnnounceSleep(false);
                stage = row.drop([&] { return loginManager.Locks() == 2 && loginManager.Held(1); }) ? WAKE_DROPPED
                                                                                                   : NOT_DROPPED;
            }
            else if (stage == WAKE_DROPPED && loginManager.Locks() == 2 && loginManager.Held(1))
                stage = DONE;
            notices = program.CountOf("SuspendResumeCB");
            if (stage == DONE || stage == NOT_DROPPED)
                program.QuitMainLoop();
        });
        EXPECT_EQ(result, 0) << LogText();
        const char *const stages[] = {"no lock was taken", "the dropped sleep notice kept the lock",
                                      "the dropped wake-up took no lock", "done", "a notice was not dropped"};
        EXPECT_EQ(stage, DONE) << stages[stage] << "; locks handed out: " << loginManager.Locks() << "\n"
                               << LogText();
        EXPECT_EQ(s_shown, row.boxes);
        EXPECT_EQ(notices, 0) << "the notices were dropped, not handled";
    }
    PlatWinSetMessageBoxHook(nullptr);
}

TEST_F(EngProgramDisplayTest, SleepReleasesTheGraphicsObjectsAndWakingMakesThemAgain)
{
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.Start()) << "dbus-daemon is needed (tools/install-deps.sh)";
    GDBusConnection *loginManager = bus.ConnectAsLoginManager();
    ASSERT_NE(loginManager, nullptr);
    bool tickedWhileAsleep = false;
    bool announcedAgain = false;
    int result = Run([&](RecordingProgram &program, int tick) {
        // Each notice twice: the repeats must change nothing.
        if (tick == 3)
            for (bool sleeping : {true, true, false, false})
                PrivateSystemBus::AnnounceSleep(loginManager, sleeping);
        int notices = program.CountOf("SuspendResumeCB");
        if (notices % 2 == 1)
            tickedWhileAsleep = true; // no frame may run between sleep and waking
        // A second night, announced after the repeats, ends the test.
        if (notices == 2 && !announcedAgain)
        {
            announcedAgain = true;
            PrivateSystemBus::AnnounceSleep(loginManager, true);
            PrivateSystemBus::AnnounceSleep(loginManager, false);
        }
        if (notices == 4)
            program.QuitMainLoop();
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_FALSE(tickedWhileAsleep);
    std::vector<std::string> sleepAndWake = {
        "PreReleaseGraphicsObjectsCB", "ReleaseGraphicsObjectsCB",     "PostReleaseGraphicsObjectsCB",
        "SuspendResumeCB",             "PreCreateGraphicsObjectsCB",   "CreateGraphicsObjectsCB",
        "PostCreateGraphicsObjectsCB", "AfterGraphicsObjectsCreatedCB", "SuspendResumeCB"};
    EXPECT_EQ(Lifecycle(), Concat(Concat(Concat(s_startUp, sleepAndWake), sleepAndWake), s_shutDown));
    EXPECT_EQ(CountIn(LogText(), "The system is going to sleep"), 2);
    EXPECT_FALSE(LogHas("No suspend and resume notices"));
}

TEST_F(EngProgramDisplayTest, WithoutASystemBusTheProgramRunsAndSaysWhyOnce)
{
    testkit::TempDir folder;
    const char *old = getenv("DBUS_SYSTEM_BUS_ADDRESS");
    std::string oldAddress = old ? old : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + folder.File("no-bus")).c_str(), 1);
    int result = Run([](RecordingProgram &program, int tick) {
        if (tick == 5)
            program.QuitMainLoop();
    });
    if (old)
        setenv("DBUS_SYSTEM_BUS_ADDRESS", oldAddress.c_str(), 1);
    else
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_EQ(s_app.ticks, 5);
    EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    EXPECT_EQ(CountIn(LogText(), "No suspend and resume notices: No system bus"), 1) << LogText();
}

// ---- Window sizes and modes ---------------------------------------------------------------------

TEST_F(EngProgramDisplayTest, DraggingAnEdgeMakesTheDeviceAgainOnceAtTheEnd)
{
    int width = 0, height = 0;
    int result = Run([&](RecordingProgram &program, int tick) {
        if (tick == 3)
        {
            // Three steps of the drag as the window system reports them, each followed by
            // a window service as the frame's wait runs them.
            for (int step = 1; step <= 3; step++)
            {
                PlatInputEvent event = {};
                event.kind = PLAT_INPUT_WINDOW;
                event.window = program.GetMainWindow()->GetOSWindow();
                event.change = PLAT_CHANGE_SIZE_CHANGED;
                event.x = 320 + 40 * step;
                event.y = 240 + 30 * step;
                PlatWinPostInput(&event);
                program.ServiceWindow();
            }
        }
        if (tick > 3 && EngScreenSettings.width == 440)
        {
            width = EngScreenSettings.width;
            height = EngScreenSettings.height;
            program.QuitMainLoop();
        }
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_EQ(width, 440);
    EXPECT_EQ(height, 330);
    std::vector<std::string> recreate = {"PreReleaseGraphicsObjectsCB",   "ReleaseGraphicsObjectsCB",
                                         "PostReleaseGraphicsObjectsCB",  "PreCreateGraphicsObjectsCB",
                                         "CreateGraphicsObjectsCB",       "PostCreateGraphicsObjectsCB",
                                         "AfterGraphicsObjectsCreatedCB", "AfterGraphicsObjectsCreatedCB"};
    EXPECT_EQ(Lifecycle(), Concat(Concat(s_startUp, recreate), s_shutDown));
}

// Starts the program full screen in the desktop's mode.
static void StartFullScreen(_EngCreateWindowParms *parms)
{
    PlatDisplayMode desktop;
    ASSERT_TRUE(PlatWinGetDesktopDisplayMode(0, &desktop));
    parms->windowed = 0;
    parms->width = desktop.width;
    parms->height = desktop.height;
}

TEST_F(EngProgramDisplayTest, AModeTheDisplayCannotTakeKeepsTheDevice)
{
    StartFullScreen(&s_app.parms);
    bool recreated = true;
    int result = Run([&](RecordingProgram &program, int tick) {
        EngWindow *window = program.GetMainWindow();
        if (tick == 2)
        {
            int width = EngScreenSettings.width, height = EngScreenSettings.height;
            window->SetScreenSize(-1, 20000, 15000, 0, 0);
            recreated = window->DoRecreateDevice(EngProgramGetMainDeviceType());
            window->SetScreenSize(-1, width, height, 0, 0);
        }
        if (tick == 4)
            program.QuitMainLoop();
    });
    EXPECT_EQ(result, 0) << LogText();
    EXPECT_FALSE(recreated);
    EXPECT_TRUE(LogHas("Could not prepare mode"));
    EXPECT_TRUE(LogHas("No display mode near 20000x15000"));
    // Nothing was released: the frames went on with the device the program had.
    EXPECT_EQ(Lifecycle(), Concat(s_startUp, s_shutDown));
    EXPECT_EQ(s_app.ticks, 4);
}

TEST_F(EngProgramDisplayTest, FullScreenGivesUpTheDeviceWhileInactive)
{
    StartFullScreen(&s_app.parms);
    int result = Run([&](RecordingProgram &program, int tick) {
        PlatWindow *window = program.GetMainWindow()->GetOSWindow();
        if (tick == 2)
        {
            PlatWinSendMessage(window, PLAT_WM_ACTIVATE, 0);
            EXPECT_EQ(EngMainDevice, nullptr);
            PlatWinSendMessage(window, PLAT_WM_ACTIVATE, 1);
            EXPECT_NE(EngMainDevice, nullptr);
            EXPECT_TRUE(PlatWinIsFullScreen(window));
        }
        if (tick == 4)
            program.QuitMainLoop();
    });
    EXPECT_EQ(result, 0) << LogText();
    std::vector<std::string> away = {"PreReleaseGraphicsObjectsCB", "ReleaseGraphicsObjectsCB",
                                     "PostReleaseGraphicsObjectsCB"};
    std::vector<std::string> back = {"PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
                                     "PostCreateGraphicsObjectsCB", "AfterGraphicsObjectsCreatedCB"};
    EXPECT_EQ(Lifecycle(), Concat(Concat(Concat(s_startUp, away), back), s_shutDown));
    EXPECT_EQ(s_app.ticks, 4);
}

TEST_F(EngProgramDisplayDeathTest, FullScreenThatCannotComeBackEndsTheProgram)
{
    StartFullScreen(&s_app.parms);
    EXPECT_EXIT(
        {
            EngMiscSetMessageBoxHook(PrintMessageBox);
            Run([](RecordingProgram &program, int tick) {
                if (tick != 2)
                    return;
                PlatWindow *window = program.GetMainWindow()->GetOSWindow();
                PlatWinSendMessage(window, PLAT_WM_ACTIVATE, 0);
                // The display lost the mode while the program was away.
                program.GetMainWindow()->SetScreenSize(-1, 20000, 15000, 0, 0);
                PlatWinSendMessage(window, PLAT_WM_ACTIVATE, 1);
            });
        },
        testing::ExitedWithCode(255), "BOX <ERROR> <Could not prepare for fullscreen mode>");
}
