// Script surface of the utility classes: guarded files (GameUtility), byte and text conversions
// (DataUtils), device facts (DeviceUtils), the particle life-time record, and the byte and
// vector holders.
#include "core/util/bindings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/util/bytes_packer.h"
#include "core/util/data_utils.h"
#include "core/util/device_utils.h"
#include "core/util/game_utility.h"
#include "core/util/particle_system_stop.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/web/web_request.h"
#include "script/class/class_builder.h"

namespace vorne {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Strings = ScriptList<std::string>;

std::optional<Strings> ToScript(std::optional<std::vector<std::string>> v) {
    if (!v) return std::nullopt;
    return Strings{std::move(*v)};
}

}  // namespace

void RegisterGameUtility(script::Env& env) {
    script::Class<GameUtility>(env, "GameUtility")
        .Constructor<>()
        .Patches(GameUtility::patches)
        .StaticProperty("AssetsFolderName", [] { return std::string(GameUtility::AssetsFolderName); })
        .StaticMethod("FormatToVornePath", &GameUtility::FormatToVornePath)
        .StaticMethod("FormatToSysFilePath", &GameUtility::FormatToSysFilePath)
        .StaticMethod("GetPlatform", &GameUtility::GetPlatform)
        .StaticMethod("IsMobile", &GameUtility::IsMobile)
        .StaticMethod("GetInternet", &GameUtility::GetInternet)
        .StaticMethod("NeverSleep", &GameUtility::NeverSleep)
        .StaticMethod("GetTimeStamp", &GameUtility::GetTimeStamp)
        .StaticMethod("IsPointerOverGameObject", &GameUtility::IsPointerOverGameObject)
        .StaticMethod("GetPointerOverGameObject", &GameUtility::GetPointerOverGameObject)
        .StaticMethod("FindChildRecursion", &GameUtility::FindChildRecursion)
        .StaticMethod("FullPathToAssetPath", &GameUtility::FullPathToAssetPath)
        .StaticMethod("GetFileExtension", &GameUtility::GetFileExtension)
        .StaticMethod("GetSpecifyFilesInFolder",
                      [](const std::string& path, std::optional<Strings> extensions, bool exclude) {
                          std::optional<std::vector<std::string>> list;
                          if (extensions) list = std::move(extensions->items);
                          return ToScript(GameUtility::GetSpecifyFilesInFolder(path, list, exclude));
                      })
        .StaticMethod("GetSpecifyFilesInFolder",
                      [](const std::string& path, const std::string& pattern) {
                          return ToScript(GameUtility::GetSpecifyFilesInFolder(path, pattern));
                      })
        .StaticMethod("GetAllFilesInFolder",
                      [](const std::string& path) { return ToScript(GameUtility::GetAllFilesInFolder(path)); })
        .StaticMethod("GetAllDirsInFolder",
                      [](const std::string& path) { return Strings{GameUtility::GetAllDirsInFolder(path)}; })
        .StaticMethod("CheckFileAndCreateDirWhenNeeded", &GameUtility::CheckFileAndCreateDirWhenNeeded)
        .StaticMethod("CheckDirAndCreateWhenNeeded", &GameUtility::CheckDirAndCreateWhenNeeded)
        .StaticMethod("DeleteDirectory", &GameUtility::DeleteDirectory)
        .StaticMethod("Appline", &GameUtility::Appline)
        .StaticMethod("SafeWriteAllBytes",
                      [](const std::string& outFile, const Bytes& outBytes) {
                          return GameUtility::SafeWriteAllBytes(outFile, outBytes);
                      })
        .StaticMethod("SafeWriteAllLines",
                      [](const std::string& outFile, const Strings& outLines) {
                          return GameUtility::SafeWriteAllLines(outFile, outLines.items);
                      })
        .StaticMethod("SafeWriteAllText", &GameUtility::SafeWriteAllText)
        .StaticMethod("SafeReadAllBytes", &GameUtility::SafeReadAllBytes)
        .StaticMethod("SafeReadAllLines",
                      [](const std::string& inFile) { return ToScript(GameUtility::SafeReadAllLines(inFile)); })
        .StaticMethod("SafeReadAllText", &GameUtility::SafeReadAllText)
        .StaticMethod("SafeClearDir", &GameUtility::SafeClearDir)
        .StaticMethod("SafeDeleteDir", &GameUtility::SafeDeleteDir)
        .StaticMethod("SafeDeleteFile", &GameUtility::SafeDeleteFile)
        .StaticMethod("SafeRenameFile", &GameUtility::SafeRenameFile)
        .StaticMethod("SafeCopyFile", &GameUtility::SafeCopyFile);
}

void RegisterDataUtils(script::Env& env) {
    script::Class<DataUtils>(env, "DataUtils")
        // Lua strings are immutable, so the script gets the filled destination back as the result.
        .StaticMethod("CopyBytes",
                      [](Bytes copyTo, int offsetTo, const Bytes& copyFrom, int offsetFrom, int count) {
                          DataUtils::CopyBytes(copyTo, offsetTo, copyFrom, offsetFrom, count);
                          return copyTo;
                      })
        .StaticMethod("StringToBytes", &DataUtils::StringToBytes)
        .StaticMethod("StringToUTFBytes", &DataUtils::StringToUTFBytes)
        .StaticMethod("BytesToString", &DataUtils::BytesToString)
        .StaticMethod("HttpGetInfo", [](const std::string& info) -> std::optional<ScriptMap> {
            auto map = DataUtils::HttpGetInfo(info);
            if (!map) return std::nullopt;
            return ScriptMap{std::move(*map)};
        });
}

void RegisterDeviceUtils(script::Env& env) {
    script::Class<DeviceUtils>(env, "DeviceUtils")
        .StaticMethod("GetIPAddress", &DeviceUtils::GetIPAddress)
        .StaticProperty("DeviceModel", &DeviceUtils::DeviceModel)
        .StaticProperty("DeviceType", &DeviceUtils::DeviceType)
        .StaticProperty("DeviceUniqueIdentifier", &DeviceUtils::DeviceUniqueIdentifier);
}

void RegisterParticleSystemStop(script::Env& env) {
    script::Class<ParticleSystemStop>(env, "ParticleSystemStop")
        .Base<engine::Component>()
        .Field("LifeTime", &ParticleSystemStop::LifeTime);
}

void RegisterBytesPacker(script::Env& env) {
    script::Class<BytesPacker>(env, "BytesPacker")
        .Constructor<>()
        .Field("_bs", &BytesPacker::_bs)
        .Property("Length", &BytesPacker::Length)
        .Method("Init", [](BytesPacker& p, int length) { p.Init(length); })
        .Method("Init", [](BytesPacker& p, const engine::WebRequest& request) { p.Init(request); })
        .Method("Dispose", &BytesPacker::Dispose);
}

void RegisterVector2Packer(script::Env& env) {
    script::Class<Vector2Packer>(env, "Vector2Packer")
        .Constructor<>()
        .Field("_v2", &Vector2Packer::_v2);
}

}  // namespace vorne
