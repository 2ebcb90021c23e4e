// AESEncrypt.Decrypt of outside bytes: errors are exceptions to the caller, never a crash; the
// tagged form of any input decrypts back to it.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "content/formats/aes_encrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vorne::GameEngine::AESEncrypt;
    AESEncrypt::Bytes input(data, data + size);
    if (size > 0 && (data[0] & 1)) {
        // Tag it, so the cipher path is taken.
        input.insert(input.begin(), AESEncrypt::AES_HEAD.begin(), AESEncrypt::AES_HEAD.end());
    }
    try {
        AESEncrypt::Bytes out = AESEncrypt::Decrypt(input);
        if (!AESEncrypt::HasHead(input) && out != input) __builtin_trap();
    } catch (const std::exception&) {
    }
    AESEncrypt::Bytes plain(data, data + size);
    if (AESEncrypt::HasHead(plain)) return 0;
    if (AESEncrypt::Decrypt(AESEncrypt::EncryptInEditor(plain)) != plain) __builtin_trap();
    return 0;
}
