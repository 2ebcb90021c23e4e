// RingBuffer<T>: capacity, growth with its log line, order across growth, empty reads, reset,
// and one writer and one reader on two threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/net/ring_buffer.h"
#include "engine/base/log.h"

namespace {

using vorne::RingBuffer;
using Bytes = std::vector<std::uint8_t>;

TEST(RingBuffer, CapacityFromTheExponent) {
    struct Case {
        int bitNum;
        std::uint32_t capacity;
    };
    const Case cases[] = {{0, 256}, {1, 2}, {4, 16}, {10, 1024}, {32, 1}, {36, 16}, {-28, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bitNum);
        RingBuffer<int> ring(k.bitNum);
        EXPECT_EQ(ring.Capacity(), k.capacity);
        EXPECT_EQ(ring.Avaliable(), 0u);
    }
}

TEST(RingBuffer, GrowsWhenFullAndKeepsWriteOrder) {
    engine::LogCapture log;
    RingBuffer<int> ring(4);
    for (int i = 0; i < 17; ++i) ring.Write(i);
    EXPECT_EQ(ring.Capacity(), 32u);
    EXPECT_EQ(ring.Avaliable(), 17u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "触发Resize:32"));
    for (int i = 0; i < 17; ++i) EXPECT_EQ(ring.Read(), i);
    EXPECT_EQ(ring.Read(), std::nullopt);
}

TEST(RingBuffer, GrowthWithTheReadPositionInTheMiddle) {
    engine::LogCapture log;
    RingBuffer<int> ring(3);  // 8 slots
    int next = 0, expected = 0;
    // Wrap the positions around the array several times, then fill it from the middle.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 5; ++i) ring.Write(next++);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ring.Read(), expected++);
    }
    for (int i = 0; i < 3; ++i) ring.Write(next++);
    EXPECT_EQ(ring.Read(), expected++);
    for (int i = 0; i < 20; ++i) ring.Write(next++);  // grows twice: 16, then 32
    EXPECT_EQ(ring.Capacity(), 32u);
    while (auto v = ring.Read()) EXPECT_EQ(*v, expected++);
    EXPECT_EQ(expected, next);
}

TEST(RingBuffer, EmptyItemIsNotNothing) {
    RingBuffer<Bytes> ring(2);
    EXPECT_EQ(ring.Read(), std::nullopt);
    EXPECT_EQ(ring.Avaliable(), 0u);  // the empty read moved nothing
    ring.Write(Bytes{});
    ring.Write(Bytes{7});
    const auto first = ring.Read();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->empty());
    EXPECT_EQ(ring.Read(), Bytes{7});
    EXPECT_EQ(ring.Read(), std::nullopt);
}

TEST(RingBuffer, ReadItemsAreNotKeptAlive) {
    RingBuffer<std::shared_ptr<int>> ring(2);
    auto item = std::make_shared<int>(5);
    ring.Write(item);
    ring.Read();
    EXPECT_EQ(item.use_count(), 1);
    ring.Write(item);
    ring.Write(item);
    ring.Reset();
    EXPECT_EQ(item.use_count(), 1);
}

TEST(RingBuffer, ResetEmptiesAndKeepsTheCapacity) {
    engine::LogCapture log;
    RingBuffer<int> ring(2);
    for (int i = 0; i < 9; ++i) ring.Write(i);
    ring.Read();
    const auto capacity = ring.Capacity();
    ring.Reset();
    EXPECT_EQ(ring.Avaliable(), 0u);
    EXPECT_EQ(ring.Capacity(), capacity);
    EXPECT_EQ(ring.Read(), std::nullopt);
    ring.Write(42);
    EXPECT_EQ(ring.Read(), 42);
    ring.Init(3);  // Init shrinks and drops
    EXPECT_EQ(ring.Capacity(), 8u);
    EXPECT_EQ(ring.Avaliable(), 0u);
}

// One writer thread and one reader thread, starting small so that growth races with reads.
// Run under the thread sanitizer configuration as well.
TEST(RingBuffer, OneWriterOneReaderAcrossThreads) {
    engine::LogCapture log;  // growth lines stay out of the output
    RingBuffer<Bytes> ring(1);
    constexpr std::uint32_t kItems = 200000;
    std::thread writer([&] {
        for (std::uint32_t i = 0; i < kItems; ++i) {
            Bytes b(4);
            for (int k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(i >> (8 * k));
            ring.Write(std::move(b));
            if (i % 1024 == 0) std::this_thread::yield();
        }
    });
    std::uint32_t expected = 0;
    bool inOrder = true;
    while (expected < kItems) {
        auto b = ring.Read();
        if (!b) {
            std::this_thread::yield();
            continue;
        }
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= std::uint32_t{(*b)[k]} << (8 * k);
        if (v != expected) inOrder = false;
        ++expected;
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.Read(), std::nullopt);
}

}  // namespace
