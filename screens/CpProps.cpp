// The puzzle properties screen: its layout, the choices bound to the current puzzle, the
// late renaming of the puzzle's files and the ways out (editor, test run, upload, help,
// back to the set-up screen).
#include "CpProps.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "AppHooks.h"
#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "GameState.h"
#include "Main.h"
#include "Pause.h"
#include "PlinxScreens.h"
#include "Puzzles.h"
#include "ScreensBuild.h"

namespace
{

// LABEL, WORDS, CHOICE, BIG and TOP each expand to one full widget entry; all five are undefined
// right after the table.
#define LABEL(id, text, y) \
    {id, MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, text, 15, y, 386, 13, 0.9f, 1, 1, 0.8f, 1, 1, 2}
// A label in small letters: a button clips its text to its area, and a row 13 high cuts
// off the tails of g and y. Its area reaches 4 above and below the row instead, so the
// text, centred in it, stays where a capital label's would be.
#define WORDS(id, text, y) \
    {id, MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, text, 15, (y) - 4, 386, 21, 0.9f, 1, 1, 0.8f, 1, 1, 2}
// Choices are 13 high like the labels, so passing a label's y lines the two up on one row; e.g.
// WidthText and Width both use 132.
#define CHOICE(id, text, x, y) \
    {id, MWIN_BUTTON_CHOICE, MWIN_TEXBUT_NONE, text, x, y, 181, 13, 1, 0.9f, 0.3f, 0.8f, 1, 1, 1}
// BIG buttons share the bottom row at y 430, 45 high, and TOP buttons the top row at y 7, 28 high;
// only their x, and for BIG the width, vary.
#define BIG(id, text, x, w) {id, MWIN_BUTTON_PUSH, "Main", text, x, 430, w, 45, 1, 1, 1, 0.75f, 1.3f, 1.42f, 1}
#define TOP(id, text, x) {id, MWIN_BUTTON_PUSH, "Main", text, x, 7, 175, 28, 1, 1, 1, 0.7f, 1, 1.1f, 1}

// The entries follow the _CpPropsWidget values in the same order, e.g. entry 12, "LandUpText", is
// CPPROPS_LAND_UP_TEXT; the array is sized by CPPROPS_NUM_WIDGETS, so more entries than enum
// values fail to compile.
const _MWinBuildWidget kNormal[CPPROPS_NUM_WIDGETS] = {
    LABEL("NameText", "PUZZLE NAME", 77),
    {"Name", MWIN_BUTTON_TEXT_EDIT, "Box", "-", 420, 72, 181, 22, 1, 0.9f, 0.3f, 0.8f, 1, 1, 1},
    LABEL("WidthText", "WIDTH", 132),
    CHOICE("Width", "15", 420, 132),
    LABEL("BallTypesText", "DIFFERENT BALL TYPES", 159),
    CHOICE("BallTypes", "15", 420, 159),
    LABEL("MoveDownText", "MOVING DOWN AMOUNT", 209),
    CHOICE("MoveDown", "5", 420, 209),
    LABEL("FallUpText", "MOVE UP AMOUNT FOR FALLING BALLS", 236),
    CHOICE("FallUp", "5", 420, 236),
    LABEL("RemoveUpText", "MOVE UP AMOUNT FOR REMOVING BALLS", 263),
    CHOICE("RemoveUp", "5", 420, 263),
    LABEL("LandUpText", "MOVE UP AMOUNT WHEN BALL LANDS", 290),
    CHOICE("LandUp", "5", 420, 290),
    WORDS("DifffText", "Suggested Difficulty", 341),
    CHOICE("Diff", "Unset", 420, 341),
    WORDS("LevelText", "Suggested Level", 368),
    CHOICE("Level", "Unset", 419, 368),
    BIG("Edit", "PUZZLE DESIGN", 216, 208),
    BIG("Test", "TEST", 0, 130),
    BIG("Quit", "QUIT", 510, 130),
    TOP("Send", "SEND TO FERNBROOKS", 3),
    TOP("Help", "HELP", 462),
};

#undef LABEL
#undef WORDS
#undef CHOICE
#undef BIG
#undef TOP

const int kWidthItems = PUZZLE_MAX_WIDTH - PUZZLE_MIN_WIDTH + 1; // 16: "5" to "20"
const int kAmountItems = PUZZLE_MAX_AMOUNT + 1;                  // 30: 0 to 29
// Level items 0 to 19 show "LEVEL 1" to "LEVEL 20"; StartingCB resets any stored level outside
// that range to 0.
const int kLevelItems = 20;
// PUZZLE_NUM_DIFFICULTIES sizes both this array and the difficulty choice bound to
// puzzle.difficulty, so each stored difficulty has a word.
const char *const kDifficultyWords[PUZZLE_NUM_DIFFICULTIES] = {"EASY", "MEDIUM", "HARD"};

// The built screen, held once in s_props; ClearButtonPointers zeroes it, AddCollectionToDesktop
// fills it, and W() reads it with no range check.
struct CpPropsScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[CPPROPS_NUM_WIDGETS];
};
CpPropsScreen s_props = {};

