// Popups: a modal window that the GUI root lays out itself around a title, a message and
// up to three standard buttons, optionally with a text entry or a list panel, in a
// collection of its own ("MWIN_POPUP"); the other collections are switched off and the
// desktop dims them meanwhile. The button that closes a popup reaches the caller's
// result callback on the tick after the press, once the popup has gone, so the callback
// may open the next popup. At most one popup exists at a time.
//
// Sections: state; opening and closing; layout; the opening operations; notices; tick
// and settings; the handler table for the GUI root.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "MWinKeyboard.h"
#include "MWinKinds.h"

// The popup's window; PopupMeasure adds and removes a temporary window under the second ID in the
// same collection.
#define POPUP_WINDOW_ID "MWIN_POPUP_WIN"
#define POPUP_TEMP_WINDOW_ID "MWIN_POPUP_WIN_TEMP"

enum
{
    // Up to 16 active collections are recorded per opening for restoring; a custom button text is
    // cut to 63 characters by snprintf.
    POPUP_MAX_SAVED = 16,
    POPUP_TEXT_SIZE = 64,
};

namespace
{
struct PopupSaved
{
    char collection[MWIN_ID_SIZE];
    char window[MWIN_ID_SIZE]; // its active window, empty for none
};

// One per MWin, allocated by PopupInitCB and reached through the MWin's popup-state pointer; the
// button and window pointers hold only while the popup collection exists and are cleared on close.
struct PopupState
{
    bool on;
    // Holds activateCollectionUnderMouse as 0 or 1 from PopupCompleteSetup until the close
    // restores it; -1 means nothing is held, and each step reports an internal error when it finds
    // the other's state.
    int savedMouseOver; // -1: none saved
    MWinPopupResultFn callback;
    void *user;
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *message, *ok, *cancel, *no, *panel, *textEdit;
    MWinPopupRowFn rowCallback;
    // The absolute MWinKindTime at which PopupTickCB closes the popup; 0 or less means no timeout.
    double timeout;
    // Set to -1 only around PopupError's opening; the layout then tints the title and message and
    // resets it to 0.
    signed char errorTint;
    char customTexts[3][POPUP_TEXT_SIZE]; // first, third, second button
    // Text entry options for the next text entry, consumed and reset by that entry.
    int entryType;
    bool entryMasked, entryCaps;
    // Appearance.
    char bodyTexBut[MWIN_ID_SIZE], titleTexBut[MWIN_ID_SIZE], titleFont[MWIN_ID_SIZE];
    char buttonTexBut[MWIN_ID_SIZE], textFont[MWIN_ID_SIZE];
    float textColour[4], textScale[2], titleColour[4], titleScale[2];
    int titleAlign;
    // Geometry of the device class (desktop).
    float minBoxW, maxBoxW, buttonW, buttonH;
    float minBoxWOverride; // > 0 for the next layout only (list popups)
    PopupSaved saved[POPUP_MAX_SAVED];
    int savedCount;
};
} // namespace

static PopupState *PopupOf(MWin *mwin)
{
    return mwin ? (PopupState *)mwin->GetPopupState() : nullptr;
}

static void PopupSetDefaults(PopupState *state)
{
    // Zeroing also leaves the popup off, with no collection, window, timeout or custom texts, and
    // all colours black with the alpha set to 1 below.
    memset(state, 0, sizeof(*state));
    state->savedMouseOver = -1;
    strcpy(state->bodyTexBut, MWIN_TEXBUT_DEFAULT);
    strcpy(state->titleTexBut, MWIN_TEXBUT_DEFAULT);
    strcpy(state->buttonTexBut, MWIN_TEXBUT_DEFAULT);
    strcpy(state->titleFont, MWIN_FONT_DEFAULT);
    strcpy(state->textFont, MWIN_FONT_DEFAULT);
    state->textColour[3] = state->titleColour[3] = 1;
    state->textScale[0] = state->textScale[1] = state->titleScale[0] = state->titleScale[1] = 1;
    state->minBoxW = 50;
    state->maxBoxW = 600;
    state->buttonW = 60;
    state->buttonH = 30;
}

static void PopupInitCB(MWin *mwin)
{
    PopupState *state = PopupOf(mwin);
    if (!state)
    {
        // Allocated once and reused by later inits; the defaults are reapplied on every init.
        // Plain malloc suffices because the struct holds only plain data.
        state = (PopupState *)malloc(sizeof(PopupState));
        DebugFatalIfFalse(state != nullptr, "MWin::PopupInit", "No memory for the popup state");
        mwin->SetPopupState(state);
    }
    PopupSetDefaults(state);
}

static void PopupShutdownCB(MWin *mwin)
{
    free(mwin->GetPopupState());
    mwin->SetPopupState(nullptr);
}

static bool PopupIsOnCB(MWin *mwin)
{
    PopupState *state = PopupOf(mwin);
    return state && state->on;
}

// ---- Opening and closing ------------------------------------------------------------------

