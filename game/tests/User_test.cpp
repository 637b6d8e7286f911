// The player record and file: defaults, create, save, load, probe and delete in plain and
// encrypted files; files of the wrong size, version or contents refused without a crash;
// names that cannot name a player never reach a path; writes that fail keep the old file.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngMain.h"
#include "PersistTestkit.h"
#include "User.h"

using persisttest::PersistTest;

namespace
{

namespace fs = std::filesystem;

// Each test starts with encryption set up on a fixed key, encrypted files, the deletion recorder
// installed and no last player. Tear-down undoes this in reverse order: modules, then the name,
// then encryption, then the base fixture.
class UserTest : public PersistTest
{
protected:
    void SetUp() override
    {
        PersistTest::SetUp();
        // A fatal failure in SetUp stops the test before its body runs, so no test works without
        // the encryption key.
        ASSERT_TRUE(EngEncryptionInit("TEST_KEY_ABCD"));
        SetMode(USER_FILE_ENCRYPTED);
        // Tests that check the last player name then start from an empty name rather than from one
        // an earlier test saved.
        AppSetLastPlayerName("");
    }
    void TearDown() override
    {
        ModulesShutdown();
        AppSetLastPlayerName("");
        EngEncryptionShutdown();
        PersistTest::TearDown();
    }
    // Each call replaces the whole module setup from a zeroed struct, so it installs
    // RecordDeletion again and leaves every other setup field zero.
    static void SetMode(int mode)
    {
        ModulesSetupInfo info = {};
        info.userFileEncryption = (uint8_t)mode;
        info.userDeleted = RecordDeletion;
        ModulesSetup(&info, nullptr);
    }
    // Appends each deletion notice to the shared string, with "(reset) " after the name for a
    // reset and a space otherwise. Tests can then compare the whole sequence at once, as in "ANN
    // ANNA(reset) ".
    static void RecordDeletion(const char *name, char resetOnly, void *context)
    {
        deleted += std::string(name) + (resetOnly ? "(reset) " : " ");
    }
    // The name is put into the path as given, so callers pass the form that is on disk, as the
    // UTF-8 test does.
    std::string UserFile(const std::string &name) const { return UserFolder() + "/Users/" + name + ".usr"; }
    // A saved player `name` of country `country`; its user id.
    int MakePlayer(const char *name, const char *country = "GB")
    {
        // Built with 0 as the third argument, unlike the objects below built with 1, whose saves
        // are shown to set the last player name.
        UserClass user(nullptr, nullptr, 0);
        // EXPECT rather than ASSERT: a failure is recorded, but the helper still returns an id.
        EXPECT_TRUE(user.CreateNewUser(name, country, 0));
        EXPECT_TRUE(user.Save(1));
        return user.GetInfo()->userId;
    }

    // Static because RecordDeletion is a static callback with no fixture to reach. It outlives
    // each test, so tests that check it clear it first.
    static std::string deleted;
};
std::string UserTest::deleted;

TEST_F(UserTest, DefaultsSitWhereTheFileKeepsThem)
{
    _UserOptions options;
    // Filling with 0x5A first means any listed byte the defaults routine leaves alone keeps 0x5A
    // and fails its check.
    memset(&options, 0x5A, sizeof(options));
    UserInfoSetDefaultOptions(&options);
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&options);
    // Raw offsets into the options record paired with the byte each must hold. A change in the
    // layout fails here even if the field names still compile.
    const struct
    {
        size_t offset;
        int value;
    } expected[] = {
        {4, 0},   {6, 1},   {7, 1},  {8, 1},  {10, 0},      {11, 0},      {14, 2},      {17, 2},
        {33, 0},  {37, 3},  {38, 3}, {40, 4}, {44, 7},      {45, 0},      {46, 7},      {52, 7},
        {56, 0},  {194776, 0},       {194777, 0xFF},        {194778, 1},  {194779, 1},  {194780, 0},
        {194880, 0},                 {194946, 0},           {195011, 0},
    };
    EXPECT_EQ(options.version, 2200);
    for (const auto &e : expected)
        EXPECT_EQ(bytes[e.offset], e.value) << "offset " << e.offset;
}

