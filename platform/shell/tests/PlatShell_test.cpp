/*
 * Exercises the shell module through its public calls only: folders from the XDG variables, the
 * country from the locale variables, the open seam, the user name and random bytes, the
 * game-folder search, starting programs and the run-once lock. ShellTest clears the four locale
 * variables before each test and restores them afterwards, and it resets the seam to the real
 * functions, so no test sees the caller's locale or another test's swapped functions. Most tests
 * walk a table of rows under SCOPED_TRACE labels. The lock tests fork a child that holds the lock
 * while the parent checks it.
 */
#include "PlatShell.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Testkit.h"

class ShellTest : public testkit::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // PlatShellGetUserCountry reads these four in order, so any value left from the
        // environment that runs the tests would decide its results.
        for (const char *name : {"LC_ALL", "LC_ADDRESS", "LC_MESSAGES", "LANG"})
        {
            const char *value = getenv(name);
            // `set` is kept apart from `value` because a variable set to "" is not the same as one
            // that is unset, and TearDown must bring back whichever it was.
            savedLocale.push_back({name, value ? value : "", value != nullptr});
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const Saved &saved : savedLocale)
            if (saved.set)
                setenv(saved.name, saved.value.c_str(), 1);
            else
                unsetenv(saved.name);
        // Done here rather than in each test, so a failing assertion that ends a test early still
        // leaves the real functions for the next one.
        PlatShellSetFunctions(nullptr);
        TempHomeTest::TearDown();
    }

    struct Saved
    {
        const char *name;
        std::string value;
        bool set;
    };
    std::vector<Saved> savedLocale;
};

TEST_F(ShellTest, DataFolderFollowsXdgAndIsCreated)
{
    struct Row
    {
        const char *label;
        bool set;
        std::string dataHome;
        std::string expected;
    } rows[] = {
        {"absolute", true, Home() + "/xdg/data//", Home() + "/xdg/data"},
        {"relative is ignored", true, "relative/data", Home() + "/.local/share"},
        {"unset", false, "", Home() + "/.local/share"},
    };
    // The second row creates $HOME/.local/share, so the third row finds it already there; the 0700
    // check still holds because it was created with that mode.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        if (row.set)
            setenv("XDG_DATA_HOME", row.dataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        char out[512];
        ASSERT_TRUE(PlatShellGetDataFolder(out, sizeof(out))) << PlatShellGetErrorText();
        EXPECT_EQ(std::string(out), row.expected);
        struct stat info;
        ASSERT_EQ(stat(out, &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }

    // Eight bytes cannot hold any of these paths, so the call fails and leaves a reason rather
    // than a cut-off folder.
    char small[8];
    EXPECT_FALSE(PlatShellGetDataFolder(small, sizeof(small)));
    EXPECT_STRNE(PlatShellGetErrorText(), "");
    // A path below a regular file can never be created, so the creation step fails even though the
    // buffer is large enough.
    setenv("XDG_DATA_HOME", (Home() + "/file/below").c_str(), 1);
    testkit::WriteFile(Home() + "/file", "");
    char out[512];
    EXPECT_FALSE(PlatShellGetDataFolder(out, sizeof(out)));

    // A HOME that names no folder (none there, or a file) gives no data folder, and none
    // is made for it.
    unsetenv("XDG_DATA_HOME");
    for (const std::string &home : {Home() + "/gone/away", Home() + "/file"})
    {
        SCOPED_TRACE(home);
        setenv("HOME", home.c_str(), 1);
        EXPECT_FALSE(PlatShellGetDataFolder(out, sizeof(out)));
        EXPECT_NE(std::string(PlatShellGetErrorText()).find("Home folder " + home + " is not there"),
                  std::string::npos)
            << PlatShellGetErrorText();
    }
    setenv("HOME", Home().c_str(), 1);
    // Checks that the failed calls for the missing home created nothing along the way.
    EXPECT_FALSE(std::filesystem::exists(Home() + "/gone"));
}

TEST_F(ShellTest, DesktopFolderFromUserDirs)
{
    struct Row
    {
        const char *label;
        const char *dirsFile; // NULL: no file
        std::string expected;
    } rows[] = {
        {"no file", nullptr, Home() + "/Desktop"},
        {"relative to home", "# made by xdg-user-dirs\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch/\"\n",
         Home() + "/Schreibtisch"},
        {"absolute", "  XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        {"unusable value", "XDG_DESKTOP_DIR=\"desk\"\n", Home() + "/Desktop"},
    };
    // Made once; each row then rewrites or removes user-dirs.dirs, so rows do not depend on one
    // another.
    mkdir((Home() + "/.config").c_str(), 0700);
    // The rows show that comment lines and other keys are skipped, $HOME is expanded, a trailing
    // separator is dropped, leading spaces are allowed, and a relative value falls back to
    // $HOME/Desktop.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        std::string file = Home() + "/.config/user-dirs.dirs";
        if (row.dirsFile)
            testkit::WriteFile(file, row.dirsFile);
        else
            unlink(file.c_str());
        char out[512];
        ASSERT_TRUE(PlatShellGetDesktopFolder(out, sizeof(out)));
        EXPECT_EQ(std::string(out), row.expected);
    }
}

TEST_F(ShellTest, CountryFromLocale)
{
    struct Row
    {
        std::vector<std::pair<const char *, const char *>> variables;
        const char *country; // NULL: none
    } rows[] = {
        {{{"LANG", "en_GB.UTF-8"}}, "GB"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "de_at@euro"}}, "AT"},
        {{{"LANG", "en_US"}, {"LC_ADDRESS", "fr_CA.UTF-8"}}, "CA"},
        {{{"LC_MESSAGES", "nl_BE"}}, "BE"},
        {{{"LANG", "C.UTF-8"}}, nullptr},
        {{{"LANG", "POSIX"}}, nullptr},
        {{{"LANG", "en_GBR"}}, nullptr},
        {{}, nullptr},
    };
    // LC_ALL beats LANG, LC_ADDRESS beats LANG, and a lower-case territory followed by a modifier
    // ("de_at@euro") is still read and upper-cased. C, POSIX and a three-letter territory give
    // none.
    for (const Row &row : rows)
    {
        for (const char *name : {"LC_ALL", "LC_ADDRESS", "LC_MESSAGES", "LANG"})
            unsetenv(name);
        std::string label;
        for (const auto &variable : row.variables)
        {
            setenv(variable.first, variable.second, 1);
            label += std::string(variable.first) + "=" + variable.second + " ";
        }
        SCOPED_TRACE(label);
        // Three bytes hold exactly two letters and the terminator, so the call must fit the
        // smallest buffer that can hold a result.
        char out[3] = "xx";
        bool found = PlatShellGetUserCountry(out, sizeof(out));
        EXPECT_EQ(found, row.country != nullptr);
        if (row.country)
        {
            EXPECT_STREQ(out, row.country);
        }
    }
}

