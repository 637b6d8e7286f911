// Particle effects: what each effects level starts, the table of particle counts, the
// ball followers' slots, and drawing that pushes and pops the transform in pairs.
#include "ViewTestkit.h"

#include "EngParticles.h"

#include <cstring>

namespace
{
// Each test gets a new Effects object and sets its own effects levels; TearDown releases every
// system before deleting the object, so no particle system outlives the Effects that made it.
class EffectsTest : public viewtest::ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        GameState.fieldScale = 1.0f;
        effects = new Effects();
    }
    void TearDown() override
    {
        effects->ReleaseAll();
        delete effects;
        ViewTest::TearDown();
    }
    void SetLevels(int game, int menu)
    {
        // Both levels are stored narrowed to int8_t; 0 turns that group of effects off, and these
        // tests also use levels 1 and 3.
        GameState.userOptions.gameEffects = (int8_t)game;
        GameState.userOptions.menuEffects = (int8_t)menu;
    }

    Effects *effects = nullptr;
    // Six positions, one more than the five follower slots, so a test can ask for a ball that gets
    // no slot.
    _Vector3d positions[6] = {};
};

// With both levels at 0, every start call does nothing: ball starts return -1, the game tick
// reports that nothing runs and the menu effect never starts.
TEST_F(EffectsTest, LevelZeroStartsNothing)
{
    SetLevels(0, 0);
    const _Vector3d centre = {0, 0, 0}, scale = {1, 1, 1};
    const _ColourRGB white = {1, 1, 1};
    EXPECT_EQ(-1, effects->StartExplosionBall(&positions[0]));
    EXPECT_EQ(-1, effects->StartWildcardBall(&positions[0]));
    effects->StartExplosion(&centre, &scale);
    effects->StartRemoveEffect(&centre, &scale, &white);
    effects->StartMenuEffect();
    EXPECT_FALSE(effects->TickGameEffects());
    EXPECT_FALSE(effects->GetMenuEffect()->IsRunning());
}

TEST_F(EffectsTest, TheSixthExplodingBallIsRefused)
{
    SetLevels(3, 0);
    // Slots are handed out in order from 0, so the first five balls get 0 to 4.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(i, effects->StartExplosionBall(&positions[i]));
    rendertest::LogMark();
    EXPECT_EQ(-1, effects->StartExplosionBall(&positions[5]));
    EXPECT_TRUE(LogHas("No free systems"));
    // A stopped slot is the next one handed out.
    effects->StopExplosionBall(2);
    EXPECT_EQ(2, effects->StartExplosionBall(&positions[5]));
    rendertest::LogMark();
    // 5 is one past the last slot; it is rejected and logged instead of indexing past the table.
    effects->StopExplosionBall(5);
    EXPECT_TRUE(LogHas("Invalid ball num 5"));
    // -1 is also outside the slots; the test only requires that the call returns.
    effects->StopExplosionBall(-1);
}

TEST_F(EffectsTest, ParticleCountsFollowTheTable)
{
    // The expected maximum particle count for each kind at a requested count. For the menu, 100
    // gives 49 and 33 gives 16, while 0 gives 49, the same as 100. The game-over effect gives 605
    // whatever the count.
    struct Case
    {
        ParticleEffect::Kind kind;
        int count, maximum;
    } cases[] = {
        {ParticleEffect::KIND_MENU, 100, 49},          {ParticleEffect::KIND_MENU, 33, 16},
        {ParticleEffect::KIND_MENU, 0, 49},            {ParticleEffect::KIND_EXPLODING_BALL, 33, 1},
        {ParticleEffect::KIND_EXPLODING_BALL, 100, 6}, {ParticleEffect::KIND_WILDCARD_BALL, 60, 4},
        {ParticleEffect::KIND_EXPLOSION, 66, 53},      {ParticleEffect::KIND_REMOVE, 33, 6},
        {ParticleEffect::KIND_GAME_OVER, 0, 605},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " count " << c.count);
        EXPECT_EQ(c.maximum, ParticleEffect::MaxParticlesFor(c.kind, c.count));
    }
    // The menu effect as the levels make it.
    for (int level : {1, 3})
    {
        SetLevels(0, level);
        effects->StartMenuEffect();
        ASSERT_TRUE(effects->GetMenuEffect()->IsRunning());
        EXPECT_EQ(level == 3 ? 49 : 16, effects->GetMenuEffect()->GetSystem()->GetMaxParticles());
        effects->StopMenuEffect();
    }
    // Emission counts: at least one, base values at count 0.
    ParticleEffect explosion(ParticleEffect::KIND_EXPLOSION);
    // At count 33 and 0.8 the explosion's first burst is 26 particles, and the later count is held
    // at its floor of 1.
    explosion.SetupParameters(33, 0.8f, nullptr);
    EXPECT_EQ(26, explosion.GetParms()->firstCount);
    EXPECT_EQ(1, explosion.GetParms()->laterCount);
    // Count 0 gives the base value of 81 for the first burst.
    explosion.SetupParameters(0, 0.0f, nullptr);
    EXPECT_EQ(81, explosion.GetParms()->firstCount);
}

