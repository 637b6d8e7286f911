// The checkbox (kind 8: an on/off state with a box beside the text) and the choice
// (kind 9: one item of a short list, shown as a row of segments or between two arrows).
// Both mirror their value into a bound variable and report changes to the callback.
//
// Sections: shared item texts; checkbox; choice state and selection; choice input;
// choice drawing; handler tables.
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngFont.h"
#include "EngLanguages.h"
#include "MWinKinds.h"

// ---- Checkbox ---------------------------------------------------------------------------

namespace
{
// Implements two button kinds through handler tables: a checkbox that flips a 0/1 state, and a
// choice that selects one of count items, shown either as a row of segments or as one item between
// left and right arrows. Each kind keeps its state in a calloc'd block on the button (CheckboxData
// or ChoiceData). That block is reached through a kind-checked accessor, which yields null for any
// other kind. State changes go through CheckboxSet or ChoiceSetSel, which write the bound
// variable, ask for a redraw and optionally fire the button callback; the mouse and key handlers
// only work out the new value and call them. Choice items come from a string array, a callback or
// a language token, and one of the three setters must supply them before the choice counts as
// ready.
struct CheckboxData
{
    _MWinPictureLayer picture; // first: every kind state starts with it
    // Written by CheckboxRenderText and read by CheckboxRenderBack for centred text. Since the
    // background is drawn before the text, the box can only follow the text from the second draw
    // on.
    float textRight; // right edge of the drawn centred text; 0 until measured
};
} // namespace

// Returns null for any other kind, so callers test one pointer before touching the block.
static CheckboxData *CheckboxDataOf(const MWinButton *button)
{
    return button->GetType() == MWIN_BUTTON_CHECKBOX ? (CheckboxData *)button->GetKindData() : nullptr;
}

// Writes a small integer into whichever integer binding the button carries.
static void MWinKindWriteBoundInt(MWinButton *button, int value)
{
    void *variable = button->GetBoundVariable();
    if (!variable)
        return;
    // Bind kinds not listed here are left alone, so a non-integer binding keeps its value.
    switch (button->GetBindKind())
    {
    case MWIN_BIND_CHAR:
        *(char *)variable = (char)value;
        break;
    // An int binding stores the value times its multiplier, and a zero multiplier counts as 1:
    // index 3 with multiplier 10 writes 30.
    case MWIN_BIND_INT:
        *(int *)variable = value * (button->GetBoundIntMultiplier() ? button->GetBoundIntMultiplier() : 1);
        break;
    case MWIN_BIND_BYTE:
        *(uint8_t *)variable = (uint8_t)value;
        break;
    case MWIN_BIND_INT16:
        *(int16_t *)variable = (int16_t)value;
        break;
    case MWIN_BIND_UINT16:
        *(uint16_t *)variable = (uint16_t)value;
        break;
    default:
        break;
    }
}

// A non-static wrapper, so the same integer write can be reached outside this file.
void MWinKindWriteBound(MWinButton *button, int value)
{
    MWinKindWriteBoundInt(button, value);
}

// Only 0 and 1 are accepted; anything else is logged and returns false with the state and binding
// unchanged. A nonzero notify fires the callback only when a listener exists, and the callback
// sees the new state in info.checkboxState.
bool MWinButton::CheckboxSet(char state, char notify)
{
    if (state != 0 && state != 1)
    {
        DebugError(ENG_FUNC, "Invalid check parameter: %d", state);
        return false;
    }
    checkboxState = (uint8_t)state;
    // The bound variable is written before the callback, so a listener that reads it sees the new
    // value.
    MWinKindWriteBoundInt(this, state);
    // The redraw is asked for first: the callback may delete this button.
    RequestRedraw();
    if (notify && MWinKindHasListener(this))
    {
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.checkboxState = (uint8_t)state;
        CallCallback(&info);
    }
    return true;
}

char MWinButton::CheckboxGet() const
{
    return (char)checkboxState;
}

