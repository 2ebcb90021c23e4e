// The inbound frame cutter fed arbitrary bytes in arbitrary pieces: it never crashes, never
// allocates more than its body cap at once, and delivers exactly the bodies a plain reading of
// the stream finds, in order, up to the first broken length.
//
// Input: byte 0 picks the cap (2^0 .. 2^15 bytes) and, in its high bits, how many of the next
// bytes are piece sizes; the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "content/net/frame_cutter.h"

namespace {

// Largest single allocation made while tracking is on.
bool tracking = false;
std::size_t largest = 0;

void* Allocate(std::size_t n) {
    if (tracking && n > largest) largest = n;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

struct Frame {
    std::size_t at, size;  // the body's place in the stream
};

}  // namespace

// Every plain and nothrow form is replaced, so each allocation and its release meet in malloc
// and free (the aligned forms stay with the runtime, in pairs of their own).
void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::size_t cap = std::size_t{1} << (data[0] & 15);
    const std::size_t pieceCount = data[0] >> 4;
    if (size < 1 + pieceCount) return 0;
    const std::uint8_t* pieces = data + 1;
    const std::uint8_t* stream = data + 1 + pieceCount;
    const std::size_t n = size - 1 - pieceCount;

    // The plain reading: whole frames up to the first broken length.
    std::vector<Frame> expected;
    bool broken = false;
    std::size_t brokenAt = 0;  // the end of the broken prefix
    for (std::size_t at = 0; at + 4 <= n;) {
        std::uint32_t raw = 0;
        for (int k = 0; k < 4; ++k) raw |= std::uint32_t{stream[at + k]} << (8 * k);
        const auto length = static_cast<std::int32_t>(raw);
        if (length < 0 || static_cast<std::size_t>(length) > cap) {
            broken = true;
            brokenAt = at + 4;
            break;
        }
        if (n - at - 4 < static_cast<std::size_t>(length)) break;
        expected.push_back(Frame{at + 4, static_cast<std::size_t>(length)});
        at += 4 + static_cast<std::size_t>(length);
    }

    vorne::FrameCutter cutter(cap);
    std::size_t delivered = 0;
    bool failed = false;
    std::size_t at = 0;
    for (std::size_t k = 0; at < n; ++k) {
        std::size_t piece = pieceCount ? std::size_t{pieces[k % pieceCount]} + 1 : n;
        if (piece > n - at) piece = n - at;
        largest = 0;
        tracking = true;
        const auto r = cutter.Feed(std::span(stream + at, piece), [&](std::vector<std::uint8_t>&& body) {
            if (delivered >= expected.size()) std::abort();
            const Frame& f = expected[delivered++];
            if (body.size() != f.size) std::abort();
            if (f.size && std::memcmp(body.data(), stream + f.at, f.size) != 0) std::abort();
        });
        tracking = false;
        if (largest > cap) std::abort();
        if (r.failed()) {
            if (!broken || at + r.consumed != brokenAt) std::abort();
            failed = true;
            break;
        }
        if (r.consumed != piece) std::abort();
        at += piece;
    }
    if (delivered != expected.size()) std::abort();
    if (broken != failed) std::abort();
    return 0;
}
