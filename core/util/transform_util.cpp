/*
 * Moves plain numbers between scripts and an object's transform, its UI rectangle or a layout
 * element. Reads copy a vector into three reference parameters; TransformUtil's transform setters
 * pack their numbers into a shared scratch value and hand that to the engine at once. Functions
 * that take an object but need its UI rectangle obtain it first through a checked cast that
 * throws. The setters for anchored position, offsets, size and layout height then drop non-finite
 * input, while plain position, rotation and scale numbers pass on as given.
 */
#include "core/util/transform_util.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/exception.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace vorne {

using engine::Quaternion;
using engine::RectTransform;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// One vector and one rotation serve the setters of TransformUtil. SetLerpDir uses both in a single
// call: the vector for the angles, the rotation for the target made from them.
engine::Vector3 TransformUtil::scratchVector{0, 0, 0};
engine::Quaternion TransformUtil::scratchRotation = engine::Quaternion::identity();

namespace {

void Out(Vector3 v, float& x, float& y, float& z) {
    x = v.x;
    y = v.y;
    z = v.z;
}

// The result refers to the shared static, so it must be used before the next three-number Scratch
// call overwrites it. The callers here pass it straight into one setter or conversion.
Vector3& Scratch(float x, float y, float z) {
    TransformUtil::scratchVector = {x, y, z};
    return TransformUtil::scratchVector;
}

// Chosen by its four arguments; it fills the rotation and leaves scratchVector alone.
Quaternion& Scratch(float x, float y, float z, float w) {
    TransformUtil::scratchRotation = {x, y, z, w};
    return TransformUtil::scratchRotation;
}

// UI rectangles and layout figures feed pixel and layout arithmetic; a non-finite figure from
// a script leaves them as they are.
template <class... F>
bool Finite(F... v) {
    // The fold joins the tests with &&, so one NaN or infinity among the arguments fails the whole
    // set and the caller applies none of them.
    return (std::isfinite(v) && ...);
}

RectTransform& RectOf(const SceneObject& go) {
    // A dynamic_cast of a null pointer gives null, so an object without a transform ends in the
    // same throw as one whose transform is not a UI rectangle.
    auto* rt = dynamic_cast<RectTransform*>(go.transform());
    if (!rt) throw engine::NullObjectError("'" + go.name() + "' has no rect transform");
    return *rt;
}

}  // namespace

void TransformUtil::GetPosition(const SceneObject& go, float& x, float& y, float& z) {
    Out(go.transform()->position(), x, y, z);
}
void TransformUtil::SetPosition(SceneObject& go, float x, float y, float z) {
    go.transform()->set_position(Scratch(x, y, z));
}
void TransformUtil::GetLocalPosition(const SceneObject& go, float& x, float& y, float& z) {
    Out(go.transform()->localPosition(), x, y, z);
}
void TransformUtil::SetLocalPosition(SceneObject& go, float x, float y, float z) {
    go.transform()->set_localPosition(Scratch(x, y, z));
}
void TransformUtil::GetEulerAngles(const SceneObject& go, float& x, float& y, float& z) {
    Out(go.transform()->euler(), x, y, z);
}
void TransformUtil::SetEulerAngles(SceneObject& go, float x, float y, float z) {
    go.transform()->set_euler(Scratch(x, y, z));
}
void TransformUtil::GetLocalEulerAngles(const SceneObject& go, float& x, float& y, float& z) {
    Out(go.transform()->localEuler(), x, y, z);
}
void TransformUtil::SetLocalEulerAngles(SceneObject& go, float x, float y, float z) {
    go.transform()->set_localEuler(Scratch(x, y, z));
}
void TransformUtil::SetRotation(SceneObject& go, float x, float y, float z, float w) {
    go.transform()->set_rotation(Scratch(x, y, z, w));
}
void TransformUtil::SetLocalRotation(SceneObject& go, float x, float y, float z, float w) {
    go.transform()->set_localRotation(Scratch(x, y, z, w));
}
void TransformUtil::SetLocalRotation2(SceneObject& go, float x, float y, float z) {
    // The three numbers are Euler angles, not quaternion parts; they become a rotation here, and
    // scratchRotation is not written.
    go.transform()->set_localRotation(Quaternion::Euler(Scratch(x, y, z)));
}
void TransformUtil::SetLocalScale(SceneObject& go, float x, float y, float z) {
    go.transform()->set_localScale(Scratch(x, y, z));
}
void TransformUtil::GetLocalScale(const SceneObject& go, float& x, float& y, float& z) {
    Out(go.transform()->localScale(), x, y, z);
}
void TransformUtil::GetLossyScale(const SceneObject& go, float& x, float& y, float& z) {
    Out(go.transform()->worldScale(), x, y, z);
}

void TransformUtil::SetLookDir(SceneObject& go, float x, float y, float z, float /*delta*/, float& ox, float& oy,
                               float& oz) {
    Transform* t = go.transform();
    // The rotation is set before the angles are read, so the results describe the new pose. They
    // are world angles: under a turned parent they include the parent's turn and differ from the
    // local rotation just written.
    t->set_localRotation(Quaternion::Facing(Scratch(x, y, z), Vector3::up()));
    Out(t->euler(), ox, oy, oz);
}

