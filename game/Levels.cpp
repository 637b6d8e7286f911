// Levels, lives, game types and difficulties over GameState: the tuning tables, the
// level state machine and the caption texts. Drawing the captions is the play screen's;
// everything that changes state (including the spin of the grid balls after a lost life)
// happens here, in the tick, so that a game runs the same with or without drawing.
//
// Sections: tables | level start and tuning | state machine | lives | captions
#include "Levels.h"

#include <cmath>
#include <cstdio>

#include "AppHooks.h"
#include "EngDebug.h"
#include "EngGlobals.h"
#include "GameState.h"
#include "Grid.h"
#include "Plinx.h"
#include "Reactions.h"
#include "ViewHooks.h"

// The caption's full size: 64 pi.
static const float CAPTION_MAX_SIZE = 201.06194f;
// The caption angle wraps at 2 PI, and the intro hands over to the countdown once the angle
// reaches 0.9 PI.
static const float PI = 3.14159265f;
// Grid balls above this line (with the scroll) turn while a life is lost.
static const float SPIN_LINE_Y = 0.53264f;

// ---- Tables -----------------------------------------------------------------------------------

static const char *const s_difficultyNames[3][6] = {
    {"EASY", "MEDIUM", "HARD", "VERY HARD"},
    {"SMALL", "MEDIUM", "BIG", "LARGE", "HUGE", "MASSIVE"},
    {"EASY", "MEDIUM", "HARD"},
};

// Per-difficulty arcade points and level tint; LevelsSetLevelAmounts scales the three amounts by
// the level's k100.
struct _ArcadeTuning
{
    int32_t levelBonus, fallPoints, removePoints;
    _ColourRGB tint;
};
// Indexed by the arcade difficulty 0-3.
static const _ArcadeTuning s_arcade[4] = {
    {200, 50, 5, {0.008f, 0.388f, 0.584f}},
    {400, 100, 10, {0.11f, 0.251f, 0.18f}},
    {800, 200, 20, {0.263f, 0.416f, 0.051f}},
    {1200, 300, 30, {0.443f, 0.29f, 0.698f}},
};
// Playable columns per arcade difficulty; the grid adds a border column on each side, so
// difficulty 2 gives 11 + 2 = 13 grid columns.
static const int32_t s_arcadeColumns[4] = {7, 9, 11, 13};

// a and b are the base shot move-down and fall move-up in radii; f scales how fast both grow over
// the levels.
struct _StrategicTuning
{
    float a, b, f;
    int32_t levelBonus;
    _ColourRGB tint;
};
static const _StrategicTuning s_strategic[6] = {
    {0.1f, 0.125f, 2.0f, 100, {0.467f, 0.62f, 0.525f}},
    {0.1111111f, 0.125f, 1.5f, 200, {0.231f, 0.569f, 0.706f}},
    {0.1f, 0.14285715f, 1.3f, 300, {0.329f, 0.565f, 0.098f}},
    {0.1f, 0.14285715f, 1.15f, 500, {0.42f, 0.306f, 0.192f}},
    {0.1f, 0.14285715f, 1.05f, 600, {0.533f, 0.553f, 0.396f}},
    {0.1f, 0.14285715f, 1.0f, 1000, {0.675f, 0.867f, 0.302f}},
};
// Rows filled at the start and playable columns, per strategic difficulty 0-5.
static const int32_t s_strategicRows[6] = {6, 6, 7, 7, 7, 7};
static const int32_t s_strategicColumns[6] = {10, 12, 14, 16, 18, 20};

const char *LevelsGetDifficultyName(int gameType, int difficulty)
{
    if (gameType < GAME_TYPE_ARCADE || gameType > GAME_TYPE_PUZZLE || difficulty < 0 ||
        difficulty >= PlinxGetNumDifficultiesForGameType(gameType))
        return "???";
    return s_difficultyNames[gameType][difficulty];
}

// ---- Level start and tuning ------------------------------------------------------------------------

