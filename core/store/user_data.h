#pragma once
// The persistent settings store: a static map from text keys to text values, mirrored in the file
// Define::persistentAssetsPath + userDataFile. Every write appends one line, so the file is a log
// of assignments (the body of a Lua table constructor):
//   ["key"]="value",        an assignment
//   ["key"]=nil,            a deletion
// with keys and values written as escaped double-quoted Lua string literals. Init reads that log
// with a parser of exactly this form (the file is never run as code), keeps what a damaged or
// half-written file leaves readable (the damaged original is saved as userDataFile + ".bad"), and
// rewrites it compacted, one line per live key, through a temporary file and a rename. Main
// thread only.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorne {

class UserData {
public:
    static std::string userDataFile;  // "userData"
    // Live values in key order; the value "nil" marks a deleted key.
    static std::map<std::string, std::string> dataDict;

    static void Init();

    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetBool(const std::string& key, bool value);

    // A missing key is stored with its default and the default is returned. A stored text that
    // does not parse as the type throws engine::FormatError.
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static int GetInt(const std::string& key, int defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static bool GetBool(const std::string& key, bool defaultValue);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void Print();
    static void Test();

    // The full path of the store file.
    static std::string FilePath();

    // --- the file format, exposed for tests and fuzzing ------------------------------------
    // Text as the contents of a Lua double-quoted literal (no quotes around it).
    static std::string Escape(std::string_view text);
    static std::string AssignmentLine(std::string_view key, std::string_view value);
    static std::string DeletionLine(std::string_view key);
    struct ParseResult {
        std::vector<std::pair<std::string, std::optional<std::string>>> entries;  // nullopt: nil
        std::size_t consumed = 0;  // bytes of well-formed entries
        std::string error;         // empty when the whole text was read
    };
    static ParseResult Parse(std::string_view text);
};

}  // namespace vorne
