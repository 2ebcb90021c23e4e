/*
 * Turns the pointer events of one element into script callbacks, forwards its drag notices to a
 * scroll view on another object, and hands events on through a PointerBubble after its own
 * callback has run. A Down opens a press by resetting the shared press state; Update reads that
 * state to raise the long press and the per-frame step, and Click reads it to stay silent after a
 * long press or a drag. Start records the resting scale that presses shrink from and return to.
 * The hook left on a recycling view carries a token, by which OnDestroy recognises and removes it.
 */
#include "ui/listeners/ui_drag_listener.h"

#include "engine/object/transform.h"
#include "engine/runtime/time.h"
#include "engine/scroll/recycling_scroll_view.h"
#include "engine/ui/scroll_view.h"
#include "ui/listeners/pointer_bubbling.h"
#include "ui/listeners/ui_button_extend.h"

namespace vorne {

using engine::ui::KindBit;
using engine::ui::PointerEvent;
using engine::ui::PointerKind;

namespace {

// The script's drag callback as the recycling view's drag hook; the token says whose it is.
struct ScrollDragHook {
    // Compared by address, not by value; shared ownership keeps that address from being reused
    // while the hook lives.
    std::shared_ptr<const int> token;
    // A copy of the callback, so the hook needs nothing from the listener when the view calls it.
    script::Function f;
    void operator()(engine::Vector2 p) const {
        if (f) f.Call(p.x, p.y);
    }
};

}  // namespace

UIDragListener::UIDragListener() : hook_token_(std::make_shared<const int>(0)) {}

// A copy is a listener of its own: its hook token is new and it has set no hook yet.
UIDragListener::UIDragListener(const UIDragListener& other)
    : Cloneable(other),
      OnPointerDownEvent(other.OnPointerDownEvent),
      OnPointerUpEvent(other.OnPointerUpEvent),
      OnDragEvent(other.OnDragEvent),
      OnScrollViewDragEvent(other.OnScrollViewDragEvent),
      OnClick(other.OnClick),
      OnDoubleClick(other.OnDoubleClick),
      OnPointEnterEvent(other.OnPointEnterEvent),
      OnPointExitEvent(other.OnPointExitEvent),
      OnBeginDragEvent(other.OnBeginDragEvent),
      OnEndDragEvent(other.OnEndDragEvent),
      OnDragDataEvent(other.OnDragDataEvent),
      OnLongPress(other.OnLongPress),
      OnPressEvent(other.OnPressEvent),
      isScale(other.isScale),
      isPressOn(other.isPressOn),
      isBubble(other.isBubble),
      isNotBeBubble(other.isNotBeBubble),
      durationThreshold(other.durationThreshold),
      Interval(other.Interval),
      clickTimeInterval(other.clickTimeInterval),
      m_SourceScale(other.m_SourceScale),
      ScrollViewGo(other.ScrollViewGo),
      scrollType(other.scrollType),
      hook_token_(std::make_shared<const int>(0)) {}

UIDragListener::~UIDragListener() = default;

// These are the kinds OnPointer has a case for; the two must stay in step.
std::uint32_t UIDragListener::pointerKinds() const {
    return KindBit(PointerKind::Click) | KindBit(PointerKind::Down) | KindBit(PointerKind::Drag) |
           KindBit(PointerKind::Up) | KindBit(PointerKind::BeginDrag) | KindBit(PointerKind::EndDrag) |
           KindBit(PointerKind::Enter) | KindBit(PointerKind::Exit);
}

engine::ui::ScrollView* UIDragListener::PlainView() {
    // Both caches are dropped together because they share cached_go_: once it is updated here,
    // RecyclingView sees no change and would go on using the old object's view.
    if (cached_go_ != ScrollViewGo) {
        cached_go_ = ScrollViewGo;
        plain_ = nullptr;
        recycling_ = nullptr;
    }
    if (!plain_ && ScrollViewGo) plain_ = ScrollViewGo->GetComponent<engine::ui::ScrollView>();
    return plain_.get();
}

engine::scroll::RecyclingScrollViewBase* UIDragListener::RecyclingView() {
    if (cached_go_ != ScrollViewGo) {
        cached_go_ = ScrollViewGo;
        plain_ = nullptr;
        recycling_ = nullptr;
    }
    // A failed lookup leaves the cache null, so a view component added later is found on the next
    // forward.
    if (!recycling_ && ScrollViewGo) recycling_ = ScrollViewGo->GetComponent<engine::scroll::RecyclingScrollViewBase>();
    return recycling_.get();
}

void UIDragListener::Forward(PointerKind kind, PointerEvent& event) {
    if (!ScrollViewGo) return;
    if (scrollType == ScrollType::Recycling) {
        engine::scroll::RecyclingScrollViewBase* view = RecyclingView();
        if (!view) return;
        view->OnPointer(kind, event);
        if (kind == PointerKind::Drag && OnScrollViewDragEvent) {
            // Set anew with every drag that gets here, so a callback replaced by the script takes
            // effect on the next one.
            view->dragHook = ScrollDragHook{hook_token_, OnScrollViewDragEvent};
            hooked_ = view;
        }
    } else if (scrollType == ScrollType::Plain) {
        if (engine::ui::ScrollView* view = PlainView()) view->OnPointer(kind, event);
    }
}

void UIDragListener::OnPointer(PointerKind kind, PointerEvent& event) {
    switch (kind) {
        case PointerKind::Down: {
            timePressStarted = engine::Time::scaledElapsed();
            isPointerDown = true;
            longPressTriggered = false;
            isDrag = false;
            if (isScale) ScaleElement(transform(), m_SourceScale * 0.95f);
            // With Interval 0.5, presses at 10.0, 10.3 and 10.6 count as a first press, a double
            // click and a new first press, since 10.6 is measured from 10.0.
            const float now = engine::Time::clockSeconds();
            secondClicked = now;
            // The window is not restarted by a double click: a third press inside it is one too.
            if (now - firstClicked < Interval)
                CallWithEvent(OnDoubleClick, "UIDragListener.OnDoubleClick", event);
            else
                firstClicked = now;
            PointerBubble bubble(isBubble, event);
            CallWithPosition(OnPointerDownEvent, event);
            bubble.PassOn(sceneObject(), kind, event, true);
            break;
        }
        case PointerKind::Click: {
            // Both flags last until the next Down. A click dropped here is not passed on to other
            // elements either.
            if (longPressTriggered || isDrag) return;
            const float now = engine::Time::clockSeconds();
            // Dropped clicks do not move lastClickTime: with 0.2, clicks at 5.0, 5.1 and 5.25 run
            // the first and the third.
            if (now - lastClickTime < clickTimeInterval) return;
            lastClickTime = now;
            PointerBubble bubble(isBubble, event);
            CallWithEvent(OnClick, "UIDragListener.OnClick", event);
            bubble.PassOn(sceneObject(), kind, event, true);
            break;
        }
        case PointerKind::Drag: {
            PointerBubble bubble(isBubble, event);
            CallWithPosition(OnDragEvent, event);
            CallWithEvent(OnDragDataEvent, "UIDragListener.OnDragDataEvent", event);
            Forward(kind, event);
            // Set by Drag, not by BeginDrag. EndDrag leaves it set, so a Click that arrives after
            // the drag is still dropped.
            isDrag = true;
            bubble.PassOn(sceneObject(), kind, event, true);
            break;
        }
        case PointerKind::BeginDrag: {
            PointerBubble bubble(isBubble, event);
            CallWithEvent(OnBeginDragEvent, "UIDragListener.OnBeginDragEvent", event);
            Forward(kind, event);
            bubble.PassOn(sceneObject(), kind, event, true);
            break;
        }
        case PointerKind::EndDrag:
            EndDrag(event);
            break;
        case PointerKind::Up: {
            isPointerDown = false;
            PointerBubble bubble(isBubble, event);
            CallWithPosition(OnPointerUpEvent, event);
            if (isScale) ScaleElement(transform(), m_SourceScale);
            bubble.PassOn(sceneObject(), kind, event, true);
            break;
        }
        case PointerKind::Enter: {
            PointerBubble bubble(isBubble, event);
            CallWithEvent(OnPointEnterEvent, "UIDragListener.OnPointEnterEvent", event);
            bubble.PassOn(sceneObject(), kind, event, true);
            break;
        }
        case PointerKind::Exit: {
            // Leaving stops the long press count and the press step; coming back does not resume
            // them, as only a Down sets the flag.
            isPointerDown = false;
            PointerBubble bubble(isBubble, event);
            CallWithEvent(OnPointExitEvent, "UIDragListener.OnPointExitEvent", event);
            bubble.PassOn(sceneObject(), kind, event, true);
            break;
        }
        default:
            break;
    }
}

// Shared by the real event and by OnDeactivated, which has no event of its own to report.
void UIDragListener::EndDrag(PointerEvent& event) {
    PointerBubble bubble(isBubble, event);
    CallWithEvent(OnEndDragEvent, "UIDragListener.OnEndDragEvent", event);
    Forward(PointerKind::EndDrag, event);
    bubble.PassOn(sceneObject(), PointerKind::EndDrag, event, true);
}

// Only x is read: one factor stands for the whole scale of the element.
void UIDragListener::Start() { m_SourceScale = transform()->localScale().x; }

void UIDragListener::Update() {
    if (!isPointerDown) return;
    // The flag is set even when no OnLongPress callback exists, so a long hold suppresses the
    // click in that case too.
    if (!longPressTriggered && engine::Time::scaledElapsed() - timePressStarted > durationThreshold) {
        longPressTriggered = true;
        if (OnLongPress) OnLongPress.Call();
    }
    // Runs from the first frame of the press, without waiting for the long press threshold.
    if (isPressOn && OnPressEvent) OnPressEvent.Call(engine::Time::frameTime());
}

void UIDragListener::OnDeactivated() {
    // An element hidden in mid-drag still owes the script and the scroll view an end notice. The
    // flag is cleared first, so a callback that leads back here cannot send a second one.
    if (isPointerDown && isDrag) {
        isDrag = false;
        PointerEvent fresh;
        EndDrag(fresh);
    }
    isPointerDown = false;
}

void UIDragListener::ForgetDragHook() {
    engine::scroll::RecyclingScrollViewBase* view = hooked_.get();
    hooked_ = nullptr;
    if (!view) return;
    // The target is null when the hook is empty or of another type, and another listener's hook
    // has a different token; both are left in place.
    const auto* hook = view->dragHook.target<ScrollDragHook>();
    if (hook && hook->token == hook_token_) view->dragHook = nullptr;
}

// The hook owns its copy of the callback, so the view would go on calling the script after this
// listener is gone.
void UIDragListener::OnDestroy() { ForgetDragHook(); }

}  // namespace vorne
