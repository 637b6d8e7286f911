// The program object and the process around it, without a display.
#include "EngProgram.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMisc.h"
#include "EngResModes.h"
#include "EngWindow.h"
#include "PlatWin.h"
#include "TestkitProgram.h"
#include "TestkitSeams.h"

using testkit::ProgramTest;
using testkit::RecordingProgram;

using EngProgramTest = ProgramTest;

TEST_F(EngProgramTest, ConstructionPublishesTheDefaults)
{
    // Construction alone publishes the program and every default checked below; none of these
    // checks needs Init.
    RecordingProgram program;
    EXPECT_EQ(eng_main_program, &program);
    EXPECT_EQ(EngFrameTiming.frameRate, 60.0f);
    // The frame time is the reciprocal of the rate: 1 / 60 = 0.016666668 as a float.
    EXPECT_FLOAT_EQ(EngFrameTiming.frameTime, 0.016666668f);
    EXPECT_EQ(program.GetMainLoopMode(), ENG_LOOP_CONSTANT_RATE);
    EXPECT_EQ(EngProgramGetMainDeviceType(), ENG_DEVICE_DX9);
    // Constructing the program records the constructing thread as the main thread, so the test
    // thread answers true here.
    EXPECT_TRUE(EngMainIsThisTheMainThread());
}

TEST_F(EngProgramTest, ConstantFrameRate)
{
    RecordingProgram program;
    // 50 frames per second gives a frame time of 1 / 50 = 0.02 seconds.
    program.ConstantFrameRateLoopSetConstantFrameRate(50);
    EXPECT_EQ(EngFrameTiming.frameRate, 50.0f);
    EXPECT_FLOAT_EQ(EngFrameTiming.frameTime, 0.02f);
    // A rate of 0 or below keeps the target but publishes it again.
    EngFrameTiming.frameRate = 1;
    // The direct write of 1 just above shows that the call publishes the stored 50 again rather
    // than leaving the published value alone.
    program.ConstantFrameRateLoopSetConstantFrameRate(0);
    EXPECT_EQ(EngFrameTiming.frameRate, 50.0f);
    program.ConstantFrameRateLoopSetConstantFrameRate(-3);
    EXPECT_EQ(EngFrameTiming.frameRate, 50.0f);
    // Neither rejected rate writes to the log; only the mode check below does.
    EXPECT_EQ(DebugGetNumMessages(), 0);
    // Outside the constant-rate loop mode the setter refuses with a log line and changes neither
    // the stored nor the published rate.
    program.SetMainLoopMode(ENG_LOOP_EVENT_DRIVEN);
    program.ConstantFrameRateLoopSetConstantFrameRate(30);
    EXPECT_TRUE(LogHas("Constant frame rates not setup"));
    EXPECT_EQ(EngFrameTiming.frameRate, 50.0f);
}

TEST_F(EngProgramTest, InitStopsOnAStepBelowOneAndInstallsSignalsOnSuccess)
{
    {
        // The inner scope destroys the failing program before the second one is built, since two
        // programs alive at once end the process (see the death test below).
        RecordingProgram program;
        // A value below one from the recording program's init step makes Init return that same
        // value.
        program.initResult = -1;
        EXPECT_EQ(program.Init(nullptr, "x"), -1);
    }
    testkit::ReadyForAnotherProgram();
    RecordingProgram program;
    // A successful Init returns 1 and installs the signal handlers the raise below relies on;
    // without them SIGTERM would end the test process.
    ASSERT_EQ(program.Init(nullptr, "x"), 1);
    // A first SIGINT or SIGTERM only asks the program to end.
    raise(SIGTERM);
    // The handler stores the signal number where EngMainGetPendingSignal reads it and marks the
    // program as quitting, which shows through both the object and the global query.
    EXPECT_EQ(EngMainGetPendingSignal(), SIGTERM);
    EXPECT_TRUE(program.IsQuitting());
    EXPECT_TRUE(EngMainIsQuitting());
}

