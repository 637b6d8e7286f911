// The tab panel (kind 15): column widths, rows per page, the scroll layout with the
// panel's own scrollbar (which is no member of any group: the panel creates, places and
// deletes it, and its changes never reach a controller), drawing, and input.
//
// Sections: life; the table's shape; selection and scrolling; layout; drawing; input.
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngFont.h"
#include "MWinKinds.h"
#include "MWinScrollbar.h"
#include "MWinTabPanel.h"

// ---- Life ---------------------------------------------------------------------------------

MWinTabPanel::MWinTabPanel(MWin *mwin, const char *id, MWinGroup *group, const char *texButId, float x, float y,
                           float w, float h)
    : MWinButton(mwin, id, group, MWIN_BUTTON_TAB_PANEL, texButId, "", x, y, w, h), columns(nullptr),
      numColumns(0), selected(nullptr), numRows(0), cellText(nullptr), rowColour(nullptr), textScaleCallback(nullptr),
      cellDraw(nullptr), rowSpan(nullptr), rowsPerPage(1), perPageMode(1), scroll(0), rowHeight(0), rowsArea{},
      headingHeight(0), scrollbar(nullptr), sortColumn(-1), prevSortColumn(-1), sortAscending(0), prevSortAscending(0), heading(false),
      emptyRows(true), sortable(true), selectionMode(0), ownBackground(1), dividers(1), rowBackgrounds(1),
      headingBackground(1), sideMargin(2), topBottomMargin(2), headingOffset(0), rowAlpha(0.75f), headingAlpha(1)
{
    // The kind settings give the first values for alternating rows, selection, equal column widths
    // and whole-row backgrounds; SetLayoutOptions can later replace the first two, and
    // SetColumnWidthPercentage turns equal widths off.
    const _MWinKindSettings *settings = MWinKindsGetSettings();
    alternateRows = settings->tabAlternateRows;
    selectable = settings->tabSelectable;
    equalWidths = settings->tabEqualWidths;
    spanRows = settings->tabBackgroundsSpan;
    // Any kind layout value under 12 is replaced by 20, so a heading turned on later always has a
    // usable height.
    headingHeight = MWinKindLayout(this, MWIN_LF_TAB_HEADING_H);
    // The toolkit's own default is a small inset; a heading needs room for a line.
    if (headingHeight < 12)
        headingHeight = 20;
    // The divider insets cut the vertical dividers short at the top and bottom; SetDrawSettings
    // can replace them with any non-negative value.
    dividerTop = MWinKindLayout(this, MWIN_LF_TAB_DIVIDER_TOP);
    dividerBottom = MWinKindLayout(this, MWIN_LF_TAB_DIVIDER_BOTTOM);
    // Each scale is an x, y pair that multiplies the font's scale, so 1 leaves text at the font's
    // own size; index 0 of rowScale styles even rows and index 1 odd rows.
    for (int i = 0; i < 2; i++)
    {
        headingScale[i] = 1;
        rowScale[0][i] = rowScale[1][i] = 1;
    }
    // Opaque white is the neutral colour, because RenderTexts multiplies every colour into the
    // panel's textColour.
    for (int i = 0; i < 4; i++)
        headingColour[i] = rowColours[0][i] = rowColours[1][i] = 1;
    // MouseButtonPressed ignores every click until the kind is ready.
    SetKindReady(true);
    // rowsPerPage must be known before UpdateScrollLayout, which divides the rows area by it to
    // get rowHeight and uses it to decide whether a scrollbar is needed.
    CalcRowsPerPage();
    UpdateScrollLayout();
}

// The scrollbar is in no group's list, so only the panel deletes it; columns and selection flags
// come from calloc and are released with free.
MWinTabPanel::~MWinTabPanel()
{
    delete scrollbar;
    scrollbar = nullptr;
    free(columns);
    free(selected);
}

// ---- The table's shape --------------------------------------------------------------------

bool MWinTabPanel::SetEntryCallback(int rows, int newColumns, int perPage, MWinTabCellTextFn callback)
{
    // On any failed check the table keeps its current columns, rows and callback.
    if (newColumns < 1)
    {
        DebugError(ENG_FUNC, "invalid num cols %d (ID: %s)", newColumns, id);
        return false;
    }
    if (rows < 0)
    {
        DebugError(ENG_FUNC, "invalid num rows %d (ID: %s)", rows, id);
        return false;
    }
    // A null callback is accepted only when a callback is already set, and then that callback
    // stays in use.
    if (!callback && !cellText)
    {
        DebugError(ENG_FUNC, "Null callback entry (ID: %s)", id);
        return false;
    }
    // calloc zeroes every field, so each new column starts with percent 0 (a share of the leftover
    // width) and is not hidden.
    _MWinTabColumn *made = (_MWinTabColumn *)calloc((size_t)newColumns, sizeof(_MWinTabColumn));
    if (!made)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return false;
    }
    for (int i = 0; i < newColumns; i++)
    {
        // An align of -1 makes RenderTexts use the panel's own textAlign for this column.
        made[i].align = -1;
        made[i].scale[0] = made[i].scale[1] = 1;
        for (int c = 0; c < 4; c++)
            made[i].colour[c] = 1;
    }
    // The old columns are freed only after the new array exists, so a failed allocation leaves the
    // table as it was.
    free(columns);
    columns = made;
    numColumns = newColumns;
    if (callback)
        cellText = callback;
    // perPage chooses how rowsPerPage is found: -2 gives mode 2 and -3 gives mode 3 (both with
    // smaller rows), a positive value gives mode 0 (a fixed count, for example 8), and 0, -1 or
    // any other negative value gives mode 1, which fits rows to the panel's height.
    perPageMode = perPage == -2 ? 2 : perPage == -3 ? 3 : perPage > 0 ? 0 : 1;
    if (perPage > 0)
        rowsPerPage = perPage;
    CalcRowsPerPage();
    // New selection flags replace the old ones, so any earlier selection is dropped; the result of
    // this call is ignored here.
    SetNumRows(rows);
    tokenMode = false;
    // The view goes back to the top; UpdateScrollLayout then clamps this value and hands it to the
    // scrollbar.
    scroll = 0;
    UpdateScrollLayout();
    CalcColumnWidths();
    RequestRedraw();
    return true;
}

