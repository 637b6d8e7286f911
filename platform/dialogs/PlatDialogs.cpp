// The portable half of the dialogs: every window's controls and their state, the events a
// person (or a test) causes, and modal runs. The window system only mirrors this state;
// message boxes live on it alone.
// Sections: set-up and screen, windows, controls, events, message boxes, running.
#include "PlatDialogs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "PlatDialogsInternal.h"

enum
{
    DIALOG_BASE_X = 7,  // pixels of an average character of the dialog font
    DIALOG_BASE_Y = 16, // pixels of a character height
    // RunModal calls the headless script for at most this many turns; after that it presses Enter
    // itself, so a script that never ends the run still returns.
    HEADLESS_MAX_TURNS = 1000,
};

// State shared by every dialog: forceHeadless makes the code behave as if no display were there,
// script drives modal runs that have no display, and error holds the text of the last
// PlatDialogsSetError, which each new error overwrites.
static struct
{
    bool forceHeadless;
    PlatDialogsScriptFn script;
    void *scriptUser;
    char error[256];
} s_dialogs = {false, nullptr, nullptr, ""};

void PlatDialogsSetError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf cuts longer messages to the 256-byte buffer and still ends them with a terminator.
    vsnprintf(s_dialogs.error, sizeof(s_dialogs.error), format, args);
    va_end(args);
}

const char *PlatDialogsGetErrorText()
{
    return s_dialogs.error;
}

// ---- Set-up and screen ------------------------------------------------------------------

bool PlatDialogsHaveDisplay()
{
    // forceHeadless is tested first, so a forced headless run never calls PlatGtkStart.
    return !s_dialogs.forceHeadless && PlatGtkStart();
}

void PlatDialogsForceHeadless(bool headless)
{
    s_dialogs.forceHeadless = headless;
}

void PlatDialogsGetWorkArea(int *x, int *y, int *width, int *height)
{
    // Without a display the work area is a 1280x1024 screen at the origin; any out pointer may be
    // NULL and is then skipped.
    int areaX = 0, areaY = 0, areaWidth = 1280, areaHeight = 1024;
    if (PlatDialogsHaveDisplay())
        PlatGtkGetWorkArea(&areaX, &areaY, &areaWidth, &areaHeight);
    if (x)
        *x = areaX;
    if (y)
        *y = areaY;
    if (width)
        *width = areaWidth;
    if (height)
        *height = areaHeight;
}

float PlatDialogsGetScreenScale()
{
    return PlatDialogsHaveDisplay() ? PlatGtkGetScreenScale() : 1.0f;
}

int PlatDialogsUnitsToPixelsX(int units)
{
    // Dialog units are quarters of an average character width, rounded to the nearest pixel: 10
    // units give (70 + 2) / 4 = 18 pixels.
    return (units * DIALOG_BASE_X + 2) / 4;
}

int PlatDialogsUnitsToPixelsY(int units)
{
    // Vertical units are eighths of the character height, rounded: 3 units give (48 + 4) / 8 = 6
    // pixels.
    return (units * DIALOG_BASE_Y + 4) / 8;
}

// ---- Windows ------------------------------------------------------------------------------

