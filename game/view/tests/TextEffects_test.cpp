// Animated text as a caller sees it over scripted time: the queue's timing and wait rule,
// the fade kinds, the letters' places, lifts, turns and colours, and what a frame draws
// (through the recording executor) in a font and from a texture.
#include "ViewTestkit.h"

#include <cmath>

#include "EngDevice.h"
#include "EngTexture.h"
#include "LevelsRender.h"

namespace
{
const float kPi = 3.14159265f;

class TextEffectsTest : public viewtest::ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_EQ(1, font.CreateFromFontFile(rendertest::VeraBoldPath().c_str(), 0, 0, 25, 32, 255, nullptr, 0,
                                             72.0f / 150.0f, 72.0f / 150.0f, 0.0f, 0.0f, 0, 0, 0, 0, 1));
        text.SetFont(&font);
    }
    void TearDown() override
    {
        font.Destroy();
        ViewTest::TearDown();
    }
    // `seconds` of frames of 1/60 s, the text ticked after each.
    void Run(double seconds)
    {
        Advance(seconds, viewtest::FRAME, [&]() { text.Tick(); });
    }
    TextEffectsLetter *Letter(int line, int index) { return text.GetLine(line)->GetLetter(index); }
    float X(int line, int index)
    {
        float x = 0, y = 0;
        text.GetLetterPlace(Letter(line, index), &x, &y);
        return x;
    }
    float Y(int line, int index)
    {
        float x = 0, y = 0;
        text.GetLetterPlace(Letter(line, index), &x, &y);
        return y;
    }
    int Draws() const { return recorder->CountKind(PLAT_REC_DRAW); }

    EngFont font;
    TextEffects text;
};

TEST_F(TextEffectsTest, EffectsRunInQueueOrderAndAWaitingOneStartsWhenItsPredecessorEnds)
{
    ASSERT_TRUE(text.SetText("GAME  OVER"));
    TextEffectsEffect *fadeIn = text.AddFadeIn(1.0f, 0);
    TextEffectsEffect *fadeOut = text.AddFadeOut(0.5f, 0);
    fadeOut->SetTiming(0.25f, 0.5f, 0.5f);
    fadeOut->SetWaitForPrevious(true);
    struct Row
    {
        int tick; // frames of 1/60 s since the start
        float alpha;
        int inState, outState;
        bool outStarted;
    } rows[] = {
        {30, 0.5f, 0, 0, false},    {59, 0.983f, 0, 0, false}, {61, 1.0f, 2, 0, false},
        {75, 1.0f, 2, 0, false},    {76, 0.967f, 2, 0, true},  {90, 0.5f, 2, 0, true},
        {106, 0.0f, 2, 1, true},    {135, 0.0f, 2, 1, true},   {136, 0.0f, 2, 2, true},
        {300, 0.0f, 2, 2, true},
    };
    int ticks = 0;
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.tick);
        for (; ticks < row.tick; ticks++)
            Run(viewtest::FRAME);
        for (int i = 0; i < 10; i += 3)
            EXPECT_NEAR(row.alpha, Letter(0, i)->alpha, 0.01f);
        EXPECT_EQ(row.inState, fadeIn->GetState());
        EXPECT_EQ(row.outState, fadeOut->GetState());
        EXPECT_EQ(row.outStarted, fadeOut->HasStarted());
    }
}

