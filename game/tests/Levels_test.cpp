/*
 * Tests of how levels are built and how a game moves between level states: the tuning each game
 * type, difficulty and level gets, puzzle amounts and points, lives, state timings, level ends and
 * captions. LevelsTest builds on the GameTest fixture, so every test starts from fresh game state,
 * a fixed seed of 12345 and a 1/60 s frame. StartLevel writes the game type and difficulty into
 * the working options, then builds the level with LevelsStartNextLevel. SetPuzzle writes the
 * puzzle record that puzzle levels read, so it must run before StartLevel or PlinxStartGame. The
 * tick helpers drive the state machine and count how long each state lasts.
 */
#include <cstring>

#include "GameTestkit.h"
#include "PlatShell.h"
#include "Reactions.h"

using gametest::GameTest;

class LevelsTest : public GameTest
{
protected:
    // Builds level `level` straight away. The level number goes through nextLevel, which
    // LevelsStartNextLevel reads. When the build is refused, gs.level keeps its old value (see
    // PuzzleNotSetUpKeepsTheLevel).
    void StartLevel(int gameType, int difficulty, int level)
    {
        _GameState &gs = GameState;
        gs.gameType = gameType;
        // userOptions.difficulty holds only three entries (ARCADE, STRATEGIC, PUZZLE). Types above
        // PUZZLE skip the write and keep whatever difficulty the options already hold.
        if (gameType <= GAME_TYPE_PUZZLE)
            gs.userOptions.difficulty[gameType] = (int8_t)difficulty;
        gs.nextLevel = level;
        LevelsStartNextLevel();
    }

    // A puzzle of `width` columns with one row of colour 0 and the next balls given.
    void SetPuzzle(int gameType, int width, std::vector<int8_t> nextBalls)
    {
        _Puzzle &puzzle = GameState.puzzle;
        memset(&puzzle, 0, sizeof(puzzle));
        // Every cell starts at -1. The loop below then gives columns 1 to width-2 of row 0 colour
        // 0, which leaves column 0 and column width-1 as empty border columns.
        memset(puzzle.grid, -1, sizeof(puzzle.grid));
        // "SPIRAL" is the name the caption tests and the level-end tests expect to find when the
        // puzzle has not changed.
        strcpy(puzzle.name, "SPIRAL");
        puzzle.type = gameType;
        puzzle.width = width;
        // Four ball types: PuzzlePointsByDifficulty expects numColours to come out as 4.
        puzzle.numBallTypes = 4;
        puzzle.numNextBalls = (int32_t)nextBalls.size();
        for (size_t i = 0; i < nextBalls.size(); i++)
            puzzle.nextBalls[i] = nextBalls[i];
        for (int column = 1; column < width - 1; column++)
            puzzle.grid[column][0] = 0;
        // These amounts are in tenths of the 0.065 unit. 5, 5 and 2 give 0.0325, 0.0325 and 0.013,
        // the first row of PuzzleAmountsOutOfRangeAreTakenAsFour.
        puzzle.moveDown = 5;
        puzzle.fallUp = 5;
        puzzle.removeUp = 2;
    }

    // An arcade game started and run on until its first level is in play.
    void StartArcadeUntilPlay()
    {
        GameState.gameType = GAME_TYPE_ARCADE;
        // PlinxStartGame puts the level in START. The loop has no limit, so a level that never
        // reaches PLAY hangs the test.
        PlinxStartGame();
        while (GameState.levelState != LEVEL_STATE_PLAY)
            TickGame();
    }

    // Ticks until the level state changes; the ticks run.
    int TicksInState(int limit = 2000)
    {
        // The tick that changes the state is counted. START after a game start lasts exactly 1
        // tick. If the state never changes, the result is `limit`.
        int state = GameState.levelState;
        int ticks = 0;
        while (GameState.levelState == state && ticks < limit)
        {
            TickGame();
            ticks++;
        }
        return ticks;
    }
};

