// FrameCutter: the stream cut into bodies whatever the pieces, and the broken streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/net/frame_cutter.h"
#include "tools/loopback-server/loopback_server.h"

namespace {

using vorne::FrameCutter;
using Bytes = std::vector<std::uint8_t>;

// Drives one cutter with byte streams built by the loopback server's own framing, in which a
// four-byte length prefix precedes each body. Stream joins the frames and Cut feeds them piece by
// piece while gathering the delivered bodies, so a test can compare them with what went in. A
// cutter keeps state between Feed calls: an unfinished frame waits there for more bytes, and a
// failure stays until Reset. The tests cover how pieces fall, broken lengths, the length limit,
// stopping early and resetting.
Bytes Stream(const std::vector<std::string>& bodies) {
    Bytes out;
    for (const auto& b : bodies) {
        const auto f = vorne::loopback::Frame(b);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

// Feeds the stream in pieces of the given sizes (the last size repeats) and collects bodies.
std::vector<std::string> Cut(FrameCutter& cutter, const Bytes& stream, std::vector<std::size_t> sizes,
                             FrameCutter::Status* last = nullptr) {
    // The sizes list must not be empty and its last size must be above zero: that size repeats
    // until the stream ends, so a zero there would never advance.
    std::vector<std::string> bodies;
    std::size_t at = 0, k = 0;
    FrameCutter::Status status = FrameCutter::Status::ok;
    while (at < stream.size()) {
        // The index sticks at the last entry and the final piece is cut to what is left: 14 bytes
        // with size 3 go in as 3, 3, 3, 3, 2.
        const std::size_t n = std::min(sizes[std::min(k++, sizes.size() - 1)], stream.size() - at);
        const auto r = cutter.Feed(std::span(stream.data() + at, n), [&](Bytes&& b) {
            bodies.emplace_back(b.begin(), b.end());
        });
        status = r.status;
        if (r.failed()) break;
        // A successful Feed takes the whole piece even when it ends inside a frame, so the caller
        // never has to offer bytes again.
        EXPECT_EQ(r.consumed, n);
        at += n;
    }
    if (last) *last = status;
    return bodies;
}

TEST(FrameCutter, BodiesComeOutWholeWhateverThePieces) {
    // The empty body at the end must come out on its prefix alone, because no later byte arrives
    // to trigger it.
    const std::vector<std::string> bodies = {"hello", "", std::string(3000, 'b'), "x", ""};
    const Bytes stream = Stream(bodies);
    struct Case {
        const char* name;
        std::vector<std::size_t> sizes;
    };
    const Case cases[] = {
        {"all at once", {stream.size()}},
        {"every byte alone", {1}},
        {"prefix split in two", {2, 7, 4096}},
        {"three bytes of prefix, then the rest", {3, 4096}},
        {"body over many pieces", {9, 100}},
        {"odd pieces", {5, 3, 11, 1, 7}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FrameCutter cutter;
        EXPECT_EQ(Cut(cutter, stream, k.sizes), bodies);
        EXPECT_TRUE(cutter.Idle());
    }
}

TEST(FrameCutter, PartialFrameWaitsForTheRest) {
    FrameCutter cutter;
    const Bytes stream = Stream({"abcdef"});
    int delivered = 0;
    // Seven bytes are the four of the prefix and "abc", so the body is still three bytes short.
    cutter.Feed(std::span(stream.data(), 7), [&](Bytes&&) { ++delivered; });
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(cutter.Idle());
    cutter.Feed(std::span(stream.data() + 7, stream.size() - 7), [&](Bytes&&) { ++delivered; });
    EXPECT_EQ(delivered, 1);
}

TEST(FrameCutter, BrokenLengthsFailAndAllocateNothing) {
    struct Case {
        const char* name;
        std::int32_t length;
        std::size_t cap;
        FrameCutter::Status status;
        const char* text;
    };
    // The most negative length has no positive counterpart in 32 bits, so its text shows that the
    // sign is reported without negating the value.
    const Case cases[] = {
        {"negative", -1, FrameCutter::kDefaultMaxBodyLength, FrameCutter::Status::negativeLength,
         "negative frame length -1"},
        {"most negative", INT32_MIN, FrameCutter::kDefaultMaxBodyLength,
         FrameCutter::Status::negativeLength, "negative frame length -2147483648"},
        {"above the default cap", (64 << 20) + 1, FrameCutter::kDefaultMaxBodyLength,
         FrameCutter::Status::tooLong, "frame length 67108865 is above the limit of 67108864 bytes"},
        {"above a small cap", 11, 10, FrameCutter::Status::tooLong,
         "frame length 11 is above the limit of 10 bytes"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FrameCutter cutter(k.cap);
        Bytes stream = Stream({"good"});
        const Bytes bad = vorne::loopback::Prefix(k.length);
        stream.insert(stream.end(), bad.begin(), bad.end());
        // These bytes follow the broken prefix and must stay unread: consumed is 8 for the "good"
        // frame plus 4, out of 15.
        stream.insert(stream.end(), {1, 2, 3});
        std::vector<std::string> bodies;
        const auto r = cutter.Feed(stream, [&](Bytes&& b) { bodies.emplace_back(b.begin(), b.end()); });
        EXPECT_EQ(r.status, k.status);
        EXPECT_EQ(r.consumed, 12u);  // up to the end of the broken prefix
        EXPECT_EQ(cutter.Describe(r), k.text);
        EXPECT_EQ(bodies, std::vector<std::string>{"good"});
        EXPECT_TRUE(cutter.Idle());  // no body was made for the broken length
        // A broken stream stays broken until Reset.
        EXPECT_EQ(cutter.Feed(Stream({"more"}), [&](Bytes&&) { ADD_FAILURE(); }).status, k.status);
        cutter.Reset();
        EXPECT_EQ(Cut(cutter, Stream({"again"}), {100}), std::vector<std::string>{"again"});
    }
}

// The limit is inclusive: a body of 10 bytes passes a cap of 10, while 11 fails in the test above.
TEST(FrameCutter, LengthAtTheCapIsAccepted) {
    FrameCutter cutter(10);
    EXPECT_EQ(Cut(cutter, Stream({"0123456789"}), {3}), std::vector<std::string>{"0123456789"});
}

TEST(FrameCutter, StopsWhenToldAndResetDropsTheFrameInProgress) {
    FrameCutter cutter;
    const Bytes stream = Stream({"a", "b", "c"});
    int calls = 0;
    std::vector<std::string> bodies;
    // The last argument is asked before a step: the first call gives true and lets "a" through,
    // the second gives false and leaves the other two frames unread.
    const auto r = cutter.Feed(
        stream, [&](Bytes&& b) { bodies.emplace_back(b.begin(), b.end()); },
        [&] { return ++calls <= 1; });  // one step: the frame "a"
    EXPECT_EQ(r.status, FrameCutter::Status::stopped);
    EXPECT_EQ(r.consumed, 5u);
    EXPECT_EQ(bodies, std::vector<std::string>{"a"});

    cutter.Feed(std::span(stream.data() + 5, 3), [&](Bytes&&) {});  // half a prefix
    EXPECT_FALSE(cutter.Idle());
    // Without this, the three bytes held back would be joined with the first byte of the next
    // stream and read as one prefix.
    cutter.Reset();
    EXPECT_TRUE(cutter.Idle());
    EXPECT_EQ(Cut(cutter, Stream({"fresh"}), {2}), std::vector<std::string>{"fresh"});
}

}  // namespace
