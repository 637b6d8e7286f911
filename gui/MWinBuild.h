// What every table-built screen shares when it builds itself: a controller that takes
// the registry and builds through its own AddCollectionToDesktop, the screen's collection
// on the desktop, its window "MainWin" on the 640x480 design space, and the look each
// widget takes from its table row.
#pragma once
#include "MWin.h"
#include "MWinScreens.h"

class MWinScreenController : public MWinCollectionController
{
public:
    // Stops the program when `screens` or its root is missing.
    void SetScreensVar(MWinScreens *screens);
    // False (logged "No mwinp") without a root, or when no collection was made.
    bool CreateCollection(MWin *mwin) override;
    virtual MWinCollection *AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop) = 0;
};

// Adds the empty collection `collectionId` to `desktop` (the root's own when NULL) in the
// root's screen layout. NULL and a logged error without a root, a desktop or the collection.
MWinCollection *MWinBuildAddCollection(MWin *mwin, MWinDesktop *desktop, const char *collectionId);

// Adds the window "MainWin" to `collection`: the whole design space without a title or
// body unless `windowInfo` describes another, with white unscaled left-aligned title text
// and nothing to scroll. NULL and a logged error when it could not be added.
MWinWindow *MWinBuildAddMainWindow(MWinCollection *collection, const _MWinWindowCreateInfo *windowInfo);

// Gives a table-built widget its look: the font "Main", the text colour `rgba`, its text
// scale and alignment, and the colour multiplier `multiplier` when one is given with an
// alpha above 0.
void MWinBuildStyleWidget(MWinButton *button, const float *rgba, float scaleX, float scaleY, _MWinTextAlign align,
                          const float *multiplier);
