// The colour picker and the value bars it is made of.
//
// Sections: hue table; value bars; the picker; the GUI root's bar textures.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngTexture.h"
#include "MWinColourPicker.h"
#include "MWinKinds.h"

// ---- Hue table ----------------------------------------------------------------------------

static float s_hues[256][3];
// Set only once the whole table is written; MWinColourGetHue fills it on first use, and
// MWin::ColourCreateGraphics fills it again unconditionally.
static bool s_huesFilled = false;

// Red, magenta, blue, cyan, green, yellow and back towards red.
void MWinColourFillHueTable()
{
    // Six ramps of about 42 steps, each moving one channel while the other two are held at 0 or 1;
    // e.g. i = 42 gives (1, 0, 1) and i = 43 also gives (1, 0, 1), so neighbouring ramps meet on
    // the same colour.
    for (int i = 0; i < 256; i++)
    {
        float *c = s_hues[i];
        if (i <= 42)
            c[0] = 1, c[1] = 0, c[2] = i / 42.0f;
        else if (i <= 84)
            c[0] = 1 - (i - 43) / 41.0f, c[1] = 0, c[2] = 1;
        else if (i <= 127)
            c[0] = 0, c[1] = (i - 85) / 42.0f, c[2] = 1;
        else if (i <= 170)
            c[0] = 0, c[1] = 1, c[2] = 1 - (i - 128) / 42.0f;
        else if (i <= 212)
            c[0] = (i - 171) / 42.0f, c[1] = 1, c[2] = 0;
        else
            c[0] = 1, c[1] = 1 - (i - 213) / 42.0f, c[2] = 0;
    }
    s_huesFilled = true;
}

const float *MWinColourGetHue(int index)
{
    if (!s_huesFilled)
        MWinColourFillHueTable();
    // Out-of-range indices are pinned to the ends, so -5 reads entry 0 and 300 reads entry 255;
    // the pointer returned is never null.
    index = index < 0 ? 0 : index > 255 ? 255 : index;
    return s_hues[index];
}

// ---- Value bars ---------------------------------------------------------------------------

static _MWinValueBar *BarOf(const MWinButton *button)
{
    // Kind data is returned only for value-bar buttons, so every bar function below does nothing,
    // or returns false, when given a null button or a button of another kind.
    return button && button->GetType() == MWIN_BUTTON_VALUE_BAR ? (_MWinValueBar *)button->GetKindData() : nullptr;
}

static void BarInit(MWinButton *button)
{
    // calloc zeroes the state: minimum 0, value 0, no changed listener and index 0; only maximum
    // is set, giving a default range of 0 to 1.
    _MWinValueBar *bar = (_MWinValueBar *)calloc(1, sizeof(_MWinValueBar));
    if (bar)
        bar->maximum = 1;
    button->SetKindData(bar);
    // A failed allocation leaves the bar without kind data and not ready, and BarOf then yields
    // null for it.
    button->SetKindReady(bar != nullptr);
}

static void BarDestroy(MWinButton *button)
{
    _MWinValueBar *bar = BarOf(button);
    // Its listener forgets it (index -1) before it goes.
    if (bar && bar->changed)
        bar->changed(button, -1, bar->changedUser);
    free(button->GetKindData());
    button->SetKindData(nullptr);
}

bool MWinValueBarSetRange(MWinButton *button, double minimum, double maximum)
{
    _MWinValueBar *bar = BarOf(button);
    // An inverted range is refused and leaves the bar unchanged; an equal minimum and maximum is
    // accepted and pins the value to that number.
    if (!bar || maximum < minimum)
        return false;
    bar->minimum = minimum;
    bar->maximum = maximum;
    // The current value is pulled into the new range without notifying anyone; e.g. a value of 200
    // becomes 1 when the range is set to 0 to 1.
    bar->value = bar->value < minimum ? minimum : bar->value > maximum ? maximum : bar->value;
    return true;
}

