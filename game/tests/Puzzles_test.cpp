// Puzzles: the text file written and read back, every kind of bad file refused with the
// current puzzle kept, the lists, the test file, test runs with record, replay and undo,
// and the editor's keys.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "EngDebug.h"
#include "PersistTestkit.h"

using persisttest::PersistTest;
using persisttest::PuzzleText;

namespace
{

class PuzzlesTest : public PersistTest
{
protected:
    // A recognisable current puzzle, to see that a failed load leaves it alone.
    void SetMarkerPuzzle()
    {
        ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "MARKER"));
        GameState.puzzle.width = 13;
    }
    bool CurrentIsMarker() const
    {
        return strcmp(GameState.puzzle.name, "MARKER") == 0 && GameState.puzzle.width == 13;
    }
};

TEST_F(PuzzlesTest, SavedPuzzleReadsBackWholeUnderItsUpperCaseName)
{
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "Round trip"));
    _Puzzle &puzzle = GameState.puzzle;
    puzzle.width = 22;
    puzzle.numBallTypes = 10;
    puzzle.numNextBalls = 50;
    for (int i = 0; i < 50; i++)
        puzzle.nextBalls[i] = (int8_t)(i % 13);
    for (int column = 1; column < 21; column++)
        for (int row = 0; row < 14; row++)
            puzzle.grid[column][row] = (int8_t)((column * 7 + row) % 14 - 1);
    puzzle.grid[0][0] = -1;
    puzzle.moveDown = 29;
    puzzle.removeUp = 0;
    puzzle.fallUp = 17;
    puzzle.arcadeLandUp = 3;
    puzzle.difficulty = 2;
    puzzle.level = 41;
    ASSERT_TRUE(PuzzlesSaveToFile());
    EXPECT_STREQ(puzzle.name, "ROUND TRIP");
    const _Puzzle written = puzzle;

    std::string text = testkit::ReadFile(OwnFolder() + "/ROUND TRIP.qpz");
    // Byte-exact: every line ends in one CR LF, and nowhere stands a CR of its own.
    EXPECT_EQ(text.rfind("VERSION: 2.00\r\nTYPE: 3\r\nWIDTH: 22\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n13: -1 "), std::string::npos);
    EXPECT_EQ(text.find("\r\r"), std::string::npos);
    size_t lines = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1), lines++)
        ASSERT_EQ(text[at - 1], '\r') << "line " << lines;
    EXPECT_EQ(lines, 26u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 26);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    PuzzlesClearCurrentPuzzle();
    ASSERT_TRUE(PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, "ROUND TRIP"));
    EXPECT_EQ(memcmp(&GameState.puzzle, &written, sizeof(_Puzzle)), 0);
}

TEST_F(PuzzlesTest, BadFilesAreRefusedAndTheCurrentPuzzleStays)
{
    struct Case
    {
        const char *what;
        PuzzleText text;
        std::string lineEnd;
        bool loads;
        const char *message;
    };
    auto with = [](auto change) {
        PuzzleText text;
        change(text);
        return text;
    };
    std::string row21 = "05:";
    for (int i = 0; i < 21; i++)
        row21 += " -1";
    std::string longLine = "# " + std::string(700, 'x');
    const Case cases[] = {
        {"CR CR LF", PuzzleText(), "\r\r\n", true, nullptr},
        {"CR LF", PuzzleText(), "\r\n", true, nullptr},
        {"LF", PuzzleText(), "\n", true, nullptr},
        {"version 2", with([](PuzzleText &t) { t.version = "2"; }), "\r\r\n", true, nullptr},
        {"version 2.01", with([](PuzzleText &t) { t.version = "2.01"; }), "\r\r\n", false, "Invalid version"},
        {"type 2 asked as 3", with([](PuzzleText &t) { t.type = 2; }), "\r\r\n", false, "File type:2  !=  Type: 3"},
        {"width 6", with([](PuzzleText &t) { t.width = 6; }), "\r\r\n", false, "Error in file"},
        {"width 23", with([](PuzzleText &t) { t.width = 23; }), "\r\r\n", false, "Error in file"},
        {"no ball types", with([](PuzzleText &t) { t.numBallTypes = 0; }), "\r\r\n", false, "Error in file"},
        {"11 ball types", with([](PuzzleText &t) { t.numBallTypes = 11; }), "\r\r\n", false, "Error in file"},
        {"51 next balls", with([](PuzzleText &t) { t.numNextBalls = 51; }), "\r\r\n", false, "Error in file"},
        {"amount 30", with([](PuzzleText &t) { t.fallUp = 30; }), "\r\r\n", false, "Error in file"},
        {"negative amount", with([](PuzzleText &t) { t.moveDown = -1; }), "\r\r\n", false, "Error in file"},
        {"a later width not a number", with([](PuzzleText &t) { t.extraLines = {"WIDTH: wide"}; }), "\r\r\n",
         true, "Invalid line"},
        {"only width not a number", with([](PuzzleText &t) { t.width = -5; t.extraLines = {"WIDTH: wide"}; }),
         "\r\r\n", false, "Error in file"},
        {"grid line of 21 cells skipped", with([&](PuzzleText &t) { t.extraLines = {row21}; }), "\r\r\n", true,
         "Invalid line: [05:"},
        {"long comment skipped", with([&](PuzzleText &t) { t.extraLines = {longLine}; }), "\r\r\n", true,
         "Invalid line"},
        {"row 14", with([](PuzzleText &t) { t.rows = {"14: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"}; }),
         "\r\r\n", false, "Invalid line num: 14"},
        {"row -1", with([](PuzzleText &t) { t.rows = {"-1: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"}; }),
         "\r\r\n", false, "Invalid line num: -1"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SetMarkerPuzzle();
        DebugClearMessages();
        WriteOwn("CASE", c.text.Build(c.lineEnd));
        EXPECT_EQ(PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, "CASE"), c.loads ? 1 : 0);
        if (c.loads)
        {
            EXPECT_STREQ(GameState.puzzle.name, "CASE");
            EXPECT_EQ(GameState.puzzle.numNextBalls, 3);
            EXPECT_EQ(GameState.puzzle.grid[2][0], 1);
        }
        else
        {
            EXPECT_TRUE(CurrentIsMarker());
        }
        if (c.message)
        {
            EXPECT_TRUE(LogHas(c.message)) << c.message;
        }
    }
}

