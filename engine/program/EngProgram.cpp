// The program object: start-up steps, the main loop in its five modes with the frame
// timing, quitting, pausing, minimised handling, shut-down and forced exit.
//
// Sections: construction and settings; start-up; one update and one render; the loops;
// shut-down; default callbacks.
#include "EngProgram.h"

#include <cmath>
#include <cstdlib>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngWindow.h"

EngProgram *eng_main_program = nullptr;

// Mode 0's adaptive rate: the wait rounds of the last three frames and the time of the
// next step.
static struct
{
    // The wait rounds of the three frames before the current one; the adaptive step averages them
    // with the current frame's rounds, so the four-frame window always holds the newest value.
    int rounds[3];
    // Time before which the adaptive rate stays as it is; each step sets it 0.1 s ahead, so the
    // target moves by at most 3 per tenth of a second.
    double nextStep;
} s_adaptive = {{0, 0, 0}, 0.0};

// The clock, sleep and wait for a window message of the constant-rate loop: the real
// ones (reading the clock also publishes the time in EngFrameTiming), or a scripted
// clock from a test whose sleep stands for both.
static struct
{
    double (*readTime)();
    void (*sleepMilliseconds)(uint32_t milliseconds);
    void (*waitForMessage)(uint32_t milliseconds);
} s_loopClock = {EngMainGetTime, EngMiscSleepMilliseconds_PC, EngMiscWaitForMessage_PC};

// Declared in the test kit only (TestkitSeams.h); NULL entries restore the real ones.
void EngProgramSetLoopClockForTests(double (*readTime)(), void (*sleepMilliseconds)(uint32_t))
{
    // A null argument puts back the real function, so a test can restore everything by passing
    // nulls.
    s_loopClock.readTime = readTime ? readTime : EngMainGetTime;
    s_loopClock.sleepMilliseconds = sleepMilliseconds ? sleepMilliseconds : EngMiscSleepMilliseconds_PC;
    // The scripted sleep also replaces the wait for a message, so a pumping loop under test sees
    // each wait as a plain sleep; a null sleep restores both the real sleep and the real wait.
    s_loopClock.waitForMessage = sleepMilliseconds ? sleepMilliseconds : EngMiscWaitForMessage_PC;
}

// Only the constant-rate loop reads time through here, so only its clock can be scripted; the
// other loops call EngMainGetTime directly.
static double LoopReadTime()
{
    return s_loopClock.readTime();
}

int EngProgramGetMainDeviceType()
{
    return EngDeviceGetMainType();
}

// ---- Construction and settings ---------------------------------------------------------

EngProgram::EngProgram()
    : quitFlag(0), signalSeen(0), pauseFlag(0), popupAfterExit(0), mainWindow(nullptr), minimisedPause(1),
      minimisedHook(nullptr), minimisedHookUser(0), minimisedSlept(0), postDeviceInitDone(0), exitCallback(nullptr),
      targetFrameRate(60.0f), minimumWaitRounds(0), longSleep(0), pumpWhileWaiting(1), adaptiveRate(0),
      wakeNow(0), passSleep(0), smoothing(0), lastFrameTimes{0, 0, 0, 0}, lastFrameStart(0.0), eventIdleSleep(3),
      redrawCounter(1), redrawUntil(0.0), holdUntil(0.0), eventTick(1), eventRender(1), mouseMoveRedraw(1),
      eventFrameRate(60.0f), eventHoldTime(0.5f), eventIdleHook(nullptr), neededFrameRate(60.0f),
      neededSleepAfterFrame(0), neededSleepWhenIdle(3), neededTickWhenIdle(1), neededRedraw(1),
      neededIdleHook(nullptr), nextDeadline(0.0), loopMode(ENG_LOOP_CONSTANT_RATE),
      instance(nullptr)
{
    EngMainSetupProgramLayer();
    EngDeviceSetMainType(ENG_DEVICE_DX9);
    EngDeviceSetGpuSync(false, 0, false);
    // The check runs before the calling thread is marked as main, so it catches a main thread that
    // an earlier construction already set.
    DebugFatalIfFalseInFunction(!EngMainIsMainThreadSet(), ENG_FUNC, "Main thread already setup");
    EngMainSetMainThread();
    EngFrameTiming.frameRate = 60.0f;
    // The float value of 1/60, matching the frame rate set on the line before.
    EngFrameTiming.frameTime = 0.016666668f;
    EngFrameTiming.currentTime = 0.0;
    // The adaptive state is file-static, so each new program object starts with an empty round
    // history and no pending step time.
    s_adaptive = {{0, 0, 0}, 0.0};
    // Seeds rand from the millisecond clock, so each run gets a different sequence.
    srand(EngMiscGetMilliseconds_PC());
    // ExitIfNoProgram and Shutdown test this pointer; the loops end once it is cleared.
    eng_main_program = this;
}

