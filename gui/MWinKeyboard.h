// The text entry with an on-screen keyboard of large-screen (touch) devices, and what it
// needs of the screen that lays it out: the layout lives above the GUI (the screens
// register a factory for its controller), the entry places the keys and runs them.
#pragma once
#include "MWin.h"

// The widgets of the keyboard's window "MainWin", in the order they are added.
enum _MWinKeyInputWidget
{
    MWIN_KEY_INPUT_BG,
    MWIN_KEY_INPUT_TITLE,
    MWIN_KEY_INPUT_MESSAGE,
    MWIN_KEY_INPUT_TEXT,
    MWIN_KEY_INPUT_KEYS_BACK, // the keys are placed over it
    MWIN_KEY_INPUT_DONE,
    MWIN_KEY_INPUT_SHIFT,
    MWIN_KEY_INPUT_DEL,
    MWIN_KEY_INPUT_NUM_WIDGETS,
};

// The controller that lays the keyboard's window out. Its window reports no presses to
// it: the entry gives the widgets their own callbacks.
class MWinKeyInputController : public MWinCollectionController
{
public:
    // Adds "MainWin" with the eight widgets, laid out for `layout`, to `collection`.
    virtual MWinWindow *AddMainWinWindowToCollection(MWinCollection *collection, int layout) = 0;
    // The window and widgets it built last (NULL after ClearButtonPointers).
    virtual MWinWindow *GetWindow() const = 0;
    virtual MWinButton *GetWidget(int widget) const = 0;
};
typedef MWinKeyInputController *(*MWinKeyInputFactoryFn)();
// The screens hand the GUI the maker of the controller (NULL: none, the entry fails).
void MWinSetKeyInputControllerFactory(MWinKeyInputFactoryFn factory);

// Key rows: a row of keys, one per character (a space leaves a gap), or the space bar.
enum
{
    MWIN_KEY_ROW_KEYS = 0,
    MWIN_KEY_ROW_SPACE = 1,
};
struct _MWinKeyRow
{
    int kind;
    const char *keys;
};
// Places push buttons "KEY_X" for the rows over `area` (window units), each row centred,
// with the texture button and text look of `look`; the keys call the key callback.
// "Bad row type" and false for a row of another kind (keys placed before it stay).
bool MWinKeyboardPlaceKeys(MWinWindow *window, const _MWinKeyRow *rows, int count, const _Dimension *area,
                           MWinButton *look);

// The entry's controller while one exists (left behind when the popup was closed another
// way than by "Done"; the next entry replaces it).
MWinKeyInputController *MWinKeyboardGetController();
// The enlarged key being shown: its character, rectangle and present alpha; false when none.
bool MWinKeyboardGetPreview(char *key, _Dimension *rect, float *alpha);
// The popup collection went (any way): the entry forgets the widgets that went with it.
void MWinKeyboardPopupClosed(MWin *mwin);

// The popup steps the entry shares (gui/MWinPopup.cpp): open the popup collection,
// complete the opening with the entry's window and the result callback, give up an
// opening, and close with a result through the standard buttons' path.
bool MWinPopupOpenCollection(MWin *mwin, const char *function);
bool MWinPopupCompleteOpening(MWin *mwin, MWinWindow *window, MWinPopupResultFn callback, void *user);
void MWinPopupAbandon(MWin *mwin);
void MWinPopupAnswer(MWin *mwin, int value);