// Files damaged on disk: bytes of some other file, a file far too big, an empty one and a
// good file cut short at every length. None takes the current puzzle unless it loads, the
// log says what happened in a few printable lines, and a file cut short that still loads
// is reported as incomplete.
TEST_F(PuzzlesTest, DamagedFilesAreReportedBrieflyAndNeverLoadHalfway)
{
    // Bytes of every value, the same in every run.
    auto noise = [](size_t size) {
        std::string bytes(size, 0);
        uint32_t state = 12345;
        for (char &byte : bytes)
        {
            state = state * 1103515245u + 12345u;
            byte = (char)(state >> 16);
        }
        return bytes;
    };
    const std::string good = PuzzleText().Build();
    struct Case
    {
        const char *what;
        std::string bytes;
        const char *message;
    };
    const Case cases[] = {
        {"20 KB of noise", noise(20 * 1024), "more invalid lines in"},
        {"a megabyte of noise", noise(1024 * 1024), "Not a puzzle file (1048576 bytes)"},
        {"a good puzzle padded past 64 KB", good + std::string(70 * 1024, '#'), "Not a puzzle file"},
        {"empty", "", "Not a puzzle file (0 bytes)"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SetMarkerPuzzle();
        DebugClearMessages();
        WriteOwn("DAMAGED", c.bytes);
        EXPECT_EQ(PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, "DAMAGED"), 0);
        EXPECT_TRUE(CurrentIsMarker());
        EXPECT_TRUE(LogHas(c.message)) << c.message;
        EXPECT_LE(DebugGetNumMessages(), 8);
        for (int i = 0; i < DebugGetNumMessages(); i++)
            for (const char *p = DebugGetMessage(i)->text; *p; p++)
                ASSERT_TRUE(*p == '\n' || *p == '\t' || (*p >= 0x20 && *p <= 0x7E)) << DebugGetMessage(i)->text;
    }

    // Cut short anywhere: refused (the current puzzle kept), or loaded with what was
    // there and a note of what was not.
    // (Its last number ends the last grid line; a cut after it loses only the line end.)
    const size_t lastNumberEnd = good.find_last_of("0123456789") + 1;
    int loaded = 0;
    for (size_t length = 1; length < good.size(); length++)
    {
        SCOPED_TRACE(length);
        SetMarkerPuzzle();
        DebugClearMessages();
        WriteOwn("CUT", good.substr(0, length));
        if (PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, "CUT"))
        {
            loaded++;
            EXPECT_STREQ(GameState.puzzle.name, "CUT");
            EXPECT_EQ(LogHas("Incomplete file"), length < lastNumberEnd) << "a file that lacks lines says so";
        }
        else
        {
            EXPECT_TRUE(CurrentIsMarker());
        }
    }
    EXPECT_GT(loaded, 0) << "a file cut in its grid still plays";
    DebugClearMessages();
    WriteOwn("WHOLE", good);
    ASSERT_TRUE(PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, "WHOLE"));
    EXPECT_FALSE(LogHas("Incomplete file")) << "a whole file is not incomplete";

    // The list takes what loads and leaves the rest out.
    PuzzlesLoadPuzzlesType(GAME_TYPE_MY_PUZZLES);
    EXPECT_EQ(PuzzlesGetNumPuzzles(GAME_TYPE_MY_PUZZLES), 2) << "CUT (cut at its last byte) and WHOLE";
}

