// The game set-up screen's online table on the real Plinx_DX9, against a scores server on
// this machine: each row shows its player's flag and the icon of the platform the score
// came from. Screenshots are kept in the build folder (e2e_table_*.png) for a person to
// look at.
#include <string>

#include "GameDriver.h"
#include "TestkitHttp.h"

namespace
{

using displaytest::Shot;

// One row per platform letter the lists may carry, and one that names none ('?').
std::string ScoresList()
{
    const char letters[] = "WMLAIPRFBbmr?";
    const char *countries[] = {"AT", "GB", "NZ", "US", "FR", "DE", "IT", "ES", "SE", "NO", "CA", "AU", "IE"};
    std::string list = "Y \n";
    for (int row = 0; letters[row]; row++)
        list += std::to_string(9000 - row * 500) + " 0 0 " + std::to_string((row % 3 + 1) * 65536 + row + 2) + " " +
                std::to_string(200 + row) + " player_" + std::to_string(row + 1) + " " + countries[row] +
                " x 2026-05-04 " + letters[row] + "\n";
    return list + "*\n";
}

class OnlineTableTest : public displaytest::GameDriverTest
{
protected:
    void WaitForScreen(const std::string &id)
    {
        ASSERT_TRUE(WaitForLog("Screen " + id, 15)) << testkit::ReadFile(logPath);
    }

    testkit::LoopbackHttpServer server;
};

TEST_F(OnlineTableTest, EachRowOfTheOnlineTableShowsItsFlagAndPlatformIcon)
{
    ASSERT_TRUE(server.Running());
    server.SetResponder([](const testkit::HttpRequest &request) {
        // MONTHLY: no list, the service's word instead, longer than a row.
        if (request.target.find("/scores/") != std::string::npos && request.target.find("&ra=2&") != std::string::npos)
            return testkit::HttpReply::Ok(" M THE MONTHLY LISTS ARE BEING CHECKED AFTER THE SERVER MOVE. "
                                          "SCORES SENT MEANWHILE ARE KEPT AND WILL SHOW HERE AGAIN SOON. "
                                          "THANK YOU FOR PLAYING, AND FOR YOUR PATIENCE WHILE WE WORK.");
        if (request.target.find("/scores/") != std::string::npos && request.method == "GET")
            return testkit::HttpReply::Ok(ScoresList());
        return testkit::HttpReply::Ok("");
    });
    onlineBase = server.BaseUrl();
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("table_"));
    Screenshot("table_main_menu");

    // ARCADE, then the table's ONLINE button.
    ClickDesign(320, 220);
    WaitForScreen("MAIN");
    ASSERT_TRUE(ShowsColours("table_local", 150, 110, 340, 30, 3)) << "the set-up screen is drawn";
    Shot local = Settled("table_local");
    ClickDesign(582, 251);
    // The rows' icons fill the platform column once the list has come.
    Shot online = WaitForShot("table_online", 15, [&](const Shot &shot) {
        return ColoursDesign(shot, 190, 262, 45, 140) > ColoursDesign(local, 190, 262, 45, 140) + 8;
    });
    EXPECT_GT(ColoursDesign(online, 190, 262, 45, 140), ColoursDesign(local, 190, 262, 45, 140) + 8)
        << "the platform icons are drawn";
    EXPECT_GT(ColoursDesign(online, 235, 262, 40, 140), 8) << "the flags are drawn";
    // Below the first row, which the fetching line fills alone, every row of the list shows
    // its icon and its flag once the list has come.
    auto lowerRows = [&](const Shot &shot, float x, float w) {
        return ColoursDesign(shot, x, 300, w, 100) > ColoursDesign(local, x, 300, w, 100) + 8;
    };
    Shot rows = WaitForShot("table_online_rows", 15, [&](const Shot &shot) { return lowerRows(shot, 40, 150); });
    EXPECT_TRUE(lowerRows(rows, 198, 36)) << "the platform icons of the lower rows are drawn";
    EXPECT_TRUE(lowerRows(rows, 238, 34)) << "the flags of the lower rows are drawn";
    EXPECT_EQ(LogCount("Unknown platform"), 0) << testkit::ReadFile(logPath);

    // RANGE to MONTHLY: the message reads across the whole table, over several rows,
    // where it was squeezed into the name column and cut after 64 characters.
    ClickDesign(582, 276);
    ASSERT_TRUE(WaitForLog("Main scores message received", 15)) << testkit::ReadFile(logPath);
    Shot message = WaitForShot("table_message", 15, [&](const Shot &shot) {
        return ColoursDesign(shot, 380, 290, 100, 40) > ColoursDesign(local, 380, 290, 100, 40) + 3;
    });
    EXPECT_GT(ColoursDesign(message, 380, 262, 100, 25), ColoursDesign(local, 380, 262, 100, 25) + 3)
        << "the first row's text reaches the score column";
    EXPECT_GT(ColoursDesign(message, 380, 290, 100, 40), ColoursDesign(local, 380, 290, 100, 40) + 3)
        << "the message goes on over the next rows";
    EXPECT_EQ(LogCount("Could not create texture"), 0) << testkit::ReadFile(logPath);
}

} // namespace
