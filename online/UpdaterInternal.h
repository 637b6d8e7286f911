// What the updater's portable part asks of its platform back end (UpdaterDownload_PC.cpp),
// and the rules by which a download is given up.
#pragma once
#include <cstddef>
#include <cstdint>

class EngFile;

enum _UpdaterTransferResult
{
    UPDATER_TRANSFER_DONE = 0,      // status 200, no web page, its end marked, every byte written
    UPDATER_TRANSFER_CANCELLED = 1, // the progress callback asked to stop
    UPDATER_TRANSFER_FAILED = 2,    // reported
};

// Called as the download goes (total 0 while unknown); nonzero stops it.
typedef int (*UpdaterProgressFn)(void *user, uint64_t totalBytes, uint64_t receivedBytes);

// The most a download may bring: far above any installer of the maker's, so that a
// server sending without end stops long before the player's disk is full.
const uint64_t UPDATER_DOWNLOAD_MAX_BYTES = 1024ull * 1024 * 1024;

// Fetches `link` into the open file, checking the reply's status and every write. A
// reply announced or grown past `maxBytes` fails (reported) as soon as that is known.
_UpdaterTransferResult UpdaterTransferToFile_PC(const char *link, EngFile *file, uint64_t maxBytes,
                                                UpdaterProgressFn progress, void *user);
// The folder downloads are placed in: the XDG desktop folder when it exists, else
// ~/Desktop when that exists, else the home folder. False (reported) when none is known.
bool UpdaterGetDesktopFolder_PC(char *out, size_t size);
// Whether anything (a file, a folder, a link, even a dangling one) is at `path`.
bool UpdaterPathTaken_PC(const char *path);
// Moves `from` to `to`, never replacing anything at `to`: a rename where both are on one
// file system, else a copy into a newly made file. False (reported; nothing left at `to`)
// on failure; `from` is removed only on success.
bool UpdaterMoveFileNoReplace_PC(const char *from, const char *to);

// A download that brings fewer than UPDATER_STALL_BYTES in UPDATER_STALL_SECONDS (nothing
// at all, or a byte now and then from a server that drips) is given up: the player's
// window would otherwise say "Downloading" for hours.
const double UPDATER_STALL_SECONDS = 60.0;
const uint64_t UPDATER_STALL_BYTES = 1024;
// The transfer reports its progress at least once a second; a longer gap between two
// reports is time the program did not run (stopped and continued, a frozen machine) and
// counts for nothing: the server may well have sent on meanwhile.
const double UPDATER_STALL_REPORT_GAP_SECONDS = 5.0;
struct _UpdaterStallWatch
{
    uint8_t started;
    double markSeconds;  // when the bytes below were counted
    uint64_t markBytes;
    double lastSeconds;  // the last report
};
// Notes `receivedBytes` at `nowSeconds` (a zeroed watch starts at the first call); true
// once the download has stalled.
bool UpdaterIsDownloadStalled(_UpdaterStallWatch *watch, double nowSeconds, uint64_t receivedBytes);
