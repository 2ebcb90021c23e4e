/*
 * Draws cameras, running the passes of the current pipeline asset's features between the drawing
 * stages, and carries out recorded pass commands. RenderCamera pushes a Frame on a stack and sends
 * the begin notices; DrawFrame then collects and sorts the passes, runs them from the stage
 * callback, cleans up and returns the temporaries. Commands act on the Frame their context points
 * to, or on a shared idle one when no camera is being rendered. Subscribers, features and passes
 * may destroy objects along the way, so cameras and features are held by Ref and checked again
 * after calls out.
 */
#include "engine/render/pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <map>

#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/frame_draw.h"
#include "engine/render/pass_effects.h"
#include "engine/render/rasteriser.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace engine {

// Hands DrawFrame references to the two fields it has to write: the renderer version a feature was
// last created for, and the list that EnqueuePass appends to.
struct detail::PipelineAccess {
    static int& createdVersion(RendererFeature& f) { return f.created_version_; }
    static std::vector<RenderPass*>*& collecting(PipelineRenderer& r) { return r.collecting_; }
};

namespace {

// The pass is a bare pointer that belongs to its feature. The owner is checked before the pass's
// setup, Execute and cleanup are called, because any earlier callback may have destroyed the
// feature.
struct Queued {
    RenderPass* pass;
    Ref<RendererFeature> owner;
};

}  // namespace

// State of one rendering of one camera, living on RenderCamera's call stack. The raster is set
// only while a stage's passes run, and target is where draws and clears go at the moment.
struct RenderContext::Frame {
    Ref<Camera> camera;
    CameraFrame info;
    bool drawing = false;       // inside DrawCameraStages
    bool drawnInNotice = false;  // a begin notice drew this camera already
    Rasteriser* raster = nullptr;
    std::map<int, Ref<RenderTexture>> temps;
    RenderTargetId target = RenderTargetId::CameraTarget();
    std::vector<Queued> passes;
};

namespace {

struct Notice {
    int token;
    RenderPipeline::CameraNotice begin;
    RenderPipeline::CleanupNotice cleanup;
};

// State shared by all rendering. Blits reuse the two scratch buffers and draws reuse the geometry
// to save allocations, so an effect must not start another blit while it still reads or writes its
// buffers.
struct PipelineState {
    std::vector<Notice> notices;
    int next_token = 1;
    Ref<PipelineAsset> asset;
    bool none = false;  // set to no asset on purpose
    std::vector<RenderContext::Frame*> stack;
    RenderContext::Frame idle;  // the context for no camera
    float lod_fade = 0.5f;
    std::vector<std::uint8_t> src_scratch;
    std::vector<std::uint8_t> dst_scratch;
    DrawGeometry geometry;
};

PipelineState& P() {
    static auto* p = new PipelineState();
    return *p;
}

// The frame of the innermost camera being rendered, or the idle frame.
RenderContext::Frame* Top() {
    PipelineState& p = P();
    return p.stack.empty() ? &p.idle : p.stack.back();
}

// Reads the sixteen entries as one run of floats starting at m00, so it depends on the matrix
// storing them without gaps.
bool Finite(const Matrix4x4& m) {
    const float* f = &m.m00;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(f[i])) return false;
    return true;
}

bool IsZero(const Matrix4x4& m) {
    const float* f = &m.m00;
    for (int i = 0; i < 16; ++i)
        if (f[i] != 0.0f) return false;
    return true;
}

// The textures go back to their pool before the map is cleared, because the map is the frame's
// only record of what it took.
void ReleaseTemps(RenderContext::Frame& f) {
    for (auto& [id, rt] : f.temps) RenderTexture::ReleaseTemporary(rt.get());
    f.temps.clear();
}

// A rectangle of pixels to read or write: rows top first in the buffer, region bottom-left origin.
struct Surface {
    std::uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
    IntRect region;
    float* depth = nullptr;
    // A default Surface fails this test, which is how the resolving functions report that there is
    // nothing to draw on.
    bool valid() const { return rgba && region.width > 0 && region.height > 0; }
};

Surface SurfaceOf(RenderTexture* rt) {
    if (!rt || rt->IsDestroyed()) return {};
    std::size_t need = static_cast<std::size_t>(rt->width()) * rt->height() * 4;
    // Storage smaller than width x height x 4 bytes gives no surface; the row copies below count
    // on the full size.
    if (rt->pixels().size() < need) return {};
    return {rt->pixels().data(), rt->width(), rt->height(), {0, 0, rt->width(), rt->height()}, nullptr};
}

