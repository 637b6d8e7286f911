// The panel (kind 10): a paged list of text rows drawn inside the button, asked for on
// every draw from a strings callback (the panel keeps only their count), with one
// selected row or several, its own scrollbar when the rows do not fit, mouse, wheel and
// keys, type-ahead search and a per-row draw hook.
//
// Sections: state; rows per page and layout; selection; queries; input; drawing;
// handler table.
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngFont.h"
#include "EngLanguages.h"
#include "MWinKinds.h"

namespace
{
// Kind state owned by one panel button, allocated zeroed by PanelInit. Every numeric field
// therefore starts at 0 and every pointer at null, except the defaults PanelInit sets. The
// geometry fields from rowH down are derived by PanelLayout and must be rebuilt after rows,
// perPage, scroll or the screen area change.
struct PanelData
{
    _MWinPictureLayer picture; // first: every kind state starts with it
    bool allowNone;
    // Selected row, or -1 only when allowNone was set before the selection was last placed.
    int sel;
    // Row from which a Shift selection range is taken. PanelSetPos moves it to every row it is
    // given.
    int anchor;
    // A byte is nonzero when its row is chosen. The queries look only at the first `rows` bytes.
    uint8_t *flags; // rows + 1 bytes, only with multi-select
    int rows;
    int perPage;
    int rule;       // 0 fixed; 1 rows of the default height; 2 rows of 0.66 of it
    // multi switches on the flags array. clickFlips makes clicks toggle rows as Ctrl does.
    // showSelection turned off draws chosen rows like the others.
    bool multi, clickFlips, showSelection;
    // PanelGetString asks callback first, then strings, then the language token when tokenNum >=
    // 0.
    MWinButtonStringsFn callback;
    const char **strings;
    int tokenNum;
    // Called after each real row's background is drawn, with the row's rectangle and state.
    MWinPanelRowRenderFn rowHook;
    void *rowHookUser;
    float scroll;   // first visible row, fractional
    // Screen height divided by perPage, or the whole height when perPage is 0.
    float rowH;
    // PanelLayout sets this; the other bar and thumb fields keep stale values while it is false.
    bool barShown;
    float rowAreaW;
    float barX, barY, barW, barH;
    float thumbX, thumbW, thumbTop, thumbBottom, thumbH;
    float trackTop, trackBottom, trackH;
    float extra;    // height added to reach the minimum thumb height
    float *rowColours; // RGBA per row, or NULL: the rows' own text colours
    // Number of rows covered by rowColours. Rows from here on keep the font's colour.
    int colourRows;
    float textInset; // kept free at both ends of a row's text
};
} // namespace

// Returns null for a button of another kind, or when allocation failed. Every panel entry point
// checks this first, so calling them on other buttons does nothing.
static PanelData *PanelOf(const MWinButton *button)
{
    return button->GetType() == MWIN_BUTTON_PANEL ? (PanelData *)button->GetKindData() : nullptr;
}

// The highest first row: rows - rows per page, never below 0 (a panel with fewer rows
// than fit starts at row 0).
static float PanelMaxScroll(const PanelData *data)
{
    // For example 10 rows with 4 per page give a highest first row of 6.
    float top = (float)(data->rows - data->perPage);
    return top > 0 ? top : 0;
}

// The top limit is applied before 0, so when everything fits (max 0) any input becomes 0.
static float PanelClampScroll(const PanelData *data, float scroll)
{
    float top = PanelMaxScroll(data);
    if (scroll > top)
        scroll = top;
    if (scroll < 0)
        scroll = 0;
    return scroll;
}

// Declared ahead because PanelInit lays the panel out before the layout code below.
static void PanelLayout(MWinButton *button);

static void PanelInit(MWinButton *button)
{
    // The kind stays not ready until PanelSetStringsCallback succeeds. On allocation failure the
    // kind data is null and PanelOf returns null everywhere.
    PanelData *data = (PanelData *)calloc(1, sizeof(PanelData));
    button->SetKindData(data);
    button->SetKindReady(false);
    if (!data)
        return;
    data->showSelection = true;
    data->tokenNum = -1;
    data->rule = 1;
    // The row count is derived before the layout, because rowH divides the height by it.
    button->PanelUpdateNumPerPageVar(-1);
    PanelLayout(button);
}

static void PanelDestroy(MWinButton *button)
{
    // The owned arrays are freed only when the button is a panel; the state block itself is freed
    // in either case.
    if (PanelData *data = PanelOf(button))
    {
        free(data->flags);
        free(data->rowColours);
    }
    free(button->GetKindData());
    button->SetKindData(nullptr);
}

