#pragma once
// Trigger contacts, reported at the fixed step (after FixedUpdate) to every component that
// also derives from TriggerListener, on the object of each collider of the pair and, when the
// collider belongs to a body on another object, on the body's object too.
//
//   class Door : public LiveComponent, public TriggerListener {
//       void OnTriggerEntered(Collider& other) override { ... }
//   };
//
// A pair is in contact while both colliders are live, at least one is a trigger, at least one
// has a RigidBody (not the same one), both are 3D or both 2D, and their shapes overlap. In each
// fixed step, first every pair that ended gets OnTriggerExited, then every pair in contact gets
// OnTriggerEntered (its first step) or OnTriggerStaying (each later step); pairs go in the
// order their colliders were created, the earlier-created collider's side first.
//
// A pair ends when the shapes part, a collider is disabled or its object deactivated, or the
// trigger flag goes: both sides then hear OnTriggerExited. A destroyed collider ends its pairs
// silently: its partner hears no exit, as there is no collider left to name. Listeners on an
// inactive object, and disabled components, hear nothing. Each call is guarded like any hook;
// Time::frameTime() reads the fixed step inside them.
namespace engine {

class Collider;

class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEntered(Collider& /*other*/) {}
    virtual void OnTriggerStaying(Collider& /*other*/) {}
    virtual void OnTriggerExited(Collider& /*other*/) {}
};

}  // namespace engine
