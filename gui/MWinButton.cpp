// MWinButton's identity, state, texts, font and colours, callbacks and firing, the
// still-exists guard and the input operations every kind shares. Geometry and drawing
// are in MWinButtonDraw.cpp; kinds plug their handlers in through _MWinButtonKindOps.
// Sections: kinds / construction / state / texts / font and style / callbacks and
// firing / input.
#include "MWinButton.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngFont.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngTexture.h"
#include "MWin.h"

// Keeps each button's state and carries input, text and firing through one path shared by every
// kind. The file-wide buttonState holds the per-kind handler tables indexed by kind, counts of
// live buttons and of allocated texts, and a flag that stops Enable from re-entering. Input
// methods first ask the kind's table through KIND_OPS and otherwise fall back to push-button
// behaviour. Firing goes to the window's controller when there is one, else to the single callback
// last set. Before any call that leaves the button (a controller, a callback, a kind handler), a
// still-exists record is taken and checked afterwards, and a button that is gone is not touched
// again.
static struct
{
    const _MWinButtonKindOps *ops[MWIN_BUTTON_KIND_COUNT];
    int liveCount;
    int textAllocCount;
    bool enableGuard;
} buttonState;

// ---- Kinds -----------------------------------------------------------------------------------------

void MWinButtonSetKindOps(int kind, const _MWinButtonKindOps *ops)
{
    // An out-of-range kind is ignored silently; a NULL table clears the kind, so its buttons fall
    // back to the shared behaviour.
    if (kind >= 0 && kind < MWIN_BUTTON_KIND_COUNT)
        buttonState.ops[kind] = ops;
}

const _MWinButtonKindOps *MWinButtonGetKindOps(int kind)
{
    // NULL for an unregistered or out-of-range kind, which callers read as "no handler".
    return kind >= 0 && kind < MWIN_BUTTON_KIND_COUNT ? buttonState.ops[kind] : nullptr;
}

int MWinButtonGetLiveCount()
{
    return buttonState.liveCount;
}

// Reads the member `kind` in scope, so it only works inside MWinButton methods; the handler is
// NULL when the kind has no table or the table leaves that entry empty.
#define KIND_OPS(name) (MWinButtonGetKindOps(kind) ? MWinButtonGetKindOps(kind)->name : nullptr)

// ---- Construction ------------------------------------------------------------------------------

void MWinButton::ClearFields()
{
    // Runs both before construction and after destruction, so a deleted button reads as not set up
    // and owns no texts or callbacks.
    tagSetUp = 0;
    tagFirst = tagSecond = 0;
    kindReady = hoverOrFocus = pressed = enabled = visible = wobbleParticipation = false;
    wobblePhase = 0.0f;
    wobbleStrength = 1.0f;
    onScreen = editing = false;
    callback = nullptr;
    callbackUser = nullptr;
    plainCallback = nullptr;
    callbackUserPointer = nullptr;
    kindData = nullptr;
    checkboxState = 0;
    bindKind = MWIN_BIND_NONE;
    bindPointer = nullptr;
    bindIntMultiplier = 1;
    bindFloatMultiplier = 1.0f;
    captureState = 0;
    grabOffset[0] = grabOffset[1] = 0.0f;
    customTexBut = standardTexBut = false;
    memset(custom, 0, sizeof custom);
    texts[0] = texts[1] = nullptr;
    textLengths[0] = textLengths[1] = 0;
    extraRender = nullptr;
    extraRenderValue = 0;
    extraRenderUser = nullptr;
    stringUser = nullptr;
    id[0] = texButId[0] = fontId[0] = token[0] = 0;
    mwin = nullptr;
    window = nullptr;
    group = nullptr;
    prev = next = nullptr;
    area = screenArea = clipArea = {0, 0, 0, 0};
    kind = MWIN_BUTTON_PLAIN;
    textScale[0] = textScale[1] = 1.0f;
    textColour[0] = textColour[1] = textColour[2] = 0.0f;
    textColour[3] = 1.0f;
    multiplierMode = 0;
    multiplier[0] = multiplier[1] = multiplier[2] = multiplier[3] = 1.0f;
    texButNum = -1;
    intA = intB = 0;
    fontNum = MWIN_FONT_NUM_DEFAULT;
    textAlign = MWIN_ALIGN_CENTRE;
    multiLine = squeeze = false;
    textMargin = 0.0f;
    tokenMode = false;
    tokenNum = -1;
    tokenSubTexts = 0;
    clippingOn = false;
}

