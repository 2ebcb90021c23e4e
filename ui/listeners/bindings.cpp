// Script surface of the pointer listeners: their callbacks and flags are fields the scripts set
// (the UI hook-ups of LuaHelper set them too), and scripts may add the components themselves.
#include "ui/listeners/bindings.h"

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/pointer_event.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "ui/listeners/ui_button_extend.h"
#include "ui/listeners/ui_button_long_press.h"
#include "ui/listeners/ui_drag_event_listener.h"
#include "ui/listeners/ui_drag_listener.h"

namespace script {

// These specialisations must stay ahead of the registrars: C++ requires an explicit specialisation
// to be declared before the first use that would instantiate the template for that type.
template <>
struct IsValueType<vorne::ScriptSlot> : std::true_type {};

template <>
struct Traits<vorne::ScriptSlot> {
    static void Push(lua_State* L, const vorne::ScriptSlot& v) { v.Push(L); }
    static vorne::ScriptSlot Get(lua_State* L, int index) {
        const int t = lua_type(L, index);
        // Nil and an index past the top of the stack both give a default-constructed slot. With
        // two arguments on the stack, reading index 3 yields LUA_TNONE and ends here, while false
        // and 0 are ordinary values and go on to At.
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        return vorne::ScriptSlot::At(L, index);
    }
    // Accepts each Lua type, nil and absent ones included, because Get has a result for all of
    // them; this check therefore cannot tell a ScriptSlot from some other argument.
    static bool Is(lua_State*, int) { return true; }
};

template <>
struct TypeRefOf<vorne::ScriptSlot> {
    static constexpr TypeRef value = detail::LuaType("any");
};

}  // namespace script

