#include "EngDebug.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <regex>

#include "EngMemory.h"
#include "EngMisc.h"
#include "Testkit.h"

using testkit::TempHomeTest;

namespace
{
struct Widget
{
    int Create(int a, const char *b) { DebugError(ENG_FUNC, "Bad num %d.", a); return 0; }
};
void FreeReporter() { DebugErrorCode(ENG_FUNC, EngFourCC("NSTP")); }
} // namespace

class DebugTest : public TempHomeTest
{
};

TEST_F(DebugTest, ReportersWriteTheirExactLines)
{
    Widget().Create(7, "x");
    FreeReporter();
    DebugInfo("Hello %s", "there");
    DebugNote(DEBUG_NOTE_STANDARD, "A note");
    DebugLine("raw line");
    DebugCheck(false, "Some::Thing", "checked %d", 3);
    DebugInfoInFunction("int Foo::Bar()", "info");

    std::string log = LogText();
    const char *expected[] = {
        R"(\d+\.\d \|  <ERROR>  \( Create@Widget@\{anonymous\} \)    Bad num 7\.)",
        R"(\d+\.\d \|  <ERROR>  \( FreeReporter@\{anonymous\} \)    Not setup\.)",
        R"(\d+\.\d \|  :  Hello there)",
        R"(\d+\.\d \|  \*  A note)",
        R"(\nraw line\n)",
        R"(\d+\.\d \|  <ERROR>  \( Some::Thing \)    checked 3)",
        R"(\d+\.\d \|  :  Bar@Foo > info)",
    };
    for (const char *pattern : expected)
    {
        SCOPED_TRACE(pattern);
        EXPECT_TRUE(std::regex_search(log, std::regex(pattern))) << log;
    }
    EXPECT_EQ(DebugGetNumMessages(), 7);
    EXPECT_EQ(DebugGetMessage(3)->noteType, DEBUG_NOTE_STANDARD);
    EXPECT_EQ(DebugGetMessage(7), nullptr);
    EXPECT_EQ(DebugGetMessage(-1), nullptr);
}

TEST(DebugNames, ReadableNames)
{
    struct Row
    {
        const char *given;
        const char *readable;
    } rows[] = {
        {"int EngWindow::Create(int, const char*)", "Create@EngWindow"},
        {"void DebugError(const char*, const char*, ...)", "DebugError"},
        {"static bool json::Reader::Parse(int)", "Parse@Reader@json"},
        {"EngWindow::EngWindow()", "EngWindow@EngWindow"},
        {"?Create@EngWindow@@QAEHXZ", "Create@EngWindow"},
        {"SWin::CreateMainWindow", "SWin::CreateMainWindow"},
        {"const char* EngFile::Name() const", "Name@EngFile"},
        {"_WinMain@16", "_WinMain@16"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.given);
        char out[128];
        DebugGetReadableName(row.given, out, sizeof(out));
        EXPECT_STREQ(out, row.readable);
    }
}

TEST_F(DebugTest, TableKeepsNewestHundredAfterTwoHundred)
{
    for (int i = 1; i <= 200; i++)
        DebugInfo("message %d", i);
    ASSERT_EQ(DebugGetNumMessages(), 100);
    EXPECT_STREQ(DebugGetMessage(0)->text, "--- LOGS REMOVED ---");
    EXPECT_THAT(DebugGetMessage(1)->text, testing::HasSubstr("message 102"));
    EXPECT_THAT(DebugGetMessage(99)->text, testing::HasSubstr("message 200"));
    DebugInfo("message 201");
    EXPECT_EQ(DebugGetNumMessages(), 101);
}

TEST_F(DebugTest, LongTextsAreTruncated)
{
    std::string longText(600, 'a');
    DebugDoString(longText.c_str(), DEBUG_MSG_INFO, 0);
    std::string stored = DebugGetMessage(0)->text;
    EXPECT_THAT(stored, testing::EndsWith(std::string(10, 'a') + " ... (TRUNCATED)"));
    EXPECT_EQ(stored.size(), strlen(" : ") + 1 + 462 + strlen(" ... (TRUNCATED)"));
}

TEST_F(DebugTest, ResultCodeTexts)
{
    EXPECT_STREQ(DebugGetResultCodeText(EngFourCC("OMEM")), "Out of memory.");
    EXPECT_STREQ(DebugGetResultCodeText(EngFourCC("UNKN")), "(Unknown)");
    EXPECT_STREQ(DebugGetResultCodeText(EngFourCC("UPDT")), "Needs updating.");
    EXPECT_STREQ(DebugGetResultCodeText(EngFourCC("ZZZZ")), "?");
    EXPECT_STREQ(DebugGetResultCodeText(0), "?");
}

