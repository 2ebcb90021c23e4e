/*
 * Collects a skill's action nodes and links in insertion order and turns them into a Lua table
 * that is saved as one file. The two Add methods fill the public vectors, with private hash maps
 * from id to vector position so that a repeated id is found without a search. ToLua renders the
 * vectors to text, and Save hands that text to disk through WriteSkillActionData2Lua.
 */
#include "presentation/skill/skill_action_data.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "engine/base/exception.h"

namespace vorne {

namespace {
constexpr std::string_view kLineBreak = "\n";
}  // namespace

void SkillActionData::AddMapInfo(const std::string& key, const std::string& value) {
    // The size before the insertion is the position the new entry will take. The map stores
    // positions, so it stays right only while entries of mapInfo are neither removed nor
    // reordered. Repeated values are kept.
    auto [it, added] = map_index_.try_emplace(key, mapInfo.size());
    if (added) mapInfo.emplace_back(key, std::vector<std::string>{});
    mapInfo[it->second].second.push_back(value);
}

void SkillActionData::AddActionInfo(const std::string& key, const std::string& action) {
    auto [it, added] = action_index_.try_emplace(key, actionInfo.size());
    if (!added) {
        // Replacing keeps the entry's place in the output and leaves startGUID as it is.
        actionInfo[it->second].second = action;
        return;
    }
    actionInfo.emplace_back(key, action);
    // When several new actions contain the marker, the last one added supplies the start id.
    if (action.find("ActionStart") != std::string::npos) startGUID = key;
}

void SkillActionData::AppendQuoted(std::string& out, std::string_view text) {
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20;
        // unsigned, they pass through unchanged and UTF-8 text survives.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // Lua reads these escapes as decimal: byte 31 becomes \031 and byte 127 becomes
                // \127.
                if (c < 0x20 || c == 0x7f) {
                    // Three digits always, so a digit that follows is not read as part of it.
                    char buf[5] = {'\\', static_cast<char>('0' + c / 100), static_cast<char>('0' + c / 10 % 10),
                                   static_cast<char>('0' + c % 10), 0};
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
}

std::string SkillActionData::ToLua() const {
    std::string out;
    std::size_t guess = 128;
    // The added constants cover the tabs, brackets, quotes and commas around each entry. This is
    // only an estimate: escapes lengthen the text, and the string then grows by itself.
    for (const auto& [id, action] : actionInfo) guess += id.size() + action.size() + 12;
    for (const auto& [id, links] : mapInfo) {
        guess += id.size() + 16;
        for (const auto& l : links) guess += l.size() + 8;
    }
    out.reserve(guess);
    auto line = [&](std::string_view text) {
        out += text;
        out += kLineBreak;
    };

    line("local SkillActionData = {");
    char num[16];
    auto [end, ec] = std::to_chars(num, num + sizeof num, skillID);
    out += "\tskillID = ";
    // to_chars writes no terminating zero, so the end pointer bounds the digits.
    out.append(num, end);
    out += ",";
    out += kLineBreak;
    out += "\tstartGuid = '";
    AppendQuoted(out, startGUID);
    out += "',";
    out += kLineBreak;

    line("\tactionInfo = {");
    for (std::size_t i = 0; i < actionInfo.size(); ++i) {
        out += "\t\t['";
        AppendQuoted(out, actionInfo[i].first);
        out += "'] = ";
        out += actionInfo[i].second;
        if (i + 1 < actionInfo.size()) out += ",";
        out += kLineBreak;
    }
    line("\t},");

    line("\tmapInfo = {");
    for (std::size_t i = 0; i < mapInfo.size(); ++i) {
        out += "\t\t['";
        AppendQuoted(out, mapInfo[i].first);
        out += "'] = {";
        out += kLineBreak;
        const auto& links = mapInfo[i].second;
        for (std::size_t j = 0; j < links.size(); ++j) {
            out += "\t\t\t'";
            AppendQuoted(out, links[j]);
            out += "'";
            if (j + 1 < links.size()) out += ",";
            out += kLineBreak;
        }
        out += "\t\t}";
        if (i + 1 < mapInfo.size()) out += ",";
        out += kLineBreak;
    }
    line("\t}");
    line("}");
    line("return SkillActionData");
    return out;
}

void SkillActionData::Save() { WriteSkillActionData2Lua(std::filesystem::path(kActionFolder)); }

void SkillActionData::WriteSkillActionData2Lua(const std::filesystem::path& folder) const {
    std::error_code ec;
    // The error_code overload returns false on a failed lookup too, so that case also ends in
    // IoError.
    if (!std::filesystem::is_directory(folder, ec))
        throw engine::IoError("SkillActionData.Save: the folder " + folder.string() + " does not exist");
    const std::filesystem::path target = folder / (std::to_string(skillID) + ".lua");
    const std::filesystem::path temp = folder / ("." + std::to_string(skillID) + ".lua.writing");
    const std::string text = ToLua();
    {
        // Binary mode keeps "\n" from being translated on Windows. The enclosing block closes the
        // stream before the rename.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (file) file.flush();
        if (!file) {
            // Closed first, because Windows does not delete a file that is still open this way.
            file.close();
            std::filesystem::remove(temp, ec);
            throw engine::IoError("SkillActionData.Save: cannot write " + target.string());
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        // A separate code, so that the cleanup does not overwrite the rename error reported below.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw engine::IoError("SkillActionData.Save: cannot replace " + target.string() + ": " + ec.message());
    }
}

}  // namespace vorne
