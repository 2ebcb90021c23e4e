// The shell's whole script surface against tests/golden/script_surface.txt, so every change of
// it shows in review. After an intended change, regenerate the file:
//   VORNE_UPDATE_GOLDEN=1 ctest --test-dir build/normal -R ScriptSurface
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "boot/registrars.h"
#include "script/class/reflection.h"
#include "script/state/env.h"
#include "script/state/error.h"
#include "script/state/table.h"

namespace {

// Renders the script surface of a newly filled environment as text and holds that text against the
// golden file; a mismatch goes through Diff, which trims the common ends, matches what lies
// between and prints only the neighbourhood of changes. Surface builds the text for two of the
// tests, once in registration order and once backwards, so the golden file may not depend on the
// order of the registrars. The last test leaves the text aside and asks the scripts themselves,
// looking each type up by name and comparing its reflected members with those on the C++ side.
constexpr const char* kGolden = VORNE_SOURCE_DIR "/tests/golden/script_surface.txt";
constexpr const char* kRegenerate = "VORNE_UPDATE_GOLDEN=1 ctest --test-dir build/normal -R ScriptSurface";

// A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines, and empty text
// gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A line diff ("-" golden, "+" now) in hunks with three lines of context. The part between the
// common head and tail is matched by longest common subsequence when it is small enough, else
// shown as one block.
std::string Diff(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> a = Lines(expected);
    const std::vector<std::string> b = Lines(actual);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    // The bounds subtract head so that the tail cannot claim a line the head already took. For
    // golden "a a" against "a", head is 1 and nothing of the second text is left, so tail stays 0,
    // n is 1 and m is 0.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const std::size_t n = a.size() - head - tail;
    const std::size_t m = b.size() - head - tail;

    struct Op {
        char sign;
        // Points into a or b, which are const and live until Diff returns, so no line is copied.
        const std::string* text;
        std::size_t line;  // in the golden file, 1-based
    };
    std::vector<Op> ops;
    for (std::size_t k = 0; k < head; ++k) ops.push_back({' ', &a[k], k + 1});
    // The table below needs (n + 1) * (m + 1) cells, which this bounds. 2000 changed lines on both
    // sides give exactly 4,000,000 and are still matched; one more line on a side falls back to
    // the block.
    if (n * m > 4'000'000) {
        for (std::size_t i = 0; i < n; ++i) ops.push_back({'-', &a[head + i], head + i + 1});
        for (std::size_t j = 0; j < m; ++j) ops.push_back({'+', &b[head + j], head + n + 1});
    } else {
        // lcs[i][j] is the length of the longest common subsequence of the two middles from i and
        // j onward. The extra row and column of zeros stand for an exhausted side, and filling
        // from the end lets the walk below go forwards.
        std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1
                                                       : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                ops.push_back({' ', &a[head + i], head + i + 1});
                ++i, ++j;
            } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
                ops.push_back({'-', &a[head + i], head + i + 1});
                ++i;
            } else {
                ops.push_back({'+', &b[head + j++], head + i + 1});
            }
        }
    }
    for (std::size_t k = a.size() - tail; k < a.size(); ++k) ops.push_back({' ', &a[k], k + 1});

    constexpr std::size_t kContext = 3;
    std::vector<bool> shown(ops.size(), false);
    for (std::size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].sign == ' ') continue;
        // k is unsigned, so k - 3 would wrap round for a change in the first three entries.
        const std::size_t from = k > kContext ? k - kContext : 0;
        for (std::size_t c = from; c < std::min(ops.size(), k + kContext + 1); ++c) shown[c] = true;
    }
    std::ostringstream out;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        if (!shown[k]) continue;
        // A header starts only after a hidden entry, so near changes share a hunk: entries 10 and
        // 17 show 7 to 13 and 14 to 20 under one header, while 10 and 18 leave 14 hidden and get
        // two.
        if (k == 0 || !shown[k - 1]) out << "@@ golden line " << ops[k].line << " @@\n";
        out << ops[k].sign << *ops[k].text << "\n";
    }
    return out.str();
}

std::string Surface(bool reversed) {
    script::Env env;
    const auto list = vorne::ShellRegistrars();
    if (reversed) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)(env);
    } else {
        vorne::RegisterShellBindings(env);
    }
    return script::DescribeSurface(env);
}

TEST(ScriptSurface, MatchesTheGoldenFile) {
    const std::string now = Surface(false);
    const char* update = std::getenv("VORNE_UPDATE_GOLDEN");
    // getenv gives null for an unset variable, so the pointer is tested before the string_view is
    // made. Values other than exactly "1" compare as usual.
    if (update && std::string_view(update) == "1") {
        // Binary mode here and in the read below keeps line ends untouched on each platform. The
        // stream is a temporary, so the file is closed before the skip is reported.
        std::ofstream(kGolden, std::ios::binary | std::ios::trunc) << now;
        GTEST_SKIP() << "wrote " << kGolden;
    }
    std::ifstream in(kGolden, std::ios::binary);
    ASSERT_TRUE(in) << kGolden << " is missing; create it with:\n  " << kRegenerate;
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (golden != now) {
        ADD_FAILURE() << "the script surface differs from " << kGolden << ":\n"
                      << Diff(golden, now) << "if the change is intended, regenerate the file:\n  "
                      << kRegenerate;
    }
}

TEST(ScriptSurface, RegistrarsInReverseOrderGiveTheSameSurface) {
    EXPECT_EQ(Surface(true), Surface(false));
}

// Every registered type is reachable at Native.<its name>, whatever the order, and reflects the
// members its description lists.
TEST(ScriptSurface, EveryTypeIsReachableByItsName) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        script::Env env;
        const auto list = vorne::ShellRegistrars();
        if (reversed) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)(env);
        } else {
            vorne::RegisterShellBindings(env);
        }
        for (const std::string& name : script::RegisteredTypes(env)) {
            std::string names;
            // Joined with a trailing comma after each name, just as the script does, so the order
            // of the members counts as well as their names.
            for (const std::string& m : script::MemberNames(env, name)) names += m + ",";
            try {
                // The name is pasted in as Lua source, so a dotted one such as Engine.TextAsset
                // walks the nested tables. The result has to be a global, as locals end with the
                // chunk.
                env.RunChunk("local t = Native." + name + "\n"
                             "local s = ''\n"
                             "for _, m in ipairs(Native.reflect(t)) do s = s .. m .. ',' end\n"
                             "reached = s",
                             "reach");
                EXPECT_EQ(env.Global().Get<std::string>("reached"), names) << name;
            } catch (const script::ScriptError& e) {
                // Caught inside the loop so that one unreachable type is reported by name and the
                // remaining ones are still tried.
                ADD_FAILURE() << name << ": " << e.what();
            }
        }
    }
}

}  // namespace
