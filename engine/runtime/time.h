#pragma once
// Frame time. Set only by the Player; readable from any thread.
#include <atomic>

namespace engine {

// Monotonic seconds. The Player paces frames and reports clockSeconds with it; tests
// install a ManualClock.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual double Now() const = 0;
};

class SteadyClock final : public ClockSource {
public:
    double Now() const override;
};

class ManualClock final : public ClockSource {
public:
    explicit ManualClock(double start = 0.0) : now_(start) {}
    double Now() const override { return now_.load(std::memory_order_relaxed); }
    void Set(double seconds) { now_.store(seconds, std::memory_order_relaxed); }
    void Advance(double seconds) { Set(Now() + seconds); }

private:
    std::atomic<double> now_;
};

class Time {
public:
    // Seconds of the current frame, scaled by the time scale. Inside a fixed step (FixedUpdate,
    // the Physics hooks and the trigger callbacks they run) it reads fixedStepTime() instead, so
    // code stepped there advances by the step it is in; scaledElapsed() and unscaledFrameTime()
    // keep the frame's values.
    static float frameTime();
    static float unscaledFrameTime();
    // Step of the fixed updates (0.02 s by default).
    static float fixedStepTime();
    // Values <= 0 or not finite are refused.
    static void set_fixedStepTime(float seconds);
    // Scaled seconds since the first frame, at the start of the current frame.
    static float scaledElapsed();
    static float unscaledElapsed();
    // Scaled time of the latest fixed step.
    static float fixedElapsed();
    // Seconds since the clock source was installed (or since start-up), read live.
    static float clockSeconds();
    static float scale();
    // Negative or non-finite values are refused; 0 pauses scaled time.
    static void set_scale(float scale);
    // Frames begun so far (the first frame is 1).
    static int frameNumber();
    // Longest frame the fixed steps catch up with (a stall does not run hundreds of steps).
    static float maxCatchUp();
    static void set_maxCatchUp(float seconds);

    // The clock behind clockSeconds and the Player's pacing; null restores the steady
    // clock. The caller keeps the clock alive while installed.
    static void SetClockSource(ClockSource* clock);
    static double Now();

    // Back to the start-up state (frame 0, time 0, scale 1); the Player does it when it ends.
    static void Reset();

private:
    friend class Player;
    static void BeginFrame(float scaledDelta, float unscaledDelta);
    static void SetFixedTime(double fixedTime);
    // Set while the Player runs a fixed step.
    static void SetInFixedStep(bool inside);
};

}  // namespace engine
