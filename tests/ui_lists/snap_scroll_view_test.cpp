// The snap-to-centre view: its row layout, snap moves by steps, the fling that coasts and is then
// pulled to the nearest item, the scale pass, and a snap to the first item that ends.
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_component.h"
#include "tests/support/frame_driver.h"
#include "ui/lists/snap_scroll_view.h"

namespace vorne {
namespace {

using engine::RectTransform;
using engine::SceneObject;

// Five cells of 100 in a view 300 wide, moved by a CenterScrollView that brings one of them to the
// centre. Tests set the options, call Init themselves, and then step frames, because the selected
// index is read after a frame has run.
class SnapScrollTest : public vorne_test::SteppedTest {
protected:
    // Init is left to the tests, since the snap and scale options are set before it. The two
    // callbacks only record: selected gets each reported index in order, and starts counts the
    // drag starts.
    SnapScrollTest() {
        root = engine::ui::CreateElement("Snap");
        auto* rt = static_cast<RectTransform*>(root->transform());
        rt->set_sizeDelta({300, 100});
        view = root->AddComponent<engine::ui::ScrollView>();
        view->set_vertical(false);
        SceneObject* contentGo = engine::ui::CreateElement("Content", rt);
        content = static_cast<RectTransform*>(contentGo->transform());
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        content->set_sizeDelta({300, 100});
        view->set_content(content);
        for (int i = 0; i < 5; ++i) {
            SceneObject* cell = engine::ui::CreateElement("Cell", content);
            static_cast<RectTransform*>(cell->transform())->set_sizeDelta({100, 100});
        }
        snap = root->AddComponent<CenterScrollView>();
        snap->OnSelectGridChanged = [this](int i) { selected.push_back(i); };
        snap->OnScrollStartDrag = [this] { ++starts; };
    }
    // Item i is centred when this is -120 x i, so it falls as the list moves to later items.
    float X() const { return content->anchoredPosition().x; }