TEST_F(UserTest, PlayersRoundTripInEveryFileMode)
{
    const struct
    {
        int mode;
        size_t fileSize;
    } modes[] = {{USER_FILE_PLAIN, 195164}, {USER_FILE_ENCRYPTED, 195180}, {USER_FILE_ENCRYPTED_OR_PLAIN, 195180}};
    for (const auto &m : modes)
    {
        SCOPED_TRACE(m.mode);
        SetMode(m.mode);
        UserClass creator(nullptr, nullptr, 1);
        ASSERT_TRUE(creator.CreateNewUser("Ann", "GB", 0));
        creator.GetOptions()->speed[1] = 4;
        creator.AlwaysLoadThisUser(1);
        ASSERT_TRUE(creator.Save(1));
        EXPECT_STREQ(AppGetLastPlayerName(), "Ann");
        EXPECT_EQ(testkit::ReadFile(UserFile("Ann")).size(), m.fileSize);

        // A probe answers without loading.
        UserClass loader(nullptr, nullptr, 0);
        char alwaysLoad = 0, country[3] = "";
        ASSERT_TRUE(loader.LoadUser("ANN", 1, &alwaysLoad, country));
        EXPECT_EQ(alwaysLoad, 1);
        EXPECT_STREQ(country, "GB");
        EXPECT_FALSE(loader.IsLoaded());

        ASSERT_TRUE(loader.LoadUser("ann", 0, nullptr, nullptr));
        EXPECT_TRUE(loader.IsLoaded());
        // memcmp compares every byte of the record, padding included, so a save and a load must
        // give back the same bytes.
        EXPECT_EQ(memcmp(loader.GetInfo(), creator.GetInfo(), sizeof(_UserInfo)), 0);
        EXPECT_STREQ(loader.GetInfo()->gameVersion, "2420");
        // EXPECT_FLOAT_EQ allows the few units of float rounding, so 2.42f matches however the
        // version is turned into a float.
        EXPECT_FLOAT_EQ(loader.GetGameVersion(nullptr), 2.42f);
        EXPECT_STREQ(AppGetLastPlayerName(), "") << "a load leaves no last player";
        // The player loaded by the object that remembers is the last player again only
        // once it is saved.
        AppSetLastPlayerName("Bob");
        UserClass chosen(nullptr, nullptr, 1);
        ASSERT_TRUE(chosen.LoadUser("Ann", 0, nullptr, nullptr));
        EXPECT_STREQ(AppGetLastPlayerName(), "");
        ASSERT_TRUE(chosen.Save(1));
        EXPECT_STREQ(AppGetLastPlayerName(), "Ann");

        // The second argument 0 is a full deletion. The next mode then starts with no file for
        // "Ann".
        EXPECT_TRUE(UserDeleteUser("Ann", 0));
        EXPECT_FALSE(testkit::FileExists(UserFile("Ann")));
    }
}

TEST_F(UserTest, FilesOfAnyOtherSizeAreRefused)
{
    const struct
    {
        int mode;
        int delta;
        const char *message;
    } cases[] = {
        {USER_FILE_PLAIN, -1, "Invalid user size (ANN)"},
        {USER_FILE_PLAIN, +1, "Invalid user size (ANN)"},
        {USER_FILE_ENCRYPTED, -1, "Could not load user file (ANN)"},
        {USER_FILE_ENCRYPTED, +1, "Could not load user file (ANN)"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.delta);
        SetMode(c.mode);
        // Each case first writes a fresh good file in its own mode, so only the one-byte change
        // differs.
        MakePlayer("ANN");
        std::string bytes = testkit::ReadFile(UserFile("ANN"));
        // A delta of -1 drops the last byte; +1 appends a single 'x'.
        bytes = c.delta < 0 ? bytes.substr(0, bytes.size() - 1) : bytes + "x";
        testkit::WriteFile(UserFile("ANN"), bytes);
        UserClass user(nullptr, nullptr, 0);
        EXPECT_FALSE(user.LoadUser("ANN", 0, nullptr, nullptr));
        EXPECT_FALSE(user.IsLoaded());
        EXPECT_TRUE(LogHas(c.message));
    }
}

