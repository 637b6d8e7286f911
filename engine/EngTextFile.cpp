// Text files: byte-order-mark detection, the four readers and writers, and our own
// Windows-1252 tables. Sections: code page, readers, writers, the file.
#include "EngTextFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "EngDebug.h"
#include "EngFile.h"
#include "EngMemory.h"

// ---- Code page ---------------------------------------------------------------------

namespace
{

// Code points of the bytes 0x80-0x9F; the rest of the code page equals Unicode.
const uint16_t kHighControls1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// U+FFFD stands for each malformed UTF-8 sequence and each unpaired UTF-16 surrogate. It lies
// outside the code page, so TextFileUnicodeToCodePage turns it into the default character and sets
// usedDefault.
const uint32_t kReplacementCharacter = 0xFFFD;

// Only the first byte of the caller's default text is used. A null or empty text gives '?', so a
// conversion always has a byte to put in place of a character it cannot map.
char DefaultCharOf(const char *defaultChar)
{
    return defaultChar && defaultChar[0] ? defaultChar[0] : '?';
}

// The system's text for an error code, without a trailing line break.
const char *SystemErrorText(int code)
{
    // The null check keeps the "%s" of the read and write error reports from receiving a null
    // pointer.
    const char *text = strerror(code);
    return text ? text : "";
}

} // namespace

// Only the 32 bytes 0x80-0x9F need the table. For example 0x41 gives 0x41 and 0xE9 gives 0xE9
// unchanged.
uint32_t TextFileCodePageToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls1252[byte - 0x80];
    return byte;
}

// Reverses TextFileCodePageToUnicode: code points below 0x80 and from 0xA0 to 0xFF map to the same
// byte, and others are searched among the 32 table entries. So 0x00E9 gives byte 0xE9, while
// 0x0100 finds no entry and yields defaultChar.
char TextFileUnicodeToCodePage(uint32_t codePoint, char defaultChar, bool *usedDefault)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return (char)codePoint;
    for (int i = 0; i < 32; i++)
        if (kHighControls1252[i] == codePoint)
            return (char)(0x80 + i);
    // usedDefault is only ever set here, never cleared; TextFile::ReadLine resets it before each
    // line, so the flag covers one line.
    if (usedDefault)
        *usedDefault = true;
    return defaultChar;
}

// ---- Readers -----------------------------------------------------------------------

TextFileReader::TextFileReader(const char *fileName, EngFile *file, uint32_t fileBytesLeft, int bufferSize,
                               const unsigned char *pending, int pendingCount)
    : fileName(fileName), file(file), bufferSize(bufferSize), buffer(nullptr), readPosition(0), validBytes(0),
      endOfFile(false), fileBytesLeft(fileBytesLeft), lineBuffer(nullptr), lineCapacity(0)
{
    // A bufferSize of 0 makes a reader with no buffer, whose FillBuffer reports the end at once;
    // TextFile::Open relies on this for an empty file.
    if (bufferSize > 0)
    {
        // The pending bytes (those Open read while looking for a byte-order mark) must fit, so the
        // buffer grows to hold them all.
        if (pendingCount > bufferSize)
            this->bufferSize = bufferSize = pendingCount;
        buffer = (unsigned char *)EngMalloc((size_t)bufferSize, "TextFileReader::TextFileReader", false);
        // After a failed allocation bufferSize drops to 0, so the stored size matches the missing
        // buffer.
        if (!buffer)
            this->bufferSize = 0;
    }
    if (buffer && pending && pendingCount > 0)
    {
        // The pending bytes become the first validBytes with readPosition 0, so FillBuffer hands
        // them out before it reads the file again; fileBytesLeft already excludes them.
        memcpy(buffer, pending, (size_t)pendingCount);
        validBytes = pendingCount;
    }
}

TextFileReader::~TextFileReader()
{
    // Only the read buffer is freed here; lineBuffer, handed to the caller through *line, is not.
    EngFree(buffer, false, nullptr);
}

