// The play screen (see PlayScreen.h): its textures and font, the balls, turret, next
// balls, lives and texts of one frame, the menu background and the online place box.
//
// Sections: graphics, game font, texts, balls and turret, the frame, menu background,
// place box.
#include "PlayScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFile.h"
#include "EngFont.h"
#include "EngGlobals.h"
#include "EngMath.h"
#include "EngMisc.h"
#include "EngPrefFolder.h"
#include "EngTexture.h"
#include "GameState.h"
#include "Grid.h"
#include "Levels.h"
#include "Platform.h"
#include "Plinx.h"
#include "PlayScreenInternal.h"
#include "Puzzles.h"
#include "Rolls.h"

namespace
{
const float kTwoPi = 6.2831853f;
// The game font: rendered large and drawn small, so that the big captions stay sharp.
// At scale 1 its em is 11 design pixels.
const int kFontRenderSize = 44;
const float kFontEm = 11.0f;
// The score and caption texts at their normal scale, per bar height / 640.
const float kBarTextScale = 13.0f;
const int kSpecialTypes = 3; // wildcard, exploding, stone

struct
{
    bool created;
    EngTexture *bottom, *textBack, *boxBg, *turret, *turretEnd, *lives, *alpha;
    EngTexture *balls[ROLL_COLOURS][ROLL_FRAMES];
    EngTexture *special[kSpecialTypes];
    EngFont *ownFont;
    EngFont *givenFont;

    char scoreText[16];
    char captionText[64];
    float scoreScale, captionScale;

    // Looks of the next ball and the exploding ball's pulse: the view's own clocks.
    float nextFrame, nextAngle, pulseAngle;

    EngTexture *menuBg, *menuTitle, *menuLogo;
    _Dimension menuBgBox, menuTitleBox, menuTitleLetters, menuLogoBox;

    _PlaceFinder finder;
    void (*playTone)(int a, int b, float pitch);
    int placeDisplay;    // 0 full box, 1 short box, 2 off
    int place;           // position (from 0) in its online list; -1 none
    char placeText[128];
    float placeTime;     // seconds since the box was (re)started
    bool placeShown;
} s_play;

const float kPlaceFadeIn = 0.5f, kPlaceHold = 3.0f, kPlaceFadeOut = 0.5f;

EngTexture *NewTexture()
{
    return new (std::nothrow) EngTexture(nullptr, 1);
}

void FreeTexture(EngTexture *&texture)
{
    delete texture;
    texture = nullptr;
}

// Loads `file` into a new texture in `slot`; reports `message` on failure.
bool Load(EngTexture *&slot, const char *file, char alpha, const char *message)
{
    if (!slot)
        slot = NewTexture();
    if (slot && slot->LoadFromFile(file, alpha, alpha ? ENG_ALPHA_FROM_FILE : ENG_ALPHA_OPAQUE, 0))
        return true;
    DebugError(ENG_FUNC, "%s", message);
    return false;
}

// A roll frame texture of the frame size placed round its centre; released otherwise.
bool PlaceFrame(EngTexture *slot)
{
    if (slot->GetWidth() != ROLL_SIZE || slot->GetHeight() != ROLL_SIZE)
    {
        slot->Release();
        return false;
    }
    slot->PositionPure(-0.5f, -0.5f, 1.0f, 1.0f);
    return true;
}

// A roll frame that loads and has the frame size.
bool LoadFrame(EngTexture *&slot, const char *file)
{
    if (!slot)
        slot = NewTexture();
    return slot && slot->LoadFromFile(file, 1, ENG_ALPHA_FROM_FILE, 0) && PlaceFrame(slot);
}

// A roll frame made in memory, for a run whose frames cannot be stored.
bool MakeFrameInMemory(EngTexture *&slot, int colour, int frame)
{
    if (!slot)
        slot = NewTexture();
    return slot && TexGenMakeRollTexture(colour, frame, slot) && PlaceFrame(slot);
}

// Every frame, read once. A frame that does not load is made (again) from the packed
// sheets and loaded once more: a fresh per-user folder gets all of its frames made at the
// first miss, and one damaged file does not stop every later start. When frames cannot be
// stored (a full disk, a folder that cannot be written), the missing ones are made in
// memory for this run, and the next start tries to store them again.
bool LoadBallTextures()
{
    bool storing = true;
    bool loaded = true;
    // The folder once for all 350 frames, kept here: the folder's buffer is shared.
    char folder[1024] = "";
    if (const char *rolls = PrefFolderGetSubFolder("Rolls", true))
        snprintf(folder, sizeof(folder), "%s", rolls);
    for (int colour = 0; colour < ROLL_COLOURS && loaded; colour++)
    {
        for (int frame = 0; frame < ROLL_FRAMES && loaded; frame++)
        {
            // The name's buffer is shared: kept here across the generation.
            char file[1024] = "";
            if (const char *name = TexGenMakeRollFilenameIn(folder, colour, frame))
                snprintf(file, sizeof(file), "%s", name);
            EngTexture *&slot = s_play.balls[colour][frame];
            // A frame not stored yet (a first start, a deleted file) is made without a
            // failed load: only a stored frame that does not load is an error.
            bool stored = file[0] && EngFileExists(file, false);
            if (stored && LoadFrame(slot, file))
                continue;
            if (file[0] && storing)
            {
                if (stored)
                {
                    DebugError(ENG_FUNC, "Remaking damaged roll texture <%s>", file);
                    EngFileDelete(file, false);
                }
                if (TexGenShowWindowAndCreateRolls() && LoadFrame(slot, file))
                    continue;
                storing = false;
            }
            loaded = MakeFrameInMemory(slot, colour, frame);
        }
    }
    TexGenReleaseRollSources();
    if (!loaded)
        DebugError(ENG_FUNC, "Could not load ball textures");
    return loaded;
}

bool BuildOwnFont()
{
    if (!s_play.ownFont)
        s_play.ownFont = new (std::nothrow) EngFont();
    if (!s_play.ownFont)
        return false;
    if (s_play.ownFont->IsCreated())
        return true;
    EngFontGlyphEffects shadow = {};
    shadow.border = 2;
    shadow.extraWidth = 5;
    shadow.extraHeight = 5;
    shadow.shadowFactor0 = 0.0f;
    shadow.shadowFactor1 = 0.85f;
    shadow.blurPasses1 = 3;
    s_play.ownFont->SetGlyphEffects(&shadow);
    // Glyphs of `kFontRenderSize` points at 150 dpi, shown with an em of kFontEm; lines
    // 1.2 em apart, the baseline 0.8 em down.
    const float scale = kFontEm / (float)kFontRenderSize * (72.0f / 150.0f);
    if (!s_play.ownFont->CreateFromFontFile("Data/VeraBd.ttf", 1, 0, kFontRenderSize, 32, 127, nullptr, 0, scale,
                                            scale, 0.4f * kFontEm, 0.2f * kFontEm, 0, 0, 0, 0, 1))
    {
        DebugError(ENG_FUNC, "Could not build the game font from <Data/VeraBd.ttf>");
        return false;
    }
    return true;
}

float TextScaleForLength(const char *text)
{
    int length = (int)strlen(text);
    float scale = length <= 7 ? 1.0f : 1.0f - (float)(length - 7) * 0.05f;
    return std::max(0.3f, scale);
}

// The world transform of a square of `pixels` design pixels turned by `angle` (radians,
// counter-clockwise on the screen) centred on field position (x, y). The sizes are the
// field's across, squeezed as its x positions are on a screen wider than 4:3: turned, the
// square is squeezed across the screen alone, so that it keeps its shape there.
void SetSquareTransform(float x, float y, float pixelsWide, float pixelsHigh, float angle)
{
    const _GameState &gs = GameState;
    const float squeeze = PlayScreenSqueeze();
    float c = cosf(angle), s = sinf(angle);
    EngMatrix m;
    m.m[0] = pixelsWide * c / 320.0f;
    m.m[1] = pixelsWide * s / (240.0f * squeeze);
    m.m[4] = -pixelsHigh * s / 320.0f;
    m.m[5] = pixelsHigh * c / (240.0f * squeeze);
    m.m[12] = PLAY_PIXELS_PER_UNIT / 320.0f * gs.fieldScale * x;
    m.m[13] = -y * PLAY_PIXELS_PER_UNIT / 240.0f;
    EngMainDevice->SetTransformMatrix(&m);
}
} // namespace

