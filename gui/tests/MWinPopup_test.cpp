// Popups: each kind answered by mouse and by keys, the result arriving on the tick after
// the press with the popup gone, a popup opened from inside another's result callback,
// refusals, time-outs, and the screen below switched off and back on.
#include "GuiFixture.h"

#include <initializer_list>

#include <cstring>
#include <string>

#include "EngProgram.h"
#include "MWinKeyboard.h"

namespace
{

struct Results
{
    std::vector<int> values;
    std::function<void(MWin *, char)> then;
    static Results &Get()
    {
        static Results results;
        return results;
    }
    static void Record(MWin *mwin, char value, void *user)
    {
        // The popup has gone before the caller hears of it.
        EXPECT_FALSE(mwin->IsPopupOn());
        Get().values.push_back(value);
        if (Get().then)
            Get().then(mwin, value);
    }
};

double s_now = 100.0;
double Now()
{
    return s_now;
}

class MWinPopupTest : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Results::Get().values.clear();
        Results::Get().then = nullptr;
        host = {};
        host.getTime = Now;
        MWinSetHost(&host);
        screen = MakeWindow();
        screenButton = screen->AddButton("Below", MWIN_BUTTON_PUSH, "", "Below", 10, 10, 80, 30);
    }
    // The centre of a popup button, or of the popup's window.
    void OverPopupButton(const char *id)
    {
        MWinButton *button = mwin->PopupGetButton(id);
        ASSERT_NE(nullptr, button) << id;
        const _Dimension *s = button->GetScreenAreaP();
        Move(s->x + s->w / 2, s->y + s->h / 2);
    }
    void ClickPopupButton(const char *id)
    {
        OverPopupButton(id);
        Press();
        Release();
        mwin->Tick();
    }
    using GuiTest::Press;
    void KeyTick(int key)
    {
        Key(key);
        Up(key);
        mwin->Tick();
    }
    std::vector<int> &Values() { return Results::Get().values; }

    _MWinHost host;
    MWinWindow *screen = nullptr;
    MWinButton *screenButton = nullptr;
};

TEST_F(MWinPopupTest, MessageAnswersOkByMouseEnterAndEscape)
{
    for (int way = 0; way < 3; way++)
    {
        SCOPED_TRACE(way);
        ASSERT_TRUE(mwin->PopupMessageCB("Note", "Saved.", Results::Record, nullptr));
        EXPECT_TRUE(mwin->IsPopupOn());
        EXPECT_TRUE(mwin->GetDesktop()->IsDimmed());
        EXPECT_FALSE(screen->GetCollection()->IsActive());
        if (way == 0)
            ClickPopupButton("OK");
        else
            KeyTick(way == 1 ? 13 : 27);
        EXPECT_FALSE(mwin->IsPopupOn());
        EXPECT_FALSE(mwin->GetDesktop()->IsDimmed());
        EXPECT_TRUE(screen->GetCollection()->IsActive());
    }
    EXPECT_EQ((std::vector<int>{1, 1, 1}), Values());
}

TEST_F(MWinPopupTest, OkCancelAndYesNoCancelByKeysAndMouse)
{
    ASSERT_TRUE(mwin->PopupOKCancel("Quit", "Leave the game?", Results::Record, nullptr));
    KeyTick(27);
    ASSERT_TRUE(mwin->PopupOKCancel("Quit", "Leave the game?", Results::Record, nullptr));
    KeyTick(13);
    ASSERT_TRUE(mwin->PopupOKCancel("Quit", "Leave the game?", Results::Record, nullptr));
    ClickPopupButton("CANCEL");
    EXPECT_EQ((std::vector<int>{0, 1, 0}), Values());

    // Yes, No, Cancel stand in that order and report 1, 2 and 0; Escape is Cancel.
    Values().clear();
    ASSERT_TRUE(mwin->PopupYesNoCancel("Save", "Save first?", Results::Record, nullptr));
    float yes = mwin->PopupGetButton("OK")->GetScreenAreaP()->x;
    float no = mwin->PopupGetButton("NO")->GetScreenAreaP()->x;
    float cancel = mwin->PopupGetButton("CANCEL")->GetScreenAreaP()->x;
    EXPECT_LT(yes, no);
    EXPECT_LT(no, cancel);
    EXPECT_STREQ("Yes", mwin->PopupGetButton("OK")->GetTextP());
    ClickPopupButton("NO");
    ASSERT_TRUE(mwin->PopupYesNoCancel("Save", "Save first?", Results::Record, nullptr));
    ClickPopupButton("OK");
    ASSERT_TRUE(mwin->PopupYesNoCancel("Save", "Save first?", Results::Record, nullptr));
    KeyTick(27);
    EXPECT_EQ((std::vector<int>{2, 1, 0}), Values());
}

