// The puzzle editor's test run on the real Plinx_DX9, driven like a player: an own puzzle
// designed with the editor's keys, a test run with two shots, U taking the second one
// back, another shot, then a second test run where the right button replays the shots of
// the first. The field after the replays is the field the first run left, and the test
// file holds the shots. Last, a change on the properties screen is kept when the session
// ends the game there. Screenshots stay in the build folder (e2e_edt_*.png).
#include <signal.h>

#include <algorithm>
#include <cstring>

#include "GameDriver.h"

namespace
{

using displaytest::Shot;

// Places on the 640 x 480 design space.
const float kMyPuzzles[2] = {320, 385}, kCreate[2] = {217, 197};
const float kDesign[2] = {320, 452};
// The right arrow of the properties' width.
const float kWidthUp[2] = {591, 139};
// Where the balls of the grid are: the part of the field above the turret (whose loaded
// ball never stands still), between the walls, in tiles of 8 design pixels that are taken
// as holding a ball when brighter than the empty field's black by more than this.
const float kGridBottom = 330.0f, kCellTile = 8.0f;
// The part of the screen watched for stillness, in tiles of 16 design pixels.
const float kField[4] = {100, 0, 440, kGridBottom};
const float kTile = 16.0f;
const double kBallBrightness = 40.0;
// Of the grid's tiles, two pictures of the same balls differ in at most a few (the balls'
// stripes turn); one ball more or elsewhere changes some 25 or more.
const int kSameBalls = 10, kOtherBalls = 20;

class EditorTestRunTest : public displaytest::GameDriverTest
{
protected:
    // The largest difference of mean brightness between two pictures over the tiles of the
    // field.
    static double FieldDifference(const Shot &a, const Shot &b)
    {
        double largest = 0.0;
        for (float y = kField[1]; y < kField[1] + kField[3]; y += kTile)
            for (float x = kField[0]; x < kField[0] + kField[2]; x += kTile)
                largest = std::max(largest, fabs(MeanDesign(a, x, y, kTile, kTile) - MeanDesign(b, x, y, kTile, kTile)));
        return largest;
    }

    // How many of the grid's tiles hold a ball in one picture and none in the other. The
    // walls are found in `a`: the first bright pixels left and right of the middle at
    // mid-height, where no ball hangs.
    static int BallsDiffer(const Shot &a, const Shot &b)
    {
        float left = 320, right = 320;
        while (left > 0 && MeanDesign(a, left, 200, 1, 1) < 60.0)
            left -= 1;
        while (right < 639 && MeanDesign(a, right, 200, 1, 1) < 60.0)
            right += 1;
        int differing = 0;
        for (float y = 0; y < kGridBottom; y += kCellTile)
            for (float x = left + 3; x + kCellTile <= right - 3; x += kCellTile)
                differing += (MeanDesign(a, x, y, kCellTile, kCellTile) > kBallBrightness) !=
                             (MeanDesign(b, x, y, kCellTile, kCellTile) > kBallBrightness);
        return differing;
    }

    // Screenshots until the grid's part of the field stands still (no flying ball there,
    // the caption gone): two pictures in a row, a moment apart, that do not differ. The
    // last one.
    Shot WaitForStillField(const std::string &name, double seconds = 15.0)
    {
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds((int)(seconds * displaytest::Patience() * 1000));
        Shot last = Screenshot(name);
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Shot now = Screenshot(name);
            if (!now.rgb.empty() && !last.rgb.empty() && FieldDifference(last, now) < 3.0)
                return now;
            if (std::chrono::steady_clock::now() >= end)
            {
                ADD_FAILURE() << "the field of " << name << " never stood still";
                return now;
            }
            last = now;
        }
    }

    // A mouse button pressed where the pointer is, without moving it (1 left, 3 right).
    void ClickHere(int button)
    {
        displaytest::Shell("xdotool click " + std::to_string(button) + " >/dev/null 2>&1");
    }

    // Turns the turret: the pointer goes to `designX` at mid-height (in a window the turret
    // turns by the pointer's movement). The game takes the move before a click that
    // follows it.
    void Aim(float designX) { MoveDesign(designX, 240); }

    // Fires with `button` and waits until the field has changed from `before` and stands
    // still again; presses again while the shot has not gone (the turret still loading).
    Shot Shoot(int button, const Shot &before, const std::string &name)
    {
        for (int attempt = 0; attempt < 10; attempt++)
        {
            ClickHere(button);
            Shot after = WaitForStillField(name);
            if (BallsDiffer(before, after) > kOtherBalls)
                return after;
        }
        ADD_FAILURE() << "the shot of " << name << " never went";
        return before;
    }

    // The shots recorded in a test file: (angle, used) of each of its 50 records.
    static std::vector<std::pair<float, int>> TestShots(const std::string &bytes)
    {
        std::vector<std::pair<float, int>> shots;
        if (bytes.size() != 1004)
            return shots;
        for (int i = 0; i < 50; i++)
        {
            float angle;
            memcpy(&angle, bytes.data() + 4 + 20 * i + 12, 4);
            shots.emplace_back(angle, (unsigned char)bytes[4 + 20 * i + 16]);
        }
        return shots;
    }
};

