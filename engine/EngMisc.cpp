// The engine's small services: message boxes and popups, waiting, strings, dates and
// the screen-layout choice. Quitting, ending the program and drawing a frame outside
// the main loop are the program library's (EngMiscProgram.cpp).
//
// Sections: message boxes and popups; waiting; strings; dates; platform wrappers;
// screen layout.
#include "EngMisc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "EngDebug.h"
#include "EngGlobals.h"
#include "EngMain.h"
#include "EngMemory.h"

// The single stored popup. A type of 0 means none is stored. EngMiscShowPopupMessage clears only
// the type after showing it, so the title and text stay readable through EngMiscGetPopupTitle and
// EngMiscGetPopupText.
static struct
{
    int type;
    char title[100];
    char text[400];
} s_popup = {0, "", ""};

enum
{
    // Capacity of the told-notices table. Once it is full, the oldest entry is dropped to make
    // room, and that notice may then be told again.
    MAX_NOTICES = 32,
};

// Hooks and the told-notices table. noticesTold and noticeTitles are parallel arrays with
// noticeCount entries in use, kept oldest first.
static struct
{
    EngMiscMessageBoxFn messageBoxHook;
    EngMiscNoticeHookFn noticeHook;
    uint32_t noticesTold[MAX_NOTICES]; // hashes of the notices told in this run
    uint32_t noticeTitles[MAX_NOTICES]; // hashes of their titles alone
    int noticeCount;
} s_misc = {nullptr, nullptr, {}, {}, 0};

// ---- Message boxes and popups --------------------------------------------------------------

static int EngMiscMessageBoxOnStderr(const char *title, const char *text, int buttons)
{
    fprintf(stderr, "[%s] %s\n", title ? title : "", text ? text : "");
    // There is no one here to answer, so a Yes/No box gets No and any other box gets OK.
    return buttons == ENG_MB_YES_NO ? ENG_MB_RESULT_NO : ENG_MB_RESULT_OK;
}

void EngMiscSetMessageBoxHook(EngMiscMessageBoxFn hook)
{
    s_misc.messageBoxHook = hook;
}

int EngMiscMessageBox(const char *title, const char *text, int buttons, int icon)
{
    // The order is the test hook, then the program host's box, then stderr. The first of these
    // that exists takes the box, and its answer is returned.
    if (s_misc.messageBoxHook)
        return s_misc.messageBoxHook(title, text, buttons, icon);
    const _EngMainProgramHost *host = EngMainGetProgramHost();
    if (host && host->messageBox)
        return host->messageBox(title, text, buttons, icon);
    return EngMiscMessageBoxOnStderr(title, text, buttons);
}

void EngMiscSetPopupTexts(int type, const char *title, const char *text)
{
    s_popup.type = type;
    EngSafeStrcpy(s_popup.title, title ? title : "", sizeof(s_popup.title));
    EngSafeStrcpy(s_popup.text, text ? text : "", sizeof(s_popup.text));
}

bool EngMiscIsPopupSet()
{
    return s_popup.type != 0;
}

int EngMiscShowPopupMessage(int type, const char *title, const char *text)
{
    const _EngMainProgramHost *host = EngMainGetProgramHost();
    // Calling with type 0 and null text stores nothing and just shows what is already stored. If a
    // popup is stored and the host reports it is quitting, the new popup is only logged and the
    // stored one wins.
    if (type != 0 || text)
    {
        // A popup that is closing the program, or waits for its end, comes first: one
        // asked for by the shut-down on its way is only logged.
        if (EngMiscIsPopupSet() && host && host->isQuitting && host->isQuitting())
            DebugError(ENG_FUNC, "Popup kept for later: <%s> <%s>", title ? title : "", text ? text : "");
        else
            EngMiscSetPopupTexts(type, title, text);
    }
    // Returning 0 here leaves the popup stored with its type still set, so a later call with no
    // arguments can show it.
    if (host && host->prepareForPopup && !host->prepareForPopup())
        return 0;
    int icon = s_popup.type == ENG_POPUP_ERROR     ? ENG_MB_ICON_ERROR
               : s_popup.type == ENG_POPUP_WARNING ? ENG_MB_ICON_WARNING
                                                   : ENG_MB_ICON_NONE;
    int result = EngMiscMessageBox(s_popup.title, s_popup.text, ENG_MB_OK, icon);
    // Only the type is cleared, so EngMiscIsPopupSet turns false while the texts remain.
    s_popup.type = 0;
    return result;
}