// In these rows the colour count follows level mod 3 (5, 6, 7), and the grid width is 9 + 2 x
// difficulty. Push-back speed is always baseSpeed / 0.7 x 1.3; for level 0, difficulty 0 that is
// 0.35 / 0.7 x 1.3 = 0.65.
TEST_F(LevelsTest, ArcadeTuning)
{
    struct Case
    {
        int level, difficulty;
        int colours, gridColumns, removePoints, fallPoints, bonus;
        float baseSpeed, landPushBack;
    } cases[] = {
        {0, 0, 5, 9, 2, 25, 100, 0.35f, 0.00005f},
        {1, 0, 6, 9, 1, 17, 70, 0.245f, 0.0000353500f},
        {2, 0, 7, 9, 1, 10, 40, 0.14f, 0.0000204000f},
        {3, 0, 5, 9, 3, 37, 150, 0.525f, 0.000075f},
        {1, 1, 6, 11, 4, 45, 180, 0.315f, 0.0000454500f},
        {5, 2, 7, 13, 13, 130, 520, 0.455f, 0.0000663000f},
        {3, 3, 5, 15, 31, 315, 1260, 0.735f, 0.000105f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " difficulty " << c.difficulty);
        StartLevel(GAME_TYPE_ARCADE, c.difficulty, c.level);
        const _GameState &gs = GameState;
        EXPECT_EQ(gs.level, c.level);
        EXPECT_EQ(gs.moveMode, MOVE_MODE_CONTINUOUS);
        EXPECT_EQ(gs.numColours, c.colours);
        EXPECT_EQ(gs.gridColumns, c.gridColumns);
        EXPECT_EQ(gs.rowsFilled, 6);
        EXPECT_EQ(gs.removePoints, c.removePoints);
        EXPECT_EQ(gs.fallPoints, c.fallPoints);
        EXPECT_EQ(gs.arcadeLevelBonus, c.bonus);
        EXPECT_EQ(gs.strategicLevelBonus, 0);
        EXPECT_NEAR(gs.baseSpeed, c.baseSpeed, 1e-6f);
        EXPECT_NEAR(gs.pushBackSpeed, c.baseSpeed / 0.7f * 1.3f, 1e-5f);
        // landPushBack is about 1e-5, so the tolerance must be far finer than the 1e-6 used for
        // the speeds.
        EXPECT_NEAR(gs.landPushBack, c.landPushBack, 1e-9f);
        EXPECT_EQ(gs.wildcardFrequency, 100);
        EXPECT_EQ(gs.explodingFrequency, 100);
        // The grid holds the level's colours in its first six rows, nothing below.
        for (int column = 1; column < gs.gridColumns - 1; column++)
        {
            // rowsFilled is 6, so rows 0-5 hold balls and row 6 is the first empty one.
            EXPECT_NE(gs.grid[column][5].type, BALL_EMPTY);
            EXPECT_EQ(gs.grid[column][6].type, BALL_EMPTY);
        }
    }
}

