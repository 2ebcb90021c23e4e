// TransformUtil and RectTransformUtil driven from Lua through the shell's real surface: numbers
// in, out values back as extra results, UI rectangles against their parents, and the guarded
// component lookup.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boot/registrars.h"
#include "core/util/transform_util.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_component.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace vorne {
namespace {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector3;

// Angles and positions pass through float quaternions and matrices, and the tests write sin 45
// degrees as 0.70710678, so exact equality cannot be expected.
constexpr float kTol = 1e-3f;

// Gives each test a Lua environment and a small hierarchy, with `parent` and `child` known to C++
// and Lua alike. A test places the objects, runs a chunk that leaves its results in globals, and
// compares those through Num or ExpectXyz. Both objects have plain transforms, which the error
// tests further down rely on.
class TransformUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterShellBindings(env);
        parent = SceneObject::Create("Parent");
        parent->transform()->set_localPosition({10, 0, 0});
        parent->transform()->set_localScale({2, 2, 2});
        child = SceneObject::Create("Child");
        // Passing false keeps the child's local values instead of its world placement. The child
        // stays at local (0, 0, 0) and so lands at world (10, 0, 0) with world scale 2.
        child->transform()->SetParent(parent->transform(), false);
        env.Global().Set("parent", parent);
        env.Global().Set("child", child);
    }

    void Run(const std::string& chunk) { env.RunChunk(chunk, "transform_util"); }
    // Chunks must assign these names as globals; a `local` would not be seen here.
    double Num(const char* name) { return env.Global().Get<double>(name); }
    // `what` names the table row, since the failing line alone would be the same for each row.
    void ExpectXyz(float x, float y, float z, const std::string& what) {
        EXPECT_NEAR(Num("x"), x, kTol) << what;
        EXPECT_NEAR(Num("y"), y, kTol) << what;
        EXPECT_NEAR(Num("z"), z, kTol) << what;
    }

    vorne_test::FrameDriver frames;
    script::Env env;
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
};

// A setter, then a getter whose three out values come back as the only results. The parent sits
// at (10, 0, 0) with scale 2, so world and local readings differ.
TEST_F(TransformUtilTest, SettersAndOutValueGetters) {
    struct Case {
        const char* set;
        const char* get;
        // The parent is turned about y by this many degrees before the setter runs, which makes
        // world and local angles differ.
        float parentYaw;
        Vector3 expected;
    };
    // Local (1, 2, 3) doubled and moved by 10 along x gives world (12, 4, 6), and world x 12 goes
    // back to (12 - 10) / 2 = 1. Angles are read from 0 up to 360, so -90 comes back as 270 and
    // -30 as 330. Under a parent yaw of 90 a local yaw of 30 reads as world 120, and a world yaw
    // of 90 as local 0.
    const Case cases[] = {
        {"SetLocalPosition(child, 1, 2, 3)", "GetPosition", 0, {12, 4, 6}},
        {"SetPosition(child, 12, 0, 0)", "GetLocalPosition", 0, {1, 0, 0}},
        {"SetPosition(child, 12, 0, 0)", "GetPosition", 0, {12, 0, 0}},
        {"SetEulerAngles(child, -90, 0, 0)", "GetEulerAngles", 0, {270, 0, 0}},
        {"SetEulerAngles(child, 0, 90, 0)", "GetLocalEulerAngles", 90, {0, 0, 0}},
        {"SetLocalEulerAngles(child, 0, 30, 0)", "GetEulerAngles", 90, {0, 120, 0}},
        {"SetLocalEulerAngles(child, 0, -30, 0)", "GetLocalEulerAngles", 0, {0, 330, 0}},
        {"SetRotation(child, 0, 0.70710678, 0, 0.70710678)", "GetEulerAngles", 0, {0, 90, 0}},
        {"SetRotation(child, 0, 0.70710678, 0, 0.70710678)", "GetLocalEulerAngles", 90, {0, 0, 0}},
        {"SetLocalRotation(child, 0.70710678, 0, 0, 0.70710678)", "GetLocalEulerAngles", 0, {90, 0, 0}},
        {"SetLocalRotation(child, 0, 0, 0.70710678, 0.70710678)", "GetEulerAngles", 90, {0, 90, 90}},
        {"SetLocalRotation2(child, 0, 45, 0)", "GetLocalEulerAngles", 0, {0, 45, 0}},
        {"SetLocalRotation2(child, 0, 45, 0)", "GetEulerAngles", 90, {0, 135, 0}},
        {"SetLocalScale(child, 1, 2, 3)", "GetLocalScale", 0, {1, 2, 3}},
        {"SetLocalScale(child, 1, 2, 3)", "GetLossyScale", 0, {2, 4, 6}},
    };
    for (const Case& c : cases) {
        // The rows share one pair of objects, so the parent's turn and the child's whole local
        // placement are set again before each row.
        parent->transform()->set_localEuler({0, c.parentYaw, 0});
        child->transform()->set_localPosition({0, 0, 0});
        child->transform()->set_localRotation(engine::Quaternion::identity());
        child->transform()->set_localScale({1, 1, 1});
        // The getter is called twice because the assignment to x, y, z would silently drop a
        // fourth result, whereas select('#') counts what really comes back.
        Run(std::string("local T = Native.TransformUtil\nT.") + c.set + "\ncount = select('#', T." + c.get +
            "(child))\nx, y, z = T." + c.get + "(child)");
        const std::string what = std::string(c.set) + " / " + c.get;
        EXPECT_EQ(Num("count"), 3) << what;
        ExpectXyz(c.expected.x, c.expected.y, c.expected.z, what);
    }
}

