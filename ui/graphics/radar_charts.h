#pragma once
// Radar (spider) charts drawn from their own meshes: RadarGraphic, a filled polygon with one
// weighted corner per spoke, and RadarMap, a whole chart of rings, spokes and a data polygon
// whose values can glide to new ones.
//
// Kept sound where a plain reading would not be: a chart of fewer than three sides draws nothing
// (RadarMap) or no triangle (RadarGraphic); a value range of zero width draws the data at the
// centre instead of dividing by zero; and an animation whose side count changes under it writes
// only the values that still exist. Main thread only.
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/runtime/routine.h"
#include "engine/ui/graphic.h"

namespace vorne {

class RadarGraphic : public engine::Cloneable<RadarGraphic, engine::ui::Graphic> {
public:
    int VertexCount = 5;
    std::vector<float> Weights{1, 1, 1, 1, 1};
    float m_size = 100.0f;

    void SetWeights(std::vector<float> weights);
    void SetFiveWeights(float a, float b, float c, float d, float e);
    void GenMesh(engine::ui::MeshBuilder& mb) { BuildMesh(mb); }

    void Update() override;

protected:
    void BuildMesh(engine::ui::MeshBuilder& mb) override;
};

class RadarMap : public engine::Cloneable<RadarMap, engine::ui::Graphic> {
public:
    int SideCount() const noexcept { return m_SideCount; }
    void set_SideCount(int n);
    int Split() const noexcept { return m_Split; }
    void set_Split(int n);
    float Radius() const noexcept { return m_Radius; }
    void set_Radius(float r);
    engine::Color LineColor() const noexcept { return m_LineColor; }
    void set_LineColor(engine::Color c);
    float Width() const noexcept { return m_Width; }
    void set_Width(float w);

    void SetData(std::vector<float> values, bool animate);
    static engine::Vector2 GetHorizontalDir(engine::Vector2 direction);

    void OnCreated() override;

    int m_SideCount = 6;
    int m_Split = 3;
    float m_Radius = 100.0f;
    engine::Color m_LineColor{1, 0, 0, 1};
    float m_Width = 1.0f;
    float m_MinValue = -0.33333f;
    float m_MaxValue = 1.0f;
    std::vector<float> m_Values;

protected:
    void BuildMesh(engine::ui::MeshBuilder& mb) override;

private:
    engine::Routine Glide(std::vector<float> from, std::vector<float> to);
    engine::RoutineHandle twnner;
    bool gliding_ = false;
};

}  // namespace vorne
