/*
 * Checks how a skeleton model is built and posed, from JSON text or by direct calls. Loading turns
 * bone and slot references into indices, sorts events and keys by time, and gives null with a
 * logged reason for broken data. The pose tests carry attachments through the bone chain and
 * compare them with positions worked out by hand. The last two tests cover size limits and the
 * direct calls, which refuse mistakes one item at a time.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton_model.h"

namespace engine::skeleton {
namespace {

// Sets name and time alone; the other fields keep their defaults.
SkeletonEvent Ev(std::string name, float time) {
    SkeletonEvent e;
    e.name = std::move(name);
    e.time = time;
    return e;
}

// Holds several irregular but valid inputs: events out of time order, a slot with no attachment,
// an animation with no duration and an unknown key that is to be ignored.
constexpr const char* kHero = R"({
  "name": "hero",
  "bones": [ { "name": "root" },
             { "name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 90 } ],
  "slots": [ { "name": "body", "bone": "root",
               "attachment": { "name": "body", "x": 0, "y": 50, "width": 100, "height": 200 } },
             { "name": "hand", "bone": "arm",
               "attachment": { "name": "hand", "x": 20, "y": 0, "width": 10, "height": 4 } },
             { "name": "empty", "bone": "arm" } ],
  "animations": [ { "name": "idle", "duration": 1.5,
                    "events": [ { "name": "b", "time": 1.0 },
                                { "name": "a", "time": 0.5, "int": -7, "float": 0.25, "string": "left" } ] },
                  { "name": "pose" } ],
  "extra": { "ignored": true }
})";

TEST(SkeletonModel, ReadsTheJsonForm) {
    std::string error;
    auto m = SkeletonModel::FromJson(kHero, &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->name(), "hero");
    ASSERT_EQ(m->bones().size(), 2u);
    // The parent's name has become its position in the bone list.
    EXPECT_EQ(m->bones()[1].parent, 0);
    EXPECT_EQ(m->bones()[1].rotation, 90.0f);
    // Not given in the JSON; a missing scale reads as 1, which leaves the size unchanged.
    EXPECT_EQ(m->bones()[1].scaleX, 1.0f);
    ASSERT_EQ(m->slots().size(), 3u);
    EXPECT_EQ(m->slots()[1].bone, 1);
    EXPECT_FALSE(m->slots()[2].hasAttachment);
    const SkeletonAnimation* idle = m->FindAnimation("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->duration, 1.5f);
    ASSERT_EQ(idle->events.size(), 2u);
    // Sorted by time: a at 0.5 comes before b at 1.0 although the text lists b first.
    EXPECT_EQ(idle->events[0].name, "a");
    EXPECT_EQ(idle->events[0].intValue, -7);
    EXPECT_EQ(idle->events[0].floatValue, 0.25f);
    EXPECT_EQ(idle->events[0].text, "left");
    EXPECT_EQ(m->FindAnimation("pose")->duration, 0.0f);
    EXPECT_EQ(m->FindAnimation("run"), nullptr);
}

TEST(SkeletonModel, BoundsCoverEveryAttachmentInTheSetupPose) {
    auto m = SkeletonModel::FromJson(kHero);
    ASSERT_NE(m, nullptr);
    // Body: x -50..50, y -50..150. Hand: the arm turned 90 degrees at (10, 0) puts its centre at
    // (10, 20) and its 10 x 4 box upright: x 8..12, y 15..25.
    const Rect b = m->Bounds();
    EXPECT_NEAR(b.left(), -50, 1e-4);
    EXPECT_NEAR(b.right(), 50, 1e-4);
    EXPECT_NEAR(b.bottom(), -50, 1e-4);
    EXPECT_NEAR(b.top(), 150, 1e-4);

    SkeletonModel arm;
    // The values after the name are parent, x, y, rotation and the two scales; a parent of -1
    // marks a root.
    ASSERT_TRUE(arm.AddBone({"root", -1, 0, 0, 0, 2, 1}));
    ASSERT_TRUE(arm.AddBone({"arm", 0, 10, 0, 90, 1, 1}));
    ASSERT_TRUE(arm.AddSlot({"hand", 1, true, {"hand", 20, 0, 10, 4, 0}}));
    // The root's x scale 2 doubles the arm's offset and, with the arm turned upright, stretches
    // the hand across: centre (20, 20), box x 16..24, y 15..25.
    const Rect h = arm.Bounds();
    EXPECT_NEAR(h.left(), 16, 1e-4);
    EXPECT_NEAR(h.right(), 24, 1e-4);
    EXPECT_NEAR(h.bottom(), 15, 1e-4);
    EXPECT_NEAR(h.top(), 25, 1e-4);

    // With no attachment there is nothing to enclose, and the result is the zero rectangle.
    EXPECT_EQ(SkeletonModel().Bounds(), Rect::zero());
}

TEST(SkeletonModel, RefusesBrokenData) {
    // Each entry pairs faulty JSON with a piece of the expected message, so a refusal for some
    // other reason fails the test. The order of checks matters: two timelines on a one-bone model
    // hit the count limit, so the entry for a repeated timeline has two bones. A bone's parent has
    // to come before it in the list. 1e300 is a valid JSON number but too large for a float, and
    // 3000000000 is past 2147483647, the 32-bit signed maximum.
    const struct {
        const char* json;
        const char* reason;
    } cases[] = {
        {"", "not valid JSON"},
        {"[1, 2]", "not an object"},
        {R"({"bones": {}})", "not a list"},
        {R"({"bones": [{"name": ""}]})", "empty"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "taken"},
        {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "parent"},
        {R"({"bones": [{"name": "a", "x": "1"}]})", "not a number"},
        {R"({"bones": [{"name": "a", "x": 1e300}]})", "not finite"},
        {R"({"slots": [{"name": "s", "bone": "none"}]})", "unknown bone"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": {"width": -1}}]})",
         "negative size"},
        {R"({"animations": [{"name": "a", "duration": -1}]})", "duration"},
        {R"({"animations": [{"name": "a", "duration": 1e9}]})", "duration"},
        {R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e", "time": 2}]}]})", "outside"},
        {R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e", "int": 1.5}]}]})", "not an integer"},
        {R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e", "int": 3000000000}]}]})",
         "out of range"},
        {R"({"animations": [{"name": "a"}, {"name": "a"}]})", "taken"},
        {R"({"x": [[[[[[[[[[1]]]]]]]]]]})", "nested"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "r", "duration": 1, "rotate": {}}]})", "not a list"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "r", "duration": 1,
            "rotate": [{"bone": "b", "keys": [{"time": 0}]}]}]})", "unknown bone"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "r", "duration": 1,
            "rotate": [{"bone": "a", "keys": [{"time": 0}]}, {"bone": "a", "keys": [{"time": 0}]}]}]})",
         "too many rotation timelines"},
        {R"({"bones": [{"name": "a"}, {"name": "b"}], "animations": [{"name": "r", "duration": 1,
            "rotate": [{"bone": "a", "keys": [{"time": 0}]}, {"bone": "a", "keys": [{"time": 0}]}]}]})",
         "has a timeline already"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "r", "duration": 1,
            "rotate": [{"bone": "a", "keys": []}]}]})", "no keys"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "r", "duration": 1,
            "rotate": [{"bone": "a", "keys": [{"time": 1.5, "angle": 3}]}]}]})", "outside"},
        {R"({"bones": [{"name": "a"}], "animations": [{"name": "r", "duration": 1,
            "rotate": [{"bone": "a", "keys": [{"time": 0, "angle": 1e300}]}]}]})", "not finite"},
    };
    for (const auto& c : cases) {
        // One capture per case, so that an error logged for an earlier entry cannot satisfy the
        // check.
        LogCapture log;
        std::string error;
        EXPECT_EQ(SkeletonModel::FromJson(c.json, &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "skeleton data: ")) << c.json;
    }
}

// An arm of length 20 on a root at the origin, turned 0 -> 90 -> 90 degrees over one second.
constexpr const char* kWaving = R"({
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 10 } ],
  "slots": [ { "name": "hand", "bone": "arm", "attachment": { "x": 20, "width": 2, "height": 2 } } ],
  "animations": [ { "name": "wave", "duration": 1,
                    "rotate": [ { "bone": "arm", "keys": [ { "time": 0.5, "angle": 90 },
                                                          { "time": 0, "angle": 0 } ] } ] },
                  { "name": "still", "duration": 1 } ]
})";

TEST(SkeletonModel, RotationTimelinesPoseTheirBones) {
    std::string error;
    auto m = SkeletonModel::FromJson(kWaving, &error);
    ASSERT_NE(m, nullptr) << error;
    const SkeletonAnimation* wave = m->FindAnimation("wave");
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->rotations.size(), 1u);
    const BoneRotation& r = wave->rotations[0];
    EXPECT_EQ(r.bone, 1);
    ASSERT_EQ(r.keys.size(), 2u);
    EXPECT_EQ(r.keys[0].time, 0.0f);  // sorted by time
    // Times outside the keys hold the nearest key's angle, and 0.25 lies half way between 0 and
    // 0.5, so it gives 45. NaN compares false with every number and must still give a usable
    // angle, here 0.
    const struct {
        float time, angle;
    } angles[] = {{-1, 0}, {0, 0}, {0.25f, 45}, {0.5f, 90}, {1, 90},
                  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& a : angles) EXPECT_NEAR(r.AngleAt(a.time), a.angle, 1e-4) << a.time;

    // The hand's centre: (30, 0) in the setup pose, (10, 20) with the arm turned 90 degrees.
    auto centre = [](const std::array<Vector2, 4>& q) { return (q[0] + q[2]) * 0.5f; };
    // Averaging two opposite corners gives the centre whatever the turn. In the setup pose the
    // hand lies 10 + 20 = 30 along x; turned by 90 degrees, its 20 points up from the arm's (10,
    // 0).
    const auto setup = m->AttachmentQuads();
    const auto posed = m->AttachmentQuads(wave, 0.5f);
    const auto unmoved = m->AttachmentQuads(m->FindAnimation("still"), 0.5f);
    ASSERT_EQ(posed.size(), 1u);
    EXPECT_NEAR(centre(setup[0]).x, 30, 1e-4);
    EXPECT_NEAR(centre(posed[0]).x, 10, 1e-4);
    EXPECT_NEAR(centre(posed[0]).y, 20, 1e-4);
    EXPECT_NEAR(centre(unmoved[0]).x, 30, 1e-4);
    // Bounds stay the setup pose's: the element's rectangle does not breathe with the animation.
    EXPECT_NEAR(m->Bounds().center().x, 30, 1e-4);
}

TEST(SkeletonModel, SizeLimits) {
    LogCapture log;
    EXPECT_EQ(SkeletonModel::FromJson(std::string(SkeletonModel::kMaxBytes + 1, ' ')), nullptr);
    std::string bones = R"({"bones": [)";
    // The loop includes kMaxBones itself and so makes one bone over the limit. The numbered names
    // are distinct, so the check for repeated names cannot be what refuses the list.
    for (std::size_t i = 0; i <= SkeletonModel::kMaxBones; ++i)
        bones += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) + "\"}";
    bones += "]}";
    std::string error;
    EXPECT_EQ(SkeletonModel::FromJson(bones, &error), nullptr);
    EXPECT_NE(error.find("too many"), std::string::npos) << error;
    // One character over the name limit, in otherwise valid JSON.
    EXPECT_EQ(SkeletonModel::FromJson(R"({"name": ")" + std::string(SkeletonModel::kMaxName + 1, 'n') + "\"}"),
              nullptr);
}

TEST(SkeletonModel, BuildersCheckWhatTheLoaderChecks) {
    SkeletonModel m;
    EXPECT_FALSE(m.AddBone({"a", 0}));   // a parent that does not exist yet
    // The same name works now because the refused bone was not stored; -1 stands for no parent.
    EXPECT_TRUE(m.AddBone({"a", -1}));
    EXPECT_FALSE(m.AddBone({"a", -1}));  // taken
    // Just one bone exists, so index 3 points at nothing.
    EXPECT_FALSE(m.AddSlot({"s", 3, false, {}}));
    EXPECT_FALSE(m.AddAnimation({"x", std::numeric_limits<float>::quiet_NaN(), {}}));
    EXPECT_FALSE(m.AddAnimation({"x", 1.0f, {Ev("e", 1.5f)}}));
    // An event exactly at the end is allowed, since the range includes the duration. The name x is
    // still free because the two refused animations were not stored.
    EXPECT_TRUE(m.AddAnimation({"x", 1.0f, {Ev("e", 1.0f)}}));
}

}  // namespace
}  // namespace engine::skeleton
