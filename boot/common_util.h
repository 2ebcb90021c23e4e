#pragma once
// CommonUtil: the screen size in design units and the play length of a particle effect. Not
// exposed to the scripts. Main thread only.
namespace engine {
class Transform;
}

namespace vorne {

class CommonUtil {
public:
    // The 1280 x 720 design rectangle grown along one axis to the screen's aspect, never shrunk
    // (a screen without height reads as the design aspect).
    static void GetScreenAcept(float& width, float& height);
    // The longest play length among the particle systems of the tree on active objects (start
    // delay plus the longer of duration and lifetime; delay plus lifetime for one that emits at
    // no rate); systems whose emission is off are passed over; -1 as soon as one loops; 0 for
    // none or a null transform.
    static float GetParticleLength(const engine::Transform* transform);
};

}  // namespace vorne
