// The checked RIFF/WAVE reader: the whole file is read into memory, then every chunk is walked
// within its bounds. Only what the mixer can play passes: PCM, 8 or 16 bits, 1 or 2 channels.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlatSoundMixer.h"

// Larger files are not sound effects; refusing them keeps a bad size from exhausting memory.
static const long MAX_WAVE_FILE_BYTES = 64L * 1024 * 1024;

// Builds the value from four bytes, lowest first, as RIFF stores it: the bytes 10 00 00 00 give
// 16. The caller must make sure all four bytes lie inside the image.
static uint32_t ReadU32(const uint8_t *bytes)
{
    return (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
}

// The 16-bit counterpart of ReadU32: the bytes 01 00 give 1, the tag of PCM. Two bytes must be in
// bounds.
static uint16_t ReadU16(const uint8_t *bytes)
{
    return (uint16_t)(bytes[0] | (bytes[1] << 8));
}

// Reads the whole file into one heap block of its exact length, and the caller frees it with free.
// Any failure returns NULL, leaves *size unwritten and records a result code and text naming the
// path. The failures are a failed open, seek or tell, a length over maxBytes, allocation, and a
// short read.
void *PlatSoundReadFile(const char *path, long maxBytes, long *size)
{
    FILE *file = fopen(path, "rb");
    if (!file)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "Cannot open <%s>: %s", path, strerror(errno));
        return NULL;
    }
    // The length stays -1 when seeking to the end fails, so a failed seek and a failed ftell share
    // one error path. Rewinding must also succeed before anything is read.
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "Cannot read <%s>: %s", path, strerror(errno));
        fclose(file);
        return NULL;
    }
    // The cap is checked before allocating, so a huge file is refused rather than attempted.
    if (length > maxBytes)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_OUT_OF_MEMORY, "<%s> is too large (%ld bytes)", path, length);
        fclose(file);
        return NULL;
    }
    // An empty file still gets a one-byte block, so a NULL here always means allocation failed and
    // never an allowed zero-size result of malloc.
    void *bytes = malloc(length > 0 ? (size_t)length : 1);
    if (!bytes)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_OUT_OF_MEMORY, "Out of memory reading <%s>", path);
        fclose(file);
        return NULL;
    }
    // A short count, from a read error or a file that shrank after ftell, frees the block, so no
    // partial image is returned.
    size_t got = fread(bytes, 1, (size_t)length, file);
    fclose(file);
    if (got != (size_t)length)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "Short read of <%s>: %zu of %ld bytes", path, got, length);
        free(bytes);
        return NULL;
    }
    *size = length;
    return bytes;
}

// Runs the checks in this order: zero fields, channel and bit counts, the rate range, then block
// align. Only the first failure is reported. Passing it guarantees blockAlign is 1, 2 or 4, for
// example 4 for 16-bit stereo. PlatSoundReadWave relies on that nonzero value for its modulo.
int PlatSoundCheckFormat(const PlatSoundFormat *format, const char *source)
{
    if (format->channels == 0 || format->bitsPerSample == 0 || format->samplesPerSecond == 0)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_BAD_FORMAT, "%s has %u channels, %u bits, %u Hz", source,
                          format->channels, format->bitsPerSample, format->samplesPerSecond);
        return 0;
    }
    if (format->channels > 2 || (format->bitsPerSample != 8 && format->bitsPerSample != 16))
    {
        PlatSoundSetError(PLAT_SOUND_ERR_BAD_FORMAT, "%s: %u channels of %u bits cannot be played", source,
                          format->channels, format->bitsPerSample);
        return 0;
    }
    if (format->samplesPerSecond < PLAT_SOUND_FREQUENCY_MIN || format->samplesPerSecond > PLAT_SOUND_FREQUENCY_MAX)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_BAD_FORMAT, "%s: rate %u Hz out of range", source, format->samplesPerSecond);
        return 0;
    }
    if (format->blockAlign != format->channels * format->bitsPerSample / 8)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_BAD_FORMAT, "%s: block align %u does not match the format", source,
                          format->blockAlign);
        return 0;
    }
    return 1;
}

