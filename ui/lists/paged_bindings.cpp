// Script surface of the pooled grid and the paged scroll view. The snap-to-centre view is set up
// by screen templates only and has no script adapter.
#include "ui/lists/paged_bindings.h"

#include "engine/object/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"
#include "ui/lists/grid_scroll_view.h"
#include "ui/lists/paged_scroll_view.h"

namespace vorne {

void RegisterCustomGridScroll(script::Env& env) {
    using G = CustomGridScroll;
    // Called ahead of the class registration, as RegisterPageView does for its own type.
    script::AllowAddComponent<G>();
    // The two Get entries share one script name; each lambda fixes its argument type, a scene
    // object or a transform, and so picks the matching C++ call. Member strings repeat the C++
    // spelling exactly, odd ones such as AddScollValueChangedEventListener included, so renaming a
    // member in C++ must leave its string alone or scripts using the name stop finding it.
    script::Class<G>(env, "CustomGridScroll")
        .Base<engine::LiveComponent>()
        .Enum("MoveType", {{"Horizontal", 0}, {"Vertical", 1}})
        .Field("_scrollRect", &G::_scrollRect)
        .Field("_goItem", &G::_goItem)
        .Field("_count", &G::_count)
        .Field("_perLineCount", &G::_perLineCount)
        .Field("_offset", &G::_offset)
        .Field("_size", &G::_size)
        .Field("_spacing", &G::_spacing)
        .Field("_moveType", &G::_moveType)
        .Field("_callback", &G::_callback)
        .Field("_needChangeIdx", &G::_needChangeIdx)
        .Field("_debug", &G::_debug)
        .Field("_refresh", &G::_refresh)
        .Field("_removeIndex", &G::_removeIndex)
        .StaticMethod("Get", [](engine::SceneObject* go) { return G::Get(go); })
        .StaticMethod("Get", [](engine::Transform* t) { return G::Get(t); })
        .Method("InitCom", &G::InitCom)
        .Method("Init", &G::Init)
        .Method("CallAll", &G::CallAll)
        .Method("CallItem", &G::CallItem)
        .Method("GetItem", &G::GetItem)
        .Method("GetItemPos", &G::GetItemPos)
        .Method("CalItemPos", &G::CalItemPos)
        .Method("ScrollTo", &G::ScrollTo)
        .Method("OnScrollValueChanged", &G::OnScrollValueChanged)
        .Method("AddScollValueChangedEventListener", &G::AddScollValueChangedEventListener)
        .Method("RemoveScollValueChangedEventListener", &G::RemoveScollValueChangedEventListener)
        .Property("BeginIdx", &G::BeginIdx)
        .Property("EndIdx", &G::EndIdx)
        .Property("ShowingCount", &G::ShowingCount);
}

// Exposes the ease state as plain fields but not the drag handlers or Update. A script that starts
// an ease itself has to do what OnEndDrag does: set targethorizontal, zero startTime and clear
// stopMove. Writing currentPageIndex directly skips OnPageChanged, while SetPageIndex goes through
// it. OnCreateItem has to be assigned before ResetSize, which calls it while making the pages.
void RegisterPageView(script::Env& env) {
    using P = PageView;
    script::AllowAddComponent<P>();
    script::Class<P>(env, "PageView")
        .Base<engine::LiveComponent>()
        .Field("rect", &P::rect)
        .Field("item", &P::item)
        .Property("itemList", [](const P& p) {
            // Scripts receive a copy of the vector, and no setter is given: adding to or removing
            // from the returned list leaves the view's own pages alone, though its entries still
            // refer to the same page objects. posArray is copied out too, but has a setter, so an
            // edited list takes effect once it is assigned back whole.
            script::List<engine::Ref<engine::SceneObject>> list;
            list.items = p.itemList;
            return list;
        })
        .Property("posArray", [](const P& p) { return script::List<float>{p.posArray}; },
                  [](P& p, script::List<float> v) { p.posArray = std::move(v.items); })
        .Field("smooting", &P::smooting)
        .Field("sensitivity", &P::sensitivity)
        .Field("startTime", &P::startTime)
        .Field("startDragHorizontal", &P::startDragHorizontal)
        .Field("targethorizontal", &P::targethorizontal)
        .Field("isDrag", &P::isDrag)
        .Field("stopMove", &P::stopMove)
        .Field("currentPageIndex", &P::currentPageIndex)
        .Field("moveEnd", &P::moveEnd)
        .Field("OnCreateItem", &P::OnCreateItem)
        .Field("OnPageChanged", &P::OnPageChanged)
        .Method("ResetSize", &P::ResetSize)
        .Method("SetPageIndex", &P::SetPageIndex)
        .Method("GetCurPageIndex", &P::GetCurPageIndex)
        .Method("pageTo", &P::pageTo);
}

}  // namespace vorne
