// LuaHelper's scene operations: materials and fades over renderer trees, render queues, sorting,
// visibility by tag or layer, shadows, particle counts, transform and rectangle setters by plain
// numbers, and downward ground casts.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "boot/lua_helper.h"
#include "core/bus/timer_manager.h"
#include "engine/animation/anim_clip.h"
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"
#include "engine/base/exception.h"
#include "engine/math/ray.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/subtree.h"
#include "engine/object/transform.h"
#include "engine/object/scratch_lists.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/property_ids.h"
#include "engine/render/renderer.h"
#include "engine/render/subtree_renderers.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

// Tree operations take a root object, gather the renderers or objects below it into leased scratch
// lists, or let SubtreeMaterials walk the materials, and then apply one setter to each entry.
// Operations that switch objects on or off go through handles, because one step may destroy
// entries still waiting in the list. Timed fades outlast their call: the timer's callback owns the
// fade state, while a table keyed by timer id lets a running fade be cancelled or counted. The
// highest order given by a sorting pass stays in a static. The transform, cast and animation
// helpers each work on the single object they are handed.
float LuaHelper::DEFAULT_RAYCAST_Y_HEIGHT = 100.0f;
// World position that SetTFaraway moves a transform to; the object stays active there, so no
// enable or disable steps run.
engine::Vector3 LuaHelper::_tFarawayPos{100000.0f, 100000.0f, 100000.0f};
// Highest order handed out by the last SetSortingOrder call, or kNoSortingOrder when that call
// found no renderer.
int LuaHelper::_sortingOrderMax = LuaHelper::kNoSortingOrder;