MWinButton *W(int widget)
{
    return s_props.widgets[widget];
}

// ---- Item texts -------------------------------------------------------------------------------

const char *WidthItemCB(int item, MWinButton *, void *)
{
    // The text lives in a static buffer: each call overwrites the last, so a returned string is
    // only good until the next call.
    static char text[8];
    // Out-of-range items show "XXX" instead of a number.
    if (item < 0 || item >= kWidthItems)
        return "XXX";
    // Item 0 reads "5" and item 6 reads "11"; StartingCB selects width - PUZZLE_MIN_WIDTH and
    // ControlCB adds that minimum back.
    snprintf(text, sizeof(text), "%d", item + 5);
    return text;
}

const char *BallTypesItemCB(int item, MWinButton *, void *)
{
    static char text[8];
    if (item < 0 || item >= PUZZLE_MAX_BALL_TYPES)
        return "XXX";
    // Item 0 reads "1", so a puzzle with 5 ball types sits at item 4, as StartingCB selects with
    // numBallTypes - 1.
    snprintf(text, sizeof(text), "%d", item + 1);
    return text;
}

// The words of the number lists when the language texts lack them.
const char **AmountWords()
{
    // Static storage, so the returned pointers stay valid after the call; each call refills the
    // same strings, e.g. words[29] is "29", which with its terminator fits the 4 bytes.
    static char texts[kAmountItems][4];
    static const char *words[kAmountItems];
    for (int i = 0; i < kAmountItems; i++)
    {
        snprintf(texts[i], sizeof(texts[i]), "%d", i);
        words[i] = texts[i];
    }
    return words;
}

const char **LevelWords()
{
    // 12 bytes hold the longest text, "LEVEL 20", and its terminator.
    static char texts[kLevelItems][12];
    static const char *words[kLevelItems];
    for (int i = 0; i < kLevelItems; i++)
    {
        snprintf(texts[i], sizeof(texts[i]), "LEVEL %d", i + 1);
        words[i] = texts[i];
    }
    return words;
}

MWin *GetMWin(MWinScreens *screens)
{
    return screens ? screens->GetMWin() : nullptr;
}

// A null MWin shows nothing, so callers can pass GetMWin(screens) without testing it.
void Popup(MWin *mwin, const char *text)
{
    if (mwin)
        mwin->PopupMessageText(text);
}

// ---- Ways out -----------------------------------------------------------------------------------

void StartEditorCB()
{
    PuzzlesPrepareToStart();
}

void StartTestCB()
{
    // The test starts only when the puzzle could be prepared.
    if (PuzzlesPrepareToStart())
        PuzzlesStartTest(1);
}

const char *TypedName()
{
    // Without the name widget the stored name is used, so CpPropsApplyName finds it unchanged and
    // returns true without saving.
    return W(CPPROPS_NAME) ? W(CPPROPS_NAME)->TextEditGetTextOrEmpty() : GameState.puzzle.name;
}

// The typed name is applied before the way out; a refused one keeps the screen up.
bool ApplyTypedName(MWinScreens *screens)
{
    if (CpPropsApplyName(GetMWin(screens), TypedName()))
        return true;
    // On refusal the field is set back to the name the puzzle still has, so what is shown matches
    // its files; the caller then stays on the screen.
    if (W(CPPROPS_NAME))
        W(CPPROPS_NAME)->TextEditSetText(GameState.puzzle.name);
    return false;
}

