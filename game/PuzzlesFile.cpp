// The puzzle's two file formats: the text file ("<name>.qpz": "KEY: value" lines, then
// the grid rows) read and written for the current record, and the test file ("<name>.tes",
// stored whole) that keeps the test shots. Every file read is checked field by field
// before it replaces anything. Sits on the current puzzle (Puzzles.cpp).
//
// Sections: text file | test file
#include "Puzzles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "GameFiles.h"
#include "GameState.h"

// Longest line of a puzzle file, without its line end.
static const int LINE_SIZE = 512;
// A puzzle file as this game writes it is under 2 KB; anything past this size is no
// puzzle file, and is refused before a line of it is read.
static const uint32_t MAX_FILE_SIZE = 64 * 1024;
// Lines that are no puzzle line are reported one by one up to this many per file, then
// counted: a file of some other kind does not fill the log.
static const int MAX_REPORTED_LINES = 5;
// How much of a bad line its report shows.
static const int REPORTED_LINE_LENGTH = 60;
// Lines of a puzzle file end in CR LF, written as bytes. Files from earlier builds end
// their lines in CR CR LF; the reader takes every line end (CR LF, CR CR LF, LF).
static const char LINE_END[] = "\r\n";

// ---- Text file -----------------------------------------------------------------------

// Appends formatted text to a growing buffer; false once it would overflow.
struct PuzzleText
{
    char text[2048];
    int length;

    bool Add(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        int room = (int)sizeof(text) - length;
        int written = vsnprintf(text + length, (size_t)room, format, args);
        va_end(args);
        if (written < 0 || written >= room)
            return false;
        length += written;
        return true;
    }
};

char PuzzlesSaveToFile()
{
    _Puzzle &puzzle = GameState.puzzle;
    if (!puzzle.name[0])
    {
        DebugError(ENG_FUNC, "No puzzle name");
        return 0;
    }
    for (size_t i = 0; i < sizeof(puzzle.name) && puzzle.name[i]; i++)
        if (puzzle.name[i] >= 'a' && puzzle.name[i] <= 'z')
            puzzle.name[i] = (char)(puzzle.name[i] - 'a' + 'A');
    if (!PuzzlesSetFilename(puzzle.type, puzzle.name, 0))
        return 0;

    PuzzleText out = {};
    bool ok = out.Add("VERSION: %.2f%s", PUZZLE_FILE_VERSION, LINE_END) &&
              out.Add("TYPE: %d%s", puzzle.type, LINE_END) && out.Add("WIDTH: %d%s", puzzle.width, LINE_END) &&
              out.Add("NUM_BALL_TYPES: %d%s", puzzle.numBallTypes, LINE_END) &&
              out.Add("NUM_NEXT_BALLS: %d%s", puzzle.numNextBalls, LINE_END) && out.Add("NEXT_BALLS_TYPES: ");
    for (int i = 0; ok && i < PUZZLE_MAX_NEXT_BALLS; i++)
        ok = out.Add("%d ", puzzle.nextBalls[i]);
    ok = ok && out.Add("%s", LINE_END) && out.Add("MOVE_DOWN_AMOUNT: %d%s", puzzle.moveDown, LINE_END) &&
         out.Add("REMOVE_UP_AMOUNT: %d%s", puzzle.removeUp, LINE_END) &&
         out.Add("FALL_UP_AMOUNT: %d%s", puzzle.fallUp, LINE_END) &&
         out.Add("ARCADE_LAND_UP_AMOUNT: %d%s", puzzle.arcadeLandUp, LINE_END) &&
         out.Add("DIFFICULTY: %d%s", puzzle.difficulty, LINE_END) && out.Add("LEVEL: %d%s", puzzle.level, LINE_END);
    for (int row = 0; ok && row < PUZZLE_GRID_ROWS; row++)
    {
        ok = out.Add("%02d: ", row);
        for (int column = 0; ok && column < PUZZLE_GRID_COLUMNS; column++)
            ok = out.Add("%d ", puzzle.grid[column][row]);
        ok = ok && out.Add("%s", LINE_END);
    }
    if (!ok)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return 0;
    }
    if (GameFileWriteWhole(PuzzlesGetFilename(), out.text, (uint32_t)out.length, false) != GAME_FILE_OK)
    {
        DebugError(ENG_FUNC, "Could not open for writing: <%s>", PuzzlesGetFilename());
        return 0;
    }
    return 1;
}