// ---- Graphics -------------------------------------------------------------------------------------

char PlinxCreateGraphics()
{
    if (s_play.created)
        return 1;
    bool ok = Load(s_play.bottom, "Data/Bottom.jpg", 0, "Could not load bottom back texture") &&
              Load(s_play.textBack, "Data/TextBack.bmp", 0, "Could not load text back texture") &&
              Load(s_play.boxBg, "Data/BoxBg.png", 1, "Could not load box bg texture") &&
              Load(s_play.turret, "Data/Turret.png", 1, "Could not load turret texture") &&
              Load(s_play.turretEnd, "Data/TurretEnd.tga", 1, "Could not load turret end texture") &&
              Load(s_play.lives, "Data/Turret.png", 1, "Could not load lives texture") && BordersCreateGraphics() &&
              Load(s_play.alpha, "Data/RollAlpha.tga", 1, "Could not load ball alpha texture") &&
              LoadBallTextures();
    for (int i = 0; ok && i < kSpecialTypes; i++)
    {
        char file[32];
        snprintf(file, sizeof(file), "Data/%d.tga", i + 1);
        if (!s_play.special[i])
            s_play.special[i] = NewTexture();
        ok = s_play.special[i] && s_play.special[i]->LoadFromFile(file, 1, ENG_ALPHA_FROM_FILE, 0) &&
             s_play.special[i]->CopyAlphaChannelFromAnotherTexture(s_play.alpha, 0, 0, -1, -1, 0, 0, -1, -1);
        if (!ok)
            DebugError(ENG_FUNC, "Could not load special textures");
        else
            s_play.special[i]->PositionPure(-0.5f, -0.5f, 1.0f, 1.0f);
    }
    if (ok)
    {
        s_play.turret->PositionPure(-0.5f, -1.0f, 1.0f, 1.0f);
        s_play.turretEnd->PositionPure(-0.5f, -0.5f, 1.0f, 1.0f);
    }
    // The font is not a texture of the table: without it the texts are left out.
    if (ok && !s_play.givenFont)
        BuildOwnFont();
    if (!ok)
    {
        PlinxReleaseGraphics();
        return 0;
    }
    s_play.created = true;
    EditorViewCreateGraphics();
    return 1;
}

