// The game's glue to the online score service (OnlineScores.h): sending the last score
// of the current table and the one online list the menus show. Without the service's
// hooks a list is open but empty and always up to date, and nothing is sent.
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "GameState.h"
#include "OnlineScores.h"
#include "Platform.h"
#include "Scores.h"

// All online state lives in this one record. Each function checks the hook it needs for null, so
// with an empty hook set every call does nothing or returns an empty answer.
static struct
{
    _OnlineScoresHooks hooks;
    bool listOpen;     // ScoresSetupOnlineScores succeeded and nothing freed the list since
    void *list;        // the service's list; NULL without the service
    int32_t lastResult; // how the list's last fetch ended (0: none ended yet)
    // Outcome text of the last fetch that ended, copied by EngSafeStrcpy within the array's size.
    // It is emptied whenever a new list is set up.
    char lastMessage[ONLINE_LIST_MESSAGE_SIZE];
} s_online = {};

void OnlineScoresSetHooks(const _OnlineScoresHooks *hooks)
{
    // A null argument resets every hook to null, which leaves the game without the service.
    s_online.hooks = hooks ? *hooks : _OnlineScoresHooks{};
}

void ScoresFillOnlineScore(const _HighScore *row, _ScoresScore *score)
{
    memset(score, 0, sizeof(*score));
    score->v1 = (int32_t)row->score;
    // Both fields are stored plus one: the start level in the upper 16 bits and the level count in
    // the lower. Start level 2 with 5 levels gives 3 * 65536 + 6 = 196614. A negative field leaves
    // v4 at zero from the memset.
    if (row->startLevel >= 0 && row->levels >= 0)
        score->v4 = (uint32_t)((row->startLevel + 1) * 65536 + (row->levels + 1));
    score->year = (int32_t)row->date.year;
    score->month = (int8_t)row->date.month;
    score->day = (int8_t)row->date.day;
    score->uid = row->userId;
    // Each copy is bounded by the field it comes from: a 20-character name has no
    // terminator in the row.
    memcpy(score->name, row->name, strnlen(row->name, sizeof(row->name)));
    // At most two country characters are copied, and whatever the copies do not reach stays zero
    // from the memset.
    memcpy(score->cc, row->country, strnlen(row->country, 2));
    score->plat = PlatformGetCurrentPlatform();
}

char ScoresAddLastScore()
{
    _GameScores *table = ScoresGetGameScoresForCurrentGameTypeAndDifficulty(1);
    const _HighScore *last = ScoresGetLastScoreForCurrentGameTypeAndDifficulty(nullptr);
    if (!table || !last)
    {
        DebugError(ENG_FUNC, "No last score exists.");
        return 0;
    }
    // A zero user id or a zero score is refused before anything is sent.
    if (!last->userId || !last->score)
    {
        DebugError(ENG_FUNC, "Problem with score [%u,%d]", (unsigned)last->userId, (int)last->score);
        return 0;
    }
    _ScoresScore score;
    ScoresFillOnlineScore(last, &score);
    const int gameType = GameState.userOptions.gameType;
    const int tableId = ScoresGetTableId(gameType, GameState.userOptions.difficulty[gameType]);
    const _OnlineScoresHooks &hooks = s_online.hooks;
    // Without a submit hook the result is the NSTP code, which then becomes the table's send state
    // like any other result.
    EngResultCode result = hooks.submitScore ? hooks.submitScore(SCORES_PROGRAM_ID, SCORES_GAME_VERSION, tableId,
                                                                 &score, &table->onlineMinimumScore)
                                             : EngFourCC("NSTP");
    // Only the low 8 bits of the result fit in sendState.
    table->sendState = (uint8_t)result;
    // Returns 1 only when the isSubmission hook exists and accepts the result; without that hook
    // it returns 0.
    return hooks.isSubmission && hooks.isSubmission(result) ? 1 : 0;
}

void ScoresFreeOnlineScores()
{
    if (s_online.list && s_online.hooks.listFree)
        s_online.hooks.listFree(s_online.list);
    // The pointer and flag are cleared even without a free hook, so a second call frees nothing a
    // second time.
    s_online.list = nullptr;
    s_online.listOpen = false;
}