// Whole numbers of a line, from `text` on, read as far as they go: up to `maximum` of
// them into `values`. The count read; whatever follows the last number is not looked at.
static int PuzzlesParseNumbers(const char *text, long *values, int maximum)
{
    int count = 0;
    const char *p = text;
    while (count < maximum)
    {
        char *end = nullptr;
        // A number past the range of a long stands as the nearest one; every field checks
        // its own range.
        long value = strtol(p, &end, 10);
        if (end == p)
            break;
        values[count++] = value;
        p = end;
    }
    return count;
}

// One key's number ("KEY: %d"); false when none stands there.
static bool PuzzlesParseValue(const char *afterKey, long *value)
{
    return PuzzlesParseNumbers(afterKey, value, 1) == 1;
}

// A grid cell or next ball as the file gives it: a number no ball type has is an empty
// place, so that nothing but a ball type or -1 ever stands in the record.
static int8_t PuzzlesBallFromFile(long value)
{
    return value >= BALL_EMPTY && value <= BALL_STONE ? (int8_t)value : (int8_t)BALL_EMPTY;
}

// The keys of a puzzle file in the order they are tested; the first found decides.
enum _PuzzleKey
{
    KEY_VERSION,
    KEY_TYPE,
    KEY_WIDTH,
    KEY_NUM_BALL_TYPES,
    KEY_USE_NEXT_BALLS,
    KEY_NUM_NEXT_BALLS,
    KEY_SPECIAL_BALL_FREQ,
    KEY_MOVE_DOWN,
    KEY_REMOVE_UP,
    KEY_FALL_UP,
    KEY_ARCADE_LAND_UP,
    KEY_DIFFICULTY,
    KEY_LEVEL,
    KEY_NEXT_BALLS_TYPES,
    KEY_COUNT,
};
static const char *const s_keys[KEY_COUNT] = {
    "VERSION:",          "TYPE:",           "WIDTH:",           "NUM_BALL_TYPES:",
    "USE_NEXT_BALLS:",   "NUM_NEXT_BALLS:", "SPECIAL_BALL_FREQ:", "MOVE_DOWN_AMOUNT:",
    "REMOVE_UP_AMOUNT:", "FALL_UP_AMOUNT:", "ARCADE_LAND_UP_AMOUNT:", "DIFFICULTY:",
    "LEVEL:",            "NEXT_BALLS_TYPES:",
};

// What a file says, before it is checked as a whole.
struct PuzzleRead
{
    _Puzzle puzzle;
    float version;
};

// One key line into the read record. A value that cannot be read leaves its field as the
// zeroed record has it (the checks of the whole file then decide), and answers false.
// Values are held to their field's size; the ranges that matter are checked afterwards.
static bool PuzzlesReadKeyLine(int key, const char *value, PuzzleRead &read)
{
    _Puzzle &puzzle = read.puzzle;
    long number = 0;
    switch (key)
    {
    case KEY_VERSION:
    {
        char *end = nullptr;
        float version = strtof(value, &end);
        if (end == value)
            return false;
        read.version = version;
        return true;
    }
    case KEY_USE_NEXT_BALLS:
    case KEY_SPECIAL_BALL_FREQ:
        return true;
    case KEY_NEXT_BALLS_TYPES:
    {
        // A short list leaves the rest of the balls as the zeroed record has them.
        long values[PUZZLE_MAX_NEXT_BALLS];
        int count = PuzzlesParseNumbers(value, values, PUZZLE_MAX_NEXT_BALLS);
        for (int i = 0; i < count; i++)
            puzzle.nextBalls[i] = PuzzlesBallFromFile(values[i]);
        return count > 0;
    }
    case KEY_DIFFICULTY:
        if (!PuzzlesParseValue(value, &number))
            return false;
        puzzle.difficulty = (int8_t)std::clamp(number, (long)INT8_MIN, (long)INT8_MAX);
        return true;
    case KEY_MOVE_DOWN:
    case KEY_REMOVE_UP:
    case KEY_FALL_UP:
    case KEY_ARCADE_LAND_UP:
    {
        if (!PuzzlesParseValue(value, &number))
            return false;
        // Out of the byte's range stays out of the amounts' range, refused with the others.
        int8_t *fields[] = {&puzzle.moveDown, &puzzle.removeUp, &puzzle.fallUp, &puzzle.arcadeLandUp};
        *fields[key - KEY_MOVE_DOWN] = (int8_t)std::clamp(number, (long)INT8_MIN, (long)INT8_MAX);
        return true;
    }
    default:
    {
        if (!PuzzlesParseValue(value, &number))
            return false;
        int32_t *field = key == KEY_TYPE             ? &puzzle.type
                         : key == KEY_WIDTH          ? &puzzle.width
                         : key == KEY_NUM_BALL_TYPES ? &puzzle.numBallTypes
                         : key == KEY_NUM_NEXT_BALLS ? &puzzle.numNextBalls
                                                     : &puzzle.level;
        *field = (int32_t)std::clamp(number, (long)INT32_MIN, (long)INT32_MAX);
        return true;
    }
    }
}

