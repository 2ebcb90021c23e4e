// Write/read pairs across two threads: the connector's ring buffer beside a mutex-protected
// deque, each moving the same items from one writer thread to one reader thread. Two cases:
// integers through a ring that has already grown, and the connector's own traffic, byte arrays
// of mixed sizes through a ring made at its initial size each round, so it grows while the
// reader lags and its positions wrap around the slots many times. Run on two cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "content/net/ring_buffer.h"
#include "engine/base/log.h"

namespace {

constexpr std::uint64_t kItemsPerRound = 1 << 16;

template <class T>
class LockedDeque {
public:
    void Write(T v) {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back(std::move(v));
    }
    std::optional<T> Read() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) return std::nullopt;
        std::optional<T> v(std::move(items_.front()));
        items_.pop_front();
        return v;
    }

private:
    std::mutex mutex_;
    std::deque<T> items_;
};

template <class Queue>
void Transfer(Queue& queue, benchmark::State& state) {
    std::uint64_t sum = 0;
    for (auto _ : state) {
        std::thread writer([&] {
            for (std::uint64_t i = 0; i < kItemsPerRound; ++i) queue.Write(i);
        });
        // The reader drains what is there and, finding nothing, lets the writer run (as the
        // connector's readers do: they look once per frame or per pass, never in a tight loop).
        for (std::uint64_t got = 0; got < kItemsPerRound;) {
            if (auto v = queue.Read()) {
                sum += *v;
                ++got;
            } else {
                std::this_thread::yield();
            }
        }
        writer.join();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kItemsPerRound));
}

void BM_RingBuffer(benchmark::State& state) {
    engine::LogCapture quiet;  // growth lines
    vorne::RingBuffer<std::uint64_t> ring(12);
    Transfer(ring, state);
}

void BM_MutexDeque_Baseline(benchmark::State& state) {
    LockedDeque<std::uint64_t> deque;
    Transfer(deque, state);
}

// The connector's case: frame bodies (byte arrays) of mixed sizes, made by the writer as the
// worker makes them and dropped by the reader once looked at.
using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t kBodiesPerRound = 1 << 14;
constexpr std::array<std::size_t, 8> kBodySizes = {16, 64, 300, 1500, 24, 4096, 120, 700};
constexpr int kInitialBits = 6;  // 64 slots, as small as a script may ask for

template <class MakeQueue, class AfterRound>
void TransferBodies(MakeQueue make, AfterRound after, benchmark::State& state) {
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        auto queue = make();
        std::thread writer([&] {
            for (std::uint64_t i = 0; i < kBodiesPerRound; ++i) {
                Bytes body(kBodySizes[i % kBodySizes.size()], static_cast<std::uint8_t>(i));
                queue->Write(std::move(body));
            }
        });
        for (std::uint64_t got = 0; got < kBodiesPerRound;) {
            if (auto body = queue->Read()) {
                bytes += body->size() + body->front();
                ++got;
            } else {
                std::this_thread::yield();
            }
        }
        writer.join();
        after(*queue);
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBodiesPerRound));
}

void BM_RingBuffer_MixedBodiesFromInitialSize(benchmark::State& state) {
    engine::LogCapture quiet;  // growth lines
    std::uint32_t largest = 0;
    TransferBodies([] { return std::make_unique<vorne::RingBuffer<Bytes>>(kInitialBits); },
                   [&](const vorne::RingBuffer<Bytes>& ring) { largest = std::max(largest, ring.Capacity()); }, state);
    state.counters["largest_capacity"] = largest;
}

void BM_MutexDeque_MixedBodies_Baseline(benchmark::State& state) {
    TransferBodies([] { return std::make_unique<LockedDeque<Bytes>>(); }, [](const LockedDeque<Bytes>&) {}, state);
}

}  // namespace

BENCHMARK(BM_RingBuffer)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MutexDeque_Baseline)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingBuffer_MixedBodiesFromInitialSize)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MutexDeque_MixedBodies_Baseline)->UseRealTime()->Unit(benchmark::kMicrosecond);
