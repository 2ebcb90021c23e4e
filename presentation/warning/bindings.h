#pragma once
// Script surface of presentation/warning (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterBossRect(script::Env& env);        // Native.BossRect
void RegisterBossRect2(script::Env& env);       // Native.BossRect2
void RegisterBossRect3(script::Env& env);       // Native.BossRect3
void RegisterBossRing(script::Env& env);        // Native.BossRing
void RegisterBossRing2(script::Env& env);       // Native.BossRing2
void RegisterBossSector(script::Env& env);      // Native.BossSector
void RegisterBossCircular(script::Env& env);    // Native.BossCircular
void RegisterWarningManager(script::Env& env);  // Native.WarningManager

}  // namespace vorne
