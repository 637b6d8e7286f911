// The executor every device draws through: it receives each state write and draw the
// device accepted, already checked and resolved (vertex data in memory, textures by
// id). Three implementations: OpenGL 3.3 (PlatD3dCreateGLExecutor), the processor's
// (PlatD3dCreateSoftExecutor: in place of a software GL renderer) and the recorder below,
// which draws nothing and keeps a list of what it was told, for tests.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "PlatD3d9.h"

class PlatD3dExecutor
{
public:
    virtual ~PlatD3dExecutor() {}

    // Makes the back buffer of the parameters' size; false with the reason in
    // PlatD3dGetErrorText.
    virtual bool Open(const PlatD3dPresentParameters &parameters) = 0;
    // After a failed Open: true when it failed for want of video memory.
    virtual bool LackedMemory() { return false; }
    // "Renderer, version" for the log.
    virtual const char *GetRendererText() = 0;

    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void SetRenderState(PlatD3dRenderState state, uint32_t value) = 0;
    virtual void SetTextureStageState(uint32_t stage, PlatD3dStageState type, uint32_t value) = 0;
    virtual void SetSamplerState(uint32_t sampler, PlatD3dSamplerState type, uint32_t value) = 0;
    virtual void SetTransform(PlatD3dTransform which, const PlatMatrix &matrix) = 0;
    virtual void SetViewport(const PlatD3dViewport &viewport) = 0;
    virtual void SetScissorRect(const PlatD3dRect &rect) = 0;
    virtual void SetMaterial(const PlatD3dMaterial &material) = 0;
    // Texture 0 is none.
    virtual void SetTexture(uint32_t stage, uint32_t textureId) = 0;
    // Clears `rect` (back-buffer pixels, already limited to the viewport); the scissor
    // test applies when it is on.
    virtual void Clear(const PlatD3dRect &rect, uint32_t flags, uint32_t colour, float z) = 0;
    // Vertices of the given vertex format and stride.
    virtual void Draw(PlatD3dPrimitive primitive, uint32_t fvf, uint32_t stride, const void *vertices,
                      uint32_t vertexCount) = 0;

    // Textures: 32-bit pixels, bytes B, G, R, A; X8R8G8B8 samples with alpha 1.
    virtual uint32_t CreateTexture(uint32_t width, uint32_t height, PlatD3dFormat format) = 0;
    virtual void UpdateTexture(uint32_t textureId, const void *pixels) = 0;
    virtual void DestroyTexture(uint32_t textureId) = 0;
    // A texture's contents as last given, into `pixels` (its size, 32 bits a texel); false
    // where the executor cannot give them back (its device then keeps a copy of its own).
    virtual bool CanReadTextures() { return false; }
    virtual bool ReadTexture(uint32_t textureId, void *pixels)
    {
        (void)textureId;
        (void)pixels;
        return false;
    }

    // Fences mark the work sent so far; a fence not issued counts as done.
    virtual uint32_t CreateFence() = 0;
    virtual void IssueFence(uint32_t fenceId) = 0;
    virtual bool IsFenceDone(uint32_t fenceId, bool flush) = 0;
    // Waits at most `seconds`; true when the fence is done.
    virtual bool WaitFence(uint32_t fenceId, double seconds) = 0;
    virtual void DestroyFence(uint32_t fenceId) = 0;

