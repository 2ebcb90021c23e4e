#pragma once
// Small typed key/value preferences of the engine, stored in the file "prefs" under
// Application::writableFolder(). Loaded on first use; Save (and the Player's quit) writes the
// whole store to a temporary file that is then renamed into place. Main thread only.
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    // A key stored with another type reads as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the store when it changed; false (with an error line) when the write failed, in
    // which case the previous file is left as it was.
    static bool Save();
    // Forgets the loaded values; the next use reads the file again (after the folder changed).
    static void Reload();
    // The file the store uses.
    static std::string path();
};

}  // namespace engine
