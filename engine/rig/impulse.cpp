/*
 * Turns started impulses into one displacement for a listener. CreateEvent stores a definition,
 * position, velocity and start time in the single shared ImpulseManager; SignalAt drops finished
 * events and sums the rest, each scaled by shape, gain and distance. Events hold no running state:
 * their strength is worked out from the clock at each query, so several listeners can ask without
 * disturbing one another.
 */
#include "engine/rig/impulse.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math_util.h"
#include "engine/math/smooth_damp.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"

namespace engine::rig {

namespace {
constexpr float kTwoPi = MathUtil::kPi * 2.0f;
double Now() { return static_cast<double>(Time::scaledElapsed()); }
}  // namespace

float ShapeSignal(ImpulseShape shape, float t) {
    // The negated comparisons also send NaN to 0.
    if (!(t > 0.0f) || !(t < 1.0f)) return 0.0f;
    switch (shape) {
        case ImpulseShape::Bump: return std::sin(MathUtil::kPi * t);
        case ImpulseShape::Recoil: {
            if (t < 0.1f) return std::sin(MathUtil::kPi * 0.5f * t / 0.1f);
            // The kick peaks at t = 0.1, then falls as a square: t = 0.55 gives u = 0.5 and a
            // value of 0.25.
            float u = 1.0f - (t - 0.1f) / 0.9f;
            return u * u;
        }
        case ImpulseShape::Rumble: return std::sin(kTwoPi * 4.0f * t) * (1.0f - t);
        case ImpulseShape::Explosion: {
            if (t < 0.1f) return t / 0.1f;
            float s = (t - 0.1f) / 0.9f;
            float fade = 1.0f - s;
            // The cosine is 1 at s = 0, so it meets the end of the linear rise without a jump.
            return std::cos(kTwoPi * 3.0f * s) * fade * fade;
        }
    }
    return 0.0f;
}

bool ImpulseDefinition::CreateEvent(Vector3 position, Vector3 velocity) const {
    if (!IsFinite(position) || !IsFinite(velocity)) return false;
    if (!(duration > 0.0f) || !std::isfinite(duration)) return false;
    // The event holds its own copy of the definition, so later edits to the source leave a running
    // impulse unchanged.
    ImpulseManager::Get().Add(ImpulseEvent{*this, position, velocity, Now()});
    return true;
}

ImpulseManager& ImpulseManager::Get() {
    static ImpulseManager manager;
    return manager;
}

void ImpulseManager::Add(ImpulseEvent event) {
    events_.push_back(std::move(event));
    ++created_;
}

void ImpulseManager::Prune(double now) {
    events_.erase(std::remove_if(events_.begin(), events_.end(),
                                 [now](const ImpulseEvent& e) {
                                     // Also drops events "from the future" left by a clock reset.
                                     double age = now - e.startTime;
                                     // An event less than a second ahead of the clock is kept but
                                     // silent, because its time clamps to 0; at an age of -1.5 it
                                     // is dropped.
                                     return age > e.definition.duration || age < -1.0;
                                 }),
                  events_.end());
}

std::size_t ImpulseManager::runningCount() {
    Prune(Now());
    return events_.size();
}

Vector3 ImpulseManager::SignalAt(Vector3 position, int channelMask) {
    double now = Now();
    Prune(now);
    Vector3 sum;
    if (!IsFinite(position)) return sum;
    for (const ImpulseEvent& e : events_) {
        const ImpulseDefinition& d = e.definition;
        if ((d.channelMask & channelMask) == 0) continue;
        float t = static_cast<float>((now - e.startTime) / d.duration);
        float freq = std::isfinite(d.frequencyGain) && d.frequencyGain > 0.0f ? d.frequencyGain : 1.0f;
        // A frequencyGain of 2 finishes the shape halfway through the duration, and the rest is
        // silent.
        float s = ShapeSignal(d.shape, MathUtil::Clamp01(t * freq));
        if (s == 0.0f) continue;
        float dist = Vector3::Distance(position, e.position);
        float reach = 1.0f;
        if (dist > d.impactRadius) {
            // With the default radius 100 and dissipation 1000, a listener 600 away gets 1 - 500 /
            // 1000 = 0.5. A dissipation of 0 cuts off sharply at the radius.
            reach = d.dissipationDistance > 0.0f ? 1.0f - (dist - d.impactRadius) / d.dissipationDistance : 0.0f;
            if (reach <= 0.0f) continue;
        }
        float gain = std::isfinite(d.amplitudeGain) ? d.amplitudeGain : 0.0f;
        sum = sum + e.velocity * (s * gain * reach);
    }
    return IsFinite(sum) ? sum : Vector3::zero();
}

bool ImpulseSource::GenerateImpulse(Vector3 velocity) {
    Transform* t = transform();
    return definition.CreateEvent(t ? t->position() : Vector3::zero(), velocity);
}

}  // namespace engine::rig
