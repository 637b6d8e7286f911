// The on-screen keyboard's layouts: one table of widgets, four geometries.
#include "KeyInput.h"

#include "EngDebug.h"
#include "ScreensBuild.h"

namespace
{

// kIds, kTexButs, kTexts and kAreas share one index per widget, and the widgets are stored by that
// same index in s_keyInput.widgets, which KeyInputGetWidget reads.
const char *const kIds[KEY_INPUT_NUM_WIDGETS] = {"Bg", "Title", "Message", "Text", "KeysBack", "Done", "Shift", "Del"};
const char *const kTexButs[KEY_INPUT_NUM_WIDGETS] = {"Back1",         "Back1",       MWIN_TEXBUT_NONE,
                                                     "Back1",         "Back1",       MWIN_TEXBUT_DEFAULT,
                                                     MWIN_TEXBUT_DEFAULT, MWIN_TEXBUT_DEFAULT};
const char *const kTexts[KEY_INPUT_NUM_WIDGETS] = {"", "Title", "Optional Message", "Text", "", "Done", "Shift",
                                                   "Delete"};

// x, y, w, h of each widget in the four layouts (the background always fills the screen).
const float kAreas[4][KEY_INPUT_NUM_WIDGETS][4] = {
    // IPhonePortrait
    {{0, 0, 640, 480}, {40, 10, 560, 40}, {40, 50, 560, 40}, {40, 90, 560, 40}, {40, 140, 560, 280},
     {220, 430, 200, 40}, {50, 430, 100, 40}, {490, 430, 100, 40}},
    // IPhoneLandscape
    {{0, 0, 640, 480}, {40, 5, 560, 34}, {40, 40, 560, 30}, {40, 72, 560, 34}, {40, 112, 560, 300},
     {220, 425, 200, 40}, {50, 425, 100, 40}, {490, 425, 100, 40}},
    // IPadPortrait
    {{0, 0, 640, 480}, {60, 20, 520, 40}, {60, 62, 520, 36}, {60, 100, 520, 44}, {60, 152, 520, 260},
     {240, 424, 160, 44}, {60, 424, 120, 44}, {460, 424, 120, 44}},
    // IPadLandscape
    {{0, 0, 640, 480}, {80, 10, 480, 36}, {80, 48, 480, 30}, {80, 80, 480, 40}, {80, 126, 480, 284},
     {240, 420, 160, 44}, {80, 420, 120, 44}, {440, 420, 120, 44}},
};

struct KeyInputScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[KEY_INPUT_NUM_WIDGETS];
};
// One set of pointers shared by every controller. ClearButtonPointers resets all of it.
KeyInputScreen s_keyInput = {};

// The table of a layout; Normal and unknown values use the phone's portrait one.
int LayoutIndex(int layout)
{
    switch (layout)
    {
    case SCREEN_LAYOUT_IPHONE_LANDSCAPE:
        return 1;
    case SCREEN_LAYOUT_IPAD_PORTRAIT:
        return 2;
    case SCREEN_LAYOUT_IPAD_LANDSCAPE:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// An out-of-range index gives null, as does a widget not yet built.
MWinButton *KeyInputGetWidget(int widget)
{
    return widget >= 0 && widget < KEY_INPUT_NUM_WIDGETS ? s_keyInput.widgets[widget] : nullptr;
}

MWinWindow *KeyInputGetWindow()
{
    return s_keyInput.window;
}

KeyInputCollectionController::KeyInputCollectionController()
{
    ClearButtonPointers();
}

// Returns a new controller allocated with new, and the caller owns it.
MWinKeyInputController *KeyInputCreateController()
{
    return new KeyInputCollectionController();
}

// Builds onto the MWin's own desktop. Returns true only when a collection was added.
bool KeyInputCollectionController::CreateCollection(MWin *mwin)
{
    if (!mwin)
    {
        DebugError(ENG_FUNC, "No mwinp");
        return false;
    }
    return AddCollectionToDesktop(mwin, mwin->GetDesktop()) != nullptr;
}

MWinWindow *KeyInputCollectionController::GetWindow() const
{
    return s_keyInput.window;
}

MWinButton *KeyInputCollectionController::GetWidget(int widget) const
{
    return KeyInputGetWidget(widget);
}

void KeyInputCollectionController::ClearButtonPointers()
{
    s_keyInput = {};
}

MWinCollection *KeyInputCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // Cleared first so that any failed build leaves no stale collection behind.
    s_keyInput.collection = nullptr;
    if (!mwin)
    {
        DebugError(ENG_FUNC, "No mwinp");
        return nullptr;
    }
    // Only large-screen devices get the keyboard. On any other device nothing is built and null is
    // returned.
    if (!MWinIsLargeScreenDevice())
    {
        DebugError(ENG_FUNC, "Not mobile.");
        return nullptr;
    }
    MWinCollection *collection = MWinBuildAddCollection(mwin, desktop, "KeyInput");
    if (!collection)
        return nullptr;
    // The collection's own layout picks the geometry. The window's result isn't checked, so the
    // collection is returned even if its window failed.
    AddMainWinWindowToCollection(collection, collection->GetScreenLayout());
    s_keyInput.collection = collection;
    return collection;
}

MWinWindow *KeyInputCollectionController::AddMainWinWindowToCollection(MWinCollection *collection, int layout)
{
    // Cleared first, so a failed window build leaves null rather than an old window.
    s_keyInput.window = nullptr;
    // The keyboard's window is an ordinary full-screen main window without textures.
    MWinWindow *window = MWinBuildAddMainWindow(collection, nullptr);
    if (!window)
        return nullptr;
    AddMainWinWindowButtonsToWindow(window, layout);
    s_keyInput.window = window;
    return window;
}

bool KeyInputCollectionController::AddMainWinWindowButtonsToWindow(MWinWindow *window, int layout)
{
    // LayoutIndex picks one of the four area tables. For example, IPhoneLandscape places Done at
    // 220, 425 with a size of 200 by 40.
    const float(*areas)[4] = kAreas[LayoutIndex(layout)];
    _MWinBuildWidget rows[KEY_INPUT_NUM_WIDGETS];
    for (int i = 0; i < KEY_INPUT_NUM_WIDGETS; i++)
    {
        // The background's text is large and opaque; every other widget's is the menus' own.
        const bool back = i == KEY_INPUT_BG;
        rows[i] = {kIds[i], MWIN_BUTTON_PUSH, kTexButs[i], kTexts[i], areas[i][0], areas[i][1], areas[i][2],
                   areas[i][3], 1, 1, 1, back ? 1.0f : 0.7f, back ? 2.5f : 1.0f, back ? 1.5f : 1.1f, MWIN_ALIGN_CENTRE};
    }
    // Builds all eight widgets in table order and stores their pointers in s_keyInput.widgets.
    return MWinBuildAddWidgets(window, rows, KEY_INPUT_NUM_WIDGETS, s_keyInput.widgets);
}