EngProgram::~EngProgram()
{
    // Shutdown returns at once when eng_main_program is already null, so after an explicit
    // Shutdown this call does nothing more.
    Shutdown(true);
    // Clears the global only if it still points here, leaving a newer program object's
    // registration alone.
    if (eng_main_program == this)
        eng_main_program = nullptr;
}

bool EngProgram::SetMainDeviceType(int deviceType)
{
    // The device type chooses how the window and device are built, so it may change only before
    // either exists.
    if (mainWindow || EngMainDevice)
    {
        DebugError(ENG_FUNC, "Call this before creating a window or device.");
        return false;
    }
    EngDeviceSetMainType(deviceType);
    return true;
}

void EngProgram::SetMainLoopMode(int mode)
{
    // The mode is stored first so that the mode check in ConstantFrameRateLoopSetConstantFrameRate
    // passes for modes 0 and 1.
    loopMode = mode;
    // A rate of 0 keeps the current target and only republishes the frame-timing globals from it,
    // for example 60 giving a frame time of 1/60.
    if (mode == ENG_LOOP_CONSTANT_RATE || mode == ENG_LOOP_FULL_RENDER)
        ConstantFrameRateLoopSetConstantFrameRate(0);
}

void EngProgram::ConstantFrameRateLoopSetConstantFrameRate(float rate)
{
    // In modes 2 to 4 the call only logs; the target and the globals are unchanged.
    if (loopMode != ENG_LOOP_CONSTANT_RATE && loopMode != ENG_LOOP_FULL_RENDER)
    {
        DebugError(ENG_FUNC, "Constant frame rates not setup");
        return;
    }
    // A rate of 0 or below keeps the old target. Example: a rate of 30 gives a target of 30 and a
    // frame time of about 0.0333.
    if (rate > 0)
        targetFrameRate = rate;
    EngFrameTiming.frameRate = targetFrameRate;
    EngFrameTiming.frameTime = 1.0f / targetFrameRate;
}

void EngProgram::SetConstantFrameRateOptions(bool sleepLong, bool pump, bool adaptive)
{
    longSleep = sleepLong ? 1 : 0;
    pumpWhileWaiting = pump ? 1 : 0;
    adaptiveRate = adaptive ? 1 : 0;
}

void EngProgram::SetMinimumWaitRounds(int rounds)
{
    // Negative counts clamp to 0, which turns the minimum off in the wait loop.
    minimumWaitRounds = rounds < 0 ? 0 : rounds;
}

void EngProgram::SetPassSleep(int milliseconds)
{
    passSleep = milliseconds < 0 ? 0 : milliseconds;
}

void EngProgram::SetFrameTimeSmoothing(bool on)
{
    smoothing = on ? 1 : 0;
}

void EngProgram::QuitMainLoop()
{
    DebugInfo("Exiting.");
    quitFlag = 1;
}

void EngProgram::SetQuitFlag()
{
    // Writes only when the flag is clear, so a flag that another thread has set is left as it is.
    if (!quitFlag)
        quitFlag = 1;
}

bool EngProgram::IsQuitting() const
{
    // A pending signal counts as quitting even before CheckSignals folds it into the flag, so the
    // loops stop without waiting for that call.
    return quitFlag != 0 || EngMainGetPendingSignal() != 0;
}

void EngProgram::CheckSignals()
{
    int number = EngMainGetPendingSignal();
    // signalSeen keeps the log line to one even if the signal stays pending on later calls.
    if (number != 0 && !signalSeen)
    {
        signalSeen = 1;
        DebugInfo("Signal %d received: closing down.", number);
        quitFlag = 1;
    }
}

void EngProgram::RequestEventDrivenRedraw(bool fromMouseMove)
{
    if (loopMode == ENG_LOOP_EVENT_DRIVEN)
    {
        // A mouse move counts only with mouseMoveRedraw on. The counter is raised to at least 1,
        // so a pending 2 from RequestEventDrivenRedrawNow is kept.
        if (!fromMouseMove || mouseMoveRedraw)
            redrawCounter = redrawCounter > 1 ? redrawCounter : 1;
    }
    else if (loopMode == ENG_LOOP_CONSTANT_RATE && pumpWhileWaiting)
        wakeNow = 1;
}

void EngProgram::RequestEventDrivenRedrawNow()
{
    // A count of 2 gives two drawn passes before the hold time starts counting down, and it
    // replaces any smaller pending count.
    if (loopMode == ENG_LOOP_EVENT_DRIVEN)
        redrawCounter = 2;
}

void EngProgram::RequestEventDrivenKeepDrawing()
{
    // Measured on the frame-timing clock. While redrawUntil is set, mode 2 draws every pass and
    // skips the padding wait after each frame.
    redrawUntil = EngFrameTiming.currentTime + 10.0;
}

