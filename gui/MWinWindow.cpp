// Windows: creation from the create-info, the title bar and its two buttons, geometry
// and scaling, scrolling, input routing to buttons (hover, presses, Tab, Escape, Enter),
// the per-frame tick and drawing.
// Sections: construction / contents / geometry / scrolling / input / tick and drawing.
#include "MWinWindow.h"

#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngFont.h"
#include "EngGlobals.h"
#include "EngLanguages.h"
#include "EngMemory.h"
#include "EngMisc.h"
#include "EngTexture.h"
#include "MWin.h"

// ---- Construction ---------------------------------------------------------------------------

MWinWindow::MWinWindow(MWin *mwinPointer, const char *idText, MWinCollection *owner,
                       const _MWinWindowCreateInfo *createInfo)
    : mwin(mwinPointer), createdOk(0), collection(owner), shown(true), active(false), scaled(false), stretch(false),
      firstGroup(nullptr), lastGroup(nullptr), prev(nullptr), next(nullptr), hideButton(nullptr),
      extraButton(nullptr), escapeButton(nullptr), defaultButton(nullptr), controller(nullptr),
      textAlign(MWIN_ALIGN_LEFT), alphaOverride(false), fontNum(MWIN_FONT_NUM_DEFAULT), titleTexBut(-1),
      bodyTexBut(-1), dragging(false), scrollingOn(false)
{
    // The id buffer is emptied before the copy, so it already holds an empty string when
    // MWinCopyID runs.
    id[0] = 0;
    MWinCopyID(id, idText);
    titleText[0] = 0;
    titleToken[0] = 0;
    // All drag and scroll state starts at zero. Scrolling is off, both positions are 0, and no
    // thumb drag or page step is pending. HandleScrollPress reads a zero pageStep as "no page step
    // waiting for release".
    memset(dragMouse, 0, sizeof dragMouse);
    memset(dragWindow, 0, sizeof dragWindow);
    memset(scrollRange, 0, sizeof scrollRange);
    memset(scrollPos, 0, sizeof scrollPos);
    memset(thumbRect, 0, sizeof thumbRect);
    memset(trackRect, 0, sizeof trackRect);
    memset(thumbDrag, 0, sizeof thumbDrag);
    memset(thumbDragStartPos, 0, sizeof thumbDragStartPos);
    memset(thumbDragStartMouse, 0, sizeof thumbDragStartMouse);
    memset(pageStep, 0, sizeof pageStep);
    // The four rectangles start empty. SetArea, SetPosition and UpdateLayout, all reached from
    // ApplyCreateInfo below, fill them.
    titleBarRect = titleTextRect = designArea = drawArea = {0, 0, 0, 0};
    memset(custom, 0, sizeof custom);
    // The window scales only when the root scales and, if there is a collection, the collection
    // scales too. This must be set before ApplyCreateInfo, because SetArea and SetPosition read it
    // to turn design sizes into draw sizes.
    scaled = mwin && mwin->IsScaling() && (!collection || collection->IsScaling());
    // Every window starts with exactly one group. The title-bar buttons are created with
    // firstGroup as their group, and the AddButton and AddTabPanel forwards target it, so it must
    // exist before ApplyCreateInfo runs.
    firstGroup = lastGroup = new MWinGroup(mwin, this);
    // The window is marked created before the create-info is applied. A missing or corrected
    // create-info therefore still leaves a window that counts as created.
    createdOk = kCreatedOk;
    ApplyCreateInfo(createInfo);
}

// Groups are deleted here, but escapeButton and defaultButton are only cleared. The title-bar
// buttons are deleted separately from the group lists, because lookups and input walks handle them
// apart from the groups.
MWinWindow::~MWinWindow()
{
    // The root is told of the deletion first. The input walks in this file compare the root's
    // delete count before and after calls that can run callbacks.
    if (mwin)
        mwin->NoteDeletion();
    escapeButton = defaultButton = nullptr;
    // Groups are deleted from last to first. Each step cuts the new last group's forward link
    // before deleting the old one. If a group's predecessor does not point back to it, an IERR is
    // reported and the walk stops, leaving the rest of the chain in place.
    while (lastGroup)
    {
        MWinGroup *group = lastGroup;
        MWinGroup *before = group->GetPrev();
        if (before && before->GetNext() != group)
        {
            DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
            break;
        }
        lastGroup = before;
        if (before)
            before->SetLinks(before->GetPrev(), nullptr);
        delete group;
    }
    firstGroup = lastGroup = nullptr;
    // Releases any loaded custom body textures and zeroes their file records.
    ClearCustomStateTextures();
    delete hideButton;
    delete extraButton;
    hideButton = extraButton = nullptr;
    scroller.TurnOff();
    controller = nullptr;
    createdOk = 0;
    id[0] = 0;
    collection = nullptr;
}

void MWinWindow::ApplyCreateInfo(const _MWinWindowCreateInfo *createInfo)
{
    // Zeroing first means a null create-info leaves every other flag at 0: no title bar, no
    // title-bar buttons, drag mode 0. Only the fallback position and size are then set.
    memset(&info, 0, sizeof info);
    if (createInfo)
        info = *createInfo;
    else
    {
        DebugError(ENG_FUNC, "No info passed in");
        info.x = info.y = 10;
        info.w = info.h = 50;
    }
    // The copied title and token strings are forced to end inside their buffers before SetTitle or
    // SetTitleLanguageToken reads them.
    info.title[sizeof info.title - 1] = 0;
    info.titleToken[sizeof info.titleToken - 1] = 0;
    // Values above 1 are reset to 0. UpdateHideAndExtraButtons later sizes the extra button by
    // whether the value equals 1.
    if (info.hasExtraButton > 1)
    {
        DebugError(ENG_FUNC, "has_extra_button is %d - setting to 0.", info.hasExtraButton);
        info.hasExtraButton = 0;
    }
    // Both title-bar buttons are placed inside the title bar, so without a title bar they are
    // dropped rather than created.
    if (info.hasHideButton && !info.hasTitleBar)
    {
        DebugError(ENG_FUNC, "Hide button but no title bar");
        info.hasHideButton = 0;
    }
    if (info.hasExtraButton && !info.hasTitleBar)
    {
        DebugError(ENG_FUNC, "Extra button but no title bar");
        info.hasExtraButton = 0;
    }
    // A language token wins over the plain title. If the token cannot be resolved, the title ends
    // up empty, not info.title.
    if (info.titleToken[0])
        SetTitleLanguageToken(info.titleToken);
    else
        SetTitle(info.title);
    // An empty id in the create-info means the standard texture button or font for that slot.
    SetTitleTexBut(info.titleTexBut[0] ? info.titleTexBut : MWIN_TEXBUT_DEFAULT);
    SetBodyTexBut(info.bodyTexBut[0] ? info.bodyTexBut : MWIN_TEXBUT_DEFAULT);
    SetFont(info.font[0] ? info.font : MWIN_FONT_DEFAULT);
    // Title text always starts white, opaque, at unit scale and left-aligned. None of these come
    // from the create-info.
    SetTitleTextColour(1, 1, 1, 1);
    SetTitleTextScale(1, 1);
    textAlign = MWIN_ALIGN_LEFT;
    // The font is set before the buttons exist, so the SetFont call above forwards nothing. That
    // is why MakeTitleBarButtons passes the font to the hide button itself.
    MakeTitleBarButtons();
    // A size of zero or less becomes 100. With no create-info the fallback 50 by 50 is kept.
    float w = info.w > 0 ? info.w : 100.0f, h = info.h > 0 ? info.h : 100.0f;
    // These values stay only if GetVirtualSize does not write its outputs. Without a root it
    // writes 640 by 480 itself.
    float virtualW = 640.0f, virtualH = 480.0f;
    GetVirtualSize(&virtualW, &virtualH);
    // Example of MWIN_CENTRE on x: virtual width 640 and w 200 give x = (640 - 200) / 2 = 220.
    float x = info.x == MWIN_CENTRE ? (virtualW - w) / 2.0f : info.x;
    float y = info.y;
    if (info.y == MWIN_CENTRE)
    {
        float title = info.hasTitleBar ? GetLayoutSettings()->titleBarHeight : 0.0f;
        // Vertical centring counts the title bar, which sits above y. With height 480, h 200 and
        // title 30: y = (480 - 200 - 30) / 2 + 30 = 155. The bar spans 125 to 155 and the body 155
        // to 355, so the whole block is centred.
        y = (virtualH - h - title) / 2.0f + title;
    }
    // SetArea applies the title and minimum-size clamps, derives the draw area and positions every
    // group and title-bar button.
    SetArea(x, y, w, h);
}