PlatDialog *PlatDialogsCreate(const PlatDialogInfo *info)
{
    if (!info || info->width <= 0 || info->height <= 0)
    {
        PlatDialogsSetError("Bad window description");
        return nullptr;
    }
    PlatDialog *dialog = new PlatDialog();
    dialog->title = info->title ? info->title : "";
    dialog->x = info->x;
    dialog->y = info->y;
    dialog->width = info->width;
    dialog->height = info->height;
    dialog->red = info->red;
    dialog->green = info->green;
    dialog->blue = info->blue;
    // Menus are read only when the pointer is non-NULL; an item with no text is copied as empty
    // text with its flag set from the NULL.
    for (int m = 0; info->menus && m < info->menuCount; m++)
    {
        PlatMenuCopy menu;
        menu.title = info->menus[m].title ? info->menus[m].title : "";
        for (int i = 0; i < info->menus[m].itemCount; i++)
        {
            const PlatDialogMenuItem &item = info->menus[m].items[i];
            menu.items.push_back({item.text ? item.text : "", item.text == nullptr, item.id});
        }
        dialog->menus.push_back(menu);
    }
    dialog->callback = info->callback;
    dialog->user = info->user;
    dialog->modalResult = 0;
    // Whether the dialog mirrors itself in GTK is settled here, once; if GTK cannot make the
    // window, the dialog is freed and NULL returned.
    dialog->live = PlatDialogsHaveDisplay();
    if (dialog->live && !PlatGtkCreateWindow(dialog))
    {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

static void FreeDialog(PlatDialog *dialog)
{
    // The dialog owns its controls, so freeing it deletes each of them.
    if (dialog->live)
        PlatGtkDestroyWindow(dialog);
    for (PlatControl *control : dialog->controls)
        delete control;
    delete dialog;
}

void PlatDialogsDestroy(PlatDialog *dialog)
{
    if (!dialog)
        return;
    // busy counts stretches (a callback or a modal run) during which the dialog must stay
    // allocated; destroyRequested then hides it from the other calls, and modalEnded stops a
    // running modal loop.
    if (dialog->busy > 0)
    {
        // Freed when the running delivery or modal loop returns; end the loop now.
        dialog->destroyRequested = true;
        dialog->modalEnded = true;
        return;
    }
    FreeDialog(dialog);
}

// Ends a stretch in which the dialog must stay allocated; frees it when that was asked for.
static void ReleaseDialog(PlatDialog *dialog)
{
    // Each busy++ must be matched by one call here; once it frees the dialog the caller may not
    // touch the pointer again, which is why RunModal reads the result first.
    dialog->busy--;
    if (dialog->busy == 0 && dialog->destroyRequested)
        FreeDialog(dialog);
}

void PlatDialogsShow(PlatDialog *dialog)
{
    // A dialog waiting to be freed is no longer shown.
    if (!dialog || dialog->destroyRequested)
        return;
    dialog->shown = true;
    if (dialog->live)
        PlatGtkShowWindow(dialog);
}

void PlatDialogsSetTitle(PlatDialog *dialog, const char *title)
{
    if (!dialog)
        return;
    dialog->title = title ? title : "";
    if (dialog->live)
        PlatGtkSetTitle(dialog);
}

bool PlatDialogsSetIcon(PlatDialog *dialog, const char *fileName)
{
    if (!dialog || !fileName)
        return false;
    // Headless, the icon is accepted without the file being read.
    return dialog->live ? PlatGtkSetIcon(dialog, fileName) : true;
}

// ---- Controls -----------------------------------------------------------------------------

static PlatControl *FindControl(PlatDialog *dialog, int id)
{
    // Once destroy was asked for, no control is found, so every control call fails quietly.
    if (!dialog || dialog->destroyRequested)
        return nullptr;
    for (PlatControl *control : dialog->controls)
        if (control->id == id)
            return control;
    return nullptr;
}

static PlatControl *FindControlOfKind(PlatDialog *dialog, int id, int kind)
{
    PlatControl *control = FindControl(dialog, id);
    return control && control->kind == kind ? control : nullptr;
}

static void Sync(PlatControl *control)
{
    if (control->dialog->live)
        PlatGtkSyncControl(control);
}

bool PlatDialogsAddControl(PlatDialog *dialog, const PlatControlInfo *info)
{
    if (!dialog || dialog->destroyRequested || !info)
    {
        PlatDialogsSetError("No window");
        return false;
    }
    // The range check depends on the control kinds lying between group box and picture in their
    // enumeration.
    if (info->kind < PLAT_CONTROL_GROUP_BOX || info->kind > PLAT_CONTROL_PICTURE)
    {
        PlatDialogsSetError("Unknown control kind %d", info->kind);
        return false;
    }
    // Ids must be positive and unique in the dialog; 0 stands for the window itself in delivered
    // events and for "none" as the default button.
    if (info->id <= 0 || FindControl(dialog, info->id))
    {
        PlatDialogsSetError("Bad or repeated control id %d", info->id);
        return false;
    }
    PlatControl *control = new PlatControl();
    control->dialog = dialog;
    control->kind = info->kind;
    control->id = info->id;
    control->x = info->x;
    control->y = info->y;
    control->width = info->width;
    control->height = info->height;
    control->text = info->text ? info->text : "";
    control->align = info->align;
    control->group = info->group;
    // A new list has no choice (-1).
    control->selection = -1;
    control->enabled = true;
    // The control joins the dialog's list only after the GTK side has taken it, so the two stay in
    // step.
    if (dialog->live && !PlatGtkAddControl(dialog, control))
    {
        delete control;
        return false;
    }
    dialog->controls.push_back(control);
    return true;
}

bool PlatDialogsHasControl(PlatDialog *dialog, int id)
{
    return FindControl(dialog, id) != nullptr;
}

bool PlatDialogsSetText(PlatDialog *dialog, int id, const char *text)
{
    PlatControl *control = FindControl(dialog, id);
    if (!control)
        return false;
    control->text = text ? text : "";
    Sync(control);
    return true;
}

static void CopyOut(const std::string &text, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    // Text longer than the buffer is cut to size - 1 characters and terminated: "Hello" into 4
    // bytes gives "Hel".
    size_t length = text.size() < (size_t)size - 1 ? text.size() : (size_t)size - 1;
    memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

bool PlatDialogsGetText(PlatDialog *dialog, int id, char *buffer, int size)
{
    PlatControl *control = FindControl(dialog, id);
    if (!control || !buffer || size <= 0)
        return false;
    CopyOut(control->text, buffer, size);
    return true;
}

bool PlatDialogsSetAlign(PlatDialog *dialog, int id, int align)
{
    PlatControl *control = FindControl(dialog, id);
    // Alignments outside left..right are refused and leave the control as it was.
    if (!control || align < PLAT_ALIGN_LEFT || align > PLAT_ALIGN_RIGHT)
        return false;
    control->align = align;
    Sync(control);
    return true;
}

bool PlatDialogsSetEnabled(PlatDialog *dialog, int id, bool enabled)
{
    PlatControl *control = FindControl(dialog, id);
    if (!control)
        return false;
    control->enabled = enabled;
    Sync(control);
    return true;
}

bool PlatDialogsIsEnabled(PlatDialog *dialog, int id)
{
    PlatControl *control = FindControl(dialog, id);
    return control && control->enabled;
}

// Checks one radio button and unchecks the others of its group (state only).
static void CheckRadio(PlatControl *control, bool checked)
{
    // Checking a button unchecks the checked radio buttons of its group; unchecking touches only
    // this one, so a group can end with none checked. Only controls that changed are synced.
    if (checked)
        for (PlatControl *other : control->dialog->controls)
            if (other != control && other->kind == PLAT_CONTROL_RADIO_BUTTON && other->group == control->group &&
                other->checked)
            {
                other->checked = false;
                Sync(other);
            }
    control->checked = checked;
    Sync(control);
}

bool PlatDialogsSetChecked(PlatDialog *dialog, int id, bool checked)
{
    // Setting the check from the program calls no callback; only PlatDialogsDeliver does.
    PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_RADIO_BUTTON);
    if (!control)
        return false;
    CheckRadio(control, checked);
    return true;
}

bool PlatDialogsIsChecked(PlatDialog *dialog, int id)
{
    PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_RADIO_BUTTON);
    return control && control->checked;
}

bool PlatDialogsListClear(PlatDialog *dialog, int id)
{
    PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_DROP_LIST);
    if (!control)
        return false;
    control->items.clear();
    // Clearing also drops the choice, so the selection never points past the items.
    control->selection = -1;
    Sync(control);
    return true;
}

