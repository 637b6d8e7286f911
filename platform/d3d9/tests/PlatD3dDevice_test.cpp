// The device stand-in through the recorder and a fake display: references held by live
// resources, simulated loss, resets and failing presents as losses, the back buffer's
// limits and the display snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "PlatD3dExecutor.h"
#include "PlatD3dInternal.h"

namespace
{

// Builds a display with one adapter: a 1280x1024 desktop, three modes (two in X8R8G8B8, one in
// R5G6B5) and only multisample type 4 offered. Every test's display queries and device checks are
// measured against these values.
PlatD3dFakeDisplay OneAdapter()
{
    // Zero-initialising leaves adapterCount and modeCount at 0, so each post-increment below
    // appends the next mode at index 0, 1, 2.
    PlatD3dFakeDisplay display = {};
    display.adapterCount = 1;
    PlatD3dFakeAdapter &adapter = display.adapters[0];
    strcpy(adapter.description, "Fake adapter");
    adapter.desktop = {1280, 1024, 60, PLAT_FMT_X8R8G8B8};
    adapter.modes[adapter.modeCount++] = {640, 480, 60, PLAT_FMT_X8R8G8B8};
    adapter.modes[adapter.modeCount++] = {1280, 1024, 60, PLAT_FMT_X8R8G8B8};
    adapter.modes[adapter.modeCount++] = {800, 600, 60, PLAT_FMT_R5G6B5};
    // Each bit marks one multisample type as offered, so only type 4 passes.
    // DisplaySnapshotListsModesByFormat accepts 4 and refuses 2, and
    // FullScreenNeedsAModeAndMultisampleMustBeOffered refuses 2.
    adapter.multiSampleTypes = 1u << 4;
    return display;
}

// Fixture that gives each test a PlatD3d built over the fake display, with recorders as executors,
// and restores every global setting afterwards.
class PlatD3dDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatD3dFakeDisplay display = OneAdapter();
        PlatD3dSetFakeDisplay(&display);
        // Every device created from here on gets a recorder as its executor, and
        // PlatD3dLastRecorder returns the latest one so tests can read and steer it.
        PlatD3dSetExecutorFactory(PlatD3dRecorderFactory);
        d3d = PlatD3dCreate(PLAT_D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
    }
    // The global fake display, executor factory and simulated loss are all cleared, so a test that
    // changes them leaves nothing behind for the next one. The PlatD3d is released first, while
    // the settings it was made under are still in force.
    void TearDown() override
    {
        PlatD3dRelease(d3d);
        PlatD3dSetExecutorFactory(nullptr);
        PlatD3dSetFakeDisplay(nullptr);
        PlatD3dSimulateDeviceLoss(false);
    }
    // Makes a windowed X8R8G8B8 device with a D24X8 depth-stencil. EXPECT rather than ASSERT is
    // used because this helper returns a value, so a failed creation is reported and the caller
    // gets a null device.
    PlatD3dDevice *MakeDevice(uint32_t width = 320, uint32_t height = 240)
    {
        PlatD3dPresentParameters parameters = {};
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        parameters.backBufferFormat = PLAT_FMT_X8R8G8B8;
        parameters.windowed = 1;
        parameters.enableAutoDepthStencil = 1;
        parameters.autoDepthStencilFormat = PLAT_FMT_D24X8;
        PlatD3dDevice *device = nullptr;
        EXPECT_EQ(PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, nullptr, 0, &parameters, &device), PLAT_D3D_OK);
        return device;
    }
    // Made in SetUp and released in TearDown. Every device here is created from it.
    PlatD3d *d3d = nullptr;
};

