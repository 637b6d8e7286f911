// The play screen: roll-frame choice, balls that shrink away, the border tint, the bar
// texts, the online place box, and a whole frame drawn over the recorder.
#include "ViewTestkit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Grid.h"
#include "Levels.h"
#include "Puzzles.h"
#include "SaveGame.h"
#include "ScriptedPlay.h"
#include "ViewLooks.h"

namespace
{
class PlayScreenTest : public viewtest::ViewTest
{
protected:
    int Draws() const { return recorder->CountKind(PLAT_REC_DRAW); }
    // Starts an ARCADE game and runs it until its first level is in play.
    void StartArcade()
    {
        GameState.gameType = GAME_TYPE_ARCADE;
        PlinxStartGame();
        for (int i = 0; i < 600 && GameState.levelState != LEVEL_STATE_PLAY; i++)
            TickGame();
        ASSERT_EQ(LEVEL_STATE_PLAY, GameState.levelState);
    }
};

TEST_F(PlayScreenTest, RollFramesWrapAndTheSecondHalfIsMirrored)
{
    struct Case
    {
        float phase;
        int frame;
        bool mirrored;
    } cases[] = {{0.0f, 0, false},   {34.9f, 34, false}, {35.0f, 34, true},  {69.9f, 0, true},  {-0.5f, 0, false},
                 {70.5f, 0, false},  {-1.5f, 0, true},   {140.2f, 0, false}, {1e30f, 0, false}, {-36.0f, 34, false},
                 {std::numeric_limits<float>::quiet_NaN(), 0, false}, {std::numeric_limits<float>::infinity(), 0, false}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase);
        int frame = -1;
        bool mirrored = !c.mirrored;
        RenderGetRollFrame(c.phase, &frame, &mirrored);
        EXPECT_GE(frame, 0);
        EXPECT_LE(frame, 34);
        if (std::isfinite(c.phase) && std::fabs(c.phase) < 1e6f)
        {
            EXPECT_EQ(c.frame, frame);
            EXPECT_EQ(c.mirrored, mirrored);
        }
    }
}