bool PlatDialogsListAdd(PlatDialog *dialog, int id, const char *text)
{
    PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_DROP_LIST);
    if (!control)
        return false;
    control->items.push_back(text ? text : "");
    Sync(control);
    return true;
}

int PlatDialogsListGetCount(PlatDialog *dialog, int id)
{
    PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_DROP_LIST);
    return control ? (int)control->items.size() : 0;
}

bool PlatDialogsListGetItem(PlatDialog *dialog, int id, int index, char *buffer, int size)
{
    PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_DROP_LIST);
    if (!control || index < 0 || index >= (int)control->items.size())
        return false;
    CopyOut(control->items[(size_t)index], buffer, size);
    return true;
}

bool PlatDialogsListSelect(PlatDialog *dialog, int id, int index)
{
    PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_DROP_LIST);
    // -1 is accepted and clears the choice.
    if (!control || index < -1 || index >= (int)control->items.size())
        return false;
    control->selection = index;
    Sync(control);
    return true;
}

int PlatDialogsListGetSelection(PlatDialog *dialog, int id)
{
    PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_DROP_LIST);
    return control ? control->selection : -1;
}

bool PlatDialogsSetDefaultButton(PlatDialog *dialog, int id)
{
    if (!dialog)
        return false;
    PlatControl *control = nullptr;
    // Id 0 clears the default button, and GTK then gets a NULL control; any other id must name a
    // push button.
    if (id != 0 && !(control = FindControlOfKind(dialog, id, PLAT_CONTROL_PUSH_BUTTON)))
        return false;
    dialog->defaultId = id;
    if (dialog->live)
        PlatGtkSetDefault(dialog, control);
    return true;
}