TEST_F(PlatD3dDeviceTest, DisplaySnapshotListsModesByFormat)
{
    EXPECT_EQ(PlatD3dGetAdapterCount(d3d), 1u);
    // The count is per format: two X8R8G8B8 modes and one R5G6B5 mode. Index 1 below is the second
    // X8R8G8B8 mode in the order they were added, the 1280x1024 one, and index 2 is past the end.
    EXPECT_EQ(PlatD3dGetAdapterModeCount(d3d, 0, PLAT_FMT_X8R8G8B8), 2u);
    EXPECT_EQ(PlatD3dGetAdapterModeCount(d3d, 0, PLAT_FMT_R5G6B5), 1u);
    PlatD3dDisplayMode mode;
    ASSERT_EQ(PlatD3dEnumAdapterModes(d3d, 0, PLAT_FMT_X8R8G8B8, 1, &mode), PLAT_D3D_OK);
    EXPECT_EQ(mode.width, 1280u);
    EXPECT_NE(PlatD3dEnumAdapterModes(d3d, 0, PLAT_FMT_X8R8G8B8, 2, &mode), PLAT_D3D_OK);
    // Starts at 9 so the check can show the call overwrote it with the single quality level.
    uint32_t levels = 9;
    EXPECT_EQ(PlatD3dCheckDeviceMultiSampleType(d3d, 0, PLAT_DEVTYPE_HAL, PLAT_FMT_X8R8G8B8, true, 4, &levels),
              PLAT_D3D_OK);
    EXPECT_EQ(levels, 1u);
    EXPECT_EQ(PlatD3dCheckDeviceMultiSampleType(d3d, 0, PLAT_DEVTYPE_HAL, PLAT_FMT_X8R8G8B8, true, 2, &levels),
              PLAT_D3DERR_NOTAVAILABLE);
    PlatD3dCaps caps;
    // The fake display offers only HAL, so asking for REF caps fails.
    EXPECT_EQ(PlatD3dGetDeviceCaps(d3d, 0, PLAT_DEVTYPE_REF, &caps), PLAT_D3DERR_NOTAVAILABLE);
}

TEST_F(PlatD3dDeviceTest, FullScreenNeedsAModeAndMultisampleMustBeOffered)
{
    PlatD3dPresentParameters parameters = {};
    parameters.backBufferWidth = 1024;
    parameters.backBufferHeight = 768;
    parameters.windowed = 0;
    PlatD3dDevice *device = nullptr;
    // A full-screen 1024x768 back buffer matches none of the adapter's modes, so creation is
    // refused.
    EXPECT_EQ(PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, nullptr, 0, &parameters, &device),
              PLAT_D3DERR_INVALIDCALL);
    parameters.windowed = 1;
    // Windowed now, so the mode no longer matters, but type 2 is not among the offered multisample
    // types.
    parameters.multiSampleType = 2;
    EXPECT_EQ(PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, nullptr, 0, &parameters, &device),
              PLAT_D3DERR_INVALIDCALL);
    // Neither failed call writes a device.
    EXPECT_EQ(device, nullptr);
}

TEST_F(PlatD3dDeviceTest, LiveResourcesKeepReferencesAndTheDevice)
{
    PlatD3dDevice *device = MakeDevice();
    PlatD3dTexture *texture = nullptr;
    ASSERT_EQ(PlatD3dxCreateTexture(device, 8, 8, 1, 0, PLAT_FMT_A8R8G8B8, PLAT_POOL_MANAGED, &texture),
              PLAT_D3D_OK);
    PlatD3dVertexBuffer *buffer = nullptr;
    // XYZ plus TEX1 is five floats, 20 bytes per vertex, so 80 bytes hold four vertices. The
    // buffer is released at once, leaving the texture as the only resource holding the device.
    ASSERT_EQ(PlatD3dDeviceCreateVertexBuffer(device, 80, PLAT_USAGE_WRITEONLY, PLAT_FVF_XYZ | PLAT_FVF_TEX1,
                                              PLAT_POOL_MANAGED, &buffer),
              PLAT_D3D_OK);
    PlatD3dVertexBufferRelease(buffer);
    PlatD3dDeviceSetTexture(device, 0, texture);
    // The device is released with the texture alive: one reference is left, and the
    // texture stays usable until it goes too.
    EXPECT_EQ(PlatD3dDeviceRelease(device), 1u);
    PlatD3dLockedRect locked;
    EXPECT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, 0), PLAT_D3D_OK);
    EXPECT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
    EXPECT_EQ(PlatD3dTextureRelease(texture), 0u);
}

