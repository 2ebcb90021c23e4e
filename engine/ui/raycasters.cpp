#include "engine/ui/raycasters.h"

#include <algorithm>
#include <cmath>

#include "engine/math/plane.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"

namespace engine::ui {

namespace {

std::vector<Ref<PointerRaycaster>>& Registry() {
    static auto* v = new std::vector<Ref<PointerRaycaster>>();
    return *v;
}

// Far enough in front of any overlay canvas that every graphic's plane lies ahead of it.
constexpr float kOverlayRayStart = -100000.0f;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool InsideMasks(const Graphic* g, Vector3 world) {
    Rect clip;
    Vector2 soft;
    if (g->ClipRegion(clip, soft)) {
        if (world.x < clip.x || world.x > clip.x + clip.width || world.y < clip.y || world.y > clip.y + clip.height)
            return false;
    }
    // Stencil masks above the graphic's own object (a mask on the object masks only its children).
    for (Transform* p = g->transform() ? g->transform()->parent() : nullptr; p; p = p->parent())
        for (Mask* m : p->GetComponents<Mask>())
            if (m->masking() && !m->Contains({world.x, world.y})) return false;
    return true;
}

}  // namespace

// ---- PointerRaycaster

PointerRaycaster::~PointerRaycaster() = default;

void PointerRaycaster::OnActivated() {
    auto& list = Registry();
    for (auto& r : list)
        if (r.get() == this) return;
    list.emplace_back(this);
}

void PointerRaycaster::OnDeactivated() {
    std::erase_if(Registry(), [this](const Ref<PointerRaycaster>& r) { return !r || r.get() == this; });
}

std::vector<PointerRaycaster*> PointerRaycaster::Live() {
    std::vector<PointerRaycaster*> out;
    Live(out);
    return out;
}

void PointerRaycaster::Live(std::vector<PointerRaycaster*>& out) {
    out.clear();
    auto& list = Registry();
    std::erase_if(list, [](const Ref<PointerRaycaster>& r) { return !r; });
    out.reserve(list.size());
    for (auto& r : list)
        if (r->isLive()) out.push_back(r.get());
}

// ---- helpers

Ray PointerRay(Camera* cam, Vector2 screen) {
    if (cam) return cam->ScreenToRay({screen.x, screen.y, 0});
    return Ray({screen.x, screen.y, kOverlayRayStart}, Vector3::forward());
}

bool ScreenToLocalPoint(const RectTransform* rt, Vector2 screen, Camera* cam, Vector2& local) {
    if (!rt || !Finite(screen)) return false;
    Ray ray = PointerRay(cam, screen);
    Plane plane(rt->rotation() * Vector3::back(), rt->position());
    float enter = 0;
    if (!plane.Hit(ray, enter)) return false;
    Vector3 p = rt->PointToLocal(ray.At(enter));
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = {p.x, p.y};
    return true;
}

bool GraphicUnderPoint(const Graphic* g, Vector2 screen, Camera* cam, bool ignoreBackFacing, Vector3& worldPoint,
                       float& distance) {
    const RectTransform* rt = g->rectTransform();
    if (!rt || !Finite(screen)) return false;
    Ray ray = PointerRay(cam, screen);
    Vector3 facing = rt->rotation() * Vector3::forward();
    if (ignoreBackFacing && Vector3::Dot(facing, ray.direction) <= 0) return false;
    Plane plane(facing, rt->position());
    float enter = 0;
    if (!plane.Hit(ray, enter)) return false;
    Vector3 world = ray.At(enter);
    Vector3 p = rt->PointToLocal(world);
    Rect r = rt->rect();
    if (!(p.x >= r.left() && p.x <= r.right() && p.y >= r.bottom() && p.y <= r.top())) return false;
    if (!InsideMasks(g, world)) return false;
    worldPoint = world;
    distance = cam ? enter : 0.0f;
    return true;
}

// ---- CanvasRaycaster

Canvas* CanvasRaycaster::canvas() const {
    // Asked several times per pointer and frame: no list.
    const SceneObject* go = sceneObject();
    if (!go) return nullptr;
    for (std::size_t i = 0, n = go->componentCount(); i < n; ++i)
        if (auto* c = dynamic_cast<Canvas*>(go->ComponentAt(i)); c && c->isLive()) return c;
    return nullptr;
}

Camera* CanvasRaycaster::eventCamera() const {
    Canvas* c = canvas();
    if (!c) return nullptr;
    Canvas* root = c->rootCanvas();
    switch (root->renderMode()) {
        case CanvasMode::ScreenOverlay: return nullptr;
        case CanvasMode::ScreenCamera: return root->worldCamera();
        case CanvasMode::World: return root->worldCamera() ? root->worldCamera() : Camera::Main();
    }
    return nullptr;
}

bool CanvasRaycaster::overlay() const { return eventCamera() == nullptr; }

namespace {

// The components of one kind on an object, in order, without building a list.
template <class T, class F>
void EachOn(const Transform* t, F&& f) {
    SceneObject* go = t->sceneObject();
    for (std::size_t i = 0, n = go->componentCount(); i < n; ++i)
        if (auto* c = dynamic_cast<T*>(go->ComponentAt(i))) f(c);
}

// What the walk down a canvas tree carries from a parent to its children, so that each graphic
// is tested without walking back up: the world matrix, whether canvas groups let raycasts
// through, the rect-mask clip and the stencil masks in force.
struct WalkFrame {
    const Transform* t;
    Matrix4x4 world;
    bool blocks;
    bool clipped;
    Rect clip;
    int mask;  // index of the innermost stencil rectangle in force, -1 for none
    Canvas* canvas;
};

struct StencilRect {
    Rect rect;
    int parent;
};

bool BlocksAfter(const Transform* t, bool parentBlocks) {
    int verdict = -1;  // -1: no group decided
    EachOn<CanvasGroup>(t, [&](CanvasGroup* g) {
        if (verdict >= 0 || !g->isLive()) return;
        if (!g->blocksRaycasts()) verdict = 0;
        else if (g->ignoreParentGroups()) verdict = 1;
    });
    return verdict < 0 ? parentBlocks : verdict == 1;
}

bool InRect(Rect r, Vector3 p) { return p.x >= r.left() && p.x <= r.right() && p.y >= r.bottom() && p.y <= r.top(); }

struct CastScratch {
    std::vector<StencilRect> stencils;
    std::vector<WalkFrame> stack;
    std::vector<Graphic*> graphics;
};

}  // namespace

void CanvasRaycaster::Cast(const PointerEvent& event, std::vector<PointerHit>& out) {
    Canvas* own = canvas();
    SceneObject* go = sceneObject();
    if (!own || !go || !go->activeInTree() || !Finite(event.position)) return;
    Camera* cam = eventCamera();
    if (cam) {
        Rect px = cam->pixelRect();
        if (!(event.position.x >= px.left() && event.position.x <= px.right() && event.position.y >= px.bottom() &&
              event.position.y <= px.top()))
            return;
    }
    const Ray ray = PointerRay(cam, event.position);
    const Transform* top = go->transform();

    // The walk's lists are reused: a cast runs for every pointer every frame, and no hook runs
    // inside one.
    static auto* scratch = new CastScratch();
    std::vector<StencilRect>& stencils = scratch->stencils;
    std::vector<WalkFrame>& stack = scratch->stack;
    stencils.clear();
    stack.clear();

    // The state above the canvas, gathered once; each stencil mask above chains to the one met
    // before it.
    WalkFrame first{top, top->localToWorld(), true, false, {}, -1, own};
    {
        for (const Transform* p = top->parent(); p; p = p->parent()) {
            EachOn<RectMask>(p, [&](RectMask* m) {
                if (!m->isLive()) return;
                Rect r = m->worldRect();
                if (!first.clipped) {
                    first.clip = r;
                    first.clipped = true;
                } else {
                    first.clip = Rect::Intersection(first.clip, r);
                }
            });
            EachOn<Mask>(p, [&](Mask* m) {
                if (m->masking()) stencils.push_back({m->graphic()->worldRect(), 0});
            });
        }
        for (std::size_t i = 0; i < stencils.size(); ++i) stencils[i].parent = static_cast<int>(i) - 1;
        first.mask = static_cast<int>(stencils.size()) - 1;
        first.blocks = CanvasGroup::BlocksRaycastsAt(top);
    }

    int depth = 0;
    int index = 0;
    stack.push_back(first);
    while (!stack.empty()) {
        WalkFrame f = stack.back();
        stack.pop_back();
        const Transform* t = f.t;
        if (!t->sceneObject()->activeInTree()) continue;
        bool skip = false;
        std::vector<Graphic*>& graphics = scratch->graphics;
        graphics.clear();
        Canvas* nested = nullptr;
        bool ownCaster = false;
        bool hasGroup = false, hasClip = false, hasMask = false;
        {
            SceneObject* o = t->sceneObject();
            for (std::size_t i = 0, n = o->componentCount(); i < n; ++i) {
                Component* c = o->ComponentAt(i);
                if (auto* g = dynamic_cast<Graphic*>(c)) graphics.push_back(g);
                else if (auto* cv = dynamic_cast<Canvas*>(c)) { if (!nested && cv->isLive()) nested = cv; }
                else if (auto* rc = dynamic_cast<CanvasRaycaster*>(c)) { if (rc->isLive()) ownCaster = true; }
                else if (dynamic_cast<CanvasGroup*>(c)) hasGroup = true;
                else if (dynamic_cast<RectMask*>(c)) hasClip = true;
                else if (dynamic_cast<Mask*>(c)) hasMask = true;
            }
        }
        if (t != top) {
            if (nested) {
                // A nested canvas with a raycaster of its own answers for itself.
                if (ownCaster) skip = true;
                f.canvas = nested;
            }
            if (hasGroup) f.blocks = BlocksAfter(t, f.blocks);
        }
        if (skip) continue;
        for (Graphic* g : graphics) {
            if (!g->isLive()) continue;
            int d = depth++;
            if (!g->raycastTarget() || !f.blocks) continue;
            const RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            Vector3 facing = f.world.MapVector(Vector3::forward()).normalized();
            if (ignore_back_ && Vector3::Dot(facing, ray.direction) <= 0) continue;
            Plane plane(facing, f.world.MapPoint(Vector3::zero()));
            float enter = 0;
            if (!plane.Hit(ray, enter)) continue;
            Vector3 world = ray.At(enter);
            Vector3 local = f.world.inverse().MapPoint(world);
            if (!InRect(rt->rect(), local)) continue;
            if (f.clipped && !InRect(f.clip, world)) continue;
            bool masked = false;
            for (int m = f.mask; m >= 0 && !masked; m = stencils[static_cast<std::size_t>(m)].parent)
                if (!InRect(stencils[static_cast<std::size_t>(m)].rect, world)) masked = true;
            if (masked) continue;
            PointerHit h;
            h.object = Ref<SceneObject>(g->sceneObject());
            h.raycaster = Ref<PointerRaycaster>(this);
            h.distance = cam ? enter : 0.0f;
            h.worldPosition = world;
            h.worldNormal = -facing;
            h.screenPosition = event.position;
            h.depth = d;
            h.sortingLayer = f.canvas ? SortingLayers::ValueOf(f.canvas->sortingLayerId()) : 0;
            h.sortingOrder = f.canvas ? f.canvas->sortingOrder() : 0;
            h.index = index++;
            out.push_back(std::move(h));
        }
        const auto& kids = t->children();
        if (kids.empty()) continue;
        // What this object adds for its children: its rect masks and stencil masks.
        WalkFrame child = f;
        if (hasClip) EachOn<RectMask>(t, [&](RectMask* m) {
            if (!m->isLive()) return;
            Rect r = m->worldRect();
            if (!child.clipped) {
                child.clip = r;
                child.clipped = true;
            } else {
                child.clip = Rect::Intersection(child.clip, r);
            }
        });
        if (hasMask) EachOn<Mask>(t, [&](Mask* m) {
            if (m->masking()) {
                stencils.push_back({m->graphic()->worldRect(), child.mask});
                child.mask = static_cast<int>(stencils.size()) - 1;
            }
        });
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            child.t = *it;
            child.world = f.world * Matrix4x4::Compose((*it)->localPosition(), (*it)->localRotation(),
                                                       (*it)->localScale());
            stack.push_back(child);
        }
    }
}

