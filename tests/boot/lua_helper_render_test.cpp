// LuaHelper's scene operations called from Lua over a small tree built here: materials own and
// shared, fades stepped by the timer table, sorting, visibility, particles, transforms and casts.
#include <climits>
#include <memory>
#include <string>

#include "core/bus/timer_manager.h"
#include "engine/animation/anim_clip.h"
#include "engine/animation/anim_controller.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/ui/rect_transform.h"
#include "tests/boot/lua_helper_fixture.h"

namespace boot_test {
namespace {

using vorne::LuaHelper;
using vorne::TimerManager;

// root (renderer, order 5) -> a (renderer, order 7, tag "fx", layer 3)
//                          -> b (inactive, renderer, order 9, tag "fx", layer 5)
// root and a share one material; b has its own asset.
struct Tree {
    // The struct keeps plain pointers and destroys nothing, so a test that builds several trees
    // leaves the earlier ones in the scene. Calls must therefore work on the root they are given.
    engine::SceneObject* root = nullptr;
    engine::SceneObject* a = nullptr;
    engine::SceneObject* b = nullptr;
    engine::MeshRenderer* rRoot = nullptr;
    engine::MeshRenderer* rA = nullptr;
    engine::MeshRenderer* rB = nullptr;
    // The assets as first assigned. Tests read them directly to see whether a call changed the
    // asset or only a renderer's copy.
    engine::Material* shared = nullptr;
    engine::Material* sharedB = nullptr;

    Tree() {
        auto* shader = engine::Shader::Find("Vorne/Unlit");
        shared = engine::Material::Create(shader);
        sharedB = engine::Material::Create(shader);
        root = engine::SceneObject::Create("root");
        a = engine::SceneObject::Create("a");
        b = engine::SceneObject::Create("b");
        a->transform()->SetParent(root->transform());
        b->transform()->SetParent(root->transform());
        a->set_tag("fx");
        b->set_tag("fx");
        a->set_layer(3);
        b->set_layer(5);
        rRoot = Add(root, shared, 5);
        rA = Add(a, shared, 7);
        rB = Add(b, sharedB, 9);
        b->SetActive(false);
    }
    // Assigns through the shared setter, so a new renderer starts without own copies and its
    // sharedMaterial() is the asset itself.
    static engine::MeshRenderer* Add(engine::SceneObject* o, engine::Material* m, int order) {
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->set_sharedMaterial(m);
        r->set_sortingOrder(order);
        return r;
    }
};

class LuaHelperSceneTest : public LuaHelperTest {
protected:
    // The base goes first because it registers the bindings the scripts need. The timer table is
    // static, so timers left by an earlier test are dropped before ids are handed out here.
    void SetUp() override {
        LuaHelperTest::SetUp();
        TimerManager::Reset();
        env.Global().Set("root", tree.root);
        env.Global().Set("a", tree.a);
        env.Global().Set("b", tree.b);
    }
    // The ray height is a static that scripts may write, so it is put back by hand; otherwise the
    // ground test would move the start of casts in later tests.
    void TearDown() override {
        TimerManager::Reset();
        LuaHelper::DEFAULT_RAYCAST_Y_HEIGHT = 100.0f;
        LuaHelperTest::TearDown();
    }
    // A little over one period: exactly one firing per call.
    static void Fire() { TimerManager::Update(0.3f, 0.3f); }

