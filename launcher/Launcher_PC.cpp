// The launcher's back end: SDL's library and its display through the run-time loader, the dialog and the
// message box on the dialogs stand-in, the game and the install page through the shell.
// Sections: folders, libraries, starting the game, message box, dialog.
#include "Launcher.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlatDialogs.h"
#include "PlatRuntime.h"
#include "PlatShell.h"

static const char *const LAUNCHER_TITLE = "Plinx!";
static const char *const LAUNCHER_DIALOG_TITLE = "Graphics Check";
// Relative to the game folder; LauncherRunDialog joins it to GameFolder(ProgramFolder()) with a
// '/' to set the dialog's icon.
static const char *const LAUNCHER_ICON_FILE = "Data/PlinxIcon.png";

static struct
{
    // The SDL library while it is held, null otherwise: LoadSystemLibrary does nothing while it is
    // set, and LauncherFreeD3D9Library sets it back to null so that a later check loads the
    // library again.
    PlatLibrary *sdl;
} s_libraries = {nullptr};

// ---- Folders -----------------------------------------------------------------------------

// The launcher's own folder ("" when it cannot be read, with the reason on stderr).
static std::string ProgramFolder()
{
    char folder[PATH_MAX];
    // On failure the reason goes to stderr and the empty string is returned; LauncherStartGame
    // takes an empty folder to mean the launcher's folder is unknown.
    if (PlatShellGetProgramFolder(folder, sizeof(folder)))
        return folder;
    fprintf(stderr, "Plinx_Launcher: %s\n", PlatShellGetErrorText());
    return "";
}

// The folder that holds the game's Data; the launcher's own when there is none.
static std::string GameFolder(const std::string &programFolder)
{
    char folder[PATH_MAX];
    // When no folder holding the game's Data is found, the launcher's own folder is used, so the
    // page and icon paths are always built from some folder.
    if (PlatShellFindGameFolder(programFolder.c_str(), folder, sizeof(folder)))
        return folder;
    return programFolder;
}

// ---- Libraries ------------------------------------------------------------------------------

// Loads one library into *held; false when the system has none. A copy that the search
// finds in the launcher's own folder is not the system's: it does not count.
static bool LoadSystemLibrary(const char *soname, PlatLibrary **held)
{
    // A library already held counts as found and is not loaded a second time, so there is still
    // only one handle to free.
    if (*held)
        return true;
    PlatLibrary *library = PlatRuntimeLoadLibrary(soname);
    if (!library)
    {
        fprintf(stderr, "Plinx_Launcher: %s\n", PlatRuntimeGetErrorText());
        return false;
    }
    std::string path = PlatRuntimeGetLibraryPath(library);
    // The folder is the path up to its last '/': "/usr/lib/libSDL2-2.0.so.0" gives "/usr/lib". A
    // path with no '/' gives "", which skips the test below and keeps the library.
    std::string folder = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    char resolved[PATH_MAX];
    std::string program = ProgramFolder();
    // realpath resolves the library's folder first, and the result must equal the program folder's
    // text exactly for the copy to be rejected; if realpath fails, the copy is kept.
    if (!folder.empty() && realpath(folder.c_str(), resolved) && program == resolved)
    {
        fprintf(stderr, "Plinx_Launcher: %s was found only beside the launcher (%s)\n", soname, path.c_str());
        // The rejected copy is freed before returning, so *held stays null and nothing of it stays
        // loaded.
        PlatRuntimeFreeLibrary(library);
        return false;
    }
    *held = library;
    return true;
}

_LauncherMissing LauncherLoadD3D9Library()
{
    // Any failure to hold the system library, whether none was found or only the launcher's own
    // copy, is reported as the SDL library missing.
    if (!LoadSystemLibrary(LAUNCHER_SDL_LIBRARY, &s_libraries.sdl))
        return LAUNCHER_MISSING_SDL;
    return LAUNCHER_MISSING_NOTHING;
}

void LauncherFreeD3D9Library()
{
    // The display was opened through the library, so it is closed before the library is freed.
    PlatRuntimeCloseDisplay(s_libraries.sdl);
    PlatRuntimeFreeLibrary(s_libraries.sdl);
    s_libraries.sdl = nullptr;
}

bool LauncherOpenDisplay()
{
    // On success the display stays open until LauncherFreeD3D9Library; on failure SDL's reason
    // goes to stderr.
    if (PlatRuntimeOpenDisplay(s_libraries.sdl))
        return true;
    fprintf(stderr, "Plinx_Launcher: %s\n", PlatRuntimeGetErrorText());
    return false;
}

bool LauncherCanShowPixels()
{
    if (PlatRuntimeCanShowPixels(s_libraries.sdl))
        return true;
    fprintf(stderr, "Plinx_Launcher: %s\n", PlatRuntimeGetErrorText());
    return false;
}

bool LauncherCanCreateContext()
{
    char version[256];
    // The version text written into the buffer is not used here; the only answer is whether the
    // context could be made.
    if (PlatRuntimeCanCreateGLContext(s_libraries.sdl, version, sizeof(version)))
        return true;
    fprintf(stderr, "Plinx_Launcher: %s\n", PlatRuntimeGetErrorText());
    return false;
}

