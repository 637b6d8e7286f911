/*
 * Tests the blocking URL read against the fixture's loopback server: each case queues a reply,
 * reads it through the Read helper and checks the returned flag, the copied bytes, the error text
 * and the log. The helper presets the count, so a read that leaves it unset fails. It also checks
 * that the buffer ends with a terminator right at that count. Cases cover a whole read, a buffer
 * the reply would fill, replies longer than the upload's buffer, failures with and without a
 * prefix, and servers that spread a reply past the time-out.
 */
#include "EngInternet.h"

#include <gtest/gtest.h>

#include <string>

#include "OnlineFixture.h"
#include "SendPuzzleEncode.h"

using testkit::HttpReply;

namespace
{

class BlockingReadTest : public OnlineTest
{
protected:
    // Reads into a 4096-byte local buffer but passes size as the limit, so size must not exceed
    // 4096. The error text lands in the fixture's error field, which each call overwrites. The
    // reply is built from count bytes, and strlen is then compared with count to prove a
    // terminator sits right after the data.
    int8_t Read(const std::string &url, uint32_t size, int32_t timeout, std::string *reply, const char *prefix)
    {
        char buffer[4096];
        // Starts at a value no test reply has, so a read that leaves the count unset fails the
        // terminator check.
        uint32_t count = 12345;
        int8_t ok = EngInternetReadURL(url.c_str(), buffer, size, &count, error, sizeof(error), prefix, timeout);
        *reply = std::string(buffer, count);
        EXPECT_EQ(strlen(buffer), count) << "zero-terminated";
        return ok;
    }
    // Starts empty; each Read rewrites it, so a test checks it right after the call it belongs to.
    char error[128] = "";
};

TEST_F(BlockingReadTest, ReadsTheReplyAndEmptiesTheErrorText)
{
    std::string body(1500, 'q');
    server.Queue(HttpReply::Ok(body));
    std::string reply;
    // A time-out of -1 still brings the 1500-byte body back whole, well inside the 4096-byte
    // limit.
    EXPECT_EQ(Read(Url("/v?x=1"), 4096, -1, &reply, "Check"), 1);
    EXPECT_EQ(reply, body);
    EXPECT_STREQ(error, "");
    EXPECT_EQ(server.Requests().at(0).target, "/v?x=1");
    EXPECT_EQ(server.Requests().at(0).userAgent, "EngInternetConnectAndReadURL");
}

TEST_F(BlockingReadTest, AReplyThatWouldFillTheBufferEndsWithAWarning)
{
    server.Queue(HttpReply::Ok(std::string(40, 'a')));
    std::string reply;
    // A 40-byte body in a 40-byte buffer leaves no room for the terminator, so fewer than 40 bytes
    // come back and a warning is logged.
    EXPECT_EQ(Read(Url("/"), 40, 0, &reply, nullptr), 1);
    EXPECT_LT(reply.size(), 40u);
    EXPECT_TRUE(LogHas("Warning: Buffer too small to read all data."));
}

// A reply longer than the buffer keeps the beginning that fits, never loses it: the
// puzzle upload reads its answer into 511 bytes, and a long 'Y' reply must still say
// that the puzzle was sent.
TEST_F(BlockingReadTest, AReplyLongerThanTheBufferKeepsItsBeginning)
{
    // One byte under the upload's reply size, as the upload passes it; one more byte goes to the
    // terminator, so the kept reply is this minus one.
    const uint32_t kUploadReplyBytes = SEND_PUZZLE_REPLY_SIZE - 1;
    // With 511 bytes of room the reply keeps 510 characters: 509 and 510 come back whole, and the
    // longer bodies are cut to their first 510.
    const size_t lengths[] = {509, 510, 511, 600, 1021, 1500};
    for (size_t length : lengths)
    {
        SCOPED_TRACE(length);
        // The 13-character prefix counts toward length, so each body is exactly length bytes.
        std::string body = "<Y>THANK YOU " + std::string(length - 13, 'k');
        server.Queue(HttpReply::Ok(body));
        std::string reply;
        EXPECT_EQ(Read(Url("/up"), kUploadReplyBytes, 10, &reply, nullptr), 1);
        EXPECT_EQ(reply, body.substr(0, kUploadReplyBytes - 1));
        _SendPuzzleOutcome outcome;
        SendPuzzleReadReply(reply.c_str(), (uint32_t)reply.size(), &outcome);
        EXPECT_TRUE(outcome.sent);
    }
}

TEST_F(BlockingReadTest, FailuresNameTheirReasonAfterThePrefix)
{
    std::string reply;
    // An empty URL fails before any connection, and the prefix is joined to the reason with " - ".
    EXPECT_EQ(Read("", 100, 5, &reply, "Version check"), 0);
    EXPECT_STREQ(error, "Version check - No URL specified");
    // Nothing listens on loopback port 1, so the connection fails; with no prefix the error is the
    // bare reason.
    EXPECT_EQ(Read("http://127.0.0.1:1/", 100, 5, &reply, nullptr), 0);
    EXPECT_STREQ(error, "Problem connecting to internet site");
    EXPECT_TRUE(LogHas("Error code: 12029"));
    // The server sends 1000 of 3000 bytes and closes, so the read fails after the connection was
    // made.
    server.Queue(HttpReply::Cut(std::string(3000, 'c'), 1000));
    EXPECT_EQ(Read(Url("/"), 4096, 5, &reply, "Upload"), 0);
    EXPECT_STREQ(error, "Upload - Problem communicating with internet site");
}

// The version check and the puzzle upload hold the game's window while they read: their
// time-out bounds the whole read, however a server spreads its reply over it.
TEST_F(BlockingReadTest, TheTimeOutBoundsTheWholeRead)
{
    struct Row
    {
        const char *what;
        HttpReply reply;
        int8_t ok;
        const char *error;
    } rows[] = {
        {"headers a line at a time for twice the time-out", HttpReply::Trickle(" Y OK", 8, 0.5), 0,
         "Problem connecting to internet site"},
        {"a late answer whose body then comes a byte at a time", HttpReply::Drip(" Y OK", 0.3).After(1.2), 0,
         "Problem communicating with internet site"},
        {"a few header lines in time", HttpReply::Trickle(" Y OK", 2, 0.1), 1, ""},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        server.Queue(row.reply);
        std::string reply;
        EXPECT_EQ(Read(Url("/up"), 511, 2, &reply, nullptr), row.ok);
        EXPECT_STREQ(error, row.error);
    }
    // The log gives the session's time-out in milliseconds: 2000 for the 2 seconds passed.
    EXPECT_TRUE(LogHas("Not done within the session's 2000 ms")) << LogText();
}

} // namespace
