#pragma once
// UTF-8 encoding of one code point for the text decoders of the helper API and the JSON codec:
// the engine's, so that the shell and the engine agree on what is a character.
#include "engine/base/utf8.h"

namespace vorne {

using engine::AppendUtf8;

}  // namespace vorne