TEST_F(EditorTestRunTest, ShotsAreUndoneRecordedAndReplayed)
{
    ASSERT_NO_FATAL_FAILURE(NewPlayerToMainMenu("edt_"));
    ClickDesign(kMyPuzzles[0], kMyPuzzles[1]);
    ASSERT_TRUE(WaitForLog("Screen MAIN", 15)) << testkit::ReadFile(logPath);
    ASSERT_TRUE(ShowsColours("edt_my_puzzles", 175, 190, 85, 20, 3)) << "CREATE is drawn";
    Shot none = Settled("edt_my_puzzles");
    ClickDesign(kCreate[0], kCreate[1]);
    ASSERT_TRUE(PopupOpened("edt_create_popup", none)) << "the name's popup opens";
    // A name as long as a name goes, whose text must shrink into its slot of the bar.
    TypeInGame("undo undo undo");
    KeyInGame("Return");
    ASSERT_TRUE(WaitForLog("Screen CPPR", 15)) << testkit::ReadFile(logPath);
    Settled("edt_properties");

    // The design: a top row of one colour, and six balls of other colours to shoot, so
    // that no shot matches anything.
    ClickDesign(kDesign[0], kDesign[1]);
    ASSERT_TRUE(WaitForLog("> in the editor", 10)) << testkit::ReadFile(logPath);
    auto topHasBalls = [](const Shot &shot) { return ColoursDesign(shot, 170, 25, 300, 30) > 100; };
    KeyInGame("0 Right 0 Right 0 Right 0 Right 0 Right 0 Right 0 Right 0 Right 0");
    KeyInGame("Tab 1 Right 2 Right 3 Right 4 Right 1 Right 2 Tab");
    Shot design = WaitForShot("edt_10_design", 5, topHasBalls);
    ASSERT_TRUE(topHasBalls(design)) << "the designed row is drawn";
    // Right of the bar, which ends under the right wall's inner edge, the screen is black
    // beside the name's slot: the name stays inside it.
    float barRight = 320;
    while (barRight < 639 && MeanDesign(design, barRight, 200, 1, 1) < 60.0)
        barRight += 1;
    EXPECT_LE(ColoursDesign(design, barRight + 1, 444, 12, 24), 2) << "the name stands out of its slot";
    Aim(320);

    // ---- First test run: two shots, U, another shot.
    KeyInGame("t");
    Shot start = WaitForStillField("edt_11_run1_start");
    Aim(290);
    Shot first = Shoot(1, start, "edt_12_run1_first_shot");
    Aim(350);
    Shot second = Shoot(1, first, "edt_13_run1_second_shot");
    // U: the grid of before the second shot (the turret keeps the second shot's aim).
    KeyInGame("u");
    Shot undone = WaitForShot("edt_14_run1_undone", 10,
                              [&](const Shot &shot) { return BallsDiffer(shot, second) > kOtherBalls; });
    EXPECT_LT(BallsDiffer(undone, first), kSameBalls) << "after U the grid is the one before the second shot";
    Aim(260);
    Shot last = Shoot(1, undone, "edt_15_run1_last_shot");
    EXPECT_GT(BallsDiffer(last, second), kOtherBalls) << "the new shot went elsewhere than the undone one";

    // ---- Escape: back in the editor. A second run, the turret turned away: the right
    // button replays the first run's two shots, which leave the field as the first run did.
    KeyInGame("Escape");
    Shot editor = WaitForShot("edt_16_editor_again", 10,
                              [&](const Shot &shot) { return BallsDiffer(shot, last) > kOtherBalls; });
    EXPECT_GT(BallsDiffer(editor, last), kOtherBalls) << "the editor shows the puzzle as designed";
    KeyInGame("t");
    Shot start2 = WaitForStillField("edt_17_run2_start");
    Aim(400);
    Shot replay1 = Shoot(3, start2, "edt_18_run2_replay_first");
    Shot replay2 = Shoot(3, replay1, "edt_19_run2_replay_second");
    EXPECT_LT(BallsDiffer(replay1, first), kSameBalls) << "the first replay lands where the first shot did";
    EXPECT_LT(BallsDiffer(replay2, last), kSameBalls) << "the second replay lands where the last shot did";

    // ---- Escape twice: the editor, then the properties, with the test file written.
    KeyInGame("Escape");
    WaitForShot("edt_20_editor_end", 10, [&](const Shot &shot) { return BallsDiffer(shot, replay2) > kOtherBalls; });
    KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog("Screen CPPR", 15, 2)) << testkit::ReadFile(logPath);
    const std::vector<std::pair<float, int>> shots =
        TestShots(testkit::ReadFile(userFolder + "/MyPuzzlesTesting/UNDO UNDO UNDO.tes"));
    ASSERT_EQ(shots.size(), 50u);
    EXPECT_EQ(shots[0].second, 1);
    EXPECT_EQ(shots[1].second, 1);
    EXPECT_EQ(shots[2].second, 0) << "the undone shot is not among the recorded ones";
    EXPECT_LT(shots[0].first, 0.0f) << "the first shot went left";
    EXPECT_LT(shots[1].first, shots[0].first) << "the last shot went further left";

    // ---- The session ends the game on the properties screen, just after the width went
    // one up: the puzzle is kept with it, as QUIT would have kept it.
    const std::string puzzlePath = userFolder + "/MyPuzzles/UNDO UNDO UNDO.qpz";
    EXPECT_NE(testkit::ReadFile(puzzlePath).find("\nWIDTH: 11\r"), std::string::npos);
    Shot properties = Settled("edt_21_properties");
    ClickDesign(kWidthUp[0], kWidthUp[1]);
    auto widthChanged = [&](const Shot &shot) {
        return fabs(MeanDesign(shot, 480, 128, 60, 20) - MeanDesign(properties, 480, 128, 60, 20)) > 2.0;
    };
    EXPECT_TRUE(widthChanged(WaitForShot("edt_22_wider", 10, widthChanged))) << "the width shows one more";
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(20), 0);
    EXPECT_NE(testkit::ReadFile(puzzlePath).find("\nWIDTH: 12\r"), std::string::npos)
        << testkit::ReadFile(puzzlePath);
}

} // namespace
