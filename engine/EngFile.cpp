// Files over C streams, and the file-system functions that need no open stream.
// Sections: paths, EngFile, free functions.
#include "EngFile.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngTextFile.h"

// ---- Paths ---------------------------------------------------------------------------------

bool EngFileNormalisePath(const char *path, char *out, int size)
{
    // Turns backslashes into slashes and collapses each run of slashes into one, so "a\\\\b//c"
    // becomes "a/b/c". out must have room for the text and its NUL; on overflow it is left empty
    // and false comes back, so a caller never sees a cut path.
    if (!out || size < 1)
        return false;
    out[0] = 0;
    if (!path)
        return false;
    int used = 0;
    for (const char *p = path; *p; p++)
    {
        char c = *p == '\\' ? '/' : *p;
        if (c == '/' && used > 0 && out[used - 1] == '/')
            continue;
        // used + 1 keeps a byte for the NUL. With size 4, "abc" fits, but a fourth character fails
        // here.
        if (used + 1 >= size)
        {
            out[0] = 0;
            return false;
        }
        out[used++] = c;
    }
    out[used] = 0;
    return true;
}

// Settings shared by every file operation in the program, zero until the setters below change
// them.
static struct
{
    bool relativeReadOnly; // relative paths are the game folder's: never written
    // Told each step of a whole-file save before it is taken; a false answer fails it.
    bool (*replaceStepHook)(const char *step, const char *path);
} s_file = {false, nullptr};

// Declared in the test kit only.
void EngFileSetReplaceStepHookForTests(bool (*hook)(const char *step, const char *path))
{
    s_file.replaceStepHook = hook;
}

void EngFileSetRelativePathsReadOnly(bool readOnly)
{
    s_file.relativeReadOnly = readOnly;
}

namespace
{

// True when a write to the system path may go ahead; a refused one is reported.
bool MayWrite(const char *function, const char *systemPath)
{
    // Absolute paths are always allowed. Relative ones are refused only while relative paths are
    // read-only.
    if (!s_file.relativeReadOnly || systemPath[0] == '/')
        return true;
    DebugError(function, "Not writing into the game's folder <%s>", systemPath);
    return false;
}

// A path made fit for the system, or a report of why not. `name` is known non-empty.
bool SystemPath(const char *function, const char *name, char *out)
{
    // Any failure of EngFileNormalisePath is reported as a path too long: a non-NULL name and out
    // fail it only on overflow.
    if (EngFileNormalisePath(name, out, ENG_FILE_PATH_SIZE))
        return true;
    DebugError(function, "Path too long <%.200s...>", name);
    return false;
}

// As SystemPath, for a name a caller passed in: a missing or empty one is reported.
bool NamedSystemPath(const char *function, const char *name, char *out)
{
    if (!name || !name[0])
    {
        DebugError(function, "No filename specified");
        return false;
    }
    return SystemPath(function, name, out);
}

bool IsFolder(const char *systemPath)
{
    struct stat info;
    return stat(systemPath, &info) == 0 && S_ISDIR(info.st_mode);
}

// Letter case folded as a case-blind Windows file system does for 8-bit names
// (ASCII and the Windows-1252 letters).
unsigned char FoldCase(unsigned char c)
{
    // ASCII lower case goes to upper by subtracting 32: 'a' (0x61) becomes 'A' (0x41).
    if (c >= 'a' && c <= 'z')
        return (unsigned char)(c - 32);
    // The Windows-1252 accented lower-case letters sit 32 above their capitals, so 0xE9 becomes
    // 0xC9. 0xF7 is the division sign there, not a letter, so it is kept.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return (unsigned char)(c - 32);
    // These three lower-case letters sit 16 above their capitals, so 0x9A becomes 0x8A.
    if (c == 0x9A || c == 0x9C || c == 0x9E)
        return (unsigned char)(c - 16);
    // The one letter whose capital is not a fixed distance away.
    if (c == 0xFF)
        return 0x9F;
    return c;
}

// Room for one file name (a directory entry's) as a text.
constexpr int ENG_FILE_NAME_TEXT_SIZE = 256;

bool HasHighBytes(const char *name)
{
    // Used to tell a plain ASCII name, whose bytes need no conversion, from one that may be UTF-8.
    for (const unsigned char *c = (const unsigned char *)name; *c; c++)
        if (*c >= 0x80)
            return true;
    return false;
}

} // namespace

