// The drop-down list (kind 7): closed, the selected item with an arrow box at the right;
// open, a column of items over the screen centred on the selection and cut to the
// 640x480 screen, with arrow rows that scroll it while the highlight rests on them. The
// open list is drawn after the whole group, so it lies over the other buttons.
//
// Sections: state; items and selection; opening, geometry and closing; input; drawing.
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLanguages.h"
#include "MWinKinds.h"

namespace
{
// Per-button state of the list kind. ListInit allocates it with calloc, ListDestroy frees it, and
// every entry point reaches it through ListOf.
struct ListData
{
    _MWinPictureLayer picture; // first: every kind state starts with it
    // sel is the item shown while closed; count is at least 1 once either string setter has
    // succeeded.
    int sel, count;
    // Exactly one of callback and strings is set by the two setters, which clear the other. The
    // array is kept by pointer, not copied, so it must stay valid while the list reads it.
    MWinButtonStringsFn callback;
    const char **strings;
    bool open;
    // While open, atPosition is the item drawn at listY, and highlight is the item under the
    // cursor or keys. [firstShown, endShown) is the range of text rows, after any arrow rows are
    // taken off; -1 means closed or reset.
    int firstShown, endShown, highlight, atPosition;
    // Vertical extent of the open box in screen pixels, cut at the screen's top edge.
    float boxTop, boxH, highlightY;
    // Set when items lie beyond the shown range; the box's first or last row then becomes an arrow
    // row at upRowY or downRowY.
    bool moreAbove, moreBelow;
    float upRowY, downRowY;
    // Scroll, in rows, added to atPosition to give the item drawn at listY.
    int offset;
    // Auto-scroll interval: 400 at rest, 70 less after each step, never below 5.
    int delayMs;
    double openedAt;
    // Position captured by ListOpen; ListOpen may move listY by one row.
    float listX, listY;
};

// One auto-scroll timer for every list.
double s_lastStep = 0;
} // namespace

// Returns null for buttons of any other kind, so each entry point rejects non-list buttons with
// one check.
static ListData *ListOf(const MWinButton *button)
{
    return button->GetType() == MWIN_BUTTON_LIST ? (ListData *)button->GetKindData() : nullptr;
}

// Marks the closed state; -1 means no row.
static void ListReset(ListData *data)
{
    data->open = false;
    data->firstShown = data->endShown = data->highlight = data->atPosition = -1;
    data->offset = 0;
    data->delayMs = 400;
}

// calloc leaves sel, count and the pointers zeroed. If allocation fails, the kind data stays null
// and every list call fails. kindReady stays false until strings are given, so ListIsOpen is false
// before then.
static void ListInit(MWinButton *button)
{
    ListData *data = (ListData *)calloc(1, sizeof(ListData));
    if (data)
        ListReset(data);
    button->SetKindData(data);
    button->SetKindReady(false);
}

static void ListDestroy(MWinButton *button)
{
    free(button->GetKindData());
    button->SetKindData(nullptr);
}

// ---- Items and selection ------------------------------------------------------------------

bool MWinButton::ListSetStrings(int n, const char **strings)
{
    ListData *data = ListOf(this);
    if (!data)
    {
        DebugError(ENG_FUNC, "button %s not a list", id);
        return false;
    }
    // Both checks happen before anything is stored, so a rejected call leaves the previous items
    // in place.
    if (n < 1 || !strings)
    {
        DebugError(ENG_FUNC, "invalid num %d (ID: %s)", n, id);
        return false;
    }
    data->strings = strings;
    data->callback = nullptr;
    data->count = n;
    kindReady = true;
    // Each new item set selects item 0 without notifying.
    return ListSetPos(0, 0);
}

bool MWinButton::ListSetStringsCallback(int n, MWinButtonStringsFn callback, void *user)
{
    ListData *data = ListOf(this);
    if (!data)
    {
        DebugError(ENG_FUNC, "button %s not a list", id);
        return false;
    }
    // A null user keeps the previous stringUser; a non-null one is stored before the checks below
    // run.
    if (user)
        stringUser = user;
    if (n < 1 || !callback)
    {
        DebugError(ENG_FUNC, "invalid num entries %d (ID: %s)", n, id);
        return false;
    }
    data->callback = callback;
    data->strings = nullptr;
    data->count = n;
    kindReady = true;
    return ListSetPos(0, 0);
}

