#pragma once
// Debug area shapes: DrawTool hands out pooled shape objects by id and draws sectors, circles,
// rings and rectangles, as red outlines (a line renderer on the shape's own object) or as filled
// shapes (one shared mesh object, so only the last filled shape shows). DebugDrawTool is the
// component on a shape object that redraws its shape every frame from its fields.
//
// Pool: ids start at 1 and are never reused; a freed object is parked and taken again by the next
// request. Shape objects are not kept across scene loads: one destroyed by a load leaves the pool
// and a new one is made in its place. Main thread only.
#include <map>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"

namespace vorne {

enum class DrawType {
    None = 0,
    Sector = 1,
    Circle = 2,
    CircleInCircle = 3,
    Rectangle = 4,
    Rectangle2D = 5,
    SectorSolid = 6,
    CircleSolid = 7,
    RectangleSolid = 8,
    Rectangle2DSolid = 9,
};

class DebugDrawTool : public engine::Cloneable<DebugDrawTool> {
public:
    DrawType drawType = DrawType::None;
    DrawType lastType = DrawType::None;
    float distance = 10;
    float angle = 60;
    float radius = 3;
    float outRadius = 4;
    float length = 5;
    float width = 2;
    engine::Vector3 forward;
    engine::Vector3 inCenter;

    void SetForward(float x, float y, float z) { forward = {x, y, z}; }
    void SetInCenter(float x, float y, float z) { inCenter = {x, y, z}; }

    void Update() override;
};

class DrawTool {
public:
    static constexpr float kLineWidth = 0.1f;
    static constexpr int kSectorPoints = 100;
    static constexpr int kCirclePoints = 101;

    // Pool.
    static int Sector(float angle, float radius, float forwardX, float forwardY, float forwardZ, float centerX,
                      float centerY, float centerZ);
    static int Circle(float radius, float centerX, float centerY, float centerZ);
    static int Rect(float width, float length, float forwardX, float forwardY, float forwardZ, float centerX,
                    float centerY, float centerZ);
    static int CircleInCircle(float inRadius, float outRadius, float inCenterX, float inCenterY, float inCenterZ,
                              float outCenterX, float outCenterY, float outCenterZ);
    // Throws engine::ArgumentError for an id not in use.
    static void Free(int id);

    // Drawing; directions always come from the transform (the forward arguments are unused).
    static void DrawNone(engine::Transform* tr);
    static void DrawLine(engine::Transform* tr, engine::Vector3 start, engine::Vector3 end);
    static void DrawSector(engine::Transform* tr, engine::Vector3 center, float angle, float radius,
                           engine::Vector3 forward = {});
    static void DrawCircle(engine::Transform* tr, engine::Vector3 center, float radius, engine::Vector3 forward = {});
    static void DrawCircleInCircle(engine::Transform* tr, engine::Vector3 center, float outRadius, float inRadius,
                                   engine::Vector3 inCenter);
    static void DrawRectangle(engine::Transform* tr, engine::Vector3 bottomMiddle, float length, float width,
                              engine::Vector3 forward = {});
    static void DrawRectangle2D(engine::Transform* tr, float distance, float length, float width);
    static engine::SceneObject* DrawSectorSolid(engine::Transform* tr, engine::Vector3 center, float angle,
                                                float radius);
    static engine::SceneObject* DrawCircleSolid(engine::Transform* tr, engine::Vector3 center, float radius);
    static engine::SceneObject* DrawRectangleSolid(engine::Transform* tr, engine::Vector3 bottomMiddle, float length,
                                                   float width);
    static engine::SceneObject* DrawRectangle2DSolid(engine::Transform* tr, float distance, float length,
                                                     float width);

    // Point lists of the shapes (world space), shared by outlines and fills.
    static std::vector<engine::Vector3> SectorOutline(const engine::Transform& tr, engine::Vector3 center, float angle,
                                                      float radius);
    static std::vector<engine::Vector3> CirclePoints(const engine::Transform& tr, engine::Vector3 center, float radius);
    static std::vector<engine::Vector3> RectanglePoints(const engine::Transform& tr, engine::Vector3 bottomMiddle,
                                                        float length, float width);
    static std::vector<engine::Vector3> Rectangle2DPoints(const engine::Transform& tr, float distance, float length,
                                                          float width);

    // Class-wide state (script-visible: go, mf, mr, shader).
    static int useID;
    static std::map<int, engine::Ref<engine::SceneObject>> useDict;
    static std::vector<engine::Ref<engine::SceneObject>> freeList;
    static engine::Ref<engine::SceneObject> go;
    static engine::Ref<engine::MeshFilter> mf;
    static engine::Ref<engine::MeshRenderer> mr;
    static engine::Ref<engine::Shader> shader;

    // Forgets the pool and the shared object (tests).
    static void ResetForTests();

private:
    static DebugDrawTool* Take();
    static engine::LineRenderer* Outline(engine::Transform* tr);
    static engine::SceneObject* Fill(const std::vector<engine::Vector3>& points);
};

}  // namespace vorne