static bool PopupCreateCollection(MWin *mwin, const char *function)
{
    PopupState *state = PopupOf(mwin);
    if (!state || !mwin->IsOn())
    {
        DebugError(function, "MWin is not on");
        return false;
    }
    // A second opening is refused while a popup is on, and also while a collection lingers from an
    // opening not yet completed.
    if (state->on || state->collection)
    {
        DebugError(function, "Popup already on");
        return false;
    }
    MWinDesktop *desktop = mwin->GetDesktop();
    if (!DebugCheck(desktop != nullptr, function, "No desktop"))
        return false;
    state->savedCount = 0;
    // Every active collection is switched off; up to the first 16 are recorded with their active
    // window's ID so the close can turn them back on.
    for (MWinCollection *c = desktop->GetFirstCollection(); c; c = c->GetNext())
    {
        if (!c->IsActive())
            continue;
        if (state->savedCount < POPUP_MAX_SAVED)
        {
            PopupSaved *saved = &state->saved[state->savedCount++];
            MWinCopyID(saved->collection, c->GetID());
            MWinWindow *active = c->GetActiveWindow();
            saved->window[0] = 0;
            if (active)
                MWinCopyID(saved->window, active->GetID());
        }
        c->Deactivate();
    }
    // The dim is set before the popup collection exists, so the failure path below undoes it.
    desktop->SetDim(true, 0.5f);
    state->collection = desktop->AddCollection(MWIN_POPUP_COLLECTION_ID);
    if (!state->collection)
    {
        DebugError(function, "Could not create new collection");
        desktop->SetDim(false, 0.5f);
        return false;
    }
    mwin->SetPopupCollection(state->collection);
    state->collection->SetScreenLayout(mwin->GetScreenLayout());
    state->collection->Activate();
    return true;
}

static bool PopupCompleteSetup(MWin *mwin, MWinPopupResultFn callback, void *user)
{
    PopupState *state = PopupOf(mwin);
    // The value is expected to be -1 here; anything else means an earlier saved value was never
    // restored.
    if (state->savedMouseOver != -1)
        DebugError("MWin::PopupCompleteSetup", "Internal Error (mwp_save_mouse_over_collections)");
    _MWinSettings *settings = mwin->GetSettings();
    state->savedMouseOver = settings->activateCollectionUnderMouse ? 1 : 0;
    // Activation by hovering is switched off while the popup is on, so the mouse cannot bring a
    // collection behind it forward.
    settings->activateCollectionUnderMouse = false;
    state->callback = callback;
    state->user = user;
    state->on = true;
    mwin->ButtonsChanged();
    return true;
}

// Removes the popup and brings back the screen below; the result callback is not called.
static bool PopupCloseCollection(MWin *mwin)
{
    PopupState *state = PopupOf(mwin);
    MWinDesktop *desktop = mwin->GetDesktop();
    if (!state || !desktop)
        return false;
    // The collection is removed only when it still exists, so a close after it went also succeeds.
    if (desktop->GetCollectionFromID(MWIN_POPUP_COLLECTION_ID, false))
        desktop->RemoveCollection(MWIN_POPUP_COLLECTION_ID);
    state->collection = nullptr;
    state->window = nullptr;
    state->message = state->ok = state->cancel = state->no = state->panel = state->textEdit = nullptr;
    state->rowCallback = nullptr;
    mwin->SetPopupCollection(nullptr);
    desktop->SetDim(false, 0.5f);
    if (state->savedMouseOver == -1)
        DebugError("MWin::PopupCloseCollection", "Internal Error (mwp_save_mouse_over_collections)");
    else
        mwin->GetSettings()->activateCollectionUnderMouse = state->savedMouseOver != 0;
    state->savedMouseOver = -1;
    state->on = false;
    // Each recorded collection is switched back on and then its recorded window; collections
    // removed meanwhile are skipped.
    for (int i = 0; i < state->savedCount; i++)
    {
        MWinCollection *c = desktop->GetCollectionFromID(state->saved[i].collection, false);
        if (!c)
            continue;
        c->Activate();
        if (MWinWindow *window = c->GetWindowFromID(state->saved[i].window, false))
            window->Activate();
    }
    state->savedCount = 0;
    // The user pointer is cleared but the callback is kept; the next PopupCompleteSetup overwrites
    // it.
    state->user = nullptr;
    // The on-screen keyboard's entry forgets the widgets that went with the collection.
    MWinKeyboardPopupClosed(mwin);
    mwin->RequestRedraw();
    return true;
}

static void PopupCloseCB(MWin *mwin)
{
    // Also closes a half-made opening whose collection exists while on is still false.
    if (PopupIsOnCB(mwin) || (PopupOf(mwin) && PopupOf(mwin)->collection))
        PopupCloseCollection(mwin);
}

bool MWin::PopupCloseIfOn()
{
    PopupState *state = PopupOf(this);
    if (!state || (!state->on && !state->collection))
        return false;
    return PopupCloseCollection(this);
}

// The standard buttons' own callback: close, then tell the caller (a = the value).
static void PopupButtonCB(MWin *mwin, _MWinButtonCallbackInfo *info, int value, int unused)
{
    PopupState *state = PopupOf(mwin);
    if (!state)
        return;
    // Callback and user are read before closing because PopupCloseCollection clears user; the
    // callback then runs with no popup on, so it may open the next one. A failed close skips the
    // callback.
    MWinPopupResultFn callback = state->callback;
    void *user = state->user;
    if (PopupCloseCollection(mwin) && callback)
        callback(mwin, (char)value, user);
}

// ---- Layout -------------------------------------------------------------------------------

