// Rules of the toolkit a caller sees in what is drawn, logged or activated: the queue's
// report of twin button ids, the screens registered once, which window a left press
// activates, a checkbox's text range, the slots the open list and the scrollbar draw,
// and the panel's row colours and text clip.
#include "GuiFixture.h"

#include <cmath>
#include <set>

#include "EngFont.h"
#include "EngMisc.h"
#include "MWinScreens.h"
#include "MWinScrollbar.h"

namespace
{

const char *RowText(int row, MWinButton *, void *)
{
    static char text[32];
    snprintf(text, sizeof(text), "Row %d", row);
    return text;
}

class MWinToolkitRulesTest : public guitest::GuiTest
{
protected:
    // Standard slots registered with texture coordinates that name them: slot s draws
    // from u = s / 64.
    void RegisterNamedSlots(std::initializer_list<int> slots)
    {
        for (int slot : slots)
        {
            float u = slot / 64.0f, v = 0.5f;
            std::string id = "Slot" + std::to_string(slot);
            ASSERT_TRUE(mwin->GetTextures()->AddStandardTextureButton(
                slot, id.c_str(), "Sheet", u, v, u + 0.01f, v + 0.01f, "Sheet", u, v, u + 0.01f, v + 0.01f, "Sheet", u,
                v, u + 0.01f, v + 0.01f, "Sheet", u, v, u + 0.01f, v + 0.01f));
        }
    }
    // The named slots among the recorded draws, in drawing order, with the top of each.
    struct SlotDraw
    {
        int slot;
        float top;
    };
    std::vector<SlotDraw> SlotsDrawn()
    {
        std::vector<SlotDraw> drawn;
        for (const guitest::Quad &quad : guitest::Quads(recorder))
            if (std::fabs(quad.v1 - 0.5f) < 0.001f)
                drawn.push_back({(int)std::lround(quad.u1 * 64.0f), quad.top});
        return drawn;
    }
};

TEST_F(MWinToolkitRulesTest, AButtonWithATwinIdListsTheWindowsButtonsWhenItGoes)
{
    MWinWindow *window = MakeWindow();
    MWinButton *first = window->AddButton("Twin", MWIN_BUTTON_PUSH, "", "A", 10, 10, 80, 30);
    window->AddButton("Other", MWIN_BUTTON_PUSH, "", "B", 10, 50, 80, 30);
    MWinButton *second = window->AddButton("Twin", MWIN_BUTTON_PUSH, "", "C", 10, 90, 80, 30);
    ASSERT_TRUE(first && second);
    rendertest::LogMark();
    ASSERT_TRUE(window->GetDefaultGroup()->RemoveButton(second));
    EXPECT_EQ(1, rendertest::CountLog("(Screen) [w:MainWin] [b:Twin]"));
    EXPECT_EQ(1, rendertest::CountLog("(Screen) [w:MainWin] [b:Other]"));
    EXPECT_EQ(1, rendertest::CountLog("Internal error."));
    // The last of its id goes quietly.
    int listed = rendertest::CountLog("[b:"), internal = rendertest::CountLog("Internal error.");
    rendertest::LogMark();
    ASSERT_TRUE(window->GetDefaultGroup()->RemoveButton(first));
    EXPECT_EQ(listed, rendertest::CountLog("[b:"));
    EXPECT_EQ(internal, rendertest::CountLog("Internal error."));
}

using MWinToolkitRulesDeathTest = MWinToolkitRulesTest;

TEST_F(MWinToolkitRulesDeathTest, TheScreensAreSetOnceEvenWithTheSameObject)
{
    MWinScreens screens(mwin, false);
    ASSERT_TRUE(screens.SetupAllScreens());
    EXPECT_EQ(&screens, mwin->GetScreens());
    EXPECT_EXIT(
        {
            EngMiscSetMessageBoxHook(nullptr);
            mwin->SetScreens(&screens);
        },
        testing::ExitedWithCode(255), "Screens already set");
}

TEST_F(MWinToolkitRulesTest, ALeftPressActivatesTheFirstWindowUnderTheMouse)
{
    // Without activation on mouse moves, the press decides: of two overlapping windows the
    // first added takes it, and the press itself goes to no button.
    _MWinSettings settings;
    mwin->GetDefaultSettings(&settings);
    settings.activateWindowUnderMouse = false;
    mwin->SetDefaultSettings(&settings);
    MWinWindow *lower = MakeWindow("Screen", "Lower", 100, 100, 200, 200);
    MWinWindow *upper = MakeWindow("Screen", "Upper", 150, 150, 200, 200);
    MWinWindow *aside = MakeWindow("Screen", "Aside", 450, 10, 100, 100);
    MWinCollection *collection = mwin->GetDesktop()->GetCollectionFromID("Screen", true);
    struct Row
    {
        float x, y;
        int which;
        MWinWindow *active;
    } rows[] = {
        {200, 200, 0, lower}, // under both: the first
        {320, 320, 0, upper}, // under the second only
        {120, 120, 0, lower},
        {200, 200, 1, aside}, // a right press changes nothing
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " button " << row.which);
        for (MWinWindow *w : {lower, upper})
            w->Deactivate();
        aside->Activate();
        Move(row.x, row.y);
        EXPECT_EQ(row.which == 0, Press(row.which));
        Release(row.which);
        EXPECT_EQ(row.active, collection->GetActiveWindow());
    }
}

