// The text entry with an on-screen keyboard that replaces the text popup on large-screen
// (touch) devices. The desktop build is never one, so there it refuses ("Not mobile.");
// it works all the same when the device class is set to a large screen. The entry opens
// the popup collection, has the screens' key-input controller lay out its window there
// (a title, an optional message, the text line, the key area, "Done", "Shift" and "Del"),
// places one push button per key over the key area, and shows the last key typed
// enlarged above it for a moment.
//
// Sections: state; keys; typing; opening and closing; drawing.
#include "MWinKeyboard.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "EngDebug.h"
#include "EngFont.h"
#include "MWinKinds.h"

enum
{
    KEY_SHIFT = 254,
    KEY_DEL = 255,
};

// The enlarged key: fades in over 0.1 s, holds 0.3 s, fades out over 0.1 s; forgotten 3 s
// after the press.
constexpr double PREVIEW_IN_S = 0.1, PREVIEW_HOLD_S = 0.3, PREVIEW_OUT_S = 0.1, PREVIEW_CLEAR_S = 3.0;

// ---- State ----------------------------------------------------------------------------------

namespace
{
struct KeyboardEntry
{
    bool open;
    char *buffer;
    int maxChars;  // the size given, less the terminator
    int inputType; // 0 text with capitals, 1 signed number, 2 dotted number, 3 text
    bool masked, capitals, shift;
    MWinKeyInputController *controller; // ours; outlives a popup closed another way
    MWinWindow *window;                 // the controller's window, NULL once the popup went
    char previewKey;                    // 0: no preview
    double previewTime;
    _Dimension previewRect;
} s_entry;

MWinKeyInputFactoryFn s_factory = nullptr;
} // namespace

static void KeyboardFreeController();

// A controller left behind goes with the maker that made it (its class belongs to them).
void MWinSetKeyInputControllerFactory(MWinKeyInputFactoryFn factory)
{
    KeyboardFreeController();
    s_entry = {};
    s_factory = factory;
}

MWinKeyInputController *MWinKeyboardGetController()
{
    return s_entry.controller;
}

static MWinButton *KeyboardWidget(int widget)
{
    return s_entry.window && s_entry.controller ? s_entry.controller->GetWidget(widget) : nullptr;
}

void MWinKeyboardPopupClosed(MWin *mwin)
{
    if (s_entry.controller)
        s_entry.controller->ClearButtonPointers();
    MWinKeyInputController *controller = s_entry.controller;
    s_entry = {};
    // Kept until the next entry replaces it (or "Done" frees it).
    s_entry.controller = controller;
}

// ---- Keys -----------------------------------------------------------------------------------

static void KeyboardKeyId(char *id, size_t size, char key)
{
    if (key == ' ')
        snprintf(id, size, "KEY_SPACE");
    else
        snprintf(id, size, "KEY_%c", key);
}

static MWinButton *KeyboardAddKey(MWinWindow *window, char key, const char *label, float x, float y, float w,
                                  float h, MWinButton *look)
{
    char id[MWIN_ID_SIZE];
    KeyboardKeyId(id, sizeof(id), key);
    const char *texBut = look && look->GetBackTexButId()[0] ? look->GetBackTexButId() : MWIN_TEXBUT_DEFAULT;
    MWinButton *button = window->AddButton(id, MWIN_BUTTON_PUSH, texBut, label, x, y, w, h,
                                           MWinPopupGetTextKeyCB_Mobile, (unsigned char)key, 0);
    if (!button)
        return nullptr;
    float colour[4] = {1, 1, 1, 1};
    if (look)
    {
        button->SetFont(look->GetFontId());
        look->GetTextColour(colour);
    }
    button->SetTextColour(colour);
    float scale = MWinIsLargeScreenDevice() ? 1.0f : 1.1f;
    button->SetTextScale(scale, scale);
    button->SetTextAlign(MWIN_ALIGN_CENTRE);
    return button;
}

