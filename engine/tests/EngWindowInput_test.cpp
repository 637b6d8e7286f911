// Input posted to platform/win as the window system delivers it reaches the program as
// the engine's input events.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"
#include "PlatWin.h"
#include "TestkitProgram.h"
#include "TestkitSeams.h"

using testkit::InputEvent;
using testkit::RecordingProgram;

namespace
{

// Mouse move events carry their float coordinates as raw bit patterns in int fields, so expected
// values are built the same way.
int32_t FloatBits(float value)
{
    int32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class EngWindowInputTest : public testkit::ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A new program for each test, deleted in TearDown before the base fixture tears down.
        program = new RecordingProgram();
        ASSERT_EQ(program->Init(nullptr, ""), 1);
        _EngCreateWindowParms parms;
        EngWindowSetDefaultParms(&parms);
        parms.width = 640;
        parms.height = 480;
        // 640 x 480 is the width that later checks start from, such as the 640 still published
        // before a resize settles.
        ASSERT_EQ(program->CreateMainWindow("Input", "PlinxClass", &parms), 1);
        window = program->GetMainWindow();
        // 500 ms is the window that the double-click rows below are timed against.
        PlatWinSetDoubleClickTime(500);
        // Drains what window creation queued, then clears what it recorded, so each test starts
        // with no inputs and all key states at 0.
        Pump();
        program->inputs.clear();
        memset(EngKeyStates, 0, sizeof(EngKeyStates));
    }

    void TearDown() override
    {
        delete program;
        ProgramTest::TearDown();
    }

    // Dispatches every queued message, one per window service as the main loop does.
    void Pump()
    {
        PlatMessage message;
        while (PlatWinPeekMessage(&message, false))
            window->Service();
    }

    // Services the window until `done` answers true (then true) or a generous deadline
    // passed (then false).
    template <typename Done> bool PumpUntil(Done done)
    {
        // Up to 1000 rounds with a wait of up to 10 ms each, about ten seconds, before giving up.
        for (int round = 0; round < 1000; round++)
        {
            Pump();
            if (done())
                return true;
            PlatWinWaitMessage(10);
        }
        return false;
    }

    std::vector<InputEvent> Run(const std::vector<PlatInputEvent> &events)
    {
        // Clears earlier inputs so the result holds only what these events produced; every post
        // must be accepted.
        program->inputs.clear();
        for (const PlatInputEvent &event : events)
            EXPECT_TRUE(PlatWinPostInput(&event));
        Pump();
        return program->inputs;
    }

    PlatInputEvent Input(int32_t kind)
    {
        // Zero-filled so any field a kind does not use reads as 0.
        PlatInputEvent event = {};
        event.kind = kind;
        event.window = window->GetOSWindow();
        return event;
    }

    PlatInputEvent Key(bool down, int32_t virtualKey, int32_t modifiers = 0, bool repeat = false)
    {
        PlatInputEvent event = Input(down ? PLAT_INPUT_KEY_DOWN : PLAT_INPUT_KEY_UP);
        event.key = virtualKey;
        event.modifiers = modifiers;
        event.repeat = repeat;
        return event;
    }

    PlatInputEvent Text(const char *utf8)
    {
        PlatInputEvent event = Input(PLAT_INPUT_TEXT);
        // The last byte is never written and stays zero, so the text is always terminated; longer
        // text is cut at size - 1 bytes.
        strncpy(event.text, utf8, sizeof(event.text) - 1);
        return event;
    }

    PlatInputEvent Motion(int x, int y)
    {
        PlatInputEvent event = Input(PLAT_INPUT_MOUSE_MOVE);
        event.x = x;
        event.y = y;
        return event;
    }

    // Buttons: 0 left, 1 right, 2 middle.
    PlatInputEvent Button(bool down, int32_t button, uint32_t time, int x = 10, int y = 10)
    {
        PlatInputEvent event = Input(down ? PLAT_INPUT_BUTTON_DOWN : PLAT_INPUT_BUTTON_UP);
        event.button = button;
        event.time = time;
        event.x = x;
        event.y = y;
        return event;
    }

