// Message boxes on the display, answered as a person does: xdotool types into whatever
// window has the keyboard focus (XTEST), so a box that does not take the focus never gets
// its answer. Each key gives its answer, a box over a dialog sits over it, and the dialog
// has the keyboard again once the box is answered. Screenshots: box_*.png in the build
// folder.
#include "PlatDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Testkit.h"

namespace
{

using testkit::Shell;
using Clock = std::chrono::steady_clock;

// An idle machine's seconds times this; PLINX_TEST_PATIENCE sets another factor.
int Seconds(int idle)
{
    const char *text = getenv("PLINX_TEST_PATIENCE");
    double factor = text && atof(text) > 0 ? atof(text) : 4.0;
    return (int)(idle * factor);
}

std::string FirstLine(const std::string &text)
{
    return text.substr(0, text.find('\n'));
}

// The id of the window of that title once it is there ("" when none came).
std::string WaitForWindow(const std::string &title, int seconds)
{
    return testkit::FindWindow("--name '^" + title + "$'", seconds);
}

std::string FocusedWindow()
{
    return FirstLine(Shell("xdotool getwindowfocus 2>/dev/null"));
}

// The middle of a window on the screen.
bool WindowMiddle(const std::string &id, int *x, int *y)
{
    int window = 0, left = 0, top = 0, width = 0, height = 0;
    std::string geometry = Shell("xdotool getwindowgeometry --shell " + id + " 2>/dev/null");
    if (sscanf(geometry.c_str(), "WINDOW=%d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &window, &left, &top, &width,
               &height) != 5)
        return false;
    *x = left + width / 2;
    *y = top + height / 2;
    return true;
}

// What the person saw of a box.
struct Seen
{
    std::string box;      // the box's window ("" when it never came)
    bool focused = false; // it had the keyboard focus
};

// Waits for the box, then types `keys` once it has the focus. A box that never takes the
// focus is given it, so that it is answered and the test ends.
void Answer(const std::string &title, const std::string &keys, const std::string &screenshot, Seen *seen)
{
    seen->box = WaitForWindow(title, Seconds(5));
    if (seen->box.empty())
        return;
    auto end = Clock::now() + std::chrono::seconds(Seconds(3));
    while (!(seen->focused = FocusedWindow() == seen->box) && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!screenshot.empty())
        Shell("import -window root '" + std::string(PLINX_BUILD_DIR) + "/box_" + screenshot + ".png' 2>/dev/null");
    if (!seen->focused)
        Shell("xdotool windowfocus --sync " + seen->box + " >/dev/null 2>&1");
    Shell("xdotool key --delay 150 " + keys + " >/dev/null 2>&1");
}

class MessageBoxDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PlatDialogsHaveDisplay())
            GTEST_SKIP() << "no display";
    }
};

TEST_F(MessageBoxDisplayTest, TheBoxHasTheKeyboardAndEachKeyGivesItsAnswer)
{
    struct Row
    {
        const char *what;
        int buttons;
        const char *keys;
        int answer;
    } rows[] = {
        {"OK: Return", PLAT_BOX_OK, "Return", PLAT_BOX_ANSWER_OK},
        {"OK: Escape", PLAT_BOX_OK, "Escape", PLAT_BOX_ANSWER_OK},
        {"Yes/No: Return", PLAT_BOX_YES_NO, "Return", PLAT_BOX_ANSWER_YES},
        {"Yes/No: Escape", PLAT_BOX_YES_NO, "Escape", PLAT_BOX_ANSWER_NO},
        {"Yes/No: Tab to No, Return", PLAT_BOX_YES_NO, "Tab Return", PLAT_BOX_ANSWER_NO},
    };
    int number = 0;
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.what);
        // Each box its own title, so that a box going away is never taken for the next.
        std::string title = "Question " + std::to_string(++number);
        Seen seen;
        std::thread person(Answer, title, std::string(row.keys), number == 3 ? "yes_no" : "", &seen);
        int answer = PlatDialogsMessageBox(title.c_str(),
                                           "The program had to terminate prematurely.\n\nDo you wish to see the "
                                           "log file ?",
                                           row.buttons, PLAT_BOX_ICON_ERROR);
        person.join();
        EXPECT_FALSE(seen.box.empty()) << "the box was shown";
        EXPECT_TRUE(seen.focused) << "the box had the keyboard focus";
        EXPECT_EQ(answer, row.answer);
    }
}

// A box asked for from a dialog's button sits over that dialog, and the dialog has the
// keyboard again afterwards.
TEST_F(MessageBoxDisplayTest, ABoxOverADialogGivesItTheKeyboardBack)
{
    struct Asker
    {
        int answer = 0;
    } asker;
    PlatDialogInfo info = {"Settings Of The Test", -1, -1, 420, 260, -1, -1, -1, nullptr, 0,
                           [](PlatDialog *, int id, int event, int, void *user) {
                               if (event == PLAT_DIALOG_CLICKED && id == 1)
                                   ((Asker *)user)->answer = PlatDialogsMessageBox(
                                       "Anti-Aliasing", "Some systems do not support anti-aliasing.", PLAT_BOX_OK,
                                       PLAT_BOX_ICON_NONE);
                           },
                           &asker};
    PlatDialog *dialog = PlatDialogsCreate(&info);
    ASSERT_NE(dialog, nullptr);
    PlatControlInfo help = {PLAT_CONTROL_PUSH_BUTTON, 1, 380, 20, 24, 24, "?", 0, 0};
    ASSERT_TRUE(PlatDialogsAddControl(dialog, &help));
    ASSERT_TRUE(PlatDialogsSetDefaultButton(dialog, 1));
    PlatDialogsShow(dialog);

    // The person presses the focused "?" with Return, answers the box, and looks where the
    // focus went; the program meanwhile pumps its events.
    Seen seen;
    std::string owner, focusAfter;
    int ownerX = 0, ownerY = 0, boxX = -1000, boxY = -1000;
    std::atomic<bool> done{false};
    std::thread person([&] {
        owner = WaitForWindow("Settings Of The Test", Seconds(5));
        auto end = Clock::now() + std::chrono::seconds(Seconds(3));
        while (FocusedWindow() != owner && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        WindowMiddle(owner, &ownerX, &ownerY);
        Shell("xdotool key Return >/dev/null 2>&1");
        std::string box = WaitForWindow("Anti-Aliasing", Seconds(5));
        WindowMiddle(box, &boxX, &boxY);
        Answer("Anti-Aliasing", "Return", "over_dialog", &seen);
        end = Clock::now() + std::chrono::seconds(Seconds(3));
        while ((focusAfter = FocusedWindow()) != owner && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        done = true;
    });
    auto end = Clock::now() + std::chrono::seconds(Seconds(30));
    while (!done && Clock::now() < end)
        if (!PlatDialogsPumpOne())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    person.join();
    PlatDialogsDestroy(dialog);

    EXPECT_FALSE(seen.box.empty()) << "the box was shown";
    EXPECT_TRUE(seen.focused) << "the box had the keyboard focus";
    EXPECT_EQ(asker.answer, PLAT_BOX_ANSWER_OK);
    EXPECT_LE(abs(boxX - ownerX), 2) << "centred over the dialog";
    EXPECT_LE(abs(boxY - ownerY), 2);
    EXPECT_EQ(focusAfter, owner) << "the dialog has the keyboard again";
}

} // namespace
