#include "PlatInet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "TestkitHttp.h"

using testkit::HttpReply;
using testkit::LoopbackHttpServer;

namespace
{

class InetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the session opens, so no request in any test can leave the machine; the
        // switch is not turned off again in TearDown.
        PlatInetSetLoopbackOnly(true);
        ASSERT_TRUE(server.Running());
        session = PlatInetOpenSession("PlatInetTest");
        ASSERT_NE(session, nullptr);
        // Two seconds for each phase makes a hanging test fail quickly instead of waiting for the
        // 30 s default.
        PlatInetSetTimeouts(session, 2000, 2000, 2000);
    }
    // The session stays open for the whole test body, which is why PlatInetCleanup must refuse in
    // the loopback test.
    void TearDown() override { PlatInetCloseSession(session); }

    // Opens the address and reads the reply to its end in chunks of `chunk` bytes;
    // false (with the error code kept) when any step fails.
    bool ReadAll(const std::string &path, std::string *reply, uint32_t chunk = 7)
    {
        PlatInetStream *stream = PlatInetOpenUrl(session, (server.BaseUrl() + path).c_str());
        if (!stream)
            return false;
        char buffer[4096];
        // Keeps the requested chunk within the stack buffer; the default of 7 makes even a short
        // reply arrive over many reads.
        chunk = std::min<uint32_t>(chunk, sizeof(buffer));
        while (true)
        {
            uint32_t count = 0;
            if (!PlatInetReadStream(stream, buffer, chunk, &count))
            {
                // Taken before the stream is closed, so nothing the close does can change the code
                // the test checks.
                int32_t code = PlatInetGetErrorCode();
                PlatInetCloseStream(stream);
                lastError = code;
                return false;
            }
            // A successful read of zero bytes marks a complete reply, as opposed to a failed read,
            // which returns 0.
            if (!count)
                break;
            reply->append(buffer, count);
        }
        PlatInetCloseStream(stream);
        return true;
    }

    LoopbackHttpServer server;
    PlatInetSession *session = nullptr;
    int32_t lastError = 0;
};

TEST_F(InetTest, ReadsTheWholeReplyInChunksAndSendsTheRequestAsGiven)
{
    // 5003 bytes read at most 1000 at a time take at least six data reads before the ending one;
    // the trailing "end" shows the last piece arrives.
    std::string body(5000, 'x');
    body += "end";
    server.Queue(HttpReply::Ok(body));
    std::string reply;
    // The query keeps its '?' and '&' to show the request target reaches the server exactly as
    // given.
    ASSERT_TRUE(ReadAll("/cgi-bin/x?a=1&b=two", &reply, 1000));
    EXPECT_EQ(reply, body);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/cgi-bin/x?a=1&b=two");
    EXPECT_EQ(server.Requests()[0].userAgent, "PlatInetTest");
}

TEST_F(InetTest, FailuresEndWithTheirCode)
{
    // opens says whether PlatInetOpenUrl should give a stream; code is the error expected after
    // opening, or after reading to the end when it opens.
    struct Case
    {
        HttpReply reply;
        bool opens;
        int32_t code;
    } cases[] = {
        {HttpReply::Status(404, "missing"), false, PLAT_INET_ERROR_SERVER_TEXT},
        // A redirect with no place to go: its body is not the reply asked for.
        {HttpReply::Status(302, "Y \n"), false, PLAT_INET_ERROR_SERVER_TEXT},
        {HttpReply::Cut("0123456789", 4), true, PLAT_INET_ERROR_CONNECTION_ABORTED},
        {HttpReply::Raw("garbage that is not HTTP\r\n\r\n"), false, PLAT_INET_ERROR_INVALID_REPLY},
    };
    for (const Case &row : cases)
    {
        SCOPED_TRACE(row.code);
        server.Queue(row.reply);
        PlatInetStream *stream = PlatInetOpenUrl(session, (server.BaseUrl() + "/").c_str());
        int32_t code = PlatInetGetErrorCode();
        if (stream)
        {
            std::string reply;
            char buffer[64];
            uint32_t count = 0;
            int read;
            // Stops on a failed read or on the zero-byte end, so read is nonzero only when the
            // reply came whole.
            while ((read = PlatInetReadStream(stream, buffer, sizeof(buffer), &count)) && count)
                reply.append(buffer, count);
            code = read ? PLAT_INET_ERROR_NONE : PlatInetGetErrorCode();
            PlatInetCloseStream(stream);
        }
        EXPECT_EQ(stream != nullptr, row.opens);
        EXPECT_EQ(code, row.code) << PlatInetGetErrorText();
    }
    // Each code has a fixed readable text; the time-out's is checked word for word.
    EXPECT_STREQ(PlatInetGetErrorCodeText(PLAT_INET_ERROR_TIMEOUT), "The operation timed out.");
}

