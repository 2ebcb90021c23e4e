/*
 * Turns flat float arguments into engine vectors, rays and events and passes them to the physics,
 * nav-mesh, UI and tween systems. The single-hit ray casts share CastInto, the pointer tests share
 * PointerHitsAt, and the digests share Md5Hex, so a change to one of those helpers reaches every
 * caller. Some state outlives a call: the cached terrain mask, two scratch lists and the public
 * position and direction fields. Nothing locks that state, and Reset puts it back to its starting
 * values.
 */
#include "navigation/queries/vorne_func_helper.h"

#include <charconv>
#include <cstdint>
#include <span>
#include <utility>

#include <nlohmann/json.hpp>

#include "content/files/file_helper.h"
#include "engine/base/exception.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/navmesh/nav_mesh.h"
#include "engine/object/transform.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycasters.h"

namespace vorne {

using engine::RayHit;
using engine::Vector2;
using engine::Vector3;

namespace {

// The lift lets GetHitY find ground that lies above the given height, and the length counts from
// the lifted start. For y = 50 the ray runs from 1050 down to -8950, so ground more than 1000
// above y is missed.
constexpr float kHitYLift = 1000.0f;
constexpr float kHitYLength = 10000.0f;
constexpr float kLinePathReach = 10.0f;
constexpr int kNoMask = 0;

// Shared between calls (the class is not re-entrant): the UI raycast results and the transforms
// of a layer change, reused so that repeated queries do not allocate.
std::vector<engine::ui::PointerHit>& SharedPointerHits() {
    static std::vector<engine::ui::PointerHit> hits;
    return hits;
}
std::vector<engine::Transform*>& SharedTransforms() {
    static std::vector<engine::Transform*> transtforms;
    return transtforms;
}

// A separate flag is needed because 0 is also a valid cached mask: it can mean that no terrain
// layer exists or that a script chose 0.
bool terrain_mask_taken = false;
int terrain_mask = kNoMask;

int TerrainMaskNow() {
    // The index becomes a single bit, so index 8 gives 256. The shift is done on an unsigned 1 to
    // keep index 31 well defined.
    const int index = engine::LayerNames::IndexOf("Terrain");
    // IndexOf answers -1 for a missing name: no layer, no bit (a shift by -1 is undefined).
    return index < 0 ? kNoMask : static_cast<int>(1u << index);
}

bool CastInto(const engine::Ray& ray, RayHit& hit, float maxDistance, int layerMask) {
    if (auto found = engine::physics::CastRay(ray, maxDistance, layerMask)) {
        hit = *found;
        return true;
    }
    // A miss overwrites the caller's hit, so a structure reused across casts cannot show the
    // previous result.
    hit = RayHit{};
    return false;
}

bool PointerHitsAt(float x, float y) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    // Without a current event system there is no UI to hit, so the point counts as free.
    if (!events) return false;
    engine::ui::PointerEvent probe;
    probe.position = Vector2(x, y);
    auto& hits = SharedPointerHits();
    events->RaycastAll(probe, hits);  // clears the list first
    const bool any = !hits.empty();
    // The answer is taken before the list is emptied. Clearing keeps the capacity for the next
    // probe but leaves no old results behind.
    hits.clear();
    return any;
}

// The default text form of a JSON value as the signature joins it: strings as they are, whole
// numbers in plain decimal, other numbers in their shortest exact decimal, booleans capitalised,
// null as nothing, arrays and objects as compact JSON.
std::string ValueText(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::string: return v.get<std::string>();
        case nlohmann::json::value_t::boolean: return v.get<bool>() ? "True" : "False";
        // The parser stores negative whole numbers as signed and the others as unsigned. Reading
        // each with its own type keeps values above the signed 64-bit maximum intact.
        case nlohmann::json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float: {
            char buf[64];
            // Without a format argument to_chars writes the shortest text that reads back as the
            // same double: 1.50 becomes 1.5 and 2.0 becomes 2, where dump would write 2.0. This
            // text goes into the signature, so changing the formatter changes the digest.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get<double>());
            return ec == std::errc() ? std::string(buf, end) : v.dump();
        }
        case nlohmann::json::value_t::null: return {};
        default: return v.dump();
    }
}

std::string Md5Hex(const std::string& text) {
    // The span views the string's own bytes without a copy and uses its size, so embedded zero
    // bytes are hashed too.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return FileHelper::GetMD5Hash(std::span<const std::uint8_t>(bytes, text.size()));
}

}  // namespace

// GetHitY reads this on every call, so assigning another vector redirects the ground probe until
// Reset.
Vector3 VorneFuncHelper::v3Down{0, -1, 0};
Vector3 VorneFuncHelper::tmpPos;
Vector2 VorneFuncHelper::mousePos;

int VorneFuncHelper::maskTerrain() {
    // The layer name is looked up once and the result kept, even when it is 0. A layer named later
    // goes unnoticed until Reset.
    if (!terrain_mask_taken) {
        terrain_mask = TerrainMaskNow();
        terrain_mask_taken = true;
    }
    return terrain_mask;
}

