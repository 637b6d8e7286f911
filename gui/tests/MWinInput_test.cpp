// Mouse and key events routed through the root, the desktop, collections and windows to
// the right button: hover, press, release and firing through the one-slot queue, Tab,
// Escape and Enter, modal windows, labels that let presses through, and the queue's
// refusals.
#include "GuiFixture.h"

#include <cstring>

namespace
{
using guitest::CallbackLog;

// Fixture for routing tests: each test builds windows with MakeWindow, feeds events with Move,
// Press, Release, Click, Key and Up, and reads what fired from CallbackLog.
class MWinInputTest : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // CallbackLog::Fired is one static list shared by every test, so it is emptied first to
        // keep earlier firings out of the expectations.
        CallbackLog::Fired().clear();
    }

    // Adds an 80 x 30 push button labelled with its id, whose callback records "id:value", as in
    // "Ok:0" for the default value.
    MWinButton *AddPush(MWinWindow *window, const char *id, float x, float y, int value = 0)
    {
        return window->AddButton(id, MWIN_BUTTON_PUSH, "", id, x, y, 80, 30, CallbackLog::Record, value, 0);
    }
};

TEST_F(MWinInputTest, APushButtonFiresOnTheTickAfterPressAndReleaseOverIt)
{
    MWinWindow *window = MakeWindow();
    MWinButton *ok = AddPush(window, "Ok", 10, 10);
    // (130, 125) lies over Ok in the default window, so the move alone gives it hover and the
    // hover draw state.
    Move(130, 125);
    EXPECT_TRUE(ok->HasHoverOrFocus());
    EXPECT_EQ(MWIN_TEXSTATE_HOVER, ok->GetDrawState());
    Press();
    EXPECT_EQ(MWIN_TEXSTATE_PRESSED, ok->GetDrawState());
    Release();
    // Queued, not fired inside the input event.
    EXPECT_TRUE(CallbackLog::Fired().empty());
    EXPECT_TRUE(mwin->IsMessageQueued());
    // The tick delivers the queued message and returns true, which leaves the queue empty.
    EXPECT_TRUE(mwin->Tick());
    EXPECT_EQ(std::vector<std::string>{"Ok:0"}, CallbackLog::Fired());
    EXPECT_FALSE(mwin->IsMessageQueued());
}

TEST_F(MWinInputTest, PressedThenLeftAndReleasedElsewhereDoesNotFire)
{
    MWinWindow *window = MakeWindow();
    MWinButton *ok = AddPush(window, "Ok", 10, 10);
    Move(130, 125);
    Press();
    Move(300, 250);
    // Leaving while held drops both hover and the pressed state, so the release out there has
    // nothing to fire.
    EXPECT_FALSE(ok->HasHoverOrFocus());
    EXPECT_FALSE(ok->IsPressed());
    Release();
    mwin->Tick();
    // Coming back over the button and releasing again still fires nothing, because the press was
    // lost when the mouse left.
    Move(130, 125);
    Release();
    mwin->Tick();
    EXPECT_TRUE(CallbackLog::Fired().empty());
}

