// The vertical scrollbar (kind 5): a track, optional arrows at both ends and a knob.
// The value runs from the minimum at the top to the maximum at the bottom; arrows step,
// clicks on the track page, the knob drags, the wheel steps and keys step or page.
#include <cmath>

#include "EngDebug.h"
#include "MWinKinds.h"
#include "MWinScrollbar.h"

MWinVertScrollbar::MWinVertScrollbar(MWin *mwin, const char *id, MWinGroup *group, const char *texButId,
                                     MWinWindow *window, float x, float y, float w, float h)
    : MWinButton(mwin, id, group, MWIN_BUTTON_VERT_SCROLLBAR, texButId, "", x, y, w, h), value(0), minimum(0),
      maximum(100), page(10), step(1), grab(0), changedDuringDrag(false), keyboardMoved(false), upArrow(false),
      downArrow(false), floatDivisor(0), owned(false)
{
    // Marks the kind ready at construction, since MouseButtonPressed ignores presses while
    // kindReady is false.
    SetKindReady(true);
}

MWinVertScrollbar::~MWinVertScrollbar() = default;

void MWinVertScrollbar::SetRange(double newMinimum, double newMaximum, double newPage, double newStep)
{
    // A reversed range is rejected and every field keeps its old value; an equal minimum and
    // maximum is accepted, and GetKnobTop then pins the knob to the track start.
    if (newMaximum < newMinimum)
        return;
    minimum = newMinimum;
    maximum = newMaximum;
    // A page or step of zero or less falls back to a tenth or a hundredth of the span; for
    // example, 0..200 with both zero gives page 20 and step 2.
    page = newPage > 0 ? newPage : (maximum - minimum) / 10;
    step = newStep > 0 ? newStep : (maximum - minimum) / 100;
    // The value is reset without writing the bound variable or firing the callback; only a redraw
    // is requested.
    value = minimum;
    RequestRedraw();
}

void MWinVertScrollbar::SetRange(int newMinimum, int newMaximum, int newPage, int newStep)
{
    SetRange((double)newMinimum, (double)newMaximum, (double)newPage, (double)newStep);
}

// Only the flags change and no redraw is requested; either flag alone shortens the track at both
// ends in TrackStart and TrackLength.
void MWinVertScrollbar::SetArrows(bool up, bool down)
{
    upArrow = up;
    downArrow = down;
}

void MWinVertScrollbar::RegisterFloatDivisor(float *variable, float divisor)
{
    SetBinding(MWIN_BIND_FLOAT, variable);
    // SetPosDouble writes value / divisor and SetPosFromVariable reads variable * divisor, so with
    // divisor 10 a value of 35 is stored as 3.5f.
    floatDivisor = divisor;
}

double MWinVertScrollbar::GetPos() const
{
    if (kind != MWIN_BUTTON_VERT_SCROLLBAR)
        return -1;
    return value;
}

bool MWinVertScrollbar::SetPosDouble(double newValue, bool drag, bool force, bool fire)
{
    if (kind != MWIN_BUTTON_VERT_SCROLLBAR)
    {
        DebugError(ENG_FUNC, "Not a scrollbar [%s]", id);
        return false;
    }
    if (newValue < minimum)
        newValue = minimum;
    if (newValue > maximum)
        newValue = maximum;
    // With force, the bound variable is rewritten and a redraw is requested even when the clamped
    // value is unchanged; EndDrag and SetPosFromVariable rely on this.
    if (newValue != value || force)
    {
        value = newValue;
        if (bindPointer)
        {
            // lround rounds halves away from zero (2.5 gives 3, -2.5 gives -3); char is then
            // clamped to -127..127, byte to 0..255, and int is not clamped.
            long nearest = lround(value);
            switch (bindKind)
            {
            case MWIN_BIND_CHAR:
                *(char *)bindPointer = (char)(nearest < -127 ? -127 : nearest > 127 ? 127 : nearest);
                break;
            case MWIN_BIND_BYTE:
                *(uint8_t *)bindPointer = (uint8_t)(nearest < 0 ? 0 : nearest > 255 ? 255 : nearest);
                break;
            case MWIN_BIND_INT:
                *(int *)bindPointer = (int)nearest;
                break;
            case MWIN_BIND_FLOAT:
                // Without a positive divisor, a float binding is left unwritten.
                if (floatDivisor > 0)
                    *(float *)bindPointer = (float)(value / floatDivisor);
                break;
            default:
                break;
            }
        }
        // Records that a drag moved the value, so EndDrag can send one final callback with
        // sliderHeld 0.
        if (drag)
            changedDuringDrag = true;
        RequestRedraw();
    }
    // The callback fires on every call that has fire set, even when the value did not move, unless
    // owned is set.
    if (fire && !owned && HasCallback())
    {
        _MWinButtonCallbackInfo info;
        FillCallbackInfo(&info);
        info.sliderHeld = drag ? 1 : 0;
        CallCallback(&info);
    }
    return true;
}