void EngProgram::RequestRedraw()
{
    // Only mode 4 reads neededRedraw; in other modes the request is dropped.
    if (loopMode == ENG_LOOP_RENDER_WHEN_NEEDED)
        neededRedraw = 1;
}

void EngProgram::SetEventDrivenIdleSleep(int milliseconds)
{
    eventIdleSleep = milliseconds < 0 ? 0 : milliseconds;
}

void EngProgram::SetEventDrivenOptions(bool tick, bool render, bool redrawOnMouseMove, float frameRate,
                                       float holdTime, EngIdleHookFn idleHook)
{
    eventTick = tick ? 1 : 0;
    eventRender = render ? 1 : 0;
    mouseMoveRedraw = redrawOnMouseMove ? 1 : 0;
    // A frame rate of 0 or below keeps the previous one, a negative hold time becomes 0, and a
    // null hook means no idle call.
    if (frameRate > 0)
        eventFrameRate = frameRate;
    eventHoldTime = holdTime < 0 ? 0 : holdTime;
    eventIdleHook = idleHook;
}

void EngProgram::SetRenderWhenNeededOptions(float frameRate, int sleepAfterFrame, int sleepWhenIdle,
                                            bool tickWhenIdle, EngIdleHookFn idleHook)
{
    // A rate of 0 or below keeps the previous one; negative sleeps clamp to 0, which means no
    // sleep.
    if (frameRate > 0)
        neededFrameRate = frameRate;
    neededSleepAfterFrame = sleepAfterFrame < 0 ? 0 : sleepAfterFrame;
    neededSleepWhenIdle = sleepWhenIdle < 0 ? 0 : sleepWhenIdle;
    neededTickWhenIdle = tickWhenIdle ? 1 : 0;
    neededIdleHook = idleHook;
}

void EngProgram::SetMinimisedHook(EngMinimisedHookFn hook, uint32_t user)
{
    minimisedHook = hook;
    minimisedHookUser = user;
}

void EngProgram::SetExitCallback(EngExitCallbackFn callback)
{
    exitCallback = callback;
}

void EngProgram::SetGpuSync(bool enabled, int method, bool fallBack)
{
    EngDeviceSetGpuSync(enabled, method, fallBack);
}

int EngProgram::GetGpuSyncMethod() const
{
    return EngDeviceGetGpuSyncMethod();
}

bool EngProgram::GetGpuSyncFallBack() const
{
    return EngDeviceGetGpuSyncFallBack();
}

void EngProgram::ShowPopupAfterExiting()
{
    if (!EngMiscIsPopupSet())
        DebugError(ENG_FUNC, "Popup texts are not set.");
    // The flag is set even when the texts are missing; only the log line marks that case.
    popupAfterExit = 1;
}

// ---- Start-up ----------------------------------------------------------------------------

signed char EngProgram::Init(void *instanceHandle, const char *commandLine)
{
    EngMainCheckInternals();
    mainWindow = nullptr;
    // Kept for GetInstance.
    instance = instanceHandle;
    // The clock starts before InitCB, so time read during InitCB is already on this clock.
    EngMiscStartClock_PC();
    // A null command line reaches InitCB as an empty string.
    signed char result = InitCB(commandLine ? commandLine : "");
    // A result of 0 or below is returned unchanged, and the signal handlers are not installed.
    if (result < 1)
        return result;
    // The handlers go in only after a successful InitCB; CheckSignals later turns their pending
    // signal into the quit flag.
    EngMainInstallSignalHandlers();
    return 1;
}

signed char EngProgram::InitForMain(void *instanceHandle, const char *commandLine, int *exitCode)
{
    signed char result = Init(instanceHandle, commandLine);
    // A negative Init result is a quiet stop: exit code 0 and no log line.
    if (result < 0)
    {
        *exitCode = 0;
        return 0;
    }
    if (result == 0)
    {
        DebugError(ENG_FUNC, "Init Failed");
        *exitCode = -1;
        return 0;
    }
    return 1;
}

signed char EngProgram::CreateMainWindow(const char *title, const char *className, _EngCreateWindowParms *parms)
{
    if (!parms)
    {
        DebugError(ENG_FUNC, "No window parms");
        return 0;
    }
    if (mainWindow)
    {
        DebugError(ENG_FUNC, "Window already created.");
        return 0;
    }
    // The class name is copied into parms, bounded by the field's size; a null name becomes an
    // empty string.
    EngSafeStrcpy(parms->className, className ? className : "", sizeof(parms->className));
    signed char result = 0;
    // Only the success of DoCreateMainWindow is used here; its window pointer is not stored by
    // this method.
    if (DoCreateMainWindow(title, parms, &result))
        return 1;
    // A negative result from the window's Create passes through as a quiet stop without the error
    // line; 0 is logged as a failure.
    if (result < 0)
        return result;
    DebugError(ENG_FUNC, "Could not create main window.");
    return 0;
}