MWinButton::MWinButton(MWin *mwinPointer, const char *idText, MWinGroup *owner, _MWinButtonType buttonKind,
                       const char *texButIdText, const char *text, float x, float y, float w, float h)
{
    ClearFields();
    // The root is required: settings, fonts, texts and redraws are all reached through it.
    DebugFatalIfFalse(mwinPointer != nullptr, "MWinButton::MWinButton", "No mw");
    mwin = mwinPointer;
    if (idText && strlen(idText) < sizeof id)
        strcpy(id, idText);
    else
        MWinCopyID(id, idText);
    DebugFatalIfFalse(owner != nullptr, "MWinButton::MWinButton", "No Group");
    DebugFatalIfFalse(owner && owner->GetWindow() != nullptr, "MWinButton::MWinButton", "No Window");
    group = owner;
    window = owner ? owner->GetWindow() : nullptr;
    kind = buttonKind;
    enabled = visible = wobbleParticipation = true;
    squeeze = mwin->GetSettings()->squeezeText;
    // A NULL or empty texture id falls back to the default one.
    SetBackTexButToTexBut(texButIdText && texButIdText[0] ? texButIdText : MWIN_TEXBUT_DEFAULT);
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    // For every kind but plain, negative sizes take the layout's defaults and negative positions
    // centre the button in the window's design area. For example, with a default width of 200 in a
    // 640-wide design area, w -1 becomes 200 and x -1 becomes 320 - 100 = 220.
    if (kind != MWIN_BUTTON_PLAIN && layout)
    {
        if (w < 0)
            w = layout->defaultButtonWidth;
        if (h < 0)
            h = layout->defaultButtonHeight;
        if (window && x < 0)
            x = window->GetDesignArea()->w / 2.0f - w / 2.0f;
        if (window && y < 0)
            y = window->GetDesignArea()->h / 2.0f - h / 2.0f;
    }
    ApplyArea(x, y, w, h);
    SetFont(MWIN_FONT_DEFAULT);
    // The kind is initialised after the area and font are set, so both are in place when its init
    // runs.
    InitKind();
    // The tags are set before SetText because AllocAndSetText refuses a button that is not set up.
    // tagFirst lies in 1..65533, so tagSecond lies in 2..65534 and never wraps to 0.
    tagSetUp = 1;
    tagFirst = (uint16_t)(rand() % 65533 + 1);
    tagSecond = (uint16_t)(tagFirst + 1);
    SetText(text);
    buttonState.liveCount++;
}

void MWinButton::InitKind()
{
    wobblePhase = 0.0f;
    // Only plain, push and static buttons are marked ready here; the shared input paths ignore
    // other kinds until kindReady is set.
    if (kind == MWIN_BUTTON_PLAIN || kind == MWIN_BUTTON_PUSH || kind == MWIN_BUTTON_STATIC)
        kindReady = true;
    if (auto init = KIND_OPS(init))
        init(this);
}

MWinButton::~MWinButton()
{
    // Whatever state the program and the button are in, the window and the queue forget
    // the button, so that nothing keeps a pointer to it.
    if (window)
    {
        window->ForgetButton(this);
        if (mwin && window->GetCollection())
            mwin->RemoveAnyQueuedMessagesForButton(this, window, window->GetCollection());
    }
    if (mwin)
        mwin->NoteDeletion();
    FreeTexts();
    // The kind's graphics go before its state, which they may use.
    DestroyGraphics();
    if (auto destroy = KIND_OPS(destroy))
        destroy(this);
    // A negative count means more texts were freed than allocated, summed over all buttons.
    if (buttonState.textAllocCount < 0)
        DebugError(ENG_FUNC, "Text alloc count: %d", buttonState.textAllocCount);
    // Clearing the tags makes IsSetUp false, so any later check on this object fails.
    tagSetUp = 0;
    tagFirst = 0;
    buttonState.liveCount--;
    ClearFields();
}

