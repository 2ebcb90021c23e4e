#pragma once
// PageView: a paged horizontal scroll view. ResetSize makes one page object per page from the
// template; when a drag ends the view eases to the page nearest to where the drag (pushed on by
// its flick times `sensitivity`) would end, and page changes are reported to the scripts.
//
// Stopped (initially) -> easing (after a drag) -> stopped (after moveEnd). Main thread only.
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/scroll_view.h"
#include "script/state/function.h"

namespace vorne {

class PageView : public engine::LiveComponent, public engine::ui::PointerReceiver {
public:
    PageView() = default;
    PageView(const PageView& other) = default;
    std::unique_ptr<engine::Component> Clone() const override {
        return std::unique_ptr<engine::Component>(new PageView(*this));
    }
    void RetargetCopiedReferences(const engine::CopyMap& copies) override;

    void ResetSize(int num);
    void SetPageIndex(int index);
    int GetCurPageIndex() const noexcept { return currentPageIndex; }
    void pageTo(int index);

    // The drag handlers, in this order of the component's own slots.
    virtual void OnBeginDrag(engine::ui::PointerEvent& event);
    virtual void OnEndDrag(engine::ui::PointerEvent& event);

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;
    void OnCreated() override;
    void Update() override;

    engine::Ref<engine::ui::ScrollView> rect;
    engine::Ref<engine::SceneObject> item;
    std::vector<engine::Ref<engine::SceneObject>> itemList;
    // Horizontal normalised position of each page.
    std::vector<float> posArray{0.0f, 0.33f, 0.66f, 1.0f};
    float smooting = 4.0f;
    float sensitivity = 0.0f;
    float startTime = 0.0f;
    float startDragHorizontal = 0.0f;
    float targethorizontal = 0.0f;
    bool isDrag = false;
    bool stopMove = true;
    int currentPageIndex = -1;

    script::Function moveEnd;
    script::Function OnCreateItem;
    script::Function OnPageChanged;

private:
    void ChangePage(int index);
};

}  // namespace vorne