// Finds the pixels behind a target. The camera's own are reachable only while one of its stages is
// running, and the region is then its viewport, so blits stay inside the camera's rectangle.
// Textures and temporaries offer their whole area and no depth.
Surface Resolve(RenderContext::Frame& f, const RenderTargetId& id) {
    switch (id.kind()) {
        case RenderTargetId::Kind::CameraTarget: {
            if (!f.drawing || !f.raster) return {};
            const PixelTarget& t = f.raster->target();
            return {t.rgba, t.width, t.height, f.raster->viewport(), t.depth};
        }
        case RenderTargetId::Kind::Texture: return SurfaceOf(id.texture());
        case RenderTargetId::Kind::Named: {
            auto it = f.temps.find(id.nameId());
            return it == f.temps.end() ? Surface{} : SurfaceOf(it->second.get());
        }
        default: return {};
    }
}

// Gives the texture object where Resolve gives pixels. It needs no running stage, so a shader
// global can be set to the camera's texture outside the drawing as well.
RenderTexture* TextureOf(RenderContext::Frame& f, const RenderTargetId& id) {
    if (id.kind() == RenderTargetId::Kind::Texture) return id.texture();
    if (id.kind() == RenderTargetId::Kind::Named) {
        auto it = f.temps.find(id.nameId());
        if (it != f.temps.end() && it->second) return it->second.get();
    }
    if (id.kind() == RenderTargetId::Kind::CameraTarget && f.camera) return f.camera->target();
    return nullptr;
}

void ReadRegion(const Surface& s, std::vector<std::uint8_t>& out) {
    const IntRect& r = s.region;
    out.resize(static_cast<std::size_t>(r.width) * r.height * 4);
    for (int row = 0; row < r.height; ++row) {
        // Converts a row counted from the region's top into a buffer row. In a surface 100 high
        // with a region at y 10 and height 20, row 0 is buffer row 70 and row 19 is row 89.
        int src_row = s.height - 1 - (r.y + r.height - 1 - row);
        std::memcpy(out.data() + static_cast<std::size_t>(row) * r.width * 4,
                    s.rgba + (static_cast<std::size_t>(src_row) * s.width + r.x) * 4, static_cast<std::size_t>(r.width) * 4);
    }
}

// The inverse of ReadRegion with the same row mapping. The input must be tightly packed and hold
// the region's full size.
void WriteRegion(const Surface& s, const std::vector<std::uint8_t>& in) {
    const IntRect& r = s.region;
    for (int row = 0; row < r.height; ++row) {
        int dst_row = s.height - 1 - (r.y + r.height - 1 - row);
        std::memcpy(s.rgba + (static_cast<std::size_t>(dst_row) * s.width + r.x) * 4,
                    in.data() + static_cast<std::size_t>(row) * r.width * 4, static_cast<std::size_t>(r.width) * 4);
    }
}

void DoBlit(RenderContext::Frame& f, const PassCommands::BlitTo& b) {
    Material* material = b.material.get();
    if (b.withMaterial && !material) return;  // destroyed since it was recorded
    Surface src = Resolve(f, b.source), dst = Resolve(f, b.destination);
    if (!src.valid() || !dst.valid()) return;
    PipelineState& p = P();
    // The source is copied out before anything is written, so a blit may read from and write to
    // the same target.
    ReadRegion(src, p.src_scratch);
    // Resizing does not clear what an earlier blit left here, so any pixel an effect fails to
    // write would show old content.
    p.dst_scratch.resize(static_cast<std::size_t>(dst.region.width) * dst.region.height * 4);
    EffectCall call{material, b.pass,
                    EffectImage{p.src_scratch.data(), src.region.width, src.region.height},
                    p.dst_scratch.data(), dst.region.width, dst.region.height, f.camera.get()};
    const PassEffect* effect = nullptr;
    // A material without a shader, or a shader without a registered effect, leaves this null and
    // the blit copies.
    if (material && material->shader()) effect = PassEffects::Find(material->shader()->description().name);
    if (effect)
        (*effect)(call);
    else
        PassEffects::Copy(call);
    WriteRegion(dst, p.dst_scratch);
}

