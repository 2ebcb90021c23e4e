// File digest of FileHelper against a bare OpenSSL read loop and the system's md5sum, over the
// same 256 MiB file in a temporary folder (written once, removed at exit).
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/files/file_helper.h"

namespace {

// Digests one large file of pseudo-random bytes in three ways and reports each as bytes per
// second. File() writes the file on its first call, and the benchmarks make that call before their
// loops, so the writing is not timed. The two in-process digests run in this thread's calls, while
// md5sum is started anew for every iteration. The check is registered first and compares the three
// results as lower-case hex text.
constexpr std::size_t kFileSize = std::size_t{256} << 20;

// Owns the folder and the file in it for the life of the process. The process id in the folder
// name keeps two runs at the same time apart.
class BigFile {
public:
    BigFile() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("vorne-md5-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "big.bin").string();
        // Closed when the constructor ends, so all buffered bytes are handed to the system before
        // path() can be used.
        std::ofstream out(path_, std::ios::binary);
        std::mt19937_64 rng(42);
        std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
        // Each round writes 131072 words of 8 bytes, 1 MiB, so the file is complete after exactly
        // 256 rounds with no remainder.
        for (std::size_t written = 0; written < kFileSize; written += block.size() * 8) {
            for (auto& w : block) w = rng();
            out.write(reinterpret_cast<const char*>(block.data()),
                      static_cast<std::streamsize>(block.size() * 8));
        }
    }
    ~BigFile() {
        // With an error code remove_all reports failure instead of throwing a filesystem error,
        // which would end the process if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

const BigFile& File() {
    static BigFile file;
    return file;
}

// Gives the digest as 32 hex digits, or an empty string if the file cannot be opened.
std::string PlainOpenSsl(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    // 64 KiB per read, so the whole file takes 4096 reads when each one fills the buffer.
    std::vector<unsigned char> buf(1 << 16);
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0) EVP_DigestUpdate(ctx, buf.data(), static_cast<std::size_t>(n));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_DigestFinal_ex(ctx, digest, &size);
    EVP_MD_CTX_free(ctx);
    ::close(fd);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        // The high half of the byte comes first: 0x3c gives '3' and then 'c', the order md5sum
        // prints.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileSize));
}

void BM_FileHelperGetMD5Hash(benchmark::State& state) {
    const auto& path = File().path();
    for (auto _ : state) {
        auto digest = vorne::FileHelper::GetMD5Hash(path);
        benchmark::DoNotOptimize(digest);
    }
    SetBytes(state);
}

void BM_BaselineOpenSslReadLoop(benchmark::State& state) {
    const auto& path = File().path();
    for (auto _ : state) {
        auto digest = PlainOpenSsl(path);
        benchmark::DoNotOptimize(digest);
    }
    SetBytes(state);
}

void BM_BaselineMd5sum(benchmark::State& state) {
    // popen hands the command to a shell, so the quotes keep a path with spaces in one piece.
    // Starting the shell is part of the measured time.
    const std::string command = "md5sum '" + File().path() + "'";
    for (auto _ : state) {
        // The pipe is closed at the end of each iteration, and pclose waits for the child, so a
        // whole run of the program is timed.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
        if (!pipe) {
            state.SkipWithError("md5sum could not be started");
            break;
        }
        char line[256] = {};
        const bool ok = std::fgets(line, sizeof line, pipe.get()) != nullptr;
        benchmark::DoNotOptimize(ok);
    }
    SetBytes(state);
}

std::string Md5sum(const std::string& path) {
    const std::string command = "md5sum '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    char line[256] = {};
    if (!pipe || !std::fgets(line, sizeof line, pipe.get())) return {};
    // The line holds the digest, a separator and the path; an MD5 digest takes the first 32
    // characters.
    return std::string(line).substr(0, 32);
}

// All three digests must agree before any figure means anything.
void BM_CheckDigestsAgree(benchmark::State& state) {
    // A missing result becomes an empty string, so it can be compared with the other two.
    const auto ours = vorne::FileHelper::GetMD5Hash(File().path()).value_or("");
    const auto plain = PlainOpenSsl(File().path());
    const auto tool = Md5sum(File().path());
    // The digests are computed before this loop, which is there because the library expects the
    // state to be iterated.
    for (auto _ : state) benchmark::DoNotOptimize(ours);
    // The test for empty is needed because the other two also return empty text on failure, and
    // three failures would otherwise count as agreement.
    if (ours.empty() || ours != plain || ours != tool) state.SkipWithError("digests differ");
    state.SetLabel(ours);
}

}  // namespace

BENCHMARK(BM_CheckDigestsAgree)->Iterations(1);
// Wall time for all three: md5sum runs in a child process, so this process's CPU time says
// nothing about it.
BENCHMARK(BM_FileHelperGetMD5Hash)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BaselineOpenSslReadLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BaselineMd5sum)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