// Drops any old flags; single selection keeps none and succeeds. On allocation failure the whole
// panel state is destroyed and rebuilt to its defaults, so the `data` passed in is freed. Callers
// must re-read the state through PanelOf and must not use the old pointer.
static bool PanelAllocateMultiPos(MWinButton *button, PanelData *data)
{
    free(data->flags);
    data->flags = nullptr;
    if (!data->multi)
        return true;
    // One zeroed byte per row plus one, so every row starts unchosen.
    data->flags = (uint8_t *)calloc((size_t)data->rows + 1, 1);
    if (!data->flags)
    {
        DebugErrorCode("MWinButton::PanelAllocateMultiPos", EngFourCC("OMEM"));
        PanelDestroy(button);
        PanelInit(button);
        return false;
    }
    return true;
}

// ---- Rows per page and layout -------------------------------------------------------------

void MWinButton::PanelUpdateNumPerPageVar(int n)
{
    // A positive n fixes the row count and sets rule 0. Any n other than -99 sets the rule from
    // -n. Then, and also for -99, the count is worked out from the current rule and the default
    // button height. PanelUpdateLayout passes -99 so that a fixed count survives a resize.
    PanelData *data = PanelOf(this);
    if (!data)
        return;
    if (n == -99 && data->rule == 0)
        return;
    if (n > 0)
    {
        data->perPage = n;
        data->rule = 0;
        return;
    }
    // A rule n <= 0 asks for rows of the default height (-1) or of 0.66 of it (-2).
    if (n != -99)
    {
        // Only the low byte of -n counts, and a result below 1 becomes 1. For example -2 gives
        // rule 2, 0 gives rule 1, and -300 gives 44. Any rule other than 2 uses the full default
        // height.
        data->rule = (-n) & 255;
        if (data->rule < 1)
            data->rule = 1;
    }
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    float height = layout ? layout->defaultButtonHeight : 0;
    // Without a positive default height, perPage keeps its previous value.
    if (height <= 0)
    {
        DebugError(ENG_FUNC, "No default button height");
        return;
    }
    if (data->rule == 2)
        height *= 0.66f;
    // Partial rows are dropped and the button's area height is used. For example a height of 200
    // with a default height of 40 under rule 2 uses 26.4 per row, giving 7 rows.
    data->perPage = (int)(area.h / height);
}

// Rebuilds all derived geometry from the screen area, perPage, rows and scroll. It is called after
// each of those changes.
static void PanelLayout(MWinButton *button)
{
    PanelData *data = PanelOf(button);
    if (!data)
        return;
    const _Dimension *screen = button->GetScreenAreaP();
    data->rowH = data->perPage > 0 ? screen->h / data->perPage : screen->h;
    // A scrollbar appears only when rows do not fit and there are at least two of them.
    data->barShown = data->perPage < data->rows && data->rows >= 2;
    if (!data->barShown)
    {
        data->rowAreaW = screen->w;
        return;
    }
    float barW = MWinKindLayout(button, MWIN_LF_PANEL_BAR_W);
    float thumbW = MWinKindLayout(button, MWIN_LF_PANEL_THUMB_W);
    float margin = MWinKindLayout(button, MWIN_LF_BAR_END_MARGIN);
    float minThumb = MWinKindLayout(button, MWIN_LF_MIN_THUMB_H);
    data->rowAreaW = screen->w - barW;
    data->barX = screen->x + screen->w - barW;
    data->barY = screen->y;
    data->barW = barW;
    data->barH = screen->h;
    data->thumbW = thumbW;
    data->thumbX = data->barX + (barW - thumbW) / 2;
    data->trackTop = screen->y + margin;
    data->trackBottom = screen->y + screen->h - margin;
    data->trackH = data->trackBottom - data->trackTop;
    // The thumb is as tall as the visible share of the track. For example a 180 track with 7 of 28
    // rows gives 45.
    data->thumbH = data->trackH * data->perPage / data->rows;
    data->extra = 0;
    // For example a 45 thumb with a minimum of 60 becomes 60, with extra 15 taken from the travel
    // below.
    if (data->thumbH < minThumb)
    {
        data->extra = minThumb - data->thumbH;
        data->thumbH = minThumb;
    }
    float s = PanelClampScroll(data, data->scroll);
    // The clamped scroll places the thumb without changing the stored scroll. For example with 28
    // rows, 7 per page and s 21, (180 - 0) * 21 / 28 gives 135 below trackTop, so the thumb ends
    // at the track's end.
    data->thumbTop = (data->trackH - data->extra) * s / data->rows + data->trackTop;
    data->thumbBottom = data->thumbTop + data->thumbH;
}