void MWinWindow::MakeTitleBarButtons()
{
    if (info.hasHideButton)
    {
        // When a token is given, the button is created with empty text and the token then supplies
        // it.
        const char *text = info.hideToken[0] ? "" : info.hideText;
        hideButton = new MWinButton(mwin, MWIN_STD_HIDE_ID, firstGroup, MWIN_BUTTON_PUSH,
                                    info.hideTexBut[0] ? info.hideTexBut : MWIN_TEXBUT_DEFAULT, text, 0, 0, -1, -1);
        if (info.hideToken[0])
            hideButton->SetTextLanguageToken(info.hideToken);
        // The window's font was set before its buttons existed: the back button draws in it too.
        hideButton->SetFont(info.font[0] ? info.font : MWIN_FONT_DEFAULT);
    }
    if (info.hasExtraButton)
    {
        const char *text = info.extraToken[0] ? "" : info.extraText;
        // The extra button gets its own id, texture button and text, and sits in firstGroup like
        // the hide button.
        extraButton = new MWinButton(mwin, MWIN_STD_EXTRA_ID, firstGroup, MWIN_BUTTON_PUSH,
                                     info.extraTexBut[0] ? info.extraTexBut : MWIN_TEXBUT_DEFAULT, text, 0, 0, -1, -1);
        if (info.extraToken[0])
            extraButton->SetTextLanguageToken(info.extraToken);
    }
}

// ---- Contents ---------------------------------------------------------------------------------

MWinButton *MWinWindow::AddButton(const char *buttonId, _MWinButtonType kind, const char *texButId, const char *text,
                                  float x, float y, float w, float h)
{
    if (!firstGroup)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return nullptr;
    }
    return firstGroup->AddButton(buttonId, kind, texButId, text, x, y, w, h);
}

// Like the overload above, this only ever adds to the first group. Groups made by AddGroup need
// their own AddButton calls. After the destructor has run firstGroup is null, and NSTP is
// reported.
MWinButton *MWinWindow::AddButton(const char *buttonId, _MWinButtonType kind, const char *texButId, const char *text,
                                  float x, float y, float w, float h, MWinButtonCallbackFn callback, int a, int b)
{
    if (!firstGroup)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return nullptr;
    }
    return firstGroup->AddButton(buttonId, kind, texButId, text, x, y, w, h, callback, a, b);
}

// Tab panels, like buttons added through the window, always go into the first group.
MWinTabPanel *MWinWindow::AddTabPanel(const char *buttonId, const char *texButId, float x, float y, float w, float h)
{
    if (!firstGroup)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return nullptr;
    }
    return firstGroup->AddTabPanel(buttonId, texButId, x, y, w, h);
}

// New groups are appended at the end. Render walks groups first to last, so later groups draw on
// top. Input walks go last to first, so later groups also get input first.
MWinGroup *MWinWindow::AddGroup()
{
    MWinGroup *group = new MWinGroup(mwin, this);
    if (!lastGroup)
        firstGroup = lastGroup = group;
    else
    {
        // SetLinks takes (previous, next). The old last group keeps its previous link and gains
        // the new group as next.
        lastGroup->SetLinks(lastGroup->GetPrev(), group);
        group->SetLinks(lastGroup, nullptr);
        lastGroup = group;
    }
    return group;
}

// The controller is only stored here. FireTitleBarButton hands title-bar button presses to it.
void MWinWindow::SetController(MWinCollectionController *newController)
{
    controller = newController;
}

void MWinWindow::ClearController()
{
    controller = nullptr;
}

// A missing controller is reported through DebugFatalIfFalse only when report is true. Otherwise
// null is returned quietly.
MWinCollectionController *MWinWindow::GetController(bool report)
{
    if (!controller && report)
        DebugFatalIfFalse(false, "MWinWindow::GetController", "No controller");
    return controller;
}

// The collection is told which window answers Escape. A null button passes null to the collection.
void MWinWindow::SetEscapeButton(MWinButton *button)
{
    escapeButton = button;
    if (collection)
        collection->SetEscapeWindow(button ? this : nullptr);
}

void MWinWindow::SetDefaultButton(MWinButton *button)
{
    defaultButton = button;
}

// Drops any escape or default pointer to the given button. The collection's escape window is
// cleared only while it is this window.
void MWinWindow::ForgetButton(const MWinButton *button)
{
    if (escapeButton == button)
    {
        escapeButton = nullptr;
        if (collection && collection->GetEscapeWindow() == this)
            collection->SetEscapeWindow(nullptr);
    }
    if (defaultButton == button)
        defaultButton = nullptr;
}

// Clearing the token means RefreshLanguageTexts will not later replace this plain title.
void MWinWindow::SetTitle(const char *text)
{
    titleToken[0] = 0;
    titleText[0] = 0;
    if (text)
        EngSafeStrcpy(titleText, text, sizeof titleText);
}

// An empty or over-long token returns false with the token cleared and titleText left as it was.
// Otherwise the token is kept even when no text is found, so a later RefreshLanguageTexts can fill
// the title once languages load. Returns true only when text was found.
bool MWinWindow::SetTitleLanguageToken(const char *token)
{
    titleToken[0] = 0;
    if (!token || !token[0])
        return false;
    if (strlen(token) >= sizeof titleToken)
        return false;
    // The length was checked above, so the token and its terminator fit.
    strcpy(titleToken, token);
    const char *text = EngLanguagesAreLoaded() ? EngLanguagesGetStringForToken(token) : nullptr;
    titleText[0] = 0;
    if (text)
        EngSafeStrcpy(titleText, text, sizeof titleText);
    return text != nullptr;
}

void MWinWindow::RefreshLanguageTexts()
{
    if (titleToken[0])
    {
        // The token is copied out first because SetTitleLanguageToken empties titleToken before
        // reading its argument. Passing titleToken directly would look up an empty string.
        char token[MWIN_TOKEN_SIZE];
        strcpy(token, titleToken);
        SetTitleLanguageToken(token);
    }
    if (hideButton)
        hideButton->RefreshLanguageText();
    if (extraButton)
        extraButton->RefreshLanguageText();
    for (MWinGroup *group = firstGroup; group; group = group->GetNext())
        group->RefreshLanguageTexts();
}

// Stored for the title text in Render, and copied to the hide button's text by
// UpdateHideAndExtraButtons.
void MWinWindow::SetTitleTextColour(float r, float g, float b, float a)
{
    titleColour[0] = r;
    titleColour[1] = g;
    titleColour[2] = b;
    titleColour[3] = a;
}

// Also drives the hide button's text, which UpdateHideAndExtraButtons sets to 80% of this scale.
void MWinWindow::SetTitleTextScale(float x, float y)
{
    titleScale[0] = x;
    titleScale[1] = y;
}