void DoDraw(RenderContext::Frame& f, const PassCommands::DrawInstances& d) {
    Mesh* mesh = d.mesh.get();
    Material* material = d.material.get();
    Camera* camera = f.camera.get();
    // The mesh and material were alive when recorded but may be gone by now. Outside a camera's
    // rendering there is no view to draw with, so the command does nothing.
    if (!mesh || !material || !camera) return;
    Matrix4x4 w2c = camera->worldToClip();
    if (!Finite(w2c)) return;
    std::span<const int> tris = mesh->triangles(d.subMesh);
    if (tris.empty()) return;
    // Draws go to the current target: the camera's own rasteriser, or a texture drawn without depth.
    std::unique_ptr<Rasteriser> own;
    Rasteriser* r = nullptr;
    if (f.target.kind() == RenderTargetId::Kind::CameraTarget) {
        if (!f.drawing || !f.raster) return;
        r = f.raster;
    } else {
        Surface s = Resolve(f, f.target);
        if (!s.valid()) return;
        // Covers the whole texture, and lives only for this command.
        own = std::make_unique<Rasteriser>(PixelTarget{s.width, s.height, s.rgba, nullptr});
        r = own.get();
    }
    r->SetWorldToClip(w2c);
    RasterState state = RasterState::FromMaterial(*material);
    const auto& pos = mesh->positions();
    bool uvs = mesh->hasUVs(), colours = mesh->hasColors();
    DrawGeometry& g = P().geometry;
    for (const Matrix4x4& m : d.matrices) {
        // Skipped one by one, so a bad matrix does not cost the rest of the batch.
        if (IsZero(m) || !Finite(m)) continue;
        g.Clear();
        g.vertices.reserve(pos.size());
        for (std::size_t i = 0; i < pos.size(); ++i) {
            DrawVertex v;
            // Positions go to world space here, once per instance, and the rasteriser applies the
            // world-to-clip matrix set above. UVs and colours are indexed like positions, so a
            // mesh that has them must have one for each vertex.
            v.position = m.MapPoint(pos[i]);
            if (uvs) v.uv = mesh->uvs()[i];
            if (colours) v.color = mesh->colors()[i];
            g.vertices.push_back(v);
        }
        g.indices.assign(tris.begin(), tris.end());
        r->Draw(g, state);
    }
}

void GetTemp(RenderContext::Frame& f, const PassCommands::GetTemp& g) {
    TargetDescription d = g.description;
    // Clamped before the comparison below, so asking for 0 x 0 twice finds the 1 x 1 texture made
    // the first time.
    d.width = std::max(1, d.width);
    d.height = std::max(1, d.height);
    if (auto it = f.temps.find(g.id); it != f.temps.end()) {
        RenderTexture* held = it->second.get();
        if (held && held->width() == d.width && held->height() == d.height &&
            held->depthBits() == d.depthBits && held->format() == d.format)
            return;
        // Reached when the held texture differs or has been destroyed. The old one is given back
        // first, so the name never stands for two textures.
        RenderTexture::ReleaseTemporary(held);
        f.temps.erase(it);
    }
    try {
        // The right side of an assignment is evaluated first, so when GetTemporary throws, no
        // empty entry is left under the name.
        f.temps[g.id] = Ref<RenderTexture>(RenderTexture::GetTemporary(d.width, d.height, d.depthBits, d.format));
    } catch (const std::exception& e) {
        Log::Error(std::string("PassCommands.GetTemporaryTarget: ") + e.what());
    }
}

// Logs a standard exception and carries on, so one failing subscriber, feature or pass does not
// stop the others. Anything not derived from std::exception still passes through.
template <class Fn>
void Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + ": " + e.what());
    }
}

// Runs the begin (or cleanup) subscribers present when the notice starts; one removed meanwhile
// is skipped. The camera is held weakly: a subscriber may destroy it, and the rest then stop.
void SendBegin(RenderContext& ctx, const Ref<Camera>& camera) {
    PipelineState& p = P();
    // Tokens are collected first because a subscriber may add or remove notices, which would
    // invalidate iterators into the list. One added during the loop waits for the next notice.
    std::vector<int> tokens;
    for (const Notice& n : p.notices)
        if (n.begin) tokens.push_back(n.token);
    for (int t : tokens) {
        auto it = std::find_if(p.notices.begin(), p.notices.end(), [t](const Notice& n) { return n.token == t; });
        Camera* cam = camera.get();
        if (!cam) return;
        if (it == p.notices.end()) continue;
        RenderPipeline::CameraNotice fn = it->begin;  // the subscriber may unsubscribe itself
        Guarded("camera begins rendering", [&] { fn(ctx, *cam); });
    }
}