TEST_F(TextEffectsTest, FadesFollowTheirTraverseKinds)
{
    // Linear rises evenly; eased starts and ends slowly ((1 - cos(pi t)) / 2); a fade out
    // is the same run downwards.
    struct Row
    {
        bool out;
        char eased;
        float at25, at50, at75;
    } rows[] = {
        {false, 0, 0.25f, 0.5f, 0.75f},
        {false, 1, 0.1464f, 0.5f, 0.8536f},
        {true, 0, 0.75f, 0.5f, 0.25f},
        {true, 1, 0.8536f, 0.5f, 0.1464f},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(testing::Message() << "out " << row.out << " eased " << (int)row.eased);
        text.Clear();
        ASSERT_TRUE(text.SetText("LEVEL"));
        if (row.out)
            text.AddFadeOut(2.0f, row.eased);
        else
            text.AddFadeIn(2.0f, row.eased);
        Run(0.5);
        EXPECT_NEAR(row.at25, Letter(0, 2)->alpha, 0.02f);
        Run(0.5);
        EXPECT_NEAR(row.at50, Letter(0, 2)->alpha, 0.02f);
        Run(0.5);
        EXPECT_NEAR(row.at75, Letter(0, 2)->alpha, 0.02f);
        Run(1.0);
        EXPECT_FLOAT_EQ(row.out ? 0.0f : 1.0f, Letter(0, 2)->alpha) << "the end value is kept";
    }
    // A fade in after a fade out shows the text again.
    text.AddFadeIn(0.5f, 0)->SetWaitForPrevious(true);
    Run(0.6);
    EXPECT_FLOAT_EQ(1.0f, Letter(0, 2)->alpha);
}

TEST_F(TextEffectsTest, LettersSitAtEqualStepsCentredAndLinesOneHeightApart)
{
    text.SetScale(2.0f, 2.0f, 1.0f);
    text.SetPosition(300.0f, 150.0f);
    ASSERT_TRUE(text.SetText("ABCDE"));
    ASSERT_TRUE(text.AddLine("XY"));
    EXPECT_EQ(2, text.GetNumLines());
    const float width = text.GetLine(0)->GetWidth();
    EXPECT_NEAR(300.0f - width, X(0, 0), 0.01f);
    EXPECT_NEAR(300.0f + width, X(0, 4), 0.01f);
    for (int i = 1; i < 4; i++)
        EXPECT_NEAR(X(0, i + 1) - X(0, i), X(0, i) - X(0, i - 1), 0.01f);
    EXPECT_NEAR(150.0f, Y(0, 2), 0.01f);
    EXPECT_NEAR(150.0f + 2.0f * font.GetHeight(false), Y(1, 0), 0.01f);
    EXPECT_NEAR(600.0f, X(1, 0) + X(1, 1), 0.01f) << "the second line is centred too";
    // Each letter knows its place: side, t from -0.5 to 0.5, u from 0 to 1.
    EXPECT_EQ(1, Letter(0, 0)->side);
    EXPECT_EQ(-1, Letter(0, 1)->side);
    EXPECT_FLOAT_EQ(-0.5f, Letter(0, 0)->t);
    EXPECT_FLOAT_EQ(0.75f, Letter(0, 3)->u);
    EXPECT_NEAR(font.GetCharWidth('A') * 2.0f, Letter(0, 0)->quad.w, 0.01f);
}

TEST_F(TextEffectsTest, VerticalOffsetKindsLiftLettersByTheirWeight)
{
    // A constant sweep keeps the focus on the first letter: weights 1, 0.75, 0.5, 0.25, 0.
    struct Row
    {
        int kind;
        float first, middle, last; // in line heights
    } rows[] = {
        {TEXT_OFFSET_LINEAR, 1.0f, 0.5f, 0.0f},
        {TEXT_OFFSET_SINE, 1.0f, 0.7071f, 0.0f},
        {TEXT_OFFSET_EXP_RISE, 1.7183f, 0.6487f, 0.0f},
        {TEXT_OFFSET_EXP_SINK, -1.7183f, -0.6487f, 0.0f},
        {9, 0.0f, 0.0f, 0.0f},
    };
    const float lineHeight = font.GetHeight(false);
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.kind);
        text.Clear();
        ASSERT_TRUE(text.SetText("SWEEP"));
        const float rest = Y(0, 0);
        TextEffectsEffect *lift = text.AddEffect();
        lift->SetTiming(0.0f, 1.0f, 0.0f);
        lift->SetSweep(ENG_TRAVERSE_CONSTANT, 0.0f, 1.0f, 0.0f);
        lift->SetVerticalOffset(row.kind, 0.5f);
        Run(0.5);
        // Lifted means up the screen: a smaller design y.
        EXPECT_NEAR(row.first * 0.5f * lineHeight, rest - Y(0, 0), 0.05f);
        EXPECT_NEAR(row.middle * 0.5f * lineHeight, rest - Y(0, 2), 0.05f);
        EXPECT_NEAR(row.last * 0.5f * lineHeight, rest - Y(0, 4), 0.05f);
        Run(1.0);
        EXPECT_NEAR(rest, Y(0, 0), 0.01f) << "back in line once the effect has finished";
    }
}

