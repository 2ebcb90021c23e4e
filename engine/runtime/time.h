#pragma once
// Frame time. Set only by the Player; readable from any thread.
#include <atomic>

namespace engine {

// Monotonic seconds. The Player paces frames and reports realtimeSinceStartup with it; tests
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
    // Seconds of the current frame, scaled by timeScale. Inside a fixed step (FixedUpdate, the
    // Physics hooks and the trigger callbacks they run) it reads fixedDeltaTime() instead, so
    // code stepped there advances by the step it is in; time() and unscaledDeltaTime() keep
    // the frame's values.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Step of the fixed updates (0.02 s by default).
    static float fixedDeltaTime();
    // Values <= 0 or not finite are refused.
    static void set_fixedDeltaTime(float seconds);
    // Scaled seconds since the first frame, at the start of the current frame.
    static float time();
    static float unscaledTime();
    // Scaled time of the latest fixed step.
    static float fixedTime();
    // Seconds since the clock source was installed (or since start-up), read live.
    static float realtimeSinceStartup();
    static float timeScale();
    // Negative or non-finite values are refused; 0 pauses scaled time.
    static void set_timeScale(float scale);
    // Frames begun so far (the first frame is 1).
    static int frameCount();
    // Longest frame the fixed steps catch up with (a stall does not run hundreds of steps).
    static float maximumDeltaTime();
    static void set_maximumDeltaTime(float seconds);

    // The clock behind realtimeSinceStartup and the Player's pacing; null restores the steady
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