    // Shows the back buffer (vsync per the presentation interval); false on failure.
    virtual bool Present() = 0;
    // Whether what the executor draws through was lost (the graphics processor or its
    // driver reset): a loss under way, or over (what the executor holds stays lost: only
    // a new device draws again). Asked at each present; cheap.
    virtual PlatD3dLoss CheckLoss() { return PLAT_LOSS_NONE; }
    // The rectangles of the back buffer (back-buffer pixels) the next present has to
    // show: its other pixels are as the present before showed them (none: the picture
    // did not change). Without this call before it, a present shows everything.
    virtual void ShowOnly(const PlatD3dRect *rects, uint32_t count)
    {
        (void)rects;
        (void)count;
    }
    // The back buffer as 0xAARRGGBB (alpha 255), rows top to bottom.
    virtual bool ReadBackBuffer(uint32_t *pixels, uint32_t width, uint32_t height) = 0;
    // A copy of the whole back buffer kept aside, and parts of it put back (back-buffer
    // pixels): a frame whose first draws are those of the frame before starts its
    // changed areas from them instead of drawing them again. False where the executor
    // keeps none.
    virtual bool CanKeepLayer() { return false; }
    virtual bool KeepLayer() { return false; }
    virtual bool RestoreLayer(const PlatD3dRect *rects, uint32_t count)
    {
        (void)rects;
        (void)count;
        return false;
    }
    // Rectangles of the back buffer (back-buffer pixels) set to one colour (0xAARRGGBB,
    // opaque whatever its alpha, as a clear leaves it) in one pass: a layer that is one
    // colour throughout, a clear, comes back without a copy of its pixels to read. False
    // where the executor cannot.
    virtual bool FillRects(const PlatD3dRect *rects, uint32_t count, uint32_t colour)
    {
        (void)rects;
        (void)count;
        (void)colour;
        return false;
    }
    // The draws that follow leave out, in each of `count` rows of the back buffer from
    // `top`, the pixels from spans[i][0] up to spans[i][1] (those a later opaque draw
    // covers); a count of zero leaves out nothing again. False where the executor cannot,
    // and then draws them.
    virtual bool HideRows(int32_t top, uint32_t count, const int32_t (*spans)[2])
    {
        (void)top;
        (void)count;
        (void)spans;
        return false;
    }
    // The draws that follow draw, of the back buffer, only the `count` rows from `top`,
    // and of each only the pixels from spans[i][0] up to spans[i][1] (outside them the
    // draws change no pixel); a count of zero draws all again. False where the executor
    // cannot, and then draws them all.
    virtual bool ShowRows(int32_t top, uint32_t count, const int32_t (*spans)[2])
    {
        (void)top;
        (void)count;
        (void)spans;
        return false;
    }
    // The draws that follow change only pixels inside the `count` rectangles (back-buffer
    // pixels, none overlapping another), each pixel as the draw would alone; a count of
    // zero holds them to no rectangles again. False where the executor cannot.
    virtual bool ClipDraws(const PlatD3dRect *rects, uint32_t count)
    {
        (void)rects;
        (void)count;
        return false;
    }
    // True when the back buffer keeps its pixels from one present to the next, so that
    // a frame may draw again only what changed.
    virtual bool KeepsBackBuffer() { return false; }
    // True when the executor's driver draws on the processor (a software GL renderer).
    virtual bool DrawsOnProcessor() { return false; }
};

// ---- Drawing only what changed ---------------------------------------------------------

// Wraps an open executor whose back buffer (of the given size) keeps its pixels: each
// frame is compared with the one before and only the draws reaching a changed area are
// sent, cut to it. Owns `inner`.
PlatD3dExecutor *PlatD3dCreateDamageExecutor(PlatD3dExecutor *inner, uint32_t width, uint32_t height);

// What the frames came to.
struct PlatD3dDamageStats
{
    uint64_t wholeFrames;     // drawn whole, for one of the five reasons below
    uint64_t wholeFirst;      // no frame before to compare with (the first, or one after a frame in parts)
    uint64_t wholeForCalls;   // other calls than the frame before's
    uint64_t wholeForTexture; // a texture changed while the frame was drawn (sent in two parts)
    uint64_t wholeForDamage;  // too many areas changed, or too much of the screen
    uint64_t wholeForLayer;   // drawn whole to keep its first calls' pixels as a layer
    uint64_t partialFrames;   // drawn in the changed areas only
    uint64_t unchangedFrames; // the same picture: nothing drawn
    uint32_t lastAreas;       // areas of the last partial frame
    uint64_t lastPixels;      // and the pixels they cover
    uint64_t cutDraws;        // draws of partial frames sent once, cut to the areas or held to them by the executor
    uint64_t scissoredDraws;  // draws of partial frames sent once per area, cut by the scissor
    uint64_t layerFrames;     // partial frames whose areas started from the kept layer
    uint64_t hiddenTiles;     // damaged tiles left out, a later unchanged opaque draw over them (per damaging draw)
    uint64_t idleDraws;       // draws left out, blended by an alpha of zero throughout
    uint64_t drawnAround;     // draws of partial frames sent round the inside of a later opaque draw
    uint64_t seenTriangles;   // triangles whose damage was kept to where their texture shows
    uint64_t shownRows;       // draws of partial frames drawn row by row only where their texture shows
};
bool PlatD3dGetDamageStats(const PlatD3dExecutor *executor, PlatD3dDamageStats *out);
// The device's, when it draws through the damage executor.
bool PlatD3dDeviceGetDamageStats(PlatD3dDevice *device, PlatD3dDamageStats *out);