bool MWinKeyboardPlaceKeys(MWinWindow *window, const _MWinKeyRow *rows, int count, const _Dimension *area,
                           MWinButton *look)
{
    if (!window || !rows || count < 1 || !area)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return false;
    }
    // Every key has the width of one in the longest row; the space bar that of six.
    const int spaceKeys = 6;
    int widest = 1;
    for (int r = 0; r < count; r++)
    {
        int keys = rows[r].kind == MWIN_KEY_ROW_SPACE ? spaceKeys : rows[r].keys ? (int)strlen(rows[r].keys) : 0;
        widest = keys > widest ? keys : widest;
    }
    float pitchX = area->w / widest, pitchY = area->h / count;
    float gapX = pitchX * 0.08f, gapY = pitchY * 0.12f;
    bool ok = true;
    for (int r = 0; r < count; r++)
    {
        float y = area->y + r * pitchY + gapY / 2;
        const _MWinKeyRow &row = rows[r];
        if (row.kind == MWIN_KEY_ROW_SPACE)
        {
            float w = spaceKeys * pitchX;
            if (!KeyboardAddKey(window, ' ', "Space", area->x + (area->w - w) / 2 + gapX / 2, y, w - gapX,
                                pitchY - gapY, look))
                ok = false;
            continue;
        }
        if (row.kind != MWIN_KEY_ROW_KEYS || !row.keys)
        {
            DebugError(ENG_FUNC, "Bad row type");
            return false;
        }
        int keys = (int)strlen(row.keys);
        float x = area->x + (area->w - keys * pitchX) / 2 + gapX / 2;
        for (int k = 0; k < keys; k++, x += pitchX)
        {
            char key = row.keys[k];
            if (key == ' ')
                continue;
            char label[2] = {key, 0};
            if (!KeyboardAddKey(window, key, label, x, y, pitchX - gapX, pitchY - gapY, look))
                ok = false;
        }
    }
    return ok;
}

// ---- Typing ---------------------------------------------------------------------------------

// The text line shows the buffer (one "*" a character when masked), in white.
static void KeyboardShowText()
{
    MWinButton *line = KeyboardWidget(MWIN_KEY_INPUT_TEXT);
    if (!line || !s_entry.buffer)
        return;
    char shown[512];
    int length = (int)strlen(s_entry.buffer);
    if (s_entry.masked)
    {
        int count = length < (int)sizeof(shown) - 1 ? length : (int)sizeof(shown) - 1;
        memset(shown, '*', (size_t)count);
        shown[count] = 0;
    }
    else
        snprintf(shown, sizeof(shown), "%s", s_entry.buffer);
    line->SetText(shown);
    line->SetTextColourRGBA(1, 1, 1, 1);
    line->SetColourMultiplier(1, 1, 1, 1);
}

// Letters follow the shift state; "Shift" shows it by its tint.
static void KeyboardRelabel()
{
    if (!s_entry.window)
        return;
    for (char letter = 'A'; letter <= 'Z'; letter++)
    {
        char id[MWIN_ID_SIZE];
        KeyboardKeyId(id, sizeof(id), letter);
        if (MWinButton *key = s_entry.window->GetButtonFromID(id, false))
        {
            char label[2] = {s_entry.shift ? letter : (char)tolower(letter), 0};
            key->SetText(label);
        }
    }
    if (MWinButton *shift = KeyboardWidget(MWIN_KEY_INPUT_SHIFT))
    {
        if (s_entry.shift)
            shift->SetColourMultiplier(0.498f, 1.0f, 0.498f, 1.0f);
        else
            shift->SetColourMultiplier(0.8f, 0.8f, 0.8f, 1.0f);
    }
}

static bool KeyboardAccepts(const char *text, char c)
{
    int length = (int)strlen(text);
    switch (s_entry.inputType)
    {
    case 1:
        if (c >= '0' && c <= '9')
            return true;
        // "-" only first; "." once, and no "-" after it.
        if (c == '-')
            return length == 0;
        if (c == '.')
            return !strchr(text, '.');
        return false;
    case 2:
        if (c == '.')
            return length > 0 && text[length - 1] != '.';
        if (c < '0' || c > '9')
            return false;
        return !(length >= 3 && text[length - 1] != '.' && text[length - 2] != '.' && text[length - 3] != '.');
    default:
        return true;
    }
}

// The enlarged key: 1.1 times the key's width and 1.6 times its height, 5 units above it.
static void KeyboardStartPreview(char typed, char keyCode)
{
    char id[MWIN_ID_SIZE];
    KeyboardKeyId(id, sizeof(id), keyCode);
    MWinButton *key = s_entry.window ? s_entry.window->GetButtonFromID(id, false) : nullptr;
    if (!key)
        return;
    const _Dimension *k = key->GetScreenAreaP();
    float w = k->w * 1.1f, h = k->h * 1.6f;
    s_entry.previewRect = {k->x + (k->w - w) / 2, k->y - 5 - h, w, h};
    s_entry.previewKey = typed;
    s_entry.previewTime = MWinKindTime();
}

