// Which executor a device draws through when no factory is set: the processor's in place
// of a software GL renderer that would show through shared memory, GL otherwise, the
// processor's where GL cannot open, and PLINX_RENDERER's word above all.
#include <gtest/gtest.h>

#include "PlatD3dExecutor.h"

namespace
{
const PlatD3dRenderer GL = PLAT_RENDERER_GL;
const PlatD3dRenderer CPU = PLAT_RENDERER_PROCESSOR;
} // namespace

TEST(PlatD3dRendererTest, TheProcessorTakesOverFromSoftwareGLThatWouldShowThroughSharedMemory)
{
    const struct
    {
        const char *wanted;
        bool glOpened, softwareGL, window;
        uint32_t multiSampleType;
        bool canShowPixels;
        PlatD3dRenderer expected;
        const char *why;
    } cases[] = {
        // wanted     opened software window samples pixels
        {nullptr, true, true, true, 0, true, CPU, "llvmpipe in a window"},
        {nullptr, true, true, true, 1, true, CPU, "one sample is none"},
        {nullptr, true, false, true, 0, true, GL, "a GPU"},
        {nullptr, true, true, true, 2, true, GL, "multisampling: only GL does it"},
        {nullptr, true, true, true, 4, true, GL, "four samples"},
        {nullptr, true, true, false, 0, false, GL, "off screen"},
        {nullptr, true, true, true, 0, false, GL, "a window that cannot show pixels"},
        {nullptr, false, false, true, 0, true, CPU, "no GL: the processor stands in"},
        {nullptr, false, false, false, 0, false, CPU, "no GL, off screen"},
        {"gl", true, true, true, 0, true, GL, "GL asked for"},
        {"gl", false, false, true, 0, true, GL, "GL asked for and not there: the device fails"},
        {"processor", true, false, true, 4, true, CPU, "the processor asked for, over a GPU"},
        {"processor", false, false, false, 0, false, CPU, "the processor asked for, off screen"},
    };
    for (const auto &c : cases)
    {
        PlatD3dRendererFacts facts = {c.wanted, c.glOpened, c.softwareGL, c.window, c.multiSampleType,
                                      c.canShowPixels};
        EXPECT_EQ(PlatD3dChooseRenderer(facts), c.expected) << c.why;
    }
}
