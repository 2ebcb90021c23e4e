#pragma once
// ParticleSystemStop: the life time an effect's scripts read and write on its object; no
// behaviour of its own.
#include "engine/object/scene_object.h"

namespace vorne {

class ParticleSystemStop : public engine::Cloneable<ParticleSystemStop> {
public:
    ParticleSystemStop() = default;
    ParticleSystemStop(const ParticleSystemStop&) = default;

    float LifeTime = 0.0f;
};

}  // namespace vorne
