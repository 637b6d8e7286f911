// The loopback HTTP server of the online tests: one thread accepts, one thread per
// connection reads the request (headers and a Content-Length body) and sends its reply.
#include "TestkitHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace testkit
{

// Each factory fills only its own fields; the rest keep the struct's defaults.
HttpReply HttpReply::Ok(const std::string &body)
{
    return Status(200, body);
}

HttpReply HttpReply::Status(int status, const std::string &body)
{
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// Serve sends these bytes as they stand, with no status line or headers added.
HttpReply HttpReply::Raw(const std::string &bytes)
{
    HttpReply reply;
    reply.kind = RAW;
    reply.body = bytes;
    return reply;
}

// The headers announce the whole body but only the first sendBytes bytes are sent; for example, a
// 100-byte body with sendBytes 10 announces Content-Length 100 and sends 10.
HttpReply HttpReply::Cut(const std::string &body, size_t sendBytes)
{
    HttpReply reply;
    reply.kind = CUT;
    reply.body = body;
    reply.sendBytes = sendBytes;
    return reply;
}

// Serve then waits an hour, or until the server is destroyed, before it answers.
HttpReply HttpReply::Hold()
{
    HttpReply reply;
    reply.kind = HOLD;
    return reply;
}

// sendBytes counts the X-Trickle header lines and lineSeconds is the wait before each one; the
// body then goes out whole.
HttpReply HttpReply::Trickle(const std::string &body, size_t lines, double lineSeconds)
{
    HttpReply reply = Ok(body);
    reply.kind = TRICKLE;
    reply.sendBytes = lines;
    reply.lineSeconds = lineSeconds;
    return reply;
}

// lineSeconds is reused as the wait before each body byte.
HttpReply HttpReply::Drip(const std::string &body, double byteSeconds)
{
    HttpReply reply = Ok(body);
    reply.kind = DRIP;
    reply.lineSeconds = byteSeconds;
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    // The wake pipe lets the destructor break AcceptLoop out of its poll. On any failure here
    // there is no listening socket and no accept thread.
    if (pipe(wakePipe) != 0)
        return;
    int socketHandle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0)
        return;
    int yes = 1;
    setsockopt(socketHandle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back below.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(socketHandle, (sockaddr *)&address, sizeof(address)) != 0 || listen(socketHandle, 64) != 0 ||
        getsockname(socketHandle, (sockaddr *)&address, &length) != 0)
    {
        close(socketHandle);
        return;
    }
    port = ntohs(address.sin_port);
    listenSocket = socketHandle;
    // The thread starts only after listenSocket and port are set.
    acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        // Wakes connections blocked in a read of a request that never completes.
        for (int socketHandle : openSockets)
            shutdown(socketHandle, SHUT_RDWR);
    }
    // Wakes connection threads waiting in Wait so that delays, holds, trickles and drips end
    // early.
    changed.notify_all();
    if (wakePipe[1] >= 0)
    {
        char byte = 1;
        // A readable pipe makes AcceptLoop's poll return, and the loop then ends.
        ssize_t written = write(wakePipe[1], &byte, 1);
        (void)written;
    }
    // The accept thread is joined first because it is the only one that adds to connections.
    if (acceptThread.joinable())
        acceptThread.join();
    for (std::thread &connection : connections)
        connection.join();
    if (listenSocket >= 0)
        close(listenSocket);
    for (int handle : wakePipe)
    {
        if (handle >= 0)
            close(handle);
    }
}

std::string LoopbackHttpServer::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port);
}

void LoopbackHttpServer::Queue(const HttpReply &reply)
{
    std::lock_guard<std::mutex> guard(lock);
    queued.push_back(reply);
}

void LoopbackHttpServer::SetDefault(const HttpReply &reply)
{
    std::lock_guard<std::mutex> guard(lock);
    defaultReply = reply;
}