void StartTest(MWinScreens *screens)
{
    if (ApplyTypedName(screens))
        AppGoFromMenusToGame(StartTestCB, 0);
}

void OpenHelpPage(MWinScreens *screens)
{
    // In full screen the program ends first: what was typed is kept.
    if (!EngScreenSettings.windowed)
    {
        // A refused name stops here, before anything is saved or the page is opened.
        if (!ApplyTypedName(screens))
            return;
        PuzzlesSaveToFile();
    }
    // A false return from MainGoOnline brings a popup and the screen stays as it was.
    if (!MainGoOnline(MAIN_WEB_PUZZLE_HELP, 0))
        Popup(GetMWin(screens), "COULD NOT FIND THE PUZZLE HELP PAGE");
}

void HelpAnsweredCB(MWin *mwin, char button, void *user)
{
    // Only button value 1 opens the page; any other answer leaves the screen as it is. `user` is
    // the screens pointer given to PopupYesNo in ControlCB.
    if (button == 1)
        OpenHelpPage(static_cast<MWinScreens *>(user));
}

bool SameName(const char *a, const char *b)
{
    // Names compare as file names with case ignored, so "Tower" and "TOWER" count as one name.
    return EngFileNamesEqualIgnoringCase(a, b);
}

} // namespace

MWinButton *CpPropsGetWidget(int widget)
{
    // Negative or too-large indices give nullptr, as do slots not filled by a build.
    return widget >= 0 && widget < CPPROPS_NUM_WIDGETS ? s_props.widgets[widget] : nullptr;
}

// ---- Names ----------------------------------------------------------------------------------------

void CpPropsCleanName(const char *typed, char *out, int size)
{
    if (!out || size < 1)
        return;
    // out is emptied first, so a null typed leaves an empty name rather than old contents.
    out[0] = 0;
    if (!typed)
        return;
    // Room for four bytes per name byte; the loop stops one short of the end so the terminator
    // always fits, and anything typed past that is ignored.
    char kept[PUZZLE_NAME_SIZE * 4] = "";
    int length = 0;
    for (const unsigned char *p = (const unsigned char *)typed; *p && length < (int)sizeof(kept) - 1; p++)
    {
        // Accented letters stay (a puzzle file's name carries them); undefined bytes of
        // the code page have no letter to keep.
        char letter[2] = {(char)*p, 0};
        char fileName[4];
        // Control bytes, DEL and the characters in the list are dropped, as is any byte
        // EngFileNameFromText turns down on its own.
        if (*p < 0x20 || *p == 0x7F || strchr("/\\:*?\"<>|", *p) ||
            !EngFileNameFromText(letter, fileName, sizeof(fileName)))
            continue;
        // Kept bytes are upper-cased one by one, e.g. "my/pz" becomes "MYPZ".
        kept[length++] = (char)EngFileUpperCase(*p);
    }
    kept[length] = 0;
    // Leading and trailing spaces and dots are cut: "  .AB. " keeps "AB".
    int first = 0;
    while (kept[first] == ' ' || kept[first] == '.')
        first++;
    int last = length;
    while (last > first && (kept[last - 1] == ' ' || kept[last - 1] == '.'))
        last--;
    // A longer base name would be saved but never listed again.
    if (last - first > PUZZLE_MAX_LISTED_NAME_LENGTH)
        last = first + PUZZLE_MAX_LISTED_NAME_LENGTH;
    // Cut to the limit, the end may again be a space or dot.
    while (last > first && (kept[last - 1] == ' ' || kept[last - 1] == '.'))
        last--;
    // Cut again to out's size minus one, so out is always terminated even when size is smaller
    // than the kept name; e.g. size 1 gives an empty string.
    int count = last - first < size - 1 ? last - first : size - 1;
    memcpy(out, kept + first, (size_t)count);
    out[count] = 0;
}

