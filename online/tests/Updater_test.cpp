#include "Updater.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "EngFile.h"
#include "EngMisc.h"
#include "OnlineFixture.h"
#include "PlatDialogs.h"
#include "TestkitProgram.h"
#include "UpdaterInternal.h"
#include "UpdaterReply.h"

namespace
{

const char kCheckPath[] = "/cgi-bin/common/updater/CheckVersionV2.cgi";
const char kPlinxQuery[] = "?platform=PC&program=Plinx&program_type=full&version=2.420";

// ---- The reply and the link, as text ----------------------------------------------------------

TEST(UpdaterReplyTest, RepliesAreJudgedAndTheLinkIsNeverShown)
{
    struct Row
    {
        const char *reply;
        bool ok;
        bool newVersion;
        const char *message;
        const char *link;
    } rows[] = {
        {"Your version is the latest one.", true, false, "Your version is the latest one.", ""},
        {"Plinx 2.42 is out of date.\nGet 2.50!#DL:<https://h.example/d/PlinxSetup.tar.gz>", true, true,
         "Plinx 2.42 is out of date.\nGet 2.50!", "https://h.example/d/PlinxSetup.tar.gz"},
        {"Newer: is out of date.", true, true, "Newer: is out of date.", ""},
        // Fewer than six characters after the marker: no link, still cut there.
        {"is out of date.#DL:<abc>", true, true, "is out of date.", ""},
        {"Text #DL:<https://h.example/noend", true, false, "Text ", "https://h.example/noend"},
        // Bytes that are no Windows-1252 character would leave the whole message
        // unshown: they show as '?', accented letters and line ends stay.
        {"Plinx 2.50 is out of date.\r\n\tCaf\xe9 \x81\x8d\x8f\x90\x9d \x01\x1b[0m\x7f", true, true,
         "Plinx 2.50 is out of date.\r\n\tCaf\xe9 ????? ??[0m?", ""},
        {" X 12 server error", false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.reply);
        _UpdaterReply reply;
        EXPECT_EQ(row.ok, UpdaterParseReply(row.reply, (uint32_t)strlen(row.reply), &reply));
        EXPECT_EQ(row.newVersion, reply.newVersion != 0);
        EXPECT_STREQ(row.message, reply.message);
        EXPECT_STREQ(row.link, reply.link);
    }
    // A link too long for its buffer is dropped, and neither it nor the marker is shown.
    std::string longReply = "is out of date.#DL:<https://h.example/" + std::string(300, 'a') + ">";
    _UpdaterReply reply;
    EXPECT_TRUE(UpdaterParseReply(longReply.data(), (uint32_t)longReply.size(), &reply));
    EXPECT_STREQ("", reply.link);
    EXPECT_STREQ("is out of date.", reply.message);
    // Bytes past the given size are never read; a zero byte ends the text.
    EXPECT_TRUE(UpdaterParseReply("Hello\0is out of date.", 21, &reply));
    EXPECT_STREQ("Hello", reply.message);
    EXPECT_FALSE(reply.newVersion);
}

TEST(UpdaterReplyTest, OnlySecureLinksToOnePlainFileName)
{
    struct Row
    {
        const char *link;
        const char *name; // NULL: refused
    } rows[] = {
        {"https://h.example/downloads/PlinxSetup-2.5.tar.gz", "PlinxSetup-2.5.tar.gz"},
        {"HTTPS://h.example/a+b_c.exe", "a+b_c.exe"},
        {"http://127.0.0.1:8080/x/Setup.bin", "Setup.bin"},
        {"http://h.example/Setup.bin", nullptr},
        {"ftp://h.example/Setup.bin", nullptr},
        {"file:///etc/passwd", nullptr},
        {"https://h.example/", nullptr},
        {"https://Setup.bin", nullptr},
        {"https://h.example/..", nullptr},
        {"https://h.example/.bashrc", nullptr},
        {"https://h.example/a%2F..%2Fb", nullptr},
        {"https://h.example/Setup.exe?x=1", nullptr},
        {"https://h.example/a\\..\\b", nullptr},
        {"https://h.example/Set up.exe", nullptr},
        {"https://h.example/\xe9t\xe9.exe", nullptr},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.link);
        char name[UPDATER_FILE_NAME_SIZE];
        EXPECT_EQ(row.name != nullptr, UpdaterGetDownloadFileName(row.link, name, sizeof(name)));
        EXPECT_STREQ(row.name ? row.name : "", name);
    }
    std::string longName = "https://h.example/" + std::string(UPDATER_FILE_NAME_SIZE, 'a');
    char name[UPDATER_FILE_NAME_SIZE];
    EXPECT_FALSE(UpdaterGetDownloadFileName(longName.c_str(), name, sizeof(name)));
}