// The OpenGL 3.3 core executor (shader programs emulating the fixed-function states
// above). With no device window it draws into a hidden window of its own.
PlatD3dExecutor *PlatD3dCreateGLExecutor(const PlatD3dPresentParameters *parameters);

// The executor drawing with the processor into memory of its own: the same pictures as
// the OpenGL executor on a software renderer, for less work. Shown through shared memory
// in the device window; with none, off-screen.
PlatD3dExecutor *PlatD3dCreateSoftExecutor(const PlatD3dPresentParameters *parameters);

// Which executor a device draws through when no factory is set. The GL executor opens
// first (unless the processor's is asked for); on a software renderer the processor's
// executor draws the same pictures for less work, and shows them through the window's
// shared memory as GL would: it takes over where GL does not multisample, the device
// has a window and the window can show pixels. It also stands in where GL cannot open.
enum PlatD3dRenderer
{
    PLAT_RENDERER_GL,
    PLAT_RENDERER_PROCESSOR,
};

struct PlatD3dRendererFacts
{
    const char *wanted;       // PLINX_RENDERER: "gl" or "processor"; else (NULL) the machine decides
    bool glOpened;            // the GL executor opened
    bool softwareGL;          // and its driver draws on the processor (llvmpipe, softpipe)
    bool window;              // the device shows in a window
    uint32_t multiSampleType; // of the present parameters
    bool canShowPixels;       // the window can show pixels from memory
};

PlatD3dRenderer PlatD3dChooseRenderer(const PlatD3dRendererFacts &facts);

// ---- The recorder --------------------------------------------------------------------

enum PlatD3dRecordKind
{
    PLAT_REC_OPEN,
    PLAT_REC_BEGIN_SCENE,
    PLAT_REC_END_SCENE,
    PLAT_REC_RENDER_STATE,   // a state, b value
    PLAT_REC_STAGE_STATE,    // a stage, b type, c value
    PLAT_REC_SAMPLER_STATE,  // a sampler, b type, c value
    PLAT_REC_TRANSFORM,      // a which, matrix
    PLAT_REC_VIEWPORT,       // viewport
    PLAT_REC_SCISSOR,        // rect
    PLAT_REC_MATERIAL,       // material
    PLAT_REC_TEXTURE,        // a stage, b texture id
    PLAT_REC_CLEAR,          // rect, a flags, b colour
    PLAT_REC_DRAW,           // a primitive, b fvf, c stride, vertexCount, vertices
    PLAT_REC_CREATE_TEXTURE, // a id, b width, c height
    PLAT_REC_UPDATE_TEXTURE, // a id
    PLAT_REC_DESTROY_TEXTURE,// a id
    PLAT_REC_PRESENT,
    PLAT_REC_KEEP_LAYER,
    PLAT_REC_RESTORE_LAYER,  // rect (one record for each)
    PLAT_REC_FILL_RECTS,     // rect, b colour (one record for each)
    PLAT_REC_HIDE_ROWS,      // a top row, b rows; vertices the spans (two int32_t a row)
    PLAT_REC_SHOW_ROWS,      // as PLAT_REC_HIDE_ROWS
};

struct PlatD3dRecord
{
    PlatD3dRecordKind kind;
    uint32_t a, b, c;
    uint32_t vertexCount;
    PlatMatrix matrix;
    PlatD3dViewport viewport;
    PlatD3dRect rect;
    PlatD3dMaterial material;
    std::vector<uint8_t> vertices;
};