void PlinxReleaseGraphics()
{
    EditorViewReleaseGraphics();
    for (EngTexture **slot : {&s_play.bottom, &s_play.textBack, &s_play.boxBg, &s_play.turret, &s_play.turretEnd,
                              &s_play.lives, &s_play.alpha})
        FreeTexture(*slot);
    for (auto &colour : s_play.balls)
        for (EngTexture *&frame : colour)
            FreeTexture(frame);
    for (EngTexture *&special : s_play.special)
        FreeTexture(special);
    BordersReleaseGraphics();
    if (s_play.ownFont)
    {
        s_play.ownFont->Destroy();
        delete s_play.ownFont;
        s_play.ownFont = nullptr;
    }
    s_play.created = false;
}

bool PlayScreenGraphicsCreated()
{
    return s_play.created;
}

// ---- Game font --------------------------------------------------------------------------------------

EngFont *PlayScreenGetGameFont()
{
    if (s_play.givenFont)
        return s_play.givenFont;
    return s_play.ownFont && s_play.ownFont->IsCreated() ? s_play.ownFont : nullptr;
}

void PlayScreenSetGameFont(EngFont *font)
{
    s_play.givenFont = font;
}

void PlayScreenDrawText(const char *text, float x, float y, float scale, float r, float g, float b, float a,
                        float wrapWidth)
{
    EngFont *font = PlayScreenGetGameFont();
    if (!font || !text || !text[0] || !(scale > 0.0f))
        return;
    char didPrepare = 0;
    EngFontPrepareForDrawingWithOrientationIfNeeded(ENG_FONT_RATIO_DESIGN, &didPrepare);
    font->SetScale(scale, scale);
    font->SetColour(r, g, b, a);
    if (wrapWidth > 0.0f)
    {
        // Measured first, then drawn with its middle where a one-line text stands; x is
        // the middle of every line.
        float height = 0.0f;
        font->DrawMultilineText(x, 0.0f, wrapWidth, 200.0f, 1, 0, text, 0, 0, nullptr, &height, nullptr, nullptr);
        font->DrawMultilineText(x, y - height * 0.5f, wrapWidth, 200.0f, 1, 0, text, 1, 0, nullptr, nullptr, nullptr,
                                nullptr);
    }
    else
        font->DrawString(x, y, 1, 1, text, 0);
    font->SetScale(1.0f, 1.0f);
    font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    if (didPrepare)
        EngFontRestoreAfterDrawing();
}

// ---- Texts ------------------------------------------------------------------------------------------

void PlinxRefreshScoreText()
{
    snprintf(s_play.scoreText, sizeof(s_play.scoreText), "%d", (int)GameState.score);
    s_play.scoreScale = TextScaleForLength(s_play.scoreText);
}

void PlinxRefreshCaptionText()
{
    LevelsFormatCaptionText(s_play.captionText, sizeof(s_play.captionText));
    s_play.captionScale = TextScaleForLength(s_play.captionText);
}

const char *PlayScreenGetScoreText()
{
    return s_play.scoreText;
}

const char *PlayScreenGetCaptionText()
{
    return s_play.captionText;
}

float PlayScreenGetScoreScale()
{
    return s_play.scoreScale;
}

float PlayScreenGetCaptionScale()
{
    return s_play.captionScale;
}

// ---- Balls and turret -----------------------------------------------------------------------------

float PlayScreenPixelX(float x)
{
    return 320.0f + PLAY_PIXELS_PER_UNIT * GameState.fieldScale * x;
}

float PlayScreenPixelY(float y)
{
    return 240.0f + PLAY_PIXELS_PER_UNIT * y;
}

void PlayScreenResetTransform()
{
    if (EngMainDevice)
        EngMainDevice->ResetTransformMatrix();
}

void RenderGetRollFrame(float frame, int *stored, bool *mirrored)
{
    // Wrapped before the conversion: a huge value or NaN must not reach the int.
    float wrapped = std::isfinite(frame) ? std::fmod(frame, 70.0f) : 0.0f;
    int f = (int)wrapped;
    if (f < 0)
        f += 70;
    f = std::min(69, std::max(0, f));
    bool mirror = f >= 35;
    if (mirror)
        f = 69 - f;
    *stored = f;
    *mirrored = mirror;
}

float PlayScreenSqueeze()
{
    return GridGetFittingScale();
}

float RenderGetBallDiameter()
{
    const _GameState &gs = GameState;
    return 2.0f * gs.ballRadius * PLAY_PIXELS_PER_UNIT * gs.fieldScale;
}

