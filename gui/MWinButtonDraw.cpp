// MWinButton's geometry (area, screen and clip rectangles), its background texture
// button (named or custom) and its drawing: clipping, background, text in one or two
// lines or word-wrapped, the extra draw hook and the attention wobble.
#include <cmath>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngGlobals.h"
#include "EngLanguages.h"
#include "EngTexture.h"
#include "MWin.h"
#include "MWinKinds.h"

// Turns a button's design rectangle into the rectangle it is drawn in and the rectangle its
// drawing is cropped to, chooses its background texture and draws it. CalcScreenArea is the hub:
// the position and size setters and CreateGraphics all lead into it. It derives screenArea,
// clipArea, textMargin and onScreen, which every drawing step then reads. A background is either a
// named texture button resolved to texButNum, a standard one chosen per kind, none, or custom
// textures per state; the flags customTexBut and standardTexBut say which. Render distorts the
// geometry for the wobble, starts clipping through IsDrawable, draws the background, the text and
// the extra hook, then ends clipping and restores the geometry. A kind may take over a step
// through its handler table, which KIND_OPS reads as null when the kind has none.
#define KIND_OPS(name) (MWinButtonGetKindOps(kind) ? MWinButtonGetKindOps(kind)->name : nullptr)

// The standard slot of each kind's default background.
static const int kindStandardSlot[MWIN_BUTTON_KIND_COUNT] = {3, 27, 4, 28, 10, 12, 4, 29, 27, 29, 30, 10, 3, 3, 3, 4, 3, 3};

// ---- Geometry ---------------------------------------------------------------------------------------

const _MWinLayoutSettings *MWinButton::GetLayoutSettings() const
{
    // The window's layout wins over the manager's current one. The result is null when neither
    // exists, and callers then use fixed fallbacks.
    if (window)
        return window->GetLayoutSettings();
    return mwin ? mwin->GetCurrentLayoutSettings() : nullptr;
}

void MWinButton::GetArea(float *out) const
{
    // Copies x, y, w and h, so out needs room for the whole area.
    if (out)
        memcpy(out, &area, sizeof area);
}

void MWinButton::GetScreenArea(float *out) const
{
    if (out)
        memcpy(out, &screenArea, sizeof screenArea);
}

// Truncates toward zero. Right and bottom are x+w and y+h, so a button at 0 that is 10.7 wide
// gives right 10.
void MWinButton::GetAreaInts(int *left, int *top, int *right, int *bottom) const
{
    if (left)
        *left = (int)area.x;
    if (top)
        *top = (int)area.y;
    if (right)
        *right = (int)(area.x + area.w);
    if (bottom)
        *bottom = (int)(area.y + area.h);
}

// A non-positive width or height takes the layout default, or 60 by 20 with no layout. Either size
// is then held at 2 or more. Example: w 1.5 becomes 2, and w 0 with no layout becomes 60.
void MWinButton::ApplyArea(float x, float y, float w, float h)
{
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    if (w <= 0.0f)
        w = layout ? layout->defaultButtonWidth : 60.0f;
    if (h <= 0.0f)
        h = layout ? layout->defaultButtonHeight : 20.0f;
    area.w = w < 2.0f ? 2.0f : w;
    area.h = h < 2.0f ? 2.0f : h;
    // SetPosition recomputes the screen rectangle, so the new size takes effect there too.
    SetPosition(x, y);
}

void MWinButton::SetArea(float x, float y, float w, float h)
{
    ApplyArea(x, y, w, h);
}

void MWinButton::SetPosition(float x, float y)
{
    area.x = x;
    area.y = y;
    CalcScreenArea();
}

// MWIN_KEEP keeps that edge, so moving one edge resizes the button. Example: area x 10, w 50;
// SetAreaInts(20, KEEP, KEEP, KEEP) keeps right at 60 and gives width 40.
void MWinButton::SetAreaInts(int left, int top, int right, int bottom)
{
    int currentLeft, currentTop, currentRight, currentBottom;
    GetAreaInts(&currentLeft, &currentTop, &currentRight, &currentBottom);
    if (left == MWIN_KEEP)
        left = currentLeft;
    if (top == MWIN_KEEP)
        top = currentTop;
    if (right == MWIN_KEEP)
        right = currentRight;
    if (bottom == MWIN_KEEP)
        bottom = currentBottom;
    SetArea((float)left, (float)top, (float)(right - left), (float)(bottom - top));
}

