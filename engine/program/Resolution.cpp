// Start-up settings: the record and its file, the defaults, applying the record to the
// screen, and the start-up dialog's run with the internet test that follows it.
// Sections: set-up, defaults, load and apply, save, dialog and internet test.
#include "Resolution.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngLanguages.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "EngPrefFolder.h"
#include "ResolutionDialog.h"

// Keeps one static record of start-up settings beside the values the program passes to
// ResolutionSetup, stores that record as a fixed-size file in the main preferences folder, and
// copies it into the engine's screen settings and window-creation parameters. ResolutionSetup must
// come first: loading, the dialog and the weekly check refuse to run while programId is 0, and
// ResolutionShutdown returns to that state. A load that fails any check leaves defaults in place
// and applies nothing; a save skips contents the file already holds and otherwise replaces the
// file only through a temporary copy. Online services come from hooks registered separately, with
// each missing entry filled by a local function that logs that the service is not available.
enum
{
    RESOLUTION_PATH_SIZE = 512,
    RESOLUTION_MESSAGE_SIZE = 640, // the longest message with the longest path
    INTERNET_REPLY_SIZE = 256,
    // The size handed to the internet test is below the reply buffer's 256 bytes, so a reply kept
    // within that size still leaves room in the buffer.
    INTERNET_REPLY_ALLOWED = 200,
};

// Joined to the main preferences folder by ResolutionGetFilePath to make the full path.
static const char s_fileName[] = "Resolution.dat";

// Zeroed before first use as a static, so IsSetup fails until ResolutionSetup runs;
// ResolutionShutdown restores exactly this zeroed state, the test hook included.
static struct
{
    ResolutionSetupValues setup; // programId 0: not set up
    ResolutionSettings settings;
    // Shared by every ResolutionGetFilePath call, so a returned path is overwritten by the next
    // call; snprintf cuts longer paths to 511 characters.
    char path[RESOLUTION_PATH_SIZE];
    char message[RESOLUTION_MESSAGE_SIZE];
    // Null outside tests; when set, it is called after the temporary file is written and before it
    // replaces the old one.
    void (*beforeReplaceHook)();
} s_resolution;

// ---- Set-up ----------------------------------------------------------------------------

bool ResolutionSetup(int programId, int programType, float programVersion, float settingsValue,
                     ResolutionLinkFn linkProvider, bool flag0, bool musicFlag, bool soundFlag, bool boardTextureFlag,
                     bool cardTextureFlag, ResolutionInternetTestFn internetTestHook, int extra1, int extra2)
{
    // Every argument is copied as given, nothing is checked and the result is always true; a
    // programId of 0 leaves the module counting as not set up.
    ResolutionSetupValues &setup = s_resolution.setup;
    setup.programId = programId;
    setup.programType = programType;
    setup.programVersion = programVersion;
    setup.settingsValue = settingsValue;
    setup.linkProvider = linkProvider;
    setup.flags[0] = flag0;
    setup.flags[1] = musicFlag;
    setup.flags[2] = soundFlag;
    setup.flags[3] = boardTextureFlag;
    setup.flags[4] = cardTextureFlag;
    setup.internetTestHook = internetTestHook;
    setup.extra[0] = extra1;
    setup.extra[1] = extra2;
    return true;
}

// A seam for tests alone, declared only in the test kit (TestkitSeams.h).
void ResolutionSetBeforeReplaceHookForTests(void (*hook)())
{
    s_resolution.beforeReplaceHook = hook;
}

void ResolutionShutdown()
{
    // The online hooks live in a separate record and survive this reset.
    memset(&s_resolution, 0, sizeof(s_resolution));
}

ResolutionSettings *ResolutionGetSettings()
{
    // Callers may change the live record through this pointer; the changes reach the screen only
    // at the next ResolutionSetSettings and the disk only at the next save.
    return &s_resolution.settings;
}

const ResolutionSetupValues *ResolutionGetSetupValues()
{
    return &s_resolution.setup;
}

static bool IsSetup(const char *function)
{
    if (s_resolution.setup.programId == 0)
    {
        DebugError(function, "Module not setup");
        return false;
    }
    return true;
}