    SceneObject* root = nullptr;
    engine::ui::ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    CenterScrollView* snap = nullptr;
    std::vector<int> selected;
    int starts = 0;
};

TEST_F(SnapScrollTest, InitLaysTheItemsOutInOneRowAroundTheViewCentre) {
    snap->Init(0);
    ASSERT_TRUE(snap->isInited());
    // Neighbours are 120 apart, 100 of width plus a gap of 20, so four steps beyond the view's 300
    // make 780.
    EXPECT_FLOAT_EQ(content->sizeDelta().x, 300 + 120 * 4);
    EXPECT_FLOAT_EQ(X(), 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const RectTransform* cell = snap->gridList()[i].get();
        // With the pivot on the left edge, the first item starts at (300 - 100) / 2 = 100, which
        // centres it while the content is at 0.
        EXPECT_FLOAT_EQ(cell->anchoredPosition().x, 100 + 120 * i);
        EXPECT_EQ(cell->pivot(), (engine::Vector2{0, 1}));
    }
    // This is -500, 20 units beyond the -480 at which the last item is centred, so that position
    // is within the boundary.
    EXPECT_FLOAT_EQ(snap->rightBoundary(), -(20 * 5 + 100 * 4));
    EXPECT_GE(snap->leftBoundary(), 0) << "the first item's centring position is admitted";
}

TEST_F(SnapScrollTest, SnapMoveCountsStepsFromTheSelectedItem) {
    snap->Init(1);
    EXPECT_FLOAT_EQ(X(), -120);
    Frame();
    ASSERT_EQ(snap->curSelectIndex(), 1);
    struct Case {
        int target;
        float x;
        int selected;
    };
    // A target outside the list is clamped: -5 goes to item 0 and 100 to item 4. The repeated 3
    // changes nothing, and so appears once in the list of reported selections. The leading 1 there
    // comes from Init.
    const Case cases[] = {{3, -360, 3}, {3, -360, 3}, {-5, 0, 0}, {100, -480, 4}, {1, -120, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        snap->SnapMove(c.target, false);
        EXPECT_FLOAT_EQ(X(), c.x);
        Frame();
        EXPECT_EQ(snap->curSelectIndex(), c.selected);
    }
    EXPECT_EQ(selected, (std::vector<int>{1, 3, 0, 4, 1}));
}

TEST_F(SnapScrollTest, AMoveToTheCurrentItemDoesNothing) {
    snap->Init(2);
    Frame();
    // Taken after Init and a frame, so a start reported by the move itself would show up as a
    // difference.
    const int before = starts;
    snap->SnapMove(2, false);
    EXPECT_EQ(starts, before);
    EXPECT_FLOAT_EQ(X(), -240);
}

TEST_F(SnapScrollTest, AFlingCoastsUntilSlowThenTheNearestItemIsPulledIn) {
    snap->m_IsSnap = true;
    snap->Init(0);
    Frame();
    engine::ui::PointerEvent e;
    snap->OnBeginDrag(e);
    snap->OnEndDrag(e);
    // No pointer really moves here, so the speed of the fling is given to the view after the drag
    // has ended.
    view->set_velocity({-1500, 0});
    ASSERT_EQ(snap->snapState(), CenterScrollView::SnapState::Inertia);
    bool sawReverse = false;
    int coasting = 0;
    for (int i = 0; i < 200 && snap->snapState() != CenterScrollView::SnapState::None; ++i) {
        // Speed and state are read before the frame, because the decision to go on coasting or to
        // pull in is compared with the speed the frame began with.
        const float speed = std::fabs(view->velocity().x);
        const bool wasInertia = snap->snapState() == CenterScrollView::SnapState::Inertia;
        Frame();
        if (wasInertia && snap->snapState() == CenterScrollView::SnapState::Inertia) {
            EXPECT_GE(speed, 500) << "still coasting only while fast";
            ++coasting;
        }
        if (wasInertia && snap->snapState() == CenterScrollView::SnapState::Reverse) {
            EXPECT_LT(speed, 500) << "pulled in once slower than 500";
            sawReverse = true;
        }
    }
    EXPECT_GT(coasting, 3);
    EXPECT_TRUE(sawReverse);
    ASSERT_EQ(snap->snapState(), CenterScrollView::SnapState::None);
    const int index = snap->curSelectIndex();
    EXPECT_GT(index, 0);
    // The pull has to finish on the target itself and not merely near it, or small errors would
    // remain after each snap.
    EXPECT_FLOAT_EQ(X(), -120.0f * static_cast<float>(index)) << "the item sits exactly in the centre";
}

TEST_F(SnapScrollTest, ASnapToTheFirstItemEnds) {
    snap->m_IsSnap = true;
    snap->Init(3);
    // Lets the snap started by Init finish, so that the states seen later belong to the drag. The
    // bound of 100 frames makes a snap that does not end fail the assertion instead of hanging.
    for (int i = 0; i < 100 && snap->snapState() != CenterScrollView::SnapState::None; ++i) Frame();
    ASSERT_EQ(snap->snapState(), CenterScrollView::SnapState::None);
    // Dragged a little past the first item, the snap pulls it back to content x 0 and stops there.
    snap->SnapMove(-1, false);
    engine::ui::PointerEvent e;
    snap->OnBeginDrag(e);
    // Item 0 rests at x 0, so 15 is past it on the open side, with no item further left to choose.
    // The y value is kept, as only the horizontal place matters.
    content->set_anchoredPosition({15, content->anchoredPosition().y});
    snap->OnEndDrag(e);
    for (int i = 0; i < 100 && snap->snapState() != CenterScrollView::SnapState::None; ++i) Frame();
    EXPECT_EQ(snap->snapState(), CenterScrollView::SnapState::None);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(snap->curSelectIndex(), 0);
}

TEST_F(SnapScrollTest, AnimatedMoveEasesThenSnaps) {
    snap->m_IsSnap = true;
    snap->moveTime = 0.2f;
    snap->Init(0);
    Frame();
    snap->SnapMove(2, true);
    EXPECT_FLOAT_EQ(X(), 0) << "the ease has not stepped yet";
    // The state alone does not tell how far the content has come, so the loop also waits until it
    // is within one unit of -240, the place of item 2.
    for (int i = 0; i < 60 && !(snap->snapState() == CenterScrollView::SnapState::None && X() < -239); ++i) Frame();
    EXPECT_FLOAT_EQ(X(), -240);
    EXPECT_EQ(snap->curSelectIndex(), 2);
}

TEST_F(SnapScrollTest, TheScalePassShrinksItemsAwayFromTheCentre) {
    snap->m_IsScale = true;
    snap->Init(0);
    const RectTransform* centre = snap->gridList()[0].get();
    const RectTransform* next = snap->gridList()[1].get();
    // No frame has been stepped, so Init must already have applied the scale.
    EXPECT_FLOAT_EQ(centre->localScale().x, 1);
    // 120 units from the centre of a view 150 half-wide: 0.8 of the way to scale 0.5.
    EXPECT_NEAR(next->localScale().x, 1 - 0.5f * 0.8f, 1e-4);
    EXPECT_FLOAT_EQ(next->localScale().z, 1);
    // The unscaled second cell runs from 220 to 320, with its centre at 270. Scaling works from
    // the left pivot, so the cell must move right to keep that centre: at 0.6 half its width is 30
    // and x becomes 240.
    EXPECT_NEAR(next->anchoredPosition().x, 270 - 50 * next->localScale().x, 1e-3);
}

TEST_F(SnapScrollTest, AVerticalViewIsReportedAndAnEmptyContentStops) {
    engine::LogCapture log;
    view->set_horizontal(false);
    // The children are copied into a vector first, because destroying them changes the list being
    // walked.
    for (engine::Transform* t : std::vector<engine::Transform*>(content->children())) engine::Object::DestroyNow(t->sceneObject());
    snap->Init(0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "目前只支持横向从左往右列表"));
    EXPECT_FALSE(snap->isInited());
    // The component was not initialised, and a frame must still pass without any item to select.
    Frame();
}

}  // namespace
}  // namespace vorne
