#pragma once
// Placement of a SceneObject and its place in the hierarchy. Local values are stored; world
// values are derived from the parent chain when read.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace engine {

enum class RelativeTo { World = 0, Local = 1 };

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
    Vector3 localEuler() const { return local_rotation_.euler(); }
    void set_localEuler(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 euler() const { return rotation().euler(); }
    void set_euler(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    // World scale read back from the world matrix (exact without skew).
    Vector3 worldScale() const;
    void SetPlacement(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void set_forward(Vector3 v) { set_rotation(Quaternion::Facing(v)); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4x4 localToWorld() const;
    Matrix4x4 worldToLocal() const { return localToWorld().inverse(); }

    Vector3 PointToWorld(Vector3 p) const { return localToWorld().MapPoint(p); }
    Vector3 PointToLocal(Vector3 p) const { return worldToLocal().MapPoint(p); }
    // Rotation only.
    Vector3 DirectionToWorld(Vector3 d) const { return rotation() * d; }
    Vector3 DirectionToLocal(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    // Rotation and scale.
    Vector3 VectorToWorld(Vector3 v) const { return localToWorld().MapVector(v); }
    Vector3 VectorToLocal(Vector3 v) const { return worldToLocal().MapVector(v); }

    void Translate(Vector3 translation, RelativeTo relativeTo = RelativeTo::Local);
    void Translate(Vector3 translation, const Transform* relativeTo);
    void Rotate(Vector3 eulers, RelativeTo relativeTo = RelativeTo::Local);
    void Rotate(Vector3 axis, float angle, RelativeTo relativeTo = RelativeTo::Local);
    void Orbit(Vector3 point, Vector3 axis, float angle);
    // Turns +Z towards the target, +Y towards worldUp.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

    Transform* parent() const noexcept { return parent_; }
    void set_parent(Transform* p) { SetParent(p, true); }
    // Null makes it a scene root. With keepWorldPlacement the world placement is kept (local
    // values recomputed), otherwise the local values are kept. Making an object its own
    // ancestor is refused with an error line.
    void SetParent(Transform* parent, bool keepWorldPlacement = true);
    Transform* root() const;
    int childCount() const noexcept { return static_cast<int>(children_.size()); }
    // Null for an index out of range.
    Transform* GetChild(int index) const noexcept;
    const std::vector<Transform*>& children() const noexcept { return children_; }
    // Descendant by relative path "a/b/c" of child names (first match at each step); null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    int siblingIndex() const;
    // Clamped into range.
    void set_siblingIndex(int index);
    void MoveToFront() { set_siblingIndex(0); }
    void MoveToBack();
    void ReleaseChildren();

    // Kinds derived from Transform override it so copies keep their kind.
    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Transform(*this)); }

    // Set whenever the placement changes; whoever reads it clears it.
    bool moved = true;

protected:
    Transform(const Transform& other);
    // Called after every placement change of this transform (not of its parents).
    virtual void OnPlacementChanged() {}
    // Hierarchy notices for derived kinds (a UI rect transform re-lays out its parents on them):
    // after the parent changed (also when an instantiated copy is put under a parent, with
    // oldParent null; keptWorld tells whether the world placement or the local values were
    // kept), after the sibling order changed, after activeInTree flipped.
    virtual void OnParentChanging() {}
    virtual void OnParentChanged(Transform* /*oldParent*/, bool /*keptWorld*/) {}
    virtual void OnSiblingOrderChanged() {}
    virtual void OnActiveInTreeChanged() {}

private:
    friend class SceneObject;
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