    PlatInputEvent Wheel(int notches, bool flipped = false)
    {
        PlatInputEvent event = Input(PLAT_INPUT_WHEEL);
        // The notch count travels in y; flipped reverses the sign of the result.
        event.y = notches;
        event.flipped = flipped;
        return event;
    }

    PlatInputEvent Change(int32_t change, int32_t width = 0, int32_t height = 0)
    {
        PlatInputEvent event = Input(PLAT_INPUT_WINDOW);
        event.change = change;
        // A size change carries the new client width and height in x and y.
        event.x = width;
        event.y = height;
        return event;
    }

    RecordingProgram *program = nullptr;
    EngWindow *window = nullptr;
};

TEST_F(EngWindowInputTest, SdlEventsBecomeEngineEvents)
{
    // Expected entries hold the event type and its two values a and b.
    const int down = ENG_INPUT_KEY_DOWN, up = ENG_INPUT_KEY_UP, chr = ENG_INPUT_CHARACTER;
    const int button = ENG_INPUT_BUTTON, dbl = ENG_INPUT_DOUBLE_CLICK, wheel = ENG_INPUT_WHEEL;
    struct Row
    {
        const char *name;
        std::vector<PlatInputEvent> events;
        std::vector<InputEvent> expected;
    } rows[] = {
        {"letter", {Key(true, 'A'), Text("a"), Key(false, 'A')}, {{down, 'A', 0}, {chr, 'a', 0}, {up, 'A', 0}}},
        {"Windows-1252 letters", {Text("\xC3\xA9\xE2\x82\xAC\xC5\xB8")}, {{chr, 0xE9, 0}, {chr, 0x80, 0}, {chr, 0x9F, 0}}},
        {"character without a code", {Text("\xE6\x97\xA5z")}, {{chr, '?', 0}, {chr, 'z', 0}}},
        {"backspace", {Key(true, PLAT_VK_BACK)}, {{down, 8, 0}, {chr, 8, 0}}},
        {"tab", {Key(true, PLAT_VK_TAB)}, {{down, 9, 0}, {chr, 9, 0}}},
        {"enter", {Key(true, PLAT_VK_RETURN)}, {{down, 13, 0}, {chr, 13, 0}}},
        {"escape", {Key(true, PLAT_VK_ESCAPE)}, {{down, 27, 0}, {chr, 27, 0}}},
        {"paste", {Key(true, PLAT_VK_CONTROL, PLAT_MOD_CTRL), Key(true, 'V', PLAT_MOD_CTRL)},
         {{down, 17, 0}, {down, 'V', 0}, {chr, 22, 0}}},
        {"copy", {Key(true, 'C', PLAT_MOD_CTRL)}, {{down, 'C', 0}, {chr, 3, 0}}},
        {"ctrl+a", {Key(true, 'A', PLAT_MOD_CTRL)}, {{down, 'A', 0}, {chr, 1, 0}}},
        {"auto-repeat", {Key(true, 'X', 0, true)}, {{down, 'X', 0}}},
        {"keys without characters",
         {Key(true, PLAT_VK_F1 + 4), Key(true, PLAT_VK_LEFT), Key(true, PLAT_VK_HOME), Key(true, PLAT_VK_NEXT),
          Key(true, PLAT_VK_DELETE), Key(true, PLAT_VK_NUMPAD0 + 7), Key(true, PLAT_VK_SHIFT, PLAT_MOD_SHIFT),
          Key(true, PLAT_VK_OEM_PERIOD)},
         {{down, 0x74, 0}, {down, 0x25, 0}, {down, 0x24, 0}, {down, 0x22, 0}, {down, 0x2E, 0}, {down, 0x67, 0},
          {down, 16, 0}, {down, 0xBE, 0}}},
        // Alt, F10 and keys held with Alt are system keys: no key or character events.
        {"alt and a letter",
         {Key(true, PLAT_VK_MENU, PLAT_MOD_ALT), Key(true, 'X', PLAT_MOD_ALT), Text("x"), Key(false, 'X', PLAT_MOD_ALT),
          Key(false, PLAT_VK_MENU)},
         {}},
        {"F10", {Key(true, PLAT_VK_F10), Key(false, PLAT_VK_F10)}, {}},
        // AltGr is Ctrl+Alt: its key and its text arrive as usual.
        {"altgr", {Key(true, 'Q', PLAT_MOD_ALTGR), Text("@")}, {{down, 'Q', 0}, {chr, '@', 0}}},
        {"motion is coalesced", {Motion(1, 2), Motion(3, 4), Motion(30, 40)},
         {{ENG_INPUT_MOUSE_MOVE, FloatBits(30), FloatBits(40)}}},
        {"motion around a press", {Motion(1, 2), Motion(5, 6), Button(true, 0, 100), Motion(7, 8), Motion(9, 10)},
         {{ENG_INPUT_MOUSE_MOVE, FloatBits(5), FloatBits(6)}, {button, 0, 1},
          {ENG_INPUT_MOUSE_MOVE, FloatBits(9), FloatBits(10)}}},
        {"left click", {Button(false, 0, 1000), Button(true, 0, 2000), Button(false, 0, 2050)},
         {{button, 0, 0}, {button, 0, 1}, {button, 0, 0}}},
        // The second press within the double-click time is a double click; the release
        // that follows it at once belongs to it; the press after starts afresh.
        {"double click",
         {Button(true, 0, 5000), Button(false, 0, 5050), Button(true, 0, 5200), Button(false, 0, 5250),
          Button(true, 0, 5400)},
         {{button, 0, 1}, {button, 0, 0}, {dbl, 0, 0}, {button, 0, 1}}},
        {"second press too late", {Button(true, 0, 9000), Button(false, 0, 9050), Button(true, 0, 9600)},
         {{button, 0, 1}, {button, 0, 0}, {button, 0, 1}}},
        {"second press too far",
         {Button(true, 0, 12000, 10, 10), Button(false, 0, 12050, 10, 10), Button(true, 0, 12100, 20, 10)},
         {{button, 0, 1}, {button, 0, 0}, {button, 0, 1}}},
        {"right and middle",
         {Button(true, 1, 15000), Button(false, 1, 15010), Button(true, 2, 15020), Button(false, 2, 15030)},
         {{button, 1, 1}, {button, 1, 0}, {button, 2, 1}, {button, 2, 0}}},
        {"wheel in notches of three lines", {Wheel(1), Wheel(-2), Wheel(1, true)},
         {{wheel, 3, 2}, {wheel, -6, 2}, {wheel, -3, 2}}},
    };
    // Keys give the code in a; buttons give the button in a and 1 for a press or 0 for a release
    // in b. Ctrl+V gives character 22, that is 'V' - 'A' + 1, just as Ctrl+C gives 3 and Ctrl+A
    // gives 1. An auto-repeated key sends its key down without a character. Moves merge into the
    // last position until a button event splits them. In the double-click row the second press
    // comes 200 ms after the first, inside 500, while in the late row it comes 600 ms after and in
    // the far row 10 pixels away. One wheel notch is 3 in a.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<InputEvent> got = Run(row.events);
        // ASSERT ends the row on a count mismatch, so the indexed checks below never read past
        // either vector.
        ASSERT_EQ(got.size(), row.expected.size());
        for (size_t i = 0; i < got.size(); i++)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].event, row.expected[i].event);
            EXPECT_EQ(got[i].a, row.expected[i].a);
            EXPECT_EQ(got[i].b, row.expected[i].b);
        }
    }
}