// ---- State ---------------------------------------------------------------------------------------

bool MWinButton::IsSetUp() const
{
    // Both tags must agree: zeroed or overwritten memory almost never has tagSecond exactly
    // tagFirst + 1.
    return tagSetUp == 1 && tagSecond == (uint16_t)(tagFirst + 1);
}

bool MWinButton::IsActionable() const
{
    // Static labels and kind 17 never act; a push button acts only when it has something to fire,
    // either a controller or a callback.
    if (!enabled || !visible || kind == MWIN_BUTTON_STATIC || kind == MWIN_BUTTON_KIND_17)
        return false;
    if (kind == MWIN_BUTTON_PUSH)
        return HasCallback();
    return true;
}

bool MWinButton::CanTakeFocus() const
{
    // A button of a hidden group or window is no more seen than a hidden button.
    if ((group && !group->IsShown()) || (window && !window->IsShown()))
        return false;
    // A kind's own rule replaces IsActionable entirely.
    if (auto canTakeFocus = KIND_OPS(canTakeFocus))
        return canTakeFocus(this);
    return IsActionable();
}

void MWinButton::RequestRedraw()
{
    if (mwin)
        mwin->RequestRedraw();
}

void MWinButton::Show()
{
    visible = true;
}

void MWinButton::Hide()
{
    // Losing hover or focus can run kind code that deletes this button, so the button is checked
    // before it is touched again.
    if (hoverOrFocus)
    {
        _MWinStillExistsInfo record;
        FillStillExistsCheckInfo(&record);
        LoseHoverOrFocus();
        if (!DoWeStillExist(&record))
            return;
    }
    visible = false;
    RequestRedraw();
}

void MWinButton::Enable()
{
    // While the guard is set, any nested Enable, on this button or another, returns without
    // enabling anything.
    if (enabled || buttonState.enableGuard)
        return;
    enabled = true;
    // When the mouse already rests over the newly enabled button, the window reruns its mouse-move
    // handling so that hover is picked up without waiting for the mouse to move.
    if (visible && window && mwin && mwin->IsMouseInArea(&screenArea))
    {
        buttonState.enableGuard = true;
        window->HandleMouseMove();
        buttonState.enableGuard = false;
    }
    RequestRedraw();
}

void MWinButton::Disable()
{
    if (!enabled)
        return;
    if (hoverOrFocus)
    {
        _MWinStillExistsInfo record;
        FillStillExistsCheckInfo(&record);
        LoseHoverOrFocus();
        if (!DoWeStillExist(&record))
            return;
    }
    enabled = false;
    // A disabled button also drops a press in progress, so a later release cannot fire it.
    pressed = false;
    RequestRedraw();
}

bool MWinButton::SetEscapeButtonForParentWindow()
{
    if (!window)
    {
        DebugError(ENG_FUNC, "No parent");
        return false;
    }
    window->SetEscapeButton(this);
    return true;
}

bool MWinButton::SetDefaultButtonForParentWindow()
{
    if (!window)
    {
        DebugError(ENG_FUNC, "No parent");
        return false;
    }
    window->SetDefaultButton(this);
    return true;
}

// ---- Texts -----------------------------------------------------------------------------------------

bool MWinButton::AllocAndSetText(int n, const char *text)
{
    if (n < 0 || n > 1)
    {
        DebugError(ENG_FUNC, "Invalid text num");
        return false;
    }
    // Refused before the constructor has set the tags, and again after destruction.
    if (!IsSetUp())
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return false;
    }
    FreeText(n);
    // A NULL or empty text leaves the slot freed, which HasText reads as no text.
    if (!text || !text[0])
        return true;
    size_t length = strlen(text);
    texts[n] = (char *)EngMalloc(length + 1, ENG_FUNC, false);
    if (!texts[n])
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return false;
    }
    memcpy(texts[n], text, length + 1);
    textLengths[n] = (int)length;
    buttonState.textAllocCount++;
    // A length of 512 or more is only reported; the whole string is still stored.
    if (length >= 512)
        DebugError(ENG_FUNC, "String too long");
    return true;
}