// Reports a line that is no puzzle line under `function`, as far as the file's reports
// go: the line is shown in printable characters only, and cut short when long.
static void PuzzlesReportInvalidLine(const char *function, const char *line, bool cut, int *reported)
{
    if (++*reported > MAX_REPORTED_LINES)
        return;
    char shown[REPORTED_LINE_LENGTH + 1];
    int length = 0;
    for (; line[length] && length < REPORTED_LINE_LENGTH; length++)
    {
        unsigned char ch = (unsigned char)line[length];
        shown[length] = ch >= 0x20 && ch <= 0x7E ? (char)ch : '?';
    }
    shown[length] = 0;
    DebugError(function, "Invalid line: [%s%s]", shown, cut || line[length] ? "..." : "");
}

// Reads the next line without its line end (CR LF, CR CR LF or LF). A line longer than
// the buffer is read to its end and marked `tooLong`. False at the end of the file.
static bool PuzzlesReadLine(EngFile &file, char *line, bool *tooLong)
{
    *tooLong = false;
    if (!file.ReadLine(line, LINE_SIZE))
        return false;
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] != '\n' && length == (size_t)LINE_SIZE - 1)
    {
        *tooLong = true;
        char rest[LINE_SIZE];
        while (file.ReadLine(rest, LINE_SIZE))
        {
            size_t restLength = strlen(rest);
            if (restLength > 0 && rest[restLength - 1] == '\n')
                break;
        }
    }
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = 0;
    return true;
}