TEST_F(InetTest, ASilentServerTimesOutAndARaisedFlagCancels)
{
    // Connected and asked, a server that says nothing has the receive time-out, not the
    // connect and send time-outs on top of it.
    PlatInetSetTimeouts(session, 20000, 20000, 300);
    server.Queue(HttpReply::Hold());
    EXPECT_EQ(PlatInetOpenUrl(session, (server.BaseUrl() + "/").c_str()), nullptr);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_TIMEOUT);
    EXPECT_STREQ(PlatInetGetErrorText(), "Nothing received for 300 ms");

    std::atomic<bool> abort{false};
    // With every time-out at a minute, only the raised flag can end the held open within the test.
    PlatInetSetTimeouts(session, 60000, 60000, 60000);
    PlatInetSetAbortFlag(session, &abort);
    server.Queue(HttpReply::Hold());
    std::thread raiser([&] {
        // The first, timed-out open already made one request, so the second is the held one;
        // waiting for it means the flag rises while the open is waiting.
        server.WaitForRequests(2, 10);
        abort.store(true);
    });
    EXPECT_EQ(PlatInetOpenUrl(session, (server.BaseUrl() + "/").c_str()), nullptr);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_CANCELLED);
    raiser.join();
    // The flag is a local, and the session must not keep it after this scope ends.
    PlatInetSetAbortFlag(session, nullptr);
}

TEST_F(InetTest, AReplyWhoseHeadersTrickleInIsWaitedForAtMostTheThreeTimeOuts)
{
    // A header line every 0.1 s keeps the connection busy for a minute: each line is
    // progress, but the reply never comes within the time-outs of 0.3 s each.
    PlatInetSetTimeouts(session, 300, 300, 300);
    server.Queue(HttpReply::Trickle("late", 600, 0.1));
    EXPECT_EQ(PlatInetOpenUrl(session, (server.BaseUrl() + "/").c_str()), nullptr);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_TIMEOUT) << PlatInetGetErrorText();

    // Headers that come in time open the reply.
    PlatInetSetTimeouts(session, 2000, 2000, 2000);
    server.Queue(HttpReply::Trickle("in time", 3, 0.01));
    std::string reply;
    EXPECT_TRUE(ReadAll("/", &reply));
    EXPECT_EQ(reply, "in time");
}

TEST_F(InetTest, OnlyLoopbackIsReachedWhileTheSwitchIsOn)
{
    // Even on loopback, a protocol other than http or https is refused as a bad address.
    EXPECT_EQ(PlatInetOpenUrl(session, "ftp://127.0.0.1/"), nullptr);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_BAD_URL);
    // A non-loopback host is refused before any connection, by open and by transfer alike.
    EXPECT_EQ(PlatInetOpenUrl(session, "http://192.0.2.1/"), nullptr);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_NOT_ALLOWED);
    PlatInetTransferParms parms = {};
    parms.url = "https://example.org/";
    EXPECT_EQ(PlatInetTransfer(&parms, nullptr), PLAT_INET_TRANSFER_FAILED);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_NOT_ALLOWED);
    // The session from SetUp is still open, so library clean-up must refuse.
    EXPECT_FALSE(PlatInetCleanup()) << "a session is open";

    // A redirect elsewhere (here another loopback address, closed) is not followed.
    std::string elsewhere = "http://127.0.0.2:" + std::to_string(server.Port()) + "/";
    server.SetDefault(HttpReply::Raw("HTTP/1.1 302 Found\r\nLocation: " + elsewhere +
                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    std::string url = server.BaseUrl() + "/away";
    EXPECT_EQ(PlatInetOpenUrl(session, url.c_str()), nullptr);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_NOT_ALLOWED) << PlatInetGetErrorText();
    parms.url = url.c_str();
    EXPECT_EQ(PlatInetTransfer(&parms, nullptr), PLAT_INET_TRANSFER_FAILED);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_NOT_ALLOWED) << PlatInetGetErrorText();
    // One request from each of the two calls reached the server; the refused addresses above sent
    // none.
    EXPECT_EQ(server.RequestCount(), 2u);
}

