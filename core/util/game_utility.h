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

#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "script/class/hotpatch.h"
#include "script/convert/containers.h"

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

    using FilesByExtensions = std::optional<std::vector<std::string>> (*)(
        const std::string&, const std::optional<std::vector<std::string>>&, bool);
    using FilesByPattern = std::optional<std::vector<std::string>> (*)(const std::string&, const std::string&);
    // Every operation and the constructor (32 slots; the two GetSpecifyFilesInFolder forms share
    // one replacement, which gets the arguments it was called with).
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(GameUtility);
        VORNE_PATCHABLE(GameUtility, FormatToVornePath);
        VORNE_PATCHABLE(GameUtility, FormatToSysFilePath);
        VORNE_PATCHABLE(GameUtility, GetPlatform);
        VORNE_PATCHABLE(GameUtility, IsMobile);
        VORNE_PATCHABLE(GameUtility, GetInternet);
        VORNE_PATCHABLE(GameUtility, NeverSleep);
        VORNE_PATCHABLE(GameUtility, GetTimeStamp);
        VORNE_PATCHABLE(GameUtility, IsPointerOverGameObject);
        VORNE_PATCHABLE(GameUtility, GetPointerOverGameObject);
        VORNE_PATCHABLE(GameUtility, FindChildRecursion);
        VORNE_PATCHABLE(GameUtility, FullPathToAssetPath);
        VORNE_PATCHABLE(GameUtility, GetFileExtension);
        VORNE_PATCHABLE_OVERLOADS(GameUtility, GetSpecifyFilesInFolder, FilesByExtensions, FilesByPattern);
        VORNE_PATCHABLE(GameUtility, GetAllFilesInFolder);
        VORNE_PATCHABLE(GameUtility, GetAllDirsInFolder);
        VORNE_PATCHABLE(GameUtility, CheckFileAndCreateDirWhenNeeded);
        VORNE_PATCHABLE(GameUtility, CheckDirAndCreateWhenNeeded);
        VORNE_PATCHABLE(GameUtility, DeleteDirectory);
        VORNE_PATCHABLE(GameUtility, Appline);
        VORNE_PATCHABLE(GameUtility, SafeWriteAllBytes);
        VORNE_PATCHABLE(GameUtility, SafeWriteAllLines);
        VORNE_PATCHABLE(GameUtility, SafeWriteAllText);
        VORNE_PATCHABLE(GameUtility, SafeReadAllBytes);
        VORNE_PATCHABLE(GameUtility, SafeReadAllLines);
        VORNE_PATCHABLE(GameUtility, SafeReadAllText);
        VORNE_PATCHABLE(GameUtility, SafeClearDir);
        VORNE_PATCHABLE(GameUtility, SafeDeleteDir);
        VORNE_PATCHABLE(GameUtility, SafeDeleteFile);
        VORNE_PATCHABLE(GameUtility, SafeRenameFile);
        VORNE_PATCHABLE(GameUtility, SafeCopyFile);
    };
    static Patches patches;
};

inline GameUtility::Patches GameUtility::patches;

}  // namespace vorne
