#pragma once
// LineRendererManager: line tethers between a follower unit and a target unit, drawn with a
// two-point line renderer on the line object and collapsed to a point while the units are out of
// range. Stepped by the bus event `lateUpdate`; records keyed by the line object's instance id
// (see record_book.h). Main thread only.
//
// MyLineRender: a component that draws one line from an attacker to a defender every frame.
#include "core/bus/event_manager.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/line_renderer.h"
#include "presentation/warning/record_book.h"

namespace vorne {

class LineRendererManager {
public:
    struct LineRendererInfo {
        bool isInit = false;
        engine::Vector3 lastFollowPos;
        engine::Vector3 lastTargetPos;
        Watched<engine::Transform> lineT;
        Watched<engine::LineRenderer> lineRenderer;
        Watched<engine::Transform> followT;
        Watched<engine::Transform> targetT;
        float range = 0;
        float followHeight = 0;
        float targetHeight = 0;

        void Dispose();
    };

    static int _maxFreeCount;

    static void Init();
    static void AddLineRenderer(engine::Transform* lineT, float range);
    static void RemoveLineRenderer(engine::Transform* lineT);
    static void ChangeFollow(engine::Transform* lineT, engine::Transform* followT, float followHeight);
    static void ChangeTarget(engine::Transform* lineT, engine::Transform* targetT, float targetHeight);

    static void LateUpdate(const EventArg& arg = {});

    static std::size_t LiveCount() { return _book.size(); }
    static std::size_t FreeCount() { return _book.freeCount(); }
    static void ResetForTests();

private:
    static LineRendererInfo* Find(const engine::Transform* lineT);
    static void Step(LineRendererInfo& info);
    static RecordBook<LineRendererInfo> _book;
};

class MyLineRender : public engine::Cloneable<MyLineRender> {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Transform> attacker;
    float deltaAttack = 0;
    engine::Ref<engine::Transform> deffer;
    float deltaDeffer = 0;

    MyLineRender() = default;
    MyLineRender(const MyLineRender&) = default;

    void UpdatePoint(engine::Transform* attacker, float deltaAttack, engine::Transform* deffer, float deltaDeffer);

    void OnCreated() override;
    void Update() override;
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

private:
    bool defferHeld_ = false;
    bool rendererReported_ = false;
};

}  // namespace vorne
