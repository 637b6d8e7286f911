// The game's folder through the shell stand-in's search from the executable's place.
#include "EngGameFolder.h"

#include <unistd.h>

#include <climits>

#include "EngDebug.h"
#include "EngFile.h"
#include "PlatShell.h"

bool EngGameFolderEnter()
{
    char folder[PATH_MAX];
    bool entered = (PlatShellFindGameFolder(nullptr, folder, sizeof(folder)) && chdir(folder) == 0) ||
                   (PlatShellGetProgramFolder(folder, sizeof(folder)) && chdir(folder) == 0);
    if (entered)
    {
        // The game's folder is the installed game's (shared by every user, or read-only):
        // what the program keeps goes to the per-user folder, whose paths are absolute,
        // and a relative one (the folder's fallback, the log before it is placed) is
        // never written there.
        EngFileSetRelativePathsReadOnly(true);
        DebugSetRelativeLogReadOnly(true);
    }
    return entered;
}
