// Saved games and undo: a restored snapshot plays on byte for byte as the game it was
// taken from, a saved game resumed at any moment ends with the same score, damaged files
// are refused with the game, the file and the mark kept, and the undo history keeps ten.
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "EngDebug.h"
#include "PersistTestkit.h"
#include "ScriptedPlay.h"
#include "User.h"

using persisttest::PersistTest;

namespace
{

// The offset of the first byte in which two snapshots differ; -1 when none does.
int FirstDifference(const _GameSnapshot &a, const _GameSnapshot &b)
{
    const uint8_t *x = reinterpret_cast<const uint8_t *>(&a);
    const uint8_t *y = reinterpret_cast<const uint8_t *>(&b);
    for (size_t i = 0; i < sizeof(_GameSnapshot); i++)
        if (x[i] != y[i])
            return (int)i;
    return -1;
}

// A game of `gameType` started with a fixed seed, as the saved-game tests play it.
void StartSeededGame(int gameType, uint32_t seed)
{
    _GameState &gs = GameState;
    gs.gameType = gameType;
    gs.userOptions.gameType = (int8_t)gameType;
    gs.userOptions.mouseSensitivity = 4;
    // A new game, as the set-up screen starts one: a game resumed before does not go on.
    gs.gridGiven = 0;
    PlinxSetFixedSeed(seed);
    PlinxStartGame();
}

class SaveGameTest : public PersistTest
{
protected:
    // A running game of `gameType` at difficulty 0 with a fixed seed, in play.
    void StartGame(int gameType, uint32_t seed)
    {
        _GameState &gs = GameState;
        StartSeededGame(gameType, seed);
        for (int i = 0; i < 600 && gs.levelState != LEVEL_STATE_PLAY; i++)
            TickGame();
        ASSERT_EQ(gs.levelState, LEVEL_STATE_PLAY);
    }

    // One tick of a scripted player: a shot whenever a ball is loaded.
    static void ScriptTick(ScriptedAim &aim)
    {
        const _GameState &gs = GameState;
        if (gs.levelState == LEVEL_STATE_PLAY && gs.turretLoad >= 1.0f && !gs.gameOver)
        {
            PlinxSetTurretAngle(aim.NextAngle(), 0, 0);
            PlinxShoot();
        }
        TickGame();
    }

    std::string SavedGamePath(int gameType) const
    {
        return UserFolder() + "/SavedGame" + std::to_string(gameType) + "_0.dat";
    }

