// Animated banner text (see TextEffects.h). Effects run in queue order; each running one
// gives every letter its channels, later effects over earlier ones. Scale, colour and fade
// targets move the text's own values, so a finished effect leaves them where it ended (a
// faded-out text stays out).
//
// Sections: channels and effects, letters, lines, the text, tick and letter update, drawing.
#include "TextEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngGlobals.h"
#include "EngTexture.h"

TextEffects game_text_effects;

namespace
{
// Marks "no alpha set": keptAlpha, an effect's alpha and a letter's alpha hold it until a fade
// gives one, and a letter carrying it draws at the colour's own alpha.
const float kNoAlpha = -99.0f;
const float kPi = 3.14159265f;
const float kTwoPi = 6.2831853f;
// Sums of float frame times land a hair either side of a clock time.
const double kTimeSlack = 1e-6;
// Letter height of a texture without a font, design units.
const float kTextureLineHeight = 32.0f;

// A NaN input comes out as 0, since std::max(0, NaN) returns its first argument.
float Clamp01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

// The traverse speed that takes a once-kind from 0 to 1 in `seconds`: a linear rise moves
// by speed x dt; an eased rise is half a cycle tick, whose angle grows by 2 x speed x dt up
// to pi.
float TraverseSpeedFor(int kind, float seconds)
{
    // Zero, negative or NaN seconds get a fixed high speed instead of a divide; 2 seconds gives
    // 0.5 for a linear rise and pi / 4 for an eased one.
    if (!(seconds > 0.0f))
        return 1000.0f;
    return kind == ENG_TRAVERSE_EASED_ONCE ? kPi / (2.0f * seconds) : 1.0f / seconds;
}

// Lerps the four channels as one vector starting at r, so r, g, b and a must sit next to each
// other in that order.
_ColourRGBA LerpColour(const _ColourRGBA &from, const _ColourRGBA &to, float t)
{
    _ColourRGBA out;
    EngMathLerpVector4(&from.r, &to.r, t, &out.r);
    return out;
}
} // namespace

// ---- Channels and effects ---------------------------------------------------------------------

float TextEffectsChannel::Value(float weight, int letterIndex, float effectFactor) const
{
    // The linear part follows the sweep weight, e.g. a = pi / 3, b = 0 at weight 0.5 gives pi / 6;
    // the wave part, 1 - |sin|, is amplitude + offset where the sine crosses zero and just offset
    // at its peaks, each letter phase further along.
    float value = linear ? a * weight + b : 0.0f;
    if (wave)
        value += amplitude * (1.0f - std::fabs(sinf(angle + phase * (float)letterIndex))) + offset;
    if (useFactor)
        value *= effectFactor;
    return value;
}

void TextEffectsEffect::SetTiming(float delaySeconds, float runSeconds, float holdSeconds)
{
    // Negative times become zero; a zero delay starts at once and a zero run ends on its first
    // tick.
    delay = std::max(0.0f, delaySeconds);
    run = std::max(0.0f, runSeconds);
    hold = std::max(0.0f, holdSeconds);
}

void TextEffectsEffect::SetSweep(int kind, float speed, float spread, float power)
{
    sweepOn = true;
    sweepSpeed = speed;
    sweepSpread = spread;
    exponent = power;
    // sweepSpeed is kept so Restart can set a once-kind sweep up again at the same speed.
    EngMiscSetupTraverseVar(&sweep, kind, speed);
}

void TextEffectsEffect::SetVerticalOffset(int kind, float lineHeights)
{
    offsetOn = true;
    offsetKind = kind;
    offsetFactor = lineHeights;
}

void TextEffectsEffect::SetColourRamp(const _ColourRGBA &from, const _ColourRGBA &to, float period, float phase)
{
    rampOn = true;
    rampFrom = from;
    rampTo = to;
    // A non-positive period becomes one second, which keeps the divide in Advance finite.
    rampPeriod = period > 0.0f ? period : 1.0f;
    rampPhase = phase;
}

void TextEffectsEffect::SetWobble(float amplitude, float speed, float phase)
{
    wobbleOn = true;
    wobbleAmplitude = amplitude;
    wobbleSpeed = speed;
    wobblePhase = phase;
}

void TextEffectsEffect::SetSpin(float speed)
{
    spinOn = true;
    spinSpeed = speed;
}

