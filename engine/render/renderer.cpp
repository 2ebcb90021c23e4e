/*
 * Implements what renderers have in common: their material slots, sorting, world bounds and
 * visibility. Each renderer enters a static registry on construction and leaves it on destruction,
 * and the first one installs a hook that runs UpdateVisibility in the render phase. Materials can
 * be shared or private to the renderer: asking for own materials replaces shared slots with
 * copies, which own_ tracks so the destructor can unload them.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/math/frustum.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sorting_layers.h"
#include "engine/runtime/player.h"

namespace engine {

namespace {

std::vector<Renderer*>& Registry() {
    static auto* r = new std::vector<Renderer*>();
    return *r;
}

// The hook is added once, by the first renderer built, however many follow.
void EnsureVisibilityHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Player::AddPhaseHook(Phase::Render, [] { Renderer::UpdateVisibility(); });
}

}  // namespace

// Expects the corners in order around the quad, and splits it along the a-c diagonal into two
// triangles of equal winding. If 4 vertices are already present, the indices added are 4, 5, 6, 4,
// 6, 7.
void DrawGeometry::AddQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const DrawVertex& d) {
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

Renderer::Renderer() {
    EnsureVisibilityHook();
    Registry().push_back(this);
}

Renderer::Renderer(const Renderer& other)
    : Component(other),
      materials_(other.materials_),
      sorting_layer_(other.sorting_layer_),
      sorting_order_(other.sorting_order_),
      shadow_casting_(other.shadow_casting_),
      receive_shadows_(other.receive_shadows_),
      enabled_(other.enabled_),
      lightmap_index_(other.lightmap_index_),
      lightmap_scale_offset_(other.lightmap_scale_offset_),
      realtime_index_(other.realtime_index_),
      realtime_scale_offset_(other.realtime_scale_offset_),
      probe_lighting_(other.probe_lighting_) {
    // The other's own copies die with it: this renderer gets copies of its own for those slots.
    for (auto& slot : materials_)
        for (auto& o : other.own_)
            if (slot.get() && slot.get() == o.get()) {
                Material* copy = Material::CreateCopy(*slot.get());
                own_.emplace_back(copy);
                slot = Ref<Material>(copy);
                break;
            }
    Registry().push_back(this);
}

Renderer::~Renderer() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // Only the private copies are unloaded; shared materials belong to others. A copy that has
    // already been destroyed reads null and is passed over.
    for (auto& m : own_)
        if (Material* mat = m.get()) AssetStore::Unload(mat);
}

bool Renderer::isShown() const noexcept {
    SceneObject* go = sceneObject();
    return enabled_ && !IsDestroyed() && go && !go->IsDestroyed() && go->activeInTree();
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    for (auto& m : materials_) out.push_back(m.get());
    return out;
}

void Renderer::set_sharedMaterials(const std::vector<Material*>& materials) {
    // The new slots may hold shared materials, so the next request for own materials has to
    // examine them again. Copies made earlier stay in own_ until the renderer is destroyed.
    slots_own_ = false;
    SceneVersion::Bump();
    materials_.clear();
    for (Material* m : materials) materials_.emplace_back(m);
}

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }

// Null empties every slot, while a material replaces only the first and leaves the others in
// place.
void Renderer::set_sharedMaterial(Material* material) {
    slots_own_ = false;
    SceneVersion::Bump();
    if (!material) {
        materials_.clear();
        return;
    }
    if (materials_.empty())
        materials_.emplace_back(material);
    else
        materials_[0] = Ref<Material>(material);
}

void Renderer::AppendSharedMaterials(std::vector<Material*>& out) const {
    for (auto& m : materials_) out.push_back(m.get());
}

// The flag makes repeated calls cheap: slots are examined only after they have been reassigned.
void Renderer::AppendOwnMaterials(std::vector<Material*>& out) {
    if (!slots_own_) MakeSlotsOwn();
    AppendSharedMaterials(out);
}

std::vector<Material*> Renderer::ownMaterials() {
    std::vector<Material*> out;
    out.reserve(materials_.size());
    AppendOwnMaterials(out);
    return out;
}

// Gives each slot a material that no other renderer uses. Two slots sharing one material end up
// with a copy each.
void Renderer::MakeSlotsOwn() {
    for (auto& slot : materials_) {
        Material* m = slot.get();
        if (!m) continue;
        bool mine = std::any_of(own_.begin(), own_.end(), [m](const Ref<Material>& o) { return o.get() == m; });
        // A copy made earlier is kept, so changes already made to it survive.
        if (mine) continue;
        Material* copy = Material::CreateCopy(*m);
        own_.emplace_back(copy);
        slot = Ref<Material>(copy);
    }
    std::erase_if(own_, [](const Ref<Material>& o) { return !o; });
    slots_own_ = true;
    SceneVersion::Bump();
}

Material* Renderer::ownMaterial() {
    std::vector<Material*> all = ownMaterials();
    return all.empty() ? nullptr : all[0];
}

// Looks through the slots rather than own_ alone, because own_ can still hold copies that have
// since been replaced.
bool Renderer::hasOwnMaterials() const {
    for (auto& slot : materials_)
        for (auto& o : own_)
            if (slot.get() && slot.get() == o.get()) return true;
    return false;
}

std::string Renderer::sortingLayerName() const { return SortingLayers::NameOf(sorting_layer_); }

void Renderer::set_sortingLayerName(std::string_view name) {
    int id = SortingLayers::IdOf(name);
    // A name that yields a negative id falls back to the default layer.
    sorting_layer_ = id < 0 ? SortingLayers::kDefaultId : id;
}

Bounds Renderer::worldBounds() const {
    Transform* t = transform();
    return t ? detail::TransformBounds(localBounds(), t->localToWorld()) : localBounds();
}

std::vector<Renderer*> Renderer::All() {
    std::vector<Renderer*> out;
    // A destroyed renderer stays registered until its destructor runs, so it has to be filtered
    // out here.
    for (Renderer* r : Registry())
        if (!r->IsDestroyed()) out.push_back(r);
    return out;
}

// Answers for one camera from its current matrix, building the frustum on each call.
// UpdateVisibility applies the same tests but builds each camera's planes once.
bool Renderer::SeenBy(const Camera& camera) const {
    if (!isShown() || shadow_casting_ == ShadowCasting::ShadowsOnly) return false;
    if (!camera.Sees(sceneObject()->layer())) return false;
    return FrustumTouchesBox(FrustumFromMatrix(camera.worldToClip()), worldBounds());
}

void Renderer::UpdateVisibility() {
    struct View {
        const Camera* camera;
        FrustumPlanes planes;
    };
    // Kept between frames (main thread only, not used once the notices start).
    static std::vector<View> views;
    views.clear();
    for (Camera* c : Camera::DrawingOrder()) views.push_back({c, FrustumFromMatrix(c->worldToClip())});
    // Answers first, notices after: a receiver may create or destroy renderers.
    std::vector<std::pair<Ref<Renderer>, bool>> changed;
    for (Renderer* r : Registry()) {
        if (r->IsDestroyed()) continue;
        bool seen = false;
        // A renderer that is hidden or only casts shadows counts as unseen, so hiding a visible
        // one also produces a notice.
        if (r->isShown() && r->shadow_casting_ != ShadowCasting::ShadowsOnly) {
            int layer = r->sceneObject()->layer();
            Bounds box = r->worldBounds();
            for (const View& v : views) {
                if (v.camera->Sees(layer) && FrustumTouchesBox(v.planes, box)) {
                    seen = true;
                    break;
                }
            }
        }
        if (seen != r->visible_) {
            // Every flag is updated before the first notice goes out, so receivers see a
            // consistent state for all renderers.
            r->visible_ = seen;
            changed.emplace_back(Ref<Renderer>(r), seen);
        }
    }
    for (auto& [ref, seen] : changed) {
        Renderer* r = ref.get();
        // An earlier receiver may have destroyed this renderer; the reference then reads null.
        if (!r) continue;
        SceneObject* go = r->sceneObject();
        if (!go) continue;
        // The count is read again on each pass because a receiver may add or remove components.
        for (std::size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            auto* live = dynamic_cast<LiveComponent*>(c);
            auto* receiver = dynamic_cast<RendererVisibilityReceiver*>(c);
            if (!receiver || !live || !live->isLive()) continue;
            // An exception from one receiver is logged and the remaining ones are still told.
            try {
                if (seen)
                    receiver->OnRendererBecameVisible(*r);
                else
                    receiver->OnRendererBecameInvisible(*r);
            } catch (const std::exception& e) {
                Log::Exception(e.what());
            }
            // The receiver just called may have destroyed the renderer, in which case r must not
            // be passed on again.
            if (!ref) break;
        }
    }
}

// Maps all eight corners and encloses them, so the result contains the rotated box but can be
// larger: a unit cube turned 45 degrees about one axis gets sides of about 1.41 along the other
// two.
Bounds detail::TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 mn = local.min(), mx = local.max();
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks min or max on one axis: i = 5 takes the maximum x, minimum y and
        // maximum z.
        Vector3 p(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z);
        Vector3 w = m.MapPoint(p);
        // Starting from the first corner keeps the origin from being included by accident.
        if (first) {
            out = Bounds(w, Vector3::zero());
            first = false;
        } else {
            out.Grow(w);
        }
    }
    return out;
}

}  // namespace engine