static bool LevelsIsPuzzleType(int gameType)
{
    // Both puzzle types build their level from gs.puzzle, which LevelsIsGameTypeReady checks was
    // loaded for that same type.
    return gameType == GAME_TYPE_PUZZLE || gameType == GAME_TYPE_MY_PUZZLES;
}

// A known game type, and for the puzzle types a puzzle of that type; reported for
// `function` otherwise (the level then keeps its settings).
static bool LevelsIsGameTypeReady(const char *function)
{
    const int gameType = GameState.gameType;
    if (gameType < 0 || gameType >= GAME_NUM_TYPES)
    {
        DebugError(function, "Unexpected gt %d", gameType);
        return false;
    }
    if (LevelsIsPuzzleType(gameType) && GameState.puzzle.type != gameType)
    {
        DebugError(function, "Puzzle not setup");
        return false;
    }
    return true;
}

// Runs from the START state once the field has settled, never from the play loop. Order matters
// here: colours, rows and columns are set first, then LevelsSetLevelAmounts (which reads
// numColours and may override all three for strategic difficulty 3), and only then is gridColumns
// derived from playColumns and the grid reset and laid out.
void LevelsStartNextLevel()
{
    _GameState &gs = GameState;
    const int gameType = gs.gameType;
    if (!LevelsIsGameTypeReady(ENG_FUNC))
        return;
    // A level that starts now is built afresh, whatever grid a restore or the editor
    // gave before: the next puzzle is copied in.
    gs.gridGiven = 0;
    int level = gs.nextLevel;
    if (level < 0)
    {
        DebugError(ENG_FUNC, "Bad level %d", level);
        level = 0;
    }
    gs.level = level;
    const int difficulty = PlinxGetDifficulty();
    switch (gameType)
    {
    case GAME_TYPE_ARCADE:
        gs.moveMode = MOVE_MODE_CONTINUOUS;
        // The colour count cycles 5, 6, 7 within each group of three arcade levels.
        gs.numColours = level % 3 + 5;
        gs.rowsFilled = 6;
        gs.playColumns = s_arcadeColumns[difficulty];
        break;
    case GAME_TYPE_STRATEGIC:
        gs.moveMode = MOVE_MODE_PER_SHOT;
        gs.rowsFilled = s_strategicRows[difficulty];
        gs.playColumns = s_strategicColumns[difficulty];
        // One extra colour every three levels, capped: level 7 gives 6 + 2 = 8 while that stays
        // below BALL_NUM_COLOURS.
        gs.numColours = level / 3 < BALL_NUM_COLOURS - 6 ? 6 + level / 3 : BALL_NUM_COLOURS;
        break;
    default:
        gs.moveMode = MOVE_MODE_PER_SHOT;
        // The puzzle width includes both border columns, so after the + 2 below the grid width
        // comes back to puzzle.width, clamped.
        gs.playColumns = gs.puzzle.width - 2;
        gs.numColours = gs.puzzle.numBallTypes;
        break;
    }
    // Also bounds a puzzle's numBallTypes.
    if (gs.numColours > BALL_NUM_COLOURS)
        gs.numColours = BALL_NUM_COLOURS;
    LevelsSetLevelAmounts();
    PlinxChooseColourSet();
    int columns = gs.playColumns + 2;
    // Clamped to GRID_MIN_COLUMNS..GRID_MAX_COLUMNS, whatever a table or puzzle asked for.
    gs.gridColumns = columns < GRID_MIN_COLUMNS ? GRID_MIN_COLUMNS : columns > GRID_MAX_COLUMNS ? GRID_MAX_COLUMNS : columns;
    gs.gridRows = GRID_ROWS;
    PlinxResetGrid();
    ViewBordersComputeLayout();
    GridFindLowestBall();
    ViewRefreshCaptionText();
}

// A puzzle's movement amount: 0 to 29, anything else is taken as 4.
static float LevelsPuzzleAmount(int amount)
{
    // Callers multiply this by 0.1 radius, so the default 4 moves the field 0.4 radius.
    return (float)(amount >= 0 && amount <= 29 ? amount : 4);
}

