// Path tweens and skeleton graphics driven from Lua through the real binding, with frames stepped
// by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "core/util/path_and_skeleton_tools.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/tween/tween.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace vorne {
namespace {

using engine::Vector3;

// The numbers return in the tests below: the attachment's 100 by 200 becomes the graphic's size,
// and the durations of 1.0 and 0.5 decide how many completions are counted.
constexpr const char* kHero = R"({
    "name": "hero",
    "bones": [ { "name": "root" } ],
    "slots": [ { "name": "body", "bone": "root",
                 "attachment": { "name": "body", "x": 0, "y": 50, "width": 100, "height": 200 } } ],
    "animations": [ { "name": "idle", "duration": 1.0 }, { "name": "run", "duration": 0.5 } ] })";

// Holds one script environment per test and reads results back through its globals: a chunk stores
// a value under a name, and the helpers fetch it by that name.
class PathAndSkeletonToolsTest : public vorne_test::SteppedTest {
protected:
    void SetUp() override {
        // The remembered tweens are static and would otherwise carry over between tests, so they
        // are reset at both ends.
        MalvoTool::Reset();
        RegisterShellBindings(env);
        env.Global().Set("heroJson", std::string(kHero));
        env.RunChunk(R"(
            M = Native.MalvoTool
            B = Native.BexonTool
            V = Native.Engine.Vector3
            function NewMover(x, y, z)
                local t = Native.Engine.SceneObject('mover').transform
                t.position = V(x, y, z)
                return t
            end
        )");
    }
    void TearDown() override { MalvoTool::Reset(); }

    double Num(const char* name) { return env.Global().Get<double>(name); }
    engine::Transform* Trans(const char* name) { return env.Global().Get<engine::Transform*>(name); }
    Vector3 Pos(const char* name) { return Trans(name)->position(); }
    // The path of the transform's remembered tween, measured from its start on the first step.
    std::vector<Vector3> PathPoints(const char* name) {
        // The result is empty until a frame has been stepped, so callers run Frame() before asking
        // for points.
        auto tween = MalvoTool::RunningPath(Trans(name));
        if (!tween.path()) return {};
        return tween.path()->points();
    }

    script::Env env;
};

// Compares per axis; a tolerance of 0 demands exactly equal coordinates.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The expected values are the weights (1-t)², 2t(1-t) and t² applied to start, control and end. At
// t = 0.25 these are 0.5625, 0.375 and 0.0625, giving x = 1.125 + 2.25 + 0.625 = 4, y = 3 + 0.25 =
// 3.25 and z = 2.25 - 0.25 = 2. Terms whose coordinate is 0 are left out of the table.
TEST_F(PathAndSkeletonToolsTest, Bezier2PinsItsEndsAndMiddle) {
    struct Case {
        float t;
        Vector3 want;
    };
    // start (2, 0, 4), control (6, 8, 0), end (10, 4, -4)
    const Case cases[] = {
        {0.0f, {2, 0, 4}},
        {1.0f, {10, 4, -4}},
        {0.5f, {2.0f / 4 + 6.0f / 2 + 10.0f / 4, 0 + 8.0f / 2 + 4.0f / 4, 4.0f / 4 + 0 - 4.0f / 4}},
        {0.25f, {0.5625f * 2 + 0.375f * 6 + 0.0625f * 10, 0.375f * 8 + 0.0625f * 4, 0.5625f * 4 - 0.0625f * 4}},
    };
    for (const Case& c : cases) {
        env.Global().Set("t", c.t);
        env.RunChunk("local p = M.Bezier2(V(2, 0, 4), V(6, 8, 0), V(10, 4, -4), t) px, py, pz = p.x, p.y, p.z");
        SCOPED_TRACE(c.t);
        ExpectNear({float(Num("px")), float(Num("py")), float(Num("pz"))}, c.want);
    }
}

