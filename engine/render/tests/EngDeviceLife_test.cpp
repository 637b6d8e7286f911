// The device's life cycle through the recorder: creation through the settings matching,
// scenes, presenting, a simulated loss and its one re-creation request, the GPU sync's
// bounded wait and fall-back, and the report of graphics objects left at destruction.
#include "DeviceFixture.h"

#include <chrono>

#include "EngDebug.h"
#include "EngVertexBufferDX9.h"

namespace
{

using devicetest::CountLog;
using devicetest::DeviceTest;

class EngDeviceLifeTest : public DeviceTest
{
};

TEST_F(EngDeviceLifeTest, CreatesThroughMatchingAndLogsTheRenderer)
{
    ASSERT_TRUE(MakeDevice(800, 600));
    EXPECT_EQ(EngMainDevice, device);
    EXPECT_TRUE(device->IsReady());
    const _DXUTDeviceSettings *settings = Back()->GetDeviceSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->pp.backBufferWidth, 800u);
    EXPECT_EQ(settings->pp.backBufferFormat, PLAT_FMT_X8R8G8B8);
    EXPECT_TRUE(settings->pp.enableAutoDepthStencil);
    EXPECT_TRUE(LogHas("[DxDevices] GL renderer: Recorder, 1.0"));
    EXPECT_TRUE(LogHas("[DxDevices] CreateDevice - DONE"));
}

TEST_F(EngDeviceLifeTest, OtherDeviceTypeMakesEveryCallANoOp)
{
    EngDeviceSetMainType(ENG_DEVICE_NONE);
    device = new EngDevice(nullptr);
    EXPECT_FALSE(device->Create(true, 640, 480, 32, 60));
    EXPECT_EQ(EngMainDevice, nullptr);
    EXPECT_FALSE(device->BeginRendering());
    EXPECT_FALSE(device->IsLightingOn());
    EXPECT_EQ(device->GetPerspectiveAspect(), 0.0f);
    device->EnableBlendingType(99);
    EXPECT_FALSE(LogHas("Invalid Blending Type"));
}

PlatD3dExecutor *NoExecutor(const PlatD3dPresentParameters *)
{
    return nullptr;
}

TEST_F(EngDeviceLifeTest, AFailedCreationTellsThePlayerAndTheNextOneReusesTheBackEnd)
{
    // The device itself cannot be made (as when the graphics driver refuses).
    PlatD3dSetExecutorFactory(NoExecutor);
    devicetest::SetScreen(640, 480);
    device = new EngDevice(nullptr);
    EXPECT_FALSE(device->Create(true, 640, 480, 32, 60));
    EXPECT_EQ(EngMainDevice, nullptr);
    ASSERT_FALSE(boxes->calls.empty());
    EXPECT_EQ(boxes->calls.back().title, "EngDeviceDX9::DoChangeDevice");
    EXPECT_EQ(boxes->calls.back().text, "Error creating the Direct3D device");
    EXPECT_TRUE(LogHas("CreateDevice: This device does not support the queried technique."));
    EngDeviceDX9 *back = Back();
    ASSERT_NE(back, nullptr);

    PlatD3dSetExecutorFactory(PlatD3dRecorderFactory);
    EXPECT_TRUE(device->Create(true, 640, 480, 32, 60));
    EXPECT_EQ(Back(), back);
    EXPECT_EQ(EngMainDevice, device);
}

PlatD3dExecutor *NoVideoMemory(const PlatD3dPresentParameters *parameters)
{
    PlatD3dRecorder *recorder = static_cast<PlatD3dRecorder *>(PlatD3dRecorderFactory(parameters));
    recorder->openResult = false;
    recorder->lacksMemory = true;
    return recorder;
}

TEST_F(EngDeviceLifeTest, ScenesOpenAndCloseOnce)
{
    ASSERT_TRUE(MakeDevice());
    EXPECT_TRUE(device->BeginRenderingIfNotRendering());
    EXPECT_FALSE(device->BeginRenderingIfNotRendering());
    EXPECT_TRUE(device->BeginRendering());
    EXPECT_TRUE(LogHas("Already rendering"));
    device->EndRendering();
    device->EndRendering();
    EXPECT_TRUE(LogHas("Not rendering"));
    EXPECT_EQ(recorder->CountKind(PLAT_REC_BEGIN_SCENE), 2);
    EXPECT_EQ(recorder->CountKind(PLAT_REC_END_SCENE), 2);
    device->SwapBuffers();
    EXPECT_EQ(recorder->CountKind(PLAT_REC_PRESENT), 1);
}