// Values no ball type has, a short or holed next-ball list and a difficulty past a byte
// do not cost the puzzle: it loads, lists, and what is no ball stays out of play.
TEST_F(PuzzlesTest, UnknownBallsLoadAsEmptyPlacesAndThePuzzleStaysListed)
{
    const std::string gridRow = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    struct Case
    {
        const char *name;
        int numNextBalls;
        const char *nextBalls;
        const char *row0;          // cells of columns 0 and 1; the rest are 0
        int8_t cell1;              // the record's cell (1, 0)
        std::vector<int> playBalls; // the balls the player gets, in order
        int difficulty;
        int expectedDifficulty;
    };
    const Case cases[] = {
        {"CELL 13", 3, "0 1 2", "-1 13", BALL_EMPTY, {0, 1, 2}, 0, 0},
        {"CELL MINUS 2", 3, "0 1 2", "-1 -2", BALL_EMPTY, {0, 1, 2}, 0, 0},
        {"CELL PAST INT", 3, "0 1 2", "-1 99999999999", BALL_EMPTY, {0, 1, 2}, 0, 0},
        {"NEXT 13", 3, "0 13 2", "-1 1", 1, {0, 2}, 0, 0},
        {"NEXT EMPTY", 3, "-1 -1 2", "-1 1", 1, {2}, 0, 0},
        {"SHORT NEXT", 5, "0 1 2", "-1 1", 1, {0, 1, 2, 0, 0}, 0, 0},
        {"DIFFICULTY 200", 3, "0 1 2", "-1 1", 1, {0, 1, 2}, 200, 127},
    };
    for (const Case &c : cases)
    {
        PuzzleText text;
        text.numNextBalls = c.numNextBalls;
        text.nextBalls = c.nextBalls;
        text.difficulty = c.difficulty;
        text.rows = {std::string("00: ") + c.row0 + gridRow};
        WriteOwn(c.name, text.Build());
        text.type = GAME_TYPE_PUZZLE;
        WriteSystem(c.name, text.Build());
    }
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, c.name));
        const _Puzzle &puzzle = GameState.puzzle;
        EXPECT_EQ(puzzle.grid[1][0], c.cell1);
        EXPECT_EQ(puzzle.grid[2][0], 0);
        EXPECT_EQ(puzzle.difficulty, c.expectedDifficulty);
        PuzzlesCopyToGrid(0);
        EXPECT_EQ(GameState.grid[1][0].type, c.cell1);
        std::vector<int> balls;
        for (int8_t ball; (ball = PuzzlesGetNextBallType(1, 0)) != BALL_EMPTY;)
            balls.push_back(ball);
        EXPECT_EQ(balls, c.playBalls);
    }

    PuzzlesLoadAllLists();
    const int count = (int)(sizeof(cases) / sizeof(cases[0]));
    EXPECT_EQ(PuzzlesGetNumPuzzles(GAME_TYPE_MY_PUZZLES), count);
    EXPECT_EQ(PuzzlesGetNumPuzzles(GAME_TYPE_PUZZLE), count);
}

TEST_F(PuzzlesTest, NamesAndTypesThatCannotBeFilesAreRefused)
{
    WriteSystem("OWN", PuzzleText().Build());
    const struct
    {
        int type;
        const char *name;
        const char *message;
    } cases[] = {
        {GAME_TYPE_MY_PUZZLES, "", "Invalid name"},
        {GAME_TYPE_MY_PUZZLES, "SIXTEEN CHARS XX", "Invalid name"},
        {GAME_TYPE_MY_PUZZLES, "../../escape", "Invalid name"},
        {GAME_TYPE_MY_PUZZLES, "MISSING", "Could not open file"},
        {GAME_TYPE_ARCADE, "OWN", "Invalid puzzle type"},
        {GAME_TYPE_PUZZLE, "OWN", "File type:3  !=  Type: 2"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        DebugClearMessages();
        EXPECT_FALSE(PuzzlesLoadFromFile(c.type, c.name));
        EXPECT_TRUE(LogHas(c.message)) << c.message;
    }
    GameState.puzzle.name[0] = 0;
    EXPECT_FALSE(PuzzlesSaveToFile());
    EXPECT_TRUE(LogHas("No puzzle name"));
    EXPECT_FALSE(PuzzlesReset(GAME_TYPE_PUZZLE, "SYSTEM"));
    EXPECT_FALSE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "a/b"));
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, nullptr));
    EXPECT_STREQ(GameState.puzzle.name, "Untitled");
}

