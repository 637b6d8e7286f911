// Level captions (see LevelsRender.h): text in the game font over the play screen.
#include "LevelsRender.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngDevice.h"
#include "EngFont.h"
#include "EngGlobals.h"
#include "EngTexture.h"
#include "GameState.h"
#include "Levels.h"
#include "PlayScreen.h"
#include "PlayScreenInternal.h"
#include "TextEffects.h"

namespace
{
// What the caption text holds, so that it is built again only when that changes.
enum
{
    CAPTION_NONE = 0,
    CAPTION_LEVEL = 1,
    CAPTION_LIVES = 2,
};

struct
{
    _CaptionPlaces places;
    _Dimension menuBox;
    float mouseX, mouseY;
    bool placesSet;
    // The level and lives captions, drawn letter by letter like the banner.
    TextEffects caption;
    int captionKind;
    char captionLines[2][64];
} s_captions;

void EnsurePlaces()
{
    if (!s_captions.placesSet)
        LevelsSetupCaptionPlaces();
}

// Builds the caption text for `kind` with its lines, unless it holds them already. The
// lives caption's blue swings by a colour ramp of its own.
void BuildCaption(EngFont *font, int kind, const char *first, const char *second)
{
    TextEffects &text = s_captions.caption;
    if (s_captions.captionKind == kind && text.IsOn() && strcmp(s_captions.captionLines[0], first) == 0 &&
        strcmp(s_captions.captionLines[1], second) == 0 && text.GetFont() == font)
        return;
    text.Clear();
    text.SetFont(font);
    snprintf(s_captions.captionLines[0], sizeof(s_captions.captionLines[0]), "%s", first);
    snprintf(s_captions.captionLines[1], sizeof(s_captions.captionLines[1]), "%s", second);
    s_captions.captionKind = kind;
    text.SetText(first);
    if (second[0])
        text.AddLine(second);
    if (kind == CAPTION_LIVES)
    {
        // Blue between 0.8 and 1.0 as |sin a| swings, a at 4 radians a second: a whole
        // swing every pi / 4 seconds.
        if (TextEffectsEffect *ramp = text.AddEffect())
        {
            ramp->SetColourRamp({0.2f, 0.1f, 0.8f, 1.0f}, {0.2f, 0.1f, 1.0f, 1.0f}, 0.78539816f, 0.0f);
            ramp->SetTiming(0.0f, 0.78539816f, 0.0f);
            ramp->SetRepeat(true);
        }
    }
}

void DrawCaption(float alpha)
{
    TextEffects &text = s_captions.caption;
    text.SetAlpha(alpha);
    text.Tick();
    text.RenderFrame();
}
} // namespace

void LevelsSetupCaptionPlaces()
{
    s_captions.places = {320.0f, 200.0f, 200.0f, 200.0f};
    s_captions.menuBox = {575.0f, 4.0f, 60.0f, 30.0f};
    s_captions.placesSet = true;
}

const _CaptionPlaces *LevelsGetCaptionPlaces()
{
    EnsurePlaces();
    return &s_captions.places;
}

const _Dimension *LevelsGetMenuBox()
{
    EnsurePlaces();
    return &s_captions.menuBox;
}

void LevelsSetMousePosition(float x, float y)
{
    s_captions.mouseX = x;
    s_captions.mouseY = y;
}

