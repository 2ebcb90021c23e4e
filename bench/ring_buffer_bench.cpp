// Write/read pairs across two threads: the connector's ring buffer beside a mutex-protected
// deque, each moving the same items from one writer thread to one reader thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "content/net/ring_buffer.h"
#include "engine/base/log.h"

namespace {

constexpr std::uint64_t kItemsPerRound = 1 << 16;

class LockedDeque {
public:
    void Write(std::uint64_t v) {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.push_back(v);
    }
    std::optional<std::uint64_t> Read() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (items_.empty()) return std::nullopt;
        const std::uint64_t v = items_.front();
        items_.pop_front();
        return v;
    }

private:
    std::mutex mutex_;
    std::deque<std::uint64_t> items_;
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
    LockedDeque deque;
    Transfer(deque, state);
}

}  // namespace

BENCHMARK(BM_RingBuffer)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MutexDeque_Baseline)->UseRealTime()->Unit(benchmark::kMicrosecond);