namespace {

// Raw pointers are enough here as long as nothing that can destroy a renderer runs while the list
// is in use; work that can do so belongs on ObjectLists.
engine::ScratchLists<engine::Renderer*>& RendererLists() {
    static engine::ScratchLists<engine::Renderer*> stack;
    return stack;
}
// Visibility changes run enable and disable steps that may destroy objects: those lists hold
// handles that read null afterwards.
engine::ScratchLists<engine::Ref<engine::SceneObject>>& ObjectLists() {
    static engine::ScratchLists<engine::Ref<engine::SceneObject>> stack;
    return stack;
}

// Appends to the list without clearing it, so the caller must pass an empty one if it wants this
// tree alone.
void CollectRenderers(const engine::SceneObject& go, bool includeInactive, std::vector<engine::Renderer*>& out) {
    engine::ForEachRendererInSubtree(go, includeInactive, [&](engine::Renderer* r) { out.push_back(r); });
}

// Only 1 means true; 2 or -1 count as false. SetBehaviorEnabled differs and takes any nonzero
// value as true.
bool Flag(int value) { return value == 1; }

// Asks PropertyIds once per distinct name and answers from the map afterwards. Entries are never
// removed and the map has no lock, so calls must come from one thread.
int CachedPropertyId(const std::string& name) {
    static std::unordered_map<std::string, int> ids;
    auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    int id = engine::PropertyIds::Of(name);
    ids.emplace(name, id);
    return id;
}

// The renderer-tree material loop: every material of every renderer, own copies or the shared
// assets. The list is remembered per tree until the scene changes, so a script that sets a value
// every frame on a tree that stays put pays for the walk once.
template <class F>
void ForEachMaterial(engine::SceneObject& go, bool includeInactive, bool own, F&& apply) {
    engine::SubtreeMaterials::ForEach(go, includeInactive, own, apply);
}

// The objects carrying a renderer, once each, for the visibility operations.
void CollectRendererObjects(engine::SceneObject& go, bool includeInactive,
                            std::vector<engine::Ref<engine::SceneObject>>& out) {
    // The renderer lease ends when this function returns, before any visibility change runs, so
    // the raw pointers are never read after an object may have been destroyed.
    engine::ScratchLists<engine::Renderer*>::Lease renderers(RendererLists());
    CollectRenderers(go, includeInactive, *renderers);
    for (engine::Renderer* r : *renderers) out.emplace_back(r->sceneObject());
}

// Gathers the complete list first and changes visibility second, so that switching one object
// cannot disturb the walk over the tree. An object destroyed by an earlier step reads null and is
// passed over.
template <class Show>
void ShowRendererObjects(engine::SceneObject& go, bool includeInactive, Show&& show) {
    engine::ScratchLists<engine::Ref<engine::SceneObject>>::Lease objects(ObjectLists());
    CollectRendererObjects(go, includeInactive, *objects);
    for (const auto& ref : *objects)
        if (engine::SceneObject* o = ref.get()) show(*o);
}

constexpr int kBlendOne = 1, kBlendZero = 0, kBlendSrcAlpha = 5, kBlendOneMinusSrcAlpha = 10;
// Slightly below 1, so that an alpha which rounding leaves just short of 1 still counts as opaque.
constexpr float kOpaqueAlpha = 0.999f;

// A timed fade, owned by its timer's callback. The table below only watches it: when the timer
// record lets go of its callback (last firing, cancel, a reset of the table) the entry expires,
// so an id handed out again to some other timer is never taken for a fade's.
struct Fade {
    float alpha = 0;
    // Signed change per firing: positive fades in, negative fades out.
    float step = 0;
    // Counts down in StepFade; the firing that brings it to 0 takes the fade out of the table.
    int firingsLeft = 0;
    std::vector<engine::Ref<engine::Material>> materials;  // a destroyed renderer's copies read null
};
std::unordered_map<int, std::weak_ptr<Fade>>& Fades() {
    static std::unordered_map<int, std::weak_ptr<Fade>> fades;
    return fades;
}

// Entries can expire without StepFade or CancleSetGoAlpha removing them, so each function that
// registers, cancels or counts fades calls this first.
void DropOrphanFades() {
    std::erase_if(Fades(), [](const auto& entry) { return entry.second.expired(); });
}

// Runs once per timer firing. With a start of 0, a step of 0.25 and 4 firings, alpha goes 0.25,
// 0.5, 0.75, 1.0; the last value passes kOpaqueAlpha, so the tag turns to "Opaque" on that firing.
void StepFade(int id, Fade& fade) {
    // The clamp lets a fade have more firings than it needs: extra ones rewrite the end value
    // instead of leaving the 0 to 1 range.
    fade.alpha = std::clamp(fade.alpha + fade.step, 0.0f, 1.0f);
    const bool opaque = fade.alpha >= kOpaqueAlpha;
    for (const auto& ref : fade.materials) {
        if (engine::Material* m = ref.get()) {
            m->SetTag("RenderType", opaque ? "Opaque" : "Transparent");
            m->SetFloat("_Cutoff", fade.alpha);
        }
    }
    // Erasing drops only the weak entry. The Fade itself stays valid through this call because the
    // timer's callback still holds it.
    if (--fade.firingsLeft <= 0) Fades().erase(id);
}

// Narrows a 64-bit result by saturating: 3000000000 becomes INT_MAX instead of wrapping to a
// negative number.
int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// The return value is the only way to tell a miss from ground at height 0, since hitY is 0 in both
// cases.
int CastDown(engine::Vector3 start, float& hitY, float maxDistance, int layerMask) {
    auto hit = engine::physics::CastRay(engine::Ray(start, engine::Vector3(0, -1, 0)), maxDistance, layerMask);
    hitY = hit ? hit->point.y : 0.0f;
    return hit ? 1 : 0;
}

}  // namespace

// ---- materials ----

