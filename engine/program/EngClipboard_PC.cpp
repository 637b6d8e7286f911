// The clipboard's back end: the window stand-in's clipboard (SDL's, in UTF-8; the
// stand-in converts to and from Windows-1252), which belongs to the main window: without
// one there is no clipboard to copy to or paste from.
#include "EngClipboard.h"
#include "EngProgram.h"
#include "PlatWin.h"

static bool EngClipboardHasMainWindow_PC()
{
    return eng_main_program && eng_main_program->GetMainWindow();
}

static bool EngClipboardSetText_PC(const char *text)
{
    return EngClipboardHasMainWindow_PC() && PlatWinSetClipboardText(text);
}

static bool EngClipboardGetText_PC(char *out, int32_t size)
{
    return EngClipboardHasMainWindow_PC() && PlatWinGetClipboardText(out, size);
}

const _EngClipboardFunctions eng_clipboard_window_functions = {EngClipboardSetText_PC, EngClipboardGetText_PC};
