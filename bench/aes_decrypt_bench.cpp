// AESEncrypt.Decrypt of a 64 MiB tagged file beside a raw EVP AES-256-ECB decrypt of the same
// ciphertext into a buffer allocated once. Decrypt works in its input's storage, so each
// iteration gets a fresh copy of the input outside the timed region.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

#include "content/formats/aes_encrypt.h"
#include "content/formats/content_keys.h"

namespace {

using vorne::GameEngine::AESEncrypt;
constexpr std::size_t kSize = 64u << 20;

const AESEncrypt::Bytes& Tagged() {
    static const AESEncrypt::Bytes t = [] {
        AESEncrypt::Bytes plain(kSize);
        std::mt19937 rng(2);
        for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
        return AESEncrypt::EncryptInEditor(std::move(plain));
    }();
    return t;
}

void BM_AesEncryptDecrypt(benchmark::State& state) {
    const auto& tagged = Tagged();
    AESEncrypt::Bytes input;
    for (auto _ : state) {
        state.PauseTiming();
        input = tagged;
        state.ResumeTiming();
        AESEncrypt::Bytes plain = AESEncrypt::Decrypt(std::move(input));
        benchmark::DoNotOptimize(plain.data());
        input = std::move(plain);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_RawEvpDecryptBaseline(benchmark::State& state) {
    const auto& tagged = Tagged();
    const std::string key = vorne::ContentKeys::AesKey();
    std::vector<unsigned char> out(tagged.size());
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
        int n1 = 0, n2 = 0;
        EVP_DecryptUpdate(ctx, out.data(), &n1, tagged.data() + 6, static_cast<int>(tagged.size() - 6));
        EVP_DecryptFinal_ex(ctx, out.data() + n1, &n2);
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

}  // namespace

BENCHMARK(BM_AesEncryptDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawEvpDecryptBaseline)->Unit(benchmark::kMillisecond);
