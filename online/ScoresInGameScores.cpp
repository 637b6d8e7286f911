// The in-game online position: one list alive at a time (ScoresMain, from its cache or a
// background fetch), merged into a growing array of entries, then a sorted scan per
// calculation. The game's one finder sits at the end, over a static object.
//
// Sections: merging and finding; the finder object; the game's finder.
#include "ScoresInGameScores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "Scores.h"
#include "ScoresMain.h"

namespace
{

// Used by Schedule while a list is being made or fetched.
const double kListPollSeconds = 5.0;
// The delay from a game's start to its first calculation.
const double kFirstCalcSeconds = 1.0;

// Engine-clock seconds; calcTime is measured on this clock.
double NowSeconds()
{
    return EngMiscGetClock_PC();
}

// Same player and score: names compared within their field, never past it.
bool SameRow(const _ScoresScore &a, const _ScoresScore &b)
{
    // Score is compared through v1 only. Two rows with equal score and name count as one, whatever
    // their other fields.
    return a.v1 == b.v1 && strncmp(a.name, b.name, sizeof(a.name)) == 0;
}

// Highest score first; equal scores in the order they were merged (range, position).
bool Before(const _ScoresPlaceEntry &a, const _ScoresPlaceEntry &b)
{
    if (a.row.v1 != b.row.v1)
        return a.row.v1 > b.row.v1;
    if (a.range != b.range)
        return a.range < b.range;
    return a.position < b.position;
}

} // namespace

// ---- Merging and finding ------------------------------------------------------------------------

int ScoresPlaceMergeRows(_ScoresPlaceEntry *entries, int count, int capacity, int range, const _ScoresScore *rows,
                         int numRows)
{
    // A null array or null rows leave the count as it is (a negative count answers 0), and nothing
    // is merged.
    if (!entries || !rows || count < 0)
        return count < 0 ? 0 : count;
    // Rows past capacity are dropped without a word, so the caller grows the array to count +
    // numRows first.
    for (int i = 0; i < numRows && count < capacity; i++)
    {
        bool known = false;
        // Scans every earlier entry from any range. A row already merged from the year list is not
        // added again from the month list, and keeps its year range and position.
        for (int j = 0; j < count && !known; j++)
            known = SameRow(entries[j].row, rows[i]);
        if (known)
            continue;
        _ScoresPlaceEntry &entry = entries[count++];
        entry.range = (uint8_t)range;
        // The row's index in its own list. The displayed "POSITION" is therefore its place in that
        // list, not in the merged order.
        entry.position = (uint16_t)i;
        entry.row = rows[i];
    }
    return count;
}

int ScoresPlaceFind(_ScoresPlaceEntry *entries, int count, int32_t score)
{
    if (!entries || count <= 0)
        return -1;
    // Insertion sort: the entries are sorted after the first call, so later ones only scan.
    for (int i = 1; i < count; i++)
    {
        // An entry already in order with the one before it stays where it is.
        if (!Before(entries[i], entries[i - 1]))
            continue;
        _ScoresPlaceEntry moving = entries[i];
        int j = i;
        for (; j > 0 && Before(moving, entries[j - 1]); j--)
            entries[j] = entries[j - 1];
        entries[j] = moving;
    }
    // After the sort the last entry is the lowest, so a score below it has no place.
    if (score < entries[count - 1].row.v1)
        return -1;
    // Example: merged scores 900, 500, 300. Score 500 gives 1 (an equal score takes that row's
    // place), 650 gives 1, 1000 gives 0 and 299 gives -1.
    for (int i = 0; i < count; i++)
    {
        if (entries[i].row.v1 <= score)
            return i;
    }
    return -1;
}

