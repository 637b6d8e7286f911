// The log viewer: loads the log file as lines ('|' shown as '>', empty lines left out,
// only the newest 5,000 of a very long log), lists them in a multi-select panel and
// copies them to the clipboard under a header naming the program, version and time.
#include "Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngMemory.h"
#include "Resolution.h"
#include "ScreensBuild.h"
#include "VariousClipboard.h"

namespace
{

#define LOG_BUTTON(id, kind, text, x, y, w, h, align, sx, sy) \
    {id, kind, MWIN_TEXBUT_DEFAULT, text, x, y, w, h, 1, 1, 1, 0.7f, sx, sy, align}

// The rows follow the widget index order, since W(LOG_PANEL) and the other constants index
// straight into the built widgets. kTokens below matches them index for index.
const _MWinBuildWidget kNormal[LOG_NUM_WIDGETS] = {
    LOG_BUTTON("CopySel", MWIN_BUTTON_PUSH, "Copy selected line(s)", 20, 405, 140, 35, 1, 1, 1),
    LOG_BUTTON("Log", MWIN_BUTTON_PANEL, " ", 10, 5, 620, 390, 0, 0.9f, 0.95f),
    LOG_BUTTON("CopyAll", MWIN_BUTTON_PUSH, "Copy all lines", 175, 405, 100, 35, 1, 1, 1),
    LOG_BUTTON("Help", MWIN_BUTTON_PUSH, "?", 290, 405, 30, 35, 1, 1, 1),
    LOG_BUTTON("Clear", MWIN_BUTTON_PUSH, "Clear", 570, 405, 50, 35, 1, 1, 1),
};
// The panel and the "?" button get no token.
const char *const kTokens[LOG_NUM_WIDGETS] = {"Logs_CopySel", nullptr, "Logs_CopyAll", nullptr, "Logs_Clear"};

#undef LOG_BUTTON

const char kNoEntriesToCopy[] = "There are no log entries to copy.";
const char kHelpText[] = "Use the copy buttons to copy the log entries to the system clipboard.\n\nYou can then use an "
                         "external app's \"Paste\" command to paste the entries into an e-mail or forum posting.";
const char kCopied[] = "Copy successful.\n\nYou can now use an external app's \"Paste\" command to paste the log "
                       "entries into an e-mail or forum posting.";
// The platform named in the copy's header.
const char kPlatformName[] = "Linux";

// Filled by MWinBuildScreen when the screen is built, and zeroed again by ClearButtonPointers.
struct LogScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[LOG_NUM_WIDGETS];
};
LogScreen s_log = {};

// There is no range check here; LogGetWidget is the checked form for callers outside this file.
MWinButton *W(int widget)
{
    return s_log.widgets[widget];
}

// Null until the window exists, so every use is guarded.
MWinButton *BackButton()
{
    return s_log.window ? s_log.window->GetHideButton() : nullptr;
}

// The lines of a text source as the viewer lists them: counted first, then added, the
// newest LOG_KEPT_LINES only when there are more than LOG_MAX_LINES.
template <typename ForEachLine>
void AddNonEmptyLines(ForEachLine forEach, LogCC *viewer, void (*add)(LogCC *, const char *))
{
    // The first pass only counts, so the source is walked twice and must yield the same lines both
    // times. ForEachFileLine seeks to its start offset on each call, so it does.
    int count = 0;
    forEach([&](const char *) { count++; });
    int skip = 0;
    if (count > LOG_MAX_LINES)
    {
        skip = count - LOG_KEPT_LINES;
        add(viewer, "(Entries Truncated)");
    }
    int index = 0;
    // index counts every line yielded, kept or skipped, so it lines up with the first pass.
    forEach([&](const char *line) {
        if (index++ >= skip)
            add(viewer, line);
    });
}

// Calls `use` for every non-empty line of the file, read through a 512-byte buffer
// (a longer line comes as several pieces), line ends removed.
template <typename Use> void ForEachFileLine(FILE *file, long from, Use use)
{
    char buffer[512];
    // Seeking to the end measures the file. If it is now shorter than the clear offset, reading
    // restarts from the beginning rather than past the end.
    fseek(file, 0, SEEK_END);
    if (ftell(file) < from)
        from = 0;
    fseek(file, from, SEEK_SET);
    while (fgets(buffer, sizeof(buffer), file))
    {
        // strcspn cuts at the first CR or LF. A piece cut off by the buffer has neither and stays
        // whole, and a bare "\r\n" becomes empty and is skipped.
        buffer[strcspn(buffer, "\r\n")] = 0;
        if (buffer[0])
            use(buffer);
    }
}

} // namespace

