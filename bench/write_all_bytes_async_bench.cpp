// LuaHelper.WriteAllBytesAsync of 64 MiB (background write through a temporary file and rename,
// continuation on the main thread) against a plain open/write/close of the same bytes on the
// calling thread, into the same temporary folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "boot/lua_helper.h"
#include "engine/runtime/file_work.h"
#include "engine/runtime/main_thread.h"

namespace {

constexpr std::size_t kSize = std::size_t{64} << 20;

class Folder {
public:
    Folder() {
        path_ = std::filesystem::temp_directory_path() / ("vorne-write-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        std::mt19937_64 rng(42);
        bytes_.resize(kSize);
        for (std::size_t i = 0; i + 8 <= kSize; i += 8) {
            const std::uint64_t w = rng();
            for (int k = 0; k < 8; ++k) bytes_[i + k] = static_cast<std::uint8_t>(w >> (8 * k));
        }
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string File(const char* name) const { return (path_ / name).string(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::filesystem::path path_;
    std::vector<std::uint8_t> bytes_;
};

const Folder& TheFolder() {
    static Folder folder;
    return folder;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}

// The whole operation as a script sees it: the bytes handed over (a copy, as the binding makes
// one of the Lua string), the write, and the callback on the main thread.
void BM_WriteAllBytesAsync(benchmark::State& state) {
    const std::string path = TheFolder().File("async.bin");
    for (auto _ : state) {
        bool called = false;
        vorne::LuaHelper::WriteAllBytesAsync(path, TheFolder().bytes(),
                                             [&](const std::string&, const auto&) { called = true; });
        engine::FileWork::WaitIdle(120.0);
        engine::MainThread::Drain();
        if (!called) {
            state.SkipWithError("the write did not call back");
            break;
        }
    }
    SetBytes(state);
}

void BM_BaselinePlainWrite(benchmark::State& state) {
    const std::string path = TheFolder().File("plain.bin");
    const auto& bytes = TheFolder().bytes();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        std::size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (fd >= 0) ::close(fd);
        if (done != bytes.size()) {
            state.SkipWithError("the plain write failed");
            break;
        }
    }
    SetBytes(state);
}

}  // namespace

// Wall time: the asynchronous write's work happens on the writer thread.
BENCHMARK(BM_WriteAllBytesAsync)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_BaselinePlainWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