TEST_F(EffectsTest, AFollowerThatEndsByItselfKeepsItsSlotUntilStopped)
{
    SetLevels(3, 0);
    const int first = effects->StartWildcardBall(&positions[0]);
    ASSERT_EQ(0, first);
    // The system ends by itself (nothing left alive)...
    effects->GetWildcardBall(0)->DestroySystem();
    // Its slot stays taken, because only an explicit stop frees a slot.
    EXPECT_TRUE(effects->IsWildcardBallTaken(0));
    // ...so another ball gets another slot, and stopping the first leaves it alone.
    const int second = effects->StartWildcardBall(&positions[1]);
    EXPECT_EQ(1, second);
    // Stopping the first ball frees slot 0 and leaves the second ball's follower in slot 1
    // running.
    effects->StopWildcardBall(first);
    EXPECT_FALSE(effects->IsWildcardBallTaken(0));
    EXPECT_TRUE(effects->GetWildcardBall(1)->IsRunning());
}

TEST_F(EffectsTest, PositionSettersIgnoreNumbersOutsideTheSlots)
{
    SetLevels(3, 0);
    ASSERT_EQ(0, effects->StartExplosionBall(&positions[0]));
    // The numbers 5, 99 and -1 all fall outside the five slots, so these calls must neither move
    // nor claim any slot.
    effects->SetExplosionBallPosition(5, &positions[1]);
    effects->SetWildcardBallPosition(99, &positions[1]);
    effects->SetExplosionBallPosition(-1, &positions[1]);
    EXPECT_TRUE(effects->IsExplosionBallTaken(0));
    EXPECT_FALSE(effects->IsExplosionBallTaken(4));
}

TEST_F(EffectsTest, DrawingPushesOnlyWhenSomethingRunsAndPopsWhatItPushed)
{
    SetLevels(3, 0);
    rendertest::LogMark();
    // With nothing running nothing is drawn, and the "Not pushed" log would show a pop that had no
    // matching push.
    effects->RenderGameEffects();
    EXPECT_FALSE(LogHas("Not pushed"));
    EXPECT_EQ(0, recorder->CountKind(PLAT_REC_DRAW));
    ASSERT_EQ(0, effects->StartExplosionBall(&positions[0]));
    effects->RenderGameEffects();
    // Two draws in a row check that each frame's pushes and pops balance.
    effects->RenderGameEffects();
    EXPECT_FALSE(LogHas("Not pushed"));
    EXPECT_GT(recorder->CountKind(PLAT_REC_DRAW), 0);
}

// A device made again (full screen switched, a lost device) keeps what runs: the menu
// sparkles and a ball's follower go on with the same particles and draw again.
TEST_F(EffectsTest, ADeviceMadeAgainKeepsTheRunningEffectsAndTheirParticles)
{
    SetLevels(3, 3);
    ASSERT_TRUE(effects->CreateGraphics());
    effects->StartMenuEffect();
    ASSERT_EQ(0, effects->StartExplosionBall(&positions[0]));
    // Ten frames of ticking move the particles away from their starting values before the device
    // is remade.
    for (int tick = 0; tick < 10; tick++)
    {
        EngFrameTiming.currentTime += viewtest::FRAME;
        effects->TickMenuEffect();
        effects->TickGameEffects();
    }
    // The particle is copied by value, so the later byte comparison checks the kept state against
    // what it was before the release.
    const _EngParticle before = *effects->GetMenuEffect()->GetSystem()->GetParticles(0);

    effects->ReleaseGraphics();
    ASSERT_TRUE(effects->GetMenuEffect()->IsRunning());
    ASSERT_TRUE(effects->CreateGraphics());
    ASSERT_TRUE(effects->GetMenuEffect()->IsRunning());
    EXPECT_TRUE(effects->GetExplosionBall(0)->IsRunning());
    const _EngParticle *after = effects->GetMenuEffect()->GetSystem()->GetParticles(0);
    EXPECT_EQ(0, memcmp(&before, after, sizeof(before)));

    rendertest::LogMark();
    const int draws = recorder->CountKind(PLAT_REC_DRAW);
    effects->RenderMenuEffect();
    const int menuDraws = recorder->CountKind(PLAT_REC_DRAW) - draws;
    effects->RenderGameEffects();
    EXPECT_GT(menuDraws, 0);
    EXPECT_GT(recorder->CountKind(PLAT_REC_DRAW) - draws, menuDraws);
    // The "NSTP" log must not appear during the draws that follow the remade device.
    EXPECT_FALSE(LogHas("NSTP"));
}

