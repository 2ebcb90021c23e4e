/*
 * Parses placement text into MData lists and writes floats and MData as JSON. Text is cut into
 * views at braces and commas, and a piece must parse as one complete number. SplitGroups takes
 * pieces in runs of fixed length across the whole text, while Split2Data first looks for brace
 * groups. A bad number throws out of the call, so a caller never sees a partly filled list.
 */
#include "core/records/config_base.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/base/exception.h"

namespace vorne {

namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void Bad(std::string_view piece) {
    throw engine::FormatError("not a number: \"" + std::string(piece) + "\"");
}

template <class T>
T ParseNumber(std::string_view piece) {
    std::string_view s = Trim(piece);
    // from_chars accepts a leading "-" but not "+", so one plus is dropped: "+5" gives 5. "+-5"
    // and "++5" keep theirs and are rejected.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    T v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must use up the trimmed piece: "1.5" read as an int stops at the point and
    // throws, as does a value out of range.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) Bad(piece);
    return v;
}

// The views point into text, so it must outlive them. Empty pieces vanish, but one made of blanks
// is kept and later fails as a number.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Running one step past the end flushes a last piece that has no delimiter after it.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '{' || text[i] == ',' || text[i] == '}') {
            if (i > start) pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

bool Blank(std::string_view text) { return Trim(text).empty(); }

std::vector<MData> SplitGroups(std::string_view text, std::size_t group) {
    std::vector<MData> list;
    if (Blank(text)) return list;
    const auto pieces = Pieces(text);
    // With group 4, nine pieces give two records and the ninth is never parsed. The reads below
    // need a group of at least 4.
    for (std::size_t i = 0; i + group <= pieces.size(); i += group) {
        MData m;
        m.id = ParseNumber<std::int32_t>(pieces[i]);
        m.LocalPosition = engine::Vector3(ParseNumber<float>(pieces[i + 1]), ParseNumber<float>(pieces[i + 2]),
                                          ParseNumber<float>(pieces[i + 3]));
        if (group == 5) m.LocalEulerAngles = engine::Vector3(0, ParseNumber<float>(pieces[i + 4]), 0);
        list.push_back(m);
    }
    return list;
}

}  // namespace

std::vector<MData> ConfigBase::Split2Vector3(std::string_view text) { return SplitGroups(text, 4); }
std::vector<MData> ConfigBase::Split2Vector4(std::string_view text) { return SplitGroups(text, 5); }
std::vector<MData> ConfigBase::Split2Vector5(std::string_view text) { return SplitGroups(text, 5); }

std::vector<MData> ConfigBase::Split2Data(std::string_view text) {
    std::vector<MData> list;
    if (Blank(text)) return list;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '{') {
            ++i;
            continue;
        }
        // The shortest "{...}" that stays on one line.
        std::size_t j = i + 1;
        while (j < text.size() && text[j] != '}' && text[j] != '\n') ++j;
        // An unclosed brace costs one character, so a later group on the next line is still found.
        if (j >= text.size() || text[j] == '\n') {
            ++i;
            continue;
        }
        const auto pieces = Pieces(text.substr(i, j - i + 1));
        i = j + 1;
        // Pieces past the eighth are ignored without being parsed.
        if (pieces.size() <= 7) continue;
        MData m;
        m.id = ParseNumber<std::int32_t>(pieces[0]);
        m.LocalPosition = engine::Vector3(ParseNumber<float>(pieces[1]), ParseNumber<float>(pieces[2]),
                                          ParseNumber<float>(pieces[3]));
        m.LocalEulerAngles = engine::Vector3(0, ParseNumber<float>(pieces[4]), 0);
        m.LocalScale = engine::Vector3(ParseNumber<float>(pieces[5]), ParseNumber<float>(pieces[6]),
                                       ParseNumber<float>(pieces[7]));
        list.push_back(m);
    }
    return list;
}

nlohmann::ordered_json ConfigBase::ToJson(float v) {
    // JSON has no NaN or infinity; the library dumps such a value as null.
    if (!std::isfinite(v)) return nlohmann::ordered_json(static_cast<double>(v));
    // Through the float's own shortest text, so 0.1f is written 0.1, not 0.10000000149011612.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return nlohmann::ordered_json(d);
}

nlohmann::ordered_json ConfigBase::ToJson(const MData& m) {
    auto vec = [](const engine::Vector3& v) {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        j["x"] = ToJson(v.x);
        j["y"] = ToJson(v.y);
        j["z"] = ToJson(v.z);
        return j;
    };
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = m.id;
    j["LocalPosition"] = vec(m.LocalPosition);
    j["LocalEulerAngles"] = vec(m.LocalEulerAngles);
    j["LocalScale"] = vec(m.LocalScale);
    return j;
}

}  // namespace vorne
