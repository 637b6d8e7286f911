// Message boxes: a test hook; else, over an open window of ours, SDL's box (modal over
// it); with no window open (before the first, or after the last has gone at exit) the
// desktop box handed in from above (the dialogs'). Each stands in for the other when it
// cannot show; where no display can show one, stderr with the default answer.
#include <cstdio>
#include <cstdlib>

#include "PlatWinInternal.h"

static struct
{
    PlatWinMessageBoxFn hook;
    PlatWinMessageBoxFn desktopBox;
} s_boxes = {nullptr, nullptr};

void PlatWinSetMessageBoxHook(PlatWinMessageBoxFn hook)
{
    s_boxes.hook = hook;
}

void PlatWinSetDesktopMessageBox(PlatWinMessageBoxFn box)
{
    s_boxes.desktopBox = box;
}

static int DefaultAnswer(int buttons)
{
    return buttons == PLAT_MB_YES_NO ? PLAT_MB_RESULT_NO : PLAT_MB_RESULT_OK;
}

static int PlatWinMessageBoxOnStderr(const char *title, const char *text, int buttons)
{
    fprintf(stderr, "[%s] %s\n", title ? title : "", text ? text : "");
    return DefaultAnswer(buttons);
}

static bool DisplayNamed()
{
    const char *x11 = getenv("DISPLAY"), *wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

// SDL's box (it needs no video set up); 0 when it could not be shown.
static int SdlMessageBox(const char *title, const char *text, int buttons, int icon)
{
    char utf8Title[512], utf8Text[2048];
    PlatWinUtf8FromCp1252(title ? title : "", utf8Title, sizeof(utf8Title));
    PlatWinUtf8FromCp1252(text ? text : "", utf8Text, sizeof(utf8Text));
    Uint32 flags = icon == PLAT_MB_ICON_ERROR     ? SDL_MESSAGEBOX_ERROR
                   : icon == PLAT_MB_ICON_WARNING ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, PLAT_MB_RESULT_OK, "OK"},
    };
    SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, PLAT_MB_RESULT_YES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, PLAT_MB_RESULT_NO, "No"},
    };
    SDL_MessageBoxData box = {};
    box.flags = flags;
    box.title = utf8Title;
    box.message = utf8Text;
    box.numbuttons = buttons == PLAT_MB_YES_NO ? 2 : 1;
    box.buttons = buttons == PLAT_MB_YES_NO ? yesNoButtons : okButton;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return 0;
    // Closing the box without a button is its default answer.
    return pressed > 0 ? pressed : DefaultAnswer(buttons);
}

int PlatWinMessageBox(const char *title, const char *text, int buttons, int icon)
{
    if (s_boxes.hook)
        return s_boxes.hook(title, text, buttons, icon);
    // SDL's own box needs X core fonts that many displays lack (Xvfb, most Wayland
    // desktops): it shows nothing there, so the desktop box stands in for it, and comes
    // first wherever no window of ours would hold it, as when the window has gone at exit.
    int answer = 0;
    bool overWindow = PlatWinIsVideoUp() && PlatWinFirstWindow();
    if (overWindow)
        answer = SdlMessageBox(title, text, buttons, icon);
    if (answer == 0 && s_boxes.desktopBox)
        answer = s_boxes.desktopBox(title, text, buttons, icon);
    if (answer == 0 && !overWindow && DisplayNamed())
        answer = SdlMessageBox(title, text, buttons, icon);
    return answer != 0 ? answer : PlatWinMessageBoxOnStderr(title, text, buttons);
}