// Maps a span of the window's design size onto its drawn client span (start and size out).
static void MapOntoClient(float designPos, float designSize, float designSpan, float clientStart, float clientSpan,
                          float *screenPos, float *screenSize)
{
    // Both edges are mapped and the size is taken as their difference, so two spans that touch in
    // design units also touch on screen. Example: design width 640 and a client at 0 that is 320
    // wide map x 100, w 50 to x 50, w 25.
    float low = clientStart + designPos / designSpan * clientSpan;
    float high = clientStart + (designPos + designSize) / designSpan * clientSpan;
    *screenPos = low;
    *screenSize = high - low;
}

void MWinButton::CalcScreenArea()
{
    // Without textures nothing is recomputed; CreateGraphics calls back here once they exist.
    if (!mwin || !mwin->GetTextures())
        return;
    if (!window)
        screenArea = area;
    else
    {
        const _Dimension *client = window->GetArea();
        // The scroll offsets are subtracted, so scrolled content moves up and to the left.
        float scrollX = -window->GetScrollX(), scrollY = -window->GetScrollY();
        screenArea = {client->x + area.x + scrollX, client->y + area.y + scrollY, area.w, area.h};
        const _Dimension *design = window->GetDesignArea();
        bool titleBarButton = window->IsTitleBarButton(this);
        // A scaled window on a screen of another shape is drawn narrower (or lower) than designed
        // and centred on its place; its content is squeezed by the same factor, so every button
        // stays inside the area the window is drawn and clipped to. The title-bar buttons are
        // already placed in drawn units. An unscaled size compares equal and keeps the plain place.
        bool squeezed = window->IsScaled() && !titleBarButton;
        // mapX and mapY choose the design-to-client mapping instead of the plain offset. Mapping
        // vertically while stretching also needs a design width, and title-bar buttons never map
        // vertically.
        bool mapX = design->w > 0 && (window->StretchesContent() || (squeezed && client->w != design->w));
        bool mapY = design->h > 0 && !titleBarButton &&
                    ((window->StretchesContent() && design->w > 0) || (squeezed && client->h != design->h));
        if (mapX)
            MapOntoClient(area.x, area.w, design->w, client->x + scrollX, client->w, &screenArea.x, &screenArea.w);
        if (mapY)
            MapOntoClient(area.y, area.h, design->h, client->y + scrollY, client->h, &screenArea.y, &screenArea.h);
        // Mapping can shrink a button to almost nothing; the minimum of 2 keeps a nonzero
        // rectangle.
        if (screenArea.w < 2.0f)
            screenArea.w = 2.0f;
        if (screenArea.h < 2.0f)
            screenArea.h = 2.0f;
    }
    clipArea = screenArea;
    MWinTextures *textures = mwin->GetTextures();
    // A texture button can draw past its rectangle, so the clip is widened to fit: widen is split
    // between both sides, raise goes above and lengthen below. Panels and MWIN_BUTTON_KIND_14 keep
    // the plain rectangle.
    if (texButNum >= 0 && kind != MWIN_BUTTON_PANEL && kind != MWIN_BUTTON_KIND_14)
    {
        float widen = 0, raise = 0, lengthen = 0;
        textures->GetTexButDrawExtra(texButNum, &widen, &raise, &lengthen);
        clipArea.x -= widen / 2.0f;
        clipArea.w += widen;
        clipArea.y -= raise;
        clipArea.h += raise + lengthen;
    }
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    if (window && !window->IsTitleBarButton(this))
    {
        // Buttons in the window's content are then cut to the window client. When a titled
        // window's design size is under the thresholds, the frame insets are taken off the client
        // first. An empty result becomes 0 by 0, which StartClipping treats as not drawable.
        _Dimension client = *window->GetArea();
        if (layout && window->HasTitleBar() && window->GetDesignArea()->w < 640.0f)
        {
            client.x += layout->frameInsetX;
            client.w -= 2.0f * layout->frameInsetX;
        }
        if (layout && window->HasTitleBar() && window->GetDesignArea()->h < 480.0f)
        {
            client.y += layout->frameInsetY;
            client.h -= 2.0f * layout->frameInsetY;
        }
        if (clipArea.w > 0 && clipArea.x < client.x)
        {
            clipArea.w -= client.x - clipArea.x;
            clipArea.x = client.x;
        }
        if (clipArea.w > 0 && clipArea.x + clipArea.w > client.x + client.w)
            clipArea.w = client.x + client.w - clipArea.x;
        if (clipArea.y < client.y)
        {
            clipArea.h -= client.y - clipArea.y;
            clipArea.y = client.y;
        }
        if (clipArea.y + clipArea.h > client.y + client.h)
            clipArea.h = client.y + client.h - clipArea.y;
        if (clipArea.w <= 0 || clipArea.h <= 0)
            clipArea.w = clipArea.h = 0;
    }
    float baseMargin = layout ? layout->textMargin : 0.0f;
    bool hasBackground = texButNum >= 0 || customTexBut;
    // Push, static and value-bar buttons with a background get a margin that grows with width:
    // relative margin 0.05, width 200 and base 4 give 14. Every other button gets the base margin.
    if ((kind == MWIN_BUTTON_PUSH || kind == MWIN_BUTTON_STATIC || kind == MWIN_BUTTON_VALUE_BAR) && hasBackground &&
        layout)
        textMargin = layout->relativeTextMargin * area.w + baseMargin;
    else
        textMargin = baseMargin;
    // onScreen is false when the rectangle lies wholly outside the fixed bounds tested here;
    // Render then skips the button entirely.
    onScreen = !(screenArea.y + screenArea.h <= 0.0f || screenArea.y > 480.0f || screenArea.x + screenArea.w < 0.0f ||
                 screenArea.x > 640.0f);
    // Called last, so a kind's layout handler sees the final screen and clip areas.
    UpdateLayout();
}