const char *MWinButton::ListGetStringAtPos(int item)
{
    ListData *data = ListOf(this);
    if (!data || item < 0 || item >= data->count)
    {
        DebugError(ENG_FUNC, "Bad pos %d (%d)", item, data ? data->count : 0);
        return "";
    }
    // The callback takes precedence over the array. A null text becomes "", so callers such as
    // ListKeyDown can always read a first character.
    const char *text = data->callback ? data->callback(item, this, stringUser) : data->strings ? data->strings[item]
                                                                                              : nullptr;
    return text ? text : "";
}

bool MWinButton::ListSetPos(int item, char notify)
{
    ListData *data = ListOf(this);
    if (!data)
    {
        DebugError(ENG_FUNC, "button %s not a list", id);
        return false;
    }
    // The range is checked against count, which is 0 before strings are set, so every position
    // fails until then.
    if (item < 0 || item >= data->count)
    {
        DebugError(ENG_FUNC, "invalid pos : %d (id: %s, entries = %d)", item, id, data->count);
        return false;
    }
    data->sel = item;
    SetText(ListGetStringAtPos(item));
    MWinKindWriteBound(this, item);
    if (notify && MWinKindHasListener(this))
    {
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        // listEvent is 1 while open and 0 when closed; ListClose clears open before it calls here,
        // and passes notify 0.
        info.listEvent = data->open ? 1 : 0;
        info.listPos = item;
        CallCallback(&info);
    }
    return true;
}

int MWinButton::ListGetPos()
{
    ListData *data = ListOf(this);
    if (!data)
    {
        DebugError(ENG_FUNC, "button %s not a list", id);
        return 0;
    }
    return data->sel;
}

bool MWinButton::ListIsOpen() const
{
    ListData *data = ListOf(this);
    // Also requires kindReady, which only the string setters set.
    return data && kindReady && data->open;
}

bool MWinButton::ListRegisterIntVariable(int *variable, char notify)
{
    if (!variable || !ListOf(this))
        return false;
    // The binding is stored before ListSetPos checks the range, so an out-of-range *variable still
    // leaves it bound while the call returns false.
    SetBinding(MWIN_BIND_INT, variable);
    bindIntMultiplier = 1;
    return ListSetPos(*variable, notify);
}

// ---- Opening, geometry and closing --------------------------------------------------------

static void ListFire(MWinButton *button, ListData *data, uint8_t event)
{
    // Event codes used here: 1 for a close that accepts, 2 for a cancel that leaves a different
    // highlight. ListSetHighlight sends 0. listPos is always the selection, not the highlight.
    if (!MWinKindHasListener(button))
        return;
    _MWinButtonCallbackInfo info;
    button->FillCallbackInfo(&info);
    info.listEvent = event;
    info.listPos = data->sel;
    button->CallCallback(&info);
}

// Rebuilds the open geometry from listY, the row height h and atPosition + offset. Example: h=20,
// listY=100, count=30, atPosition=10, offset=0. Then above=5 and below=(int)(360/20)+1=19. top=10
// caps neither, so the rows run from 5 to 29 and both arrows are needed. boxTop=0 and boxH=480.
// The up arrow sits at 0, the down arrow at 460, and the text rows are 6 to 27.
bool MWinButton::ListCalcOpenListVariables()
{
    ListData *data = ListOf(this);
    if (!data)
    {
        DebugError(ENG_FUNC, "Open List ID %s is not a list", id);
        return false;
    }
    if (!data->open)
        return false;
    if (data->count < 1)
    {
        ListClose(0, 1);
        return false;
    }
    float h = screenArea.h;
    if (h <= 0)
        return false;
    // above counts whole rows that fit over listY; below counts the anchor row plus whole rows
    // under it, down to the 480 screen bottom.
    int above = (int)(data->listY / h);
    int below = (int)((480 - data->listY - h) / h) + 1;
    int top = data->offset + data->atPosition;
    // Both counts are capped by the items that exist on each side of top.
    if (above > top)
        above = top;
    if (below > data->count - top)
        below = data->count - top;
    if (above < 0)
        above = 0;
    if (below < 0)
        below = 0;
    data->firstShown = top - above;
    data->endShown = top + below;
    data->moreAbove = data->firstShown > 0;
    data->moreBelow = data->endShown < data->count;
    if (data->firstShown < 0 || data->endShown > data->count)
    {
        DebugError(ENG_FUNC, data->firstShown < 0 ? "Internal Error 1" : "Internal Error 2");
        return false;
    }
    data->boxTop = data->listY - above * h;
    data->boxH = (data->endShown - data->firstShown) * h;
    // boxTop is below 0 only when listY is negative; the box is then cut at the screen's top edge.
    if (data->boxTop < 0)
    {
        data->boxH += data->boxTop;
        data->boxTop = 0;
    }
    if (data->highlight >= data->firstShown && data->highlight < data->endShown)
        data->highlightY = (data->highlight - top) * h + data->listY;
    // Arrow rows use the first or last computed row, so the text range shrinks by one at each such
    // end.
    if (data->moreAbove)
    {
        data->upRowY = data->boxTop;
        data->firstShown++;
    }
    if (data->moreBelow)
    {
        data->downRowY = data->boxTop + data->boxH - h;
        data->endShown--;
    }
    return true;
}

