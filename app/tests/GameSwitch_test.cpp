// What a game coming back from the menus starts with, and what the log says when play
// is left.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AppView.h"
#include "EngGlobals.h"
#include "EngPrefFolder.h"
#include "Game.h"
#include "GameFade.h"
#include "GameState.h"
#include "Main.h"
#include "Pause.h"
#include "Plinx.h"
#include "PlinxScreens.h"
#include "RenderTestkit.h"
#include "ScreensFixture.h"
#include "Select.h"
#include "Tick.h"
#include "ViewHooks.h"
#include "SaveGame.h"
#include "Scores.h"
#include "Testkit.h"
#include "User.h"

namespace
{

using screenstest::ProgramDouble;

// The menus stopped every ball effect: a game that comes back (the pause screen's RESUME,
// a saved game) holds none of their numbers, so a special ball loaded later gets an
// effect of its own that no ball in flight moves or stops.
TEST(GameSwitchTest, GameComingBackHoldsNoStoppedBallEffect)
{
    _GameState &gs = GameState;
    _GameProgramState savedProgram = game_program;
    gs.turretExplodingEffect = 1;
    gs.turretWildcardEffect = 0;
    gs.movingCount = 2;
    gs.movingList[0].type = BALL_WILDCARD;
    gs.movingList[0].wildcardEffect = 2;
    gs.movingList[0].explodingEffect = -1;
    gs.movingList[1].type = BALL_EXPLODING;
    gs.movingList[1].wildcardEffect = -1;
    gs.movingList[1].explodingEffect = 4;
    GameSwitchToGame();
    EXPECT_EQ(gs.turretExplodingEffect, -1);
    EXPECT_EQ(gs.turretWildcardEffect, -1);
    for (int i = 0; i < MAX_MOVING_BALLS; i++)
    {
        EXPECT_EQ(gs.movingList[i].wildcardEffect, -1) << i;
        EXPECT_EQ(gs.movingList[i].explodingEffect, -1) << i;
    }
    EXPECT_EQ(gs.movingCount, 2) << "the balls in flight fly on";
    memset(gs.movingList, 0, sizeof(gs.movingList));
    gs.movingCount = 0;
    game_program = savedProgram;
}

// A game over closed with the program keeps its score, as MENU would have: once when the
// game-over picture is still up, once when MENU was pressed and the set-up screen did not
// come; a game still in play is left for later instead and enters nothing.
TEST(GameSwitchTest, AGameOverClosedWithTheProgramKeepsItsScore)
{
    _GameState &gs = GameState;
    _GameProgramState savedProgram = game_program;
    const _UserOptions savedOptions = gs.userOptions;
    struct
    {
        char running, gameOver, state, pendingCheck, entered;
    } cases[] = {
        {1, 1, LEVEL_STATE_GAME_OVER, 0, 1},
        {0, 1, LEVEL_STATE_PLAY, 1, 1},
        {1, 0, LEVEL_STATE_PLAY, 0, 0},
        {0, 1, LEVEL_STATE_PLAY, 0, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "running " << (int)c.running << ", check " << (int)c.pendingCheck);
        memset(gs.userOptions.gameScores, 0, sizeof(gs.userOptions.gameScores));
        gs.userOptions.gameType = GAME_TYPE_ARCADE;
        gs.score = 1230;
        game_program.gameRunning = c.running;
        gs.gameOver = c.gameOver;
        gs.levelState = c.state;
        gs.checkGameOverScore = c.pendingCheck;
        GameKeepEndedGameScore();
        int index = -1;
        const _HighScore *last = ScoresGetLastScoreForCurrentGameTypeAndDifficulty(&index);
        ASSERT_EQ(last != nullptr, c.entered != 0);
        if (last)
        {
            EXPECT_EQ(last->score, 1230u);
        }
        EXPECT_EQ(gs.checkGameOverScore, 0);
    }
    gs.userOptions = savedOptions;
    gs.gameOver = 0;
    gs.score = 0;
    gs.levelState = LEVEL_STATE_PLAY;
    game_program = savedProgram;
}

// The last puzzle of a run solved and the program closed while the play screen fades
// to the level done screen: the run's score is kept in the local table and no saved
// game of the finished run is left to be resumed (its field holds no coloured ball).
// The same fade towards the pause screen is a game left for later.
TEST(GameSwitchTest, ARunCompletedDuringTheFadeToLevelDoneKeepsItsScoreAndIsNotSaved)
{
    _GameState &gs = GameState;
    _GameProgramState savedProgram = game_program;
    const _UserOptions savedOptions = gs.userOptions;
    struct
    {
        ScreenId target;
        char running, fading, completed;
    } cases[] = {
        {plinx_screen_level_done, 1, 1, 1},
        {plinx_screen_pause, 1, 1, 0},
        {plinx_screen_level_done, 0, 1, 0}, // the fade into a new game from the screen
        {plinx_screen_level_done, 1, 0, 0}, // a game played again after the screen
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "running " << (int)c.running << ", fading " << (int)c.fading);
        memset(gs.userOptions.gameScores, 0, sizeof(gs.userOptions.gameScores));
        gs.userOptions.gameType = GAME_TYPE_PUZZLE;
        gs.userOptions.difficulty[GAME_TYPE_PUZZLE] = 1;
        gs.userOptions.savedGame[GAME_TYPE_PUZZLE] = 1;
        gs.gameType = GAME_TYPE_PUZZLE;
        gs.score = 15230;
        gs.gameOver = 0;
        gs.levelState = LEVEL_STATE_PLAY;
        gs.checkGameOverScore = 0;
        game_program.gameRunning = c.running;
        game_program.targetScreen = c.target;
        if (c.fading)
            GameFadeStart(nullptr, nullptr, 1.0);
        EXPECT_EQ(GameIsCompletedRunOnItsWay(), c.completed != 0);
        GameKeepEndedGameScore();
        GameFadeReset();
        const _HighScore *last = ScoresGetLastScoreForCurrentGameTypeAndDifficulty(nullptr);
        ASSERT_EQ(last != nullptr, c.completed != 0);
        if (last)
        {
            EXPECT_EQ(last->score, 15230u);
        }
        EXPECT_EQ(gs.userOptions.savedGame[GAME_TYPE_PUZZLE], c.completed ? 0 : 1);
    }
    gs.userOptions = savedOptions;
    gs.score = 0;
    gs.gameType = GAME_TYPE_ARCADE;
    game_program = savedProgram;
}