// Measures a text as the popup will show it: one line (title) or wrapped in `width`.
static void PopupMeasure(MWin *mwin, MWinCollection *collection, const char *text, bool wrapped, float width,
                         const float *scale, float *outW, float *outH)
{
    PopupState *state = PopupOf(mwin);
    *outW = 0;
    if (outH)
        *outH = 0;
    // A throwaway 640 by 480 window holding a static label of the requested width lets the
    // button's own text code measure with the popup's font, colour and scale.
    _MWinWindowCreateInfo info = {};
    info.kind = MWIN_WINDOW_ORDINARY;
    info.x = 0;
    info.y = 0;
    info.w = 640;
    info.h = 480;
    strcpy(info.bodyTexBut, MWIN_TEXBUT_NONE);
    strcpy(info.titleTexBut, MWIN_TEXBUT_NONE);
    strcpy(info.font, MWIN_FONT_DEFAULT);
    MWinWindow *temp = collection->AddWindow(POPUP_TEMP_WINDOW_ID, &info);
    if (!temp)
    {
        DebugError("MWin::PopupSetupDefaultButtons", "Could not create temp popup window");
        return;
    }
    MWinButton *label = temp->AddButton("TEMP", MWIN_BUTTON_STATIC, state->buttonTexBut, "Temp", 0, 0, width, 480);
    if (!label)
        DebugError("MWin::PopupSetupDefaultButtons", "Could not create temp button");
    else
    {
        label->SetFont(state->textFont);
        label->SetTextColour(state->textColour);
        label->SetTextScale(scale[0], scale[1]);
        label->SetText(text);
        if (wrapped)
        {
            // Wrapped text gives width and height; a single line gives only the width and leaves
            // outH at 0.
            label->SetMultiLineText(true);
            float w = 0, h = 0;
            if (label->GetMultiLineTextSize(&w, &h))
            {
                *outW = w;
                if (outH)
                    *outH = h;
            }
        }
        else
            *outW = label->GetTextWidth();
    }
    // The measuring window goes again at once; it must never stay in the popup.
    collection->RemoveWindow(temp);
}

enum
{
    // First slot: none, OK or Yes, both answering 1; second slot: none, Cancel or No, both
    // answering 0.
    POPUP_FIRST_NONE = 0,
    POPUP_FIRST_OK = 1,
    POPUP_FIRST_YES = 2,
    POPUP_SECOND_NONE = 0,
    POPUP_SECOND_CANCEL = 1,
    POPUP_SECOND_NO = 2,
};

static const char *PopupButtonText(PopupState *state, int slot, const char *token, const char *text)
{
    // A custom text set by PopupSetButtonTexts wins; without loaded languages the English fallback
    // is used (the first slot's "Ok" shown as "OK"); otherwise the token's string when the token
    // exists.
    if (state->customTexts[slot][0])
        return state->customTexts[slot];
    if (!EngLanguagesAreLoaded())
        return slot == 0 && !strcmp(text, "Ok") ? "OK" : text;
    if (token && EngLanguagesDoesTokenExist(token))
        return EngLanguagesGetStringForToken(token);
    return text;
}

static MWinButton *PopupAddButton(MWin *mwin, const char *id, const char *text, int value, float w, float h, float y)
{
    PopupState *state = PopupOf(mwin);
    // Buttons start at x 0; their final areas are set once all texts are measured. Each press
    // reaches PopupButtonCB with its value.
    MWinButton *button = state->window->AddButton(id, MWIN_BUTTON_PUSH, state->buttonTexBut, text, 0, y, w, h,
                                                  PopupButtonCB, value, 0);
    if (!button)
        return nullptr;
    button->SetFont(state->textFont);
    button->SetTextColour(state->textColour);
    button->SetTextScale(state->textScale[0] * 0.8f, state->textScale[1] * 0.8f);
    return button;
}