TEST_F(EngWindowInputTest, KeyStatesFollowKeysAndButtons)
{
    // Alt produces no input events (see the system-key rows) but still sets its key state; 2 marks
    // a held key or button and 0 a released one.
    Run({Key(true, PLAT_VK_SPACE), Key(true, PLAT_VK_MENU, PLAT_MOD_ALT), Button(true, 0, 100), Button(true, 1, 110)});
    EXPECT_EQ(EngKeyStates[ENG_VK_SPACE], 2);
    EXPECT_EQ(EngKeyStates[ENG_VK_MENU], 2);
    EXPECT_EQ(EngKeyStates[ENG_VK_LBUTTON], 2);
    EXPECT_EQ(EngKeyStates[ENG_VK_RBUTTON], 2);
    Run({Key(false, PLAT_VK_SPACE), Key(false, PLAT_VK_MENU), Button(false, 0, 120), Button(false, 1, 130)});
    EXPECT_EQ(EngKeyStates[ENG_VK_SPACE], 0);
    EXPECT_EQ(EngKeyStates[ENG_VK_MENU], 0);
    EXPECT_EQ(EngKeyStates[ENG_VK_LBUTTON], 0);
    EXPECT_EQ(EngKeyStates[ENG_VK_RBUTTON], 0);
}