bool MWinButton::ListOpen()
{
    ListData *data = ListOf(this);
    if (!data || data->open)
        return false;
    data->open = true;
    data->listX = screenArea.x;
    data->listY = screenArea.y;
    data->highlight = data->atPosition = data->sel;
    data->offset = 0;
    data->delayMs = 400;
    data->openedAt = MWinKindTime();
    // A failed calculation returns open as it stands: false if the list was closed for having no
    // items, true if the row height was not positive.
    if (!ListCalcOpenListVariables())
        return data->open;
    // The anchor row turned into an arrow row. This happens with the button at the screen's top
    // and the last item selected, or at the bottom with the first selected. The list moves one row
    // so the selection shows.
    if (data->firstShown >= data->count)
    {
        data->listY += screenArea.h;
        ListCalcOpenListVariables();
    }
    else if (data->endShown < 1)
    {
        data->listY -= screenArea.h;
        ListCalcOpenListVariables();
    }
    RequestRedraw();
    return true;
}

bool MWinButton::ListClose(char accept, char notify)
{
    ListData *data = ListOf(this);
    if (!data || !data->open)
        return false;
    // open is cleared first, so repeated calls return false and the ListSetPos below reports a
    // closed list.
    data->open = false;
    RequestRedraw();
    if (accept)
    {
        // Accepting makes the highlight the selection without a separate change notice; the
        // event-1 callback follows.
        if (data->highlight >= 0 && data->highlight < data->count)
            ListSetPos(data->highlight, 0);
        if (notify)
            ListFire(this, data, 1);
    }
    else if (notify && data->highlight != data->sel)
        ListFire(this, data, 2);
    return true;
}

// Clamps item into [0, count-1]. An unchanged highlight returns false with no callback. With
// moveTop, the list is re-anchored on the item with zero scroll, as used by the letter jump.
bool MWinButton::ListSetHighlight(int item, char moveTop)
{
    ListData *data = ListOf(this);
    if (!data || data->count < 1)
        return false;
    if (item < 0)
        item = 0;
    if (item > data->count - 1)
        item = data->count - 1;
    if (item == data->highlight)
        return false;
    data->highlight = item;
    if (moveTop)
    {
        data->atPosition = item;
        data->offset = 0;
    }
    ListCalcOpenListVariables();
    if (MWinKindHasListener(this))
    {
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.listEvent = 0;
        // The callback gets the selection, not the new highlight.
        info.listPos = data->sel;
        CallCallback(&info);
    }
    return true;
}