bool MWinButton::FreeText(int n)
{
    if (n < 0 || n > 1)
    {
        DebugError(ENG_FUNC, "Invalid text num");
        return false;
    }
    if (texts[n])
    {
        EngFree(texts[n], false, ENG_FUNC);
        texts[n] = nullptr;
        buttonState.textAllocCount--;
    }
    textLengths[n] = 0;
    return true;
}

void MWinButton::FreeTexts()
{
    FreeText(0);
    FreeText(1);
}

bool MWinButton::SetText(const char *text)
{
    // Setting a plain text leaves token mode, so the new text is the one shown and read; SetText2
    // leaves token mode as it is.
    tokenMode = false;
    bool ok = AllocAndSetText(0, text);
    RequestRedraw();
    return ok;
}

bool MWinButton::SetText2(const char *text)
{
    bool ok = AllocAndSetText(1, text);
    RequestRedraw();
    return ok;
}

bool MWinButton::SetTextF(const char *format, ...)
{
    // The formatted text is cut to 510 characters; the buffer is shared by every call and is
    // copied by SetText before any reuse.
    static char buffer[511];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    return SetText(buffer);
}

bool MWinButton::HasText(int n) const
{
    if (n < 0 || n > 1)
    {
        DebugError(ENG_FUNC, "Invalid text number %d", n);
        return false;
    }
    // In token mode the token's sub-text count decides. With one sub-text, HasText(0) is true and
    // HasText(1) false, whatever plain texts are stored.
    if (tokenMode)
        return n < tokenSubTexts;
    return texts[n] && texts[n][0];
}

const char *MWinButton::GetTextP()
{
    // In token mode the language string is answered; when the token has no sub-text, the plain
    // text is used instead.
    if (tokenMode && tokenSubTexts > 0)
        return EngLanguagesGetString(tokenNum, 0);
    if (!texts[0])
    {
        DebugError(ENG_FUNC, "No text present. Ensure call HasText() first.");
        return nullptr;
    }
    return texts[0];
}

const char *MWinButton::GetTextP2()
{
    if (tokenMode && tokenSubTexts > 1)
        return EngLanguagesGetString(tokenNum, 1);
    if (!texts[1])
    {
        DebugError(ENG_FUNC, "No text present. Ensure call HasText2() first.");
        return nullptr;
    }
    return texts[1];
}

const char *MWinButton::GetTextP(int n)
{
    if (n == 0)
        return GetTextP();
    if (n == 1)
        return GetTextP2();
    DebugError(ENG_FUNC, "Invalid text number %d", n);
    return nullptr;
}

bool MWinButton::SetTextLanguageToken(const char *tokenText)
{
    // Languages must be loaded and the token must fit in `token`. Otherwise, or when the token is
    // unknown, the button leaves token mode and shows its plain texts again.
    if (EngLanguagesAreLoaded() && tokenText && tokenText[0] && strlen(tokenText) < sizeof token)
    {
        strcpy(token, tokenText);
        int subTexts = 0;
        tokenNum = EngLanguagesGetTokenNumAndNumSubTextsForToken(token, &subTexts);
        if (tokenNum >= 0)
        {
            tokenSubTexts = subTexts;
            tokenMode = true;
            const char *first = subTexts > 0 ? EngLanguagesGetString(tokenNum, 0) : nullptr;
            const char *second = subTexts > 1 ? EngLanguagesGetString(tokenNum, 1) : nullptr;
            // The lengths follow the language strings; the plain texts stay allocated and are not
            // freed.
            textLengths[0] = first ? (int)strlen(first) : 0;
            textLengths[1] = second ? (int)strlen(second) : 0;
            RequestRedraw();
            return true;
        }
        DebugError(ENG_FUNC, "Token <%s> not found", token);
    }
    tokenMode = false;
    token[0] = 0;
    tokenNum = -1;
    tokenSubTexts = 0;
    return false;
}

void MWinButton::RefreshLanguageText()
{
    if (!tokenMode || !token[0])
        return;
    // The token is copied because SetTextLanguageToken copies its argument into `token` and clears
    // `token` on failure, so passing `token` itself would overlap.
    char copy[MWIN_TOKEN_SIZE];
    strcpy(copy, token);
    SetTextLanguageToken(copy);
}

