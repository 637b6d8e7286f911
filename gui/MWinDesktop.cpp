// The desktop: the list of collections, which of them is active, input forwarding to a
// capturing button or the active collections, ticking and the drawing order (inactive
// collections, the dimming, the active ones; the popup collection on its own pass).
#include "MWinDesktop.h"

#include <cstring>

#include "EngDebug.h"
#include "EngDevice.h"
#include "MWin.h"

// state is a change counter: each add or removal of a collection bumps it, and the loops below
// compare it to see whether the list changed under them.
MWinDesktop::MWinDesktop(MWin *mwinPointer) : state(1), mwin(mwinPointer), first(nullptr), dim(false), dimAlpha(0.5f)
{
    // A desktop without its root is fatal.
    if (!mwin)
        DebugExitMessage("MWinDesktop::MWinDesktop", "Internal Error (MWinDesktop)");
}

MWinDesktop::~MWinDesktop()
{
    // Collections go without the popup step: the popup module is shut down by the root.
    while (first)
    {
        // Collections are deleted from the tail, each unlinked first; unlike RemoveAllCollections
        // this destroys no graphics and clears no popup pointer.
        MWinCollection *last = first;
        while (last->GetNext())
            last = last->GetNext();
        if (last->GetPrev())
            last->GetPrev()->SetLinks(last->GetPrev()->GetPrev(), nullptr);
        else
            first = nullptr;
        delete last;
    }
}

MWinCollection *MWinDesktop::AddCollection(const char *id)
{
    if (MWinIsIDEmpty(id))
    {
        DebugError(ENG_FUNC, "No Collection ID");
        return nullptr;
    }
    // IDs are unique: a duplicate is refused and the collection that already exists is kept.
    if (GetCollectionFromID(id, false))
    {
        DebugError(ENG_FUNC, "Collection already exists <%s>", id);
        return nullptr;
    }
    MWinCollection *collection = new MWinCollection(mwin, id, this);
    if (!collection)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return nullptr;
    }
    // Every existing collection is deactivated, so the new one, added at the tail, is active on
    // its own.
    for (MWinCollection *other = first; other; other = other->GetNext())
        other->Deactivate();
    if (!first)
        first = collection;
    else
    {
        MWinCollection *last = first;
        while (last->GetNext())
            last = last->GetNext();
        last->SetLinks(last->GetPrev(), collection);
        collection->SetLinks(last, nullptr);
    }
    if (mwin)
        collection->SetScreenLayout(mwin->GetScreenLayout());
    collection->Activate();
    // Bumping the counter lets Tick and ForwardToActive know the list changed during a callback.
    state++;
    if (mwin)
        mwin->NoteDesktopChanged();
    return collection;
}

bool MWinDesktop::RemoveCollection(const char *id)
{
    MWinCollection *collection = GetCollectionFromID(id, false);
    if (!collection)
    {
        DebugError(ENG_FUNC, "Could not find collection");
        return false;
    }
    // Both neighbours are relinked before the delete; removing the head moves first on to the next
    // collection.
    if (collection->GetPrev())
        collection->GetPrev()->SetLinks(collection->GetPrev()->GetPrev(), collection->GetNext());
    else
        first = collection->GetNext();
    if (collection->GetNext())
        collection->GetNext()->SetLinks(collection->GetPrev(), collection->GetNext()->GetNext());
    // The root must not keep a pointer to a deleted popup collection.
    if (mwin && mwin->GetPopupCollection() == collection)
        mwin->SetPopupCollection(nullptr);
    collection->DestroyGraphics();
    delete collection;
    state++;
    if (mwin)
        mwin->NoteDesktopChanged();
    return true;
}

void MWinDesktop::RemoveAllCollections()
{
    // The popup is closed first, before its collection can be deleted under it.
    if (mwin && mwin->IsPopupOn())
    {
        DebugError(ENG_FUNC, "Popup was on - turning it off");
        mwin->PopupClose();
    }
    while (first)
    {
        MWinCollection *last = first;
        while (last->GetNext())
            last = last->GetNext();
        if (last->GetPrev())
            last->GetPrev()->SetLinks(last->GetPrev()->GetPrev(), nullptr);
        else
            first = nullptr;
        if (mwin && mwin->GetPopupCollection() == last)
            mwin->SetPopupCollection(nullptr);
        last->DestroyGraphics();
        delete last;
    }
    state++;
    if (mwin)
    {
        mwin->NoteDesktopChanged();
        mwin->RequestRedraw();
    }
}