// ---- Notices ------------------------------------------------------------------------------

void EngMiscSetNoticeHook(EngMiscNoticeHookFn hook)
{
    s_misc.noticeHook = hook;
}

void EngMiscForgetNotices()
{
    s_misc.noticeCount = 0;
}

static uint32_t EngMiscHashNotice(const char *title, const char *text)
{
    // FNV-1a over both texts with a separator between them.
    uint32_t hash = 2166136261u;
    // The 0x01 separator keeps ("ab", "c") and ("a", "bc") from hashing alike. A title-only hash
    // is this same function with empty text.
    for (const char *part : {title, "\x01", text})
        for (const unsigned char *c = (const unsigned char *)part; *c; c++)
            hash = (hash ^ *c) * 16777619u;
    return hash;
}

void EngMiscForgetNoticesTitled(const char *title)
{
    // This is hashed with empty text, exactly as EngMiscShowNotice records titles, so the two
    // hashes match for the same title.
    const uint32_t titleHash = EngMiscHashNotice(title ? title : "", "");
    int kept = 0;
    // Compacts the table in place and keeps the remaining entries in their order.
    for (int i = 0; i < s_misc.noticeCount; i++)
    {
        if (s_misc.noticeTitles[i] == titleHash)
            continue;
        s_misc.noticesTold[kept] = s_misc.noticesTold[i];
        s_misc.noticeTitles[kept] = s_misc.noticeTitles[i];
        kept++;
    }
    s_misc.noticeCount = kept;
}

bool EngMiscShowNotice(int type, const char *title, const char *text)
{
    title = title ? title : "";
    text = text ? text : "";
    DebugError(ENG_FUNC, "%s: %s", title, text);
    // Notices are compared by hash alone, so any two texts with equal hashes count as the same
    // notice.
    uint32_t hash = EngMiscHashNotice(title, text);
    for (int i = 0; i < s_misc.noticeCount; i++)
        if (s_misc.noticesTold[i] == hash)
            return false;
    // Past the table's end the oldest notice may be told again.
    if (s_misc.noticeCount == MAX_NOTICES)
    {
        memmove(s_misc.noticesTold, s_misc.noticesTold + 1, sizeof(s_misc.noticesTold[0]) * (MAX_NOTICES - 1));
        memmove(s_misc.noticeTitles, s_misc.noticeTitles + 1, sizeof(s_misc.noticeTitles[0]) * (MAX_NOTICES - 1));
        s_misc.noticeCount--;
    }
    // The notice is recorded before it is shown, so it counts as told whichever path takes it
    // below. Each path after this point returns true.
    s_misc.noticeTitles[s_misc.noticeCount] = EngMiscHashNotice(title, "");
    s_misc.noticesTold[s_misc.noticeCount++] = hash;

    // A hook returning false falls through to the host and then to a message box.
    if (s_misc.noticeHook && s_misc.noticeHook(type, title, text))
        return true;
    const _EngMainProgramHost *host = EngMainGetProgramHost();
    if (host && host->keepPopupUntilExit && host->keepPopupUntilExit(type, title, text))
        return true;
    int icon = type == ENG_POPUP_ERROR ? ENG_MB_ICON_ERROR : type == ENG_POPUP_WARNING ? ENG_MB_ICON_WARNING
                                                                                       : ENG_MB_ICON_NONE;
    EngMiscMessageBox(title, text, ENG_MB_OK, icon);
    return true;
}

const char *EngMiscGetPopupTitle()
{
    return s_popup.title;
}

const char *EngMiscGetPopupText()
{
    return s_popup.text;
}

// ---- Waiting -----------------------------------------------------------------------------------

void EngMiscWaitSeconds(double seconds)
{
    // Zero or negative waits return at once.
    if (seconds <= 0)
        return;
    double end = EngMainGetTime() + seconds;
    // Because the test is <=, the wait lasts at least `seconds` and can overrun by up to about one
    // 10 ms sleep.
    while (EngMainGetTime() <= end)
        EngMiscSleepMilliseconds_PC(10);
}

void EngMiscSleepSeconds(double seconds)
{
    // A wait shorter than a millisecond is still a wait: taken as none, the loops that
    // pause this way between looks at their windows would spin the processor.
    if (seconds > 0)
        EngMiscSleepMilliseconds_PC(std::max<uint32_t>(1, (uint32_t)(seconds * 1000.0)));
}

// ---- Strings -------------------------------------------------------------------------------------

