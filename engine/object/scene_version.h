#pragma once
// One counter for the whole scene that moves on every change that can alter what a walk over an
// object tree meets: parents and children, sibling order, components added or destroyed,
// objects made active or inactive, renderers enabled, material slots filled or made own, and
// the engine's reset. Caches of tree queries keep the value they were built at and drop what
// they hold once it moves. Placement changes do not move it. Main thread only.
#include <cstdint>

namespace engine {

class SceneVersion {
public:
    static std::uint64_t current() noexcept { return value_; }
    static void Bump() noexcept { ++value_; }

private:
    static inline std::uint64_t value_ = 1;
};

}  // namespace engine