TEST_F(PuzzlesTest, ListsAreSortedCappedAndHoldNamesOfUpToFourteenCharacters)
{
    auto system = [](int difficulty, int level) {
        PuzzleText text;
        text.type = GAME_TYPE_PUZZLE;
        text.difficulty = difficulty;
        text.level = level;
        return text.Build();
    };
    WriteSystem("ZED", system(0, 0));
    WriteSystem("ALPHA", system(0, 1));
    WriteSystem("BETA", system(0, 1));
    WriteSystem("HARD ONE", system(2, 0));
    WriteSystem("OWN TYPE", PuzzleText().Build());
    WriteSystem("FOURTEEN CHARS", system(1, 0));
    WriteSystem("FIFTEEN CHARS X", system(1, 1));
    WriteSystem("SIXTEEN CHARS XX", system(1, 1));
    PuzzleText own;
    own.difficulty = 2;
    own.level = 7;
    for (int i = 0; i < 101; i++)
    {
        char name[16];
        snprintf(name, sizeof(name), "P%03d", 100 - i);
        WriteOwn(name, own.Build());
    }
    SetMarkerPuzzle();
    PuzzlesLoadAllLists();

    EXPECT_TRUE(CurrentIsMarker());
    const char *expected[] = {"ZED", "ALPHA", "BETA", "FOURTEEN CHARS", "HARD ONE"};
    ASSERT_EQ(PuzzlesGetNumPuzzles(GAME_TYPE_PUZZLE), 5);
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(PuzzlesGetListEntry(GAME_TYPE_PUZZLE, i)->name, expected[i]);
    EXPECT_TRUE(LogHas("Ignoring invalid puzzle filename: [FIFTEEN CHARS X.qpz]"));
    EXPECT_TRUE(LogHas("Ignoring invalid puzzle filename: [SIXTEEN CHARS XX.qpz]"));
    EXPECT_EQ(PuzzlesGetNumPuzzlesOfDifficulty(0), 3);
    EXPECT_EQ(PuzzlesGetNumPuzzlesOfDifficulty(1), 1);
    EXPECT_STREQ(PuzzlesGetPuzzleNameOfDifficulty(0, 2), "BETA");
    EXPECT_STREQ(PuzzlesGetPuzzleNameOfDifficulty(2, 0), "HARD ONE");
    EXPECT_EQ(PuzzlesGetPuzzleNameOfDifficulty(2, 1), nullptr);

    // The first 100 of 101 in name order; own puzzles list with difficulty and level 0.
    ASSERT_EQ(PuzzlesGetNumPuzzles(GAME_TYPE_MY_PUZZLES), 100);
    EXPECT_STREQ(PuzzlesGetListEntry(GAME_TYPE_MY_PUZZLES, 0)->name, "P000");
    EXPECT_STREQ(PuzzlesGetListEntry(GAME_TYPE_MY_PUZZLES, 99)->name, "P099");
    EXPECT_EQ(PuzzlesGetListEntry(GAME_TYPE_MY_PUZZLES, 5)->difficulty, 0);
    EXPECT_EQ(PuzzlesGetListEntry(GAME_TYPE_MY_PUZZLES, 5)->level, 0);
    EXPECT_EQ(PuzzlesGetListEntry(GAME_TYPE_MY_PUZZLES, 100), nullptr);
}

TEST_F(PuzzlesTest, AFifteenCharacterNameIsSavedButNotListed)
{
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "fifteen chars x"));
    ASSERT_TRUE(PuzzlesSaveToFile());
    EXPECT_TRUE(testkit::FileExists(OwnFolder() + "/FIFTEEN CHARS X.qpz"));
    ASSERT_TRUE(PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, "FIFTEEN CHARS X"));
    PuzzlesLoadPuzzlesType(GAME_TYPE_MY_PUZZLES);
    EXPECT_EQ(PuzzlesGetNumPuzzles(GAME_TYPE_MY_PUZZLES), 0);

    DebugClearMessages();
    PuzzlesShutdown();
    PuzzlesLoadPuzzlesType(GAME_TYPE_PUZZLE);
    EXPECT_TRUE(LogHas("No puzzles found in dir"));
}

TEST_F(PuzzlesTest, DeletingRemovesThePuzzleAndItsTestFileWhateverTheCase)
{
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "GONE"));
    ASSERT_TRUE(PuzzlesSaveToFile());
    ASSERT_TRUE(PuzzlesSaveTestingFile());
    ASSERT_TRUE(testkit::FileExists(TestFolder() + "/GONE.tes"));
    EXPECT_TRUE(PuzzleDeleteFile(GAME_TYPE_MY_PUZZLES, "gone"));
    EXPECT_FALSE(testkit::FileExists(OwnFolder() + "/GONE.qpz"));
    EXPECT_FALSE(testkit::FileExists(TestFolder() + "/GONE.tes"));
    EXPECT_FALSE(PuzzleDeleteFile(GAME_TYPE_MY_PUZZLES, "GONE"));
    EXPECT_TRUE(LogHas("does not exist"));
}

// An own puzzle named with letters beyond ASCII is kept in a UTF-8 file name, listed and
// loaded by the name the game shows, in any letter case, and deleted with its shots; a
// file whose name is not UTF-8 names no puzzle.
TEST_F(PuzzlesTest, NamesBeyondAsciiAreKeptInUtf8FileNames)
{
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "M\xDCLLER"));
    ASSERT_TRUE(PuzzlesSaveToFile());
    ASSERT_TRUE(PuzzlesSaveTestingFile());
    EXPECT_TRUE(testkit::FileExists(OwnFolder() + "/M\xC3\x9CLLER.qpz"));
    EXPECT_TRUE(testkit::FileExists(TestFolder() + "/M\xC3\x9CLLER.tes"));
    testkit::WriteFile(OwnFolder() + "/Zo\xEB.qpz", testkit::ReadFile(OwnFolder() + "/M\xC3\x9CLLER.qpz"));
    PuzzlesLoadPuzzlesType(GAME_TYPE_MY_PUZZLES);
    ASSERT_EQ(PuzzlesGetNumPuzzles(GAME_TYPE_MY_PUZZLES), 1);
    EXPECT_STREQ(PuzzlesGetListEntry(GAME_TYPE_MY_PUZZLES, 0)->name, "M\xDCLLER");
    EXPECT_TRUE(PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, "m\xFCller"));
    EXPECT_TRUE(PuzzleDeleteFile(GAME_TYPE_MY_PUZZLES, "m\xFCller"));
    EXPECT_FALSE(testkit::FileExists(OwnFolder() + "/M\xC3\x9CLLER.qpz"));
    EXPECT_FALSE(testkit::FileExists(TestFolder() + "/M\xC3\x9CLLER.tes"));
}

