#pragma once
// UIDragListener: the general pointer listener of scripted screens. It reports down, up, click
// (debounced), double click, long press, a per-frame press step, enter, exit and the three drag
// notices to script callbacks, can pass every event on to the element behind it (bubbling), and
// can forward its drags to a scroll view elsewhere (a plain one, or a recycling one whose drag
// hook it then sets). Main thread only.
#include <cstdint>
#include <memory>

#include "engine/object/scene_object.h"
#include "engine/ui/pointer_event.h"
#include "script/state/function.h"

namespace engine::ui {
class ScrollView;
}
namespace engine::scroll {
class RecyclingScrollViewBase;
}

namespace vorne {

class UIDragListener : public engine::Cloneable<UIDragListener>, public engine::ui::PointerReceiver {
public:
    // Which kind of scroll view ScrollViewGo carries.
    enum class ScrollType : int { Plain = 1, Recycling = 2 };

    UIDragListener();
    UIDragListener(const UIDragListener& other);
    ~UIDragListener() override;

    // Callbacks with the pointer's screen position (two floats).
    script::Function OnPointerDownEvent;
    script::Function OnPointerUpEvent;
    script::Function OnDragEvent;
    script::Function OnScrollViewDragEvent;
    // Callbacks with the pointer event.
    script::Function OnClick;
    script::Function OnDoubleClick;
    script::Function OnPointEnterEvent;
    script::Function OnPointExitEvent;
    script::Function OnBeginDragEvent;
    script::Function OnEndDragEvent;
    script::Function OnDragDataEvent;
    // No arguments / the frame's scaled time step.
    script::Function OnLongPress;
    script::Function OnPressEvent;

    bool isScale = false;
    bool isPressOn = false;
    bool isBubble = false;
    bool isNotBeBubble = false;

    float durationThreshold = 1.0f;
    bool isPointerDown = false;
    bool longPressTriggered = false;
    float timePressStarted = 0;  // scaled game time

    // Double click window, in real time since start-up. No press yet at start-up, so the first
    // press of the process is never the second of a pair.
    float Interval = 0.5f;
    float firstClicked = kNever;
    float secondClicked = kNever;

    float clickTimeInterval = 0.2f;
    float lastClickTime = kNever;
    float m_SourceScale = 1;

    engine::Ref<engine::SceneObject> ScrollViewGo;
    ScrollType scrollType = ScrollType::Plain;
    bool isDrag = false;  // a drag happened during this press

    static constexpr float kNever = -1.0e30f;

    std::uint32_t pointerKinds() const override;
    void OnPointer(engine::ui::PointerKind kind, engine::ui::PointerEvent& event) override;
    void Start() override;
    void Update() override;
    void OnDeactivated() override;
    void OnDestroy() override;

private:
    void Forward(engine::ui::PointerKind kind, engine::ui::PointerEvent& event);
    void EndDrag(engine::ui::PointerEvent& event);
    engine::ui::ScrollView* PlainView();
    engine::scroll::RecyclingScrollViewBase* RecyclingView();
    void ForgetDragHook();

    // The two kinds of scroll view on ScrollViewGo, found on first use (and again when the
    // object changes).
    engine::Ref<engine::SceneObject> cached_go_;
    engine::Ref<engine::ui::ScrollView> plain_;
    engine::Ref<engine::scroll::RecyclingScrollViewBase> recycling_;
    // Marks the drag hook this listener set, so that it takes away its own hook only.
    std::shared_ptr<const int> hook_token_;
    engine::Ref<engine::scroll::RecyclingScrollViewBase> hooked_;
};

}  // namespace vorne
