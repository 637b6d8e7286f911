// Helpers around the device: matrices (row vectors, translation in the fourth row) and
// textures made from image files (decoded in PlatD3dxImage.cpp) or empty.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlatD3dInternal.h"

bool PlatD3dxCheckVersion(uint32_t sdkVersion, uint32_t helperVersion)
{
    return (sdkVersion == PLAT_D3D_SDK_VERSION || sdkVersion == PLAT_D3D_SDK_VERSION_OLD) && helperVersion == 23;
}

PlatMatrix *PlatD3dxMatrixIdentity(PlatMatrix *out)
{
    if (!out)
        return nullptr;
    memset(out->m, 0, sizeof(out->m));
    out->m[0] = out->m[5] = out->m[10] = out->m[15] = 1.0f;
    return out;
}

PlatMatrix *PlatD3dxMatrixMultiply(PlatMatrix *out, const PlatMatrix *a, const PlatMatrix *b)
{
    if (!out || !a || !b)
        return nullptr;
    // The product goes into a temporary first, so `out` may be the same matrix as `a` or `b`, as
    // in `PlatD3dTransforms::Combined`, which multiplies `combined` by `projection` into itself.
    PlatMatrix result;
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++)
                sum += a->m[row * 4 + k] * b->m[k * 4 + col];
            result.m[row * 4 + col] = sum;
        }
    *out = result;
    return out;
}

PlatMatrix *PlatD3dxMatrixTranslation(PlatMatrix *out, float x, float y, float z)
{
    // Identity already returns null for a null `out`, so that case passes straight through.
    if (!PlatD3dxMatrixIdentity(out))
        return nullptr;
    // The translation sits in the fourth row: the row vector (px, py, pz, 1) comes out as (px + x,
    // py + y, pz + z, 1).
    out->m[12] = x;
    out->m[13] = y;
    out->m[14] = z;
    return out;
}

PlatMatrix *PlatD3dxMatrixScaling(PlatMatrix *out, float x, float y, float z)
{
    if (!PlatD3dxMatrixIdentity(out))
        return nullptr;
    out->m[0] = x;
    out->m[5] = y;
    out->m[10] = z;
    return out;
}

PlatMatrix *PlatD3dxMatrixRotationX(PlatMatrix *out, float angle)
{
    if (!PlatD3dxMatrixIdentity(out))
        return nullptr;
    float c = cosf(angle), s = sinf(angle);
    // For an angle of a quarter turn, c = 0 and s = 1, so the y axis row (0, 1, 0) comes out as
    // (0, 0, 1).
    out->m[5] = c;
    out->m[6] = s;
    out->m[9] = -s;
    out->m[10] = c;
    return out;
}

PlatMatrix *PlatD3dxMatrixRotationY(PlatMatrix *out, float angle)
{
    if (!PlatD3dxMatrixIdentity(out))
        return nullptr;
    float c = cosf(angle), s = sinf(angle);
    out->m[0] = c;
    out->m[2] = -s;
    out->m[8] = s;
    out->m[10] = c;
    return out;
}

PlatMatrix *PlatD3dxMatrixRotationZ(PlatMatrix *out, float angle)
{
    if (!PlatD3dxMatrixIdentity(out))
        return nullptr;
    float c = cosf(angle), s = sinf(angle);
    out->m[0] = c;
    out->m[1] = s;
    out->m[4] = -s;
    out->m[5] = c;
    return out;
}

PlatMatrix *PlatD3dxMatrixPerspectiveFovRH(PlatMatrix *out, float fovY, float aspect, float zNear, float zFar)
{
    // Inputs that would give infinities or NaN make no matrix.
    float half = fovY * 0.5f;
    // The tests are written as `!(a > b)` so that NaN inputs fail them too. `half` must stay below
    // a quarter turn so that `tanf` is finite and positive.
    if (!out || !(aspect > 0.0f) || !(zNear > 0.0f) || !(zFar > zNear) || !(half > 0.0f) || !(half < 1.5707963f))
        return nullptr;
    // For example, fovY of a quarter turn gives half of an eighth turn, tan 1 and yScale 1; with
    // an aspect of 2, m[0] becomes 0.5.
    float yScale = 1.0f / tanf(half);
    memset(out->m, 0, sizeof(out->m));
    out->m[0] = yScale / aspect;
    out->m[5] = yScale;
    // With w = -z, a view depth of -zNear maps to 0 and a depth of -zFar maps to 1.
    out->m[10] = zFar / (zNear - zFar);
    out->m[11] = -1.0f;
    out->m[14] = zNear * zFar / (zNear - zFar);
    return out;
}

