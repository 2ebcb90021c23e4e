#pragma once
// The process-wide table of shader property names. A name gets its id the first time anyone asks
// and keeps it for the rest of the run; ids start at 1 and never repeat, so 0 is never a valid id.
// Any thread.
#include <string>
#include <string_view>

namespace engine {

class PropertyIds {
public:
    // The id of the name, made on first use. The empty name has an id too.
    static int Of(std::string_view name);
    // The name behind an id; empty for an id never handed out.
    static std::string NameOf(int id);
    // Names known so far.
    static int count();
};

}  // namespace engine
