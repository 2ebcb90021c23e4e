/*
 * Simulates particle systems on a per-system clock and draws them as camera-facing squares.
 * Constructors enter each system in a registry, which StepParticleSystems walks to start autoplay
 * systems and advance the active ones. Step removes expired particles, then works out from the
 * emission's elapsed time how many births are due and adds the new ones. Particles store only
 * their birth state; PositionOf derives the place from their age, so nothing moves them step by
 * step.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/object/transform.h"
#include "engine/render/frame_draw.h"

namespace engine {

namespace {

std::vector<ParticleSystem*>& Registry() {
    // Allocated once and not freed, so the destructor can still reach the list during program
    // shutdown.
    static auto* r = new std::vector<ParticleSystem*>();
    return *r;
}

// Counting births from a product of float seconds and a rate: a hair of tolerance so that 10
// steps of 0.1 s at 10 per second give 10 births, not 9.
constexpr double kBirthTolerance = 1e-6;

}  // namespace

ParticleSystem::ParticleSystem() {
    Registry().push_back(this);
    detail::EnsureRenderHooks();
}

// Copies settings only: the new system starts with no particles, a clock at zero and touched_
// false, so autoplay applies to it afresh. It must register itself, since the default constructor
// does not run for a copy.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Cloneable<ParticleSystem, Component>(o),
      duration_(o.duration_),
      loop_(o.loop_),
      start_delay_(o.start_delay_),
      lifetime_(o.lifetime_),
      speed_(o.speed_),
      size_(o.size_),
      color_(o.color_),
      rate_(o.rate_),
      sim_speed_(o.sim_speed_),
      max_particles_(o.max_particles_),
      auto_play_(o.auto_play_),
      unscaled_(o.unscaled_),
      emission_on_(o.emission_on_) {
    Registry().push_back(this);
}

ParticleSystem::~ParticleSystem() {
    // Without this the registry would keep a dangling pointer for the next frame's step.
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren || !sceneObject()) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : sceneObject()->FindAllInSubtree<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.touched_ = true;
        // Resuming returns before the resets below, so emission goes on from where it was frozen.
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        if (p.playing_) return;
        p.playing_ = true;
        p.emission_done_ = false;
        p.delay_left_ = p.start_delay_;
        // The clock is not reset on a restart, because living particles measure their age by it.
        // Moving the origin to the end of the delay restarts the emission time instead.
        p.emit_origin_ = p.clock_ + p.delay_left_;
        p.emitted_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& p) {
        p.touched_ = true;
        p.playing_ = false;
        p.paused_ = false;
        // Particles left alive still age, since Step goes on while the list is not empty.
        p.emission_done_ = true;
        if (clear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.touched_ = true;
        if (p.playing_ || !p.particles_.empty()) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

// These births are not counted in emitted_, so they do not use up scheduled ones; the emission
// switch is not consulted either. The particle limit still applies, and the surplus is dropped.
void ParticleSystem::Emit(int count) {
    Transform* t = transform();
    Vector3 at = t ? t->position() : Vector3();
    Vector3 dir = t ? t->forward() : Vector3::forward();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles_; ++i)
        particles_.push_back({at, dir * speed_, clock_, size_, color_});
}

void ParticleSystem::Simulate(float seconds) {
    // Does not set touched_, so stepping by hand leaves a later automatic start possible.
    if (std::isfinite(seconds) && seconds > 0) Step(seconds);
}

float ParticleSystem::time() const {
    if (!playing_ && !paused_) return 0.0f;
    // Negative during the start delay, as the origin then lies ahead of the clock. With a duration
    // of 5, an elapsed 11.5 reads 1.5 when looping and 5 otherwise.
    double e = clock_ - emit_origin_;
    if (e <= 0) return 0.0f;
    if (loop_) return static_cast<float>(std::fmod(e, static_cast<double>(duration_)));
    return static_cast<float>(std::min(e, static_cast<double>(duration_)));
}

void ParticleSystem::Step(double dt) {
    if (paused_ || dt <= 0) return;
    if (!playing_ && particles_.empty()) return;
    clock_ += dt;
    // Age first: a particle is gone once its age reaches its lifetime.
    double life = lifetime_;
    // The lifetime is read from the setting, not stored per particle, so changing it also affects
    // those alive. Removing first frees room under the particle limit for this step's births.
    std::erase_if(particles_, [&](const Particle& p) { return clock_ - p.born >= life; });
    if (playing_ && !emission_done_) {
        double e = clock_ - emit_origin_;
        if (e >= 0) {
            // Capping at the duration keeps a long last step from adding births: at 10 per second
            // for 1 second, the count stops at 10 even if the step ends at 1.3.
            double window = loop_ ? e : std::min(e, static_cast<double>(duration_));
            // The total due since emission began, not the number for this step, so rounding does
            // not build up. At 10 per second, a first step to 0.25 gives 2, and a step to 0.5
            // gives 5, adding births 3 to 5.
            long long target = rate_ > 0 ? static_cast<long long>(std::floor(window * rate_ + kBirthTolerance)) : 0;
            // Read once per step, so all births in it share the object's present position and
            // direction, even when their birth times differ.
            Transform* t = transform();
            Vector3 at = t ? t->position() : Vector3();
            Vector3 vel = (t ? t->forward() : Vector3::forward()) * speed_;
            // With emission off the loop starts past its end and adds nothing, while emitted_
            // still advances below; that is why missed births are not caught up.
            for (long long k = emission_on_ ? emitted_ + 1 : target + 1; k <= target; ++k) {
                double born = emit_origin_ + static_cast<double>(k) / rate_;
                // The birth tolerance can count a particle a hair early; the clamp keeps its age
                // from being negative.
                if (born > clock_) born = clock_;
                if (clock_ - born >= life) continue;  // born and gone within this step
                if (static_cast<int>(particles_.size()) >= max_particles_) continue;
                particles_.push_back({at, vel, born, size_, color_});
            }
            if (target > emitted_) emitted_ = target;
            if (!loop_ && e >= duration_) emission_done_ = true;
        }
    }
    // Waits for the last particle, so a system that does not loop still counts as playing after
    // its emission has ended.
    if (playing_ && emission_done_ && particles_.empty()) playing_ = false;
}

void detail::StepParticleSystems(float scaledDelta, float unscaledDelta) {
    // Systems made during the step wait for the next frame.
    std::vector<ParticleSystem*> all = Registry();
    // Weak references are taken before anything is stepped, so a system destroyed during the loop
    // reads null and is skipped.
    std::vector<Ref<ParticleSystem>> keep(all.begin(), all.end());
    for (auto& ref : keep) {
        ParticleSystem* p = ref.get();
        if (!p) continue;
        SceneObject* go = p->sceneObject();
        if (!go || !go->activeInTree()) continue;
        // Comes after the active check, so an inactive system does not start until its object is
        // active. Children are left out because each system is in the registry and decides for
        // itself.
        if (p->auto_play_ && !p->touched_) p->Play(false);
        double dt = static_cast<double>(p->unscaled_ ? unscaledDelta : scaledDelta) * p->sim_speed_;
        p->Step(dt);
    }
}

Bounds ParticleRenderer::worldBounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    Transform* t = transform();
    if (!ps || ps->particles().empty()) return Bounds(t ? t->position() : Vector3(), Vector3());
    // Starts from a particle's position, so the box does not take in the object's own position
    // when the particles have moved away from it.
    Bounds b(ps->PositionOf(ps->particles()[0]), Vector3());
    for (const auto& p : ps->particles()) {
        Vector3 c = ps->PositionOf(p);
        Vector3 h(p.size * 0.5f, p.size * 0.5f, p.size * 0.5f);
        b.Grow(c - h);
        b.Grow(c + h);
    }
    return b;
}

bool ParticleRenderer::BuildGeometry(int, const DrawView& view, DrawGeometry& out) const {
    out.Clear();
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->particles().empty()) return false;
    for (const auto& p : ps->particles()) {
        Vector3 c = ps->PositionOf(p);
        // The camera's right and up axes, scaled to half the size, give corners that face the view
        // whatever the object's rotation.
        Vector3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
        // Clockwise as the camera sees it: bottom left, top left, top right, bottom right.
        out.AddQuad({c - r - u, p.color, {0, 0}}, {c - r + u, p.color, {0, 1}}, {c + r + u, p.color, {1, 1}},
                    {c + r - u, p.color, {1, 0}});
    }
    return true;
}

}  // namespace engine