// The base reader reads nothing: here and in ReadLine it reports the end, as Open wants for a file
// with no bytes.
int TextFileReader::ReadChar()
{
    return TEXTFILE_END;
}

int TextFileReader::ReadLine(char **line, int codePage, const char *defaultChar, bool *usedDefault)
{
    return TEXTFILE_END;
}

// Refills only once every held byte is consumed, reading at most bufferSize and never more than
// fileBytesLeft. With a 4096-byte buffer and 5000 bytes left, one call reads 4096 and the next
// 904; the call after that wants 0 and marks the end.
int TextFileReader::FillBuffer()
{
    if (readPosition < validBytes)
        return TEXTFILE_OK;
    if (endOfFile)
        return TEXTFILE_END;
    uint32_t wanted = fileBytesLeft < (uint32_t)bufferSize ? fileBytesLeft : (uint32_t)bufferSize;
    if (wanted == 0 || !buffer || !file)
    {
        endOfFile = true;
        return TEXTFILE_END;
    }
    // errno is cleared first so that a failing Read that sets none is reported as EIO rather than
    // with a stale code.
    errno = 0;
    if (!file->Read(buffer, wanted, false))
    {
        int code = errno ? errno : EIO;
        DebugError(ENG_FUNC, "FileReadError (%lu %s %s)", (unsigned long)code, fileName, SystemErrorText(code));
        // On an error fileBytesLeft, readPosition and endOfFile stay as they were, so a later call
        // tries the same read again.
        return TEXTFILE_ERROR;
    }
    fileBytesLeft -= wanted;
    readPosition = 0;
    validBytes = (int)wanted;
    return TEXTFILE_OK;
}

// Bytes come back as 0-255, so the end and error codes can share the int; NextUnit and the UTF-16
// ReadLine test for them as negative values.
int TextFileReader::NextByte()
{
    int result = FillBuffer();
    if (result != TEXTFILE_OK)
        return result;
    return buffer[readPosition++];
}

// Returns the raw bytes of one line without its LF. Example: a buffer holding "ab\r\ncd" yields
// "ab" (CR dropped) and leaves readPosition at 'c'. The next call takes "cd", finds no LF and
// keeps filling until the end, so a last line without LF is still returned.
int TextFileReader::ReadByteLine(std::string &out)
{
    out.clear();
    bool any = false;
    int result;
    // Whole runs of the buffer up to the LF are taken at once.
    while ((result = FillBuffer()) == TEXTFILE_OK)
    {
        any = true;
        const unsigned char *start = buffer + readPosition;
        size_t available = (size_t)(validBytes - readPosition);
        const unsigned char *lineEnd = (const unsigned char *)memchr(start, '\n', available);
        size_t taken = lineEnd ? (size_t)(lineEnd - start) : available;
        out.append((const char *)start, taken);
        readPosition += (int)taken;
        if (lineEnd)
        {
            readPosition++;
            break;
        }
    }
    // any is false only when the very first fill failed, so the end or error is returned with
    // nothing read. An end reached after some bytes still returns the line with TEXTFILE_OK, and a
    // lone "\n" gives an empty line.
    if (!any)
        return result;
    // A CR before the LF (or before the end of the file) belongs to the line end.
    if (!out.empty() && out.back() == '\r')
        out.pop_back();
    return TEXTFILE_OK;
}