bool CpPropsIsNameTaken(const char *name)
{
    // A null or empty name is never taken.
    if (!name || !name[0])
        return false;
    // The own puzzle list is read again first, so a name saved since the last read is seen.
    PuzzlesLoadPuzzlesType(GAME_TYPE_MY_PUZZLES);
    for (int i = 0; i < PuzzlesGetNumPuzzles(GAME_TYPE_MY_PUZZLES); i++)
    {
        const _PuzzleListEntry *entry = PuzzlesGetListEntry(GAME_TYPE_MY_PUZZLES, i);
        if (entry && SameName(entry->name, name))
            return true;
    }
    return false;
}

bool CpPropsRefuseName(MWin *mwin, const char *name, const char *typed)
{
    // Checked in order, an empty or invalid name before a taken one; each refusal logs, shows one
    // popup and returns true, so only one message appears.
    if (!name || !name[0] || !PuzzlesIsValidName(name))
    {
        DebugError(ENG_FUNC, "Refused puzzle name <%s>", typed ? typed : "");
        Popup(mwin, "PLEASE ENTER A NAME FOR THE PUZZLE");
        return true;
    }
    if (CpPropsIsNameTaken(name))
    {
        DebugError(ENG_FUNC, "A puzzle named <%s> exists", name);
        Popup(mwin, "YOU ALREADY HAVE A PUZZLE WITH THAT NAME");
        return true;
    }
    return false;
}

bool CpPropsApplyName(MWin *mwin, const char *typed)
{
    _Puzzle &puzzle = GameState.puzzle;
    char name[PUZZLE_NAME_SIZE];
    CpPropsCleanName(typed, name, sizeof(name));
    // The same name after cleaning, case aside, ends here with no save; this also keeps
    // CpPropsIsNameTaken from finding the puzzle's own entry, e.g. "tower" typed for a puzzle
    // named "TOWER".
    if (SameName(name, puzzle.name))
        return true;
    if (CpPropsRefuseName(mwin, name, typed))
        return false;
    // A failed rename leaves the puzzle under its old name.
    char oldName[PUZZLE_NAME_SIZE];
    // Copied before the rename so the log line can give both names.
    EngSafeStrcpy(oldName, puzzle.name, sizeof(oldName));
    PuzzlesLoadTestingFile();
    if (!PuzzlesSaveRenamed(name))
    {
        // The popup explains the failure, and false keeps the caller on the screen.
        Popup(mwin, "COULD NOT SAVE PUZZLE FILE");
        return false;
    }
    // The set-up screen opens on the puzzle under its new name.
    if (puzzle.type == GAME_TYPE_MY_PUZZLES)
        MainSetCurrentOwnPuzzleName(puzzle.name);
    // The list for the puzzle's type is read again so it shows the new name.
    PuzzlesLoadPuzzlesType(puzzle.type);
    DebugInfo("Puzzle <%s> renamed <%s>", oldName, name);
    return true;
}

bool PuzzlePropertiesShow(MWinScreens *screens, const char *name)
{
    bool ok;
    // With a name, the own puzzle is loaded from its file; without one, a new puzzle is made under
    // a free name and saved at once.
    if (name)
        ok = PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, name);
    else
    {
        PuzzlesLoadPuzzlesType(GAME_TYPE_MY_PUZZLES);
        char fresh[PUZZLE_NAME_SIZE] = "UNTITLED";
        // Tries "UNTITLED", then "UNTITLED 2" and up: with "UNTITLED" and "UNTITLED 2" present,
        // the passes for 2 and 3 find them taken and the pass for 4 finds "UNTITLED 3" free.
        for (int number = 2; number < 1000; number++)
        {
            bool taken = false;
            for (int i = 0; i < PuzzlesGetNumPuzzles(GAME_TYPE_MY_PUZZLES) && !taken; i++)
                taken = SameName(PuzzlesGetListEntry(GAME_TYPE_MY_PUZZLES, i)->name, fresh);
            if (!taken)
                break;
            snprintf(fresh, sizeof(fresh), "UNTITLED %d", number);
        }
        // The save runs only when the reset worked.
        ok = PuzzlesReset(GAME_TYPE_MY_PUZZLES, fresh) && PuzzlesSaveToFile();
    }
    // Preparing runs only after a successful load or new save; any of the steps failing ends in
    // the log line and false, without a change of screen.
    ok = ok && PuzzlesPrepareToStart();
    if (!ok)
    {
        DebugError(ENG_FUNC, "Could not open puzzle <%s>", name ? name : "(new)");
        return false;
    }
    // A null screens still leaves the puzzle loaded and prepared and returns true.
    if (screens)
        screens->GotoScreen(plinx_screen_cp_props, nullptr);
    return true;
}