TEST_F(MWinInputTest, EventsReachTheWindowAndButtonUnderTheMouse)
{
    MWinWindow *left = MakeWindow("Screen", "Left", 20, 50, 200, 200);
    MWinWindow *right = MakeWindow("Screen", "Right", 300, 50, 200, 200);
    AddPush(left, "A", 10, 10, 1);
    AddPush(left, "B", 10, 100, 2);
    AddPush(right, "C", 10, 10, 3);
    struct Row
    {
        float x, y;
        const char *fired;
        const char *activeWindow;
    };
    // The windows span 20..220 and 300..500 across and 50..250 down, each button 10 in. (150, 200)
    // is inside Left but on no button, so Left turns active with nothing fired. (600, 400) misses
    // both windows and leaves no active window.
    const Row rows[] = {
        {40, 70, "A:1", "Left"},   {40, 160, "B:2", "Left"}, {320, 70, "C:3", "Right"},
        {150, 200, "", "Left"},    {600, 400, "", ""},      {45, 65, "A:1", "Left"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        CallbackLog::Fired().clear();
        Click(row.x, row.y);
        mwin->Tick();
        // Only the first firing is compared, and an empty log reads as "".
        std::string fired = CallbackLog::Fired().empty() ? "" : CallbackLog::Fired()[0];
        EXPECT_EQ(row.fired, fired);
        MWinWindow *active = mwin->GetDesktop()->GetActiveWindow();
        EXPECT_EQ(std::string(row.activeWindow), active ? active->GetID() : "");
    }
}

TEST_F(MWinInputTest, CollectionsWithAreasTakeOnlyTheirOwnPresses)
{
    MWinWindow *top = MakeWindow("Top", "Win", 0, 0, 640, 240);
    MWinWindow *bottom = MakeWindow("Bottom", "Win", 0, 240, 640, 240);
    // Each collection's area covers its own half of the screen, so each press is taken by the
    // collection under it, and the last one pressed becomes active.
    _Dimension topArea = {0, 0, 640, 240}, bottomArea = {0, 240, 640, 240};
    top->GetCollection()->SetArea(&topArea);
    bottom->GetCollection()->SetArea(&bottomArea);
    AddPush(top, "T", 10, 10, 1);
    AddPush(bottom, "B", 10, 10, 2);
    Click(20, 20);
    mwin->Tick();
    Click(20, 260);
    mwin->Tick();
    EXPECT_EQ((std::vector<std::string>{"T:1", "B:2"}), CallbackLog::Fired());
    EXPECT_EQ(bottom->GetCollection(), mwin->GetDesktop()->GetActiveCollection());
    // Outside both areas nothing takes the press.
    _Dimension small = {0, 0, 100, 100};
    top->GetCollection()->SetArea(&small);
    bottom->GetCollection()->SetArea(&small);
    Move(300, 300);
    // Press returns whether the GUI took the event. With both areas shrunk to 100 x 100 at the
    // corner, (300, 300) lies in neither, and the active collection is cleared.
    EXPECT_FALSE(Press());
    EXPECT_EQ(nullptr, mwin->GetDesktop()->GetActiveCollection());
}

TEST_F(MWinInputTest, OverlappingButtonsAllHoverAndALabelLetsThePressThrough)
{
    MWinWindow *window = MakeWindow();
    MWinButton *under = AddPush(window, "Under", 10, 10);
    // The static label covers exactly Under's rectangle and is added after it.
    MWinButton *label = window->AddButton("Label", MWIN_BUTTON_STATIC, "", "label", 10, 10, 80, 30);
    Move(130, 125);
    EXPECT_TRUE(under->HasHoverOrFocus());
    EXPECT_TRUE(label->HasHoverOrFocus());
    Press();
    Release();
    mwin->Tick();
    EXPECT_EQ(std::vector<std::string>{"Under:0"}, CallbackLog::Fired());
}

TEST_F(MWinInputTest, DisabledAndHiddenButtonsDoNotFire)
{
    MWinWindow *window = MakeWindow();
    MWinButton *ok = AddPush(window, "Ok", 10, 10);
    ok->Disable();
    Click(130, 125);
    mwin->Tick();
    // A disabled button draws in its disabled state and ignores the click.
    EXPECT_EQ(MWIN_TEXSTATE_DISABLED, ok->GetDrawState());
    ok->Enable();
    ok->Hide();
    Click(130, 125);
    mwin->Tick();
    EXPECT_TRUE(CallbackLog::Fired().empty());
    // Once it is shown again the mouse leaves and comes back for the click, and this is the only
    // entry in the log.
    ok->Show();
    Move(300, 300);
    Click(130, 125);
    mwin->Tick();
    EXPECT_EQ(std::vector<std::string>{"Ok:0"}, CallbackLog::Fired());
}

TEST_F(MWinInputTest, ModalWindowKeepsTheOthersInactive)
{
    MWinWindow *plain = MakeWindow("Screen", "Plain", 20, 50, 200, 200);
    AddPush(plain, "P", 10, 10, 1);
    // Zeroed create info with only the kind and the rectangle set. The modal window joins the
    // plain window's collection, which makes that collection modal.
    _MWinWindowCreateInfo info = {};
    info.kind = MWIN_WINDOW_MODAL;
    info.x = 300;
    info.y = 50;
    info.w = 200;
    info.h = 200;
    MWinWindow *modal = plain->GetCollection()->AddWindow("Modal", &info);
    AddPush(modal, "M", 10, 10, 2);
    EXPECT_TRUE(plain->GetCollection()->IsModal());
    Click(40, 70);
    mwin->Tick();
    // While the modal window is shown, a click on the plain window neither activates it nor fires
    // its button.
    EXPECT_FALSE(plain->IsActive());
    EXPECT_TRUE(CallbackLog::Fired().empty());
    Click(320, 70);
    mwin->Tick();
    EXPECT_EQ(std::vector<std::string>{"M:2"}, CallbackLog::Fired());
    // Hiding the modal window frees the plain one again, so P fires after M.
    modal->Hide();
    Click(40, 70);
    mwin->Tick();
    EXPECT_EQ((std::vector<std::string>{"M:2", "P:1"}), CallbackLog::Fired());
}

TEST_F(MWinInputTest, TabWalksFocusableButtonsAndMovesThePointer)
{
    MWinWindow *window = MakeWindow();
    MWinButton *a = AddPush(window, "A", 10, 10);
    window->AddButton("Label", MWIN_BUTTON_STATIC, "", "label", 10, 50, 80, 30);
    MWinButton *b = AddPush(window, "B", 10, 90);
    MWinGroup *second = window->AddGroup();
    MWinButton *c = second->AddButton("C", MWIN_BUTTON_PUSH, "", "C", 150, 10, 80, 30, CallbackLog::Record, 0, 0);
    std::vector<std::pair<float, float>> cursor;
    // The lambda captures nothing, so it reaches this test's vector through a static pointer set
    // just below.
    static std::vector<std::pair<float, float>> *moves;
    moves = &cursor;
    _MWinHost host = {};
    host.setMouseCursorVirtual = [](float x, float y) { moves->push_back({x, y}); };
    MWinSetHost(&host);
    Move(5, 5); // no window under the mouse: Tab needs the window active
    Move(390, 290);
    struct Row
    {
        bool shift;
        MWinButton *focused;
    };
    // Going forward from no focus, the walk visits A, B, then C in the second group, skipping the
    // static label, and then wraps to A. With Shift held it runs backward to C and then B.
    const Row rows[] = {{false, a}, {false, b}, {false, c}, {false, a}, {true, c}, {true, b}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.focused->GetID());
        // Key state 16 at 2 is Shift held, which turns the walk backward; 0 releases it.
        EngKeyStates[16] = row.shift ? 2 : 0;
        EXPECT_TRUE(Key(9));
        EXPECT_EQ(row.focused, window->GetActiveButton());
        // The pointer sits on the button's centre and hover followed without another move.
        const _Dimension *screen = row.focused->GetScreenAreaP();
        // Each Tab moves the pointer through the host's setMouseCursorVirtual, which appends to
        // cursor.
        ASSERT_FALSE(cursor.empty());
        EXPECT_FLOAT_EQ(screen->x + screen->w / 2, cursor.back().first);
        EXPECT_FLOAT_EQ(screen->y + screen->h / 2, cursor.back().second);
        EXPECT_TRUE(row.focused->HasHoverOrFocus());
    }
    EngKeyStates[16] = 0;
    // Enter on the focused button fires it through the queue.
    EXPECT_TRUE(Key(13));
    mwin->Tick();
    // The last row left B focused, so Enter fires B with its default value 0.
    EXPECT_EQ(std::vector<std::string>{"B:0"}, CallbackLog::Fired());
}

