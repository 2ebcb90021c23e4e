#pragma once
// Counts the heap allocations made through operator new, for benchmarks that report
// allocations per call. It replaces the global operator new and delete, so include it in
// exactly one source file of a benchmark executable.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace vorne_bench {
inline std::atomic<long long> g_allocations{0};
inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace vorne_bench

// Not inlined, so the compiler does not pair a call site's new with this free.
__attribute__((noinline)) void* operator new(std::size_t n) {
    vorne_bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
