// The program-control services of EngMisc: what a popup must close first, quitting,
// drawing a frame outside the main loop and ending the program at once.
#include "EngMisc.h"

#include <cstdlib>

#include "EngDebug.h"
#include "EngDevice.h"
#include "EngMain.h"
#include "EngProgram.h"
#include "EngWindow.h"

static struct
{
    bool closing; // a popup is closing the program: window, device and the program's saves
} s_miscProgram = {false};

// Whether a box would have to close the program first.
static bool EngMiscIsDeviceLive()
{
    return EngMainDevice && EngMainDevice->IsCreated();
}

// Keeps the stored popup for the end of the shut-down (the program shows it once its
// window is gone); false when no program is there to show it.
static bool EngMiscKeepStoredPopupUntilExit()
{
    if (!eng_main_program)
        return false;
    eng_main_program->ShowPopupAfterExiting();
    return true;
}

bool EngMiscPrepareForPopup()
{
    if (!EngMiscIsDeviceLive())
        return true;
    // A box cannot show over a live (possibly full-screen) device: close it first.
    DebugError("EngMiscShowPopupMessage", "POPUP: No device <%s> <%s>", EngMiscGetPopupTitle(),
               EngMiscGetPopupText());
    // Closing runs the program's shut-down, whose saves may fail and ask for a popup of
    // their own: that one waits for the end of the shut-down instead of closing again.
    if (s_miscProgram.closing)
    {
        EngMiscKeepStoredPopupUntilExit();
        return false;
    }
    s_miscProgram.closing = true;
    // Closing is quitting: what the shut-down asks for on its way waits behind this popup.
    if (eng_main_program)
        eng_main_program->SetQuitFlag();
    bool closed = EngMiscExitProgramNow(true);
    s_miscProgram.closing = false;
    // The shut-down may have shown the popup already.
    return closed && EngMiscIsPopupSet();
}

bool EngMiscKeepPopupUntilExit(int type, const char *title, const char *text)
{
    if (!EngMiscIsDeviceLive() || !eng_main_program)
        return false;
    // One box waits for the end: a popup already waiting keeps its place.
    if (!EngMiscIsPopupSet())
        EngMiscSetPopupTexts(type, title, text);
    return EngMiscKeepStoredPopupUntilExit();
}

void EngMiscQuitMainLoop()
{
    if (eng_main_program)
        eng_main_program->SetQuitFlag();
}

void EngMiscRenderFrameNow(bool render, bool refreshTiming, bool noPresent)
{
    if (render && eng_main_program)
    {
        eng_main_program->RenderCB();
        if (EngWindow *window = eng_main_program->GetMainWindow())
            window->DrawTextureCursor_PC();
        if (!noPresent && EngMainDevice)
            EngMainDevice->SwapBuffers();
    }
    if (refreshTiming && eng_main_program)
        eng_main_program->UpdateFrameTimingFromClock();
}

bool EngMiscExitProgramNow(bool soft)
{
    if (EngMainDevice)
    {
        EngWindow *window = eng_main_program ? eng_main_program->GetMainWindow() : nullptr;
        if (window)
        {
            window->Destroy();
            DebugInfo("Exiting main program.");
        }
        else
            DebugError(ENG_FUNC, "Device created but no window created");
    }
    else
        DebugInfo("Exiting main program.");
    if (eng_main_program)
        eng_main_program->Shutdown(true);
    if (!soft)
    {
        // Let the window system finish with the closed window, then end.
        double end = EngMainGetTime() + 4.0;
        while (EngMainGetTime() < end)
        {
            if (!EngMiscProcessOneMessage_PC())
                break;
            EngMiscSleepSeconds(0.01);
        }
        exit(0);
    }
    return !(EngMainDevice && !EngScreenSettings.windowed);
}