TEST_F(EngProgramTest, ForceExitFromAWorkerOnlyAsksTheLoopToEnd)
{
    RecordingProgram program;
    // ForceExitNow runs on a second thread, so the engine takes its non-main-thread branch; the
    // join makes its effects visible before the checks.
    std::thread worker([&] { program.ForceExitNow("Title", "Text", false); });
    worker.join();
    EXPECT_TRUE(program.IsQuitting());
    // The program stays published and no box is shown yet: the worker only asks the loop to end.
    EXPECT_EQ(eng_main_program, &program);
    EXPECT_TRUE(boxes->calls.empty());
    EXPECT_TRUE(LogHas("Not closing down as not the main thread"));
    // The popup comes after the main loop, at shut-down.
    program.Shutdown(true);
    // Shutdown(true) shows the title and text stored by the worker's call, exactly once.
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].title, "Title");
    EXPECT_EQ(boxes->calls[0].text, "Text");
}

TEST_F(EngProgramTest, ShutdownRunsOnceAndClearsTheProgram)
{
    RecordingProgram *program = new RecordingProgram();
    // The first Shutdown clears the published program; the second call and the delete that follows
    // run on a program that is already shut down.
    program->Shutdown(true);
    EXPECT_EQ(eng_main_program, nullptr);
    program->Shutdown(true);
    delete program;
}

static void *CallExitOnWorker(void *)
{
    // On a thread other than the main one this ends only the calling thread, so the return below
    // is never reached.
    EngMainCallExit(3);
    // The join must see nullptr, not this 1, so reaching this return would fail the test.
    return (void *)1;
}

TEST_F(EngProgramTest, CallExitOnAWorkerEndsOnlyTheWorker)
{
    RecordingProgram program;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, CallExitOnWorker, nullptr), 0);
    // Seeded with 7 so the check below proves pthread_join wrote the thread's result.
    void *result = (void *)7;
    pthread_join(thread, &result);
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(LogHas("Exiting thread..."));
}

TEST_F(EngProgramTest, MainThreadUnknownBeforeAProgram)
{
    // With no program constructed there is no recorded main thread: the query answers true and
    // logs that the variable is unset.
    EXPECT_TRUE(EngMainIsThisTheMainThread());
    EXPECT_TRUE(LogHas("Main thread var not set"));
    EXPECT_FALSE(EngMainIsQuitting());
}

using EngProgramDeathTest = ProgramTest;

TEST_F(EngProgramDeathTest, ASecondProgramIsFatal)
{
    // The body runs in a child process; the second construction must end it with code 255 and the
    // error text on stderr.
    EXPECT_EXIT(
        {
            // The real box, where no display can show one: its text goes to stderr.
            EngMiscSetMessageBoxHook(nullptr);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            RecordingProgram first;
            RecordingProgram second;
        },
        testing::ExitedWithCode(255), "INTERNAL PROGRAM ERROR.*Main thread already setup");
}

TEST_F(EngProgramDeathTest, ASecondSignalEndsAtOnce)
{
    // The first SIGTERM only requests quitting; the second must kill the child by SIGTERM itself,
    // so reaching exit(0) would fail the expectation.
    EXPECT_EXIT(
        {
            RecordingProgram program;
            program.Init(nullptr, "");
            raise(SIGTERM);
            raise(SIGTERM);
            exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
}

TEST(EngMainCommandLine, WordsJoinedBySingleSpaces)
{
    // Each row pairs an argv with the command line built from it; argv[0], the program name, never
    // appears in the result.
    struct Row
    {
        std::vector<const char *> argv;
        const char *commandLine;
    } rows[] = {
        {{"Plinx_DX9"}, ""},
        {{"Plinx_DX9", "CONFIGURATION"}, "CONFIGURATION"},
        {{"Plinx_DX9", "two", "words"}, "two words"},
        {{"Plinx_DX9", "with space", "", "x"}, "with space  x"},
    };
    // Words are joined with one space each, and an empty argument still gets its separator, which
    // is why the last row has two spaces between "space" and "x".
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.commandLine);
        char out[64];
        EngMainBuildCommandLine((int)row.argv.size(), (char **)row.argv.data(), out, sizeof(out));
        EXPECT_STREQ(out, row.commandLine);
    }
    const char *longArgs[] = {"p", "0123456789", "0123456789"};
    char small[8];
    // An 8-byte buffer cuts the output to 7 characters plus the terminator: "0123456" from the
    // first word and nothing from the second.
    EngMainBuildCommandLine(3, (char **)longArgs, small, sizeof(small));
    EXPECT_STREQ(small, "0123456");
}