namespace
{
// The picture of a ball of `type` at roll frame `frame`, and whether it is drawn mirrored;
// NULL for no ball or before the pictures are made.
EngTexture *BallPicture(int type, float frame, bool *mirrored)
{
    *mirrored = false;
    if (type < 0 || type >= BALL_NUM_TYPES || !s_play.created)
        return nullptr;
    if (type >= BALL_NUM_COLOURS)
        return s_play.special[type - BALL_NUM_COLOURS];
    int stored;
    RenderGetRollFrame(frame, &stored, mirrored);
    return s_play.balls[type][stored];
}

// Draws a ball of `type` as RenderDrawBall does, with its picture found already.
void DrawBallPicture(EngTexture *texture, bool mirrored, float x, float y, float size, int type, float spin,
                     char pulse)
{
    if (!texture || !(size > 0.0f) || !EngMainDevice)
        return;
    const _GameState &gs = GameState;
    float turn = -spin;
    if (type >= BALL_NUM_COLOURS)
        turn -= type == BALL_STONE ? gs.slowAngle : gs.throbAngle;
    float pixels = RenderGetBallDiameter() * std::min(size, 4.0f);
    SetSquareTransform(x, y, pixels, pixels, turn);
    static const _Dimension kMirrored = {0.0f, 1.0f, 1.0f, 0.0f};
    texture->SetTextureCoordinatesFromDimension(mirrored ? &kMirrored : nullptr);
    if (type == BALL_EXPLODING && pulse)
    {
        float light = 0.5f + 0.5f * std::fabs(sinf(s_play.pulseAngle));
        texture->SetColour(light, light, light, 1.0f);
        texture->Draw();
        texture->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    }
    else
        texture->Draw();
}
} // namespace

void RenderDrawBall(float x, float y, float size, int type, float frame, float spin, char pulse)
{
    bool mirrored;
    EngTexture *texture = BallPicture(type, frame, &mirrored);
    DrawBallPicture(texture, mirrored, x, y, size, type, spin, pulse);
}

void RenderDrawTurret()
{
    const _GameState &gs = GameState;
    if (!s_play.created || !EngMainDevice)
        return;
    // The barrel's quad reaches 0.31 up from the pivot and 0.1 across; the cap is 32 x 24.
    const float unit = PLAY_PIXELS_PER_UNIT * gs.fieldScale;
    // The barrel points where the shot goes and reaches the loaded ball as the screen shows
    // them. A field too wide to fit (STRATEGIC's largest) is narrowed across more than the
    // screen's shape asks, so field x shrinks against field y: the path turns steeper than
    // the turret's angle and the loaded ball stands off the barrel's end. On a field that
    // fits this is the turret's own angle and length.
    const float squeeze = PlayScreenSqueeze();
    float shown = gs.turretAngle, stretch = 1.0f;
    if (gs.fieldScale > 0.0f && gs.fieldScale < squeeze)
    {
        const float across = gs.fieldScale * sinf(gs.turretAngle), up = squeeze * cosf(gs.turretAngle);
        shown = atan2f(across, up);
        stretch = std::hypot(across, up) / gs.fieldScale;
    }
    SetSquareTransform(gs.turretX, gs.turretY, 0.1f * unit, 0.31f * unit * stretch, -shown);
    s_play.turret->Draw();
    SetSquareTransform(gs.turretX, gs.turretY, 32.0f * gs.fieldScale, 24.0f * gs.fieldScale, -shown);
    s_play.turretEnd->Draw();
}

void RenderGridBalls()
{
    const _GameState &gs = GameState;
    const int columns = std::min((int)gs.gridColumns, (int)GRID_MAX_COLUMNS);
    // The grid's balls show pictures of many roll frames: their objects are asked for
    // together before the balls are drawn (see EngTexture::AskForDrawing).
    const _GridCell *cells[GRID_CELLS];
    EngTexture *pictures[GRID_CELLS] = {};
    bool mirrored[GRID_CELLS];
    int count = 0;
    for (int column = 0; column < columns; column++)
        for (int row = 0; row < GRID_ROWS; row++)
        {
            const _GridCell &cell = gs.grid[column][row];
            if (cell.type == BALL_EMPTY)
                continue;
            cells[count] = &cell;
            pictures[count] = BallPicture(cell.type, cell.rollPhase + gs.rollAngle, &mirrored[count]);
            count++;
        }
    EngTexture::AskForDrawing(pictures, count);
    for (int i = 0; i < count; i++)
        DrawBallPicture(pictures[i], mirrored[i], cells[i]->x, cells[i]->y + gs.scroll, gs.gridBallScale,
                        cells[i]->type, cells[i]->spin, 1);
    const int removing = std::min((int)gs.removingCount, (int)MAX_ANIMATED_BALLS);
    for (int i = 0; i < removing; i++)
    {
        const _RemovingBall &ball = gs.removingList[i];
        RenderDrawBall(ball.x, ball.y + gs.scroll, ball.timer, ball.type, ball.rollPhase + gs.rollAngle, ball.spin, 1);
    }
    const int moving = std::min((int)gs.movingCount, (int)MAX_MOVING_BALLS);
    for (int i = 0; i < moving; i++)
    {
        const _MovingBall &ball = gs.movingList[i];
        RenderDrawBall(ball.x, ball.y, 1.0f, ball.type, ball.rollPhase, ball.angle, 1);
    }
}

// ---- The frame --------------------------------------------------------------------------------------