TEST_F(TextEffectsTest, ColourTargetsStayAndARampCyclesEachLetterBehindTheLast)
{
    text.SetColour(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(text.SetText("ABC"));
    text.AddColourEffect(0.0f, 0.0f, 1.0f, 1.0f)->SetTiming(0.0f, 1.0f, 0.0f);
    Run(0.5);
    EXPECT_NEAR(0.5f, text.GetColour().r, 0.03f);
    EXPECT_NEAR(0.5f, text.GetColour().b, 0.03f);
    Run(1.0);
    EXPECT_FLOAT_EQ(1.0f, text.GetColour().b);
    EXPECT_FLOAT_EQ(1.0f, Letter(0, 1)->colour.b) << "the letters take the text's colour";
    EXPECT_FALSE(Letter(0, 1)->ownColour);

    TextEffectsEffect *ramp = text.AddEffect();
    ramp->SetColourRamp({0, 0, 0, 1}, {1, 1, 1, 1}, 2.0f, kPi / 2.0f);
    ramp->SetTiming(0.0f, 2.0f, 0.0f);
    ramp->SetRepeat(true);
    // A quarter cycle in: the first letter half way, the second a quarter cycle behind it
    // (at the start), the third a quarter further (half way, from the other side).
    Run(0.5);
    EXPECT_TRUE(Letter(0, 0)->ownColour);
    EXPECT_NEAR(0.5f, Letter(0, 0)->colour.g, 0.03f);
    EXPECT_NEAR(0.0f, Letter(0, 1)->colour.g, 0.03f);
    EXPECT_NEAR(0.5f, Letter(0, 2)->colour.g, 0.03f);
    Run(0.5);
    EXPECT_NEAR(1.0f, Letter(0, 0)->colour.g, 0.03f);
    Run(2.0);
    EXPECT_NEAR(1.0f, Letter(0, 0)->colour.g, 0.03f) << "the repeat goes on where it was";
}

TEST_F(TextEffectsTest, ScaleRotationAndSpinShapeEachLettersMatrix)
{
    ASSERT_TRUE(text.SetText("AB"));
    const float x0 = X(0, 0), x1 = X(0, 1);
    text.AddScaleEffect(1.0f, 1.0f, 1.0f, 0.5f)->SetTiming(0.0f, 1.0f, 0.0f);
    Run(1.1);
    EXPECT_FLOAT_EQ(0.5f, text.GetEffectScale().x);
    EXPECT_NEAR(0.5f, Letter(0, 0)->matrix.m[0], 1e-4f) << "the letter drawn at half size";
    EXPECT_NEAR(x0, X(0, 0), 0.01f) << "about its own place";

    // A turn of a x w about y (the sweep's focus on the first letter) and a spin about z.
    TextEffectsEffect *turn = text.AddEffect();
    turn->SetTiming(0.0f, 10.0f, 0.0f);
    turn->SetSweep(ENG_TRAVERSE_CONSTANT, 0.0f, 1.0f, 0.0f);
    TextEffectsChannel *channel = turn->GetRotationChannel(1);
    channel->on = true;
    channel->axis[1] = true;
    channel->linear = true;
    channel->a = kPi / 3.0f;
    TextEffectsEffect *spin = text.AddEffect();
    spin->SetTiming(0.0f, 10.0f, 0.0f);
    spin->SetSpin(kPi);
    Run(0.5);
    EXPECT_NEAR(kPi / 3.0f, Letter(0, 0)->rotationAngles.y, 1e-4f);
    EXPECT_NEAR(0.0f, Letter(0, 1)->rotationAngles.y, 1e-4f);
    EXPECT_NEAR(kPi / 2.0f, Letter(0, 1)->rotationAngles.z, 0.02f);
    // Turned a third about y, spun a quarter: the letter's x axis points down the screen,
    // shortened to cos(60 degrees) at half scale.
    EXPECT_NEAR(0.0f, Letter(0, 0)->matrix.m[0], 0.02f);
    EXPECT_NEAR(0.5f * 0.5f, std::fabs(Letter(0, 0)->matrix.m[1]), 0.02f);
    EXPECT_NEAR(x1, X(0, 1), 0.01f);
    EXPECT_EQ(nullptr, turn->GetRotationChannel(2));
}

TEST_F(TextEffectsTest, AWobbleSwingsItsFocusAcrossTheLineAndBack)
{
    ASSERT_TRUE(text.SetText("WOBBLE"));
    TextEffectsEffect *wobble = text.AddWobble(2.0f, 1.0f);
    wobble->SetTiming(0.0f, kPi, 0.0f);
    wobble->SetRepeat(true);
    // There and back every pi seconds.
    Run(kPi / 2.0f);
    EXPECT_NEAR(1.0f, wobble->GetFocus(), 0.02f);
    EXPECT_NEAR(kPi / 3.0f, Letter(0, 5)->rotationAngles.y, 0.01f) << "the last letter, under the focus, turns";
    EXPECT_NEAR(0.0f, Letter(0, 0)->rotationAngles.y, 0.01f);
    Run(kPi / 2.0f);
    EXPECT_NEAR(0.0f, wobble->GetFocus(), 0.02f);
    Run(kPi / 4.0f);
    EXPECT_NEAR(0.5f, wobble->GetFocus(), 0.03f) << "the repeat swings on";
    EXPECT_FALSE(wobble->IsFinished());
}

TEST_F(TextEffectsTest, ANewTextReplacesTheLinesAndKeepsTheQueuedEffects)
{
    text.AddFadeIn(1.0f, 0);
    ASSERT_TRUE(text.SetText("ONE"));
    ASSERT_TRUE(text.AddLine("TWO"));
    ASSERT_TRUE(text.SetText("NOSPACES"));
    EXPECT_EQ(1, text.GetNumLines());
    EXPECT_EQ(8, text.GetLine(0)->GetNumLetters());
    EXPECT_EQ(1, text.GetNumEffects());
    Run(0.5);
    EXPECT_NEAR(0.5f, Letter(0, 0)->alpha, 0.03f);
    EXPECT_FALSE(text.SetText(nullptr));
    EXPECT_FALSE(text.IsOn());
    text.Clear();
    EXPECT_EQ(0, text.GetNumLines());
    EXPECT_FALSE(text.Tick());
}

TEST_F(TextEffectsTest, AFrameDrawsEachLetterUnderTheCameraAndNothingWithoutAText)
{
    TextEffects bare;
    EXPECT_FALSE(bare.RenderFrame()) << "no font";
    rendertest::LogMark();
    EXPECT_FALSE(bare.SetFont(nullptr));
    EXPECT_GT(rendertest::CountLog("SetFont"), 0);

    recorder->Clear();
    EXPECT_FALSE(text.RenderFrame()) << "no text";
    EXPECT_EQ(0u, recorder->records.size()) << "nothing at all is sent without a text";

    ASSERT_TRUE(text.SetText("GO  ON"));
    text.SetShadow(true, 2.0f, 2.0f, 0.5f, false);
    device->PrepareFor2D(true);
    const bool wasCulling = !device->AreTwoSidedPolygonsShown();
    recorder->Clear();
    EXPECT_TRUE(text.RenderFrame());
    EXPECT_EQ(8, Draws()) << "four letters, each with its shadow; no blanks";
    EXPECT_TRUE(device->IsPreparedFor2D()) << "the camera puts 2D mode back";
    EXPECT_EQ(wasCulling, !device->AreTwoSidedPolygonsShown());
    device->RestoreAfter2D();

    // A faded-out letter is not sent.
    text.SetShadow(false, 0, 0, 0, false);
    text.AddFadeOut(0.1f, 0);
    Run(0.2);
    recorder->Clear();
    EXPECT_TRUE(text.RenderFrame());
    EXPECT_EQ(0, Draws());
}

TEST_F(TextEffectsTest, WithATextureEachLetterIsItsCell)
{
    rendertest::Image image = rendertest::Pattern(64, 64);
    const std::string path = UserFolder() + "/cells.png";
    ASSERT_TRUE(rendertest::WriteImage(path, image));
    EngTexture cells;
    ASSERT_TRUE(cells.LoadFromFile(path.c_str(), 1, ENG_ALPHA_FROM_FILE, 0));
    TextEffects textured;
    EXPECT_FALSE(textured.SetTexture(nullptr, 4, 4, 'A'));
    ASSERT_TRUE(textured.SetTexture(&cells, 4, 4, 'A'));
    ASSERT_TRUE(textured.SetText("AF Z"));
    TextEffectsLetter *f = textured.GetLine(0)->GetLetter(1);
    EXPECT_FLOAT_EQ(0.25f, f->textureRect.x);
    EXPECT_FLOAT_EQ(0.25f, f->textureRect.y);
    EXPECT_FLOAT_EQ(0.5f, f->textureRect.w);
    EXPECT_FLOAT_EQ(0.5f, f->textureRect.h);
    recorder->Clear();
    EXPECT_TRUE(textured.RenderFrame());
    // "A" and "F"; the blank and "Z" (past the 16 cells) are not drawn.
    EXPECT_EQ(2, Draws());
    cells.Release();
}
} // namespace