// All three level bonuses are zeroed first, so only the current game type's bonus is ever
// non-zero.
void LevelsSetLevelAmounts()
{
    _GameState &gs = GameState;
    const int gameType = gs.gameType;
    if (!LevelsIsGameTypeReady(ENG_FUNC))
        return;
    gs.arcadeLevelBonus = 0;
    gs.strategicLevelBonus = 0;
    gs.puzzleLevelBonus = 0;
    const int level = gs.level;
    const int difficulty = PlinxGetDifficulty();
    const float r = gs.ballRadius;

    if (gameType == GAME_TYPE_ARCADE)
    {
        // Within each group of three levels the colours grow while the speed falls; each
        // group is faster than the last.
        // k in hundredths keeps the truncated points exact: 5 x 0.2 gives 1, not 0.
        const int32_t k100 = (level / 3) * 25 + difficulty * 10 + 50 - (level % 3) * 15;
        const float k = (float)k100 / 100.0f;
        // The push-backs grow a further 1% with each level inside a group.
        const float q = 1.0f + (float)(level % 3) * 0.01f;
        gs.baseSpeed = 0.7f * k;
        gs.pushBackSpeed = 1.3f * k;
        gs.speedUpRate = 0.7f * k;
        gs.slowDownRate = 3.8f * k;
        gs.landPushBack = 0.0001f * k * q;
        gs.removePushBack = 0.001f * k * q;
        gs.fallPushBack = 0.006f * k * q;
        const _ArcadeTuning &tuning = s_arcade[difficulty];
        // The integer multiply comes before the divide, so the result truncates once; difficulty
        // 0, level 0 gives fallPoints 50*50/100 = 25.
        gs.arcadeLevelBonus = tuning.levelBonus * k100 / 100;
        gs.fallPoints = tuning.fallPoints * k100 / 100;
        gs.removePoints = tuning.removePoints * k100 / 100;
        gs.levelTint = tuning.tint;
        gs.wildcardFrequency = 100;
        gs.explodingFrequency = 100;
        return;
    }

    // These shot limits are shared by the strategic and puzzle types; arcade returns before
    // reaching them.
    gs.shotVelocityLimit = 20.0f;
    gs.shotRateUp = 10.0f;
    gs.shotRateDown = 5.0f;
    if (gameType == GAME_TYPE_STRATEGIC)
    {
        const _StrategicTuning &tuning = s_strategic[difficulty];
        gs.wildcardFrequency = (difficulty + 1) * 200;
        gs.explodingFrequency = (difficulty + 1) * 200;
        // Difficulty 0 at level 0 gives 1*20*50/20 = 50 fall points and 5 remove points;
        // difficulty 2 at level 10 gives 3*30*50/20 = 225.
        gs.fallPoints = ((difficulty + 1) * (level + 20) * 50) / 20;
        gs.removePoints = ((difficulty + 1) * (level + 20) * 5) / 20;
        gs.strategicLevelBonus = tuning.levelBonus;
        gs.levelTint = tuning.tint;
        // This size keeps six colours at every level.
        if (difficulty == 3)
        {
            gs.numColours = 6;
            gs.rowsFilled = 7;
            gs.playColumns = 16;
        }
        // While colours can still grow, j counts groups of three and p runs 0, 1, 2 within each
        // group. Once j is capped by BALL_NUM_COLOURS, p keeps rising with the level, so the move
        // amounts keep growing. Difficulty 0 at level 1: shotMoveDown = r*(0.1 + 2*0.1*1*0.25) =
        // 0.15r.
        int j = level / 3;
        if (gs.numColours + j > BALL_NUM_COLOURS)
            j = BALL_NUM_COLOURS - gs.numColours;
        const float p = (float)(level - 3 * j);
        gs.shotMoveDown = r * (tuning.a + tuning.f * tuning.a * p * 0.25f);
        gs.fallMoveUp = r * (tuning.f * tuning.b * p * 0.25f + tuning.b);
        gs.removeMoveUp = 0.0f;
        return;
    }

    const _Puzzle &puzzle = gs.puzzle;
    gs.shotMoveDown = r * LevelsPuzzleAmount(puzzle.moveDown) * 0.1f;
    gs.fallMoveUp = r * LevelsPuzzleAmount(puzzle.fallUp) * 0.1f;
    gs.removeMoveUp = r * LevelsPuzzleAmount(puzzle.removeUp) * 0.1f;
    // PUZZLE uses its difficulty and MY_PUZZLES a fixed 1; difficulty 2 gives 20 remove points,
    // 200 fall points and a 15000 bonus.
    const int p = gameType == GAME_TYPE_PUZZLE ? difficulty : 1;
    gs.removePoints = (p + 2) * 5;
    gs.fallPoints = (p + 2) * 50;
    gs.puzzleLevelBonus = (p + 1) * 5000;
    // Zero here, against 100 in arcade and (difficulty + 1) * 200 in strategic.
    gs.wildcardFrequency = 0;
    gs.explodingFrequency = 0;
    gs.levelTint = {0.69f, 0.369f, 0.506f};
}

