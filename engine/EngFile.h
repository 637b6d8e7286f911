// Files: `EngFile`, a checked wrapper over a C stream, and the EngFile* functions for
// existence, deletion, folders, sizes, whole-file reads and moves. Every failure is
// reported through the log under the reporting function's name.
//
// Paths may be written with "\" or "//" (as the game's data and callers do); the file
// layer turns them into single "/" before they reach the system.
#pragma once
#include <cstdint>
#include <cstdio>

enum
{
    // Room for any path the file layer passes on (normalised, with terminator).
    ENG_FILE_PATH_SIZE = 1024,
    // The shared formatting room of EngFile::Printf, terminator included.
    ENG_FILE_PRINTF_SIZE = 2058,
};

class EngFile
{
public:
    EngFile();
    ~EngFile();
    EngFile(const EngFile &) = delete;
    EngFile &operator=(const EngFile &) = delete;

    // Opening. An open object is closed first (after a "File was already opened" report).
    bool OpenForReading(const char *name, bool textMode, bool reportErrors);
    bool OpenForReadingQuietly(const char *name, bool textMode);
    // Both create or truncate the file.
    bool CreateForWriting(const char *name, bool textMode);
    // Creates a file that is not there yet; false (errno EEXIST) when anything stands at
    // `name`, which is left as it is. Quiet: the caller decides what a failure means.
    bool CreateNew(const char *name, bool textMode);
    bool OpenForWriting(const char *name, bool textMode);
    bool OpenForAppending(const char *name, bool textMode);

    // Reads exactly `size` bytes; a short read fails.
    bool Read(void *buffer, uint32_t size, bool reportErrors);
    // One line of at most bufferSize - 1 characters, the newline kept; in text mode a
    // carriage return before the newline is dropped. Fails quietly at the end of the file.
    bool ReadLine(char *buffer, int bufferSize);
    // Writes all `size` bytes; anything less fails.
    bool Write(const void *data, uint32_t size);
    // The number of bytes written (0 on failure).
    uint32_t FWrite(const void *data, uint32_t size);
    // Formatted write; texts longer than ENG_FILE_PRINTF_SIZE - 1 are cut to fit.
    bool Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
    bool MoveToEnd();
    // Hands the written bytes to the system and waits until they are on the disk. False
    // when they could not be put there (the file is then not to be trusted).
    bool Sync();
    // The file's length in bytes; the position is left where it was. 0 on failure.
    uint32_t GetSize();
    // Closes the stream if open. False when the last buffered bytes of a written file could
    // not be flushed to disk (the file is then incomplete); closing a closed file is true.
    bool Close();

    bool IsOpen() const { return open != 0; }
    bool IsReading() const { return reading != 0; }
    bool IsTextMode() const { return textMode != 0; }

private:
    bool OpenStream(const char *function, const char *name, const char *mode, bool textMode, bool forReading,
                    bool exclusive = false);
    // The three ways of opening for writing; `failure` is the report format (one %s).
    bool OpenForWritingMode(const char *function, const char *name, bool textMode, bool append, const char *failure,
                            bool reportFailure);
    bool CheckReadable(const char *function, const void *buffer);
    bool CheckWritable(const char *function, const void *data);

    uint8_t open;
    uint8_t reading;
    uint8_t textMode;
    FILE *stream;
};

// 1 when the file can be opened for reading (a folder is not a file).
bool EngFileExists(const char *name, bool reportErrors);
bool EngFileDelete(const char *name, bool reportErrors);
bool EngFileDirectoryExists(const char *path);
// 1 when `path` is `folder` or lies in it once every link on the way is followed; 0 when
// either is not there.
bool EngFileLiesInside(const char *path, const char *folder);
// Creates one folder level; an existing folder is a failure (test it first).
bool EngFileCreateDirectory(const char *path, bool reportErrors);
uint32_t EngFileGetFileSize(const char *name, bool textMode);
// Reads the whole file into `buffer` when it is exactly `size` bytes long; otherwise
// the buffer is left untouched.
bool EngFileOpenReadAndClose(const char *name, bool textMode, void *buffer, uint32_t size);
// Never overwrites: an existing target fails.
bool EngFileMoveFile(const char *from, const char *to);
// Puts `from` in the place of `to` in one step, replacing an existing `to`: how a file
// written under a temporary name replaces the old one.
bool EngFileReplaceFile(const char *from, const char *to);