// ---- Message box --------------------------------------------------------------------------------

static void MessageEventCB(PlatDialog *dialog, int id, int event, int value, void *user)
{
    // The message box has a single button, so any click, Escape or the close button ends it as Ok.
    if (event == PLAT_DIALOG_CLICKED || event == PLAT_DIALOG_ESCAPE || event == PLAT_DIALOG_CLOSE)
        PlatDialogsEndModal(dialog, LAUNCHER_ID_OK);
}

// A message with an Ok button; on stderr when there is no display.
static void ShowMessage(const char *text)
{
    // The text always goes to stderr, even when it is also shown on a display.
    fprintf(stderr, "%s: %s\n", LAUNCHER_TITLE, text);
    if (!PlatDialogsHaveDisplay())
        return;
    PlatDialogInfo info = {LAUNCHER_TITLE, -1, -1, PlatDialogsUnitsToPixelsX(240), PlatDialogsUnitsToPixelsY(84),
                           -1, -1, -1, nullptr, 0, MessageEventCB, nullptr};
    PlatDialog *dialog = PlatDialogsCreate(&info);
    if (!dialog)
        return;
    // The label is 220 units wide at x 10 inside a 240-unit box, leaving 10 units on each side;
    // the Ok button at x 95 and 50 units wide is centred, since 95 + 25 = 120.
    PlatControlInfo label = {PLAT_CONTROL_LABEL, 100, PlatDialogsUnitsToPixelsX(10), PlatDialogsUnitsToPixelsY(8),
                             PlatDialogsUnitsToPixelsX(220), PlatDialogsUnitsToPixelsY(48), text, PLAT_ALIGN_LEFT, 0};
    PlatControlInfo ok = {PLAT_CONTROL_PUSH_BUTTON, LAUNCHER_ID_OK, PlatDialogsUnitsToPixelsX(95),
                          PlatDialogsUnitsToPixelsY(62), PlatDialogsUnitsToPixelsX(50), PlatDialogsUnitsToPixelsY(14),
                          "Ok", PLAT_ALIGN_CENTRE, 0};
    // The box runs modally only if both controls and the default button were set; it is destroyed
    // in every case.
    if (PlatDialogsAddControl(dialog, &label) && PlatDialogsAddControl(dialog, &ok) &&
        PlatDialogsSetDefaultButton(dialog, LAUNCHER_ID_OK))
        PlatDialogsRunModal(dialog);
    PlatDialogsDestroy(dialog);
}

// ---- Starting the game ----------------------------------------------------------------------------

bool LauncherStartGame()
{
    std::string program = ProgramFolder();
    std::string game = program + "/" + LAUNCHER_GAME_FILE;
    // The game is started with the game folder as its working folder. When the program folder is
    // unknown, no start is attempted and the message below says so.
    if (!program.empty() && PlatShellStartProgram(game.c_str(), GameFolder(program).c_str()))
        return true;
    // The shell's reason names the executable.
    std::string text = std::string("The game could not be started.\n\n") +
                       (program.empty() ? "The launcher's own folder is not known." : PlatShellGetErrorText());
    ShowMessage(text.c_str());
    return false;
}

static void OpenInstallPage()
{
    // For example "<game folder>/Data/Help/GraphicsRuntime.html"; if it cannot be opened, the path
    // and the shell's reason are shown together.
    std::string page = GameFolder(ProgramFolder()) + "/" + LAUNCHER_INSTALL_PAGE;
    if (!PlatShellOpen(page.c_str()))
    {
        std::string text = "The page could not be opened.\n\n" + page + "\n" + PlatShellGetErrorText();
        ShowMessage(text.c_str());
    }
}

// ---- Dialog ---------------------------------------------------------------------------------------

enum
{
    // Sizes are in dialog units and are turned into pixels with PlatDialogsUnitsToPixelsX/Y when
    // the dialog is built.
    DIALOG_WIDTH = 247,  // dialog units
    DIALOG_HEIGHT = 154, // dialog units
    ID_MISSING = 100,    // the labels
    ID_REMEDY = 101,
    ID_CLICK = 102,
};

// The texts that differ with what is missing: a library to install, or a display to
// start from.
struct PageTexts
{
    const char *click;
    const char *button;
};

static PageTexts PageTextsFor(_LauncherMissing missing)
{
    // Only a missing display gets the "what the game needs" texts; SDL, GL 3.3 and any other value
    // get the install texts.
    if (missing == LAUNCHER_MISSING_DISPLAY)
        return {"Click on this button to read what the game needs :", "What the game needs"};
    return {"Click on this button to read how to install it :", "How to install the graphics runtime"};
}

// One control of the dialog, in dialog units; its text is not stored here but comes from RowText
// with the missing part.
struct LayoutRow
{
    int kind;
    int id;
    int x, y, width, height; // dialog units
    int align;
};

