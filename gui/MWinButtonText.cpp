// The text edit (kind 3): a one-line field that shows its text like any button while
// idle and, while editing, keeps an edit buffer with a cursor, filters typed characters
// by an input type, and copies and pastes plain text through the main window's clipboard.
// Editing ends with Enter (confirmed), Escape, a click outside or the loss of focus;
// each end hands the text to the bound variable and to the callback.
//
// Sections: state; setters and getters; start and end of editing; keys and characters;
// mouse and blink; drawing; handler table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngFont.h"
#include "EngGlobals.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "MWinKinds.h"
#include "VariousClipboard.h"

// Upper bound of an edit's length. TextEditSetLength caps to it, and TextEditRegisterBuffer sizes
// its local copy by it.
enum
{
    TEXT_EDIT_MAX_LENGTH = 511,
};

namespace
{
// Kind state owned by one text edit, allocated zeroed by TextEditInit, so every flag starts false
// and no hook is set. buffer exists only between TextEditTurnOnEditing and TextEditTurnOffEditing.
struct TextEditData
{
    _MWinPictureLayer picture; // first: every kind state starts with it
    // Toggled by TextEditUpdate's blink and cleared once editing ends.
    bool cursorVisible;
    uint8_t mode;    // 0 idle, 1 editing by click, Enter or program, 2 touch
    char *buffer;    // maxLength + 3 bytes while editing
    // Byte index in buffer, from 0 up to the buffer's length.
    int cursor;
    // 511 after init. TextEditRegisterBuffer sets it to the buffer size minus one.
    int maxLength;
    // Also sets kindReady, so an edit without a positive length is not ready.
    bool lengthSet;
    int inputType;   // 0 any, 1 signed number, 2 dotted digit groups, 3 no spaces
    void (*beginHook)();
    // clearOnEdit empties the text when editing starts, notifyChanges makes each change call back
    // with event 255, and password draws stars.
    bool clearOnEdit, notifyChanges, password, fourth;
    int boundSize;   // size of a bound char buffer
};

// One blink clock for every text edit.
double s_nextBlink = 0;
} // namespace

// ---- State --------------------------------------------------------------------------------

static TextEditData *EditOf(const MWinButton *button)
{
    // Returns null for other kinds or when allocation failed, so every entry point does nothing
    // then.
    return button->GetType() == MWIN_BUTTON_TEXT_EDIT ? (TextEditData *)button->GetKindData() : nullptr;
}

static void TextEditInit(MWinButton *button)
{
    // The default length is set, yet the kind stays not ready until TextEditSetLength gets a
    // positive value.
    TextEditData *data = (TextEditData *)calloc(1, sizeof(TextEditData));
    if (data)
        data->maxLength = TEXT_EDIT_MAX_LENGTH;
    button->SetKindData(data);
    button->SetEditing(false);
    button->SetKindReady(false);
}

static void TextEditDestroy(MWinButton *button)
{
    // Frees an edit buffer left by a button destroyed while editing.
    if (TextEditData *data = EditOf(button))
        free(data->buffer);
    free(button->GetKindData());
    button->SetKindData(nullptr);
}

// A change the callback hears of while editing (event 255), when asked for.
static bool TextEditNotifyChange(MWinButton *button, TextEditData *data)
{
    // Returns true when no call is made. A false result means the callback destroyed the button,
    // and the caller must not touch it again.
    if (!data->notifyChanges || !button->IsVisible() || !MWinKindHasListener(button))
        return true;
    _MWinButtonCallbackInfo info;
    button->FillCallbackInfo(&info);
    info.textEditEvent = 255;
    _MWinStillExistsInfo record;
    button->FillStillExistsCheckInfo(&record);
    button->CallCallback(&info);
    return button->DoWeStillExist(&record);
}

// ---- Setters and getters ------------------------------------------------------------------

bool MWinButton::TextEditSetLength(int n)
{
    // Lengths above 511 are capped with an error. A length of 0 or less leaves the kind not ready
    // and makes TextEditTurnOnEditing refuse. The current text is not trimmed here.
    TextEditData *data = EditOf(this);
    if (!data)
        return false;
    if (n > TEXT_EDIT_MAX_LENGTH)
    {
        DebugError(ENG_FUNC, "Length too long: %d", n);
        n = TEXT_EDIT_MAX_LENGTH;
    }
    data->maxLength = n;
    data->lengthSet = n > 0;
    kindReady = data->lengthSet;
    return true;
}