bool EngFileNameFromText(const char *text, char *out, int size)
{
    if (!out || size < 1)
        return false;
    out[0] = 0;
    if (!text)
        return false;
    int at = 0;
    // Each code-page byte becomes one code point and then 1 to 4 UTF-8 bytes, so out may need up
    // to four times the text's length plus one.
    for (const unsigned char *c = (const unsigned char *)text; *c; c++)
    {
        const uint32_t codePoint = TextFileCodePageToUnicode(*c);
        // The five bytes the code page leaves undefined have no character to name.
        if (codePoint >= 0x80 && codePoint <= 0x9F)
        {
            out[0] = 0;
            return false;
        }
        unsigned char bytes[4];
        const int length = TextFileEncodeUtf8(codePoint, bytes);
        // size - 1 keeps the NUL's byte. With size 4, two characters of 2 UTF-8 bytes each fail at
        // the second, since 2 + 2 > 3.
        if (at + length > size - 1)
        {
            out[0] = 0;
            return false;
        }
        memcpy(out + at, bytes, (size_t)length);
        at += length;
    }
    out[at] = 0;
    return true;
}

bool EngFileTextFromName(const char *name, char *out, int size)
{
    if (!out || size < 1)
        return false;
    out[0] = 0;
    if (!name)
        return false;
    int at = 0;
    // A broken sequence decodes as U+FFFD, which the code page lacks.
    const size_t length = strlen(name);
    // position is advanced by the decoder past each sequence, whatever its length.
    for (size_t position = 0; position < length;)
    {
        const uint32_t codePoint = TextFileDecodeUtf8(name, length, &position);
        bool lacking = false;
        const char character = TextFileUnicodeToCodePage(codePoint, 0, &lacking);
        // A character the code page cannot show, one in the undefined range, or a full out makes
        // the whole conversion fail with out emptied. It is never cut short or substituted.
        if (lacking || (codePoint >= 0x80 && codePoint <= 0x9F) || at + 1 > size - 1)
        {
            out[0] = 0;
            return false;
        }
        out[at++] = character;
    }
    out[at] = 0;
    return true;
}

unsigned char EngFileUpperCase(unsigned char c)
{
    return FoldCase(c);
}

// Orders names without regard to case, breaking ties with plain strcmp. Names differing only in
// case, such as "A" and "a", then still get a fixed, distinct order instead of comparing equal.
int EngFileCompareNames(const char *a, const char *b)
{
    const unsigned char *p = (const unsigned char *)a;
    const unsigned char *q = (const unsigned char *)b;
    // Both strings are walked together. When b ends first, FoldCase(0) is 0, which differs from
    // the letter in a, and the loop stops there.
    for (; *p && FoldCase(*p) == FoldCase(*q); p++, q++)
    {
    }
    int folded = (int)FoldCase(*p) - (int)FoldCase(*q);
    return folded != 0 ? folded : strcmp(a, b);
}

bool EngFileNamesEqualIgnoringCase(const char *a, const char *b)
{
    // Names of the game's own texts are UTF-8 on disk: their letters fold as the text's.
    char textA[ENG_FILE_NAME_TEXT_SIZE];
    char textB[ENG_FILE_NAME_TEXT_SIZE];
    // Conversion is tried only when a high byte is present. If either name fails to convert, both
    // are compared as their raw bytes, never one converted and one not.
    if (a && b && (HasHighBytes(a) || HasHighBytes(b)) && EngFileTextFromName(a, textA, sizeof(textA)) &&
        EngFileTextFromName(b, textB, sizeof(textB)))
    {
        a = textA;
        b = textB;
    }
    const unsigned char *p = (const unsigned char *)a;
    const unsigned char *q = (const unsigned char *)b;
    for (; *p && FoldCase(*p) == FoldCase(*q); p++, q++)
    {
    }
    // Equal only when both texts ended together. A name that is a prefix of the other stops with
    // one side unfinished.
    return *p == 0 && *q == 0;
}

// Finds an existing file whose last path component matches in any case. The folders before it must
// be spelled exactly. On success out holds the path as it stands on disk.
bool EngFileFindIgnoringCase(const char *path, char *out, int size)
{
    if (!out || size < 1)
        return false;
    out[0] = 0;
    char systemPath[ENG_FILE_PATH_SIZE];
    if (!NamedSystemPath(ENG_FUNC, path, systemPath))
        return false;
    struct stat info;
    // A path that exists as given is returned unchanged, without reading the folder.
    if (stat(systemPath, &info) == 0)
    {
        if (strlen(systemPath) >= (size_t)size)
            return false;
        strcpy(out, systemPath);
        return true;
    }

    char *slash = strrchr(systemPath, '/');
    const char *wanted = slash ? slash + 1 : systemPath;
    char folder[ENG_FILE_PATH_SIZE];
    // "save.dat" searches ".", "/save.dat" searches "/", and "data/save.dat" searches "data".
    if (!slash)
        strcpy(folder, ".");
    else if (slash == systemPath)
        strcpy(folder, "/");
    else
        snprintf(folder, sizeof(folder), "%.*s", (int)(slash - systemPath), systemPath);
    // A path ending in a slash names no file to match.
    if (!wanted[0])
        return false;

    DIR *dir = opendir(folder);
    if (!dir)
        return false;
    // The first match in name order, so the answer does not depend on the file system.
    char best[256] = "";
    // Every entry is checked so the smallest matching name wins. With "SAVE.DAT" and "save.dat"
    // both present, EngFileCompareNames picks "SAVE.DAT".
    while (struct dirent *entry = readdir(dir))
    {
        if (EngFileNamesEqualIgnoringCase(entry->d_name, wanted) &&
            (!best[0] || EngFileCompareNames(entry->d_name, best) < 0))
            EngSafeStrcpy(best, entry->d_name, sizeof(best));
    }
    closedir(dir);
    if (!best[0])
        return false;
    // The prefix up to and including the last slash is kept, then the entry's real name follows.
    // "Data/save.DAT" with entry "Save.dat" gives "Data/Save.dat".
    int written = slash ? snprintf(out, size, "%.*s%s", (int)(wanted - systemPath), systemPath, best)
                        : snprintf(out, size, "%s", best);
    if (written < 0 || written >= size)
    {
        out[0] = 0;
        return false;
    }
    return true;
}