// Copies text into a NUL-terminated buffer that this reader grows, and points *line at it. When
// the caller passes the same pointer back on the next call, the buffer is reused.
int TextFileReader::StoreLine(char **line, const std::string &text)
{
    if (!line)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return TEXTFILE_ERROR;
    }
    // A buffer this reader did not hand out has an unknown size: start a new one.
    if (*line != lineBuffer || !*line)
    {
        // The previous lineBuffer is dropped, not freed, since the caller may still hold it.
        lineBuffer = nullptr;
        lineCapacity = 0;
    }
    size_t needed = text.size() + 1;
    if (needed > lineCapacity)
    {
        // Capacity is rounded up to a multiple of TEXTFILE_LINE_GROWTH. Were it 64, a 100-byte
        // line would need 101 bytes and get 128, so later lines of up to 127 bytes reuse the
        // buffer.
        size_t capacity = (needed + TEXTFILE_LINE_GROWTH - 1) / TEXTFILE_LINE_GROWTH * TEXTFILE_LINE_GROWTH;
        char *grown = lineBuffer ? (char *)EngRealloc(lineBuffer, capacity, "TextFileReader::StoreLine")
                                 : (char *)EngMalloc(capacity, "TextFileReader::StoreLine", false);
        // On a failed allocation both the old buffer and *line stay as they were.
        if (!grown)
            return TEXTFILE_ERROR;
        lineBuffer = grown;
        lineCapacity = capacity;
        *line = grown;
    }
    memcpy(lineBuffer, text.data(), text.size());
    lineBuffer[text.size()] = 0;
    return TEXTFILE_OK;
}

// Every CR is skipped, so CRLF and a lone CR leave only the LF (or nothing) for the caller. The
// byte comes back unconverted.
int ANSI_TextFileReader::ReadChar()
{
    int byte;
    while ((byte = NextByte()) == '\r')
    {
    }
    return byte;
}

// The bytes are already in the code page, so the line is stored exactly as read.
int ANSI_TextFileReader::ReadLine(char **line, int codePage, const char *defaultChar, bool *usedDefault)
{
    int result = ReadByteLine(work);
    if (result != TEXTFILE_OK)
        return result;
    return StoreLine(line, work);
}

// Returns single bytes, so a multi-byte UTF-8 character arrives as its separate bytes, with CRs
// skipped as in the ANSI reader.
int UTF8_TextFileReader::ReadChar()
{
    int byte;
    while ((byte = NextByte()) == '\r')
    {
    }
    return byte;
}

// Reads one code point at *position and advances past every byte consumed. Lead bytes 0x80-0xC1
// and 0xF5-0xFF cost one byte; at a bad or missing continuation byte it stops, so the next call
// starts there. Example: C3 A9 gives (0x03<<6)|0x29 = 0xE9 and advances by 2.
uint32_t TextFileDecodeUtf8(const char *text, size_t length, size_t *position)
{
    unsigned char lead = (unsigned char)text[*position];
    (*position)++;
    if (lead < 0x80)
        return lead;
    int extra;
    uint32_t value;
    uint32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return kReplacementCharacter;
    }
    for (int i = 0; i < extra; i++)
    {
        if (*position >= length)
            return kReplacementCharacter;
        unsigned char next = (unsigned char)text[*position];
        if ((next & 0xC0) != 0x80)
            return kReplacementCharacter;
        value = (value << 6) | (next & 0x3F);
        (*position)++;
    }
    // Overlong forms (below minimum, as E0 80 80 for 0), values past 0x10FFFF and the surrogate
    // range are refused after all their bytes are consumed.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kReplacementCharacter;
    return value;
}

