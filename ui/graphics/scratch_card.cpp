/*
 * Keeps a mask texture that starts black and is stamped with a brush wherever the cover is
 * scratched. Dragging and scripted paths end in the same chain: a point on the cover, measured
 * from its lower left, is mapped to mask texels, a brush rectangle is built around it and Scratch
 * stamps it. InitRenderTexture has to run first, since without a mask or a brush the stamp does
 * nothing. The end of a drag or of a path measures the scratched share and, from the threshold on,
 * completes the card.
 */
#include "ui/graphics/scratch_card.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_store.h"
#include "engine/render/texture_stamp.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

using engine::Rect;
using engine::Vector2;
using engine::ui::PointerKind;

namespace {

// Limits the mask's sides and the side of the generated brush, so a huge setting cannot ask for a
// huge texture.
constexpr int kMaxMaskSide = 4096;
// Applies to each pair of path points, not to the path as a whole.
constexpr long kMaxPathSteps = 100000;

void DestroyNow(engine::Object* o) {
    if (o) engine::Object::DestroyNow(o);
}

}  // namespace

void ScratchCard::OnCreated() {
    rectTransform_ = rectTransform();
    InitRenderTexture();
}

void ScratchCard::OnActivated() {
    if (useAnimation && playInEnabled) PlayScratchAnimation(scratchPoints, animationDuration);
}

void ScratchCard::OnDeactivated() { StopScratchAnimation(); }

void ScratchCard::OnDestroy() {
    DestroyNow(renderTexture.get());
    // A brush assigned from outside is not this card's to destroy.
    if (isDefaultBrush) DestroyNow(brushTexture.get());
}

void ScratchCard::InitRenderTexture() {
    // A second set-up replaces the first: its mask, material copy and made brush go.
    DestroyNow(renderTexture.get());
    DestroyNow(material_.get());
    DestroyNow(clearTexture.get());
    if (isDefaultBrush) {
        DestroyNow(brushTexture.get());
        // Has to be emptied here, or the test for a missing brush below would fail and no brush of
        // the current brushSize would be made.
        brushTexture = nullptr;
        isDefaultBrush = false;
    }
    const int w = std::clamp(renderTextureWidth, 1, kMaxMaskSide);
    const int h = std::clamp(renderTextureHeight, 1, kMaxMaskSide);
    engine::RenderTexture* mask = engine::AssetStore::Create<engine::RenderTexture>(w, h, 0, engine::RenderTargetFormat::R8);
    mask->Fill({0, 0, 0, 255});
    renderTexture = mask;

    if (engine::ui::Image* cover = maskImage.get()) {
        // The mask and the feather are set on a copy, so other images that use the same material
        // do not show this card's scratches.
        engine::Material* copy = cover->material() ? engine::Material::CreateCopy(*cover->material()) : engine::Material::Create();
        copy->SetTexture("_MaskTex", mask);
        cover->set_material(copy);
        material_ = copy;
        SetEdgeFeather();
    }

    auto* clear = engine::AssetStore::Create<engine::Texture2D>(1, 1);
    clear->SetPixel(0, 0, {0, 0, 0, 1});
    clear->Apply();
    clearTexture = clear;

    // NaN and infinity count as 0, which leaves the card without a generated brush.
    const int n = std::isfinite(brushSize) ? static_cast<int>(std::clamp(brushSize, 0.0f, static_cast<float>(kMaxMaskSide))) : 0;
    if (!brushTexture && n > 0) {
        auto* brush = engine::AssetStore::Create<engine::Texture2D>(n, n);
        const float half = static_cast<float>(n) / 2.0f;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // A filled circle: with n = 20 the radius is 10, so texel (10, 0) at distance 10
                // is white and the corner (0, 0) at about 14.1 is transparent.
                const float di = static_cast<float>(i) - half, dj = static_cast<float>(j) - half;
                brush->SetPixel(j, i, di * di + dj * dj <= half * half ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 0});
            }
        brush->Apply();
        brushTexture = brush;
        isDefaultBrush = true;
    }
}

void ScratchCard::SetEdgeFeather() {
    if (engine::Material* m = material_.get()) m->SetFloat("_Feather", edgeFeather);
}

void ScratchCard::ResetScratchCard() {
    if (auto* mask = renderTexture.get()) mask->Fill({0, 0, 0, 255});
}

void ScratchCard::CleanRTAndBrushTexture() {
    DestroyNow(renderTexture.get());
    renderTexture = nullptr;
    if (isDefaultBrush) DestroyNow(brushTexture.get());
    // An assigned brush is only let go, not destroyed. Scratch returns early until a mask and a
    // brush are set again.
    brushTexture = nullptr;
    isDefaultBrush = false;
}

void ScratchCard::Scratch(Rect r) {
    engine::RenderTexture* mask = renderTexture.get();
    engine::Texture2D* brush = brushTexture.get();
    if (!mask || !brush) return;
    engine::StampTexture(*mask, *brush, r);
}