float MWinButton::GetTextWidth()
{
    EngFont *font = GetEngFont();
    // Multi-line text has no single width; GetMultiLineTextSize measures it instead.
    if (multiLine || !font || !HasText(0))
        return 0.0f;
    ApplyFontScale();
    return font->GetStringWidth(GetTextP());
}

bool MWinButton::GetMultiLineTextSize(float *w, float *h)
{
    if (w)
        *w = 0.0f;
    if (h)
        *h = 0.0f;
    EngFont *font = GetEngFont();
    if (!multiLine || !font || !HasText(0))
        return false;
    ApplyFontScale();
    // The font's multi-line call gets the screen area less textMargin on each side, and the size
    // is written through w and h.
    font->DrawMultilineText(screenArea.x + textMargin, screenArea.y, screenArea.w - 2.0f * textMargin, screenArea.h,
                            (char)textAlign, 0, GetTextP(), 0, 0, w, h, nullptr, nullptr);
    return true;
}

// ---- Font and text style -------------------------------------------------------------------------

bool MWinButton::SetFont(const char *fontIdText)
{
    // Every failure path falls back to the default font and answers false, so fontNum is left
    // usable whichever branch runs.
    if (!fontIdText || !fontIdText[0])
    {
        DebugError(ENG_FUNC, "Font id is empty");
        strcpy(fontId, MWIN_FONT_DEFAULT);
        fontNum = MWIN_FONT_NUM_DEFAULT;
        return false;
    }
    if (!MWinCopyID(fontId, fontIdText))
    {
        strcpy(fontId, MWIN_FONT_DEFAULT);
        fontNum = MWIN_FONT_NUM_DEFAULT;
        return false;
    }
    if (strcmp(fontId, MWIN_FONT_DEFAULT) == 0)
        fontNum = MWIN_FONT_NUM_DEFAULT;
    else if (strcmp(fontId, MWIN_FONT_NONE) == 0)
        fontNum = MWIN_FONT_NUM_NONE;
    else
    {
        // Any other id is looked up in the root's fonts; without a root or fonts it counts as not
        // found.
        fontNum = mwin && mwin->GetFonts() ? mwin->GetFonts()->GetFontNumFromID(fontId) : MWIN_FONT_NUM_NONE;
        if (fontNum == MWIN_FONT_NUM_NONE)
        {
            DebugError(ENG_FUNC, "User font <%s> not found", fontIdText);
            strcpy(fontId, MWIN_FONT_DEFAULT);
            fontNum = MWIN_FONT_NUM_DEFAULT;
            return false;
        }
    }
    return true;
}

EngFont *MWinButton::GetEngFont()
{
    return mwin ? mwin->GetFont(fontNum) : nullptr;
}

bool MWinButton::SetTextStyle(const char *styleName)
{
    MWinFonts *fonts = mwin ? mwin->GetFonts() : nullptr;
    // The style is looked up in the button's current font, so SetFont must come first; a found
    // style sets both scale and colour.
    int index = fonts ? fonts->GetFontStyleIndex(fontNum, styleName) : -1;
    const _MWinFontStyle *style = fonts ? fonts->GetFontStyle(fontNum, index) : nullptr;
    if (!style)
    {
        DebugError(ENG_FUNC, "Style <%s> not found in font %d", styleName ? styleName : "", fontNum);
        return false;
    }
    SetTextScale(style->scaleX, style->scaleY);
    SetTextColourRGBA(style->r, style->g, style->b, style->a);
    return true;
}