float TextEffectsEffect::Weight(float u) const
{
    // Without a sweep every letter takes the effect in full.
    if (!sweepOn)
        return 1.0f;
    // Letters near the sweep's current value take most: value 0.5, u 0.75 and spread 1 give 0.75,
    // and an exponent of 6 narrows that to about 0.18.
    float weight = Clamp01(1.0f - std::fabs(sweep.value - u) * sweepSpread);
    if (exponent > 0.0f)
        weight = powf(weight, exponent);
    return weight;
}

// The effect's first running tick: the text's values it moves from, and its fade.
void TextEffectsEffect::Begin()
{
    started = true;
    if (owner)
    {
        // Scale and colour lerp from the text's values at this moment, so they chain on from
        // whatever earlier effects left.
        scaleFrom = owner->GetEffectScale();
        colourFrom = owner->GetColour();
    }
    if (fadeOn)
    {
        // A fade-out stores a negative time, hence the absolute value; alpha starts at fadeFrom so
        // the first running frame shows the start value.
        EngMiscSetupTraverseVar(&fade, fadeKind, TraverseSpeedFor(fadeKind, std::fabs(fadeAmount)));
        alpha = fadeFrom;
    }
}

// One frame of every switched-on channel while the effect runs.
void TextEffectsEffect::Advance(float frameTime)
{
    if (sweepOn)
        EngMiscTraverseVarTick(&sweep, nullptr);
    if (fadeOn)
        alpha = fadeFrom + (fadeTo - fadeFrom) * Clamp01(EngMiscTraverseVarTick(&fade, nullptr));
    if (owner && scaleOn)
        EngMathLerpVector3(&scaleFrom.x, &scaleTarget.x, progress, &owner->effectScale.x);
    if (owner && colourOn)
        owner->colour = LerpColour(colourFrom, colourTarget, progress);
    if (rampOn)
        rampAngle = std::fmod(rampAngle + kTwoPi * frameTime / rampPeriod, kTwoPi);
    if (wobbleOn)
        wobbleAngle = std::fmod(wobbleAngle + kTwoPi * wobbleSpeed * frameTime, kTwoPi);
    for (TextEffectsChannel *channel : {&rotation[0], &rotation[1], &scale})
        if (channel->on && channel->wave)
            channel->angle = std::fmod(channel->angle + channel->speed * frameTime, kTwoPi);
    if (spinOn)
        spinAngle = std::fmod(spinAngle + spinSpeed * frameTime, kTwoPi);
}

// A repeating effect begins again with its delay; its cycles go on where they were, so the
// motion does not jump, but a sweep that runs once starts over.
void TextEffectsEffect::Restart()
{
    // Zero clocks mean "not set", so Tick arms each one afresh in the next round.
    delayEnd = runEnd = holdEnd = 0.0;
    started = false;
    state = STATE_RUNNING;
    progress = 0.0f;
    // Cycle kinds keep their current value here.
    if (sweepOn && (sweep.type == ENG_TRAVERSE_LINEAR_ONCE || sweep.type == ENG_TRAVERSE_EASED_ONCE))
        EngMiscSetupTraverseVar(&sweep, sweep.type, sweepSpeed);
}

void TextEffectsEffect::Tick(double now, float frameTime)
{
    if (state == STATE_FINISHED)
        return;
    if (!started)
    {
        if (delay > 0.0f)
        {
            // A delayEnd of zero means the wait is not yet armed, and the arming frame never
            // starts the effect: a delay of 1 first ticked at now 10 arms 11, and Begin runs on
            // the first tick at or after 11, within kTimeSlack.
            if (delayEnd == 0.0)
            {
                delayEnd = now + delay;
                return;
            }
            if (now + kTimeSlack < delayEnd)
                return;
            delayEnd = 0.0;
        }
        Begin();
    }
    if (state == STATE_RUNNING)
    {
        // The run clock starts on the first running tick, not when the effect is queued.
        if (run > 0.0f && runEnd == 0.0)
            runEnd = now + run;
        const bool ended = run <= 0.0f || now + kTimeSlack >= runEnd;
        // Progress is the share of the run gone by: a run of 2 ending at 12 gives 0.75 at now
        // 11.5; a zero run jumps straight to 1 and gets one Advance.
        progress = ended ? 1.0f : Clamp01(1.0f - (float)(runEnd - now) / run);
        Advance(frameTime);
        if (!ended)
            return;
        // The run's end values exactly, whatever the last frame's step was.
        if (fadeOn)
            alpha = fadeTo;
        state = STATE_HELD;
        if (hold > 0.0f)
            holdEnd = now + hold;
    }
    // A zero hold, or one already over, falls through and finishes in the same tick.
    if (hold > 0.0f && now + kTimeSlack < holdEnd)
        return;
    state = STATE_FINISHED;
    // keptAlpha carries the fade's end value to every letter once the effect leaves the window
    // that TextEffects::Tick keeps.
    if (fadeOn && owner)
        owner->keptAlpha = fadeTo;
    if (!repeat)
        return;
    Restart();
    // Without a delay the next round runs from this frame on, so its letters never miss
    // a frame between rounds.
    if (delay <= 0.0f)
    {
        Begin();
        if (run > 0.0f)
            runEnd = now + run;
    }
}

