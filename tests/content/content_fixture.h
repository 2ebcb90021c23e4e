#pragma once
// Shared pieces of the content tests: a player with a routine host, bundles built in code, and
// frame stepping until a condition holds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/formats/bundle_scramble.h"
#include "content/formats/content_keys.h"
#include "content/web/resource_manager.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/bundle_format.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"
#include "engine/web/web_transport.h"

namespace content_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A bundle of text modules, the form vorne-pack writes.
inline Bytes MakeBundle(const std::string& name, const std::vector<std::pair<std::string, std::string>>& modules) {
    std::vector<engine::BundleEntry> entries;
    for (const auto& [key, text] : modules) {
        entries.push_back({key, key + ".lua", engine::BundleEntryType::Text, ToBytes(text)});
    }
    return engine::WriteBundle(name, entries);
}

inline Bytes ScrambleKeyBytes() {
    const std::string k = vorne::ContentKeys::ScrambleKey();
    return Bytes(k.begin(), k.end());
}

class HostComponent : public engine::LiveComponent {};

// A player, a routine host registered with ResourceManager, and clean asset/bundle state.
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        player_ = std::make_unique<engine::Player>();
        engine::Time::SetClockSource(&clock_);
        host_object_ = engine::SceneObject::Create("Host");
        host_ = host_object_->AddComponent<HostComponent>();
        vorne::ResourceManager::ResetForTests();
        vorne::ResourceManager::Init(host_);
    }
    void TearDown() override {
        engine::SetTransport(nullptr);
        vorne::ResourceManager::ResetForTests();
        player_.reset();
        engine::Time::SetClockSource(nullptr);
        engine::AssetBundle::UnloadAll(true);
        engine::AssetStore::Clear();
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) player_->Step(1.0f / 30.0f);
    }
    // Steps frames until pred holds; real transfers need wall time, so this gives up after a
    // generous deadline instead of looping forever.
    bool StepUntil(const std::function<bool()>& pred, int max_seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(max_seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            std::this_thread::yield();
        }
        return true;
    }

    engine::ManualClock clock_{100.0};
    std::unique_ptr<engine::Player> player_;
    engine::SceneObject* host_object_ = nullptr;
    HostComponent* host_ = nullptr;
};

}  // namespace content_test
