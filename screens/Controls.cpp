// The controls screen: a framed list of the game's controls and the mouse sensitivity.
#include "Controls.h"

#include "EngDebug.h"
#include "GameState.h"
#include "PlinxScreens.h"
#include "ScreensBuild.h"

namespace
{

// Labels on the left (right-aligned), what to press on the right (left-aligned).
#define CTRL_LABEL(id, text, y) {id, MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, text, 95, y, 220, 20, 0.9f, 1, 1, 0.8f, 1, 1, 2}
// Each macro expands to one full widget entry, so the table below reads as one row per widget;
// both are undefined straight after it, which leaves the names free for the rest of the file.
#define CTRL_INPUT(id, text, y) {id, MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, text, 330, y, 205, 20, 1, 0.9f, 0.3f, 0.8f, 1, 1, 0}

// Sized by CONTROLS_NUM_WIDGETS: more entries than that will not compile, and fewer would leave
// zero-filled entries at the end, so a widget added here needs its index in the header as well.
const _MWinBuildWidget kNormal[CONTROLS_NUM_WIDGETS] = {
    {"EffectsBox", MWIN_BUTTON_PUSH, "Back2", "", 86.41f, 135, 467.17f, 250, 0.9f, 0.7f, 1, 1, 1, 1, 1},
    CTRL_LABEL("SensitivityText", "MOUSE SENSITIVITY", 155),
    {"Sensitivity", MWIN_BUTTON_CHOICE, MWIN_TEXBUT_NONE, "3", 330, 155, 80, 20, 1, 0.9f, 0.3f, 0.8f, 1, 1, 1},
    CTRL_INPUT("AimMouse", "MOVE MOUSE", 200),
    CTRL_LABEL("AimText", "AIM TURRET", 200),
    CTRL_LABEL("ShootBallText", "SHOOT BALL", 245),
    CTRL_INPUT("ShootButton", "MOUSE BUTTON", 245),
    CTRL_INPUT("ShootKey", "SPACE BAR", 265),
    CTRL_LABEL("FullScreenText", "FULL SCREEN", 305),
    CTRL_INPUT("FullScreenKey", "COMMAND + F", 305),
    CTRL_LABEL("PauseGameText", "PAUSE GAME", 345),
    CTRL_INPUT("PauseKey", "ESCAPE KEY", 345),
    {"Back", MWIN_BUTTON_PUSH, "Main", "BACK", 510, 430, 130, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
};

#undef CTRL_LABEL
#undef CTRL_INPUT

// The sensitivity items when the language texts lack them.
const char *kSensitivityWords[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// The built screen, held once in s_controls; ClearButtonPointers zeroes it and
// AddCollectionToDesktop fills it.
struct ControlsScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[CONTROLS_NUM_WIDGETS];
};
ControlsScreen s_controls = {};

// Unchecked index, for this file's own use with the CONTROLS_ constants; the result may still be
// null, which is why each use below tests it. ControlsGetWidget is the checked form for other
// files.
MWinButton *W(int widget)
{
    return s_controls.widgets[widget];
}

} // namespace

MWinButton *ControlsGetWidget(int widget)
{
    // Negative or too-large indices give nullptr instead of reading past the array; e.g.
    // CONTROLS_NUM_WIDGETS itself returns nullptr.
    return widget >= 0 && widget < CONTROLS_NUM_WIDGETS ? s_controls.widgets[widget] : nullptr;
}

// ---- Layout ---------------------------------------------------------------------------------------

ControlsCollectionController::ControlsCollectionController()
{
    ClearButtonPointers();
}

void ControlsCollectionController::ClearButtonPointers()
{
    // Zeroes the collection, the window and all widget pointers together, so the null tests in the
    // callbacks see no stale buttons.
    s_controls = {};
}

MWinCollection *ControlsCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // The table and s_controls.widgets are passed with the same count, CONTROLS_NUM_WIDGETS, so
    // the array has one slot per table entry; the window comes back through &s_controls.window.
    s_controls.collection = MWinBuildScreen(mwin, desktop, "Controls", kNormal, CONTROLS_NUM_WIDGETS,
                                            s_controls.widgets, &s_controls.window, this);
    return s_controls.collection;
}

// ---- Behaviour --------------------------------------------------------------------------------------

ControlsCC::ControlsCC(MWinScreens *screens)
{
    ClearButtonPointers();
    // GetScreens() in ControlCB reads what is stored here; with a null screens pointer the Back
    // button does nothing but its click is still reported as handled.
    SetScreensVar(screens);
}

void ControlsCC::StartingCB(void *data)
{
    // Ties the choice to the stored mouse sensitivity with 10 items; its texts come from the named
    // language list, with kSensitivityWords used when those texts are missing.
    ScreensBindOptionChoice(W(CONTROLS_SENSITIVITY), &GameState.userOptions.mouseSensitivity, 10,
                            "Misc_NumbersFrom1To40List", kSensitivityWords, "mouse sensitivity");
    if (W(CONTROLS_BACK))
        W(CONTROLS_BACK)->SetEscapeButtonForParentWindow();
    // Replaces the table's "COMMAND + F" text each time the screen starts.
    if (W(CONTROLS_FULL_SCREEN_KEY))
        W(CONTROLS_FULL_SCREEN_KEY)->SetText("ALT + ENTER");
}

bool ControlsCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    // The null test matters when the Back widget was never built: W() then also returns null, and
    // a null button would otherwise match it.
    if (button && button == W(CONTROLS_BACK))
    {
        // Entered without a way back (started there): the options.
        if (GetScreens() && !GetScreens()->GoBack())
            GetScreens()->GotoScreen(plinx_screen_options, nullptr);
        // Handled whether GoBack or GotoScreen ran; every other widget falls through to false, the
        // sensitivity choice included, since its binding was made in StartingCB.
        return true;
    }
    return false;
}
