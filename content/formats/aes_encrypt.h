#pragma once
// The tagged AES file: the 6 ASCII bytes "Morvex", then AES-256 ECB ciphertext with PKCS#7
// padding. The key and vector come from ContentKeys on every call.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/exception.h"

namespace vorne::GameEngine {

// Raised for ciphertext that cannot be decrypted (length, padding) or a cipher that fails.
class CipherError : public engine::Exception {
    using engine::Exception::Exception;
};

// Raised for an input shorter than the tag.
class OutOfRangeError : public engine::ArgumentError {
    using engine::ArgumentError::ArgumentError;
};

class AESEncrypt {
public:
    using Bytes = std::vector<std::uint8_t>;

    static const std::string AES_HEAD;  // "Morvex"
    static std::string PUBLIC_KEY();    // 32 ASCII characters: the AES-256 key (a setting)
    static std::string IV();            // 16 ASCII characters (a setting; unused by ECB)

    AESEncrypt() = default;

    // Untagged input comes back as the very same buffer (moved through, not copied). Tagged input
    // is decrypted in its own storage and returned. Throws OutOfRangeError for fewer
    // than 6 bytes and CipherError for bad ciphertext.
    static Bytes Decrypt(Bytes bytes);
    // Ciphertext of the whole input, without the tag.
    static Bytes Encrypt(const Bytes& bytes);
    // The tag followed by Encrypt(bytes); input that already carries the tag comes back as it is.
    static Bytes EncryptInEditor(Bytes bytes);
    static std::string GetHeadTag();

    static bool HasHead(const Bytes& bytes);
};

}  // namespace vorne::GameEngine