TEST_F(LevelsTest, StrategicTuning)
{
    // The unit all strategic and puzzle move amounts scale by. In the expected values below, the
    // level enters the formula directly. For example, level 30, difficulty 0 moves down 0.065 x
    // (0.1 + 2 x 0.1 x 30 x 0.25) = 0.065 x 1.6 = 0.104 per shot.
    const float r = 0.065f;
    struct Case
    {
        int level, difficulty;
        int colours, rows, gridColumns, fallPoints, removePoints, bonus, frequency;
        float moveDown, fallUp;
    } cases[] = {
        {0, 0, 6, 6, 12, 50, 5, 100, 200, r * 0.1f, r * 0.125f},
        {30, 0, 10, 6, 12, 125, 12, 100, 200, r * (0.1f + 2.0f * 0.1f * 30 * 0.25f), r * (2.0f * 0.125f * 30 * 0.25f + 0.125f)},
        {4, 1, 7, 6, 14, 120, 12, 200, 400, r * (0.1111111f + 1.5f * 0.1111111f * 0.25f), r * (1.5f * 0.125f * 0.25f + 0.125f)},
        {10, 5, 9, 7, 22, 450, 45, 1000, 1200, r * (0.1f + 0.1f * 7 * 0.25f), r * (0.14285715f * 7 * 0.25f + 0.14285715f)},
        // Difficulty 3 keeps six colours at every level.
        {9, 3, 6, 7, 18, 290, 29, 500, 800, r * 0.1f, r * 0.14285715f},
        {30, 3, 6, 7, 18, 500, 50, 500, 800, r * (0.1f + 1.15f * 0.1f * 18 * 0.25f), r * (1.15f * 0.14285715f * 18 * 0.25f + 0.14285715f)},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " difficulty " << c.difficulty);
        StartLevel(GAME_TYPE_STRATEGIC, c.difficulty, c.level);
        const _GameState &gs = GameState;
        EXPECT_EQ(gs.moveMode, MOVE_MODE_PER_SHOT);
        EXPECT_EQ(gs.numColours, c.colours);
        EXPECT_EQ(gs.rowsFilled, c.rows);
        EXPECT_EQ(gs.gridColumns, c.gridColumns);
        EXPECT_EQ(gs.fallPoints, c.fallPoints);
        EXPECT_EQ(gs.removePoints, c.removePoints);
        EXPECT_EQ(gs.strategicLevelBonus, c.bonus);
        EXPECT_EQ(gs.arcadeLevelBonus, 0);
        EXPECT_EQ(gs.wildcardFrequency, c.frequency);
        EXPECT_EQ(gs.explodingFrequency, c.frequency);
        EXPECT_NEAR(gs.shotMoveDown, c.moveDown, 1e-6f);
        EXPECT_NEAR(gs.fallMoveUp, c.fallUp, 1e-6f);
        EXPECT_EQ(gs.removeMoveUp, 0.0f);
        EXPECT_EQ(gs.shotVelocityLimit, 20.0f);
        // The grid is drawn from exactly the level's colours.
        bool inSet[BALL_NUM_COLOURS] = {};
        // The set is built from colourSet[0..numColours-1]. Any grid colour outside it fails the
        // check below.
        for (int i = 0; i < gs.numColours; i++)
            inSet[gs.colourSet[i]] = true;
        for (int column = 1; column < gs.gridColumns - 1; column++)
            for (int row = 0; row < gs.rowsFilled; row++)
                EXPECT_TRUE(inSet[gs.grid[column][row].type]);
    }
}

// Amounts from 0 to 29 scale by the unit / 10, so 29 gives 0.065 x 2.9. Anything 30 or above, or
// below 0, is taken as 4, giving 0.065 x 0.4 = 0.026. 0 gives no movement at all.
TEST_F(LevelsTest, PuzzleAmountsOutOfRangeAreTakenAsFour)
{
    const float r = 0.065f;
    struct Case
    {
        int moveDown, fallUp, removeUp;
        float expectedMoveDown, expectedFallUp, expectedRemoveUp;
    } cases[] = {
        {5, 5, 2, r * 0.5f, r * 0.5f, r * 0.2f},
        {0, 29, 0, 0.0f, r * 2.9f, 0.0f},
        {31, 31, 31, r * 0.4f, r * 0.4f, r * 0.4f},
        {30, -1, -100, r * 0.4f, r * 0.4f, r * 0.4f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.moveDown << " " << c.fallUp << " " << c.removeUp);
        SetPuzzle(GAME_TYPE_PUZZLE, 9, {0, 1});
        GameState.puzzle.moveDown = (int8_t)c.moveDown;
        GameState.puzzle.fallUp = (int8_t)c.fallUp;
        GameState.puzzle.removeUp = (int8_t)c.removeUp;
        StartLevel(GAME_TYPE_PUZZLE, 0, 0);
        EXPECT_NEAR(GameState.shotMoveDown, c.expectedMoveDown, 1e-7f);
        EXPECT_NEAR(GameState.fallMoveUp, c.expectedFallUp, 1e-7f);
        EXPECT_NEAR(GameState.removeMoveUp, c.expectedRemoveUp, 1e-7f);
    }
}

