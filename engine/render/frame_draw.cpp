/*
 * Turns a request for pixels into at most one drawing pass in a later render phase, or draws at
 * once when asked directly. A pass runs the cameras through the render pipeline, which comes back
 * into DrawCameraStages to clear, sort and draw, then the screen layers, then the overlay
 * canvases. One process-wide State holds the screen, the depth buffers, the pending request and
 * the frame numbers that decide whether the picture is still current. Buffers are fitted to the
 * screen size before they are drawn into or handed out.
 */
#include "engine/render/frame_draw.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/device/screen.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_draw.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/runtime/player.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

// Pairs a render texture with its depth values, so depth lasts between passes and its entry can be
// dropped once the texture is gone.
struct TargetDepth {
    Ref<RenderTexture> texture;
    std::vector<float> depth;
};

struct State {
    std::vector<std::uint8_t> screen;
    std::vector<float> screen_depth;
    int width = 0;
    int height = 0;
    std::vector<TargetDepth> texture_depths;
    bool pending = false;
    int pending_from_frame = 0;  // the first frame whose render phase may serve the request
    int phase_ran_frame = -1;    // frame of the latest render phase
    int last_phase_frame = -1;   // frame whose render phase drew, or -1
    std::uint64_t passes = 0;
    std::vector<std::pair<int, std::function<void(Rasteriser&)>>> layers;
    int next_layer = 1;
    DrawGeometry scratch;
};

// Allocated on first use and never freed, so it stays valid even while other statics are being
// destroyed at exit.
State& S() {
    static auto* s = new State();
    return *s;
}

// A change of size discards the old picture: colour restarts at transparent black and depth at 1,
// the far end. With an unchanged size the contents are kept.
void FitScreen() {
    State& s = S();
    int w = Screen::width(), h = Screen::height();
    if (w == s.width && h == s.height && !s.screen.empty()) return;
    s.width = w;
    s.height = h;
    s.screen.assign(static_cast<std::size_t>(w) * h * 4, 0);
    s.screen_depth.assign(static_cast<std::size_t>(w) * h, 1.0f);
}

// Null means the texture has no depth bits and is drawn without a depth test. Entries of destroyed
// textures are purged on each call, and a buffer whose pixel count no longer fits is refilled with
// 1.
float* DepthOf(RenderTexture& t) {
    if (t.depthBits() <= 0) return nullptr;
    State& s = S();
    std::erase_if(s.texture_depths, [](const TargetDepth& d) { return !d.texture; });
    std::size_t need = static_cast<std::size_t>(t.width()) * t.height();
    for (auto& d : s.texture_depths)
        if (d.texture.get() == &t) {
            if (d.depth.size() != need) d.depth.assign(need, 1.0f);
            return d.depth.data();
        }
    s.texture_depths.push_back({Ref<RenderTexture>(&t), std::vector<float>(need, 1.0f)});
    return s.texture_depths.back().depth.data();
}

// One draw: a renderer with one of its material slots. A renderer with three materials gives up to
// three items, which may land in different queues.
struct Item {
    Renderer* renderer;
    Material* material;
    int slot;
    int queue;
    int layer_value;
    int order;
    float distance;
    std::size_t seq;
};

FaceCull InvertedCull(FaceCull c) {
    return c == FaceCull::Back ? FaceCull::Front : c == FaceCull::Front ? FaceCull::Back : c;
}

// Strict ordering for std::sort, which is not stable, so the unique seq settles ties. Opaque items
// at distances 5 and 9 draw 5 first, letting the depth test reject hidden pixels; transparent ones
// draw 9 first, so that nearer ones blend over it.
bool Before(const Item& a, const Item& b) {
    bool at = a.queue >= Shader::kFirstTransparentQueue, bt = b.queue >= Shader::kFirstTransparentQueue;
    if (at != bt) return !at;
    if (!at) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.layer_value != b.layer_value) return a.layer_value < b.layer_value;
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance < b.distance;
    } else {
        if (a.layer_value != b.layer_value) return a.layer_value < b.layer_value;
        if (a.order != b.order) return a.order < b.order;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance;
    }
    return a.seq < b.seq;
}

void RenderPhase() {
    State& s = S();
    int frame = Time::frameNumber();
    // Frames count from 1 again under a new player: an old request is then due at once.
    bool restarted = frame < s.phase_ran_frame;
    // Recorded before drawing, so a Request made while this phase draws is aimed at the next
    // frame.
    s.phase_ran_frame = frame;
    detail::AdvanceTrails();
    if (s.pending && (restarted || frame >= s.pending_from_frame)) {
        // Cleared before the pass rather than after, otherwise a request made during drawing would
        // be lost.
        s.pending = false;
        FrameDraw::DrawAll();
        s.last_phase_frame = frame;
    } else {
        s.last_phase_frame = -1;
    }
}

}  // namespace