// Starts unchecked with a zeroed block, so textRight is 0 and centred text gets no box until the
// text has been drawn once. The kind is ready at once because it needs no items.
static void CheckboxInit(MWinButton *button)
{
    button->SetCheckboxState(0);
    button->SetKindData(calloc(1, sizeof(CheckboxData)));
    button->SetKindReady(true);
}

// Shared by both kinds: it frees the kind block and clears the pointer, so the accessors then
// return null.
static void KindFree(MWinButton *button)
{
    free(button->GetKindData());
    button->SetKindData(nullptr);
}

// When MWinKindPressReady refuses, this returns false and nothing changes. Otherwise the toggle
// happens on the press, and the release returns true without changing the state.
static bool CheckboxMousePressed(MWinButton *button, int which, bool down, int flag)
{
    if (!MWinKindPressReady(button, which))
        return false;
    if (!down)
        return true;
    // 1 - state flips between 0 and 1; notify 1 reports the change.
    button->CheckboxSet((char)(1 - button->CheckboxGet()), 1);
    return true;
}

// Flips again on the double click, with the same readiness check as a press.
static bool CheckboxDoubleClicked(MWinButton *button, int which)
{
    if (!MWinKindPressReady(button, which))
        return false;
    button->CheckboxSet((char)(1 - button->CheckboxGet()), 1);
    return true;
}

// The box beside (or, without text, in the middle of) the button.
static bool CheckboxRenderBack(MWinButton *button, int state)
{
    // The texture background is drawn first so that the box and the picture layer lie on top of
    // it.
    button->RenderBackTexBut(state);
    CheckboxData *data = CheckboxDataOf(button);
    const _Dimension *screen = button->GetScreenAreaP();
    float sx = 1.0f, sy = 1.0f;
    MWinWindow *window = button->GetWindow();
    // Only a window that stretches its content scales the layout sizes; otherwise they stay in
    // design units.
    if (window && window->StretchesContent())
    {
        sx = button->GetMWin()->GetHorizontalScaleIfScaled();
        sy = button->GetMWin()->GetVerticalScaleIfScaled();
    }
    float boxW = MWinKindLayout(button, MWIN_LF_CHECK_BOX_W) * sx;
    float boxH = MWinKindLayout(button, MWIN_LF_CHECK_BOX_H) * sy;
    float gap = MWinKindLayout(button, MWIN_LF_CHECK_BOX_GAP) * sx;
    float inset = MWinKindLayout(button, MWIN_LF_CHECK_TEXT_INSET) * sx;
    float x;
    // Without text the box is centred. Left-aligned text puts it gap from the left edge, and
    // right-aligned text gap from the right edge. Centred text puts it inset past the text's right
    // end, clamped between the two gaps. Example: screen x 100, w 200, boxW 16, gap 4, textRight
    // 250, inset 6 gives x 256, within the 104..280 clamp.
    if (!button->HasText())
        x = screen->x + (screen->w - boxW) / 2;
    else if (button->GetTextAlign() == MWIN_ALIGN_LEFT)
        x = screen->x + gap;
    else if (button->GetTextAlign() == MWIN_ALIGN_RIGHT)
        x = screen->x + screen->w - boxW - gap;
    else if (data && data->textRight > 0)
    {
        x = data->textRight + inset;
        if (x > screen->x + screen->w - boxW - gap)
            x = screen->x + screen->w - boxW - gap;
        if (x < screen->x + gap)
            x = screen->x + gap;
    }
    else
    {
        // Centred text places the box behind it: until the text has been drawn once there
        // is no place for the box, but the picture layer is drawn all the same.
        button->PictureRender();
        return true;
    }
    // The check state picks the slot, while state still gives the normal, hover, pressed or
    // disabled look.
    int slot = button->CheckboxGet() ? MWIN_STD_CHECK_BUTTON : MWIN_STD_UNCHECK_BUTTON;
    MWinKindDrawStd(button, slot, state, x, screen->y + (screen->h - boxH) / 2, boxW, boxH);
    button->PictureRender();
    return true;
}