int MWinButton::TextEditGetLength() const
{
    TextEditData *data = EditOf(this);
    return data ? data->maxLength : 0;
}

// Binds the caller's buffer and uses its size minus one as the length, e.g. size 8 allows 7
// characters. The buffer's current text becomes the field's text.
bool MWinButton::TextEditRegisterBuffer(char *buffer, int size)
{
    TextEditData *data = EditOf(this);
    if (!data || !buffer || size < 1)
        return false;
    SetBinding(MWIN_BIND_CHAR_BUFFER, buffer);
    data->boundSize = size;
    TextEditSetLength(size - 1);
    // The caller's text may lack its terminator within the size: never read past it.
    char shown[TEXT_EDIT_MAX_LENGTH + 1];
    // For example a size of 8 reads at most 7 bytes even with no terminator.
    int length = (int)strnlen(buffer, (size_t)size - 1);
    if (length > TEXT_EDIT_MAX_LENGTH)
        length = TEXT_EDIT_MAX_LENGTH;
    memcpy(shown, buffer, (size_t)length);
    shown[length] = 0;
    return TextEditSetText(shown);
}

bool MWinButton::TextEditSetText(const char *text)
{
    TextEditData *data = EditOf(this);
    if (!data)
        return false;
    bool done;
    // A null or empty text clears the field, and a longer one is cut. For example with length 4,
    // "abcdef" becomes "abcd".
    if (!text || !*text)
        done = AllocAndSetText(0, nullptr);
    else if ((int)strlen(text) <= data->maxLength)
        done = AllocAndSetText(0, text);
    else
    {
        char *cut = (char *)malloc((size_t)data->maxLength + 1);
        if (!cut)
        {
            DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
            return false;
        }
        memcpy(cut, text, (size_t)data->maxLength);
        cut[data->maxLength] = 0;
        done = AllocAndSetText(0, cut);
        free(cut);
    }
    // This sets the button's text, not an edit buffer in use; TextEditTurnOffEditing later stores
    // that buffer over it.
    if (data->cursor > data->maxLength - 1)
        data->cursor = data->maxLength - 1;
    if (data->cursor < 0)
        data->cursor = 0;
    RequestRedraw();
    return done;
}

const char *MWinButton::TextEditGetTextP()
{
    TextEditData *data = EditOf(this);
    if (!data)
        return nullptr;
    // While editing the live buffer is returned, otherwise the stored text or null.
    if (editing)
    {
        if (!data->buffer)
            DebugError(ENG_FUNC, "No text");
        return data->buffer;
    }
    return HasText() ? GetTextP() : nullptr;
}

const char *MWinButton::TextEditGetTextOrEmpty()
{
    const char *text = TextEditGetTextP();
    return text ? text : "";
}

int MWinButton::TextEditGetNumber()
{
    const char *text = TextEditGetTextP();
    int number = 0;
    // sscanf reads a leading integer, so "12.5" gives 12, and a text without one, or no text,
    // gives 0.
    if (!text || sscanf(text, "%d", &number) != 1)
        return 0;
    return number;
}

bool MWinButton::TextEditIsEditing() const
{
    return EditOf(this) && editing;
}

int MWinButton::TextEditGetEditMode() const
{
    TextEditData *data = EditOf(this);
    return data ? data->mode : 0;
}

int MWinButton::TextEditGetCursor() const
{
    TextEditData *data = EditOf(this);
    return data ? data->cursor : 0;
}

void MWinButton::TextEditSetInputType(int type)
{
    // Types outside 0 to 3 become 0, which accepts any character.
    if (TextEditData *data = EditOf(this))
        data->inputType = type >= 0 && type <= 3 ? type : 0;
}

void MWinButton::TextEditSetOptions(bool clearOnEdit, bool notifyChanges, bool password, bool fourth)
{
    if (TextEditData *data = EditOf(this))
    {
        data->clearOnEdit = clearOnEdit;
        data->notifyChanges = notifyChanges;
        data->password = password;
        data->fourth = fourth;
    }
}