// Points depend on the puzzle game type and the difficulty. Puzzles never get wildcards or
// exploding balls, and their balls come from the puzzle's next list.
TEST_F(LevelsTest, PuzzlePointsByDifficulty)
{
    struct Case
    {
        int gameType, difficulty, removePoints, fallPoints, bonus;
    } cases[] = {
        {GAME_TYPE_PUZZLE, 0, 10, 100, 5000},
        {GAME_TYPE_PUZZLE, 2, 20, 200, 15000},
        {GAME_TYPE_MY_PUZZLES, 0, 15, 150, 10000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.gameType << " " << c.difficulty);
        SetPuzzle(c.gameType, 11, {0, 1, 2});
        StartLevel(c.gameType, c.difficulty, 0);
        const _GameState &gs = GameState;
        // The puzzle's width, not the difficulty, fixes the grid width.
        EXPECT_EQ(gs.gridColumns, 11);
        EXPECT_EQ(gs.numColours, 4);
        EXPECT_EQ(gs.moveMode, MOVE_MODE_PER_SHOT);
        EXPECT_EQ(gs.removePoints, c.removePoints);
        EXPECT_EQ(gs.fallPoints, c.fallPoints);
        EXPECT_EQ(gs.puzzleLevelBonus, c.bonus);
        EXPECT_EQ(gs.wildcardFrequency, 0);
        EXPECT_EQ(gs.explodingFrequency, 0);
        EXPECT_EQ(gs.nextListInUse, 1);
        EXPECT_EQ(gs.nextBallCount, 1);
    }
}

TEST_F(LevelsTest, PuzzleNotSetUpKeepsTheLevel)
{
    // Builds a STRATEGIC level 2 first, so the values checked below are that level's 12 columns
    // and 5 remove points.
    StartLevel(GAME_TYPE_STRATEGIC, 0, 2);
    SetPuzzle(GAME_TYPE_MY_PUZZLES, 9, {0});
    // The puzzle record says MY_PUZZLES but the level asks for PUZZLE. The build is refused with a
    // log line and the earlier level stays in place.
    StartLevel(GAME_TYPE_PUZZLE, 0, 5);
    EXPECT_TRUE(LogHas("Puzzle not setup"));
    EXPECT_EQ(GameState.level, 2);
    EXPECT_EQ(GameState.gridColumns, 12);
    EXPECT_EQ(GameState.removePoints, 5);
}

TEST_F(LevelsTest, BadDifficultyIsReportedAndTakenAsZero)
{
    // STRATEGIC difficulties run 0-5. A 9 is logged and built as difficulty 0 (12 columns). An
    // arcade -3 is built as difficulty 0's 9 columns; this test checks no log line for it.
    StartLevel(GAME_TYPE_STRATEGIC, 9, 0);
    EXPECT_TRUE(LogHas("Bad difficulty 9 for game type 1"));
    EXPECT_EQ(GameState.gridColumns, 12);
    StartLevel(GAME_TYPE_ARCADE, -3, 0);
    EXPECT_EQ(GameState.gridColumns, 9);
}

TEST_F(LevelsTest, StatesAndTheirTimings)
{
    _GameState &gs = GameState;
    gs.gameType = GAME_TYPE_ARCADE;
    PlinxStartGame();
    EXPECT_EQ(gs.levelState, LEVEL_STATE_START);
    EXPECT_EQ(TicksInState(), 1);
    EXPECT_EQ(gs.levelState, LEVEL_STATE_INTRO);
    // The caption swells for 0.9 pi / 1.6 seconds, then counts down for one second.
    int intro = TicksInState();
    EXPECT_NEAR(intro * gametest::FRAME, 0.9f * 3.14159265f / 1.6f, 1.5f * gametest::FRAME);
    EXPECT_EQ(gs.levelState, LEVEL_STATE_COUNTDOWN);
    EXPECT_NEAR(TicksInState() * gametest::FRAME, 1.0f, 1.5f * gametest::FRAME);
    EXPECT_EQ(gs.levelState, LEVEL_STATE_PLAY);
    EXPECT_EQ(gs.gridBallScale, 1.0f);

    // A lost life shows for three seconds; then the grid rises back at one unit a second
    // before the level starts again.
    gs.lives = 1;
    gs.scroll = 0.5f;
    LevelsLoseLife();
    EXPECT_EQ(gs.levelState, LEVEL_STATE_LIFE_LOST);
    EXPECT_NEAR(TicksInState() * gametest::FRAME, 3.0f, 1.5f * gametest::FRAME);
    EXPECT_EQ(gs.levelState, LEVEL_STATE_START);
    // After a lost life, START lasts as long as the grid takes to rise back at one unit a second.
    // Here that is 0.5 scroll, so 0.5 s.
    EXPECT_NEAR(TicksInState() * gametest::FRAME, 0.5f, 1.5f * gametest::FRAME);
    EXPECT_EQ(gs.levelState, LEVEL_STATE_INTRO);
    EXPECT_EQ(gs.level, 0);
}