void LuaHelper::SetRendererMaterialFloat(engine::SceneObject& go, int propId, float value, int iIncludeInactive) {
    // Passing true for own writes to the renderers' own material copies, so other users of the
    // same asset keep their look. The shared variants pass false and change the asset itself.
    ForEachMaterial(go, Flag(iIncludeInactive), true, [&](engine::Material& m) { m.SetFloat(propId, value); });
}
void LuaHelper::SetRendererMaterialFloat(engine::SceneObject& go, const std::string& propName, float value,
                                         int iIncludeInactive) {
    // The name overloads only turn the name into an id and pass on to the id overload, so a change
    // to the loop is needed in one place.
    SetRendererMaterialFloat(go, CachedPropertyId(propName), value, iIncludeInactive);
}
void LuaHelper::SetRendererSharedMaterialFloat(engine::SceneObject& go, int propId, float value,
                                               int iIncludeInactive) {
    // Writes to the shared asset, so the change also shows on renderers outside this tree that use
    // it.
    ForEachMaterial(go, Flag(iIncludeInactive), false, [&](engine::Material& m) { m.SetFloat(propId, value); });
}
void LuaHelper::SetRendererSharedMaterialFloat(engine::SceneObject& go, const std::string& propName, float value,
                                               int iIncludeInactive) {
    SetRendererSharedMaterialFloat(go, CachedPropertyId(propName), value, iIncludeInactive);
}
void LuaHelper::SetRendererMaterialColor(engine::SceneObject& go, int propId, engine::Color color,
                                         int iIncludeInactive) {
    ForEachMaterial(go, Flag(iIncludeInactive), true, [&](engine::Material& m) { m.SetColor(propId, color); });
}
void LuaHelper::SetRendererMaterialColor(engine::SceneObject& go, const std::string& propName, engine::Color color,
                                         int iIncludeInactive) {
    SetRendererMaterialColor(go, CachedPropertyId(propName), color, iIncludeInactive);
}
void LuaHelper::SetRendererSharedMaterialColor(engine::SceneObject& go, int propId, engine::Color color,
                                               int iIncludeInactive) {
    ForEachMaterial(go, Flag(iIncludeInactive), false, [&](engine::Material& m) { m.SetColor(propId, color); });
}
void LuaHelper::SetRendererSharedMaterialColor(engine::SceneObject& go, const std::string& propName,
                                               engine::Color color, int iIncludeInactive) {
    SetRendererSharedMaterialColor(go, CachedPropertyId(propName), color, iIncludeInactive);
}

// A queue of 0 is turned into -1, which gives the choice back to the shader; any other value is
// set as it is. Inactive renderers are included.
void LuaHelper::SetRenderQueue(engine::SceneObject& go, int queue) {
    // A negative own queue means "follow the shader".
    ForEachMaterial(go, true, true, [&](engine::Material& m) { m.set_queue(queue != 0 ? queue : -1); });
}

// Sets one fixed alpha at once. At 1 the factors are one and zero, so the source replaces what is
// behind it; at 0.5 they are source alpha and one minus source alpha, which mixes the two half and
// half.
void LuaHelper::SetGoAlpha(engine::SceneObject& go, float alpha) {
    const bool opaque = alpha >= kOpaqueAlpha;
    // The ids are looked up once, ahead of the loop, instead of for every material.
    const int src = CachedPropertyId("_BlendSrc"), dst = CachedPropertyId("_BlendDrc");
    const int cutoff = CachedPropertyId("_Cutoff");
    ForEachMaterial(go, true, true, [&](engine::Material& m) {
        m.SetInt(src, opaque ? kBlendOne : kBlendSrcAlpha);
        m.SetInt(dst, opaque ? kBlendZero : kBlendOneMinusSrcAlpha);
        m.SetFloat(cutoff, alpha);
    });
}

// Starts a fade and returns its timer id, which CancleSetGoAlpha takes. An alphaType of 0 fades in
// from 0, any other value fades out from 1. Nothing is written to the materials before the first
// firing.
int LuaHelper::SetGoAlpha(engine::SceneObject& go, int alphaType, float triggerTime, int cycleTimes) {
    DropOrphanFades();
    auto fade = std::make_shared<Fade>();
    // The materials are captured once, at the start: renderers added to the tree later do not join
    // the fade, and those destroyed meanwhile drop out through their handles.
    ForEachMaterial(go, true, true, [&](engine::Material& m) { fade->materials.emplace_back(&m); });
    fade->alpha = alphaType == 0 ? 0.0f : 1.0f;
    // The interval doubles as the step, so alpha moves by 1 per unit of timer time. An interval of
    // 0.1 needs 10 firings for the full range; with 5 the fade stops halfway.
    fade->step = alphaType == 0 ? triggerTime : -triggerTime;
    fade->firingsLeft = cycleTimes;
    // The lambda's copy of the pointer is what keeps the Fade alive once this function returns;
    // the table entry made below is weak and would not.
    const int id = TimerManager::Regist(
        triggerTime, [fade](int timerId) { StepFade(timerId, *fade); }, false, cycleTimes);
    Fades()[id] = fade;
    return id;
}

