// The hooks by which the rules reach the program: the last player's name kept in the
// start-up settings file.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "AppHooks.h"
#include "EngMisc.h"
#include "EngPrefFolder.h"
#include "Game.h"
#include "Resolution.h"
#include "Testkit.h"
#include "User.h"

namespace
{

class GameHooksTest : public testkit::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        PrefFolderSetup("Plinx", false, nullptr, false);
        ResolutionSetup(2, 0, 2.42f, 2.2f, nullptr, false, true, true, false, false, nullptr, 0, 0);
        ResolutionSetDefaults();
        ModulesSetupInfo info = {};
        info.userFileEncryption = USER_FILE_PLAIN;
        ModulesSetup(&info, nullptr);
        GameRegisterHooks();
    }
    void TearDown() override
    {
        AppSetHooks(nullptr);
        EngMiscSetNoticeHook(nullptr);
        ModulesShutdown();
        ResolutionShutdown();
        PrefFolderShutdown();
        TempHomeTest::TearDown();
    }

    // The last player's name as the start-up settings file holds it now: what the next
    // start reads, however this one ends.
    static std::string StoredLastPlayer()
    {
        const std::string file = testkit::ReadFile(ResolutionGetFilePath());
        if (file.size() != RESOLUTION_FILE_SIZE)
            return "<no settings file>";
        const char *name = file.data() + offsetof(ResolutionSettings, lastPlayerName);
        return std::string(name, strnlen(name, RESOLUTION_PLAYER_NAME_SIZE));
    }
};

// A player created is the last player in the settings file at once. A player loaded is
// not, until it is saved again: a program killed after the load (before any save) does
// not take that player by itself at the next start, while a save (a normal quit's, the
// pause screen's) names them again.
TEST_F(GameHooksTest, ALoadedPlayerIsTheLastPlayerOnlyOnceSaved)
{
    {
        UserClass other(nullptr, nullptr, 0);
        ASSERT_TRUE(other.CreateNewUser("BEN", "GB", 0));
        ASSERT_TRUE(other.Save(1));
    }
    AppSetLastPlayerName("");
    ASSERT_EQ(StoredLastPlayer(), "");

    // Created: the new player is saved first, as the players screen does.
    UserClass game(nullptr, "Plinx", 1);
    ASSERT_TRUE(game.CreateNewUser("ANN", "DE", 0));
    ASSERT_TRUE(game.Save(1));
    EXPECT_EQ(StoredLastPlayer(), "ANN");

    // Loaded: no last player, in memory or in the file, until the next save.
    ASSERT_TRUE(game.LoadUser("BEN", 0, nullptr, nullptr));
    EXPECT_EQ(StoredLastPlayer(), "");
    EXPECT_STREQ(AppGetLastPlayerName(), "");
    ASSERT_TRUE(game.Save(1));
    EXPECT_EQ(StoredLastPlayer(), "BEN");
    EXPECT_STREQ(AppGetLastPlayerName(), "BEN");
}

} // namespace