char PuzzlesLoadFromFile(int type, const char *name)
{
    if (!name || !name[0] || strnlen(name, PUZZLE_NAME_SIZE) > PUZZLE_MAX_NAME_LENGTH)
    {
        DebugError(ENG_FUNC, "Invalid name");
        return 0;
    }
    if (!PuzzlesSetFilename(type, name, 1))
        return 0;
    const char *path = PuzzlesGetFilename();

    PuzzleRead read;
    memset(&read, 0, sizeof(read));
    memset(read.puzzle.grid, BALL_EMPTY, sizeof(read.puzzle.grid));

    EngFile file;
    if (!file.OpenForReading(path, false, false))
    {
        DebugError(ENG_FUNC, "Could not open file: <%s>", path);
        return 0;
    }
    const uint32_t size = file.GetSize();
    if (size == 0 || size > MAX_FILE_SIZE)
    {
        DebugError(ENG_FUNC, "Not a puzzle file (%u bytes): <%s>", (unsigned)size, path);
        return 0;
    }
    char line[LINE_SIZE];
    bool tooLong = false;
    int invalidLines = 0;
    unsigned keysRead = 0;
    unsigned rowsRead = 0;
    while (PuzzlesReadLine(file, line, &tooLong))
    {
        if (tooLong)
        {
            PuzzlesReportInvalidLine(ENG_FUNC, line, true, &invalidLines);
            continue;
        }
        int key = 0;
        const char *found = nullptr;
        for (; key < KEY_COUNT && !found; key++)
            found = strstr(line, s_keys[key]);
        if (found)
        {
            key--;
            if (PuzzlesReadKeyLine(key, found + strlen(s_keys[key]), read))
                keysRead |= 1u << key;
            else
                PuzzlesReportInvalidLine(ENG_FUNC, line, false, &invalidLines);
            continue;
        }
        const char *start = line;
        while (*start == ' ' || *start == '\t')
            start++;
        if (!*start || *start == '#')
            continue;

        // A grid line: "%d: " and the 22 cells of that row; a line that stops short of
        // them is skipped.
        char *end = nullptr;
        long row = strtol(start, &end, 10);
        long cells[PUZZLE_GRID_COLUMNS];
        int count = 0;
        if (end != start && *end == ':')
            count = PuzzlesParseNumbers(end + 1, cells, PUZZLE_GRID_COLUMNS);
        if (count < PUZZLE_GRID_COLUMNS)
        {
            PuzzlesReportInvalidLine(ENG_FUNC, line, false, &invalidLines);
            continue;
        }
        if (row < 0 || row >= PUZZLE_GRID_ROWS)
        {
            DebugError(ENG_FUNC, "Invalid line num: %ld", row);
            return 0;
        }
        for (int column = 0; column < PUZZLE_GRID_COLUMNS; column++)
            read.puzzle.grid[column][row] = PuzzlesBallFromFile(cells[column]);
        rowsRead |= 1u << row;
    }
    file.Close();
    if (invalidLines > MAX_REPORTED_LINES)
        DebugError(ENG_FUNC, "%d more invalid lines in <%s>", invalidLines - MAX_REPORTED_LINES, path);

    _Puzzle &puzzle = read.puzzle;
    if (puzzle.type != type)
    {
        DebugError(ENG_FUNC, "File type:%d  !=  Type: %d", puzzle.type, type);
        return 0;
    }
    if (read.version != PUZZLE_FILE_VERSION)
    {
        DebugError(ENG_FUNC, "Invalid version [%f] in file <%s> - expecting version [%f]", read.version, path,
                   PUZZLE_FILE_VERSION);
        return 0;
    }
    // Cells and next balls need no check here: what is no ball stays out of play when the
    // puzzle is copied to the grid.
    bool valid = puzzle.width >= PUZZLE_MIN_WIDTH && puzzle.width <= PUZZLE_MAX_WIDTH && puzzle.numBallTypes >= 1 &&
                 puzzle.numBallTypes <= PUZZLE_MAX_BALL_TYPES && puzzle.numNextBalls >= 0 &&
                 puzzle.numNextBalls <= PUZZLE_MAX_NEXT_BALLS;
    for (int8_t amount : {puzzle.moveDown, puzzle.removeUp, puzzle.fallUp, puzzle.arcadeLandUp})
        valid = valid && amount >= 0 && amount <= PUZZLE_MAX_AMOUNT;
    if (!valid)
    {
        DebugError(ENG_FUNC, "Error in file <%s>", path);
        return 0;
    }
    // A file cut short still plays: what it lacks stays empty or 0, as a new puzzle has
    // it. The log says what was missing.
    for (int key = 0; key < KEY_COUNT; key++)
    {
        if (key != KEY_USE_NEXT_BALLS && key != KEY_SPECIAL_BALL_FREQ && !(keysRead & (1u << key)))
        {
            DebugError(ENG_FUNC, "Incomplete file <%s>: no %s line", path, s_keys[key]);
            break;
        }
    }
    for (int row = 0; row < PUZZLE_GRID_ROWS; row++)
    {
        if (!(rowsRead & (1u << row)))
        {
            DebugError(ENG_FUNC, "Incomplete file <%s>: no grid line %02d", path, row);
            break;
        }
    }
    EngSafeStrcpy(puzzle.name, name, sizeof(puzzle.name));
    GameState.puzzle = puzzle;
    return 1;
}

char PuzzleDeleteFile(int type, const char *name)
{
    if (!name || !name[0])
    {
        DebugError(ENG_FUNC, "No name");
        return 0;
    }
    if (!PuzzlesSetFilename(type, name, 0))
        return 0;
    if (!EngFileExists(PuzzlesGetFilename(), false))
    {
        DebugError(ENG_FUNC, "File <%s> does not exist", PuzzlesGetFilename());
        return 0;
    }
    if (!EngFileDelete(PuzzlesGetFilename(), true))
        return 0;
    PuzzlesRemoveTestFile(type, name);
    return 1;
}

void PuzzlesRemoveTestFile(int type, const char *name)
{
    if (PuzzlesSetTestFilename(type, name, 0) && EngFileExists(PuzzlesGetTestFilename(), false))
        EngFileDelete(PuzzlesGetTestFilename(), true);
}