void PlayScreenDrawBar(const _Dimension *bar)
{
    if (PuzzlesIsEditing() && !GameState.testMode && EditorViewDrawBar(bar))
        return;
    if (!s_play.bottom || bar->w <= 0.0f)
        return;
    s_play.bottom->PositionRatioed(bar->x, bar->y, bar->w, bar->h);
    s_play.bottom->Draw();
}

namespace
{
void DrawBarText(const _Dimension &box, const char *text, float scale)
{
    if (box.w <= 0.0f)
        return;
    s_play.textBack->PositionRatioed(box.x + 2.0f, box.y + 2.0f, box.w - 4.0f, box.h - 4.0f);
    s_play.textBack->Draw();
    EngFont *font = PlayScreenGetGameFont();
    if (!font || !text[0])
        return;
    // The normal scale follows the bar's height; a text too wide for a narrow field's
    // box is made to fit.
    float textScale = kBarTextScale * BordersGetLayout()->bar.h / 640.0f * scale;
    float width = font->GetStringWidth(text) * textScale;
    if (width > box.w * 0.88f)
        textScale *= box.w * 0.88f / width;
    PlayScreenDrawText(text, box.x + box.w * 0.5f, box.y + box.h * 0.5f, textScale, 1.0f, 0.93f, 0.75f, 1.0f);
}

// The puzzle's remaining next balls in a row left of the turret, sliding right while the
// next ball loads, and shrinking past the field's left edge.
void DrawNextBallStrip()
{
    const _GameState &gs = GameState;
    const float r = gs.ballRadius;
    const int count = std::min((int)gs.nextBallCount, (int)PUZZLE_MAX_NEXT_BALLS);
    for (int i = 1; i <= count; i++)
    {
        float x = gs.turretX - (float)i * r - (1.0f - gs.turretLoad) * r;
        float size = 0.45f;
        float inside = (x - gs.leftWall) / (0.45f * r);
        if (inside < 1.0f)
            size *= std::max(0.0f, inside);
        if (size <= 0.0f)
            break;
        RenderDrawBall(x, 1.05f * r + gs.turretY, size, gs.nextBallList[i - 1], s_play.nextFrame,
                       s_play.nextAngle, 0);
    }
}

void DrawTurretBalls()
{
    const _GameState &gs = GameState;
    const float r = gs.ballRadius;
    const float load = std::min(1.0f, std::max(0.0f, gs.turretLoad));
    const bool strip = gs.nextListInUse && gs.nextBallCount > 0;
    if (strip)
        DrawNextBallStrip();
    if (gs.nextBall != BALL_EMPTY)
    {
        if (!gs.nextListInUse || load >= 1.0f)
            RenderDrawBall(gs.turretX, gs.turretY, 0.6f * load, gs.nextBall, s_play.nextFrame, s_play.nextAngle, 1);
        else
            RenderDrawBall(gs.turretX - r * (1.0f - load), gs.turretY + 1.05f * r * (1.0f - load),
                           (1.0f - load) * 0.45f + load * 0.6f, gs.nextBall, s_play.nextFrame, s_play.nextAngle, 1);
    }
    if (gs.currentBall != BALL_EMPTY)
        RenderDrawBall(gs.turretBallX, gs.turretBallY, load < 1.0f ? 0.6f + 0.4f * load : 1.0f, gs.currentBall,
                       gs.turretBallPhase, gs.turretAngle, 1);
}

void DrawLives()
{
    const _GameState &gs = GameState;
    const _Dimension &icon = BordersGetLayout()->livesIcon;
    for (int i = 0; i < std::min((int)gs.lives, 20); i++)
    {
        s_play.lives->PositionRatioed(icon.x - PLAY_LIVES_STEP * (float)i, icon.y, icon.w, icon.h);
        s_play.lives->Draw();
    }
}

// The view's own clocks: frame time, never the game's.
void AdvanceLooks()
{
    float dt = EngFrameTiming.frameTime;
    if (!(dt > 0.0f) || dt > 1.0f)
        dt = dt > 1.0f ? 1.0f : 0.0f;
    s_play.nextFrame = std::fmod(s_play.nextFrame + dt * 25.0f, 69.999f);
    s_play.nextAngle = std::fmod(s_play.nextAngle + dt, kTwoPi);
    s_play.pulseAngle = std::fmod(s_play.pulseAngle + dt * 3.0f, kTwoPi);
}
} // namespace

