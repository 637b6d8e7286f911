// What a game coming back from the menus starts with.
#include <gtest/gtest.h>

#include <cstring>

#include "Game.h"
#include "GameState.h"

namespace
{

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

} // namespace