void MWinPopupGetTextKeyCB_Mobile(MWin *mwin, _MWinButtonCallbackInfo *info, int code, int unused)
{
    if (!MWinIsLargeScreenDevice())
    {
        DebugError(ENG_FUNC, "Not mobile.");
        return;
    }
    if (!s_entry.open || !s_entry.buffer)
        return;
    int length = (int)strlen(s_entry.buffer);
    if (code == KEY_SHIFT)
        s_entry.shift = !s_entry.shift;
    else if (code == KEY_DEL)
    {
        if (length > 0)
            s_entry.buffer[--length] = 0;
        s_entry.shift = false;
        if (s_entry.inputType == 0 && s_entry.capitals && (length == 0 || s_entry.buffer[length - 1] == '.'))
            s_entry.shift = true;
    }
    else if (length < s_entry.maxChars)
    {
        char key = (char)code, c = key;
        if ((s_entry.inputType == 0 || s_entry.inputType == 3) && c >= 'A' && c <= 'Z' && !s_entry.shift)
            c = (char)tolower(c);
        if (KeyboardAccepts(s_entry.buffer, c))
        {
            s_entry.buffer[length] = c;
            s_entry.buffer[length + 1] = 0;
            if (s_entry.inputType == 0 && c != ' ')
                s_entry.shift = false;
            if (s_entry.inputType == 0 && s_entry.capitals && (c == '.' || c == ' '))
                s_entry.shift = true;
            KeyboardStartPreview(c, key);
        }
    }
    KeyboardShowText();
    KeyboardRelabel();
    mwin->PlaySound(MWIN_SOUND_TYPED);
}

// ---- Opening and closing --------------------------------------------------------------------

static void KeyboardFreeController()
{
    if (!s_entry.controller)
        return;
    s_entry.controller->ClearButtonPointers();
    delete s_entry.controller;
    s_entry.controller = nullptr;
}

// "Done": the entry ends and the popup closes with OK, as its own OK button would.
static void KeyboardDoneCB(MWin *mwin, _MWinButtonCallbackInfo *info, int a, int b)
{
    KeyboardFreeController();
    s_entry = {};
    MWinPopupAnswer(mwin, 1);
}

// Gives up an opening half made.
static bool KeyboardAbandon(MWin *mwin)
{
    KeyboardFreeController();
    s_entry = {};
    MWinPopupAbandon(mwin);
    return false;
}

bool MWin::PopupGetText_Mobile(const char *title, const char *prompt, char *buffer, int bufferSize,
                               MWinPopupResultFn callback, void *user)
{
    if (!MWinIsLargeScreenDevice())
    {
        DebugError(ENG_FUNC, "Not mobile.");
        return false;
    }
    if (!buffer)
    {
        DebugError(ENG_FUNC, "No text var.");
        return false;
    }
    if (bufferSize < 1)
    {
        DebugError(ENG_FUNC, "No max len.");
        return false;
    }
    int type;
    bool masked, capitals;
    PopupGetTextTakeOptions(&type, &masked, &capitals);
    if (!MWinPopupOpenCollection(this, ENG_FUNC))
        return false;
    if (s_entry.controller)
    {
        DebugError(ENG_FUNC, "Controller already created");
        KeyboardFreeController();
    }
    s_entry = {};
    s_entry.controller = s_factory ? s_factory() : nullptr;
    if (!s_entry.controller)
    {
        DebugError(ENG_FUNC, "Could not create controller");
        return KeyboardAbandon(this);
    }
    s_entry.window = s_entry.controller->AddMainWinWindowToCollection(GetPopupCollection(), GetScreenLayout());
    for (int widget = 0; widget < MWIN_KEY_INPUT_NUM_WIDGETS; widget++)
        if (!KeyboardWidget(widget))
        {
            DebugError(ENG_FUNC, "Could not create key input window");
            return KeyboardAbandon(this);
        }
    buffer[bufferSize - 1] = 0;
    s_entry.open = true;
    s_entry.buffer = buffer;
    s_entry.maxChars = bufferSize - 1;
    s_entry.inputType = type;
    s_entry.masked = masked;
    s_entry.capitals = capitals;
    s_entry.shift = type == 0 && capitals && buffer[0] == 0;

    // The title and prompt; an empty one is hidden and the lines below move up into its room.
    float freed = 0;
    MWinButton *titleLine = KeyboardWidget(MWIN_KEY_INPUT_TITLE), *message = KeyboardWidget(MWIN_KEY_INPUT_MESSAGE);
    titleLine->SetText(title ? title : "");
    message->SetText(prompt ? prompt : "");
    if (!prompt || !*prompt)
    {
        message->Hide();
        freed += message->GetAreaP()->h;
        if (!title || !*title)
        {
            titleLine->Hide();
            freed += titleLine->GetAreaP()->h;
        }
    }
    for (int widget : {(int)MWIN_KEY_INPUT_TEXT, (int)MWIN_KEY_INPUT_KEYS_BACK})
    {
        MWinButton *moved = KeyboardWidget(widget);
        moved->SetPosition(moved->GetAreaP()->x, moved->GetAreaP()->y - freed);
    }
    KeyboardWidget(MWIN_KEY_INPUT_DONE)->SetCallback(KeyboardDoneCB, 1, 0);
    KeyboardWidget(MWIN_KEY_INPUT_SHIFT)->SetCallback(MWinPopupGetTextKeyCB_Mobile, KEY_SHIFT, 0);
    KeyboardWidget(MWIN_KEY_INPUT_DEL)->SetCallback(MWinPopupGetTextKeyCB_Mobile, KEY_DEL, 0);

    static const _MWinKeyRow letterRows[] = {{MWIN_KEY_ROW_KEYS, "1234567890"},
                                             {MWIN_KEY_ROW_KEYS, "QWERTYUIOP"},
                                             {MWIN_KEY_ROW_KEYS, "ASDFGHJKL!"},
                                             {MWIN_KEY_ROW_KEYS, ",ZXCVBNM.?"},
                                             {MWIN_KEY_ROW_SPACE, ""}};
    static const _MWinKeyRow signedRows[] = {
        {MWIN_KEY_ROW_KEYS, "123"}, {MWIN_KEY_ROW_KEYS, "456"}, {MWIN_KEY_ROW_KEYS, "789"}, {MWIN_KEY_ROW_KEYS, ".0-"}};
    static const _MWinKeyRow dottedRows[] = {
        {MWIN_KEY_ROW_KEYS, "123"}, {MWIN_KEY_ROW_KEYS, "456"}, {MWIN_KEY_ROW_KEYS, "789"}, {MWIN_KEY_ROW_KEYS, ".0 "}};
    const _MWinKeyRow *rows = type == 1 ? signedRows : type == 2 ? dottedRows : letterRows;
    int rowCount = type == 1 ? 4 : type == 2 ? 4 : 5;
    MWinButton *keysBack = KeyboardWidget(MWIN_KEY_INPUT_KEYS_BACK);
    if (!MWinKeyboardPlaceKeys(s_entry.window, rows, rowCount, keysBack->GetAreaP(),
                               KeyboardWidget(MWIN_KEY_INPUT_TEXT)))
        return KeyboardAbandon(this);
    KeyboardShowText();
    KeyboardRelabel();
    return MWinPopupCompleteOpening(this, s_entry.window, callback, user);
}