const char *ResolutionGetFilePath()
{
    // Rebuilt on each call rather than cached, so a change of preferences folder is followed.
    snprintf(s_resolution.path, sizeof(s_resolution.path), "%s", PrefFolderGetMainFolderWithFileAppended(s_fileName));
    return s_resolution.path;
}

// ---- Defaults ------------------------------------------------------------------------------

bool ResolutionSetDefaults()
{
    ResolutionSettings &s = s_resolution.settings;
    int desktopWidth = 0, desktopHeight = 0, workWidth = 0, workHeight = 0;
    // The two calls differ only in their fifth argument; the first fills the full-screen size, the
    // second the windowed size.
    EngMiscGetDesktopDimensions_PC(nullptr, nullptr, &desktopWidth, &desktopHeight, false, true);
    EngMiscGetDesktopDimensions_PC(nullptr, nullptr, &workWidth, &workHeight, true, true);

    // The format value comes from set-up, so a record saved from these defaults passes the format
    // check when it is loaded again.
    s.formatValue = s_resolution.setup.settingsValue;
    s.programVersion = s_resolution.setup.programVersion;
    s.showStartupWindow = 1;
    memset(&s.lastVersionCheck, 0, sizeof(s.lastVersionCheck));
    s.windowed = 0;
    // A position of -1 is passed on unchanged to the window parameters whenever the window is
    // windowed.
    s.windowX = -1;
    s.windowY = -1;
    s.windowedWidth = workWidth;
    s.windowedHeight = workHeight;
    s.windowedDepth = 32;
    s.fullScreenWidth = desktopWidth;
    s.fullScreenHeight = desktopHeight;
    s.fullScreenDepth = 32;
    s.fullScreenRefresh = 60;
    s.windowedMultisampleType = 0;
    s.windowedMultisampleQuality = 0;
    s.fullScreenMultisampleType = 0;
    s.fullScreenMultisampleQuality = 0;
    s.reserved76 = 1;
    s.reserved77 = 1;
    s.languageFlag = 1;
    // ResolutionSetSettings turns 2 into SetGpuSync(true, 1); 0 would switch it off with method
    // -1.
    s.mouseSync = 2;
    s.cursorType = 1;
    s.soundOn = 1;
    s.reserved150 = 0;
    s.reserved231 = 0;
    s.musicOn = 1;
    s.internetTest[0] = RESOLUTION_INTERNET_TEST_NEEDED;
    s.internetTest[1] = RESOLUTION_INTERNET_TEST_NEEDED;
    s.internetTest[2] = 0;
    s.internetTest[3] = 0;
    memset(s.lastPlayerName, 0, sizeof(s.lastPlayerName));
    memset(s.reserved352, 0, sizeof(s.reserved352));
    s.reserved357 = 1;
    s.reserved358 = 0;
    s.fullScreenVerticalSync = 0;
    s.windowedVerticalSync = 0;
    // The language module's answer is the only way this function returns false.
    return EngLanguagesSetLangNameStringToEnglish(s.languageName, false, false);
}

// ---- Load and apply ------------------------------------------------------------------------

void ResolutionResetInternetTest()
{
    // Called when a loaded record was saved by another program version, so both test slots are
    // asked again.
    ResolutionSettings &s = s_resolution.settings;
    s.internetTest[0] = RESOLUTION_INTERNET_TEST_NEEDED;
    s.internetTest[1] = RESOLUTION_INTERNET_TEST_NEEDED;
    s.internetTest[2] = 0;
    s.internetTest[3] = 0;
}

// Whether a text field read from the file ends within its bytes and holds no control
// character: otherwise a reader runs on into the fields after it (a garbled name in
// the log and in the language search at every start).
static bool TextFieldIsSound(const char *field, size_t size)
{
    // Example: a field holding "ab" then a zero byte passes at index 2; a field of all 'a' bytes
    // reaches the end without a zero and fails, as does a field of size 0.
    for (size_t i = 0; i < size; i++)
    {
        if (field[i] == 0)
            return true;
        if ((unsigned char)field[i] < 32)
            return false;
    }
    return false;
}

