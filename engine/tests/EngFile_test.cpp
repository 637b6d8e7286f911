#include "EngFile.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "EngDebug.h"
#include "Testkit.h"
#include "TestkitSeams.h"

using testkit::ReadFile;
using testkit::WriteFile;

class FileTest : public testkit::TempHomeTest
{
protected:
    std::string Path(const std::string &name) const { return home->File(name); }
};

TEST_F(FileTest, OpenRefusalsAndReports)
{
    struct Row
    {
        const char *label;
        bool (*open)(EngFile &, const char *);
        const char *name;
        const char *logged; // NULL: nothing logged
    } rows[] = {
        {"read, no name, quiet", [](EngFile &f, const char *n) { return f.OpenForReading(n, false, false); }, "",
         nullptr},
        {"read, no name, reporting", [](EngFile &f, const char *n) { return f.OpenForReading(n, false, true); },
         nullptr, "No filename specified"},
        {"read, missing, quiet", [](EngFile &f, const char *n) { return f.OpenForReadingQuietly(n, true); },
         "/nonexistent/x", nullptr},
        {"read, missing, reporting", [](EngFile &f, const char *n) { return f.OpenForReading(n, true, true); },
         "/nonexistent/x", "Could not open file </nonexistent/x>"},
        {"create, no name", [](EngFile &f, const char *n) { return f.CreateForWriting(n, false); }, "",
         "No filename specified"},
        {"create, bad folder", [](EngFile &f, const char *n) { return f.CreateForWriting(n, false); },
         "/nonexistent/x", "Could not create file </nonexistent/x>"},
        {"append, bad folder", [](EngFile &f, const char *n) { return f.OpenForAppending(n, false); },
         "/nonexistent/x", "Could not open or create file </nonexistent/x>"},
        // Goes to the quick debug output only, which has no destination.
        {"write, bad folder", [](EngFile &f, const char *n) { return f.OpenForWriting(n, false); },
         "/nonexistent/x", nullptr},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        DebugShutdown();
        EngFile file;
        EXPECT_FALSE(row.open(file, row.name));
        EXPECT_FALSE(file.IsOpen());
        if (row.logged)
            EXPECT_TRUE(LogHas(row.logged));
        else
            EXPECT_EQ(DebugGetNumMessages(), 0);
    }
}