TEST_F(PlayScreenTest, BallsOutsideTheTypesOrWithoutSizeDrawNothing)
{
    CreateGraphics();
    GameState.fieldScale = 1.0f;
    for (int type : {-1, 13, 100})
        RenderDrawBall(0, 0, 1, type, 0, 0, 1);
    for (float size : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        RenderDrawBall(0, 0, size, 3, 0, 0, 1);
    EXPECT_EQ(0, Draws());
    for (int type = 0; type <= BALL_STONE; type++)
        RenderDrawBall(0, 0, 1, type, std::numeric_limits<float>::quiet_NaN(), 0, 1);
    EXPECT_EQ(BALL_NUM_TYPES, Draws());
}

TEST_F(PlayScreenTest, ARemovedBallShrinksToNothingInAThirdOfASecond)
{
    CreateGraphics();
    StartArcade();
    _GameState &gs = GameState;
    _RemovingBall &ball = gs.removingList[0];
    memset(&ball, 0, sizeof(ball));
    ball.x = gs.grid[3][2].x;
    ball.y = gs.grid[3][2].y;
    ball.type = 2;
    ball.timer = 1.0f;
    ball.sound = -1;
    gs.removingCount = 1;
    gs.timeStep = viewtest::FRAME;
    float last = 1.0f;
    int ticks = 0;
    while (gs.removingCount > 0 && ticks < 100)
    {
        TickRemovingAndFallingBalls();
        ticks++;
        if (gs.removingCount > 0)
        {
            EXPECT_LT(gs.removingList[0].timer, last);
            last = gs.removingList[0].timer;
        }
    }
    // Twenty frames of 1/60 s, give or take the last one's rounding.
    EXPECT_NEAR(20, ticks, 1);
}

TEST_F(PlayScreenTest, TheTintBlendsTowardItsTargetAndAStallDoesNotOvershoot)
{
    ViewLooksSeed(7);
    BordersNewTint(1);
    _ColourRGB start, target;
    BordersGetTint(&start, &target);
    EXPECT_FLOAT_EQ(1.0f, std::fmax(target.r, std::fmax(target.g, target.b)));
    BordersNewTint(0);
    BordersGetTint(&start, &target);
    auto distance = [](const _ColourRGB &a, const _ColourRGB &b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    const float first = distance(start, target);
    EXPECT_GE(first, 1.0f);
    GameState.timeStep = viewtest::FRAME;
    float previous = first;
    for (int tick = 0; tick < 600; tick++)
    {
        BordersTick(0);
        _ColourRGB now;
        BordersGetTint(&now, nullptr);
        ASSERT_LT(distance(now, target), previous) << tick;
        previous = distance(now, target);
    }
    // Each tick closes 1/600 of the gap: after 600 ticks about 1/e of it is left.
    EXPECT_NEAR(first * std::exp(-1.0f), previous, first * 0.01f);
    GameState.timeStep = 30.0f;
    BordersTick(0);
    _ColourRGB now;
    BordersGetTint(&now, nullptr);
    EXPECT_FLOAT_EQ(target.r, now.r);
    EXPECT_FLOAT_EQ(target.g, now.g);
    EXPECT_FLOAT_EQ(target.b, now.b);
}

TEST_F(PlayScreenTest, TheTintNeverDrawsFromTheGamesGenerator)
{
    StartArcade();
    const _GameState before = GameState;
    for (int i = 0; i < 50; i++)
        BordersNewTint(i % 2);
    EXPECT_EQ(0, memcmp(&before.rng, &GameState.rng, sizeof(before.rng)));
    EXPECT_EQ(before.rngDraws, GameState.rngDraws);
}

TEST_F(PlayScreenTest, LongScoresShrink)
{
    struct Case
    {
        int score;
        float scale;
    } cases[] = {{0, 1.0f}, {1234567, 1.0f}, {12345678, 0.95f}, {2147483640, 0.85f}};
    for (const Case &c : cases)
    {
        GameState.score = c.score;
        PlinxRefreshScoreText();
        EXPECT_FLOAT_EQ(c.scale, PlayScreenGetScoreScale()) << c.score;
    }
    EXPECT_STREQ("2147483640", PlayScreenGetScoreText());
}

// The score bar follows the score a snapshot puts back: the test run's undo takes the
// undone shot's points off the bar as well as off the score.
TEST_F(PlayScreenTest, TheScoreBarShowsTheScoreAnUndoPutsBack)
{
    StartArcade();
    GameState.score = 0;
    PlinxRefreshScoreText();
    SaveGameUndoClear();
    SaveGameUndoPush();
    PlinxAddScore(60);
    ASSERT_STREQ("60", PlayScreenGetScoreText());
    SaveGameUndoPop();
    EXPECT_EQ(0, GameState.score);
    EXPECT_STREQ("0", PlayScreenGetScoreText());
    SaveGameUndoClear();
}

TEST_F(PlayScreenTest, TheTopBorderFollowsTheGridAndNeverGoesAboveTheScreen)
{
    CreateGraphics();
    StartArcade();
    BordersComputeLayout();
    GameState.scroll = 0.0f;
    RenderPlayScreen();
    EXPECT_FLOAT_EQ(0.0f, BordersGetLayout()->topHeight);
    GameState.scroll = 0.25f;
    RenderPlayScreen();
    EXPECT_NEAR(0.25f * 240.0f + (GameState.topY + 1.0f) * 240.0f - BordersGetLayout()->borderWidth * 0.5f,
                BordersGetLayout()->topHeight, 0.01f);
}

// On every screen shape a ball is round and, where the field fits across, as tall against
// the screen as on 4:3, and the turret's cap keeps its shape however it is turned: a wide
// screen squeezes the field across alone, a taller one (5:4, portrait) widens it.
TEST_F(PlayScreenTest, BallsAndTheTurretKeepTheirShapeOnEveryScreenShape)
{
    CreateGraphics();
    StartArcade();
    const _EngScreenSettings saved = EngScreenSettings;
    struct Screen
    {
        int width, height;
    } screens[] = {{1024, 768}, {1280, 720}, {1366, 768}, {1280, 800}, {1280, 1024}, {768, 1024}};
    // The transform's sides in screen pixels: local x and local y.
    auto sides = [](float *across, float *down, float *dot) {
        EngMatrix m;
        EngMainDevice->GetTransformMatrix(&m);
        const float halfW = EngScreenSettings.width * 0.5f, halfH = EngScreenSettings.height * 0.5f;
        const float ux = m.m[0] * halfW, uy = m.m[1] * halfH, vx = m.m[4] * halfW, vy = m.m[5] * halfH;
        *across = std::hypot(ux, uy);
        *down = std::hypot(vx, vy);
        *dot = (ux * vx + uy * vy) / (*across * *down);
    };
    for (const Screen &screen : screens)
    {
        EngScreenSettings.width = screen.width;
        EngScreenSettings.height = screen.height;
        EngScreenSettings.widthCorrection = std::min(1.0f, (float)screen.height / screen.width * 4.0f / 3.0f);
        GridComputeLayout();
        const bool fits = GameState.fieldScale == PlayScreenSqueeze();
        EXPECT_LE(GameState.fieldScale * (GameState.rightWall - GameState.leftWall), 1.8f + 1e-5f);
        for (float spin : {0.0f, 0.7f})
        {
            SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " turned " << spin);
            float across = 0, down = 0, dot = 1;
            RenderDrawBall(0.0f, 0.0f, 1.0f, 2, 0.0f, spin, 0);
            sides(&across, &down, &dot);
            EXPECT_NEAR(across, down, 0.01f * down);
            EXPECT_NEAR(0.0f, dot, 0.001f);
            if (fits)
            {
                EXPECT_NEAR(RenderGetBallDiameter() / GameState.fieldScale / 480.0f, down / screen.height, 0.0001f);
            }
            GameState.turretAngle = spin;
            RenderDrawTurret();
            sides(&across, &down, &dot);
            EXPECT_NEAR(32.0f / 24.0f, across / down, 0.01f);
            EXPECT_NEAR(0.0f, dot, 0.001f);
        }
    }
    EngScreenSettings = saved;
    EngMainDevice->ResetTransformMatrix();
}

TEST_F(PlayScreenTest, TheBarrelPointsAlongTheShotAndReachesTheLoadedBallOnAFieldTooWideToFit)
{
    CreateGraphics();
    StartArcade();
    const _EngScreenSettings saved = EngScreenSettings;
    // Screen pixels of a field position, through the transform a ball is drawn with.
    auto ballPixels = [](float x, float y, float *px, float *py) {
        RenderDrawBall(x, y, 1.0f, 2, 0.0f, 0.0f, 0);
        EngMatrix m;
        EngMainDevice->GetTransformMatrix(&m);
        *px = m.m[12] * EngScreenSettings.width * 0.5f;
        *py = -m.m[13] * EngScreenSettings.height * 0.5f;
    };
    // The barrel's world transform: the first drawing of the turret.
    auto barrelAxis = [&](float *ax, float *ay) {
        recorder->Clear();
        RenderDrawTurret();
        const PlatD3dRecord *world = nullptr;
        for (const PlatD3dRecord &record : recorder->records)
        {
            if (record.kind == PLAT_REC_TRANSFORM && record.a == PLAT_TS_WORLD)
                world = &record;
            if (record.kind == PLAT_REC_DRAW)
                break;
        }
        ASSERT_NE(nullptr, world);
        *ax = world->matrix.m[4] * EngScreenSettings.width * 0.5f;
        *ay = -world->matrix.m[5] * EngScreenSettings.height * 0.5f;
    };
    struct Screen
    {
        int width, height;
    } screens[] = {{1024, 768}, {1920, 1080}};
    for (const Screen &screen : screens)
    {
        EngScreenSettings.width = screen.width;
        EngScreenSettings.height = screen.height;
        EngScreenSettings.widthCorrection = std::min(1.0f, (float)screen.height / screen.width * 4.0f / 3.0f);
        GridComputeLayout();
        const float fits = GameState.fieldScale;
        // On a field that fits, the barrel's length against the loaded ball's distance from
        // the pivot; a field too wide to fit (STRATEGIC's largest) is narrowed further across.
        float reference = 0.0f;
        for (float narrowing : {1.0f, 0.66f})
        {
            GameState.fieldScale = fits * narrowing;
            for (float angle : {-1.3f, -0.6f, 0.4f, 1.1f})
            {
                SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height << " narrowed " << narrowing
                                                << " angle " << angle);
                GameState.turretAngle = angle;
                GameState.turretLoad = 1.0f;
                PlinxUpdateTurretBall();
                float pivotX, pivotY, ballX, ballY, axisX = 0, axisY = 0;
                ballPixels(GameState.turretX, GameState.turretY, &pivotX, &pivotY);
                ballPixels(GameState.turretBallX, GameState.turretBallY, &ballX, &ballY);
                barrelAxis(&axisX, &axisY);
                const float toBallX = ballX - pivotX, toBallY = ballY - pivotY;
                const float toBall = std::hypot(toBallX, toBallY), axis = std::hypot(axisX, axisY);
                ASSERT_GT(toBall, 0.0f);
                ASSERT_GT(axis, 0.0f);
                // Parallel: the shot leaves along the barrel.
                EXPECT_NEAR(0.0f, (toBallX * axisY - toBallY * axisX) / (toBall * axis), 0.001f);
                if (reference == 0.0f)
                    reference = axis / toBall;
                EXPECT_NEAR(reference, axis / toBall, 0.001f * reference) << "the ball sits at the barrel's end";
            }
        }
    }
    EngScreenSettings = saved;
    GridComputeLayout();
    EngMainDevice->ResetTransformMatrix();
}

