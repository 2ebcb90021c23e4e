// The script bus in a frame of content: 200 timers firing every frame (TimerManager), 50 of them
// broadcasting one message each through Messenger to 100 listeners (two per message), beside the
// same content run from plain Lua tables (a timer list counted down in Lua, a table of listener
// lists). The bodies are the same functions in both: each bumps two fields of a state table.
// A second pair leaves the timers out: 50 broadcasts a frame from a Lua loop, Messenger beside
// the plain table. allocs_per_broadcast counts the C++ heap allocations of the measured frames
// (timers included) per broadcast; Lua's own allocator is not operator new.
#include <benchmark/benchmark.h>

#include "bench/support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/bus/bindings.h"
#include "core/bus/messenger.h"
#include "core/bus/timer_manager.h"
#include "engine/runtime/player.h"
#include "script/state/env.h"
#include "script/state/function.h"
#include "script/state/table.h"


namespace {

constexpr int kBroadcastsPerFrame = 50;
constexpr float kDt = 1.0f / 30.0f;

// What both variants share: the state, the bodies and the content's shape.
constexpr const char* kCommon = R"(
TIMERS, NAMES, PER_NAME = 200, 50, 2
state = { ticks = 0, heard = 0, acc = 0 }
names = {}
for k = 1, NAMES do names[k] = "msg" .. k end
function MakeListener(k)
    return function()
        local s = state
        s.heard = s.heard + 1
        s.acc = s.acc + k
    end
end
function MakeTimer(k, broadcast)
    local name = names[k]
    return function(id)
        local s = state
        s.ticks = s.ticks + 1
        s.acc = s.acc + id
        if k <= NAMES then broadcast(name) end
    end
end
)";

// The shell's bus: TimerManager and Messenger.
constexpr const char* kShell = R"(
local Broadcast = Native.Messenger.Broadcast
for k = 1, NAMES do
    for j = 1, PER_NAME do Native.Messenger.AddListener(names[k], MakeListener(k)) end
end
for k = 1, TIMERS do Native.TimerManager.Regist(0, MakeTimer(k, Broadcast), false, 2147483647) end
function BroadcastAll()
    for k = 1, NAMES do Broadcast(names[k]) end
end
)";

// The same from plain Lua tables.
constexpr const char* kPlain = R"(
local listeners = {}
local function Broadcast(name)
    local list = listeners[name]
    for i = 1, #list do list[i]() end
end
for k = 1, NAMES do
    local list = {}
    for j = 1, PER_NAME do list[j] = MakeListener(k) end
    listeners[names[k]] = list
end
local time, period, id, fn = {}, {}, {}, {}
for k = 1, TIMERS do time[k], period[k], id[k], fn[k] = 0, 0, k + 1, MakeTimer(k, Broadcast) end
function Frame(dt)
    for i = 1, TIMERS do
        local left = time[i] - dt
        if left <= 0 then
            fn[i](id[i])
            left = period[i]
        end
        time[i] = left
    end
end
function BroadcastAll()
    for k = 1, NAMES do Broadcast(names[k]) end
end
)";

struct Content {
    explicit Content(bool shell) {
        vorne::TimerManager::Reset();
        vorne::Messenger::eventTable.clear();
        vorne::Messenger::messengerHelper.reset();
        vorne::RegisterTimerManager(env);
        vorne::RegisterMessenger(env);
        env.RunChunk(kCommon, "common");
        env.RunChunk(shell ? kShell : kPlain, shell ? "shell" : "plain");
        frame = env.Global().Get<script::Function>("Frame");
        broadcastAll = env.Global().Get<script::Function>("BroadcastAll");
    }
    ~Content() {
        vorne::TimerManager::Reset();
        vorne::Messenger::eventTable.clear();
        frame.Reset();
        broadcastAll.Reset();
    }
    engine::Player player;  // the messenger's helper object lives in its scene
    script::Env env;
    script::Function frame;
    script::Function broadcastAll;
};

void Report(benchmark::State& state, long long allocations) {
    state.counters["allocs_per_broadcast"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kBroadcastsPerFrame);
}

void BM_Frame_TimersAndMessenger(benchmark::State& state) {
    Content c(true);
    vorne::TimerManager::Update(kDt, kDt);  // first frame: the helper object and scratch lists
    const long long before = vorne_bench::Allocations();
    for (auto _ : state) {
        vorne::TimerManager::Update(kDt, kDt);
        c.env.ReleaseDropped();
    }
    Report(state, vorne_bench::Allocations() - before);
}

void BM_Frame_PlainLuaTables_Baseline(benchmark::State& state) {
    Content c(false);
    c.frame.Call(kDt);
    for (auto _ : state) {
        c.frame.Call(kDt);
        c.env.ReleaseDropped();
    }
}

void BM_Broadcasts_Messenger(benchmark::State& state) {
    Content c(true);
    c.broadcastAll.Call();
    const long long before = vorne_bench::Allocations();
    for (auto _ : state) c.broadcastAll.Call();
    Report(state, vorne_bench::Allocations() - before);
}

void BM_Broadcasts_PlainLuaTable_Baseline(benchmark::State& state) {
    Content c(false);
    c.broadcastAll.Call();
    for (auto _ : state) c.broadcastAll.Call();
}

}  // namespace

BENCHMARK(BM_Frame_TimersAndMessenger);
BENCHMARK(BM_Frame_PlainLuaTables_Baseline);
BENCHMARK(BM_Broadcasts_Messenger);
BENCHMARK(BM_Broadcasts_PlainLuaTable_Baseline);