// Narrows the text box by side = inset + box width + gap so that text and box do not overlap.
// Left-aligned text starts after side, right-aligned text loses side on its right, and centred
// text loses side on both ends. Example: w 200, inset 6, box 16, gap 4 give side 26, so centred
// text gets x + 26 and width 148.
static bool CheckboxRenderText(MWinButton *button, int state)
{
    if (!button->HasText())
        return true;
    CheckboxData *data = CheckboxDataOf(button);
    const _Dimension *screen = button->GetScreenAreaP();
    float boxW = MWinKindLayout(button, MWIN_LF_CHECK_BOX_W);
    float gap = MWinKindLayout(button, MWIN_LF_CHECK_BOX_GAP);
    float inset = MWinKindLayout(button, MWIN_LF_CHECK_TEXT_INSET);
    float side = inset + boxW + gap;
    _Dimension box = *screen;
    MWin *mwin = button->GetMWin();
    const char *text = button->GetTextP();
    switch (button->GetTextAlign())
    {
    case MWIN_ALIGN_LEFT:
        box.x += side;
        box.w -= side;
        break;
    case MWIN_ALIGN_RIGHT:
        box.w -= side;
        break;
    default:
        box.x += side;
        box.w -= 2 * side;
        if (data)
            data->textRight = box.x + box.w / 2 + MWinKindTextWidth(button, text, -1) / 2;
        break;
    }
    // A button no wider than the trimmed sides draws no text.
    if (box.w > 0)
        mwin->DrawFontText(button->GetFontNum(), button->GetTextAlign(), button->GetTextMargin(), &box, nullptr, text,
                           0, true, true);
    return true;
}

// ---- Choice -----------------------------------------------------------------------------

namespace
{
// Each item setter stores one source (callback, strings or tokenNum) and clears the other two.
// ChoiceGetString tries them in the order callback, strings, token.
struct ChoiceData
{
    _MWinPictureLayer picture; // first: every kind state starts with it
    // true: one item shown between arrows, with the item as the button text; false: a row of
    // segments.
    bool arrows;
    // Selected index: -1 for none, otherwise 0..count-1. It is reset to 0 whenever items are set.
    int sel;
    // Number of items; it stays 0 until an item setter succeeds.
    int count;
    MWinButtonStringsFn callback;
    const char **strings;
    int tokenNum; // -1: no token
    // Row mode only: report changes of the item under the mouse to the callback.
    bool hoverNotify;
    // Last item under the mouse seen by ChoiceMouseMove, -1 for none.
    int hovered;
    // Row mode: the selected segment takes two shares of the width.
    bool wideSelected;
    // Arrow visibility. ChoiceUpdateArrows recomputes it, and both drawing and the press hit test
    // read it.
    bool leftShown, rightShown;
};
} // namespace

static ChoiceData *ChoiceDataOf(const MWinButton *button)
{
    return button->GetType() == MWIN_BUTTON_CHOICE ? (ChoiceData *)button->GetKindData() : nullptr;
}

// Not ready until items are given (ChoiceStartItems) or the mode is set (ChoiceSetShowArrows). The
// zeroed block starts in row mode with no items and sel 0, so hovered and tokenNum need their -1
// set explicitly. If calloc fails the kind data is null, and the setters then return false.
static void ChoiceInit(MWinButton *button)
{
    ChoiceData *data = (ChoiceData *)calloc(1, sizeof(ChoiceData));
    if (data)
    {
        data->hovered = -1;
        data->tokenNum = -1;
    }
    button->SetKindData(data);
    button->SetKindReady(false);
}

// An index out of range, or a source that returns null, gives an empty string, never null. The
// callback gets stringUser as its last argument.
const char *MWinButton::ChoiceGetString(int index)
{
    ChoiceData *data = ChoiceDataOf(this);
    if (!data || index < 0 || index >= data->count)
        return "";
    const char *text = nullptr;
    if (data->callback)
        text = data->callback(index, this, stringUser);
    else if (data->strings)
        text = data->strings[index];
    else if (data->tokenNum >= 0)
        text = EngLanguagesGetString(data->tokenNum, index);
    return text ? text : "";
}