void VorneFuncHelper::set_maskTerrain(int mask) {
    terrain_mask = mask;
    // Marking the mask as taken stops the lazy lookup from replacing the given value, even if this
    // is called before the first maskTerrain.
    terrain_mask_taken = true;
}

void VorneFuncHelper::Reset() {
    // Clearing the flag also drops a mask set by a script, since the next maskTerrain call looks
    // the layer up again.
    terrain_mask_taken = false;
    terrain_mask = kNoMask;
    v3Down = Vector3(0, -1, 0);
    tmpPos = Vector3();
    mousePos = Vector2();
    SharedPointerHits().clear();
    SharedTransforms().clear();
}

bool VorneFuncHelper::GetHitY(float x, float y, float z, float& fixedY) {
    tmpPos = Vector3(x, y + kHitYLift, z);
    if (auto hit = engine::physics::CastRay(engine::Ray(tmpPos, v3Down), kHitYLength, maskTerrain())) {
        fixedY = hit->point.y;
        return true;
    }
    fixedY = y;
    return false;
}

bool VorneFuncHelper::Raycast(float ox, float oy, float oz, float dx, float dy, float dz, RayHit& hit,
                              float maxDistance, int layerMask) {
    return CastInto(engine::Ray(Vector3(ox, oy, oz), Vector3(dx, dy, dz)), hit, maxDistance, layerMask);
}

bool VorneFuncHelper::RaycastOutHit(const engine::Ray& ray, RayHit& hit) {
    // Uses no distance limit and the engine's default layers; RaycastOutHitWithParams is the form
    // that takes both from the caller.
    return CastInto(ray, hit, engine::physics::kNoLimit, engine::kDefaultLayers);
}

bool VorneFuncHelper::RaycastOutHitWithParams(const engine::Ray& ray, RayHit& hit, float maxDistance,
                                              int layerMask) {
    return CastInto(ray, hit, maxDistance, layerMask);
}

bool VorneFuncHelper::RaycastAll(std::vector<RayHit>& hits, float distance, int layerMask) {
    // Emptied before the early returns, so a false result never leaves hits from an earlier call.
    hits.clear();
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return false;
    Vector3 screen;
    if (engine::Application::platform() == engine::HostPlatform::WindowsTool) {
        screen = engine::Input::mousePosition();
    } else {
        // Touch 0 may only be read when at least one touch exists.
        if (engine::Input::touchCount() < 1) return false;
        const Vector2 p = engine::Input::TouchAt(0).position;
        screen = Vector3(p.x, p.y, 0);
    }
    hits = engine::physics::CastRayAll(cam->ScreenToRay(screen), distance, layerMask);
    // True means that a ray was cast, not that it struck something; callers must still check
    // whether hits is empty.
    return true;
}

std::vector<engine::ui::PointerHit> VorneFuncHelper::TouchRaycastAll(const engine::ui::PointerEvent& eventData) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (!events) return {};
    // Returns a list of its own instead of the shared one, so a later pointer test cannot clear
    // the caller's results.
    return events->RaycastAll(eventData);
}

bool VorneFuncHelper::IsPointerOverGameObject(float x, float y) { return PointerHitsAt(x, y); }

bool VorneFuncHelper::IsPointerOverGameObjectXY(float x, float y) {
    mousePos = Vector2(x, y);
    return PointerHitsAt(x, y);
}

bool VorneFuncHelper::ExecutePointerEvent(engine::SceneObject* go, engine::ui::PointerEvent& eventData,
                                          int eventType) {
    using engine::ui::PointerKind;
    // Can stay unassigned here because each accepted type sets it and the default case returns
    // before it is read.
    PointerKind kind;
    switch (eventType) {
        case 1: kind = PointerKind::Click; break;
        case 2: kind = PointerKind::Up; break;
        case 3: kind = PointerKind::Down; break;
        default: return false;
    }
    return engine::ui::Execute(go, kind, eventData);
}

bool VorneFuncHelper::SamplePosition(float x, float y, float z, engine::nav::NavHit& hit, float maxDistance,
                                     int areaMask) {
    tmpPos = Vector3(x, y, z);
    return engine::nav::NavMesh::SamplePosition(tmpPos, hit, maxDistance, areaMask);
}

bool VorneFuncHelper::SamplePositionFilter(float x, float y, float z, engine::nav::NavHit& hit, float maxDistance,
                                           const engine::nav::NavQueryFilter& filter) {
    tmpPos = Vector3(x, y, z);
    return engine::nav::NavMesh::SamplePosition(tmpPos, hit, maxDistance, filter);
}

