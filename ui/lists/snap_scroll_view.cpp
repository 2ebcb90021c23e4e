/*
 * Lays out the children of a horizontal scroll view so that each can rest at the view's centre,
 * and pulls the nearest one there after a drag or a move by index. Init measures the view and
 * items and records each item's centre in content coordinates; selection, scaling and snapping all
 * work from those centres, so it has to run first. A snap goes from Inertia, where the fling
 * coasts, to Reverse, where the content steps towards its target, then to None. Update drives
 * these states, holds the content within its limits and refreshes the selection whenever the
 * content has moved.
 */
#include "ui/lists/snap_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/tween/rect_tween.h"
#include "engine/tween/tween.h"

namespace vorne {

namespace {

constexpr const char* kHorizontalOnly = "目前只支持横向从左往右列表";
// Below this horizontal speed (units per second) a fling stops coasting and the snap pulls.
constexpr float kSnapSpeed = 500.0f;

// An exception from a callback is logged here and goes no further, so the caller's remaining steps
// still run: in Report, a failing OnSelectGridChanged does not keep OnScrollEndDrag from being
// called.
template <class F, class... A>
void Notify(const F& fn, A... args) {
    if (!fn) return;
    try {
        fn(args...);
    } catch (const std::exception& e) {
        engine::Log::Exception(e.what());
    }
}

}  // namespace

// Linear from scale 1 at the centre to 0.5 one half view width away.
CenterScrollView::CenterScrollView()
    : m_ScaleCurve{engine::CurveKey(0.0f, 1.0f, -0.5f, -0.5f), engine::CurveKey(1.0f, 0.5f, -0.5f, -0.5f)} {}

// Only references need mapping; the recorded centres are plain numbers and stay valid for a copy
// with the same layout.
void CenterScrollView::RetargetCopiedReferences(const engine::CopyMap& copies) {
    m_ScrollRect = engine::Retarget(copies, m_ScrollRect);
    m_Content = engine::Retarget(copies, m_Content);
    for (auto& g : m_GridList) g = engine::Retarget(copies, g);
}

void CenterScrollView::Init(int moveIndex) {
    m_ScrollRect = engine::Ref<engine::ui::ScrollView>(GetComponent<engine::ui::ScrollView>());
    engine::ui::ScrollView* view = m_ScrollRect.get();
    if (!view) return;
    // This check and the pivot check below only log; setup carries on after either.
    if (!view->horizontal()) engine::Log::Error(kHorizontalOnly);
    m_Content = engine::Ref<engine::RectTransform>(view->content());
    engine::RectTransform* content = m_Content.get();
    if (!content) return;
    if (content->pivot().x > 0) engine::Log::Error(kHorizontalOnly);

    engine::RectTransform* viewRect = view->viewRect();
    const engine::Rect vr = viewRect ? viewRect->rect() : engine::Rect{};
    m_ScrollHalfSize = {vr.width * 0.5f, vr.height * 0.5f};
    m_GridList.clear();
    m_GridCenterList.clear();
    // Inactive children are collected too and keep their place in the row; Nearest and ScalePass
    // skip them later.
    for (engine::Transform* child : content->children())
        if (auto* rt = dynamic_cast<engine::RectTransform*>(child)) m_GridList.emplace_back(rt);
    if (!m_GridList.empty()) {
        // The first item's size stands for all of them, so the layout relies on items of equal
        // size.
        const engine::Rect first = m_GridList.front()->rect();
        m_GridSize = {first.width, first.height};
    }
    m_SnapDecelerate = view->decelerationRate();
    if (m_GridList.empty()) return;

    const int n = static_cast<int>(m_GridList.size());
    const float pitch = m_GridSize.x + m_GridSpace;
    // One view width plus one pitch per further item lets both the first and the last item reach
    // the centre. With a view 600 wide and 5 items of 200 with gaps of 20, the width is 600 + 220
    // * 4 = 1480.
    content->SetSizeAlong(engine::Axis::Horizontal, 2 * m_ScrollHalfSize.x + pitch * static_cast<float>(n - 1));
    SetContentX(0);
    const float firstY = m_GridList.front()->anchoredPosition().y;
    for (int i = 0; i < n; ++i) {
        engine::RectTransform* rt = m_GridList[i].get();
        // Anchors and pivot at the top left make anchored positions count from the content's top
        // left corner, the same coordinates as the recorded centres. In the example above item 0
        // sits at x = 200 with its centre at 300, and item 4 has its centre at 1180.
        rt->set_anchorMin({0, 1});
        rt->set_anchorMax({0, 1});
        rt->set_pivot({0, 1});
        const engine::Vector2 p{m_ScrollHalfSize.x - m_GridSize.x / 2 + pitch * static_cast<float>(i), firstY};
        rt->set_anchoredPosition(p);
        // The stored y lies half a height above the item's top edge, not at its middle; ScalePass
        // allows for this by taking a whole height off.
        m_GridCenterList.push_back({p.x + m_GridSize.x * 0.5f, p.y + m_GridSize.y * 0.5f});
    }
    if (m_IsScale) ScalePass();

    // The first item is centred at content x = 0 and a snap ends only within 1 unit of its
    // target, so the left limit must admit 0: it mirrors the right one, one gap past the first
    // item's centring position (the right limit lies one gap past the last item's).
    m_LeftBoundary = m_GridSpace;
    // In the same example this is -(20 * 5 + 200 * 4) = -900, one gap past the -880 that centres
    // the last item.
    m_RightBoundary = -(m_GridSpace * static_cast<float>(n) + m_GridSize.x * static_cast<float>(n - 1));
    m_IsInited = true;
    // SnapMove counts from the current index, so this has to agree with the content, placed at x =
    // 0 above, before the first move. A moveIndex of 0 then needs no move and returns at once.
    m_CurSelectIndex = 0;
    Notify(OnInited);
    SnapMove(moveIndex, false);
}

void CenterScrollView::ResetData() {
    m_GridList.clear();
    m_GridCenterList.clear();
}

void CenterScrollView::SetContentX(float x) {
    engine::RectTransform* content = m_Content.get();
    if (!content) return;
    content->set_anchoredPosition({x, content->anchoredPosition().y});
}

// Gives the view's centre in content coordinates: with a half width of 300 and the content at -220
// it is 520, the centre of item 1 in Init's example.
float CenterScrollView::ViewCenter() const {
    const engine::RectTransform* content = m_Content.get();
    return m_ScrollHalfSize.x + std::fabs(content ? content->anchoredPosition().x : 0.0f);
}

// Returns -1 when no active item qualifies, and the lower index on a tie. With limited set, only
// items whose centre is within half a view plus one item width count; a snap searches without that
// limit, so it finds a target as long as any item is active.
int CenterScrollView::Nearest(float center, bool limited) const {
    int best = -1;
    float bestDistance = 0;
    const float within = m_ScrollHalfSize.x + m_GridSize.x;
    const std::size_t n = std::min(m_GridList.size(), m_GridCenterList.size());
    for (std::size_t i = 0; i < n; ++i) {
        const engine::RectTransform* rt = m_GridList[i].get();
        if (!rt || !rt->sceneObject()->activeOwn()) continue;
        const float d = std::fabs(m_GridCenterList[i].x - center);
        if (limited && d > within) continue;
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// Runs on a change of the nearest item, whatever moved the content. The new index is stored before
// the callbacks, so a move they request counts from it.
void CenterScrollView::Report(int index) {
    if (index < 0 || index == m_CurSelectIndex) return;
    m_CurSelectIndex = index;
    Notify(OnSelectGridChanged, index);
    Notify(OnScrollEndDrag, index);
}

void CenterScrollView::SelectionPass() { Report(Nearest(ViewCenter(), true)); }

void CenterScrollView::ScalePass() {
    const float c = ViewCenter();
    const float within = m_ScrollHalfSize.x + m_GridSize.x;
    // Stands in for a zero half width so the division below stays defined.
    const float half = m_ScrollHalfSize.x > 0 ? m_ScrollHalfSize.x : 1.0f;
    const std::size_t n = std::min(m_GridList.size(), m_GridCenterList.size());
    for (std::size_t i = 0; i < n; ++i) {
        engine::RectTransform* rt = m_GridList[i].get();
        if (!rt || !rt->sceneObject()->activeOwn()) continue;
        const float d = std::fabs(m_GridCenterList[i].x - c);
        if (d > within) continue;
        const float s = m_ScaleCurve.Evaluate(d / half);
        rt->set_localScale({s, s, 1});
        const engine::Vector2 centre = m_GridCenterList[i];
        // The pivot is the top left corner, so a scaled item must be shifted to keep its middle in
        // place. An item 100 high with its top at 0 has a stored y of 50; at scale 0.5 its top
        // goes to 50 + 100 * (0.25 - 1) = -25 and it spans -25 to -75, still centred on -50.
        rt->set_anchoredPosition({centre.x - m_GridSize.x * 0.5f * s, centre.y + m_GridSize.y * (0.5f * s - 1)});
    }
    Report(Nearest(c, true));
}

void CenterScrollView::StartReverseSnap() {
    m_SnapState = SnapState::Reverse;
    // The view's own speed must end here, or it would keep moving the content against the snap
    // steps.
    if (engine::ui::ScrollView* view = m_ScrollRect.get()) view->StopMoving();
    const int target = Nearest(ViewCenter(), false);
    if (target < 0) {
        m_SnapState = SnapState::None;
        return;
    }
    const engine::RectTransform* content = m_Content.get();
    // An item centred at 740 in a view with half width 300 needs the content at -440.
    m_SnapTargetPos = {-(m_GridCenterList[target].x - m_ScrollHalfSize.x), content ? content->anchoredPosition().y : 0.0f};
}

void CenterScrollView::StepReverseSnap() {
    engine::RectTransform* content = m_Content.get();
    if (!content) return;
    const engine::Vector2 p = content->anchoredPosition();
    if (std::fabs(p.x - m_SnapTargetPos.x) < 1.0f) {
        content->set_anchoredPosition(m_SnapTargetPos);
        EndSnap();
        return;
    }
    // Each frame covers the same share of what is left, so the steps shrink: at 0.25, a distance
    // of 100 becomes 75, then 56.25. The approach alone would never quite arrive, hence the test
    // above that places the content exactly once it is less than 1 unit away.
    const float k = std::clamp(m_SnapDecelerate, 0.0f, 1.0f);
    content->set_anchoredPosition(p + (m_SnapTargetPos - p) * k);
}

void CenterScrollView::EndSnap() {
    if (m_SnapState == SnapState::None) return;
    if (engine::ui::ScrollView* view = m_ScrollRect.get()) view->StopMoving();
    m_SnapState = SnapState::None;
    // Scales the items once more for the exact resting position.
    if (m_IsScale) ScalePass();
}

void CenterScrollView::Update() {
    if (!m_IsInited) return;
    engine::ui::ScrollView* view = m_ScrollRect.get();
    engine::RectTransform* content = m_Content.get();
    if (!view || !content) return;
    if (m_SnapState == SnapState::Reverse) {
        StepReverseSnap();
    } else if (m_SnapState == SnapState::Inertia) {
        const float vx = view->velocity().x;
        // This only picks the target; the first step towards it follows on the next frame.
        if (vx > -kSnapSpeed && vx < kSnapSpeed) StartReverseSnap();
    }
    const float x = content->anchoredPosition().x;
    // Checked after the snap step, so the limits hold for every kind of movement. Stopping the
    // view keeps its remaining speed from pushing past the limit again next frame.
    if (x > m_LeftBoundary) {
        SetContentX(m_LeftBoundary);
        view->StopMoving();
    } else if (x < m_RightBoundary) {
        SetContentX(m_RightBoundary);
        view->StopMoving();
    }
    // The engine's changed flag is left set for whoever else reads it.
    if (content->moved) {
        // ScalePass reports the selection itself, so one pass is enough.
        if (m_IsScale) {
            ScalePass();
        } else {
            SelectionPass();
        }
    }
}

void CenterScrollView::OnBeginDrag(engine::ui::PointerEvent&) {
    Notify(OnScrollStartDrag);
    m_SnapState = SnapState::None;
    // A running SnapMove tween would otherwise go on moving the content under the finger.
    if (engine::RectTransform* content = m_Content.get()) engine::tween::KillAllOf(content);
}

void CenterScrollView::OnDrag(engine::ui::PointerEvent&) {}

void CenterScrollView::OnEndDrag(engine::ui::PointerEvent&) { StartSnap(); }

void CenterScrollView::StartSnap() {
    if (m_IsSnap && !m_GridList.empty()) m_SnapState = SnapState::Inertia;
}

// Drops a snap or tween and leaves the content where it is, without telling the scripts.
void CenterScrollView::BreakSnap() {
    m_SnapState = SnapState::None;
    if (engine::RectTransform* content = m_Content.get()) engine::tween::KillAllOf(content);
}

// Moves by the difference between target and current index, with out-of-range targets held to the
// first or last item: with 5 items and index 1 current, a target of 9 gives d = 3. The scripts are
// told only when there is a distance to move.
void CenterScrollView::SnapMove(int targetIndex, bool isAnimation) {
    const int n = static_cast<int>(m_GridList.size());
    int d = 0;
    if (targetIndex < 0) {
        d = -m_CurSelectIndex;
    } else if (targetIndex >= n) {
        d = n - 1 - m_CurSelectIndex;
    } else {
        d = targetIndex - m_CurSelectIndex;
    }
    if (d == 0) return;
    Notify(OnScrollStartDrag);
    m_SnapState = SnapState::None;
    engine::RectTransform* content = m_Content.get();
    if (!content) return;
    engine::tween::KillAllOf(content);
    if (engine::ui::ScrollView* view = m_ScrollRect.get()) view->StopMoving();
    // With a pitch of 220, going from item 1 at -220 to item 3 gives -220 - 220 * 2 = -660. The
    // start is the content's present position, so a move begun off centre also ends off centre,
    // and the snap started afterwards corrects it.
    const float e = content->anchoredPosition().x - (m_GridSize.x + m_GridSpace) * static_cast<float>(d);
    if (isAnimation) {
        engine::Ref<CenterScrollView> self(this);
        engine::tween::AnchorXTo(content, e, moveTime).set_onDone([self] {
            // The tween finishes in a later frame, when this component may be gone, so the
            // reference is checked before use.
            if (CenterScrollView* s = self.get()) s->StartSnap();
        });
    } else {
        SetContentX(e);
        StartSnap();
    }
}

std::uint32_t CenterScrollView::pointerKinds() const {
    using engine::ui::KindBit;
    using engine::ui::PointerKind;
    return KindBit(PointerKind::BeginDrag) | KindBit(PointerKind::Drag) | KindBit(PointerKind::EndDrag);
}

void CenterScrollView::OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) {
    switch (kind) {
        case engine::ui::PointerKind::BeginDrag: OnBeginDrag(event); break;
        case engine::ui::PointerKind::Drag: OnDrag(event); break;
        case engine::ui::PointerKind::EndDrag: OnEndDrag(event); break;
        default: break;
    }
}

}  // namespace vorne
