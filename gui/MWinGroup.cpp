// Groups: the owned, ordered buttons of a window (drawing order first to last), and the
// value-bar geometry.
#include "MWinGroup.h"

#include <cmath>
#include <new>

#include "EngDebug.h"
#include "MWin.h"
#include "MWinTabPanel.h"

// The group starts shown and marked created; a null MWin is fatal at once, because the buttons are
// built with it and Render reads its textures.
MWinGroup::MWinGroup(MWin *mwinPointer, MWinWindow *owner)
    : mwin(mwinPointer), shown(true), createdOk(true), window(owner), first(nullptr), last(nullptr), prev(nullptr),
      next(nullptr)
{
    DebugFatalIfFalse(mwin != nullptr, "MWinGroup::MWinGroup", "No mw");
}

MWinGroup::~MWinGroup()
{
    RemoveAllButtons();
    createdOk = false;
    window = nullptr;
}

MWinButton *MWinGroup::AddButton(const char *id, _MWinButtonType kind, const char *texButId, const char *text, float x,
                                 float y, float w, float h)
{
    // These four kinds only get a report here; the button is still built as a plain MWinButton,
    // without its kind's own class (AddTabPanel builds the tab panel).
    if (kind == MWIN_BUTTON_VALUE_BAR || kind == MWIN_BUTTON_VERT_SCROLLBAR || kind == MWIN_BUTTON_KIND_13 ||
        kind == MWIN_BUTTON_TAB_PANEL)
        DebugError(ENG_FUNC, "Use individual class buttons instead");
    if (!PreAddButton(id, kind, x, y, w, h))
        return nullptr;
    MWinButton *button = new MWinButton(mwin, id, this, kind, texButId, text, x, y, w, h);
    if (!button)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return nullptr;
    }
    // CompleteAddButton fails only for a null button; on success the new button becomes the last,
    // so it draws over every earlier one.
    return CompleteAddButton(button) ? button : nullptr;
}

MWinButton *MWinGroup::AddButton(const char *id, _MWinButtonType kind, const char *texButId, const char *text, float x,
                                 float y, float w, float h, MWinButtonCallbackFn callback, int a, int b)
{
    // The callback is attached only when creation succeeded, after the button is already linked
    // into the group.
    MWinButton *button = AddButton(id, kind, texButId, text, x, y, w, h);
    if (button)
        button->SetCallback(callback, a, b, false);
    return button;
}

MWinTabPanel *MWinGroup::AddTabPanel(const char *id, const char *texButId, float x, float y, float w, float h)
{
    if (!PreAddButton(id, MWIN_BUTTON_TAB_PANEL, x, y, w, h))
        return nullptr;
    // The nothrow form returns null when allocation fails, so the OMEM branch below can be reached
    // for tab panels.
    MWinTabPanel *panel = new (std::nothrow) MWinTabPanel(mwin, id, this, texButId, x, y, w, h);
    if (!panel)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return nullptr;
    }
    return CompleteAddButton(panel) ? panel : nullptr;
}

bool MWinGroup::PreAddButton(const char *id, _MWinButtonType kind, float x, float y, float w, float h)
{
    // A group without a window refuses every new button with NSTP; the destructor clears the
    // window.
    if (!window)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return false;
    }
    // Two buttons of one window may share an id; the queue keeps the very object it was
    // given, so a twin is never fired in another's place.
    window->GetButtonFromID(id, false);
    return true;
}

bool MWinGroup::CompleteAddButton(MWinButton *button)
{
    if (!button)
    {
        DebugError(ENG_FUNC, "No button (no memory)");
        return false;
    }
    // The new button takes the old tail as prev and null as next, and the old tail keeps its own
    // prev and gains the new button as next. Example: adding C to A-B gives A-B-C with last = C.
    button->SetLinks(last, nullptr);
    if (last)
        last->SetLinks(last->GetPrev(), button);
    else
        first = button;
    last = button;
    return true;
}

bool MWinGroup::RemoveButton(MWinButton *button)
{
    MWinButton *found = nullptr;
    // The match is by pointer identity only, so a button owned by another group is never unlinked
    // or deleted here.
    for (MWinButton *b = first; b; b = b->GetNext())
        if (b == button)
            found = b;
    if (!found)
        return false;
    MWinButton *before = found->GetPrev(), *after = found->GetNext();
    // Both neighbours are patched, and first or last moves when the button was at an end. Example:
    // removing B from A-B-C leaves A.next = C and C.prev = A.
    if (before)
        before->SetLinks(before->GetPrev(), after);
    else
        first = after;
    if (after)
        after->SetLinks(before, after->GetNext());
    else
        last = before;
    delete found;
    return true;
}

void MWinGroup::RemoveAllButtons()
{
    // Deleting from the tail backwards means each step only has to clear the new tail's next link.
    while (last)
    {
        MWinButton *button = last;
        MWinButton *before = button->GetPrev();
        // A predecessor whose next does not point back at this button means the chain is
        // inconsistent; the loop reports IERR and stops instead of walking further.
        if (before && before->GetNext() != button)
        {
            DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
            break;
        }
        last = before;
        if (before)
            before->SetLinks(before->GetPrev(), nullptr);
        else
            first = nullptr;
        delete button;
    }
    first = last = nullptr;
}

