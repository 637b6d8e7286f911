/*
 * Supplies the recording program, whose every callback appends its name to `calls` and returns a
 * result a test can set, together with a fake application table, the fixture's set-up and
 * tear-down, two settings-file helpers and the clipboard recorder. The fixture installs
 * TestApplication before each test and removes it, then shuts the program layer down, afterwards.
 * WriteWindowedSettings sets up the PrefFolder and Resolution modules, saves and shuts both down
 * again. The clipboard recorder swaps EngClipboard's table for file-local functions that find the
 * live recorder through a static pointer.
 */
#include "TestkitProgram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngClipboard.h"
#include "EngMain.h"
#include "EngPrefFolder.h"
#include "EngWindow.h"
#include "Resolution.h"

namespace testkit
{

signed char RecordingProgram::InitCB(const char *commandLine)
{
    calls.push_back("InitCB");
    return initResult;
}

signed char RecordingProgram::PreCreateWindowCB(_EngCreateWindowParms *parms)
{
    calls.push_back("PreCreateWindowCB");
    return preCreateWindowResult;
}

// ReservedCB has no result a test can set; it always reports 1.
signed char RecordingProgram::ReservedCB()
{
    calls.push_back("ReservedCB");
    return 1;
}

signed char RecordingProgram::PreDeviceInitCB()
{
    calls.push_back("PreDeviceInitCB");
    return preDeviceInitResult;
}

signed char RecordingProgram::PostDeviceInitCB()
{
    calls.push_back("PostDeviceInitCB");
    return postDeviceInitResult;
}

signed char RecordingProgram::PreCreateGraphicsObjectsCB()
{
    calls.push_back("PreCreateGraphicsObjectsCB");
    return preCreateGraphicsResult;
}

bool RecordingProgram::CreateGraphicsObjectsCB()
{
    calls.push_back("CreateGraphicsObjectsCB");
    return createGraphicsResult;
}

signed char RecordingProgram::PostCreateGraphicsObjectsCB()
{
    calls.push_back("PostCreateGraphicsObjectsCB");
    return postCreateGraphicsResult;
}

void RecordingProgram::PreReleaseGraphicsObjectsCB()
{
    calls.push_back("PreReleaseGraphicsObjectsCB");
}

void RecordingProgram::ReleaseGraphicsObjectsCB()
{
    calls.push_back("ReleaseGraphicsObjectsCB");
}

void RecordingProgram::PostReleaseGraphicsObjectsCB()
{
    calls.push_back("PostReleaseGraphicsObjectsCB");
}

bool RecordingProgram::TickCB()
{
    calls.push_back("TickCB");
    // The counter rises before onTick runs, so the hook is passed 1 on the first tick, 2 on the
    // second, and so on.
    ticks++;
    if (onTick)
        onTick(*this, ticks);
    return true;
}

void RecordingProgram::RenderCB()
{
    calls.push_back("RenderCB");
    // After recording, the base class's RenderCB still runs.
    EngProgram::RenderCB();
}

bool RecordingProgram::InputCB(int32_t event, int32_t a, int32_t b)
{
    calls.push_back("InputCB");
    // Every event is kept in `inputs` and then reported as not handled (false).
    inputs.push_back({event, a, b});
    return false;
}

void RecordingProgram::ModeChangedCB(int orientation)
{
    calls.push_back("ModeChangedCB");
}

void RecordingProgram::SuspendResumeCB(int suspend)
{
    calls.push_back("SuspendResumeCB");
    if (onSuspendResume)
        onSuspendResume(*this, suspend);
}

bool RecordingProgram::ActivationChangedCB(bool active)
{
    calls.push_back("ActivationChangedCB");
    // Echoes its argument back.
    return active;
}

void RecordingProgram::MinimisedChangedCB(int minimised)
{
    calls.push_back("MinimisedChangedCB");
}

void RecordingProgram::AfterGraphicsObjectsCreatedCB()
{
    calls.push_back("AfterGraphicsObjectsCreatedCB");
}

void RecordingProgram::PreDestroyDeviceCB()
{
    calls.push_back("PreDestroyDeviceCB");
    if (onPreDestroyDevice)
        onPreDestroyDevice(*this);
}

void RecordingProgram::PostDestroyDeviceCB()
{
    calls.push_back("PostDestroyDeviceCB");
}

void RecordingProgram::ShutdownCB()
{
    calls.push_back("ShutdownCB");
}

std::vector<std::string> RecordingProgram::LifecycleCalls() const
{
    std::vector<std::string> result;
    // Names are dropped by exact match: calls {"InitCB", "TickCB", "RenderCB", "ShutdownCB"} give
    // {"InitCB", "ShutdownCB"}.
    for (const std::string &call : calls)
        if (call != "TickCB" && call != "RenderCB" && call != "InputCB" && call != "ActivationChangedCB")
            result.push_back(call);
    return result;
}

int RecordingProgram::CountOf(const std::string &name) const
{
    int count = 0;
    for (const std::string &call : calls)
        count += call == name ? 1 : 0;
    return count;
}

namespace
{
// The single instance behind both TestGetWindowSettings and TestApplicationWindowSettings, so a
// test that edits it changes what the engine reads through the table.
_EngCreateWindowParms s_testWindowParms = {};

signed char TestCreateAndInitMainProgram(void *instance, const char *commandLine, int *exitCode)
{
    *exitCode = 0;
    return 0;
}

void TestDeleteMainProgram()
{
}

const char *TestGetProgramTitle()
{
    return "Plinx!";
}

const char *TestGetWindowClassName()
{
    return "PlinxClass";
}

_EngCreateWindowParms *TestGetWindowSettings()
{
    return &s_testWindowParms;
}

const _EngMainApplication s_testApplication = {TestCreateAndInitMainProgram, TestDeleteMainProgram,
                                               TestGetProgramTitle, TestGetWindowClassName,
                                               TestGetWindowSettings};
} // namespace

const _EngMainApplication *TestApplication()
{
    return &s_testApplication;
}

_EngCreateWindowParms *TestApplicationWindowSettings()
{
    return &s_testWindowParms;
}

void ReadyForAnotherProgram()
{
    // The program layer goes down before the core, and the core is then set up again.
    EngMainShutdownProgramLayer();
    EngMainShutdown();
    EngMainSetup();
}

void ProgramTest::SetUp()
{
    // The base set-up runs first, so the temporary home exists before the video driver and the
    // application are set.
    TempHomeTest::SetUp();
    // Windows of tests without the display label are made by SDL's display-less driver,
    // so that no window system adds events of its own.
    if (!UseDisplay())
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    EngMainSetApplication(TestApplication());
}

void ProgramTest::TearDown()
{
    // Undoes SetUp in reverse order, with the temporary home removed last.
    EngMainSetApplication(nullptr);
    EngMainShutdownProgramLayer();
    TempHomeTest::TearDown();
}

void WriteWindowedSettings(const std::string &home, bool showDialog)
{
    // Both variables are set before PrefFolderSetup so that the per-user folder resolves under
    // `home`; they are not restored afterwards.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    PrefFolderSetup("Plinx", false, nullptr, false);
    ResolutionSetup(2, 0, 2.42f, 2.2f, nullptr, false, true, true, false, false, nullptr, 0, 0);
    ResolutionSetDefaults();
    ResolutionSettings *settings = ResolutionGetSettings();
    settings->showStartupWindow = showDialog ? 1 : 0;
    settings->windowed = 1;
    settings->windowedWidth = 640;
    settings->windowedHeight = 480;
    // Marks the first internet test as passed in the saved file.
    settings->internetTest[0] = RESOLUTION_INTERNET_TEST_PASSED;
    ResolutionSaveSettings();
    // The two modules shut down in the reverse of their set-up order, so neither is left set up
    // for the test.
    ResolutionShutdown();
    PrefFolderShutdown();
}

bool EditSettingsFile(const std::string &path, const std::function<void(ResolutionSettings &)> &edit)
{
    std::string bytes = ReadFile(path);
    // A file of any other size is treated as another version: nothing is written and false is
    // returned. The same check keeps memcpy from reading past the end of the bytes.
    if (bytes.size() != sizeof(ResolutionSettings))
        return false;
    ResolutionSettings settings;
    memcpy(&settings, bytes.data(), sizeof(settings));
    edit(settings);
    // The whole struct is written back, including the fields `edit` left alone.
    bytes.assign((const char *)&settings, sizeof(settings));
    WriteFile(path, bytes);
    return true;
}

// ---- Clipboard ---------------------------------------------------------------------------

namespace
{
// Points at the live recorder; while it is null, both functions below answer false.
ClipboardRecorder *s_clipboardRecorder = nullptr;

bool RecordClipboardCopy(const char *text)
{
    if (!s_clipboardRecorder)
        return false;
    s_clipboardRecorder->copies.push_back(text);
    s_clipboardRecorder->text = text;
    s_clipboardRecorder->has = true;
    return true;
}

bool ReadRecordedClipboard(char *out, int32_t size)
{
    if (!s_clipboardRecorder)
        return false;
    // The size is recorded before `has` is checked, so a paste made before any copy still shows up
    // in pasteSizes.
    s_clipboardRecorder->pasteSizes.push_back(size);
    if (!s_clipboardRecorder->has)
        return false;
    // snprintf keeps at most size - 1 characters plus the terminator: with text "hello" and size
    // 4, `out` becomes "hel".
    snprintf(out, (size_t)size, "%s", s_clipboardRecorder->text.c_str());
    return true;
}

const _EngClipboardFunctions kRecordingClipboard = {RecordClipboardCopy, ReadRecordedClipboard};
} // namespace

ClipboardRecorder::ClipboardRecorder()
{
    // The pointer is set before the table is installed, so a copy that arrives straight away finds
    // the recorder.
    s_clipboardRecorder = this;
    EngClipboardSetFunctions(&kRecordingClipboard);
}

ClipboardRecorder::~ClipboardRecorder()
{
    // The table is removed before the pointer is cleared, the reverse of the constructor.
    EngClipboardSetFunctions(nullptr);
    s_clipboardRecorder = nullptr;
}

} // namespace testkit
