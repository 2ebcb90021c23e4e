/*
 * Keeps ground warnings placed, aimed and filling up. PlayWarning opens a record under the
 * transform's instance id, or resets the one already there; the Set calls then store shape, place
 * and targets, and LateUpdate steps the live records until RemoveWarning hands one back. The Set
 * calls do nothing for a transform without a record, so PlayWarning comes first. Shape calls scale
 * the two children at once and keep a start scale, from which Step grows the fill towards the
 * outline's current scale.
 */
#include "presentation/warning/warning_manager.h"

#include <algorithm>

#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "engine/runtime/time.h"
#include "navigation/queries/vorne_func_helper.h"

namespace vorne {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

int WarningManager::_maxFreeCount = 10;
Vector3 WarningManager::fixedPos;
RecordBook<WarningManager::WarningInfo> WarningManager::_book;

namespace {

constexpr const char* kOwner = "WarningManager";

int KeyOf(const Transform* t) { return t->instanceId(); }

void SetHollow(engine::Renderer* renderer, float in, float out) {
    if (!renderer) return;
    if (engine::Material* m = renderer->ownMaterial()) {
        m->SetFloat("_HollowInRadius", in);
        m->SetFloat("_HollowOutRadius", out);
    }
}

void Scale(Transform* t, Vector3 s) {
    if (t) t->set_localScale(s);
}

EventCallback LateCallback() {
    return EventCallback::Of<&WarningManager::LateUpdate>("WarningManager.LateUpdate");
}

}  // namespace

// RecordBook::Release calls this just before pooling the record. Assigning null also clears the
// held mark in Watched, so a pooled record cannot report an old unit as destroyed.
void WarningManager::WarningInfo::Dispose() {
    inT = nullptr;
    outT = nullptr;
    target = nullptr;
    follow = nullptr;
    inMesh = nullptr;
    outMesh = nullptr;
    if (Transform* self = t.get()) {
        self->set_localEuler(Vector3::zero());
        self->set_localScale(Vector3::one());
    }
    t = nullptr;
    go = nullptr;
}

void WarningManager::Init() {
    _book.Create();
    // A second Init registers again; the bus refuses it with its duplicate message.
    EventManager::Regist(EventEnum::lateUpdate, LateCallback());
}

// LateUpdate stays registered on the bus; with the book gone it returns at once until Init runs
// again.
void WarningManager::ResetForTests() {
    _book.Forget();
    _maxFreeCount = 10;
    fixedPos = Vector3::zero();
}

// info is written on both outcomes, so callers may pass an uninitialised pointer.
bool WarningManager::GetInfo(const Transform* t, WarningInfo*& info) {
    info = t ? _book.Find(KeyOf(t)) : nullptr;
    return info != nullptr;
}

void WarningManager::PlayWarning(Transform* t, float duration, int isStatic) {
    if (!t) {
        engine::Log::Error("WarningManager.PlayWarning: the warning object is null");
        return;
    }
    if (!_book.exists()) Init();
    WarningInfo& w = _book.Acquire(KeyOf(t));
    w.isAdjust = false;
    w.matchCenter = true;
    w.isRingType = false;
    w.innerRadius = 0;
    w.outerRadius = 0;
    w.maxLength = 0;
    w.time = 0;
    w.angle = 0;
    w.isTowerType = false;
    w.towerRange = 0;
    w.isStatic = isStatic == 1;
    w.duration = duration;
    w.outT = t->Find("Outer");
    w.inT = t->Find("Inter");
    w.t = t;
    w.go = t->sceneObject();
}

// A rectangle is placed by its near edge, hence matchCenter goes false and placement shifts it
// forward by half its length. Width 4 and height 10 give an outline of {4, 10, 1} and a fill that
// starts at {4, 0, 1}, or at full size when static.
void WarningManager::SetRectInfo(Transform* t, float width, float height, float angle) {
    WarningInfo* w;
    if (!GetInfo(t, w)) return;
    w->maxScale = {width, height, 1};
    w->maxLength = height;
    w->matchCenter = false;
    w->initScale = {width, 0, 1};
    Scale(w->outT.get(), {width, height, 1});
    w->angle = angle;
    Scale(w->inT.get(), w->isStatic ? Vector3(width, height, 1) : Vector3(width, 0, 1));
}

void WarningManager::SetCircleInfo(Transform* t, float radius) {
    WarningInfo* w;
    if (!GetInfo(t, w)) return;
    const float d = 2 * radius;
    w->maxScale = {d, d, 1};
    w->initScale = {0, 0, 1};
    Scale(w->outT.get(), {d, d, 1});
    Scale(w->inT.get(), w->isStatic ? Vector3(d, d, 1) : Vector3(0, 0, 1));
}

void WarningManager::SetSectorInfo(Transform* t, float radius, float angle) {
    WarningInfo* w;
    if (!GetInfo(t, w)) return;
    w->angle = angle;
    SetCircleInfo(t, radius);
}

void WarningManager::SetRingInfo(Transform* t, float innerRadius, float outerRadius) {
    WarningInfo* w;
    if (!GetInfo(t, w)) return;
    // Inner 2 and outer 8 give a = 16, b = 4 and innerRadius = 2 / 8 * 0.5 = 0.125, measured
    // against the 0.5 of the outer edge.
    const float a = 2 * outerRadius;
    const float b = 2 * innerRadius;
    Scale(w->outT.get(), {a, a, 1});
    Scale(w->inT.get(), {b, b, 1});
    w->isRingType = true;
    w->maxScale = {a, a, 1};
    w->initScale = {b, b, 1};
    w->outerRadius = 0.5f;
    // A ring without an outer radius has no area: its hollow covers the whole mesh instead of
    // dividing by zero into the shader.
    w->innerRadius = outerRadius > 0 ? innerRadius / outerRadius * 0.5f : 0.5f;
    w->inMesh = w->inT ? w->inT->GetComponent<engine::Renderer>() : nullptr;
    w->outMesh = w->outT ? w->outT->GetComponent<engine::Renderer>() : nullptr;
    Scale(t->Find("Limit"), {b, b, 1});
    SetHollow(w->outMesh.get(), w->innerRadius, 0.5f);
    // A static ring shows its band at once. Otherwise the hollow starts at 0.5, which closes the
    // band, and Step opens it down to innerRadius.
    SetHollow(w->inMesh.get(), w->isStatic ? w->innerRadius : 0.5f, 0.5f);
}

void WarningManager::SetPosition(Transform* t, float x, float z) {
    WarningInfo* w;
    if (!GetInfo(t, w)) return;
    float y = 0;
    VorneFuncHelper::GetHitY(x, 0, z, y);
    fixedPos = {x, y, z};
    Vector3 p = fixedPos;
    // fixedPos keeps the ground point itself; the object alone is shifted, by 5 for a length of
    // 10, along the heading it has at this moment.
    if (!w->matchCenter) p += t->forward() * (w->maxLength / 2);
    t->set_position(p);
}

void WarningManager::SetFollow(Transform* t, Transform* follow) {
    WarningInfo* w;
    if (GetInfo(t, w)) w->follow = follow;
}

void WarningManager::SetOffset(Transform* t, float offsetX, float offsetZ) {
    WarningInfo* w;
    if (GetInfo(t, w)) w->offset = {offsetX, 0, offsetZ};
}

void WarningManager::SetRectTarget(Transform* t, Transform* target, int adjust, int maxLength) {
    WarningInfo* w;
    if (!GetInfo(t, w)) return;
    w->target = target;
    w->isAdjust = adjust == 1;
    // 0 keeps the length SetRectInfo stored. Calling SetRectInfo after this overwrites the length
    // given here.
    if (maxLength != 0) w->maxLength = static_cast<float>(maxLength);
}

// A tower warning is full from the start. Step shows or hides it, and needs a followed unit as
// well as this target to measure the range.
void WarningManager::SetTowerTarget(Transform* t, Transform* target, float towerShowRange, float towerSizeRange) {
    WarningInfo* w;
    if (!GetInfo(t, w)) return;
    w->target = target;
    w->towerRange = towerShowRange;
    w->duration = 0;
    w->isTowerType = true;
    w->isStatic = true;
    const float s = 2 * towerSizeRange;
    w->maxScale = w->initScale = {s, s, 1};
    Scale(w->outT.get(), {s, s, 1});
    Scale(w->inT.get(), {s, s, 1});
}

void WarningManager::RemoveWarning(Transform* t) {
    // Release pushes first and then trims: with ten records pooled, the eleventh is freed at once.
    // The key is read from the object, so it has to be alive here.
    if (t) _book.Release(KeyOf(t), _maxFreeCount);
}

void WarningManager::LateUpdate(const EventArg&) {
    if (!_book.exists()) return;
    const float dt = engine::Time::frameTime();
    _book.ForEach([dt](int, WarningInfo& w) { Step(w, dt); });
}

void WarningManager::Step(WarningInfo& w, float dt) {
    // A warning object destroyed under its record is skipped (once reported) so that one
    // forgotten record cannot stop every other warning.
    Transform* t = w.t.Live(kOwner, "a warning object", "its record is skipped until it is removed");
    if (!t) return;
    Transform* follow = w.follow.Live(kOwner, "the unit a warning follows", "the warning stays where it is");
    Transform* target = w.target.Live(kOwner, "the target of a warning", "the warning keeps its heading");
    Transform* outT = w.outT.get();
    Transform* inT = w.inT.get();
    const bool placed = follow || target;
    // A warning that neither follows nor aims stays where the scripts put it: no origin needed.
    const Vector3 origin = follow ? follow->position() : (placed ? t->position() : Vector3::zero());
    float length = w.maxLength;
    // With maxLength 10, a target 6 away gives 6, one 14 away gives 10, and one 0.05 away is
    // lifted to 0.1 below.
    if (target && w.isAdjust) length = std::min(w.maxLength, Vector3::Distance(origin, target->position()));
    length = std::max(length, 0.1f);

    if (placed) {
        // Heading comes before position, because the shift below reads t->forward(). A target wins
        // over the followed unit's own rotation.
        if (target) {
            t->set_forward(Vector3::Normalize(target->position() - origin));
        } else {
            Vector3 e = follow->localEuler();
            e.y += w.angle;
            t->set_localEuler(e);
        }
        if (w.matchCenter) {
            t->set_position(origin);
        } else {
            t->set_position(origin + t->forward() * (length / 2) + Quaternion::Euler(t->localEuler()) * w.offset);
        }
    }

    if (w.isRingType && !w.isStatic) {
        if (engine::Renderer* in = w.inMesh.get()) {
            if (engine::Material* m = in->ownMaterial()) {
                m->SetFloat("_HollowInRadius",
                            w.outerRadius + (w.innerRadius - w.outerRadius) * FillProgress(w.time, w.duration));
            }
        }
    }

    // The outline has to take its new length before the fill below reads its scale.
    if (w.isAdjust && outT) {
        Vector3 s = outT->localScale();
        s.y = length;
        outT->set_localScale(s);
    }

    w.time += dt;
    if (!w.isStatic && inT && outT) {
        const float p = FillProgress(w.time, w.duration);
        const Vector3 outScale = outT->localScale();
        const Vector3 inScale = w.initScale + (outScale - w.initScale) * p;
        inT->set_localScale(inScale);
        // The fill is moved back so that both near edges line up: outline 10 and p = 0.4 from a
        // start of 0 give a fill of 4, moved back by (10 - 4) / 2 = 3.
        if (!w.matchCenter) inT->set_position(t->position() - t->forward() * ((outScale.y - inScale.y) / 2));
    }

    if (w.isTowerType && target && follow) {
        if (engine::SceneObject* go = w.go.get()) {
            // A hidden object is still stepped, so it can be shown again once the unit is back in
            // range.
            const bool show = Vector3::Distance(follow->position(), target->position()) <= w.towerRange;
            if (go->activeOwn() != show) go->SetActive(show);
        }
    }
}

}  // namespace vorne