bool MWinValueBarSetValue(MWinButton *button, double value, bool notify)
{
    _MWinValueBar *bar = BarOf(button);
    if (!bar)
        return false;
    value = value < bar->minimum ? bar->minimum : value > bar->maximum ? bar->maximum : value;
    bar->value = value;
    if (!notify)
        return true;
    // A changed listener takes precedence, so bars that report to a picker never reach the
    // button's own callback.
    if (bar->changed)
        bar->changed(button, bar->changedIndex, bar->changedUser);
    else if (MWinKindHasListener(button))
    {
        _MWinButtonCallbackInfo info;
        button->FillCallbackInfo(&info);
        // colourBarHeld is 1 while the mouse holds the bar, so a listener can tell dragging from
        // the final release.
        info.colourBarHeld = button->GetCaptureState() ? 1 : 0;
        button->CallCallback(&info);
    }
    return true;
}

// The value under the mouse: the thumb's centre follows it along the track.
static void BarFromMouse(MWinButton *button)
{
    _MWinValueBar *bar = BarOf(button);
    float thumbW, start, length;
    if (!bar || !MWinValueBarGetTrack(button, &thumbW, &start, &length))
        return;
    // Worked example: start 100, thumb 10 wide, track length 200 and mouse x 205 give (205 - 100 -
    // 5) / 200 = 0.5; a zero-length track always yields 0.
    double f = length > 0 ? (button->GetMWin()->GetMouseX() - start - thumbW / 2) / length : 0;
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    // The inverse of the thumb's logarithmic placement.
    if (bar->logarithmic)
        f = (exp(f) - 1) / (exp(1.0) - 1);
    MWinValueBarSetValue(button, bar->minimum + f * (bar->maximum - bar->minimum), true);
}

static bool BarMousePressed(MWinButton *button, int which, bool down, int flag)
{
    // A release that ends a drag is always handled, even when the press check below would refuse
    // it; capture is cleared first so the repeated value reaches the listener with colourBarHeld
    // 0.
    if (!down && button->GetCaptureState())
    {
        button->SetCaptureState(0);
        _MWinValueBar *bar = BarOf(button);
        if (bar)
            MWinValueBarSetValue(button, bar->value, true);
        return true;
    }
    if (!MWinKindPressReady(button, which))
        return false;
    // A release that arrives without a drag is consumed and changes nothing.
    if (!down)
        return true;
    // Capture is set before the value is read, so the first notification already reports the bar
    // as held.
    button->SetCaptureState(1);
    BarFromMouse(button);
    return true;
}

static bool BarMouseMove(MWinButton *button)
{
    if (!button->GetCaptureState())
        return false;
    BarFromMouse(button);
    return true;
}

static bool BarKeyDown(MWinButton *button, int key)
{
    _MWinValueBar *bar = BarOf(button);
    if (!bar || (key != MWIN_VK_LEFT && key != MWIN_VK_RIGHT))
        return false;
    // Each arrow key moves one hundredth of the range: 2.55 on the hue bar and 0.01 on the 0-1
    // bars; MWinValueBarSetValue keeps the result inside the range.
    double step = (bar->maximum - bar->minimum) / 100;
    MWinValueBarSetValue(button, bar->value + (key == MWIN_VK_LEFT ? -step : step), true);
    return true;
}

static bool BarIsCapturing(const MWinButton *button)
{
    return button->GetCaptureState() != 0;
}

// The background, then the thumb where the track geometry puts it.
static bool BarRenderBack(MWinButton *button, int state)
{
    button->RenderBackTexBut(state);
    float thumbW, start, length;
    if (!MWinValueBarGetTrack(button, &thumbW, &start, &length))
        return true;
    const _Dimension *s = button->GetScreenAreaP();
    // The thumb rises 2 pixels above and below the bar's area, so it is 4 pixels taller than the
    // bar.
    MWinKindDrawStd(button, MWIN_STD_SCROLL_BUTTON, state, MWinValueBarGetThumbX(button), s->y - 2, thumbW, s->h + 4);
    return true;
}