// Arrows show only in arrow mode while the button is enabled and visible, and each one only when a
// step that way stays in range. Example: with count 3, sel 0 shows right only, sel 2 shows left
// only, and sel -1 shows right only.
static void ChoiceUpdateArrows(MWinButton *button)
{
    ChoiceData *data = ChoiceDataOf(button);
    if (!data)
        return;
    bool live = data->arrows && button->IsEnabled() && button->IsVisible();
    data->leftShown = live && data->sel > 0;
    data->rightShown = live && data->sel < data->count - 1;
}

// Common tail of the three item setters: it resets selection and hover, marks the kind ready and,
// in arrow mode, shows item 0. It neither writes the bound variable nor calls the callback, so a
// registered variable keeps its old value until the next ChoiceSetSel.
static bool ChoiceStartItems(MWinButton *button, ChoiceData *data, int n)
{
    data->count = n;
    data->sel = 0;
    data->hovered = -1;
    button->SetKindReady(true);
    // The arrow mode shows the first item straight away.
    if (data->arrows)
        button->SetText(button->ChoiceGetString(0));
    ChoiceUpdateArrows(button);
    return true;
}

// The array pointer is stored, not copied, so the array must stay valid while the choice uses it.
// An n below 1 or null strings fail and leave the old items in place.
bool MWinButton::ChoiceSetStrings(int n, const char **strings)
{
    ChoiceData *data = ChoiceDataOf(this);
    if (!data)
        return false;
    if (n < 1)
    {
        DebugError(ENG_FUNC, "invalid num %d (ID: %s)", n, id);
        return false;
    }
    if (!strings)
    {
        DebugError(ENG_FUNC, "Null strings (ID: %s)", id);
        return false;
    }
    data->strings = strings;
    data->callback = nullptr;
    data->tokenNum = -1;
    return ChoiceStartItems(this, data, n);
}

bool MWinButton::ChoiceSetStringsCallback(int n, MWinButtonStringsFn callback, void *user)
{
    ChoiceData *data = ChoiceDataOf(this);
    if (!data)
        return false;
    // A non-null user replaces stringUser before the checks, so it stays set even if n or callback
    // is rejected; a null user keeps the previous one.
    if (user)
        stringUser = user;
    if (n < 1)
    {
        DebugError(ENG_FUNC, "invalid num entries %d (ID: %s)", n, id);
        return false;
    }
    if (!callback)
    {
        DebugError(ENG_FUNC, "Null callback entry (ID: %s)", id);
        return false;
    }
    data->callback = callback;
    data->strings = nullptr;
    data->tokenNum = -1;
    return ChoiceStartItems(this, data, n);
}

bool MWinButton::ChoiceSetStringsLanguageToken(int n, const char *tokenName)
{
    ChoiceData *data = ChoiceDataOf(this);
    if (!data)
        return false;
    if (n < 1)
    {
        DebugError(ENG_FUNC, "invalid num %d (ID: %s)", n, id);
        return false;
    }
    if (MWinIsIDEmpty(tokenName))
    {
        DebugError(ENG_FUNC, "Null token (ID: %s)", id);
        return false;
    }
    int subTexts = 0;
    // Resolves the token name to its number once; each item is then fetched as that token's
    // sub-text with the item's index.
    int number = EngLanguagesGetTokenNumAndNumSubTextsForToken(tokenName, &subTexts);
    if (number < 0)
    {
        DebugError(ENG_FUNC, "Token <%s> not found (ID: %s)", tokenName, id);
        return false;
    }
    data->strings = nullptr;
    data->callback = nullptr;
    data->tokenNum = number;
    return ChoiceStartItems(this, data, n);
}