void LevelsRender()
{
    const _GameState &gs = GameState;
    EnsurePlaces();
    EngFont *font = PlayScreenGetGameFont();
    if (!font)
        return;
    const float lineHeight = font->GetHeight(false);
    switch (gs.levelState)
    {
    case LEVEL_STATE_INTRO:
    case LEVEL_STATE_COUNTDOWN:
    {
        char first[64], second[64];
        int lines = LevelsGetCaptionLines(first, second, sizeof(first));
        float scale = gs.captionSize / 25.0f;
        if (lines == 0 || !(scale > 0.0f))
            break;
        if (lines == 1)
            second[0] = 0;
        BuildCaption(font, CAPTION_LEVEL, first, second);
        TextEffects &text = s_captions.caption;
        const _CaptionPlaces &places = s_captions.places;
        text.SetScale(scale, scale, 1.0f);
        text.SetColour(gs.levelTint.r, gs.levelTint.g, gs.levelTint.b);
        // Two lines part as they grow: each moves from its place by half a line and a bit.
        const float gap = lineHeight * scale * 0.55f;
        if (lines == 1)
            text.SetPosition(places.x, places.singleY);
        else
        {
            text.SetPosition(places.x, places.firstY - gap);
            text.SetLineSpacing((places.secondY - places.firstY + 2.0f * gap) / (lineHeight * scale));
        }
        const float shadow = gs.captionSize * 0.15f * 0.2f;
        text.SetShadow(scale >= 1.0f, shadow, shadow, 0.6f, false);
        DrawCaption(std::fmin(1.0f, std::fmax(0.0f, gs.captionAlpha)));
        break;
    }
    case LEVEL_STATE_LIFE_LOST:
    {
        char first[64], second[64];
        if (LevelsGetCaptionLines(first, second, sizeof(first)) == 0)
            break;
        float scale = gs.captionSize / 50.0f;
        if (!(scale > 0.0f))
            break;
        BuildCaption(font, CAPTION_LIVES, first, "");
        TextEffects &text = s_captions.caption;
        text.SetScale(scale, scale, 1.0f);
        text.SetPosition(320.0f, 240.0f);
        // Black copies 3 pixels down-right and up-left of each letter.
        text.SetShadow(true, 3.0f, 3.0f, 1.0f, true);
        DrawCaption(std::fmin(1.0f, std::fmax(0.0f, gs.captionAlpha)));
        break;
    }
    case LEVEL_STATE_GAME_OVER:
        if (game_text_effects.GetNumLines() > 0)
        {
            if (game_text_effects.GetFont() != font)
                game_text_effects.SetFont(font);
            game_text_effects.RenderFrame();
        }
        LevelsRenderDim();
        break;
    default:
        break;
    }
}

void LevelsRenderDim()
{
    EnsurePlaces();
    const _Dimension &box = s_captions.menuBox;
    bool over = s_captions.mouseX >= box.x && s_captions.mouseX < box.x + box.w && s_captions.mouseY >= box.y &&
                s_captions.mouseY < box.y + box.h;
    PlayScreenDrawPanel(&box, over ? 0.8f : 0.5f);
    PlayScreenDrawText("MENU", box.x + box.w * 0.5f, box.y + box.h * 0.5f, 1.3f, 1.0f, 1.0f, 1.0f,
                       over ? 1.0f : 0.5f);
}

char LevelsStartBannerText(const char *banner)
{
    TextEffects &text = game_text_effects;
    text.Clear();
    if (EngFont *font = PlayScreenGetGameFont())
        text.SetFont(font);
    text.SetScale(4.0f, 4.0f, 1.0f);
    text.SetColour(1.0f, 0.35f, 0.2f);
    text.SetAlpha(1.0f);
    text.SetPosition(320.0f, 200.0f);
    text.SetShadow(true, 3.0f, 3.0f, 0.85f, false);
    // Small at once, then grown to full size while fading in, a lift running across the
    // letters as they come.
    if (TextEffectsEffect *small = text.AddScaleEffect(0.2f, 0.2f, 1.0f, 1.0f))
        small->SetTiming(0.0f, 0.0f, 0.0f);
    if (TextEffectsEffect *fade = text.AddFadeIn(0.8f, 1))
    {
        fade->SetSweep(ENG_TRAVERSE_LINEAR_ONCE, 1.0f / 0.8f, 1.0f, 4.0f);
        fade->SetVerticalOffset(TEXT_OFFSET_EXP_RISE, 0.3f);
    }
    if (TextEffectsEffect *grow = text.AddScaleEffect(1.0f, 1.0f, 1.0f, 1.0f))
        grow->SetTiming(0.0f, 0.8f, 0.0f);
    // Then warm gold, and a wobble whose focus swings across the line for as long as the
    // banner shows, the letters' colour rippling between gold and orange with it.
    if (TextEffectsEffect *colour = text.AddColourEffect(1.0f, 0.8f, 0.25f, 1.0f))
    {
        colour->SetTiming(0.0f, 0.6f, 0.0f);
        colour->SetWaitForPrevious(true);
    }
    if (TextEffectsEffect *wobble = text.AddWobble(2.0f, 1.0f))
    {
        wobble->SetTiming(0.0f, 3.14159265f, 0.0f);
        wobble->SetWaitForPrevious(true);
        wobble->SetRepeat(true);
    }
    if (TextEffectsEffect *ramp = text.AddEffect())
    {
        ramp->SetColourRamp({1.0f, 0.8f, 0.25f, 1.0f}, {1.0f, 0.5f, 0.15f, 1.0f}, 1.6f, 0.5f);
        ramp->SetTiming(0.0f, 1.6f, 0.0f);
        ramp->SetRepeat(true);
    }
    return text.SetText(banner);
}
