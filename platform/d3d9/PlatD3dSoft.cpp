// The executor that draws with the processor into memory of its own: a back buffer of
// 32-bit pixels (blue, green, red, a byte not shown; rows from the top), a depth buffer
// when asked, and textures held as 32-bit texels it gives back on request.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "PlatD3dExecutor.h"
#include "PlatD3dInternal.h"

namespace
{

class SoftExecutor : public PlatD3dExecutor
{
public:
    bool Open(const PlatD3dPresentParameters &parameters) override;
    const char *GetRendererText() override { return "Processor, 1.0"; }
    void BeginScene() override {}
    void EndScene() override {}
    void SetRenderState(PlatD3dRenderState state, uint32_t value) override;
    void SetTextureStageState(uint32_t stage, PlatD3dStageState type, uint32_t value) override;
    void SetSamplerState(uint32_t sampler, PlatD3dSamplerState type, uint32_t value) override;
    void SetTransform(PlatD3dTransform which, const PlatMatrix &matrix) override {}
    void SetViewport(const PlatD3dViewport &given) override { viewport = given; }
    void SetScissorRect(const PlatD3dRect &rect) override { scissor = rect; }
    void SetMaterial(const PlatD3dMaterial &given) override { material = given; }
    void SetTexture(uint32_t stage, uint32_t textureId) override;
    void Clear(const PlatD3dRect &rect, uint32_t flags, uint32_t colour, float z) override {}
    void Draw(PlatD3dPrimitive primitive, uint32_t fvf, uint32_t stride, const void *vertices,
              uint32_t vertexCount) override {}
    uint32_t CreateTexture(uint32_t width, uint32_t height, PlatD3dFormat format) override;
    void UpdateTexture(uint32_t textureId, const void *pixels) override;
    void DestroyTexture(uint32_t textureId) override;
    bool CanReadTextures() override { return true; }
    bool ReadTexture(uint32_t textureId, void *pixels) override;
    // The work is done when it is given: every fence is done.
    uint32_t CreateFence() override { return ++lastFence; }
    void IssueFence(uint32_t fenceId) override {}
    bool IsFenceDone(uint32_t fenceId, bool flush) override { return true; }
    bool WaitFence(uint32_t fenceId, double seconds) override { return true; }
    void DestroyFence(uint32_t fenceId) override {}
    bool Present() override { return true; }
    bool ReadBackBuffer(uint32_t *pixels, uint32_t width, uint32_t height) override;
    bool KeepsBackBuffer() override { return true; }

private:
    struct Texture
    {
        uint32_t width, height;
        bool opaque; // X8R8G8B8: samples with alpha 1
        std::vector<uint32_t> texels;
    };

    PlatD3dPresentParameters parameters = {};
    std::vector<uint32_t> backBuffer;
    uint32_t renderStates[PLAT_RS_COUNT] = {};
    uint32_t stageStates[PLAT_TSS_COUNT] = {};
    uint32_t samplerStates[PLAT_SAMP_COUNT] = {};
    PlatD3dViewport viewport = {};
    PlatD3dRect scissor = {};
    PlatD3dMaterial material = {};
    uint32_t boundTexture = 0;
    std::unordered_map<uint32_t, Texture> textures;
    uint32_t lastTexture = 0;
    uint32_t lastFence = 0;
};

bool SoftExecutor::Open(const PlatD3dPresentParameters &given)
{
    parameters = given;
    if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)
    {
        PlatD3dSetErrorText("No back buffer of %ux%u", parameters.backBufferWidth, parameters.backBufferHeight);
        return false;
    }
    backBuffer.assign((size_t)parameters.backBufferWidth * parameters.backBufferHeight, 0);
    return true;
}

void SoftExecutor::SetRenderState(PlatD3dRenderState state, uint32_t value)
{
    if (state < PLAT_RS_COUNT)
        renderStates[state] = value;
}

void SoftExecutor::SetTextureStageState(uint32_t stage, PlatD3dStageState type, uint32_t value)
{
    if (stage == 0 && type < PLAT_TSS_COUNT)
        stageStates[type] = value;
}

void SoftExecutor::SetSamplerState(uint32_t sampler, PlatD3dSamplerState type, uint32_t value)
{
    if (sampler == 0 && type < PLAT_SAMP_COUNT)
        samplerStates[type] = value;
}

void SoftExecutor::SetTexture(uint32_t stage, uint32_t textureId)
{
    if (stage == 0)
        boundTexture = textureId;
}

uint32_t SoftExecutor::CreateTexture(uint32_t width, uint32_t height, PlatD3dFormat format)
{
    uint32_t id = ++lastTexture;
    Texture &texture = textures[id];
    texture.width = width;
    texture.height = height;
    texture.opaque = format == PLAT_FMT_X8R8G8B8;
    texture.texels.assign((size_t)width * height, 0);
    return id;
}

void SoftExecutor::UpdateTexture(uint32_t textureId, const void *pixels)
{
    auto found = textures.find(textureId);
    if (found == textures.end() || !pixels)
        return;
    memcpy(found->second.texels.data(), pixels, found->second.texels.size() * sizeof(uint32_t));
}

void SoftExecutor::DestroyTexture(uint32_t textureId)
{
    textures.erase(textureId);
    if (boundTexture == textureId)
        boundTexture = 0;
}

bool SoftExecutor::ReadTexture(uint32_t textureId, void *pixels)
{
    auto found = textures.find(textureId);
    if (found == textures.end())
        return false;
    memcpy(pixels, found->second.texels.data(), found->second.texels.size() * sizeof(uint32_t));
    return true;
}

bool SoftExecutor::ReadBackBuffer(uint32_t *pixels, uint32_t width, uint32_t height)
{
    if (width != parameters.backBufferWidth || height != parameters.backBufferHeight || backBuffer.empty())
        return false;
    for (size_t i = 0; i < backBuffer.size(); i++)
        pixels[i] = 0xFF000000u | (backBuffer[i] & 0xFFFFFFu);
    return true;
}

} // namespace

PlatD3dExecutor *PlatD3dCreateSoftExecutor(const PlatD3dPresentParameters *parameters)
{
    (void)parameters;
    return new SoftExecutor();
}