TEST_F(DebugTest, LogFileNameRules)
{
    // The fallback log lives in the working folder: here the test's own home.
    {
        testkit::WorkingFolder inHome(Home());
        ASSERT_TRUE(inHome.Entered());
        EXPECT_FALSE(DebugSetLogFilename(std::string(300, 'x').c_str(), false));
        EXPECT_STREQ(DebugGetLogFilename(), "ErrorLog.txt");
        EXPECT_NE(testkit::ReadFile(home->File("ErrorLog.txt")).find("Filename too long"), std::string::npos);
        EXPECT_TRUE(DebugSetLogFilename("", false));
        EXPECT_STREQ(DebugGetLogFilename(), "ErrorLog.txt");
    }

    // The first line of a run replaces an old log; later lines append.
    testkit::WriteFile(logPath, "old contents\n");
    DebugShutdown();
    DebugSetLogFilename(logPath.c_str(), false);
    DebugInfo("first");
    DebugInfo("second");
    std::string log = LogText();
    EXPECT_EQ(log.find("old contents"), std::string::npos);
    EXPECT_NE(log.find("first"), std::string::npos);
    EXPECT_NE(log.find("second"), std::string::npos);

    DebugClearMessages();
    EXPECT_EQ(DebugGetNumMessages(), 0);
}

// A run that ends keeps the log where the program put it: the next run's first line
// starts that same file anew, never a file in the working folder.
TEST_F(DebugTest, ShutdownKeepsTheLogFileAndStartsItAnew)
{
    DebugError("First::Run", "from the first run");
    DebugShutdown();
    EXPECT_EQ(DebugGetNumMessages(), 0);
    EXPECT_EQ(DebugGetLogFilename(), logPath);
    DebugError("Second::Run", "from the second run");
    std::string log = LogText();
    EXPECT_EQ(log.find("from the first run"), std::string::npos) << log;
    EXPECT_NE(log.find("from the second run"), std::string::npos) << log;
    EXPECT_EQ(DebugGetNumMessages(), 1);
}

// Running from the game's folder, a log with a relative name (the default one, or one in
// the per-user folder's fallback ".") writes its lines to stderr: no file is made in the
// folder, none there is deleted or cleared, a stderr without a reader is no fault, and an
// absolute log is a file as before.
TEST_F(DebugTest, ARelativeLogCanBeKeptOffTheWorkingFolder)
{
    testkit::WorkingFolder inHome(Home());
    ASSERT_TRUE(inHome.Entered());
    testkit::WriteFile(home->File("LogFile.txt"), "installed\n");
    DebugSetRelativeLogReadOnly(true);
    struct Reset
    {
        std::string log;
        ~Reset()
        {
            DebugSetRelativeLogReadOnly(false);
            DebugSetLogFilename(log.c_str(), false);
        }
    } reset{logPath};
    for (const char *name : {"", "./LogFile.txt"})
    {
        SCOPED_TRACE(name);
        DebugShutdown();
        EXPECT_TRUE(DebugSetLogFilename(name, true));
        testing::internal::CaptureStderr();
        DebugError("Some::Place", "to the terminal");
        DebugClearMessages();
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("( Some::Place )    to the terminal"), std::string::npos) << printed;
        EXPECT_FALSE(testkit::FileExists(home->File("ErrorLog.txt")));
        EXPECT_EQ(testkit::ReadFile(home->File("LogFile.txt")), "installed\n");
    }
    // A stderr that nobody reads any more (the terminal the game was started from gone)
    // does not end the program with SIGPIPE.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int savedStderr = dup(2);
    ASSERT_GE(savedStderr, 0);
    dup2(pipeEnds[1], 2);
    close(pipeEnds[1]);
    close(pipeEnds[0]);
    DebugError("Some::Place", "to nobody");
    DebugError("Some::Place", "to nobody again");
    dup2(savedStderr, 2);
    close(savedStderr);
    EXPECT_EQ(DebugGetNumMessages(), 2);

    DebugShutdown();
    EXPECT_TRUE(DebugSetLogFilename(logPath.c_str(), true));
    DebugError("Some::Place", "to the file");
    EXPECT_TRUE(LogHas("to the file"));
}

// A link in the log's place (to a file elsewhere) is never written through: a new run's
// log replaces the link with its own file, and a link put there during the run takes
// no lines. The file it leads to stays as it was.
TEST_F(DebugTest, TheLogNeverWritesThroughALink)
{
    testkit::TempDir elsewhere;
    const std::string outside = elsewhere.File("outside.txt");
    testkit::WriteFile(outside, "not the game's\n");
    DebugShutdown();
    unlink(logPath.c_str());
    ASSERT_EQ(symlink(outside.c_str(), logPath.c_str()), 0);
    DebugSetLogFilename(logPath.c_str(), false);
    DebugError("Some::Place", "first line of the run");
    EXPECT_NE(LogText().find("first line of the run"), std::string::npos);
    struct stat info;
    ASSERT_EQ(lstat(logPath.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));

    unlink(logPath.c_str());
    ASSERT_EQ(symlink(outside.c_str(), logPath.c_str()), 0);
    DebugError("Some::Place", "a later line");
    EXPECT_TRUE(LogHas("a later line"));
    EXPECT_EQ(testkit::ReadFile(outside), "not the game's\n");
    unlink(logPath.c_str());
}

