#pragma once
// Built-in resources: files under <Application::dataFolder()>/Resources. A resource's name is its
// path relative to that folder without the extension ("versioninfo" -> versioninfo.json or
// .txt, "ui/main" -> ui/main.lua). Loads are cached by name until unloaded. Main thread only.
#include <string>
#include <string_view>

#include "engine/assets/text_asset.h"
#include "engine/object/object.h"

namespace engine {

class Resources {
public:
    // Null when absent. Names that would leave the folder ("..", absolute paths, backslashes)
    // are refused with an error line.
    static Ref<TextAsset> Load(std::string_view name);
    // Releases the asset's bytes and forgets it; the next Load reads the file again.
    static void Forget(TextAsset* asset);
    static void ForgetAll();
    // The folder searched; empty means <dataFolder>/Resources.
    static void SetRoot(std::string folder);
    static std::string root();
};

}  // namespace engine