namespace
{
class CaptionTest : public viewtest::ViewTest
{
};

// The captions go through the animated text letter by letter: a draw per letter and per
// shadow copy, and none at all while no caption shows.
TEST_F(CaptionTest, EachCaptionDrawsItsLettersAndNothingShowsDuringPlay)
{
    CreateGraphics();
    _GameState &gs = GameState;
    gs.gameType = GAME_TYPE_ARCADE;
    gs.level = 0;
    gs.captionAlpha = 1.0f;
    struct Row
    {
        int state, lives;
        float size;
        int draws;
    } rows[] = {
        {LEVEL_STATE_PLAY, 0, 100.0f, 0},
        {LEVEL_STATE_INTRO, 0, 100.0f, 16},    // "LEVEL 1-1": eight letters with a shadow each
        {LEVEL_STATE_INTRO, 0, 20.0f, 8},      // below full size, no shadow
        {LEVEL_STATE_COUNTDOWN, 0, 0.0f, 0},   // nothing to show yet
        {LEVEL_STATE_LIFE_LOST, 1, 210.0f, 30}, // "2 LIVES LEFT": ten letters, two black copies
        {LEVEL_STATE_LIFE_LOST, 0, 210.0f, 27}, // "LAST LIFE !": nine letters
        {LEVEL_STATE_START, 0, 100.0f, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.state);
        gs.levelState = (uint8_t)row.state;
        gs.lives = row.lives;
        gs.captionSize = row.size;
        recorder->Clear();
        LevelsRender();
        EXPECT_EQ(row.draws, recorder->CountKind(PLAT_REC_DRAW));
    }
}
} // namespace