// A game played from the menus through the program's own switch and fade: started with
// START, taken to the pause screen with Escape and back with its RESUME, over the game's
// screens with the program's side of the menus recorded.
class GameSwitchPauseTest : public screenstest::ScreensFixture
{
protected:
    void FillHooks(_AppHooks *hooks) override
    {
        hooks->goFromMenusToGame = GameGoFromMenusToGame;
        hooks->goFromGameToMenus = GameGoFromGameToMenus;
    }
    void SetUp() override
    {
        ScreensFixture::SetUp();
        savedProgram = game_program;
        GameFadeReset();
        EngFrameTiming.frameTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        GameFadeReset();
        // The switch to the menus started the menus' sparkles.
        AppViewShutdownEffects();
        game_program = savedProgram;
        ScreensFixture::TearDown();
    }

    // The fade runs to its end: the switch, then its callback.
    void RunFade()
    {
        for (int step = 0; step < 100 && GameFadeIsFading(); step++)
        {
            EngFrameTiming.currentTime += 0.05;
            GameFadeTick(EngFrameTiming.currentTime);
        }
        ASSERT_FALSE(GameFadeIsFading());
    }
    // Play goes on until the turret can shoot.
    void PlayUntilItCanShoot()
    {
        ProgramDouble::GuiOn() = false;
        for (int tick = 0; tick < 600 && !PlinxCanShoot(); tick++)
            TickGame();
        ASSERT_TRUE(PlinxCanShoot());
    }
    // A game of the type of `selectButton`, from the main menu and its set-up screen.
    void StartGameFromTheMenus(int selectButton)
    {
        Press(SelectGetWidget(selectButton));
        ASSERT_EQ(registry->GetCurrentScreen(), plinx_screen_main);
        Press(MainGetWidget(MAIN_START_GAME));
        ASSERT_NO_FATAL_FAILURE(RunFade());
        ASSERT_EQ(game_program.gameRunning, 1);
        ASSERT_NO_FATAL_FAILURE(PlayUntilItCanShoot());
    }
    void Shoot(int shots)
    {
        for (int i = 0; i < shots; i++)
        {
            ASSERT_NO_FATAL_FAILURE(PlayUntilItCanShoot());
            GameMouseButton(0, true);
            GameMouseButton(0, false);
        }
    }
    // Escape in play: the program's switch leaves the game for the pause screen.
    void EscapeToThePauseScreen()
    {
        EngKeyStates[ENG_VK_ESCAPE] = 2;
        TickGame();
        ASSERT_NO_FATAL_FAILURE(RunFade());
        ASSERT_EQ(game_program.gameRunning, 0);
        ASSERT_EQ(game_program.targetScreen, plinx_screen_pause);
        ProgramDouble::GuiOn() = true;
        ASSERT_TRUE(registry->GotoScreen(plinx_screen_pause, nullptr));
    }
    void Resume()
    {
        Press(PauseGetWidget(PAUSE_RESUME));
        ASSERT_NO_FATAL_FAILURE(RunFade());
    }