// A writer that keeps at most `room` bytes, as a fixed buffer does.
struct Sink
{
    std::string data;
    size_t room;
    static size_t Write(void *user, const char *bytes, size_t size)
    {
        Sink *sink = (Sink *)user;
        // data never grows beyond room, so the subtraction cannot wrap; with room 5 and a 28-byte
        // reply, 5 bytes are taken and the short answer ends the transfer.
        size_t take = std::min(size, sink->room - sink->data.size());
        sink->data.append(bytes, take);
        return take;
    }
};

TEST_F(InetTest, TransfersPostOnlyWithDataAndStopWhenTheWriterIsFull)
{
    server.Queue(HttpReply::Ok("fine"));
    server.Queue(HttpReply::Ok("a reply longer than the room"));
    Sink sink = {"", 100};
    PlatInetTransferParms parms = {};
    std::string url = server.BaseUrl() + "/submit";
    parms.url = url.c_str();
    parms.postData = "name=A&score=5";
    // The exact length of "name=A&score=5"; a nonzero size makes the transfer a POST.
    parms.postSize = 14;
    parms.timeoutSeconds = 5;
    parms.write = Sink::Write;
    parms.writeUser = &sink;
    int32_t status = 0;
    EXPECT_EQ(PlatInetTransfer(&parms, &status), PLAT_INET_TRANSFER_OK);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(sink.data, "fine");

    sink = {"", 5};
    // postData is still set, but a zero size is enough to send a GET, as the third request check
    // shows.
    parms.postSize = 0;
    EXPECT_EQ(PlatInetTransfer(&parms, &status), PLAT_INET_TRANSFER_WRITE_ERROR);
    EXPECT_EQ(sink.data, "a rep");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "name=A&score=5");
    EXPECT_EQ(requests[1].method, "GET");
}

// A transfer that must know its end takes a reply with a length or in chunks, and
// refuses one that only the closing of the connection ends, whole or not.
TEST_F(InetTest, ATransferThatMustKnowItsEndRefusesAReplyOnlyTheClosingEnds)
{
    const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    struct Row
    {
        const char *what;
        std::string reply;
        PlatInetTransferResult loose;  // without the switch
        PlatInetTransferResult marked; // with it
    } rows[] = {
        {"a length", head + "Content-Length: 5\r\n\r\nwhole", PLAT_INET_TRANSFER_OK, PLAT_INET_TRANSFER_OK},
        {"chunks", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nwhole\r\n0\r\n\r\n", PLAT_INET_TRANSFER_OK,
         PLAT_INET_TRANSFER_OK},
        {"chunks cut", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nwhole\r\n", PLAT_INET_TRANSFER_FAILED,
         PLAT_INET_TRANSFER_FAILED},
        {"ended by the closing", head + "\r\nwhole", PLAT_INET_TRANSFER_OK, PLAT_INET_TRANSFER_FAILED},
    };
    std::string url = server.BaseUrl() + "/installer";
    for (const Row &row : rows)
    {
        // Each row is served twice, once per setting of the switch, each time with a fresh copy of
        // its reply queued.
        for (uint8_t markedEndOnly : {0, 1})
        {
            SCOPED_TRACE(std::string(row.what) + (markedEndOnly ? ", marked end only" : ""));
            server.Queue(HttpReply::Raw(row.reply));
            Sink sink = {"", 100};
            PlatInetTransferParms parms = {};
            parms.url = url.c_str();
            parms.timeoutSeconds = 5;
            parms.write = Sink::Write;
            parms.writeUser = &sink;
            parms.markedEndOnly = markedEndOnly;
            EXPECT_EQ(PlatInetTransfer(&parms, nullptr), markedEndOnly ? row.marked : row.loose);
            if (markedEndOnly && row.marked != PLAT_INET_TRANSFER_OK)
            {
                // A refused reply, whether cut short or ended only by the closing, leaves the
                // connection-aborted code for the thread.
                EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_CONNECTION_ABORTED);
            }
        }
    }
}

