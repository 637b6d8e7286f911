/*
 * Test helpers for Linux: temporary folders, whole-file reads and writes, blocked save names,
 * paths made unchangeable, an address-space limit, shell commands and xdotool searches. The
 * message-box and shell-open recorders work through one static pointer each. Each constructor
 * installs a hook and each destructor clears it, so only one recorder of each kind should live at
 * a time. TempHomeTest points HOME and the XDG folders at a fresh TempDir before it restarts the
 * log and calls EngMainSetup. Its TearDown undoes these steps in reverse order.
 */
#include "Testkit.h"

#include <chrono>
#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMain.h"
#include "EngMisc.h"
#include "PlatShell.h"

namespace testkit
{

TempDir::TempDir()
{
    // mkdtemp writes the random suffix into the pattern in place, so it must be a writable array;
    // if it fails, the path falls back to "/tmp".
    char pattern[] = "/tmp/plinx-test-XXXXXX";
    const char *made = mkdtemp(pattern);
    path = made ? made : "/tmp";
}

TempDir::~TempDir()
{
    std::error_code error;
    // "/tmp" is only the fallback of a failed mkdtemp and is never removed; the error_code
    // overload reports failure instead of throwing from a destructor.
    if (path != "/tmp")
        std::filesystem::remove_all(path, error);
}

WorkingFolder::WorkingFolder(const std::string &path)
{
    char cwd[4096];
    // If the current folder cannot be read, previous stays empty, entered stays false and the
    // destructor changes nothing.
    if (!getcwd(cwd, sizeof(cwd)))
        return;
    previous = cwd;
    entered = chdir(path.c_str()) == 0;
}

WorkingFolder::~WorkingFolder()
{
    if (!previous.empty())
    {
        // Failing to get back is recorded as a test failure that names the folder, so later tests
        // do not silently run from the wrong place.
        EXPECT_EQ(chdir(previous.c_str()), 0) << previous;
    }
}

std::string ReadFile(const std::string &path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    // Replaces the whole file with exactly these bytes; a failed open or write is not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
}

bool FileExists(const std::string &path)
{
    std::error_code error;
    // With the error_code overload, a path that cannot be checked counts as absent rather than
    // throwing.
    return std::filesystem::exists(path, error);
}

bool BlockTemporaryNames(const std::string &path)
{
    // Stops at the first name that cannot be produced or made. create_directory also answers false
    // for a name already present, so that counts as a failure too. Folders made before the failure
    // stay until FreeTemporaryNames.
    for (int index = 0; index < ENG_FILE_TEMPORARY_NAMES; index++)
    {
        char name[ENG_FILE_PATH_SIZE];
        std::error_code error;
        if (!EngFileGetTemporaryName(path.c_str(), index, name, sizeof(name)) ||
            !std::filesystem::create_directory(name, error))
            return false;
    }
    return true;
}

void FreeTemporaryNames(const std::string &path)
{
    for (int index = 0; index < ENG_FILE_TEMPORARY_NAMES; index++)
    {
        char name[ENG_FILE_PATH_SIZE];
        std::error_code error;
        // Names that cannot be produced or are absent are skipped, and removal errors are ignored.
        if (EngFileGetTemporaryName(path.c_str(), index, name, sizeof(name)))
            std::filesystem::remove(name, error);
    }
}

// Sets or clears the immutable flag of `path`; whether that was done.
static bool SetImmutable(const std::string &path, bool on)
{
    // The flag ioctls need an open descriptor; a read-only open is enough for both reading and
    // setting the flags.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    // Read, change, write: only the immutable bit changes, and if the read failed the set is never
    // tried.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    close(descriptor);
    return done;
}

ReadOnlyPath::ReadOnlyPath(const std::string &path) : path(path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return;
    // For root only the immutable flag is tried, so mode and readOnly stay untouched and the
    // destructor restores no mode.
    if (geteuid() == 0)
    {
        immutable = SetImmutable(path, true);
        return;
    }
    // Keeps the special and permission bits so they can be restored exactly; for example 0755
    // becomes 0555.
    mode = info.st_mode & 07777;
    readOnly = chmod(path.c_str(), mode & ~0222u) == 0;
}

ReadOnlyPath::~ReadOnlyPath()
{
    // Each change is undone only when it succeeded.
    if (readOnly)
        chmod(path.c_str(), mode);
    if (immutable)
        SetImmutable(path, false);
}

void LeaveAddressSpaceRoom(size_t roomBytes)
{
    size_t kilobytes = 0;
    FILE *status = fopen("/proc/self/status", "r");
    char line[256];
    // sscanf writes kilobytes only on the VmSize line, so other lines leave it alone. If the file
    // cannot be opened, kilobytes stays 0 and the limit is just roomBytes.
    while (status && fgets(line, sizeof(line), status))
        sscanf(line, "VmSize: %zu kB", &kilobytes);
    if (status)
        fclose(status);
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    // For example, a VmSize of 200000 kB with 64 MiB of room gives 204800000 + 67108864 bytes. The
    // hard limit is kept as read, and setrlimit fails if the new soft limit would exceed it.
    limit.rlim_cur = kilobytes * 1024 + roomBytes;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

std::string Shell(const std::string &command)
{
    std::string output;
    // Runs through the shell; only standard output is captured.
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, got);
    // pclose waits for the command to end; its exit status is discarded.
    pclose(pipe);
    return output;
}

std::string FindWindows(const std::string &arguments, double seconds)
{
    // A steady clock keeps the deadline from moving with the wall clock; 2.5 s becomes 2500 ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int64_t)(seconds * 1000));
    for (;;)
    {
        std::string found = Shell("xdotool search " + arguments + " 2>/dev/null");
        // At least one search is made even with zero seconds, and further searches come 50 ms
        // apart.
        if (!found.empty() || std::chrono::steady_clock::now() >= end)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string FindWindow(const std::string &arguments, double seconds)
{
    const std::string found = FindWindows(arguments, seconds);
    // With no newline, find gives npos and substr keeps the whole string; "" stays "".
    return found.substr(0, found.find('\n'));
}

bool WindowMayBeShown(const std::string &arguments)
{
    return !Shell("xdotool search " + arguments + " 2>&1").empty();
}

static MessageBoxRecorder *s_recorder = nullptr;

static int RecordMessageBox(const char *title, const char *text, int buttons, int icon)
{
    // Without a live recorder each box answers 1.
    if (!s_recorder)
        return 1;
    // A null title or text is recorded as "".
    s_recorder->calls.push_back({title ? title : "", text ? text : "", buttons, icon});
    return s_recorder->answer;
}

MessageBoxRecorder::MessageBoxRecorder(int answer) : answer(answer)
{
    s_recorder = this;
    EngMiscSetMessageBoxHook(RecordMessageBox);
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    EngMiscSetMessageBoxHook(nullptr);
    s_recorder = nullptr;
}

static ShellOpenRecorder *s_shellRecorder = nullptr;

static bool RecordShellOpen(const char *target)
{
    if (!s_shellRecorder)
        return false;
    s_shellRecorder->opened.push_back(target ? target : "");
    return s_shellRecorder->answer;
}

ShellOpenRecorder::ShellOpenRecorder(bool answer) : answer(answer)
{
    s_shellRecorder = this;
    // Only the open slot is filled; the other two shell functions are left null.
    PlatShellFunctions functions = {nullptr, RecordShellOpen, nullptr};
    PlatShellSetFunctions(&functions);
}

ShellOpenRecorder::~ShellOpenRecorder()
{
    PlatShellSetFunctions(nullptr);
    s_shellRecorder = nullptr;
}

void TempHomeTest::SetUp()
{
    home = new TempDir();
    // The environment is set before EngMainSetup so that the core resolves its per-user folders
    // under the temporary home.
    setenv("HOME", home->Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home->Path() + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home->Path() + "/.config").c_str(), 1);
    boxes = new MessageBoxRecorder();
    // The log is shut down first so that logging starts again in a fresh file inside the temporary
    // home.
    DebugShutdown();
    logPath = home->File("LogFile.txt");
    DebugSetLogFilename(logPath.c_str(), true);
    EngMainSetup();
}

void TempHomeTest::TearDown()
{
    // The core shuts down before the log and home go, so its last writes still reach existing
    // files.
    EngMainShutdown();
    DebugShutdown();
    delete boxes;
    boxes = nullptr;
    delete home;
    home = nullptr;
}

std::string TempHomeTest::LogText() const
{
    return ReadFile(logPath);
}

bool TempHomeTest::LogHas(const std::string &text) const
{
    // Searches the in-memory message table rather than the log file; the first message containing
    // the text ends the search.
    for (int i = 0; i < DebugGetNumMessages(); i++)
        if (strstr(DebugGetMessage(i)->text, text.c_str()))
            return true;
    return false;
}

std::string TempHomeTest::UserFolder() const
{
    // Lies under the XDG_DATA_HOME that SetUp sets.
    return home->Path() + "/.local/share/Fernbrooks/Plinx";
}

} // namespace testkit