static void PanelUpdateLayout(MWinButton *button)
{
    button->PanelUpdateNumPerPageVar(-99);
    PanelLayout(button);
}

// Makes callback the row source, drops flags and strings, resets selection and scroll, and marks
// the kind ready. It fails for non-panels, negative counts, or a failed flag allocation, in which
// case the panel is reset. Rows may be 0.
bool MWinButton::PanelSetStringsCallback(int rows, int rowsPerPageRule, MWinButtonStringsFn callback, void *user)
{
    PanelData *data = PanelOf(this);
    if (!data)
    {
        DebugError(ENG_FUNC, "Button is not a panel");
        return false;
    }
    if (rows < 0)
    {
        DebugError(ENG_FUNC, "invalid num entries %d (ID: %s)", rows, id);
        return false;
    }
    free(data->flags);
    data->flags = nullptr;
    // A null user keeps the previous stringUser.
    if (user)
        stringUser = user;
    // The selection is -1 only with allowNone, and 0 otherwise, even when there are no rows.
    data->sel = data->allowNone ? -1 : 0;
    data->anchor = data->sel;
    data->rows = rows;
    data->callback = callback;
    data->strings = nullptr;
    data->tokenNum = -1;
    PanelUpdateNumPerPageVar(rowsPerPageRule);
    if (!PanelAllocateMultiPos(this, data))
        return false;
    data = PanelOf(this);
    data->scroll = 0;
    PanelLayout(this);
    kindReady = true;
    RequestRedraw();
    return true;
}

// Drops the rows, the colours and every row source. The rule, multi setting, row hook and
// kindReady stay. Since flags become null, multi-selection stays inactive until
// PanelSetMultiSelect or PanelSetStringsCallback allocates them again.
void MWinButton::PanelClear()
{
    PanelData *data = PanelOf(this);
    if (!data)
        return;
    free(data->flags);
    data->flags = nullptr;
    free(data->rowColours);
    data->rowColours = nullptr;
    data->colourRows = 0;
    data->scroll = 0;
    // Zero even when allowNone is set.
    data->sel = data->anchor = 0;
    data->rows = 0;
    data->callback = nullptr;
    data->strings = nullptr;
    PanelLayout(this);
    RequestRedraw();
}

// Copies rows * 4 floats from rgba in RGBA order. The old table is dropped first, so a failure or
// a null or empty input leaves rows in the font's colour.
bool MWinButton::PanelSetRowColours(int rows, const float *rgba)
{
    PanelData *data = PanelOf(this);
    if (!data)
    {
        DebugError(ENG_FUNC, "Button is not a panel");
        return false;
    }
    free(data->rowColours);
    data->rowColours = nullptr;
    data->colourRows = 0;
    RequestRedraw();
    if (!rgba || rows < 1)
        return true;
    data->rowColours = (float *)malloc((size_t)rows * 4 * sizeof(float));
    if (!data->rowColours)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return false;
    }
    memcpy(data->rowColours, rgba, (size_t)rows * 4 * sizeof(float));
    data->colourRows = rows;
    return true;
}

// Takes effect at the next PanelSetPos or PanelSetStringsCallback, which may then choose -1.
void MWinButton::PanelAllowNoSelection()
{
    if (PanelData *data = PanelOf(this))
        data->allowNone = true;
}

// Any nonzero char counts as on. Rebuilding the flags clears any existing multi-selection, and a
// failed allocation resets the whole panel.
bool MWinButton::PanelSetMultiSelect(char multi, char clickFlips)
{
    PanelData *data = PanelOf(this);
    if (!data)
        return false;
    data->multi = multi != 0;
    data->clickFlips = clickFlips != 0;
    return PanelAllocateMultiPos(this, data);
}

// Does not request a redraw.
void MWinButton::PanelClearMultiSelection()
{
    PanelData *data = PanelOf(this);
    if (data && data->flags)
        memset(data->flags, 0, (size_t)data->rows + 1);
}

void MWinButton::PanelSetShowSelection(bool on)
{
    if (PanelData *data = PanelOf(this))
        data->showSelection = on;
}

void MWinButton::PanelSetExtraRenderCallback(MWinPanelRowRenderFn hook, void *user)
{
    if (PanelData *data = PanelOf(this))
    {
        data->rowHook = hook;
        data->rowHookUser = user;
    }
}

void MWinButton::PanelSetTextInset(float inset)
{
    // A negative inset counts as 0.
    if (PanelData *data = PanelOf(this))
        data->textInset = inset > 0.0f ? inset : 0.0f;
}

