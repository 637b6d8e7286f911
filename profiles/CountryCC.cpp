// The country screen: its layout, the list of countries with a flag left of each row,
// and the choice of the new player's country.
#include "CountryCC.h"

#include <cstring>

#include "Country.h"
#include "EngDebug.h"
#include "EngDevice.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "UserScreens.h"

namespace
{

const float W = 1.0f;
// Widget table that MWinBuildScreen turns into the screen's buttons, written into
// s_country.widgets in the order the table and COUNTRY_NUM_WIDGETS give.
const _MWinBuildWidget kWidgets[COUNTRY_NUM_WIDGETS] = {
    {"Title", MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, "SELECT YOUR COUNTRY", 189, 18, 262, 18, W, W, W, 0.75f, 1.3f,
     1.42f, MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "Country_Title"},
    {"Continue", MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, "Continue", 250, 425, 140, 35, W, W, W, 0.7f, 1, 1.1f,
     MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "Common_ButtonContinue"},
    {"Country", MWIN_BUTTON_PANEL, MWIN_TEXBUT_DEFAULT, " unset", 169.5f, 50, 301, 323, W, W, W, 0.7f, 1, 1.1f,
     MWIN_ALIGN_CENTRE},
    {"Note", MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, "Your country is displayed in network games.", 40, 380, 560, 33, W,
     W, W, 0.7f, 1, 1.1f, MWIN_ALIGN_CENTRE, 0, 0, 0, 0, "Country_Note"},
};

// State shared by the layout controller and CountryCC: AddCollectionToDesktop fills the pointers,
// and ClearButtonPointers resets them.
struct CountryScreen
{
    MWinCollection *collection;
    MWinWindow *window;
    MWinButton *widgets[COUNTRY_NUM_WIDGETS];
    // The first start's y and height of the title, list, note and Continue, from which
    // the module's insets place them.
    bool remembered;
    float y[COUNTRY_NUM_WIDGETS], h[COUNTRY_NUM_WIDGETS];
};
// Zero-initialised, so remembered starts false and the first StartingCB records the layout.
CountryScreen s_country = {};
// A null pointer shows the default note, an empty string hides the note, and any other string is
// shown. Only the pointer is kept, so the string must stay valid until StartingCB runs.
const char *s_noteText = nullptr;

// No bounds check, so callers must pass a valid widget index.
MWinButton *Widget(int widget)
{
    return s_country.widgets[widget];
}

// Supplies each row's text by index. A row with no country gets an empty string.
const char *CountryRowCB(int row, MWinButton *button, void *user)
{
    const _Country *country = CountryGetCountry(row);
    return country ? country->name : "";
}

} // namespace

MWinButton *CountryGetWidget(int widget)
{
    // Unlike Widget, this checks the range, and returns null for a bad index or before the screen
    // is built.
    return widget >= 0 && widget < COUNTRY_NUM_WIDGETS ? s_country.widgets[widget] : nullptr;
}

// ---- Layout -------------------------------------------------------------------------------------

CountryCollectionController::CountryCollectionController()
{
    ClearButtonPointers();
}

void CountryCollectionController::ClearButtonPointers()
{
    // Only the pointers are reset; the remembered y and height values stay.
    s_country.collection = nullptr;
    s_country.window = nullptr;
    for (MWinButton *&widget : s_country.widgets)
        widget = nullptr;
}

MWinCollection *CountryCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    s_country.collection = MWinBuildScreen(mwin, desktop, "Country", kWidgets, COUNTRY_NUM_WIDGETS, s_country.widgets,
                                           &s_country.window, this);
    return s_country.collection;
}

// ---- Behaviour -------------------------------------------------------------------------------------

CountryCC::CountryCC(MWinScreens *screens, UserScreens *ownerObject) : owner(ownerObject)
{
    DebugFatalIfFalseInFunction(owner != nullptr, ENG_FUNC, "No user screens");
    ClearButtonPointers();
    SetScreensVar(screens);
}

void CountryCC::SetNoteText(const char *note)
{
    s_noteText = note;
}

void CountryCC::StartingCB(void *data)
{
    // A missing list means the screen was never built, so nothing is set up.
    MWinButton *list = Widget(COUNTRY_LIST);
    if (!list)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("DNEX"));
        return;
    }
    // No row is chosen until the user's own country is found or a row is pressed. A
    // country already chosen for the new player is the one chosen again: going back to the
    // list to look leaves it as it was, and Continue keeps it.
    list->PanelAllowNoSelection();
    list->PanelSetStringsCallback(COUNTRY_NUM_COUNTRIES, 0, CountryRowCB, nullptr);
    const char *chosen = CountryGetNewPlayerCountryCode();
    int row = chosen[0] && strcmp(chosen, "??") != 0 ? CountryGetCountryNumFromCode(chosen, true) : -1;
    if (row < 0 || row >= COUNTRY_NUM_COUNTRIES)
        row = CountryGetLocalCountryPos();
    // If the local position is also negative, no row is selected.
    if (row >= 0)
    {
        list->PanelSetPos(row, 0, 0);
        list->PanelCenterOnPos();
    }

    // Capturing only once keeps the insets from adding up on each return. A title at y 18 with a
    // top inset of 10 stays at 28 rather than reaching 38.
    if (!s_country.remembered)
    {
        for (int widget = 0; widget < COUNTRY_NUM_WIDGETS; widget++)
            if (Widget(widget))
            {
                s_country.y[widget] = Widget(widget)->GetAreaP()->y;
                s_country.h[widget] = Widget(widget)->GetAreaP()->h;
            }
        s_country.remembered = true;
    }
    float top = 0, bottom = 0;
    CountryGetInsets(&top, &bottom);
    if (top != 0 || bottom != 0)
    {
        auto place = [](int widget, float y, float h) {
            if (MWinButton *button = Widget(widget))
                button->SetArea(button->GetAreaP()->x, y, button->GetAreaP()->w, h);
        };
        place(COUNTRY_TITLE, top + s_country.y[COUNTRY_TITLE], s_country.h[COUNTRY_TITLE]);
        // The list keeps its bottom edge clear of the bottom inset. A height of 323 with insets of
        // 10 and 20 gives y 60 and height 293.
        place(COUNTRY_LIST, top + s_country.y[COUNTRY_LIST], s_country.h[COUNTRY_LIST] - top - bottom);
        // The note and Continue move up by the bottom inset and keep their heights.
        place(COUNTRY_NOTE, s_country.y[COUNTRY_NOTE] - bottom, s_country.h[COUNTRY_NOTE]);
        place(COUNTRY_CONTINUE, s_country.y[COUNTRY_CONTINUE] - bottom, s_country.h[COUNTRY_CONTINUE]);
    }

    CountryCreateGraphics();
    if (MWinButton *note = Widget(COUNTRY_NOTE))
    {
        if (!s_noteText)
            note->SetText("Your country is used for online scores.");
        else if (!s_noteText[0])
            note->Hide();
        else
            note->SetText(s_noteText);
    }
}

