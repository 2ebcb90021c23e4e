// Every member the shell's built subsystems give their script-facing and reflection-only types is
// reachable through Native.reflect, with the kind the scripts use it as. The table is the list of
// those members; the golden surface file shows the rest of each member (signatures, access).
#include <gmock/gmock.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "boot/registrars.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace vorne {
namespace {

// One expected member. A row is matched by type, name and kind together, so a member found under
// another kind counts as missing. Plain character pointers let the whole table be a compile-time
// constant.
struct Member {
    // The registered name, with dots for nested types, such as TaskManager.TaskState. One test
    // passes it to Native.reflect as a string and the other writes it into a Lua expression, so it
    // has to work in both places.
    const char* type;
    // Spelled exactly as scripts write it, unusual spellings included, because the comparison is
    // by exact text. Only constructor rows may leave it null: the static method and enum rows are
    // pasted into Lua source without a null check.
    const char* name;  // nullptr for the constructor
    // One of the constants below. Its text is compared with the kind that reflection reports and
    // is also printed in failure messages.
    const char* kind;
};

// These texts must equal what Native.reflect puts into the kind field of a record. A changed
// spelling on either side makes all rows of that kind count as missing. Constructors are the one
// kind whose reported name is not compared.
constexpr const char* kCtor = "constructor";
// An operation called on an object. These rows are checked through reflection only, since the
// class-table test skips them.
constexpr const char* kMethod = "method";
// Besides being reflected, members of this kind must be readable from the class table, which the
// second test checks.
constexpr const char* kStatic = "static method";
// Fields and properties are separate kinds even where scripts read them alike. In LuaManager,
// _luaPath is listed as a field and _luaEnv as a property, and swapping the two kinds would fail
// both rows.
constexpr const char* kField = "field";
// Turning a field into a property in the bindings changes the reported kind, so the matching row
// has to change with it.
constexpr const char* kProperty = "property";
// Checked through reflection only. A static field may hold nil, so reading it from the class table
// could not tell an unset field from an absent one.
constexpr const char* kStaticField = "static field";
// Define shows the difference: lan is a static property while the other Define rows are static
// fields, and reflection has to report them that way.
constexpr const char* kStaticProperty = "static property";
// An enumeration nested in its type, such as LoggerHelper.LOG_TYPE. Like a static method, it must
// also be a value that scripts can read from the class table.
constexpr const char* kEnum = "enum";

// clang-format off
constexpr Member kMembers[] = {
    // The boot component.
    {"Main", "Instance", kStaticProperty}, {"Main", "LuaManager", kProperty}, {"Main", "InitVexly", kMethod},

    // The script host and its holders.
    {"LuaManager", "_luaPath", kField}, {"LuaManager", "_luaEnv", kProperty}, {"LuaManager", "_gTable", kProperty},
    {"LuaManager", "_textAssetMap", kField},
    {"LuaManager", "_onUpdate", kField}, {"LuaManager", "_onLateUpdate", kField}, {"LuaManager", "_onFixedUpdate", kField},
    {"LuaManager", "_onApplicationPause", kField}, {"LuaManager", "_onLevelWasLoaded", kField},
    {"LuaManager", "_onApplicationQuit", kField}, {"LuaManager", "_onApplicationFocus", kField},
    {"LuaManager", "_onDestroy", kField},
    {"LuaManager", "LuaEnv", kProperty}, {"LuaManager", "GTable", kProperty},
    {"LuaManager", "Init", kMethod}, {"LuaManager", "Update", kMethod}, {"LuaManager", "LateUpdate", kMethod},
    {"LuaManager", "FixedUpdate", kMethod}, {"LuaManager", "OnApplicationPause", kMethod},
    {"LuaManager", "OnApplicationFocus", kMethod}, {"LuaManager", "OnLevelWasLoaded", kMethod},
    {"LuaManager", "OnApplicationQuit", kMethod}, {"LuaManager", "OnDestroy", kMethod},
    {"LuaManager", "BrocastLuaEvent", kMethod}, {"LuaManager", "AddTextAsset", kMethod},
    {"LuaManager", "RemoveTextAsset", kMethod}, {"LuaManager", "AddLuaPath", kMethod},
    {"LuaManager", "RemoveLuaPath", kMethod}, {"LuaManager", "Dispose", kMethod},
    {"BytesPacker", nullptr, kCtor}, {"BytesPacker", "_bs", kField}, {"BytesPacker", "Length", kProperty},
    {"BytesPacker", "Init", kMethod}, {"BytesPacker", "Dispose", kMethod},
    {"Vector2Packer", nullptr, kCtor}, {"Vector2Packer", "_v2", kField},

    // Settings and the address table.
    {"Define", "platformName", kStaticField}, {"Define", "isEditor", kStaticField}, {"Define", "dataPath", kStaticField},
    {"Define", "streamingAssetsPath", kStaticField}, {"Define", "persistentAssetsPath", kStaticField},
    {"Define", "strVersionInfoJson", kStaticField}, {"Define", "isDevelopMode", kStaticField},
    {"Define", "useLuaAB", kStaticField}, {"Define", "enableSafeArea", kStaticField},
    {"Define", "packageType", kStaticField}, {"Define", "installVersion", kStaticField},
    {"Define", "lan", kStaticProperty},
    {"URLSetting", "START_UP_URL", kStaticProperty}, {"URLSetting", "APP_DOWNLOAD_URL", kStaticField},
    {"URLSetting", "RES_DOWNLOAD_URL", kStaticField}, {"URLSetting", "LOGIN_URL", kStaticField},
    {"URLSetting", "REPORT_ERROR_URL", kStaticField}, {"URLSetting", "SERVER_LIST_URL", kStaticField},
    {"URLSetting", "NOTICE_URL", kStaticField},

    // The buses.
    {"EventManager", "Regist", kStatic}, {"EventManager", "UnRegist", kStatic}, {"EventManager", "Send", kStatic},
    {"EventManager", "Dispose", kStatic},
    {"Messenger", "eventTable", kStaticProperty}, {"Messenger", "permanentMessages", kStaticField},
    {"Messenger", "messengerHelper", kStaticField},
    {"Messenger", "AddListener", kStatic}, {"Messenger", "RemoveListener", kStatic}, {"Messenger", "Broadcast", kStatic},
    {"Messenger", "MarkAsPermanent", kStatic}, {"Messenger", "Cleanup", kStatic},
    {"Messenger", "RemovedUIMgrOnBroad", kStatic}, {"Messenger", "PrintEventTable", kStatic},
    {"TimerManager", "Regist", kStatic}, {"TimerManager", "UnRegist", kStatic}, {"TimerManager", "HasTimer", kStatic},
    {"TimerManager", "GetLeftTime", kStatic}, {"TimerManager", "Update", kStatic},

    // Logging.
    {"Debugger", "useLog", kStaticField}, {"Debugger", "threadStack", kStaticField},
    {"Debugger", "Log", kStatic}, {"Debugger", "LogError", kStatic}, {"Debugger", "LogWarning", kStatic},
    {"Debugger", "LogException", kStatic}, {"Debugger", "LogMemory", kStatic}, {"Debugger", "GetMemory", kStatic},
    {"Logger", "appVersion", kStaticField}, {"Logger", "resVersion", kStaticField}, {"Logger", "loginUid", kStaticField},
    {"Logger", "localIP", kStaticField}, {"Logger", "platName", kStaticField}, {"Logger", "sceneName", kStaticField},
    {"Logger", "DEBUG_BUILD_VER", kStaticField}, {"Logger", "platChannel", kStaticField},
    {"Logger", "Log", kStatic}, {"Logger", "LogError", kStatic}, {"Logger", "Assert", kStatic},
    {"Logger", "LogToMainThread", kStatic}, {"Logger", "LogErrorToMainThread", kStatic},
    {"Logger", "LogStackTrace", kStatic}, {"Logger", "CheckReportError", kStatic},
    {"Logger", "useMemory", kStaticProperty}, {"Logger", "useTime", kStaticProperty}, {"Logger", "Watch", kStatic},
    {"LoggerHelper", "Instance", kStaticProperty}, {"LoggerHelper", "Startup", kMethod},
    {"LoggerHelper", "DestroySelf", kMethod}, {"LoggerHelper", "LogToMainThread", kMethod},
    {"LoggerHelper", "Dispose", kMethod}, {"LoggerHelper", "CheckReport", kMethod}, {"LoggerHelper", "LOG_TYPE", kEnum},

    // Input polling.
    {"InputManager", "_touchBeganCallback", kStaticField}, {"InputManager", "_touchEndedCallback", kStaticField},
    {"InputManager", "_touchCanceledCallback", kStaticField}, {"InputManager", "_touchStationaryCallback", kStaticField},
    {"InputManager", "_touchMovedCallback", kStaticField},
    {"InputManager", "_fingerStationaryIdCallbackMap", kStaticField},
    {"InputManager", "_fingerMovedIdCallbackMap", kStaticField}, {"InputManager", "_touchPacker", kStaticField},
    {"InputManager", "Init", kStatic}, {"InputManager", "RegistKeyDown", kStatic}, {"InputManager", "RegistKeyUp", kStatic},
    {"InputManager", "RegistMouseButtonDown", kStatic}, {"InputManager", "RegistMouseButtonUp", kStatic},
    {"InputManager", "UnRegistKeyDown", kStatic}, {"InputManager", "UnRegistKeyUp", kStatic},
    {"InputManager", "UnRegistMouseButtonDown", kStatic}, {"InputManager", "UnRegistMouseButtonUp", kStatic},
    {"InputManager", "SetKeyDownCallback", kStatic}, {"InputManager", "SetKeyUpCallback", kStatic},
    {"InputManager", "SetMouseDownCallback", kStatic}, {"InputManager", "SetMouseUpCallback", kStatic},
    {"InputManager", "SetTouchBeganCallback", kStatic}, {"InputManager", "SetTouchEndedCallback", kStatic},
    {"InputManager", "SetTouchCanceledCallback", kStatic}, {"InputManager", "SetTouchStationaryCallback", kStatic},
    {"InputManager", "SetTouchMovedCallback", kStatic}, {"InputManager", "GetMousePosXY", kStatic},
    {"InputManager", "GetTouchPosXY", kStatic}, {"InputManager", "GetVector2Packer", kStatic},
    {"InputManager", "OnApplicationFocus", kStatic}, {"InputManager", "Update", kStatic},

    // The key/value store.
    {"UserData", "userDataFile", kStaticField}, {"UserData", "dataDict", kStaticField},
    {"UserData", "Init", kStatic}, {"UserData", "SetString", kStatic}, {"UserData", "SetInt", kStatic},
    {"UserData", "SetFloat", kStatic}, {"UserData", "SetBool", kStatic}, {"UserData", "GetString", kStatic},
    {"UserData", "GetInt", kStatic}, {"UserData", "GetFloat", kStatic}, {"UserData", "GetBool", kStatic},
    {"UserData", "HasKey", kStatic}, {"UserData", "DeleteKey", kStatic}, {"UserData", "Print", kStatic},
    {"UserData", "Test", kStatic},

    // The watchdog, the routine hosts and the frame-rate meter.
    {"LuaFreezingListener", "BeginListening", kStatic}, {"LuaFreezingListener", "EndListening", kStatic},
    {"TaskManager", "Instance", kStaticProperty},
    {"TaskManager.TaskState", nullptr, kCtor}, {"TaskManager.TaskState", "coroutine", kProperty},
    {"TaskManager.TaskState", "callback", kField}, {"TaskManager.TaskState", "running", kField},
    {"TaskManager.TaskState", "paused", kField}, {"TaskManager.TaskState", "stopped", kField},
    {"TaskManager.TaskState", "Running", kProperty}, {"TaskManager.TaskState", "Paused", kProperty},
    {"TaskManager.TaskState", "Start", kMethod}, {"TaskManager.TaskState", "Stop", kMethod},
    {"TaskManager.TaskState", "Pause", kMethod}, {"TaskManager.TaskState", "Unpause", kMethod},
    {"CoroutineTool", "Instance", kStaticProperty}, {"CoroutineTool", "Startup", kMethod},
    {"CoroutineTool", "DestroySelf", kMethod},
    {"CheckFPS", "Instance", kStaticProperty}, {"CheckFPS", "Destroy", kStatic}, {"CheckFPS", "accum", kField},
    {"CheckFPS", "frames", kField}, {"CheckFPS", "fps", kField},

    // The value inspector.
    {"LuaDebugTool", "getUserDataInfo", kStatic},
    {"LuaValueInfo", nullptr, kCtor}, {"LuaValueInfo", "name", kField}, {"LuaValueInfo", "valueType", kField},
    {"LuaValueInfo", "valueStr", kField}, {"LuaValueInfo", "isValue", kField},

    // The utilities with script wrappers.
    {"GameUtility", nullptr, kCtor}, {"GameUtility", "AssetsFolderName", kStaticProperty},
    {"GameUtility", "FormatToVornePath", kStatic}, {"GameUtility", "FormatToSysFilePath", kStatic},
    {"GameUtility", "GetPlatform", kStatic}, {"GameUtility", "IsMobile", kStatic}, {"GameUtility", "GetInternet", kStatic},
    {"GameUtility", "NeverSleep", kStatic}, {"GameUtility", "GetTimeStamp", kStatic},
    {"GameUtility", "IsPointerOverGameObject", kStatic}, {"GameUtility", "GetPointerOverGameObject", kStatic},
    {"GameUtility", "FindChildRecursion", kStatic}, {"GameUtility", "FullPathToAssetPath", kStatic},
    {"GameUtility", "GetFileExtension", kStatic}, {"GameUtility", "GetSpecifyFilesInFolder", kStatic},
    {"GameUtility", "GetAllFilesInFolder", kStatic}, {"GameUtility", "GetAllDirsInFolder", kStatic},
    {"GameUtility", "CheckFileAndCreateDirWhenNeeded", kStatic}, {"GameUtility", "CheckDirAndCreateWhenNeeded", kStatic},
    {"GameUtility", "DeleteDirectory", kStatic}, {"GameUtility", "Appline", kStatic},
    {"GameUtility", "SafeWriteAllBytes", kStatic}, {"GameUtility", "SafeWriteAllLines", kStatic},
    {"GameUtility", "SafeWriteAllText", kStatic}, {"GameUtility", "SafeReadAllBytes", kStatic},
    {"GameUtility", "SafeReadAllLines", kStatic}, {"GameUtility", "SafeReadAllText", kStatic},
    {"GameUtility", "SafeClearDir", kStatic}, {"GameUtility", "SafeDeleteDir", kStatic},
    {"GameUtility", "SafeDeleteFile", kStatic}, {"GameUtility", "SafeRenameFile", kStatic},
    {"GameUtility", "SafeCopyFile", kStatic},
    {"DataUtils", "CopyBytes", kStatic}, {"DataUtils", "StringToBytes", kStatic}, {"DataUtils", "StringToUTFBytes", kStatic},
    {"DataUtils", "BytesToString", kStatic}, {"DataUtils", "HttpGetInfo", kStatic},
    {"DeviceUtils", "GetIPAddress", kStatic}, {"DeviceUtils", "DeviceModel", kStaticProperty},
    {"DeviceUtils", "DeviceType", kStaticProperty}, {"DeviceUtils", "DeviceUniqueIdentifier", kStaticProperty},
    {"LuaStaticTools", "RShift", kStatic}, {"LuaStaticTools", "LShift", kStatic}, {"LuaStaticTools", "And", kStatic},
    {"LuaStaticTools", "Or", kStatic}, {"LuaStaticTools", "Not", kStatic}, {"LuaStaticTools", "OrLShift", kStatic},
    {"LuaStaticTools", "GetAndroidJavaObject", kStatic}, {"LuaStaticTools", "AndroidSDKCall", kStatic},
    {"ParticleSystemStop", "LifeTime", kField},

    // Id-keyed web requests and the protection constants.
    {"ResourceManager", "ENCRYPT_HEAD_COUNT", kStaticProperty}, {"ResourceManager", "ENCRYPT_LEN", kStaticProperty},
    {"ResourceManager", "KEY", kStaticProperty}, {"ResourceManager", "BS_KEY", kStaticProperty},
    {"ResourceManager", "BS_VORNEFS", kStaticProperty}, {"ResourceManager", "_gIdx", kStaticField},
    {"ResourceManager", "_mono", kStaticField}, {"ResourceManager", "_vorneWebRequestMap", kStaticProperty},
    {"ResourceManager", "_assetBundleCreateRequestMap", kStaticProperty},
    {"ResourceManager", "Init", kStatic}, {"ResourceManager", "VorneWebRequestGet", kStatic},
    {"ResourceManager", "VorneWebRequestPost", kStatic}, {"ResourceManager", "VorneWebRequestGetTexture", kStatic},
    {"ResourceManager", "VorneWebRequestGetAudioClip", kStatic},
    {"ResourceManager", "VorneWebRequestGetAssetBundle", kStatic},
    {"ResourceManager", "VorneWebRequestAssetBundleGet", kStatic},
    {"ResourceManager", "VorneWebRequestGetEncryptedAssetBundle", kStatic},
    {"ResourceManager", "LoadAssetBundleAsync", kStatic}, {"ResourceManager", "GetVorneWebRequestProgress", kStatic},
    {"ResourceManager", "GetVorneWebRequestGetDownLoadedBytes", kStatic},
    {"ResourceManager", "GetAssetBundleProgress", kStatic}, {"ResourceManager", "AbortVorneWebRequest", kStatic},

    // The game-server connection and the binary buffer.
    {"Connector", nullptr, kCtor}, {"Connector", "SEND_EXCPTION_MASK", kStaticProperty},
    {"Connector", "RECEIVE_EXCEPTION_MASK", kStaticProperty}, {"Connector", "BS_LEN_COUNT", kStaticProperty},
    {"Connector", "_receiveCallback", kField}, {"Connector", "_stateChangedCallback", kField},
    {"Connector", "_exceptionCode", kProperty}, {"Connector", "State", kProperty}, {"Connector", "Init", kMethod},
    {"Connector", "Connect", kMethod}, {"Connector", "Send", kMethod}, {"Connector", "Close", kMethod},
    {"Connector", "SocketState", kEnum},
    {"ByteBuffer", nullptr, kCtor}, {"ByteBuffer", "reader", kProperty}, {"ByteBuffer", "stream", kProperty},
    {"ByteBuffer", "writer", kProperty}, {"ByteBuffer", "WriteByte", kMethod}, {"ByteBuffer", "WriteShort", kMethod},
    {"ByteBuffer", "WriteInt", kMethod}, {"ByteBuffer", "WriteLong", kMethod}, {"ByteBuffer", "WriteFloat", kMethod},
    {"ByteBuffer", "WriteDouble", kMethod}, {"ByteBuffer", "WriteBytes", kMethod}, {"ByteBuffer", "WriteString", kMethod},
    {"ByteBuffer", "Flush", kMethod}, {"ByteBuffer", "ToBytes", kMethod}, {"ByteBuffer", "ReadByte", kMethod},
    {"ByteBuffer", "ReadShort", kMethod}, {"ByteBuffer", "ReadInt", kMethod}, {"ByteBuffer", "ReadLong", kMethod},
    {"ByteBuffer", "ReadFloat", kMethod}, {"ByteBuffer", "ReadDouble", kMethod}, {"ByteBuffer", "ReadBytes", kMethod},
    {"ByteBuffer", "ReadString", kMethod}, {"ByteBuffer", "Close", kMethod},

    // The path map, the manifest and the scripts' bundle facade.
    {"AssetBundles.AssetsPathMapping", nullptr, kCtor}, {"AssetBundles.AssetsPathMapping", "PATTREN", kStaticProperty},
    {"AssetBundles.AssetsPathMapping", "pathLookup", kProperty},
    {"AssetBundles.AssetsPathMapping", "assetsLookup", kProperty},
    {"AssetBundles.AssetsPathMapping", "assetbundleLookup", kProperty},
    {"AssetBundles.AssetsPathMapping", "emptyList", kStaticProperty},
    {"AssetBundles.AssetsPathMapping", "AssetName", kProperty},
    {"AssetBundles.AssetsPathMapping", "AssetbundleName", kProperty},
    {"AssetBundles.AssetsPathMapping", "Initialize", kMethod}, {"AssetBundles.AssetsPathMapping", "MapAssetPath", kMethod},
    {"AssetBundles.AssetsPathMapping", "GetAllAssetNames", kMethod},
    {"AssetBundles.AssetsPathMapping", "GetAssetBundleName", kMethod},
    {"AssetBundles.ResourcesMapItem", "assetbundleName", kField}, {"AssetBundles.ResourcesMapItem", "assetName", kField},
    {"AssetBundles.Manifest", nullptr, kCtor}, {"AssetBundles.Manifest", "assetName", kStaticProperty},
    {"AssetBundles.Manifest", "manifest", kField}, {"AssetBundles.Manifest", "manifestBytes", kField},
    {"AssetBundles.Manifest", "emptyStringArray", kStaticProperty},
    {"AssetBundles.Manifest", "AssetbundleName", kProperty}, {"AssetBundles.Manifest", "assetbundleManifest", kProperty},
    {"AssetBundles.Manifest", "Length", kProperty}, {"AssetBundles.Manifest", "LoadFromAssetbundle", kMethod},
    {"AssetBundles.Manifest", "SaveBytes", kMethod}, {"AssetBundles.Manifest", "SaveToDiskCahce", kMethod},
    {"AssetBundles.Manifest", "GetAssetBundleHash", kMethod}, {"AssetBundles.Manifest", "GetAllAssetBundleNames", kMethod},
    {"AssetBundles.Manifest", "GetAllAssetBundlesWithVariant", kMethod},
    {"AssetBundles.Manifest", "GetAllDependencies", kMethod}, {"AssetBundles.Manifest", "GetDirectDependencies", kMethod},
    {"AssetBundles.Manifest", "CompareTo", kMethod},
    {"AssetBundleUtil", "GetAllDependencies", kStatic}, {"AssetBundleUtil", "MapAssetPath", kStatic},
    {"AssetBundleUtil", "GetAllAssetNames", kStatic}, {"AssetBundleUtil", "GetAB", kStatic},
    {"AssetBundleUtil", "GetAssetBundleAsset", kStatic}, {"AssetBundleUtil", "IsEditorMode", kStatic},
    {"AssetBundleUtil", "IsSimulateMode", kStatic}, {"AssetBundleUtil", "LoadAssetAsync", kStatic},

    // The bundle manager.
    {"AssetBundles.AssetBundleManager", "Instance", kStaticProperty},
    {"AssetBundles.AssetBundleManager", "Startup", kMethod}, {"AssetBundles.AssetBundleManager", "DestroySelf", kMethod},
    {"AssetBundles.AssetBundleManager", "MAX_ASSETBUNDLE_CREATE_NUM", kStaticProperty},
    {"AssetBundles.AssetBundleManager", "ManifestBundleName", kStaticProperty},
    {"AssetBundles.AssetBundleManager", "curManifest", kProperty},
    {"AssetBundles.AssetBundleManager", "curAssetsPathMapping", kProperty},
    {"AssetBundles.AssetBundleManager", "DownloadUrl", kProperty},
    {"AssetBundles.AssetBundleManager", "IsProsessRunning", kProperty},
    {"AssetBundles.AssetBundleManager", "manifest", kField},
    {"AssetBundles.AssetBundleManager", "assetsPathMapping", kField},
    {"AssetBundles.AssetBundleManager", "Initialize", kMethod}, {"AssetBundles.AssetBundleManager", "Cleanup", kMethod},
    {"AssetBundles.AssetBundleManager", "LoadAssetAsync", kMethod},
    {"AssetBundles.AssetBundleManager", "LoadAssetBundleAsync", kMethod},
    {"AssetBundles.AssetBundleManager", "DownloadWebResourceAsync", kMethod},
    {"AssetBundles.AssetBundleManager", "MapAssetPath", kMethod},
    {"AssetBundles.AssetBundleManager", "AddAssetbundleAssetsCache", kMethod},
    {"AssetBundles.AssetBundleManager", "AddAssetbundleAtlasCache", kMethod},
    {"AssetBundles.AssetBundleManager", "SetAssetBundleResident", kMethod},
    {"AssetBundles.AssetBundleManager", "IsAssetBundleResident", kMethod},
    {"AssetBundles.AssetBundleManager", "IsAssetBundleLoaded", kMethod},
    {"AssetBundles.AssetBundleManager", "GetAssetBundleCache", kMethod},
    {"AssetBundles.AssetBundleManager", "GetAssetBundleAsyncCreater", kMethod},
    {"AssetBundles.AssetBundleManager", "IsAssetLoaded", kMethod},
    {"AssetBundles.AssetBundleManager", "GetAssetCache", kMethod},
    {"AssetBundles.AssetBundleManager", "AddAssetCache", kMethod},
    {"AssetBundles.AssetBundleManager", "UnloadUnusedAssetBundle", kMethod},
    {"AssetBundles.AssetBundleManager", "UnloadAllUnusedResidentAssetBundles", kMethod},
    {"AssetBundles.AssetBundleManager", "ClearAssetsCache", kMethod},
    {"AssetBundles.AssetBundleManager", "ClearAssetsCacheExcludeLua", kMethod},
    {"AssetBundles.AssetBundleManager", "GetReferenceCount", kMethod},
    {"AssetBundles.AssetBundleManager", "IncreaseReferenceCount", kMethod},
    {"AssetBundles.AssetBundleManager", "DecreaseReferenceCount", kMethod},
    {"AssetBundles.AssetBundleManager", "AddAssetBundleCache", kMethod},
    {"AssetBundles.AssetBundleManager", "RemoveAssetBundleCache", kMethod},
    {"AssetBundles.AssetBundleManager", "CreateAssetBundleAsync", kMethod},
    {"AssetBundles.AssetBundleManager", "UnloadAssetBundle", kMethod},

    // Requesters and loaders (the loader base's members are reached through each class).
    {"AssetBundles.BaseLoader", "NextStep", kMethod}, {"AssetBundles.BaseLoader", "Current", kProperty},
    {"AssetBundles.BaseLoader", "Reset", kMethod}, {"AssetBundles.BaseLoader", "isDone", kProperty},
    {"AssetBundles.BaseLoader", "progress", kProperty},
    {"AssetBundles.AssetBundleRequester", nullptr, kCtor}, {"AssetBundles.AssetBundleRequester", "Get", kStatic},
    {"AssetBundles.AssetBundleRequester", "Recycle", kStatic},
    {"AssetBundles.AssetBundleRequester", "pool", kStaticProperty},
    {"AssetBundles.AssetBundleRequester", "sequence", kStaticProperty},
    {"AssetBundles.AssetBundleRequester", "www", kProperty}, {"AssetBundles.AssetBundleRequester", "isOver", kProperty},
    {"AssetBundles.AssetBundleRequester", "url", kProperty},
    {"AssetBundles.AssetBundleRequester", "assetbundleName", kField},
    {"AssetBundles.AssetBundleRequester", "assetbundle", kProperty},
    {"AssetBundles.AssetBundleRequester", "Sequence", kField}, {"AssetBundles.AssetBundleRequester", "noCache", kField},
    {"AssetBundles.AssetBundleRequester", "Init", kMethod}, {"AssetBundles.AssetBundleRequester", "Start", kMethod},
    {"AssetBundles.AssetBundleRequester", "Update", kMethod}, {"AssetBundles.AssetBundleRequester", "IsDone", kMethod},
    {"AssetBundles.AssetBundleRequester", "Progress", kMethod},
    {"AssetBundles.AssetBundleRequester", "Dispose", kMethod},
    {"AssetBundles.VorneWebAssetRequester", nullptr, kCtor}, {"AssetBundles.VorneWebAssetRequester", "Get", kStatic},
    {"AssetBundles.VorneWebAssetRequester", "Recycle", kStatic},
    {"AssetBundles.VorneWebAssetRequester", "pool", kStaticProperty},
    {"AssetBundles.VorneWebAssetRequester", "sequence", kStaticProperty},
    {"AssetBundles.VorneWebAssetRequester", "www", kProperty},
    {"AssetBundles.VorneWebAssetRequester", "isOver", kProperty},
    {"AssetBundles.VorneWebAssetRequester", "url", kProperty},
    {"AssetBundles.VorneWebAssetRequester", "assetbundle", kProperty},
    {"AssetBundles.VorneWebAssetRequester", "bytes", kProperty},
    {"AssetBundles.VorneWebAssetRequester", "text", kProperty},
    {"AssetBundles.VorneWebAssetRequester", "error", kProperty},
    {"AssetBundles.VorneWebAssetRequester", "Init", kMethod}, {"AssetBundles.VorneWebAssetRequester", "Start", kMethod},
    {"AssetBundles.VorneWebAssetRequester", "Update", kMethod},
    {"AssetBundles.VorneWebAssetRequester", "IsDone", kMethod},
    {"AssetBundles.VorneWebAssetRequester", "Progress", kMethod},
    {"AssetBundles.VorneWebAssetRequester", "Dispose", kMethod},
    {"AssetBundles.WebAssetRequester", nullptr, kCtor}, {"AssetBundles.WebAssetRequester", "Get", kStatic},
    {"AssetBundles.WebAssetRequester", "Recycle", kStatic},
    {"AssetBundles.WebAssetRequester", "pool", kStaticProperty},
    {"AssetBundles.WebAssetRequester", "sequence", kStaticProperty},
    {"AssetBundles.WebAssetRequester", "www", kProperty}, {"AssetBundles.WebAssetRequester", "isOver", kProperty},
    {"AssetBundles.WebAssetRequester", "url", kProperty}, {"AssetBundles.WebAssetRequester", "assetbundle", kProperty},
    {"AssetBundles.WebAssetRequester", "bytes", kProperty}, {"AssetBundles.WebAssetRequester", "text", kProperty},
    {"AssetBundles.WebAssetRequester", "error", kProperty},
    {"AssetBundles.WebAssetRequester", "Init", kMethod}, {"AssetBundles.WebAssetRequester", "Start", kMethod},
    {"AssetBundles.WebAssetRequester", "Update", kMethod}, {"AssetBundles.WebAssetRequester", "IsDone", kMethod},
    {"AssetBundles.WebAssetRequester", "Progress", kMethod}, {"AssetBundles.WebAssetRequester", "Dispose", kMethod},
    {"AssetBundles.AssetBundleAsyncLoader", nullptr, kCtor}, {"AssetBundles.AssetBundleAsyncLoader", "Get", kStatic},
    {"AssetBundles.AssetBundleAsyncLoader", "Recycle", kStatic},
    {"AssetBundles.AssetBundleAsyncLoader", "pool", kStaticProperty},
    {"AssetBundles.AssetBundleAsyncLoader", "sequence", kStaticProperty},
    {"AssetBundles.AssetBundleAsyncLoader", "assetbundleName", kField},
    {"AssetBundles.AssetBundleAsyncLoader", "assetbundle", kProperty},
    {"AssetBundles.AssetBundleAsyncLoader", "waitingList", kProperty},
    {"AssetBundles.AssetBundleAsyncLoader", "waitingCount", kField},
    {"AssetBundles.AssetBundleAsyncLoader", "isOver", kField},
    {"AssetBundles.AssetBundleAsyncLoader", "isAtlas", kField},
    {"AssetBundles.AssetBundleAsyncLoader", "assetType", kProperty},
    {"AssetBundles.AssetBundleAsyncLoader", "Sequence", kField},
    {"AssetBundles.AssetBundleAsyncLoader", "Init", kMethod}, {"AssetBundles.AssetBundleAsyncLoader", "Update", kMethod},
    {"AssetBundles.AssetBundleAsyncLoader", "IsDone", kMethod},
    {"AssetBundles.AssetBundleAsyncLoader", "Progress", kMethod},
    {"AssetBundles.AssetBundleAsyncLoader", "Dispose", kMethod},
    {"AssetBundles.AssetAsyncLoader", nullptr, kCtor}, {"AssetBundles.AssetAsyncLoader", "Get", kStatic},
    {"AssetBundles.AssetAsyncLoader", "Recycle", kStatic}, {"AssetBundles.AssetAsyncLoader", "pool", kStaticProperty},
    {"AssetBundles.AssetAsyncLoader", "sequence", kStaticProperty},
    {"AssetBundles.AssetAsyncLoader", "asset", kProperty}, {"AssetBundles.AssetAsyncLoader", "assets", kProperty},
    {"AssetBundles.AssetAsyncLoader", "isOver", kField}, {"AssetBundles.AssetAsyncLoader", "isAtlas", kField},
    {"AssetBundles.AssetAsyncLoader", "assetType", kProperty},
    {"AssetBundles.AssetAsyncLoader", "assetbundleLoader", kProperty},
    {"AssetBundles.AssetAsyncLoader", "Sequence", kField}, {"AssetBundles.AssetAsyncLoader", "AssetName", kProperty},
    {"AssetBundles.AssetAsyncLoader", "Init", kMethod}, {"AssetBundles.AssetAsyncLoader", "Update", kMethod},
    {"AssetBundles.AssetAsyncLoader", "IsDone", kMethod}, {"AssetBundles.AssetAsyncLoader", "Progress", kMethod},
    {"AssetBundles.AssetAsyncLoader", "Dispose", kMethod},

    // The HTTP helpers.
    {"BriselWebRequest", "instance", kStaticProperty}, {"BriselWebRequest", "Instance", kStaticProperty},
    {"BriselWebRequest", "SendRequest", kStatic}, {"BriselWebRequest", "SendPostRequest", kStatic},
    {"BriselWebRequest", "StartHttp", kMethod}, {"BriselWebRequest", "StartPostHttp", kMethod},
    {"HttpInfo", nullptr, kCtor}, {"HttpInfo", "url", kField}, {"HttpInfo", "type", kProperty},
    {"HttpInfo", "formData", kProperty}, {"HttpInfo", "byteData", kField}, {"HttpInfo", "timeOut", kField},
    {"HttpInfo", "callbackDel", kProperty}, {"HttpInfo", "HTTP_TYPE", kEnum},
    {"SimpleHttp", "m_info", kField}, {"SimpleHttp", "m_www", kField}, {"SimpleHttp", "m_during", kField},
    {"SimpleHttp", "newInstance", kStatic}, {"SimpleHttp", "HttpPost", kStatic}, {"SimpleHttp", "HttpGet", kStatic},
    {"SimpleHttp", "StartHttp", kMethod},
    {"DownLoadUtil", "Download", kStatic}, {"DownLoadUtil", "DownloadAssetFileAsync", kStatic},

    // The static helper: files, byte arrays, downloads written to disk, checksums, textures.
    {"LuaHelper", "IsFileExists", kStatic}, {"LuaHelper", "ReadAllBytes", kStatic}, {"LuaHelper", "ReadAllText", kStatic},
    {"LuaHelper", "WriteAllBytes", kStatic}, {"LuaHelper", "AppendAllText", kStatic}, {"LuaHelper", "DeleteFile", kStatic},
    {"LuaHelper", "WriteAllBytesAsync", kStatic}, {"LuaHelper", "WriteAllBytesAsyncEx", kStatic},
    {"LuaHelper", "CopyBytesPacker", kStatic}, {"LuaHelper", "Texture2DLoadImage", kStatic},
    {"LuaHelper", "Texture2DLoadRawImage", kStatic}, {"LuaHelper", "GetTextureByByte", kStatic},
    {"LuaHelper", "ReadAllBytesByW3", kStatic}, {"LuaHelper", "ReadAllBytesPackerByW3", kStatic},
    {"LuaHelper", "BytesToBase64", kStatic}, {"LuaHelper", "Base64ToBytes", kStatic},
    {"LuaHelper", "GetFileBytes", kStatic}, {"LuaHelper", "GetCrc32Hash", kStatic}, {"LuaHelper", "CalcCrc32", kStatic},
    {"LuaHelper", "SetRendererMaterialFloat", kStatic}, {"LuaHelper", "SetRendererSharedMaterialFloat", kStatic},
    {"LuaHelper", "SetRendererMaterialColor", kStatic}, {"LuaHelper", "SetRendererSharedMaterialColor", kStatic},
    {"LuaHelper", "SetRenderQueue", kStatic}, {"LuaHelper", "SetGoAlpha", kStatic},
    {"LuaHelper", "CancleSetGoAlpha", kStatic}, {"LuaHelper", "SetSortingOrder", kStatic},
    {"LuaHelper", "SetSortingLayerName", kStatic}, {"LuaHelper", "SetSortingLayerId", kStatic},
    {"LuaHelper", "SetRendererActiveByTag", kStatic}, {"LuaHelper", "SetRendererActiveByLayer", kStatic},
    {"LuaHelper", "ParseStringBoolMap", kStatic}, {"LuaHelper", "ParseIntBoolMap", kStatic},
    {"LuaHelper", "SetShadowCasting", kStatic}, {"LuaHelper", "SetLayer", kStatic},
    {"LuaHelper", "ReActiveGo", kStatic}, {"LuaHelper", "SetBehaviorEnabled", kStatic},
    {"LuaHelper", "GetParticleSystemCount", kStatic}, {"LuaHelper", "GetParticleSystemParticleCount", kStatic},
    {"LuaHelper", "SetPosXYZ", kStatic}, {"LuaHelper", "SetPosXZ", kStatic}, {"LuaHelper", "SetPosY", kStatic},
    {"LuaHelper", "SetLocalPosXYZ", kStatic}, {"LuaHelper", "SetLocalPosXZ", kStatic},
    {"LuaHelper", "SetLocalPosY", kStatic}, {"LuaHelper", "SetEulerAngles", kStatic},
    {"LuaHelper", "SetLocalEulerAngles", kStatic}, {"LuaHelper", "SetEulerAnglesY", kStatic},
    {"LuaHelper", "SetLocalEulerAnglesY", kStatic}, {"LuaHelper", "SetScale", kStatic},
    {"LuaHelper", "SetScaleXYZ", kStatic}, {"LuaHelper", "SetTFaraway", kStatic},
    {"LuaHelper", "SetUIPosXY", kStatic}, {"LuaHelper", "SetUISizeXY", kStatic}, {"LuaHelper", "SetUISizeX", kStatic},
    {"LuaHelper", "SetUISizeY", kStatic}, {"LuaHelper", "SetUIAnchorMin", kStatic},
    {"LuaHelper", "SetUIAnchorMax", kStatic}, {"LuaHelper", "SetUIPivot", kStatic},
    {"LuaHelper", "SetParentAndInit", kStatic}, {"LuaHelper", "SetParentAndRectInit", kStatic},
    {"LuaHelper", "RaycastY", kStatic}, {"LuaHelper", "RaycastYXZ", kStatic},
    {"LuaHelper", "RaycastYAndSet", kStatic},
    {"LuaHelper", "GetOrAddComponent", kStatic}, {"LuaHelper", "AddComponentOnce", kStatic},
    {"LuaHelper", "RemoveComponent", kStatic}, {"LuaHelper", "IsNull", kStatic},
    {"LuaHelper", "IsAnimationClipEmpty", kStatic}, {"LuaHelper", "OverrideAnimation", kStatic},
    {"LuaHelper", "ClearOverrideAnimation", kStatic}, {"LuaHelper", "SetCameraRenderShadows", kStatic},
    {"LuaHelper", "DEFAULT_RAYCAST_Y_HEIGHT", kStaticField}, {"LuaHelper", "_tFarawayPos", kStaticField},
    {"LuaHelper", "_sortingOrderMax", kStaticField},

    // Transform reads and writes by plain numbers.
    {"TransformUtil", "GetPosition", kStatic}, {"TransformUtil", "SetPosition", kStatic},
    {"TransformUtil", "GetLocalPosition", kStatic}, {"TransformUtil", "SetLocalPosition", kStatic},
    {"TransformUtil", "GetEulerAngles", kStatic}, {"TransformUtil", "SetEulerAngles", kStatic},
    {"TransformUtil", "GetLocalEulerAngles", kStatic}, {"TransformUtil", "SetLocalEulerAngles", kStatic},
    {"TransformUtil", "SetRotation", kStatic}, {"TransformUtil", "SetLocalRotation", kStatic},
    {"TransformUtil", "SetLocalRotation2", kStatic}, {"TransformUtil", "SetLocalScale", kStatic},
    {"TransformUtil", "GetLocalScale", kStatic}, {"TransformUtil", "GetLossyScale", kStatic},
    {"TransformUtil", "SetLookDir", kStatic}, {"TransformUtil", "SetLerpDir", kStatic},
    {"TransformUtil", "SetAnchoredPosition", kStatic}, {"TransformUtil", "SetAnchoredPosition3D", kStatic},
    {"TransformUtil", "SetUIOffsetMaxAndMin", kStatic}, {"TransformUtil", "SetHeight", kStatic},
    {"TransformUtil", "SetWidth", kStatic}, {"TransformUtil", "SafeGetComponent", kStatic},
    {"RectTransformUtil", "SetPosition", kStatic}, {"RectTransformUtil", "SetLocalPosition", kStatic},
    {"RectTransformUtil", "SetEulerAngles", kStatic}, {"RectTransformUtil", "SetLocalEulerAngles", kStatic},
    {"RectTransformUtil", "SetRotation", kStatic}, {"RectTransformUtil", "SetLocalRotation", kStatic},
    {"RectTransformUtil", "SetLocalScale", kStatic}, {"RectTransformUtil", "SetAnchoredPosition", kStatic},
    {"RectTransformUtil", "SetSizeDelta", kStatic}, {"RectTransformUtil", "AddLayoutHeight", kStatic},
    {"RectTransformUtil", "SetLayoutHeight", kStatic},

    // Path tweens and skeleton graphics.
    {"MalvoTool", "_pointCount", kStaticField}, {"MalvoTool", "Bezier2", kStatic},
    {"MalvoTool", "DOPath", kStatic}, {"MalvoTool", "DOPathNode", kStatic}, {"MalvoTool", "ClearMalvo", kStatic},
    {"BexonTool", "Play", kStatic}, {"BexonTool", "StopCurrentPlay", kStatic},
    {"BexonTool", "ResumeCurrentPlay", kStatic}, {"BexonTool", "LoadBexonAnimationFromResource", kStatic},

    // The distance-field text and its sprite assets.
    {"Engine.QtxTextBase", "text", kProperty}, {"Engine.QtxTextBase", "fontSize", kProperty},
    {"Engine.QtxTextBase", "color", kProperty}, {"Engine.QtxTextBase", "alignment", kProperty},
    {"Engine.QtxTextBase", "richText", kProperty}, {"Engine.QtxTextBase", "spriteAsset", kProperty},
    {"Engine.QtxTextBase", "bounds", kProperty}, {"Engine.QtxTextBase", "Alignment", kEnum},
    {"Engine.QtxUIText", "text", kProperty}, {"Engine.QtxWorldText", "bounds", kProperty},
    {"Engine.QtxSpriteAsset", "name", kProperty}, {"Engine.QtxSpriteAsset", "fallbacks", kProperty},
    {"Engine.QtxSpriteAsset", "spriteCount", kProperty}, {"Engine.QtxSpriteAsset", "GlobalDefault", kStaticProperty},

    // The grid map file and its search.
    {"AStar", "Instance", kStaticProperty}, {"AStar", "InitMap", kMethod}, {"AStar", "Execute", kMethod},
    {"AStar", "GetKey", kMethod},
    {"MapData", nullptr, kCtor}, {"MapData", "startX", kField}, {"MapData", "startY", kField},
    {"MapData", "endX", kField}, {"MapData", "endY", kField}, {"MapData", "mapLen", kField},
    {"MapData", "mapWidth", kField}, {"MapData", "values", kField},
    {"MapData", "GetValue", kMethod}, {"MapData", "AddValue", kMethod}, {"MapData", "GetValuesCount", kMethod},
    {"MapData", "ClearValues", kMethod}, {"MapData", "SetValue", kMethod}, {"MapData", "Serialized", kMethod},
    {"MapData", "DeSerialized", kMethod},

    // The recycling list controllers, their cell component and the infinite list.
    {"LoopScrollBaseItem", "OnInit", kField}, {"LoopScrollBaseItem", "templateName", kField},
    {"LoopScrollBaseItem", "m_LuaTable", kField}, {"LoopScrollBaseItem", "Init", kMethod},
    {"LoopScrollBaseItem", "ScrollCellIndex", kMethod}, {"LoopScrollBaseItem", "RefreshData", kMethod},
    {"LoopScrollBaseItem", "DeleteData", kMethod},
    {"LoopScrollController", "item", kField}, {"LoopScrollController", "m_OnInit", kField},
    {"LoopScrollController", "m_LuaTableArgs", kField}, {"LoopScrollController", "m_IsInit", kField},
    {"LoopScrollController", "m_IsRefill", kField}, {"LoopScrollController", "m_LastTotalCount", kField},
    {"LoopScrollController", "m_IsHorizontal", kField}, {"LoopScrollController", "pool", kField},
    {"LoopScrollController", "InitLoopScroll", kMethod}, {"LoopScrollController", "RefreshScroll", kMethod},
    {"LoopScrollController", "SetTotalCount", kMethod}, {"LoopScrollController", "RefillCells", kMethod},
    {"LoopScrollController", "RefreshCells", kMethod}, {"LoopScrollController", "UpdateCells", kMethod},
    {"LoopScrollController", "ClearCells", kMethod}, {"LoopScrollController", "RefillCellsFromEnd", kMethod},
    {"LoopScrollController", "SrollToCell", kMethod}, {"LoopScrollController", "SrollToCellWithinTime", kMethod},
    {"LoopScrollController", "GetFirstItem", kMethod}, {"LoopScrollController", "SetContentAnchor", kMethod},
    {"LoopScrollController", "RefreshScrollCenter", kMethod}, {"LoopScrollController", "SetMovementType", kMethod},
    {"LoopScrollController", "GetObject", kMethod}, {"LoopScrollController", "ReturnObject", kMethod},
    {"LoopScrollController", "ProvideData", kMethod},
    {"LoopScrollMultiController", "multiItemList", kField},
    {"LoopScrollMultiController", "getMultiItemIndexAction", kField},
    {"LoopScrollMultiController", "m_OnInitList", kField}, {"LoopScrollMultiController", "m_LuaTableArgs", kField},
    {"LoopScrollMultiController", "m_IsInit", kField}, {"LoopScrollMultiController", "m_IsRefill", kField},
    {"LoopScrollMultiController", "m_LastTotalCount", kField}, {"LoopScrollMultiController", "m_Pool", kField},
    {"LoopScrollMultiController", "InitLoopScroll", kMethod}, {"LoopScrollMultiController", "RefreshScroll", kMethod},
    {"LoopScrollMultiController", "SetTotalCount", kMethod}, {"LoopScrollMultiController", "RefillCells", kMethod},
    {"LoopScrollMultiController", "RefreshCells", kMethod}, {"LoopScrollMultiController", "UpdateCells", kMethod},
    {"LoopScrollMultiController", "ClearCells", kMethod},
    {"LoopScrollMultiController", "RefillCellsFromEnd", kMethod},
    {"LoopScrollMultiController", "SrollToCell", kMethod},
    {"LoopScrollMultiController", "SrollToCellWithinTime", kMethod},
    {"LoopScrollMultiController", "GetFirstItem", kMethod}, {"LoopScrollMultiController", "GetObject", kMethod},
    {"LoopScrollMultiController", "ReturnObject", kMethod}, {"LoopScrollMultiController", "ProvideData", kMethod},
    {"DynamicRect", nullptr, kCtor}, {"DynamicRect", "mRect", kField}, {"DynamicRect", "Index", kField},
    {"DynamicRect", "Overlaps", kMethod},
    {"DynamicInfinityItem", "OnInit", kField}, {"DynamicInfinityItem", "OnUpdateDataHandler", kField},
    {"DynamicInfinityItem", "mData", kField}, {"DynamicInfinityItem", "_luaTable", kField},
    {"DynamicInfinityItem", "parentLuaTable", kField}, {"DynamicInfinityItem", "DRect", kProperty},
    {"DynamicInfinityItem", "Init", kMethod}, {"DynamicInfinityItem", "SetData", kMethod},
    {"DynamicInfinityItem", "GetData", kMethod}, {"DynamicInfinityItem", "GetLuaItem", kMethod},
    {"DynamicInfinityListRenderer", "Padding", kField}, {"DynamicInfinityListRenderer", "CellSize", kField},
    {"DynamicInfinityListRenderer", "SpacingSize", kField}, {"DynamicInfinityListRenderer", "ColumnCount", kField},
    {"DynamicInfinityListRenderer", "RenderGO", kField}, {"DynamicInfinityListRenderer", "mRendererCount", kField},
    {"DynamicInfinityListRenderer", "mMaskSize", kField}, {"DynamicInfinityListRenderer", "mRectMask", kField},
    {"DynamicInfinityListRenderer", "datalenth", kField}, {"DynamicInfinityListRenderer", "mHasInited", kField},
    {"DynamicInfinityListRenderer", "InitRendererList", kMethod},
    {"DynamicInfinityListRenderer", "SetDataProvider", kMethod},
    {"DynamicInfinityListRenderer", "RefreshDataProvider", kMethod},
    {"DynamicInfinityListRenderer", "RefreshItem", kMethod}, {"DynamicInfinityListRenderer", "GetItem", kMethod},
    {"DynamicInfinityListRenderer", "GetDataProvider", kMethod},
    {"DynamicInfinityListRenderer", "LocateRenderItemAtTarget", kMethod},
    {"DynamicInfinityListRenderer", "LocateRenderItemAtIndex", kMethod},
    {"DynamicInfinityListRenderer", "GetBlockSizeX", kMethod},
    {"DynamicInfinityListRenderer", "GetBlockSizeY", kMethod},

    // Nav-mesh path queries and the ring obstacle.
    {"NavMeshUtil", "GetPath", kStatic}, {"NavMeshUtil", "CanMoveToPos", kStatic},
    {"NavMeshUtil", "GetPosY", kStatic},
    {"NavMeshRingObstacle", "SPLIT_CNT", kStaticProperty}, {"NavMeshRingObstacle", "template", kField},
    {"NavMeshRingObstacle", "radius", kField}, {"NavMeshRingObstacle", "templateList", kField},
    {"NavMeshRingObstacle", "pool", kField}, {"NavMeshRingObstacle", "ResetRadius", kMethod},

    // Pointer listeners, input widgets and the UI utilities.
    {"UIDragListener", "OnClick", kField}, {"UIDragListener", "OnPointerDownEvent", kField},
    {"UIDragListener", "OnScrollViewDragEvent", kField}, {"UIDragListener", "isNotBeBubble", kField},
    {"UIDragListener", "durationThreshold", kField}, {"UIDragListener", "ScrollViewGo", kField},
    {"UIDragListener", "scrollType", kField}, {"UIDragListener", "ScrollType", kEnum},
    {"UIButtonExtend", "OnClick", kField}, {"UIButtonExtend", "isNotBeBubble", kField},
    {"UIButtonExtend", "SetLongPressAction", kMethod}, {"UIButtonExtend", "IsCanBeBubble", kStatic},
    {"UIButtonLongPress", "m_delay", kField}, {"UIButtonLongPress", "SetLongPressAction", kMethod},
    {"UIDragEventListener", "_onDrag", kField}, {"UIDragEventListener", "_param", kField},
    {"UIDragEventListener", "_pointEventData", kProperty}, {"UIDragEventListener", "Get", kStatic},
    {"DragElement", "anotherScrollRect", kField}, {"DragElement", "FindScrollRect", kMethod},
    {"JoyStickInput", "SetCheckPos", kMethod}, {"JoyStickInput", "fingerID", kField}, {"JoyStickInput", "state", kField},
    {"UISlider", "OnDragEvent", kField}, {"UISlider", "OnClickUpEvent", kField},
    {"UIUtility", "IsPointerOverTarget", kStatic}, {"UIUtility", "FindRaycastTarget", kStatic},
    {"UIUtility", "PassPointerClickEventToTarget", kStatic}, {"UIUtility", "ClampOnRectWithAspect", kStatic},
    {"UIUtility", "GetWorldBounds", kStatic}, {"UIUtility", "CalculateObjectBoundsOnGraphic", kStatic},
    {"WxApiButton", "SetInfo", kMethod}, {"WxApiButton", "SetTouchState", kMethod},
    {"LuaHelper", "UIAddClick", kStatic}, {"LuaHelper", "UIAddScrollDrag", kStatic},
    {"LuaHelper", "UIAddButtonClick", kStatic}, {"LuaHelper", "UIAddLongPressButton2", kStatic},
    {"LuaHelper", "GetSpriteFontNumStr", kStatic}, {"LuaHelper", "SetQtxFontNum", kStatic},
    {"LuaHelper", "SetQtxDefaultSpriteAsset", kStatic}, {"LuaHelper", "RegistWXBtn", kStatic},
    {"LuaHelper", "_str2QtxSpriteNumStr", kStaticProperty}, {"LuaHelper", "_maxSpriteNumStrCacheCount", kStaticField},
    // Scene query helpers.
    {"VorneFuncHelper", "v3Down", kStaticField}, {"VorneFuncHelper", "maskTerrain", kStaticProperty},
    {"VorneFuncHelper", "tmpPos", kStaticField}, {"VorneFuncHelper", "mousePos", kStaticField},
    {"VorneFuncHelper", "GetHitY", kStatic}, {"VorneFuncHelper", "Raycast", kStatic},
    {"VorneFuncHelper", "RaycastOutHit", kStatic}, {"VorneFuncHelper", "RaycastOutHitWithParams", kStatic},
    {"VorneFuncHelper", "RaycastAll", kStatic}, {"VorneFuncHelper", "TouchRaycastAll", kStatic},
    {"VorneFuncHelper", "IsPointerOverGameObject", kStatic}, {"VorneFuncHelper", "IsPointerOverGameObjectXY", kStatic},
    {"VorneFuncHelper", "ExecutePointerEvent", kStatic}, {"VorneFuncHelper", "SamplePosition", kStatic},
    {"VorneFuncHelper", "SamplePositionFilter", kStatic}, {"VorneFuncHelper", "GetLinePath", kStatic},
    {"VorneFuncHelper", "ScreenPointToLocalPointInRectangle", kStatic},
    {"VorneFuncHelper", "ChangeTweenerEndValueV3", kStatic}, {"VorneFuncHelper", "MalvoTo", kStatic},
    {"VorneFuncHelper", "TryGetDepthOfField", kStatic}, {"VorneFuncHelper", "GetKelvadEncrypt", kStatic},
    {"VorneFuncHelper", "Str2MD5", kStatic}, {"VorneFuncHelper", "MD52Str", kStatic},
    {"VorneFuncHelper", "ChangeLayer", kStatic}, {"VorneFuncHelper", "ExitGame", kStatic},
    {"PhysicsTool", nullptr, kCtor}, {"PhysicsTool", "Linecast", kStatic}, {"PhysicsTool", "GetHitY", kStatic},
    {"PhysicsTool", "RayCastLayer", kStatic}, {"PhysicsTool", "RayCastLayers", kStatic},
    {"PhysicsTool", "LineCastLayer", kStatic}, {"PhysicsTool", "LineCastLayers", kStatic},
    {"NavMeshTool", "GetClosestEdge", kStatic},

    // The unit nav-mesh mover.
    {"NavComponent", "movelineIndex", kField}, {"NavComponent", "radius", kField}, {"NavComponent", "aheadStop", kField},
    {"NavComponent", "speed", kField}, {"NavComponent", "speedMulti", kField},
    {"NavComponent", "remainingDistance", kField},
    {"NavComponent", "SetDestination", kMethod}, {"NavComponent", "MoveLine", kMethod},
    {"NavComponent", "SetMoveLineDestination", kMethod}, {"NavComponent", "UpdateMoveLineCorner", kMethod},
    {"NavComponent", "Stop", kMethod}, {"NavComponent", "RunToTarget", kMethod},
    {"NavComponent", "MoveLineToTarget", kMethod}, {"NavComponent", "Warp", kMethod}, {"NavComponent", "Move", kMethod},
    {"NavComponent", "SetIsMainRole", kMethod}, {"NavComponent", "GetPath", kMethod},
    {"NavComponent", "GetPathByPos", kMethod}, {"NavComponent", "OnDestroy", kMethod},
    {"NavComponent", "isDirty", kProperty}, {"NavComponent", "hasPath", kProperty}, {"NavComponent", "path", kProperty},
    {"NavComponent", "pathCorners", kProperty}, {"NavComponent", "destination", kProperty},
    {"NavComponent", "isOnNavMesh", kProperty}, {"NavComponent", "enabled", kProperty},
    {"NavComponent", "baseOffset", kProperty}, {"NavComponent", "stoppingDistance", kProperty},
    {"NavComponent", "acceleration", kProperty}, {"NavComponent", "angularSpeed", kProperty},
    {"NavComponent", "obstacleAvoidanceType", kProperty}, {"NavComponent", "height", kProperty},
    {"NavComponent", "pathPending", kProperty},

    // The grid and paged scroll views.
    {"CustomGridScroll", "_scrollRect", kField}, {"CustomGridScroll", "_goItem", kField},
    {"CustomGridScroll", "_count", kField}, {"CustomGridScroll", "_perLineCount", kField},
    {"CustomGridScroll", "_offset", kField}, {"CustomGridScroll", "_size", kField},
    {"CustomGridScroll", "_spacing", kField}, {"CustomGridScroll", "_moveType", kField},
    {"CustomGridScroll", "_callback", kField}, {"CustomGridScroll", "_needChangeIdx", kField},
    {"CustomGridScroll", "_debug", kField}, {"CustomGridScroll", "_refresh", kField},
    {"CustomGridScroll", "_removeIndex", kField}, {"CustomGridScroll", "MoveType", kEnum},
    {"CustomGridScroll", "Get", kStatic}, {"CustomGridScroll", "InitCom", kMethod}, {"CustomGridScroll", "Init", kMethod},
    {"CustomGridScroll", "CallAll", kMethod}, {"CustomGridScroll", "CallItem", kMethod},
    {"CustomGridScroll", "GetItem", kMethod}, {"CustomGridScroll", "GetItemPos", kMethod},
    {"CustomGridScroll", "CalItemPos", kMethod}, {"CustomGridScroll", "ScrollTo", kMethod},
    {"CustomGridScroll", "OnScrollValueChanged", kMethod},
    {"CustomGridScroll", "AddScollValueChangedEventListener", kMethod},
    {"CustomGridScroll", "RemoveScollValueChangedEventListener", kMethod},
    {"CustomGridScroll", "BeginIdx", kProperty}, {"CustomGridScroll", "EndIdx", kProperty},
    {"CustomGridScroll", "ShowingCount", kProperty},
    {"PageView", "rect", kField}, {"PageView", "item", kField}, {"PageView", "itemList", kProperty},
    {"PageView", "posArray", kProperty}, {"PageView", "smooting", kField}, {"PageView", "sensitivity", kField},
    {"PageView", "startTime", kField}, {"PageView", "startDragHorizontal", kField},
    {"PageView", "targethorizontal", kField}, {"PageView", "isDrag", kField}, {"PageView", "stopMove", kField},
    {"PageView", "currentPageIndex", kField}, {"PageView", "moveEnd", kField}, {"PageView", "OnCreateItem", kField},
    {"PageView", "OnPageChanged", kField}, {"PageView", "ResetSize", kMethod}, {"PageView", "SetPageIndex", kMethod},
    {"PageView", "GetCurPageIndex", kMethod}, {"PageView", "pageTo", kMethod},

    // The circle layout and relative canvas sorting.
    {"CircleLayoutGroup", "EMode", kEnum}, {"CircleLayoutGroup", "ONE_CIRCLE", kStaticProperty},
    {"CircleLayoutGroup", "Radius", kProperty}, {"CircleLayoutGroup", "Spacing", kProperty},
    {"CircleLayoutGroup", "Offset", kProperty}, {"CircleLayoutGroup", "LookAtToPivot", kProperty},
    {"CircleLayoutGroup", "Mode", kProperty}, {"CircleLayoutGroup", "Clockwise", kProperty},
    {"CircleLayoutGroup", "ManualUpdateLayout", kMethod},
    {"RelativeRootCanvas", "layerID", kProperty}, {"RelativeRootCanvas", "sortingOrder", kProperty},
    {"RelativeRootCanvas", "canvas", kProperty}, {"RelativeRootCanvas", "isInit", kProperty},
    {"RelativeRootCanvas", "SetCanvas", kMethod}, {"RelativeRootCanvas", "SetLayer", kMethod},
    {"RelativeRootCanvas", "SetCanvasOrder", kMethod},
    {"RelativeSortingLayer", "needRaycaster", kProperty}, {"RelativeSortingLayer", "isUI", kProperty},
    {"RelativeSortingLayer", "layerID", kProperty}, {"RelativeSortingLayer", "relativeOrder", kField},
    {"RelativeSortingLayer", "rootCanvas", kProperty}, {"RelativeSortingLayer", "ChangeAll", kMethod},
    {"RelativeSortingLayer", "ChangeOrder", kMethod}, {"RelativeSortingLayer", "ChangeCanvasLayer", kMethod},
    {"RelativeSortingLayer", "IsSameOrder", kMethod}, {"RelativeSortingLayer", "IsSameCanvasLayer", kMethod},
    {"RelativeSortingLayer", "SetLayer", kMethod}, {"RelativeSortingLayer", "SetRaycaster", kMethod},
    {"RelativeSortingLayer", "SetCanvas", kMethod}, {"RelativeSortingLayer", "InitiativeChangeAll", kMethod},
    {"RelativeSortingLayer", "IntiativeChangeCanvasLayer", kMethod},
    {"RelativeSortingLayer", "IntiaticeChangeCanvasOrder", kMethod},

    // The launcher screen, the notice box and the start-view switch.
    {"UILauncher", "Instance", kStaticProperty}, {"UILauncher", "Release", kStatic},
    {"UILauncher", "UIGameObject", kProperty}, {"UILauncher", "statusText", kProperty},
    {"UILauncher", "slider", kProperty}, {"UILauncher", "SetSatus", kMethod}, {"UILauncher", "SetValue", kMethod},
    {"UILauncher", "HidLauncher", kMethod}, {"UILauncher", "Dispose", kMethod},
    {"UINoticeTip", "Instance", kStaticProperty}, {"UINoticeTip", "Release", kStatic},
    {"UINoticeTip", "LastClickIndex", kStaticField}, {"UINoticeTip", "IsShowing", kField},
    {"UINoticeTip", "UIGameObject", kProperty}, {"UINoticeTip", "buttonOne", kField},
    {"UINoticeTip", "buttonTwo", kField}, {"UINoticeTip", "buttonThree", kField},
    {"UINoticeTip", "InitGo", kMethod}, {"UINoticeTip", "ResetView", kMethod},
    {"UINoticeTip", "ShowOneButtonTip", kMethod}, {"UINoticeTip", "ShowTwoButtonTip", kMethod},
    {"UINoticeTip", "ShowThreeButtonTip", kMethod}, {"UINoticeTip", "HideTip", kMethod},
    {"UINoticeTip", "BindCallback", kMethod}, {"UINoticeTip", "progress", kProperty},
    {"UINoticeTip", "isDone", kProperty}, {"UINoticeTip", "Dispose", kMethod},
    {"StartViewCtr", "layoutGo", kField},
};
// clang-format on

std::string Describe(const Member& m) {
    // Gives lines such as Main.InitVexly (method) or BytesPacker.(constructor) (constructor). The
    // name is tested first because adding a null character pointer to a string is undefined
    // behaviour.
    return std::string(m.type) + "." + (m.name ? m.name : "(constructor)") + " (" + m.kind + ")";
}

// Each test gets its own environment with the shell's types registered, so the globals one test
// sets, such as records and found, are not seen by the other.
class MembersTest : public ::testing::Test {
protected:
    // Both Native.reflect and the class tables are used straight away by the test bodies, so the
    // registration has to happen here, before them.
    void SetUp() override { RegisterShellBindings(env); }

