// A callback that changes the screen (removes collections or windows) from inside an input
// event or a tick: nothing the removal freed is touched afterwards. The address sanitizer
// build shows any use of a freed button, window or collection.
#include "GuiFixture.h"

#include <functional>

namespace
{

// What a callback does to the screen; set by each test before the event.
std::function<void(MWin *)> &Removal()
{
    static std::function<void(MWin *)> removal;
    return removal;
}

int &Calls()
{
    static int calls;
    return calls;
}

void RemovingCallback(MWin *mwin, _MWinButtonCallbackInfo *, int, int)
{
    Calls()++;
    if (Removal())
        Removal()(mwin);
}

double &Clock()
{
    static double now;
    return now;
}

class MWinScreenChangeTest : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Removal() = nullptr;
        Calls() = 0;
        Clock() = 100.0;
        _MWinHost host = {};
        host.getTime = [] { return Clock(); };
        MWinSetHost(&host);
    }
    void TearDown() override
    {
        Removal() = nullptr;
        GuiTest::TearDown();
    }

    // The ways a callback changes the screen, each saying whether the other collection is left.
    struct RemovalRow
    {
        const char *name;
        std::function<void(MWin *)> remove;
        bool screenLeft;
    };
    static std::vector<RemovalRow> Removals()
    {
        return {
            {"all collections", [](MWin *m) { m->GetDesktop()->RemoveAllCollections(); }, false},
            {"its own collection", [](MWin *m) { m->GetDesktop()->RemoveCollection("Screen"); }, true},
            {"its own window",
             [](MWin *m) {
                 MWinCollection *c = m->GetDesktop()->GetCollectionFromID("Screen", true);
                 c->RemoveWindow(c->GetWindowFromID("MainWin", true));
             },
             true},
        };
    }

    // The screen of the tests, built anew: a window with the button under test (its
    // callback changes the screen as Removal says) and a second window after it in an
    // active collection, and an inactive collection after that one.
    MWinButton *MakeScreenWith(const char *id, _MWinButtonType kind, float w, float h)
    {
        mwin->GetDesktop()->RemoveAllCollections();
        MakeWindow("Other", "OtherWin", 400, 10, 100, 50);
        window = MakeWindow("Screen", "MainWin", 100, 100, 300, 200);
        MakeWindow("Screen", "SecondWin", 450, 300, 100, 100);
        MWinCollection *screen = mwin->GetDesktop()->GetCollectionFromID("Screen", true);
        screen->Activate();
        // Both windows of the screen tick.
        for (int n = 0; n < screen->GetNumWindows(); n++)
            screen->GetNthWindow(n)->Activate();
        MWinButton *button = window->AddButton(id, kind, "", id, 10, 10, w, h, RemovingCallback, 0, 0);
        if (button)
            button->SetFont("Main");
        return button;
    }

    MWinWindow *window = nullptr;
};

TEST_F(MWinScreenChangeTest, ACheckboxWhoseCallbackRemovesItsScreenIsNotTouchedAgain)
{
    for (const RemovalRow &row : Removals())
    {
        SCOPED_TRACE(row.name);
        MWinButton *box = MakeScreenWith("Box", MWIN_BUTTON_CHECKBOX, 120, 30);
        ASSERT_NE(nullptr, box);
        Removal() = row.remove;
        Calls() = 0;
        Move(130, 125);
        Press();
        Release();
        EXPECT_EQ(1, Calls());
        EXPECT_EQ(nullptr, mwin->GetButtonFromIDs("Screen", "MainWin", "Box", false));
        EXPECT_EQ(row.screenLeft, mwin->GetDesktop()->GetCollectionFromID("Other", false) != nullptr);
        // The next frames run on what is left.
        mwin->Tick();
        mwin->RenderMain();
    }
}

TEST_F(MWinScreenChangeTest, AnOpenListSteppingOnItsArrowRowInATickMayRemoveItsScreen)
{
    static const char *items[40];
    static char names[40][8];
    for (int i = 0; i < 40; i++)
    {
        snprintf(names[i], sizeof names[i], "Item%d", i);
        items[i] = names[i];
    }
    for (const RemovalRow &row : Removals())
    {
        SCOPED_TRACE(row.name);
        MWinButton *list = MakeScreenWith("List", MWIN_BUTTON_LIST, 150, 20);
        ASSERT_NE(nullptr, list);
        ASSERT_TRUE(list->ListSetStrings(40, items));
        Move(130, 115);
        Press();
        Release();
        ASSERT_TRUE(list->ListIsOpen());
        // The mouse on the row of the down arrow at the bottom: the list steps by itself.
        Move(130, 475);
        int heard = Calls();
        EXPECT_GE(heard, 1);
        Clock() += 10.0;
        EXPECT_TRUE(mwin->Tick());
        EXPECT_EQ(heard + 1, Calls()) << "the tick stepped once more without removal";
        Removal() = row.remove;
        Clock() += 10.0;
        EXPECT_TRUE(mwin->Tick());
        EXPECT_EQ(heard + 2, Calls());
        EXPECT_EQ(nullptr, mwin->GetButtonFromIDs("Screen", "MainWin", "List", false));
        Removal() = nullptr;
        Clock() += 10.0;
        mwin->Tick();
        mwin->RenderMain();
    }
}

} // namespace