TEST_F(MWinPopupTest, YesNoTakesNeitherEnterNorEscapeButTabAndTheMouse)
{
    ASSERT_TRUE(mwin->PopupYesNo("Delete", "Delete the player?", Results::Record, nullptr));
    EXPECT_STREQ("No", mwin->PopupGetButton("CANCEL")->GetTextP());
    Move(5, 5);
    KeyTick(13);
    KeyTick(27);
    EXPECT_TRUE(mwin->IsPopupOn());
    EXPECT_TRUE(Values().empty());
    // Tab gives a button the focus; Enter then answers it.
    KeyTick(9);
    KeyTick(13);
    ASSERT_EQ(1u, Values().size());
    ASSERT_TRUE(mwin->PopupYesNo("Delete", "Delete the player?", Results::Record, nullptr));
    ClickPopupButton("CANCEL");
    EXPECT_EQ(0, Values().back());
}

TEST_F(MWinPopupTest, TextEntryEditsTheCallersBufferWithinItsSize)
{
    char name[6] = "Ann";
    ASSERT_TRUE(mwin->PopupGetText("New player", "Your name:", name, sizeof(name), Results::Record, nullptr));
    MWinButton *edit = mwin->PopupGetButton("TEXTEDIT");
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(edit->TextEditIsEditing());
    for (const char *c = "abcdefgh"; *c; c++)
        mwin->HandleInput(MWIN_INPUT_CHARACTER, (unsigned char)*c, 0);
    // Enter ends the edit and answers OK.
    KeyTick(13);
    mwin->Tick();
    EXPECT_EQ(std::vector<int>{1}, Values());
    EXPECT_STREQ("Annab", name);
    // Escape ends the edit, a second Escape answers Cancel; the buffer keeps the edit.
    ASSERT_TRUE(mwin->PopupGetText("New player", "", name, sizeof(name), Results::Record, nullptr));
    KeyTick(8);
    KeyTick(27);
    KeyTick(27);
    EXPECT_EQ((std::vector<int>{1, 0}), Values());
    EXPECT_STREQ("Anna", name);
    EXPECT_FALSE(mwin->PopupGetText("T", "", nullptr, 4, Results::Record, nullptr));
    EXPECT_FALSE(mwin->PopupGetText("T", "", name, 0, Results::Record, nullptr));
}

