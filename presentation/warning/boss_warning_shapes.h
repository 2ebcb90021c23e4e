#pragma once
// Self-driven boss warning decals: one component per shape on a warning object made by the
// content. Each has an outline child at full size and a fill child that grows from empty to full
// over `fillTime` seconds after every Reset; the decals project along their local z axis, so the
// z scale is the projection height. The scripts set the public fields, call Reset, and enable or
// disable the object. Main thread only.
#include <string_view>

#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/renderer.h"

namespace vorne {

// What every shape shares: the two children, the fill time and the common fill step.
class BossWarningShape : public engine::LiveComponent {
public:
    float fillTime = 1;
    float decalHeight = 5;
    bool replay = true;
    bool isStatic = false;

    engine::Ref<engine::Transform> m_transOuter;
    engine::Ref<engine::Transform> m_transInter;
    engine::Vector3 m_scale;
    float m_elapsedTime = 0;

    // Restarts the fill and places the shape.
    void Reset(bool isLookatTarget, bool isFollowTarget);

    void OnCreated() override;
    void Update() override;
    void OnDeactivated() override;

protected:
    BossWarningShape() = default;
    BossWarningShape(const BossWarningShape&) = default;

    virtual std::string_view OuterName() const = 0;
    virtual std::string_view InterName() const = 0;
    virtual void Place(bool isLookatTarget, bool isFollowTarget) = 0;
    // Per frame, before the fill.
    virtual void BeforeFill() {}
    // The fill's scale and place for progress p (not static).
    virtual void Fill(float p) = 0;
    // The common time step; the progress in [0, 1] (a fill time of 0 is full at once).
    float Advance();

    // A bound unit that was set at Reset and destroyed since reads null here, with one log line.
    engine::Transform* Unit(const engine::Ref<engine::Transform>& unit, bool& held, std::string_view what);
    bool bindHeld_ = false;
    bool targetHeld_ = false;

private:
    bool m_replay = true;
    bool placed_ = false;
};

class BossRect : public engine::Cloneable<BossRect, BossWarningShape> {
public:
    bool isLookatTarget = false;
    bool isFollowTarget = false;
    float fixeLength = 0;
    float length = 0;
    float width = 0;
    float deltaAngle = 0;
    float offsetRight = 0;
    float offsetForward = 0;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> bindEntity;

protected:
    std::string_view OuterName() const override { return "RectOuter"; }
    std::string_view InterName() const override { return "RectInter"; }
    void Place(bool isLookatTarget, bool isFollowTarget) override;
    void BeforeFill() override;
    void Fill(float p) override;
};

class BossRect2 : public engine::Cloneable<BossRect2, BossWarningShape> {
public:
    float length = 0;
    float width = 0;
    float deltaAngle = 0;
    engine::Ref<engine::Transform> bindEntity;

protected:
    std::string_view OuterName() const override { return "RectOuter"; }
    std::string_view InterName() const override { return "RectInter"; }
    void Place(bool, bool) override;
    void Fill(float p) override;
};

class BossRect3 : public engine::Cloneable<BossRect3, BossWarningShape> {
public:
    float length = 0;
    float width = 0;
    float deltaAngle = 0;
    engine::Vector3 position;

protected:
    std::string_view OuterName() const override { return "RectOuter"; }
    std::string_view InterName() const override { return "RectInter"; }
    void Place(bool, bool) override;
    void Fill(float p) override;
};

class BossRing : public engine::Cloneable<BossRing, BossWarningShape> {
public:
    float ringRadius = 1;

protected:
    std::string_view OuterName() const override { return "RingOuter"; }
    std::string_view InterName() const override { return "RingInter"; }
    void Place(bool, bool) override;
    void Fill(float p) override;
};

class BossRing2 : public engine::Cloneable<BossRing2, BossWarningShape> {
public:
    float ringRadius = 1;
    float offsetPos = 0;
    float deltaAngle = 0;
    engine::Ref<engine::Transform> bindEntity;

protected:
    std::string_view OuterName() const override { return "RingOuter"; }
    std::string_view InterName() const override { return "RingInter"; }
    void Place(bool, bool) override;
    void Fill(float p) override;
};

class BossSector : public engine::Cloneable<BossSector, BossWarningShape> {
public:
    float ringRadius = 1;
    bool isLookatTarget = false;
    float deltaAngle = 0;
    engine::Ref<engine::Transform> bindEntity;
    engine::Ref<engine::Transform> target;

protected:
    std::string_view OuterName() const override { return "SectorOuter"; }
    std::string_view InterName() const override { return "SectorInter"; }
    void Place(bool isLookatTarget, bool) override;
    void BeforeFill() override;
    void Fill(float p) override;
};

// Fills through its material's hollow radii instead of its scale; its children are sized only
// by Reset.
class BossCircular : public engine::Cloneable<BossCircular, BossWarningShape> {
public:
    float ringOutRadius = 1;
    float ringInterRadius = 0;
    float hollowInRadius = 0;
    float hollowOutRadius = 0;

    engine::Ref<engine::Renderer> m_outerRenderer;
    engine::Ref<engine::Renderer> m_interRenderer;

    void OnCreated() override;
    void Update() override;

protected:
    std::string_view OuterName() const override { return "RingOuter"; }
    std::string_view InterName() const override { return "RingInter"; }
    void Place(bool, bool) override;
    void Fill(float) override {}
};

}  // namespace vorne