// A main window as the device sees it: only its address and the requests it gets.
namespace
{
int s_recreationRequests = 0;
char s_fakeWindow;

EngWindow *FakeMainWindow()
{
    return reinterpret_cast<EngWindow *>(&s_fakeWindow);
}

PlatWindow *NoOsWindow(EngWindow *)
{
    return nullptr;
}

void IgnoreScreenSize(EngWindow *, int, int, int, int, int)
{
}

void CountRecreation(EngWindow *)
{
    s_recreationRequests++;
}

void IgnoreCursor(EngWindow *)
{
}

_EngTextureCursor *NoTextureCursor(EngWindow *)
{
    return nullptr;
}

const _EngDeviceWindowHost kFakeWindowHost = {FakeMainWindow, NoOsWindow,   IgnoreScreenSize,
                                              CountRecreation, IgnoreCursor, NoTextureCursor};
} // namespace

// Too little video memory for the back buffer: with anti-aliasing on the player is told
// to turn it off; without, the plain message.
TEST_F(EngDeviceLifeTest, NoVideoMemoryAdvisesTurningOffAntiAliasing)
{
    struct Case
    {
        int multisample;
        const char *title, *text;
    } cases[] = {
        {4, "Cannot Create Direct 3D Device", "Try turning off anti aliasing, or running in a lower resolution."},
        {0, "EngDeviceDX9::DoChangeDevice", "Could not create the Direct3D device"},
    };
    PlatD3dFakeDisplay display = devicetest::FakeDisplay();
    display.adapters[0].multiSampleTypes = 1u << 4;
    PlatD3dSetFakeDisplay(&display);
    PlatD3dSetExecutorFactory(NoVideoMemory);
    EngDeviceSetWindowHost(&kFakeWindowHost);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.multisample);
        EngScreenSettings.multisampleType = c.multisample;
        EngScreenSettings.multisampleQuality = 0;
        EXPECT_FALSE(MakeDevice());
        ASSERT_FALSE(boxes->calls.empty());
        EXPECT_EQ(boxes->calls.back().title, c.title);
        EXPECT_EQ(boxes->calls.back().text, c.text);
        delete device;
        device = nullptr;
    }
    EngScreenSettings.multisampleType = 0;
    EngDeviceSetWindowHost(nullptr);
}

TEST_F(EngDeviceLifeTest, LossAsksForOneRecreationOnceBackAndFiveSecondsOn)
{
    s_recreationRequests = 0;
    EngDeviceSetWindowHost(&kFakeWindowHost);
    ASSERT_TRUE(MakeDevice());
    EngFrameTiming.currentTime = 100.0;
    PlatD3dSimulateDeviceLoss(true);
    device->SwapBuffers();
    EXPECT_TRUE(Back()->IsLost());
    EngFrameTiming.currentTime = 101.0;
    // A second report keeps the first loss time: the request below comes 5 s after 100.
    device->SwapBuffers();
    recorder->Clear();
    // Lost until 104; the request comes at the first frame later than 105 (loss + 5 s).
    const double times[] = {102.0, 103.0, 104.0, 105.0, 105.5};
    for (double now : times)
    {
        PlatD3dSimulateDeviceLoss(now < 104.0);
        EngFrameTiming.currentTime = now;
        EXPECT_FALSE(device->BeginRendering()) << now;
        EXPECT_EQ(CountLog(LogText(), "Re-creating device that was lost."), now < 105.5 ? 0 : 1) << now;
    }
    EXPECT_EQ(recorder->CountKind(PLAT_REC_BEGIN_SCENE), 0);
    // Until the window re-creates the device, frames go on without a second request.
    EngFrameTiming.currentTime = 120.0;
    device->BeginRendering();
    EXPECT_EQ(CountLog(LogText(), "Re-creating device that was lost."), 1);
    EXPECT_EQ(s_recreationRequests, 1);
    EngDeviceSetWindowHost(nullptr);
}