// The frame clock every animation, fade and time-out reads: a program stopped for a
// while (kill -STOP, a frozen machine, a dialog holding the main thread) goes on where it
// stood, one slow frame later, while ordinary and slow frames keep their true length.
static double s_rawClockSeconds = 0.0;

// Returns what the test last stored, so each EngMainGetTime call sees exactly the scripted raw
// reading.
static double ScriptedRawClock()
{
    return s_rawClockSeconds;
}

TEST(EngMainClock, ALongGapCountsAsOneSlowFrame)
{
    struct Row
    {
        const char *name;
        std::vector<double> raw;       // raw clock readings, seconds
        std::vector<double> expected;  // the frame clock at each reading
    } rows[] = {
        {"frames at 60 per second", {5.0, 5.0167, 5.0333}, {5.0, 5.0167, 5.0333}},
        {"a slow frame keeps its length", {5.0, 5.2, 5.45}, {5.0, 5.2, 5.45}},
        {"stopped for half a minute", {5.0, 35.0, 35.0167}, {5.0, 5.25, 5.2667}},
        {"two stops add up", {5.0, 65.0, 65.1, 125.1, 125.2}, {5.0, 5.25, 5.35, 5.6, 5.7}},
        {"a gap just over the limit", {5.0, 5.3}, {5.0, 5.25}},
    };
    // Worked trace of "two stops add up": 5.0 gives 5.0; the 60-second gap to 65.0 counts as 0.25,
    // giving 5.25; +0.1 gives 5.35; the next 60-second gap adds 0.25 again, giving 5.6; +0.1 gives
    // 5.7. Gaps of 0.2 and 0.25 keep their length, while a gap of 0.3 becomes 0.25.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row installs the clock again, and its first reading comes back as the raw value
        // itself, so installing restarts the frame clock.
        EngMainSetRawClockForTests(ScriptedRawClock);
        for (size_t i = 0; i < row.raw.size(); i++)
        {
            s_rawClockSeconds = row.raw[i];
            double now = EngMainGetTime();
            EXPECT_NEAR(now, row.expected[i], 1e-9) << i;
            // EngMainGetTime also publishes its result in EngFrameTiming.currentTime.
            EXPECT_EQ(EngFrameTiming.currentTime, now) << i;
        }
    }
    // Restores the real clock so later tests do not read the scripted value.
    EngMainSetRawClockForTests(nullptr);
}

// ---- Screen state ----------------------------------------------------------------------