TEST_F(PathAndSkeletonToolsTest, ArcRunsFromStartThroughTheMiddleToTheEnd) {
    // Four samples put one waypoint on the arc's middle (t = 0.5): (5, 5, 0) for this arc.
    env.RunChunk("M._pointCount = 4 t = NewMover(0, 0, 0) M.DOPath(t, V(5, 10, 0), V(10, 0, 0), 1)");
    // A quarter of the start, half of the control and a quarter of the end: x = 0 + 2.5 + 2.5 and
    // y = 0 + 5 + 0.
    const Vector3 middle{5, 5, 0};
    float closest = 1e9f;
    // The arc is roughly 15 units long and takes 1 s, so a frame of 1/240 s moves about 0.06 units
    // on average. Coarser frames could jump past the middle without landing within the 0.1 checked
    // below.
    frames.set_frameSeconds(1.0f / 240.0f);
    Frame();
    const auto points = PathPoints("t");
    ASSERT_EQ(points.size(), 5u);  // the start and four samples
    ExpectNear(points.front(), {0, 0, 0});
    ExpectNear(points[2], middle);
    ExpectNear(points.back(), {10, 0, 0});
    // The condition doubles as a sampler: it updates the closest distance at each evaluation and
    // ends the stepping once no path is running.
    ASSERT_TRUE(StepUntil([&] {
        const Vector3 p = Pos("t");
        closest = std::min(closest, (p - middle).magnitude());
        return !MalvoTool::RunningPath(Trans("t"));
    }));
    EXPECT_LT(closest, 0.1f);
    ExpectNear(Pos("t"), {10, 0, 0});
    // Arriving also drops the tween from the remembered ones, without a call to ClearMalvo.
    EXPECT_EQ(MalvoTool::RememberedCount(), 0u);
}

TEST_F(PathAndSkeletonToolsTest, DefaultArcHandsFiveWaypointsEndingOnTheEnd) {
    env.RunChunk("t = NewMover(1, 1, 1) M.DOPath(t, V(3, 9, 1), V(7, 1, 5), 2)");
    env.RunChunk("pc = M._pointCount");
    EXPECT_EQ(Num("pc"), 5.0);
    Frame();
    const auto points = PathPoints("t");
    ASSERT_EQ(points.size(), 6u);
    // Point 0 is the start, so sample i sits at index i with t = i / 5, and i = 5 falls exactly on
    // the end.
    for (int i = 1; i <= 5; ++i)
        ExpectNear(points[i], MalvoTool::Bezier2({1, 1, 1}, {3, 9, 1}, {7, 1, 5}, float(i) / 5.0f));
    ExpectNear(points.back(), {7, 1, 5});
}

TEST_F(PathAndSkeletonToolsTest, WaypointPathsEndOnTheirLastPoint) {
    struct Case {
        const char* nodes;
        Vector3 end;
    };
    const Case cases[] = {
        {"{V(1, 0, 0), V(1, 2, 0), V(3, 2, 1)}", {3, 2, 1}},
        {"{V(-4, 0, 2)}", {-4, 0, 2}},
        {"{}", {5, 5, 5}},  // no waypoints: it stays and still completes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes);
        env.RunChunk(std::string("t = NewMover(5, 5, 5) M.DOPathNode(t, ") + c.nodes + ", 0.5)");
        // Holds for the empty list too: it still makes a tween that is remembered until it
        // completes.
        EXPECT_EQ(MalvoTool::RememberedCount(), 1u);
        ASSERT_TRUE(StepUntil([&] { return !MalvoTool::RunningPath(Trans("t")); }, 100));
        ExpectNear(Pos("t"), c.end);
        EXPECT_EQ(MalvoTool::RememberedCount(), 0u);
    }
}