// Binds the int and moves the selection to its value. The clamped row is written back through the
// binding, and a panel without rows returns false with the binding kept.
bool MWinButton::PanelRegisterIntVariable(int *variable, char notify)
{
    if (!variable || !PanelOf(this))
        return false;
    SetBinding(MWIN_BIND_INT, variable);
    bindIntMultiplier = 1;
    return PanelSetPos(*variable, notify, 0);
}

// ---- Selection ----------------------------------------------------------------------------

bool MWinButton::PanelSetPos(int row, char notify, char cause)
{
    // Moves the selection, updating multi flags, anchor and scroll. It writes the row to the bound
    // variable, redraws, and optionally calls back. The callers in this file pass cause 0 for
    // Return, type-ahead and the bound variable, cause 1 for mouse clicks, and cause 2 for arrow,
    // page and double-click moves.
    PanelData *data = PanelOf(this);
    if (!data)
    {
        DebugError(ENG_FUNC, "Button is not a panel");
        return false;
    }
    // With no rows nothing changes.
    if (data->rows < 1)
        return false;
    // For example with 5 rows, 9 becomes 4, and -3 becomes -1 under allowNone or 0 otherwise.
    if (row >= data->rows)
        row = data->rows - 1;
    if (row < 0)
        row = data->allowNone ? -1 : 0;
    data->sel = row;
    if (data->multi && data->flags && row >= 0)
    {
        bool shift = MWinKindKeyHeld(MWIN_VK_SHIFT);
        // Ctrl or clickFlips toggles the single row. Cause 2 never toggles, so keys and double
        // clicks reach the range or plain branches instead.
        bool flip = cause != 2 && (data->clickFlips || MWinKindKeyHeld(MWIN_VK_CONTROL));
        if (flip)
            data->flags[row] = !data->flags[row];
        else if (shift)
        {
            // Shift chooses the inclusive span between anchor and row, e.g. anchor 2 and row 5
            // chooses rows 2 to 5. A click replaces earlier flags; cause 2 adds to them. Shift on
            // the anchor itself changes nothing.
            if (row != data->anchor && data->anchor >= 0 && data->anchor < data->rows)
            {
                if (cause != 2)
                    memset(data->flags, 0, (size_t)data->rows + 1);
                int from = data->anchor < row ? data->anchor : row;
                int to = data->anchor < row ? row : data->anchor;
                for (int i = from; i <= to; i++)
                    data->flags[i] = 1;
            }
        }
        else
        {
            // Without modifiers only the new row stays chosen.
            memset(data->flags, 0, (size_t)data->rows + 1);
            data->flags[row] = 1;
        }
    }
    data->anchor = row;
    // Scrolls just enough to show the row. For example with 4 per page and scroll 0, row 6 gives
    // scroll 3 so rows 3 to 6 show; a row above the top becomes the top.
    if (row < 0)
        data->scroll = 0;
    else if (data->scroll + data->perPage <= row)
        data->scroll = (float)(row - data->perPage + 1);
    else if (data->scroll > row)
        data->scroll = (float)row;
    data->scroll = PanelClampScroll(data, data->scroll);
    PanelLayout(this);
    // The bound variable may receive -1 when allowNone applies.
    MWinKindWriteBound(this, row);
    RequestRedraw();
    // Notify 1 reports a change and notify 2 an activation. Any other value calls nobody.
    if ((notify == 1 || notify == 2) && MWinKindHasListener(this))
    {
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.panelActivated = notify - 1;
        info.panelRow = row;
        info.panelCause = (uint8_t)cause;
        CallCallback(&info);
    }
    return true;
}

int MWinButton::PanelGetPos() const
{
    PanelData *data = PanelOf(this);
    // Returns 0 for a non-panel too, the same as row 0.
    return data ? data->sel : 0;
}

int MWinButton::PanelGetNumRows() const
{
    PanelData *data = PanelOf(this);
    return data ? data->rows : 0;
}

int MWinButton::PanelGetNumPerPage() const
{
    PanelData *data = PanelOf(this);
    return data ? data->perPage : 0;
}

float MWinButton::PanelGetScrollPos() const
{
    PanelData *data = PanelOf(this);
    return data ? data->scroll : 0;
}

bool MWinButton::PanelIsScrollbarShown() const
{
    PanelData *data = PanelOf(this);
    return data && data->barShown;
}

bool MWinButton::PanelSetScrollPos(float scroll)
{
    PanelData *data = PanelOf(this);
    // Values past the row count are refused, while those between the highest first row and the
    // count are clamped. For example with 10 rows and 4 per page, 8 becomes 6 and 11 fails.
    if (!data || data->rows < 1 || scroll < 0 || scroll > data->rows)
        return false;
    data->scroll = PanelClampScroll(data, scroll);
    PanelLayout(this);
    RequestRedraw();
    return true;
}