// Shots left behind by a delete or a rename cut short (the program killed between its
// two files) are never replayed in a new puzzle that takes the name.
TEST_F(PuzzlesTest, ANewPuzzleNeverTakesTheShotsLeftUnderItsName)
{
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "REUSED"));
    const _ShotAim shot = {0.5f, 0.25f, 0.75f, 0.0f};
    PuzzlesRecordTestShot(&shot);
    ASSERT_TRUE(PuzzlesSaveTestingFile());
    ASSERT_TRUE(testkit::FileExists(TestFolder() + "/REUSED.tes"));
    PuzzlesShutdown();
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "REUSED"));
    EXPECT_FALSE(testkit::FileExists(TestFolder() + "/REUSED.tes"));
    ASSERT_TRUE(PuzzlesLoadTestingFile());
    EXPECT_FALSE(PuzzlesReplayTestShot(1));
}

TEST_F(PuzzlesTest, TestFilesKeepTheirShotsAndRefuseWrongSizesAndVersions)
{
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "SHOTS"));
    GameState.puzzle.numNextBalls = 3;
    GameState.turretAngle = 0.5f;
    GameState.turretBallX = 0.25f;
    GameState.turretBallY = 0.75f;
    const _ShotAim first = {0.5f, 0.25f, 0.75f, 0.0f};
    PuzzlesRecordTestShot(&first);
    const _ShotAim second = {-1.0f, 0.25f, 0.75f, 0.0f};
    PuzzlesRecordTestShot(&second);
    ASSERT_TRUE(PuzzlesSaveTestingFile());
    const std::string path = TestFolder() + "/SHOTS.tes";
    const std::string bytes = testkit::ReadFile(path);
    ASSERT_EQ(bytes.size(), 1004u);

    PuzzlesShutdown();
    ASSERT_TRUE(PuzzlesLoadTestingFile());
    ASSERT_TRUE(PuzzlesReplayTestShot(0));
    EXPECT_FLOAT_EQ(GameState.turretAngle, 0.5f);
    EXPECT_FLOAT_EQ(GameState.turretBallY, 0.75f);
    ASSERT_TRUE(PuzzlesReplayTestShot(0));
    EXPECT_FLOAT_EQ(GameState.turretAngle, -1.0f);
    EXPECT_FALSE(PuzzlesReplayTestShot(1));

    std::string wrongVersion = bytes;
    wrongVersion[0] ^= 1;
    std::string badAngle = bytes;
    float angle = 7.0f;
    memcpy(&badAngle[4 + 12], &angle, 4);
    for (const std::string &bad : {bytes.substr(0, 1003), bytes + "x", wrongVersion, badAngle})
    {
        testkit::WriteFile(path, bad);
        EXPECT_FALSE(PuzzlesLoadTestingFile());
        EXPECT_FALSE(PuzzlesReplayTestShot(1)) << "no shot of a refused file is replayed";
    }
    // No test file: nothing to replay, and that is no failure.
    unlink(path.c_str());
    EXPECT_TRUE(PuzzlesLoadTestingFile());
    EXPECT_FALSE(PuzzlesReplayTestShot(1));
}

TEST_F(PuzzlesTest, CopyingMapsColoursOutsideTestRunsAndDropsWhatCannotStand)
{
    _GameState &gs = GameState;
    ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "COPY"));
    _Puzzle &puzzle = gs.puzzle;
    puzzle.width = 7;
    puzzle.numBallTypes = 3;
    const int8_t row0[] = {1, 0, 2, 10, 12}; // columns 1-5
    for (int i = 0; i < 5; i++)
        puzzle.grid[1 + i][0] = row0[i];
    puzzle.grid[1][1] = 11; // an exploding ball cannot stand in the grid
    puzzle.grid[2][1] = 3;  // a colour the puzzle does not have
    puzzle.grid[6][0] = 0;  // the right border
    puzzle.numNextBalls = 3;
    puzzle.nextBalls[0] = 2;
    puzzle.nextBalls[1] = 11;
    puzzle.nextBalls[2] = 0;
    const int8_t colours[] = {7, 4, 9};
    memcpy(gs.colourSet, colours, sizeof(colours));

    PuzzlesCopyToGrid(1);
    const int8_t mapped[] = {4, 7, 9, 10, 12};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(gs.grid[1 + i][0].type, mapped[i]) << i;
    EXPECT_EQ(gs.grid[1][1].type, BALL_EMPTY);
    EXPECT_EQ(gs.grid[2][1].type, BALL_EMPTY);
    EXPECT_EQ(gs.grid[6][0].type, BALL_EMPTY);
    EXPECT_EQ(PuzzlesGetNextBallType(1, 1), 9);
    EXPECT_EQ(PuzzlesGetNextBallType(1, 1), 11);
    EXPECT_EQ(PuzzlesGetNextBallType(0, 1), 7);
    EXPECT_EQ(PuzzlesGetNextBallType(1, 1), 7);
    EXPECT_EQ(PuzzlesGetNextBallType(1, 1), BALL_EMPTY);
    EXPECT_TRUE(LogHas("No next balls"));

    gs.testMode = 1;
    PuzzlesCopyToGrid(1);
    EXPECT_EQ(gs.grid[1][0].type, 1);
    EXPECT_EQ(gs.nextBallList[0], 2);
}