TEST_F(MWinToolkitRulesTest, ACheckboxsTextRangeLeavesRoomForItsBoxOnBothSides)
{
    MWinWindow *window = MakeWindow();
    MWinButton *push = window->AddButton("Push", MWIN_BUTTON_PUSH, "", "P", 10, 10, 200, 30);
    MWinButton *box = window->AddButton("Box", MWIN_BUTTON_CHECKBOX, "", "C", 10, 50, 200, 30);
    float boxW = 0, gap = 0;
    {
        // The checkbox's box width and gap as the layout gives them.
        const float *fields = (const float *)mwin->GetCurrentLayoutSettings();
        boxW = fields[21];
        gap = fields[23];
    }
    ASSERT_GT(boxW + gap, 0.0f);
    struct Row
    {
        MWinButton *button;
        float margin, left, right;
    } rows[] = {
        {push, 5, 5, 5},
        {push, 0, 0, 0},
        {box, 5, 5 + 2 * (boxW + gap), 5 + 2 * (boxW + gap)},
        {box, 0, 2 * (boxW + gap), 2 * (boxW + gap)},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.button->GetID() << " margin " << row.margin);
        const _Dimension *s = row.button->GetScreenAreaP();
        float left = 0, right = 0;
        row.button->GetTextRange(&left, &right, row.margin);
        EXPECT_FLOAT_EQ(s->x + row.left, left);
        EXPECT_FLOAT_EQ(s->x + s->w - row.right, right);
    }
}

TEST_F(MWinToolkitRulesTest, AnOpenListDrawsItsArrowRowsAndAsksForAFrameOnlyWhileOpen)
{
    static int redraws = 0;
    _MWinHost host = {};
    host.requestRedraw = [] { redraws++; };
    MWinSetHost(&host);
    RegisterNamedSlots({7, 8, 13, 14, 15, 16});
    MWinWindow *window = MakeWindow("Screen", "MainWin", 100, 100, 300, 200);
    static const char *items[40];
    static char names[40][8];
    for (int i = 0; i < 40; i++)
    {
        snprintf(names[i], sizeof names[i], "I%d", i);
        items[i] = names[i];
    }
    MWinButton *list = window->AddButton("List", MWIN_BUTTON_LIST, "", "", 10, 10, 150, 20);
    list->SetFont("Main");
    ASSERT_TRUE(list->ListSetStrings(40, items));
    list->ListSetPos(20, 0);
    // Closed: a tick asks for no frame.
    redraws = 0;
    mwin->Tick();
    EXPECT_EQ(0, redraws);
    ASSERT_TRUE(list->ListOpen());
    for (int frame = 0; frame < 3; frame++)
    {
        redraws = 0;
        mwin->Tick();
        EXPECT_GE(redraws, 1) << "frame " << frame;
    }
    recorder->Clear();
    mwin->RenderMain();
    // More items above and below: each arrow row is the box's slot 13 with its arrow on it.
    std::vector<SlotDraw> drawn = SlotsDrawn();
    std::multiset<int> slots;
    for (const SlotDraw &d : drawn)
        slots.insert(d.slot);
    EXPECT_EQ(3u, slots.count(13)) << "the box and its two arrow rows";
    EXPECT_EQ(1u, slots.count(7));
    EXPECT_EQ(1u, slots.count(8));
    ASSERT_TRUE(list->ListClose(0, 0));
    redraws = 0;
    mwin->Tick();
    EXPECT_EQ(0, redraws);
}

