// The placement-text splitters: any text either gives records or a format error, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/records/config_base.h"
#include "engine/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto split : {&vorne::ConfigBase::Split2Vector3, &vorne::ConfigBase::Split2Vector5,
                       &vorne::ConfigBase::Split2Data}) {
        try {
            (void)split(text);
        } catch (const engine::FormatError&) {
        }
    }
    return 0;
}