    _GameProgramState savedProgram;
};

// Back in a STRATEGIC game with the pause screen's RESUME: the game goes on where it was
// left, nothing new starts, and the log says no game started.
TEST_F(GameSwitchPauseTest, AGameResumedFromThePauseScreenIsNoNewStart)
{
    ASSERT_NO_FATAL_FAILURE(StartGameFromTheMenus(SELECT_STRATEGIC));
    ASSERT_NO_FATAL_FAILURE(Shoot(1));
    ASSERT_NO_FATAL_FAILURE(EscapeToThePauseScreen());
    const _GameState &gs = GameState;
    ASSERT_EQ(gs.gameType, GAME_TYPE_STRATEGIC);
    const int score = gs.score, level = gs.level;
    const uint32_t seed = gs.rngSeed, draws = gs.rngDraws;
    const int started = rendertest::CountLog("Game started: ");
    ASSERT_EQ(started, 1) << LogText();

    ASSERT_NO_FATAL_FAILURE(Resume());
    EXPECT_EQ(game_program.gameRunning, 1);
    EXPECT_EQ(rendertest::CountLog("Game started: "), started) << LogText();
    EXPECT_EQ(gs.gameType, GAME_TYPE_STRATEGIC);
    EXPECT_EQ(gs.score, score);
    EXPECT_EQ(gs.level, level);
    EXPECT_EQ(gs.rngSeed, seed);
    EXPECT_EQ(gs.rngDraws, draws);
    EXPECT_EQ(gs.levelState, LEVEL_STATE_PLAY);
}

// The line the log writes when play goes to the pause screen names the pause and counts
// every shot of the game, those before an earlier pause too; a new game counts afresh.
TEST_F(GameSwitchPauseTest, ThePauseIsLoggedWithTheShotsOfTheWholeGame)
{
    auto pausedLine = [] {
        char line[96];
        snprintf(line, sizeof(line), "Paused the game after %d shots, score %d", PlinxGetGameShots(),
                 GameState.score);
        return std::string(line);
    };
    ASSERT_NO_FATAL_FAILURE(StartGameFromTheMenus(SELECT_ARCADE));
    ASSERT_NO_FATAL_FAILURE(Shoot(2));
    ASSERT_NO_FATAL_FAILURE(EscapeToThePauseScreen());
    EXPECT_EQ(PlinxGetGameShots(), 2);
    EXPECT_TRUE(LogHas(pausedLine())) << LogText();

    ASSERT_NO_FATAL_FAILURE(Resume());
    ASSERT_NO_FATAL_FAILURE(Shoot(1));
    ASSERT_NO_FATAL_FAILURE(EscapeToThePauseScreen());
    EXPECT_EQ(PlinxGetGameShots(), 3);
    EXPECT_TRUE(LogHas(pausedLine())) << LogText();
    EXPECT_FALSE(LogHas("Left the game")) << LogText();

    // QUIT GAME and START: a new game, paused before its first shot.
    Press(PauseGetWidget(PAUSE_QUIT));
    ASSERT_EQ(registry->GetCurrentScreen(), plinx_screen_main) << LogText();
    Press(MainGetWidget(MAIN_START_GAME));
    ASSERT_NO_FATAL_FAILURE(RunFade());
    ASSERT_NO_FATAL_FAILURE(PlayUntilItCanShoot());
    ASSERT_NO_FATAL_FAILURE(EscapeToThePauseScreen());
    EXPECT_EQ(rendertest::CountLog("Game started: "), 2) << LogText();
    EXPECT_TRUE(LogHas("Paused the game after 0 shots, score ")) << LogText();
}

