/*
 * Checks casts, sphere sweeps, layer masks and trigger events against numbers worked out by hand
 * or against slower searches that visit each triangle. Table tests build one situation per row,
 * query it, and reset the world before the next row so that shapes do not mix. Mesh tests compare
 * the tree search with brute force over seeded random rays, so a failure repeats. Trigger tests
 * run the pass directly or through player steps one fixed step long, and read what listeners wrote
 * to a shared list. Physics settings and layer names are global, so the fixture resets them before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/object/scene_object.h"
#include "engine/object/world.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_mesh.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shape_math.h"
#include "engine/physics/trigger_listener.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

// An absolute tolerance. It suits these tables because the distances compared with it are 10 or
// less.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = kTol) {
    // Compares axis by axis. A NaN fails its comparison and so falls through to the failure
    // message.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Deterministic uniform numbers in [lo, hi) from the raw generator (the library's
// distributions differ between implementations).
struct Dice {
    // The seed is fixed, so each new Dice replays the same sequence and a failing index can be run
    // again.
    std::mt19937 gen{12345};
    // Dropping 8 of the 32 bits leaves 24, which a float holds exactly. Divided by 2^24 =
    // 16777216, the largest value is 16777215 / 16777216, still below 1.
    float operator()(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(gen() >> 8) / 16777216.0f; }
};

// Makes a root object, so the position given is both local and world. Hits are identified later by
// this name.
SceneObject* Place(const char* name, Vector3 position, Vector3 euler = {}, Vector3 scale = {1, 1, 1}) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->set_position(position);
    go->transform()->set_euler(euler);
    go->transform()->set_localScale(scale);
    return go;
}

// A square of side 2 around the origin of its object, facing +Y, as two triangles.
std::shared_ptr<const CollisionMesh> UpQuad() {
    // The corner order decides the front side. For the first triangle the edges (0, 0, 2) and (2,
    // 0, 2) have the cross product (0, 4, 0), which points up. Both triangles share the diagonal
    // from (-1, -1) to (1, 1).
    return CollisionMesh::Create({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
}

// A height field of n x n cells over [0, n) x [0, n), two triangles per cell, facing up.
std::shared_ptr<const CollisionMesh> Terrain(int n, std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<Vector3> v;
    // Runs to n inclusive, since n cells need n + 1 vertices along each side. Heights go from 0 up
    // to 999 / 250 = 3.996.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) v.push_back({float(x), float(gen() % 1000) / 250.0f, float(z)});
    std::vector<int> idx;
    // Vertices are stored row by row in x. For n = 2, at(1, 1) is 1 * 3 + 1 = 4.
    auto at = [n](int x, int z) { return z * (n + 1) + x; };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Both triangles of a cell use the diagonal from (x, z) to (x + 1, z + 1) and are
            // wound alike, so neither leaves a gap or faces down.
            idx.insert(idx.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            idx.insert(idx.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    return CollisionMesh::Create(std::move(v), std::move(idx));
}

// A builder of one collider of kind C named "s" on a placed object, with an optional setup.
template <class C>
std::function<void()> Shape(Vector3 at, Vector3 euler = {}, Vector3 scale = {1, 1, 1},
                            std::function<void(C*)> setup = {}) {
    // Captures by value, because the builder runs long after the arguments of this call are gone.
    // Nothing is placed in the world until then.
    return [=] {
        C* c = Place("s", at, euler, scale)->template AddComponent<C>();
        if (setup) setup(c);
    };
}
// Shorthand for a shape that needs setup but no turn or scale; it forwards to the full form above.
template <class C>
std::function<void()> Shape(Vector3 at, std::function<void(C*)> setup) {
    return Shape<C>(at, {}, {1, 1, 1}, std::move(setup));
}

// The up-facing quad as a mesh collider named "s".
std::function<void()> Quad(Vector3 at, Vector3 euler = {}, Vector3 scale = {1, 1, 1}, bool backFaces = false) {
    return Shape<MeshCollider>(at, euler, scale, [backFaces](MeshCollider* m) {
        m->set_mesh(UpQuad());
        m->set_hitsBackFaces(backFaces);
    });
}

class PhysicsTest : public testing::Test {
protected:
    void SetUp() override { physics::Reset(); }
    void TearDown() override { physics::Reset(); }
    Player player;
};

// ---- Rays against each shape

struct RayCase {
    const char* name;
    // Called by the loop just before the cast, so a row's collider is alone in the world.
    std::function<void()> build;
    Vector3 origin, direction;
    float maxDistance;
    bool hit;
    // Read only when a hit is expected; rows that miss fill in 0 and an empty normal.
    float distance;
    Vector3 normal;
};

TEST_F(PhysicsTest, RayMeetsEachShapeWhereTheClosedFormSays) {
    const float inf = physics::kNoLimit;
    // Worked from the default sizes. A unit box at z = 5 has its near face at 4.5, so a limit of
    // 4.5 hits and 4.49 misses. A ray 0.3 off the centre of a sphere of radius 0.5 meets it 0.4
    // before the centre: 5 - 0.4 = 4.6, with normal (0.6, 0, -0.8). The box turned by 45 degrees
    // has its edge at 5 - sqrt(0.5), and 0.1 to the side the slanted face is 0.1 further. Starting
    // inside a solid gives no hit.
    const std::vector<RayCase> cases = {
        {"box face", Shape<BoxCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, inf, true, 4.5f, {0, 0, -1}},
        {"box passes beside", Shape<BoxCollider>({0, 0, 5}), {0.6f, 0, 0}, {0, 0, 1}, inf, false, 0, {}},
        {"box behind the origin", Shape<BoxCollider>({0, 0, -5}), {0, 0, 0}, {0, 0, 1}, inf, false, 0, {}},
        {"box just out of reach", Shape<BoxCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 4.49f, false, 0, {}},
        {"box at exactly max distance", Shape<BoxCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 4.5f, true, 4.5f, {0, 0, -1}},
        {"box start inside", Shape<BoxCollider>({0, 0, 5}), {0, 0, 5}, {0, 0, 1}, inf, false, 0, {}},
        {"box start on the face heading in", Shape<BoxCollider>({0, 0, 5}), {0, 0, 4.5f}, {0, 0, 1}, inf, true, 0, {0, 0, -1}},
        {"box start on the face heading out", Shape<BoxCollider>({0, 0, 5}), {0, 0, 4.5f}, {0, 0, -1}, inf, false, 0, {}},
        {"box centre and size", [] {
             auto* b = Place("s", {0, 0, 5})->AddComponent<BoxCollider>();
             // The centre is an offset from the object: 5 + 1 = 6. A depth of 3 reaches 1.5
             // towards the ray, which gives 4.5.
             b->set_center({0, 0, 1});
             b->set_size({1, 1, -3});  // magnitude counts
         }, {0, 0, 0}, {0, 0, 1}, inf, true, 4.5f, {0, 0, -1}},
        {"box scaled and turned", Shape<BoxCollider>({0, 0, 5}, {0, 90, 0}, {2, 1, 1}), {0, 0, 0}, {0, 0, 1}, inf, true, 4.0f, {0, 0, -1}},
        {"box turned 45 degrees, met on a slanted face", Shape<BoxCollider>({0, 0, 5}, {0, 45, 0}), {0.1f, 0, 0},
         {0, 0, 1}, inf, true, 5.0f - std::sqrt(0.5f) + 0.1f, {0.70710678f, 0, -0.70710678f}},
        {"box under a scaled parent", [] {
             // The parent's scale stretches both the child's offset and its box: local z 2 becomes
             // 6, depth 1 becomes 3, and the near face is at 6 - 1.5 = 4.5.
             SceneObject* parent = Place("p", {0, 0, 0}, {}, {1, 1, 3});
             SceneObject* child = SceneObject::Create("s");
             child->transform()->SetParent(parent->transform(), false);
             child->transform()->set_localPosition({0, 0, 2});
             child->AddComponent<BoxCollider>();
         }, {0, 0, 0}, {0, 0, 1}, inf, true, 4.5f, {0, 0, -1}},
        {"flat box", Shape<BoxCollider>({0, 0, 5}, [](BoxCollider* c) { c->set_size({1, 1, 0}); }), {0, 0, 0}, {0, 0, 1}, inf, true, 5.0f, {0, 0, -1}},
        {"sphere", Shape<SphereCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, inf, true, 4.5f, {0, 0, -1}},
        {"sphere off centre", Shape<SphereCollider>({0, 0, 5}), {0.3f, 0, 0}, {0, 0, 1}, inf, true, 4.6f, {0.6f, 0, -0.8f}},
        {"sphere grows with the largest scale", Shape<SphereCollider>({0, 0, 5}, {}, {1, 3, 2}), {0, 0, 0}, {0, 0, 1}, inf, true, 3.5f, {0, 0, -1}},
        {"sphere start inside", Shape<SphereCollider>({0, 0, 5}), {0, 0, 5.2f}, {0, 0, 1}, inf, false, 0, {}},
        {"sphere missed", Shape<SphereCollider>({0, 0, 5}), {0.51f, 0, 0}, {0, 0, 1}, inf, false, 0, {}},
        {"capsule side", Shape<CapsuleCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, inf, true, 4.5f, {0, 0, -1}},
        {"capsule cap", Shape<CapsuleCollider>({0, 0, 5}), {0, 0.9f, 0}, {0, 0, 1}, inf, true, 4.7f, {0, 0.8f, -0.6f}},
        {"capsule end on", Shape<CapsuleCollider>({0, 10, 5}), {0, 0, 5}, {0, 1, 0}, inf, true, 9.0f, {0, -1, 0}},
        {"capsule along Z, scaled", [] {
             auto* c = Place("s", {0, 0, 10}, {}, {1, 1, 2})->AddComponent<CapsuleCollider>();
             // The default capsule reaches 1 from its centre along its axis. Doubled along Z it
             // reaches 2, so its tip is at 10 - 2 = 8.
             c->set_axis(CapsuleAxis::Z);
         }, {0, 0, 0}, {0, 0, 1}, inf, true, 8.0f, {0, 0, -1}},
        {"capsule shorter than its radius is a sphere", [] {
             auto* c = Place("s", {0, 0, 5})->AddComponent<CapsuleCollider>();
             // A height of 0.2 is less than the diameter, so the straight part vanishes and a
             // sphere of radius 0.5 remains. At 0.3 off centre it is met at 5 - 0.4 = 4.6.
             c->set_height(0.2f);
         }, {0, 0.3f, 0}, {0, 0, 1}, inf, true, 4.6f, {0, 0.6f, -0.8f}},
        {"plane from above", Shape<PlaneCollider>({0, 0, 0}), {0, 10, 0}, {0, -1, 0}, inf, true, 10.0f, {0, 1, 0}},
        {"plane from below", Shape<PlaneCollider>({0, 0, 0}), {3, -3, 0}, {0, 1, 0}, inf, true, 3.0f, {0, -1, 0}},
        {"plane slanted ray", Shape<PlaneCollider>({0, 1, 0}), {0, 5, 0}, {0, -1, 1}, inf, true, 4.0f * std::sqrt(2.0f), {0, 1, 0}},
        {"plane parallel", Shape<PlaneCollider>({0, 0, 0}), {0, 1, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"plane stood up", Shape<PlaneCollider>({0, 0, 5}, {90, 0, 0}), {2, 3, 0}, {0, 0, 1}, inf, true, 5.0f, {0, 0, -1}},
        {"mesh front", Quad({0, 0, 0}), {0.2f, 5, 0.3f}, {0, -1, 0}, inf, true, 5.0f, {0, 1, 0}},
        {"mesh back face skipped", Quad({0, 0, 0}), {0.2f, -5, 0.3f}, {0, 1, 0}, inf, false, 0, {}},
        {"mesh back face when asked", Quad({0, 0, 0}, {}, {1, 1, 1}, true), {0.2f, -5, 0.3f}, {0, 1, 0}, inf, true, 5.0f, {0, -1, 0}},
        {"mesh scaled and moved", Quad({10, 1, 0}, {}, {2, 1, 2}), {11.5f, 5, 1.5f}, {0, -1, 0}, inf, true, 4.0f, {0, 1, 0}},
        {"mesh mirrored keeps its front", Quad({0, 0, 0}, {}, {-1, 1, 1}), {0.2f, 5, 0.3f}, {0, -1, 0}, inf, true, 5.0f, {0, 1, 0}},
        {"mesh turned on its side", Quad({0, 0, 5}, {-90, 0, 0}), {0.5f, 0.5f, 0}, {0, 0, 1}, inf, true, 5.0f, {0, 0, -1}},
        {"mesh beside", Quad({0, 0, 0}), {1.2f, 5, 0}, {0, -1, 0}, inf, false, 0, {}},
        {"no direction", Shape<SphereCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 0}, inf, false, 0, {}},
        {"negative max distance", Shape<SphereCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, -1.0f, false, 0, {}},
        {"NaN max distance", Shape<SphereCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::quiet_NaN(), false, 0, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.build();
        // Directions in the table need not have length 1, while distances are world lengths. From
        // y = 5 along (0, -1, 1) to the plane at y = 1 the ray drops 4 and travels 4 * sqrt(2).
        Ray ray(c.origin, c.direction);
        auto hit = physics::CastRay(ray, c.maxDistance);
        // Has to stop the test on a mismatch, because the lines below read the hit.
        ASSERT_EQ(hit.has_value(), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit->distance, c.distance, kTol);
            EXPECT_TRUE(Near(hit->normal, c.normal));
            EXPECT_TRUE(Near(hit->point, ray.At(c.distance)));
            EXPECT_EQ(hit->collider->name(), "s");
        }
        // Without this the colliders of earlier rows would stay in the path of later rays.
        detail::World::Get().Reset();
    }
}

TEST_F(PhysicsTest, MeshHitNamesItsTriangle) {
    Place("s", {0, 0, 0})->AddComponent<MeshCollider>()->set_mesh(UpQuad());
    // Triangle 0 is (-1,-1) (-1,1) (1,1): the half above the diagonal x = z.
    EXPECT_EQ(physics::CastRay(Ray({-0.5f, 1, 0.5f}, Vector3::down()))->triangle, 0);
    // Here x is greater than z, the other side of the diagonal, so the second triangle answers.
    EXPECT_EQ(physics::CastRay(Ray({0.5f, 1, -0.5f}, Vector3::down()))->triangle, 1);
    Place("b", {0, 0, 5})->AddComponent<BoxCollider>();
    // A collider without triangles reports -1. The ray also runs along the quad's own plane, and
    // an edge-on mesh gives no hit to get in the way.
    EXPECT_EQ(physics::CastRay(Ray({0, 0, 0}, Vector3::forward()))->triangle, -1);
}

// ---- Which colliders a cast looks at

TEST_F(PhysicsTest, MasksTriggersAndLiveness) {
    // A, B and C stand behind one another on the ray with C nearest. The name that comes back
    // therefore tells which of them the filters let through.
    SceneObject* a = Place("A", {0, 0, 5});
    a->AddComponent<BoxCollider>();
    SceneObject* b = Place("B", {0, 0, 3});
    b->set_layer(3);
    auto* trigger = b->AddComponent<BoxCollider>();
    trigger->set_trigger(true);
    SceneObject* c = Place("C", {0, 0, 1});
    c->set_layer(2);  // left out of the default mask
    c->AddComponent<SphereCollider>();
    const Ray ray({0, 0, 0}, Vector3::forward());

    struct Case {
        const char* name;
        int mask;
        TriggerHits triggers;
        bool setting;
        const char* expected;  // nullptr: no hit
    };
    // The nearest collider that passes wins: C with every layer, B once the default mask drops
    // layer 2, A once triggers are dropped as well. The last two rows show that the cast's own
    // choice overrides the setting, and that FollowSetting obeys it.
    const Case cases[] = {
        {"default mask, triggers by default", kDefaultLayers, TriggerHits::FollowSetting, true, "B"},
        {"every layer", kAllLayers, TriggerHits::FollowSetting, true, "C"},
        {"layer 0 only", 1 << 0, TriggerHits::FollowSetting, true, "A"},
        {"layers 2 and 3", (1 << 2) | (1 << 3), TriggerHits::FollowSetting, true, "C"},
        {"no layer", 0, TriggerHits::FollowSetting, true, nullptr},
        {"triggers ignored by this cast", kDefaultLayers, TriggerHits::Ignore, true, "A"},
        {"triggers off by the setting", kDefaultLayers, TriggerHits::FollowSetting, false, "A"},
        {"this cast includes triggers against the setting", kDefaultLayers, TriggerHits::Include, false, "B"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Set for each row, as the setting is global and would otherwise carry over from the row
        // before.
        physics::set_castsHitTriggers(k.setting);
        auto hit = physics::CastRay(ray, physics::kNoLimit, k.mask, k.triggers);
        if (!k.expected) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider->name(), k.expected);
        }
    }
    // Back on for the checks below. With triggers off, B would be skipped anyway and disabling it
    // would prove nothing.
    physics::set_castsHitTriggers(true);

    trigger->set_enabled(false);
    EXPECT_EQ(physics::CastRay(ray)->collider->name(), "A");
    a->SetActive(false);
    // A is inactive, B's collider is disabled and C is outside the default mask, so nothing is
    // left to hit.
    EXPECT_FALSE(physics::CastRay(ray));
    a->SetActive(true);
    trigger->set_enabled(true);
    // Destroys the collider alone; B itself stays but no longer has a shape.
    Object::DestroyNow(trigger);
    EXPECT_EQ(physics::CastRay(ray)->collider->name(), "A");
}

TEST_F(PhysicsTest, CastRayAllGivesEachColliderOnceNearestFirst) {
    // Created in a different order from their distances, so the result has to be sorted and cannot
    // just follow creation.
    Place("far", {0, 0, 9})->AddComponent<SphereCollider>();
    Place("near", {0, 0, 2})->AddComponent<BoxCollider>();
    // Lies across the ray, which meets its side at 5 - 0.5 = 4.5.
    Place("middle", {0, 0, 5})->AddComponent<CapsuleCollider>()->set_axis(CapsuleAxis::X);
    Place("beside", {3, 0, 5})->AddComponent<SphereCollider>();
    auto hits = physics::CastRayAll(Ray({0, 0, 0}, Vector3::forward()));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->name(), "near");
    EXPECT_NEAR(hits[0].distance, 1.5f, kTol);
    EXPECT_EQ(hits[1].collider->name(), "middle");
    EXPECT_NEAR(hits[1].distance, 4.5f, kTol);
    EXPECT_EQ(hits[2].collider->name(), "far");
    EXPECT_NEAR(hits[2].distance, 8.5f, kTol);
    // The limit of 5 keeps the hits at 1.5 and 4.5 and drops the one at 8.5.
    EXPECT_EQ(physics::CastRayAll(Ray({0, 0, 0}, Vector3::forward()), 5.0f).size(), 2u);
    EXPECT_TRUE(physics::CastRayAll(Ray({0, 0, 0}, Vector3::back())).empty());
}

TEST_F(PhysicsTest, CastLineStopsAtItsEnd) {
    Place("s", {0, 0, 5})->AddComponent<BoxCollider>();
    // The segment ends at z = 4, short of the face at 4.5.
    EXPECT_FALSE(physics::CastLine({0, 0, 0}, {0, 0, 4}));
    auto hit = physics::CastLine({0, 0, 0}, {0, 0, 6});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, kTol);
    // An end point exactly on the face still counts as a hit, while a segment of no length below
    // does not.
    EXPECT_TRUE(physics::CastLine({0, 0, 0}, {0, 0, 4.5f}));
    EXPECT_FALSE(physics::CastLine({1, 1, 1}, {1, 1, 1}));
}

// ---- Sphere sweeps

struct SweepCase {
    const char* name;
    std::function<void()> build;
    // The origin is the centre of the moving sphere, and the distance is how far that centre
    // travels. The point is where it touches the collider, so the two do not coincide as they do
    // for a ray.
    Vector3 origin, direction;
    float radius;
    bool hit;
    float distance;
    Vector3 point, normal;
};

TEST_F(PhysicsTest, SphereSweepMeetsTheGrownShape) {
    // Works as a ray against the shape grown by the radius. Passing the box edge 0.1 to the side
    // with radius 0.25, the centre stops sqrt(0.25^2 - 0.1^2) = sqrt(0.0525) before the face, and
    // the normal leans by 0.1 / 0.25 = 0.4. At the corner both offsets count: 0.0625 - 0.02 =
    // 0.0425. At 0.76 to the side the sphere passes, as the box reaches 0.5 and the radius adds
    // 0.25. An overlap at the start is no hit.
    const std::vector<SweepCase> cases = {
        {"sphere", Shape<SphereCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 0.5f, true, 4.0f, {0, 0, 4.5f}, {0, 0, -1}},
        {"box face", Shape<BoxCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 0.25f, true, 4.25f, {0, 0, 4.5f}, {0, 0, -1}},
        {"box edge", Shape<BoxCollider>({0, 0, 5}), {0.6f, 0, 0}, {0, 0, 1}, 0.25f, true, 4.5f - std::sqrt(0.0525f),
         {0.5f, 0, 4.5f}, {0.4f, 0, -std::sqrt(0.0525f) / 0.25f}},
        {"box corner", Shape<BoxCollider>({0, 0, 5}), {0.6f, 0.6f, 0}, {0, 0, 1}, 0.25f, true,
         4.5f - std::sqrt(0.0425f), {0.5f, 0.5f, 4.5f}, {0.4f, 0.4f, -std::sqrt(0.0425f) / 0.25f}},
        {"box turned", Shape<BoxCollider>({0, 0, 5}, {0, 0, 30}), {0, 0, 0}, {0, 0, 1}, 0.25f, true, 4.25f, {0, 0, 4.5f}, {0, 0, -1}},
        {"box passed", Shape<BoxCollider>({0, 0, 5}), {0.76f, 0, 0}, {0, 0, 1}, 0.25f, false, 0, {}, {}},
        {"capsule", Shape<CapsuleCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 0.5f, true, 4.0f, {0, 0, 4.5f}, {0, 0, -1}},
        {"plane", Shape<PlaneCollider>({0, 0, 0}), {0, 10, 0}, {0, -1, 0}, 1.0f, true, 9.0f, {0, 0, 0}, {0, 1, 0}},
        {"mesh face", Quad({0, 0, 0}), {0, 5, 0}, {0, -1, 0}, 0.5f, true, 4.5f, {0, 0, 0}, {0, 1, 0}},
        {"mesh edge", Quad({0, 0, 0}), {1.3f, 5, 0}, {0, -1, 0}, 0.5f, true, 4.6f, {1, 0, 0}, {0.6f, 0.8f, 0}},
        {"mesh from behind", Quad({0, 0, 0}), {0, -5, 0}, {0, 1, 0}, 0.5f, false, 0, {}, {}},
        {"start overlapping", Shape<BoxCollider>({0, 0, 5}), {0, 0, 4}, {0, 0, 1}, 1.0f, false, 0, {}, {}},
        {"radius 0 is a ray", Shape<BoxCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 0.0f, true, 4.5f, {0, 0, 4.5f}, {0, 0, -1}},
        {"negative radius", Shape<BoxCollider>({0, 0, 5}), {0, 0, 0}, {0, 0, 1}, -1.0f, false, 0, {}, {}},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.build();
        auto hit = physics::CastSphere(Ray(c.origin, c.direction), c.radius);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit->distance, c.distance, kTol);
            EXPECT_TRUE(Near(hit->point, c.point));
            EXPECT_TRUE(Near(hit->normal, c.normal));
        }
        // Clears the row's collider, as in the ray test.
        detail::World::Get().Reset();
    }
}

// ---- 2D

TEST_F(PhysicsTest, FlatCastsMeetOnlyFlatColliders) {
    Place("box", {5, 0, 0})->AddComponent<RectCollider>();
    // Raised to y = 3 so that the ray along the X axis misses it; its own row casts at y = 3.1.
    Place("turned", {5, 3, 0}, {0, 0, 45})->AddComponent<RectCollider>();
    Place("circle", {0, 5, 7})->AddComponent<CircleCollider>()->set_radius(1);  // z plays no part
    // The radius grows with the larger of the x and y scales: 0.5 * 3 = 1.5, so the ray meets it
    // at 5 - 1.5 = 3.5.
    Place("big circle", {-5, 0, 0}, {}, {2, 3, 1})->AddComponent<CircleCollider>();
    Place("solid", {0, -5, 0})->AddComponent<SphereCollider>();

    struct Case {
        const char* name;
        Vector2 origin, direction;
        const char* expected;
        float distance;
        Vector2 normal;
    };
    // The sphere below the origin and the start inside the box both expect nothing: flat casts
    // ignore solid colliders, and a cast does not report the shape it starts in.
    const Case cases[] = {
        {"box", {0, 0}, {1, 0}, "box", 4.5f, {-1, 0}},
        {"turned box, slanted face", {0, 3.1f}, {1, 0}, "turned", 5.0f - std::sqrt(0.5f) + 0.1f, {-0.70710678f, 0.70710678f}},
        {"circle", {0, 0}, {0, 1}, "circle", 4.0f, {0, -1}},
        {"scaled circle", {0, 0}, {-1, 0}, "big circle", 3.5f, {1, 0}},
        {"3D collider unseen", {0, 0}, {0, -1}, nullptr, 0, {}},
        {"start inside", {5, 0}, {1, 0}, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = physics::CastRay2D(c.origin, c.direction);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->name(), c.expected);
        EXPECT_NEAR(hit->distance, c.distance, kTol);
        EXPECT_NEAR(hit->normal.x, c.normal.x, kTol);
        EXPECT_NEAR(hit->normal.y, c.normal.y, kTol);
    }
    // The separation holds the other way round too: this 3D ray runs straight at the rectangle at
    // x = 5 and does not see it.
    EXPECT_FALSE(physics::CastRay(Ray({0, 0, 0}, Vector3::right())));
    // From x = -10 the ray crosses the big circle at -5 and the box at 5. The other flat shapes
    // lie above its line.
    EXPECT_EQ(physics::CastRayAll2D({-10, 0}, {1, 0}).size(), 2u);
}

// ---- The tree against every triangle

TEST_F(PhysicsTest, MeshTreeAgreesWithEveryTriangleOnRandomRays) {
    auto mesh = Terrain(40, 7);
    ASSERT_EQ(mesh->triangleCount(), 3200u);
    // More than one node means the tree really splits; with a single node the two searches would
    // hardly differ.
    EXPECT_GT(mesh->nodeCount(), 1u);
    Dice dice;
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        // The braces matter: they fix the order of the three draws from left to right, which plain
        // function arguments would not, so compilers agree on the rays.
        Vector3 o{dice(-5, 45), dice(-2, 8), dice(-5, 45)};
        Vector3 d{dice(-1, 1), dice(-1, 1), dice(-1, 1)};
        bool back = i % 2 == 1;
        // With i % 2 for back faces and i % 3 for a limited reach, each run of six rays covers the
        // four combinations of the two options.
        float reach = i % 3 == 0 ? dice(0, 20) : physics::kNoLimit;
        auto tree = mesh->CastRay(o, d, reach, back);
        auto every = mesh->CastRayEveryTriangle(o, d, reach, back);
        // Stops the test on the first disagreement and prints the ray's index, since the results
        // are read below.
        ASSERT_EQ(tree.has_value(), every.has_value()) << i;
        if (!tree) continue;
        ++hits;
        // Exact equality on purpose. Pruning may skip triangles but must not change the arithmetic
        // for the ones tested, nor which triangle wins a tie.
        EXPECT_EQ(tree->distance, every->distance) << i;
        EXPECT_EQ(tree->triangle, every->triangle) << i;
        EXPECT_EQ(tree->backFace, every->backFace) << i;
    }
    // Guards against a comparison that passes because nearly all rays miss.
    EXPECT_GT(hits, 1000);
    // Axis-aligned rays through vertices and along shared edges: exact ties between triangles,
    // zero direction components and boxes of no thickness.
    for (float x = -0.5f; x <= 40.5f; x += 0.5f)
        for (float z = -0.5f; z <= 40.5f; z += 0.5f) {
            // The half steps are exact in binary, so the rays meet the integer vertex coordinates
            // with no rounding. Downward, sideways and slanted directions are run from each grid
            // position.
            for (Vector3 d : {Vector3{0, -1, 0}, Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3{1, -1, 0}}) {
                // Starts outside the terrain: at y = 10 for falling rays, above the highest vertex
                // of 3.996, at x = -1 for rays along +X and at z = 41 for rays along -Z. For the
                // level rays z / 10 spreads the heights from about 0 to 4.
                Vector3 o = d.y < 0 ? Vector3{x, 10, z} : Vector3{d.x > 0 ? -1.0f : x, z / 10.0f, d.z < 0 ? 41.0f : z};
                auto tree = mesh->CastRay(o, d, physics::kNoLimit, true);
                auto every = mesh->CastRayEveryTriangle(o, d, physics::kNoLimit, true);
                ASSERT_EQ(tree.has_value(), every.has_value()) << x << " " << z;
                if (!tree) continue;
                EXPECT_EQ(tree->distance, every->distance) << x << " " << z;
                EXPECT_EQ(tree->triangle, every->triangle) << x << " " << z;
            }
        }
}

// Independent check of the collider under a transform: Möller-Trumbore in double precision
// over the world-space triangles.
std::optional<double> WorldBruteForce(const CollisionMesh& mesh, const Matrix4x4& toWorld, Vector3 o, Vector3 d) {
    using namespace detail::phys;
    // The direction is normalized so that t below is a world distance and can be compared with the
    // collider's result directly.
    Vec O(o), D = Normalized(Vec(d));
    std::optional<double> best;
    for (std::size_t i = 0; i < mesh.triangleCount(); ++i) {
        Vector3 a, b, c;
        mesh.Triangle(i, a, b, c);
        // Moves the corners into the world instead of the ray into the mesh, the opposite way
        // round from a local-space search, so no distance has to be converted back.
        Vec A(toWorld.MapPoint(a)), B(toWorld.MapPoint(b)), C(toWorld.MapPoint(c));
        Vec e1 = B - A, e2 = C - A, p = Cross(D, e2);
        double det = Dot(e1, p);
        // Written as a negation so that NaN is dropped along with zero and negative values.
        // Edge-on and flat triangles have a zero determinant and must not reach the divisions
        // below.
        if (!(det > 0)) continue;  // front faces only (no mirroring in this test)
        Vec s = O - A;
        // u and v are the weights of the second and third corners. The point lies in the triangle
        // when both are at least 0 and their sum is at most 1.
        double u = Dot(s, p) / det;
        if (u < 0 || u > 1) continue;
        Vec q = Cross(s, e1);
        double v = Dot(D, q) / det;
        if (v < 0 || u + v > 1) continue;
        double t = Dot(e2, q) / det;
        // Triangles behind the origin have a negative t and are ignored; of the rest the smallest
        // t is kept. With no triangle met, the result stays empty.
        if (t >= 0 && (!best || t < *best)) best = t;
    }
    return best;
}

TEST_F(PhysicsTest, MeshColliderUnderATransformAgreesWithWorldTriangles) {
    auto mesh = Terrain(20, 3);
    // An uneven scale above a turned child shears the terrain, which a separate rotation and scale
    // could not describe. The collider has to work with the full matrix to agree.
    SceneObject* parent = Place("p", {3, -2, 1}, {10, 30, 0}, {1.5f, 1, 1});
    SceneObject* go = SceneObject::Create("terrain");
    // Keeps the local values, so the child takes on the parent's turn and scale in full.
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->set_localEuler({0, -20, 5});
    go->transform()->set_localScale({0.5f, 2, 1});
    auto* collider = go->AddComponent<MeshCollider>();
    collider->set_mesh(mesh);
    // Read after the last transform change; taken earlier, it would describe a different placement
    // from the one the collider uses.
    Matrix4x4 toWorld = go->transform()->localToWorld();
    Dice dice;
    int hits = 0;
    for (int i = 0; i < 1500; ++i) {
        // Picks a point in the volume the terrain fills and maps it to the world, so that most
        // rays are aimed at the mesh and not past it.
        Vector3 target = toWorld.MapPoint({dice(0, 20), dice(0, 4), dice(0, 20)});
        Vector3 o = target + Vector3{dice(-10, 10), dice(5, 15), dice(-10, 10)};
        // The small random shift keeps the ray from passing exactly through the chosen point.
        Vector3 d = target - o + Vector3{dice(-1, 1), dice(-1, 1), dice(-1, 1)};
        // Asks the collider itself, without layers, masks or other colliders in between.
        auto hit = collider->CastRay(Ray(o, d), physics::kNoLimit);
        auto expected = WorldBruteForce(*mesh, toWorld, o, d);
        ASSERT_EQ(hit.has_value(), expected.has_value()) << i;
        if (!hit) continue;
        ++hits;
        // The tolerance grows with the distance: at 9 units it is 0.001 * 10 = 0.01. The
        // collider's result is a float, while the reference is computed in double.
        EXPECT_NEAR(hit->distance, *expected, 1e-3 * (1 + *expected)) << i;
    }
    // Makes sure the agreement was tested on real hits and not mainly on misses.
    EXPECT_GT(hits, 500);
}

TEST_F(PhysicsTest, MeshSphereSweepAgreesWithEveryTriangle) {
    auto mesh = Terrain(16, 11);
    // The uneven scale matters for sweeps: a world sphere would be an ellipsoid in mesh space, so
    // the reference below works on world-space triangles.
    SceneObject* go = Place("terrain", {1, 0, -2}, {0, 15, 0}, {1, 1.5f, 0.8f});
    auto* collider = go->AddComponent<MeshCollider>();
    collider->set_mesh(mesh);
    Matrix4x4 toWorld = go->transform()->localToWorld();
    Dice dice;
    for (int i = 0; i < 300; ++i) {
        float r = dice(0.1f, 1.5f);
        // Starts at local heights of 8 to 12, which the scale of 1.5 raises to 12 to 18. The
        // terrain stays below 6 and the radius below 1.5, so no sweep begins in an overlap.
        Vector3 o = toWorld.MapPoint({dice(0, 16), dice(8, 12), dice(0, 16)});
        // The downward part is fixed at 1 and the sideways parts stay within 0.5, so the sphere
        // always heads down. Near the border it can still miss.
        Vector3 d{dice(-0.5f, 0.5f), -1, dice(-0.5f, 0.5f)};
        auto hit = collider->CastSphere(Ray(o, d), r, physics::kNoLimit);
        using namespace detail::phys;
        std::optional<double> best;
        Vec O(o), D = Normalized(Vec(d));
        for (std::size_t k = 0; k < mesh->triangleCount(); ++k) {
            Vector3 a, b, c;
            mesh->Triangle(k, a, b, c);
            // The reference visits the triangles one by one without the mesh's tree, keeping the
            // earliest contact. It is given the corners in world space, so the radius needs no
            // scaling.
            auto e = RayRoundedTriangle(O, D, Vec(toWorld.MapPoint(a)), Vec(toWorld.MapPoint(b)),
                                        Vec(toWorld.MapPoint(c)), r, false);
            if (e && (!best || e->t < *best)) best = e->t;
        }
        ASSERT_EQ(hit.has_value(), best.has_value()) << i;
        if (hit) {
            EXPECT_NEAR(hit->distance, *best, 1e-4) << i;
        }
    }
}

TEST_F(PhysicsTest, MalformedMeshIsRefusedAndEmpty) {
    LogCapture log;
    // Two indices do not make a triangle. The result is still a mesh that can be used, just one
    // with no triangles.
    auto bad = CollisionMesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
    EXPECT_EQ(bad->triangleCount(), 0u);
    // With three vertices the valid indices are 0 to 2, so 3 is refused and takes the whole mesh
    // with it.
    auto outOfRange = CollisionMesh::Create({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
    EXPECT_EQ(outOfRange->triangleCount(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    // Casting against the refused mesh is a plain miss.
    EXPECT_FALSE(outOfRange->CastRay({0, 1, 0}, {0, -1, 0}, 10, true));
    Place("s", {0, 0, 0})->AddComponent<MeshCollider>();  // no mesh at all
    EXPECT_FALSE(physics::CastRay(Ray({0, 1, 0}, Vector3::down())));
}

// ---- Layer names

TEST_F(PhysicsTest, LayerNamesAndMasks) {
    // These two names exist without being set, and they survive the Reset further down.
    EXPECT_EQ(LayerNames::IndexOf("Default"), 0);
    EXPECT_EQ(LayerNames::IndexOf("NoCasts"), 2);
    EXPECT_EQ(LayerNames::IndexOf("Terrain"), -1);
    // An empty name finds nothing, although unnamed layers read back as an empty string.
    EXPECT_EQ(LayerNames::IndexOf(""), -1);
    LayerNames::Set(8, "Terrain");
    LayerNames::Set(9, "Ground");
    LayerNames::Set(12, "Terrain");  // the lowest index wins
    EXPECT_EQ(LayerNames::IndexOf("Terrain"), 8);
    // Names are matched with their case.
    EXPECT_EQ(LayerNames::IndexOf("terrain"), -1);
    EXPECT_EQ(LayerNames::NameOf(9), "Ground");
    EXPECT_EQ(LayerNames::NameOf(5), "");
    EXPECT_EQ(LayerNames::NameOf(-1), "");
    EXPECT_EQ(LayerNames::NameOf(32), "");
    // A name that is not found adds no bit and does not spoil the rest: 256 + 512 = 768.
    EXPECT_EQ(LayerNames::MaskOf({"Terrain", "Ground", "Missing"}), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerNames::MaskOf({}), 0);
    LayerNames::Set(31, "Top");
    // The top bit is shifted as an unsigned value and then converted, so the mask comes out as a
    // negative int.
    EXPECT_EQ(LayerNames::MaskOf({"Top"}), static_cast<int>(1u << 31));
    {
        LogCapture log;
        LayerNames::Set(32, "Nowhere");
        LayerNames::Set(-1, "Nowhere");
        // Both indices are outside 0 to 31. Each logs an error and stores nothing, as the lookup
        // after this block confirms.
        EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    }
    EXPECT_EQ(LayerNames::IndexOf("Nowhere"), -1);
    // Setting an empty name takes the old one away.
    LayerNames::Set(9, "");
    EXPECT_EQ(LayerNames::IndexOf("Ground"), -1);
    // Drops the names added here but restores the built-in ones, which keeps layer names from
    // leaking between tests.
    physics::Reset();
    EXPECT_EQ(LayerNames::IndexOf("Terrain"), -1);
    EXPECT_EQ(LayerNames::IndexOf("Default"), 0);

    // A cast on a named layer, as the ground queries make it.
    LayerNames::Set(8, "Terrain");
    SceneObject* ground = Place("ground", {0, 0, 0});
    ground->set_layer(LayerNames::IndexOf("Terrain"));
    ground->AddComponent<PlaneCollider>();
    // The roof is nearer to the start of the ray than the ground and sits on layer 0. Without the
    // mask it would be the answer.
    Place("roof", {0, 5, 0})->AddComponent<BoxCollider>();
    auto hit = physics::CastRay(Ray({0, 10, 0}, Vector3::down()), 10000, LayerNames::MaskOf({"Terrain"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->name(), "ground");
}

// ---- Overlaps behind the trigger pass

struct OverlapCase {
    const char* name;
    // Both builders return their collider so that the loop can add a body to the first and turn
    // the second into a trigger.
    std::function<Collider*()> first;   // given the body
    std::function<Collider*()> second;  // the trigger
    bool overlap;
};

TEST_F(PhysicsTest, TriggerOverlapsFollowTheShapes) {
    // The factories in this test return builders that create the object only when the loop calls
    // them, so that just one pair exists at a time.
    auto box = [](Vector3 at, Vector3 euler = {}, Vector3 size = {1, 1, 1}) {
        return [=]() -> Collider* {
            auto* b = Place("box", at, euler)->AddComponent<BoxCollider>();
            b->set_size(size);
            return b;
        };
    };
    auto sphere = [](Vector3 at, float r) {
        return [=]() -> Collider* {
            auto* s = Place("sphere", at)->AddComponent<SphereCollider>();
            s->set_radius(r);
            return s;
        };
    };
    auto capsule = [](Vector3 at, Vector3 euler) {
        return [=]() -> Collider* { return Place("capsule", at, euler)->AddComponent<CapsuleCollider>(); };
    };
    auto plane = [](Vector3 at) { return [=]() -> Collider* { return Place("plane", at)->AddComponent<PlaneCollider>(); }; };
    auto quad = [](Vector3 at) {
        return [=]() -> Collider* {
            auto* m = Place("quad", at)->AddComponent<MeshCollider>();
            m->set_mesh(UpQuad());
            return m;
        };
    };
    auto rect = [](Vector3 at, float turn) {
        return [=]() -> Collider* { return Place("rect", at, {0, 0, turn})->AddComponent<RectCollider>(); };
    };
    auto circle = [](Vector3 at, float r) {
        return [=]() -> Collider* {
            auto* c = Place("circle", at)->AddComponent<CircleCollider>();
            c->set_radius(r);
            return c;
        };
    };
    // Distances are chosen close to the limit. Two boxes turned by 45 degrees reach 0.707 along
    // each axis, so at 1.15 their bounds meet, but along the face normal they are 1.626 apart and
    // need less than 1. A turned corner reaches 0.707 + 0.5 = 1.207, past 1.15, so it does touch a
    // face. The sphere at (1.2, 0.2) is sqrt(0.08) = 0.283 from the mesh edge: 0.25 misses and 0.3
    // meets. A circle at 1.1 clears the flat side by 0.6 but is 0.393 from the turned corner.
    const std::vector<OverlapCase> cases = {
        {"spheres apart", sphere({0, 0, 0}, 0.5f), sphere({1.1f, 0, 0}, 0.5f), false},
        {"spheres overlapping", sphere({0, 0, 0}, 0.5f), sphere({0.9f, 0, 0}, 0.5f), true},
        {"boxes overlapping", box({0, 0, 0}), box({0.9f, 0.9f, 0}), true},
        {"turned boxes whose bounds meet but shapes do not", box({0, 0, 0}, {0, 0, 45}), box({1.15f, 1.15f, 0}, {0, 0, 45}), false},
        {"turned boxes corner into face", box({0, 0, 0}, {0, 0, 45}), box({1.15f, 0, 0}), true},
        {"sphere beyond a box corner", box({0, 0, 0}), sphere({0.9f, 0.9f, 0.9f}, 0.6f), false},
        {"sphere on a box face", box({0, 0, 0}), sphere({0.9f, 0, 0}, 0.6f), true},
        {"capsule lying across a box", box({0, 0, 0}), capsule({0, 0.9f, 0}, {0, 0, 90}), true},
        {"capsule above a box", box({0, 0, 0}), capsule({0, 1.1f, 0}, {0, 0, 90}), false},
        {"crossed capsules", capsule({0, 0, 0}, {0, 0, 90}), capsule({0, 0, 0.9f}, {90, 0, 0}), true},
        {"crossed capsules apart", capsule({0, 0, 0}, {0, 0, 90}), capsule({1.0f, 0.9f, 0}, {90, 0, 0}), false},
        {"plane through a box", plane({0, 0.4f, 0}), box({0, 0, 0}), true},
        {"plane under a box", plane({0, -0.6f, 0}), box({0, 0, 0}), false},
        {"mesh under a sphere", quad({0, 0, 0}), sphere({0.5f, 0.4f, 0.5f}, 0.5f), true},
        {"mesh beside a sphere", quad({0, 0, 0}), sphere({1.2f, 0.2f, 0}, 0.25f), false},
        {"mesh edge in a sphere", quad({0, 0, 0}), sphere({1.2f, 0.2f, 0}, 0.3f), true},
        {"mesh against a plane", quad({0, 0, 0}), plane({0, 0, 0}), false},
        {"rect and circle", rect({0, 0, 0}, 0), circle({0.9f, 0, 0}, 0.5f), true},
        {"circle beyond a rect corner", rect({0, 0, 0}, 0), circle({0.9f, 0.9f, 0}, 0.5f), false},
        {"circle clear of a rect", rect({0, 0, 0}, 0), circle({1.1f, 0, 0}, 0.45f), false},
        {"the same circle at the rect turned to a corner", rect({0, 0, 0}, 45), circle({1.1f, 0, 0}, 0.45f), true},
        {"flat and solid never meet", rect({0, 0, 0}, 0), sphere({0, 0, 0}, 1), false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* a = c.first();
        // Needed in every row: pairs without a body on either side are not counted, so a missing
        // body would look like a missing overlap.
        a->sceneObject()->AddComponent<RigidBody>();
        Collider* b = c.second();
        b->set_trigger(true);
        // Runs the pass alone, without a frame, so the count depends on the two shapes and nothing
        // else.
        physics::RunTriggerPass();
        EXPECT_EQ(physics::triggerContactCount(), c.overlap ? 1u : 0u);
        // Both resets are needed: this one clears the state of the pass and the next one removes
        // the objects. A pair left over would be counted in the next row.
        physics::Reset();
        detail::World::Get().Reset();
    }
}

// ---- Trigger sequences at the fixed step

std::vector<std::string> g_heard;

// Writes one line per event to the shared list as "<listener> <event> <other>". The list thus
// shows the order across listeners as well as what each one heard.
class Ear : public LiveComponent, public TriggerListener {
public:
    void OnTriggerEntered(Collider& other) override { Note("enter", other); }
    void OnTriggerStaying(Collider& other) override { Note("stay", other); }
    void OnTriggerExited(Collider& other) override { Note("exit", other); }
    // Lets a test act in the middle of the pass, for example to destroy the partner or to throw.
    std::function<void(Collider&)> onStay;
    // Starts at -1, which no frame time would give, so a listener that heard nothing is easy to
    // tell.
    float deltaSeen = -1;

private:
    void Note(const char* what, Collider& other) {
        // Recorded before the callback runs. The callback may destroy the other object or throw,
        // and the line has to be in the list by then, with the name already read.
        g_heard.push_back(name() + " " + what + " " + other.name());
        deltaSeen = Time::frameTime();
        if (onStay && std::string(what) == "stay") onStay(other);
    }
};

class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The base setup has to run first: it resets physics before the first colliders are made.
        PhysicsTest::SetUp();
        g_heard.clear();
        // The volume is a trigger reaching 1 from the origin on each axis and carries the only
        // body. The mover has a plain sphere and starts at x = 5, well clear, so tests begin
        // without a contact.
        volume = Place("V", {0, 0, 0});
        auto* box = volume->AddComponent<BoxCollider>();
        box->set_size({2, 2, 2});
        box->set_trigger(true);
        volume->AddComponent<RigidBody>();
        volumeEar = volume->AddComponent<Ear>();
        mover = Place("M", {5, 0, 0});
        moverShape = mover->AddComponent<SphereCollider>();
        moverEar = mover->AddComponent<Ear>();
    }
    // One frame of exactly one fixed step; what was heard in it.
    std::vector<std::string> Step() {
        // Emptied first, so the list returned holds this step and nothing earlier.
        g_heard.clear();
        player.Step(Time::fixedStepTime());
        return g_heard;
    }
    void MoveTo(Vector3 p) { mover->transform()->set_position(p); }

    SceneObject* volume;
    SceneObject* mover;
    SphereCollider* moverShape;
    Ear* volumeEar;
    Ear* moverEar;
    using Heard = std::vector<std::string>;
};

TEST_F(TriggerTest, EnterStayExitAcrossFixedSteps) {
    EXPECT_EQ(Step(), Heard{});
    MoveTo({0.5f, 0, 0});
    EXPECT_EQ(Step(), (Heard{"V enter M", "M enter V"}));
    EXPECT_EQ(Step(), (Heard{"V stay M", "M stay V"}));
    // The sphere of radius 0.5 reaches back to x = 0.7, inside the volume. The contact depends on
    // the shapes and not on the centre being inside.
    MoveTo({1.2f, 0, 0});  // still touching the face at x = 1
    EXPECT_EQ(Step(), (Heard{"V stay M", "M stay V"}));
    MoveTo({5, 0, 0});
    EXPECT_EQ(Step(), (Heard{"V exit M", "M exit V"}));
    EXPECT_EQ(Step(), Heard{});
    // The pair is forgotten after its exit and not just silent.
    EXPECT_EQ(physics::triggerContactCount(), 0u);
}

TEST_F(TriggerTest, EventsComeOnlyInFixedStepsAndReadTheFixedStepTime) {
    MoveTo({0, 0, 0});
    // Cleared by hand because this test calls the player directly and not through the helper.
    g_heard.clear();
    player.Step(0.01f);  // no fixed step due yet
    EXPECT_EQ(g_heard, Heard{});
    player.Step(0.05f);  // 0.06 s banked: three steps
    // One pass per fixed step: the first reports the enter, and the other two report stays within
    // the same frame.
    EXPECT_EQ(g_heard, (Heard{"V enter M", "M enter V", "V stay M", "M stay V", "V stay M", "M stay V"}));
    EXPECT_FLOAT_EQ(volumeEar->deltaSeen, Time::fixedStepTime());
    EXPECT_FLOAT_EQ(Time::frameTime(), 0.05f);  // outside the step, the frame's time again
}

TEST_F(PhysicsTest, FrameTimeInsideAFixedStepIsTheStep) {
    struct Clock : LiveComponent {
        std::vector<float> fixed, frame;
        // Reads the same frame time as Update below; the value returned depends on which phase is
        // running.
        void FixedUpdate() override { fixed.push_back(Time::frameTime()); }
        void Update() override { frame.push_back(Time::frameTime()); }
    };
    std::vector<float> hook;
    // Samples the time in the physics phase itself, which runs once per fixed step. It is declared
    // after the vector it writes to, so it is removed first.
    ScopedPhaseHook physicsHook(Phase::Physics, [&] { hook.push_back(Time::frameTime()); });
    auto* clock = SceneObject::Create("clock")->AddComponent<Clock>();
    Time::set_fixedStepTime(0.025f);
    player.Step(0.0f);  // starts the component
    // 0.06 seconds hold two steps of 0.025 and leave 0.01 over. That is why two entries are
    // expected and not three.
    player.Step(0.06f);
    EXPECT_EQ(clock->fixed, (std::vector<float>{0.025f, 0.025f}));
    EXPECT_EQ(hook, (std::vector<float>{0.025f, 0.025f}));
    EXPECT_EQ(clock->frame.back(), 0.06f);
}

TEST_F(TriggerTest, DisablingOrDeactivatingEndsThePairWithExits) {
    MoveTo({0, 0, 0});
    // Uses up the enter, so the exit is the one event the next step can report.
    Step();
    moverShape->set_enabled(false);
    EXPECT_EQ(Step(), (Heard{"V exit M", "M exit V"}));
    moverShape->set_enabled(true);
    EXPECT_EQ(Step(), (Heard{"V enter M", "M enter V"}));
    mover->SetActive(false);  // its own listeners are inactive now and hear nothing
    // The contact still ends for V, which is active and hears the exit.
    EXPECT_EQ(Step(), (Heard{"V exit M"}));
    mover->SetActive(true);
    EXPECT_EQ(Step(), (Heard{"V enter M", "M enter V"}));
    volume->GetComponent<BoxCollider>()->set_trigger(false);  // no trigger left in the pair
    EXPECT_EQ(Step(), (Heard{"V exit M", "M exit V"}));
}

TEST_F(TriggerTest, DestroyDuringStayEndsThePairSilently) {
    MoveTo({0, 0, 0});
    Step();
    EXPECT_EQ(Step(), (Heard{"V stay M", "M stay V"}));
    Object::Destroy(mover);  // at the end of the next frame
    // The destroy waits for the end of the frame, so the fixed step within it still finds the
    // mover and reports a normal stay.
    EXPECT_EQ(Step(), (Heard{"V stay M", "M stay V"}));
    // A destroyed partner sends no exit, not even to V, which is still there. Listeners must not
    // count on an exit for each enter.
    EXPECT_EQ(Step(), Heard{});
    EXPECT_EQ(physics::triggerContactCount(), 0u);
    // A new partner begins again with an enter.
    Place("N", {0, 0, 0})->AddComponent<SphereCollider>();
    // Just one line, as N has no listener of its own.
    EXPECT_EQ(Step(), (Heard{"V enter N"}));
}

TEST_F(TriggerTest, DestroyNowFromAStayCallbackSkipsTheRestOfThatPair) {
    MoveTo({0, 0, 0});
    Step();
    volumeEar->onStay = [](Collider& other) { Object::DestroyNow(other.sceneObject()); };
    // V is told first and destroys M on the spot, so M's own stay is dropped.
    EXPECT_EQ(Step(), (Heard{"V stay M"}));
    volumeEar->onStay = nullptr;
    EXPECT_EQ(Step(), Heard{});
}

TEST_F(TriggerTest, ThrowingListenerDoesNotStopThePass) {
    MoveTo({0, 0, 0});
    Step();
    volumeEar->onStay = [](Collider&) { throw std::runtime_error("listener failed"); };
    LogCapture log;
    // M is still told after V has thrown. The exception does not leave the step; it is logged
    // under its own level, as checked next.
    EXPECT_EQ(Step(), (Heard{"V stay M", "M stay V"}));
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "listener failed"));
}

TEST_F(TriggerTest, BodiesDecideWhichPairsCount) {
    // No body on either side: nothing.
    Object::DestroyNow(volume->GetComponent<RigidBody>());
    MoveTo({0, 0, 0});
    EXPECT_EQ(Step(), Heard{});
    // The body on the other side works as well.
    mover->AddComponent<RigidBody>();
    EXPECT_EQ(Step(), (Heard{"V enter M", "M enter V"}));
    // A collider on a child of the body's object: the body's object hears it too.
    SceneObject* arm = SceneObject::Create("arm");
    // Keeps the local placement, so the arm sits at the mover's position inside the volume.
    arm->transform()->SetParent(mover->transform(), false);
    auto* armBox = arm->AddComponent<BoxCollider>();
    armBox->set_trigger(true);
    auto* armEar = arm->AddComponent<Ear>();
    (void)armEar;
    Heard heard = Step();
    // The old pair goes on with stays while the arm starts a pair of its own. M hears that enter
    // as well, because it holds the arm's body. The arm also overlaps M's sphere, yet no line
    // appears for that, as both belong to one body.
    EXPECT_EQ(heard, (Heard{"V stay M", "M stay V", "V enter arm", "arm enter V", "M enter V"}));
}

TEST_F(TriggerTest, DisabledListenerHearsNothing) {
    MoveTo({0, 0, 0});
    // Turns off the listener but not the shape, so the contact still forms and V still hears about
    // it.
    moverEar->set_enabled(false);
    EXPECT_EQ(Step(), (Heard{"V enter M"}));
}

TEST_F(PhysicsTest, FlatTriggersMeetFlatColliders) {
    // This test uses the plain physics fixture, which does not empty the list, so lines from an
    // earlier test could still be in it.
    g_heard.clear();
    SceneObject* zone = Place("Z", {0, 0, 0});
    zone->AddComponent<RectCollider>()->set_trigger(true);
    zone->AddComponent<RigidBody>();
    zone->AddComponent<Ear>();
    // The rectangle reaches 0.5 and the circle has a radius of 0.5, so 0.8 apart in x is an
    // overlap.
    SceneObject* ball = Place("B", {0.8f, 0, 3});  // z plays no part in 2D
    ball->AddComponent<CircleCollider>();
    Place("S", {0, 0, 0})->AddComponent<SphereCollider>();  // 3D, in the same place
    player.Step(Time::fixedStepTime());
    // The sphere sits right on the zone and still produces no line: solid shapes do not pair with
    // flat ones.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"Z enter B"}));
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverTouch) {
    SceneObject* body = Place("body", {0, 0, 0});
    body->AddComponent<RigidBody>();
    body->AddComponent<BoxCollider>()->set_trigger(true);
    SceneObject* part = SceneObject::Create("part");
    part->transform()->SetParent(body->transform(), false);
    // Overlaps the trigger box completely. The pair is left out because the child has no body of
    // its own and so belongs to the parent's.
    part->AddComponent<SphereCollider>();
    physics::RunTriggerPass();
    EXPECT_EQ(physics::triggerContactCount(), 0u);
}

}  // namespace
}  // namespace engine