// ---- Letters ------------------------------------------------------------------------------------

TextEffectsLetter::TextEffectsLetter()
{
    // With no line yet the matrix holds only the letter's own scale, turn and place.
    CalcMatrix();
}

void TextEffectsLetter::SetParents(TextEffectsLine *newLine, TextEffects *newText)
{
    line = newLine;
    text = newText;
}

void TextEffectsLetter::CalcMatrix()
{
    EngMatrix step;
    // Built scale, rotation, translation, then the line's matrix; with translation in m[12] and
    // m[13], as GetLetterPlace reads it, each letter scales and turns about its own centre before
    // it is placed within its line.
    matrix.SetToScaleFromVector(&scale);
    matrix.MultiplyBy(step.SetToRotationFromVector(&rotationAngles));
    matrix.MultiplyBy(step.SetToTranslation(placeX + offset.x, offset.y, offset.z));
    if (line)
        matrix.MultiplyBy(&line->matrix);
}

// ---- Lines --------------------------------------------------------------------------------------

void TextEffectsLine::SetParents(TextEffects *newText, int newIndex)
{
    text = newText;
    index = newIndex;
}

void TextEffectsLine::Clear()
{
    // extraSpaceWidth and secondValue survive this, so a re-layout keeps them; only
    // TextEffects::Clear resets them.
    string[0] = 0;
    numLetters = 0;
    width = 0.0f;
    centreOffset = 0.0f;
    rotationAngles = {0.0f, 0.0f, 0.0f};
    lineScale = 1.0f;
}

char TextEffectsLine::SetLineString(const char *newString, float extraWidth, float second)
{
    Clear();
    if (!newString || !text)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return 0;
    }
    // A zero extraWidth and a negative second keep the stored values; LayOutAll passes exactly
    // these to lay out again unchanged.
    if (extraWidth != 0.0f)
        extraSpaceWidth = extraWidth;
    if (second >= 0.0f)
        secondValue = second;
    // Longer strings are cut to MAX_LETTERS - 1 letters, leaving room for the terminator.
    const size_t length = std::min(strlen(newString), (size_t)MAX_LETTERS - 1);
    memcpy(string, newString, length);
    string[length] = 0;
    numLetters = (int)length;
    centreOffset = (float)(numLetters - 1) * 0.5f;
    // An empty string is a valid line with no letters.
    if (numLetters == 0)
        return 1;
    if (!text->font && !text->texture)
        DebugError(ENG_FUNC, "Set the font or texture first");

    const _Vector3d &scale = text->scale;
    const float correction = EngScreenSettings.widthCorrection > 0.0f ? EngScreenSettings.widthCorrection : 1.0f;
    int spaces = 0;
    for (int i = 0; i < numLetters; i++)
    {
        TextEffectsLetter &letter = letters[i];
        letter = TextEffectsLetter();
        letter.character = letter.givenCharacter = string[i];
        letter.index = i;
        letter.count = numLetters;
        // side alternates 1, -1 from the first letter; t runs -0.5 to 0.5 across the line and u 0
        // to 1, so five letters get u 0, 0.25, 0.5, 0.75, 1, and a single letter sits at u 0.5.
        letter.side = i % 2 == 0 ? 1 : -1;
        letter.t = numLetters < 2 ? 0.0f : ((float)i - centreOffset) / (float)(numLetters - 1);
        letter.u = letter.t + 0.5f;
        letter.SetParents(this, text);
        const float charWidth = text->CharWidth((unsigned char)string[i]);
        // The quad is centred on the letter's origin, sized by text scale and screen width
        // correction, and one lineHeight tall.
        const float quadW = charWidth * scale.x * correction, quadH = scale.y * text->lineHeight;
        letter.quad = {-quadW * 0.5f, -quadH * 0.5f, quadW, quadH};
        width += charWidth;
        if (string[i] == ' ')
            spaces++;
        // Atlas cells count from textureFirstChar, left to right then down: with 16 columns and
        // first char 32, 'A' (65) is cell 33, column 1, row 2.
        const int cell = (unsigned char)string[i] - text->textureFirstChar;
        if (text->texture && cell >= 0 && cell < text->textureColumns * text->textureRows)
        {
            const float cw = 1.0f / (float)text->textureColumns, ch = 1.0f / (float)text->textureRows;
            const float tu = (float)(cell % text->textureColumns) * cw, tv = (float)(cell / text->textureColumns) * ch;
            letter.textureRect = {tu, tv, tu + cw, tv + ch};
        }
    }
    // Any number of spaces adds extraSpaceWidth just once.
    if (spaces > 0)
        width += extraSpaceWidth;
    // Equal steps, centred on the line: the first letter's centre at -width / 2, the last's
    // at +width / 2.
    const float spacing = width / (float)numLetters + secondValue;
    for (int i = 0; i < numLetters; i++)
        letters[i].placeX = (letters[i].u - 0.5f) * (float)numLetters * spacing * scale.x * correction;
    CalcMatrices();
    return 1;
}

