// What the stand-in's own files share: the error text, the display snapshot of a
// device object, and the resource bookkeeping between devices and their resources.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>
#include "PlatD3d9.h"

void PlatD3dSetErrorText(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The file name with Windows separators turned into ours.
void PlatD3dxImagePath(const char *file, char *path, size_t size);

// A texture of one level made with its first contents (width x height x 4 bytes, B, G, R,
// A) in one upload: no blank contents sent before them, no lock, and no copy kept where
// the executor can give the contents back.
PlatResult PlatD3dDeviceCreateTextureFrom(PlatD3dDevice *device, uint32_t width, uint32_t height, uint32_t usage,
                                          PlatD3dFormat format, PlatD3dPool pool, const uint8_t *pixels,
                                          PlatD3dTexture **out);

// Records kept by the ids executors hand out: small whole numbers one after another (a
// GL name comes back once it is freed). A frame looks its textures up draw after draw:
// the ids below kDirect are found by index, without hashing; any other in a map.
template <typename T> class PlatD3dIdTable
{
public:
    T *Find(uint32_t id)
    {
        if (id < kDirect)
            return id < direct.size() ? direct[id].get() : nullptr;
        auto found = others.find(id);
        return found == others.end() ? nullptr : &found->second;
    }
    const T *Find(uint32_t id) const { return const_cast<PlatD3dIdTable *>(this)->Find(id); }
    // The record of `id`, made (value-initialised) when there is none.
    T &operator[](uint32_t id)
    {
        if (id >= kDirect)
            return others[id];
        if (id >= direct.size())
            direct.resize((size_t)id + 1);
        if (!direct[id])
            direct[id] = std::make_unique<T>();
        return *direct[id];
    }
    void Erase(uint32_t id)
    {
        if (id >= kDirect)
            others.erase(id);
        else if (id < direct.size())
            direct[id].reset();
    }

private:
    static constexpr uint32_t kDirect = 1u << 16;
    std::vector<std::unique_ptr<T>> direct;
    std::unordered_map<uint32_t, T> others;
};

// The world, view and projection an executor is given, and their product, made again
// only when one of them changed since it was last asked for.
struct PlatD3dTransforms
{
    PlatMatrix world = {}, view = {}, projection = {};
    PlatMatrix combined = {};
    bool stale = true;

    void Set(PlatD3dTransform which, const PlatMatrix &matrix)
    {
        if (which == PLAT_TS_WORLD)
            world = matrix;
        else if (which == PLAT_TS_VIEW)
            view = matrix;
        else if (which == PLAT_TS_PROJECTION)
            projection = matrix;
        stale = true;
    }
    // World x view x projection (row vectors).
    const PlatMatrix &Combined()
    {
        if (stale)
        {
            stale = false;
            PlatD3dxMatrixMultiply(&combined, &world, &view);
            PlatD3dxMatrixMultiply(&combined, &combined, &projection);
        }
        return combined;
    }
};

// The adapters and modes a device object sees, taken when it is created.
struct PlatD3d
{
    uint32_t references;
    bool holdsVideo; // a holder of the window stand-in's video
    PlatD3dFakeDisplay display;
};

bool PlatD3dIsOfferedMultiSample(const PlatD3dFakeAdapter &adapter, uint32_t type, uint32_t *levels);

// The GL executor's programs, for tests that compare them: on, every executor draws
// through its general program alone; off (the default), through programs specialised to
// the state of each draw. The count is of specialised programs built in this process.
void PlatD3dGLSetGeneralOnly(bool on);
uint32_t PlatD3dGLGetSpecialisedCount();
// The GL executor's textures, for tests that compare them: on (the default), a texture
// whose blue, green and red agree in every texel is held as two channels; off, every
// texture as four. Textures uploaded afterwards follow the setting.
void PlatD3dGLSetGreyAsTwoChannels(bool on);
// The GL executor's way to a software renderer's window: on (the default), a window of
// the back buffer's size is drawn through a buffer of ours, its changes put into the
// window through memory shared with the window system; off, drawn into directly.
// Executors opened afterwards follow the setting.
void PlatD3dGLSetShowPixels(bool on);
// The GL executor's read-backs into that shared memory: on (the default), each changed
// rectangle is read in one call with its rows turned over, where the driver offers that;
// off, row by row. Executors opened afterwards follow the setting.
void PlatD3dGLSetPackInvert(bool on);
