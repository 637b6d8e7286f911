// Windows: title bars and their buttons, dragging a window within the screen, drag
// scrolling by the scrollbar thumb, track pages and the wheel, button geometry rules,
// nested callbacks that delete a button, and the registry's start order.
#include "GuiFixture.h"

#include <cstring>

#include "EngTexture.h"
#include "MWinTabPanel.h"

namespace
{
class MWinWindowTest : public guitest::GuiTest
{
protected:
    MWinWindow *TitledWindow(int dragMode, bool hide)
    {
        MWinCollection *collection = mwin->GetDesktop()->AddCollection("Screen");
        _MWinWindowCreateInfo info = {};
        info.x = 100;
        info.y = 100;
        info.w = 300;
        info.h = 200;
        info.hasTitleBar = 1;
        info.dragMode = dragMode;
        info.hasHideButton = hide ? 1 : 0;
        strcpy(info.hideText, "Back");
        strcpy(info.title, "Title");
        return collection->AddWindow("MainWin", &info);
    }
};

class Recorder : public MWinCollectionController
{
public:
    bool CreateCollection(MWin *) override { return true; }
    bool ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info) override
    {
        pressed.push_back(info->buttonId);
        return true;
    }
    std::vector<std::string> pressed;
};

TEST_F(MWinWindowTest, TheHideButtonFiresOnALeftReleaseOverIt)
{
    MWinWindow *window = TitledWindow(0, true);
    Recorder controller;
    window->SetController(&controller);
    MWinButton *hide = window->GetHideButton();
    ASSERT_NE(nullptr, hide);
    EXPECT_EQ(hide, window->GetButtonFromID(MWIN_STD_HIDE_ID, true));
    const _Dimension *area = hide->GetScreenAreaP();
    // In the title bar, above the window's area, at the margin from the left edge.
    EXPECT_FLOAT_EQ(105.0f, area->x);
    EXPECT_LT(area->y + area->h, 100.0f);
    float x = area->x + area->w / 2, y = area->y + area->h / 2;
    Move(x, y);
    Press();
    Move(x + 200, y);
    Release();
    EXPECT_TRUE(controller.pressed.empty());
    Move(x, y);
    Press();
    Release();
    EXPECT_EQ(std::vector<std::string>{MWIN_STD_HIDE_ID}, controller.pressed);
    // Escape answers through the hide button when there is no escape button.
    EXPECT_TRUE(Key(27));
    mwin->Tick();
    EXPECT_EQ(2u, controller.pressed.size());
}

TEST_F(MWinWindowTest, DraggingByTheTitleBarStaysOnTheScreen)
{
    MWinWindow *window = TitledWindow(1, false);
    struct Row
    {
        float toX, toY;
        float x, y;
    };
    // Grabbed at (150, 85) in the title bar; the window is 300 x 200 with a 30 title bar.
    const Row rows[] = {{250, 135, 200, 150}, {600, 85, 340, 100}, {150, 600, 100, 280}, {150, 0, 100, 30}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(std::to_string(row.toX) + "," + std::to_string(row.toY));
        window->SetPosition(100, 100);
        Move(150, 85);
        EXPECT_TRUE(Press());
        EXPECT_TRUE(window->IsBeingMoved());
        Move(row.toX, row.toY);
        Release();
        EXPECT_FALSE(window->IsBeingMoved());
        EXPECT_FLOAT_EQ(row.x, window->GetDesignArea()->x);
        EXPECT_FLOAT_EQ(row.y, window->GetDesignArea()->y);
    }
    // A press in the body of a title-bar window does not drag it.
    window->SetPosition(100, 100);
    Move(200, 200);
    Press();
    EXPECT_FALSE(window->IsBeingMoved());
    Release();
}

