// Memory-buffer transfers over the internet stand-in's whole-transfer call. The peer is
// always verified; the exiting flag doubles as the transfer's abort flag.
#include "CurlInterface.h"
#include "PlatInet.h"

#include <cstdio>
#include <cstring>

#include "EngDebug.h"
#include "EngMemory.h"
#include "EngMisc.h"

namespace
{

// The object's EngMutex is built with this value; it guards only the hand-off that raises
// performing and clears exiting before a transfer.
const double kMutexSeconds = 2.0;
// ExitWithWait polls every 0.1 s for at most this long; a transfer still running after that is
// left running, and its buffer is not freed.
const double kExitWaitSeconds = 60.0;
// The step a failure is reported under: the transfer itself.
const int kPerformStep = 10;

// Only a success status carries the script's answer: an error page, or a redirect that
// was not followed (no place to go), is no answer whatever its body says.
bool IsAnswerStatus(int32_t status)
{
    // For example, 200 and 204 count as answers, while 301 and 404 do not.
    return status >= 200 && status < 300;
}

struct
{
    // This process-wide flag is set only by CurlInterface_InitCurl and cleared only when
    // PlatInetCleanup agrees; no lock guards it.
    bool setup;
} s_curl = {false};

} // namespace

bool CurlInterface_InitCurl()
{
    // A repeated set-up is reported but still returns true, so callers cannot tell it from a fresh
    // one.
    if (s_curl.setup)
    {
        DebugError(ENG_FUNC, "Already setup.");
        return true;
    }
    if (!PlatInetSetup())
    {
        DebugError(ENG_FUNC, "curl_global_init() failed.");
        return false;
    }
    s_curl.setup = true;
    DebugInfo("Transfers: %s", PlatInetGetVersionText());
    return true;
}

bool CurlInterface_IsCurlSetup()
{
    return s_curl.setup;
}

void CurlInterface_CleanupCurl()
{
    if (!s_curl.setup)
        return;
    // When the library refuses cleanup, the flag stays true, so later transfers still find the
    // library set up.
    if (!PlatInetCleanup())
    {
        DebugInfo("Transfers stay set up: %s", PlatInetGetErrorText());
        return;
    }
    s_curl.setup = false;
}

CurlInterface::CurlInterface(const char *objectName, bool logFlag)
    : ownsGlobalSetup(0), buffer(nullptr), bytesReceived(0), bufferSize(0), skipLeadingNewlines(0),
      performing(false), log(logFlag ? 1 : 0), self(this), setupCheck('{'),
      mutex(kMutexSeconds), exiting(false)
{
    // name holds 13 bytes, so at most 12 characters are kept.
    EngSafeStrcpy(name, objectName && *objectName ? objectName : "CurlI", sizeof(name));
}

CurlInterface::~CurlInterface()
{
    // The running transfer is stopped and awaited first. Only then are the markers cleared, after
    // which IsValid fails and the write callback returns 0.
    ExitWithWait();
    self = nullptr;
    setupCheck = 0;
    // Only the object that set the library up itself tries to clean it up, and that cleanup can
    // still be refused.
    if (ownsGlobalSetup)
        CurlInterface_CleanupCurl();
}

bool CurlInterface::IsValid(const char *function)
{
    if (self != this || setupCheck != '{')
    {
        DebugError(function, "Already destroyed.");
        return false;
    }
    return true;
}

bool CurlInterface::DownloadFromUrl(const char *url, const char *query, uint32_t size, const char *postData,
                                    uint32_t postSize, bool skip, int32_t timeoutSeconds, uint8_t *exited)
{
    return DoDownloadFromUrl(url, query, size, postData, postSize, skip, timeoutSeconds, exited);
}