void ScoresPlaceFormat(const _ScoresPlaceEntry *entry, bool detail, char *out, int size)
{
    if (!out || size <= 0)
        return;
    if (!entry)
    {
        // A null entry yields an empty text.
        out[0] = 0;
        return;
    }
    const char *rangeName = ScoresGetRangeName(entry->range);
    // Example: an entry of range 3 ("WEEK") at position 3 gives "WEEK POSITION 4". With detail it
    // gives "WEEK POSITION 4  -  <name>  1200".
    if (detail)
        snprintf(out, (size_t)size, "%s POSITION %d  -  %.*s  %d", rangeName, entry->position + 1,
                 (int)strnlen(entry->row.name, sizeof(entry->row.name)), entry->row.name, (int)entry->row.v1);
    else
        snprintf(out, (size_t)size, "%s POSITION %d", rangeName, entry->position + 1);
}

// ---- The finder object --------------------------------------------------------------------------

ScoresInGameScores::ScoresInGameScores()
    : setup(0), program(0), gameVersion(0), listSize(0), set(0), valid(nullptr), refreshMinutes(0),
      upperCaseNames(0), detail(0), calcTime(0), calcAtOnce(0), list(nullptr), done{}, lastPlace(-2),
      placeText(nullptr), entries(nullptr), numEntries(0), capacity(0), waitingRetry(0)
{
    // Owned for the object's whole life. A failed allocation leaves it null, which Reset, the
    // calculation and the text readers have to live with.
    placeText = (char *)EngMalloc(SCORES_PLACE_TEXT_SIZE, "ScoresInGameScores::ScoresInGameScores", true);
}

ScoresInGameScores::~ScoresInGameScores()
{
    // The list goes first; deleting it runs its destructor, which stops its fetch.
    DeleteList();
    // The entries exist only once a list has been merged.
    EngFree(entries, false, "ScoresInGameScores::~ScoresInGameScores");
    EngFree(placeText, true, "ScoresInGameScores::~ScoresInGameScores");
}

bool ScoresInGameScores::Setup(int programId, uint16_t version, int32_t size, uint32_t table, ScoresValidityFn check,
                               uint32_t minutes, bool upperCase, bool withDetail)
{
    // A list made with the old settings is dropped before they change.
    DeleteList();
    program = programId;
    gameVersion = version;
    listSize = size;
    set = table;
    valid = check;
    refreshMinutes = minutes;
    upperCaseNames = upperCase ? 1 : 0;
    detail = withDetail ? 1 : 0;
    // Merged rows, done flags and the place are left as they are; Reset clears those.
    setup = 1;
    return true;
}

void ScoresInGameScores::Reset()
{
    // The entries' memory and capacity are kept for the next game; only the count is cleared.
    numEntries = 0;
    memset(done, 0, sizeof(done));
    // -2 marks that this game's first place has not been found yet. The first place found then
    // builds no text.
    lastPlace = -2;
    if (placeText)
        placeText[0] = 0;
    calcTime = 0;
    calcAtOnce = 0;
    waitingRetry = 0;
    DeleteList();
}

void ScoresInGameScores::SetCalcPlaceTime(double time, bool atOnce)
{
    // time is an absolute engine-clock value, unlike Schedule, which takes an offset from now.
    calcTime = time;
    calcAtOnce = atOnce ? 1 : 0;
}

void ScoresInGameScores::Schedule(double seconds, bool atOnce)
{
    // With atOnce, the next Tick calculates straight away, whatever the time.
    calcTime = NowSeconds() + seconds;
    calcAtOnce = atOnce ? 1 : 0;
}

bool ScoresInGameScores::Tick(int32_t score)
{
    if (!setup)
        return false;
    // A scheduled or asked-for calculation also ends the wait before lists are read again.
    if (calcAtOnce)
    {
        calcAtOnce = 0;
        waitingRetry = 0;
        return CalcPlaceInOnlineScoresList(score);
    }
    // The scheduled time is cleared before calculating, so it fires once; the calculation may set
    // a new one.
    if (calcTime > 0 && NowSeconds() >= calcTime)
    {
        calcTime = 0;
        waitingRetry = 0;
        return CalcPlaceInOnlineScoresList(score);
    }
    return false;
}

