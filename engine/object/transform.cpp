#include "engine/object/transform.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/world.h"

namespace engine {

using detail::World;

Transform::Transform() = default;
Transform::Transform(const Transform& other)
    : Component(other),
      local_position_(other.local_position_),
      local_rotation_(other.local_rotation_),
      local_scale_(other.local_scale_) {}
Transform::~Transform() = default;

void Transform::Changed() {
    hasChanged = true;
    OnTransformChanged();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(local_position_, local_rotation_, local_scale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(local_position_) : local_position_;
}

void Transform::set_position(Vector3 p) {
    local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * local_rotation_).normalized() : local_rotation_;
}

void Transform::set_rotation(Quaternion q) {
    q = q.normalized();
    local_rotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q;
    Changed();
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return local_scale_;
    // World rotation taken out of the world matrix leaves the scale on the diagonal.
    Matrix4x4 m = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
    return {m.m00, m.m11, m.m22};
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    set_position(p);
    set_rotation(q);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    if (relativeTo == Space::World) {
        set_position(position() + translation);
    } else {
        set_position(position() + TransformDirection(translation));
    }
}

void Transform::Translate(Vector3 translation, const Transform* relativeTo) {
    if (relativeTo) {
        set_position(position() + relativeTo->TransformDirection(translation));
    } else {
        set_position(position() + translation);
    }
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    Quaternion e = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        set_localRotation(local_rotation_ * e);
    } else {
        set_rotation(e * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        set_localRotation(local_rotation_ * Quaternion::AngleAxis(angle, axis));
    } else {
        set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 dir = worldPosition - position();
    if (dir.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    if (!ancestor) return false;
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

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    GameObject* go = gameObject();
    if (!go || go->destroying_ || IsDestroyed()) return;
    if (parent && (parent->IsDestroyed() || !parent->gameObject() || parent->gameObject()->destroying_)) {
        Log::Error("SetParent: the new parent is destroyed.");
        return;
    }
    if (parent && parent->IsChildOf(this)) {
        Log::Error(Format("SetParent: '{0}' cannot become a child of itself or of its own descendant.", go->name()));
        return;
    }
    World& w = World::Get();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        w.RemoveRoot(this);
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        // The subtree joins the parent's scene.
        int scene = parent->gameObject()->scene_;
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->scene_ = scene;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    } else {
        w.AddRoot(this);
    }

    if (worldPositionStays) {
        if (parent) {
            local_position_ = parent->InverseTransformPoint(wp);
            local_rotation_ = (Quaternion::Inverse(parent->rotation()) * wr).normalized();
            Vector3 ps = parent->lossyScale();
            auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
            local_scale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            local_position_ = wp;
            local_rotation_ = wr;
            local_scale_ = ws;
        }
    }
    Changed();
    w.RefreshActive(go);
    w.FlushIfIdle();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    std::size_t start = 0;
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
            if (child->gameObject() && child->gameObject()->name() == part) {
                next = child;
                break;
            }
        current = next;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    auto* list = SiblingList();
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    auto* list = SiblingList();
    if (!list || list->empty()) return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    list->erase(it);
    int clamped = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + clamped, this);
    Changed();
}

void Transform::SetAsLastSibling() {
    auto* list = SiblingList();
    if (list) SetSiblingIndex(static_cast<int>(list->size()));
}

void Transform::DetachChildren() {
    std::vector<Transform*> kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