TEST_F(MWinInputTest, TabStopsOnlyAtButtonsThePlayerCanSeeAndUse)
{
    MWinWindow *window = MakeWindow();
    MWinButton *a = AddPush(window, "A", 10, 10);
    AddPush(window, "Hidden", 10, 50)->Hide();
    AddPush(window, "Disabled", 10, 90)->Disable();
    MWinButton *b = AddPush(window, "B", 10, 130);
    MWinGroup *hiddenGroup = window->AddGroup();
    hiddenGroup->AddButton("X", MWIN_BUTTON_PUSH, "", "X", 100, 10, 80, 30, CallbackLog::Record, 0, 0);
    hiddenGroup->AddButton("Y", MWIN_BUTTON_PUSH, "", "Y", 100, 50, 80, 30, CallbackLog::Record, 0, 0);
    hiddenGroup->Hide();
    MWinGroup *shownGroup = window->AddGroup();
    MWinButton *c = shownGroup->AddButton("C", MWIN_BUTTON_PUSH, "", "C", 190, 10, 80, 30, CallbackLog::Record, 0, 0);
    shownGroup->AddButton("Label", MWIN_BUTTON_STATIC, "", "label", 190, 50, 80, 30);
    // The last group is hidden too: a backward walk that starts there must leave it.
    MWinGroup *lastGroup = window->AddGroup();
    lastGroup->AddButton("Z", MWIN_BUTTON_PUSH, "", "Z", 190, 130, 80, 30, CallbackLog::Record, 0, 0);
    lastGroup->Hide();
    // A hidden window of the same collection keeps its buttons to itself.
    MWinWindow *other = MakeWindow("Screen", "Other", 420, 100, 200, 200);
    AddPush(other, "W", 10, 10);
    other->Hide();

    struct Row
    {
        bool fromNowhere; // the pointer first moved where no button is
        bool shift;
        MWinButton *focused;
    };
    // Forward from nowhere: A, B, C, then wrap to A. This skips Hidden, Disabled, both hidden
    // groups, the label and the hidden Other window. Backward from A: C, B, A, then C again past
    // the hidden last group. From nowhere, backward gives C and forward gives A.
    const Row rows[] = {
        {true, false, a},  {false, false, b}, {false, false, c}, {false, false, a}, {false, true, c},
        {false, true, b},  {false, true, a},  {false, true, c},  {true, true, c},   {false, true, b},
        {true, false, a},
    };
    Move(5, 5); // no window under the mouse: Tab needs the window active
    int step = 0;
    for (const Row &row : rows)
    {
        SCOPED_TRACE("step " + std::to_string(step++));
        // Moving onto the window where no button is clears focus, so the next Tab starts a fresh
        // walk from one end.
        if (row.fromNowhere)
            Move(390, 290);
        EngKeyStates[16] = row.shift ? 2 : 0;
        EXPECT_TRUE(Key(9));
        // Releasing Tab between rows makes each row a separate key press.
        Up(9);
        EXPECT_EQ(row.focused, window->GetActiveButton())
            << (window->GetActiveButton() ? window->GetActiveButton()->GetID() : "none");
    }
    EngKeyStates[16] = 0;
}

