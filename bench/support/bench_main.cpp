// The benchmarks' main: every run interleaves the benchmarks of a file at random and repeats
// each five times, so a figure and its baseline share the machine's noise instead of taking
// turns with it. A flag the caller gives (--benchmark_repetitions=1, ...), or its environment
// variable (BENCHMARK_REPETITIONS=1), wins over the default.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// "--benchmark_repetitions" on the command line, or BENCHMARK_REPETITIONS in the environment.
bool Given(int argc, char** argv, const char* flag) {
    const std::size_t n = std::strlen(flag);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, n) == 0 && (argv[i][n] == '=' || argv[i][n] == '\0')) return true;
    }
    std::string variable;
    for (const char* c = flag + 2; *c; ++c) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return std::getenv(variable.c_str()) != nullptr;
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