void MWinButton::SetTextColour(const float *rgba)
{
    if (!rgba)
        return;
    SetTextColourRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void MWinButton::SetTextColourRGBA(float r, float g, float b, float a)
{
    const float values[4] = {r, g, b, a};
    for (int i = 0; i < 4; i++)
        if (values[i] >= 0.0f)
            textColour[i] = values[i];
    // When a multiplier is already set (mode 1), changing the text colour afterwards moves it to
    // mode 2.
    if (multiplierMode == 1)
        multiplierMode = 2;
    RequestRedraw();
}

void MWinButton::SetTextColourRGB(float r, float g, float b)
{
    SetTextColourRGBA(r, g, b, -1.0f);
}

void MWinButton::GetTextColour(float *rgba) const
{
    if (rgba)
        memcpy(rgba, textColour, sizeof textColour);
}

void MWinButton::SetTextScale(float sx, float sy)
{
    textScale[0] = sx;
    textScale[1] = sy;
}

void MWinButton::SetTextScaleFromArray(const float *scale)
{
    SetTextScale(scale ? scale[0] : 1.0f, scale ? scale[1] : 1.0f);
}

void MWinButton::GetTextScale(float *sx, float *sy) const
{
    if (sx)
        *sx = textScale[0];
    if (sy)
        *sy = textScale[1];
}

void MWinButton::SetColourMultiplier(float r, float g, float b, float a)
{
    multiplierMode = 1;
    multiplier[0] = r;
    multiplier[1] = g;
    multiplier[2] = b;
    multiplier[3] = a;
    RequestRedraw();
}

void MWinButton::SetAlpha(float a)
{
    // With no multiplier in use, full alpha is kept without switching multiplier mode on; any
    // other alpha switches it on.
    if (multiplierMode == 0 && a == 1.0f)
    {
        if (multiplier[3] != 1.0f)
        {
            multiplier[3] = 1.0f;
            RequestRedraw();
        }
        return;
    }
    multiplierMode = 1;
    if (multiplier[3] != a)
    {
        multiplier[3] = a;
        RequestRedraw();
    }
}

void MWinButton::SetExtraRenderCallback(MWinButtonExtraRenderFn hook, int value, void *user)
{
    extraRender = hook;
    extraRenderValue = value;
    extraRenderUser = user;
}

// ---- Callbacks and firing ----------------------------------------------------------------------------

bool MWinButton::SetCallback(MWinButtonCallbackFn function, int a, int b, bool check)
{
    // With `check` set, a callback is refused on a window that has a controller, because
    // CallCallback always goes to the controller first.
    if (check && function && window && window->HasController())
    {
        DebugError(ENG_FUNC, "Use controller");
        return false;
    }
    // Each setter clears the other two callbacks, so at most one is set at a time.
    callback = function;
    callbackUser = nullptr;
    plainCallback = nullptr;
    intA = a;
    intB = b;
    return true;
}

bool MWinButton::SetCallback(MWinButtonCallbackUserFn function, int a, int b, void *user, bool check)
{
    if (check && function && window && window->HasController())
    {
        DebugError(ENG_FUNC, "Use controller");
        return false;
    }
    callback = nullptr;
    callbackUser = function;
    plainCallback = nullptr;
    callbackUserPointer = user;
    intA = a;
    intB = b;
    return true;
}

bool MWinButton::SetPlainCallback(MWinButtonPlainCallbackFn function, void *user)
{
    if (function && window && window->HasController())
    {
        DebugError(ENG_FUNC, "Use controller");
        return false;
    }
    callback = nullptr;
    callbackUser = nullptr;
    plainCallback = function;
    callbackUserPointer = user;
    return true;
}

bool MWinButton::HasCallback() const
{
    return (window && window->HasController()) || callback || callbackUser || plainCallback;
}

bool MWinButton::RegisterIntVariable(int *variable, int multiplierValue)
{
    // A zero multiplier is refused; a NULL variable unbinds the button.
    if (multiplierValue == 0)
    {
        DebugError(ENG_FUNC, "ID: %s - 0 val passed as mult", id);
        return false;
    }
    bindKind = variable ? MWIN_BIND_INT : MWIN_BIND_NONE;
    bindPointer = variable;
    bindIntMultiplier = multiplierValue;
    return true;
}

bool MWinButton::RegisterCharVariable(char *variable)
{
    bindKind = variable ? MWIN_BIND_CHAR : MWIN_BIND_NONE;
    bindPointer = variable;
    return true;
}

bool MWinButton::RegisterFloatVariable(float *variable, float multiplierValue)
{
    if (multiplierValue == 0.0f)
    {
        DebugError(ENG_FUNC, "ID: %s - 0 val passed as mult", id);
        return false;
    }
    bindKind = variable ? MWIN_BIND_FLOAT : MWIN_BIND_NONE;
    bindPointer = variable;
    bindFloatMultiplier = multiplierValue;
    return true;
}

void MWinButton::FillCallbackInfo(_MWinButtonCallbackInfo *info)
{
    if (!info)
        return;
    memset(info, 0, sizeof *info);
    strcpy(info->buttonId, id);
    if (window)
        strcpy(info->windowId, window->GetID());
    info->button = this;
    info->checkboxState = checkboxState;
}

void MWinButton::FillStillExistsCheckInfo(_MWinStillExistsInfo *record) const
{
    if (!record)
        return;
    memset(record, 0, sizeof *record);
    record->mwin = mwin;
    record->button = this;
    strcpy(record->buttonId, id);
    if (window)
    {
        strcpy(record->windowId, window->GetID());
        if (window->GetCollection())
            strcpy(record->collectionId, window->GetCollection()->GetID());
    }
}

bool MWinButton::DoWeStillExist(const _MWinStillExistsInfo *record)
{
    if (!record || !record->button)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return false;
    }
    const _MWinHost *host = MWinGetHost();
    // Once the host reports that the program has stopped, nothing counts as existing.
    if (host->isProgramRunning && !host->isProgramRunning())
        return false;
    if (!record->mwin || MWinIsIDEmpty(record->buttonId))
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return false;
    }
    if (!record->mwin->IsOn())
        return false;
    // Found again by its ids, and only the very object counts; the recorded pointer is
    // compared, never followed, until it is found among the live buttons.
    MWinButton *found = record->mwin->FindButton(record->collectionId, record->windowId, record->buttonId,
                                                 record->button);
    return found && found->IsSetUp();
}

