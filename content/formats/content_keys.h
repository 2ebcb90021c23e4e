#pragma once
// The key settings of the protected content formats, in one place for the shell and vorne-pack.
//
//   setting                 default                              environment variable
//   scrambling key (KEY)    "vK7#qZ"                 (6 ASCII)   VORNE_SCRAMBLE_KEY
//   AES-256 key (PUBLIC_KEY) "Vorne-Content-AES-256-Key-2024!#" (32 ASCII)  VORNE_AES_KEY
//   AES vector (IV)         "VorneContentIV16"       (16 ASCII)  VORNE_AES_IV
//
// vorne-pack takes the same values and the options --scramble-key, --aes-key and --aes-iv.
// A value of the wrong length or with non-ASCII bytes is refused (logged without its value) and
// the default stays. The shell and the tool must use equal values, or content made by one cannot
// be read by the other. The values are never logged.
#include <string>
#include <string_view>

namespace vorne {

class ContentKeys {
public:
    static constexpr std::string_view kDefaultScrambleKey = "vK7#qZ";
    static constexpr std::string_view kDefaultAesKey = "Vorne-Content-AES-256-Key-2024!#";
    static constexpr std::string_view kDefaultAesIv = "VorneContentIV16";
    static constexpr std::size_t kScrambleKeyLength = 6;
    static constexpr std::size_t kAesKeyLength = 32;
    static constexpr std::size_t kAesIvLength = 16;
    static_assert(kDefaultScrambleKey.size() == kScrambleKeyLength);
    static_assert(kDefaultAesKey.size() == kAesKeyLength);
    static_assert(kDefaultAesIv.size() == kAesIvLength);

    // Current values: an explicit Set wins, then the environment (read once), then the default.
    static std::string ScrambleKey();
    static std::string AesKey();
    static std::string AesIv();

    // Overrides for tools and tests; false (and no change) for a value of the wrong form.
    static bool SetScrambleKey(std::string_view value);
    static bool SetAesKey(std::string_view value);
    static bool SetAesIv(std::string_view value);
    // Back to environment/default values.
    static void ResetOverrides();

    // True when value has exactly `length` bytes, all printable ASCII.
    static bool IsValid(std::string_view value, std::size_t length);
};

}  // namespace vorne
