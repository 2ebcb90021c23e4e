#pragma once
// "lpack": byte packing for the scripts, registered as a built-in module:
//     env.AddBuiltin("lpack", script::OpenLpack);   local lpack = require("lpack")
//
//   lpack.pack(fmt, v1, v2, ...)     -> string
//   lpack.unpack(s, fmt [, pos])     -> v1, v2, ..., nextpos
//
// `fmt` is a sequence of codes; spaces are ignored. All multi-byte values are little-endian.
//   b B   8-bit integer, signed / unsigned
//   h H   16-bit integer, signed / unsigned
//   i I   32-bit integer, signed / unsigned
//   l L   64-bit integer, signed / unsigned (L values above 2^63-1 read back negative: Lua
//         integers are 64-bit signed; the bytes are the same)
//   f d   32-bit float / 64-bit double (IEEE 754)
//   s1 s2 s4   string with an unsigned 1/2/4-byte length prefix ("s" alone means s4)
//   cN    raw string of exactly N bytes (pack pads a shorter string with zero bytes)
//   c     pack: the whole string, no length; unpack: the rest of the input
//   Any integer or float code may be followed by a count: "i3" is "iii".
// pos is 1-based (default 1) and may be at most #s + 1. Every read is bounds-checked: input that
// ends early raises "lpack.unpack: data too short ...". pack raises an error for a value that
// does not fit its code (e.g. 300 for "B", 1.5 for "i", NaN for any integer code) and for a
// string longer than its length prefix allows.
#include "script/state/lua_api.h"

namespace script {

int OpenLpack(lua_State* L);

}  // namespace script