void MWinButton::TextEditSetBeginEditingHook(void (*hook)())
{
    if (TextEditData *data = EditOf(this))
        data->beginHook = hook;
}

bool MWinButton::TextEditUpdateCursor()
{
    // Copies the buffer into the button's text, so every drawing shows the latest edit. Every
    // change to buffer or cursor calls this.
    TextEditData *data = EditOf(this);
    if (!data || !data->buffer)
    {
        DebugError(ENG_FUNC, "No text");
        return false;
    }
    AllocAndSetText(0, data->buffer);
    RequestRedraw();
    return true;
}

// ---- Start and end of editing -------------------------------------------------------------

bool MWinButton::TextEditTurnOnEditing(char mode)
{
    // Refuses non-edits, a field already editing, a missing length, or a failed allocation. On
    // success the buffer holds the text and the cursor sits at its end.
    TextEditData *data = EditOf(this);
    if (!data || editing)
        return false;
    if (data->maxLength < 1)
    {
        DebugError(ENG_FUNC, "Length not set");
        return false;
    }
    // The hook runs before clearOnEdit empties the text.
    if (data->beginHook)
        data->beginHook();
    data->mode = (uint8_t)mode;
    if (data->clearOnEdit)
        AllocAndSetText(0, nullptr);
    free(data->buffer);
    // maxLength + 3 zeroed bytes leave room for a full text, its terminator, and the one-byte
    // shift of an insertion.
    data->buffer = (char *)calloc((size_t)data->maxLength + 3, 1);
    if (!data->buffer)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        data->mode = 0;
        return false;
    }
    // A text of exactly the maximum length is kept (only a longer one could not fit).
    if (HasText() && (int)strlen(GetTextP()) <= data->maxLength)
        strcpy(data->buffer, GetTextP());
    // The cursor starts at the text's end.
    data->cursor = (int)strlen(data->buffer);
    editing = true;
    mwin->PlaySound(MWIN_SOUND_CHANGED);
    // The window and its collection are activated so that keys reach this field.
    if (window)
    {
        if (MWinCollection *collection = window->GetCollection())
            collection->Activate();
        window->Activate();
    }
    GainHoverOrFocus();
    RequestRedraw();
    return true;
}

bool MWinButton::TextEditTurnOffEditing(bool enter)
{
    // enter is true for a confirmed end, e.g. Return. Every end, Escape and focus loss included,
    // stores the edited text rather than restoring the old one.
    TextEditData *data = EditOf(this);
    if (!data || !editing)
        return false;
    if (!data->buffer)
    {
        DebugError(ENG_FUNC, "No text");
        editing = false;
        return false;
    }
    // The text is cut at the length limit before it becomes the button's text.
    data->buffer[data->maxLength] = 0;
    AllocAndSetText(0, data->buffer);
    free(data->buffer);
    data->buffer = nullptr;
    data->mode = 0;
    data->cursor = 0;
    pressed = false;
    editing = false;
    const char *text = HasText() ? GetTextP() : "";
    // A char buffer receives at most boundSize - 1 characters. Any other binding receives the
    // text's leading integer, read from the button text since editing is now off.
    if (bindKind == MWIN_BIND_CHAR_BUFFER && bindPointer && data->boundSize > 0)
    {
        // Never more than the caller's buffer holds.
        snprintf((char *)bindPointer, (size_t)data->boundSize, "%s", text);
    }
    else if (bindPointer)
        MWinKindWriteBound(this, TextEditGetNumber());
    // The window is kept in a local because the callback may destroy the button.
    MWin *root = mwin;
    if (enter)
        root->PlaySound(MWIN_SOUND_CHANGED);
    if (visible && MWinKindHasListener(this))
    {
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        // Event 1 reports a confirmed end and 0 any other end.
        info.textEditEvent = enter ? 1 : 0;
        _MWinStillExistsInfo record;
        FillStillExistsCheckInfo(&record);
        CallCallback(&info);
        // After the button is gone only the window is notified.
        if (!DoWeStillExist(&record))
        {
            root->ButtonsChanged();
            return true;
        }
    }
    RequestRedraw();
    root->ButtonsChanged();
    return true;
}

