#pragma once
// A script environment with the connection's bindings, a loopback game server on a free port,
// and frames of 0.1 s stepped by hand; each frame runs the timer table on the scaled clock, then
// the bus event `update`, as the boot's frame does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/net/bindings.h"
#include "content/net/connector.h"
#include "core/bus/event_manager.h"
#include "core/bus/timer_manager.h"
#include "engine/base/log.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tools/loopback-server/loopback_server.h"

namespace vorne_test {

class NetTest : public SteppedTest {
protected:
    NetTest() {
        frames.set_frameSeconds(0.1f);
        vorne::RegisterConnector(env);
        vorne::RegisterByteBuffer(env);
        Run("function frame(s) return string.pack('<i4', #s) .. s end");
    }
    ~NetTest() override { env.RunChunk("collectgarbage()", "test"); }

    void Run(const std::string& code) { env.RunChunk(code, "test"); }

    // A connector owned by the scripts as the global `name`, with callbacks that collect bodies
    // into `<name>_got` and states into `<name>_states`.
    std::shared_ptr<vorne::Connector> MakeConnector(const std::string& name = "c",
                                                    int bufferSize = 64 * 1024) {
        auto c = std::make_shared<vorne::Connector>();
        env.Global().Set(name, c);
        Run(name + "_got = {} " + name + "_states = {} " +                                   //
            name + "._receiveCallback = function(b) table.insert(" + name + "_got, b) end " +  //
            name + "._stateChangedCallback = function(s) table.insert(" + name + "_states, s) end " +
            name + ":Init(4, 4, " + std::to_string(bufferSize) + ")");
        return c;
    }

    // The length of the script table `global`.
    int Count(const std::string& global) {
        Run("__count = #" + global);
        return env.Global().Get<int>("__count");
    }
    std::vector<std::string> Strings(const std::string& global) {
        const script::Table t = env.Global().Get<script::Table>(global);
        std::vector<std::string> out;
        for (int i = 1, n = Count(global); i <= n; ++i) out.push_back(t.Get<std::string>(i));
        return out;
    }
    std::vector<int> Ints(const std::string& global) {
        const script::Table t = env.Global().Get<script::Table>(global);
        std::vector<int> out;
        for (int i = 1, n = Count(global); i <= n; ++i) out.push_back(t.Get<int>(i));
        return out;
    }

    bool Connected(const vorne::Connector& c) {
        return c.State() == vorne::Connector::SocketState::connected;
    }
    bool Disconnected(const vorne::Connector& c) {
        return c.State() == vorne::Connector::SocketState::disconnected;
    }

    // Connects `name` to the loopback server and steps until connected.
    void ConnectToServer(vorne::Connector& c, const std::string& name = "c") {
        Run(name + ":Connect('127.0.0.1', " + std::to_string(server.Port()) + ")");
        ASSERT_TRUE(StepUntil([&] { return c.State() != vorne::Connector::SocketState::connecting; }));
        ASSERT_TRUE(Connected(c));
    }

    static std::string Framed(const std::string& body) {
        const auto f = vorne::loopback::Frame(body);
        return std::string(f.begin(), f.end());
    }

    vorne::loopback::Server server;  // declared first: outlives the connectors in the scripts
    engine::LogCapture log;
    script::Env env;
    engine::ScopedPhaseHook busFrame{engine::Phase::Animation, [this] {
        vorne::TimerManager::Update(engine::Time::frameTime(), engine::Time::unscaledFrameTime());
        vorne::EventManager::Send(vorne::EventEnum::update);
        env.ReleaseDropped();
    }};
};

}  // namespace vorne_test