void RenderPlayScreen()
{
    if (!s_play.created || !EngMainDevice)
        return;
    const _GameState &gs = GameState;
    const bool editing = PuzzlesIsEditing() && !gs.testMode;
    AdvanceLooks();
    bool prepared = EngMainDevice->PrepareFor2DIfNotPrepared(true);
    EngMainDevice->EnableBlendingType(ENG_BLEND_ALPHA);
    EngMainDevice->EnsureAlphaModulateDiffuse(nullptr);

    BordersRender();
    const _BordersLayout *layout = BordersGetLayout();
    if (!editing)
    {
        DrawBarText(layout->scoreBox, s_play.scoreText, s_play.scoreScale);
        DrawBarText(layout->captionBox, s_play.captionText, s_play.captionScale);
    }
    RenderGridBalls();
    if (editing)
    {
        PlayScreenResetTransform();
        EditorViewRender();
    }
    else
    {
        RenderDrawTurret();
        PlayScreenResetTransform();
        DrawLives();
        if (gs.levelState == LEVEL_STATE_PLAY)
            DrawTurretBalls();
        // Falling balls leave through the foot of the field: the bar covers them rather
        // than them the score. They fall on out of sight after the shot that cleared the
        // level or lost the life too, as the level's end waits for them.
        const int falling = std::min((int)gs.fallingCount, (int)MAX_ANIMATED_BALLS);
        const bool crop = falling > 0 && !EngMainDevice->IsCropOn();
        if (crop)
            EngMainDevice->TurnOnCropInViewport(0.0f, 0.0f, 640.0f, layout->bar.y);
        for (int i = 0; i < falling; i++)
        {
            const _FallingBall &ball = gs.fallingList[i];
            RenderDrawBall(ball.x, ball.y + gs.scroll, 1.0f, ball.type, ball.rollPhase + gs.rollAngle, ball.spin, 1);
        }
        if (crop)
            EngMainDevice->TurnOffCrop();
    }
    PlayScreenResetTransform();
    if (!editing && PuzzlesIsEditing())
        EditorViewRenderKeyHelp();
    PlinxRenderPlace();
    // The level's captions are the game's render's, after its effects and over them: once
    // a frame, so their animation keeps its pace.
    PlayScreenResetTransform();
    if (prepared)
        EngMainDevice->RestoreAfter2D();
}

// ---- Menu background ------------------------------------------------------------------------------

namespace
{
// The menu pictures' moving looks (set up on first use, kept for the program's life).
struct _MenuLooks
{
    bool setup;
    _EngMiscChangeVarFloat2 tint[3]; // the title's red, green and blue channels, 0.1-1
    float glowAngle;                 // radians, of the logo's throb
    float tintLevel[3];              // the title's colour: 0.5 + 0.5 x channel
    float glow;                      // the logo's alpha: 0.2-0.5
    bool drawn;
    uint64_t drawnLevels;            // MenuLooksLevels of the last frame drawn
};
const _MenuLooks kMenuLooksStart = {false, {}, 0.0f, {1.0f, 1.0f, 1.0f}, 0.2f, false, 0};
_MenuLooks s_menuLooks = kMenuLooksStart;

// A colour channel as a frame's 8 bits keep it (as a vertex colour is packed).
uint32_t MenuLevel(float value)
{
    float scaled = value * 255.0f;
    if (!(scaled >= 1.0f))
        return 0;
    return scaled >= 255.0f ? 255u : (uint32_t)scaled;
}

// The title's and logo's colours as a frame draws them with these looks, in 8-bit
// levels: two frames with the same levels show the same pixels.
uint64_t MenuLooksLevels(const _MenuLooks &looks)
{
    return (uint64_t)(MenuLevel(looks.tintLevel[0]) << 16 | MenuLevel(looks.tintLevel[1]) << 8 |
                      MenuLevel(looks.tintLevel[2]))
               << 32 |
           MenuLevel(looks.glow);
}
} // namespace

char PlinxMenuCreateGraphics()
{
    struct
    {
        EngTexture **slot;
        const char *file;
        char alpha;
    } pictures[] = {{&s_play.menuBg, "Data/MenuBg.jpg", 0},
                    {&s_play.menuTitle, "Data/PlinxText.png", 1},
                    {&s_play.menuLogo, "Data/FbLogo.png", 1}};
    for (auto &picture : pictures)
    {
        if (!*picture.slot)
            *picture.slot = NewTexture();
        if (!*picture.slot)
            return 0;
        if (!(*picture.slot)->IsLoaded() &&
            !(*picture.slot)->LoadFromFile(picture.file, picture.alpha,
                                           picture.alpha ? ENG_ALPHA_FROM_FILE : ENG_ALPHA_OPAQUE, 0))
            return 0;
    }
    PlinxMenuLayout();
    return 1;
}

void PlinxMenuReleaseGraphics()
{
    FreeTexture(s_play.menuBg);
    FreeTexture(s_play.menuTitle);
    FreeTexture(s_play.menuLogo);
}

