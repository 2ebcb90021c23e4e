/*
 * Drives scene objects, components and transforms through creation, activation, search, copying,
 * scene loads and destruction, and checks the order of the hooks as well as the end state. A
 * recording component writes its hooks through a global pointer into a list owned by the fixture,
 * so a test clears that list when it wants to compare just the hooks of the next action. The
 * fixture also owns a player, and stepping it runs what waits for a frame, such as Start and
 * deferred destruction. Object names matter because they prefix the recorded lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

// Null outside a running test. The vector belongs to the fixture, so hooks that run after TearDown
// are dropped instead of being written to it.
std::vector<std::string>* g_calls = nullptr;

// Records its hooks as "<object>.<Hook>".
class Recorder : public Cloneable<Recorder> {
public:
    void OnCreated() override { Note("OnCreated"); }
    void OnActivated() override { Note("OnActivated"); }
    void Start() override { Note("Start"); }
    void OnDeactivated() override { Note("OnDeactivated"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The level number is joined on without a separator, so level 1 is recorded as
    // "OnLevelWasLoaded1".
    void OnLevelWasLoaded(int level) override { Note("OnLevelWasLoaded" + std::to_string(level)); }
    // State with no hook of its own; the copy test sets it to 42 and reads it back from the clone.
    int value = 0;

private:
    // The name is read when the hook runs, so a clone's hooks already show the name it was given,
    // as in "Orc copy.OnCreated".
    void Note(const std::string& hook) {
        if (g_calls) g_calls->push_back(name() + "." + hook);
    }
};

// Derives from LiveComponent directly and not from Cloneable, which makes it the component that
// Instantiate has to leave out.
class Plain : public LiveComponent {};

class ObjectTest : public testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    // Runs before the fixture's members are destroyed, so hooks fired while the player goes away
    // find a null pointer.
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
    Player player;
};

TEST_F(ObjectTest, AddComponentRunsOnCreatedThenOnActivatedAndKeepsCreationOrder) {
    SceneObject* go = SceneObject::Create("a");
    ASSERT_NE(go->transform(), nullptr);
    // The transform takes index 0 from the start, so added components count from 1.
    EXPECT_EQ(go->ComponentAt(0), go->transform());
    auto* r = go->AddComponent<Recorder>();
    auto* p = go->AddComponent<Plain>();
    EXPECT_EQ(go->ComponentAt(1), r);
    EXPECT_EQ(go->ComponentAt(2), p);
    // A lookup by base type returns the first match in creation order. The transform is not a
    // LiveComponent, hence two matches below and not three.
    EXPECT_EQ(go->GetComponent<LiveComponent>(), r);
    EXPECT_EQ(go->GetComponents<LiveComponent>().size(), 2u);
    EXPECT_EQ(r->transform(), go->transform());
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnCreated", "a.OnActivated"}));
    // Start is not part of AddComponent; it waits for the next step.
    player.Step(0.02f);
    EXPECT_EQ(calls.back(), "a.Start");
}

TEST_F(ObjectTest, InactiveObjectWaitsForActivationAndDisabledComponentForActivation) {
    SceneObject* go = SceneObject::Create("b");
    // Must come before AddComponent. On an active object OnCreated would run at once and there
    // would be nothing left to wait for.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.OnCreated", "b.OnActivated"}));
    calls.clear();
    r->set_enabled(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.OnDeactivated"}));
    player.Step(0.02f);  // never started while disabled
    // Still just the OnDeactivated from above, so the step added neither Start nor anything else.
    EXPECT_EQ(calls.size(), 1u);
    r->set_enabled(true);
    player.Step(0.02f);
    // Start was held back by the disabled state, not lost: it follows the second activation.
    EXPECT_EQ(calls, (std::vector<std::string>{"b.OnDeactivated", "b.OnActivated", "b.Start"}));
}

TEST_F(ObjectTest, RefsReadNullAfterDestroyAtEndOfFrameAndAfterDestroyImmediate) {
    SceneObject* a = SceneObject::Create("a");
    Ref<Recorder> ra = a->AddComponent<Recorder>();
    Ref<SceneObject> child = SceneObject::Create("child");
    child->transform()->SetParent(a->transform());
    Ref<SceneObject> refA = a;
    // Saved as a plain number because the raw pointer must not be read once the step has destroyed
    // the object.
    int id = a->instanceId();

    Object::Destroy(a);
    EXPECT_TRUE(refA);  // still there until the frame ends
    player.Step(0.02f);
    EXPECT_FALSE(refA);
    EXPECT_TRUE(refA == nullptr);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(child);  // children go with their parent
    // Searches the list instead of comparing it whole, as creation and activation hooks are in it
    // too.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a.OnDestroy"), calls.end());

    SceneObject* b = SceneObject::Create("b");
    EXPECT_GT(b->instanceId(), id);  // ids are never reused
    Ref<SceneObject> refB = b;
    Object::DestroyNow(b);
    EXPECT_FALSE(refB);
    EXPECT_EQ(SceneObject::Find("b"), nullptr);
}

TEST_F(ObjectTest, DestroyCallsOnDeactivatedBeforeOnDestroyChildrenFirst) {
    SceneObject* parent = SceneObject::Create("p");
    parent->AddComponent<Recorder>();
    SceneObject* kid = SceneObject::Create("k");
    kid->AddComponent<Recorder>();
    kid->transform()->SetParent(parent->transform());
    // Drops the creation hooks so the comparison below covers destruction alone.
    calls.clear();
    Object::DestroyNow(parent);
    // Two passes over the tree, children first in both: the whole tree is deactivated before the
    // first OnDestroy. Destroying kid completely before parent would give k, k, p, p instead.
    EXPECT_EQ(calls, (std::vector<std::string>{"k.OnDeactivated", "p.OnDeactivated", "k.OnDestroy", "p.OnDestroy"}));
}

TEST_F(ObjectTest, DestroyingOneComponentKeepsTheObject) {
    SceneObject* go = SceneObject::Create("c");
    Ref<Recorder> r = go->AddComponent<Recorder>();
    Object::DestroyNow(r.get());
    EXPECT_FALSE(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // The one component left is the transform.
    EXPECT_EQ(go->componentCount(), 1u);
    // The transform cannot go on its own.
    LogCapture log;
    // Refused with one logged error, and the object keeps its transform.
    Object::DestroyNow(go->transform());
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(ObjectTest, FindByNamePathTagAndType) {
    SceneObject* ui = SceneObject::Create("UI");
    SceneObject* panel = SceneObject::Create("Panel");
    SceneObject* button = SceneObject::Create("Button");
    panel->transform()->SetParent(ui->transform());
    button->transform()->SetParent(panel->transform());
    button->set_tag("Player");
    button->AddComponent<Recorder>();

    EXPECT_EQ(SceneObject::Find("Button"), button);
    EXPECT_EQ(SceneObject::Find("UI/Panel/Button"), button);
    EXPECT_EQ(SceneObject::Find("/UI/Panel"), panel);
    EXPECT_EQ(SceneObject::Find("Panel/Button"), nullptr);  // paths start at a root
    EXPECT_EQ(SceneObject::Find("UI/Missing"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), button);
    EXPECT_EQ(FindComponent<Recorder>(), button->GetComponent<Recorder>());
    EXPECT_EQ(ui->FindInSubtree<Recorder>(), button->GetComponent<Recorder>());
    // The search upwards begins at the object itself, so Button finds its own transform and not
    // Panel's.
    EXPECT_EQ(button->FindInParents<Transform>(), button->transform());

    // Button's own flag stays set; it is hidden because an ancestor is inactive.
    panel->SetActive(false);  // inactive objects are not found by default
    EXPECT_EQ(SceneObject::Find("Button"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), nullptr);
    EXPECT_EQ(FindComponent<Recorder>(), nullptr);
    EXPECT_NE(FindComponent<Recorder>(true), nullptr);
    EXPECT_EQ(ui->FindInSubtree<Recorder>(), nullptr);
    EXPECT_NE(ui->FindInSubtree<Recorder>(true), nullptr);
    // With Panel off, UI has the one transform still active in the tree. Including inactive
    // objects gives UI, Panel and Button, three in all.
    EXPECT_EQ(FindComponents<Transform>().size(), 1u);
    EXPECT_EQ(FindComponents<Transform>(true).size(), 3u);
}

TEST_F(ObjectTest, LayerStaysInRange) {
    SceneObject* go = SceneObject::Create();
    EXPECT_EQ(go->name(), "SceneObject");
    LogCapture log;
    go->set_layer(31);
    // 32 and -1 lie just outside 0 to 31. Both are logged as errors and leave the earlier 31 in
    // place, with no clamping or wrapping.
    go->set_layer(32);
    go->set_layer(-1);
    EXPECT_EQ(go->layer(), 31);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(ObjectTest, SceneLoadKeepsOnlyKeptObjectsAndSendsLevelLoaded) {
    // Scenes are numbered in the order they are added: "boot" is 0 and "town" is 1, the level
    // number that the hooks report later.
    Scenes::AddScene("boot", [] { SceneObject::Create("Boot")->AddComponent<Recorder>(); });
    Scenes::AddScene("town", [] { SceneObject::Create("Town")->AddComponent<Recorder>(); });
    Scenes::LoadScene(0);
    SceneObject* keeper = SceneObject::Create("Keeper");
    keeper->AddComponent<Recorder>();
    SceneObject* keptChild = SceneObject::Create("KeptChild");
    keptChild->transform()->SetParent(keeper->transform());
    KeepAcrossLoads(keptChild->transform());  // keeps its whole root
    // Held as a Ref so that it can be tested after the load has destroyed the object.
    Ref<SceneObject> boot = SceneObject::Find("Boot");
    ASSERT_TRUE(boot);
    calls.clear();

    Scenes::LoadScene("town");
    EXPECT_FALSE(boot);
    EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
    EXPECT_NE(SceneObject::Find("Keeper/KeptChild"), nullptr);
    EXPECT_NE(SceneObject::Find("Town"), nullptr);
    EXPECT_EQ(Scenes::Active().name(), "town");
    EXPECT_EQ(Scenes::Active().listIndex(), 1);
    // A kept object no longer belongs to a listed scene, which shows as index -1.
    EXPECT_EQ(keeper->scene().listIndex(), -1);
    // The old scene is torn down before the new one is built, and the level hook comes last, for
    // kept and new objects alike. Keeper has no OnDestroy or second OnCreated here, so it was
    // carried over and not rebuilt.
    EXPECT_EQ(calls, (std::vector<std::string>{"Boot.OnDeactivated", "Boot.OnDestroy", "Town.OnCreated", "Town.OnActivated",
                                               "Keeper.OnLevelWasLoaded1", "Town.OnLevelWasLoaded1"}));
    LogCapture log;
    // An unknown index and an unknown name are each answered with one logged error.
    Scenes::LoadScene(7);
    Scenes::LoadScene("nowhere");
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(ObjectTest, SceneLoadDuringAFrameWaitsForTheEndOfTheFrame) {
    Scenes::AddScene("one", [] {});
    Ref<SceneObject> go = SceneObject::Create("old");
    struct Loader : LiveComponent {
        // Asks for the load from inside the frame, while the object running this very Update
        // belongs to the scene being replaced.
        void Update() override { Scenes::LoadScene(0); }
    };
    go->AddComponent<Loader>();
    player.Step(0.02f);
    EXPECT_FALSE(go);
}

TEST_F(ObjectTest, InstantiateCopiesComponentsChildrenAndState) {
    SceneObject* original = SceneObject::Create("Orc");
    original->set_tag("Enemy");
    original->set_layer(8);
    original->transform()->set_position({1, 2, 3});
    original->AddComponent<Recorder>()->value = 42;
    original->AddComponent<Plain>();  // cannot be copied: left out with a line
    SceneObject* weapon = SceneObject::Create("Weapon");
    weapon->transform()->SetParent(original->transform());
    // Set after parenting, so it is an offset from Orc: (1, 2, 3) plus (0, 1, 0) gives the world
    // position (1, 3, 3) checked on the copy.
    weapon->transform()->set_localPosition({0, 1, 0});
    weapon->SetActive(false);
    calls.clear();

    LogCapture log;
    SceneObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Orc copy");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 8);
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    ASSERT_NE(copy->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(copy->GetComponent<Recorder>(), original->GetComponent<Recorder>());
    EXPECT_EQ(copy->GetComponent<Recorder>()->value, 42);
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    // One warning, for the Plain component that was left out.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    SceneObject* copiedWeapon = copy->transform()->GetChild(0)->sceneObject();
    EXPECT_EQ(copiedWeapon->name(), "Weapon");
    EXPECT_FALSE(copiedWeapon->activeOwn());
    EXPECT_EQ(copiedWeapon->transform()->position(), Vector3(1, 3, 3));
    // The copy runs its own creation hooks, and the original records nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"Orc copy.OnCreated", "Orc copy.OnActivated"}));

    SceneObject* holder = SceneObject::Create("Holder");
    holder->transform()->set_position({10, 0, 0});
    // Copying through a component clones its whole object and returns the matching component of
    // the clone. The local position (1, 2, 3) under a holder at (10, 0, 0) becomes (11, 2, 3) in
    // the world.
    auto* viaComponent = Instantiate(original->GetComponent<Recorder>(), holder->transform());
    ASSERT_NE(viaComponent, nullptr);
    EXPECT_EQ(viaComponent->transform()->parent(), holder->transform());
    EXPECT_EQ(viaComponent->transform()->position(), Vector3(11, 2, 3));  // keeps local placement
    EXPECT_EQ(Instantiate(static_cast<SceneObject*>(nullptr)), nullptr);
}

TEST_F(ObjectTest, TransformHierarchyWithAndWithoutKeepingWorldPlacement) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform()->set_position({10, 0, 0});
    parent->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    // With this parent, a local point is doubled, turned so that +Z becomes +X, then moved by 10
    // along X. The numbers below follow from that.
    parent->transform()->set_localScale({2, 2, 2});

    SceneObject* a = SceneObject::Create("a");
    a->transform()->set_position({10, 0, 5});
    a->transform()->SetParent(parent->transform());  // keeps world placement
    EXPECT_EQ(a->transform()->position(), Vector3(10, 0, 5));
    // The world offset (0, 0, 5) turns back to (-5, 0, 0) and halves to (-2.5, 0, 0). The scale
    // halves too, and the yaw becomes -90, read as 270.
    EXPECT_EQ(a->transform()->localPosition(), Vector3(-2.5f, 0, 0));
    EXPECT_EQ(a->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(a->transform()->worldScale(), Vector3(1, 1, 1));
    EXPECT_NEAR(a->transform()->localEuler().y, 270.0f, 1e-3f);

    SceneObject* b = SceneObject::Create("b");
    b->transform()->set_localPosition({0, 0, 1});
    b->transform()->SetParent(parent->transform(), false);  // keeps local values
    EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 0, 1));
    // Local (0, 0, 1) doubles to 2, turns onto +X and lands at 10 + 2 = 12.
    EXPECT_EQ(b->transform()->position(), Vector3(12, 0, 0));
    EXPECT_EQ(b->transform()->forward(), Vector3::right());
    EXPECT_EQ(parent->transform()->PointToWorld({0, 0, 1}), Vector3(12, 0, 0));
    EXPECT_EQ(parent->transform()->PointToLocal({12, 0, 0}), Vector3(0, 0, 1));
    // A direction is turned but not scaled, so it keeps length 1 under the doubled parent.
    EXPECT_EQ(parent->transform()->DirectionToWorld(Vector3::forward()), Vector3::right());

    // Children in order; sibling index moves them.
    EXPECT_EQ(parent->transform()->childCount(), 2);
    EXPECT_EQ(parent->transform()->GetChild(0), a->transform());
    // An index past the last child gives null.
    EXPECT_EQ(parent->transform()->GetChild(5), nullptr);
    b->transform()->set_siblingIndex(0);
    EXPECT_EQ(parent->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->siblingIndex(), 1);
    EXPECT_EQ(parent->transform()->Find("b"), b->transform());
    EXPECT_EQ(a->transform()->root(), parent->transform());

    // A cycle is refused.
    LogCapture log;
    // b is already a child of parent, so this would close a loop. The call logs an error and
    // leaves parent at the root.
    parent->transform()->SetParent(b->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    // Back to the root keeping the world placement.
    a->transform()->SetParent(nullptr);
    EXPECT_EQ(a->transform()->position(), Vector3(10, 0, 5));
    // Leaving the doubled parent turns the local scale 0.5 back into 1, so the world size did not
    // change.
    EXPECT_EQ(a->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(ObjectTest, ParentActivityPropagatesToChildren) {
    SceneObject* parent = SceneObject::Create("p");
    SceneObject* child = SceneObject::Create("c");
    child->AddComponent<Recorder>();
    child->transform()->SetParent(parent->transform());
    calls.clear();
    parent->SetActive(false);
    // The child's own flag is untouched by its parent; the state in the tree combines both. That
    // is why the move under an active parent below activates it without a SetActive call.
    EXPECT_TRUE(child->activeOwn());
    EXPECT_FALSE(child->activeInTree());
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDeactivated"}));
    SceneObject* other = SceneObject::Create("o");
    child->transform()->SetParent(other->transform());  // moving under an active parent enables it
    EXPECT_TRUE(child->activeInTree());
    EXPECT_EQ(calls.back(), "c.OnActivated");
}

TEST_F(ObjectTest, TransformTranslateRotateLookAt) {
    Transform* t = SceneObject::Create("t")->transform();
    t->set_rotation(Quaternion::Euler(0, 90, 0));
    // Moves along the object's own axes by default: with a yaw of 90 its forward is +X.
    t->Translate({0, 0, 1});
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
    t->Translate({0, 0, 1}, RelativeTo::World);
    EXPECT_EQ(t->position(), Vector3(1, 0, 1));
    t->Rotate({0, 90, 0});
    EXPECT_NEAR(t->euler().y, 180.0f, 1e-3f);
    t->LookAt(Vector3(1, 0, 11));
    EXPECT_EQ(t->forward(), Vector3::forward());
    // A quarter turn about the vertical axis through the origin takes +Z to +X and +X to -Z, so
    // (1, 0, 1) goes to (1, 0, -1).
    t->Orbit(Vector3::zero(), Vector3::up(), 90);
    EXPECT_EQ(t->position(), Vector3(1, 0, -1));
}

}  // namespace
}  // namespace engine
