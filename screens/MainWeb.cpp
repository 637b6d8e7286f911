// The game's web pages: the maker's home page, forum and support page, and the local
// help page on making puzzles. A page opens through the browser service; in full screen
// the program ends first and the page opens once the window is gone.
#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngGlobals.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "Main.h"
#include "ScreensHost.h"
#include "ScreensOnline.h"

namespace
{

// The maker's secure host, in front of each page's path.
const char kSiteHost[] = "https://www.fernbrooks.example";
const char *const kSitePaths[MAIN_WEB_SITE_PAGES] = {"/plinx/index.html", "/plinx/forums/index.html",
                                                     "/plinx/support/index.html"};

struct
{
    char url[512]; // the page to open, kept for the program's exit action
    char site[MAIN_WEB_SITE_PAGES][64];
} s_web = {};

// The address of `where` into the kept buffer; false (logged) for an unknown target or
// a help page that cannot be found.
bool KeepAddress(int where)
{
    s_web.url[0] = 0;
    if (where == MAIN_WEB_PUZZLE_HELP)
        return ScreensGetPuzzleHelpUrl(s_web.url, sizeof(s_web.url));
    const char *site = MainGetSitePageUrl(where);
    if (!site)
    {
        DebugError(ENG_FUNC, "Where ? (%d)", where);
        return false;
    }
    EngSafeStrcpy(s_web.url, site, sizeof(s_web.url));
    return true;
}

} // namespace

const char *MainGetSitePageUrl(int where)
{
    if (where < 0 || where >= MAIN_WEB_SITE_PAGES)
        return nullptr;
    char *address = s_web.site[where];
    if (!address[0])
        snprintf(address, sizeof(s_web.site[where]), "%s%s", kSiteHost, kSitePaths[where]);
    return address;
}

void MainOpenWebPage()
{
    // No question: in full screen the program ends first, in a window the page opens now.
    ScreensGoOnline(nullptr, nullptr, s_web.url, false, false, true, false);
}

char MainGoOnline(char where, char now)
{
    if (!KeepAddress(where))
        return 0;
    if (!EngScreenSettings.windowed && !now && eng_main_program)
    {
        // The player is saved here, before anything of the shut-down runs; the loop ends
        // after this frame and the page opens after the program.
        ScreensHostSaveUser(1);
        eng_main_program->SetExitCallback(MainOpenWebPage);
        EngMiscQuitMainLoop();
        return 1;
    }
    MainOpenWebPage();
    return 1;
}
