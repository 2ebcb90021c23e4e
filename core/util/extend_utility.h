#pragma once
// ExtendUtility: stream helpers.
#include <istream>
#include <ostream>

namespace vorne {

class ExtendUtility {
public:
    // Copies the rest of input to output through one 16384-byte buffer. A failed write throws
    // engine::IoError.
    static void CopyTo(std::istream& input, std::ostream& output);
};

}  // namespace vorne
