#pragma once
// Transform reads and writes by plain numbers for the scripts: the object's transform through
// TransformUtil, its UI rectangle through RectTransformUtil. Values come back through reference
// parameters (extra results for a script), so no vector object is made per call. Main thread only.
// A non-finite figure for a UI rectangle or a layout height leaves it unchanged.
#include <string_view>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {
class Component;
class RectTransform;
class SceneObject;
namespace ui {
class LayoutElement;
class Text;
}  // namespace ui
}  // namespace engine

namespace vorne {

class TransformUtil {
public:
    // Shared scratch values the setters pass their numbers through; they mean nothing between
    // calls.
    static engine::Vector3 scratchVector;
    static engine::Quaternion scratchRotation;

    static void GetPosition(const engine::SceneObject& go, float& x, float& y, float& z);
    static void SetPosition(engine::SceneObject& go, float x, float y, float z);
    static void GetLocalPosition(const engine::SceneObject& go, float& x, float& y, float& z);
    static void SetLocalPosition(engine::SceneObject& go, float x, float y, float z);
    // Each angle in [0, 360).
    static void GetEulerAngles(const engine::SceneObject& go, float& x, float& y, float& z);
    static void SetEulerAngles(engine::SceneObject& go, float x, float y, float z);
    static void GetLocalEulerAngles(const engine::SceneObject& go, float& x, float& y, float& z);
    static void SetLocalEulerAngles(engine::SceneObject& go, float x, float y, float z);
    static void SetRotation(engine::SceneObject& go, float x, float y, float z, float w);
    static void SetLocalRotation(engine::SceneObject& go, float x, float y, float z, float w);
    static void SetLocalRotation2(engine::SceneObject& go, float x, float y, float z);
    static void SetLocalScale(engine::SceneObject& go, float x, float y, float z);
    static void GetLocalScale(const engine::SceneObject& go, float& x, float& y, float& z);
    static void GetLossyScale(const engine::SceneObject& go, float& x, float& y, float& z);

    // The local rotation looks along (x, y, z) with world up as up (the direction is used as a
    // local one even under a turned parent); delta is not used. Out: the world Euler angles.
    static void SetLookDir(engine::SceneObject& go, float x, float y, float z, float delta, float& ox, float& oy,
                           float& oz);
    // The local rotation moves towards Euler (x, y, z) by frame time x speed (clamped to [0, 1],
    // a non-number moves nothing). Out: the world Euler angles.
    static void SetLerpDir(engine::SceneObject& go, float x, float y, float z, float speed, float& ox, float& oy,
                           float& oz);

    static void SetAnchoredPosition(engine::RectTransform& rt, float x, float y);
    static void SetAnchoredPosition3D(engine::RectTransform& rt, float x, float y, float z);
    // The lower-left offset first, then the upper-right one.
    static void SetUIOffsetMaxAndMin(engine::RectTransform& rt, float xOffsetMin, float yOffsetMin, float xOffsetMax,
                                     float yOffsetMax);
    // The object's UI rectangle; engine::NullObjectError when it has none.
    static void SetHeight(engine::SceneObject& go, float height);
    static void SetWidth(engine::SceneObject& go, float width);

    // How a component's type is named (the scripts name types as the binding registered them).
    using TypeNamed = bool (*)(const engine::Component& component, std::string_view typeName, void* context);
    // The first component of the object at `path` below go (go itself for an empty path) whose
    // type is named componentType; null for a null go, an empty type name, a path that finds
    // nothing or no such component. Never throws.
    static engine::Component* SafeGetComponent(const engine::SceneObject* go, std::string_view path,
                                               std::string_view componentType, TypeNamed named, void* context);
};

class RectTransformUtil {
public:
    // Each takes go's UI rectangle; engine::NullObjectError when it has none.
    static void SetPosition(engine::SceneObject& go, float x, float y, float z);
    static void SetLocalPosition(engine::SceneObject& go, float x, float y, float z);
    static void SetEulerAngles(engine::SceneObject& go, float x, float y, float z);
    static void SetLocalEulerAngles(engine::SceneObject& go, float x, float y, float z);
    static void SetRotation(engine::SceneObject& go, float x, float y, float z, float w);
    static void SetLocalRotation(engine::SceneObject& go, float x, float y, float z, float w);
    static void SetLocalScale(engine::SceneObject& go, float x, float y, float z);
    // With depth: three numbers.
    static void SetAnchoredPosition(engine::SceneObject& go, float x, float y, float z);
    static void SetSizeDelta(engine::SceneObject& go, float x, float y);

    // The layout element's preferred height = the height of the text's rectangle + addHeight.
    static void AddLayoutHeight(const engine::ui::Text& content, engine::ui::LayoutElement& layout, float addHeight);
    // content is not read.
    static void SetLayoutHeight(const engine::ui::Text* content, engine::ui::LayoutElement& layout, float height);
};

}  // namespace vorne