bool CurlInterface::DoDownloadFromUrl(const char *url, const char *query, uint32_t size, const char *postData,
                                      uint32_t postSize, bool skip, int32_t timeoutSeconds, uint8_t *exited)
{
    // The first transfer sets the library up lazily, and the object remembers that it owns that
    // set-up.
    if (!CurlInterface_IsCurlSetup())
    {
        if (!CurlInterface_InitCurl())
            return false;
        ownsGlobalSetup = 1;
    }
    // Any earlier reply is dropped here. If a transfer is running, Exit only raises exiting, and
    // the performing check below then refuses the new call.
    Exit();
    if (!url || !*url || size == 0)
    {
        DebugError(ENG_FUNC, "Parameters error.");
        return false;
    }
    if (exited)
        *exited = 0;
    if (performing.load())
    {
        DebugError(ENG_FUNC, "m_curl_e already exists.");
        return false;
    }
    // size + 1 bytes are allocated, but at most size - 1 reply bytes and a terminator are ever
    // written. For example, size 100 allocates 101 bytes and keeps at most 99 reply bytes.
    buffer = (char *)EngMalloc((size_t)size + 1, "CurlInterface::DoDownloadFromUrl", true);
    if (!buffer)
        return false;
    bufferSize = size;
    bytesReceived = 0;
    skipLeadingNewlines = skip ? 1 : 0;

    size_t urlLength = strlen(url) + (query ? strlen(query) + 1 : 0) + 1;
    char *fullUrl = (char *)EngMalloc(urlLength, "CurlInterface::DoDownloadFromUrl", false);
    if (!fullUrl)
    {
        Exit();
        return false;
    }
    snprintf(fullUrl, urlLength, "%s%s%s", url, query ? "?" : "", query ? query : "");

    PlatInetTransferParms parms = {};
    parms.url = fullUrl;
    if (postData && postSize)
    {
        parms.postData = postData;
        parms.postSize = postSize;
    }
    // Zero or negative time-outs become 0, and the connect limit takes the same value as the
    // whole-transfer limit.
    parms.timeoutSeconds = timeoutSeconds > 0 ? (uint32_t)timeoutSeconds : 0;
    parms.connectTimeoutSeconds = parms.timeoutSeconds;
    parms.write = WriteDataFunctionCB_Static;
    parms.writeUser = this;
    // The transfer polls exiting, so Exit or ExitWithWait on another thread aborts it.
    parms.abortFlag = &exiting;

    // exiting is cleared here together with raising performing, so only a stop asked for after
    // this point aborts the transfer. If the lock fails, neither flag changes.
    if (mutex.Lock())
    {
        if (performing.load() || exiting.load())
            DebugError(ENG_FUNC, "m_doing_perform = %d,  m_exiting = %d", performing.load() ? 1 : 0,
                       exiting.load() ? 1 : 0);
        performing.store(true);
        exiting.store(false);
        mutex.Unlock();
    }
    int32_t status = 0;
    PlatInetTransferResult result = PlatInetTransfer(&parms, &status);
    EngFree(fullUrl, false, "CurlInterface::DoDownloadFromUrl");
    // ExitWithWait waits on this flag, which falls only after the transfer has returned.
    performing.store(false);

    // A stop request outranks every result: the reply is dropped, *exited is set to 1, and the
    // call fails.
    if (exiting.load())
    {
        if (log)
            DebugInfo("[%s] Done as exiting.", name);
        if (exited)
            *exited = 1;
        exiting.store(false);
        Exit();
        return false;
    }
    // With bufferSize 100, the buffer is full at 99 bytes. The callback then took less than it was
    // given, so the transfer reports a write error.
    bool full = bufferSize > 0 && bytesReceived == bufferSize - 1;
    // A reply cut at the buffer is kept only when it is an answer: an error page filling
    // the buffer is a failed transfer like a short one.
    if (result == PLAT_INET_TRANSFER_WRITE_ERROR && full && IsAnswerStatus(status))
    {
        if (log)
            DebugInfo("[%s] More data available to download is ignored.", name);
        return true;
    }
    if (result == PLAT_INET_TRANSFER_OK && IsAnswerStatus(status))
        return true;
    // An abort without exiting set still drops the reply.
    if (result == PLAT_INET_TRANSFER_ABORTED)
    {
        Exit();
        return false;
    }
    // An unanswered reply is reported by its HTTP status, and every other failure by the transfer
    // result's text.
    if (result == PLAT_INET_TRANSFER_COULD_NOT_CONNECT)
        DebugError(ENG_FUNC, "Could not connect.");
    else if (result == PLAT_INET_TRANSFER_OK || (result == PLAT_INET_TRANSFER_WRITE_ERROR && !IsAnswerStatus(status)))
        DebugError(ENG_FUNC, "Problem ( from: %d  error: HTTP %d )", kPerformStep, status);
    else
        DebugError(ENG_FUNC, "Problem ( from: %d  error: %d (%s) ) %s", kPerformStep, (int)result,
                   PlatInetGetTransferResultText(result), PlatInetGetErrorText());
    Exit();
    return false;
}

