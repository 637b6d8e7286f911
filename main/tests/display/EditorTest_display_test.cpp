// The puzzle editor's test run on the real Plinx_DX9, driven like a player: an own puzzle
// designed with the editor's keys, a test run with two shots, U taking the second one
// back, another shot, then a second test run where the right button replays the shots of
// the first. What holds at any frame rate is checked, as the game holds it (its log's
// lines of each shot fired and of the field standing still): each replay fires with the
// turret's angle and the loaded ball's position recorded for its shot, the same floats
// the first run fired with and the test file holds; U gives back the very field of before
// its shot; the shots taken count right after each shot, undo and replay, and the test
// file marks the recorded shots. Where a replayed ball lands follows the frames, as every
// flight does, and is not compared. Last, a change on the properties screen is kept when
// the session ends the game there. Screenshots stay in the build folder (e2e_edt_*.png).
#include <signal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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
const double kBallBrightness = 40.0;
// One ball more or elsewhere changes some 25 or more of the grid's tiles.
const int kOtherBalls = 20;
// The line the game logs whenever a test run's field stands still (after the run's
// start, a shot or an undo): the shots taken and the grid's rows.
const char kRestLine[] = "Test run field at rest after ";
// The line the game logs for each shot a test run fires: recorded or replayed, the shots
// taken with it, and the aim the ball left with.
const char kShotLine[] = "Test run shot ";

// The aim of a shot: the turret's angle and the loaded ball's x, y and z (NaN, equal to
// nothing, when not known).
using ShotAim = std::array<float, 4>;
const ShotAim kNoAim = {NAN, NAN, NAN, NAN};

// A shot the game fired in a test run, as its log tells it.
struct Fired
{
    std::string how; // "recorded" or "replayed"
    int shots = -1;
    ShotAim aim = kNoAim;
};

// One record of a test file: the aim and whether a shot is recorded in it.
struct TestShot
{
    ShotAim aim = kNoAim;
    int used = -1;
};

class EditorTestRunTest : public displaytest::GameDriverTest
{
protected:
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

    // A test run's field standing still, as the game holds it: the shots taken and the
    // grid (rows from the top, '/' between them, a character a cell), with a picture of it
    // for a person to look at.
    struct Rest
    {
        int shots = -1;
        std::string grid;
        Shot shot;
        // The shot that led to it (for a rest after a shot).
        Fired fired;
    };

    // The rest line `number` (from 1) of the log, and a screenshot kept as e2e_<name>.png.
    Rest ReadRest(int number, const std::string &name)
    {
        Rest rest;
        const std::string log = testkit::ReadFile(logPath);
        size_t at = FindInLog(log, kRestLine, number);
        if (at == std::string::npos)
            return rest;
        at += strlen(kRestLine);
        rest.shots = atoi(log.c_str() + at);
        const size_t grid = log.find(": ", at), end = log.find('\n', at);
        if (grid != std::string::npos && grid < end)
            rest.grid = log.substr(grid + 2, end == std::string::npos ? std::string::npos : end - grid - 2);
        rest.shot = Screenshot(name);
        return rest;
    }

