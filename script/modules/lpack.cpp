/*
 * Packs Lua values into a byte string and reads them back, driven by a short format string. Pack
 * and Unpack both take their options one at a time from Reader::Next, so the two directions share
 * one grammar and one set of limits. All numbers are written lowest byte first whatever the host's
 * order. Bad formats, arguments or data end in a Lua error, which does not return to the caller,
 * so the code after a check can rely on it.
 */
#include "script/modules/lpack.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace script {
namespace {

// Bounds for counts and fixed lengths written in a format: large enough for any real use,
// small enough that a hostile format cannot ask for absurd work or memory.
constexpr std::uint32_t kMaxCount = 1u << 20;
// Applies to the length after 'c', while kMaxCount limits repetitions. Both must stay far below
// the range of int, because counts and lengths are cast to int for luaL_checkstack and error
// messages.
constexpr std::uint32_t kMaxFixed = 1u << 24;

// Fixed and Rest both come from 'c': with digits it has a set length, without them it takes the
// whole string or all remaining data.
enum class Kind { Int, Float, Prefixed, Fixed, Rest };

// One parsed option; code is the format letter, kept for error messages.
struct Item {
    Kind kind;
    char code;
    int size;              // Int/Float: value bytes; Prefixed: prefix bytes
    bool isSigned = false;
    std::uint32_t count = 1;  // Int/Float repetitions; Fixed: byte length
};

// Keeps bare pointers into the format string, so that string must stay on the Lua stack while the
// reader is in use.
class Reader {
public:
    Reader(lua_State* L, const char* fmt, std::size_t len, const char* fn)
        : L_(L), p_(fmt), end_(fmt + len), fn_(fn) {}

    // Fills item with the next option, or returns false at the end of the format. "h3 B" gives a
    // signed 2-byte item with count 3, then an unsigned 1-byte one. Spaces may stand between
    // options but not before a count: in "h 3" the 3 is read as an option and rejected.
    bool Next(Item& item) {
        while (p_ < end_ && *p_ == ' ') ++p_;
        if (p_ >= end_) return false;
        const char c = *p_++;
        // Resets the whole item, so a sign or count from the previous option cannot carry over.
        item = Item{Kind::Int, c, 0};
        switch (c) {
            case 'b': item.size = 1; item.isSigned = true; break;
            case 'B': item.size = 1; break;
            case 'h': item.size = 2; item.isSigned = true; break;
            case 'H': item.size = 2; break;
            case 'i': item.size = 4; item.isSigned = true; break;
            case 'I': item.size = 4; break;
            case 'l': item.size = 8; item.isSigned = true; break;
            case 'L': item.size = 8; break;
            case 'f': item.kind = Kind::Float; item.size = 4; break;
            case 'd': item.kind = Kind::Float; item.size = 8; break;
            case 's': {
                item.kind = Kind::Prefixed;
                item.size = 4;
                if (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                    // Takes a single digit: "s12" is read as s1 followed by the invalid option
                    // '2'.
                    const char w = *p_++;
                    if (w != '1' && w != '2' && w != '4')
                        luaL_error(L_, "%s: invalid length size 's%c' (use s1, s2 or s4)", fn_, w);
                    item.size = w - '0';
                }
                return true;
            }
            case 'c': {
                if (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                    item.kind = Kind::Fixed;
                    // "c0" is a fixed length of zero, not the same as a bare 'c'.
                    item.count = Number(kMaxFixed);
                } else {
                    item.kind = Kind::Rest;
                }
                return true;
            }
            default:
                luaL_error(L_, "%s: invalid format option '%c'", fn_, c);
        }
        // A count of 0 is allowed and makes the option handle no values.
        if (p_ < end_ && *p_ >= '0' && *p_ <= '9') item.count = Number(kMaxCount);
        return true;
    }

private:
    std::uint32_t Number(std::uint32_t limit) {
        std::uint64_t n = 0;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            n = n * 10 + static_cast<std::uint64_t>(*p_++ - '0');
            // Checked after every digit, so n never exceeds ten times the limit plus 9 and cannot
            // overflow however many digits follow.
            if (n > limit) luaL_error(L_, "%s: count or length in format too large", fn_);
        }
        return static_cast<std::uint32_t>(n);
    }

    lua_State* L_;
    const char* p_;
    const char* end_;
    const char* fn_;
};

// Writes the low size bytes of v: 0x1234 with size 2 becomes 0x34, 0x12.
void PutLittle(luaL_Buffer* b, std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) luaL_addchar(b, static_cast<char>((v >> (8 * i)) & 0xff));
}