// ---- EngFile ---------------------------------------------------------------------------------

EngFile::EngFile() : open(0), reading(0), textMode(0), stream(nullptr)
{
}

EngFile::~EngFile()
{
    // A stream still open at destruction is closed. A write error found then is reported but
    // cannot reach the caller.
    Close();
}

bool EngFile::OpenStream(const char *function, const char *name, const char *mode, bool text, bool forReading,
                         bool exclusive)
{
    char systemPath[ENG_FILE_PATH_SIZE];
    if (!SystemPath(function, name, systemPath))
    {
        // errno is set because callers such as EngFileCreateReplacement decide what to do from
        // errno after a failed open.
        errno = ENAMETOOLONG;
        return false;
    }
    FILE *opened = nullptr;
    if (forReading)
        opened = fopen(systemPath, mode);
    else if (MayWrite(function, systemPath))
    {
        // A link where the file goes is not followed: what the program writes stays in
        // the folder it names (a link to a file elsewhere is refused, and left as it is).
        // An exclusive one is only ever a file of its own, made here.
        const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mode[0] == 'a' ? O_APPEND : O_TRUNC) |
                          (exclusive ? O_EXCL : 0);
        // O_EXCL makes the open fail with EEXIST if anything at all is at the name, a link
        // included. Mode 0666 is reduced by the process umask.
        const int descriptor = ::open(systemPath, flags, 0666);
        // ELOOP is what O_NOFOLLOW gives when the last component is a symbolic link.
        if (descriptor < 0 && errno == ELOOP)
            DebugError(function, "Not writing through the link <%s>", name);
        else if (descriptor >= 0 && !(opened = fdopen(descriptor, mode)))
            ::close(descriptor);
    }
    else
        errno = EROFS;
    // The state fields below change only after a successful open, so a failed open leaves the
    // object closed.
    if (opened && forReading)
    {
        // A folder opens as a stream here but is not a file.
        struct stat info;
        // Without this check, a read-only fopen of a folder succeeds and only the reads would fail
        // later.
        if (fstat(fileno(opened), &info) != 0 || S_ISDIR(info.st_mode))
        {
            fclose(opened);
            opened = nullptr;
            errno = EISDIR;
        }
    }
    if (!opened)
        return false;
    stream = opened;
    open = 1;
    reading = forReading ? 1 : 0;
    textMode = text ? 1 : 0;
    return true;
}

bool EngFile::OpenForReading(const char *name, bool text, bool reportErrors)
{
    // An open file is closed before anything else, even when the new name turns out to be missing.
    if (open)
    {
        DebugError(ENG_FUNC, "File was already opened [%s]", EngStringOrNone(name));
        Close();
    }
    if (!name || !name[0])
    {
        if (reportErrors)
            DebugError(ENG_FUNC, "No filename specified");
        return false;
    }
    // The "t" in "rt" adds nothing for the C library here; text handling is ReadLine's line-end
    // step alone. Errors from path conversion are still reported even with reportErrors false.
    if (!OpenStream(ENG_FUNC, name, text ? "rt" : "rb", text, true))
    {
        if (reportErrors)
            DebugError(ENG_FUNC, "Could not open file <%s>", name);
        return false;
    }
    return true;
}

bool EngFile::OpenForReadingQuietly(const char *name, bool text)
{
    return OpenForReading(name, text, false);
}

// failure is a format with one %s, filled with the name. Unlike OpenForReading, an empty name is
// caught before an open file would be closed, so that file stays open.
bool EngFile::OpenForWritingMode(const char *function, const char *name, bool text, bool append,
                                 const char *failure, bool reportFailure)
{
    if (!name || !name[0])
    {
        DebugError(function, "No filename specified");
        return false;
    }
    if (open)
    {
        DebugError(function, "File was already opened [%s]", name);
        Close();
    }
    // Appending keeps existing content. Any other writing mode truncates the file to zero on open.
    const char *mode = append ? (text ? "at" : "ab") : (text ? "wt" : "wb");
    if (!OpenStream(function, name, mode, text, false))
    {
        if (reportFailure)
            DebugError(function, failure, name);
        else
            DebugInfoQuickAlt(function, failure, name);
        return false;
    }
    return true;
}

