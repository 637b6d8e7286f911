// The kinds' demo screen drawn by OpenGL (needs a display: run under Xvfb): a settings
// window with a checkbox, choices in both modes, a drop-down list, a text field being
// edited, a range slider, a ring indicator, a colour picker and a vertical scrollbar; a scores window with
// a paged panel and a tab panel; and an OK/Cancel popup open over the dimmed screen. The
// texture buttons are cut from the build's Data/PlinxButtons.tga as the game cuts them.
// Pixels are checked, and the frame is saved as "gui_kinds_demo.png" in the build folder
// for a person to look at.
#include "GuiDisplayFixture.h"
#include "GuiFixture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "EngFont.h"
#include "EngTexture.h"
#include "MWin.h"
#include "MWinColourPicker.h"
#include "MWinKeyboard.h"
#include "MWinScrollbar.h"
#include "MWinTabPanel.h"

namespace
{
using testkit::B;
using testkit::G;
using testkit::R;

// Size of the GL device, the read-back frame and the saved PNG alike; DrawAndSave reads back
// exactly kWidth × kHeight pixels into the frame, so the three must agree.
constexpr int kWidth = 640, kHeight = 480;

// One standard slot of the game's look: four regions (a zero right edge: no picture),
// its draw style and a colour per state (alpha 0: the default).
struct Slot
{
    // One of the MWIN_STD_ slot numbers, passed unchanged to AddStandardTextureButton and to the
    // colour multiplier call.
    int slot;
    // Name the slot is registered under; SetTexButDrawStyle finds the slot by this name, and a
    // failed registration prints it.
    const char *id;
    // One row per state index 0–3, each holding left, top, right and bottom as fractions of the
    // sheet; RegisterArt gives a row the "Buttons" texture only when its right edge is above zero.
    float states[4][4];
    // styleX to sizeY are the six values handed unchanged to SetTexButDrawStyle, the X three first
    // and then the Y three.
    int styleX;
    float fractionX, sizeX;
    int styleY;
    float fractionY, sizeY;
    // An RGBA multiplier per state; RegisterArt applies a row only when its alpha is above zero,
    // so {} or a short list leaves the remaining states at the default.
    float colours[4][4];
};

// The same rectangle for all four states, so every state gets the "Buttons" texture.
#define SAME4(l, t, r, b) {{l, t, r, b}, {l, t, r, b}, {l, t, r, b}, {l, t, r, b}}
// A rectangle for state 0 only; the three zero rows leave states 1–3 with no picture.
#define ONE(l, t, r, b) {{l, t, r, b}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}

// One entry per standard slot, registered and styled in this order by RegisterArt. For example
// StdScrollBack has pictures in states 0 and 3 only, and StdVScrollButton's colour list sets a
// multiplier for state 0 alone, with alpha 0.696.
const Slot kSlots[] = {
    {MWIN_STD_WIN_BACK, "StdWinBack", ONE(0.001f, 0.001f, 0.257f, 0.249f), 2, 0.08f, 6, 2, 0.14f, 6, {}},
    {MWIN_STD_WIN_TITLE, "StdWinTitle", ONE(0.001f, 0.377f, 0.25f, 0.437f), 2, 0.04f, 4, 1, 0.13f, 6, {}},
    {MWIN_STD_BUTTON_BACK, "StdButtonBack", ONE(0.001f, 0.001f, 0.257f, 0.249f), 2, 0.08f, 6, 2, 0.14f, 6, {}},
    {MWIN_STD_LEFT_ARROW, "StdLeftArrow", SAME4(0.003f, 0.255f, 0.12f, 0.37f), 1, 0, 0, 0, 0, 0,
     {{0.829f, 0.829f, 0.829f, 1}, {1, 1, 1, 1}, {0.846f, 0.846f, 0.846f, 1}, {0.558f, 0.558f, 0.558f, 1}}},
    {MWIN_STD_RIGHT_ARROW, "StdRightArrow", SAME4(0.131f, 0.255f, 0.246f, 0.37f), 1, 0, 0, 0, 0, 0,
     {{0.883f, 0.883f, 0.883f, 1}, {1, 1, 1, 1}, {0.892f, 0.892f, 0.892f, 1}, {0.533f, 0.533f, 0.533f, 1}}},
    {MWIN_STD_UP_ARROW, "StdUpArrow", ONE(0.253f, 0.251f, 0.371f, 0.373f), 0, 0, 0, 0, 0, 0, {}},
    {MWIN_STD_DOWN_ARROW, "StdDownArrow", ONE(0.254f, 0.377f, 0.371f, 0.496f), 0, 0, 0, 0, 0, 0, {}},
    {MWIN_STD_SCROLL_BUTTON, "StdScrollButton", SAME4(0.063f, 0.438f, 0.124f, 0.5f), 2, 0.14f, 5, 1, 0.15f, 3, {}},
    {MWIN_STD_SCROLL_BACK, "StdScrollBack",
     {{0.005f, 0.505f, 0.245f, 0.745f}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.755f, 0.505f, 0.995f, 0.745f}}, 2, 0.13f, 9,
     1, 0, 0, {}},
    {MWIN_STD_VSCROLL_BUTTON, "StdVScrollButton", SAME4(0.063f, 0.438f, 0.124f, 0.5f), 1, 0, 0, 2, 0.26f, 2,
     {{1, 1, 1, 0.696f}}},
    {MWIN_STD_VSCROLL_BACK, "StdVScrollBack",
     {{0.005f, 0.505f, 0.245f, 0.745f}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.755f, 0.505f, 0.995f, 0.745f}}, 1, 0, 0, 2,
     0.15f, 3, {}},
    {MWIN_STD_LIST_OPEN_MAIN, "StdListOpenMain", ONE(0.001f, 0.025f, 0.249f, 0.226f), 2, 0.08f, 4, 0, 0, 0, {}},
    {MWIN_STD_LIST_OPEN_TOP, "StdListOpenTop", ONE(0.001f, 0.001f, 0.249f, 0.024f), 2, 0.08f, 4, 0, 0, 0, {}},
    {MWIN_STD_LIST_OPEN_BOT, "StdListOpenBot", ONE(0.001f, 0.22f, 0.249f, 0.248f), 2, 0.08f, 4, 0, 0, 0, {}},
    {MWIN_STD_LIST_OPEN_SEL, "StdListOpenSel", ONE(0.501f, 0.445f, 0.749f, 0.494f), 2, 0.08f, 4, 0, 0, 0, {}},
    {MWIN_STD_CHECK_BUTTON, "StdCheckButton", ONE(0.001f, 0.439f, 0.062f, 0.499f), 0, 0, 0, 0, 0, 0, {}},
    {MWIN_STD_UNCHECK_BUTTON, "StdUnCheckButton", ONE(0.064f, 0.439f, 0.124f, 0.499f), 0, 0, 0, 0, 0, 0, {}},
    {MWIN_STD_TAB_HEADING, "StdTabPanelHeading", SAME4(0.5f, 0.002f, 0.999f, 0.186f), 2, 0.12f, 8, 0, 0, 0,
     {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.69f, 0.69f, 0.69f, 1}}},
    {MWIN_STD_TAB_VERT_DIV, "StdTabPanelVertDiv", ONE(0.079f, 0.075f, 0.08f, 0.215f), 0, 0, 0, 1, 0.21f, 4,
     {{1, 1, 1, 0.339f}}},
    {MWIN_STD_TAB_ROW_BACK1, "StdTabPanelRowBack1", ONE(0.005f, 0.508f, 0.245f, 0.746f), 2, 0.11f, 4, 1, 0, 0,
     {{0.545f, 0.545f, 0.545f, 1}}},
    {MWIN_STD_TAB_ROW_BACK2, "StdTabPanelRowBack2", ONE(0.005f, 0.508f, 0.245f, 0.746f), 2, 0.11f, 4, 1, 0, 0,
     {{0.727f, 0.727f, 0.727f, 1}}},
    {MWIN_STD_TAB_ROW_SEL, "StdTabPanelRowSel", ONE(0.5f, 0.002f, 0.999f, 0.186f), 2, 0.12f, 8, 0, 0, 0,
     {{0.221f, 0.61f, 1, 1}}},
    {MWIN_STD_TAB_ROW_EMPTY, "StdTabPanelRowEmpty", ONE(0.02f, 0.027f, 0.212f, 0.089f), 2, 0.18f, 12, 0, 0, 0,
     {{0.379f, 0.379f, 0.379f, 1}}},
    {MWIN_STD_PUSH_BUTTON, "StdPushButton",
     {{0.001f, 0.502f, 0.249f, 0.748f}, {0.251f, 0.502f, 0.499f, 0.748f}, {0.501f, 0.502f, 0.749f, 0.748f},
      {0.751f, 0.502f, 0.999f, 0.748f}},
     2, 0.19f, 9, 1, 0.16f, 4,
     {{0.874f, 0.874f, 0.874f, 1}, {0, 0, 0, 0}, {0.81f, 0.81f, 0.81f, 1}, {0.452f, 0.452f, 0.452f, 1}}},
    {MWIN_STD_TEXT_EDIT, "StdTextEdit",
     {{0.503f, 0.25f, 0.746f, 0.311f}, {0.503f, 0.25f, 0.746f, 0.311f}, {0.503f, 0.312f, 0.746f, 0.374f},
      {0.503f, 0.25f, 0.746f, 0.311f}},
     2, 0.04f, 5, 2, 0.14f, 5,
     {{0.837f, 0.837f, 0.837f, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.625f, 0.625f, 0.625f, 1}}},
    {MWIN_STD_CHOICE, "StdChoice", SAME4(0.496f, 0, 1, 0.19f), 2, 0.12f, 8, 0, 0, 0,
     {{0.654f, 0.654f, 0.654f, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.543f, 0.543f, 0.543f, 1}}},
    {MWIN_STD_PANEL, "StdPanel",
     {{0.005f, 0.508f, 0.245f, 0.746f}, {0.001f, 0.001f, 0.25f, 0.251f}, {0.005f, 0.508f, 0.245f, 0.746f},
      {0.755f, 0.505f, 0.995f, 0.745f}},
     2, 0.11f, 4, 1, 0, 0,
     {{0.746f, 0.746f, 0.746f, 1}, {1, 1, 1, 1}, {0.729f, 0.729f, 0.729f, 1}, {0.475f, 0.475f, 0.475f, 1}}},
    {MWIN_STD_WHITE, "StdWhite", ONE(0.79f, 0.29f, 0.867f, 0.367f), 2, 0.08f, 3, 2, 0.08f, 3, {}},
    {MWIN_STD_BLACK, "StdBlack", ONE(0.002f, 0.375f, 0.253f, 0.439f), 2, 0.03f, 3, 2, 0.13f, 2, {}},
};