// Writes 1-4 bytes and returns their count. For example 0x20AC gives E2 82 AC: 0xE0|2, 0x80|0x02,
// 0x80|0x2C.
int TextFileEncodeUtf8(uint32_t codePoint, unsigned char bytes[4])
{
    if (codePoint < 0x80)
    {
        bytes[0] = (unsigned char)codePoint;
        return 1;
    }
    if (codePoint < 0x800)
    {
        bytes[0] = (unsigned char)(0xC0 | (codePoint >> 6));
        bytes[1] = (unsigned char)(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000)
    {
        bytes[0] = (unsigned char)(0xE0 | (codePoint >> 12));
        bytes[1] = (unsigned char)(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[2] = (unsigned char)(0x80 | (codePoint & 0x3F));
        return 3;
    }
    bytes[0] = (unsigned char)(0xF0 | (codePoint >> 18));
    bytes[1] = (unsigned char)(0x80 | ((codePoint >> 12) & 0x3F));
    bytes[2] = (unsigned char)(0x80 | ((codePoint >> 6) & 0x3F));
    bytes[3] = (unsigned char)(0x80 | (codePoint & 0x3F));
    return 4;
}

// Decodes the whole line to code points and maps each into the code page. So é (C3 A9) becomes the
// single byte 0xE9, while a character outside the page becomes the default character and sets
// usedDefault.
int UTF8_TextFileReader::ReadLine(char **line, int codePage, const char *defaultChar, bool *usedDefault)
{
    int result = ReadByteLine(work);
    if (result != TEXTFILE_OK)
        return result;
    decoded.clear();
    char fallback = DefaultCharOf(defaultChar);
    size_t position = 0;
    while (position < work.size())
        decoded += TextFileUnicodeToCodePage(TextFileDecodeUtf8(work.data(), work.size(), &position), fallback,
                                             usedDefault);
    return StoreLine(line, decoded);
}

// Joins two bytes into one 16-bit unit in the order the bigEndian flag gives: bytes 41 00 read
// little-endian give 0x0041. An end or error on either byte is passed on, so an odd trailing byte
// ends the text.
int UTF16LE_TextFileReader::NextUnit()
{
    int first = NextByte();
    if (first < 0)
        return first;
    int second = NextByte();
    if (second < 0)
        return second;
    return bigEndian ? (first << 8 | second) : (second << 8 | first);
}

// Returns whole 16-bit units with CRs skipped; no surrogate joining or code-page mapping is done
// here.
int UTF16LE_TextFileReader::ReadChar()
{
    int unit;
    while ((unit = NextUnit()) == '\r')
    {
    }
    return unit;
}

int UTF16LE_TextFileReader::ReadLine(char **line, int codePage, const char *defaultChar, bool *usedDefault)
{
    units.clear();
    bool any = false;
    int unit;
    while ((unit = NextUnit()) >= 0)
    {
        any = true;
        if (unit == '\n')
            break;
        units += (char16_t)unit;
    }
    // As in ReadByteLine, the end or error is returned only when no unit at all was read.
    if (!any)
        return unit;
    // A CR before the LF (or before the end of the file) belongs to the line end.
    if (!units.empty() && units.back() == u'\r')
        units.pop_back();

    converted.clear();
    char fallback = DefaultCharOf(defaultChar);
    for (size_t i = 0; i < units.size(); i++)
    {
        uint32_t value = units[i];
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
        {
            // Example: D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600, which then maps to
            // the default character.
            value = 0x10000 + ((value - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            i++;
        }
        else if (value >= 0xD800 && value <= 0xDFFF)
        {
            // A lone high or low surrogate becomes the replacement character, and so in turn the
            // default character.
            value = kReplacementCharacter;
        }
        converted += TextFileUnicodeToCodePage(value, fallback, usedDefault);
    }
    return StoreLine(line, converted);
}

// ---- Writers -----------------------------------------------------------------------

TextFileWriter::TextFileWriter(const char *fileName, EngFile *file, int bufferSize)
    : fileName(fileName), file(file), bufferSize(bufferSize), buffer(nullptr), heldBytes(0)
{
    // After a failed allocation bufferSize becomes 0, and AppendBytes refuses every write.
    buffer = (unsigned char *)EngMalloc((size_t)bufferSize, "TextFileWriter::TextFileWriter", false);
    if (!buffer)
        this->bufferSize = 0;
}

TextFileWriter::~TextFileWriter()
{
    EngFree(buffer, false, nullptr);
}

// The base writer writes no text: WriteChar and WriteString return TEXTFILE_ERROR, and WriteBOM
// writes nothing.
int TextFileWriter::WriteChar(int character, int codePage, const char *defaultChar, bool *usedDefault)
{
    return TEXTFILE_ERROR;
}

int TextFileWriter::WriteString(const char *text, int length, int codePage, const char *defaultChar,
                                bool *usedDefault)
{
    return TEXTFILE_ERROR;
}

int TextFileWriter::WriteBOM()
{
    return TEXTFILE_OK;
}

// Writes all held bytes to the file in one call. heldBytes is reset even after a failed write, so
// those bytes are dropped and later writes start with an empty buffer.
int TextFileWriter::Flush()
{
    if (heldBytes == 0)
        return TEXTFILE_OK;
    errno = 0;
    if (!file || !file->Write(buffer, (uint32_t)heldBytes))
    {
        int code = errno ? errno : EIO;
        DebugError(ENG_FUNC, "FileWriteError (%lu %s %s)", (unsigned long)code, fileName, SystemErrorText(code));
        heldBytes = 0;
        return TEXTFILE_ERROR;
    }
    heldBytes = 0;
    return TEXTFILE_OK;
}

// Copies data into the buffer in pieces, flushing each time it is full. With a 4096-byte buffer
// holding 4000 bytes, 200 more bytes put 96 in, flush 4096, then put the other 104 in.
int TextFileWriter::AppendBytes(const void *data, size_t size)
{
    if (!buffer)
        return TEXTFILE_ERROR;
    const unsigned char *bytes = (const unsigned char *)data;
    while (size > 0)
    {
        if (heldBytes == bufferSize)
        {
            int result = Flush();
            if (result != TEXTFILE_OK)
                return result;
        }
        size_t room = (size_t)(bufferSize - heldBytes);
        size_t taken = size < room ? size : room;
        memcpy(buffer + heldBytes, bytes, taken);
        heldBytes += (int)taken;
        bytes += taken;
        size -= taken;
    }
    return TEXTFILE_OK;
}

namespace
{

// A negative length means a NUL-terminated text, measured with strlen.
size_t TextLength(const char *text, int length)
{
    return length < 0 ? strlen(text) : (size_t)length;
}

} // namespace

// Only the low byte of character is written, unconverted.
int ANSI_TextFileWriter::WriteChar(int character, int codePage, const char *defaultChar, bool *usedDefault)
{
    char byte = (char)character;
    return AppendBytes(&byte, 1);
}

int ANSI_TextFileWriter::WriteString(const char *text, int length, int codePage, const char *defaultChar,
                                     bool *usedDefault)
{
    if (!text)
        return TEXTFILE_ERROR;
    return AppendBytes(text, TextLength(text, length));
}

int UTF8_TextFileWriter::WriteCodePoint(uint32_t codePoint)
{
    unsigned char bytes[4];
    return AppendBytes(bytes, (size_t)TextFileEncodeUtf8(codePoint, bytes));
}

int UTF8_TextFileWriter::WriteChar(int character, int codePage, const char *defaultChar, bool *usedDefault)
{
    // Negative values and values past 0x10FFFF have no UTF-8 form and are refused.
    if (character < 0 || character > 0x10FFFF)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return TEXTFILE_ERROR;
    }
    return WriteCodePoint((uint32_t)character);
}

// Treats each byte of text as a code-page character and writes its UTF-8 form, so byte 0xE9 is
// written as C3 A9.
int UTF8_TextFileWriter::WriteString(const char *text, int length, int codePage, const char *defaultChar,
                                     bool *usedDefault)
{
    if (!text)
        return TEXTFILE_ERROR;
    size_t count = TextLength(text, length);
    for (size_t i = 0; i < count; i++)
    {
        int result = WriteCodePoint(TextFileCodePageToUnicode((unsigned char)text[i]));
        if (result != TEXTFILE_OK)
            return result;
    }
    return TEXTFILE_OK;
}

// EF BB BF is the UTF-8 byte-order mark that TextFile::Open looks for when reading.
int UTF8_TextFileWriter::WriteBOM()
{
    static const unsigned char bom[3] = {0xEF, 0xBB, 0xBF};
    return AppendBytes(bom, 3);
}

// A character goes through WriteString as one code-page byte, so it gets the same table
// conversion.
int UTF16LE_TextFileWriter::WriteChar(int character, int codePage, const char *defaultChar, bool *usedDefault)
{
    char byte = (char)character;
    return WriteString(&byte, 1, codePage, defaultChar, usedDefault);
}

// Each code-page byte becomes one 16-bit unit, written as two bytes in the order bigEndian gives;
// the whole text is built in units and appended at once. Example: 0xE9 little-endian becomes E9
// 00.
int UTF16LE_TextFileWriter::WriteString(const char *text, int length, int codePage, const char *defaultChar,
                                        bool *usedDefault)
{
    if (!text)
        return TEXTFILE_ERROR;
    size_t count = TextLength(text, length);
    units.clear();
    for (size_t i = 0; i < count; i++)
    {
        uint32_t unit = TextFileCodePageToUnicode((unsigned char)text[i]);
        char low = (char)(unit & 0xFF);
        char high = (char)(unit >> 8);
        units += bigEndian ? high : low;
        units += bigEndian ? low : high;
    }
    return AppendBytes(units.data(), units.size());
}

// FF FE marks little-endian and FE FF big-endian, the pairs Open tests for when reading.
int UTF16LE_TextFileWriter::WriteBOM()
{
    static const unsigned char little[2] = {0xFF, 0xFE};
    static const unsigned char big[2] = {0xFE, 0xFF};
    return AppendBytes(bigEndian ? big : little, 2);
}

// ---- The file ----------------------------------------------------------------------

namespace
{

// One byte of the file: 0-255, TEXTFILE_END when none is left, TEXTFILE_ERROR after a
// logged read error.
int read_1_byte(const char *name, EngFile *file, uint32_t *bytesLeft)
{
    // The caller's count decides the end: at 0 no read is tried.
    if (*bytesLeft == 0)
        return TEXTFILE_END;
    unsigned char byte;
    errno = 0;
    if (!file->Read(&byte, 1, false))
    {
        int code = errno ? errno : EIO;
        DebugError(ENG_FUNC, "FileReadError (%lu %s %s)", (unsigned long)code, name, SystemErrorText(code));
        return TEXTFILE_ERROR;
    }
    (*bytesLeft)--;
    return byte;
}

} // namespace

TextFile::TextFile()
    : fileName(nullptr), mode(TEXTFILE_MODE_CLOSED), encoding(0), requestedEncoding(0), reserved(0), bufferSize(0),
      file(nullptr), reader(nullptr), writer(nullptr), bomPending(false), codePage(0), defaultChar(nullptr)
{
}

// Close flushes any writer; defaultChar outlives Close and is freed only here.
TextFile::~TextFile()
{
    Close();
    EngFree(defaultChar, false, nullptr);
}

// Closes any open file first, so one TextFile serves several files in turn. Writing uses the
// requested encoding. Reading with ANSI skips the byte-order-mark check; any other request is
// decided by the file's first bytes.
int TextFile::Open(const char *name, int openMode, int requested, int requestedBufferSize)
{
    if (!name || !name[0])
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return TEXTFILE_ERROR;
    }
    Close();
    fileName = EngMallocStringFromString(name, true, "TextFile::Open");
    file = new EngFile();
    // The reader and writer get this fileName for their error reports, and Close deletes them
    // before freeing it.
    if (!fileName)
    {
        Close();
        return TEXTFILE_ERROR;
    }
    requestedEncoding = requested;
    bufferSize = requestedBufferSize > 0 ? requestedBufferSize : TEXTFILE_DEFAULT_BUFFER_SIZE;
    bool reading = openMode == TEXTFILE_MODE_READ;
    bool opened;
    errno = 0;
    if (reading)
        opened = file->OpenForReadingQuietly(name, false);
    else if (openMode == TEXTFILE_MODE_CREATE)
        opened = file->CreateForWriting(name, false);
    else
        opened = file->OpenForAppending(name, false);
    if (!opened)
    {
        // A failed open that set no errno is reported as ENOENT.
        int code = errno ? errno : ENOENT;
        DebugError(ENG_FUNC, reading ? "OpenFileError (%lu %s %s)" : "OpenFileForWritingError (%lu %s %s)",
                   (unsigned long)code, name, SystemErrorText(code));
        Close();
        return TEXTFILE_ERROR;
    }
    mode = reading ? TEXTFILE_MODE_READ : (openMode == TEXTFILE_MODE_CREATE ? TEXTFILE_MODE_CREATE : TEXTFILE_MODE_APPEND);

    if (!reading)
    {
        // Values from ANSI through UTF8 are taken as they are; any other value falls back to ANSI.
        encoding = requested >= TEXTFILE_ENCODING_ANSI && requested <= TEXTFILE_ENCODING_UTF8 ? requested
                                                                                             : TEXTFILE_ENCODING_ANSI;
        // The mark waits for the first write. Appending to a file that already has bytes writes
        // none, so no mark lands after existing text.
        bomPending = true;
        if (mode == TEXTFILE_MODE_APPEND && file->GetSize() > 0)
            bomPending = false;
        switch (encoding)
        {
        case TEXTFILE_ENCODING_UTF16LE: writer = new UTF16LE_TextFileWriter(fileName, file, bufferSize); break;
        case TEXTFILE_ENCODING_UTF16BE: writer = new UTF16BE_TextFileWriter(fileName, file, bufferSize); break;
        case TEXTFILE_ENCODING_UTF8: writer = new UTF8_TextFileWriter(fileName, file, bufferSize); break;
        default: writer = new ANSI_TextFileWriter(fileName, file, bufferSize); break;
        }
        return TEXTFILE_OK;
    }

    // bytesLeft caps all reading at the size at opening. It is counted down by the bytes Open
    // takes here, so the reader gets only what follows them.
    uint32_t bytesLeft = file->GetSize();
    if (requested == TEXTFILE_ENCODING_ANSI)
    {
        encoding = TEXTFILE_ENCODING_ANSI;
        reader = new ANSI_TextFileReader(fileName, file, bytesLeft, bufferSize);
        return TEXTFILE_OK;
    }
    // Up to three bytes decide the encoding; when they are no byte-order mark they are
    // handed to the ANSI reader as the start of the text.
    unsigned char seen[3];
    int seenCount = 0;
    // Takes one more byte into seen (none at the end of the file); false after an error.
    auto take = [&]() {
        int byte = read_1_byte(fileName, file, &bytesLeft);
        if (byte >= 0)
            seen[seenCount++] = (unsigned char)byte;
        return byte != TEXTFILE_ERROR;
    };
    // Example: EF BB BF takes three bytes and FF FE two. A first byte of 41 takes only one, as it
    // starts no mark, and EF 41 stops after two.
    bool ok = take();
    if (ok && seenCount == 1 && (seen[0] == 0xFF || seen[0] == 0xFE || seen[0] == 0xEF))
        ok = take();
    if (ok && seenCount == 2 && seen[0] == 0xEF && seen[1] == 0xBB)
        ok = take();
    if (!ok)
    {
        Close();
        return TEXTFILE_ERROR;
    }
    // An empty file gets the base reader with no buffer, which reports the end at once.
    if (seenCount == 0)
    {
        encoding = TEXTFILE_ENCODING_ANSI;
        reader = new TextFileReader(fileName, file, 0, 0);
        return TEXTFILE_OK;
    }
    if (seenCount == 2 && seen[0] == 0xFF && seen[1] == 0xFE)
    {
        encoding = TEXTFILE_ENCODING_UTF16LE;
        reader = new UTF16LE_TextFileReader(fileName, file, bytesLeft, bufferSize);
        return TEXTFILE_OK;
    }
    if (seenCount == 2 && seen[0] == 0xFE && seen[1] == 0xFF)
    {
        encoding = TEXTFILE_ENCODING_UTF16BE;
        reader = new UTF16BE_TextFileReader(fileName, file, bytesLeft, bufferSize);
        return TEXTFILE_OK;
    }
    if (seenCount == 3 && seen[0] == 0xEF && seen[1] == 0xBB && seen[2] == 0xBF)
    {
        encoding = TEXTFILE_ENCODING_UTF8;
        reader = new UTF8_TextFileReader(fileName, file, bytesLeft, bufferSize);
        return TEXTFILE_OK;
    }
    // Anything else is text, including a lone FF, or EF BB followed by another byte or by the end.
    // Its seen bytes are handed to the ANSI reader, so none are lost.
    encoding = TEXTFILE_ENCODING_ANSI;
    reader = new ANSI_TextFileReader(fileName, file, bytesLeft, bufferSize, seen, seenCount);
    return TEXTFILE_OK;
}

int TextFile::ReadLine(bool *usedDefault, char **line)
{
    // Cleared first because the converters only ever set it.
    if (usedDefault)
        *usedDefault = false;
    if (!reader)
    {
        DebugError(ENG_FUNC, "File is not open for reading");
        return TEXTFILE_ERROR;
    }
    return reader->ReadLine(line, codePage, defaultChar, usedDefault);
}

int TextFile::ReadChar()
{
    if (!reader)
    {
        DebugError(ENG_FUNC, "File is not open for reading");
        return TEXTFILE_ERROR;
    }
    return reader->ReadChar();
}

int TextFile::WritePendingBOM()
{
    if (!bomPending)
        return TEXTFILE_OK;
    // bomPending is cleared before writing, so a failed mark is not tried again.
    bomPending = false;
    return writer->WriteBOM();
}

int TextFile::WriteString(const char *text, int length)
{
    if (!writer)
    {
        DebugError(ENG_FUNC, "File is not open for writing");
        return TEXTFILE_ERROR;
    }
    if (!text)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("BAPA"));
        return TEXTFILE_ERROR;
    }
    int result = WritePendingBOM();
    if (result != TEXTFILE_OK)
        return result;
    return writer->WriteString(text, length, codePage, defaultChar, nullptr);
}

