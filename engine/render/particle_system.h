#pragma once
// Particle systems, simulated without randomness so that counts and positions are exact.
//
// Playing: after `startDelay` seconds, emission begins; the k-th particle (k = 1, 2, ...) is born
// k / emissionRate seconds after emission began, at the system's world position, moving along the
// object's forward axis at `startSpeed`, with `startSize` and `startColor`; it lives
// `startLifetime` seconds (it is gone once its age reaches the lifetime). A looping system emits
// for as long as it plays; otherwise emission ends after `duration` seconds (a birth exactly at
// the end still happens) and the system stops playing once its last particle is gone. Births past
// `maxParticles` live particles are skipped.
//
// Time: the animation phase of every frame steps each system on an object active in the
// hierarchy by the frame's delta (scaled, or unscaled with useUnscaledTime) times
// `simulationSpeed`. A system with autoPlay (the default) that was never played, stopped or
// paused starts playing in the first frame it is stepped. Simulate() steps by hand.
//
// Stop ends emission at once (isPlaying becomes false); the particles alive keep ageing unless
// the stop also clears them. Pause freezes everything until Play. Play on a stopped system
// starts over (time, delay and emission count from zero); the particles still alive stay.
// Play, Stop, Pause and Clear act on the systems in the object's children too unless told not
// to. Main thread only.
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/renderer.h"

namespace engine {

namespace detail {
// The animation phase's step of every system.
void StepParticleSystems(float scaledDelta, float unscaledDelta);
}

class ParticleSystem : public Cloneable<ParticleSystem, Component> {
public:
    struct Particle {
        Vector3 origin;    // world position at birth
        Vector3 velocity;  // world units per second
        double born = 0;   // simulation clock at birth
        float size = 1;
        Color color{1, 1, 1, 1};
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    float duration() const noexcept { return duration_; }
    void set_duration(float s) noexcept { duration_ = s > 0.05f ? s : 0.05f; }
    bool loop() const noexcept { return loop_; }
    void set_loop(bool on) noexcept { loop_ = on; }
    float startDelay() const noexcept { return start_delay_; }
    void set_startDelay(float s) noexcept { start_delay_ = s > 0 ? s : 0; }
    float startLifetime() const noexcept { return lifetime_; }
    void set_startLifetime(float s) noexcept { lifetime_ = s > 0 ? s : 0; }
    float startSpeed() const noexcept { return speed_; }
    void set_startSpeed(float v) noexcept { speed_ = v; }
    float startSize() const noexcept { return size_; }
    void set_startSize(float v) noexcept { size_ = v; }
    Color startColor() const noexcept { return color_; }
    void set_startColor(Color c) noexcept { color_ = c; }
    // Particles per second; 0 emits nothing.
    float emissionRate() const noexcept { return rate_; }
    void set_emissionRate(float r) noexcept { rate_ = r > 0 ? r : 0; }
    // The emission switch: while off the system plays on but no particle is born (births due
    // meanwhile are not caught up once it is on again). On by default.
    bool emissionEnabled() const noexcept { return emission_on_; }
    void set_emissionEnabled(bool on) noexcept { emission_on_ = on; }
    float simulationSpeed() const noexcept { return sim_speed_; }
    void set_simulationSpeed(float s) noexcept { sim_speed_ = s > 0 ? s : 0; }
    int maxParticles() const noexcept { return max_particles_; }
    void set_maxParticles(int n) noexcept { max_particles_ = n > 0 ? n : 0; }
    bool autoPlay() const noexcept { return auto_play_; }
    void set_autoPlay(bool on) noexcept { auto_play_ = on; }
    bool useUnscaledTime() const noexcept { return unscaled_; }
    void set_useUnscaledTime(bool on) noexcept { unscaled_ = on; }

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Adds `count` particles now (age 0), playing or not.
    void Emit(int count);
    // Steps this system by `seconds` of its own time (simulationSpeed is not applied).
    void Simulate(float seconds);

    bool isPlaying() const noexcept { return playing_; }
    bool isPaused() const noexcept { return paused_; }
    bool isStopped() const noexcept { return !playing_ && !paused_; }
    bool isEmitting() const noexcept { return playing_ && !emission_done_; }
    // Playing, paused or with particles alive.
    bool IsAlive() const noexcept { return playing_ || paused_ || !particles_.empty(); }
    int particleCount() const noexcept { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle of emission (0 during the delay).
    float time() const;
    const std::vector<Particle>& particles() const noexcept { return particles_; }
    Vector3 PositionOf(const Particle& p) const {
        return p.origin + p.velocity * static_cast<float>(clock_ - p.born);
    }

private:
    friend void detail::StepParticleSystems(float, float);
    void Step(double dt);
    template <class F>
    void ForTree(bool withChildren, F&& f);

    float duration_ = 5.0f;
    bool loop_ = true;
    float start_delay_ = 0.0f;
    float lifetime_ = 5.0f;
    float speed_ = 5.0f;
    float size_ = 1.0f;
    Color color_{1, 1, 1, 1};
    float rate_ = 10.0f;
    float sim_speed_ = 1.0f;
    int max_particles_ = 1000;
    bool auto_play_ = true;
    bool unscaled_ = false;
    bool emission_on_ = true;

    bool touched_ = false;  // played, stopped or paused at least once
    bool playing_ = false;
    bool paused_ = false;
    bool emission_done_ = false;
    double clock_ = 0;         // simulation seconds since the system first played
    double delay_left_ = 0;
    double emit_origin_ = 0;   // clock at which the current emission began
    long long emitted_ = 0;    // births counted since emission began (kept or skipped)
    std::vector<Particle> particles_;
};

// Draws the particles of the ParticleSystem on its object as squares facing the camera.
class ParticleRenderer : public Cloneable<ParticleRenderer, Renderer> {
public:
    ParticleRenderer() = default;
    Bounds worldBounds() const override;
    bool BuildGeometry(int slot, const DrawView& view, DrawGeometry& out) const override;
};

}  // namespace engine