// Fixture for the kinds' demo: the base's StartGuiWithFont calls RegisterArt, StartGui then adds
// the text styles and starts the root, and each test builds its windows, calls
// CreateGraphicsObjects and draws with DrawAndSave.
class GuiKindsDemoTest : public guitest::GuiDisplayTest
{
protected:
    // Loads the sheet, registers every slot of kSlots and then overrides part of the layout
    // settings; it runs before the font is loaded and before Startup. A failed assert here returns
    // only from this method, which is why the base checks HasFatalFailure after calling it.
    void RegisterArt() override
    {
        MWinTextures *tex = mwin->GetTextures();
        std::string sheet = std::string(PLINX_DATA_DIR) + "/PlinxButtons.tga";
        ASSERT_TRUE(tex->AddTexture("Buttons", sheet.c_str(), 1, ENG_ALPHA_FROM_FILE)) << LogText();
        for (const Slot &s : kSlots)
        {
            const char *ids[4];
            // An empty texture name for any state whose right edge is zero, as with StdWinBack's
            // states 1–3.
            for (int i = 0; i < 4; i++)
                ids[i] = s.states[i][2] > 0 ? "Buttons" : "";
            // The slot's id is streamed into the failure message, so a failed registration names
            // its slot.
            ASSERT_TRUE(tex->AddStandardTextureButton(
                s.slot, s.id, ids[0], s.states[0][0], s.states[0][1], s.states[0][2], s.states[0][3], ids[1],
                s.states[1][0], s.states[1][1], s.states[1][2], s.states[1][3], ids[2], s.states[2][0],
                s.states[2][1], s.states[2][2], s.states[2][3], ids[3], s.states[3][0], s.states[3][1],
                s.states[3][2], s.states[3][3]))
                << s.id;
            tex->SetTexButDrawStyle(s.id, s.styleX, s.fractionX, s.sizeX, s.styleY, s.fractionY, s.sizeY);
            // Only states whose alpha is positive get a multiplier; alpha 0 rows keep the default.
            for (int i = 0; i < 4; i++)
                if (s.colours[i][3] > 0)
                    tex->SetStandardTextureButtonStateColourMultiplier(s.slot, i, s.colours[i][0], s.colours[i][1],
                                                                       s.colours[i][2], s.colours[i][3]);
        }
        // The game's metrics of the Normal layout.
        _MWinSettings settings;
        // Starts from the root's defaults, so only the fields written below change.
        mwin->GetDefaultSettings(&settings);
        // The layout defaults are addressed as one run of floats starting at layoutDefaults[0];
        // every index below counts floats from there.
        float *fields = (float *)&settings.layoutDefaults[0];
        const float four[] = {60, 20, 3, 3}, five[] = {0, 0, 4.5f, 0, 7.1f};
        const float eighteen[] = {12, 12, 3, 14, 27.1f, 12.3f, 24.8f, 13.7f, 17, 3, 3, 12, 15.6f, 3, 12, 12, 3, 3};
        // Writes indexes 7–10; the next two copies cover 15–19 and 21–38, leaving 11–14 and 20 at
        // their defaults.
        memcpy(fields + 7, four, sizeof(four));
        memcpy(fields + 15, five, sizeof(five));
        memcpy(fields + 21, eighteen, sizeof(eighteen));
        // Ring fractions: a rim of 6 % around the disc.
        fields[45] = 0.0f;
        fields[46] = 0.06f;
        // A slider bar and grips large enough to take hold of.
        fields[41] = 10.0f;
        fields[53] = 14.0f;
        settings.disabledAlphaFactor = 0.3f;
        // The edited copy is stored first and then ApplyLayoutSettings applies it to the layout.
        mwin->SetDefaultSettings(&settings);
        mwin->ApplyLayoutSettings();
    }