bool EngFile::CreateForWriting(const char *name, bool text)
{
    return OpenForWritingMode(ENG_FUNC, name, text, false, "Could not create file <%s>", true);
}

// Fails with errno EEXIST when anything already stands at the name. EngFileCreateReplacement
// relies on that value to try the next temporary name.
bool EngFile::CreateNew(const char *name, bool text)
{
    if (!name || !name[0])
    {
        DebugError(ENG_FUNC, "No filename specified");
        // Set so a caller testing errno cannot mistake a stale EEXIST for a taken name.
        errno = EINVAL;
        return false;
    }
    if (open)
    {
        DebugError(ENG_FUNC, "File was already opened [%s]", name);
        Close();
    }
    // exclusive is true, so this never opens a file that already exists.
    return OpenStream(ENG_FUNC, name, text ? "wt" : "wb", text, false, true);
}

bool EngFile::OpenForWriting(const char *name, bool text)
{
    // Its failure goes to the quick debug output only, which has no destination.
    return OpenForWritingMode(ENG_FUNC, name, text, false, "Could not open or create file <%s>", false);
}

bool EngFile::OpenForAppending(const char *name, bool text)
{
    return OpenForWritingMode(ENG_FUNC, name, text, true, "Could not open or create file <%s>", true);
}

// The order of checks matters: no stream is reported before direction, and direction before a
// missing buffer.
bool EngFile::CheckReadable(const char *function, const void *buffer)
{
    if (!stream)
    {
        DebugError(function, "File is not open");
        return false;
    }
    if (!reading)
    {
        DebugError(function, "File is not open for reading");
        return false;
    }
    if (!buffer)
    {
        DebugError(function, "Nowhere to read to");
        return false;
    }
    return true;
}

bool EngFile::CheckWritable(const char *function, const void *data)
{
    if (!stream)
    {
        DebugError(function, "File is not open");
        return false;
    }
    if (reading)
    {
        DebugError(function, "File is not open for writing");
        return false;
    }
    if (!data)
    {
        DebugError(function, "Nowhere to write from");
        return false;
    }
    return true;
}

bool EngFile::Read(void *buffer, uint32_t size, bool reportErrors)
{
    if (!CheckReadable(ENG_FUNC, buffer))
        return false;
    // A zero-byte request makes no read and ends as a failure below, since success needs size > 0.
    size_t got = size ? fread(buffer, 1, size, stream) : 0;
    if (got == size && size > 0)
        return true;
    // A partial read is always reported, even with reportErrors false. Only "nothing read" is
    // quiet.
    if (got > 0)
    {
        DebugError(ENG_FUNC, "Problem reading from file [ read %u not %u ]", (unsigned)got, (unsigned)size);
        return false;
    }
    if (reportErrors)
        DebugError(ENG_FUNC, "Could not read from file");
    return false;
}

bool EngFile::ReadLine(char *buffer, int bufferSize)
{
    if (!CheckReadable(ENG_FUNC, buffer))
        return false;
    if (bufferSize < 1)
        return false;
    // fgets reads at most bufferSize - 1 characters, so a longer line arrives over several calls,
    // only the last ending in '\n'.
    if (!fgets(buffer, bufferSize, stream))
    {
        buffer[0] = 0;
        return false;
    }
    if (textMode)
    {
        // Lines of files written on Windows end in "\r\n".
        size_t length = strlen(buffer);
        // Only a "\r\n" that fits in this call's buffer is shortened to "\n". When a line is split
        // between "\r" and "\n", the "\r" stays.
        if (length >= 2 && buffer[length - 1] == '\n' && buffer[length - 2] == '\r')
        {
            buffer[length - 2] = '\n';
            buffer[length - 1] = 0;
        }
    }
    return true;
}

bool EngFile::Write(const void *data, uint32_t size)
{
    if (!CheckWritable(ENG_FUNC, data))
        return false;
    // A size of 0 writes nothing and is treated as a failure just below. EngFileWriteWhole
    // therefore never calls Write with 0.
    size_t written = size ? fwrite(data, 1, size, stream) : 0;
    if (written == 0)
    {
        DebugError(ENG_FUNC, "Could not write to file");
        return false;
    }
    // A short write loses data in either mode.
    if (written < size)
    {
        DebugError(ENG_FUNC, "Only wrote %u of %u bytes to file", (unsigned)written, (unsigned)size);
        return false;
    }
    return true;
}

uint32_t EngFile::FWrite(const void *data, uint32_t size)
{
    // Unlike Write, a short write is not reported: the caller gets the count written, 0 when the
    // checks fail.
    if (!CheckWritable(ENG_FUNC, data))
        return 0;
    return size ? (uint32_t)fwrite(data, 1, size, stream) : 0;
}