TEST_F(PlayScreenTest, AFrameDrawsEveryPart)
{
    CreateGraphics();
    StartArcade();
    GameState.score = 4520;
    PlinxRefreshScoreText();
    recorder->Clear();
    RenderPlayScreen();
    int balls = 0;
    for (int column = 0; column < GameState.gridColumns; column++)
        for (int row = 0; row < GRID_ROWS; row++)
            balls += GameState.grid[column][row].type != BALL_EMPTY ? 1 : 0;
    // Borders, bar, two text boxes and their texts, the balls, the turret with its cap,
    // the loaded and next balls.
    EXPECT_GT(Draws(), balls + 10);
    EXPECT_FALSE(LogHas("Not pushed"));
    EXPECT_FALSE(LogHas("Already Called"));
}

TEST_F(PlayScreenTest, FallingBallsAreDrawnUntilTheyLeaveInEveryState)
{
    CreateGraphics();
    StartArcade();
    // The shot that clears a level or loses a life can cut balls off: the level's end waits
    // for them to fall out, and they stay in sight until they do.
    const unsigned char states[] = {LEVEL_STATE_PLAY, LEVEL_STATE_START, LEVEL_STATE_DONE, LEVEL_STATE_LIFE_LOST,
                                    LEVEL_STATE_GAME_OVER};
    for (unsigned char state : states)
    {
        SCOPED_TRACE(testing::Message() << "level state " << (int)state);
        GameState.levelState = state;
        GameState.fallingCount = 0;
        recorder->Clear();
        RenderPlayScreen();
        const int without = Draws();
        GameState.fallingCount = 2;
        for (int i = 0; i < 2; i++)
        {
            _FallingBall &ball = GameState.fallingList[i];
            ball = {};
            ball.x = GameState.grid[2 + i][3].x;
            ball.y = GameState.grid[2 + i][3].y + 0.3f;
            ball.type = 1;
        }
        recorder->Clear();
        RenderPlayScreen();
        EXPECT_EQ(without + 2, Draws());
    }
    GameState.fallingCount = 0;
    GameState.levelState = LEVEL_STATE_PLAY;
}