    // Adds a button with no texture button name, the "Main" font and a text style, "Small" unless
    // given. The style must be one that StartGui registered, so Add is used only after StartGui.
    MWinButton *Add(MWinWindow *window, const char *id, _MWinButtonType kind, const char *text, float x, float y,
                    float w, float h, const char *style = "Small")
    {
        MWinButton *button = window->AddButton(id, kind, "", text, x, y, w, h);
        button->SetFont("Main");
        button->SetTextStyle(style);
        return button;
    }

    // A GL device, the GUI root with the game's art and font, turned on.
    void StartGui()
    {
        StartGuiWithFont(kWidth, kHeight);
        if (HasFatalFailure())
            return;
        MWinFonts *fonts = mwin->GetFonts();
        // Styles are added to font 0 before Startup, as the fixture leaves to its caller; Add and
        // the tests refer to them by these names.
        fonts->AddFontStyleToFont(0, "Small", 0.62f, 0.66f, 1, 1, 1, 0.9f);
        fonts->AddFontStyleToFont(0, "Label", 0.62f, 0.66f, 0.75f, 0.88f, 1.0f, 1.0f);
        fonts->AddFontStyleToFont(0, "Row", 0.58f, 0.62f, 1, 1, 1, 1);
        ASSERT_TRUE(mwin->Startup());
    }

