#pragma once
// Mesh effects for texts (and any graphic): a shadow with a four-way outline in one pass, a
// four-direction colour gradient, text bent round a circle, bold by stacked copies, and letter
// spacing. Each works on the mesh the toolkit hands it when the graphic rebuilds, in the quad
// form (four vertices per glyph) or the triangle-list form (six per glyph); an effect that reads
// the triangle list replaces the mesh with its rewritten list. No vertex leaves an effect with a
// non-finite position: such a vertex is put at the origin. The effects keep their working
// lists between rebuilds, so a rebuild of a text of the same length allocates nothing here.
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace vorne {

// Appends a copy of each vertex of [start, end) to `list`, then moves the vertex itself by
// (x, y) and gives it `color` (its alpha scaled by the vertex's own when `useGraphicAlpha`), so
// the moved copies draw first, behind the unchanged ones now at the end.
void ApplyShadowZeroAlloc(std::vector<engine::ui::Vertex>& list, engine::Rgba8 color, int start, int end, float x,
                          float y, bool useGraphicAlpha);

// The effects' base: runs the effect, then puts any vertex with a non-finite position (whether
// the effect or the graphic made it) at the origin, so no NaN leaves an effect.
class FiniteMeshEffect : public engine::ui::MeshEffect {
public:
    void ModifyMesh(engine::ui::MeshBuilder& mb) final;

protected:
    FiniteMeshEffect() = default;
    FiniteMeshEffect(const FiniteMeshEffect&) = default;
    virtual void Apply(engine::ui::MeshBuilder& mb) = 0;
};

class OutlineShadow : public engine::Cloneable<OutlineShadow, FiniteMeshEffect> {
public:
    static constexpr float kMaxEffectDistance = 600.0f;

    engine::Color outlineEffectColor() const noexcept { return m_OutlineEffectColor; }
    void set_outlineEffectColor(engine::Color c);
    engine::Vector2 outlineEffectDistance() const noexcept { return m_OutlineEffectDistance; }
    void set_outlineEffectDistance(engine::Vector2 d);
    bool outlineUseGraphicAlpha() const noexcept { return m_OutlineUseGraphicAlpha; }
    void set_outlineUseGraphicAlpha(bool v);
    engine::Color shadowEffectColor() const noexcept { return m_ShadowEffectColor; }
    void set_shadowEffectColor(engine::Color c);
    engine::Vector2 shadowEffectDistance() const noexcept { return m_ShadowEffectDistance; }
    void set_shadowEffectDistance(engine::Vector2 d);
    bool shadowUseGraphicAlpha() const noexcept { return m_ShadowUseGraphicAlpha; }
    void set_shadowUseGraphicAlpha(bool v);

    static engine::Vector2 DistanceLimit(engine::Vector2 d);
    void Apply(engine::ui::MeshBuilder& mb) override;

    engine::Color m_OutlineEffectColor{0, 0, 0, 0.5f};
    engine::Vector2 m_OutlineEffectDistance{1, -1};
    bool m_OutlineUseGraphicAlpha = true;
    engine::Color m_ShadowEffectColor{0, 0, 0, 0.5f};
    engine::Vector2 m_ShadowEffectDistance{1, -1};
    bool m_ShadowUseGraphicAlpha = true;

private:
    void Dirty() const;
    // Stores a limited distance unless it equals the stored one.
    void SetDistance(engine::Vector2& slot, engine::Vector2 d);
    std::vector<engine::ui::Vertex> list_;
};

class Gradient : public engine::Cloneable<Gradient, FiniteMeshEffect> {
public:
    engine::Rgba8 startColor() const noexcept { return m_StartColor; }
    void set_startColor(engine::Rgba8 c) { m_StartColor = c; }
    engine::Rgba8 endColor() const noexcept { return m_EndColor; }
    void set_endColor(engine::Rgba8 c) { m_EndColor = c; }
    float angle() const noexcept { return m_Angle; }
    void set_angle(float a) { m_Angle = a; }
    float percent() const noexcept { return m_Percent; }
    void set_percent(float p) { m_Percent = p; }

    void Apply(engine::ui::MeshBuilder& mb) override;

    engine::Rgba8 m_StartColor{255, 255, 255, 255};
    engine::Rgba8 m_EndColor{0, 0, 0, 255};
    float m_Angle = 0.0f;
    float m_Percent = 0.0f;  // stored for the templates; the effect does not read it

private:
    std::vector<engine::ui::Vertex> list_;
};

class CircleText : public engine::Cloneable<CircleText, FiniteMeshEffect> {
public:
    int radius = 100;
    float spaceCoff = 1.0f;

    void Apply(engine::ui::MeshBuilder& mb) override;
};

class TextBold : public engine::Cloneable<TextBold, FiniteMeshEffect> {
public:
    // Each pass doubles the mesh; more than this many would make millions of vertices of a page.
    static constexpr int kMaxStrength = 6;

    float Alpha = 0.0f;
    int Strength = 0;

    engine::ui::Text* TextComp();
    engine::Color effectColor();
    void Apply(engine::ui::MeshBuilder& mb) override;

private:
    engine::Ref<engine::ui::Text> m_Text;
    bool looked_up_ = false;
    std::vector<engine::ui::Vertex> list_;
};

class TextSpacing : public engine::Cloneable<TextSpacing, FiniteMeshEffect> {
public:
    float _textSpacing = 1.0f;

    void Apply(engine::ui::MeshBuilder& mb) override;
};

}  // namespace vorne