TEST_F(MWinInputTest, TabWithNothingFocusableGivesUpAfterItsWalk)
{
    MWinWindow *window = MakeWindow();
    window->AddButton("L1", MWIN_BUTTON_STATIC, "", "one", 10, 10, 80, 30);
    window->AddButton("L2", MWIN_BUTTON_STATIC, "", "two", 10, 50, 80, 30);
    Move(390, 290);
    rendertest::LogMark();
    EXPECT_TRUE(Key(9));
    // Two static labels give the walk nothing to stop at, so it logs once and leaves no active
    // button.
    EXPECT_EQ(1, rendertest::CountLog("Could not get next button"));
    EXPECT_EQ(nullptr, window->GetActiveButton());
}

// A walk that can stop at no button says so and leaves focus, hover and the pointer alone:
// buttons that could take focus but stand in hidden groups, the default group among them,
// are as good as none, and so is a window without buttons.
TEST_F(MWinInputTest, TabThatFindsNoButtonSaysSoAndChangesNothing)
{
    // Counts pointer moves made through the host; the lambda captures nothing, hence the static
    // counter.
    static int pointerMoves;
    _MWinHost host = {};
    host.setMouseCursorVirtual = [](float, float) { pointerMoves++; };
    MWinSetHost(&host);
    struct Row
    {
        bool buttons; // push buttons in every group, every group hidden
        bool shift;
        const char *message;
    };
    // The messages are matched exactly as the GUI logs them, one for each direction.
    const Row rows[] = {
        {true, false, "Could not get next button"},
        {true, true, "Coult not get prev button"},
        {false, false, "Could not get next button"},
        {false, true, "Coult not get prev button"},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(std::string(row.buttons ? "hidden groups" : "no buttons") + (row.shift ? ", backward" : ""));
        MWinWindow *window = MakeWindow("Walk");
        std::vector<MWinButton *> buttons;
        if (row.buttons)
        {
            buttons.push_back(AddPush(window, "A", 10, 10));
            MWinGroup *second = window->AddGroup();
            buttons.push_back(
                second->AddButton("B", MWIN_BUTTON_PUSH, "", "B", 10, 50, 80, 30, CallbackLog::Record, 0, 0));
            // Hiding the default group as well as the second leaves A and B able to take focus in
            // principle but out of the walk's reach.
            window->GetDefaultGroup()->Hide();
            second->Hide();
        }
        Move(5, 5);
        Move(130, 125); // over A
        pointerMoves = 0;
        rendertest::LogMark();
        // The count is taken before the key, so the check after it needs exactly one new report.
        const int reports = rendertest::CountLog(row.message);
        EngKeyStates[16] = row.shift ? 2 : 0;
        EXPECT_TRUE(Key(9));
        EngKeyStates[16] = 0;
        EXPECT_EQ(reports + 1, rendertest::CountLog(row.message));
        // A walk that fails must not move the pointer at all.
        EXPECT_EQ(0, pointerMoves);
        EXPECT_EQ(nullptr, window->GetActiveButton());
        for (MWinButton *button : buttons)
            EXPECT_FALSE(button->HasHoverOrFocus()) << button->GetID();
        // Removing the collection lets the next row make a fresh "Walk" window.
        mwin->GetDesktop()->RemoveCollection("Walk");
    }
}

