// MP3 encoding of 60 s of 16 kHz mono speech-like audio at the voice recorder's settings (LAME,
// average bit rate preset 16), beside the command-line encoder `lame --preset 16` on the same WAV
// file. The lame figure is a whole run of the program (start, read the WAV, encode, write the
// file), so ours is measured both in memory and with the WAV read from and the MP3 written to
// files. Without /usr/bin/lame its figure is skipped with a message. Target: at most 1.2x lame.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/microphone.h"
#include "engine/audio/wav.h"
#include "platform/media/mp3_writer.h"

extern char** environ;

namespace {

constexpr int kRate = 16000;
constexpr int kSeconds = 60;
constexpr const char* kLame = "/usr/bin/lame";

struct Speech {
    std::vector<std::uint8_t> wav;
    std::filesystem::path folder;
    std::string wavPath;
};

const Speech& TheSpeech() {
    static const Speech speech = [] {
        std::vector<float> samples(static_cast<std::size_t>(kRate) * kSeconds);
        engine::SpeechLikeSource(0.6f)(samples, 0, kRate, 1);
        Speech s;
        s.wav = engine::BuildWav16(samples, 1, kRate);
        s.folder = std::filesystem::temp_directory_path() / ("vorne_mp3_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(s.folder);
        s.wavPath = (s.folder / "speech.wav").string();
        std::ofstream(s.wavPath, std::ios::binary).write(reinterpret_cast<const char*>(s.wav.data()),
                                                        static_cast<std::streamsize>(s.wav.size()));
        return s;
    }();
    return speech;
}

void BM_WaveToMp3InMemory(benchmark::State& state) {
    const Speech& s = TheSpeech();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto mp3 = vorne::WaveToMp3(s.wav, vorne::LAMEPreset::ABR_16);
        if (!mp3) state.SkipWithError("encoding failed");
        bytes = mp3 ? mp3->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["mp3_bytes"] = double(bytes);
    state.counters["audio_seconds"] = kSeconds;
}
BENCHMARK(BM_WaveToMp3InMemory)->Unit(benchmark::kMillisecond);

void BM_WaveToMp3FileToFile(benchmark::State& state) {
    const Speech& s = TheSpeech();
    const std::string out = (s.folder / "ours.mp3").string();
    for (auto _ : state) {
        std::ifstream in(s.wavPath, std::ios::binary);
        const std::vector<std::uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto mp3 = vorne::WaveToMp3(wav, vorne::LAMEPreset::ABR_16);
        std::FILE* f = std::fopen(out.c_str(), "wb");
        if (!mp3 || !f || std::fwrite(mp3->data(), 1, mp3->size(), f) != mp3->size()) state.SkipWithError("failed");
        if (f) std::fclose(f);
    }
}
BENCHMARK(BM_WaveToMp3FileToFile)->Unit(benchmark::kMillisecond);

// Baseline: lame on the same WAV with the same preset (its defaults otherwise, as ours).
void BM_LameCommandLine(benchmark::State& state) {
    if (::access(kLame, X_OK) != 0) {
        state.SkipWithError("lame not installed (/usr/bin/lame, Debian package lame)");
        return;
    }
    const Speech& s = TheSpeech();
    const std::string out = (s.folder / "lame.mp3").string();
    std::string a0 = kLame, a1 = "--quiet", a2 = "--preset", a3 = "16", a4 = s.wavPath, a5 = out;
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, kLame, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("lame did not start");
            return;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("lame failed");
            return;
        }
    }
    std::error_code ec;
    state.counters["mp3_bytes"] = double(std::filesystem::file_size(out, ec));
}
BENCHMARK(BM_LameCommandLine)->Unit(benchmark::kMillisecond);

}  // namespace