TEST_F(PlayScreenTest, ThePlaceBoxPlaysAToneOnlyForAPlaceFound)
{
    static int tones, lastA, lastB, setupMode, position;
    static char changed, ticked;
    static const char *text;
    tones = 0;
    setupMode = -1;
    position = -1;
    changed = ticked = 0;
    text = nullptr;
    PlayScreenSetToneHook([](int a, int b, float) {
        tones++;
        lastA = a;
        lastB = b;
    });
    _PlaceFinder finder = {};
    finder.setup = [](int, int, int mode) { setupMode = mode; };
    finder.findPlace = [](int) -> char { return changed; };
    finder.tick = [](int) -> char { return ticked; };
    finder.getPlace = [](int *at) -> const char * {
        *at = position;
        return text;
    };
    PlayScreenSetPlaceFinder(&finder);
    // The player's display option reaches the finder; a damaged one means off.
    GameState.userOptions.onlinePositionMode = 1;
    PlinxSetupPlaceFinder();
    EXPECT_EQ(setupMode, 1);
    GameState.userOptions.onlinePositionMode = 9;
    PlinxSetupPlaceFinder();
    EXPECT_EQ(setupMode, 2);
    GameState.userOptions.onlinePositionMode = 0;
    PlinxSetupPlaceFinder();

    // A new place without a text is no news.
    changed = 1;
    PlinxUpdatePlace(100, 0);
    EXPECT_EQ(0, tones);
    EXPECT_EQ(-1, PlayScreenGetPlace(nullptr));
    // A place far down a list gives the lowest tone, not a negative value.
    text = "YEAR POSITION 251";
    position = 250;
    PlinxUpdatePlace(100, 0);
    EXPECT_EQ(1, tones);
    EXPECT_EQ(0, lastA);
    EXPECT_EQ(0, lastB);
    EXPECT_STREQ(PlayScreenGetPlaceText(), "YEAR POSITION 251");
    // The finder says the place did not change: no tone; a scheduled calculation that
    // built a text refreshes the box.
    changed = 0;
    PlinxUpdatePlace(100, 0);
    EXPECT_EQ(1, tones);
    text = "DAY POSITION 3";
    position = 2;
    ticked = 1;
    PlinxTickPlace();
    ticked = 0;
    EXPECT_EQ(2, tones);
    float blend;
    EXPECT_EQ(2, PlayScreenGetPlace(&blend));
    EXPECT_STREQ(PlayScreenGetPlaceText(), "DAY POSITION 3");
    // The box fades out and hides.
    GameState.timeStep = 0.5f;
    for (int i = 0; i < 10; i++)
        PlinxTickPlace();
    PlayScreenGetPlace(&blend);
    EXPECT_FLOAT_EQ(0.0f, blend);
    PlayScreenSetPlaceFinder(nullptr);
    PlayScreenSetToneHook(nullptr);
}