bool ScratchCard::sliced() const {
    const engine::ui::Image* cover = maskImage.get();
    return cover && cover->kind() == engine::ui::Image::Kind::Sliced && cover->sprite();
}

// A plain cover scales directly and flips y: on a 200 by 100 cover with a 256 by 256 mask, (50,
// 75) becomes (64, 64). A sliced cover stretches only its middle, so the point is first mapped
// back to the unstretched sprite and then scaled to the mask.
Vector2 ScratchCard::GetRenderTexturePosition(Vector2 local) const {
    const engine::ui::Image* cover = maskImage.get();
    const engine::RectTransform* rt = cover ? cover->rectTransform() : nullptr;
    if (!rt) return {0, 0};
    const Rect r = rt->rect();
    const float W = static_cast<float>(renderTextureWidth), H = static_cast<float>(renderTextureHeight);
    if (!sliced()) {
        if (!(r.width > 0) || !(r.height > 0)) return {0, 0};
        return {local.x / r.width * W, (1.0f - local.y / r.height) * H};
    }
    const engine::Sprite& s = *cover->sprite();
    const float sw = s.rect().width, sh = s.rect().height;
    const engine::Vector4 bd = s.border();
    const float l = bd.x, b = bd.y, rr = bd.z, t = bd.w;
    const float rw = r.width, rh = r.height;
    float x = local.x;
    if (x <= l) {
    } else if (x >= rw - rr) {
        // The right border keeps its size, so the distance from the right edge is kept: sprite
        // width 100, borders 20, cover width 300, x = 290 gives 80 + 10 = 90.
        x = sw - rr + (x - (rw - rr));
    } else {
        const float den = rw - l - rr;
        // The stretched middle shrinks back: with the same sizes x = 150 gives 20 + 60 * 130 / 260
        // = 50, the sprite's centre. A cover too narrow for a middle falls back to the left
        // border's edge.
        x = den > 0 ? l + (sw - l - rr) * (x - l) / den : l;
    }
    // Measured from the top edge, so the top border comes first.
    float d = rh - local.y;
    if (d <= t) {
    } else if (d >= rh - b) {
        d = sh - b + (d - (rh - b));
    } else {
        const float den = rh - t - b;
        d = den > 0 ? t + (sh - t - b) * (d - t) / den : t;
    }
    return {sw > 0 ? x / sw * W : 0.0f, sh > 0 ? d / sh * H : 0.0f};
}

// brushSize is in mask texels. In the stretched middle of a sliced cover one mask texel covers
// more of the screen, so the stamp is divided by the stretch: a middle of 60 drawn 260 wide gives
// fx of about 4.33, and a brush of 20 becomes about 4.6 wide. Over the borders the factor stays 1,
// and each axis is treated on its own.
Rect ScratchCard::GetBrushRect(Vector2 p, Vector2 local) const {
    float bw = brushSize, bh = brushSize;
    if (sliced()) {
        const engine::ui::Image* cover = maskImage.get();
        const Rect r = cover->rectTransform()->rect();
        const engine::Sprite& s = *cover->sprite();
        const engine::Vector4 bd = s.border();
        const float l = bd.x, b = bd.y, rr = bd.z, t = bd.w;
        const float rw = r.width, rh = r.height, sw = s.rect().width, sh = s.rect().height;
        float fx = 1.0f, fy = 1.0f;
        if (!(local.x < l || local.x >= rw - rr) && sw - l - rr > 0) fx = (rw - l - rr) / (sw - l - rr);
        const float d = rh - local.y;
        if (!(d < t || d > rh - b) && sh - t - b > 0) fy = (rh - t - b) / (sh - t - b);
        if (fx > 0) bw /= fx;
        if (fy > 0) bh /= fy;
    }
    return {p.x - bw / 2, p.y - bh / 2, bw, bh};
}

void ScratchCard::ScratchByFigure(Vector2 screenPoint) {
    engine::ui::Image* cover = maskImage.get();
    engine::RectTransform* rt = cover ? cover->rectTransform() : nullptr;
    if (!rt) return;
    // An overlay canvas has no camera in the conversion, so null is passed for it; other modes use
    // the canvas's world camera.
    engine::Camera* cam = nullptr;
    if (engine::ui::Canvas* canvas = cover->canvas())
        if (canvas->renderMode() != engine::ui::CanvasMode::ScreenOverlay) cam = canvas->worldCamera();
    Vector2 local;
    if (!engine::ui::ScreenToLocalPoint(rt, screenPoint, cam, local)) return;
    const Rect r = rt->rect();
    // Moves the origin from the pivot to the lower left corner: with pivot 0.5 and width 200, x =
    // -100 becomes 0.
    local = {local.x + rt->pivot().x * r.width, local.y + rt->pivot().y * r.height};
    Scratch(GetBrushRect(GetRenderTexturePosition(local), local));
}

void ScratchCard::AnimScratch(Vector2 local) { Scratch(GetBrushRect(GetRenderTexturePosition(local), local)); }

