// The platform icon atlas over the recording executor: nothing is drawn before it is
// loaded, each letter draws its own cell, a letter without an icon draws nothing, and an
// alpha below 1 does not stay on the atlas.
#include <vector>

#include "PlatformGraphics.h"
#include "ViewTestkit.h"

namespace
{

class PlatformGraphicsTest : public viewtest::ViewTest
{
protected:
    void TearDown() override
    {
        PlatformReleaseGraphics();
        ViewTest::TearDown();
    }

    // The texture coordinates (left, top, right, bottom) of each recorded quad.
    std::vector<std::vector<float>> Cells()
    {
        std::vector<std::vector<float>> cells;
        for (const PlatD3dRecord *draw : rendertest::Draws(recorder))
        {
            int floats = (int)draw->c / 4;
            std::vector<float> tl = rendertest::VertexFloats(draw, 1, floats);
            std::vector<float> br = rendertest::VertexFloats(draw, 2, floats);
            cells.push_back({tl[floats - 2], tl[floats - 1], br[floats - 2], br[floats - 1]});
        }
        return cells;
    }

    const _Dimension box = {100, 200, 20, 14};
};

TEST_F(PlatformGraphicsTest, EachLetterDrawsItsCellOnceTheAtlasIsLoaded)
{
    PlatformDrawIcon('W', &box, 1.0f);
    EXPECT_EQ(recorder->CountKind(PLAT_REC_DRAW), 0) << "no atlas yet";
    ASSERT_TRUE(PlatformCreateGraphics()) << rendertest::CountLog("Could not create texture");
    ASSERT_TRUE(PlatformIsAtlasLoaded());
    EXPECT_TRUE(PlatformCreateGraphics()) << "a second load keeps the first";

    struct
    {
        char letter;
        float left, top, right, bottom;
    } rows[] = {{'W', 0.26f, 0.01f, 0.49f, 0.24f}, {'m', 0.01f, 0.01f, 0.24f, 0.24f},
                {'S', 0.76f, 0.26f, 0.99f, 0.49f}, {'b', 0.76f, 0.51f, 0.99f, 0.74f}};
    for (const auto &row : rows)
    {
        SCOPED_TRACE(row.letter);
        recorder->Clear();
        PlatformDrawIcon(row.letter, &box, 1.0f);
        ASSERT_EQ(Cells().size(), 1u);
        const std::vector<float> cell = Cells()[0];
        EXPECT_NEAR(cell[0], row.left, 1e-4);
        EXPECT_NEAR(cell[1], row.top, 1e-4);
        EXPECT_NEAR(cell[2], row.right, 1e-4);
        EXPECT_NEAR(cell[3], row.bottom, 1e-4);
    }

    rendertest::LogMark();
    recorder->Clear();
    PlatformDrawIcon('?', &box, 1.0f);
    PlatformDrawIcon('W', nullptr, 1.0f);
    EXPECT_EQ(recorder->CountKind(PLAT_REC_DRAW), 0);
    EXPECT_EQ(rendertest::CountLog("Unknown platform: ?"), 1);

    // Half alpha for one icon; the next one at full alpha is opaque again.
    recorder->Clear();
    PlatformDrawIcon('L', &box, 0.5f);
    ASSERT_EQ(recorder->CountKind(PLAT_REC_DRAW), 1);
    EXPECT_EQ(rendertest::VertexColour(rendertest::Draws(recorder)[0], 0, 12) >> 24, 0x7Fu);
    recorder->Clear();
    PlatformDrawIcon('L', &box, 1.0f);
    EXPECT_EQ(rendertest::VertexColour(rendertest::Draws(recorder)[0], 0, 12) >> 24, 0xFFu);

    PlatformReleaseGraphics();
    EXPECT_FALSE(PlatformIsAtlasLoaded());
    recorder->Clear();
    PlatformDrawIcon('W', &box, 1.0f);
    EXPECT_EQ(recorder->CountKind(PLAT_REC_DRAW), 0);
}

} // namespace