// A factor of 1 does nothing until an override exists. Once on, the override stays on:
// SetAlpha(0.5) then SetAlpha(1) keeps the override with alpha 1. alphaColour is passed as the
// draw colour for the title and body and scales the title text's alpha.
void MWinWindow::SetAlpha(float factor)
{
    if (factor != 1.0f || alphaOverride)
    {
        alphaOverride = true;
        alphaColour[0] = alphaColour[1] = alphaColour[2] = 1.0f;
        alphaColour[3] = factor;
    }
}

// Null, empty or MWIN_TEXBUT_DEFAULT give the standard number for standardSlot. MWIN_TEXBUT_NONE
// gives -1 with ok true. Any other id is looked up, and a miss gives -1 with ok false. Without a
// root or textures, the result is -1.
int MWinWindow::TexButFromId(const char *texButId, int standardSlot, bool *ok)
{
    *ok = true;
    if (!texButId || !texButId[0] || strcmp(texButId, MWIN_TEXBUT_DEFAULT) == 0)
        return mwin && mwin->GetTextures() ? mwin->GetTextures()->GetStandardTexButNum(standardSlot) : -1;
    if (strcmp(texButId, MWIN_TEXBUT_NONE) == 0)
        return -1;
    int index = mwin && mwin->GetTextures() ? mwin->GetTextures()->GetTexButNum(texButId) : -1;
    if (index < 0)
    {
        DebugError(ENG_FUNC, "Texture button <%s> not found", texButId);
        *ok = false;
    }
    return index;
}

// Texture numbers can also be looked up again by CreateGraphics from the ids kept in info.
bool MWinWindow::SetTitleTexBut(const char *texButId)
{
    bool ok;
    titleTexBut = TexButFromId(texButId, MWIN_STD_WIN_TITLE, &ok);
    return ok;
}

bool MWinWindow::SetBodyTexBut(const char *texButId)
{
    bool ok;
    bodyTexBut = TexButFromId(texButId, MWIN_STD_WIN_BACK, &ok);
    return ok;
}

// An unknown font id falls back to the default number, returns false and is not passed to the hide
// button. A known id is passed on as it was given.
bool MWinWindow::SetFont(const char *fontId)
{
    if (!fontId || !fontId[0] || strcmp(fontId, MWIN_FONT_DEFAULT) == 0)
        fontNum = MWIN_FONT_NUM_DEFAULT;
    else if (strcmp(fontId, MWIN_FONT_NONE) == 0)
        fontNum = MWIN_FONT_NUM_NONE;
    else
    {
        fontNum = mwin && mwin->GetFonts() ? mwin->GetFonts()->GetFontNumFromID(fontId) : MWIN_FONT_NUM_NONE;
        if (fontNum == MWIN_FONT_NUM_NONE)
        {
            fontNum = MWIN_FONT_NUM_DEFAULT;
            return false;
        }
    }
    if (hideButton)
        hideButton->SetFont(fontId && fontId[0] ? fontId : MWIN_FONT_DEFAULT);
    return true;
}

// ---- Geometry ------------------------------------------------------------------------------------

int MWinWindow::GetScreenLayout()
{
    // A collection's layout takes precedence over the root's. Without a root, layout 0 is
    // reported.
    if (!mwin)
    {
        DebugError(ENG_FUNC, "No mwin");
        return 0;
    }
    if (!collection)
        return mwin->GetScreenLayout();
    return collection->GetScreenLayout();
}

// Null without a root. Callers treat a null layout as "no title bar height" or skip the layout
// step.
const _MWinLayoutSettings *MWinWindow::GetLayoutSettings()
{
    if (!mwin)
        return nullptr;
    return mwin->GetLayoutSettings(GetScreenLayout());
}

// Falls back to 640 by 480 when there is no root, writing only the outputs that are non-null.
void MWinWindow::GetVirtualSize(float *w, float *h)
{
    if (!mwin)
    {
        DebugError(ENG_FUNC, "No mwin");
        if (w)
            *w = 640.0f;
        if (h)
            *h = 480.0f;
        return;
    }
    mwin->GetVirtualSize(w, h);
}

// With a title bar, y is raised to at least the bar height, so the bar drawn above y stays on
// screen. For example, bar 30 and y 10 give y 30. Width and height are kept at least 1. The draw
// size is the design size times the root's scale when scaled.
void MWinWindow::SetArea(float x, float y, float w, float h)
{
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    float title = info.hasTitleBar && layout ? layout->titleBarHeight : 0.0f;
    if (info.hasTitleBar && y < title)
        y = title;
    if (w < 1.0f)
        w = 1.0f;
    if (h < 1.0f)
        h = 1.0f;
    designArea.w = w;
    designArea.h = h;
    drawArea.w = scaled && mwin ? w * mwin->GetHorizontalScaleIfScaled() : w;
    drawArea.h = scaled && mwin ? h * mwin->GetVerticalScaleIfScaled() : h;
    SetPosition(x, y);
}

// The design position is kept as given. When scaled, the draw position comes from
// MWinCentreOffsetX and MWinCentreOffsetY with the design size. UpdateLayout must run before
// UpdateGroupPositions, because the title-bar buttons are placed from titleBarRect.
void MWinWindow::SetPosition(float x, float y)
{
    designArea.x = x;
    designArea.y = y;
    drawArea.x = scaled ? MWinCentreOffsetX(x, designArea.w) : x;
    drawArea.y = scaled ? MWinCentreOffsetY(y, designArea.h) : y;
    UpdateLayout();
    UpdateGroupPositions();
}

// Group contents are positioned first. The title-bar buttons follow because they depend on the
// scroll offset and titleBarRect, not on groups.
void MWinWindow::UpdateGroupPositions()
{
    for (MWinGroup *group = firstGroup; group; group = group->GetNext())
        group->UpdatePositions();
    UpdateHideAndExtraButtons();
}

// titleBarRect is relative to the draw area's origin and sits above it at y = -height. Without a
// layout it is 30 high. When either title-bar button exists, the text rectangle loses the button
// width plus margin on both sides. Example: width 300, margin 4, button 20 gives an inset of 24,
// so x is 24 and w is 252.
void MWinWindow::UpdateLayout()
{
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    float title = layout ? layout->titleBarHeight : 30.0f;
    titleBarRect = {0, -title, drawArea.w, title};
    titleTextRect = titleBarRect;
    if (layout && (hideButton || extraButton))
    {
        float inset = layout->titleButtonMargin + layout->titleButtonWidth;
        titleTextRect.x += inset;
        titleTextRect.w -= 2.0f * inset;
    }
    UpdateScrollGeometry();
}

void MWinWindow::UpdateHideAndExtraButtons()
{
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    if (!layout)
        return;
    // The title button slot is width w and height h from the layout. It sits margin in from the
    // chosen side and is centred on the bar with the layout's offset.
    float w = layout->titleButtonWidth, h = layout->titleButtonHeight, margin = layout->titleButtonMargin;
    float centreY = titleBarRect.y + titleBarRect.h / 2.0f + layout->titleButtonOffsetY;
    // Title-bar buttons keep their place whatever the content's scroll offset.
    float y = centreY - h / 2.0f + scrollPos[1];
    float leftX = margin + scrollPos[0], rightX = drawArea.w - margin - w + scrollPos[0];
    // Side 1 puts the hide button on the right. The extra button always takes the other side.
    bool hideRight = layout->titleButtonSide == 1;
    if (hideButton)
    {
        hideButton->SetArea(hideRight ? rightX : leftX, y, w, h);
        // The hide button's text follows the title: 80% of its scale and the same colour, set
        // again on every layout pass.
        float scale = 0.8f * titleScale[1];
        hideButton->SetTextScale(0.8f * titleScale[0], scale);
        hideButton->SetTextColourRGBA(titleColour[0], titleColour[1], titleColour[2], titleColour[3]);
    }
    if (extraButton)
    {
        // The extra button is shrunk and centred in its slot: 80% when hasExtraButton is 1,
        // otherwise 60%. A 20 by 20 slot at 80% gives 16 by 16, offset 2 on each side.
        float shrink = info.hasExtraButton == 1 ? 0.8f : 0.6f;
        float ew = w * shrink, eh = h * shrink;
        float x = hideRight ? leftX : rightX;
        extraButton->SetArea(x + (w - ew) / 2.0f, y + (h - eh) / 2.0f, ew, eh);
    }
}