void detail::EnsureRenderHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Player::AddPhaseHook(Phase::Animation, [] { detail::StepParticleSystems(Time::frameTime(), Time::unscaledFrameTime()); });
    Player::AddPhaseHook(Phase::Render, [] { RenderPhase(); });
}

// Called in frame 7 before its render phase, this asks for frame 7; after the phase, or outside a
// frame, for frame 8. When requests overlap the earliest frame wins, and one pass serves them all.
void FrameDraw::Request() {
    detail::EnsureRenderHooks();
    State& s = S();
    int frame = Time::frameNumber();
    Player* p = Player::current();
    bool before_phase = p && p->inFrame() && s.phase_ran_frame != frame;
    int from = before_phase ? frame : frame + 1;
    if (!s.pending || from < s.pending_from_frame) s.pending_from_frame = from;
    s.pending = true;
}

bool FrameDraw::requested() { return S().pending; }

void FrameDraw::DrawAll() {
    State& s = S();
    FitScreen();
    for (Camera* c : Camera::DrawingOrder())
        if (!c->IsDestroyed()) RenderPipeline::RenderCamera(*c);
    if (!s.layers.empty()) {
        PixelTarget t{s.width, s.height, s.screen.data(), s.screen_depth.data()};
        auto layers = s.layers;  // a layer may add or remove layers
        for (auto& [token, fn] : layers) {
            // Each layer gets a new rasteriser, so a viewport or transform set by one doesn't
            // carry over to the next.
            Rasteriser r(t);
            if (fn) fn(r);
        }
    }
    {
        PixelTarget t{s.width, s.height, s.screen.data(), s.screen_depth.data()};
        Rasteriser r(t);
        CanvasDraw::DrawOverlays(r);
    }
    ++s.passes;
}

void FrameDraw::DrawCamera(Camera& camera) { RenderPipeline::RenderCamera(camera); }

// True means the camera's rectangle was at least prepared for drawing, even if a stage then
// destroyed the camera and cut the rest short. The false returns all come before the clear,
// leaving the target's pixels untouched.
bool detail::DrawCameraStages(Camera& camera, const std::function<void(DrawStage, Rasteriser&)>& stage) {
    if (camera.IsDestroyed()) return false;
    State& s = S();
    PixelTarget t;
    if (RenderTexture* rt = camera.target()) {
        std::size_t need = static_cast<std::size_t>(rt->width()) * rt->height() * 4;
        if (rt->pixels().size() < need) return false;
        t = {rt->width(), rt->height(), rt->pixels().data(), DepthOf(*rt)};
    } else {
        FitScreen();
        t = {s.width, s.height, s.screen.data(), s.screen_depth.data()};
    }
    Rasteriser r(t);
    Rect pr = camera.pixelRect();
    // Edges are rounded, not sizes, so neighbouring viewports meet exactly: an edge at 50.5
    // becomes 51 for both the camera ending there and the one starting there.
    int x0 = static_cast<int>(std::lround(pr.left())), x1 = static_cast<int>(std::lround(pr.right()));
    int y0 = static_cast<int>(std::lround(pr.bottom())), y1 = static_cast<int>(std::lround(pr.top()));
    r.SetViewport({x0, y0, x1 - x0, y1 - y0});
    if (r.viewport().width <= 0 || r.viewport().height <= 0) return false;
    switch (camera.clearMode()) {
        case ClearMode::Sky:
        case ClearMode::Color: r.Clear(true, camera.background(), true); break;
        case ClearMode::Depth: r.Clear(false, {}, true); break;
        case ClearMode::Nothing: break;
    }
    r.SetWorldToClip(camera.worldToClip());
    // A stage may destroy the camera (or its target) through scripts: stop drawing then.
    Ref<Camera> alive(&camera);
    Ref<RenderTexture> target(camera.target());
    // Tells a camera that draws to the screen, whose target is null from the start, from one whose
    // texture has been destroyed since.
    bool had_target = target.get() != nullptr;
    auto still = [&] { return alive && (!had_target || target); };
    auto run = [&](DrawStage st) {
        if (stage && still()) stage(st, r);
        return still();
    };
    if (!run(kBeforeOpaques)) return true;

    Matrix4x4 c2w = camera.cameraToWorld();
    DrawView view;
    view.position = c2w.translation();
    view.forward = c2w.MapVector(Vector3::forward()).normalized();
    view.up = c2w.MapVector(Vector3::up()).normalized();
    view.right = c2w.MapVector(Vector3::right()).normalized();
    view.orthographic = camera.orthographic();

    std::vector<Item> items;
    std::size_t seq = 0;
    for (Renderer* rend : Renderer::All()) {
        if (!rend->isShown() || rend->shadowCasting() == ShadowCasting::ShadowsOnly) continue;
        if (!camera.Sees(rend->sceneObject()->layer())) continue;
        std::vector<Material*> mats = rend->sharedMaterials();
        if (mats.empty()) continue;
        // Depth along the view axis, not straight-line distance: for a camera at the origin facing
        // +Z, a centre at (3, 0, 5) counts as 5.
        float distance = Vector3::Dot(rend->worldBounds().center - view.position, view.forward);
        int layer_value = SortingLayers::ValueOf(rend->sortingLayerId());
        for (int slot = 0; slot < static_cast<int>(mats.size()); ++slot) {
            Material* m = mats[static_cast<std::size_t>(slot)];
            if (!m) continue;
            items.push_back({rend, m, slot, m->queue(), layer_value, rend->sortingOrder(), distance, seq++});
        }
    }
    std::sort(items.begin(), items.end(), Before);
    // Passes may change the world-to-clip of the rasteriser they are handed: restore it.
    Matrix4x4 w2c = camera.worldToClip();
    // Walks the same sorted list once per group. The scratch geometry is shared so its storage can
    // be reused from draw to draw.
    auto draw_items = [&](bool transparent) {
        r.SetWorldToClip(w2c);
        DrawGeometry& g = s.scratch;
        for (const Item& it : items) {
            if ((it.queue >= Shader::kFirstTransparentQueue) != transparent) continue;
            // The list holds plain pointers gathered before the stages ran, and a stage may have
            // destroyed a renderer or material since.
            if (it.renderer->IsDestroyed() || it.material->IsDestroyed()) continue;
            if (!it.renderer->BuildGeometry(it.slot, view, g)) continue;
            RasterState state = RasterState::FromMaterial(*it.material);
            it.renderer->AdjustDrawState(it.slot, state);
            // Flipped last, so that it applies to whatever cull mode the renderer's own adjustment
            // left.
            if (camera.invertsCulling()) state.cull = InvertedCull(state.cull);
            r.Draw(g, state);
        }
    };
    draw_items(false);
    if (!run(kAfterOpaques)) return true;
    draw_items(true);
    CanvasDraw::DrawThroughCamera(camera, r);
    if (!run(kAfterTransparents)) return true;
    // Reached only when the camera survived all stages; the depth is null for a target without
    // depth bits.
    camera.KeepDepth(t.depth, t.width, t.height);
    return true;
}