TEST(EngScreenSettings, ScaleFactorsAndCorrections)
{
    // SetScreenSize on this window writes the shared EngScreenSettings that the checks below read.
    EngWindow window(nullptr, "t");
    struct Row
    {
        int width, height;
        float scaleX, scaleY, widthCorrection, heightCorrection;
        int orientation;
    } rows[] = {
        {640, 480, 1, 1, 1, 1, ENG_ORIENTATION_LANDSCAPE},
        {1280, 720, 2, 1.5f, 0.75f, 1, ENG_ORIENTATION_LANDSCAPE},
        {480, 640, 0.75f, 1.3333334f, 1, 0.75f, ENG_ORIENTATION_PORTRAIT},
        {1, 1, 1 / 640.0f, 1 / 480.0f, 1, 1, ENG_ORIENTATION_LANDSCAPE},
    };
    // Scales are taken against 640 x 480: 1280 x 720 gives 2 and 1.5, and the width correction
    // 0.75 is 1.5 / 2; 480 x 640 gives a height correction of 0.75 / 1.3333334; the 1 x 1 row
    // keeps both corrections at 1.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.width);
        // The arguments the checks bear out are the windowed flag, width, height and depth.
        window.SetScreenSize(1, row.width, row.height, 32, 60);
        EXPECT_FLOAT_EQ(EngScreenSettings.scaleToScreenX, row.scaleX);
        EXPECT_FLOAT_EQ(EngScreenSettings.scaleToScreenY, row.scaleY);
        // Only the reverse scale on x is checked; it is the reciprocal of scaleToScreenX.
        EXPECT_FLOAT_EQ(EngScreenSettings.scaleToVirtualX, 1 / row.scaleX);
        EXPECT_FLOAT_EQ(EngScreenSettings.widthCorrection, row.widthCorrection);
        EXPECT_FLOAT_EQ(EngScreenSettings.heightCorrection, row.heightCorrection);
        EXPECT_EQ(EngScreenSettings.orientation, row.orientation);
        EXPECT_EQ(EngScreenSettings.portrait, row.height > row.width ? 1 : 0);
    }
    // Values below 1 keep the current ones; a screen is never smaller than 1x1.
    window.SetScreenSize(-1, 0, -5, 0, 0);
    // The last row left a 1 x 1 windowed screen, so the width, height and windowed flag all keep
    // those values.
    EXPECT_EQ(EngScreenSettings.width, 1);
    EXPECT_EQ(EngScreenSettings.height, 1);
    EXPECT_EQ(EngScreenSettings.windowed, 1);
    window.SetScreenSize(0, 800, 600, 0, 0);
    EXPECT_EQ(EngScreenSettings.windowed, 0);
    // A depth of 0 keeps the 32 set by the rows above.
    EXPECT_EQ(EngScreenSettings.depth, 32);
    // With the aspect kept, the 1280 x 720 screen that gave 0.75 above keeps a width correction of
    // 1.
    window.SetKeepAspect(true, true);
    window.SetScreenSize(1, 1280, 720, 0, 0);
    EXPECT_EQ(EngScreenSettings.widthCorrection, 1);
}

TEST(EngScreenSettings, ScreenToDesignPositions)
{
    EngWindow window(nullptr, "t");
    // 1280 x 960 is twice 640 x 480 on both axes, so screen point (320, 240) is design point (160,
    // 120) before any rotation.
    window.SetScreenSize(1, 1280, 960, 32, 60);
    struct Row
    {
        int mode;
        float outX, outY;
    } rows[] = {{0, 160, 120}, {1, 480, 360}, {2, 160, 360}, {3, 480, 120}};
    // Mode 0 leaves the point as it is, 1 mirrors both axes (640 - 160, 480 - 120), 2 mirrors only
    // y and 3 only x.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.mode);
        EngScreenSettings.positionRotationMode = row.mode;
        float x = -1, y = -1;
        EXPECT_TRUE(EngMainConvertScreenPosToDesignPos(320, 240, &x, &y));
        EXPECT_FLOAT_EQ(x, row.outX);
        EXPECT_FLOAT_EQ(y, row.outY);
    }
    // Setting portrait resets the rotation mode, which the loop left at 3, to 0.
    EngMainSetOrientation(ENG_ORIENTATION_PORTRAIT);
    EXPECT_EQ(EngScreenSettings.positionRotationMode, 0);
    EXPECT_TRUE(EngMainIsOrientationPortrait());
    EXPECT_FALSE(EngMainIsOrientationLandscape());
}

// ---- Display modes -------------------------------------------------------------------------

TEST_F(EngProgramTest, DisplayModesNeedADeviceType)
{
    // No program is constructed, so no device type is known: the list stays empty and every query
    // answers zero or nullptr with a log line.
    EngResModes modes;
    EXPECT_TRUE(LogHas("Device type not set"));
    EXPECT_FALSE(modes.IsSetup());
    EXPECT_EQ(modes.GetNumModes(), 0);
    EXPECT_EQ(modes.GetMode(0), nullptr);
    EXPECT_EQ(modes.GetWindowedMode(), nullptr);
    EXPECT_TRUE(LogHas("Not setup."));
}

