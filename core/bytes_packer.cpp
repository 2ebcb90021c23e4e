/*
 * Replaces the buffer with zero bytes; lengths below one empty it.
 */
#include "core/bytes_packer.h"

namespace vorne {

void BytesPacker::Init(int length) { _bs = std::string(length > 0 ? static_cast<std::size_t>(length) : 0, '\0'); }

}  // namespace vorne