EngWindow *EngProgram::DoCreateMainWindow(const char *title, _EngCreateWindowParms *parms, signed char *result)
{
    if (mainWindow)
    {
        DebugError(ENG_FUNC, "Can only have one window at a time");
        return nullptr;
    }
    EngWindow *window = new EngWindow(this, title);
    // Create answers like the start-up callbacks: above 0 succeeds, 0 fails, below 0 stops
    // quietly.
    signed char created = window->Create(parms);
    if (created > 0)
        return window;
    // On failure the window is deleted and Create's result is reported. On success *result is not
    // written, so the caller's initial 0 stays.
    delete window;
    if (result)
        *result = created;
    return nullptr;
}

bool EngProgram::CreateMainGraphicsDevice()
{
    if (!mainWindow)
    {
        DebugError(ENG_FUNC, "No window.");
        return false;
    }
    // Any result below 1, including a quiet negative one, is treated as a failure here.
    if (mainWindow->CreateGraphicsDevice() < 1)
    {
        DebugError(ENG_FUNC, "Could not create graphics device.");
        return false;
    }
    return true;
}

// ---- One update and one render ---------------------------------------------------------------

bool EngProgram::HandleMinimised(bool update, bool render)
{
    // Returns false, letting the caller go on, unless the pause option is on, a window exists and
    // it is minimised.
    if (!minimisedPause || !mainWindow || !mainWindow->IsMinimised())
        return false;
    // A hook gets the update and render flags as 1 or 0 plus the user value; the engine then
    // neither sleeps nor skips the clock gap.
    if (minimisedHook)
        minimisedHook(update ? 1 : 0, render ? 1 : 0, minimisedHookUser);
    else if (update)
    {
        EngMiscSleepSeconds(0.05);
        // A minimised program stands still: a fade, the splash or a tutorial step is
        // where it was when the window comes back.
        EngMainSkipClockGap();
        // This tells the constant-rate loop that the frame has already spent its time, so its wait
        // ends at once.
        minimisedSlept = 1;
    }
    return true;
}

bool EngProgram::CanUpdateOrRender()
{
    // Signals are folded in first, so a pending one logs and sets the quit flag before the test
    // below.
    CheckSignals();
    // Also requires a device that exists and reports ready; the device may be missing or not ready
    // before start-up ends or after a suspend.
    return !IsQuitting() && !pauseFlag && EngMainDevice && EngMainDevice->IsReady();
}

void EngProgram::Update()
{
    // Cheap flag checks come first; HandleMinimised may sleep, and CanUpdateOrRender checks
    // signals and the device. A minimised window skips the tick.
    if (IsQuitting() || pauseFlag || HandleMinimised(true, false) || !CanUpdateOrRender())
        return;
    TickCB();
    if (mainWindow)
        mainWindow->PollMouse();
}

void EngProgram::Render(bool present)
{
    if (IsQuitting() || pauseFlag || HandleMinimised(false, true) || !CanUpdateOrRender())
        return;
    const double now = EngFrameTiming.currentTime;
    // A still frame is skipped only when presenting, with a query set and true, and less than a
    // second after the last draw. Example: drawn at 10.0 s, skipped at 10.4 s, drawn at 11.0 s; a
    // clock that has gone back before lastDrawnTime also forces a draw.
    if (present && stillQuery && stillQuery() && now - lastDrawnTime < 1.0 && now >= lastDrawnTime)
        return;
    // Updated only on an actual draw, so the one-second count runs from the last frame really
    // drawn.
    lastDrawnTime = now;
    RenderCB();
    if (mainWindow)
        mainWindow->DrawTextureCursor_PC();
    // The device is tested again after RenderCB and the cursor draw.
    if (!EngMainDevice)
        return;
    // GPU sync runs before the swap; Render(false) syncs but does not present.
    EngMainDevice->SyncWithGPU();
    if (present)
        EngMainDevice->SwapBuffers();
}

void EngProgram::ServiceWindow()
{
    CheckSignals();
    // A quitting program does not service its window.
    if (IsQuitting() || !mainWindow)
        return;
    mainWindow->Service();
}