// ---- Events ---------------------------------------------------------------------------------

void PlatDialogsDeliver(PlatDialog *dialog, int id, int event, int value)
{
    if (!dialog || dialog->destroyRequested)
        return;
    PlatControl *control = nullptr;
    // Each event is checked against its control and its state is changed before the callback hears
    // of it; events that fail a check, repeat the current choice, or are unknown are dropped
    // without a callback.
    switch (event)
    {
    case PLAT_DIALOG_CLICKED:
        control = FindControlOfKind(dialog, id, PLAT_CONTROL_PUSH_BUTTON);
        if (!control || !control->enabled)
            return;
        break;
    case PLAT_DIALOG_SELECTED:
        control = FindControlOfKind(dialog, id, PLAT_CONTROL_DROP_LIST);
        if (!control || !control->enabled || value < 0 || value >= (int)control->items.size())
            return;
        if (control->selection == value)
            return;
        control->selection = value;
        break;
    case PLAT_DIALOG_CHECKED:
        control = FindControlOfKind(dialog, id, PLAT_CONTROL_RADIO_BUTTON);
        if (!control || !control->enabled)
            return;
        CheckRadio(control, true);
        // The callback always hears 1 for a check, whatever value was passed in.
        value = 1;
        break;
    case PLAT_DIALOG_ENTER:
        if (dialog->defaultId != 0)
        {
            // Enter with a default button becomes a click on it, which goes through the click's
            // own checks, so a disabled default swallows Enter.
            PlatDialogsDeliver(dialog, dialog->defaultId, PLAT_DIALOG_CLICKED, 0);
            return;
        }
        id = 0;
        break;
    // A menu event passes its id through unchanged, as the item's id, with no control looked up.
    case PLAT_DIALOG_MENU:
        break;
    case PLAT_DIALOG_CLOSE:
    case PLAT_DIALOG_ESCAPE:
        id = 0;
        break;
    default:
        return;
    }
    // Without a callback the state changes made above still stand.
    if (!dialog->callback)
        return;
    // Holding busy lets the callback destroy the dialog; ReleaseDialog frees it after the callback
    // returns.
    dialog->busy++;
    dialog->callback(dialog, id, event, value, dialog->user);
    ReleaseDialog(dialog);
}

