#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

std::vector<std::string>* g_calls = nullptr;

// Records its hooks as "<object>.<Hook>".
class Recorder : public Cloneable<Recorder> {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnLevelWasLoaded(int level) override { Note("OnLevelWasLoaded" + std::to_string(level)); }
    int value = 0;

private:
    void Note(const std::string& hook) {
        if (g_calls) g_calls->push_back(name() + "." + hook);
    }
};

class Plain : public Behaviour {};

class ObjectTest : public testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
    Player player;
};

TEST_F(ObjectTest, AddComponentRunsAwakeThenOnEnableAndKeepsCreationOrder) {
    GameObject* go = GameObject::Create("a");
    ASSERT_NE(go->transform(), nullptr);
    EXPECT_EQ(go->GetComponentAtIndex(0), go->transform());
    auto* r = go->AddComponent<Recorder>();
    auto* p = go->AddComponent<Plain>();
    EXPECT_EQ(go->GetComponentAtIndex(1), r);
    EXPECT_EQ(go->GetComponentAtIndex(2), p);
    EXPECT_EQ(go->GetComponent<Behaviour>(), r);
    EXPECT_EQ(go->GetComponents<Behaviour>().size(), 2u);
    EXPECT_EQ(r->transform(), go->transform());
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    player.Step(0.02f);
    EXPECT_EQ(calls.back(), "a.Start");
}