// Whether the device keeps a copy of a texture's contents or the executor alone does,
// a lock gives the contents as last unlocked, a rectangle of them where one is asked.
TEST_F(PlatD3dDeviceTest, ALockGivesTheContentsAsLastUnlocked)
{
    // The same checks run under both storage schemes. keepsTextures is set after the device exists
    // and before the texture is made.
    for (bool executorKeeps : {false, true})
    {
        PlatD3dDevice *device = MakeDevice();
        ASSERT_NE(PlatD3dLastRecorder(), nullptr);
        PlatD3dLastRecorder()->keepsTextures = executorKeeps;
        PlatD3dTexture *texture = nullptr;
        ASSERT_EQ(PlatD3dDeviceCreateTexture(device, 8, 4, 1, 0, PLAT_FMT_A8R8G8B8, PLAT_POOL_MANAGED, &texture),
                  PLAT_D3D_OK);
        PlatD3dLockedRect locked;
        ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, 0), PLAT_D3D_OK);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++)
                ((uint32_t *)((uint8_t *)locked.bits + y * locked.pitch))[x] = 0xFF000000u | (uint32_t)(y * 16 + x);
        ASSERT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
        const PlatD3dRect part = {2, 1, 5, 3};
        ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, &part, 0), PLAT_D3D_OK);
        // The rectangle starts at x=2, y=1, so its first texel is 1*16+2 = 0x12. locked.bits
        // points at that texel, while the pitch stays that of a full row.
        EXPECT_EQ(((uint32_t *)locked.bits)[0], 0xFF000012u) << executorKeeps;
        ((uint32_t *)((uint8_t *)locked.bits + locked.pitch))[1] = 0x80ABCDEFu;
        ASSERT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
        ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, PLAT_LOCK_READONLY), PLAT_D3D_OK);
        // Indexing with a stride of 8 assumes rows of 8 texels with no padding, so pitch is 32
        // bytes for this 8x4 A8R8G8B8 texture.
        const uint32_t *rows = (const uint32_t *)locked.bits;
        EXPECT_EQ(rows[2 * 8 + 3], 0x80ABCDEFu) << executorKeeps;
        EXPECT_EQ(rows[3 * 8 + 7], 0xFF000037u) << executorKeeps;
        EXPECT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
        EXPECT_EQ(PlatD3dTextureRelease(texture), 0u);
        EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
    }
}

// A new texture reaches the executor in one upload; its first lock gives zeros without
// asking the executor, a later one reads the executor's contents where the device keeps none.
// A lock for reading only sends nothing at its unlock, leaves a texture never written
// known to be zero, and keeps what it read for the next lock.
TEST_F(PlatD3dDeviceTest, ANewTextureIsSentOnceAndItsFirstLockReadsNothingBack)
{
    for (bool executorKeeps : {false, true})
    {
        SCOPED_TRACE(executorKeeps ? "executor keeps" : "device keeps");
        PlatD3dDevice *device = MakeDevice();
        PlatD3dRecorder *recorder = PlatD3dLastRecorder();
        ASSERT_NE(recorder, nullptr);
        recorder->keepsTextures = executorKeeps;
        // Emptying the record means every count below covers only this texture's calls.
        recorder->Clear();
        PlatD3dTexture *texture = nullptr;
        ASSERT_EQ(PlatD3dDeviceCreateTexture(device, 8, 4, 1, 0, PLAT_FMT_A8R8G8B8, PLAT_POOL_MANAGED, &texture),
                  PLAT_D3D_OK);
        EXPECT_EQ(recorder->CountKind(PLAT_REC_UPDATE_TEXTURE), 1);
        PlatD3dLockedRect locked;
        ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, PLAT_LOCK_READONLY), PLAT_D3D_OK);
        ASSERT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
        // A read-only lock and unlock sends no upload, so the count stays at the one from
        // creation.
        EXPECT_EQ(recorder->CountKind(PLAT_REC_UPDATE_TEXTURE), 1);
        ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, 0), PLAT_D3D_OK);
        EXPECT_EQ(recorder->textureReads, 0);
        const uint32_t *texels = (const uint32_t *)locked.bits;
        EXPECT_TRUE(std::all_of(texels, texels + 8 * 4, [](uint32_t texel) { return texel == 0; }));
        ((uint32_t *)locked.bits)[5] = 0xFF123456u;
        ASSERT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
        ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, 0), PLAT_D3D_OK);
        EXPECT_EQ(recorder->textureReads, executorKeeps ? 1 : 0);
        EXPECT_EQ(((uint32_t *)locked.bits)[5], 0xFF123456u);
        EXPECT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
        // Creation, the unlock after writing texel 5, and the following writable unlock each sent
        // an upload. A writable unlock sends one even when nothing changed.
        EXPECT_EQ(recorder->CountKind(PLAT_REC_UPDATE_TEXTURE), 3);
        for (int round = 0; round < 2; round++)
        {
            ASSERT_EQ(PlatD3dTextureLockRect(texture, 0, &locked, nullptr, PLAT_LOCK_READONLY), PLAT_D3D_OK);
            EXPECT_EQ(((uint32_t *)locked.bits)[5], 0xFF123456u);
            EXPECT_EQ(PlatD3dTextureUnlockRect(texture, 0), PLAT_D3D_OK);
        }
        // When the executor keeps the texture, the first of the two read-only rounds reads it back
        // and the second reuses that copy, so reads go from 1 to 2. When the device keeps the
        // texture, nothing is ever read.
        EXPECT_EQ(recorder->textureReads, executorKeeps ? 2 : 0);
        EXPECT_EQ(recorder->CountKind(PLAT_REC_UPDATE_TEXTURE), 3);
        EXPECT_EQ(PlatD3dTextureRelease(texture), 0u);
        EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
    }
}

