// The per-user folder under the application-data folder of EngMisc_PC, built with the
// file layer's folder functions.
#include "EngPrefFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "EngMisc.h"

static const char kMakerFolder[] = "Fernbrooks";
static const char kDefaultLogFile[] = "LogFile.txt";
static const char kFallbackFile[] = "Temp.dat";
static const char kLockFile[] = "Running.lock";

static struct
{
    char productFolder[PREF_FOLDER_NAME_SIZE];
    char folderPath[PREF_FOLDER_PATH_SIZE]; // the main folder (or the desktop folder)
    char workPath[PREF_FOLDER_PATH_SIZE];   // the last sub-folder or file path
} s_pref = {"", "", ""};

// The folder this program claimed: held for the program's whole life, past Shutdown, as
// the lock itself is.
static struct
{
    char folder[PREF_FOLDER_PATH_SIZE];   // the main folder at the claim; "" before it
    char lockPath[PREF_FOLDER_PATH_SIZE]; // its "Running.lock"
} s_claim = {"", ""};

// ---- Application-data sub-folders ---------------------------------------------------------

// True when `out` (of `size`) got "<out>/<name>".
static bool AppendElement(char *out, int size, const char *name)
{
    size_t used = strlen(out);
    int written = snprintf(out + used, (size_t)size - used, "/%s", name);
    if (written < 0 || (size_t)written >= (size_t)size - used)
    {
        out[used] = 0;
        return false;
    }
    return true;
}

// A folder of the program's own that its owner may not list, enter or write, as one copied
// from another machine or a backup with other modes: its player files could not be read (a
// player offered for reset) nor saved. The owner's rights are given back; a folder of
// another owner, or a link in its place, is left as it is.
static void GiveOwnerRightsBack(const char *function, const char *path)
{
    struct stat info;
    if (lstat(path, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & S_IRWXU) == S_IRWXU)
        return;
    if (chmod(path, (info.st_mode & 07777) | S_IRWXU) == 0)
        DebugInfo("Folder <%s> had mode %03o: its owner may list, enter and write it again", path,
                  (unsigned)(info.st_mode & 0777));
    else
        DebugError(function, "Folder <%s> has mode %03o and cannot be changed", path, (unsigned)(info.st_mode & 0777));
}

// The folder exists, or is made now.
static bool EnsureFolder(const char *function, const char *path)
{
    if (EngFileDirectoryExists(path))
    {
        GiveOwnerRightsBack(function, path);
        return true;
    }
    if (EngFileCreateDirectory(path, true))
        return true;
    DebugError(function, "Could not create dir <%s>", path);
    return false;
}

bool EngMiscGetUserApplicationDataSubDirectory(const char *sub, char *out, int size)
{
    if (!sub || !sub[0] || !out || size < 1)
        return false;
    out[0] = 0;
    int room = size - (int)strlen(sub) - 1;
    if (room < 1 || !EngMiscGetUserApplicationDataDirectory_PC(out, room))
        return false;
    return AppendElement(out, size, sub);
}

bool EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(const char *sub, char *out, int size)
{
    if (!EngMiscGetUserApplicationDataSubDirectory(sub, out, size))
        return false;
    return EnsureFolder(ENG_FUNC, out);
}

bool EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(const char *sub, const char *subSub, char *out,
                                                             int size)
{
    if (!sub || !sub[0] || !subSub || !subSub[0] || !out || size < 1)
        return false;
    int room = size - (int)strlen(subSub) - 1;
    if (room < 1 || !EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(sub, out, room))
        return false;
    if (!AppendElement(out, size, subSub))
        return false;
    return EnsureFolder(ENG_FUNC, out);
}

// ---- PrefFolder ---------------------------------------------------------------------------------

// A name that stays inside the folder it is joined to: no absolute path, no ".." element.
static bool StaysInside(const char *name)
{
    if (name[0] == '/' || name[0] == '\\')
        return false;
    const char *element = name;
    while (true)
    {
        size_t length = strcspn(element, "/\\");
        if (length == 2 && element[0] == '.' && element[1] == '.')
            return false;
        if (!element[length])
            return true;
        element += length + 1;
    }
}

char *PrefFolderSetup(const char *productFolder, bool setLogFile, const char *logFileName, bool unused)
{
    if (!productFolder || !productFolder[0] || strlen(productFolder) >= PREF_FOLDER_NAME_SIZE ||
        !StaysInside(productFolder))
    {
        DebugError(ENG_FUNC, "Invalid folder name");
        s_pref.productFolder[0] = 0;
    }
    else
        EngSafeStrcpy(s_pref.productFolder, productFolder, sizeof(s_pref.productFolder));
    if (setLogFile)
        PrefFolderSetLogFile(logFileName);
    return PrefFolderGetMainFolder();
}

int PrefFolderClaimForThisProgram(const char **error)
{
    // Without a folder of its own the program writes nothing more for the claim.
    if (strcmp(PrefFolderGetMainFolder(), ".") == 0)
    {
        if (error)
            *error = "No per-user folder";
        return -1;
    }
    const char *path = PrefFolderGetMainFolderWithFileAppended(kLockFile);
    // Claimed once per folder: the lock is the open file's, and a second opening by this
    // same program would find it held.
    if (strcmp(path, s_claim.lockPath) == 0)
        return 1;
    int claimed = EngMiscHoldLockFile_PC(path, error);
    if (claimed > 0)
    {
        EngSafeStrcpy(s_claim.folder, s_pref.folderPath, sizeof(s_claim.folder));
        EngSafeStrcpy(s_claim.lockPath, path, sizeof(s_claim.lockPath));
    }
    return claimed;
}

