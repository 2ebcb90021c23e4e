/*
 * Checks the walk that collects the components of an object and everything below it. The fixture
 * builds one small tree that mixes active, inactive and disabled parts, and the tests compare the
 * visiting order, the effect of the inactive flag, the typed form and stopping early. Results are
 * turned into short strings so that a whole walk can be compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/object/subtree.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

// Two separate types, so that a dynamic_cast can tell them apart and the typed listing has
// something to leave out.
class Tag : public LiveComponent {};
class OtherTag : public LiveComponent {};

// Name of each component's object, with a mark for its kind: "a:T" Transform, "a:1" Tag,
// "a:2" OtherTag.
std::vector<std::string> Describe(const std::vector<Component*>& list) {
    std::vector<std::string> out;
    for (Component* c : list) {
        // Whatever is neither a Transform nor a Tag is marked "2", so a new component kind in the
        // tree needs its own mark here.
        const char* kind = dynamic_cast<Transform*>(c) ? "T" : dynamic_cast<Tag*>(c) ? "1" : "2";
        out.push_back(c->sceneObject()->name() + ":" + kind);
    }
    return out;
}

class SubtreeTest : public testing::Test {
protected:
    // root
    //   a       (Tag, OtherTag)
    //     a1    (Tag)
    //   b       (inactive; OtherTag)
    //     b1    (Tag)
    //   c       (Tag, disabled)
    void SetUp() override {
        root = SceneObject::Create("root");
        root->AddComponent<OtherTag>();
        a = Child("a", root);
        a->AddComponent<Tag>();
        a->AddComponent<OtherTag>();
        Child("a1", a)->AddComponent<Tag>();
        b = Child("b", root);
        b->AddComponent<OtherTag>();
        Child("b1", b)->AddComponent<Tag>();
        // Only b itself is switched off. b1 keeps its own active flag and is inactive through its
        // parent, which the tests below rely on.
        b->SetActive(false);
        c = Child("c", root);
        // Disabled is not inactive: this Tag is listed even when inactive objects are left out.
        c->AddComponent<Tag>()->set_enabled(false);
    }
    // Children are listed in the order they are attached, so the order of the calls in SetUp fixes
    // the expected lists.
    SceneObject* Child(const char* name, SceneObject* parent) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    Player player;
    SceneObject* root = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    SceneObject* c = nullptr;
};

// Leaving out inactive objects skips b together with b1, four components, and leaves 9 of the 13.
TEST_F(SubtreeTest, PreOrderOwnComponentsThenChildrenInSiblingOrder) {
    struct Case {
        const char* name;
        bool includeInactive;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"active only", false,
         {"root:T", "root:2", "a:T", "a:1", "a:2", "a1:T", "a1:1", "c:T", "c:1"}},
        {"inactive included", true,
         {"root:T", "root:2", "a:T", "a:1", "a:2", "a1:T", "a1:1", "b:T", "b:2", "b1:T", "b1:1", "c:T", "c:1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Describe(ComponentsInSubtree(root, k.includeInactive)), k.expected);
    }
}

TEST_F(SubtreeTest, TypedListsSiblingMovesAndInactiveRoots) {
    std::vector<std::string> tags;
    for (Tag* t : ComponentsInSubtree<Tag>(root, true)) tags.push_back(t->sceneObject()->name());
    EXPECT_EQ(tags, (std::vector<std::string>{"a", "a1", "b1", "c"}));

    c->transform()->MoveToFront();  // sibling order, not creation order
    // The root has no Tag of its own, so the first one found belongs to its first child, now c.
    EXPECT_EQ(ComponentsInSubtree<Tag>(root).front()->sceneObject(), c);

    // A subtree below an inactive object, or an inactive root itself.
    SceneObject* b1 = b->transform()->GetChild(0)->sceneObject();
    // The check looks at the parents too: b1 is asked for directly, yet yields nothing because b
    // is off. With inactive objects included it gives its Transform and its Tag.
    EXPECT_TRUE(ComponentsInSubtree(b1, false).empty());
    EXPECT_EQ(ComponentsInSubtree(b1, true).size(), 2u);
    EXPECT_TRUE(ComponentsInSubtree(b, false).empty());

    EXPECT_TRUE(ComponentsInSubtree(nullptr, true).empty());
    // Destroyed, with its memory still held as it is while engine code runs.
    detail::CallScope held;
    SceneObject* gone = SceneObject::Create("gone");
    Object::DestroyNow(gone);
    EXPECT_TRUE(ComponentsInSubtree(gone, true).empty());
}

TEST_F(SubtreeTest, VisitStopsWhenAsked) {
    int seen = 0;
    // The visitor returns true to go on. It does so for the first three components and false at
    // the fourth, so the other nine are not visited.
    ForEachComponentInSubtree(root, true, [&](Component*) { return ++seen < 4; });
    EXPECT_EQ(seen, 4);
}

}  // namespace
}  // namespace engine