TEST_F(MWinPopupTest, TheTextEntryShowsABlinkingCaretWhileTyping)
{
    char name[16] = "Ann";
    mwin->PopupSetSettings("", "", "Main", "", "Main", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
    ASSERT_TRUE(mwin->PopupGetText("New player", "Your name:", name, sizeof(name), Results::Record, nullptr));
    MWinButton *edit = mwin->PopupGetButton("TEXTEDIT");
    ASSERT_NE(nullptr, edit);
    mwin->HandleInput(MWIN_INPUT_CHARACTER, 'e', 0);
    ASSERT_TRUE(edit->TextEditIsEditing());
    // Frames of 0.1 s: the caret is drawn in one phase of its blink (0.3 s) and not in the
    // other, so the frames alternate between two counts of draws, the larger by the caret.
    std::vector<size_t> counts;
    for (int frame = 0; frame < 16; frame++)
    {
        s_now += 0.1;
        mwin->Tick();
        recorder->Clear();
        ASSERT_TRUE(mwin->RenderPopups());
        counts.push_back(rendertest::Draws(recorder).size());
    }
    size_t fewest = *std::min_element(counts.begin(), counts.end());
    size_t most = *std::max_element(counts.begin(), counts.end());
    EXPECT_EQ(fewest + 1, most) << "the caret is never drawn";
    int changes = 0;
    for (size_t i = 1; i < counts.size(); i++)
        changes += counts[i] != counts[i - 1];
    EXPECT_GE(changes, 3) << "the caret does not blink";
    EXPECT_TRUE(edit->TextEditIsEditing());
    EXPECT_STREQ("Anne", edit->TextEditGetTextP());
}

TEST_F(MWinPopupTest, OneClickOnABoxButtonEndsTheEditAndAnswers)
{
    // Each box button answers the first click made while the name is still being typed.
    const struct
    {
        const char *button;
        int value;
    } cases[] = {{"OK", 1}, {"CANCEL", 0}};
    for (const auto &row : cases)
    {
        SCOPED_TRACE(row.button);
        Values().clear();
        char name[8] = "";
        ASSERT_TRUE(mwin->PopupGetText("New player", "Your name:", name, sizeof(name), Results::Record, nullptr));
        ASSERT_TRUE(mwin->PopupGetButton("TEXTEDIT")->TextEditIsEditing());
        for (const char *c = "Bo"; *c; c++)
            mwin->HandleInput(MWIN_INPUT_CHARACTER, (unsigned char)*c, 0);
        ClickPopupButton(row.button);
        EXPECT_EQ(std::vector<int>{row.value}, Values());
        EXPECT_FALSE(mwin->IsPopupOn());
        EXPECT_STREQ("Bo", name);
        mwin->PopupCloseIfOn();
    }
}

const char *Fruit(int row, MWinButton *, void *)
{
    static const char *const fruit[] = {"Apple", "Banana", "Cherry", "Damson", "Elder"};
    return fruit[row];
}

std::vector<int> s_rowChanges;
void RowChanged(MWin *, int row, void *)
{
    s_rowChanges.push_back(row);
}

TEST_F(MWinPopupTest, ListPopupByKeysAndByDoubleClick)
{
    s_rowChanges.clear();
    int chosen = 1;
    int *selection = &chosen;
    ASSERT_TRUE(mwin->PopupPanel("Fruit", "Pick one", 5, -1, 200, 100, Fruit, 1, &selection, RowChanged,
                                 Results::Record, nullptr));
    MWinButton *panel = mwin->PopupGetButton("PANEL");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(1, panel->PanelGetPos());
    const _Dimension *s = panel->GetScreenAreaP();
    Move(s->x + 20, s->y + 5);
    KeyTick(40);
    EXPECT_EQ(2, chosen);
    EXPECT_EQ(std::vector<int>{2}, s_rowChanges);
    KeyTick(13);
    mwin->Tick();
    EXPECT_EQ(std::vector<int>{1}, Values());
    EXPECT_EQ(2, chosen);

    ASSERT_TRUE(mwin->PopupPanel("Fruit", "", 5, -1, 200, 100, Fruit, 1, &selection, RowChanged, Results::Record,
                                 nullptr));
    panel = mwin->PopupGetButton("PANEL");
    s = panel->GetScreenAreaP();
    Move(s->x + 20, s->y + s->h - 5);
    Press();
    Release();
    mwin->HandleInput(MWIN_INPUT_DOUBLE_CLICK, 0, 0);
    mwin->Tick();
    mwin->Tick();
    EXPECT_EQ((std::vector<int>{1, 1}), Values());
    EXPECT_EQ(4, chosen);
    int *none = nullptr;
    EXPECT_FALSE(mwin->PopupPanel("F", "", 5, -1, 200, 100, Fruit, 1, &none, nullptr, nullptr, nullptr));
}

TEST_F(MWinPopupTest, APopupOpenedFromAnotherPopupsCallback)
{
    Results::Get().then = [](MWin *root, char value) {
        if (value == 1)
        {
            EXPECT_TRUE(root->PopupYesNo("Sure?", "Really?", Results::Record, nullptr));
        }
    };
    ASSERT_TRUE(mwin->PopupOKCancel("Quit", "Leave?", Results::Record, nullptr));
    KeyTick(13);
    EXPECT_TRUE(mwin->IsPopupOn());
    EXPECT_NE(nullptr, mwin->PopupGetButton("NO") ? nullptr : mwin->PopupGetButton("CANCEL"));
    Results::Get().then = nullptr;
    ClickPopupButton("CANCEL");
    EXPECT_EQ((std::vector<int>{1, 0}), Values());
    EXPECT_FALSE(mwin->IsPopupOn());
    EXPECT_TRUE(screen->GetCollection()->IsActive());
}

TEST_F(MWinPopupTest, RefusalsTimeOutsAndTheMeasuringWindow)
{
    ASSERT_TRUE(mwin->PopupMessageCB("One", "First", Results::Record, nullptr));
    rendertest::LogMark();
    EXPECT_FALSE(mwin->PopupMessage("Two", "Second"));
    EXPECT_EQ(1, rendertest::CountLog("Popup already on"));
    // The measuring window went again: the popup collection holds the popup only.
    EXPECT_EQ(1, mwin->GetPopupCollection()->GetNumWindows());
    EXPECT_EQ(nullptr, mwin->GetPopupCollection()->GetWindowFromID("MWIN_POPUP_WIN_TEMP", false));
    // A time-out closes the popup without a callback.
    mwin->PopupSetTimeout(2.0);
    mwin->Tick();
    EXPECT_TRUE(mwin->IsPopupOn());
    s_now += 3;
    mwin->Tick();
    EXPECT_FALSE(mwin->IsPopupOn());
    EXPECT_TRUE(Values().empty());
    // Custom texts apply to exactly one popup.
    mwin->PopupSetButtonTexts("Go", nullptr, "Stay");
    ASSERT_TRUE(mwin->PopupOKCancel("", "", Results::Record, nullptr));
    EXPECT_STREQ("Go", mwin->PopupGetButton("OK")->GetTextP());
    EXPECT_STREQ("Stay", mwin->PopupGetButton("CANCEL")->GetTextP());
    EXPECT_TRUE(mwin->PopupCloseIfOn());
    EXPECT_FALSE(mwin->PopupCloseIfOn());
    ASSERT_TRUE(mwin->PopupOKCancel("", "", Results::Record, nullptr));
    EXPECT_STREQ("OK", mwin->PopupGetButton("OK")->GetTextP());
    EXPECT_STREQ("Cancel", mwin->PopupGetButton("CANCEL")->GetTextP());
    // Drawn over the dimmed screen.
    mwin->RenderMain();
    mwin->RenderPopups();
    // A screen change (all collections removed) takes the popup along, without a callback.
    mwin->GetDesktop()->RemoveAllCollections();
    EXPECT_FALSE(mwin->IsPopupOn());
    EXPECT_TRUE(Values().empty());
    EXPECT_TRUE(mwin->PopupErrorText("Something failed."));
    mwin->PopupCloseIfOn();
}

class MWinKeyboardTest : public MWinPopupTest
{
protected:
    void SetUp() override
    {
        MWinPopupTest::SetUp();
        MWinSetKeyInputControllerFactory([]() -> MWinKeyInputController * { return new guitest::TestKeyInput(); });
        MWinSetDeviceClass(MWIN_DEVICE_LARGE_SCREEN);
    }
    void TearDown() override
    {
        mwin->PopupCloseIfOn();
        MWinSetDeviceClass(MWIN_DEVICE_DESKTOP);
        MWinSetKeyInputControllerFactory(nullptr);
        MWinPopupTest::TearDown();
    }
    void Type(std::initializer_list<int> codes)
    {
        _MWinButtonCallbackInfo info = {};
        for (int code : codes)
            MWinPopupGetTextKeyCB_Mobile(mwin, &info, code, 0);
    }
    MWinButton *Widget(int widget) { return MWinKeyboardGetController()->GetWidget(widget); }
};

TEST_F(MWinKeyboardTest, TheDesktopRefuses)
{
    MWinSetDeviceClass(MWIN_DEVICE_DESKTOP);
    char text[6] = "";
    rendertest::LogMark();
    EXPECT_FALSE(mwin->PopupGetText_Mobile("Name", "", text, sizeof(text), Results::Record, nullptr));
    _MWinButtonCallbackInfo info = {};
    MWinPopupGetTextKeyCB_Mobile(mwin, &info, 'A', 0);
    EXPECT_EQ(2, rendertest::CountLog("Not mobile."));
    EXPECT_STREQ("", text);
    // The desktop's text popup is the ordinary one.
    ASSERT_TRUE(mwin->PopupGetText("Name", "", text, sizeof(text), Results::Record, nullptr));
    EXPECT_NE(nullptr, mwin->PopupGetButton("TEXTEDIT"));
    EXPECT_EQ(nullptr, MWinKeyboardGetController());
}

TEST_F(MWinKeyboardTest, KeysTypeByTheInputTypesRules)
{
    struct Row
    {
        int type;
        bool capitals;
        std::vector<int> codes;
        const char *text;
    } rows[] = {
        // Automatic capitals: upper case first and after ". " ; any key but space drops shift.
        {0, true, {'B', 'O', 'B', 255, 'B', '!', 'X', 'Y'}, "Bob!x"},
        {0, true, {'A', '.', ' ', 'B'}, "A. B"},
        {3, false, {'A', 254, 'B', 'C'}, "aBC"},
        // A signed number: "-" only first, one ".", no letters.
        {1, false, {'1', '-', '-', '.', '5', '.', 'A'}, "1.5"},
        {1, false, {'-', '2', '.', '5'}, "-2.5"},
        // A dotted number: no "." first or twice running, at most three digits between.
        {2, false, {'.', '1', '2', '3', '4', '.', '.', '5'}, "123.5"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.text);
        char text[6] = "";
        mwin->PopupGetTextSetOptions(row.type, false, row.capitals);
        ASSERT_TRUE(mwin->PopupGetText("Name", "Type it", text, sizeof(text), Results::Record, nullptr));
        EXPECT_TRUE(mwin->PopupRenderFullScreenTextEntryMobile(true));
        for (int code : row.codes)
            Type({code});
        EXPECT_STREQ(row.text, text);
        EXPECT_STREQ(row.text, Widget(MWIN_KEY_INPUT_TEXT)->GetTextP());
        mwin->PopupGetButton("Done")->Fire();
        EXPECT_FALSE(mwin->IsPopupOn());
    }
    // The number pads: "-" only for signed numbers.
    char text[8] = "";
    mwin->PopupGetTextSetOptions(2, false, false);
    ASSERT_TRUE(mwin->PopupGetText("", "", text, sizeof(text), Results::Record, nullptr));
    EXPECT_NE(nullptr, mwin->PopupGetButton("KEY_0"));
    EXPECT_EQ(nullptr, mwin->PopupGetButton("KEY_-"));
    EXPECT_EQ(nullptr, mwin->PopupGetButton("KEY_Q"));
    mwin->PopupCloseIfOn();
}

TEST_F(MWinKeyboardTest, LayoutMaskingShiftAndTheKeyPreview)
{
    char text[8] = "";
    mwin->PopupGetTextSetOptions(0, true, true);
    ASSERT_TRUE(mwin->PopupGetText("Password", "", text, sizeof(text), Results::Record, nullptr));
    // Without a prompt the message line is hidden and the text line and keys move up into its room.
    EXPECT_FALSE(Widget(MWIN_KEY_INPUT_MESSAGE)->IsVisible());
    EXPECT_TRUE(Widget(MWIN_KEY_INPUT_TITLE)->IsVisible());
    EXPECT_STREQ("Password", Widget(MWIN_KEY_INPUT_TITLE)->GetTextP());
    EXPECT_EQ(40, Widget(MWIN_KEY_INPUT_TEXT)->GetAreaP()->y);
    EXPECT_EQ(80, Widget(MWIN_KEY_INPUT_KEYS_BACK)->GetAreaP()->y);
    // Forty keys and the space bar over the key area, each row centred.
    const _Dimension *back = Widget(MWIN_KEY_INPUT_KEYS_BACK)->GetAreaP();
    for (const char *id : {"KEY_1", "KEY_Q", "KEY_A", "KEY_,", "KEY_?", "KEY_SPACE"})
    {
        SCOPED_TRACE(id);
        MWinButton *key = mwin->PopupGetButton(id);
        ASSERT_NE(nullptr, key);
        const _Dimension *a = key->GetAreaP();
        EXPECT_GE(a->x, back->x);
        EXPECT_LE(a->x + a->w, back->x + back->w + 0.01f);
        EXPECT_GE(a->y, back->y);
        EXPECT_LE(a->y + a->h, back->y + back->h + 0.01f);
    }
    // Shift on at the start: capitals, "Shift" tinted green; the typed letter drops it.
    EXPECT_STREQ("Q", mwin->PopupGetButton("KEY_Q")->GetTextP());
    Type({'Q'});
    EXPECT_STREQ("q", mwin->PopupGetButton("KEY_Q")->GetTextP());
    EXPECT_STREQ("Q", text);
    EXPECT_STREQ("*", Widget(MWIN_KEY_INPUT_TEXT)->GetTextP()); // masked
    // The enlarged key: 1.1 x 1.6 the key, 5 above it; in over 0.1 s, held 0.3 s, out over 0.1 s.
    const _Dimension *q = mwin->PopupGetButton("KEY_Q")->GetScreenAreaP();
    char key = 0;
    _Dimension rect;
    float alpha = -1;
    struct Step
    {
        double at;
        float alpha;
    } steps[] = {{0.0, 0}, {0.05, 0.5f}, {0.1, 1}, {0.39, 1}, {0.45, 0.5f}, {0.6, 0}, {2.9, 0}};
    double pressed = s_now;
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.at);
        s_now = pressed + step.at;
        ASSERT_TRUE(MWinKeyboardGetPreview(&key, &rect, &alpha));
        EXPECT_NEAR(step.alpha, alpha, 1e-4);
    }
    EXPECT_EQ('Q', key);
    EXPECT_FLOAT_EQ(q->w * 1.1f, rect.w);
    EXPECT_FLOAT_EQ(q->h * 1.6f, rect.h);
    EXPECT_FLOAT_EQ(q->y - 5, rect.y + rect.h);
    EXPECT_FLOAT_EQ(q->x + q->w / 2, rect.x + rect.w / 2);
    // Drawn with the standard black slot while it shows; cleared 3 s after the press.
    s_now = pressed + 0.2;
    recorder->Clear();
    EXPECT_TRUE(mwin->RenderPopups());
    EXPECT_FALSE(rendertest::Draws(recorder).empty());
    s_now = pressed + 3.0;
    EXPECT_FALSE(MWinKeyboardGetPreview(&key, &rect, &alpha));
    // The desktop below is not drawn while the keyboard covers the screen.
    recorder->Clear();
    mwin->RenderMain();
    EXPECT_TRUE(rendertest::Draws(recorder).empty());
}

