// The other products screen: the window with its own back button, the catalogue row's
// texts and pictures, the pulsing download button and the stepping by buttons and arrow
// keys.
#include "GameAdsCC.h"

#include <cstring>

#include "EngDebug.h"
#include "EngMisc.h"
#include "EngProgram.h"
#include "EngTexture.h"
#include "EngWindow.h"
#include "GameAds.h"
#include "ScreensBuild.h"

namespace
{

// IsCurrent compares the screen system's current screen with this id.
const ScreenId kGameAdsScreen = EngFourCC("GADS");

#define PICTURE(id, kind, texBut, x) {id, kind, texBut, "", x, 0, 0, 0, 0, 0, 0, 0.7f, 1, 1, 1}
#define DESC(id, text, y) {id, MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, text, 25, y, 590, 16, 0.7f, 0.7f, 0.7f, 1, 1, 1, 1}
#define BUTTON(id, text, x, w) {id, MWIN_BUTTON_PUSH, MWIN_TEXBUT_DEFAULT, text, x, 400, w, 30, 1, 1, 1, 0.7f, 1, 1, 1}

const _MWinBuildWidget kNormal[GameAdsCollectionController::NUM_WIDGETS] = {
    {"Title", MWIN_BUTTON_PUSH, MWIN_TEXBUT_NONE, "GAME TITLE", 150, 0, 341, 35, 1, 1, 1, 0.8f, 1.6f, 1.74f, 1},
    {"Pic1Bg", MWIN_BUTTON_PUSH, "Back1", "", 50, 115, 261, 266, 0, 0, 0, 0.7f, 1, 1, 1},
    {"Pic1", MWIN_BUTTON_STATIC, "Back3", "", 52, 117, 257, 262, 0, 0, 0, 0.7f, 1, 1, 1},
    {"Pic2Bg", MWIN_BUTTON_PUSH, "Back1", "", 327, 115, 261, 266, 0, 0, 0, 0.7f, 1, 1, 1},
    {"Pic2", MWIN_BUTTON_STATIC, MWIN_TEXBUT_NONE, "", 329, 117, 257, 262, 0, 0, 0, 0.7f, 1, 1, 1},
    {"PicCen", MWIN_BUTTON_STATIC, "Back1", "", 125, 102, 390, 290, 0, 0, 0, 0.7f, 1, 1, 1},
    DESC("Desc1", "Line 1 of the game description text.", 40),
    DESC("Desc2", "Line 2 of the game description text.", 60),
    DESC("Desc3", "Line 3 of the game description text.", 80),
    BUTTON("Download", "Instant Download", 77.88f, 130),
    BUTTON("TellAFriend", "Tell A Friend", 219.76f, 130),
    BUTTON("Prev", "Prev", 361.38f, 95),
    BUTTON("Next", "Next", 467.12f, 95),
};
// Indexed like kNormal by the Widget enum. The nine null entries leave the title, pictures and
// description lines without a token, so only the four buttons get one.
const char *const kTokens[GameAdsCollectionController::NUM_WIDGETS] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "GameAds_Download", "GameAds_TellAFriend", "Common_Previous", "Common_Next"};
// The order matches the pictures member, so GetPicture's index i names pictures[i]. FitPictures
// also uses the same index as the column of remembered.
const char *const kPictureIds[6] = {"Pic1Bg", "Pic1", "Pic2Bg", "Pic2", "PicCenBg", "PicCen"};

#undef PICTURE
#undef DESC
#undef BUTTON

} // namespace

// ---- Layout ---------------------------------------------------------------------------------------

GameAdsCollectionController::GameAdsCollectionController()
{
    // Qualified, so this class's version runs. During construction a derived override would not be
    // reached anyway.
    GameAdsCollectionController::ClearButtonPointers();
}

// Forgets the built collection, window and widgets, so no pointer outlives a rebuild. Both
// constructors call it.
void GameAdsCollectionController::ClearButtonPointers()
{
    collection = nullptr;
    window = nullptr;
    for (MWinButton *&widget : widgets)
        widget = nullptr;
}

