#pragma once
// The common part of everything that draws: an enabled flag, the material list, the sorting layer
// and order, the shadow flags and the bounds in world space. Kinds: MeshRenderer,
// SkinnedMeshRenderer (mesh_renderer.h), ParticleRenderer (particle_system.h), LineRenderer,
// TrailRenderer (line_renderer.h), SpriteRenderer (sprite.h).
//
// Materials. The shared materials are the assets themselves: changing one changes every renderer
// that uses it. ownMaterials() gives this renderer its own copies: the first call copies each
// shared material (into the asset store) and puts the copies in the renderer's slots, so from then
// on sharedMaterials() also returns the copies; later calls return the same copies without copying
// again. A slot given a new material afterwards is copied on the next ownMaterials() call. The
// copies are freed with the renderer; a copy of the renderer (Instantiate) copies them again.
//
// A renderer draws when it is enabled, its object is active in the hierarchy, its object's layer is
// in the camera's visible layers and its shadow casting is not ShadowsOnly. Material slot i draws
// the renderer's geometry for that slot; a null slot draws nothing. Main thread only.
//
// Visibility. Every frame's render phase works out, from the frusta of the cameras that draw,
// whether each renderer is seen by at least one camera (shown, its layer seen, its world box
// touching the camera's view volume); this does not wait for pixels to be drawn. When the answer
// changes, the live components of the renderer's object that take visibility notices
// (RendererVisibilityReceiver) hear of it, in component order. A renderer starts out unseen.
//
// Baked lighting: the lightmap index (-1: none) and the scale-offset of the renderer's uv rectangle
// in it (x, y scale, z, w offset), the same pair for the realtime lightmap, and how light probes
// light it. Kept as data for the content and the lighting helpers.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene_version.h"
#include "engine/object/object.h"

namespace engine {

class Camera;
class Material;
struct RasterState;

// How light probes light a renderer, numbered as content stores it.
enum class ProbeLighting { Off = 0, Blend = 1, Volume = 2, Custom = 4 };

// Shadow-casting modes, numbered as the scripts pass them.
enum class ShadowCasting { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

// One vertex of world-space geometry handed to the rasteriser.
struct DrawVertex {
    Vector3 position;
    Color color{1, 1, 1, 1};
    Vector2 uv;
};

struct DrawGeometry {
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;  // three per triangle
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Appends the quad a b c d (in this order around its edge) as two triangles a b c, a c d.
    void AddQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, const DrawVertex& d);
};

// The camera as renderers see it when they build camera-facing geometry (lines, particles).
struct DrawView {
    Vector3 position;
    Vector3 forward{0, 0, 1};
    Vector3 up{0, 1, 0};
    Vector3 right{1, 0, 0};
    bool orthographic = false;
};

class Renderer;

// Components that want to hear when a renderer on their object starts or stops being seen.
class RendererVisibilityReceiver {
public:
    virtual void OnRendererBecameVisible(Renderer& /*renderer*/) {}
    virtual void OnRendererBecameInvisible(Renderer& /*renderer*/) {}

protected:
    ~RendererVisibilityReceiver() = default;
};

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    bool enabled() const noexcept { return enabled_; }
    void set_enabled(bool on) noexcept {
        if (on != enabled_) SceneVersion::Bump();
        enabled_ = on;
    }
    // Enabled, alive and on an object active in the hierarchy.
    bool isShown() const noexcept;

    int materialCount() const noexcept { return static_cast<int>(materials_.size()); }
    // The slots in order; destroyed materials read null.
    std::vector<Material*> sharedMaterials() const;
    void set_sharedMaterials(const std::vector<Material*>& materials);
    // Slot 0, or null.
    Material* sharedMaterial() const;
    // Replaces slot 0 (making one slot when there is none); null empties the list.
    void set_sharedMaterial(Material* material);
    // This renderer's own copies (see above).
    std::vector<Material*> ownMaterials();
    // Slot 0 of ownMaterials(), or null.
    Material* ownMaterial();
    // The same two lists appended to `out`, for callers that reuse one list across calls.
    void AppendSharedMaterials(std::vector<Material*>& out) const;
    void AppendOwnMaterials(std::vector<Material*>& out);
    // Whether any slot holds a copy made by ownMaterials().
    bool hasOwnMaterials() const;