// buttons is a null-terminated array. Only visible buttons count toward the bounding box and move,
// and the relative layout between them is kept. False when the array is null or no button is
// visible.
bool MWinWindow::CenterGroupOfButtons(MWinButton **buttons, bool horizontally, bool vertically)
{
    if (!buttons)
    {
        DebugError(ENG_FUNC, "No buttons");
        return false;
    }
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (MWinButton **b = buttons; *b; b++)
    {
        if (!(*b)->IsVisible())
            continue;
        const _Dimension *a = (*b)->GetAreaP();
        left = a->x < left ? a->x : left;
        top = a->y < top ? a->y : top;
        right = a->x + a->w > right ? a->x + a->w : right;
        bottom = a->y + a->h > bottom ? a->y + a->h : bottom;
    }
    // Still true only when no visible button updated the sentinels, which start inverted.
    if (right < left)
        return false;
    float title = info.hasTitleBar && GetLayoutSettings() ? GetLayoutSettings()->titleBarHeight : 0.0f;
    // Example: design width 300 and buttons spanning 50 to 150 give dx = (300 - 100) / 2 - 50 =
    // 50, so the group moves to 100 to 200. Vertically the result is also moved up by half the
    // title bar height.
    float dx = horizontally ? (designArea.w - (right - left)) / 2.0f - left : 0.0f;
    float dy = vertically ? (designArea.h - (bottom - top)) / 2.0f - top - title / 2.0f : 0.0f;
    for (MWinButton **b = buttons; *b; b++)
        if ((*b)->IsVisible())
            (*b)->SetPosition((*b)->GetAreaP()->x + dx, (*b)->GetAreaP()->y + dy);
    return true;
}

// ---- Scrolling --------------------------------------------------------------------------------------

void MWinWindow::SetScrollSize(float xRange, float yRange)
{
    // Negative ranges count as 0, and scrolling is on when either axis has range. Turning it off
    // resets the position and stops the scroller. On large-screen devices the scroller is turned
    // on with a copy of the draw area, with each axis enabled when its range is positive. In every
    // case the current position is then clamped into the new range.
    scrollRange[0] = xRange > 0 ? xRange : 0.0f;
    scrollRange[1] = yRange > 0 ? yRange : 0.0f;
    scrollingOn = scrollRange[0] > 0 || scrollRange[1] > 0;
    if (!scrollingOn)
    {
        scrollPos[0] = scrollPos[1] = 0.0f;
        scroller.TurnOff();
    }
    else if (EngMiscIsLargeScreenDevice())
    {
        _Dimension area = drawArea;
        scroller.TurnOn(&area, true, scrollRange[0] > 0, scrollPos[0], 0, scrollRange[0], scrollRange[0], 0, true,
                        scrollRange[1] > 0, scrollPos[1], 0, scrollRange[1], scrollRange[1], 0, true, 3.0f);
    }
    SetScrollPosition(scrollPos[0], scrollPos[1]);
}

// Each axis is clamped to 0 through its range, so a zero range pins it at 0. Groups and title-bar
// buttons are then repositioned, and a redraw is requested.
void MWinWindow::SetScrollPosition(float x, float y)
{
    float wanted[2] = {x, y};
    for (int axis = 0; axis < 2; axis++)
    {
        float value = wanted[axis];
        if (value > scrollRange[axis])
            value = scrollRange[axis];
        if (value < 0)
            value = 0;
        scrollPos[axis] = value;
    }
    UpdateScrollGeometry();
    UpdateGroupPositions();
    if (mwin)
        mwin->RequestRedraw();
}

// Does nothing while scrolling is off, so the track and thumb rectangles keep their last values.
// Unlike titleBarRect, these rectangles are in absolute draw coordinates.
void MWinWindow::UpdateScrollGeometry()
{
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    if (!layout || !scrollingOn)
        return;
    float barW = layout->vScrollbarWidth, thumbW = layout->vScrollThumbWidth;
    float barH = layout->hScrollbarHeight, thumbH = layout->hScrollThumbHeight;
    // Horizontal track along the bottom, vertical along the right edge (absolute).
    float hLength = drawArea.w - (scrollRange[1] > 0 ? barW : 0.0f);
    float vLength = drawArea.h - (scrollRange[0] > 0 ? barH : 0.0f);
    // When both axes scroll, each track is shortened by the other's bar width so the two do not
    // overlap in the corner.
    trackRect[0] = {drawArea.x, drawArea.y + drawArea.h - barH, hLength, barH};
    trackRect[1] = {drawArea.x + drawArea.w - barW, drawArea.y, barW, vLength};
    float visible[2] = {hLength, vLength};
    for (int axis = 0; axis < 2; axis++)
    {
        float track = axis == 0 ? trackRect[0].w : trackRect[1].h;
        // The thumb length is the visible share of the content. Track 400 with range 600 gives 400
        // * 400 / 1000 = 160. At position 300 the thumb starts (400 - 160) * 300 / 600 = 120 along
        // the track.
        float length = scrollRange[axis] > 0 ? track * visible[axis] / (visible[axis] + scrollRange[axis]) : track;
        float start = (axis == 0 ? trackRect[0].x : trackRect[1].y) +
                      (scrollRange[axis] > 0 ? (track - length) * scrollPos[axis] / scrollRange[axis] : 0.0f);
        if (axis == 0)
            thumbRect[0] = {start, trackRect[0].y + (barH - thumbH) / 2.0f, length, thumbH};
        else
            thumbRect[1] = {trackRect[1].x + (barW - thumbW) / 2.0f, start, thumbW, length};
    }
}

// Pressing on a thumb starts a drag. Pressing elsewhere on a track only records the page direction
// from where the pointer was relative to the thumb. The page move is applied on release, by one
// track length. Axis 0 is tested first and the first hit ends the search.
bool MWinWindow::HandleScrollPress(bool pressed)
{
    if (!scrollingOn || !mwin)
        return false;
    if (!pressed)
    {
        bool taken = false;
        for (int axis = 0; axis < 2; axis++)
        {
            if (thumbDrag[axis])
            {
                thumbDrag[axis] = false;
                taken = true;
            }
            if (pageStep[axis])
            {
                float visible = axis == 0 ? trackRect[0].w : trackRect[1].h;
                float pos[2] = {scrollPos[0], scrollPos[1]};
                // Example: track 400, position 100 and step +1 ask for 500, which
                // SetScrollPosition clamps to the range. The step is cleared so one press pages
                // once.
                pos[axis] += pageStep[axis] * visible;
                pageStep[axis] = 0;
                SetScrollPosition(pos[0], pos[1]);
                taken = true;
            }
        }
        return taken;
    }
    for (int axis = 0; axis < 2; axis++)
    {
        if (scrollRange[axis] <= 0)
            continue;
        if (mwin->IsMouseInArea(&thumbRect[axis]))
        {
            thumbDrag[axis] = true;
            thumbDragStartPos[axis] = scrollPos[axis];
            thumbDragStartMouse[axis] = axis == 0 ? mwin->GetMouseX() : mwin->GetMouseY();
            return true;
        }
        if (mwin->IsMouseInArea(&trackRect[axis]))
        {
            float mouse = axis == 0 ? mwin->GetMouseX() : mwin->GetMouseY();
            float thumbStart = axis == 0 ? thumbRect[0].x : thumbRect[1].y;
            pageStep[axis] = mouse < thumbStart ? -1 : 1;
            return true;
        }
    }
    return false;
}