static bool PopupSetupDefaultButtons(MWin *mwin, const char *title, const char *text, int firstKind, int secondKind,
                                     bool third, float addedW, float addedH)
{
    PopupState *state = PopupOf(mwin);
    // The list popup's minimum width applies to this layout only and is cleared at once, whether
    // or not the layout succeeds.
    float minW = state->minBoxWOverride > 0 ? state->minBoxWOverride : state->minBoxW;
    state->minBoxWOverride = 0;
    float bw = state->buttonW, bh = 0.9f * state->buttonH;
    float boxW = minW + addedW;
    if (boxW > 640)
        boxW = 640;
    // maxW is never below boxW, so a wide addedW raises the maximum instead of being clipped by
    // it.
    float maxW = state->maxBoxW > boxW ? state->maxBoxW : boxW;
    // A title of MWIN_TITLE_SIZE characters or more is dropped entirely rather than cut.
    bool hasTitle = title && *title && strlen(title) < MWIN_TITLE_SIZE;
    float titleW = 0;
    if (hasTitle)
    {
        float measured;
        PopupMeasure(mwin, state->collection, title, false, maxW - 60, state->titleScale, &measured, nullptr);
        titleW = measured + addedW + 40;
        if (titleW > maxW)
            titleW = maxW;
        if (boxW < titleW)
            boxW = titleW;
    }
    bool hasMessage = text && *text;
    float msgW = 0, msgH = 0;
    if (hasMessage)
    {
        PopupMeasure(mwin, state->collection, text, true, maxW - 60 - addedW, state->textScale, &msgW, &msgH);
        msgH += 3;
        if (msgW > maxW)
        {
            DebugError("MWin::PopupSetupDefaultButtons", "msg_w %.0f > max_box_w %.0f", msgW, maxW);
            msgW = maxW;
        }
        if (boxW < msgW)
            boxW = msgW;
    }
    // Text gets 40 units of padding, a button-only popup 5; an overflow past maxW is taken back
    // from the message width.
    boxW += hasTitle || hasMessage ? 40 : 5;
    if (boxW > maxW)
    {
        DebugInfo("box_w %.0f > max_box_w %0.f", boxW, maxW);
        msgW -= boxW - maxW;
        boxW = maxW;
    }
    // The button row is n widths of bw plus 12 outer and 6 between each pair; with bw = 60 and n =
    // 2 that is 120 + 18 = 138. With no buttons rowW is 0.
    int n = (firstKind ? 1 : 0) + (secondKind ? 1 : 0) + (third ? 1 : 0);
    float gaps = 12 + (n - 1) * 6.0f;
    float rowW = n > 0 ? n * bw + gaps : 0;
    if (boxW < rowW)
        boxW = rowW;
    // Height stacks the extra room, the message plus 10 and the buttons plus 20. Example: no
    // title, a 200 by 40 message, OK only, no scaling: boxW grows from 50 to 200 then 240, height
    // is 43 + 10 + 27 + 20 = 100, the window is 260 wide and the buttons sit at y = 63.
    float height = addedH;
    if (hasMessage)
        height += msgH + 10;
    if (n > 0)
        height += bh + 20;
    float fx = 1, fy = 1;
    // When the MWin scales, fx and fy are the inverse scales; a reported scale of 0 or less leaves
    // the factor at 1.
    if (mwin->IsScaling())
    {
        float sx = mwin->GetHorizontalScaleIfScaled(), sy = mwin->GetVerticalScaleIfScaled();
        if (sx > 0)
            fx = 1 / sx;
        if (sy > 0)
            fy = 1 / sy;
    }
    boxW *= fx;
    // Height takes only half of the vertical correction: with sy = 2, fy = 0.5 and a height of 100
    // becomes 50 + 25 = 75.
    height = height / 2 + fy * height / 2;
    float msgAreaW = fx * (msgW + 20);
    float gap = 6 * fx;
    // contentW removes fx again and widens to the message area, title and button row, so the
    // window is at least as wide as any of them plus 20.
    float contentW = boxW / fx;
    if (hasMessage && msgAreaW > contentW)
        contentW = msgAreaW;
    if (titleW > contentW)
        contentW = titleW;
    if (rowW > contentW)
        contentW = rowW;
    float windowW = contentW + 20;

    _MWinWindowCreateInfo info = {};
    info.kind = MWIN_WINDOW_MODAL;
    info.x = MWIN_CENTRE;
    info.y = MWIN_CENTRE;
    info.w = windowW;
    info.h = height;
    info.dragMode = 1;
    info.hasTitleBar = hasTitle ? 1 : 0;
    if (hasTitle)
        snprintf(info.title, sizeof(info.title), "%s", title);
    MWinCopyID(info.titleTexBut, state->titleTexBut);
    MWinCopyID(info.bodyTexBut, state->bodyTexBut);
    MWinCopyID(info.font, state->titleFont);
    state->window = state->collection->AddWindow(POPUP_WINDOW_ID, &info);
    if (!state->window)
    {
        DebugError("MWin::PopupSetupDefaultButtons", "Could not create popup window");
        return false;
    }
    if (hasTitle)
    {
        state->window->SetTitleTextColour(state->titleColour[0], state->titleColour[1], state->titleColour[2],
                                          state->titleColour[3]);
        state->window->SetTitleTextScale(state->titleScale[0], state->titleScale[1]);
        state->window->SetTextAlign((_MWinTextAlign)state->titleAlign);
    }
    if (hasMessage)
    {
        // The message sits 10 units down (6 without buttons), scaled by fy, in an area 20 wider
        // than the measured text.
        state->message = state->window->AddButton("MSG", MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, text, -1,
                                                  (n > 0 ? 10 : 6) * fy, msgAreaW, fy * msgH);
        if (state->message)
        {
            state->message->SetMultiLineText(true);
            state->message->SetFont(state->textFont);
            state->message->SetTextColour(state->textColour);
            state->message->SetTextScale(state->textScale[0], state->textScale[1]);
        }
    }
    if (state->errorTint < 0)
    {
        static const float tint[4] = {1.0f, 0.2824f, 0.2353f, 0.9f};
        if (hasTitle)
            state->window->SetTitleTextColour(tint[0], tint[1], tint[2], tint[3]);
        if (state->message)
            state->message->SetTextColour(tint);
    }
    // The tint is one-shot: cleared whether or not it was used.
    state->errorTint = 0;

    // The button row sits 10 units above the bottom edge.
    float y = height - 10 - bh;
    if (firstKind)
        state->ok = PopupAddButton(mwin, "OK",
                                   PopupButtonText(state, 0, firstKind == POPUP_FIRST_YES ? "Popup_Yes" : "Popup_OK",
                                                   firstKind == POPUP_FIRST_YES ? "Yes" : "Ok"),
                                   1, bw, bh, y);
    // The third button (No, answering 2) is created between the first and second, so the row reads
    // OK or Yes, then No, then Cancel.
    if (third)
        state->no = PopupAddButton(mwin, "NO", PopupButtonText(state, 1, "Popup_No", "No"), 2, bw, bh, y);
    if (secondKind)
        state->cancel =
            PopupAddButton(mwin, "CANCEL",
                           PopupButtonText(state, 2, secondKind == POPUP_SECOND_NO ? "Popup_No" : "Popup_Cancel",
                                           secondKind == POPUP_SECOND_NO ? "No" : "Cancel"),
                           0, bw, bh, y);
    // Enter and Escape: a lone OK or a lone Cancel answers both; OK answers Enter and a
    // Cancel answers Escape wherever they stand. A Yes/No popup answers neither: the
    // player picks by mouse or by Tab and Enter on the focused button.
    MWinButton *enterButton = nullptr, *escapeButton = nullptr;
    if (firstKind == POPUP_FIRST_OK)
        enterButton = state->ok;
    if (secondKind == POPUP_SECOND_CANCEL)
        escapeButton = state->cancel;
    // With a single button, a lone OK also answers Escape and a lone Cancel also answers Enter.
    if (n == 1 && state->ok && firstKind == POPUP_FIRST_OK)
        escapeButton = state->ok;
    if (n == 1 && state->cancel && secondKind == POPUP_SECOND_CANCEL)
        enterButton = state->cancel;
    // Yes/No/Cancel gets no Enter button, though its Cancel still answers Escape.
    if (n == 3)
        enterButton = nullptr;
    if (enterButton)
        state->window->SetDefaultButton(enterButton);
    if (escapeButton)
    {
        state->window->SetEscapeButton(escapeButton);
        state->collection->SetEscapeWindow(state->window);
    }

    MWinButton *row[3] = {state->ok, state->no, state->cancel};
    float widths[3] = {};
    float sum = 0;
    float sx = mwin->GetHorizontalScaleIfScaled();
    for (int i = 0; i < 3; i++)
    {
        if (!row[i])
            continue;
        // Each width is the text width in unscaled units plus 15, at least 0.9 * bw (54 with bw =
        // 60).
        widths[i] = row[i]->GetTextWidth() / (sx > 0 ? sx : 1) + 15;
        if (widths[i] < 0.9f * bw)
            widths[i] = 0.9f * bw;
        sum += widths[i];
    }
    // An overflowing row is shrunk by one factor, and the 0.9 * bw floor can still leave it wider
    // than boxW. Example: boxW 200, gaps 18, widths 100 and 120 give a factor of 182 / 220, so
    // about 82.7 and 99.3.
    if (n > 0 && gaps + sum > boxW && sum > 0)
    {
        float factor = (boxW - gaps) / sum;
        for (int i = 0; i < 3; i++)
            if (row[i])
            {
                widths[i] *= factor;
                if (widths[i] < 0.9f * bw)
                    widths[i] = 0.9f * bw;
            }
    }
    float x = gap;
    MWinButton *placed[4] = {};
    int count = 0;
    for (int i = 0; i < 3; i++)
    {
        if (!row[i])
            continue;
        row[i]->SetArea(x, y, widths[i], bh);
        x += widths[i] + gap;
        placed[count++] = row[i];
    }
    // Horizontal centring runs only when a first (OK or Yes) button exists.
    if (state->ok)
        state->window->CenterGroupOfButtons(placed, true, false);
    // Custom button texts apply to one opening only.
    memset(state->customTexts, 0, sizeof(state->customTexts));
    return true;
}