// The look direction is a local one (also under a turned parent); the out values are world
// Euler angles; the delta is ignored.
TEST_F(TransformUtilTest, LookDirectionIsLocalAndReportsWorldAngles) {
    struct Case {
        Vector3 dir;
        float parentYaw;
        // `local` is read from the C++ transform afterwards, while `world` is compared with the
        // values the call returned to Lua.
        Vector3 local;
        Vector3 world;
    };
    // Looking along +x is a yaw of 90, which a parent yaw of 90 turns into world 180. The length
    // of the direction does not matter, as (0, 0, -5) shows, and looking down by 45 degrees is a
    // positive pitch.
    const Case cases[] = {
        {{0, 0, 1}, 0, {0, 0, 0}, {0, 0, 0}},
        {{1, 0, 0}, 0, {0, 90, 0}, {0, 90, 0}},
        {{1, 0, 0}, 90, {0, 90, 0}, {0, 180, 0}},
        {{0, 0, -5}, 0, {0, 180, 0}, {0, 180, 0}},
        {{0, -1, 1}, 0, {45, 0, 0}, {45, 0, 0}},
        {{0, 1, 0}, 0, {270, 0, 0}, {270, 0, 0}},  // along the up axis: pitched straight up
        {{0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}},      // no direction: no turn
    };
    for (const Case& c : cases) {
        parent->transform()->set_localEuler({0, c.parentYaw, 0});
        // The child starts out turned, so the rows that expect zero angles prove that the rotation
        // was replaced. This includes the zero direction, which ends at no rotation and does not
        // keep the old one.
        child->transform()->set_localEuler({10, 20, 30});
        // The components go in as globals, so the numbers reach Lua without being written out as
        // text and parsed again.
        env.Global().Set("dx", c.dir.x);
        env.Global().Set("dy", c.dir.y);
        env.Global().Set("dz", c.dir.z);
        Run("x, y, z = Native.TransformUtil.SetLookDir(child, dx, dy, dz, 123)");
        const std::string what = "dir " + std::to_string(c.dir.x) + "," + std::to_string(c.dir.y) + "," +
                                 std::to_string(c.dir.z) + " yaw " + std::to_string(c.parentYaw);
        ExpectXyz(c.world.x, c.world.y, c.world.z, what);
        const Vector3 local = child->transform()->localEuler();
        EXPECT_NEAR(local.x, c.local.x, kTol) << what;
        EXPECT_NEAR(local.y, c.local.y, kTol) << what;
        EXPECT_NEAR(local.z, c.local.z, kTol) << what;
    }
}