void MWinButton::PanelCenterOnPos()
{
    PanelData *data = PanelOf(this);
    if (!data)
        return;
    // The selected row goes to the middle of the page. For example selection 10 with 5 per page
    // gives 10 - 2 = 8, then clamping. With no selection row 0 is used.
    int row = data->sel < 0 ? 0 : data->sel;
    data->scroll = PanelClampScroll(data, (float)(row - data->perPage / 2));
    PanelLayout(this);
    RequestRedraw();
}

// ---- Queries ------------------------------------------------------------------------------

int MWinButton::PanelGetNumMultiSelected() const
{
    // Counts chosen rows; single-select panels have no flags and give 0.
    PanelData *data = PanelOf(this);
    if (!data || !data->flags)
        return 0;
    int count = 0;
    for (int i = 0; i < data->rows; i++)
        count += data->flags[i] ? 1 : 0;
    return count;
}

// n counts chosen rows from 0 in row order. For example with rows 1, 4 and 7 chosen, n 1 gives 4
// and n 3 gives -1.
int MWinButton::PanelGetNthMultiSelected(int n) const
{
    PanelData *data = PanelOf(this);
    if (!data || !data->flags)
        return -1;
    for (int i = 0; i < data->rows; i++)
        if (data->flags[i] && n-- == 0)
            return i;
    return -1;
}

bool MWinButton::PanelIsRowMultiSelected(int row) const
{
    PanelData *data = PanelOf(this);
    return data && data->flags && row >= 0 && row < data->rows && data->flags[row];
}

void MWinButton::PanelGetVisibleRange(int *first, int *end) const
{
    // The end is exclusive and the first row is the scroll truncated. For example scroll 2.5 with
    // 4 per page and 5 rows gives 2 to 5. The partial row drawn at the bottom is not counted.
    PanelData *data = PanelOf(this);
    int from = 0, to = 0;
    if (data)
    {
        from = (int)data->scroll;
        if (from < 0)
            from = 0;
        if (from > data->rows)
            from = data->rows;
        to = from + data->perPage;
        if (to > data->rows)
            to = data->rows;
        if (to < 0)
            to = 0;
    }
    if (first)
        *first = from;
    if (end)
        *end = to;
}

int MWinButton::PanelGetNumVisible() const
{
    int first, end;
    PanelGetVisibleRange(&first, &end);
    return end - first;
}

int MWinButton::PanelGetRowFromVisibleIndex(int n) const
{
    int first, end;
    PanelGetVisibleRange(&first, &end);
    // n counts from the first visible row; outside the range the result is -1.
    return n >= 0 && first + n < end ? first + n : -1;
}

// Fills x, y, width and height for the n-th drawn slot. y moves up by the scroll's fraction: for
// example scroll 3.25 with rowH 20 puts slot 0 at 5 above the top. n is not checked.
bool MWinButton::PanelGetVisibleRowArea(int n, float *out)
{
    PanelData *data = PanelOf(this);
    if (!data || !out)
        return false;
    float fraction = data->scroll - (int)data->scroll;
    out[0] = screenArea.x;
    out[1] = (n - fraction) * data->rowH + screenArea.y;
    out[2] = data->rowAreaW;
    out[3] = data->rowH;
    return true;
}

bool MWinButton::PanelGetRowArea(int row, float *out)
{
    int first, end;
    PanelGetVisibleRange(&first, &end);
    // Only rows inside the visible range have an area.
    if (row < first || row >= end)
        return false;
    return PanelGetVisibleRowArea(row - first, out);
}

const char *MWinButton::PanelGetString(int row)
{
    // An out-of-range row or a null text gives "". The callback is asked on every call, and its
    // pointer is returned as it stands.
    PanelData *data = PanelOf(this);
    if (!data || row < 0 || row >= data->rows)
        return "";
    const char *text = nullptr;
    if (data->callback)
        text = data->callback(row, this, stringUser);
    else if (data->strings)
        text = data->strings[row];
    else if (data->tokenNum >= 0)
        text = EngLanguagesGetString(data->tokenNum, row);
    return text ? text : "";
}

// ---- Input --------------------------------------------------------------------------------