static bool BarRenderText(MWinButton *button, int state)
{
    // Bars have no text, so this draws nothing and returns true.
    return true;
}

// The entries go in the order of the _MWinButtonKindOps fields; null entries are hooks this kind
// does not supply.
const _MWinButtonKindOps mwin_value_bar_ops = {
    BarInit,       BarDestroy, nullptr, nullptr, BarRenderBack, BarRenderText, nullptr, BarMousePressed, nullptr,
    BarMouseMove,  nullptr,    BarKeyDown, nullptr, BarIsCapturing, nullptr, nullptr, nullptr, nullptr,
};

// ---- The picker ---------------------------------------------------------------------------

constexpr int BAR_W = 256, BAR_H = 32;

// A bar of the picker changed (index 0 hue, 1 saturation, 2 brightness), or is going
// away (index -1).
static void ColourBarChanged(MWinButton *bar, int index, void *user)
{
    MWinColour *picker = (MWinColour *)user;
    if (!picker)
        return;
    // Index -1 arrives from BarDestroy, so the picker drops the pointer before the bar is freed.
    if (index < 0)
        picker->ForgetBar(bar);
    else if (picker->GetBar(index))
        picker->UpdateFromScrollbars(1);
}

// One value bar, made as a button of its own kind (not through AddButton, which is for
// the plain kinds), reporting to the picker.
static MWinButton *ColourAddBar(MWinGroup *group, MWinColour *picker, const char *id, int index, float x, float y,
                                float w, float h)
{
    // The picker's own Add runs the same three steps: reserve the id and area, construct, then
    // complete the add.
    if (!group->PreAddButton(id, MWIN_BUTTON_VALUE_BAR, x, y, w, h))
        return nullptr;
    MWinButton *bar = new (std::nothrow)
        MWinButton(picker->GetMWin(), id, group, MWIN_BUTTON_VALUE_BAR, MWIN_TEXBUT_NONE, "", x, y, w, h);
    if (!bar)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return nullptr;
    }
    if (!group->CompleteAddButton(bar))
        return nullptr;
    // A bar whose state could not be allocated is still returned, but it has no listener and never
    // reports to the picker.
    _MWinValueBar *state = BarOf(bar);
    if (state)
    {
        state->changed = ColourBarChanged;
        state->changedIndex = index;
        state->changedUser = picker;
    }
    return bar;
}

MWinColour *MWinColour::Add(MWinWindow *window, const char *id, float x, float y, float w, float h)
{
    if (!window)
        return nullptr;
    MWinGroup *group = window->GetDefaultGroup();
    if (!group || !group->PreAddButton(id, MWIN_BUTTON_COLOUR, x, y, w, h))
        return nullptr;
    MWinColour *picker = new (std::nothrow) MWinColour(window->GetMWin(), id, group, x, y, w, h);
    if (!picker)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
        return nullptr;
    }
    if (!group->CompleteAddButton(picker))
        return nullptr;
    // The bars below the swatch, each a sixth of the height with a third of that between.
    float barH = h / 6, gap = barH / 3;
    static const char *const suffix[3] = {"_HUE", "_SAT", "_BRI"};
    static const double maxima[3] = {255.0, 1.0, 1.0};
    // The swatch keeps a third of the height: h - 3 * (h/6 + h/18) = h/3, so with h = 90 the bars
    // are 15 tall with gaps of 5 and the swatch is 30.
    picker->SetArea(x, y, w, h - 3 * (barH + gap));
    for (int i = 0; i < 3; i++)
    {
        char barId[MWIN_ID_SIZE];
        // The id is cut to 24 characters so the four-character suffix still fits; snprintf also
        // bounds the result to the buffer.
        snprintf(barId, sizeof(barId), "%.24s%s", id, suffix[i]);
        // With h = 90 the bars start at y + 35, y + 55 and y + 75, so the last one ends at y + 90.
        float by = y + h - (3 - i) * (barH + gap) + gap;
        MWinButton *bar = ColourAddBar(group, picker, barId, i, x, by, w, barH);
        // A bar that could not be made leaves its slot null, and UpdateFromScrollbars then fails
        // with "No scrollbars".
        if (!bar)
            continue;
        MWinValueBarSetRange(bar, 0.0, maxima[i]);
        // Hue 0, saturation 1 and brightness 1 match the constructor's values; notify is false
        // because the picker does not yet hold the bar.
        MWinValueBarSetValue(bar, i == 0 ? 0.0 : 1.0, false);
        picker->bars[i] = bar;
    }
    // The bars match the stored values, so this detects no change and skips the images; the next
    // line builds them explicitly.
    picker->UpdateFromScrollbars(0);
    picker->UpdateBitmaps(0);
    return picker;
}