TEST_F(PlayScreenTest, PlayWithDrawingEqualsPlayWithout)
{
    CreateGraphics();
    // Headless (no view registered) against the whole view: effects at their fullest,
    // the animated text, and a frame drawn after every tick.
    auto play = [&](bool draw) {
        if (draw)
            GameViewSetup();
        else
            GameViewShutdown();
        std::vector<uint8_t> state;
        ScriptedPlayGame(GAME_TYPE_ARCADE, 1, 4242, 900, [&]() {
            GameState.userOptions.gameEffects = 3;
            // The clock runs the same either way: the game keeps its reading.
            EngFrameTiming.currentTime += viewtest::FRAME;
            if (draw)
            {
                game_effects.TickGameEffects();
                RenderPlayScreen();
                game_effects.RenderGameEffects();
                if (game_text_effects.GetNumLines() > 0)
                    game_text_effects.Tick();
            }
            return true;
        });
        state.resize(sizeof(GameState));
        memcpy(state.data(), &GameState, sizeof(GameState));
        return state;
    };
    const double start = EngFrameTiming.currentTime;
    const std::vector<uint8_t> without = play(false);
    EngFrameTiming.currentTime = start;
    recorder->Clear();
    const std::vector<uint8_t> with = play(true);
    EXPECT_GT(Draws(), 900);
    ASSERT_EQ(without.size(), with.size());
    for (size_t i = 0; i < with.size(); i++)
        ASSERT_EQ(without[i], with[i]) << "byte " << i << " of the game state";
}
} // namespace

namespace
{
TEST_F(PlayScreenTest, TheEditorDrawsItsBarListCursorAndKeyHelp)
{
    CreateGraphics();
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "DRAWN"));
    ASSERT_TRUE(PuzzlesPrepareToStart()) << LogText();
    BordersComputeLayout();
    recorder->Clear();
    RenderPlayScreen();
    // Bar, grid cursor, the one next ball, counts, name and the key help's rows of text.
    const int draws = Draws();
    EXPECT_GT(draws, 20);
    EXPECT_FALSE(LogHas("Could not load bottom texture"));
    EXPECT_FALSE(LogHas("Not pushed"));
    EXPECT_FALSE(LogHas("Already Called"));

    // The device made again (full screen and back) while editing: the editor's picture
    // goes with the play screen's graphics, none is left on the old device, and the frame
    // on the new one is drawn as before.
    PlinxReleaseGraphics();
    rendertest::LogMark();
    delete device;
    device = nullptr;
    EXPECT_FALSE(LogHas("Graphics objects not released")) << LogText();
    ASSERT_TRUE(MakeDevice());
    ASSERT_TRUE(device->BeginRendering());
    CreateGraphics();
    RenderPlayScreen();
    EXPECT_EQ(Draws(), draws);
    PuzzlesReleaseEditor();
}

