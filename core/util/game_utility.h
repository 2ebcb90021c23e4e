#pragma once
// GameUtility: guarded file and folder operations for scripts and for a few shell components,
// plus small platform queries. Every operation asks its hot-patch slot first.
//
// The guarded family (Safe*) never throws: an exception is logged through Logger::LogError and
// turns into false (or no value for reads). The other file operations let the error reach the
// caller as an engine::IoError.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/class/hotpatch.h"
#include "script/convert/containers.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace vorne {

// Arrays and string maps as the scripts see them (Lua sequences and tables); used by the script
// surface and the hot-patch calls of the utility classes.
template <class T>
using ScriptList = script::List<T>;
using ScriptMap = script::TextMap;

class GameUtility {
public:
    static constexpr const char* AssetsFolderName = "Assets";

    GameUtility();

    static std::string FormatToVornePath(const std::string& path);
    static std::string FormatToSysFilePath(const std::string& path);
    static std::string GetPlatform();
    static bool IsMobile();
    static int GetInternet();
    static void NeverSleep();
    static std::string GetTimeStamp();
    static bool IsPointerOverGameObject();
    // The out value comes back to scripts as the second result.
    static bool GetPointerOverGameObject(engine::SceneObject*& pressObject);
    static engine::Transform* FindChildRecursion(engine::Transform* parent, const std::string& name);
    static std::optional<std::string> FullPathToAssetPath(const std::string& full_path);
    static std::string GetFileExtension(const std::string& path);
    static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(
        const std::string& path, const std::optional<std::vector<std::string>>& extensions,
        bool exclude);
    static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(const std::string& path,
                                                                           const std::string& pattern);
    static std::optional<std::vector<std::string>> GetAllFilesInFolder(const std::string& path);
    static std::vector<std::string> GetAllDirsInFolder(const std::string& path);
    static void CheckFileAndCreateDirWhenNeeded(const std::string& filePath);
    static void CheckDirAndCreateWhenNeeded(const std::string& folderPath);
    static void DeleteDirectory(const std::string& dirPath);
    static void Appline(const std::string& file, const std::string& line);

    static bool SafeWriteAllBytes(const std::string& outFile, std::span<const std::uint8_t> outBytes);
    static bool SafeWriteAllLines(const std::string& outFile, const std::vector<std::string>& outLines);
    static bool SafeWriteAllText(const std::string& outFile, const std::string& text);
    static std::optional<std::vector<std::uint8_t>> SafeReadAllBytes(const std::string& inFile);
    static std::optional<std::vector<std::string>> SafeReadAllLines(const std::string& inFile);
    static std::optional<std::string> SafeReadAllText(const std::string& inFile);
    static bool SafeClearDir(const std::string& folderPath);
    static bool SafeDeleteDir(const std::string& folderPath);
    static bool SafeDeleteFile(const std::string& filePath);
    static bool SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName);
    static bool SafeCopyFile(const std::string& fromFile, const std::string& toFile);

    // Hot-patch slots, one per operation name (both GetSpecifyFilesInFolder forms share one; the
    // replacement sees the arguments it was called with).
    struct Patches {
        script::PatchSlot ctor, FormatToVornePath, FormatToSysFilePath, GetPlatform, IsMobile,
            GetInternet, NeverSleep, GetTimeStamp, IsPointerOverGameObject, GetPointerOverGameObject,
            FindChildRecursion, FullPathToAssetPath, GetFileExtension, GetSpecifyFilesInFolder,
            GetAllFilesInFolder, GetAllDirsInFolder, CheckFileAndCreateDirWhenNeeded,
            CheckDirAndCreateWhenNeeded, DeleteDirectory, Appline, SafeWriteAllBytes,
            SafeWriteAllLines, SafeWriteAllText, SafeReadAllBytes, SafeReadAllLines,
            SafeReadAllText, SafeClearDir, SafeDeleteDir, SafeDeleteFile, SafeRenameFile,
            SafeCopyFile;
    };
    static inline Patches patches;
};

}  // namespace vorne
