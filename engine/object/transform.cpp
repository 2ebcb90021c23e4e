/*
 * Stores each transform's placement relative to its parent and works out world values by climbing
 * the parent chain on every read, so moving a parent rewrites nothing below it. World setters
 * convert into the parent's space, store local values and finish in Changed, which flags the move
 * and notifies derived kinds. A transform sits in exactly one ordered list, its parent's children_
 * or the World's root list; SetParent moves it between lists, and sibling order is edited in place
 * through SiblingList.
 */
#include "engine/object/transform.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/scene_version.h"
#include "engine/object/world.h"

namespace engine {

using detail::World;

Transform::Transform() = default;
// Only placement is copied. The parent stays null and the child list empty, so a copy starts
// outside the hierarchy.
Transform::Transform(const Transform& other)
    : Component(other),
      local_position_(other.local_position_),
      local_rotation_(other.local_rotation_),
      local_scale_(other.local_scale_) {}
Transform::~Transform() = default;

// The flag is raised before the hook, so an override already sees moved as true. Descendants are
// not flagged, though their world placement shifts too.
void Transform::Changed() {
    moved = true;
    OnPlacementChanged();
}

Matrix4x4 Transform::localToWorld() const {
    Matrix4x4 local = Matrix4x4::Compose(local_position_, local_rotation_, local_scale_);
    // The parent's matrix goes on the left so the local one applies first: local (1,0,0) under an
    // unrotated parent at (10,0,0) with scale 2 lands at (12,0,0).
    return parent_ ? parent_->localToWorld() * local : local;
}

Vector3 Transform::position() const {
    // The parent's matrix is enough, since a transform's own rotation and scale do not move its
    // origin.
    return parent_ ? parent_->localToWorld().MapPoint(local_position_) : local_position_;
}

void Transform::set_position(Vector3 p) {
    local_position_ = parent_ ? parent_->PointToLocal(p) : p;
    Changed();
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * local_rotation_).normalized() : local_rotation_;
}

void Transform::set_rotation(Quaternion q) {
    q = q.normalized();
    // World rotation is parent times local, so the parent's inverse on the left recovers the local
    // part.
    local_rotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q;
    Changed();
}

Vector3 Transform::worldScale() const {
    if (!parent_) return local_scale_;
    // World rotation taken out of the world matrix leaves the scale on the diagonal.
    Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorld();
    return {m.m00, m.m11, m.m22};
}

// Changed runs twice: the first OnPlacementChanged sees the new position with the old rotation.
void Transform::SetPlacement(Vector3 p, Quaternion q) {
    set_position(p);
    set_rotation(q);
}

void Transform::Translate(Vector3 translation, RelativeTo relativeTo) {
    if (relativeTo == RelativeTo::World) {
        set_position(position() + translation);
    } else {
        // Only rotation is applied, so the object's scale does not stretch the distance.
        set_position(position() + DirectionToWorld(translation));
    }
}

void Transform::Translate(Vector3 translation, const Transform* relativeTo) {
    if (relativeTo) {
        set_position(position() + relativeTo->DirectionToWorld(translation));
    } else {
        set_position(position() + translation);
    }
}