// Accepts -1..count-1; anything else is logged and returns false with nothing changed. notify 1
// always calls the callback, 2 only when the index changed, and any other value never. Example:
// with sel 2, ChoiceSetSel(2, 2) writes the variable and asks for a redraw but calls nothing.
bool MWinButton::ChoiceSetSel(int index, char notify)
{
    ChoiceData *data = ChoiceDataOf(this);
    if (!data)
        return false;
    if (index < -1 || index >= data->count)
    {
        DebugError(ENG_FUNC, "invalid sel : %d (m_id: %s, entries = %d)", index, id, data->count);
        return false;
    }
    bool changed = index != data->sel;
    data->sel = index;
    // Item -1 (nothing chosen) shows an empty text rather than reading before the items.
    if (data->arrows)
    {
        SetText(index >= 0 ? ChoiceGetString(index) : "");
        ChoiceUpdateArrows(this);
    }
    // The bound variable receives the index even when it is -1.
    MWinKindWriteBoundInt(this, index);
    if (notify == 1 || (notify == 2 && changed))
    {
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.choiceIndex = index;
        info.choiceHover = 0;
        CallCallback(&info);
        // The callback path returns here, so only the non-notifying path asks for a redraw.
        return true;
    }
    RequestRedraw();
    return true;
}

int MWinButton::ChoiceGetSel() const
{
    ChoiceData *data = ChoiceDataOf(this);
    // A button of another kind reads as selection 0 with 0 items.
    return data ? data->sel : 0;
}

int MWinButton::ChoiceGetNumItems() const
{
    ChoiceData *data = ChoiceDataOf(this);
    return data ? data->count : 0;
}

// Width reserved at each end for an arrow (its inset plus its width). The press hit test and the
// text box both use it.
float MWinButton::ChoiceGetArrowSide() const
{
    return MWinKindLayout(this, MWIN_LF_ARROW_INSET) + MWinKindLayout(this, MWIN_LF_ARROW_W);
}

// Switching to arrows shows the current item as the button text, or an empty text for -1. The kind
// is marked ready even with no items.
void MWinButton::ChoiceSetShowArrows(bool arrows)
{
    ChoiceData *data = ChoiceDataOf(this);
    if (!data)
        return;
    data->arrows = arrows;
    if (arrows && data->count > 0)
        SetText(data->sel >= 0 ? ChoiceGetString(data->sel) : "");
    ChoiceUpdateArrows(this);
    kindReady = true;
    RequestRedraw();
}

void MWinButton::ChoiceSetWideSelected(bool on)
{
    if (ChoiceData *data = ChoiceDataOf(this))
        data->wideSelected = on;
}

void MWinButton::ChoiceSetHoverNotify(bool on)
{
    if (ChoiceData *data = ChoiceDataOf(this))
        data->hoverNotify = on;
}

// Binds before selecting so that ChoiceSetSel writes back through the new binding; multiplier 1
// keeps the index and the stored value equal. If the variable's current value is out of range, the
// call returns false but the binding stays.
bool MWinButton::ChoiceRegisterIntVariable(int *variable, char notify)
{
    if (!variable || !ChoiceDataOf(this))
        return false;
    SetBinding(MWIN_BIND_INT, variable);
    bindIntMultiplier = 1;
    return ChoiceSetSel(*variable, notify);
}

// The char's current value becomes the selection, and later selections are written back as a char.
bool MWinButton::ChoiceRegisterCharVariableNotify(char *variable, char notify)
{
    if (!variable || kind != MWIN_BUTTON_CHOICE)
        return false;
    SetBinding(MWIN_BIND_CHAR, variable);
    return ChoiceSetSel(*variable, notify);
}

bool MWinButton::ChoiceRegisterCharVariable(char *variable)
{
    return ChoiceRegisterCharVariableNotify(variable, 0);
}