TEST_F(EffectsTest, AllSystemsAtLevelThreeTickAndTheBurstsEnd)
{
    SetLevels(3, 3);
    const _Vector3d centre = {0.1f, -0.2f, 0}, scale = {2.2f, 2.2f, 2.2f};
    const _ColourRGB red = {1, 0, 0};
    // Five of each kind fills every follower slot.
    for (int i = 0; i < 5; i++)
    {
        effects->StartExplosionBall(&positions[i]);
        effects->StartWildcardBall(&positions[i]);
    }
    effects->StartExplosion(&centre, &scale);
    effects->StartRemoveEffect(&centre, &scale, &red);
    effects->StartGameOverEffect(0, 0.9f, 0);
    // The removal particles take the group's colour.
    const _EngParticle *particle = effects->GetRemove()->GetSystem()->GetParticles(0);
    // The group colour is red, so the green channel of the removal particles must be 0.
    EXPECT_FLOAT_EQ(0.0f, particle[0].colour[1]);
    // 120 frames is long enough for the single-shot bursts to end, while every tick still reports
    // something running.
    for (int tick = 0; tick < 120; tick++)
    {
        EngFrameTiming.currentTime += viewtest::FRAME;
        EXPECT_TRUE(effects->TickGameEffects());
    }
    // The bursts play once; the followers and the game-over effect go on.
    EXPECT_FALSE(effects->GetExplosion()->IsRunning());
    EXPECT_FALSE(effects->GetRemove()->IsRunning());
    EXPECT_TRUE(effects->GetExplosionBall(4)->IsRunning());
    EXPECT_TRUE(effects->GetGameOver()->IsRunning());
    effects->ResetGameEffects();
    // After the reset nothing runs, so the tick returns false.
    EXPECT_FALSE(effects->TickGameEffects());
}

// The game-over fire burns as hard as the turret is turned right: turned left it dies
// down to the small burst it starts again with, turned fully right it grows, and it never
// fills its pool.
TEST_F(EffectsTest, TheGameOverFireFollowsTheTurret)
{
    effects->StartGameOverEffect(0, 0.5f, 0);
    // A particle counts as alive when its age is above -1; the lambda counts these after the given
    // number of frames at the given strength.
    auto aliveAfter = [&](float angle, int ticks) {
        effects->SetGameOverStrength(angle);
        for (int tick = 0; tick < ticks; tick++)
        {
            EngFrameTiming.currentTime += viewtest::FRAME;
            effects->TickGameEffects();
        }
        EngParticles *system = effects->GetGameOver()->GetSystem();
        const _EngParticle *particles = system->GetParticles(0);
        int alive = 0;
        for (int i = 0; i < system->GetMaxParticles(); i++)
            alive += particles[i].age > -1.0f ? 1 : 0;
        return alive;
    };
    // Turned left at -1.2 for 180 frames, the fire keeps between 1 and 60 particles alive.
    const int left = aliveAfter(-1.2f, 180);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 60);
    const int right = aliveAfter(1.4f, 180);
    // Turned right at 1.4, more than twice as many particles live, yet fewer than half of the
    // 605-particle pool.
    EXPECT_GT(right, 2 * left);
    EXPECT_LT(right, 605 / 2);
}

TEST_F(EffectsTest, ANegativeGameOverStrengthEmitsNothing)
{
    effects->StartGameOverEffect(0, 0.5f, 0);
    ASSERT_TRUE(effects->GetGameOver()->IsRunning());
    // A negative strength sets the emission rate to 0, and a strength of 1.0 sets it to 90.
    effects->SetGameOverStrength(-1.2f);
    EXPECT_EQ(0u, effects->GetGameOver()->GetSystem()->GetParms()->emissionRate);
    effects->SetGameOverStrength(1.0f);
    EXPECT_EQ(90u, effects->GetGameOver()->GetSystem()->GetParms()->emissionRate);
    effects->StopGameOverEffect();
    EXPECT_FALSE(effects->GetGameOver()->IsRunning());
}
} // namespace