void EngProgram::UpdateFrameTimingFromClock()
{
    double now = EngMainGetTime();
    // The first call only records a start time and leaves the globals unchanged.
    if (lastFrameStart <= 0.0)
    {
        lastFrameStart = now;
        return;
    }
    float frameTime = (float)(now - lastFrameStart);
    // Smoothing averages this frame with the stored earlier times above 0. Example: stored {0, 0,
    // 0.02, 0.02} and 0.03 now gives 0.07 / 3, about 0.0233, and that smoothed value is what gets
    // stored.
    if (smoothing)
    {
        // The average of this frame and the up to four before it.
        float sum = frameTime;
        int count = 1;
        for (float earlier : lastFrameTimes)
            if (earlier > 0)
            {
                sum += earlier;
                count++;
            }
        frameTime = sum / (float)count;
    }
    // Frames of 0.1 ms or less are not stored and do not move lastFrameStart, so the next call
    // measures from the older start; the globals still take the short value.
    if (frameTime > 0.0001f)
    {
        for (int i = 0; i < 3; i++)
            lastFrameTimes[i] = lastFrameTimes[i + 1];
        lastFrameTimes[3] = frameTime;
        lastFrameStart = now;
    }
    EngFrameTiming.frameTime = frameTime;
    // A frame time of 0 publishes a rate of 1000 rather than dividing by zero.
    EngFrameTiming.frameRate = frameTime > 0 ? 1.0f / frameTime : 1000.0f;
}

// ---- The loops -----------------------------------------------------------------------------------

bool EngProgram::ExitIfNoProgram(const char *text)
{
    // The global is cleared by Shutdown or ForceExitNow, which a callback run from the loop can
    // call; the loop then stops before touching the program again.
    if (eng_main_program)
        return false;
    DebugInfo("%s", text);
    quitFlag = 1;
    return true;
}

void EngProgram::RunMainLoop()
{
    // An unknown mode runs no loop and returns at once.
    switch (loopMode)
    {
    case ENG_LOOP_CONSTANT_RATE:
        RunConstantFrameRateLoop();
        break;
    case ENG_LOOP_FULL_RENDER:
        RunFullRenderLoop();
        break;
    case ENG_LOOP_EVENT_DRIVEN:
        RunEventDrivenLoop();
        break;
    case ENG_LOOP_FULL_SPEED:
        RunFullSpeedLoop();
        break;
    case ENG_LOOP_RENDER_WHEN_NEEDED:
        RunRenderWhenNeededLoop();
        break;
    default:
        break;
    }
    // A signal that ended the loop is noted in the log.
    CheckSignals();
}

int EngProgram::RunConstantFrameRateLoop()
{
    const char *exitText = "Exiting as no eng_main_program.";
    while (!IsQuitting())
    {
        double start = LoopReadTime();
        // Frame deadlines keep a fixed cadence: the time one wait overshoots its deadline
        // comes off the next wait, so the rate holds at the target on average. A pass
        // that fell a whole period behind starts a new cadence.
        double period = 1.0 / targetFrameRate;
        // Example with a period of 1/60 s: last deadline 1.000 and start 1.005 give 1.01667, which
        // is kept. A start of 1.020 is past that deadline, so the deadline becomes 1.03667,
        // starting a new cadence; a deadline more than a period ahead, as after the clock goes
        // back, is reset the same way.
        double deadline = nextDeadline + period;
        if (deadline <= start || deadline > start + period)
            deadline = start + period;
        nextDeadline = deadline;
        // Window messages are handled before the tick, so input that arrived during the last wait
        // reaches this frame's update.
        ServiceWindow();
        if (!IsQuitting())
        {
            // Checked between steps because each step runs application code that may end the
            // program.
            if (ExitIfNoProgram(exitText))
                return 0;
            Update();
            if (ExitIfNoProgram(exitText))
                return 0;
            Render(true);
        }
        if (ExitIfNoProgram(exitText))
            return 0;

        // Wait out the frame period, handling window messages as they come so that input
        // is not held up by the wait. A round is a millisecond of the wait (ten with the
        // long-sleep flag): the loop sleeps through the rounds up to the deadline at once,
        // on the window system when it pumps (a message ends the sleep, is handled and the
        // sleep goes on), and counts the rounds that passed. Waking a thousand times a
        // second cost an idle program more than drawing its screen. The rounds tell the
        // adaptive rate how much of the period the frame left unused.
        double now = LoopReadTime();
        const double waitStart = now;
        // The sleep of a minimised frame was longer than any frame: waiting on (by a clock
        // that did not count the sleep) would only let time of play pass.
        if (minimisedSlept)
            deadline = now;
        minimisedSlept = 0;
        const uint32_t roundMilliseconds = longSleep ? 10 : 1;
        const double roundSeconds = roundMilliseconds / 1000.0;
        int rounds = 0;
        for (;;)
        {
            // wakeNow is honoured only when pumping, matching RequestEventDrivenRedraw, which sets
            // it only then.
            if (pumpWhileWaiting && wakeNow)
                break;
            const bool minimumLeft = minimumWaitRounds >= 1 && rounds < minimumWaitRounds;
            // A deadline a rounding error ahead is reached: no round is that short.
            if (deadline <= now + 1e-7 && !minimumLeft)
                break;
            if (IsQuitting())
                break;
            // Example with 1-ms rounds: a deadline 7.3 ms ahead gives ceil(7.3) = 8 rounds; with
            // 10-ms rounds, 0.73 gives 1 round of 10 ms. The small subtraction keeps an exact 7.0
            // from rounding up to 8.
            int wanted = deadline > now ? (int)ceil((deadline - now) / roundSeconds - 1e-6) : 0;
            if (minimumLeft && wanted < minimumWaitRounds - rounds)
                wanted = minimumWaitRounds - rounds;
            if (wanted < 1)
                wanted = 1;
            if (pumpWhileWaiting)
            {
                // The wait returns early when a message arrives; ServiceWindow handles it, and the
                // next pass of the loop recomputes the remaining rounds.
                s_loopClock.waitForMessage((uint32_t)wanted * roundMilliseconds);
                ServiceWindow();
            }
            else
                s_loopClock.sleepMilliseconds((uint32_t)wanted * roundMilliseconds);
            now = LoopReadTime();
            // Rounds are derived from the time that has passed, not from the calls made, so an
            // early wake counts only its real time. Example: 4.7 ms elapsed at 1-ms rounds gives
            // 4.
            rounds = (int)floor((now - waitStart) / roundSeconds + 1e-6);
        }
        // Cleared after the wait, so one request wakes only the current wait.
        wakeNow = 0;

        if (adaptiveRate && s_adaptive.nextStep <= now)
        {
            // Integer average of four frames. Example: {10, 9, 9} plus 8 gives 36 / 4 = 9, raising
            // the rate by 3 while it is below 240; an average of 5 to 8 raises it while below 120,
            // and 0 lowers it while above 60.
            int average = (s_adaptive.rounds[0] + s_adaptive.rounds[1] + s_adaptive.rounds[2] + rounds) / 4;
            s_adaptive.rounds[0] = s_adaptive.rounds[1];
            s_adaptive.rounds[1] = s_adaptive.rounds[2];
            s_adaptive.rounds[2] = rounds;
            if (average >= 9 && targetFrameRate < 240)
                targetFrameRate += 3;
            else if (average >= 5 && average < 9 && targetFrameRate < 120)
                targetFrameRate += 3;
            else if (average < 1 && targetFrameRate > 60)
                targetFrameRate -= 3;
            s_adaptive.nextStep = now + 0.1;
        }

        // Runs from the start of the pass to the end of the wait, so the wait counts in the
        // published frame time; the rate is published only for a positive time.
        float frameTime = (float)(now - start);
        EngFrameTiming.frameTime = frameTime;
        if (frameTime > 0)
            EngFrameTiming.frameRate = 1.0f / frameTime;
    }
    return 0;
}

