// What the player sees of the bottom bar: falling balls leave the field behind the bar
// instead of over the score, and the lives icons sit whole inside the bar.
#include "ViewTestkit.h"

#include <algorithm>
#include <set>

#include "PlayScreenInternal.h"

namespace
{
// One recorded draw with the state it was drawn in: the texture of stage 0, the crop
// (scissor) when on, and its quad in design units.
struct SeenDraw
{
    uint32_t texture;
    bool cropped;
    PlatD3dRect crop;
    float left, top, right, bottom;
};

class PlayScreenLooksTest : public viewtest::ViewTest
{
protected:
    void StartGame(int type)
    {
        CreateGraphics();
        GameState.gameType = type;
        PlinxStartGame();
        for (int i = 0; i < 600 && GameState.levelState != LEVEL_STATE_PLAY; i++)
            TickGame();
        ASSERT_EQ(LEVEL_STATE_PLAY, GameState.levelState);
    }

    std::vector<SeenDraw> Frame()
    {
        recorder->Clear();
        RenderPlayScreen();
        std::vector<SeenDraw> draws;
        uint32_t texture = 0;
        bool cropped = false;
        PlatD3dRect crop = {};
        for (const PlatD3dRecord &record : recorder->records)
        {
            if (record.kind == PLAT_REC_TEXTURE && record.a == 0)
                texture = record.b;
            else if (record.kind == PLAT_REC_SCISSOR)
                crop = record.rect;
            else if (record.kind == PLAT_REC_RENDER_STATE && record.a == PLAT_RS_SCISSORTESTENABLE)
                cropped = record.b != 0;
            else if (record.kind == PLAT_REC_DRAW && record.vertexCount >= 3)
            {
                int floats = (int)record.c / 4;
                float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
                for (int v = 0; v < (int)record.vertexCount; v++)
                {
                    std::vector<float> at = rendertest::VertexFloats(&record, v, floats);
                    left = std::min(left, (at[0] + 1) * 320);
                    right = std::max(right, (at[0] + 1) * 320);
                    top = std::min(top, (1 - at[1]) * 240);
                    bottom = std::max(bottom, (1 - at[1]) * 240);
                }
                draws.push_back({texture, cropped, crop, left, top, right, bottom});
            }
        }
        return draws;
    }
};

TEST_F(PlayScreenLooksTest, FallingBallsAreCutAtTheTopOfTheBar)
{
    ASSERT_NO_FATAL_FAILURE(StartGame(GAME_TYPE_ARCADE));
    _GameState &gs = GameState;
    const _Dimension &bar = BordersGetLayout()->bar;
    gs.fallingCount = 0;
    const size_t without = Frame().size();

    // One ball half way down the bar (field units: 240 design pixels each, 0 at the middle).
    _FallingBall &ball = gs.fallingList[0];
    memset(&ball, 0, sizeof(ball));
    ball.x = 0.0f;
    ball.y = (bar.y + bar.h * 0.5f) / PLAY_PIXELS_PER_UNIT - 1.0f - gs.scroll;
    ball.type = 2;
    ball.sound = -1;
    gs.fallingCount = 1;
    std::vector<SeenDraw> draws = Frame();
    ASSERT_EQ(without + 1, draws.size());
    int croppedAtTheBar = 0;
    for (const SeenDraw &draw : draws)
        if (draw.cropped)
        {
            EXPECT_EQ(0, draw.crop.top);
            EXPECT_EQ((int)bar.y, draw.crop.bottom) << "a draw is cut at the bar's top edge only";
            croppedAtTheBar++;
        }
    EXPECT_EQ(1, croppedAtTheBar) << "the falling ball, and nothing else, is cut at the bar";
    EXPECT_FALSE(recorder->records.empty());
    // The crop ends with the balls: the frame leaves it off.
    EXPECT_FALSE(EngMainDevice->IsCropOn());
}

TEST_F(PlayScreenLooksTest, LivesIconsSitWholeInTheBarUnderTheCaption)
{
    for (int type : {GAME_TYPE_ARCADE, GAME_TYPE_PUZZLE})
    {
        SCOPED_TRACE(testing::Message() << "game type " << type);
        ASSERT_NO_FATAL_FAILURE(StartGame(type));
        _GameState &gs = GameState;
        gs.lives = 0;
        std::set<uint32_t> others;
        for (const SeenDraw &draw : Frame())
            others.insert(draw.texture);
        gs.lives = 2;
        std::vector<SeenDraw> icons;
        for (const SeenDraw &draw : Frame())
            if (!others.count(draw.texture))
                icons.push_back(draw);
        ASSERT_EQ(2u, icons.size()) << "one icon per spare life";

        const _BordersLayout *layout = BordersGetLayout();
        const _Dimension &bar = layout->bar, &caption = layout->captionBox;
        const float barRight = bar.x + bar.w, barBottom = bar.y + bar.h;
        for (size_t i = 0; i < icons.size(); i++)
        {
            SCOPED_TRACE(testing::Message() << "icon " << i);
            const SeenDraw &icon = icons[i];
            // Stepping 12 to the left from the bar's right edge.
            EXPECT_NEAR(barRight - 12.0f * (float)(i + 1), icon.left, 0.01f);
            EXPECT_GE(icon.top, caption.y + caption.h + 2.0f) << "clear of the caption box";
            // Clear of the bar's foot (the bottom of the screen) by a fifth of its height.
            const float height = icon.bottom - icon.top;
            EXPECT_GT(height, 10.0f);
            EXPECT_GE(barBottom - icon.bottom, height * 0.2f) << "the barrel's foot shows whole";
            // The barrel keeps its picture's shape (a third as wide as high).
            EXPECT_NEAR(height / 3.0f, icon.right - icon.left, 0.5f);
        }
    }
}
} // namespace