// The left edge and width of item i in row mode.
static void ChoiceItemSpan(MWinButton *button, const ChoiceData *data, int item, float *x, float *w)
{
    // Walks the items from 0, adding up widths until it reaches the wanted item. Equal mode gives
    // each item w/n. Wide mode gives the selected item 2w/(n+1) and the others w/(n+1). Example: w
    // 300, n 2, sel 0, wide: item 0 spans 0..200 and item 1 spans 200..300. The item must be
    // 0..count-1, otherwise x and w are left unwritten.
    const _Dimension *screen = button->GetScreenAreaP();
    int n = data->count;
    // One item, or none, takes the whole area.
    if (n < 2)
    {
        *x = screen->x;
        *w = screen->w;
        return;
    }
    float left = screen->x;
    for (int i = 0; i <= item; i++)
    {
        float width = screen->w / n;
        if (data->wideSelected)
            width = (i == data->sel ? 2.0f : 1.0f) * screen->w / (n + 1);
        if (i == item)
        {
            *x = left;
            *w = width;
            return;
        }
        left += width;
    }
}

// An empty list gives -1, and the error is logged only when clamping. A mouse left or right of the
// button gives -1, or with clamp the first or last item. Inside, the result is the span holding
// the mouse, falling back to the last item when no span matches.
int MWinButton::ChoiceGetItemFromMousePos(char clamp)
{
    ChoiceData *data = ChoiceDataOf(this);
    if (!data || data->count < 1)
    {
        if (clamp)
            DebugError(ENG_FUNC, "Empty Choice List (ID =  %s)", id);
        return -1;
    }
    float mouseX = mwin->GetMouseX();
    if (mouseX < screenArea.x)
        return clamp ? 0 : -1;
    if (mouseX >= screenArea.x + screenArea.w)
        return clamp ? data->count - 1 : -1;
    for (int i = 0; i < data->count; i++)
    {
        float x, w;
        ChoiceItemSpan(this, data, i, &x, &w);
        if (mouseX >= x && mouseX < x + w)
            return i;
    }
    return data->count - 1;
}

// ---- Choice input -----------------------------------------------------------------------

static bool ChoiceStep(MWinButton *button, int delta)
{
    // Returns true only when the step lands inside 0..count-1 and moves the selection; a step out
    // of range changes nothing and returns false, so no sound plays.
    ChoiceData *data = ChoiceDataOf(button);
    int index = data->sel + delta;
    if (index < 0 || index >= data->count)
        return false;
    bool changed = index != data->sel;
    button->ChoiceSetSel(index, 2);
    return changed;
}

static bool ChoiceMousePressed(MWinButton *button, int which, bool down, int flag)
{
    ChoiceData *data = ChoiceDataOf(button);
    if (!data || !MWinKindPressReady(button, which))
        return false;
    // Acts on the press; the release is reported handled with no change.
    if (!down)
        return true;
    MWin *mwin = button->GetMWin();
    if (!data->arrows)
    {
        // Row mode clamps, so a press just past an edge picks the end item.
        int item = button->ChoiceGetItemFromMousePos(1);
        if (item < 0)
            return true;
        bool changed = item != data->sel;
        // The callback inside ChoiceSetSel may destroy the button, so its existence is checked
        // before the sound is played through the mwin pointer fetched earlier.
        _MWinStillExistsInfo record;
        button->FillStillExistsCheckInfo(&record);
        button->ChoiceSetSel(item, 2);
        if (changed && button->DoWeStillExist(&record))
            mwin->PlaySound(MWIN_SOUND_CHANGED);
        return true;
    }
    const _Dimension *screen = button->GetScreenAreaP();
    float zone = button->ChoiceGetArrowSide();
    float arrowH = MWinKindLayout(button, MWIN_LF_ARROW_H);
    if (arrowH > screen->h)
        arrowH = screen->h;
    float mouseX = mwin->GetMouseX(), mouseY = mwin->GetMouseY();
    float centre = screen->y + screen->h / 2;
    // Arrow mode counts only presses within the arrow height around the vertical centre. Example:
    // y 100, h 30, arrowH 20: rows 105 to 125 count.
    if (mouseY < centre - arrowH / 2 || mouseY >= centre + arrowH / 2)
        return true;
    int delta = 0;
    // Each end zone responds only while its arrow is shown, so a press where an arrow is hidden
    // does nothing.
    if (mouseX >= screen->x && mouseX < screen->x + zone && data->leftShown)
        delta = -1;
    else if (mouseX >= screen->x + screen->w - zone && mouseX < screen->x + screen->w && data->rightShown)
        delta = 1;
    if (delta == 0)
        return true;
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    if (ChoiceStep(button, delta) && button->DoWeStillExist(&record))
        mwin->PlaySound(MWIN_SOUND_CHANGED);
    return true;
}