// The claimed folder's lock file is no longer the one this program holds: the folder was
// deleted while the program ran and has just been made again, or put back from a backup or
// moved back with a lock file of its own. The lock is taken again on the file there, so that
// a second start of the game is still refused and does not write the same player's files.
// When that cannot be done the claim is given up, said once.
static void ClaimAgain()
{
    const char *error = nullptr;
    const int claimed = EngMiscHoldLockFile_PC(s_claim.lockPath, &error);
    if (claimed > 0)
        DebugInfo("Folder <%s> was made again and claimed again", s_claim.folder);
    else if (claimed == 0)
        DebugError(ENG_FUNC, "Folder <%s> was made again and another program has claimed it", s_claim.folder);
    else
        DebugError(ENG_FUNC, "Folder <%s> was made again and cannot be claimed: %s", s_claim.folder,
                   error ? error : "");
    if (claimed <= 0)
        memset(&s_claim, 0, sizeof(s_claim));
}

void PrefFolderShutdown()
{
    memset(&s_pref, 0, sizeof(s_pref));
}

char *PrefFolderGetMainFolder()
{
    if (!s_pref.productFolder[0])
    {
        DebugError(ENG_FUNC, "Folder name is empty");
        strcpy(s_pref.folderPath, ".");
        return s_pref.folderPath;
    }
    if (!EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(kMakerFolder, s_pref.productFolder,
                                                                 s_pref.folderPath, sizeof(s_pref.folderPath)))
    {
        DebugError(ENG_FUNC, "Could not create/get directory");
        strcpy(s_pref.folderPath, ".");
    }
    else if (s_claim.folder[0] && strcmp(s_pref.folderPath, s_claim.folder) == 0 &&
             !EngMiscHoldsLockFile_PC(s_claim.lockPath))
        ClaimAgain();
    return s_pref.folderPath;
}

char *PrefFolderGetMainFolderWithFileAppended(const char *fileName)
{
    char *mainFolder = PrefFolderGetMainFolder();
    if (!fileName || !fileName[0])
    {
        DebugError(ENG_FUNC, "No file specified");
        return mainFolder;
    }
    if (strlen(fileName) >= PREF_FOLDER_NAME_SIZE)
    {
        DebugError(ENG_FUNC, "Filename too long");
        fileName = kFallbackFile;
    }
    else if (!StaysInside(fileName))
    {
        DebugError(ENG_FUNC, "Invalid file name <%s>", fileName);
        fileName = kFallbackFile;
    }
    int written = snprintf(s_pref.workPath, sizeof(s_pref.workPath), "%s/%s", mainFolder, fileName);
    if (written < 0 || (size_t)written >= sizeof(s_pref.workPath))
    {
        DebugError(ENG_FUNC, "Filename too long");
        snprintf(s_pref.workPath, sizeof(s_pref.workPath), "%s/%s", mainFolder, kFallbackFile);
    }
    return s_pref.workPath;
}

char *PrefFolderGetSubFolder(const char *subFolder, bool create)
{
    char *mainFolder = PrefFolderGetMainFolder();
    if (!subFolder || !subFolder[0] || strlen(subFolder) >= PREF_FOLDER_NAME_SIZE || !StaysInside(subFolder))
    {
        DebugError(ENG_FUNC, "Invalid sub folder name");
        return mainFolder;
    }
    int written = snprintf(s_pref.workPath, sizeof(s_pref.workPath), "%s/%s", mainFolder, subFolder);
    if (written < 0 || (size_t)written >= sizeof(s_pref.workPath))
    {
        DebugError(ENG_FUNC, "Invalid sub folder name");
        return mainFolder;
    }
    if (create && !EngFileDirectoryExists(s_pref.workPath) && !EngFileCreateDirectory(s_pref.workPath, true))
    {
        DebugError(ENG_FUNC, "Could not create directory <%s>", s_pref.workPath);
        return mainFolder;
    }
    GiveOwnerRightsBack(ENG_FUNC, s_pref.workPath);
    // A link in the folder's place that leads elsewhere is not used: nothing of the
    // program's is written outside its own folder.
    if (EngFileDirectoryExists(s_pref.workPath) && !EngFileLiesInside(s_pref.workPath, mainFolder))
    {
        DebugError(ENG_FUNC, "Sub folder <%s> leads outside <%s>", s_pref.workPath, mainFolder);
        return mainFolder;
    }
    return s_pref.workPath;
}

char *PrefFolderGetDesktopFolder()
{
    if (!EngMiscGetDesktopDirectory_PC(s_pref.folderPath, sizeof(s_pref.folderPath)))
    {
        DebugError(ENG_FUNC, "Could not get directory");
        strcpy(s_pref.folderPath, ".");
    }
    return s_pref.folderPath;
}

bool PrefFolderSetLogFile(const char *name)
{
    const char *mainFolder = PrefFolderGetMainFolder();
    char path[PREF_FOLDER_PATH_SIZE + PREF_FOLDER_NAME_SIZE];
    snprintf(path, sizeof(path), "%s/%s", mainFolder, name && name[0] ? name : kDefaultLogFile);
    return DebugSetLogFilename(path, true);
}
