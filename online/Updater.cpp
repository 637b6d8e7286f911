// The updater: the version-check address, reading and judging its reply, the check's
// windows, the installer download with its progress window and the move to the desktop.
// Relies on the blocking URL reads, the SWin helper windows and the platform back end
// in UpdaterDownload_PC.cpp.
//
// Sections: program names, address and reply, the check, the download.
#include "Updater.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngInternet.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngPrefFolder.h"
#include "EngProgram.h"
#include "SWin.h"
#include "ScoresMain.h"
#include "UpdaterInternal.h"
#include "UpdaterReply.h"

namespace
{

// Appended to OnlineGetBaseAddress both for the version check, with its query, and for the
// internet test, without one.
const char kCheckScript[] = "/cgi-bin/common/updater/CheckVersionV2.cgi";
const char kPlatform[] = "PC";
// Created in the per-user main folder; deleted before each try and after any failure, and moved to
// the desktop only when complete.
const char kPartFileName[] = "Download.part";
// Applies to the version-check reads only; the installer download is stopped by the stall watch or
// Cancel instead.
const int32_t kReadTimeoutSeconds = 5;
const double kNoticeSeconds = 2.0;
// A smaller download is an error page, not an installer.
const uint32_t kSmallestDownloadBytes = 2047;
// "Latest_" then "Latest_2_" .. "Latest_9_" in front of a name already on the desktop.
const int kMostLatestNames = 9;

// Indexed by the program number the caller passes in; the nullptr entries at 0 and 16 make those
// numbers read as unknown in UpdaterGetProgramName.
const char *const kProgramNames[] = {
    nullptr,       "MarbleTide", "Plinx",          "TileTower",   "CardIsles",          "GemCascade",
    "WordOrchard", "BlockDrift", "PipeWorks",      "StarLanes",   "OrbitGolfClassic",   "PocketPool",
    "WordOrchardClassic", "LanternMaze", "PipeWorksClassic", "OrbitGolf", nullptr, "GemCascadeDeluxe",
};
// 18 entries, so the numbers 0 to 17 pass the bounds check and the nullptr test does the rest.
const int kNumProgramNames = (int)(sizeof(kProgramNames) / sizeof(kProgramNames[0]));
// Indexed by programType: 0 sends "full", 1 sends "trial"; any other value is refused in
// UpdaterSetupUrl.
const char *const kProgramTypes[] = {"full", "trial"};

// The one state the whole updater shares: the check, the download, the progress callback and the
// window callbacks pass their data through it instead of through parameters, so only one check or
// download may run at a time (see BusyScope).
struct UpdaterState
{
    char url[512];
    char reply[UPDATER_REPLY_SIZE];
    _UpdaterReply parsed;
    char lastError[256];
    char link[UPDATER_LINK_SIZE];    // the link being downloaded
    // Kept here because the exit callback that starts the pending download takes no argument.
    char pendingLink[UPDATER_LINK_SIZE]; // a catalogue download waiting for the game to end
    char fileName[UPDATER_FILE_NAME_SIZE];
    // UpdaterGetProgramNameLowerCase returns this buffer, so each call overwrites the previous
    // result; names are cut to 31 characters.
    char lowerName[32];
    char downloadedPath[1024];
    char resultText[512];
    // Chooses the wording of resultText: set when the caller gave a link, clear for the link of
    // the version check.
    uint8_t linkGiven;
    uint8_t downloadRequested;
    uint8_t busy; // a check or a download runs (its windows pump the desktop's events)
    // The window that is open now; the text, pump and progress code look only here. OpenWindow
    // sets it and CloseWindow clears it.
    SWin *window;
    // -1 while the current window has no label to write into.
    int textIndex;
    // Reset before each download so that the byte and time marks of an earlier try do not count.
    _UpdaterStallWatch stall;
};
UpdaterState s_updater = {};

void SetLastError(const char *text)
{
    EngSafeStrcpy(s_updater.lastError, text, sizeof(s_updater.lastError));
}

// ---- Windows --------------------------------------------------------------------------

void UpdaterPumpWindowMessages()
{
    // The window is looked at again each pass: an event handled here may have closed it.
    for (int pass = 0; pass < 100 && s_updater.window; pass++)
    {
        // The loop continues only while the call returns 2, and for at most 100 passes, so a
        // stream of events cannot keep the caller here.
        int handled = s_updater.window->ProcessAnyWindowsMessages();
        if (handled != 2)
            break;
    }
    // A short sleep on every call, so loops that pump repeatedly, such as UpdaterHold, do not spin
    // the processor flat out.
    EngMiscSleepSeconds(0.0001);
}

void UpdaterSetText(const char *text)
{
    if (s_updater.window && s_updater.textIndex >= 0)
        s_updater.window->SetButtonText(s_updater.textIndex, text);
    // Pumps even when there is no label, so a caller that only wants the window kept alive can use
    // it too.
    UpdaterPumpWindowMessages();
}

// Keeps the window responsive while a notice shows.
void UpdaterHold(double seconds)
{
    // Clock-based; the wait ends early once the player closes the window, since IsCreated then
    // fails.
    double end = EngMiscGetClock_PC() + seconds;
    while (EngMiscGetClock_PC() < end && s_updater.window && s_updater.window->IsCreated())
        UpdaterPumpWindowMessages();
}

// The check's last word in its window for a moment, and in the log as the player read it.
void UpdaterShowNotice(const char *text)
{
    DebugInfo("Updating: %s", text);
    UpdaterSetText(text);
    UpdaterHold(kNoticeSeconds);
}

void UpdaterCloseCB(SWin *window, void *)
{
    window->QuitWindowLoop();
}

void UpdaterDownloadCB(SWin *window, void *)
{
    s_updater.downloadRequested = 1;
    // The flag is read by UpdaterCheckForNewVersion after RunWindowLoop returns; quitting the loop
    // alone would look like Close.
    window->QuitWindowLoop();
}

void UpdaterCancelDownloadCB(SWin *window, void *)
{
    DebugInfo("Download cancelled.");
    // Ends the loop; the progress callback then sees IsQuitting and returns 1, which stops the
    // transfer.
    window->QuitWindowLoop();
}

bool OpenWindow(SWin *window, const char *title, int width, int height)
{
    SWinCreateInfo info = {};
    info.title = title;
    info.x = -1;
    info.y = -1;
    info.width = width;
    info.height = height;
    info.red = info.green = info.blue = 0.94f;
    // A window that cannot be created leaves s_updater.window as it was.
    if (!window->CreateMainWindow(&info))
        return false;
    s_updater.window = window;
    // A fresh window has no label yet, so a label index of an earlier window is never addressed.
    s_updater.textIndex = -1;
    return true;
}

void CloseWindow(SWin *window)
{
    if (window->IsCreated())
        window->DestroyMainWindow();
    // Only the current window is forgotten, so closing some other window leaves the tracking
    // alone.
    if (s_updater.window == window)
    {
        s_updater.window = nullptr;
        s_updater.textIndex = -1;
    }
}

// Marks a check or a download as running for its scope. Their windows pump every event
// of the desktop, so a second press of the start-up settings' "Check for New Version"
// would otherwise start a check inside the running one and take its windows away.
struct BusyScope
{
    bool entered;
    // entered is false when another check or download already holds the flag; the destructor then
    // leaves the flag to its owner.
    explicit BusyScope(const char *function) : entered(!s_updater.busy)
    {
        if (entered)
            s_updater.busy = 1;
        else
            DebugInfo("%s: a version check or download is already running", function);
    }
    ~BusyScope()
    {
        if (entered)
            s_updater.busy = 0;
    }
};

} // namespace

