// The shared steps of the table-built screens (MWinBuild.h).
#include "MWinBuild.h"

#include "EngDebug.h"

void MWinScreenController::SetScreensVar(MWinScreens *screens)
{
    DebugFatalIfFalseInFunction(screens && screens->GetMWin(), ENG_FUNC, "No screens");
    SetScreens(screens);
}

bool MWinScreenController::CreateCollection(MWin *mwin)
{
    if (!mwin)
    {
        DebugError(ENG_FUNC, "No mwinp");
        return false;
    }
    return AddCollectionToDesktop(mwin, mwin->GetDesktop()) != nullptr;
}

MWinCollection *MWinBuildAddCollection(MWin *mwin, MWinDesktop *desktop, const char *collectionId)
{
    if (!mwin)
    {
        DebugError(ENG_FUNC, "No mwinp");
        return nullptr;
    }
    if (!desktop)
        desktop = mwin->GetDesktop();
    if (!desktop)
    {
        DebugError(ENG_FUNC, "Could not get default desktop");
        return nullptr;
    }
    MWinCollection *collection = desktop->AddCollection(collectionId);
    if (!collection)
    {
        DebugError(ENG_FUNC, "Could not create collection <%s>", collectionId);
        return nullptr;
    }
    // The desktop build has one geometry; every layout value builds it.
    collection->SetScreenLayout(mwin->GetScreenLayout());
    return collection;
}

MWinWindow *MWinBuildAddMainWindow(MWinCollection *collection, const _MWinWindowCreateInfo *windowInfo)
{
    _MWinWindowCreateInfo info = {};
    info.kind = MWIN_WINDOW_ORDINARY;
    info.w = 640.0f;
    info.h = 480.0f;
    MWinCopyID(info.titleTexBut, MWIN_TEXBUT_NONE);
    MWinCopyID(info.bodyTexBut, MWIN_TEXBUT_NONE);
    MWinCopyID(info.font, MWIN_FONT_DEFAULT);
    if (windowInfo)
        info = *windowInfo;
    MWinWindow *window = collection ? collection->AddWindow("MainWin", &info) : nullptr;
    if (!window)
    {
        DebugError(ENG_FUNC, "Could not add window");
        return nullptr;
    }
    window->SetTitleTextColour(1.0f, 1.0f, 1.0f, 1.0f);
    window->SetTitleTextScale(1.0f, 1.0f);
    window->SetTextAlign(MWIN_ALIGN_LEFT);
    window->SetScrollSize(0.0f, 0.0f);
    return window;
}

void MWinBuildStyleWidget(MWinButton *button, const float *rgba, float scaleX, float scaleY, _MWinTextAlign align,
                          const float *multiplier)
{
    button->SetFont("Main");
    button->SetTextColourRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
    button->SetTextScale(scaleX, scaleY);
    button->SetTextAlign(align);
    if (multiplier && multiplier[3] > 0.0f)
        button->SetColourMultiplier(multiplier[0], multiplier[1], multiplier[2], multiplier[3]);
}
