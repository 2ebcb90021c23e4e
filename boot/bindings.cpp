// Script surface of the boot component: reached by name only, it leads to the Lua host and its
// frame handler slots (Native.Main.Instance.LuaManager._onUpdate = f).
#include "boot/bindings.h"

#include "boot/main.h"
#include "script/class/class_builder.h"

namespace vorne {

void RegisterMain(script::Env& env) {
    script::Class<Main>(env, "Main")
        .ReflectionOnly()
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", &Main::Instance)
        .Property("LuaManager", &Main::LuaManager)
        .Method("InitVexly", &Main::InitVexly);
}

}  // namespace vorne
