// Checked allocation and bounded string helpers used by every layer. Failures are
// reported under the caller's name; nothing here ends the program.
#pragma once
#include <cstddef>
#include <cwchar>

#include "EngTypes.h"

// Blocks of 128 KB and more (pictures, sounds, the renderer's textures and buffers) get
// pages of their own, given back to the system when freed. Left to itself the C library
// raises that limit to the size of each large block freed, and from then on serves large
// blocks from its heap, which keeps the high-water mark of every loading phase resident.
// The heap's top keeps 1 MB to spare and is given back only once 16 MB of it lie free, and
// threads share two heaps instead of one each (address space, not speed, is what runs
// short). Called once, first thing at start.
void EngMemoryGiveBackLargeBlocks();
// Whether `bytes` more of address space can still be taken (an address space limit, ulimit
// -v, leaves that much room); nothing is kept.
bool EngMemoryHasAddressSpaceFor(size_t bytes);

void *EngMalloc(size_t size, const char *caller, bool zero);
void *EngRealloc(void *pointer, size_t size, const char *caller);
void EngFree(void *pointer, bool report, const char *caller);
char *EngMallocStringFromString(const char *text, bool report, const char *caller);
void EngZeroMemory(void *pointer, size_t size);

// Copies at most size - 1 characters and always terminates; the rest is zero-filled.
char *EngSafeStrcpy(char *destination, const char *source, size_t size);
// Appends within the destination's size; always terminates.
char *EngSafeStrcat(char *destination, const char *source, size_t size);
const char *EngStrStr(const char *text, const char *search, bool wordEnd);
const char *EngStrIStr(const char *text, const char *search, bool wordEnd);
// The text, or "(none)" for null.
const char *EngStringOrNone(const char *text);
const char *EngFourCCToString(int32_t code);
void EngSetColourRGB(_ColourRGB *colour, float red, float green, float blue);

// A text in 8-bit and wide form.
class EngUnicode
{
public:
    EngUnicode(const char *text, bool keep);
    ~EngUnicode();
    EngUnicode(const EngUnicode &) = delete;
    EngUnicode &operator=(const EngUnicode &) = delete;

    const char *GetAsciiString(bool allowNull, bool report);
    const wchar_t *GetWideString() const { return wideText; }

private:
    const char *givenText;
    wchar_t *wideText;
    bool ownsWide;
    char *asciiText;
    bool ownsAscii;
    bool keepAsIs;
};