TEST_F(PathAndSkeletonToolsTest, ClearStopsWhereItStandsAndIgnoresWhatIsNotRunning) {
    env.RunChunk(R"(
        idle = NewMover(0, 0, 0)
        M.ClearMalvo(idle)                     -- nothing remembered: nothing happens
        t = NewMover(0, 0, 0)
        M.DOPathNode(t, {V(10, 0, 0), V(10, 10, 0)}, 1)
    )");
    // Far enough for the mover to have left the start, but well short of the 1 s path's end.
    Frame(5);
    // The handle is taken before clearing, because RunningPath could no longer return this tween
    // afterwards.
    const auto tween = MalvoTool::RunningPath(Trans("t"));
    ASSERT_TRUE(tween);
    env.RunChunk("M.ClearMalvo(t)");
    EXPECT_FALSE(tween.alive());
    EXPECT_EQ(MalvoTool::RememberedCount(), 0u);
    const Vector3 stopped = Pos("t");
    // A position past 0 shows that clearing leaves the mover partway instead of putting it back at
    // its start.
    EXPECT_GT(stopped.x, 0.0f);
    Frame(40);
    ExpectNear(Pos("t"), stopped, 0.0f);

    // After a path arrived, clearing finds nothing to stop.
    env.RunChunk("M.DOPathNode(t, {V(1, 1, 1)}, 0.1)");
    ASSERT_TRUE(StepUntil([&] { return MalvoTool::RememberedCount() == 0; }, 100));
    env.RunChunk("M.ClearMalvo(t)");
    ExpectNear(Pos("t"), {1, 1, 1});
}

TEST_F(PathAndSkeletonToolsTest, OldPathArrivingKeepsTheNewerOneRemembered) {
    env.RunChunk(R"(
        t = NewMover(0, 0, 0)
        M.DOPathNode(t, {V(0, 1, 0)}, 0.1)
        M.DOPathNode(t, {V(50, 0, 0), V(50, 50, 0)}, 5)
    )");
    // Both run; the short one arrives first.
    ASSERT_TRUE(StepUntil([&] { return engine::tween::RunningCountOf(Trans("t")) == 1; }, 100));
    const auto newer = MalvoTool::RunningPath(Trans("t"));
    ASSERT_TRUE(newer);
    // Tells the two apart: the short path ends at y = 1, the newer one at y = 50. Completion of
    // the old path must not erase the entry that now belongs to the newer one.
    EXPECT_EQ(newer.endValue().y, 50.0f);
    // So a script can still stop the newer one.
    env.RunChunk("M.ClearMalvo(t)");
    EXPECT_FALSE(newer.alive());
    EXPECT_EQ(engine::tween::RunningCountOf(Trans("t")), 0);
}

TEST_F(PathAndSkeletonToolsTest, PointCountFromScriptsIsGuardedBeforeItSizesThePath) {
    struct Case {
        const char* value;
        std::size_t samples;
        bool endsOnEnd;
    };
    // Values are limited to between 2 and 256 samples, and NaN falls back to 5. A fraction gives
    // whole steps but keeps its value as the divisor: 4.5 makes four samples, the last at t = 4 /
    // 4.5, about 0.889, which is near (6.32, 0.79, 0) and not (8, 0, 0).
    const Case cases[] = {
        {"3", 3, true},
        {"0/0", 5, true},  // NaN: the default
        {"math.huge", 256, true},
        {"1e30", 256, true},
        {"-math.huge", 2, true},
        {"-3", 2, true},
        {"0", 2, true},
        {"4.5", 4, false},  // t = i / 4.5 stops short of the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        env.RunChunk(std::string("M._pointCount = ") + c.value +
                     " t = NewMover(0, 0, 0) M.DOPath(t, V(0, 4, 0), V(8, 0, 0), 1)");
        Frame();
        const auto points = PathPoints("t");
        // One more than the samples, because the path's points include the start.
        ASSERT_EQ(points.size(), c.samples + 1);
        EXPECT_EQ((points.back() - Vector3{8, 0, 0}).magnitude() < 1e-4f, c.endsOnEnd);
        // t is replaced by a new mover in the next case, so this one's tween is stopped while it
        // can still be reached.
        env.RunChunk("M.ClearMalvo(t)");
    }
    // The field keeps what the script wrote; only its use is clamped.
    env.RunChunk("pc = M._pointCount");
    // 4.5 is what the last case wrote; a reading of 4 would mean the clamped count had been stored
    // back.
    EXPECT_EQ(Num("pc"), 4.5);
}