// ---- State machine ------------------------------------------------------------------------------

// The rolling loop goes with the other loops, so its flag is cleared.
void LevelsStopLoopsAndEffects()
{
    _GameState &gs = GameState;
    ViewSoundStopLoops(0);
    gs.rollingSoundOn = 0;
    ViewEffectsStopAllBallEffects();
    gs.turretExplodingEffect = -1;
    gs.turretWildcardEffect = -1;
}

// Only arms the START state and resets the caption; the level itself is built later by LevelsTick
// once the field has settled.
void LevelsSetNextLevel(int level)
{
    _GameState &gs = GameState;
    ViewBordersNewTint(0);
    gs.captionSize = 0.0f;
    gs.captionAngle = 0.0f;
    gs.captionWave = 0.0f;
    gs.levelState = LEVEL_STATE_START;
    gs.nextLevel = level;
    gs.captionAlpha = 1.0f;
    gs.movingCount = 0;
    LevelsStopLoopsAndEffects();
}

// Rises 3 per unit of timeStep, so it goes from 0 to 1 over a third of a unit, and is held at 1
// after that.
void LevelsGrowGridBalls()
{
    _GameState &gs = GameState;
    gs.gridBallScale += gs.timeStep * 3.0f;
    if (gs.gridBallScale > 1.0f)
        gs.gridBallScale = 1.0f;
}

int LevelsGetState()
{
    return GameState.levelState;
}

void LevelsSetPlay()
{
    GameState.levelState = LEVEL_STATE_PLAY;
}

// Returns 1 without checking when not in play. Ball types outside the colour range (wildcard,
// exploding, stone) do not keep a level open, so the level is done when only such balls remain.
char LevelsCheckLevelDone()
{
    _GameState &gs = GameState;
    if (gs.levelState != LEVEL_STATE_PLAY)
        return 1;
    for (int column = 0; column < gs.gridColumns; column++)
        for (int row = 0; row < gs.gridRows; row++)
            if (gs.grid[column][row].type >= 0 && gs.grid[column][row].type < BALL_NUM_COLOURS)
                return 0;
    gs.levelState = LEVEL_STATE_DONE;
    return 1;
}

// The caption's swell: the angle grows by twice `step`, the value is (1 - cos) / 2.
static void LevelsCaptionCycle(float step)
{
    _GameState &gs = GameState;
    gs.captionAngle += 2.0f * step;
    if (gs.captionAngle >= 2.0f * PI)
        gs.captionAngle -= 2.0f * PI;
    gs.captionWave = (1.0f - cosf(gs.captionAngle)) * 0.5f;
    gs.captionSize = gs.captionWave * CAPTION_MAX_SIZE;
}

static bool LevelsFieldIsSettled()
{
    const _GameState &gs = GameState;
    // The field counts as settled when nothing is falling or being removed and the scroll is back
    // to 0 or below.
    return gs.fallingCount == 0 && gs.removingCount == 0 && gs.scroll <= 0.0f;
}