bool MWinButton::TextEditMoveCursorToButtonAndTurnOnEditing()
{
    if (!EditOf(this))
        return false;
    // The field's centre, e.g. x 100 and width 50 give 125.
    int x = (int)(screenArea.x + screenArea.w / 2), y = (int)(screenArea.y + screenArea.h / 2);
    mwin->HandleMouseMoveDesign((float)x, (float)y);
    if (eng_main_program && eng_main_program->GetMainWindow())
    {
        // In a window the pointer rests a little below the centre, on the field still.
        const _MWinHost *host = MWinGetHost();
        // A windowed screen places the system pointer 10 pixels lower.
        if (host->setMouseCursorVirtual)
            host->setMouseCursorVirtual((float)x, (float)y + (EngScreenSettings.windowed ? 10.0f : 0.0f));
    }
    else
        DebugError(ENG_FUNC, "No window.");
    // The field has the hover; where the mouse is, the window's next move tells.
    mwin->ForgetMousePos();
    // Editing starts in mode 1, like a click.
    return TextEditTurnOnEditing(1);
}

// ---- Keys and characters ------------------------------------------------------------------

bool MWinButton::TextEditHandleKeyDown(int key)
{
    // While idle only Return is handled, and it starts editing. While editing, Return confirms,
    // Escape ends without confirming, the cursor keys move, and Backspace and Delete remove a
    // character.
    TextEditData *data = EditOf(this);
    if (!data)
        return false;
    if (!editing)
    {
        if (key == MWIN_VK_RETURN)
        {
            TextEditTurnOnEditing(1);
            return true;
        }
        return false;
    }
    int length = data->buffer ? (int)strlen(data->buffer) : 0;
    switch (key)
    {
    case MWIN_VK_RETURN:
        TextEditTurnOffEditing(true);
        return true;
    case MWIN_VK_ESCAPE:
        TextEditTurnOffEditing(false);
        return true;
    case MWIN_VK_LEFT:
    case MWIN_VK_RIGHT:
    case MWIN_VK_HOME:
    case MWIN_VK_END:
        // The cursor stays within 0 and the text's length.
        if (key == MWIN_VK_LEFT && data->cursor > 0)
            data->cursor--;
        else if (key == MWIN_VK_RIGHT && data->cursor < length)
            data->cursor++;
        else if (key == MWIN_VK_HOME)
            data->cursor = 0;
        else if (key == MWIN_VK_END)
            data->cursor = length;
        TextEditUpdateCursor();
        mwin->PlaySound(MWIN_SOUND_TYPED);
        return true;
    case MWIN_VK_BACK:
    case MWIN_VK_DELETE:
    {
        // Backspace removes the character before the cursor and Delete the one at it. For example
        // "abc" with the cursor at 3 gives at 2, moving just the terminator down and leaving "ab".
        int at = key == MWIN_VK_BACK ? data->cursor - 1 : data->cursor;
        if (!data->buffer || at < 0 || at >= length)
            return true;
        memmove(data->buffer + at, data->buffer + at + 1, (size_t)(length - at));
        data->cursor = at;
        TextEditUpdateCursor();
        MWin *root = mwin;
        if (!TextEditNotifyChange(this, data))
            return true;
        root->PlaySound(MWIN_SOUND_TYPED);
        return true;
    }
    // Ctrl+V is consumed here with only a debug message; pasting runs in the character handler.
    case 'V':
        if (MWinKindKeyHeld(MWIN_VK_CONTROL))
        {
            DebugInfo("PASTE");
            return true;
        }
        return false;
    // Up and Down are consumed so that they do not leave the field.
    case MWIN_VK_UP:
    case MWIN_VK_DOWN:
        return true;
    default:
        return false;
    }
}

