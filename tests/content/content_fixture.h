#pragma once
// Shared pieces of the content tests: a player with a routine host and bundles built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/formats/bundle_scramble.h"
#include "content/formats/content_keys.h"
#include "content/web/resource_manager.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/bundle_format.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/time.h"
#include "tests/support/frame_driver.h"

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

// A player stepped by hand with a manual clock, and a routine host registered with
// ResourceManager. Everything else starts and ends clean on the per-test slate.
class PlayerFixture : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        engine::Time::SetClockSource(&clock_);
        host_object_ = engine::SceneObject::Create("Host");
        host_ = host_object_->AddComponent<HostComponent>();
        vorne::ResourceManager::Init(host_);
    }
    // The clock and the host go before the player does: nothing may reach them after the test.
    void TearDown() override {
        vorne::ResourceManager::ResetForTests();
        engine::Time::SetClockSource(nullptr);
    }

    engine::ManualClock clock_{100.0};
    engine::SceneObject* host_object_ = nullptr;
    HostComponent* host_ = nullptr;
};

}  // namespace content_test