char PuzzlesSaveRenamed(const char *newName)
{
    _Puzzle &puzzle = GameState.puzzle;
    if (!newName || !PuzzlesIsValidName(newName))
    {
        DebugError(ENG_FUNC, "Invalid name");
        return 0;
    }
    char oldName[PUZZLE_NAME_SIZE];
    EngSafeStrcpy(oldName, puzzle.name, sizeof(oldName));
    char oldPath[ENG_FILE_PATH_SIZE], newPath[ENG_FILE_PATH_SIZE];
    if (!oldName[0])
    {
        // Nothing to move: the puzzle is saved under its new name alone.
        EngSafeStrcpy(puzzle.name, newName, sizeof(puzzle.name));
        if (!PuzzlesSaveToFile())
        {
            puzzle.name[0] = 0;
            return 0;
        }
        PuzzlesSaveTestingFile();
        return 1;
    }
    if (!PuzzlesSaveToFile())
        return 0;
    EngSafeStrcpy(oldPath, PuzzlesGetFilename(), sizeof(oldPath));
    EngSafeStrcpy(puzzle.name, newName, sizeof(puzzle.name));
    for (size_t i = 0; i < sizeof(puzzle.name) && puzzle.name[i]; i++)
        if (puzzle.name[i] >= 'a' && puzzle.name[i] <= 'z')
            puzzle.name[i] = (char)(puzzle.name[i] - 'a' + 'A');
    if (!PuzzlesSetFilename(puzzle.type, puzzle.name, 0))
    {
        EngSafeStrcpy(puzzle.name, oldName, sizeof(puzzle.name));
        return 0;
    }
    EngSafeStrcpy(newPath, PuzzlesGetFilename(), sizeof(newPath));
    // The shots go first: cut short here, the old puzzle still has its own.
    PuzzlesSaveTestingFile();
    if (!EngFileMoveFile(oldPath, newPath))
    {
        DebugError(ENG_FUNC, "Could not rename <%s> to <%s>", oldPath, newPath);
        PuzzlesRemoveTestFile(puzzle.type, puzzle.name);
        EngSafeStrcpy(puzzle.name, oldName, sizeof(puzzle.name));
        return 0;
    }
    PuzzlesRemoveTestFile(puzzle.type, oldName);
    PuzzlesSetFilename(puzzle.type, puzzle.name, 0);
    return 1;
}

// ---- Test file -----------------------------------------------------------------------

char PuzzlesSaveTestingFile()
{
    const _Puzzle &puzzle = GameState.puzzle;
    if (!PuzzlesSetTestFilename(puzzle.type, puzzle.name, 1))
        return 0;
    _TestFile file;
    memset(&file, 0, sizeof(file));
    file.version = PUZZLE_FILE_VERSION;
    _TestShot shots[PUZZLE_TEST_SHOTS];
    int32_t index;
    PuzzlesGetTestShots(shots, &index);
    for (int i = 0; i < PUZZLE_TEST_SHOTS; i++)
    {
        // Written field by field so that the padding is always zero.
        const _TestShot &shot = shots[i];
        file.shots[i].x = shot.x;
        file.shots[i].y = shot.y;
        file.shots[i].z = shot.z;
        file.shots[i].angle = shot.angle;
        file.shots[i].used = shot.used ? 1 : 0;
    }
    _GameFileResult result = GameFileWriteWhole(PuzzlesGetTestFilename(), &file, sizeof(file), false);
    if (result == GAME_FILE_OPEN_FAILED)
    {
        DebugError(ENG_FUNC, "Could not create testing file <%s>", PuzzlesGetTestFilename());
        return 0;
    }
    if (result != GAME_FILE_OK)
    {
        DebugError(ENG_FUNC, "Error writing to test file <%s>", PuzzlesGetTestFilename());
        return 0;
    }
    return 1;
}

bool PuzzlesReadTestFile(const char *path, _TestFile *out)
{
    EngFile file;
    if (!file.OpenForReading(path, false, false))
    {
        DebugError(ENG_FUNC, "Could not open testing file <%s>", EngStringOrNone(path));
        return false;
    }
    _TestFile read;
    if (!file.Read(&read.version, sizeof(read.version), false))
    {
        DebugError(ENG_FUNC, "Problem reading version from file");
        return false;
    }
    if (read.version != PUZZLE_FILE_VERSION)
        return false;
    uint32_t size = file.GetSize();
    bool readAll = size == sizeof(_TestFile) && file.Read(read.shots, sizeof(read.shots), false);
    for (int i = 0; readAll && i < PUZZLE_TEST_SHOTS; i++)
        readAll = PuzzlesIsShotValid(read.shots[i]);
    if (!readAll)
    {
        DebugError(ENG_FUNC, "Problem reading file");
        return false;
    }
    *out = read;
    for (_TestShot &shot : out->shots)
        memset(shot.pad, 0, sizeof(shot.pad));
    return true;
}

char PuzzlesLoadTestingFile()
{
    const _Puzzle &puzzle = GameState.puzzle;
    if (!PuzzlesSetTestFilename(puzzle.type, puzzle.name, 1))
        return 0;
    // Whatever happens, no shot of another puzzle stays behind to be replayed here.
    PuzzlesClearTestShots();
    if (!EngFileExists(PuzzlesGetTestFilename(), false))
        return 1;
    _TestFile file;
    if (!PuzzlesReadTestFile(PuzzlesGetTestFilename(), &file))
        return 0;
    PuzzlesSetTestShots(file.shots, 0);
    return 1;
}
