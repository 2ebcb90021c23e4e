/*
 * Moves follower transforms after their targets on the late-update event. Scripts add and tune
 * records in a static book keyed by the follower's instance id; the handler registered by Init
 * walks that book and Step moves one follower at a time. Setters only change the record, so their
 * effect shows at the next update.
 */
#include "presentation/follow/follow_manager.h"

#include "engine/base/log.h"
#include "engine/math/math_util.h"
#include "engine/runtime/time.h"

namespace vorne {

using engine::Transform;
using engine::Vector3;

int FollowManager::_maxFreeCount = 10;
RecordBook<FollowManager::FollowInfo> FollowManager::_book;

void FollowManager::Init() {
    _book.Create();
    EventManager::Regist(EventEnum::lateUpdate,
                         EventCallback::Of<&FollowManager::LateUpdate>("FollowManager.LateUpdate"));
}

// The event registration stays in place; the exists check in LateUpdate covers an update that
// arrives without a book.
void FollowManager::ResetForTests() {
    _book.Forget();
    _maxFreeCount = 10;
}

FollowManager::FollowInfo* FollowManager::Find(const Transform* t) {
    return t ? _book.Find(t->instanceId()) : nullptr;
}

void FollowManager::AddFollow(Transform* t, Transform* target, float offsetX, float offsetY, float offsetZ,
                              int iIsRotate, int iIsFollowFace, float moveLerpTimes, float followFaceLerpTimes) {
    if (!t) {
        engine::Log::Error("FollowManager.AddFollow: the follower is null");
        return;
    }
    // The first follower creates the book and the subscription, so a script need not call Init
    // beforehand.
    if (!_book.exists()) Init();
    FollowInfo& f = _book.Acquire(t->instanceId());
    f._t = t;
    f._target = target;
    // Copied now because a destroyed target can no longer be asked for its name, which Step puts
    // in its error line.
    f._targetName = target ? target->name() : std::string();
    f._offset = {offsetX, offsetY, offsetZ};
    // Only 1 switches a flag on; other values such as 2 or -1 count as off.
    f._isRotate = iIsRotate == 1;
    f._isFollowFace = iIsFollowFace == 1;
    f._moveLerpTimes = moveLerpTimes;
    f._followFaceLerpTimes = followFaceLerpTimes;
}

bool FollowManager::RemoveFollow(Transform* t) { return t && _book.Release(t->instanceId(), _maxFreeCount); }

bool FollowManager::SetOffset(Transform* t, float x, float y, float z) {
    FollowInfo* f = Find(t);
    if (!f) return false;
    f->_offset = {x, y, z};
    return true;
}

bool FollowManager::SetIsRotate(Transform* t, int iIsRotate) {
    FollowInfo* f = Find(t);
    if (!f) return false;
    f->_isRotate = iIsRotate == 1;
    return true;
}

void FollowManager::SetIsFollowFace(Transform* t, int iIsFollowFace) {
    if (FollowInfo* f = Find(t)) f->_isFollowFace = iIsFollowFace == 1;
}

void FollowManager::SetMoveLerpTimes(Transform* t, float lerpTimes) {
    if (FollowInfo* f = Find(t)) f->_moveLerpTimes = lerpTimes;
}

void FollowManager::SetFollowFaceLerpTimes(Transform* t, float lerpTimes) {
    if (FollowInfo* f = Find(t)) f->_followFaceLerpTimes = lerpTimes;
}

void FollowManager::LateUpdate(const EventArg&) {
    if (!_book.exists()) return;
    const float dt = engine::Time::frameTime();
    _book.ForEach([dt](int, FollowInfo& f) { Step(f, dt); });
}

void FollowManager::Step(FollowInfo& f, float dt) {
    // A follower destroyed under its record is skipped so that the other followers still move.
    Transform* self = f._t.Live("FollowManager", "a follower", "its record is skipped until it is removed");
    if (!self) return;
    Transform* target = f._target.get();
    // The follower stays where it is, and the error repeats on each update until the record is
    // removed or given a new target.
    if (!target) {
        engine::Log::Error("Follow target is null:" + self->name() + " target:" + f._targetName);
        return;
    }
    // With _isRotate an offset of (0, 0, 2) lies along the target's own z axis and turns with it;
    // otherwise it lies along the world's.
    Vector3 goal = target->position() + (f._isRotate ? target->rotation() * f._offset : f._offset);
    // Zero means jump straight to the goal. With 10 and a frame of 0.02 s, a fifth of the
    // remaining gap is covered; from 0.1 s the clamp lands exactly on the goal and prevents
    // overshoot.
    if (f._moveLerpTimes != 0) {
        const Vector3 at = self->position();
        goal = at + (goal - at) * engine::MathUtil::Clamp01(dt * f._moveLerpTimes);
    }
    self->set_position(goal);
    if (!f._isFollowFace) return;
    const Vector3 heading = target->euler();
    if (f._followFaceLerpTimes == 0) {
        self->set_euler(heading);
        return;
    }
    // Eased as plain numbers in 0..360: from 350 to 10 turns back through 180, as designed.
    Vector3 e = self->euler();
    // Only y is eased, while the zero case above copies all three angles. From 350 towards 10 with
    // a factor of 0.2, y becomes 350 - 68 = 282.
    e.y += (heading.y - e.y) * engine::MathUtil::Clamp01(dt * f._followFaceLerpTimes);
    self->set_euler(e);
}

}  // namespace vorne