bool EngMiscRemoveTrailingNewlines(char *text)
{
    // Null or empty text returns false. Any other text returns true, even when nothing was
    // removed.
    if (!text || !text[0])
        return false;
    size_t length = strlen(text);
    // Strips any run of CR and LF from the end, so "a\r\n\n" becomes "a".
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        text[--length] = 0;
    return true;
}

bool EngMiscIsStringOfAllowedCharacters(const char *text, bool space, bool fullStop, bool comma, bool dash)
{
    if (!text || !text[0])
        return false;
    for (const char *c = text; *c; c++)
    {
        // Letters and digits are plain ASCII ranges only. The four flags each admit one more
        // character. Empty text is rejected.
        bool allowed = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                       (space && *c == ' ') || (fullStop && *c == '.') || (comma && *c == ',') ||
                       (dash && *c == '-');
        if (!allowed)
            return false;
    }
    return true;
}

const char *EngMiscGetExtensionFromFilename(const char *fileName)
{
    if (!fileName || !fileName[0])
    {
        DebugError(ENG_FUNC, "No filename.");
        return nullptr;
    }
    // Examples: "a.tar.gz" gives "gz", while ".hidden" and "name." both give null. The result
    // points into fileName and is not a copy.
    const char *dot = strrchr(fileName, '.');
    if (!dot || dot == fileName || dot[1] == 0)
    {
        DebugError(ENG_FUNC, "No extension in [%s].", fileName);
        return nullptr;
    }
    return dot + 1;
}

// ---- Dates ------------------------------------------------------------------------------------------

static bool EngMiscIsLeapYear(uint32_t year)
{
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static void EngMiscLocalTime(struct tm *out)
{
    time_t now = time(nullptr);
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&now, out);
}

void EngMiscGetCurrentDate(_EngMiscDate *date)
{
    if (!date)
        return;
    struct tm local;
    EngMiscLocalTime(&local);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted here to give a full year and
    // a month of 1-12.
    date->year = (uint32_t)(local.tm_year + 1900);
    date->month = (uint8_t)(local.tm_mon + 1);
    date->day = (uint8_t)local.tm_mday;
}

void EngMiscGetCurrentTime(_EngMiscTime *timeOfDay)
{
    if (!timeOfDay)
        return;
    struct tm local;
    EngMiscLocalTime(&local);
    timeOfDay->hour = (uint32_t)local.tm_hour;
    timeOfDay->minute = (uint8_t)local.tm_min;
    timeOfDay->second = (uint8_t)local.tm_sec;
}

void EngMiscGetCurrentDateAndTime(_EngMiscDateAndTime *dateAndTime)
{
    if (!dateAndTime)
        return;
    EngMiscGetCurrentDate(&dateAndTime->date);
    EngMiscGetCurrentTime(&dateAndTime->time);
}

int EngMiscGetNumberOfDaysInMonth(int8_t month, uint32_t year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month is signed, so negative values are also caught here and give 0.
    if (month < 1 || month > 12)
    {
        DebugError(ENG_FUNC, "Invalid month %d", month);
        return 0;
    }
    // February of a leap year is the only case that differs from the table.
    if (month == 2 && EngMiscIsLeapYear(year))
        return 29;
    return days[month - 1];
}

int EngMiscGetDayOfYearForDate(const _EngMiscDate *date)
{
    if (!date)
    {
        DebugError(ENG_FUNC, "No date.");
        return 0;
    }
    if (date->month < 1 || date->month > 12)
    {
        DebugError(ENG_FUNC, "Invalid month %d.", date->month);
        return 0;
    }
    // The day itself is not checked against the month. Example: 1 March 2024 gives 31 + 29 + 1 =
    // 61.
    int day = date->day;
    for (int month = 1; month < date->month; month++)
        day += EngMiscGetNumberOfDaysInMonth((int8_t)month, date->year);
    return day;
}

void EngMiscGetPreviousDay(_EngMiscDate *date)
{
    if (!date)
        return;
    // Only broad ranges are checked here, so a day such as 31 April passes and is simply
    // decremented.
    if (date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31)
    {
        DebugError(ENG_FUNC, "Invalid date %04d:%02d:%02d", (int)date->year, date->month, date->day);
        return;
    }
    if (date->day > 1)
    {
        date->day--;
        return;
    }
    // 1 January steps back to 31 December of the previous year.
    if (date->month == 1)
    {
        date->year--;
        date->month = 12;
        date->day = 31;
        return;
    }
    date->month--;
    // The same leap-year rule as the month lengths: 1 March 1900 follows 28 February.
    date->day = (uint8_t)EngMiscGetNumberOfDaysInMonth((int8_t)date->month, date->year);
}

