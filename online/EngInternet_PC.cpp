// Blocking URL reads over the internet stand-in, and the error details every internet
// caller reports.
#include "EngInternet.h"
#include "PlatInet.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMisc.h"

// A handle holds either a session (from EngInternetInitSession) or an opened stream (from
// EngInternetOpenConnectionToUrl), with the other pointer null. EngInternetCloseHandle closes both
// fields, so one type serves both kinds.
struct EngInternetHandle
{
    PlatInetSession *session; // a session handle
    PlatInetStream *stream;   // an opened address (its session stays with the caller)
};

namespace
{

// Used by EngInternetConnectAndReadURL when the caller passes a negative time-out.
const int32_t kDefaultTimeoutSeconds = 10;
// The largest read per pass of EngInternetReadOpenUrl's loop. The stack block there holds one byte
// more.
const uint32_t kChunkBytes = 511;

// Appends within the caller's error text size. A null text, or a size of 0 or less, leaves it
// untouched.
void AppendError(char *errorText, int errorTextSize, const char *text)
{
    if (errorText && errorTextSize > 0)
        EngSafeStrcat(errorText, text, (size_t)errorTextSize);
}

} // namespace

bool EngInternetIsConnected()
{
    // Answers true unconditionally, so the no-connection branch in EngInternetConnectAndReadURL is
    // not taken with this code.
    return true;
}

void EngInternetFormatError(const char *context, int32_t code, char *out, int size)
{
    if (!out || size < 1)
        return;
    // A code of 0 means the platform's last error code is taken instead.
    if (code == 0)
        code = PlatInetGetErrorCode();
    const char *detail = PlatInetGetErrorText();
    char server[160] = "";
    // Server text is added in brackets only for this one code, and only when the server sent some.
    if (code == PLAT_INET_ERROR_SERVER_TEXT && PlatInetGetServerText()[0])
        snprintf(server, sizeof(server), " [%s]", PlatInetGetServerText());
    // Example: context "Load", code 5, no server text and empty detail give "Load: Error code: 5
    // => Message: <code text>". A null or empty context drops both the prefix and its ": ".
    snprintf(out, (size_t)size, "%s%sError code: %d => Message: %s%s%s%s", context ? context : "",
             context && *context ? ": " : "", code, PlatInetGetErrorCodeText(code), server, detail[0] ? " - " : "",
             detail);
}

void EngInternetCheckError(const char *name, int32_t code)
{
    // The formatted line is bounded by 400 bytes; snprintf cuts anything longer.
    char text[400];
    EngInternetFormatError(nullptr, code, text, sizeof(text));
    // Without a name, the report is filed under this function's own name.
    DebugError(name ? name : ENG_FUNC, "%s", text);
}

EngInternetHandle *EngInternetInitSession(const char *agent)
{
    // A null or empty agent is refused before any platform call is made.
    if (!agent || !*agent)
    {
        DebugError(ENG_FUNC, "No session name");
        return nullptr;
    }
    PlatInetSession *session = PlatInetOpenSession(agent);
    if (!session)
    {
        // Reported under the name of the failed platform call. Code 0 lets the formatter fetch the
        // platform's own error.
        EngInternetCheckError("InternetOpenA", 0);
        return nullptr;
    }
    EngInternetHandle *handle = new (std::nothrow) EngInternetHandle{session, nullptr};
    if (!handle)
    {
        // No handle exists to close the session later, so it is closed here and null is returned.
        PlatInetCloseSession(session);
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
    }
    return handle;
}

void EngInternetSetTimeouts(EngInternetHandle *session, int32_t seconds)
{
    if (!session || !session->session)
        return;
    // Seconds become milliseconds for all three platform time-outs; zero or negative gives 0.
    // Example: 10 s becomes 10000 ms.
    uint32_t milliseconds = seconds > 0 ? (uint32_t)seconds * 1000u : 0;
    PlatInetSetTimeouts(session->session, milliseconds, milliseconds, milliseconds);
}

