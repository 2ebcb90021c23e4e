#pragma once
// Text2DOutline: outlines (and an optional outlined drop shadow and vertical gradients) drawn by
// the outline shader instead of extra glyph copies. Each glyph triangle grows by the outline
// width with its texture coordinates extended to match; the glyph's ungrown texture rectangle
// goes along in texture channels 2 and 3 (uv1, uv2) so that the shader samples only inside it,
// and shadow vertices carry -1 in channel 4's x (uv3.x). The canvas is asked to pass channels
// 1 to 3.
//
// Kept sound where a plain reading would not be: a missing gradient (one without any keys)
// changes no colour and gives the shadow plain white; an edge of no length stretches no texture
// coordinate instead of dividing by zero; widths and offsets that are not finite count as 0 and
// no vertex leaves with a coordinate that is not finite; the material the component made is
// freed when it goes, and a copy of the component makes its own instead of sharing (and later
// freeing) the original's. Main thread only.
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "ui/text/text_mesh_effects.h"

namespace vorne {

class Text2DOutline : public engine::Cloneable<Text2DOutline, FiniteMeshEffect> {
public:
    static constexpr const char* kDefaultShader = "TextEffect/Text2DOutline";

    Text2DOutline() = default;
    Text2DOutline(const Text2DOutline& other);

    // Template fields (each with a property of the same name in upper camel case below).
    std::string sOutlineShader = kDefaultShader;
    bool bUseTextGradient = false;
    engine::Gradient textGradient{{}, {}};  // none
    engine::Color outlineColor{1, 1, 1, 1};
    float outlineWidth = 0.0f;
    bool bUseShadow = false;
    bool bShadowAlphaStand = false;
    bool bUseShadowGradient = false;
    engine::Gradient shadowGradient{{}, {}};  // none
    engine::Color shadowOutlineColor{1, 1, 1, 1};
    engine::Vector2 shadowOutlineOffset{0, 0};
    float shadowOutlineWidth = 0.0f;
    int iMatHash = 0;
    bool bSetPreviewCanvas = false;

    // Properties: the getters read the field; the setters store it and, when the effect's
    // graphic exists, run _Refresh.
    const std::string& SOutlineShader() const noexcept { return sOutlineShader; }
    void set_SOutlineShader(std::string v);
    bool BUseTextGradient() const noexcept { return bUseTextGradient; }
    void set_BUseTextGradient(bool v);
    const engine::Gradient& TextGradient() const noexcept { return textGradient; }
    void set_TextGradient(engine::Gradient g);
    engine::Color OutlineColor() const noexcept { return outlineColor; }
    void set_OutlineColor(engine::Color c);
    float OutlineWidth() const noexcept { return outlineWidth; }
    void set_OutlineWidth(float w);
    bool BUseShadow() const noexcept { return bUseShadow; }
    void set_BUseShadow(bool v);
    bool BShadowAlphaStand() const noexcept { return bShadowAlphaStand; }
    void set_BShadowAlphaStand(bool v);
    bool BUseShadowGradient() const noexcept { return bUseShadowGradient; }
    void set_BUseShadowGradient(bool v);
    const engine::Gradient& ShadowGradient() const noexcept { return shadowGradient; }
    void set_ShadowGradient(engine::Gradient g);
    engine::Color ShadowOutlineColor() const noexcept { return shadowOutlineColor; }
    void set_ShadowOutlineColor(engine::Color c);
    engine::Vector2 ShadowOutlineOffset() const noexcept { return shadowOutlineOffset; }
    void set_ShadowOutlineOffset(engine::Vector2 v);
    float ShadowOutlineWidth() const noexcept { return shadowOutlineWidth; }
    void set_ShadowOutlineWidth(float w);
    int IMatHash() const noexcept { return iMatHash; }
    void set_IMatHash(int v);
    bool BSetPreviewCanvas() const noexcept { return bSetPreviewCanvas; }
    void set_BSetPreviewCanvas(bool v);

    void _Refresh();
    bool CheckShader() const;
    void SetShaderChannels();
    void SetShaderParams();

    // Grows every triangle of the list by `width` (see the class comment).
    static void _ProcessVertices(std::vector<engine::ui::Vertex>& list, float width);
    static void _SetNewPosAndUV(engine::ui::Vertex& v, engine::Vector2 centre, float width, engine::Vector2 dX,
                                float lengthX, float signX, engine::Vector2 dY, float lengthY, float signY,
                                engine::Vector2 uMin, engine::Vector2 uMax);
    // Moves the list by the shadow offset, colours it `color` and marks it as shadow.
    void ApplayShadow(std::vector<engine::ui::Vertex>& list, engine::Rgba8 color) const;
    // Top edge takes the gradient's start, bottom edge its end; a missing gradient changes nothing.
    static void ApplyGradient(std::vector<engine::ui::Vertex>& list, const engine::Gradient& gradient);
    static float _Min(float a, float b, float c);
    static float _Max(float a, float b, float c);
    static engine::Vector2 _Min(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);
    static engine::Vector2 _Max(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);
    // The plain shadow colour: the shadow gradient's first colour key (white when it has none).
    engine::Rgba8 ShadowColor() const;

    // Editor hooks (validation and reset of the template); nothing in the running program calls
    // them.
    void OnValidate();
    void Reset();

    void OnCreated() override;
    void OnDestroy() override;

protected:
    void Apply(engine::ui::MeshBuilder& mb) override;

private:
    void Changed();
    // A material of the outline shader for the graphic, unless it already has the one recorded.
    void ReplaceMaterial();

    std::vector<engine::ui::Vertex> text_;
    std::vector<engine::ui::Vertex> shadow_;
    engine::Ref<engine::Material> made_;
};

}  // namespace vorne
