// XCModJSON decode and encode of a 1 MiB document beside nlohmann-json on the same document.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/util/xc_mod_json.h"

namespace {

// A deterministic document of about 1 MiB: records with texts (some non-ASCII and escaped),
// integers, fractions, booleans, nulls and small nested arrays.
const std::string& Document() {
    // Built once, on first use, so both libraries work on identical bytes and later calls cost no
    // generation time.
    static const std::string doc = [] {
        std::string s = "[";
        unsigned seed = 12345;
        // A linear congruential generator: unsigned overflow wraps by definition, and bits 16 to
        // 30 form the result, 0 to 32767. With a 32-bit unsigned, the first draw from seed 12345
        // is 21468.
        auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 0x7FFF;
        };
        // The size is checked between records, so the text ends on a whole record, slightly past 1
        // MiB.
        for (int i = 0; s.size() < (1u << 20); ++i) {
            if (i) s += ",";
            // The order of the next() calls within this expression is left to the compiler, so
            // which draw lands in which field can vary between builds. Fractions are not padded: a
            // draw of 5 gives ".5", not ".05".
            s += "{\"id\":" + std::to_string(i) + ",\"name\":\"item_" + std::to_string(next()) +
                 "\",\"title\":\"\xE5\x89\x91 \\\"sword\\\" of " + std::to_string(next()) + "\",\"price\":" +
                 std::to_string(next()) + "." + std::to_string(next() % 100) + ",\"rare\":" +
                 (next() % 2 ? "true" : "false") + ",\"owner\":null,\"tags\":[\"a\",\"bb\",\"ccc\"],\"pos\":[" +
                 std::to_string(next() % 1000) + "," + std::to_string(next() % 1000) + ",-" +
                 std::to_string(next() % 1000) + "]}";
        }
        s += "]";
        return s;
    }();
    return doc;
}

void BM_XCModJSONDecode1MiB(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        // The decoded value is destroyed at the end of each pass, so freeing the tree is part of
        // the time, as in the baseline.
        auto v = vorne::XCModJSON::jsonDecode(doc);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_XCModJSONDecode1MiB)->Unit(benchmark::kMillisecond);

void BM_Baseline_NlohmannParse1MiB(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        auto v = nlohmann::json::parse(doc);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_Baseline_NlohmannParse1MiB)->Unit(benchmark::kMillisecond);

void BM_XCModJSONEncode1MiB(benchmark::State& state) {
    // Decoding happens before the loop, so only encoding is timed.
    const auto value = vorne::XCModJSON::jsonDecode(Document());
    for (auto _ : state) {
        auto text = vorne::XCModJSON::jsonEncode(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_XCModJSONEncode1MiB)->Unit(benchmark::kMillisecond);

void BM_Baseline_NlohmannDump1MiB(benchmark::State& state) {
    const auto value = nlohmann::json::parse(Document());
    for (auto _ : state) {
        // An indent of -1 selects the compact form without line breaks, which leaves the indent
        // character unused.
        auto text = value.dump(-1, ' ', true);  // non-ASCII escaped, as ours is
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Baseline_NlohmannDump1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