bool MWinTabPanel::SetNumRows(int rows)
{
    // Columns must exist first, so SetEntryCallback has to run before this.
    if (!columns)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return false;
    }
    if (rows < 0)
        rows = 0;
    // One byte more than the row count is allocated, so zero rows still gets a real block;
    // ClearSelection clears exactly rows + 1 bytes to match.
    uint8_t *flags = (uint8_t *)calloc((size_t)rows + 1, 1);
    if (!flags)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return false;
    }
    free(selected);
    selected = flags;
    numRows = rows;
    CalcRowsPerPage();
    UpdateScrollLayout();
    CalcColumnWidths();
    RequestRedraw();
    return true;
}

const _MWinTabColumn *MWinTabPanel::GetColumn(int column) const
{
    // Returns null for any index outside 0 to numColumns - 1.
    return column >= 0 && column < numColumns ? &columns[column] : nullptr;
}

bool MWinTabPanel::SetColumnWidthPercentage(int column, int percent)
{
    if (column < 0 || column >= numColumns)
    {
        DebugError(ENG_FUNC, "Column does not exist [%d]", column);
        return false;
    }
    if (percent > 100 || percent < 0)
    {
        DebugError(ENG_FUNC, "Invalid percentage: [%d]", percent);
        return false;
    }
    // The percentage has an effect only because equal widths are turned off on the next line;
    // CalcColumnWidths decides how columns set to 0 share the rest.
    columns[column].percent = (uint8_t)percent;
    equalWidths = false;
    CalcColumnWidths();
    return true;
}

bool MWinTabPanel::SetColumnTextAlign(int column, _MWinTextAlign align)
{
    if (column < 0 || column >= numColumns)
    {
        DebugError(ENG_FUNC, "Column does not exist [%d]", column);
        return false;
    }
    // Pass -1 to go back to the panel's textAlign.
    columns[column].align = align;
    return true;
}

bool MWinTabPanel::SetColumnHidden(int column, bool hidden)
{
    if (column < 0 || column >= numColumns)
    {
        DebugError(ENG_FUNC, "Column does not exist [%d]", column);
        return false;
    }
    // A hidden column gets width 0 in CalcColumnWidths, so its heading text, cell text and hit
    // tests are skipped.
    columns[column].hidden = hidden;
    CalcColumnWidths();
    return true;
}

bool MWinTabPanel::SetLayoutOptions(bool showHeading, bool alternate, bool empty, bool canSelect, char mode,
                                    bool canSort, float newHeadingHeight)
{
    // Every option is overwritten on each call; only the heading height can be left unchanged.
    heading = showHeading;
    alternateRows = alternate;
    emptyRows = empty;
    selectable = canSelect;
    selectionMode = mode;
    sortable = canSort;
    if (newHeadingHeight > 0)
        headingHeight = newHeadingHeight;
    // A hidden heading has height 0. When the heading is shown again and no height is given, the
    // height comes from the kind layout again, with the same 12/20 rule as the constructor.
    if (!heading)
        headingHeight = 0;
    else if (headingHeight <= 0)
        headingHeight = MWinKindLayout(this, MWIN_LF_TAB_HEADING_H) >= 12 ? MWinKindLayout(this, MWIN_LF_TAB_HEADING_H)
                                                                           : 20;
    // The heading height changes the rows area, so rows per page, row height, scrollbar and column
    // widths are recomputed in that order.
    CalcRowsPerPage();
    UpdateScrollLayout();
    CalcColumnWidths();
    return true;
}

void MWinTabPanel::SetDrawSettings(char background, float side, float topBottom, float offset, char drawDividers,
                                   float divTop, float divBottom, char rowBacks, float alpha, char headingBack,
                                   float headAlpha)
{
    // A negative value in any argument keeps the current setting, so callers pass -1 for each
    // value they want to leave alone.
    if (background >= 0)
        ownBackground = background;
    if (side >= 0)
        sideMargin = side;
    if (topBottom >= 0)
        topBottomMargin = topBottom;
    if (offset >= 0)
        headingOffset = offset;
    if (drawDividers >= 0)
        dividers = drawDividers;
    if (divTop >= 0)
        dividerTop = divTop;
    if (divBottom >= 0)
        dividerBottom = divBottom;
    if (rowBacks >= 0)
        rowBackgrounds = rowBacks;
    if (alpha >= 0)
        rowAlpha = alpha;
    if (headingBack >= 0)
        headingBackground = headingBack;
    if (headAlpha >= 0)
        headingAlpha = headAlpha;
    // Margins and offsets move the rows area. Widths are recomputed after that area, but no redraw
    // is requested here.
    UpdateScrollLayout();
    CalcColumnWidths();
}