// The program closed while a game is in play saves that game for later; when it cannot
// (its file's place taken by a folder) the player is told, once, and told again only when
// the failure comes back after a save that worked.
class GameSwitchSaveTest : public testkit::TempHomeTest
{
};

TEST_F(GameSwitchSaveTest, AGameInPlayThatCannotBeSavedAtTheCloseIsTold)
{
    _GameState &gs = GameState;
    _GameProgramState savedProgram = game_program;
    const _UserOptions savedOptions = gs.userOptions;
    PrefFolderSetup("Plinx", false, nullptr, false);
    ModulesSetupInfo info = {};
    info.userFileEncryption = USER_FILE_PLAIN;
    ModulesSetup(&info, nullptr);
    UserClass user(nullptr, "Plinx", 0);
    ASSERT_TRUE(user.CreateNewUser("ANN", "GB", 0));
    GameSetUser(&user);
    gs.userOptions.gameType = GAME_TYPE_ARCADE;
    gs.gameType = GAME_TYPE_ARCADE;
    gs.gameOver = 0;
    gs.testMode = 0;
    gs.levelState = LEVEL_STATE_PLAY;
    game_program.gameRunning = 1;
    const std::string savedGame = SaveGameGetFilename(0);
    auto toldGame = [&] {
        int told = 0;
        for (const testkit::MessageBoxCall &call : boxes->calls)
            told += call.title == "Problem Saving Game";
        return told;
    };

    ASSERT_TRUE(testkit::BlockTemporaryNames(savedGame));
    GameSaveUser(0);
    ASSERT_EQ(toldGame(), 1) << LogText();
    EXPECT_NE(boxes->calls.back().text.find(savedGame), std::string::npos) << boxes->calls.back().text;
    EXPECT_FALSE(testkit::FileExists(savedGame));
    GameSaveUser(0);
    EXPECT_EQ(toldGame(), 1) << "the same failure is told once";
    testkit::FreeTemporaryNames(savedGame);
    GameSaveUser(0);
    EXPECT_TRUE(testkit::FileExists(savedGame));
    EXPECT_EQ(toldGame(), 1);
    ASSERT_TRUE(testkit::BlockTemporaryNames(savedGame));
    GameSaveUser(0);
    EXPECT_EQ(toldGame(), 2) << "back after a save that worked, it is told again";
    testkit::FreeTemporaryNames(savedGame);

    GameSetUser(nullptr);
    ModulesShutdown();
    PrefFolderShutdown();
    gs.userOptions = savedOptions;
    game_program = savedProgram;
}

} // namespace

namespace
{

struct BallEffectCalls
{
    std::vector<int> sounds;  // ball types whose loop was asked for
    int explosionBalls = 0, wildcardBalls = 0;
};
BallEffectCalls ball_effect_calls;

// A game back from the pause screen (or its saved file) with a wildcard ball loaded and
// an exploding ball in flight: once the fade in is over, both sparkle and sound again,
// each once, where a new game's special balls would.
TEST(GameSwitchTest, SpecialBallsComingBackSparkleAndSoundOnceTheFadeIsOver)
{
    _GameState &gs = GameState;
    _GameProgramState savedProgram = game_program;
    const _GameState savedGame = gs;
    ball_effect_calls = {};
    _ViewHooks hooks = {};
    hooks.soundPlaySpecial = [](int type) { ball_effect_calls.sounds.push_back(type); };
    hooks.effectsStartExplosionBall = [](_Vector3d *) { return ball_effect_calls.explosionBalls++; };
    hooks.effectsStartWildcardBall = [](_Vector3d *) { return ball_effect_calls.wildcardBalls++; };
    ViewSetHooks(&hooks);

    gs.levelState = LEVEL_STATE_PLAY;
    gs.gameOver = 0;
    gs.currentBall = BALL_WILDCARD;
    gs.movingCount = 2;
    gs.movingList[0].type = 2;
    gs.movingList[1].type = BALL_EXPLODING;
    GameFadeStart(nullptr, nullptr, 1.0);
    GameSwitchToGame();
    GameRestartBallEffectsAfterFade();
    EXPECT_TRUE(ball_effect_calls.sounds.empty()) << "a loop is not started while the fade runs";
    GameFadeReset();
    GameRestartBallEffectsAfterFade();
    GameRestartBallEffectsAfterFade();
    EXPECT_EQ(ball_effect_calls.sounds, (std::vector<int>{BALL_EXPLODING, BALL_WILDCARD}));
    EXPECT_EQ(ball_effect_calls.explosionBalls, 1);
    EXPECT_EQ(ball_effect_calls.wildcardBalls, 1);
    EXPECT_EQ(gs.movingList[1].explodingEffect, 0);
    EXPECT_EQ(gs.movingList[0].explodingEffect, -1);
    EXPECT_EQ(gs.turretWildcardEffect, 0);
    // Once only: effects that end later (a ball landing, a loop the rules stop) are not
    // started again by the frames after the fade.
    gs.turretWildcardEffect = -1;
    gs.movingList[1].explodingEffect = -1;
    GameRestartBallEffectsAfterFade();
    EXPECT_EQ(ball_effect_calls.sounds.size(), 2u);
    EXPECT_EQ(gs.turretWildcardEffect, -1);

    // A level still starting loads its ball when play begins, not here.
    ball_effect_calls = {};
    gs.levelState = LEVEL_STATE_START;
    GameSwitchToGame();
    GameRestartBallEffectsAfterFade();
    EXPECT_TRUE(ball_effect_calls.sounds.empty());
    EXPECT_EQ(gs.turretWildcardEffect, -1);

    ViewSetHooks(nullptr);
    gs = savedGame;
    game_program = savedProgram;
}

} // namespace

