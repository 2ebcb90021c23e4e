#pragma once
// Static table of countdown timers, stepped once per frame by the boot after the scripts' frame
// handler. A timer counts down in scaled or unscaled frame time and fires at most once per frame;
// its callback receives the timer id. Main thread only, no lock.
//
// Callbacks may register and unregister timers (their own included) while the table steps: the
// step works on a snapshot of ids and looks each record up by id before touching it, so a record
// that was released and reused during the step is never counted down for its old timer.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vorne {

class TimerManager {
public:
    using Callback = std::function<void(int id)>;

    struct TimerInfo {
        int _circleTimes = 0;
        float _originTime = 0;
        float _time = 0;
        bool _ignoreTimeScale = false;
        std::shared_ptr<Callback> _callback;  // shared so a firing keeps it alive
    };

    static constexpr float CLEAR_RECYCLE_POOL_TIME = 60;

    static int Regist(float seconds, Callback callback, bool ignoreTimeScale, int times);
    static int Regist(float seconds, Callback callback, int times);
    static int Regist(float seconds);
    static void UnRegist(int id);
    static bool HasTimer(int id);
    static float GetLeftTime(int id);

    // The per-frame step with this frame's times from the time source (engine::Time by default).
    static void Update();
    // The same step with explicit scaled and unscaled frame times.
    static void Update(float deltaTime, float unscaledDeltaTime);

    // Where Update() takes the frame times from; empty restores engine::Time.
    struct FrameTimes {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
    };
    static void SetTimeSource(std::function<FrameTimes()> source);

    // Back to the initial state: no timers, empty pool, last id 1 (tests).
    static void Reset();
    // Diagnostics: live timers and pooled records.
    static std::size_t Count();
    static std::size_t PoolSize();
};

}  // namespace vorne