bool ScoresInGameScores::IsSetup(bool report)
{
    // Reports only when asked, so quiet checks can poll without filling the log.
    if (!setup && report)
        DebugErrorCode("ScoresInGameScores::IsSetup", EngFourCC("NSTP"));
    return setup != 0;
}

bool ScoresInGameScores::IsUpdating()
{
    // With no list, or a list that is not fetching, nothing is running.
    if (!list || !list->IsUpdating())
        return false;
    int32_t result = 0;
    const char *message = nullptr;
    // IsUpdateFinished answers 0 only while the reader still works. Any other answer (list,
    // failure or nothing read) means the fetch is over.
    return list->IsUpdateFinished(&result, &message) == 0;
}

bool ScoresInGameScores::IsScoresActive(int range)
{
    // True only while the current list is of this range; lists of earlier ranges have already been
    // deleted.
    if (!list || list->GetRange() != range)
        return false;
    // A list of another table than the finder's is reported as an internal error.
    if (list->GetSet() != set)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return false;
    }
    return true;
}

const _ScoresPlaceEntry *ScoresInGameScores::GetPlaceEntry() const
{
    // lastPlace -2 or -1 gives null. So does an index at or past the merged count after Reset.
    return lastPlace >= 0 && lastPlace < numEntries ? &entries[lastPlace] : nullptr;
}

bool ScoresInGameScores::MakeList(int range)
{
    // Only one list lives at a time; the caller deletes the previous one first.
    list = new (std::nothrow) ScoresMain();
    if (!list)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return false;
    }
    // fetch true: a stale or missing cache leads to a background fetch. A list that fails set-up
    // is deleted.
    if (!list->Setup(program, gameVersion, listSize, set, range, valid, true, refreshMinutes))
    {
        DeleteList();
        return false;
    }
    if (upperCaseNames)
        list->SetUpperCaseNames();
    // force skips the first-check delay. A fresh cache is loaded now; otherwise a fetch starts.
    list->UpdateIfNeeded(true);
    return true;
}

void ScoresInGameScores::DeleteList()
{
    delete list;
    list = nullptr;
}

bool ScoresInGameScores::GrowEntries(int needed)
{
    if (needed <= capacity)
        return true;
    // Capacity at least doubles. Example: capacity 0 and needed 100 give 100; then needed 150
    // gives 200.
    const int grown = std::max(needed, capacity * 2);
    const size_t bytes = (size_t)grown * sizeof(_ScoresPlaceEntry);
    void *more = entries ? EngRealloc(entries, bytes, "ScoresInGameScores::GrowEntries")
                         : EngMalloc(bytes, "ScoresInGameScores::GrowEntries", true);
    // On failure, entries and capacity are left as they were.
    if (!more)
        return false;
    entries = (_ScoresPlaceEntry *)more;
    capacity = grown;
    return true;
}