bool MWinButton::IsMouseOver() const
{
    return mwin && mwin->IsMouseInArea(&screenArea);
}

void MWinButton::UpdateLayout()
{
    if (auto handler = KIND_OPS(updateLayout))
        handler(this);
}

// ---- Background texture button ----------------------------------------------------------------------

bool MWinButton::SetBackTexButToTexBut(const char *texButIdText)
{
    // An empty id falls back to no background and returns false.
    if (!texButIdText || !texButIdText[0])
    {
        DebugError(ENG_FUNC, "No id");
        SetBackTexButToNone();
        return false;
    }
    if (strcmp(texButIdText, MWIN_TEXBUT_DEFAULT) == 0)
    {
        SetBackTexButToDefault();
        return true;
    }
    if (strcmp(texButIdText, MWIN_TEXBUT_NONE) == 0)
    {
        SetBackTexButToNone();
        return true;
    }
    // Custom textures are dropped before a new texture button is named. texButNum may be -1 if
    // that name is not registered yet, and CreateGraphics looks it up again.
    ReleaseCustomTextures();
    customTexBut = false;
    standardTexBut = false;
    if (!MWinCopyID(texButId, texButIdText))
        return false;
    MWinTextures *textures = mwin ? mwin->GetTextures() : nullptr;
    texButNum = textures ? textures->GetTexButNum(texButId) : -1;
    return texButNum >= 0;
}

void MWinButton::SetBackTexButToDefault()
{
    ReleaseCustomTextures();
    customTexBut = false;
    standardTexBut = true;
    strcpy(texButId, MWIN_TEXBUT_DEFAULT);
    MWinTextures *textures = mwin ? mwin->GetTextures() : nullptr;
    // Kinds outside the table use slot 3.
    int slot = kind >= 0 && kind < MWIN_BUTTON_KIND_COUNT ? kindStandardSlot[kind] : 3;
    texButNum = textures ? textures->GetStandardTexButNum(slot) : -1;
}

void MWinButton::SetBackTexButToNone()
{
    ReleaseCustomTextures();
    customTexBut = false;
    standardTexBut = false;
    strcpy(texButId, MWIN_TEXBUT_NONE);
    texButNum = -1;
}

void MWinButton::ReleaseCustomTextures()
{
    // Only textures this button loaded are released; textures passed in as given are left to their
    // owner.
    for (_MWinCustomTexButState &state : custom)
    {
        if (state.loaded)
        {
            state.loaded->Release();
            delete state.loaded;
            state.loaded = nullptr;
        }
    }
}