TEST_F(EngProgramTest, DisplayModesOfTheDisplay)
{
    RecordingProgram program;
    // The program constructed first supplies the device type the mode list needs.
    EngResModes modes;
    ASSERT_TRUE(modes.IsSetup());
    ASSERT_GE(modes.GetNumModes(), 1);
    const _EngResMode *first = modes.GetMode(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->depth, 32);
    // Pair 0 is anti-aliasing off; the device adds the multisample types it offers.
    EXPECT_GE(first->numAntiAliasing, 1);
    EXPECT_EQ(first->antiAliasing[0][0], 0);
    // Indices outside 0..count-1 give nullptr; the negative one is also logged together with the
    // count.
    EXPECT_EQ(modes.GetMode(-1), nullptr);
    EXPECT_TRUE(LogHas("Bad mode num -1 (" + std::to_string(modes.GetNumModes()) + ")."));
    EXPECT_EQ(modes.GetMode(modes.GetNumModes()), nullptr);

    // A request a few pixels off the first mode, at 16-bit depth and format 9, snaps to that
    // mode's width and height, depth 32 and format 0.
    int32_t width = first->width - 3, height = first->height + 2, depth = 16, format = 9;
    ASSERT_TRUE(modes.GetClosestFullScreenModeToMode(&width, &height, &depth, &format));
    EXPECT_EQ(width, first->width);
    EXPECT_EQ(height, first->height);
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(format, 0);
}

// The entry runs the application it is handed: a missing or incomplete table is refused
// before anything runs; a quiet stop in createAndInitMainProgram ends with 0 after one
// deleteMainProgram, and the application is forgotten after the run.
static int s_entryDeletes = 0;
static int s_entryExitCode = 0;

// Checks the command line it receives, stores the scripted exit code and answers 0, which the
// entry treats as a stop with nothing to run.
static signed char EntryCreate(void *instance, const char *commandLine, int *exitCode)
{
    EXPECT_STREQ(commandLine, "CONFIGURATION two");
    *exitCode = s_entryExitCode;
    return 0;
}

// Counts the deletions so each run can be checked to delete the program exactly once.
static void EntryDelete()
{
    s_entryDeletes++;
}

TEST_F(EngProgramTest, EntryRunsTheApplicationItIsHanded)
{
    // A copy of the test table with one entry cleared is the incomplete case; the null pointer
    // passed first is the missing one.
    const _EngMainApplication *test = testkit::TestApplication();
    _EngMainApplication incomplete = *test;
    incomplete.getWindowSettings = nullptr;
    char program[] = "Plinx_DX9", word1[] = "CONFIGURATION", word2[] = "two";
    // argv ends with nullptr as a real one does; the count 3 leaves it out, and the entry joins
    // the two words after the program name.
    char *argv[] = {program, word1, word2, nullptr};
    EXPECT_EQ(EngMainRunProgram(3, argv, nullptr), -1);
    EXPECT_EQ(EngMainRunProgram(3, argv, &incomplete), -1);
    EXPECT_TRUE(LogHas("The application table is missing or incomplete."));

    _EngMainApplication quiet = *test;
    // Only the create and delete entries are replaced; the rest of the copied table stays valid.
    quiet.createAndInitMainProgram = EntryCreate;
    quiet.deleteMainProgram = EntryDelete;
    struct Row
    {
        int exitCode, result;
    } rows[] = {{0, 0}, {-3, -3}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.exitCode);
        s_entryDeletes = 0;
        s_entryExitCode = row.exitCode;
        testkit::MessageBoxRecorder boxes;
        // The run returns the exit code the create step stored: 0 stays 0 and -3 comes back as -3.
        EXPECT_EQ(EngMainRunProgram(3, argv, &quiet), row.result);
        EXPECT_EQ(s_entryDeletes, 1);
        // After the run the test table is current again, not the quiet copy the run was given.
        EXPECT_EQ(EngMainGetApplication(), test);
    }
}