bool MWinVertScrollbar::SetPosFromVariable()
{
    if (!bindPointer)
        return false;
    double read = value;
    switch (bindKind)
    {
    case MWIN_BIND_CHAR:
        read = *(char *)bindPointer;
        break;
    case MWIN_BIND_BYTE:
        read = *(uint8_t *)bindPointer;
        break;
    case MWIN_BIND_INT:
        read = *(int *)bindPointer;
        break;
    case MWIN_BIND_FLOAT:
        // This is the inverse of the write in SetPosDouble, using 1 when no divisor is set.
        read = *(float *)bindPointer * (floatDivisor > 0 ? floatDivisor : 1);
        break;
    default:
        return false;
    }
    // force rewrites the variable with the clamped value, and fire false keeps a sync from the
    // variable silent.
    return SetPosDouble(read, false, true, false);
}

// ---- Geometry -----------------------------------------------------------------------------

float MWinVertScrollbar::TrackStart()
{
    float start = screenArea.y + MWinKindLayout(this, MWIN_LF_SCROLL_TRACK_INSET);
    // A single arrow still reserves one arrow height here and two in TrackLength.
    if (upArrow || downArrow)
        start += MWinKindLayout(this, MWIN_LF_SCROLL_ARROW_H);
    return start;
}

float MWinVertScrollbar::TrackLength()
{
    // This is the travel of the knob top; with height 200, knob 20, inset 2 and arrow 16 it gives
    // 200-20-4-32 = 144.
    float length = screenArea.h - GetKnobHeight() - 2 * MWinKindLayout(this, MWIN_LF_SCROLL_TRACK_INSET);
    if (upArrow || downArrow)
        length -= 2 * MWinKindLayout(this, MWIN_LF_SCROLL_ARROW_H);
    return length;
}

float MWinVertScrollbar::GetKnobHeight()
{
    return MWinKindLayout(this, MWIN_LF_SCROLL_KNOB_H);
}

float MWinVertScrollbar::GetKnobTop()
{
    // Avoids dividing by a zero span.
    if (maximum == minimum)
        return TrackStart();
    // A linear map; with a track of 144 and range 0..100, value 50 places the knob top 72 below
    // TrackStart.
    return TrackStart() + (float)((value - minimum) * TrackLength() / (maximum - minimum));
}

double MWinVertScrollbar::ValueAtY(float y)
{
    float length = TrackLength();
    // Guards against a bar too short for its knob and arrows.
    if (length <= 0)
        return minimum;
    // y is treated as the knob centre, so TrackStart+10+72 maps back to 50 with the numbers above.
    double at = (y - GetKnobHeight() / 2 - TrackStart()) * (maximum - minimum) / length + minimum;
    return at < minimum ? minimum : at > maximum ? maximum : at;
}

// ---- Input --------------------------------------------------------------------------------

bool MWinVertScrollbar::StepBy(int direction)
{
    double next = value + direction * step;
    // A step that would leave the range is refused rather than clamped (1e-9 absorbs float drift),
    // so 99.5 with step 1 and maximum 100 stays put; PageBy clamps instead.
    if (next < minimum - 1e-9 || next > maximum + 1e-9)
        return false;
    double before = value;
    SetPosDouble(next, false, false, true);
    return before != next;
}

bool MWinVertScrollbar::PageBy(int direction)
{
    double before = value;
    SetPosDouble(value + direction * page, false, false, true);
    return before != value;
}

void MWinVertScrollbar::EndDrag()
{
    // Capture is cleared first; the final call uses force and drag false, so the variable is
    // rewritten and listeners see sliderHeld 0.
    bool wasChanged = changedDuringDrag;
    captureState = 0;
    changedDuringDrag = false;
    if (wasChanged)
        SetPosDouble(value, false, true, true);
}