// Follows the same scheme as SendBegin, but its subscribers get the camera without a context.
void SendCleanup(const Ref<Camera>& camera) {
    PipelineState& p = P();
    std::vector<int> tokens;
    for (const Notice& n : p.notices)
        if (n.cleanup) tokens.push_back(n.token);
    for (int t : tokens) {
        auto it = std::find_if(p.notices.begin(), p.notices.end(), [t](const Notice& n) { return n.token == t; });
        Camera* cam = camera.get();
        if (!cam) return;
        if (it == p.notices.end()) continue;
        RenderPipeline::CleanupNotice fn = it->cleanup;
        Guarded("rendering cleaned up", [&] { fn(*cam); });
    }
}

// The innermost rendering of the camera.
RenderContext::Frame* FindFrame(const Camera& camera) {
    // Searched from the top because a camera drawn from its own begin notice has two frames, and
    // the inner one's drawing flag is what must refuse a further request.
    auto& stack = P().stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if ((*it)->camera.get() == &camera) return *it;
    return nullptr;
}

CameraFrame Describe(Camera& camera, PipelineAsset* asset) {
    CameraFrame c;
    c.camera = &camera;
    float scale = asset ? asset->renderScale() : 1.0f;
    Rect pr = camera.pixelRect();
    // Rounds to whole pixels and keeps the result from 1 to 16384. A width of 101 at scale 0.5
    // gives 50.5 and so 51; zero, negative and non-finite sizes give 1.
    auto scaled = [scale](float v) {
        float s = std::round(v * scale);
        return std::isfinite(s) && s >= 1.0f ? static_cast<int>(std::min(s, 16384.0f)) : 1;
    };
    c.scaledWidth = scaled(pr.width);
    c.scaledHeight = scaled(pr.height);
    if (SceneObject* go = camera.sceneObject())
        if (auto* settings = go->GetComponent<CameraPipelineSettings>()) {
            c.postProcessing = settings->postProcessing();
            c.rendererIndex = settings->rendererIndex();
        }
    // An index outside the asset's renderers, negative ones included, falls back to the default.
    // This comes after the camera's settings are read so that their index is checked too.
    if (asset && (c.rendererIndex < 0 || c.rendererIndex >= asset->rendererCount()))
        c.rendererIndex = asset->defaultRendererIndex();
    return c;
}