// The step is frame time x speed clamped to [0, 1]; numbers that are not numbers move nothing.
TEST_F(TransformUtilTest, LerpDirectionEasesByFrameTimeAndSpeed) {
    // This one step sets the frame time that each call below uses. No further step follows, so it
    // stays at 0.1 s for the whole test.
    frames.Step(0.1f);
    struct Case {
        // The speed is Lua source text, which allows expressions such as math.huge and 0/0 that
        // have no plain number literal.
        const char* speed;
        float parentYaw;
        Vector3 world;
    };
    // Speed 5 gives 0.1 x 5 = 0.5, half of the 90 degree turn. Speed -3 is clamped to 0, while 1e9
    // and infinity are clamped to 1 and reach the target at once. The target is a local angle, so
    // under a parent yaw of 90 the full turn reads as world 180.
    const Case cases[] = {
        {"0", 0, {0, 0, 0}},
        {"-3", 0, {0, 0, 0}},
        {"5", 0, {0, 45, 0}},  // half way: 0.1 s x 5
        {"1e9", 0, {0, 90, 0}},
        {"math.huge", 0, {0, 90, 0}},
        {"1e9", 90, {0, 180, 0}},
        {"0/0", 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        parent->transform()->set_localEuler({0, c.parentYaw, 0});
        // Each row has to start from no rotation, because the result depends on the turn that
        // remains.
        child->transform()->set_localRotation(engine::Quaternion::identity());
        Run(std::string("x, y, z = Native.TransformUtil.SetLerpDir(child, 0, 90, 0, ") + c.speed + ")");
        ExpectXyz(c.world.x, c.world.y, c.world.z, std::string("speed ") + c.speed);
    }
    // Called again with the same target it halves the remaining turn each time: 45, 67.5, 78.75.
    child->transform()->set_localRotation(engine::Quaternion::identity());
    Run("for i = 1, 3 do x, y, z = Native.TransformUtil.SetLerpDir(child, 0, 90, 0, 5) end");
    EXPECT_NEAR(Num("y"), 78.75, 0.01);
}

// Adds a canvas of 200 x 100 with two elements below it, one whose size follows the canvas and one
// with a size of its own. The inherited `parent` and `child` remain available as objects without a
// UI rectangle.
class RectUtilTest : public TransformUtilTest {
protected:
    void SetUp() override {
        TransformUtilTest::SetUp();
        canvas = engine::ui::CreateElement("Canvas");
        // The canvas has no parent to stretch against, so its size delta is its size.
        rootRect()->set_sizeDelta({200, 100});
        stretched = engine::ui::CreateElement("Stretched", canvas->transform());
        auto* s = Rect(stretched);
        // With the anchors in opposite corners, the size delta is what the element adds to its
        // parent's size. Zero therefore means exactly 200 x 100.
        s->set_anchorMin({0, 0});
        s->set_anchorMax({1, 1});
        s->set_sizeDelta({0, 0});
        fixed = engine::ui::CreateElement("Fixed", canvas->transform());
        // The anchors of this element meet in one point, so here the size delta is the size
        // itself.
        Rect(fixed)->set_sizeDelta({40, 30});
        env.Global().Set("stretched", stretched);
        env.Global().Set("fixed", fixed);
    }
    // The cast is unchecked, so it may be used only on objects made by CreateElement. `parent` and
    // `child` have plain transforms and must not be passed in.
    static RectTransform* Rect(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }
    RectTransform* rootRect() { return Rect(canvas); }

    SceneObject* canvas = nullptr;
    SceneObject* stretched = nullptr;
    SceneObject* fixed = nullptr;
};

// Sizes and offsets against a 200 x 100 parent: one element stretched over it, one of fixed size
// 40 x 30 at its centre.
TEST_F(RectUtilTest, OffsetsAndSizesAgainstTheParentAnchors) {
    struct Case {
        const char* call;
        const char* target;
        engine::Vector2 sizeDelta;
        engine::Vector2 rectSize;
    };
    // The size delta is the upper offset minus the lower one, and the lower pair comes first in
    // the call despite the name. For (10, 20, -30, -40) that is (-30 - 10, -40 - 20) = (-40, -60),
    // which leaves 200 - 40 = 160 by 100 - 60 = 40. SetHeight and SetWidth write one component of
    // the size delta, so -50 on the stretched element gives a height of 50 and not -50.
    const Case cases[] = {
        {"Native.TransformUtil.SetUIOffsetMaxAndMin(stretched.transform, 10, 20, -30, -40)", "stretched",
         {-40, -60}, {160, 40}},
        {"Native.TransformUtil.SetUIOffsetMaxAndMin(fixed.transform, -10, -5, 10, 5)", "fixed", {20, 10}, {20, 10}},
        {"Native.TransformUtil.SetHeight(stretched, -50)", "stretched", {0, -50}, {200, 50}},
        {"Native.TransformUtil.SetWidth(stretched, 20)", "stretched", {20, 0}, {220, 100}},
        {"Native.TransformUtil.SetHeight(fixed, 12)", "fixed", {40, 12}, {40, 12}},
        {"Native.TransformUtil.SetWidth(fixed, 12)", "fixed", {12, 30}, {12, 30}},
        {"Native.RectTransformUtil.SetSizeDelta(stretched, -20, -10)", "stretched", {-20, -10}, {180, 90}},
        {"Native.RectTransformUtil.SetSizeDelta(fixed, 7, 8)", "fixed", {7, 8}, {7, 8}},
        // Non-finite figures leave the rectangle as it was.
        {"Native.TransformUtil.SetHeight(fixed, 0/0)", "fixed", {40, 30}, {40, 30}},
        {"Native.TransformUtil.SetWidth(fixed, math.huge)", "fixed", {40, 30}, {40, 30}},
        {"Native.RectTransformUtil.SetSizeDelta(fixed, -math.huge, 1)", "fixed", {40, 30}, {40, 30}},
        {"Native.TransformUtil.SetUIOffsetMaxAndMin(stretched.transform, 0/0, 0, 0, 0)", "stretched", {0, 0},
         {200, 100}},
    };
    for (const Case& c : cases) {
        // Offsets change position as well as size, so both are restored on both elements before
        // each row.
        Rect(stretched)->set_sizeDelta({0, 0});
        Rect(stretched)->set_anchoredPosition({0, 0});
        Rect(fixed)->set_sizeDelta({40, 30});
        Rect(fixed)->set_anchoredPosition({0, 0});
        // The size delta and the resulting rectangle are read together, because for the stretched
        // element they differ by the canvas size.
        Run(std::string(c.call) + "\nlocal rt = " + c.target +
            ".transform\nsx, sy = rt.sizeDelta.x, rt.sizeDelta.y\nw, h = rt.rect.width, rt.rect.height");
        EXPECT_NEAR(Num("sx"), c.sizeDelta.x, kTol) << c.call;
        EXPECT_NEAR(Num("sy"), c.sizeDelta.y, kTol) << c.call;
        EXPECT_NEAR(Num("w"), c.rectSize.x, kTol) << c.call;
        EXPECT_NEAR(Num("h"), c.rectSize.y, kTol) << c.call;
    }
}

// TransformUtil's anchored position takes two numbers (or three with the 3D suffix), the rect
// helper's takes three; the depth is the local z.
TEST_F(RectUtilTest, AnchoredPositionsWithAndWithoutDepth) {
    struct Case {
        const char* call;
        Vector3 expected;
    };
    // The two-number form leaves the depth of 9 alone. One non-finite component rejects the whole
    // call, so the 6 beside 0/0 is not applied either.
    const Case cases[] = {
        {"Native.TransformUtil.SetAnchoredPosition(fixed.transform, 5, 6)", {5, 6, 9}},
        {"Native.TransformUtil.SetAnchoredPosition3D(fixed.transform, 5, 6, 7)", {5, 6, 7}},
        {"Native.RectTransformUtil.SetAnchoredPosition(fixed, 1, 2, 3)", {1, 2, 3}},
        {"Native.TransformUtil.SetAnchoredPosition(fixed.transform, 0/0, 6)", {0, 0, 9}},
        {"Native.RectTransformUtil.SetAnchoredPosition(fixed, 1, math.huge, 3)", {0, 0, 9}},
    };
    for (const Case& c : cases) {
        // A depth other than zero is needed to tell a kept z from one that was overwritten with 0.
        Rect(fixed)->set_anchoredPosition3D({0, 0, 9});
        Run(std::string(c.call) + "\nlocal p = fixed.transform.anchoredPosition3D\nx, y, z = p.x, p.y, p.z");
        ExpectXyz(c.expected.x, c.expected.y, c.expected.z, c.call);
    }
}

// The rect helper's placement setters reach the UI rectangle of the object.
TEST_F(RectUtilTest, RectPlacementSetters) {
    struct Case {
        const char* call;
        const char* read;  // a Vector3 property of fixed.transform
        Vector3 expected;
    };
    // The canvas is neither moved nor turned, so world and local setters can expect plain figures
    // here. Angles again come back from 0 up to 360, which turns -90 into 270.
    const Case cases[] = {
        {"SetLocalPosition(fixed, 3, 4, 5)", "localPosition", {3, 4, 5}},
        {"SetPosition(fixed, 3, 4, 5)", "position", {3, 4, 5}},
        {"SetLocalScale(fixed, 2, 3, 4)", "localScale", {2, 3, 4}},
        {"SetLocalEulerAngles(fixed, 0, 0, -90)", "localEuler", {0, 0, 270}},
        {"SetEulerAngles(fixed, 0, 30, 0)", "euler", {0, 30, 0}},
        {"SetRotation(fixed, 0, 0, 0.70710678, 0.70710678)", "euler", {0, 0, 90}},
        {"SetLocalRotation(fixed, 0.70710678, 0, 0, 0.70710678)", "localEuler", {90, 0, 0}},
    };
    // Nothing is reset between these rows. Each one sets a property outright and reads back that
    // same property, so what earlier rows left behind does not matter.
    for (const Case& c : cases) {
        Run(std::string("Native.RectTransformUtil.") + c.call + "\nlocal v = fixed.transform." + c.read +
            "\nx, y, z = v.x, v.y, v.z");
        ExpectXyz(c.expected.x, c.expected.y, c.expected.z, c.call);
    }
    // The local position moved the anchored position with it.
    Run("Native.RectTransformUtil.SetLocalPosition(fixed, 3, 4, 5)\nx = fixed.transform.anchoredPosition.x");
    // The anchors meet at the centre of the canvas, so a local x of 3 is also an anchored x of 3.
    EXPECT_NEAR(Num("x"), 3, kTol);
}

// A missing object or a plain transform where a UI rectangle is needed is the caller's error.
TEST_F(RectUtilTest, MissingObjectsAndRectanglesAreScriptErrors) {
    // Two kinds of bad argument are covered: nil in place of an object, and `child` or its
    // transform, which exists but is no UI rectangle.
    const char* calls[] = {
        "Native.TransformUtil.GetPosition(nil)",
        "Native.TransformUtil.SetLocalScale(nil, 1, 1, 1)",
        "Native.TransformUtil.SetHeight(child, 5)",
        "Native.TransformUtil.SetWidth(child, 5)",
        "Native.TransformUtil.SetAnchoredPosition(child.transform, 1, 2)",
        "Native.RectTransformUtil.SetSizeDelta(child, 1, 2)",
        "Native.RectTransformUtil.SetLocalPosition(child, 1, 2, 3)",
        "Native.RectTransformUtil.SetAnchoredPosition(nil, 1, 2, 3)",
    };
    for (const char* call : calls) EXPECT_THROW(Run(call), script::ScriptError) << call;
    // The child still has its original scale after the failing calls.
    EXPECT_NEAR(child->transform()->localScale().x, 1, kTol);
}

// The lookup by path and type name as the scripts name types; every miss is nil, never an error.
TEST_F(RectUtilTest, SafeGetComponentByPathAndTypeName) {
    SceneObject* a = engine::ui::CreateElement("a", canvas->transform());
    SceneObject* b = engine::ui::CreateElement("b", a->transform());
    auto* element = b->AddComponent<engine::ui::LayoutElement>();
    auto* text = b->AddComponent<engine::ui::Text>();
    SceneObject* gone = SceneObject::Create("Gone");
    env.Global().Set("canvas", canvas);
    env.Global().Set("gone", gone);
    // `goneRef` keeps hold of the script's reference while the object behind it is destroyed. The
    // lookup must treat such a reference like nil and not touch the dead object.
    Run("goneRef = gone");
    engine::Object::DestroyNow(gone);
    // The script's CreateElement returns something whose instance id equals that of the rect
    // transform found later, so the id is kept for the comparison below.
    Run("madeId = Native.Engine.RectTransform.CreateElement('made', canvas.transform:Find('a')).instanceId");

    struct Case {
        const char* go;
        const char* path;
        const char* type;
        // The value -1 is a marker for the id in the global madeId, which is known only once the
        // chunk has run.
        int expectedId;  // 0: nil
    };
    // A type may be named with or without the Engine prefix. An empty or nil path means the object
    // itself, and a longer path walks down the children by name. The misses cover an absent
    // component, a path that breaks at its first or last part, an unknown or empty type name, and
    // a nil or destroyed object.
    const Case cases[] = {
        {"child", "''", "'Transform'", child->transform()->instanceId()},
        {"child", "''", "'Engine.Transform'", child->transform()->instanceId()},
        {"canvas", "''", "'RectTransform'", canvas->transform()->instanceId()},
        {"canvas", "nil", "'RectTransform'", canvas->transform()->instanceId()},
        {"canvas", "'a/b'", "'LayoutElement'", element->instanceId()},
        {"canvas", "'a/b'", "'Text'", text->instanceId()},
        {"canvas", "'a'", "'RectTransform'", a->transform()->instanceId()},
        {"parent", "'Child'", "'Transform'", child->transform()->instanceId()},
        {"canvas", "'a'", "'LayoutElement'", 0},
        {"canvas", "'a/missing'", "'LayoutElement'", 0},
        {"canvas", "'missing/b'", "'Transform'", 0},
        {"canvas", "'a/b'", "'NoSuchType'", 0},
        {"canvas", "'a/made'", "'RectTransform'", -1},  // the element the script made below
        {"canvas", "'a/b'", "''", 0},
        {"canvas", "''", "'Transform'", 0},  // a rect transform is not named Transform
        {"nil", "''", "'Transform'", 0},
        {"goneRef", "''", "'Transform'", 0},
    };
    for (const Case& c : cases) {
        const std::string call =
            std::string("Native.TransformUtil.SafeGetComponent(") + c.go + ", " + c.path + ", " + c.type + ")";
        // A nil result becomes 0, so hits and misses can be compared as plain numbers.
        Run("local r = " + call + "\nid = r and r.instanceId or 0");
        const double expected = c.expectedId == -1 ? Num("madeId") : c.expectedId;
        EXPECT_EQ(Num("id"), expected) << call;
    }
}

// A layout element's preferred height from a text block's rectangle, or set outright.
TEST_F(RectUtilTest, LayoutHeightFromTextBlock) {
    SceneObject* block = engine::ui::CreateElement("Block", canvas->transform());
    // The height of 36 is set by hand, so the expected figures do not depend on how tall the two
    // lines of text would be.
    Rect(block)->set_sizeDelta({120, 36});
    auto* text = block->AddComponent<engine::ui::Text>();
    text->set_text("two\nlines");
    SceneObject* row = engine::ui::CreateElement("Row", canvas->transform());
    auto* element = row->AddComponent<engine::ui::LayoutElement>();
    env.Global().Set("text", text);
    env.Global().Set("element", element);

    struct Case {
        const char* call;
        float expected;
    };
    // AddLayoutHeight adds its number to the height of the text's rectangle: 36 + 12.5 = 48.5 and
    // 36 - 6 = 30. SetLayoutHeight uses the number alone, so it accepts nil for the text. A
    // non-finite number leaves the element unchanged.
    const Case cases[] = {
        {"AddLayoutHeight(text, element, 0)", 36},
        {"AddLayoutHeight(text, element, 12.5)", 48.5f},
        {"AddLayoutHeight(text, element, -6)", 30},
        {"SetLayoutHeight(text, element, 77)", 77},
        {"SetLayoutHeight(nil, element, 5)", 5},
        {"AddLayoutHeight(text, element, 0/0)", -1},
        {"SetLayoutHeight(nil, element, math.huge)", -1},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows whether the call wrote a height, since the rejected rows must
        // still read -1.
        element->set_preferredHeight(-1);
        Run(std::string("Native.RectTransformUtil.") + c.call + "\nh = element.preferredHeight");
        EXPECT_NEAR(Num("h"), c.expected, kTol) << c.call;
    }
    // The element, not the text, now decides the row's preferred height.
    Run("Native.RectTransformUtil.AddLayoutHeight(text, element, 4)");
    // The layout query on the row yields 36 + 4 = 40, so the height set from the script really
    // reaches the layout.
    EXPECT_NEAR(engine::ui::LayoutSize(Rect(row), engine::Axis::Vertical, engine::ui::Measure::Preferred), 40, kTol);
    // Adding needs the text's rectangle, so nil is an error here, unlike in SetLayoutHeight.
    EXPECT_THROW(Run("Native.RectTransformUtil.AddLayoutHeight(nil, element, 1)"), script::ScriptError);
}

}  // namespace
}  // namespace vorne
