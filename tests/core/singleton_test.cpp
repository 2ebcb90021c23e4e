/*
 * Checks two singleton bases, one living as a component on a scene object and one held by shared
 * pointer, then the shortening of type names and the language suffix. The probe classes count Init
 * and Dispose in static counters that outlast their instances, so SetUp zeroes them before a test
 * runs. The component tests need a live player, and some also step it, since object destruction
 * waits for the end of a frame. The language tests work on stored user data in a scratch folder
 * and reset the cached settings around themselves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/settings/define.h"
#include "core/routines/mono_singleton.h"
#include "core/routines/singleton.h"
#include "core/store/user_data.h"
#include "engine/device/application.h"
#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/runtime/player.h"
#include "tests/support/scratch_folder.h"

namespace vorne_test {
namespace {

struct Counter {
    int inits = 0, disposes = 0;
};

class Probe : public vorne::MonoSingleton<Probe> {
public:
    static inline Counter counts;
    void Init() override { ++counts.inits; }
    void Dispose() override { ++counts.disposes; }
};

class Plain : public vorne::Singleton<Plain> {
public:
    static inline Counter counts;
    void Init() override { ++counts.inits; }
    void Dispose() override { ++counts.disposes; }
};

class Singletons : public ::testing::Test {
protected:
    std::unique_ptr<engine::Player> player = std::make_unique<engine::Player>();
    void SetUp() override {
        Probe::counts = {};
        Plain::counts = {};
        // Plain's instance is static and would carry over from an earlier test; Init would then
        // not run again and the counts would be off. Release calls no Dispose, so the counters
        // just zeroed stay at zero.
        Plain::Release();
    }
    void TearDown() override { player.reset(); }
};

TEST_F(Singletons, MonoSingletonCreatesNamedObjectAtRootWithoutUnit) {
    Probe* p = Probe::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sceneObject()->name(), "Probe");
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_EQ(Probe::Instance(), p);
    EXPECT_EQ(Probe::counts.inits, 1);
}

TEST_F(Singletons, MonoSingletonGoesUnderUnit) {
    // The parent is looked up when the instance is created, so Unit has to exist before the first
    // Instance call.
    engine::SceneObject* unit = engine::SceneObject::Create("Unit");
    Probe* p = Probe::Instance();
    EXPECT_EQ(p->transform()->parent(), unit->transform());
}

TEST_F(Singletons, SecondComponentInitsButInstanceKeepsTheFirst) {
    Probe* first = engine::SceneObject::Create("a")->AddComponent<Probe>();
    Probe* second = engine::SceneObject::Create("b")->AddComponent<Probe>();
    // Init runs per component, not per singleton, so the second one counts although it does not
    // become the instance.
    EXPECT_EQ(Probe::counts.inits, 2);
    EXPECT_EQ(Probe::Instance(), first);
    // Both survive a scene load.
    engine::Scenes::ClearList();
    engine::Scenes::AddScene("next", [] {});
    // Index 0 is "next", because the list was emptied before the scene was added.
    engine::Scenes::LoadScene(0);
    player->Step(0.02f);
    EXPECT_EQ(Probe::Instance(), first);
    // A Ref compares equal to null once its object is destroyed, which a raw pointer would not
    // show.
    EXPECT_FALSE(engine::Ref<Probe>(second) == nullptr);
}

TEST_F(Singletons, DestroySelfDisposesAndTheNextInstanceIsNew) {
    Probe* first = Probe::Instance();
    engine::Ref<Probe> ref(first);
    first->DestroySelf();
    // Dispose has already run inside DestroySelf, a step ahead of the actual destruction.
    EXPECT_EQ(Probe::counts.disposes, 1);
    player->Step(0.02f);  // destruction at the end of the frame
    EXPECT_TRUE(ref == nullptr);
    Probe* next = Probe::Instance();
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(Probe::counts.inits, 2);
}

TEST_F(Singletons, ReleaseForgetsWithoutDispose) {
    // Keeping `a` holds the first object alive, so the second cannot land on the same address and
    // make the comparison below fail by chance.
    std::shared_ptr<Plain> a = Plain::Instance();
    EXPECT_EQ(Plain::Instance(), a);
    Plain::Release();
    std::shared_ptr<Plain> b = Plain::Instance();
    EXPECT_NE(a, b);
    EXPECT_EQ(Plain::counts.inits, 2);
    EXPECT_EQ(Plain::counts.disposes, 0);
}

TEST(ShortTypeName, DropsNamespacesAndArguments) {
    EXPECT_EQ(vorne::ShortTypeName(typeid(Probe)), "Probe");
    EXPECT_EQ(vorne::ShortTypeName(typeid(vorne::MonoSingleton<Probe>)), "MonoSingleton");
}

class Lan : public ::testing::Test {
protected:
    ScratchFolder persistent{"lan"};
    void SetUp() override {
        engine::Application::SetWritableFolder(persistent.path().string());
        vorne::Define::Reset();
        vorne::Define::EnsureInitialized();
        vorne::UserData::Init();
    }
    void TearDown() override { vorne::Define::Reset(); }
};

TEST_F(Lan, CnIsEmptyOtherCodesArePrefixed) {
    vorne::UserData::SetString("LanStr", "cn");
    EXPECT_EQ(vorne::Define::lan(), "");
    // The suffix is cached after the first read, so it takes a reset before the new code can show.
    vorne::Define::Reset();
    vorne::Define::EnsureInitialized();
    vorne::UserData::SetString("LanStr", "en");
    EXPECT_EQ(vorne::Define::lan(), "_en");
    // Read once: a later change is not seen.
    vorne::UserData::SetString("LanStr", "fr");
    EXPECT_EQ(vorne::Define::lan(), "_en");
}

TEST_F(Lan, MissingCodeStoresTheDefault) {
    vorne::UserData::DeleteKey("LanStr");
    // With no stored code, "zh" is used and also written back. It gets the prefix like other
    // codes; it is "cn" that gives the empty suffix.
    EXPECT_EQ(vorne::Define::lan(), "_zh");
    EXPECT_EQ(vorne::UserData::GetString("LanStr", "none"), "zh");
}

}  // namespace
}  // namespace vorne_test