// The drawing of one camera (steps 2-4 of the header), without the begin notice.
void DrawFrame(RenderContext::Frame& f) {
    Camera* camera = f.camera.get();
    if (!camera) return;
    // From here on the camera is being drawn: asking for it again is refused.
    f.drawing = true;
    PipelineAsset* asset = PipelineAsset::current();
    f.info = Describe(*camera, asset);
    RenderContext ctx(&f);
    if (PipelineRenderer* renderer = asset ? asset->renderer(f.info.rendererIndex) : nullptr) {
        std::vector<Queued> passes;
        std::vector<RenderPass*> collected;
        // Passes enqueued by the features land in this local list. The pointer is set back to null
        // after the loop, and EnqueuePass then ignores calls.
        detail::PipelineAccess::collecting(*renderer) = &collected;
        for (RendererFeature* feature : renderer->features()) {
            if (!feature->isActive()) continue;
            Ref<RendererFeature> owner(feature);
            Guarded("renderer feature", [&] {
                int& created = detail::PipelineAccess::createdVersion(*feature);
                if (created != renderer->version()) {
                    // Stored before Create runs, so a Create that throws is not tried again until
                    // the renderer's version changes.
                    created = renderer->version();
                    feature->Create();
                }
                // Create may have destroyed its own feature.
                if (!owner) return;
                std::size_t before = collected.size();
                feature->AddPasses(*renderer, f.info);
                // The passes appended since before belong to this feature. If AddPasses throws,
                // this loop is not reached and none of its passes are queued.
                for (std::size_t i = before; i < collected.size(); ++i) passes.push_back({collected[i], owner});
            });
        }
        detail::PipelineAccess::collecting(*renderer) = nullptr;
        // A stable sort, so passes at the same injection point run in the order in which they were
        // enqueued.
        std::stable_sort(passes.begin(), passes.end(), [](const Queued& a, const Queued& b) {
            return a.pass->injectionPoint() < b.pass->injectionPoint();
        });
        f.passes = std::move(passes);
    }
    // Setup is called for the whole queue before the first stage is drawn.
    for (Queued& q : f.passes)
        if (q.owner && f.camera) Guarded("render pass setup", [&] { q.pass->OnCameraSetup(f.info); });

    // Shared by the stage calls below: each continues where the last one stopped, so a pass
    // executes at most once. This relies on the queue being sorted.
    std::size_t next = 0;
    auto run_until = [&](int lastPoint, Rasteriser& r) {
        f.raster = &r;
        while (next < f.passes.size() && f.passes[next].pass->injectionPoint() <= lastPoint) {
            Queued& q = f.passes[next++];
            if (!q.owner || !f.camera) continue;
            // Each pass starts on the camera's target, whatever the one before it selected.
            f.target = RenderTargetId::CameraTarget();
            Guarded("render pass", [&] { q.pass->Execute(ctx, f.info); });
        }
    };
    if (f.camera) {
        detail::DrawCameraStages(*camera, [&](detail::DrawStage stage, Rasteriser& r) {
            switch (stage) {
                case detail::kBeforeOpaques: run_until(PassPoint::BeforeOpaques, r); break;
                case detail::kAfterOpaques: run_until(PassPoint::BeforeTransparents - 1, r); break;
                case detail::kAfterTransparents: run_until(std::numeric_limits<int>::max(), r); break;
            }
            // The rasteriser is only lent for the stage; with this null, commands executed between
            // stages find no camera target.
            f.raster = nullptr;
        });
        f.drawing = false;
        f.raster = nullptr;
    }
    // Cleanup depends only on the feature being alive, so it also reaches passes that were skipped
    // or that threw.
    for (Queued& q : f.passes)
        if (q.owner) Guarded("render pass cleanup", [&] { q.pass->OnCameraCleanup(f.info); });
    f.passes.clear();
    if (f.camera) SendCleanup(f.camera);
    // Last, so that pass cleanup and the cleanup subscribers can still use the named temporaries.
    ReleaseTemps(f);
}

// Keeps push and pop paired even when an exception leaves the drawing.
struct StackEntry {
    explicit StackEntry(RenderContext::Frame* f) { P().stack.push_back(f); }
    ~StackEntry() { P().stack.pop_back(); }
};

}  // namespace

TargetDescription CameraFrame::targetDescription() const {
    return TargetDescription{scaledWidth, scaledHeight, 0, RenderTargetFormat::Rgba8888, TextureSampling::Point};
}

// ---- context

Camera* RenderContext::camera() const noexcept { return frame_ ? frame_->camera.get() : nullptr; }

RenderTexture* RenderContext::TemporaryTarget(int nameId) const {
    if (!frame_) return nullptr;
    auto it = frame_->temps.find(nameId);
    return it == frame_->temps.end() ? nullptr : it->second.get();
}

RenderContext& RenderContext::Current() {
    static RenderContext current(nullptr);
    // One shared object is pointed at the innermost frame on each call, so a reference kept from
    // earlier changes with the next call.
    current.frame_ = Top();
    return current;
}

void RenderContext::ExecutePassCommands(const PassCommands& buffer) {
    // Temporaries taken on the idle frame have no camera whose end would release them; they stay
    // until a release command or Reset.
    Frame* f = frame_ ? frame_ : &P().idle;
    for (const PassCommands::Command& command : buffer.commands()) {
        std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, PassCommands::SetFloat>) {
                    ShaderGlobals::SetFloat(c.id, c.value);
                } else if constexpr (std::is_same_v<C, PassCommands::SetVector>) {
                    ShaderGlobals::SetVector(c.id, c.value);
                } else if constexpr (std::is_same_v<C, PassCommands::SetTexture>) {
                    // The target is looked up at this point in the list, so a temporary has to be
                    // taken by an earlier command. A later get that replaces it does not update
                    // the global.
                    ShaderGlobals::SetTexture(c.id, TextureOf(*f, c.target));
                } else if constexpr (std::is_same_v<C, PassCommands::GetTemp>) {
                    GetTemp(*f, c);
                } else if constexpr (std::is_same_v<C, PassCommands::ReleaseTemp>) {
                    if (auto it = f->temps.find(c.id); it != f->temps.end()) {
                        RenderTexture::ReleaseTemporary(it->second.get());
                        f->temps.erase(it);
                    }
                } else if constexpr (std::is_same_v<C, PassCommands::SetTarget>) {
                    f->target = c.target;
                } else if constexpr (std::is_same_v<C, PassCommands::ClearTarget>) {
                    Surface s = Resolve(*f, f->target);
                    // Leaves only the visitor; the commands after it still run.
                    if (!s.valid()) return;
                    // A separate rasteriser over the same pixels and depth, so that the camera's
                    // own one keeps its state.
                    Rasteriser r(PixelTarget{s.width, s.height, s.rgba, s.depth});
                    r.SetViewport(s.region);
                    r.Clear(c.colour, c.background, c.depth);
                } else if constexpr (std::is_same_v<C, PassCommands::BlitTo>) {
                    DoBlit(*f, c);
                } else if constexpr (std::is_same_v<C, PassCommands::DrawInstances>) {
                    DoDraw(*f, c);
                }
            },
            command);
    }
    // Leaves the camera's rasteriser with the camera's present matrix for whatever the stage draws
    // next.
    if (f->raster && f->camera) f->raster->SetWorldToClip(f->camera->worldToClip());
}