// The line's place in the text drawing space (design x, y up from the bottom); z is
// flattened last, so letters turned about x or y are not cut by the flat projection's
// depth range.
void TextEffectsLine::CalcMatrices()
{
    if (!text)
        return;
    const float y = text->centreY + (float)index * text->lineHeight * text->scale.y * text->lineSpacing;
    EngMatrix step;
    matrix.SetToScale(lineScale, lineScale, lineScale);
    matrix.MultiplyBy(step.SetToRotationFromVector(&rotationAngles));
    matrix.MultiplyBy(step.SetToTranslation(text->centreX, 480.0f - y, 0.0f));
    matrix.MultiplyBy(step.SetToScale(1.0f, 1.0f, 0.0f));
    // Letter matrices take in the line matrix, so they are rebuilt after it.
    for (int i = 0; i < numLetters; i++)
        letters[i].CalcMatrix();
}

// ---- The text -----------------------------------------------------------------------------------

TextEffects::TextEffects()
    : font(nullptr), texture(nullptr), textureColumns(1), textureRows(1), textureFirstChar(0), lineHeight(0),
      numLines(0), on(false), setUpForRendering(false), scale{1.0f, 1.0f, 1.0f}, colour{1.0f, 1.0f, 1.0f, 1.0f},
      effectScale{1.0f, 1.0f, 1.0f}, centreX(320.0f), centreY(200.0f), lineSpacing(1.0f), shadowOn(false),
      shadowBothSides(false), shadowX(0), shadowY(0), shadowAlpha(0), numEffects(0), firstUnfinished(0),
      lastStarted(-1), keptAlpha(kNoAlpha)
{
    // Effects and lines start empty; font, texture, colour, scale and placement keep the values
    // above.
    Clear();
}

void TextEffects::Clear()
{
    for (TextEffectsEffect &effect : effects)
        effect = TextEffectsEffect();
    numEffects = 0;
    firstUnfinished = 0;
    lastStarted = -1;
    for (int i = 0; i < MAX_LINES; i++)
    {
        lines[i].Clear();
        lines[i].extraSpaceWidth = 0.0f;
        lines[i].secondValue = 0.0f;
    }
    numLines = 0;
    // Colour, scale, position, font and texture stay; only what effects left behind is reset.
    effectScale = {1.0f, 1.0f, 1.0f};
    keptAlpha = kNoAlpha;
    on = false;
}

char TextEffects::SetFont(EngFont *newFont)
{
    if (!newFont)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return 0;
    }
    font = newFont;
    // The font's height replaces any texture height, and every line is laid out again with the
    // font's widths.
    lineHeight = font->GetHeight(false);
    LayOutAll();
    return 1;
}

