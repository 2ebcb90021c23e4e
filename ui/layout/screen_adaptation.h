#pragma once
// Layout components for screens designed at 1280 x 720: full-screen backgrounds and panels that
// cover any aspect (FullScreenAdapt, FullScreenAdaptAppoint), the toolkit's content fitting with
// a second rectangle that follows it (UIContentSizeFitter), a rectangle following another's size
// within limits (TargetSizeFitter), and a sliced sprite sized to a world text's bounds
// (SpriteRendererSlicedSizeFitter).
//
// An image without a picture (preferred size 0) is left as it is rather than scaled by an
// infinite factor, and a screen of height 0 reads as the design resolution. Main thread only.
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/render/sprite.h"
#include "engine/text/qtx_world_text.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "script/state/function.h"

namespace vorne {

// The screen in design units: 1280 x 720 grown along one axis to the screen's aspect, never
// shrunk.
engine::Vector2 DesignScreenSize();

class FullScreenAdapt : public engine::Cloneable<FullScreenAdapt> {
public:
    static constexpr float DesignWidth = 1280.0f;
    static constexpr float DesignHeight = 720.0f;

    float addScale = 1.0f;
    engine::Vector2 m_originSize{};
    float m_lastScreenW = 0.0f;
    float m_lastScreenH = 0.0f;

    void ReSetFullBgSize();
    void Start() override;
    void Update() override { ReSetFullBgSize(); }

private:
    engine::Ref<engine::ui::Image> image_;
};

class FullScreenAdaptAppoint : public engine::Cloneable<FullScreenAdaptAppoint> {
public:
    bool UseFullResolution = false;
    float addScale = 1.0f;
    int preferredWidth = 1280;
    int preferredHeight = 720;
    engine::Vector2 m_originSize{};
    float m_lastScreenW = 0.0f;
    float m_lastScreenH = 0.0f;

    void ReSetFullBgSize();
    void Start() override;
    void Update() override { ReSetFullBgSize(); }
};

class UIContentSizeFitter : public engine::Cloneable<UIContentSizeFitter, engine::ui::ContentFitter> {
public:
    engine::Ref<engine::RectTransform> AttachedTarget;
    engine::Vector2 Padding{};

    void Refresh() { MarkDirty(); }
    void ApplyHorizontal() override;
    void ApplyVertical() override;
};

class TargetSizeFitter : public engine::Cloneable<TargetSizeFitter> {
public:
    engine::Ref<engine::RectTransform> rect;
    float Scale = 1.0f;
    engine::Vector2 size{-1, -1};
    float MinWidthLimit = -1.0f;
    float MinHeightLimit = -1.0f;
    float PreferWidthLimit = -1.0f;
    float PreferHeightLimit = -1.0f;
    bool isReverseX = false;
    script::Function Changed;

    float curWidth() const;
    float curHeight() const;
    void SetDirty();
    void DelayDirty();
    void LateUpdate() override { SetDirty(); }
};

class SpriteRendererSlicedSizeFitter : public engine::Cloneable<SpriteRendererSlicedSizeFitter> {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::text::QtxWorldText> text;
    bool _isUpdateRefresh = true;
    bool _adaptationX = true;
    bool _adaptationY = true;
    engine::Vector2 _sourceSize{1, 1};
    engine::Vector2 _offest{0, 0};
    engine::Vector2 _size{};
    bool _isDirty = false;

    bool AdaptationX() const noexcept { return _adaptationX; }
    void set_AdaptationX(bool v);
    bool AdaptationY() const noexcept { return _adaptationY; }
    void set_AdaptationY(bool v);
    void Refresh();
    void RefreshSize() { _isDirty = true; }

    void Start() override { _size = _sourceSize + _offest; }
    void LateUpdate() override;
};

}  // namespace vorne
