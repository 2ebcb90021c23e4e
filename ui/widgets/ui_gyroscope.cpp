/*
 * Shifts an element by the change in device attitude between frames. Start centres it, enables the
 * gyroscope and stores the first angles, so that the first Update measures a turn from there and
 * not from zero.
 */
#include "ui/widgets/ui_gyroscope.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/math/math_util.h"
#include "engine/math/quaternion.h"
#include "engine/object/transform.h"

namespace vorne {

engine::Vector3 UIGyroscope::GetGyro2VorneEulerAngles() {
    const engine::Quaternion a = engine::Input::gyro().attitude;
    const engine::Vector3 e = engine::Quaternion{a.x, a.y, -a.z, -a.w}.euler();
    return {engine::MathUtil::Wrap(e.x, 360.0f), engine::MathUtil::Wrap(e.y, 360.0f), engine::MathUtil::Wrap(e.z, 360.0f)};
}

void UIGyroscope::ClampPos() {
    engine::Transform* t = transform();
    engine::Vector3 p = t->localPosition();
    p.x = engine::MathUtil::Clamp(p.x, -maxDistanceX, maxDistanceX);
    p.y = engine::MathUtil::Clamp(p.y, -maxDistanceY, maxDistanceY);
    p.z = 0.0f;
    t->set_localPosition(p);
}

void UIGyroscope::Start() {
    transform()->set_localPosition({0, 0, 0});
    engine::Input::gyro().enabled = true;
    _lastBGAngles = GetGyro2VorneEulerAngles();
}

void UIGyroscope::Update() {
    const engine::Vector3 e = GetGyro2VorneEulerAngles();
    // Takes the short way round the circle: from 359 to 1 degree the difference is -358, which
    // becomes 2 and not a jump backwards.
    auto wrap = [](float d) {
        if (d > 180.0f) return d - 360.0f;
        if (d < -180.0f) return d + 360.0f;
        return d;
    };
    const float dx = wrap(std::fmod(e.x - _lastBGAngles.x, 360.0f));
    const float dy = wrap(std::fmod(e.y - _lastBGAngles.y, 360.0f));
    // Not wrapped like the other two, which has no effect on the result because ClampPos sets z to
    // 0.
    const float dz = std::fmod(e.z - _lastBGAngles.z, 360.0f);
    engine::Transform* t = transform();
    const engine::Vector3 p = t->localPosition();
    t->set_localPosition({p.x + dx * speed, p.y + dy * speed, p.z + dz * speed});
    ClampPos();
    // Stored after the move, so each turn is counted once.
    _lastBGAngles = e;
}

}  // namespace vorne