namespace
{

struct LoopCalls
{
    std::vector<int> looped; // slots asked to loop
    std::vector<std::pair<int, float>> levels;
};
LoopCalls loop_calls;

// A game back from the pause screen with a ball in flight and the grid rolling: the rules'
// ticks during the fade in marked the roll loops as running, but looped sounds wait for the
// fade, so they were not heard. Once the fade is over the loops sound again, the descent's
// at the level the rules gave it; loops the rules do not hold stay silent.
TEST(GameSwitchTest, RollLoopsComingBackSoundOnceTheFadeIsOver)
{
    _GameState &gs = GameState;
    _GameProgramState savedProgram = game_program;
    const _GameState savedGame = gs;
    _ViewHooks hooks = {};
    hooks.soundPlayLooped = [](int slot) { loop_calls.looped.push_back(slot); };
    hooks.soundSetLevel = [](int slot, float level) { loop_calls.levels.push_back({slot, level}); };
    ViewSetHooks(&hooks);

    struct
    {
        int movingCount;
        uint8_t arcadeRollOn, strategicRollOn;
        std::vector<int> looped;
    } cases[] = {
        {1, 1, 0, {SOUND_BALL_ROLLING, SOUND_ARCADE_ROLL}},
        {0, 0, 1, {SOUND_STRATEGIC_ROLL}},
        {0, 0, 0, {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "balls in flight " << c.movingCount << ", arcade "
                                        << (int)c.arcadeRollOn << ", strategic " << (int)c.strategicRollOn);
        loop_calls = {};
        gs.levelState = LEVEL_STATE_PLAY;
        gs.gameOver = 0;
        gs.currentBall = 1;
        gs.movingCount = c.movingCount;
        gs.movingList[0].type = 2;
        gs.rollingSoundOn = 0;
        gs.arcadeRollLevel = 0.4f;
        GameFadeStart(nullptr, nullptr, 1.0);
        GameSwitchToGame();
        GameRestartBallEffectsAfterFade();
        gs.arcadeRollOn = c.arcadeRollOn;
        gs.strategicRollOn = c.strategicRollOn;
        EXPECT_TRUE(loop_calls.looped.empty()) << "nothing is asked for while the fade runs";
        GameFadeReset();
        GameRestartBallEffectsAfterFade();
        GameRestartBallEffectsAfterFade();
        EXPECT_EQ(loop_calls.looped, c.looped);
        EXPECT_EQ(gs.rollingSoundOn, c.movingCount > 0 ? 1 : 0);
        if (c.arcadeRollOn)
        {
            EXPECT_EQ(loop_calls.levels, (std::vector<std::pair<int, float>>{{SOUND_ARCADE_ROLL, 0.4f}}));
        }
    }

    ViewSetHooks(nullptr);
    gs = savedGame;
    game_program = savedProgram;
}

} // namespace