TEST_F(PlayScreenTest, TheMenuTitleAndLogoKeepTheirShapeOnEveryScreenShape)
{
    // Without their pictures the title and the logo fill their largest boxes: the title
    // four times as wide as tall, the logo 110 by 40 (on a 4:3 screen).
    const _EngScreenSettings saved = EngScreenSettings;
    struct Screen
    {
        int width, height;
    } screens[] = {{640, 480}, {1024, 768}, {1366, 768}, {1920, 1080}, {1280, 1024}, {768, 1024}};
    for (const Screen &screen : screens)
    {
        SCOPED_TRACE(testing::Message() << screen.width << "x" << screen.height);
        EngScreenSettings.width = screen.width;
        EngScreenSettings.height = screen.height;
        EngScreenSettings.widthCorrection = std::min(1.0f, (float)screen.height / screen.width * 4.0f / 3.0f);
        PlinxMenuLayout();
        // On the screen, in pixels.
        auto shape = [&](const _Dimension &box) {
            return (box.w * screen.width / 640.0f) / (box.h * screen.height / 480.0f);
        };
        const _Dimension title = *PlinxMenuGetTitleLettersBox();
        EXPECT_NEAR(shape(title), 4.0f * 256.0f / 180.0f, 0.01f) << "the letters' band of the title";
        EXPECT_NEAR(title.x + title.w * 0.5f, 320.0f, 0.01f);
        EXPECT_LE(title.w, 400.0f + 1e-3f);
        EXPECT_NEAR(title.y + title.h, 85.0f, 0.01f) << "the letters end above the menus' widgets";
        EXPECT_NEAR(shape(*PlinxMenuGetLogoBox()), 110.0f / 40.0f, 0.01f);
    }
    EngScreenSettings = saved;
    PlinxMenuLayout();
}

using viewtest::FRAME;

// The colour a recorded picture's quad was drawn with, 0xAARRGGBB: its first vertex's
// diffuse colour (after a position of three floats, or four when pre-transformed); a quad
// without colours draws its picture as it is.
uint32_t QuadColour(const PlatD3dRecord *draw)
{
    if (!(draw->b & PLAT_FVF_DIFFUSE))
        return 0xFFFFFFFF;
    return rendertest::VertexColour(draw, 0, (draw->b & PLAT_FVF_XYZRHW) == PLAT_FVF_XYZRHW ? 16 : 12);
}

// One frame of the menu background as the menus draw it: the pictures' draws in order.
std::vector<uint32_t> MenuFrameColours(PlatD3dRecorder *recorder)
{
    recorder->Clear();
    PlinxMenuRender();
    std::vector<uint32_t> colours;
    for (const PlatD3dRecord *draw : rendertest::Draws(recorder))
        colours.push_back(QuadColour(draw));
    return colours;
}