size_t CurlInterface::WriteDataFunctionCB_Static(void *user, const char *data, size_t size)
{
    // user is the object itself, passed as writeUser; returning 0 takes no bytes.
    if (!user)
    {
        DebugErrorCode(ENG_FUNC, EngFourCC("IERR"));
        return 0;
    }
    return ((CurlInterface *)user)->WriteDataFunctionCB(data, size);
}

size_t CurlInterface::WriteDataFunctionCB(const char *data, size_t size)
{
    if (!CurlInterface_IsCurlSetup())
    {
        DebugError(ENG_FUNC, "Curl is not setup.");
        return 0;
    }
    if (setupCheck != '{')
    {
        DebugError(ENG_FUNC, "Class not setup. [%d] ...", setupCheck);
        DebugError(ENG_FUNC, "                 [%s] .", name);
        return 0;
    }
    if (size == 0)
        return 0;
    if (!buffer)
    {
        DebugError(ENG_FUNC, "No data");
        return 0;
    }
    // At most bufferSize - 1 bytes are kept; a block that would pass that is cut, which
    // ends the transfer with a full buffer.
    uint32_t room = bufferSize - 1 - bytesReceived;
    // bytesReceived never passes bufferSize - 1, and bufferSize is at least 1 here, so room never
    // wraps. For example, with 95 of 99 bytes kept and a 10-byte block, 4 bytes are taken; the
    // next block finds room 0.
    if (room == 0)
    {
        DebugError(ENG_FUNC, "Nothing left to write");
        return 0;
    }
    size_t take = size < room ? size : room;
    memcpy(buffer + bytesReceived, data, take);
    bytesReceived += (uint32_t)take;
    // The terminator lands at most at index bufferSize - 1, inside the size + 1 allocation.
    buffer[bytesReceived] = 0;
    return take;
}

char *CurlInterface::GetDownloadedData()
{
    if (!buffer || bytesReceived == 0)
    {
        DebugError(ENG_FUNC, "No Data");
        return nullptr;
    }
    if (!skipLeadingNewlines)
        return buffer;
    // At most two newlines are skipped: "\n\nOK" and "\nOK" both give "OK".
    if (bytesReceived >= 2 && buffer[0] == '\n' && buffer[1] == '\n')
        return buffer + 2;
    if (buffer[0] == '\n')
        return buffer + 1;
    return buffer;
}

uint32_t CurlInterface::GetDownloadedSize()
{
    if (!buffer)
        return 0;
    char *data = GetDownloadedData();
    // Skipped newlines are not counted, so a 4-byte "\n\nOK" gives a size of 2, and a lone "\n"
    // gives 0.
    return data ? bytesReceived - (uint32_t)(data - buffer) : 0;
}

void CurlInterface::CleanupHandles()
{
    if (!IsValid(ENG_FUNC))
        return;
    if (performing.load())
    {
        if (!exiting.load())
            DebugInfo("[%s] Exiting not on.", name);
        exiting.store(true);
        DebugInfo("[%s] Will exit when finished performing.", name);
    }
}

void CurlInterface::Exit()
{
    if (!IsValid(ENG_FUNC))
        return;
    // While a transfer runs, the write callback is filling the buffer, so it is left untouched.
    if (performing.load())
    {
        if (exiting.load())
            DebugInfo("[%s] Already exiting.", name);
        CleanupHandles();
        return;
    }
    if (log)
        DebugInfo("[%s] Exiting1... [dp: %d ex: %d]", name, performing.load() ? 1 : 0, exiting.load() ? 1 : 0);
    // After this reset, GetDownloadedData reports "No Data" until the next transfer.
    EngFree(buffer, false, "CurlInterface::Exit");
    buffer = nullptr;
    bytesReceived = 0;
    bufferSize = 0;
    skipLeadingNewlines = 0;
    if (log)
        DebugInfo("[%s] Exiting done.", name);
}

void CurlInterface::ExitWithWait()
{
    if (!IsValid(ENG_FUNC))
        return;
    if (performing.load())
    {
        exiting.store(true);
        DebugInfo("[%s] Waiting for perform to complete...", name);
        double start = EngMiscGetClock_PC();
        while (performing.load() && EngMiscGetClock_PC() - start < kExitWaitSeconds)
            EngMiscSleepSeconds(0.1);
        // After the bounded wait, a transfer still running keeps its buffer, because Exit is
        // skipped.
        if (performing.load())
        {
            DebugError(ENG_FUNC, "Perform did not complete.");
            return;
        }
    }
    Exit();
}