// The starting colour (1, 0, 0) is what hue entry 0 gives at full saturation and brightness.
MWinColour::MWinColour(MWin *mwin, const char *id, MWinGroup *group, float x, float y, float w, float h)
    : MWinButton(mwin, id, group, MWIN_BUTTON_COLOUR, MWIN_TEXBUT_DEFAULT, "", x, y, w, h), colour{1, 0, 0},
      multiplierValue(1), offset(0), hue(0), saturation(1), brightness(1), pixels{}, bars{}, bound(nullptr)
{
    for (int i = 0; i < 3; i++)
        pixels[i] = (uint8_t *)calloc(BAR_W * BAR_H * 3, 1);
    SetKindReady(true);
}

MWinColour::~MWinColour()
{
    // Bars that outlive the picker report to no one.
    for (MWinButton *bar : bars)
        if (_MWinValueBar *state = BarOf(bar))
            state->changed = nullptr, state->changedUser = nullptr;
    // The textures must not go on naming this picker as the holder of their images once it is
    // deleted.
    MWinTextures *textures = GetMWin() ? GetMWin()->GetTextures() : nullptr;
    if (textures && textures->GetColourPickerOwner() == this)
        textures->SetColourPickerOwner(nullptr);
    for (int i = 0; i < 3; i++)
        free(pixels[i]);
}

void MWinColour::ForgetBar(const MWinButton *bar)
{
    // The slot is matched by address and cleared through the reference, so GetBar returns null for
    // it afterwards.
    for (MWinButton *&mine : bars)
        if (mine == bar)
            mine = nullptr;
}

void MWinColour::RegisterColour(float *rgb, float multiplier, float offsetValue)
{
    // The bound triple is written on every UpdateBitmaps; e.g. multiplier 255 and offset 0 turn a
    // channel of 0.5 into 127.5.
    bound = rgb;
    multiplierValue = multiplier;
    offset = offsetValue;
    SetBinding(MWIN_BIND_FLOAT3, rgb);
    // Writes the current colour into the new triple at once.
    UpdateBitmaps(0);
}

void MWinColour::GetColour(float *rgb) const
{
    // Copies three floats, so rgb must have room for three.
    memcpy(rgb, colour, sizeof(colour));
}

void MWinColour::SetHSB(float newHue, float newSaturation, float newBrightness)
{
    const float values[3] = {newHue, newSaturation, newBrightness};
    // The bars clamp each value to their range, so a hue of 300 is stored as 255; a missing bar is
    // skipped.
    for (int i = 0; i < 3; i++)
        if (bars[i])
            MWinValueBarSetValue(bars[i], values[i], false);
    // No callback runs, and the images are rebuilt only if a value actually changed.
    UpdateFromScrollbars(0);
}