// ---- Test runs and the editor --------------------------------------------------------------

class PuzzleEditorTest : public PuzzlesTest
{
protected:
    void SetUp() override
    {
        PuzzlesTest::SetUp();
        ASSERT_TRUE(PuzzlesReset(GAME_TYPE_MY_PUZZLES, "EDIT"));
        _Puzzle &puzzle = GameState.puzzle;
        puzzle.width = 9;
        puzzle.numBallTypes = 3;
        for (int column = 1; column <= 7; column++)
            puzzle.grid[column][0] = (int8_t)((column - 1) / 2 % 3);
        puzzle.numNextBalls = 6;
        const int8_t next[] = {0, 1, 2, 0, 1, 2};
        memcpy(puzzle.nextBalls, next, sizeof(next));
        ASSERT_TRUE(PuzzlesPrepareToStart());
        ASSERT_TRUE(PuzzlesIsEditing());
    }
    void TearDown() override
    {
        PuzzlesReleaseEditor();
        PuzzlesTest::TearDown();
    }
    void Press(int key)
    {
        EngKeyStates[key] = 2;
        PuzzlesEditorTick();
    }
    // Ticks the test run until a ball can be shot (at most two seconds).
    void TickUntilLoaded()
    {
        AppGoFromMenusToGame(nullptr, 1);
        for (int i = 0; i < 120 && !(GameState.levelState == LEVEL_STATE_PLAY && GameState.turretLoad >= 1.0f &&
                                     GameState.movingCount == 0);
             i++)
            PuzzlesEditorTick();
    }
};

TEST_F(PuzzleEditorTest, KeysPlaceBallsOnlyWhereTheyTouchAndEditTheNextList)
{
    _GameState &gs = GameState;
    // The cursor starts at (1, 0): a stone there replaces the colour.
    Press('S');
    EXPECT_EQ(gs.puzzle.grid[1][0], BALL_STONE);
    EXPECT_EQ(gs.grid[1][0].type, BALL_STONE);
    // Three rows down nothing touches: refused with the message.
    Press(0x28);
    Press(0x28);
    Press(0x28);
    Press('1');
    EXPECT_EQ(gs.puzzle.grid[1][3], BALL_EMPTY);
    EXPECT_STREQ(PuzzlesGetEditorMessage(), "BALL MUST BE TOUCHING ANOTHER BALL OR IN THE TOP ROW");
    // Colours at or past the number of ball types are not offered.
    Press(0x26);
    Press(0x26);
    Press('3');
    EXPECT_EQ(gs.puzzle.grid[1][1], BALL_EMPTY);
    Press('2');
    EXPECT_EQ(gs.puzzle.grid[1][1], 2);
    Press(0x2E);
    EXPECT_EQ(gs.puzzle.grid[1][1], BALL_EMPTY);

    // The next-ball list: an exploding ball at slot 0, one added past the end, one taken out.
    Press(0x09);
    Press('E');
    EXPECT_EQ(gs.puzzle.nextBalls[0], BALL_EXPLODING);
    for (int i = 0; i < 10; i++)
        Press(0x27);
    Press('W');
    EXPECT_EQ(gs.puzzle.numNextBalls, 7);
    EXPECT_EQ(gs.puzzle.nextBalls[6], BALL_WILDCARD);
    Press(0x25);
    Press(0x08);
    EXPECT_EQ(gs.puzzle.numNextBalls, 6);
    EXPECT_EQ(gs.puzzle.nextBalls[5], BALL_WILDCARD);
    EXPECT_EQ(gs.nextBallCount, 6);

    // Escape stores everything and returns to the puzzle properties.
    Press(0x1B);
    EXPECT_TRUE(testkit::FileExists(OwnFolder() + "/EDIT.qpz"));
    EXPECT_TRUE(testkit::FileExists(TestFolder() + "/EDIT.tes"));
    EXPECT_EQ(AppGetTargetScreen(), EngFourCC("CPPR"));
    EXPECT_EQ(PuzzlesGetNumPuzzles(GAME_TYPE_MY_PUZZLES), 1);
}