static bool Normalise(PlatVector3 *v)
{
    float length = sqrtf(v->x * v->x + v->y * v->y + v->z * v->z);
    // A near-zero, infinite or NaN length returns false and leaves `v` as it was.
    if (!(length > 1e-12f) || !std::isfinite(length))
        return false;
    v->x /= length;
    v->y /= length;
    v->z /= length;
    return true;
}

static PlatVector3 Cross(const PlatVector3 &a, const PlatVector3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

static float Dot(const PlatVector3 &a, const PlatVector3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

PlatMatrix *PlatD3dxMatrixLookAtRH(PlatMatrix *out, const PlatVector3 *eye, const PlatVector3 *at,
                                   const PlatVector3 *up)
{
    if (!out || !eye || !at || !up)
        return nullptr;
    // The z axis points from the target back to the eye, so the camera looks down -z.
    PlatVector3 zAxis = {eye->x - at->x, eye->y - at->y, eye->z - at->z};
    if (!Normalise(&zAxis))
        return nullptr;
    // An `up` parallel to the view direction gives a zero cross product, so no matrix is made.
    PlatVector3 xAxis = Cross(*up, zAxis);
    if (!Normalise(&xAxis))
        return nullptr;
    // No normalising is needed here, because z and x are unit length and perpendicular.
    PlatVector3 yAxis = Cross(zAxis, xAxis);
    float *m = out->m;
    // The axes go into columns, which makes this the inverse of the camera's rotation. The fourth
    // row then moves the eye to the origin.
    m[0] = xAxis.x, m[1] = yAxis.x, m[2] = zAxis.x, m[3] = 0.0f;
    m[4] = xAxis.y, m[5] = yAxis.y, m[6] = zAxis.y, m[7] = 0.0f;
    m[8] = xAxis.z, m[9] = yAxis.z, m[10] = zAxis.z, m[11] = 0.0f;
    m[12] = -Dot(xAxis, *eye), m[13] = -Dot(yAxis, *eye), m[14] = -Dot(zAxis, *eye), m[15] = 1.0f;
    return out;
}

PlatMatrix *PlatD3dxMatrixOrthoOffCenterLH(PlatMatrix *out, float left, float right, float bottom, float top,
                                           float zNear, float zFar)
{
    if (!out || right == left || top == bottom || zFar == zNear)
        return nullptr;
    memset(out->m, 0, sizeof(out->m));
    out->m[0] = 2.0f / (right - left);
    out->m[5] = 2.0f / (top - bottom);
    out->m[10] = 1.0f / (zFar - zNear);
    // For example, left 0 and right 320 give m[0] = 1/160 and m[12] = -1, so x = 0 maps to -1 and
    // x = 320 maps to 1.
    out->m[12] = (left + right) / (left - right);
    // With top 0 and bottom 240, y = 0 maps to 1 and y = 240 maps to -1, so screen y is turned
    // over.
    out->m[13] = (top + bottom) / (bottom - top);
    out->m[14] = zNear / (zNear - zFar);
    out->m[15] = 1.0f;
    return out;
}

PlatResult PlatD3dxCreateTexture(PlatD3dDevice *device, uint32_t width, uint32_t height, uint32_t mipLevels,
                                 uint32_t usage, PlatD3dFormat format, PlatD3dPool pool, PlatD3dTexture **out)
{
    // Both 0 and PLAT_D3DX_DEFAULT ask for one level.
    if (mipLevels == 0 || mipLevels == PLAT_D3DX_DEFAULT)
        mipLevels = 1;
    return PlatD3dDeviceCreateTexture(device, width, height, mipLevels, usage, format, pool, out);
}

void PlatD3dxImagePath(const char *file, char *path, size_t size)
{
    // `snprintf` cuts a long name to size - 1 characters and always ends it with a terminator when
    // size is above 0.
    snprintf(path, size, "%s", file);
    for (char *p = path; *p; p++)
        if (*p == '\\')
            *p = '/';
}

PlatResult PlatD3dxCreateTextureFromFile(PlatD3dDevice *device, const char *file, uint32_t width, uint32_t height,
                                         uint32_t mipLevels, uint32_t usage, PlatD3dFormat format, PlatD3dPool pool,
                                         uint32_t filter, uint32_t mipFilter, uint32_t colourKey,
                                         PlatD3dTexture **out)
{
    // `*out` is cleared first, so every failing return leaves it null; it is set only on success.
    if (out)
        *out = nullptr;
    if (!device || !file || !file[0] || !out)
        return PLAT_D3DERR_INVALIDCALL;
    if (format != PLAT_FMT_A8R8G8B8 && format != PLAT_FMT_X8R8G8B8)
        return PLAT_D3DERR_WRONGTEXTUREFORMAT;
    char path[1024];
    PlatD3dxImagePath(file, path, sizeof(path));
    int32_t imageWidth = 0, imageHeight = 0;
    uint8_t *rgba = PlatD3dxLoadImageFile(file, &imageWidth, &imageHeight);
    // If the file cannot be decoded, a check on whether the path opens tells NOTFOUND apart from
    // INVALIDDATA.
    if (!rgba)
    {
        FILE *probe = fopen(path, "rb");
        if (!probe)
            return PLAT_D3DERR_NOTFOUND;
        fclose(probe);
        return PLAT_D3DXERR_INVALIDDATA;
    }
    // A width or height of 0 or PLAT_D3DX_DEFAULT takes the decoded picture's own size.
    uint32_t w = width == 0 || width == PLAT_D3DX_DEFAULT ? (uint32_t)imageWidth : width;
    uint32_t h = height == 0 || height == PLAT_D3DX_DEFAULT ? (uint32_t)imageHeight : height;
    // Textures hold one level, as PlatD3dxCreateTexture makes them.
    if (mipLevels > 1 && mipLevels != PLAT_D3DX_DEFAULT)
    {
        PlatD3dxFreeImage(rgba);
        return PLAT_D3DERR_INVALIDCALL;
    }
    // The texture's pixels are made in the decoded picture's own memory when the sizes
    // agree (each pixel is read before it is written), else in a buffer of their own.
    bool sameSize = w == (uint32_t)imageWidth && h == (uint32_t)imageHeight;
    // When the sizes agree, sx = x and sy = y, so each pixel is read from the same four bytes it
    // is then written to.
    uint8_t *pixels = sameSize ? rgba : (uint8_t *)malloc((size_t)w * h * 4);
    if (!pixels)
    {
        PlatD3dxFreeImage(rgba);
        return PLAT_E_OUTOFMEMORY;
    }
    bool opaque = format == PLAT_FMT_X8R8G8B8;
    for (uint32_t y = 0; y < h; y++)
    {
        uint8_t *row = pixels + (size_t)y * w * 4;
        // A size other than the picture's takes the nearest picture pixel.
        uint32_t sy = (uint32_t)((uint64_t)y * imageHeight / h);
        for (uint32_t x = 0; x < w; x++)
        {
            uint32_t sx = (uint32_t)((uint64_t)x * imageWidth / w);
            const unsigned char *source = rgba + ((size_t)sy * imageWidth + sx) * 4;
            uint8_t red = source[0], green = source[1], blue = source[2], alpha = source[3];
            // The decoded bytes are R, G, B, A. They are packed as ARGB so they can be compared
            // with the colour key.
            uint32_t argb = ((uint32_t)alpha << 24) | ((uint32_t)red << 16) | ((uint32_t)green << 8) | blue;
            // A colourKey of 0 turns keying off. Alpha is ignored in the comparison, and a
            // matching pixel becomes fully transparent black.
            bool keyed = colourKey != 0 && (argb | 0xFF000000u) == (colourKey | 0xFF000000u);
            uint8_t *target = row + (size_t)x * 4;
            // The bytes are written as B, G, R, A, the order PlatD3dDeviceCreateTextureFrom takes.
            target[0] = keyed ? 0 : blue;
            target[1] = keyed ? 0 : green;
            target[2] = keyed ? 0 : red;
            // For X8R8G8B8, the unused fourth byte is written as 255.
            target[3] = keyed ? 0 : (opaque ? 255 : alpha);
        }
    }
    PlatD3dTexture *texture = nullptr;
    PlatResult result = PlatD3dDeviceCreateTextureFrom(device, w, h, usage, format, pool, pixels, &texture);
    // A separate buffer is freed only when it was allocated here; the decoded picture is freed in
    // every case.
    if (pixels != rgba)
        free(pixels);
    PlatD3dxFreeImage(rgba);
    if (result != PLAT_D3D_OK)
        return result;
    *out = texture;
    return PLAT_D3D_OK;
}
