// The game's screen registry (see PlinxScreens.h). Screens switch without the toolkit's
// fade: the only fades are the program's own between the menus and play.
#include "PlinxScreens.h"

#include "Controls.h"
#include "EngDebug.h"
#include "CpProps.h"
#include "Credits.h"
#include "EngDevice.h"
#include "GameAdsCC.h"
#include "Help.h"
#include "KeyInput.h"
#include "LevelDone.h"
#include "Log.h"
#include "Main.h"
#include "Options.h"
#include "Pause.h"
#include "Select.h"
#include "SendPuzzle.h"
#include "UserScreens.h"

// Holds the game's screens. A single PlinxScreens is built on first request by
// PlinxScreensGetObject, on the global window, and freed by PlinxScreensShutdown. It owns one
// controller per screen and registers each in SetupScreens under a four-character id. Around
// screen changes, PreChanging makes every controller drop its button pointers and empties the
// desktop's collections, and PostChanging logs the new screen and tells the window that its
// buttons changed. The destructor empties the screen stack before it deletes the controllers.
ScreenId plinx_screen_main = EngFourCC("MAIN");
ScreenId plinx_screen_about = EngFourCC("ABOT");
ScreenId plinx_screen_options = EngFourCC("OPTN");
ScreenId plinx_screen_select = EngFourCC("SLCT");
ScreenId plinx_screen_controls = EngFourCC("CTRL");
ScreenId plinx_screen_level_done = EngFourCC("LVDN");
ScreenId plinx_screen_pause = EngFourCC("PAUS");
ScreenId plinx_screen_help = EngFourCC("HELP");
ScreenId plinx_screen_cp_props = EngFourCC("CPPR");
ScreenId plinx_screen_send_puzzle = EngFourCC("SPUZ");
ScreenId plinx_screen_credits = EngFourCC("CRED");
ScreenId plinx_screen_logs = EngFourCC("LOGS");

static PlinxScreens *s_registry = nullptr;

namespace
{

// One log line per screen shown, so that a run can be followed in the log.
void LogScreen(ScreenId id)
{
    // Unpacks the id, high byte first, into a terminated four-character string for the log line.
    char name[5] = {(char)(id >> 24), (char)(id >> 16), (char)(id >> 8), (char)id, 0};
    DebugInfo("Screen %s", name);
}

} // namespace

// Every pointer starts null, so ClearAllButtonPointers and the destructor cope with a controller
// that was never made.
PlinxScreens::PlinxScreens(MWin *mwin)
    : MWinScreens(mwin, false), mainCC(nullptr), optionsCC(nullptr), selectCC(nullptr), controlsCC(nullptr),
      pauseCC(nullptr), levelDoneCC(nullptr), creditsCC(nullptr), helpCC(nullptr), cpPropsCC(nullptr),
      gameAdsCC(nullptr), logCC(nullptr), sendPuzzleCC(nullptr), userScreens(nullptr)
{
    // Each controller gets the registry as its owner. They are only created here; none is on the
    // screen stack until SetupScreens adds it.
    mainCC = new MainCC(this);
    optionsCC = new OptionsCC(this);
    selectCC = new SelectCC(this);
    controlsCC = new ControlsCC(this);
    levelDoneCC = new LevelDoneCC(this);
    cpPropsCC = new CpPropsCC(this);
    creditsCC = new CreditsCC(this);
    helpCC = new HelpCC(this);
    pauseCC = new PauseCC(this);
    logCC = new LogCC(this);
    userScreens = new UserScreens(this);
    gameAdsCC = new GameAdsCC(this);
    sendPuzzleCC = new SendPuzzleCC(this);
    // The text entry of large-screen devices lays its keyboard out with our layouts.
    MWinSetKeyInputControllerFactory(KeyInputCreateController);
}

PlinxScreens::~PlinxScreens()
{
    // The stack forgets the controllers before they go, so nothing calls a deleted one.
    RemoveAllScreens();
    MWinSetKeyInputControllerFactory(nullptr);
    delete sendPuzzleCC;
    sendPuzzleCC = nullptr;
    delete gameAdsCC;
    gameAdsCC = nullptr;
    delete userScreens;
    userScreens = nullptr;
    delete mainCC;
    mainCC = nullptr;
    delete levelDoneCC;
    levelDoneCC = nullptr;
    delete optionsCC;
    optionsCC = nullptr;
    delete controlsCC;
    controlsCC = nullptr;
    delete selectCC;
    selectCC = nullptr;
    delete cpPropsCC;
    cpPropsCC = nullptr;
    delete helpCC;
    helpCC = nullptr;
    delete creditsCC;
    creditsCC = nullptr;
    delete pauseCC;
    pauseCC = nullptr;
    // The log screen's entries are removed while its controller still exists, just before it is
    // deleted.
    if (logCC)
        logCC->RemoveAllLogEntries();
    delete logCC;
    logCC = nullptr;
}

