/*
 * Checks the resolution settings module: the 424-byte record it keeps, the file it loads and
 * saves, and the dialog that edits it. Each test runs in a temporary home with no display
 * variables and headless dialogs, so the desktop and work-area sizes are fixed; SetUp reads them
 * once to form expected values. PrefFolderSetup must run before ResolutionSetup so the file lands
 * in UserFolder(), and ResolutionSetup must run before any load, save or dialog call; TearDown
 * shuts both down in reverse order. Record fields are read by byte offset from a copy of the live
 * record, so the file layout is checked as well as the struct. Saves write a temporary file and
 * rename it, skip writing unchanged settings, and report a failure once until a save succeeds
 * again.
 */
#include "Resolution.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "EngDebug.h"
#include "EngPrefFolder.h"
#include "EngResModes.h"
#include "EngWindow.h"
#include "PlatDialogs.h"
#include "PlatWin.h"
#include "ResolutionDialog.h"
#include "Testkit.h"
#include "TestkitProgram.h"
#include "TestkitSeams.h"

namespace
{
// Answers a link text for link numbers 1 and 2 and nullptr for any other number; link 1 is the one
// expected later in the log.
const char *Links(int link)
{
    return link == 1 ? "https://example.org/home" : link == 2 ? "https://example.org/forum" : nullptr;
}

template <typename T> T At(const std::string &bytes, size_t offset)
{
    // memcpy reads the value whatever its alignment; the caller keeps offset + sizeof(T) within
    // the string.
    T value;
    memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

std::string RecordBytes()
{
    // A byte copy of the live record, RESOLUTION_FILE_SIZE long, that can be compared byte for
    // byte with the file.
    return std::string((const char *)ResolutionGetSettings(), RESOLUTION_FILE_SIZE);
}
} // namespace

class ResolutionTest : public testkit::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The desktop of these tests is the fixed one of a machine without a display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (const char *value = getenv(name))
                savedDisplay.emplace_back(name, value);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        PlatDialogsForceHeadless(true);
        EngMainSetApplication(testkit::TestApplication());
        // The preferences folder comes first because the file path below is built from
        // UserFolder().
        PrefFolderSetup("Plinx", false, nullptr, false);
        // Version 2.42 and format value 2.2 are the values the record and dialog checks expect;
        // Links supplies the dialog's link texts.
        ResolutionSetup(2, 0, 2.42f, 2.2f, Links, false, true, true, false, false, nullptr, 0, 0);
        path = UserFolder() + "/Resolution.dat";
        // The call with false gives the whole desktop, expected for full screen; the one with true
        // gives the work area, expected for the windowed defaults and the clamp test.
        EngMiscGetDesktopDimensions_PC(nullptr, nullptr, &desktopWidth, &desktopHeight, false, true);
        EngMiscGetDesktopDimensions_PC(nullptr, nullptr, &workWidth, &workHeight, true, true);
    }
    void TearDown() override
    {
        ResolutionShutdown();
        PrefFolderShutdown();
        EngMainSetApplication(nullptr);
        for (const auto &[name, value] : savedDisplay)
            setenv(name.c_str(), value.c_str(), 1);
        TempHomeTest::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> savedDisplay;
    // A valid file of the current version, windowed 800 x 600.
    std::string ValidFile()
    {
        // Starting from the defaults means every other field holds its default value; the live
        // record is left in this state as well as returned.
        ResolutionSetDefaults();
        ResolutionSettings *s = ResolutionGetSettings();
        s->windowed = 1;
        s->windowedWidth = 800;
        s->windowedHeight = 600;
        // Marked passed; the version test below shows that a file of another version resets this
        // entry.
        s->internetTest[0] = RESOLUTION_INTERNET_TEST_PASSED;
        return RecordBytes();
    }
    std::string path;
    int desktopWidth = 0, desktopHeight = 0, workWidth = 0, workHeight = 0;
};

