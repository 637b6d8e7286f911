// Shared test fixtures: a temporary per-user folder, log capture and a message-box
// recorder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace testkit
{

// Makes a fresh temporary folder; removed again (with its contents) by the destructor.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    const std::string &Path() const { return path; }
    std::string File(const std::string &name) const { return path + "/" + name; }

private:
    std::string path;
};

std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &bytes);
bool FileExists(const std::string &path);
// Folders stand at every name a whole-file save of `path` may write its new copy under,
// so that the save cannot be made (as on a full disk) and `path` keeps what it holds;
// FreeTemporaryNames takes them away again. Whether they could be made.
bool BlockTemporaryNames(const std::string &path);
void FreeTemporaryNames(const std::string &path);
// Makes a file or a folder that this process cannot change while it lives, as a folder
// copied with read-only modes: no opening the file for writing, no making or removing names
// in the folder. Modes do not stop root, so for root the file system's immutable flag is set
// instead. Works() says whether it could be done here; undone when it goes.
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const std::string &path);
    ~ReadOnlyPath();
    bool Works() const { return readOnly || immutable; }

private:
    std::string path;
    unsigned int mode = 0;
    bool readOnly = false, immutable = false;
};
// Limits this process's address space (ulimit -v) to what it holds now and `roomBytes`
// more: for the child process of a death test.
void LeaveAddressSpaceRoom(size_t roomBytes);
// Runs `command` through the shell (commands of the tests' own making, such as xdotool
// calls); answers what it wrote to its standard output.
std::string Shell(const std::string &command);
// The windows `xdotool search` finds with `arguments` (their ids, a line each), searched
// for again until some are there or `seconds` have passed ("" then). Not one search left
// to wait (its --sync): on a display shared with other tests, a window closed while the
// search reads its name ends the search with an error, and nothing found.
std::string FindWindows(const std::string &arguments, double seconds);
// The first of them ("" when none came).
std::string FindWindow(const std::string &arguments, double seconds);
// Whether `xdotool search` finds a window with `arguments` now, in one search. A search
// ended by an error (a window of another test closed while it read the names) counts as
// one found: a test waiting for a window to go waits on rather than take it as gone.
bool WindowMayBeShown(const std::string &arguments);

// Deadlines of tests that wait for a display or another process are what an idle machine
// needs times this: a loaded machine (two cores and other work, or several copies of the
// tests at once) is slower by far, and only a real fault should reach a deadline.
// PLINX_TEST_PATIENCE sets another factor.
inline double Patience()
{
    const char *text = getenv("PLINX_TEST_PATIENCE");
    double factor = text ? atof(text) : 0.0;
    return factor > 0.0 ? factor : 4.0;
}

// Runs the test from `path` while it lives and returns to the folder it came from
// (checked) when it goes, also when an assertion ends the test early.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string &path);
    ~WorkingFolder();
    // False when the folder it came from was unknown or `path` could not be entered.
    bool Entered() const { return entered; }

private:
    std::string previous;
    bool entered = false;
};

// Every message box shown while the recorder lives; answers with `answer`.
struct MessageBoxCall
{
    std::string title;
    std::string text;
    int buttons;
    int icon;
};

class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(int answer = 1);
    ~MessageBoxRecorder();
    std::vector<MessageBoxCall> calls;
    int answer;
};

// Every target handed to the shell's "open" while the recorder lives; nothing is
// started. Answers with `answer`.
class ShellOpenRecorder
{
public:
    explicit ShellOpenRecorder(bool answer = true);
    ~ShellOpenRecorder();
    std::vector<std::string> opened;
    bool answer;
};

// The test's own HOME and XDG folders in a temporary folder, a fresh log written to
// "LogFile.txt" there, the message boxes recorded and the core set up (EngMainSetup,
// shut down again after the test).
class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The whole log file written so far.
    std::string LogText() const;
    // True when some line of the in-memory message table contains `text`.
    bool LogHas(const std::string &text) const;
    std::string Home() const { return home->Path(); }
    // The per-user folder the game uses under this HOME.
    std::string UserFolder() const;

    TempDir *home = nullptr;
    MessageBoxRecorder *boxes = nullptr;
    std::string logPath;
};

} // namespace testkit
