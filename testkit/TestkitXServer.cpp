/*
 * Starts Xvfb with -displayfd pointing at a pipe, reads the display number it writes there and
 * points DISPLAY at it. Stop signals the process, waits for it and restores the DISPLAY seen at
 * Start; the destructor stops it with SIGTERM.
 */
#include "TestkitXServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "Testkit.h"

extern char **environ;

namespace testkit
{

OwnXServer::~OwnXServer()
{
    Stop(SIGTERM);
}

bool OwnXServer::Start(int width, int height, const std::vector<std::string> &options)
{
    const char *display = getenv("DISPLAY");
    oldDisplay = display ? display : "";
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::string fd = std::to_string(fds[1]), screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<const char *> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                                      "tcp"};
    for (const std::string &option : options)
        argv.push_back(option.c_str());
    argv.push_back(nullptr);
    int spawned = posix_spawnp(&pid, "Xvfb", nullptr, nullptr, (char *const *)argv.data(), environ);
    // The parent closes its write end at once, so if the server exits without writing, read sees
    // end of file instead of blocking.
    close(fds[1]);
    if (spawned != 0)
    {
        pid = 0;
        close(fds[0]);
        return false;
    }
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd wait = {fds[0], POLLIN, 0};
    char c = 0;
    // Each poll waits up to 10 seconds scaled by Patience(). Reading stops at a newline, a timeout
    // or end of file; for example, "12\n" sets DISPLAY to ":12".
    while (poll(&wait, 1, (int)(10000 * Patience())) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void OwnXServer::Stop(int signal)
{
    if (pid <= 0)
        return;
    kill(pid, signal);
    // Waiting reaps the process before the pid is cleared.
    waitpid(pid, nullptr, 0);
    pid = 0;
    // An empty saved value unsets DISPLAY instead of setting it to an empty string.
    if (oldDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", oldDisplay.c_str(), 1);
}

} // namespace testkit
