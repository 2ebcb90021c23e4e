/*
 * Keeps the settings in memory and mirrors them in an append-only log on disk. Init must run
 * before the getters: it replays the log into dataDict and rewrites the file compacted, while a
 * getter on an unloaded map would find no key and append its default over the stored value. The
 * typed setters turn their value into text and go through SetString, which changes the map and
 * then appends one line; the typed getters parse the map's text and write only when the key is
 * missing. Escape and Reader are the two halves of the format and must change together.
 */
#include "core/store/user_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/log/debugger.h"
#include "core/settings/define.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

// FilePath reads this at every call, so a new name takes effect with the next load or write.
std::string UserData::userDataFile = "userData";
std::map<std::string, std::string> UserData::dataDict;

namespace {

namespace fs = std::filesystem;

// Reads errno at the moment of the call, so it has to run before another system call can overwrite
// the value.
std::string ErrnoText() { return std::strerror(errno); }

// write may take only part of the data, so the loop drops what was written and sends the rest: if
// 4 of 10 bytes are taken, the next call gets the last 6. An interrupted call (EINTR) wrote
// nothing and is repeated; other failures throw.
void WriteAll(int fd, std::string_view data, const std::string& path) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw engine::IoError("write " + path + ": " + ErrnoText());
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Tells whether a new line can be appended as it is. An empty file has no line to close and counts
// as ended. If the last byte can't be read the answer is false, which costs at most a blank line
// that the reader skips.
bool EndsWithNewline(int fd) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0) return true;
    char c = 0;
    if (::pread(fd, &c, 1, size - 1) != 1) return false;
    return c == '\n';
}

// create_directories reports no error for a folder that is already there, so this can run before
// each write.
void EnsureFolder() {
    std::error_code ec;
    fs::create_directories(fs::path(Define::persistentAssetsPath), ec);
    if (ec) throw engine::IoError("create " + Define::persistentAssetsPath + ": " + ec.message());
}

