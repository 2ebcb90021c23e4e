// Script surface of the recycling list controllers, their cell component, the infinite list, the
// pooled grid and the paged scroll view (the snap-to-centre view is set up by screen templates only
// and has no script adapter).
// The multi-template controller has no adapter: its members are reached by reflection.
#include "ui/lists/bindings.h"

#include <memory>
#include <vector>

#include "engine/math/rect.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"
#include "ui/lists/dynamic_infinity_list_renderer.h"
#include "ui/lists/grid_scroll_view.h"
#include "ui/lists/loop_scroll_base_item.h"
#include "ui/lists/loop_scroll_controller.h"
#include "ui/lists/paged_scroll_view.h"

namespace vorne {

namespace {

// What both controllers forward to their scroll view, in the order scripts list them.
template <class C>
void AddCellOperations(script::Class<C>& cls) {
    // The strings are the names scripts call, odd spellings such as SrollToCell included; changing
    // one breaks the scripts that use it. A controller passed as C must have every member named
    // here, or the template does not compile.
    cls.Method("InitLoopScroll", &C::InitLoopScroll)
        .Method("RefreshScroll", &C::RefreshScroll)
        .Method("SetTotalCount", &C::SetTotalCount)
        .Method("RefillCells", &C::RefillCells)
        .Method("RefreshCells", &C::RefreshCells)
        .Method("UpdateCells", &C::UpdateCells)
        .Method("ClearCells", &C::ClearCells)
        .Method("RefillCellsFromEnd", &C::RefillCellsFromEnd)
        .Method("SrollToCell", &C::SrollToCell)
        .Method("SrollToCellWithinTime", &C::SrollToCellWithinTime)
        .Method("GetFirstItem", &C::GetFirstItem);
}

// The scroll view's provider and data-source calls, open to scripts for tests and tools.
template <class C>
void AddProviderCalls(script::Class<C>& cls) {
    // Wrapped in lambdas because the controllers take a Transform by reference, while a script
    // hands over a pointer that may be null.
    cls.Method("GetObject", [](C& c, int index) { return c.GetObject(index); })
        .Method("ReturnObject",
                [](C& c, engine::Transform* trans) {
                    // A null transform makes the call do nothing; dereferencing it to form the
                    // reference would be undefined behaviour.
                    if (trans) c.ReturnObject(*trans);
                })
        .Method("ProvideData", [](C& c, engine::Transform* transform, int idx) {
            // Same guard as in ReturnObject; the index is passed on unchecked.
            if (transform) c.ProvideData(*transform, idx);
        });
}

}  // namespace

void RegisterLoopScrollBaseItem(script::Env& env) {
    using B = LoopScrollBaseItem;
    script::AllowAddComponent<B>();
    // The method lambdas return nothing, so a script gets no result from these calls, whatever the
    // C++ methods give back.
    script::Class<B>(env, "LoopScrollBaseItem")
        .Base<engine::LiveComponent>()
        .Field("OnInit", &B::OnInit)
        .Field("templateName", &B::templateName)
        .Field("m_LuaTable", &B::m_LuaTable)
        .Method("Init", [](B& b, script::Table args) { b.Init(args); })
        .Method("ScrollCellIndex", [](B& b, int idx) { b.ScrollCellIndex(idx); })
        .Method("RefreshData", [](B& b) { b.RefreshData(); })
        .Method("DeleteData", [](B& b) { b.DeleteData(); });
}

void RegisterLoopScrollController(script::Env& env) {
    using C = LoopScrollController;
    script::AllowAddComponent<C>();
    // Kept in a named variable, not one chain, because the two helper templates take the class
    // builder by reference and add to it between this controller's own entries.
    script::Class<C> cls(env, "LoopScrollController");
    // The fields expose the controller's own working state next to its settings. A script that
    // writes m_IsInit or m_LastTotalCount changes what the controller itself reads, without any
    // method being run.
    cls.Base<engine::LiveComponent>()
        .Field("item", &C::item)
        .Field("m_OnInit", &C::m_OnInit)
        .Field("m_LuaTableArgs", &C::m_LuaTableArgs)
        .Field("m_IsInit", &C::m_IsInit)
        .Field("m_IsRefill", &C::m_IsRefill)
        .Field("m_LastTotalCount", &C::m_LastTotalCount)
        .Field("m_IsHorizontal", &C::m_IsHorizontal)
        .Field("pool", &C::pool);
    AddCellOperations(cls);
    // These members belong to the single-template controller alone, so they stay out of the shared
    // helper; the multi-template one does not register them.
    cls.Method("SetContentAnchor", &C::SetContentAnchor)
        .Method("RefreshScrollCenter", &C::RefreshScrollCenter)
        .Method("SetMovementType", &C::SetMovementType)
        // Lists built by scripts have no screen template to name the view's content.
        .Method("SetScrollContent",
                [](C& c, engine::RectTransform* content) {
                    // The controller may have no scroll view, in which case the call is silently
                    // ignored. It has to be repeated once the view exists.
                    if (auto* sv = c.scrollView()) sv->set_content(content);
                });
    AddProviderCalls(cls);
}

void RegisterLoopScrollMultiController(script::Env& env) {
    using C = LoopScrollMultiController;
    script::AllowAddComponent<C>();
    script::Class<C> cls(env, "LoopScrollMultiController");
    // Differs from the single-template controller in its data: a list of templates, a function
    // that picks among them and a list of init callbacks take the place of one item and one
    // callback.
    cls.Base<engine::LiveComponent>()
        .ReflectionOnly()
        .Field("multiItemList", &C::multiItemList)
        .Field("getMultiItemIndexAction", &C::getMultiItemIndexAction)
        .Field("m_OnInitList", &C::m_OnInitList)
        .Field("m_LuaTableArgs", &C::m_LuaTableArgs)
        .Field("m_IsInit", &C::m_IsInit)
        .Field("m_IsRefill", &C::m_IsRefill)
        .Field("m_LastTotalCount", &C::m_LastTotalCount)
        .Field("m_Pool", &C::m_Pool);
    // The same two helpers as above keep the shared method names of both controllers identical; a
    // method added there appears on both.
    AddCellOperations(cls);
    AddProviderCalls(cls);
}

void RegisterDynamicRect(script::Env& env) {
    using R = DynamicRect;
    // Not a component but a plain object held by shared pointer, hence a constructor and no
    // component base. Its arguments are x, y, width, height and index, as in (5, -105, 100, 100,
    // 0) for the first cell of a grid. The first Overlaps overload answers false for a null
    // rectangle.
    script::Class<R>(env, "DynamicRect")
        .Constructor<float, float, float, float, int>()
        .Field("mRect", &R::mRect)
        .Field("Index", &R::Index)
        .Method("Overlaps", [](const R& r, const std::shared_ptr<R>& other) { return other && r.Overlaps(*other); })
        .Method("Overlaps", [](const R& r, engine::Rect other) { return r.Overlaps(other); });
}

void RegisterDynamicInfinityItem(script::Env& env) {
    using I = DynamicInfinityItem;
    script::AllowAddComponent<I>();
    // DRect is a property and not a field because its setter does more than store: it shows the
    // cell's object for a rectangle and hides it for nil. A cell set to nil counts as free, and
    // the list may hand it to another index on its next pass. The rectangle is shared with the
    // script, not copied.
    script::Class<I>(env, "DynamicInfinityItem")
        .Base<engine::LiveComponent>()
        .Field("OnInit", &I::OnInit)
        .Field("OnUpdateDataHandler", &I::OnUpdateDataHandler)
        .Field("mData", &I::mData)
        .Field("_luaTable", &I::_luaTable)
        .Field("parentLuaTable", &I::parentLuaTable)
        .Property("DRect", [](const I& i) { return i.DRect(); },
                  [](I& i, std::shared_ptr<DynamicRect> r) { i.set_DRect(std::move(r)); })
        .Method("Init", &I::Init)
        .Method("SetData", &I::SetData)
        .Method("GetData", &I::GetData)
        .Method("GetLuaItem", &I::GetLuaItem);
}

void RegisterDynamicInfinityListRenderer(script::Env& env) {
    using L = DynamicInfinityListRenderer;
    script::AllowAddComponent<L>();
    // Scripts set the layout fields and RenderGO first, then call InitRendererList, then
    // SetDataProvider. A later change to a layout field reaches the rectangles through
    // SetDataProvider or RefreshDataProvider, but the pool keeps the size it got at the start, so
    // much smaller cells can need more objects than it has. mHasInited should be left alone:
    // clearing it lets a second InitRendererList append another pool to the first.
    script::Class<L>(env, "DynamicInfinityListRenderer")
        .Base<engine::LiveComponent>()
        .Field("Padding", &L::Padding)
        .Field("CellSize", &L::CellSize)
        .Field("SpacingSize", &L::SpacingSize)
        .Field("ColumnCount", &L::ColumnCount)
        .Field("RenderGO", &L::RenderGO)
        .Field("mRendererCount", &L::mRendererCount)
        .Field("mMaskSize", &L::mMaskSize)
        .Field("mRectMask", &L::mRectMask)
        .Field("datalenth", &L::datalenth)
        .Field("mHasInited", &L::mHasInited)
        .Method("InitRendererList", &L::InitRendererList)
        .Method("SetDataProvider", &L::SetDataProvider)
        .Method("RefreshDataProvider", &L::RefreshDataProvider)
        .Method("RefreshItem", &L::RefreshItem)
        .Method("GetItem", &L::GetItem)
        .Method("GetDataProvider", &L::GetDataProvider)
        .Method("LocateRenderItemAtTarget", &L::LocateRenderItemAtTarget)
        .Method("LocateRenderItemAtIndex", &L::LocateRenderItemAtIndex)
        .Method("GetBlockSizeX", &L::GetBlockSizeX)
        .Method("GetBlockSizeY", &L::GetBlockSizeY);
}

void RegisterCustomGridScroll(script::Env& env) {
    using G = CustomGridScroll;
    script::AllowAddComponent<G>();
    // The numbers of MoveType are written out by hand and have to agree with the values that
    // _moveType holds in C++. Get is registered twice so that a script can pass either a scene
    // object or a transform. BeginIdx, EndIdx and ShowingCount have a getter and no setter, so
    // scripts can read them but not assign them.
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

void RegisterPageView(script::Env& env) {
    using P = PageView;
    script::AllowAddComponent<P>();
    // posArray crosses to scripts by value in both directions: changing an element of the list
    // that was read leaves the view as it was, and the whole list has to be assigned back. The odd
    // spellings of smooting and targethorizontal are part of the script interface.
    script::Class<P>(env, "PageView")
        .Base<engine::LiveComponent>()
        .Field("rect", &P::rect)
        .Field("item", &P::item)
        .Property("itemList", [](const P& p) {
            // Scripts get a new list on each read, so adding or removing entries does not touch
            // the view's own list. The entries still refer to the same scene objects. There is no
            // setter.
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