// ---- The opening operations ---------------------------------------------------------------

static bool PopupOpen(MWin *mwin, const char *function, const char *title, const char *text, int firstKind,
                      int secondKind, bool third, MWinPopupResultFn callback, void *user)
{
    if (!PopupCreateCollection(mwin, function))
        return false;
    if (!PopupSetupDefaultButtons(mwin, title, text, firstKind, secondKind, third, 0, 0))
    {
        // Recording the current mouse-over setting first lets PopupCloseCollection restore it
        // unchanged and find the saved value it expects.
        PopupOf(mwin)->savedMouseOver = mwin->GetSettings()->activateCollectionUnderMouse ? 1 : 0;
        PopupCloseCollection(mwin);
        return false;
    }
    return PopupCompleteSetup(mwin, callback, user);
}

bool MWin::PopupMessageCB(const char *title, const char *text, MWinPopupResultFn callback, void *user)
{
    return PopupOpen(this, ENG_FUNC, title, text, POPUP_FIRST_OK, POPUP_SECOND_NONE, false, callback, user);
}

bool MWin::PopupMessage(const char *title, const char *text)
{
    return PopupOpen(this, ENG_FUNC, title, text, POPUP_FIRST_OK, POPUP_SECOND_NONE, false, nullptr, nullptr);
}

bool MWin::PopupMessageText(const char *text)
{
    return PopupOpen(this, ENG_FUNC, nullptr, text, POPUP_FIRST_OK, POPUP_SECOND_NONE, false, nullptr, nullptr);
}

bool MWin::PopupError(const char *title, const char *text, MWinPopupResultFn callback, void *user)
{
    PopupState *state = PopupOf(this);
    if (!title)
        title = EngLanguagesAreLoaded() ? EngLanguagesGetStringOrDefault("Common_Error", "Error") : "Error";
    // The error tint is armed for this opening only; the reset after also covers an opening that
    // failed before the layout ran.
    if (state)
        state->errorTint = -1;
    bool opened = PopupOpen(this, ENG_FUNC, title, text, POPUP_FIRST_OK, POPUP_SECOND_NONE, false, callback, user);
    if (state)
        state->errorTint = 0;
    return opened;
}