// ---- Whole-file saves
// A file that replaces an existing one is written whole under a temporary name beside it,
// its bytes forced to the disk, then renamed over the old one, and the folder's entry forced
// too: a crash or a power loss at any moment leaves the old copy or the new one, whole.
enum
{
    // "<path>.tmp", then "<path>.tmp1" ... for when something that is not ours sits there.
    ENG_FILE_TEMPORARY_NAMES = 4,
};
// The index-th temporary name of `path`; false when it does not fit `size`.
bool EngFileGetTemporaryName(const char *path, int index, char *out, int size);
// Opens `file` for a new copy of `path` on the first temporary name where nothing stands
// (a plain file left there by a save cut short is removed first; a folder, a link or
// anything else is left as it is and the next name tried). The name goes to `temporary`.
bool EngFileCreateReplacement(EngFile &file, const char *path, char (&temporary)[ENG_FILE_PATH_SIZE]);
// Closes `file`, written whole under `temporary`, forces its bytes to the disk and puts it
// in the place of `path`. On any failure the temporary file goes and the old `path` stays.
// A file the program makes again when it finds it damaged (a cache) need not be `durable`:
// it is renamed without waiting for the disk, which hundreds of such files at a first start
// would make slow on a slow disk.
bool EngFileCommitReplacement(EngFile &file, const char *temporary, const char *path, bool durable = true);
// Both of the above for `size` bytes of `data`.
bool EngFileWriteWhole(const char *path, const void *data, uint32_t size);
// Whether `path` already holds exactly `size` bytes of `data` (a save of them can be left
// out: writing and forcing unchanged bytes to the disk costs a start-up its time).
bool EngFileHoldsBytes(const char *path, const void *data, uint32_t size);
// Removes the plain files that saves of `path` cut short (a kill, a power loss) left at its
// temporary names; folders and links there are left alone.
void EngFileRemoveTemporaries(const char *path);

// Logs the text of a system error code (errno; the calling thread's last one unless
// `useGivenCode`). With `asInformation` nothing is logged.
void EngFileOutputLastError(const char *function, const char *context, bool useGivenCode, int code,
                            bool asInformation);

// Once the program runs from its game folder, a relative path names one of the game's own
// installed files: read, never written. With `readOnly` set, creating, writing, appending,
// deleting, making a folder and moving on a relative path are refused and reported, and
// the folder keeps what it holds (without a per-user folder the program then keeps
// nothing). Off at start.
void EngFileSetRelativePathsReadOnly(bool readOnly);

// "\" and runs of "/" become one "/". False (and `out` empty) when it does not fit.
bool EngFileNormalisePath(const char *path, char *out, int size);
// Finds an existing file or folder whose last path element equals that of `path` when
// letter case is ignored (the exact name first, then the first match in name order), as
// a case-blind file system would. The found path goes to `out`; false when none.
bool EngFileFindIgnoringCase(const char *path, char *out, int size);
// Name order of listings: letters compared as a case-blind file system does, ties in
// byte order. Negative, 0 or positive as strcmp.
int EngFileCompareNames(const char *a, const char *b);
// Equal when letter case is ignored; a UTF-8 name is compared by its Windows-1252
// letters, so "Zo\xC3\xAB" and "ZO\xC3\x8B" name the same file.
bool EngFileNamesEqualIgnoringCase(const char *a, const char *b);
// The capital of a Windows-1252 letter as a case-blind file system folds it (ASCII and
// the code page's accented letters); any other byte as it is.
unsigned char EngFileUpperCase(unsigned char c);

// Names the game makes from its own 8-bit texts (a player's or a puzzle's name) are kept
// on disk in UTF-8, as the desktop shows file names. The UTF-8 file name of a
// Windows-1252 text; false (and `out` empty) when it does not fit or holds a byte the
// code page leaves undefined.
bool EngFileNameFromText(const char *text, char *out, int size);
// The Windows-1252 text of a UTF-8 file name; false (and `out` empty) when the name is
// not UTF-8, holds a character the code page lacks, or does not fit.
bool EngFileTextFromName(const char *name, char *out, int size);
