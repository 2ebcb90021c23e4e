/*
 * Ties a list cell to its script table: Init lets the factory create the table, and the later
 * steps call the table's functions by name through item_contract.
 */
#include "ui/lists/loop_scroll_base_item.h"

namespace vorne {

namespace item_contract {

script::Table Create(const script::Function& factory, engine::Transform* cell, const script::Table& args) {
    if (!factory) return {};
    return factory.Call<script::Table>(cell, args);
}

}  // namespace item_contract

LoopScrollBaseItem::LoopScrollBaseItem(const LoopScrollBaseItem& other)
    : Cloneable(other), OnInit(other.OnInit), templateName(other.templateName) {}

// Without a factory the current table stays; assigning the result of Create would replace it with
// a null one.
void LoopScrollBaseItem::Init(const script::Table& args) {
    if (OnInit) m_LuaTable = item_contract::Create(OnInit, transform(), args);
}

void LoopScrollBaseItem::ScrollCellIndex(int idx) { item_contract::CallIfPresent(m_LuaTable, "SetData", idx); }

void LoopScrollBaseItem::RefreshData() { item_contract::CallIfPresent(m_LuaTable, "RefreshData"); }

void LoopScrollBaseItem::DeleteData() { item_contract::CallIfPresent(m_LuaTable, "Delete"); }

void LoopScrollBaseItem::OnDestroy() { DeleteData(); }

}  // namespace vorne