// Cancels only ids found in the fade table, so a stale id, or one now used by another timer, is
// ignored. Dropping expired entries first is what makes that hold for reused ids.
void LuaHelper::CancleSetGoAlpha(int timerId) {
    DropOrphanFades();
    auto it = Fades().find(timerId);
    if (it == Fades().end()) return;
    Fades().erase(it);
    TimerManager::UnRegist(timerId);
}

std::size_t LuaHelper::RunningFades() {
    // Without this, fades whose timers have already let go would still be counted.
    DropOrphanFades();
    return Fades().size();
}

// ---- sorting, visibility and flags ----

void LuaHelper::SetSortingOrder(engine::SceneObject& go, int baseOrder) {
    // Reset first, so that a higher maximum from an earlier tree does not survive this call.
    _sortingOrderMax = kNoSortingOrder;
    engine::ScratchLists<engine::Renderer*>::Lease renderers(RendererLists());
    CollectRenderers(go, true, *renderers);
    std::int64_t min = INT_MAX;
    // The minimum needs a pass of its own: the second loop overwrites the orders it is computed
    // from.
    for (engine::Renderer* r : *renderers) min = std::min<std::int64_t>(min, r->sortingOrder());
    for (engine::Renderer* r : *renderers) {
        // In 64 bits: order + base - min leaves the int range for far-apart orders and bases.
        const int order = ClampToInt(std::int64_t{r->sortingOrder()} + baseOrder - min);
        r->set_sortingOrder(order);
        _sortingOrderMax = std::max(_sortingOrderMax, order);
    }
}

void LuaHelper::SetSortingLayerName(engine::SceneObject& go, const std::string& sortingLayerName) {
    engine::ScratchLists<engine::Renderer*>::Lease renderers(RendererLists());
    CollectRenderers(go, true, *renderers);
    for (engine::Renderer* r : *renderers) r->set_sortingLayerName(sortingLayerName);
}
// Gives every renderer the same absolute order, so their relative order is lost, unlike in
// SetSortingOrder. _sortingOrderMax is not updated.
void LuaHelper::SetSortingLayerName(engine::SceneObject& go, const std::string& sortingLayerName, int sortingOrder) {
    engine::ScratchLists<engine::Renderer*>::Lease renderers(RendererLists());
    CollectRenderers(go, true, *renderers);
    for (engine::Renderer* r : *renderers) {
        r->set_sortingLayerName(sortingLayerName);
        r->set_sortingOrder(sortingOrder);
    }
}
void LuaHelper::SetSortingLayerId(engine::SceneObject& go, int sortingLayerID) {
    engine::ScratchLists<engine::Renderer*>::Lease renderers(RendererLists());
    CollectRenderers(go, true, *renderers);
    for (engine::Renderer* r : *renderers) r->set_sortingLayerId(sortingLayerID);
}

// The map gives the wanted state per tag. Objects whose tag is not in it keep their present state,
// so an empty map changes nothing.
void LuaHelper::SetRendererActiveByTag(engine::SceneObject& go, const std::map<std::string, bool>& tags,
                                       int iIncludeInactive) {
    ShowRendererObjects(go, Flag(iIncludeInactive), [&](engine::SceneObject& o) {
        auto it = tags.find(o.tag());
        if (it != tags.end()) o.SetActive(it->second);
    });
}
void LuaHelper::SetRendererActiveByTag(engine::SceneObject& go, const std::string& tag, int iIsActive,
                                       int iIncludeInactive) {
    ShowRendererObjects(go, Flag(iIncludeInactive), [&](engine::SceneObject& o) {
        if (o.HasTag(tag)) o.SetActive(Flag(iIsActive));
    });
}
// Works like the tag version with the layer number as key; layers missing from the map are left
// alone.
void LuaHelper::SetRendererActiveByLayer(engine::SceneObject& go, const std::map<int, bool>& layers,
                                         int iIncludeInative) {
    ShowRendererObjects(go, Flag(iIncludeInative), [&](engine::SceneObject& o) {
        auto it = layers.find(o.layer());
        if (it != layers.end()) o.SetActive(it->second);
    });
}
void LuaHelper::SetRendererActiveByLayer(engine::SceneObject& go, int layer, int iIsActive, int iIncludeInative) {
    ShowRendererObjects(go, Flag(iIncludeInative), [&](engine::SceneObject& o) {
        if (o.layer() == layer) o.SetActive(Flag(iIsActive));
    });
}

