#pragma once
// LoopScrollBaseItem: the component on each cell of a recycling list that binds the cell's scene
// object to its script table, and the script item contract every list widget uses.
//
// Contract (functions looked up in the item table by name at each call, the table first):
//   create   factory(cell transform, arguments table) -> item table, once per new cell object
//   fill     item:SetData(index) each time the list gives the cell an index
//   refresh  item:RefreshData() when RefreshData is called
//   delete   item:Delete() when the cell's scene object is destroyed
// A missing table or function is skipped silently here; errors raised by the script functions
// come back as script::ScriptError and are not caught. Main thread only.
#include <string>
#include <string_view>

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace vorne {

// The contract's steps, shared by the list widgets.
namespace item_contract {
// The factory's table for a new cell; null without factory or when it returns nil.
script::Table Create(const script::Function& factory, engine::Transform* cell, const script::Table& args);
// What a call found: the call was made, or the table or the function was missing.
enum class Outcome { Called, NoTable, NoFunction };
// item:name(args...) when the table and the function exist.
template <class... A>
Outcome CallIfPresent(const script::Table& item, std::string_view name, const A&... args) {
    if (!item) return Outcome::NoTable;
    auto fn = item.Get<script::Function>(std::string(name));
    if (!fn) return Outcome::NoFunction;
    fn.Call(item, args...);
    return Outcome::Called;
}
}  // namespace item_contract

class LoopScrollBaseItem : public engine::Cloneable<LoopScrollBaseItem> {
public:
    LoopScrollBaseItem() = default;
    // A copy keeps the factory and the template name but not the script table, which belongs to
    // one cell only.
    LoopScrollBaseItem(const LoopScrollBaseItem& other);

    script::Function OnInit;    // (cell transform, arguments table) -> item table
    std::string templateName;   // the pool key of the multi-template controller
    script::Table m_LuaTable;   // the cell's item table, or null

    // m_LuaTable = OnInit(this transform, args) when OnInit is set.
    virtual void Init(const script::Table& args);
    // item:SetData(index).
    virtual void ScrollCellIndex(int idx);
    // item:RefreshData().
    virtual void RefreshData();
    // item:Delete().
    virtual void DeleteData();

    void OnDestroy() override;
};

}  // namespace vorne