MWinCollection *MWinDesktop::GetCollectionFromID(const char *id, bool report)
{
    if (MWinIsIDEmpty(id))
    {
        if (report)
            DebugError(ENG_FUNC, "No Collection ID");
        return nullptr;
    }
    // Returns the first match in list order.
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        if (MWinIDsEqual(collection->GetID(), id))
            return collection;
    if (report)
        DebugError(ENG_FUNC, "ID <%s> not found", id);
    return nullptr;
}

MWinCollection *MWinDesktop::GetActiveCollection()
{
    // More than one collection may be active; this returns the first of them in list order.
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        if (collection->IsActive())
            return collection;
    return nullptr;
}

MWinWindow *MWinDesktop::GetActiveWindow()
{
    MWinCollection *collection = GetActiveCollection();
    return collection ? collection->GetActiveWindow() : nullptr;
}

MWinButton *MWinDesktop::GetActiveButton()
{
    MWinWindow *window = GetActiveWindow();
    return window ? window->GetActiveButton() : nullptr;
}

MWinButton *MWinDesktop::CapturingButton()
{
    // Only the active button of the first active collection can capture input.
    MWinButton *button = GetActiveButton();
    return button && button->IsCapturingInput() ? button : nullptr;
}

bool MWinDesktop::Tick()
{
    bool changed = false;
    uint32_t before = state;
    MWinCollection *collection = first;
    while (collection)
    {
        // Inactive collections are not ticked.
        if (collection->IsActive() && collection->Tick())
            changed = true;
        // A callback that changed the screen may have deleted this collection and the rest of
        // the list: the step to the next one is taken only while the list is as it was.
        if (state != before)
            return true;
        collection = collection->GetNext();
    }
    return changed;
}

bool MWinDesktop::CreateGraphics()
{
    bool ok = true;
    // Each collection is tried even after a failure; the result is false if any of them failed.
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        if (!collection->CreateGraphics())
            ok = false;
    return ok;
}

void MWinDesktop::DestroyGraphics()
{
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        collection->DestroyGraphics();
}

void MWinDesktop::Render()
{
    MWinCollection *popup = mwin ? mwin->GetPopupCollection() : nullptr;
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        if (!collection->IsActive() && collection != popup)
            collection->Render();
    // Dimming needs at least one collection; it lies over the inactive collections and under the
    // active ones.
    if (first && dim)
        EngDimScreen(dimAlpha);
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        if (collection->IsActive() && collection != popup)
            collection->Render();
}

bool MWinDesktop::RenderPopupCollection(MWinCollection *popup)
{
    if (!popup)
        return false;
    // Any collection whose ID does not begin with 'M' is refused and not drawn.
    if (popup->GetID()[0] != 'M')
    {
        DebugError(ENG_FUNC, "Invalid popup collection");
        return false;
    }
    popup->Render();
    return true;
}

void MWinDesktop::ReselectActiveCollection()
{
    MWinCollection *chosen = nullptr;
    // The last match in list order wins: with A having no area and B under the mouse, B is chosen;
    // collections already active are not deactivated.
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        if (!collection->HasArea() || collection->IsDesignMouseInArea())
            chosen = collection;
    if (chosen && !chosen->IsActive())
    {
        chosen->Activate();
        chosen->ChooseActiveWindow();
    }
}

void MWinDesktop::SetScreenLayout(int layout)
{
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        collection->SetScreenLayout(layout);
}

// ---- Input forwarders ----------------------------------------------------------------------------

bool MWinDesktop::MouseMove()
{
    // A capturing button takes every move, whatever collection is under the mouse.
    if (MWinButton *capturing = CapturingButton())
        return capturing->MouseMove();
    if (mwin && mwin->GetSettings()->activateCollectionUnderMouse)
    {
        MWinCollection *chosen = nullptr;
        for (MWinCollection *collection = first; collection; collection = collection->GetNext())
            if (!collection->HasArea() || collection->IsDesignMouseInArea())
                chosen = collection;
        // When nothing matches, every collection is deactivated and the move goes nowhere.
        if (!chosen)
        {
            for (MWinCollection *collection = first; collection; collection = collection->GetNext())
                collection->Deactivate();
            return false;
        }
        if (!chosen->IsActive())
        {
            chosen->Activate();
            chosen->ChooseActiveWindow();
        }
    }
    MWinCollection *active = GetActiveCollection();
    return active ? active->HandleMouseMove() : false;
}