namespace
{
// The system's random source as the test fixes it: a different, repeatable answer at
// each call, counted.
uint32_t s_systemCalls = 0;
// Each call raises the counter before filling, so every call returns new bytes. Each byte is bits
// 8-15 of a hash of the counter and the byte index, and the same counter value always gives the
// same bytes. It always reports success.
bool CountingRandom(void *out, size_t size)
{
    s_systemCalls++;
    uint8_t *bytes = (uint8_t *)out;
    for (size_t i = 0; i < size; i++)
        bytes[i] = (uint8_t)(EngRandomHash(s_systemCalls * 7919u + (uint32_t)i) >> 8);
    return true;
}
} // namespace

// A level started again after a lost life is drawn afresh: a new seed, other colours and
// balls. The seed comes from the system's random source; in a game of a fixed seed it
// follows from that seed instead, and the system is not asked.
TEST_F(LevelsTest, ALevelStartedAgainAfterALostLifeDrawsAfresh)
{
    _GameState &gs = GameState;
    // Only the random source is replaced; the other three entries are passed as nullptr.
    PlatShellFunctions source = {CountingRandom, nullptr, nullptr, nullptr};
    PlatShellSetFunctions(&source);
    // The destructor puts the real source back even when an ASSERT ends the test early.
    struct RealSourceAfterwards
    {
        ~RealSourceAfterwards() { PlatShellSetFunctions(nullptr); }
    } realSourceAfterwards;
    // First with the fixture's fixed seed, then with 0, the value TearDown uses to clear it.
    for (uint32_t fixedSeed : {12345u, 0u})
    {
        SCOPED_TRACE(fixedSeed);
        PlinxSetFixedSeed(fixedSeed);
        StartArcadeUntilPlay();
        const uint32_t firstSeed = gs.rngSeed;
        const std::vector<std::string> firstGrid = gametest::ReadMap(6);
        gs.lives = 1;
        LevelsLoseLife();
        const uint32_t callsBefore = s_systemCalls;
        // The 2000-tick bound makes a stuck level fail the ASSERT below instead of hanging.
        for (int i = 0; i < 2000 && gs.levelState != LEVEL_STATE_PLAY; i++)
            TickGame();
        ASSERT_EQ(gs.levelState, LEVEL_STATE_PLAY);
        EXPECT_EQ(gs.level, 0) << "the same level";
        EXPECT_NE(gs.rngSeed, 0u);
        EXPECT_NE(gs.rngSeed, firstSeed);
        EXPECT_NE(gametest::ReadMap(6), firstGrid);
        if (fixedSeed)
        {
            EXPECT_EQ(s_systemCalls, callsBefore);
            continue;
        }
        EXPECT_EQ(s_systemCalls, callsBefore + 1);
        // The seed is the system's: the first value a generator seeded by that same answer
        // draws.
        EngRandomGenerator generator;
        // Rewinding the counter makes SeedFromSystem receive the same bytes the game got on its
        // one system call.
        s_systemCalls = callsBefore;
        generator.SeedFromSystem();
        uint32_t expected = 0;
        // Skips 0 and the first seed, since the checks above require the new seed to differ from
        // both.
        while (!expected || expected == firstSeed)
            expected = generator.GetRandom();
        EXPECT_EQ(gs.rngSeed, expected);
    }
}

TEST_F(LevelsTest, ClearedLevelAddsTheBonusAndStartsTheNext)
{
    _GameState &gs = GameState;
    StartArcadeUntilPlay();
    // Only special balls left: the level is done.
    gametest::ApplyMap({"W.S.X"});
    EXPECT_TRUE(LevelsCheckLevelDone());
    EXPECT_EQ(gs.levelState, LEVEL_STATE_DONE);
    int score = gs.score;
    TickGame();
    // 100 is the arcade bonus for level 0, difficulty 0, the same as in ArcadeTuning.
    EXPECT_EQ(gs.score, score + 100);
    EXPECT_EQ(gs.levelState, LEVEL_STATE_START);
    EXPECT_EQ(gs.nextLevel, 1);
    TickGame();
    EXPECT_EQ(gs.level, 1);
    EXPECT_EQ(gs.numColours, 6);
}

