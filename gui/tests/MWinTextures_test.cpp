// The texture registry: textures and texture buttons with their limits, the standard
// slots, colour multipliers, and the cuts a texture button draws (one, three or nine
// quads with their texture coordinates).
#include "GuiFixture.h"

#include <string>

#include "EngTexture.h"

namespace
{
class MWinTexturesTest : public guitest::GuiTest
{
protected:
    // Every test reaches the registry through the root GUI object of the fixture.
    MWinTextures *Tex() { return mwin->GetTextures(); }

    _MWinTextureButton *AddButton(const char *id, const char *hoverTexture = "Sheet")
    {
        // Registers a button whose normal state cuts the lower-right quarter of Sheet (u and v 0.5
        // to 1) and whose second state cuts the upper-left quarter of hoverTexture. The last two
        // states name the empty texture "".
        return Tex()->AddTextureButton(id, "Sheet", 0.5f, 0.5f, 1.0f, 1.0f, hoverTexture, 0, 0, 0.5f, 0.5f, "", 0, 0, 0,
                                       0, "", 0, 0, 0, 0);
    }

    using Quad = guitest::Quad;
    // Reads the quads from the draws that the recorder captured since it was last cleared.
    std::vector<Quad> Quads() { return guitest::Quads(recorder); }
};

TEST_F(MWinTexturesTest, LimitsOfTheTables)
{
    // Sets the point from which CountLog counts, so each count below covers only this test's
    // messages.
    rendertest::LogMark();
    EXPECT_FALSE(Tex()->AddTexture("Missing", home->File("none.tga").c_str(), 0, 0));
    EXPECT_EQ(1, rendertest::CountLog("File does not exist"));
    // An empty path fails before any file check, so the missing-file message is still counted
    // once.
    EXPECT_FALSE(Tex()->AddTexture("Empty", "", 0, 0));
    EXPECT_FALSE(Tex()->AddTexture("Long", std::string(256, 'a').c_str(), 0, 0));
    // Fills the table up to MWIN_MAX_TEXTURES from however many textures the fixture has already
    // loaded.
    for (int i = Tex()->GetNumTextures(); i < MWIN_MAX_TEXTURES; i++)
        ASSERT_TRUE(Tex()->AddTexture(("T" + std::to_string(i)).c_str(), sheetPath.c_str(), 0, 0));
    EXPECT_FALSE(Tex()->AddTexture("T65", sheetPath.c_str(), 0, 0));
    EXPECT_EQ(1, rendertest::CountLog("Too many textures"));

    // StdPushButton is registered by the fixture, so a second record with that id is refused and
    // logged.
    EXPECT_EQ(nullptr, AddButton("StdPushButton"));
    EXPECT_EQ(1, rendertest::CountLog("Texture button alread exits <StdPushButton>"));
    // A state naming an unknown texture stays empty; the button is still added.
    _MWinTextureButton *partial = AddButton("Partial", "Unknown");
    ASSERT_NE(nullptr, partial);
    EXPECT_EQ(-1, partial->states[1].texture);
    // Fills up to MWIN_MAX_TEXTURE_BUTTONS, counting the fixture's records and "Partial".
    for (int i = Tex()->GetNumTexButs(); i < MWIN_MAX_TEXTURE_BUTTONS; i++)
        ASSERT_NE(nullptr, AddButton(("B" + std::to_string(i)).c_str()));
    EXPECT_EQ(nullptr, AddButton("B257"));
    EXPECT_EQ(1, rendertest::CountLog("Too many texture buttons"));
}

TEST_F(MWinTexturesTest, StandardSlots)
{
    int push = Tex()->GetStandardTexButNum(MWIN_STD_PUSH_BUTTON);
    // The fixture's push button is the first texture button record, so its slot resolves to index
    // 0.
    EXPECT_EQ(0, push);
    EXPECT_EQ(-1, Tex()->GetStandardTexButNum(MWIN_STD_NONE_4));
    rendertest::LogMark();
    // Slot 34 is outside the table; it is logged and answered with -1, the same as an empty slot.
    EXPECT_EQ(-1, Tex()->GetStandardTexButNum(34));
    EXPECT_EQ(1, rendertest::CountLog("Invalid standard texbut num: 34"));
    EXPECT_FALSE(Tex()->SetStandardTextureToTexBut(-1, "StdPushButton"));
    EXPECT_FALSE(Tex()->SetStandardTextureToTexBut(3, "Nothing"));
    // A slot can point at a record that another slot already uses; both slots then resolve to the
    // same index.
    EXPECT_TRUE(Tex()->SetStandardTextureToTexBut(3, "StdPushButton"));
    EXPECT_EQ(push, Tex()->GetStandardTexButNum(3));
    // Removing makes the record anonymous: its id can be added again as a new record,
    // and the old one still counts.
    EXPECT_EQ(1, Tex()->RemoveStandardTextureButton(MWIN_STD_PUSH_BUTTON));
    EXPECT_EQ(0, Tex()->RemoveStandardTextureButton(MWIN_STD_PUSH_BUTTON));
    EXPECT_EQ(-1, Tex()->RemoveStandardTextureButton(40));
    EXPECT_EQ(-1, Tex()->GetTexButNum("StdPushButton"));
    ASSERT_NE(nullptr, AddButton("StdPushButton"));
    // The count is 2 because the anonymous old record still occupies index 0, and the re-added id
    // takes index 1.
    EXPECT_EQ(2, Tex()->GetNumTexButs());
    EXPECT_EQ(1, Tex()->GetTexButNum("StdPushButton"));
    // An empty id clears the slot and still reports success.
    EXPECT_TRUE(Tex()->SetStandardTextureToTexBut(MWIN_STD_PUSH_BUTTON, ""));
    EXPECT_EQ(nullptr, Tex()->GetStandardTexButID(MWIN_STD_PUSH_BUTTON));
}

TEST_F(MWinTexturesTest, CutsOfATextureButton)
{
    // The normal cut spans u 0 to 0.5 and v 0.5 to 1; the other states are empty.
    ASSERT_NE(nullptr, Tex()->AddTextureButton("Bar", "Sheet", 0.0f, 0.5f, 0.5f, 1.0f, "", 0, 0, 0, 0, "", 0, 0, 0, 0,
                                               "", 0, 0, 0, 0));
    int bar = Tex()->GetTexButNum("Bar");
    struct Row
    {
        const char *name;
        int styleX, styleY;
        float capX, capY, w, h;
        std::vector<Quad> quads;
    };
    const Row rows[] = {
        {"one piece", 1, 1, 16, 16, 100, 40, {{100, 100, 200, 140, 0, 0.5f, 0.5f, 1}}},
        {"three across",
         2,
         1,
         16,
         16,
         100,
         40,
         {{100, 100, 116, 140, 0, 0.5f, 0.125f, 1},
          {116, 100, 184, 140, 0.125f, 0.5f, 0.375f, 1},
          {184, 100, 200, 140, 0.375f, 0.5f, 0.5f, 1}}},
        {"too narrow to split", 2, 1, 16, 16, 32, 40, {{100, 100, 132, 140, 0, 0.5f, 0.5f, 1}}},
        {"three down (caps a third taller)",
         1,
         2,
         16,
         5,
         100,
         40,
         {{100, 100, 200, 106.666665f, 0, 0.5f, 0.5f, 0.5f + 0.5f * 0.25f},
          {100, 106.666665f, 200, 133.333335f, 0, 0.625f, 0.5f, 0.875f},
          {100, 133.333335f, 200, 140, 0, 0.875f, 0.5f, 1}}},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        // A style of 1 draws one piece and 2 splits that axis in three. 0.25 is the share of the
        // cut taken by each end cap, and capX and capY are the caps' sizes on screen.
        Tex()->SetTexButDrawStyle("Bar", row.styleX, 0.25f, row.capX, row.styleY, 0.25f, row.capY);
        recorder->Clear();
        // In "three across", the 100 wide button gets 16 caps: 100-116, 116-184, 184-200. The
        // caps' u spans 0.25 × 0.5 = 0.125 of the cut. At width 32, twice the cap, no middle is
        // left and one quad is drawn.
        ASSERT_TRUE(Tex()->DrawTexBut(bar, MWIN_TEXSTATE_NORMAL, 100, 100, row.w, row.h, nullptr));
        std::vector<Quad> quads = Quads();
        ASSERT_EQ(row.quads.size(), quads.size());
        for (size_t i = 0; i < quads.size(); i++)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(row.quads[i].left, quads[i].left, 1e-3);
            EXPECT_NEAR(row.quads[i].top, quads[i].top, 1e-3);
            EXPECT_NEAR(row.quads[i].right, quads[i].right, 1e-3);
            EXPECT_NEAR(row.quads[i].bottom, quads[i].bottom, 1e-3);
            EXPECT_NEAR(row.quads[i].u1, quads[i].u1, 1e-5);
            EXPECT_NEAR(row.quads[i].v1, quads[i].v1, 1e-5);
            EXPECT_NEAR(row.quads[i].u2, quads[i].u2, 1e-5);
            EXPECT_NEAR(row.quads[i].v2, quads[i].v2, 1e-5);
        }
    }
    // Both axes split: nine quads, row by row.
    Tex()->SetTexButDrawStyle("Bar", 2, 0.25f, 16, 2, 0.25f, 5);
    recorder->Clear();
    Tex()->DrawTexBut(bar, MWIN_TEXSTATE_NORMAL, 100, 100, 100, 40, nullptr);
    std::vector<Quad> nine = Quads();
    ASSERT_EQ(9u, nine.size());
    // The nine quads run left to right and top to bottom. Quad 2 is the top-right cap starting at
    // 184; quad 6 is the bottom-left one starting at 133.33.
    EXPECT_NEAR(184, nine[2].left, 1e-3);
    EXPECT_NEAR(133.333335f, nine[6].top, 1e-3);
    // Draw extra widens half on each side, raises the top and lengthens the bottom.
    Tex()->SetTexButDrawStyle("Bar", 1, 0, 16, 1, 0, 16);
    // Extra width 10 splits as 5 per side (95 to 205). The top rises by 4 (to 96) and the bottom
    // grows by 6 (to 146).
    Tex()->SetTexButDrawExtra("Bar", 10, 4, 6);
    recorder->Clear();
    Tex()->DrawTexBut(bar, MWIN_TEXSTATE_NORMAL, 100, 100, 100, 40, nullptr);
    Quad extra = Quads()[0];
    EXPECT_NEAR(95, extra.left, 1e-3);
    EXPECT_NEAR(96, extra.top, 1e-3);
    EXPECT_NEAR(205, extra.right, 1e-3);
    EXPECT_NEAR(146, extra.bottom, 1e-3);
}

