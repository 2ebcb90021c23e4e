#pragma once
// A scripted transport for tests: answers by address with a status code, a body split into the
// chunks asked for, an announced length that is exact, missing or wrong, a refused connection,
// or a transfer held open until the test releases it. Unscripted file addresses are read from
// disk as usual; unscripted http addresses answer 404. Install with engine::SetTransport.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/web/web_transport.h"

namespace engine {

struct FakeResponse {
    enum class Length { Exact, Missing, Announce };
    long status = 200;
    std::vector<std::uint8_t> body;
    std::vector<std::size_t> chunks;  // sizes; the rest of the body follows as one more chunk
    Length length = Length::Exact;
    std::uint64_t announced = 0;      // with Length::Announce
    bool refuse = false;              // connection refused: no response at all
    std::string refuseError = "Connection refused";
    bool hold = false;                // nothing after the response until Release/Finish
};

class FakeTransport : public Transport {
public:
    void Respond(const std::string& url, FakeResponse response) { responses_[url] = std::move(response); }
    void Start(const TransferOrder& order, std::shared_ptr<TransferChannel> channel) override;

    const std::vector<TransferOrder>& requests() const { return requests_; }
    // Held transfers, by address: deliver the next n chunks, or end the transfer.
    void Release(const std::string& url, std::size_t chunks);
    void Finish(const std::string& url);
    bool aborted(const std::string& url) const;

private:
    struct Held {
        std::shared_ptr<TransferChannel> channel;
        std::vector<std::vector<std::uint8_t>> pieces;
        std::size_t next = 0;
    };
    static std::vector<std::vector<std::uint8_t>> Split(const FakeResponse& r);
    std::map<std::string, FakeResponse> responses_;
    std::vector<TransferOrder> requests_;
    std::map<std::string, Held> held_;
};

}  // namespace engine