// Only the accepted address reaches the recorder: a target that starts with "-" could be read by
// xdg-open as an option, and an empty or null target is refused before the seam is called.
TEST_F(ShellTest, OpenGoesThroughTheSeamAndRefusesOptionLikeTargets)
{
    testkit::ShellOpenRecorder recorder;
    EXPECT_TRUE(PlatShellOpen("https://www.fernbrooks.example/plinx/"));
    EXPECT_FALSE(PlatShellOpen("--help"));
    EXPECT_FALSE(PlatShellOpen(""));
    EXPECT_FALSE(PlatShellOpen(nullptr));
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0], "https://www.fernbrooks.example/plinx/");
}

TEST_F(ShellTest, UserNameAndRandomBytes)
{
    char name[64];
    ASSERT_TRUE(PlatShellGetUserName(name, sizeof(name))) << PlatShellGetErrorText();
    EXPECT_GT(strlen(name), 0u);
    // One byte holds only the terminator, so no name fits and the call must fail.
    char tiny[1];
    EXPECT_FALSE(PlatShellGetUserName(tiny, sizeof(tiny)));

    // With 2496 random bytes, each zero with chance 1/256, about 9.75 zeros are expected, so a
    // limit of 100 cannot fail by chance in practice, yet it still catches a buffer that was never
    // filled.
    unsigned char bytes[2496] = {};
    ASSERT_TRUE(PlatShellGetRandomBytes(bytes, sizeof(bytes)));
    int zeros = 0;
    for (unsigned char byte : bytes)
        zeros += byte == 0;
    // About 10 expected; all-zero would mean nothing was filled.
    EXPECT_LT(zeros, 100);
}

