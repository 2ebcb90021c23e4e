#pragma once
// Graphics and masks for guides, pop-ups and effects inside scroll areas: HollowImage (an overlay
// with a round-cornered hole around a target), EmptyRaycast (catches pointers, draws nothing),
// UIImage (a plain image type for templates), ParticleMask and UIParticleMask (give the particle
// and mesh materials below them the clip rectangle of a rectangular mask, through "_MaskMinX",
// "_MaskMinY", "_MaskMaxX", "_MaskMaxY" and the keyword "UI_Particle_Mask").
// A hole of no width or height gives its corner vertices the texture coordinate of the centre
// instead of dividing by zero. Main thread only.
#include <array>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

class HollowImage : public engine::Cloneable<HollowImage, engine::ui::Graphic> {
public:
    float Radius = 10.0f;
    int TriangleNum = 6;
    engine::Ref<engine::RectTransform> inner_trans;
    engine::Ref<engine::RectTransform> outer_trans;
    engine::Vector2 inner_rt{}, inner_lb{}, outer_rt{}, outer_lb{};
    bool realtimeRefresh = false;
    bool ShowHollowOut = true;

    void CalcBounds();
    static std::vector<engine::Vector2> GetTextureUVS(const std::vector<engine::Vector2>& points, float tw, float th);
    static void AddVert(float x, float y, float tw, float th, engine::ui::MeshBuilder& mb, const engine::ui::Vertex& templ);

    void OnCreated() override;
    void Update() override;

protected:
    void BuildMesh(engine::ui::MeshBuilder& mb) override;
};

class EmptyRaycast : public engine::Cloneable<EmptyRaycast, engine::ui::Graphic> {
protected:
    void BuildMesh(engine::ui::MeshBuilder& mb) override { mb.Clear(); }
};

class UIImage : public engine::Cloneable<UIImage, engine::ui::Image> {};

class ParticleMask : public engine::Cloneable<ParticleMask> {
public:
    std::vector<engine::Ref<engine::Renderer>> m_RendererList;
    engine::Ref<engine::ui::RectMask> m_Mask;

    void SetClip();
    void Start() override;
};

class UIParticleMask : public engine::Cloneable<UIParticleMask, engine::ui::RectMask> {
public:
    std::array<engine::Vector3, 4> corners{};
    float MaskMinX = 0, MaskMinY = 0, MaskMaxX = 0, MaskMaxY = 0;
    bool RenderOn = true;
    bool ShareMat = false;

    UIParticleMask* Target() { return this; }
    void ResetView();
    void ResetRender();
    void SetRenderOn(bool on);

    void Start() override;
};

}  // namespace vorne
