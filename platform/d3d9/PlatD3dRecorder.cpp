// The recording executor: draws nothing, keeps every call it gets in order.
#include "PlatD3dExecutor.h"

#include <cstring>

namespace
{
// The newest recorder the factory made, which PlatD3dLastRecorder hands out so a caller can
// inspect what a device sent it.
PlatD3dRecorder *s_lastRecorder = nullptr;

// Clears the "last recorder" when the device deletes it.
class OwnedRecorder : public PlatD3dRecorder
{
public:
    // The pointer is cleared only if it still names this recorder; deleting an older recorder
    // after a newer one was made leaves it on the newer one.
    ~OwnedRecorder() override
    {
        if (s_lastRecorder == this)
            s_lastRecorder = nullptr;
    }
};
} // namespace

// Each call makes a new recorder and makes it the last one; an earlier recorder lives on but can
// no longer be reached through PlatD3dLastRecorder.
PlatD3dExecutor *PlatD3dRecorderFactory(const PlatD3dPresentParameters *parameters)
{
    s_lastRecorder = new OwnedRecorder();
    return s_lastRecorder;
}

PlatD3dRecorder *PlatD3dLastRecorder()
{
    return s_lastRecorder;
}

// Appends one record with its matrix, viewport, rect and material zeroed, so fields a call leaves
// unset read the same in every record. The returned reference lives in the vector and must be
// filled before the next Add, which may move the records.
PlatD3dRecord &PlatD3dRecorder::Add(PlatD3dRecordKind kind, uint32_t a, uint32_t b, uint32_t c)
{
    records.emplace_back();
    PlatD3dRecord &record = records.back();
    memset(&record.matrix, 0, sizeof(record.matrix));
    memset(&record.viewport, 0, sizeof(record.viewport));
    memset(&record.rect, 0, sizeof(record.rect));
    memset(&record.material, 0, sizeof(record.material));
    record.kind = kind;
    record.a = a;
    record.b = b;
    record.c = c;
    record.vertexCount = 0;
    return record;
}

// Counts every call that set this state, whatever value it set, so setting a state twice counts
// two.
int PlatD3dRecorder::CountRenderState(PlatD3dRenderState state) const
{
    int count = 0;
    for (const PlatD3dRecord &record : records)
        if (record.kind == PLAT_REC_RENDER_STATE && record.a == state)
            count++;
    return count;
}

int PlatD3dRecorder::CountKind(PlatD3dRecordKind kind) const
{
    int count = 0;
    for (const PlatD3dRecord &record : records)
        if (record.kind == kind)
            count++;
    return count;
}

