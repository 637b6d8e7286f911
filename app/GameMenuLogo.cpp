// The menu logo's cover test over the GUI's live collections, windows, groups and buttons.
#include "GameMenuLogo.h"

#include "MWin.h"
#include "MWinDesktop.h"
#include "MWinGroup.h"
#include "MWinWindow.h"

static bool Overlap(const _Dimension &a, const _Dimension &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool GameMenuLogoIsCovered(MWin *mwin, const _Dimension *logo)
{
    if (!mwin || !logo || logo->w <= 0.0f || logo->h <= 0.0f)
        return false;
    return mwin->VisitShownButtons(
        [&](MWinCollection *, MWinButton *button) { return Overlap(*button->GetScreenAreaP(), *logo); });
}
