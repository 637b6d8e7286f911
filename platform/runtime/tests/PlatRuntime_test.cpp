/*
 * Tests the run-time loader's promises that hold without a display: loading only by soname,
 * failure reasons in the error text, the seam that replaces the system's operations, and the order
 * in which a held display is let go before its library. Fakes installed through
 * PlatRuntimeSetFunctions steer or record each operation. The two tests that install them end by
 * restoring the real ones with NULL, because the seam stays in place for later tests. The last
 * test asks the system's real SDL with the display variables cleared.
 */
#include "PlatRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "DisplayOrders.h"

TEST(PlatRuntime, LoadsBySonameOnly)
{
    // The C library is always there: its file is reported.
    PlatLibrary *libc = PlatRuntimeLoadLibrary("libc.so.6");
    ASSERT_NE(libc, nullptr) << PlatRuntimeGetErrorText();
    // Only the soname is looked for in the reported path, not a particular folder.
    EXPECT_NE(std::string(PlatRuntimeGetLibraryPath(libc)).find("libc.so.6"), std::string::npos);
    PlatRuntimeFreeLibrary(libc);
    // The header says a NULL handle is ignored, so this call must simply return.
    PlatRuntimeFreeLibrary(nullptr);

    struct Row
    {
        const char *name;
        const char *reason; // part of the error text
    } rows[] = {
        {"libNoSuchPlinxLibrary.so.7", "libNoSuchPlinxLibrary.so.7"},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", "Not a library name"},
        {"./libGL.so.1", "Not a library name"},
        {"", "Not a library name"},
        {nullptr, "Not a library name"},
    };
    // A missing soname puts its name in the reason. An absolute path, a relative path, an empty
    // string and NULL are each refused as "Not a library name", since libraries are found by
    // soname only.
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name ? row.name : "NULL");
        EXPECT_EQ(PlatRuntimeLoadLibrary(row.name), nullptr);
        EXPECT_NE(std::string(PlatRuntimeGetErrorText()).find(row.reason), std::string::npos)
            << PlatRuntimeGetErrorText();
    }
}

namespace
{
int s_closed = 0;
// Only SDL's soname opens. Any other fails through PlatRuntimeFail, as the seam asks, and its text
// is expected verbatim below. The handle is the address of s_closed, so FakeClose can check that
// it gets back the same handle.
void *FakeOpen(const char *soname, char *path, size_t size)
{
    if (strcmp(soname, "libSDL2-2.0.so.0") != 0)
    {
        PlatRuntimeFail("%s: cannot open shared object file", soname);
        return nullptr;
    }
    snprintf(path, size, "/somewhere/%s", soname);
    return (void *)&s_closed;
}
void FakeClose(void *handle)
{
    EXPECT_EQ(handle, (void *)&s_closed);
    // Counts closes: freeing sdl must close it exactly once.
    s_closed++;
}
bool FakeContext(void *handle, char *version, size_t size)
{
    snprintf(version, size, "3.3 fake");
    return true;
}
bool FakeDisplay(void *handle)
{
    return PlatRuntimeFail("No display here");
}
bool FakeShowPixels(void *handle)
{
    return true;
}
} // namespace

TEST(PlatRuntime, SeamReplacesTheSystem)
{
    // The sixth entry, closeDisplay, is left NULL and so keeps the real operation. It is never
    // reached, because FakeDisplay never succeeds.
    PlatRuntimeFunctions fake = {FakeOpen, FakeClose, FakeContext, FakeDisplay, FakeShowPixels};
    PlatRuntimeSetFunctions(&fake);
    EXPECT_EQ(PlatRuntimeLoadLibrary("libGL.so.1"), nullptr);
    EXPECT_STREQ(PlatRuntimeGetErrorText(), "libGL.so.1: cannot open shared object file");
    PlatLibrary *sdl = PlatRuntimeLoadLibrary("libSDL2-2.0.so.0");
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(PlatRuntimeGetLibraryPath(sdl), "/somewhere/libSDL2-2.0.so.0");
    char version[32];
    EXPECT_TRUE(PlatRuntimeCanCreateGLContext(sdl, version, sizeof(version)));
    EXPECT_STREQ(version, "3.3 fake");
    EXPECT_FALSE(PlatRuntimeOpenDisplay(sdl));
    EXPECT_STREQ(PlatRuntimeGetErrorText(), "No display here");
    // This succeeds even though opening the display failed, since the fake showPixels answers on
    // its own.
    EXPECT_TRUE(PlatRuntimeCanShowPixels(sdl));
    PlatRuntimeFreeLibrary(sdl);
    EXPECT_EQ(s_closed, 1);
    // Without SDL there is nothing to ask.
    EXPECT_FALSE(PlatRuntimeCanCreateGLContext(nullptr, version, sizeof(version)));
    // With no SDL the buffer is emptied rather than left holding "3.3 fake" from the earlier call.
    EXPECT_STREQ(version, "");
    EXPECT_FALSE(PlatRuntimeOpenDisplay(nullptr));
    EXPECT_FALSE(PlatRuntimeCanShowPixels(nullptr));
    PlatRuntimeSetFunctions(nullptr);
}