// The text fields of an accepted file: a bad one is reported and replaced by its default
// (the language module's answer for the language name, no last player).
static void CheckTextFields(const char *function, ResolutionSettings &s)
{
    if (!TextFieldIsSound(s.languageName, sizeof(s.languageName)))
    {
        DebugError(function, "Bad language name in the settings file: English instead");
        // Cleared first so whatever the language module writes is followed by zero bytes rather
        // than leftover garbage.
        memset(s.languageName, 0, sizeof(s.languageName));
        EngLanguagesSetLangNameStringToEnglish(s.languageName, false, false);
    }
    if (!TextFieldIsSound(s.lastPlayerName, sizeof(s.lastPlayerName)))
    {
        DebugError(function, "Bad last player name in the settings file: none instead");
        memset(s.lastPlayerName, 0, sizeof(s.lastPlayerName));
    }
}

bool ResolutionLoadSettings()
{
    if (!IsSetup(ENG_FUNC))
        return false;
    // Everything is read into a local copy, so the live record is untouched unless the file passes
    // all the checks.
    const char *path = ResolutionGetFilePath();
    ResolutionSettings staging;
    bool accepted = false;
    EngFile file;
    // The checks short-circuit in order: the file opens, has exactly the record's size, reads
    // whole, and carries the format value given at set-up.
    if (file.OpenForReadingQuietly(path, false) && file.GetSize() == RESOLUTION_FILE_SIZE &&
        file.Read(&staging, RESOLUTION_FILE_SIZE, false) && staging.formatValue == s_resolution.setup.settingsValue)
    {
        CheckTextFields(ENG_FUNC, staging);
        s_resolution.settings = staging;
        // ResolutionSetSettings also checks the sizes and multisample values; its refusal counts
        // as a failed load.
        accepted = ResolutionSetSettings();
    }
    // Closed on every path, whether or not the open succeeded.
    file.Close();
    if (!accepted)
    {
        // Defaults are written to the record but not applied to the screen, and the caller learns
        // of the fallback only through the false result.
        ResolutionSetDefaults();
        return false;
    }
    // The record keeps the older version number until the next save stamps the current one.
    if (s_resolution.settings.programVersion != s_resolution.setup.programVersion)
        ResolutionResetInternetTest();
    return true;
}

// A window never larger than the work area (the record keeps what was asked for).
static void ReduceScreenToWorkArea()
{
    // A zero from the desktop query leaves that dimension as it was. Example: a work area of 1920
    // by 1040 and a screen of 1920 by 1080 gives 1920 by 1040.
    int workWidth = 0, workHeight = 0;
    EngMiscGetDesktopDimensions_PC(nullptr, nullptr, &workWidth, &workHeight, true, true);
    if (workWidth > 0 && EngScreenSettings.width > workWidth)
        EngScreenSettings.width = workWidth;
    if (workHeight > 0 && EngScreenSettings.height > workHeight)
        EngScreenSettings.height = workHeight;
}

// A multisample type the device interface names (none, non-maskable, 2 to 16 samples)
// with a quality level that is not negative.
static bool MultisampleValid(int32_t type, int32_t quality)
{
    const int32_t kMostSamples = 16;
    return type >= 0 && type <= kMostSamples && quality >= 0;
}