// The target is clamped to one row past the shown range on either side, so a page step of 10 stops
// on an arrow row. Example: shown 6 to 27 with highlight 27 and delta 1 gives 28, which is outside
// the range. offset grows by 1, and after the recalculation item 28 is a text row.
bool MWinButton::ListMoveHighlight(int delta)
{
    ListData *data = ListOf(this);
    if (!data)
        return false;
    int item = data->highlight + delta;
    if (item > data->endShown)
        item = data->endShown;
    if (item < data->firstShown - 1)
        item = data->firstShown - 1;
    // Standing on an arrow row moves the list; the highlight itself stays an item.
    if (item < 0)
        item = 0;
    if (item >= data->count)
        item = data->count - 1;
    // A step outside the shown range scrolls by exactly one row. The offset is then kept so that
    // atPosition + offset stays a valid item.
    if (item < data->firstShown || item >= data->endShown)
    {
        data->offset += item < data->firstShown ? -1 : 1;
        if (data->atPosition + data->offset < 0)
            data->offset = -data->atPosition;
        if (data->atPosition + data->offset > data->count - 1)
            data->offset = data->count - 1 - data->atPosition;
    }
    return ListSetHighlight(item, 0);
}

// ---- Input --------------------------------------------------------------------------------

static bool ListMousePressed(MWinButton *button, int which, bool down, int flag)
{
    ListData *data = ListOf(button);
    // A release is consumed without effect. A press opens a closed list, or closes an open one: it
    // accepts when inside the box and cancels when outside.
    if (!data || !MWinKindPressReady(button, which))
        return false;
    if (!down)
        return true;
    if (!data->open)
        return button->ListOpen();
    // Refreshes boxTop and boxH before the hit test.
    button->ListCalcOpenListVariables();
    MWin *mwin = button->GetMWin();
    float mx = mwin->GetMouseX(), my = mwin->GetMouseY();
    const _Dimension *screen = button->GetScreenAreaP();
    bool inBox = mx >= data->listX && mx < data->listX + screen->w && my >= data->boxTop &&
                 my < data->boxTop + data->boxH;
    button->ListClose(inBox ? 1 : 0, 1);
    return true;
}

static bool ListMouseMove(MWinButton *button)
{
    ListData *data = ListOf(button);
    if (!data || !data->open)
        return false;
    MWin *mwin = button->GetMWin();
    float mx = mwin->GetMouseX(), my = mwin->GetMouseY();
    const _Dimension *screen = button->GetScreenAreaP();
    // Leaving the column sideways cancels the list.
    if (mx < data->listX || mx >= data->listX + screen->w)
    {
        button->ListClose(0, 1);
        return true;
    }
    float h = screen->h;
    // Rounds to the row under the pointer. With h=20 and listY=100, my=145 gives rows=1.75, so row
    // 2 (140 to 160). my=95 gives -0.75, so row -1.
    float rows = (my - data->listY - h / 2) / h;
    int item = (int)(rows + (rows >= 0 ? 0.5f : -0.5f)) + data->atPosition + data->offset;
    // The clamp allows the arrow rows, so hovering one highlights it and ListUpdate starts
    // scrolling.
    if (item < data->firstShown - (data->moreAbove ? 1 : 0))
        item = data->firstShown - (data->moreAbove ? 1 : 0);
    if (item > data->endShown - (data->moreBelow ? 0 : 1))
        item = data->endShown - (data->moreBelow ? 0 : 1);
    if (item < 0 || item >= data->count || item == data->highlight)
        return true;
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    // The sound plays only if the highlight changed and the callback left the button in place.
    if (button->ListSetHighlight(item, 0) && button->DoWeStillExist(&record))
        mwin->PlaySound(MWIN_SOUND_CHANGED);
    return true;
}

static bool ListUpdate(MWinButton *button)
{
    ListData *data = ListOf(button);
    if (!data || !data->open)
        return false;
    // An open list is drawn anew every frame (its rows follow the mouse and the scrolling);
    // a closed one asks for nothing.
    if (EngMainDevice)
        button->GetMWin()->RequestRedraw();
    int direction = 0;
    // Auto-scroll runs only while the highlight rests on an arrow row; leaving one resets the
    // interval to 400.
    if (data->moreAbove && data->highlight == data->firstShown - 1)
        direction = -1;
    else if (data->moreBelow && data->highlight == data->endShown)
        direction = 1;
    if (!direction)
    {
        data->delayMs = 400;
        return false;
    }
    double now = MWinKindTime();
    // Steps are timed from s_lastStep, which all lists share. None happen in the first 0.1 s after
    // opening. The intervals run 400, 330, 260, 190, 120, 50, then 5 ms.
    if (now - s_lastStep < data->delayMs / 1000.0 || now - data->openedAt < 0.1)
        return false;
    s_lastStep = now;
    data->delayMs -= 70;
    if (data->delayMs < 5)
        data->delayMs = 5;
    // Moving the offset and the highlight together by one keeps the highlight on the arrow row, so
    // scrolling goes on until that side has no more items.
    data->offset += direction;
    // The highlight's callback may change the screen and delete the button with its data.
    MWin *mwin = button->GetMWin();
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    button->ListSetHighlight(data->highlight + direction, 0);
    if (!button->DoWeStillExist(&record))
        return true;
    mwin->PlaySound(MWIN_SOUND_CHANGED);
    button->ListCalcOpenListVariables();
    return true;
}