TEST_F(PlatD3dDeviceTest, SimulatedLossReportsLostThenRestorable)
{
    PlatD3dDevice *device = MakeDevice();
    EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3D_OK);
    // The loss switch is global, and TearDown turns it off again.
    PlatD3dSimulateDeviceLoss(true);
    EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3DERR_DEVICELOST);
    EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(device), PLAT_D3DERR_DEVICELOST);
    PlatD3dSimulateDeviceLoss(false);
    // Once the loss ends, the device is restorable but not yet reset, and presents keep failing as
    // lost.
    EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(device), PLAT_D3DERR_DEVICENOTRESET);
    EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3DERR_DEVICELOST);
    EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
}

// What the executor says of a reset, as the device reports it: at the present, and to
// the cooperative-level test before and after the present.
TEST_F(PlatD3dDeviceTest, AResetTheExecutorTellsOfIsALostDevice)
{
    // Each row gives the executor's loss state and the expected results from the cooperative-level
    // test before the present, from the present itself, and from the test after it.
    struct Case
    {
        PlatD3dLoss loss;
        PlatResult levelBefore, present, levelAfter;
    } cases[] = {
        {PLAT_LOSS_NONE, PLAT_D3D_OK, PLAT_D3D_OK, PLAT_D3D_OK},
        {PLAT_LOSS_UNDER_WAY, PLAT_D3DERR_DEVICELOST, PLAT_D3DERR_DEVICELOST, PLAT_D3DERR_DEVICELOST},
        {PLAT_LOSS_OVER, PLAT_D3DERR_DEVICENOTRESET, PLAT_D3DERR_DEVICELOST, PLAT_D3DERR_DEVICENOTRESET},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.loss);
        // Runs each case with and without a cooperative-level test ahead of the present. Only
        // PLAT_LOSS_OVER then gives different answers: NOTRESET from the level test, but
        // DEVICELOST from the present.
        for (bool levelFirst : {false, true})
        {
            PlatD3dDevice *device = MakeDevice();
            PlatD3dRecorder *recorder = PlatD3dLastRecorder();
            recorder->loss = c.loss;
            if (levelFirst)
            {
                EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(device), c.levelBefore);
            }
            EXPECT_EQ(PlatD3dDevicePresent(device), c.present);
            EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(device), c.levelAfter);
            // A lost context shows nothing: it is not presented.
            EXPECT_EQ(recorder->CountKind(PLAT_REC_PRESENT), c.loss == PLAT_LOSS_NONE ? 1 : 0);
            // Lost for good, even once the executor says nothing of it any more.
            recorder->loss = PLAT_LOSS_NONE;
            EXPECT_EQ(PlatD3dDevicePresent(device), c.loss == PLAT_LOSS_NONE ? PLAT_D3D_OK : PLAT_D3DERR_DEVICELOST);
            EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
        }
    }
}

// A recorder whose context is reset while it presents.
class ResetInPresent : public PlatD3dRecorder
{
public:
    // Marks the context as being reset and reports the present as failed, so the device sees both
    // in the same call.
    bool Present() override
    {
        loss = PLAT_LOSS_UNDER_WAY;
        return false;
    }
};

// The parameters are ignored; each device gets its own ResetInPresent.
PlatD3dExecutor *ResetInPresentFactory(const PlatD3dPresentParameters *)
{
    return new ResetInPresent();
}