// ---- Layout ---------------------------------------------------------------------------------------

CpPropsCollectionController::CpPropsCollectionController()
{
    ClearButtonPointers();
}

void CpPropsCollectionController::ClearButtonPointers()
{
    s_props = {};
}

MWinCollection *CpPropsCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    // The table and s_props.widgets are passed with the same count, CPPROPS_NUM_WIDGETS, so each
    // table entry has a slot.
    s_props.collection = MWinBuildScreen(mwin, desktop, "CpProps", kNormal, CPPROPS_NUM_WIDGETS,
                                         s_props.widgets, &s_props.window, this);
    return s_props.collection;
}

// ---- Behaviour --------------------------------------------------------------------------------------

CpPropsCC::CpPropsCC(MWinScreens *screens)
{
    ClearButtonPointers();
    SetScreensVar(screens);
}

void CpPropsCC::StartingCB(void *data)
{
    _Puzzle &puzzle = GameState.puzzle;
    // Turns on the arrows of all eight choices; missing widgets are skipped.
    for (int widget : {CPPROPS_WIDTH, CPPROPS_BALL_TYPES, CPPROPS_MOVE_DOWN, CPPROPS_FALL_UP, CPPROPS_REMOVE_UP,
                       CPPROPS_LAND_UP, CPPROPS_DIFF, CPPROPS_LEVEL})
        if (W(widget))
            W(widget)->ChoiceSetShowArrows(true);
    if (MWinButton *name = W(CPPROPS_NAME))
    {
        // As many characters as a listed puzzle's name keeps: none typed is dropped.
        name->TextEditSetLength(PUZZLE_MAX_LISTED_NAME_LENGTH);
        name->TextEditSetText(puzzle.name);
    }
    // Out-of-range stored values are replaced before the choices read them, so ChoiceSetSel never
    // gets an item outside its list; e.g. a width above PUZZLE_MAX_WIDTH becomes 11.
    if (puzzle.width < PUZZLE_MIN_WIDTH || puzzle.width > PUZZLE_MAX_WIDTH)
        puzzle.width = 11;
    if (puzzle.numBallTypes < 1 || puzzle.numBallTypes > PUZZLE_MAX_BALL_TYPES)
        puzzle.numBallTypes = 5;
    if (W(CPPROPS_WIDTH))
    {
        W(CPPROPS_WIDTH)->ChoiceSetStringsCallback(kWidthItems, WidthItemCB, nullptr);
        // Item is width - PUZZLE_MIN_WIDTH; ControlCB turns the selection back into a width by
        // adding the minimum.
        W(CPPROPS_WIDTH)->ChoiceSetSel(puzzle.width - PUZZLE_MIN_WIDTH, 0);
    }
    if (W(CPPROPS_BALL_TYPES))
    {
        W(CPPROPS_BALL_TYPES)->ChoiceSetStringsCallback(PUZZLE_MAX_BALL_TYPES, BallTypesItemCB, nullptr);
        W(CPPROPS_BALL_TYPES)->ChoiceSetSel(puzzle.numBallTypes - 1, 0);
    }
    // The four move amounts are int8_t fields, each bound to its choice with kAmountItems items,
    // so the stored number and the choice's item are one value.
    struct
    {
        int widget;
        int8_t *amount;
        const char *name;
    } amounts[] = {{CPPROPS_MOVE_DOWN, &puzzle.moveDown, "MoveDown"},
                   {CPPROPS_LAND_UP, &puzzle.arcadeLandUp, "LandUp"},
                   {CPPROPS_REMOVE_UP, &puzzle.removeUp, "RemoveUp"},
                   {CPPROPS_FALL_UP, &puzzle.fallUp, "FallUp"}};
    for (const auto &amount : amounts)
        ScreensBindOptionChoice(W(amount.widget), amount.amount, kAmountItems, "Misc_NumbersFrom0To39List",
                                AmountWords(), amount.name);
    // LandUp is bound like the rest, then it and its label are hidden, so its value stays tied to
    // the choice but the row is not shown.
    for (int widget : {CPPROPS_LAND_UP_TEXT, CPPROPS_LAND_UP})
        if (W(widget))
            W(widget)->Hide();
    // No language list name is passed for difficulty, so kDifficultyWords gives its item texts.
    ScreensBindOptionChoice(W(CPPROPS_DIFF), &puzzle.difficulty, PUZZLE_NUM_DIFFICULTIES, nullptr,
                            const_cast<const char **>(kDifficultyWords), "Diff");
    if (MWinButton *level = W(CPPROPS_LEVEL))
    {
        // Clamped before the choice is tied to puzzle.level, so a stored 25 shows as "LEVEL 1".
        if (puzzle.level < 0 || puzzle.level >= kLevelItems)
            puzzle.level = 0;
        level->ChoiceSetStrings(kLevelItems, LevelWords());
        level->ChoiceRegisterIntVariable(&puzzle.level, 0);
    }
    if (W(CPPROPS_QUIT))
        W(CPPROPS_QUIT)->SetEscapeButtonForParentWindow();
    // The upload screen comes with the online part; until then its button stays off.
    PlinxScreens *registry = static_cast<PlinxScreens *>(GetScreens());
    // Send is enabled only when the screen registry has the upload screen; with no registry it
    // stays off.
    if (W(CPPROPS_SEND))
        W(CPPROPS_SEND)->SetEnabled(registry && registry->HasScreen(plinx_screen_send_puzzle));
}