    // Built after the members of the base class, so the frame driver and the script environment
    // exist before the first scene object does.
    Tree tree;
};

TEST_F(LuaHelperSceneTest, MaterialFloatsReachOwnOrSharedMaterialsOfTheTree) {
    // The helpers accept a property by name or by this number, and the table below tries both.
    const int glow = engine::PropertyIds::Of("_Glow");
    env.Global().Set("glow", glow);
    const struct {
        const char* call;
        bool own;       // own copies made for the visited renderers
        bool inactive;  // the inactive child visited
    } cases[] = {
        {"SetRendererMaterialFloat(root, '_Glow', 2, 1)", true, true},
        {"SetRendererMaterialFloat(root, glow, 2, 1)", true, true},
        {"SetRendererMaterialFloat(root, '_Glow', 2, 2)", true, false},  // only 1 means true
        {"SetRendererMaterialFloat(root, '_Glow', 2, 0)", true, false},
        {"SetRendererSharedMaterialFloat(root, '_Glow', 2, 1)", false, true},
        {"SetRendererSharedMaterialFloat(root, glow, 2, 0)", false, false},
    };
    for (const auto& c : cases) {
        // Each case needs a new tree, because own copies and changed assets of the case before
        // would still be there. The global `root` is pointed at it before the call.
        Tree t;
        env.Global().Set("root", t.root);
        Run(std::string("Native.LuaHelper.") + c.call);
        SCOPED_TRACE(c.call);
        EXPECT_EQ(t.rRoot->hasOwnMaterials(), c.own);
        EXPECT_EQ(t.rA->hasOwnMaterials(), c.own);
        // Fails only if b received copies although the call was told to leave inactive objects
        // out.
        EXPECT_FALSE(t.rB->hasOwnMaterials() && !c.inactive);
        // sharedMaterial() answers with whatever sits in the slot, which is the copy once one was
        // made. It therefore reads 2 in both forms, and only the asset pointer further down tells
        // them apart.
        EXPECT_EQ(t.rRoot->sharedMaterial()->GetFloat(glow), 2.0f);
        EXPECT_EQ(t.rA->sharedMaterial()->GetFloat(glow), 2.0f);
        EXPECT_EQ(t.rB->sharedMaterial()->GetFloat(glow), c.inactive ? 2.0f : 0.0f);
        // Own copies leave the assets alone; the shared form changes them.
        EXPECT_EQ(t.shared->GetFloat(glow), c.own ? 0.0f : 2.0f);
    }
}

// A renderer whose slots are set again after its own copies were made gets copies of the new
// materials on the next call, and a copy destroyed meanwhile is passed over.
TEST_F(LuaHelperSceneTest, OwnCopiesFollowSlotsSetAgain) {
    const int glow = engine::PropertyIds::Of("_Glow");
    LuaHelper::SetRendererMaterialFloat(*tree.a, glow, 1, 1);
    engine::Material* firstCopy = tree.rA->sharedMaterial();
    ASSERT_NE(firstCopy, tree.shared);
    auto* fresh = engine::Material::Create(engine::Shader::Find("Vorne/Unlit"));
    // Round 0 sets the slot through the single setter, round 1 through the list and with a second
    // slot. In both the renderer already had copies, and the call must notice that the slots now
    // hold assets again and copy those before writing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0) {
            tree.rA->set_sharedMaterial(fresh);
        } else {
            tree.rA->set_sharedMaterials({fresh, tree.sharedB});
        }
        LuaHelper::SetRendererMaterialFloat(*tree.a, glow, 3, 1);
        EXPECT_EQ(fresh->GetFloat(glow), 0.0f) << "the asset is left alone";
        EXPECT_EQ(tree.sharedB->GetFloat(glow), 0.0f);
        ASSERT_NE(tree.rA->sharedMaterial(), fresh);
        EXPECT_EQ(tree.rA->sharedMaterial()->GetFloat(glow), 3.0f);
        EXPECT_TRUE(tree.rA->hasOwnMaterials());
    }
    // Slot 0 now refers to a destroyed copy. The next call has to pass over it and still reach
    // slot 1, which goes from 3 to 4.
    engine::Object::DestroyNow(tree.rA->sharedMaterial());
    LuaHelper::SetRendererMaterialFloat(*tree.a, glow, 4, 1);
    EXPECT_EQ(tree.rA->sharedMaterial(), nullptr);
    EXPECT_EQ(tree.rA->sharedMaterials()[1]->GetFloat(glow), 4.0f);
}

TEST_F(LuaHelperSceneTest, ColoursAndRenderQueues) {
    Run(R"(
        Native.LuaHelper.SetRendererSharedMaterialColor(root, '_Tint', Native.Engine.Color(1, 0, 0, 1), 1)
        Native.LuaHelper.SetRenderQueue(root, 3000)
    )");
    EXPECT_EQ(tree.shared->GetColor("_Tint").r, 1.0f);
    EXPECT_EQ(tree.sharedB->GetColor("_Tint").r, 1.0f);
    for (auto* r : {tree.rRoot, tree.rA, tree.rB}) EXPECT_EQ(r->ownMaterial()->queue(), 3000);
    EXPECT_EQ(tree.shared->queue(), 2000) << "the queue goes on own copies";
    // Zero takes the copy's own queue away: ownQueue() answers -1 for "none set", and queue()
    // falls back to 2000, the figure the untouched asset showed above.
    Run("Native.LuaHelper.SetRenderQueue(root, 0)");
    for (auto* r : {tree.rRoot, tree.rA, tree.rB}) EXPECT_EQ(r->ownMaterial()->ownQueue(), -1);
    for (auto* r : {tree.rRoot, tree.rA, tree.rB}) EXPECT_EQ(r->ownMaterial()->queue(), 2000);
}

TEST_F(LuaHelperSceneTest, FixedAlphaPicksTheBlendPair) {
    // The limit itself belongs to the upper side: 0.999 already gets the pair 1 and 0 like a full
    // 1, while 0.5 and 0 get 5 and 10.
    const struct {
        float alpha;
        int src, dst;
    } cases[] = {{0.999f, 1, 0}, {1.0f, 1, 0}, {0.5f, 5, 10}, {0.0f, 5, 10}};
    for (const auto& c : cases) {
        env.Global().Set("alpha", c.alpha);
        Run("Native.LuaHelper.SetGoAlpha(root, alpha)");
        for (auto* r : {tree.rRoot, tree.rA, tree.rB}) {
            auto* m = r->ownMaterial();
            EXPECT_EQ(m->GetInt("_BlendSrc"), c.src) << c.alpha;
            // The property is looked up by this exact spelling, so it has to stay the same here
            // and where it is set.
            EXPECT_EQ(m->GetInt("_BlendDrc"), c.dst) << c.alpha;
            EXPECT_EQ(m->GetFloat("_Cutoff"), c.alpha);
        }
    }
}