bool MWinColour::UpdateFromScrollbars(char notify)
{
    if (!bars[0] || !bars[1] || !bars[2])
    {
        DebugError(ENG_FUNC, "No scrollbars");
        return false;
    }
    float h = MWinValueBarGetValueFloat(bars[0]);
    // The hue is clamped again because it is used as an index into the hue table.
    h = h < 0 ? 0 : h > 255 ? 255 : h;
    float s = MWinValueBarGetValueFloat(bars[1]), b = MWinValueBarGetValueFloat(bars[2]);
    bool changed = h != hue || s != saturation || b != brightness;
    hue = h;
    saturation = s;
    brightness = b;
    // notify forces a rebuild and callback even without a change, as on a mouse release that
    // repeats the held value.
    if (changed || notify)
        UpdateBitmaps(notify);
    return true;
}

uint32_t MWinColour::GetBarPixel(int bar, int x, int y) const
{
    // Any out-of-range argument, or an image that was never allocated, returns 0, which cannot be
    // told apart from a black pixel.
    if (bar < 0 || bar > 2 || x < 0 || x >= BAR_W || y < 0 || y >= BAR_H || !pixels[bar])
        return 0;
    // Rows are BAR_W pixels of 3 bytes, so (x 1, y 0) starts at byte 3.
    const uint8_t *p = pixels[bar] + (y * BAR_W + x) * 3;
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}

void MWinColour::UpdateBitmaps(char notify)
{
    // The hue is truncated to pick the entry, so hues 127.0 and 127.9 both use entry 127.
    const float *entry = MWinColourGetHue((int)hue);
    float borderW = MWinKindLayout(this, MWIN_LF_COLOUR_BORDER_W), borderH = MWinKindLayout(this, MWIN_LF_COLOUR_BORDER_H);
    const float *border = MWinKindsGetSettings()->colourBarBorder;
    for (int bar = 0; bar < 3; bar++)
    {
        if (!pixels[bar])
            continue;
        for (int y = 0; y < BAR_H; y++)
            for (int x = 0; x < BAR_W; x++)
            {
                // t runs from 0 at the left column to 1 at column 255.
                float t = x / 255.0f;
                const float *at = MWinColourGetHue(x);
                float c[3];
                for (int k = 0; k < 3; k++)
                {
                    // Pixels within the layout's border widths of any edge take the settings'
                    // border colour on every bar.
                    if (x < borderW || x >= BAR_W - borderW || y < borderH || y >= BAR_H - borderH)
                        c[k] = border[k];
                    else if (bar == 0)
                        c[k] = at[k];
                    else if (bar == 1)
                        c[k] = t * entry[k] + (1 - t) * brightness;
                    else
                        c[k] = t * (entry[k] * saturation + 1 - saturation);
                }
                uint8_t *p = pixels[bar] + (y * BAR_W + x) * 3;
                for (int k = 0; k < 3; k++)
                    p[k] = (uint8_t)(c[k] * 255);
            }
    }
    // The shared bar textures show these images again when next drawn.
    MWinTextures *textures = GetMWin() ? GetMWin()->GetTextures() : nullptr;
    if (textures && textures->GetColourPickerOwner() == this)
        textures->SetColourPickerOwner(nullptr);
    for (int k = 0; k < 3; k++)
        colour[k] = (entry[k] * saturation + 1 - saturation) * brightness;
    if (bound)
        for (int k = 0; k < 3; k++)
            bound[k] = colour[k] * multiplierValue + offset;
    RequestRedraw();
    if (notify && MWinKindHasListener(this))
    {
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        // The callback sees colourBarHeld 1 if any of the three bars is being dragged.
        for (int i = 0; i < 3; i++)
            if (bars[i] && bars[i]->GetCaptureState())
                info.colourBarHeld = 1;
        CallCallback(&info);
    }
}

