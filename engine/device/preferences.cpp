/*
 * Keeps typed key-value preferences in memory and mirrors them to a text file in the writable
 * folder. Lookups and changes first go through Load, which reads the file on first use or when the
 * folder has changed. Changes only mark the store dirty; nothing reaches the disk until Save
 * writes the whole set to a temporary file and renames it over the old one. The store has no lock,
 * so calls must not overlap between threads.
 */
#include "engine/device/preferences.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <variant>

#include "engine/device/application.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// File format, one entry per line after the header:  <i|f|s> <key> <value>
// Keys and string values are escaped: bytes up to space, '%' and DEL become %XX.
constexpr std::string_view kHeader = "VornePrefs 1";
// 16 x 2^20 = 16,777,216 bytes; Load checks this before reading.
constexpr std::size_t kMaxFileBytes = 16u << 20;

using Value = std::variant<int, float, std::string>;

// path is the file the values belong to, so Load can notice a folder change. std::less<> lets the
// map be searched by string_view without building a string, and the sorted keys give the saved
// file a stable order.
struct Store {
    bool loaded = false;
    bool dirty = false;
    std::string path;
    std::map<std::string, Value, std::less<>> values;
};

Store& S() {
    static auto* s = new Store();
    return *s;
}

std::string Escape(std::string_view in) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: as a negative char, a UTF-8 byte would pass the <= 0x20 test and
    // index hex out of range. Bytes from 0x80 up are written unchanged.
    for (unsigned char c : in) {
        if (c <= 0x20 || c == '%' || c == 0x7F) {
            out.push_back('%');
            // The high half comes first: a space, 0x20, becomes "%20", so "a b" is stored as
            // "a%20b" and spaces remain free to separate fields.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        // Two digits must follow the '%': in "%4", i + 2 is 2 and equals the size, so it is
        // refused, while "%41" passes and gives 'A'.
        if (i + 2 >= in.size()) return false;
        int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

std::string CurrentPath() {
    std::string folder = Application::writableFolder();
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / "prefs").string();
}

void Load() {
    Store& s = S();
    std::string path = CurrentPath();
    // A new folder means another file, so the values held for the old path are dropped, unsaved
    // changes included. Set the folder before storing preferences.
    if (s.loaded && s.path == path) return;
    s.values.clear();
    s.dirty = false;
    // Set before the file is read, so a missing or refused file counts as loaded and is not tried
    // again, or logged again, on every call.
    s.loaded = true;
    s.path = path;
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        Log::Error(Format("Preferences: {0} is unreadable or too large; starting empty", path));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != kHeader) {
                Log::Error(Format("Preferences: {0} is not a preferences file; starting empty", path));
                return;
            }
            continue;
        }
        if (line.empty()) continue;
        std::size_t a = line.find(' ');
        // For "i score 10", a is 1 and b is 7, giving the key "score" and the text "10". Requiring
        // a == 1 forces a one-character type. An empty string value is still valid, as long as the
        // space after the key is there.
        std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        std::string key, text;
        if (a != 1 || b == std::string::npos || !Unescape(std::string_view(line).substr(a + 1, b - a - 1), key) ||
            !Unescape(std::string_view(line).substr(b + 1), text)) {
            Log::Error(Format("Preferences: {0}:{1}: malformed line left out", path, number));
            continue;
        }
        char type = line[0];
        if (type == 's') {
            s.values[key] = text;
        } else if (type == 'i') {
            int v = 0;
            auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            // The end pointer check refuses trailing characters: "12x" parses as 12 but stops
            // before the 'x', so the line is left out.
            if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
                Log::Error(Format("Preferences: {0}:{1}: malformed line left out", path, number));
                continue;
            }
            // When a key appears twice in the file, the later line wins, even if its type differs.
            s.values[key] = v;
        } else if (type == 'f') {
            float v = 0;
            auto r = std::from_chars(text.data(), text.data() + text.size(), v);
            if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
                Log::Error(Format("Preferences: {0}:{1}: malformed line left out", path, number));
                continue;
            }
            s.values[key] = v;
        } else {
            Log::Error(Format("Preferences: {0}:{1}: malformed line left out", path, number));
        }
    }
}

// Returns null both for a missing key and for a value of another type, so GetInt on a stored float
// gives the default; nothing is converted. The pointer is into the map and is good only until the
// entry is changed or removed.
template <class T>
const T* Find(std::string_view key) {
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end()) return nullptr;
    return std::get_if<T>(&it->second);
}

void Put(std::string_view key, Value v) {
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end()) {
        S().values.emplace(std::string(key), std::move(v));
    } else {
        // Replaces the type along with the value: SetString on a key that held an int makes it a
        // string.
        it->second = std::move(v);
    }
    S().dirty = true;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}
float Preferences::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}
void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) {
    Load();
    return S().values.find(key) != S().values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    Load();
    auto it = S().values.find(key);
    if (it == S().values.end()) return;
    S().values.erase(it);
    S().dirty = true;
}

void Preferences::DeleteAll() {
    Load();
    // With nothing to remove, the store stays as it was and Save has no extra work.
    if (S().values.empty()) return;
    S().values.clear();
    S().dirty = true;
}

bool Preferences::Save() {
    Load();
    Store& s = S();
    // Unchanged values need no write, so this succeeds even without a writable folder.
    if (!s.dirty) return true;
    if (s.path.empty()) {
        Log::Warning("Preferences: no writable data folder; preferences are kept in memory only");
        return false;
    }
    std::ostringstream text;
    text << kHeader << '\n';
    for (const auto& [key, value] : s.values) {
        if (const int* i = std::get_if<int>(&value)) {
            text << "i " << Escape(key) << ' ' << ToText(*i) << '\n';
        } else if (const float* f = std::get_if<float>(&value)) {
            char buf[64];
            // to_chars ignores the locale and writes the shortest text that reads back as the same
            // float. Infinity and NaN are stored as 0, though the value in memory is unchanged.
            auto r = std::to_chars(buf, buf + sizeof buf, std::isfinite(*f) ? *f : 0.0f);
            text << "f " << Escape(key) << ' ' << std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)) << '\n';
        } else {
            text << "s " << Escape(key) << ' ' << Escape(std::get<std::string>(value)) << '\n';
        }
    }
    std::filesystem::path path(s.path);
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    {
        // Writing beside the real file keeps the old preferences intact if the write fails; the
        // scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text.str();
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            Log::Error(Format("Preferences: could not write {0}", tmp.string()));
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        Log::Error(Format("Preferences: could not replace {0}: {1}", path.string(), ec.message()));
        return false;
    }
    // Cleared only after the rename worked, so after a failure the next Save tries again.
    s.dirty = false;
    return true;
}

// Discards unsaved changes; the file is read again at the next access, not here.
void Preferences::Reload() {
    S().loaded = false;
    S().values.clear();
    S().dirty = false;
}

// Built from the current folder, and empty when none is set; it may differ from the loaded path
// until the next Load.
std::string Preferences::path() { return CurrentPath(); }

}  // namespace engine