std::optional<engine::nav::NavPath> VorneFuncHelper::GetLinePath(float sx, float sy, float sz, float tx, float ty,
                                                                 float tz, int areaMask) {
    using engine::nav::NavMesh;
    const Vector3 source(sx, sy, sz);
    engine::nav::NavHit target;
    // The target is first moved to a nav-mesh point that areaMask allows. The source is used as
    // given and is not sampled.
    if (!NavMesh::SamplePosition(Vector3(tx, ty, tz), target, kLinePathReach, areaMask)) return std::nullopt;
    Vector3 end = target.position;
    engine::nav::NavHit block;
    // A true result means the straight line is interrupted, and block then replaces the target as
    // the goal. This test accepts all areas, so areaMask limits the sampled points and the path
    // but not the line itself. With a source at x = 0, a target at x = 20 and an edge at x = 12,
    // the path ends near 12.
    if (NavMesh::Raycast(source, target.position, block, NavMesh::AllAreas)) {
        engine::nav::NavHit stop;
        // The blocking point is sampled again so that the end also lies in an area allowed by
        // areaMask.
        if (!NavMesh::SamplePosition(block.position, stop, kLinePathReach, areaMask)) return std::nullopt;
        end = stop.position;
    }
    engine::nav::NavPath path;
    if (!NavMesh::CalculatePath(source, end, areaMask, path)) return std::nullopt;
    return path;
}

bool VorneFuncHelper::ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, float x, float y,
                                                         engine::Camera* camera, Vector2& localPoint) {
    // Zeroed before the null check, so a missing rectangle yields a defined point along with
    // false.
    localPoint = Vector2();
    if (!rect) return false;
    return engine::ui::ScreenToLocalPoint(rect, Vector2(x, y), camera, localPoint);
}

void VorneFuncHelper::ChangeTweenerEndValueV3(engine::tween::TweenHandle tweener, float x, float y, float z,
                                              float newDuration, bool snapStartValue) {
    tweener.Retarget(Vector3(x, y, z), newDuration, snapStartValue);
}

engine::tween::TweenHandle VorneFuncHelper::MalvoTo(float start, float end, float duration,
                                                    script::Function onUpdate) {
    // The lambda takes ownership of the script function, so the callback does not depend on this
    // call's arguments staying alive. An empty function is allowed: the tween still runs and its
    // steps do nothing.
    return engine::tween::FloatFromTo(start, end, duration, [onUpdate = std::move(onUpdate)](float value) {
        if (onUpdate) onUpdate.Call(value);
    });
}

engine::DepthOfField* VorneFuncHelper::TryGetDepthOfField(const engine::Volume* volume) {
    // A volume without a profile is treated like no volume, so callers need only one null check.
    if (!volume || !volume->profile()) return nullptr;
    return volume->profile()->Get<engine::DepthOfField>();
}

std::string VorneFuncHelper::GetKelvadEncrypt(const std::string& jsonText, const std::string& secretKey) {
    // With exceptions off, malformed text comes back as a discarded value, and the check below
    // reports it with the same FormatError as valid JSON that is not an object.
    const nlohmann::json parsed = nlohmann::json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object())
        throw engine::FormatError("GetKelvadEncrypt: the text is not a JSON object");
    if (parsed.empty()) throw engine::FormatError("GetKelvadEncrypt: the JSON object has no pairs");
    // The parsed object keeps its names in byte order: the same order on every device, which a
    // culture-dependent comparison would not give the server.
    std::string joined;
    joined.reserve(256);
    bool first = true;
    // For {"b":2,"a":true,"c":null} and the key K the joined text is a=True&b=2&c=K. A null keeps
    // its name and equals sign, and the key follows the last value with no separator. If a name is
    // repeated in the text, the last value is the one kept.
    for (const auto& [name, value] : parsed.items()) {
        if (!first) joined += '&';
        first = false;
        joined += name;
        joined += '=';
        joined += ValueText(value);
    }
    joined += secretKey;
    return Md5Hex(joined);
}

std::string VorneFuncHelper::Str2MD5(const std::string& text) { return Md5Hex(text); }

// Computes the same one-way digest as Str2MD5; it does not turn a digest back into text.
std::string VorneFuncHelper::MD52Str(const std::string& text) { return Md5Hex(text); }

void VorneFuncHelper::ChangeLayer(engine::SceneObject* go, int layer) {
    if (!go || go->IsDestroyed()) return;
    // The object itself changes layer even when inactive; the activity test below applies only to
    // its descendants.
    go->set_layer(layer);
    auto& transtforms = SharedTransforms();
    transtforms.clear();
    for (engine::Transform* child : go->transform()->children()) transtforms.push_back(child);
    // Breadth-first over the whole subtree; the list grows as it is walked.
    for (std::size_t i = 0; i < transtforms.size(); ++i) {
        // Walked by index because push_back may reallocate the list and would invalidate
        // iterators. With children A and B, and C under A, the list grows from A, B to A, B, C.
        engine::Transform* t = transtforms[i];
        if (!t) continue;
        for (engine::Transform* child : t->children()) transtforms.push_back(child);
        engine::SceneObject* obj = t->sceneObject();
        // Inactive descendants keep their old layer, and nothing here updates them when they are
        // activated later.
        if (obj && obj->activeInTree()) obj->set_layer(layer);
    }
    // Drops the transform pointers so that none are held after their objects may have been
    // destroyed.
    transtforms.clear();
}

void VorneFuncHelper::ExitGame() { engine::Application::Quit(); }

}  // namespace vorne