TEST_F(ResolutionTest, DefaultsAtTheirOffsets)
{
    // The 0xEE fill shows which bytes SetDefaults writes: bytes it skips, such as 361 and 423,
    // still read 0xEE afterwards.
    memset(ResolutionGetSettings(), 0xEE, RESOLUTION_FILE_SIZE);
    ResolutionSetDefaults();
    std::string bytes = RecordBytes();
    // Offset 0 holds the format value 2.2 and offset 4 the program version 2.42 passed to
    // ResolutionSetup.
    EXPECT_FLOAT_EQ(At<float>(bytes, 0), 2.2f);
    EXPECT_FLOAT_EQ(At<float>(bytes, 4), 2.42f);
    struct Int
    {
        size_t offset;
        int32_t value;
    } ints[] = {{24, -1}, {28, -1}, {32, workWidth}, {36, workHeight}, {40, 32}, {44, desktopWidth},
                {48, desktopHeight}, {52, 32}, {56, 60}, {60, 0}, {64, 0}, {68, 0}, {72, 0}, {144, 2}};
    // The windowed width and height at 32 and 36 default to the work area, and the full-screen
    // width and height at 44 and 48 to the whole desktop; the multisample types and qualities at
    // 60 to 72 all default to 0.
    for (const Int &field : ints)
    {
        SCOPED_TRACE(field.offset);
        EXPECT_EQ(At<int32_t>(bytes, field.offset), field.value);
    }
    struct Byte
    {
        size_t offset;
        uint8_t value;
    } singles[] = {{8, 1},   {12, 0},  {16, 0},  {20, 0},  {76, 1},  {77, 1},  {142, 1}, {148, 1},
                   {149, 1}, {150, 0}, {231, 0}, {311, 1}, {312, 255}, {313, 255}, {314, 0}, {315, 0},
                   {316, 0}, {352, 0}, {356, 0}, {357, 1}, {358, 0}, {359, 0}, {360, 0}};
    for (const Byte &field : singles)
    {
        SCOPED_TRACE(field.offset);
        EXPECT_EQ((uint8_t)bytes[field.offset], field.value);
    }
    // The language name at offset 78 defaults to "English", terminated within its field.
    EXPECT_STREQ(bytes.data() + 78, "English");
    // Bytes the defaults do not write keep what the record held.
    EXPECT_EQ((uint8_t)bytes[361], 0xEE);
    EXPECT_EQ((uint8_t)bytes[423], 0xEE);
}

TEST_F(ResolutionTest, RejectedFilesGiveTheDefaults)
{
    std::string valid = ValidFile();
    std::string otherFormat = valid;
    float format = 2.1f;
    // A format value of 2.1 instead of 2.2 is refused, whereas a different program version at
    // offset 4 is accepted (see below).
    memcpy(otherFormat.data(), &format, 4);
    std::string badSize = valid;
    int32_t zero = 0;
    // Offset 32 is the windowed width; zero there makes the file invalid.
    memcpy(badSize.data() + 32, &zero, 4);
    // A multisample type or quality level no device has (type at +60 and +68, quality at
    // +64 and +72).
    auto multisample = [&valid](size_t offset, int32_t value) {
        std::string bytes = valid;
        memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    struct Row
    {
        const char *name;
        std::string bytes; // empty: no file
    } rows[] = {
        {"missing", ""},
        {"423 bytes", valid.substr(0, 423)},
        {"425 bytes", valid + "x"},
        {"other format value", otherFormat},
        {"zero windowed width", badSize},
        {"windowed multisample type 999", multisample(60, 999)},
        {"windowed multisample quality -5", multisample(64, -5)},
        {"full-screen multisample type 17", multisample(68, 17)},
        {"full-screen multisample type -1", multisample(68, -1)},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row starts with no file; an empty bytes string leaves it missing.
        unlink(path.c_str());
        if (!row.bytes.empty())
            testkit::WriteFile(path, row.bytes);
        // Zeroing first shows that a failed load writes the defaults itself: windowed 0, startup
        // window on and the desktop width.
        memset(ResolutionGetSettings(), 0, RESOLUTION_FILE_SIZE);
        EXPECT_FALSE(ResolutionLoadSettings());
        EXPECT_EQ(ResolutionGetSettings()->windowed, 0);
        EXPECT_EQ(ResolutionGetSettings()->showStartupWindow, 1);
        EXPECT_EQ(ResolutionGetSettings()->fullScreenWidth, desktopWidth);
    }
}

TEST_F(ResolutionTest, StoreThenLoadRoundTrips)
{
    std::string valid = ValidFile();
    ResolutionSettings *s = ResolutionGetSettings();
    s->showStartupWindow = 0;
    strcpy(s->lastPlayerName, "ALICE");
    s->lastVersionCheck = {2024, 5, 17};
    EngScreenSettings.windowed = 1;
    EngScreenSettings.width = 800;
    EngScreenSettings.height = 600;
    // The save copies the record byte for byte into the file and leaves no temporary file once it
    // is renamed.
    ASSERT_TRUE(ResolutionSaveSettings());
    std::string saved = RecordBytes();
    EXPECT_EQ(testkit::ReadFile(path), saved);
    EXPECT_FALSE(testkit::FileExists(path + ".tmp"));

    // With the whole struct zeroed, the byte comparison below passes only if the load filled every
    // byte back.
    memset(s, 0, sizeof(*s));
    ASSERT_TRUE(ResolutionLoadSettings());
    EXPECT_EQ(RecordBytes(), saved);
    EXPECT_EQ(EngScreenSettings.windowed, 1);
    EXPECT_EQ(EngScreenSettings.width, 800);
    EXPECT_EQ(EngScreenSettings.height, 600);
}

// The names of an accepted file end within their fields: one that runs on (or holds a
// control character) is reported and replaced, and the rest of the file still counts.
TEST_F(ResolutionTest, NamesThatDoNotEndInTheirFieldsAreReplaced)
{
    const std::string valid = ValidFile();
    struct Row
    {
        const char *name;
        size_t offset;
        std::string text; // written from the field's first byte
        const char *language, *player, *log; // after the load; log: "" nothing reported
    } rows[] = {
        {"sound 8-bit name kept", 78, std::string("Fran\xe7" "ais\0", 9), "Fran\xe7" "ais", "ALICE", ""},
        {"language runs on", 78, std::string(64, 'Z'), "English", "ALICE", "Bad language name"},
        {"language with a control character", 78, std::string("Deu\x01tsch\0", 9), "English", "ALICE",
         "Bad language name"},
        {"player runs on", 316, std::string(36, 'Q'), "English", "", "Bad last player name"},
    };
    // The language field is shorter than 64 bytes and the player field shorter than 36, since
    // those runs are reported; a byte above 127 is kept, while byte 0x01 is refused.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string bytes = valid;
        // The player name at 316 is written first in every row, so a row that damages only the
        // language can show the player name kept.
        memcpy(bytes.data() + 316, "ALICE", 6);
        memcpy(bytes.data() + row.offset, row.text.data(), row.text.size());
        // Byte 20 is the windowed flag; setting it shows that the other fields are still taken
        // from a file whose name was replaced.
        bytes[20] = 1;
        testkit::WriteFile(path, bytes);
        ASSERT_TRUE(ResolutionLoadSettings());
        const ResolutionSettings *s = ResolutionGetSettings();
        EXPECT_STREQ(s->languageName, row.language);
        EXPECT_STREQ(s->lastPlayerName, row.player);
        EXPECT_EQ(s->windowed, 1) << "the rest of the file counts";
        // The sound row comes first: nothing is reported before it.
        EXPECT_TRUE(row.log[0] ? LogHas(row.log) : !LogHas("Bad ")) << LogText();
    }
}

