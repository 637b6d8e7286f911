// The platform icon atlas: loaded with the menus' graphics, released with the program's,
// and drawn one cell at a time in the online score tables.
#include "PlatformGraphics.h"

#include "EngDebug.h"
#include "EngTexture.h"
#include "Platform.h"

namespace
{

const char kAtlasFile[] = "Data/Common/Platform.png";

EngTexture s_atlas("Platform");

} // namespace

char PlatformCreateGraphics()
{
    if (s_atlas.IsLoaded())
        return 1;
    s_atlas.Release();
    if (!s_atlas.LoadFromFile(kAtlasFile, 1, ENG_ALPHA_FROM_FILE, 0))
    {
        DebugError(ENG_FUNC, "Could not create texture");
        return 0;
    }
    return 1;
}

void PlatformReleaseGraphics()
{
    if (s_atlas.IsLoaded())
        s_atlas.Release();
}

bool PlatformIsAtlasLoaded()
{
    return s_atlas.IsLoaded();
}

void PlatformDrawIcon(char letter, const _Dimension *box, float alpha)
{
    if (!box || !s_atlas.IsLoaded())
        return;
    _Dimension cell;
    if (!PlatformGetIconCoordinates(letter, &cell, 1))
        return;
    s_atlas.PositionRatioedFromDimension(box);
    s_atlas.DrawWithTextureCoordinatesAndColour(cell.x, cell.y, cell.w, cell.h, 1.0f, 1.0f, 1.0f, alpha);
    // The atlas's colour is shared by every later draw of it.
    if (alpha != 1.0f)
        s_atlas.SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}
