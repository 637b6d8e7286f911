// Animated banner text ("GAME  OVER", the level and lives captions): lines of letters,
// each letter with its own offset, rotation, scale, colour and alpha in its own matrix,
// animated by a queue of effects (scale, fade, colour, colour ramp, sweep, wobble,
// rotation, vertical offset, spin) that run one after another. Drawn letter by letter in a
// font or from a texture of letter cells over the 640x480 design space, under the text's
// own camera. The game has one instance, game_text_effects, for the "GAME  OVER" banner;
// the level captions keep their own. Nothing here calls the engine before it draws.
#pragma once
#include <cstdint>

#include "EngCamera.h"
#include "EngMath.h"
#include "EngMisc.h"
#include "EngTypes.h"

class EngFont;
class EngTexture;
class TextEffects;
class TextEffectsLine;

// A value given to each letter while its effect runs: rotation (radians) or scale. With
// `linear` it is a x w + b (w: the letter's weight under the effect's sweep); with `wave`
// amplitude x (1 - |sin(angle + phase x letter index)|) + offset is added, the angle
// advancing by `speed` radians a second; with `useFactor` the sum is multiplied by the
// effect's factor. It goes to each axis whose flag is set.
struct TextEffectsChannel
{
    bool on = false;
    bool axis[3] = {false, false, false};
    bool linear = false;
    float a = 0.0f, b = 0.0f;
    bool wave = false;
    float amplitude = 0.0f, speed = 0.0f, phase = 0.0f, offset = 0.0f;
    bool useFactor = false;
    float angle = 0.0f;

    float Value(float weight, int letterIndex, float factor) const;
};

// The vertical offset's shapes of the letter weight w (in line heights x the factor).
enum _TextEffectsOffsetKind
{
    TEXT_OFFSET_LINEAR = 0,     // w
    TEXT_OFFSET_SINE = 1,       // sin(w x pi / 2)
    TEXT_OFFSET_EXP_RISE = 2,   // e^w - 1
    TEXT_OFFSET_EXP_SINK = 3,   // 1 - e^w
};

// One animation step. It waits `delay` seconds, runs for `run` (its channels move), holds
// its final values for `hold`, then is finished (or begins again when `repeat` is set).
// Times are the engine clock's.
class TextEffectsEffect
{
public:
    enum
    {
        STATE_RUNNING = 0, // waiting or running
        STATE_HELD = 1,    // ran, holding its final values
        STATE_FINISHED = 2,
    };

    void SetTiming(float delaySeconds, float runSeconds, float holdSeconds);
    // Starts only once the effect before it has finished.
    void SetWaitForPrevious(bool wait) { waitForPrevious = wait; }
    void SetRepeat(bool on) { repeat = on; }

    // The sweep: a focus that travels across the line (0 first letter, 1 last) driven by a
    // traverse variable of `kind` at `speed`; a letter's weight is
    // (1 - |focus - u| x spread) clamped to 0..1, raised to `exponent` when that is above 0.
    // Without a sweep every letter weighs 1.
    void SetSweep(int kind, float speed, float spread, float exponent);
    void SetFactor(float value) { factor = value; }
    // Letters lifted by a shape of their weight (_TextEffectsOffsetKind).
    void SetVerticalOffset(int kind, float lineHeights);
    // The letter colour cycles between `from` and `to` every `period` seconds, each letter
    // `phase` radians behind its left neighbour.
    void SetColourRamp(const _ColourRGBA &from, const _ColourRGBA &to, float period, float phase);
    // Letters bob by `amplitude` line heights, `speed` times a second, each `phase` radians
    // behind its left neighbour.
    void SetWobble(float amplitude, float speed, float phase);
    // Each letter turns about its own centre at `speed` radians a second.
    void SetSpin(float speed);
    // index 0 or 1.
    TextEffectsChannel *GetRotationChannel(int index) { return index == 0 || index == 1 ? &rotation[index] : nullptr; }
    TextEffectsChannel *GetScaleChannel() { return &scale; }

    bool HasStarted() const { return started; }
    bool IsFinished() const { return state == STATE_FINISHED; }
    int GetState() const { return state; }
    // 0 to 1 through the run.
    float GetProgress() const { return progress; }
    float GetFocus() const { return sweep.value; }
    // The letter weight under this effect's sweep (u: 0 first letter .. 1 last).
    float Weight(float u) const;

    // One tick of the timing and channels at clock time `now`, `frameTime` after the last.
    void Tick(double now, float frameTime);

    TextEffects *owner = nullptr;

    // Timing: the ends are clock times, 0 until the stage begins.
    float delay = 0.0f, run = 0.0f, hold = 0.0f;
    double delayEnd = 0.0, runEnd = 0.0, holdEnd = 0.0;
    int state = STATE_RUNNING;
    bool started = false;
    bool waitForPrevious = false;
    bool repeat = false;
    float progress = 0.0f;