namespace vorne {

// The strings are what scripts look up, so spellings such as m_NoFristLongPress have to stay even
// if the C++ member is renamed. Working state is exposed along with the settings: a script that
// sets m_IsPointerEnter while a finger is on the screen starts the long-press handling in Update.
void RegisterUIButtonExtend(script::Env& env) {
    using B = UIButtonExtend;
    script::AllowAddComponent<B>();
    // SetLongPressAction takes action, interval, max, noFirst here, whereas the method of the same
    // name on UIButtonLongPress takes action, firstDelay, interval, max, so arguments cannot be
    // carried over from one to the other. IsCanBeBubble answers false for a null object.
    script::Class<B>(env, "UIButtonExtend")
        .Base<engine::LiveComponent>()
        .Field("OnClick", &B::OnClick)
        .Field("OnDown", &B::OnDown)
        .Field("OnUp", &B::OnUp)
        .Field("OnEnter", &B::OnEnter)
        .Field("OnExit", &B::OnExit)
        .Field("isScale", &B::isScale)
        .Field("isBubble", &B::isBubble)
        .Field("isNotBeBubble", &B::isNotBeBubble)
        .Field("m_IsPointerEnter", &B::m_IsPointerEnter)
        .Field("m_LongPressAction", &B::m_LongPressAction)
        .Field("m_LongPressInterval", &B::m_LongPressInterval)
        .Field("m_LongPressStartTime", &B::m_LongPressStartTime)
        .Field("m_LongPressCurCount", &B::m_LongPressCurCount)
        .Field("m_LongPressMaxCount", &B::m_LongPressMaxCount)
        .Field("m_NoFristLongPress", &B::m_NoFristLongPress)
        .Field("m_OnLongPress", &B::m_OnLongPress)
        .Field("clickTimeInterval", &B::clickTimeInterval)
        .Field("lastClickTime", &B::lastClickTime)
        .Field("m_SourceScale", &B::m_SourceScale)
        .Method("SetLongPressAction", &B::SetLongPressAction)
        .StaticMethod("IsCanBeBubble", [](const engine::SceneObject* go) { return B::IsCanBeBubble(go); });
}

// A tap and the repeats of a hold both arrive through m_LongPressAction. A script that sets
// m_alreadyCallback during a press suppresses the tap call at release.
void RegisterUIButtonLongPress(script::Env& env) {
    using B = UIButtonLongPress;
    script::AllowAddComponent<B>();
    script::Class<B>(env, "UIButtonLongPress")
        .Base<engine::LiveComponent>()
        .Field("isScale", &B::isScale)
        .Field("isBubble", &B::isBubble)
        .Field("m_IsPointerEnter", &B::m_IsPointerEnter)
        .Field("m_IsPointerDown", &B::m_IsPointerDown)
        .Field("m_LongPressAction", &B::m_LongPressAction)
        .Field("m_delay", &B::m_delay)
        .Field("m_LongPressInterval", &B::m_LongPressInterval)
        .Field("m_LongPressStartTime", &B::m_LongPressStartTime)
        .Field("m_LongPressCurCount", &B::m_LongPressCurCount)
        .Field("m_LongPressMaxCount", &B::m_LongPressMaxCount)
        .Field("m_alreadyCallback", &B::m_alreadyCallback)
        .Method("SetLongPressAction", &B::SetLongPressAction);
}

// Scripts configure this listener through fields alone, as no method is registered. The ScrollType
// numbers are literals, so a change to the values behind scrollType has to be repeated here by
// hand.
void RegisterUIDragListener(script::Env& env) {
    using L = UIDragListener;
    script::AllowAddComponent<L>();
    script::Class<L>(env, "UIDragListener")
        .Base<engine::LiveComponent>()
        .Field("OnPointerDownEvent", &L::OnPointerDownEvent)
        .Field("OnPointerUpEvent", &L::OnPointerUpEvent)
        .Field("OnDragEvent", &L::OnDragEvent)
        .Field("OnScrollViewDragEvent", &L::OnScrollViewDragEvent)
        .Field("OnClick", &L::OnClick)
        .Field("OnDoubleClick", &L::OnDoubleClick)
        .Field("OnPointEnterEvent", &L::OnPointEnterEvent)
        .Field("OnPointExitEvent", &L::OnPointExitEvent)
        .Field("OnBeginDragEvent", &L::OnBeginDragEvent)
        .Field("OnEndDragEvent", &L::OnEndDragEvent)
        .Field("OnDragDataEvent", &L::OnDragDataEvent)
        .Field("OnLongPress", &L::OnLongPress)
        .Field("OnPressEvent", &L::OnPressEvent)
        .Field("isScale", &L::isScale)
        .Field("isPressOn", &L::isPressOn)
        .Field("isBubble", &L::isBubble)
        .Field("isNotBeBubble", &L::isNotBeBubble)
        .Field("durationThreshold", &L::durationThreshold)
        .Field("isPointerDown", &L::isPointerDown)
        .Field("longPressTriggered", &L::longPressTriggered)
        .Field("timePressStarted", &L::timePressStarted)
        .Field("Interval", &L::Interval)
        .Field("firstClicked", &L::firstClicked)
        .Field("secondClicked", &L::secondClicked)
        .Field("clickTimeInterval", &L::clickTimeInterval)
        .Field("lastClickTime", &L::lastClickTime)
        .Field("m_SourceScale", &L::m_SourceScale)
        .Field("ScrollViewGo", &L::ScrollViewGo)
        .Field("scrollType", &L::scrollType)
        .Field("isDrag", &L::isDrag)
        .Enum("ScrollType", {{"Plain", 1}, {"Recycling", 2}});
}

// The _pointEventData getter returns the listener's own record, which OnPointer overwrites at each
// event. Both Get overloads end in the same function, which adds the listener if the object has
// none; a null Transform becomes a null object and gives null back.
void RegisterUIDragEventListener(script::Env& env) {
    using L = UIDragEventListener;
    script::AllowAddComponent<L>();
    script::Class<L>(env, "UIDragEventListener")
        .Base<engine::LiveComponent>()
        .Field("_onBeginDrag", &L::_onBeginDrag)
        .Field("_onDragOut", &L::_onDragOut)
        .Field("_onDrag", &L::_onDrag)
        .Field("_param", &L::_param)
        .Property("_pointEventData", [](L& l) -> engine::ui::PointerEvent& { return l._pointEventData; })
        .StaticMethod("Get", [](engine::SceneObject* go) { return L::Get(go); })
        .StaticMethod("Get", [](engine::Transform* t) { return L::Get(t ? t->sceneObject() : nullptr); });
}

}  // namespace vorne