TEST_F(EngWindowInputTest, DiscardingPendingInputKeepsReleasesAndWindowMessages)
{
    // The events are posted but not pumped, so all seven are still queued when the discard runs.
    for (const PlatInputEvent &event : {Key(true, 'A'), Text("a"), Button(true, 0, 100), Wheel(1), Key(false, 'A'),
                                        Button(false, 0, 900), Motion(3, 4)})
        EXPECT_TRUE(PlatWinPostInput(&event));
    program->inputs.clear();
    // The discard answers false, drops the presses, the text and the wheel, and still delivers the
    // key release, the button release and the last move, so nothing is left recorded as held.
    EXPECT_FALSE(EngProgramDiscardPendingInput());
    std::vector<InputEvent> expected = {
        {ENG_INPUT_KEY_UP, 'A', 0}, {ENG_INPUT_BUTTON, 0, 0}, {ENG_INPUT_MOUSE_MOVE, FloatBits(3), FloatBits(4)}};
    EXPECT_EQ(program->inputs, expected);
}

TEST_F(EngWindowInputTest, CloseEndsTheLoopWithoutInput)
{
    // A close change sets quitting and logs "Exiting.".
    Run({Change(PLAT_CHANGE_CLOSE)});
    EXPECT_TRUE(program->IsQuitting());
    EXPECT_TRUE(LogHas("Exiting."));
}

} // namespace

namespace
{

// A minimised program stands still: however long the window stays down, the frame clock
// (every fade, the splash, a tutorial step) goes on from where it was when it comes back.
static double s_rawClockSeconds = 0.0;

// Returns the scripted reading so that minutes can pass without waiting.
static double ScriptedRawClock()
{
    return s_rawClockSeconds;
}

TEST_F(EngWindowInputTest, AMinimisedWindowStopsTheFrameClock)
{
    EngMainSetRawClockForTests(ScriptedRawClock);
    s_rawClockSeconds = 10.0;
    // The frame clock at the moment of minimising; it must not move until the window is restored.
    const double before = EngMainGetTime();
    Run({Change(PLAT_CHANGE_MINIMISED)});
    ASSERT_TRUE(window->IsMinimised());
    program->calls.clear();
    // Ten minutes of minimised frames.
    for (int frame = 0; frame < 3; frame++)
    {
        program->Update();
        s_rawClockSeconds += 200.0;
        // Each Update runs while minimised, and 200 raw seconds later the frame clock still reads
        // the value from before.
        EXPECT_DOUBLE_EQ(EngMainGetTime(), before) << frame;
    }
    Run({Change(PLAT_CHANGE_RESTORED)});
    ASSERT_FALSE(window->IsMinimised());
    // Back in sight, time runs again.
    s_rawClockSeconds += 0.02;
    // All 600 seconds spent minimised are dropped: only the 0.02 after the restore counts, so the
    // clock reads before + 0.02 rather than adding a slow frame.
    EXPECT_NEAR(EngMainGetTime(), before + 0.02, 1e-9);
    program->Update();
    s_rawClockSeconds += 0.02;
    EXPECT_NEAR(EngMainGetTime(), before + 0.04, 1e-9);
    // Restores the real clock for later tests.
    EngMainSetRawClockForTests(nullptr);
}

TEST_F(EngWindowInputTest, WindowStateMessagesReachTheProgram)
{
    struct Row
    {
        const char *name;
        int32_t change;
        std::vector<std::string> calls;
        bool minimised;
    } rows[] = {
        {"minimised", PLAT_CHANGE_MINIMISED, {"ActivationChangedCB", "MinimisedChangedCB"}, true},
        {"restored", PLAT_CHANGE_RESTORED, {"ActivationChangedCB", "MinimisedChangedCB"}, false},
        {"focus lost", PLAT_CHANGE_FOCUS_LOST, {"ActivationChangedCB"}, false},
        {"focus lost again", PLAT_CHANGE_FOCUS_LOST, {}, false},
        {"focus gained", PLAT_CHANGE_FOCUS_GAINED, {"ActivationChangedCB"}, false},
    };
    // The rows run in order on one window, so each starts from the state the row above left: the
    // second focus loss finds focus already gone and calls nothing, while a minimise or restore
    // calls both callbacks.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        program->calls.clear();
        Run({Change(row.change)});
        EXPECT_EQ(program->calls, row.calls);
        EXPECT_EQ(window->IsMinimised(), row.minimised);
    }