void MWinTabPanel::SetHeadingStyle(float scaleX, float scaleY, const float *colour)
{
    // The scale is always replaced, and the colour only when one is given; the colour is four
    // floats (RGBA).
    headingScale[0] = scaleX;
    headingScale[1] = scaleY;
    if (colour)
        memcpy(headingColour, colour, sizeof(headingColour));
}

void MWinTabPanel::SetRowStyle(bool odd, float scaleX, float scaleY, const float *colour)
{
    // odd picks the style slot: false styles even rows and true styles odd rows, matching row & 1
    // in RenderTexts.
    rowScale[odd][0] = scaleX;
    rowScale[odd][1] = scaleY;
    if (colour)
        memcpy(rowColours[odd], colour, sizeof(rowColours[odd]));
}

// ---- Selection and scrolling --------------------------------------------------------------

bool MWinTabPanel::SelectRow(int row, char select, bool fire, char event)
{
    if (kind != MWIN_BUTTON_TAB_PANEL)
    {
        DebugError(ENG_FUNC, "Button is not a panel");
        return false;
    }
    if (numRows < 1)
    {
        DebugError(ENG_FUNC, "No rows");
        return false;
    }
    if (row < 0 || row >= numRows)
    {
        DebugError(ENG_FUNC, "Bad row number [%d]", row);
        return false;
    }
    // A positive select sets the flag, 0 clears it, and a negative value toggles it (mode 2 clicks
    // use this).
    selected[row] = select > 0 ? 1 : select == 0 ? 0 : !selected[row];
    // Scrolls only as far as needed to show the row. With 5 rows per page and scroll 0, row 7 sets
    // scroll to 3, so rows 3 to 7 are visible; a row above the top becomes the first row.
    int first = GetFirstVisibleRow();
    if (row < first)
        scroll = (float)row;
    else if (row >= first + rowsPerPage)
        scroll = (float)(row - rowsPerPage + 1);
    // Clamps the new scroll to the valid range and passes it to the panel's scrollbar if there is
    // one.
    UpdateScrollLayout();
    MWinKindWriteBound(this, row);
    RequestRedraw();
    // With fire set, the result is FireRow's.
    if (fire)
        return FireRow(row, event);
    return true;
}

// Tells the callback of a row; the callback may change the table (or remove the panel),
// so nothing of it is read afterwards.
bool MWinTabPanel::FireRow(int row, char event)
{
    // With neither a callback nor a window controller to tell, the row counts as handled.
    if (!HasCallback() && !(window && window->HasController()))
        return true;
    _MWinButtonCallbackInfo info;
    FillCallbackInfo(&info);
    info.panelRow = row;
    // The row's selection flag goes out as checkboxState; a row outside the table reports 0.
    info.checkboxState = row >= 0 && row < numRows ? selected[row] : 0;
    // The callers shown here pass 1 for a click, wheel or key selection and 2 for a double click.
    info.panelActivated = event;
    CallCallback(&info);
    return true;
}

bool MWinTabPanel::IsRowSelected(int row) const
{
    return row >= 0 && row < numRows && selected[row];
}

int MWinTabPanel::GetFirstSelectedRow() const
{
    // Linear scan that returns -1 when nothing is selected; the mouse wheel, keys and double click
    // all work from this row.
    for (int i = 0; i < numRows; i++)
        if (selected[i])
            return i;
    return -1;
}

void MWinTabPanel::ClearSelection()
{
    // Before SetNumRows has run there are no flags, and only the redraw happens.
    if (selected)
        memset(selected, 0, (size_t)numRows + 1);
    RequestRedraw();
}

int MWinTabPanel::GetFirstVisibleRow() const
{
    // A fractional scroll is truncated, so at 2.7 the first drawn row is 2, moved up by 0.7 of a
    // row.
    return scroll > 0 ? (int)scroll : 0;
}

int MWinTabPanel::GetLastVisibleRow() const
{
    // Clamped to the last data row, so an empty table returns -1.
    int last = GetFirstVisibleRow() + rowsPerPage - 1;
    return last > numRows - 1 ? numRows - 1 : last;
}

bool MWinTabPanel::SetScrollPos(float position)
{
    // The highest position shows the last row at the bottom of the page. With 3 rows and 5 per
    // page it is -2, and the clamp to 0 below wins.
    float top = (float)(numRows - rowsPerPage);
    if (position > top)
        position = top;
    if (position < 0)
        position = 0;
    // Returns false when the clamped position equals the current one, so callers can tell whether
    // anything moved.
    if (position == scroll)
        return false;
    scroll = position;
    // Only the panel's own scrollbar is moved, and the panel itself handles its changes.
    if (scrollbar)
        scrollbar->SetPosDouble(scroll, false, false, false);
    RequestRedraw();
    return true;
}

