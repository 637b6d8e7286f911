// A reset of the graphics processor in a running program, on a real display with OpenGL:
// the reset (simulated, as a software renderer's contexts are not reset) is a lost device
// at the next present, frames stop drawing, and once the reset is over and five seconds
// have passed the device and the graphics objects are made again through the program's
// callbacks, after which frames draw and present again.
#include <gtest/gtest.h>

#include <time.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngDeviceDX9.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "PlatD3d9.h"
#include "TestkitProgram.h"
#include "TestkitSeams.h"

using testkit::RecordingProgram;

namespace
{

struct
{
    std::function<void(RecordingProgram &, int)> onTick;
    RecordingProgram *program;
    _EngCreateWindowParms parms;
    std::vector<std::string> calls;
    // The clock runs ahead of the real one by this much (seconds).
    double ahead;
} s_run;

signed char CreateProgram(void *instance, const char *commandLine, int *exitCode)
{
    s_run.program = new RecordingProgram();
    s_run.program->onTick = s_run.onTick;
    return s_run.program->InitForMain(instance, commandLine, exitCode);
}

void DeleteProgram()
{
    if (!s_run.program)
        return;
    s_run.program->Shutdown(true);
    s_run.calls = s_run.program->LifecycleCalls();
    delete s_run.program;
    s_run.program = nullptr;
}

const char *Title()
{
    return "Plinx!";
}

const char *ClassName()
{
    return "PlinxClass";
}

_EngCreateWindowParms *WindowSettings()
{
    return &s_run.parms;
}

const _EngMainApplication kApplication = {CreateProgram, DeleteProgram, Title, ClassName, WindowSettings};

double ClockAhead()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + now.tv_nsec * 1e-9 + s_run.ahead;
}

class EngDeviceLossDisplayTest : public testkit::ProgramTest
{
protected:
    bool UseDisplay() const override { return true; }

    void SetUp() override
    {
        ProgramTest::SetUp();
        s_run.program = nullptr;
        s_run.calls.clear();
        s_run.ahead = 0.0;
        EngWindowSetDefaultParms(&s_run.parms);
        s_run.parms.width = 320;
        s_run.parms.height = 240;
        // OpenGL itself, where the machine would choose the processor's executor.
        const char *renderer = getenv("PLINX_RENDERER");
        oldRenderer = renderer ? renderer : "";
        hadRenderer = renderer != nullptr;
        setenv("PLINX_RENDERER", "gl", 1);
        EngMainSetRawClockForTests(ClockAhead);
    }

    void TearDown() override
    {
        EngMainSetRawClockForTests(nullptr);
        PlatD3dGLSimulate(PLAT_GL_SIMULATE_NOTHING);
        if (hadRenderer)
            setenv("PLINX_RENDERER", oldRenderer.c_str(), 1);
        else
            unsetenv("PLINX_RENDERER");
        ProgramTest::TearDown();
    }

    std::string oldRenderer;
    bool hadRenderer = false;
};