// The program ends while a puzzle is open (in the editor, on its properties, in a test
// run): it is stored as leaving the editor stores it. Once the editor is left nothing is.
TEST_F(PuzzleEditorTest, AnOpenPuzzleIsKeptWhenTheProgramEnds)
{
    const std::string puzzlePath = OwnFolder() + "/EDIT.qpz", testPath = TestFolder() + "/EDIT.tes";
    Press('S');
    PuzzlesSaveOpenPuzzle();
    ASSERT_TRUE(testkit::FileExists(puzzlePath));
    EXPECT_TRUE(testkit::FileExists(testPath));
    // One that cannot be stored (a full disk, here folders where its new copy goes) is
    // told to the player, and the copy stored before stays whole.
    const std::string stored = testkit::ReadFile(puzzlePath);
    ASSERT_TRUE(testkit::BlockTemporaryNames(puzzlePath));
    boxes->calls.clear();
    PuzzlesSaveOpenPuzzle();
    ASSERT_EQ(boxes->calls.size(), 1u) << LogText();
    EXPECT_EQ(boxes->calls[0].title, "Problem Saving Puzzle");
    EXPECT_NE(boxes->calls[0].text.find("EDIT.qpz"), std::string::npos) << boxes->calls[0].text;
    EXPECT_EQ(testkit::ReadFile(puzzlePath), stored);
    testkit::FreeTemporaryNames(puzzlePath);
    PuzzlesClearCurrentPuzzle();
    ASSERT_TRUE(PuzzlesLoadFromFile(GAME_TYPE_MY_PUZZLES, "EDIT"));
    EXPECT_EQ(GameState.puzzle.grid[1][0], BALL_STONE);

    PuzzlesReleaseEditor();
    remove(puzzlePath.c_str());
    remove(testPath.c_str());
    PuzzlesSaveOpenPuzzle();
    EXPECT_FALSE(testkit::FileExists(puzzlePath)) << "a puzzle only played is not written";
    EXPECT_FALSE(testkit::FileExists(testPath));
}

TEST_F(PuzzleEditorTest, TestRunsRecordReplayAndUndoTheirOwnShots)
{
    _GameState &gs = GameState;
    // The first run records its three shots.
    Press('T');
    ASSERT_EQ(gs.testMode, 1);
    TickUntilLoaded();
    ASSERT_EQ(gs.levelState, LEVEL_STATE_PLAY);
    EXPECT_EQ(gs.currentBall, 0) << "test runs keep the puzzle's own colours";
    const float angles[] = {-0.3f, 0.2f, 0.6f};
    for (float angle : angles)
    {
        PlinxSetTurretAngle(angle, 0, 0);
        EXPECT_TRUE(PuzzlesShoot(0));
        TickUntilLoaded();
    }
    ASSERT_EQ(SaveGameUndoGetCount(), 3);
    const int scoreOfFirstRun = gs.score;
    EngKeyStates[0x1B] = 2;
    PuzzlesEditorTick();
    EXPECT_EQ(gs.testMode, 0);
    EXPECT_EQ(gs.grid[1][0].type, 0) << "the puzzle is back in the editor";

    // The second run starts with an empty history and replays the recorded shots.
    Press('T');
    EXPECT_EQ(SaveGameUndoGetCount(), 0);
    TickUntilLoaded();
    for (float angle : angles)
    {
        PlinxSetTurretAngle(1.2f, 0, 0);
        EXPECT_TRUE(PuzzlesShoot(1));
        EXPECT_FLOAT_EQ(gs.turretAngle, angle);
        TickUntilLoaded();
    }
    EXPECT_EQ(gs.score, scoreOfFirstRun);

    // Undo goes back one shot at a time; the last entry stays.
    SaveGameUndoPop();
    EXPECT_EQ(gs.currentBall, 2);
    EXPECT_EQ(gs.movingCount, 0);
    SaveGameUndoPop();
    EXPECT_EQ(gs.currentBall, 1);
    SaveGameUndoPop();
    EXPECT_EQ(gs.currentBall, 0);
    EXPECT_EQ(gs.score, 0);
    SaveGameUndoPop();
    EXPECT_EQ(gs.currentBall, 0);
    EXPECT_EQ(SaveGameUndoGetCount(), 1);
}