    // The frame as drawn, saved in the build folder under `name` for a person to look at.
    void DrawAndSave(const char *name)
    {
        // Clears the screen, draws the main windows and then the popups, so an open popup and its
        // dimming lie over the windows in the saved frame.
        ASSERT_TRUE(device->BeginRendering());
        device->SetClearColour(0.05f, 0.07f, 0.14f);
        device->ClearScreenAndZBuffer();
        mwin->RenderMain();
        mwin->RenderPopups();
        device->EndRendering();
        // Reads the back buffer into the fixture's frame, which Clear() empties first; every pixel
        // check after DrawAndSave reads this copy.
        ASSERT_EQ(PLAT_D3D_OK, PlatD3dDeviceReadBackBuffer(EngDeviceDX9GetD3dDevice(), frame.Clear(), kWidth, kHeight));
        std::string saved = std::string(PLINX_DATA_DIR);
        // Drops the last part of the data folder's path, so ".../build/Data" gives ".../build/"
        // followed by name.
        saved = saved.substr(0, saved.rfind('/')) + "/" + name;
        ASSERT_TRUE(rendertest::WriteFrame(saved, frame));
    }

    // The frame that DrawAndSave fills and the tests read, sized like the device.
    testkit::Frame frame{kWidth, kHeight};
};

// Row text for the players panel: the names wrap every 12 rows, so row 14 shows "Cosmo". The
// button and user pointer are not used.
const char *PlayerRow(int row, MWinButton *, void *)
{
    static const char *const names[] = {"Ada",   "Bertil", "Cosmo", "Dagny", "Eliot", "Fenna",
                                        "Gorm",  "Hilde",  "Ivo",   "Juno",  "Kasper", "Liv"};
    return names[row % 12];
}

// Cell text for the score table; any negative row asks for the column heading instead of a cell.
const char *ScoreCell(int row, int column, MWinTabPanel *)
{
    // One static buffer for every numeric cell: each call overwrites the text returned by the call
    // before, so the caller must use or copy it first.
    static char text[32];
    static const char *const heads[] = {"#", "Player", "Level", "Score"};
    static const char *const names[] = {"Dagny", "Cosmo", "Ada", "Liv", "Ivo", "Gorm", "Juno", "Eliot"};
    if (row < 0)
        return heads[column];
    switch (column)
    {
    case 0:
        // Rank counts from 1, so row 0 gives "1".
        snprintf(text, sizeof(text), "%d", row + 1);
        return text;
    case 1:
        // Names repeat every 8 rows, so row 9 gives "Cosmo".
        return names[row % 8];
    case 2:
        // Level falls by one per row: row 0 gives "20" and row 3 gives "17".
        snprintf(text, sizeof(text), "%d", 20 - row);
        return text;
    default:
        // Score falls by 3170 per row: row 0 gives "98000" and row 2 gives "91660".
        snprintf(text, sizeof(text), "%d", 98000 - row * 3170);
        return text;
    }
}