bool PlinxScreens::SetupScreens()
{
    // Every screen is tried even after one fails, so a single bad registration does not keep the
    // rest out; the result is false if any failed.
    bool ok = true;
    if (!AddScreen(plinx_screen_main, mainCC))
        ok = false;
    if (!AddScreen(plinx_screen_options, optionsCC))
        ok = false;
    if (!AddScreen(plinx_screen_select, selectCC))
        ok = false;
    if (!AddScreen(plinx_screen_controls, controlsCC))
        ok = false;
    if (!AddScreen(plinx_screen_level_done, levelDoneCC))
        ok = false;
    if (!AddScreen(plinx_screen_cp_props, cpPropsCC))
        ok = false;
    if (!AddScreen(plinx_screen_send_puzzle, sendPuzzleCC))
        ok = false;
    if (!AddScreen(plinx_screen_credits, creditsCC))
        ok = false;
    if (!AddScreen(plinx_screen_help, helpCC))
        ok = false;
    if (!AddScreen(plinx_screen_pause, pauseCC))
        ok = false;
    if (!AddScreen(plinx_screen_logs, logCC))
        ok = false;
    // The ad screen's id is written out here and again in CreateGameAdsGraphics, so both must stay
    // the same.
    if (!AddScreen(EngFourCC("GADS"), gameAdsCC))
        ok = false;
    // A missing userScreens counts as a failure, but the screens added above stay registered.
    if (!userScreens || !userScreens->AddScreens(true))
        ok = false;
    // The user screens' current screen is set even when adding them failed.
    if (userScreens)
        userScreens->SetCurrentToFirstScreen();
    return ok;
}

void PlinxScreens::BeforeStart()
{
    // Before the first screen, stale button pointers are dropped, any open popup is closed and the
    // clear colour is set to black.
    ClearAllButtonPointers();
    MWin *mwin = GetMWin();
    if (mwin && mwin->IsPopupOn())
        mwin->PopupClose();
    if (EngMainDevice)
        EngMainDevice->SetClearColour(0.0f, 0.0f, 0.0f);
}


void PlinxScreens::AfterStart(ScreenId current)
{
}

void PlinxScreens::PreChanging()
{
    ClearAllButtonPointers();
    // Every collection on the desktop is removed before a switch, so the next screen starts from
    // an empty desktop.
    if (MWin *mwin = GetMWin())
        if (MWinDesktop *desktop = mwin->GetDesktop())
            desktop->RemoveAllCollections();
}

void PlinxScreens::PostChanging(ScreenId current)
{
    LogScreen(current);
    if (MWin *mwin = GetMWin())
        mwin->ButtonsChanged();
}

void PlinxScreens::OnEnd()
{
    ClearAllButtonPointers();
}

// Asks each of the twelve controllers to forget its button pointers; userScreens is not included.
void PlinxScreens::ClearAllButtonPointers()
{
    if (mainCC)
        mainCC->ClearButtonPointers();
    if (optionsCC)
        optionsCC->ClearButtonPointers();
    if (selectCC)
        selectCC->ClearButtonPointers();
    if (controlsCC)
        controlsCC->ClearButtonPointers();
    if (levelDoneCC)
        levelDoneCC->ClearButtonPointers();
    if (cpPropsCC)
        cpPropsCC->ClearButtonPointers();
    if (sendPuzzleCC)
        sendPuzzleCC->ClearButtonPointers();
    if (creditsCC)
        creditsCC->ClearButtonPointers();
    if (helpCC)
        helpCC->ClearButtonPointers();
    if (pauseCC)
        pauseCC->ClearButtonPointers();
    if (logCC)
        logCC->ClearButtonPointers();
    if (gameAdsCC)
        gameAdsCC->ClearButtonPointers();
}

bool PlinxScreens::CreateGameAdsGraphics()
{
    // Pictures are made only while the ad screen is current; the result is true in every case.
    if (gameAdsCC && GetCurrentScreen() == EngFourCC("GADS"))
        gameAdsCC->CreatePictures();
    return true;
}

void PlinxScreens::ReleaseGameAdsGraphics()
{
    // Releases the pictures whichever screen is current.
    if (gameAdsCC)
        gameAdsCC->ReleasePictures();
}

bool PlinxScreens::HasScreen(ScreenId id)
{
    // True only when the engine's screen stack exists and holds a controller for id.
    EngScreens *stack = GetEngScreens();
    return stack && stack->GetController(id) != nullptr;
}

PlinxScreens &PlinxScreensGetObject()
{
    // The registry is made on the first call, on the global window object.
    if (!s_registry)
        s_registry = new PlinxScreens(&mwin_object);
    return *s_registry;
}

void PlinxScreensShutdown()
{
    // After this, the next PlinxScreensGetObject call builds a fresh registry.
    delete s_registry;
    s_registry = nullptr;
}
