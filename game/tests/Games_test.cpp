// Whole games played by a script from start to game over at a fixed frame time, with the
// rules' invariants checked after every tick.
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "GameTestkit.h"
#include "ScriptedPlay.h"

using gametest::GameTest;

namespace
{

// The invariants of every tick; an empty text when they hold.
std::string CheckInvariants()
{
    const _GameState &gs = GameState;
    if (gs.gridColumns < GRID_MIN_COLUMNS || gs.gridColumns > GRID_MAX_COLUMNS || gs.gridRows != GRID_ROWS)
        return "grid size";
    for (int row = 0; row < GRID_ROWS; row++)
    {
        if (gs.grid[0][row].type != BALL_EMPTY)
            return "ball in the left border column";
        for (int column = gs.gridColumns - 1; column < GRID_MAX_COLUMNS; column++)
            if (gs.grid[column][row].type != BALL_EMPTY)
                return "ball in or beyond the right border column";
        for (int column = 1; column < gs.gridColumns - 1; column++)
            if (gs.grid[column][row].type < BALL_EMPTY || gs.grid[column][row].type > BALL_STONE)
                return "bad ball type";
    }
    if (gs.score < 0 || gs.score % 10 != 0)
        return "score " + std::to_string(gs.score);
    if (!(gs.scroll >= 0.0f))
        return "scroll " + std::to_string(gs.scroll);
    if (gs.movingCount < 0 || gs.movingCount > MAX_MOVING_BALLS)
        return "moving count";
    if (gs.removingCount < 0 || gs.removingCount > MAX_ANIMATED_BALLS)
        return "removing count";
    if (gs.fallingCount < 0 || gs.fallingCount > MAX_ANIMATED_BALLS)
        return "falling count";
    if (gs.levelState > LEVEL_STATE_GAME_OVER)
        return "level state";
    if (gs.turretAngle < -1.4f || gs.turretAngle > 1.4f)
        return "turret angle";
    for (int i = 0; i < gs.movingCount; i++)
    {
        const _MovingBall &ball = gs.movingList[i];
        if (ball.x < gs.grid[1][0].x - 1e-4f || ball.x > gs.grid[gs.gridColumns - 2][1].x + 1e-4f)
            return "ball in flight outside the walls";
    }
    if (gs.levelState == LEVEL_STATE_PLAY && !gs.gameOver)
    {
        // Every ball hangs from row 0: a cut-off ball falls as soon as it is cut off.
        _GameState &state = GameState;
        uint8_t saved[GRID_MAX_COLUMNS][GRID_ROWS];
        memcpy(saved, state.connectedMap, sizeof(saved));
        GridMarkConnected();
        std::string hanging;
        for (int column = 0; column < gs.gridColumns && hanging.empty(); column++)
            for (int row = 0; row < GRID_ROWS && hanging.empty(); row++)
                if (gs.grid[column][row].type != BALL_EMPTY && !gs.connectedMap[column][row])
                    hanging = "ball left hanging at " + std::to_string(column) + "," + std::to_string(row);
        memcpy(state.connectedMap, saved, sizeof(saved));
        if (!hanging.empty())
            return hanging;
        // No group of three of one colour holds a shot ball: the landing that made it
        // removed it.
        uint8_t seen[GRID_MAX_COLUMNS][GRID_ROWS] = {};
        for (int column = 1; column < gs.gridColumns - 1; column++)
            for (int row = 0; row < GRID_ROWS; row++)
            {
                const int type = gs.grid[column][row].type;
                if (type < 0 || type >= BALL_NUM_COLOURS || seen[column][row])
                    continue;
                int stack[GRID_CELLS][2], depth = 0, size = 0;
                bool shot = false;
                seen[column][row] = 1;
                stack[depth][0] = column, stack[depth][1] = row, depth++;
                while (depth > 0)
                {
                    depth--;
                    const int c = stack[depth][0], r = stack[depth][1];
                    size++;
                    shot = shot || !gs.grid[c][r].initial;
                    for (int i = 0; i < 6; i++)
                    {
                        int c2, r2;
                        if (GridGetNeighbour(c, r, i, &c2, &r2) && !seen[c2][r2] && gs.grid[c2][r2].type == type)
                        {
                            seen[c2][r2] = 1;
                            stack[depth][0] = c2, stack[depth][1] = r2, depth++;
                        }
                    }
                }
                if (shot && size >= 3)
                    return "group of " + std::to_string(size) + " with a shot ball at " + std::to_string(column) +
                           "," + std::to_string(row);
            }
    }
    return "";
}

struct GameResult
{
    int ticks;
    int level;
    int score;
    std::string failure;
};

} // namespace

class GamesTest : public GameTest
{
protected:
    GameResult Play(int gameType, int difficulty, uint32_t seed, float frameTime = 1.0f / 60.0f)
    {
        GameResult result = {0, 0, 0, ""};
        result.ticks = ScriptedPlayGame(
            gameType, difficulty, seed, 200000,
            [&result]() {
                result.failure = CheckInvariants();
                return result.failure.empty();
            },
            frameTime);
        const _GameState &gs = GameState;
        if (result.failure.empty() && !gs.gameOver)
            result.failure = "no game over";
        result.level = gs.level;
        result.score = gs.score;
        return result;
    }
};