int EngProgram::RunFullRenderLoop()
{
    const char *exitText = "Exiting as no eng_main_program. (FullRender)";
    // The step time starts at now, so the first pass runs no catch-up updates.
    double stepTime = EngMainGetTime();
    while (!IsQuitting())
    {
        double now = EngMainGetTime();
        int updates = 0;
        // Updates run while the step time lags the clock, at most 10 per pass before one render.
        // Example: a step of 1/60 s and 50 ms behind gives 3 updates. A larger lag carries over to
        // the next pass.
        while (stepTime < now && updates < 10)
        {
            ServiceWindow();
            if (!IsQuitting())
            {
                if (ExitIfNoProgram(exitText))
                    return 0;
                Update();
            }
            // The step advances even when Update skipped its tick, as when paused or minimised, so
            // the lag does not build up.
            stepTime += EngFrameTiming.frameTime;
            updates++;
        }
        if (ExitIfNoProgram(exitText))
            return 0;
        Render(true);
        if (passSleep > 0)
            EngMiscSleepMilliseconds_PC((uint32_t)passSleep);
    }
    return 0;
}

int EngProgram::RunEventDrivenLoop()
{
    while (!IsQuitting())
    {
        double start = EngMainGetTime();
        ServiceWindow();
        if (ExitIfNoProgram("Exiting as no eng_main_program. (EventDriven)"))
            return 1;
        // A pass draws for a pending redraw count, inside the hold time after one, or while
        // keep-drawing is active.
        bool draw = redrawCounter > 0 || holdUntil > start || (redrawUntil > 0 && redrawUntil > start);
        if (!draw)
        {
            // An idle pass sleeps and calls the hook but neither ticks nor renders.
            if (eventIdleSleep > 0)
                EngMiscSleepMilliseconds_PC((uint32_t)eventIdleSleep);
            if (eventIdleHook)
                eventIdleHook();
            continue;
        }
        // Drawn passes publish the fixed event rate, not the measured time.
        EngFrameTiming.frameRate = eventFrameRate;
        EngFrameTiming.frameTime = 1.0f / eventFrameRate;
        if (!IsQuitting())
        {
            if (eventTick)
                Update();
            if (ExitIfNoProgram("Exiting as no eng_main_program. (EventDriven B)"))
                return 1;
            if (eventRender)
                Render(true);
        }
        // Without keep-drawing, the pass is padded to one frame time with 1-ms sleeps;
        // keep-drawing passes run without this wait.
        if (redrawUntil <= 0)
        {
            double end = start + EngFrameTiming.frameTime;
            while (EngMainGetTime() < end && !IsQuitting())
                EngMiscSleepMilliseconds_PC(1);
        }
        double now = EngMainGetTime();
        if (redrawCounter > 0)
        {
            // Each counted draw restarts the hold. Example: with a count of 1 and a hold of 0.5 s,
            // passes keep drawing for half a second after the requested one.
            holdUntil = now + eventHoldTime;
            redrawCounter--;
        }
        // Keep-drawing ends once its time has passed, and the padding wait comes back.
        if (redrawUntil > 0 && redrawUntil <= now)
            redrawUntil = 0;
    }
    return 1;
}