    // Does `act` until the field has changed and stands still again (the next rest line):
    // an act the game did not take (a click lost on a loaded display) is done again.
    template <class Act>
    Rest ActAndWaitForRest(Act act, const std::string &name)
    {
        const int rests = LogCount(kRestLine);
        for (int attempt = 0; attempt < 5; attempt++)
        {
            act();
            if (WaitForLog(kRestLine, 15, rests + 1))
                return ReadRest(rests + 1, name);
        }
        ADD_FAILURE() << "the field of " << name << " never stood still\n" << testkit::ReadFile(logPath);
        return Rest();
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

    // The shot line `number` (from 1) of the log.
    Fired ReadFired(int number)
    {
        Fired fired;
        const std::string log = testkit::ReadFile(logPath);
        const size_t at = FindInLog(log, kShotLine, number);
        if (at == std::string::npos)
            return fired;
        char how[16] = "";
        ShotAim aim;
        if (sscanf(log.c_str() + at, "Test run shot %15s as shot %d: angle %f, ball at %f %f %f", how, &fired.shots,
                   &aim[0], &aim[1], &aim[2], &aim[3]) == 6)
        {
            fired.how = how;
            fired.aim = aim;
        }
        return fired;
    }

    // Fires with `button` and waits until the shot has landed and the field stands still:
    // one shot went, the one the rest tells of.
    Rest Shoot(int button, const std::string &name)
    {
        const int fired = LogCount(kShotLine);
        Rest rest = ActAndWaitForRest([&] { ClickHere(button); }, name);
        EXPECT_EQ(LogCount(kShotLine), fired + 1) << name << ": one shot went\n" << testkit::ReadFile(logPath);
        rest.fired = ReadFired(fired + 1);
        return rest;
    }

    // The shots recorded in a test file, its 50 records (x, y, z, angle, used).
    static std::vector<TestShot> TestShots(const std::string &bytes)
    {
        std::vector<TestShot> shots;
        if (bytes.size() != 1004)
            return shots;
        for (int i = 0; i < 50; i++)
        {
            const char *record = bytes.data() + 4 + 20 * i;
            TestShot shot;
            memcpy(&shot.aim[0], record + 12, 4);
            memcpy(&shot.aim[1], record, 4);
            memcpy(&shot.aim[2], record + 4, 4);
            memcpy(&shot.aim[3], record + 8, 4);
            shot.used = (unsigned char)record[16];
            shots.push_back(shot);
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
    Rest start = ActAndWaitForRest([&] { KeyInGame("t"); }, "edt_11_run1_start");
    EXPECT_EQ(start.shots, 0);
    Aim(290);
    Rest first = Shoot(1, "edt_12_run1_first_shot");
    EXPECT_EQ(first.shots, 1);
    EXPECT_EQ(first.fired.how, "recorded");
    EXPECT_EQ(first.fired.shots, 1);
    Aim(350);
    Rest second = Shoot(1, "edt_13_run1_second_shot");
    EXPECT_EQ(second.shots, 2);
    EXPECT_EQ(second.fired.shots, 2);
    EXPECT_NE(first.grid, start.grid) << "the first shot stays in the grid";
    EXPECT_NE(second.grid, first.grid) << "the second shot stays in the grid";
    // U: the grid of before the second shot (the turret keeps the second shot's aim).
    Rest undone = ActAndWaitForRest([&] { KeyInGame("u"); }, "edt_14_run1_undone");
    EXPECT_EQ(undone.shots, 1);
    EXPECT_EQ(undone.grid, first.grid) << "after U the grid is the one before the second shot";
    Aim(260);
    Rest last = Shoot(1, "edt_15_run1_last_shot");
    EXPECT_EQ(last.shots, 2);
    EXPECT_EQ(last.fired.how, "recorded");
    EXPECT_EQ(last.fired.shots, 2) << "the new shot is recorded in the undone one's place";
    EXPECT_NE(last.grid, second.grid) << "the new shot went elsewhere than the undone one";

    // ---- Escape: back in the editor. A second run, the turret turned away: the right
    // button replays the first run's two shots, each fired with the very aim recorded for
    // it (where the balls land follows the frames and is not compared).
    KeyInGame("Escape");
    Shot editor = WaitForShot("edt_16_editor_again", 10,
                              [&](const Shot &shot) { return BallsDiffer(shot, last.shot) > kOtherBalls; });
    EXPECT_GT(BallsDiffer(editor, last.shot), kOtherBalls) << "the editor shows the puzzle as designed";
    Rest start2 = ActAndWaitForRest([&] { KeyInGame("t"); }, "edt_17_run2_start");
    EXPECT_EQ(start2.grid, start.grid) << "the second run starts from the puzzle as designed";
    Aim(400);
    Rest replay1 = Shoot(3, "edt_18_run2_replay_first");
    EXPECT_EQ(replay1.shots, 1);
    EXPECT_EQ(replay1.fired.how, "replayed");
    EXPECT_EQ(replay1.fired.shots, 1);
    EXPECT_EQ(replay1.fired.aim, first.fired.aim) << "the first replay fires the first shot's aim";
    EXPECT_NE(replay1.grid, start2.grid) << "the first replayed ball stays in the grid";
    Rest replay2 = Shoot(3, "edt_19_run2_replay_second");
    EXPECT_EQ(replay2.shots, 2);
    EXPECT_EQ(replay2.fired.how, "replayed");
    EXPECT_EQ(replay2.fired.shots, 2);
    EXPECT_EQ(replay2.fired.aim, last.fired.aim) << "the second replay fires the last shot's aim";
    EXPECT_NE(replay2.grid, replay1.grid) << "the second replayed ball stays in the grid";

    // ---- Escape twice: the editor, then the properties, with the test file written.
    KeyInGame("Escape");
    WaitForShot("edt_20_editor_end", 10,
                [&](const Shot &shot) { return BallsDiffer(shot, replay2.shot) > kOtherBalls; });
    KeyInGame("Escape");
    ASSERT_TRUE(WaitForLog("Screen CPPR", 15, 2)) << testkit::ReadFile(logPath);
    const std::vector<TestShot> shots =
        TestShots(testkit::ReadFile(userFolder + "/MyPuzzlesTesting/UNDO UNDO UNDO.tes"));
    ASSERT_EQ(shots.size(), 50u);
    EXPECT_EQ(shots[0].used, 1);
    EXPECT_EQ(shots[1].used, 1);
    EXPECT_EQ(shots[2].used, 0) << "the undone shot is not among the recorded ones";
    EXPECT_EQ(shots[0].aim, first.fired.aim) << "the file holds the first shot's aim";
    EXPECT_EQ(shots[1].aim, last.fired.aim) << "the file holds the last shot's aim, not the undone one's";
    EXPECT_LT(shots[0].aim[0], 0.0f) << "the first shot went left";
    EXPECT_LT(shots[1].aim[0], shots[0].aim[0]) << "the last shot went further left";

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