// A failing present between good ones is the driver's error, however often it comes back;
// presents failing one after another, or one with a reset found behind it, are a lost
// device.
TEST_F(PlatD3dDeviceTest, PresentsFailingOneAfterAnotherAreALostDevice)
{
    PlatD3dDevice *device = MakeDevice();
    PlatD3dRecorder *recorder = PlatD3dLastRecorder();
    // Each frame sets whether the recorder's present succeeds, then gives the results expected
    // from the present and from the next cooperative-level test.
    const struct
    {
        bool presents;
        PlatResult present, level;
    } frames[] = {
        {false, PLAT_D3DERR_DRIVERINTERNALERROR, PLAT_D3D_OK},
        {true, PLAT_D3D_OK, PLAT_D3D_OK},
        {false, PLAT_D3DERR_DRIVERINTERNALERROR, PLAT_D3D_OK},
        {true, PLAT_D3D_OK, PLAT_D3D_OK},
        {false, PLAT_D3DERR_DRIVERINTERNALERROR, PLAT_D3D_OK},
        {false, PLAT_D3DERR_DEVICELOST, PLAT_D3DERR_DEVICENOTRESET},
        {true, PLAT_D3DERR_DEVICELOST, PLAT_D3DERR_DEVICENOTRESET},
    };
    int frame = 0;
    for (const auto &f : frames)
    {
        SCOPED_TRACE(frame++);
        recorder->presentResult = f.presents;
        EXPECT_EQ(PlatD3dDevicePresent(device), f.present);
        EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(device), f.level);
    }
    EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);

    // A present that fails because the context was reset meanwhile is a loss at once.
    PlatD3dSetExecutorFactory(ResetInPresentFactory);
    device = MakeDevice();
    EXPECT_EQ(PlatD3dDevicePresent(device), PLAT_D3DERR_DEVICELOST);
    EXPECT_EQ(PlatD3dDeviceTestCooperativeLevel(device), PLAT_D3DERR_DEVICELOST);
    EXPECT_EQ(PlatD3dDeviceRelease(device), 0u);
}

PlatD3dExecutor *NoMemoryFactory(const PlatD3dPresentParameters *parameters)
{
    // Starts from an ordinary recorder and makes its open fail for want of memory.
    PlatD3dRecorder *recorder = static_cast<PlatD3dRecorder *>(PlatD3dRecorderFactory(parameters));
    recorder->openResult = false;
    recorder->lacksMemory = true;
    return recorder;
}

TEST_F(PlatD3dDeviceTest, AnExecutorWithoutVideoMemoryIsToldAsSuch)
{
    PlatD3dSetExecutorFactory(NoMemoryFactory);
    PlatD3dPresentParameters parameters = {};
    parameters.backBufferWidth = 320;
    parameters.backBufferHeight = 240;
    parameters.windowed = 1;
    // Type 4 is offered, so the multisample check passes and the failure comes from the executor's
    // open, reported as out of video memory.
    parameters.multiSampleType = 4;
    PlatD3dDevice *device = nullptr;
    EXPECT_EQ(PlatD3dCreateDevice(d3d, 0, PLAT_DEVTYPE_HAL, nullptr, 0, &parameters, &device),
              PLAT_D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(device, nullptr);
}

TEST_F(PlatD3dDeviceTest, ChecksKeepCallsInsideTheBuffers)
{
    PlatD3dDevice *device = MakeDevice(320, 240);
    // Viewport fields read as x, y, width, height, then the two depth bounds. The widths differ
    // from case to case, so tracing the width identifies the failing case.
    struct Case
    {
        PlatD3dViewport viewport;
        PlatResult result;
    } cases[] = {
        {{0, 0, 320, 240, 0, 1}, PLAT_D3D_OK},
        {{160, 120, 160, 120, 0, 1}, PLAT_D3D_OK},
        {{160, 120, 161, 120, 0, 1}, PLAT_D3DERR_INVALIDCALL},
        {{0, 0, 0, 10, 0, 1}, PLAT_D3DERR_INVALIDCALL},
        {{0, 0, 10, 10, 0.5f, 0.25f}, PLAT_D3DERR_INVALIDCALL},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.viewport.width);
        EXPECT_EQ(PlatD3dDeviceSetViewport(device, &c.viewport), c.result);
    }
    // A draw reading past the end of its buffer is refused.
    PlatD3dVertexBuffer *buffer = nullptr;
    ASSERT_EQ(PlatD3dDeviceCreateVertexBuffer(device, 4 * 20, 0, PLAT_FVF_XYZ | PLAT_FVF_TEX1, PLAT_POOL_MANAGED,
                                              &buffer),
              PLAT_D3D_OK);
    PlatD3dDeviceBeginScene(device);
    PlatD3dDeviceSetFVF(device, PLAT_FVF_XYZ | PLAT_FVF_TEX1);
    PlatD3dDeviceSetStreamSource(device, 0, buffer, 0, 20);
    // A strip of two triangles starting at vertex 0 reads vertices 0 to 3, exactly the four that
    // fit in 80 bytes. Starting at vertex 1 would need a fifth.
    EXPECT_EQ(PlatD3dDeviceDrawPrimitive(device, PLAT_PT_TRIANGLESTRIP, 0, 2), PLAT_D3D_OK);
    EXPECT_EQ(PlatD3dDeviceDrawPrimitive(device, PLAT_PT_TRIANGLESTRIP, 1, 2), PLAT_D3DERR_INVALIDCALL);
    PlatD3dDeviceEndScene(device);
    PlatD3dVertexBufferRelease(buffer);
    PlatD3dDeviceRelease(device);
}