// ---- PhysicsRaycaster

Camera* PhysicsRaycaster::eventCamera() const {
    const SceneObject* go = sceneObject();
    if (!go) return nullptr;
    for (std::size_t i = 0, n = go->componentCount(); i < n; ++i)
        if (auto* c = dynamic_cast<Camera*>(go->ComponentAt(i)); c && c->isLive()) return c;
    return nullptr;
}

void PhysicsRaycaster::Cast(const PointerEvent& event, std::vector<PointerHit>& out) {
    Camera* cam = eventCamera();
    if (!cam || !Finite(event.position)) return;
    Rect px = cam->pixelRect();
    if (!(event.position.x >= px.left() && event.position.x <= px.right() && event.position.y >= px.bottom() &&
          event.position.y <= px.top()))
        return;
    Ray ray = cam->ScreenToRay({event.position.x, event.position.y, 0});
    float reach = std::max(0.0f, cam->farClip() - cam->nearClip());
    int mask = mask_ & cam->visibleLayers();
    int index = 0;
    for (const RayHit& rh : physics::CastRayAll(ray, reach, mask)) {
        Collider* c = rh.collider.get();
        if (!c || !c->sceneObject()) continue;
        PointerHit h;
        h.object = Ref<SceneObject>(c->sceneObject());
        h.raycaster = Ref<PointerRaycaster>(this);
        h.distance = rh.distance;
        h.worldPosition = rh.point;
        h.worldNormal = rh.normal;
        h.screenPosition = event.position;
        h.index = index++;
        out.push_back(std::move(h));
    }
}

}  // namespace engine::ui