bool ResolutionSetSettings()
{
    ResolutionSettings &s = s_resolution.settings;
    // Nothing in the screen settings or window parameters changes when these checks fail.
    if (s.windowedWidth <= 0 || s.windowedHeight <= 0 || s.fullScreenWidth <= 0 || s.fullScreenHeight <= 0 ||
        s.windowedDepth <= 0 || s.fullScreenDepth <= 0)
    {
        DebugError(ENG_FUNC, "Bad resolution values");
        return false;
    }
    // A kind of anti-aliasing no device has would stop every start at the device.
    if (!MultisampleValid(s.windowedMultisampleType, s.windowedMultisampleQuality) ||
        !MultisampleValid(s.fullScreenMultisampleType, s.fullScreenMultisampleQuality))
    {
        DebugError(ENG_FUNC, "Bad multisample values");
        return false;
    }
    _EngScreenSettings &screen = EngScreenSettings;
    screen.windowed = s.windowed;
    if (s.windowed)
    {
        screen.width = s.windowedWidth;
        screen.height = s.windowedHeight;
        screen.depth = s.windowedDepth;
        screen.verticalSync = s.windowedVerticalSync;
        screen.multisampleType = s.windowedMultisampleType;
        screen.multisampleQuality = s.windowedMultisampleQuality;
        // Only the screen copy is reduced; the record and the window parameters below take the
        // reduced size from the screen.
        ReduceScreenToWorkArea();
    }
    else
    {
        screen.width = s.fullScreenWidth;
        screen.height = s.fullScreenHeight;
        screen.depth = s.fullScreenDepth;
        // Refresh is set only for full screen; in windowed mode the screen's earlier refresh stays
        // as it was.
        screen.refresh = s.fullScreenRefresh;
        screen.verticalSync = s.fullScreenVerticalSync;
        screen.multisampleType = s.fullScreenMultisampleType;
        screen.multisampleQuality = s.fullScreenMultisampleQuality;
    }
    if (eng_main_program)
        eng_main_program->SetGpuSync(s.mouseSync != 0, s.mouseSync - 1, true);

    // May be null, in which case only the screen settings are changed.
    _EngCreateWindowParms *parms = EngMainGetWindowSettings();
    if (parms)
    {
        parms->windowed = s.windowed;
        if (s.windowed)
        {
            // The stored position is used only in windowed mode; full-screen mode leaves the
            // parameters' position as it was.
            parms->x = s.windowX;
            parms->y = s.windowY;
        }
        parms->width = screen.width;
        parms->height = screen.height;
        parms->depth = screen.depth;
        parms->refresh = s.windowed ? -1 : s.fullScreenRefresh;
        parms->verticalSync = screen.verticalSync;
        parms->multisampleType = screen.multisampleType;
        parms->multisampleQuality = screen.multisampleQuality;
    }
    return true;
}

// The reverse of ResolutionSetSettings: the screen's current state is written into the half of the
// record for its mode, and the other half is left as it was.
void ResolutionUpdateSettingsFromCurrent()
{
    ResolutionSettings &s = s_resolution.settings;
    const _EngScreenSettings &screen = EngScreenSettings;
    s.windowed = screen.windowed;
    if (screen.windowed)
    {
        EngWindow *window = eng_main_program ? eng_main_program->GetMainWindow() : nullptr;
        int x = 0, y = 0;
        // If the position cannot be read, the previously stored position is kept.
        if (window && window->GetWindowPos(&x, &y))
        {
            s.windowX = x;
            s.windowY = y;
        }
        s.windowedWidth = screen.width;
        s.windowedHeight = screen.height;
        s.windowedDepth = screen.depth;
        s.windowedVerticalSync = (int8_t)screen.verticalSync;
        s.windowedMultisampleType = screen.multisampleType;
        s.windowedMultisampleQuality = screen.multisampleQuality;
    }
    else
    {
        s.fullScreenWidth = screen.width;
        s.fullScreenHeight = screen.height;
        s.fullScreenDepth = screen.depth;
        s.fullScreenRefresh = screen.refresh;
        s.fullScreenVerticalSync = (int8_t)screen.verticalSync;
        s.fullScreenMultisampleType = screen.multisampleType;
        s.fullScreenMultisampleQuality = screen.multisampleQuality;
    }
    // The screen values above are already stored; only the sync method is skipped without a main
    // program.
    if (!eng_main_program)
    {
        DebugError(ENG_FUNC, "No main program");
        return;
    }
    // The reverse of the mouseSync - 1 passed in ResolutionSetSettings: method 1 is stored as 2.
    s.mouseSync = eng_main_program->GetGpuSyncMethod() + 1;
}

void ResolutionApplyDeviceSettingsToWindow()
{
    EngWindow *window = eng_main_program ? eng_main_program->GetMainWindow() : nullptr;
    if (!window)
        return;
    const ResolutionSettings &s = s_resolution.settings;
    // Both the windowed and the full-screen values are passed; -1 stands in the windowed refresh
    // position.
    window->SetDeviceSettings(s.windowedWidth, s.windowedHeight, s.windowedDepth, -1, s.windowX, s.windowY,
                              s.fullScreenWidth, s.fullScreenHeight, s.fullScreenDepth, s.fullScreenRefresh);
}

// ---- Save ----------------------------------------------------------------------------------

// Saved again: a later failure is news to the player.
static void ForgetSaveNotices()
{
    // The titles must match those given to EngMiscShowNotice below, or a later failure would stay
    // forgotten.
    EngMiscForgetNoticesTitled("Problem Creating to Resolution File");
    EngMiscForgetNoticesTitled("Problem Writing to Resolution File");
}

