/*
 * Plays scripted pointers, frame by frame, against boxes on a canvas and checks which objects are
 * notified, in what order, and what a raycast at a screen point returns. A Recorder on a box turns
 * its notices into "name:kind" strings in the fixture's log, so an expected gesture is a plain
 * list. Boxes without a Recorder serve tests that read hit names straight from the event system.
 * The log has to stay reachable until TearDown has released the pointers and detached the
 * recorders.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/device/screen.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui_pointer_fixture.h"
#include "tests/support/frame_driver.h"

namespace engine::ui {
namespace {

using namespace pointer_testing;

// The table is indexed by the enum's value, so its order has to follow PointerKind, and a kind
// inserted in the middle would shift the later names. k must be below Count.
const char* KindName(PointerKind k) {
    static const char* names[] = {"enter", "exit",      "down",     "up",   "click",  "potential", "begin",
                                  "drag",  "end",       "drop",     "scroll", "select", "deselect"};
    return names[static_cast<int>(k)];
}

// One bit for each kind below Count: a Count of 3 would give (1 << 3) - 1 = 7, bits 0 to 2.
constexpr std::uint32_t kAllKinds = (1u << static_cast<int>(PointerKind::Count)) - 1;
constexpr std::uint32_t kPressKinds = KindBit(PointerKind::Enter) | KindBit(PointerKind::Exit) |
                                      KindBit(PointerKind::Down) | KindBit(PointerKind::Up) |
                                      KindBit(PointerKind::Click);
constexpr std::uint32_t kDragKinds = KindBit(PointerKind::PotentialDrag) | KindBit(PointerKind::BeginDrag) |
                                     KindBit(PointerKind::Drag) | KindBit(PointerKind::EndDrag);

// Writes "name:kind" for every notice it takes.
class Recorder : public UiComponent, public PointerReceiver {
public:
    // Mask of the kinds this object says it handles. A kind left out can go to an ancestor that
    // takes it, as when a list gets the drag of a finger pressed on its item.
    std::uint32_t kinds = kAllKinds;
    std::vector<std::string>* out = nullptr;
    std::function<void(PointerKind)> onNotice;
    std::uint32_t pointerKinds() const override { return kinds; }
    // The entry is logged before the callback runs, so a callback that destroys this object or
    // disables the module still leaves the notice that set it off.
    void OnPointer(PointerKind kind, PointerEvent&) override {
        if (out) out->push_back(name() + ":" + KindName(kind));
        if (onNotice) onNotice(kind);
    }
};

struct Frame {
    std::vector<PointerSample> samples;
};

class EventsTest : public PointerTest {
protected:
    // The order matters: ReleaseAll can still send notices, which need a live log. After that the
    // recorders are cut off from it, so notices sent while the base fixture tears down write
    // nowhere.
    void TearDown() override {
        // Let go of every pointer while the log still exists (the world goes after it).
        module->ReleaseAll();
        for (Recorder* r : Recorders()) r->out = nullptr;
        PointerTest::TearDown();
    }
    // Searches below the children of the fixture's canvas, so a Recorder under another canvas
    // would not be detached by TearDown.
    std::vector<Recorder*> Recorders() {
        std::vector<Recorder*> out;
        for (Transform* t : canvas->transform()->children())
            for (Recorder* r : t->sceneObject()->FindAllInSubtree<Recorder>(true)) out.push_back(r);
        return out;
    }

    // An element at screen rectangle (x, y, w, h) when its parent is the canvas; otherwise
    // relative to the parent's lower-left corner.
    SceneObject* Box(const char* name, SceneObject* parent, float x, float y, float w, float h,
                     std::uint32_t kinds = kAllKinds) {
        SceneObject* go = PlacedBox(name, parent, x, y, w, h);
        // With kinds 0 the box can still be hit but logs nothing, which leaves room for another
        // receiver such as a Button.
        if (kinds) {
            auto* r = go->AddComponent<Recorder>();
            r->kinds = kinds;
            r->out = &log;
        }
        return go;
    }

    std::vector<PointerHit> HitsAt(float x, float y) {
        PointerEvent e;
        e.position = {x, y};
        return system->RaycastAll(e);
    }
    std::vector<std::string> HitNames(float x, float y) {
        std::vector<std::string> out;
        for (auto& h : HitsAt(x, y)) out.push_back(h.object->name());
        return out;
    }

    std::vector<std::string> log;
};

struct GestureCase {
    const char* name;
    // One outer entry for each frame, holding that frame's samples. An empty inner list is a frame
    // in which no finger is reported.
    std::vector<std::vector<PointerSample>> frames;
    // The log before TearDown lets go of the pointers, which is why moves_without_press ends at
    // B:enter with no exit.
    std::vector<std::string> expected;
};

// Two side-by-side elements: A takes presses and drags, B takes drops.
class Gestures : public EventsTest, public testing::WithParamInterface<GestureCase> {};

TEST_P(Gestures, DispatchOrder) {
    Frame();  // canvases placed
    Box("A", canvas, 100, 100, 100, 100, kPressKinds | kDragKinds);
    Box("B", canvas, 300, 100, 100, 100, KindBit(PointerKind::Enter) | KindBit(PointerKind::Exit) |
                                             KindBit(PointerKind::Drop));
    Play(GetParam().frames);
    EXPECT_EQ(log, GetParam().expected);
}

// Going from (150, 150) to (155, 152) is about 5.4 pixels and begins no drag; the 30 pixels of
// drag_and_back do. When the finger crosses to B, hover changes first, then the drag begins on A.
// At the release A gets up and end before B gets its drop, and there is no click because the
// finger is no longer over A. A second press without a release ends the first with an up but no
// click, and does not repeat the enter.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gestures,
    testing::Values(
        GestureCase{"tap",
                    {{Finger(150, 150, true)}, {Finger(150, 150, false, true)}},
                    {"A:enter", "A:down", "A:potential", "A:up", "A:click", "A:exit"}},
        GestureCase{"tap_in_one_frame",
                    {{Finger(150, 150, true, true)}},
                    {"A:enter", "A:down", "A:potential", "A:up", "A:click", "A:exit"}},
        GestureCase{"small_move_still_clicks",
                    {{Finger(150, 150, true)}, {Finger(155, 152)}, {Finger(155, 152, false, true)}},
                    {"A:enter", "A:down", "A:potential", "A:up", "A:click", "A:exit"}},
        // A takes both the press and the drag, so a release over it still clicks after a drag.
        GestureCase{"drag_and_back_clicks",
                    {{Finger(150, 150, true)}, {Finger(180, 150)}, {Finger(150, 150, false, true)}},
                    {"A:enter", "A:down", "A:potential", "A:begin", "A:drag", "A:drag", "A:up", "A:click",
                     "A:end", "A:exit"}},
        GestureCase{"drag_onto_drop_target",
                    {{Finger(150, 150, true)}, {Finger(350, 150)}, {Finger(350, 150, false, true)}},
                    {"A:enter", "A:down", "A:potential", "A:exit", "B:enter", "A:begin", "A:drag", "A:up", "A:end",
                     "B:drop", "B:exit"}},
        GestureCase{"press_outside_everything", {{Finger(700, 600, true)}, {Finger(720, 600, false, true)}}, {}},
        GestureCase{"release_without_press", {{Finger(150, 150, false, true)}}, {}},
        GestureCase{"moves_without_press",
                    {{Finger(150, 150)}, {Finger(190, 150)}, {Finger(350, 150)}},
                    {"A:enter", "A:exit", "B:enter"}},
        GestureCase{"second_press_without_release",
                    {{Finger(150, 150, true)}, {Finger(150, 150, true)}, {Finger(150, 150, false, true)}},
                    {"A:enter", "A:down", "A:potential", "A:up", "A:down", "A:potential", "A:up", "A:click",
                     "A:exit"}},
        // The source stops reporting the finger: it lets go without a click.
        GestureCase{"finger_vanishes",
                    {{Finger(150, 150, true)}, {Finger(190, 150)}, {}},
                    {"A:enter", "A:down", "A:potential", "A:begin", "A:drag", "A:up", "A:end", "A:exit"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, PressedObjectLetsGoWhenAnAncestorTakesTheDrag) {
    Frame();
    // The item covers 150 to 250 on both screen axes, so the press at (160, 160) lands on it. It
    // takes no drag kinds, so the potential drag goes up to the list.
    SceneObject* list = Box("list", canvas, 100, 100, 300, 300, kDragKinds);
    Box("item", list, 50, 50, 100, 100, kPressKinds);
    Play({{Finger(160, 160, true)}, {Finger(160, 200)}, {Finger(160, 220)}, {Finger(160, 220, false, true)}});
    // The 40 pixel move begins the list's drag, and the item gets its up right then, before the
    // first drag notice. By the time the finger lifts the item is no longer pressed, so neither a
    // second up nor a click follows.
    EXPECT_EQ(log, (std::vector<std::string>{"item:enter", "item:down", "list:potential", "list:begin",
                                             "item:up", "list:drag", "list:drag", "list:end", "item:exit"}));
}

TEST_F(EventsTest, DestroyingTheTargetMidGestureEndsQuietly) {
    Frame();
    SceneObject* a = Box("A", canvas, 100, 100, 100, 100, kPressKinds | kDragKinds);
    Recorder* r = a->GetComponent<Recorder>();
    r->onNotice = [a](PointerKind k) {
        if (k == PointerKind::BeginDrag) Object::DestroyNow(a);
    };
    Play({{Finger(150, 150, true)}, {Finger(190, 150)}, {Finger(200, 150)}, {Finger(200, 150, false, true)}});
    // No drag, up, end or exit follows the begin, since their receiver was destroyed inside it.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:potential", "A:begin"}));
    EXPECT_EQ(module->pointer(0), nullptr);
}

TEST_F(EventsTest, HandlerDisablingTheModuleMidPassIsSafe) {
    Frame();
    SceneObject* a = Box("A", canvas, 100, 100, 100, 100, kPressKinds);
    a->GetComponent<Recorder>()->onNotice = [this](PointerKind k) {
        if (k == PointerKind::Down) module->set_enabled(false);
    };
    Play({{Finger(150, 150, true)}, {Finger(150, 150, false, true)}});
    // Disabling the module lets go of the pointer, so A gets up and exit without a click. The
    // release in the second frame adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:exit"}));
}

TEST_F(EventsTest, MousePointersHoverOnlyWithTheLeftButtonAndKeepHovering) {
    module->set_feed(nullptr);  // the engine input
    Frame();
    Box("A", canvas, 100, 100, 100, 100, kPressKinds);
    frames.input().MouseMove(150, 150);
    Frame();
    frames.input().MouseDown(1);  // right button: presses, but neither clicks a left-only handler twice
    Frame();
    frames.input().MouseUp(1);
    Frame();
    frames.input().MouseDown(0);
    Frame();
    frames.input().MouseUp(0);
    Frame();
    frames.input().MouseMove(600, 600);
    Frame();
    // The Recorder does not look at the button, so the right and the left press each log down, up
    // and click. Enter and exit come once, because the mouse stays over the box between presses.
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:click", "A:down", "A:up", "A:click",
                                             "A:exit"}));
}

TEST_F(EventsTest, EngineTouchesDriveAButton) {
    module->set_feed(nullptr);
    Frame();
    SceneObject* b = Box("button", canvas, 100, 100, 100, 100, 0);
    int clicks = 0;
    b->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    frames.input().TouchBegan(3, 150, 150);
    Frame();
    EXPECT_TRUE(system->IsPointerOverUi(3));
    // The press itself selects, before the touch has ended.
    EXPECT_EQ(system->selectedObject(), b);
    frames.input().TouchEnded(3, 150, 150);
    Frame();
    EXPECT_EQ(clicks, 1);
    // Pressing nothing takes the selection away.
    frames.input().TouchBegan(4, 900, 600);
    Frame();
    EXPECT_FALSE(system->IsPointerOverUi(4));
    EXPECT_EQ(system->selectedObject(), nullptr);
}

TEST_F(EventsTest, QuickPressesCountClicks) {
    Frame();
    Box("A", canvas, 100, 100, 100, 100, kPressKinds);
    // Presses inside the window count up, and a longer gap starts again at 1.
    module->set_multiClickWindow(0.5f);
    // A pointer that stays between presses (a finger is forgotten after its release).
    PointerSample s;
    s.id = -1;
    s.position = {150, 150};
    s.pressed = s.released = true;
    std::vector<int> clicks;
    for (int i = 0; i < 3; ++i) {
        Play({{s}});
        clicks.push_back(module->pointer(-1)->clicks);
    }
    Frame(30);  // past the window
    Play({{s}});
    clicks.push_back(module->pointer(-1)->clicks);
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 3, 1}));
}

struct OrderCase {
    const char* name;
    int orderA, orderB;
    CanvasMode modeB;
    std::vector<std::string> expected;
};

class CanvasOrder : public EventsTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(CanvasOrder, HitsFrontToBack) {
    const OrderCase& c = GetParam();
    canvas->GetComponent<Canvas>()->set_sortingOrder(c.orderA);
    SceneObject* camGo = SceneObject::Create("cam");
    camGo->transform()->set_position({0, 0, -10});
    Camera* cam = camGo->AddComponent<Camera>();
    SceneObject* other = CreateElement("canvasB");
    auto* cb = other->AddComponent<Canvas>();
    cb->set_sortingOrder(c.orderB);
    cb->set_renderMode(c.modeB);
    cb->set_worldCamera(cam);
    other->AddComponent<CanvasRaycaster>();
    Frame();
    Box("a_back", canvas, 0, 0, 1280, 720, 0);
    Box("a_front", canvas, 500, 300, 200, 200, 0);
    Box("b", other, 0, 0, 1280, 720, 0);
    // The point is the middle of a 1280 x 720 screen and lies in all three boxes. Within one
    // canvas the box added later is in front.
    EXPECT_EQ(HitNames(640, 360), c.expected);
}

// Between overlay canvases the higher order wins. The last case shows that the mode outweighs the
// order: a camera canvas with order 9 stays behind an overlay with order 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasOrder,
    testing::Values(OrderCase{"higher_order_first", 0, 5, CanvasMode::ScreenOverlay, {"b", "a_front", "a_back"}},
                    OrderCase{"lower_order_last", 5, 0, CanvasMode::ScreenOverlay, {"a_front", "a_back", "b"}},
                    OrderCase{"overlay_over_camera", 0, 9, CanvasMode::ScreenCamera, {"a_front", "a_back", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, WhatRaycastsSkip) {
    Frame();
    Box("back", canvas, 0, 0, 400, 400, 0);
    SceneObject* front = Box("front", canvas, 100, 100, 200, 200, 0);
    // The mask covers x 600 to 700 and y 0 to 100, while its child runs from (650, 50) to (850,
    // 250).
    SceneObject* clipper = Box("clipper", canvas, 600, 0, 100, 100, 0);
    clipper->AddComponent<RectMask>();
    Box("clipped", clipper, 50, 50, 200, 200, 0);  // pokes out of the mask to the upper right
    EXPECT_EQ(HitNames(150, 150), (std::vector<std::string>{"front", "back"}));

    front->GetComponent<Graphic>()->set_raycastTarget(false);
    EXPECT_EQ(HitNames(150, 150), (std::vector<std::string>{"back"}));
    front->GetComponent<Graphic>()->set_raycastTarget(true);

    auto* group = front->AddComponent<CanvasGroup>();
    group->set_blocksRaycasts(false);
    EXPECT_EQ(HitNames(150, 150), (std::vector<std::string>{"back"}));
    group->set_blocksRaycasts(true);

    // The box turns about its left edge at x 100, so the point (50, 150) misses it before the turn
    // and hits it after.
    Rt(front)->set_localEuler({0, 180, 0});  // turned away: now spans x -100 .. 100
    EXPECT_EQ(HitNames(50, 150), (std::vector<std::string>{"front", "back"}));
    raycaster->set_ignoreBackFacing(true);
    EXPECT_EQ(HitNames(50, 150), (std::vector<std::string>{"back"}));

    EXPECT_EQ(HitNames(675, 75), (std::vector<std::string>{"clipped", "clipper"}));
    EXPECT_EQ(HitNames(750, 150), (std::vector<std::string>{}));  // the clipped part

    raycaster->set_enabled(false);  // a canvas without a raycaster gets nothing
    EXPECT_TRUE(HitsAt(50, 50).empty());
}

TEST_F(EventsTest, NoRaycasterNoEvents) {
    raycaster->set_enabled(false);
    Frame();
    Box("A", canvas, 100, 100, 100, 100);
    Play({{Finger(150, 150, true)}, {Finger(190, 150)}, {Finger(190, 150, false, true)}});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, PhysicsRaycasterSeesCollidersThroughItsCamera) {
    SceneObject* camGo = SceneObject::Create("cam");
    // From z -10 the near box's front face at z -1 is 9 units away and the far one's at z 8 is 18,
    // so near comes first.
    camGo->transform()->set_position({0, 0, -10});
    camGo->AddComponent<Camera>();
    camGo->AddComponent<PhysicsRaycaster>();
    SceneObject* nearBox = SceneObject::Create("near");
    nearBox->AddComponent<BoxCollider>()->set_size({2, 2, 2});
    SceneObject* farBox = SceneObject::Create("far");
    farBox->transform()->set_position({0, 0, 10});
    farBox->AddComponent<BoxCollider>()->set_size({4, 4, 4});
    Frame();
    // The screen centre looks down +Z through both boxes; an overlay graphic still comes first.
    EXPECT_EQ(HitNames(640, 360), (std::vector<std::string>{"near", "far"}));
    Box("ui", canvas, 600, 300, 100, 100, 0);
    EXPECT_EQ(HitNames(640, 360), (std::vector<std::string>{"ui", "near", "far"}));
    EXPECT_TRUE(HitNames(5, 5).empty());
}

TEST_F(EventsTest, LatestLiveEventSystemIsCurrent) {
    EXPECT_EQ(EventSystem::current(), system);
    SceneObject* second = SceneObject::Create("second");
    // The new system takes over as soon as it is added, and disabling it hands the role back to
    // the older one.
    auto* es2 = second->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), es2);
    es2->set_enabled(false);
    EXPECT_EQ(EventSystem::current(), system);
}

}  // namespace
}  // namespace engine::ui