TEST_F(PathAndSkeletonToolsTest, DestroyedTransformEndsItsPathCleanly) {
    env.RunChunk(R"(
        doomed = NewMover(0, 0, 0)
        M.DOPath(doomed, V(2, 2, 0), V(4, 0, 0), 1)
        other = NewMover(0, 0, 0)
        M.DOPathNode(other, {V(0, 0, 3)}, 0.5)
    )");
    Frame(2);
    // Destroys the object at once, in the middle of its 1 s path, so the next frame has to cope
    // with a tween whose target is gone.
    engine::Object::DestroyNow(Trans("doomed")->sceneObject());
    Frame();
    EXPECT_EQ(MalvoTool::RememberedCount(), 1u);  // only the other transform's
    // The script variable still holds the destroyed transform; passing it is reported as a script
    // error and leaves the other path running, as the arrival below confirms.
    EXPECT_THROW(env.RunChunk("M.ClearMalvo(doomed)"), script::ScriptError);
    ASSERT_TRUE(StepUntil([&] { return MalvoTool::RememberedCount() == 0; }, 100));
    ExpectNear(Pos("other"), {0, 0, 3});
}

TEST_F(PathAndSkeletonToolsTest, NullArgumentsAreScriptErrors) {
    const char* chunks[] = {
        "M.DOPath(nil, V(), V(1, 1, 1), 1)",
        "M.DOPathNode(nil, {V()}, 1)",
        "M.DOPathNode(NewMover(0, 0, 0), nil, 1)",
        "M.ClearMalvo(nil)",
        "B.Play(nil, 'idle', true)",
        "B.StopCurrentPlay(nil)",
        "B.ResumeCurrentPlay(nil)",
    };
    for (const char* chunk : chunks) {
        SCOPED_TRACE(chunk);
        EXPECT_THROW(env.RunChunk(chunk), script::ScriptError);
    }
    // The rejected calls left no tween behind, including the one that had a valid mover but nil
    // for its waypoints.
    EXPECT_EQ(MalvoTool::RememberedCount(), 0u);
}

TEST_F(PathAndSkeletonToolsTest, SkeletonGraphicIsMadeOnTopOfItsParent) {
    // The sibling exists before the graphic is made, so being the last child proves that the
    // graphic was placed after it. Objects are matched by instanceId, which identifies the engine
    // object whichever script value refers to it.
    env.RunChunk(R"(
        model = Native.Engine.SkeletonModel.FromJson(heroJson)
        mat = Native.Engine.Material()
        root = Native.Engine.RectTransform.CreateElement('root', nil)
        Native.Engine.RectTransform.CreateElement('sibling', root)
        g = B.LoadBexonAnimationFromResource(model, mat, root)
        none = B.LoadBexonAnimationFromResource(nil, mat, root) == nil
        isLast = root:GetChild(root.childCount - 1).instanceId == g.transform.instanceId
        underRoot = g.transform.parent.instanceId == root.instanceId
        name = g.sceneObject.name
        ax, ay = g.rectTransform.anchoredPosition.x, g.rectTransform.anchoredPosition.y
        w, h = g.rectTransform.sizeDelta.x, g.rectTransform.sizeDelta.y
        sameMat = g.material.instanceId == mat.instanceId
        raycast = g.raycastTarget
        ready = g.initialized
        empty = g:TrackAnimation(0) == nil
    )");
    for (const char* flag : {"none", "isLast", "underRoot", "sameMat", "ready", "empty"}) {
        SCOPED_TRACE(flag);
        EXPECT_TRUE(env.Global().Get<bool>(flag));
    }
    EXPECT_FALSE(env.Global().Get<bool>("raycast"));
    // The object takes its name from the skeleton's "name" field.
    EXPECT_EQ(env.Global().Get<std::string>("name"), "hero");
    EXPECT_EQ(Num("ax"), 0.0);
    // The attachment's own y of 50 does not move the graphic, which stays at its parent's anchor;
    // its width and height do set the size.
    EXPECT_EQ(Num("ay"), 0.0);
    EXPECT_EQ(Num("w"), 100.0);
    EXPECT_EQ(Num("h"), 200.0);
}

