#include "EngPrefFolder.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMisc.h"
#include "Testkit.h"

class PrefFolderTest : public testkit::TempHomeTest
{
protected:
    void TearDown() override
    {
        PrefFolderShutdown();
        TempHomeTest::TearDown();
    }
};

TEST_F(PrefFolderTest, SetupMakesTheFolderAndPointsTheLogThere)
{
    std::string mainFolder = PrefFolderSetup("Plinx", true, "LogFile.txt", false);
    EXPECT_EQ(mainFolder, UserFolder());
    EXPECT_TRUE(EngFileDirectoryExists(UserFolder().c_str()));
    EXPECT_EQ(std::string(DebugGetLogFilename()), UserFolder() + "/LogFile.txt");
    DebugInfo("into the folder");
    EXPECT_THAT(testkit::ReadFile(UserFolder() + "/LogFile.txt"), testing::HasSubstr(" :  into the folder"));

    EXPECT_TRUE(PrefFolderSetLogFile(nullptr));
    EXPECT_EQ(std::string(DebugGetLogFilename()), UserFolder() + "/LogFile.txt");
}

// The folder is claimed by its lock file; claiming it again in the same program (which
// would find its own lock held) answers claimed as well.
TEST_F(PrefFolderTest, TheFolderIsClaimedOncePerProgram)
{
    PrefFolderSetup("Plinx", false, nullptr, false);
    EXPECT_EQ(PrefFolderClaimForThisProgram(nullptr), 1);
    EXPECT_TRUE(testkit::FileExists(UserFolder() + "/Running.lock"));
    EXPECT_EQ(PrefFolderClaimForThisProgram(nullptr), 1);
}

// The folder deleted while the program runs takes its lock file with it; the folder made
// again carries the lock again, so that a second start (here: a second holder of the file)
// is still refused.
TEST_F(PrefFolderTest, AFolderMadeAgainIsClaimedAgain)
{
    PrefFolderSetup("Plinx", false, nullptr, false);
    ASSERT_EQ(PrefFolderClaimForThisProgram(nullptr), 1);
    const std::string lock = UserFolder() + "/Running.lock";
    ASSERT_EQ(EngMiscHoldLockFile_PC(lock.c_str(), nullptr), 0) << "held by the claim";
    std::filesystem::remove_all(UserFolder());

    EXPECT_EQ(std::string(PrefFolderGetSubFolder("Users", true)), UserFolder() + "/Users");
    ASSERT_TRUE(testkit::FileExists(lock));
    EXPECT_EQ(EngMiscHoldLockFile_PC(lock.c_str(), nullptr), 0) << "held again";
    EXPECT_EQ(PrefFolderClaimForThisProgram(nullptr), 1);
}