char TextEffects::SetTexture(EngTexture *newTexture, int columns, int rows, int firstChar)
{
    if (!newTexture || columns < 1 || rows < 1)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return 0;
    }
    texture = newTexture;
    textureColumns = columns;
    textureRows = rows;
    textureFirstChar = firstChar;
    // A font, if set, goes on deciding line height and, through CharWidth, letter widths.
    if (!font)
        lineHeight = kTextureLineHeight;
    LayOutAll();
    return 1;
}

float TextEffects::CharWidth(unsigned char c) const
{
    if (font)
        return font->GetCharWidth(c);
    // Texture-only letters are square cells one line high; with neither a font nor a texture each
    // letter is one unit wide.
    return texture ? lineHeight : 1.0f;
}

void TextEffects::SetColour(float r, float g, float b)
{
    colour.r = r;
    colour.g = g;
    colour.b = b;
}

void TextEffects::SetAlpha(float a)
{
    colour.a = Clamp01(a);
}

// The setters that move letters lay the lines out again only when their value changes:
// the captions set them every frame.
void TextEffects::SetScale(float x, float y, float z)
{
    // Exact comparison, so any changed value lays out again.
    if (scale.x == x && scale.y == y && scale.z == z)
        return;
    scale = {x, y, z};
    LayOutAll();
}

void TextEffects::SetPosition(float x, float y)
{
    if (centreX == x && centreY == y)
        return;
    centreX = x;
    centreY = y;
    LayOutAll();
}

void TextEffects::SetLineSpacing(float lineHeights)
{
    if (lineSpacing == lineHeights)
        return;
    lineSpacing = lineHeights;
    LayOutAll();
}

void TextEffects::SetShadow(bool shadow, float dx, float dy, float alpha, bool bothSides)
{
    // Shadow values are read only at draw time, so no layout is needed.
    shadowOn = shadow;
    shadowX = dx;
    shadowY = dy;
    shadowAlpha = alpha;
    shadowBothSides = bothSides;
}

char TextEffects::SetText(const char *newText)
{
    // Effects are kept; only the lines are replaced.
    for (int i = 0; i < numLines; i++)
        lines[i].Clear();
    numLines = 0;
    on = false;
    // A null string leaves the text empty and off.
    if (!newText)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return 0;
    }
    return AddLine(newText);
}

char TextEffects::AddLine(const char *newText)
{
    if (numLines >= MAX_LINES)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return 0;
    }
    TextEffectsLine &line = lines[numLines];
    // Parents come first because SetLineString needs the text and CalcMatrices needs the index;
    // the count rises before the layout and is taken back if it fails.
    line.SetParents(this, numLines);
    numLines++;
    // A new line gets an extraSpaceWidth of one unit and a secondValue of zero.
    if (!line.SetLineString(newText, 1.0f, 0.0f))
    {
        numLines--;
        on = numLines > 0;
        return 0;
    }
    on = true;
    UpdateLetters();
    return 1;
}

void TextEffects::LayOutAll()
{
    for (int i = 0; i < numLines; i++)
    {
        // The string is copied out because SetLineString clears the line's own string before it
        // reads its argument.
        char copy[TextEffectsLine::MAX_LETTERS];
        memcpy(copy, lines[i].string, sizeof(copy));
        lines[i].SetLineString(copy, 0.0f, -1.0f);
    }
    if (on)
        UpdateLetters();
}

void TextEffects::ResolutionChanged()
{
    // The camera takes the new screen's projection at its next set-up.
    camera.aspect = 0.0f;
    // Only font text reads widths through the screen's width correction.
    if (on && font)
        LayOutAll();
}

void TextEffects::GetLetterPlace(const TextEffectsLetter *letter, float *x, float *y) const
{
    if (!letter)
        return;
    // Reads the letter's translation in drawing space; y is turned back to design units measured
    // down.
    if (x)
        *x = letter->matrix.m[12];
    if (y)
        *y = 480.0f - letter->matrix.m[13];
}

// ---- Effects queue ------------------------------------------------------------------------------

TextEffectsEffect *TextEffects::AddEffect()
{
    if (numEffects >= MAX_EFFECTS)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return nullptr;
    }
    // Effects are only appended and freed only by Clear; callers must check for nullptr once all
    // MAX_EFFECTS slots are taken.
    TextEffectsEffect *effect = &effects[numEffects++];
    *effect = TextEffectsEffect();
    effect->owner = this;
    return effect;
}