// Replaces any named background with custom textures. A negative state means state 0, and a state
// past the count fails. Only that state's record is filled while the others keep what they had;
// CreateCustomTexBut then loads every state that names a file.
bool MWinButton::SetCustomTexBut(int state, EngTexture *texture, char flag, float left, float top, float right,
                                 float bottom, float r, float g, float b, float a)
{
    strcpy(texButId, MWIN_TEXBUT_NONE);
    texButNum = -1;
    standardTexBut = false;
    ReleaseCustomTextures();
    if (state < 0)
        state = 0;
    if (state >= MWIN_TEXSTATE_COUNT)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return false;
    }
    _MWinCustomTexButState *record = &custom[state];
    record->given = texture;
    record->flag = flag;
    record->left = left;
    record->top = top;
    record->right = right;
    record->bottom = bottom;
    record->r = r;
    record->g = g;
    record->b = b;
    record->a = a;
    customTexBut = true;
    if (!CreateCustomTexBut())
    {
        ReleaseCustomTextures();
        customTexBut = false;
        return false;
    }
    return true;
}

bool MWinButton::SetCustomTexButTexture(EngTexture *texture)
{
    // Uses the whole texture (coordinates 0,0 to 1,1) in white for state 0. Other states with no
    // texture fall back to it when drawn.
    return SetCustomTexBut(0, texture, 0, 0, 0, 1, 1, 1, 1, 1, 1);
}

// Reloads from scratch, skipping states with no file name or with a given texture. A failed
// allocation returns false and leaves customTexBut set, while a failed load clears it. Textures
// already loaded for earlier states stay until the next release.
bool MWinButton::CreateCustomTexBut()
{
    ReleaseCustomTextures();
    for (int state = 0; state < MWIN_TEXSTATE_COUNT; state++)
    {
        _MWinCustomTexButState *record = &custom[state];
        if (!record->file[0] || record->given)
            continue;
        record->loaded = new (std::nothrow) EngTexture("MWinButton - Custom");
        if (!record->loaded)
        {
            DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
            return false;
        }
        if (!record->loaded->LoadFromFileUsingExt(record->file, record->loadFlag1, record->loadFlag2,
                                                  ENG_TEXTURE_EXT_TGA, 0))
        {
            DebugError(ENG_FUNC, "Could not load custom texture state %d <%s>", state, record->file);
            customTexBut = false;
            return false;
        }
    }
    return true;
}

bool MWinButton::CreateGraphics()
{
    bool ok = true;
    // Every step runs even after a failure, and the result is false if any of them failed.
    if (customTexBut && !CreateCustomTexBut())
        ok = false;
    if (auto handler = KIND_OPS(createGraphics))
        if (!handler(this))
            ok = false;
    // Texture buttons may have been registered after the button was made.
    if (standardTexBut)
        SetBackTexButToDefault();
    else if (!customTexBut && texButId[0] && strcmp(texButId, MWIN_TEXBUT_NONE) != 0)
        texButNum = mwin->GetTextures()->GetTexButNum(texButId);
    // Recomputed last, now that textures exist and texButNum is current.
    CalcScreenArea();
    return ok;
}

void MWinButton::DestroyGraphics()
{
    ReleaseCustomTextures();
    if (auto handler = KIND_OPS(destroyGraphics))
        handler(this);
}

// ---- Drawing ------------------------------------------------------------------------------------------

int MWinButton::GetDrawState() const
{
    // Priority is disabled, then pressed, then hover or focus.
    if (!enabled)
        return MWIN_TEXSTATE_DISABLED;
    if (pressed)
        return MWIN_TEXSTATE_PRESSED;
    if (hoverOrFocus)
        return MWIN_TEXSTATE_HOVER;
    return MWIN_TEXSTATE_NORMAL;
}