void PlinxMenuLayout()
{
    s_play.menuBgBox = {0.0f, 0.0f, 640.0f, 480.0f};
    // The title across the top, the logo at the foot of the screen in the middle (the
    // corners hold the menus' buttons), each keeping its picture's proportions on the
    // screen whatever its shape.
    // The design units' shape on the real screen: narrower than tall on a wide one, wider
    // on one taller than wide (where the screen's own correction stays at 1).
    float widthCorrection = EngScreenSettings.widthCorrection > 0.0f ? EngScreenSettings.widthCorrection : 1.0f;
    if (EngScreenSettings.width > 0 && EngScreenSettings.height > 0)
        widthCorrection = (float)EngScreenSettings.height / (float)EngScreenSettings.width * 4.0f / 3.0f;
    auto fit = [&](EngTexture *texture, float maxWidth, float maxHeight) {
        float w = texture && texture->GetWidth() > 0 ? (float)texture->GetWidth() : maxWidth;
        float h = texture && texture->GetHeight() > 0 ? (float)texture->GetHeight() : maxHeight;
        float scale = std::min(maxWidth / (w * widthCorrection), maxHeight / h);
        return _Dimension{0.0f, 0.0f, w * scale * widthCorrection, h * scale};
    };
    // The title's letters (rows 43 to 223 of its 256, the rest is their glow) end above the
    // highest of the menus' widgets: the main menu's Player button at y 90. The picture's
    // empty top may run off the screen.
    const float lettersTop = 43.0f / 256.0f, lettersBottom = 223.0f / 256.0f;
    _Dimension title = fit(s_play.menuTitle, 400.0f, 100.0f);
    s_play.menuTitleBox = {320.0f - title.w * 0.5f, 85.0f - title.h * lettersBottom, title.w, title.h};
    s_play.menuTitleLetters = {s_play.menuTitleBox.x, s_play.menuTitleBox.y + title.h * lettersTop, title.w,
                               title.h * (lettersBottom - lettersTop)};
    _Dimension logo = fit(s_play.menuLogo, 110.0f, 40.0f);
    s_play.menuLogoBox = {320.0f - logo.w * 0.5f, 480.0f - logo.h - 6.0f, logo.w, logo.h};
}

const _Dimension *PlinxMenuGetTitleLettersBox()
{
    return &s_play.menuTitleLetters;
}

const _Dimension *PlinxMenuGetLogoBox()
{
    return &s_play.menuLogoBox;
}

void PlinxMenuTick()
{
    _MenuLooks &looks = s_menuLooks;
    if (!looks.setup)
    {
        // Each channel starts at full brightness (the title as drawn untinted), rests 2 to
        // 2.9 s, then drifts at 0.1 a second to another level in [0.1, 1].
        for (_EngMiscChangeVarFloat2 &channel : looks.tint)
        {
            channel = {};
            channel.value = 1.0f;
            EngMiscSetupChangeVarFloat(2.0, 2.9, 0.1f, 1.0f, false, false, 0.0f, 0.1f, 0.1f, false, &channel);
        }
        looks.glowAngle = 0.0f;
        looks.setup = true;
    }
    for (int i = 0; i < 3; i++)
        looks.tintLevel[i] = 0.5f + 0.5f * EngMiscChangeVarFloatTick(&looks.tint[i]);
    // The glow rises and falls once in about a minute of one run a frame.
    looks.glow = 0.2f + 0.3f * EngMiscThrobTick(&looks.glowAngle, EngFrameTiming.frameTime * 0.05f, nullptr);
}

bool PlinxMenuLooksChanged()
{
    const _MenuLooks &looks = s_menuLooks;
    return !looks.drawn || MenuLooksLevels(looks) != looks.drawnLevels;
}

void PlinxMenuGetLooks(float tint[3], float *glow)
{
    const _MenuLooks &looks = s_menuLooks;
    for (int i = 0; i < 3; i++)
        tint[i] = looks.tintLevel[i];
    *glow = looks.glow;
}

void PlinxMenuResetLooks()
{
    s_menuLooks = kMenuLooksStart;
}

void PlinxMenuRender()
{
    if (!EngMainDevice || !s_play.menuBg || !s_play.menuBg->IsLoaded())
        return;
    _MenuLooks &looks = s_menuLooks;
    bool prepared = EngMainDevice->PrepareFor2DIfNotPrepared(true);
    EngMainDevice->EnableBlendingType(ENG_BLEND_ALPHA);
    EngMainDevice->EnsureAlphaModulateDiffuse(nullptr);
    const struct
    {
        EngTexture *texture;
        const _Dimension *box;
        float r, g, b, a;
    } pictures[] = {
        {s_play.menuBg, &s_play.menuBgBox, 1.0f, 1.0f, 1.0f, 1.0f},
        {s_play.menuTitle, &s_play.menuTitleBox, looks.tintLevel[0], looks.tintLevel[1], looks.tintLevel[2], 1.0f},
        {s_play.menuLogo, &s_play.menuLogoBox, 1.0f, 1.0f, 1.0f, looks.glow}};
    for (const auto &picture : pictures)
    {
        if (!picture.texture || !picture.texture->IsLoaded() || picture.box->w <= 0.0f)
            continue;
        picture.texture->PositionRatioedFromDimension(picture.box);
        picture.texture->SetColour(picture.r, picture.g, picture.b, picture.a);
        picture.texture->Draw();
        picture.texture->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    }
    EngMainDevice->DisableBlending();
    if (prepared)
        EngMainDevice->RestoreAfter2D();
    looks.drawnLevels = MenuLooksLevels(looks);
    looks.drawn = true;
}

// ---- Place box --------------------------------------------------------------------------------------

void PlayScreenSetPlaceFinder(const _PlaceFinder *finder)
{
    s_play.finder = finder ? *finder : _PlaceFinder{};
}

void PlayScreenSetToneHook(void (*playTone)(int a, int b, float pitch))
{
    s_play.playTone = playTone;
}

void PlinxSetupPlaceFinder()
{
    const _GameState &gs = GameState;
    // The option as the options screen sets it; anything else means off.
    const int mode = gs.userOptions.onlinePositionMode;
    s_play.placeDisplay = mode >= 0 && mode <= 2 ? mode : 2;
    s_play.place = -1;
    s_play.placeText[0] = 0;
    s_play.placeShown = false;
    s_play.placeTime = 0.0f;
    if (s_play.finder.setup)
        s_play.finder.setup(gs.gameType, PlinxGetDifficulty(), s_play.placeDisplay);
}