    std::unique_ptr<_GameSnapshot> Capture()
    {
        auto snapshot = std::make_unique<_GameSnapshot>();
        memset(snapshot.get(), 0, sizeof(_GameSnapshot));
        SaveGameCaptureSnapshot(snapshot.get());
        return snapshot;
    }
};

TEST_F(SaveGameTest, ARestoredSnapshotPlaysOnByteForByte)
{
    for (int gameType : {GAME_TYPE_ARCADE, GAME_TYPE_STRATEGIC})
    {
        SCOPED_TRACE(gameType);
        StartGame(gameType, 4242);
        ScriptedAim aim = {77};
        for (int i = 0; i < 200; i++)
            ScriptTick(aim);
        const auto start = Capture();
        const ScriptedAim aimAtStart = aim;
        for (int i = 0; i < 600; i++)
            ScriptTick(aim);
        const auto first = Capture();
        ASSERT_GT(first->score, start->score) << "the 600 ticks must play";

        // Whatever happened meanwhile, the restored game plays the same 600 ticks.
        GameState.score = 0;
        GameState.rng.Seed(1);
        GameState.looksRng.Seed(2);
        SaveGameRestoreSnapshot(start.get());
        aim = aimAtStart;
        for (int i = 0; i < 600; i++)
            ScriptTick(aim);
        const auto second = Capture();
        EXPECT_EQ(FirstDifference(*first, *second), -1);
    }
}

TEST_F(SaveGameTest, TheRestoredGeneratorDrawsWhatTheSavedGameWouldHave)
{
    StartGame(GAME_TYPE_ARCADE, 99);
    ScriptedAim aim = {5};
    for (int i = 0; i < 300; i++)
        ScriptTick(aim);
    ASSERT_GT(GameState.rngDraws, 0u);
    const auto snapshot = Capture();
    const uint32_t next = GameState.rng.GetRandom();
    GameState.rng.Seed(12345);
    SaveGameRestoreSnapshot(snapshot.get());
    EXPECT_EQ(GameState.rng.GetRandom(), next);

    // A snapshot without a seed leaves the generator as it is.
    snapshot->rngSeed = 0;
    GameState.rng.Seed(7);
    EngRandomGenerator expected;
    expected.Seed(7);
    SaveGameRestoreSnapshot(snapshot.get());
    EXPECT_EQ(GameState.rng.GetRandom(), expected.GetRandom());
}

// Plays a scripted game to its end; with `saveAt` >= 0 the game is saved at that tick,
// the whole game state thrown away, and the saved game resumed and played on.
static int PlayToTheEnd(int gameType, uint32_t seed, int saveAt, bool *resumed, int *ticks)
{
    PlayShutdown();
    PlaySetup();
    AppGoFromMenusToGame(nullptr, 1);
    _GameState &gs = GameState;
    StartSeededGame(gameType, seed);
    ScriptedAim aim = {seed};
    int tick = 0;
    for (; tick < 200000 && !gs.gameOver; tick++)
    {
        if (tick == saveAt)
        {
            if (!SaveGameToBeResumed(0))
                return -1;
            PlayShutdown();
            PlaySetup();
            PlinxSetFixedSeed(0);
            gs.userOptions.gameType = (int8_t)gameType;
            gs.userOptions.mouseSensitivity = 4;
            gs.userOptions.savedGame[gameType] = 1;
            if (!ResumeSavedGame(0) || gs.userOptions.savedGame[gameType] != 1)
                return -1;
            // The pause screen's "RESUME": back to the game, which goes on.
            AppGoFromMenusToGame(nullptr, 1);
            PlinxStartGame();
            *resumed = true;
        }
        if (gs.levelState == LEVEL_STATE_PLAY && gs.turretLoad >= 1.0f)
        {
            PlinxSetTurretAngle(aim.NextAngle(), 0, 0);
            PlinxShoot();
        }
        TickGame();
    }
    *ticks = tick;
    return gs.gameOver ? gs.score : -2;
}

TEST_F(SaveGameTest, AGameSavedAtAnyMomentResumesToTheSameFinalScore)
{
    uint32_t pick = 2024;
    for (int gameType : {GAME_TYPE_ARCADE, GAME_TYPE_STRATEGIC})
    {
        for (uint32_t seed : {11u, 12u, 13u, 14u})
        {
            SCOPED_TRACE(testing::Message() << "type " << gameType << " seed " << seed);
            bool resumed = false;
            int ticks = 0;
            const int expected = PlayToTheEnd(gameType, seed, -1, &resumed, &ticks);
            ASSERT_GT(expected, 0);
            pick = pick * 1664525u + 1013904223u;
            const int saveAt = 1 + (int)((pick >> 8) % (uint32_t)(ticks - 1));
            EXPECT_EQ(PlayToTheEnd(gameType, seed, saveAt, &resumed, &ticks), expected) << "saved at tick " << saveAt;
            EXPECT_TRUE(resumed) << "saved at tick " << saveAt;
        }
    }
}

// A level started again after a lost life has a seed of its own: a game saved after that
// keeps the new seed and, resumed, plays on byte for byte as the game it was saved from.
TEST_F(SaveGameTest, AGameSavedAfterALostLifesNewSeedResumesExactly)
{
    _GameState &gs = GameState;
    StartGame(GAME_TYPE_ARCADE, 4242);
    const uint32_t firstSeed = gs.rngSeed;
    gs.lives = 1;
    LevelsLoseLife();
    for (int i = 0; i < 2000 && gs.levelState != LEVEL_STATE_PLAY; i++)
        TickGame();
    ASSERT_EQ(gs.levelState, LEVEL_STATE_PLAY);
    ScriptedAim aim = {31};
    for (int i = 0; i < 100; i++)
        ScriptTick(aim);
    ASSERT_TRUE(SaveGameToBeResumed(0));
    const ScriptedAim aimAtSave = aim;
    for (int i = 0; i < 400; i++)
        ScriptTick(aim);
    ASSERT_FALSE(gs.gameOver) << "the saved game must stay for the resume";
    const auto first = Capture();

    PlayShutdown();
    PlaySetup();
    gs.userOptions.gameType = GAME_TYPE_ARCADE;
    gs.userOptions.mouseSensitivity = 4;
    gs.userOptions.savedGame[GAME_TYPE_ARCADE] = 1;
    ASSERT_TRUE(ResumeSavedGame(0));
    EXPECT_NE(gs.rngSeed, firstSeed) << "the saved game holds the level's new seed";
    AppGoFromMenusToGame(nullptr, 1);
    PlinxStartGame();
    aim = aimAtSave;
    for (int i = 0; i < 400; i++)
        ScriptTick(aim);
    const auto second = Capture();
    EXPECT_EQ(FirstDifference(*first, *second), -1);
}

// The file keeps no shot count: a game back from it counts its shots from 0, not on from
// the game played before it.
TEST_F(SaveGameTest, AGameBackFromItsFileCountsItsShotsAfresh)
{
    StartGame(GAME_TYPE_ARCADE, 77);
    ScriptedAim aim = {5};
    for (int i = 0; i < 2000 && PlinxGetGameShots() < 2; i++)
        ScriptTick(aim);
    ASSERT_EQ(PlinxGetGameShots(), 2);
    ASSERT_TRUE(SaveGameToBeResumed(0));
    ASSERT_TRUE(ResumeSavedGame(0));
    EXPECT_EQ(PlinxGetGameShots(), 0);
}

// A puzzle of `rows` rows of four colours on a field of nine columns, with a next-ball
// list of fifty, made in memory as the PUZZLE game type plays it.
void MakePuzzle(int rows)
{
    _Puzzle &puzzle = GameState.puzzle;
    memset(&puzzle, 0, sizeof(puzzle));
    memset(puzzle.grid, -1, sizeof(puzzle.grid));
    strcpy(puzzle.name, "MADE");
    puzzle.type = GAME_TYPE_PUZZLE;
    puzzle.width = 9;
    puzzle.numBallTypes = 4;
    puzzle.numNextBalls = PUZZLE_MAX_NEXT_BALLS;
    puzzle.moveDown = 4;
    puzzle.fallUp = 4;
    puzzle.removeUp = 4;
    for (int i = 0; i < PUZZLE_MAX_NEXT_BALLS; i++)
        puzzle.nextBalls[i] = (int8_t)(i * 7 % 4);
    for (int column = 1; column < puzzle.width - 1; column++)
        for (int row = 0; row < rows; row++)
            puzzle.grid[column][row] = (int8_t)((column + row * 3) % 4);
}

// Whatever moment of play a game is left at, in every game type, the checks take the
// saved game it makes: each tick's state, captured as the save writes it, is valid.
TEST_F(SaveGameTest, EveryMomentOfPlayMakesASavedGameTheChecksTake)
{
    _GameState &gs = GameState;
    for (int gameType : {GAME_TYPE_ARCADE, GAME_TYPE_STRATEGIC, GAME_TYPE_PUZZLE})
    {
        for (uint32_t seed : {21u, 22u, 23u})
        {
            SCOPED_TRACE(testing::Message() << "type " << gameType << " seed " << seed);
            PlayShutdown();
            PlaySetup();
            AppGoFromMenusToGame(nullptr, 1);
            if (gameType == GAME_TYPE_PUZZLE)
                MakePuzzle(3 + (int)seed % 3);
            // From the hardest difficulty down.
            gs.userOptions.difficulty[gameType] =
                (int8_t)(PlinxGetNumDifficultiesForGameType(gameType) - 1 - (int)(seed - 21));
            StartSeededGame(gameType, seed);
            ScriptedAim aim = {seed};
            const auto snapshot = std::make_unique<_GameSnapshot>();
            int checked = 0;
            for (int tick = 0; tick < 30000 && !gs.gameOver && !AppIsGuiOn(); tick++)
            {
                // Now and then the player holds fire, so that the grid settles too.
                if (aim.Next() % 4 != 0)
                    ScriptTick(aim);
                else
                    TickGame();
                if (gs.gameOver || AppIsGuiOn())
                    break;
                SaveGameCaptureSnapshot(snapshot.get());
                snapshot->version = SAVE_GAME_VERSION;
                const char *why = nullptr;
                ASSERT_TRUE(SaveGameIsSnapshotValid(snapshot.get(), &why))
                    << "tick " << tick << " state " << (int)gs.levelState << ": " << (why ? why : "");
                checked++;
            }
            EXPECT_GT(checked, 300);
            gs.userOptions.difficulty[gameType] = 0;
        }
    }

    // A random game started right after a puzzle and left before its first frame: its
    // level is not built yet and it still holds the puzzle's next-ball list.
    PlayShutdown();
    PlaySetup();
    AppGoFromMenusToGame(nullptr, 1);
    MakePuzzle(3);
    StartSeededGame(GAME_TYPE_PUZZLE, 30);
    for (int tick = 0; tick < 200; tick++)
        TickGame();
    ASSERT_EQ(gs.nextListInUse, 1);
    for (int gameType : {GAME_TYPE_ARCADE, GAME_TYPE_STRATEGIC})
    {
        SCOPED_TRACE(gameType);
        StartSeededGame(gameType, 31);
        const auto snapshot = std::make_unique<_GameSnapshot>();
        SaveGameCaptureSnapshot(snapshot.get());
        snapshot->version = SAVE_GAME_VERSION;
        const char *why = nullptr;
        EXPECT_TRUE(SaveGameIsSnapshotValid(snapshot.get(), &why)) << (why ? why : "");
    }
}

// A saved game whose records pass one by one but whose play could not go on is refused
// as damaged: balls in flight that never land, a grid laid out for no level, a field
// that would end the game at once or a level that never ends.
TEST_F(SaveGameTest, SavesThatWouldLeavePlayStuckAreRefused)
{
    _GameState &gs = GameState;
    const struct
    {
        const char *what;
        void (*change)(_GameSnapshot &);
        const char *group;
    } cases[] = {
        {"every cell at one place",
         [](_GameSnapshot &s) {
             for (auto &column : s.grid)
                 for (_GridCell &cell : column)
                     cell.x = 0.0f, cell.y = 0.1f;
         },
         "grid layout"},
        {"cells far away",
         [](_GameSnapshot &s) {
             for (auto &column : s.grid)
                 for (_GridCell &cell : column)
                     cell.x = 3e38f, cell.y = -3e38f;
         },
         "grid layout"},
        {"a cell of the other row parity", [](_GameSnapshot &s) { s.grid[3][5].rowParity = 0; }, "grid layout"},
        {"the columns of another level", [](_GameSnapshot &s) { s.gridColumns = GRID_MAX_COLUMNS; }, "grid columns"},
        {"a ball in flight standing still", [](_GameSnapshot &s) { s.movingList[0].vx = s.movingList[0].vy = 0.0f; },
         "moving ball"},
        {"a ball in flight going down", [](_GameSnapshot &s) { s.movingList[0].vy = -s.movingList[0].vy; },
         "moving ball"},
        {"a ball in flight far below", [](_GameSnapshot &s) { s.movingList[0].y = 1e30f; }, "moving ball"},
        {"fifty balls in flight standing still",
         [](_GameSnapshot &s) {
             s.movingCount = MAX_MOVING_BALLS;
             for (_MovingBall &ball : s.movingList)
             {
                 ball = s.movingList[0];
                 ball.vx = ball.vy = 0.0f;
             }
         },
         "moving ball"},
        {"a slower shot", [](_GameSnapshot &s) { s.shotSpeed = 0.01f; }, "geometry"},
        {"smaller balls", [](_GameSnapshot &s) { s.ballRadius = 0.011f; }, "geometry"},
        {"the turret far off", [](_GameSnapshot &s) { s.turretX = 1e30f; }, "geometry"},
        {"the other move mode", [](_GameSnapshot &s) { s.moveMode = 1 - s.moveMode; }, "move mode"},
        {"no ball to shoot", [](_GameSnapshot &s) { s.currentBall = s.nextBall = BALL_EMPTY; }, "loaded ball"},
        {"a stone to shoot", [](_GameSnapshot &s) { s.currentBall = BALL_STONE; }, "loaded ball"},
        {"a colour the level has not",
         [](_GameSnapshot &s) {
             for (int8_t colour = 0; colour < BALL_NUM_COLOURS; colour++)
                 if (!memchr(s.colourSet, colour, s.numColours))
                     s.nextBall = colour;
         },
         "loaded ball"},
        {"a row of stones",
         [](_GameSnapshot &s) {
             for (auto &column : s.grid)
                 column[0].type = BALL_STONE;
         },
         "grid cell"},
        {"a field of wildcards down past the loss line",
         [](_GameSnapshot &s) {
             for (uint32_t column = 1; column + 1 < s.gridColumns; column++)
                 for (_GridCell &cell : s.grid[column])
                     cell.type = BALL_WILDCARD;
             s.pushBack = 0.0f;
         },
         "grid past the loss line"},
        {"a next-ball list", [](_GameSnapshot &s) { s.nextListInUse = 1; }, "progress"},
        {"a spare life", [](_GameSnapshot &s) { s.lives = 1; }, "progress"},
        {"the grid racing",
         [](_GameSnapshot &s) {
             s.gridSpeed = s.targetSpeed = 1e30f;
             s.shotVelocity = 1e30f;
         },
         "grid movement"},
        {"a push-back or a distance past any fall's",
         [](_GameSnapshot &s) {
             s.pushBack = -1e30f;
             s.shotRemainder = 1e30f;
         },
         "grid movement"},
        {"a level tuned past its own",
         [](_GameSnapshot &s) {
             s.baseSpeed = s.slowDownRate = 1e30f;
             s.shotMoveDown = s.shotVelocityLimit = 1e30f;
         },
         "level tuning"},
        {"negative tuning",
         [](_GameSnapshot &s) {
             s.pushBackSpeed = -1.0f;
             s.fallMoveUp = -1.0f;
         },
         "level tuning"},
        {"a removal that never ends",
         [](_GameSnapshot &s) {
             s.removingCount = 1;
             s.removingList[0] = {};
             s.removingList[0].timer = 1e30f;
         },
         "removing ball"},
        {"a fall that never ends",
         [](_GameSnapshot &s) {
             s.fallingCount = 1;
             s.fallingList[0] = {};
             s.fallingList[0].y = -1e30f;
         },
         "falling ball"},
        {"a puzzle name without its end", [](_GameSnapshot &s) { memset(s.puzzle.name, 'A', sizeof(s.puzzle.name)); },
         "puzzle"},
    };
    for (int gameType : {GAME_TYPE_ARCADE, GAME_TYPE_STRATEGIC})
    {
        SCOPED_TRACE(gameType);
        StartGame(gameType, 5);
        // Play on to a moment with a ball in flight.
        ScriptedAim aim = {6};
        for (int i = 0; i < 2000 && !(gs.movingCount > 0 && gs.levelState == LEVEL_STATE_PLAY && i > 200); i++)
            ScriptTick(aim);
        ASSERT_GT(gs.movingCount, 0);
        ASSERT_TRUE(SaveGameToBeResumed(0));
        const std::string path = SavedGamePath(gameType);
        const std::string good = testkit::ReadFile(path);
        ASSERT_EQ(good.size(), sizeof(_GameSnapshot));
        for (const auto &c : cases)
        {
            SCOPED_TRACE(c.what);
            auto snapshot = std::make_unique<_GameSnapshot>();
            memcpy(snapshot.get(), good.data(), sizeof(_GameSnapshot));
            c.change(*snapshot);
            testkit::WriteFile(path, std::string((const char *)snapshot.get(), sizeof(_GameSnapshot)));
            gs.userOptions.gameType = (int8_t)gameType;
            gs.score = 777;
            DebugClearMessages();
            EXPECT_FALSE(ResumeSavedGame(0));
            EXPECT_EQ(gs.score, 777);
            EXPECT_TRUE(LogHas("Damaged saved game file"));
            EXPECT_TRUE(LogHas(c.group)) << c.group;
        }
        // The save as the game wrote it resumes.
        testkit::WriteFile(path, good);
        gs.userOptions.gameType = (int8_t)gameType;
        EXPECT_TRUE(ResumeSavedGame(0));
        PlayShutdown();
        PlaySetup();
    }
}

// A puzzle left with its last ball in the turret (its next-ball list used up) resumes as
// it was left, and nothing is reported: the list being empty is no fault there.
TEST_F(SaveGameTest, APuzzleLeftAtItsLastBallResumesWithoutAComplaint)
{
    _GameState &gs = GameState;
    _Puzzle &puzzle = gs.puzzle;
    MakePuzzle(1);
    strcpy(puzzle.name, "LAST");
    puzzle.numNextBalls = 2;
    puzzle.nextBalls[0] = 1;
    puzzle.nextBalls[1] = 2;
    for (int column = 1; column < puzzle.width - 1; column++)
        puzzle.grid[column][0] = 0;
    gs.gameType = GAME_TYPE_PUZZLE;
    gs.userOptions.gameType = GAME_TYPE_PUZZLE;
    gs.nextLevel = 0;
    LevelsStartNextLevel();
    // Both balls are taken: one in the turret, one shown as the next.
    ASSERT_EQ(gs.nextListInUse, 1);
    ASSERT_EQ(gs.nextBallCount, 0);
    ASSERT_TRUE(SaveGameToBeResumed(0));
    const auto left = Capture();
    PlayShutdown();
    PlaySetup();
    gs.userOptions.gameType = GAME_TYPE_PUZZLE;
    gs.userOptions.savedGame[GAME_TYPE_PUZZLE] = 1;
    DebugClearMessages();
    ASSERT_TRUE(ResumeSavedGame(0));
    EXPECT_FALSE(LogHas("<ERROR>"));
    EXPECT_EQ(gs.nextBallCount, 0);
    EXPECT_EQ(gs.currentBall, left->currentBall);
    EXPECT_EQ(gs.nextBall, left->nextBall);
}

TEST_F(SaveGameTest, BadFilesAreRefusedAndTheGameFileAndMarkStay)
{
    StartGame(GAME_TYPE_STRATEGIC, 31);
    ScriptedAim aim = {3};
    for (int i = 0; i < 400; i++)
        ScriptTick(aim);
    ASSERT_TRUE(SaveGameToBeResumed(0));
    const std::string path = SavedGamePath(GAME_TYPE_STRATEGIC);
    const std::string good = testkit::ReadFile(path);
    ASSERT_EQ(good.size(), 38560u);
    float version;
    memcpy(&version, good.data(), 4);
    EXPECT_EQ(version, 2.4f);

    auto patched = [&](size_t offset, const void *value, size_t size) {
        std::string bytes = good;
        memcpy(&bytes[offset], value, size);
        return bytes;
    };
    const float wrongVersion = 2.41f, notANumber = NAN, phase = 70.5f;
    const uint32_t tooMany = 51, hugeDraws = 0xFFFFFFF0u, manyDraws = 1u << 20, arcade = 0, badState = 9, animated = 309, colours = 11;
    const int32_t row14 = 14, odd = 15, aboveCap = 2147483647, threeLives = 3, removeOver = 250022,
                  fallOver = 2500216, bonusOver = 10000861, frequencyOver = 1201, negative = -10;
    const struct
    {
        const char *what;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"one byte short", good.substr(0, 38559), "Could not read from file"},
        {"one byte long", good + "x", "Could not read from file"},
        {"version 2.41", patched(0, &wrongVersion, 4), "Invalid version"},
        {"51 moving balls", patched(offsetof(_GameSnapshot, movingCount), &tooMany, 4), "moving count"},
        {"replayed draws", patched(offsetof(_GameSnapshot, rngDraws), &hugeDraws, 4), "draw count"},
        {"2^20 replayed draws", patched(offsetof(_GameSnapshot, rngDraws), &manyDraws, 4), "draw count"},
        {"another game type", patched(offsetof(_GameSnapshot, gameType), &arcade, 4), "game type"},
        {"level state 9", patched(offsetof(_GameSnapshot, levelState), &badState, 4), "level state"},
        {"turret angle NaN", patched(offsetof(_GameSnapshot, turretAngle), &notANumber, 4), "play value"},
        // Each point and count field just past what the rules give.
        {"score not in tens", patched(offsetof(_GameSnapshot, score), &odd, 4), "score"},
        {"score past the cap", patched(offsetof(_GameSnapshot, score), &aboveCap, 4), "score"},
        {"negative score", patched(offsetof(_GameSnapshot, score), &negative, 4), "score"},
        {"three lives", patched(offsetof(_GameSnapshot, lives), &threeLives, 4), "progress"},
        {"remove points", patched(offsetof(_GameSnapshot, removePoints), &removeOver, 4), "points"},
        {"fall points", patched(offsetof(_GameSnapshot, fallPoints), &fallOver, 4), "points"},
        {"negative fall points", patched(offsetof(_GameSnapshot, fallPoints), &negative, 4), "points"},
        {"arcade bonus", patched(offsetof(_GameSnapshot, arcadeLevelBonus), &bonusOver, 4), "points"},
        {"strategic bonus", patched(offsetof(_GameSnapshot, strategicLevelBonus), &bonusOver, 4), "points"},
        {"puzzle bonus", patched(offsetof(_GameSnapshot, puzzleLevelBonus), &bonusOver, 4), "points"},
        {"wildcard frequency", patched(offsetof(_GameSnapshot, wildcardFrequency), &frequencyOver, 4),
         "level tuning"},
        {"exploding frequency", patched(offsetof(_GameSnapshot, explodingFrequency), &frequencyOver, 4),
         "level tuning"},
        {"309 removing balls", patched(offsetof(_GameSnapshot, removingCount), &animated, 4), "animation count"},
        {"309 falling balls", patched(offsetof(_GameSnapshot, fallingCount), &animated, 4), "animation count"},
        {"51 next balls", patched(offsetof(_GameSnapshot, nextBallCount), &tooMany, 4), "next-ball list"},
        {"11 colours", patched(offsetof(_GameSnapshot, numColours), &colours, 4), "number of colours"},
        {"roll phase 70.5", patched(offsetof(_GameSnapshot, grid) + offsetof(_GridCell, rollPhase), &phase, 4),
         "grid cell"},
        {"removal record in row 14",
         patched(offsetof(_GameSnapshot, removingList) + offsetof(_RemovingBall, row), &row14, 4),
         nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string bytes = c.bytes;
        if (!c.message)
        {
            // The removal record only counts when the list holds it.
            uint32_t one = 1;
            memcpy(&bytes[offsetof(_GameSnapshot, removingCount)], &one, 4);
        }
        testkit::WriteFile(path, bytes);
        GameState.userOptions.gameType = GAME_TYPE_STRATEGIC;
        GameState.userOptions.savedGame[GAME_TYPE_STRATEGIC] = 1;
        GameState.score = 777;
        DebugClearMessages();
        EXPECT_FALSE(ResumeSavedGame(0));
        EXPECT_EQ(GameState.score, 777);
        EXPECT_EQ(GameState.userOptions.savedGame[GAME_TYPE_STRATEGIC], 1);
        EXPECT_TRUE(testkit::FileExists(path));
        EXPECT_TRUE(LogHas(c.message ? c.message : "removing ball")) << (c.message ? c.message : "");
    }
    unlink(path.c_str());
    EXPECT_FALSE(ResumeSavedGame(0));
    EXPECT_TRUE(LogHas("Could not open saved game file"));
    EXPECT_EQ(GameState.userOptions.savedGame[GAME_TYPE_STRATEGIC], 1);
}

TEST_F(SaveGameTest, OnlyArcadeStrategicAndPuzzleGamesAreSaved)
{
    StartGame(GAME_TYPE_ARCADE, 8);
    _UserOptions &options = GameState.userOptions;
    options.gameType = GAME_TYPE_MY_PUZZLES;
    EXPECT_FALSE(SaveGameToBeResumed(0));
    EXPECT_FALSE(testkit::FileExists(SavedGamePath(GAME_TYPE_MY_PUZZLES)));
    EXPECT_EQ(options.savedGame[GAME_TYPE_MY_PUZZLES], 0);
    EXPECT_FALSE(SaveGameDoesSavedGameExist(0));

    // A game type outside 0-3 is taken as ARCADE.
    options.gameType = 9;
    EXPECT_TRUE(SaveGameToBeResumed(0));
    EXPECT_EQ(options.gameType, GAME_TYPE_ARCADE);
    EXPECT_TRUE(LogHas("Internal error"));
    EXPECT_EQ(options.savedGame[GAME_TYPE_ARCADE], 1);
    EXPECT_TRUE(SaveGameDoesSavedGameExist(0));

    // Escape during play saves and goes to the pause screen.
    unlink(SavedGamePath(GAME_TYPE_ARCADE).c_str());
    options.savedGame[GAME_TYPE_ARCADE] = 0;
    EngKeyStates[0x1B] = 2;
    TickGame();
    EXPECT_TRUE(SaveGameDoesSavedGameExist(0));
    EXPECT_EQ(options.savedGame[GAME_TYPE_ARCADE], 1);
    EXPECT_EQ(AppGetTargetScreen(), EngFourCC("PAUS"));
}

// Leaving a game for the pause screen keeps it, and the player's file on the disk gets the
// mark that offers it again at once: a program killed on the pause screen keeps the game.
TEST_F(SaveGameTest, EscapePutsTheMarkInThePlayersFileAtOnce)
{
    UserClass ann(nullptr, nullptr, 0);
    ASSERT_TRUE(ann.CreateNewUser("Ann", "GB", 0));
    ASSERT_TRUE(ann.Save(1));
    struct NoPlayerAfter
    {
        ~NoPlayerAfter() { GameSetUser(nullptr); }
    } noPlayerAfter;
    GameSetUser(&ann);
    StartGame(GAME_TYPE_ARCADE, 8);
    EngKeyStates[0x1B] = 2;
    TickGame();
    ASSERT_TRUE(SaveGameDoesSavedGameExist(0));
    UserClass stored(nullptr, nullptr, 0);
    ASSERT_TRUE(stored.LoadUser("Ann", 0, nullptr, nullptr)) << LogText();
    EXPECT_EQ(stored.GetOptions()->savedGame[GAME_TYPE_ARCADE], 1);
}

TEST_F(SaveGameTest, AFailedWriteKeepsTheOldFileAndTheMarkUnchanged)
{
    StartGame(GAME_TYPE_ARCADE, 8);
    ASSERT_TRUE(SaveGameToBeResumed(0));
    const std::string path = SavedGamePath(GAME_TYPE_ARCADE);
    const std::string before = testkit::ReadFile(path);
    GameState.userOptions.savedGame[GAME_TYPE_ARCADE] = 0;
    // The temporary file cannot be made: folders stand at its names.
    ASSERT_TRUE(testkit::BlockTemporaryNames(path));
    GameState.score += 1000;
    EXPECT_FALSE(SaveGameToBeResumed(0));
    EXPECT_EQ(testkit::ReadFile(path), before);
    EXPECT_EQ(GameState.userOptions.savedGame[GAME_TYPE_ARCADE], 0);
    testkit::FreeTemporaryNames(path);
}

TEST_F(SaveGameTest, RemovingTheSavedGameClearsMarkFileAndUndoHistory)
{
    StartGame(GAME_TYPE_STRATEGIC, 8);
    ASSERT_TRUE(SaveGameToBeResumed(0));
    SaveGameUndoPush();
    // A save cut short left its temporary file behind: it goes too.
    const std::string temporary = SavedGamePath(GAME_TYPE_STRATEGIC) + ".tmp";
    testkit::WriteFile(temporary, "half a save");
    SaveGameRemoveAnyCurrentSavedGame();
    EXPECT_FALSE(SaveGameDoesSavedGameExist(0));
    EXPECT_FALSE(testkit::FileExists(temporary));
    EXPECT_EQ(GameState.userOptions.savedGame[GAME_TYPE_STRATEGIC], 0);
    EXPECT_EQ(SaveGameUndoGetCount(), 0);
}

// Two players on one computer: each one's game left for later is their own. A new game or
// a game left for later by the other player neither removes nor replaces it, each resumes
// their own, and deleting a player takes only that player's saved games. A game saved by
// an earlier version in the shared file is taken over by the player who resumes it.
TEST_F(SaveGameTest, EachPlayerKeepsTheirOwnSavedGames)
{
    _GameState &gs = GameState;
    UserClass ann(nullptr, nullptr, 0), bob(nullptr, nullptr, 0);
    ASSERT_TRUE(ann.CreateNewUser("Ann", "GB", 0));
    ASSERT_TRUE(bob.CreateNewUser("Bob", "FR", 0));
    ASSERT_TRUE(ann.Save(1) && bob.Save(1));
    struct NoPlayerAfter
    {
        ~NoPlayerAfter() { GameSetUser(nullptr); }
    } noPlayerAfter;
    const std::string annPath = UserFolder() + "/Users/Ann.SavedGame0_0";
    const std::string bobPath = UserFolder() + "/Users/Bob.SavedGame0_0";

    GameSetUser(&ann);
    StartGame(GAME_TYPE_ARCADE, 8);
    gs.score = 120;
    ASSERT_TRUE(SaveGameToBeResumed(0));
    EXPECT_STREQ(SaveGameGetFilename(0), annPath.c_str());
    const std::string annGame = testkit::ReadFile(annPath);
    ASSERT_EQ(annGame.size(), sizeof(_GameSnapshot));

    // Bob starts a game of the same type (which removes the type's saved game) and leaves
    // it for later.
    GameSetUser(&bob);
    gs.userOptions.savedGame[GAME_TYPE_ARCADE] = 0;
    SaveGameRemoveAnyCurrentSavedGame();
    StartGame(GAME_TYPE_ARCADE, 9);
    gs.score = 450;
    ASSERT_TRUE(SaveGameToBeResumed(0));
    EXPECT_EQ(testkit::ReadFile(annPath), annGame) << "Ann's saved game is kept as it was";
    ASSERT_TRUE(testkit::FileExists(bobPath));

    // Each resumes their own.
    for (const auto &[player, score] : {std::pair{&ann, 120}, std::pair{&bob, 450}})
    {
        SCOPED_TRACE(player->GetInfo()->name);
        GameSetUser(player);
        PlayShutdown();
        PlaySetup();
        gs.userOptions.gameType = GAME_TYPE_ARCADE;
        ASSERT_TRUE(ResumeSavedGame(0));
        EXPECT_EQ(gs.score, score);
    }

    // Deleting Bob takes his saved game, not Ann's.
    ASSERT_TRUE(UserDeleteUser("Bob", 0));
    EXPECT_FALSE(testkit::FileExists(bobPath));
    EXPECT_EQ(testkit::ReadFile(annPath), annGame);

    // A STRATEGIC game of an earlier version in the shared file becomes Ann's when she
    // resumes it; Ann's ARCADE game is untouched.
    GameSetUser(nullptr);
    StartGame(GAME_TYPE_STRATEGIC, 10);
    gs.score = 70;
    ASSERT_TRUE(SaveGameToBeResumed(0));
    ASSERT_TRUE(testkit::FileExists(SavedGamePath(GAME_TYPE_STRATEGIC)));
    GameSetUser(&ann);
    PlayShutdown();
    PlaySetup();
    gs.userOptions.gameType = GAME_TYPE_STRATEGIC;
    ASSERT_TRUE(ResumeSavedGame(0));
    EXPECT_EQ(gs.score, 70);
    EXPECT_FALSE(testkit::FileExists(SavedGamePath(GAME_TYPE_STRATEGIC)));
    EXPECT_TRUE(testkit::FileExists(UserFolder() + "/Users/Ann.SavedGame1_0"));
    EXPECT_EQ(testkit::ReadFile(annPath), annGame);
}

TEST_F(SaveGameTest, UndoKeepsTheTenNewestAndPopsThemInOrder)
{
    StartGame(GAME_TYPE_STRATEGIC, 8);
    _GameState &gs = GameState;
    for (int i = 1; i <= 11; i++)
    {
        gs.score = i * 10;
        SaveGameUndoPush();
    }
    EXPECT_EQ(SaveGameUndoGetCount(), 10);
    for (int expected = 110; expected >= 20; expected -= 10)
    {
        gs.score = -1;
        SaveGameUndoPop();
        EXPECT_EQ(gs.score, expected);
    }
    EXPECT_EQ(SaveGameUndoGetCount(), 1);
    gs.score = -1;
    SaveGameUndoPop();
    EXPECT_EQ(gs.score, 20) << "the last entry restores the same state again";

    SaveGameUndoClear();
    gs.score = 5;
    SaveGameUndoPop();
    EXPECT_EQ(gs.score, 5);
}

} // namespace
