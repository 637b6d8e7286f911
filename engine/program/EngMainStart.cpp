// The start-up and shut-down sequence: program object, window, device, main loop,
// teardown, over the application table the entry is handed.
#include <cstring>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"

// Holds the application table that the getters and the creation steps read; EngMainWinMain sets it
// only for the length of one run.
static struct
{
    const _EngMainApplication *app;
} s_start = {nullptr};

// ---- The program layer as the core sees it ------------------------------------------------------

static bool IsRunningCB()
{
    return eng_main_program != nullptr;
}

static bool IsQuittingCB()
{
    return eng_main_program && eng_main_program->IsQuitting();
}

static void ForceExitCB(const char *title, const char *text)
{
    if (eng_main_program)
        eng_main_program->ForceExitNow(title, text, false);
}

// The table the core calls back into: whether a program exists, whether it is quitting, an
// immediate exit, and the popup hooks of EngMisc.
static const _EngMainProgramHost s_programHost = {IsRunningCB,           IsQuittingCB,         ForceExitCB,
                                                  EngMiscPrepareForPopup, EngMiscMessageBox_PC, EngMiscKeepPopupUntilExit};

void EngMainSetupProgramLayer()
{
    EngMainSetProgramHost(&s_programHost);
    EngMiscSetupDesktopMessageBox_PC(true);
    EngMainSetup();
}

void EngMainShutdownProgramLayer()
{
    // Undoes EngMainSetupProgramLayer only when this file's host is the installed one, so a second
    // call, or a call after another host took over, does nothing.
    if (EngMainGetProgramHost() != &s_programHost)
        return;
    EngMainSetProgramHost(nullptr);
    EngMiscSetupDesktopMessageBox_PC(false);
    EngDeviceSetMainType(ENG_DEVICE_NONE);
    EngMainShutdown();
}

// ---- The application -----------------------------------------------------------------------------

void EngMainSetApplication(const _EngMainApplication *app)
{
    s_start.app = app;
}

const _EngMainApplication *EngMainGetApplication()
{
    return s_start.app;
}

const char *EngMainGetProgramTitle()
{
    // Never null: with no table, or a null title, the caller gets an empty string.
    const char *title = s_start.app ? s_start.app->getProgramTitle() : nullptr;
    return title ? title : "";
}

_EngCreateWindowParms *EngMainGetWindowSettings()
{
    return s_start.app ? s_start.app->getWindowSettings() : nullptr;
}

static bool IsApplicationComplete(const _EngMainApplication *app)
{
    // Each entry point checks all five callbacks before calling any of them, so no call goes
    // through a null pointer.
    return app && app->createAndInitMainProgram && app->deleteMainProgram && app->getProgramTitle &&
           app->getWindowClassName && app->getWindowSettings;
}

static void DeleteMainProgram()
{
    s_start.app->deleteMainProgram();
}

// ---- The entry and its steps --------------------------------------------------------------------

int EngMainRunProgram(int argc, char **argv, const _EngMainApplication *app)
{
    EngMemoryGiveBackLargeBlocks();
    // The window's graphics driver loads while the program reads its settings and files.
    if (IsApplicationComplete(app))
        EngMainStartDriverLoad_PC();
    char commandLine[4096];
    EngMainBuildCommandLine(argc, argv, commandLine, sizeof(commandLine));
    int result = EngMainWinMain(nullptr, commandLine, app);
    EngMainEndDriverLoad_PC();
    return result;
}

signed char EngMainCreateMainProgram(void *instance, const char *commandLine)
{
    // Set by the initialiser; read only when it reports failure (a zero result).
    int exitCode = 0;
    if (!IsApplicationComplete(s_start.app))
    {
        DebugError(ENG_FUNC, "No application.");
        return -1;
    }
    signed char result = s_start.app->createAndInitMainProgram(instance, commandLine, &exitCode);
    // Non-zero means the initialiser succeeded; success still needs eng_main_program, or the run
    // ends with -1 and the termination message.
    if (result != 0)
    {
        if (eng_main_program)
        {
            EngMainCheckInternals();
            return 1;
        }
        DebugError(ENG_FUNC, "eng_main_program was not created.");
        EngMainShowPrematureTerminationMessage();
        DeleteMainProgram();
        return -1;
    }
    // A failure with exit code 0 is a quiet stop: no message, result 0, so RunSequence ends
    // without error.
    if (exitCode == 0)
    {
        DeleteMainProgram();
        return 0;
    }
    DebugError(ENG_FUNC, "Init returned %d,  Exit %d.", (int)result, exitCode);
    EngMainShowPrematureTerminationMessage();
    DeleteMainProgram();
    // Example: a zero result with exit code 3 shows the message, deletes the program and returns
    // 3.
    return (signed char)exitCode;
}

signed char EngMainCreateMainWindow()
{
    // 0 here means no window; RunSequence then skips the device and ends with -1 and the message.
    if (!eng_main_program)
    {
        DebugError(ENG_FUNC, "No main program");
        return 0;
    }
    if (!IsApplicationComplete(s_start.app))
    {
        DebugError(ENG_FUNC, "No application.");
        return 0;
    }
    return eng_main_program->CreateMainWindow(s_start.app->getProgramTitle(), s_start.app->getWindowClassName(),
                                              s_start.app->getWindowSettings());
}

bool EngMainCreateMainGraphicsDevice()
{
    if (!eng_main_program)
    {
        DebugError(ENG_FUNC, "No main program");
        return false;
    }
    return eng_main_program->CreateMainGraphicsDevice();
}

static int RunSequence(void *instance, const char *commandLine)
{
    signed char started = EngMainCreateMainProgram(instance, commandLine ? commandLine : "");
    // 0 and negative results end the run here; the program is already deleted when it needs to be.
    if (started < 1)
        return started;
    signed char windowResult = EngMainCreateMainWindow();
    // A negative window result ends the run at once, with no message, returning that value.
    if (windowResult < 0)
    {
        EngMainEndDriverLoad_PC();
        DeleteMainProgram();
        return windowResult;
    }
    // The device is tried only after a window was made (a positive result).
    bool deviceMade = windowResult > 0 && EngMainCreateMainGraphicsDevice();
    // The window holds its driver now: the early load's connection goes.
    EngMainEndDriverLoad_PC();
    if (deviceMade)
    {
        eng_main_program->RunMainLoop();
        DeleteMainProgram();
        return 0;
    }
    EngMainShowPrematureTerminationMessage();
    DeleteMainProgram();
    return -1;
}

int EngMainWinMain(void *instance, const char *commandLine, const _EngMainApplication *app)
{
    // A program left over from an earlier run makes this refuse, so two runs never share
    // eng_main_program.
    if (eng_main_program)
    {
        DebugError("_WinMain@16", "eng_main_program already exists.");
        return -1;
    }
    if (!IsApplicationComplete(app))
    {
        DebugError("_WinMain@16", "The application table is missing or incomplete.");
        return -1;
    }
    EngMainSetupProgramLayer();
    // Keeps the table in place before this run and puts it back afterwards; the shown code never
    // undoes the setup done just above.
    const _EngMainApplication *previous = s_start.app;
    s_start.app = app;
    int result = RunSequence(instance, commandLine);
    s_start.app = previous;
    return result;
}