MWinButton *GameAdsCollectionController::GetWidget(int widget) const
{
    // An out-of-range index gives null instead of reading past the array, and callers test for
    // null.
    return widget >= 0 && widget < NUM_WIDGETS ? widgets[widget] : nullptr;
}

MWinCollection *GameAdsCollectionController::AddCollectionToDesktop(MWin *mwin, MWinDesktop *desktop)
{
    _MWinWindowCreateInfo info;
    ScreensTitledWindowInfo(&info, "Also by Fernbrooks", "GameAds_AlsoText");
    // Builds the window and all NUM_WIDGETS widgets from kNormal, filling widgets and window.
    // Later uses test these pointers for null before using them.
    collection = MWinBuildScreen(mwin, desktop, "GameAds", kNormal, NUM_WIDGETS, widgets, &window, this, &info);
    if (window)
    {
        window->SetTitleTextColour(1.0f, 1.0f, 1.0f, 0.7f);
        window->SetTextAlign(MWIN_ALIGN_CENTRE);
    }
    // Tokens are applied after the build so they land on the built widgets, index by index from
    // kTokens.
    ScreensSetWidgetTokens(widgets, kTokens, NUM_WIDGETS);
    return collection;
}

// ---- Behaviour --------------------------------------------------------------------------------------

GameAdsCC::GameAdsCC(MWinScreens *screens)
    : prev(nullptr), next(nullptr), back(nullptr), download(nullptr), pictures(), enteredFromMenu(false),
      pending(nullptr), pulse(false), throbAngle(0.0f), displayValues{0.0f, 1.0f, 0.75f}, remembered()
{
    // GameAdsCC doesn't override ClearButtonPointers, so the base's version nulls the collection,
    // window and widgets. The GameAdsCC pointers are set in the initialiser list.
    ClearButtonPointers();
    SetScreensVar(screens);
}

void GameAdsCC::SetDisplayValues(float throb, float downloadAlpha, float third)
{
    displayValues[0] = throb;
    displayValues[1] = downloadAlpha;
    displayValues[2] = third;
    // TickCB's pulse advances throbAngle in place, so the next pulse starts from this throb value.
    throbAngle = throb;
}

bool GameAdsCC::IsCurrent()
{
    MWinScreens *screens = GetScreens();
    // False before SetScreensVar has given a screens object, or while another screen is current.
    return screens && screens->GetCurrentScreen() == kGameAdsScreen;
}

MWinButton *GameAdsCC::GetPicture(const char *id) const
{
    // A linear search of the six ids. An id not in kPictureIds, or one whose widget StartingCB
    // didn't find, gives null.
    for (int i = 0; i < PICTURES; i++)
        if (strcmp(kPictureIds[i], id) == 0)
            return pictures[i];
    return nullptr;
}

void GameAdsCC::ReleasePictures()
{
    // The picture widgets' textures are cleared only while this screen is current. The graphics
    // themselves are released on every call.
    if (IsCurrent())
        for (MWinButton *picture : {GetWidget(PIC1), GetWidget(PIC2), GetWidget(PIC_CEN)})
            if (picture)
                picture->SetCustomTexButTexture(nullptr);
    GameAdsReleaseGraphics();
}

void GameAdsCC::CreatePictures()
{
    // Releasing first keeps a second call from creating the graphics twice. They are created again
    // only while this screen is current.
    ReleasePictures();
    if (IsCurrent())
        GameAdsCreateGraphics(true);
}