bool ResolutionSaveSettings()
{
    ResolutionSettings &s = s_resolution.settings;
    // Stamped before the comparison, so a change of program version alone makes the record differ
    // from the file.
    s.programVersion = s_resolution.setup.programVersion;
    const char *path = ResolutionGetFilePath();
    if (EngScreenSettings.windowed)
        ReduceScreenToWorkArea();

    // Settings the file already holds are not written again: a start saves them several
    // times over, and each save waits for the disk.
    if (EngFileHoldsBytes(path, &s, RESOLUTION_FILE_SIZE))
    {
        ForgetSaveNotices();
        return true;
    }
    // The new contents go to a temporary file first; only a complete file replaces the old
    // one, so a failure (or a crash) on the way leaves the last good settings in place.
    // A failure is a notice: the player hears of it once and the program goes on with
    // the settings it has (a popup here would close the program, whose shut-down saves
    // again).
    char temporary[ENG_FILE_PATH_SIZE];
    EngFile file;
    if (!EngFileCreateReplacement(file, path, temporary))
    {
        snprintf(s_resolution.message, sizeof(s_resolution.message),
                 "Could not create file  %s  . \n\n Ensure the disk is not full and has writing permission.", path);
        EngMiscShowNotice(ENG_POPUP_ERROR, "Problem Creating to Resolution File", s_resolution.message);
        return false;
    }
    bool written = file.Write(&s, RESOLUTION_FILE_SIZE);
    // Runs only after a complete write, so a test can act between writing and replacing.
    if (written && s_resolution.beforeReplaceHook)
        s_resolution.beforeReplaceHook();
    if (written)
        written = EngFileCommitReplacement(file, temporary, path);
    else
    {
        // A failed write closes and deletes the temporary file, leaving the old file untouched.
        file.Close();
        EngFileDelete(temporary, false);
    }
    // Reached both by a failed write and by a failed commit; both report with the same notice
    // title.
    if (!written)
    {
        snprintf(s_resolution.message, sizeof(s_resolution.message), "Could not write to file  %s  .", path);
        EngMiscShowNotice(ENG_POPUP_ERROR, "Problem Writing to Resolution File", s_resolution.message);
        return false;
    }
    ForgetSaveNotices();
    return true;
}

// ---- Weekly check, dialog and internet test ------------------------------------------------

// ---- The online services ------------------------------------------------------------------------

static const char s_onlineNotAvailable[] = "The online service is not available.";

// Registered by the program; kept apart from the settings, which a Shutdown clears.
static struct
{
    // Not owned here; whatever it points to must stay valid for as long as the hooks are used.
    const _ResolutionOnlineHooks *hooks;
} s_online = {nullptr};

// Returns false in every case; only a non-null date is logged.
static bool NoWeeklyCheck(_EngMiscDate *date, int programName, float version, int programType)
{
    if (!date)
        return false;
    DebugError("UpdaterCheckForNewVersionWeekly", "%s", s_onlineNotAvailable);
    return false;
}

static bool NoVersionCheck(int programName, float version, int programType)
{
    DebugError("UpdaterCheckForNewVersion", "%s", s_onlineNotAvailable);
    return false;
}

static bool NoInternetTest(char *text, int size)
{
    DebugError("UpdaterTestInternetConnection", "%s", s_onlineNotAvailable);
    // The message is copied only when there is room for more than the terminating zero.
    if (text && size > 1)
        EngSafeStrcpy(text, s_onlineNotAvailable, (size_t)size);
    return false;
}

static void NoWebPage(const char *url)
{
    DebugError("VariousGoOnline", "%s <%s>", s_onlineNotAvailable, EngStringOrNone(url));
}

// Entries follow the structure's order: weekly check, version check, internet test, web page.
static const _ResolutionOnlineHooks s_noOnlineHooks = {NoWeeklyCheck, NoVersionCheck, NoInternetTest, NoWebPage};

void ResolutionSetOnlineHooks(const _ResolutionOnlineHooks *hooks)
{
    // Passing null brings back the local functions that report the service as unavailable.
    s_online.hooks = hooks;
}

