// Whether the maker's small logo at the foot of the menu background would show behind a
// widget of the screen in front of it (the players screen's Continue, the new player's
// Continue, the set-up screen's connecting notice): the background then leaves it out.
#pragma once
#include "EngTypes.h"

class MWin;

// True when a visible button of a shown window of any collection overlaps `logo` (design
// units); false for a NULL root or box.
bool GameMenuLogoIsCovered(MWin *mwin, const _Dimension *logo);
