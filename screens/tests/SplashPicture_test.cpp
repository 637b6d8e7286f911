// The splash picture "Data/Splash.ttx" under the game's texture-file overwrite: the
// program replaces none of its layers, so each loads from its own file, and every stage
// carries every value the loader reads.
#include <cstring>

#include "AppHooks.h"
#include "EngDebug.h"
#include "EngPicture.h"
#include "ScreensFixture.h"
#include "User.h"

namespace
{

class SplashPictureTest : public screenstest::ScreensFixture
{
protected:
    void FillHooks(_AppHooks *hooks) override
    {
        hooks->registerPictureHook = [](ModulesTextureOverwriteFn hook) { EngPictureSetTextureFileOverwriteCB(hook); };
    }

    void TearDown() override
    {
        EngPictureSetTextureFileOverwriteCB(nullptr);
        ScreensFixture::TearDown();
    }
};

TEST_F(SplashPictureTest, EveryLayerLoadsWhenTheProgramReplacesNone)
{
    // The program's item callback: no replacement for any picture.
    ModulesSetup(nullptr, [](int item) -> const char * { return nullptr; });
    ModulesSetupEngPictureTextureFileOverwrite(nullptr);
    const int before = DebugGetNumMessages();
    EngPicture picture;
    ASSERT_TRUE(picture.LoadFromFile("Data", "Splash", true, false)) << LogText();
    // The description is whole: no layer lacks a value, no file goes unanswered.
    EXPECT_EQ(DebugGetNumMessages(), before) << LogText();
    picture.Destroy();
}

TEST_F(SplashPictureTest, TheEmblemAndItsGlowAreRoundAndTheCaptionBelowThem)
{
    // The draw area is square on the screen: a layer is round when its area is as wide as
    // tall, at its start and at the end of its movement.
    EngPicture picture;
    ASSERT_TRUE(picture.LoadFromFile("Data", "Splash", true, false)) << LogText();
    auto stage = [&](const char *name) -> const _EngPictureStage * {
        for (int i = 0; i < picture.GetNumSets(); i++)
            if (strcmp(picture.GetSet(i)->name, name) == 0 && picture.GetSet(i)->stageCount == 1)
                return &picture.GetSet(i)->stages[0];
        ADD_FAILURE() << "no one-stage set " << name;
        return nullptr;
    };
    const _EngPictureStage *glow = stage("Glow"), *emblem = stage("Emblem"), *caption = stage("Name");
    ASSERT_TRUE(glow && emblem && caption);
    for (const _EngPictureStage *layer : {glow, emblem})
        for (const _Dimension &area : {layer->pos.mainArea, layer->pos.endArea})
        {
            EXPECT_FLOAT_EQ(area.w, area.h);
            // Inside the draw area, which clips what lies outside it.
            EXPECT_GE(area.x, 0.0f);
            EXPECT_GE(area.y, 0.0f);
            EXPECT_LE(area.x + area.w, 1.0f);
            EXPECT_LE(area.y + area.h, 1.0f);
            // Centred on the emblem.
            EXPECT_NEAR(area.x + area.w * 0.5f, emblem->pos.mainArea.x + emblem->pos.mainArea.w * 0.5f, 1e-4f);
            EXPECT_NEAR(area.y + area.h * 0.5f, emblem->pos.mainArea.y + emblem->pos.mainArea.h * 0.5f, 1e-4f);
        }
    for (const _Dimension &area : {emblem->pos.mainArea, emblem->pos.endArea})
        EXPECT_LE(area.y + area.h, caption->pos.mainArea.y + 1e-4f) << "the emblem ends above its caption";
    picture.Destroy();
}

} // namespace