int EngProgram::RunFullSpeedLoop()
{
    while (!IsQuitting())
    {
        // The clock is read for its effect of publishing the time in EngFrameTiming; the result
        // itself is not needed.
        EngMainGetTime();
        ServiceWindow();
        if (ExitIfNoProgram("Exiting as no eng_main_program. (Full)"))
            return 1;
        if (!IsQuitting())
        {
            bool minimisedNow = HandleMinimised(true, true);
            // In this mode TickCB's result gates drawing: RenderCB runs only when it answers true.
            if (!minimisedNow && !pauseFlag && CanUpdateOrRender() && TickCB())
            {
                RenderCB();
                if (mainWindow)
                {
                    mainWindow->DrawTextureCursor_PC();
                    mainWindow->PollMouse();
                }
            }
            // Sync and swap run whenever a device exists, even on a pass that drew nothing; the
            // frame time is then measured from the clock.
            if (EngMainDevice)
            {
                EngMainDevice->SyncWithGPU();
                EngMainDevice->SwapBuffers();
                UpdateFrameTimingFromClock();
            }
        }
        if (passSleep > 0)
            EngMiscSleepMilliseconds_PC((uint32_t)passSleep);
    }
    return 1;
}

int EngProgram::RunRenderWhenNeededLoop()
{
    while (!IsQuitting())
    {
        EngMainGetTime();
        ServiceWindow();
        if (ExitIfNoProgram("Exiting as no eng_main_program. (RenderWhenNeeded)"))
            return 1;
        if (neededRedraw)
        {
            // Cleared before Update and Render, so a RequestRedraw made during them schedules one
            // more frame.
            neededRedraw = 0;
            EngFrameTiming.frameRate = neededFrameRate;
            EngFrameTiming.frameTime = 1.0f / neededFrameRate;
            Update();
            if (ExitIfNoProgram("Exiting as no eng_main_program. (RenderWhenNeeded B)"))
                return 1;
            Render(true);
            if (neededSleepAfterFrame > 0)
                EngMiscSleepMilliseconds_PC((uint32_t)neededSleepAfterFrame);
        }
        else
        {
            // Idle passes may tick without rendering, and the hook and the sleep follow.
            if (neededTickWhenIdle)
                Update();
            if (neededIdleHook)
                neededIdleHook();
            if (neededSleepWhenIdle > 0)
                EngMiscSleepMilliseconds_PC((uint32_t)neededSleepWhenIdle);
        }
    }
    return 1;
}

// ---- Suspend and resume --------------------------------------------------------------------------

void EngProgram::Suspend()
{
    // One suspend per sleep: a second notice must not release the objects twice.
    if (pauseFlag)
        return;
    EngDevice *device = mainWindow ? mainWindow->GetDevice() : nullptr;
    DebugInfo("The system is going to sleep: releasing the graphics objects.");
    // Only a device that reports itself created is released; the false argument is passed through
    // to the window.
    if (device && device->IsCreated())
        mainWindow->DoDestroyGraphicsDevice(false);
    SuspendResumeCB(1);
    EngMiscSleepSeconds(3.0);
    // Set last: from here on Update and Render return early.
    pauseFlag = 1;
}

void EngProgram::Resume()
{
    // Only after a suspend: creating the objects over live ones would leak them.
    if (!pauseFlag)
        return;
    // Cleared first, so the callbacks that run during re-creation see the program as not paused.
    pauseFlag = 0;
    DebugInfo("The system woke up: making the graphics objects again.");
    EngDevice *device = mainWindow ? mainWindow->GetDevice() : nullptr;
    if (device && device->IsCreated())
        mainWindow->DoCreateGraphicsDevice(false);
    SuspendResumeCB(0);
}

// ---- Shut-down ------------------------------------------------------------------------------------