// Whether the input type lets the character in after the text so far.
static bool TextEditAccepts(int inputType, const char *text, unsigned char c)
{
    // The checks look at the whole text, not at the cursor's place.
    int length = (int)strlen(text);
    switch (inputType)
    {
    // Type 1 takes digits, a '-' only into an empty text, and one '.'. For example "-3" accepts
    // '.', while "-3.1" refuses another.
    case 1:
        if (c >= '0' && c <= '9')
            return true;
        if (c == '-')
            return length == 0;
        if (c == '.')
            return !strchr(text, '.');
        return false;
    // Type 2 takes a '.' only after a non-'.' character, and at most three digits in a row. For
    // example "192" refuses '1', and "192." accepts it.
    case 2:
        if (c == '.')
            return length > 0 && text[length - 1] != '.';
        if (c < '0' || c > '9')
            return false;
        if (length >= 3 && text[length - 1] != '.' && text[length - 2] != '.' && text[length - 3] != '.')
            return false;
        return true;
    // Type 3 refuses spaces and tabs only.
    case 3:
        return c != ' ' && c != '\t';
    default:
        return true;
    }
}

bool MWinButton::TextEditHandleKeyDownUChar(unsigned char c)
{
    // Characters are refused while idle, without a buffer or without a length. Paste and copy come
    // first, then the length limit, control codes and the input type, before insertion at the
    // cursor.
    TextEditData *data = EditOf(this);
    if (!data || !editing)
        return false;
    if (!data->buffer)
    {
        DebugError(ENG_FUNC, "No text");
        return false;
    }
    if (data->maxLength <= 0)
    {
        DebugError(ENG_FUNC, "No text length");
        return false;
    }
    // Backspace, tab, carriage return, escape and the two other codes listed are refused here.
    if (c == 8 || c == 9 || c == 13 || c == 27 || c == 35 || c == 36)
        return false;
    bool control = MWinKindKeyHeld(MWIN_VK_CONTROL);
    bool plain = !MWinKindKeyHeld(MWIN_VK_SHIFT) && !MWinKindKeyHeld(MWIN_VK_MENU);
    // Code 22, or 'v' with Control, pastes, but only without Shift or Alt.
    if ((c == 22 || (c == 'v' && control)) && plain)
    {
        // Control is cleared so that a pasted 'v' or 'c' is typed rather than taken for another
        // paste or copy.
        EngKeyStates[MWIN_VK_CONTROL] = 0;
        // No more than the room right of the cursor is fetched, e.g. length 10 with the cursor at
        // 7 fetches 3 characters.
        int room = data->maxLength - data->cursor;
        if (room > 0)
        {
            char *pasted = (char *)malloc((size_t)room + 1);
            if (!pasted)
            {
                DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
                return true;
            }
            if (VariousPasteClipboardToString(pasted, room + 1))
            {
                // One by one, so that the filters and the length limit apply to each.
                bool saved = data->notifyChanges;
                data->notifyChanges = false;
                // Each pasted character goes through this function, so rejected ones are skipped
                // and the rest still go in. Change notices are held back and one is sent
                // afterwards.
                for (int i = 0; pasted[i]; i++)
                    TextEditHandleKeyDownUChar((unsigned char)pasted[i]);
                data->notifyChanges = saved;
            }
            free(pasted);
        }
        MWin *root = mwin;
        if (!TextEditNotifyChange(this, data))
            return true;
        root->PlaySound(MWIN_SOUND_TYPED);
        return true;
    }
    if ((c == 3 || (c == 'c' && control)) && plain)
    {
        // Code 3, or 'c' with Control, copies the whole buffer.
        VariousCopyClipboardFromString(data->buffer);
        return true;
    }
    // The typing sound plays even for a character refused below.
    mwin->PlaySound(MWIN_SOUND_TYPED);
    int length = (int)strlen(data->buffer);
    // A full field consumes the character without inserting it.
    if (length >= data->maxLength)
        return true;
    // Control characters (a pasted line end) have no place in a one-line field.
    if (c < 32 || c == 127)
        return false;
    if (!TextEditAccepts(data->inputType, data->buffer, c))
        return false;
    if (data->cursor > length)
        data->cursor = length;
    // The tail and its terminator move up one byte. For example "ac" with the cursor at 1 and 'b'
    // gives "abc" with the cursor at 2.
    memmove(data->buffer + data->cursor + 1, data->buffer + data->cursor, (size_t)(length - data->cursor + 1));
    data->buffer[data->cursor] = (char)c;
    data->cursor++;
    TextEditUpdateCursor();
    TextEditNotifyChange(this, data);
    return true;
}

