#pragma once
// One script environment with the shell's surface, a live Player stepped by hand, a scratch
// folder and a capturing log, for the LuaHelper tests; plus finished downloads made in code.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "boot/lua_helper.h"
#include "boot/registrars.h"
#include "engine/base/log.h"
#include "engine/runtime/file_work.h"
#include "engine/runtime/main_thread.h"
#include "engine/web/download_handler.h"
#include "engine/web/web_request.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "tests/support/scratch_folder.h"

namespace boot_test {

// A request whose download has ended holding `bytes`.
inline std::shared_ptr<engine::WebRequest> Download(std::string_view bytes) {
    auto handler = std::make_shared<engine::MemoryDownloadHandler>();
    auto request = std::make_shared<engine::WebRequest>("http://downloads.test/file", "GET", handler);
    handler->Announce(bytes.size());
    if (!bytes.empty()) handler->Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    handler->End({});
    return request;
}

class LuaHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorne::RegisterShellBindings(env);
        env.Global().Set("dir", scratch.path().string());
    }
    void TearDown() override {
        Settle();
        vorne::LuaHelper::w3FetchLimit = vorne::LuaHelper::kDefaultW3FetchLimit;
    }

    // Lets every queued write finish and runs frames until nothing is left to resume.
    void Settle(int maxFrames = 64) {
        for (int i = 0; i < maxFrames; ++i) {
            ASSERT_TRUE(engine::FileWork::WaitIdle());
            if (engine::FileWork::InFlight() == 0 && engine::MainThread::Pending() == 0) return;
            frames.Step();
        }
        FAIL() << "writes still resuming after " << maxFrames << " frames";
    }
    // One write finished and one frame run: a chunked write advances by one chunk.
    void OneRound() {
        ASSERT_TRUE(engine::FileWork::WaitIdle());
        frames.Step();
    }

    void Run(const std::string& code) { env.RunChunk(code, "test"); }
    template <class T>
    T Global(const char* name) {
        return env.Global().Get<T>(name);
    }
    std::string PathOf(const std::string& name) const { return (scratch.path() / name).string(); }

    vorne_test::FrameDriver frames;
    script::Env env;
    vorne_test::ScratchFolder scratch{"lua-helper"};
    engine::LogCapture log;
};

}  // namespace boot_test