void EngProgram::Shutdown(bool forced)
{
    // Only while a program is registered, so a second call, such as the destructor's after an
    // explicit Shutdown, returns.
    if (!eng_main_program)
        return;
    // Any loop still running sees the flag and stops.
    quitFlag = 1;
    if (mainWindow)
    {
        DebugInfo("Shut-down: graphics device and window.");
        // The device goes before the window that holds it; the pointer is cleared after the
        // delete.
        mainWindow->DestroyGraphicsDevice();
        mainWindow->Destroy();
        delete mainWindow;
        mainWindow = nullptr;
    }
    DebugInfo("Shut-down: program.");
    // ShutdownCB runs after the window and device are gone.
    ShutdownCB();
    // Cleared before the exit callback, so any loop still polling ends through ExitIfNoProgram.
    eng_main_program = nullptr;
    EngMainRemoveSignalHandlers();
    // An exit callback takes the place of the popup after exit; with one set, the popup is not
    // shown.
    if (exitCallback)
    {
        // Pending window messages are drained before the callback or the popup.
        EngMiscDiscardMessages_PC(1.0);
        exitCallback();
        return;
    }
    if (popupAfterExit)
    {
        EngMiscDiscardMessages_PC(1.0);
        popupAfterExit = 0;
        EngMiscShowPopupMessage(ENG_POPUP_NONE, nullptr, nullptr);
    }
}

void EngProgram::ForceExitNow(const char *title, const char *text, bool quiet)
{
    // Either text alone is enough to store the error popup.
    bool haveTexts = title || text;
    if (haveTexts)
        EngMiscSetPopupTexts(ENG_POPUP_ERROR, title, text);
    if (!EngMainIsThisTheMainThread())
    {
        // Only the main thread may close window and device: ask its loop to end.
        DebugError(ENG_FUNC, "Not closing down as not the main thread");
        quitFlag = 1;
        // Covers texts just stored or set earlier, so that Shutdown on the main thread shows them.
        if (EngMiscIsPopupSet())
            ShowPopupAfterExiting();
        return;
    }
    // On the main thread the window and device are closed directly; ShutdownCB and the exit
    // callback do not run.
    quitFlag = 1;
    if (mainWindow)
    {
        mainWindow->DestroyGraphicsDevice();
        mainWindow->Destroy();
        delete mainWindow;
        mainWindow = nullptr;
    }
    if (haveTexts)
        EngMiscShowPopupMessage(ENG_POPUP_NONE, nullptr, nullptr);
    else if (!quiet)
        EngMainShowPrematureTerminationMessage();
    // Cleared last, so every loop's ExitIfNoProgram check ends it.
    eng_main_program = nullptr;
}

// ---- Default callbacks -----------------------------------------------------------------------------

signed char EngProgram::InitCB(const char *commandLine)
{
    // Answers 1 so start-up goes on.
    return 1;
}

signed char EngProgram::PreCreateWindowCB(_EngCreateWindowParms *parms)
{
    return 1;
}

signed char EngProgram::ReservedCB()
{
    return 1;
}

signed char EngProgram::PreDeviceInitCB()
{
    return 1;
}

signed char EngProgram::PostDeviceInitCB()
{
    return 1;
}

signed char EngProgram::PreCreateGraphicsObjectsCB()
{
    return 1;
}

bool EngProgram::CreateGraphicsObjectsCB()
{
    return true;
}

signed char EngProgram::PostCreateGraphicsObjectsCB()
{
    return 1;
}

void EngProgram::PreReleaseGraphicsObjectsCB()
{
}

void EngProgram::ReleaseGraphicsObjectsCB()
{
}

void EngProgram::PostReleaseGraphicsObjectsCB()
{
}

bool EngProgram::TickCB()
{
    // True lets mode 3 go on to RenderCB.
    return true;
}

void EngProgram::RenderCB()
{
    if (!EngMainDevice)
        return;
    // Rendering is ended only if this call began it, so a frame the caller already had open stays
    // open.
    bool began = EngMainDevice->BeginRenderingIfNotRendering();
    EngMainDevice->SetClearColour(0.2f, 0.4f, 0.3f);
    EngMainDevice->ClearScreenAndZBuffer();
    if (began)
        EngMainDevice->EndRendering();
}

bool EngProgram::InputCB(int32_t event, int32_t a, int32_t b)
{
    // False: the event is left to the engine's own handling.
    return false;
}

void EngProgram::ModeChangedCB(int orientation)
{
}

void EngProgram::SuspendResumeCB(int suspend)
{
}

bool EngProgram::ActivationChangedCB(bool active)
{
    // Returns its argument, so the activation change passes through unchanged.
    return active;
}

void EngProgram::MinimisedChangedCB(int minimised)
{
}

void EngProgram::AfterGraphicsObjectsCreatedCB()
{
}

void EngProgram::PreDestroyDeviceCB()
{
}

void EngProgram::PostDestroyDeviceCB()
{
}

void EngProgram::ShutdownCB()
{
}