// ---- Mouse and blink ----------------------------------------------------------------------

bool MWinButton::TextEditHandleMousePress()
{
    // While idle a click starts editing. While editing, a click outside the field ends it without
    // confirming, and a click inside moves the cursor.
    TextEditData *data = EditOf(this);
    if (!data)
        return false;
    if (!editing)
        return TextEditTurnOnEditing(1);
    float mouseX = mwin->GetMouseX(), mouseY = mwin->GetMouseY();
    if (mouseX < screenArea.x || mouseX >= screenArea.x + screenArea.w || mouseY < screenArea.y ||
        mouseY >= screenArea.y + screenArea.h)
        return TextEditTurnOffEditing(false);
    int length = (int)strlen(data->buffer);
    float start = screenArea.x + MWinKindLayout(this, MWIN_LF_EDIT_INSET);
    int at = length;
    // The cursor goes to the first index whose prefix reaches the pointer. For example a start of
    // 100 with prefix widths 0 and 8 puts a click at 111 on index 1.
    for (int i = 0; i <= length; i++)
    {
        if (start + MWinKindTextWidth(this, data->buffer, i) >= mouseX)
        {
            at = i;
            break;
        }
    }
    // The cursor stays below the length limit.
    if (at > data->maxLength - 1)
        at = data->maxLength - 1;
    data->cursor = at < 0 ? 0 : at;
    return TextEditUpdateCursor();
}

// Press and release as for a push button; the release over the field (or, while
// editing, anywhere: the field captures the mouse) starts or ends editing or places the
// cursor.
static bool TextEditMousePressed(MWinButton *button, int which, bool down, int flag)
{
    if (!MWinKindPressReady(button, which))
        return false;
    if (down)
    {
        button->SetPressed(true);
        return true;
    }
    if (button->GetCaptureState())
    {
        button->SetCaptureState(0);
        return false;
    }
    if (!button->IsPressed())
        return true;
    button->SetPressed(false);
    button->TextEditHandleMousePress();
    return true;
}

static bool TextEditUpdate(MWinButton *button)
{
    // Called repeatedly. It returns true when the look changed: while idle once, to hide the
    // cursor, and while editing at each blink.
    TextEditData *data = EditOf(button);
    if (!data)
        return false;
    if (!button->IsEditing())
    {
        if (data->cursorVisible)
        {
            data->cursorVisible = false;
            return true;
        }
        return false;
    }
    // The field keeps its pressed look while editing.
    button->SetPressed(true);
    double now = MWinKindTime();
    // A blink time more than a second ahead is treated as a clock going back, and the cursor
    // toggles at once. For example now 5 with next 7 resets next to 5.
    if (now < s_nextBlink - 1.0)
        s_nextBlink = now;
    if (now >= s_nextBlink)
    {
        // The cursor toggles every 0.3 seconds on a clock shared by all edits.
        s_nextBlink = now + 0.3;
        data->cursorVisible = !data->cursorVisible;
        button->TextEditUpdateCursor();
        return true;
    }
    return false;
}

static bool TextEditKeyDown(MWinButton *button, int key)
{
    return button->TextEditHandleKeyDown(key);
}

static bool TextEditKeyDownChar(MWinButton *button, unsigned char c)
{
    return button->TextEditHandleKeyDownUChar(c);
}

static bool TextEditIsCapturing(const MWinButton *button)
{
    // An edit in progress keeps the input.
    return button->IsEditing();
}

static void TextEditLoseFocus(MWinButton *button)
{
    // Losing focus ends editing unconfirmed, still storing the text and calling back with event 0.
    button->TextEditTurnOffEditing(false);
}

// ---- Drawing ------------------------------------------------------------------------------