// ---- Program names --------------------------------------------------------------------

const char *UpdaterGetProgramName(int programName)
{
    if (programName < 0 || programName >= kNumProgramNames || !kProgramNames[programName])
    {
        DebugError(ENG_FUNC, "Unknown program name %d", programName);
        return nullptr;
    }
    return kProgramNames[programName];
}

const char *UpdaterGetProgramNameLowerCase(int programName)
{
    const char *name = UpdaterGetProgramName(programName);
    if (!name)
        return nullptr;
    size_t i = 0;
    // Only the ASCII capitals A to Z are lowered; for example "PocketPool" becomes "pocketpool".
    for (; name[i] && i < sizeof(s_updater.lowerName) - 1; i++)
        s_updater.lowerName[i] = (name[i] >= 'A' && name[i] <= 'Z') ? (char)(name[i] - 'A' + 'a') : name[i];
    s_updater.lowerName[i] = 0;
    return s_updater.lowerName;
}

// ---- Address and reply -------------------------------------------------------------------

bool UpdaterSetupUrl(int programName, float version, int programType)
{
    const char *name = UpdaterGetProgramName(programName);
    if (!name)
        return false;
    if (programType < 0 || programType >= (int)(sizeof(kProgramTypes) / sizeof(kProgramTypes[0])))
    {
        DebugError(ENG_FUNC, "Unknown program type %d", programType);
        return false;
    }
    // Rejects NaN, infinities and negatives before formatting; the version is sent with three
    // decimals, so 1.25 goes as "version=1.250".
    if (!std::isfinite(version) || version < 0 || version > 1000000.0f)
    {
        DebugError(ENG_FUNC, "Invalid version");
        return false;
    }
    int written = snprintf(s_updater.url, sizeof(s_updater.url), "%s%s?platform=%s&program=%s&program_type=%s&version=%.3f",
                           OnlineGetBaseAddress(), kCheckScript, kPlatform, name, kProgramTypes[programType],
                           (double)version);
    // A negative result or one at least the buffer size means the address was cut; it is emptied
    // so UpdaterGetUrl never returns a partial address.
    if (written < 0 || written >= (int)sizeof(s_updater.url))
    {
        DebugError(ENG_FUNC, "URL too long");
        s_updater.url[0] = 0;
        return false;
    }
    return true;
}