TEST_F(LuaHelperSceneTest, TimedFadesStepByThePeriod) {
    // Type 0 climbs to 1 and type 1 falls to 0 in four firings. The first firing already moves the
    // value, so the start itself is not among the steps. Quarters are exact in binary, which
    // allows the plain comparison of floats.
    const struct {
        int alphaType;
        float steps[4];
    } cases[] = {{0, {0.25f, 0.5f, 0.75f, 1.0f}}, {1, {0.75f, 0.5f, 0.25f, 0.0f}}};
    for (const auto& c : cases) {
        env.Global().Set("kind", c.alphaType);
        Run("id = Native.LuaHelper.SetGoAlpha(root, kind, 0.25, 4)");
        EXPECT_TRUE(TimerManager::HasTimer(Global<int>("id")));
        for (float expected : c.steps) {
            Fire();
            for (auto* r : {tree.rRoot, tree.rA, tree.rB}) {
                EXPECT_EQ(r->ownMaterial()->GetFloat("_Cutoff"), expected) << c.alphaType;
                // The tag changes at the same 0.999 as the fixed alpha. The rising fade turns
                // opaque only with its last step, and the falling one is transparent from its
                // first.
                EXPECT_EQ(r->ownMaterial()->Tag("RenderType"), expected >= 0.999f ? "Opaque" : "Transparent");
            }
        }
        EXPECT_EQ(LuaHelper::RunningFades(), 0u) << "dropped after the last firing";
        EXPECT_FALSE(TimerManager::HasTimer(Global<int>("id")));
    }
}

TEST_F(LuaHelperSceneTest, FadeSkipsRenderersDestroyedMidFade) {
    Run("id = Native.LuaHelper.SetGoAlpha(root, 0, 0.25, 4)");
    Fire();
    // The fade began with three renderers and now meets one that is gone. The others must reach
    // 0.5, the second step, so the firing neither stopped at the gap nor started over.
    engine::Object::DestroyNow(tree.a);
    Fire();
    EXPECT_EQ(tree.rRoot->ownMaterial()->GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(tree.rB->ownMaterial()->GetFloat("_Cutoff"), 0.5f);
}

TEST_F(LuaHelperSceneTest, CancelEndsOnlyItsOwnFade) {
    // An ordinary timer in the same table, with firings to spare, so it can only vanish if a
    // cancel hits the wrong id.
    int plain = TimerManager::Regist(0.25f, [](int) {}, 10);
    Run(R"(
        first = Native.LuaHelper.SetGoAlpha(a, 0, 0.25, 4)
        second = Native.LuaHelper.SetGoAlpha(b, 0, 0.25, 4)
    )");
    Fire();
    env.Global().Set("plain", plain);
    // Only the first line may have an effect. The others pass an id already cancelled, one that
    // belongs to a timer but to no fade, and one below zero.
    Run(R"(
        Native.LuaHelper.CancleSetGoAlpha(first)
        Native.LuaHelper.CancleSetGoAlpha(first)   -- twice: the id is no fade's any more
        Native.LuaHelper.CancleSetGoAlpha(plain)   -- not a fade
        Native.LuaHelper.CancleSetGoAlpha(-5)
    )");
    Fire();
    // The first fade fired once before its cancel and keeps 0.25; the second fired twice and
    // stands at 0.5.
    EXPECT_EQ(tree.rA->ownMaterial()->GetFloat("_Cutoff"), 0.25f) << "stays where it stood";
    EXPECT_EQ(tree.rB->ownMaterial()->GetFloat("_Cutoff"), 0.5f);
    EXPECT_TRUE(TimerManager::HasTimer(plain));
    EXPECT_TRUE(TimerManager::HasTimer(Global<int>("second")));
    EXPECT_EQ(LuaHelper::RunningFades(), 1u);
}

TEST_F(LuaHelperSceneTest, CancelLeavesATimerThatReusedAGoneFadesId) {
    Run("id = Native.LuaHelper.SetGoAlpha(root, 0, 0.25, 4)");
    // Clearing the table does not go through the cancel call, so the helper may still remember a
    // fade under an id that is free again.
    TimerManager::Reset();  // the fade's timer goes without a last firing
    int plain = TimerManager::Regist(0.25f, [](int) {}, 10);
    // The test means something only if the id really is reused, hence an assertion and not a mere
    // expectation.
    ASSERT_EQ(plain, Global<int>("id")) << "the table hands the id out again";
    Run("Native.LuaHelper.CancleSetGoAlpha(id)");
    EXPECT_TRUE(TimerManager::HasTimer(plain));
    EXPECT_EQ(LuaHelper::RunningFades(), 0u);
}

TEST_F(LuaHelperSceneTest, SortingOrdersAreRebasedWithoutOverflow) {
    // The lowest order in the tree moves to `base` and the others keep their distance: 5, 7, 9 on
    // 100 become 100, 102, 104. Results past INT_MAX are held there, as in rows three and four. In
    // the last row INT_MAX lands on -1, which fits although the distance from the lowest order to
    // it is INT_MAX.
    const struct {
        int orders[3];
        int base;
        int expected[3];
        int max;
    } cases[] = {
        {{5, 7, 9}, 100, {100, 102, 104}, 104},
        {{9, 7, 5}, -3, {1, -1, -3}, 1},
        {{0, 10, 20}, INT_MAX, {INT_MAX, INT_MAX, INT_MAX}, INT_MAX},
        {{INT_MIN, 0, INT_MAX}, 0, {0, INT_MAX, INT_MAX}, INT_MAX},
        {{INT_MAX, 0, 1}, INT_MIN, {-1, INT_MIN, INT_MIN + 1}, -1},
    };
    engine::MeshRenderer* rs[] = {tree.rRoot, tree.rA, tree.rB};
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) rs[i]->set_sortingOrder(c.orders[i]);
        env.Global().Set("base", c.base);
        // The call also leaves the highest order it assigned in _sortingOrderMax, which the script
        // reads straight afterwards.
        Run("Native.LuaHelper.SetSortingOrder(root, base); m = Native.LuaHelper._sortingOrderMax");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(rs[i]->sortingOrder(), c.expected[i]) << c.base << " #" << i;
        EXPECT_EQ(Global<int>("m"), c.max);
    }
    auto* empty = engine::SceneObject::Create("empty");
    env.Global().Set("empty", empty);
    // With no renderer below the object the maximum is not left at the value of the previous call
    // but falls to -2147483647, one above the smallest int.
    Run("Native.LuaHelper.SetSortingOrder(empty, 100); m = Native.LuaHelper._sortingOrderMax");
    EXPECT_EQ(Global<int>("m"), -2147483647);
    // pcall needs a function, so the assignment is wrapped in one; it has to raise.
    Run("ok = pcall(function() Native.LuaHelper._sortingOrderMax = 3 end)");
    EXPECT_FALSE(Global<bool>("ok")) << "read-only for the scripts";
}

