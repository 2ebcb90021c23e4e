#pragma once
// The component tweens: each drives one property between `Source` and `Target` with
// value = Source x (1 - c) + Target x c, c = curve (progress) (the straight line from (0, 0) to
// (1, 1) unless a template sets another). Field names are the script interface, capitals and
// all. Graphics and renderers gathered by `OnInit` that were destroyed since are skipped.
#include <vector>

#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "ui/tween/tween_base.h"

namespace vorne {

// The curve every tween starts with.
engine::Curve StraightTweenCurve();

class TweenEuler : public engine::Cloneable<TweenEuler, TweenBase> {
public:
    bool IsWorldSpace = false;
    engine::Vector3 Source{};
    engine::Vector3 Target{};
    engine::Curve Curve = StraightTweenCurve();

    void OnRun(float progress) override;
    void OnPlaying() override;

protected:
    void Apply(engine::Vector3 euler);
};

class TweenPosition : public engine::Cloneable<TweenPosition, TweenBase> {
public:
    bool IsWorldSpace = false;
    engine::Vector3 Source{};
    engine::Vector3 Target{};
    engine::Curve Curve = StraightTweenCurve();

    void OnRun(float progress) override;
    void OnPlaying() override;

protected:
    virtual void Apply(engine::Vector3 position);
};

class TweenScale : public engine::Cloneable<TweenScale, TweenBase> {
public:
    engine::Vector3 Source{};
    engine::Vector3 Target{};
    engine::Curve Curve = StraightTweenCurve();

    void OnRun(float progress) override;
    void OnPlaying() override;
};

// "_Cutoff" of every material of the listed renderers, kept in 0..1.
class TweenRendererAlpha : public engine::Cloneable<TweenRendererAlpha, TweenBase> {
public:
    float Source = 0.0f;
    float Target = 1.0f;
    engine::Curve curve = StraightTweenCurve();
    bool EffectChild = false;
    bool IncludeUnActive = false;
    std::vector<engine::Ref<engine::Renderer>> mListGraphic;

    // The live renderers of the list (the scene-UI fader reads them).
    std::vector<engine::Renderer*> ListGraphic() const;

    void OnInit() override;
    void OnRun(float progress) override;
    void OnPlaying() override;

private:
    void SetCutoff(float value);
    std::vector<engine::Material*> materials_;  // reused by every step
};

// Alpha of the object's canvas group (with `EffectChild` and not `ImageOnly`, the group added
// when missing), else of the colour of each listed graphic.
class UITweenAlpha : public engine::Cloneable<UITweenAlpha, TweenBase> {
public:
    float Source = 0.0f;
    float Target = 1.0f;
    engine::Curve curve = StraightTweenCurve();
    bool EffectChild = false;
    bool ImageOnly = true;
    bool IncludeUnActive = false;
    engine::Ref<engine::ui::CanvasGroup> mcanvasGroup;
    std::vector<engine::Ref<engine::ui::Graphic>> mListGraphic;

    std::vector<engine::ui::Graphic*> ListGraphic() const;

    void OnInit() override;
    void OnRun(float progress) override;
    void OnPlaying() override;

private:
    bool throughGroup() const noexcept { return !ImageOnly && EffectChild; }
    void SetGraphicsAlpha(float a);
};

class UITweenColor : public engine::Cloneable<UITweenColor, TweenBase> {
public:
    engine::Color source{1, 1, 1, 1};
    engine::Color target{1, 1, 1, 1};
    engine::Curve curve = StraightTweenCurve();
    bool EffectChild = false;
    bool ImageOnly = true;
    bool IncludeUnActive = false;
    std::vector<engine::Ref<engine::ui::Graphic>> mListGraphic;

    std::vector<engine::ui::Graphic*> ListGraphic() const;

    void OnInit() override;
    void OnRun(float progress) override;
    void OnPlaying() override;

private:
    void SetAll(engine::Color c);
};

class UITweenFillAmount : public engine::Cloneable<UITweenFillAmount, TweenBase> {
public:
    float Source = 0.0f;
    float Target = 1.0f;
    engine::Curve curve = StraightTweenCurve();
    engine::Ref<engine::ui::Image> image;

    void OnInit() override;
    void OnRun(float progress) override;
    void OnPlaying() override;
};

// World position, or the rectangle's three-dimensional anchored position.
class UITweenPosition : public engine::Cloneable<UITweenPosition, TweenPosition> {
protected:
    void Apply(engine::Vector3 position) override;
};

// The rectangle's size delta from the x and y of `source` and `target`.
class UITweenSize : public engine::Cloneable<UITweenSize, TweenBase> {
public:
    engine::Vector3 source{};
    engine::Vector3 target{};
    engine::Curve curve = StraightTweenCurve();

    void OnRun(float progress) override;
    void OnPlaying() override;

private:
    void Apply(engine::Vector3 v);
};

class UITweenEuler : public engine::Cloneable<UITweenEuler, TweenEuler> {};
class UITweenScale : public engine::Cloneable<UITweenScale, TweenScale> {};

// Setters that take plain numbers, so the scripts need not build vectors.
struct TweenUtil {
    static void SetAlpha(UITweenAlpha* tween, float source, float target);
    static void SetRendererAlpha(TweenRendererAlpha* tween, float source, float target);
    static void SetPos(UITweenPosition* tween, float sx, float sy, float sz, float tx, float ty, float tz);
    static void SetPosSource(UITweenPosition* tween, float sx, float sy, float sz);
    static void SetPosTarget(UITweenPosition* tween, float tx, float ty, float tz);
    static void SetScale(UITweenScale* tween, float sx, float sy, float sz, float tx, float ty, float tz);
};

}  // namespace vorne