const char *UpdaterGetUrl()
{
    return s_updater.url;
}

const char *UpdaterGetLastError()
{
    return s_updater.lastError;
}

bool UpdaterReadURL(const char *url, bool test)
{
    s_updater.lastError[0] = 0;
    // Cleared first so that a failed read leaves no newVersion flag or link of an earlier check
    // behind.
    memset(&s_updater.parsed, 0, sizeof(s_updater.parsed));
    if (!EngInternetIsConnected())
    {
        SetLastError("No connection to the internet found");
        return false;
    }
    uint32_t count = 0;
    char reason[200] = "";
    if (!EngInternetReadURL(url, s_updater.reply, sizeof(s_updater.reply), &count, reason, (int)sizeof(reason),
                            nullptr, kReadTimeoutSeconds))
    {
        DebugError(ENG_FUNC, "Could not read result from the URL %s", reason);
        SetLastError("Could not read result from the URL");
        return false;
    }
    // Test mode proves only that the server answered; the reply is left unparsed.
    if (test)
        return true;
    if (!UpdaterParseReply(s_updater.reply, count, &s_updater.parsed))
    {
        SetLastError("Error returned from the URL");
        return false;
    }
    return true;
}

bool UpdaterTestInternetConnection(char *text, int size)
{
    char url[512];
    // Builds its own address, so the one stored by UpdaterSetupUrl stays as it was; the reply
    // buffer and the parsed reply are still reset by the read.
    snprintf(url, sizeof(url), "%s%s", OnlineGetBaseAddress(), kCheckScript);
    bool ok = UpdaterReadURL(url, true);
    // The 16-character success text is written only when size exceeds 32.
    if (ok && text && size > 32)
        EngSafeStrcpy(text, "Internet Test Ok", (size_t)size);
    else if (!ok && text && size > 1)
        EngSafeStrcpy(text, s_updater.lastError, (size_t)size);
    return ok;
}

// ---- The check ----------------------------------------------------------------------------------

bool UpdaterCheckForNewVersionWeekly(_EngMiscDate *date, int programName, float version, int programType)
{
    if (!date)
        return false;
    _EngMiscDate today;
    EngMiscGetCurrentDate(&today);
    _EngMiscDate weekAgo = today;
    // weekAgo ends seven days before today. With today the 10th and weekAgo the 3rd, a stored 5th
    // skips the check, a stored 3rd (not after weekAgo) runs it, and a stored 12th (after today)
    // runs it too.
    for (int day = 0; day < 7; day++)
        EngMiscGetPreviousDay(&weekAgo);
    // A stored date that cannot be read, or that lies ahead (the clock was wrong), does
    // not hold the check back for ever.
    bool readable = date->year != 0 && EngMiscIsDateValid(date, false);
    if (readable && EngMiscIsDateAfterDate(*date, weekAgo) && !EngMiscIsDateAfterDate(*date, today))
        return false;
    // Stored first: an unreachable server costs one check a week, not one every start.
    *date = today;
    return UpdaterCheckForNewVersion(programName, version, programType);
}

static bool UpdaterDownload(const char *link);