EngInternetHandle *EngInternetOpenConnectionToUrl(EngInternetHandle *session, const char *url, bool reload,
                                                  bool allowUi)
{
    if (!session || !session->session)
    {
        DebugError(ENG_FUNC, "No session exists");
        return nullptr;
    }
    if (!url || !*url)
    {
        DebugError(ENG_FUNC, "No URL specified");
        return nullptr;
    }
    // Every read goes to the server: the stand-in never answers from a cache, so
    // `reload` holds whatever it says.
    PlatInetStream *stream = PlatInetOpenUrl(session->session, url);
    if (!stream)
    {
        EngInternetCheckError("InternetOpenUrlA", 0);
        return nullptr;
    }
    // The connection handle carries only the stream. The session stays with the caller's own
    // session handle.
    EngInternetHandle *handle = new (std::nothrow) EngInternetHandle{nullptr, stream};
    if (!handle)
    {
        PlatInetCloseStream(stream);
        DebugErrorCode(ENG_FUNC, EngFourCC("OMEM"));
    }
    return handle;
}

bool EngInternetReadOpenUrl(EngInternetHandle *connection, char *buffer, uint32_t bufferSize, uint32_t offset,
                            uint32_t *bytesRead, int32_t timeoutSeconds)
{
    // Zeroed first, so every early return reports 0 bytes.
    if (bytesRead)
        *bytesRead = 0;
    if (!connection || !connection->stream)
    {
        DebugError(ENG_FUNC, "No connection exists");
        return false;
    }
    if (!buffer || !bufferSize)
    {
        DebugError(ENG_FUNC, "Invalid parameters");
        return false;
    }
    buffer[0] = 0;
    // Each read asks for at most kChunkBytes and never more than the buffer size. Example: a
    // 100-byte buffer reads 100 at a time; a 4096-byte buffer reads 511.
    uint32_t chunkSize = bufferSize < kChunkBytes ? bufferSize : kChunkBytes;
    // The deadline is tested only when timeoutSeconds is not 0, so 0 puts no limit on this loop.
    double deadline = EngMiscGetClock_PC() + timeoutSeconds;
    uint32_t total = 0;
    uint32_t skip = offset;
    char block[kChunkBytes + 1];
    while (true)
    {
        // Its answer is not looked at; the read below decides what happens.
        PlatInetQueryDataAvailable(connection->stream);
        uint32_t count = 0;
        // A failed read still reports the bytes stored so far through bytesRead, and the buffer
        // stays zero-terminated.
        if (!PlatInetReadStream(connection->stream, block, chunkSize, &count))
        {
            EngInternetCheckError("InternetReadFile", 0);
            if (bytesRead)
                *bytesRead = total;
            return false;
        }
        // The bytes before `offset` are read and passed over.
        uint32_t passed = count < skip ? count : skip;
        skip -= passed;
        uint32_t kept = count - passed;
        if (kept > 0)
        {
            // A reply longer than the buffer keeps its beginning, as much as fits before
            // the terminating zero: dropping the whole chunk would lose a short reply's
            // first bytes (its answer code) along with the overflow.
            if (total + kept >= bufferSize)
            {
                // room leaves one byte for the zero. Example: bufferSize 1000, total 900, kept 300
                // give room 99, total 999 and buffer[999] = 0.
                uint32_t room = bufferSize - 1 - total;
                memcpy(buffer + total, block + passed, room);
                total += room;
                buffer[total] = 0;
                DebugInfo("Warning: Buffer too small to read all data.");
                // Ends the loop without an error, so the call returns true with the cut data.
                break;
            }
            memcpy(buffer + total, block + passed, kept);
            total += kept;
            buffer[total] = 0;
        }
        // Tested only after a read returns, so a read that blocks is bounded by the platform
        // time-outs, not by this test.
        if (timeoutSeconds != 0 && EngMiscGetClock_PC() > deadline)
        {
            DebugError(ENG_FUNC, "Timeout after %d seconds", timeoutSeconds);
            if (bytesRead)
                *bytesRead = total;
            return false;
        }
        // A read of zero bytes marks the end of the data.
        if (count == 0)
            break;
    }
    if (bytesRead)
        *bytesRead = total;
    return true;
}

