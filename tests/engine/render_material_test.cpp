/*
 * Exercises the path from property names to drawn geometry: names become integer ids, ids key the
 * values in materials and global sheets, and renderers tie materials to meshes. Much of it is
 * about fallback, where a material's own value, queue or tag wins and the shader's description
 * answers otherwise. The rest covers ownership of per-renderer material copies, sorting layers,
 * bounds, triangle checks and skinning. Shader globals, sorting layers and assets are static, so
 * the fixture resets them after each test; the property id tests need no fixture.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_ids.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/sorting_layers.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

class RenderMaterialTest : public testing::Test {
protected:
    // Without these resets a global keyword or sorting layer from one test would reach the next.
    // The sorting test, for instance, expects its first added layer to rank exactly 1.
    void TearDown() override {
        ShaderGlobals::Reset();
        SortingLayers::Reset();
        AssetStore::Clear();
    }
    Player player;
};

TEST(PropertyIdsTest, SameNameSameIdDifferentNamesDifferentIds) {
    int color = PropertyIds::Of("_Color");
    EXPECT_GT(color, 0);
    EXPECT_EQ(PropertyIds::Of("_Color"), color);
    // The name is built at run time, so this passes only if lookup compares characters and not the
    // address of a literal.
    EXPECT_EQ(PropertyIds::Of(std::string("_Col") + "or"), color);
    EXPECT_NE(PropertyIds::Of("_color"), color);  // names are case-sensitive
    EXPECT_EQ(PropertyIds::NameOf(color), "_Color");
    // Ids start above 0, which leaves 0 free to mean no property. An id that was never handed out
    // also gives an empty name instead of failing.
    EXPECT_EQ(PropertyIds::NameOf(0), "");
    EXPECT_EQ(PropertyIds::NameOf(1 << 30), "");
}

TEST(PropertyIdsTest, ThreadsAskingAtOnceAgreeOnEveryId) {
    // Sized before the threads start, so the outer vector never reallocates and each thread
    // appends only to its own element. That leaves PropertyIds as the one thing the threads
    // contend for.
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < 200; ++i) seen[t].push_back(PropertyIds::Of("_Threaded" + std::to_string(i)));
        });
    for (auto& th : threads) th.join();
    for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[t], seen[0]);
    // Equal lists alone would also pass if every name got the same id; the set shows that the 200
    // names have 200 distinct ids.
    EXPECT_EQ(std::set<int>(seen[0].begin(), seen[0].end()).size(), 200u);
}

TEST_F(RenderMaterialTest, RegistryFindsByExactNameAndReplacesByName) {
    ASSERT_NE(Shader::Find("Vorne/Unlit"), nullptr);
    EXPECT_EQ(Shader::Find("Vorne/Unlit")->queue(), 2000);
    EXPECT_EQ(Shader::Find("Vorne/Unlit Transparent")->Tag("RenderType"), "Transparent");
    EXPECT_EQ(Shader::Find("vorne/unlit"), nullptr);
    EXPECT_EQ(Shader::Find("Nope/Missing"), nullptr);

    ShaderDescription d;
    d.name = "Test/Glow";
    d.queue = 2450;
    d.tags = {{"RenderType", "Opaque"}, {"Queue", "Geometry"}};
    // The default is given as a Vector4 whatever the kind. A Float or Int property reads its x
    // component, so this one defaults to 3.
    d.properties = {{"_GlowPower", PropertyKind::Float, Vector4(3, 0, 0, 0)}};
    Shader* s = Shader::Register(d);
    EXPECT_EQ(Shader::Find("Test/Glow"), s);
    EXPECT_TRUE(s->HasProperty("_GlowPower"));
    // The description names the property only by string; its id is filled in by the time the
    // shader is registered.
    EXPECT_EQ(s->FindProperty(PropertyIds::Of("_GlowPower"))->id, PropertyIds::Of("_GlowPower"));
    EXPECT_EQ(s->Tag("Missing", "fallback"), "fallback");

    Material* m = Material::Create(s);
    // Registering a known name updates the existing shader in place and returns the same pointer.
    // The material made earlier therefore reads 3100 without being touched, because it has no
    // queue of its own.
    d.queue = 3100;
    EXPECT_EQ(Shader::Register(d), s);  // the same shader, new description
    EXPECT_EQ(m->queue(), 3100);
}

// A read tries the material's own value, then the default the shader declares, then zero or null.
// Two reads end elsewhere: color() gives white when no colour is found, and an unset texture scale
// is (1, 1).
TEST_F(RenderMaterialTest, ValuesFallBackToTheShaderDefaultsThenZero) {
    ShaderDescription d;
    d.name = "Test/Defaults";
    d.properties = {{"_Cutoff", PropertyKind::Float, Vector4(0.5f, 0, 0, 0)},
                    {"_BlendSrc", PropertyKind::Int, Vector4(5, 0, 0, 0)},
                    {"_Tint", PropertyKind::Color, Vector4(0.1f, 0.2f, 0.3f, 0.4f)}};
    Material* m = Material::Create(Shader::Register(d));
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(m->GetInt("_BlendSrc"), 5);
    EXPECT_EQ(m->GetColor("_Tint"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(m->GetFloat("_Undeclared"), 0.0f);
    EXPECT_EQ(m->GetColor("_Undeclared"), Color());
    EXPECT_EQ(m->GetTexture("_MainTex"), nullptr);
    // No "_Color" anywhere: the rasteriser's colour reads white.
    EXPECT_EQ(m->color(), Color::white());

    m->SetFloat("_Cutoff", 0.25f);
    m->SetInt(PropertyIds::Of("_BlendSrc"), 1);
    m->SetFloat("_Undeclared", 7.0f);  // kept, though the shader does not declare it
    m->SetVector("_Offset", Vector4(1, 2, 3, 4));
    Matrix4x4 mat = Matrix4x4::Translate({1, 2, 3});
    m->SetMatrix("_ViewProjectInverse", mat);
    EXPECT_FLOAT_EQ(m->GetFloat("_Cutoff"), 0.25f);
    EXPECT_EQ(m->GetInt("_BlendSrc"), 1);
    EXPECT_FLOAT_EQ(m->GetFloat("_Undeclared"), 7.0f);
    // HasProperty answers from the shader's declarations, not from the stored values, so it stays
    // false although GetFloat has just returned 7.
    EXPECT_FALSE(m->HasProperty("_Undeclared"));
    EXPECT_TRUE(m->HasProperty("_Cutoff"));
    EXPECT_EQ(m->GetVector("_Offset"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m->GetMatrix("_ViewProjectInverse"), mat);

    int tex = PropertyIds::Of("_MaskTex");
    EXPECT_EQ(m->GetTextureScale(tex), Vector2(1, 1));
    // Scale and offset are stored under the texture's property id and need no texture to be
    // assigned first.
    m->SetTextureScale(tex, {2, 3});
    m->SetTextureOffset(tex, {0.5f, 0.25f});
    EXPECT_EQ(m->GetTextureScale(tex), Vector2(2, 3));
    EXPECT_EQ(m->GetTextureOffset(tex), Vector2(0.5f, 0.25f));
}

// An own queue of -1 means that the shader decides. Any other value set here overrides it, with
// 5000 as the upper limit, so 9999 reads back as 5000.
TEST_F(RenderMaterialTest, QueueFollowsTheShaderUntilSetAndAgainAfterMinusOne) {
    Material* m = Material::Create(Shader::Find("Vorne/Unlit"));
    EXPECT_EQ(m->ownQueue(), -1);
    EXPECT_EQ(m->queue(), 2000);
    EXPECT_FALSE(m->isTransparent());
    m->set_queue(3000);
    EXPECT_EQ(m->queue(), 3000);
    EXPECT_TRUE(m->isTransparent());
    m->set_shader(Shader::Find("Vorne/Sprite"));
    EXPECT_EQ(m->queue(), 3000);  // its own queue survives the change of shader
    m->set_queue(-1);
    EXPECT_EQ(m->queue(), Shader::Find("Vorne/Sprite")->queue());
    m->set_queue(9999);
    EXPECT_EQ(m->queue(), 5000);
}

TEST_F(RenderMaterialTest, TagsOverrideTheShaderAndEmptyValuesRemoveTheOverride) {
    Material* m = Material::Create(Shader::Find("Vorne/Unlit"));
    EXPECT_EQ(m->Tag("RenderType"), "Opaque");
    m->SetTag("RenderType", "Transparent");
    EXPECT_EQ(m->Tag("RenderType"), "Transparent");
    EXPECT_TRUE(m->HasOwnTag("RenderType"));
    // An empty value erases the material's entry instead of storing an empty tag, so the shader's
    // Opaque shows through again.
    m->SetTag("RenderType", "");
    EXPECT_EQ(m->Tag("RenderType"), "Opaque");
    EXPECT_EQ(m->Tag("Unknown", "dflt"), "dflt");
}

TEST_F(RenderMaterialTest, KeywordsOfMaterialsAndGlobalsAreSeparate) {
    Material* m = Material::Create();
    m->EnableKeyword("UI_Particle_Mask");
    m->EnableKeyword("_MirrorBlurOn");
    // Enabling a keyword twice must leave one entry, otherwise a single disable might not turn it
    // off.
    m->EnableKeyword("UI_Particle_Mask");
    EXPECT_EQ(m->keywords(), (std::vector<std::string>{"UI_Particle_Mask", "_MirrorBlurOn"}));
    m->SetKeyword("_MirrorBlurOn", false);
    EXPECT_FALSE(m->IsKeywordEnabled("_MirrorBlurOn"));
    EXPECT_FALSE(ShaderGlobals::IsKeywordEnabled("UI_Particle_Mask"));

    ShaderGlobals::EnableKeyword("_FOG");
    EXPECT_TRUE(ShaderGlobals::IsKeywordEnabled("_FOG"));
    EXPECT_FALSE(m->IsKeywordEnabled("_FOG"));
    ShaderGlobals::DisableKeyword("_FOG");
    EXPECT_TRUE(ShaderGlobals::keywords().empty());
}

TEST_F(RenderMaterialTest, GlobalPropertiesByNameAndIdAreOneSheet) {
    ShaderGlobals::SetFloat("_SceneLumin", 0.2f);
    // Written by name and read by id, then the other way round below: both overloads have to
    // resolve to the same entry.
    EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat(PropertyIds::Of("_SceneLumin")), 0.2f);
    ShaderGlobals::SetColor(PropertyIds::Of("_Ambient"), Color(1, 0, 0, 1));
    EXPECT_EQ(ShaderGlobals::GetColor("_Ambient"), Color(1, 0, 0, 1));
    ShaderGlobals::SetInt("_Flags", 3);
    ShaderGlobals::SetVector("_Wind", Vector4(1, 0, 0, 2));
    EXPECT_EQ(ShaderGlobals::GetInt("_Flags"), 3);
    EXPECT_EQ(ShaderGlobals::GetVector("_Wind"), Vector4(1, 0, 0, 2));
    EXPECT_FLOAT_EQ(ShaderGlobals::GetFloat("_NeverSet"), 0.0f);
    auto* tex = AssetStore::Create<RenderTexture>(4, 4);
    ShaderGlobals::SetTexture("_Grab", tex);
    EXPECT_EQ(ShaderGlobals::GetTexture("_Grab"), tex);
    // The sheet does not keep the texture alive. After the unload the lookup gives null instead of
    // a dangling pointer.
    AssetStore::Unload(tex);
    EXPECT_EQ(ShaderGlobals::GetTexture("_Grab"), nullptr);  // held weakly
}

TEST_F(RenderMaterialTest, CopiesAreIndependentObjectsWithEqualValues) {
    Material* a = Material::Create(Shader::Find("Vorne/Unlit"));
    a->set_name("Hero");
    a->SetFloat("_Cutoff", 0.3f);
    a->EnableKeyword("K");
    a->SetTag("RenderType", "Transparent");
    a->set_queue(2450);
    // The copy takes the name, values, keywords, tags and own queue, but gets a new instance id.
    // Writing to b afterwards must not show in a, which proves that the values are not shared.
    Material* b = Material::CreateCopy(*a);
    EXPECT_NE(a->instanceId(), b->instanceId());
    EXPECT_EQ(b->name(), "Hero");
    EXPECT_FLOAT_EQ(b->GetFloat("_Cutoff"), 0.3f);
    EXPECT_TRUE(b->IsKeywordEnabled("K"));
    EXPECT_EQ(b->Tag("RenderType"), "Transparent");
    EXPECT_EQ(b->queue(), 2450);
    b->SetFloat("_Cutoff", 0.9f);
    EXPECT_FLOAT_EQ(a->GetFloat("_Cutoff"), 0.3f);
}

// Builds an object with a quad mesh and the given material slots. The MeshFilter supplies the
// geometry that worldBounds measures; null entries and an empty list are both accepted.
MeshRenderer* MakeRenderer(const char* name, std::vector<Material*> mats) {
    SceneObject* go = SceneObject::Create(name);
    go->AddComponent<MeshFilter>()->set_mesh(Mesh::CreateQuad());
    auto* r = go->AddComponent<MeshRenderer>();
    r->set_sharedMaterials(mats);
    return r;
}

// Follows the life of a renderer's private material copies: made on first access, kept on later
// ones, duplicated with the object and released with the renderer. The shared originals must come
// through all of it unchanged and still in the store.
TEST_F(RenderMaterialTest, OwnMaterialsAreCopiedOnceOnFirstAccess) {
    Material* shared = Material::Create();
    Material* second = Material::Create();
    MeshRenderer* r = MakeRenderer("A", {shared, second, nullptr});
    MeshRenderer* other = MakeRenderer("B", {shared});
    EXPECT_FALSE(r->hasOwnMaterials());

    // Counting assets shows copies that pointer comparison would miss. Three slots with one null
    // add exactly two, and the second access adds none.
    std::size_t assets = AssetStore::Count();
    std::vector<Material*> own = r->ownMaterials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(AssetStore::Count(), assets + 2);  // the null slot stays null
    EXPECT_NE(own[0], shared);
    EXPECT_NE(own[1], second);
    EXPECT_EQ(own[2], nullptr);
    EXPECT_TRUE(r->hasOwnMaterials());
    EXPECT_EQ(r->sharedMaterials(), own);  // the slots now hold the copies

    EXPECT_EQ(r->ownMaterials(), own);  // no second copy
    EXPECT_EQ(r->ownMaterial(), own[0]);
    EXPECT_EQ(AssetStore::Count(), assets + 2);

    own[0]->SetFloat("_Cutoff", 0.1f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Cutoff"), 0.0f);
    EXPECT_EQ(other->sharedMaterial(), shared);
    EXPECT_NE(other->ownMaterial(), own[0]);  // each renderer its own copy

    // A slot given a new asset is copied on the next access; the others stay.
    Material* third = Material::Create();
    // The renderer has to remember which materials are its own copies. Handing own[0] back keeps
    // it as it is, while third is a stranger to the renderer and is copied when next accessed.
    r->set_sharedMaterials({own[0], third});
    std::vector<Material*> again = r->ownMaterials();
    EXPECT_EQ(again[0], own[0]);
    EXPECT_NE(again[1], third);

    // An instantiated copy of the object gets copies of its own, which outlive the original's.
    SceneObject* twin = Instantiate(r->sceneObject());
    auto* twinRenderer = twin->GetComponent<MeshRenderer>();
    std::vector<Material*> twinMats = twinRenderer->sharedMaterials();
    EXPECT_NE(twinMats[0], again[0]);
    EXPECT_FLOAT_EQ(twinMats[0]->GetFloat("_Cutoff"), 0.1f);
    // The twin's slots already hold its own copies after Instantiate, so asking for them makes no
    // further ones.
    EXPECT_EQ(twinRenderer->ownMaterials(), twinMats);

    // The copies go with the renderer.
    Material* copy = again[1];
    // Only the component is destroyed. The store drops the copies that r made, but keeps third,
    // which r merely referred to, and the twin's materials stay valid.
    Object::DestroyNow(r);
    EXPECT_NE(twinRenderer->sharedMaterial(), nullptr);
    EXPECT_FALSE(AssetStore::Owns(copy));
    EXPECT_TRUE(AssetStore::Owns(third));
}

TEST_F(RenderMaterialTest, SortingLayersByNameAndIdAndRendererFlags) {
    int ui = SortingLayers::Add("UI");
    int fx = SortingLayers::Add("Effects");
    // Adding an existing name returns its id and creates no second layer. Ids identify layers,
    // while ValueOf gives their rank in the order they were added, with Default at 0.
    EXPECT_EQ(SortingLayers::Add("UI"), ui);
    EXPECT_EQ(SortingLayers::IdOf("Default"), 0);
    EXPECT_EQ(SortingLayers::IdOf("Missing"), -1);
    EXPECT_EQ(SortingLayers::NameOf(fx), "Effects");
    EXPECT_EQ(SortingLayers::ValueOf(0), 0);
    EXPECT_EQ(SortingLayers::ValueOf(ui), 1);
    EXPECT_EQ(SortingLayers::ValueOf(fx), 2);

    MeshRenderer* r = MakeRenderer("A", {});
    EXPECT_EQ(r->sortingLayerName(), "Default");
    r->set_sortingLayerName("Effects");
    EXPECT_EQ(r->sortingLayerId(), fx);
    // An unknown name falls back to the Default layer, replacing Effects, and does not keep the
    // previous choice.
    r->set_sortingLayerName("Nowhere");
    EXPECT_EQ(r->sortingLayerId(), 0);
    r->set_sortingOrder(-5);
    EXPECT_EQ(r->sortingOrder(), -5);
    EXPECT_EQ(r->shadowCasting(), ShadowCasting::On);
    r->set_shadowCasting(static_cast<ShadowCasting>(3));
    EXPECT_EQ(r->shadowCasting(), ShadowCasting::ShadowsOnly);
    EXPECT_TRUE(r->receiveShadows());
}

TEST_F(RenderMaterialTest, WorldBoundsFollowThePlacement) {
    MeshRenderer* r = MakeRenderer("A", {});
    r->transform()->set_position({10, 0, 0});
    r->transform()->set_localScale({2, 4, 1});
    Bounds b = r->worldBounds();
    EXPECT_EQ(b.center, Vector3(10, 0, 0));
    EXPECT_EQ(b.size(), Vector3(2, 4, 0));
    // The bounds are axis-aligned in world space, so a quarter turn about Z swaps the extents: a
    // flat 2 by 4 box becomes 4 by 2, and the depth remains 0.
    r->transform()->set_euler({0, 0, 90});
    EXPECT_EQ(r->worldBounds().size(), Vector3(4, 2, 0));
}

TEST_F(RenderMaterialTest, MeshChecksTrianglesAndRecalculatesBounds) {
    Mesh* m = Mesh::Create();
    // Setting positions also refreshes the bounds, so no separate call is needed before reading
    // them.
    m->set_positions({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
    EXPECT_EQ(m->bounds().min(), Vector3(0, 0, 0));
    EXPECT_EQ(m->bounds().max(), Vector3(1, 2, 3));
    EXPECT_TRUE(m->SetTriangles({0, 1, 2}));
    {
        // Four positions allow indices 0 to 3, and a new mesh has just sub-mesh 0. Each refusal
        // returns false and logs one error, hence the count of 3.
        LogCapture log;
        EXPECT_FALSE(m->SetTriangles({0, 1}));         // not whole triangles
        EXPECT_FALSE(m->SetTriangles({0, 1, 4}));      // past the positions
        EXPECT_FALSE(m->SetTriangles({0, 1, 2}, 1));   // no such sub-mesh
        EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    }
    EXPECT_EQ(m->triangles(0).size(), 3u);  // refused lists leave the mesh as it was
    // Sub-mesh 1 has to exist before it can take triangles. allTriangles then joins the lists in
    // sub-mesh order.
    m->set_subMeshCount(2);
    EXPECT_TRUE(m->SetTriangles({0, 2, 3}, 1));
    EXPECT_EQ(m->triangleCount(), 2);
    EXPECT_EQ(m->allTriangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    m->set_positions({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}});  // vertex 3 goes, and the triangle using it
    EXPECT_EQ(m->triangles(1).size(), 0u);
    EXPECT_EQ(m->triangles(0).size(), 3u);
    m->RecalculateNormals();
    ASSERT_TRUE(m->hasNormals());
    // Counter-clockwise seen from -Z is clockwise seen from +Z: the face looks along +Z.
    EXPECT_EQ(m->normals()[0], Vector3(0, 0, 1));
    EXPECT_FALSE(m->hasColors());
}

// Each vertex goes through its bone's bind pose and then the bone's current placement, and the
// results are blended by weight. Here a two-bone arm is checked at rest, bent at the elbow, and
// with its bones removed.
TEST_F(RenderMaterialTest, SkinnedVerticesFollowTheirBonesByWeight) {
    Mesh* m = Mesh::Create("Arm");
    m->set_positions({{0, 0, 0}, {0, 2, 0}, {0, 1, 0}});
    VertexBones lower, upper, elbow;
    lower.weight = {1, 0, 0, 0};
    upper.bone = {1, 0, 0, 0};
    upper.weight = {1, 0, 0, 0};
    elbow.bone = {0, 1, 0, 0};
    elbow.weight = {1, 1, 0, 0};  // weights are normalised: half each
    m->set_vertexBones({lower, upper, elbow});
    // A bind pose undoes the bone's rest placement. The second bone rests at (0, 1, 0), so its
    // pose moves by -1 in y, and the two cancel until the bone moves.
    m->set_bindPoses({Matrix4x4::identity(), Matrix4x4::Translate({0, -1, 0})});

    SceneObject* go = SceneObject::Create("Body");
    auto* skin = go->AddComponent<SkinnedMeshRenderer>();
    skin->set_mesh(m);
    SceneObject* b0 = SceneObject::Create("Shoulder");
    SceneObject* b1 = SceneObject::Create("Elbow");
    b1->transform()->set_position({0, 1, 0});
    skin->set_bones({b0->transform(), b1->transform()});
    EXPECT_EQ(skin->WorldPositions(), (std::vector<Vector3>{{0, 0, 0}, {0, 2, 0}, {0, 1, 0}}));

    b1->transform()->set_position({1, 1, 0});
    b1->transform()->set_euler({0, 0, -90});  // the forearm now points along +X
    // Vertex 1 at (0, 2, 0) becomes (0, 1, 0) relative to the elbow, turns to (1, 0, 0) and lands
    // on (2, 1, 0). Vertex 2 averages (0, 1, 0) from the shoulder and (1, 1, 0) from the elbow,
    // giving (0.5, 1, 0).
    std::vector<Vector3> w = skin->WorldPositions();
    EXPECT_EQ(w[0], Vector3(0, 0, 0));
    EXPECT_EQ(w[1], Vector3(2, 1, 0));
    EXPECT_EQ(w[2], Vector3(0.5f, 1, 0));
    // The bounds enclose the posed vertices, not the rest mesh, which reaches y = 2.
    Bounds b = skin->worldBounds();
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 1, 0));

    // Without bones the mesh goes rigidly with the renderer's own object.
    skin->set_bones({});
    go->transform()->set_position({5, 0, 0});
    EXPECT_EQ(skin->WorldPositions()[1], Vector3(5, 2, 0));
}

}  // namespace
}  // namespace engine