void CountryCC::RenderCB(int pass)
{
    MWinButton *list = Widget(COUNTRY_LIST);
    // Flags are drawn only in pass 1, and only once the flag atlas is loaded.
    if (pass != 1 || !EngMainDevice || !list || !CountryIsAtlasLoaded())
        return;
    int first = 0, end = 0;
    list->PanelGetVisibleRange(&first, &end);
    // Flag width, height and extra height by screen layout.
    static const float sizes[5][3] = {{20, 20, -1}, {70, 35, 4}, {40, 40, 4}, {45, 22, 4}, {30, 30, 4}};
    int layout = GetScreens()->GetMWin()->GetScreenLayout();
    // An unknown layout uses the first row of sizes.
    if (layout < 0 || layout > 4)
        layout = 0;
    const float width = sizes[layout][0], extra = sizes[layout][2];
    float height = sizes[layout][1];
    // True when this call set up 2D, so only then is it restored at the end.
    const bool prepared = EngMainDevice->PrepareFor2DIfNotPrepared(true);
    EngMainDevice->EnableBlendingType(ENG_BLEND_ALPHA);
    // The flags sit left of the list: its clipping is widened to take them, and rows
    // half scrolled out are cut at the list's top and bottom.
    const _Dimension *area = list->GetScreenAreaP();
    // With a width of 40, the clip starts 60 units left of the list and is 60 units wider.
    _Dimension clip = {area->x - 1.5f * width, area->y, area->w + 1.5f * width, area->h};
    MWinTurnOnCrop(&clip);
    float row[4];
    // Flags shrink to fit rows shorter than the layout height. The first visible row's height is
    // used for all rows.
    if (list->PanelGetRowArea(first, row) && row[3] < height)
        height = row[3];
    for (int index = first; index <= end && index < COUNTRY_NUM_COUNTRIES; index++)
    {
        if (!list->PanelGetRowArea(index, row))
            continue;
        // The flag's right edge sits one unit left of the row and is centred vertically. For a row
        // at y 100, height 30, extra 4 and height 30: y = 100 + 15 + 2 + 0.5 − 15 = 102.5, and the
        // flag's height is 34.
        _Dimension flag = {row[0] - width - 1.0f, row[1] + row[3] / 2.0f + extra / 2.0f + 0.5f - height / 2.0f, width,
                           height + extra};
        CountryDrawFlag(index, &flag);
    }
    EngMainDevice->TurnOffCrop();
    EngMainDevice->DisableBlending();
    if (prepared)
        EngMainDevice->RestoreAfter2D();
}

bool CountryCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    // Returning true tells the caller the event was handled.
    if (button == Widget(COUNTRY_CONTINUE))
    {
        ContinueCB();
        return true;
    }
    if (button == Widget(COUNTRY_LIST))
    {
        // Activating a row acts like Continue; other list events only change the selection.
        if (info && info->panelActivated == 1)
            ContinueCB();
        return true;
    }
    return false;
}

bool CountryCC::ContinueCB()
{
    MWinButton *list = Widget(COUNTRY_LIST);
    // With no row selected, or a position with no country, country is null and the user is asked
    // to pick one.
    const _Country *country = list ? CountryGetCountry(list->PanelGetPos()) : nullptr;
    if (!country)
    {
        if (MWin *mwin = GetScreens()->GetMWin())
            mwin->PopupMessageText(
                EngLanguagesGetStringOrDefault("Country_PleaseSelectACountryFirst", "Please select a country first"));
        return false;
    }
    // The chosen code is copied into the new player's code buffer, bounded by
    // COUNTRY_PLAYER_CODE_SIZE; StartingCB reads it again next time.
    EngSafeStrcpy(CountryGetNewPlayerCountryCode(), country->code, COUNTRY_PLAYER_CODE_SIZE);
    if (CountryReleaseAfterScreen())
        CountryReleaseGraphics();
    void *context = nullptr;
    // A registered continue callback takes the chosen code and its context instead of the screen
    // going back.
    if (CountryContinueFn callback = CountryGetContinueCallback(&context))
        callback(country->code, context);
    else
        GetScreens()->GoBack();
    return true;
}