TEST_F(MWinKeyboardTest, DoneAnswersOKAndAnotherCloseLeavesNothingDangling)
{
    char text[6] = "";
    ASSERT_TRUE(mwin->PopupGetText("Name", "", text, sizeof(text), Results::Record, nullptr));
    Type({'A', 'B'});
    // "Done" by the mouse: the result arrives on the next tick, through the popup's OK path.
    const _Dimension *done = mwin->PopupGetButton("Done")->GetScreenAreaP();
    Click(done->x + done->w / 2, done->y + done->h / 2);
    EXPECT_TRUE(mwin->IsPopupOn());
    mwin->Tick();
    EXPECT_EQ(std::vector<int>{1}, Values());
    EXPECT_FALSE(mwin->IsPopupOn());
    EXPECT_EQ(nullptr, MWinKeyboardGetController());
    EXPECT_STREQ("ab", text);
    EXPECT_TRUE(screen->GetCollection()->IsActive());

    // Closed another way: the keys' callback and the drawing touch nothing of it; the
    // controller left behind is replaced by the next entry, with a report.
    ASSERT_TRUE(mwin->PopupGetText("Name", "", text, sizeof(text), Results::Record, nullptr));
    EXPECT_TRUE(mwin->PopupCloseIfOn());
    EXPECT_NE(nullptr, MWinKeyboardGetController());
    EXPECT_EQ(nullptr, MWinKeyboardGetController()->GetWindow());
    Type({'C'});
    EXPECT_STREQ("ab", text);
    EXPECT_FALSE(mwin->PopupRenderFullScreenTextEntryMobile(false));
    EXPECT_FALSE(mwin->RenderPopups());
    rendertest::LogMark();
    ASSERT_TRUE(mwin->PopupGetText("Name", "", text, sizeof(text), Results::Record, nullptr));
    EXPECT_EQ(1, rendertest::CountLog("Controller already created"));
    EXPECT_TRUE(mwin->PopupRenderFullScreenTextEntryMobile(true));
    // A screen change takes it along too.
    mwin->GetDesktop()->RemoveAllCollections();
    EXPECT_FALSE(mwin->PopupRenderFullScreenTextEntryMobile(true));
    EXPECT_EQ(std::vector<int>{1}, Values());
}