std::uint64_t GetLittle(const unsigned char* p, int size) {
    std::uint64_t v = 0;
    // The cast must come before the shift: a byte would otherwise be promoted to int, too narrow
    // for shifts of 32 and more.
    for (int i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

bool FitsInteger(lua_Integer v, int size, bool isSigned) {
    // This exit also keeps the shifts below under 64 bits. A negative value therefore passes for
    // 'L': -1 is packed as eight 0xff bytes and unpacks as -1 again.
    if (size == 8) return true;  // every Lua integer has 64 bits
    const int bits = size * 8;
    // For size 1 the range is -128 to 127 when signed and 0 to 255 when not.
    if (isSigned) {
        const lua_Integer lo = -(lua_Integer{1} << (bits - 1));
        const lua_Integer hi = (lua_Integer{1} << (bits - 1)) - 1;
        return v >= lo && v <= hi;
    }
    return v >= 0 && v <= (lua_Integer{1} << bits) - 1;
}

int Pack(lua_State* L) {
    std::size_t flen = 0;
    const char* fmt = luaL_checklstring(L, 1, &flen);
    Reader reader(L, fmt, flen, "lpack.pack");
    luaL_Buffer b;
    // Until luaL_pushresult the buffer may keep a slot of its own on top of the stack, so the loop
    // must leave nothing there; arguments are read by index from the bottom.
    luaL_buffinit(L, &b);
    int arg = 1;
    Item item;
    while (reader.Next(item)) {
        switch (item.kind) {
            case Kind::Int:
                for (std::uint32_t k = 0; k < item.count; ++k) {
                    ++arg;
                    int isnum = 0;
                    // A float with a whole value, such as 3.0, and a numeric string also convert;
                    // 3.5 does not.
                    const lua_Integer v = lua_tointegerx(L, arg, &isnum);
                    if (!isnum) {
                        return luaL_error(L, "lpack.pack: bad argument #%d for '%c' (%s)", arg,
                                          item.code,
                                          lua_type(L, arg) == LUA_TNUMBER
                                              ? "number has no integer representation"
                                              : "integer expected");
                    }
                    if (!FitsInteger(v, item.size, item.isSigned))
                        return luaL_error(L, "lpack.pack: bad argument #%d (value out of range for '%c')",
                                          arg, item.code);
                    PutLittle(&b, static_cast<std::uint64_t>(v), item.size);
                }
                break;
            case Kind::Float:
                for (std::uint32_t k = 0; k < item.count; ++k) {
                    ++arg;
                    int isnum = 0;
                    const lua_Number d = lua_tonumberx(L, arg, &isnum);
                    if (!isnum) return luaL_error(L, "lpack.pack: bad argument #%d (number expected)", arg);
                    if (item.size == 4) {
                        // Converting a finite double beyond float's range is undefined, so it is
                        // refused first. Infinities and NaN pass through.
                        if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
                            return luaL_error(L, "lpack.pack: bad argument #%d (value out of range for 'f')", arg);
                        const float f = static_cast<float>(d);
                        std::uint32_t bits;
                        std::memcpy(&bits, &f, 4);
                        PutLittle(&b, bits, 4);
                    } else {
                        const double v = d;
                        std::uint64_t bits;
                        std::memcpy(&bits, &v, 8);
                        PutLittle(&b, bits, 8);
                    }
                }
                break;
            case Kind::Prefixed: {
                ++arg;
                std::size_t len = 0;
                const char* s = luaL_checklstring(L, arg, &len);
                // The largest length the prefix can hold: 255 for s1, 65535 for s2. "abc" under s1
                // becomes the byte 3 and then the text.
                const std::uint64_t limit = item.size == 4 ? 0xffffffffull : (1ull << (8 * item.size)) - 1;
                if (len > limit)
                    return luaL_error(L, "lpack.pack: bad argument #%d (string longer than 's%d' allows)",
                                      arg, item.size);
                PutLittle(&b, len, item.size);
                luaL_addlstring(&b, s, len);
                break;
            }
            case Kind::Fixed: {
                ++arg;
                std::size_t len = 0;
                const char* s = luaL_checklstring(L, arg, &len);
                if (len > item.count)
                    return luaL_error(L, "lpack.pack: bad argument #%d (string longer than 'c%d')", arg,
                                      static_cast<int>(item.count));
                luaL_addlstring(&b, s, len);
                // Pads with zero bytes: "abc" under c5 gets two. Unpack returns all five bytes,
                // padding included.
                for (std::size_t k = len; k < item.count; ++k) luaL_addchar(&b, '\0');
                break;
            }
            case Kind::Rest: {
                ++arg;
                std::size_t len = 0;
                const char* s = luaL_checklstring(L, arg, &len);
                luaL_addlstring(&b, s, len);
                break;
            }
        }
    }
    luaL_pushresult(&b);
    return 1;
}

// Returns the values read and then the position after them, which can be passed as the third
// argument of the next call.
int Unpack(lua_State* L) {
    std::size_t len = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &len));
    std::size_t flen = 0;
    const char* fmt = luaL_checklstring(L, 2, &flen);
    const lua_Integer pos = luaL_optinteger(L, 3, 1);
    // One past the end is accepted, so 4 bytes of data allow positions 1 to 5 and a finished read
    // can be resumed without an error.
    if (pos < 1 || static_cast<lua_Unsigned>(pos) > static_cast<lua_Unsigned>(len) + 1)
        return luaL_argerror(L, 3, "initial position out of string");
    std::size_t off = static_cast<std::size_t>(pos - 1);
    Reader reader(L, fmt, flen, "lpack.unpack");
    int results = 0;
    auto need = [&](std::uint64_t n, char code) {
        // off never exceeds len, so the subtraction cannot wrap, and comparing with the remainder
        // avoids an overflow in off + n.
        if (n > len - off)
            luaL_error(L, "lpack.unpack: data too short for '%c' at byte %d", code,
                       static_cast<int>(off + 1));
    };
    Item item;
    while (reader.Next(item)) {
        switch (item.kind) {
            case Kind::Int:
            case Kind::Float:
                // Lua guarantees a C function only a few free slots, so room is reserved for all
                // repetitions plus the final position.
                luaL_checkstack(L, static_cast<int>(item.count) + 2, "lpack.unpack: too many results");
                for (std::uint32_t k = 0; k < item.count; ++k) {
                    need(static_cast<std::uint64_t>(item.size), item.code);
                    const std::uint64_t u = GetLittle(data + off, item.size);
                    off += static_cast<std::size_t>(item.size);
                    if (item.kind == Kind::Float) {
                        if (item.size == 4) {
                            const auto bits = static_cast<std::uint32_t>(u);
                            float f;
                            std::memcpy(&f, &bits, 4);
                            lua_pushnumber(L, static_cast<lua_Number>(f));
                        } else {
                            double d;
                            std::memcpy(&d, &u, 8);
                            lua_pushnumber(L, d);
                        }
                    } else if (item.isSigned) {
                        std::int64_t v;
                        // Narrowing to the signed type of the same width restores the sign: 0xff
                        // becomes -1 under 'b', but 255 under 'B'.
                        switch (item.size) {
                            case 1: v = static_cast<std::int8_t>(u); break;
                            case 2: v = static_cast<std::int16_t>(u); break;
                            case 4: v = static_cast<std::int32_t>(u); break;
                            default: v = static_cast<std::int64_t>(u); break;
                        }
                        lua_pushinteger(L, v);
                    } else {
                        lua_pushinteger(L, static_cast<lua_Integer>(u));
                    }
                    ++results;
                }
                break;
            case Kind::Prefixed: {
                luaL_checkstack(L, 2, "lpack.unpack: too many results");
                need(static_cast<std::uint64_t>(item.size), 's');
                const std::uint64_t n = GetLittle(data + off, item.size);
                off += static_cast<std::size_t>(item.size);
                // The length comes from the data itself, so it is checked against what remains
                // before the bytes are read.
                need(n, 's');
                lua_pushlstring(L, reinterpret_cast<const char*>(data + off), static_cast<std::size_t>(n));
                off += static_cast<std::size_t>(n);
                ++results;
                break;
            }
            case Kind::Fixed:
                luaL_checkstack(L, 2, "lpack.unpack: too many results");
                need(item.count, 'c');
                lua_pushlstring(L, reinterpret_cast<const char*>(data + off), item.count);
                off += item.count;
                ++results;
                break;
            case Kind::Rest:
                luaL_checkstack(L, 2, "lpack.unpack: too many results");
                lua_pushlstring(L, reinterpret_cast<const char*>(data + off), len - off);
                // Nothing is left after this, so a later option that needs bytes fails.
                off = len;
                ++results;
                break;
        }
    }
    // Turns the zero-based offset into Lua's one-based position: after one 'i' from position 1 it
    // is 5.
    lua_pushinteger(L, static_cast<lua_Integer>(off) + 1);
    return results + 1;
}

}  // namespace

// Leaves the module table on the stack as its single result, as Lua expects of an open function.
// The list must remain a true array, since luaL_newlib takes its size from it.
int OpenLpack(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"pack", &Pack},
        {"unpack", &Unpack},
        {nullptr, nullptr},
    };
    luaL_newlib(L, functions);
    return 1;
}

}  // namespace script