bool MWinTabPanel::ScrollBy(int rowsDelta)
{
    // The current position is truncated before the delta is added, so a fractional scroll snaps to
    // a whole row.
    return SetScrollPos((float)((int)scroll + rowsDelta));
}

bool MWinTabPanel::GetCellArea(int row, int column, float *out)
{
    // out receives x, y, width and height. The row is not checked against numRows here, so
    // cellDraw callers bound it themselves.
    if (!out || row < 0 || column < 0 || column >= numColumns || rowsPerPage < 1)
        return false;
    // Accepts rows from one above to one past the page, to cover rows that are partly visible.
    // With scroll 2.5 and 4 rows per page, rows 1 to 6 pass.
    if (row < (int)(scroll - 1) || row >= (int)(scroll + 1) + rowsPerPage)
        return false;
    out[0] = screenArea.x + sideMargin + columns[column].x;
    // At scroll 2.5 with rowHeight 20, row 3 starts 10 below the top of the rows area, and row 2
    // starts 10 above it.
    out[1] = (row - scroll) * rowHeight + rowsArea.y;
    out[2] = columns[column].width;
    out[3] = rowHeight;
    return true;
}

bool MWinTabPanel::CropToTableRowsArea(bool withHeading)
{
    if (!mwin)
    {
        DebugError(ENG_FUNC, "No mwin.");
        return false;
    }
    // The heading sits directly above the rows area, so moving the top up by headingHeight and
    // adding it to the height covers both.
    float rect[4] = {rowsArea.x, rowsArea.y, rowsArea.w, rowsArea.h};
    if (withHeading && heading)
    {
        rect[1] -= headingHeight;
        rect[3] += headingHeight;
    }
    return StartClippingToRect(rect);
}

void MWinTabPanel::SetSortColumn(int column, char ascending, bool remember)
{
    // A negative column clears both the current and the remembered sort.
    if (column < 0)
    {
        sortColumn = prevSortColumn = -1;
        RequestRedraw();
        return;
    }
    // The previous sort is saved only when the column changes, so setting the same column again
    // keeps the older one.
    if (remember && column != sortColumn)
    {
        prevSortColumn = sortColumn;
        prevSortAscending = sortAscending;
    }
    sortColumn = column;
    sortAscending = ascending;
    RequestRedraw();
}

// ---- Layout -------------------------------------------------------------------------------

void MWinTabPanel::CalcRowsPerPage()
{
    // Mode 0 keeps the fixed count given to SetEntryCallback.
    if (perPageMode <= 0)
        return;
    // One base row height for each screen layout; a layout index out of range uses the first
    // entry.
    static const float base[MWIN_NUM_LAYOUTS] = {20, 32, 44, 18, 26};
    int layout = window ? window->GetScreenLayout() : 0;
    float rowBase = base[layout >= 0 && layout < MWIN_NUM_LAYOUTS ? layout : 0];
    // Smaller bases fit more rows. In layout 0 with a height of 200, mode 1 gives 10 rows, mode 2
    // gives 15 (200 / 13.2 truncated) and mode 3 gives 25.
    if (perPageMode == 2)
        rowBase *= 0.66f;
    else if (perPageMode == 3)
        rowBase *= 0.4f;
    // Uses the panel's full height, not the rows area, and truncates. A very short panel gets 0,
    // which the drawing methods report as an error.
    rowsPerPage = (int)(area.h / rowBase);
}

void MWinTabPanel::CalcColumnWidths()
{
    if (!columns)
        return;
    // Width shared out among the visible columns.
    float available = rowsArea.w - 2 * sideMargin;
    int visibleCount = 0, zeroCount = 0, sum = 0;
    for (int i = 0; i < numColumns; i++)
    {
        if (columns[i].hidden)
            continue;
        visibleCount++;
        sum += columns[i].percent;
        zeroCount += columns[i].percent == 0 ? 1 : 0;
    }
    // When no visible column has a percentage, equal widths are switched on for good, not only for
    // this pass.
    bool equal = equalWidths || sum == 0;
    if (sum == 0)
        equalWidths = true;
    float offset = 0;
    for (int i = 0; i < numColumns; i++)
    {
        _MWinTabColumn *column = &columns[i];
        float percent = 0;
        if (!column->hidden && visibleCount > 0)
        {
            // With equal widths, 3 visible columns get 33.3% each. Percentages 50, 0, 0 give 50,
            // 25, 25, because the columns set to 0 share the leftover. Percentages 60, 60 scale
            // down to 50 each, and 30, 20 scale up to 60, 40. When the sum is exactly 100, columns
            // set to 0 get no width.
            if (equal)
                percent = 100.0f / visibleCount;
            else if (sum < 100 && zeroCount > 0)
                percent = column->percent ? column->percent : (100.0f - sum) / zeroCount;
            else
                percent = column->percent * 100.0f / sum;
        }
        // Hidden columns get width 0 and still take an x, but the offset does not grow, so the
        // next column starts where they do.
        column->width = percent * available * 0.01f;
        // x is measured from the left edge of the rows area, which is how drawing, GetCellArea and
        // ColumnUnderMouse use it.
        column->x = offset;
        offset += column->width;
    }
}