// Turns an absent map into an empty one, which the SetRendererActiveByTag overload taking a map
// treats as "change nothing".
std::map<std::string, bool> LuaHelper::ParseStringBoolMap(std::optional<std::map<std::string, bool>> map) {
    return map ? std::move(*map) : std::map<std::string, bool>{};
}
std::map<int, bool> LuaHelper::ParseIntBoolMap(std::optional<std::map<int, bool>> map) {
    return map ? std::move(*map) : std::map<int, bool>{};
}

void LuaHelper::SetShadowCasting(engine::SceneObject& go, int active) {
    // Checked before the cast and before any renderer is touched, so a bad mode leaves the tree
    // unchanged.
    if (active < 0 || active > 3)
        throw engine::ArgumentError("shadow casting mode " + std::to_string(active) + " is not 0 to 3");
    const auto mode = static_cast<engine::ShadowCasting>(active);
    engine::ScratchLists<engine::Renderer*>::Lease renderers(RendererLists());
    CollectRenderers(go, true, *renderers);
    for (engine::Renderer* r : *renderers) r->set_shadowCasting(mode);
}

void LuaHelper::SetLayer(engine::SceneObject& go, int layer) {
    engine::ScratchLists<engine::Ref<engine::SceneObject>>::Lease objects(ObjectLists());
    engine::ForEachComponentInSubtree(&go, true, [&](engine::Component* c) {
        // Objects are found through their Transform, so those without a renderer get the layer
        // too.
        if (dynamic_cast<engine::Transform*>(c)) objects->emplace_back(c->sceneObject());
        return true;
    });
    for (const auto& ref : *objects)
        if (engine::SceneObject* o = ref.get()) o->set_layer(layer);
}

void LuaHelper::ReActiveGo(engine::SceneObject& go) {
    // Deactivating may destroy the object, so it is reached through a handle for the second step;
    // the reference go must not be used after SetActive(false).
    engine::Ref<engine::SceneObject> keep(&go);
    go.SetActive(false);
    if (engine::SceneObject* o = keep.get()) o->SetActive(true);
}

void LuaHelper::SetBehaviorEnabled(engine::LiveComponent& behaviour, int iEnabled) {
    behaviour.set_enabled(iEnabled != 0);
}

// Returns the number of systems whose object is active in the tree and puts the number of all
// systems visited into totalCount.
int LuaHelper::GetParticleSystemCount(engine::SceneObject& go, int& totalCount) {
    int total = 0, active = 0;
    engine::ForEachComponentInSubtree(&go, false, [&](engine::Component* c) {
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c)) {
            ++total;
            if (ps->sceneObject()->activeInTree()) ++active;
        }
        return true;
    });
    totalCount = total;
    return active;
}

int LuaHelper::GetParticleSystemParticleCount(engine::SceneObject& go, int& totalCount) {
    // Sums in 64 bits, reported clamped: many large systems would pass the int range.
    std::int64_t total = 0, active = 0;
    engine::ForEachComponentInSubtree(&go, false, [&](engine::Component* c) {
        if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c)) {
            total += ps->particleCount();
            if (ps->sceneObject()->activeInTree()) active += ps->particleCount();
        }
        return true;
    });
    totalCount = ClampToInt(total);
    return ClampToInt(active);
}

// ---- transforms ----