bool ScoresInGameScores::CalcPlaceInOnlineScoresList(int32_t score)
{
    if (!IsSetup(true))
        return false;
    // Each range is finished before the next one starts: made, polled until fetched, merged and
    // deleted. The call returns early while a list is pending.
    for (int range = SCORES_RANGE_YEAR; range <= SCORES_RANGE_DAY; range++)
    {
        // A range is merged once per game, until Reset or an empty result clears done.
        if (done[range])
            continue;
        if (!list || list->GetRange() != range)
        {
            // Lists that came back empty are read again only at the scheduled calculation,
            // not at every score.
            if (waitingRetry)
                return false;
            DeleteList();
            if (!MakeList(range))
            {
                // A range whose list cannot be made is given up for this game, and the next range
                // is tried in the same call.
                done[range] = 1;
                continue;
            }
            // atOnce makes the next Tick call back at once. A fresh cache is merged on the
            // following frame, and a fetch is polled every Tick until it ends.
            Schedule(kListPollSeconds, true);
            return false;
        }
        // Polling through IsUpdating also completes the fetch when the reader is done.
        if (IsUpdating())
        {
            Schedule(kListPollSeconds, true);
            return false;
        }
        // A negative count is treated as 0.
        const int rows = std::max(0, list->GetNumScores());
        const _ScoresScore *scores = rows ? list->GetScoresList(true) : nullptr;
        // A range whose array could not grow is still marked done below. Its rows are lost for
        // this game rather than read again.
        if (scores && GrowEntries(numEntries + rows))
            numEntries = ScoresPlaceMergeRows(entries, numEntries, capacity, range, scores, rows);
        done[range] = 1;
        // Deleted once merged, so at most one list is alive.
        DeleteList();
    }

    if (numEntries == 0)
    {
        // Nothing to place against: the lists are read again at the calculation 30 s
        // ahead (from their cache while it is fresh), not at every score before it.
        lastPlace = -2;
        // Every range becomes pending again for the retry.
        memset(done, 0, sizeof(done));
        waitingRetry = 1;
        Schedule(SCORES_PLACE_RETRY_SECONDS, false);
        return false;
    }
    const int place = ScoresPlaceFind(entries, numEntries, score);
    if (place < 0)
    {
        lastPlace = -1;
        return false;
    }
    // An unchanged place builds no new text.
    if (place == lastPlace)
        return false;
    const bool first = lastPlace == -2;
    lastPlace = place;
    // The first place found is only recorded; a text is built when the place later changes.
    if (first || !placeText)
        return false;
    ScoresPlaceFormat(&entries[place], detail != 0, placeText, SCORES_PLACE_TEXT_SIZE);
    return true;
}

// ---- The game's finder ------------------------------------------------------------------------------

namespace
{

// The game's single finder, and whether the current game uses it.
struct
{
    bool active; // a game of a table with online lists runs
    ScoresInGameScores *finder;
} s_game = {false, nullptr};

ScoresInGameScores *Finder()
{
    // Created on first use and kept across games until ScoresInGameShutdown.
    if (!s_game.finder)
        s_game.finder = new (std::nothrow) ScoresInGameScores();
    if (!s_game.finder)
        DebugErrorCode("ScoresInGameStart", EngFourCC("OMEM"));
    return s_game.finder;
}

} // namespace

void ScoresInGameStart(uint32_t tableId, bool detail)
{
    s_game.active = false;
    ScoresInGameScores *finder = Finder();
    if (!finder)
        return;
    // Reset also drops any list left from the previous game.
    finder->Reset();
    // With no table the finder stays reset and inactive, so calculation and tick calls answer
    // false.
    if (!tableId)
        return;
    // Rows up to 100, a 15-minute refresh, upper-cased names and no validity check.
    finder->Setup(SCORES_PROGRAM_ID, SCORES_GAME_VERSION, 100, tableId, nullptr, 15, true, detail);
    // The first calculation comes one second ahead, not at once.
    finder->SetCalcPlaceTime(NowSeconds() + kFirstCalcSeconds, false);
    s_game.active = true;
}

bool ScoresInGameCalcPlace(int32_t score)
{
    // An inactive game or a missing finder gives false.
    return s_game.active && s_game.finder && s_game.finder->CalcPlaceInOnlineScoresList(score);
}

bool ScoresInGameTick(int32_t score)
{
    return s_game.active && s_game.finder && s_game.finder->Tick(score);
}

const char *ScoresInGameGetPlace(int *position)
{
    if (position)
        *position = -1;
    const _ScoresPlaceEntry *entry = s_game.active && s_game.finder ? s_game.finder->GetPlaceEntry() : nullptr;
    // The first place found has an entry but no text, so it also gives null.
    if (!entry || !s_game.finder->GetPlaceText()[0])
        return nullptr;
    // The row's index in its own range's list, not in the merged rows.
    if (position)
        *position = entry->position;
    return s_game.finder->GetPlaceText();
}

void ScoresInGameShutdown()
{
    s_game.active = false;
    // The finder's destructor deletes its list, and with it the list's fetch.
    delete s_game.finder;
    s_game.finder = nullptr;
}