// A recorded run replayed at the frame times it was recorded at, steady or uneven: every
// replayed shot, straight or off either wall, leaves the field as the recorded shot did.
// The field is read from the log's line the run writes whenever it stands still.
TEST_F(PuzzleEditorTest, ReplayedShotsLandWhereTheyWereRecordedAtTheSameFrameTimes)
{
    _GameState &gs = GameState;
    const float angles[] = {-0.17f, 0.35f, -0.9f, 1.05f, -0.43f};
    const struct
    {
        const char *what;
        std::vector<float> frames;
    } timings[] = {
        {"60 frames a second", {1.0f / 60.0f}},
        {"24 frames a second", {1.0f / 24.0f}},
        {"uneven frames", {0.013f, 0.071f, 0.034f, 0.19f, 0.022f, 0.05f, 0.009f, 0.11f}},
    };
    // The fields at rest of one run, and how many of its shots came off a wall.
    auto fieldsAtRest = [&](char replay, const std::vector<float> &frames, int *bankShots) {
        const size_t logStart = LogText().size();
        size_t frame = 0;
        *bankShots = 0;
        auto tickToRest = [&] {
            AppGoFromMenusToGame(nullptr, 1);
            int bounces = 0;
            for (int i = 0; i < 2000 && gs.testMode && !(gs.levelState == LEVEL_STATE_PLAY && TickIsFieldAtRest());
                 i++)
            {
                EngFrameTiming.frameTime = frames[frame++ % frames.size()];
                PuzzlesEditorTick();
                for (int ball = 0; ball < gs.movingCount; ball++)
                    bounces = std::max(bounces, (int)gs.movingList[ball].bounces);
            }
            *bankShots += bounces > 0;
            // The line is written by the tick that finds the field at rest.
            EngFrameTiming.frameTime = frames[frame++ % frames.size()];
            PuzzlesEditorTick();
        };
        Press('T');
        tickToRest();
        for (float angle : angles)
        {
            PlinxSetTurretAngle(replay ? 1.2f : angle, 0, 0);
            EXPECT_TRUE(PuzzlesShoot(replay)) << angle;
            tickToRest();
        }
        std::vector<std::string> fields;
        std::istringstream log(LogText().substr(logStart));
        for (std::string line; std::getline(log, line);)
            if (line.find("Test run field at rest") != std::string::npos)
                fields.push_back(line.substr(line.find("Test run field")));
        Press(0x1B);
        return fields;
    };
    for (const auto &timing : timings)
    {
        SCOPED_TRACE(timing.what);
        int recordedBanks = 0, replayedBanks = 0;
        const std::vector<std::string> recorded = fieldsAtRest(0, timing.frames, &recordedBanks);
        ASSERT_EQ(recorded.size(), std::size(angles) + 1) << LogText();
        EXPECT_EQ(recorded[0], "Test run field at rest after 0 shots: 0011220");
        EXPECT_GE(recordedBanks, 2) << "shots come off the walls";
        EXPECT_EQ(fieldsAtRest(1, timing.frames, &replayedBanks), recorded);
        EXPECT_EQ(replayedBanks, recordedBanks);
    }
}

TEST_F(PuzzleEditorTest, ARunStartedFromThePropertiesReturnsThere)
{
    PuzzlesStartTest(1);
    ASSERT_EQ(GameState.testMode, 2);
    TickUntilLoaded();
    PuzzlesEndTest();
    EXPECT_EQ(GameState.testMode, 0);
    PuzzlesEditorTick();
    EXPECT_EQ(AppGetTargetScreen(), EngFourCC("CPPR"));
}

} // namespace

TEST_F(PuzzleEditorTest, OnlyAShotThatLeftJoinsTheUndoHistoryAndTheRecording)
{
    _GameState &gs = GameState;
    Press('T');
    TickUntilLoaded();
    ASSERT_EQ(gs.testMode, 1);
    _TestShot shots[PUZZLE_TEST_SHOTS];
    int32_t index = -1;

    // A ball still sliding out of the barrel cannot go: nothing is remembered.
    gs.turretLoad = 0.5f;
    EXPECT_FALSE(PuzzlesShoot(0));
    EXPECT_EQ(SaveGameUndoGetCount(), 0);
    PuzzlesGetTestShots(shots, &index);
    EXPECT_EQ(index, 0);
    // Nothing recorded at the index: a replay fires nothing.
    gs.turretLoad = 1.0f;
    PlinxUpdateTurretBall();
    EXPECT_FALSE(PuzzlesShoot(1));
    EXPECT_EQ(gs.movingCount, 0);

    // The shot that goes is recorded with the aim it left with, and undo brings back the
    // state before it.
    PlinxSetTurretAngle(0.4f, 0, 0);
    const float ballX = gs.turretBallX;
    const int currentBall = gs.currentBall;
    ASSERT_TRUE(PuzzlesShoot(0));
    EXPECT_EQ(SaveGameUndoGetCount(), 1);
    PuzzlesGetTestShots(shots, &index);
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(shots[0].angle, 0.4f);
    EXPECT_FLOAT_EQ(shots[0].x, ballX);
    SaveGameUndoPop();
    EXPECT_EQ(gs.movingCount, 0);
    EXPECT_EQ(gs.currentBall, currentBall);
}

// A test run left while a ball was loaded: back in the editor a click shoots nothing, and
// neither a ball in flight nor the rolling sound is left behind in the editor.
TEST_F(PuzzleEditorTest, TheEditorShootsNothingAfterATestRun)
{
    _GameState &gs = GameState;
    Press('T');
    TickUntilLoaded();
    ASSERT_EQ(gs.testMode, 1);
    ASSERT_TRUE(PuzzlesShoot(0));
    TickUntilLoaded();
    Press(0x1B);
    ASSERT_EQ(gs.testMode, 0);
    ASSERT_TRUE(PuzzlesIsEditing());

    EXPECT_FALSE(PuzzlesShoot(0));
    EXPECT_FALSE(PuzzlesShoot(1));
    EXPECT_EQ(gs.movingCount, 0);
    EXPECT_EQ(gs.rollingSoundOn, 0);
}