TEST_F(ObjectTest, InactiveObjectWaitsForActivationAndDisabledBehaviourForEnable) {
    GameObject* go = GameObject::Create("b");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    calls.clear();
    r->set_enabled(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.OnDisable"}));
    player.Step(0.02f);  // never started while disabled
    EXPECT_EQ(calls.size(), 1u);
    r->set_enabled(true);
    player.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.OnDisable", "b.OnEnable", "b.Start"}));
}

TEST_F(ObjectTest, RefsReadNullAfterDestroyAtEndOfFrameAndAfterDestroyImmediate) {
    GameObject* a = GameObject::Create("a");
    Ref<Recorder> ra = a->AddComponent<Recorder>();
    Ref<GameObject> child = GameObject::Create("child");
    child->transform()->SetParent(a->transform());
    Ref<GameObject> refA = a;
    int id = a->GetInstanceID();

    Object::Destroy(a);
    EXPECT_TRUE(refA);  // still there until the frame ends
    player.Step(0.02f);
    EXPECT_FALSE(refA);
    EXPECT_TRUE(refA == nullptr);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(child);  // children go with their parent
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a.OnDestroy"), calls.end());

    GameObject* b = GameObject::Create("b");
    EXPECT_GT(b->GetInstanceID(), id);  // ids are never reused
    Ref<GameObject> refB = b;
    Object::DestroyImmediate(b);
    EXPECT_FALSE(refB);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
}

TEST_F(ObjectTest, DestroyCallsOnDisableBeforeOnDestroyChildrenFirst) {
    GameObject* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>();
    GameObject* kid = GameObject::Create("k");
    kid->AddComponent<Recorder>();
    kid->transform()->SetParent(parent->transform());
    calls.clear();
    Object::DestroyImmediate(parent);
    EXPECT_EQ(calls, (std::vector<std::string>{"k.OnDisable", "p.OnDisable", "k.OnDestroy", "p.OnDestroy"}));
}

TEST_F(ObjectTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* go = GameObject::Create("c");
    Ref<Recorder> r = go->AddComponent<Recorder>();
    Object::DestroyImmediate(r.get());
    EXPECT_FALSE(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(go->componentCount(), 1u);
    // The transform cannot go on its own.
    LogCapture log;
    Object::DestroyImmediate(go->transform());
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(ObjectTest, FindByNamePathTagAndType) {
    GameObject* ui = GameObject::Create("UI");
    GameObject* panel = GameObject::Create("Panel");
    GameObject* button = GameObject::Create("Button");
    panel->transform()->SetParent(ui->transform());
    button->transform()->SetParent(panel->transform());
    button->set_tag("Player");
    button->AddComponent<Recorder>();

    EXPECT_EQ(GameObject::Find("Button"), button);
    EXPECT_EQ(GameObject::Find("UI/Panel/Button"), button);
    EXPECT_EQ(GameObject::Find("/UI/Panel"), panel);
    EXPECT_EQ(GameObject::Find("Panel/Button"), nullptr);  // paths start at a root
    EXPECT_EQ(GameObject::Find("UI/Missing"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), button);
    EXPECT_EQ(FindObjectOfType<Recorder>(), button->GetComponent<Recorder>());
    EXPECT_EQ(ui->GetComponentInChildren<Recorder>(), button->GetComponent<Recorder>());
    EXPECT_EQ(button->GetComponentInParent<Transform>(), button->transform());

    panel->SetActive(false);  // inactive objects are not found by default
    EXPECT_EQ(GameObject::Find("Button"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(ui->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(FindObjectsOfType<Transform>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Transform>(true).size(), 3u);
}

TEST_F(ObjectTest, LayerStaysInRange) {
    GameObject* go = GameObject::Create();
    EXPECT_EQ(go->name(), "GameObject");
    LogCapture log;
    go->set_layer(31);
    go->set_layer(32);
    go->set_layer(-1);
    EXPECT_EQ(go->layer(), 31);
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST_F(ObjectTest, SceneLoadKeepsOnlyKeptObjectsAndSendsLevelLoaded) {
    SceneManager::AddScene("boot", [] { GameObject::Create("Boot")->AddComponent<Recorder>(); });
    SceneManager::AddScene("town", [] { GameObject::Create("Town")->AddComponent<Recorder>(); });
    SceneManager::LoadScene(0);
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<Recorder>();
    GameObject* keptChild = GameObject::Create("KeptChild");
    keptChild->transform()->SetParent(keeper->transform());
    DontDestroyOnLoad(keptChild->transform());  // keeps its whole root
    Ref<GameObject> boot = GameObject::Find("Boot");
    ASSERT_TRUE(boot);
    calls.clear();

    SceneManager::LoadScene("town");
    EXPECT_FALSE(boot);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper/KeptChild"), nullptr);
    EXPECT_NE(GameObject::Find("Town"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "town");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(keeper->scene().buildIndex(), -1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Boot.OnDisable", "Boot.OnDestroy", "Town.Awake", "Town.OnEnable",
                                               "Keeper.OnLevelWasLoaded1", "Town.OnLevelWasLoaded1"}));
    LogCapture log;
    SceneManager::LoadScene(7);
    SceneManager::LoadScene("nowhere");
    EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST_F(ObjectTest, SceneLoadDuringAFrameWaitsForTheEndOfTheFrame) {
    SceneManager::AddScene("one", [] {});
    Ref<GameObject> go = GameObject::Create("old");
    struct Loader : Behaviour {
        void Update() override { SceneManager::LoadScene(0); }
    };
    go->AddComponent<Loader>();
    player.Step(0.02f);
    EXPECT_FALSE(go);
}

TEST_F(ObjectTest, InstantiateCopiesComponentsChildrenAndState) {
    GameObject* original = GameObject::Create("Orc");
    original->set_tag("Enemy");
    original->set_layer(8);
    original->transform()->set_position({1, 2, 3});
    original->AddComponent<Recorder>()->value = 42;
    original->AddComponent<Plain>();  // cannot be copied: left out with a line
    GameObject* weapon = GameObject::Create("Weapon");
    weapon->transform()->SetParent(original->transform());
    weapon->transform()->set_localPosition({0, 1, 0});
    weapon->SetActive(false);
    calls.clear();

    LogCapture log;
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Orc(Clone)");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 8);
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    ASSERT_NE(copy->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(copy->GetComponent<Recorder>(), original->GetComponent<Recorder>());
    EXPECT_EQ(copy->GetComponent<Recorder>()->value, 42);
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    ASSERT_EQ(copy->transform()->childCount(), 1);
    GameObject* copiedWeapon = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copiedWeapon->name(), "Weapon");
    EXPECT_FALSE(copiedWeapon->activeSelf());
    EXPECT_EQ(copiedWeapon->transform()->position(), Vector3(1, 3, 3));
    EXPECT_EQ(calls, (std::vector<std::string>{"Orc(Clone).Awake", "Orc(Clone).OnEnable"}));

    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->set_position({10, 0, 0});
    auto* viaComponent = Instantiate(original->GetComponent<Recorder>(), holder->transform());
    ASSERT_NE(viaComponent, nullptr);
    EXPECT_EQ(viaComponent->transform()->parent(), holder->transform());
    EXPECT_EQ(viaComponent->transform()->position(), Vector3(11, 2, 3));  // keeps local placement
    EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr)), nullptr);
}

TEST_F(ObjectTest, TransformHierarchyWithAndWithoutKeepingWorldPlacement) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->set_position({10, 0, 0});
    parent->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->set_localScale({2, 2, 2});

    GameObject* a = GameObject::Create("a");
    a->transform()->set_position({10, 0, 5});
    a->transform()->SetParent(parent->transform());  // keeps world placement
    EXPECT_EQ(a->transform()->position(), Vector3(10, 0, 5));
    EXPECT_EQ(a->transform()->localPosition(), Vector3(-2.5f, 0, 0));
    EXPECT_EQ(a->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(a->transform()->lossyScale(), Vector3(1, 1, 1));
    EXPECT_NEAR(a->transform()->localEulerAngles().y, 270.0f, 1e-3f);

    GameObject* b = GameObject::Create("b");
    b->transform()->set_localPosition({0, 0, 1});
    b->transform()->SetParent(parent->transform(), false);  // keeps local values
    EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 0, 1));
    EXPECT_EQ(b->transform()->position(), Vector3(12, 0, 0));
    EXPECT_EQ(b->transform()->forward(), Vector3::right());
    EXPECT_EQ(parent->transform()->TransformPoint({0, 0, 1}), Vector3(12, 0, 0));
    EXPECT_EQ(parent->transform()->InverseTransformPoint({12, 0, 0}), Vector3(0, 0, 1));
    EXPECT_EQ(parent->transform()->TransformDirection(Vector3::forward()), Vector3::right());

    // Children in order; sibling index moves them.
    EXPECT_EQ(parent->transform()->childCount(), 2);
    EXPECT_EQ(parent->transform()->GetChild(0), a->transform());
    EXPECT_EQ(parent->transform()->GetChild(5), nullptr);
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(parent->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(parent->transform()->Find("b"), b->transform());
    EXPECT_EQ(a->transform()->root(), parent->transform());

    // A cycle is refused.
    LogCapture log;
    parent->transform()->SetParent(b->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);

    // Back to the root keeping the world placement.
    a->transform()->SetParent(nullptr);
    EXPECT_EQ(a->transform()->position(), Vector3(10, 0, 5));
    EXPECT_EQ(a->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(ObjectTest, ParentActivityPropagatesToChildren) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->AddComponent<Recorder>();
    child->transform()->SetParent(parent->transform());
    calls.clear();
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
    GameObject* other = GameObject::Create("o");
    child->transform()->SetParent(other->transform());  // moving under an active parent enables it
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(calls.back(), "c.OnEnable");
}

TEST_F(ObjectTest, TransformTranslateRotateLookAt) {
    Transform* t = GameObject::Create("t")->transform();
    t->set_rotation(Quaternion::Euler(0, 90, 0));
    t->Translate({0, 0, 1});
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
    t->Translate({0, 0, 1}, Space::World);
    EXPECT_EQ(t->position(), Vector3(1, 0, 1));
    t->Rotate({0, 90, 0});
    EXPECT_NEAR(t->eulerAngles().y, 180.0f, 1e-3f);
    t->LookAt(Vector3(1, 0, 11));
    EXPECT_EQ(t->forward(), Vector3::forward());
    t->RotateAround(Vector3::zero(), Vector3::up(), 90);
    EXPECT_EQ(t->position(), Vector3(1, 0, -1));
}

}  // namespace
}  // namespace engine
