// Plain text to and from the clipboard of the main window, for the GUI's text fields and
// the log viewer (texts in Windows-1252; the platform layer converts). Checks the
// arguments, then exchanges the text through EngClipboard, so that a test's recording
// table sees every copy and paste.
#pragma once

// Copies text to the clipboard; false for NULL ("Invalid parameters"), "" or no main
// window.
bool VariousCopyClipboardFromString(const char *text);
// Reads the clipboard's text into buffer (at most size - 1 characters, terminated; ""
// whenever the answer is false); "Invalid parameters" unless size >= 2; false without a
// main window or a text there.
bool VariousPasteClipboardToString(char *buffer, int size);