TEST_F(MWinWindowTest, DragScrollingMovesTheContent)
{
    MWinWindow *window = MakeWindow();
    MWinButton *button = window->AddButton("Far", MWIN_BUTTON_PUSH, "", "Far", 10, 300, 80, 30);
    window->SetScrollSize(0, 400);
    ASSERT_TRUE(window->IsScrolling());
    // The vertical bar: 30 wide along the right edge, thumb 200 x 200 / 600 long.
    Move(385, 110);
    EXPECT_TRUE(Press());
    Move(385, 160); // 50 of the 200 - 66.7 track: 150 of the range
    EXPECT_NEAR(150.0f, window->GetScrollY(), 0.1f);
    EXPECT_NEAR(100 + 300 - 150, button->GetScreenAreaP()->y, 0.1f);
    Move(385, 400);
    EXPECT_FLOAT_EQ(400.0f, window->GetScrollY());
    Release();
    // A press on the track above the thumb pages up by the visible height on release.
    Move(385, 105);
    Press();
    Release();
    EXPECT_FLOAT_EQ(200.0f, window->GetScrollY());
    // The wheel moves 2 % of the range a notch, away from the player scrolling up.
    Move(200, 280);
    mwin->HandleInput(MWIN_INPUT_WHEEL, 3, 2);
    EXPECT_FLOAT_EQ(176.0f, window->GetScrollY());
    window->SetScrollSize(0, 0);
    EXPECT_FALSE(window->IsScrolling());
    EXPECT_FLOAT_EQ(0.0f, window->GetScrollY());
}

TEST_F(MWinWindowTest, ButtonGeometry)
{
    MWinWindow *window = MakeWindow();
    // Width and height -1 take the layout's defaults; x -1 centres in the window.
    MWinButton *centred = window->AddButton("C", MWIN_BUTTON_PUSH, "", "", -1, 10, -1, -1);
    EXPECT_FLOAT_EQ(60.0f, centred->GetAreaP()->w);
    EXPECT_FLOAT_EQ(20.0f, centred->GetAreaP()->h);
    EXPECT_FLOAT_EQ(150.0f - 30.0f, centred->GetAreaP()->x);
    centred->SetArea(5, 5, 0.5f, 30);
    EXPECT_FLOAT_EQ(2.0f, centred->GetAreaP()->w);
    centred->SetArea(10, 20, 50, 30);
    centred->SetAreaInts(MWIN_KEEP, MWIN_KEEP, 300, MWIN_KEEP);
    EXPECT_FLOAT_EQ(10.0f, centred->GetAreaP()->x);
    EXPECT_FLOAT_EQ(290.0f, centred->GetAreaP()->w);
    EXPECT_FLOAT_EQ(30.0f, centred->GetAreaP()->h);
    // Entirely below the screen: not drawn at all.
    centred->SetPosition(10, 400);
    EXPECT_FALSE(centred->IsOnScreen());
    recorder->Clear();
    centred->Render();
    EXPECT_TRUE(rendertest::Draws(recorder).empty());
    centred->SetPosition(10, 20);
    EXPECT_TRUE(centred->IsOnScreen());
    // The drawn button is cut by the scissor to its clip rectangle inside the window.
    recorder->Clear();
    centred->Render();
    EXPECT_FALSE(rendertest::Draws(recorder).empty());
    EXPECT_EQ(1, recorder->CountKind(PLAT_REC_SCISSOR));
}

// On a 16:9 screen a full-screen window is drawn 0.75 as wide and centred; its buttons are
// squeezed with it, so a button at either edge stays whole inside the drawn area and takes
// the mouse there. On a 4:3 screen every button keeps its designed place.
TEST_F(MWinWindowTest, ButtonsFollowAWindowSqueezedForAWideScreen)
{
    struct Row
    {
        float widthCorrection;
        float designX, designW;
        float screenX, screenW;
    };
    const Row rows[] = {
        {0.75f, 20, 120, 80 + 15, 90},   // left edge: 80 is the drawn window's left
        {0.75f, 500, 120, 80 + 375, 90}, // right edge: ends at 545, inside the drawn 80..560
        {1.0f, 20, 120, 20, 120},
        {1.0f, 500, 120, 500, 120},
    };
    int index = 0;
    for (const Row &row : rows)
    {
        SCOPED_TRACE(index);
        EngScreenSettings.widthCorrection = row.widthCorrection;
        mwin->ApplyLayoutSettings();
        std::string id = "Win" + std::to_string(index++);
        MWinWindow *window = MakeWindow("Screen", id.c_str(), 0, 0, 640, 480);
        ASSERT_NE(nullptr, window);
        MWinButton *button = window->AddButton("B", MWIN_BUTTON_PUSH, "", "Exit", row.designX, 440, row.designW, 30);
        ASSERT_NE(nullptr, button);
        const _Dimension *screen = button->GetScreenAreaP();
        EXPECT_NEAR(row.screenX, screen->x, 0.01f);
        EXPECT_NEAR(row.screenW, screen->w, 0.01f);
        EXPECT_NEAR(440.0f, screen->y, 0.01f);
        EXPECT_NEAR(30.0f, screen->h, 0.01f);
        const _Dimension *drawn = window->GetArea();
        EXPECT_GE(screen->x, drawn->x);
        EXPECT_LE(screen->x + screen->w, drawn->x + drawn->w);
        Move(row.screenX + row.screenW / 2, 455);
        EXPECT_TRUE(button->IsMouseOver());
        window->GetCollection()->RemoveWindow(window);
    }
    EngScreenSettings.widthCorrection = 1.0f;
    mwin->ApplyLayoutSettings();
}