// Only the first dragging axis is handled. The position is the drag-start position plus the mouse
// movement scaled by range over the free track length. With free length 240 and range 600, moving
// 60 pixels scrolls 150. With no free length the position is only applied again.
bool MWinWindow::HandleScrollMouseMove()
{
    if (!scrollingOn || !mwin)
        return false;
    for (int axis = 0; axis < 2; axis++)
    {
        if (!thumbDrag[axis])
            continue;
        float track = axis == 0 ? trackRect[0].w - thumbRect[0].w : trackRect[1].h - thumbRect[1].h;
        float mouse = axis == 0 ? mwin->GetMouseX() : mwin->GetMouseY();
        float pos[2] = {scrollPos[0], scrollPos[1]};
        if (track > 0)
            pos[axis] = thumbDragStartPos[axis] + (mouse - thumbDragStartMouse[axis]) * scrollRange[axis] / track;
        SetScrollPosition(pos[0], pos[1]);
        return true;
    }
    return false;
}

// Relies on Render having checked the root and its textures. The thumb is drawn in state 2 while
// it is being dragged.
void MWinWindow::RenderScrollbars()
{
    MWinTextures *textures = mwin->GetTextures();
    if (scrollRange[0] > 0)
    {
        textures->DrawTexBut(textures->GetStandardTexButNum(MWIN_STD_SCROLL_BACK), 0, &trackRect[0], nullptr);
        textures->DrawTexBut(textures->GetStandardTexButNum(MWIN_STD_SCROLL_BUTTON), thumbDrag[0] ? 2 : 0,
                             &thumbRect[0], nullptr);
    }
    if (scrollRange[1] > 0)
    {
        textures->DrawTexBut(textures->GetStandardTexButNum(MWIN_STD_VSCROLL_BACK), 0, &trackRect[1], nullptr);
        textures->DrawTexBut(textures->GetStandardTexButNum(MWIN_STD_VSCROLL_BUTTON), thumbDrag[1] ? 2 : 0,
                             &thumbRect[1], nullptr);
    }
}

// ---- State and lookups -----------------------------------------------------------------------------

void MWinWindow::Show()
{
    // The collection is notified on every call, even if the window was already shown.
    shown = true;
    if (collection)
        collection->WindowsChanged();
}

void MWinWindow::Hide()
{
    // Hover is dropped before the window is marked hidden, so buttons get their lose-hover
    // handling while the window still counts as shown.
    LoseAllHover();
    shown = false;
    if (collection)
        collection->WindowsChanged();
}

void MWinWindow::Activate()
{
    // The mouse move is handled at once, so hover matches the pointer as soon as the window
    // becomes active.
    active = true;
    HandleMouseMove();
}

void MWinWindow::Deactivate()
{
    // Deactivating also ends any window drag in progress.
    active = false;
    dragging = false;
}

void MWinWindow::LoseAllHover()
{
    // Title-bar buttons are unpressed only when hovered, but every group button is unpressed. Each
    // lose-hover call may run a callback, so the walk stops as soon as the root's delete count
    // changes.
    if (!mwin)
        return;
    MWin *root = mwin;
    uint32_t deletions = root->GetDeleteCount();
    for (MWinButton *b : {hideButton, extraButton})
        if (b && b->HasHoverOrFocus())
        {
            b->SetPressed(false);
            b->LoseHoverOrFocus();
            if (root->GetDeleteCount() != deletions)
                return;
        }
    for (MWinGroup *group = lastGroup; group; group = group->GetPrev())
        for (MWinButton *button = group->GetLastButton(); button; button = button->GetPrev())
        {
            button->SetPressed(false);
            if (button->HasHoverOrFocus())
            {
                button->LoseHoverOrFocus();
                if (root->GetDeleteCount() != deletions)
                    return;
            }
        }
}

// True when the pointer is over the body, or over the title bar above it when there is one. Hidden
// windows never report the mouse.
bool MWinWindow::IsMouseOver()
{
    if (!mwin || !shown)
        return false;
    if (mwin->IsMouseInArea(&drawArea))
        return true;
    if (!info.hasTitleBar)
        return false;
    _Dimension title = {drawArea.x, drawArea.y + titleBarRect.y, titleBarRect.w, titleBarRect.h};
    return mwin->IsMouseInArea(&title);
}

// Returns the first group's first button only. It does not look at later groups or at the
// title-bar buttons.
MWinButton *MWinWindow::GetFirstButton()
{
    if (!firstGroup)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return nullptr;
    }
    return firstGroup->GetFirstButton();
}

// Returns the first button with hover or focus, searching last group to first and last button to
// first, which is topmost in draw order. Hidden groups are skipped and title-bar buttons are not
// considered. A broken group or button chain is reported and ends the search with null.
MWinButton *MWinWindow::GetActiveButton()
{
    for (MWinGroup *group = lastGroup; group; group = group->GetPrev())
    {
        if (!group->IsCreatedOk())
        {
            DebugError(ENG_FUNC, "Group not created ok.");
            return nullptr;
        }
        if (group->GetPrev() && group->GetPrev()->GetNext() != group)
        {
            DebugError(ENG_FUNC, "Group pointers not ok.");
            return nullptr;
        }
        if (!group->IsShown())
            continue;
        for (MWinButton *button = group->GetLastButton(); button; button = button->GetPrev())
        {
            if (!button->IsSetUp())
            {
                DebugError(ENG_FUNC, "Button not created ok.");
                return nullptr;
            }
            if (button->GetPrev() && button->GetPrev()->GetNext() != button)
            {
                DebugError(ENG_FUNC, "Button pointers not ok.");
                return nullptr;
            }
            if (button->HasHoverOrFocus())
                return button;
        }
    }
    return nullptr;
}

// The title-bar buttons are checked first, then the groups in order. With duplicate ids, the first
// match wins.
MWinButton *MWinWindow::GetButtonFromID(const char *buttonId, bool report)
{
    if (MWinIsIDEmpty(buttonId))
    {
        if (report)
            DebugError(ENG_FUNC, "No Button ID");
        return nullptr;
    }
    if (hideButton && MWinIDsEqual(hideButton->GetID(), buttonId))
        return hideButton;
    if (extraButton && MWinIDsEqual(extraButton->GetID(), buttonId))
        return extraButton;
    for (MWinGroup *group = firstGroup; group; group = group->GetNext())
        for (MWinButton *button = group->GetFirstButton(); button; button = button->GetNext())
            if (MWinIDsEqual(button->GetID(), buttonId))
                return button;
    if (report)
        DebugError(ENG_FUNC, "Button <%s> not found in window <%s> of collection <%s>", buttonId, id,
                   collection ? collection->GetID() : "(none)");
    return nullptr;
}

// The callback is queued as a root message rather than called here. A hidden button fails, with a
// report only if asked. A disabled button fails without a report. Otherwise the result is whatever
// the queue returns.
bool MWinWindow::SendButtonCallCallbackMessage(MWinButton *button, bool report)
{
    if (!button || button->GetWindow() != this || !collection || !mwin)
    {
        DebugError(ENG_FUNC, "Invalid button");
        return false;
    }
    if (!button->IsVisible())
    {
        if (report)
            DebugError(ENG_FUNC, "Button [%s] is not shown.", button->GetID());
        return false;
    }
    if (!button->IsEnabled())
        return false;
    return mwin->AddMessageToQueue(collection->GetID(), id, button->GetID(), MWIN_MSG_CALL_CALLBACK, button);
}

// ---- Input --------------------------------------------------------------------------------------------