// Searches from the newest record back and gives null when none of that kind was made; the pointer
// lasts only until the next Add.
const PlatD3dRecord *PlatD3dRecorder::Last(PlatD3dRecordKind kind) const
{
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

// The back buffer's size goes in a and b; the result is openResult, whatever the parameters were.
bool PlatD3dRecorder::Open(const PlatD3dPresentParameters &parameters)
{
    Add(PLAT_REC_OPEN, parameters.backBufferWidth, parameters.backBufferHeight);
    return openResult;
}

void PlatD3dRecorder::BeginScene()
{
    Add(PLAT_REC_BEGIN_SCENE);
}

void PlatD3dRecorder::EndScene()
{
    Add(PLAT_REC_END_SCENE);
}

// The state goes in a and the value in b, the layout CountRenderState reads.
void PlatD3dRecorder::SetRenderState(PlatD3dRenderState state, uint32_t value)
{
    Add(PLAT_REC_RENDER_STATE, state, value);
}

void PlatD3dRecorder::SetTextureStageState(uint32_t stage, PlatD3dStageState type, uint32_t value)
{
    Add(PLAT_REC_STAGE_STATE, stage, type, value);
}

void PlatD3dRecorder::SetSamplerState(uint32_t sampler, PlatD3dSamplerState type, uint32_t value)
{
    Add(PLAT_REC_SAMPLER_STATE, sampler, type, value);
}

void PlatD3dRecorder::SetTransform(PlatD3dTransform which, const PlatMatrix &matrix)
{
    Add(PLAT_REC_TRANSFORM, which).matrix = matrix;
}

void PlatD3dRecorder::SetViewport(const PlatD3dViewport &viewport)
{
    Add(PLAT_REC_VIEWPORT).viewport = viewport;
}

void PlatD3dRecorder::SetScissorRect(const PlatD3dRect &rect)
{
    Add(PLAT_REC_SCISSOR).rect = rect;
}

void PlatD3dRecorder::SetMaterial(const PlatD3dMaterial &material)
{
    Add(PLAT_REC_MATERIAL).material = material;
}

void PlatD3dRecorder::SetTexture(uint32_t stage, uint32_t textureId)
{
    Add(PLAT_REC_TEXTURE, stage, textureId);
}

void PlatD3dRecorder::Clear(const PlatD3dRect &rect, uint32_t flags, uint32_t colour, float z)
{
    // Flags go in a and the colour in b, with the rectangle copied whole.
    Add(PLAT_REC_CLEAR, flags, colour).rect = rect;
}

void PlatD3dRecorder::Draw(PlatD3dPrimitive primitive, uint32_t fvf, uint32_t stride, const void *vertices,
                           uint32_t vertexCount)
{
    PlatD3dRecord &record = Add(PLAT_REC_DRAW, primitive, fvf, stride);
    record.vertexCount = vertexCount;
    // The vertex count is kept even when the bytes are not; with bytes kept, a stride of 28 and 4
    // vertices copies 112 bytes.
    if (keepVertices && vertices)
    {
        const uint8_t *bytes = (const uint8_t *)vertices;
        record.vertices.assign(bytes, bytes + (size_t)stride * vertexCount);
    }
}

uint32_t PlatD3dRecorder::CreateTexture(uint32_t width, uint32_t height, PlatD3dFormat format)
{
    // Each texture gets one more than the last id handed out, so ids are not reused after a
    // destroy.
    lastTexture++;
    Add(PLAT_REC_CREATE_TEXTURE, lastTexture, width, height);
    // Contents start at zero, 4 bytes a pixel: 16 x 8 gives 512 bytes.
    if (keepsTextures)
        textureContents[lastTexture].assign((size_t)width * height * 4, 0);
    return lastTexture;
}

void PlatD3dRecorder::UpdateTexture(uint32_t textureId, const void *pixels)
{
    Add(PLAT_REC_UPDATE_TEXTURE, textureId);
    auto found = textureContents.find(textureId);
    // The update is recorded even for an id with no kept contents, but only kept textures are
    // written; pixels must hold the texture's full size.
    if (found != textureContents.end() && pixels)
        memcpy(found->second.data(), pixels, found->second.size());
}

// Reads add no record; only successful reads are counted, in textureReads.
bool PlatD3dRecorder::ReadTexture(uint32_t textureId, void *pixels)
{
    auto found = textureContents.find(textureId);
    if (!keepsTextures || found == textureContents.end())
        return false;
    memcpy(pixels, found->second.data(), found->second.size());
    textureReads++;
    return true;
}

void PlatD3dRecorder::DestroyTexture(uint32_t textureId)
{
    Add(PLAT_REC_DESTROY_TEXTURE, textureId);
    // Erasing an id with no kept contents changes nothing.
    textureContents.erase(textureId);
}

bool PlatD3dRecorder::KeepLayer()
{
    Add(PLAT_REC_KEEP_LAYER);
    return keepsLayer;
}

bool PlatD3dRecorder::RestoreLayer(const PlatD3dRect *rects, uint32_t count)
{
    // One record per rectangle, so zero rectangles record nothing yet still return keepsLayer.
    for (uint32_t i = 0; i < count; i++)
        Add(PLAT_REC_RESTORE_LAYER).rect = rects[i];
    return keepsLayer;
}

bool PlatD3dRecorder::FillRects(const PlatD3dRect *rects, uint32_t count, uint32_t colour)
{
    for (uint32_t i = 0; i < count; i++)
    {
        PlatD3dRecord &record = Add(PLAT_REC_FILL_RECTS);
        record.rect = rects[i];
        record.b = colour;
    }
    return keepsLayer;
}

bool PlatD3dRecorder::AddRows(PlatD3dRecordKind kind, int32_t top, uint32_t count, const int32_t (*spans)[2])
{
    // When masksRows is false nothing is recorded and the call reports failure.
    if (!masksRows)
        return false;
    PlatD3dRecord &record = Add(kind, (uint32_t)top, count);
    // The spans are kept as raw bytes in the vertices field, two int32_t each: 3 rows take 24
    // bytes.
    record.vertices.assign((const uint8_t *)spans, (const uint8_t *)spans + (size_t)count * 2 * sizeof(int32_t));
    return true;
}

bool PlatD3dRecorder::HideRows(int32_t top, uint32_t count, const int32_t (*spans)[2])
{
    return AddRows(PLAT_REC_HIDE_ROWS, top, count, spans);
}

bool PlatD3dRecorder::ShowRows(int32_t top, uint32_t count, const int32_t (*spans)[2])
{
    return AddRows(PLAT_REC_SHOW_ROWS, top, count, spans);
}

bool PlatD3dRecorder::Present()
{
    // The present is recorded before its result is given, so a present made to fail still shows in
    // the records.
    Add(PLAT_REC_PRESENT);
    return presentResult;
}
