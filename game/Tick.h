// The game tick: advances time, handles the escape and undo keys, runs the level states,
// moves the grid, flies the shot balls and bounces them off the walls, lands them in the
// grid, removes groups of three or more, drops balls cut off from the top, scores, and
// ends a life when the grid comes too low or a puzzle runs out of balls.
#pragma once

// A grid ball whose centre passes this line (with the scroll) ends the life.
constexpr float TICK_LOSS_LINE_Y = 0.53264f;

// Once per frame while a game runs (the GUI is off).
void TickGame();
// Leaves the game for the pause screen (escape from the menus' side).
void TickGoFromGameToPauseScreen();

// Lands moving ball `index` in cell (column, row): matching, removal, falling, scoring.
// False when the ball could not land (reported; the ball is gone).
char TickLandMovingBall(int index, int column, int row);
// Whether moving ball `index`, stepping to (newX, newY), hits the grid; on a hit it is
// landed (or, when nowhere fits, deleted) and true comes back. `lookAhead` (x, y) may be
// NULL.
char TickCheckMovingBallHittingGrid(int index, float newX, float newY, const float *lookAhead);
// The match search from (column, row) for `colour`, flagging matchMap; `first` starts a
// new search.
void TickCheckBallSequence(int column, int row, char first, int colour);
// Deletes record `index` of the moving-ball list; the later ones move down.
void TickRemoveMovingBall(int index);

// Drops every ball without a connection to row 0, scoring each with multiplier `m`;
// true when that ended play (the level is done).
char TickDropUnconnectedBalls(float multiplier);
void TickMoveGrid();
// Flies the moving balls by the tick's time (at most one cell), bouncing them off the
// walls and landing them.
void TickMoveBalls();
// Shortens a moving ball's step (dx, dy) of velocity (vx, vy) that reached a limit: the
// larger component becomes its limit, with its sign, and the other keeps the direction
// of (vx, vy).
void TickShortenStep(float vx, float vy, float limitX, float limitY, float *dx, float *dy);
void TickRemovingAndFallingBalls();
void TickPlay();
// The loss test of a tick in play.
void TickCheckLoss();
// Nothing in the field moves: no ball flies, shrinks or falls, the grid has no move of
// its own left to run (in per-shot mode it stands; in continuous mode it only goes on
// descending) and the next ball is loaded.
bool TickIsFieldAtRest();