// ---- Against the loopback server ------------------------------------------------------------------

// Presses a button of the answer window, as a player would.
void PressButton(PlatDialog *dialog, const char *caption)
{
    char text[64];
    for (int id = 1; id < 16; id++)
        if (PlatDialogsGetText(dialog, id, text, sizeof(text)) && strcmp(text, caption) == 0)
        {
            PlatDialogsSimulate(dialog, id, PLAT_DIALOG_CLICKED, 0);
            return;
        }
}

void PressDownload(PlatDialog *dialog, void *)
{
    PressButton(dialog, "Download");
}

class UpdaterTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        PlatDialogsForceHeadless(true);
        desktop = Home() + "/Desktop";
        mkdir(desktop.c_str(), 0700);
    }
    void TearDown() override
    {
        PlatDialogsSetScript(nullptr, nullptr);
        PlatDialogsForceHeadless(false);
        OnlineTest::TearDown();
    }
    std::string PartFile() const { return UserFolder() + "/Download.part"; }
    std::string InstallerUrl(const std::string &name) const { return server.BaseUrl() + "/downloads/" + name; }
    // The check replies with `reply`; the installer is `installer`.
    void Serve(const std::string &reply, const std::string &installer)
    {
        server.SetResponder([reply, installer](const testkit::HttpRequest &request) {
            if (request.target.rfind(kCheckPath, 0) == 0)
                return testkit::HttpReply::Ok(reply);
            return testkit::HttpReply::Ok(installer);
        });
    }
    bool BoxShown(const std::string &title) const
    {
        for (const testkit::MessageBoxCall &call : boxes->calls)
            if (call.title == title)
                return true;
        return false;
    }

    std::string desktop;
};