// `length` bytes of the log from `offset` (negative: from its end). Read in part, so that
// the test leaves no block of megabytes on the heap for the memory tests after it.
std::string LogPart(const std::string &path, long offset, size_t length)
{
    std::string part(length, '\0');
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return "";
    fseek(file, offset, offset < 0 ? SEEK_END : SEEK_SET);
    part.resize(fread(part.data(), 1, length, file));
    fclose(file);
    return part;
}

// Two reports that come in turn every frame are never folded into a repeat count: a run
// of hours must still leave a log of bounded size, holding its newest whole lines behind
// the mark the message table uses.
TEST_F(DebugTest, ALongRunKeepsTheLogFileBounded)
{
    const std::string padding(400, '.');
    const int frames = 6000;
    for (int frame = 1; frame <= frames; frame++)
    {
        DebugError("Picture::Draw", "Invalid blend num (frame %d) %s", frame, padding.c_str());
        DebugError("Particles::Tick", "No texture (frame %d) %s", frame, padding.c_str());
    }
    struct stat info;
    ASSERT_EQ(stat(logPath.c_str(), &info), 0);
    EXPECT_LE(info.st_size, 4 * 1024 * 1024) << "some 5.6 MB were reported";
    EXPECT_GE(info.st_size, 2 * 1024 * 1024) << "the newest part is kept";
    const std::string head = LogPart(logPath, 0, 200);
    EXPECT_EQ(head.rfind("--- LOGS REMOVED ---\n", 0), 0u) << head;
    // The line after the mark is whole: it starts with its time.
    EXPECT_TRUE(std::regex_search(head.substr(head.find('\n') + 1),
                                  std::regex("^[0-9]+\\.[0-9] \\|  <ERROR>  \\( ")))
        << head;
    EXPECT_THAT(LogPart(logPath, -1000, 1000),
                testing::EndsWith("No texture (frame " + std::to_string(frames) + ") " + padding + "\n"));
    // Lines keep coming after the cut.
    DebugInfo("after the cut");
    EXPECT_THAT(LogPart(logPath, -100, 100), testing::EndsWith("after the cut\n"));
}

TEST_F(DebugTest, InfoTimedLogsOncePerInterval)
{
    double next = 0;
    EXPECT_TRUE(DebugInfoTimed(&next, 1000.0, "timed"));
    EXPECT_FALSE(DebugInfoTimed(&next, 1000.0, "timed"));
    EXPECT_EQ(DebugGetNumMessages(), 1);
}

TEST_F(DebugTest, PopupCodeShowsWarningBox)
{
    DebugDoString("Look out", DEBUG_MSG_POPUP, 0);
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].title, "Warning");
    EXPECT_EQ(boxes->calls[0].text, "Look out");
}

using DebugDeathTest = DebugTest;

TEST_F(DebugDeathTest, FatalCheckShowsReasonAndExits255)
{
    EXPECT_EXIT(
        {
            EngMiscSetMessageBoxHook(nullptr);
            DebugFatalIfFalse(false, "Here", "broken %d", 1);
        },
        testing::ExitedWithCode(255), "INTERNAL PROGRAM ERROR.*Reason:\n\nbroken 1");
    std::string log = LogText();
    EXPECT_NE(log.find("EXITING DUE TO FOLLOWING ERROR:"), std::string::npos);
    EXPECT_NE(log.find("( Here )    broken 1"), std::string::npos);
}

TEST_F(DebugDeathTest, FatalCheckPassingDoesNothing)
{
    EXPECT_TRUE(DebugFatalIfFalse(true, "Here", "fine"));
    EXPECT_EQ(DebugGetNumMessages(), 0);
}

// A fatal check failing while the exit path of another runs (here: from the message
// box) ends the process as well, and the log reports the first one only.
static int FailAgainFromMessageBox(const char *, const char *, int, int)
{
    DebugFatalIfFalse(false, "Second", "second failure");
    return 1;
}

TEST_F(DebugDeathTest, SecondFatalCheckAlsoEndsTheProcess)
{
    EXPECT_EXIT(
        {
            EngMiscSetMessageBoxHook(FailAgainFromMessageBox);
            DebugFatalIfFalseInFunction(false, "int Loader::Load()", "first failure");
            // Never reached: the second check must not return here.
            exit(0);
        },
        testing::ExitedWithCode(255), "");
    std::string log = LogText();
    EXPECT_NE(log.find("( Load@Loader )    first failure"), std::string::npos);
    EXPECT_EQ(log.find("second failure"), std::string::npos);
    EXPECT_EQ(log.find("EXITING DUE TO FOLLOWING ERROR:"), log.rfind("EXITING DUE TO FOLLOWING ERROR:"));
}
