// The steps the simpler menu screens share when they build themselves (ScreensBuild.h).
#include "ScreensBuild.h"

#include "EngDebug.h"
#include "EngLanguages.h"
#include "PlinxScreens.h"

// Helpers the table-built menu screens use while they build themselves. ScreensTitledWindowInfo
// zeroes a window description and fills it as a 640 by 450 window at y 30, under a 30-unit strip
// of the 640x480 design space, with a title bar and a hide button labelled "Back". The other
// helpers give widgets their language texts, bind a choice widget to a stored option byte so that
// the widget reads and writes that byte, and enable a button only while its target screen is
// registered.
void ScreensTitledWindowInfo(_MWinWindowCreateInfo *info, const char *title, const char *titleToken)
{
    *info = {};
    info->kind = MWIN_WINDOW_ORDINARY;
    info->x = 0;
    info->y = 30;
    info->w = 640;
    info->h = 450;
    info->hasTitleBar = 1;
    info->hasHideButton = 1;
    MWinCopyID(info->title, title);
    MWinCopyID(info->titleToken, titleToken);
    MWinCopyID(info->hideText, "Back");
    MWinCopyID(info->hideToken, "Common_ButtonGoBack");
    MWinCopyID(info->titleTexBut, MWIN_TEXBUT_DEFAULT);
    MWinCopyID(info->bodyTexBut, MWIN_TEXBUT_DEFAULT);
    MWinCopyID(info->font, "Main");
}

void ScreensSetWidgetTokens(MWinButton **widgets, const char *const *tokens, int count)
{
    // A null widget or a null token skips that row; tokens[i] goes with widgets[i], and both
    // arrays need count entries.
    for (int i = 0; i < count; i++)
        if (widgets[i] && tokens[i])
            widgets[i]->SetTextLanguageToken(tokens[i]);
}

bool ScreensBindOptionChoice(MWinButton *choice, int8_t *option, int count, const char *token, const char **words,
                             const char *name)
{
    if (!choice || !option || count < 1)
        return false;
    choice->ChoiceSetShowArrows(true);
    int subTexts = 0;
    // The token is used only if it exists and has at least count sub-texts; a token with 2
    // sub-texts on a 3-item choice falls back to words.
    bool fromToken = token && EngLanguagesDoesTokenExist(token) &&
                     EngLanguagesGetTokenNumAndNumSubTextsForToken(token, &subTexts) >= 0 && subTexts >= count;
    bool itemsSet = fromToken ? choice->ChoiceSetStringsLanguageToken(count, token)
                              : words && choice->ChoiceSetStrings(count, words);
    if (!itemsSet)
    {
        DebugError(ENG_FUNC, "No items for %s", name);
        return false;
    }
    // A player file from elsewhere may hold any byte; the widget can only show its items.
    if (*option < 0 || *option >= count)
    {
        // Negative values clamp to 0 and values that are too large clamp to count - 1; with count
        // 3, a stored 7 becomes 2.
        int8_t nearest = *option < 0 ? 0 : (int8_t)(count - 1);
        DebugError(ENG_FUNC, "Option %s out of range (%d): %d used", name, *option, nearest);
        *option = nearest;
    }
    // The result of binding is the function's result.
    return choice->ChoiceRegisterCharVariable(reinterpret_cast<char *>(option));
}

void ScreensEnableWhenRegistered(MWinScreens *screens, MWinButton *button, ScreenId id)
{
    // screens is taken as the PlinxScreens registry; when it is null, the button is disabled.
    PlinxScreens *registry = static_cast<PlinxScreens *>(screens);
    if (button)
        button->SetEnabled(registry && registry->HasScreen(id));
}