bool EngFile::Printf(const char *format, ...)
{
    if (!stream)
    {
        DebugError(ENG_FUNC, "File is not open");
        return false;
    }
    if (reading)
    {
        DebugError(ENG_FUNC, "File is not open for writing");
        return false;
    }
    // Each call formats into its own room, so files on different threads do not meet.
    char text[ENG_FILE_PRINTF_SIZE];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the output to ENG_FILE_PRINTF_SIZE - 1 characters and still returns the full
    // length, so strlen below writes what was kept.
    int length = vsnprintf(text, sizeof(text), format ? format : "", args);
    va_end(args);
    // An empty result, or a negative length from a format error, writes nothing and still
    // succeeds.
    if (length <= 0)
        return true;
    if (!Write(text, (uint32_t)strlen(text)))
    {
        DebugError(ENG_FUNC, "Could not write to file");
        return false;
    }
    return true;
}

bool EngFile::Sync()
{
    // this only stands in for the data pointer, which must be non-NULL to pass the check.
    if (!CheckWritable(ENG_FUNC, this))
        return false;
    // fflush first, so bytes still in the C library's buffer reach the system before fsync puts
    // them on the disk.
    if (fflush(stream) != 0 || fsync(fileno(stream)) != 0)
    {
        EngFileOutputLastError(ENG_FUNC, "fsync", false, 0, false);
        return false;
    }
    return true;
}

bool EngFile::MoveToEnd()
{
    if (!open)
    {
        DebugError(ENG_FUNC, "File is not opened");
        return false;
    }
    if (fseek(stream, 0, SEEK_END) != 0)
    {
        DebugError(ENG_FUNC, "Error moving to end of file");
        return false;
    }
    return true;
}

uint32_t EngFile::GetSize()
{
    if (!open)
    {
        DebugError(ENG_FUNC, "File is not opened");
        return 0;
    }
    // The current position is saved so measuring the size does not move a reader.
    long position = ftell(stream);
    MoveToEnd();
    long end = ftell(stream);
    uint32_t size = 0;
    // A failed ftell or a size above 4 GiB gives 0, the same value an empty file gives.
    if (end < 0 || (unsigned long)end > UINT32_MAX)
        DebugError(ENG_FUNC, "Problem getting size");
    else
        size = (uint32_t)end;
    // If the first ftell failed, the stream is left at the end.
    if (position >= 0)
        fseek(stream, position, SEEK_SET);
    return size;
}

bool EngFile::Close()
{
    if (!open)
        return true;
    bool flushed = true;
    // fclose flushes buffered output, so for a writer its failure means data were lost. For a
    // reader it is ignored.
    if (stream && fclose(stream) != 0 && !reading)
    {
        DebugError(ENG_FUNC, "Could not finish writing the file");
        flushed = false;
    }
    // The fields are reset even when fclose failed: the stream cannot be used after fclose either
    // way.
    stream = nullptr;
    open = 0;
    reading = 0;
    textMode = 0;
    return flushed;
}

// ---- Free functions ----------------------------------------------------------------------------

bool EngFileExists(const char *name, bool reportErrors)
{
    if (!name || !name[0])
    {
        DebugError(ENG_FUNC, "No filename specified");
        return false;
    }
    EngFile file;
    // Existence means readable: an unreadable file and a folder both count as missing, without a
    // report unless asked.
    if (!file.OpenForReadingQuietly(name, false))
    {
        if (reportErrors)
            DebugError(ENG_FUNC, "File not found: %s", name);
        return false;
    }
    file.Close();
    return true;
}

bool EngFileDelete(const char *name, bool reportErrors)
{
    char systemPath[ENG_FILE_PATH_SIZE];
    // Relative paths are refused while they are read-only, as every write here is.
    if (!NamedSystemPath(ENG_FUNC, name, systemPath) || !MayWrite(ENG_FUNC, systemPath))
        return false;
    // unlink, not remove: a folder is never deleted here.
    if (unlink(systemPath) != 0)
    {
        if (reportErrors)
            DebugError(ENG_FUNC, "Deletion failed.");
        return false;
    }
    return true;
}

bool EngFileDirectoryExists(const char *path)
{
    char systemPath[ENG_FILE_PATH_SIZE];
    if (!NamedSystemPath(ENG_FUNC, path, systemPath))
        return false;
    return IsFolder(systemPath);
}

bool EngFileLiesInside(const char *path, const char *folder)
{
    char systemPath[ENG_FILE_PATH_SIZE], systemFolder[ENG_FILE_PATH_SIZE];
    if (!NamedSystemPath(ENG_FUNC, path, systemPath) || !NamedSystemPath(ENG_FUNC, folder, systemFolder))
        return false;
    // realpath resolves links, "." and "..", and fails for a path that does not exist, so both
    // must exist to be inside.
    char *resolvedPath = realpath(systemPath, nullptr), *resolvedFolder = realpath(systemFolder, nullptr);
    bool inside = false;
    if (resolvedPath && resolvedFolder)
    {
        const size_t length = strlen(resolvedFolder);
        // A match must end at a slash or at the end of the path, so "/home/ab" is not inside
        // "/home/a" but "/home/a" is inside itself. The root is handled apart because its own text
        // already ends in a slash.
        inside = strncmp(resolvedPath, resolvedFolder, length) == 0 &&
                 (resolvedPath[length] == 0 || resolvedPath[length] == '/' || strcmp(resolvedFolder, "/") == 0);
    }
    free(resolvedPath);
    free(resolvedFolder);
    return inside;
}

