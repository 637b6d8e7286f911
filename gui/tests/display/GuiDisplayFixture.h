// The GUI root drawn by OpenGL over the game's art and font: the demo screens' common
// start and end.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "EngFont.h"
#include "EngGlobals.h"
#include "MWin.h"
#include "RenderTestkit.h"

namespace guitest
{

class GuiDisplayTest : public devicetest::DeviceTest
{
protected:
    bool UseGL() const override { return true; }

    void TearDown() override
    {
        delete mwin;
        mwin = nullptr;
        font.Destroy();
        DeviceTest::TearDown();
    }

    // The texture buttons the demo draws with.
    virtual void RegisterArt() = 0;

    // A GL device of `width` x `height`, the GUI root with the demo's art and the game's
    // font as "Main": glyphs rendered at 150 dpi and shown at 72 per design unit. The
    // caller adds its text styles and starts the root.
    void StartGuiWithFont(int width, int height)
    {
        ASSERT_TRUE(MakeDevice(width, height)) << LogText();
        EngScreenSettings.widthCorrection = EngScreenSettings.heightCorrection = 1.0f;
        mwin = new MWin(nullptr);
        RegisterArt();
        if (HasFatalFailure())
            return;
        const float px = 72.0f / 150.0f;
        const std::string fontFile = std::string(PLINX_DATA_DIR) + "/VeraBd.ttf";
        ASSERT_EQ(1, font.CreateFromFontFile(fontFile.c_str(), 0, 0, 20, 32, 255, nullptr, 0, px, px, 0.4f * 20,
                                             1.2f * 20 - px * 20, 0, 0, 0, 0, 1))
            << LogText();
        ASSERT_EQ(0, mwin->GetFonts()->AddUserFontPointer("Main", &font));
    }

    MWin *mwin = nullptr;
    EngFont font;
};

} // namespace guitest