void MWinTabPanel::UpdateScrollLayout()
{
    // With a heading, the rows start below headingOffset plus the heading; without one, they start
    // below the top and bottom margin.
    float top = heading ? headingOffset : topBottomMargin;
    float shownHeading = heading ? headingHeight : 0;
    rowsArea.x = screenArea.x + sideMargin;
    rowsArea.y = screenArea.y + top + shownHeading;
    rowsArea.h = screenArea.h - shownHeading - top - topBottomMargin;
    rowsArea.w = screenArea.w - 2 * sideMargin;
    // rowsPerPage of 0 makes one row as tall as the whole area, which avoids dividing by zero.
    rowHeight = rowsPerPage > 0 ? rowsArea.h / rowsPerPage : rowsArea.h;
    // Scroll is clamped again because the row count or page size may have just changed.
    float topScroll = (float)(numRows - rowsPerPage);
    if (scroll > topScroll)
        scroll = topScroll;
    if (scroll < 0)
        scroll = 0;
    // A scrollbar exists only while the rows overflow one page and the panel sits in a group and
    // window.
    if (numRows > rowsPerPage && rowsPerPage > 0 && group && window)
    {
        float barW = MWinKindLayout(this, MWIN_LF_PANEL_BAR_W);
        // The bar stands against the right side, inside the side margin, and has the same top and
        // height as the rows.
        float ax = area.x + area.w - sideMargin - barW, ay = area.y + top + shownHeading;
        float ah = area.h - shownHeading - top - topBottomMargin;
        // Made once, with a placeholder range that the SetRange below replaces at once.
        if (!scrollbar)
        {
            // The panel's own: made with the panel's group for its window and texture,
            // but never put into the group's list.
            scrollbar = new MWinVertScrollbar(mwin, MWIN_TP_VS_ID, group, MWIN_TEXBUT_DEFAULT, window, ax, ay, barW,
                                              ah);
            scrollbar->SetOwned(true);
            scrollbar->SetRange(0.0, 1.0, 0.1, 0.01);
        }
        // The bar is never less than 2 high.
        scrollbar->SetArea(ax, ay, barW, ah > 2 ? ah : 2);
        // With 20 rows and 5 per page, the range is 0 to 15, the page is 5 and the step is 1 row,
        // matching SetScrollPos's clamp.
        scrollbar->SetRange(0.0, (double)(numRows - rowsPerPage), (double)rowsPerPage, 1.0);
        scrollbar->SetPosDouble(scroll, false, true, false);
        // Rows are narrowed so backgrounds, text and mouse tests stop at the bar. CalcColumnWidths
        // has to run after this to use the new width.
        rowsArea.w = screenArea.w - 2 * sideMargin - barW;
    }
    else if (scrollbar)
    {
        // Once the rows fit on one page the bar is removed, and the null pointer tells Render and
        // the input methods there is none.
        scrollbar->Hide();
        delete scrollbar;
        scrollbar = nullptr;
    }
}

void MWinTabPanel::UpdateLayout()
{
    // The order matters: rows per page decides row height and the scrollbar, and the scrollbar
    // decides the width that the column widths share.
    CalcRowsPerPage();
    UpdateScrollLayout();
    CalcColumnWidths();
    MWinButton::UpdateLayout();
}

bool MWinTabPanel::UpdateKind()
{
    // Always false.
    return false;
}

// ---- Drawing ------------------------------------------------------------------------------