TEST_F(MWinTexturesTest, StatesAndColours)
{
    int push = Tex()->GetStandardTexButNum(MWIN_STD_PUSH_BUTTON);
    ASSERT_NE(nullptr, Tex()->AddTextureButton("HoverLess", "Sheet", 0, 0, 0.25f, 0.25f, "", 0, 0, 0, 0, "", 0, 0, 0,
                                               0, "", 0, 0, 0, 0));
    struct Row
    {
        const char *id;
        int state;
        float u1;
    };
    // The pressed state of the push button has its own cut; a state without texture
    // draws the normal one.
    const Row rows[] = {{"StdPushButton", MWIN_TEXSTATE_PRESSED, 0.5f}, {"HoverLess", MWIN_TEXSTATE_HOVER, 0.0f}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.id);
        recorder->Clear();
        // The press state's cut starts at u 0.5. HoverLess has no hover texture, so its hover draw
        // falls back to the normal cut at u 0.
        ASSERT_TRUE(Tex()->DrawTexBut(Tex()->GetTexButNum(row.id), row.state, 10, 10, 50, 20, nullptr));
        ASSERT_EQ(1u, Quads().size());
        EXPECT_FLOAT_EQ(row.u1, Quads()[0].u1);
    }
    // Caller colour times the state's multiplier; a multiplier of alpha 0 switches it off.
    EXPECT_TRUE(Tex()->SetTextureButtonStateColourMultiplierRGBA("StdPushButton", 0, 1.0f, 0.5f, 0.0f, 1.0f));
    const float half[4] = {1, 1, 1, 0.5f};
    recorder->Clear();
    Tex()->DrawTexBut(push, 0, 10, 10, 50, 20, half);
    // The packed colour reads as ARGB. Alpha is 0.5 × 1 → 0x7F, red is 1 × 1, green is 1 × 0.5 →
    // 0x7F, and blue is 1 × 0.
    EXPECT_EQ(0x7FFF7F00u, rendertest::VertexColour(rendertest::Draws(recorder)[0], 0, 12));
    EXPECT_TRUE(Tex()->SetTextureButtonStateColourMultiplierRGBA("StdPushButton", 0, 1.0f, 0.5f, 0.0f, 0.0f));
    recorder->Clear();
    Tex()->DrawTexBut(push, 0, 10, 10, 50, 20, half);
    // With the multiplier's alpha at 0, the caller's white at half alpha passes through unchanged.
    EXPECT_EQ(0x7FFFFFFFu, rendertest::VertexColour(rendertest::Draws(recorder)[0], 0, 12));
    rendertest::LogMark();
    EXPECT_FALSE(Tex()->SetTextureButtonStateColourMultiplierRGBA("Nope", 0, 1, 1, 1, 1));
    EXPECT_EQ(1, rendertest::CountLog("Unknown texbut ID <Nope>"));
    // Nothing is drawn for a bad index or after the textures are released.
    EXPECT_FALSE(Tex()->DrawTexBut(99, 0, 0, 0, 10, 10, nullptr));
    Tex()->DestroyTextures();
    EXPECT_FALSE(Tex()->DrawTexBut(push, 0, 0, 0, 10, 10, nullptr));
    // The textures are made again after the failed draw, and CreateTextures reports success.
    EXPECT_TRUE(Tex()->CreateTextures());
}
} // namespace