TEST_F(MWinKeyboardTest, MismatchesAndBadRowsAreReported)
{
    char text[6] = "";
    struct Row
    {
        const char *error;
        std::function<void(MWinKeyInputController *)> spoil;
    } rows[] = {
        {"Internal Error (2)", [](MWinKeyInputController *c) { c->ClearButtonPointers(); }},
        {"Internal Error (3)",
         [this](MWinKeyInputController *c) {
             c->AddMainWinWindowToCollection(mwin->GetDesktop()->AddCollection("Elsewhere"), 0);
         }},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.error);
        ASSERT_TRUE(mwin->PopupGetText("Name", "", text, sizeof(text), Results::Record, nullptr));
        row.spoil(MWinKeyboardGetController());
        rendertest::LogMark();
        EXPECT_FALSE(mwin->PopupRenderFullScreenTextEntryMobile(true));
        EXPECT_EQ(1, rendertest::CountLog(row.error));
        EXPECT_FALSE(mwin->IsPopupOn());
    }
    EXPECT_TRUE(Values().empty());
    // A key row of an unknown kind stops the placing.
    MWinWindow *window = MakeWindow("Keys", "MainWin");
    const _MWinKeyRow good[] = {{MWIN_KEY_ROW_KEYS, "AB"}, {7, "CD"}};
    const _Dimension area = {0, 0, 200, 100};
    rendertest::LogMark();
    EXPECT_FALSE(MWinKeyboardPlaceKeys(window, good, 2, &area, nullptr));
    EXPECT_EQ(1, rendertest::CountLog("Bad row type"));
    EXPECT_NE(nullptr, window->GetButtonFromID("KEY_A", false));
    EXPECT_EQ(nullptr, window->GetButtonFromID("KEY_C", false));
    // Without a layout the entry does not open.
    MWinSetKeyInputControllerFactory(nullptr);
    EXPECT_FALSE(mwin->PopupGetText("Name", "", text, sizeof(text), Results::Record, nullptr));
    EXPECT_FALSE(mwin->IsPopupOn());
    EXPECT_TRUE(window->GetCollection()->IsActive());
}

