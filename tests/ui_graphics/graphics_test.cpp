// Radar charts, the mirror effects and the gyroscope parallax.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/frame_driver.h"
#include "ui/graphics/mirror.h"
#include "ui/graphics/radar_charts.h"
#include "ui/widgets/ui_gyroscope.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using engine::ui::MeshBuilder;

// Builds UI elements in code, runs their mesh or update step directly and compares the numbers
// with values worked out by hand. The radar and mirror tests count vertices and check chosen
// positions, so they depend on the order in which the meshes are filled. Glides and component
// start-up need a FrameDriver to pass time; the other steps are called by hand. Rt casts without a
// check and may be given only objects whose transform is a RectTransform, such as those from
// CreateElement.
engine::RectTransform* Rt(SceneObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

TEST(Radar, GraphicCornersFollowTheirWeightsAndMissingOnesAreFull) {
    SceneObject* go = engine::ui::CreateElement("radar");
    Rt(go)->set_sizeDelta({200, 300});
    auto* g = go->AddComponent<vorne::RadarGraphic>();
    // Update takes the radius from the element's size: 100 is half of the width 200, not of the
    // height 300.
    g->Update();
    EXPECT_FLOAT_EQ(g->m_size, 100.0f);
    g->VertexCount = 6;
    // Five weights for six corners: the sixth has none and counts as 1, which puts it the full 100
    // from the centre.
    g->SetWeights({0.5f, 1, 1, 1, 1});
    MeshBuilder mb;
    g->GenMesh(mb);
    ASSERT_EQ(mb.vertexCount(), 6);
    EXPECT_NEAR(mb.mesh().vertices[0].position.y, 50.0f, 1e-4f);  // straight up, half weight
    const auto& sixth = mb.mesh().vertices[5].position;
    EXPECT_NEAR(std::hypot(sixth.x, sixth.y), 100.0f, 1e-3f);
    // The sixth corner lies 5 * 60 = 300 degrees clockwise from the top, so x is about 100 *
    // sin(300) = -86.6. Counter-clockwise order would make it positive.
    EXPECT_LT(sixth.x, 0.0f);  // corners run clockwise from the top
    // A polygon of n corners takes n - 2 triangles, here 4 for 6.
    EXPECT_EQ(mb.indexCount(), 4 * 3);
    // Below three corners there is no area. Zero and negative counts have to come through without
    // indices as well.
    for (int corners : {2, 1, 0, -3}) {
        g->VertexCount = corners;
        MeshBuilder few;
        g->GenMesh(few);
        EXPECT_EQ(few.indexCount(), 0) << corners;
    }
}

TEST(Radar, MapWithTheDefaultsHasItsRingsSpokesAndData) {
    SceneObject* go = engine::ui::CreateElement("map");
    auto* m = go->AddComponent<vorne::RadarMap>();
    m->Rebuild();
    // With six sides the parts are 3 * 12, 6 * 3 and 7 vertices, 61 together. The seven of the
    // data shape come last, from index 54, so v[55] and v[56] below are the corners of the first
    // two values.
    EXPECT_EQ(m->mesh().vertices.size(), 61u);
    EXPECT_EQ(m->mesh().indices.size(), (36u + 12u + 6u) * 3u);
    // A value 0 sits a quarter of the radius out; 1 on the outer ring.
    m->SetData({0, 1, 0, 0, 0, 0}, false);
    m->Rebuild();
    const auto& v = m->mesh().vertices;
    EXPECT_NEAR(v[55].position.y, 25.0f, 0.01f);
    EXPECT_NEAR(std::hypot(v[56].position.x, v[56].position.y), 100.0f, 0.01f);
}

TEST(Radar, DataOfAnotherLengthLogsOnceAndReshapesTheChart) {
    engine::LogCapture log;
    SceneObject* go = engine::ui::CreateElement("map");
    auto* m = go->AddComponent<vorne::RadarMap>();
    // Four values do not fit the six sides of a default chart. The data wins: the error is logged
    // once and the side count becomes 4.
    m->SetData({1, 1, 1, 1}, false);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    // The message says that the data should match the chart's number of sides.
    EXPECT_TRUE(log.Contains("数据应尽量和雷达图边数保持一致"));
    EXPECT_EQ(m->SideCount(), 4);
    m->Rebuild();
    // The same sum as for six sides, now with four: 24 + 12 + 5 = 41.
    EXPECT_EQ(m->mesh().vertices.size(), 3u * 8u + 4u * 3u + 5u);

    // Degenerate charts draw nothing rather than dividing by zero.
    m->set_SideCount(2);
    m->Rebuild();
    EXPECT_TRUE(m->mesh().vertices.empty());
    m->set_SideCount(5);
    // Equal bounds make the value range zero, the divisor when a value is scaled to the radius.
    m->m_MaxValue = m->m_MinValue;
    m->Rebuild();
    for (const auto& x : m->mesh().vertices) EXPECT_TRUE(std::isfinite(x.position.x) && std::isfinite(x.position.y));
}

TEST(Radar, AnInterruptedGlideContinuesFromWhereItWas) {
    vorne_test::FrameDriver frames;
    SceneObject* go = engine::ui::CreateElement("map");
    auto* m = go->AddComponent<vorne::RadarMap>();
    m->SetData({1, 1, 1, 1, 1, 1}, true);
    // Stops a quarter of a second in, part of the way through the glide. The bounds are wide
    // because only being between the two ends matters here.
    for (int i = 0; i < 25; ++i) frames.Step(0.01f);
    const float reached = m->m_Values[0];
    EXPECT_GT(reached, 0.2f);
    EXPECT_LT(reached, 0.8f);
    m->SetData({0, 0, 0, 0, 0, 0}, true);
    frames.Step(0.01f);
    // One short step after the new target the value may have moved down a little. A glide
    // restarted from 0 or from 1 would fail one of these two bounds.
    EXPECT_LE(m->m_Values[0], reached);
    EXPECT_GT(m->m_Values[0], reached - 0.1f);
    for (int i = 0; i < 150; ++i) frames.Step(0.01f);  // 50 waits of 0.01 s
    EXPECT_FLOAT_EQ(m->m_Values[0], 0.0f);

    // A side count changed under a glide: the values that remain still arrive, nothing more.
    m->SetData({1, 1, 1, 1, 1, 1}, true);
    frames.Step(0.01f);
    // The running glide was started for six values; it must not write past the three that are left
    // or bring the others back.
    m->set_SideCount(3);
    for (int i = 0; i < 150; ++i) frames.Step(0.01f);  // 50 waits of 0.01 s
    ASSERT_EQ(m->m_Values.size(), 3u);
    EXPECT_FLOAT_EQ(m->m_Values[2], 1.0f);
}

// A simple image 200 x 100 with its lower-left corner at the origin.
struct Picture {
    // Plain pointers without a destructor: a Picture that goes out of scope leaves its scene
    // object and components in place. image is initialised from go, so go must stay declared
    // first.
    SceneObject* go = engine::ui::CreateElement("picture");
    engine::ui::Image* image = go->AddComponent<engine::ui::Image>();
    Picture() {
        Rt(go)->set_pivot({0, 0});
        Rt(go)->set_sizeDelta({200, 100});
    }
    // Written by hand instead of taken from the image, so the mirror tests start from known
    // corners whatever the image itself would draw.
    MeshBuilder Mesh() {
        MeshBuilder mb;
        mb.AddQuad(engine::Rect{0, 0, 200, 100}, engine::Rect{0, 0, 1, 1}, {255, 255, 255, 255});
        return mb;
    }
};

TEST(MirrorEffect, HalvesAndCopiesByType) {
    struct Case {
        vorne::MirrorType type;
        int vertices;
    };
    // The effect works on a triangle list, where the quad's two triangles are 6 vertices. One
    // mirrored axis doubles them to 12, two give 24.
    for (const Case c : {Case{vorne::MirrorType::Horizontal, 12}, Case{vorne::MirrorType::Vertical, 12},
                         Case{vorne::MirrorType::Quarter, 24}}) {
        Picture p;
        auto* m = p.go->AddComponent<vorne::Mirror>();
        m->set_mirrorType(c.type);
        MeshBuilder mb = p.Mesh();
        m->ModifyMesh(mb);
        EXPECT_EQ(mb.vertexCount(), c.vertices) << static_cast<int>(c.type);
    }
    Picture p;
    auto* m = p.go->AddComponent<vorne::Mirror>();
    MeshBuilder mb = p.Mesh();
    // No type was set, so this checks the default, which mirrors along x.
    m->ModifyMesh(mb);
    const auto& v = mb.mesh().vertices;
    // List vertex 2 was the upper-right corner (x 200): squeezed to 100; its copy (first copy is
    // the last original vertex, the lower-left at 0) lands at 200.
    EXPECT_FLOAT_EQ(v[2].position.x, 100.0f);
    EXPECT_FLOAT_EQ(v[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(v[6].position.x, 200.0f);
    // Copies run backwards: vertex 6 + k comes from 5 - k, so 9 is the copy of 2. That one sits on
    // the mirror line at 100 and stays there, which closes the seam between the halves.
    EXPECT_FLOAT_EQ(v[9].position.x, 100.0f);
}

TEST(MirrorEffect, ReversalTurnsTheCopyUpsideDownExceptForQuarters) {
    Picture p;
    auto* m = p.go->AddComponent<vorne::Mirror>();
    m->set_isReversed(true);
    MeshBuilder mb = p.Mesh();
    m->ModifyMesh(mb);
    // The first copy is vertex 0 (lower-left, y 0) turned about the centre: y 100.
    EXPECT_FLOAT_EQ(mb.mesh().vertices[6].position.y, 100.0f);
    EXPECT_FLOAT_EQ(mb.mesh().vertices[6].position.x, 200.0f);

    // m keeps isReversed on while plain never sets it. Equal positions therefore show that the
    // quarter type ignores the flag.
    m->set_mirrorType(vorne::MirrorType::Quarter);
    // ModifyMesh changes its argument in place, so each run needs a new quad.
    MeshBuilder q = p.Mesh();
    m->ModifyMesh(q);
    auto* plain = Picture().go->AddComponent<vorne::Mirror>();
    plain->set_mirrorType(vorne::MirrorType::Quarter);
    MeshBuilder same = Picture().Mesh();
    plain->ModifyMesh(same);
    ASSERT_EQ(q.vertexCount(), same.vertexCount());
    for (int i = 0; i < q.vertexCount(); ++i)
        EXPECT_EQ(q.mesh().vertices[static_cast<std::size_t>(i)].position, same.mesh().vertices[static_cast<std::size_t>(i)].position) << i;
}

TEST(MirrorEffect, NativeSizeDoublesTheMirroredAxesAndTiledImagesAreLeftToTheBasicTwin) {
    Picture p;
    auto* texture = engine::AssetStore::Create<engine::Texture2D>(64, 32);
    engine::Sprite* sprite = engine::Sprite::Create(texture, engine::Rect{0, 0, 64, 32}, {0.5f, 0.5f}, 1.0f);
    p.image->set_sprite(sprite);
    auto* m = p.go->AddComponent<vorne::Mirror>();
    m->set_mirrorType(vorne::MirrorType::Quarter);
    p.image->set_pixelsPerUnitMultiplier(1.0f);
    m->SetNativeSize();
    // Read from the image instead of assumed, so the expected size holds for whatever scale the
    // image reports. The 64 x 32 sprite doubles on both axes to 128 x 64 before the division.
    const float ppu = p.image->pixelsPerUnit();
    EXPECT_EQ(Rt(p.go)->sizeDelta(), engine::Vector2(128 / ppu, 64 / ppu));

    Picture tiled;
    tiled.image->set_kind(engine::ui::Image::Kind::Tiled);
    auto* basic = tiled.go->AddComponent<vorne::BasicMirror>();
    MeshBuilder mb = tiled.Mesh();
    // A copy, not a reference, since ModifyMesh would otherwise change both sides of the
    // comparison.
    const auto before = mb.mesh().vertices;
    basic->ModifyMesh(mb);
    ASSERT_EQ(mb.mesh().vertices.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(mb.mesh().vertices[i].position, before[i].position);
}

TEST(Gyroscope, TiltMovesTheElementWithinItsBounds) {
    vorne_test::FrameDriver frames;
    SceneObject* go = engine::ui::CreateElement("background");
    // Away from the origin, so that the reset in the first frame can be seen.
    go->transform()->set_localPosition({5, 5, 5});
    auto* g = go->AddComponent<vorne::UIGyroscope>();
    g->speed = 1.0f;
    g->maxDistanceX = 20.0f;
    g->maxDistanceY = 20.0f;
    engine::Input::gyro().attitude = engine::Quaternion::identity();
    frames.Step();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));  // reset to the origin before the first frame

    // Across the 0/360 seam, +2 degrees about x is +2, not -358.
    g->_lastBGAngles = {359, 0, 0};
    engine::Input::gyro().attitude = engine::Quaternion::identity();
    const Vector3 e = vorne::UIGyroscope::GetGyro2VorneEulerAngles();
    // The last angle is set two degrees behind the current one but a full turn up, so the plain
    // difference is 2 - 360 = -358. Brought into the half-turn range it is +2, and at speed 1 the
    // element moves by 2.
    g->_lastBGAngles = {e.x - 2.0f + 360.0f, e.y, e.z};
    g->Update();
    EXPECT_NEAR(go->transform()->localPosition().x, 2.0f, 1e-3f);

    for (int i = 0; i < 40; ++i) {
        // Moving the remembered angle back makes the next Update see a further tilt without new
        // sensor input. Forty steps of 5 go far past 20, so x has to stop at maxDistanceX.
        g->_lastBGAngles.x -= 5.0f;
        g->Update();
    }
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 0.0f);
    // Speed scales the movement, so at 0 even a tilt of 30 degrees leaves the element where it is.
    g->speed = 0.0f;
    go->transform()->set_localPosition({0, 0, 0});
    g->_lastBGAngles.x -= 30.0f;
    g->Update();
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
}

}  // namespace
