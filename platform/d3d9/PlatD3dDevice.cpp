// The device: checks each call, keeps the state a caller can read back, holds the CPU
// copies of vertex buffers, textures and surfaces, and hands every accepted state write
// and draw to its executor. A device lives while it or any of its resources is
// referenced; its reference count includes one per live resource.
//
// Sections: module state, device creation and release, frame, state, drawing, resources.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlatD3dExecutor.h"
#include "PlatD3dInternal.h"
#include "PlatWin.h"

// Implements a Direct3D 9 style device on top of an executor object: each entry point checks its
// arguments, updates the device's readable copy of the state it keeps, then forwards the call to
// the executor. Creation opens an executor, either from an installed factory or by weighing GL
// against drawing on the processor, may wrap it in the damage executor, fills the default state
// and sends it once through SendDefaults. Draws need BeginScene first, and Present needs EndScene;
// vertex data comes from a vertex buffer's CPU copy or from the caller's own array. Vertex
// buffers, textures, surfaces and queries each point at their device and raise its liveResources
// count, which their final release lowers through DeviceDropResource. Textures hold CPU pixels
// only while locked, after a read-only lock, or when the executor cannot read them back; surfaces
// and queries use executor fences to learn when queued work is done.
enum
{
    // Bounds every stage and sampler index the setters accept; SendDefaults resets all eight
    // stages, and textures[] has one slot per stage.
    MAX_STAGES = 8,
};

// Created by PlatD3dCreateDevice with value-initialising new, so every field that creation does
// not set starts at zero or null. Freed only by DeviceFree, once both references and liveResources
// are zero.
struct PlatD3dDevice
{
    // References the caller holds: 1 at creation, lowered by PlatD3dDeviceRelease; nothing in this
    // file raises it.
    uint32_t references;
    // Raised by each vertex buffer, texture, surface or query made, lowered by DeviceDropResource
    // when that resource's last reference goes.
    uint32_t liveResources;
    // Deleted in DeviceFree. After creation it may be the damage executor that wraps the one
    // actually opened.
    PlatD3dExecutor *executor;
    PlatD3dPresentParameters parameters;
    PlatD3dCaps caps;
    // Set by BeginScene and cleared by EndScene. Both kinds of draw require it to be true, and
    // Present requires it to be false.
    bool inScene;
    // Lost (a reset, a simulated loss, or presents failing one after another): presents
    // are refused until the device is released; the engine makes a new one.
    bool lost;
    // The last present failed: a failing one right after it makes the device lost.
    bool presentFailed;
    // Indexed by the state's number. Slot 0 is never used: the setter and getter reject state 0,
    // and SendDefaults starts at 1.
    uint32_t renderStates[PLAT_RS_COUNT];
    PlatMatrix world, view, projection;
    PlatD3dViewport viewport;
    PlatD3dRect scissor;
    PlatD3dMaterial material;
    // Bindings only, with no reference held: a texture's final release clears any stage still
    // pointing at it.
    PlatD3dTexture *textures[MAX_STAGES];
    // Stored unchecked by SetFVF; each draw measures it through VertexSize.
    uint32_t fvf;
    // Holds no reference. It is cleared when the bound buffer is released and after every
    // DrawPrimitiveUP.
    PlatD3dVertexBuffer *stream;
    uint32_t streamOffset;
    uint32_t streamStride;
    // The renderer's text with why it was chosen (empty: the executor's own text).
    char rendererText[512];
};

// A vertex buffer lives wholly in CPU memory: DrawPrimitive hands the executor a pointer into
// data, so nothing is uploaded when the buffer is unlocked.
struct PlatD3dVertexBuffer
{
    PlatD3dDevice *device;
    uint32_t references;
    uint32_t length;
    uint32_t fvf;
    // DrawPrimitive refuses a buffer bound as the stream while this is set.
    bool locked;
    uint8_t *data;
};

// Pool and usage are only stored and reported back by GetLevelDesc. The executor's copy is reached
// through executorId.
struct PlatD3dTexture
{
    PlatD3dDevice *device;
    uint32_t references;
    uint32_t width, height;
    PlatD3dFormat format;
    PlatD3dPool pool;
    uint32_t usage;
    // Given by the executor's CreateTexture and passed to its SetTexture, UpdateTexture,
    // ReadTexture and DestroyTexture. Unbinding a stage sends 0 in its place.
    uint32_t executorId;
    bool locked;
    // Locked for reading only: the unlock has nothing to send, and the copy read stays
    // for the next lock (a sheet that many tiles are cut from is read back once).
    bool readOnly;
    // Nothing written since it was made: its contents are all zero, and a lock needs no
    // read back.
    bool blank;
    // Width x height x 4 bytes, B, G, R, A: while locked, after a lock for reading only,
    // or always where the executor cannot give its contents back (else only the executor
    // keeps them).
    uint8_t *pixels;
};

// An offscreen surface is CPU memory only; its fence orders reads after fills that the executor
// has queued.
struct PlatD3dSurface
{
    PlatD3dDevice *device;
    uint32_t references;
    uint32_t width, height;
    PlatD3dFormat format;
    PlatD3dPool pool;
    // Made with the surface and destroyed with it. ColorFill issues it, and LockRect waits on it.
    uint32_t fence;
    bool locked;
    // Width x height x 4 bytes, zeroed at creation and held for the surface's whole life.
    uint8_t *pixels;
};

// An event query wrapping one executor fence: Issue queues it, GetData polls it and Wait blocks on
// it.
struct PlatD3dQuery
{
    PlatD3dDevice *device;
    uint32_t references;
    uint32_t fence;
};