TEST_F(InetTest, ATransferEndsWhenItsFlagIsRaised)
{
    // Raised before the transfer starts, so the held reply never matters and the 60 s limit is
    // never reached.
    std::atomic<bool> abort{true};
    server.Queue(HttpReply::Hold());
    PlatInetTransferParms parms = {};
    std::string url = server.BaseUrl() + "/";
    parms.url = url.c_str();
    parms.timeoutSeconds = 60;
    parms.abortFlag = &abort;
    EXPECT_EQ(PlatInetTransfer(&parms, nullptr), PLAT_INET_TRANSFER_ABORTED);
}

} // namespace

// A transfer kept to its own protocol follows a redirect on it, but not one that changes
// the protocol; the progress callback hears of the bytes and can stop the transfer.
TEST_F(InetTest, TransfersKeptToTheirProtocolAndTheirProgress)
{
    std::string base = server.BaseUrl();
    // /same redirects to /body over plain http, and /other to https on the same port; every other
    // target, /body included, gets 5000 bytes.
    server.SetResponder([base](const testkit::HttpRequest &request) {
        if (request.target == "/same")
            return HttpReply::Raw("HTTP/1.1 302 Found\r\nLocation: " + base +
                                  "/body\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        if (request.target == "/other")
            return HttpReply::Raw("HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:" +
                                  base.substr(base.rfind(':') + 1) +
                                  "/body\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return HttpReply::Ok(std::string(5000, 'b'));
    });
    struct Progress
    {
        uint64_t received = 0;
        bool stop = false;
        // Keeps the latest received count; a nonzero answer aborts the transfer as the abort flag
        // does.
        static int Report(void *user, uint64_t, uint64_t received)
        {
            Progress *progress = (Progress *)user;
            progress->received = received;
            return progress->stop ? 1 : 0;
        }
    } progress;
    // The room is far above 5000, so the writer never takes fewer bytes than it is given.
    Sink sink{"", 100000};
    std::string same = base + "/same", other = base + "/other";
    PlatInetTransferParms parms = {};
    parms.url = same.c_str();
    parms.write = Sink::Write;
    parms.writeUser = &sink;
    parms.progress = Progress::Report;
    parms.progressUser = &progress;
    parms.sameProtocolOnly = 1;
    int32_t status = 0;
    EXPECT_EQ(PlatInetTransfer(&parms, &status), PLAT_INET_TRANSFER_OK);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(sink.data.size(), 5000u);
    // The last report saw every byte of the body reached through the redirect.
    EXPECT_EQ(progress.received, 5000u);

    sink.data.clear();
    parms.url = other.c_str();
    // With sameProtocolOnly set, the redirect that switches to https is not followed.
    EXPECT_EQ(PlatInetTransfer(&parms, &status), PLAT_INET_TRANSFER_FAILED);
    EXPECT_EQ(PlatInetGetErrorCode(), PLAT_INET_ERROR_INVALID_REPLY) << PlatInetGetErrorText();

    // The first report now answers nonzero, so the same transfer that succeeded above ends as
    // aborted.
    progress.stop = true;
    parms.url = same.c_str();
    EXPECT_EQ(PlatInetTransfer(&parms, &status), PLAT_INET_TRANSFER_ABORTED);
}