TEST_F(UpdaterTest, TheCheckAsksWithTheProgramAndShowsTheAnswer)
{
    // The same version: the player is told so, and nothing more happens.
    Serve("Your version of Plinx is the latest.", "");
    EXPECT_FALSE(UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    ASSERT_EQ(1u, server.RequestCount());
    EXPECT_EQ(std::string(kCheckPath) + kPlinxQuery, server.Requests()[0].target);
    EXPECT_TRUE(LogHas("Updating: No new version exists at this time.")) << LogText();
    EXPECT_FALSE(LogHas("Updating: Check Failed.")) << LogText();

    // An error reply and a malformed one fail the check.
    Serve(" X 3", "");
    EXPECT_FALSE(UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    EXPECT_STREQ("Error returned from the URL", UpdaterGetLastError());
    EXPECT_TRUE(LogHas("Updating: Check Failed.")) << LogText();
    EXPECT_FALSE(UpdaterCheckForNewVersion(16, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    EXPECT_EQ(2u, server.RequestCount());
}

// A port of this machine where nothing listens: a connection there is refused at once.
std::string RefusingAddress()
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bool bound = listener >= 0 && bind(listener, (sockaddr *)&address, sizeof(address)) == 0 &&
                 getsockname(listener, (sockaddr *)&address, &length) == 0;
    if (listener >= 0)
        close(listener);
    return bound ? "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) : "http://127.0.0.1:1";
}

// Offline ("Check for New Version" of the start-up settings with no server to answer): the
// check's window says it failed, and the program goes on.
TEST_F(UpdaterTest, OfflineThePlayerIsToldTheCheckFailed)
{
    OnlineSetBaseAddress(RefusingAddress().c_str());
    EXPECT_FALSE(UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    EXPECT_STREQ("Could not read result from the URL", UpdaterGetLastError());
    EXPECT_TRUE(LogHas("Updating: Check Failed.")) << LogText();
    EXPECT_FALSE(LogHas("No new version")) << LogText();
    EXPECT_EQ(0u, server.RequestCount());
    EXPECT_TRUE(boxes->calls.empty()) << "the check's own window tells it, no message box";
}

TEST_F(UpdaterTest, ANewerVersionIsDownloadedOnlyWhenThePlayerSaysSo)
{
    std::string installer(200 * 1024, 'i');
    installer[0] = 'P';
    Serve("Plinx 2.42 is out of date.#DL:<" + InstallerUrl("PlinxSetup.tar.gz") + ">", installer);

    // Nobody answers: the window closes without a download.
    EXPECT_FALSE(UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    EXPECT_EQ(1u, server.RequestCount());
    EXPECT_FALSE(testkit::FileExists(desktop + "/PlinxSetup.tar.gz"));

    // "Download": the installer arrives on the desktop under its own name.
    PlatDialogsSetScript(PressDownload, nullptr);
    EXPECT_TRUE(UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    EXPECT_EQ(installer, testkit::ReadFile(desktop + "/PlinxSetup.tar.gz"));
    EXPECT_FALSE(testkit::FileExists(PartFile()));
    EXPECT_TRUE(BoxShown("Download Complete"));

    // Again: the first file stays, the new one is "Latest_"; a third never replaces either.
    testkit::WriteFile(desktop + "/PlinxSetup.tar.gz", "the player's own");
    EXPECT_TRUE(UpdaterStartDownload(nullptr));
    EXPECT_EQ("the player's own", testkit::ReadFile(desktop + "/PlinxSetup.tar.gz"));
    EXPECT_EQ(installer, testkit::ReadFile(desktop + "/Latest_PlinxSetup.tar.gz"));
    testkit::WriteFile(desktop + "/Latest_PlinxSetup.tar.gz", "kept too");
    EXPECT_TRUE(UpdaterStartDownload(nullptr));
    EXPECT_EQ("kept too", testkit::ReadFile(desktop + "/Latest_PlinxSetup.tar.gz"));
    EXPECT_EQ(installer, testkit::ReadFile(desktop + "/Latest_2_PlinxSetup.tar.gz"));
}

// The check's windows handle every event of the desktop: a second press of the start-up
// settings' "Check for New Version" (or a download asked for) while a check runs is
// refused, and the running check goes on with its own windows.
TEST_F(UpdaterTest, ACheckOrDownloadAskedForWhileOneRunsIsRefused)
{
    Serve("Plinx 2.42 is out of date.#DL:<" + InstallerUrl("PlinxSetup.tar.gz") + ">", std::string(4096, 'i'));
    struct Nested
    {
        bool asked = false;
        bool check = true;
        bool download = true;
    } nested;
    PlatDialogsSetScript(
        [](PlatDialog *dialog, void *user) {
            Nested *nested = (Nested *)user;
            if (!nested->asked)
            {
                nested->asked = true;
                nested->check = UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL);
                nested->download = UpdaterStartDownload(nullptr);
            }
            PressDownload(dialog, nullptr);
        },
        &nested);
    EXPECT_TRUE(UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    EXPECT_TRUE(nested.asked);
    EXPECT_FALSE(nested.check);
    EXPECT_FALSE(nested.download);
    EXPECT_EQ(2u, server.RequestCount()) << "the check and its one download";
    EXPECT_TRUE(LogHas("a version check or download is already running")) << LogText();
    EXPECT_TRUE(testkit::FileExists(desktop + "/PlinxSetup.tar.gz"));

    // Once it has ended, the next check runs.
    PlatDialogsSetScript([](PlatDialog *dialog, void *) { PressButton(dialog, "Close"); }, nullptr);
    EXPECT_FALSE(UpdaterCheckForNewVersion(UPDATER_PROGRAM_PLINX, 2.42f, UPDATER_PROGRAM_TYPE_FULL));
    EXPECT_EQ(3u, server.RequestCount());
}

TEST_F(UpdaterTest, AFailedDownloadLeavesNothingBehind)
{
    std::string installer(200 * 1024, 'i');
    std::string link = InstallerUrl("Setup.bin");
    struct Row
    {
        const char *what;
        testkit::HttpReply reply;
    } rows[] = {
        {"connection cut mid-body", testkit::HttpReply::Cut(installer, 100 * 1024)},
        {"not found", testkit::HttpReply::Status(404, installer)},
        {"error page", testkit::HttpReply::Ok(std::string(2046, 'e'))},
        // Without a length or chunks only the closing ends the reply: half an installer
        // would look whole.
        {"cut mid-body without a length",
         testkit::HttpReply::Raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + installer.substr(0, 100 * 1024))},
        {"a web page sent as a success",
         testkit::HttpReply::Raw("HTTP/1.1 200 OK\r\nContent-Type: Text/HTML; charset=utf-8\r\nContent-Length: 4096"
                                 "\r\nConnection: close\r\n\r\n" + std::string(4096, 'w'))},
        {"chunks cut before the last one",
         testkit::HttpReply::Raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" +
                                 installer.substr(0, 4096) + "\r\n")},
        // Far larger than any installer: stopped as soon as it is announced.
        {"a length of five gigabytes",
         testkit::HttpReply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 5000000000\r\nConnection: close\r\n\r\n" +
                                 installer)},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        server.Queue(row.reply);
        boxes->calls.clear();
        EXPECT_FALSE(UpdaterStartDownload(link.c_str()));
        EXPECT_FALSE(testkit::FileExists(PartFile()));
        EXPECT_FALSE(testkit::FileExists(desktop + "/Setup.bin"));
        EXPECT_TRUE(BoxShown("Error"));
    }
    EXPECT_TRUE(LogHas("The download is larger than 1073741824 bytes")) << LogText();
    // A link that is not secure is never fetched; a plain one to this machine only while
    // the online services are on this machine themselves.
    size_t before = server.RequestCount();
    EXPECT_FALSE(UpdaterStartDownload("http://www.example.com/Setup.bin"));
    EXPECT_FALSE(UpdaterStartDownload("https://www.example.com/../Setup.bin"));
    OnlineSetBaseAddress("https://scores.example.org");
    EXPECT_FALSE(UpdaterStartDownload(link.c_str()));
    OnlineSetBaseAddress(server.BaseUrl().c_str());
    EXPECT_EQ(before, server.RequestCount());
    EXPECT_FALSE(testkit::FileExists(desktop + "/Setup.bin"));

    // 2,047 bytes are enough; they go to the desktop of the user's folder settings.
    std::string xdgDesktop = Home() + "/Schreibtisch";
    mkdir(xdgDesktop.c_str(), 0700);
    mkdir((Home() + "/.config").c_str(), 0700);
    testkit::WriteFile(Home() + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    server.Queue(testkit::HttpReply::Ok(std::string(2047, 's')));
    EXPECT_TRUE(UpdaterStartDownload(link.c_str()));
    EXPECT_EQ(xdgDesktop + "/Setup.bin", UpdaterGetDownloadedPath());
    EXPECT_EQ(2047u, testkit::ReadFile(xdgDesktop + "/Setup.bin").size());
}

// A server that sends without end (or says it will send more than the limit) is stopped
// at the limit, however the reply marks its end; the file holds no more than the limit.
TEST_F(UpdaterTest, ADownloadStopsAtItsLimit)
{
    const uint64_t limit = 256 * 1024;
    const std::string endless(3 * limit, 'e');
    std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int chunk = 0; chunk < 12; chunk++)
        chunked += "10000\r\n" + std::string(0x10000, 'c') + "\r\n";
    struct Row
    {
        const char *what;
        testkit::HttpReply reply;
    } rows[] = {
        {"no length, ended by the closing", testkit::HttpReply::Raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                                                    endless)},
        {"chunks without a last one", testkit::HttpReply::Raw(chunked)},
        {"a length above the limit", testkit::HttpReply::Ok(endless)},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        server.Queue(row.reply);
        EngFile file;
        ASSERT_TRUE(file.CreateForWriting(PartFile().c_str(), false));
        EXPECT_EQ(UPDATER_TRANSFER_FAILED,
                  UpdaterTransferToFile_PC(InstallerUrl("Setup.bin").c_str(), &file, limit, nullptr, nullptr));
        EXPECT_TRUE(file.Close());
        EXPECT_LE(testkit::ReadFile(PartFile()).size(), limit);
        EXPECT_TRUE(LogHas("The download is larger than 262144 bytes")) << LogText();
        EngFileDelete(PartFile().c_str(), false);
    }
    // Exactly the limit is whole.
    server.Queue(testkit::HttpReply::Ok(endless.substr(0, limit)));
    EngFile file;
    ASSERT_TRUE(file.CreateForWriting(PartFile().c_str(), false));
    EXPECT_EQ(UPDATER_TRANSFER_DONE,
              UpdaterTransferToFile_PC(InstallerUrl("Setup.bin").c_str(), &file, limit, nullptr, nullptr));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(testkit::ReadFile(PartFile()).size(), limit);
}

// A download is given up once a minute brings less than a kilobyte, whether nothing
// comes at all or a server drips a byte at a time; a slow but steady one goes on.
TEST(UpdaterStallTest, AMinuteWithLessThanAKilobyteStopsTheDownload)
{
    struct Row
    {
        const char *what;
        double bytesPerSecond;
        bool stalls; // within ten minutes of progress reports, one a second
    } rows[] = {
        {"nothing after the headers", 0, true},
        {"a byte every half second", 2, true},
        {"sixteen bytes a second", 16, true},
        {"twenty bytes a second", 20, false},
        {"a modem's pace", 5000, false},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        _UpdaterStallWatch watch = {};
        bool stalled = false;
        double stalledAt = 0;
        for (int second = 0; second <= 600 && !stalled; second++)
        {
            stalled = UpdaterIsDownloadStalled(&watch, 1000.0 + second, (uint64_t)(row.bytesPerSecond * second));
            stalledAt = second;
        }
        EXPECT_EQ(stalled, row.stalls);
        if (row.stalls)
        {
            EXPECT_LE(stalledAt, 61);
        }
    }
}

// A program stopped in the middle of a download (suspended and continued, a frozen
// machine) does not count the stop against the server: the download goes on where the
// server is still sending, and is given up only after a minute of reports without it.
TEST(UpdaterStallTest, AStopOfTheProgramIsNoStall)
{
    struct Row
    {
        const char *what;
        double stopSeconds;
        double bytesPerSecondAfter;
        bool stalls;
    } rows[] = {
        {"half a minute, then on", 30, 5000, false},
        {"over a minute, then on", 61, 5000, false},
        {"ten minutes, then on", 600, 20, false},
        {"over a minute, then nothing", 61, 0, true},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        _UpdaterStallWatch watch = {};
        bool stalled = false;
        // Half a minute at a slow but steady pace, one report a second.
        uint64_t bytes = 0;
        double now = 1000.0;
        for (int second = 0; second < 30; second++, now += 1.0, bytes += 20)
            EXPECT_FALSE(UpdaterIsDownloadStalled(&watch, now, bytes));
        // The first report after the stop comes before what the server sent meanwhile is read.
        now += row.stopSeconds;
        stalled = UpdaterIsDownloadStalled(&watch, now, bytes);
        EXPECT_FALSE(stalled) << "the stop alone";
        int reports = 0;
        for (; reports < 120 && !stalled; reports++)
        {
            now += 1.0;
            bytes += (uint64_t)row.bytesPerSecondAfter;
            stalled = UpdaterIsDownloadStalled(&watch, now, bytes);
        }
        EXPECT_EQ(stalled, row.stalls);
        if (row.stalls)
        {
            EXPECT_LE(reports, 62);
        }
    }
}

TEST_F(UpdaterTest, WithoutADesktopFolderTheDownloadGoesHome)
{
    rmdir(desktop.c_str());
    server.Queue(testkit::HttpReply::Ok(std::string(4096, 'h')));
    EXPECT_TRUE(UpdaterStartDownload(InstallerUrl("Setup.bin").c_str()));
    EXPECT_EQ(Home() + "/Setup.bin", UpdaterGetDownloadedPath());
}

TEST_F(UpdaterTest, TheWeeklyCheckRunsOnceAWeekAndCostsOneTryWithoutANetwork)
{
    Serve("Your version of Plinx is the latest.", "");
    _EngMiscDate today;
    EngMiscGetCurrentDate(&today);
    _EngMiscDate sixDays = today;
    for (int day = 0; day < 6; day++)
        EngMiscGetPreviousDay(&sixDays);
    _EngMiscDate sevenDays = sixDays;
    EngMiscGetPreviousDay(&sevenDays);

    _EngMiscDate date = sixDays;
    EXPECT_FALSE(UpdaterCheckForNewVersionWeekly(&date, UPDATER_PROGRAM_PLINX, 2.42f, 0));
    EXPECT_EQ(0, memcmp(&sixDays, &date, sizeof(date)));
    EXPECT_EQ(0u, server.RequestCount());
    EXPECT_FALSE(UpdaterCheckForNewVersionWeekly(nullptr, UPDATER_PROGRAM_PLINX, 2.42f, 0));

    date = sevenDays;
    EXPECT_FALSE(UpdaterCheckForNewVersionWeekly(&date, UPDATER_PROGRAM_PLINX, 2.42f, 0));
    EXPECT_EQ(1u, server.RequestCount());
    EXPECT_EQ(0, memcmp(&today, &date, sizeof(date)));

    // No server: the check fails once, the date still moves on, so the next start is free.
    OnlineSetBaseAddress("http://127.0.0.1:1");
    _EngMiscDate never = {};
    EXPECT_FALSE(UpdaterCheckForNewVersionWeekly(&never, UPDATER_PROGRAM_PLINX, 2.42f, 0));
    EXPECT_EQ(0, memcmp(&today, &never, sizeof(never)));
    EXPECT_FALSE(UpdaterCheckForNewVersionWeekly(&never, UPDATER_PROGRAM_PLINX, 2.42f, 0));
}

TEST_F(UpdaterTest, TheInternetTestReadsTheBareScript)
{
    char text[256];
    EXPECT_TRUE(UpdaterTestInternetConnection(text, 200));
    EXPECT_STREQ("Internet Test Ok", text);
    ASSERT_EQ(1u, server.RequestCount());
    EXPECT_EQ(kCheckPath, server.Requests()[0].target);

    server.Queue(testkit::HttpReply::Status(500, "down"));
    EXPECT_FALSE(UpdaterTestInternetConnection(text, 10));
    EXPECT_STREQ("Could not", text);
}

TEST_F(UpdaterTest, TheCatalogueDownloadsAtOnceWithoutAProgram)
{
    server.Queue(testkit::HttpReply::Ok(std::string(3000, 'm')));
    EXPECT_TRUE(UpdaterDownloadOtherProgram(UPDATER_PROGRAM_MARBLE_TIDE, InstallerUrl("MarbleTideSetup.tar.gz").c_str()));
    EXPECT_TRUE(testkit::FileExists(desktop + "/MarbleTideSetup.tar.gz"));
    EXPECT_NE(std::string::npos, std::string(UpdaterGetUrl()).find("program=MarbleTide&program_type=full&version=0.000"));
    EXPECT_FALSE(UpdaterDownloadOtherProgram(16, InstallerUrl("X.bin").c_str()));
    EXPECT_FALSE(UpdaterDownloadOtherProgram(UPDATER_PROGRAM_MARBLE_TIDE, "http://www.example.com/X.bin"));
}

// With the game running, the catalogue's download waits until the game has ended.
class UpdaterCatalogueTest : public testkit::ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        PlatInetSetLoopbackOnly(true);
        PlatDialogsForceHeadless(true);
        PrefFolderSetup("Plinx", false, nullptr, false);
        OnlineSetBaseAddress(server.BaseUrl().c_str());
        mkdir((Home() + "/Desktop").c_str(), 0700);
    }
    void TearDown() override
    {
        OnlineSetBaseAddress(nullptr);
        PrefFolderShutdown();
        PlatDialogsForceHeadless(false);
        ProgramTest::TearDown();
    }
    testkit::LoopbackHttpServer server;
};

TEST_F(UpdaterCatalogueTest, TheGameEndsBeforeTheDownloadStarts)
{
    testkit::RecordingProgram program;
    server.Queue(testkit::HttpReply::Ok(std::string(3000, 'c')));
    std::string link = server.BaseUrl() + "/downloads/CardIslesSetup.tar.gz";
    EXPECT_TRUE(UpdaterDownloadOtherProgram(UPDATER_PROGRAM_CARD_ISLES, link.c_str()));
    EXPECT_TRUE(program.IsQuitting());
    EXPECT_EQ(server.RequestCount(), 0u) << "not while the game runs";
    program.Shutdown(true);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(testkit::FileExists(Home() + "/Desktop/CardIslesSetup.tar.gz"));
}

} // namespace