// The second click of a quick pair comes as a double click: on an arrow it steps again
// (and on an item selects it again), as every click the player makes counts.
static bool ChoiceDoubleClicked(MWinButton *button, int which)
{
    return ChoiceMousePressed(button, which, true, 0);
}

// Works only in row mode with hoverNotify on. hovered is updated even when the mouse leaves (-1),
// so re-entering the same item reports it again; the result is true only when the callback ran.
static bool ChoiceMouseMove(MWinButton *button)
{
    ChoiceData *data = ChoiceDataOf(button);
    if (!data || !data->hoverNotify || data->arrows)
        return false;
    int item = button->ChoiceGetItemFromMousePos(0);
    if (item == data->hovered)
        return false;
    data->hovered = item;
    if (item < 0 || !MWinKindHasListener(button))
        return false;
    _MWinButtonCallbackInfo info;
    button->FillCallbackInfo(&info);
    info.choiceIndex = item;
    info.choiceHover = 1;
    button->CallCallback(&info);
    return true;
}

static bool ChoiceKeyDown(MWinButton *button, int key)
{
    ChoiceData *data = ChoiceDataOf(button);
    if (!data || data->count < 1)
        return false;
    switch (key)
    {
    case MWIN_VK_RETURN:
        // Return cycles forward and wraps: sel count-1 goes to 0, and sel -1 goes to 0 as well.
        button->ChoiceSetSel(data->sel + 1 >= data->count ? 0 : data->sel + 1, 2);
        return true;
    case MWIN_VK_LEFT:
    case MWIN_VK_UP:
        // Arrow keys step without wrapping; at an end the key is still consumed.
        if (data->sel > 0)
            button->ChoiceSetSel(data->sel - 1, 2);
        return true;
    case MWIN_VK_RIGHT:
    case MWIN_VK_DOWN:
        if (data->sel < data->count - 1)
            button->ChoiceSetSel(data->sel + 1, 2);
        return true;
    // Other keys are left for someone else.
    default:
        return false;
    }
}

// ---- Choice drawing ---------------------------------------------------------------------

static bool ChoiceRenderBack(MWinButton *button, int state)
{
    ChoiceData *data = ChoiceDataOf(button);
    const _Dimension *screen = button->GetScreenAreaP();
    if (!data)
        return false;
    // Refreshed on every draw, since the enabled or visible state may have changed since the last
    // selection.
    ChoiceUpdateArrows(button);
    if (data->arrows)
    {
        button->RenderBackTexBut(state);
        // A disabled arrow choice draws no arrows.
        if (button->IsEnabled())
        {
            float w = MWinKindLayout(button, MWIN_LF_ARROW_W), h = MWinKindLayout(button, MWIN_LF_ARROW_H);
            float inset = MWinKindLayout(button, MWIN_LF_ARROW_INSET);
            if (h > screen->h)
                h = screen->h;
            float y = screen->y + (screen->h - h) / 2;
            if (data->leftShown)
                MWinKindDrawStd(button, MWIN_STD_LEFT_ARROW, state, screen->x + inset, y, w, h);
            if (data->rightShown)
                MWinKindDrawStd(button, MWIN_STD_RIGHT_ARROW, state, screen->x + screen->w - w - inset, y, w, h);
        }
        return true;
    }
    if (data->count < 1)
    {
        button->RenderBackTexBut(state);
        return true;
    }
    // The choiceHover setting: 2 never shows hover; 1 shows the other items in the hover look
    // while the button has hover or focus; other values keep them normal. The selected item looks
    // pressed whenever the button is enabled, and every item looks disabled otherwise. Each item's
    // look is worked out here rather than taken from state.
    int hoverSetting = MWinKindsGetSettings()->choiceHover;
    for (int i = 0; i < data->count; i++)
    {
        int itemState;
        if (hoverSetting != 2 && button->HasHoverOrFocus() && button->IsEnabled())
            itemState = i == data->sel ? MWIN_TEXSTATE_PRESSED
                                        : (hoverSetting == 1 ? MWIN_TEXSTATE_HOVER : MWIN_TEXSTATE_NORMAL);
        else if (button->IsEnabled())
            itemState = i == data->sel ? MWIN_TEXSTATE_PRESSED : MWIN_TEXSTATE_NORMAL;
        else
            itemState = MWIN_TEXSTATE_DISABLED;
        float x, w;
        ChoiceItemSpan(button, data, i, &x, &w);
        MWinKindDrawOwn(button, itemState, x, screen->y, w, screen->h);
    }
    return true;
}

