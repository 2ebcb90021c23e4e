#pragma once
// Placement of a GameObject and its place in the hierarchy. Local values are stored; world
// values are derived from the parent chain when read.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/game_object.h"

namespace engine {

enum class Space { World = 0, Self = 1 };

class Transform : public Component {
public:
    Transform();
    ~Transform() override;

    Vector3 localPosition() const noexcept { return local_position_; }
    void set_localPosition(Vector3 p) { local_position_ = p; Changed(); }
    Quaternion localRotation() const noexcept { return local_rotation_; }
    void set_localRotation(Quaternion q) { local_rotation_ = q.normalized(); Changed(); }
    Vector3 localScale() const noexcept { return local_scale_; }
    void set_localScale(Vector3 s) { local_scale_ = s; Changed(); }
    Vector3 localEulerAngles() const { return local_rotation_.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    // World scale read back from the world matrix (exact without skew).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void set_forward(Vector3 v) { set_rotation(Quaternion::LookRotation(v)); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    // Rotation only.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    // Rotation and scale.
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Translate(Vector3 translation, const Transform* relativeTo);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Turns +Z towards the target, +Y towards worldUp.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

    Transform* parent() const noexcept { return parent_; }
    void set_parent(Transform* p) { SetParent(p, true); }
    // Null makes it a scene root. With worldPositionStays the world placement is kept (local
    // values recomputed), otherwise the local values are kept. Making an object its own
    // ancestor is refused with an error line.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const noexcept { return static_cast<int>(children_.size()); }
    // Null for an index out of range.
    Transform* GetChild(int index) const noexcept;
    const std::vector<Transform*>& children() const noexcept { return children_; }
    // Descendant by relative path "a/b/c" of child names (first match at each step); null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    int GetSiblingIndex() const;
    // Clamped into range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Kinds derived from Transform override it so copies keep their kind.
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Transform(*this)); }

    // Set whenever the placement changes; whoever reads it clears it.
    bool hasChanged = true;

protected:
    Transform(const Transform& other);
    // Called after every placement change of this transform (not of its parents).
    virtual void OnTransformChanged() {}

private:
    friend class GameObject;
    friend class detail::World;
    void Changed();
    std::vector<Transform*>* SiblingList() const;

    Vector3 local_position_;
    Quaternion local_rotation_;
    Vector3 local_scale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