// Builds two windows across the 640-wide screen holding one of each kind, opens a popup, draws,
// and checks colours inside the popup and under it.
TEST_F(GuiKindsDemoTest, EveryKindAndAnOpenPopup)
{
    StartGui();
    if (HasFatalFailure())
        return;
    // Popup fonts and colours, set before PopupOKCancel opens the popup.
    mwin->PopupSetSettings("", "", "Main", "", "Main", 1, 1, 1, 0.95f, 0.68f, 0.72f, 1, 0.25f, 0.84f, 1, 0.8f, 0.8f,
                           1);

    MWinCollection *collection = mwin->GetDesktop()->AddCollection("Demo");
    _MWinWindowCreateInfo info = {};
    info.x = 10;
    info.y = 10;
    info.w = 300;
    info.h = 455;
    info.hasTitleBar = 1;
    strcpy(info.title, "Options");
    strcpy(info.font, "Main");
    MWinWindow *left = collection->AddWindow("Options", &info);
    left->SetTitleTextColour(1, 1, 1, 1);
    left->SetTitleTextScale(0.75f, 0.75f);
    left->SetTextAlign(MWIN_ALIGN_CENTRE);
    // info is reused, and only x, width and title change, so Scores shares y, height, title bar
    // and font with Options and spans x 320 to 630, to the right of Options at 10 to 310.
    info.x = 320;
    info.w = 310;
    strcpy(info.title, "Scores");
    MWinWindow *right = collection->AddWindow("Scores", &info);
    right->SetTitleTextColour(1, 1, 1, 1);
    right->SetTitleTextScale(0.75f, 0.75f);
    right->SetTextAlign(MWIN_ALIGN_CENTRE);

    // Settings window: one of each small kind.
    MWinButton *sound = Add(left, "Sound", MWIN_BUTTON_CHECKBOX, "Sound effects", 15, 6, 180, 22);
    sound->SetTextAlign(MWIN_ALIGN_LEFT);
    // With no back picture, only the check box and its label are drawn.
    sound->SetBackTexButToNone();
    // Checks Sound; Music is left as it was created.
    sound->CheckboxSet(1, 0);
    MWinButton *music = Add(left, "Music", MWIN_BUTTON_CHECKBOX, "Music", 15, 30, 180, 22);
    music->SetTextAlign(MWIN_ALIGN_LEFT);
    music->SetBackTexButToNone();
    static const char *speeds[] = {"SLOW", "NORMAL", "FAST"};
    Add(left, "SpeedLabel", MWIN_BUTTON_STATIC, "Speed", 15, 56, 260, 16, "Label")->SetTextAlign(MWIN_ALIGN_LEFT);
    MWinButton *speed = Add(left, "Speed", MWIN_BUTTON_CHOICE, "", 15, 72, 260, 26);
    speed->ChoiceSetStrings(3, speeds);
    // Selects index 1, "NORMAL"; below, "LEVEL 3" and "FULL" are picked the same way by indexes 2
    // and 3.
    speed->ChoiceSetSel(1, 0);
    static const char *levels[] = {"LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4"};
    MWinButton *level = Add(left, "Level", MWIN_BUTTON_CHOICE, "", 15, 104, 260, 28);
    level->ChoiceSetShowArrows(true);
    level->ChoiceSetStrings(4, levels);
    level->ChoiceSetSel(2, 0);
    static const char *effects[] = {"OFF", "LOW", "MEDIUM", "FULL"};
    Add(left, "EffectsLabel", MWIN_BUTTON_STATIC, "Effects", 15, 138, 100, 24, "Label")->SetTextAlign(MWIN_ALIGN_LEFT);
    MWinButton *list = Add(left, "Effects", MWIN_BUTTON_LIST, "", 115, 138, 160, 24);
    list->ListSetStrings(4, effects);
    list->ListSetPos(3, 0);
    Add(left, "NameLabel", MWIN_BUTTON_STATIC, "Name", 15, 168, 100, 26, "Label")->SetTextAlign(MWIN_ALIGN_LEFT);
    MWinButton *name = Add(left, "Name", MWIN_BUTTON_TEXT_EDIT, "", 115, 168, 160, 26);
    // Up to 20 characters, which "Marigold" fits with 8.
    name->TextEditSetLength(20);
    name->TextEditSetText("Marigold");
    name->SetTextAlign(MWIN_ALIGN_LEFT);
    MWinButton *range = Add(left, "Range", MWIN_BUTTON_RANGE_SLIDER, "Ball speed", 15, 198, 260, 40);
    range->SliderSetValueFormat(3, 10);
    range->SliderSetRange(0.3f, 0.7f, 0, 0);
    MWinButton *ring = Add(left, "Ring", MWIN_BUTTON_RING, "", 25, 244, 72, 72);
    ring->SetBackTexButToNone();
    static const float pie[3] = {1.0f, 0.72f, 0.2f}, disc[3] = {0.08f, 0.12f, 0.3f}, rim[3] = {0.55f, 0.75f, 1.0f};
    ring->RingSetColours(pie, disc, rim);
    ring->RingSetValue(0.65f, 1.0f);
    // The picker is made by its own Add rather than by window->AddButton; the null check stops the
    // test before a missing picker is used.
    MWinColour *picker = MWinColour::Add(left, "Colour", 115, 244, 135, 76);
    ASSERT_NE(nullptr, picker);
    picker->SetHSB(150, 0.8f, 0.9f);
    MWinGroup *group = left->GetDefaultGroup();
    // The scrollbar is added in three steps: the group reserves the slot with PreAddButton, the
    // bar is constructed with the same id, area and group, and CompleteAddButton hands it to the
    // group. Each step is asserted, because a failed one leaves the bar out of the group.
    ASSERT_TRUE(group->PreAddButton("Bar", MWIN_BUTTON_VERT_SCROLLBAR, 262, 244, 16, 76));
    auto *bar = new MWinVertScrollbar(mwin, "Bar", group, "", left, 262, 244, 16, 76);
    ASSERT_TRUE(group->CompleteAddButton(bar));
    bar->SetRange(0.0, 10.0, 2.0, 1.0);
    // Position 3 within the 0 to 10 range set above.
    bar->SetPosDouble(3.0, false, false, false);

    // Scores window: a paged panel and a tab panel.
    MWinButton *players = Add(right, "Players", MWIN_BUTTON_PANEL, "", 15, 12, 280, 150, "Row");
    players->SetTextAlign(MWIN_ALIGN_LEFT);
    // Twelve rows come from PlayerRow with no user data; PanelSetPos below sets the position to 2.
    players->PanelSetStringsCallback(12, -1, PlayerRow, nullptr);
    players->PanelSetPos(2, 0, 0);
    MWinTabPanel *table = right->AddTabPanel("Table", MWIN_TEXBUT_DEFAULT, 10, 175, 290, 230);
    table->SetFont("Main");
    table->SetTextStyle("Row");
    // Cells come from ScoreCell; the values 30 and 4 are passed here, and ScoreCell answers
    // columns 0–3.
    table->SetEntryCallback(30, 4, 0, ScoreCell);
    table->SetLayoutOptions(true, true, true, true, 0, true, 22);
    // Columns 0 to 2 take 12, 40 and 18 percent; column 3 gets no share set here.
    table->SetColumnWidthPercentage(0, 12);
    table->SetColumnWidthPercentage(1, 40);
    table->SetColumnWidthPercentage(2, 18);
    table->SetColumnTextAlign(1, MWIN_ALIGN_LEFT);
    table->SetSortColumn(3, 0, false);
    table->SelectRow(1, 1, false, 0);

    // Graphics objects are made once every button exists; switching on editing and opening the
    // popup come after this call.
    ASSERT_TRUE(mwin->CreateGraphicsObjects()) << LogText();
    // The name field is being edited with its cursor showing.
    name->TextEditTurnOnEditing(1);
    // Refreshes the field after editing is switched on, so its cursor is part of the drawn frame.
    name->UpdateKind();

    // The popup over everything.
    ASSERT_TRUE(mwin->PopupOKCancel("Save changes", "Keep the new settings for Marigold?", nullptr, nullptr));
    // Every check after drawing assumes the popup is open, so a closed popup stops the test here.
    ASSERT_TRUE(mwin->IsPopupOn());
    // Lower than its centre, so that it leaves every kind in sight.
    MWinWindow *popup = mwin->PopupGetWindow();
    ASSERT_NE(nullptr, popup);
    // Keeps the popup's x and moves its top down to y 392.
    popup->SetPosition(popup->GetDesignArea()->x, 392);

    // A fatal failure inside DrawAndSave only returns from that method, hence the check after it.
    DrawAndSave("gui_kinds_demo.png");
    if (HasFatalFailure())
        return;

    // The popup: lighter than the dimmed screen around it, with white text on its buttons.
    for (const char *id : {"OK", "CANCEL"})
    {
        SCOPED_TRACE(id);
        // The popup's buttons are found by their ids, "OK" and "CANCEL".
        const _Dimension *a = mwin->PopupGetButton(id)->GetScreenAreaP();
        // At least a quarter of each button's pixels must be clearly blue, with blue above red by
        // more than 40.
        EXPECT_GT(frame.CountArea(a->x, a->y, a->w, a->h, [](uint32_t c) { return B(c) > R(c) + 40; }),
                  (int)(a->w * a->h / 4));
        EXPECT_GT(frame.CountArea(a->x, a->y, a->w, a->h,
                                  [](uint32_t c) { return R(c) > 200 && G(c) > 200 && B(c) > 200; }),
                  15);
    }
    // Below the popup, every kind left its mark though dimmed: the ring's orange pie, the
    // checked box, the steel-blue choice bar, the panel's selected row and the table.
    auto orange = [](uint32_t c) { return R(c) > 90 && R(c) > B(c) + 50 && G(c) > 40; };
    const _Dimension *r = ring->GetScreenAreaP();
    // The ring must show over 300 orange pixels: red above 90 and more than 50 above blue, green
    // above 40.
    EXPECT_GT(frame.CountArea(r->x, r->y, r->w, r->h, orange), 300);
    // The name being edited: its text and cursor are light.
    const _Dimension *n = name->GetScreenAreaP();
    EXPECT_GT(frame.CountArea(n->x, n->y, n->w, n->h, [](uint32_t c) { return R(c) > 100 && G(c) > 100; }), 30);
    // Both choices, the list and the panel must each be blue-dominant over more than a sixth of
    // their area; drawn at 260 × 26, a choice needs more than 1126 such pixels.
    for (MWinButton *button : {speed, level, list, players})
    {
        SCOPED_TRACE(button->GetID());
        const _Dimension *a = button->GetScreenAreaP();
        EXPECT_GT(frame.CountArea(a->x, a->y, a->w, a->h, [](uint32_t c) { return B(c) > 45 && B(c) > R(c) + 12; }),
                  (int)(a->w * a->h / 6));
    }
    // The colour picker: its green-blue swatch and the hue bar's spectrum.
    const _Dimension *p = picker->GetScreenAreaP();
    // Over 100 pixels with green more than 40 above red; SetHSB(150, 0.8, 0.9) earlier gave the
    // picker its colour.
    EXPECT_GT(frame.CountArea(p->x, p->y, p->w, p->h, [](uint32_t c) { return G(c) > R(c) + 40; }), 100);
    const _Dimension *t = table->GetScreenAreaP();
    // The table needs over 200 pixels that are light in all three channels.
    EXPECT_GT(frame.CountArea(t->x, t->y, t->w, t->h,
                              [](uint32_t c) { return R(c) > 100 && G(c) > 100 && B(c) > 100; }),
              200);
}