TEST_F(ResolutionTest, AnotherVersionIsAcceptedAndNeedsTheInternetTest)
{
    ValidFile();
    ResolutionSettings *s = ResolutionGetSettings();
    // Entry 2 is set to 9 so its reset to 0 shows.
    s->internetTest[2] = 9;
    std::string bytes = RecordBytes();
    float older = 2.41f;
    // Only the version at offset 4 changes: the file is accepted, the version is kept as read,
    // internetTest entries 0 and 1 become 255 and entry 2 becomes 0.
    memcpy(bytes.data() + 4, &older, 4);
    testkit::WriteFile(path, bytes);
    ASSERT_TRUE(ResolutionLoadSettings());
    EXPECT_EQ(s->internetTest[0], 255);
    EXPECT_EQ(s->internetTest[1], 255);
    EXPECT_EQ(s->internetTest[2], 0);
    EXPECT_FLOAT_EQ(s->programVersion, 2.41f);
}

TEST_F(ResolutionTest, WindowLargerThanTheWorkAreaIsAppliedReduced)
{
    ResolutionSetDefaults();
    ResolutionSettings *s = ResolutionGetSettings();
    s->windowed = 1;
    // 500 and 300 pixels beyond the work area.
    s->windowedWidth = workWidth + 500;
    s->windowedHeight = workHeight + 300;
    ASSERT_TRUE(ResolutionSetSettings());
    // The applied screen size is cut to the work area, while the record keeps the requested width.
    EXPECT_EQ(EngScreenSettings.width, workWidth);
    EXPECT_EQ(EngScreenSettings.height, workHeight);
    EXPECT_EQ(s->windowedWidth, workWidth + 500);
}

// A crash after the new file is written and before it replaces the old one leaves the old
// file as it was.
TEST_F(ResolutionTest, CrashBeforeTheRenameKeepsTheOldFile)
{
    std::string old = ValidFile();
    testkit::WriteFile(path, old);
    ResolutionGetSettings()->windowedWidth = 1024;
    // The hook runs in a child after the new file is written and before the rename; _exit(7) ends
    // the child at once and leaves the file for the parent to check.
    EXPECT_EXIT(
        {
            ResolutionSetBeforeReplaceHookForTests([] { _exit(7); });
            ResolutionSaveSettings();
        },
        testing::ExitedWithCode(7), "");
    EXPECT_EQ(testkit::ReadFile(path), old);
    ASSERT_TRUE(ResolutionLoadSettings());
    // 800 is the width of the old file, not the 1024 set before the interrupted save.
    EXPECT_EQ(ResolutionGetSettings()->windowedWidth, 800);
}