// The shipped puzzles the level end sees: how many the difficulty has, and whether the
// next one can be read (it then becomes the current puzzle, named NEXT).
namespace
{
// Set before each case of ClearedLevelEndsByGameType and read by the reaction lambdas there.
int s_puzzleCount = 0;
bool s_puzzleLoads = false;
} // namespace

// A cleared level of each game type: the bonus its tuning gives, then the next level, the
// next puzzle, or the end of the run on the level done screen.
TEST_F(LevelsTest, ClearedLevelEndsByGameType)
{
    struct Case
    {
        const char *name;
        int gameType, difficulty, level, puzzleCount;
        bool puzzleLoads;
        int bonus;
        bool toLevelDone;
        const char *puzzleAfter;
    } cases[] = {
        {"arcade first level", GAME_TYPE_ARCADE, 0, 0, 0, false, 100, false, "SPIRAL"},
        // k = 0.25 + 0.3 + 0.5 - 0.15 = 0.9: 1200 x 0.9.
        {"arcade very hard 2-2", GAME_TYPE_ARCADE, 3, 4, 0, false, 1080, false, "SPIRAL"},
        {"strategic small", GAME_TYPE_STRATEGIC, 0, 0, 0, false, 100, false, "SPIRAL"},
        {"strategic massive", GAME_TYPE_STRATEGIC, 5, 7, 0, false, 1000, false, "SPIRAL"},
        {"puzzle with one after it", GAME_TYPE_PUZZLE, 1, 0, 3, true, 10000, false, "NEXT"},
        {"last puzzle", GAME_TYPE_PUZZLE, 2, 2, 3, true, 15000, true, "SPIRAL"},
        {"next puzzle unreadable", GAME_TYPE_PUZZLE, 0, 0, 3, false, 5000, true, "SPIRAL"},
        {"own puzzle", GAME_TYPE_MY_PUZZLES, 0, 0, 0, false, 0, true, "SPIRAL"},
    };
    // Only the three puzzle reactions are set; every other member stays zero.
    _Reactions reactions = {};
    reactions.countPuzzles = [](int) { return s_puzzleCount; };
    // Any index below the count names a puzzle "NEXT". An index past the end gives null.
    reactions.getPuzzleName = [](int, int index) { return index < s_puzzleCount ? "NEXT" : (const char *)nullptr; };
    reactions.loadPuzzle = [](const char *name) -> char {
        if (!s_puzzleLoads)
            return 0;
        strcpy(GameState.puzzle.name, name);
        return 1;
    };
    ReactionsSet(&reactions);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        _GameState &gs = GameState;
        // A fresh app double and a fresh entry into the game for each case, so a level done screen
        // left on by an earlier case does not carry over.
        AppDoubleReset();
        AppGoFromMenusToGame(nullptr, 1);
        s_puzzleCount = c.puzzleCount;
        s_puzzleLoads = c.puzzleLoads;
        SetPuzzle(c.gameType, 9, {0, 1, 2});
        StartLevel(c.gameType, c.difficulty, c.level);
        // Puts the level into play directly, without ticking through its intro.
        gs.levelState = LEVEL_STATE_PLAY;
        // Starting from 1000 makes the bonus show as the difference in score.
        gs.score = 1000;
        gametest::ApplyMap({"W.S.X"});
        ASSERT_TRUE(LevelsCheckLevelDone());
        TickGame();
        EXPECT_EQ(gs.score, 1000 + c.bonus);
        EXPECT_STREQ(gs.puzzle.name, c.puzzleAfter);
        EXPECT_EQ(gs.level, c.level);
        // Cases with no next level stay in PLAY with the GUI on the level done screen. Here that
        // is the last of three puzzles (level 2), an unreadable next puzzle, and an own puzzle.
        if (c.toLevelDone)
        {
            EXPECT_TRUE(AppIsGuiOn());
            EXPECT_EQ(AppGetTargetScreen(), EngFourCC("LVDN"));
            EXPECT_EQ(gs.levelState, LEVEL_STATE_PLAY);
            continue;
        }
        EXPECT_FALSE(AppIsGuiOn());
        EXPECT_EQ(gs.levelState, LEVEL_STATE_START);
        EXPECT_EQ(gs.nextLevel, c.level + 1);
        // The next level is built on the next tick, the score carried over.
        TickGame();
        EXPECT_EQ(gs.level, c.level + 1);
        EXPECT_EQ(gs.levelState, LEVEL_STATE_INTRO);
        EXPECT_EQ(gs.score, 1000 + c.bonus);
    }
    // Only "next puzzle unreadable" writes this line: game type 2, three puzzles, level 0, and a
    // load that fails.
    EXPECT_TRUE(LogHas("Could not load puzzle <NEXT> [GT:2][NP:3][L:0]"));
}

