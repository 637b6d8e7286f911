// How a choice in arrow mode draws its item: a text too long for the room between the
// arrows is squeezed to keep the choice's clearance from each, a short one stays centred
// at its own width.
#include "GuiFixture.h"

#include <algorithm>
#include <cstring>

#include "MWinButton.h"
#include "MWinKinds.h"

namespace
{

class MWinChoiceLooksTest : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The arrow width, arrow inset and choice text inset of the game's Normal layout.
        _MWinSettings settings;
        mwin->GetDefaultSettings(&settings);
        float *fields = (float *)&settings.layoutDefaults[0];
        fields[MWIN_LF_ARROW_W] = 14.0f;
        fields[MWIN_LF_ARROW_H] = 27.1f;
        fields[MWIN_LF_ARROW_INSET] = 3.0f;
        fields[MWIN_LF_CHOICE_TEXT_INSET] = 3.0f;
        mwin->SetDefaultSettings(&settings);
        mwin->ApplyLayoutSettings();
        window = MakeWindow("Screen", "MainWin", 0, 0, 640, 480);
    }

    // The left and right edges (design units) of everything the frame drew.
    void DrawnSpan(float *left, float *right)
    {
        recorder->Clear();
        mwin->RenderMain();
        guitest::DrawnSpan(recorder, left, right);
    }

    MWinWindow *window = nullptr;
};

TEST_F(MWinChoiceLooksTest, TheItemKeepsAGapFromTheArrows)
{
    // The set-up screen's level choice: 210 wide, text at 1.3 x 1.42.
    const float x = 215, w = 210;
    MWinButton *choice = window->AddButton("StartingLevel", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_NONE", "", x, 70, w, 20,
                                           nullptr, 0, 0);
    ASSERT_NE(nullptr, choice);
    choice->SetFont("Main");
    choice->SetTextScale(1.3f, 1.42f);
    static const char *items[] = {"LEVEL 1 : SPIDER WEB", "LEVEL 2 : CROSSROADS", "LEVEL 3"};
    ASSERT_TRUE(choice->ChoiceSetStrings(3, items));
    choice->ChoiceSetShowArrows(true);
    // Where the GUI puts the arrows' inner edges.
    const float side = choice->ChoiceGetArrowSide();
    ASSERT_GT(side, 0.0f);
    const float leftArrow = x + side, rightArrow = x + w - side;
    // The letters' ink starts and ends up to this far (design units) inside their advance.
    const float bearing = 2.0f;
    for (int item = 0; item < 2; item++)
    {
        SCOPED_TRACE(items[item]);
        choice->ChoiceSetSel(item, 0);
        float left, right;
        DrawnSpan(&left, &right);
        ASSERT_LT(left, right) << "the item is drawn";
        // Clear of each arrow by the clearance, and squeezed no further: it fills the room
        // but for the end letters' bearings.
        EXPECT_GE(left - leftArrow, MWIN_CHOICE_ARROW_CLEARANCE - 0.5f) << left << " " << leftArrow;
        EXPECT_GE(rightArrow - right, MWIN_CHOICE_ARROW_CLEARANCE - 0.5f) << right << " " << rightArrow;
        EXPECT_LT(left - leftArrow, MWIN_CHOICE_ARROW_CLEARANCE + bearing) << left << " " << leftArrow;
        EXPECT_LT(rightArrow - right, MWIN_CHOICE_ARROW_CLEARANCE + bearing) << right << " " << rightArrow;
    }
    // A short item is not stretched: centred at its own width.
    choice->ChoiceSetSel(2, 0);
    float left, right;
    DrawnSpan(&left, &right);
    EXPECT_NEAR(x + w / 2, (left + right) / 2, 1.0f);
    EXPECT_LT(right - left, w / 2);
}

} // namespace
