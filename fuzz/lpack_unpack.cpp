// lpack.unpack over arbitrary bytes and formats: must raise script errors, never read out of
// bounds. Input layout: first byte = format length (mod 16), then the format, then the data.
#include <cstddef>
#include <cstdint>

#include "script/modules/lpack.h"
#include "script/state/lua_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lua_State* L = [] {
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
        luaL_requiref(s, "lpack", &script::OpenLpack, 1);
        lua_getfield(s, -1, "unpack");
        lua_setglobal(s, "unpack");
        lua_pop(s, 1);
        return s;
    }();
    if (size == 0) return 0;
    const size_t flen = data[0] % 16 < size - 1 ? data[0] % 16 : size - 1;
    const char* fmt = reinterpret_cast<const char*>(data + 1);
    const char* bytes = fmt + flen;
    const size_t blen = size - 1 - flen;
    lua_getglobal(L, "unpack");
    lua_pushlstring(L, bytes, blen);
    lua_pushlstring(L, fmt, flen);
    lua_pushinteger(L, 1 + (blen > 0 ? data[0] / 16 % (blen + 1) : 0));
    lua_pcall(L, 3, 0, 0);
    lua_settop(L, 0);
    return 0;
}