const _ResolutionOnlineHooks *ResolutionGetOnlineHooks()
{
    // One static copy is rebuilt on each call, so every caller shares the same pointer; a
    // registered table with, say, only the internet test set gets the local functions for the
    // other three entries.
    static _ResolutionOnlineHooks complete;
    const _ResolutionOnlineHooks *hooks = s_online.hooks ? s_online.hooks : &s_noOnlineHooks;
    complete.checkForNewVersionWeekly =
        hooks->checkForNewVersionWeekly ? hooks->checkForNewVersionWeekly : NoWeeklyCheck;
    complete.checkForNewVersion = hooks->checkForNewVersion ? hooks->checkForNewVersion : NoVersionCheck;
    complete.testInternetConnection = hooks->testInternetConnection ? hooks->testInternetConnection : NoInternetTest;
    complete.openWebPage = hooks->openWebPage ? hooks->openWebPage : NoWebPage;
    return &complete;
}

// ---- Version check and internet test --------------------------------------------------------------

bool ResolutionDoWeeklyVersionCheck()
{
    if (!IsSetup(ENG_FUNC))
        return false;
    const ResolutionSetupValues &setup = s_resolution.setup;
    // A programId of 19 returns false without loading, checking or saving.
    if (setup.programId == 19)
        return false;
    // Loaded first so the hook sees the stored date of the last check; a failed load gives
    // defaults, whose date is all zeros.
    ResolutionLoadSettings();
    bool newVersion = ResolutionGetOnlineHooks()->checkForNewVersionWeekly(
        &s_resolution.settings.lastVersionCheck, setup.programId, setup.programVersion, setup.programType);
    // Saves whatever date the hook wrote into the record.
    ResolutionSaveSettings();
    return newVersion;
}

void ResolutionRunInternetTest()
{
    const ResolutionSetupValues &setup = s_resolution.setup;
    // Slot 0 serves programType 0 and slot 1 every other type. The reference points into the live
    // record, so the result reaches the disk only at a later save.
    uint8_t &state = s_resolution.settings.internetTest[setup.programType == 0 ? 0 : 1];
    // A test already passed or declined is never asked again until ResolutionResetInternetTest or
    // defaults set it back.
    if (state != RESOLUTION_INTERNET_TEST_NEEDED)
        return;
    EngMiscShowPopupMessage(ENG_POPUP_PLAIN, "Internet Test",
                            "Performing a test needed for the game's online features.\n\nIf your firewall system "
                            "pops up a message, be sure to choose   ALLOW   or   UNBLOCK   to give the program "
                            "access to the internet.");
    // Repeats until a test passes or the player declines another try.
    for (;;)
    {
        // A fresh empty reply on each try, so an earlier failure's text is not shown again.
        char reply[INTERNET_REPLY_SIZE] = "";
        bool passed = ResolutionGetOnlineHooks()->testInternetConnection(reply, INTERNET_REPLY_ALLOWED);
        // The program's own check runs only after the connection test passes, and its answer
        // decides the result.
        if (passed && setup.internetTestHook)
            passed = setup.internetTestHook(0);
        if (passed)
        {
            EngMiscShowPopupMessage(ENG_POPUP_PLAIN, "Internet Test", "Connection to the internet okay.");
            state = RESOLUTION_INTERNET_TEST_PASSED;
            return;
        }
        // When the connection passed but the program's check failed, this shows whatever text the
        // connection test left in the reply.
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Internet Test Failed", reply);
        bool again = ResolutionAskYesNo_PC("Internet Test Failed",
                                           "Try Again ?\n\nIf you select no, you may have problems using the "
                                           "internet features of the game.");
        if (!again)
        {
            state = RESOLUTION_INTERNET_TEST_DECLINED;
            return;
        }
    }
}

signed char ResolutionDoDialog()
{
    if (!IsSetup(ENG_FUNC))
        return 0;
    // Rebuilt here as well, although ResolutionLoadSettings rebuilds it again.
    ResolutionGetFilePath();
    ResolutionLoadSettings();
    signed char result = ResolutionDialogRun();
    // A result of 0 or below returns before anything is applied or saved; only positive results
    // are applied and written.
    if (result < 1)
        return result;
    ResolutionSetSettings();
    ResolutionSaveSettings();
    return result;
}
