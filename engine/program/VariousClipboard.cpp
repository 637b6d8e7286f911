// The clipboard exchange of the text fields and the log viewer, over EngClipboard (whose
// window table needs the main window).
#include "VariousClipboard.h"

#include "EngClipboard.h"
#include "EngDebug.h"

bool VariousCopyClipboardFromString(const char *text)
{
    if (!text)
    {
        DebugError(ENG_FUNC, "Invalid parameters");
        return false;
    }
    if (!*text)
        return false;
    return EngClipboardCopyFromString(text);
}

bool VariousPasteClipboardToString(char *buffer, int size)
{
    if (!buffer || size < 2)
    {
        DebugError(ENG_FUNC, "Invalid parameters");
        if (buffer && size == 1)
            buffer[0] = 0;
        return false;
    }
    return EngClipboardPasteToString(buffer, size);
}