// Clears the outputs before anything else, so every failure leaves *data NULL and *dataBytes 0.
// Results are PLAT_WAVE_OK, CANNOT_OPEN, BAD_FILE or NOT_PCM. On success *data is a separate copy
// of the samples, released with PlatSoundFreeWave.
int PlatSoundReadWave(const char *path, PlatSoundFormat *format, void **data, uint32_t *dataBytes)
{
    if (data)
        *data = NULL;
    if (dataBytes)
        *dataBytes = 0;
    if (!path || !*path || !format || !data || !dataBytes)
    {
        PlatSoundSetError(PLAT_SOUND_ERR_INVALID_PARAM, "Bad parameters");
        return PLAT_WAVE_CANNOT_OPEN;
    }
    memset(format, 0, sizeof(*format));
    long size = 0;
    uint8_t *bytes = (uint8_t *)PlatSoundReadFile(path, MAX_WAVE_FILE_BYTES, &size);
    if (!bytes)
        return PLAT_WAVE_CANNOT_OPEN;

    // Failure is the default. Only a header that passes all three checks sets OK, and every later
    // step can only turn it back into a failure.
    int result = PLAT_WAVE_BAD_FILE;
    const uint8_t *formatChunk = NULL;
    uint32_t formatSize = 0;
    const uint8_t *dataChunk = NULL;
    uint32_t dataSize = 0;

    // Twelve bytes hold "RIFF", the size and "WAVE". The declared size counts the bytes after the
    // first eight. Bytes beyond the declared end are ignored.
    if (size < 12 || memcmp(bytes, "RIFF", 4) != 0)
        PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "No RIFF chunk in <%s>", path);
    else if (ReadU32(bytes + 4) > (uint64_t)size - 8)
        PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "RIFF chunk of <%s> is larger than the file", path);
    else if (memcmp(bytes + 8, "WAVE", 4) != 0)
        PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "<%s> is not a WAVE file", path);
    else
    {
        // end is the offset just past the RIFF chunk, and the check above keeps it within the
        // file.
        uint64_t end = 8 + (uint64_t)ReadU32(bytes + 4);
        uint64_t offset = 12;
        result = PLAT_WAVE_OK;
        // Each step needs a full 8-byte chunk header before end. A tail of fewer than 8 bytes is
        // skipped.
        while (offset + 8 <= end)
        {
            uint32_t chunkSize = ReadU32(bytes + offset + 4);
            // The comparison uses end - offset - 8, which the loop condition keeps non-negative,
            // so a size such as 0xfffffff0 is refused instead of wrapping the offset.
            if (chunkSize > end - offset - 8)
            {
                PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "Chunk '%.4s' of <%s> is larger than the file",
                                  (const char *)bytes + offset, path);
                result = PLAT_WAVE_BAD_FILE;
                break;
            }
            const uint8_t *body = bytes + offset + 8;
            // Only the first "fmt " and the first "data" chunks count. Later duplicates, and all
            // other chunks, are stepped over.
            if (!formatChunk && memcmp(bytes + offset, "fmt ", 4) == 0)
            {
                formatChunk = body;
                formatSize = chunkSize;
            }
            else if (!dataChunk && memcmp(bytes + offset, "data", 4) == 0)
            {
                dataChunk = body;
                dataSize = chunkSize;
            }
            // Chunks are word aligned: an odd size is followed by a pad byte.
            offset += 8 + (uint64_t)chunkSize + (chunkSize & 1);
        }
        // The 16-byte minimum covers every field read below. extraSize is read only when the chunk
        // holds at least 18 bytes.
        if (result == PLAT_WAVE_OK)
        {
            if (!formatChunk)
            {
                PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "No \"fmt \" chunk in <%s>", path);
                result = PLAT_WAVE_BAD_FILE;
            }
            else if (formatSize < 16)
            {
                PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "The \"fmt \" chunk of <%s> is too short (%u bytes)", path,
                                  formatSize);
                result = PLAT_WAVE_BAD_FILE;
            }
            else if (!dataChunk)
            {
                PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "No \"data\" chunk in <%s>", path);
                result = PLAT_WAVE_BAD_FILE;
            }
        }
    }

    if (result == PLAT_WAVE_OK)
    {
        format->formatTag = ReadU16(formatChunk);
        format->channels = ReadU16(formatChunk + 2);
        format->samplesPerSecond = ReadU32(formatChunk + 4);
        format->averageBytesPerSecond = ReadU32(formatChunk + 8);
        format->blockAlign = ReadU16(formatChunk + 12);
        format->bitsPerSample = ReadU16(formatChunk + 14);
        format->extraSize = formatSize >= 18 ? ReadU16(formatChunk + 16) : 0;
        // Tag 1 is PCM. Any other tag gets its own result, distinct from a broken file.
        if (format->formatTag != 1)
        {
            PlatSoundSetError(PLAT_SOUND_ERR_BAD_FORMAT, "Format tag %u of <%s> is not PCM", format->formatTag, path);
            result = PLAT_WAVE_NOT_PCM;
        }
        else if (!PlatSoundCheckFormat(format, "Wave file"))
            result = PLAT_WAVE_BAD_FILE;
        else
        {
            // Drops a trailing partial frame: 201 bytes at a block align of 2 become 200. Three
            // bytes at an align of 4 become 0 and are refused.
            dataSize -= dataSize % format->blockAlign;
            if (dataSize == 0)
            {
                PlatSoundSetError(PLAT_SOUND_ERR_GENERIC, "The \"data\" chunk of <%s> holds no whole frame", path);
                result = PLAT_WAVE_BAD_FILE;
            }
        }
    }

    if (result == PLAT_WAVE_OK)
    {
        // Copies the samples so the whole-file image can be freed below. dataSize is nonzero here.
        void *copy = malloc(dataSize);
        if (!copy)
        {
            PlatSoundSetError(PLAT_SOUND_ERR_OUT_OF_MEMORY, "Out of memory reading <%s>", path);
            result = PLAT_WAVE_BAD_FILE;
        }
        else
        {
            memcpy(copy, dataChunk, dataSize);
            *data = copy;
            *dataBytes = dataSize;
        }
    }
    free(bytes);
    return result;
}

// Takes the block returned by PlatSoundReadWave. A null pointer is a no-op under free, and the
// test relies on that.
void PlatSoundFreeWave(void *data)
{
    free(data);
}