// The GUI has one set of bar textures: the picker drawing copies its images into them
// unless they already hold them.
bool MWinColour::UploadBitmaps()
{
    MWinTextures *textures = GetMWin() ? GetMWin()->GetTextures() : nullptr;
    if (!textures)
        return false;
    // Only one picker owns the shared textures at a time, so with two pickers on screen each
    // Render copies its images in again.
    if (textures->GetColourPickerOwner() == this)
        return true;
    for (int bar = 0; bar < 3; bar++)
    {
        EngTexture *texture = textures->GetColourPickerTexture(bar);
        // On any failure the owner is left unchanged, so the next Render tries the copy again;
        // bars copied before the failure stay in the textures.
        if (!texture || !texture->IsLoaded() || !pixels[bar] || !texture->CopyFromRGBPixels(pixels[bar], BAR_W, BAR_H))
            return false;
    }
    textures->SetColourPickerOwner(this);
    return true;
}

// The swatch, and under each bar its image.
void MWinColour::Render()
{
    if (!visible || !onScreen || !IsDrawable())
        return;
    RenderBackTexBut(GetDrawState());
    float swatch[4] = {colour[0], colour[1], colour[2], 1};
    MWinKindDrawStdColour(this, MWIN_STD_WHITE, 0, screenArea.x + 4, screenArea.y + 4, screenArea.w - 8,
                          screenArea.h - 8, swatch);
    // The bars lie below the picker's own area, so their images are drawn after clipping ends.
    EndClipping();
    if (!UploadBitmaps())
        return;
    MWinTextures *textures = GetMWin()->GetTextures();
    for (int bar = 0; bar < 3; bar++)
    {
        EngTexture *texture = textures->GetColourPickerTexture(bar);
        // Hidden or missing bars get no image.
        if (!bars[bar] || !bars[bar]->IsVisible())
            continue;
        const _Dimension *s = bars[bar]->GetScreenAreaP();
        texture->PositionRatioed(s->x, s->y, s->w, s->h);
        texture->SetColour(1, 1, 1, 1);
        // The textures may be larger than 256 x 32, so only the written corner is sampled; e.g. a
        // 256 x 64 texture is read up to v 0.5.
        texture->DrawWithTextureCoordinates(0, 0, (float)BAR_W / (float)texture->GetWidth(),
                                            (float)BAR_H / (float)texture->GetHeight());
    }
}

// ---- The GUI root's bar textures -------------------------------------------------------------

bool MWin::ColourCreateGraphics()
{
    MWinTextures *registry = GetTextures();
    if (!registry)
    {
        DebugError(ENG_FUNC, "No textures");
        return false;
    }
    // The textures are being recreated empty, so no picker may be taken to own them.
    registry->SetColourPickerOwner(nullptr);
    for (int bar = 0; bar < 3; bar++)
    {
        EngTexture *texture = registry->GetColourPickerTexture(bar);
        int width = BAR_W, height = BAR_H;
        if (!texture)
            return false;
        texture->Release();
        // Width and height are passed by pointer to CreateEmpty; the drawing code then reads the
        // texture's own size from GetWidth and GetHeight.
        if (!texture->CreateEmpty(&width, &height, 0))
        {
            DebugError(ENG_FUNC, "Could not create colour bar texture %d", bar);
            return false;
        }
    }
    MWinColourFillHueTable();
    // Every ready picker in every collection, window and group rebuilds its images; with the owner
    // cleared, each picker copies them in on its next Render.
    for (MWinCollection *collection = desktop ? desktop->GetFirstCollection() : nullptr; collection;
         collection = collection->GetNext())
        for (MWinWindow *window = collection->GetFirstWindow(); window; window = window->GetNext())
            for (MWinGroup *group = window->GetFirstGroup(); group; group = group->GetNext())
                for (MWinButton *button = group->GetFirstButton(); button; button = button->GetNext())
                    if (button->GetType() == MWIN_BUTTON_COLOUR && button->IsKindReady())
                        ((MWinColour *)button)->UpdateBitmaps(0);
    return true;
}
