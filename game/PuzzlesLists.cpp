// The two puzzle lists: the system puzzles of "Data/SystemPuzzles" and the player's own
// of the per-user "MyPuzzles" folder, read from the file names and each file's keys,
// sorted, and the system puzzles indexed by difficulty. Sits on the current puzzle and
// its file format.
#include "Puzzles.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "EngDebug.h"
#include "EngDirList.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngPrefFolder.h"
#include "GameState.h"

// Shared by every function here: the difficulty index holds positions into the system list, so it
// matches that list only until the list is reloaded and re-sorted.
static struct
{
    // [0] system puzzles, [1] own puzzles.
    _PuzzleListEntry lists[2][PUZZLE_MAX_LIST];
    int32_t listCounts[2];
    int32_t difficultyCounts[PUZZLE_NUM_DIFFICULTIES];
    int32_t difficultyIndex[PUZZLE_NUM_DIFFICULTIES][PUZZLE_MAX_LIST];
} s_lists;

void PuzzlesListsShutdown()
{
    // Zeroing sets every count to 0, so the getters return 0 or null until the lists are loaded
    // again.
    memset(&s_lists, 0, sizeof(s_lists));
}

static int PuzzlesListSlot(int type)
{
    // Any type other than GAME_TYPE_PUZZLE maps to slot 1, so callers check the type before using
    // the slot.
    return type == GAME_TYPE_PUZZLE ? 0 : 1;
}

// Takes files ending in ".qpz" (letter case ignored).
static bool PuzzlesFileFilter(int acceptedSoFar, const char *name, const char *directory, void *userData)
{
    size_t length = strlen(name);
    return length > 4 && strcasecmp(name + length - 4, ".qpz") == 0;
}

static bool PuzzlesSystemOrder(const _PuzzleListEntry &a, const _PuzzleListEntry &b)
{
    // Sorts by difficulty, then level, then name: (1,3,"B") comes before (1,5,"A"), which comes
    // before (2,0,"A").
    if (a.difficulty != b.difficulty)
        return a.difficulty < b.difficulty;
    if (a.level != b.level)
        return a.level < b.level;
    return strcmp(a.name, b.name) < 0;
}

static bool PuzzlesNameOrder(const _PuzzleListEntry &a, const _PuzzleListEntry &b)
{
    return strcmp(a.name, b.name) < 0;
}