// The lines the log holds but the start of each game and of each level's play: empty
// when no ball went astray.
static std::string ReportedLines(const std::string &log)
{
    std::string reported;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" in play") == std::string::npos && line.find("Game started: ") == std::string::npos &&
            line.find("last message repeated") == std::string::npos)
            reported += line + "\n";
    return reported;
}

TEST_F(GamesTest, ThousandScriptedGamesKeepTheRules)
{
    long long ticks = 0;
    int levelsCleared = 0;
    for (uint32_t game = 0; game < 1000; game++)
    {
        int gameType = game % 2 ? GAME_TYPE_STRATEGIC : GAME_TYPE_ARCADE;
        int difficulty = (int)(game / 2) % (gameType == GAME_TYPE_ARCADE ? 4 : 6);
        uint32_t seed = 1000u + game;
        GameResult result = Play(gameType, difficulty, seed);
        ASSERT_EQ(result.failure, "") << "game " << game << " type " << gameType << " difficulty " << difficulty
                                      << " after " << result.ticks << " ticks";
        ticks += result.ticks;
        levelsCleared += result.level;
    }
    RecordProperty("ticks", std::to_string(ticks));
    // No ball ever went astray: nothing was reported but the start of each level's play.
    EXPECT_EQ(ReportedLines(LogText()), "");
    RecordProperty("levelsCleared", std::to_string(levelsCleared));
    EXPECT_GT(ticks, 1000 * 300);
}

// At a slow frame rate every ball moves a whole column or row a tick and the turret loads
// a new one every tick or two: the balls still land where they meet the grid and keep
// the rules.
TEST_F(GamesTest, GamesAtSlowFrameRatesLoseNoBall)
{
    for (float framesPerSecond : {10.0f, 5.0f})
    {
        for (uint32_t game = 0; game < 40; game++)
        {
            int gameType = game % 2 ? GAME_TYPE_STRATEGIC : GAME_TYPE_ARCADE;
            int difficulty = (int)(game / 2) % (gameType == GAME_TYPE_ARCADE ? 4 : 6);
            GameResult result = Play(gameType, difficulty, 5000u + game, 1.0f / framesPerSecond);
            ASSERT_EQ(result.failure, "") << framesPerSecond << " frames a second, game " << game;
        }
    }
    EXPECT_EQ(ReportedLines(LogText()), "");
}

TEST_F(GamesTest, SameSeedPlaysTheSameGame)
{
    for (uint32_t seed : {7u, 4242u, 90001u})
    {
        for (int gameType : {GAME_TYPE_ARCADE, GAME_TYPE_STRATEGIC})
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " type " << gameType);
            GameResult first = Play(gameType, 1, seed);
            ASSERT_EQ(first.failure, "");
            auto firstState = std::make_unique<unsigned char[]>(sizeof(_GameState));
            memcpy(firstState.get(), &GameState, sizeof(_GameState));
            GameResult second = Play(gameType, 1, seed);
            EXPECT_EQ(second.ticks, first.ticks);
            EXPECT_EQ(second.score, first.score);
            EXPECT_EQ(memcmp(firstState.get(), &GameState, sizeof(_GameState)), 0);
        }
    }
}

namespace
{

// FNV-1a over `size` bytes, continuing from `hash`.
uint64_t HashBytes(uint64_t hash, const void *data, size_t size)
{
    const unsigned char *bytes = (const unsigned char *)data;
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The rules' end state of a game: the whole state block, with the handles the effects
// and the sounds hand out (the view's business, not the rules') set to "none".
uint64_t HashEndState(int ticks)
{
    auto state = std::make_unique<_GameState>();
    memcpy((void *)state.get(), &GameState, sizeof(_GameState));
    state->turretExplodingEffect = -1;
    state->turretWildcardEffect = -1;
    for (_MovingBall &ball : state->movingList)
        ball.explodingEffect = ball.wildcardEffect = -1;
    for (_RemovingBall &ball : state->removingList)
        ball.sound = -1;
    for (_FallingBall &ball : state->fallingList)
        ball.sound = -1;
    uint64_t hash = HashBytes(14695981039346656037ull, state.get(), sizeof(_GameState));
    return HashBytes(hash, &ticks, sizeof(ticks));
}

} // namespace

// A thousand seeded games end in the very states they ended in when this figure was
// recorded: a change to the rules' structure must not change a single game.
TEST_F(GamesTest, ThousandSeededGamesEndInTheRecordedStates)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t game = 0; game < 1000; game++)
    {
        int gameType = game % 2 ? GAME_TYPE_ARCADE : GAME_TYPE_STRATEGIC;
        int difficulty = (int)(game / 2) % (gameType == GAME_TYPE_ARCADE ? 4 : 6);
        int ticks = ScriptedPlayGame(gameType, difficulty, 70001u + game * 7u, 200000, [] { return true; });
        uint64_t gameHash = HashEndState(ticks);
        hash = HashBytes(hash, &gameHash, sizeof(gameHash));
    }
    RecordProperty("endStateHash", testing::PrintToString(hash));
    EXPECT_EQ(hash, 4029373948118188550ull);
}
