// Inbound flood: the loopback server sends 64-byte frames as fast as it can and a Connector hands
// them to a Lua _receiveCallback. Beside the figure, the cadence bound of the worker: one receive
// of at most the receive buffer per 10 ms pass, so buffer size x 100 bytes a second, i.e.
// buffer size x 100 / 68 frames a second (a 4-byte prefix and a 64-byte body each).
//
// The main thread's cost per delivered frame (ns_per_frame: the time in the bus's update send,
// which hands the received bodies to the callback, over the frames it delivered) stands beside
// the least a script pays for the same: BM_PlainLuaCall_Baseline, a Lua loop that makes a fresh
// 64-byte string and calls the same callback with it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "content/net/bindings.h"
#include "content/net/connector.h"
#include "core/bus/event_manager.h"
#include "core/bus/timer_manager.h"
#include "engine/base/log.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tools/loopback-server/loopback_server.h"

namespace {

constexpr int kBody = 64;

void BM_ConnectorFlood_LuaCallback(benchmark::State& state) {
    const int bufferSize = static_cast<int>(state.range(0));
    engine::LogCapture quiet;  // ring growth lines
    vorne::loopback::Server server;
    vorne::TimerManager::Reset();
    vorne::EventManager::Dispose();
    std::uint64_t frames = 0;
    double seconds = 0;
    double deliverNs = 0;
    {
        script::Env env;
        vorne::RegisterConnector(env);
        vorne::RegisterByteBuffer(env);
        auto c = std::make_shared<vorne::Connector>();
        env.Global().Set("c", c);
        env.RunChunk("count = 0 c._receiveCallback = function(b) count = count + 1 end c:Init(10, 16, " +
                         std::to_string(bufferSize) + ") c:Connect('127.0.0.1', " +
                         std::to_string(server.Port()) + ")",
                     "bench");
        std::chrono::steady_clock::duration delivering{};
        auto frame = [&] {
            vorne::TimerManager::Update(0.1f, 0.1f);
            const auto t0 = std::chrono::steady_clock::now();
            vorne::EventManager::Send(vorne::EventEnum::update);
            delivering += std::chrono::steady_clock::now() - t0;
            env.ReleaseDropped();
        };
        while (c->State() == vorne::Connector::SocketState::connecting) frame();
        if (c->State() != vorne::Connector::SocketState::connected) {
            state.SkipWithError("no connection");
            return;
        }
        env.RunChunk("local s = '!flood 0 " + std::to_string(kBody) + "' c:Send(string.pack('<i4', #s) .. s)", "bench");
        // Let the flood fill the pipe before counting.
        for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
             std::chrono::steady_clock::now() < until;)
            frame();
        env.RunChunk("count = 0", "bench");
        delivering = {};
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            // One iteration: about a second of frames at the app's pace of work (no frame cap).
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (std::chrono::steady_clock::now() < until) {
                frame();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames = env.Global().Get<std::uint64_t>("count");
        deliverNs = std::chrono::duration<double, std::nano>(delivering).count();
        env.RunChunk("c:Close()", "bench");
    }
    vorne::EventManager::Dispose();
    vorne::TimerManager::Reset();
    const double bound = bufferSize * 100.0 / (kBody + 4);
    const double rate = frames / seconds;
    state.counters["frames_per_s"] = rate;
    state.counters["bound_frames_per_s"] = bound;
    state.counters["percent_of_bound"] = 100.0 * rate / bound;
    state.counters["ns_per_frame"] = frames ? deliverNs / static_cast<double>(frames) : 0.0;
}

// Baseline: the callback as a plain Lua call, with a fresh 64-byte string per frame.
void BM_PlainLuaCall_Baseline(benchmark::State& state) {
    constexpr int kCalls = 100000;
    script::Env env;
    env.RunChunk("count = 0 cb = function(b) count = count + 1 end\n"
                 "local block = string.rep('0123456789abcdef', 64)\n"
                 "function Run(n) local sub, f = string.sub, cb\n"
                 "  for i = 1, n do local p = (i % 900) + 1 f(sub(block, p, p + 63)) end end",
                 "bench");
    const std::string run = "Run(" + std::to_string(kCalls) + ")";
    for (auto _ : state) env.RunChunk(run, "bench");
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCalls,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ConnectorFlood_LuaCallback)
    ->Arg(16 * 1024)
    ->Arg(64 * 1024)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLuaCall_Baseline)->Unit(benchmark::kMillisecond);
