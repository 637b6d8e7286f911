// The options screen: its layout (three framed groups over the menu background) and its
// behaviour (choices bound to the working options, the popups of the misc group).
// Sections: layout table, popups, layout, behaviour.
#include "Options.h"

#include <initializer_list>

#include "AppHooks.h"
#include "EngDebug.h"
#include "GameState.h"
#include "Plinx.h"
#include "PlinxScreens.h"
#include "Resolution.h"
#include "ScreensBuild.h"
#include "ScreensHost.h"
#include "ViewHooks.h"

namespace
{

// ---- Layout table -----------------------------------------------------------------------------------

#define OPT_BOX(id, x, y, w, h) {id, MWIN_BUTTON_PUSH, "Back2", "", x, y, w, h, 0.9f, 0.7f, 1, 1, 1, 1, 1}
// Titles and labels are static texts with no texture button behind them. They differ in height (18
// against 13), in their last scale and colour numbers and in the final field, which are passed
// through to the builder as they stand.
#define OPT_TITLE(id, text, x, y, w) {id, MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, text, x, y, w, 18, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1}
#define OPT_LABEL(id, text, x, y, w) {id, MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, text, x, y, w, 13, 1, 1, 1, 0.7f, 1, 1, 2}
#define OPT_CHOICE(id, x, y, w) {id, MWIN_BUTTON_CHOICE, MWIN_TEXBUT_NONE, "Gen", x, y, w, 13, 1, 0.9f, 0.3f, 0.8f, 1, 1, 1}
// Every misc push button is 160 by 24 on the "Main" texture button, which
// PlinxMWinSetupTexturesAndTexButs registers; only the id, the text and the place differ between
// them.
#define OPT_BUTTON(id, text, x, y) {id, MWIN_BUTTON_PUSH, "Main", text, x, y, 160, 24, 1, 1, 1, 0.7f, 1, 1, 1}

// The table is sized by OPTIONS_NUM_WIDGETS and handed, with s_options.widgets, to
// MWinBuildScreen. The handlers then reach the built widgets through W() by OPTIONS_* index, so
// the rows and those index constants have to be changed together.
const _MWinBuildWidget kNormal[OPTIONS_NUM_WIDGETS] = {
    OPT_BOX("EffectsBox", 170, 91.47f, 300, 81.53f),
    OPT_TITLE("EffectsTitle", "EFFECTS", 169, 100, 302),
    OPT_LABEL("EMenuText", "MENU EFFECTS", 193.75f, 128.47f, 100),
    OPT_CHOICE("EMenu", 314.92f, 128.47f, 131.33f),
    OPT_LABEL("EGameText", "GAME EFFECTS", 193.75f, 145.47f, 100),
    OPT_CHOICE("EGame", 314.92f, 145.47f, 131.33f),
    {"Back", MWIN_BUTTON_PUSH, "Main", "BACK", 505, 430, 130, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1},
    OPT_BOX("SoundBox", 177.5f, 175, 285, 121),
    OPT_TITLE("VolumesTitle", "VOLUMES", 136, 185, 368),
    OPT_LABEL("MenuMusicVolText", "MENU MUSIC", 204.11f, 216, 115),
    OPT_CHOICE("MenuMusicVol", 339.3f, 216, 96.59f),
    OPT_LABEL("GameMusicVolText", "GAME MUSIC", 204.11f, 233, 115),
    OPT_CHOICE("GameMusicVol", 339.3f, 233, 96.59f),
    OPT_LABEL("GameOverMusicVolText", "GAME OVER MUSIC", 204.11f, 250, 115),
    OPT_CHOICE("GameOverMusicVol", 339.3f, 250, 96.59f),
    OPT_LABEL("GameSoundsVolText", "GAME SOUNDS", 204.11f, 267, 115),
    OPT_CHOICE("GameSoundsVol", 339.3f, 267, 96.59f),
    OPT_BOX("ControlsBox", 121, 297, 399, 132),
    OPT_TITLE("MiscTitle", "MISC", 190, 305, 261),
    OPT_BUTTON("Controls", "CONTROLS", 335, 330),
    OPT_BUTTON("ClearScores", "CLEAR SCORES", 145, 390),
    OPT_BUTTON("Startup", "STARTUP", 335, 360),
    OPT_LABEL("PowerText", "PROCESSING POWER", 141.78f, 430, 194.8f),
    OPT_CHOICE("Power", 338.71f, 430, 136.11f),
    {"PowerInfo", MWIN_BUTTON_PUSH, "Main", "?", 478, 425, 35, 18, 1, 1, 1, 0.7f, 1, 1, 1},
    OPT_BUTTON("AutoSubmit", "AUTO-SUBMIT", 145, 360),
    OPT_BUTTON("ScoresPlace", "SHOW POSITION", 335, 390),
};

#undef OPT_BOX
#undef OPT_TITLE
#undef OPT_LABEL
#undef OPT_CHOICE
#undef OPT_BUTTON

// These lists are in item order for ScreensBindOptionChoice, and their length of four matches the
// count in kChoices. The effects words rise from OFF while the power words fall from FULL, so the
// same stored value reads differently in each.
const char *kEffectWords[4] = {"OFF", "LOW", "MEDIUM", "FULL"};
const char *kPowerWords[4] = {"FULL", "MEDIUM", "LOW", "LOWEST"};
// The volume items when the language texts lack them.
const char *kVolumeWords[11] = {"OFF", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// One choice and the option byte it edits.
struct BoundChoice
{
    // This is the OPTIONS_* index of the choice widget; it is looked up through W() when the
    // screen starts.
    int widget;
    // This is a pointer to a member rather than an address, so the table can stay constant while
    // each start binds into the current GameState.userOptions.
    int8_t _UserOptions::*option;
    // This is the number of items, and it must not exceed the length of words: 4 for the effects
    // and power words, 11 for the volume words.
    int count;
    // This is the language text asked for the items, with words as the fallback; it is nullptr for
    // the effects and power choices, which use their fixed words only.
    const char *token;
    const char **words;
    // This is a readable name passed along with the binding.
    const char *name;
};

// Processing power is bound like the others even though StartingCB hides its widgets, so its
// stored value still gets a binding.
const BoundChoice kChoices[] = {
    {OPTIONS_MENU_EFFECTS, &_UserOptions::menuEffects, 4, nullptr, kEffectWords, "menu effects"},
    {OPTIONS_GAME_EFFECTS, &_UserOptions::gameEffects, 4, nullptr, kEffectWords, "game effects"},
    {OPTIONS_MENU_MUSIC, &_UserOptions::menuMusicVolume, 11, "Misc_NumbersFromOffTo10List", kVolumeWords,
     "menu music volume"},
    {OPTIONS_GAME_MUSIC, &_UserOptions::gameMusicVolume, 11, "Misc_NumbersFromOffTo10List", kVolumeWords,
     "game music volume"},
    {OPTIONS_GAME_OVER_MUSIC, &_UserOptions::gameOverMusicVolume, 11, "Misc_NumbersFromOffTo10List", kVolumeWords,
     "game over music volume"},
    {OPTIONS_GAME_SOUNDS, &_UserOptions::gameSoundsVolume, 11, "Misc_NumbersFromOffTo10List", kVolumeWords,
     "game sounds volume"},
    {OPTIONS_POWER, &_UserOptions::processingPower, 4, nullptr, kPowerWords, "processing power"},
};

// These are the built screen's collection, window and widget pointers, filled by
// AddCollectionToDesktop and zeroed by ClearButtonPointers.
struct OptionsScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[OPTIONS_NUM_WIDGETS];
};
// This one instance is shared by the layout controller and by OptionsCC, so a constructor of
// either clears the pointers of a screen already built.
OptionsScreen s_options = {};

// Unlike OptionsGetWidget there is no range check here, so callers pass only OPTIONS_* constants.
// An entry can be null before the build, which is why callers test it before use.
MWinButton *W(int widget)
{
    return s_options.widgets[widget];
}

// ---- Popups -----------------------------------------------------------------------------------------

void ClearScoresAnswerCB(MWin *mwin, char value, void *user)
{
    // Only the first answer (yes) clears anything; no, Escape and other answers leave every table
    // as it was.
    if (value != 1)
        return;
    // The tables are emptied by their row counts: what the rows held is never shown again
    // and is written over by the next scores.
    _UserOptions &options = GameState.userOptions;
    // The inner bound is read per game type because the number of difficulties differs between
    // types; only those tables are reset.
    for (int gameType = 0; gameType < GAME_NUM_TYPES; gameType++)
        for (int difficulty = 0; difficulty < PlinxGetNumDifficultiesForGameType(gameType); difficulty++)
        {
            _GameScores &table = options.gameScores[gameType][difficulty];
            table.numRows = 0;
            table.lastScoreExists = 0;
            table.sendState = 0;
            // The last score is value-initialised, so no field of the old one is left behind.
            table.lastScore = _HighScore{};
        }
    DebugInfo("Local high scores cleared");
    mwin->PopupMessageText("All high scores have been cleared.");
}

void StartupAnswerCB(MWin *mwin, char value, void *user)
{
    // Without start-up settings the answer is dropped and nothing is saved.
    ResolutionSettings *settings = ResolutionGetSettings();
    if (!settings)
        return;
    // Only answer 1 turns the window on; no, Escape and anything else turn it off. This differs
    // from clearing scores, where anything but yes leaves things unchanged.
    settings->showStartupWindow = value == 1 ? 1 : 0;
    // The settings are written at once, so the choice survives even if the game is not left
    // normally.
    ResolutionSaveSettings();
}

void AutoSubmitAnswerCB(MWin *mwin, char value, void *user)
{
    // Yes sets the flag and at once asks for the pending score to be submitted.
    if (value == 1)
    {
        GameState.userOptions.autoSubmitOn = 1;
        AppRequestAutoSubmitScore();
        return;
    }
    // Any other answer, Escape included, turns automatic submission off and points the player to
    // the SUBMIT button.
    GameState.userOptions.autoSubmitOn = 0;
    mwin->PopupMessageText("You can submit your last score at any time by pressing the SUBMIT button");
}

// "Yes" shows the position while playing, "Pos. Only" the position alone; "No", Escape and
// anything else turn the display off.
void ScoresPlaceAnswerCB(MWin *mwin, char value, void *user)
{
    // For example, answer 2 (Pos. Only) gives mode 1, answer 1 gives mode 0, and every other
    // answer keeps the default of 2.
    int8_t mode = 2;
    if (value == 1)
        mode = 0;
    else if (value == 2)
        mode = 1;
    GameState.userOptions.onlinePositionMode = mode;
    DebugInfo("Online position mode %d", mode);
}

void AskAutoSubmitScores(MWin *mwin)
{
    // The null test matters for ControlCB, whose mwin can be null; OptionsAskAutoSubmitScores
    // always passes the global object.
    if (mwin)
        mwin->PopupYesNo("AUTO SUBMIT SCORES", "Automatically submit new high scores?", AutoSubmitAnswerCB, nullptr);
}

// This dereferences mwin without a test, so callers must check it first, as ControlCB does.
void AskScoresPlace(MWin *mwin)
{
    // The captions are those of the next popup only: set them when that popup can open.
    if (mwin->IsPopupOn())
        return;
    // The third caption sits on the popup's Cancel button, the one that Escape presses.
    mwin->PopupSetButtonTexts("Yes", "Pos. Only", "No");
    mwin->PopupYesNoCancel("ONLINE POSITION", "Show your online position progress while playing?",
                           ScoresPlaceAnswerCB, nullptr);
}

} // namespace