static bool ChoiceRenderText(MWinButton *button, int state)
{
    ChoiceData *data = ChoiceDataOf(button);
    if (!data)
        return false;
    MWin *mwin = button->GetMWin();
    const _Dimension *screen = button->GetScreenAreaP();
    if (data->arrows)
    {
        float side = button->ChoiceGetArrowSide();
        _Dimension box = {screen->x + side, screen->y, screen->w - 2 * side, screen->h};
        const char *text = data->sel >= 0 ? button->ChoiceGetString(data->sel) : "";
        // A long item is squeezed short of the arrows, so that neither its letters nor
        // their outline and shadow run into them.
        if (box.w > 0)
            mwin->DrawFontText(button->GetFontNum(), MWIN_ALIGN_CENTRE, MWIN_CHOICE_ARROW_CLEARANCE, &box, nullptr,
                               text, 0, true, true);
        return true;
    }
    // Row mode centres each item in its own span.
    EngFont *font = button->GetEngFont();
    float margin = MWinKindLayout(button, MWIN_LF_CHOICE_TEXT_INSET);
    for (int i = 0; i < data->count; i++)
    {
        float x, w;
        ChoiceItemSpan(button, data, i, &x, &w);
        _Dimension box = {x, screen->y, w, screen->h};
        _ColourRGBA saved = {};
        // A disabled choice keeps its selected item at full strength and halves the alpha of the
        // rest. The font colour is restored after each item, so the next one starts from the
        // button's colour.
        bool faded = !button->IsEnabled() && i != data->sel && font;
        if (faded)
        {
            font->GetColour(&saved);
            font->SetColour(saved.r, saved.g, saved.b, saved.a * 0.5f);
        }
        mwin->DrawFontText(button->GetFontNum(), MWIN_ALIGN_CENTRE, margin, &box, nullptr, button->ChoiceGetString(i),
                           0, true, true);
        if (faded)
            font->SetColourRGBA(&saved);
    }
    return true;
}

// ---- Handler tables ---------------------------------------------------------------------

const _MWinButtonKindOps mwin_checkbox_ops = {
    CheckboxInit, KindFree, nullptr, nullptr, CheckboxRenderBack, CheckboxRenderText, nullptr, CheckboxMousePressed,
    CheckboxDoubleClicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Entries are positional, in _MWinButtonKindOps order. A null slot leaves that step to
// MWinButton's default, as RenderBack and RenderText do. Both kinds share KindFree.
const _MWinButtonKindOps mwin_choice_ops = {
    ChoiceInit, KindFree, nullptr, nullptr, ChoiceRenderBack, ChoiceRenderText, nullptr, ChoiceMousePressed,
    ChoiceDoubleClicked, ChoiceMouseMove, nullptr, ChoiceKeyDown, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