bool MWinButton::CallCallback(_MWinButtonCallbackInfo *info)
{
    _MWinStillExistsInfo record;
    FillStillExistsCheckInfo(&record);
    _MWinButtonCallbackInfo fresh;
    if (!info)
    {
        FillCallbackInfo(&fresh);
        info = &fresh;
    }
    // The root and the kind are read before the call out, because the controller or callback may
    // delete this button.
    MWin *root = mwin;
    bool isPush = kind == MWIN_BUTTON_PUSH;
    MWinCollectionController *controller = window ? window->GetController(false) : nullptr;
    if (controller)
    {
        // The controller decides. A push button plays the fired sound only when the controller
        // handled the press, yet the call counts as made either way.
        bool handled = controller->ControlCB(this, info);
        // Checked before the sound and redraw because the controller may have deleted the button
        // or its window.
        if (!DoWeStillExist(&record))
            return false;
        if (handled && isPush)
            root->PlaySound(MWIN_SOUND_FIRED);
        root->RequestRedraw();
        return true;
    }
    // Without a controller, only the one callback that is set runs; when none is set, the answer
    // is false and no sound plays.
    if (callback)
        callback(root, info, intA, intB);
    else if (plainCallback)
        plainCallback(callbackUserPointer);
    else if (callbackUser)
        callbackUser(root, info, intA, intB, callbackUserPointer);
    else
        return false;
    if (!DoWeStillExist(&record))
        return false;
    if (isPush)
        root->PlaySound(MWIN_SOUND_FIRED);
    root->RequestRedraw();
    return true;
}

bool MWinButton::QueueFire()
{
    // With a collection, the call is queued as a message; otherwise the button fires at once.
    if (window && window->GetCollection())
        return window->SendButtonCallCallbackMessage(this, true);
    return Fire();
}

// ---- Input -----------------------------------------------------------------------------------------------

bool MWinButton::MouseButtonPressed(int which, bool down, int flag)
{
    // A kind's handler takes over the whole press, including the checks below.
    if (auto handler = KIND_OPS(mouseButtonPressed))
        return handler(this, which, down, flag);
    // A press the button cannot take also cancels any press and capture in progress, so a stale
    // press cannot fire later. Only button 0 is handled.
    if (!kindReady || !hoverOrFocus || !enabled || !visible || which != 0)
    {
        pressed = false;
        captureState = 0;
        return false;
    }
    // Labels decline, so that a button below them gets the press.
    if (kind == MWIN_BUTTON_STATIC || kind == MWIN_BUTTON_KIND_17)
        return false;
    // A press marks the button pressed and is taken; firing waits for the release.
    if (down)
    {
        pressed = true;
        RequestRedraw();
        return true;
    }
    // A release that ends a capture is declined and does not fire.
    if (captureState)
    {
        captureState = 0;
        return false;
    }
    // A release with no press started on this button is taken but fires nothing.
    if (!pressed)
        return true;
    pressed = false;
    RequestRedraw();
    // A press and a release both over the button: it fires on the next tick, through the
    // queue, so the controller runs outside the input walk.
    QueueFire();
    return true;
}