void LuaHelper::SetPosXYZ(engine::Transform& t, float x, float y, float z) { t.set_position({x, y, z}); }
// The transform is set as a whole, so the single-axis setters read the current value first and
// write the untouched axes back.
void LuaHelper::SetPosXZ(engine::Transform& t, float x, float z) {
    auto p = t.position();
    t.set_position({x, p.y, z});
}
void LuaHelper::SetPosY(engine::Transform& t, float y) {
    auto p = t.position();
    t.set_position({p.x, y, p.z});
}
void LuaHelper::SetLocalPosXYZ(engine::Transform& t, float x, float y, float z) { t.set_localPosition({x, y, z}); }
void LuaHelper::SetLocalPosXZ(engine::Transform& t, float x, float z) {
    auto p = t.localPosition();
    t.set_localPosition({x, p.y, z});
}
void LuaHelper::SetLocalPosY(engine::Transform& t, float y) {
    auto p = t.localPosition();
    t.set_localPosition({p.x, y, p.z});
}
void LuaHelper::SetEulerAngles(engine::Transform& t, float x, float y, float z) { t.set_euler({x, y, z}); }
void LuaHelper::SetLocalEulerAngles(engine::Transform& t, float x, float y, float z) { t.set_localEuler({x, y, z}); }
void LuaHelper::SetEulerAnglesY(engine::Transform& t, float y) {
    auto e = t.euler();
    t.set_euler({e.x, y, e.z});
}
void LuaHelper::SetLocalEulerAnglesY(engine::Transform& t, float y) {
    auto e = t.localEuler();
    t.set_localEuler({e.x, y, e.z});
}
void LuaHelper::SetScale(engine::Transform& t, float allScale) { t.set_localScale({allScale, allScale, allScale}); }
void LuaHelper::SetScaleXYZ(engine::Transform& t, float x, float y, float z) { t.set_localScale({x, y, z}); }
void LuaHelper::SetTFaraway(engine::Transform& t) { t.set_position(_tFarawayPos); }

void LuaHelper::SetUIPosXY(engine::RectTransform& rt, float x, float y) { rt.set_anchoredPosition({x, y}); }
void LuaHelper::SetUISizeXY(engine::RectTransform& rt, float x, float y) { rt.set_sizeDelta({x, y}); }
// Reads sizeDelta back to keep the other axis, as SetUISizeY does.
void LuaHelper::SetUISizeX(engine::RectTransform& rt, float x) { rt.set_sizeDelta({x, rt.sizeDelta().y}); }
void LuaHelper::SetUISizeY(engine::RectTransform& rt, float y) { rt.set_sizeDelta({rt.sizeDelta().x, y}); }
void LuaHelper::SetUIAnchorMin(engine::RectTransform& rt, float x, float y) { rt.set_anchorMin({x, y}); }
void LuaHelper::SetUIAnchorMax(engine::RectTransform& rt, float x, float y) { rt.set_anchorMax({x, y}); }
void LuaHelper::SetUIPivot(engine::RectTransform& rt, float x, float y) { rt.set_pivot({x, y}); }

// Each mask bit resets one part: 1 the position, 2 the rotation, 4 the scale. A mask of 5 resets
// position and scale and leaves the local rotation alone; 0 only changes the parent.
void LuaHelper::SetParentAndInit(engine::Transform& t, engine::Transform* tParent, int mask) {
    // The parent comes first because the resets below are local values, which are relative to the
    // new parent.
    t.SetParent(tParent, false);
    if (mask & 1) t.set_localPosition({0, 0, 0});
    if (mask & 2) t.set_localEuler({0, 0, 0});
    if (mask & 4) t.set_localScale({1, 1, 1});
}

// The bits differ from SetParentAndInit: scale is 8 here and 4 there, so a mask for one cannot be
// used for the other.
void LuaHelper::SetParentAndRectInit(engine::RectTransform& rt, engine::Transform* rtParent, int mask) {
    rt.SetParent(rtParent, false);
    if (mask & 1) rt.set_anchoredPosition3D({0, 0, 0});
    if (mask & 2) rt.set_lowerLeftOffset({0, 0});
    if (mask & 4) rt.set_upperRightOffset({1, 1});
    if (mask & 8) rt.set_localScale({1, 1, 1});
}

// ---- ground casts ----

