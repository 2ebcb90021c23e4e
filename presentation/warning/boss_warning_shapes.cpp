/*
 * Drives the warning decals: Reset places a shape and sets its full scale in m_scale, then Update
 * advances the timer and sizes the outline and the fill from it. The base class owns that
 * sequence, and the shapes supply Place, Fill and, where they track units, BeforeFill. Until the
 * first Reset, the base Update does nothing. BossCircular replaces Update and animates material
 * values instead of scales.
 */
#include "presentation/warning/boss_warning_shapes.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/runtime/time.h"
#include "presentation/warning/record_book.h"

namespace vorne {

using engine::Transform;
using engine::Vector3;

namespace {

// Turns t to the unit's heading plus `deltaAngle` about its own vertical axis.
void HeadLike(Transform* t, const Transform* unit, float deltaAngle) {
    t->set_forward(unit->forward());
    // The angles are read after the forward direction is set, so deltaAngle adds to the unit's
    // heading and not to the shape's old one.
    Vector3 e = t->localEuler();
    e.y += deltaAngle;
    t->set_localEuler(e);
}

void SetScale(const engine::Ref<Transform>& t, Vector3 s) {
    // A warning object that lacks this child, or has lost it, is skipped.
    if (Transform* child = t.get()) child->set_localScale(s);
}

// Places the fill so that it starts at the near end of a shape of `length` along its forward.
void AnchorNearEnd(const Transform* shape, const engine::Ref<Transform>& fill, float length, float fillLength) {
    // With length 10 and fillLength 4 the fill's centre lies 3 behind the shape's centre, so it
    // covers -5 to -1. At full length the shift is 0.
    if (Transform* f = fill.get()) f->set_position(shape->position() - shape->forward() * (length / 2 - fillLength / 2));
}

}  // namespace

// ---- common part ------------------------------------------------------------------------------

void BossWarningShape::OnCreated() {
    m_transOuter = transform()->Find(OuterName());
    m_transInter = transform()->Find(InterName());
}

void BossWarningShape::Reset(bool isLookatTarget, bool isFollowTarget) {
    m_replay = replay;
    m_elapsedTime = 0;
    // Lets Update start working; it stays set when the object is disabled.
    placed_ = true;
    Place(isLookatTarget, isFollowTarget);
}

Transform* BossWarningShape::Unit(const engine::Ref<Transform>& unit, bool& held, std::string_view what) {
    Transform* live = unit.get();
    // held is true only if the unit was alive at Reset, so a reference that was empty from the
    // start logs nothing.
    if (!live && held) {
        held = false;  // reported once per Reset
        engine::Log::Error(std::string(name()) + ": the " + std::string(what) +
                           " was destroyed; the warning stops following it");
    }
    return live;
}

float BossWarningShape::Advance() {
    m_elapsedTime = std::min(m_elapsedTime + engine::Time::frameTime(), fillTime);
    // Written as a negation so that NaN becomes 0 as well as the negative value a negative
    // fillTime would give.
    if (!(m_elapsedTime > 0)) m_elapsedTime = 0;
    return FillProgress(m_elapsedTime, fillTime);
}

void BossWarningShape::Update() {
    if (!placed_) return;  // idle until the first Reset
    // Must come first: it can change m_scale, which the outline and the fill both use in this
    // frame.
    BeforeFill();
    const float p = Advance();
    SetScale(m_transOuter, m_scale);
    if (isStatic) {
        SetScale(m_transInter, m_scale);
        // The rectangles still anchor a full fill at their centre.
        Fill(1.0f);
    } else {
        Fill(p);
    }
}

void BossWarningShape::OnDeactivated() {
    // The next Update scales both children up again and continues from the elapsed time.
    // BossCircular has no scale step in its Update, so its children stay at zero until the next
    // Reset.
    SetScale(m_transOuter, Vector3::zero());
    SetScale(m_transInter, Vector3::zero());
}

// ---- BossRect -----------------------------------------------------------------------------------

void BossRect::Place(bool lookAt, bool followTarget) {
    // The arguments are stored in the fields because BeforeFill reads the fields on every frame.
    isLookatTarget = lookAt;
    isFollowTarget = followTarget;
    fixeLength = length;
    m_scale = {width, length, decalHeight};
    Transform* t = transform();
    Transform* bind = bindEntity.get();
    Transform* aim = target.get();
    bindHeld_ = bind != nullptr;
    targetHeld_ = aim != nullptr;
    if (bind) t->set_position(bind->position());
    // Aiming puts the near end on the bound unit: at length 8 the centre lies 4 ahead. This branch
    // ignores deltaAngle and both offsets.
    if (isLookatTarget && bind && aim) {
        const Vector3 forward = Vector3::Normalize(aim->position() - bind->position());
        t->set_forward(forward);
        t->set_position(bind->position() + forward * (fixeLength / 2));
        return;
    }
    if (bind) t->set_forward(bind->forward());
    Vector3 e = t->localEuler();
    e.y += deltaAngle;
    t->set_localEuler(e);
    // Uses the directions after the turn, so the offsets follow the turned rectangle. With length
    // 8 and offsetForward 1 the centre moves 5 forward and the near end 1.
    t->set_position(t->position() + t->forward() * (fixeLength / 2 + offsetForward) + t->right() * offsetRight);
}

void BossRect::BeforeFill() {
    if (!isFollowTarget && !isLookatTarget) return;
    Transform* bind = Unit(bindEntity, bindHeld_, "bound unit");
    Transform* aim = Unit(target, targetHeld_, "target");
    // Both units are needed for a direction or a distance; without one of them the rectangle keeps
    // its last size and place.
    if (!bind || !aim) return;
    if (isFollowTarget) {
        // With length 8, a distance of 3 gives 3 and a distance of 12 gives 8. The inner max keeps
        // the upper bound from dropping below 0.1, which std::clamp requires.
        fixeLength = std::clamp(Vector3::Distance(bind->position(), aim->position()), 0.1f, std::max(length, 0.1f));
        m_scale = {width, fixeLength, decalHeight};
    }
    if (isLookatTarget) {
        Transform* t = transform();
        const Vector3 forward = Vector3::Normalize(aim->position() - bind->position());
        t->set_forward(forward);
        // The centre is recomputed from the current fixeLength, so the near end stays on the bound
        // unit while the rectangle stretches.
        t->set_position(bind->position() + forward * (fixeLength / 2));
    }
}

void BossRect::Fill(float p) {
    // m_scale.y holds the current length, which may be shorter than length while following: at 8
    // and p 0.25 the fill is 2 long.
    const float fillLength = p * m_scale.y;
    if (!isStatic) SetScale(m_transInter, {width, fillLength, decalHeight});
    AnchorNearEnd(transform(), m_transInter, fixeLength, fillLength);
}

// ---- BossRect2 ----------------------------------------------------------------------------------

void BossRect2::Place(bool, bool) {
    m_scale = {width, length, decalHeight};
    // The unit is read only here, so the rectangle does not follow it afterwards. The centre sits
    // on the unit, with no half-length shift.
    if (Transform* bind = bindEntity.get()) {
        Transform* t = transform();
        t->set_position(bind->position());
        HeadLike(t, bind, deltaAngle);
    }
}

void BossRect2::Fill(float p) {
    // Scales all three axes, projection height included, and grows from the centre, unlike the
    // other rectangles.
    if (!isStatic) SetScale(m_transInter, m_scale * p);
}

// ---- BossRect3 ----------------------------------------------------------------------------------

void BossRect3::Place(bool, bool) {
    m_scale = {width, length, decalHeight};
    Transform* t = transform();
    // The turn must precede the next line, which reads the new forward direction.
    t->set_localEuler({0, deltaAngle, 0});
    t->set_position(position + t->forward() * (length / 2));
}

void BossRect3::Fill(float p) {
    const float fillLength = p * length;
    if (!isStatic) SetScale(m_transInter, {width, fillLength, decalHeight});
    AnchorNearEnd(transform(), m_transInter, length, fillLength);
}

// ---- rings and sector ---------------------------------------------------------------------------

namespace {
// The x and y scales are diameters: a radius of 3 gives 6.
Vector3 RingScale(float radius, float height) { return {2 * radius, 2 * radius, height}; }
}  // namespace

void BossRing::Place(bool, bool) { m_scale = RingScale(ringRadius, decalHeight); }

void BossRing::Fill(float p) {
    // Only the plane grows; the projection height stays full from the start.
    if (!isStatic) SetScale(m_transInter, {p * m_scale.x, p * m_scale.y, decalHeight});
}

void BossRing2::Place(bool, bool) {
    m_scale = RingScale(ringRadius, decalHeight);
    if (Transform* bind = bindEntity.get()) {
        Transform* t = transform();
        // The heading comes first because the offset below runs along it.
        HeadLike(t, bind, deltaAngle);
        t->set_position(bind->position() + t->forward() * offsetPos);
    }
}

void BossRing2::Fill(float p) {
    if (!isStatic) SetScale(m_transInter, {p * m_scale.x, p * m_scale.y, decalHeight});
}

void BossSector::Place(bool lookAt, bool) {
    isLookatTarget = lookAt;
    Transform* t = transform();
    // Clears the pose left by an earlier aim, so a sector without a bound unit starts at its
    // parent's origin, unturned.
    t->set_localPosition(Vector3::zero());
    t->set_localEuler(Vector3::zero());
    Transform* bind = bindEntity.get();
    bindHeld_ = bind != nullptr;
    targetHeld_ = target.get() != nullptr;
    if (bind) {
        t->set_position(bind->position());
        HeadLike(t, bind, deltaAngle);
    }
    m_scale = RingScale(ringRadius, decalHeight);
}

void BossSector::BeforeFill() {
    if (!isLookatTarget) return;
    if (Transform* aim = Unit(target, targetHeld_, "target")) {
        Transform* t = transform();
        // Only turns the sector, replacing the heading from Reset; the position stays where Reset
        // put it.
        t->set_forward(Vector3::Normalize(aim->position() - t->position()));
    }
}

void BossSector::Fill(float p) {
    if (!isStatic) SetScale(m_transInter, {p * m_scale.x, p * m_scale.y, decalHeight});
}

// ---- BossCircular -------------------------------------------------------------------------------

void BossCircular::OnCreated() {
    // The base call finds the two children, so it has to run before their renderers are fetched.
    BossWarningShape::OnCreated();
    m_outerRenderer = m_transOuter ? m_transOuter->GetComponent<engine::Renderer>() : nullptr;
    m_interRenderer = m_transInter ? m_transInter->GetComponent<engine::Renderer>() : nullptr;
}

namespace {
void SetHollow(const engine::Ref<engine::Renderer>& r, const char* property, float value) {
    if (engine::Renderer* renderer = r.get())
        if (engine::Material* m = renderer->ownMaterial()) m->SetFloat(property, value);
}
}  // namespace

void BossCircular::Place(bool, bool) {
    // The shader radii are fractions of the decal's width, so the outer edge is 0.5. An inner
    // radius of 2 in an outer radius of 4 gives 2 / 4 * 0.5 = 0.25.
    m_scale = RingScale(ringOutRadius, decalHeight);
    SetScale(m_transOuter, m_scale);
    SetScale(m_transInter, m_scale);
    // Without an outer radius there is no ring: the hollow covers it all rather than dividing
    // by zero into the shader.
    hollowInRadius = ringOutRadius > 0 ? ringInterRadius / ringOutRadius * 0.5f : 0.5f;
    hollowOutRadius = 0.5f;
    SetHollow(m_outerRenderer, "_HollowInRadius", hollowInRadius);
    SetHollow(m_outerRenderer, "_HollowOutRadius", 0.5f);
    SetHollow(m_interRenderer, "_HollowInRadius", hollowInRadius);
    // Equal inner and outer radii make an empty band, the start of the fill; a static ring gets
    // the full band at once.
    SetHollow(m_interRenderer, "_HollowOutRadius", isStatic ? 0.5f : hollowInRadius);
}

void BossCircular::Update() {
    // Sized only by Reset: no scale step here, only the material fill.
    Advance();
    if (isStatic) return;
    // The band's outer edge moves outward from the hole: from 0.25 to 0.5, half progress gives
    // 0.375.
    SetHollow(m_interRenderer, "_HollowOutRadius",
              hollowInRadius + FillProgress(m_elapsedTime, fillTime) * (hollowOutRadius - hollowInRadius));
}

}  // namespace vorne