bool MWinDesktop::ButtonPressed(int which, bool pressed, int flag)
{
    if (MWinButton *capturing = CapturingButton())
    {
        // A press away from a field being edited ends the edit at once and then goes to
        // what lies under the mouse: one click leaves the field and presses the button
        // beside it (the OK under a name being typed).
        bool leavesField = pressed && which == 0 && capturing->GetType() == MWIN_BUTTON_TEXT_EDIT &&
                           capturing->IsEditing() && !mwin->IsMouseInArea(capturing->GetScreenAreaP());
        if (!leavesField)
            return capturing->MouseButtonPressed(which, pressed, flag);
        // A snapshot of the list counter and the delete count, compared after the edit ends.
        uint32_t before = state, deletions = mwin->GetDeleteCount();
        capturing->TextEditTurnOffEditing(false);
        // The field's callback may have changed the screen or taken the field away.
        if (state != before || mwin->GetDeleteCount() != deletions || !mwin->IsOn())
            return true;
        // The edit may have handed capture to another button, which then gets the press.
        if (MWinButton *still = CapturingButton())
            return still->MouseButtonPressed(which, pressed, flag);
    }
    MWinCollection *chosen = nullptr;
    for (MWinCollection *collection = first; collection; collection = collection->GetNext())
        if (!collection->HasArea() || collection->IsDesignMouseInArea())
            chosen = collection;
    // The press goes to the last matching collection, as in ReselectActiveCollection; it is
    // activated without choosing a window, and the others stay active.
    if (!chosen)
        return false;
    if (!chosen->IsActive())
        chosen->Activate();
    return chosen->HandleButtonPressed(which, pressed, flag);
}

// With lastAnswer the result is the last active collection's answer; otherwise it is true if any
// collection took the event.
template <typename F> bool MWinDesktop::ForwardToActive(F send, bool lastAnswer)
{
    bool taken = false;
    uint32_t before = state;
    for (MWinCollection *collection = first; collection;)
    {
        if (!collection->IsActive())
        {
            collection = collection->GetNext();
            continue;
        }
        char id[MWIN_ID_SIZE];
        // The ID is copied before the call, so a collection that was deleted or replaced is caught
        // by looking the ID up again.
        strcpy(id, collection->GetID());
        bool answer = send(collection);
        taken = lastAnswer ? answer : (taken || answer);
        // A controller may have changed the screen from inside the event: stop at once.
        if (state != before || !mwin || !mwin->IsOn() || GetCollectionFromID(id, false) != collection)
            return true;
        collection = collection->GetNext();
    }
    return taken;
}

bool MWinDesktop::ButtonDoubleClicked(int which)
{
    if (MWinButton *capturing = CapturingButton())
        return capturing->MouseDoubleClicked(which);
    // A double click reports only the last active collection's answer.
    return ForwardToActive([which](MWinCollection *c) { return c->HandleDoubleClick(which); }, true);
}

bool MWinDesktop::MouseWheelMoved(int delta)
{
    if (MWinButton *capturing = CapturingButton())
        return capturing->MouseWheel(delta);
    // The wheel and the keys below report true if any active collection took them.
    return ForwardToActive([delta](MWinCollection *c) { return c->HandleMouseWheel(delta); }, false);
}

bool MWinDesktop::KeyDown(int key)
{
    if (MWinButton *capturing = CapturingButton())
        return capturing->KeyDown(key);
    return ForwardToActive([key](MWinCollection *c) { return c->HandleKeyDown(key); }, false);
}

bool MWinDesktop::KeyDownChar(unsigned char c)
{
    if (MWinButton *capturing = CapturingButton())
        return capturing->KeyDownChar(c);
    return ForwardToActive([c](MWinCollection *collection) { return collection->HandleKeyDownChar(c); }, false);
}

bool MWinDesktop::KeyUp(int key)
{
    if (MWinButton *capturing = CapturingButton())
        return capturing->KeyUp(key);
    return ForwardToActive([key](MWinCollection *c) { return c->HandleKeyUp(key); }, false);
}