// A screen controller that keeps what it hears.
class PaintController : public MWinCollectionController
{
public:
    // Accepts the collection without building anything.
    bool CreateCollection(MWin *) override { return true; }
    bool ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info) override
    {
        // Records the id of each button that reports through this controller, then returns true.
        heard.push_back(info->buttonId);
        return true;
    }
    // Ids in the order they were heard; the test reads the last one.
    std::vector<std::string> heard;
};

// Clicks the picker's hue and saturation bars with the mouse in a window whose controller records
// callbacks, then checks the values, the callback, the swatch and the drawn bars against the
// picker's own bar images.
TEST_F(GuiKindsDemoTest, ColourPickerClickedInAControllerWindow)
{
    StartGui();
    if (HasFatalFailure())
        return;
    MWinCollection *collection = mwin->GetDesktop()->AddCollection("Paint");
    _MWinWindowCreateInfo info = {};
    info.x = 120;
    info.y = 60;
    info.w = 400;
    info.h = 360;
    info.hasTitleBar = 1;
    strcpy(info.title, "Ball colour");
    strcpy(info.font, "Main");
    MWinWindow *window = collection->AddWindow("Colours", &info);
    ASSERT_NE(nullptr, window);
    // Lives on the test's stack, so ClearController at the end detaches it from the window before
    // it goes out of scope.
    PaintController controller;
    window->SetController(&controller);
    window->SetTitleTextScale(0.75f, 0.75f);
    MWinColour *picker = MWinColour::Add(window, "Colour", 20, 20, 360, 300);
    ASSERT_NE(nullptr, picker);
    ASSERT_TRUE(mwin->CreateGraphicsObjects()) << LogText();

    // Three quarters along the hue bar, then 60 % along the saturation bar, by the mouse.
    auto click = [&](MWinButton *bar, float fraction) {
        // Moves the mouse to `fraction` of the bar's width at mid-height, then presses and
        // releases button 0 for one click; a bar at x 100 that is 200 wide, clicked at 0.75, gets
        // x 250.
        const _Dimension *s = bar->GetScreenAreaP();
        mwin->HandleMouseMoveDesign(s->x + s->w * fraction, s->y + s->h / 2);
        mwin->HandleInput(MWIN_INPUT_BUTTON, 0, 1);
        mwin->HandleInput(MWIN_INPUT_BUTTON, 0, 0);
    };
    click(picker->GetBar(0), 0.75f);
    click(picker->GetBar(1), 0.6f);
    // Three quarters along the hue bar is expected to give a hue near 191, about 0.75 × 255,
    // within 6.
    EXPECT_NEAR(191, picker->GetHue(), 6);
    EXPECT_NEAR(0.6f, picker->GetSaturation(), 0.05f);
    // Brightness was never clicked and is expected to stay full.
    EXPECT_FLOAT_EQ(1.0f, picker->GetBrightness());
    ASSERT_FALSE(controller.heard.empty());
    // The last callback heard carries the picker's id.
    EXPECT_EQ("Colour", controller.heard.back());
    float rgb[3];
    picker->GetColour(rgb);
    EXPECT_FLOAT_EQ(1.0f, rgb[1]); // a yellow-green: green full
    EXPECT_LT(rgb[2], 0.5f);
    // The mouse off the picker, so that nothing is drawn in a hover state.
    mwin->HandleMouseMoveDesign(5, 470);

    DrawAndSave("gui_colour_picker.png");
    if (HasFatalFailure())
        return;
    // The swatch shows the colour.
    const _Dimension *sw = picker->GetScreenAreaP();
    // The swatch's centre pixel must match rgb × 255 within 14 in each channel.
    uint32_t swatch = frame.At((int)(sw->x + sw->w / 2), (int)(sw->y + sw->h / 2));
    EXPECT_NEAR(rgb[0] * 255, R(swatch), 14);
    EXPECT_NEAR(rgb[1] * 255, G(swatch), 14);
    EXPECT_NEAR(rgb[2] * 255, B(swatch), 14);
    // Each bar shows its image: a pixel of the bar at an image column is that column's
    // pixel of the picker's image (the thumbs stand elsewhere).
    struct Sample
    {
        int bar, column;
    } samples[] = {{0, 20}, {0, 43}, {0, 128}, {0, 100}, {1, 12}, {1, 90}, {1, 240}, {2, 12}, {2, 128}, {2, 240}};
    for (const Sample &sample : samples)
    {
        SCOPED_TRACE(std::to_string(sample.bar) + ":" + std::to_string(sample.column));
        const _Dimension *s = picker->GetBar(sample.bar)->GetScreenAreaP();
        // The expected pixel is the picker's own bar image at that column, with 16 as passed. The
        // screen pixel is the centre of that column when 256 columns stretch across the bar, so
        // column 20 on a bar 512 wide lies at x + 41.
        uint32_t want = picker->GetBarPixel(sample.bar, sample.column, 16);
        uint32_t got = frame.At((int)(s->x + (sample.column + 0.5f) * s->w / 256), (int)(s->y + s->h / 2));
        // Each channel may differ from the image by up to 24.
        EXPECT_NEAR(R(want), R(got), 24);
        EXPECT_NEAR(G(want), G(got), 24);
        EXPECT_NEAR(B(want), B(got), 24);
    }
    // And the hue bar's colours are the spectrum's: magenta at 43, cyan at 128.
    const _Dimension *hue = picker->GetBar(0)->GetScreenAreaP();
    uint32_t magenta = frame.At((int)(hue->x + 43.5f * hue->w / 256), (int)(hue->y + hue->h / 2));
    uint32_t cyan = frame.At((int)(hue->x + 128.5f * hue->w / 256), (int)(hue->y + hue->h / 2));
    EXPECT_TRUE(R(magenta) > 200 && G(magenta) < 60 && B(magenta) > 200) << std::hex << magenta;
    EXPECT_TRUE(R(cyan) < 60 && G(cyan) > 200 && B(cyan) > 200) << std::hex << cyan;
    // Detaches the stack-held controller before it is destroyed.
    window->ClearController();
}