// Returns nullptr for an index out of range and also for any widget not yet built.
MWinButton *OptionsGetWidget(int widget)
{
    return widget >= 0 && widget < OPTIONS_NUM_WIDGETS ? s_options.widgets[widget] : nullptr;
}

// This goes through the global mwin_object, so callers that hold no screens object can still ask.
void OptionsAskAutoSubmitScores()
{
    AskAutoSubmitScores(&mwin_object);
}

// ---- Layout ---------------------------------------------------------------------------------------

OptionsCollectionController::OptionsCollectionController()
{
    // Starts with every pointer zeroed, so W() returns null until AddCollectionToDesktop has run.
    ClearButtonPointers();
}

void OptionsCollectionController::ClearButtonPointers()
{
    // Zeroes the collection, the window and every widget pointer in one assignment.
    s_options = {};
}

MWinCollection *OptionsCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // The builder fills the widget array and the window through its out parameters and is given
    // this controller.
    s_options.collection = MWinBuildScreen(mwin, desktop, "Options", kNormal, OPTIONS_NUM_WIDGETS,
                                           s_options.widgets, &s_options.window, this);
    return s_options.collection;
}

// ---- Behaviour --------------------------------------------------------------------------------------

OptionsCC::OptionsCC(MWinScreens *screens)
{
    // Clears the shared pointers in the same way as the layout controller, then records screens
    // for later GetScreens() calls.
    ClearButtonPointers();
    SetScreensVar(screens);
}