void PuzzlesLoadPuzzlesType(int type)
{
    if (type != GAME_TYPE_PUZZLE && type != GAME_TYPE_MY_PUZZLES)
    {
        DebugError(ENG_FUNC, "Invalid type");
        return;
    }
    const int slot = PuzzlesListSlot(type);
    _PuzzleListEntry *list = s_lists.lists[slot];
    int32_t &count = s_lists.listCounts[slot];
    // The count is reset before the folder is opened, so a failed open leaves this list empty
    // rather than stale.
    count = 0;

    char folder[ENG_FILE_PATH_SIZE];
    EngSafeStrcpy(folder, type == GAME_TYPE_PUZZLE ? PUZZLES_SYSTEM_FOLDER : PrefFolderGetSubFolder(PUZZLES_OWN_FOLDER, true),
                  sizeof(folder));
    DirList dir;
    if (!dir.OpenDir(folder, PuzzlesFileFilter, nullptr, false) || !dir.PrepareToGetFilenamesInDir())
    {
        DebugError(ENG_FUNC, "Could not open directory <%s>", folder);
        dir.CloseDir();
        return;
    }
    // Loading goes through the current record: keep it, and give it back at the end.
    const _Puzzle kept = GameState.puzzle;
    // The loop stops at the first empty name or once the list is full; any files after that are
    // left out.
    for (const char *fileName = dir.GetNextFilenameInDir(); fileName[0] && count < PUZZLE_MAX_LIST;
         fileName = dir.GetNextFilenameInDir())
    {
        // The base name without ".qpz", from UTF-8 to the game's letters, names the
        // puzzle; listed names are 1 to 14 characters, so a longer one is noted and left
        // out.
        char name[PUZZLE_NAME_SIZE] = "";
        const std::string stem(fileName, strlen(fileName) - 4);
        char text[ENG_FILE_PATH_SIZE];
        // If the conversion fails or the text is too long, name stays empty and PuzzlesIsValidName
        // decides what happens to it.
        if (EngFileTextFromName(stem.c_str(), text, sizeof(text)) && strlen(text) <= PUZZLE_MAX_LISTED_NAME_LENGTH)
            EngSafeStrcpy(name, text, sizeof(name));
        if (!PuzzlesIsValidName(name))
        {
            DebugNoteInFunction(DEBUG_NOTE_STANDARD, ENG_FUNC, "Ignoring invalid puzzle filename: [%s]", fileName);
            continue;
        }
        if (!PuzzlesLoadFromFile(type, name))
            continue;
        _PuzzleListEntry &entry = list[count++];
        // Zeroing leaves the player's own puzzles at difficulty and level 0, since only their
        // names matter for sorting.
        memset(&entry, 0, sizeof(entry));
        EngSafeStrcpy(entry.name, name, sizeof(entry.name));
        if (type == GAME_TYPE_PUZZLE)
        {
            entry.difficulty = GameState.puzzle.difficulty;
            entry.level = GameState.puzzle.level;
        }
    }
    dir.CleanupAfterGettingFilenamesInDir();
    dir.CloseDir();
    // The record is put back on every path that reaches the loop, including when the list filled
    // early.
    GameState.puzzle = kept;

    if (type == GAME_TYPE_PUZZLE)
    {
        std::sort(list, list + count, PuzzlesSystemOrder);
        if (count == 0)
            DebugError(ENG_FUNC, "No puzzles found in dir <%s>", folder);
    }
    else
    {
        std::sort(list, list + count, PuzzlesNameOrder);
    }
}

void PuzzlesBuildDifficultyLists()
{
    const int slot = PuzzlesListSlot(GAME_TYPE_PUZZLE);
    for (int difficulty = 0; difficulty < PUZZLE_NUM_DIFFICULTIES; difficulty++)
    {
        int32_t &count = s_lists.difficultyCounts[difficulty];
        count = 0;
        for (int i = 0; i < s_lists.listCounts[slot]; i++)
            if (s_lists.lists[slot][i].difficulty == difficulty)
                s_lists.difficultyIndex[difficulty][count++] = i;
    }
}

void PuzzlesLoadAllLists()
{
    PuzzlesLoadPuzzlesType(GAME_TYPE_PUZZLE);
    PuzzlesLoadPuzzlesType(GAME_TYPE_MY_PUZZLES);
    // This must run after the system list is loaded, because it indexes that list's sorted
    // positions.
    PuzzlesBuildDifficultyLists();
}

int PuzzlesGetNumPuzzles(int type)
{
    if (type != GAME_TYPE_PUZZLE && type != GAME_TYPE_MY_PUZZLES)
        return 0;
    return s_lists.listCounts[PuzzlesListSlot(type)];
}

const _PuzzleListEntry *PuzzlesGetListEntry(int type, int index)
{
    // An invalid type counts as 0 puzzles, so any index for it returns null.
    if (index < 0 || index >= PuzzlesGetNumPuzzles(type))
        return nullptr;
    return &s_lists.lists[PuzzlesListSlot(type)][index];
}

int PuzzlesGetNumPuzzlesOfDifficulty(int difficulty)
{
    if (difficulty < 0 || difficulty >= PUZZLE_NUM_DIFFICULTIES)
        return 0;
    return s_lists.difficultyCounts[difficulty];
}

const char *PuzzlesGetPuzzleNameOfDifficulty(int difficulty, int index)
{
    if (index < 0 || index >= PuzzlesGetNumPuzzlesOfDifficulty(difficulty))
        return nullptr;
    // Looks up in two steps: the difficulty's index slot gives a position in the system list, and
    // the entry at that position gives the name.
    return s_lists.lists[PuzzlesListSlot(GAME_TYPE_PUZZLE)][s_lists.difficultyIndex[difficulty][index]].name;
}
