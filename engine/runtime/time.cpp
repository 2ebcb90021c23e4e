/*
 * Holds the frame clock as separate atomics and the replaceable clock behind live readings.
 * BeginFrame advances the frame values, which then stay put until the next frame, while
 * clockSeconds and Now ask the clock on each call. Relaxed access makes each value readable from
 * any thread, but two reads may straddle a frame change.
 */
#include "engine/runtime/time.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
std::atomic<float> g_delta{0.0f};
std::atomic<float> g_unscaled_delta{0.0f};
std::atomic<float> g_fixed_delta{0.02f};
std::atomic<float> g_scale{1.0f};
std::atomic<float> g_max_delta{1.0f / 3.0f};
std::atomic<double> g_time{0.0};
std::atomic<double> g_unscaled_time{0.0};
std::atomic<double> g_fixed_time{0.0};
std::atomic<int> g_frame{0};
std::atomic<bool> g_in_fixed_step{false};
std::atomic<ClockSource*> g_clock{nullptr};
std::atomic<double> g_clock_start{0.0};

// A function-local static, so the clock exists when g_process_start is initialised from it.
const SteadyClock& Steady() {
    static const SteadyClock clock;
    return clock;
}

const ClockSource& Clock() {
    ClockSource* c = g_clock.load(std::memory_order_acquire);
    return c ? *c : static_cast<const ClockSource&>(Steady());
}

// The steady clock's start is the first time anyone asks.
const double g_process_start = Steady().Now();
}  // namespace

// The epoch is arbitrary; only differences between two readings mean anything.
double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Time::frameTime() {
    return g_in_fixed_step.load(std::memory_order_relaxed) ? g_fixed_delta.load(std::memory_order_relaxed)
                                                           : g_delta.load(std::memory_order_relaxed);
}
float Time::unscaledFrameTime() { return g_unscaled_delta.load(std::memory_order_relaxed); }
float Time::fixedStepTime() { return g_fixed_delta.load(std::memory_order_relaxed); }
void Time::set_fixedStepTime(float seconds) {
    // A refused value leaves the previous step in force.
    if (std::isfinite(seconds) && seconds > 0.0f) g_fixed_delta.store(seconds, std::memory_order_relaxed);
}
// The sum is kept in double and narrowed only on reading, so rounding doesn't build up from frame
// to frame.
float Time::scaledElapsed() { return static_cast<float>(g_time.load(std::memory_order_relaxed)); }
float Time::unscaledElapsed() { return static_cast<float>(g_unscaled_time.load(std::memory_order_relaxed)); }
float Time::fixedElapsed() { return static_cast<float>(g_fixed_time.load(std::memory_order_relaxed)); }
float Time::clockSeconds() {
    ClockSource* c = g_clock.load(std::memory_order_acquire);
    double start = c ? g_clock_start.load(std::memory_order_relaxed) : g_process_start;
    return static_cast<float>(Clock().Now() - start);
}
float Time::scale() { return g_scale.load(std::memory_order_relaxed); }
void Time::set_scale(float scale) {
    if (std::isfinite(scale) && scale >= 0.0f) g_scale.store(scale, std::memory_order_relaxed);
}
int Time::frameNumber() { return g_frame.load(std::memory_order_relaxed); }
float Time::maxCatchUp() { return g_max_delta.load(std::memory_order_relaxed); }
void Time::set_maxCatchUp(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) g_max_delta.store(seconds, std::memory_order_relaxed);
}

void Time::SetClockSource(ClockSource* clock) {
    // Stored before the pointer is released, so a reader that acquires the new clock also sees its
    // start. Without this order clockSeconds could subtract the previous clock's start.
    if (clock) g_clock_start.store(clock->Now(), std::memory_order_relaxed);
    g_clock.store(clock, std::memory_order_release);
}

double Time::Now() { return Clock().Now(); }

// The installed clock source and its start are left as they are.
void Time::Reset() {
    g_delta = 0.0f;
    g_unscaled_delta = 0.0f;
    g_fixed_delta = 0.02f;
    g_scale = 1.0f;
    g_max_delta = 1.0f / 3.0f;
    g_time = 0.0;
    g_unscaled_time = 0.0;
    g_fixed_time = 0.0;
    g_frame = 0;
    g_in_fixed_step = false;
}

// `scaledDelta` arrives already scaled; g_scale isn't applied here. At scale 0.5 a 0.02 s frame is
// passed as 0.01 and 0.02. The sums are a load followed by a store, not an atomic add, so only one
// thread may begin frames.
void Time::BeginFrame(float scaledDelta, float unscaledDelta) {
    g_frame.fetch_add(1, std::memory_order_relaxed);
    g_delta.store(scaledDelta, std::memory_order_relaxed);
    g_unscaled_delta.store(unscaledDelta, std::memory_order_relaxed);
    g_time.store(g_time.load(std::memory_order_relaxed) + scaledDelta, std::memory_order_relaxed);
    g_unscaled_time.store(g_unscaled_time.load(std::memory_order_relaxed) + unscaledDelta, std::memory_order_relaxed);
}

void Time::SetFixedTime(double fixedTime) { g_fixed_time.store(fixedTime, std::memory_order_relaxed); }

void Time::SetInFixedStep(bool inside) { g_in_fixed_step.store(inside, std::memory_order_relaxed); }

}  // namespace engine
