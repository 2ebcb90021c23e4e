// Script surface of the boot: the boot component and its Lua host (reached by name only), the
// global settings, the URL table, the byte and vector holders and the launch settings.
#include "core/shell_bindings.h"
#include "core/util/bytes_packer.h"
#include "core/settings/define.h"
#include "core/settings/launch.h"
#include "core/host/lua_manager.h"
#include "boot/main.h"
#include "core/settings/url_setting.h"
#include "script/class/class_builder.h"

namespace vorne {

void RegisterBootBindings(script::Env& env) {
    script::Class<LuaManager>(env, "LuaManager")
        .ReflectionOnly()
        .Field("_luaPath", &LuaManager::_luaPath)
        .Field("_onUpdate", &LuaManager::_onUpdate)
        .Field("_onLateUpdate", &LuaManager::_onLateUpdate)
        .Field("_onFixedUpdate", &LuaManager::_onFixedUpdate)
        .Field("_onApplicationPause", &LuaManager::_onApplicationPause)
        .Field("_onLevelWasLoaded", &LuaManager::_onLevelWasLoaded)
        .Field("_onApplicationQuit", &LuaManager::_onApplicationQuit)
        .Field("_onApplicationFocus", &LuaManager::_onApplicationFocus)
        .Field("_onDestroy", &LuaManager::_onDestroy)
        .Property("GTable", &LuaManager::GTable)
        .Method("AddLuaPath", &LuaManager::AddLuaPath)
        .Method("RemoveLuaPath", &LuaManager::RemoveLuaPath)
        .Method("RemoveTextAsset", &LuaManager::RemoveTextAsset)
        .Method("AddTextAsset", [](LuaManager& m, const std::string& relativePath) { m.AddTextAsset(relativePath); });

    script::Class<Main>(env, "Main")
        .ReflectionOnly()
        .StaticProperty("Instance", &Main::Instance)
        .Property("LuaManager", &Main::LuaManager)
        .Method("InitVexly", &Main::InitVexly);

    script::Class<Define>(env, "Define")
        .StaticField("platformName", &Define::platformName)
        .StaticField("isEditor", &Define::isEditor)
        .StaticField("dataPath", &Define::dataPath)
        .StaticField("streamingAssetsPath", &Define::streamingAssetsPath)
        .StaticField("persistentAssetsPath", &Define::persistentAssetsPath)
        .StaticField("strVersionInfoJson", &Define::strVersionInfoJson)
        .StaticField("isDevelopMode", &Define::isDevelopMode)
        .StaticField("useLuaAB", &Define::useLuaAB)
        .StaticField("enableSafeArea", &Define::enableSafeArea)
        .StaticField("packageType", &Define::packageType)
        .StaticField("installVersion", &Define::installVersion)
        .StaticProperty("lan", &Define::lan);

    script::Class<URLSetting>(env, "URLSetting")
        .ReflectionOnly()
        .StaticProperty("START_UP_URL", [] { return URLSetting::START_UP_URL(); })
        .StaticField("APP_DOWNLOAD_URL", &URLSetting::APP_DOWNLOAD_URL)
        .StaticField("RES_DOWNLOAD_URL", &URLSetting::RES_DOWNLOAD_URL)
        .StaticField("LOGIN_URL", &URLSetting::LOGIN_URL)
        .StaticField("REPORT_ERROR_URL", &URLSetting::REPORT_ERROR_URL)
        .StaticField("SERVER_LIST_URL", &URLSetting::SERVER_LIST_URL)
        .StaticField("NOTICE_URL", &URLSetting::NOTICE_URL);

    script::Class<BytesPacker>(env, "BytesPacker")
        .Constructor<>()
        .Field("_bs", &BytesPacker::_bs)
        .Property("Length", &BytesPacker::Length)
        .Method("Init", [](BytesPacker& p, int length) { p.Init(length); })
        .Method("Dispose", &BytesPacker::Dispose);

    script::Class<Vector2Packer>(env, "Vector2Packer")
        .Constructor<>()
        .Field("_v2", &Vector2Packer::_v2);

    script::Class<Launch>(env, "Launch").StaticField("server", &Launch::server);
}

}  // namespace vorne