// The text of a squeezed window narrows with its buttons: a label that fills its box on a
// 4:3 screen keeps to the squeezed box on a 16:9 one, so labels side by side stay apart.
TEST_F(MWinWindowTest, TextNarrowsWithAWindowSqueezedForAWideScreen)
{
    // "LABEL" at 8 design units a letter, in a box 60 wide.
    float designWidth = 0;
    int index = 0;
    for (float widthCorrection : {1.0f, 0.75f})
    {
        SCOPED_TRACE(widthCorrection);
        EngScreenSettings.widthCorrection = widthCorrection;
        mwin->ApplyLayoutSettings();
        std::string id = "Win" + std::to_string(index++);
        MWinWindow *window = MakeWindow("Screen", id.c_str(), 0, 0, 640, 480);
        ASSERT_NE(nullptr, window);
        MWinButton *label = window->AddButton("L", MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, "LABEL", 300, 200, 60, 20);
        ASSERT_NE(nullptr, label);
        label->SetFont("Main");
        label->SetTextAlign(MWIN_ALIGN_LEFT);
        label->SetSqueeze(false);
        font.SetScale(1, 1);
        const float letter = font.GetStringWidth("L");
        label->SetTextScale(8.0f / letter, 20.0f / letter);
        recorder->Clear();
        label->Render();
        font.SetScale(1, 1);
        float left, right;
        guitest::DrawnSpan(recorder, &left, &right);
        ASSERT_LT(left, right) << "the label is drawn";
        if (widthCorrection == 1.0f)
            designWidth = right - left;
        EXPECT_NEAR(designWidth * widthCorrection, right - left, 0.5f);
        const _Dimension *box = label->GetScreenAreaP();
        EXPECT_GE(left, box->x - 0.5f);
        EXPECT_LE(right, box->x + box->w + 0.5f) << "the text stays in its squeezed box";
        window->GetCollection()->RemoveWindow(window);
    }
    EngScreenSettings.widthCorrection = 1.0f;
    mwin->ApplyLayoutSettings();
}

// Callbacks that nest: A's callback fires B at once, and B's callback deletes A. Each
// firing keeps its own still-exists record, so A's firing sees it is gone.
TEST_F(MWinWindowTest, NestedCallbacksKeepTheirOwnRecords)
{
    MWinWindow *window = MakeWindow();
    static MWinButton *a, *b;
    static MWinWindow *owner;
    static int sounds;
    owner = window;
    sounds = 0;
    mwin->SetSoundCallback([](int event, int) { sounds += event == MWIN_SOUND_FIRED; }, 0);
    a = window->AddButton("A", MWIN_BUTTON_PUSH, "", "A", 10, 10, 80, 30);
    b = window->AddButton("B", MWIN_BUTTON_PUSH, "", "B", 100, 10, 80, 30);
    a->SetPlainCallback([](void *) { b->Fire(); }, nullptr);
    b->SetPlainCallback([](void *) { owner->GetDefaultGroup()->RemoveButton(a); }, nullptr);
    EXPECT_FALSE(a->Fire());
    // B's firing finished normally (its sound), A's noticed it was gone (no sound).
    EXPECT_EQ(1, sounds);
    EXPECT_EQ(nullptr, window->GetButtonFromID("A", false));
}