static void LevelsGoToMenus(const char (&screen)[5])
{
    // The array reference makes the compiler require a four-character literal, which EngFourCC
    // packs into the screen id.
    AppGoFromGameToMenus(EngFourCC(screen), nullptr, 0);
}

// The end of a cleared level: bonus and the next level, or the end of the run.
static void LevelsFinishLevel()
{
    // The state goes back to PLAY first, so a branch that leaves for the menus does not leave DONE
    // behind for the next tick; the other branches move on to START through LevelsSetNextLevel.
    _GameState &gs = GameState;
    gs.levelState = LEVEL_STATE_PLAY;
    if (gs.testMode)
    {
        ReactionsTestRunOver();
        return;
    }
    switch (gs.gameType)
    {
    case GAME_TYPE_ARCADE:
        PlinxAddScore(gs.arcadeLevelBonus);
        LevelsSetNextLevel(gs.level + 1);
        break;
    case GAME_TYPE_STRATEGIC:
        PlinxAddScore(gs.strategicLevelBonus);
        LevelsSetNextLevel(gs.level + 1);
        break;
    case GAME_TYPE_PUZZLE:
    {
        PlinxAddScore(gs.puzzleLevelBonus);
        const int difficulty = PlinxGetDifficulty();
        const int count = ReactionsCountPuzzles(difficulty);
        // Puzzles are numbered from 0, so index count - 1 is the last one.
        if (gs.level >= count - 1)
        {
            LevelsGoToMenus("LVDN");
            break;
        }
        // The name may be null; the error log then prints it as an empty string.
        const char *name = ReactionsGetPuzzleName(difficulty, gs.level + 1);
        if (name && ReactionsLoadPuzzle(name))
        {
            LevelsSetNextLevel(gs.level + 1);
        }
        else
        {
            DebugError(ENG_FUNC, "Could not load puzzle <%s> [GT:%d][NP:%d][L:%d]", name ? name : "", gs.gameType,
                       count, gs.level);
            LevelsGoToMenus("LVDN");
        }
        break;
    }
    default:
        LevelsGoToMenus("LVDN");
        break;
    }
}

// While a life is lost or the game is over, the grid balls above the loss line turn.
static void LevelsSpinGridBalls()
{
    _GameState &gs = GameState;
    for (int column = 0; column < gs.gridColumns; column++)
    {
        for (int row = 0; row < gs.gridRows; row++)
        {
            _GridCell &cell = gs.grid[column][row];
            // Only balls whose scrolled centre lies short of SPIN_LINE_Y turn.
            if (cell.type == BALL_EMPTY || cell.y + gs.scroll >= SPIN_LINE_Y)
                continue;
            cell.spin += gs.timeStep * 50.0f;
            // The roll phase wraps at 70.
            cell.rollPhase = fmodf(cell.rollPhase + gs.timeStep * 3.0f, 70.0f);
        }
    }
}

static void LevelsGameOverTick()
{
    _GameState &gs = GameState;
    // Falls 10 per unit of timeStep and is held at 0.
    gs.stateTimer -= gs.timeStep * 10.0f;
    if (gs.stateTimer < 0.0f)
        gs.stateTimer = 0.0f;
    // The text is set once, on the first tick with no lines, and advanced on every tick after
    // that.
    if (ViewTextGetNumLines() == 0)
        ViewTextSetText("GAME  OVER");
    else
        ViewTextTick();
    // The key state is reset to 0 so the same press is not read again after leaving for the main
    // menu.
    if (!gs.paused && EngKeyStates[ENG_VK_ESCAPE] > 1)
    {
        EngKeyStates[ENG_VK_ESCAPE] = 0;
        gs.levelState = LEVEL_STATE_PLAY;
        ViewSoundStopAll();
        ViewEffectsStopAllBallEffects();
        ViewEffectsStopGameOverEffect();
        ViewTextClear();
        gs.checkGameOverScore = 1;
        LevelsGoToMenus("MAIN");
    }
}

