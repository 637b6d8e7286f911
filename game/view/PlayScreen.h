// The play screen drawn on the 640x480 virtual screen: borders with their tint, the
// bottom bar with score and caption, the grid balls and every animated ball, the turret,
// the loaded and next balls, the puzzle's next-ball strip, the lives, the online place
// box and the level captions; also the game's textures, the game font and the menu
// background pictures. Reads GameState; never changes anything play depends on (its
// random looks come from a generator of its own).
//
// Field coordinates (x -1..1, y -1..1 down) map to design pixels as
// (320 + 240 x fieldScale x x, 240 + 240 x y): 240 design pixels per unit both ways, so
// balls stay round and the hexagonal rows pack.
#pragma once
#include <cstdint>

#include "EngTypes.h"

class EngFont;
class EngTexture;

// ---- Graphics ---------------------------------------------------------------------------------
// Makes missing roll frames, then loads every play-screen texture and the game font; on a
// failure reports which texture and answers 0 (nothing stays loaded).
char PlinxCreateGraphics();
void PlinxReleaseGraphics();
bool PlayScreenGraphicsCreated();
// The menu background, title and maker's logo, each loaded once; 0 when one fails.
char PlinxMenuCreateGraphics();
void PlinxMenuReleaseGraphics();
// Places the menu pictures for the current screen (after every mode change).
void PlinxMenuLayout();
// Moves the title's tint and the logo's glow on by the frame time (set up on the first
// call): one run of the background, which its caller repeats as often as a frame runs it.
void PlinxMenuTick();
// Draws the menu background, then its title tinted and its logo glowing as the last tick
// left them.
void PlinxMenuRender();
// Whether a frame drawn now would show the title or logo in other colours than the last
// frame drawn (in the 8-bit levels a frame keeps); true before the first frame.
bool PlinxMenuLooksChanged();
// The title's colour (red, green, blue, each 0.5-1) and the logo's alpha (0.2-0.5) of the
// next frame.
void PlinxMenuGetLooks(float tint[3], float *glow);
// Back to the looks before the first tick (untinted title, faintest glow).
void PlinxMenuResetLooks();
// Where the logo goes (design units), as placed by the last layout.
const _Dimension *PlinxMenuGetLogoBox();
// Where the title's letters are drawn (design units, without their glow), as placed by the
// last layout: the menus keep their widgets out of it.
const _Dimension *PlinxMenuGetTitleLettersBox();

// ---- Game font --------------------------------------------------------------------------------
// The font of the score, captions and banners: the one handed over (see below), else one
// built from "Data/VeraBd.ttf" by PlinxCreateGraphics. NULL when neither exists.
EngFont *PlayScreenGetGameFont();
// Hands over a font someone else owns (the GUI's registry); NULL takes the own one back.
void PlayScreenSetGameFont(EngFont *font);

// ---- One frame ----------------------------------------------------------------------------------
// Draws the running game (inside a scene; sets 2D mode itself).
void RenderPlayScreen();
// One ball at field position (x, y): size 0-1 of a full ball (nothing at 0 or below),
// roll frame 0-70 (wrapped), spin in radians; `pulse` makes an exploding ball throb.
// Types outside 0-12 draw nothing.
void RenderDrawBall(float x, float y, float size, int type, float frame, float spin, char pulse);
void RenderDrawTurret();
// Grid balls, removal records and moving balls.
void RenderGridBalls();
// The stored frame (0-34) and mirroring for a roll value: whole part wrapped into 0-69,
// 35-69 drawn as 69 - f mirrored. NaN and infinities give frame 0.
void RenderGetRollFrame(float frame, int *stored, bool *mirrored);
// A ball's diameter in design pixels at size 1, across the field (squeezed on a wide screen).
float RenderGetBallDiameter();
// How much narrower a design pixel across is drawn than one down, to keep shapes on a
// screen of any shape (below 1 wider than 4:3, above 1 taller, 1 on 4:3).
float PlayScreenSqueeze();

// ---- Texts ------------------------------------------------------------------------------------
void PlinxRefreshScoreText();
void PlinxRefreshCaptionText();
const char *PlayScreenGetScoreText();
const char *PlayScreenGetCaptionText();
// The texts' scales relative to the normal one: 1 up to 7 characters, 5% less per
// character beyond (never below 0.3).
float PlayScreenGetScoreScale();
float PlayScreenGetCaptionScale();

// ---- Borders ----------------------------------------------------------------------------------
char BordersCreateGraphics();
void BordersReleaseGraphics();
// A new random tint (bright, differing from the current one), blended in or `atOnce`.
void BordersNewTint(char atOnce);
// Blends the tint toward its target by timeStep x 0.1 (clamped to 1); `force` blends
// all the way.
void BordersTick(char force);
void BordersRender();
void BordersComputeLayout();
void BordersGetTint(_ColourRGB *current, _ColourRGB *target);
// The geometry in design pixels: outer box of the borders, border width, the bottom bar
// and its two text boxes, the first (rightmost) lives icon, and the top border's current
// height.
struct _BordersLayout
{
    float outerX, outerWidth;
    float borderWidth;
    _Dimension bar;
    _Dimension scoreBox, captionBox;
    _Dimension livesIcon;
    float topHeight;
};
// The lives icons step this far to the left from the first one.
constexpr float PLAY_LIVES_STEP = 12.0f;
const _BordersLayout *BordersGetLayout();

// ---- Online place box ---------------------------------------------------------------------------
// The online part's place finder; until it registers its own, no place is ever found.
struct _PlaceFinder
{
    // A new game: its type and difficulty and the player's position display (0 full box
    // with the row's player and score, 1 short box, 2 off).
    void (*setup)(int gameType, int difficulty, int displayMode);
    // The score changed: 1 when it reached a new place and a new text was built.
    char (*findPlace)(int score);
    // Once per tick with the score: 1 when a scheduled calculation built a new text.
    char (*tick)(int score);
    // The place text and its position (from 0) in its online list; NULL when none.
    const char *(*getPlace)(int *position);
};
void PlayScreenSetPlaceFinder(const _PlaceFinder *finder);
// Plays a progress tone (row a, column b of the tone table, pitch); set by the sound side.
void PlayScreenSetToneHook(void (*playTone)(int a, int b, float pitch));
// At game start: the display from the player's options, the finder set up for the game.
void PlinxSetupPlaceFinder();
void PlinxUpdatePlace(int points, char force);
void PlinxTickPlace();
void PlinxRenderPlace();
// The place shown (position from 0 in its list), -1 none; the box's blend 0-1.
int PlayScreenGetPlace(float *blend);
// The text the place box shows ("" when none).
const char *PlayScreenGetPlaceText();