TextEffectsEffect *TextEffects::GetEffect(int index)
{
    return index >= 0 && index < numEffects ? &effects[index] : nullptr;
}

TextEffectsEffect *TextEffects::AddScaleEffect(float x, float y, float z, float factor)
{
    TextEffectsEffect *effect = AddEffect();
    if (effect)
    {
        effect->scaleTarget = {x * factor, y * factor, z * factor};
        // An all-zero target switches the scale off but still queues the effect, which then only
        // takes its time in the queue.
        effect->scaleOn = !(x == 0.0f && y == 0.0f && z == 0.0f);
    }
    return effect;
}

TextEffectsEffect *TextEffects::AddFadeIn(float time, char eased)
{
    TextEffectsEffect *effect = AddEffect();
    if (effect)
    {
        effect->fadeOn = true;
        effect->fadeKind = eased ? ENG_TRAVERSE_EASED_ONCE : ENG_TRAVERSE_LINEAR_ONCE;
        effect->fadeAmount = time;
        effect->fadeFrom = 0.0f;
        effect->fadeTo = 1.0f;
        // The run lasts as long as the fade, so progress and alpha end together; a negative time
        // runs for zero seconds.
        effect->run = std::max(0.0f, time);
    }
    return effect;
}

TextEffectsEffect *TextEffects::AddFadeOut(float time, char eased)
{
    TextEffectsEffect *effect = AddFadeIn(time, eased);
    if (effect)
    {
        // Begin takes the absolute value, so the fade still lasts `time` seconds; only its ends
        // swap.
        effect->fadeAmount = -time;
        effect->fadeFrom = 1.0f;
        effect->fadeTo = 0.0f;
    }
    return effect;
}

TextEffectsEffect *TextEffects::AddColourEffect(float r, float g, float b, float a)
{
    TextEffectsEffect *effect = AddEffect();
    if (effect)
    {
        // Alpha is part of the target, so this moves the text colour's own alpha too.
        effect->colourTarget = {r, g, b, a};
        effect->colourOn = true;
    }
    return effect;
}

TextEffectsEffect *TextEffects::AddWobble(float amount, float factor)
{
    TextEffectsEffect *effect = AddEffect();
    if (!effect)
        return nullptr;
    // The focus swings across the line and back; a cycle tick's angle grows by twice its
    // speed, so one swing there and back takes 2 pi / amount seconds.
    effect->SetSweep(ENG_TRAVERSE_EASED_BACK_AND_FORTH, -0.5f * amount, 1.0f, 6.0f);
    effect->SetFactor(factor);
    // Each letter bobs 0.12 x factor letter heights once a second, each a tenth of a cycle behind
    // the one before.
    effect->SetWobble(0.12f * factor, 1.0f, 0.1f * kTwoPi);
    // The letter under the focus turns a third of the way about its upright axis (never so
    // far that it reads backwards) and rises.
    TextEffectsChannel *turn = effect->GetRotationChannel(1);
    turn->on = true;
    turn->axis[1] = true;
    turn->linear = true;
    // At full weight a letter turns pi / 3, scaled by factor.
    turn->a = kPi / 3.0f;
    turn->useFactor = true;
    // At weight 1 the sine shape is 1, so that letter rises 0.35 x factor letter heights.
    effect->SetVerticalOffset(TEXT_OFFSET_SINE, 0.35f * factor);
    return effect;
}

// ---- Tick and letter update ---------------------------------------------------------------------

char TextEffects::Tick()
{
    // While the text is off nothing moves and 0 is returned.
    if (!on)
        return 0;
    camera.Tick();
    const double now = EngFrameTiming.currentTime;
    const float frameTime = EngFrameTiming.frameTime;
    // Only from the first unfinished effect on; a waitForPrevious effect whose predecessor is
    // still going stops the loop, so no later effect ticks this frame.
    for (int i = firstUnfinished; i < numEffects; i++)
    {
        TextEffectsEffect &effect = effects[i];
        if (effect.waitForPrevious && i > 0 && !effects[i - 1].IsFinished())
        {
            lastStarted = std::max(lastStarted, i - 1);
            break;
        }
        effect.Tick(now, frameTime);
        // lastStarted bounds which effects UpdateLetters applies.
        if (effect.started || effect.IsFinished())
            lastStarted = std::max(lastStarted, i);
    }
    // Finished effects at the front leave the window; what they left in effectScale, colour and
    // keptAlpha stays.
    while (firstUnfinished < numEffects && effects[firstUnfinished].IsFinished())
        firstUnfinished++;
    UpdateLetters();
    return 1;
}

