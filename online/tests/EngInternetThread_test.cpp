#include "EngInternetThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "EngMemory.h"
#include "OnlineFixture.h"
#include "TestkitSeams.h"

using testkit::HttpReply;

namespace
{

class InternetThreadTest : public OnlineTest
{
protected:
    // Polls without waiting, as the main loop does, until the status leaves 1.
    int32_t PollUntilDone(EngInternetThread &reader, double limitSeconds = 20)
    {
        auto start = std::chrono::steady_clock::now();
        int32_t status;
        while ((status = reader.GetReadingStatus(0)) == ENG_INTERNET_READ_READING &&
               std::chrono::steady_clock::now() - start < std::chrono::duration<double>(limitSeconds))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return status;
    }
    static void WaitForWorkerEnd(EngInternetThread &reader)
    {
        for (int i = 0; i < 2000 && reader.IsReading(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string Take(EngInternetThread &reader)
    {
        uint32_t size = 0;
        char *data = reader.GetDataReadFreeWhenDone(&size);
        std::string text = data ? std::string(data, size) : "<null>";
        EngFree(data, false, "test");
        return text;
    }
};

TEST_F(InternetThreadTest, AReplyIsTakenWhileTheWorkerRunsOrAfterItEnded)
{
    server.Queue(HttpReply::Ok("Y \nhello\n*\n"));
    server.Queue(HttpReply::Ok("second\n"));
    EngInternetThread reader("T", 0);
    ASSERT_TRUE(reader.StartReading(Url("/a?b=1").c_str(), 100, 5));
    // The owner polls each frame: the worker stays a tick after the reply is complete.
    ASSERT_EQ(PollUntilDone(reader), ENG_INTERNET_READ_DONE);
    EXPECT_EQ(Take(reader), "Y \nhello\n*\n");
    EXPECT_EQ(server.Requests().at(0).target, "/a?b=1");

    // An owner whose frame took longer than the worker's last tick still finds the reply.
    ASSERT_TRUE(reader.StartReading(Url("/c").c_str(), 100, 5));
    WaitForWorkerEnd(reader);
    EXPECT_FALSE(reader.IsReading());
    EXPECT_EQ(reader.GetReadingStatus(0), ENG_INTERNET_READ_DONE);
    EXPECT_EQ(Take(reader), "second\n");
    EXPECT_FALSE(LogHas("Reading did not complete ok"));
}

TEST_F(InternetThreadTest, ALongReplyKeepsMaxBytesLessOne)
{
    server.Queue(HttpReply::Ok(std::string(300, 'z')));
    EngInternetThread reader("T", 0);
    ASSERT_TRUE(reader.StartReading(Url("/").c_str(), 100, 5));
    EXPECT_EQ(PollUntilDone(reader), ENG_INTERNET_READ_DONE);
    EXPECT_EQ(Take(reader), std::string(99, 'z'));
}

TEST_F(InternetThreadTest, RefusalsAndFailuresEndAsAStatus)
{
    EngInternetThread reader("T", 0);
    EXPECT_EQ(reader.GetReadingStatus(0), ENG_INTERNET_READ_FAILED);
    EXPECT_TRUE(LogHas("No thread."));
    EXPECT_FALSE(reader.StartReading("", 100, 5));
    EXPECT_FALSE(reader.StartReading(Url("/").c_str(), 0, 5));
    EXPECT_TRUE(LogHas("Parameters Error"));

    server.Queue(HttpReply::Status(404, "gone"));
    ASSERT_TRUE(reader.StartReading(Url("/").c_str(), 100, 5));
    EXPECT_EQ(PollUntilDone(reader), ENG_INTERNET_READ_FAILED);
    char reason[256];
    reader.GetErrorText(reason, sizeof(reason));
    EXPECT_NE(std::string(reason).find("HTTP 404"), std::string::npos) << reason;
    // A failure outlives the worker: it is never taken for an empty answer.
    WaitForWorkerEnd(reader);
    EXPECT_EQ(reader.GetReadingStatus(0), ENG_INTERNET_READ_FAILED);
    EXPECT_EQ(Take(reader), "<null>");
    EXPECT_TRUE(LogHas("Reading did not complete ok"));
}

TEST_F(InternetThreadTest, ASilentServerTimesOutAndACancelIsSeenAtOnce)
{
    server.SetDefault(HttpReply::Hold());
    EngInternetThread reader("T", 0);
    ASSERT_TRUE(reader.StartReading(Url("/").c_str(), 100, 1));
    EXPECT_EQ(Take(reader), "<null>");
    EXPECT_TRUE(LogHas("Reading has not finished"));
    EXPECT_EQ(PollUntilDone(reader), ENG_INTERNET_READ_TIMEOUT);

    ASSERT_TRUE(reader.StartReading(Url("/").c_str(), 100, 30));
    ASSERT_TRUE(server.WaitForRequests(2, 10));
    EXPECT_TRUE(reader.CancelReading());
    EXPECT_EQ(reader.GetReadingStatus(0), ENG_INTERNET_READ_CANCELLED);
    WaitForWorkerEnd(reader);
    EXPECT_FALSE(reader.IsReading());
}

std::atomic<double> s_scriptedSeconds{0.0};

double ScriptedClock()
{
    return s_scriptedSeconds.load();
}

// A program stopped during a read (suspended and continued, a frozen machine) takes the
// reply the server sent meanwhile, where the stop used to count against the read's time
// and gave it up as timed out. Time that passes with the program running still ends it.
TEST_F(InternetThreadTest, AStopOfTheProgramDoesNotTimeAReadOut)
{
    s_scriptedSeconds = 100.0;
    EngInternetThreadSetClockForTests(ScriptedClock);
    server.Queue(HttpReply::Ok("late\n").After(1.0));
    server.Queue(HttpReply::Hold());
    {
        EngInternetThread reader("T", 0);
        ASSERT_TRUE(reader.StartReading(Url("/slow").c_str(), 100, 15));
        ASSERT_TRUE(server.WaitForRequests(1, 10));
        EXPECT_EQ(reader.GetReadingStatus(0), ENG_INTERNET_READ_READING);
        // A minute stopped, and the reply comes just after.
        s_scriptedSeconds = 160.0;
        EXPECT_EQ(PollUntilDone(reader), ENG_INTERNET_READ_DONE);
        EXPECT_EQ(Take(reader), "late\n");
    }
    {
        EngInternetThread reader("T", 0);
        ASSERT_TRUE(reader.StartReading(Url("/silent").c_str(), 100, 15));
        ASSERT_TRUE(server.WaitForRequests(2, 10));
        // The program runs on, a second at a time, and the server says nothing.
        int32_t status = ENG_INTERNET_READ_READING;
        for (int second = 1; second <= 20 && status == ENG_INTERNET_READ_READING; second++)
        {
            s_scriptedSeconds = s_scriptedSeconds + 1.0;
            status = reader.GetReadingStatus(0);
        }
        EXPECT_EQ(status, ENG_INTERNET_READ_TIMEOUT);
    }
    EngInternetThreadSetClockForTests(nullptr);
}

TEST_F(InternetThreadTest, DestroyingTheOwnerAbortsATransferInsteadOfWaitingForIt)
{
    server.SetDefault(HttpReply::Hold());
    {
        EngInternetThread reader("T", 0);
        ASSERT_TRUE(reader.StartReading(Url("/").c_str(), 100, 60));
        ASSERT_TRUE(server.WaitForRequests(1, 10));
    }
    EXPECT_FALSE(LogHas("Worker did not finish."));
}

// Threads under the thread sanitizer: readers started, polled, cancelled and destroyed
// at random moments. A reply taken is always the whole reply; once the worker has ended
// there is none.
TEST_F(InternetThreadTest, Threads_ManyReadersStartedAndDestroyedAtRandom)
{
    std::mt19937 random(20261210);
    const std::string body = "Y \nreply\n*\n";
    // "/<kind>/<n>": 0 at once, 1 after n x 50 ms, 2 never.
    server.SetResponder([&body](const testkit::HttpRequest &request) {
        char kind = request.target.size() > 3 ? request.target[1] : '0';
        if (kind == '2')
            return HttpReply::Hold();
        return HttpReply::Ok(body).After(kind == '1' ? 0.05 * (request.target[3] - '0') : 0);
    });
    int taken = 0;
    for (int round = 0; round < 40; round++)
    {
        SCOPED_TRACE(round);
        int kind = (int)(random() % 3);
        EngInternetThread reader("R", 0);
        std::string path = "/" + std::to_string(kind) + "/" + std::to_string(random() % 4);
        ASSERT_TRUE(reader.StartReading(Url(path).c_str(), 64, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 120));
        switch (random() % 3)
        {
        case 0:
            break; // destroyed while whatever it does goes on
        case 1:
            reader.CancelReading();
            EXPECT_NE(reader.GetReadingStatus(0), ENG_INTERNET_READ_READING);
            break;
        default:
            if (kind != 2)
            {
                const int32_t status = PollUntilDone(reader);
                ASSERT_EQ(status, ENG_INTERNET_READ_DONE);
                const bool ended = random() % 2;
                if (ended)
                    WaitForWorkerEnd(reader);
                const std::string reply = Take(reader);
                EXPECT_EQ(reply, body) << (ended ? "after the worker ended" : "while it ran");
                taken++;
            }
            break;
        }
    }
    EXPECT_FALSE(LogHas("Worker did not finish."));
    EXPECT_GT(taken, 0);
}

} // namespace