TEST(PlatD3dx, MatricesRefuseDegenerateInput)
{
    PlatMatrix matrix;
    PlatVector3 eye = {1, 2, 3}, up = {0, 0, 1};
    // A zero near plane, equal near and far planes, and an eye equal to its target all give a null
    // result instead of a matrix.
    EXPECT_EQ(PlatD3dxMatrixPerspectiveFovRH(&matrix, 0.785f, 1.0f, 0.0f, 100.0f), nullptr);
    EXPECT_EQ(PlatD3dxMatrixPerspectiveFovRH(&matrix, 0.785f, 1.0f, 5.0f, 5.0f), nullptr);
    EXPECT_EQ(PlatD3dxMatrixLookAtRH(&matrix, &eye, &eye, &up), nullptr);
    EXPECT_NE(PlatD3dxMatrixPerspectiveFovRH(&matrix, 0.785f, 1.0f, 0.01f, 100.0f), nullptr);
    // A point on the near plane has depth 0, on the far plane depth 1.
    for (float z : {-0.01f, -100.0f})
    {
        // In a right-handed view space the camera looks down -z, so the clip w of a point is -z.
        float w = -z;
        // Depth uses the third column as this indexing reads it: m[10] scales z and m[14] is the
        // translation in row four. At z = -0.01, dividing by w = 0.01 should give 0.
        float depth = z * matrix.m[10] + matrix.m[14];
        EXPECT_NEAR(depth / w, z == -0.01f ? 0.0f : 1.0f, 1e-5f);
    }
}

// Ids found by index and ids far beyond them (in the map) keep their own records, and
// one erased is gone while the others stay.
TEST(PlatD3dIdTable, NearAndFarIdsKeepTheirRecordsUntilErased)
{
    PlatD3dIdTable<uint32_t> table;
    // The ids include small ones, both sides of 65535/65536, and the largest uint32_t. Each is
    // stored with a value that differs from the id, so a record cannot pass by holding its own
    // key.
    const uint32_t ids[] = {1, 2, 65535, 65536, 0xFFFFFFFFu};
    for (uint32_t id : ids)
        table[id] = id ^ 0x5A5Au;
    EXPECT_EQ(table.Find(3), nullptr);
    EXPECT_EQ(table.Find(70000), nullptr);
    table.Erase(2);
    table.Erase(65536);
    // Erasing an id that was never stored is allowed and disturbs no other record.
    table.Erase(9);
    for (uint32_t id : ids)
    {
        const uint32_t *found = table.Find(id);
        if (id == 2 || id == 65536)
        {
            EXPECT_EQ(found, nullptr) << id;
            // After an erase, operator[] brings back a fresh zero record. This runs after Find, so
            // the null check above is unaffected.
            EXPECT_EQ(table[id], 0u) << id;
        }
        else
        {
            ASSERT_NE(found, nullptr) << id;
            EXPECT_EQ(*found, id ^ 0x5A5Au) << id;
        }
    }
}

} // namespace