void LoopbackHttpServer::SetResponder(std::function<HttpReply(const HttpRequest &)> chooser)
{
    std::lock_guard<std::mutex> guard(lock);
    responder = chooser;
}

std::vector<HttpRequest> LoopbackHttpServer::Requests()
{
    std::lock_guard<std::mutex> guard(lock);
    return requests;
}

size_t LoopbackHttpServer::RequestCount()
{
    std::lock_guard<std::mutex> guard(lock);
    return requests.size();
}

bool LoopbackHttpServer::WaitForRequests(size_t count, double seconds)
{
    std::unique_lock<std::mutex> guard(lock);
    // The predicate is checked at once, so a count already reached returns true without waiting.
    return changed.wait_for(guard, std::chrono::duration<double>(seconds),
                            [&] { return requests.size() >= count; });
}

HttpReply LoopbackHttpServer::NextReply(const HttpRequest &request)
{
    std::lock_guard<std::mutex> guard(lock);
    // Queued replies go out first, in order; after that come the responder if one is set, else the
    // default.
    if (queued.empty())
        return responder ? responder(request) : defaultReply;
    HttpReply reply = queued.front();
    queued.pop_front();
    return reply;
}

bool LoopbackHttpServer::Wait(double seconds)
{
    std::unique_lock<std::mutex> guard(lock);
    // True when the whole time passed, false as soon as the server stops; callers take false as a
    // sign to send no more.
    return !changed.wait_for(guard, std::chrono::duration<double>(seconds), [&] { return stopping; });
}

