// Under a display: a real SWin window opens and closes on Escape pressed by a person
// (xdotool types it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlatDialogs.h"
#include "SWin.h"
#include "Testkit.h"

namespace
{
using testkit::Shell;

void PumpFor(SWin &window, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 5)
    {
        while (window.ProcessAnyWindowsMessages() == 2)
        {
        }
        usleep(5000);
    }
}
} // namespace

class SWinDisplayTest : public testkit::TempHomeTest
{
};

TEST_F(SWinDisplayTest, OpensAndClosesOnEscape)
{
    PlatDialogsForceHeadless(false);
    ASSERT_TRUE(PlatDialogsHaveDisplay()) << "needs a display (run under Xvfb)";
    SWin window;
    SWinCreateInfo info = {"SWin Escape Test", -1, -1, 640, 420, 0.94f, 0.94f, 0.94f, nullptr, 0};
    ASSERT_TRUE(window.CreateMainWindow(&info));
    int label = window.AddButtonToWindow(SWIN_LABEL, 0, 22, 640, 20, "Checking for updates ...");
    window.SetButtonTextAlign(label, SWIN_ALIGN_CENTRE);
    window.AddButtonToWindow(SWIN_EDIT, 20, 60, 600, 280, "Version 2.43 is out.\nThis version is out of date.");
    window.AddButtonToWindow(SWIN_PUSH_BUTTON, 480, 360, 140, 20, "Close");
    PumpFor(window, 300);

    std::string id = Shell("xdotool search --name '^SWin Escape Test$' | head -1");
    ASSERT_FALSE(id.empty()) << "the window is not on the display";
    id.erase(id.find_last_not_of("\n") + 1);
    ASSERT_EQ(system(("xdotool key --window " + id + " Escape").c_str()), 0);

    int result = 2;
    for (int turn = 0; turn < 400 && result != 0; turn++)
    {
        result = window.ProcessAnyWindowsMessages();
        if (result == 1)
            usleep(5000);
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(window.IsCreated());
    EXPECT_TRUE(Shell("xdotool search --name '^SWin Escape Test$'").empty());
}

// A text box's line longer than the box wraps at its words onto the lines below, where it
// ran on past the box's right edge on one line, cut mid-word with no sign of the rest.
TEST_F(SWinDisplayTest, ALongLineInATextBoxWrapsInsideTheBox)
{
    PlatDialogsForceHeadless(false);
    ASSERT_TRUE(PlatDialogsHaveDisplay()) << "needs a display (run under Xvfb)";
    SWin window;
    SWinCreateInfo info = {"SWin Wrap Test", -1, -1, 640, 420, 0.94f, 0.94f, 0.94f, nullptr, 0};
    ASSERT_TRUE(window.CreateMainWindow(&info));
    std::string text = "Your version is out of date.";
    for (int sentence = 0; sentence < 8; sentence++)
        text += " The new version brings many changes that players asked for.";
    window.AddButtonToWindow(SWIN_EDIT, 20, 20, 600, 320, text.c_str());
    window.AddButtonToWindow(SWIN_PUSH_BUTTON, 480, 360, 140, 20, "Close");

    std::string id = Shell("xdotool search --name '^SWin Wrap Test$' | head -1");
    id.erase(id.find_last_not_of("\n") + 1);
    // The darkest and lightest pixels of the box's third line of text (rows 58 to 72 of the
    // window): dark text on white once the long line has wrapped, plain white where it has
    // not (a window not yet drawn is neither).
    std::string measured;
    double dark = 1, light = 0;
    for (int turn = 0; turn < 200; turn++)
    {
        PumpFor(window, 50);
        if (id.empty())
        {
            id = Shell("xdotool search --name '^SWin Wrap Test$' | head -1");
            id.erase(id.find_last_not_of("\n") + 1);
            continue;
        }
        measured = Shell("import -display \"$DISPLAY\" -window " + id +
                        " png:- 2>/dev/null | convert png:- -crop 560x14+40+58 -colorspace Gray "
                        "-format '%[fx:minima] %[fx:maxima]' info: 2>/dev/null");
        if (sscanf(measured.c_str(), "%lf %lf", &dark, &light) == 2 && dark < 0.5 && light > 0.9)
            break;
    }
    ASSERT_FALSE(id.empty()) << "the window is not on the display";
    EXPECT_LT(dark, 0.5) << "the third line of the box holds text: " << measured;
    EXPECT_GT(light, 0.9) << "the box is drawn: " << measured;
    window.DestroyMainWindow();
}