void AppendLine(const std::string& line) {
    const std::string path = UserData::FilePath();
    // Opened for reading too because EndsWithNewline looks at the last byte. O_APPEND puts each
    // write at the end of the file, wherever lseek left the offset.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) throw engine::IoError("open " + path + ": " + ErrnoText());
    try {
        // A line cut short by a crash is closed first, so the new line stays readable.
        if (!EndsWithNewline(fd)) WriteAll(fd, "\n", path);
        WriteAll(fd, line, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

// Replaces the file with `text` through a temporary file and a rename, so a crash leaves either
// the old file or the new one, never a half-written store.
void ReplaceFile(const std::string& path, const std::string& text) {
    // The temporary file sits beside the target because rename can't move a file to another file
    // system. One left over from an earlier crash is emptied by O_TRUNC.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw engine::IoError("open " + tmp + ": " + ErrnoText());
    try {
        WriteAll(fd, text, tmp);
        // The data must reach the disk before the rename, or a power cut could leave the final
        // name on an empty or partial file.
        if (::fsync(fd) != 0) throw engine::IoError("sync " + tmp + ": " + ErrnoText());
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        // unlink may change errno, so the reason for the failed rename is saved first.
        const std::string err = ErrnoText();
        ::unlink(tmp.c_str());
        throw engine::IoError("rename " + tmp + ": " + err);
    }
}

// Returns a view into s, so the text behind it must outlive the result. The number getters need it
// because from_chars doesn't skip leading blanks and they refuse text left over after the number.
std::string_view Trim(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Marked noreturn so that GetBool may end with this call and no return value.
[[noreturn]] void ThrowFormat(const std::string& key, const std::string& text, const char* type) {
    throw engine::FormatError("UserData: value of \"" + key + "\" is not " + type + ": \"" +
                                  text + "\"");
}

// --- reader of the table-constructor text -----------------------------------------------------

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // Skips blanks and comments before testing, so after a false result pos() is the first byte of
    // the next entry. Parse relies on that for the start of its error excerpts.
    bool AtEnd() {
        SkipSpace();
        return p_ >= s_.size();
    }
    std::size_t pos() const { return p_; }

    // One `["key"]=value` entry and its separator. Throws std::runtime_error on bad text.
    std::pair<std::string, std::optional<std::string>> Entry() {
        // Stops right after the value and leaves the separator to Separator(). On a throw p_ stays
        // at the failing byte, and SkipLine searches from there.
        SkipSpace();
        Expect('[');
        SkipSpace();
        std::string key = String();
        SkipSpace();
        Expect(']');
        SkipSpace();
        Expect('=');
        SkipSpace();
        std::optional<std::string> value;
        // nil counts only as a whole word: nil, is a deletion, while nilly falls through to
        // String() and fails with "string expected".
        if (s_.substr(p_, 3) == "nil" && !IsNameChar(p_ + 3)) {
            p_ += 3;
        } else {
            value = String();
        }
        return {std::move(key), std::move(value)};
    }

    // The separator after an entry; only the last entry of the text may go without one.
    bool Separator() {
        // On false p_ is already past the blanks and stands on the byte that should have been a
        // separator, so reading can go on from it.
        SkipSpace();
        if (p_ < s_.size() && (s_[p_] == ',' || s_[p_] == ';')) {
            ++p_;
            return true;
        }
        return p_ >= s_.size();
    }

    // After a bad entry: continue at the next line, where the next entry starts.
    bool SkipLine() {
        const std::size_t nl = s_.find('\n', p_);
        if (nl == std::string_view::npos) {
            p_ = s_.size();
            return false;
        }
        p_ = nl + 1;
        return true;
    }

    void Seek(std::size_t p) { p_ = p; }

private:
    // A position past the end is not a name character, so a nil that ends the text is accepted.
    bool IsNameChar(std::size_t i) const {
        if (i >= s_.size()) return false;
        const unsigned char c = static_cast<unsigned char>(s_[i]);
        return std::isalnum(c) || c == '_';
    }
    [[noreturn]] void Fail(const char* what) { throw std::runtime_error(what); }
    void Expect(char c) {
        if (p_ >= s_.size() || s_[p_] != c) {
            char msg[] = "'?' expected";
            // Puts the wanted character in place of the question mark, giving for example '='
            // expected.
            msg[1] = c;
            throw std::runtime_error(msg);
        }
        ++p_;
    }
    void SkipSpace() {
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++p_;
            } else if (c == '-' && p_ + 1 < s_.size() && s_[p_ + 1] == '-') {
                // A Lua line comment.
                const std::size_t nl = s_.find('\n', p_);
                // Stops on the newline, which the loop then takes as a blank. A comment without
                // one runs to the end of the text.
                p_ = nl == std::string_view::npos ? s_.size() : nl;
            } else {
                break;
            }
        }
    }
    // The value of a hexadecimal digit, or -1 for another character; callers use the sign as the
    // test for a digit.
    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // The first byte carries the length mark and the top bits, each later byte six more bits.
    // 0x20AC takes the three-byte form: 0x20AC >> 12 is 2, giving E2, and the next two groups of
    // six bits give 82 and AC.
    static void AppendUtf8(std::string& out, unsigned long cp) {
        // Lua's \u{} accepts values up to 2^31 with the old extended UTF-8 forms.
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x200000) {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x4000000) {
            out += static_cast<char>(0xF8 | (cp >> 24));
            out += static_cast<char>(0x80 | ((cp >> 18) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xFC | (cp >> 30));
            out += static_cast<char>(0x80 | ((cp >> 24) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 18) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // A short Lua string literal in double or single quotes, with every Lua escape.
    std::string String() {
        if (p_ >= s_.size() || (s_[p_] != '"' && s_[p_] != '\'')) Fail("string expected");
        const char quote = s_[p_++];
        std::string out;
        while (true) {
            if (p_ >= s_.size()) Fail("unfinished string");
            const char c = s_[p_];
            if (c == quote) {
                ++p_;
                return out;
            }
            // p_ is left on the line break, so SkipLine ends right behind it and the entry on the
            // next line is not lost.
            if (c == '\n' || c == '\r') Fail("unfinished string");
            if (c != '\\') {
                // Copy the run of plain bytes at once.
                std::size_t q = p_ + 1;
                while (q < s_.size() && s_[q] != quote && s_[q] != '\\' && s_[q] != '\n' && s_[q] != '\r') ++q;
                out.append(s_.data() + p_, q - p_);
                p_ = q;
                continue;
            }
            ++p_;
            if (p_ >= s_.size()) Fail("unfinished string");
            // p_ now stands past the escape letter, so the cases below look at what follows it.
            const char e = s_[p_++];
            switch (e) {
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'v': out += '\v'; break;
                case '\\': out += '\\'; break;
                case '"': out += '"'; break;
                case '\'': out += '\''; break;
                case '\n':
                case '\r': {
                    out += '\n';
                    // \r\n and \n\r count as one line break.
                    if (p_ < s_.size() && (s_[p_] == '\n' || s_[p_] == '\r') && s_[p_] != e) ++p_;
                    break;
                }
                case 'x': {
                    if (p_ + 2 > s_.size()) Fail("hexadecimal digit expected");
                    // The length test above makes both digits readable. \x41 gives 4 * 16 + 1 =
                    // 65, the letter A.
                    const int h = Hex(s_[p_]), l = Hex(s_[p_ + 1]);
                    if (h < 0 || l < 0) Fail("hexadecimal digit expected");
                    out += static_cast<char>(h * 16 + l);
                    p_ += 2;
                    break;
                }
                // Drops the blanks and line breaks that follow and adds nothing to the string.
                case 'z': {
                    while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
                    break;
                }
                case 'u': {
                    if (p_ >= s_.size() || s_[p_] != '{') Fail("missing '{' in \\u{xxxx}");
                    ++p_;
                    unsigned long cp = 0;
                    int digits = 0;
                    while (p_ < s_.size() && Hex(s_[p_]) >= 0) {
                        cp = cp * 16 + static_cast<unsigned long>(Hex(s_[p_]));
                        if (cp > 0x7FFFFFFFul) Fail("UTF-8 value too large");
                        ++p_;
                        ++digits;
                    }
                    if (digits == 0 || p_ >= s_.size() || s_[p_] != '}') Fail("bad \\u{xxxx}");
                    ++p_;
                    AppendUtf8(out, cp);
                    break;
                }
                default: {
                    if (e >= '0' && e <= '9') {
                        // Takes one to three decimal digits: \0651 is byte 65 followed by the
                        // character 1, and \300 fails because it doesn't fit a byte.
                        int v = e - '0';
                        for (int i = 0; i < 2 && p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9'; ++i) {
                            v = v * 10 + (s_[p_++] - '0');
                        }
                        if (v > 255) Fail("decimal escape too large");
                        out += static_cast<char>(v);
                    } else {
                        Fail("invalid escape sequence");
                    }
                }
            }
        }
    }

    std::string_view s_;
    std::size_t p_ = 0;
};

}  // namespace

// Line breaks become escapes, so an entry takes exactly one line of the file, which the line-wise
// recovery in Parse depends on. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text as it
// is.
std::string UserData::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Byte 1 followed by the character 2 becomes \0012 and reads back as those two
                // characters; the short form \12 would read back as byte 12.
                if (c < 0x20 || c == 0x7F) {
                    // Three digits always, so a digit that follows is not read into the escape.
                    char buf[5] = {'\\', static_cast<char>('0' + c / 100),
                                   static_cast<char>('0' + c / 10 % 10), static_cast<char>('0' + c % 10), 0};
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

// Key a"b with value 1 gives ["a\"b"]="1", and a newline.
std::string UserData::AssignmentLine(std::string_view key, std::string_view value) {
    std::string line = "[\"";
    line += Escape(key);
    line += "\"]=\"";
    line += Escape(value);
    line += "\",\n";
    return line;
}

// nil stands without quotes here, which is how the reader tells a deletion from a string.
std::string UserData::DeletionLine(std::string_view key) {
    std::string line = "[\"";
    line += Escape(key);
    line += "\"]=nil,\n";
    return line;
}

// Returns the entries in file order with duplicates and deletions still in it; Init does the
// merging. Bad text doesn't throw, it is described in error and skipped.
UserData::ParseResult UserData::Parse(std::string_view text) {
    ParseResult result;
    // A byte-order mark is not ours, but an editor may have added one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Reader r(text);
    std::size_t line = 1;
    std::size_t lineCounted = 0;
    // Counts on from where the last call stopped, so the text is scanned once in total. This works
    // because the offsets asked for never go backwards.
    auto lineAt = [&](std::size_t p) {
        for (; lineCounted < p && lineCounted < text.size(); ++lineCounted) {
            if (text[lineCounted] == '\n') ++line;
        }
        return line;
    };
    while (!r.AtEnd()) {
        const std::size_t start = r.pos();
        // Joins several problems with "; ". The excerpt is cut to 60 bytes and then escaped, so a
        // dropped line break can't split the message.
        auto note = [&](std::size_t at, const char* what, std::string_view dropped) {
            if (!result.error.empty()) result.error += "; ";
            result.error += "line " + std::to_string(lineAt(at)) + ": " + what;
            if (!dropped.empty()) result.error += " (dropped \"" + Escape(dropped.substr(0, 60)) + "\")";
        };
        try {
            result.entries.push_back(r.Entry());
        } catch (const std::runtime_error& e) {
            const std::size_t at = r.pos();
            r.Seek(at);
            // A line cut off as ["a"]="hel fails at its line break, and reading resumes with the
            // entry on the next line. The message names the line where the bad entry began.
            const bool more = r.SkipLine();
            note(start, e.what(), text.substr(start, r.pos() - start));
            if (!more) break;
            continue;
        }
        // A complete entry is kept even when its separator is missing; reading goes on there.
        if (!r.Separator()) note(r.pos(), "',' expected", {});
        // The offset behind the last accepted entry and its separator, counted after a byte-order
        // mark. Bad text at the end doesn't move it.
        result.consumed = r.pos();
    }
    return result;
}

// The two parts are joined without a separator, so persistentAssetsPath has to end in one.
// EnsureInitialized comes first because the path is read right after it.
std::string UserData::FilePath() {
    Define::EnsureInitialized();
    return Define::persistentAssetsPath + userDataFile;
}

// Replaces what is in memory with what the file holds. The map is cleared first, so a missing file
// gives an empty store and a throw on the way leaves it empty too.
void UserData::Init() {
    dataDict.clear();
    const std::string path = FilePath();
    std::error_code ec;
    // Without a file nothing is written either; the first setter creates it.
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::IoError("open " + path + ": " + ErrnoText());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();

    ParseResult parsed = Parse(text);
    std::map<std::string, std::string> values;
    // Replays the log in order, so the last line for a key wins: a=1, a=2, b=3, b=nil leaves only
    // a=2.
    for (auto& [key, value] : parsed.entries) {
        if (value) {
            values[key] = std::move(*value);
        } else {
            values.erase(key);
        }
    }
    if (!parsed.error.empty()) {
        // The damaged original is kept beside the store, so what could not be read is not gone.
        ReplaceFile(path + ".bad", text);
        Debugger::LogError(std::string("userData: kept ") + std::to_string(values.size()) +
                           " keys, unreadable text dropped (original saved as " + userDataFile + ".bad): " +
                           parsed.error);
    }
    // Reached only once the damaged text, if there was some, has been copied. If that copy fails,
    // the throw leaves the store file as it was.
    dataDict = std::move(values);

    std::string compact;
    // Deleted keys were erased above, so their old lines vanish from the file here.
    for (const auto& [key, value] : dataDict) compact += AssignmentLine(key, value);
    ReplaceFile(path, compact);
}

// All setters, DeleteKey and the defaults stored by getters end up here, so a change made here
// affects every kind of write.
void UserData::SetString(const std::string& key, const std::string& value) {
    dataDict[key] = value;
    EnsureFolder();
    // The text nil is the deletion mark, so storing it as a plain string deletes the key.
    AppendLine(value == "nil" ? DeletionLine(key) : AssignmentLine(key, value));
}

void UserData::SetInt(const std::string& key, int value) { SetString(key, engine::ToText(value)); }

void UserData::SetFloat(const std::string& key, float value) {
    // The shortest text that reads back as the same float (0.1f is "0.1").
    char buf[32];
    // to_chars ignores the locale, so the decimal mark is a point as from_chars in GetFloat
    // expects. The shortest form of a float is well under 32 characters.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    SetString(key, std::string(buf, r.ptr));
}

void UserData::SetBool(const std::string& key, bool value) { SetString(key, value ? "True" : "False"); }

// A key deleted since Init is still in the map with the value nil, so finding it is not enough.
bool UserData::HasKey(const std::string& key) {
    auto it = dataDict.find(key);
    return it != dataDict.end() && it->second != "nil";
}

// Reading a missing key writes to the file. Once HasKey has said yes, dataDict[key] can't insert a
// new entry.
std::string UserData::GetString(const std::string& key, const std::string& defaultValue) {
    if (HasKey(key)) return dataDict[key];
    SetString(key, defaultValue);
    return defaultValue;
}

int UserData::GetInt(const std::string& key, int defaultValue) {
    if (!HasKey(key)) {
        SetInt(key, defaultValue);
        return defaultValue;
    }
    const std::string& text = dataDict[key];
    std::string_view s = Trim(text);
    // from_chars refuses a leading plus, so it is removed: +5 reads as 5. The plus in +-5 stays
    // and makes the text fail, as does a plus alone.
    if (!s.empty() && s.front() == '+' && s.size() > 1 && s[1] != '-') s.remove_prefix(1);
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number and fit an int: an empty text, 12abc and 2147483648 all
    // throw, and the stored value stays as it is.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) ThrowFormat(key, text, "an int");
    return v;
}

// Follows GetInt step by step, with exponents such as 1e+10 accepted as well.
float UserData::GetFloat(const std::string& key, float defaultValue) {
    if (!HasKey(key)) {
        SetFloat(key, defaultValue);
        return defaultValue;
    }
    const std::string& text = dataDict[key];
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+' && s.size() > 1 && s[1] != '-') s.remove_prefix(1);
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) ThrowFormat(key, text, "a float");
    return v;
}

bool UserData::GetBool(const std::string& key, bool defaultValue) {
    if (!HasKey(key)) {
        SetBool(key, defaultValue);
        return defaultValue;
    }
    const std::string& text = dataDict[key];
    const std::string_view s = Trim(text);
    // Lowers only the first argument, so the second must be given in lower case. This lets the
    // True and False written by SetBool match.
    auto equalsNoCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
        }
        return true;
    };
    if (equalsNoCase(s, "true")) return true;
    if (equalsNoCase(s, "false")) return false;
    ThrowFormat(key, text, "a bool");
}

// Leaves the key in the map marked as nil until the next Init.
void UserData::DeleteKey(const std::string& key) { SetString(key, "nil"); }

// The count includes keys deleted since Init, as they are still in the map.
void UserData::Print() {
    Debugger::Log(engine::Format("UserData.dataDict: map of {0} keys", dataDict.size()));
}

// Works on the live store: Lan ends up deleted, while strValue, boolKey, intKey and floatKey stay
// in the file. After the first line, which depends on what was stored, HasKey should log true and
// then false.
void UserData::Test() {
    Debugger::Log(std::string("Has key Lan:") + engine::ToText(HasKey("Lan")));
    SetBool("Lan", true);
    Debugger::Log(std::string("Has key Lan:") + engine::ToText(HasKey("Lan")));
    Debugger::Log(std::string("Get key Lan:") + engine::ToText(GetBool("Lan", false)));
    DeleteKey("Lan");
    Debugger::Log(std::string("delete key, Has key Lan:") + engine::ToText(HasKey("Lan")));
    SetString("strValue", "str");
    SetBool("boolKey", true);
    SetInt("intKey", 1);
    SetFloat("floatKey", 0.1f);
    Print();
}

}  // namespace vorne