// Settings the file already holds are not written again (a start saves them several times,
// and each save waits for the disk): the file stays the one it was, even where no new copy
// could be made.
TEST_F(ResolutionTest, UnchangedSettingsAreNotWrittenAgain)
{
    ResolutionGetSettings()->windowedWidth = 1024;
    ASSERT_TRUE(ResolutionSaveSettings());
    const std::string first = testkit::ReadFile(path);
    struct stat before = {}, after = {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // Blocked temporary names make any real write fail (the creation case of the failure test), so
    // success with no box shows nothing was written.
    ASSERT_TRUE(testkit::BlockTemporaryNames(path));
    EXPECT_TRUE(ResolutionSaveSettings());
    EXPECT_TRUE(boxes->calls.empty());
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode shows the file was not replaced; after a real change, the rename leaves a new
    // inode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    testkit::FreeTemporaryNames(path);
    ResolutionGetSettings()->windowedWidth = 800;
    ASSERT_TRUE(ResolutionSaveSettings());
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_NE(testkit::ReadFile(path), first);
}

// Files of this process no longer than `bytes` (a disk that fills up), or as long as the
// hard limit allows (RLIM_INFINITY); the signal of a write beyond the limit is ignored.
static bool LimitFileSizes(rlim_t bytes)
{
    // Without ignoring SIGXFSZ, a write past the limit would kill the process instead of failing.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    // Only the soft limit changes and never above the hard one: 100 under an unlimited hard limit
    // sets 100, and RLIM_INFINITY sets the soft limit back to the hard one.
    limit.rlim_cur = bytes < limit.rlim_max ? bytes : limit.rlim_max;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// A temporary file that cannot be made, or one whose bytes never reach the disk (they sit
// in the stream's buffer until the close, which then finds the disk full), leaves the old
// file as it was and says so once.
TEST_F(ResolutionTest, SaveFailureShowsItsMessageAndKeepsTheOldFile)
{
    struct Case
    {
        const char *what;
        bool (*prepare)(const std::string &path);
        const char *title;
        std::string text;
    } cases[] = {
        {"folders where the temporary file would go",
         [](const std::string &p) { return testkit::BlockTemporaryNames(p); }, "Problem Creating to Resolution File",
         "Could not create file  " + path + "  . \n\n Ensure the disk is not full and has writing permission."},
        {"a full disk", [](const std::string &) { return LimitFileSizes(100); }, "Problem Writing to Resolution File",
         "Could not write to file  " + path + "  ."},
    };
    // The two cases fail at different steps and so show different titles: blocked names stop the
    // creation and the size limit stops the write. The texts keep their doubled spaces around the
    // path.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string old = ValidFile();
        testkit::WriteFile(path, old);
        // The failure is set up after the old file is written, so that file stays readable for the
        // comparisons.
        ASSERT_TRUE(c.prepare(path));
        boxes->calls.clear();
        // Each save below has a change to write (the same settings again are not written).
        ResolutionGetSettings()->windowedWidth++;
        EXPECT_FALSE(ResolutionSaveSettings());
        ASSERT_EQ(boxes->calls.size(), 1u);
        EXPECT_EQ(boxes->calls[0].title, c.title);
        EXPECT_EQ(boxes->calls[0].text, c.text);
        EXPECT_EQ(boxes->calls[0].icon, PLAT_MB_ICON_ERROR);
        EXPECT_EQ(testkit::ReadFile(path), old);
        // The same failure again is not told again (the failed temporary file is gone:
        // the full disk is set up again).
        c.prepare(path);
        EXPECT_FALSE(ResolutionSaveSettings());
        // The second failure is not shown: the box count stays 1 and the file is unchanged.
        EXPECT_EQ(boxes->calls.size(), 1u);
        EXPECT_EQ(testkit::ReadFile(path), old);
        testkit::FreeTemporaryNames(path);
        // Lifts the size limit again; this is harmless in the blocked-names case.
        LimitFileSizes(RLIM_INFINITY);
        // Once a save has worked again, the failure coming back is told again.
        EXPECT_TRUE(ResolutionSaveSettings());
        old = testkit::ReadFile(path);
        ASSERT_TRUE(c.prepare(path));
        ResolutionGetSettings()->windowedWidth++;
        EXPECT_FALSE(ResolutionSaveSettings());
        ASSERT_EQ(boxes->calls.size(), 2u);
        EXPECT_EQ(boxes->calls[1].title, c.title);
        EXPECT_EQ(testkit::ReadFile(path), old);
        testkit::FreeTemporaryNames(path);
        LimitFileSizes(RLIM_INFINITY);
    }
}

TEST_F(ResolutionTest, NotSetUp)
{
    // Shut down first, so every entry point below meets a module that is not set up: load and the
    // weekly check answer false and the dialog answers 0.
    ResolutionShutdown();
    EXPECT_FALSE(ResolutionLoadSettings());
    EXPECT_EQ(ResolutionDoDialog(), 0);
    EXPECT_FALSE(ResolutionDoWeeklyVersionCheck());
    EXPECT_TRUE(LogHas("Module not setup"));
}

// ---- The internet test -------------------------------------------------------------------------

namespace
{
std::vector<std::string> s_boxTitles;
int s_yesAnswers = 0;
// Records each title and marks yes/no questions with " ?"; plain boxes answer OK, and questions
// answer yes while s_yesAnswers is still positive, then no.
int AnswerYesThenNo(const char *title, const char *text, int buttons, int icon)
{
    s_boxTitles.push_back(std::string(title) + (buttons == PLAT_MB_YES_NO ? " ?" : ""));
    if (buttons != PLAT_MB_YES_NO)
        return PLAT_MB_RESULT_OK;
    return s_yesAnswers-- > 0 ? PLAT_MB_RESULT_YES : PLAT_MB_RESULT_NO;
}
} // namespace

TEST_F(ResolutionTest, FailedInternetTestAsksAgainThenRecordsTheRefusal)
{
    ResolutionSetDefaults();
    s_boxTitles.clear();
    s_yesAnswers = 1;
    EngMiscSetMessageBoxHook(AnswerYesThenNo);
    // Trace with one yes: the test box, a failure box and a question answered yes; the retry fails
    // again and asks again, the no answer is recorded as declined.
    ResolutionRunInternetTest();
    EngMiscSetMessageBoxHook(nullptr);
    EXPECT_EQ(s_boxTitles, (std::vector<std::string>{"Internet Test", "Internet Test Failed", "Internet Test Failed ?",
                                                     "Internet Test Failed", "Internet Test Failed ?"}));
    EXPECT_EQ(ResolutionGetSettings()->internetTest[0], RESOLUTION_INTERNET_TEST_DECLINED);
    // Once declined (or passed) there is no test.
    s_boxTitles.clear();
    // An entry already declined shows no box at all.
    ResolutionRunInternetTest();
    EXPECT_TRUE(s_boxTitles.empty());
}

// ---- The dialog ----------------------------------------------------------------------------------

namespace
{
_EngResMode Mode(int width, int height, std::vector<std::pair<int, int>> antiAliasing)
{
    // A zeroed mode of depth 32 with one (type, quality) pair for each list entry.
    _EngResMode mode = {};
    mode.width = width;
    mode.height = height;
    mode.depth = 32;
    mode.numAntiAliasing = (int32_t)antiAliasing.size();
    for (size_t i = 0; i < antiAliasing.size(); i++)
    {
        mode.antiAliasing[i][0] = antiAliasing[i].first;
        mode.antiAliasing[i][1] = antiAliasing[i].second;
    }
    return mode;
}

std::string Item(PlatDialog *dialog, int id, int index)
{
    // Starts empty so a failed read yields "".
    char text[64] = "";
    PlatDialogsListGetItem(dialog, id, index, text, sizeof(text));
    return text;
}

std::string Selected(PlatDialog *dialog, int id)
{
    return Item(dialog, id, PlatDialogsListGetSelection(dialog, id));
}
} // namespace

class ResolutionDialogTest : public ResolutionTest
{
protected:
    void SetUp() override
    {
        ResolutionTest::SetUp();
        modes = {Mode(640, 480, {{0, 0}}), Mode(1024, 768, {{0, 0}, {2, 0}, {4, 0}, {4, 1}}),
                 Mode(1280, 1024, {{0, 0}, {1, 0}})};
        windowedMode = Mode(1280, 1024, {{0, 0}, {2, 0}});
        ResolutionSetDefaults();
        ResolutionSettings *s = ResolutionGetSettings();
        // The record asks for 1000 x 760 with anti-aliasing type 4 at quality 3, which no mode
        // has, so the fill must pick the closest values.
        s->fullScreenWidth = 1000;
        s->fullScreenHeight = 760;
        s->fullScreenMultisampleType = 4;
        s->fullScreenMultisampleQuality = 3;
        // The windowed mode is kept apart from the list and supplies its own anti-aliasing choices
        // once windowed is chosen.
        dialog = ResolutionDialogCreate(modes.data(), (int)modes.size(), &windowedMode);
        ASSERT_NE(dialog, nullptr);
        ResolutionDialogFill(dialog);
    }
    void TearDown() override
    {
        ResolutionDialogDestroy(dialog);
        PlatDialogsSetScript(nullptr, nullptr);
        ResolutionTest::TearDown();
    }
    std::vector<_EngResMode> modes;
    _EngResMode windowedMode;
    PlatDialog *dialog = nullptr;
};

TEST_F(ResolutionDialogTest, FilledFromTheRecord)
{
    EXPECT_TRUE(PlatDialogsIsChecked(dialog, RESOLUTION_ID_FULLSCREEN));
    EXPECT_EQ(PlatDialogsListGetCount(dialog, RESOLUTION_ID_RESOLUTION), 3);
    EXPECT_EQ(Item(dialog, RESOLUTION_ID_RESOLUTION, 0), "640 x 480 x 32");
    // Closest by |dw| + |dh| + 10 |ddepth|, and by |dtype| + |dquality| among its pairs.
    EXPECT_EQ(Selected(dialog, RESOLUTION_ID_RESOLUTION), "1024 x 768 x 32");
    // Item 1 of 1024 x 768 is the pair (2, 0), shown as "2x2".
    EXPECT_EQ(Item(dialog, RESOLUTION_ID_ANTIALIASING, 1), "2x2");
    EXPECT_EQ(Selected(dialog, RESOLUTION_ID_ANTIALIASING), "4x4 Level 2");
    EXPECT_EQ(Selected(dialog, RESOLUTION_ID_VSYNC), "Automatic");
    EXPECT_EQ(Selected(dialog, RESOLUTION_ID_CURSOR_TYPE), "Windows");
    EXPECT_EQ(Selected(dialog, RESOLUTION_ID_SOUND), "On");
    EXPECT_EQ(Selected(dialog, RESOLUTION_ID_MUSIC), "On");
    EXPECT_EQ(Selected(dialog, RESOLUTION_ID_MOUSE_SYNC), "Method 2");
    char version[32];
    PlatDialogsGetText(dialog, RESOLUTION_ID_VERSION, version, sizeof(version));
    EXPECT_STREQ(version, "Version 2.42");
    EXPECT_TRUE(PlatDialogsIsEnabled(dialog, RESOLUTION_ID_PLAY));
}

TEST_F(ResolutionDialogTest, ChoicesAreStoredInTheRecord)
{
    ResolutionSettings *s = ResolutionGetSettings();
    // Index 2 is 1280 x 1024; a selection writes its size into the record at once.
    PlatDialogsSimulate(dialog, RESOLUTION_ID_RESOLUTION, PLAT_DIALOG_SELECTED, 2);
    EXPECT_EQ(s->fullScreenWidth, 1280);
    EXPECT_EQ(s->fullScreenHeight, 1024);
    // The anti-aliasing list now shows the new mode's choices.
    EXPECT_EQ(PlatDialogsListGetCount(dialog, RESOLUTION_ID_ANTIALIASING), 2);
    // The pair (1, 0) is shown as "Level 1", while (2, 0) was shown as "2x2".
    EXPECT_EQ(Item(dialog, RESOLUTION_ID_ANTIALIASING, 1), "Level 1");
    PlatDialogsSimulate(dialog, RESOLUTION_ID_ANTIALIASING, PLAT_DIALOG_SELECTED, 1);
    EXPECT_EQ(s->fullScreenMultisampleType, 1);
    EXPECT_EQ(s->fullScreenMultisampleQuality, 0);
    PlatDialogsSimulate(dialog, RESOLUTION_ID_VSYNC, PLAT_DIALOG_SELECTED, 2);
    EXPECT_EQ(s->fullScreenVerticalSync, 2);
    PlatDialogsSimulate(dialog, RESOLUTION_ID_SOUND, PLAT_DIALOG_SELECTED, 0);
    PlatDialogsSimulate(dialog, RESOLUTION_ID_MUSIC, PLAT_DIALOG_SELECTED, 0);
    PlatDialogsSimulate(dialog, RESOLUTION_ID_CURSOR_TYPE, PLAT_DIALOG_SELECTED, 0);
    PlatDialogsSimulate(dialog, RESOLUTION_ID_MOUSE_SYNC, PLAT_DIALOG_SELECTED, 1);
    EXPECT_EQ(s->soundOn, 0);
    EXPECT_EQ(s->musicOn, 0);
    EXPECT_EQ(s->cursorType, 0);
    EXPECT_EQ(s->mouseSync, 1);

    // Windowed: no resolution list, the windowed mode's anti-aliasing, its own sync value.
    PlatDialogsSimulate(dialog, RESOLUTION_ID_WINDOWED, PLAT_DIALOG_CHECKED, 1);
    EXPECT_EQ(s->windowed, 1);
    EXPECT_FALSE(PlatDialogsIsEnabled(dialog, RESOLUTION_ID_RESOLUTION));
    EXPECT_EQ(PlatDialogsListGetCount(dialog, RESOLUTION_ID_RESOLUTION), 0);
    EXPECT_EQ(Item(dialog, RESOLUTION_ID_ANTIALIASING, 1), "2x2");
    PlatDialogsSimulate(dialog, RESOLUTION_ID_VSYNC, PLAT_DIALOG_SELECTED, 1);
    EXPECT_EQ(s->windowedVerticalSync, 1);
    // The full-screen sync and size keep their values while windowed is chosen.
    EXPECT_EQ(s->fullScreenVerticalSync, 2);
    EXPECT_EQ(s->fullScreenWidth, 1280);

    // Back to full screen: the list is whole again, on the full-screen size kept meanwhile.
    PlatDialogsSimulate(dialog, RESOLUTION_ID_FULLSCREEN, PLAT_DIALOG_CHECKED, 1);
    EXPECT_EQ(s->windowed, 0);
    EXPECT_TRUE(PlatDialogsIsEnabled(dialog, RESOLUTION_ID_RESOLUTION));
    EXPECT_EQ(PlatDialogsListGetCount(dialog, RESOLUTION_ID_RESOLUTION), 3);
    // The reselected entry is the 1280 x 1024 chosen before switching to windowed.
    EXPECT_EQ(Selected(dialog, RESOLUTION_ID_RESOLUTION), "1280 x 1024 x 32");
}

TEST_F(ResolutionDialogTest, EnterPlaysAndEscapeEndsQuietly)
{
    // Enter presses PLAY, the default button.
    PlatDialogsSetScript(
        [](PlatDialog *dialog, void *) {
            // Selects 640 x 480 inside the modal loop, then Enter ends it as PLAY would, so
            // RunModal answers 1.
            PlatDialogsSimulate(dialog, RESOLUTION_ID_RESOLUTION, PLAT_DIALOG_SELECTED, 0);
            PlatDialogsSimulate(dialog, 0, PLAT_DIALOG_ENTER, 0);
        },
        nullptr);
    EXPECT_EQ(ResolutionDialogRunModal(dialog), 1);
    EXPECT_EQ(ResolutionGetSettings()->fullScreenWidth, 640);

    for (int event : {PLAT_DIALOG_ESCAPE, PLAT_DIALOG_CLOSE})
    {
        // The script must be a captureless lambda, since it is passed as a function pointer; the
        // event reaches it through this static.
        static int s_event;
        s_event = event;
        PlatDialogsSetScript([](PlatDialog *dialog, void *) { PlatDialogsSimulate(dialog, 0, s_event, 0); }, nullptr);
        // Escape and close both end the dialog with -1, and neither shows a box.
        EXPECT_EQ(ResolutionDialogRunModal(dialog), -1);
    }
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(ResolutionDialogTest, ChoicesMadeBeforeEscapeOrCloseAreSaved)
{
    // Each row: a choice in one list, then the dialog ended without PLAY; the file holds
    // the choice (and every other list's value as shown).
    struct Row
    {
        int id, index, endEvent;
        size_t offset;
        int32_t expected;
    } rows[] = {
        {RESOLUTION_ID_ANTIALIASING, 1, PLAT_DIALOG_CLOSE, 68, 2},
        {RESOLUTION_ID_RESOLUTION, 0, PLAT_DIALOG_ESCAPE, 44, 640},
        {RESOLUTION_ID_MOUSE_SYNC, 0, PLAT_DIALOG_ESCAPE, 144, 0},
    };
    // Static for the same reason as s_event: the script lambda cannot capture.
    static const Row *s_row;
    // The rows run in order on one dialog: index 1 of the 1024 x 768 list is the pair (2, 0),
    // giving type 2 at offset 68; then 640 x 480 puts 640 at 44; then mouse sync 0 goes to 144.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.id);
        s_row = &row;
        PlatDialogsSetScript(
            [](PlatDialog *dialog, void *) {
                PlatDialogsSimulate(dialog, s_row->id, PLAT_DIALOG_SELECTED, s_row->index);
                PlatDialogsSimulate(dialog, 0, s_row->endEvent, 0);
            },
            nullptr);
        ASSERT_EQ(ResolutionDialogRunModal(dialog), -1);
        std::string bytes = testkit::ReadFile(path);
        ASSERT_EQ(bytes.size(), (size_t)RESOLUTION_FILE_SIZE);
        // The file holds the chosen value and matches the live record byte for byte.
        EXPECT_EQ(At<int32_t>(bytes, row.offset), row.expected);
        EXPECT_EQ(bytes, RecordBytes());
    }
    // The choices were also applied: the screen settings follow the record.
    EXPECT_EQ(EngScreenSettings.width, 640);
    // Written whole under a temporary name and renamed: nothing else is left beside it.
    std::vector<std::string> names;
    // Only names containing "Resolution" are collected, so other files in the folder do not
    // matter.
    for (const auto &entry : std::filesystem::directory_iterator(UserFolder()))
        if (entry.path().filename().string().find("Resolution") != std::string::npos)
            names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>({"Resolution.dat"}));
    EXPECT_TRUE(boxes->calls.empty());
}

