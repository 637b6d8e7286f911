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

// One widget of a table-built window, added in table order.
struct _MWinBuildWidget
{
    const char *id;
    int kind;               // _MWinButtonType; a tab panel is made by its own class
    const char *texBut;
    const char *text;       // shown while `token` names no language text
    float x, y, w, h;
    float r, g, b, a;       // text colour
    float scaleX, scaleY;
    int align;              // _MWinTextAlign: 0 left, 1 centre, 2 right
    float mr, mg, mb, ma;   // colour multiplier; ma 0: none
    const char *token;      // the language text the widget follows; NULL: the plain text
};

// Adds a widget to `window` for each of the `count` rows, styled by MWinBuildStyleWidget,
// with its row's language text when that text exists. `widgets` gets one pointer per row
// (NULL where a widget failed). False when a widget failed, logged once with the
// collection's id; the rest are still added.
bool MWinBuildAddWidgets(MWinWindow *window, const _MWinBuildWidget *rows, int count, MWinButton **widgets);

// Builds a screen: the collection `collectionId` on `desktop` (the root's own when NULL)
// with its window "MainWin" (MWinBuildAddMainWindow) holding the widgets of `rows`, its
// presses reported to `controller`. `*window` gets the window and `widgets` one pointer
// per row. NULL when the collection could not be made; a failed window or widget is
// logged and the collection is still answered.
MWinCollection *MWinBuildScreen(MWin *mwin, MWinDesktop *desktop, const char *collectionId,
                                const _MWinBuildWidget *rows, int count, MWinButton **widgets, MWinWindow **window,
                                MWinCollectionController *controller,
                                const _MWinWindowCreateInfo *windowInfo = nullptr);

// Gives a table-built widget its look: the font "Main", the text colour `rgba`, its text
// scale and alignment, and the colour multiplier `multiplier` when one is given with an
// alpha above 0.
void MWinBuildStyleWidget(MWinButton *button, const float *rgba, float scaleX, float scaleY, _MWinTextAlign align,
                          const float *multiplier);
