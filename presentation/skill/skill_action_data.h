#pragma once
// SkillActionData: a skill's action graph as the skill editing tools collect it (action nodes
// by id, links between ids), written as the Lua data file the game scripts load:
// "Assets/LuaScripts/Config/Data/Skill/Action/<skillID>.lua". Not exposed to the scripts; any
// single thread.
//
// Ids, linked ids and the start id are written as single-quoted Lua strings, escaped so that no
// id can end its string; action texts are Lua expressions by design and are written as they are.
// The file is written to a temporary file beside it and renamed into place, so a failed write
// leaves the previous file whole.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorne {

class SkillActionData {
public:
    // Relative to the project folder (the editing side's working folder).
    static constexpr std::string_view kActionFolder = "Assets/LuaScripts/Config/Data/Skill/Action/";

    // The ids linked from each id, in insertion order, entries in insertion order.
    std::vector<std::pair<std::string, std::vector<std::string>>> mapInfo;
    // Each action node as Lua source text, entries in insertion order.
    std::vector<std::pair<std::string, std::string>> actionInfo;
    std::string startGUID;
    int skillID = 0;

    // Appends value to key's list, making the list on first use.
    void AddMapInfo(const std::string& key, const std::string& value);
    // A new key is added (and becomes startGUID when the action contains "ActionStart"); an
    // existing key only has its action replaced.
    void AddActionInfo(const std::string& key, const std::string& action);
    // Writes the file under kActionFolder (WriteSkillActionData2Lua). Throws engine::IoError
    // when the folder is missing or the write fails.
    void Save();
    // Writes "<skillID>.lua" into `folder`, which must exist.
    void WriteSkillActionData2Lua(const std::filesystem::path& folder) const;

    // The file's text, lines ended by "\n".
    std::string ToLua() const;

    // `text` as the inside of a single-quoted Lua string.
    static void AppendQuoted(std::string& out, std::string_view text);

private:
    std::unordered_map<std::string, std::size_t> map_index_;
    std::unordered_map<std::string, std::size_t> action_index_;
};

}  // namespace vorne
