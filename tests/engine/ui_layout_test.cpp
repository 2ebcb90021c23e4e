/*
 * Checks UI layout end to end: small trees of elements are built, frames are stepped, and the
 * resulting rectangles, positions, meshes, rebuild counts and log lines are compared with figures
 * worked out by hand. Each test makes its frame driver before the elements, changes settings, and
 * reads results only after a step, since that is when the changes are laid out. The row and grid
 * tests are table-driven; the others follow one scenario, often over several frames. The later
 * tests feed in NaN, infinite, negative and huge figures or a throwing component, and expect
 * finite geometry, an empty mesh or a log entry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rebuild.h"
#include "engine/ui/text.h"
#include "tests/support/frame_driver.h"

namespace engine::ui {
namespace {

// The cast is unchecked, so it may be used only on objects whose transform really is a
// RectTransform, such as those CreateElement makes here.
RectTransform* Rt(SceneObject* go) { return static_cast<RectTransform*>(go->transform()); }

// A panel of 300 x 100 (pivot at its centre) with children of the given preferred widths
// (and 20 high), made through layout elements.
struct Panel {
    // Plain pointers to the panel object and its children in creation order; the struct owns
    // nothing and deletes nothing.
    SceneObject* go;
    std::vector<RectTransform*> kids;
};
Panel MakePanel(const std::vector<float>& widths, Vector2 size = {300, 100}) {
    Panel p{CreateElement("panel"), {}};
    Rt(p.go)->set_sizeDelta(size);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        SceneObject* c = CreateElement("c" + std::to_string(i), p.go->transform());
        auto* le = c->AddComponent<LayoutElement>();
        le->set_preferredWidth(widths[i]);
        le->set_preferredHeight(20);
        // Half the preferred width gives each child a range to shrink through: a child of 40 may
        // go down to 20. A NaN, infinite or negative width passes into this figure too.
        le->set_minWidth(widths[i] / 2);
        p.kids.push_back(Rt(c));
    }
    return p;
}

// A child's left and top edges measured from the panel's upper-left corner (y downwards).
Vector2 FromTopLeft(const Panel& p, RectTransform* c) {
    // The panel's rectangle is relative to its own pivot. At 300 x 100 with a centred pivot its
    // left edge is -150 and its top edge is 50, so a child whose corner is at (-140, 45) gives
    // (10, 5).
    Rect pr = Rt(p.go)->rect();
    auto corners = c->LocalCorners();
    // Corner 1 is taken as the upper-left one. The corners are relative to the child, so its local
    // position is added to bring them into the panel's space.
    Vector3 ul = corners[1] + c->localPosition();
    return {ul.x - pr.x, (pr.y + pr.height) - ul.y};
}

struct RowCase {
    // Becomes the test's name suffix, so it must be unique in the suite and hold only letters,
    // digits and underscores, as gtest demands.
    const char* name;
    Padding padding;
    float spacing;
    Alignment alignment;
    bool control, expand;
    // The test indexes x, width and y by child without a bounds check, so each needs an entry for
    // both children.
    std::vector<float> x, width;  // per child
    std::vector<float> y;
};

class RowPlacement : public testing::TestWithParam<RowCase> {};

TEST_P(RowPlacement, ChildrenLandWhereTheSettingsSay) {
    const RowCase& c = GetParam();
    vorne_test::FrameDriver frames;
    Panel p = MakePanel({40, 60});
    auto* row = p.go->AddComponent<RowLayout>();
    row->set_padding(c.padding);
    row->set_spacing(c.spacing);
    row->set_childAlignment(c.alignment);
    row->set_controlChildWidth(c.control);
    row->set_controlChildHeight(c.control);
    row->set_expandChildWidth(c.expand);
    // Height expansion stays off in each case, so the expand flag varies the width alone and the
    // expected y follows from a child's own height and the alignment.
    row->set_expandChildHeight(false);
    // Sizes set by hand matter only when the row leaves sizes alone; a controlling row works them
    // out from the layout elements.
    if (!c.control)
        for (auto* k : p.kids) k->set_sizeDelta({50, 10});
    frames.Step();
    for (std::size_t i = 0; i < p.kids.size(); ++i) {
        Vector2 tl = FromTopLeft(p, p.kids[i]);
        EXPECT_FLOAT_EQ(tl.x, c.x[i]) << "child " << i;
        EXPECT_FLOAT_EQ(p.kids[i]->rect().width, c.width[i]) << "child " << i;
        EXPECT_FLOAT_EQ(tl.y, c.y[i]) << "child " << i;
    }
}

// Lower right: the content ends at 300 - 20 = 280, so the children start at 280 - 60 = 220 and 220
// - 10 - 40 = 170, and their top is 100 - 5 - 20 = 75. Middle centre: half of the 160 left over is
// added to the left padding, 10 + 80 = 90, and the top is 5 + (90 - 20) / 2 = 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowPlacement,
    testing::Values(
        // Preferred 40 + 60 + spacing 10 + padding 10 + 20 = 140 of 300: no flexible, so aligned.
        RowCase{"upper_left", {10, 20, 5, 5}, 10, Alignment::UpperLeft, true, false, {10, 60}, {40, 60}, {5, 5}},
        RowCase{"middle_center", {10, 20, 5, 5}, 10, Alignment::MiddleCenter, true, false, {90, 140}, {40, 60},
                {40, 40}},
        RowCase{"lower_right", {10, 20, 5, 5}, 10, Alignment::LowerRight, true, false, {170, 220}, {40, 60}, {75, 75}},
        // Expanding: each child gets (300 - 140) / 2 = 80 more.
        RowCase{"expand", {10, 20, 5, 5}, 10, Alignment::UpperLeft, true, true, {10, 140}, {120, 140}, {5, 5}},
        // Not controlling sizes: children keep 50 x 10 and are placed one after the other.
        RowCase{"keep_sizes", {0, 0, 0, 0}, 0, Alignment::UpperLeft, false, false, {0, 50}, {50, 50}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, RowShrinksBetweenMinAndPreferredSizes) {
    vorne_test::FrameDriver frames;
    // Min 20 + 30, preferred 40 + 60: 75 units sit half-way, so each child gets half its range.
    Panel p = MakePanel({40, 60}, {75, 20});
    auto* row = p.go->AddComponent<RowLayout>();
    row->set_expandChildWidth(false);
    frames.Step();
    // The share is (75 - 50) / (100 - 50) = 0.5, which gives 20 + 0.5 * 20 = 30 here and 30 + 0.5
    // * 30 = 45 for the other child.
    EXPECT_FLOAT_EQ(p.kids[0]->rect().width, 30);
    EXPECT_FLOAT_EQ(p.kids[1]->rect().width, 45);
    // The row's own totals are sums over the children and do not depend on the 75 units it was
    // given.
    EXPECT_FLOAT_EQ(row->preferredWidth(), 100);
    EXPECT_FLOAT_EQ(row->minWidth(), 50);
}

TEST(Layout, ColumnStacksDownwardsAndSkipsIgnoredAndInactiveChildren) {
    vorne_test::FrameDriver frames;
    Panel p = MakePanel({40, 60, 70, 80});
    // Child 1 leaves the flow through its layout element and child 2 by being inactive; neither
    // may take up a slot or a spacing.
    p.kids[1]->GetComponent<LayoutElement>()->set_ignoreLayout(true);
    p.kids[2]->sceneObject()->SetActive(false);
    auto* col = p.go->AddComponent<ColumnLayout>();
    col->set_spacing(5);
    col->set_expandChildHeight(false);
    col->set_expandChildWidth(false);
    frames.Step();
    EXPECT_EQ(FromTopLeft(p, p.kids[0]), Vector2(0, 0));
    // Child 3 directly follows child 0: 20 high plus a spacing of 5. The preferred height is then
    // 20 + 5 + 20 = 45, with one gap for two children.
    EXPECT_EQ(FromTopLeft(p, p.kids[3]), Vector2(0, 25));
    EXPECT_FLOAT_EQ(col->preferredHeight(), 45);

    // Turning a child on lays the column out again.
    p.kids[2]->sceneObject()->SetActive(true);
    frames.Step();
    // Child 2 takes its place in sibling order, at 25, and pushes child 3 to 25 + 20 + 5 = 50.
    EXPECT_EQ(FromTopLeft(p, p.kids[2]), Vector2(0, 25));
    EXPECT_EQ(FromTopLeft(p, p.kids[3]), Vector2(0, 50));
}

struct GridCase {
    const char* name;
    GridLayout::Corner corner;
    GridLayout::FillAxis axis;
    GridLayout::Limit limit;
    // Columns or rows per line for the fixed limits. The flexible case passes 2 as well and still
    // expects three columns, so the count must have no effect there.
    int count;
    std::vector<Vector2> cells;  // upper-left of children 0..4 from the panel's upper-left
};

class GridPlacement : public testing::TestWithParam<GridCase> {};

TEST_P(GridPlacement, CellsFillFromTheCornerAlongTheAxis) {
    const GridCase& c = GetParam();
    vorne_test::FrameDriver frames;
    // The preferred widths of 1 are there to be overruled: the grid has to give each child the
    // cell size.
    Panel p = MakePanel({1, 1, 1, 1, 1}, {100, 100});
    auto* grid = p.go->AddComponent<GridLayout>();
    // Cells of 30 x 20 with gaps of 5 put neighbouring cells 35 apart across and 25 apart down,
    // which is where the expected coordinates come from.
    grid->set_cellSize({30, 20});
    grid->set_spacing({5, 5});
    grid->set_startCorner(c.corner);
    grid->set_fillAxis(c.axis);
    grid->set_limit(c.limit);
    grid->set_limitCount(c.count);
    frames.Step();
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
        EXPECT_EQ(FromTopLeft(p, p.kids[i]), c.cells[i]) << "child " << i;
        EXPECT_EQ(p.kids[i]->rect().size(), Vector2(30, 20));
    }
}

// The start corner is that of the block of cells, not of the panel. Two columns are 65 wide and
// the block stays at the panel's upper left, so filling from the upper right starts at x = 35, not
// 70. With two rows filled from the lower left, child 0 is at y = 25, child 1 above it at 0, and
// child 2 opens the next column at x = 35.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridPlacement,
    testing::Values(
        // 100 wide: (100 + 5) / 35 = 3 columns.
        GridCase{"flexible_rows", GridLayout::Corner::UpperLeft, GridLayout::FillAxis::Rows, GridLayout::Limit::Flexible, 2,
                 {{0, 0}, {35, 0}, {70, 0}, {0, 25}, {35, 25}}},
        GridCase{"two_columns", GridLayout::Corner::UpperLeft, GridLayout::FillAxis::Rows,
                 GridLayout::Limit::FixedColumns, 2, {{0, 0}, {35, 0}, {0, 25}, {35, 25}, {0, 50}}},
        GridCase{"from_upper_right", GridLayout::Corner::UpperRight, GridLayout::FillAxis::Rows,
                 GridLayout::Limit::FixedColumns, 2, {{35, 0}, {0, 0}, {35, 25}, {0, 25}, {35, 50}}},
        GridCase{"columns_first_from_lower_left", GridLayout::Corner::LowerLeft, GridLayout::FillAxis::Columns,
                 GridLayout::Limit::FixedRows, 2, {{0, 25}, {0, 0}, {35, 25}, {35, 0}, {70, 25}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, ContentFitterSizesToTextAndAspectFitterFollows) {
    vorne_test::FrameDriver frames;
    SceneObject* label = CreateElement("label");
    auto* text = label->AddComponent<Text>();
    text->set_fontSize(10);
    text->set_text("abcd");
    auto* fit = label->AddComponent<ContentFitter>();
    fit->set_horizontalFit(ContentFitter::Fit::Preferred);
    fit->set_verticalFit(ContentFitter::Fit::Preferred);
    frames.Step();
    // Four narrow glyphs of 5 and one line of 12.5.
    EXPECT_EQ(Rt(label)->rect().size(), Vector2(20, 12.5f));
    // The fitter must be recorded as the driver of the rectangle it sizes.
    EXPECT_EQ(Rt(label)->drivenBy(), fit);

    // Only the text changes here, so that alone must bring about a new fit: eight glyphs of 5 make
    // 40.
    text->set_text("abcdefgh");
    frames.Step();
    EXPECT_FLOAT_EQ(Rt(label)->rect().width, 40);

    SceneObject* box = CreateElement("box");
    Rt(box)->set_sizeDelta({80, 10});
    auto* aspect = box->AddComponent<AspectFitter>();
    // The width is the input and the height is width / ratio: 80 / 2 = 40.
    aspect->set_mode(AspectFitter::Mode::WidthControlsHeight);
    aspect->set_aspectRatio(2);
    frames.Step();
    EXPECT_FLOAT_EQ(Rt(box)->rect().height, 40);
    // The height of 40 written here is stale on purpose; the next layout must replace it with 120
    // / 2 = 60.
    Rt(box)->set_sizeDelta({120, 40});
    frames.Step();
    EXPECT_FLOAT_EQ(Rt(box)->rect().height, 60);

    // At ratio 1 in a 200 x 50 parent, fitting inside is bound by the smaller side, giving 50 x
    // 50, while enveloping must cover the larger side, giving 200 x 200.
    SceneObject* parent = CreateElement("parent");
    Rt(parent)->set_sizeDelta({200, 50});
    SceneObject* inner = CreateElement("inner", parent->transform());
    auto* fitIn = inner->AddComponent<AspectFitter>();
    fitIn->set_aspectRatio(1);
    fitIn->set_mode(AspectFitter::Mode::FitInParent);
    frames.Step();
    EXPECT_EQ(Rt(inner)->rect().size(), Vector2(50, 50));
    fitIn->set_mode(AspectFitter::Mode::EnvelopeParent);
    frames.Step();
    EXPECT_EQ(Rt(inner)->rect().size(), Vector2(200, 200));
}

TEST(Layout, LayoutElementOverridesWhatTheGraphicReports) {
    vorne_test::FrameDriver frames;
    SceneObject* go = CreateElement("t");
    auto* text = go->AddComponent<Text>();
    text->set_fontSize(10);
    text->set_text("abcdef");
    // A layout element with no preferred width set must not hide the width the text reports, six
    // glyphs of 5.
    auto* le = go->AddComponent<LayoutElement>();
    go->AddComponent<ContentFitter>()->set_horizontalFit(ContentFitter::Fit::Preferred);
    frames.Step();
    EXPECT_FLOAT_EQ(Rt(go)->rect().width, 30);  // the text's own figure
    le->set_preferredWidth(70);
    frames.Step();
    EXPECT_FLOAT_EQ(Rt(go)->rect().width, 70);
    // A priority of -1 ranks the element below the text, so its 70 is still set but the text's 30
    // wins again.
    le->set_layoutPriority(-1);
    frames.Step();
    EXPECT_FLOAT_EQ(Rt(go)->rect().width, 30);
}

TEST(Layout, UnchangedFramesRebuildNothingAndChangesRebuildOnce) {
    vorne_test::FrameDriver frames;
    Panel p = MakePanel({40, 60, 80});
    p.go->AddComponent<RowLayout>()->set_expandChildWidth(false);
    std::vector<ColorRect*> pictures;
    for (auto* k : p.kids) pictures.push_back(k->sceneObject()->AddComponent<ColorRect>());
    // The first frame does the initial layout and mesh builds; the snapshot comes after it, so the
    // later checks measure only what is added.
    frames.Step();
    RebuildCounts before = Rebuilds::counts();
    frames.Steps(3);
    EXPECT_EQ(Rebuilds::counts().layoutRoots, before.layoutRoots);
    EXPECT_EQ(Rebuilds::counts().graphics, before.graphics);

    // One change, marked many times, is one pass; only the resized children rebuild their meshes.
    auto* le = p.kids[0]->GetComponent<LayoutElement>();
    // With 55 the row needs 55 + 60 + 80 = 195 of 300, so nobody has to shrink and children 1 and
    // 2 keep their widths. A total above 300 would resize them too and upset the graphics count.
    le->set_preferredWidth(50);
    le->set_preferredWidth(55);
    pictures[2]->set_color(Color::red());
    pictures[2]->set_color(Color::blue());
    frames.Step();
    EXPECT_EQ(Rebuilds::counts().layoutRoots, before.layoutRoots + 1);
    // Child 0 grew, child 1 moved (same size: no rebuild), child 2 moved and changed colour.
    EXPECT_EQ(Rebuilds::counts().graphics, before.graphics + 2);
    // The single rebuild is the one from the first frame; a change of position alone leaves the
    // mesh as it was.
    EXPECT_EQ(pictures[1]->rebuildCount(), 1u);
    // The last colour set before the frame is the one that reaches the mesh.
    EXPECT_EQ(pictures[2]->mesh().vertices[0].color, Rgba8(0, 0, 255, 255));
}

TEST(Layout, InvalidFiguresBecomeZeroWithOneLogLineAndNoNaNVertex) {
    vorne_test::FrameDriver frames;
    LogCapture log;
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    // The halved minimum widths are bad as well, so a single pass meets several bad figures, yet
    // one log line is expected for all of them.
    Panel p = MakePanel({nan, inf, -30});
    p.go->AddComponent<RowLayout>()->set_expandChildWidth(false);
    std::vector<ColorRect*> pictures;
    for (auto* k : p.kids) pictures.push_back(k->sceneObject()->AddComponent<ColorRect>());
    frames.Step();
    for (std::size_t i = 0; i < p.kids.size(); ++i) {
        Rect r = p.kids[i]->rect();
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width)) << i;
        EXPECT_GE(r.width, 0) << i;
        for (const Vertex& v : pictures[i]->mesh().vertices)
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << i;
    }
    int lines = 0;
    for (const auto& m : log.Messages())
        if (m.text.find("UI layout") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);

    // A rectangle made non-finite by hand draws nothing instead of NaN vertices.
    SceneObject* bad = CreateElement("bad");
    auto* g = bad->AddComponent<ColorRect>();
    // No layout group is involved here: the NaN goes straight into the rectangle, so the graphic
    // itself must cope with it.
    Rt(bad)->set_sizeDelta({nan, 10});
    frames.Step();
    EXPECT_TRUE(g->mesh().vertices.empty());
}

// Bad group settings (spacings, cell sizes, fitted figures) end as 0 with one log line per pass,
// whichever group or fitter met them, and nothing non-finite reaches a rectangle or a vertex.
TEST(Layout, BadGroupSettingsNeverReachTheRectangles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // A plain function pointer, so the set-up lambdas cannot capture; the bad value comes in
        // as an argument.
        void (*setUp)(Panel& p, float bad);
    };
    const Case cases[] = {
        {"row spacing", [](Panel& p, float bad) { p.go->AddComponent<RowLayout>()->set_spacing(bad); }},
        {"column spacing", [](Panel& p, float bad) { p.go->AddComponent<ColumnLayout>()->set_spacing(bad); }},
        {"grid cell", [](Panel& p, float bad) { p.go->AddComponent<GridLayout>()->set_cellSize({bad, 10}); }},
        {"grid spacing", [](Panel& p, float bad) { p.go->AddComponent<GridLayout>()->set_spacing({5, bad}); }},
        {"fitted child", [](Panel& p, float bad) {
             // The same bad width reaches both the child's fitter and the column around it, and
             // the pass must still log just one line.
             p.go->AddComponent<ColumnLayout>();
             auto* f = p.kids[0]->sceneObject()->AddComponent<ContentFitter>();
             f->set_horizontalFit(ContentFitter::Fit::Preferred);
             p.kids[0]->sceneObject()->GetComponent<LayoutElement>()->set_preferredWidth(bad);
         }},
    };
    for (const Case& c : cases) {
        for (float bad : {nan, inf, -inf}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << bad);
            // Driver, log and panel are new for each pairing of case and value, so the line count
            // below belongs to one frame of one set-up.
            vorne_test::FrameDriver frames;
            LogCapture log;
            Panel p = MakePanel({40, 60, 80});
            // The set-up reaches into the children and their layout elements, so the panel has to
            // be complete before it runs.
            c.setUp(p, bad);
            std::vector<ColorRect*> pictures;
            for (auto* k : p.kids) pictures.push_back(k->sceneObject()->AddComponent<ColorRect>());
            frames.Step();
            for (std::size_t i = 0; i < p.kids.size(); ++i) {
                const Rect r = p.kids[i]->rect();
                const Vector3 at = p.kids[i]->localPosition();
                EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height))
                    << i;
                EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << i;
                for (const Vertex& v : pictures[i]->mesh().vertices)
                    EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y)) << i;
            }
            int lines = 0;
            for (const auto& m : log.Messages())
                if (m.text.find("UI layout") != std::string::npos) ++lines;
            EXPECT_EQ(lines, 1);
        }
    }
}

// Sizes near the largest float are finite, but a row adds them up and places children by them:
// they are cut to the layout limit, so every rectangle, position and vertex stays finite.
TEST(Layout, HugeFiguresAreCutSoSumsStayFinite) {
    vorne_test::FrameDriver frames;
    LogCapture log;
    // Adding two of these overflows to infinity, so testing each figure for being finite would not
    // be enough.
    const float huge = std::numeric_limits<float>::max();
    Panel p = MakePanel({huge, huge, 10});
    p.go->AddComponent<RowLayout>()->set_expandChildWidth(false);
    // Sitting on the same object as the row, the fitter sizes the panel to the row's summed width,
    // so the sum must respect the limit as well as its parts.
    auto* fitter = p.go->AddComponent<ContentFitter>();
    fitter->set_horizontalFit(ContentFitter::Fit::Preferred);
    std::vector<ColorRect*> pictures;
    for (auto* k : p.kids) pictures.push_back(k->sceneObject()->AddComponent<ColorRect>());
    frames.Step();
    // The panel is checked along with its children, because its width comes from their sum.
    for (RectTransform* rt : {Rt(p.go), p.kids[0], p.kids[1], p.kids[2]}) {
        Rect r = rt->rect();
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width)) << rt->sceneObject()->name();
        EXPECT_TRUE(std::isfinite(rt->anchoredPosition().x)) << rt->sceneObject()->name();
        EXPECT_LE(r.width, detail::kLayoutLimit) << rt->sceneObject()->name();
    }
    for (ColorRect* g : pictures)
        for (const Vertex& v : g->mesh().vertices) EXPECT_TRUE(std::isfinite(v.position.x));
    // Cutting a figure is reported as an error even though the input was finite.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UI layout"));
}

// A fitter that throws the first time it applies, as a faulty component of a screen might.
class ThrowingFitter : public Cloneable<ThrowingFitter, UiComponent>, public LayoutDriver {
public:
    int throwsLeft = 1;
    void ApplyHorizontal() override {
        // The count drops on each call: the first sees 1 and throws, the next sees 0 and returns,
        // and later ones see negative values and return too.
        if (throwsLeft-- > 0) throw std::runtime_error("fitter failed");
    }
    void ApplyVertical() override {}
    bool drivesChildren() const override { return false; }
    LayoutDriver* layoutDriver() override { return this; }
};

// One layout step that throws is logged with its frame; the layout of later frames still runs.
TEST(Layout, AThrowingStepDoesNotStopLaterLayouts) {
    vorne_test::FrameDriver frames;
    LogCapture log;
    SceneObject* bad = CreateElement("bad");
    bad->AddComponent<ThrowingFitter>();
    // Queues the layout explicitly, so the test does not rely on adding the component to do so.
    Rebuilds::MarkLayout(Rt(bad));
    // The exception must not escape from the step, or the test would end here; its message has to
    // turn up in the log instead.
    frames.Step();
    EXPECT_TRUE(log.Contains("fitter failed"));

    // A separate panel shows that layout still works after the failure: child 1 must start where
    // child 0 ends, at 40.
    Panel p = MakePanel({40, 60});
    p.go->AddComponent<RowLayout>()->set_expandChildWidth(false);
    frames.Step();
    EXPECT_FLOAT_EQ(FromTopLeft(p, p.kids[1]).x, 40.0f);
}

}  // namespace
}  // namespace engine::ui
