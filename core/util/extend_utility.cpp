/*
 * Copies a stream in blocks until a read brings no bytes.
 */
#include "core/util/extend_utility.h"

#include <array>

#include "engine/base/exception.h"

namespace vorne {

void ExtendUtility::CopyTo(std::istream& input, std::ostream& output) {
    std::array<char, 16384> buffer;
    for (;;) {
        input.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // A short last block sets the stream's fail state but still holds data, so the count
        // decides: 40000 bytes go out as 16384, 16384 and 7232.
        const std::streamsize n = input.gcount();
        if (n <= 0) break;
        output.write(buffer.data(), n);
        if (!output) throw engine::IoError("CopyTo: the output stream refused the data");
    }
}

}  // namespace vorne