static bool PanelMousePressed(MWinButton *button, int which, bool down, int flag)
{
    // A press on the scrollbar pages or grabs the thumb. Elsewhere the press is only consumed, and
    // the release picks the row under the pointer, unless it ends a thumb drag.
    PanelData *data = PanelOf(button);
    MWin *mwin = button->GetMWin();
    if (!data || !MWinKindPressReady(button, which))
        return false;
    if (!mwin->IsOn())
    {
        DebugErrorCode("MWinButton::PanelHandleMouseButtonPressed", EngFourCC("NSTP"));
        return false;
    }
    const _Dimension *screen = button->GetScreenAreaP();
    float mx = mwin->GetMouseX(), my = mwin->GetMouseY();
    bool inside = mx >= screen->x && mx < screen->x + screen->w && my >= screen->y && my < screen->y + screen->h;
    // The scrollbar zone is the panel's area right of barX; both press and release there are
    // handled by the bar.
    if (data->perPage >= 1 && inside && data->barShown && mx >= data->barX)
    {
        // A release over the bar ends any thumb drag.
        if (!down)
        {
            button->SetCaptureState(0);
            return true;
        }
        // Grabbing the thumb records the pointer's offset from the thumb centre, using the same
        // (rows - perPage + 1) scale as PanelMouseMove. That way the thumb does not jump on the
        // first move. A press below the thumb pages down by perPage rows, and a press above pages
        // up.
        if (my >= data->thumbTop && my <= data->thumbBottom)
        {
            float s = PanelClampScroll(data, data->scroll);
            float position = (data->trackH - data->thumbH) * s / (data->rows - data->perPage + 1) + data->trackTop;
            button->SetCaptureState(1);
            button->SetGrabOffset(1, my - position - data->thumbH / 2);
        }
        else if (my > data->thumbBottom)
            data->scroll = PanelClampScroll(data, data->scroll + data->perPage);
        else
            data->scroll = PanelClampScroll(data, data->scroll - data->perPage);
        mwin->PlaySound(MWIN_SOUND_CHANGED);
        PanelLayout(button);
        return true;
    }
    // Selection happens on release, not on press.
    if (down)
        return true;
    // Releasing a thumb drag outside the bar selects nothing.
    if (button->GetCaptureState())
    {
        button->SetCaptureState(0);
        return true;
    }
    if (!inside || data->rowH <= 0)
        return true;
    // The row is counted from the top with the scroll added. For example 50 pixels down with rowH
    // 20 and scroll 2.5 gives row 5.
    int row = (int)((my - screen->y) / data->rowH + data->scroll);
    if (row < 0 || row >= data->rows)
        return true;
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    mwin->PlaySound(MWIN_SOUND_CHANGED);
    // A click reports a change (notify 1) with cause 1, so Ctrl, Shift and clickFlips apply.
    button->PanelSetPos(row, 1, 1);
    return true;
}

static bool PanelMouseMove(MWinButton *button)
{
    // Works only during a thumb drag (capture state 1).
    PanelData *data = PanelOf(button);
    if (!data || button->GetCaptureState() != 1)
        return false;
    float room = data->trackH - data->thumbH;
    float my = button->GetMWin()->GetMouseY();
    float scroll = 0;
    // This inverts the press formula. For example with a 180 track, a 45 thumb, 28 rows and 7 per
    // page, each row is 135 / 22 pixels, so moving the centre 67.5 pixels below trackTop gives
    // scroll 11. With no room the scroll is 0.
    if (room > 0)
        scroll = (my - button->GetGrabOffset(1) - data->thumbH / 2 - data->trackTop) *
                 (data->rows - data->perPage + 1) / room;
    data->scroll = PanelClampScroll(data, scroll);
    PanelLayout(button);
    return true;
}

static bool PanelDoubleClicked(MWinButton *button, int which)
{
    PanelData *data = PanelOf(button);
    if (!data || !MWinKindPressReady(button, which))
        return false;
    MWin *mwin = button->GetMWin();
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    // The current selection is reported again as an activation (notify 2) with cause 2, so multi
    // flags are not toggled. The sound plays only if the callback left the button alive.
    button->PanelSetPos(data->sel, 2, 2);
    if (button->DoWeStillExist(&record))
        mwin->PlaySound(MWIN_SOUND_CHANGED);
    return true;
}

static bool PanelWheel(MWinButton *button, int delta)
{
    PanelData *data = PanelOf(button);
    if (!data)
        return false;
    // A positive delta scrolls up by delta rows; the selection does not move.
    data->scroll = PanelClampScroll(data, data->scroll - delta);
    PanelLayout(button);
    return true;
}

