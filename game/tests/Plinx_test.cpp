/*
 * Tests of the Plinx game rules. Each test sets fields of the shared GameState, calls one Plinx or
 * Levels function and checks the fields it changes or the log lines it writes. Most tests walk a
 * table of cases in a loop, and SCOPED_TRACE names the case in any failure. The last tests play
 * whole games with TickGame, so their results depend on the generator's draws as well as on the
 * calls made.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "GameTestkit.h"

using gametest::GameTest;

class PlinxTest : public GameTest
{
};

TEST_F(PlinxTest, BallsStayOutOfTheBorderColumns)
{
    _GameState &gs = GameState;
    gs.gameType = GAME_TYPE_PUZZLE;
    gs.puzzle.type = GAME_TYPE_PUZZLE;
    gs.puzzle.numBallTypes = 3;
    gs.puzzle.numNextBalls = 1;
    // Every puzzle cell holds colour 1, so any empty cell after the start was emptied by
    // LevelsStartNextLevel.
    for (int column = 0; column < GRID_MAX_COLUMNS; column++)
        for (int row = 0; row < GRID_ROWS; row++)
            gs.puzzle.grid[column][row] = 1;
    struct Case
    {
        int puzzleWidth, gridColumns;
    } cases[] = {{4, 4}, {3, 4}, {9, 9}, {22, 22}, {30, 22}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.puzzleWidth);
        gs.puzzle.width = c.puzzleWidth;
        gs.nextLevel = 0;
        LevelsStartNextLevel();
        EXPECT_EQ(gs.gridColumns, c.gridColumns);
        for (int row = 0; row < GRID_ROWS; row++)
        {
            EXPECT_EQ(gs.grid[0][row].type, BALL_EMPTY);
            for (int column = gs.gridColumns - 1; column < GRID_MAX_COLUMNS; column++)
                EXPECT_EQ(gs.grid[column][row].type, BALL_EMPTY);
            // Only cells inside both bounds are checked. For width 3 with 4 grid columns, only
            // column 1 is checked, since column 2 fails `column < 2`.
            for (int column = 1; column < gs.gridColumns - 1 && column < c.puzzleWidth - 1; column++)
                EXPECT_NE(gs.grid[column][row].type, BALL_EMPTY);
        }
    }
}

TEST_F(PlinxTest, ScoreInWholeTensUpToTheCap)
{
    // The sum is rounded to the nearest ten, and at least 10 is added: 0 + 14 gives 10, 0 + 15
    // gives 20, and 0 - 30 still gives 10. Any result past 2147483646 leaves the score as it was.
    // So 2147483636 + 10 reaches 2147483646, but 2147483637 stays.
    struct Case
    {
        int score, points, expected;
    } cases[] = {
        {0, 0, 10},
        {0, 14, 10},
        {0, 15, 20},
        {0, 44, 40},
        {0, 45, 50},
        {0, -30, 10},
        {100, 1234, 1330},
        {2147483640, 100, 2147483640},
        {2147483636, 0, 2147483646},
        {2147483637, 0, 2147483637},
        {0, 2147483647, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.score << " + " << c.points);
        GameState.score = c.score;
        PlinxAddScore(c.points);
        EXPECT_EQ(GameState.score, c.expected);
    }
}

TEST_F(PlinxTest, TurretNeverPassesItsLimits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Absolute values are clamped to ±1.4, and relative ones are added to the start and then
    // clamped. With scaled set, an input of 2.1 lands at 0.3 for sensitivity 0 and at 1.0 for
    // sensitivity 4. Sensitivity 42 gives the same result as 4. A NaN and an absolute -1000 leave
    // the angle where it was, while an absolute -3.0 clamps.
    struct Case
    {
        float start, value;
        int relative, scaled, sensitivity;
        float expected;
    } cases[] = {
        {0.0f, 0.5f, 0, 0, 4, 0.5f},   {0.0f, 2.0f, 0, 0, 4, 1.4f},   {0.0f, -3.0f, 0, 0, 4, -1.4f},
        {1.3f, 0.5f, 1, 0, 4, 1.4f},   {0.2f, 0.1f, 1, 0, 4, 0.3f},   {-1.3f, -9.0f, 1, 0, 4, -1.4f},
        {0.0f, 2.1f, 0, 1, 4, 1.0f},   {0.0f, 2.1f, 0, 1, 0, 0.3f},   {0.0f, 2.1f, 0, 1, 9, 1.4f},
        {0.0f, 2.1f, 0, 1, 42, 1.0f},  {0.5f, 0.21f, 1, 1, 6, 0.64f}, {0.5f, nan, 0, 0, 4, 0.5f},
        {0.3f, -1000.0f, 0, 0, 4, 0.3f},
    };
    _GameState &gs = GameState;
    gs.turretLoad = 1.0f;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.value << " r" << c.relative << " s" << c.scaled);
        gs.turretAngle = c.start;
        gs.userOptions.mouseSensitivity = (int8_t)c.sensitivity;
        PlinxSetTurretAngle(c.value, (char)c.relative, (char)c.scaled);
        EXPECT_NEAR(gs.turretAngle, c.expected, 1e-6f);
        // The loaded ball sits 0.33 from the pivot at (0, 0.9), along the turret angle.
        EXPECT_FLOAT_EQ(gs.turretBallX, sinf(gs.turretAngle) * 0.33f);
        EXPECT_FLOAT_EQ(gs.turretBallY, 0.9f - cosf(gs.turretAngle) * 0.33f);
    }
}

TEST_F(PlinxTest, DifficultiesPerGameType)
{
    struct Case
    {
        int gameType, count;
        const char *name;
    } cases[] = {
        {GAME_TYPE_ARCADE, 4, "ARCADE"}, {GAME_TYPE_STRATEGIC, 6, "STRATEGIC"}, {GAME_TYPE_PUZZLE, 3, "PUZZLE"},
        {GAME_TYPE_MY_PUZZLES, 0, "MY PUZZLES"}, {4, 0, "???"}, {-1, 0, "???"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.gameType);
        EXPECT_EQ(PlinxGetNumDifficultiesForGameType(c.gameType), c.count);
        EXPECT_STREQ(PlinxGetGameTypeName(c.gameType), c.name);
    }
    // Only the 4 is checked in the log; nothing is asserted about a log line for -1.
    EXPECT_TRUE(LogHas("Unexpected gt 4"));
}

TEST_F(PlinxTest, ColourSetIsDistinctAndRepeatsForItsSeed)
{
    _GameState &gs = GameState;
    for (int count : {1, 5, 6, 10})
    {
        SCOPED_TRACE(count);
        // The seed and level are set again each round, so every count starts from the same inputs.
        gs.rngSeed = 99;
        gs.level = 4;
        gs.numColours = count;
        PlinxChooseColourSet();
        int8_t first[BALL_NUM_COLOURS];
        memcpy(first, gs.colourSet, sizeof(first));
        bool seen[BALL_NUM_COLOURS] = {};
        for (int i = 0; i < count; i++)
        {
            ASSERT_GE(first[i], 0);
            ASSERT_LT(first[i], BALL_NUM_COLOURS);
            EXPECT_FALSE(seen[first[i]]);
            seen[first[i]] = true;
        }
        // Choosing count distinct colours costs at least one draw each.
        EXPECT_GE(gs.rngDraws, (uint32_t)count);
        // Nothing is reset before this call, so the matching set shows that the choice depends on
        // rngSeed and level, not on draws made earlier.
        PlinxChooseColourSet();
        EXPECT_EQ(memcmp(first, gs.colourSet, count), 0);
    }
}

// The draw count lets a saved game bring the generator back to the same point.
TEST_F(PlinxTest, DrawCountReplaysTheGenerator)
{
    _GameState &gs = GameState;
    gs.gameType = GAME_TYPE_STRATEGIC;
    gs.userOptions.difficulty[GAME_TYPE_STRATEGIC] = 2;
    PlinxStartGame();
    // Shots sweep the angle from -1.0 at i = 0 up to 0.95 at i = 39, then repeat. Each shot is
    // fired only when a ball is fully loaded.
    for (int i = 0; i < 600; i++)
    {
        if (gs.turretLoad >= 1.0f)
        {
            PlinxSetTurretAngle(0.05f * (float)(i % 40) - 1.0f, 0, 0);
            PlinxShoot();
        }
        TickGame();
    }
    ASSERT_GT(gs.rngDraws, 100u);
    EngRandomGenerator replay;
    // The game's generator is expected to be seeded with level + rngSeed + 1. After rngDraws
    // draws, the replay's next value must equal the game's next value.
    replay.Seed((uint32_t)gs.level + gs.rngSeed + 1u);
    for (uint32_t i = 0; i < gs.rngDraws; i++)
        replay.GetRandom();
    EXPECT_EQ(replay.GetRandom(), gs.rng.GetRandom());
}

TEST_F(PlinxTest, NextBallComesFromTheColoursInPlay)
{
    StartGrid(GAME_TYPE_STRATEGIC, 10, {"3......3"});
    _GameState &gs = GameState;
    struct Case
    {
        const char *name;
        int currentBall, nextBall;
        float turretLoad;
        int recheck;
        std::vector<int> allowed;
    } cases[] = {
        {"colour gone", 7, 5, 0.0f, 1, {3}},
        {"loaded colour counts", 7, 5, 0.5f, 1, {3, 7}},
        {"present colour kept", 7, 3, 0.0f, 1, {3}},
        {"special kept", 7, BALL_EXPLODING, 0.0f, 1, {BALL_EXPLODING}},
        {"no recheck draws anew", 7, 3, 0.0f, 0, {3}},
        {"nothing loaded", BALL_EMPTY, 3, 0.0f, 1, {BALL_EMPTY}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Twenty rounds per case, because the choice may come from the generator.
        for (int round = 0; round < 20; round++)
        {
            gs.currentBall = (int8_t)c.currentBall;
            gs.nextBall = (int8_t)c.nextBall;
            gs.turretLoad = c.turretLoad;
            PlinxChooseNextBall((char)c.recheck);
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), gs.nextBall), c.allowed.end()) << (int)gs.nextBall;
        }
    }
}

// The number of lines of the log that hold `text`.
static int CountLines(const std::string &log, const std::string &text)
{
    int count = 0;
    // Each search restarts one byte past the last hit, so every occurrence is counted, even two on
    // one line.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        count++;
    return count;
}

// Each new game is logged once, with its type and the level it starts at as the player
// counts it; a saved game that goes on is not a new game.
TEST_F(PlinxTest, EachNewGameIsLoggedWithItsTypeAndStartLevel)
{
    _GameState &gs = GameState;
    _UserOptions &options = gs.userOptions;
    // Each start level is logged one above its stored value: arcade 3 is logged as 4, strategic 2
    // as 3, and puzzle level 4 of difficulty 1 as 5.
    options.arcadeStartLevel = 3;
    options.strategicStartSize = 2;
    options.difficulty[GAME_TYPE_PUZZLE] = 1;
    options.puzzleLevel[1] = 4;
    const struct
    {
        int gameType;
        const char *line;
    } cases[] = {
        {GAME_TYPE_ARCADE, "Game started: ARCADE, start at 4"},
        {GAME_TYPE_STRATEGIC, "Game started: STRATEGIC, start at 3"},
        {GAME_TYPE_PUZZLE, "Game started: PUZZLE, start at 5"},
        {GAME_TYPE_MY_PUZZLES, "Game started: MY PUZZLES"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.line);
        const int before = CountLines(LogText(), "Game started: ");
        gs.gameType = c.gameType;
        // Cleared so that this start counts as a new game.
        gs.gridGiven = 0;
        PlinxStartGame();
        EXPECT_EQ(CountLines(LogText(), "Game started: "), before + 1);
        EXPECT_TRUE(LogHas(c.line)) << LogText();

        // Resumed: the game goes on where it was.
        gs.gridGiven = 1;
        PlinxStartGame();
        EXPECT_EQ(CountLines(LogText(), "Game started: "), before + 1) << LogText();
    }
}

TEST_F(PlinxTest, NotSetUpIsReported)
{
    // After shutdown, neither the tick nor the start may run; the start logs "Not setup." and
    // leaves levelState at 0.
    PlinxShutdown();
    TickGame();
    PlinxStartGame();
    EXPECT_TRUE(LogHas("Not setup."));
    EXPECT_EQ(GameState.levelState, 0);
    PlinxSetup();
    // The first setup's result is not checked; setting up again while already set up must return
    // 1.
    EXPECT_EQ(PlinxSetup(), 1);
}

// Each new next ball is a wildcard with chance 1/(n+1) and an exploding ball with chance
// 1/(m+1), the exploding ball winning when both come up; a frequency of 0 never gives one.
TEST_F(PlinxTest, SpecialNextBallsComeAtTheirFrequencies)
{
    StartGrid(GAME_TYPE_STRATEGIC, 10, {"3......3"});
    _GameState &gs = GameState;
    // For {1, 1}, the exploding ball comes up with chance 1/2. A wildcard needs its own 1/2 and no
    // exploding ball, so its share is 1/2 × 1/2 = 0.25.
    struct Case
    {
        int wildcardFrequency, explodingFrequency;
        float wildcards, exploding; // expected shares of the next balls
    } cases[] = {
        {0, 0, 0.0f, 0.0f},
        {1, 0, 0.5f, 0.0f},
        {0, 3, 0.0f, 0.25f},
        {1, 1, 0.25f, 0.5f},
        {100, 100, 1.0f / 101.0f * 100.0f / 101.0f, 1.0f / 101.0f},
    };
    // With 8000 draws, each share must fall within 0.02 of its expected value.
    const int draws = 8000;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.wildcardFrequency << "/" << c.explodingFrequency);
        gs.wildcardFrequency = c.wildcardFrequency;
        gs.explodingFrequency = c.explodingFrequency;
        int wildcards = 0, exploding = 0;
        for (int i = 0; i < draws; i++)
        {
            // The current ball and an empty next ball are reset before each draw, so every call
            // chooses anew from colour 3 alone.
            gs.currentBall = 3;
            gs.nextBall = BALL_EMPTY;
            const uint32_t before = gs.rngDraws;
            PlinxChooseNextBall(0);
            wildcards += gs.nextBall == BALL_WILDCARD;
            exploding += gs.nextBall == BALL_EXPLODING;
            if (gs.nextBall != BALL_WILDCARD && gs.nextBall != BALL_EXPLODING)
            {
                ASSERT_EQ(gs.nextBall, 3);
            }
            // One draw per colour tried and one per special ball asked for.
            ASSERT_GE(gs.rngDraws - before,
                      1u + (c.wildcardFrequency > 0 ? 1u : 0u) + (c.explodingFrequency > 0 ? 1u : 0u));
        }
        EXPECT_NEAR((float)wildcards / draws, c.wildcards, 0.02f);
        EXPECT_NEAR((float)exploding / draws, c.exploding, 0.02f);
        // A frequency of 0 is checked exactly, since the 0.02 tolerance would still pass a few
        // specials.
        if (c.wildcardFrequency == 0)
        {
            EXPECT_EQ(wildcards, 0);
        }
        if (c.explodingFrequency == 0)
        {
            EXPECT_EQ(exploding, 0);
        }
    }
}
