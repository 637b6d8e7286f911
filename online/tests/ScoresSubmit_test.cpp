/*
 * Tests drive ScoresSubmitScore against the loopback server that OnlineTest provides, with the GUI
 * ops swapped for recorders that keep every popup and notice the player would have seen.
 * DecodeBody undoes the submission's encoding, so a test can compare the posted JSON member by
 * member. The fixture installs the recorder before each test and puts back the default ops and
 * timeout afterwards. The later tests check the reply reader on its own, the sorting of result
 * codes, and the path from ScoresAddLastScore into the player's score table.
 */
#include "ScoresSubmit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "EngJson.h"
#include "EngMemory.h"
#include "EngZlib.h"
#include "GameState.h"
#include "MWin.h"
#include "OnlineFixture.h"
#include "Scores.h"
#include "ScoresSubmitReply.h"

namespace
{

// The key the scores script decrypts submissions with.
const char kSubmitKey[] = "FERNSC_P50";

// One recorded popup call. closeAfter is kept exactly as passed, so the cases can compare it with
// 3 or 0.
struct Popup
{
    std::string title; // "" for a text-only popup
    std::string text;
    double closeAfter;
};

// canShow is what the first op returns. Setting it false lets a test check that an unavailable GUI
// gets no popups or notices.
struct GuiRecorder
{
    bool canShow = true;
    std::vector<Popup> popups;
    std::vector<std::string> notices;
};
// Global because the op table holds captureless lambdas that cannot reach the fixture. It is valid
// only between SetUp and TearDown; an op called outside that span would dereference null.
GuiRecorder *s_gui;

// Aggregate order follows the struct's fields: the can-show check, then the titled popup, then the
// text-only notice.
const _ScoresSubmitGuiOps kRecordingOps = {
    [](MWin *) { return s_gui->canShow; },
    [](MWin *, const char *title, const char *text, double closeAfter) {
        // A null title is stored as an empty string, so text-only popups compare equal to "" in
        // the cases.
        s_gui->popups.push_back({title ? title : "", text, closeAfter});
    },
    [](MWin *, const char *text) { s_gui->notices.push_back(text); },
};

// The body as the scores script reads it: URL-safe base64, inflated, Blowfish-decrypted,
// the JSON text with its terminating zero.
bool DecodeBody(std::string body, json::Object *object, std::string *why)
{
    // The body must end with its zero byte; it is checked before being removed, so a missing one
    // is reported rather than decoded.
    if (body.empty() || body.back() != '\0')
    {
        *why = "body without its terminating zero";
        return false;
    }
    body.pop_back();
    // The 64 digits in order, with '-' and '.' as values 62 and 63.
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.";
    std::string bytes;
    // bits collects 6 bits per character and count holds the bits not yet emitted. For "BA": 'B'
    // gives bits 1 and count 6; 'A' gives bits 64 and count 12, which drops to 4 and emits 64 >> 4
    // = 4. Older high bits may shift out, but only the low count+8 bits are ever read.
    uint32_t bits = 0;
    int count = 0;
    for (char c : body)
    {
        // '_' is taken as padding: it and everything after it are ignored.
        if (c == '_')
            break;
        size_t value = alphabet.find(c);
        if (value == std::string::npos)
        {
            *why = std::string("not URL-safe base64: ") + c;
            return false;
        }
        bits = bits << 6 | (uint32_t)value;
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            bytes.push_back((char)(bits >> count & 0xFF));
        }
    }
    unsigned int length = 0;
    // Yields a heap buffer and its length, or null when it fails to inflate or decrypt. The buffer
    // is freed right after being copied.
    char *text = EngZlibUncompressDataAndDecrpytIt(kSubmitKey, bytes.data(), (unsigned int)bytes.size(), &length);
    if (!text)
    {
        *why = "does not inflate and decrypt";
        return false;
    }
    std::string json(text, length);
    EngFree(text, true, "DecodeBody");
    // Refuses both a missing terminator and an embedded zero, so the text given to the reader is
    // the whole payload.
    if (json.empty() || json.back() != '\0' || json.find('\0') != json.size() - 1)
    {
        *why = "JSON text without exactly one terminating zero";
        return false;
    }
    std::istringstream stream(json.substr(0, json.size() - 1));
    try
    {
        // A malformed document throws json::Exception, whose message becomes the reason the caller
        // prints.
        json::Reader::Read(*object, stream);
    }
    catch (const json::Exception &exception)
    {
        *why = exception.what();
        return false;
    }
    return true;
}

class ScoresSubmitTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // Set before the ops are installed, so no op can run while the pointer is still null.
        s_gui = &gui;
        ScoresSubmitSetGuiOps(&kRecordingOps);
    }
    void TearDown() override
    {
        // Default ops and timeout are restored before s_gui is cleared, so no later code reaches a
        // recorder that is gone.
        ScoresSubmitSetGuiOps(nullptr);
        ScoresSubmitSetTimeout(0);
        s_gui = nullptr;
        OnlineTest::TearDown();
    }
    // Program 50, game version 240 and set 5100 are the prog, gver and set members the body test
    // expects. withGui false passes a null window.
    _ScoresSubmitResult Submit(const _ScoresScore *row, int32_t *minimum, bool withGui = true)
    {
        return ScoresSubmitScore(50, 240, 5100, row, withGui ? &mwin_object : nullptr, minimum);
    }

    GuiRecorder gui;
};

TEST_F(ScoresSubmitTest, TheBodyDecodesToTheRowMemberByMemberInOrder)
{
    server.Queue(testkit::HttpReply::Ok(" A\n"));
    _ScoresScore row = ValidScoreRow();
    // These values differ from the valid row's defaults. v3 lies above the int32 range, which
    // checks that it travels as 4000000000 and not as a negative number.
    row.v2 = 3;
    row.v3 = 4000000000u;
    row.f2 = 9;
    strcpy(row.fb, "hi");
    ASSERT_EQ(Submit(&row, nullptr), SCORES_SUBMIT_STORED) << LogText();
    ASSERT_EQ(server.RequestCount(), 1u);
    const testkit::HttpRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/cgi-bin/common/scores/Scores.fcgi");

    json::Object body;
    std::string why;
    ASSERT_TRUE(DecodeBody(request.body, &body, &why)) << why;
    struct Member
    {
        const char *name;
        json::UnknownElement value;
    };
    // Listed in sending order; the loop walks the object's members in turn, so a reordered body
    // fails as well as a wrong value.
    const Member expected[] = {
        {"ac", "Sub"},   {"ver", 1.0},         {"prog", 50.0},   {"gver", 240.0},         {"set", 5100.0},
        {"uid", 17.0},   {"name", "Anna \"Lee\""}, {"cc", "AT"}, {"fb", "hi"},            {"v1", 4500.0},
        {"v2", 3.0},     {"v3", 4000000000.0}, {"v4", 131078.0}, {"f1", 0.0},             {"f2", 9.0},
        {"f3", 0.0},     {"f4", 0.0},          {"date", ((2026.0 * 15 + 5) * 50 + 4)},    {"plat", "W"},
    };
    // The size is asserted first so the walk cannot step past the object's end.
    ASSERT_EQ(body.Size(), std::size(expected));
    auto member = body.Begin();
    for (const Member &want : expected)
    {
        SCOPED_TRACE(want.name);
        EXPECT_EQ(member->name, want.name);
        // Numbers are compared as doubles, which is why every numeric expectation is written as a
        // double.
        EXPECT_TRUE(member->element == want.value);
        ++member;
    }
    EXPECT_EQ(gui.notices, std::vector<std::string>{"Submitting your score..."});
}

