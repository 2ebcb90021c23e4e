#include "core/host/lua_freezing_listener.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "core/log/debugger.h"
#include "core/host/lua_manager.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene.h"
#include "engine/runtime/time.h"

namespace vorne {

std::atomic<int> LuaFreezingListener::_threadId{0};
std::atomic<int> LuaFreezingListener::_sleepMilliseconds{0};
std::atomic<int> LuaFreezingListener::_frameCount{0};
std::atomic<int> LuaFreezingListener::_lastFrameCount{-1};
std::atomic<double> LuaFreezingListener::_lastFrameTimestamp{0};
std::atomic<bool> LuaFreezingListener::_isHooked{false};
float LuaFreezingListener::_timeOffset = 0;
std::string LuaFreezingListener::_hookFormat;
double LuaFreezingListener::_beginTime = 0;
engine::Ref<LuaFreezingListener> LuaFreezingListener::_instance;

namespace {

std::function<double()> g_clock;
std::function<void(int)> g_sleep;
script::Table g_globals;
std::atomic<int> g_nextThreadId{0};
std::atomic<int> g_runningWorkers{0};

double SteadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

script::Table ScriptGlobals() {
    if (g_globals) return g_globals;
    if (LuaManager* lua = LuaManager::Current()) return lua->GTable();
    return {};
}

struct Watch {
    int id;
    int sleepMs;
    double timeOffset;
    std::string hookFormat;
    std::function<double()> clock;
    std::function<void(int)> sleep;
    script::Table globals;
};

// Guards the watch's identity and its hooked flag together, so a worker of an ended watch can
// never mark the next watch as hooked.
std::mutex g_watchMutex;

void InstallHook(const Watch& w) {
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        if (LuaFreezingListener::_threadId.load() != w.id) return;
        LuaFreezingListener::_isHooked = true;
    }
    Debugger::Log(std::string("开启lua勾子:") + w.hookFormat);
    try {
        if (!w.globals) throw engine::InvalidStateError("no script environment");
        // The environment's lock: while the main thread runs script code this waits for that call
        // to return. The watch may have ended meanwhile (the scripts end it from inside such a
        // call); it is looked at again under the lock, which EndListening also holds, so a hook is
        // either installed before the end (and removed by it) or not at all.
        std::unique_lock<std::recursive_mutex> envLock(*w.globals.Lock());
        if (LuaFreezingListener::_threadId.load() != w.id) return;
        const script::Table debug = w.globals.Get<script::Table>("debug");
        const script::Table define = w.globals.Get<script::Table>("Define");
        const script::Function hook = define ? define.Get<script::Function>("FuncHook") : script::Function();
        if (!debug) throw engine::InvalidStateError("debug library missing");
        debug.Call("sethook", hook, w.hookFormat);
    } catch (const std::exception& e) {
        engine::Log::Error(engine::Format("{0}\n{1}", e.what(), engine::ExceptionStack(e)));
    }
}

void WorkerLoop(Watch w) {
    while (LuaFreezingListener::_threadId.load() == w.id) {
        if (!LuaFreezingListener::_isHooked.load()) {
            const double now = w.clock();
            const int frame = LuaFreezingListener::_frameCount.load();
            if (frame != LuaFreezingListener::_lastFrameCount.load()) {
                LuaFreezingListener::_lastFrameCount = frame;
                LuaFreezingListener::_lastFrameTimestamp = now;
            }
            if (now - LuaFreezingListener::_lastFrameTimestamp.load() > w.timeOffset) InstallHook(w);
        }
        w.sleep(w.sleepMs);
    }
    g_runningWorkers.fetch_sub(1);
}

}  // namespace

void LuaFreezingListener::SetClock(std::function<double()> clock) { g_clock = std::move(clock); }
void LuaFreezingListener::SetSleep(std::function<void(int)> sleep) { g_sleep = std::move(sleep); }
void LuaFreezingListener::SetScriptGlobals(script::Table globals) { g_globals = std::move(globals); }
int LuaFreezingListener::RunningWorkers() { return g_runningWorkers.load(); }

void LuaFreezingListener::Update() { _frameCount = engine::Time::frameNumber(); }

void LuaFreezingListener::BeginListening(float timeOffset, const std::string& hookFormat, float sleepTime) {
    std::unique_lock<std::mutex> watchLock(g_watchMutex);
    if (_threadId.load() != 0) {
        watchLock.unlock();
        Debugger::LogWarning("LuaFreezingListener监听未结束!");
        return;
    }
    engine::SceneObject* go = engine::SceneObject::Create("LuaFreezingListener");
    auto* component = go->AddComponent<LuaFreezingListener>();
    engine::KeepAcrossLoads(go);
    _instance = component;

    std::function<double()> clock = g_clock ? g_clock : std::function<double()>(&SteadyNow);
    _isHooked = false;
    _beginTime = clock();
    _hookFormat = hookFormat;
    _timeOffset = timeOffset;
    _lastFrameCount = -1;
    // The frame number as of now, so the first check sees the current frame rather than 0.
    _frameCount = engine::Time::frameNumber();

    // Whole milliseconds, bounded so a script's NaN or huge value cannot overflow the int.
    double ms = std::isfinite(sleepTime) ? std::trunc(static_cast<double>(sleepTime) * 1000.0) : 0.0;
    if (ms < 0) ms = 0;
    if (ms > 3600000) ms = 3600000;
    const int id = g_nextThreadId.fetch_add(1) + 1;
    _threadId = id;
    _sleepMilliseconds = static_cast<int>(ms);
    watchLock.unlock();

    Watch w{id,
            static_cast<int>(ms),
            std::isfinite(timeOffset) ? static_cast<double>(timeOffset) : 0.0,
            hookFormat,
            std::move(clock),
            g_sleep ? g_sleep : std::function<void(int)>([](int m) {
                std::this_thread::sleep_for(std::chrono::milliseconds(m));
            }),
            ScriptGlobals()};
    Debugger::Log("开始监听LuaFreezing!");
    g_runningWorkers.fetch_add(1);
    std::thread(WorkerLoop, std::move(w)).detach();
}

void LuaFreezingListener::EndListening() {
    // Under the environment's lock (already held when a script calls this), so a worker that is
    // about to install the hook either finishes before this or sees the watch ended.
    const script::Table globals = ScriptGlobals();
    std::unique_lock<std::recursive_mutex> envLock;
    if (std::recursive_mutex* m = globals.Lock()) envLock = std::unique_lock<std::recursive_mutex>(*m);
    bool hooked = false;
    {
        std::lock_guard<std::mutex> lock(g_watchMutex);
        if (_threadId.load() == 0) return;
        _threadId = 0;
        hooked = _isHooked.load();
    }
    if (LuaFreezingListener* l = _instance.get()) engine::Object::Destroy(l->sceneObject());
    _instance.reset();
    if (hooked) {
        try {
            const script::Table debug = globals ? globals.Get<script::Table>("debug") : script::Table();
            if (debug) debug.Call("sethook");
        } catch (const std::exception& e) {
            engine::Log::Error(engine::Format("{0}\n{1}", e.what(), engine::ExceptionStack(e)));
        }
        Debugger::Log("关闭勾子!");
    }
}

}  // namespace vorne
