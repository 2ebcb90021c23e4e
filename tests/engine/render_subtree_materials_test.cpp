/*
 * Checks that the material lists kept for an object subtree stay equal to what a plain walk over
 * its renderers finds. The fixture builds a small tree of renderers; one helper gathers the
 * materials the slow way, the other asks SubtreeMaterials, and the tests fill the lists, change
 * the tree and compare the two answers. The kept lists are static state outside the fixture, so
 * they are cleared after each test. Further tests cover when a list is reused, what a caller still
 * holding an old one sees, and that the renderer walk gives the same renderers in the same order
 * as the component walk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/scene.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene_version.h"
#include "engine/object/subtree.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/subtree_renderers.h"
#include "engine/runtime/player.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// What the lists must hold, found the slow way: every renderer of the subtree through the plain
// component walk, its own copies or its slots, empty and destroyed ones left out.
std::vector<Material*> Expected(SceneObject* root, bool includeInactive, bool own) {
    std::vector<Material*> out;
    // The result follows renderer order, then slot order, and a material used in two slots appears
    // twice, so comparing with it checks order and repeats as well as membership.
    for (Renderer* r : ComponentsInSubtree<Renderer>(root, includeInactive))
        for (Material* m : own ? r->ownMaterials() : r->sharedMaterials())
            if (m) out.push_back(m);
    return out;
}

std::vector<Material*> Cached(SceneObject* root, bool includeInactive, bool own) {
    std::vector<Material*> out;
    // ForEach hands out references, so an empty slot cannot be reported as a null entry; it has to
    // be skipped.
    SubtreeMaterials::ForEach(*root, includeInactive, own, [&](Material& m) { out.push_back(&m); });
    return out;
}

// One way of asking for a subtree's materials. The two flags give four combinations, and each has
// its own kept list.
struct Question {
    bool includeInactive;
    bool own;
};
// Own copies for the whole tree first: once made, no later question makes more.
constexpr Question kQuestions[] = {{true, true}, {false, true}, {true, false}, {false, false}};

class SubtreeMaterialsTest : public testing::Test {
public:
    // root
    //   a      renderer (1 slot)
    //   b      renderer (1 slot)
    //     b1   renderer (2 slots)
    //   c      inactive; renderer (1 slot)
    void SetUp() override {
        root = SceneObject::Create("root");
        a = Child("a", root);
        ra = Draw(a, 1);
        b = Child("b", root);
        rb = Draw(b, 1);
        b1 = Child("b1", b);
        rb1 = Draw(b1, 2);
        c = Child("c", root);
        rc = Draw(c, 1);
        // c keeps its renderer and stays under root, so the lists that include inactive objects
        // hold 5 materials (1 + 1 + 2 + 1) and the others 4.
        c->SetActive(false);
    }
    void TearDown() override { SubtreeMaterials::Clear(); }

    SceneObject* Child(const char* name, SceneObject* parent) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    MeshRenderer* Draw(SceneObject* go, int slots) {
        auto* r = go->AddComponent<MeshRenderer>();
        std::vector<Material*> list;
        // Every slot gets a material of its own, so a list that misses, repeats or swaps a slot
        // cannot compare equal by accident. The name is the object's name plus the slot index: the
        // two slots of b1 give "b10" and "b11".
        for (int i = 0; i < slots; ++i) list.push_back(Fresh(go->name() + std::to_string(i)));
        r->set_sharedMaterials(list);
        return r;
    }
    static Material* Fresh(const std::string& name) {
        Material* m = Material::Create();
        m->set_name(name);
        return m;
    }

    Player player;
    SceneObject *root = nullptr, *a = nullptr, *b = nullptr, *b1 = nullptr, *c = nullptr;
    MeshRenderer *ra = nullptr, *rb = nullptr, *rb1 = nullptr, *rc = nullptr;
};

TEST_F(SubtreeMaterialsTest, AfterEveryKindOfChangeTheListsHoldExactlyTheTreesMaterials) {
    using Tree = SubtreeMaterialsTest;
    struct Change {
        const char* what;
        // Takes the fixture instead of capturing objects: SetUp replaces root, a, b and the rest
        // after every round, and the change must act on the current tree.
        std::function<void(Tree& t)> apply;
    };
    const Change changes[] = {
        {"child moved under another child", [](Tree& t) { t.b1->transform()->SetParent(t.a->transform()); }},
        {"child taken out of the tree", [](Tree& t) { t.b->transform()->SetParent(nullptr); }},
        {"new child added",
         [](Tree& t) {
             // d gets its renderer while still outside the tree, so attaching it must by itself
             // bring its material into the lists.
             SceneObject* d = SceneObject::Create("d");
             t.Draw(d, 1);
             d->transform()->SetParent(t.b1->transform());
         }},
        {"copy instantiated under the root", [](Tree& t) { Instantiate(t.b, t.root->transform()); }},
        {"child destroyed at once", [](Tree& t) { Object::DestroyNow(t.b); }},
        {"child destroyed at the end of the frame",
         [](Tree& t) {
             // Destroy leaves the object to be removed by the frame that Step runs, so the
             // comparison must come after that step.
             Object::Destroy(t.a);
             t.player.Step(0.02f);
         }},
        {"renderer added to the root", [](Tree& t) { t.Draw(t.root, 1); }},
        {"renderer destroyed", [](Tree& t) { Object::DestroyNow(t.rb); }},
        {"child made inactive", [](Tree& t) { t.b->SetActive(false); }},
        {"inactive child made active", [](Tree& t) { t.c->SetActive(true); }},
        {"root made inactive", [](Tree& t) { t.root->SetActive(false); }},
        {"renderer disabled", [](Tree& t) { t.ra->set_enabled(false); }},
        {"slot given a new material", [](Tree& t) { t.ra->set_sharedMaterial(Fresh("new")); }},
        {"slots emptied", [](Tree& t) { t.rb->set_sharedMaterial(nullptr); }},
        {"slot list replaced",
         [](Tree& t) { t.rb1->set_sharedMaterials({Fresh("x"), nullptr, Fresh("y")}); }},
        {"material destroyed", [](Tree& t) { Object::DestroyNow(t.rb1->sharedMaterials()[1]); }},
        {"sibling order changed", [](Tree& t) { t.a->transform()->set_siblingIndex(2); }},
        {"transform replaced by a rect transform", [](Tree& t) { t.b->AddComponent<RectTransform>(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        SubtreeMaterials::Clear();
        // Fills all four lists before the change. Without this the questions below would build
        // fresh lists and could not show that an outdated one is noticed.
        for (const Question& q : kQuestions) Cached(root, q.includeInactive, q.own);
        ASSERT_EQ(SubtreeMaterials::keptLists(), 4u);

        change.apply(*this);

        for (const Question& q : kQuestions) {
            SCOPED_TRACE(testing::Message() << "includeInactive " << q.includeInactive << ", own " << q.own);
            EXPECT_EQ(Cached(root, q.includeInactive, q.own), Expected(root, q.includeInactive, q.own));
        }
        // Back to the starting tree for the next change.
        Object::DestroyNow(root);
        // SetUp makes new objects and materials and points the members at them. None of the
        // changes destroys root itself, so it is still there to be destroyed at the end of each
        // round.
        SetUp();
    }
}

TEST_F(SubtreeMaterialsTest, SharedSlotsFollowOwnCopiesMadeThroughTheRenderer) {
    // root has no renderer and a is its first child, so the front entry of each list comes from
    // the single slot of ra.
    const std::vector<Material*> before = Cached(root, true, false);
    Material* original = ra->sharedMaterial();
    ASSERT_EQ(before.front(), original);
    // Making the own copy also puts it in the renderer's slot, which is why the shared list must
    // now start with the copy and no longer with the original.
    Material* copy = ra->ownMaterial();
    ASSERT_NE(copy, original);
    EXPECT_EQ(Cached(root, true, false).front(), copy);
    // The own list reuses that copy instead of making another.
    EXPECT_EQ(Cached(root, true, true).front(), copy);
    EXPECT_EQ(ra->ownMaterial(), copy);
}

TEST_F(SubtreeMaterialsTest, AnUnchangedTreeIsAnsweredFromTheSameListAndPlacementDoesNotCount) {
    auto first = SubtreeMaterials::Of(*root, false, true);
    EXPECT_EQ(SubtreeMaterials::Of(*root, false, true), first);
    b->transform()->set_localPosition({1, 2, 3});
    a->transform()->set_localScale({2, 2, 2});
    EXPECT_EQ(SubtreeMaterials::Of(*root, false, true), first);
    // Another root, or another question, has a list of its own.
    EXPECT_NE(SubtreeMaterials::Of(*b, false, true), first);
    // The lists differ in content too: the first holds 4 materials, the one for b holds 3 (one
    // from b, two from b1), and the one with inactive objects holds 5.
    EXPECT_NE(SubtreeMaterials::Of(*root, true, true), first);
    EXPECT_EQ(Cached(b, false, true), Expected(b, false, true));
}

TEST_F(SubtreeMaterialsTest, ACallerWalkingAListKeepsItWhileTheTreeChanges) {
    auto list = SubtreeMaterials::Of(*root, true, false);
    const std::size_t n = list->size();
    ASSERT_EQ(n, 5u);
    // Takes b1 along with b, so 3 of the 5 entries lose their renderers. The list in hand keeps
    // its size, while a new question finds just the materials of a and c.
    Object::DestroyNow(b);
    EXPECT_EQ(list->size(), n);
    // Destroyed materials read null in the old list; the new list leaves them out.
    EXPECT_EQ(Cached(root, true, false), Expected(root, true, false));
}

TEST_F(SubtreeMaterialsTest, DestroyedOrInactiveRootsGiveNothingAndTheEngineResetDropsEveryList) {
    // An inactive root counts as inactive itself: without includeInactive even its own renderer is
    // left out.
    EXPECT_TRUE(Cached(c, false, false).empty());
    EXPECT_EQ(Cached(c, true, false).size(), 1u);
    Cached(root, true, true);
    // Makes sure there is something to drop; otherwise the zero after the reset would prove
    // nothing.
    EXPECT_GT(SubtreeMaterials::keptLists(), 0u);
    const auto version = SceneVersion::current();
    detail::World::Get().Reset();
    EXPECT_NE(SceneVersion::current(), version);
    EXPECT_EQ(SubtreeMaterials::keptLists(), 0u);
}

TEST_F(SubtreeMaterialsTest, RendererWalkMatchesTheComponentWalkOnADeepTree) {
    // A chain deeper than any one stack frame and a wide fan under it.
    SceneObject* tip = b1;
    for (int i = 0; i < 50; ++i) {
        SceneObject* next = Child("deep", tip);
        // Draws at i = 0, 7, ..., 49, which is 8 renderers with bare objects between them, so the
        // walk must carry on through objects that have none. With the fan's 20 and those of a, b
        // and b1 that makes 31, or 32 with c.
        if (i % 7 == 0) Draw(next, 1);
        tip = next;
    }
    for (int i = 0; i < 20; ++i) Draw(Child("fan", tip), 1);
    for (bool includeInactive : {false, true}) {
        std::vector<Renderer*> walked;
        ForEachRendererInSubtree(*root, includeInactive, [&](Renderer* r) { walked.push_back(r); });
        EXPECT_EQ(walked, ComponentsInSubtree<Renderer>(root, includeInactive));
    }
}

}  // namespace
}  // namespace engine