// Sees, at every frame drawn outside the main loop, the alpha the popup's window and its
// buttons are drawn with (a button's alpha is 1 while it has no colour multiplier).
class FadeWatcher : public EngProgram
{
public:
    explicit FadeWatcher(MWin *root) : mwin(root) {}
    void RenderCB() override
    {
        MWinWindow *window = mwin->PopupGetWindow();
        if (!window)
            return;
        std::vector<float> alphas;
        for (MWinGroup *group = window->GetFirstGroup(); group; group = group->GetNext())
            for (MWinButton *button = group->GetFirstButton(); button; button = button->GetNext())
            {
                const float *multiplier = button->KindMultiplierColour();
                alphas.push_back(multiplier ? multiplier[3] : 1.0f);
            }
        frames.push_back(alphas);
    }
    MWin *mwin;
    std::vector<std::vector<float>> frames;
};

TEST_F(MWinPopupTest, ATimedNoticeFadesItsWindowAndEveryButtonInAndOut)
{
    FadeWatcher watcher(mwin);
    ASSERT_TRUE(mwin->PopupNoticeForTime("Saved", "The game was saved.", 0.25, true));
    EXPECT_FALSE(mwin->IsPopupOn());
    // Fade in, one frame at full alpha, fade out: every frame shows all buttons alike, the
    // first nearly clear, one whole, the last nearly clear.
    ASSERT_GE(watcher.frames.size(), 3u);
    bool wholeSeen = false;
    for (const std::vector<float> &alphas : watcher.frames)
    {
        ASSERT_FALSE(alphas.empty());
        for (float alpha : alphas)
            EXPECT_FLOAT_EQ(alphas[0], alpha);
        wholeSeen = wholeSeen || alphas[0] == 1.0f;
    }
    EXPECT_LT(watcher.frames.front()[0], 1.0f);
    EXPECT_TRUE(wholeSeen);
    EXPECT_LT(watcher.frames.back()[0], 0.5f);
}

} // namespace