bool EngFileCreateDirectory(const char *path, bool reportErrors)
{
    char systemPath[ENG_FILE_PATH_SIZE];
    if (!NamedSystemPath(ENG_FUNC, path, systemPath) || !MayWrite(ENG_FUNC, systemPath))
        return false;
    // Private to the user, as everything in the per-user folder is.
    if (mkdir(systemPath, 0700) != 0)
    {
        if (reportErrors)
            DebugError(ENG_FUNC, "Failed to create directory <%s>", path);
        return false;
    }
    // Checks that a folder really stands at the path after mkdir reports success.
    if (!IsFolder(systemPath))
    {
        if (reportErrors)
            DebugError(ENG_FUNC, "Directory was not created <%s>", path);
        return false;
    }
    return true;
}

// Opens a file the caller named; failures are reported under the caller's name too.
static bool OpenNamedForReading(const char *function, EngFile &file, const char *name, bool textMode)
{
    if (!name || !name[0])
    {
        DebugError(function, "No filename specified");
        return false;
    }
    // A failure is reported twice: inside OpenForReading and here under the caller's function
    // name.
    if (!file.OpenForReading(name, textMode, true))
    {
        DebugError(function, "Could not open file <%s>", name);
        return false;
    }
    return true;
}

uint32_t EngFileGetFileSize(const char *name, bool textMode)
{
    EngFile file;
    if (!OpenNamedForReading(ENG_FUNC, file, name, textMode))
        return 0;
    // A missing file and an empty one both give 0.
    return file.GetSize();
}

bool EngFileOpenReadAndClose(const char *name, bool textMode, void *buffer, uint32_t size)
{
    EngFile file;
    if (!OpenNamedForReading(ENG_FUNC, file, name, textMode))
        return false;
    // The file must hold exactly size bytes; a longer or shorter one is not read.
    if (file.GetSize() != size)
    {
        DebugError(ENG_FUNC, "Invalid file size in <%s>", name);
        return false;
    }
    if (!file.Read(buffer, size, true))
    {
        DebugError(ENG_FUNC, "Could not read from file <%s>", name);
        return false;
    }
    return true;
}

// Both names given, fit for the system and writable.
static bool SystemPathPair(const char *function, const char *from, const char *to, char *fromPath, char *toPath)
{
    // Empty names are refused before any conversion. Both paths must then be writable, since a
    // move changes both folders.
    if (!from || !from[0] || !to || !to[0])
    {
        DebugError(function, "Invalid parameters");
        return false;
    }
    return SystemPath(function, from, fromPath) && SystemPath(function, to, toPath) &&
           MayWrite(function, fromPath) && MayWrite(function, toPath);
}

bool EngFileMoveFile(const char *from, const char *to)
{
    char fromPath[ENG_FILE_PATH_SIZE];
    char toPath[ENG_FILE_PATH_SIZE];
    if (!SystemPathPair(ENG_FUNC, from, to, fromPath, toPath))
        return false;
    // Both existence checks go through EngFileExists, so an unreadable source counts as absent and
    // an unreadable target as free.
    if (EngFileExists(to, false))
    {
        DebugError(ENG_FUNC, "File <%s> exists", to);
        return false;
    }
    if (!EngFileExists(from, false))
    {
        DebugError(ENG_FUNC, "File <%s> does not exist", from);
        return false;
    }
    // One step that never replaces a target that appeared meanwhile: a program stopped
    // at any moment leaves the file under one name only. Where the file system has no
    // such step, link + unlink, or a rename where it has no hard links either.
    bool tried = renameat2(AT_FDCWD, fromPath, AT_FDCWD, toPath, RENAME_NOREPLACE) == 0 || errno == EEXIST;
    // renameat2 failing for any reason but EEXIST falls back to link: link never replaces an
    // existing target, and unlink then removes the old name.
    if (!tried && link(fromPath, toPath) == 0)
        unlink(fromPath);
    else if (!tried && errno != EEXIST)
    {
        struct stat info;
        if (lstat(toPath, &info) != 0)
            rename(fromPath, toPath);
    }
    // Success is judged by the result on disk, not by which step ran. When renameat2 found a
    // target already there, the second check fails, since the source is still present.
    if (!EngFileExists(to, false))
    {
        DebugError(ENG_FUNC, "File was not moved: <%s> to <%s>", from, to);
        return false;
    }
    if (EngFileExists(from, false))
    {
        DebugError(ENG_FUNC, "Existing file still exists: <%s> to <%s>", from, to);
        return false;
    }
    return true;
}