int TextFile::WriteChar(int character)
{
    if (!writer)
    {
        DebugError(ENG_FUNC, "File is not open for writing");
        return TEXTFILE_ERROR;
    }
    int result = WritePendingBOM();
    if (result != TEXTFILE_OK)
        return result;
    return writer->WriteChar(character, codePage, defaultChar, nullptr);
}

// Flushes the writer before deleting it and closing the file. A failed flush, or else a failed
// close, decides the result; everything is released either way.
int TextFile::Close()
{
    int result = TEXTFILE_OK;
    if (writer)
        result = writer->Flush();
    delete reader;
    reader = nullptr;
    delete writer;
    writer = nullptr;
    if (file)
    {
        if (!file->Close() && result == TEXTFILE_OK)
            result = TEXTFILE_ERROR;
        delete file;
        file = nullptr;
    }
    EngFree(fileName, false, nullptr);
    fileName = nullptr;
    mode = TEXTFILE_MODE_CLOSED;
    bomPending = false;
    return result;
}

bool TextFile::SetCodePage(int newCodePage)
{
    // Only 0 and TEXTFILE_CODE_PAGE_1252 are accepted; any other value leaves codePage as it was.
    if (newCodePage != 0 && newCodePage != TEXTFILE_CODE_PAGE_1252)
    {
        DebugError(ENG_FUNC, "Code page %d is not supported", newCodePage);
        return false;
    }
    codePage = newCodePage;
    return true;
}

bool TextFile::SetDefaultChar(const char *text)
{
    // The old text is freed first. A null text leaves none, so the converters fall back to '?'.
    EngFree(defaultChar, false, nullptr);
    defaultChar = nullptr;
    if (!text)
        return true;
    defaultChar = EngMallocStringFromString(text, true, "TextFile::SetDefaultChar");
    return defaultChar != nullptr;
}
