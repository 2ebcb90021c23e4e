#pragma once
// The whole script surface of the shell, one registration function per subsystem group.
// RegisterShellBindings is what the Lua host runs when it creates its environment.
namespace bind {
class Env;
}

namespace vorne {

void RegisterShellBindings(bind::Env& env);

void RegisterBootBindings(bind::Env& env);          // core/bindings/boot_bindings.cpp
void RegisterCoreServicesBindings(bind::Env& env);  // core/bindings/services_bindings.cpp
void RegisterUtilityBindings(bind::Env& env);       // core/bindings/utility_bindings.cpp
void RegisterContentBindings(bind::Env& env);       // content/bindings/content_bindings.cpp
void RegisterNetBindings(bind::Env& env);           // content/bindings/net_bindings.cpp
void RegisterFileBindings(bind::Env& env);          // content/bindings/file_bindings.cpp
void RegisterBundleBindings(bind::Env& env);        // content/bindings/bundle_bindings.cpp
void RegisterHttpBindings(bind::Env& env);          // content/bindings/http_bindings.cpp

}  // namespace vorne
