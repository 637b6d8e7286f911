// On the test display (Mesa): the system's SDL makes an OpenGL 3.3 context, and the X
// display shows pictures from memory; without a display it cannot, and says why. The
// checks never leave an X server without a connection while they ask it, and freeing
// SDL's library lets go of the display held through it.
#include "PlatRuntime.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "../DisplayOrders.h"
#include "TestkitXServer.h"

TEST(PlatRuntimeDisplay, MakesAnOpenGL33Context)
{
    PlatLibrary *gl = PlatRuntimeLoadLibrary("libGL.so.1");
    PlatLibrary *sdl = PlatRuntimeLoadLibrary("libSDL2-2.0.so.0");
    ASSERT_NE(gl, nullptr) << PlatRuntimeGetErrorText();
    ASSERT_NE(sdl, nullptr) << PlatRuntimeGetErrorText();
    char version[128];
    EXPECT_TRUE(PlatRuntimeCanCreateGLContext(sdl, version, sizeof(version))) << PlatRuntimeGetErrorText();
    int major = 0, minor = 0;
    ASSERT_EQ(sscanf(version, "%d.%d", &major, &minor), 2) << version;
    EXPECT_GE(major * 10 + minor, 33) << version;

    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(PlatRuntimeCanCreateGLContext(sdl, version, sizeof(version)));
    EXPECT_NE(std::string(PlatRuntimeGetErrorText()).find("display"), std::string::npos) << PlatRuntimeGetErrorText();
    setenv("DISPLAY", display.c_str(), 1);
    PlatRuntimeFreeLibrary(sdl);
    PlatRuntimeFreeLibrary(gl);
}

// The X display shows pictures drawn on the processor; a display that SDL opens on another
// driver (here the one that draws nowhere, asked for by name) does not.
TEST(PlatRuntimeDisplay, ShowsPicturesFromMemoryOnX)
{
    PlatLibrary *sdl = PlatRuntimeLoadLibrary("libSDL2-2.0.so.0");
    ASSERT_NE(sdl, nullptr) << PlatRuntimeGetErrorText();
    EXPECT_TRUE(PlatRuntimeCanShowPixels(sdl)) << PlatRuntimeGetErrorText();

    const char *driver = getenv("SDL_VIDEODRIVER");
    std::string kept = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(PlatRuntimeCanShowPixels(sdl));
    EXPECT_STREQ(PlatRuntimeGetErrorText(), "SDL's dummy display shows no pictures from memory");
    if (driver)
        setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    PlatRuntimeFreeLibrary(sdl);
}

// A bare X server starts again whenever its last client leaves, and turns away a
// connection made meanwhile: a check that let SDL's connection go before Xlib asked, or
// one check's before the next one's, failed there now and then (under load). This server
// ends at that moment instead of starting again, so such a check fails every time; the
// checks have it to themselves. Each case leaves the server gone, and gets one of its own.
TEST(PlatRuntimeDisplay, ChecksLeaveTheDisplayNoMomentWithoutAConnection)
{
    PlatLibrary *sdl = PlatRuntimeLoadLibrary("libSDL2-2.0.so.0");
    ASSERT_NE(sdl, nullptr) << PlatRuntimeGetErrorText();
    const struct
    {
        const char *label;
        bool (*check)(PlatLibrary *sdl);
    } cases[] = {
        {"pictures from memory, asked alone", [](PlatLibrary *sdl) { return PlatRuntimeCanShowPixels(sdl); }},
        {"the display held open through pictures from memory and OpenGL",
         [](PlatLibrary *sdl) {
             char version[128];
             bool all = PlatRuntimeOpenDisplay(sdl) && PlatRuntimeCanShowPixels(sdl) &&
                        PlatRuntimeCanCreateGLContext(sdl, version, sizeof(version));
             PlatRuntimeCloseDisplay(sdl);
             return all;
         }},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.label);
        testkit::OwnXServer server;
        ASSERT_TRUE(server.Start(640, 480, {"-terminate"}));
        EXPECT_TRUE(c.check(sdl)) << PlatRuntimeGetErrorText();
    }
    PlatRuntimeFreeLibrary(sdl);
}

// Freeing SDL's library lets the display held through it go (SDL quit whole, its
// connection closed), whether the caller closed the display first or not.
TEST(PlatRuntimeDisplay, FreeingSdlLetsItsDisplayGo)
{
    // SDL as loaded (it stays mapped), asked which of its parts run.
    void *loaded = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(loaded, nullptr) << dlerror();
    typedef uint32_t (*WasInitFn)(uint32_t flags);
    auto wasInit = (WasInitFn)dlsym(loaded, "SDL_WasInit");
    ASSERT_NE(wasInit, nullptr);
    const uint32_t kVideo = 0x20; // SDL_INIT_VIDEO

    for (const auto &order : runtimetest::kDisplayOrders)
    {
        SCOPED_TRACE(order.label);
        PlatLibrary *sdl = PlatRuntimeLoadLibrary("libSDL2-2.0.so.0");
        ASSERT_NE(sdl, nullptr) << PlatRuntimeGetErrorText();
        EXPECT_TRUE(PlatRuntimeOpenDisplay(sdl)) << PlatRuntimeGetErrorText();
        EXPECT_EQ(wasInit(kVideo), kVideo);
        if (order.closeFirst)
            PlatRuntimeCloseDisplay(sdl);
        PlatRuntimeFreeLibrary(sdl);
        EXPECT_EQ(wasInit(0), 0u);
    }
    dlclose(loaded);
}