// How a device comes to be lost, frame by frame as the main loop draws and presents:
// a reset the executor tells of (over at 104), or presents that fail from 101 on. Either
// way the frames stop drawing, the driver's error is told at most once, and the device
// is asked for again once, at the first frame five seconds after the loss.
TEST_F(EngDeviceLifeTest, AResetOrAPresentFailingAgainIsALossMadeGoodOnce)
{
    struct Case
    {
        const char *name;
        void (*befall)(PlatD3dRecorder *recorder, double now);
        int driverErrors;
        double lossTime;
    } cases[] = {
        {"reset",
         [](PlatD3dRecorder *recorder, double now) {
             recorder->loss = now < 101.0 ? PLAT_LOSS_NONE : now < 104.0 ? PLAT_LOSS_UNDER_WAY : PLAT_LOSS_OVER;
         },
         0, 101.0},
        // The first failure (101) is the driver's error, the second (101.5) the loss.
        {"failing present", [](PlatD3dRecorder *recorder, double now) { recorder->presentResult = now < 101.0; }, 1,
         101.5},
    };
    EngDeviceSetWindowHost(&kFakeWindowHost);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        s_recreationRequests = 0;
        ASSERT_TRUE(MakeDevice());
        const std::string logBefore = LogText();
        int scenesAfterLoss = 0;
        double askedAt = 0.0;
        // Until the window (which would make the device again at once) is asked for it.
        for (double now = 100.0; now <= 115.0 && s_recreationRequests == 0; now += 0.5)
        {
            EngFrameTiming.currentTime = now;
            c.befall(recorder, now);
            // As the program's frame draws: a scene it began is ended.
            if (device->BeginRenderingIfNotRendering())
            {
                scenesAfterLoss += now > c.lossTime ? 1 : 0;
                device->EndRendering();
            }
            if (s_recreationRequests > 0)
                askedAt = now;
            device->SwapBuffers();
        }
        const std::string log = LogText().substr(logBefore.size());
        EXPECT_EQ(scenesAfterLoss, 0);
        EXPECT_EQ(s_recreationRequests, 1);
        EXPECT_EQ(askedAt, c.lossTime + 5.5);
        EXPECT_EQ(CountLog(log, "Internal Driver Error"), c.driverErrors);
        EXPECT_EQ(CountLog(log, "Re-creating device that was lost."), 1);
        EXPECT_EQ(CountLog(log, "Not rendering"), 0) << log;
        // Told once, not repeated frame after frame (the log counts repeats on the next line).
        size_t told = log.find("Internal Driver Error");
        if (told != std::string::npos)
        {
            size_t next = log.find('\n', told) + 1;
            std::string nextLine = log.substr(next, log.find('\n', next) - next);
            EXPECT_EQ(nextLine.find("repeated"), std::string::npos) << log;
        }
        delete device;
        device = nullptr;
    }
    EngDeviceSetWindowHost(nullptr);
}

// A present failing now and then, each time between good ones: the frames go on drawing,
// the device is not taken as lost, and the driver's error is told once for each device
// made however often it comes back, also when the same back end makes the device again
// (as a change of mode does).
TEST_F(EngDeviceLifeTest, APresentFailingNowAndThenIsToldOncePerDeviceAndIsNoLoss)
{
    struct Case
    {
        const char *name;
        int madeAgainAt; // the frame before which the device is made again (-1: never)
        int told;
    } cases[] = {
        {"one device", -1, 1},
        {"the device made again", 15, 2},
    };
    EngDeviceSetWindowHost(&kFakeWindowHost);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        s_recreationRequests = 0;
        ASSERT_TRUE(MakeDevice());
        EngDeviceDX9 *back = Back();
        const std::string logBefore = LogText();
        int scenes = 0;
        for (int frame = 0; frame < 30; frame++)
        {
            EngFrameTiming.currentTime = 100.0 + 0.5 * frame;
            if (frame == c.madeAgainAt)
            {
                ASSERT_TRUE(device->Create(true, 640, 480, 32, 60));
                ASSERT_EQ(Back(), back);
                recorder = PlatD3dLastRecorder();
            }
            recorder->presentResult = frame % 3 != 1;
            if (device->BeginRenderingIfNotRendering())
            {
                scenes++;
                device->EndRendering();
            }
            device->SwapBuffers();
        }
        // Repeats of the last message are counted when another comes.
        DebugInfo("Frames done");
        const std::string log = LogText().substr(logBefore.size());
        EXPECT_EQ(scenes, 30);
        EXPECT_FALSE(Back()->IsLost());
        EXPECT_EQ(s_recreationRequests, 0);
        EXPECT_EQ(CountLog(log, "Internal Driver Error"), c.told) << log;
        EXPECT_EQ(CountLog(log, "repeated"), 0) << log;
        delete device;
        device = nullptr;
    }
    EngDeviceSetWindowHost(nullptr);
}

