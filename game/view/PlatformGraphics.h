// The platform icons as drawn: one atlas picture holds every platform's icon, and a
// score row's letter picks its cell (PlatformGetIconCoordinates). The atlas lives
// between the program's graphics creation and release.
#pragma once
#include "EngTypes.h"

// Loads the atlas "Data/Common/Platform.png" unless it is loaded; false with "Could not
// create texture" when it cannot be.
char PlatformCreateGraphics();
// Lets go of the atlas's device texture (nothing when it is not loaded).
void PlatformReleaseGraphics();
bool PlatformIsAtlasLoaded();
// Draws the icon of `letter` filling `box` (design units) with the given alpha; nothing
// while the atlas is not loaded. A letter without an icon draws nothing and is logged
// (at most 20 times in a run).
void PlatformDrawIcon(char letter, const _Dimension *box, float alpha);
