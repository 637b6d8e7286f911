// An X server of a test's own (Xvfb), for tests that need a display of their own size or
// one that nobody else uses.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testkit
{

// An X server of a test's own, with one screen of the size asked for (and no other mode,
// as many X servers and Wayland have), on a display number it picks itself: while it
// runs, DISPLAY names it, so the game, xdotool and the screenshots of the test use it.
// Like a bare Xvfb, it starts again whenever its last client leaves.
class OwnXServer
{
public:
    ~OwnXServer();

    // `options`: more of the server's own (say, an extension left out). False where no
    // Xvfb could be started.
    bool Start(int width, int height, const std::vector<std::string> &options = {});

    // Ends the server with `signal` (SIGKILL: as when it breaks down) and names the display
    // of before again.
    void Stop(int signal);

private:
    std::string oldDisplay;
    pid_t pid = 0;
};

} // namespace testkit
