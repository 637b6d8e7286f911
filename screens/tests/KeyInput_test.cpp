// The on-screen keyboard's layouts: built only on a large-screen device, with the eight
// widgets of each layout, and the phone's portrait one for Normal and unknown layouts;
// and the text entry typed on them as a player does, through the registry's controller.
#include "KeyInput.h"
#include "ScreensFixture.h"

#include <string>
#include <vector>

namespace
{

class KeyInputTest : public screenstest::ScreensFixture
{
protected:
    void TearDown() override
    {
        mwin->PopupCloseIfOn();
        MWinSetDeviceClass(MWIN_DEVICE_DESKTOP);
        ScreensFixture::TearDown();
    }

    // Builds the window of `layout` and answers the text line's area.
    _Dimension BuildText(int layout)
    {
        MWinCollection *collection = mwin->GetDesktop()->AddCollection("KeyInputLayout");
        EXPECT_NE(controller.AddMainWinWindowToCollection(collection, layout), nullptr) << LogText();
        _Dimension area = {};
        if (KeyInputGetWidget(KEY_INPUT_TEXT))
            area = *KeyInputGetWidget(KEY_INPUT_TEXT)->GetAreaP();
        mwin->GetDesktop()->RemoveCollection("KeyInputLayout");
        controller.ClearButtonPointers();
        return area;
    }

    // A press and release with the mouse in the middle of `button`, and the tick that
    // delivers it.
    void Tap(MWinButton *button)
    {
        ASSERT_NE(button, nullptr);
        const _Dimension *area = button->GetScreenAreaP();
        Click(area->x + area->w / 2, area->y + area->h / 2);
        mwin->Tick();
    }

    // The text entry's answers as "value:text", the text as the caller reads it then.
    static std::vector<std::string> &Answers()
    {
        static std::vector<std::string> answers;
        return answers;
    }
    static void Answer(MWin *, char value, void *text)
    {
        Answers().push_back(std::to_string(value) + ":" + static_cast<const char *>(text));
    }

    KeyInputCollectionController controller;
};

TEST_F(KeyInputTest, NeverBuiltOnTheDesktop)
{
    EXPECT_FALSE(controller.CreateCollection(mwin));
    EXPECT_TRUE(LogHas("Not mobile."));
    EXPECT_EQ(KeyInputGetWindow(), nullptr);
}

TEST_F(KeyInputTest, EachMobileLayoutHasTheEightWidgetsInItsOwnPlace)
{
    // The desktop's own layout (Normal) builds the phone's portrait one.
    MWinSetDeviceClass(MWIN_DEVICE_LARGE_SCREEN);
    ASSERT_TRUE(controller.CreateCollection(mwin)) << LogText();
    const char *ids[] = {"Bg", "Title", "Message", "Text", "KeysBack", "Done", "Shift", "Del"};
    for (int i = 0; i < KEY_INPUT_NUM_WIDGETS; i++)
    {
        ASSERT_NE(KeyInputGetWidget(i), nullptr) << ids[i];
        EXPECT_STREQ(KeyInputGetWidget(i)->GetID(), ids[i]);
    }
    EXPECT_STREQ(KeyInputGetWidget(KEY_INPUT_DEL)->GetTextP(), "Delete");
    const _Dimension keys = *KeyInputGetWidget(KEY_INPUT_KEYS_BACK)->GetAreaP();
    EXPECT_EQ(keys.x, 40);
    EXPECT_EQ(keys.y, 140);
    EXPECT_EQ(keys.w, 560);
    EXPECT_EQ(keys.h, 280);
    mwin->GetDesktop()->RemoveAllCollections();
    controller.ClearButtonPointers();

    const _Dimension portrait = BuildText(SCREEN_LAYOUT_IPHONE_PORTRAIT);
    for (int layout : {(int)SCREEN_LAYOUT_NORMAL, 9})
    {
        SCOPED_TRACE(layout);
        _Dimension area = BuildText(layout);
        EXPECT_EQ(area.y, portrait.y);
        EXPECT_EQ(area.h, portrait.h);
    }
    for (int layout :
         {(int)SCREEN_LAYOUT_IPHONE_LANDSCAPE, (int)SCREEN_LAYOUT_IPAD_PORTRAIT, (int)SCREEN_LAYOUT_IPAD_LANDSCAPE})
    {
        SCOPED_TRACE(layout);
        _Dimension area = BuildText(layout);
        EXPECT_TRUE(area.y != portrait.y || area.x != portrait.x);
    }
}

TEST_F(KeyInputTest, ANameTypedOnTheRegistryKeyboardReachesTheCallerWithOK)
{
    MWinSetDeviceClass(MWIN_DEVICE_LARGE_SCREEN);
    Answers().clear();
    char name[12] = "";
    mwin->PopupGetTextSetOptions(0, false, true);
    ASSERT_TRUE(mwin->PopupGetText("Your name", "Type it on the keys", name, sizeof(name), Answer, name)) << LogText();
    // The entry is laid out by the controller the registry hands the GUI, in the popup.
    KeyInputCollectionController *used = dynamic_cast<KeyInputCollectionController *>(MWinKeyboardGetController());
    ASSERT_NE(used, nullptr);
    ASSERT_NE(KeyInputGetWindow(), nullptr);
    EXPECT_EQ(used->GetWindow(), KeyInputGetWindow());
    EXPECT_EQ(KeyInputGetWindow()->GetCollection(), mwin->GetPopupCollection());
    EXPECT_STREQ(KeyInputGetWidget(KEY_INPUT_TITLE)->GetTextP(), "Your name");
    const _Dimension *keys = KeyInputGetWidget(KEY_INPUT_KEYS_BACK)->GetAreaP();
    const _Dimension *q = mwin->PopupGetButton("KEY_Q")->GetAreaP();
    EXPECT_TRUE(q->x >= keys->x && q->y >= keys->y && q->x + q->w <= keys->x + keys->w &&
                q->y + q->h <= keys->y + keys->h);

    // Capitals start a name and follow a space; "Shift" gives one more; "Delete" takes the
    // last letter back.
    struct Step
    {
        MWinButton *button;
        const char *text;
    } steps[] = {
        {mwin->PopupGetButton("KEY_A"), "A"},
        {mwin->PopupGetButton("KEY_N"), "An"},
        {mwin->PopupGetButton("KEY_N"), "Ann"},
        {KeyInputGetWidget(KEY_INPUT_SHIFT), "Ann"},
        {mwin->PopupGetButton("KEY_E"), "AnnE"},
        {KeyInputGetWidget(KEY_INPUT_DEL), "Ann"},
        {mwin->PopupGetButton("KEY_SPACE"), "Ann "},
        {mwin->PopupGetButton("KEY_L"), "Ann L"},
        {mwin->PopupGetButton("KEY_I"), "Ann Li"},
    };
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.text);
        Tap(step.button);
        EXPECT_STREQ(name, step.text);
    }
    EXPECT_STREQ(KeyInputGetWidget(KEY_INPUT_TEXT)->GetTextP(), "Ann Li");
    EXPECT_TRUE(Answers().empty());

    // "Done": the popup's OK; the caller hears of it once the keyboard has gone.
    Tap(KeyInputGetWidget(KEY_INPUT_DONE));
    EXPECT_EQ(Answers(), std::vector<std::string>{"1:Ann Li"});
    EXPECT_FALSE(mwin->IsPopupOn());
    EXPECT_EQ(MWinKeyboardGetController(), nullptr);
    EXPECT_EQ(KeyInputGetWindow(), nullptr);
}

} // namespace