void TransformUtil::SetLerpDir(SceneObject& go, float x, float y, float z, float speed, float& ox, float& oy,
                               float& oz) {
    Transform* t = go.transform();
    // The share of the remaining turn made in this call: a 0.02 s frame at speed 5 gives 0.1, a
    // tenth of the way. Since it is a share of what remains, repeated calls slow down as they near
    // the target. The NaN test has to come before the clamp, because std::clamp hands a NaN back
    // unchanged.
    float step = engine::Time::frameTime() * speed;
    // NaN (speed NaN, or 0 x infinity) would poison the rotation: no move instead.
    step = std::isnan(step) ? 0.0f : std::clamp(step, 0.0f, 1.0f);
    scratchRotation = Quaternion::Euler(Scratch(x, y, z));
    // Starts from the current local rotation, so a step of 0 keeps the present direction and a
    // step of 1 lands on the target.
    t->set_localRotation(Quaternion::Lerp(t->localRotation(), scratchRotation, step));
    Out(t->euler(), ox, oy, oz);
}

void TransformUtil::SetAnchoredPosition(RectTransform& rt, float x, float y) {
    if (Finite(x, y)) rt.set_anchoredPosition({x, y});
}
void TransformUtil::SetAnchoredPosition3D(RectTransform& rt, float x, float y, float z) {
    if (Finite(x, y, z)) rt.set_anchoredPosition3D(Scratch(x, y, z));
}
void TransformUtil::SetUIOffsetMaxAndMin(RectTransform& rt, float xOffsetMin, float yOffsetMin, float xOffsetMax,
                                         float yOffsetMax) {
    // One test covers the four figures, so a bad one cannot leave the rectangle with one corner
    // moved and the other not.
    if (!Finite(xOffsetMin, yOffsetMin, xOffsetMax, yOffsetMax)) return;
    rt.set_lowerLeftOffset({xOffsetMin, yOffsetMin});
    rt.set_upperRightOffset({xOffsetMax, yOffsetMax});
}
void TransformUtil::SetHeight(SceneObject& go, float height) {
    // The rectangle is looked up before the number is tested, so an object without one throws even
    // when the height would have been ignored. The present width is read back and written again
    // unchanged.
    RectTransform& rt = RectOf(go);
    if (Finite(height)) rt.set_sizeDelta({rt.sizeDelta().x, height});
}
void TransformUtil::SetWidth(SceneObject& go, float width) {
    RectTransform& rt = RectOf(go);
    if (Finite(width)) rt.set_sizeDelta({width, rt.sizeDelta().y});
}

engine::Component* TransformUtil::SafeGetComponent(const SceneObject* go, std::string_view path,
                                                   std::string_view componentType, TypeNamed named, void* context) {
    // Each lookup step below is tested before the next one uses its result, so a miss on the way
    // ends in null rather than an exception. A null naming callback counts as a miss too.
    if (!go || go->IsDestroyed() || componentType.empty() || !named) return nullptr;
    const Transform* at = go->transform();
    if (!at) return nullptr;
    if (!path.empty()) at = at->Find(path);
    if (!at) return nullptr;
    const SceneObject* found = at->sceneObject();
    if (!found) return nullptr;
    for (std::size_t i = 0; i < found->componentCount(); ++i) {
        engine::Component* c = found->ComponentAt(i);
        // Destroyed components are passed over before the callback sees them. Among several
        // matches the lowest index wins; context goes to the callback untouched.
        if (c && !c->IsDestroyed() && named(*c, componentType, context)) return c;
    }
    return nullptr;
}

// The setters of this class build their vector in place and leave TransformUtil's scratch values
// alone.
void RectTransformUtil::SetPosition(SceneObject& go, float x, float y, float z) { RectOf(go).set_position({x, y, z}); }
void RectTransformUtil::SetLocalPosition(SceneObject& go, float x, float y, float z) {
    RectOf(go).set_localPosition({x, y, z});
}
void RectTransformUtil::SetEulerAngles(SceneObject& go, float x, float y, float z) { RectOf(go).set_euler({x, y, z}); }
void RectTransformUtil::SetLocalEulerAngles(SceneObject& go, float x, float y, float z) {
    RectOf(go).set_localEuler({x, y, z});
}
void RectTransformUtil::SetRotation(SceneObject& go, float x, float y, float z, float w) {
    RectOf(go).set_rotation({x, y, z, w});
}
void RectTransformUtil::SetLocalRotation(SceneObject& go, float x, float y, float z, float w) {
    RectOf(go).set_localRotation({x, y, z, w});
}
void RectTransformUtil::SetLocalScale(SceneObject& go, float x, float y, float z) {
    RectOf(go).set_localScale({x, y, z});
}
void RectTransformUtil::SetAnchoredPosition(SceneObject& go, float x, float y, float z) {
    RectTransform& rt = RectOf(go);
    // The depth is tested together with x and y, so a bad z also keeps the other two from being
    // applied.
    if (Finite(x, y, z)) rt.set_anchoredPosition3D({x, y, z});
}
void RectTransformUtil::SetSizeDelta(SceneObject& go, float x, float y) {
    RectTransform& rt = RectOf(go);
    if (Finite(x, y)) rt.set_sizeDelta({x, y});
}

void RectTransformUtil::AddLayoutHeight(const engine::ui::Text& content, engine::ui::LayoutElement& layout,
                                        float addHeight) {
    const RectTransform* rt = content.rectTransform();
    if (!rt) throw engine::NullObjectError("'" + content.name() + "' has no rect transform");
    // Computed afresh from the text's rectangle and not from the layout's earlier height, so
    // repeated calls do not add up: a height of 40 with addHeight 12 gives 52 each time. Testing
    // the sum also catches two finite figures that overflow to infinity.
    const float height = rt->rect().height + addHeight;
    if (Finite(height)) layout.set_preferredHeight(height);
}

void RectTransformUtil::SetLayoutHeight(const engine::ui::Text* /*content*/, engine::ui::LayoutElement& layout,
                                        float height) {
    if (Finite(height)) layout.set_preferredHeight(height);
}

}  // namespace vorne
