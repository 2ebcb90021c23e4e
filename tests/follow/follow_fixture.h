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

// Vectors compared component by component within a small tolerance; streams a message like any
// other expectation.
inline ::testing::AssertionResult VecNearFormat(const char* actualText, const char* expectedText, ::engine::Vector3 a,
                                                ::engine::Vector3 e) {
    const auto off = [](float x, float y) { return !(x - y <= 1e-4f && y - x <= 1e-4f); };
    if (!off(a.x, e.x) && !off(a.y, e.y) && !off(a.z, e.z)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualText << " is (" << a.x << ", " << a.y << ", " << a.z << "), "
                                         << expectedText << " is (" << e.x << ", " << e.y << ", " << e.z << ")";
}
#define EXPECT_VEC_NEAR(actual, expected) EXPECT_PRED_FORMAT2(VecNearFormat, actual, expected)

}  // namespace follow_test