int32_t ScoresGetOnlineListResult(char *message, int size)
{
    if (message && size > 0)
        EngSafeStrcpy(message, s_online.lastMessage, (size_t)size);
    return s_online.lastResult;
}

bool ScoresSetupOnlineScores(int gameType, int difficulty, int range, char now)
{
    // Any earlier list is freed first, so at most one list exists at a time.
    ScoresFreeOnlineScores();
    const _OnlineScoresHooks &hooks = s_online.hooks;
    // The list counts as open before creation. If listCreate then returns NULL, the function
    // returns false but stays open with no list, so the getters return nothing and log nothing.
    s_online.listOpen = true;
    s_online.lastResult = 0;
    s_online.lastMessage[0] = 0;
    if (!hooks.listCreate)
        return true;
    s_online.list = hooks.listCreate(SCORES_PROGRAM_ID, SCORES_GAME_VERSION, 100,
                                     ScoresGetTableId(gameType, difficulty), range, nullptr, 1, 15);
    if (!s_online.list)
        return false;
    if (hooks.listSetUpperCaseNames)
        hooks.listSetUpperCaseNames(s_online.list);
    // When now is set a fetch starts straight away; otherwise listUpdateIfNeeded decides whether
    // one is due.
    if (now && hooks.listUpdate)
        hooks.listUpdate(s_online.list);
    else if (!now && hooks.listUpdateIfNeeded)
        hooks.listUpdateIfNeeded(s_online.list, 1);
    return true;
}

char ScoresIsUpdating()
{
    if (!s_online.listOpen)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return 0;
    }
    const _OnlineScoresHooks &hooks = s_online.hooks;
    if (!s_online.list || !hooks.listIsUpdateFinished)
        return 0;
    // Polling also completes a fetch that has ended; its outcome is kept for the menus.
    int32_t result = 0;
    const char *message = nullptr;
    int8_t finished = hooks.listIsUpdateFinished(s_online.list, &result, &message);
    // A 0 means the fetch is still running; callers keep polling while this returns 1.
    if (finished == 0)
        return 1;
    // A -1 with result 0 and no message leaves the stored outcome as it was; any other end
    // replaces it.
    if (finished != -1 || result != 0 || message)
    {
        s_online.lastResult = result;
        EngSafeStrcpy(s_online.lastMessage, message ? message : "", sizeof(s_online.lastMessage));
    }
    return 0;
}

int ScoresGetNumOnlineScores()
{
    const _OnlineScoresHooks &hooks = s_online.hooks;
    return s_online.list && hooks.listGetNumScores ? hooks.listGetNumScores(s_online.list) : 0;
}

const _ScoresScore *ScoresGetOnlineScoresList(char log)
{
    if (!s_online.listOpen)
    {
        if (log)
            DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return nullptr;
    }
    const _OnlineScoresHooks &hooks = s_online.hooks;
    return s_online.list && hooks.listGetScoresList ? hooks.listGetScoresList(s_online.list) : nullptr;
}

const _ScoresScore *ScoresGetOnlineScore(int index, char log)
{
    if (!s_online.listOpen)
    {
        if (log)
            DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return nullptr;
    }
    const _OnlineScoresHooks &hooks = s_online.hooks;
    return s_online.list && hooks.listGetScore ? hooks.listGetScore(s_online.list, index) : nullptr;
}

void ScoresRemoveSavedFilesForAllRanges(int gameType, int difficulty)
{
    char *name = (char *)EngMalloc(512, "ScoresRemoveSavedFilesForAllRanges", true);
    if (!name)
        return;
    // Ranges 0 to 4 are each tried. A name is used only when getFileName returns nonzero and the
    // file exists.
    for (int range = 0; range < 5; range++)
    {
        if (s_online.hooks.getFileName &&
            s_online.hooks.getFileName(SCORES_PROGRAM_ID, ScoresGetTableId(gameType, difficulty), range, name, 512) &&
            EngFileExists(name, false))
            EngFileDelete(name, true);
    }
    EngFree(name, true, "ScoresRemoveSavedFilesForAllRanges");
}

bool ScoresIsOnlineServiceAvailable()
{
    // Availability depends on the listCreate hook alone.
    return s_online.hooks.listCreate != nullptr;
}
