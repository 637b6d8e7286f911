// The menus' moving background on the real Plinx_DX9 under the display: while the main
// menu stands still, its title drifts through tints that its band's colours show, far
// beyond what the sparkles drifting over the screen change of a band of the same size.
// Screenshots are kept in the build folder (e2e_menubg_*.png).
#include "GameDriver.h"

namespace
{

using displaytest::Shot;

class MenuBackgroundTest : public displaytest::GameDriverTest
{
protected:
    // The mean of each colour channel (0-255) of a rectangle of the design space.
    static void ChannelMeans(const Shot &shot, float x, float y, float w, float h, double *means)
    {
        int r[4];
        ToShot(shot, x, y, w, h, r);
        double sums[3] = {0.0, 0.0, 0.0};
        long count = 0;
        for (int j = r[1]; j < r[1] + r[3] && j < shot.height; j++)
            for (int i = r[0]; i < r[0] + r[2] && i < shot.width; i++, count++)
                for (int c = 0; c < 3; c++)
                    sums[c] += shot.rgb[((size_t)j * shot.width + i) * 3 + c];
        for (int c = 0; c < 3; c++)
            means[c] = count ? sums[c] / (double)count : 0.0;
    }

    // How far apart two shots are in a rectangle: the largest difference of a channel's mean.
    static double ChannelsApart(const Shot &a, const Shot &b, const float (&rect)[4])
    {
        double first[3], second[3];
        ChannelMeans(a, rect[0], rect[1], rect[2], rect[3], first);
        ChannelMeans(b, rect[0], rect[1], rect[2], rect[3], second);
        double apart = 0.0;
        for (int c = 0; c < 3; c++)
            apart = std::max(apart, std::fabs(first[c] - second[c]));
        return apart;
    }
};

TEST_F(MenuBackgroundTest, TheMainMenusTitleDriftsThroughTints)
{
    NewPlayerToMainMenu("menubg_");
    if (HasFatalFailure())
        return;
    // Out of the buttons' way: nothing under the pointer lights up.
    MoveDesign(320, 150);
    // The title's letters, and a band as large of the background alone on the left (no
    // widget there), where only the sparkles move.
    const float letters[4] = {150, 20, 340, 60};
    const float background[4] = {10, 140, 170, 120};
    const Shot first = Settled("menubg_08_main_menu");
    // The channels rest 2 to 2.9 s between drifts of a tenth a second: within seconds
    // the letters' colours move by far more than the sparkles change anywhere.
    double lettersApart = 0.0, backgroundApart = 0.0;
    WaitForShot("menubg_09_main_menu_later", 15, [&](const Shot &shot) {
        if (shot.width != first.width || shot.height != first.height)
            return false;
        lettersApart = ChannelsApart(first, shot, letters);
        backgroundApart = ChannelsApart(first, shot, background);
        return lettersApart > backgroundApart + 6.0;
    });
    EXPECT_GT(lettersApart, backgroundApart + 6.0)
        << "the title's colours moved by " << lettersApart << ", the background's by " << backgroundApart;
    ClickDesign(60, 452);
    EXPECT_EQ(WaitForExit(20), 0) << testkit::ReadFile(logPath);
}

} // namespace