void MWinTabPanel::RenderBackRows()
{
    if (heading)
    {
        // The heading's clip runs from headingOffset down by headingHeight, across the full panel
        // width.
        float rect[4] = {screenArea.x, screenArea.y + headingOffset, screenArea.w, headingHeight};
        StartClippingToRect(rect);
        float colour[4] = {1, 1, 1, headingAlpha};
        if (headingBackground)
            MWinKindDrawStdColour(this, MWIN_STD_TAB_HEADING, enabled ? 0 : MWIN_TEXSTATE_DISABLED,
                                  screenArea.x + sideMargin, screenArea.y + headingOffset,
                                  screenArea.w - 2 * sideMargin, headingHeight, colour);
        if (sortColumn >= 0 && sortColumn < numColumns && !columns[sortColumn].hidden)
        {
            // The sort arrow is a third of the heading height, sits 2 in from the right end of the
            // sort column, and is centred vertically. A heading of 24 gives an 8 by 8 arrow placed
            // 8 down.
            float size = headingHeight / 3;
            float right = rowsArea.x + columns[sortColumn].x + columns[sortColumn].width;
            MWinKindDrawStd(this, sortAscending ? MWIN_STD_UP_ARROW : MWIN_STD_DOWN_ARROW, 0, right - size - 2,
                            screenArea.y + headingOffset + (headingHeight - size) / 2, size, size);
        }
        EndClipping();
    }
    if (rowsPerPage < 1)
    {
        DebugError("MWinTabPanel::RenderBack", "%s: NUM PER PAGE <= 0", id);
        return;
    }
    float rect[4] = {rowsArea.x, rowsArea.y, rowsArea.w, rowsArea.h};
    StartClippingToRect(rect);
    int first = GetFirstVisibleRow();
    // At least one row more than a page is drawn, so a row that is partly visible at the bottom
    // during fractional scrolling still gets a background.
    int last = GetLastVisibleRow() + 1;
    if (last < first + rowsPerPage + 1)
        last = first + rowsPerPage + 1;
    // The fractional part moves every row up by that part of a row height.
    float fraction = scroll - (int)scroll;
    float colour[4] = {1, 1, 1, rowAlpha};
    // The alpha tint is passed only when it is strictly between 0 and 1; otherwise no colour is
    // passed.
    const float *tint = rowAlpha > 0 && rowAlpha < 1 ? colour : nullptr;
    // Backgrounds are drawn cell by cell unless the kind wants them to span the whole row.
    bool perColumn = numColumns > 0 && !spanRows;
    for (int row = first; row < last; row++)
    {
        bool inData = row < numRows;
        // Rows past the data get the empty background only when empty rows are on; otherwise
        // drawing stops at the last data row.
        if (!inData && !emptyRows)
            break;
        int slot;
        // A selected row always gets the selected background, even when row backgrounds are off;
        // unselected rows then get nothing.
        if (inData && selected[row])
            slot = MWIN_STD_TAB_ROW_SEL;
        else if (!rowBackgrounds)
            continue;
        else if (!inData)
            slot = MWIN_STD_TAB_ROW_EMPTY;
        else
            slot = alternateRows && (row & 1) ? MWIN_STD_TAB_ROW_BACK2 : MWIN_STD_TAB_ROW_BACK1;
        // Rows are placed from the truncated first row, shifted by the fraction, to match
        // GetCellArea.
        float y = (row - first - fraction) * rowHeight + rowsArea.y;
        if (perColumn)
        {
            for (int c = 0; c < numColumns; c++)
                if (columns[c].width > 0)
                    MWinKindDrawStdColour(this, slot, 0, rowsArea.x + columns[c].x, y, columns[c].width, rowHeight,
                                          tint);
        }
        else
            MWinKindDrawStdColour(this, slot, 0, rowsArea.x, y, rowsArea.w, rowHeight, tint);
    }
    if (cellDraw)
    {
        // The last visible row is read again on each pass, because cellDraw may change the table.
        for (int row = first; row <= GetLastVisibleRow() && row < numRows; row++)
            for (int c = 0; c < numColumns; c++)
            {
                float cell[4];
                if (columns[c].width > 0 && GetCellArea(row, c, cell))
                {
                    _Dimension box = {cell[0], cell[1], cell[2], cell[3]};
                    cellDraw(row, c, &box, this);
                }
            }
    }
    EndClipping();
    float dividerW = MWinKindLayout(this, MWIN_LF_TAB_DIVIDER_W);
    // Dividers are drawn only over backgrounds that span whole rows, and there must be at least
    // two columns.
    if (dividers && spanRows && numColumns >= 2 && dividerW > 0)
    {
        float colourDiv[4] = {1, 1, 1, 0.5f};
        float topY = (heading ? screenArea.y + headingOffset : rowsArea.y) + dividerTop;
        // With empty rows the dividers reach near the bottom of the area; otherwise they stop at
        // the end of the last data row. Both cases are clamped to the area.
        float bottomY = emptyRows ? rowsArea.y + rowsArea.h - dividerBottom
                                  : rowsArea.y + (numRows - first - fraction) * rowHeight;
        if (bottomY > rowsArea.y + rowsArea.h)
            bottomY = rowsArea.y + rowsArea.h;
        for (int c = 0; c + 1 < numColumns; c++)
        {
            // Each divider is centred on the right edge of a column; the last column has none.
            float x = rowsArea.x + columns[c].x + columns[c].width - dividerW / 2;
            if (bottomY > topY)
                MWinKindDrawStdColour(this, MWIN_STD_TAB_VERT_DIV, 0, x, topY, dividerW, bottomY - topY, colourDiv);
        }
    }
}