MWinButton *LogGetWidget(int widget)
{
    // LOG_NUM_WIDGETS, one past the built widgets, stands for the window's hide button, which is
    // not in the array.
    if (widget == LOG_NUM_WIDGETS)
        return BackButton();
    return widget >= 0 && widget < LOG_NUM_WIDGETS ? s_log.widgets[widget] : nullptr;
}

// ---- Layout ---------------------------------------------------------------------------------------

LogCollectionController::LogCollectionController()
{
    ClearButtonPointers();
}

void LogCollectionController::ClearButtonPointers()
{
    s_log = {};
}

MWinCollection *LogCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    _MWinWindowCreateInfo info;
    // The window gets the title "Log Entries" with the token "Logs_Title".
    ScreensTitledWindowInfo(&info, "Log Entries", "Logs_Title");
    s_log.collection = MWinBuildScreen(mwin, desktop, "Log", kNormal, LOG_NUM_WIDGETS, s_log.widgets,
                                       &s_log.window, this, &info);
    // Null when the build failed; the title styling is then skipped.
    if (s_log.window)
    {
        s_log.window->SetTitleTextColour(1.0f, 1.0f, 1.0f, 0.7f);
        s_log.window->SetTextAlign(MWIN_ALIGN_CENTRE);
    }
    // This must come after the build, since it works on the widget pointers the build filled.
    ScreensSetWidgetTokens(s_log.widgets, kTokens, LOG_NUM_WIDGETS);
    return s_log.collection;
}

// ---- Behaviour --------------------------------------------------------------------------------------

LogCC::LogCC(MWinScreens *screens)
{
    ClearButtonPointers();
    SetScreensVar(screens);
}

const char *LogCC::GetLine(int index) const
{
    // Returns null for any index outside the loaded lines.
    return index >= 0 && index < (int)lines.size() ? lines[index].c_str() : nullptr;
}

void LogCC::AddLine(const char *text)
{
    std::string line = text;
    // Every '|' is stored as '>'.
    for (char &c : line)
        if (c == '|')
            c = '>';
    lines.push_back(std::move(line));
}

void LogCC::RemoveAllLogEntries()
{
    lines.clear();
    // Frees the storage too, not just the strings, which matters after a long log.
    lines.shrink_to_fit();
}

void LogCC::LoadLogs()
{
    // Reading starts at clearedAt, so lines written before the last Clear are not shown.
    RemoveAllLogEntries();
    auto add = [](LogCC *viewer, const char *line) { viewer->AddLine(line); };
    const char *name = DebugGetLogFilename();
    FILE *file = name && name[0] ? fopen(name, "rb") : nullptr;
    if (file)
    {
        AddNonEmptyLines([&](auto use) { ForEachFileLine(file, clearedAt, use); }, this, add);
        fclose(file);
        return;
    }
    // errno is read right after the failed fopen. A log file that does not exist yet leaves the
    // list empty without an error.
    if (name && name[0] && errno == ENOENT)
        return;
    DebugError(ENG_FUNC, "Could not load logfile.");
    // Any other failure, or no log name at all, falls back to the in-memory debug messages,
    // trimmed the same way.
    AddNonEmptyLines(
        [](auto use) {
            for (int i = 0; i < DebugGetNumMessages(); i++)
            {
                const _DebugMessage *message = DebugGetMessage(i);
                if (message && message->text[0])
                    use(message->text);
            }
        },
        this, add);
}

const char *LogCC::RowTextCB(int row, MWinButton *button, void *user)
{
    // user is the viewer that StartingCB registers.
    const LogCC *viewer = static_cast<const LogCC *>(user);
    if (!viewer || viewer->lines.empty())
        return row == 0 ? "No log entries." : "";
    const char *line = viewer->GetLine(row);
    return line ? line : "";
}

void LogCC::StartingCB(void *data)
{
    // Runs on every start of the screen and after Clear, so the list reflects the file at that
    // moment.
    LoadLogs();
    if (BackButton())
        BackButton()->SetEscapeButtonForParentWindow();
    MWinButton *panel = W(LOG_PANEL);
    if (!panel)
        return;
    panel->SetAlpha(0.6f);
    panel->PanelAllowNoSelection();
    // At least one row, so the placeholder has a row to appear in.
    int rows = lines.empty() ? 1 : (int)lines.size();
    panel->PanelSetStringsCallback(rows, -1, RowTextCB, this);
    panel->PanelSetMultiSelect(1, 0);
    // Scrolls to the last row so the newest entries are in view; 120 lines give position 119.
    panel->PanelSetScrollPos((float)(rows - 1));
}