bool MWinButton::StartClipping()
{
    // Returns false only when there is no device or the clip area is empty, and then nothing is
    // drawn. Statics with no background, and any button while clipping is turned off in the
    // settings, draw without a crop.
    clippingOn = false;
    if (!EngMainDevice || clipArea.h <= 0.0f)
        return false;
    if (kind == MWIN_BUTTON_STATIC && texButNum < 0 && !customTexBut)
        return true;
    if (!mwin->GetSettings()->clipButtons)
        return true;
    if (EngMainDevice->IsViewportFullScreen())
        EngMainDevice->TurnOnCrop(clipArea.x, clipArea.y, clipArea.w, clipArea.h);
    else
        EngMainDevice->TurnOnCropInViewport(clipArea.x, clipArea.y, clipArea.w, clipArea.h);
    clippingOn = true;
    return true;
}

void MWinButton::EndClipping()
{
    if (clippingOn && EngMainDevice)
        EngMainDevice->TurnOffCrop();
    clippingOn = false;
}

// Crops to the intersection of area and the current clip, and only while clipping is on; an empty
// intersection changes nothing and returns false. clippingOn is left as it is, so EndClipping
// still turns the crop off. Example: a clip spanning x 0..100 and an area spanning x 50..150 crop
// to 50..100.
bool MWinButton::NarrowClipping(const _Dimension *area)
{
    if (!clippingOn || !EngMainDevice || !area)
        return false;
    float left = area->x > clipArea.x ? area->x : clipArea.x;
    float top = area->y > clipArea.y ? area->y : clipArea.y;
    float right = area->x + area->w < clipArea.x + clipArea.w ? area->x + area->w : clipArea.x + clipArea.w;
    float bottom = area->y + area->h < clipArea.y + clipArea.h ? area->y + area->h : clipArea.y + clipArea.h;
    if (right <= left || bottom <= top)
        return false;
    if (EngMainDevice->IsViewportFullScreen())
        EngMainDevice->TurnOnCrop(left, top, right - left, bottom - top);
    else
        EngMainDevice->TurnOnCropInViewport(left, top, right - left, bottom - top);
    return true;
}

bool MWinButton::StartClippingToWindow()
{
    return StartClippingToRect(nullptr);
}

// rect is x, y, w, h. Its left and top are raised to the window's, while its right and bottom are
// kept. A null rect clips to the whole window area.
bool MWinButton::StartClippingToRect(const float *rect)
{
    if (!EngMainDevice || !window)
        return false;
    _Dimension clip = *window->GetArea();
    if (rect)
    {
        float right = rect[0] + rect[2], bottom = rect[1] + rect[3];
        float left = rect[0] > clip.x ? rect[0] : clip.x;
        float top = rect[1] > clip.y ? rect[1] : clip.y;
        clip = {left, top, right - left, bottom - top};
    }
    if (clip.w <= 0 || clip.h <= 0)
        return false;
    EngMainDevice->TurnOnCrop(clip.x, clip.y, clip.w, clip.h);
    clippingOn = true;
    return true;
}

// When it returns true, clipping has been started as a side effect, so each true result must be
// followed by EndClipping. While multiplying is on, an alpha multiplier at or below zero hides the
// button.
bool MWinButton::IsDrawable()
{
    if (!visible)
        return false;
    if (multiplierMode != 0 && multiplier[3] <= 0.0f)
        return false;
    return StartClipping();
}

// A custom background uses the state's texture, or else state 0's record together with its own
// coordinates and colour. While the multiplier is on, it scales the record's colour component by
// component. A named background is drawn through the texture set with texButNum.
void MWinButton::RenderTexButStateRect(int state, float x, float y, float w, float h)
{
    const float *colour = multiplierMode != 0 ? multiplier : nullptr;
    if (customTexBut)
    {
        const _MWinCustomTexButState *record = &custom[state];
        EngTexture *texture = record->given ? record->given : record->loaded;
        if (!texture)
        {
            record = &custom[0];
            texture = record->given ? record->given : record->loaded;
        }
        if (!texture || !texture->IsLoaded())
            return;
        float rgba[4] = {record->r, record->g, record->b, record->a};
        if (colour)
            for (int i = 0; i < 4; i++)
                rgba[i] *= colour[i];
        texture->PositionRatioed(x, y, w, h);
        texture->DrawWithTextureCoordinatesAndColourArray(record->left, record->top, record->right, record->bottom,
                                                          rgba);
        return;
    }
    mwin->GetTextures()->DrawTexBut(texButNum, state, x, y, w, h, colour);
}

