// The hollow overlay's mesh, the empty raycast target and the particle clip rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/frame_driver.h"
#include "ui/graphics/hollow_image.h"

namespace {

using engine::SceneObject;
using engine::Vector2;

// Checks the geometry of an overlay with a rounded hole and the clip values that two mask
// components write into particle materials. The hollow tests build the overlay through one helper,
// change its settings and call Rebuild by hand, then count vertices and triangles. The clip tests
// let a frame pass so that the components start, then read the rectangle and the keyword from the
// renderer's own material. Rt casts without a check, so it is used here only on objects made by
// CreateElement.
engine::RectTransform* Rt(SceneObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

// A 400 x 300 overlay with a hole of `w` x 60 centred on it.
vorne::HollowImage* Overlay(float w) {
    SceneObject* go = engine::ui::CreateElement("overlay");
    Rt(go)->set_sizeDelta({400, 300});
    SceneObject* target = engine::ui::CreateElement("target", go->transform());
    Rt(target)->set_sizeDelta({w, 60});
    auto* h = go->AddComponent<vorne::HollowImage>();
    h->inner_trans = Rt(target);
    // Comes last, when both sizes and inner_trans are set, because the hole's bounds are worked
    // out from them.
    h->CalcBounds();
    return h;
}

TEST(Hollow, CornerRadiusDividesTheHolesWidth) {
    struct Case {
        float radius;
        float expect;
    };
    // Radius is a divisor, so a larger one gives a smaller corner: a width of 100 gives 100 / 2 =
    // 50 and 100 / 10 = 10. 0 and -5 cannot divide and end at 50, half of the width.
    for (const Case c : {Case{2, 50}, Case{10, 10}, Case{0, 50}, Case{-5, 50}}) {
        vorne::HollowImage* h = Overlay(100);
        h->Radius = c.radius;
        h->Rebuild();
        const auto& v = h->mesh().vertices;
        // Eight vertices for the overlay and the hole, then one fan per corner. A fan of t
        // triangles has t + 2 vertices, so the default of 6 gives 8.
        ASSERT_EQ(v.size(), 8u + 4u * 8u) << c.radius;
        // The lower-left corner's arc starts at (lb.x, lb.y + r).
        EXPECT_NEAR(v[9].position.y - v[8].position.y, c.expect, 1e-4f) << c.radius;
        EXPECT_EQ(h->mesh().indices.size(), (8u + 4u * 6u) * 3u) << c.radius;
        EXPECT_GE(h->Radius, 0.0f);
    }
}

TEST(Hollow, SettingsAreStoredBackAndAFilledOverlayHasTwoTriangles) {
    vorne::HollowImage* h = Overlay(100);
    // Both values are below their range. Rebuild writes the corrected ones into the public fields,
    // which is why the fields are read after it.
    h->TriangleNum = 0;
    h->Radius = -5;
    h->Rebuild();
    EXPECT_EQ(h->TriangleNum, 1);
    EXPECT_EQ(h->Radius, 0.0f);
    // With one triangle a corner's fan has 3 vertices: 8 + 12 = 20.
    EXPECT_EQ(h->mesh().vertices.size(), 8u + 4u * 3u);
    h->ShowHollowOut = false;
    h->Rebuild();
    // Without the hole the eight base vertices are still written, but only two triangles use them.
    EXPECT_EQ(h->mesh().vertices.size(), 8u);
    EXPECT_EQ(h->mesh().indices.size(), 6u);
}

TEST(Hollow, AnEmptyHoleHasNoNaNTextureCoordinates) {
    // A hole of width 0 is the case in which a texture coordinate divided by the hole's size would
    // become NaN or infinite.
    vorne::HollowImage* h = Overlay(0);
    h->Rebuild();
    for (const auto& v : h->mesh().vertices) {
        EXPECT_TRUE(std::isfinite(v.uv0.x) && std::isfinite(v.uv0.y));
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    }
    SceneObject* go = engine::ui::CreateElement("catcher");
    auto* empty = go->AddComponent<vorne::EmptyRaycast>();
    empty->Rebuild();
    EXPECT_TRUE(empty->mesh().vertices.empty());
    // The element draws nothing yet must still take part in raycasts, which is its whole use.
    EXPECT_TRUE(empty->raycastTarget());
}

engine::Shader* ClipShader() {
    engine::ShaderDescription d;
    d.name = "Test/Clipped";
    // The four edges of the clip rectangle are declared as float properties, the names under which
    // the tests read them back from the material.
    for (const char* n : {"_MaskMinX", "_MaskMinY", "_MaskMaxX", "_MaskMaxY"}) d.properties.push_back({n, engine::PropertyKind::Float, {}});
    return engine::Shader::Register(d);
}

TEST(ParticleClip, TheListMaskWritesItsRectangleAndSwitchesTheKeyword) {
    vorne_test::FrameDriver frames;
    SceneObject* list = engine::ui::CreateElement("list");
    Rt(list)->set_sizeDelta({200, 100});
    auto* mask = list->AddComponent<vorne::UIParticleMask>();
    SceneObject* fx = SceneObject::Create("fx");
    fx->transform()->SetParent(list->transform(), false);
    auto* r = fx->AddComponent<engine::MeshRenderer>();
    engine::Material* shared = engine::Material::Create(ClipShader());
    r->set_sharedMaterial(shared);
    frames.Step();  // Start: ResetView
    engine::Material* own = r->ownMaterial();
    // The list is 200 x 100 and centred on the origin, so its edges lie at -100 and 100 in x and
    // at -50 and 50 in y.
    EXPECT_FLOAT_EQ(own->GetFloat("_MaskMinX"), -100.0f);
    EXPECT_FLOAT_EQ(own->GetFloat("_MaskMaxY"), 50.0f);
    EXPECT_TRUE(own->IsKeywordEnabled("UI_Particle_Mask"));
    EXPECT_FALSE(shared->IsKeywordEnabled("UI_Particle_Mask"));  // copies, not the shared one

    // Setting a field alone does not reach the material. The change of state in SetRenderOn writes
    // the rectangle along with the keyword, even when it switches clipping off.
    mask->MaskMaxX = 7;
    mask->SetRenderOn(false);
    EXPECT_FALSE(own->IsKeywordEnabled("UI_Particle_Mask"));
    EXPECT_FLOAT_EQ(own->GetFloat("_MaskMaxX"), 7.0f);
    // The state is already off, so the call returns before writing and the material keeps 7. Code
    // that moves the rectangle cannot rely on a repeated call to pass it on.
    mask->MaskMaxX = 9;
    mask->SetRenderOn(false);  // equal: nothing
    EXPECT_FLOAT_EQ(own->GetFloat("_MaskMaxX"), 7.0f);
}

TEST(ParticleClip, ParticlesBelowAMaskClipToIt) {
    vorne_test::FrameDriver frames;
    SceneObject* list = engine::ui::CreateElement("list");
    Rt(list)->set_sizeDelta({200, 100});
    // The mask sits on the list, ParticleMask on the holder below it and the renderer one level
    // further down, so the component has to look up for the rectangle and down for the particles.
    // The lower edge is half of the height 100, at -50.
    list->AddComponent<engine::ui::RectMask>();
    SceneObject* holder = engine::ui::CreateElement("holder", list->transform());
    SceneObject* ps = SceneObject::Create("ps");
    ps->transform()->SetParent(holder->transform(), false);
    auto* pr = ps->AddComponent<engine::ParticleRenderer>();
    pr->set_sharedMaterial(engine::Material::Create(ClipShader()));
    holder->AddComponent<vorne::ParticleMask>();
    frames.Step();
    EXPECT_FLOAT_EQ(pr->ownMaterial()->GetFloat("_MaskMinY"), -50.0f);
    EXPECT_TRUE(pr->ownMaterial()->IsKeywordEnabled("UI_Particle_Mask"));

    // Without a parent there is no mask to find. Both the start in the frame and the explicit
    // SetClip have to cope with a null m_Mask.
    SceneObject* lone = SceneObject::Create("lone");
    auto* alone = lone->AddComponent<vorne::ParticleMask>();
    frames.Step();
    alone->SetClip();  // no mask above: nothing
    EXPECT_EQ(alone->m_Mask.get(), nullptr);
}

}  // namespace
