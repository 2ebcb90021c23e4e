#pragma once
// Script surface of the recycling lists, the infinite list, the pooled grid and the paged view
// (bindings.cpp): one registrar per type; boot/registrars.cpp runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterLoopScrollBaseItem(script::Env& env);           // Native.LoopScrollBaseItem
void RegisterLoopScrollController(script::Env& env);         // Native.LoopScrollController
void RegisterLoopScrollMultiController(script::Env& env);    // Native.LoopScrollMultiController (reflection)
void RegisterDynamicRect(script::Env& env);                  // Native.DynamicRect
void RegisterDynamicInfinityItem(script::Env& env);          // Native.DynamicInfinityItem
void RegisterDynamicInfinityListRenderer(script::Env& env);  // Native.DynamicInfinityListRenderer
void RegisterCustomGridScroll(script::Env& env);             // Native.CustomGridScroll
void RegisterPageView(script::Env& env);                     // Native.PageView

}  // namespace vorne