// The turret takes shots from now on.
static void LevelsBeginPlay()
{
    GameState.levelState = LEVEL_STATE_PLAY;
    PlinxStartTurretBallEffects();
}

// Returns 0 at once during play. Otherwise it runs the current state, and returns 1 while the
// level is still not in play, so the caller skips normal play for that tick.
char LevelsTick()
{
    _GameState &gs = GameState;
    const float dt = gs.timeStep;
    const int state = gs.levelState;
    if (state == LEVEL_STATE_PLAY)
        return 0;
    if (state >= LEVEL_STATE_START && state <= LEVEL_STATE_DONE && gs.scroll > 0.0f)
    {
        // The START state relies on the scroll reaching 0; it runs at full speed there and at a
        // fifth of it in the states numbered between START and DONE.
        gs.scroll -= state == LEVEL_STATE_START ? dt : dt * 0.2f;
        if (gs.scroll < 0.0f)
            gs.scroll = 0.0f;
    }
    switch (state)
    {
    case LEVEL_STATE_START:
        if (LevelsFieldIsSettled())
        {
            if (!gs.testMode)
                ViewSoundPlay(SOUND_LEVEL_START);
            LevelsStartNextLevel();
            gs.captionAngle = 0.0f;
            gs.captionWave = 0.0f;
            gs.levelState = LEVEL_STATE_INTRO;
        }
        break;
    case LEVEL_STATE_INTRO:
        LevelsGrowGridBalls();
        if (gs.testMode)
        {
            LevelsBeginPlay();
            break;
        }
        // The intro swells at 0.8 speed until the angle reaches 0.9 PI; the countdown then
        // continues the same cycle at full speed.
        if (gs.captionSize < CAPTION_MAX_SIZE)
        {
            LevelsCaptionCycle(dt * 0.8f);
            if (gs.captionAngle >= 0.9f * PI)
            {
                gs.captionAlpha = 1.0f;
                gs.levelState = LEVEL_STATE_COUNTDOWN;
            }
        }
        break;
    case LEVEL_STATE_COUNTDOWN:
        LevelsGrowGridBalls();
        gs.captionAlpha -= dt;
        LevelsCaptionCycle(dt);
        // Alpha falls from 1 by one per unit of timeStep, so the countdown lasts one unit.
        if (gs.captionAlpha <= 0.0f)
        {
            // The caption has gone: the log tells when the player may shoot, in the
            // caption's words.
            char first[64], second[64];
            // This must run before LevelsBeginPlay, because the caption lines are produced only in
            // INTRO or COUNTDOWN and come back empty once in play.
            if (LevelsGetCaptionLines(first, second, sizeof(first)) > 0)
                DebugInfo("%s%s%s in play", first, second[0] ? " " : "", second);
            LevelsBeginPlay();
        }
        break;
    case LEVEL_STATE_DONE:
        if (LevelsFieldIsSettled())
            LevelsFinishLevel();
        break;
    case LEVEL_STATE_LIFE_LOST:
        LevelsSpinGridBalls();
        // Going from 30 at 10 per unit of timeStep, the pause lasts 3 units.
        gs.stateTimer -= dt * 10.0f;
        if (gs.stateTimer < 0.0f)
        {
            gs.stateTimer = 0.0f;
            gs.captionSize = 0.0f;
            gs.captionAngle = 0.0f;
            gs.captionWave = 0.0f;
            gs.movingCount = 0;
            gs.captionAlpha = 1.0f;
            LevelsStopLoopsAndEffects();
            // The same level starts again with a new grid, drawn afresh: a seed of its own
            // gives it other colours and balls than the grid just lost.
            PlinxNewSeed();
            // nextLevel is left as it was, so START rebuilds the same level once the field
            // settles.
            gs.levelState = LEVEL_STATE_START;
        }
        break;
    case LEVEL_STATE_GAME_OVER:
        LevelsSpinGridBalls();
        LevelsGameOverTick();
        break;
    default:
        DebugError(ENG_FUNC, "Unexpected level state %d", state);
        // An unknown state falls back to play so the game does not stall.
        gs.levelState = LEVEL_STATE_PLAY;
        break;
    }
    return gs.levelState != LEVEL_STATE_PLAY;
}

