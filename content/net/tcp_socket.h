#pragma once
// Thin wrappers over the POSIX stream-socket calls the connector makes. Kept in their own unit
// so the system headers stay out of code that also sees the script binding's names.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorne::tcp {

struct Options {
    int sendTimeoutMs = 1000;
    int receiveTimeoutMs = 3000;
    // The kernel's receive buffer is raised to at least this many bytes (0: left as it is).
    std::size_t minReceiveBufferBytes = 0;
};

// Resolves host (blocking), takes its first address, creates a non-blocking no-delay stream
// socket of that family with the given time-outs and begins connecting it to port. Returns the
// descriptor. Throws engine::Exception with the failure's text.
int BeginConnect(const std::string& host, int port, const Options& options);

enum class ConnectProgress { pending, connected, failed };
// Without waiting: has the connect begun by BeginConnect ended, and how.
ConnectProgress CheckConnect(int fd, std::string& error);

struct IoResult {
    enum Kind { done, wouldBlock, nothing, closed, failed } kind = done;
    std::size_t bytes = 0;
    std::string error;
};

// One send without SIGPIPE: done (bytes > 0), wouldBlock, or failed.
IoResult SendSome(int fd, const std::uint8_t* data, std::size_t size);
// Waits up to ms for room to send. False on a polling failure (error filled).
bool WaitWritable(int fd, int ms, std::string& error);
// One receive, only when something is waiting: done (bytes > 0), nothing, closed (the peer shut
// its side down) or failed.
IoResult ReceiveIfReadable(int fd, std::uint8_t* buffer, std::size_t size);
// Shuts both directions down; the failure's text, or empty.
std::string Shutdown(int fd);
// Closes the descriptor; the failure's text, or empty.
std::string CloseSocket(int fd);

}  // namespace vorne::tcp