// With no button of its own in the default group, a forward walk starts at the next
// group's first button.
TEST_F(MWinInputTest, TabFromAnEmptyDefaultGroupGoesOnToTheNextGroup)
{
    MWinWindow *window = MakeWindow();
    // No button is added to the window directly, so its default group stays empty; the second
    // group holds a label and then B.
    MWinGroup *second = window->AddGroup();
    second->AddButton("L", MWIN_BUTTON_STATIC, "", "label", 10, 10, 80, 30);
    MWinButton *b = second->AddButton("B", MWIN_BUTTON_PUSH, "", "B", 10, 50, 80, 30, CallbackLog::Record, 0, 0);
    Move(5, 5);
    Move(390, 290);
    rendertest::LogMark();
    EXPECT_TRUE(Key(9));
    EXPECT_EQ(b, window->GetActiveButton());
    // No report in either direction: the walk reached B without giving up.
    EXPECT_EQ(0, rendertest::CountLog("Could not get"));
}

TEST_F(MWinInputTest, EscapeAndEnterAnswerTheirButtons)
{
    MWinWindow *window = MakeWindow();
    MWinButton *cancel = AddPush(window, "Cancel", 10, 10, 1);
    MWinButton *ok = AddPush(window, "Ok", 100, 10, 2);
    MWinButton *other = AddPush(window, "Other", 10, 100, 3);
    // Cancel answers Escape and Ok answers Enter for this window, wherever the mouse is.
    cancel->SetEscapeButtonForParentWindow();
    ok->SetDefaultButtonForParentWindow();
    Move(130, 215); // over Other
    EXPECT_TRUE(Key(27));
    // The GUI took Escape, so the key state the game below reads is cleared to 0.
    EXPECT_EQ(0, EngKeyStates[27]);
    mwin->Tick();
    EXPECT_TRUE(Key(13));
    mwin->Tick();
    EXPECT_EQ((std::vector<std::string>{"Cancel:1", "Ok:2"}), CallbackLog::Fired());
    // A hidden default button lets Enter go to the button under the mouse.
    ok->Hide();
    EXPECT_TRUE(Key(13));
    mwin->Tick();
    // With Ok hidden, Enter goes to Other under the mouse and is appended after Cancel and Ok.
    EXPECT_EQ("Other:3", CallbackLog::Fired().back());
    (void)other;
}

