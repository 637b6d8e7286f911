/*
 * Tests the desktop-platform helpers of EngMisc against a temporary home folder: screen size, the
 * default user name, the desktop and data folders, the country from the locale, and short sleeps.
 * The user-name tests swap in their own login source through PlatShellSetFunctions, and the
 * fixture removes it again after each test. Failures are checked through the debug log and its
 * message count.
 */
#include "EngMisc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "EngDebug.h"
#include "PlatShell.h"
#include "Testkit.h"

// TearDown clears the shell hooks before the base teardown, so a login source installed by one
// test does not reach the next.
class MiscPlatformTest : public testkit::TempHomeTest
{
protected:
    void TearDown() override
    {
        PlatShellSetFunctions(nullptr);
        TempHomeTest::TearDown();
    }
};

TEST_F(MiscPlatformTest, DesktopDimensions)
{
    int x = -1, y = -1, width = 0, height = 0;
    EXPECT_TRUE(EngMiscGetDesktopDimensions_PC(&x, &y, &width, &height, false, true));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    int workWidth = 0;
    // Every output is optional.
    EXPECT_TRUE(EngMiscGetDesktopDimensions_PC(nullptr, nullptr, &workWidth, nullptr, true, true));
    EXPECT_GT(workWidth, 0);
    EXPECT_LE(workWidth, width);
    EXPECT_EQ(DebugGetNumMessages(), 0);

    // A final argument of false still succeeds, but it logs exactly one standard-note warning.
    EXPECT_TRUE(EngMiscGetDesktopDimensions_PC(nullptr, nullptr, nullptr, nullptr, false, false));
    ASSERT_EQ(DebugGetNumMessages(), 1);
    EXPECT_STREQ(DebugGetMessage(0)->text, " *  Warning: Not using the current screen is not supported on PCs.");
    EXPECT_EQ(DebugGetMessage(0)->noteType, DEBUG_NOTE_STANDARD);
}

namespace
{
bool NoUserName(char *, size_t)
{
    return false;
}

// Each row sets this before the call. The name is copied only if it fits with its terminator: a
// size of 20 takes at most 19 characters.
const char *s_loginName = "";
bool GiveLoginName(char *out, size_t size)
{
    if (strlen(s_loginName) >= size)
        return false;
    strcpy(out, s_loginName);
    return true;
}
} // namespace

// The login name comes in the system's UTF-8 and goes out as the game's Windows-1252
// text; one that has no such form is no name to propose, never one in the wrong letters.
TEST_F(MiscPlatformTest, UserNameInTheGamesLetters)
{
    struct Row
    {
        const char *login;
        const char *name;
    } rows[] = {
        {"zoe", "zoe"},
        {"zo\xC3\xAB", "zo\xEB"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", ""},
        {"zo\xEB", ""},
    };
    // Only the third hook is set; the other two stay null.
    PlatShellFunctions hooked = {nullptr, nullptr, GiveLoginName};
    PlatShellSetFunctions(&hooked);
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.login);
        s_loginName = row.login;
        // The "stale" fill shows that a failed conversion empties the buffer instead of leaving
        // old text.
        char name[20] = "stale";
        // The call succeeds exactly when the row expects a non-empty name.
        EXPECT_EQ(EngMiscGetDefaultUsersName_PC(name, sizeof(name)), row.name[0] != 0);
        EXPECT_STREQ(name, row.name);
    }
}

TEST_F(MiscPlatformTest, UserName)
{
    char name[32] = "";
    EXPECT_TRUE(EngMiscGetDefaultUsersName_PC(name, sizeof(name)));
    EXPECT_GT(strlen(name), 0u);
    // A zero size is refused and logged as bad parameters.
    EXPECT_FALSE(EngMiscGetDefaultUsersName_PC(name, 0));
    EXPECT_TRUE(LogHas("Bad parameters."));

    PlatShellFunctions failing = {nullptr, nullptr, NoUserName};
    PlatShellSetFunctions(&failing);
    strcpy(name, "stale");
    EXPECT_FALSE(EngMiscGetDefaultUsersName_PC(name, sizeof(name)));
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(LogHas("Could not get user name."));
}

TEST_F(MiscPlatformTest, FoldersAndPlatformAnswers)
{
    char folder[256];
    EXPECT_TRUE(EngMiscGetDesktopDirectory_PC(folder, sizeof(folder)));
    EXPECT_EQ(std::string(folder), Home() + "/Desktop");
    // A 255-byte buffer is refused without any debug message, while 256 bytes works.
    EXPECT_FALSE(EngMiscGetDesktopDirectory_PC(folder, 255));
    EXPECT_EQ(DebugGetNumMessages(), 0);

    // The data folder blocked by a file.
    testkit::WriteFile(Home() + "/blocked", "");
    // A plain file in the data folder's place makes the call fail, log the path and empty the
    // buffer.
    setenv("XDG_DATA_HOME", (Home() + "/blocked").c_str(), 1);
    EXPECT_FALSE(EngMiscGetUserApplicationDataDirectory_PC(folder, sizeof(folder)));
    EXPECT_TRUE(LogHas("Could not get app data path (Not a folder: " + Home() + "/blocked)"));
    EXPECT_STREQ(folder, "");

    EXPECT_TRUE(EngMiscIsDesktopPlatform());
    EXPECT_FALSE(EngMiscIsLargeScreenDevice());
    EXPECT_STREQ(EngMiscGetPlatformName(), "Linux");
    EXPECT_TRUE(EngMiscIsConnectedToInternet());
}

TEST_F(MiscPlatformTest, UserCountryFromTheLocale)
{
    // Each variable is saved and cleared so that LANG alone decides the country; all four are
    // restored at the end.
    const char *names[] = {"LC_ALL", "LC_ADDRESS", "LC_MESSAGES", "LANG"};
    std::string saved[4];
    bool had[4];
    for (int i = 0; i < 4; i++)
    {
        const char *value = getenv(names[i]);
        had[i] = value != nullptr;
        saved[i] = value ? value : "";
        unsetenv(names[i]);
    }
    // Three bytes hold two letters and a terminator. With "C.UTF-8" there is no country, so the
    // call fails and empties the buffer.
    char code[3] = "xx";
    setenv("LANG", "fr_CA.UTF-8", 1);
    EXPECT_TRUE(EngMiscGetUserCountryCode_PC(code, sizeof(code)));
    EXPECT_STREQ(code, "CA");
    setenv("LANG", "C.UTF-8", 1);
    EXPECT_FALSE(EngMiscGetUserCountryCode_PC(code, sizeof(code)));
    EXPECT_STREQ(code, "");
    EXPECT_FALSE(EngMiscGetUserCountryCode_PC(nullptr, 3));
    EXPECT_TRUE(LogHas("Bad parameters."));
    for (int i = 0; i < 4; i++)
    {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

// A wait of a fraction of a millisecond sleeps: taken as none, the updater's notice spun the
// processor through its two seconds.
TEST_F(MiscPlatformTest, APositiveWaitShorterThanAMillisecondStillSleeps)
{
    for (double seconds : {0.0001, 0.0009})
    {
        // Even for 0.0001 seconds, the clock must advance by a full millisecond.
        const double start = EngMiscGetClock_PC();
        EngMiscSleepSeconds(seconds);
        EXPECT_GE(EngMiscGetClock_PC() - start, 0.001) << seconds;
    }
}