// ---- Lives -----------------------------------------------------------------------------------------

void LevelsLoseLife()
{
    _GameState &gs = GameState;
    gs.captionSize = 210.0f;
    gs.captionAngle = 0.0f;
    gs.captionWave = 0.0f;
    gs.captionAlpha = 1.0f;
    LevelsStopLoopsAndEffects();
    ReactionsLifeLost();
    if (gs.lives > 0)
    {
        gs.lives--;
        gs.stateTimer = 30.0f;
        gs.levelState = LEVEL_STATE_LIFE_LOST;
        ViewSoundPlay(SOUND_LIFE_OVER);
        return;
    }
    // The game-over timer starts at 100, not the 30 used for a lost life.
    gs.stateTimer = 100.0f;
    gs.gameOver = 1;
    gs.levelState = LEVEL_STATE_GAME_OVER;
    AppShowMouseCursor();
    ViewSoundStartGameOverMusic();
}

// ---- Captions ---------------------------------------------------------------------------------------

void LevelsFormatCaptionText(char *buffer, int size)
{
    const _GameState &gs = GameState;
    const int level = gs.level;
    switch (gs.gameType)
    {
    case GAME_TYPE_ARCADE:
        // Level 4 gives "2 : 2": the group, then the step within it.
        snprintf(buffer, size, "%d : %d", level / 3 + 1, level % 3 + 1);
        break;
    case GAME_TYPE_STRATEGIC:
        snprintf(buffer, size, "%s %d", LevelsGetDifficultyName(gs.gameType, PlinxGetDifficulty()), level + 1);
        break;
    case GAME_TYPE_PUZZLE:
        // %.15s prints at most 15 characters of the puzzle name.
        snprintf(buffer, size, "%.15s", gs.puzzle.name);
        break;
    case GAME_TYPE_MY_PUZZLES:
        snprintf(buffer, size, "\"%.15s\"", gs.puzzle.name);
        break;
    default:
        snprintf(buffer, size, "???");
        break;
    }
}

// Returns the number of lines filled, 0 to 2; both buffers are emptied first, so a line left
// unused reads as empty.
int LevelsGetCaptionLines(char *first, char *second, int size)
{
    const _GameState &gs = GameState;
    const int level = gs.level;
    first[0] = 0;
    second[0] = 0;
    if (gs.levelState == LEVEL_STATE_LIFE_LOST)
    {
        // LevelsLoseLife has already lowered lives, so lives 2 shows "3 LIVES LEFT" and lives 0
        // shows "LAST LIFE !".
        if (gs.lives == 0)
            snprintf(first, size, "LAST LIFE !");
        else
            snprintf(first, size, "%d LIVES LEFT", gs.lives + 1);
        return 1;
    }
    // Outside a lost life, captions exist only in INTRO and COUNTDOWN.
    if (gs.levelState != LEVEL_STATE_INTRO && gs.levelState != LEVEL_STATE_COUNTDOWN)
        return 0;
    switch (gs.gameType)
    {
    case GAME_TYPE_ARCADE:
        snprintf(first, size, "LEVEL %d-%d", level / 3 + 1, level % 3 + 1);
        return 1;
    case GAME_TYPE_STRATEGIC:
        snprintf(first, size, "%s", LevelsGetDifficultyName(gs.gameType, PlinxGetDifficulty()));
        snprintf(second, size, "LEVEL %d", level + 1);
        return 2;
    case GAME_TYPE_PUZZLE:
        snprintf(first, size, "LEVEL %d", level + 1);
        snprintf(second, size, "%.15s", gs.puzzle.name);
        return 2;
    case GAME_TYPE_MY_PUZZLES:
        snprintf(first, size, "%.15s", gs.puzzle.name);
        return 1;
    default:
        return 0;
    }
}