TEST_F(LuaHelperSceneTest, LayersShadowsAndVisibility) {
    // An unknown sorting layer name ends on layer id 0 while the order 4 is still applied. Shadow
    // mode 7 raises and leaves mode 3 in force. SetLayer reaches the inactive child as well, and
    // the rows by layer further down count on its 9.
    Run(R"(
        Native.LuaHelper.SetSortingLayerName(root, 'Nope', 4)
        Native.LuaHelper.SetShadowCasting(root, 3)
        okBad = pcall(Native.LuaHelper.SetShadowCasting, root, 7)
        Native.LuaHelper.SetLayer(root, 9)
    )");
    for (auto* r : {tree.rRoot, tree.rA, tree.rB}) {
        EXPECT_EQ(r->sortingOrder(), 4);
        EXPECT_EQ(r->sortingLayerId(), 0);
        EXPECT_EQ(r->shadowCasting(), engine::ShadowCasting::ShadowsOnly);
        EXPECT_EQ(r->sceneObject()->layer(), 9);
    }
    EXPECT_FALSE(Global<bool>("okBad"));

    // Visibility: each row starts from a shown and b hidden.
    const struct {
        const char* call;
        bool aActive, bActive;
    } cases[] = {
        {"SetRendererActiveByTag(root, 'fx', 1, 1)", true, true},
        {"SetRendererActiveByTag(root, 'fx', 1, 2)", true, false},  // b not visited
        {"SetRendererActiveByTag(root, 'fx', 2, 1)", false, false},  // 2 is not 1: hidden
        {"SetRendererActiveByTag(root, {fx = true}, 1)", true, true},
        {"SetRendererActiveByTag(root, {other = false}, 1)", true, false},
        {"SetRendererActiveByLayer(root, 9, 0, 1)", false, false},
        {"SetRendererActiveByLayer(root, {[9] = true}, 1)", true, true},
        {"SetRendererActiveByLayer(root, {[4] = false}, 1)", true, false},
    };
    for (const auto& c : cases) {
        // Both flags are set back before every row, since the previous row may have left either of
        // them changed.
        tree.a->SetActive(true);
        tree.b->SetActive(false);
        Run(std::string("Native.LuaHelper.") + c.call);
        EXPECT_EQ(tree.a->activeOwn(), c.aActive) << c.call;
        EXPECT_EQ(tree.b->activeOwn(), c.bActive) << c.call;
    }
    // Parsing nil must give a usable empty map and not nil: one is written to and the other walked
    // with pairs. The map with fx = false hides a, which the last row left shown.
    Run(R"(
        m = Native.LuaHelper.ParseStringBoolMap(nil); m.x = true
        Native.LuaHelper.SetRendererActiveByTag(root, Native.LuaHelper.ParseStringBoolMap({fx = false}), 1)
        n = Native.LuaHelper.ParseIntBoolMap(nil)
        count = 0; for _ in pairs(n) do count = count + 1 end
    )");
    EXPECT_FALSE(tree.a->activeOwn());
    EXPECT_EQ(Global<int>("count"), 0);
}