// The keyboard's layout, drawn with the demo's art.
class DemoKeyInput : public guitest::TestKeyInput
{
protected:
    // Gives every key input widget the "Small" style and centred text; only the background widget,
    // MWIN_KEY_INPUT_BG, also gets a colour multiplier.
    void Style(int i, MWinButton *widget) override
    {
        widget->SetTextStyle("Small");
        widget->SetTextAlign(MWIN_ALIGN_CENTRE);
        if (i == MWIN_KEY_INPUT_BG)
            widget->SetColourMultiplier(0.5f, 0.55f, 0.7f, 1);
    }
};

// The clock that the GUI reads through host.getTime; the test moves it forward by hand, so timed
// effects advance only by these steps.
double s_keyboardNow = 50.0;

TEST_F(GuiKindsDemoTest, OnScreenKeyboardWithTheEnlargedKey)
{
    StartGui();
    if (HasFatalFailure())
        return;
    // Static and zeroed, with only getTime filled in; its address is what MWinSetHost receives.
    static _MWinHost host = {};
    host.getTime = [] { return s_keyboardNow; };
    MWinSetHost(&host);
    // The host, device class and key input factory are set for the whole process; the end of the
    // test resets all three so later tests see the desktop defaults.
    MWinSetDeviceClass(MWIN_DEVICE_LARGE_SCREEN);
    MWinSetKeyInputControllerFactory([]() -> MWinKeyInputController * { return new DemoKeyInput(); });
    MWinCollection *collection = mwin->GetDesktop()->AddCollection("Below");
    _MWinWindowCreateInfo info = {};
    info.x = info.y = 100;
    info.w = info.h = 200;
    collection->AddWindow("Below", &info);
    // 21 bytes: room for 20 characters and the terminator, and its size goes to PopupGetText along
    // with the buffer.
    char name[21] = "";
    mwin->PopupGetTextSetOptions(0, false, true);
    ASSERT_TRUE(mwin->PopupGetText("Your name", "Type it on the keys", name, sizeof(name), nullptr, nullptr))
        << LogText();
    _MWinButtonCallbackInfo press = {};
    // Each code goes to the mobile key callback as one key press; the name comes out "Marig", the
    // first letter upper case and the rest lower case.
    for (int code : {'M', 'A', 'R', 'I', 'G'})
        MWinPopupGetTextKeyCB_Mobile(mwin, &press, code, 0);
    EXPECT_STREQ("Marig", name);
    // Moves the clock 0.2 forward so the preview has fully faded in; its alpha is checked as 1
    // below.
    s_keyboardNow += 0.2; // the enlarged G at full strength
    ASSERT_TRUE(mwin->CreateGraphicsObjects()) << LogText();
    DrawAndSave("gui_onscreen_keyboard.png");
    if (HasFatalFailure())
        return;
    // The enlarged key: the black slot above the G key, with a light letter on it.
    char key = 0;
    _Dimension preview;
    float alpha = 0;
    // Reports the preview's key, screen area and alpha; that area is then checked in the frame.
    ASSERT_TRUE(MWinKeyboardGetPreview(&key, &preview, &alpha));
    EXPECT_EQ('g', key);
    EXPECT_FLOAT_EQ(1.0f, alpha);
    // Over a quarter of the preview area must be near black, and over 20 pixels near white for its
    // letter.
    EXPECT_GT(frame.CountArea(preview.x, preview.y, preview.w, preview.h,
                              [](uint32_t c) { return R(c) < 40 && G(c) < 40 && B(c) < 40; }),
              (int)(preview.w * preview.h / 4));
    EXPECT_GT(frame.CountArea(preview.x, preview.y, preview.w, preview.h,
                              [](uint32_t c) { return R(c) > 180 && G(c) > 180 && B(c) > 180; }),
              20);
    // The keys are drawn in the key area with their letters, lower case after the first.
    const _Dimension *q = mwin->PopupGetButton("KEY_Q")->GetScreenAreaP();
    // KEY_Q must be blue-dominant over a quarter of its area and carry the text "q".
    EXPECT_GT(frame.CountArea(q->x, q->y, q->w, q->h, [](uint32_t c) { return B(c) > R(c) + 30; }),
              (int)(q->w * q->h / 4));
    EXPECT_STREQ("q", mwin->PopupGetButton("KEY_Q")->GetTextP());
    // Closes the popup, then clears the factory, device class and host in reverse order of setting
    // them.
    mwin->PopupCloseIfOn();
    MWinSetKeyInputControllerFactory(nullptr);
    MWinSetDeviceClass(MWIN_DEVICE_DESKTOP);
    MWinSetHost(nullptr);
}
} // namespace