TEST_F(MWinWindowTest, ARegistryMadeBeforeTheRootRegistersOnSetup)
{
    // The registry does not touch the root while it is being constructed.
    MWin root(nullptr);
    MWinScreens early(&root, false);
    EXPECT_FALSE(root.HasScreens());
    EXPECT_TRUE(early.SetupAllScreens());
    EXPECT_EQ(&early, root.GetScreens());
    // The one static root is made on first use.
    EXPECT_EQ(&MWinGetObject(), &mwin_object);
    EXPECT_FALSE(mwin_object.IsOn());
}

TEST_F(MWinWindowTest, IdsAndLayoutDefaults)
{
    EXPECT_TRUE(MWinIDsEqual("Ok", "Ok"));
    EXPECT_FALSE(MWinIDsEqual("Ok", "ok"));
    EXPECT_FALSE(MWinIDsEqual("", ""));
    char id[MWIN_ID_SIZE] = "keep";
    EXPECT_TRUE(MWinCopyID(id, std::string(31, 'a').c_str()));
    EXPECT_FALSE(MWinCopyID(id, std::string(32, 'b').c_str()));
    EXPECT_EQ(std::string(31, 'a'), id);
    const _MWinLayoutSettings *layout = mwin->GetCurrentLayoutSettings();
    EXPECT_FLOAT_EQ(30.0f, layout->titleBarHeight);
    EXPECT_FLOAT_EQ(60.0f, layout->defaultButtonWidth);
    EXPECT_EQ(2, layout->kind59);
    EXPECT_FLOAT_EQ(0.05f, layout->relativeTextMargin);
    // On a 16:9 screen the scaled fields shrink by the horizontal factor.
    EngScreenSettings.widthCorrection = 0.75f;
    mwin->ApplyLayoutSettings();
    EXPECT_FLOAT_EQ(30.0f * 0.75f, layout->vScrollbarWidth);
    EXPECT_FLOAT_EQ(30.0f, layout->titleBarHeight);
    EngScreenSettings.widthCorrection = 1.0f;
    mwin->ApplyLayoutSettings();
}
} // namespace

namespace
{
class MWinRootTest : public guitest::GuiTest
{
};

TEST_F(MWinRootTest, BackgroundModesAndAMissingImage)
{
    MakeWindow()->AddButton("Ok", MWIN_BUTTON_PUSH, "", "Ok", 10, 10, 80, 30);
    struct Row
    {
        int mode;
        int clears;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {2, 1}};
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.mode);
        mwin->GetSettings()->bgClearMode = row.mode;
        recorder->Clear();
        mwin->RenderMain();
        EXPECT_EQ(row.clears, recorder->CountKind(PLAT_REC_CLEAR));
        EXPECT_FALSE(rendertest::Draws(recorder).empty());
    }
    // Mode 3 with an image that cannot be loaded falls back to clearing.
    _MWinSettings settings;
    mwin->GetDefaultSettings(&settings);
    settings.bgClearMode = 3;
    strcpy(settings.bgImageFile, home->File("missing.png").c_str());
    mwin->SetDefaultSettings(&settings);
    rendertest::LogMark();
    EXPECT_FALSE(mwin->CreateGraphicsObjects());
    EXPECT_EQ(1, rendertest::CountLog("Could not load background image"));
    EXPECT_EQ(1, mwin->GetSettings()->bgClearMode);
    recorder->Clear();
    mwin->RenderMain();
    EXPECT_EQ(1, recorder->CountKind(PLAT_REC_CLEAR));
    // Nothing at all is drawn while the GUI is off.
    mwin->Shutdown();
    recorder->Clear();
    mwin->RenderMain();
    EXPECT_TRUE(rendertest::Draws(recorder).empty());
}

