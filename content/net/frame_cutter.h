#pragma once
// FrameCutter: cuts the game server's byte stream into frame bodies.
//
// A frame is a signed 32-bit little-endian body length and then that many body bytes; a length
// of 0 is an empty body. The stream arrives in pieces of any size, so the cutter keeps the prefix
// and the body it is gathering between calls. A negative length, or one above the body cap, is a
// broken stream: the cutter reports it, allocates nothing for it and refuses further input until
// Reset. The cap keeps a peer from making us allocate whatever it announces.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorne {

class FrameCutter {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::size_t BS_LEN_COUNT = 4;
    static constexpr std::size_t kDefaultMaxBodyLength = std::size_t{64} << 20;  // 64 MiB

    enum class Status {
        ok,              // every byte was taken
        stopped,         // the caller asked to stop; the rest of the input was not looked at
        negativeLength,  // the stream announced a negative length
        tooLong,         // the stream announced a length above the cap
    };

    struct Result {
        Status status = Status::ok;
        std::size_t consumed = 0;  // bytes taken from this input
        std::int64_t length = 0;   // the offending length for negativeLength and tooLong
        bool failed() const noexcept {
            return status == Status::negativeLength || status == Status::tooLong;
        }
    };

    explicit FrameCutter(std::size_t maxBodyLength = kDefaultMaxBodyLength)
        : maxBodyLength_(maxBodyLength) {}

    // onBody(Bytes&&) receives each complete body in stream order. keepGoing() is asked before
    // each step through the input; when it answers false the cutter stops where it is.
    template <class OnBody, class KeepGoing>
    Result Feed(std::span<const std::uint8_t> data, OnBody&& onBody, KeepGoing&& keepGoing);

    template <class OnBody>
    Result Feed(std::span<const std::uint8_t> data, OnBody&& onBody) {
        return Feed(data, onBody, [] { return true; });
    }

    // Forgets the prefix and the body in progress and clears a failure.
    void Reset() noexcept {
        _bsReceiveLenIdx = 0;
        _bsReceiveLen.fill(0);
        _bsTmpReceive.reset();
        _bsTmpReceiveIdx = 0;
        failure_ = Result{};
    }

    void SetMaxBodyLength(std::size_t n) noexcept { maxBodyLength_ = n; }
    std::size_t MaxBodyLength() const noexcept { return maxBodyLength_; }

    // Between frames: no prefix byte and no body byte is pending.
    bool Idle() const noexcept { return _bsReceiveLenIdx == 0 && !_bsTmpReceive; }

    // The failure's text for the log.
    std::string Describe(const Result& r) const;

private:
    std::size_t _bsReceiveLenIdx = 0;               // prefix bytes gathered (0 to 3)
    std::array<std::uint8_t, BS_LEN_COUNT> _bsReceiveLen{};
    std::optional<Bytes> _bsTmpReceive;             // the body being gathered; none between frames
    std::size_t _bsTmpReceiveIdx = 0;               // body bytes gathered
    std::size_t maxBodyLength_;
    Result failure_{};
};

template <class OnBody, class KeepGoing>
FrameCutter::Result FrameCutter::Feed(std::span<const std::uint8_t> data, OnBody&& onBody,
                                      KeepGoing&& keepGoing) {
    if (failure_.failed()) return Result{failure_.status, 0, failure_.length};
    std::size_t i = 0;
    const std::size_t n = data.size();
    while (i < n) {
        if (!keepGoing()) return Result{Status::stopped, i, 0};
        if (!_bsTmpReceive) {
            const std::size_t take = std::min(BS_LEN_COUNT - _bsReceiveLenIdx, n - i);
            std::memcpy(_bsReceiveLen.data() + _bsReceiveLenIdx, data.data() + i, take);
            _bsReceiveLenIdx += take;
            i += take;
            if (_bsReceiveLenIdx < BS_LEN_COUNT) break;  // the rest of the prefix comes later
            _bsReceiveLenIdx = 0;
            const std::uint32_t raw = std::uint32_t{_bsReceiveLen[0]} |
                                      (std::uint32_t{_bsReceiveLen[1]} << 8) |
                                      (std::uint32_t{_bsReceiveLen[2]} << 16) |
                                      (std::uint32_t{_bsReceiveLen[3]} << 24);
            const auto length = static_cast<std::int32_t>(raw);
            if (length < 0) {
                failure_ = Result{Status::negativeLength, i, length};
                return failure_;
            }
            if (static_cast<std::size_t>(length) > maxBodyLength_) {
                failure_ = Result{Status::tooLong, i, length};
                return failure_;
            }
            _bsTmpReceive.emplace(static_cast<std::size_t>(length));
            _bsTmpReceiveIdx = 0;
        }
        Bytes& body = *_bsTmpReceive;
        const std::size_t take = std::min(body.size() - _bsTmpReceiveIdx, n - i);
        if (take > 0) std::memcpy(body.data() + _bsTmpReceiveIdx, data.data() + i, take);
        _bsTmpReceiveIdx += take;
        i += take;
        if (_bsTmpReceiveIdx < body.size()) break;  // the rest of the body comes later
        Bytes done = std::move(body);
        _bsTmpReceive.reset();
        _bsTmpReceiveIdx = 0;
        onBody(std::move(done));
    }
    return Result{Status::ok, i, 0};
}

}  // namespace vorne