void EngInternetCloseHandle(EngInternetHandle *handle)
{
    if (!handle)
        return;
    // Only one of the two pointers is set in any handle, but both close calls are made.
    PlatInetCloseStream(handle->stream);
    PlatInetCloseSession(handle->session);
    delete handle;
}

int8_t EngInternetReadURL(const char *url, char *buffer, uint32_t bufferSize, uint32_t *bytesRead, char *errorText,
                          int errorTextSize, const char *errorPrefix, int32_t timeoutSeconds)
{
    // Forwards every argument unchanged, so it behaves exactly like EngInternetConnectAndReadURL.
    return EngInternetConnectAndReadURL(url, buffer, bufferSize, bytesRead, errorText, errorTextSize, errorPrefix,
                                        timeoutSeconds);
}

int8_t EngInternetConnectAndReadURL(const char *url, char *buffer, uint32_t bufferSize, uint32_t *bytesRead,
                                    char *errorText, int errorTextSize, const char *errorPrefix,
                                    int32_t timeoutSeconds)
{
    if (bytesRead)
        *bytesRead = 0;
    // The buffer holds what was read so far, also after an early failure: nothing.
    if (buffer && bufferSize > 0)
        buffer[0] = 0;
    // The error text starts as the prefix plus " - ", so each message appended below reads
    // "<prefix> - <message>".
    if (errorText && errorTextSize > 0)
    {
        errorText[0] = 0;
        if (errorPrefix)
        {
            AppendError(errorText, errorTextSize, errorPrefix);
            AppendError(errorText, errorTextSize, " - ");
        }
    }
    if (!url || !*url)
    {
        AppendError(errorText, errorTextSize, "No URL specified");
        return 0;
    }
    // Tested after the URL, so a missing URL wins the message when both are missing.
    if (!buffer)
    {
        AppendError(errorText, errorTextSize, "Internal Error");
        return 0;
    }
    if (!EngInternetIsConnected())
    {
        AppendError(errorText, errorTextSize, "No connection to the internet found");
        return 0;
    }
    EngInternetHandle *session = EngInternetInitSession("EngInternetConnectAndReadURL");
    if (!session)
    {
        AppendError(errorText, errorTextSize, "Error trying to initialise internet session");
        return 0;
    }
    // A negative value selects the 10 s default. 0 passes through, giving 0 ms platform time-outs
    // and no loop deadline.
    if (timeoutSeconds < 0)
        timeoutSeconds = kDefaultTimeoutSeconds;
    EngInternetSetTimeouts(session, timeoutSeconds);
    // The caller waits on its own thread (the main one) for the whole read: the time-out
    // bounds it all, also a server that sends a byte now and then.
    if (timeoutSeconds > 0)
        PlatInetSetDeadline(session->session, (uint32_t)timeoutSeconds * 1000u);
    // reload true and allowUi false. Each call makes its own session, which is closed on every
    // exit path below.
    EngInternetHandle *connection = EngInternetOpenConnectionToUrl(session, url, true, false);
    if (!connection)
    {
        AppendError(errorText, errorTextSize, "Problem connecting to internet site");
        EngInternetCloseHandle(session);
        return 0;
    }
    uint32_t count = 0;
    // A bufferSize of 0 skips the read and still returns 1 with 0 bytes.
    if (bufferSize > 0)
    {
        buffer[0] = 0;
        if (!EngInternetReadOpenUrl(connection, buffer, bufferSize, 0, &count, timeoutSeconds))
        {
            AppendError(errorText, errorTextSize, "Problem communicating with internet site");
            // The connection is closed before its session, on failure as on success.
            EngInternetCloseHandle(connection);
            EngInternetCloseHandle(session);
            if (bytesRead)
                *bytesRead = count;
            return 0;
        }
        // Re-terminates after count bytes. The clamp keeps the index inside the buffer.
        buffer[count < bufferSize ? count : bufferSize - 1] = 0;
    }
    EngInternetCloseHandle(connection);
    EngInternetCloseHandle(session);
    if (bytesRead)
        *bytesRead = count;
    // A successful read clears the text, prefix included, so a non-empty text after the call marks
    // a failure.
    if (errorText && errorTextSize > 0)
        errorText[0] = 0;
    return 1;
}