    int sortingLayerId() const noexcept { return sorting_layer_; }
    void set_sortingLayerId(int id) noexcept { sorting_layer_ = id; }
    std::string sortingLayerName() const;
    // An unknown name puts the renderer in "Default".
    void set_sortingLayerName(std::string_view name);
    int sortingOrder() const noexcept { return sorting_order_; }
    void set_sortingOrder(int order) noexcept { sorting_order_ = order; }

    ShadowCasting shadowCasting() const noexcept { return shadow_casting_; }
    void set_shadowCasting(ShadowCasting mode) noexcept { shadow_casting_ = mode; }
    bool receiveShadows() const noexcept { return receive_shadows_; }
    void set_receiveShadows(bool on) noexcept { receive_shadows_ = on; }

    // Box around what the renderer draws, in world space (the local box through the object's
    // placement unless the kind computes it in world space).
    virtual Bounds worldBounds() const;
    // Box in the object's space; empty at the origin when there is nothing to draw.
    virtual Bounds localBounds() const { return {}; }

    // World-space triangles of material slot `slot` as seen from `view`; false when the slot
    // draws nothing. `out` is cleared first.
    virtual bool BuildGeometry(int slot, const DrawView& view, DrawGeometry& out) const = 0;
    // Last word on how slot `slot` is drawn, after the material set it up (a sprite supplies its
    // texture here).
    virtual void AdjustDrawState(int /*slot*/, RasterState& /*state*/) const {}

    // Every live renderer in creation order.
    static std::vector<Renderer*> All();

    int lightmapIndex() const noexcept { return lightmap_index_; }
    void set_lightmapIndex(int index) noexcept { lightmap_index_ = index; }
    Vector4 lightmapScaleOffset() const noexcept { return lightmap_scale_offset_; }
    void set_lightmapScaleOffset(Vector4 v) noexcept { lightmap_scale_offset_ = v; }
    int realtimeLightmapIndex() const noexcept { return realtime_index_; }
    void set_realtimeLightmapIndex(int index) noexcept { realtime_index_ = index; }
    Vector4 realtimeLightmapScaleOffset() const noexcept { return realtime_scale_offset_; }
    void set_realtimeLightmapScaleOffset(Vector4 v) noexcept { realtime_scale_offset_ = v; }
    ProbeLighting probeLighting() const noexcept { return probe_lighting_; }
    void set_probeLighting(ProbeLighting mode) noexcept { probe_lighting_ = mode; }

    // Seen by some camera as of the last visibility pass.
    bool isVisible() const noexcept { return visible_; }
    // Whether this camera would see the renderer now (shown, layer, view volume).
    bool SeenBy(const Camera& camera) const;
    // One visibility pass over every renderer and the cameras that draw (the render phase runs it
    // each frame; tests may call it directly). Notices go out after every answer is known.
    static void UpdateVisibility();

protected:
    Renderer(const Renderer& other);

private:
    // Puts a copy of its own into every slot that does not hold one yet.
    void MakeSlotsOwn();

    std::vector<Ref<Material>> materials_;
    std::vector<Ref<Material>> own_;  // copies made by ownMaterials(), freed with the renderer
    // Every slot held this renderer's own copy (or nothing) when last checked; the slot setters
    // clear it. Tree-wide material setters ask for own copies on every call.
    bool slots_own_ = false;
    int sorting_layer_ = 0;
    int sorting_order_ = 0;
    ShadowCasting shadow_casting_ = ShadowCasting::On;
    bool receive_shadows_ = true;
    bool enabled_ = true;
    bool visible_ = false;
    int lightmap_index_ = -1;
    Vector4 lightmap_scale_offset_{1, 1, 0, 0};
    int realtime_index_ = -1;
    Vector4 realtime_scale_offset_{1, 1, 0, 0};
    ProbeLighting probe_lighting_ = ProbeLighting::Blend;
};

namespace detail {
// World box of a local box through a matrix (the eight corners).
Bounds TransformBounds(const Bounds& local, const Matrix4x4& localToWorld);
}

}  // namespace engine
