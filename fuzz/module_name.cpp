// The module-name mapping of the Lua host's loader: "." becomes "/" for file paths, then "/"
// becomes "_" for the bundle's text-asset keys. Lengths are kept and the separators are gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/host/lua_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    std::string path = vorne::LuaManager::ModulePath(name);
    std::string key = vorne::LuaManager::ModuleAssetKey(path);
    if (path.size() != name.size() || key.size() != name.size()) std::abort();
    if (path.find('.') != std::string::npos) std::abort();
    if (key.find('/') != std::string::npos || key.find('.') != std::string::npos) std::abort();
    return 0;
}
