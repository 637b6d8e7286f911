// The real launcher on the display: it starts the game from another folder and ends, also
// where no graphics driver can be loaded; with the check forced to fail its dialog shows,
// Ok starts nothing and "Ignore ..." starts the game; and the installed game
// (cmake --install into a temporary prefix) runs from its launcher with its installed
// data and a valid desktop entry, writes nothing into its folder, and uninstalls whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Testkit.h"
#include "TestkitProgram.h"
#include "TestkitXServer.h"

namespace
{

using testkit::Shell;

std::string ProcLink(pid_t pid, const char *what)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/" + what, error).string();
}

class LauncherDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The game outlives the launcher that started it: as the sub-reaper, this test
        // becomes its parent and can end and reap it.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        logPath = home.Path() + "/.local/share/Fernbrooks/Plinx/LogFile.txt";
    }

    void TearDown() override
    {
        if (game > 0)
        {
            kill(game, SIGTERM);
            if (WaitForExit(game, 20) < 0)
            {
                kill(game, SIGKILL);
                waitpid(game, nullptr, 0);
            }
        }
        if (launcher > 0)
        {
            kill(launcher, SIGKILL);
            waitpid(launcher, nullptr, 0);
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // Starts a launcher from the root folder with the test's HOME; `missing` forces the
    // check to fail ("" runs the real check); `drivers`, when given, is the only folder the
    // GL library looks for its graphics drivers in; `errors`, when given, the file its
    // stderr goes to.
    void StartLauncher(const std::string &path, const std::string &missing, const std::string &drivers = "",
                       const std::string &errors = "")
    {
        testkit::WriteWindowedSettings(home.Path(), false);
        launcher = fork();
        if (launcher == 0)
        {
            if (chdir("/") != 0)
                _exit(126);
            if (!missing.empty())
                setenv("PLINX_LAUNCHER_TEST_MISSING", missing.c_str(), 1);
            if (!drivers.empty())
                setenv("LIBGL_DRIVERS_PATH", drivers.c_str(), 1);
            if (!errors.empty() && !freopen(errors.c_str(), "w", stderr))
                _exit(126);
            execl(path.c_str(), path.c_str(), (char *)nullptr);
            _exit(127);
        }
    }

    // The exit status, or -1 when the process still runs after `seconds` (on an idle
    // machine).
    static int WaitForExit(pid_t pid, double seconds)
    {
        for (int waited = 0; waited < seconds * testkit::Patience() * 100; waited++)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    int WaitForLauncher()
    {
        int status = WaitForExit(launcher, 60);
        if (status >= 0)
            launcher = 0;
        return status;
    }

    // The game's window appears: its process (a child of this test now) is kept.
    bool WaitForGameWindow()
    {
        std::string window = testkit::FindWindow("--name '^Plinx!$'", 60 * testkit::Patience());
        std::string pid = window.empty() ? "" : Shell("xdotool getwindowpid " + window + " 2>/dev/null");
        game = (pid_t)atoi(pid.c_str());
        return game > 0;
    }

    bool WaitForLog(const std::string &text)
    {
        for (int waited = 0; waited < 600 * testkit::Patience(); waited++)
        {
            if (testkit::ReadFile(logPath).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The first shown window of that title whose contents are drawn (more than its
    // background's colour) within `seconds` (on an idle machine); "" when none came.
    static std::string DrawnWindow(const std::string &title, double seconds)
    {
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds((int)(seconds * testkit::Patience() * 1000));
        while (std::chrono::steady_clock::now() < end)
        {
            std::string window = Shell("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null | head -1");
            window = window.substr(0, window.find('\n'));
            if (!window.empty() &&
                atoi(Shell("import -window " + window + " ppm:- 2>/dev/null | identify -format %k - 2>/dev/null")
                         .c_str()) > 3)
                return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    static bool Shown(const std::string &title, const std::string &window)
    {
        std::string shown = "\n" + Shell("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null");
        return shown.find("\n" + window + "\n") != std::string::npos;
    }

    // Waits for a dialog of that title to be drawn, keeps a screenshot of it and presses
    // `key` in it until it has gone (a dialog just shown may not take keys yet).
    bool PressInDialog(const std::string &title, const std::string &key, const std::string &screenshot)
    {
        std::string window = DrawnWindow(title, 30);
        if (window.empty())
            return false;
        if (!screenshot.empty())
            Shell("import -window root '" + screenshot + "' 2>/dev/null");
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int)(30 * testkit::Patience() * 1000));
        while (Shown(title, window))
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Shell("xdotool key --window " + window + " " + key + " 2>/dev/null");
            for (int look = 0; look < 10 * testkit::Patience() && Shown(title, window); look++)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    testkit::TempDir home;
    std::string logPath;
    pid_t launcher = 0;
    pid_t game = 0;
};

} // namespace

TEST_F(LauncherDisplayTest, StartsTheGameFromItsFolderAndEnds)
{
    StartLauncher(PLINX_LAUNCHER_EXECUTABLE, "");
    EXPECT_EQ(WaitForLauncher(), 0);
    ASSERT_TRUE(WaitForGameWindow());
    EXPECT_TRUE(WaitForLog("Splash started")) << testkit::ReadFile(logPath);
    EXPECT_EQ(ProcLink(game, "exe"), std::filesystem::canonical(PLINX_GAME_EXECUTABLE).string());
    EXPECT_EQ(ProcLink(game, "cwd"), std::filesystem::canonical(PLINX_BUILD_DIR).string());
    EXPECT_EQ(testkit::ReadFile("/proc/" + std::to_string(game) + "/cmdline"),
              std::string(PLINX_GAME_EXECUTABLE) + std::string(1, '\0'));
}

TEST_F(LauncherDisplayTest, FailedCheckShowsTheDialog)
{
    // Ok closes the dialog and starts nothing.
    StartLauncher(PLINX_LAUNCHER_EXECUTABLE, "gl33");
    ASSERT_TRUE(PressInDialog("^Graphics Check$", "Return", std::string(PLINX_BUILD_DIR) + "/launcher_dialog.png"));
    EXPECT_EQ(WaitForLauncher(), 1);
    // A game the launcher had started would be this test's child by now (it was started
    // before the launcher ended, and this test is the sub-reaper).
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no process was started";
    EXPECT_FALSE(testkit::FileExists(logPath));

    // "Ignore ..." (Alt+I) starts the game.
    StartLauncher(PLINX_LAUNCHER_EXECUTABLE, "sdl");
    ASSERT_TRUE(PressInDialog("^Graphics Check$", "alt+i", ""));
    EXPECT_EQ(WaitForLauncher(), 0);
    ASSERT_TRUE(WaitForGameWindow());
    EXPECT_TRUE(WaitForLog("Splash started")) << testkit::ReadFile(logPath);
}

// A graphics driver that cannot be loaded (none in the driver folder): the game draws on
// the processor and shows its pictures from memory, so the launcher starts it, asking
// nothing to be installed.
TEST_F(LauncherDisplayTest, AGraphicsDriverThatCannotBeLoadedStillStartsTheGame)
{
    testkit::TempDir noDrivers;
    StartLauncher(PLINX_LAUNCHER_EXECUTABLE, "", noDrivers.Path());
    EXPECT_EQ(WaitForLauncher(), 0);
    ASSERT_TRUE(WaitForGameWindow());
    EXPECT_TRUE(WaitForLog("Splash started")) << testkit::ReadFile(logPath);
}

// Where the display shows no pictures from memory (no shared memory) and no graphics
// driver can be loaded, the check finds OpenGL missing, and its dialog shows on that
// display. A bare X server starts again as its last client leaves and turns away a
// connection made meanwhile; this one ends there instead, so a dialog that connected
// only after the check had let go of the display would never show.
TEST_F(LauncherDisplayTest, TheDialogOfAFailedCheckShowsOnTheDisplayItChecked)
{
    // Writing the settings asks the desktop's size and stays connected to the display of
    // the time: that must not be this server, which nothing but the launcher may hold.
    testkit::WriteWindowedSettings(home.Path(), false);
    testkit::OwnXServer server;
    ASSERT_TRUE(server.Start(1024, 768, {"-terminate", "-extension", "MIT-SHM"}));
    testkit::TempDir noDrivers, errors;
    StartLauncher(PLINX_LAUNCHER_EXECUTABLE, "", noDrivers.Path(), errors.File("stderr.txt"));
    // The test's own looks at the display wait for the check's last failure: a look that
    // came and went before the launcher connected would end the server.
    bool told = false;
    for (int waited = 0; waited < 600 * testkit::Patience() && !told; waited++)
    {
        told = testkit::ReadFile(errors.File("stderr.txt")).find("OpenGL") != std::string::npos;
        if (!told)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(told) << testkit::ReadFile(errors.File("stderr.txt"));
    EXPECT_TRUE(PressInDialog("^Graphics Check$", "Return", "")) << testkit::ReadFile(errors.File("stderr.txt"));
    EXPECT_EQ(WaitForLauncher(), 1);
}

// Started outside the desktop session (no display named) the launcher tells that there
// is no display, not that OpenGL is missing, and starts nothing.
TEST_F(LauncherDisplayTest, NoDisplayIsTold)
{
    std::string said = Shell("cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME='" + home.Path() +
                             "' '" PLINX_LAUNCHER_EXECUTABLE "' 2>&1; echo status=$?");
    EXPECT_NE(said.find("There is no graphical display to start the game on."), std::string::npos) << said;
    EXPECT_EQ(said.find("OpenGL version 3.3"), std::string::npos) << said;
    EXPECT_NE(said.find("status=1"), std::string::npos) << said;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no process was started";
}

TEST_F(LauncherDisplayTest, MissingGameIsReported)
{
    // A launcher copied with its dialogs module into a folder without the game: its message
    // box names what it could not start.
    testkit::TempDir alone;
    std::filesystem::path built(PLINX_LAUNCHER_EXECUTABLE);
    std::filesystem::copy_file(built, alone.File("Plinx_Launcher"));
    std::filesystem::copy_file(built.parent_path() / "libplat_dialogs_gtk.so", alone.File("libplat_dialogs_gtk.so"));
    StartLauncher(alone.File("Plinx_Launcher"), "");
    ASSERT_TRUE(PressInDialog("^Plinx!$", "Return", std::string(PLINX_BUILD_DIR) + "/launcher_missing_game.png"));
    EXPECT_EQ(WaitForLauncher(), 1);
}

TEST_F(LauncherDisplayTest, InstalledGameRunsFromItsLauncher)
{
    // A prefix with a space in it: the desktop entry quotes the launcher's path.
    testkit::TempDir temporary;
    const std::string prefix = temporary.File("Plinx Games");
    std::string install = std::string("'") + PLINX_CMAKE_COMMAND + "' --install '" + PLINX_BUILD_DIR + "' --prefix '" +
                          prefix + "' >/dev/null 2>&1; echo $?";
    ASSERT_EQ(Shell(install), "0\n");
    const std::string bin = prefix + "/bin";
    const std::string gameFolder = prefix + "/share/plinx";
    for (const std::string &file :
         {bin + "/Plinx_Launcher", bin + "/Plinx_DX9", gameFolder + "/Data/VeraBd.ttf",
          gameFolder + "/Data/Common/CommonTexts/English.txt", gameFolder + "/Data/Help/GraphicsRuntime.html",
          prefix + "/share/icons/hicolor/16x16/apps/plinx.png",
          prefix + "/share/icons/hicolor/256x256/apps/plinx.png"})
        EXPECT_TRUE(testkit::FileExists(file)) << file;
    EXPECT_FALSE(testkit::FileExists(gameFolder + "/Data/.datagen.stamp"));

    const std::string entry = prefix + "/share/applications/plinx.desktop";
    EXPECT_NE(testkit::ReadFile(entry).find("\nExec=\"" + bin + "/Plinx_Launcher\"\n"), std::string::npos)
        << testkit::ReadFile(entry);
    EXPECT_EQ(Shell("desktop-file-validate '" + entry + "' 2>&1; echo $?"), "0\n");

    StartLauncher(bin + "/Plinx_Launcher", "");
    EXPECT_EQ(WaitForLauncher(), 0);
    ASSERT_TRUE(WaitForGameWindow());
    EXPECT_TRUE(WaitForLog("Splash started")) << testkit::ReadFile(logPath);
    // The installed game, running from its installed data (not the build tree's).
    EXPECT_EQ(ProcLink(game, "exe"), std::filesystem::canonical(bin + "/Plinx_DX9").string());
    EXPECT_EQ(ProcLink(game, "cwd"), std::filesystem::canonical(gameFolder).string());
    // The entry's window class is the game window's (the launcher that the entry starts
    // has ended): desktops tie the running game to its entry and icon by it.
    const std::string entryText = testkit::ReadFile(entry);
    const size_t classKey = entryText.find("\nStartupWMClass=");
    ASSERT_NE(classKey, std::string::npos) << entryText;
    const size_t classStart = classKey + strlen("\nStartupWMClass=");
    const std::string windowClass = entryText.substr(classStart, entryText.find('\n', classStart) - classStart);
    EXPECT_EQ(Shell("xdotool search --onlyvisible --class '^" + windowClass + "$' getwindowpid %@ 2>/dev/null"),
              std::to_string(game) + "\n");

    // A player whose home folder is not there has no per-user folder: the game still
    // starts, its log and files are not written into the installed game's folder (which
    // keeps only its Data), and the first file it keeps, the start-up settings after the
    // version check, is told as not saved before its settings dialog shows.
    kill(game, SIGTERM);
    ASSERT_GE(WaitForExit(game, 20), 0);
    game = fork();
    if (game == 0)
    {
        setenv("HOME", (home.Path() + "/missing").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        if (chdir("/") == 0)
            execl((bin + "/Plinx_DX9").c_str(), "Plinx_DX9", (char *)nullptr);
        _exit(127);
    }
    const std::string unsaved = "^Problem Creating to Resolution File$";
    const std::string window = DrawnWindow(unsaved + "|^Plinx! Settings$", 30);
    ASSERT_FALSE(window.empty());
    std::vector<std::string> held;
    for (const auto &entry : std::filesystem::directory_iterator(gameFolder))
        held.push_back(entry.path().filename().string());
    EXPECT_EQ(held, std::vector<std::string>{"Data"});
    EXPECT_TRUE(Shown(unsaved, window));

    // Uninstalling takes every installed file and the game's own folders away; the
    // folders other programs share stay.
    std::string uninstall = std::string("'") + PLINX_CMAKE_COMMAND + "' '-DPLINX_MANIFEST=" + PLINX_BUILD_DIR +
                            "/install_manifest.txt' -P '" + PLINX_SOURCE_DIR +
                            "/cmake/PlinxUninstall.cmake' >/dev/null 2>&1; echo $?";
    ASSERT_EQ(Shell(uninstall), "0\n");
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(prefix))
        if (!entry.is_directory() || entry.path().filename() == "plinx")
            left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_directory(prefix + "/share/applications"));
}