    bool sweepOn = false;
    _EngMiscTraverseVar sweep = {};
    float sweepSpeed = 0.0f, sweepSpread = 1.0f, exponent = 0.0f;
    float factor = 1.0f;

    // Scale and colour targets move the text's own values, which keep them once the effect
    // ends; so does a fade (a faded-out text stays out).
    bool scaleOn = false;
    _Vector3d scaleTarget = {1.0f, 1.0f, 1.0f};
    _Vector3d scaleFrom = {1.0f, 1.0f, 1.0f};
    bool fadeOn = false;
    _EngMiscTraverseVar fade = {};
    int fadeKind = 0;
    float fadeAmount = 0.0f;       // seconds; below 0 the fade runs out
    float fadeFrom = 0.0f, fadeTo = 1.0f; // alpha at the fade's start and end
    float alpha = -99.0f;          // the fade's alpha now, -99 none
    bool colourOn = false;
    _ColourRGBA colourTarget = {1.0f, 1.0f, 1.0f, 1.0f};
    _ColourRGBA colourFrom = {1.0f, 1.0f, 1.0f, 1.0f};
    bool rampOn = false;
    _ColourRGBA rampFrom = {}, rampTo = {};
    float rampPeriod = 1.0f, rampPhase = 0.0f, rampAngle = 0.0f;
    bool wobbleOn = false;
    float wobbleAmplitude = 0.0f, wobbleSpeed = 0.0f, wobblePhase = 0.0f, wobbleAngle = 0.0f;
    TextEffectsChannel rotation[2];
    TextEffectsChannel scale;
    bool offsetOn = false;
    int offsetKind = TEXT_OFFSET_LINEAR;
    float offsetFactor = 0.0f;
    bool spinOn = false;
    float spinSpeed = 0.0f, spinAngle = 0.0f;

private:
    void Restart();
    void Begin();
    void Advance(float frameTime);
};

class TextEffectsLetter
{
public:
    TextEffectsLetter();
    void SetParents(TextEffectsLine *newLine, TextEffects *newText);
    // matrix := scale x rotation x translation(place + offsets) x the line's matrix.
    void CalcMatrix();
    void Render();

    char character = 0;         // shown
    char givenCharacter = 0;    // as first given
    bool changed = false;
    int index = -1, count = 0;
    int side = 1;               // +1 even index, -1 odd
    float t = 0.0f, u = 0.5f;   // place on the line: -0.5..0.5 and 0..1
    _Dimension quad = {-0.5f, -0.5f, 1.0f, 1.0f}; // design units, centred on the letter
    _Dimension textureRect = {0.0f, 0.0f, 0.0f, 0.0f}; // tu1, tv1, tu2, tv2
    float placeX = 0.0f;        // from the line's centre, design units
    _Vector3d offset = {0.0f, 0.0f, 0.0f}; // from the effects, design units (y up)
    _Vector3d rotationAngles = {0.0f, 0.0f, 0.0f};
    _Vector3d scale = {1.0f, 1.0f, 1.0f};
    _ColourRGBA colour = {1.0f, 1.0f, 1.0f, 1.0f};
    bool ownColour = false;
    float alpha = -99.0f;       // -99: none, else 0-1 multiplying the colour's alpha
    EngMatrix matrix;

    TextEffectsLine *line = nullptr;
    TextEffects *text = nullptr;
};

class TextEffectsLine
{
public:
    enum
    {
        MAX_LETTERS = 64,
    };

    void SetParents(TextEffects *newText, int newIndex);
    // Lays `string` out (at most 63 letters); the extra width is shared by the spaces and
    // the second value widens every letter's step. A zero extra width and a negative second
    // value keep the ones stored. Without a font or texture the letters are 1 unit wide and
    // a note is logged.
    char SetLineString(const char *string, float extraSpaceWidth, float secondValue);
    void Clear();
    // The line's matrix, then every letter's.
    void CalcMatrices();
    void Render();

    int GetNumLetters() const { return numLetters; }
    TextEffectsLetter *GetLetter(int i) { return i >= 0 && i < numLetters ? &letters[i] : nullptr; }
    const char *GetString() const { return string; }
    float GetWidth() const { return width; }

    char string[MAX_LETTERS] = {};
    TextEffectsLetter letters[MAX_LETTERS];
    int numLetters = 0;
    int index = 0;
    float centreOffset = 0.0f;   // (letters - 1) x 0.5
    float width = 0.0f;          // at scale 1, spaces widened
    float extraSpaceWidth = 0.0f;
    float secondValue = 0.0f;    // added to each letter's step, design units at scale 1
    _Vector3d rotationAngles = {0.0f, 0.0f, 0.0f};
    float lineScale = 1.0f;
    EngMatrix matrix;
    TextEffects *text = nullptr;
};