TEST_F(MWinToolkitRulesTest, TheScrollbarsArrowsAreTheStepArrowSlots)
{
    RegisterNamedSlots({5, 6, 7, 8, 11});
    MWinWindow *window = MakeWindow();
    MWinGroup *group = window->GetDefaultGroup();
    ASSERT_TRUE(group->PreAddButton("Bar", MWIN_BUTTON_VERT_SCROLLBAR, 10, 10, 20, 150));
    auto *bar = new MWinVertScrollbar(mwin, "Bar", group, "", window, 10, 10, 20, 150);
    ASSERT_TRUE(group->CompleteAddButton(bar));
    bar->SetArrows(true, true);
    recorder->Clear();
    mwin->RenderMain();
    std::vector<int> slots;
    for (const SlotDraw &d : SlotsDrawn())
        slots.push_back(d.slot);
    EXPECT_EQ((std::vector<int>{5, 6, 11}), slots);
}

TEST_F(MWinToolkitRulesTest, PanelRowsTakeTheirColoursAndTheirTextsAreCutToTheRowArea)
{
    MWinWindow *window = MakeWindow("Screen", "MainWin", 100, 100, 300, 250);
    MWinButton *panel = window->AddButton("Panel", MWIN_BUTTON_PANEL, "", "", 10, 10, 200, 200);
    panel->SetFont("Main");
    ASSERT_TRUE(panel->PanelSetStringsCallback(30, -1, RowText, nullptr));
    ASSERT_TRUE(panel->PanelIsScrollbarShown());
    // Row 1 red, row 2 half-clear green; rows past the table keep the text colour.
    const float colours[] = {1, 1, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0.5f};
    ASSERT_TRUE(panel->PanelSetRowColours(3, colours));
    // The rows' text colours as drawn: the emissive colour of the font's material.
    auto rowColours = [&] {
        std::vector<std::vector<float>> seen;
        for (const PlatD3dRecord &record : recorder->records)
            if (record.kind == PLAT_REC_MATERIAL)
                seen.push_back({record.material.emissive.r, record.material.emissive.g, record.material.emissive.b,
                                record.material.emissive.a});
        return seen;
    };
    auto count = [](const std::vector<std::vector<float>> &seen, std::vector<float> colour) {
        return std::count(seen.begin(), seen.end(), colour);
    };
    recorder->Clear();
    mwin->RenderMain();
    std::vector<std::vector<float>> seen = rowColours();
    EXPECT_EQ(1, count(seen, {1, 0, 0, 1}));
    EXPECT_EQ(1, count(seen, {0, 1, 0, 0.5f}));
    // The font keeps its own colour afterwards.
    _ColourRGBA after;
    font.GetColour(&after);
    EXPECT_FALSE(after.r == 1 && after.g == 0 && after.b == 0);
    // The text pass is cut to the rows' area inside the margins, then the button's clip
    // is put back.
    std::vector<PlatD3dRect> scissors;
    for (const PlatD3dRecord &record : recorder->records)
        if (record.kind == PLAT_REC_SCISSOR)
            scissors.push_back(record.rect);
    ASSERT_EQ(3u, scissors.size());
    float row[4];
    ASSERT_TRUE(panel->PanelGetVisibleRowArea(0, row));
    const _Dimension *s = panel->GetScreenAreaP();
    float margin = ((const float *)mwin->GetCurrentLayoutSettings())[36];
    EXPECT_NEAR(s->x + margin, scissors[1].left, 1.0f);
    EXPECT_NEAR(s->x + row[2] - margin, scissors[1].right, 1.0f);
    EXPECT_NEAR(s->y, scissors[1].top, 1.0f);
    EXPECT_EQ(scissors[0].left, scissors[2].left);
    EXPECT_EQ(scissors[0].right, scissors[2].right);
    // No table: every row in the text colour.
    ASSERT_TRUE(panel->PanelSetRowColours(0, nullptr));
    recorder->Clear();
    mwin->RenderMain();
    seen = rowColours();
    EXPECT_EQ(0, count(seen, {1, 0, 0, 1}));
    EXPECT_EQ(0, count(seen, {0, 1, 0, 0.5f}));
    MWinButton *push = window->AddButton("Push", MWIN_BUTTON_PUSH, "", "P", 10, 215, 80, 20);
    EXPECT_FALSE(push->PanelSetRowColours(1, colours));
}

} // namespace