bool MWinWindow::HandleMouseMove()
{
    // Order of handling: an active drag, then a capturing button, then title-bar hover, then group
    // hover, and finally passing the move to the active button.
    if (!mwin)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return false;
    }
    const _MWinLayoutSettings *layout = GetLayoutSettings();
    if (!shown || !layout)
        return false;
    if (dragging)
    {
        float virtualW, virtualH;
        GetVirtualSize(&virtualW, &virtualH);
        // The window keeps the pointer's offset from its corner and is clamped to the virtual
        // screen. The right and bottom edges are clamped before the left and top, so an oversized
        // window stays pinned at the left and title edge. Example: width 640, window width 200 and
        // an asked-for x of 500 give x 440.
        float x = mwin->GetMouseX() - dragMouse[0] + dragWindow[0];
        float y = mwin->GetMouseY() - dragMouse[1] + dragWindow[1];
        float top = info.hasTitleBar ? layout->titleBarHeight : 0.0f;
        if (x + designArea.w > virtualW)
            x = virtualW - designArea.w;
        if (y + designArea.h > virtualH)
            y = virtualH - designArea.h;
        if (x < 0)
            x = 0;
        if (y < top)
            y = top;
        SetPosition(x, y);
        return true;
    }
    MWinButton *activeButton = GetActiveButton();
    if (activeButton && activeButton->IsCapturingInput())
    {
        activeButton->MouseMove();
        return true;
    }
    // Walks that call out keep the root in a local: a callback may delete this window.
    MWin *root = mwin;
    uint32_t deletions = root->GetDeleteCount();
    // Title-bar buttons gain hover without a sound. Losing hover unpresses them and may run a
    // callback, so the walk stops if the delete count changes.
    for (MWinButton *b : {hideButton, extraButton})
    {
        if (!b || !b->IsVisible() || !b->IsEnabled())
            continue;
        if (b->IsMouseOver())
        {
            if (!b->HasHoverOrFocus())
                b->GainHoverOrFocus();
        }
        else if (b->HasHoverOrFocus())
        {
            b->SetPressed(false);
            b->LoseHoverOrFocus();
            if (root->GetDeleteCount() != deletions)
                return true;
        }
    }
    bool gained = false;
    for (MWinGroup *group = lastGroup; group; group = group->GetPrev())
    {
        if (!group->IsShown())
            continue;
        for (MWinButton *button = group->GetLastButton(); button; button = button->GetPrev())
        {
            // Every button not under the pointer is unpressed, even one without hover.
            bool over = button->IsVisible() && button->IsMouseOver();
            if (!over)
            {
                button->SetPressed(false);
                if (button->HasHoverOrFocus())
                {
                    button->LoseHoverOrFocus();
                    // A callback may have changed the screen: stop before following a link.
                    if (root->GetDeleteCount() != deletions)
                        return true;
                }
            }
            else if (!button->HasHoverOrFocus())
            {
                button->GainHoverOrFocus();
                gained = true;
                // The hover sound plays only on devices that are not large-screen, and only for
                // enabled buttons that can take focus.
                if (!EngMiscIsLargeScreenDevice() && button->IsEnabled() && button->CanTakeFocus())
                    mwin->PlaySound(MWIN_SOUND_HOVER);
            }
        }
    }
    // When a button newly gained hover, the move is not passed on and false is returned.
    if (gained)
        return false;
    activeButton = GetActiveButton();
    if (activeButton)
    {
        activeButton->MouseMove();
        return true;
    }
    return false;
}

// The collection and window ids are copied before the callback, which may delete either. The fired
// sound plays only if the callback handled the press, this same window can still be found by those
// ids, and the desktop state is unchanged.
bool MWinWindow::FireTitleBarButton(MWinButton *button)
{
    if (!controller || !mwin || !collection)
        return false;
    char collectionId[MWIN_ID_SIZE], windowId[MWIN_ID_SIZE];
    strcpy(collectionId, collection->GetID());
    strcpy(windowId, id);
    MWinDesktop *desktop = mwin->GetDesktop();
    uint32_t before = desktop ? desktop->GetState() : 0;
    _MWinButtonCallbackInfo callbackInfo;
    button->FillCallbackInfo(&callbackInfo);
    MWin *root = mwin;
    bool handled = controller->ControlCB(button, &callbackInfo);
    if (handled && root->GetWindowFromIDs(collectionId, windowId, false) == this && desktop &&
        desktop->GetState() == before)
        root->PlaySound(MWIN_SOUND_FIRED);
    return handled;
}

// Order of handling: a drag in progress takes every button event until button 0 is released. Then
// come scrollbars, the title-bar buttons, the release holder, a capturing button, the group walk,
// and finally starting a drag. Any event over a visible title-bar button is taken, but it fires
// only on a button-0 release after a press, while hovered and enabled.
bool MWinWindow::HandleButtonPressed(int which, bool pressed, int flag, bool skipScrollbars)
{
    if (!mwin)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("NSTP"));
        return false;
    }
    if (!shown)
        return false;
    if (dragging)
    {
        if (which == 0 && !pressed)
            dragging = false;
        return true;
    }
    if (!skipScrollbars && which == 0 && HandleScrollPress(pressed))
        return true;
    for (MWinButton *b : {hideButton, extraButton})
    {
        if (!b || !b->IsVisible() || !b->IsMouseOver())
            continue;
        if (which == 0 && pressed)
            b->SetPressed(true);
        else if (which == 0 && !pressed)
        {
            bool wasPressed = b->IsPressed();
            b->SetPressed(false);
            if (wasPressed && b->HasHoverOrFocus() && b->IsEnabled())
                FireTitleBarButton(b);
        }
        return true;
    }
    MWinButton *activeButton = GetActiveButton();
    if (!pressed)
    {
        // The release goes to the button the press went to (a label over it lets the
        // press through to the button below), else to the active button.
        MWinButton *holder = nullptr;
        // The holder search covers hidden groups too and takes the topmost button that is pressed
        // or has a capture state.
        for (MWinGroup *group = lastGroup; group && !holder; group = group->GetPrev())
            for (MWinButton *button = group->GetLastButton(); button && !holder; button = button->GetPrev())
                if (button->IsPressed() || button->GetCaptureState())
                    holder = button;
        if (holder || activeButton)
            return (holder ? holder : activeButton)->MouseButtonPressed(which, false, flag);
    }
    if (pressed && activeButton && activeButton->IsCapturingInput())
        return activeButton->MouseButtonPressed(which, true, flag);
    MWin *root = mwin;
    uint32_t deletions = root->GetDeleteCount();
    // A hovered button that declines the event is passed over, and the walk goes on to buttons
    // below it. Buttons no longer under the pointer lose hover along the way.
    for (MWinGroup *group = lastGroup; group; group = group->GetPrev())
    {
        if (!group->IsShown())
            continue;
        for (MWinButton *button = group->GetLastButton(); button; button = button->GetPrev())
        {
            if (button->IsVisible() && button->IsMouseOver())
            {
                if (button->MouseButtonPressed(which, pressed, flag))
                    return true;
                if (root->GetDeleteCount() != deletions || !root->IsOn())
                    return true;
            }
            else if (button->HasHoverOrFocus() && !button->IsMouseOver())
            {
                button->LoseHoverOrFocus();
                if (root->GetDeleteCount() != deletions)
                    return true;
            }
        }
    }
    if (which == 0 && pressed)
    {
        _Dimension title = {drawArea.x, drawArea.y + titleBarRect.y, titleBarRect.w, titleBarRect.h};
        // Drag mode 2 drags from anywhere a button did not take the press. Mode 1 drags only from
        // the title bar. The window's design position and the pointer are recorded for
        // HandleMouseMove.
        if (info.dragMode == 2 || (info.dragMode == 1 && info.hasTitleBar && mwin->IsMouseInArea(&title)))
        {
            dragging = true;
            dragMouse[0] = mwin->GetMouseX();
            dragMouse[1] = mwin->GetMouseY();
            dragWindow[0] = designArea.x;
            dragWindow[1] = designArea.y;
            return true;
        }
    }
    return false;
}

