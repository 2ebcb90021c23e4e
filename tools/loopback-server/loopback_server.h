#pragma once
// A small game server on the loopback interface, for tests, benchmarks and the demo.
//
// It accepts any number of connections and reads each one as a stream of frames (a signed 32-bit
// little-endian body length, then the body). A frame is echoed back unchanged unless its body is
// one of these commands:
//   "!flood COUNT SIZE"  sends COUNT frames of SIZE body bytes (COUNT 0: until the client goes);
//                        a body of 8 bytes or more starts with its 64-bit little-endian number
//   "!split"             from now on writes every outgoing byte on its own
//   "!negative"          sends the length -1 and a few bytes
//   "!huge"              sends the length 2^31-1 and a few bytes
//   "!closemid"          sends half a frame and closes the connection
//   "!close"             closes the connection
//   "!deaf"              stops reading, so the client's sends back up
// Tests may also push raw bytes to every client and close every connection from outside.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorne::loopback {

using Bytes = std::vector<std::uint8_t>;

// The frame of a body: its length prefix and the body.
Bytes Frame(std::string_view body);
Bytes Frame(const Bytes& body);
// A raw length prefix (any value, negative included).
Bytes Prefix(std::int32_t length);

class Server {
public:
    // Listens on host:port (port 0: any free port, see Port()). Throws std::runtime_error.
    explicit Server(std::uint16_t port = 0, const std::string& host = "127.0.0.1");
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::uint16_t Port() const noexcept;
    const std::string& Host() const noexcept;

    // Ends every connection and the listener; waits for their threads. Idempotent.
    void Stop();

    // Connections accepted so far, and waiting for a number of them (false on time-out).
    std::size_t Accepted() const;
    bool WaitAccepted(std::size_t count, std::chrono::milliseconds timeout) const;
    // Connections that have ended so far (closed by either side), and waiting for them.
    std::size_t Ended() const;
    bool WaitEnded(std::size_t count, std::chrono::milliseconds timeout) const;
    // Bodies of every frame received (commands included), in arrival order over all clients.
    std::vector<Bytes> Received() const;
    bool WaitReceived(std::size_t count, std::chrono::milliseconds timeout) const;

    // Writes raw bytes to every open connection (after what is already queued for it).
    void SendToAll(const Bytes& bytes);
    // Closes every open connection.
    void CloseAll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorne::loopback