// Shows a second tree from its activation step, as a script's enable hook would.
class NestedShow : public engine::LiveComponent {
public:
    script::Env* env = nullptr;
    // Counts only the activations that ran the script; the test sets it back to 0 between its two
    // parts.
    int runs = 0;
    void OnActivated() override {
        // The component exists before the test can hand it an environment, so an activation in
        // between has nothing to run and is not counted.
        if (!env) return;
        ++runs;
        // Runs the very helper whose loop is still open further up, then a second one that also
        // collects renderers. A list shared between calls would be overwritten here. The two
        // literals join into one chunk, and the leading blank keeps the statements apart.
        env->RunChunk("Native.LuaHelper.SetRendererActiveByTag(other, 'fx', 1, 1)"
                      " Native.LuaHelper.SetSortingOrder(other, 50)",
                      "nested");
    }
};

TEST_F(LuaHelperSceneTest, NestedCallsFromEnableStepsKeepTheOuterList) {
    Tree other;
    env.Global().Set("other", other.root);
    // a and b are both hidden; showing a runs the nested calls before b is reached.
    tree.a->SetActive(false);
    // Added while a is hidden, so the hook waits for the outer call to show a, and by then its
    // environment has been set.
    auto* hook = tree.a->AddComponent<NestedShow>();
    hook->env = &env;
    Run("Native.LuaHelper.SetRendererActiveByTag(root, 'fx', 1, 1)");
    EXPECT_EQ(hook->runs, 1);
    EXPECT_TRUE(tree.a->activeOwn());
    EXPECT_TRUE(tree.b->activeOwn()) << "the outer loop went on after the nested one";
    // The nested call has to be complete too: it reached the inactive child of the other tree,
    // whose lowest order 5 was then moved to 50.
    EXPECT_TRUE(other.b->activeOwn());
    EXPECT_EQ(other.rRoot->sortingOrder(), 50);

    hook->runs = 0;
    Run("Native.LuaHelper.ReActiveGo(a)");
    EXPECT_EQ(hook->runs, 1) << "hidden and shown again";
    EXPECT_TRUE(tree.a->activeOwn());

    // Here only 0 switches off, and 2 and -1 count as true. That differs from the visibility and
    // material calls above, where only 1 does.
    const struct {
        int flag;
        bool enabled;
    } flags[] = {{1, true}, {0, false}, {2, true}, {-1, true}};
    for (const auto& f : flags) {
        env.Global().Set("flag", f.flag);
        // NestedShow is a type of this test alone, so it is handed to Lua as its engine base
        // class.
        env.Global().Set("hook", static_cast<engine::LiveComponent*>(hook));
        Run("Native.LuaHelper.SetBehaviorEnabled(hook, flag)");
        EXPECT_EQ(hook->enabled(), f.enabled) << f.flag;
    }
}

TEST_F(LuaHelperSceneTest, ParticleCountsSkipInactiveObjects) {
    auto* p1 = tree.root->AddComponent<engine::ParticleSystem>();
    auto* p2 = tree.a->AddComponent<engine::ParticleSystem>();
    auto* p3 = tree.b->AddComponent<engine::ParticleSystem>();
    // Different counts for each system, so a total that includes the inactive b or misses one of
    // the others cannot match by chance.
    p1->Emit(3);
    p2->Emit(4);
    p3->Emit(5);
    Run(R"(
        systems, systemsTotal = Native.LuaHelper.GetParticleSystemCount(root)
        live, liveTotal = Native.LuaHelper.GetParticleSystemParticleCount(root)
    )");
    EXPECT_EQ(Global<int>("systems"), 2);
    EXPECT_EQ(Global<int>("systemsTotal"), 2);
    // The expected sum is asked from the systems of root and a themselves. The second result, an
    // out value of the helper, has to agree with the first when the call starts from nothing.
    EXPECT_EQ(Global<int>("live"), p1->particleCount() + p2->particleCount());
    EXPECT_EQ(Global<int>("liveTotal"), Global<int>("live"));
}