TEST_F(ScoresSubmitTest, EachReplyGivesItsResultPopupAndMinimum)
{
    struct Case
    {
        std::string reply;
        int status;
        _ScoresSubmitResult result;
        const char *title;
        const char *text; // the popup's text starts with this
        double closeAfter;
        // 77 acts as a sentinel: every case that must not touch the minimum expects it back
        // unchanged.
        int32_t minimum;  // 77: left alone
    };
    const char *problem = "Problem encountered communicating with Fernbrooks";
    const Case cases[] = {
        {" A\n", 200, SCORES_SUBMIT_STORED, "Congratulations!", "Your score was submitted successfully!", 3, 77},
        {" A\r\n", 200, SCORES_SUBMIT_STORED, "Congratulations!", "Your score was submitted", 3, 77},
        {" B 5000\n", 200, SCORES_SUBMIT_TOO_LOW, "Sorry",
         "Your score is too low for the internet high scores list.\n\nThe current minimum score needed is: 5000", 0,
         5000},
        {" B 0", 200, SCORES_SUBMIT_TOO_LOW, "Sorry", "Your score is too low", 0, 0},
        // Numbers that do not read are refused, never taken as zero.
        {" B\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "There was a problem submitting your score.", 0, 77},
        {" B 50x0\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "There was a problem submitting your score.", 0, 77},
        {" B -5\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "There was a problem submitting your score.", 0, 77},
        {" B 2147483648\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "There was a problem submitting", 0, 77},
        {" D\n", 200, SCORES_SUBMIT_BETTER_EXISTS, "", "You have already submitted as good a score or better.", 3,
         77},
        {" V 240 241\n", 200, SCORES_SUBMIT_OUT_OF_DATE, "",
         "This game is out of date - you need to download the latest version.", 0, 77},
        {" V 240 240\n", 200, SCORES_SUBMIT_FAILED, "Error", "Problem reading high scores list  [V SAME 240]", 0, 77},
        {" V 239 241\n", 200, SCORES_SUBMIT_FAILED, "Error", "Problem reading high scores list  [GV240 > CGV239]", 0,
         77},
        {" V 240 239\n", 200, SCORES_SUBMIT_FAILED, "Error", "Problem reading high scores list  [V240 > V239]", 0,
         77},
        {" V 240\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "There was a problem submitting your score.", 0, 77},
        {" X banned\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "There was a problem submitting your score.", 0, 77},
        {"OK\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "Unknown problem while submitting.", 0, 77},
        {" Q\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "Unknown problem while submitting.", 0, 77},
        // Two bytes are a reply cut short, even a blank and a known letter.
        {" A", 200, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        {"A", 200, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        {"\n", 200, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        {"", 200, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        {" A\n", 500, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        // A redirect with no place to go never reached the script.
        {" A\n", 302, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        // An error page longer than the reply buffer is no answer either, whatever it begins with.
        {" A <html><body>Internal Server Error</body></html>\n", 500, SCORES_SUBMIT_TRANSFER_FAILED, "Error",
         problem, 0, 77},
        {"<html><body>Service Unavailable</body></html>\n", 503, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0,
         77},
        // A reply longer than any answer is none, however it begins; the longest answer
        // (19 bytes) still reads.
        {" A\n<html><body>Welcome</body></html>\n", 200, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        {" A" + std::string(2 * 1024 * 1024, 'a'), 200, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        {" D 45678901234567890", 200, SCORES_SUBMIT_TRANSFER_FAILED, "Error", problem, 0, 77},
        {" D 456789012345678\n", 200, SCORES_SUBMIT_BETTER_EXISTS, "",
         "You have already submitted as good a score or better.", 3, 77},
        {" X 45678901234567\r\n", 200, SCORES_SUBMIT_FAILED, "Sorry", "There was a problem submitting your score.",
         0, 77},
    };
    const _ScoresScore row = ValidScoreRow();
    for (const Case &c : cases)
    {
        // The reply is cut to 64 characters in the trace because one case carries 2 MiB.
        SCOPED_TRACE("reply <" + c.reply.substr(0, 64) + "> status " + std::to_string(c.status));
        gui.popups.clear();
        server.Queue(testkit::HttpReply::Status(c.status, c.reply));
        // Reset for each case, so a case that wrongly writes the minimum cannot hide behind the
        // previous case's value.
        int32_t minimum = 77;
        EXPECT_EQ(Submit(&row, &minimum), c.result);
        EXPECT_EQ(minimum, c.minimum);
        ASSERT_EQ(gui.popups.size(), 1u);
        EXPECT_EQ(gui.popups[0].title, c.title);
        // rfind with position 0 returns 0 only when the popup text begins with the expected text,
        // making this a prefix match.
        EXPECT_EQ(gui.popups[0].text.rfind(c.text, 0), 0u) << gui.popups[0].text;
        EXPECT_EQ(gui.popups[0].closeAfter, c.closeAfter);
    }
    // Checked after the loop: the X reply logs its trailing word, and an unrecognised reply logs
    // its raw text in brackets.
    EXPECT_TRUE(LogHas("CE: banned"));
    EXPECT_TRUE(LogHas("CE: Unknown [OK]."));
}

TEST_F(ScoresSubmitTest, ABadRowIsRefusedBeforeAnyTransfer)
{
    _ScoresScore badF1 = ValidScoreRow(), noName = ValidScoreRow(), noUid = ValidScoreRow(),
                 badDate = ValidScoreRow();
    badF1.f1 = 10;
    noName.name[0] = 0;
    noUid.uid = 0;
    badDate.month = 13;
    // A null row gets plain "Internal Error"; each invalid row below gets "Internal Error 1". No
    // request is made in either case and no notice is shown.
    EXPECT_EQ(Submit(nullptr, nullptr), SCORES_SUBMIT_FAILED);
    ASSERT_EQ(gui.popups.size(), 1u);
    EXPECT_EQ(gui.popups[0].text, "Internal Error");
    for (const _ScoresScore *row : {&badF1, &noName, &noUid, &badDate})
    {
        gui.popups.clear();
        EXPECT_EQ(Submit(row, nullptr), SCORES_SUBMIT_FAILED);
        ASSERT_EQ(gui.popups.size(), 1u);
        EXPECT_EQ(gui.popups[0].title, "Error");
        EXPECT_EQ(gui.popups[0].text, "Internal Error 1");
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(gui.notices.empty());
}

TEST_F(ScoresSubmitTest, WithoutTheGuiNothingIsShownAndTheResultsStayTheSame)
{
    const _ScoresScore row = ValidScoreRow();
    server.Queue(testkit::HttpReply::Ok(" B 5000\n"));
    int32_t minimum = 0;
    // With no window the minimum is still written, so the result does not depend on the GUI.
    EXPECT_EQ(Submit(&row, &minimum, false), SCORES_SUBMIT_TOO_LOW);
    EXPECT_EQ(minimum, 5000);
    // A GUI that is off, or showing a popup, is not used either.
    gui.canShow = false;
    server.Queue(testkit::HttpReply::Ok(" A\n"));
    EXPECT_EQ(Submit(&row, nullptr), SCORES_SUBMIT_STORED);
    EXPECT_TRUE(gui.popups.empty());
    EXPECT_TRUE(gui.notices.empty());
}

TEST_F(ScoresSubmitTest, ASilentServerOrNoServerEndsAsATransferFailure)
{
    const _ScoresScore row = ValidScoreRow();
    // A one-second timeout with a held reply ends the wait quickly. The log reports "(no data)",
    // and the minimum stays at 77.
    ScoresSubmitSetTimeout(1);
    server.Queue(testkit::HttpReply::Hold());
    int32_t minimum = 77;
    EXPECT_EQ(Submit(&row, &minimum), SCORES_SUBMIT_TRANSFER_FAILED);
    EXPECT_EQ(minimum, 77);
    ASSERT_EQ(gui.popups.size(), 1u);
    EXPECT_EQ(gui.popups[0].text, "Problem encountered communicating with Fernbrooks");
    EXPECT_TRUE(LogHas("Problem submitting [(no data)]."));

    // Nothing listens on the port any more.
    std::string closed;
    {
        // The server is destroyed when the block ends, leaving its address with no listener.
        testkit::LoopbackHttpServer gone;
        closed = gone.BaseUrl();
    }
    OnlineSetBaseAddress(closed.c_str());
    EXPECT_EQ(Submit(&row, &minimum), SCORES_SUBMIT_TRANSFER_FAILED);
    EXPECT_EQ(minimum, 77);
}

TEST_F(ScoresSubmitTest, OnlyStoredResultsAreSubmissions)
{
    // Across -3 to 7, only 1, 4 and 5 count as submissions; 8 and -4 do not, and 8 is also logged
    // as unexpected.
    for (int32_t result = -3; result <= 7; result++)
        EXPECT_EQ(ScoresSubmitIsSubmitResultCodeASubmission(result), result == 1 || result == 4 || result == 5)
            << result;
    EXPECT_FALSE(ScoresSubmitIsSubmitResultCodeASubmission(8));
    EXPECT_FALSE(ScoresSubmitIsSubmitResultCodeASubmission(-4));
    EXPECT_TRUE(LogHas("Unexpected result 8"));
}

// The game's last score goes out through the registered service; the answer and the
// list's minimum land in the player's local table.
TEST_F(ScoresSubmitTest, TheLastScoreOfTheTableIsSentAndItsOutcomeStored)
{
    _UserOptions &options = GameState.userOptions;
    // The options are copied so they can be restored at the end, and later tests see them
    // unchanged.
    const _UserOptions saved = options;
    options.gameType = GAME_TYPE_ARCADE;
    options.difficulty[GAME_TYPE_ARCADE] = 1;
    _GameScores &table = options.gameScores[GAME_TYPE_ARCADE][1];
    memset(&table, 0, sizeof(table));
    _HighScore &last = table.rows[0];
    last.gameType = GAME_TYPE_ARCADE;
    last.difficulty = 1;
    // The body test below expects exactly these 20 characters, so the name is read only up to the
    // field's size.
    memcpy(last.name, "Twenty Characters Xy", 20); // fills the field: no terminator
    memcpy(last.country, "NZ", 2);
    last.userId = 9;
    last.date = {2026, 6, 1};
    last.startLevel = 0;
    last.levels = 4;
    last.score = 3100;
    table.numRows = 1;
    table.lastScore = last;
    table.lastScoreIndex = 0;
    table.lastScoreExists = 1;
    // Starting at 10 makes the change to 5000 visible.
    table.onlineMinimumScore = 10;
    OnlineRegisterScoreHooks(nullptr);

    server.Queue(testkit::HttpReply::Ok(" B 5000\n"));
    // A too-low answer returns false, but its code and minimum are still written into the table.
    EXPECT_FALSE(ScoresAddLastScore());
    EXPECT_EQ(table.sendState, SCORES_SUBMIT_TOO_LOW);
    EXPECT_EQ(table.onlineMinimumScore, 5000);
    // An unreadable minimum leaves the stored one as it was.
    server.Queue(testkit::HttpReply::Ok(" B five\n"));
    EXPECT_FALSE(ScoresAddLastScore());
    // Cast because sendState is a byte field.
    EXPECT_EQ(table.sendState, (uint8_t)SCORES_SUBMIT_FAILED);
    // A minimum that does not read leaves the stored value alone even though the result becomes a
    // failure.
    EXPECT_EQ(table.onlineMinimumScore, 5000);
    server.Queue(testkit::HttpReply::Ok(" A\n"));
    EXPECT_TRUE(ScoresAddLastScore());
    EXPECT_EQ(table.sendState, SCORES_SUBMIT_STORED);

    ASSERT_EQ(server.RequestCount(), 3u);
    json::Object body;
    std::string why;
    ASSERT_TRUE(DecodeBody(server.Requests()[2].body, &body, &why)) << why;
    EXPECT_TRUE(body["name"] == json::UnknownElement("Twenty Characters Xy"));
    EXPECT_TRUE(body["set"] == json::UnknownElement((double)ScoresGetTableId(GAME_TYPE_ARCADE, 1)));
    EXPECT_TRUE(body["v4"] == json::UnknownElement(1.0 * 65536 + 5));
    // The hooks are cleared before the options are restored.
    OnlineScoresSetHooks(nullptr);
    options = saved;
}

// The answer's reader on its own: forms the transfer cannot produce.
TEST(ScoresSubmitReply, LengthsAndNumbersAtTheirBounds)
{
    struct Case
    {
        std::string reply;
        int kind;
    };
    // Together with the 20-blank case, the bad-length cases show that 3 to 19 bytes are accepted:
    // fewer than 3, or 20 and more, is a bad length whatever the bytes are.
    const Case cases[] = {
        {std::string(" A\0", 3), SUBMIT_REPLY_STORED},
        {" B 4294967295", SUBMIT_REPLY_MALFORMED},
        {" B 2147483647", SUBMIT_REPLY_TOO_LOW},
        {" V 240 241 ", SUBMIT_REPLY_MALFORMED},
        {" V 240  241", SUBMIT_REPLY_MALFORMED},
        {" V 00240 241", SUBMIT_REPLY_OUT_OF_DATE},
        {" V 4294967296 1", SUBMIT_REPLY_MALFORMED},
        {" B 1234567890123", SUBMIT_REPLY_MALFORMED},
        {std::string(20, ' '), SUBMIT_REPLY_BAD_LENGTH},
        {" ", SUBMIT_REPLY_BAD_LENGTH},
        {"\r\n", SUBMIT_REPLY_BAD_LENGTH},
        {" A", SUBMIT_REPLY_BAD_LENGTH},
        {" D", SUBMIT_REPLY_BAD_LENGTH},
        {" \r\n", SUBMIT_REPLY_BAD_LENGTH},
        {" D\n", SUBMIT_REPLY_BETTER_EXISTS},
        {" A\r\n", SUBMIT_REPLY_STORED},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE("<" + c.reply + ">");
        _ScoresSubmitReply reply;
        // 240 is the game version that V replies are compared against.
        EXPECT_EQ(ScoresSubmitReadReply(c.reply.data(), (uint32_t)c.reply.size(), 240, &reply), c.kind);
        // The stored kind must always equal the returned one.
        EXPECT_EQ(reply.kind, c.kind);
        // The reply's text buffer is zero-terminated in every case, including refused ones.
        EXPECT_NE(memchr(reply.text, 0, sizeof(reply.text)), nullptr);
    }
}

} // namespace