// The render phase's picture is reused only within its own frame and at an unchanged screen size.
// A pass drawn here doesn't mark the picture as fresh, so reading again without a phase picture
// draws again.
const std::vector<std::uint8_t>& FrameDraw::ReadScreen() {
    State& s = S();
    bool fresh = s.last_phase_frame >= 0 && s.last_phase_frame == Time::frameNumber() && s.width == Screen::width() &&
                 s.height == Screen::height();
    if (!fresh) DrawAll();
    return s.screen;
}

const std::vector<std::uint8_t>& FrameDraw::screenPixels() {
    FitScreen();
    return S().screen;
}

int FrameDraw::screenWidth() {
    FitScreen();
    return S().width;
}

int FrameDraw::screenHeight() {
    FitScreen();
    return S().height;
}

// Rows are stored top first while y counts from the bottom: with a height of 10, y = 0 reads row
// 9.
Rgba8 FrameDraw::ScreenPixel(int x, int y) {
    State& s = S();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return {};
    const std::uint8_t* p = s.screen.data() + (static_cast<std::size_t>(s.height - 1 - y) * s.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::uint64_t FrameDraw::passCount() { return S().passes; }
int FrameDraw::lastPhaseFrame() { return S().last_phase_frame; }

// Tokens count up and are not reused, so an old token can't remove a newer layer.
int FrameDraw::AddScreenLayer(std::function<void(Rasteriser& screen)> layer) {
    State& s = S();
    int token = s.next_layer++;
    s.layers.emplace_back(token, std::move(layer));
    return token;
}

void FrameDraw::RemoveScreenLayer(int token) {
    std::erase_if(S().layers, [token](const auto& l) { return l.first == token; });
}

// Screen layers, their token counter and the installed hooks survive. Zeroing the size makes the
// next FitScreen allocate the buffers anew.
void FrameDraw::Reset() {
    State& s = S();
    s.screen.clear();
    s.screen_depth.clear();
    s.width = s.height = 0;
    s.texture_depths.clear();
    s.pending = false;
    s.pending_from_frame = 0;
    s.phase_ran_frame = -1;
    s.last_phase_frame = -1;
    s.passes = 0;
    RenderPipeline::Reset();
}

}  // namespace engine