void Transform::Rotate(Vector3 eulers, RelativeTo relativeTo) {
    Quaternion e = Quaternion::Euler(eulers);
    if (relativeTo == RelativeTo::Local) {
        // Multiplying on the right turns about the object's own axes; the world branch multiplies
        // on the left to turn about world axes.
        set_localRotation(local_rotation_ * e);
    } else {
        set_rotation(e * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, RelativeTo relativeTo) {
    if (relativeTo == RelativeTo::Local) {
        set_localRotation(local_rotation_ * Quaternion::FromAxisAngle(angle, axis));
    } else {
        set_rotation(Quaternion::FromAxisAngle(angle, axis) * rotation());
    }
}

void Transform::Orbit(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::FromAxisAngle(angle, axis);
    // The offset from the pivot is turned, then added back: a half turn about Y around (1,0,0)
    // takes (2,0,0) to (0,0,0). The same turn is then applied to the rotation.
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 dir = worldPosition - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (dir.lengthSquared() < 1e-12f) return;
    set_rotation(Quaternion::Facing(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    if (!ancestor) return false;
    // The climb starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse self-parenting.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= children_.size()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

std::vector<Transform*>* Transform::SiblingList() const {
    if (parent_) return &parent_->children_;
    return World::Get().RootList(this);
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    // Setting the same parent again does nothing, so the sibling position is kept and no hook
    // runs.
    if (parent == parent_) return;
    SceneObject* go = sceneObject();
    if (!go || go->destroying_ || IsDestroyed()) return;
    if (parent && (parent->IsDestroyed() || !parent->sceneObject() || parent->sceneObject()->destroying_)) {
        Log::Error("SetParent: the new parent is destroyed.");
        return;
    }
    // A cycle would make the climbs to the root, such as localToWorld, never end.
    if (parent && parent->IsChildOf(this)) {
        Log::Error(Format("SetParent: '{0}' cannot become a child of itself or of its own descendant.", go->name()));
        return;
    }
    World& w = World::Get();
    Transform* oldParent = parent_;
    OnParentChanging();
    // World values are read before unlinking, because they depend on the old parent chain.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = worldScale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        w.RemoveRoot(this);
    }
    parent_ = parent;
    SceneVersion::Bump();
    if (parent) {
        parent->children_.push_back(this);
        // The subtree joins the parent's scene.
        int scene = parent->sceneObject()->scene_;
        // Reused: cells of a recycling list change parents every few frames. No hook runs in
        // this loop, so one list serves.
        static auto* scratch = new std::vector<Transform*>();
        std::vector<Transform*>& stack = *scratch;
        stack.assign(1, this);
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->sceneObject()->scene_ = scene;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    } else {
        w.AddRoot(this);
    }

    if (keepWorldPlacement) {
        if (parent) {
            // Fields are written directly, not through setters, so Changed runs once, after all
            // three are final.
            local_position_ = parent->PointToLocal(wp);
            local_rotation_ = (Quaternion::Inverse(parent->rotation()) * wr).normalized();
            Vector3 ps = parent->worldScale();
            // A zero parent scale gives 0 instead of dividing by zero; otherwise world 6 under
            // parent 2 becomes local 3.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
            local_scale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            local_position_ = wp;
            local_rotation_ = wr;
            local_scale_ = ws;
        }
    }
    // Links and placement are final from here on, so hooks see the finished move.
    Changed();
    OnParentChanged(oldParent, keepWorldPlacement);
    w.RefreshActive(go);
    w.FlushIfIdle();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    std::size_t start = 0;
    // The bound includes path.size() so a trailing slash yields one last empty part: "a/" returns
    // null once "a" is found, while "a/b" ends with start at 4, past its size of 3. An empty path
    // returns this transform.
    while (current && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        if (part.empty()) {
            if (path.empty()) return const_cast<Transform*>(current);
            return nullptr;
        }
        const Transform* next = nullptr;
        for (Transform* child : current->children_)
            if (child->sceneObject() && child->sceneObject()->name() == part) {
                // There is no backtracking: if the first child named "a" lacks "b", "a/b" fails
                // even when a second "a" has it.
                next = child;
                break;
            }
        current = next;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

int Transform::siblingIndex() const {
    auto* list = SiblingList();
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::set_siblingIndex(int index) {
    auto* list = SiblingList();
    if (!list || list->empty()) return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    // Removed before clamping, so the index counts the list without this transform: in A, B, C,
    // moving A to 2 gives B, C, A.
    list->erase(it);
    int clamped = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + clamped, this);
    SceneVersion::Bump();
    Changed();
    OnSiblingOrderChanged();
}

void Transform::MoveToBack() {
    auto* list = SiblingList();
    // The size still counts this transform, so it is one past the last valid slot, and the clamp
    // turns it into an append.
    if (list) set_siblingIndex(static_cast<int>(list->size()));
}

void Transform::ReleaseChildren() {
    // A copy is needed because each SetParent call erases from children_ during the loop.
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