// Uses the root without a null check. HandleKeyDown, its caller here, has checked it. Keys are
// refused while text editing is active or the active button captures input.
bool MWinWindow::CanAnswerKey(MWinButton *button)
{
    if (!button || !button->IsVisible() || !button->IsEnabled())
        return false;
    if (mwin->IsTextEditActive())
        return false;
    MWinButton *activeButton = GetActiveButton();
    return !(activeButton && activeButton->IsCapturingInput());
}

// Steps within the button's own group first, without checking that the group is shown. It then
// moves through shown groups, wrapping from the end of the list to the start. With a single group
// the wrap comes back to that group's first button. The loop over groups is bounded at 1,000
// steps.
MWinButton *MWinWindow::StepButton(MWinButton *from, bool backward)
{
    if (!from)
        return nullptr;
    MWinButton *step = backward ? from->GetPrev() : from->GetNext();
    if (step)
        return step;
    MWinGroup *group = from->GetGroup();
    for (int i = 0; i < 1000 && group; i++)
    {
        group = backward ? group->GetPrev() : group->GetNext();
        if (!group)
            group = backward ? lastGroup : firstGroup;
        if (!group->IsShown())
            continue;
        step = backward ? group->GetLastButton() : group->GetFirstButton();
        if (step)
            return step;
    }
    return nullptr;
}

bool MWinWindow::KeyTabs(bool backward)
{
    MWinButton *activeButton = GetActiveButton();
    MWinButton *from = activeButton;
    MWinButton *found = nullptr;
    if (!from)
    {
        // The walk starts at the window's first button (its last one going backward),
        // past groups that have none.
        for (MWinGroup *group = backward ? lastGroup : firstGroup; group && !from;
             group = backward ? group->GetPrev() : group->GetNext())
            from = backward ? group->GetLastButton() : group->GetFirstButton();
        // A starting button that cannot take focus is not chosen, and the walk below steps on from
        // it.
        if (from && from->CanTakeFocus())
            found = from;
    }
    // The walk ends without a button after 1,000 steps, or at once when no shown group
    // has a button to step to.
    MWinButton *b = from;
    for (int steps = 0; !found && b && steps < 1000; steps++)
    {
        b = StepButton(b, backward);
        if (b && b->CanTakeFocus())
            found = b;
    }
    if (!found)
    {
        DebugError(ENG_FUNC, backward ? "Coult not get prev button" : "Could not get next button");
        return true;
    }
    MWin *root = mwin;
    uint32_t deletions = root->GetDeleteCount();
    // The old focus is dropped before the pointer moves, and a deletion from its callback ends the
    // key.
    if (activeButton && activeButton != found)
    {
        activeButton->LoseHoverOrFocus();
        if (root->GetDeleteCount() != deletions)
            return true;
    }
    // The target is the centre of the button's screen area.
    const _Dimension *screen = found->GetScreenAreaP();
    // The pointer goes to the button and the move is answered at once, so hover and focus
    // follow without waiting for the window system's own mouse-move event.
    root->MoveMouseToVirtual(screen->x + screen->w / 2.0f, screen->y + screen->h / 2.0f);
    if (root->GetDeleteCount() != deletions)
        return true;
    // A text-edit button that has focus after the move and is not yet editing is sent key 13.
    if (found->GetType() == MWIN_BUTTON_TEXT_EDIT && !found->IsEditing() && found->HasHoverOrFocus())
        found->KeyDown(13);
    return true;
}

bool MWinWindow::HandleKeyDown(int key)
{
    // Nothing is handled while the window is hidden, there is no root, or EngKeyStates[18] is
    // above 1.
    if (!shown || !mwin || EngKeyStates[18] > 1)
        return false;
    if (key == 27)
    {
        // Escape goes to the escape button, or else to the hide button, when either can answer.
        // The key's state entry is zeroed before the callback message is queued. With no answering
        // button, Escape falls through to the hovered buttons below, and so does an Enter with no
        // answering default button.
        MWinButton *target = CanAnswerKey(escapeButton) ? escapeButton : (CanAnswerKey(hideButton) ? hideButton : nullptr);
        if (target)
        {
            EngKeyStates[27] = 0;
            SendButtonCallCallbackMessage(target, true);
            return true;
        }
    }
    else if (key == 13 && CanAnswerKey(defaultButton))
    {
        EngKeyStates[13] = 0;
        SendButtonCallCallbackMessage(defaultButton, true);
        return true;
    }
    else if (key == 9)
        return KeyTabs(EngKeyStates[16] > 1);
    MWin *root = mwin;
    uint32_t deletions = root->GetDeleteCount();
    // Keys go to buttons with hover or focus in shown groups, topmost first, until one takes the
    // key. A deletion or a root that has turned off ends the walk with false.
    for (MWinGroup *group = lastGroup; group; group = group->GetPrev())
    {
        if (!group->IsShown())
            continue;
        for (MWinButton *button = group->GetLastButton(); button; button = button->GetPrev())
        {
            if (!button->HasHoverOrFocus())
                continue;
            if (button->KeyDown(key))
                return true;
            if (root->GetDeleteCount() != deletions || !root->IsOn())
                return false;
        }
    }
    return false;
}

bool MWinWindow::HandleKeyDownChar(unsigned char c)
{
    // Characters, key releases and double clicks below go only to the active button, and only
    // while the window is shown.
    MWinButton *button = shown ? GetActiveButton() : nullptr;
    return button ? button->KeyDownChar(c) : false;
}

bool MWinWindow::HandleKeyUp(int key)
{
    MWinButton *button = shown ? GetActiveButton() : nullptr;
    return button ? button->KeyUp(key) : false;
}

bool MWinWindow::HandleDoubleClick(int which)
{
    MWinButton *button = shown ? GetActiveButton() : nullptr;
    return button ? button->MouseDoubleClicked(which) : false;
}

// The active button gets the wheel first, and its result is returned even when false. Otherwise
// the wheel scrolls only the vertical axis, and not during a thumb drag.
bool MWinWindow::HandleMouseWheel(int delta)
{
    if (!shown)
        return false;
    MWinButton *button = GetActiveButton();
    if (button)
        return button->MouseWheel(delta);
    // Example: delta 1 with range 500 moves up by 10. The result is clamped by SetScrollPosition.
    if (!scrollingOn || scrollRange[1] <= 0 || thumbDrag[0] || thumbDrag[1])
        return false;
    // Away from the player scrolls up: 2 % of the range per notch.
    SetScrollPosition(scrollPos[0], scrollPos[1] - delta * scrollRange[1] * 0.02f);
    return true;
}

// ---- Tick and drawing ------------------------------------------------------------------------------

bool MWinWindow::Tick()
{
    // Returns true when the kinetic scroller moved or any enabled button's UpdateKind reported a
    // change. If a deletion happens during the button walk, it returns true at once.
    if (!shown || !mwin)
        return false;
    bool changed = false;
    if (scroller.IsOn())
    {
        changed = scroller.Tick();
        if (changed)
            SetScrollPosition(scroller.GetPositionX(), scroller.GetPositionY());
    }
    MWin *root = mwin;
    uint32_t deletions = root->GetDeleteCount();
    // Disabled buttons are not updated.
    for (MWinGroup *group = firstGroup; group; group = group->GetNext())
        for (MWinButton *button = group->GetFirstButton(); button; button = button->GetNext())
        {
            if (button->IsEnabled() && button->UpdateKind())
                changed = true;
            if (root->GetDeleteCount() != deletions)
                return true;
        }
    return changed;
}