bool PlatDialogsSimulate(PlatDialog *dialog, int id, int event, int value)
{
    if (!dialog || dialog->destroyRequested)
        return false;
    if (event == PLAT_DIALOG_SELECTED)
    {
        // The list shows the new choice before the program hears of it, as on screen.
        PlatControl *control = FindControlOfKind(dialog, id, PLAT_CONTROL_DROP_LIST);
        if (!control || !control->enabled || value < 0 || value >= (int)control->items.size())
            return false;
        // The list is synced with the new choice and then set back, so PlatDialogsDeliver still
        // sees a change and makes it; headless there is nothing to show.
        if (control->selection != value && dialog->live)
        {
            int old = control->selection;
            control->selection = value;
            Sync(control);
            control->selection = old;
        }
    }
    else if (event == PLAT_DIALOG_CLICKED || event == PLAT_DIALOG_CHECKED)
    {
        // Only existence and the enabled state are checked here; PlatDialogsDeliver checks the
        // kind.
        PlatControl *control = FindControl(dialog, id);
        if (!control || !control->enabled)
            return false;
    }
    PlatDialogsDeliver(dialog, id, event, value);
    return true;
}

// ---- Message boxes ------------------------------------------------------------------------

int PlatDialogsMessageBox(const char *title, const char *text, int buttons, int icon)
{
    // Message boxes exist only on a display; headless they answer PLAT_BOX_NOT_SHOWN at once.
    if (!PlatDialogsHaveDisplay())
        return PLAT_BOX_NOT_SHOWN;
    // Any button set other than OK or Yes/No is shown as OK.
    if (buttons != PLAT_BOX_OK && buttons != PLAT_BOX_YES_NO)
        buttons = PLAT_BOX_OK;
    return PlatGtkMessageBox(title ? title : "", text ? text : "", buttons, icon);
}

// ---- Running --------------------------------------------------------------------------------

int PlatDialogsPumpOne()
{
    // Gives 0 without a display, otherwise what one turn of PlatGtkPumpOne gives.
    if (s_dialogs.forceHeadless || !PlatGtkStart())
        return 0;
    return PlatGtkPumpOne(false);
}

void PlatDialogsSetScript(PlatDialogsScriptFn script, void *user)
{
    s_dialogs.script = script;
    s_dialogs.scriptUser = user;
}

void PlatDialogsEndModal(PlatDialog *dialog, int result)
{
    if (!dialog)
        return;
    // Only flags are set; a running modal loop sees them at its next turn, so this can be called
    // from a callback.
    dialog->modalEnded = true;
    dialog->modalResult = result;
}

int PlatDialogsRunModal(PlatDialog *dialog)
{
    if (!dialog || dialog->destroyRequested)
        return 0;
    // Busy is held for the whole run, so a destroy inside it ends the loop and frees the dialog at
    // the release below.
    dialog->busy++;
    // Cleared so that an earlier PlatDialogsEndModal does not end this run at once.
    dialog->modalEnded = false;
    dialog->modalResult = 0;
    PlatDialogsShow(dialog);
    for (int turn = 0; !dialog->modalEnded; turn++)
    {
        if (dialog->live)
        {
            PlatGtkPumpOne(true);
            continue;
        }
        // Headless, the script gets one call per turn, up to HEADLESS_MAX_TURNS turns.
        if (s_dialogs.script && turn < HEADLESS_MAX_TURNS)
        {
            s_dialogs.script(dialog, s_dialogs.scriptUser);
            continue;
        }
        // Nobody there to answer: press Enter, as a message box answers its default.
        PlatDialogsDeliver(dialog, 0, PLAT_DIALOG_ENTER, 0);
        // After one Enter the run ends even if the callback did not end it; the result is then 0
        // unless PlatDialogsEndModal set one.
        if (!dialog->modalEnded)
            dialog->modalEnded = true;
    }
    // Read before ReleaseDialog, which may free the dialog.
    int result = dialog->modalResult;
    ReleaseDialog(dialog);
    return result;
}
