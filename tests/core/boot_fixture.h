#pragma once
// A content folder, a writable folder and a player, with the boot component created the way the
// first scene carries it. Scripts come from Resources/ (the direct path) unless a test says so.
// The boot's state, the managers and the settings start and end clean on the per-test slate.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/web/resource_manager.h"
#include "core/settings/define.h"
#include "core/bus/event_manager.h"
#include "boot/main.h"
#include "core/bus/timer_manager.h"
#include "core/store/user_data.h"
#include "engine/device/application.h"
#include "engine/device/resources.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"
#include "tests/support/scratch_folder.h"

namespace vorne_test {

class BootFixture : public ::testing::Test {
protected:
    ScratchFolder content{"content"};
    ScratchFolder persistent{"persistent"};
    engine::LogCapture log;
    std::unique_ptr<engine::Player> player;

    void SetUp() override {
        engine::Application::SetDataFolder(content.path().string());
        engine::Application::SetReadOnlyFolder((content.path() / "StreamingAssets").string());
        engine::Application::SetWritableFolder(persistent.path().string());
        engine::Resources::SetRoot((content.path() / "Resources").string());
        vorne::Define::useLuaAB = false;
        player = std::make_unique<engine::Player>();
        Resource("versioninfo.json", R"({"version":"2.0.1"})");
    }

    void Resource(const std::string& relative, const std::string& text) {
        content.Write("Resources/" + relative, text);
    }
    std::string AndroidPersistent() const { return (persistent.path() / "android").string() + "/"; }

    // The boot component as the first scene carries it (OnCreated runs here, Start on the first frame).
    vorne::Main* Boot() { return engine::SceneObject::Create("Main")->AddComponent<vorne::Main>(); }
    void Frame(float dt = 1.0f / 30.0f) { player->Step(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    vorne::LuaManager* Host() {
        vorne::Main* m = vorne::Main::Instance();
        return m ? m->LuaManager() : nullptr;
    }
    void Run(const std::string& lua) { Host()->RunChunk(lua, "test"); }
};

}  // namespace vorne_test
