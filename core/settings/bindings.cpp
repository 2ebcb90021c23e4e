// Script surface of the settings: the global settings, the URL table and the launch settings.
#include "core/settings/bindings.h"

#include "core/settings/define.h"
#include "core/settings/launch.h"
#include "core/settings/url_setting.h"
#include "script/class/class_builder.h"

namespace vorne {

void RegisterDefine(script::Env& env) {
    // These are the same static variables the C++ code uses, so a script's write is seen there at
    // once. Registering fills nothing: the folder fields stay empty until EnsureInitialized has
    // run. `lan` is a property because its value is computed by a function, not stored in a field.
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
}

void RegisterURLSetting(script::Env& env) {
    // START_UP_URL is bound with a getter alone, and the lambda's deduced return type makes it
    // hand over a copy of the string. The six fields are optionals that hold no value until
    // assigned.
    script::Class<URLSetting>(env, "URLSetting")
        .ReflectionOnly()
        .StaticProperty("START_UP_URL", [] { return URLSetting::START_UP_URL(); })
        .StaticField("APP_DOWNLOAD_URL", &URLSetting::APP_DOWNLOAD_URL)
        .StaticField("RES_DOWNLOAD_URL", &URLSetting::RES_DOWNLOAD_URL)
        .StaticField("LOGIN_URL", &URLSetting::LOGIN_URL)
        .StaticField("REPORT_ERROR_URL", &URLSetting::REPORT_ERROR_URL)
        .StaticField("SERVER_LIST_URL", &URLSetting::SERVER_LIST_URL)
        .StaticField("NOTICE_URL", &URLSetting::NOTICE_URL);
}

// The field is a plain string, not an optional, so test it for being empty rather than for nil.
void RegisterLaunch(script::Env& env) { script::Class<Launch>(env, "Launch").StaticField("server", &Launch::server); }

}  // namespace vorne