void MWinWindow::Render()
{
    // Draw order: the title bar, its text and the title-bar buttons, then the body, the scrollbars
    // and the groups from first to last. Later groups therefore cover earlier ones.
    if (!IsCreatedOk() || !collection || !mwin || !mwin->GetTextures() || !shown)
        return;
    MWinTextures *textures = mwin->GetTextures();
    const float *alpha = alphaOverride ? alphaColour : nullptr;
    if (info.hasTitleBar)
    {
        _Dimension title = {drawArea.x, drawArea.y + titleBarRect.y, titleBarRect.w, titleBarRect.h};
        // The title bar uses its hover state while the window is active.
        textures->DrawTexBut(titleTexBut, active ? MWIN_TEXSTATE_HOVER : MWIN_TEXSTATE_NORMAL, &title, alpha);
        EngFont *font = fontNum != MWIN_FONT_NUM_NONE ? mwin->GetFont(fontNum) : nullptr;
        if (font && titleText[0])
        {
            const _MWinLayoutSettings *layout = GetLayoutSettings();
            // Title text scale is the title scale times the layout's text scale, when both layout
            // values are positive, times the root's scale when scaled. For example, 1 times 0.9
            // times 2 gives 1.8.
            float sx = titleScale[0], sy = titleScale[1];
            if (layout && layout->textScaleX > 0 && layout->textScaleY > 0)
            {
                sx *= layout->textScaleX;
                sy *= layout->textScaleY;
            }
            if (scaled)
            {
                sx *= mwin->GetHorizontalScaleIfScaled();
                sy *= mwin->GetVerticalScaleIfScaled();
            }
            font->SetScale(sx, sy);
            font->SetColour(titleColour[0], titleColour[1], titleColour[2],
                            titleColour[3] * (alphaOverride ? alphaColour[3] : 1.0f));
            // The text rectangle is made absolute from the draw-area origin. The margin comes from
            // the root's current layout rather than this window's.
            _Dimension text = {drawArea.x + titleTextRect.x, drawArea.y + titleTextRect.y, titleTextRect.w,
                               titleTextRect.h};
            mwin->DrawFontText(fontNum, textAlign, mwin->GetCurrentLayoutSettings()->textMargin, &text, nullptr,
                               titleText, 0, true, true);
        }
        if (hideButton && hideButton->IsVisible())
            hideButton->RenderPlain();
        if (extraButton && extraButton->IsVisible())
            extraButton->RenderPlain();
    }
    // A custom texture for the body's state wins. A missing or unloaded state falls back to state
    // 0. With no custom texture loaded, the body texture button is drawn.
    if (EngTexture *body = GetCustomStateTexture(GetBodyState()))
    {
        body->PositionRatioed(drawArea.x, drawArea.y, drawArea.w, drawArea.h);
        body->SetColourFromArray(alpha);
        body->Draw();
    }
    else
        textures->DrawTexBut(bodyTexBut, MWIN_TEXSTATE_NORMAL, &drawArea, alpha);
    if (scrollingOn)
        RenderScrollbars();
    for (MWinGroup *group = firstGroup; group; group = group->GetNext())
        group->Render();
}

// Keeps going after a failure, so every part gets a try. Returns false if any part failed.
bool MWinWindow::CreateGraphics()
{
    bool ok = true;
    for (MWinButton *b : {hideButton, extraButton})
        if (b && !b->CreateGraphics())
            ok = false;
    for (MWinGroup *group = firstGroup; group; group = group->GetNext())
        if (!group->CreateGraphics())
            ok = false;
    if (HasCustomStateTextures() && !CreateCustomStateTextures())
        ok = false;
    // Texture-button numbers may have been registered after the window was made.
    SetTitleTexBut(info.titleTexBut[0] ? info.titleTexBut : MWIN_TEXBUT_DEFAULT);
    SetBodyTexBut(info.bodyTexBut[0] ? info.bodyTexBut : MWIN_TEXBUT_DEFAULT);
    return ok;
}

// Textures are released, but the custom file records are kept, so CreateGraphics can load them
// again.
void MWinWindow::DestroyGraphics()
{
    ReleaseCustomStateTextures();
    for (MWinButton *b : {hideButton, extraButton})
        if (b)
            b->DestroyGraphics();
    for (MWinGroup *group = firstGroup; group; group = group->GetNext())
        group->DestroyGraphics();
}

// ---- Custom state textures ----------------------------------------------------------------------

bool MWinWindow::SetCustomStateTexture(int state, const char *file, char loadFlag1, char loadFlag2)
{
    // A null file clears that state's record. With a device present, all states are reloaded at
    // once. Otherwise the record waits for CreateGraphics.
    if (state < 0 || state >= MWIN_TEXSTATE_COUNT)
    {
        DebugError(ENG_FUNC, "Invalid texture state %d", state);
        return false;
    }
    if (file && strlen(file) >= MWIN_FILE_NAME_SIZE)
    {
        DebugError(ENG_FUNC, "Filename too long");
        return false;
    }
    CustomStateTexture *record = &custom[state];
    strcpy(record->file, file ? file : "");
    record->loadFlag1 = loadFlag1;
    record->loadFlag2 = loadFlag2;
    return EngMainDevice ? CreateCustomStateTextures() : true;
}

bool MWinWindow::HasCustomStateTextures() const
{
    for (const CustomStateTexture &record : custom)
        if (record.file[0])
            return true;
    return false;
}

// Out-of-range states give null. A state with no loaded texture falls back to state 0's texture,
// if that one is loaded.
EngTexture *MWinWindow::GetCustomStateTexture(int state) const
{
    if (state < 0 || state >= MWIN_TEXSTATE_COUNT)
        return nullptr;
    EngTexture *texture = custom[state].texture;
    if (!texture || !texture->IsLoaded())
        texture = custom[0].texture;
    return texture && texture->IsLoaded() ? texture : nullptr;
}

// Each texture is released and deleted, but the file names stay in place.
void MWinWindow::ReleaseCustomStateTextures()
{
    for (CustomStateTexture &record : custom)
    {
        if (record.texture)
        {
            record.texture->Release();
            delete record.texture;
            record.texture = nullptr;
        }
    }
}

void MWinWindow::ClearCustomStateTextures()
{
    ReleaseCustomStateTextures();
    memset(custom, 0, sizeof custom);
}

// All states are reloaded from their file names. Any allocation or load failure releases
// everything and clears every record, so all file names are lost.
bool MWinWindow::CreateCustomStateTextures()
{
    ReleaseCustomStateTextures();
    for (int state = 0; state < MWIN_TEXSTATE_COUNT; state++)
    {
        CustomStateTexture *record = &custom[state];
        if (!record->file[0])
            continue;
        record->texture = new (std::nothrow) EngTexture("MWinWindow - Custom");
        if (!record->texture)
        {
            DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
            ClearCustomStateTextures();
            return false;
        }
        if (!record->texture->LoadFromFileUsingExt(record->file, record->loadFlag1, record->loadFlag2,
                                                   ENG_TEXTURE_EXT_TGA, 0))
        {
            DebugError(ENG_FUNC, "Could not load custom texture state %d <%s>", state, record->file);
            ClearCustomStateTextures();
            return false;
        }
    }
    return true;
}

// The state the body is drawn in when it has custom state textures.
int MWinWindow::GetBodyState() const
{
    // An inactive collection shows the disabled state even while dragging. A drag shows pressed,
    // otherwise active shows hover.
    if (collection && !collection->IsActive())
        return MWIN_TEXSTATE_DISABLED;
    if (dragging)
        return MWIN_TEXSTATE_PRESSED;
    return active ? MWIN_TEXSTATE_HOVER : MWIN_TEXSTATE_NORMAL;
}