TEST_F(UserTest, APlainFileLoadsOnlyWhereEncryptionAllowsIt)
{
    SetMode(USER_FILE_PLAIN);
    MakePlayer("PLAIN");
    // The object is made before the mode changes. The same object first fails and then succeeds,
    // so the mode is read at each load.
    UserClass user(nullptr, nullptr, 0);
    SetMode(USER_FILE_ENCRYPTED);
    EXPECT_FALSE(user.LoadUser("PLAIN", 0, nullptr, nullptr));
    SetMode(USER_FILE_ENCRYPTED_OR_PLAIN);
    // Nothing calls Save, so this load itself rewrites the plain file in the encrypted size.
    EXPECT_TRUE(user.LoadUser("PLAIN", 0, nullptr, nullptr));
    // Saved again, it is encrypted.
    EXPECT_EQ(testkit::ReadFile(UserFile("PLAIN")).size(), 195180u);
}

TEST_F(UserTest, DamagedFilesAreRefusedAndNeverCrash)
{
    SetMode(USER_FILE_PLAIN);
    MakePlayer("BOB");
    // A plain file lets the cases below patch bytes at record offsets directly, since the file
    // lines up with _UserInfo from byte zero.
    const std::string good = testkit::ReadFile(UserFile("BOB"));
    // Each patch copies the good file and overwrites size bytes at offset, so every case holds
    // exactly one change.
    auto patched = [&](size_t offset, const void *value, size_t size) {
        std::string bytes = good;
        memcpy(&bytes[offset], value, size);
        return bytes;
    };
    const float version = 2.21f;
    const uint16_t noId = 0, bigId = 30001;
    const int32_t rows = 101, badIndex = 5;
    const uint8_t yes = 1;
    // The sizes copied include each terminator: "EVE" is 3 + 1 = 4 bytes and "../BOB" is 6 + 1 =
    // 7.
    const char otherName[] = "EVE", pathName[] = "../BOB";
    // The score table sits in the file at the options' offset within the record plus the table's
    // offset within the options.
    const size_t table = offsetof(_UserInfo, options) + offsetof(_UserOptions, gameScores);
    // The "last score" case chains replace onto one patched copy to change two fields. The "no
    // terminator" case writes 22 letters over the name with no zero byte.
    const struct
    {
        const char *what;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"version 2.21", patched(0, &version, 4), "Invalid version in user file"},
        {"user id 0", patched(offsetof(_UserInfo, userId), &noId, 2), "Damaged user file"},
        {"user id 30001", patched(offsetof(_UserInfo, userId), &bigId, 2), "Damaged user file"},
        {"another player's name", patched(offsetof(_UserInfo, name), otherName, 4), "Damaged user file"},
        {"a path for a name", patched(offsetof(_UserInfo, name), pathName, 7), "Damaged user file"},
        {"101 rows", patched(table, &rows, 4), "Damaged user file"},
        {"last score past the rows",
         patched(table + offsetof(_GameScores, lastScoreExists), &yes, 1).replace(
             table + offsetof(_GameScores, lastScoreIndex), 4, reinterpret_cast<const char *>(&badIndex), 4),
         "Damaged user file"},
        {"no terminator", patched(offsetof(_UserInfo, name), "BOBBOBBOBBOBBOBBOBBOBB", 22), "Damaged user file"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        testkit::WriteFile(UserFile("BOB"), c.bytes);
        UserClass user(nullptr, nullptr, 0);
        EXPECT_FALSE(user.LoadUser("BOB", 0, nullptr, nullptr));
        EXPECT_FALSE(user.IsLoaded());
        EXPECT_TRUE(LogHas(c.message));
    }

    // Bytes changed anywhere: a load either refuses or yields a record it can use.
    uint32_t state = 99;
    // 300 rounds of 8 random bytes each. The first 100 hit the first 64 bytes, the next 100 hit
    // anywhere, and the last 100 hit 32 bytes starting at loadCounter.
    for (int i = 0; i < 300; i++)
    {
        std::string bytes = good;
        for (int k = 0; k < 8; k++)
        {
            // A linear congruential step from the fixed seed 99, so every run writes the same 300
            // files.
            state = state * 1664525u + 1013904223u;
            // Shifting out the low 8 bits avoids the short cycles the low bits of such a generator
            // have.
            size_t offset = i < 100 ? (state >> 8) % 64 : (state >> 8) % bytes.size();
            if (i >= 200)
                offset = (state >> 8) % 32 + offsetof(_UserInfo, loadCounter);
            bytes[offset] = (char)(state >> 24);
        }
        testkit::WriteFile(UserFile("BOB"), bytes);
        UserClass user(nullptr, nullptr, 0);
        // A failed load is fine. A load that succeeds must still give a usable name and an id in
        // range.
        if (user.LoadUser("BOB", 0, nullptr, nullptr))
        {
            EXPECT_TRUE(UserIsValidName(user.GetInfo()->name));
            EXPECT_GE(user.GetInfo()->userId, 1);
            EXPECT_LE(user.GetInfo()->userId, 30000);
        }
    }
}

