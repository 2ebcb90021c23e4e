/*
 * Turns a tween's progress into values on transforms, materials and UI graphics. The classes share
 * one pattern: OnInit, where present, collects the components to drive, OnPlaying writes the
 * starting end, and OnRun passes progress through the curve, mixes the two ends and writes the
 * result. Collected components are held as references that may expire, so they are checked at each
 * write. The TweenUtil setters change only the end values, which the next OnPlaying or OnRun picks
 * up.
 */
#include "ui/tween/component_tweens.h"

#include <algorithm>

#include "engine/object/transform.h"
#include "engine/render/property_ids.h"

namespace vorne {

using engine::Color;
using engine::Vector3;

namespace {

// c is not clamped, so a curve that overshoots passes the end: Mix(0, 10, 1.2) is 12. Callers that
// need a range clamp the result.
float Mix(float a, float b, float c) { return a * (1.0f - c) + b * c; }
Vector3 Mix(Vector3 a, Vector3 b, float c) { return {Mix(a.x, b.x, c), Mix(a.y, b.y, c), Mix(a.z, b.z, c)}; }

int CutoffId() {
    // Looked up once, on the first call, and kept for later ones.
    static const int id = engine::PropertyIds::Of("_Cutoff");
    return id;
}

template <class T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& refs) {
    std::vector<T*> out;
    out.reserve(refs.size());
    for (const auto& r : refs)
        if (T* p = r.get()) out.push_back(p);
    return out;
}

template <class T>
void GatherInto(std::vector<engine::Ref<T>>& list, const engine::SceneObject& go, bool children, bool inactive) {
    // Cleared first, so a repeated OnInit does not list a component twice. inactive matters only
    // for the subtree search.
    list.clear();
    if (children) {
        for (T* c : go.FindAllInSubtree<T>(inactive)) list.emplace_back(c);
    } else {
        for (T* c : go.GetComponents<T>()) list.emplace_back(c);
    }
}

// The graphics a UI tween drives: only images with `imageOnly`, else every graphic; on the
// object alone or, with `children`, in its subtree.
void GatherGraphics(std::vector<engine::Ref<engine::ui::Graphic>>& list, const engine::SceneObject& go, bool imageOnly,
                    bool children, bool inactive) {
    if (!imageOnly) {
        GatherInto(list, go, children, inactive);
        return;
    }
    // GatherInto cannot serve here: it searches for the list's own element type, while this looks
    // for Image and stores Graphic references.
    list.clear();
    if (children) {
        for (auto* i : go.FindAllInSubtree<engine::ui::Image>(inactive)) list.emplace_back(i);
    } else {
        for (auto* i : go.GetComponents<engine::ui::Image>()) list.emplace_back(i);
    }
}

}  // namespace

engine::Curve StraightTweenCurve() { return engine::Curve::Line(0, 0, 1, 1); }

// ---- transforms ----

void TweenEuler::Apply(Vector3 euler) {
    if (IsWorldSpace) transform()->set_euler(euler);
    else transform()->set_localEuler(euler);
}
// Angles are mixed as plain numbers, not along the shorter arc: from 350 to 10, a curve value of
// 0.5 gives 180, not 0.
void TweenEuler::OnRun(float progress) { Apply(Mix(Source, Target, Curve.Evaluate(progress))); }
// A reversed run starts from Target, so that end is written first; the other OnPlaying methods
// choose the same way.
void TweenEuler::OnPlaying() { Apply(IsReverse() ? Target : Source); }

void TweenPosition::Apply(Vector3 position) {
    if (IsWorldSpace) transform()->set_position(position);
    else transform()->set_localPosition(position);
}
void TweenPosition::OnRun(float progress) { Apply(Mix(Source, Target, Curve.Evaluate(progress))); }
void TweenPosition::OnPlaying() { Apply(IsReverse() ? Target : Source); }

void UITweenPosition::Apply(Vector3 position) {
    engine::RectTransform* rt = rectTransform();
    // World-space values, and objects without a RectTransform, take the base path; otherwise the
    // position is relative to the anchors.
    if (IsWorldSpace || !rt) {
        TweenPosition::Apply(position);
        return;
    }
    rt->set_anchoredPosition3D(position);
}

void TweenScale::OnRun(float progress) { transform()->set_localScale(Mix(Source, Target, Curve.Evaluate(progress))); }
void TweenScale::OnPlaying() { transform()->set_localScale(IsReverse() ? Target : Source); }

void UITweenSize::Apply(Vector3 v) {
    // Only x and y are used; z of the end values has no effect. Without a RectTransform nothing
    // happens.
    if (engine::RectTransform* rt = rectTransform()) rt->set_sizeDelta({v.x, v.y});
}
void UITweenSize::OnRun(float progress) { Apply(Mix(source, target, curve.Evaluate(progress))); }
void UITweenSize::OnPlaying() { Apply(IsReverse() ? target : source); }

// ---- renderers ----

std::vector<engine::Renderer*> TweenRendererAlpha::ListGraphic() const { return Live(mListGraphic); }

void TweenRendererAlpha::OnInit() { GatherInto(mListGraphic, *sceneObject(), EffectChild, IncludeUnActive); }