static bool ListKeyDown(MWinButton *button, int key)
{
    ListData *data = ListOf(button);
    if (!data)
        return false;
    int delta = 0;
    switch (key)
    {
    case MWIN_VK_RETURN:
        if (data->open)
            button->ListClose(1, 1);
        else
            button->ListOpen();
        return true;
    case MWIN_VK_ESCAPE:
        if (!data->open)
            return false;
        button->ListClose(0, 1);
        return true;
    case MWIN_VK_PRIOR:
        delta = -10;
        break;
    case MWIN_VK_NEXT:
        delta = 10;
        break;
    case MWIN_VK_UP:
        delta = -1;
        break;
    case MWIN_VK_DOWN:
        delta = 1;
        break;
    default:
    {
        // Any other key from 1 to 255 jumps, while open, to the next item whose text starts with
        // that byte. The search is circular from after the highlight. With count=5 and highlight=3
        // it tries 4, 0, 1, 2, then 3. The compare is case-sensitive.
        if (!data->open || key <= 0 || key > 255)
            return false;
        for (int step = 1; step <= data->count; step++)
        {
            int item = (data->highlight + step) % data->count;
            if ((unsigned char)button->ListGetStringAtPos(item)[0] == (unsigned char)key)
            {
                button->ListSetHighlight(item, 1);
                return true;
            }
        }
        return false;
    }
    }
    if (data->open)
    {
        button->ListMoveHighlight(delta);
        return true;
    }
    // On a closed list, movement keys change the selection by opening, moving and accepting, so
    // the same callbacks fire. The close is skipped if a callback removed the button.
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    button->ListOpen();
    button->ListMoveHighlight(delta);
    if (button->DoWeStillExist(&record))
        button->ListClose(1, 1);
    return true;
}

static bool ListWheel(MWinButton *button, int delta)
{
    ListData *data = ListOf(button);
    if (!data)
        return false;
    if (data->open)
    {
        // Wheel direction is inverted: a positive delta moves the highlight up.
        button->ListMoveHighlight(-delta);
        return true;
    }
    // At either end, a closed list consumes the wheel without opening, so no open-close callbacks
    // fire.
    if (delta == 0 || (delta < 0 && data->sel >= data->count - 1) || (delta > 0 && data->sel <= 0))
        return true;
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    button->ListOpen();
    button->ListMoveHighlight(-delta);
    if (button->DoWeStillExist(&record))
        button->ListClose(1, 1);
    return true;
}

static bool ListIsCapturing(const MWinButton *button)
{
    ListData *data = ListOf(button);
    return data && data->open;
}

// Losing focus cancels an open list, with notification.
static void ListLoseFocus(MWinButton *button)
{
    button->ListClose(0, 1);
}

// ---- Drawing ------------------------------------------------------------------------------

static bool ListRenderBack(MWinButton *button, int state)
{
    ListData *data = ListOf(button);
    if (!data || data->open)
        return true;
    // When closed, the arrow box sits at the right edge, inset and vertically centred. Its height
    // is capped at the button's height and split into up and down halves.
    button->RenderBackTexBut(state);
    const _Dimension *screen = button->GetScreenAreaP();
    float w = MWinKindLayout(button, MWIN_LF_LIST_BOX_W), h = MWinKindLayout(button, MWIN_LF_LIST_BOX_H);
    float inset = MWinKindLayout(button, MWIN_LF_LIST_BOX_INSET);
    if (h > screen->h)
        h = screen->h;
    float x = screen->x + screen->w - w - inset, y = screen->y + (screen->h - h) / 2;
    MWinKindDrawStd(button, MWIN_STD_UP_ARROW, state, x, y, w, h / 2);
    MWinKindDrawStd(button, MWIN_STD_DOWN_ARROW, state, x, y + h / 2, w, h / 2);
    return true;
}

