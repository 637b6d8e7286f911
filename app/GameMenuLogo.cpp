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
    if (!mwin || !logo || !mwin->GetDesktop() || logo->w <= 0.0f || logo->h <= 0.0f)
        return false;
    for (MWinCollection *collection = mwin->GetDesktop()->GetFirstCollection(); collection;
         collection = collection->GetNext())
        for (MWinWindow *window = collection->GetFirstWindow(); window; window = window->GetNext())
        {
            if (!window->IsShown())
                continue;
            for (MWinGroup *group = window->GetFirstGroup(); group; group = group->GetNext())
            {
                if (!group->IsShown())
                    continue;
                for (MWinButton *button = group->GetFirstButton(); button; button = button->GetNext())
                    if (button->IsVisible() && Overlap(*button->GetScreenAreaP(), *logo))
                        return true;
            }
        }
    return false;
}
