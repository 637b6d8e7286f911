// The updater's platform side: the installer transfer over the internet stand-in, the
// desktop folder, and a move onto the desktop that never replaces a file.
#include "UpdaterInternal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "PlatInet.h"
#include "PlatShell.h"

namespace
{

// Seconds allowed for the connection to be made; it is passed to the transfer as its connect
// timeout.
const uint32_t kConnectTimeoutSeconds = 10;

// State shared by the transfer's write and progress callbacks through their user pointers. It lets
// the caller tell a size stop, a write failure and a cancel apart after the transfer returns.
struct TransferContext
{
    EngFile *file;
    uint64_t written;
    uint64_t maxBytes;
    uint8_t writeFailed;
    uint8_t tooLarge; // announced or grown past maxBytes
    UpdaterProgressFn progress;
    void *user;
};

size_t WriteCB(void *user, const char *data, size_t size)
{
    TransferContext *context = (TransferContext *)user;
    if (size == 0)
        return 0;
    // Since written never passes maxBytes, the subtraction cannot wrap. For example, with maxBytes
    // 100 and written 90, a chunk of 20 exceeds the 10 left, so nothing of it is written and
    // tooLarge is set.
    if (size > context->maxBytes - context->written)
    {
        context->tooLarge = 1;
        return 0;
    }
    // A short write is treated as a failure, and returning 0 tells the transfer that the chunk was
    // not taken.
    uint32_t written = context->file->FWrite(data, (uint32_t)size);
    if (written != size)
    {
        context->writeFailed = 1;
        return 0;
    }
    context->written += written;
    return written;
}

int ProgressCB(void *user, uint64_t totalBytes, uint64_t receivedBytes)
{
    TransferContext *context = (TransferContext *)user;
    // A total of 0 means the size is not yet known, so it never trips this check. A nonzero return
    // asks the transfer to stop.
    if (totalBytes > context->maxBytes)
    {
        context->tooLarge = 1;
        return 1;
    }
    return context->progress ? context->progress(context->user, totalBytes, receivedBytes) : 0;
}

bool IsDirectory(const char *path)
{
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

_UpdaterTransferResult UpdaterTransferToFile_PC(const char *link, EngFile *file, uint64_t maxBytes,
                                                UpdaterProgressFn progress, void *user)
{
    if (!link || !*link || !file || !file->IsOpen())
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return UPDATER_TRANSFER_FAILED;
    }
    // The initializer follows TransferContext's field order, with nothing written and no flag set.
    TransferContext context = {file, 0, maxBytes, 0, 0, progress, user};
    PlatInetTransferParms parms = {};
    parms.url = link;
    parms.connectTimeoutSeconds = kConnectTimeoutSeconds;
    parms.write = WriteCB;
    parms.writeUser = &context;
    parms.progress = ProgressCB;
    parms.progressUser = &context;
    parms.sameProtocolOnly = 1;
    // An installer cut short is never taken for a whole one.
    parms.markedEndOnly = 1;
    int32_t status = 0;
    PlatInetTransferResult result = PlatInetTransfer(&parms, &status);
    // This is checked before the abort result, so a download stopped for its size fails with a
    // report instead of passing as a player's cancel.
    if (context.tooLarge)
    {
        DebugError(ENG_FUNC, "The download is larger than %llu bytes: stopped after %llu",
                   (unsigned long long)maxBytes, (unsigned long long)context.written);
        return UPDATER_TRANSFER_FAILED;
    }
    if (result == PLAT_INET_TRANSFER_ABORTED)
        return UPDATER_TRANSFER_CANCELLED;
    // A write failure is checked only after a cancel, so a cancel is reported as a cancel even if
    // a write also failed.
    if (context.writeFailed)
    {
        EngFileOutputLastError(ENG_FUNC, "Writing the download", false, 0, false);
        DebugError(ENG_FUNC, "Could not write the download after %llu bytes", (unsigned long long)context.written);
        return UPDATER_TRANSFER_FAILED;
    }
    if (result != PLAT_INET_TRANSFER_OK)
    {
        DebugError(ENG_FUNC, "Problem (from: %d  error: %d) %s %s", 10, (int)result,
                   PlatInetGetTransferResultText(result), PlatInetGetErrorText());
        return UPDATER_TRANSFER_FAILED;
    }
    // Any other status fails, 3xx and 206 included, even when the body arrived.
    if (status != 200)
    {
        DebugError(ENG_FUNC, "The server answered HTTP %d", (int)status);
        return UPDATER_TRANSFER_FAILED;
    }
    // A web page (a sign-in or error page sent as a success) is not the installer.
    if (strncasecmp(PlatInetGetContentType(), "text/html", 9) == 0)
    {
        DebugError(ENG_FUNC, "The server sent a web page <%s>, not the download", PlatInetGetContentType());
        return UPDATER_TRANSFER_FAILED;
    }
    return UPDATER_TRANSFER_DONE;
}

bool UpdaterGetDesktopFolder_PC(char *out, size_t size)
{
    if (!out || size < 2)
        return false;
    out[0] = 0;
    char home[1024];
    if (!PlatShellGetHomeFolder(home, sizeof(home)))
    {
        DebugError(ENG_FUNC, "No home folder: %s", PlatShellGetErrorText());
        return false;
    }
    char folder[1100];
    if (PlatShellGetDesktopFolder(folder, sizeof(folder)) && IsDirectory(folder))
        return EngSafeStrcpy(out, folder, size) && strlen(folder) < size;
    // The home path is under 1024 bytes, so adding "/Desktop" fits the 1100-byte buffer.
    snprintf(folder, sizeof(folder), "%s/Desktop", home);
    if (IsDirectory(folder))
        return EngSafeStrcpy(out, folder, size) && strlen(folder) < size;
    if (!IsDirectory(home))
    {
        DebugError(ENG_FUNC, "No desktop or home folder <%s>", home);
        return false;
    }
    return EngSafeStrcpy(out, home, size) && strlen(home) < size;
}

bool UpdaterPathTaken_PC(const char *path)
{
    struct stat info;
    // lstat is used rather than stat, so a link counts as taken even when it points nowhere.
    return path && lstat(path, &info) == 0;
}

bool UpdaterMoveFileNoReplace_PC(const char *from, const char *to)
{
    if (!from || !to || UpdaterPathTaken_PC(to))
    {
        DebugError(ENG_FUNC, "Cannot move <%s> to <%s>", from ? from : "", to ? to : "");
        return false;
    }
    // A hard link never replaces what may have appeared at `to` meanwhile.
    if (link(from, to) == 0)
    {
        unlink(from);
        return true;
    }
    // Only these errors mean links cannot be used here. Any other error, such as EEXIST, is
    // reported and ends the move.
    if (errno != EXDEV && errno != EPERM && errno != ENOTSUP)
    {
        EngFileOutputLastError(ENG_FUNC, "link", false, 0, false);
        return false;
    }
    // Another file system (or one without links): copy into a file made afresh.
    FILE *source = fopen(from, "rb");
    if (!source)
    {
        EngFileOutputLastError(ENG_FUNC, from, false, 0, false);
        return false;
    }
    // The "x" mode makes the open fail if `to` exists, so the copy never replaces a file.
    FILE *target = fopen(to, "wbx");
    if (!target)
    {
        EngFileOutputLastError(ENG_FUNC, to, false, 0, false);
        fclose(source);
        return false;
    }
    char block[65536];
    bool ok = true;
    size_t count;
    while (ok && (count = fread(block, 1, sizeof(block), source)) > 0)
        ok = fwrite(block, 1, count, target) == count;
    // fread returning 0 can mean either end of file or an error, and ferror tells them apart.
    ok = ok && !ferror(source);
    fclose(source);
    // The target is closed before ok is tested, so it is always closed, and a failed flush on
    // close fails the copy.
    ok = (fclose(target) == 0) && ok;
    if (!ok)
    {
        DebugError(ENG_FUNC, "Could not copy <%s> to <%s>", from, to);
        // `to` was made by this call, so removing it leaves nothing behind, and `from` stays.
        unlink(to);
        return false;
    }
    unlink(from);
    return true;
}