bool EngMiscIsDateAfterDate(_EngMiscDate a, _EngMiscDate b)
{
    // Compares year, then month, then day. Equal dates return false.
    if (a.year != b.year)
        return a.year > b.year;
    if (a.month != b.month)
        return a.month > b.month;
    return a.day > b.day;
}

uint32_t EngMiscGetMinutesFromDateAndTime(const _EngMiscDateAndTime *dateAndTime)
{
    if (!dateAndTime)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return 0;
    }
    uint32_t dayOfYear = (uint32_t)EngMiscGetDayOfYearForDate(&dateAndTime->date);
    // Every year is spaced 366 days apart, so values order correctly but are not true minute
    // counts. Example: 2 Jan 2024 10:05 gives ((2024*366 + 2)*24 + 10)*60 + 5 = 1066732445. The
    // product fits in 32 bits only for years below about 8149.
    return ((dateAndTime->date.year * 366u + dayOfYear) * 24u + dateAndTime->time.hour) * 60u +
           dateAndTime->time.minute;
}

bool EngMiscIsDateValid(const _EngMiscDate *date, bool report)
{
    if (!date)
    {
        if (report)
            DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return false;
    }
    // Years before 1900 are rejected. The day check uses the real month length, so 29 February
    // 1900 fails while 29 February 2000 passes.
    if (date->year < 1900)
    {
        if (report)
            DebugError(ENG_FUNC, "Invalid year %d.", (int)date->year);
        return false;
    }
    if (date->month < 1 || date->month > 12)
    {
        if (report)
            DebugError(ENG_FUNC, "Invalid month %d.", date->month);
        return false;
    }
    int length = EngMiscGetNumberOfDaysInMonth((int8_t)date->month, date->year);
    if (date->day < 1 || date->day > length)
    {
        if (report)
            DebugError(ENG_FUNC, "Invalid day %d (%d).", date->day, length);
        return false;
    }
    return true;
}

const char *EngMiscGetMonthAbbreviation(uint8_t month)
{
    static const char *const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Month 0 and anything above 12 give "?".
    if (month < 1 || month > 12)
        return "?";
    return names[month - 1];
}

// ---- Platform wrappers -----------------------------------------------------------------------------

bool EngMiscGetDefaultUsersName(char *buffer, int size)
{
    // These wrappers pass straight through to the platform _PC services.
    return EngMiscGetDefaultUsersName_PC(buffer, size);
}

bool EngMiscGetDesktopDirectory(char *buffer, int size)
{
    return EngMiscGetDesktopDirectory_PC(buffer, size);
}

bool EngMiscGetUserApplicationDataDirectory(char *buffer, int size)
{
    return EngMiscGetUserApplicationDataDirectory_PC(buffer, size);
}

// ---- Screen layout ----------------------------------------------------------------------------------

int EngMiscGetScreenLayout(int requested)
{
    // Any non-negative request is returned as it is, even past the enum's values. A negative
    // request asks for a choice made by platform and orientation.
    if (requested >= 0)
        return requested;
    if (EngMiscIsDesktopPlatform())
        return SCREEN_LAYOUT_NORMAL;
    bool large = EngMiscIsLargeScreenDevice();
    // On a non-desktop platform the orientation picks portrait or landscape, and the large-screen
    // flag picks the larger layout. Any other orientation falls back to normal.
    switch (EngMainGetOrientation())
    {
    case ENG_ORIENTATION_PORTRAIT:
    case ENG_ORIENTATION_PORTRAIT_UPSIDE_DOWN:
        return large ? SCREEN_LAYOUT_IPAD_PORTRAIT : SCREEN_LAYOUT_IPHONE_PORTRAIT;
    case ENG_ORIENTATION_LANDSCAPE:
    case ENG_ORIENTATION_LANDSCAPE_RIGHT:
        return large ? SCREEN_LAYOUT_IPAD_LANDSCAPE : SCREEN_LAYOUT_IPHONE_LANDSCAPE;
    default:
        return SCREEN_LAYOUT_NORMAL;
    }
}

bool EngMiscIsHandheldScreenLayout(int requested)
{
    // Every layout other than SCREEN_LAYOUT_NORMAL counts as handheld.
    return EngMiscGetScreenLayout(requested) > 0;
}