static bool PanelKeyDown(MWinButton *button, int key)
{
    PanelData *data = PanelOf(button);
    if (!data)
        return false;
    // The record is taken before any callback, because a callback may destroy the button; the
    // sound plays only if it survives. Keys not listed return false.
    MWin *mwin = button->GetMWin();
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    int sel = data->sel;
    switch (key)
    {
    case MWIN_VK_RETURN:
        button->PanelSetPos(sel, 2, 0);
        break;
    case MWIN_VK_PRIOR:
        // Paging is clamped by PanelSetPos, e.g. selection 2 with 4 per page goes to 0. With no
        // selection (-1), Page Up and Up do nothing.
        if (sel >= 1)
            button->PanelSetPos(sel - data->perPage, 1, 2);
        break;
    case MWIN_VK_NEXT:
        // For example with 10 rows, selection 8 and 4 per page, the target 12 is clamped to 9.
        if (sel < data->rows - 1)
            button->PanelSetPos(sel + data->perPage, 1, 2);
        break;
    case MWIN_VK_UP:
        if (sel >= 1)
            button->PanelSetPos(sel - 1, 1, 2);
        break;
    case MWIN_VK_DOWN:
        if (sel < data->rows - 1)
            button->PanelSetPos(sel + 1, 1, 2);
        break;
    default:
    {
        // Type-ahead serves single-select panels and key codes 1 to 255 only.
        if (data->multi || data->rows < 1 || key <= 0 || key > 255)
            return false;
        // Type-ahead: the rows after the selected one, then from the top up to it.
        int found = -1;
        for (int step = 1; step <= data->rows && found < 0; step++)
        {
            // The search wraps round. For example with 5 rows and selection 3 it tries 4, 0, 1, 2
            // and lastly 3. The first byte must equal the key exactly.
            int row = (sel + step) % data->rows;
            if (row < 0)
                row += data->rows;
            if ((unsigned char)button->PanelGetString(row)[0] == (unsigned char)key)
                found = row;
        }
        if (found < 0)
            return false;
        button->PanelSetPos(found, 1, 0);
        // The callback may have destroyed the button, so nothing more is touched.
        if (!button->DoWeStillExist(&record))
            return true;
        button->PanelCenterOnPos();
        break;
    }
    }
    if (button->DoWeStillExist(&record))
        mwin->PlaySound(MWIN_SOUND_CHANGED);
    return true;
}

static bool PanelIsCapturing(const MWinButton *button)
{
    // Any nonzero capture state, which a thumb drag sets, keeps the mouse.
    return button->GetCaptureState() != 0;
}

static void PanelLoseFocus(MWinButton *button)
{
    button->SetCaptureState(0);
}

// ---- Drawing ------------------------------------------------------------------------------

static int PanelRowState(MWinButton *button, PanelData *data, int row, bool hoverRows)
{
    // In multi mode a row counts as chosen from its flag, otherwise when it is sel. showSelection
    // off removes that difference. A chosen row looks hovered when disabled or normal, and pressed
    // when hover rows are active.
    bool chosen = data->multi && data->flags ? data->flags[row] != 0 : row == data->sel;
    if (!button->IsEnabled())
        return chosen && data->showSelection ? MWIN_TEXSTATE_HOVER : MWIN_TEXSTATE_DISABLED;
    if (hoverRows)
        return chosen && data->showSelection ? MWIN_TEXSTATE_PRESSED : MWIN_TEXSTATE_HOVER;
    return chosen && data->showSelection ? MWIN_TEXSTATE_HOVER : MWIN_TEXSTATE_NORMAL;
}

