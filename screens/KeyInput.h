// The layout of the on-screen keyboard's collection "KeyInput" for the text entry of
// large-screen (touch) devices: a background, a title, an optional message, the text being
// entered, an area over which the keys are placed, and "Done", "Shift" and "Del". Only the
// four phone and tablet layouts exist; Normal and any other value build the phone's
// portrait one. The desktop build never shows it, and refuses to build it.
#pragma once
#include "MWinKeyboard.h"

class KeyInputCollectionController : public MWinKeyInputController
{
public:
    KeyInputCollectionController();
    // Builds "KeyInput" on the root's desktop; false without a root or off a large screen.
    bool CreateCollection(MWin *mwin) override;
    void ClearButtonPointers() override;
    MWinCollection *AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop);
    MWinWindow *AddMainWinWindowToCollection(MWinCollection *collection, int layout) override;
    bool AddMainWinWindowButtonsToWindow(MWinWindow *window, int layout);
    MWinWindow *GetWindow() const override;
    MWinButton *GetWidget(int widget) const override;
    // The entry gives the widgets and keys their own callbacks; this controller takes no presses.
    bool ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info) override { return false; }
};
// The maker the GUI's text entry calls on a large-screen device (registered by the screens).
MWinKeyInputController *KeyInputCreateController();

enum _KeyInputWidget
{
    KEY_INPUT_BG = MWIN_KEY_INPUT_BG,
    KEY_INPUT_TITLE = MWIN_KEY_INPUT_TITLE,
    KEY_INPUT_MESSAGE = MWIN_KEY_INPUT_MESSAGE,
    KEY_INPUT_TEXT = MWIN_KEY_INPUT_TEXT,
    KEY_INPUT_KEYS_BACK = MWIN_KEY_INPUT_KEYS_BACK,
    KEY_INPUT_DONE = MWIN_KEY_INPUT_DONE,
    KEY_INPUT_SHIFT = MWIN_KEY_INPUT_SHIFT,
    KEY_INPUT_DEL = MWIN_KEY_INPUT_DEL,
    KEY_INPUT_NUM_WIDGETS = MWIN_KEY_INPUT_NUM_WIDGETS,
};
// The widgets and window of the one "KeyInput" collection while it is built (else NULL).
MWinButton *KeyInputGetWidget(int widget);
MWinWindow *KeyInputGetWindow();