void PlinxUpdatePlace(int points, char force)
{
    // Unless forced (the finder has just built it), only a new place is news.
    if (!force && (!s_play.finder.findPlace || !s_play.finder.findPlace(points)))
        return;
    int position = -1;
    const char *text = s_play.finder.getPlace ? s_play.finder.getPlace(&position) : nullptr;
    // No tone and no box without a place: a failed lookup says nothing about the rank.
    if (!text || !text[0] || position < 0)
        return;
    s_play.place = position;
    snprintf(s_play.placeText, sizeof(s_play.placeText), "%s", text);
    DebugInfo("Online place: %s", s_play.placeText);
    int a = 0, b = 0;
    float pitch = 1.0f;
    int value = std::min(100, std::max(0, 100 - position));
    if (ProgressGetNumbersFromRangeOfZeroToOneHundred(value, &a, &b, &pitch, 0) && s_play.playTone)
        s_play.playTone(a, b, pitch);
    s_play.placeTime = 0.0f;
    s_play.placeShown = true;
}

void PlinxTickPlace()
{
    const _GameState &gs = GameState;
    const float dt = std::max(0.0f, gs.timeStep);
    if (s_play.finder.tick && s_play.finder.tick(gs.score))
        PlinxUpdatePlace(gs.score, 1);
    if (s_play.placeShown)
    {
        s_play.placeTime += dt;
        if (s_play.placeTime >= kPlaceFadeIn + kPlaceHold + kPlaceFadeOut)
            s_play.placeShown = false;
    }
}

const char *PlayScreenGetPlaceText()
{
    return s_play.placeText;
}

int PlayScreenGetPlace(float *blend)
{
    if (blend)
    {
        float t = s_play.placeTime;
        float value = 0.0f;
        if (s_play.placeShown)
        {
            if (t < kPlaceFadeIn)
                value = t / kPlaceFadeIn;
            else if (t < kPlaceFadeIn + kPlaceHold)
                value = 1.0f;
            else
                value = std::max(0.0f, 1.0f - (t - kPlaceFadeIn - kPlaceHold) / kPlaceFadeOut);
        }
        *blend = value;
    }
    return s_play.place;
}

void PlinxRenderPlace()
{
    const _GameState &gs = GameState;
    if (!s_play.placeShown || s_play.placeDisplay == 2 || gs.gameType == GAME_TYPE_MY_PUZZLES || !s_play.boxBg ||
        s_play.place < 0)
        return;
    float blend;
    PlayScreenGetPlace(&blend);
    const bool shortBox = s_play.placeDisplay == 1;
    const float boxWidth = shortBox ? 200.0f : 400.0f;
    s_play.boxBg->PositionRatioed(shortBox ? 220.0f : 120.0f, 0.0f, boxWidth, 40.0f);
    s_play.boxBg->SetColour(1.0f, 1.0f, 1.0f, 0.6f * blend);
    s_play.boxBg->Draw();
    s_play.boxBg->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    const char *text = s_play.placeText;
    EngFont *font = PlayScreenGetGameFont();
    if (!font || !text[0])
        return;
    char didPrepare = 0;
    EngFontPrepareForDrawingWithOrientationIfNeeded(ENG_FONT_RATIO_DESIGN, &didPrepare);
    // A long text (a long player name) is narrowed to stay inside its box.
    font->SetScale(1.2f, 1.9f);
    const float width = font->GetStringWidth(text), room = boxWidth - 16.0f;
    if (width > room && width > 0.0f)
        font->SetScale(1.2f * room / width, 1.9f);
    font->SetColour(1.0f, 0.9255f, 0.8902f, blend);
    font->DrawString(320.0f, 20.0f, 1, 1, text, 0);
    font->SetScale(1.0f, 1.0f);
    font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    if (didPrepare)
        EngFontRestoreAfterDrawing();
}

// ---- Helpers of the other play-screen files ---------------------------------------------------------

void PlayScreenDrawPanel(const _Dimension *box, float alpha)
{
    if (!s_play.boxBg || !s_play.boxBg->IsLoaded() || !box || box->w <= 0.0f || box->h <= 0.0f)
        return;
    s_play.boxBg->PositionRatioedFromDimension(box);
    s_play.boxBg->SetColour(1.0f, 1.0f, 1.0f, alpha);
    s_play.boxBg->Draw();
    s_play.boxBg->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

void PlayScreenDrawHighlight(float x, float y, float pixels, float r, float g, float b, float a)
{
    if (!s_play.alpha || !s_play.alpha->IsLoaded() || !EngMainDevice || !(pixels > 0.0f))
        return;
    s_play.alpha->PositionPure(-0.5f, -0.5f, 1.0f, 1.0f);
    SetSquareTransform(x, y, pixels, pixels, 0.0f);
    s_play.alpha->SetColour(r, g, b, a);
    s_play.alpha->Draw();
    s_play.alpha->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    PlayScreenResetTransform();
}
