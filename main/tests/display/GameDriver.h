// What the display tests of the real Plinx_DX9 share: starting it with its own HOME,
// following its log, driving its window with xdotool in the 640 x 480 design space,
// screenshots (kept in the build folder as e2e_*.png for a person to look at) and the
// walk of a first start up to the main menu.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Resolution.h"
#include "Testkit.h"
#include "TestkitProgram.h"
#include "TestkitXServer.h"

extern char **environ;

namespace displaytest
{

// A screenshot as 8-bit RGB.
struct Shot
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // Mean brightness (0-255) of a rectangle.
    double Mean(int x, int y, int w, int h) const
    {
        double sum = 0.0;
        int count = 0;
        for (int j = y; j < y + h && j < height; j++)
            for (int i = x; i < x + w && i < width; i++, count++)
            {
                const unsigned char *p = &rgb[((size_t)j * width + i) * 3];
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return count ? sum / count : 0.0;
    }

    // How many distinct colours (reduced to 4 bits a channel) a rectangle holds.
    int Colours(int x, int y, int w, int h) const
    {
        std::vector<bool> seen(4096);
        int count = 0;
        for (int j = y; j < y + h && j < height; j++)
            for (int i = x; i < x + w && i < width; i++)
            {
                const unsigned char *p = &rgb[((size_t)j * width + i) * 3];
                int key = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
                if (!seen[key])
                {
                    seen[key] = true;
                    count++;
                }
            }
        return count;
    }
};

using testkit::Shell;

// Deadlines are what an idle machine needs times this (see testkit::Patience).
inline double Patience()
{
    return testkit::Patience();
}

using testkit::OwnXServer;

class GameDriverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        userFolder = home.Path() + "/.local/share/Fernbrooks/Plinx";
        logPath = userFolder + "/LogFile.txt";
    }

    // Settings that start the game at once, full screen at 640 x 480 (a new player's).
    void WriteFullScreenSettings()
    {
        testkit::WriteWindowedSettings(home.Path(), false);
        ASSERT_TRUE(testkit::EditSettingsFile(userFolder + "/Resolution.dat", [](ResolutionSettings &settings) {
            settings.windowed = 0;
            settings.fullScreenWidth = 640;
            settings.fullScreenHeight = 480;
            settings.fullScreenDepth = 32;
        }));
    }

    void TearDown() override
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        // The last run's log beside the screenshots, for a person to follow the walk.
        const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
        if (testkit::FileExists(logPath))
            testkit::WriteFile(std::string(PLINX_BUILD_DIR) + "/e2e_" + test->test_suite_name() + "." +
                                   test->name() + ".log",
                               testkit::ReadFile(logPath));
        // Whatever the walk did, every graphics object went with the device it was made on.
        EXPECT_EQ(LogCount("Graphics objects not released"), 0) << testkit::ReadFile(logPath);
    }

    // Where the game finds its online services: a port where nothing listens, unless a
    // test points it at its own loopback server.
    std::string onlineBase = "http://127.0.0.1:1";
    // The sound output (SDL's driver name: "dummy" plays into nothing) and the program,
    // which a test may run from a copy of the build folder.
    std::string audioDriver = "dummy";
    std::string executable = PLINX_GAME_EXECUTABLE;

    bool Start()
    {
        std::vector<std::string> environment;
        for (char **entry = environ; *entry; entry++)
        {
            std::string text = *entry;
            if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_DATA_HOME=", 0) != 0 &&
                text.rfind("SDL_AUDIODRIVER=", 0) != 0 && text.rfind("PLINX_ONLINE_BASE_URL=", 0) != 0)
                environment.push_back(text);
        }
        environment.push_back("HOME=" + home.Path());
        // The online services stay on this machine.
        environment.push_back("PLINX_ONLINE_BASE_URL=" + onlineBase);
        environment.push_back("SDL_AUDIODRIVER=" + audioDriver);
        std::vector<char *> envp;
        for (std::string &text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        char *argv[] = {executable.data(), nullptr};
        return posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv, envp.data()) == 0;
    }

    // Where the `number`th (from 1) `text` of `log` starts; npos when it is there fewer
    // times.
    static size_t FindInLog(const std::string &log, const std::string &text, int number)
    {
        size_t at = std::string::npos;
        for (int i = 0; i < number; i++)
            if ((at = log.find(text, at == std::string::npos ? 0 : at + 1)) == std::string::npos)
                break;
        return at;
    }

    // The number of times `text` is in the log.
    int LogCount(const std::string &text)
    {
        std::string log = testkit::ReadFile(logPath);
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            count++;
        return count;
    }

    // Waits until the log holds `text` `times` times (`seconds` on an idle machine).
    bool WaitForLog(const std::string &text, double seconds, int times = 1)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int)(seconds * Patience() * 1000));
        while (LogCount(text) < times)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Waits until a window of that name is shown (`seconds` on an idle machine).
    bool WaitForWindow(const std::string &name, double seconds)
    {
        return !testkit::FindWindows("--onlyvisible --name '" + name + "'", seconds * Patience()).empty();
    }

    // Waits until no window of that name is shown.
    bool WaitForWindowGone(const std::string &name, double seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int)(seconds * Patience() * 1000));
        while (testkit::WindowMayBeShown("--onlyvisible --name '" + name + "'"))
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Presses a key in the dialog of that name (shown within `seconds`) until it closes:
    // a dialog just shown may not take keys yet, and one that took the key is gone.
    bool KeyInUntilGone(const std::string &name, const std::string &key, double seconds)
    {
        if (!WaitForWindow(name, seconds))
            return false;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int)(seconds * Patience() * 1000));
        do
        {
            Shell("xdotool search --onlyvisible --name '" + name + "' key --window %1 " + key + " >/dev/null 2>&1");
            if (WaitForWindowGone(name, 1.0))
                return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // Answers the next message box of the desktop (shown before the game's window) whose
    // name matches `pattern` with `key`, typed as a person does once the box has the
    // keyboard, and waits until it is gone, so that the next search never finds it; its name
    // ("" when none came). (A key sent to the box's window instead would make xdotool stop
    // half-way when the box closes on the press, and the key would stay held down.)
    std::string AnswerDesktopBox(const std::string &pattern, const std::string &key, double seconds)
    {
        std::string box = testkit::FindWindow("--name '" + pattern + "'", seconds * Patience());
        if (box.empty())
            return "";
        std::string name = Shell("xdotool getwindowname " + box + " 2>/dev/null");
        name = name.substr(0, name.find('\n'));
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int)(5000 * Patience()));
        while (Shell("xdotool getwindowfocus 2>/dev/null").rfind(box + "\n", 0) != 0 &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (Shell("xdotool getwindowfocus 2>/dev/null").rfind(box + "\n", 0) != 0)
            Shell("xdotool windowfocus --sync " + box + " >/dev/null 2>&1");
        Shell("xdotool key " + key + " >/dev/null 2>&1");
        while (!Shell("xdotool getwindowname " + box + " 2>/dev/null").empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return name;
    }

    // The game window's place and size in screen pixels. With `wait`, asked again for a
    // moment when the search finds nothing: on a loaded machine it can miss the window
    // while another window of the display comes or goes.
    bool GameWindow(int *x, int *y, int *w, int *h, bool wait = true)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait ? (int)(2000 * Patience()) : 0);
        for (;;)
        {
            std::string text = Shell("xdotool search --name '^Plinx!$' getwindowgeometry --shell 2>/dev/null");
            int window = 0;
            if (sscanf(text.c_str(), "WINDOW=%d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &window, x, y, w, h) == 5)
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // Runs xdotool's `command` on the game's window (its id in place of %1), found first by
    // a search of its own (testkit::FindWindow): a search chained to the command would
    // end the command with it where another window goes while it reads the names.
    void InGameWindow(const std::string &command)
    {
        std::string window = testkit::FindWindow("--name '^Plinx!$'", 2 * Patience());
        if (window.empty())
            return;
        std::string text = command;
        for (size_t at; (at = text.find("%1")) != std::string::npos;)
            text.replace(at, 2, window);
        Shell("xdotool " + text + " >/dev/null 2>&1");
    }

    // Moves the pointer to a place of the 640 x 480 design space and clicks there.
    void ClickDesign(float designX, float designY)
    {
        int x, y, w, h;
        ASSERT_TRUE(GameWindow(&x, &y, &w, &h));
        int px = (int)(designX * w / 640.0f), py = (int)(designY * h / 480.0f);
        InGameWindow("mousemove --window %1 " + std::to_string(px) + " " + std::to_string(py) + " sleep 0.2 click 1");
    }

    void MoveDesign(float designX, float designY)
    {
        int x, y, w, h;
        ASSERT_TRUE(GameWindow(&x, &y, &w, &h));
        InGameWindow("mousemove --window %1 " + std::to_string((int)(designX * w / 640.0f)) + " " +
                     std::to_string((int)(designY * h / 480.0f)));
    }

    void KeyInGame(const std::string &keys)
    {
        InGameWindow("key --window %1 --delay 120 " + keys);
    }

    // Alt+Enter: full screen or back; waits until the device is made again. The keys are
    // let go in the window made for the new mode, as a keyboard does.
    bool ToggleFullScreen()
    {
        const int devices = LogCount("ChangeDevice - DONE");
        InGameWindow("keydown --window %1 alt+Return");
        bool done = WaitForLog("ChangeDevice - DONE", 20, devices + 1);
        InGameWindow("keyup --window %1 Return alt");
        return done;
    }

    void TypeInGame(const std::string &text)
    {
        InGameWindow("type --window %1 --delay 120 '" + text + "'");
    }

    // The whole screen as a PPM image in `screen`, and the game window's part of it (the
    // whole screen when there is no game window) as a shot. (Read in memory, so that
    // copies of the tests running at once never read each other's screens, and quickly:
    // a poll catches a picture that shows only for moments on a loaded machine.)
    Shot Capture(std::string *screen)
    {
        Shot shot;
        *screen = Shell("import -window root -depth 8 ppm:- 2>/dev/null");
        int width = 0, height = 0, maxValue = 0, headerLength = 0;
        if (sscanf(screen->c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &headerLength) != 3 ||
            screen->size() < (size_t)headerLength + 1 + (size_t)width * height * 3)
        {
            screen->clear();
            return shot;
        }
        int x = 0, y = 0, w = width, h = height;
        if (!GameWindow(&x, &y, &w, &h, false))
        {
            x = y = 0;
            w = width;
            h = height;
        }
        x = std::clamp(x, 0, width);
        y = std::clamp(y, 0, height);
        w = std::clamp(w, 0, width - x);
        h = std::clamp(h, 0, height - y);
        shot.width = w;
        shot.height = h;
        shot.rgb.resize((size_t)w * h * 3);
        const char *pixels = screen->data() + headerLength + 1;
        for (int row = 0; row < h; row++)
            memcpy(&shot.rgb[(size_t)row * w * 3], pixels + ((size_t)(y + row) * width + x) * 3, (size_t)w * 3);
        return shot;
    }

    // Keeps a screen (a PPM image) as e2e_<name>.png in the build folder for a person to
    // look at; written under a name of this process's own first, then renamed, so that
    // copies of the tests running at once never mix their files.
    static void Keep(const std::string &name, const std::string &screen)
    {
        if (screen.empty())
            return;
        std::string path = std::string(PLINX_BUILD_DIR) + "/e2e_" + name + ".png";
        std::string own = path + "." + std::to_string(getpid()) + ".png";
        FILE *pipe = popen(("convert ppm:- '" + own + "' 2>/dev/null").c_str(), "w");
        if (!pipe)
            return;
        fwrite(screen.data(), 1, screen.size(), pipe);
        if (pclose(pipe) == 0)
            rename(own.c_str(), path.c_str());
        else
            unlink(own.c_str());
    }

    // Takes a screenshot, kept as e2e_<name>.png in the build folder.
    Shot Screenshot(const std::string &name)
    {
        std::string screen;
        Shot shot = Capture(&screen);
        Keep(name, screen);
        return shot;
    }

    // Takes screenshots until `ready` holds for one or `seconds` (on an idle machine) have
    // passed; the last one, kept as e2e_<name>.png.
    template <class Ready>
    Shot WaitForShot(const std::string &name, double seconds, Ready ready)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int)(seconds * Patience() * 1000));
        std::string screen;
        Shot shot = Capture(&screen);
        while (!ready(shot))
        {
            if (std::chrono::steady_clock::now() >= end)
            {
                fprintf(stderr, "[e2e] %s: not shown within the deadline\n", name.c_str());
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shot = Capture(&screen);
        }
        Keep(name, screen);
        return shot;
    }

    // A rectangle of the design space in the screenshot's pixels.
    static void ToShot(const Shot &shot, float x, float y, float w, float h, int *out)
    {
        out[0] = (int)(x * shot.width / 640.0f);
        out[1] = (int)(y * shot.height / 480.0f);
        out[2] = (int)(w * shot.width / 640.0f);
        out[3] = (int)(h * shot.height / 480.0f);
    }

    // How many pixels of a design rectangle are in the yellow of the set-up screens'
    // chosen values (where "( NO PUZZLES CREATED )" is grey).
    static int YellowPixels(const Shot &shot, const float *rect)
    {
        int r[4];
        ToShot(shot, rect[0], rect[1], rect[2], rect[3], r);
        int count = 0;
        for (int j = r[1]; j < r[1] + r[3] && j < shot.height; j++)
            for (int i = r[0]; i < r[0] + r[2] && i < shot.width; i++)
            {
                const unsigned char *p = &shot.rgb[((size_t)j * shot.width + i) * 3];
                count += p[0] > 120 && p[1] > 100 && p[2] < p[0] / 2;
            }
        return count;
    }

    static double MeanDesign(const Shot &shot, float x, float y, float w, float h)
    {
        int r[4];
        ToShot(shot, x, y, w, h, r);
        return shot.Mean(r[0], r[1], r[2], r[3]);
    }

    static int ColoursDesign(const Shot &shot, float x, float y, float w, float h)
    {
        int r[4];
        ToShot(shot, x, y, w, h, r);
        return shot.Colours(r[0], r[1], r[2], r[3]);
    }

    // Waits for a screenshot whose design rectangle holds more than `colours` colours (a
    // screen not yet drawn, or black mid-fade, holds fewer); whether one did.
    bool ShowsColours(const std::string &name, float x, float y, float w, float h, int colours,
                      double seconds = 10)
    {
        Shot shot = WaitForShot(name, seconds, [&](const Shot &s) { return ColoursDesign(s, x, y, w, h) > colours; });
        return ColoursDesign(shot, x, y, w, h) > colours;
    }

    // Waits until the picture settles: two screenshots running whose brightness differs by
    // less than a trace (a fade or a screen being built changes it by far more; a sparkle or
    // a blinking caret hardly); the last one, kept as e2e_<name>.png.
    Shot Settled(const std::string &name, double seconds = 3)
    {
        Shot last = Screenshot(name);
        return WaitForShot(name, seconds, [&](const Shot &shot) {
            double now = shot.Mean(0, 0, shot.width, shot.height), before = last.Mean(0, 0, last.width, last.height);
            last = shot;
            return std::fabs(now - before) < 0.3 && now > 2.0;
        });
    }

    // Whether the picture moves: two screenshots running differ in some pixel within
    // `seconds`; the last one kept as e2e_<name>.png.
    bool Moves(const std::string &name, double seconds = 5)
    {
        Shot last = Screenshot(name);
        bool moved = false;
        WaitForShot(name, seconds, [&](const Shot &shot) {
            moved = !shot.rgb.empty() && shot.width == last.width && shot.height == last.height && shot.rgb != last.rgb;
            last = shot;
            return moved;
        });
        return moved;
    }

    // Waits for a screenshot in which the design rectangle differs from `before` (a popup
    // opened, a value changed); the last one taken.
    Shot WaitForChange(const std::string &name, const Shot &before, float x, float y, float w, float h,
                       double seconds = 10)
    {
        return WaitForShot(name, seconds, [&](const Shot &shot) {
            return std::fabs(MeanDesign(shot, x, y, w, h) - MeanDesign(before, x, y, w, h)) > 1.0 ||
                   ColoursDesign(shot, x, y, w, h) != ColoursDesign(before, x, y, w, h);
        });
    }

    // Beside a menu's title, in the top corners: the background, dimmed while a popup shows
    // over the menu (the title itself drifts through tints). Below the set-up screen's
    // debug button, above every menu's boxes.
    static constexpr float kBesideTitle[2][4] = {{10, 32, 100, 60}, {530, 32, 100, 60}};

    static double BesideTitle(const Shot &shot)
    {
        double sum = 0.0;
        for (const auto &rect : kBesideTitle)
            sum += MeanDesign(shot, rect[0], rect[1], rect[2], rect[3]);
        return sum / 2.0;
    }

    // Waits for a popup over the menu of `before` (the screen round it dims); whether one
    // came.
    bool PopupOpened(const std::string &name, const Shot &before, double seconds = 10)
    {
        const double bright = BesideTitle(before);
        auto dim = [&](const Shot &shot) { return BesideTitle(shot) < bright - 10.0; };
        return dim(WaitForShot(name, seconds, dim));
    }

    // Waits until the popup over the menu of `before` has closed (the screen is as bright
    // as before it opened); whether it did.
    bool PopupClosed(const std::string &name, const Shot &before, double seconds = 10)
    {
        const double bright = BesideTitle(before);
        auto closed = [&](const Shot &shot) { return BesideTitle(shot) > bright - 4.0; };
        return closed(WaitForShot(name, seconds, closed));
    }

    int WaitForExit(double seconds)
    {
        for (int i = 0; i < seconds * Patience() * 20; i++)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    // The score of the last game that ended ("Game over, score N" in the log), or -1.
    int LastGameOverScore()
    {
        const std::string log = testkit::ReadFile(logPath), line = "Game over, score ";
        size_t at = log.rfind(line);
        return at == std::string::npos ? -1 : atoi(log.c_str() + at + line.size());
    }

    // Plays the game that runs until it is over, shooting across the field with Space and
    // the mouse button by turns (a game whose key presses go astray on a loaded display
    // still shoots); its score, or -1 when it did not end within `seconds`.
    int PlayToTheEnd(double seconds = 120)
    {
        const int ended = LogCount("Game over, score");
        const float aims[] = {180, 250, 320, 390, 460, 290, 350};
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((int)(seconds * Patience() * 1000));
        for (int i = 0; LogCount("Game over, score") == ended; i++)
        {
            if (std::chrono::steady_clock::now() > end)
                return -1;
            MoveDesign(aims[i % 7], 150);
            if (i % 2 == 0)
                KeyInGame("space");
            else
                ClickDesign(aims[i % 7], 150);
        }
        return LastGameOverScore();
    }

    // Leaves a game that is over with Escape, pressed until the set-up screen is shown
    // again (the game-over picture takes it once its text has come in).
    void LeaveTheEndedGame()
    {
        const int setUps = LogCount("Screen MAIN");
        for (int press = 0; press < 10 && !WaitForLog("Screen MAIN", 1.0, setUps + 1); press++)
            KeyInGame("Escape");
        ASSERT_TRUE(WaitForLog("Screen MAIN", 10, setUps + 1)) << testkit::ReadFile(logPath);
    }

    // From the set-up screen of ARCADE: START, a game played to its end and left; its
    // score. Screenshots are named `name` + step.
    int PlayArcadeGame(const std::string &name)
    {
        const int started = LogCount("Game started: ARCADE"), levels = LogCount(" in play");
        EXPECT_TRUE(ShowsColours(name + "_setup", 520, 135, 100, 60, 3)) << "START is drawn";
        ClickDesign(570, 164);
        if (!WaitForLog("Game started: ARCADE", 10, started + 1) || !WaitForLog(" in play", 20, levels + 1))
        {
            ADD_FAILURE() << "the game did not start" << testkit::ReadFile(logPath);
            return -1;
        }
        int score = PlayToTheEnd();
        if (score < 0)
        {
            ADD_FAILURE() << "the game did not end" << testkit::ReadFile(logPath);
            return -1;
        }
        Settled(name + "_game_over");
        LeaveTheEndedGame();
        return score;
    }

    // From the set-up screen of ARCADE: games played until one scores (on a loaded machine
    // every shot of a game may miss: a player then plays again); the score, 0 when none
    // of `games` scored.
    int PlayArcadeUntilItScores(const std::string &name, int games = 5)
    {
        for (int game = 1; game <= games; game++)
        {
            int score = PlayArcadeGame(name + "_" + std::to_string(game));
            if (score != 0)
                return score;
        }
        return 0;
    }

    // Starts the program again (a new log) on the players screen and presses Continue.
    void StartAndPressContinue(const std::string &step)
    {
        unlink(logPath.c_str());
        ASSERT_TRUE(Start());
        ASSERT_TRUE(WaitForLog("Screen uUSR", 40)) << testkit::ReadFile(logPath);
        ASSERT_TRUE(ShowsColours(step + "_players", 220, 430, 200, 35, 3)) << "Continue is drawn";
        ClickDesign(320, 447);
    }

    // The first start with an empty HOME up to the main menu: the start-up dialog (Enter
    // plays), the splash, the players screen and a new player "Tester" with a country.
    // Screenshots are named `prefix` + step.
    void NewPlayerToMainMenu(const std::string &prefix)
    {
        // ---- First start: empty HOME.
        ASSERT_TRUE(Start());
        ASSERT_TRUE(WaitForWindow("^Plinx! Settings$", 30)) << testkit::ReadFile(logPath);
        Screenshot(prefix + "01_startup_dialog");
        ASSERT_TRUE(KeyInUntilGone("^Plinx! Settings$", "Return", 10)) << "the start-up dialog takes Enter";
        // The internet test of a first start, in message boxes of the desktop: its notice,
        // then "okay" where a test's server answers, or the failure (no online services) and
        // "Try Again ?" answered No.
        ASSERT_EQ(AnswerDesktopBox("^Internet Test$", "Return", 10), "Internet Test");
        if (AnswerDesktopBox("^Internet Test", "Return", 10) == "Internet Test Failed")
        {
            ASSERT_EQ(AnswerDesktopBox("^Internet Test Failed$", "Escape", 10), "Internet Test Failed");
        }

        ASSERT_TRUE(WaitForLog("Splash started", 30)) << testkit::ReadFile(logPath);
        // The maker's picture is dark green on black: its middle is some 15 levels above the
        // black round it once faded in, a little less while it still fades in.
        auto splashShows = [](const Shot &shot) {
            return MeanDesign(shot, 250, 170, 140, 140) > MeanDesign(shot, 0, 0, 100, 100) + 10.0 &&
                   MeanDesign(shot, 0, 0, 100, 100) < 10.0;
        };
        Shot splash = WaitForShot(prefix + "02_splash", 10, splashShows);
        double middle = MeanDesign(splash, 250, 170, 140, 140), corner = MeanDesign(splash, 0, 0, 100, 100);
        EXPECT_GT(middle, corner + 10.0) << "the splash picture shows in the middle";
        EXPECT_LT(corner, 10.0) << "around it the screen is black";

        ASSERT_TRUE(WaitForLog("Screen uUSR", 20)) << testkit::ReadFile(logPath);
        ASSERT_TRUE(ShowsColours(prefix + "03_players", 15, 430, 120, 35, 3)) << "the New Player button is drawn";

        // New player: the name through its popup, a country from the country screen.
        ClickDesign(75, 447);
        ASSERT_TRUE(WaitForLog("Screen uNEW", 10)) << testkit::ReadFile(logPath);
        Shot form = WaitForShot(prefix + "04_new_player_form", 10, [](const Shot &shot) {
            return ColoursDesign(shot, 220, 200, 200, 35) > 3;
        });
        // The name field opens its popup, which dims the screen round it: typed once it
        // shows, and the form is used again once it has closed and the screen is bright.
        ClickDesign(320, 217);
        ASSERT_TRUE(PopupOpened(prefix + "04_new_player_popup", form)) << "the name's popup opens";
        KeyInGame("ctrl+a BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
        TypeInGame("Tester");
        Screenshot(prefix + "04_new_player_name");
        KeyInGame("Return");
        ASSERT_TRUE(PopupClosed(prefix + "04_new_player_named", form)) << "the name's popup closes";
        ClickDesign(320, 292);
        ASSERT_TRUE(WaitForLog("Screen mCTY", 10)) << testkit::ReadFile(logPath);
        ASSERT_TRUE(ShowsColours(prefix + "05_country", 170, 300, 300, 50, 3)) << "the country rows are drawn";
        // The country screen: the row of Austria, then its continue button (the game takes
        // the clicks in turn).
        ClickDesign(320, 323);
        ClickDesign(320, 443);
        ASSERT_TRUE(WaitForLog("Screen uNEW", 10, 2)) << testkit::ReadFile(logPath);
        ASSERT_TRUE(ShowsColours(prefix + "06_new_player", 220, 430, 200, 35, 3)) << "Continue is drawn";
        ClickDesign(320, 447);

        ASSERT_TRUE(WaitForLog("Main menu for player Tester", 15)) << testkit::ReadFile(logPath);
        EXPECT_TRUE(ShowsColours(prefix + "07_main_menu", 209, 195, 221, 51, 3)) << "the ARCADE button is drawn";
        EXPECT_TRUE(testkit::FileExists(userFolder + "/Users/Tester.usr"));
        // A normal start names no texture it does not build and always has its player object.
        EXPECT_EQ(LogCount("Cannot set name if not"), 0);
        EXPECT_EQ(LogCount("No player object."), 0);
    }

    testkit::TempDir home;
    std::string userFolder, logPath;
    pid_t pid = 0;
};

} // namespace displaytest
