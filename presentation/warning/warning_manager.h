#pragma once
// WarningManager: boss skills announce their area on the ground before they hit. The scripts hand
// the transform of a warning object (children "Outer", the outline at full size, and "Inter", the
// fill; a ring may have "Limit") to this static manager, which keeps one record per object and
// moves, turns and fills every live warning on each bus event `lateUpdate`. Flags from the
// scripts are ints that count only when equal to 1. Main thread only.
#include "core/bus/event_manager.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/renderer.h"
#include "presentation/warning/record_book.h"

namespace vorne {

class WarningManager {
public:
    struct WarningInfo {
        bool isStatic = false;
        bool isAdjust = false;
        bool matchCenter = true;
        bool isRingType = false;
        float innerRadius = 0;
        float outerRadius = 0;
        Watched<engine::Renderer> inMesh;
        Watched<engine::Renderer> outMesh;
        float maxLength = 0;
        float time = 0;
        float duration = 0;
        float angle = 0;
        engine::Vector3 initScale;
        engine::Vector3 maxScale;
        Watched<engine::Transform> inT;
        Watched<engine::Transform> outT;
        Watched<engine::Transform> t;
        Watched<engine::SceneObject> go;
        Watched<engine::Transform> target;
        Watched<engine::Transform> follow;
        engine::Vector3 offset;
        bool isTowerType = false;
        float towerRange = 0;

        // Drops the object references; the warning object gets its neutral placement back.
        void Dispose();
    };

    static int _maxFreeCount;
    // The last ground point found by SetPosition.
    static engine::Vector3 fixedPos;

    static void Init();
    static void PlayWarning(engine::Transform* t, float duration, int isStatic);
    static void SetRectInfo(engine::Transform* t, float width, float height, float angle);
    static void SetCircleInfo(engine::Transform* t, float radius);
    static void SetSectorInfo(engine::Transform* t, float radius, float angle);
    static void SetRingInfo(engine::Transform* t, float innerRadius, float outerRadius);
    static void SetPosition(engine::Transform* t, float x, float z);
    static void SetFollow(engine::Transform* t, engine::Transform* follow);
    static void SetOffset(engine::Transform* t, float offsetX, float offsetZ);
    static void SetRectTarget(engine::Transform* t, engine::Transform* target, int adjust, int maxLength);
    static void SetTowerTarget(engine::Transform* t, engine::Transform* target, float towerShowRange,
                               float towerSizeRange);
    static void RemoveWarning(engine::Transform* t);

    // Whether t has a record (false before Init); the record comes back in info.
    static bool GetInfo(const engine::Transform* t, WarningInfo*& info);
    static void LateUpdate(const EventArg& arg = {});

    // Diagnostics and the test slate.
    static std::size_t LiveCount() { return _book.size(); }
    static std::size_t FreeCount() { return _book.freeCount(); }
    static void Reserve(std::size_t n) { _book.Reserve(n); }
    static void ResetForTests();

private:
    static void Step(WarningInfo& info, float dt);
    static RecordBook<WarningInfo> _book;
};

}  // namespace vorne