namespace
{
std::string s_calls;
void *RecordLoad(const char *soname, char *path, size_t size)
{
    s_calls += "load ";
    // Any non-null handle makes the load succeed; the path buffer is left untouched.
    return &s_calls;
}
void RecordUnload(void *handle)
{
    s_calls += "unload ";
}
bool RecordOpenDisplay(void *handle)
{
    s_calls += "open ";
    return true;
}
void RecordCloseDisplay(void *handle)
{
    s_calls += "close ";
}
} // namespace

// SDL's connection to the display lives in SDL's library: the display is let go, once,
// before the library is, whether the caller closed it first or freed the library while it
// was held; nothing holds it afterwards, and a library loaded next opens it afresh.
TEST(PlatRuntime, FreeingTheLibraryLetsItsDisplayGoFirst)
{
    PlatRuntimeFunctions record = {RecordLoad, RecordUnload, nullptr, RecordOpenDisplay, nullptr, RecordCloseDisplay};
    PlatRuntimeSetFunctions(&record);
    for (const auto &order : runtimetest::kDisplayOrders)
    {
        SCOPED_TRACE(order.label);
        s_calls.clear();
        PlatLibrary *sdl = PlatRuntimeLoadLibrary("libSDL2-2.0.so.0");
        EXPECT_TRUE(PlatRuntimeOpenDisplay(sdl));
        // Held already: nothing is added to s_calls, so only one "open" is recorded.
        EXPECT_TRUE(PlatRuntimeOpenDisplay(sdl)); // held already
        if (order.closeFirst)
            PlatRuntimeCloseDisplay(sdl);
        PlatRuntimeFreeLibrary(sdl);
        PlatLibrary *next = PlatRuntimeLoadLibrary("libSDL2-2.0.so.0");
        EXPECT_TRUE(PlatRuntimeOpenDisplay(next)) << PlatRuntimeGetErrorText();
        PlatRuntimeFreeLibrary(next);
        // Both orders must give the same trace. "close" comes before "unload" even when the
        // library is freed while held. The second library logs its own "open", which shows that
        // nothing still held the display.
        EXPECT_EQ(s_calls, "load open close unload load open close unload ");
    }
    PlatRuntimeSetFunctions(nullptr);
}

// Started where no display can be reached (no X server named, no Wayland), the system's
// SDL finds none.
TEST(PlatRuntime, NoDisplayToOpen)
{
    PlatLibrary *sdl = PlatRuntimeLoadLibrary("libSDL2-2.0.so.0");
    ASSERT_NE(sdl, nullptr) << PlatRuntimeGetErrorText();
    const char *names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::string kept[3];
    bool had[3];
    // All three variables are cleared so that SDL can reach no server and has no driver named for
    // it. Afterwards only the ones that were set are put back.
    for (int i = 0; i < 3; i++)
    {
        const char *value = getenv(names[i]);
        had[i] = value != nullptr;
        kept[i] = value ? value : "";
        unsetenv(names[i]);
    }
    EXPECT_FALSE(PlatRuntimeOpenDisplay(sdl));
    EXPECT_NE(std::string(PlatRuntimeGetErrorText()).find("SDL cannot open the display"), std::string::npos)
        << PlatRuntimeGetErrorText();
    // This check opens the display itself, so it fails with the same reason.
    EXPECT_FALSE(PlatRuntimeCanShowPixels(sdl));
    EXPECT_NE(std::string(PlatRuntimeGetErrorText()).find("SDL cannot open the display"), std::string::npos)
        << PlatRuntimeGetErrorText();
    for (int i = 0; i < 3; i++)
        if (had[i])
            setenv(names[i], kept[i].c_str(), 1);
    PlatRuntimeFreeLibrary(sdl);
}