TEST_F(PathAndSkeletonToolsTest, StopAndResumeContinueTheSameAnimation) {
    env.RunChunk(R"(
        root = Native.Engine.RectTransform.CreateElement('root', nil)
        g = B.LoadBexonAnimationFromResource(Native.Engine.SkeletonModel.FromJson(heroJson), nil, root)
        B.StopCurrentPlay(g)    -- empty track: nothing
        B.ResumeCurrentPlay(g)
        B.Play(g, 'idle', true)
    )");
    // Asks the script for track 0's time on each call, so every check sees the current value.
    auto time = [&] {
        env.RunChunk("tt = g:TrackTime(0)");
        return Num("tt");
    };
    // Three steps of 0.1 s put the track at 0.3 s.
    frames.Steps(3, 0.1f);
    EXPECT_NEAR(time(), 0.3, 1e-4);
    env.RunChunk("B.StopCurrentPlay(g) s0 = g:TrackTimeScale(0)");
    // Stopping sets the track's time scale to 0 and keeps the animation on the track, which is why
    // the time stays at 0.3 through the next five steps.
    EXPECT_EQ(Num("s0"), 0.0);
    frames.Steps(5, 0.1f);
    EXPECT_NEAR(time(), 0.3, 1e-4);
    env.RunChunk("B.ResumeCurrentPlay(g) s1 = g:TrackTimeScale(0) a = g:TrackAnimation(0)");
    EXPECT_EQ(Num("s1"), 1.0);
    frames.Steps(2, 0.1f);
    // 0.3 + 2 × 0.1: the 0.5 s spent stopped is not made up, and the animation does not restart
    // from 0.
    EXPECT_NEAR(time(), 0.5, 1e-4);
    EXPECT_EQ(env.Global().Get<std::string>("a"), "idle");
}

TEST_F(PathAndSkeletonToolsTest, PlayReplacesTrackZeroAndHonoursLoop) {
    struct Case {
        const char* name;
        bool loop;
        const char* want;  // what track 0 plays afterwards
        int completions;   // after 1.2 s
    };
    // The graphic first plays idle without looping, then the case's animation. An unknown name
    // leaves that idle in place, and it completes once at 1.0 s within the 1.2 s stepped.
    const Case cases[] = {
        {"run", true, "run", 2},     // 0.5 s loop: ends at 0.5 and 1.0
        {"run", false, "run", 1},    // held at its end
        {"missing", true, "idle", 1},  // unknown: track 0 keeps the idle it played
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.loop ? " loop" : " once"));
        env.Global().Set("ani", std::string(c.name));
        env.Global().Set("loop", c.loop);
        env.RunChunk(R"(
            root = Native.Engine.RectTransform.CreateElement('root', nil)
            g = B.LoadBexonAnimationFromResource(Native.Engine.SkeletonModel.FromJson(heroJson), nil, root)
            B.Play(g, 'idle', false)
            B.Play(g, ani, loop)
        )");
        // Twelve steps of 0.1 s make the 1.2 s the completion counts are based on.
        frames.Steps(12, 0.1f);
        env.RunChunk("a = g:TrackAnimation(0) l = g:TrackLoop(0) n = g:TrackCompletions(0)");
        EXPECT_EQ(env.Global().Get<std::string>("a"), c.want);
        EXPECT_EQ(env.Global().Get<int>("n"), c.completions);
        // With the unknown name the track keeps the loop flag of the earlier idle, which is false,
        // so comparing it with the requested true would fail.
        if (std::string(c.want) == c.name) {
            EXPECT_EQ(env.Global().Get<bool>("l"), c.loop);
        }
    }
}

}  // namespace
}  // namespace vorne