void LoopbackHttpServer::AcceptLoop()
{
    while (true)
    {
        pollfd handles[2] = {{listenSocket, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        // A failed poll, for example one interrupted by a signal, is simply retried.
        if (poll(handles, 2, -1) < 0)
            continue;
        // The pipe is checked before accept, so no connection is accepted once the destructor has
        // written to it.
        if (handles[1].revents)
            return;
        int connection = accept4(listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard<std::mutex> guard(lock);
        // The destructor shuts down only the sockets listed while it holds the lock, so a
        // connection accepted after stopping is closed here rather than served.
        if (stopping)
        {
            close(connection);
            return;
        }
        // The socket is listed before its thread starts so that the destructor's shutdown can
        // reach it.
        openSockets.push_back(connection);
        connections.emplace_back([this, connection] { Serve(connection); });
    }
}

namespace
{

bool SendAll(int socketHandle, const char *data, size_t size)
{
    while (size > 0)
    {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; partial sends loop
        // until everything is out.
        ssize_t sent = send(socketHandle, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= (size_t)sent;
    }
    return true;
}

std::string HeaderValue(const std::string &head, const char *name)
{
    std::string lower = head;
    // Lowercasing keeps lengths, so offsets found in lower also hold in head and the value keeps
    // its case. The leading "\r\n" means only a whole header name at the start of a line matches.
    // A missing header gives "", which strtoul reads as 0.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)tolower(c); });
    std::string key = std::string("\r\n") + name + ":";
    size_t at = lower.find(key);
    if (at == std::string::npos)
        return "";
    size_t start = at + key.size();
    size_t end = head.find("\r\n", start);
    std::string value = head.substr(start, end - start);
    value.erase(0, value.find_first_not_of(' '));
    return value;
}

} // namespace

void LoopbackHttpServer::Serve(int socketHandle)
{
    // The request: headers up to the empty line, then a body of Content-Length bytes.
    std::string data;
    char chunk[4096];
    size_t headEnd = std::string::npos;
    // Reads until the blank line. Past 64 KiB, or when the peer closes first, nothing is recorded
    // and the socket is just closed.
    while (headEnd == std::string::npos && data.size() < 65536)
    {
        ssize_t got = recv(socketHandle, chunk, sizeof(chunk), 0);
        if (got <= 0)
            break;
        data.append(chunk, (size_t)got);
        headEnd = data.find("\r\n\r\n");
    }
    if (headEnd != std::string::npos)
    {
        // Keeping the last header's "\r\n" lets HeaderValue find the end of that header's value.
        std::string head = data.substr(0, headEnd + 2);
        size_t bodyLength = strtoul(HeaderValue(head, "content-length").c_str(), nullptr, 10);
        // With headEnd 100 and Content-Length 20, reading goes on until 124 bytes are in. A length
        // of 1 MiB or more is not waited for, and the body keeps whatever arrived.
        while (data.size() < headEnd + 4 + bodyLength && bodyLength < 1048576)
        {
            ssize_t got = recv(socketHandle, chunk, sizeof(chunk), 0);
            if (got <= 0)
                break;
            data.append(chunk, (size_t)got);
        }
        HttpRequest request;
        size_t lineEnd = head.find("\r\n");
        std::string line = head.substr(0, lineEnd);
        size_t firstSpace = line.find(' ');
        // "GET /a HTTP/1.1" gives method "GET" and target "/a".
        size_t secondSpace = line.find(' ', firstSpace + 1);
        request.method = line.substr(0, firstSpace);
        request.target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        request.userAgent = HeaderValue(head, "user-agent");
        request.body = data.substr(headEnd + 4);
        {
            std::lock_guard<std::mutex> guard(lock);
            // The request is recorded before its reply is chosen, so WaitForRequests can return
            // while the reply is still pending.
            requests.push_back(request);
        }
        changed.notify_all();

        // NextReply takes the lock itself, so it runs only after the guard above has been
        // released.
        HttpReply reply = NextReply(request);
        // If the server stops during the delay, nothing is sent.
        bool live = reply.delaySeconds <= 0 || Wait(reply.delaySeconds);
        if (live && reply.kind == HttpReply::HOLD)
            live = Wait(3600);
        if (live)
        {
            if (reply.kind == HttpReply::RAW)
                SendAll(socketHandle, reply.body.data(), reply.body.size());
            else
            {
                // The reason phrase depends only on the status. Content-Length is always the full
                // body, even for CUT.
                std::string headers = "HTTP/1.1 " + std::to_string(reply.status) +
                                      (reply.status < 400 ? " OK" : " Error") +
                                      "\r\nContent-Type: text/plain\r\nContent-Length: " +
                                      std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
                size_t bodyBytes = reply.kind == HttpReply::CUT ? std::min(reply.sendBytes, reply.body.size())
                                                                : reply.body.size();
                if (reply.kind == HttpReply::TRICKLE)
                {
                    // The status line, then the extra header lines one at a time.
                    size_t statusEnd = headers.find("\r\n") + 2;
                    // Sends the status line alone; the erase below leaves the remaining headers to
                    // follow the trickled lines.
                    live = SendAll(socketHandle, headers.data(), statusEnd);
                    for (size_t line = 0; live && line < reply.sendBytes; line++)
                    {
                        std::string text = "X-Trickle: " + std::to_string(line) + "\r\n";
                        live = Wait(reply.lineSeconds) && SendAll(socketHandle, text.data(), text.size());
                    }
                    headers.erase(0, statusEnd);
                }
                if (live && SendAll(socketHandle, headers.data(), headers.size()))
                {
                    if (reply.kind == HttpReply::DRIP)
                    {
                        for (size_t at = 0; live && at < bodyBytes; at++)
                            live = Wait(reply.lineSeconds) && SendAll(socketHandle, reply.body.data() + at, 1);
                    }
                    else
                        SendAll(socketHandle, reply.body.data(), bodyBytes);
                }
            }
        }
    }
    // The socket leaves openSockets under the lock before it is closed, so the destructor never
    // shuts down a descriptor that is already closed.
    std::lock_guard<std::mutex> guard(lock);
    openSockets.erase(std::remove(openSockets.begin(), openSockets.end(), socketHandle), openSockets.end());
    close(socketHandle);
}

} // namespace testkit