class TextEffects
{
public:
    enum
    {
        MAX_LINES = 4,
        MAX_EFFECTS = 32,
    };

    TextEffects();
    // Empties the effects and lines; off.
    void Clear();
    // NULL: 'BAPA' and false.
    char SetFont(EngFont *font);
    EngFont *GetFont() const { return font; }
    // Letters drawn as cells of `texture`: `columns` x `rows` cells from character
    // `firstChar` on, row by row. NULL: 'BAPA' and false.
    char SetTexture(EngTexture *texture, int columns, int rows, int firstChar);
    void SetColour(float r, float g, float b);
    void SetAlpha(float a);
    void SetScale(float x, float y, float z);
    // Centre of the first line in design pixels (default 320, 200).
    void SetPosition(float x, float y);
    // Lines after the first lie this many line heights apart (default 1).
    void SetLineSpacing(float lineHeights);
    // A drop shadow under each letter, `dx`, `dy` design pixels away (and as far the other
    // way with `bothSides`), black with `alpha` of the letter's.
    void SetShadow(bool on, float dx, float dy, float alpha, bool bothSides);
    // Replaces every line with one holding `text`; false for NULL (and off).
    char SetText(const char *text);
    // Adds a line below the others; false when full.
    char AddLine(const char *text);
    int GetNumLines() const { return numLines; }
    TextEffectsLine *GetLine(int index) { return index >= 0 && index < numLines ? &lines[index] : nullptr; }
    const char *GetText() const { return numLines > 0 ? lines[0].string : ""; }
    bool IsOn() const { return on; }

    // Effects are added at the end of the queue; NULL ('IERR') when the queue is full.
    TextEffectsEffect *AddEffect();
    TextEffectsEffect *AddScaleEffect(float x, float y, float z, float factor);
    // Alpha 0 -> 1 over `time` seconds (eased when `eased`).
    TextEffectsEffect *AddFadeIn(float time, char eased);
    // Alpha 1 -> 0 over `time` seconds.
    TextEffectsEffect *AddFadeOut(float time, char eased);
    TextEffectsEffect *AddColourEffect(float r, float g, float b, float a);
    // A focus swinging back and forth across the line (`amount` sets its pace); the letters
    // near it turn about their upright axis and rise, all of them bob; `factor` scales the
    // turn and the rise.
    TextEffectsEffect *AddWobble(float amount, float factor);
    int GetNumEffects() const { return numEffects; }
    TextEffectsEffect *GetEffect(int index);

    // Advances the camera and the effects in order (an effect waiting for its predecessor
    // stops the walk) and updates the letters; false when no text is set.
    char Tick();
    // Draws the letters; false without a font or texture, a text, or set-up for rendering.
    char SetupForRendering();
    void RestoreAfterRendering();
    char Render();
    // Set up, render, restore; nothing at all is drawn without a text.
    char RenderFrame();
    // Lays the lines out again (after a resolution change).
    void ResolutionChanged();

    Camera &GetCamera() { return camera; }
    const _ColourRGBA &GetColour() const { return colour; }
    const _Vector3d &GetScale() const { return scale; }
    // The scale the scale effects have reached (1, 1, 1 without any).
    const _Vector3d &GetEffectScale() const { return effectScale; }
    float GetLineHeight() const { return lineHeight; }
    // The design-space place of a letter's centre (its matrix applied to its origin).
    void GetLetterPlace(const TextEffectsLetter *letter, float *x, float *y) const;

private:
    friend class TextEffectsEffect;
    friend class TextEffectsLine;
    friend class TextEffectsLetter;
    void LayOutAll();
    void UpdateLetters();
    // The width of a character at scale 1 (1 without font or texture).
    float CharWidth(unsigned char c) const;

    EngFont *font;
    EngTexture *texture;
    int textureColumns, textureRows, textureFirstChar;
    Camera camera;
    float lineHeight;
    TextEffectsLine lines[MAX_LINES];
    int numLines;
    bool on;
    bool setUpForRendering;
    _Vector3d scale;
    _ColourRGBA colour;
    _Vector3d effectScale;
    float centreX, centreY;
    float lineSpacing;
    bool shadowOn, shadowBothSides;
    float shadowX, shadowY, shadowAlpha;
    TextEffectsEffect effects[MAX_EFFECTS];
    int numEffects;
    int firstUnfinished;
    int lastStarted;
    // The alpha the last finished fade left, -99 none.
    float keptAlpha;
};

extern TextEffects game_text_effects;