void OptionsCC::StartingCB(void *data)
{
    _UserOptions &options = GameState.userOptions;
    // Each choice is bound to its byte in the live options, so a change made on screen writes
    // straight into GameState.userOptions.
    for (const BoundChoice &choice : kChoices)
        ScreensBindOptionChoice(W(choice.widget), &(options.*choice.option), choice.count, choice.token, choice.words,
                                choice.name);
    // Processing power is kept in the options but has no effect on this platform.
    for (int widget : {OPTIONS_POWER_TEXT, OPTIONS_POWER, OPTIONS_POWER_INFO})
        if (W(widget))
            W(widget)->Hide();
    // Switched off in the start-up settings: the values show but cannot change.
    const ResolutionSettings *settings = ResolutionGetSettings();
    // Missing settings count as on: with no settings, every volume choice stays enabled.
    bool musicOn = !settings || settings->musicOn, soundOn = !settings || settings->soundOn;
    for (int widget : {OPTIONS_MENU_MUSIC, OPTIONS_GAME_MUSIC, OPTIONS_GAME_OVER_MUSIC})
        if (W(widget))
            W(widget)->SetEnabled(musicOn);
    if (W(OPTIONS_GAME_SOUNDS))
        W(OPTIONS_GAME_SOUNDS)->SetEnabled(soundOn);
    // Makes BACK the button that Escape presses in this window.
    if (W(OPTIONS_BACK))
        W(OPTIONS_BACK)->SetEscapeButtonForParentWindow();
    DebugInfo("Options: effects %d/%d, menu music %d, game music %d, game over music %d, game sounds %d",
              options.menuEffects, options.gameEffects, options.menuMusicVolume, options.gameMusicVolume,
              options.gameOverMusicVolume, options.gameSoundsVolume);
}

