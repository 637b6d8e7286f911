// What the simpler menu screens share when they build themselves: a table of widgets
// (_MWinBuildWidget rows) built by MWinBuildScreen into the window "MainWin" on the 640x480
// design space, and the steps below.
#pragma once
#include <cstdint>

#include "MWin.h"
#include "MWinBuild.h"

// The layout half that the table-built screens share (MWinBuild.h).
using ScreensCollectionController = MWinScreenController;

// The window of a screen with a title bar and a back button ("Back") below the top strip,
// in the font "Main", for MWinBuildScreen's `windowInfo`.
void ScreensTitledWindowInfo(_MWinWindowCreateInfo *info, const char *title, const char *titleToken);
// Gives each widget with a token (NULL: none) its language text.
void ScreensSetWidgetTokens(MWinButton **widgets, const char *const *tokens, int count);

// Makes `choice` (a choice widget, with its arrows) show `count` items and binds it to the
// option byte `option`, so that the widget shows the stored value and every change is
// written straight into it. The items are the first `count` sub-texts of the language
// token `token` (NULL: none); when the token is missing or too short, `words`. A stored
// value outside the items is logged as `name` and set to the nearest item first.
// False when either widget or option is missing, or the items could not be set.
bool ScreensBindOptionChoice(MWinButton *choice, int8_t *option, int count, const char *token, const char **words,
                             const char *name);
// A button whose screen may not be part of the program yet: enabled only while a screen
// of that id is registered with `screens`.
void ScreensEnableWhenRegistered(MWinScreens *screens, MWinButton *button, ScreenId id);