// PUZZLE starts with 2 spare lives and the other types with none. The loss after the last spare
// sets gameOver.
TEST_F(LevelsTest, LivesPerGameType)
{
    struct Case
    {
        int gameType, lives;
    } cases[] = {
        {GAME_TYPE_ARCADE, 0}, {GAME_TYPE_STRATEGIC, 0}, {GAME_TYPE_PUZZLE, 2}, {GAME_TYPE_MY_PUZZLES, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.gameType);
        _GameState &gs = GameState;
        SetPuzzle(c.gameType, 9, {0, 1, 2});
        gs.gameType = c.gameType;
        PlinxStartGame();
        EXPECT_EQ(gs.lives, c.lives);
        EXPECT_EQ(gs.gameOver, 0);
        // Every loss but the last takes a life; the one after the last spare ends the game.
        for (int loss = 1; loss <= c.lives + 1; loss++)
        {
            // After each loss the level runs through LIFE_LOST, START, INTRO and COUNTDOWN before
            // it is back in play.
            while (gs.levelState != LEVEL_STATE_PLAY)
                TickGame();
            LevelsLoseLife();
            EXPECT_EQ(gs.gameOver, loss == c.lives + 1 ? 1 : 0) << loss;
        }
        EXPECT_EQ(gs.levelState, LEVEL_STATE_GAME_OVER);
    }
}

TEST_F(LevelsTest, PuzzleWithoutBallsIsLostOnceTheGridRests)
{
    _GameState &gs = GameState;
    // An empty next list: the turret has nothing to load.
    SetPuzzle(GAME_TYPE_PUZZLE, 9, {});
    gs.gameType = GAME_TYPE_PUZZLE;
    PlinxStartGame();
    // The life ends on the very tick the count-down gives way to play.
    for (int i = 0; i < 600 && gs.levelState != LEVEL_STATE_LIFE_LOST; i++)
    {
        EXPECT_NE(gs.levelState, LEVEL_STATE_PLAY);
        TickGame();
    }
    EXPECT_EQ(gs.currentBall, BALL_EMPTY);
    EXPECT_TRUE(LogHas("No next balls"));
    EXPECT_EQ(gs.levelState, LEVEL_STATE_LIFE_LOST);
    // The lost life takes PUZZLE's two spares down to one.
    EXPECT_EQ(gs.lives, 1);
}

TEST_F(LevelsTest, GameOverWaitsForEscapeThenGoesToTheMenu)
{
    _GameState &gs = GameState;
    // ARCADE has no spare life, so the loss below ends the game at once.
    StartArcadeUntilPlay();
    float spin = gs.grid[1][0].spin;
    LevelsLoseLife();
    EXPECT_EQ(gs.gameOver, 1);
    // 1200 ticks are 20 s. Game over does not time out: stateTimer stays 0 while the grid's balls
    // keep spinning.
    for (int i = 0; i < 1200; i++)
        TickGame();
    EXPECT_EQ(gs.levelState, LEVEL_STATE_GAME_OVER);
    EXPECT_EQ(gs.stateTimer, 0.0f);
    EXPECT_GT(gs.grid[1][0].spin, spin);
    EXPECT_FALSE(AppIsGuiOn());
    // Escape is consumed (reset to 0) and sends the game to the main menu, with checkGameOverScore
    // raised.
    EngKeyStates[ENG_VK_ESCAPE] = 2;
    TickGame();
    EXPECT_EQ(EngKeyStates[ENG_VK_ESCAPE], 0);
    EXPECT_EQ(gs.levelState, LEVEL_STATE_PLAY);
    EXPECT_EQ(gs.checkGameOverScore, 1);
    EXPECT_TRUE(AppIsGuiOn());
    EXPECT_EQ(AppGetTargetScreen(), EngFourCC("MAIN"));
}

