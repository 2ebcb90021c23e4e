/*
 * Resolves three text settings, each from an override, an environment variable or a built-in
 * default, and hands out copies. Each setting lives in a function-local static, and one mutex
 * guards the changeable state of all three. The public getters and setters pick a setting and go
 * through Current or Set, which take the lock themselves, so neither may be called while it is
 * held.
 */
#include "content/formats/content_keys.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace vorne {

namespace {

struct Setting {
    Setting(const char* env, std::string_view fb, std::size_t len) : env_name(env), fallback(fb), length(len) {}
    const char* env_name;
    std::string_view fallback;
    std::size_t length;
    std::optional<std::string> from_env;  // read once
    bool env_read = false;
    std::optional<std::string> override_value;
};

// Function-local, so other translation units may read the keys during their own static set-up.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
Setting& ScrambleSetting() {
    static Setting s{"VORNE_SCRAMBLE_KEY", ContentKeys::kDefaultScrambleKey, ContentKeys::kScrambleKeyLength};
    return s;
}
Setting& AesKeySetting() {
    static Setting s{"VORNE_AES_KEY", ContentKeys::kDefaultAesKey, ContentKeys::kAesKeyLength};
    return s;
}
Setting& AesIvSetting() {
    static Setting s{"VORNE_AES_IV", ContentKeys::kDefaultAesIv, ContentKeys::kAesIvLength};
    return s;
}

std::string Current(Setting& s) {
    std::lock_guard lock(Mutex());
    if (s.override_value) return *s.override_value;
    if (!s.env_read) {
        // Marked before the result is known, so a missing or refused variable is remembered too:
        // the warning appears at most once per setting, and later changes to the environment go
        // unseen.
        s.env_read = true;
        if (const char* v = std::getenv(s.env_name); v && *v) {
            if (ContentKeys::IsValid(v, s.length)) {
                s.from_env = std::string(v);
            } else {
                // The value itself stays out of the log.
                engine::Log::Warning(engine::Format("{0} ignored: it must be {1} printable ASCII characters",
                                                    s.env_name, s.length));
            }
        }
    }
    return s.from_env ? *s.from_env : std::string(s.fallback);
}

// Checks the form before locking; a refused value leaves an earlier override in force.
bool Set(Setting& s, std::string_view value) {
    if (!ContentKeys::IsValid(value, s.length)) return false;
    std::lock_guard lock(Mutex());
    s.override_value = std::string(value);
    return true;
}

}  // namespace

bool ContentKeys::IsValid(std::string_view value, std::size_t length) {
    if (value.size() != length) return false;
    for (unsigned char c : value) {
        // Space (0x20) to tilde (0x7e) pass; tabs, DEL and the bytes of multi-byte characters
        // fail.
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

std::string ContentKeys::ScrambleKey() { return Current(ScrambleSetting()); }
std::string ContentKeys::AesKey() { return Current(AesKeySetting()); }
std::string ContentKeys::AesIv() { return Current(AesIvSetting()); }

bool ContentKeys::SetScrambleKey(std::string_view value) { return Set(ScrambleSetting(), value); }
bool ContentKeys::SetAesKey(std::string_view value) { return Set(AesKeySetting(), value); }
bool ContentKeys::SetAesIv(std::string_view value) { return Set(AesIvSetting(), value); }

// One lock covers the three resets. An environment value that was already read is kept, so the
// next getter returns it without another lookup.
void ContentKeys::ResetOverrides() {
    std::lock_guard lock(Mutex());
    ScrambleSetting().override_value.reset();
    AesKeySetting().override_value.reset();
    AesIvSetting().override_value.reset();
}

}  // namespace vorne
