// The application operations the engine's start-up calls: the one-time set-up before the
// program object exists, the program object's creation and deletion, the title, class
// name, versions and window settings, and the maker's web pages.
#include <new>

#include "AppView.h"
#include "Country.h"
#include "EngDebug.h"
#include "EngEncryption.h"
#include "EngMain.h"
#include "EngMisc.h"
#include "EngPrefFolder.h"
#include "EngWindow.h"
#include "Game.h"
#include "GameAds.h"
#include "Main.h"
#include "Program.h"
#include "Resolution.h"
#include "Updater.h"
#include "Various.h"
#include "ScoresMain.h"

namespace
{

// The key of the game's protected data files (player files).
const char kDataKey[] = "PLINX_FERN_KY";
static_assert(sizeof(kDataKey) == 14, "13 characters");

_EngCreateWindowParms s_windowParms;

} // namespace

// The start-up settings' links: 1 the home page, 2 the forum, as the menus open them.
const char *MainGetWebPageUrl(int page)
{
    switch (page)
    {
    case 1:
        return MainGetSitePageUrl(MAIN_WEB_HOME_PAGE);
    case 2:
        return MainGetSitePageUrl(MAIN_WEB_FORUMS);
    default:
        return nullptr;
    }
}

// The online services the start-up settings offer (version checks, the internet test and
// the web pages), handed to them at start-up.
static void MainOpenWebPage(const char *url)
{
    VariousGoOnline(nullptr, nullptr, url, false, false, false, false);
}

static const _ResolutionOnlineHooks s_onlineHooks = {UpdaterCheckForNewVersionWeekly, UpdaterCheckForNewVersion,
                                                     UpdaterTestInternetConnection, MainOpenWebPage};

// Online score rows carry a country of the table (with "UK" for Great Britain).
static bool GameIsKnownCountryCode(const char *code)
{
    return CountryGetCountryNumFromCode(code, true) >= 0;
}

// The per-user folder's own part: the maker's folder holds it.
static const char kProductFolder[] = "Plinx";

void GameOneTimeSetup()
{
    if (game_program.setupDone)
        return;
    game_program.setupDone = 1;
    EngEncryptionInit(kDataKey);
    PrefFolderSetup(kProductFolder, true, "LogFile.txt", true);
    EngWindowSetDefaultParms(&s_windowParms);
    ResolutionSetup(2, 0, GAME_VERSION, GAME_FILE_VERSION, MainGetWebPageUrl, false, true, true, false, false, nullptr,
                    0, 0);
    ResolutionSetOnlineHooks(&s_onlineHooks);
    ResolutionLoadSettings();
    GameRegisterHooks();
    AppViewRegisterHooks();
    OnlineRegisterScoreHooks(GameIsKnownCountryCode);
    // The catalogue's installer downloads go through the updater.
    GameAdsSetDownloadHook(UpdaterDownloadOtherProgram);
}

signed char MainCreateAndInitMainProgram(void *instance, const char *commandLine, int *exitCode)
{
    // The game started a second time by the same player (a double click too many) would
    // write the same files as the first: its log over the first's, and at its end its
    // older copy of the player over what was played meanwhile. It says so and ends,
    // before anything of the folder is touched.
    const char *unclaimed = nullptr;
    PrefFolderSetup(kProductFolder, false, nullptr, true);
    const int claimed = PrefFolderClaimForThisProgram(&unclaimed);
    if (claimed == 0)
    {
        EngMiscShowPopupMessage(ENG_POPUP_PLAIN, MainGetProgramTitle(), "Plinx! is already running.");
        *exitCode = 0;
        return 0;
    }
    GameOneTimeSetup();
    DebugInfo("Plinx started [%s]", commandLine ? commandLine : "");
    if (claimed < 0)
        DebugNote(DEBUG_NOTE_STANDARD, "A second start is not told: %s", unclaimed ? unclaimed : "");
    Program *program = new (std::nothrow) Program();
    if (!program)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        *exitCode = -1;
        return 0;
    }
    game_program.program = program;
    return program->InitForMain(instance, commandLine, exitCode);
}

void MainDeleteMainProgram()
{
    Program *program = game_program.program;
    if (!program)
        return;
    program->Shutdown(true);
    delete program;
    game_program.program = nullptr;
}

const char *MainGetProgramTitle()
{
    return "Plinx!";
}

const char *MainGetWindowClassName()
{
    return "PlinxClass";
}

float MainGetGameVersion()
{
    return GAME_VERSION;
}

float MainGetFileVersion()
{
    return GAME_FILE_VERSION;
}

_EngCreateWindowParms *MainGetWindowSettings()
{
    return &s_windowParms;
}

const _EngMainApplication *GameGetApplication()
{
    static const _EngMainApplication application = {MainCreateAndInitMainProgram, MainDeleteMainProgram,
                                                    MainGetProgramTitle, MainGetWindowClassName,
                                                    MainGetWindowSettings};
    return &application;
}