void TextEffects::UpdateLetters()
{
    const int last = std::min(lastStarted, numEffects - 1);
    for (int l = 0; l < numLines; l++)
    {
        TextEffectsLine &line = lines[l];
        line.CalcMatrices();
        for (int k = 0; k < line.numLetters; k++)
        {
            TextEffectsLetter &letter = line.letters[k];
            // Each frame starts from the text's own values, then applies effects in queue order:
            // alpha, colour, rotation axes and scale axes are overwritten by later effects, while
            // offsets and spin add up.
            letter.offset = {0.0f, 0.0f, 0.0f};
            letter.rotationAngles = {0.0f, 0.0f, 0.0f};
            letter.scale = effectScale;
            letter.alpha = keptAlpha;
            letter.colour = colour;
            letter.ownColour = false;
            const float letterHeight = lineHeight * scale.y;
            for (int i = firstUnfinished; i <= last; i++)
            {
                const TextEffectsEffect &effect = effects[i];
                if (!effect.started)
                    continue;
                const float w = effect.Weight(letter.u);
                if (effect.fadeOn && effect.alpha != kNoAlpha)
                    letter.alpha = effect.alpha;
                if (effect.rampOn)
                {
                    // v follows the cosine from 0 to 1: a letter whose angle less phase x index is
                    // pi shows rampTo, one at 0 shows rampFrom.
                    float v = 0.5f - 0.5f * cosf(effect.rampAngle - effect.rampPhase * (float)letter.index);
                    letter.colour = LerpColour(effect.rampFrom, effect.rampTo, v);
                    letter.ownColour = true;
                }
                for (const TextEffectsChannel &channel : effect.rotation)
                {
                    if (!channel.on)
                        continue;
                    const float value = channel.Value(w, letter.index, effect.factor);
                    float *angles = &letter.rotationAngles.x;
                    for (int axis = 0; axis < 3; axis++)
                        if (channel.axis[axis])
                            angles[axis] = value;
                }
                if (effect.scale.on)
                {
                    // Scale is effectScale times 1 plus the channel value, not compounded across
                    // effects: a value of 0.5 on x turns a base of 2 into 3.
                    const float value = 1.0f + effect.scale.Value(w, letter.index, effect.factor);
                    float *scales = &letter.scale.x;
                    const float *base = &effectScale.x;
                    for (int axis = 0; axis < 3; axis++)
                        if (effect.scale.axis[axis])
                            scales[axis] = base[axis] * value;
                }
                if (effect.offsetOn)
                {
                    float shape = 0.0f;
                    // At w 0.5: linear 0.5, sine about 0.71, exp rise about 0.65 and exp sink
                    // about -0.65; the exp shapes reach 1.72 either way at w 1.
                    switch (effect.offsetKind)
                    {
                    case TEXT_OFFSET_LINEAR:
                        shape = w;
                        break;
                    case TEXT_OFFSET_SINE:
                        shape = sinf(w * kPi * 0.5f);
                        break;
                    case TEXT_OFFSET_EXP_RISE:
                        shape = expf(w) - 1.0f;
                        break;
                    case TEXT_OFFSET_EXP_SINK:
                        shape = 1.0f - expf(w);
                        break;
                    default:
                        break;
                    }
                    letter.offset.y += shape * letterHeight * effect.offsetFactor;
                }
                if (effect.wobbleOn)
                    letter.offset.y += effect.wobbleAmplitude * letterHeight *
                                       sinf(effect.wobbleAngle - effect.wobblePhase * (float)letter.index);
                if (effect.spinOn)
                    letter.rotationAngles.z += effect.spinAngle;
            }
            letter.CalcMatrix();
        }
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

char TextEffects::SetupForRendering()
{
    if (setUpForRendering)
    {
        // A second set-up without a restore between is logged and skipped, still reporting
        // success.
        DebugErrorCode(ENG_FUNC, EngFourCC("ALSU"));
        return 1;
    }
    EngDevice *device = EngMainDevice;
    if (!device)
        return 0;
    // The camera keeps the device's projection unless told otherwise.
    if (!(camera.aspect > 0.0f))
    {
        camera.aspect = device->GetPerspectiveAspect();
        device->GetNearAndFarPlanes(&camera.nearPlane, &camera.farPlane);
    }
    if (!camera.SetupView())
        return 0;
    EngFontPrepareForDrawing(ENG_FONT_RATIO_DESIGN);
    device->ResetTransformMatrix();
    // The flag gates Render and RestoreAfterRendering, so neither acts unless this set-up
    // succeeded.
    setUpForRendering = true;
    return 1;
}

void TextEffects::RestoreAfterRendering()
{
    EngDevice *device = EngMainDevice;
    if (!device)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return;
    }
    if (!setUpForRendering)
        return;
    EngFontRestoreAfterDrawing();
    device->ResetTransformMatrix();
    camera.RestoreView();
    setUpForRendering = false;
}

void TextEffectsLetter::Render()
{
    if (!text || character == ' ' || character == 0)
        return;
    TextEffects &owner = *text;
    const bool override = alpha != kNoAlpha;
    // A colour ramp's colour wins over the text's colour, which colour effects lerp.
    _ColourRGBA shown = ownColour ? colour : owner.colour;
    // A letter alpha scales the shown alpha: text alpha 0.8 and fade 0.5 give 0.4.
    if (override)
        shown.a *= Clamp01(alpha);
    // Zero or NaN alpha draws nothing.
    if (!(shown.a > 0.0f))
        return;
    EngDevice *device = EngMainDevice;
    device->SetTransformMatrix(&matrix);
    // The texture path runs only without a font; with both, the font draws.
    if (owner.texture && !owner.font)
    {
        // A cell whose right edge is not past its left is not drawn.
        if (textureRect.w <= textureRect.x)
            return;
        // The unit quad stretched to the letter's size under its matrix.
        EngMatrix sized;
        sized.SetToScale(quad.w, quad.h, 1.0f);
        sized.MultiplyBy(&matrix);
        device->SetTransformMatrix(&sized);
        owner.texture->SetColour(shown.r, shown.g, shown.b, shown.a);
        owner.texture->SetTextureCoordinatesFromDimension(&textureRect);
        const _Dimension unit = {-0.5f, -0.5f, 1.0f, 1.0f};
        owner.texture->DrawPure(&unit);
        return;
    }
    EngFont *font = owner.font;
    const char one[2] = {character, 0};
    // The glyph centred on the letter's origin: design (0, 480) is the drawing space's
    // origin.
    if (owner.shadowOn)
    {
        // The shadow's alpha is shadowAlpha times the shown alpha, so it fades with the letter;
        // both-sides also draws the mirrored offset.
        font->SetColour(0.0f, 0.0f, 0.0f, owner.shadowAlpha * shown.a);
        font->DrawString(owner.shadowX, 480.0f + owner.shadowY, 1, 1, one, 0);
        if (owner.shadowBothSides)
            font->DrawString(-owner.shadowX, 480.0f - owner.shadowY, 1, 1, one, 0);
    }
    font->SetColour(shown.r, shown.g, shown.b, shown.a);
    font->DrawString(0.0f, 480.0f, 1, 1, one, 0);
}

void TextEffectsLine::Render()
{
    for (int i = 0; i < numLetters; i++)
        letters[i].Render();
}

char TextEffects::Render()
{
    // Needs SetupForRendering first; the error is logged only when there is no device.
    if ((!font && !texture) || !on || !setUpForRendering)
    {
        if (!EngMainDevice)
            DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return 0;
    }
    // One font scale serves every letter, and it and the colour are reset after so other text
    // draws at unit scale in white.
    if (font)
        font->SetScaleAspectCorrected(scale.x, scale.y);
    else if (shadowOn)
        DebugErrorCode(ENG_FUNC, EngFourCC("NIMP"));
    for (int i = 0; i < numLines; i++)
        lines[i].Render();
    if (font)
    {
        font->SetScale(1.0f, 1.0f);
        font->SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    }
    EngMainDevice->ResetTransformMatrix();
    return 1;
}

char TextEffects::RenderFrame()
{
    if ((!font && !texture) || !on)
        return 0;
    // Restore runs whenever set-up succeeded, even if nothing is drawn.
    if (!SetupForRendering())
        return 0;
    char drawn = Render();
    RestoreAfterRendering();
    return drawn;
}
