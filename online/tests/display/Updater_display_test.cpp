// The version check's windows on the display, against the loopback server: "Checking for
// updates ...", the answer with its Download and Close buttons, and the download's
// progress window, each clicked as a person would (xdotool). The screenshots stay in the
// build folder (updater_*.png) for a person to look at.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "../OnlineFixture.h"
#include "PlatDialogs.h"
#include "Updater.h"

namespace
{

using testkit::Shell;

const char kCheckPath[] = "/cgi-bin/common/updater/CheckVersionV2.cgi";

class UpdaterDisplayTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        if (!PlatDialogsHaveDisplay())
            GTEST_SKIP() << "no display";
        mkdir((Home() + "/Desktop").c_str(), 0700);
    }
    static void Shoot(const std::string &name)
    {
        Shell("import -window root '" + std::string(PLINX_BUILD_DIR) + "/updater_" + name + ".png' 2>/dev/null");
    }

    // Waits for a shown window of that title whose height is within [lowest, highest]
    // pixels (the check's small window and its answer share a title) and for its
    // contents to be drawn (more than the background's colour); its id, "" when none came
    // within `seconds` (on an idle machine).
    static std::string WaitFor(const std::string &title, int lowest, int highest, double seconds)
    {
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds((int)(seconds * testkit::Patience() * 1000));
        while (std::chrono::steady_clock::now() < end)
        {
            std::string ids = Shell("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
            for (size_t at = 0, next; at < ids.size(); at = next + 1)
            {
                next = ids.find('\n', at);
                if (next == std::string::npos)
                    next = ids.size();
                const std::string id = ids.substr(at, next - at);
                int window = 0, x = 0, y = 0, w = 0, h = 0;
                std::string place = Shell("xdotool getwindowgeometry --shell " + id + " 2>/dev/null");
                if (sscanf(place.c_str(), "WINDOW=%d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &window, &x, &y, &w, &h) ==
                        5 &&
                    h >= lowest && h <= highest &&
                    atoi(Shell("import -window " + id + " ppm:- 2>/dev/null | identify -format %k - 2>/dev/null")
                             .c_str()) > 3)
                    return id;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    // Clicks at x, y of a window's client area.
    static void ClickIn(const std::string &window, int x, int y)
    {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
              " sleep 0.3 click 1 >/dev/null 2>&1");
    }
};

TEST_F(UpdaterDisplayTest, TheCheckAndTheDownloadShowTheirWindows)
{
    std::string installer(300 * 1024, 'i');
    std::string link = server.BaseUrl() + "/downloads/PlinxSetup.tar.gz";
    // The check is answered once its window has been seen (the person looks at it first);
    // the download never comes until it is cancelled. Shared with the server's threads,
    // which may outlive this body by a reply.
    auto checking = std::make_shared<std::atomic<bool>>(false);
    server.SetResponder([link, checking](const testkit::HttpRequest &request) {
        if (request.target.rfind(kCheckPath, 0) != 0)
            return testkit::HttpReply::Hold();
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int)(30 * testkit::Patience() * 1000));
        while (!*checking && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return testkit::HttpReply::Ok("Plinx 2.42 is out of date.\n\nVersion 2.50 brings new puzzles.#DL:<" + link +
                                      ">");
    });
    std::atomic<bool> answered{false}, progress{false};
    std::thread person([&] {
        if (!WaitFor("Updating", 1, 200, 10).empty())
        {
            Shoot("checking");
            *checking = true;
        }
        // The answer replaces the first window; its Download button sits at 20, 360.
        std::string answer = WaitFor("Updating", 400, 2000, 20);
        if (!answer.empty())
        {
            Shoot("answer");
            answered = true;
            ClickIn(answer, 90, 370);
        }
        std::string download = WaitFor("Downloading", 1, 2000, 10);
        if (!download.empty())
        {
            Shoot("progress");
            progress = true;
            // Cancel at 360, 20.
            ClickIn(download, 400, 30);
        }
    });
    EXPECT_FALSE(UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    person.join();
    EXPECT_TRUE(*checking);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(progress);
    EXPECT_TRUE(LogHas("Download cancelled.")) << LogText();
    EXPECT_FALSE(testkit::FileExists(UserFolder() + "/Download.part"));
    EXPECT_FALSE(testkit::FileExists(Home() + "/Desktop/PlinxSetup.tar.gz"));
}

} // namespace