bool MWinVertScrollbar::MouseButtonPressed(int which, bool down, int flag)
{
    // A release or any other button ends a drag, and the return tells whether one was in progress.
    if (!down || which != 0)
    {
        bool was = captureState != 0;
        if (was)
            EndDrag();
        pressed = false;
        return was;
    }
    if (!kindReady || !visible || !enabled)
        return false;
    float my = mwin->GetMouseY();
    float arrowH = MWinKindLayout(this, MWIN_LF_SCROLL_ARROW_H);
    float inset = MWinKindLayout(this, MWIN_LF_SCROLL_ARROW_INSET);
    // Hits are tested in order: up arrow, down arrow, knob, then the track as a page area.
    if (upArrow && my >= screenArea.y + inset && my < screenArea.y + inset + arrowH)
    {
        StepBy(-1);
        return true;
    }
    float downTop = screenArea.y + screenArea.h - arrowH - inset;
    if (downArrow && my >= downTop && my < downTop + arrowH)
    {
        StepBy(1);
        return true;
    }
    float knobTop = GetKnobTop();
    if (my >= knobTop && my < knobTop + GetKnobHeight())
    {
        captureState = 1;
        // grab is the press offset from the knob centre, which MouseMove subtracts so the knob
        // keeps that offset instead of jumping.
        grab = my - knobTop - GetKnobHeight() / 2;
        changedDuringDrag = false;
        return true;
    }
    // A click at or above the knob's value pages up; otherwise it pages down.
    PageBy(ValueAtY(my) <= value ? -1 : 1);
    return true;
}

bool MWinVertScrollbar::MouseDoubleClicked(int which)
{
    // A double click counts as another press, so it steps or pages again.
    return MouseButtonPressed(which, true, 0);
}

bool MWinVertScrollbar::ReleaseCapture()
{
    if (captureState)
        EndDrag();
    pressed = false;
    return false;
}

bool MWinVertScrollbar::MouseMove()
{
    if (!captureState)
        return false;
    // drag true makes callbacks report sliderHeld 1 and sets changedDuringDrag.
    SetPosDouble(ValueAtY(mwin->GetMouseY() - grab), true, false, true);
    RequestRedraw();
    return true;
}

bool MWinVertScrollbar::MouseWheel(int delta)
{
    if (delta == 0)
        return false;
    double before = value;
    // A positive delta moves toward the minimum, one StepBy per notch; a refused step does not
    // stop the loop.
    int notches = delta > 0 ? delta : -delta;
    for (int i = 0; i < notches; i++)
        StepBy(delta > 0 ? -1 : 1);
    if (value != before)
        mwin->PlaySound(MWIN_SOUND_TYPED);
    // Any nonzero delta is consumed, even at an end where nothing moves and no sound plays.
    return true;
}

bool MWinVertScrollbar::KeyDown(int key)
{
    switch (key)
    {
    case MWIN_VK_PRIOR:
    case MWIN_VK_LEFT:
        PageBy(-1);
        break;
    case MWIN_VK_NEXT:
    case MWIN_VK_RIGHT:
        PageBy(1);
        break;
    case MWIN_VK_UP:
        StepBy(-1);
        break;
    case MWIN_VK_DOWN:
        StepBy(1);
        break;
    default:
        return MWinButton::KeyDown(key);
    }
    // Set for every handled key, even if the value did not move.
    keyboardMoved = true;
    return true;
}

bool MWinVertScrollbar::IsCapturingInput()
{
    return captureState != 0;
}

void MWinVertScrollbar::LoseHoverOrFocus()
{
    // Ending the drag here sends the final callback if the knob moved.
    if (captureState)
        EndDrag();
    MWinButton::LoseHoverOrFocus();
}

// ---- Drawing ------------------------------------------------------------------------------

void MWinVertScrollbar::Render()
{
    if (!visible || !onScreen)
        return;
    if (!IsDrawable())
        return;
    int state = GetDrawState();
    RenderBackTexBut(state);
    // The scaled knob width is capped at the bar width and centred; the arrows share this width.
    float knobW = MWinKindLayout(this, MWIN_LF_SCROLL_KNOB_W) * mwin->GetHorizontalScaleIfScaled();
    if (knobW > screenArea.w)
        knobW = screenArea.w;
    float x = screenArea.x + (screenArea.w - knobW) / 2;
    float arrowH = MWinKindLayout(this, MWIN_LF_SCROLL_ARROW_H);
    float inset = MWinKindLayout(this, MWIN_LF_SCROLL_ARROW_INSET);
    // The ends take the step arrows' slots (the choice's arrows), as the sheet lays them out.
    if (upArrow)
        MWinKindDrawStd(this, MWIN_STD_LEFT_ARROW, state, x, screenArea.y + inset, knobW, arrowH);
    if (downArrow)
        MWinKindDrawStd(this, MWIN_STD_RIGHT_ARROW, state, x, screenArea.y + screenArea.h - arrowH - inset, knobW,
                        arrowH);
    // The knob always uses the normal texture state, whatever the bar's own state.
    MWinKindDrawStd(this, MWIN_STD_VSCROLL_BUTTON, MWIN_TEXSTATE_NORMAL, x, GetKnobTop(), knobW, GetKnobHeight());
    EndClipping();
}