bool MWin::PopupErrorText(const char *text)
{
    return PopupError("", text, nullptr, nullptr);
}

bool MWin::PopupOKCancel(const char *title, const char *text, MWinPopupResultFn callback, void *user)
{
    return PopupOpen(this, ENG_FUNC, title, text, POPUP_FIRST_OK, POPUP_SECOND_CANCEL, false, callback, user);
}

bool MWin::PopupYesNo(const char *title, const char *text, MWinPopupResultFn callback, void *user)
{
    return PopupOpen(this, ENG_FUNC, title, text, POPUP_FIRST_YES, POPUP_SECOND_NO, false, callback, user);
}

bool MWin::PopupYesNoCancel(const char *title, const char *text, MWinPopupResultFn callback, void *user)
{
    return PopupOpen(this, ENG_FUNC, title, text, POPUP_FIRST_YES, POPUP_SECOND_CANCEL, true, callback, user);
}

// Ending the text entry with Enter answers OK.
static void PopupTextEditCB(MWin *mwin, _MWinButtonCallbackInfo *info, int a, int b)
{
    PopupState *state = PopupOf(mwin);
    // Only textEditEvent 1 queues a press of OK, which is then handled like a click: the popup
    // closes and answers 1.
    if (state && state->ok && info->textEditEvent == 1)
        state->ok->QueueFire();
}

bool MWin::PopupGetText(const char *title, const char *prompt, char *buffer, int bufferSize,
                        MWinPopupResultFn callback, void *user)
{
    if (!buffer)
    {
        DebugError(ENG_FUNC, "No text var.");
        return false;
    }
    if (bufferSize < 1)
    {
        DebugError(ENG_FUNC, "No max len.");
        return false;
    }
    // Large-screen devices get the on-screen keyboard entry instead; the buffer checks above apply
    // to both paths.
    if (MWinIsLargeScreenDevice())
        return PopupGetText_Mobile(title, prompt, buffer, bufferSize, callback, user);
    PopupState *state = PopupOf(this);
    if (!PopupCreateCollection(this, ENG_FUNC))
        return false;
    // Two button heights of extra room make space for the text line.
    if (!PopupSetupDefaultButtons(this, title, prompt, POPUP_FIRST_OK, POPUP_SECOND_CANCEL, false, 0,
                                  2 * state->buttonH))
    {
        state->savedMouseOver = GetSettings()->activateCollectionUnderMouse ? 1 : 0;
        PopupCloseCollection(this);
        return false;
    }
    bool hasTitle = title && *title;
    // The text line sits 50 units down below a prompt or 20 without one, and 10 higher again
    // without a title.
    float y = (prompt && *prompt ? 50.0f : 20.0f) - (hasTitle ? 0.0f : 10.0f);
    const _Dimension *area = state->window->GetDesignArea();
    state->textEdit = state->window->AddButton("TEXTEDIT", MWIN_BUTTON_TEXT_EDIT, state->buttonTexBut, "", -1, y,
                                               area->w - 40, state->buttonH, PopupTextEditCB, 0, 0);
    if (state->textEdit)
    {
        state->textEdit->SetFont(state->textFont);
        state->textEdit->SetTextColour(state->textColour);
        state->textEdit->TextEditSetInputType(state->entryType);
        state->textEdit->TextEditSetOptions(false, false, state->entryMasked, state->entryCaps);
        // The caller's buffer is edited in place: it receives the text whenever editing
        // ends (never more than bufferSize - 1 characters), whichever button then closes
        // the popup.
        state->textEdit->TextEditRegisterBuffer(buffer, bufferSize);
    }
    // The entry options are one-shot and are reset whether or not the text line was made.
    state->entryType = 0;
    state->entryMasked = state->entryCaps = false;
    // Setup completes before editing starts, so the popup is already on when the cursor moves into
    // the text line.
    PopupCompleteSetup(this, callback, user);
    if (state->textEdit)
        state->textEdit->TextEditMoveCursorToButtonAndTurnOnEditing();
    return true;
}

// The list panel's own callback: a new selection goes to the row callback, an
// activated row answers OK.
static void PopupPanelCB(MWin *mwin, _MWinButtonCallbackInfo *info, int a, int b)
{
    PopupState *state = PopupOf(mwin);
    if (!state)
        return;
    // An activated row queues a press of OK, so the list closes with 1 through the usual button
    // path; without an OK button it does nothing.
    if (info->panelActivated)
    {
        if (state->ok)
            state->ok->QueueFire();
        return;
    }
    // Each new selection is reported with the user pointer given to PopupPanel.
    if (state->rowCallback)
        state->rowCallback(mwin, info->panelRow, state->user);
}