TEST_F(ShellTest, GameFolderIsFoundFromTheProgramsPlace)
{
    // A program folder with Data beside it, one in the installed layout, one with both,
    // and one where a Data folder is not the game's (no Common in it).
    const std::string root = Home() + "/games";
    // Data/Common is what marks a Data folder as the game's; the "foreign" folder has Data but no
    // Common, so it must be passed over.
    auto makeData = [](const std::string &folder) {
        std::filesystem::create_directories(folder + "/Data/Common");
    };
    const std::string installedBin = root + "/installed/bin";
    std::filesystem::create_directories(installedBin);
    makeData(installedBin + "/" + PLINX_GAME_FOLDER_FROM_PROGRAM);
    makeData(root + "/beside");
    std::filesystem::create_directories(root + "/both/bin");
    makeData(root + "/both/bin");
    makeData(root + "/both/bin/" + PLINX_GAME_FOLDER_FROM_PROGRAM);
    std::filesystem::create_directories(root + "/foreign/Data");
    // The last fallback is the folder that holds the compiled-in data folder, which is why the
    // foreign and missing program folders both end there.
    const std::string buildTree = std::filesystem::path(PLINX_DATA_DIR).parent_path().string();

    struct Row
    {
        const char *label;
        std::string program;
        std::string expected;
    } rows[] = {
        {"beside the program", root + "/beside", root + "/beside"},
        {"installed layout", installedBin,
         std::filesystem::weakly_canonical(installedBin + "/" + PLINX_GAME_FOLDER_FROM_PROGRAM).string()},
        {"beside wins", root + "/both/bin", root + "/both/bin"},
        {"a foreign Data folder: the build tree", root + "/foreign", buildTree},
        {"no such folder: the build tree", root + "/nowhere", buildTree},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        char out[4096];
        ASSERT_TRUE(PlatShellFindGameFolder(row.program.c_str(), out, sizeof(out))) << PlatShellGetErrorText();
        EXPECT_EQ(std::string(out), row.expected);
    }
    // The test program lives in the build tree, beside its Data.
    char out[4096];
    // With NULL the search starts from this test executable's folder, which holds Data in the
    // build tree, so the first place searched wins.
    ASSERT_TRUE(PlatShellFindGameFolder(nullptr, out, sizeof(out)));
    char program[4096];
    ASSERT_TRUE(PlatShellGetProgramFolder(program, sizeof(program)));
    EXPECT_EQ(std::string(out), std::filesystem::canonical(program).string());
    char tiny[4];
    // Four bytes cannot hold the absolute game folder, so the search reports failure.
    EXPECT_FALSE(PlatShellFindGameFolder(root.c_str(), tiny, sizeof(tiny)));
}

