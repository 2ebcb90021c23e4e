/*
 * Works out the design size that fits the current screen and the time a particle tree needs to
 * play out, keeping no state between calls.
 */
#include "boot/common_util.h"

#include <algorithm>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/particle_system.h"
#include "ui/layout/screen_adaptation.h"

namespace vorne {

void CommonUtil::GetScreenAcept(float& width, float& height) {
    // One rule for the fitters and the scripts' helpers alike.
    const engine::Vector2 s = DesignScreenSize();
    width = s.x;
    height = s.y;
}

float CommonUtil::GetParticleLength(const engine::Transform* transform) {
    if (!transform || transform->IsDestroyed()) return 0.0f;
    const engine::SceneObject* root = transform->sceneObject();
    if (!root) return 0.0f;
    float result = 0.0f;
    for (const engine::ParticleSystem* p : root->FindAllInSubtree<engine::ParticleSystem>(false)) {
        if (!p->emissionEnabled()) continue;
        if (p->loop()) return -1.0f;
        // With delay 0.5, duration 2 and lifetime 3 this gives 3.5. Without an emission rate the
        // duration drops out, so duration 5 with the same delay and lifetime still gives 3.5.
        const float length = p->emissionRate() <= 0 ? p->startDelay() + p->startLifetime()
                                                    : p->startDelay() + std::max(p->duration(), p->startLifetime());
        result = std::max(result, length);
    }
    return result;
}

}  // namespace vorne