void TweenRendererAlpha::SetCutoff(float value) {
    // Refilled on each call, so the list follows the renderers' current materials. clear keeps the
    // capacity, which spares an allocation per step.
    materials_.clear();
    for (const auto& ref : mListGraphic)
        if (engine::Renderer* r = ref.get()) r->AppendOwnMaterials(materials_);
    const int id = CutoffId();
    for (engine::Material* m : materials_)
        if (m) m->SetFloat(id, value);
}

void TweenRendererAlpha::OnRun(float progress) {
    SetCutoff(std::clamp(Mix(Source, Target, curve.Evaluate(progress)), 0.0f, 1.0f));
}
void TweenRendererAlpha::OnPlaying() { SetCutoff(IsReverse() ? Target : Source); }

// ---- UI graphics ----

std::vector<engine::ui::Graphic*> UITweenAlpha::ListGraphic() const { return Live(mListGraphic); }

void UITweenAlpha::OnInit() {
    engine::SceneObject& go = *sceneObject();
    // A group is found or added only when the whole subtree fades and not just its images. The
    // graphics are gathered in either case.
    if (!ImageOnly && EffectChild) {
        engine::ui::CanvasGroup* group = go.GetComponent<engine::ui::CanvasGroup>();
        if (!group) group = go.AddComponent<engine::ui::CanvasGroup>();
        mcanvasGroup = group;
    }
    GatherGraphics(mListGraphic, go, ImageOnly, EffectChild, IncludeUnActive);
}

void UITweenAlpha::SetGraphicsAlpha(float a) {
    for (const auto& ref : mListGraphic) {
        if (engine::ui::Graphic* g = ref.get()) {
            // Reads the colour back first so that only alpha changes and each graphic keeps its
            // own red, green and blue.
            Color c = g->color();
            c.a = a;
            g->set_color(c);
        }
    }
}

void UITweenAlpha::OnRun(float progress) {
    const float a = std::clamp(Mix(Source, Target, curve.Evaluate(progress)), 0.0f, 1.0f);
    if (throughGroup()) {
        if (auto* group = mcanvasGroup.get()) group->set_alpha(a);
    } else {
        SetGraphicsAlpha(a);
    }
}

void UITweenAlpha::OnPlaying() {
    const float start = IsReverse() ? Target : Source;
    if (throughGroup()) {
        if (auto* group = mcanvasGroup.get()) group->set_alpha(start);
    } else {
        SetGraphicsAlpha(start);
    }
}

std::vector<engine::ui::Graphic*> UITweenColor::ListGraphic() const { return Live(mListGraphic); }

void UITweenColor::OnInit() { GatherGraphics(mListGraphic, *sceneObject(), ImageOnly, EffectChild, IncludeUnActive); }

void UITweenColor::SetAll(Color c) {
    for (const auto& ref : mListGraphic)
        if (engine::ui::Graphic* g = ref.get()) g->set_color(c);
}

void UITweenColor::OnRun(float progress) {
    const float k = curve.Evaluate(progress);
    // Only alpha is held to 0..1; an overshooting curve can carry red, green and blue past their
    // end values.
    SetAll({Mix(source.r, target.r, k), Mix(source.g, target.g, k), Mix(source.b, target.b, k),
            std::clamp(Mix(source.a, target.a, k), 0.0f, 1.0f)});
}
void UITweenColor::OnPlaying() { SetAll(IsReverse() ? target : source); }

void UITweenFillAmount::OnInit() {
    engine::SceneObject& go = *sceneObject();
    engine::ui::Image* i = go.GetComponent<engine::ui::Image>();
    // Adds an Image when the object has none, so initialising can change the object.
    if (!i) i = go.AddComponent<engine::ui::Image>();
    image = i;
}

void UITweenFillAmount::OnRun(float progress) {
    if (auto* i = image.get()) i->set_fillAmount(std::clamp(Mix(Source, Target, curve.Evaluate(progress)), 0.0f, 1.0f));
}
void UITweenFillAmount::OnPlaying() {
    if (auto* i = image.get()) i->set_fillAmount(IsReverse() ? Target : Source);
}

// ---- setters ----

void TweenUtil::SetAlpha(UITweenAlpha* tween, float source, float target) {
    if (!tween) return;
    tween->Source = source;
    tween->Target = target;
}
void TweenUtil::SetRendererAlpha(TweenRendererAlpha* tween, float source, float target) {
    if (!tween) return;
    tween->Source = source;
    tween->Target = target;
}
void TweenUtil::SetPos(UITweenPosition* tween, float sx, float sy, float sz, float tx, float ty, float tz) {
    if (!tween) return;
    tween->Source = {sx, sy, sz};
    tween->Target = {tx, ty, tz};
}
void TweenUtil::SetPosSource(UITweenPosition* tween, float sx, float sy, float sz) {
    // Leaves Target as it is, so one end can be moved alone; SetPosTarget does the reverse.
    if (tween) tween->Source = {sx, sy, sz};
}
void TweenUtil::SetPosTarget(UITweenPosition* tween, float tx, float ty, float tz) {
    if (tween) tween->Target = {tx, ty, tz};
}
void TweenUtil::SetScale(UITweenScale* tween, float sx, float sy, float sz, float tx, float ty, float tz) {
    if (!tween) return;
    tween->Source = {sx, sy, sz};
    tween->Target = {tx, ty, tz};
}

}  // namespace vorne
