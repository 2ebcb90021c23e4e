#pragma once
// Units and followers placed by hand, a component that sends the bus event `lateUpdate` from its
// late hook as the boot does, and frames of 1/30 s.
#include <string>

#include <gtest/gtest.h>

#include "core/bus/event_manager.h"
#include "engine/base/log.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "tests/support/frame_driver.h"
#include "tests/support/vector_near.h"

namespace follow_test {

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

class BusTicker : public engine::LiveComponent {
public:
    void LateUpdate() override { vorne::EventManager::Send(vorne::EventEnum::lateUpdate); }
};

class FollowTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override { SceneObject::Create("Ticker")->AddComponent<BusTicker>(); }

    static Transform* Unit(const std::string& name, Vector3 at = {}) {
        Transform* t = SceneObject::Create(name)->transform();
        t->set_position(at);
        return t;
    }
    // Messages of the capture that contain the fragment.
    static std::size_t Lines(const engine::LogCapture& log, const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& m : log.Messages()) n += m.text.find(fragment) != std::string::npos;
        return n;
    }
};


}  // namespace follow_test
