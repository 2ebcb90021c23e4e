#pragma once
// FollowManager: keeps scene objects (name plates, effects, markers) on a moving target without
// parenting them. On each bus event `lateUpdate` every registered follower goes to its target's
// position plus an offset, optionally turned with the target and eased, and optionally takes the
// target's heading. Records are keyed by the follower transform's instance id (see record_book.h).
// Flags from the scripts are ints that count only when equal to 1. Main thread only.
#include <string>

#include "core/bus/event_manager.h"
#include "engine/math/vector.h"
#include "engine/object/transform.h"
#include "presentation/warning/record_book.h"

namespace vorne {

class FollowManager {
public:
    struct FollowInfo {
        float _followFaceLerpTimes = 0;
        bool _isFollowFace = false;
        bool _isRotate = false;
        float _moveLerpTimes = 0;
        engine::Vector3 _offset;
        Watched<engine::Transform> _t;
        engine::Ref<engine::Transform> _target;
        std::string _targetName;

        void Dispose() {
            _t = nullptr;
            _target.reset();
        }
    };

    static int _maxFreeCount;

    static void Init();
    static void AddFollow(engine::Transform* t, engine::Transform* target, float offsetX, float offsetY, float offsetZ,
                          int iIsRotate, int iIsFollowFace, float moveLerpTimes, float followFaceLerpTimes);
    static bool RemoveFollow(engine::Transform* t);
    static bool SetOffset(engine::Transform* t, float x, float y, float z);
    static bool SetIsRotate(engine::Transform* t, int iIsRotate);
    static void SetIsFollowFace(engine::Transform* t, int iIsFollowFace);
    static void SetMoveLerpTimes(engine::Transform* t, float lerpTimes);
    static void SetFollowFaceLerpTimes(engine::Transform* t, float lerpTimes);

    static void LateUpdate(const EventArg& arg = {});

    static std::size_t LiveCount() { return _book.size(); }
    static std::size_t FreeCount() { return _book.freeCount(); }
    static void Reserve(std::size_t n) { _book.Reserve(n); }
    static void ResetForTests();

private:
    static FollowInfo* Find(const engine::Transform* t);
    static void Step(FollowInfo& info, float dt);
    static RecordBook<FollowInfo> _book;
};

}  // namespace vorne