// Each picture widget keeps the area it was built with; a row's size factors scale that
// area about its centre, so that steps between rows never shrink a picture further.
void GameAdsCC::FitPictures()
{
    const _GameAdFilenames *files = GameAdsGetCurrentGameAdFilenames();
    // A factor of 0, a negative one or exactly 1 counts as 1, which leaves the picture at its
    // remembered size.
    float widthFactor = files->widthFactor > 0.0f && files->widthFactor != 1.0f ? files->widthFactor : 1.0f;
    float heightFactor = files->heightFactor > 0.0f && files->heightFactor != 1.0f ? files->heightFactor : 1.0f;
    MWin *mwin = GetScreens() ? GetScreens()->GetMWin() : nullptr;
    int layout = mwin ? mwin->GetScreenLayout() : 0;
    // Out-of-range layouts share row 0 of remembered.
    if (layout < 0 || layout >= LAYOUTS)
        layout = 0;
    for (int i = 0; i < PICTURES; i++)
    {
        MWinButton *picture = pictures[i];
        if (!picture || !picture->IsVisible())
            continue;
        // The first visible pass for a picture in a layout records its built area, and later rows
        // scale that record rather than the current area. Example: Pic1's 52, 117, 257, 262 with a
        // width factor of 0.8 gives w 205.6 and x 52 + 25.7 = 77.7.
        _Dimension &base = remembered[layout][i];
        if (base.w == 0.0f)
            base = *picture->GetAreaP();
        float w = base.w * widthFactor, h = base.h * heightFactor;
        picture->SetArea(base.x + (base.w - w) * 0.5f, base.y + (base.h - h) * 0.5f, w, h);
    }
}

void GameAdsCC::StartingCB(void *data)
{
    // The current row becomes the current ad before its texts, filenames and vars are read. If any
    // of them is missing, the screen leaves at once.
    GameAdsSetCurGameAd(GameAdsGetCurrentRow());
    const _GameAdTexts *texts = GameAdsGetCurrentGameAdTexts();
    const _GameAdFilenames *files = GameAdsGetCurrentGameAdFilenames();
    const _GameAdVars *vars = GameAdsGetCurrentGameAdVars();
    if (!texts || !files || !vars)
    {
        GoBack();
        return;
    }
    if (GetWidget(TITLE))
        GetWidget(TITLE)->SetText(texts->titleCaps);
    for (int line = 0; line < 3; line++)
        if (GetWidget(DESC1 + line))
            GetWidget(DESC1 + line)->SetText(texts->lines[line]);

    // Graphics are created before the picture widgets are looked up and given textures.
    CreatePictures();
    for (int i = 0; i < PICTURES; i++)
        pictures[i] = window ? window->GetButtonFromID(kPictureIds[i], false) : nullptr;
    // The two-picture layout is the default. It is swapped for the centre picture below when the
    // row has no second picture.
    for (const char *id : {"Pic1Bg", "Pic1", "Pic2Bg", "Pic2"})
        if (MWinButton *picture = GetPicture(id))
            picture->Show();
    for (const char *id : {"PicCen", "PicCenBg"})
        if (MWinButton *picture = GetPicture(id))
            picture->Hide();
    EngTexture *first = GameAdsGetPicTexture1(), *second = GameAdsGetPicTexture2();
    // A picture gets its texture only when that texture reports it is loaded.
    if (GetPicture("Pic1") && first->IsLoaded())
        GetPicture("Pic1")->SetCustomTexButTexture(first);
    if (GetPicture("Pic2") && second->IsLoaded())
        GetPicture("Pic2")->SetCustomTexButTexture(second);

    // Prev, Next and the back button are cached only on an entry from the menu. The back button
    // falls back to the window's hide button and, when one is found, answers Escape.
    if (enteredFromMenu)
    {
        prev = GetWidget(PREV);
        next = GetWidget(NEXT);
        back = window ? window->GetButtonFromID("Back", false) : nullptr;
        if (!back && window)
            back = window->GetHideButton();
        if (back)
            back->SetEscapeButtonForParentWindow();
        else
            DebugError(ENG_FUNC, "No back button");
    }

    pulse = false;
    // Falls back to a widget named HomePage when the DOWNLOAD widget wasn't built.
    download = GetWidget(DOWNLOAD);
    if (!download && window)
        download = window->GetButtonFromID("HomePage", false);
    if (download)
    {
        // Without the download service a product can only be recommended.
        bool canDownload = GameAdsCanDownload();
        download->SetEnabled(canDownload);
        pulse = canDownload;
        // This alpha from SetDisplayValues is only the start. When pulse is on, TickCB's pulse
        // overrides it from the next tick.
        download->SetAlpha(displayValues[1]);
    }

    // An empty second filename means a single picture, shown centred with the first texture.
    if (!files->picture2[0])
    {
        for (const char *id : {"Pic1Bg", "Pic1", "Pic2Bg", "Pic2"})
            if (MWinButton *picture = GetPicture(id))
                picture->Hide();
        for (const char *id : {"PicCen", "PicCenBg"})
            if (MWinButton *picture = GetPicture(id))
                picture->Show();
        if (MWinButton *centre = GetPicture("PicCen"))
        {
            if (first->IsLoaded())
                centre->SetCustomTexButTexture(first);
        }
        else
            DebugError(ENG_FUNC, "No center pic button");
    }
    // Runs after the shows and hides because it skips hidden pictures, so only the pictures in use
    // are remembered and scaled.
    FitPictures();
    // When the row's vars set hasAlpha, the background frames are hidden and only the pictures
    // show.
    if (vars->hasAlpha)
        for (const char *id : {"Pic1Bg", "Pic2Bg", "PicCenBg"})
            if (MWinButton *frame = GetPicture(id))
                frame->Hide();
    if (GameAdsGetNumIncluded() <= 1)
        for (MWinButton *step : {GetWidget(PREV), GetWidget(NEXT)})
            if (step)
                step->Hide();
}

