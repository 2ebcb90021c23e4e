#pragma once
// RingBuffer<T>: a growable queue for exactly one writer thread and one reader thread.
//
// The connector keeps two of them per connection (outbound arrays written by the main thread and
// read by the worker, inbound bodies the other way round). The writer never blocks and never
// drops an item: a write into a full ring doubles it first. The reader takes the ring's lock for
// each item it takes; growth takes the same lock, so a take never looks at an array or a mask that
// a growth is replacing.
//
// Positions are running 32-bit counters (wrapping is harmless: only their difference and their
// low bits are used). The writer publishes a slot with a release store of _writeIdx; the reader
// sees it through an acquire load, and hands a slot back the same way through _readIdx.
// Read() returns an empty optional for "nothing to read", so an empty item stays an item.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

template <class T>
class RingBuffer {
public:
    // The largest capacity a ring grows to; one more doubling would not fit the counters.
    static constexpr std::uint32_t kMaxCapacity = 0x80000000u;

    explicit RingBuffer(int bitNum = 0) { Init(bitNum); }
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Capacity 2^bitNum (the exponent taken modulo 32), 256 for 0. Drops what the ring held.
    // Only while no other thread uses the ring.
    void Init(int bitNum) {
        const std::uint32_t count = CapacityFor(bitNum);
        auto fresh = std::make_unique<T[]>(count);
        _buffers = std::move(fresh);
        _count = count;
        _mask = count - 1;
        _readIdx.store(0, std::memory_order_relaxed);
        _writeIdx.store(0, std::memory_order_release);
        seenRead_ = seenWrite_ = 0;
    }

    // Writer thread only.
    void Write(T item) {
        CheckAndReSize();
        const std::uint32_t w = _writeIdx.load(std::memory_order_relaxed);
        _buffers[w & _mask] = std::move(item);
        _writeIdx.store(w + 1, std::memory_order_release);
    }

    // Reader thread only. Empty optional when nothing is waiting.
    std::optional<T> Read() {
        const std::uint32_t r = _readIdx.load(std::memory_order_relaxed);
        if (seenWrite_ == r) {
            seenWrite_ = _writeIdx.load(std::memory_order_acquire);
            if (seenWrite_ == r) return std::nullopt;
        }
        std::lock_guard<std::mutex> lock(_objLock);
        T& slot = _buffers[r & _mask];
        std::optional<T> item(std::move(slot));
        slot = T();  // the ring keeps nothing of an item once it is read
        _readIdx.store(r + 1, std::memory_order_release);
        return item;
    }

    // Items held; from either thread (a snapshot).
    std::uint32_t Avaliable() const {
        const std::uint32_t r = _readIdx.load(std::memory_order_acquire);
        return _writeIdx.load(std::memory_order_acquire) - r;
    }

    // Writer thread only.
    void CheckAndReSize() {
        const std::uint32_t w = _writeIdx.load(std::memory_order_relaxed);
        if (w - seenRead_ < _count) return;
        seenRead_ = _readIdx.load(std::memory_order_acquire);
        if (w - seenRead_ >= _count) Resize();
    }

    // Writer thread only: doubles the capacity, keeping the items in order.
    void Resize() {
        if (_count >= kMaxCapacity) throw std::length_error("ring buffer cannot grow any further");
        const std::uint32_t count = _count * 2;
        const std::uint32_t mask = count - 1;
        auto fresh = std::make_unique<T[]>(count);  // allocated before the lock is taken
        {
            std::lock_guard<std::mutex> lock(_objLock);
            const std::uint32_t r = _readIdx.load(std::memory_order_relaxed);
            const std::uint32_t w = _writeIdx.load(std::memory_order_relaxed);
            // A position keeps its number; with the wider mask it may land in another slot.
            for (std::uint32_t p = r; p != w; ++p) fresh[p & mask] = std::move(_buffers[p & _mask]);
            fresh.swap(_buffers);
            _count = count;
            _mask = mask;
        }
        fresh.reset();  // the old slots, freed outside the lock
        engine::Log::Error(engine::Format("触发Resize:{0}", count));
    }

    // Empties the ring and restarts the positions at 0; the capacity stays.
    // Only while no other thread uses the ring.
    void Reset() {
        const std::uint32_t r = _readIdx.load(std::memory_order_relaxed);
        const std::uint32_t w = _writeIdx.load(std::memory_order_relaxed);
        for (std::uint32_t p = r; p != w; ++p) _buffers[p & _mask] = T();
        _readIdx.store(0, std::memory_order_relaxed);
        _writeIdx.store(0, std::memory_order_release);
        seenRead_ = seenWrite_ = 0;
    }

    // The capacity. Writer thread, or while no other thread uses the ring.
    std::uint32_t Capacity() const noexcept { return _count; }

    static constexpr std::uint32_t CapacityFor(int bitNum) noexcept {
        if (bitNum == 0) return 256;
        return std::uint32_t{1} << (static_cast<std::uint32_t>(bitNum) & 31u);
    }

private:
    // The writer's and the reader's positions live on cache lines of their own, so the two
    // threads do not take the line from each other on every item. Each side also keeps the last
    // value it saw of the other side's position and looks again only when that one says full
    // (writer) or empty (reader): the other position only ever moves in the helpful direction.
    static constexpr std::size_t kLine = 64;

    std::unique_ptr<T[]> _buffers;
    std::uint32_t _count = 0;
    std::uint32_t _mask = 0;

    alignas(kLine) std::atomic<std::uint32_t> _writeIdx{0};
    std::uint32_t seenRead_ = 0;  // writer's view of _readIdx

    alignas(kLine) std::atomic<std::uint32_t> _readIdx{0};
    std::uint32_t seenWrite_ = 0;  // reader's view of _writeIdx
    std::mutex _objLock;
};

}  // namespace vorne