TEST_F(ResolutionDialogTest, HelpBoxesAndLinks)
{
    struct Row
    {
        int id;
        const char *caption;
        const char *textStart;
    } rows[] = {
        {RESOLUTION_ID_HELP_ANTIALIASING, "Anti-Aliasing", "Anti-aliasing removes the jagged edges"},
        {RESOLUTION_ID_HELP_VSYNC, "Vertical Syncronisation", "Vertical Syncronisation (V-Sync) keeps"},
        {RESOLUTION_ID_HELP_CURSOR_TYPE, "Cursor Type", "Select between two different cursor"},
        {RESOLUTION_ID_HELP_MOUSE_SYNC, "Mouse Synchronisation", "If the movement response of the mouse"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.caption);
        boxes->calls.clear();
        PlatDialogsSimulate(dialog, row.id, PLAT_DIALOG_CLICKED, 0);
        ASSERT_EQ(boxes->calls.size(), 1u);
        EXPECT_EQ(boxes->calls[0].title, row.caption);
        // rfind from position 0 can match only at the start, so this is a starts-with check.
        EXPECT_EQ(boxes->calls[0].text.rfind(row.textStart, 0), 0u);
    }
    // The online services are not there yet: they say so in the log.
    DebugClearMessages();
    PlatDialogsSimulate(dialog, RESOLUTION_ID_HOME_PAGE, PLAT_DIALOG_CLICKED, 0);
    // The link that Links answers for 1 is logged in angle brackets.
    EXPECT_TRUE(LogHas("<https://example.org/home>"));
    PlatDialogsSimulate(dialog, RESOLUTION_ID_CHECK_VERSION, PLAT_DIALOG_CLICKED, 0);
    EXPECT_TRUE(LogHas("not available"));
}