bool MWin::PopupPanel(const char *title, const char *text, int rows, int rowsPerPageRule, float width, float height,
                      MWinButtonStringsFn rowText, char firstKind, int **selection, MWinPopupRowFn rowCallback,
                      MWinPopupResultFn callback, void *user)
{
    if (!selection || !*selection)
    {
        DebugError(ENG_FUNC, "No panel sel val");
        return false;
    }
    PopupState *state = PopupOf(this);
    if (!PopupCreateCollection(this, ENG_FUNC))
        return false;
    // The panel width plus 10 sets the minimum box width for this layout only, and the panel
    // height plus 10 is added to the height.
    state->minBoxWOverride = width + 10;
    if (!PopupSetupDefaultButtons(this, title, text, firstKind, POPUP_SECOND_CANCEL, false, 0, height + 10))
    {
        state->savedMouseOver = GetSettings()->activateCollectionUnderMouse ? 1 : 0;
        PopupCloseCollection(this);
        return false;
    }
    float y = 10;
    // The panel goes 10 units under the message's bottom edge, or 10 units from the top without a
    // message.
    if (state->message)
        y += state->message->GetAreaP()->y + state->message->GetAreaP()->h;
    state->panel = state->window->AddButton("PANEL", MWIN_BUTTON_PANEL, MWIN_TEXBUT_DEFAULT, "", -1, y, width,
                                            height, PopupPanelCB, 0, 0);
    if (state->panel)
    {
        state->panel->SetFont(state->textFont);
        state->panel->SetTextColour(state->textColour);
        state->panel->PanelSetStringsCallback(rows, rowsPerPageRule, rowText, user);
        // The caller's int receives the selected row directly.
        state->panel->PanelRegisterIntVariable(*selection, 0);
        state->panel->PanelCenterOnPos();
    }
    state->rowCallback = rowCallback;
    PopupCompleteSetup(this, callback, user);
    return true;
}

// ---- Notices ------------------------------------------------------------------------------

bool MWin::PopupNotice(const char *title, const char *text)
{
    // No buttons and no callback: a notice goes only through a timeout or a close called from
    // code.
    return PopupOpen(this, ENG_FUNC, title, text, POPUP_FIRST_NONE, POPUP_SECOND_NONE, false, nullptr, nullptr);
}

static void PopupDrawFrame()
{
    EngMiscRenderFrameNow(true, false, false);
}

// The popup's window and every button in it drawn at `alpha`.
static void PopupSetAlpha(PopupState *state, float alpha)
{
    if (!state->window)
        return;
    state->window->SetAlpha(alpha);
    for (MWinGroup *group = state->window->GetFirstGroup(); group; group = group->GetNext())
        for (MWinButton *button = group->GetFirstButton(); button; button = button->GetNext())
            button->SetAlpha(alpha);
}

static void PopupFadeStep(MWin *mwin, bool in)
{
    PopupState *state = PopupOf(mwin);
    // Blocks for about 0.1 s, drawing a frame at each step with alpha rising or falling linearly
    // and sleeping 10 ms between steps; the last frame always uses the end alpha.
    double start = EngMainGetTime();
    for (;;)
    {
        double passed = EngMainGetTime() - start;
        float alpha = (float)(passed / 0.1);
        if (alpha > 1)
            alpha = 1;
        if (alpha < 0)
            alpha = 0;
        PopupSetAlpha(state, in ? alpha : 1 - alpha);
        PopupDrawFrame();
        if (passed >= 0.1)
            break;
        EngMiscSleepSeconds(0.01);
    }
}

bool MWin::PopupNoticeForTime(const char *title, const char *text, double seconds, bool fade)
{
    // Any popup already on is closed without its callback, so the notice is not refused as a
    // second popup.
    PopupCloseIfOn();
    if (!PopupNotice(title, text))
        return false;
    PopupState *state = PopupOf(this);
    // A fade needs more than 0.2 s: 0.1 s in, seconds - 0.2 held, 0.1 s out, so a 1 s notice shows
    // fully for 0.8 s. The desktop is undimmed for a faded notice.
    if (fade && seconds > 0.2)
    {
        GetDesktop()->SetDim(false, 0.5f);
        PopupSetAlpha(state, 0);
        PopupFadeStep(this, true);
        PopupSetAlpha(state, 1);
        PopupDrawFrame();
        EngMiscWaitSeconds(seconds - 0.2);
        PopupFadeStep(this, false);
    }
    else
    {
        PopupDrawFrame();
        PopupDrawFrame();
        EngMiscWaitSeconds(seconds);
    }
    PopupCloseIfOn();
    if (eng_main_program)
        eng_main_program->RequestEventDrivenRedraw(false);
    return true;
}

bool MWin::PopupNoticeDrawNow(const char *title, const char *text)
{
    PopupCloseIfOn();
    if (!PopupNotice(title, text))
        return false;
    PopupDrawFrame();
    PopupDrawFrame();
    PopupCloseIfOn();
    return true;
}

// ---- Tick and settings --------------------------------------------------------------------

static void PopupTickCB(MWin *mwin)
{
    PopupState *state = PopupOf(mwin);
    if (!state || state->timeout <= 0)
        return;
    // A timeout does not outlive its popup: with none on, it is dropped.
    if (!state->on)
    {
        state->timeout = 0;
        return;
    }
    // The timeout closes through PopupCloseCollection, so the result callback is not called.
    if (MWinKindTime() > state->timeout)
    {
        state->timeout = 0;
        PopupCloseCollection(mwin);
    }
}

static void PopupSetupSizesCB(MWin *mwin)
{
    PopupState *state = PopupOf(mwin);
    if (!state)
        return;
    // The desktop set, the same for both orientations.
    state->minBoxW = 50;
    state->maxBoxW = 600;
    state->buttonW = 60;
    state->buttonH = 30;
}