bool MWinButton::MouseDoubleClicked(int which)
{
    if (auto handler = KIND_OPS(mouseDoubleClicked))
        return handler(this, which);
    // The second click of a quick pair comes as a double click, and the release that ends
    // it is forgotten by the window: on a push button it is a whole click of its own,
    // which fires. A release that still arrives finds the button no longer pressed.
    if (kind == MWIN_BUTTON_PUSH && MouseButtonPressed(which, true, 0) && pressed)
        return MouseButtonPressed(which, false, 0);
    return false;
}

bool MWinButton::ReleaseCapture()
{
    pressed = false;
    captureState = 0;
    return false;
}

bool MWinButton::MouseMove()
{
    if (!kindReady || !visible)
        return false;
    const _MWinHost *host = MWinGetHost();
    // A left release reported by the host ends this button's press and capture before the kind
    // sees the move.
    if (host->takeLeftReleasedReport && host->takeLeftReleasedReport())
        ReleaseCapture();
    if (auto handler = KIND_OPS(mouseMove))
        return handler(this);
    // Without a kind handler, a leftover capture is dropped on any move.
    if (captureState)
        captureState = 0;
    return false;
}

bool MWinButton::MouseWheel(int delta)
{
    if (!kindReady || !hoverOrFocus || !visible)
        return false;
    if (auto handler = KIND_OPS(mouseWheel))
        return handler(this, delta);
    return false;
}

bool MWinButton::KeyDown(int key)
{
    if (!kindReady || !hoverOrFocus || !visible)
        return false;
    if (auto handler = KIND_OPS(keyDown))
        return handler(this, key);
    // On a push button, keys 13 and 32 fire it, through the queue like a click.
    if (kind == MWIN_BUTTON_PUSH && (key == 13 || key == 32))
    {
        QueueFire();
        return true;
    }
    return false;
}

bool MWinButton::KeyDownChar(unsigned char c)
{
    if (!kindReady || !hoverOrFocus || !visible)
        return false;
    if (auto handler = KIND_OPS(keyDownChar))
        return handler(this, c);
    return false;
}

bool MWinButton::KeyUp(int key)
{
    // Key releases are never taken here, for any kind.
    return false;
}

bool MWinButton::IsCapturingInput()
{
    if (!kindReady || !hoverOrFocus)
        return false;
    if (auto handler = KIND_OPS(isCapturingInput))
        return handler(this);
    // Without a handler, kind 14 captures input while captureState is non-zero.
    if (kind == MWIN_BUTTON_KIND_14)
        return captureState != 0;
    return false;
}

void MWinButton::GainHoverOrFocus()
{
    if (!hoverOrFocus)
    {
        hoverOrFocus = true;
        RequestRedraw();
    }
}

void MWinButton::LoseHoverOrFocus()
{
    if (auto handler = KIND_OPS(loseHoverOrFocus))
    {
        // The kind may call out (ending an edit, closing a list): the button is touched
        // again only when it still exists afterwards.
        _MWinStillExistsInfo record;
        FillStillExistsCheckInfo(&record);
        handler(this);
        if (!DoWeStillExist(&record))
            return;
    }
    // ReleaseCapture also clears the press; hover is then dropped, with one redraw, only when it
    // was set.
    ReleaseCapture();
    captureState = 0;
    if (hoverOrFocus)
    {
        hoverOrFocus = false;
        RequestRedraw();
    }
}

bool MWinButton::UpdateKind()
{
    // The kind's update runs only for a ready, enabled and visible button.
    if (!IsReady() || !enabled || !visible)
        return false;
    if (auto handler = KIND_OPS(updateKind))
        return handler(this);
    return false;
}
