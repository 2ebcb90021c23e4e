#pragma once
// Registration functions of the script surface, one per subsystem group; the composition root
// (boot/registrars.cpp) runs them all.
namespace script {
class Env;
}

namespace vorne {

void RegisterBootBindings(script::Env& env);
void RegisterCoreServicesBindings(script::Env& env);
void RegisterUtilityBindings(script::Env& env);
void RegisterContentBindings(script::Env& env);
void RegisterNetBindings(script::Env& env);
void RegisterFileBindings(script::Env& env);
void RegisterBundleBindings(script::Env& env);
void RegisterHttpBindings(script::Env& env);

}  // namespace vorne