void MWin::PopupSetTimeout(double seconds)
{
    if (PopupState *state = PopupOf(this))
        state->timeout = seconds > 0 ? MWinKindTime() + seconds : 0;
}

void MWin::PopupSetButtonTexts(const char *first, const char *third, const char *second)
{
    PopupState *state = PopupOf(this);
    if (!state)
        return;
    // Slots are stored as first, third, second, the order the layout reads them; a null text
    // leaves its slot as it is.
    const char *texts[3] = {first, third, second};
    for (int i = 0; i < 3; i++)
        if (texts[i])
            snprintf(state->customTexts[i], POPUP_TEXT_SIZE, "%s", texts[i]);
}

void MWin::PopupGetTextSetOptions(int type, bool masked, bool capitals)
{
    if (PopupState *state = PopupOf(this))
    {
        state->entryType = type;
        state->entryMasked = masked;
        state->entryCaps = capitals;
    }
}

void MWin::PopupGetTextTakeOptions(int *type, bool *masked, bool *capitals)
{
    // Reading consumes the options: they are reset so they apply to one entry only.
    PopupState *state = PopupOf(this);
    *type = state ? state->entryType : 0;
    *masked = state && state->entryMasked;
    *capitals = state && state->entryCaps;
    if (state)
    {
        state->entryType = 0;
        state->entryMasked = state->entryCaps = false;
    }
}

void MWin::PopupSetSettings(const char *bodyTexBut, const char *titleTexBut, const char *titleFont,
                            const char *buttonTexBut, const char *textFont, float textR, float textB, float textG,
                            float textA, float textScaleX, float textScaleY, float titleR, float titleB, float titleG,
                            float titleA, float titleScaleX, float titleScaleY, int titleAlign)
{
    PopupState *state = PopupOf(this);
    if (!state)
        return;
    // An ID that MWinIsIDEmpty reports as empty keeps the current texture button or font.
    if (!MWinIsIDEmpty(bodyTexBut))
        MWinCopyID(state->bodyTexBut, bodyTexBut);
    if (!MWinIsIDEmpty(titleTexBut))
        MWinCopyID(state->titleTexBut, titleTexBut);
    if (!MWinIsIDEmpty(titleFont))
        MWinCopyID(state->titleFont, titleFont);
    if (!MWinIsIDEmpty(buttonTexBut))
        MWinCopyID(state->buttonTexBut, buttonTexBut);
    if (!MWinIsIDEmpty(textFont))
        MWinCopyID(state->textFont, textFont);
    // Colours come red, blue, green, alpha.
    const float in[12] = {textR, textG, textB, textA, textScaleX, textScaleY,
                          titleR, titleG, titleB, titleA, titleScaleX, titleScaleY};
    float *out[12] = {&state->textColour[0], &state->textColour[1], &state->textColour[2], &state->textColour[3],
                      &state->textScale[0],  &state->textScale[1],  &state->titleColour[0], &state->titleColour[1],
                      &state->titleColour[2], &state->titleColour[3], &state->titleScale[0], &state->titleScale[1]};
    // A negative colour or scale component keeps the current value; a titleAlign of -1 keeps the
    // current alignment.
    for (int i = 0; i < 12; i++)
        if (in[i] >= 0)
            *out[i] = in[i];
    if (titleAlign != -1)
        state->titleAlign = titleAlign;
}

MWinButton *MWin::PopupGetButton(const char *id)
{
    PopupState *state = PopupOf(this);
    if (!state || !state->window)
        return nullptr;
    return state->window->GetButtonFromID(id, false);
}

MWinWindow *MWin::PopupGetWindow()
{
    PopupState *state = PopupOf(this);
    return state ? state->window : nullptr;
}

// ---- The steps the on-screen keyboard's entry shares ---------------------------------------

bool MWinPopupOpenCollection(MWin *mwin, const char *function)
{
    return PopupCreateCollection(mwin, function);
}

bool MWinPopupCompleteOpening(MWin *mwin, MWinWindow *window, MWinPopupResultFn callback, void *user)
{
    PopupState *state = PopupOf(mwin);
    if (!state || !state->collection)
        return false;
    // The keyboard entry hands in its controller's window, so PopupGetButton and PopupGetWindow
    // reach it.
    state->window = window;
    return PopupCompleteSetup(mwin, callback, user);
}

void MWinPopupAbandon(MWin *mwin)
{
    PopupState *state = PopupOf(mwin);
    if (!state || !state->collection)
        return;
    // Recording the current mouse-over setting first lets the close restore it unchanged, since
    // PopupCompleteSetup never ran.
    state->savedMouseOver = mwin->GetSettings()->activateCollectionUnderMouse ? 1 : 0;
    PopupCloseCollection(mwin);
}

void MWinPopupAnswer(MWin *mwin, int value)
{
    // No button info is passed, and PopupButtonCB does not read it.
    PopupButtonCB(mwin, nullptr, value, 0);
}

// ---- The handler table for the GUI root ---------------------------------------------------

const _MWinPopupOps mwin_popup_ops = {PopupInitCB, PopupShutdownCB, PopupTickCB, PopupSetupSizesCB, PopupIsOnCB,
                                      PopupCloseCB};
