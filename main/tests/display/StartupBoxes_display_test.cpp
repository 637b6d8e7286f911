// What the real Plinx_DX9 tells a player before its window exists, under the display:
// the start-up settings dialog's "?" help in a box of the desktop that takes the keyboard,
// "Check for New Version" with no server in the check's own window, and a start that
// fails in a box the player answers (also for a graphics driver that cannot be loaded).
// Nothing of it goes to a terminal nobody reads.
//
// Each step's screenshot is kept in the build folder (e2e_startup_boxes_*.png).
#include <filesystem>

#include "EngMisc.h"
#include "GameDriver.h"
#include "TestkitProgram.h"

namespace
{

using displaytest::Patience;
using displaytest::Shot;
using testkit::Shell;
using Clock = std::chrono::steady_clock;

// The start-up settings dialog is laid out in dialog units (4 to a character width of 7
// pixels, 8 to a line of 16), below its banner of 100 pixels: 50 units and a gap of 4.
int UnitsToPixelsX(int units)
{
    return (units * 7 + 2) / 4;
}
int UnitsToPixelsY(int units)
{
    return (units * 16 + 4) / 8;
}
const int kBannerUnits = 54;
// Middles of controls in units below the banner.
const int kHelpAntiAliasing[2] = {172 + 7, 47 + 6};
const int kCheckVersion[2] = {142 + 44, 99 + 7};
const int kPlay[2] = {250 + 35, 99 + 16};
const char kDialog[] = "^Plinx! Settings$";

std::string FirstLine(const std::string &text)
{
    return text.substr(0, text.find('\n'));
}

class StartupBoxesTest : public displaytest::GameDriverTest
{
protected:
    int Deadline(double seconds) const { return (int)(seconds * Patience()); }

    // The id of the window of that name, once it is there ("" when it did not come).
    std::string WindowId(const std::string &name, double seconds)
    {
        return testkit::FindWindow("--name '" + name + "'", Deadline(seconds));
    }