TEST_F(LuaHelperSceneTest, TransformSettersByPlainNumbers) {
    auto* t = tree.a->transform();
    tree.root->transform()->set_localPosition({10, 20, 30});
    env.Global().Set("t", t);
    // The rows run on one transform, each from where the last one ended, so their order matters.
    // The Pos calls without Local take world figures: under a parent at 10, 20, 30 the world point
    // 11, 22, 33 is local 1, 2, 3. SetTFaraway puts it at 100000 on each world axis, hence 99990,
    // 99980 and 99970.
    const struct {
        const char* call;
        engine::Vector3 local;
    } cases[] = {
        {"SetLocalPosXYZ(t, 1, 2, 3)", {1, 2, 3}},
        {"SetLocalPosXZ(t, 4, 5)", {4, 2, 5}},
        {"SetLocalPosY(t, 6)", {4, 6, 5}},
        {"SetPosXYZ(t, 11, 22, 33)", {1, 2, 3}},
        {"SetPosXZ(t, 10, 30)", {0, 2, 0}},
        {"SetPosY(t, 20)", {0, 0, 0}},
        {"SetTFaraway(t)", {99990, 99980, 99970}},
    };
    for (const auto& c : cases) {
        Run(std::string("Native.LuaHelper.") + c.call);
        auto p = t->localPosition();
        EXPECT_NEAR(p.x, c.local.x, 1e-3) << c.call;
        EXPECT_NEAR(p.y, c.local.y, 1e-3) << c.call;
        EXPECT_NEAR(p.z, c.local.z, 1e-3) << c.call;
    }
    // The second call may replace only the y angle, so x and z must still show the 10 and 30 of
    // the first.
    Run("Native.LuaHelper.SetLocalEulerAngles(t, 10, 20, 30) Native.LuaHelper.SetLocalEulerAnglesY(t, 45)");
    EXPECT_NEAR(t->localEuler().x, 10, 1e-3);
    EXPECT_NEAR(t->localEuler().y, 45, 1e-3);
    EXPECT_NEAR(t->localEuler().z, 30, 1e-3);
    // The flags 5 are 1 + 4: position and scale go back to their defaults, while the rotation set
    // above stays. A nil parent takes the transform out of the tree.
    Run("Native.LuaHelper.SetScale(t, 2) Native.LuaHelper.SetParentAndInit(t, nil, 5)");
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    EXPECT_EQ(t->localScale().x, 1.0f);
    EXPECT_NEAR(t->localEuler().y, 45, 1e-3) << "bit 2 not set";
}

TEST_F(LuaHelperSceneTest, RectSettersAndRectParenting) {
    auto* parent = engine::SceneObject::Create("panel", std::make_unique<engine::RectTransform>());
    auto* child = engine::SceneObject::Create("item", std::make_unique<engine::RectTransform>());
    // The cast holds because the object was created with a RectTransform in place of the plain
    // one.
    auto* rt = static_cast<engine::RectTransform*>(child->transform());
    env.Global().Set("rt", rt);
    env.Global().Set("parent", static_cast<engine::RectTransform*>(parent->transform()));
    // The width 40 must survive the call that changes only the height.
    Run(R"(
        Native.LuaHelper.SetUISizeXY(rt, 40, 50)
        Native.LuaHelper.SetUISizeY(rt, 60)
        Native.LuaHelper.SetUIPivot(rt, 0, 1)
        Native.LuaHelper.SetUIPosXY(rt, 7, 8)
    )");
    EXPECT_EQ(rt->sizeDelta().x, 40.0f);
    EXPECT_EQ(rt->sizeDelta().y, 60.0f);
    EXPECT_EQ(rt->pivot().y, 1.0f);
    EXPECT_EQ(rt->anchoredPosition().x, 7.0f);
    // 15 sets all four flag bits, so everything the call can reset is reset. The upper right
    // offset ends at 1, 1 and not at 0.
    Run("Native.LuaHelper.SetParentAndRectInit(rt, parent, 15)");
    EXPECT_EQ(rt->parent(), parent->transform());
    EXPECT_EQ(rt->anchoredPosition().x, 0.0f);
    EXPECT_EQ(rt->upperRightOffset().x, 1.0f);
    EXPECT_EQ(rt->upperRightOffset().y, 1.0f);
}

TEST_F(LuaHelperSceneTest, GroundCastsStartAtTheRaisedHeight) {
    auto* ground = engine::SceneObject::Create("ground");
    // The box is 1 high around y = 150, so its top lies at 150.5. A ray going down from the
    // default 100 starts below it and cannot meet it; one from 300 does after 149.5.
    ground->transform()->set_position({0, 150, 0});
    ground->AddComponent<engine::BoxCollider>()->set_size({10, 1, 10});
    auto* walker = engine::SceneObject::Create("walker");
    // Outside the box, which covers -5 to 5 on x and z, so the cast misses. The height of 7 makes
    // the move to 0 visible.
    walker->transform()->set_position({50, 7, 50});
    env.Global().Set("w", walker->transform());
    Run(R"(
        hitLow, yLow = Native.LuaHelper.RaycastYXZ(0, 0, 500, -1)
        Native.LuaHelper.DEFAULT_RAYCAST_Y_HEIGHT = 300
        hitHigh, yHigh = Native.LuaHelper.RaycastYXZ(0, 0, 500, -1)
        hitAbove, yAbove = Native.LuaHelper.RaycastY(0, 0, 0, 100, -1)   -- too short to reach it
        miss, yMiss = Native.LuaHelper.RaycastYAndSet(w, 500, -1)
    )");
    EXPECT_EQ(Global<int>("hitLow"), 0) << "the ground sits above the default start";
    EXPECT_EQ(Global<int>("hitHigh"), 1);
    EXPECT_NEAR(Global<float>("yHigh"), 150.5f, 1e-3);
    EXPECT_EQ(Global<int>("hitAbove"), 0);
    EXPECT_EQ(Global<int>("miss"), 0);
    EXPECT_EQ(Global<float>("yMiss"), 0.0f);
    EXPECT_EQ(walker->transform()->position().y, 0.0f) << "moved to 0 on a miss";
    EXPECT_EQ(walker->transform()->position().x, 50.0f);
}

