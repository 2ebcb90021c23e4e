#pragma once
// Stall watchdog. While a watch runs, a small component records the engine's frame number every
// frame and a worker thread compares it with a monotonic clock; when no new frame was seen for
// longer than the limit, the worker installs the scripts' debug hook (Define.FuncHook, with the
// scripts' mask) so that script code running from then on reports where it is. The worker enters
// the script environment only through the binding layer, which takes the environment's lock: a
// stall inside a script call gets its hook once that call returns.
//
// Shared state between the main thread and the worker is atomic; each worker works on its own
// copy of the watch's settings, so ending a watch never waits for it and a new watch may start
// while the old worker is still on its way out.
#include <atomic>
#include <functional>
#include <string>

#include "engine/object/scene_object.h"
#include "script/state/table.h"

namespace vorne {

class LuaFreezingListener : public engine::LiveComponent {
public:
    static void BeginListening(float timeOffset, const std::string& hookFormat, float sleepTime);
    static void EndListening();

    // Frame counting.
    void Update() override;

    // State (read by reflection and tests).
    static std::atomic<int> _threadId;
    static std::atomic<int> _sleepMilliseconds;
    static std::atomic<int> _frameCount;
    static std::atomic<int> _lastFrameCount;
    static std::atomic<double> _lastFrameTimestamp;  // monotonic seconds
    static std::atomic<bool> _isHooked;
    static float _timeOffset;
    static std::string _hookFormat;
    static double _beginTime;  // monotonic seconds
    static engine::Ref<LuaFreezingListener> _instance;

    // Test seams: the monotonic clock (seconds) and the worker's sleep, taken by each watch when
    // it starts; the script globals the hook is installed in (default: the boot's Lua host).
    // Empty functions / a null table restore the defaults.
    static void SetClock(std::function<double()> clock);
    static void SetSleep(std::function<void(int milliseconds)> sleep);
    static void SetScriptGlobals(script::Table globals);
    // Workers that have not left their loop yet.
    static int RunningWorkers();
};

}  // namespace vorne