void CpPropsCC::TickCB()
{
    MWin *mwin = GetMWin(GetScreens());
    // Skipped while a text field is active, so typing T into the name does not start a test.
    if (mwin && !mwin->IsTextEditActive() && EngKeyStates['T'] >= 2)
    {
        // The key state is reset so one press starts one test rather than one per tick.
        EngKeyStates['T'] = 0;
        StartTest(GetScreens());
    }
}

bool CpPropsCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    MWinScreens *screens = GetScreens();
    _Puzzle &puzzle = GameState.puzzle;
    // Width and ball types are written into GameState.puzzle on each change; the other choices
    // need no case here since they were bound in StartingCB.
    if (button == W(CPPROPS_WIDTH))
    {
        puzzle.width = button->ChoiceGetSel() + PUZZLE_MIN_WIDTH;
        return true;
    }
    if (button == W(CPPROPS_BALL_TYPES))
    {
        puzzle.numBallTypes = button->ChoiceGetSel() + 1;
        return true;
    }
    if (button == W(CPPROPS_EDIT))
    {
        if (ApplyTypedName(screens))
            AppGoFromMenusToGame(StartEditorCB, 0);
        return true;
    }
    if (button == W(CPPROPS_TEST))
    {
        StartTest(screens);
        return true;
    }
    if (button == W(CPPROPS_QUIT))
    {
        // Steps in order: name applied, puzzle saved, editor released, then the set-up screen; a
        // failure at either of the first two keeps the screen.
        if (!ApplyTypedName(screens))
            return true;
        // A puzzle that cannot be stored is not dropped: the screen stays with it.
        if (!PuzzlesSaveToFile())
        {
            Popup(GetMWin(screens), "COULD NOT SAVE PUZZLE FILE");
            return true;
        }
        PuzzlesReleaseEditor();
        ScreensGotoGameSetUp(screens);
        return true;
    }
    if (button == W(CPPROPS_SEND))
    {
        // Sent under the name it has now; a newly typed one is applied on the ways out.
        if (PuzzlesSaveToFile())
            screens->GotoScreen(plinx_screen_send_puzzle, nullptr);
        else
            Popup(GetMWin(screens), "COULD NOT SAVE PUZZLE FILE");
        return true;
    }
    if (button == W(CPPROPS_HELP))
    {
        // In a window the page opens at once; in full screen a yes/no popup comes first, and its
        // answer reaches HelpAnsweredCB with screens as the user pointer.
        if (EngScreenSettings.windowed)
            OpenHelpPage(screens);
        else if (MWin *mwin = GetMWin(screens))
            mwin->PopupYesNo(nullptr, "Exit game and view puzzle help ?", HelpAnsweredCB, screens);
        return true;
    }
    // Any other button, the bound choices included, falls through to false.
    return false;
}