TEST_F(ResolutionDialogTest, FullScreenWithoutModesCannotPlay)
{
    ResolutionDialogDestroy(dialog);
    // With no full-screen modes at all, PLAY and the resolution list are disabled until windowed
    // is chosen.
    dialog = ResolutionDialogCreate(nullptr, 0, &windowedMode);
    ASSERT_NE(dialog, nullptr);
    ResolutionDialogFill(dialog);
    EXPECT_FALSE(PlatDialogsIsEnabled(dialog, RESOLUTION_ID_PLAY));
    EXPECT_FALSE(PlatDialogsIsEnabled(dialog, RESOLUTION_ID_RESOLUTION));
    PlatDialogsSimulate(dialog, RESOLUTION_ID_WINDOWED, PLAT_DIALOG_CHECKED, 1);
    EXPECT_TRUE(PlatDialogsIsEnabled(dialog, RESOLUTION_ID_PLAY));
}

TEST_F(ResolutionDialogTest, OddRecordValuesAndHiddenLists)
{
    ResolutionSettings *s = ResolutionGetSettings();
    // 7 is outside the sync list; filling the dialog writes 0 back into the record.
    s->fullScreenVerticalSync = 7;
    // Setup again with different flags; the fill below then disables the sound list, empties the
    // music list and logs two undefined combo ids.
    ResolutionSetup(2, 0, 2.42f, 2.2f, Links, false, false, false, true, true, nullptr, 0, 0);
    ResolutionDialogFill(dialog);
    EXPECT_EQ(s->fullScreenVerticalSync, 0);
    EXPECT_FALSE(PlatDialogsIsEnabled(dialog, RESOLUTION_ID_SOUND));
    EXPECT_EQ(PlatDialogsListGetCount(dialog, RESOLUTION_ID_MUSIC), 0);
    EXPECT_TRUE(LogHas("ID_COMBO_BOARD_TEX not defined."));
    EXPECT_TRUE(LogHas("ID_COMBO_CARD_TEX not defined."));
}