TEST_F(LuaHelperSceneTest, ComponentsAreFoundAddedOnceAndRemoved) {
    // Two handles of one component may be different Lua values that merely compare equal, so
    // either form of equality counts. The component count below confirms that the second call
    // added nothing.
    Run(R"(
        first = Native.LuaHelper.GetOrAddComponent(a, Native.Engine.CanvasGroup)
        again = Native.LuaHelper.AddComponentOnce(a, Native.Engine.CanvasGroup)
        same = rawequal(first, again) or first == again
        nullBefore = Native.LuaHelper.IsNull(first)
        Native.LuaHelper.RemoveComponent(a, Native.Engine.CanvasGroup)
        Native.LuaHelper.RemoveComponent(b, Native.Engine.CanvasGroup)   -- none there: nothing
        nullNil = Native.LuaHelper.IsNull(nil)
    )");
    EXPECT_TRUE(Global<bool>("same"));
    EXPECT_EQ(tree.a->GetComponents<engine::ui::CanvasGroup>().size(), 1u);
    EXPECT_EQ(Global<int>("nullBefore"), 0);
    EXPECT_EQ(Global<int>("nullNil"), 1);
    frames.Step();  // removal happens at the end of the frame
    EXPECT_EQ(tree.a->GetComponent<engine::ui::CanvasGroup>(), nullptr);
    // The Lua variable still holds its old handle and is not nil itself. IsNull looks at the
    // object behind it and now answers 1.
    Run("nullAfter = Native.LuaHelper.IsNull(first)");
    EXPECT_EQ(Global<int>("nullAfter"), 1);
}

TEST_F(LuaHelperSceneTest, AnimationOverridesReuseOneControllerAndClearBack) {
    auto* idle = engine::AnimClip::Create("Idle", 1);
    auto* run = engine::AnimClip::Create("Run", 1);
    auto* walk = engine::AnimClip::Create("Walk", 1);
    auto* empty = engine::AnimClip::Create("Empty", 1);
    // The curve is what makes this clip count as not empty; the clip named Empty gets none.
    idle->AddCurve("", "x", {});
    auto* base = engine::StateController::Create("Hero");
    int layer = base->AddLayer("Base");
    base->AddState(layer, "Idle", idle);
    base->AddState(layer, "Run", run);
    auto* animator = tree.a->AddComponent<engine::Animator>();
    animator->set_controller(base);
    // The values go in as base class pointers, so the helpers have to find out the real type of
    // each object themselves.
    env.Global().Set("anim", static_cast<engine::Component*>(animator));
    env.Global().Set("run", static_cast<engine::Object*>(run));
    env.Global().Set("walk", static_cast<engine::Object*>(walk));
    env.Global().Set("idle", static_cast<engine::Object*>(idle));
    env.Global().Set("empty", static_cast<engine::Object*>(empty));
    Run(R"(
        emptyClip = Native.LuaHelper.IsAnimationClipEmpty(empty)
        idleClip = Native.LuaHelper.IsAnimationClipEmpty(idle)
        nilClip = Native.LuaHelper.IsAnimationClipEmpty(nil)
        Native.LuaHelper.OverrideAnimation(anim, 'Idle', walk)
    )");
    EXPECT_EQ(Global<int>("emptyClip"), 1);
    EXPECT_EQ(Global<int>("idleClip"), 0);
    EXPECT_EQ(Global<int>("nilClip"), 1);
    // The helper has put an override controller in front of the original, which stays reachable as
    // its base and lends it its name.
    auto* over = dynamic_cast<engine::OverrideController*>(animator->controller());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->base(), base);
    EXPECT_EQ(over->name(), "Hero");
    EXPECT_EQ(over->OverrideOf("Idle"), walk);

    Run(R"(
        Native.LuaHelper.OverrideAnimation(anim, run, idle)
        Native.LuaHelper.OverrideAnimation(anim, nil, run)      -- null source: nothing
        Native.LuaHelper.OverrideAnimation(nil, 'Idle', run)    -- null animator: nothing
        Native.LuaHelper.OverrideAnimation(anim, 'Idle', nil)   -- drops that override
    )");
    EXPECT_EQ(animator->controller(), over) << "the first override controller is reused";
    // The clip can be named by its object as well as by text. The override also outlived the later
    // call with a nil source, which names the same clip as its target.
    EXPECT_EQ(over->OverrideOf(run), idle);
    EXPECT_EQ(over->OverrideOf("Idle"), nullptr);
    Run("okWrong = pcall(Native.LuaHelper.OverrideAnimation, anim, 'Idle', anim)");
    EXPECT_FALSE(Global<bool>("okWrong")) << "a component is no clip";

    // The second call meets the plain controller, with no override left to take off, and has to
    // leave it alone.
    Run("Native.LuaHelper.ClearOverrideAnimation(anim) Native.LuaHelper.ClearOverrideAnimation(anim)");
    EXPECT_EQ(animator->controller(), base);
}