void MWinButton::RenderTexButState(int state, const float *rect)
{
    // rect is x, y, w, h; a null rect draws nothing.
    if (rect)
        RenderTexButStateRect(state, rect[0], rect[1], rect[2], rect[3]);
}

void MWinButton::RenderBackTexBut(int state)
{
    RenderTexButStateRect(state, screenArea.x, screenArea.y, screenArea.w, screenArea.h);
}

void MWinButton::RenderBack(int state)
{
    // A handler that returns true has drawn the whole background; false falls back to the texture
    // and the picture layer.
    if (auto handler = KIND_OPS(renderBack))
        if (handler(this, state))
            return;
    RenderBackTexBut(state);
    // The picture layer of a kind that draws the default background (a text edit's).
    PictureRender();
}

void MWinButton::ApplyFontColour()
{
    EngFont *font = GetEngFont();
    if (!font)
        return;
    float rgba[4];
    memcpy(rgba, textColour, sizeof rgba);
    // Text takes the multiplier only in mode 1, while backgrounds take it in any nonzero mode.
    if (multiplierMode == 1)
        for (int i = 0; i < 4; i++)
            rgba[i] *= multiplier[i];
    // A disabled button fades its text by the settings' alpha factor.
    if (!enabled)
        rgba[3] *= mwin->GetSettings()->disabledAlphaFactor;
    font->SetColour(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void MWinButton::ApplyFontScale()
{
    // Colour is applied together with scale, so every text path gets both from this one call.
    ApplyFontColour();
    EngFont *font = GetEngFont();
    if (!font)
        return;
    float sx = textScale[0], sy = textScale[1];
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    // The layout scale applies only when both axes are positive.
    if (layout && layout->textScaleX > 0 && layout->textScaleY > 0)
    {
        sx *= layout->textScaleX;
        sy *= layout->textScaleY;
    }
    // A stretched window uses the screen scale and a squeezed one the manager's scale. Title-bar
    // buttons of a squeezed window that does not stretch keep their design scale.
    if (window && window->StretchesContent())
    {
        sx *= EngScreenSettings.scaleToScreenX;
        sy *= EngScreenSettings.scaleToScreenY;
    }
    else if (window && window->IsScaled() && !window->IsTitleBarButton(this))
    {
        // The text of a squeezed window shrinks with its buttons (CalcScreenArea) and its
        // title: left at its design width it outgrows them, and neighbouring labels run
        // into each other on a wide screen.
        sx *= mwin->GetHorizontalScaleIfScaled();
        sy *= mwin->GetVerticalScaleIfScaled();
    }
    font->SetScale(sx, sy);
}

void MWinButton::RenderSingleLine(const char *text, float dy)
{
    _Dimension box = screenArea;
    box.y += dy;
    mwin->DrawFontText(fontNum, textAlign, textMargin, &box, nullptr, text, 0, true, squeeze);
}

void MWinButton::RenderTextLines()
{
    const char *first = nullptr, *second = nullptr;
    // A token with one sub-text draws one line and a token with two draws two; any other count
    // draws nothing. Plain texts use texts[1] only when texts[0] exists.
    if (tokenMode)
    {
        if (tokenSubTexts == 1)
            first = EngLanguagesGetString(tokenNum, 0);
        else if (tokenSubTexts == 2)
        {
            first = EngLanguagesGetString(tokenNum, 0);
            second = EngLanguagesGetString(tokenNum, 1);
        }
    }
    else
    {
        first = texts[0];
        second = texts[0] ? texts[1] : nullptr;
    }
    if (!first)
        return;
    if (!second)
    {
        RenderSingleLine(first, 0.0f);
        return;
    }
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    // The two lines sit d above and below the centre: spacing 10, text scale 1 and layout scale
    // 1.2 give d 12.
    float d = (layout ? layout->twoLineSpacing : 10.0f) * textScale[1];
    if (layout && layout->textScaleY > 0)
        d *= layout->textScaleY;
    RenderSingleLine(first, -d);
    RenderSingleLine(second, d);
}

void MWinButton::RenderMultiLine()
{
    if (!HasText(0))
        return;
    // Word-wraps the whole text inside the screen area.
    mwin->DrawFontTextInBox(fontNum, textAlign, textMargin, &screenArea, nullptr, GetTextP(), 0, true);
}

void MWinButton::RenderTextDefault()
{
    if (multiLine)
        RenderMultiLine();
    else
        RenderTextLines();
}

void MWinButton::RenderText(int state)
{
    if (fontNum == MWIN_FONT_NUM_NONE)
        return;
    // Scale and colour are set before the kind handler, so handlers draw with them too.
    ApplyFontScale();
    if (auto handler = KIND_OPS(renderText))
        if (handler(this, state))
            return;
    RenderTextDefault();
}

// A negative margin means the button's textMargin. Example for a checkbox: margin 4, box 16 and
// gap 4 give a right inset of 44, and taking the wider inset puts 44 on the left as well.
void MWinButton::GetTextRange(float *left, float *right, float margin)
{
    if (margin < 0)
        margin = textMargin;
    float leftInset = margin, rightInset = margin;
    // A checkbox's box and its gap lie at the right; the text stays centred between equal
    // insets, the wider of the two.
    if (kind == MWIN_BUTTON_CHECKBOX)
        rightInset += 2.0f * (MWinKindLayout(this, MWIN_LF_CHECK_BOX_W) + MWinKindLayout(this, MWIN_LF_CHECK_BOX_GAP));
    float inset = leftInset > rightInset ? leftInset : rightInset;
    if (left)
        *left = screenArea.x + inset;
    if (right)
        *right = screenArea.x + screenArea.w - inset;
}

void MWinButton::Render()
{
    if (!onScreen)
        return;
    // The wobble runs only when it is on in the settings, the phase is positive and this button
    // takes part.
    bool wobbling = mwin->GetSettings()->wobble && wobblePhase > 0.0f && wobbleParticipation;
    _Dimension savedScreen = screenArea, savedClip = clipArea;
    float savedScale[2] = {textScale[0], textScale[1]};
    if (wobbling)
    {
        const float pi = 3.14159265f;
        float t = wobblePhase;
        // a rises as a sine from 0 to 1 at t 1/3 and falls back to 0 at t 2/3, staying 0 after
        // that. w weakens the swing to 0.2 in the second third. Example with strength 1 at t 1/6:
        // a is about 0.71 and sin(1.5 pi) is -1, so s is about -0.71.
        float a = sinf(pi * (1.5f * t < 1.0f ? 1.5f * t : 1.0f));
        float w = 9.0f * t <= 3.0f ? 1.0f : (9.0f * t <= 6.0f ? 0.2f : 0.5f);
        float s = sinf(9.0f * pi * t) * w * a * wobbleStrength;
        // At s -0.71 each side moves in by 2.8% of the width, top and bottom move out by 2.8% of
        // the height, and the text scales to 0.965 wide and 1.043 tall.
        float dx = 0.04f * s * screenArea.w, dy = 0.04f * s * screenArea.h;
        for (_Dimension *r : {&screenArea, &clipArea})
        {
            r->x -= dx;
            r->w += 2.0f * dx;
            r->y += dy;
            r->h -= 2.0f * dy;
        }
        textScale[0] *= 1.0f + 0.05f * s;
        textScale[1] *= 1.0f - 0.06f * s;
    }
    // The clipping that IsDrawable started is ended inside this same branch.
    if (IsDrawable())
    {
        int state = GetDrawState();
        RenderBack(state);
        RenderText(state);
        if (extraRender && kind != MWIN_BUTTON_PANEL)
            extraRender(this, &screenArea, state, extraRenderValue, extraRenderUser);
        EndClipping();
    }
    // Restored even when nothing was drawn, so the wobble never changes the stored geometry.
    if (wobbling)
    {
        screenArea = savedScreen;
        clipArea = savedClip;
        textScale[0] = savedScale[0];
        textScale[1] = savedScale[1];
    }
}

// Draws without the onScreen test, the wobble or clipping; the caller handles any crop.
void MWinButton::RenderPlain()
{
    if (!visible)
        return;
    int state = GetDrawState();
    RenderBack(state);
    RenderText(state);
    if (extraRender && kind != MWIN_BUTTON_PANEL)
        extraRender(this, &screenArea, state, extraRenderValue, extraRenderUser);
}

void MWinButton::RenderOpenListOnTop()
{
    // Only kinds with a renderOnTop handler draw anything here.
    if (auto handler = KIND_OPS(renderOnTop))
        handler(this);
}