bool UpdaterCheckForNewVersion(int programName, float version, int programType)
{
    BusyScope busy("UpdaterCheckForNewVersion");
    // A check that is already running makes this call return false at once, without opening a
    // window.
    if (!busy.entered)
        return false;
    SWin window;
    if (!OpenWindow(&window, "Updating", 400, 90))
        return false;
    s_updater.textIndex = window.AddButtonToWindow(SWIN_LABEL, 0, 22, 400, 20,
                                                   EngLanguagesGetStringOrDefault("Updater_CheckingForUpdates",
                                                                                  "Checking for updates ..."));
    window.SetButtonTextAlign(s_updater.textIndex, SWIN_ALIGN_CENTRE);
    UpdaterPumpWindowMessages();

    if (!UpdaterSetupUrl(programName, version, programType) || !UpdaterReadURL(s_updater.url, false))
    {
        UpdaterShowNotice(EngLanguagesGetStringOrDefault("Updater_CheckFailed", "Check Failed."));
        CloseWindow(&window);
        return false;
    }
    if (!s_updater.parsed.newVersion)
    {
        UpdaterShowNotice(
            EngLanguagesGetStringOrDefault("Updater_NoNewVersionExists", "No new version exists at this time."));
        CloseWindow(&window);
        return false;
    }
    // Closed before the answer opens, because s_updater.window tracks one window at a time.
    CloseWindow(&window);

    // The answer: the server's message, and the player decides.
    SWin answer;
    if (!OpenWindow(&answer, "Updating", 640, 420))
        return false;
    s_updater.textIndex = answer.AddButtonToWindow(SWIN_EDIT, 20, 20, 600, 320, s_updater.parsed.message);
    answer.AddPushButtonWithCallback(480, 360, 140, 20, "Close", UpdaterCloseCB);
    // Without a link there is nothing to download, so only Close is offered.
    if (s_updater.parsed.link[0])
        answer.AddPushButtonWithCallback(20, 360, 140, 20, "Download", UpdaterDownloadCB);
    // Reset both before and after the loop, so a press from an earlier window can never count as a
    // Download.
    s_updater.downloadRequested = 0;
    answer.RunWindowLoop();
    bool download = s_updater.downloadRequested != 0;
    s_updater.downloadRequested = 0;
    CloseWindow(&answer);
    if (!download)
        return false;
    // Calls UpdaterDownload directly: this check already holds the busy flag, so
    // UpdaterStartDownload would refuse.
    return UpdaterDownload(nullptr);
}

// ---- The download -------------------------------------------------------------------------------

bool UpdaterIsDownloadStalled(_UpdaterStallWatch *watch, double nowSeconds, uint64_t receivedBytes)
{
    // A gap between progress reports longer than the report gap moves the mark forward by that
    // gap, so time without any report does not count towards a stall.
    if (watch->started && nowSeconds - watch->lastSeconds > UPDATER_STALL_REPORT_GAP_SECONDS)
        watch->markSeconds += nowSeconds - watch->lastSeconds;
    watch->lastSeconds = nowSeconds;
    // The mark is reset, and the call reports no stall, on the first report, when the byte count
    // goes backwards (the transfer restarted), or after UPDATER_STALL_BYTES more bytes; only a
    // failure to gain that many bytes within UPDATER_STALL_SECONDS of the mark counts as a stall.
    if (!watch->started || receivedBytes < watch->markBytes ||
        receivedBytes - watch->markBytes >= UPDATER_STALL_BYTES)
    {
        watch->started = 1;
        watch->markSeconds = nowSeconds;
        watch->markBytes = receivedBytes;
        return false;
    }
    return nowSeconds - watch->markSeconds > UPDATER_STALL_SECONDS;
}