    // Declared before the environment, so it exists when the bindings are registered and is
    // destroyed only after the environment is gone.
    vorne_test::FrameDriver frames;
    script::Env env;
};

// Native.reflect(type, "members") of every listed type, as (name, kind) pairs.
TEST_F(MembersTest, EveryMemberIsReachableByReflection) {
    // A set, because a type appears in many rows, and LuaHelper even in separate blocks of the
    // table. Each type is reflected once, however its rows are spread.
    std::set<std::string> types;
    for (const Member& m : kMembers) types.insert(m.type);
    // Holds everything reflection reported, as type, name and kind. The type is part of the key
    // because many types share member names such as Init or Dispose.
    std::set<std::tuple<std::string, std::string, std::string>> reflected;
    for (const std::string& type : types) {
        // The type goes in as a quoted string, dots included, unlike the class-table test, which
        // writes it as a path. The global records is overwritten for each type and read back at
        // once.
        env.RunChunk("records = Native.reflect('" + type + "', 'members')", "reflect");
        const script::Table records = env.Global().Get<script::Table>("records");
        // The records form a Lua list, so the index starts at 1 and the last one equals the
        // length. A type that reports no members adds nothing, and all its rows turn up as
        // missing.
        for (std::size_t i = 1; i <= records.Length(); ++i) {
            const script::Table r = records.Get<script::Table>(static_cast<int>(i));
            const std::string kind = r.Get<std::string>("kind");
            // Constructors are stored under an empty name to match the null name in the table, and
            // their name field is not read at all. As this is a set, several constructor
            // overloads, or several methods with one name and kind, become a single entry.
            reflected.emplace(type, kind == kCtor ? std::string() : r.Get<std::string>("name"), kind);
        }
    }
    // Missing rows are gathered first, so one run shows all gaps and not just the first.
    std::vector<std::string> missing;
    for (const Member& m : kMembers) {
        // The null name of a constructor becomes an empty string here, the same form as above. A
        // row like Main, InitVexly, method is found only if all three parts agree; if reflection
        // called it a static method, it would be listed as missing. The check goes one way: a
        // member that is reflected but not in the table does not fail.
        if (!reflected.count({m.type, m.name ? m.name : "", m.kind})) missing.push_back(Describe(m));
    }
    // On failure the matcher prints each description, which gives type, name and expected kind.
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

// A static member or enumeration is a value of its class table, as scripts read it.
TEST_F(MembersTest, StaticMethodsAndEnumerationsAreValuesOfTheirTypes) {
    // This test reads the members the way a script does, by indexing the class table, while the
    // one above asks the reflection records. A member could be described there and still not be
    // reachable, so both are needed.
    std::vector<std::string> missing;
    for (const Member& m : kMembers) {
        // Wrapping the constants in strings makes this compare text; two plain character pointers
        // would be compared by address. Everything but static methods and enumerations is skipped,
        // which also drops the constructor rows and their null names before the name is used
        // below.
        if (m.kind != std::string(kStatic) && m.kind != std::string(kEnum)) continue;
        // For LoggerHelper and LOG_TYPE the chunk reads found = Native.LoggerHelper.LOG_TYPE ~=
        // nil. A dotted type simply adds another step to the path. The comparison binds tighter
        // than the assignment, so found receives true or false and not the member itself.
        env.RunChunk(std::string("found = Native.") + m.type + "." + m.name + " ~= nil", "reach");
        // The global is assigned again in every round, so the value read here belongs to the
        // current row.
        if (!env.Global().Get<bool>("found")) missing.push_back(Describe(m));
    }
    // An empty list means that each static method and enumeration in the table can be read from
    // its class; otherwise the matcher prints the ones that cannot.
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

}  // namespace
}  // namespace vorne
