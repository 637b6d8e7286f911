// Whole-file writes through a temporary file and case-blind file lookup, over the
// engine's file layer and encryption.
#include "GameFiles.h"

#include <cstdio>
#include <cstring>

#include "EngEncryption.h"
#include "EngFile.h"

void GameFileRemoveLeftover(const char *path)
{
    EngFileRemoveTemporaries(path);
}

_GameFileResult GameFileWriteWhole(const char *path, const void *data, uint32_t size, bool encrypt)
{
    if (!data)
        return GAME_FILE_OPEN_FAILED;
    // Encrypted writes go wholly through the encryption layer, skipping the temporary-file path
    // below, and any failure there reports as a write failure.
    if (encrypt)
        return EngEncryptionEncryptAndWriteToFile(path, data, size) ? GAME_FILE_OK : GAME_FILE_WRITE_FAILED;
    EngFile file;
    char temporary[ENG_FILE_PATH_SIZE];
    if (!EngFileCreateReplacement(file, path, temporary))
        return GAME_FILE_OPEN_FAILED;
    if (!file.Write(data, size))
    {
        // The handle is closed before the temporary is deleted, so a failed write leaves the
        // existing file at path unreplaced.
        file.Close();
        EngFileDelete(temporary, false);
        return GAME_FILE_WRITE_FAILED;
    }
    return EngFileCommitReplacement(file, temporary, path) ? GAME_FILE_OK : GAME_FILE_WRITE_FAILED;
}

bool GameFileResolveCase(const char *path, char *out, int size)
{
    if (!path || !out || size < 1)
        return false;
    if (EngFileFindIgnoringCase(path, out, size))
        return true;
    // With no case-blind match, path is copied as given only if it fits with its terminator: size
    // 10 holds at most 9 characters, and a longer path leaves out empty and fails.
    if ((int)strlen(path) >= size)
    {
        out[0] = 0;
        return false;
    }
    strcpy(out, path);
    return true;
}
