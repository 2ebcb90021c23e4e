/*
 * Encrypts and decrypts content with AES-256 under the key from ContentKeys, and marks encrypted
 * data with a short plain tag in front. EncryptInEditor writes tag plus ciphertext, and Decrypt
 * reverses it. Encrypt alone adds no tag, and Decrypt passes untagged data through, so its output
 * needs the tag before Decrypt will process it. Both directions get a fresh context from
 * NewCipher, so no cipher state carries over between calls.
 */
#include "content/formats/aes_encrypt.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

#include "content/formats/content_keys.h"

namespace vorne::GameEngine {

const std::string AESEncrypt::AES_HEAD = "Morvex";

std::string AESEncrypt::PUBLIC_KEY() { return ContentKeys::AesKey(); }
std::string AESEncrypt::IV() { return ContentKeys::AesIv(); }
std::string AESEncrypt::GetHeadTag() { return AES_HEAD; }

namespace {

// Must equal the length of AES_HEAD, since HasHead compares and Decrypt skips exactly this many
// bytes.
constexpr std::size_t kHead = 6;
constexpr std::size_t kBlock = 16;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

Ctx NewCipher(bool encrypt) {
    const std::string key = ContentKeys::AesKey();
    const std::string iv = ContentKeys::AesIv();
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CipherError("cannot create the AES cipher");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    // The key is passed without a length and AES-256 reads 32 bytes, so AesKey() must supply at
    // least that many. The context keeps its own key schedule, so the local strings may go
    // afterwards. Padding stays at the EVP default, on, which the size checks and the final calls
    // rely on.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, v, encrypt ? 1 : 0) != 1) {
        throw CipherError("cannot initialise the AES cipher");
    }
    return ctx;
}

}  // namespace

bool AESEncrypt::HasHead(const Bytes& bytes) {
    // The size test comes first so that memcmp cannot read past a short input.
    return bytes.size() >= kHead && std::memcmp(bytes.data(), AES_HEAD.data(), kHead) == 0;
}

AESEncrypt::Bytes AESEncrypt::Decrypt(Bytes bytes) {
    // Applies to untagged input too: five plain bytes throw, while six or more without the tag
    // come back unchanged.
    if (bytes.size() < kHead) throw OutOfRangeError("the input is shorter than the AES tag");
    if (!HasHead(bytes)) return bytes;
    const std::size_t cipher_len = bytes.size() - kHead;
    // Padding adds 1 to 16 bytes, so even empty plain text encrypts to one full block and a valid
    // ciphertext is never empty.
    if (cipher_len == 0 || cipher_len % kBlock != 0) {
        throw CipherError("the AES ciphertext length is not a positive multiple of 16");
    }
    Ctx ctx = NewCipher(false);
    // Decrypt in place: the plain text lands kHead bytes before the ciphertext it comes from.
    // The cipher may not write into a range that partially overlaps its input, so each slice
    // goes through a small cache-resident buffer; the writes never overtake unread input.
    constexpr std::size_t kSlice = 4096;
    // The extra block leaves room for one held back from the slice before. Decryption keeps the
    // last block until the final call, because it may be padding: of 32 ciphertext bytes, the
    // update yields 16 and the final call 0 to 15 more.
    unsigned char scratch[kSlice + kBlock];
    unsigned char* base = bytes.data();
    std::size_t in = kHead, out = 0;
    while (in < bytes.size()) {
        const std::size_t n = std::min(kSlice, bytes.size() - in);
        int written = 0;
        if (EVP_DecryptUpdate(ctx.get(), scratch, &written, base + in, static_cast<int>(n)) != 1) {
            throw CipherError("AES decryption failed");
        }
        std::memcpy(base + out, scratch, static_cast<std::size_t>(written));
        out += static_cast<std::size_t>(written);
        in += n;
    }
    int written = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), scratch, &written) != 1) {
        throw CipherError("bad AES padding");
    }
    std::memcpy(base + out, scratch, static_cast<std::size_t>(written));
    out += static_cast<std::size_t>(written);
    bytes.resize(out);
    return bytes;
}

AESEncrypt::Bytes AESEncrypt::Encrypt(const Bytes& bytes) {
    Ctx ctx = NewCipher(true);
    // Padding adds at most one block, so this is always enough: 20 bytes get a buffer of 36, of
    // which 32 are used.
    Bytes out(bytes.size() + kBlock);
    int n1 = 0, n2 = 0;
    // EVP takes int lengths: feed large inputs in slices.
    std::size_t in = 0, pos = 0;
    constexpr std::size_t kSlice = std::size_t{1} << 30;
    while (in < bytes.size()) {
        const std::size_t n = std::min(kSlice, bytes.size() - in);
        if (EVP_EncryptUpdate(ctx.get(), out.data() + pos, &n1, bytes.data() + in, static_cast<int>(n)) != 1) {
            throw CipherError("AES encryption failed");
        }
        pos += static_cast<std::size_t>(n1);
        in += n;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + pos, &n2) != 1) throw CipherError("AES encryption failed");
    out.resize(pos + static_cast<std::size_t>(n2));
    return out;
}

AESEncrypt::Bytes AESEncrypt::EncryptInEditor(Bytes bytes) {
    // Tagged input is returned as it is, so a second run does not encrypt twice.
    if (HasHead(bytes)) return bytes;
    Bytes cipher = Encrypt(bytes);
    Bytes out;
    out.reserve(kHead + cipher.size());
    out.insert(out.end(), AES_HEAD.begin(), AES_HEAD.end());
    out.insert(out.end(), cipher.begin(), cipher.end());
    return out;
}

}  // namespace vorne::GameEngine