// Draws `text` (the field's text, or its masked copy) with the cursor while editing.
static bool TextEditRenderShown(MWinButton *button, TextEditData *data, const char *text)
{
    MWin *mwin = button->GetMWin();
    const _Dimension *screen = button->GetScreenAreaP();
    EngFont *font = button->GetEngFont();
    float inset = MWinKindLayout(button, MWIN_LF_EDIT_INSET);
    float room = screen->w - 2 * inset;
    bool showCursor = button->IsEditing() && data->cursorVisible;
    // While editing, a text wider than the field is drawn from the left and moved so
    // that the cursor stays inside it.
    int first = 0;
    // The whole text's width decides whether the field scrolls.
    bool editingWide = button->IsEditing() && font && MWinKindTextWidth(button, text, -1) > room;
    // Leading characters are dropped until the part up to the cursor fits. For example a room of
    // 100 with 5-pixel characters and the cursor at 30 drops 10.
    if (editingWide)
        while (first < data->cursor && MWinKindTextWidth(button, text + first, data->cursor - first) > room)
            first++;
    _Dimension box = *screen;
    _MWinTextAlign align = button->GetTextAlign();
    if (editingWide)
    {
        align = MWIN_ALIGN_LEFT;
        box.x += inset;
        box.w -= inset;
    }
    const char *shown = text + first;
    // The font's cursor index is relative to the shown part.
    if (showCursor && font)
        font->SetCursorCharIndex(data->cursor - first);
    // Only an idle, unmasked, narrow text takes the button's own text drawing.
    if (!button->IsEditing() && !data->password && !editingWide)
        button->RenderTextLines();
    else
        mwin->DrawFontText(button->GetFontNum(), align, editingWide ? 0 : button->GetTextMargin(), &box, nullptr,
                           *shown ? shown : " ", 0, true, !button->IsEditing());
    if (!showCursor || !font)
        return true;
    // The cursor's x comes from the drawing above, then the font's cursor index is switched off.
    float cursorX = font->GetCursorX();
    font->SetCursorCharIndex(-1);
    // With no shown text, the cursor goes to the left margin, the right margin or the centre,
    // matching the alignment.
    if (!*shown)
        cursorX = align == MWIN_ALIGN_LEFT ? box.x + button->GetTextMargin()
                  : align == MWIN_ALIGN_RIGHT ? box.x + box.w - button->GetTextMargin()
                                              : box.x + box.w / 2;
    _ColourRGBA colour;
    font->GetColour(&colour);
    // The cursor is an "I" at 60% alpha and 1.5 times the height, centred on cursorX; the font's
    // scale and colour are restored after it.
    font->SetColour(colour.r, colour.g, colour.b, colour.a * 0.6f);
    float sx, sy;
    font->GetScale(&sx, &sy);
    font->SetScale(sx, sy * 1.5f);
    _Dimension cursorBox = {cursorX - 20.0f, screen->y, 40.0f, screen->h};
    mwin->DrawFontText(button->GetFontNum(), MWIN_ALIGN_CENTRE, 0, &cursorBox, nullptr, "I", 0, true, false);
    font->SetScale(sx, sy);
    font->SetColourRGBA(&colour);
    return true;
}

static bool TextEditRenderText(MWinButton *button, int state)
{
    TextEditData *data = EditOf(button);
    if (!data)
        return false;
    // While editing the buffer is shown, otherwise the stored text or "".
    const char *text = button->IsEditing() && data->buffer ? data->buffer : (button->HasText() ? button->GetTextP() : "");
    if (!data->password)
        return TextEditRenderShown(button, data, text);
    // The button's text may be longer than an edit allows (set as a plain button text), so
    // the masked copy is as long as the text.
    size_t length = strlen(text);
    char *stars = (char *)malloc(length + 1);
    if (!stars)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return false;
    }
    memset(stars, '*', length);
    stars[length] = 0;
    bool drawn = TextEditRenderShown(button, data, stars);
    free(stars);
    return drawn;
}

// ---- Handler table ------------------------------------------------------------------------

const _MWinButtonKindOps mwin_text_edit_ops = {
    TextEditInit,        TextEditDestroy, TextEditUpdate,      nullptr,           nullptr,
    TextEditRenderText,  nullptr,         TextEditMousePressed, nullptr,          nullptr,
    nullptr,             TextEditKeyDown, TextEditKeyDownChar, TextEditIsCapturing, TextEditLoseFocus,
    nullptr,             nullptr,         nullptr,
};