bool GameAdsCC::ControlCB(MWinButton *button, _MWinButtonCallbackInfo *info)
{
    if (!button)
        return false;
    // The press is only recorded here, and TickCB acts on it at the next tick. A second press
    // before then replaces the first.
    pending = button;
    return true;
}

void GameAdsCC::TickCB()
{
    // A queued press takes the whole tick, so arrow keys and the pulse wait until the next one.
    if (pending)
    {
        MWinButton *button = pending;
        pending = nullptr;
        HandleButton(button);
        return;
    }
    // A key state above 1 is taken as a press. It is set to 0 so the same state doesn't step again
    // on the next tick.
    if (EngKeyStates[ENG_VK_LEFT] > 1)
    {
        EngKeyStates[ENG_VK_LEFT] = 0;
        ShowPrevAd();
        return;
    }
    if (EngKeyStates[ENG_VK_RIGHT] > 1)
    {
        EngKeyStates[ENG_VK_RIGHT] = 0;
        ShowNextAd();
        return;
    }
    if (download && download->IsVisible() && pulse)
    {
        // throbAngle advances by four times the frame time. A throb value t of 0 gives alpha 0.7,
        // and 1 gives 1.0.
        float t = EngMiscThrobTick(&throbAngle, 4.0f * EngFrameTiming.frameTime, nullptr);
        download->SetAlpha(0.7f + 0.3f * t);
    }
}

void GameAdsCC::HandleButton(MWinButton *button)
{
    // The checks run in this order. A download press does nothing if GameAdsCanDownload has turned
    // false since StartingCB.
    if (button == GetWidget(PREV))
        ShowPrevAd();
    else if (button == GetWidget(NEXT))
        ShowNextAd();
    else if (button == back || (window && button == window->GetHideButton()))
        GoBack();
    else if (button == GetWidget(TELL_A_FRIEND))
        GameAdsTellAFriend();
    else if (button == download && GameAdsCanDownload())
        GameAdsInstantDownload();
}

void GameAdsCC::ShowPrevAd()
{
    // The leaving row's graphics are released before the catalogue steps. StartingCB then rebuilds
    // the texts, pictures and buttons for the new row.
    ReleasePictures();
    GameAdsGoToPrevAd();
    StartingCB(nullptr);
}

void GameAdsCC::ShowNextAd()
{
    ReleasePictures();
    GameAdsGoToNextAd();
    StartingCB(nullptr);
}

void GameAdsCC::GoBack()
{
    // Cached pointers and a queued press are dropped, so nothing acts on this screen's widgets
    // after it goes.
    prev = next = back = download = nullptr;
    for (MWinButton *&picture : pictures)
        picture = nullptr;
    pending = nullptr;
    // Called before screens->GoBack while IsCurrent is still true, so the picture widgets'
    // textures are cleared too.
    ReleasePictures();
    if (MWinScreens *screens = GetScreens())
        screens->GoBack();
}