class PlatD3dRecorder : public PlatD3dExecutor
{
public:
    std::vector<PlatD3dRecord> records;
    // Off: draws are recorded without a copy of their vertices (benchmarks).
    bool keepVertices = true;
    // Answer of Present (false simulates a failing present).
    bool presentResult = true;
    // Answer of Open, and of LackedMemory after it (false, true: no video memory left).
    bool openResult = true;
    bool lacksMemory = false;
    // Answer of CheckLoss (a reset of the graphics processor as the executor sees it).
    PlatD3dLoss loss = PLAT_LOSS_NONE;
    // Answer of KeepsBackBuffer (true lets the device draw through the damage executor).
    bool keepsBackBuffer = false;
    // Answer of CanKeepLayer, KeepLayer, RestoreLayer and FillRects.
    bool keepsLayer = false;
    // On: the contents of each texture are kept and given back by ReadTexture.
    bool keepsTextures = false;
    // Answer of HideRows and ShowRows.
    bool masksRows = false;
    std::map<uint32_t, std::vector<uint8_t>> textureContents;
    // Calls of ReadTexture that gave contents back.
    int textureReads = 0;

    void Clear() { records.clear(); }
    // How many writes of `state` were recorded (any value).
    int CountRenderState(PlatD3dRenderState state) const;
    int CountKind(PlatD3dRecordKind kind) const;
    // The last record of a kind, or NULL.
    const PlatD3dRecord *Last(PlatD3dRecordKind kind) const;

    bool Open(const PlatD3dPresentParameters &parameters) override;
    bool LackedMemory() override { return lacksMemory; }
    PlatD3dLoss CheckLoss() override { return loss; }
    const char *GetRendererText() override { return "Recorder, 1.0"; }
    void BeginScene() override;
    void EndScene() override;
    void SetRenderState(PlatD3dRenderState state, uint32_t value) override;
    void SetTextureStageState(uint32_t stage, PlatD3dStageState type, uint32_t value) override;
    void SetSamplerState(uint32_t sampler, PlatD3dSamplerState type, uint32_t value) override;
    void SetTransform(PlatD3dTransform which, const PlatMatrix &matrix) override;
    void SetViewport(const PlatD3dViewport &viewport) override;
    void SetScissorRect(const PlatD3dRect &rect) override;
    void SetMaterial(const PlatD3dMaterial &material) override;
    void SetTexture(uint32_t stage, uint32_t textureId) override;
    void Clear(const PlatD3dRect &rect, uint32_t flags, uint32_t colour, float z) override;
    void Draw(PlatD3dPrimitive primitive, uint32_t fvf, uint32_t stride, const void *vertices,
              uint32_t vertexCount) override;
    uint32_t CreateTexture(uint32_t width, uint32_t height, PlatD3dFormat format) override;
    void UpdateTexture(uint32_t textureId, const void *pixels) override;
    void DestroyTexture(uint32_t textureId) override;
    bool CanReadTextures() override { return keepsTextures; }
    bool ReadTexture(uint32_t textureId, void *pixels) override;
    bool CanKeepLayer() override { return keepsLayer; }
    bool KeepLayer() override;
    bool RestoreLayer(const PlatD3dRect *rects, uint32_t count) override;
    bool FillRects(const PlatD3dRect *rects, uint32_t count, uint32_t colour) override;
    bool HideRows(int32_t top, uint32_t count, const int32_t (*spans)[2]) override;
    bool ShowRows(int32_t top, uint32_t count, const int32_t (*spans)[2]) override;
    uint32_t CreateFence() override { return ++lastFence; }
    void IssueFence(uint32_t fenceId) override {}
    bool IsFenceDone(uint32_t fenceId, bool flush) override { return true; }
    bool WaitFence(uint32_t fenceId, double seconds) override { return IsFenceDone(fenceId, true); }
    void DestroyFence(uint32_t fenceId) override {}
    bool Present() override;
    bool ReadBackBuffer(uint32_t *pixels, uint32_t width, uint32_t height) override { return false; }
    bool KeepsBackBuffer() override { return keepsBackBuffer; }

private:
    PlatD3dRecord &Add(PlatD3dRecordKind kind, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);
    bool AddRows(PlatD3dRecordKind kind, int32_t top, uint32_t count, const int32_t (*spans)[2]);
    uint32_t lastTexture = 0;
    uint32_t lastFence = 0;
};

// A factory for PlatD3dSetExecutorFactory that makes recorders; the last one made is
// PlatD3dLastRecorder() (owned by its device).
PlatD3dExecutor *PlatD3dRecorderFactory(const PlatD3dPresentParameters *parameters);
PlatD3dRecorder *PlatD3dLastRecorder();