namespace
{

int UpdaterDownloadProgressCB(void *, uint64_t totalBytes, uint64_t receivedBytes)
{
    // Returning 1 stops the transfer; a closed window or a pressed Cancel ends the download here.
    if (!s_updater.window || s_updater.window->IsQuitting())
        return 1;
    if (UpdaterIsDownloadStalled(&s_updater.stall, EngMiscGetClock_PC(), receivedBytes))
    {
        DebugError(ENG_FUNC, "Less than %llu bytes received in %.0f seconds", (unsigned long long)UPDATER_STALL_BYTES,
                   UPDATER_STALL_SECONDS);
        return 1;
    }
    // Rounded to tenths: 1 byte of 3 gives 333.33, which rounds to 333 and shows as 33.3%; an
    // unknown total shows 0.0%.
    double percent = totalBytes > 0 ? std::round((double)receivedBytes * 1000.0 / (double)totalBytes) / 10.0 : 0.0;
    char text[160];
    if (s_updater.fileName[0])
        snprintf(text, sizeof(text), "Downloading %s (%.1f%%) ...", s_updater.fileName, percent);
    else
        snprintf(text, sizeof(text), "Downloading (%.1f%%) ...", percent);
    UpdaterSetText(text);
    // Checked again because UpdaterSetText pumps events, and Cancel may have been pressed during
    // that pump.
    return s_updater.window && !s_updater.window->IsQuitting() ? 0 : 1;
}

// The first free place on the desktop for `name`: the name itself, then "Latest_" and
// "Latest_2_" .. "Latest_9_" in front of it.
bool ChooseTarget(const char *desktop, const char *name, char *out, size_t size)
{
    // Ten names are tried in all: attempt 0 is the bare name, 1 is "Latest_", and 2 to 9 are
    // "Latest_N_".
    for (int attempt = 0; attempt <= kMostLatestNames; attempt++)
    {
        int written;
        if (attempt == 0)
            written = snprintf(out, size, "%s/%s", desktop, name);
        else if (attempt == 1)
            written = snprintf(out, size, "%s/Latest_%s", desktop, name);
        else
            written = snprintf(out, size, "%s/Latest_%d_%s", desktop, attempt, name);
        // A path that does not fit ends the search at once, because every later name is longer.
        if (written < 0 || (size_t)written >= size)
        {
            DebugError("UpdaterDoDownload", "Path too long");
            return false;
        }
        // The move that follows refuses to replace a file, so a name taken after this test still
        // cannot be overwritten.
        if (!UpdaterPathTaken_PC(out))
            return true;
    }
    DebugError("UpdaterDoDownload", "No free name for <%s> in <%s>", name, desktop);
    return false;
}

const char *BaseName(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

static bool UpdaterDoDownload()
{
    // An empty link means it was refused earlier as too long or not secure.
    if (!s_updater.link[0] || strlen(s_updater.link) >= UPDATER_LINK_SIZE)
        return false;
    char part[1024];
    EngSafeStrcpy(part, PrefFolderGetMainFolderWithFileAppended(kPartFileName), sizeof(part));
    // Whatever is there (a file of an earlier try, even a link) goes first.
    EngFileDelete(part, false);
    EngFile file;
    if (!file.CreateForWriting(part, false))
    {
        DebugError(ENG_FUNC, "Could not create file for downloading <%s>", part);
        return false;
    }
    s_updater.stall = {};
    // The transfer is capped at UPDATER_DOWNLOAD_MAX_BYTES and reports its progress to
    // UpdaterDownloadProgressCB.
    _UpdaterTransferResult result = UpdaterTransferToFile_PC(s_updater.link, &file, UPDATER_DOWNLOAD_MAX_BYTES,
                                                              UpdaterDownloadProgressCB, nullptr);
    // Closed before the outcome is judged, so every path below deletes or moves a closed file.
    bool closed = file.Close();
    // Whatever went wrong, no half-loaded file stays behind.
    if (result != UPDATER_TRANSFER_DONE || !closed)
    {
        // Only a write failure is logged here; a failed transfer is not.
        if (result == UPDATER_TRANSFER_DONE)
            DebugError(ENG_FUNC, "Could not finish writing <%s>", part);
        EngFileDelete(part, false);
        return false;
    }
    uint32_t size = EngFileGetFileSize(part, false);
    // The size limit is 2047 bytes: for example, a 2046-byte file is deleted, while one of 2047
    // bytes goes on.
    if (size < kSmallestDownloadBytes)
    {
        DebugError(ENG_FUNC, "Part file is too small: %s", part);
        EngFileDelete(part, false);
        return false;
    }
    char desktop[1024];
    char target[1200];
    if (!UpdaterGetDesktopFolder_PC(desktop, sizeof(desktop)) ||
        !ChooseTarget(desktop, s_updater.fileName, target, sizeof(target)))
    {
        EngFileDelete(part, false);
        return false;
    }
    if (!UpdaterMoveFileNoReplace_PC(part, target))
    {
        DebugError(ENG_FUNC, "There was a problem moving the file to the folder <%s> ( <%s> -> <%s> )", desktop,
                   part, target);
        EngFileDelete(part, false);
        return false;
    }
    EngSafeStrcpy(s_updater.downloadedPath, target, sizeof(s_updater.downloadedPath));
    char shownName[UPDATER_FILE_NAME_SIZE];
    // The name shown to the player is the one actually chosen, including any "Latest_" prefix.
    EngSafeStrcpy(shownName, BaseName(target), sizeof(shownName));
    if (!s_updater.linkGiven)
        snprintf(s_updater.resultText, sizeof(s_updater.resultText),
                 "The file \"%s\" has been placed on your Desktop.\n\nPlease remove any older versions of the "
                 "program, then install the program as you did the previous version.",
                 shownName);
    else
        snprintf(s_updater.resultText, sizeof(s_updater.resultText),
                 "The file \"%s\" has been downloaded %s.\n\nDouble click it to install the program.", shownName,
                 "on your Desktop");
    DebugInfo("Downloaded <%s>", target);
    return true;
}

// Refused while a check or another download runs; the download itself runs under the busy flag.
bool UpdaterStartDownload(const char *link)
{
    BusyScope busy("UpdaterStartDownload");
    return busy.entered && UpdaterDownload(link);
}

static bool UpdaterDownload(const char *link)
{
    // Cleared first so that a failed download leaves UpdaterGetDownloadedPath returning "".
    s_updater.downloadedPath[0] = 0;
    s_updater.resultText[0] = 0;
    const char *source = link ? link : s_updater.parsed.link;
    s_updater.linkGiven = link ? 1 : 0;
    // An over-long link is emptied instead of cut, and UpdaterDoDownload refuses an empty link.
    if (strlen(source) >= sizeof(s_updater.link))
    {
        DebugError(ENG_FUNC, "Link too long");
        s_updater.link[0] = 0;
    }
    else
        EngSafeStrcpy(s_updater.link, source, sizeof(s_updater.link));
    // A plain-http link to this machine serves a scores server on this machine (the
    // tests'); for any other site's services it is no download of the maker's.
    const bool plain = strncasecmp(s_updater.link, "http://", 7) == 0;
    if (plain && strncasecmp(OnlineGetBaseAddress(), "http://127.0.0.1", 16) != 0)
    {
        DebugError(ENG_FUNC, "Not a secure address <%.255s>", s_updater.link);
        s_updater.link[0] = 0;
    }
    if (!UpdaterGetDownloadFileName(s_updater.link, s_updater.fileName, sizeof(s_updater.fileName)))
    {
        DebugError(ENG_FUNC, "Invalid link name");
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Error", "Internal Error 3.");
        return false;
    }
    SWin window;
    bool ok = false;
    // When the window cannot be opened, ok stays false and the player sees the error message box.
    if (OpenWindow(&window, "Downloading", 450, 90))
    {
        s_updater.textIndex = window.AddButtonToWindow(SWIN_LABEL, 10, 22, 330, 20, "Downloading...");
        int cancel = window.AddPushButtonWithCallback(360, 20, 80, 20, "Cancel", UpdaterCancelDownloadCB);
        window.SetButtonTextAlign(cancel, SWIN_ALIGN_CENTRE);
        UpdaterPumpWindowMessages();
        ok = UpdaterDoDownload();
        CloseWindow(&window);
    }
    // Shown after the progress window has closed, so the message box appears alone.
    if (ok)
        EngMiscShowPopupMessage(ENG_POPUP_PLAIN, "Download Complete", s_updater.resultText);
    else
        EngMiscShowPopupMessage(ENG_POPUP_ERROR, "Error", "The download was not completed.");
    return ok;
}

const char *UpdaterGetDownloadedPath()
{
    return s_updater.downloadedPath;
}

// ---- The catalogue's downloads --------------------------------------------------------------

static void UpdaterDownloadPendingCB()
{
    // Reads pendingLink because the exit callback takes no argument.
    UpdaterStartDownload(s_updater.pendingLink);
}

bool UpdaterDownloadOtherProgram(int productNumber, const char *link)
{
    char fileName[UPDATER_FILE_NAME_SIZE];
    // UpdaterSetupUrl, called with version 0 and the full edition, serves to check productNumber
    // against the table; it also replaces the stored address.
    if (!UpdaterSetupUrl(productNumber, 0.0f, 0) || !link ||
        !UpdaterGetDownloadFileName(link, fileName, sizeof(fileName)))
        return false;
    EngSafeStrcpy(s_updater.pendingLink, link, sizeof(s_updater.pendingLink));
    // While a program runs, true means only that the download is scheduled; its outcome comes
    // after the main loop ends.
    if (eng_main_program)
    {
        // The game closes first; the download runs in its own window once it is gone.
        eng_main_program->SetExitCallback(UpdaterDownloadPendingCB);
        EngMiscQuitMainLoop();
        return true;
    }
    return UpdaterStartDownload(s_updater.pendingLink);
}
