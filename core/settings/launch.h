#pragma once
// What the program was started with that the scripts may read (Native.Launch).
#include <string>

namespace vorne {

struct Launch {
    // "HOST:PORT" of a game server given with --server; empty when none was given.
    static inline std::string server;
};

}  // namespace vorne
