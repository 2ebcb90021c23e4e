/*
 * Tests how the volumes of a scene are merged into one set of effect settings for a point. A
 * volume refers to a profile, a profile holds at most one override per type, and an override holds
 * parameters that take part once they are set. VolumeStack::At goes through the volumes in rising
 * priority and moves the set values from their defaults towards the volume's, by its weight and,
 * for a local volume, by nearness to its box. Tests take a new stack after changing a volume.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/volume.h"
#include "engine/runtime/player.h"

namespace engine {
namespace {

// A kind of override defined outside the engine, as later subsystems do.
class Warp : public VolumeOverrideOf<Warp> {
public:
    static constexpr std::string_view kTypeName = "Warp";
    // Parameters are registered by name in the constructor; the blending test below reaches them
    // through Find with these same strings. The two numbers after the default of "strength" are
    // its range.
    Warp() : VolumeOverrideOf<Warp>(std::string(kTypeName)) {
        Add(VolumeParameter::Float("strength", 0.0f, 0.0f, 1.0f));
        Add(VolumeParameter::Bool("jitter", false));
        Add(VolumeParameter::OfVector("centre", {0.5f, 0.5f, 0, 0}));
    }
};

class RenderVolumeTest : public testing::Test {
protected:
    // Puts the volume on an object of its own. Volumes made here are global until a test calls
    // set_isGlobal(false).
    Volume* MakeVolume(float priority, float weight) {
        auto* v = SceneObject::Create("Volume")->AddComponent<Volume>();
        v->set_priority(priority);
        v->set_weight(weight);
        return v;
    }
    Player player;
};

TEST_F(RenderVolumeTest, ProfilesFindOverridesByTypeName) {
    VolumeProfile p;
    Bloom* bloom = p.Add<Bloom>();
    EXPECT_EQ(p.Add<Bloom>(), bloom);  // one per type
    p.Add<ColorAdjustments>();
    EXPECT_EQ(p.Find("Bloom"), bloom);
    EXPECT_EQ(p.Get<Bloom>(), bloom);
    // The lookup is case-sensitive.
    EXPECT_EQ(p.Find("bloom"), nullptr);
    EXPECT_EQ(p.Get<DepthOfField>(), nullptr);
    EXPECT_EQ(p.overrides().size(), 2u);
    EXPECT_EQ(p.overrides()[1]->typeName(), "ColorAdjustments");

    EXPECT_FLOAT_EQ(bloom->threshold().floatValue(), 0.9f);
    // Reading a default does not mark the parameter as overridden; setting a value does, as
    // scatter shows next.
    EXPECT_FALSE(bloom->threshold().overridden());
    bloom->scatter().SetFloat(3.0f);  // clamped to its range
    EXPECT_FLOAT_EQ(bloom->scatter().floatValue(), 1.0f);
    EXPECT_TRUE(bloom->scatter().overridden());
    ASSERT_NE(bloom->Find("intensity"), nullptr);
    EXPECT_EQ(bloom->Find("intensity"), &bloom->intensity());

    // Copying a profile copies its overrides too, so changing scatter in the copy leaves the
    // original at 1, and removing Bloom from the original leaves the copy's in place.
    VolumeProfile copy = p;
    copy.Get<Bloom>()->scatter().SetFloat(0.2f);
    EXPECT_FLOAT_EQ(bloom->scatter().floatValue(), 1.0f);
    EXPECT_TRUE(p.Remove("Bloom"));
    EXPECT_FALSE(p.Remove("Bloom"));
    EXPECT_NE(copy.Get<Bloom>(), nullptr);
}

TEST_F(RenderVolumeTest, TheStackBlendsByPriorityAndWeight) {
    Volume* low = MakeVolume(0, 1.0f);
    low->profile()->Add<Bloom>()->intensity().SetFloat(2.0f);
    Volume* high = MakeVolume(1, 0.5f);
    high->profile()->Add<Bloom>()->intensity().SetFloat(4.0f);

    VolumeStack s = VolumeStack::At({});
    ASSERT_NE(s.Get<Bloom>(), nullptr);
    EXPECT_FLOAT_EQ(s.Get<Bloom>()->intensity().floatValue(), 3.0f);  // 2, then halfway to 4
    EXPECT_FLOAT_EQ(s.Get<Bloom>()->threshold().floatValue(), 0.9f);  // nobody overrides it
    // A type that none of the volumes holds is absent from the stack, not present with defaults.
    EXPECT_EQ(s.Get<ColorAdjustments>(), nullptr);

    // The other way round: halfway from the default 0 to 4, then all the way to 2.
    high->set_priority(-1);
    EXPECT_FLOAT_EQ(VolumeStack::At({}).Get<Bloom>()->intensity().floatValue(), 2.0f);

    low->set_weight(0.25f);
    // Both volumes ask for 2 here, so the weight cannot show in the result. The next check raises
    // the target to 6 and gets 2 + 4 x 0.25 = 3.
    EXPECT_FLOAT_EQ(VolumeStack::At({}).Get<Bloom>()->intensity().floatValue(), 2.0f + (2.0f - 2.0f) * 0.25f);
    low->profile()->Get<Bloom>()->intensity().SetFloat(6.0f);
    EXPECT_FLOAT_EQ(VolumeStack::At({}).Get<Bloom>()->intensity().floatValue(), 2.0f + (6.0f - 2.0f) * 0.25f);

    // Disabled volumes, zero weights and switched-off overrides take no part.
    low->set_enabled(false);
    EXPECT_FLOAT_EQ(VolumeStack::At({}).Get<Bloom>()->intensity().floatValue(), 2.0f);
    high->set_weight(0.0f);
    // With one volume disabled and the other at weight zero, not even the type enters the stack.
    EXPECT_TRUE(VolumeStack::At({}).empty());
    high->set_weight(1.0f);
    high->profile()->Get<Bloom>()->set_active(false);
    ASSERT_NE(VolumeStack::At({}).Get<Bloom>(), nullptr);  // the type is there, at its defaults
    EXPECT_FLOAT_EQ(VolumeStack::At({}).Get<Bloom>()->intensity().floatValue(), 0.0f);
}

TEST_F(RenderVolumeTest, DiscreteParametersTakeTheValueOfAnyVolumeThatApplies) {
    Volume* v = MakeVolume(0, 0.1f);
    DepthOfField* dof = v->profile()->Add<DepthOfField>();
    // An enum and a bool have no halfway value, so a weight of 0.1 is enough to take them over
    // whole, while floats and vectors move by a tenth.
    dof->mode().SetInt(DepthOfField::Bokeh);
    dof->focusDistance().SetFloat(20.0f);
    Warp* warp = v->profile()->Add<Warp>();
    warp->Find("jitter")->SetBool(true);
    warp->Find("centre")->SetVector({1, 1, 0, 0});

    VolumeStack s = VolumeStack::At({});
    EXPECT_EQ(s.Get<DepthOfField>()->mode().intValue(), DepthOfField::Bokeh);
    EXPECT_FLOAT_EQ(s.Get<DepthOfField>()->focusDistance().floatValue(), 11.0f);  // 10 + (20 - 10) x 0.1
    ASSERT_NE(s.Find("Warp"), nullptr);
    EXPECT_TRUE(s.Find("Warp")->Find("jitter")->boolValue());
    // Vectors blend by component: 0.5 + (1 - 0.5) x 0.1 = 0.55.
    EXPECT_EQ(s.Find("Warp")->Find("centre")->vectorValue(), Vector4(0.55f, 0.55f, 0, 0));
}

TEST_F(RenderVolumeTest, LocalVolumesApplyInsideTheirBoxAndFadeOverTheBlendDistance) {
    Volume* v = MakeVolume(0, 1.0f);
    v->set_isGlobal(false);
    v->transform()->set_position({10, 0, 0});
    // The second argument is the full size, so around x = 10 the box runs from 9 to 11.
    v->set_localBox(Bounds({}, {2, 2, 2}));
    v->profile()->Add<ColorAdjustments>()->saturation().SetFloat(-50.0f);

    // Returns 0 both when no volume reaches the point and when the value is at its default, so the
    // checks need not deal with a missing type.
    auto saturationAt = [](Vector3 p) {
        VolumeStack s = VolumeStack::At(p);
        auto* c = s.Get<ColorAdjustments>();
        return c ? c->saturation().floatValue() : 0.0f;
    };
    EXPECT_FLOAT_EQ(saturationAt({10, 0.5f, 0}), -50.0f);
    EXPECT_FLOAT_EQ(saturationAt({12, 0, 0}), 0.0f);  // outside, no blend distance
    v->set_blendDistance(2.0f);
    EXPECT_FLOAT_EQ(saturationAt({12, 0, 0}), -25.0f);  // 1 past the box of half size 1
    // 14 is 3 past the face at 11, beyond the blend distance of 2.
    EXPECT_FLOAT_EQ(saturationAt({14, 0, 0}), 0.0f);
    v->transform()->set_localScale({3, 3, 3});  // the box scales with the object
    // At scale 3 the half size is 3 and the box reaches x = 13, so 12.5 is inside and gets the
    // full value.
    EXPECT_FLOAT_EQ(saturationAt({12.5f, 0, 0}), -50.0f);
}

TEST_F(RenderVolumeTest, TheCurrentStackIsTakenAtTheMainCamera) {
    Volume* v = MakeVolume(0, 1.0f);
    v->set_isGlobal(false);
    v->transform()->set_position({0, 0, 100});
    v->profile()->Add<Bloom>()->threshold().SetFloat(0.3f);
    EXPECT_TRUE(VolumeStack::Current().empty());  // no main camera: the origin, outside the box
    SceneObject* cam = SceneObject::Create("Cam");
    cam->set_tag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->set_position({0, 0, 100});
    ASSERT_NE(VolumeStack::Current().Get<Bloom>(), nullptr);
    EXPECT_FLOAT_EQ(VolumeStack::Current().Get<Bloom>()->threshold().floatValue(), 0.3f);
}

TEST_F(RenderVolumeTest, CopiesOfAVolumeShareItsProfile) {
    Volume* v = MakeVolume(0, 1.0f);
    v->profile()->Add<Bloom>();
    auto shared = v->sharedProfile();
    Volume* w = MakeVolume(0, 1.0f);
    w->set_profile(shared);
    // Written through w and read back through v, which proves that both hold the same profile and
    // not equal copies.
    w->profile()->Get<Bloom>()->intensity().SetFloat(1.5f);
    EXPECT_FLOAT_EQ(v->profile()->Get<Bloom>()->intensity().floatValue(), 1.5f);
    // Dropping the profile from w gives w no effect but leaves v, which still holds it, at full
    // factor.
    w->set_profile(nullptr);
    EXPECT_FLOAT_EQ(w->FactorAt({}), 0.0f);
    EXPECT_FLOAT_EQ(v->FactorAt({}), 1.0f);
}

}  // namespace
}  // namespace engine