    // The player drags an edge: the steps change nothing yet; once they stop, the new
    // client size is published and announced, once.
    program->calls.clear();
    // Three resize steps are posted together; none is applied yet, so the width is still 640.
    Run({Change(PLAT_CHANGE_SIZE_CHANGED, 700, 450), Change(PLAT_CHANGE_SIZE_CHANGED, 760, 480),
         Change(PLAT_CHANGE_SIZE_CHANGED, 800, 500)});
    EXPECT_EQ(EngScreenSettings.width, 640);
    // Services the window until the program records a call, that is until the settled size has
    // been applied.
    ASSERT_TRUE(PumpUntil([&] { return !program->calls.empty(); }));
    EXPECT_EQ(EngScreenSettings.width, 800);
    EXPECT_EQ(EngScreenSettings.height, 500);
    // 800 / 640 = 1.25, the new screen scale on x.
    EXPECT_FLOAT_EQ(EngScreenSettings.scaleToScreenX, 1.25f);
    EXPECT_EQ(program->calls, (std::vector<std::string>{"AfterGraphicsObjectsCreatedCB"}));
    // The end of a move that left the size as it was changes nothing.
    program->calls.clear();
    // With 800 x 500 already published, the end of the move finds no size change to apply.
    PlatWinSendMessage(window->GetOSWindow(), PLAT_WM_EXITSIZEMOVE, 0);
    EXPECT_TRUE(program->calls.empty());
}

TEST_F(EngWindowInputTest, TextureCursorTakesTheSystemCursorsPlace)
{
    // An empty name and a 256-character name are both refused, and no texture cursor is turned on.
    EXPECT_FALSE(window->SetupTextureCursor_PC("", 2, 2, 14, 20, true, nullptr, 0));
    EXPECT_FALSE(window->SetupTextureCursor_PC(std::string(256, 'x').c_str(), 2, 2, 14, 20, true, nullptr, 0));
    EXPECT_TRUE(LogHas("Invalid Filename"));
    EXPECT_FALSE(window->textureCursor.on);

    // The display count after one more raise tells whether the system cursor shows.
    auto systemCursorShown = [] {
        // PlatWinShowCursor returns the display count after its change; minus 1 gives the count
        // before this raise, which is non-negative when the system cursor shows, and the second
        // call undoes the raise.
        int32_t count = PlatWinShowCursor(true) - 1;
        PlatWinShowCursor(false);
        return count >= 0;
    };
    // The fifth argument, 20, is stored as size[1]; turning the texture cursor on hides the system
    // cursor.
    ASSERT_TRUE(window->SetupTextureCursor_PC("Data/Cursor.tga", 2, 2, 14, 20, true, nullptr, 0));
    EXPECT_TRUE(window->textureCursor.on);
    EXPECT_EQ(window->textureCursor.size[1], 20);
    EXPECT_FALSE(systemCursorShown());
    window->ShowMouseCursor();
    EXPECT_TRUE(window->textureCursor.visible);
    EXPECT_FALSE(systemCursorShown());
    // Outside the window only the system cursor can show.
    window->TextureCursorLeavingWindowCB_PC(true);
    EXPECT_TRUE(systemCursorShown());
    window->TextureCursorLeavingWindowCB_PC(false);
    EXPECT_FALSE(systemCursorShown());
    window->HideMouseCursor();
    EXPECT_FALSE(window->textureCursor.visible);
    EXPECT_FALSE(systemCursorShown());
    // Raises the display count until it is non-negative, so the system cursor shows again for
    // later tests whatever count this test left.
    while (PlatWinShowCursor(true) < 0)
    {
    }
}

} // namespace
