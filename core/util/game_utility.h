#pragma once
// GameUtility: guarded file and folder operations for scripts and for a few shell components,
// plus small platform queries. Every operation asks its hot-patch slot first.
//
// The guarded family (Safe*) never throws: an exception is logged through Logger::LogError and
// turns into false (or no value for reads). The other file operations let the error reach the
// caller as an engine::IOException.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/class/hotpatch.h"
#include "script/convert/stack.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace vorne {

// Arrays and string maps as the scripts see them: Lua sequences and tables. Used by the script
// surface and the hot-patch calls of the utility classes.
template <class T>
struct ScriptList {
    std::vector<T> items;
};
struct ScriptMap {
    std::map<std::string, std::string> items;
};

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
    static bool GetPointerOverGameObject(engine::GameObject*& pressObject);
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

namespace script {

template <class T>
struct IsValueType<vorne::ScriptList<T>> : std::true_type {};
template <>
struct IsValueType<vorne::ScriptMap> : std::true_type {};

template <class T>
struct Traits<vorne::ScriptList<T>> {
    static void Push(lua_State* L, const vorne::ScriptList<T>& list) {
        lua_createtable(L, static_cast<int>(std::min<std::size_t>(list.items.size(), 1 << 24)), 0);
        lua_Integer i = 0;
        for (const auto& item : list.items) {
            Traits<T>::Push(L, item);
            lua_rawseti(L, -2, ++i);
        }
    }
    static vorne::ScriptList<T> Get(lua_State* L, int index) {
        vorne::ScriptList<T> out;
        if (lua_isnoneornil(L, index)) return out;
        if (!lua_istable(L, index)) detail::ThrowExpected(L, index, "table");
        index = lua_absindex(L, index);
        const auto n = static_cast<lua_Integer>(lua_rawlen(L, index));
        out.items.reserve(static_cast<std::size_t>(n));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, index, i);
            struct Pop {
                lua_State* L;
                ~Pop() { lua_pop(L, 1); }
            } pop{L};
            out.items.push_back(Traits<T>::Get(L, lua_gettop(L)));
        }
        return out;
    }
    static bool Is(lua_State* L, int index) {
        return lua_istable(L, index) || lua_isnoneornil(L, index);
    }
};

template <>
struct Traits<vorne::ScriptMap> {
    static void Push(lua_State* L, const vorne::ScriptMap& map) {
        lua_createtable(L, 0, static_cast<int>(std::min<std::size_t>(map.items.size(), 1 << 24)));
        for (const auto& [k, v] : map.items) {
            lua_pushlstring(L, k.data(), k.size());
            lua_pushlstring(L, v.data(), v.size());
            lua_rawset(L, -3);
        }
    }
    static vorne::ScriptMap Get(lua_State* L, int index) {
        vorne::ScriptMap out;
        if (lua_isnoneornil(L, index)) return out;
        if (!lua_istable(L, index)) detail::ThrowExpected(L, index, "table");
        index = lua_absindex(L, index);
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            struct Pop {
                lua_State* L;
                ~Pop() { lua_pop(L, 1); }
            } pop{L};
            // Only string keys and values count; lua_tolstring would change numeric keys in
            // place and break the traversal.
            if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING) {
                std::size_t kn = 0, vn = 0;
                const char* k = lua_tolstring(L, -2, &kn);
                const char* v = lua_tolstring(L, -1, &vn);
                out.items.emplace(std::string(k, kn), std::string(v, vn));
            }
        }
        return out;
    }
    static bool Is(lua_State* L, int index) {
        return lua_istable(L, index) || lua_isnoneornil(L, index);
    }
};

}  // namespace script