// The folder put back from a backup (or moved away and back) while the program runs comes
// with a lock file of its own that nobody holds: it is claimed again, so that a second start
// is still refused, where it ran and both copies wrote the same player's files.
TEST_F(PrefFolderTest, AFolderPutBackFromABackupIsClaimedAgain)
{
    PrefFolderSetup("Plinx", false, nullptr, false);
    ASSERT_EQ(PrefFolderClaimForThisProgram(nullptr), 1);
    const std::string lock = UserFolder() + "/Running.lock", backup = home->File("backup");
    std::filesystem::copy(UserFolder(), backup, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(UserFolder());
    std::filesystem::rename(backup, UserFolder());

    EXPECT_EQ(std::string(PrefFolderGetSubFolder("Users", true)), UserFolder() + "/Users");
    EXPECT_EQ(EngMiscHoldLockFile_PC(lock.c_str(), nullptr), 0) << "held again";
    EXPECT_TRUE(LogHas("claimed again")) << LogText();
}

TEST_F(PrefFolderTest, SubFoldersAreMadeOnceAndOnRequest)
{
    PrefFolderSetup("Plinx", false, nullptr, false);
    std::string first = PrefFolderGetSubFolder("Users", true);
    EXPECT_EQ(first, UserFolder() + "/Users");
    EXPECT_TRUE(EngFileDirectoryExists(first.c_str()));
    EXPECT_EQ(std::string(PrefFolderGetSubFolder("Users", true)), first);
    EXPECT_EQ(DebugGetNumMessages(), 0);

    EXPECT_EQ(std::string(PrefFolderGetSubFolder("Scores", false)), UserFolder() + "/Scores");
    EXPECT_FALSE(EngFileDirectoryExists((UserFolder() + "/Scores").c_str()));

    // A file in the way of a sub-folder: the main folder stands in.
    testkit::WriteFile(UserFolder() + "/Rolls", "");
    EXPECT_EQ(std::string(PrefFolderGetSubFolder("Rolls", true)), UserFolder());
    EXPECT_TRUE(LogHas("Could not create directory <" + UserFolder() + "/Rolls>"));
}

// A per-user folder copied from elsewhere with other modes (a folder its owner may not enter
// or write): each of the program's folders on the way to a player file gets its owner's
// rights back, so the player file in it can be read and saved again; other bits stay.
TEST_F(PrefFolderTest, OwnFoldersCopiedWithoutRightsAreOpenedAgain)
{
    PrefFolderSetup("Plinx", false, nullptr, false);
    const std::string users = PrefFolderGetSubFolder("Users", true);
    testkit::WriteFile(users + "/ANNA.usr", "kept");
    const std::string maker = UserFolder().substr(0, UserFolder().rfind('/'));
    struct Row
    {
        std::string label, folder;
        mode_t mode;
    } rows[] = {
        {"the maker's folder without execute", maker, 0644},
        {"the main folder read-only", UserFolder(), 0555},
        {"a sub-folder without execute", users, 0640},
        {"a sub-folder with no rights", users, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        ASSERT_EQ(chmod(row.folder.c_str(), row.mode), 0);
        EXPECT_EQ(std::string(PrefFolderGetSubFolder("Users", true)), users);
        struct stat info;
        ASSERT_EQ(stat(row.folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, row.mode | 0700);
        EXPECT_EQ(testkit::ReadFile(users + "/ANNA.usr"), "kept");
        EXPECT_TRUE(LogHas("Folder <" + row.folder + "> had mode")) << LogText();
    }
}

// A link in a sub-folder's place is used while it leads to a folder inside the main
// folder; one that leads elsewhere is not (the main folder stands in, as for a folder that
// cannot be made), and nothing is made where it leads.
TEST_F(PrefFolderTest, SubFolderLinksLeadingOutsideAreNotUsed)
{
    PrefFolderSetup("Plinx", false, nullptr, false);
    const std::string outside = home->File("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((UserFolder() + "/Kept").c_str(), 0700), 0);
    struct Row
    {
        const char *name, *target; // the link's name and where it leads
        bool used;
    } rows[] = {
        {"Users", "../../../../outside", false},
        {"Scores", outside.c_str(), false},
        {"Rolls", "/", false},
        {"MyPuzzles", "Kept", true},
        {"MyPuzzlesTesting", "../Plinx/Kept", true},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        DebugShutdown();
        const std::string link = UserFolder() + "/" + row.name;
        ASSERT_EQ(symlink(row.target, link.c_str()), 0);
        for (bool create : {true, false})
        {
            EXPECT_EQ(std::string(PrefFolderGetSubFolder(row.name, create)), row.used ? link : UserFolder());
            EXPECT_EQ(LogHas("Sub folder <" + link + "> leads outside <" + UserFolder() + ">"), !row.used);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

TEST_F(PrefFolderTest, BadNamesFallBack)
{
    PrefFolderSetup("Plinx", false, nullptr, false);
    std::string longName(128, 'n');
    struct Row
    {
        std::string given;
        bool subFolder;
        std::string result;
        const char *logged;
    } rows[] = {
        {longName, false, UserFolder() + "/Temp.dat", "Filename too long"},
        {longName.substr(1), false, UserFolder() + "/" + longName.substr(1), nullptr},
        {"", false, UserFolder(), "No file specified"},
        {"../escape.txt", false, UserFolder() + "/Temp.dat", "Invalid file name <../escape.txt>"},
        {"Users/../../x", false, UserFolder() + "/Temp.dat", "Invalid file name"},
        {"Users/Fred.usr", false, UserFolder() + "/Users/Fred.usr", nullptr},
        {"", true, UserFolder(), "Invalid sub folder name"},
        {longName, true, UserFolder(), "Invalid sub folder name"},
        {"..", true, UserFolder(), "Invalid sub folder name"},
        {"/etc", true, UserFolder(), "Invalid sub folder name"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.given + (row.subFolder ? " (sub-folder)" : " (file)"));
        DebugShutdown();
        std::string result = row.subFolder ? PrefFolderGetSubFolder(row.given.c_str(), true)
                                           : PrefFolderGetMainFolderWithFileAppended(row.given.c_str());
        EXPECT_EQ(result, row.result);
        if (row.logged)
            EXPECT_TRUE(LogHas(row.logged));
        else
            EXPECT_EQ(DebugGetNumMessages(), 0);
    }
}

// With no usable application-data folder everything lands in the current folder.
TEST_F(PrefFolderTest, UnusableDataFolderFallsBackToCurrentFolder)
{
    struct Row
    {
        const char *label;
        std::string dataHome;
        const char *product;
        const char *logged;
    } rows[] = {
        {"data folder is a file", Home() + "/blocked", "Plinx", "Could not create/get directory"},
        {"maker folder is a file", Home() + "/data", "Plinx", "Could not create dir <"},
        {"no product name", Home() + "/data", "", "Folder name is empty"},
    };
    testkit::WriteFile(Home() + "/blocked", "");
    EngFileCreateDirectory((Home() + "/data").c_str(), true);
    testkit::WriteFile(Home() + "/data/Fernbrooks", "");
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.label);
        DebugShutdown();
        setenv("XDG_DATA_HOME", row.dataHome.c_str(), 1);
        EXPECT_STREQ(PrefFolderSetup(row.product, false, nullptr, false), ".");
        EXPECT_TRUE(LogHas(row.logged));
        EXPECT_STREQ(PrefFolderGetSubFolder("Users", false), "./Users");
        EXPECT_STREQ(PrefFolderGetMainFolderWithFileAppended("x.dat"), "./x.dat");
        // Nothing is written into the current folder for the claim.
        const char *reason = nullptr;
        EXPECT_EQ(PrefFolderClaimForThisProgram(&reason), -1);
        EXPECT_STREQ(reason, "No per-user folder");
        EXPECT_FALSE(testkit::FileExists("Running.lock"));
    }
    EXPECT_TRUE(LogHas("Folder name is empty"));
}

TEST_F(PrefFolderTest, ApplicationDataSubFolders)
{
    std::string data = Home() + "/.local/share";
    char out[300];
    EXPECT_TRUE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("A", "B", out, sizeof(out)));
    EXPECT_EQ(std::string(out), data + "/A/B");
    EXPECT_TRUE(EngFileDirectoryExists(out));
    EXPECT_TRUE(EngMiscCreateUserApplicationDataSubDirectoryIfNeeded("A", out, sizeof(out)));
    EXPECT_TRUE(EngMiscGetUserApplicationDataSubDirectory("C", out, sizeof(out)));
    EXPECT_EQ(std::string(out), data + "/C");
    EXPECT_FALSE(EngFileDirectoryExists(out));
    EXPECT_EQ(DebugGetNumMessages(), 0);

    // Bad arguments, and folder buffers too small for the platform call (256 at least).
    EXPECT_FALSE(EngMiscGetUserApplicationDataSubDirectory("", out, sizeof(out)));
    EXPECT_FALSE(EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded("A", "", out, sizeof(out)));
    EXPECT_FALSE(EngMiscGetUserApplicationDataSubDirectory("C", out, 200));
    EXPECT_FALSE(EngMiscGetUserApplicationDataDirectory_PC(out, 255));
    EXPECT_EQ(DebugGetNumMessages(), 0);
    EXPECT_TRUE(EngMiscGetUserApplicationDataDirectory_PC(out, 256));
    EXPECT_EQ(std::string(out), data);
}

TEST_F(PrefFolderTest, DesktopFolder)
{
    EXPECT_EQ(std::string(PrefFolderGetDesktopFolder()), Home() + "/Desktop");
    unsetenv("HOME");
    setenv("XDG_DATA_HOME", "relative", 1);
    // Without HOME the password database names the home folder; it always has one here.
    EXPECT_STRNE(PrefFolderGetDesktopFolder(), ".");
}