// ---- features, renderers, asset

std::vector<RendererFeature*> PipelineRenderer::features() const {
    // Returns a copy, so a feature may change the renderer's list while DrawFrame loops over it.
    std::vector<RendererFeature*> out;
    for (const auto& r : features_)
        if (RendererFeature* f = r.get()) out.push_back(f);
    return out;
}

void PipelineRenderer::AddFeature(RendererFeature* feature) {
    if (feature && !feature->IsDestroyed()) features_.emplace_back(feature);
}

void PipelineRenderer::InsertFeature(int index, RendererFeature* feature) {
    if (!feature || feature->IsDestroyed()) return;
    // Destroyed features are dropped first so that the index counts live ones, as features() lists
    // them. With three left, index 99 appends and -1 inserts at the front.
    std::erase_if(features_, [](const Ref<RendererFeature>& r) { return !r; });
    index = std::clamp(index, 0, static_cast<int>(features_.size()));
    features_.insert(features_.begin() + index, Ref<RendererFeature>(feature));
}

bool PipelineRenderer::RemoveFeature(RendererFeature* feature) {
    auto n = std::erase_if(features_, [feature](const Ref<RendererFeature>& r) { return !r || r.get() == feature; });
    return feature && n > 0;
}

int PipelineRenderer::RemoveFeatures(std::string_view name) {
    int removed = 0;
    std::erase_if(features_, [&](const Ref<RendererFeature>& r) {
        // Destroyed entries are swept out here as well, but do not count towards the result.
        if (!r) return true;
        if (r->name() != name) return false;
        ++removed;
        return true;
    });
    return removed;
}

void PipelineRenderer::ClearFeatures() { features_.clear(); }

RendererFeature* PipelineRenderer::FindFeature(std::string_view name) const {
    for (const auto& r : features_)
        if (r && r->name() == name) return r.get();
    return nullptr;
}

void PipelineRenderer::EnqueuePass(RenderPass* pass) {
    // Passes are accepted only while DrawFrame is collecting; at other times the call does
    // nothing.
    if (pass && collecting_) collecting_->push_back(pass);
}

PipelineAsset::PipelineAsset() : Object("PipelineAsset") { AddRenderer(); }

PipelineAsset* PipelineAsset::Create() { return AssetStore::Create<PipelineAsset>(); }

PipelineAsset* PipelineAsset::current() {
    PipelineState& p = P();
    // A destroyed asset (the store emptied) gives way to a fresh default one.
    if (!p.none && !p.asset) p.asset = Ref<PipelineAsset>(Create());
    return p.asset.get();
}

void PipelineAsset::set_current(PipelineAsset* asset) {
    PipelineState& p = P();
    // Remembers that null was asked for, so that current() returns null and does not create a
    // default asset. Cameras are then drawn without features.
    p.none = asset == nullptr;
    p.asset = Ref<PipelineAsset>(asset);
}

int PipelineAsset::rendererCount() const { return static_cast<int>(renderers_.size()); }

PipelineRenderer* PipelineAsset::renderer(int index) const {
    // Any negative index means the default renderer; one past the end gives null.
    if (index < 0) index = default_renderer_;
    if (index < 0 || index >= rendererCount()) return nullptr;
    return renderers_[static_cast<std::size_t>(index)].get();
}