void MWinTabPanel::RenderTexts()
{
    EngFont *font = GetEngFont();
    // Without a font or a cell text callback nothing is drawn.
    if (!font || !cellText)
        return;
    if (rowsPerPage < 1)
    {
        DebugError("MWinTabPanel::RenderText", "%s: NUM PER PAGE <= 0", id);
        return;
    }
    // The font's colour and scale are saved here and restored at the end, so the per-cell changes
    // do not carry over to other drawing.
    _ColourRGBA savedColour;
    font->GetColour(&savedColour);
    float savedX, savedY;
    font->GetScale(&savedX, &savedY);
    if (heading)
    {
        // Heading cells are requested as row -1 from every callback.
        for (int c = 0; c < numColumns; c++)
        {
            if (columns[c].hidden || columns[c].width <= 0)
                continue;
            // In the heading, the scale callback multiplies headingScale, while for rows it
            // replaces the scale.
            const float *scale = textScaleCallback ? textScaleCallback(-1, c) : nullptr;
            // A colour from the callback replaces headingColour entirely, and it is still
            // multiplied by the panel's textColour.
            const float *colour = rowColour ? rowColour(-1, c) : nullptr;
            if (!colour)
                colour = headingColour;
            font->SetScale(savedX * headingScale[0] * (scale ? scale[0] : 1),
                           savedY * headingScale[1] * (scale ? scale[1] : 1));
            font->SetColour(colour[0] * textColour[0], colour[1] * textColour[1], colour[2] * textColour[2],
                            colour[3] * textColour[3]);
            _Dimension box = {rowsArea.x + columns[c].x, screenArea.y + headingOffset, columns[c].width, headingHeight};
            int align = columns[c].align >= 0 ? columns[c].align : textAlign;
            const char *text = cellText(-1, c, this);
            mwin->DrawFontText(fontNum, (_MWinTextAlign)align, textMargin, &box, nullptr, text ? text : "", 0, true,
                               true);
        }
    }
    float rect[4] = {rowsArea.x, rowsArea.y, rowsArea.w, rowsArea.h};
    StartClippingToRect(rect);
    int first = GetFirstVisibleRow();
    float fraction = scroll - (int)scroll;
    // The cell callback may change the row count: the bounds are read again each time.
    for (int row = first; row <= first + rowsPerPage && row < numRows; row++)
    {
        float y = (row - first - fraction) * rowHeight + rowsArea.y;
        int odd = row & 1;
        // rowSpan names one column whose text fills the whole row; -1 or an index out of range
        // leaves the row in normal columns.
        const int span = rowSpan ? rowSpan(row, this) : -1;
        const bool spanning = span >= 0 && span < numColumns;
        for (int c = 0; c < numColumns && row < numRows; c++)
        {
            // In a spanning row only the named column is drawn, even if it is hidden or has no
            // width.
            if (spanning ? c != span : columns[c].hidden || columns[c].width <= 0)
                continue;
            // The style for the row's parity comes first, then the column's own scale and colour
            // multiply it, then the callbacks replace it. For example, a row scale of 1.2 and a
            // column scale of 0.5 give 0.6, unless the callback returns its own scale.
            float sx = rowScale[odd][0], sy = rowScale[odd][1];
            float colour[4];
            memcpy(colour, rowColours[odd], sizeof(colour));
            if (columns[c].ownScale)
            {
                sx *= columns[c].scale[0];
                sy *= columns[c].scale[1];
            }
            if (columns[c].ownColour)
                for (int k = 0; k < 4; k++)
                    colour[k] *= columns[c].colour[k];
            if (const float *scale = textScaleCallback ? textScaleCallback(row, c) : nullptr)
            {
                sx = scale[0];
                sy = scale[1];
            }
            if (const float *given = rowColour ? rowColour(row, c) : nullptr)
                memcpy(colour, given, sizeof(colour));
            font->SetScale(savedX * sx, savedY * sy);
            font->SetColour(colour[0] * textColour[0], colour[1] * textColour[1], colour[2] * textColour[2],
                            colour[3] * textColour[3]);
            _Dimension box = {rowsArea.x + columns[c].x, y, columns[c].width, rowHeight};
            int align = columns[c].align >= 0 ? columns[c].align : textAlign;
            if (spanning)
            {
                // A spanning row's text gets the full row width and is always aligned left.
                box = {rowsArea.x, y, rowsArea.w, rowHeight};
                align = MWIN_ALIGN_LEFT;
            }
            const char *text = cellText(row, c, this);
            mwin->DrawFontText(fontNum, (_MWinTextAlign)align, textMargin, &box, nullptr, text ? text : "", 0, true,
                               true);
        }
    }
    EndClipping();
    font->SetScale(savedX, savedY);
    font->SetColourRGBA(&savedColour);
}

void MWinTabPanel::Render()
{
    // Drawing order: own background, row backgrounds and dividers, texts, the extra render hook,
    // and last the scrollbar, on top of everything.
    if (!visible || !onScreen)
        return;
    if (ownBackground && IsDrawable())
    {
        RenderBackTexBut(GetDrawState());
        EndClipping();
    }
    RenderBackRows();
    ApplyFontScale();
    RenderTexts();
    if (extraRender)
        extraRender(this, &screenArea, GetDrawState(), extraRenderValue, extraRenderUser);
    if (scrollbar)
        scrollbar->Render();
}

// ---- Input --------------------------------------------------------------------------------

int MWinTabPanel::RowUnderMouse()
{
    float my = mwin->GetMouseY(), mx = mwin->GetMouseX();
    // Outside the rows area means no row, which leaves out the heading, the margins and the
    // scrollbar strip.
    if (rowHeight <= 0 || my < rowsArea.y || my >= rowsArea.y + rowsArea.h || mx < rowsArea.x ||
        mx >= rowsArea.x + rowsArea.w)
        return -1;
    // Example: with rowHeight 20 and scroll 2.5, a mouse 30 below the top of the rows gives 1.5 +
    // 2.5, which truncates to row 4.
    int row = (int)((my - rowsArea.y) / rowHeight + scroll);
    return row >= 0 && row < numRows ? row : -1;
}

int MWinTabPanel::ColumnUnderMouse()
{
    // Measured from the left edge of the rows area, like the column x values; the mouse y is not
    // checked here.
    float mx = mwin->GetMouseX() - rowsArea.x;
    for (int c = 0; c < numColumns; c++)
        if (!columns[c].hidden && mx >= columns[c].x && mx < columns[c].x + columns[c].width)
            return c;
    return -1;
}