// Returns true for the buttons this screen handles and false for null or unknown buttons. A null
// W() entry never matches, because button is never null at the comparisons.
bool OptionsCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    MWinScreens *screens = GetScreens();
    // screens and mwin may both be null; each branch tests the one it uses before using it.
    MWin *mwin = screens ? screens->GetMWin() : nullptr;
    _UserOptions &options = GameState.userOptions;
    if (button == W(OPTIONS_MENU_EFFECTS))
    {
        // A change to the menu effects takes effect at once by restarting the menu effect.
        ScreensHostRestartMenuEffect();
        return true;
    }
    if (button == W(OPTIONS_BACK))
    {
        // The game sounds volume is applied on leaving, whatever was changed on the screen.
        ViewSoundUpdateGameSoundsVolume();
        // Entered without a way back (started there): the main menu.
        if (screens && !screens->GoBack())
            screens->GotoScreen(plinx_screen_select, nullptr);
        return true;
    }
    if (button == W(OPTIONS_MENU_MUSIC))
    {
        // The new menu music volume is applied right away.
        ScreensHostSetMusicVolume(options.menuMusicVolume);
        return true;
    }
    if (button == W(OPTIONS_CONTROLS))
    {
        if (screens)
            screens->GotoScreen(plinx_screen_controls, nullptr);
        return true;
    }
    if (button == W(OPTIONS_CLEAR_SCORES))
    {
        if (mwin)
            mwin->PopupYesNo("CLEAR LOCAL HIGH SCORES",
                             "All local high scores will be\nremoved for all game types.\n\nAre you sure you want to "
                             "do this?",
                             ClearScoresAnswerCB, nullptr);
        return true;
    }
    // The power widgets are hidden; a press on them is still claimed and does nothing.
    if (button == W(OPTIONS_POWER) || button == W(OPTIONS_POWER_INFO))
        return true;
    if (button == W(OPTIONS_STARTUP))
    {
        if (mwin)
            mwin->PopupYesNo("STARTUP WINDOW", "Show the main startup window when you start the game?",
                             StartupAnswerCB, nullptr);
        return true;
    }
    if (button == W(OPTIONS_AUTO_SUBMIT))
    {
        // AskAutoSubmitScores tests mwin itself, so no test is needed here.
        AskAutoSubmitScores(mwin);
        return true;
    }
    if (button == W(OPTIONS_SCORES_PLACE))
    {
        if (mwin)
            AskScoresPlace(mwin);
        return true;
    }
    if (button == W(OPTIONS_GAME_SOUNDS))
    {
        ViewSoundUpdateGameSoundsVolume();
        return true;
    }
    // The other choices are read when the game or its music next starts.
    if (button == W(OPTIONS_GAME_EFFECTS) || button == W(OPTIONS_GAME_MUSIC) || button == W(OPTIONS_GAME_OVER_MUSIC))
        return true;
    // Anything not matched above is left for the caller.
    return false;
}