TEST_F(MWinInputTest, AKeyHeldThroughAScreenChangeActsOnlyAfterItsRelease)
{
    // Each of the two keys gets its own pair of screens, and the log is cleared for each key.
    for (int key : {32, 13})
    {
        SCOPED_TRACE(key);
        CallbackLog::Fired().clear();
        MWinWindow *window = MakeWindow("First");
        AddPush(window, "Go", 10, 10, 1);
        Move(130, 125);
        EXPECT_TRUE(Key(key));
        mwin->Tick();
        EXPECT_EQ(std::vector<std::string>{"Go:1"}, CallbackLog::Fired());
        // The press changed the screen: a new one with a button under the same spot, while
        // the key (and Shift with it) is still down.
        EngKeyStates[16] = 2;
        // Shift goes down through the GUI while the first key is still held, before the screen
        // changes.
        mwin->HandleInput(MWIN_INPUT_KEY_DOWN, 16, 0);
        ASSERT_TRUE(mwin->GetDesktop()->RemoveCollection("First"));
        AddPush(MakeWindow("Second"), "Next", 10, 10, 2);
        Move(130, 125);
        // The game below sees the key as up; Shift stays held.
        EXPECT_EQ(0, EngKeyStates[key]);
        EXPECT_EQ(2, EngKeyStates[16]);
        // Its auto-repeat is taken and does nothing.
        EngKeyStates[key] = 2;
        // A key reported down while its state is already 2 is auto-repeat. The GUI takes it
        // (true), clears the state and fires nothing on the new screen.
        EXPECT_TRUE(mwin->HandleInput(MWIN_INPUT_KEY_DOWN, key, 0));
        EXPECT_EQ(0, EngKeyStates[key]);
        mwin->Tick();
        EXPECT_EQ(std::vector<std::string>{"Go:1"}, CallbackLog::Fired());
        // Released and pressed again, it acts on the new screen, repeats included.
        Up(key);
        Up(16);
        EXPECT_TRUE(Key(key));
        mwin->Tick();
        EngKeyStates[key] = 2;
        EXPECT_TRUE(mwin->HandleInput(MWIN_INPUT_KEY_DOWN, key, 0));
        mwin->Tick();
        // After a real release and press, both the press and its repeat fire Next, so the log
        // grows by two.
        EXPECT_EQ((std::vector<std::string>{"Go:1", "Next:2", "Next:2"}), CallbackLog::Fired());
        Up(key);
        ASSERT_TRUE(mwin->GetDesktop()->RemoveCollection("Second"));
    }
}

TEST_F(MWinInputTest, ADoubleClickWhoseFirstClickChangedTheScreenPressesNothingThere)
{
    AddPush(MakeWindow("First"), "Go", 10, 10, 1);
    Move(130, 125);
    Press();
    Release();
    mwin->Tick();
    // The first click changed the screen; the new one has a button under the same spot.
    ASSERT_TRUE(mwin->GetDesktop()->RemoveCollection("First"));
    AddPush(MakeWindow("Second"), "Exit", 10, 10, 2);
    Move(130, 125);
    // The double click is taken, but because its first click belonged to the old screen, it
    // presses Exit neither now nor on the release.
    EXPECT_TRUE(mwin->HandleInput(MWIN_INPUT_DOUBLE_CLICK, 0, 0));
    Release();
    mwin->Tick();
    EXPECT_EQ(std::vector<std::string>{"Go:1"}, CallbackLog::Fired());
    // A quick pair of clicks on the new screen is two clicks there.
    Press();
    Release();
    mwin->Tick();
    mwin->HandleInput(MWIN_INPUT_DOUBLE_CLICK, 0, 0);
    mwin->Tick();
    // A press and release followed by a double click, both on the new screen, fire Exit twice.
    EXPECT_EQ((std::vector<std::string>{"Go:1", "Exit:2", "Exit:2"}), CallbackLog::Fired());
}

TEST_F(MWinInputTest, TheQueueHoldsOneMessageAndDropsOneForAGoneButton)
{
    MWinWindow *window = MakeWindow();
    MWinButton *a = AddPush(window, "A", 10, 10, 1);
    MWinButton *b = AddPush(window, "B", 100, 10, 2);
    // These are clicks over A and then B with no tick between, so the one-slot queue still holds
    // A's message.
    Click(130, 125);
    rendertest::LogMark();
    Click(220, 125);
    // The second click is refused with one "Queue not empty" log, and only A fires at the tick.
    EXPECT_EQ(1, rendertest::CountLog("Queue not empty"));
    mwin->Tick();
    EXPECT_EQ(std::vector<std::string>{"A:1"}, CallbackLog::Fired());
    // A message for a button deleted before the tick goes with it.
    Click(220, 125);
    EXPECT_TRUE(mwin->IsMessageQueued());
    window->GetDefaultGroup()->RemoveButton(b);
    // Removing B drops its queued message at once, and the tick after that returns false.
    EXPECT_FALSE(mwin->IsMessageQueued());
    EXPECT_FALSE(mwin->Tick());
    (void)a;
}