bool EngFileReplaceFile(const char *from, const char *to)
{
    char fromPath[ENG_FILE_PATH_SIZE];
    char toPath[ENG_FILE_PATH_SIZE];
    if (!SystemPathPair(ENG_FUNC, from, to, fromPath, toPath))
        return false;
    // rename replaces an existing target in one step, so a reader sees either the old file or the
    // new one, never neither.
    if (rename(fromPath, toPath) != 0)
    {
        EngFileOutputLastError(ENG_FUNC, "rename", false, 0, false);
        DebugError(ENG_FUNC, "File was not replaced: <%s> to <%s>", from, to);
        return false;
    }
    return true;
}

// ---- Whole-file saves -----------------------------------------------------------------------

bool EngFileGetTemporaryName(const char *path, int index, char *out, int size)
{
    if (!out || size < 1)
        return false;
    out[0] = 0;
    if (!path || !path[0] || index < 0 || index >= ENG_FILE_TEMPORARY_NAMES)
        return false;
    // Index 0 gives "save.dat.tmp", index 2 gives "save.dat.tmp2". Each index below
    // ENG_FILE_TEMPORARY_NAMES names a different spot beside the file.
    int length = index == 0 ? snprintf(out, size, "%s.tmp", path) : snprintf(out, size, "%s.tmp%d", path, index);
    if (length <= 0 || length >= size)
    {
        out[0] = 0;
        return false;
    }
    return true;
}

// What stands at a temporary name: a plain file of its own (one a save cut short left), or
// something the program did not make there (a folder, a link), or nothing.
enum _TemporarySpot
{
    TEMPORARY_FREE,
    TEMPORARY_LEFTOVER,
    TEMPORARY_TAKEN,
};

// lstat, so a link at the name counts as taken and is never followed or removed. A name that
// cannot be normalised counts as free.
static _TemporarySpot TemporarySpot(const char *name)
{
    char systemPath[ENG_FILE_PATH_SIZE];
    struct stat info;
    if (!EngFileNormalisePath(name, systemPath, sizeof(systemPath)) || lstat(systemPath, &info) != 0)
        return TEMPORARY_FREE;
    return S_ISREG(info.st_mode) ? TEMPORARY_LEFTOVER : TEMPORARY_TAKEN;
}

// Tries each temporary name in index order. On success the file is open for writing, new and
// empty, and temporary holds its name; on failure temporary is empty.
bool EngFileCreateReplacement(EngFile &file, const char *path, char (&temporary)[ENG_FILE_PATH_SIZE])
{
    temporary[0] = 0;
    if (!path || !path[0])
    {
        DebugError(ENG_FUNC, "No filename specified");
        return false;
    }
    for (int index = 0; index < ENG_FILE_TEMPORARY_NAMES; index++)
    {
        char name[ENG_FILE_PATH_SIZE];
        if (!EngFileGetTemporaryName(path, index, name, sizeof(name)))
        {
            DebugError(ENG_FUNC, "Path too long <%.200s...>", path);
            return false;
        }
        // Only a plain file is removed. A folder or link stays, and CreateNew below then fails on
        // it with EEXIST.
        if (TemporarySpot(name) == TEMPORARY_LEFTOVER)
        {
            DebugInfoInFunction(ENG_FUNC, "Removing <%s>, left by a save cut short", name);
            EngFileDelete(name, false);
        }
        if (file.CreateNew(name, false))
        {
            strcpy(temporary, name);
            return true;
        }
        // EEXIST means something stands at this name, possibly made between the check and the
        // open, so the next name is tried. Any other error ends the search.
        if (errno != EEXIST)
        {
            // EROFS comes from a refused relative path, already reported by MayWrite, so no system
            // error is added.
            if (errno != EROFS)
                EngFileOutputLastError(ENG_FUNC, "open", false, 0, false);
            DebugError(ENG_FUNC, "Could not create file <%s>", name);
            return false;
        }
        DebugInfoInFunction(ENG_FUNC, "<%s> is taken by something else: left as it is", name);
    }
    DebugError(ENG_FUNC, "No free temporary name beside <%s>", path);
    return false;
}

// A step of a whole-file save may go ahead (a test can make it fail as the system would).
static bool ReplaceStepAllowed(const char *step, const char *path)
{
    return !s_file.replaceStepHook || s_file.replaceStepHook(step, path);
}

