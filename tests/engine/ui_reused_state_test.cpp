// State the UI keeps from frame to frame so that a steady frame allocates nothing: released
// finger records kept for the next finger, the layout queue's marks on the elements, mesh
// storage kept between rebuilds, reused raycast lists. Each must behave as if made fresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rebuild.h"
#include "tests/engine/ui_pointer_fixture.h"
#include "tests/support/frame_driver.h"

namespace engine::ui {
namespace {

using namespace pointer_testing;

// Writes each pointer event it receives to a list as "object:kind", so a test can compare the
// whole sequence, order included, with plain strings.
class Notes : public UiComponent, public PointerReceiver {
public:
    // Not owned; the list must outlive the component's last event. While it is null, events are
    // dropped.
    std::vector<std::string>* out = nullptr;
    std::uint32_t pointerKinds() const override {
        return KindBit(PointerKind::Enter) | KindBit(PointerKind::Exit) | KindBit(PointerKind::Down) |
               KindBit(PointerKind::Up) | KindBit(PointerKind::Click);
    }
    void OnPointer(PointerKind kind, PointerEvent&) override {
        // Indexed by the enum's value, so the names must stay in the order of the first five
        // kinds. The range check below keeps a later kind from reading past the array.
        static const char* names[] = {"enter", "exit", "down", "up", "click"};
        if (out && static_cast<int>(kind) < 5) out->push_back(name() + ":" + names[static_cast<int>(kind)]);
    }
};

class ReusedPointerTest : public PointerTest {
protected:
    // Fingers still held are released while the log that the boxes write to exists, and before the
    // base class puts the screen back.
    void TearDown() override {
        module->ReleaseAll();
        PointerTest::TearDown();
    }
    // Boxes are 100 px square from y 100, and Touch aims at y 150, so x 150 hits a box placed at
    // 100 and x 350 one placed at 300.
    SceneObject* Box(const char* name, float x) {
        SceneObject* go = PlacedBox(name, canvas, x, 100, 100, 100);
        go->AddComponent<Notes>()->out = &log;
        return go;
    }
    static PointerSample Touch(int id, float x, bool pressed, bool released) {
        PointerSample s = Finger(x, 150, pressed, released);
        s.id = id;
        return s;
    }
    std::vector<std::string> log;
};

// Each case taps box A and lets go, then presses again with the same or another finger on the same
// or another box. The record left from the first tap may be used again, but nothing of it may show
// in the second press.
TEST_F(ReusedPointerTest, AFingerAfterAReleasedOneStartsFromNothing) {
    struct Case {
        const char* name;
        int secondId;
        float secondX;
        std::vector<std::string> secondNotes;
    };
    const Case cases[] = {
        {"same finger, same box", 0, 150, {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
        {"same finger, other box", 0, 350, {"B:enter", "B:down", "B:up", "B:click", "B:exit"}},
        {"other finger, same box", 7, 150, {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame();
        Box("A", 100);
        Box("B", 300);
        module->set_multiClickWindow(10);  // a remembered press would count a second click
        Play({{Touch(0, 150, true, false)}, {Touch(0, 150, false, true)}});
        ASSERT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
        // Once lifted, a finger can no longer be looked up, even if its record is kept.
        EXPECT_EQ(module->pointer(0), nullptr);
        log.clear();

        // Pressed but not yet released, because the record can be examined just while the finger
        // is down.
        Play({{Touch(c.secondId, c.secondX, true, false)}});
        const PointerEvent* e = module->pointer(c.secondId);
        ASSERT_NE(e, nullptr);
        // The second press falls well inside the ten-second window, so a record that kept the old
        // press would give 2 here.
        EXPECT_EQ(e->clicks, 1);
        EXPECT_EQ(e->pointerId, c.secondId);
        // In the case that changes boxes the finger appears 200 px from the last one; a leftover
        // position would show up as movement.
        EXPECT_EQ(e->delta, Vector2::zero());
        EXPECT_TRUE(e->clickPossible);
        // Only the new target's chain: the box, the canvas.
        ASSERT_EQ(e->hovered.size(), 2u);
        EXPECT_EQ(e->hovered[0].get(), e->hit.object.get());
        Play({{Touch(c.secondId, c.secondX, false, true)}});
        EXPECT_EQ(log, c.secondNotes);
        EXPECT_EQ(module->pointer(c.secondId), nullptr);

        log.clear();
        // Walks a copy of the child list, since destroying a child changes the original. Clearing
        // the boxes lets the next case create its own A and B.
        for (Transform* t : std::vector<Transform*>(canvas->transform()->children()))
            Object::DestroyNow(t->sceneObject());
    }
}

// One spare record is waiting when two fingers land in the same frame. One of them may take it,
// but the other needs a record of its own, or the two would overwrite each other's pressed object.
TEST_F(ReusedPointerTest, TwoFingersDownAtOnceKeepRecordsOfTheirOwn) {
    Frame();
    Box("A", 100);
    Box("B", 300);
    Play({{Touch(1, 150, true, true)}});  // a tap leaves a spare record behind
    log.clear();
    Play({{Touch(2, 150, true, false), Touch(3, 350, true, false)}});
    ASSERT_NE(module->pointer(2), nullptr);
    ASSERT_NE(module->pointer(3), nullptr);
    EXPECT_NE(module->pointer(2), module->pointer(3));
    EXPECT_EQ(module->pointer(2)->pressedObject->name(), "A");
    EXPECT_EQ(module->pointer(3)->pressedObject->name(), "B");
    Play({{Touch(2, 150, false, true), Touch(3, 350, false, true)}});
    // Within a frame the samples are handled in turn: the first finger's events are all sent
    // before the second's begin, for the presses and for the releases.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "B:enter", "B:down", "A:up", "A:click", "A:exit",
                                             "B:up", "B:click", "B:exit"}));
}

// A raycaster that raycasts the whole scene from inside its own cast, once.
class NestingCaster : public PointerRaycaster {
public:
    // Must be set before the first raycast, since Cast uses it without a check.
    EventSystem* system = nullptr;
    std::vector<std::string> inner;
    // The inner raycast reaches this caster again, and the flag makes that second entry return at
    // once; otherwise it would recurse without end. The hits go to `inner` and `out` is left
    // untouched, so the outer result should match one made without this caster.
    void Cast(const PointerEvent& event, std::vector<PointerHit>& out) override {
        if (nested_) return;
        nested_ = true;
        std::vector<PointerHit> hits;
        system->RaycastAll(event, hits);
        for (const auto& h : hits) inner.push_back(h.object->name());
        nested_ = false;
        (void)out;
    }
    Camera* eventCamera() const override { return nullptr; }

private:
    bool nested_ = false;
};

// The point (200, 200) lies in both boxes, and the one created later is on top, so it comes first.
// The nested cast at the end must give the same list inside and out, which fails if both casts
// work in the same storage.
TEST_F(ReusedPointerTest, RaycastsInsideARaycastAndRepeatedRaycastsAgree) {
    Frame();
    SceneObject* back = PlacedBox("back", canvas, 100, 100, 200, 200);
    SceneObject* front = PlacedBox("front", canvas, 150, 150, 100, 100);
    (void)back;
    (void)front;
    PointerEvent e;
    e.position = {200, 200};
    auto names = [](const std::vector<PointerHit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(h.object->name());
        return out;
    };
    const std::vector<std::string> expected{"front", "back"};
    // Passed in again without being cleared, so a raycast that appended to old hits would return
    // four names on the second round.
    std::vector<PointerHit> reused;
    for (int i = 0; i < 3; ++i) {
        system->RaycastAll(e, reused);
        EXPECT_EQ(names(reused), expected) << i;
        EXPECT_EQ(names(system->RaycastAll(e)), expected) << i;
    }
    // Added after the loop, so the rounds above check repeated casts without any nesting.
    auto* nesting = SceneObject::Create("nesting")->AddComponent<NestingCaster>();
    nesting->system = system;
    system->RaycastAll(e, reused);
    EXPECT_EQ(names(reused), expected);
    EXPECT_EQ(nesting->inner, expected);
}

// Draws `quads` side by side.
class Strip : public Graphic {
public:
    // Read when the mesh is rebuilt; a new value has no effect until the vertices are marked
    // dirty.
    int quads = 1;

protected:
    // Quad i starts at x = i and has i as its red value, so a vertex left over from an earlier
    // mesh can be told from a new one.
    void BuildMesh(MeshBuilder& mb) override {
        EXPECT_EQ(mb.vertexCount(), 0);  // every rebuild starts empty
        for (int i = 0; i < quads; ++i)
            mb.AddQuad(Rect(static_cast<float>(i), 0, 1, 1), Rect(0, 0, 1, 1), Rgba8(static_cast<std::uint8_t>(i), 0, 0, 255));
    }
};

TEST(ReusedMeshStorage, EachRebuildKeepsExactlyTheNewMesh) {
    vorne_test::FrameDriver frames;
    SceneObject* go = CreateElement("strip");
    auto* g = go->AddComponent<Strip>();
    // The counts shrink, grow, drop to nothing and come back, so the kept storage is at times
    // larger and at times smaller than the new mesh needs.
    for (int quads : {3, 1, 4, 0, 2}) {
        SCOPED_TRACE(quads);
        g->quads = quads;
        g->SetVerticesDirty();
        frames.Step();
        const UiMesh& m = g->mesh();
        // A quad has four vertices and six indices, so 3 quads give 12 and 18. Sizes must match
        // exactly: spare capacity may stay, old elements may not.
        ASSERT_EQ(m.vertices.size(), static_cast<std::size_t>(4 * quads));
        ASSERT_EQ(m.indices.size(), static_cast<std::size_t>(6 * quads));
        for (int q = 0; q < quads; ++q) {
            EXPECT_EQ(m.vertices[static_cast<std::size_t>(4 * q)].position.x, static_cast<float>(q));
            EXPECT_EQ(m.vertices[static_cast<std::size_t>(4 * q)].color.r, q);
            // Indices count from the start of the whole mesh, so quad q begins at vertex 4 * q.
            EXPECT_EQ(m.indices[static_cast<std::size_t>(6 * q)], 4 * q);
        }
    }
}

TEST(ReusedLayoutMarks, ARootLaysOutOncePerFrameInEveryFrameItIsMarked) {
    vorne_test::FrameDriver frames;
    SceneObject* panel = CreateElement("panel");
    auto* row = panel->AddComponent<RowLayout>();
    // The row sets the child's width from its preferred width, and with expansion off it hands out
    // no spare room, so the width checked below is the preferred one.
    row->set_controlChildWidth(true);
    row->set_expandChildWidth(false);
    SceneObject* kid = CreateElement("kid", panel->transform());
    auto* le = kid->AddComponent<LayoutElement>();
    // Gets the first layout out of the way, so the loop counts just what its own changes cause.
    frames.Step();
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        // The counts add up over time, so each frame is judged by the difference from this
        // snapshot.
        const RebuildCounts before = Rebuilds::counts();
        // Two changes in one frame mark the same root twice, yet it must be laid out once, with
        // the later value. In round 1 the widths are 11 and then 21, and the child ends up 21
        // wide.
        le->set_preferredWidth(10.0f + static_cast<float>(frame));
        le->set_preferredWidth(20.0f + static_cast<float>(frame));
        EXPECT_TRUE(Rebuilds::layoutPending());
        frames.Step();
        EXPECT_FALSE(Rebuilds::layoutPending());
        EXPECT_EQ(Rebuilds::counts().layoutRoots, before.layoutRoots + 1);
        EXPECT_FLOAT_EQ(static_cast<RectTransform*>(kid->transform())->rect().width, 20.0f + static_cast<float>(frame));
    }
    // A root destroyed while queued is passed over; a new one is queued afresh.
    le->set_preferredWidth(5);
    // Destroyed between the mark and the step, so the queue still refers to it when the frame
    // runs. `le` and `row` must not be used from here on.
    Object::DestroyNow(panel);
    const RebuildCounts before = Rebuilds::counts();
    frames.Step();
    EXPECT_EQ(Rebuilds::counts().layoutRoots, before.layoutRoots);
    SceneObject* other = CreateElement("other");
    other->AddComponent<RowLayout>();
    CreateElement("kid", other->transform())->AddComponent<LayoutElement>()->set_preferredWidth(7);
    frames.Step();
    // Still compared with the snapshot from before the empty frame, so the new row accounts for
    // the one extra root.
    EXPECT_EQ(Rebuilds::counts().layoutRoots, before.layoutRoots + 1);
}

}  // namespace
}  // namespace engine::ui