// ---- Drawing --------------------------------------------------------------------------------

// The preview's alpha at `elapsed` seconds after the press.
static float KeyboardPreviewAlpha(double elapsed)
{
    if (elapsed < 0)
        return 0;
    if (elapsed < PREVIEW_IN_S)
        return (float)(elapsed / PREVIEW_IN_S);
    if (elapsed < PREVIEW_IN_S + PREVIEW_HOLD_S)
        return 1;
    if (elapsed < PREVIEW_IN_S + PREVIEW_HOLD_S + PREVIEW_OUT_S)
        return (float)(1 - (elapsed - PREVIEW_IN_S - PREVIEW_HOLD_S) / PREVIEW_OUT_S);
    return 0;
}

bool MWinKeyboardGetPreview(char *key, _Dimension *rect, float *alpha)
{
    if (!s_entry.open || !s_entry.previewKey)
        return false;
    double elapsed = MWinKindTime() - s_entry.previewTime;
    if (elapsed >= PREVIEW_CLEAR_S)
    {
        s_entry.previewKey = 0;
        return false;
    }
    if (key)
        *key = s_entry.previewKey;
    if (rect)
        *rect = s_entry.previewRect;
    if (alpha)
        *alpha = KeyboardPreviewAlpha(elapsed);
    return true;
}

bool MWin::PopupRenderFullScreenTextEntryMobile(bool testOnly)
{
    if (!s_entry.open || !IsPopupOn())
        return false;
    if (!s_entry.controller || !s_entry.controller->GetWindow())
    {
        DebugError(ENG_FUNC, "Internal Error (2)");
        PopupCloseIfOn();
        return false;
    }
    if (s_entry.controller->GetWindow() != s_entry.window)
    {
        DebugError(ENG_FUNC, "Internal Error (3)");
        PopupCloseIfOn();
        return false;
    }
    if (testOnly)
        return true;
    desktop->RenderPopupCollection(GetPopupCollection());
    char key;
    _Dimension rect;
    float alpha;
    if (!MWinKeyboardGetPreview(&key, &rect, &alpha) || alpha <= 0)
        return true;
    const float colour[4] = {1, 1, 1, alpha};
    textures->DrawTexBut(textures->GetStandardTexButNum(MWIN_STD_BLACK), MWIN_TEXSTATE_NORMAL, &rect, colour);
    MWinButton *line = KeyboardWidget(MWIN_KEY_INPUT_TEXT);
    EngFont *font = line ? GetFont(line->GetFontNum()) : nullptr;
    if (!font)
        return true;
    float sx = 1, sy = 1;
    line->GetTextScale(&sx, &sy);
    font->SetScale(sx * 1.2f, sy * 1.2f);
    font->SetColour(1, 1, 1, alpha);
    const char text[2] = {key, 0};
    DrawFontText(line->GetFontNum(), MWIN_ALIGN_CENTRE, 0, &rect, nullptr, text, 0, true, false);
    return true;
}
