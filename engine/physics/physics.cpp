/*
 * Answers ray, line and sphere casts by asking the colliders one after another, and reports which
 * trigger pairs began, kept or ended contact. The casts go through Nearest or Collect, which
 * filter with Wanted and leave the geometry to the collider. RunTriggerPass rebuilds the set of
 * touching pairs, compares it with the set kept in State from the pass before, and hands the
 * differences to Deliver. EnsureTriggerPass hooks that pass into the physics phase. The cast
 * setting and the contacts live in the one State behind S().
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shape_math.h"
#include "engine/physics/trigger_listener.h"
#include "engine/runtime/player.h"

namespace engine {

namespace {

struct Contact {
    Ref<Collider> a, b;  // a was created first
};

struct State {
    bool castsHitTriggers = true;
    bool passInstalled = false;
    // Keyed by the two instance ids, lower first: ids grow with creation, so the map walks
    // pairs in the order their colliders were made.
    std::map<std::pair<int, int>, Contact> contacts;
};

State& S() {
    static auto* s = new State();
    return *s;
}

// Layer i passes when bit i of the mask is set: kDefaultLayers has bit 2 clear, so a collider on
// layer 2 is skipped. The mask is unsigned so that shifting an all-ones mask brings in zeros.
bool Wanted(const Collider* c, bool flat, unsigned mask, TriggerHits triggers) {
    if (!c || c->flat() != flat || !c->isLive()) return false;
    if (!((mask >> c->layer()) & 1u)) return false;
    if (c->trigger()) {
        if (triggers == TriggerHits::Ignore) return false;
        if (triggers == TriggerHits::FollowSetting && !S().castsHitTriggers) return false;
    }
    return true;
}

// Every wanted collider's own answer, in creation order.
template <class Hit, class Cast>
std::vector<Hit> Collect(bool flat, int layerMask, TriggerHits triggers, Cast&& cast) {
    std::vector<Hit> hits;
    for (Collider* c : detail::phys::AllColliders())
        if (Wanted(c, flat, static_cast<unsigned>(layerMask), triggers))
            if (auto hit = cast(*c)) hits.push_back(std::move(*hit));
    return hits;
}

// Only a strictly smaller distance replaces the best, so among equal hits the collider listed
// first stays.
template <class Hit, class Cast>
std::optional<Hit> Nearest(bool flat, int layerMask, TriggerHits triggers, Cast&& cast) {
    std::optional<Hit> best;
    for (Collider* c : detail::phys::AllColliders())
        if (Wanted(c, flat, static_cast<unsigned>(layerMask), triggers))
            if (auto hit = cast(*c); hit && (!best || hit->distance < best->distance)) best = std::move(hit);
    return best;
}

// Stable, so hits at equal distance keep the order in which Collect found them.
template <class Hit>
void SortByDistance(std::vector<Hit>& hits) {
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& x, const Hit& y) { return x.distance < y.distance; });
}

}  // namespace

namespace detail::phys {
void EnsureTriggerPass() {
    State& s = S();
    if (s.passInstalled) return;
    s.passInstalled = true;
    Player::AddPhaseHook(Phase::Physics, [] { physics::RunTriggerPass(); });
}
}  // namespace detail::phys

namespace physics {

bool castsHitTriggers() { return S().castsHitTriggers; }
void set_castsHitTriggers(bool hit) { S().castsHitTriggers = hit; }

std::optional<RayHit> CastRay(const Ray& ray, float maxDistance, int layerMask, TriggerHits triggers) {
    return Nearest<RayHit>(false, layerMask, triggers, [&](const Collider& c) { return c.CastRay(ray, maxDistance); });
}

std::vector<RayHit> CastRayAll(const Ray& ray, float maxDistance, int layerMask, TriggerHits triggers) {
    auto hits =
        Collect<RayHit>(false, layerMask, triggers, [&](const Collider& c) { return c.CastRay(ray, maxDistance); });
    SortByDistance(hits);
    return hits;
}

std::optional<RayHit> CastLine(Vector3 start, Vector3 end, int layerMask, TriggerHits triggers) {
    Vector3 along = end - start;
    float length = along.magnitude();
    // Written as a negated test so that a NaN length is refused along with coinciding points.
    if (!(length > 0)) return std::nullopt;
    return CastRay(Ray(start, along), length, layerMask, triggers);
}

std::optional<RayHit> CastSphere(const Ray& ray, float radius, float maxDistance, int layerMask,
                                 TriggerHits triggers) {
    if (!(radius >= 0)) return std::nullopt;
    return Nearest<RayHit>(false, layerMask, triggers,
                           [&](const Collider& c) { return c.CastSphere(ray, radius, maxDistance); });
}

std::optional<RayHit2D> CastRay2D(Vector2 origin, Vector2 direction, float maxDistance, int layerMask,
                                  TriggerHits triggers) {
    Ray2 ray(origin, direction);
    return Nearest<RayHit2D>(true, layerMask, triggers,
                             [&](const Collider& c) { return c.CastRay2D(ray, maxDistance); });
}

std::vector<RayHit2D> CastRayAll2D(Vector2 origin, Vector2 direction, float maxDistance, int layerMask,
                                   TriggerHits triggers) {
    Ray2 ray(origin, direction);
    auto hits =
        Collect<RayHit2D>(true, layerMask, triggers, [&](const Collider& c) { return c.CastRay2D(ray, maxDistance); });
    SortByDistance(hits);
    return hits;
}

// ---- Triggers

namespace {

// What the pair tests need of one collider, worked out once per pass instead of once per pair. The
// hull is used only when convex is true, which is what WorldHull returned.
struct Candidate {
    Collider* collider;
    Bounds bounds;
    RigidBody* body;
    detail::phys::Hull hull;
    bool convex;
};

bool BoundsMeet(const Bounds& a, const Bounds& b) {
    Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
           bmin.z <= amax.z;
}

// Cheap rejections come first and the hull test last. One hull is enough: the other collider,
// whatever its shape, tests itself against it with Meets.
bool InContact(const Candidate& x, const Candidate& y) {
    if (x.collider->flat() != y.collider->flat()) return false;
    if (!x.collider->trigger() && !y.collider->trigger()) return false;
    if (!x.body && !y.body) return false;
    if (x.body == y.body) return false;  // one body's own colliders
    if (!BoundsMeet(x.bounds, y.bounds)) return false;
    if (y.convex) return x.collider->Meets(y.hull);
    if (x.convex) return y.collider->Meets(x.hull);
    return false;  // plane or mesh on both sides
}

enum class Kind { Entered, Staying, Exited };

// The listeners of one side: its object's, then its body's object's when that is another one.
void Deliver(Kind kind, const Ref<Collider>& self, const Ref<Collider>& other) {
    if (!self || !other) return;
    std::vector<SceneObject*> objects{self->sceneObject()};
    if (RigidBody* body = self->attachedBody(); body && body->sceneObject() != objects[0])
        objects.push_back(body->sceneObject());
    // Listeners are collected as Refs before the first is called, since a hook may add or remove
    // components and so shift the indices being walked.
    std::vector<Ref<Component>> listeners;
    for (SceneObject* go : objects)
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (dynamic_cast<TriggerListener*>(c)) listeners.emplace_back(c);
        }
    for (const Ref<Component>& ref : listeners) {
        Component* c = ref.get();
        // Checked again before each call, because an earlier listener may have destroyed this
        // component or either collider.
        if (!c || !other || !self) continue;
        if (auto* b = dynamic_cast<LiveComponent*>(c)) {
            if (!b->isLive()) continue;
        } else if (!c->sceneObject() || !c->sceneObject()->activeInTree()) {
            continue;
        }
        auto* listener = dynamic_cast<TriggerListener*>(c);
        Collider& partner = *other;
        detail::CallHook([&] {
            switch (kind) {
                case Kind::Entered: listener->OnTriggerEntered(partner); break;
                case Kind::Staying: listener->OnTriggerStaying(partner); break;
                case Kind::Exited: listener->OnTriggerExited(partner); break;
            }
        });
    }
}

}  // namespace

// Works in three steps: find the pairs touching now, turn the differences from the previous pass
// into events, then call the listeners, exits before entries and stays.
void RunTriggerPass() {
    State& s = S();
    // Gather first: the listeners run user code, which may add, remove or move colliders.
    std::vector<Collider*> live;
    bool anyTrigger = false;
    for (Collider* c : detail::phys::AllColliders())
        if (c && c->isLive()) {
            live.push_back(c);
            anyTrigger = anyTrigger || c->trigger();
        }
    std::map<std::pair<int, int>, Contact> now;
    // Without a trigger no bounds or hulls are computed. The new map then stays empty, so contacts
    // left from the previous pass still turn into exits.
    if (anyTrigger) {
        std::vector<Candidate> all;
        all.reserve(live.size());
        for (Collider* c : live) {
            Candidate k{c, c->bounds(), c->attachedBody(), {}, false};
            k.convex = c->WorldHull(k.hull);
            all.push_back(k);
        }
        // Only pairs with a trigger in them: each trigger against everything else, a pair of
        // two triggers once.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!all[i].collider->trigger()) continue;
            for (std::size_t j = 0; j < all.size(); ++j) {
                // With triggers at 0 and 1, the pair is tested at i = 0 and skipped at i = 1. An
                // ordinary collider at 0 is not skipped at i = 1, as it gets no turn of its own in
                // the outer loop.
                if (j == i || (j < i && all[j].collider->trigger())) continue;
                if (!InContact(all[i], all[j])) continue;
                Collider* a = all[i].collider;
                Collider* b = all[j].collider;
                // The key must not depend on which side is the trigger, or the pair could be
                // missed in the next comparison: ids 12 and 7 give (7, 12).
                if (a->instanceId() > b->instanceId()) std::swap(a, b);
                now.emplace(std::pair{a->instanceId(), b->instanceId()}, Contact{a, b});
            }
        }
    }

    struct Event {
        Kind kind;
        Contact pair;
    };
    // Events hold copies of the pairs, so they stay valid once the old map is replaced. An exit is
    // dropped when either collider is gone, as there is no partner left to report.
    std::vector<Event> events;
    for (auto& [key, pair] : s.contacts)
        if (!now.count(key) && pair.a && pair.b) events.push_back({Kind::Exited, pair});
    for (auto& [key, pair] : now) events.push_back({s.contacts.count(key) ? Kind::Staying : Kind::Entered, pair});
    // Stored before delivery, so a listener that asks for triggerContactCount gets this pass's
    // number.
    s.contacts = std::move(now);

    detail::CallScope scope;  // memory of anything destroyed meanwhile stays until the pass ends
    for (const Event& e : events) {
        Deliver(e.kind, e.pair.a, e.pair.b);
        Deliver(e.kind, e.pair.b, e.pair.a);
    }
}

std::size_t triggerContactCount() { return S().contacts.size(); }

void Reset() {
    // The passInstalled flag is left as it is, so a later EnsureTriggerPass does not add the hook
    // a second time.
    State& s = S();
    s.castsHitTriggers = true;
    s.contacts.clear();
    LayerNames::Reset();
}

}  // namespace physics
}  // namespace engine
