// The states an executor is given before the engine's first draws, for tests and benches
// that drive an executor directly.
#pragma once

#include <utility>

#include "PlatD3dExecutor.h"

// A viewport and scissor of `width` x `height`; the depth test as `zEnable`; blending by
// the source alpha over the destination when `blend`; culling as `cull`; no lighting, the
// scissor test off, the diffuse colour from the vertices; the first stage multiplying the
// texture by the colour, alpha as colour; texture coordinates addressed as `address`.
inline void SetExecutorStartStates(PlatD3dExecutor *executor, uint32_t width, uint32_t height, uint32_t zEnable = 0,
                                   uint32_t blend = 1, uint32_t cull = PLAT_CULL_NONE,
                                   uint32_t address = PLAT_TADDRESS_CLAMP)
{
    executor->SetViewport({0, 0, width, height, 0.0f, 1.0f});
    executor->SetScissorRect({0, 0, (int32_t)width, (int32_t)height});
    executor->SetMaterial({});
    const std::pair<PlatD3dRenderState, uint32_t> states[] = {
        {PLAT_RS_ZENABLE, zEnable},
        {PLAT_RS_ALPHABLENDENABLE, blend},
        {PLAT_RS_SRCBLEND, PLAT_BLEND_SRCALPHA},
        {PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA},
        {PLAT_RS_CULLMODE, cull},
        {PLAT_RS_LIGHTING, 0},
        {PLAT_RS_SCISSORTESTENABLE, 0},
        {PLAT_RS_DIFFUSEMATERIALSOURCE, PLAT_MCS_COLOR1},
    };
    for (const auto &[state, value] : states)
        executor->SetRenderState(state, value);
    executor->SetTextureStageState(0, PLAT_TSS_COLOROP, PLAT_TOP_MODULATE);
    executor->SetTextureStageState(0, PLAT_TSS_ALPHAOP, PLAT_TOP_MODULATE);
    executor->SetTextureStageState(0, PLAT_TSS_ALPHAARG1, PLAT_TA_TEXTURE);
    executor->SetTextureStageState(0, PLAT_TSS_ALPHAARG2, PLAT_TA_DIFFUSE);
    executor->SetSamplerState(0, PLAT_SAMP_ADDRESSU, address);
    executor->SetSamplerState(0, PLAT_SAMP_ADDRESSV, address);
}
