#pragma once
// What a virtual camera hands the brain each step: a pose and a lens. The stages of a virtual
// camera (its body, then its aim, then its impulse listener) refine one CameraState in turn.
#include <memory>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::rig {

class VirtualCamera;

// The lens a virtual camera asks for. The brain writes it into the engine camera.
struct Lens {
    float fieldOfView = 60.0f;      // vertical, degrees (perspective)
    float orthographicSize = 5.0f;  // half the view height in world units (orthographic)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float dutch = 0.0f;             // roll about the view axis, degrees
    bool orthographic = false;

    // Blend of two lenses; the orthographic flag switches at the middle.
    static Lens Lerp(const Lens& a, const Lens& b, float t);
    // Out-of-range values pulled back into what a camera accepts (NaN takes the fallback's).
    Lens Sanitised(const Lens& fallback) const;
};

struct CameraState {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Lens lens;
    // The point the camera aims at, when it has one (the composer frames it).
    bool hasLookAt = false;
    Vector3 lookAtPoint;
    // Displacement added by impulses after the stages ran (kept apart so that damping does not
    // smooth the shake away).
    Vector3 impulseOffset;

    Vector3 finalPosition() const { return position + impulseOffset; }
    // The rotation with the lens's dutch roll applied.
    Quaternion finalRotation() const;
    bool IsFinite() const;
};

// A placing stage: where the camera stands (and, for some, which way it faces).
class Body {
public:
    virtual ~Body() = default;
    // previousValid false: no damping this step, the stage snaps to its goal.
    virtual void Place(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) = 0;
    virtual std::unique_ptr<Body> Copy() const = 0;
};

// A turning stage: which way the camera faces.
class Aim {
public:
    virtual ~Aim() = default;
    virtual void Turn(VirtualCamera& vcam, CameraState& state, float deltaTime, bool previousValid) = 0;
    virtual std::unique_ptr<Aim> Copy() const = 0;
};

}  // namespace engine::rig