PipelineRenderer* PipelineAsset::AddRenderer(std::string name) {
    PipelineRenderer* r = AssetStore::Create<PipelineRenderer>(std::move(name));
    renderers_.emplace_back(r);
    return r;
}

void PipelineAsset::set_renderScale(float s) noexcept {
    // NaN would come through the clamp unchanged, so non-finite values leave the old scale in
    // place.
    if (!std::isfinite(s)) return;
    render_scale_ = std::clamp(s, 0.1f, 2.0f);
}

float RenderQuality::lodCrossFadeDuration() { return P().lod_fade; }
void RenderQuality::set_lodCrossFadeDuration(float seconds) {
    if (std::isfinite(seconds)) P().lod_fade = std::max(0.0f, seconds);
}

// ---- notices and camera rendering

RenderPipeline::ScopedNotice& RenderPipeline::ScopedNotice::operator=(ScopedNotice&& o) noexcept {
    if (this != &o) {
        // Ends this object's own subscription before taking over the other's. Zeroing the source's
        // token leaves one owner, and the self-check keeps an assignment to itself from
        // unsubscribing.
        Reset();
        token_ = o.token_;
        o.token_ = 0;
    }
    return *this;
}

void RenderPipeline::ScopedNotice::Reset() {
    // Tokens start at 1, so 0 can stand for no subscription.
    if (token_) RenderPipeline::RemoveNotice(token_);
    token_ = 0;
}

int RenderPipeline::AddCameraBeginRendering(CameraNotice notice) {
    PipelineState& p = P();
    int t = p.next_token++;
    // Both kinds of notice share one list and one token sequence, with the unused callback left
    // empty. The senders skip entries without their callback, and RemoveNotice needs no kind.
    p.notices.push_back({t, std::move(notice), nullptr});
    return t;
}

int RenderPipeline::AddRenderingCleanedUp(CleanupNotice notice) {
    PipelineState& p = P();
    int t = p.next_token++;
    p.notices.push_back({t, nullptr, std::move(notice)});
    return t;
}

void RenderPipeline::RemoveNotice(int token) {
    std::erase_if(P().notices, [token](const Notice& n) { return n.token == token; });
}

bool RenderPipeline::IsRendering(const Camera& camera) { return FindFrame(camera) != nullptr; }

// A camera with no frame gets the full run, begin notices included. One asked for again from its
// own begin notice is drawn at once without repeating the notices, and one already being drawn is
// refused. The result is false when refused or when the camera was destroyed before its drawing
// began.
bool RenderPipeline::RenderCamera(Camera& camera) {
    if (camera.IsDestroyed()) return false;
    detail::EnsureRenderHooks();
    if (RenderContext::Frame* outer = FindFrame(camera)) {
        if (outer->drawing) {
            Log::Error("RenderPipeline: camera " + camera.name() + " cannot be rendered from inside its own drawing");
            return false;
        }
        // Asked from this camera's begin notice: draw it now, once.
        RenderContext::Frame f;
        f.camera = Ref<Camera>(&camera);
        {
            StackEntry e(&f);
            DrawFrame(f);
        }
        // Tells the outer call, still sending its notices, not to draw the camera a second time.
        outer->drawnInNotice = true;
        return true;
    }
    RenderContext::Frame f;
    f.camera = Ref<Camera>(&camera);
    // Declared after the frame and so destroyed before it, which takes the pointer off the stack
    // while the frame still exists.
    StackEntry e(&f);
    RenderContext ctx(&f);
    SendBegin(ctx, f.camera);
    if (f.drawnInNotice || !f.camera) {
        // DrawFrame, which normally releases temporaries, is not run for this frame, so those
        // taken by begin subscribers are returned here.
        ReleaseTemps(f);
        return f.camera.get() != nullptr;
    }
    DrawFrame(f);
    return true;
}

bool RenderPipeline::RenderSingleCamera(RenderContext& /*context*/, Camera& camera) { return RenderCamera(camera); }

void RenderPipeline::Reset() {
    PipelineState& p = P();
    // The token counter is not restarted, so a ScopedNotice that outlives the reset cannot remove
    // a newer subscriber by reusing its number.
    p.notices.clear();
    p.asset = Ref<PipelineAsset>();
    p.none = false;
    // Only the idle frame is emptied; frames on the stack release their own temporaries.
    ReleaseTemps(p.idle);
    p.idle.target = RenderTargetId::CameraTarget();
    RenderQuality::set_lodCrossFadeDuration(0.5f);
}

}  // namespace engine
