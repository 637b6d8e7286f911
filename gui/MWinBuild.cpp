// The shared steps of the table-built screens (MWinBuild.h).
#include "MWinBuild.h"

#include "EngDebug.h"
#include "EngLanguages.h"
#include "MWinTabPanel.h"

// Builds a table-driven screen in a fixed order: a collection on a desktop, its window "MainWin",
// one widget per table row styled from that row, and then the window's controller.
// MWinScreenController joins this to the controller interface: CreateCollection passes the root's
// desktop to the subclass's AddCollectionToDesktop. Each helper logs its own failure and answers
// NULL or false, so callers only test the result, and a widget that fails never undoes what was
// already built.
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
    // Success means only that the subclass answered a collection; its window or widgets may still
    // have failed.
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
    // Defaults are an ordinary 640x480 window with no title or body texture and the default font.
    // A caller's windowInfo replaces all of them at once, not field by field, so it must fill
    // every field it needs.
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
    // Every table-built widget gets the font "Main", whatever its row says; `button` and `rgba`
    // are read without a check and must be valid.
    button->SetFont("Main");
    button->SetTextColourRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
    button->SetTextScale(scaleX, scaleY);
    button->SetTextAlign(align);
    // A NULL multiplier, or one whose alpha is 0 or below, leaves the button's own multiplier
    // untouched; rows mark "none" with ma 0.
    if (multiplier && multiplier[3] > 0.0f)
        button->SetColourMultiplier(multiplier[0], multiplier[1], multiplier[2], multiplier[3]);
}

bool MWinBuildAddWidgets(MWinWindow *window, const _MWinBuildWidget *rows, int count, MWinButton **widgets)
{
    // Every slot is cleared first, so even without a window the caller gets `count` NULL pointers,
    // never stale ones.
    for (int i = 0; i < count; i++)
        widgets[i] = nullptr;
    if (!window)
    {
        DebugError(ENG_FUNC, "No window");
        return false;
    }
    bool ok = true;
    for (int i = 0; i < count; i++)
    {
        const _MWinBuildWidget &row = rows[i];
        // A tab panel row goes to AddTabPanel, which takes no text; any other kind is passed
        // through as a button type.
        MWinButton *button =
            row.kind == MWIN_BUTTON_TAB_PANEL
                ? window->AddTabPanel(row.id, row.texBut, row.x, row.y, row.w, row.h)
                : window->AddButton(row.id, (_MWinButtonType)row.kind, row.texBut, row.text, row.x, row.y, row.w,
                                    row.h);
        if (!button)
        {
            ok = false;
            // A failed row does not stop the rest; its slot stays NULL and the result turns false.
            continue;
        }
        const float colour[4] = {row.r, row.g, row.b, row.a};
        const float multiplier[4] = {row.mr, row.mg, row.mb, row.ma};
        MWinBuildStyleWidget(button, colour, row.scaleX, row.scaleY, (_MWinTextAlign)row.align, multiplier);
        // A token unknown to the loaded languages is skipped, so the row's plain text stays shown.
        if (row.token && EngLanguagesDoesTokenExist(row.token))
            button->SetTextLanguageToken(row.token);
        widgets[i] = button;
    }
    if (!ok)
        DebugError(ENG_FUNC, "Could not add button(s) to window");
    return ok;
}

MWinCollection *MWinBuildScreen(MWin *mwin, MWinDesktop *desktop, const char *collectionId,
                                const _MWinBuildWidget *rows, int count, MWinButton **widgets, MWinWindow **window,
                                MWinCollectionController *controller, const _MWinWindowCreateInfo *windowInfo)
{
    *window = nullptr;
    // Both outputs are cleared before anything can fail, so after an early NULL the caller sees no
    // window and no widgets.
    for (int i = 0; i < count; i++)
        widgets[i] = nullptr;
    MWinCollection *collection = MWinBuildAddCollection(mwin, desktop, collectionId);
    if (!collection)
        return nullptr;
    MWinWindow *win = MWinBuildAddMainWindow(collection, windowInfo);
    // Without a window the collection is still answered, with *window NULL and every widget slot
    // NULL.
    if (!win)
        return collection;
    // A window short of some of its widgets still stands: the screen shows what it has.
    if (!MWinBuildAddWidgets(win, rows, count, widgets))
        DebugError(ENG_FUNC, "Could not add buttons to window");
    // The controller is attached after the widgets, whether or not all of them were added.
    win->SetController(controller);
    *window = win;
    return collection;
}
