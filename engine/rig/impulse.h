#pragma once
// Impulses: short displacements that shake the virtual cameras listening for them.
//
// An ImpulseDefinition says how one impulse plays: the shape of its signal over its duration,
// its gains and how far it carries. CreateEvent starts one impulse at a position with a
// velocity (the direction and size of the push); the ImpulseManager keeps every running
// impulse and, asked at a listener's position, sums their displacements at the current time.
// An ImpulseListener on a virtual camera's object adds that sum to the camera's state, so the
// shake is applied after damping. ImpulseManager::Get().Clear() drops every running impulse at
// once. Time is the engine's scaled time. Main thread only.
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace engine::rig {

// The signal over an impulse's normalised time t in [0, 1]; each is 0 at both ends.
enum class ImpulseShape {
    Bump = 0,       // one smooth push out and back
    Recoil = 1,     // a sharp kick that settles slowly
    Rumble = 2,     // several fading swings
    Explosion = 3,  // a sharp kick, then fading swings
};

// The signal value of a shape at normalised time t (0 outside [0, 1]).
float ShapeSignal(ImpulseShape shape, float t);

class ImpulseDefinition {
public:
    ImpulseShape shape = ImpulseShape::Bump;
    float duration = 0.2f;  // seconds
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    int channelMask = 1;
    // Full strength within impactRadius of the event; fading to nothing over a further
    // dissipationDistance.
    float impactRadius = 100.0f;
    float dissipationDistance = 1000.0f;

    // Starts one impulse now. A non-finite position or velocity, or a duration that is not
    // positive and finite, starts nothing (returns false).
    bool CreateEvent(Vector3 position, Vector3 velocity) const;
};

struct ImpulseEvent {
    ImpulseDefinition definition;
    Vector3 position;
    Vector3 velocity;
    double startTime = 0;
};

class ImpulseManager {
public:
    static ImpulseManager& Get();

    void Add(ImpulseEvent event);
    // Sum of the displacements of the running impulses heard on these channels at a position,
    // now. Ended impulses are dropped.
    Vector3 SignalAt(Vector3 position, int channelMask = -1);
    // Drops every running impulse.
    void Clear() { events_.clear(); }
    std::size_t runningCount();
    // Impulses created since the process started (or the last ResetCounters), for tests.
    int createdCount() const noexcept { return created_; }
    void ResetCounters() noexcept { created_ = 0; }

private:
    void Prune(double now);
    std::vector<ImpulseEvent> events_;
    int created_ = 0;
};

// A component that emits its definition's impulses from its object's position.
class ImpulseSource : public Cloneable<ImpulseSource> {
public:
    ImpulseSource() = default;
    ImpulseDefinition definition;
    Vector3 defaultVelocity{0.0f, -1.0f, 0.0f};
    bool GenerateImpulse() { return GenerateImpulse(defaultVelocity); }
    bool GenerateImpulse(Vector3 velocity);
};

// On a virtual camera's object: the camera shakes with the impulses it hears.
class ImpulseListener : public Cloneable<ImpulseListener> {
public:
    ImpulseListener() = default;
    int channelMask = 1;
    float gain = 1.0f;
};

}  // namespace engine::rig
