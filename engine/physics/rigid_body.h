#pragma once
// A body: the colliders of its object and of the objects below it (down to the next body)
// move with it, and trigger contacts are reported only for pairs with a body on at least one
// side. Two colliders of one body never touch each other.
//
// This layer has no dynamics: nothing pushes or drops a body, every body goes where its
// Transform puts it, which is what a kinematic body without gravity does. The two flags keep
// what code sets (a trigger volume's body is set kinematic, without gravity).
#include <memory>

#include "engine/object/scene_object.h"

namespace engine {

class RigidBody : public Component {
public:
    RigidBody() = default;

    bool kinematic() const noexcept { return kinematic_; }
    void set_kinematic(bool v) noexcept { kinematic_ = v; }
    bool usesGravity() const noexcept { return gravity_; }
    void set_usesGravity(bool v) noexcept { gravity_ = v; }

    std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new RigidBody(*this)); }

protected:
    RigidBody(const RigidBody&) = default;

private:
    bool kinematic_ = true;
    bool gravity_ = false;
};

}  // namespace engine