namespace
{
// Module-wide, so both fields act on every device: simulatedLoss makes presents and
// cooperative-level tests report loss, and a non-null factory replaces the renderer choice at each
// later creation.
struct
{
    bool simulatedLoss;
    PlatD3dExecutorFactory factory;
} s_device = {false, nullptr};

// How long locking a surface may wait for its fill (seconds).
const double kSurfaceWait = 1.0;

// Bytes per vertex for the format flags. XYZRHW wins over XYZ when both are set. For example,
// XYZ|NORMAL|DIFFUSE|TEX1 gives 12+12+4+8 = 36, and XYZRHW|DIFFUSE|TEX1 gives 16+4+8 = 28. The
// result is 0 when none of these flags is set, and both draws refuse that.
uint32_t VertexSize(uint32_t fvf)
{
    uint32_t size = 0;
    if (fvf & PLAT_FVF_XYZRHW)
        size += 16;
    else if (fvf & PLAT_FVF_XYZ)
        size += 12;
    if (fvf & PLAT_FVF_NORMAL)
        size += 12;
    if (fvf & PLAT_FVF_DIFFUSE)
        size += 4;
    if (fvf & PLAT_FVF_SPECULAR)
        size += 4;
    if (fvf & PLAT_FVF_TEX1)
        size += 8;
    return size;
}

// Vertices a draw reads for its primitive count. A list of 4 triangles reads 12; a strip or fan of
// 4 reads 6. Any other type gives 0, which both draws reject.
uint32_t VertexCount(PlatD3dPrimitive type, uint32_t primitives)
{
    switch (type)
    {
    case PLAT_PT_TRIANGLELIST:
        return primitives * 3;
    case PLAT_PT_TRIANGLESTRIP:
    case PLAT_PT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

// Touches no resource; callers reach it only once the device has no references and no live
// resources.
void DeviceFree(PlatD3dDevice *device)
{
    delete device->executor;
    delete device;
}

// A resource is gone: the device loses its reference, and goes when nothing is left.
void DeviceDropResource(PlatD3dDevice *device)
{
    // The guard keeps the count from wrapping below zero.
    if (device->liveResources > 0)
        device->liveResources--;
    // The caller may have released the device already, and then the last resource to go frees it
    // here.
    if (device->references == 0 && device->liveResources == 0)
        DeviceFree(device);
}

// The executor a device without a factory draws through (see PlatD3dChooseRenderer),
// opened, and the renderer's text telling which it is and why; false with the reason in
// the error text, and *lackedMemory set when GL failed for want of video memory.
bool OpenChosenExecutor(const PlatD3dPresentParameters *parameters, PlatD3dExecutor **out, char *text,
                        size_t textSize, bool *lackedMemory)
{
    // Either null or a name from the platform layer; below it is compared only with "processor"
    // and, in PlatD3dChooseRenderer, with "gl".
    const char *wanted = PlatWinWantedRenderer();
    PlatD3dRendererFacts facts = {};
    facts.wanted = wanted;
    facts.window = parameters->deviceWindow != nullptr;
    facts.multiSampleType = parameters->multiSampleType;
    // A window made without GL (GL would draw on the processor there) is not asked for it.
    bool glLeftOut = facts.window && !PlatWinHasGL((PlatWindow *)parameters->deviceWindow);
    PlatD3dExecutor *gl = nullptr;
    // GL is tried unless "processor" is asked for, so a null name or "gl" both try it.
    bool glAsked = !(wanted && strcmp(wanted, "processor") == 0);
    char glText[256] = "";
    // glText starts as the reason GL was not tried (empty when it is tried). It is later replaced
    // by GL's renderer text or its error text, and it feeds the renderer text and error messages
    // below.
    snprintf(glText, sizeof(glText), "%s", !glAsked ? "not asked for" : glLeftOut ? "the window has no GL" : "");
    if (glAsked && !glLeftOut)
    {
        gl = PlatD3dCreateGLExecutor(parameters);
        // glOpened stays false both when no GL executor could be made and when Open fails.
        facts.glOpened = gl && gl->Open(*parameters);
        if (facts.glOpened)
        {
            snprintf(glText, sizeof(glText), "%s", gl->GetRendererText());
            facts.softwareGL = gl->DrawsOnProcessor();
        }
        else
        {
            snprintf(glText, sizeof(glText), "%s", PlatD3dGetErrorText());
            // Told only should nothing else draw instead.
            *lackedMemory = gl && gl->LackedMemory();
            // A failed GL executor is deleted here, so from this point a null gl means no GL is
            // available.
            delete gl;
            gl = nullptr;
        }
    }
    // Asked only where the answer counts: the window's shared memory is made for it.
    if (facts.window && (!facts.glOpened || facts.softwareGL))
    {
        PlatWindow *window = (PlatWindow *)parameters->deviceWindow;
        int32_t drawableWidth = 0, drawableHeight = 0;
        // The drawable size found for GL's picture is what CanShowPixels is asked about.
        PlatWinGLGetPicturePlace(window, &drawableWidth, &drawableHeight, nullptr);
        facts.canShowPixels = PlatWinCanShowPixels(window, drawableWidth, drawableHeight);
    }
    // When GL is chosen but did not open (for example when "gl" is asked for and the open failed),
    // the error text set by the failed open stays as the reason unless the window simply had no
    // GL.
    if (PlatD3dChooseRenderer(facts) == PLAT_RENDERER_GL)
    {
        if (!gl)
        {
            // GL asked for on a window made without it: the reason is ours to tell.
            if (glLeftOut)
                PlatD3dSetErrorText("No GL: %s", glText);
            return false;
        }
        *out = gl;
        return true;
    }
    // A full-screen device shows a picture of its back buffer's size on the whole display:
    // GL, when it opened, has set the window so.
    PlatWindow *window = (PlatWindow *)parameters->deviceWindow;
    int32_t clientWidth = 0, clientHeight = 0;
    PlatWinGetClientSize(window, &clientWidth, &clientHeight);
    // Only when no GL opened, a window exists, the device is full screen and the client size
    // differs. For example, an 800x600 back buffer in a 1024x768 client switches the window mode;
    // a 640x480 client with a 640x480 back buffer needs no call.
    if (!gl && window && !parameters->windowed &&
        (clientWidth != (int32_t)parameters->backBufferWidth || clientHeight != (int32_t)parameters->backBufferHeight) &&
        !PlatWinSetWindowMode(window, true, (int32_t)parameters->backBufferWidth, (int32_t)parameters->backBufferHeight))
    {
        PlatD3dSetErrorText("No full screen at %ux%u: %s", parameters->backBufferWidth, parameters->backBufferHeight,
                            PlatWinGetErrorText());
        return false;
    }
    // The processor's executor opens before GL's closes: should it fail, GL goes on.
    PlatD3dExecutor *processor = PlatD3dCreateSoftExecutor(parameters);
    // When the processor cannot open, an opened GL is used after all, even though the choice
    // preferred the processor.
    if (!processor || !processor->Open(*parameters))
    {
        delete processor;
        if (gl)
        {
            *out = gl;
            return true;
        }
        char processorText[256];
        snprintf(processorText, sizeof(processorText), "%s", PlatD3dGetErrorText());
        PlatD3dSetErrorText("No GL (%s), nor drawing on the processor (%s)", glText, processorText);
        return false;
    }
    // GL is dropped only now that the processor's executor is known to work.
    delete gl;
    // The first matching reason wins, in this order: a named renderer, a window without GL, GL
    // failing to open, and GL drawing on the processor.
    if (facts.wanted)
        snprintf(text, textSize, "%s, as PLINX_RENDERER=processor asks", processor->GetRendererText());
    else if (glLeftOut)
        snprintf(text, textSize, "%s, GL not loaded: the display would draw it on the processor too",
                 processor->GetRendererText());
    else if (!facts.glOpened)
        snprintf(text, textSize, "%s, GL not opened (%s)", processor->GetRendererText(), glText);
    else
        snprintf(text, textSize, "%s, in place of the software GL renderer %s", processor->GetRendererText(), glText);
    *out = processor;
    return true;
}

// Brings a new executor into the state the device reports. It sends the mirrored render states,
// transforms, viewport, scissor and material, plus fixed stage and sampler defaults that the
// device does not mirror. Stage 0 modulates the texture with the current colour and takes its
// alpha from the texture; all later stages are disabled, with wrap addressing, point filtering and
// no mip filter. It must run after device->executor holds its final, possibly wrapped, executor.
void SendDefaults(PlatD3dDevice *device)
{
    PlatD3dExecutor *executor = device->executor;
    // Starts at 1 because state 0 is not a valid state.
    for (uint32_t state = 1; state < PLAT_RS_COUNT; state++)
        executor->SetRenderState((PlatD3dRenderState)state, device->renderStates[state]);
    for (uint32_t stage = 0; stage < MAX_STAGES; stage++)
    {
        bool first = stage == 0;
        executor->SetTextureStageState(stage, PLAT_TSS_COLOROP, first ? PLAT_TOP_MODULATE : PLAT_TOP_DISABLE);
        executor->SetTextureStageState(stage, PLAT_TSS_COLORARG1, PLAT_TA_TEXTURE);
        executor->SetTextureStageState(stage, PLAT_TSS_COLORARG2, PLAT_TA_CURRENT);
        executor->SetTextureStageState(stage, PLAT_TSS_ALPHAOP, first ? PLAT_TOP_SELECTARG1 : PLAT_TOP_DISABLE);
        executor->SetTextureStageState(stage, PLAT_TSS_ALPHAARG1, PLAT_TA_TEXTURE);
        executor->SetTextureStageState(stage, PLAT_TSS_ALPHAARG2, PLAT_TA_CURRENT);
        executor->SetSamplerState(stage, PLAT_SAMP_ADDRESSU, PLAT_TADDRESS_WRAP);
        executor->SetSamplerState(stage, PLAT_SAMP_ADDRESSV, PLAT_TADDRESS_WRAP);
        executor->SetSamplerState(stage, PLAT_SAMP_MAGFILTER, PLAT_TEXF_POINT);
        executor->SetSamplerState(stage, PLAT_SAMP_MINFILTER, PLAT_TEXF_POINT);
        executor->SetSamplerState(stage, PLAT_SAMP_MIPFILTER, PLAT_TEXF_NONE);
    }
    executor->SetTransform(PLAT_TS_WORLD, device->world);
    executor->SetTransform(PLAT_TS_VIEW, device->view);
    executor->SetTransform(PLAT_TS_PROJECTION, device->projection);
    executor->SetViewport(device->viewport);
    executor->SetScissorRect(device->scissor);
    executor->SetMaterial(device->material);
}
} // namespace

// ---- Device creation and release ------------------------------------------------------

PlatD3dRenderer PlatD3dChooseRenderer(const PlatD3dRendererFacts &facts)
{
    // Rules in order: "gl" forces GL; "processor", or GL failing to open, gives the processor. For
    // example, software GL on a window with multiSampleType 4 stays on GL, because the processor's
    // executor cannot multisample.
    if (facts.wanted && strcmp(facts.wanted, "gl") == 0)
        return PLAT_RENDERER_GL;
    if ((facts.wanted && strcmp(facts.wanted, "processor") == 0) || !facts.glOpened)
        return PLAT_RENDERER_PROCESSOR;
    // The processor's executor does not multisample, and shows only through shared memory.
    if (facts.softwareGL && facts.window && facts.multiSampleType < 2 && facts.canShowPixels)
        return PLAT_RENDERER_PROCESSOR;
    return PLAT_RENDERER_GL;
}

bool PlatD3dDeviceGetDamageStats(PlatD3dDevice *device, PlatD3dDamageStats *out)
{
    // A null device gives false without asking the executor.
    return device && PlatD3dGetDamageStats(device->executor, out);
}

void PlatD3dSetExecutorFactory(PlatD3dExecutorFactory factory)
{
    // Only devices created after this call are affected; a null factory brings back the choice in
    // OpenChosenExecutor.
    s_device.factory = factory;
}

void PlatD3dSimulateDeviceLoss(bool lost)
{
    // Checked before any executor check, by both TestCooperativeLevel and Present, for every
    // device.
    s_device.simulatedLoss = lost;
}

PlatD3dExecutor *PlatD3dDeviceGetExecutor(PlatD3dDevice *device)
{
    return device ? device->executor : nullptr;
}

PlatResult PlatD3dCreateDevice(PlatD3d *d3d, uint32_t adapter, PlatD3dDeviceType type, void *focusWindow,
                               uint32_t behaviourFlags, PlatD3dPresentParameters *parameters, PlatD3dDevice **out)
{
    // Cleared first, so every failure below leaves the caller with null.
    if (out)
        *out = nullptr;
    if (!d3d || !parameters || !out || adapter >= d3d->display.adapterCount)
        return PLAT_D3DERR_INVALIDCALL;
    PlatD3dCaps caps;
    // Caps are fetched before the parameters are touched, so a failure here leaves the caller's
    // parameters as they were.
    PlatResult result = PlatD3dGetDeviceCaps(d3d, adapter, type, &caps);
    if (result != PLAT_D3D_OK)
        return result;
    const PlatD3dFakeAdapter &info = d3d->display.adapters[adapter];
    // The caller's parameters are written back. A zero in either dimension replaces both, so 800x0
    // becomes 640x480.
    if (parameters->backBufferWidth == 0 || parameters->backBufferHeight == 0)
    {
        parameters->backBufferWidth = 640;
        parameters->backBufferHeight = 480;
    }
    if (parameters->backBufferFormat == PLAT_FMT_UNKNOWN)
        parameters->backBufferFormat = info.desktop.format;
    if (parameters->backBufferCount == 0)
        parameters->backBufferCount = 1;
    // Full screen needs an exact width and height match in the adapter's mode list; no other field
    // of the mode is compared.
    if (!parameters->windowed)
    {
        bool found = false;
        for (uint32_t i = 0; i < info.modeCount && !found; i++)
            found = info.modes[i].width == parameters->backBufferWidth &&
                    info.modes[i].height == parameters->backBufferHeight;
        if (!found)
        {
            PlatD3dSetErrorText("No display mode of %ux%u", parameters->backBufferWidth,
                                parameters->backBufferHeight);
            return PLAT_D3DERR_INVALIDCALL;
        }
    }
    uint32_t levels = 0;
    // Quality must be below the level count offered for the type: with 2 levels, qualities 0 and 1
    // pass and 2 fails.
    if (!PlatD3dIsOfferedMultiSample(info, parameters->multiSampleType, &levels) ||
        parameters->multiSampleQuality >= levels)
    {
        PlatD3dSetErrorText("Multisample type %u quality %u not offered", parameters->multiSampleType,
                            parameters->multiSampleQuality);
        return PLAT_D3DERR_INVALIDCALL;
    }

    PlatD3dExecutor *executor = nullptr;
    char rendererText[sizeof(PlatD3dDevice::rendererText)] = "";
    bool lackedMemory = false;
    // The factory path leaves rendererText empty, so GetRendererText falls back to the executor's
    // own text.
    if (s_device.factory)
    {
        executor = s_device.factory(parameters);
        if (!executor)
            return PLAT_D3DERR_NOTAVAILABLE;
        if (!executor->Open(*parameters))
        {
            lackedMemory = executor->LackedMemory();
            delete executor;
            return lackedMemory ? PLAT_D3DERR_OUTOFVIDEOMEMORY : PLAT_D3DERR_NOTAVAILABLE;
        }
    }
    else if (!OpenChosenExecutor(parameters, &executor, rendererText, sizeof(rendererText), &lackedMemory))
        return lackedMemory ? PLAT_D3DERR_OUTOFVIDEOMEMORY : PLAT_D3DERR_NOTAVAILABLE;
    // A back buffer that keeps its pixels is drawn again only where frames change; the
    // variable turns that off (every frame drawn whole).
    const char *whole = getenv("PLINX_DRAW_WHOLE_FRAMES");
    // The damage executor wraps only executors that keep the back buffer. Any non-empty value
    // other than "0" (for example "1") turns it off; "0" or an empty value keeps it.
    if (executor->KeepsBackBuffer() && !(whole && whole[0] && strcmp(whole, "0") != 0))
        executor = PlatD3dCreateDamageExecutor(executor, parameters->backBufferWidth, parameters->backBufferHeight);

    // Value-initialised, so inScene, lost, presentFailed, textures, fvf, stream, the offsets and
    // the material all start at zero or null.
    PlatD3dDevice *device = new PlatD3dDevice();
    device->references = 1;
    device->executor = executor;
    snprintf(device->rendererText, sizeof(device->rendererText), "%s", rendererText);
    device->parameters = *parameters;
    device->caps = caps;
    uint32_t *rs = device->renderStates;
    // Depth testing starts on only when an automatic depth-stencil buffer was asked for.
    rs[PLAT_RS_ZENABLE] = parameters->enableAutoDepthStencil ? 1 : 0;
    rs[PLAT_RS_ZWRITEENABLE] = 1;
    rs[PLAT_RS_LIGHTING] = 1;
    rs[PLAT_RS_CULLMODE] = PLAT_CULL_CCW;
    rs[PLAT_RS_SRCBLEND] = PLAT_BLEND_ONE;
    rs[PLAT_RS_DESTBLEND] = PLAT_BLEND_ZERO;
    rs[PLAT_RS_ALPHABLENDENABLE] = 0;
    rs[PLAT_RS_SCISSORTESTENABLE] = 0;
    rs[PLAT_RS_MULTISAMPLEANTIALIAS] = 1;
    rs[PLAT_RS_SPECULARENABLE] = 0;
    rs[PLAT_RS_LOCALVIEWER] = 1;
    rs[PLAT_RS_AMBIENT] = 0;
    rs[PLAT_RS_DIFFUSEMATERIALSOURCE] = PLAT_MCS_COLOR1;
    rs[PLAT_RS_AMBIENTMATERIALSOURCE] = PLAT_MCS_MATERIAL;
    rs[PLAT_RS_EMISSIVEMATERIALSOURCE] = PLAT_MCS_MATERIAL;
    PlatD3dxMatrixIdentity(&device->world);
    PlatD3dxMatrixIdentity(&device->view);
    PlatD3dxMatrixIdentity(&device->projection);
    // The viewport and scissor cover the whole back buffer, with depth running from 0 to 1.
    device->viewport = {0, 0, parameters->backBufferWidth, parameters->backBufferHeight, 0.0f, 1.0f};
    device->scissor = {0, 0, (int32_t)parameters->backBufferWidth, (int32_t)parameters->backBufferHeight};
    // Sent after every field is filled, so the executor starts from exactly the state that the
    // getters report.
    SendDefaults(device);
    *out = device;
    return PLAT_D3D_OK;
}

uint32_t PlatD3dDeviceRelease(PlatD3dDevice *device)
{
    // A release after the count has reached zero does nothing and returns 0.
    if (!device || device->references == 0)
        return 0;
    device->references--;
    // The count returned includes live resources. For example, with one caller reference and two
    // textures, this release returns 2 and the device stays until both textures are released.
    uint32_t left = device->references + device->liveResources;
    if (left == 0)
        DeviceFree(device);
    return left;
}

PlatResult PlatD3dDeviceTestCooperativeLevel(PlatD3dDevice *device)
{
    if (!device)
        return PLAT_D3DERR_INVALIDCALL;
    // A simulated loss reports DEVICELOST without marking the device lost, so clearing the
    // simulation lets the device carry on.
    if (s_device.simulatedLoss)
        return PLAT_D3DERR_DEVICELOST;
    switch (device->executor->CheckLoss())
    {
    case PLAT_LOSS_UNDER_WAY:
        // While a loss is still under way it reports DEVICELOST; once it is over it reports
        // DEVICENOTRESET. Nothing in this file clears lost, so that answer stays for the device's
        // life.
        device->lost = true;
        return PLAT_D3DERR_DEVICELOST;
    case PLAT_LOSS_OVER:
        device->lost = true;
        break;
    case PLAT_LOSS_NONE:
        break;
    }
    return device->lost ? PLAT_D3DERR_DEVICENOTRESET : PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceGetDeviceCaps(PlatD3dDevice *device, PlatD3dCaps *out)
{
    if (!device || !out)
        return PLAT_D3DERR_INVALIDCALL;
    *out = device->caps;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceGetBackBufferDesc(PlatD3dDevice *device, uint32_t index, PlatD3dSurfaceDesc *out)
{
    // The device has just one back buffer, index 0.
    if (!device || !out || index != 0)
        return PLAT_D3DERR_INVALIDCALL;
    memset(out, 0, sizeof(*out));
    out->format = device->parameters.backBufferFormat;
    out->type = PLAT_RTYPE_SURFACE;
    out->usage = PLAT_USAGE_RENDERTARGET;
    out->pool = PLAT_POOL_DEFAULT;
    out->multiSampleType = device->parameters.multiSampleType;
    out->multiSampleQuality = device->parameters.multiSampleQuality;
    out->width = device->parameters.backBufferWidth;
    out->height = device->parameters.backBufferHeight;
    return PLAT_D3D_OK;
}

const char *PlatD3dDeviceGetRendererText(PlatD3dDevice *device)
{
    if (!device)
        return "";
    // An empty rendererText (always the case on the factory path) falls back to the executor's
    // text.
    return device->rendererText[0] ? device->rendererText : device->executor->GetRendererText();
}

// ---- Frame --------------------------------------------------------------------------------

PlatResult PlatD3dDeviceBeginScene(PlatD3dDevice *device)
{
    // A nested BeginScene is rejected and leaves the scene open.
    if (!device || device->inScene)
        return PLAT_D3DERR_INVALIDCALL;
    device->inScene = true;
    device->executor->BeginScene();
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceEndScene(PlatD3dDevice *device)
{
    if (!device || !device->inScene)
        return PLAT_D3DERR_INVALIDCALL;
    device->inScene = false;
    device->executor->EndScene();
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceClear(PlatD3dDevice *device, uint32_t rectCount, const PlatD3dRect *rects, uint32_t flags,
                              uint32_t colour, float z, uint32_t stencil)
{
    if (!device || (rectCount > 0 && !rects))
        return PLAT_D3DERR_INVALIDCALL;
    // A depth clear is refused on a device made without an automatic depth-stencil buffer.
    if ((flags & PLAT_CLEAR_ZBUFFER) && !device->parameters.enableAutoDepthStencil)
        return PLAT_D3DERR_INVALIDCALL;
    const PlatD3dViewport &vp = device->viewport;
    // The viewport as a rectangle. For example, x=10, y=20, width=100, height=50 gives {10, 20,
    // 110, 70}.
    PlatD3dRect whole = {(int32_t)vp.x, (int32_t)vp.y, (int32_t)(vp.x + vp.width), (int32_t)(vp.y + vp.height)};
    // With no rectangles, the whole viewport is cleared once.
    if (rectCount == 0)
    {
        device->executor->Clear(whole, flags, colour, z);
        return PLAT_D3D_OK;
    }
    for (uint32_t i = 0; i < rectCount; i++)
    {
        // Each rectangle is clipped to the viewport, and any that clip to nothing are skipped.
        // With the viewport above, {0, 0, 50, 50} clears {10, 20, 50, 50}, while {200, 200, 300,
        // 300} clears nothing.
        PlatD3dRect part = rects[i];
        part.left = part.left > whole.left ? part.left : whole.left;
        part.top = part.top > whole.top ? part.top : whole.top;
        part.right = part.right < whole.right ? part.right : whole.right;
        part.bottom = part.bottom < whole.bottom ? part.bottom : whole.bottom;
        if (part.right > part.left && part.bottom > part.top)
            device->executor->Clear(part, flags, colour, z);
    }
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDevicePresent(PlatD3dDevice *device)
{
    if (!device || device->inScene)
        return PLAT_D3DERR_INVALIDCALL;
    // A reset is asked about before the present: a lost context shows nothing.
    if (s_device.simulatedLoss || device->lost || device->executor->CheckLoss() != PLAT_LOSS_NONE)
    {
        device->lost = true;
        return PLAT_D3DERR_DEVICELOST;
    }
    // A good present ends any run of failures.
    if (device->executor->Present())
    {
        device->presentFailed = false;
        return PLAT_D3D_OK;
    }
    // A failure between good presents is the frame's alone and is told as the driver's;
    // presents failing one after another (or a reset found after one) are a device that
    // no longer shows, which is made anew rather than told as failing every frame.
    if (device->presentFailed || device->executor->CheckLoss() != PLAT_LOSS_NONE)
    {
        device->lost = true;
        return PLAT_D3DERR_DEVICELOST;
    }
    // The first failure is reported as a driver error. A second failure in a row takes the branch
    // above and marks the device lost.
    device->presentFailed = true;
    return PLAT_D3DERR_DRIVERINTERNALERROR;
}

PlatResult PlatD3dDeviceReadBackBuffer(PlatD3dDevice *device, uint32_t *pixels, uint32_t width, uint32_t height)
{
    // The caller's buffer must match the back buffer's exact size, as width x height 32-bit
    // pixels.
    if (!device || !pixels || width != device->parameters.backBufferWidth ||
        height != device->parameters.backBufferHeight)
        return PLAT_D3DERR_INVALIDCALL;
    return device->executor->ReadBackBuffer(pixels, width, height) ? PLAT_D3D_OK : PLAT_D3DERR_NOTAVAILABLE;
}

// ---- State ----------------------------------------------------------------------------------

PlatResult PlatD3dDeviceSetRenderState(PlatD3dDevice *device, PlatD3dRenderState state, uint32_t value)
{
    // Stored before it is forwarded, so the getter returns the last value accepted even if the
    // executor ignores it.
    if (!device || state == 0 || state >= PLAT_RS_COUNT)
        return PLAT_D3DERR_INVALIDCALL;
    device->renderStates[state] = value;
    device->executor->SetRenderState(state, value);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceGetRenderState(PlatD3dDevice *device, PlatD3dRenderState state, uint32_t *value)
{
    if (!device || !value || state == 0 || state >= PLAT_RS_COUNT)
        return PLAT_D3DERR_INVALIDCALL;
    *value = device->renderStates[state];
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceSetTextureStageState(PlatD3dDevice *device, uint32_t stage, PlatD3dStageState type,
                                             uint32_t value)
{
    // Stage states go straight to the executor and are not mirrored, so they cannot be read back.
    if (!device || stage >= MAX_STAGES || type == 0 || type >= PLAT_TSS_COUNT)
        return PLAT_D3DERR_INVALIDCALL;
    device->executor->SetTextureStageState(stage, type, value);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceSetSamplerState(PlatD3dDevice *device, uint32_t sampler, PlatD3dSamplerState type,
                                        uint32_t value)
{
    if (!device || sampler >= MAX_STAGES || type == 0 || type >= PLAT_SAMP_COUNT)
        return PLAT_D3DERR_INVALIDCALL;
    device->executor->SetSamplerState(sampler, type, value);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceSetTransform(PlatD3dDevice *device, PlatD3dTransform which, const PlatMatrix *matrix)
{
    if (!device || !matrix)
        return PLAT_D3DERR_INVALIDCALL;
    // An unknown transform is rejected before anything is stored or sent.
    switch (which)
    {
    case PLAT_TS_WORLD:
        device->world = *matrix;
        break;
    case PLAT_TS_VIEW:
        device->view = *matrix;
        break;
    case PLAT_TS_PROJECTION:
        device->projection = *matrix;
        break;
    default:
        return PLAT_D3DERR_INVALIDCALL;
    }
    device->executor->SetTransform(which, *matrix);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceGetTransform(PlatD3dDevice *device, PlatD3dTransform which, PlatMatrix *out)
{
    if (!device || !out)
        return PLAT_D3DERR_INVALIDCALL;
    switch (which)
    {
    case PLAT_TS_WORLD:
        *out = device->world;
        return PLAT_D3D_OK;
    case PLAT_TS_VIEW:
        *out = device->view;
        return PLAT_D3D_OK;
    case PLAT_TS_PROJECTION:
        *out = device->projection;
        return PLAT_D3D_OK;
    default:
        return PLAT_D3DERR_INVALIDCALL;
    }
}

PlatResult PlatD3dDeviceSetViewport(PlatD3dDevice *device, const PlatD3dViewport *viewport)
{
    if (!device || !viewport)
        return PLAT_D3DERR_INVALIDCALL;
    const PlatD3dPresentParameters &p = device->parameters;
    // A viewport must lie inside the back buffer and have some area.
    if (viewport->width == 0 || viewport->height == 0 || viewport->x >= p.backBufferWidth ||
        viewport->y >= p.backBufferHeight || viewport->width > p.backBufferWidth - viewport->x ||
        viewport->height > p.backBufferHeight - viewport->y || viewport->minZ < 0.0f || viewport->maxZ > 1.0f ||
        viewport->minZ > viewport->maxZ)
        return PLAT_D3DERR_INVALIDCALL;
    device->viewport = *viewport;
    device->executor->SetViewport(*viewport);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceGetViewport(PlatD3dDevice *device, PlatD3dViewport *out)
{
    if (!device || !out)
        return PLAT_D3DERR_INVALIDCALL;
    *out = device->viewport;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceSetScissorRect(PlatD3dDevice *device, const PlatD3dRect *rect)
{
    if (!device || !rect)
        return PLAT_D3DERR_INVALIDCALL;
    PlatD3dRect clipped = *rect;
    int32_t width = (int32_t)device->parameters.backBufferWidth;
    int32_t height = (int32_t)device->parameters.backBufferHeight;
    // Clamped, not rejected. On 640x480, {-10, 5, 700, 2} becomes {0, 5, 640, 5}: bottom is raised
    // to top, which leaves an empty scissor.
    clipped.left = clipped.left < 0 ? 0 : (clipped.left > width ? width : clipped.left);
    clipped.right = clipped.right < clipped.left ? clipped.left : (clipped.right > width ? width : clipped.right);
    clipped.top = clipped.top < 0 ? 0 : (clipped.top > height ? height : clipped.top);
    clipped.bottom = clipped.bottom < clipped.top ? clipped.top : (clipped.bottom > height ? height : clipped.bottom);
    device->scissor = clipped;
    device->executor->SetScissorRect(clipped);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceSetMaterial(PlatD3dDevice *device, const PlatD3dMaterial *material)
{
    if (!device || !material)
        return PLAT_D3DERR_INVALIDCALL;
    device->material = *material;
    device->executor->SetMaterial(*material);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceSetTexture(PlatD3dDevice *device, uint32_t stage, PlatD3dTexture *texture)
{
    // A texture from another device is rejected. The binding holds no reference, and the executor
    // gets the texture's id, or 0 for none.
    if (!device || stage >= MAX_STAGES || (texture && texture->device != device))
        return PLAT_D3DERR_INVALIDCALL;
    device->textures[stage] = texture;
    device->executor->SetTexture(stage, texture ? texture->executorId : 0);
    return PLAT_D3D_OK;
}

// ---- Drawing ----------------------------------------------------------------------------

PlatResult PlatD3dDeviceSetFVF(PlatD3dDevice *device, uint32_t fvf)
{
    if (!device)
        return PLAT_D3DERR_INVALIDCALL;
    // Not checked here: each draw refuses a format whose VertexSize is 0 or larger than the
    // stride.
    device->fvf = fvf;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceSetStreamSource(PlatD3dDevice *device, uint32_t stream, PlatD3dVertexBuffer *buffer,
                                        uint32_t offset, uint32_t stride)
{
    // Only stream 0 exists. Offset and stride are checked later, against the buffer's length, at
    // draw time.
    if (!device || stream != 0 || (buffer && buffer->device != device))
        return PLAT_D3DERR_INVALIDCALL;
    device->stream = buffer;
    device->streamOffset = offset;
    device->streamStride = stride;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceDrawPrimitive(PlatD3dDevice *device, PlatD3dPrimitive type, uint32_t startVertex,
                                      uint32_t primitiveCount)
{
    if (!device || !device->stream || !device->inScene)
        return PLAT_D3DERR_INVALIDCALL;
    uint32_t count = VertexCount(type, primitiveCount);
    uint32_t stride = device->streamStride;
    // The stride must cover a whole vertex; a locked buffer cannot be drawn from.
    if (count == 0 || stride < VertexSize(device->fvf) || VertexSize(device->fvf) == 0 || device->stream->locked)
        return PLAT_D3DERR_INVALIDCALL;
    // The byte range is worked out in 64 bits so it cannot wrap. For example, offset 0, stride 36,
    // startVertex 2 and 2 listed triangles give start 72, and 6 vertices end at byte 288, so the
    // buffer needs at least 288 bytes.
    uint64_t start = device->streamOffset + (uint64_t)startVertex * stride;
    if (start + (uint64_t)count * stride > device->stream->length)
        return PLAT_D3DERR_INVALIDCALL;
    device->executor->Draw(type, device->fvf, stride, device->stream->data + start, count);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceDrawPrimitiveUP(PlatD3dDevice *device, PlatD3dPrimitive type, uint32_t primitiveCount,
                                        const void *vertices, uint32_t stride)
{
    if (!device || !vertices || !device->inScene)
        return PLAT_D3DERR_INVALIDCALL;
    uint32_t count = VertexCount(type, primitiveCount);
    // The caller's array cannot be measured, so only the vertex count, the format and the stride
    // are checked.
    if (count == 0 || VertexSize(device->fvf) == 0 || stride < VertexSize(device->fvf))
        return PLAT_D3DERR_INVALIDCALL;
    device->executor->Draw(type, device->fvf, stride, vertices, count);
    // After a draw from the caller's array the stream is unbound, so a later DrawPrimitive needs
    // SetStreamSource again.
    device->stream = nullptr;
    return PLAT_D3D_OK;
}

// ---- Resources ----------------------------------------------------------------------------

PlatResult PlatD3dDeviceCreateVertexBuffer(PlatD3dDevice *device, uint32_t length, uint32_t usage, uint32_t fvf,
                                           PlatD3dPool pool, PlatD3dVertexBuffer **out)
{
    if (out)
        *out = nullptr;
    // With fvf 0 the length is not measured against a vertex; otherwise the buffer must hold at
    // least one vertex.
    if (!device || !out || length == 0 || (fvf != 0 && length < VertexSize(fvf)))
        return PLAT_D3DERR_INVALIDCALL;
    uint8_t *data = (uint8_t *)calloc(1, length);
    if (!data)
        return PLAT_E_OUTOFMEMORY;
    PlatD3dVertexBuffer *buffer = new PlatD3dVertexBuffer();
    buffer->device = device;
    buffer->references = 1;
    buffer->length = length;
    buffer->fvf = fvf;
    buffer->data = data;
    // The device now outlives its own release until this buffer's last release.
    device->liveResources++;
    *out = buffer;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dVertexBufferLock(PlatD3dVertexBuffer *buffer, uint32_t offset, uint32_t size, void **data,
                                   uint32_t flags)
{
    // The end is checked without wrapping. With length 100, offset 40 and size 60 pass, size 61
    // fails, and size 0 skips the size check.
    if (!buffer || !data || buffer->locked || offset > buffer->length ||
        (size > 0 && size > buffer->length - offset))
        return PLAT_D3DERR_INVALIDCALL;
    buffer->locked = true;
    *data = buffer->data + offset;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dVertexBufferUnlock(PlatD3dVertexBuffer *buffer)
{
    if (!buffer || !buffer->locked)
        return PLAT_D3DERR_INVALIDCALL;
    buffer->locked = false;
    return PLAT_D3D_OK;
}

void PlatD3dVertexBufferAskFor(const PlatD3dVertexBuffer *buffer, bool vertices)
{
    if (!buffer)
        return;
    // Only a cache hint: false asks for the buffer's record, true for its vertex data; no state
    // changes.
    if (!vertices)
        __builtin_prefetch(buffer);
    else if (buffer->data)
        __builtin_prefetch(buffer->data);
}

uint32_t PlatD3dVertexBufferRelease(PlatD3dVertexBuffer *buffer)
{
    if (!buffer || buffer->references == 0)
        return 0;
    if (--buffer->references > 0)
        return buffer->references;
    PlatD3dDevice *device = buffer->device;
    // A stream still bound to this buffer is unbound before the data it points into is freed.
    if (device->stream == buffer)
        device->stream = nullptr;
    free(buffer->data);
    delete buffer;
    DeviceDropResource(device);
    return 0;
}

// The texture's contents stay with the executor alone when it can give them back; a lock
// reads them again.
static void DropCopy(PlatD3dTexture *texture)
{
    // Where the executor cannot read textures back, this copy is the only readable copy of the
    // contents, so it stays.
    if (!texture->device->executor->CanReadTextures())
        return;
    free(texture->pixels);
    texture->pixels = nullptr;
}

// A texture whose first contents are `given` (width x height x 4 bytes, B, G, R, A), or all
// zero when none are given. The given contents go to the executor in one upload; the device
// copies them only where the executor cannot give them back.
static PlatResult MakeTexture(PlatD3dDevice *device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                              PlatD3dFormat format, PlatD3dPool pool, const uint8_t *given, PlatD3dTexture **out)
{
    if (out)
        *out = nullptr;
    // Only a single level is made: a levels value of 0 or 1 passes.
    if (!device || !out || width == 0 || height == 0 || width > device->caps.maxTextureWidth ||
        height > device->caps.maxTextureHeight || levels > 1)
        return PLAT_D3DERR_INVALIDCALL;
    if (format != PLAT_FMT_A8R8G8B8 && format != PLAT_FMT_X8R8G8B8)
        return PLAT_D3DERR_WRONGTEXTUREFORMAT;
    size_t bytes = (size_t)width * height * 4;
    bool keepCopy = !device->executor->CanReadTextures();
    uint8_t *pixels = nullptr;
    // A CPU buffer is made for a blank texture (zeros to upload) or when a copy must be kept.
    // Given contents with an executor that can read them back are uploaded straight from the
    // caller's memory.
    if (!given || keepCopy)
    {
        pixels = (uint8_t *)(given ? malloc(bytes) : calloc(bytes, 1));
        if (!pixels)
            return PLAT_E_OUTOFMEMORY;
        if (given)
            memcpy(pixels, given, bytes);
    }
    PlatD3dTexture *texture = new PlatD3dTexture();
    texture->device = device;
    texture->references = 1;
    texture->width = width;
    texture->height = height;
    texture->format = format;
    texture->pool = pool;
    texture->usage = usage;
    // Marks contents known to be zero, so the first lock can calloc instead of reading back.
    texture->blank = given == nullptr;
    texture->pixels = pixels;
    texture->executorId = device->executor->CreateTexture(width, height, format);
    // The upload happens before DropCopy, so an executor that can read textures holds the only
    // copy afterwards and pixels is null.
    device->executor->UpdateTexture(texture->executorId, given ? given : pixels);
    DropCopy(texture);
    device->liveResources++;
    *out = texture;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceCreateTexture(PlatD3dDevice *device, uint32_t width, uint32_t height, uint32_t levels,
                                      uint32_t usage, PlatD3dFormat format, PlatD3dPool pool, PlatD3dTexture **out)
{
    return MakeTexture(device, width, height, levels, usage, format, pool, nullptr, out);
}

PlatResult PlatD3dDeviceCreateTextureFrom(PlatD3dDevice *device, uint32_t width, uint32_t height, uint32_t usage,
                                          PlatD3dFormat format, PlatD3dPool pool, const uint8_t *pixels,
                                          PlatD3dTexture **out)
{
    // Refused here because MakeTexture would take a null pointer to mean a blank texture.
    if (!pixels)
    {
        if (out)
            *out = nullptr;
        return PLAT_D3DERR_INVALIDCALL;
    }
    return MakeTexture(device, width, height, 1, usage, format, pool, pixels, out);
}

PlatResult PlatD3dTextureGetLevelDesc(PlatD3dTexture *texture, uint32_t level, PlatD3dSurfaceDesc *out)
{
    if (!texture || !out || level != 0)
        return PLAT_D3DERR_INVALIDCALL;
    memset(out, 0, sizeof(*out));
    out->format = texture->format;
    out->type = PLAT_RTYPE_SURFACE;
    out->usage = texture->usage;
    out->pool = texture->pool;
    out->width = texture->width;
    out->height = texture->height;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dTextureLockRect(PlatD3dTexture *texture, uint32_t level, PlatD3dLockedRect *out,
                                  const PlatD3dRect *rect, uint32_t flags)
{
    if (!texture || !out || level != 0 || texture->locked)
        return PLAT_D3DERR_INVALIDCALL;
    uint32_t x = 0, y = 0;
    if (rect)
    {
        // The rectangle must be non-empty and lie inside the texture.
        if (rect->left < 0 || rect->top < 0 || rect->right > (int32_t)texture->width ||
            rect->bottom > (int32_t)texture->height || rect->left >= rect->right || rect->top >= rect->bottom)
            return PLAT_D3DERR_INVALIDCALL;
        x = (uint32_t)rect->left;
        y = (uint32_t)rect->top;
    }
    // Without a CPU copy one is made: zeroed for a blank texture, otherwise read back from the
    // executor. A failed read frees it and reports INVALIDCALL.
    if (!texture->pixels)
    {
        // A texture not written since it was made is known to be zero: no read back.
        size_t bytes = (size_t)texture->width * texture->height * 4;
        uint8_t *pixels = (uint8_t *)(texture->blank ? calloc(bytes, 1) : malloc(bytes));
        if (!pixels)
            return PLAT_E_OUTOFMEMORY;
        if (!texture->blank && !texture->device->executor->ReadTexture(texture->executorId, pixels))
        {
            free(pixels);
            return PLAT_D3DERR_INVALIDCALL;
        }
        texture->pixels = pixels;
    }
    texture->locked = true;
    texture->readOnly = (flags & PLAT_LOCK_READONLY) != 0;
    out->pitch = (int32_t)(texture->width * 4);
    // The whole texture stays in memory, and the pointer is moved to the rectangle with a pitch of
    // full rows. For width 256, left 16 and top 8, the offset is (8*256 + 16)*4 = 8256 bytes.
    out->bits = texture->pixels + ((size_t)y * texture->width + x) * 4;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dTextureUnlockRect(PlatD3dTexture *texture, uint32_t level)
{
    if (!texture || level != 0 || !texture->locked)
        return PLAT_D3DERR_INVALIDCALL;
    texture->locked = false;
    // A read-only unlock sends nothing and keeps the copy, so the next lock needs no read back.
    if (texture->readOnly)
        return PLAT_D3D_OK;
    texture->blank = false;
    // The whole texture is uploaded, whatever rectangle was locked, and then the copy is dropped
    // if the executor can read it back.
    texture->device->executor->UpdateTexture(texture->executorId, texture->pixels);
    DropCopy(texture);
    return PLAT_D3D_OK;
}

void PlatD3dTextureAskFor(const PlatD3dTexture *texture)
{
    // Only a cache hint for the texture's record.
    if (texture)
        __builtin_prefetch(texture);
}

uint32_t PlatD3dTextureRelease(PlatD3dTexture *texture)
{
    if (!texture || texture->references == 0)
        return 0;
    if (--texture->references > 0)
        return texture->references;
    PlatD3dDevice *device = texture->device;
    // Any stage still bound to this texture is unbound on the executor before its id is destroyed.
    for (uint32_t stage = 0; stage < MAX_STAGES; stage++)
        if (device->textures[stage] == texture)
        {
            device->textures[stage] = nullptr;
            device->executor->SetTexture(stage, 0);
        }
    device->executor->DestroyTexture(texture->executorId);
    free(texture->pixels);
    delete texture;
    DeviceDropResource(device);
    return 0;
}

PlatResult PlatD3dDeviceCreateOffscreenPlainSurface(PlatD3dDevice *device, uint32_t width, uint32_t height,
                                                    PlatD3dFormat format, PlatD3dPool pool, PlatD3dSurface **out)
{
    if (out)
        *out = nullptr;
    // The size limit is a fixed 4096 rather than the caps, and a bad format gives NOTAVAILABLE
    // rather than the texture's WRONGTEXTUREFORMAT.
    if (!device || !out || width == 0 || height == 0 || width > 4096 || height > 4096)
        return PLAT_D3DERR_INVALIDCALL;
    if (format != PLAT_FMT_A8R8G8B8 && format != PLAT_FMT_X8R8G8B8)
        return PLAT_D3DERR_NOTAVAILABLE;
    uint8_t *pixels = (uint8_t *)calloc((size_t)width * height, 4);
    if (!pixels)
        return PLAT_E_OUTOFMEMORY;
    PlatD3dSurface *surface = new PlatD3dSurface();
    surface->device = device;
    surface->references = 1;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    surface->pool = pool;
    surface->pixels = pixels;
    surface->fence = device->executor->CreateFence();
    device->liveResources++;
    *out = surface;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dDeviceColorFill(PlatD3dDevice *device, PlatD3dSurface *surface, const PlatD3dRect *rect,
                                  uint32_t colour)
{
    // A locked surface cannot be filled.
    if (!device || !surface || surface->device != device || surface->locked)
        return PLAT_D3DERR_INVALIDCALL;
    PlatD3dRect area = {0, 0, (int32_t)surface->width, (int32_t)surface->height};
    if (rect)
    {
        if (rect->left < 0 || rect->top < 0 || rect->right > area.right || rect->bottom > area.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return PLAT_D3DERR_INVALIDCALL;
        area = *rect;
    }
    // The fill writes the CPU pixels directly, storing colour unchanged in each 32-bit pixel.
    for (int32_t y = area.top; y < area.bottom; y++)
    {
        uint32_t *row = (uint32_t *)(surface->pixels + (size_t)y * surface->width * 4);
        for (int32_t x = area.left; x < area.right; x++)
            row[x] = colour;
    }
    // The fill is queued behind the frame's drawing: a lock waits for it.
    device->executor->IssueFence(surface->fence);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dSurfaceGetDesc(PlatD3dSurface *surface, PlatD3dSurfaceDesc *out)
{
    if (!surface || !out)
        return PLAT_D3DERR_INVALIDCALL;
    memset(out, 0, sizeof(*out));
    out->format = surface->format;
    out->type = PLAT_RTYPE_SURFACE;
    out->pool = surface->pool;
    out->width = surface->width;
    out->height = surface->height;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dSurfaceLockRect(PlatD3dSurface *surface, PlatD3dLockedRect *out, const PlatD3dRect *rect,
                                  uint32_t flags)
{
    if (!surface || !out || surface->locked)
        return PLAT_D3DERR_INVALIDCALL;
    uint32_t x = 0, y = 0;
    if (rect)
    {
        if (rect->left < 0 || rect->top < 0 || rect->right > (int32_t)surface->width ||
            rect->bottom > (int32_t)surface->height || rect->left >= rect->right || rect->top >= rect->bottom)
            return PLAT_D3DERR_INVALIDCALL;
        x = (uint32_t)rect->left;
        y = (uint32_t)rect->top;
    }
    // A lock waits up to kSurfaceWait for the last issued fill. On timeout it returns
    // WASSTILLDRAWING and leaves the surface unlocked.
    if (!surface->device->executor->WaitFence(surface->fence, kSurfaceWait))
        return PLAT_D3DERR_WASSTILLDRAWING;
    surface->locked = true;
    out->pitch = (int32_t)(surface->width * 4);
    out->bits = surface->pixels + ((size_t)y * surface->width + x) * 4;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dSurfaceUnlockRect(PlatD3dSurface *surface)
{
    if (!surface || !surface->locked)
        return PLAT_D3DERR_INVALIDCALL;
    surface->locked = false;
    return PLAT_D3D_OK;
}

uint32_t PlatD3dSurfaceRelease(PlatD3dSurface *surface)
{
    if (!surface || surface->references == 0)
        return 0;
    if (--surface->references > 0)
        return surface->references;
    PlatD3dDevice *device = surface->device;
    device->executor->DestroyFence(surface->fence);
    free(surface->pixels);
    delete surface;
    DeviceDropResource(device);
    return 0;
}

PlatResult PlatD3dDeviceCreateQuery(PlatD3dDevice *device, PlatD3dQueryType type, PlatD3dQuery **out)
{
    if (out)
        *out = nullptr;
    if (!device)
        return PLAT_D3DERR_INVALIDCALL;
    // Only event queries exist; other types give NOTAVAILABLE before anything is made.
    if (type != PLAT_QUERYTYPE_EVENT)
        return PLAT_D3DERR_NOTAVAILABLE;
    // A null output asks only whether the type is supported.
    if (!out)
        return PLAT_D3D_OK;
    PlatD3dQuery *query = new PlatD3dQuery();
    query->device = device;
    query->references = 1;
    query->fence = device->executor->CreateFence();
    device->liveResources++;
    *out = query;
    return PLAT_D3D_OK;
}

PlatResult PlatD3dQueryIssue(PlatD3dQuery *query, uint32_t flags)
{
    // Only the end flag is accepted, and each Issue queues the fence again.
    if (!query || flags != PLAT_ISSUE_END)
        return PLAT_D3DERR_INVALIDCALL;
    query->device->executor->IssueFence(query->fence);
    return PLAT_D3D_OK;
}

PlatResult PlatD3dQueryGetData(PlatD3dQuery *query, void *data, uint32_t size, uint32_t flags)
{
    if (!query)
        return PLAT_D3DERR_INVALIDCALL;
    // The flush flag is passed on, so the executor can send queued work before answering.
    bool done = query->device->executor->IsFenceDone(query->fence, (flags & PLAT_GETDATA_FLUSH) != 0);
    // The answer is written as a 32-bit 1 or 0 only when the caller's space holds 4 bytes; the
    // returned result carries it too.
    if (data && size >= 4)
        *(uint32_t *)data = done ? 1 : 0;
    return done ? PLAT_D3D_OK : PLAT_D3D_FALSE;
}

PlatResult PlatD3dQueryWait(PlatD3dQuery *query, double seconds)
{
    if (!query)
        return PLAT_D3DERR_INVALIDCALL;
    // Returns FALSE when the fence is not done within the given seconds.
    return query->device->executor->WaitFence(query->fence, seconds) ? PLAT_D3D_OK : PLAT_D3D_FALSE;
}

uint32_t PlatD3dQueryRelease(PlatD3dQuery *query)
{
    if (!query || query->references == 0)
        return 0;
    if (--query->references > 0)
        return query->references;
    PlatD3dDevice *device = query->device;
    device->executor->DestroyFence(query->fence);
    delete query;
    // As with the other resources, the device may be freed here if it was already released.
    DeviceDropResource(device);
    return 0;
}