// Scripts make and hold the typed values themselves: an animator added from Lua, a clip made by
// its constructor, and the helpers take them as they are.
TEST_F(LuaHelperSceneTest, AnimationOperationsTakeTheScriptsOwnAnimatorsAndClips) {
    auto* idle = engine::AnimClip::Create("Idle", 1);
    auto* base = engine::StateController::Create("Hero");
    base->AddState(base->AddLayer("Base"), "Idle", idle);
    env.Global().Set("base", static_cast<engine::Object*>(base));
    // Everything is made by the script here: the animator, and a clip of 0.5 length that counts as
    // empty since it has no curves. Passing the scene object where an animator belongs must raise,
    // not be ignored as nil is.
    Run(R"(
        local E = Native.Engine
        anim = a:AddComponent(E.Animator)
        anim.speed = 2
        swap = E.AnimClip('Swap', 0.5)
        swap.looping = true
        swapLength, swapLoops, swapEmpty = swap.length, swap.looping, Native.LuaHelper.IsAnimationClipEmpty(swap)
        okPlain = pcall(Native.LuaHelper.OverrideAnimation, a, 'Idle', swap)   -- an object is no animator
    )");
    EXPECT_FLOAT_EQ(Global<float>("swapLength"), 0.5f);
    EXPECT_TRUE(Global<bool>("swapLoops"));
    EXPECT_EQ(Global<int>("swapEmpty"), 1);
    EXPECT_FALSE(Global<bool>("okPlain"));
    auto* animator = tree.a->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FLOAT_EQ(animator->speed(), 2.0f);
    // The controller can be set only now, because the animator did not exist before the script
    // ran.
    animator->set_controller(base);
    Run("Native.LuaHelper.OverrideAnimation(anim, 'Idle', swap)");
    auto* over = dynamic_cast<engine::OverrideController*>(animator->controller());
    ASSERT_NE(over, nullptr);
    ASSERT_NE(over->OverrideOf("Idle"), nullptr);
    EXPECT_EQ(over->OverrideOf("Idle")->name(), "Swap");
    Run("Native.LuaHelper.ClearOverrideAnimation(anim)");
    EXPECT_EQ(animator->controller(), base);
}

TEST_F(LuaHelperSceneTest, SpritesShowTheirFiguresToScripts) {
    auto* texture = engine::AssetStore::Create<engine::Texture2D>(64, 32);
    texture->set_name("atlas");
    engine::Sprite* sprite = engine::Sprite::Create(texture, {8, 4, 16, 12}, {0.25f, 1}, 50, {1, 2, 3, 4});
    sprite->set_name("icon");
    env.Global().Set("sprite", static_cast<engine::Object*>(sprite));
    // The parts of rectangle, pivot and border are laid out in one flat list, so that the loop
    // below can compare them by position.
    Run(R"(
        name, ppu, tex = sprite.name, sprite.pixelsPerUnit, sprite.texture.name
        r, p, b = sprite.rect, sprite.pivot, sprite.border
        figures = { r.x, r.y, r.width, r.height, p.x, p.y, b.x, b.y, b.z, b.w }
    )");
    EXPECT_EQ(Global<std::string>("name"), "icon");
    EXPECT_FLOAT_EQ(Global<float>("ppu"), 50.0f);
    EXPECT_EQ(Global<std::string>("tex"), "atlas");
    const float expected[] = {8, 4, 16, 12, 0.25f, 1, 1, 2, 3, 4};
    for (int i = 0; i < 10; ++i) {
        // Lua counts from 1, so figure i of the C++ array is entry i + 1 of the script's list.
        Run("v = figures[" + std::to_string(i + 1) + "]");
        EXPECT_FLOAT_EQ(Global<float>("v"), expected[i]) << "figure " << i;
    }
}

TEST_F(LuaHelperSceneTest, CameraShadowsOnlyWithPipelineSettings) {
    auto* settings = tree.a->AddComponent<engine::CameraPipelineSettings>();
    // Only a carries the settings. The call for b is unprotected, so raising instead of doing
    // nothing would fail the test.
    Run(R"(
        Native.LuaHelper.SetCameraRenderShadows(a, false)
        Native.LuaHelper.SetCameraRenderShadows(b, false)   -- no settings: nothing
    )");
    EXPECT_FALSE(settings->renderShadows());
}

}  // namespace
}  // namespace boot_test
