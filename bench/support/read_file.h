#pragma once
// One sized read of a whole file: the size first, then a single read into a buffer of that size.
// The baselines use it, so a figure is never compared with a character-by-character copy.
#include <cstdio>
#include <string>

namespace vorne_bench {

template <class Buffer>
bool ReadWholeFile(const std::string& path, Buffer& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace vorne_bench