bool MWinGroup::CreateGraphics()
{
    bool ok = true;
    // Every button is tried even after one fails; the result is false when any of them failed.
    for (MWinButton *button = first; button; button = button->GetNext())
        if (!button->CreateGraphics())
            ok = false;
    return ok;
}

void MWinGroup::DestroyGraphics()
{
    for (MWinButton *button = first; button; button = button->GetNext())
        button->DestroyGraphics();
}

void MWinGroup::UpdatePositions()
{
    for (MWinButton *button = first; button; button = button->GetNext())
        button->CalcScreenArea();
}

void MWinGroup::RefreshLanguageTexts()
{
    for (MWinButton *button = first; button; button = button->GetNext())
        button->RefreshLanguageText();
}

void MWinGroup::Render()
{
    // Nothing draws while the group is hidden, without a window, or while the MWin has no
    // textures.
    if (!createdOk || !window || !mwin || !mwin->GetTextures() || !shown)
        return;
    for (MWinButton *button = first; button; button = button->GetNext())
    {
        // A button that is not set up aborts the whole pass, including the open-list pass below.
        if (!button->IsSetUp())
        {
            DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
            return;
        }
        button->Render();
    }
    // A second pass draws open lists after all buttons, so a dropped-down list covers buttons that
    // come after its owner.
    for (MWinButton *button = first; button; button = button->GetNext())
        button->RenderOpenListOnTop();
}

// ---- Value bars -------------------------------------------------------------------------------------

static const _MWinValueBar *ValueBar(const MWinButton *button)
{
    // Only value bars carry a _MWinValueBar as kind data; any other kind or a null button gives
    // nullptr, which every caller below treats as failure.
    if (!button || button->GetType() != MWIN_BUTTON_VALUE_BAR)
        return nullptr;
    return (const _MWinValueBar *)button->GetKindData();
}

double MWinValueBarGetValue(const MWinButton *button)
{
    const _MWinValueBar *bar = ValueBar(button);
    // -1.0 is returned for a button that is not a value bar.
    return bar ? bar->value : -1.0;
}

float MWinValueBarGetValueFloat(const MWinButton *button)
{
    return (float)MWinValueBarGetValue(button);
}

bool MWinValueBarGetTrack(const MWinButton *button, float *thumbW, float *start, float *length)
{
    const _MWinValueBar *bar = ValueBar(button);
    if (!bar || !thumbW || !start || !length)
        return false;
    const _MWinLayoutSettings *layout = button->GetLayoutSettings();
    float sx = 1.0f, sy = 1.0f;
    button->GetTextScale(&sx, &sy);
    *thumbW = layout ? layout->kind40[1] * sx : 5.0f;  // field 41
    float margin = layout ? layout->kind40[0] * sx : 5.0f;  // field 40
    float labelW = bar->labelWidth;
    // Where the button is on the virtual screen, as the mouse is.
    const _Dimension *area = button->GetScreenAreaP();
    *length = area->w - *thumbW - 2.0f * margin - (labelW > 0 ? 2.0f * labelW : 0.0f);
    *start = area->x + margin + (labelW > 0 ? labelW : 0.0f);
    return true;
}

float MWinValueBarGetThumbX(const MWinButton *button)
{
    const _MWinValueBar *bar = ValueBar(button);
    float thumbW, start, track;
    if (!MWinValueBarGetTrack(button, &thumbW, &start, &track))
        return 0.0f;
    // An empty range puts the thumb at the track's start and avoids a division by zero.
    if (bar->maximum == bar->minimum)
        return start;
    float f = (float)((bar->value - bar->minimum) / (bar->maximum - bar->minimum));
    // Logarithmic bars clamp the fraction to 0..1 and map it through ln(1 + f(e - 1)), which keeps
    // 0 at 0 and 1 at 1; f = 0.5 gives about 0.62.
    if (bar->logarithmic && bar->maximum > bar->minimum)
    {
        f = f < 0 ? 0 : (f > 1 ? 1 : f);
        f = logf(1.0f + f * (expf(1.0f) - 1.0f));
    }
    return start + track * f;
}

bool MWinValueBarIsMouseOnThumb(const MWinButton *button)
{
    MWin *mwin = button ? button->GetMWin() : nullptr;
    float thumbW, start, track;
    if (!mwin || !MWinValueBarGetTrack(button, &thumbW, &start, &track))
        return false;
    const _Dimension *area = button->GetScreenAreaP();
    float thumbX = MWinValueBarGetThumbX(button);
    float mx = mwin->GetMouseX(), my = mwin->GetMouseY();
    // Vertically the whole button height counts, horizontally only the thumb's width from its left
    // edge; both ranges are half-open.
    return area->y <= my && my < area->y + area->h && thumbX <= mx && mx < thumbX + thumbW;
}