TEST_F(MWinWindowTest, TabPanelsComeFromTheWindowOrAGroupWithTheirOwnTextureButton)
{
    MWinWindow *window = MakeWindow();
    ASSERT_TRUE(mwin->GetTextures()->AddTextureButton("Frame", "Sheet", 0, 0, 1, 1, "", 0, 0, 0, 0, "", 0, 0, 0, 0,
                                                      "", 0, 0, 0, 0));
    rendertest::LogMark();
    MWinTabPanel *scores = window->AddTabPanel("Scores", "Frame", 10, 10, 200, 100);
    ASSERT_NE(nullptr, scores);
    EXPECT_EQ(MWIN_BUTTON_TAB_PANEL, scores->GetType());
    EXPECT_EQ(mwin->GetTextures()->GetTexButNum("Frame"), scores->GetBackTexButNum());
    EXPECT_EQ(scores, window->GetDefaultGroup()->GetLastButton());
    EXPECT_TRUE(scores->SetEntryCallback(3, 2, 0, [](int, int, MWinTabPanel *) { return "x"; }));
    // A second group takes its own panel, drawn and tried after the default group's.
    MWinGroup *group = window->AddGroup();
    MWinTabPanel *online = group->AddTabPanel("Online", MWIN_TEXBUT_NONE, 10, 120, 200, 60);
    ASSERT_NE(nullptr, online);
    EXPECT_EQ(-1, online->GetBackTexButNum());
    EXPECT_EQ(online, group->GetFirstButton());
    EXPECT_EQ(online, window->GetButtonFromID("Online", true));
    EXPECT_EQ(0, rendertest::CountLog("Use individual class buttons instead"));
    // The plain way makes a plain button of kind 15 and says what to use instead.
    MWinButton *plain = window->AddButton("Plain", MWIN_BUTTON_TAB_PANEL, "", "", 10, 190, 50, 10);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, dynamic_cast<MWinTabPanel *>(plain));
    EXPECT_EQ(1, rendertest::CountLog("Use individual class buttons instead"));
}

TEST_F(MWinWindowTest, CustomStateTexturesDrawTheBodyByTheWindowsState)
{
    MWinWindow *window = MakeWindow();
    std::string normal = home->File("Normal.tga"), active = home->File("Active.png");
    ASSERT_TRUE(rendertest::WriteImage(normal, rendertest::Pattern(16, 16)));
    ASSERT_TRUE(rendertest::WriteImage(active, rendertest::Pattern(32, 32)));
    ASSERT_TRUE(window->SetCustomStateTexture(0, normal.c_str(), 0, 0));
    ASSERT_TRUE(window->SetCustomStateTexture(1, active.c_str(), 0, 0));
    // The texture drawn for each state; a state without its own draws state 0's.
    struct Row
    {
        int state, width;
    };
    for (Row row : {Row{0, 16}, Row{1, 32}, Row{2, 16}, Row{3, 16}})
    {
        SCOPED_TRACE(row.state);
        ASSERT_NE(nullptr, window->GetCustomStateTexture(row.state));
        EXPECT_EQ(row.width, window->GetCustomStateTexture(row.state)->GetWidth());
    }
    // Released with the GUI's graphics and made again with them.
    window->DestroyGraphics();
    EXPECT_EQ(nullptr, window->GetCustomStateTexture(0));
    EXPECT_TRUE(window->HasCustomStateTextures());
    recorder->Clear();
    EXPECT_TRUE(window->CreateGraphics());
    uint32_t activeId = 0;
    for (const PlatD3dRecord &record : recorder->records)
        if (record.kind == PLAT_REC_CREATE_TEXTURE && record.b == 32)
            activeId = record.a;
    ASSERT_NE(0u, activeId);
    // The body of the active window is the 32 x 32 texture, once, over its area.
    window->Activate();
    recorder->Clear();
    window->Render();
    uint32_t bound = 0;
    std::vector<uint32_t> drawnWith;
    for (const PlatD3dRecord &record : recorder->records)
    {
        if (record.kind == PLAT_REC_TEXTURE && record.a == 0)
            bound = record.b;
        if (record.kind == PLAT_REC_DRAW)
            drawnWith.push_back(bound);
    }
    ASSERT_EQ(1u, drawnWith.size());
    EXPECT_EQ(activeId, drawnWith[0]);
    // One that does not load is reported and drops them all: the texture button is back.
    rendertest::LogMark();
    std::string missing = home->File("Missing.tga");
    EXPECT_FALSE(window->SetCustomStateTexture(2, missing.c_str(), 0, 0));
    EXPECT_EQ(1, rendertest::CountLog("Could not load custom texture state 2 <" + missing + ">"));
    EXPECT_FALSE(window->HasCustomStateTextures());
    EXPECT_EQ(nullptr, window->GetCustomStateTexture(0));
    EXPECT_FALSE(window->SetCustomStateTexture(4, normal.c_str(), 0, 0));
}
} // namespace

