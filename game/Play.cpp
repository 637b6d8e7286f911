// The modules above the rules, registered as the rules' reactions; see Play.h.
#include "Play.h"

#include "GameState.h"
#include "Plinx.h"
#include "Puzzles.h"
#include "Reactions.h"
#include "SaveGame.h"
#include "User.h"

// Set when the game left for the pause screen could not be saved; the pause screen takes it.
static char s_leavingSaveFailed = 0;

static void LeavingForPauseCB()
{
    s_leavingSaveFailed = SaveGameToBeResumed(0) ? 0 : 1;
    // The player's file holds the mark that offers the game again: saved at once, so that
    // a program killed on the pause screen (or a power loss) still finds the game kept.
    UserClass *user = GameGetUser();
    if (!s_leavingSaveFailed && user && user->IsLoaded())
    {
        UserStoreWorkingOptions(user);
        user->Save(1);
    }
}

static char LoadPuzzleCB(const char *name)
{
    return PuzzlesLoadFromFile(GAME_TYPE_PUZZLE, name);
}

static const _Reactions s_playReactions = {
    PuzzlesEndTest,
    LeavingForPauseCB,
    PuzzlesUndoShot,
    SaveGameRemoveAnyCurrentSavedGame,
    PuzzlesGetNumPuzzlesOfDifficulty,
    PuzzlesGetPuzzleNameOfDifficulty,
    LoadPuzzleCB,
};

char PlayTakeLeavingSaveFailure()
{
    char failed = s_leavingSaveFailed;
    s_leavingSaveFailed = 0;
    return failed;
}

char PlaySetup()
{
    s_leavingSaveFailed = 0;
    char result = PlinxSetup();
    ReactionsSet(&s_playReactions);
    return result;
}

void PlayShutdown()
{
    ReactionsSet(nullptr);
    s_leavingSaveFailed = 0;
    PlinxShutdown();
}