bool LogCC::DoCopy(bool selectedOnly)
{
    MWinButton *panel = W(LOG_PANEL);
    MWin *mwin = GetScreens() ? GetScreens()->GetMWin() : nullptr;
    // With selectedOnly and no panel the count is 0, so the panel is never null in the loops
    // below.
    int count = selectedOnly ? (panel ? panel->PanelGetNumMultiSelected() : 0) : (int)lines.size();
    if (count <= 0 || lines.empty())
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return false;
    }
    // Sizing pass: 128 bytes for the header plus each line's length + 2. Only one newline is
    // written per line, leaving room for the terminator. Two lines of 10 and 20 chars give 162
    // bytes, and at most 127 + 11 + 21 + 1 = 160 are written.
    size_t total = 128;
    for (int i = 0; i < count; i++)
    {
        const char *line = GetLine(selectedOnly ? panel->PanelGetNthMultiSelected(i) : i);
        total += (line ? strlen(line) : 0) + 2;
    }
    char *buffer = (char *)EngMalloc(total, ENG_FUNC, false);
    if (!buffer)
    {
        if (mwin)
            mwin->PopupErrorText("Not enough memory to perform copy.\n\nTry selecting fewer lines.");
        return false;
    }
    time_t now = time(nullptr);
    struct tm local = {};
    // localtime_r is POSIX. If it fails, local stays zeroed.
    localtime_r(&now, &local);
    const ResolutionSetupValues *values = ResolutionGetSetupValues();
    int length = snprintf(buffer, 128, "%s for %s version %.3f [%s, %d/%02d/%04d %d:%02d]\n\n",
                          selectedOnly ? "Selected log entries" : "Log entries", EngMainGetProgramTitle(),
                          values ? values->programVersion : 0.0f, kPlatformName, local.tm_mday, local.tm_mon + 1,
                          local.tm_year + 1900, local.tm_hour, local.tm_min);
    // snprintf returns the untruncated length, so a header over 127 chars is clamped to what was
    // actually written into the 128 bytes.
    size_t used = length > 0 ? (size_t)length < 128 ? (size_t)length : 127 : 0;
    for (int i = 0; i < count; i++)
    {
        const char *line = GetLine(selectedOnly ? panel->PanelGetNthMultiSelected(i) : i);
        if (!line)
            continue;
        size_t size = strlen(line);
        memcpy(buffer + used, line, size);
        used += size;
        buffer[used++] = '\n';
    }
    buffer[used] = 0;
    bool copied = VariousCopyClipboardFromString(buffer);
    // Freed before the popup, whether or not the copy worked.
    EngFree(buffer, true, ENG_FUNC);
    if (copied)
        DebugInfo("%d log lines copied to the clipboard", count);
    if (mwin)
    {
        if (copied)
            mwin->PopupMessageText(kCopied);
        else
            mwin->PopupErrorText("A problem occurred copying the log to the clipboard.");
    }
    return copied;
}

bool LogCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    MWinScreens *screens = GetScreens();
    MWin *mwin = screens ? screens->GetMWin() : nullptr;
    if (button == W(LOG_COPY_SEL))
    {
        MWinButton *panel = W(LOG_PANEL);
        if (lines.empty())
            mwin->PopupMessageText(kNoEntriesToCopy);
        else if (!panel || panel->PanelGetNumMultiSelected() <= 0)
            mwin->PopupMessageText("You have not selected any lines.");
        else
            DoCopy(true);
        return true;
    }
    if (button == W(LOG_COPY_ALL))
    {
        if (lines.empty())
            mwin->PopupMessageText(kNoEntriesToCopy);
        else
            DoCopy(false);
        return true;
    }
    if (button == W(LOG_HELP))
    {
        mwin->PopupMessageText(kHelpText);
        return true;
    }
    if (button == W(LOG_CLEAR))
    {
        if (W(LOG_PANEL))
            W(LOG_PANEL)->PanelClear();
        // The panel is cleared first so it asks for no rows while the lines are gone.
        RemoveAllLogEntries();
        DebugClearMessages();
        const char *name = DebugGetLogFilename();
        if (FILE *file = name && name[0] ? fopen(name, "rb") : nullptr)
        {
            fseek(file, 0, SEEK_END);
            // The log file itself is left as it is. Only the offset where later loads begin is
            // recorded, so they show what was written after this point.
            clearedAt = ftell(file);
            fclose(file);
        }
        DebugInfo("Cleared logs.");
        // Reloads and re-registers the panel rows at once, instead of waiting for the screen's
        // next start.
        StartingCB(nullptr);
        return true;
    }
    if (button == BackButton())
    {
        // Frees the lines while the screen is away; StartingCB loads them again on the next visit.
        RemoveAllLogEntries();
        if (screens)
            screens->GoBack();
        return true;
    }
    // Presses on the list select lines and need nothing more.
    return button == W(LOG_PANEL);
}