    // Whether the window of that name is gone within `seconds`.
    bool WindowGone(const std::string &name, double seconds)
    {
        auto end = Clock::now() + std::chrono::seconds(Deadline(seconds));
        while (testkit::WindowMayBeShown("--name '" + name + "'"))
        {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    // Whether the window gets the keyboard focus within `seconds`: where no window manager
    // runs, only a window that takes the focus itself has it.
    bool HasFocus(const std::string &id, double seconds)
    {
        auto end = Clock::now() + std::chrono::seconds(Deadline(seconds));
        while (FirstLine(Shell("xdotool getwindowfocus 2>/dev/null")) != id)
        {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    // The window's rectangle on the screen: x, y, width, height.
    static bool WindowRect(const std::string &id, int *rect)
    {
        int window = 0;
        std::string text = Shell("xdotool getwindowgeometry --shell " + id + " 2>/dev/null");
        return sscanf(text.c_str(), "WINDOW=%d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &window, &rect[0], &rect[1], &rect[2],
                      &rect[3]) == 5;
    }

    // Clicks a control of the settings dialog by the middle of its place in dialog units.
    void ClickInDialog(const int *middle)
    {
        Shell("xdotool search --name '" + std::string(kDialog) + "' mousemove --window %1 " +
              std::to_string(UnitsToPixelsX(middle[0])) + " " +
              std::to_string(UnitsToPixelsY(middle[1] + kBannerUnits)) + " sleep 0.2 click 1 >/dev/null 2>&1");
    }

    // How many colours a box shows on the screen, read from the whole screen (the game's
    // window may be there under it): a box drawn shows its text and buttons.
    static int BoxColours(const std::string &id)
    {
        int rect[4];
        if (!WindowRect(id, rect))
            return 0;
        return atoi(Shell("import -window root -crop " + std::to_string(rect[2]) + "x" + std::to_string(rect[3]) + "+" +
                          std::to_string(rect[0]) + "+" + std::to_string(rect[1]) +
                          " +repage ppm:- 2>/dev/null | identify -format %k - 2>/dev/null")
                        .c_str());
    }

    // A screenshot of the whole screen (the game's window is not there yet) and how many
    // colours the window's rectangle holds in it: a box drawn shows its text and buttons.
    int ShootWindow(const std::string &name, const std::string &id)
    {
        int rect[4];
        if (!WindowRect(id, rect))
            return 0;
        Shot shot = Screenshot(name);
        return shot.Colours(rect[0], rect[1], rect[2], rect[3]);
    }
};

// A "?" of the start-up settings dialog shows its help in a box over the dialog: the box has
// the keyboard, Return closes it and gives the keyboard back to the dialog, which goes on.
// "Check for New Version" with no server tells the player in the check's window that it
// failed; PLAY then starts the game.
TEST_F(StartupBoxesTest, HelpAndTheVersionCheckAreShownAndTheDialogGoesOn)
{
    // The online address refuses (a port of this machine where nothing listens).
    testkit::WriteWindowedSettings(home.Path(), true);
    ASSERT_TRUE(Start());
    std::string dialog = WindowId(kDialog, 30);
    ASSERT_FALSE(dialog.empty()) << testkit::ReadFile(logPath);
    ASSERT_TRUE(HasFocus(dialog, 5)) << "the dialog has the keyboard";
    Screenshot("startup_boxes_01_dialog");

    ClickInDialog(kHelpAntiAliasing);
    std::string box = WindowId("^Anti-Aliasing$", 10);
    ASSERT_FALSE(box.empty()) << "the help shows in a box; log:\n" << testkit::ReadFile(logPath);
    EXPECT_TRUE(HasFocus(box, 5)) << "the box has the keyboard";
    EXPECT_GT(ShootWindow("startup_boxes_02_help", box), 3) << "the box shows its text and button";
    Shell("xdotool key Return >/dev/null 2>&1");
    EXPECT_TRUE(WindowGone("^Anti-Aliasing$", 5)) << "Return closes the box";
    EXPECT_TRUE(HasFocus(dialog, 5)) << "the dialog has the keyboard again";

    // The first start's weekly check has failed once already.
    ASSERT_TRUE(WaitForLog("Updating: Check Failed.", 10)) << testkit::ReadFile(logPath);
    ClickInDialog(kCheckVersion);
    std::string check = WindowId("^Updating$", 10);
    EXPECT_FALSE(check.empty()) << "the check shows its window";
    EXPECT_TRUE(WaitForLog("Updating: Check Failed.", 10, 2)) << testkit::ReadFile(logPath);
    if (!check.empty())
        ShootWindow("startup_boxes_03_check_failed", check);
    EXPECT_TRUE(WindowGone("^Updating$", 10)) << "the check's window closes after its notice";

    ClickInDialog(kPlay);
    EXPECT_TRUE(WaitForLog("Splash started", 30)) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("Updating: Check Failed."), 2) << testkit::ReadFile(logPath);
}

// A start that fails before the window (the language texts are missing) ends in the box
// that says so; Escape answers No (the log is not opened) and the program ends.
TEST_F(StartupBoxesTest, AFailedStartIsToldInABox)
{
    namespace fs = std::filesystem;
    testkit::TempDir copy;
    const fs::path built = fs::path(PLINX_GAME_EXECUTABLE).parent_path();
    fs::copy_file(PLINX_GAME_EXECUTABLE, copy.File("Plinx_DX9"));
    // The native dialogs come from the module beside the executable.
    fs::copy_file(built / "libplat_dialogs_gtk.so", copy.File("libplat_dialogs_gtk.so"));
    fs::copy(built / "Data", copy.File("Data"), fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(copy.File("Data/Common/CommonTexts/English.txt")));
    executable = copy.File("Plinx_DX9");
    testkit::WriteWindowedSettings(home.Path(), false);

    ASSERT_TRUE(Start());
    std::string box = WindowId("^Error Running Program$", 30);
    ASSERT_FALSE(box.empty()) << "the failed start shows a box; log:\n" << testkit::ReadFile(logPath);
    EXPECT_TRUE(HasFocus(box, 5)) << "the box has the keyboard";
    EXPECT_GT(ShootWindow("startup_boxes_04_failed_start", box), 3) << "the box shows its text and buttons";
    EXPECT_GT(LogCount("No language files found"), 0) << testkit::ReadFile(logPath);
    Shell("xdotool key Escape >/dev/null 2>&1");
    EXPECT_EQ(WaitForExit(20), 255) << testkit::ReadFile(logPath);
}

// A graphics driver that cannot be loaded (none in the driver folder), at a new player's
// settings (full screen), with GL asked for (PLINX_RENDERER=gl): the X server refuses what
// the GL library then asks for, which ended the program at once in Xlib's own handler,
// with nothing shown. Now the device that could not be made is told in its box (Return),
// then the failed start in the next (Escape: No), and the program ends.
TEST_F(StartupBoxesTest, AGraphicsDriverThatCannotBeLoadedIsToldInBoxes)
{
    testkit::TempDir noDrivers;
    ASSERT_NO_FATAL_FAILURE(WriteFullScreenSettings());
    // The week's version check done (its notice would start the dialogs' toolkit, whose
    // handler of X errors lets those of other connections pass).
    ASSERT_TRUE(testkit::EditSettingsFile(userFolder + "/Resolution.dat", [](ResolutionSettings &settings) {
        EngMiscGetCurrentDate(&settings.lastVersionCheck);
    }));
    setenv("LIBGL_DRIVERS_PATH", noDrivers.Path().c_str(), 1);
    setenv("PLINX_RENDERER", "gl", 1);
    const bool started = Start();
    unsetenv("LIBGL_DRIVERS_PATH");
    unsetenv("PLINX_RENDERER");
    ASSERT_TRUE(started);

    std::string device = WindowId("^EngDeviceDX9::DoChangeDevice$", 30);
    ASSERT_FALSE(device.empty()) << "the device's failure shows a box; log:\n" << testkit::ReadFile(logPath);
    EXPECT_TRUE(HasFocus(device, 5)) << "the box has the keyboard";
    Screenshot("startup_boxes_05_no_driver");
    EXPECT_GT(BoxColours(device), 3) << "the box shows its text and button";
    EXPECT_GT(LogCount("No OpenGL 3.3 core context"), 0) << testkit::ReadFile(logPath);
    Shell("xdotool key --window " + device + " Return >/dev/null 2>&1");
    std::string failed = WindowId("^Error Running Program$", 30);
    ASSERT_FALSE(failed.empty()) << "the failed start shows a box; log:\n" << testkit::ReadFile(logPath);
    Shell("xdotool key --window " + failed + " Escape >/dev/null 2>&1");
    EXPECT_EQ(WaitForExit(20), 255) << testkit::ReadFile(logPath);
}

// The same driver that cannot be loaded, with no renderer asked for but multisampling,
// which only GL does (so the window is made for GL): the game draws with the processor
// instead, and its log says why.
TEST_F(StartupBoxesTest, AGraphicsDriverThatCannotBeLoadedLeavesTheDrawingToTheProcessor)
{
    testkit::TempDir noDrivers;
    ASSERT_NO_FATAL_FAILURE(WriteFullScreenSettings());
    ASSERT_TRUE(testkit::EditSettingsFile(userFolder + "/Resolution.dat", [](ResolutionSettings &settings) {
        EngMiscGetCurrentDate(&settings.lastVersionCheck);
        settings.fullScreenMultisampleType = 4;
    }));
    setenv("LIBGL_DRIVERS_PATH", noDrivers.Path().c_str(), 1);
    const bool started = Start();
    unsetenv("LIBGL_DRIVERS_PATH");
    ASSERT_TRUE(started);

    EXPECT_TRUE(WaitForLog("Splash started", 30)) << testkit::ReadFile(logPath);
    EXPECT_GT(LogCount("GL renderer: Processor"), 0) << testkit::ReadFile(logPath);
    EXPECT_GT(LogCount("GL not opened (No OpenGL 3.3 core context"), 0) << testkit::ReadFile(logPath);
    Screenshot("startup_boxes_06_no_driver_processor");
}

// Xvfb's GL is Mesa's software renderer, the processor's drawing stands in for it: at a
// new player's settings (no multisampling) the game never loads GL at all, which is most
// of a start's time and of its memory. The pictures still come (the splash starts), and
// the log says why the processor draws.
TEST_F(StartupBoxesTest, WhereGLWouldDrawOnTheProcessorItIsNeverLoaded)
{
    ASSERT_NO_FATAL_FAILURE(WriteFullScreenSettings());
    ASSERT_TRUE(testkit::EditSettingsFile(userFolder + "/Resolution.dat", [](ResolutionSettings &settings) {
        EngMiscGetCurrentDate(&settings.lastVersionCheck);
    }));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLog("Splash started", 30)) << testkit::ReadFile(logPath);
    EXPECT_GT(LogCount("GL renderer: Processor, 1.0, GL not loaded"), 0) << testkit::ReadFile(logPath);
    const std::string maps = testkit::ReadFile("/proc/" + std::to_string(pid) + "/maps");
    ASSERT_FALSE(maps.empty());
    for (const char *library : {"libGL", "_dri.so", "libLLVM", "libgallium"})
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
}

// A display that cannot share memory with the game (one on another machine, say) cannot
// show the processor's pictures: the window is made again for GL, which draws them.
TEST_F(StartupBoxesTest, WhereThePicturesCannotBeSharedGLDrawsThemAfterAll)
{
    // The settings first: their defaults ask this process's display.
    testkit::WriteWindowedSettings(home.Path(), false);
    displaytest::OwnXServer server;
    ASSERT_TRUE(server.Start(640, 480, {"-extension", "MIT-SHM"}));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForLog("Splash started", 30)) << testkit::ReadFile(logPath);
    EXPECT_GT(LogCount("GL renderer: llvmpipe"), 0) << testkit::ReadFile(logPath);
    EXPECT_EQ(LogCount("GL renderer: Processor"), 0) << testkit::ReadFile(logPath);
}

} // namespace
