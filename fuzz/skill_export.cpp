// The skill action export with arbitrary ids, linked ids and start id: with plain action texts
// the written file always loads as Lua (in a bare state, no libraries) and holds exactly the
// data that went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "presentation/skill/skill_action_data.h"

namespace {

// Plain action texts: Lua expressions, and the Lua type each gives.
struct Action {
    // A Lua expression that gives nil can't be added here: assigning nil stores no entry, so the
    // loaded actionInfo table would hold fewer entries than the vector.
    const char* text;
    int type;
};
constexpr Action kActions[] = {
    {"{}", LUA_TTABLE},
    {"{ kind = 'ActionStart', delay = 0.5 }", LUA_TTABLE},
    {"12", LUA_TNUMBER},
    {"'ActionStart'", LUA_TSTRING},
    {"true", LUA_TBOOLEAN},
};

// Reading past the end gives zero bytes and empty strings, so callers need no length checks and p
// never passes end.
struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    bool more() const { return p < end; }
    uint8_t byte() { return p < end ? *p++ : 0; }
    // The length byte is clipped to what is left: a length of 10 with 3 bytes remaining gives a
    // 3-byte string. The text may hold quotes, line breaks and zero bytes.
    std::string text() {
        std::size_t n = byte();
        n = std::min<std::size_t>(n, static_cast<std::size_t>(end - p));
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
};

// Takes the length from Lua so that embedded zero bytes take part in the comparison. Callers test
// for LUA_TSTRING first, because lua_tolstring gives null for a table or nil and converts a number
// in place.
std::string Str(lua_State* L, int index) {
    std::size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return std::string(s, n);
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, data + size};
    vorne::SkillActionData skill;
    skill.skillID = static_cast<int>(static_cast<int8_t>(in.byte())) * 1000 + in.byte();
    // Runs parallel to skill.actionInfo by index, so each new entry there needs one push here.
    std::vector<int> kinds;  // per actionInfo entry, the Lua type of its action
    while (in.more()) {
        uint8_t op = in.byte();
        std::string key = in.text();
        if (op % 3 == 0) {
            const Action& a = kActions[in.byte() % std::size(kActions)];
            // The size tells a new id from a repeated one. A repeated id must take the latest
            // action, so its recorded type is replaced instead of a second one being pushed.
            std::size_t before = skill.actionInfo.size();
            skill.AddActionInfo(key, a.text);
            if (skill.actionInfo.size() > before) {
                kinds.push_back(a.type);
            } else {
                for (std::size_t i = 0; i < skill.actionInfo.size(); ++i)
                    if (skill.actionInfo[i].first == key) kinds[i] = a.type;
            }
        } else if (op % 3 == 1) {
            skill.AddMapInfo(key, in.text());
        } else {
            skill.startGUID = key;
        }
    }

    const std::string lua = skill.ToLua();
    lua_State* L = luaL_newstate();
    Check(L != nullptr);
    Check(luaL_loadbuffer(L, lua.data(), lua.size(), "=export") == LUA_OK);
    Check(lua_pcall(L, 0, 1, 0) == LUA_OK);
    Check(lua_istable(L, -1));
    // The absolute index stays valid while later pushes move what -1 refers to.
    const int t = lua_gettop(L);

    lua_getfield(L, t, "skillID");
    Check(lua_isinteger(L, -1) && lua_tointeger(L, -1) == skill.skillID);
    lua_pop(L, 1);
    lua_getfield(L, t, "startGuid");
    Check(lua_type(L, -1) == LUA_TSTRING && Str(L, -1) == skill.startGUID);
    lua_pop(L, 1);

    lua_getfield(L, t, "actionInfo");
    Check(lua_istable(L, -1));
    std::size_t count = 0;
    // lua_next needs the previous key on top, so each round pops only the value. When it ends it
    // has popped the key too, which leaves the table on top again.
    for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1)) ++count;
    Check(count == skill.actionInfo.size());
    for (std::size_t i = 0; i < skill.actionInfo.size(); ++i) {
        const std::string& id = skill.actionInfo[i].first;
        lua_pushlstring(L, id.data(), id.size());
        lua_rawget(L, -2);
        Check(lua_type(L, -1) == kinds[i]);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_getfield(L, t, "mapInfo");
    Check(lua_istable(L, -1));
    count = 0;
    for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1)) ++count;
    Check(count == skill.mapInfo.size());
    for (const auto& [id, links] : skill.mapInfo) {
        lua_pushlstring(L, id.data(), id.size());
        lua_rawget(L, -2);
        Check(lua_istable(L, -1));
        Check(lua_rawlen(L, -1) == links.size());
        for (std::size_t j = 0; j < links.size(); ++j) {
            // Lua sequences start at 1, so links[0] is compared with element 1.
            lua_rawgeti(L, -1, static_cast<lua_Integer>(j + 1));
            Check(lua_type(L, -1) == LUA_TSTRING && Str(L, -1) == links[j]);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_close(L);
    return 0;
}