TEST_F(EngDeviceLossDisplayTest, AResetIsALostDeviceMadeAgainThroughTheProgram)
{
    enum Stage
    {
        DRAWING,
        RESET,
        LOST,
        MADE_AGAIN,
    } stage = DRAWING;
    int lostTicks = 0, drawnWhileLost = 0, drawnAfter = 0;
    double lostAt = 0.0, madeAt = 0.0;
    // The middle pixel of the frame the program draws (its clear), before the reset and
    // from the device made again.
    uint32_t before = 0, after = 1;
    auto middlePixel = [] {
        std::vector<uint32_t> pixels((size_t)EngScreenSettings.width * EngScreenSettings.height);
        PlatD3dDeviceReadBackBuffer(EngDeviceDX9GetD3dDevice(), pixels.data(), (uint32_t)EngScreenSettings.width,
                                    (uint32_t)EngScreenSettings.height);
        return pixels[pixels.size() / 2 + (size_t)EngScreenSettings.width / 2];
    };
    s_run.onTick = [&](RecordingProgram &program, int tick) {
        EngDeviceDX9 *back = EngDeviceDX9GetCurrent();
        // Whether a frame would draw now, as the program's own drawing asks.
        auto draws = [&] {
            bool began = EngMainDevice && EngMainDevice->BeginRendering();
            if (began)
                EngMainDevice->EndRendering();
            return began;
        };
        switch (stage)
        {
        case DRAWING:
            if (tick == 3)
            {
                before = middlePixel();
                PlatD3dGLSimulate(PLAT_GL_SIMULATE_RESET_UNDER_WAY);
                stage = RESET;
            }
            break;
        case RESET:
            // The present after the reset found it.
            if (back && back->IsLost())
            {
                stage = LOST;
                lostAt = EngFrameTiming.currentTime;
            }
            break;
        case LOST:
            lostTicks++;
            // The reset is over a few frames later; the device stays lost until made again.
            if (lostTicks == 3)
                PlatD3dGLSimulate(PLAT_GL_SIMULATE_NO_RESET);
            if (program.CountOf("AfterGraphicsObjectsCreatedCB") == 2)
            {
                stage = MADE_AGAIN;
                madeAt = EngFrameTiming.currentTime;
                break;
            }
            drawnWhileLost += draws() ? 1 : 0;
            // The clock hurries on, each step short enough to count whole.
            s_run.ahead += 0.2;
            break;
        case MADE_AGAIN:
            drawnAfter += draws() ? 1 : 0;
            if (drawnAfter == 5)
            {
                after = middlePixel();
                program.QuitMainLoop();
            }
            break;
        }
        // A road that never ends fails rather than hangs.
        if (tick == 2000)
            program.QuitMainLoop();
    };
    int result = EngMainWinMain(nullptr, "", &kApplication);
    EXPECT_EQ(result, 0) << LogText();
    ASSERT_EQ(stage, MADE_AGAIN) << LogText();
    EXPECT_EQ(drawnWhileLost, 0);
    EXPECT_EQ(drawnAfter, 5);
    EXPECT_EQ(after, before);
    EXPECT_NE(before, 0u);
    EXPECT_GE(madeAt - lostAt, 5.0);
    const std::vector<std::string> expected = {
        "InitCB",
        "PreCreateWindowCB",
        "PreDeviceInitCB",
        "PreCreateGraphicsObjectsCB",
        "CreateGraphicsObjectsCB",
        "PostCreateGraphicsObjectsCB",
        "AfterGraphicsObjectsCreatedCB",
        "PostDeviceInitCB",
        // The loss: the objects released, the device made again, the objects made again.
        "PreReleaseGraphicsObjectsCB",
        "ReleaseGraphicsObjectsCB",
        "PostReleaseGraphicsObjectsCB",
        "PreCreateGraphicsObjectsCB",
        "CreateGraphicsObjectsCB",
        "PostCreateGraphicsObjectsCB",
        "AfterGraphicsObjectsCreatedCB",
        "PreDestroyDeviceCB",
        "PreReleaseGraphicsObjectsCB",
        "ReleaseGraphicsObjectsCB",
        "PostReleaseGraphicsObjectsCB",
        "PostDestroyDeviceCB",
        "ShutdownCB",
    };
    EXPECT_EQ(s_run.calls, expected);
    const std::string log = LogText();
    EXPECT_NE(log.find("Warning: Device Lost..."), std::string::npos) << log;
    EXPECT_NE(log.find("Re-creating device that was lost."), std::string::npos) << log;
    EXPECT_EQ(log.find("Internal Driver Error"), std::string::npos) << log;
    // The program's frames while lost begin no scene, and so end none.
    EXPECT_EQ(log.find("Not rendering"), std::string::npos) << log;
    EXPECT_EQ(log.find("Re-creating device that was lost."), log.rfind("Re-creating device that was lost."));
}

} // namespace