float ScratchCard::ScratchedShare() const {
    const engine::RenderTexture* mask = renderTexture.get();
    if (!mask) return 0.0f;
    const auto& px = mask->pixels();
    std::size_t count = 0;
    // Walks the pixels four bytes at a time and looks at the first. On a 256 by 256 mask a
    // threshold of 0.7 needs 45876 of the 65536 texels.
    for (std::size_t i = 0; i < px.size(); i += 4)
        if (px[i] > 127) ++count;  // a first channel above one half
    return static_cast<float>(count) / static_cast<float>(px.size() / 4);
}

void ScratchCard::CheckScratchCompletion() {
    if (!renderTexture) return;
    if (ScratchedShare() >= scratchThreshold) OnScratchComplete();
}

void ScratchCard::OnScratchComplete() {
    // Filled before the callback, so a share read there is already 1. The white mask also passes
    // later checks until it is reset.
    if (scratchEndToBlank)
        if (auto* mask = renderTexture.get()) mask->Fill({255, 255, 255, 255});
    if (!onScratchCompleted.IsNull()) onScratchCompleted.Call();
}

// Turns points given as fractions of the cover's size into closely spaced points in its own units,
// half a brush apart at most unless the step limit is hit, so the stamps overlap. With brushSize
// 20 a stretch of 95 takes ceil(9.5) = 10 steps and yields 11 points. Inner points appear twice,
// as the end of one pair and the start of the next. A brush of size 0 gives just the two ends.
std::vector<Vector2> ScratchCard::GeneratePathPoints(const std::vector<Vector2>& points) const {
    std::vector<Vector2> out;
    const engine::RectTransform* rt = maskImage ? maskImage->rectTransform() : rectTransform_.get();
    const Rect r = rt ? rt->rect() : Rect{};
    const float step = brushSize * 0.5f;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const Vector2 a{points[k].x * r.width, points[k].y * r.height};
        const Vector2 b{points[k + 1].x * r.width, points[k + 1].y * r.height};
        const Vector2 ab = b - a;
        const double steps = step > 0 ? std::ceil(std::sqrt(ab.x * ab.x + ab.y * ab.y) / step) : 1.0;
        if (!(steps >= 1) || !std::isfinite(steps)) {  // equal points (or figures that are not numbers): the start once
            out.push_back(a);
            continue;
        }
        const long n = static_cast<long>(std::min(steps, static_cast<double>(kMaxPathSteps)));
        for (long i = 0; i <= n; ++i)
            out.push_back(a + ab * std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.0f, 1.0f));
    }
    return out;
}

// Ignored while a path is playing or with fewer than two points. The path is worked out up front
// and moved into the routine, so later edits to scratchPoints do not reach a running animation.
void ScratchCard::PlayScratchAnimation(const std::vector<Vector2>& points, float totalTime) {
    if (isPlayingAnimation_ || points.size() < 2) return;
    std::vector<Vector2> path = GeneratePathPoints(points);
    isPlayingAnimation_ = true;
    animation_ = StartRoutine(Animate(std::move(path), totalTime));
    // Without this, a routine that did not start would block every later play.
    if (!animation_) isPlayingAnimation_ = false;
}

void ScratchCard::PlayScratchAnimation(float) {
    if (useAnimation) PlayScratchAnimation(scratchPoints, animationDuration);
}

// What has been stamped stays in the mask, and the completion check at the end of the path does
// not run.
void ScratchCard::StopScratchAnimation() {
    if (isPlayingAnimation_ && animation_) StopRoutine(animation_);
    isPlayingAnimation_ = false;
}

VORNE_ROUTINE_BODY engine::Routine ScratchCard::Animate(std::vector<Vector2> points, float totalTime) {
    isPlayingAnimation_ = true;
    // The time is shared out by points, not by distance: 1 second over 11 points asks for about
    // 0.09 seconds each. Negative or non-finite results become 0.
    float interval = points.empty() ? 0.0f : totalTime / static_cast<float>(points.size());
    if (!std::isfinite(interval) || interval < 0) interval = 0;
    for (const Vector2& p : points) {
        AnimScratch(p);
        co_await engine::WaitSeconds{interval};
    }
    // Cleared before the check because the completion callback may start another path, which would
    // be refused while the flag is set.
    isPlayingAnimation_ = false;
    CheckScratchCompletion();
}

std::uint32_t ScratchCard::pointerKinds() const {
    return engine::ui::KindBit(PointerKind::BeginDrag) | engine::ui::KindBit(PointerKind::Drag) |
           engine::ui::KindBit(PointerKind::EndDrag);
}

void ScratchCard::OnPointer(PointerKind kind, engine::ui::PointerEvent& event) {
    switch (kind) {
        case PointerKind::BeginDrag:
            // With useAnimation on, a drag does not start scratching, so the moves that follow
            // stamp nothing.
            if (!useAnimation) isScratching = true;
            break;
        case PointerKind::Drag:
            if (isScratching) ScratchByFigure(event.position);
            break;
        case PointerKind::EndDrag:
            isScratching = false;
            CheckScratchCompletion();
            break;
        default: break;
    }
}

}  // namespace vorne