static bool ListRenderText(MWinButton *button, int state)
{
    ListData *data = ListOf(button);
    if (!data || data->open)
        return true;
    const _Dimension *screen = button->GetScreenAreaP();
    // The text box is narrowed by the arrow box and its inset, so the text stops before the
    // arrows.
    float room = MWinKindLayout(button, MWIN_LF_LIST_BOX_W) + MWinKindLayout(button, MWIN_LF_LIST_BOX_INSET);
    _Dimension box = {screen->x, screen->y, screen->w - room, screen->h};
    button->GetMWin()->DrawFontText(button->GetFontNum(), button->GetTextAlign(), button->GetTextMargin(), &box,
                                    nullptr, button->HasText() ? button->GetTextP() : "", 0, true, true);
    return true;
}

static void ListRenderOnTop(MWinButton *button)
{
    ListData *data = ListOf(button);
    if (!data || !data->open)
        return;
    int state = button->GetDrawState();
    // The open box never shows the hover look.
    if (state == MWIN_TEXSTATE_HOVER)
        state = MWIN_TEXSTATE_NORMAL;
    const _Dimension *screen = button->GetScreenAreaP();
    float h = screen->h, x = data->listX, w = screen->w;
    // Order matters: the body, then the top and bottom caps, then the arrow rows over them, then
    // the highlight bar, then the text.
    MWinKindDrawStd(button, MWIN_STD_LIST_OPEN_MAIN, state, x, data->boxTop, w, data->boxH);
    MWinKindDrawStd(button, MWIN_STD_LIST_OPEN_TOP, state, x, data->boxTop, w, h / 4);
    MWinKindDrawStd(button, MWIN_STD_LIST_OPEN_BOT, state, x, data->boxTop + data->boxH - h / 4, w, h / 4);
    // Arrows are 60% of the row height, centred in their rows.
    float arrow = h * 0.6f;
    // Under the arrows, the arrow rows are drawn with the box's main piece again.
    if (data->moreAbove)
        MWinKindDrawStd(button, MWIN_STD_LIST_OPEN_MAIN, state, x, data->upRowY, w, h);
    if (data->moreBelow)
        MWinKindDrawStd(button, MWIN_STD_LIST_OPEN_MAIN, state, x, data->downRowY, w, h);
    if (data->moreAbove)
        MWinKindDrawStd(button, MWIN_STD_UP_ARROW, state, x + (w - arrow) / 2, data->upRowY + (h - arrow) / 2, arrow,
                        arrow);
    if (data->moreBelow)
        MWinKindDrawStd(button, MWIN_STD_DOWN_ARROW, state, x + (w - arrow) / 2, data->downRowY + (h - arrow) / 2,
                        arrow, arrow);
    int top = data->atPosition + data->offset;
    // Rows use the same (item - top) * h + listY position as the mouse hit test. The bar's state
    // is raised to at least 1.
    if (data->highlight >= data->firstShown && data->highlight < data->endShown)
        MWinKindDrawStd(button, MWIN_STD_LIST_OPEN_SEL, state > 1 ? state : 1, x,
                        (data->highlight - top) * h + data->listY, w, h);
    MWin *mwin = button->GetMWin();
    for (int item = data->firstShown; item < data->endShown; item++)
    {
        _Dimension box = {x, (item - top) * h + data->listY, w, h};
        mwin->DrawFontText(button->GetFontNum(), button->GetTextAlign(), button->GetTextMargin(), &box, nullptr,
                           button->ListGetStringAtPos(item), 0, true, true);
    }
}

// Entries are positional and must follow the field order of _MWinButtonKindOps; null marks hooks
// the list kind does not provide.
const _MWinButtonKindOps mwin_list_ops = {
    ListInit,       ListDestroy,    ListUpdate,   nullptr,   ListRenderBack, ListRenderText,
    ListRenderOnTop, ListMousePressed, nullptr,   ListMouseMove, ListWheel, ListKeyDown,
    nullptr,        ListIsCapturing, ListLoseFocus, nullptr, nullptr,       nullptr,
};
