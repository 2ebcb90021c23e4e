#pragma once
// Script surface of the grid and paged scroll views (paged_bindings.cpp): one registrar per
// type; boot/registrars.cpp runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterCustomGridScroll(script::Env& env);  // Native.CustomGridScroll
void RegisterPageView(script::Env& env);          // Native.PageView

}  // namespace vorne