// The messages take two lines each in the dialog's font.
static const LayoutRow s_layout[] = {
    {PLAT_CONTROL_LABEL, ID_MISSING, 8, 14, 231, 20, PLAT_ALIGN_CENTRE},
    {PLAT_CONTROL_LABEL, ID_REMEDY, 8, 38, 231, 20, PLAT_ALIGN_CENTRE},
    {PLAT_CONTROL_LABEL, ID_CLICK, 8, 64, 231, 12, PLAT_ALIGN_CENTRE},
    {PLAT_CONTROL_PUSH_BUTTON, LAUNCHER_ID_INSTALL_PAGE, 49, 81, 148, 16, PLAT_ALIGN_CENTRE},
    {PLAT_CONTROL_PUSH_BUTTON, LAUNCHER_ID_OK, 94, 133, 50, 14, PLAT_ALIGN_CENTRE},
    {PLAT_CONTROL_PUSH_BUTTON, LAUNCHER_ID_IGNORE, 191, 133, 49, 14, PLAT_ALIGN_CENTRE},
};

// Maps a control id to its text for this failure; an id with no text of its own gets "".
static const char *RowText(int id, _LauncherMissing missing)
{
    switch (id)
    {
    case ID_MISSING:
        return LauncherGetMissingText(missing);
    case ID_REMEDY:
        return LauncherGetRemedyText(missing);
    case ID_CLICK:
        return PageTextsFor(missing).click;
    case LAUNCHER_ID_INSTALL_PAGE:
        return PageTextsFor(missing).button;
    case LAUNCHER_ID_OK:
        return "Ok";
    case LAUNCHER_ID_IGNORE:
        return "&Ignore ...";
    default:
        return "";
    }
}

// The dialog procedure: every command closes the dialog with its id; Cancel, Escape and
// the close button count as Cancel.
static void LauncherDialogProc(PlatDialog *dialog, int id, int event, int value, void *user)
{
    // Escape and the close button end the dialog as Cancel. A click on Ok, the page button or
    // Ignore ends it with that button's id, and every other event is ignored.
    if (event == PLAT_DIALOG_ESCAPE || event == PLAT_DIALOG_CLOSE)
        PlatDialogsEndModal(dialog, LAUNCHER_ID_CANCEL);
    else if (event == PLAT_DIALOG_CLICKED &&
             (id == LAUNCHER_ID_OK || id == LAUNCHER_ID_INSTALL_PAGE || id == LAUNCHER_ID_IGNORE))
        PlatDialogsEndModal(dialog, id);
}

void LauncherConnectDialog()
{
    // Asking whether the dialogs have a display is what connects them; the answer itself is not
    // needed here.
    PlatDialogsHaveDisplay();
}

int LauncherRunDialog(_LauncherMissing missing)
{
    // Without a display the two texts go to stderr, and the dialog is still attempted; if it
    // cannot be created, the result is Cancel.
    if (!PlatDialogsHaveDisplay())
        fprintf(stderr, "%s: %s %s\n", LAUNCHER_DIALOG_TITLE, LauncherGetMissingText(missing),
                LauncherGetRemedyText(missing));
    PlatDialogInfo info = {LAUNCHER_DIALOG_TITLE, -1, -1, PlatDialogsUnitsToPixelsX(DIALOG_WIDTH),
                           PlatDialogsUnitsToPixelsY(DIALOG_HEIGHT), -1, -1, -1, nullptr, 0, LauncherDialogProc,
                           nullptr};
    PlatDialog *dialog = PlatDialogsCreate(&info);
    if (!dialog)
    {
        fprintf(stderr, "Plinx_Launcher: no dialog: %s\n", PlatDialogsGetErrorText());
        // Cancel is never LAUNCHER_ID_IGNORE, so LauncherWinMain does not start the game.
        return LAUNCHER_ID_CANCEL;
    }
    std::string icon = GameFolder(ProgramFolder()) + "/" + LAUNCHER_ICON_FILE;
    PlatDialogsSetIcon(dialog, icon.c_str());
    bool made = true;
    for (const LayoutRow &row : s_layout)
    {
        PlatControlInfo control = {row.kind,
                                   row.id,
                                   PlatDialogsUnitsToPixelsX(row.x),
                                   PlatDialogsUnitsToPixelsY(row.y),
                                   PlatDialogsUnitsToPixelsX(row.width),
                                   PlatDialogsUnitsToPixelsY(row.height),
                                   RowText(row.id, missing),
                                   row.align,
                                   0};
        // The && stops adding controls after the first one that fails, and the dialog then does
        // not run.
        made = made && PlatDialogsAddControl(dialog, &control);
    }
    made = made && PlatDialogsSetDefaultButton(dialog, LAUNCHER_ID_OK);
    // Cancel is the answer when the controls could not be made, so a half-built dialog never
    // starts the game.
    int command = LAUNCHER_ID_CANCEL;
    if (made)
        command = PlatDialogsRunModal(dialog);
    else
        fprintf(stderr, "Plinx_Launcher: no dialog controls: %s\n", PlatDialogsGetErrorText());
    PlatDialogsDestroy(dialog);
    // The page is opened only after the dialog is destroyed. The page command is still returned,
    // not Ignore, so LauncherWinMain ends without starting the game.
    if (command == LAUNCHER_ID_INSTALL_PAGE)
        OpenInstallPage();
    return command;
}
