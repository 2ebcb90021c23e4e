// The benchmarks' main: every run interleaves the benchmarks of a file at random and repeats
// each five times, so a figure and its baseline share the machine's noise instead of taking
// turns with it. A flag the caller gives (--benchmark_repetitions=1, ...) wins over the default.
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

bool Given(int argc, char** argv, const char* flag) {
    const std::size_t n = std::strlen(flag);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, n) == 0 && (argv[i][n] == '=' || argv[i][n] == '\0')) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=5";
    if (!Given(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
    if (!Given(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