TEST_F(ShellTest, StartProgramRunsItInItsFolderWithNoArguments)
{
    // The started program writes where it runs and how many arguments it got.
    const std::string folder = Home() + "/game folder";
    std::filesystem::create_directories(folder);
    const std::string program = Home() + "/probe";
    // The probe writes to a .part file and then renames it, so the polling loop never reads a
    // half-written result.
    testkit::WriteFile(program, "#!/bin/sh\necho \"$(pwd) $#\" > \"$HOME/probe.out.part\"\n"
                                "mv \"$HOME/probe.out.part\" \"$HOME/probe.out\"\n");
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    ASSERT_TRUE(PlatShellStartProgram(program.c_str(), folder.c_str())) << PlatShellGetErrorText();
    // Polls for up to 500 × 10 ms = 5 s, because PlatShellStartProgram does not wait for the
    // program.
    for (int waited = 0; waited < 500 && !testkit::FileExists(Home() + "/probe.out"); waited++)
        usleep(10000);
    // "<folder> 0" proves both the working folder and that no arguments were passed.
    EXPECT_EQ(testkit::ReadFile(Home() + "/probe.out"), folder + " 0\n");

    const std::string plain = Home() + "/not-executable";
    testkit::WriteFile(plain, "#!/bin/sh\n");
    struct Row
    {
        const char *label;
        std::string path;
        const char *folder;
        const char *reason; // part of the error text
    } rows[] = {
        {"missing program", Home() + "/Plinx_DX9", "/", "No such file"},
        {"not executable", plain, "/", "Permission denied"},
        {"missing folder", program, "/no/such/folder", "No such file"},
        {"relative path", "probe", "/", "Not an absolute path"},
        {"no path", "", "/", "No program"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(PlatShellStartProgram(row.path.c_str(), row.folder));
        EXPECT_NE(std::string(PlatShellGetErrorText()).find(row.reason), std::string::npos)
            << PlatShellGetErrorText();
    }
}

// The lock file: another process holding it is told (0) until that process ends; a
// program started by the holder (a web page's browser) does not get it along; a folder
// that is not there cannot tell (-1, with the reason).
TEST_F(ShellTest, ALockFileTellsAnotherRunningProcessOnly)
{
    const std::string lock = Home() + "/Running.lock";
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Maps the results -1, 0 and 1 to the single characters '0', '1' and '2' for the pipe.
        char held = (char)('1' + PlatShellHoldLockFile(lock.c_str()));
        char go;
        // The child blocks on the read until the parent says go, so the lock stays held while the
        // parent checks it.
        if (write(fromChild[1], &held, 1) != 1 || read(toChild[0], &go, 1) != 1)
            _exit(1);
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(fromChild[0], &held, 1), 1);
    EXPECT_EQ(held, '2') << "the first process takes it";
    EXPECT_EQ(PlatShellHoldLockFile(lock.c_str()), 0) << "held by the other process";
    EXPECT_NE(std::string(PlatShellGetErrorText()).find("held by another process"), std::string::npos);
    // Releasing the child and waiting for it to exit makes the lock free before the next call.
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    for (int end : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        close(end);
    EXPECT_EQ(PlatShellHoldLockFile(lock.c_str()), 1) << "free once the other has ended";

    // A program this one starts lists its open files: the lock file is not among them.
    const std::string program = Home() + "/probe";
    // The script lists its own open descriptors; a lock descriptor that crossed exec would show up
    // as a link to Running.lock.
    testkit::WriteFile(program, "#!/bin/sh\nls -l /proc/$$/fd/ > \"$HOME/fds.part\"\n"
                                "mv \"$HOME/fds.part\" \"$HOME/fds\"\n");
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    ASSERT_TRUE(PlatShellStartProgram(program.c_str(), Home().c_str())) << PlatShellGetErrorText();
    for (int waited = 0; waited < 500 && !testkit::FileExists(Home() + "/fds"); waited++)
        usleep(10000);
    ASSERT_TRUE(testkit::FileExists(Home() + "/fds"));
    EXPECT_EQ(testkit::ReadFile(Home() + "/fds").find("Running.lock"), std::string::npos)
        << testkit::ReadFile(Home() + "/fds");

    // The missing folder makes the lock file impossible to create, which is the "cannot be told"
    // case.
    EXPECT_EQ(PlatShellHoldLockFile((Home() + "/no/such/folder/Running.lock").c_str()), -1);
    EXPECT_NE(std::string(PlatShellGetErrorText()).find("No such file"), std::string::npos) << PlatShellGetErrorText();
}

// Where the lock file cannot be written or cannot stand, a second running copy is still told:
// a per-user folder copied from elsewhere with read-only modes (the lock file locked as it is,
// or the folder itself where none can be made), a link in the lock file's place (the folder
// locked, nothing made where the link points) or a folder there. Without that both copies
// ran and wrote the same player's files.
TEST_F(ShellTest, ALockFileThatCannotBeWrittenOrStandStillTellsASecondCopy)
{
    enum Setup
    {
        READ_ONLY_LOCK_FILE,
        READ_ONLY_FOLDER,
        LINK_IN_ITS_PLACE,
        FOLDER_IN_ITS_PLACE,
    };
    struct Row
    {
        const char *label;
        Setup setup;
    } rows[] = {
        {"a read-only lock file", READ_ONLY_LOCK_FILE},
        {"a read-only folder with no lock file", READ_ONLY_FOLDER},
        {"a link to a file elsewhere that is not there", LINK_IN_ITS_PLACE},
        {"a folder in its place", FOLDER_IN_ITS_PLACE},
    };
    // Each row gets its own folder and its own link target, so one row's lock or leftovers cannot
    // affect the next.
    int index = 0;
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::string folder = Home() + "/copied" + std::to_string(index);
        const std::string lock = folder + "/Running.lock";
        const std::string elsewhere = Home() + "/elsewhere" + std::to_string(index++);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        std::unique_ptr<testkit::ReadOnlyPath> readOnly;
        if (row.setup == READ_ONLY_LOCK_FILE)
        {
            testkit::WriteFile(lock, "");
            readOnly = std::make_unique<testkit::ReadOnlyPath>(lock);
        }
        else if (row.setup == READ_ONLY_FOLDER)
            readOnly = std::make_unique<testkit::ReadOnlyPath>(folder);
        else if (row.setup == LINK_IN_ITS_PLACE)
            ASSERT_EQ(symlink(elsewhere.c_str(), lock.c_str()), 0);
        else
            ASSERT_TRUE(std::filesystem::create_directory(lock));
        // Some environments can write regardless of modes; there the read-only rows would test
        // nothing.
        if (readOnly && !readOnly->Works())
            GTEST_SKIP() << "this file system cannot make a path read-only";
        // Each call opens the file anew, as a second process would: a lock of its own.
        EXPECT_EQ(PlatShellHoldLockFile(lock.c_str()), 1) << PlatShellGetErrorText();
        EXPECT_EQ(PlatShellHoldLockFile(lock.c_str()), 0) << PlatShellGetErrorText();
        std::error_code error;
        // symlink_status counts the link itself. Only in the read-only folder case was nothing
        // there before, and the folder is locked instead of a file being made in it.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(lock, error)), row.setup != READ_ONLY_FOLDER);
        // The link target must stay missing: locking through the link must not create a file where
        // it points.
        EXPECT_FALSE(testkit::FileExists(elsewhere));
    }
}