bool MWinTabPanel::MouseButtonPressed(int which, bool down, int flag)
{
    // While the scrollbar is dragging or hovered it gets the click, and the panel copies its
    // position into scroll.
    if (scrollbar && (scrollbar->IsCapturingInput() || scrollbar->IsMouseOver()))
    {
        bool taken = scrollbar->MouseButtonPressed(which, down, flag);
        SetScrollPos((float)scrollbar->GetPos());
        return taken;
    }
    // Only the left button (0) is handled; any other case also clears pressed and capture state.
    if (!kindReady || !hoverOrFocus || !enabled || !visible || which != 0)
    {
        pressed = false;
        captureState = 0;
        return false;
    }
    // Releases are taken but do nothing; selection acts on the press.
    if (!down)
        return true;
    float my = mwin->GetMouseY();
    if (heading && my >= screenArea.y + headingOffset && my < screenArea.y + headingOffset + headingHeight)
    {
        int column = ColumnUnderMouse();
        if (column < 0)
            return true;
        // Clicking the sort column flips its direction; any other column becomes the sort column,
        // descending (0), and the old sort is remembered.
        if (sortable)
        {
            if (column == sortColumn)
                sortAscending = !sortAscending;
            else
                SetSortColumn(column, 0, true);
        }
        // The heading click is reported with row -1 and the column in choiceIndex, even when the
        // panel is not sortable.
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.panelRow = -1;
        info.choiceIndex = column;
        info.panelActivated = 1;
        CallCallback(&info);
        return true;
    }
    int row = RowUnderMouse();
    if (!selectable || row < 0)
        return true;
    // Mode 2 toggles the clicked row, keeps the other selections and plays no sound.
    if (selectionMode == 2)
        return SelectRow(row, -1, true, 1);
    // Without Shift or Control the click replaces the selection; with either key held, the row is
    // added to it.
    if (!MWinKindKeyHeld(MWIN_VK_SHIFT) && !MWinKindKeyHeld(MWIN_VK_CONTROL))
        ClearSelection();
    mwin->PlaySound(MWIN_SOUND_CHANGED);
    return SelectRow(row, 1, true, 1);
}

bool MWinTabPanel::MouseDoubleClicked(int which)
{
    // Only mode 0 uses double clicks. The event goes to the first selected row, which the press
    // before it has just selected.
    if (!selectable || selectionMode != 0)
        return false;
    int row = GetFirstSelectedRow();
    if (row < 0)
        return false;
    return FireRow(row, 2);
}

bool MWinTabPanel::ReleaseCapture()
{
    // The scrollbar's capture is released too, so a drag does not outlive the panel's capture.
    if (scrollbar)
        scrollbar->ReleaseCapture();
    return MWinButton::ReleaseCapture();
}

bool MWinTabPanel::MouseMove()
{
    // Dragging the bar moves the rows directly, for as long as it holds capture.
    if (scrollbar && scrollbar->IsCapturingInput())
    {
        scrollbar->MouseMove();
        SetScrollPos((float)scrollbar->GetPos());
        return true;
    }
    return false;
}

bool MWinTabPanel::MouseWheel(int delta)
{
    // With a scrollbar the wheel only scrolls and never changes the selection.
    if (scrollbar)
    {
        bool taken = scrollbar->MouseWheel(delta);
        if (taken)
            SetScrollPos((float)scrollbar->GetPos());
        return taken;
    }
    if (!selectable || selectionMode != 0 || delta == 0)
        return false;
    int row = GetFirstSelectedRow();
    if (row < 0)
        return false;
    // Without one, in mode 0, a positive delta moves the selection up one row; at either end the
    // wheel is taken and nothing changes.
    int next = row + (delta > 0 ? -1 : 1);
    if (next < 0 || next >= numRows)
        return true;
    ClearSelection();
    return SelectRow(next, 1, true, 1);
}

bool MWinTabPanel::KeyDown(int key)
{
    int delta;
    switch (key)
    {
    // Page keys move by a page. With 6 rows, 5 per page and row 3 selected, Page Down asks for 8,
    // which is clamped to row 5.
    case MWIN_VK_PRIOR:
        delta = -rowsPerPage;
        break;
    case MWIN_VK_NEXT:
        delta = rowsPerPage;
        break;
    case MWIN_VK_UP:
        delta = -1;
        break;
    case MWIN_VK_DOWN:
        delta = 1;
        break;
    default:
        return MWinButton::KeyDown(key);
    }
    // With a scrollbar the keys scroll the view and leave the selection alone.
    if (scrollbar)
    {
        ScrollBy(delta);
        return true;
    }
    if (selectionMode != 0 || numRows < 1)
        return false;
    int row = GetFirstSelectedRow();
    // With nothing selected, any of these keys selects row 0.
    int next = row < 0 ? 0 : row + delta;
    if (next < 0)
        next = 0;
    if (next >= numRows)
        next = numRows - 1;
    if (next == row)
        return true;
    ClearSelection();
    return SelectRow(next, 1, true, 1);
}

bool MWinTabPanel::IsCapturingInput()
{
    // The panel holds capture only through its scrollbar.
    return scrollbar && scrollbar->IsCapturingInput();
}

void MWinTabPanel::GainHoverOrFocus()
{
    MWinButton::GainHoverOrFocus();
}

void MWinTabPanel::LoseHoverOrFocus()
{
    // The scrollbar loses hover as well, so it does not stay in its hovered state.
    if (scrollbar)
        scrollbar->LoseHoverOrFocus();
    MWinButton::LoseHoverOrFocus();
}