TEST_F(LevelsTest, EscapeInPlayGoesToThePauseScreen)
{
    _GameState &gs = GameState;
    gs.gameType = GAME_TYPE_STRATEGIC;
    PlinxStartGame();
    // Escape is not taken while the level's caption runs.
    EngKeyStates[ENG_VK_ESCAPE] = 2;
    TickGame();
    EXPECT_FALSE(AppIsGuiOn());
    while (gs.levelState != LEVEL_STATE_PLAY)
        TickGame();
    TickGame();
    EXPECT_TRUE(AppIsGuiOn());
    EXPECT_EQ(AppGetTargetScreen(), EngFourCC("PAUS"));
    EXPECT_EQ(EngKeyStates[ENG_VK_ESCAPE], 0);
}

TEST_F(LevelsTest, Captions)
{
    struct Case
    {
        int gameType, difficulty, level, state, lives;
        const char *caption, *first, *second;
    } cases[] = {
        {GAME_TYPE_ARCADE, 0, 4, LEVEL_STATE_INTRO, 0, "2 : 2", "LEVEL 2-2", ""},
        {GAME_TYPE_STRATEGIC, 2, 0, LEVEL_STATE_COUNTDOWN, 0, "BIG 1", "BIG", "LEVEL 1"},
        {GAME_TYPE_PUZZLE, 1, 3, LEVEL_STATE_INTRO, 0, "SPIRAL", "LEVEL 4", "SPIRAL"},
        {GAME_TYPE_MY_PUZZLES, 0, 0, LEVEL_STATE_INTRO, 0, "\"SPIRAL\"", "SPIRAL", ""},
        {GAME_TYPE_PUZZLE, 0, 0, LEVEL_STATE_LIFE_LOST, 0, "SPIRAL", "LAST LIFE !", ""},
        {GAME_TYPE_PUZZLE, 0, 0, LEVEL_STATE_LIFE_LOST, 2, "SPIRAL", "3 LIVES LEFT", ""},
        {GAME_TYPE_ARCADE, 3, 0, LEVEL_STATE_PLAY, 0, "1 : 1", "", ""},
        {7, 0, 0, LEVEL_STATE_INTRO, 0, "???", "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.caption);
        _GameState &gs = GameState;
        SetPuzzle(GAME_TYPE_PUZZLE, 9, {0});
        gs.gameType = c.gameType;
        // The same guard as StartLevel, so game type 7 and MY_PUZZLES leave the difficulty options
        // alone.
        if (c.gameType <= GAME_TYPE_PUZZLE)
            gs.userOptions.difficulty[c.gameType] = (int8_t)c.difficulty;
        gs.level = c.level;
        gs.levelState = (uint8_t)c.state;
        gs.lives = c.lives;
        char caption[64], first[64], second[64];
        LevelsFormatCaptionText(caption, sizeof(caption));
        EXPECT_STREQ(caption, c.caption);
        int lines = LevelsGetCaptionLines(first, second, sizeof(first));
        EXPECT_STREQ(first, c.first);
        EXPECT_STREQ(second, c.second);
        // The line count is the number of non-empty lines.
        EXPECT_EQ(lines, (c.first[0] != 0) + (c.second[0] != 0));
    }
    EXPECT_STREQ(LevelsGetDifficultyName(GAME_TYPE_STRATEGIC, 5), "MASSIVE");
    EXPECT_STREQ(LevelsGetDifficultyName(GAME_TYPE_ARCADE, 3), "VERY HARD");
    EXPECT_STREQ(LevelsGetDifficultyName(GAME_TYPE_ARCADE, 4), "???");
}
