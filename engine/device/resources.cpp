/*
 * Turns a resource name into a text asset: the name is checked, the cache is asked, then a fixed
 * list of extensions is tried under the root folder. Root and cache share one state without a
 * lock. A cached asset can be released while its entry remains, so a hit counts only if the asset
 * is not released. A failed load stores nothing, so the same name is searched again next time.
 */
#include "engine/device/resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "engine/assets/asset_store.h"
#include "engine/device/application.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// 67108864 bytes; a file of exactly this size still loads.
constexpr std::uintmax_t kMaxResourceBytes = 64u << 20;
// Extensions a text resource may have, in the order they are tried.
constexpr const char* kExtensions[] = {".txt", ".json", ".bytes", ".lua", ".xml", ".csv", ".yaml", ".html", ".htm", ""};

struct State {
    std::string root;
    std::unordered_map<std::string, Ref<TextAsset>> cache;
};
State& S() {
    static auto* s = new State();
    return *s;
}

// A resource name stays inside the resources folder: relative, forward slashes, no "." or ".."
// segments, no empty segments, no control characters.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    // "ui/main" gives "ui", then "main"; start then becomes 8, past the size of 7, and the loop
    // ends. "a//b" fails on its empty middle part.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == '\\' || c == 0x7F || c == ':') return false;
    return true;
}

}  // namespace

void Resources::SetRoot(std::string folder) {
    // Another folder is other content: what was cached from the old one must not answer for it.
    if (folder != S().root) S().cache.clear();
    S().root = std::move(folder);
}

std::string Resources::root() {
    if (!S().root.empty()) return S().root;
    std::string data = Application::dataFolder();
    if (data.empty()) return "Resources";
    return (std::filesystem::path(data) / "Resources").string();
}

Ref<TextAsset> Resources::Load(std::string_view name) {
    if (!SafeName(name)) {
        Log::Error(Format("Built-in resource: refused resource name '{0}'", name));
        return nullptr;
    }
    State& s = S();
    std::string key(name);
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        if (it->second && !it->second->released()) return it->second;
        s.cache.erase(it);
    }
    std::filesystem::path base = std::filesystem::path(root()) / std::filesystem::path(key);
    for (const char* ext : kExtensions) {
        std::filesystem::path file = base;
        // Appends to the name instead of replacing an extension: "v1.2" becomes "v1.2.txt". The
        // empty last entry lets a name that already carries its extension match.
        file += ext;
        std::error_code ec;
        // With an error code nothing is thrown; a missing file or a directory just moves on to the
        // next extension.
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        auto size = std::filesystem::file_size(file, ec);
        // Ends the search: later extensions are not tried once a file was found.
        if (ec || size > kMaxResourceBytes) {
            Log::Error(Format("Built-in resource: '{0}' is unreadable or too large", file.string()));
            return nullptr;
        }
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            Log::Error(Format("Built-in resource: could not read '{0}'", file.string()));
            return nullptr;
        }
        std::string leaf = std::filesystem::path(key).filename().string();
        TextAsset* asset = AssetStore::Create<TextAsset>(leaf, std::move(bytes));
        Ref<TextAsset> ref(asset);
        s.cache[key] = ref;
        return ref;
    }
    return nullptr;
}

// Releases first, because erasing the entry may drop the last reference to the asset.
void Resources::Forget(TextAsset* asset) {
    if (!asset) return;
    asset->Release();
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        if (it->second.get() == asset) {
            it = S().cache.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops entries that are null or already released; assets still live stay cached.
void Resources::ForgetAll() {
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        if (!it->second || it->second->released()) {
            it = S().cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