int LuaHelper::RaycastY(float x, float y, float z, float& raycastHitedY, float maxDistance, int layerMask) {
    // The ray starts above the given point so that ground somewhat higher than it is still found.
    // maxDistance counts from the raised start: with the default height of 100 and y at 20, the
    // ray starts at 120 and needs more than 100 to reach below 20.
    return CastDown({x, y + DEFAULT_RAYCAST_Y_HEIGHT, z}, raycastHitedY, maxDistance, layerMask);
}
int LuaHelper::RaycastYXZ(float x, float z, float& raycastHitedY, float maxDistance, int layerMask) {
    // Without a height of its own the cast takes 0 as its base, so the ray starts at
    // DEFAULT_RAYCAST_Y_HEIGHT.
    return RaycastY(x, 0.0f, z, raycastHitedY, maxDistance, layerMask);
}
int LuaHelper::RaycastY(engine::Transform& t, float& raycastHitedY, float maxDistance, int layerMask) {
    auto p = t.position();
    return RaycastY(p.x, p.y, p.z, raycastHitedY, maxDistance, layerMask);
}
int LuaHelper::RaycastYAndSet(engine::Transform& t, float& raycastHitedY, float maxDistance, int layerMask) {
    const int hit = RaycastY(t, raycastHitedY, maxDistance, layerMask);
    // The height is set whether or not something was hit. After a miss raycastHitedY is 0, so the
    // transform moves to height 0 and the caller learns of the miss from the return value.
    SetPosY(t, raycastHitedY);
    return hit;
}

// ---- components and animation ----

void LuaHelper::RemoveComponentNow(engine::Component* component) {
    if (component) engine::Object::Destroy(component);
}

// Returns 1 for a null pointer and also for an object the engine has destroyed, whose pointer is
// still not null.
int LuaHelper::IsNull(const engine::Object* object) { return !object || object->IsDestroyed() ? 1 : 0; }

int LuaHelper::IsAnimationClipEmpty(const engine::AnimClip* clip) {
    // The order matters: hasCurves is asked only of a clip that is neither null nor destroyed.
    return !clip || clip->IsDestroyed() || !clip->hasCurves() ? 1 : 0;
}

namespace {

// The animator's override controller, made over its current controller when it has none yet.
engine::OverrideController* OverrideOf(engine::Animator& animator) {
    engine::AnimController* current = animator.controller();
    if (!current) return nullptr;
    // An existing override controller is reused, so replacements made by earlier calls stay in
    // force and wrappers do not pile up.
    if (auto* over = dynamic_cast<engine::OverrideController*>(current)) return over;
    auto* over = engine::OverrideController::Create(current);
    over->set_name(current->name());
    animator.set_controller(over);
    return over;
}

}  // namespace

// Uses the clip's own name as the name of the clip to replace. A null clip throws because there is
// no name to read, whereas a null animator is quietly ignored by the overload called here.
void LuaHelper::OverrideAnimation(engine::Animator* animator, engine::AnimClip* clip) {
    if (!clip) throw engine::NullObjectError("OverrideAnimation: the clip is null");
    OverrideAnimation(animator, clip->name(), clip);
}

void LuaHelper::OverrideAnimation(engine::Animator* animator, const std::string& srcName, engine::AnimClip* dstClip) {
    if (!animator) return;
    // An animator without a controller gives null here, and the call then does nothing.
    if (auto* over = OverrideOf(*animator)) over->SetOverride(srcName, dstClip);
}

void LuaHelper::OverrideAnimation(engine::Animator* animator, engine::AnimClip* srcClip, engine::AnimClip* dstClip) {
    if (!animator || !srcClip) return;
    if (auto* over = OverrideOf(*animator)) over->SetOverride(srcClip, dstClip);
}

// Puts the wrapped base controller back, which drops all replacements at once. An animator whose
// controller is not an override is left as it is.
void LuaHelper::ClearOverrideAnimation(engine::Animator* animator) {
    if (!animator) return;
    if (auto* over = dynamic_cast<engine::OverrideController*>(animator->controller()))
        animator->set_controller(over->base());
}

void LuaHelper::SetCameraRenderShadows(engine::SceneObject& cameraGo, bool isShadows) {
    // Does nothing when the object carries no CameraPipelineSettings; none is added.
    if (auto* settings = cameraGo.GetComponent<engine::CameraPipelineSettings>()) settings->set_renderShadows(isShadows);
}

}  // namespace vorne