TEST_F(UserTest, BadNamesAndCountriesAreRefusedWithoutQuitting)
{
    // 20 letters are accepted and 21 refused, so the limit lies between them.
    const std::string twenty(20, 'A'), twentyOne(21, 'A');
    const struct
    {
        std::string name;
        const char *country;
        bool valid;     // a player can be created
        bool nameValid; // the name can name a file
    } cases[] = {
        {twenty, "GB", true, true},      {"Z9", "", true, true},         {twentyOne, "GB", false, false},
        {"", "GB", false, false},        {"A B", "GB", true, true},      {"../X", "GB", false, false},
        {"A:B", "GB", false, false},     {"A\tB", "GB", false, false},
        {"ANN", "GBR", false, true},     {"ANN", "G4", true, true},      {"ANN", "G-", false, true},
        {"A\xE9", "GB", true, true},     {"A\x81", "GB", false, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        UserClass user(nullptr, nullptr, 0);
        EXPECT_EQ(user.CreateNewUser(c.name.c_str(), c.country, 0), c.valid ? 1 : 0);
        EXPECT_EQ(user.IsLoaded(), c.valid);
        if (!c.valid)
        {
            EXPECT_TRUE(LogHas("Invalid name or country"));
        }
        char buffer[USER_FILE_NAME_SIZE];
        // A null answer is how UserGetUserFileName refuses a name that cannot name a file.
        EXPECT_EQ(UserGetUserFileName(c.name.c_str(), buffer, nullptr) != nullptr, c.nameValid);
    }
    // None of the refusals above quits the engine.
    EXPECT_FALSE(EngMainIsQuitting());

    // No operation takes a 21-character name, nor one that would leave the folder.
    UserClass user(nullptr, nullptr, 0);
    MakePlayer("ANN");
    for (const char *name : {twentyOne.c_str(), "../Users/ANN", "ANN/"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(user.LoadUser(name, 0, nullptr, nullptr));
        EXPECT_FALSE(user.DoesUserFileExist(name));
        EXPECT_FALSE(UserDeleteUser(name, 0));
    }
    EXPECT_TRUE(testkit::FileExists(UserFile("ANN")));
    char buffer[USER_FILE_NAME_SIZE];
    // The third argument replaces ".usr". An extension that leaves the folder is refused, while
    // ".bak" gives ANN's path ending in .bak.
    EXPECT_EQ(UserGetUserFileName("ANN", buffer, "/../x"), nullptr);
    EXPECT_STREQ(UserGetUserFileName("ANN", buffer, ".bak"), (UserFolder() + "/Users/ANN.bak").c_str());
}

TEST_F(UserTest, DeletingAnnLeavesAnna)
{
    MakePlayer("ANN");
    MakePlayer("ANNA");
    testkit::WriteFile(UserFolder() + "/Users/ANN.bak", "x");
    testkit::WriteFile(UserFolder() + "/Users/ANNA.bak", "x");
    deleted.clear();
    // ANN's .usr and .bak go while ANNA's stay, so files match on the whole name, not on a prefix.
    EXPECT_TRUE(UserDeleteUser("ANN", 0));
    EXPECT_FALSE(testkit::FileExists(UserFile("ANN")));
    EXPECT_FALSE(testkit::FileExists(UserFolder() + "/Users/ANN.bak"));
    EXPECT_TRUE(testkit::FileExists(UserFile("ANNA")));
    EXPECT_TRUE(testkit::FileExists(UserFolder() + "/Users/ANNA.bak"));
    // One notice for each deleted player, with no "(reset)".
    EXPECT_EQ(deleted, "ANN ");

    // A reset takes the player file only.
    EXPECT_TRUE(UserDeleteUser("ANNA", 1));
    EXPECT_FALSE(testkit::FileExists(UserFile("ANNA")));
    EXPECT_TRUE(testkit::FileExists(UserFolder() + "/Users/ANNA.bak"));
    EXPECT_EQ(deleted, "ANN ANNA(reset) ");
    // With the .usr gone the player no longer exists, even though ANNA.bak is still there.
    EXPECT_FALSE(UserDeleteUser("ANNA", 0));
    EXPECT_TRUE(LogHas("User <ANNA> does not exist."));
    EXPECT_FALSE(UserDeleteUser(nullptr, 0));

    // The name exactly, then one extension: player "A" leaves the file of player "A.B".
    MakePlayer("A");
    MakePlayer("A.B");
    // "A.B.usr" is the name "A" with two extensions, so it is kept.
    EXPECT_TRUE(UserDeleteUser("A", 0));
    EXPECT_FALSE(testkit::FileExists(UserFile("A")));
    EXPECT_TRUE(testkit::FileExists(UserFile("A.B")));
}

// A name in letters beyond ASCII ("Zoe Muller" with her diaereses, in Windows-1252) names a
// UTF-8 file that the desktop shows as she typed it; the same name in capitals is the same
// player, and deleting her takes her files.
TEST_F(UserTest, NamesBeyondAsciiAreKeptInUtf8FileNames)
{
    const char *zoe = "Zo\xEB M\xFCller";
    // The same name in UTF-8, with each of the two high bytes of the name written as two bytes.
    const std::string onDisk = "Zo\xC3\xAB M\xC3\xBCller";
    MakePlayer(zoe, "DE");
    EXPECT_TRUE(testkit::FileExists(UserFile(onDisk)));
    char fileName[USER_FILE_NAME_SIZE];
    // The capital form maps to the same file and loads the same player.
    for (const char *name : {zoe, "ZO\xCB M\xDCLLER"})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(UserGetUserFileName(name, fileName, nullptr), nullptr);
        EXPECT_EQ(std::string(fileName), UserFile(onDisk));
        UserClass user(nullptr, nullptr, 0);
        ASSERT_TRUE(user.LoadUser(name, 0, nullptr, nullptr));
        // The record keeps the name in its single-byte form, not the UTF-8 form of the file name.
        EXPECT_STREQ(user.GetInfo()->name, zoe);
    }
    testkit::WriteFile(UserFolder() + "/Users/" + onDisk + ".bak", "x");
    // This name differs in its third letter (an ASCII byte instead of a two-byte letter), so it
    // must survive the deletion.
    testkit::WriteFile(UserFolder() + "/Users/Zoe M\xC3\xBCller.bak", "x");
    EXPECT_TRUE(UserDeleteUser("ZO\xCB M\xDCLLER", 0));
    EXPECT_FALSE(testkit::FileExists(UserFile(onDisk)));
    EXPECT_FALSE(testkit::FileExists(UserFolder() + "/Users/" + onDisk + ".bak"));
    EXPECT_TRUE(testkit::FileExists(UserFolder() + "/Users/Zoe M\xC3\xBCller.bak"));
}

// A file of the player that cannot be deleted (here a folder that takes its name, as
// every file of a folder that cannot be written would) keeps the player whole: the
// deletion answers false and nobody is told the player went.
TEST_F(UserTest, APlayerWhoseFilesCannotAllBeDeletedIsKept)
{
    MakePlayer("ANN");
    // A folder named ANN.old matches the player's name plus one extension but cannot be removed as
    // a file.
    ASSERT_TRUE(fs::create_directory(UserFolder() + "/Users/ANN.old"));
    testkit::WriteFile(UserFolder() + "/Users/ANN.bak", "x");
    deleted.clear();
    EXPECT_FALSE(UserDeleteUser("ANN", 0));
    EXPECT_TRUE(testkit::FileExists(UserFile("ANN")));
    EXPECT_EQ(deleted, "");
    // On failure, LogText prints the whole log next to the message.
    EXPECT_TRUE(LogHas("Could not delete every file of user <ANN>")) << LogText();
    // Once the folder is gone, the player goes whole.
    fs::remove(UserFolder() + "/Users/ANN.old");
    EXPECT_TRUE(UserDeleteUser("ANN", 0));
    EXPECT_FALSE(testkit::FileExists(UserFile("ANN")));
    EXPECT_EQ(deleted, "ANN ");
}

TEST_F(UserTest, AFailedSaveKeepsTheOldFile)
{
    UserClass user(nullptr, nullptr, 0);
    ASSERT_TRUE(user.CreateNewUser("KEEP", "FR", 0));
    ASSERT_TRUE(user.Save(1));
    const std::string before = testkit::ReadFile(UserFile("KEEP"));
    // Blocking the kit's temporary names for this file makes Save fail while the .usr itself is
    // left as it was.
    ASSERT_TRUE(testkit::BlockTemporaryNames(UserFile("KEEP")));
    user.GetOptions()->gameSoundsVolume = 1;
    // The recorded message boxes are cleared so the count starts at zero.
    boxes->calls.clear();
    EXPECT_FALSE(user.Save(1));
    EXPECT_TRUE(LogHas("Error writing to user file"));
    EXPECT_EQ(testkit::ReadFile(UserFile("KEEP")), before);
    ASSERT_EQ(boxes->calls.size(), 1u);
    EXPECT_EQ(boxes->calls[0].title, "Problem Saving Player");
    // The same failure again is not told twice; once a save has worked in between, the
    // failure coming back (at the quit that saves the player last) is told again.
    EXPECT_FALSE(user.Save(1));
    EXPECT_EQ(boxes->calls.size(), 1u);
    testkit::FreeTemporaryNames(UserFile("KEEP"));
    // A save that works in between allows the warning to be shown again at the next failure.
    ASSERT_TRUE(user.Save(1));
    ASSERT_TRUE(testkit::BlockTemporaryNames(UserFile("KEEP")));
    EXPECT_FALSE(user.Save(1));
    ASSERT_EQ(boxes->calls.size(), 2u);
    EXPECT_EQ(boxes->calls[1].title, "Problem Saving Player");
    // The names are freed again so later writes to this path are not blocked.
    testkit::FreeTemporaryNames(UserFile("KEEP"));
}

TEST_F(UserTest, UserIdsLieInRange)
{
    UserClass user(nullptr, nullptr, 0);
    for (unsigned seed = 0; seed < 2000; seed++)
    {
        // Each of the 2000 seeds gives a different rand() sequence. The same object is created
        // again each time.
        srand(seed);
        ASSERT_TRUE(user.CreateNewUser("ID", "", 0));
        ASSERT_GE(user.GetInfo()->userId, 1);
        ASSERT_LE(user.GetInfo()->userId, 30000);
    }
}

TEST_F(UserTest, TheLastPlayersOptionsComeBackAtStart)
{
    {
        UserClass user(nullptr, nullptr, 1);
        ASSERT_TRUE(user.CreateNewUser("LAST", "DE", 0));
        user.GetOptions()->mouseSensitivity = 9;
        ASSERT_TRUE(user.Save(1));
    }
    ASSERT_STREQ(AppGetLastPlayerName(), "LAST");
    char fileName[USER_FILE_NAME_SIZE];
    ASSERT_TRUE(UserGetUserFileName("LAST", fileName, nullptr));
    // Equal inode numbers show the file was not replaced by a new one.
    struct stat before = {}, after = {};
    ASSERT_EQ(stat(fileName, &before), 0);
    // Zeroed first, so a 9 can only come from LAST's file.
    GameState.userOptions.mouseSensitivity = 0;
    UserLoadLastPlayersOptions();
    EXPECT_EQ(GameState.userOptions.mouseSensitivity, 9);
    EXPECT_STREQ(AppGetLastPlayerName(), "LAST");
    // Only read: the file is not written back at every start.
    ASSERT_EQ(stat(fileName, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A name that cannot name a player gives the defaults and touches no file.
    AppSetLastPlayerName("../../etc/x");
    UserLoadLastPlayersOptions();
    // 4 is the value this test expects from the defaults, not the 9 stored in LAST's file.
    EXPECT_EQ(GameState.userOptions.mouseSensitivity, 4);
}

TEST_F(UserTest, WorkingOptionsGoBackAndForth)
{
    UserClass user(nullptr, nullptr, 0);
    ASSERT_TRUE(user.CreateNewUser("WORK", "US", 0));
    user.AlwaysLoadThisUser(1);
    GameState.userOptions.alwaysLoad = 0;
    GameState.userOptions.menuMusicVolume = 2;
    UserStoreWorkingOptions(&user);
    EXPECT_EQ(user.GetOptions()->menuMusicVolume, 2);
    // UserStoreWorkingOptions copies the global options into the record but keeps the record's own
    // always-load byte.
    EXPECT_EQ(user.GetOptions()->alwaysLoad, 1) << "the record keeps its own always-load byte";

    user.GetOptions()->version = 2100;
    UserInfoAfterUserCreatedOrLoaded(&user);
    EXPECT_TRUE(LogHas("V2100 not 2200"));
    EXPECT_EQ(GameState.userOptions.version, 2200);
    EXPECT_EQ(GameState.userOptions.menuMusicVolume, 7);
    EXPECT_EQ(user.GetOptions()->version, 2200);

    // An object with no player: AlwaysLoadThisUser only logs, and Save answers false.
    UserClass empty(nullptr, nullptr, 0);
    empty.AlwaysLoadThisUser(1);
    EXPECT_TRUE(LogHas("User not loaded."));
    EXPECT_FALSE(empty.Save(0));
}

const char *ItemFile(int item)
{
    // Only item 12 has a replacement; every other item answers null.
    return item == 12 ? "Replaced.png" : nullptr;
}

bool Chained(const char *folder, const char *file, char *out, int size)
{
    // snprintf cuts the result to size, and the folder is ignored.
    snprintf(out, (size_t)size, "chained:%s", file);
    return true;
}

TEST_F(UserTest, PicturesThePlayerScreensReplaceGoToTheItemCallback)
{
    char out[1024];
    // With no item callback, the lookup fails and logs.
    ModulesSetup(nullptr, nullptr);
    EXPECT_FALSE(ModulesEngPictureTextureFileOverwriteCB(nullptr, "Misc.png", out, sizeof(out)));
    EXPECT_TRUE(LogHas("CBs not setup"));
    ModulesSetup(nullptr, ItemFile);
    // The picture is replaced by whatever the item callback returns.
    EXPECT_TRUE(ModulesEngPictureTextureFileOverwriteCB(nullptr, "TexEffects1.png", out, sizeof(out)));
    EXPECT_STREQ(out, "Replaced.png");
    // Not replaced: the description's own file.
    EXPECT_TRUE(ModulesEngPictureTextureFileOverwriteCB("Data", "MenuBg.jpg", out, sizeof(out)));
    // A file that is not replaced is the folder and file joined with '/'.
    EXPECT_STREQ(out, "Data/MenuBg.jpg");
    EXPECT_TRUE(ModulesEngPictureTextureFileOverwriteCB(nullptr, "FernRing.png", out, sizeof(out)));
    EXPECT_STREQ(out, "FernRing.png");
    EXPECT_FALSE(ModulesEngPictureTextureFileOverwriteCB(nullptr, "misc.png", out, sizeof(out)));
    EXPECT_TRUE(LogHas("Unexpected file <misc.png>"));
    // With a chained callback set, other files are answered by it.
    ModulesSetupEngPictureTextureFileOverwrite(Chained);
    EXPECT_TRUE(ModulesEngPictureTextureFileOverwriteCB(nullptr, "Other.png", out, sizeof(out)));
    EXPECT_STREQ(out, "chained:Other.png");
}

} // namespace

TEST_F(UserTest, NoPlayerObjectIsLoggedAndAnsweredWithNull)
{
    GameSetUser(nullptr);
    EXPECT_EQ(GameGetUser(), nullptr);
    // LogText prints the log if the message is missing.
    EXPECT_TRUE(LogHas("No player object.")) << LogText();
    UserClass user(nullptr, nullptr, 0);
    GameSetUser(&user);
    EXPECT_EQ(GameGetUser(), &user);
    // Set back to null so no global pointer to this stack object outlives the test.
    GameSetUser(nullptr);
}