TEST_F(EngDeviceLifeTest, AGraphicsObjectLeftAtDestructionIsReported)
{
    ASSERT_TRUE(MakeDevice());
    PlatD3dTexture *texture = nullptr;
    ASSERT_EQ(PlatD3dxCreateTexture(EngDeviceDX9GetD3dDevice(), 4, 4, 1, 0, PLAT_FMT_A8R8G8B8, PLAT_POOL_MANAGED,
                                    &texture),
              PLAT_D3D_OK);
    device->Destroy();
    EXPECT_TRUE(LogHas("Graphics objects not released [1]"));
    EXPECT_EQ(EngMainDevice, nullptr);
    PlatD3dTextureRelease(texture);

    device->SwapBuffers();
    EngDeviceDX9 back(device);
    back.SwapBuffers();
    EXPECT_TRUE(LogHas("No device"));
}

// A recorder whose fences never complete, as a driver that stops answering would.
class StuckRecorder : public PlatD3dRecorder
{
public:
    bool IsFenceDone(uint32_t, bool) override { return false; }
};

PlatD3dExecutor *StuckFactory(const PlatD3dPresentParameters *)
{
    return new StuckRecorder();
}

// A recorder whose fences complete a while after they are issued, as a software renderer's
// slow frame does.
class SlowRecorder : public PlatD3dRecorder
{
public:
    void IssueFence(uint32_t) override { issuedAt = std::chrono::steady_clock::now(); }
    bool IsFenceDone(uint32_t, bool) override
    {
        return std::chrono::steady_clock::now() - issuedAt > std::chrono::milliseconds(400);
    }
    std::chrono::steady_clock::time_point issuedAt;
};

PlatD3dExecutor *SlowFactory(const PlatD3dPresentParameters *)
{
    return new SlowRecorder();
}

// A slow frame is waited for: the sync keeps its method.
TEST_F(EngDeviceLifeTest, EventWaitOutlastsASlowFrame)
{
    PlatD3dSetExecutorFactory(SlowFactory);
    ASSERT_TRUE(MakeDevice());
    EngDeviceSetGpuSync(true, 1, true);
    device->SyncWithGPU();
    EXPECT_FALSE(LogHas("Sync method 1 failed"));
    EXPECT_EQ(EngDeviceGetGpuSyncMethod(), 1);
}

// A lost device is not waited for: its waits failing would turn the sync off for good.
TEST_F(EngDeviceLifeTest, ALostDeviceKeepsItsSyncMethod)
{
    PlatD3dSetExecutorFactory(StuckFactory);
    ASSERT_TRUE(MakeDevice());
    EngDeviceDX9SetEventWaitLimit(0.01);
    EngDeviceSetGpuSync(true, 1, true);
    PlatD3dSimulateDeviceLoss(true);
    device->SwapBuffers();
    ASSERT_TRUE(Back()->IsLost());
    device->SyncWithGPU();
    EXPECT_FALSE(LogHas("Sync method 1 failed"));
    EXPECT_EQ(EngDeviceGetGpuSyncMethod(), 1);
    EngDeviceDX9SetEventWaitLimit(2.0);
}

TEST_F(EngDeviceLifeTest, EventWaitGivesUpAndFallsBackOnce)
{
    PlatD3dSetExecutorFactory(StuckFactory);
    ASSERT_TRUE(MakeDevice());
    EngDeviceDX9SetEventWaitLimit(0.01);
    EngDeviceSetGpuSync(true, 1, true);
    device->SyncWithGPU();
    EXPECT_TRUE(LogHas("Sync method 1 failed"));
    EXPECT_TRUE(LogHas("Trying method 0"));
    EXPECT_EQ(EngDeviceGetGpuSyncMethod(), 0);
    device->SyncWithGPU();
    EXPECT_EQ(EngDeviceGetGpuSyncMethod(), 0);

    // Without the fall-back flag a failure turns syncing off.
    EngDeviceSetGpuSync(true, 1, false);
    device->SyncWithGPU();
    EXPECT_EQ(EngDeviceGetGpuSyncMethod(), -1);
    EngDeviceDX9SetEventWaitLimit(2.0);
}

} // namespace
