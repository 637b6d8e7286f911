// The online tests' fixture: a temporary per-user folder and log, a loopback HTTP server
// as the online base address, and the internet stand-in kept to 127.0.0.1.
#pragma once
#include <cstring>
#include <string>

#include "EngDebug.h"
#include "EngPrefFolder.h"
#include "PlatInet.h"
#include "ScoresMain.h"
#include "Testkit.h"
#include "TestkitHttp.h"

// A score row the submission accepts: a name with a quote to escape, a country and a date.
inline _ScoresScore ValidScoreRow()
{
    _ScoresScore row = {};
    row.v1 = 4500;
    row.v4 = 2 * 65536 + 6;
    row.year = 2026;
    row.month = 5;
    row.day = 4;
    row.uid = 17;
    strcpy(row.name, "Anna \"Lee\"");
    strcpy(row.cc, "AT");
    row.plat = 'W';
    return row;
}

class OnlineTest : public testkit::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        PlatInetSetLoopbackOnly(true);
        PrefFolderSetup("Plinx", false, nullptr, false);
        ASSERT_TRUE(server.Running());
        OnlineSetBaseAddress(server.BaseUrl().c_str());
    }
    void TearDown() override
    {
        OnlineSetBaseAddress(nullptr);
        PrefFolderShutdown();
        TempHomeTest::TearDown();
    }
    std::string Url(const std::string &path) const { return server.BaseUrl() + path; }
    int LogCount() const { return DebugGetNumMessages(); }

    testkit::LoopbackHttpServer server;
};