// Forces the folder's entries (a rename just made in it) to the disk; a failure is only
// logged: the file is whole under one name or the other either way.
static void SyncFolderOf(const char *path)
{
    char folder[ENG_FILE_PATH_SIZE];
    if (!EngFileNormalisePath(path, folder, sizeof(folder)))
        return;
    char *slash = strrchr(folder, '/');
    // "save.dat" syncs ".", "/save.dat" syncs "/", and "data/save.dat" syncs "data".
    if (!slash)
        strcpy(folder, ".");
    else if (slash == folder)
        folder[1] = 0;
    else
        *slash = 0;
    int descriptor = ReplaceStepAllowed("sync folder", folder) ? ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                                               : -1;
    // fsync on the folder itself is what puts the rename's new entry on the disk.
    if (descriptor < 0 || fsync(descriptor) != 0)
        DebugInfoInFunction("EngFileCommitReplacement", "The folder <%s> could not be synced", folder);
    if (descriptor >= 0)
        ::close(descriptor);
}

// The file is always closed on return, and the temporary is gone unless it was renamed to path.
// The order is sync, close, rename, then folder sync: renaming before the data are safe could
// leave an incomplete file under path.
bool EngFileCommitReplacement(EngFile &file, const char *temporary, const char *path, bool durable)
{
    if (!temporary || !temporary[0] || !path || !path[0])
    {
        DebugError(ENG_FUNC, "Invalid parameters");
        file.Close();
        return false;
    }
    // A file not open for writing ends as a failure and its temporary is removed.
    bool written = file.IsOpen() && !file.IsReading();
    if (written && durable && !(ReplaceStepAllowed("sync", temporary) && file.Sync()))
    {
        DebugError(ENG_FUNC, "Could not put <%s> on the disk", temporary);
        written = false;
    }
    // The bytes may reach the disk only at the close: a full disk shows there too.
    written = file.Close() && written;
    if (written && !(ReplaceStepAllowed("rename", path) && EngFileReplaceFile(temporary, path)))
    {
        DebugError(ENG_FUNC, "File was not replaced: <%s>", path);
        written = false;
    }
    if (!written)
    {
        // Removed only if still a plain file, so nothing else put at the name is deleted.
        if (TemporarySpot(temporary) == TEMPORARY_LEFTOVER)
            EngFileDelete(temporary, false);
        return false;
    }
    if (durable)
        SyncFolderOf(path);
    return true;
}

bool EngFileWriteWhole(const char *path, const void *data, uint32_t size)
{
    EngFile file;
    char temporary[ENG_FILE_PATH_SIZE];
    if (!EngFileCreateReplacement(file, path, temporary))
        return false;
    // Write fails for 0 bytes, so an empty save skips it and still goes through the temporary.
    bool written = !size || file.Write(data, size);
    if (!written)
    {
        // Closed before deletion so the file can be removed and its stream is not left open.
        file.Close();
        EngFileDelete(temporary, false);
        return false;
    }
    return EngFileCommitReplacement(file, temporary, path);
}

bool EngFileHoldsBytes(const char *path, const void *data, uint32_t size)
{
    EngFile file;
    // The size is checked before any bytes are read, so a file of another size fails without an
    // allocation.
    if (!path || !path[0] || (size && !data) || !file.OpenForReadingQuietly(path, false) || file.GetSize() != size)
        return false;
    // An empty file holds empty data, whatever data points to.
    if (!size)
        return true;
    uint8_t *held = (uint8_t *)EngMalloc(size, ENG_FUNC, false);
    // A failed allocation, a failed read or any differing byte all give false.
    bool same = held && file.Read(held, size, false) && memcmp(held, data, size) == 0;
    EngFree(held, false, ENG_FUNC);
    return same;
}

void EngFileRemoveTemporaries(const char *path)
{
    for (int index = 0; index < ENG_FILE_TEMPORARY_NAMES; index++)
    {
        char name[ENG_FILE_PATH_SIZE];
        // Only plain files are removed. Links and folders at these names are left as they are.
        if (EngFileGetTemporaryName(path, index, name, sizeof(name)) && TemporarySpot(name) == TEMPORARY_LEFTOVER)
        {
            DebugInfoInFunction(ENG_FUNC, "Removing <%s>, left by a save cut short", name);
            EngFileDelete(name, false);
        }
    }
}

void EngFileOutputLastError(const char *function, const char *context, bool useGivenCode, int code,
                            bool asInformation)
{
    // errno is read first, before anything below can change it.
    int errorCode = useGivenCode ? code : errno;
    if (!context)
        context = "";
    // A call that asks for information produces no output at all.
    if (asInformation)
        return;
    // strerrordesc_np is a GNU C library call that returns NULL for an unknown code, and that case
    // gets a text of its own below.
    const char *systemText = strerrordesc_np(errorCode);
    if (function)
    {
        if (systemText)
            DebugError(function, "%s: Error 0x%x: %s", context, (unsigned)errorCode, systemText);
        else
            DebugError(function, "%s: Unknown error 0x%x", context, (unsigned)errorCode);
    }
    else
    {
        // Without a function name, the context takes its place as the label of the report.
        if (systemText)
            DebugError(context, "Error 0x%x: %s", (unsigned)errorCode, systemText);
        else
            DebugError(context, "Unknown error 0x%x", (unsigned)errorCode);
    }
}
