/*
 * Draws debug area shapes from lists of points, either as an outline on the shape's own line
 * renderer or as the one shared filled mesh. Pool calls such as Sector only take an object, store
 * the shape in its DebugDrawTool and return an id; that component's Update then picks the matching
 * Draw function each frame. A shape's Draw function checks the transform, gets the points and
 * hands them to Outline or Fill. Pool and fill objects are held through Ref, so one that the
 * engine destroyed reads as null and is replaced.
 */
#include "presentation/debug/draw_tool.h"

#include <string>

#include "engine/assets/asset_store.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/math/quaternion.h"
#include "engine/render/material.h"
#include "presentation/skill/math_tool.h"

namespace vorne {

using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// The last id handed out. Take raises it before use, so the first id is 1. The pool calls return
// it after Take, which is right only while nothing else takes an object in between.
int DrawTool::useID = 0;
std::map<int, Ref<SceneObject>> DrawTool::useDict;
// Used as a stack: the object freed last is taken first. An entry may die while parked, so Take
// tests each one.
std::vector<Ref<SceneObject>> DrawTool::freeList;
Ref<SceneObject> DrawTool::go;
Ref<engine::MeshFilter> DrawTool::mf;
Ref<engine::MeshRenderer> DrawTool::mr;
Ref<engine::Shader> DrawTool::shader;

namespace {

const engine::Color kRed{1, 0, 0, 1};

// The mesh the shared fill object got from the last fill, so that a later fill can reuse it or
// release it instead of leaving one mesh behind per fill.
Ref<engine::Mesh> g_fill_mesh;
Ref<engine::Material> g_fill_material;

// Offset from a shape's centre to its rim: the transform's forward is turned about the up axis,
// then scaled by the radius. Zero degrees points straight ahead.
Vector3 Turned(const Transform& tr, float degrees, float radius) {
    return Quaternion::FromAxisAngle(degrees, Vector3::up()) * tr.forward() * radius;
}

// Scripts may hand over the transform of a destroyed shape: say so and draw nothing.
bool Gone(const Transform* tr, const char* operation) {
    if (tr) return false;
    engine::Log::Error(std::string("DrawTool.") + operation + ": the shape's transform is gone");
    return true;
}

}  // namespace

void DebugDrawTool::Update() {
    // lastType still holds the previous frame's type here, so a change to None gets through once:
    // after Circle, the first frame runs DrawNone and the following ones return at once.
    if (lastType == DrawType::None && drawType == DrawType::None) return;
    lastType = drawType;
    Transform* tr = transform();
    Vector3 pos = tr->localPosition();
    switch (drawType) {
        case DrawType::None: DrawTool::DrawNone(tr); break;
        case DrawType::Sector: DrawTool::DrawSector(tr, pos, angle, radius); break;
        case DrawType::Circle: DrawTool::DrawCircle(tr, pos, radius); break;
        // For a ring, radius is the inner circle and outRadius the outer one, as CircleInCircle
        // stores them.
        case DrawType::CircleInCircle: DrawTool::DrawCircleInCircle(tr, pos, outRadius, radius, inCenter); break;
        case DrawType::Rectangle: DrawTool::DrawRectangle(tr, pos, length, width); break;
        case DrawType::Rectangle2D: DrawTool::DrawRectangle2D(tr, distance, length, width); break;
        case DrawType::SectorSolid: DrawTool::DrawSectorSolid(tr, pos, angle, radius); break;
        case DrawType::CircleSolid: DrawTool::DrawCircleSolid(tr, pos, radius); break;
        case DrawType::RectangleSolid: DrawTool::DrawRectangleSolid(tr, pos, length, width); break;
        case DrawType::Rectangle2DSolid: DrawTool::DrawRectangle2DSolid(tr, distance, length, width); break;
    }
}

// Returns a tool whose object is already entered in useDict under the new useID. Fields left from
// an earlier use are not reset, so a pool call has to set the ones its shape reads.
DebugDrawTool* DrawTool::Take() {
    SceneObject* obj = nullptr;
    // Objects destroyed by a scene load are dropped from the pool instead of being handed out.
    while (!freeList.empty() && !obj) {
        obj = freeList.back().get();
        freeList.pop_back();
    }
    if (!obj) obj = SceneObject::Create("RenderLine");
    auto* tool = obj->GetComponent<DebugDrawTool>();
    if (!tool) tool = obj->AddComponent<DebugDrawTool>();
    ++useID;
    useDict[useID] = Ref<SceneObject>(obj);
    return tool;
}

int DrawTool::Sector(float angle, float radius, float forwardX, float forwardY, float forwardZ, float centerX,
                     float centerY, float centerZ) {
    DebugDrawTool* t = Take();
    t->drawType = DrawType::Sector;
    t->angle = angle;
    t->radius = radius;
    // Position and direction go to the transform and not to the tool's fields, because Update and
    // the point lists read them from there.
    t->transform()->set_position({centerX, centerY, centerZ});
    t->transform()->set_forward({forwardX, forwardY, forwardZ});
    return useID;
}

int DrawTool::Circle(float radius, float centerX, float centerY, float centerZ) {
    DebugDrawTool* t = Take();
    t->drawType = DrawType::Circle;
    t->radius = radius;
    t->transform()->set_position({centerX, centerY, centerZ});
    return useID;
}

int DrawTool::Rect(float width, float length, float forwardX, float forwardY, float forwardZ, float centerX,
                   float centerY, float centerZ) {
    DebugDrawTool* t = Take();
    t->drawType = DrawType::Rectangle;
    t->length = length;
    t->width = width;
    t->transform()->set_position({centerX, centerY, centerZ});
    t->transform()->set_forward({forwardX, forwardY, forwardZ});
    return useID;
}

int DrawTool::CircleInCircle(float inRadius, float outRadius, float inCenterX, float inCenterY, float inCenterZ,
                             float outCenterX, float outCenterY, float outCenterZ) {
    DebugDrawTool* t = Take();
    t->drawType = DrawType::CircleInCircle;
    t->radius = inRadius;
    t->outRadius = outRadius;
    // The object stands at the outer centre, since Update passes its own position for the outer
    // circle. The inner centre is a separate point and travels in inCenter.
    t->transform()->set_position({outCenterX, outCenterY, outCenterZ});
    t->inCenter = {inCenterX, inCenterY, inCenterZ};
    return useID;
}

void DrawTool::Free(int id) {
    auto it = useDict.find(id);
    if (it == useDict.end()) throw engine::ArgumentError("DrawTool.Free: id " + std::to_string(id) + " is not in use");
    // Copied before the erase, which destroys the map's own Ref.
    Ref<SceneObject> obj = it->second;
    useDict.erase(it);
    if (SceneObject* o = obj.get()) {
        // The outline goes off in the tool's next Update, not here. If the object is taken again
        // before that, the new drawType simply takes over. An object that is already destroyed
        // only loses its id and is not parked.
        if (auto* t = o->GetComponent<DebugDrawTool>()) t->drawType = DrawType::None;
        freeList.push_back(obj);
    }
}

engine::LineRenderer* DrawTool::Outline(Transform* tr) {
    SceneObject* o = tr->sceneObject();
    auto* line = o->GetComponent<engine::LineRenderer>();
    if (!line) line = o->AddComponent<engine::LineRenderer>();
    // The point lists are in world coordinates, so the renderer must not apply the object's
    // transform again. The settings are written on each call, which makes new and reused renderers
    // alike, and enabling undoes an earlier DrawNone.
    line->set_useWorldSpace(true);
    line->set_startWidth(kLineWidth);
    line->set_endWidth(kLineWidth);
    line->set_enabled(true);
    return line;
}

void DrawTool::DrawNone(Transform* tr) {
    if (Gone(tr, "DrawNone")) return;
    if (auto* line = tr->sceneObject()->GetComponent<engine::LineRenderer>()) line->set_enabled(false);
}

void DrawTool::DrawLine(Transform* tr, Vector3 start, Vector3 end) {
    if (Gone(tr, "DrawLine")) return;
    Outline(tr)->SetPoints({start, end});
}

std::vector<Vector3> DrawTool::SectorOutline(const Transform& tr, Vector3 center, float angle, float radius) {
    // All points start as the centre and the loop leaves the first and last alone, so the outline
    // leaves the centre and returns to it. With angle 60 the 98 rim points run from -30 to 28.2
    // degrees in steps of 0.6.
    std::vector<Vector3> pts(kSectorPoints, center);
    for (int i = 1; i < kSectorPoints - 1; ++i)
        pts[static_cast<std::size_t>(i)] = center + Turned(tr, angle / 100 * static_cast<float>(i - 1) - angle / 2, radius);
    return pts;
}

std::vector<Vector3> DrawTool::CirclePoints(const Transform& tr, Vector3 center, float radius) {
    std::vector<Vector3> pts;
    pts.reserve(kCirclePoints);
    // 100 steps of 3.6 degrees make 360, so the last of the 101 points falls on the first and
    // closes the circle.
    for (int i = 0; i < kCirclePoints; ++i) pts.push_back(center + Turned(tr, 3.6f * static_cast<float>(i), radius));
    return pts;
}

std::vector<Vector3> DrawTool::RectanglePoints(const Transform& tr, Vector3 bm, float length, float width) {
    Vector3 f = tr.forward(), r = tr.right();
    float w = width / 2;
    // bm is the middle of the near edge and the fifth point repeats the first to close the
    // outline. With bm at the origin, forward +z, right +x, length 5 and width 2, the corners are
    // (-1,0,0), (-1,0,5), (1,0,5) and (1,0,0).
    return {bm - r * w, bm - r * w + f * length, bm + r * w + f * length, bm + r * w, bm - r * w};
}

std::vector<Vector3> DrawTool::Rectangle2DPoints(const Transform& tr, float distance, float length, float width) {
    Vector3 p = tr.position();
    bool right = MathTool::IsFacingRight(&tr);
    // The rectangle lies in the plane z = 0, on the side the object faces. At x = 0 with distance
    // 10 and length 5 it spans 10 to 15 facing right and -10 to -15 otherwise; width is its
    // height, centred on the object's y.
    float x0 = right ? p.x + distance : p.x - distance;
    float x1 = right ? p.x + distance + length : p.x - distance - length;
    float w = width / 2;
    return {{x0, p.y + w, 0}, {x1, p.y + w, 0}, {x1, p.y - w, 0}, {x0, p.y - w, 0}, {x0, p.y + w, 0}};
}

void DrawTool::DrawSector(Transform* tr, Vector3 center, float angle, float radius, Vector3) {
    if (Gone(tr, "DrawSector")) return;
    Outline(tr)->SetPoints(SectorOutline(*tr, center, angle, radius));
}

void DrawTool::DrawCircle(Transform* tr, Vector3 center, float radius, Vector3) {
    if (Gone(tr, "DrawCircle")) return;
    Outline(tr)->SetPoints(CirclePoints(*tr, center, radius));
}

void DrawTool::DrawCircleInCircle(Transform* tr, Vector3 center, float outRadius, float inRadius, Vector3 inCenter) {
    if (Gone(tr, "DrawCircleInCircle")) return;
    std::vector<Vector3> pts = CirclePoints(*tr, inCenter, inRadius);
    std::vector<Vector3> outer = CirclePoints(*tr, center, outRadius);
    // Both circles share one line renderer, so they go in as a single list of 202 points, inner
    // circle first.
    pts.insert(pts.end(), outer.begin(), outer.end());
    Outline(tr)->SetPoints(std::move(pts));
}

void DrawTool::DrawRectangle(Transform* tr, Vector3 bottomMiddle, float length, float width, Vector3) {
    if (Gone(tr, "DrawRectangle")) return;
    Outline(tr)->SetPoints(RectanglePoints(*tr, bottomMiddle, length, width));
}

void DrawTool::DrawRectangle2D(Transform* tr, float distance, float length, float width) {
    if (Gone(tr, "DrawRectangle2D")) return;
    Outline(tr)->SetPoints(Rectangle2DPoints(*tr, distance, length, width));
}

SceneObject* DrawTool::DrawSectorSolid(Transform* tr, Vector3 center, float angle, float radius) {
    if (Gone(tr, "DrawSectorSolid")) return nullptr;
    std::vector<Vector3> pts;
    pts.reserve(99);
    pts.push_back(center);
    // One centre and 98 rim points. Unlike the outline, the list does not return to the centre,
    // because Fill's triangles all start from point 0 anyway.
    for (int i = 0; i < 98; ++i) pts.push_back(center + Turned(*tr, angle / 100 * static_cast<float>(i) - angle / 2, radius));
    return Fill(pts);
}

SceneObject* DrawTool::DrawCircleSolid(Transform* tr, Vector3 center, float radius) {
    if (Gone(tr, "DrawCircleSolid")) return nullptr;
    return Fill(CirclePoints(*tr, center, radius));
}

SceneObject* DrawTool::DrawRectangleSolid(Transform* tr, Vector3 bottomMiddle, float length, float width) {
    if (Gone(tr, "DrawRectangleSolid")) return nullptr;
    return Fill(RectanglePoints(*tr, bottomMiddle, length, width));
}

SceneObject* DrawTool::DrawRectangle2DSolid(Transform* tr, float distance, float length, float width) {
    if (Gone(tr, "DrawRectangle2DSolid")) return nullptr;
    return Fill(Rectangle2DPoints(*tr, distance, length, width));
}

SceneObject* DrawTool::Fill(const std::vector<Vector3>& points) {
    if (!go || !mf || !mr) {
        // First use, or the shared object went with a scene load: make it again.
        SceneObject* o = SceneObject::Create("mesh");
        // The points become the mesh's vertices unchanged, so this position lifts a filled shape
        // 0.1 above them.
        o->transform()->set_position({0, 0.1f, 0});
        go = Ref<SceneObject>(o);
        mf = Ref<engine::MeshFilter>(o->AddComponent<engine::MeshFilter>());
        mr = Ref<engine::MeshRenderer>(o->AddComponent<engine::MeshRenderer>());
        shader = Ref<engine::Shader>(engine::Shader::Find("Unlit/Color"));
    }
    engine::Mesh* mesh = g_fill_mesh.get();
    // False on the first fill, after the shared object was made again, or when another mesh was
    // put on the filter. In those cases a new mesh is created below.
    bool ours = mesh && mf->mesh() == mesh;
    // The debug tool fills every frame: an unchanged shape keeps its mesh as it is.
    if (!(ours && mesh->positions() == points)) {
        if (!ours) {
            // A mesh someone else put on the filter is theirs; our previous one is released.
            if (mesh) engine::AssetStore::Unload(mesh);
            mesh = engine::Mesh::Create("mesh");
            g_fill_mesh = Ref<engine::Mesh>(mesh);
        }
        std::vector<int> tris;
        int n = static_cast<int>(points.size());
        // A triangle fan around point 0, which suits shapes whose whole outline is visible from
        // that point. Five rectangle points give (0,1,2), (0,2,3) and (0,3,4), the last one flat
        // because point 4 repeats point 0. Fewer than three points give no triangles.
        for (int k = 1; k + 1 < n; ++k) tris.insert(tris.end(), {0, k, k + 1});
        mesh->set_positions(points);
        mesh->SetTriangles(std::move(tris));
        mf->set_mesh(mesh);
    }
    engine::Material* mat = g_fill_material.get();
    if (!mat) {
        // Without the named shader the material keeps the engine's default one.
        mat = engine::Material::Create(shader.get());
        g_fill_material = Ref<engine::Material>(mat);
    }
    if (mr->sharedMaterial() != mat) mr->set_sharedMaterial(mat);
    mat->set_color(kRed);
    return go.get();
}

// The fill mesh and material are unloaded before their Refs are dropped, since afterwards nothing
// here could reach them. Shape objects and the fill object are only forgotten, not destroyed.
void DrawTool::ResetForTests() {
    useID = 0;
    useDict.clear();
    freeList.clear();
    go.reset();
    mf.reset();
    mr.reset();
    shader.reset();
    if (engine::Mesh* m = g_fill_mesh.get()) engine::AssetStore::Unload(m);
    g_fill_mesh.reset();
    if (engine::Material* m = g_fill_material.get()) engine::AssetStore::Unload(m);
    g_fill_material.reset();
}

}  // namespace vorne