TEST_F(FileTest, WrongDirectionAndClosedRefusals)
{
    WriteFile(Path("in.bin"), "abcdef");
    EngFile reader;
    ASSERT_TRUE(reader.OpenForReading(Path("in.bin").c_str(), false, true));
    EngFile writer;
    ASSERT_TRUE(writer.CreateForWriting(Path("out.bin").c_str(), false));
    EngFile closed;
    char buffer[16];

    struct Row
    {
        const char *label;
        bool result;
        const char *logged;
    } rows[] = {
        {"Write on reader", reader.Write("x", 1), "File is not open for writing"},
        {"FWrite on reader", reader.FWrite("x", 1) != 0, "File is not open for writing"},
        {"Printf on reader", reader.Printf("x"), "File is not open for writing"},
        {"Read on writer", writer.Read(buffer, 1, true), "File is not open for reading"},
        {"ReadLine on writer", writer.ReadLine(buffer, sizeof(buffer)), "File is not open for reading"},
        {"Read on closed", closed.Read(buffer, 1, false), "File is not open"},
        {"Write on closed", closed.Write("x", 1), "File is not open"},
        {"Read to NULL", reader.Read(nullptr, 1, false), "Nowhere to read to"},
        {"Write from NULL", writer.Write(nullptr, 1), "Nowhere to write from"},
        {"MoveToEnd on closed", closed.MoveToEnd(), "File is not opened"},
        {"GetSize on closed", closed.GetSize() != 0, "File is not opened"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(row.result);
        EXPECT_TRUE(LogHas(row.logged));
    }
    writer.Close();
    EXPECT_EQ(ReadFile(Path("out.bin")), "");
}

TEST_F(FileTest, ReadSizes)
{
    WriteFile(Path("three.bin"), "abc");
    EngFile file;
    char buffer[8] = "zzzzzzz";

    ASSERT_TRUE(file.OpenForReading(Path("three.bin").c_str(), false, true));
    EXPECT_FALSE(file.Read(buffer, 0, false));
    EXPECT_EQ(DebugGetNumMessages(), 0);
    EXPECT_FALSE(file.Read(buffer, 0, true));
    EXPECT_TRUE(LogHas("Could not read from file"));

    // A partial read is reported whatever the flag.
    EXPECT_FALSE(file.Read(buffer, 5, false));
    EXPECT_TRUE(LogHas("Problem reading from file [ read 3 not 5 ]"));
    EXPECT_FALSE(file.Read(buffer, 1, false));

    ASSERT_TRUE(file.OpenForReading(Path("three.bin").c_str(), false, true));
    EXPECT_TRUE(file.Read(buffer, 3, true));
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(FileTest, ReopeningClosesTheOldStream)
{
    WriteFile(Path("a.txt"), "first");
    EngFile file;
    ASSERT_TRUE(file.CreateForWriting(Path("b.txt").c_str(), false));
    ASSERT_TRUE(file.OpenForReading(Path("a.txt").c_str(), false, true));
    EXPECT_TRUE(LogHas("File was already opened [" + Path("a.txt") + "]"));
    EXPECT_TRUE(file.IsReading());
}

TEST_F(FileTest, ReadLineKeepsNewlineAndDropsWindowsReturnInTextMode)
{
    WriteFile(Path("lines.txt"), "one\r\ntwo\nthree");
    struct Row
    {
        bool textMode;
        const char *lines[3];
    } rows[] = {
        {true, {"one\n", "two\n", "three"}},
        {false, {"one\r\n", "two\n", "three"}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.textMode);
        EngFile file;
        ASSERT_TRUE(file.OpenForReading(Path("lines.txt").c_str(), row.textMode, true));
        char line[64];
        for (const char *expected : row.lines)
        {
            ASSERT_TRUE(file.ReadLine(line, sizeof(line)));
            EXPECT_STREQ(line, expected);
        }
        EXPECT_FALSE(file.ReadLine(line, sizeof(line)));
    }
    EXPECT_EQ(DebugGetNumMessages(), 0);
}

TEST_F(FileTest, WritingModesAndPrintf)
{
    std::string name = Path("w.txt");
    WriteFile(name, "old contents that must go");
    {
        EngFile file;
        ASSERT_TRUE(file.OpenForWriting(name.c_str(), true));
        EXPECT_TRUE(file.Printf("%s", ""));
        EXPECT_TRUE(file.Printf("n=%d;", 42));
        EXPECT_EQ(file.FWrite("ab", 2), 2u);
    }
    EXPECT_EQ(ReadFile(name), "n=42;ab");
    {
        EngFile file;
        ASSERT_TRUE(file.OpenForAppending(name.c_str(), false));
        EXPECT_TRUE(file.Write("+", 1));
        EXPECT_FALSE(file.Write("+", 0));
        EXPECT_TRUE(LogHas("Could not write to file"));
    }
    EXPECT_EQ(ReadFile(name), "n=42;ab+");
    {
        // A text longer than the formatting room is cut, never overrun.
        EngFile file;
        ASSERT_TRUE(file.CreateForWriting(name.c_str(), true));
        EXPECT_TRUE(file.Printf("%s", std::string(5000, 'x').c_str()));
    }
    EXPECT_EQ(ReadFile(name), std::string(ENG_FILE_PRINTF_SIZE - 1, 'x'));
}

// A link where a file is written, to a file elsewhere or to none yet, is refused in every
// writing mode and reported: the file it points to keeps its bytes and none is made. A
// link is still read through.
TEST_F(FileTest, WritingNeverFollowsALink)
{
    const std::string outside = Path("outside.txt"), missing = Path("missing.txt");
    const std::string toFile = Path("to-file"), toNothing = Path("to-nothing");
    WriteFile(outside, "kept");
    ASSERT_EQ(symlink(outside.c_str(), toFile.c_str()), 0);
    ASSERT_EQ(symlink(missing.c_str(), toNothing.c_str()), 0);
    struct Row
    {
        const char *label;
        bool (*open)(EngFile &, const char *);
    } rows[] = {
        {"create", [](EngFile &f, const char *n) { return f.CreateForWriting(n, false); }},
        {"write", [](EngFile &f, const char *n) { return f.OpenForWriting(n, true); }},
        {"append", [](EngFile &f, const char *n) { return f.OpenForAppending(n, false); }},
    };
    for (const Row &row : rows)
        for (const std::string &link : {toFile, toNothing})
        {
            SCOPED_TRACE(std::string(row.label) + " " + link);
            DebugShutdown();
            EngFile file;
            EXPECT_FALSE(row.open(file, link.c_str()));
            EXPECT_FALSE(file.IsOpen());
            EXPECT_TRUE(LogHas("Not writing through the link <" + link + ">"));
        }
    EXPECT_EQ(ReadFile(outside), "kept");
    EXPECT_FALSE(testkit::FileExists(missing));
    EngFile reader;
    char bytes[4];
    EXPECT_TRUE(reader.OpenForReading(toFile.c_str(), false, true));
    EXPECT_TRUE(reader.Read(bytes, 4, true));
}

// Running from the game's folder, a relative path is one of the installed game's files:
// every way of writing, deleting, making or moving one is refused and reported, and the
// folder keeps what it held; reads go on, and so do writes on absolute paths (where the
// per-user folder is).
TEST_F(FileTest, RelativePathsCanBeMadeReadOnly)
{
    const std::string game = Path("game");
    ASSERT_TRUE(EngFileCreateDirectory(game.c_str(), true));
    WriteFile(game + "/Installed.txt", "installed");
    testkit::WorkingFolder inGame(game);
    ASSERT_TRUE(inGame.Entered());
    EngFileSetRelativePathsReadOnly(true);
    struct Reset
    {
        ~Reset() { EngFileSetRelativePathsReadOnly(false); }
    } reset;
    struct Row
    {
        const char *label;
        bool (*write)();
        const char *refused; // the relative path the report names
    } rows[] = {
        {"create", [] { return EngFile().CreateForWriting("LogFile.txt", false); }, "LogFile.txt"},
        {"write", [] { return EngFile().OpenForWriting("./Resolution.dat", false); }, "./Resolution.dat"},
        {"append", [] { return EngFile().OpenForAppending("Installed.txt", true); }, "Installed.txt"},
        {"delete", [] { return EngFileDelete("Installed.txt", true); }, "Installed.txt"},
        {"folder", [] { return EngFileCreateDirectory("./Users", true); }, "./Users"},
        {"move out", [] { return EngFileMoveFile("Installed.txt", "Moved.txt"); }, "Installed.txt"},
        {"replace", [] { return EngFileReplaceFile("Installed.txt", ".\\Users.dat"); }, "Installed.txt"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        DebugShutdown();
        EXPECT_FALSE(row.write());
        EXPECT_TRUE(LogHas(std::string("Not writing into the game's folder <") + row.refused + ">"));
    }
    std::vector<std::string> held;
    for (const auto &entry : std::filesystem::directory_iterator(game))
        held.push_back(entry.path().filename().string());
    EXPECT_THAT(held, testing::ElementsAre("Installed.txt"));
    EXPECT_EQ(ReadFile(game + "/Installed.txt"), "installed");

    char bytes[9];
    EXPECT_TRUE(EngFileOpenReadAndClose("Installed.txt", false, bytes, 9));
    // A relative target of a move from an absolute place is refused too.
    const std::string own = Path("own.txt");
    WriteFile(own, "own");
    EXPECT_FALSE(EngFileMoveFile(own.c_str(), "Own.txt"));
    EXPECT_FALSE(testkit::FileExists(game + "/Own.txt"));
    EngFile writer;
    EXPECT_TRUE(writer.CreateForWriting(Path("kept.txt").c_str(), false));
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(EngFileReplaceFile(Path("kept.txt").c_str(), own.c_str()));
}

TEST_F(FileTest, GetSizeKeepsThePosition)
{
    WriteFile(Path("ten.bin"), "0123456789");
    EngFile file;
    ASSERT_TRUE(file.OpenForReading(Path("ten.bin").c_str(), false, true));
    char buffer[4];
    ASSERT_TRUE(file.Read(buffer, 4, true));
    EXPECT_EQ(file.GetSize(), 10u);
    ASSERT_TRUE(file.Read(buffer, 1, true));
    EXPECT_EQ(buffer[0], '4');

    EngFile writer;
    ASSERT_TRUE(writer.CreateForWriting(Path("grow.bin").c_str(), false));
    writer.Write("abc", 3);
    EXPECT_EQ(writer.GetSize(), 3u);
    writer.Write("d", 1);
    writer.Close();
    EXPECT_EQ(ReadFile(Path("grow.bin")), "abcd");
}

// Writes 64 KiB with the file size limit at 100 bytes (the signal the limit raises is
// ignored) and ends the process with 0 when the write failed with the short-write report.
static void WriteBeyondSizeLimit(const std::string &name, bool textMode)
{
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    EngFile file;
    file.CreateForWriting(name.c_str(), textMode);
    std::string big(1 << 16, 'x');
    bool written = file.Write(big.data(), (uint32_t)big.size());
    bool reported = false;
    for (int i = 0; i < DebugGetNumMessages(); i++)
        reported |= strstr(DebugGetMessage(i)->text, "Only wrote 100 of 65536 bytes to file") != nullptr;
    exit(!written && reported ? 0 : 1);
}

using FileDeathTest = FileTest;

// A short write loses data: it fails in text mode as in raw mode.
TEST_F(FileDeathTest, ShortWriteFailsInEveryMode)
{
    for (bool textMode : {true, false})
    {
        SCOPED_TRACE(textMode);
        std::string name = Path(textMode ? "short.txt" : "short.bin");
        EXPECT_EXIT(WriteBeyondSizeLimit(name, textMode), testing::ExitedWithCode(0), "");
    }
}

// A write that only reaches the stream's buffer is lost when the final flush fails: the
// close reports it, so writers never take an incomplete file for a finished one.
TEST_F(FileTest, CloseReportsALostFinalFlush)
{
    EngFile full;
    ASSERT_TRUE(full.CreateForWriting("/dev/full", false));
    char block[100] = {};
    EXPECT_TRUE(full.Write(block, sizeof(block)));
    EXPECT_FALSE(full.Close());
    EXPECT_TRUE(LogHas("Could not finish writing the file"));
    EXPECT_TRUE(full.Close());

    EngFile fine;
    ASSERT_TRUE(fine.CreateForWriting(home->File("fine.bin").c_str(), false));
    EXPECT_TRUE(fine.Write(block, sizeof(block)));
    EXPECT_TRUE(fine.Close());
}

TEST_F(FileTest, FolderFunctions)
{
    std::string folder = Path("made");
    EXPECT_FALSE(EngFileDirectoryExists(folder.c_str()));
    EXPECT_TRUE(EngFileCreateDirectory(folder.c_str(), true));
    EXPECT_TRUE(EngFileDirectoryExists(folder.c_str()));
    EXPECT_EQ(DebugGetNumMessages(), 0);

    EXPECT_FALSE(EngFileCreateDirectory(folder.c_str(), false));
    EXPECT_EQ(DebugGetNumMessages(), 0);
    EXPECT_FALSE(EngFileCreateDirectory(folder.c_str(), true));
    EXPECT_TRUE(LogHas("Failed to create directory <" + folder + ">"));

    // A folder is not a file, to any of the file functions.
    EXPECT_FALSE(EngFileExists(folder.c_str(), false));
    EXPECT_EQ(EngFileGetFileSize(folder.c_str(), false), 0u);
    EXPECT_FALSE(EngFileDelete(folder.c_str(), false));
    EXPECT_TRUE(EngFileDirectoryExists(folder.c_str()));

    WriteFile(Path("plain"), "x");
    EXPECT_FALSE(EngFileDirectoryExists(Path("plain").c_str()));
    EXPECT_FALSE(EngFileDirectoryExists(""));
}

TEST_F(FileTest, ExistsDeleteAndSize)
{
    std::string name = Path("five.bin");
    WriteFile(name, "12345");
    EXPECT_TRUE(EngFileExists(name.c_str(), true));
    EXPECT_EQ(EngFileGetFileSize(name.c_str(), false), 5u);
    EXPECT_TRUE(EngFileDelete(name.c_str(), true));
    EXPECT_EQ(DebugGetNumMessages(), 0);

    EXPECT_FALSE(EngFileExists(name.c_str(), false));
    EXPECT_EQ(DebugGetNumMessages(), 0);
    EXPECT_FALSE(EngFileExists(name.c_str(), true));
    EXPECT_TRUE(LogHas("File not found: " + name));
    EXPECT_FALSE(EngFileDelete(name.c_str(), true));
    EXPECT_TRUE(LogHas("Deletion failed."));
    EXPECT_EQ(EngFileGetFileSize(name.c_str(), false), 0u);
    EXPECT_TRUE(LogHas("( EngFileGetFileSize )    Could not open file <" + name + ">"));
    EXPECT_FALSE(EngFileExists(nullptr, false));
    EXPECT_TRUE(LogHas("No filename specified"));
}

TEST_F(FileTest, OpenReadAndCloseNeedsTheExactSize)
{
    std::string name = Path("four.bin");
    WriteFile(name, "abcd");
    char buffer[8] = "-------";
    EXPECT_FALSE(EngFileOpenReadAndClose(name.c_str(), false, buffer, 5));
    EXPECT_TRUE(LogHas("Invalid file size in <" + name + ">"));
    EXPECT_STREQ(buffer, "-------");
    EXPECT_TRUE(EngFileOpenReadAndClose(name.c_str(), false, buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_FALSE(EngFileOpenReadAndClose(Path("missing").c_str(), false, buffer, 4));
    EXPECT_TRUE(LogHas("( EngFileOpenReadAndClose )    Could not open file <"));
}

TEST_F(FileTest, MoveNeverOverwrites)
{
    std::string from = Path("from.txt");
    std::string to = Path("to.txt");
    WriteFile(from, "moving");
    WriteFile(to, "kept");
    EXPECT_FALSE(EngFileMoveFile(from.c_str(), to.c_str()));
    EXPECT_TRUE(LogHas("File <" + to + "> exists"));
    EXPECT_EQ(ReadFile(to), "kept");

    EngFileDelete(to.c_str(), true);
    EXPECT_TRUE(EngFileMoveFile(from.c_str(), to.c_str()));
    EXPECT_EQ(ReadFile(to), "moving");
    EXPECT_FALSE(testkit::FileExists(from));

    EXPECT_FALSE(EngFileMoveFile(from.c_str(), Path("other").c_str()));
    EXPECT_TRUE(LogHas("File <" + from + "> does not exist"));
    EXPECT_FALSE(EngFileMoveFile("", to.c_str()));
    EXPECT_TRUE(LogHas("Invalid parameters"));

    // Replacing is the one way to put a file over another.
    WriteFile(from, "new");
    EXPECT_TRUE(EngFileReplaceFile(from.c_str(), to.c_str()));
    EXPECT_EQ(ReadFile(to), "new");
    EXPECT_FALSE(testkit::FileExists(from));
}

// ---- Whole-file saves

// What a whole-file save did, step by step: "<step> <path>" and what the files held then.
static struct
{
    std::vector<std::string> steps;
    std::string target, targetAtSync, temporaryAtRename;
    std::string failing; // the step that fails, "" for none
} s_save;

static bool RecordSaveStep(const char *step, const char *path)
{
    s_save.steps.push_back(std::string(step) + " " + path);
    if (std::string(step) == "sync")
        s_save.targetAtSync = ReadFile(s_save.target);
    if (std::string(step) == "rename")
        s_save.temporaryAtRename = ReadFile(s_save.target + ".tmp");
    return s_save.failing != step;
}

class WholeFileTest : public FileTest
{
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        s_save = {};
        // A folder of its own: the log goes beside it.
        std::filesystem::create_directory(Path("saves"));
        s_save.target = Path("saves/player.usr");
        EngFileSetReplaceStepHookForTests(RecordSaveStep);
    }
    void TearDown() override
    {
        EngFileSetReplaceStepHookForTests(nullptr);
        FileTest::TearDown();
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(Path("saves")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The new copy is on the disk before it takes the old one's place (a power loss after the
// rename finds it whole), and the folder's new entry is put there after it.
TEST_F(WholeFileTest, TheNewCopyReachesTheDiskBeforeItReplacesTheOldOne)
{
    const std::string &path = s_save.target;
    WriteFile(path, "old copy");
    std::string bytes(100000, 'n');
    ASSERT_TRUE(EngFileWriteWhole(path.c_str(), bytes.data(), (uint32_t)bytes.size()));
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_THAT(s_save.steps, testing::ElementsAre("sync " + path + ".tmp", "rename " + path,
                                                   "sync folder " + Path("saves")));
    EXPECT_EQ(s_save.targetAtSync, "old copy");
    EXPECT_EQ(s_save.temporaryAtRename, bytes);
    EXPECT_THAT(Entries(), testing::ElementsAre("player.usr"));
}

// A cache the program makes again when damaged is renamed into place without waiting for
// the disk: a first start saving hundreds of them is not held up on a slow disk.
TEST_F(WholeFileTest, ACacheReplacesTheOldCopyWithoutWaitingForTheDisk)
{
    const std::string &path = s_save.target;
    WriteFile(path, "old copy");
    EngFile file;
    char temporary[ENG_FILE_PATH_SIZE];
    ASSERT_TRUE(EngFileCreateReplacement(file, path.c_str(), temporary));
    ASSERT_TRUE(file.Write("cache", 5));
    ASSERT_TRUE(EngFileCommitReplacement(file, temporary, path.c_str(), false));
    EXPECT_EQ(ReadFile(path), "cache");
    EXPECT_THAT(s_save.steps, testing::ElementsAre("rename " + path));
    EXPECT_THAT(Entries(), testing::ElementsAre("player.usr"));
}

// A step that fails (the disk cannot take the bytes, the rename is refused) leaves the old
// file as it was and no temporary file; a folder that cannot be synced after the rename
// still counts as saved (the file is whole under either name).
TEST_F(WholeFileTest, AFailedSaveLeavesTheOldFileWhole)
{
    const std::string &path = s_save.target;
    struct Row
    {
        const char *failing;
        bool saved;
        const char *logged;
    } rows[] = {
        {"sync", false, "Could not put <"},
        {"rename", false, "File was not replaced: <"},
        {"sync folder", true, "could not be synced"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.failing);
        WriteFile(path, "old copy");
        s_save.failing = row.failing;
        EXPECT_EQ(EngFileWriteWhole(path.c_str(), "new copy", 8), row.saved);
        EXPECT_EQ(ReadFile(path), row.saved ? "new copy" : "old copy");
        EXPECT_TRUE(LogHas(row.logged)) << LogText();
        EXPECT_THAT(Entries(), testing::ElementsAre("player.usr"));
    }
}

// A save cut short (a kill, a power loss) leaves its temporary file: the next save takes
// its name again, and removing the leftovers takes it without touching anything else.
TEST_F(WholeFileTest, ALeftoverOfASaveCutShortIsReplacedOrRemoved)
{
    const std::string &path = s_save.target;
    WriteFile(path, "old copy");
    WriteFile(path + ".tmp", "half a co");
    ASSERT_TRUE(EngFileWriteWhole(path.c_str(), "new copy", 8));
    EXPECT_EQ(ReadFile(path), "new copy");
    EXPECT_THAT(Entries(), testing::ElementsAre("player.usr"));

    WriteFile(path + ".tmp", "half a co");
    EngFileRemoveTemporaries(path.c_str());
    EXPECT_THAT(Entries(), testing::ElementsAre("player.usr"));
    EXPECT_EQ(ReadFile(path), "new copy");
}

// Saves a file bigger than the file size limit (ulimit -f) with the core set up as the
// game sets it up; ends the process with 0 when the save failed as one and the old file,
// alone in its folder, holds what it held.
static void SaveBeyondSizeLimit(const std::string &path, const std::string &folder)
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string bytes(100000, 'n');
    bool saved = EngFileWriteWhole(path.c_str(), bytes.data(), (uint32_t)bytes.size());
    size_t entries = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        entries += entry.is_regular_file() ? 1 : 0;
    exit(!saved && entries == 1 && ReadFile(path) == "old copy" ? 0 : 1);
}

using WholeFileDeathTest = WholeFileTest;

// The limit's signal does not end the game halfway through a save.
TEST_F(WholeFileDeathTest, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    WriteFile(s_save.target, "old copy");
    EXPECT_EXIT(SaveBeyondSizeLimit(s_save.target, Path("saves")), testing::ExitedWithCode(0), "");
}

// Something the program did not make where a save's temporary file goes (a folder, a link
// to a file elsewhere, a link to nowhere) is left as it is, never written through, and the
// save takes a free name of its own; only with every name taken does it fail.
TEST_F(WholeFileTest, AnOccupiedTemporaryNameIsPassedByAndLeftAsItIs)
{
    const std::string &path = s_save.target;
    const std::string elsewhere = Path("elsewhere.txt");
    struct Row
    {
        const char *what;
        void (*occupy)(const std::string &name, const std::string &elsewhere);
    } rows[] = {
        {"a folder", [](const std::string &n, const std::string &) { ASSERT_EQ(mkdir(n.c_str(), 0700), 0); }},
        {"a link to a file",
         [](const std::string &n, const std::string &e) { ASSERT_EQ(symlink(e.c_str(), n.c_str()), 0); }},
        {"a link to nowhere",
         [](const std::string &n, const std::string &) { ASSERT_EQ(symlink("/nonexistent/x", n.c_str()), 0); }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        WriteFile(path, "old copy");
        WriteFile(elsewhere, "not ours");
        row.occupy(path + ".tmp", elsewhere);
        EXPECT_TRUE(EngFileWriteWhole(path.c_str(), "new copy", 8)) << LogText();
        EXPECT_EQ(ReadFile(path), "new copy");
        EXPECT_EQ(s_save.steps.front(), "sync " + path + ".tmp1");
        EXPECT_EQ(ReadFile(elsewhere), "not ours");
        // Leftovers are plain files only: what occupies the name stays.
        EngFileRemoveTemporaries(path.c_str());
        EXPECT_THAT(Entries(), testing::ElementsAre("player.usr", "player.usr.tmp"));
        std::filesystem::remove(path + ".tmp");
        s_save.steps.clear();
    }

    WriteFile(path, "old copy");
    ASSERT_TRUE(testkit::BlockTemporaryNames(path));
    EXPECT_FALSE(EngFileWriteWhole(path.c_str(), "new copy", 8));
    EXPECT_TRUE(LogHas("No free temporary name beside <" + path + ">")) << LogText();
    EXPECT_EQ(ReadFile(path), "old copy");
    testkit::FreeTemporaryNames(path);
}

TEST_F(FileTest, WindowsSeparatorsReachTheSameFile)
{
    struct Row
    {
        const char *given;
        const char *normal;
    } rows[] = {
        {"a\\b\\c.txt", "a/b/c.txt"}, {"a//b///c", "a/b/c"}, {"\\\\x", "/x"}, {"/abs/", "/abs/"}, {"", ""},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.given);
        char out[64];
        EXPECT_TRUE(EngFileNormalisePath(row.given, out, sizeof(out)));
        EXPECT_STREQ(out, row.normal);
    }
    char tiny[4];
    EXPECT_FALSE(EngFileNormalisePath("abcd", tiny, sizeof(tiny)));

    ASSERT_TRUE(EngFileCreateDirectory((Home() + "\\Users").c_str(), true));
    EngFile file;
    ASSERT_TRUE(file.CreateForWriting((Home() + "\\Users\\\\Fred.usr").c_str(), false));
    file.Close();
    EXPECT_TRUE(testkit::FileExists(Home() + "/Users/Fred.usr"));
}

TEST_F(FileTest, FindIgnoringCase)
{
    mkdir(Path("Users").c_str(), 0700);
    WriteFile(Path("Users/Fred.usr"), "");
    WriteFile(Path("Users/abc.qpz"), "");
    WriteFile(Path("Users/ABC.qpz"), "");
    WriteFile(Path("Users/Zo\xC3\xAB.usr"), "");
    struct Row
    {
        const char *wanted;
        const char *found; // NULL: none
    } rows[] = {
        {"Users/fred.USR", "Users/Fred.usr"},
        {"Users\\FRED.usr", "Users/Fred.usr"},
        {"Users/Fred.usr", "Users/Fred.usr"},
        {"users/Fred.usr", nullptr}, // only the last element is matched blind to case
        {"Users/Abc.qpz", "Users/ABC.qpz"},
        {"Users/Jim.usr", nullptr},
        {"Users/ZO\xC3\x8B.usr", "Users/Zo\xC3\xAB.usr"}, // E with diaeresis, in UTF-8
        {"Users/ZO\xC3\x8B\xC3\x8B.usr", nullptr},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.wanted);
        char out[ENG_FILE_PATH_SIZE];
        bool found = EngFileFindIgnoringCase(Path(row.wanted).c_str(), out, sizeof(out));
        EXPECT_EQ(found, row.found != nullptr);
        EXPECT_EQ(out, row.found ? Path(row.found) : std::string());
    }
}

// The game's 8-bit texts (Windows-1252) name files in UTF-8, and back; what has no form
// on the other side is refused, never cut or guessed.
TEST_F(FileTest, NamesBetweenWindows1252AndUtf8)
{
    struct Row
    {
        const char *text;
        const char *name;
        bool toName;   // the text makes that name
        bool fromName; // the name gives that text back
    } rows[] = {
        {"Zo\xEB M\xFCller", "Zo\xC3\xAB M\xC3\xBCller", true, true},
        {"\x80 5", "\xE2\x82\xAC 5", true, true},             // euro sign
        {"Ann", "Ann", true, true},
        {"A\x81", "A\xC2\x81", false, false},                 // undefined in the code page
        {"", "\xC5\x81ukasz", false, false},                   // L with stroke: no 8-bit form
        {"", "Zo\xEB", false, false},                           // not UTF-8
        {"", "\xC1\xA9", false, false},                        // an overlong form
        {"", "A\xC3", false, false},                            // cut short
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        char out[64];
        if (row.text[0])
        {
            EXPECT_EQ(EngFileNameFromText(row.text, out, sizeof(out)), row.toName);
            EXPECT_STREQ(out, row.toName ? row.name : "");
        }
        EXPECT_EQ(EngFileTextFromName(row.name, out, sizeof(out)), row.fromName);
        EXPECT_STREQ(out, row.fromName ? row.text : "");
    }
    // A name that does not fit is refused whole.
    char small[4];
    EXPECT_FALSE(EngFileNameFromText("Zo\xEB", small, sizeof(small)));
    EXPECT_STREQ(small, "");
    EXPECT_TRUE(EngFileNameFromText("Zoe", small, sizeof(small)));
}

TEST_F(FileTest, OutputLastErrorTexts)
{
    EngFileOutputLastError("int Loader::Load(int)", "fopen", true, 2, false);
    EXPECT_TRUE(LogHas("( Load@Loader )    fopen: Error 0x2: No such file or directory"));
    EngFileOutputLastError("SWin::CreateMainWindow", nullptr, true, 99999, false);
    EXPECT_TRUE(LogHas("( SWin::CreateMainWindow )    : Unknown error 0x1869f"));
    EngFileOutputLastError(nullptr, "context", true, 2, false);
    EXPECT_TRUE(LogHas("( context )    Error 0x2: No such file or directory"));
    int before = DebugGetNumMessages();
    EngFileOutputLastError("Here", "quiet", true, 2, true);
    EXPECT_EQ(DebugGetNumMessages(), before);
}
