/*
 * Sizes and places root canvases for the screen, and answers questions about an element by walking
 * up its parents. Canvases join a shared list when activated and leave it when deactivated;
 * UpdateRootCanvases goes through that list and, for each live root, lets the scaler set the scale
 * factor before UpdatePlacement uses it. Root, render mode, sorting and group state are worked out
 * on each call and not cached, so a change in the hierarchy shows at once, at the price of a walk
 * per call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/device/screen.h"
#include "engine/math/math_util.h"
#include "engine/object/scratch_lists.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

namespace {

// The vector is never destroyed, so a canvas that deactivates during static destruction can still
// reach it.
std::vector<Ref<Canvas>>& LiveCanvases() {
    static auto* v = new std::vector<Ref<Canvas>>();
    return *v;
}

Canvas* LiveCanvasOn(const Transform* t) {
    for (Canvas* c : t->GetComponents<Canvas>())
        if (c->isLive()) return c;
    return nullptr;
}

constexpr std::uint32_t kDrivesAll = kDrivesAnchoredX | kDrivesAnchoredY | kDrivesAnchorMinX | kDrivesAnchorMinY |
                                     kDrivesAnchorMaxX | kDrivesAnchorMaxY | kDrivesSizeX | kDrivesSizeY |
                                     kDrivesPivotX | kDrivesPivotY | kDrivesScale;

// The tolerance grows with the first argument: near 0 it is 0.00001, at 1920 about 0.019. NaN
// compares as not near, so UpdatePlacement writes over it.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); }
bool Near(Vector3 a, Vector3 b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

}  // namespace

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

CanvasMode Canvas::renderMode() const {
    Canvas* root = rootCanvas();
    // Reads the root's field directly; nested canvases keep their own mode_, which takes effect
    // again if they become a root.
    return root && root != this ? root->mode_ : mode_;
}
void Canvas::set_renderMode(CanvasMode m) {
    mode_ = m;
    placed_w_ = -1;
}
void Canvas::set_worldCamera(Camera* c) { camera_ = Ref<Camera>(c); }
void Canvas::set_planeDistance(float d) {
    if (std::isfinite(d)) plane_distance_ = d;
}
float Canvas::scaleFactor() const {
    Canvas* root = rootCanvas();
    return root && root != this ? root->scale_ : scale_;
}
void Canvas::set_scaleFactor(float f) {
    if (!std::isfinite(f) || f <= 0) {
        Log::Error("Canvas: a scale factor must be a positive number; the value was ignored");
        return;
    }
    scale_ = f;
}
bool Canvas::pixelPerfect() const {
    Canvas* root = rootCanvas();
    return root && root != this ? root->pixel_perfect_ : pixel_perfect_;
}

// Recurses upwards until a canvas overrides sorting or has no parent canvas. With a root on layer
// 2 and two plain canvases nested below it, the innermost returns 2 whatever its own field holds.
int Canvas::sortingLayerId() const {
    if (override_sorting_) return sorting_layer_;
    Canvas* p = parentCanvas();
    return p ? p->sortingLayerId() : sorting_layer_;
}
int Canvas::sortingOrder() const {
    if (override_sorting_) return sorting_order_;
    Canvas* p = parentCanvas();
    return p ? p->sortingOrder() : sorting_order_;
}

Canvas* Canvas::parentCanvas() const {
    Transform* t = transform();
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent())
        if (Canvas* c = LiveCanvasOn(p)) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (Canvas* p = c->parentCanvas()) c = p;
    return const_cast<Canvas*>(c);
}

std::vector<Graphic*> Canvas::Graphics() const {
    std::vector<Graphic*> out;
    SceneObject* go = sceneObject();
    if (!go || !go->activeInTree()) return out;
    // Explicit stack, children pushed last first: depth-first in child order.
    std::vector<const Transform*> stack{go->transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        if (!t->sceneObject()->activeInTree()) continue;
        // The start object is exempt because it carries this very canvas; without that test the
        // walk would end at once.
        if (t != go->transform() && LiveCanvasOn(t)) continue;
        for (Graphic* g : t->GetComponents<Graphic>())
            if (g->isLive()) out.push_back(g);
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

std::vector<Canvas*> Canvas::NestedCanvases() const {
    std::vector<Canvas*> out;
    SceneObject* go = sceneObject();
    if (!go || !go->activeInTree()) return out;
    std::vector<const Transform*> stack;
    // Starts from the children, not from the own object, so this canvas does not list itself.
    const auto& top = go->transform()->children();
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        if (!t->sceneObject()->activeInTree()) continue;
        if (Canvas* c = LiveCanvasOn(t)) {
            out.push_back(c);
            // Its children are not pushed: canvases further down belong to the nested one just
            // found.
            continue;
        }
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Fits a root screen-space canvas to the screen. Values are compared before they are written, so
// with an unchanged screen, camera and scale the setters are skipped. At 1920 x 1080 with scale
// 1.5 the size becomes 1280 x 720; in overlay mode the centre goes to (960, 540) and a local scale
// of 1.5 brings the canvas back to 1920 x 1080 world units.
void Canvas::UpdatePlacement() {
    if (!isLive() || !isRootCanvas() || mode_ == CanvasMode::World) return;
    auto* rt = rectTransform();
    if (!rt) return;
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    float s = scale_;
    Vector2 size{w / s, h / s};
    rt->SetDriven(this, kDrivesAll);
    if (rt->anchorMin() != Vector2{0.5f, 0.5f} || rt->anchorMax() != Vector2{0.5f, 0.5f}) {
        rt->set_anchorMin({0.5f, 0.5f});
        rt->set_anchorMax({0.5f, 0.5f});
    }
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->set_pivot({0.5f, 0.5f});
    if (!Near(rt->sizeDelta().x, size.x) || !Near(rt->sizeDelta().y, size.y)) rt->set_sizeDelta(size);

    Camera* cam = camera_.get();
    if (mode_ == CanvasMode::ScreenCamera && cam && cam->transform()) {
        Transform* ct = cam->transform();
        float d = plane_distance_;
        // Height of the camera's view at distance d. An orthographic view has the same height at
        // every distance; a perspective one grows with it: 60 degrees at d = 100 gives 2 x 100 x
        // tan(30 degrees), about 115.5. Divided by a canvas height of 720, one canvas unit is
        // about 0.16 world units.
        float worldHeight = cam->orthographic() ? 2 * cam->orthographicSize()
                                                : 2 * d * std::tan(cam->fieldOfView() * MathUtil::kRadPerDeg * 0.5f);
        float unit = size.y > 0 ? worldHeight / size.y : 1;
        Vector3 pos = ct->position() + ct->forward() * d;
        Vector3 scale{unit, unit, unit};
        if (!Near(rt->position(), pos)) rt->set_position(pos);
        if (!(rt->rotation() == ct->rotation())) rt->set_rotation(ct->rotation());
        // The local scale equals the world scale only without a parent, so under a plain parent
        // object it is left as it was set.
        if (rt->parent() == nullptr && !Near(rt->localScale(), scale)) rt->set_localScale(scale);
    } else {
        // World units are screen pixels: the lower-left corner at the origin.
        Vector3 pos{w * 0.5f, h * 0.5f, 0};
        Vector3 scale{s, s, s};
        if (!Near(rt->position(), pos)) rt->set_position(pos);
        if (!(rt->rotation() == Quaternion::identity())) rt->set_rotation(Quaternion::identity());
        if (rt->parent() == nullptr && !Near(rt->localScale(), scale)) rt->set_localScale(scale);
    }
    placed_w_ = static_cast<int>(w);
    placed_h_ = static_cast<int>(h);
    placed_scale_ = s;
}

void Canvas::OnActivated() {
    auto& list = LiveCanvases();
    // A second activation must not add a second entry, or the canvas would be placed twice per
    // pass.
    for (auto& r : list)
        if (r.get() == this) return;
    list.emplace_back(this);
    UpdatePlacement();
}

void Canvas::OnDeactivated() {
    auto& list = LiveCanvases();
    // Entries whose canvas is already gone are dropped in the same sweep.
    std::erase_if(list, [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
    if (auto* rt = rectTransform()) rt->ClearDriven(this);
}

void Canvas::OnParentChanged() {
    // A canvas that has just become nested gives up control of its rectangle, since
    // UpdatePlacement returns early for it; one that has become a root takes control again there.
    if (auto* rt = rectTransform(); rt && !isRootCanvas()) rt->ClearDriven(this);
    UpdatePlacement();
}

void Canvas::RetargetCopiedReferences(const CopyMap& copies) { camera_ = Retarget(copies, camera_); }

void UpdateRootCanvases() {
    auto& list = LiveCanvases();
    std::erase_if(list, [](const Ref<Canvas>& r) { return !r; });
    // A copy: placing a canvas may make or remove canvases. Reused every frame.
    static auto* pool = new ScratchLists<Ref<Canvas>>();
    ScratchLists<Ref<Canvas>>::Lease snapshot(*pool);
    snapshot->assign(list.begin(), list.end());
    for (auto& r : *snapshot) {
        Canvas* c = r.get();
        // Checked again for each entry, because placing an earlier canvas may have destroyed,
        // deactivated or reparented this one since the copy was made.
        if (!c || !c->isLive() || !c->isRootCanvas()) continue;
        if (auto* scaler = c->GetComponent<ScreenScaler>(); scaler && scaler->isLive()) scaler->Apply();
        c->UpdatePlacement();
    }
}

// ---- ScreenScaler

void ScreenScaler::set_referenceResolution(Vector2 r) {
    // A side that is not finite falls back to the default, and the lower bound keeps ScaleFor from
    // dividing by zero.
    reference_ = {std::isfinite(r.x) ? std::max(r.x, 0.00001f) : 1280.0f,
                  std::isfinite(r.y) ? std::max(r.y, 0.00001f) : 720.0f};
}

void ScreenScaler::set_matchWeight(float w) { weight_ = std::isfinite(w) ? MathUtil::Clamp01(w) : 0.0f; }

float ScreenScaler::ScaleFor(float sw, float sh) const {
    if (mode_ == Mode::ConstantPixelSize) return scale_;
    float rx = sw / reference_.x, ry = sh / reference_.y;
    switch (match_) {
        // The smaller ratio makes the canvas at least as large as the reference on both axes;
        // Shrink takes the larger one, so neither side exceeds the reference.
        case Match::Expand: return std::min(rx, ry);
        case Match::Shrink: return std::max(rx, ry);
        case Match::WidthOrHeight:
        default: {
            // Blending in log space keeps a half-way weight fair to both axes.
            float lw = std::log2(rx), lh = std::log2(ry);
            // With ratios 2 and 0.5 and weight 0.5 the logs are 1 and -1, the blend is 0 and the
            // factor 1; a plain average would give 1.25.
            return std::exp2(lw + (lh - lw) * weight_);
        }
    }
}

void ScreenScaler::Apply() {
    Canvas* c = GetComponent<Canvas>();
    if (!c || !c->isRootCanvas() || c->renderMode() == CanvasMode::World) return;
    float f = ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // A screen side of 0 can make the factor 0 or NaN; the canvas then keeps its last usable one.
    if (std::isfinite(f) && f > 0 && f != c->scaleFactor()) c->set_scaleFactor(f);
}

// ---- CanvasGroup

void CanvasGroup::set_alpha(float a) {
    if (std::isnan(a)) return;
    alpha_ = MathUtil::Clamp01(a);
}

void CanvasGroup::set_ignoreParentGroups(bool v) { ignore_parents_ = v; }

float CanvasGroup::AlphaAt(const Transform* element) {
    float a = 1;
    for (const Transform* t = element; t; t = t->parent())
        for (CanvasGroup* g : t->GetComponents<CanvasGroup>()) {
            if (!g->isLive()) continue;
            a *= g->alpha_;
            // Groups still to come on the same object are skipped too, not just those on the
            // parents. Alphas of 0.5 here and 0.8 on the parent give 0.4 normally, but 0.5 when
            // this group ignores its parents.
            if (g->ignore_parents_) return a;
        }
    return a;
}

bool CanvasGroup::InteractableAt(const Transform* element) {
    for (const Transform* t = element; t; t = t->parent())
        for (CanvasGroup* g : t->GetComponents<CanvasGroup>()) {
            if (!g->isLive()) continue;
            // The group's own switch is tested before its ignore flag, so a group that ignores its
            // parents can still turn its subtree off.
            if (!g->interactable_) return false;
            if (g->ignore_parents_) return true;
        }
    return true;
}

// The same walk as InteractableAt but on a separate switch, so an element can stop reacting and
// still catch pointer hits.
bool CanvasGroup::BlocksRaycastsAt(const Transform* element) {
    for (const Transform* t = element; t; t = t->parent())
        for (CanvasGroup* g : t->GetComponents<CanvasGroup>()) {
            if (!g->isLive()) continue;
            if (!g->blocks_raycasts_) return false;
            if (g->ignore_parents_) return true;
        }
    return true;
}

}  // namespace engine::ui