static bool PanelRenderBack(MWinButton *button, int state)
{
    PanelData *data = PanelOf(button);
    if (!data)
        return false;
    const _MWinKindSettings *settings = MWinKindsGetSettings();
    const _Dimension *screen = button->GetScreenAreaP();
    if (settings->panelBackground)
    {
        // The backdrop follows the button's state only with hover rows. Otherwise it takes the
        // fixed hover or normal look, and any disabled button is drawn disabled.
        int backState = settings->panelHoverRows ? state
                        : settings->panelHoverState ? MWIN_TEXSTATE_HOVER
                                                    : MWIN_TEXSTATE_NORMAL;
        if (!button->IsEnabled())
            backState = MWIN_TEXSTATE_DISABLED;
        MWinKindDrawOwn(button, backState, screen->x, screen->y, screen->w, screen->h);
    }
    // Without rows per page neither rows nor scrollbar are drawn.
    if (data->perPage < 1)
    {
        DebugError("MWinButton::PanelRenderBack", "%s: NUM PER PAGE <= 0", button->GetID());
        return true;
    }
    bool hoverRows = settings->panelHoverRows && button->HasHoverOrFocus();
    // A disabled panel with its own backdrop shows no row backgrounds.
    if (!(settings->panelBackground && !button->IsEnabled()))
    {
        int first = (int)data->scroll;
        if (first < 0)
            first = 0;
        float fraction = data->scroll - (int)data->scroll;
        // perPage + 1 slots are tried because a fractional scroll shows part of one more row. For
        // example scroll 2.5 with 4 per page tries rows 2 to 6, starting half a row above the top.
        for (int slot = first; slot <= first + data->perPage; slot++)
        {
            float y = (slot - first - fraction) * data->rowH + screen->y;
            int rowState;
            // Slots past the last row are filled only with hover rows and a backdrop, in the
            // normal state and without the hook.
            if (slot >= data->rows)
            {
                if (!(hoverRows && settings->panelBackground))
                    continue;
                rowState = MWIN_TEXSTATE_NORMAL;
            }
            else
                rowState = PanelRowState(button, data, slot, hoverRows);
            // Drawing stops at the first slot that starts below the panel.
            if (y >= screen->y + screen->h)
                break;
            MWinKindDrawOwn(button, rowState, screen->x, y, data->rowAreaW, data->rowH);
            if (data->rowHook && slot < data->rows)
            {
                _Dimension rect = {screen->x, y, data->rowAreaW, data->rowH};
                data->rowHook(button, &rect, rowState, slot, data->rowHookUser);
            }
        }
    }
    // The bar takes the panel's state, while the thumb always takes the normal look.
    if (data->barShown)
    {
        MWinKindDrawStd(button, MWIN_STD_VSCROLL_BACK, state, data->barX, data->barY, data->barW, data->barH);
        MWinKindDrawStd(button, MWIN_STD_VSCROLL_BUTTON, MWIN_TEXSTATE_NORMAL, data->thumbX, data->thumbTop,
                        data->thumbW, data->thumbH);
    }
    return true;
}

static bool PanelRenderText(MWinButton *button, int state)
{
    PanelData *data = PanelOf(button);
    if (!data)
        return false;
    if (data->perPage < 1)
    {
        DebugError("MWinButton::PanelRenderText", "%s: NUM PER PAGE <= 0", button->GetID());
        return true;
    }
    // A zero row height draws no text.
    if (data->rowH <= 0)
        return true;
    const _Dimension *screen = button->GetScreenAreaP();
    float left, right;
    button->GetTextRange(&left, &right, MWinKindLayout(button, MWIN_LF_PANEL_TEXT_MARGIN));
    // Text stops short of the scrollbar and keeps textInset free at both ends.
    if (data->barShown)
        right -= data->barW;
    left += data->textInset;
    right -= data->textInset;
    int first = (int)data->scroll;
    if (first < 0)
        first = 0;
    float fraction = data->scroll - (int)data->scroll;
    MWin *mwin = button->GetMWin();
    // The texts are cut to the rows' area inside the margins, never under the scrollbar.
    _Dimension rowArea = {left, screen->y, right - left, screen->h};
    // StartClipping runs at the end only when the clip was narrowed here.
    bool narrowed = rowArea.w > 0 && button->NarrowClipping(&rowArea);
    EngFont *font = button->GetEngFont();
    // The font's colour is saved once and restored after every coloured row.
    _ColourRGBA textColour = {};
    if (font)
        font->GetColour(&textColour);
    // The same slots as the backdrop, limited to real rows.
    for (int row = first; row <= first + data->perPage && row < data->rows; row++)
    {
        float y = (row - first - fraction) * data->rowH + screen->y;
        _Dimension box = {left, y, right - left, data->rowH};
        // Text with no width left is not drawn, and the rows below would have none either.
        if (box.w <= 0)
            break;
        bool coloured = font && data->rowColours && row < data->colourRows;
        if (coloured)
        {
            const float *rgba = data->rowColours + 4 * row;
            font->SetColour(rgba[0], rgba[1], rgba[2], rgba[3]);
        }
        // Row texts come from PanelGetString on every draw and are not stored.
        mwin->DrawFontText(button->GetFontNum(), button->GetTextAlign(), 0, &box, nullptr, button->PanelGetString(row),
                           0, true, true);
        if (coloured)
            font->SetColourRGBA(&textColour);
    }
    if (narrowed)
        button->StartClipping();
    return true;
}

// ---- Handler table ------------------------------------------------------------------------

const _MWinButtonKindOps mwin_panel_ops = {
    PanelInit,      PanelDestroy,      nullptr,      PanelUpdateLayout, PanelRenderBack, PanelRenderText,
    nullptr,        PanelMousePressed, PanelDoubleClicked, PanelMouseMove,    PanelWheel,      PanelKeyDown,
    nullptr,        PanelIsCapturing,  PanelLoseFocus, nullptr,           nullptr,         nullptr,
};
