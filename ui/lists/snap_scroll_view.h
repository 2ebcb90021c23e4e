#pragma once
// CenterScrollView: sits on a horizontal plain scroll view, lays the content's children out in
// one row, and after a fling pulls the item nearest to the view's centre into the centre;
// optionally scales items by their distance from the centre and reports the selected item.
// Set up by screen templates (no script adapter); its callbacks are plain C++ delegates.
//
// Snap states: None -> Inertia (a drag ended, or a snap move ended) -> Reverse (the fling slowed
// below 500 units/s) -> None (within 1 unit of the target). A new drag, BreakSnap or SnapMove
// returns to None. Main thread only.
#include <functional>
#include <vector>

#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace vorne {

class CenterScrollView : public engine::LiveComponent, public engine::ui::PointerReceiver {
public:
    enum class SnapState { None = 0, Inertia = 1, Reverse = 2 };

    CenterScrollView();
    CenterScrollView(const CenterScrollView& other) = default;
    std::unique_ptr<engine::Component> Clone() const override {
        return std::unique_ptr<engine::Component>(new CenterScrollView(*this));
    }
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

    void Init(int moveIndex);
    void SnapMove(int targetIndex, bool isAnimation);
    void StartSnap();
    void BreakSnap();
    void ResetData();

    // The drag handlers, in this order of the component's own slots.
    virtual void OnBeginDrag(engine::ui::PointerEvent& event);
    virtual void OnDrag(engine::ui::PointerEvent& event);
    virtual void OnEndDrag(engine::ui::PointerEvent& event);

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;
    void Update() override;

    bool isInited() const noexcept { return m_IsInited; }
    SnapState snapState() const noexcept { return m_SnapState; }
    int curSelectIndex() const noexcept { return m_CurSelectIndex; }
    float leftBoundary() const noexcept { return m_LeftBoundary; }
    float rightBoundary() const noexcept { return m_RightBoundary; }
    engine::Vector2 snapTargetPos() const noexcept { return m_SnapTargetPos; }
    const std::vector<engine::Ref<engine::RectTransform>>& gridList() const noexcept { return m_GridList; }

    std::function<void()> OnInited;
    std::function<void()> OnScrollStartDrag;
    std::function<void(int)> OnScrollEndDrag;
    std::function<void(int)> OnSelectGridChanged;

    // Template settings.
    float moveTime = 0.5f;
    float m_GridSpace = 20.0f;
    bool m_IsSnap = false;
    bool m_IsScale = false;
    // Scale by distance from the centre, the distance in half view widths.
    engine::Curve m_ScaleCurve;

private:
    void StartReverseSnap();
    void StepReverseSnap();
    void EndSnap();
    // The active item nearest to the view centre (first on ties), optionally only within
    // `within`; -1 when there is none.
    int Nearest(float center, bool limited) const;
    float ViewCenter() const;
    void SelectionPass();
    void ScalePass();
    void Report(int index);
    void SetContentX(float x);

    engine::Ref<engine::ui::ScrollView> m_ScrollRect;
    engine::Ref<engine::RectTransform> m_Content;
    engine::Vector2 m_ScrollHalfSize;
    engine::Vector2 m_GridSize;
    std::vector<engine::Ref<engine::RectTransform>> m_GridList;
    std::vector<engine::Vector2> m_GridCenterList;
    float m_LeftBoundary = 0;
    float m_RightBoundary = 0;
    float m_SnapDecelerate = 0;

    bool m_IsInited = false;
    SnapState m_SnapState = SnapState::None;
    int m_CurSelectIndex = 0;
    engine::Vector2 m_SnapTargetPos;
};

}  // namespace vorne