TEST_F(PlayScreenTest, TheMenuTitleRestsThenDriftsThroughTintsWhileTheLogoGlows)
{
    ASSERT_TRUE(PlinxMenuCreateGraphics()) << LogText();
    PlinxMenuResetLooks();
    srand(77);
    const uint32_t background = 0xFFFFFFFF;
    // At first the title is as its picture is and the logo at its faintest glow (alpha 0.2).
    PlinxMenuTick();
    std::vector<uint32_t> first = MenuFrameColours(recorder);
    ASSERT_EQ(3u, first.size());
    EXPECT_EQ(background, first[0]);
    EXPECT_EQ(0xFFFFFFFFu, first[1]) << "the title untinted";
    EXPECT_EQ(0x33FFFFFFu, first[2]) << "the logo at alpha 0.2";

    // Each channel rests at least two seconds before it moves.
    float tint[3], glow = 0.0f;
    Advance(1.9, FRAME, [] { PlinxMenuTick(); });
    PlinxMenuGetLooks(tint, &glow);
    EXPECT_EQ(0xFFFFFFFFu, MenuFrameColours(recorder)[1]) << "still untinted after 1.9 s";

    // Then the channels drift at 0.1 a second (the colour at half that) between 0.1 and 1
    // (a last step may pass its target), so the title's colour stays within 0.55 and 1 in
    // each; the logo's alpha rises from 0.2 toward 0.5 over about half a minute.
    const float step = 0.05f * FRAME + 1e-6f;
    float lowest[3] = {1.0f, 1.0f, 1.0f};
    float previous[3] = {tint[0], tint[1], tint[2]};
    float previousGlow = glow;
    bool steady = true, inRange = true, glowRises = true;
    Advance(29.0, FRAME, [&] {
        PlinxMenuTick();
        float now[3], nowGlow;
        PlinxMenuGetLooks(now, &nowGlow);
        for (int i = 0; i < 3; i++)
        {
            steady = steady && std::fabs(now[i] - previous[i]) <= step;
            inRange = inRange && now[i] >= 0.55f - step && now[i] <= 1.0f + step;
            lowest[i] = std::min(lowest[i], now[i]);
            previous[i] = now[i];
        }
        glowRises = glowRises && nowGlow >= previousGlow && nowGlow <= 0.5f + 1e-6f;
        previousGlow = nowGlow;
    });
    EXPECT_TRUE(steady) << "no channel jumps";
    EXPECT_TRUE(inRange);
    EXPECT_TRUE(glowRises);
    for (int i = 0; i < 3; i++)
        EXPECT_LT(lowest[i], 0.9f) << "channel " << i << " has moved";
    PlinxMenuGetLooks(tint, &glow);
    EXPECT_GT(glow, 0.49f) << "near its brightest after 31 s";

    std::vector<uint32_t> later = MenuFrameColours(recorder);
    ASSERT_EQ(3u, later.size());
    EXPECT_EQ(background, later[0]) << "the background is drawn as it is";
    EXPECT_NE(first[1], later[1]) << "the title is tinted";
    EXPECT_EQ(0xFFu, later[1] >> 24) << "the title stays opaque";
    auto level = [](float value) { return (uint32_t)std::clamp(value * 255.0f, 0.0f, 255.0f); };
    const uint32_t levels[3] = {later[1] >> 16 & 0xFF, later[1] >> 8 & 0xFF, later[1] & 0xFF};
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(levels[i], level(tint[i])) << "channel " << i;
    EXPECT_EQ(0x00FFFFFFu, later[2] & 0x00FFFFFFu) << "the logo is not tinted";
    EXPECT_EQ(later[2] >> 24, level(glow)) << "the logo glows";
    PlinxMenuReleaseGraphics();
    PlinxMenuResetLooks();
}

TEST_F(PlayScreenTest, TheMenuBackgroundTellsWhenAFrameWouldDrawOtherColours)
{
    ASSERT_TRUE(PlinxMenuCreateGraphics()) << LogText();
    PlinxMenuResetLooks();
    srand(78);
    EXPECT_TRUE(PlinxMenuLooksChanged()) << "nothing drawn yet";
    PlinxMenuTick();
    std::vector<uint32_t> drawn = MenuFrameColours(recorder);
    EXPECT_FALSE(PlinxMenuLooksChanged());
    // Frame by frame, the answer is whether the frame's draws carry other colours than
    // the last frame's: while the channels rest none do, while one drifts some do.
    int changed = 0, frames = 0, wrong = 0;
    Advance(10.0, FRAME, [&] {
        PlinxMenuTick();
        const bool said = PlinxMenuLooksChanged();
        std::vector<uint32_t> colours = MenuFrameColours(recorder);
        wrong += said != (colours != drawn);
        changed += said;
        frames++;
        drawn = colours;
    });
    EXPECT_EQ(0, wrong);
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, frames * 3 / 4);
    PlinxMenuReleaseGraphics();
    PlinxMenuResetLooks();
}

TEST_F(PlayScreenTest, TheMenuBackgroundDrawsItsThreePictures)
{
    ASSERT_TRUE(PlinxMenuCreateGraphics()) << LogText();
    recorder->Clear();
    PlinxMenuRender();
    EXPECT_EQ(3, Draws());
    PlinxMenuReleaseGraphics();
    recorder->Clear();
    PlinxMenuRender();
    EXPECT_EQ(0, Draws());
}
} // namespace
