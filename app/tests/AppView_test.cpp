// The play screen's layout after the graphics are made again: a switch between a window
// and full screen of another shape lays the field out for the new shape.
#include <gtest/gtest.h>

#include "AppView.h"
#include "EngGlobals.h"
#include "GameState.h"
#include "Grid.h"
#include "MWin.h"
#include "RenderTestkit.h"

namespace
{

class AppViewTest : public rendertest::RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        saved = GameState;
        MWinSetHost(nullptr);
        mwin = new MWin(nullptr);
        ASSERT_TRUE(mwin->Startup());
    }
    void TearDown() override
    {
        delete mwin;
        MWinSetHost(nullptr);
        GameState = saved;
        EngScreenSettings.widthCorrection = 1.0f;
        RenderTest::TearDown();
    }

    // A field of `columns` columns laid out on a screen of the given width correction.
    static void LayOutField(int columns, float widthCorrection)
    {
        _GameState &gs = GameState;
        EngScreenSettings.widthCorrection = widthCorrection;
        gs.ballRadius = 0.065f;
        gs.gridOffset = 0.0f;
        gs.gridColumns = columns;
        for (int column = 0; column < columns; column++)
            for (int row = 0; row < 2; row++)
            {
                gs.grid[column][row].x = GridGetCellX(column, row, columns);
                gs.grid[column][row].y = GridGetCellY(row);
            }
        GridComputeLayout();
    }

    _GameState saved;
    MWin *mwin = nullptr;
};

TEST_F(AppViewTest, TheFieldFollowsTheScreensShapeAfterASwitch)
{
    // Width corrections of a 1024 x 720 window, 1280 x 720 and 1280 x 800 full screens and
    // 4:3; the widest field is held by its own limit on every screen.
    const float shapes[] = {720.0f / 1024.0f * 4.0f / 3.0f, 0.75f, 800.0f / 1280.0f * 4.0f / 3.0f, 1.0f};
    for (int columns : {9, 22})
        for (float before : shapes)
            for (float after : shapes)
            {
                SCOPED_TRACE(testing::Message() << columns << " columns, " << before << " to " << after);
                LayOutField(columns, after);
                const float fresh = GameState.fieldScale;
                LayOutField(columns, before);
                EngScreenSettings.widthCorrection = after;
                AppViewAfterCreateLayout();
                EXPECT_FLOAT_EQ(GameState.fieldScale, fresh);
            }
}

TEST_F(AppViewTest, NoFieldLaidOutKeepsItsScale)
{
    _GameState &gs = GameState;
    gs.leftWall = gs.rightWall = 0.0f;
    gs.fieldScale = 1.0f;
    EngScreenSettings.widthCorrection = 0.75f;
    AppViewAfterCreateLayout();
    EXPECT_EQ(gs.fieldScale, 1.0f);
}

} // namespace