TEST_F(MWinInputTest, TwinIdsFireOnlyTheButtonThatWasPressed)
{
    MWinWindow *window = MakeWindow();
    AddPush(window, "Twin", 10, 10, 1);
    MWinButton *second = AddPush(window, "Twin", 100, 10, 2);
    Click(220, 125);
    mwin->Tick();
    EXPECT_EQ(std::vector<std::string>{"Twin:2"}, CallbackLog::Fired());
    // The pressed twin deleted before the tick: the other twin is never fired instead.
    Click(220, 125);
    // The pressed Twin is removed while its message waits; the other Twin shares its id but must
    // not fire in its place.
    window->GetDefaultGroup()->RemoveButton(second);
    mwin->Tick();
    EXPECT_EQ(std::vector<std::string>{"Twin:2"}, CallbackLog::Fired());
}

TEST_F(MWinInputTest, ATickThatDeliversAMessageDoesNotTickTheCollections)
{
    static int updates;
    updates = 0;
    // The ops are static and built once, so the pointer registered below stays valid; updateKind
    // only counts its calls.
    static const _MWinButtonKindOps counting = [] {
        _MWinButtonKindOps ops = {};
        ops.updateKind = [](MWinButton *) {
            updates++;
            return true;
        };
        return ops;
    }();
    MWinButtonSetKindOps(MWIN_BUTTON_KIND_13, &counting);
    MWinWindow *window = MakeWindow();
    MWinButton *ticking = window->AddButton("Ticking", MWIN_BUTTON_KIND_13, "", "", 10, 100, 80, 30);
    // Once marked ready, the button is updated by a plain tick, so the first tick calls updateKind
    // once.
    ticking->SetKindReady(true);
    AddPush(window, "Ok", 10, 10);
    EXPECT_TRUE(mwin->Tick());
    EXPECT_EQ(1, updates);
    Click(130, 125);
    // This tick delivers Ok's message and updates stays at 1, because collections are not ticked
    // on a tick that delivers.
    EXPECT_TRUE(mwin->Tick());
    EXPECT_EQ(1, updates);
    // Unregistering the counting ops keeps them out of later tests that use the same kind.
    MWinButtonSetKindOps(MWIN_BUTTON_KIND_13, nullptr);
}

TEST_F(MWinInputTest, DisallowedInputAndAnOffGuiTakeNothing)
{
    MWinWindow *window = MakeWindow();
    AddPush(window, "Ok", 10, 10);
    mwin->AllowInput(false);
    int moveX, moveY;
    // HandleInput takes ints, so the coordinates travel as the bit patterns of 32-bit floats,
    // copied with memcpy.
    float x = 130, y = 125;
    memcpy(&moveX, &x, 4);
    memcpy(&moveY, &y, 4);
    // With input disallowed, every event from mouse move to character is refused. Event 1 gets the
    // float-bit coordinates, and the others get 0 and 1.
    for (int event = MWIN_INPUT_MOUSE_MOVE; event <= MWIN_INPUT_CHARACTER; event++)
        EXPECT_FALSE(mwin->HandleInput(event, event == 1 ? moveX : 0, event == 1 ? moveY : 1)) << event;
    mwin->AllowInput(true);
    // After Shutdown a button event is refused, and the design mouse position reads -1.
    mwin->Shutdown();
    EXPECT_FALSE(mwin->HandleInput(MWIN_INPUT_BUTTON, 0, 1));
    EXPECT_EQ(-1.0f, mwin->GetDesignMouseX());
}

TEST_F(MWinInputTest, MouseMovesInWindowPixelsAreScaledToTheDesignSpace)
{
    // The engine screen is set to 1280 x 960 before the window is made. The move at 260 window
    // pixels across then reads as 130 in GetMouseX, and Ok takes hover.
    EngScreenSettings.width = 1280;
    EngScreenSettings.height = 960;
    MWinWindow *window = MakeWindow();
    MWinButton *ok = AddPush(window, "Ok", 10, 10);
    float x = 260, y = 250;
    int a, b;
    memcpy(&a, &x, 4);
    memcpy(&b, &y, 4);
    mwin->HandleInput(MWIN_INPUT_MOUSE_MOVE, a, b);
    EXPECT_FLOAT_EQ(130.0f, mwin->GetMouseX());
    EXPECT_TRUE(ok->HasHoverOrFocus());
}
} // namespace
