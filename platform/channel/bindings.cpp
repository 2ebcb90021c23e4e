// Script surface of the channel layer: the manager singleton, the channels, the SDK listener and
// its helper, and the marker component.
#include "platform/channel/bindings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/channel/android_sdk_listener.h"
#include "platform/channel/base_channel.h"
#include "platform/channel/channel_manager.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"

namespace vorne {
namespace {

// The "object array" of the channel calls from a script: a sequence of strings, numbers, booleans
// (a nil ends it). Integers within int stay ints, others become longs; other numbers are doubles.
struct ScriptParams {
    // Uses the list type that BaseChannel::DownloadGame, BaseChannel::Pay and
    // AndroidSDKHelper::FuncCall take; as a type of its own the wrapper gets its own Lua
    // conversion below.
    GameChannel::ChannelParams items;
};

// The scripts' view of the channel type numbers (Native.GameChannel.ChannelType.Dev).
struct ChannelTypeValues {};

}  // namespace
}  // namespace vorne

namespace script {

template <>
struct IsValueType<vorne::ScriptParams> : std::true_type {};

template <>
struct Traits<vorne::ScriptParams> {
    // Leaves one new table on the stack; an empty list gives an empty table, not nil.
    static void Push(lua_State* L, const vorne::ScriptParams& p) {
        lua_createtable(L, static_cast<int>(p.items.size()), 0);
        lua_Integer i = 0;
        for (const engine::JavaValue& v : p.items) {
            if (auto* s = std::get_if<std::string>(&v)) {
                lua_pushlstring(L, s->data(), s->size());
            } else if (auto* b = std::get_if<bool>(&v)) {
                lua_pushboolean(L, *b);
            } else if (auto* n = std::get_if<std::int32_t>(&v)) {
                lua_pushinteger(L, *n);
            } else if (auto* l = std::get_if<std::int64_t>(&v)) {
                // Int and long both become a Lua integer, so the width is not kept; Get picks it
                // again from the value.
                lua_pushinteger(L, *l);
            } else if (auto* d = std::get_if<double>(&v)) {
                lua_pushnumber(L, *d);
            } else {
                lua_pushboolean(L, false);  // not made by Get; kept so the sequence has no hole
            }
            // The item is on top and the table just below it, hence -2. The raw store pops the
            // item; i is raised first, so the keys start at 1.
            lua_rawseti(L, -2, ++i);
        }
    }
    // A missing or nil argument counts as an empty list. A bad item throws, so a caller gets the
    // whole list or none of it.
    static vorne::ScriptParams Get(lua_State* L, int index) {
        vorne::ScriptParams p;
        const int t = lua_type(L, index);
        if (t == LUA_TNIL || t == LUA_TNONE) return p;
        if (t != LUA_TTABLE) detail::ThrowExpected(L, index, "table");
        // Each turn pushes an item, which would shift what a negative index points to: -1 would
        // then name the item instead of the table.
        index = lua_absindex(L, index);
        // The raw length ignores a __len metamethod. In a table with holes Lua may give any
        // border: with item 2 nil and item 3 set, n can be 1 or 3.
        const auto n = static_cast<lua_Integer>(lua_rawlen(L, index));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, index, i);
            // Made inside the loop, so it ends with each turn, also when the default case throws;
            // otherwise the stack would grow by one slot per item.
            detail::PopOnExit pop{L};
            // The exact type is asked because lua_isnumber also accepts numeric strings; "12" has
            // to stay a string.
            switch (lua_type(L, -1)) {
                case LUA_TSTRING: {
                    std::size_t len = 0;
                    const char* s = lua_tolstring(L, -1, &len);
                    p.items.emplace_back(std::string(s, len));
                    break;
                }
                case LUA_TBOOLEAN: p.items.emplace_back(lua_toboolean(L, -1) != 0); break;
                case LUA_TNUMBER:
                    // The subtype decides, not the value: 3 becomes an int and 3.0 a double.
                    if (lua_isinteger(L, -1)) {
                        const lua_Integer v = lua_tointeger(L, -1);
                        // 2147483647 still fits and stays an int, 2147483648 becomes a long. Java
                        // tells the two apart in a method's parameter types, so the width matters.
                        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                            p.items.emplace_back(static_cast<std::int32_t>(v));
                        } else {
                            p.items.emplace_back(static_cast<std::int64_t>(v));
                        }
                    } else {
                        p.items.emplace_back(static_cast<double>(lua_tonumber(L, -1)));
                    }
                    break;
                case LUA_TNIL: p.items.emplace_back(std::monostate{}); break;
                default: throw BindingError("an object array holds strings, numbers and booleans only");
            }
        }
        return p;
    }
    // Looks at the outer type alone: a table with a function inside passes here and fails in Get.
    // An absent argument is not accepted here, though Get reads it as an empty list.
    static bool Is(lua_State* L, int index) {
        const int t = lua_type(L, index);
        return t == LUA_TTABLE || t == LUA_TNIL;
    }
};

template <>
struct TypeRefOf<vorne::ScriptParams> {
    static constexpr TypeRef value = detail::LuaType("table");
};

}  // namespace script

namespace vorne {

using namespace GameChannel;

// The channel and the four callbacks are read and written as plain members, while the name and
// version properties go through accessors that ask their patch slots. channelName has no setter,
// since Init sets it. Init needs the cast because the class also exposes the singleton's Init.
void RegisterChannelManager(script::Env& env) {
    using M = ChannelManager;
    script::Class<M>(env, "GameChannel.ChannelManager")
        .StaticProperty("Instance", [] { return M::Instance(); })
        .StaticMethod("Release", [] { M::Release(); })
        .Property("channel", [](const M& m) { return m.channel; },
                  [](M& m, std::shared_ptr<BaseChannel> c) { m.channel = std::move(c); })
        .Field("onInitCompleted", &M::onInitCompleted)
        .Field("onActionSucceed", &M::onActionSucceed)
        .Field("onActionFailed", &M::onActionFailed)
        .Field("onActionProgressValueChange", &M::onActionProgressValueChange)
        .Property("channelName", &M::channelName)
        .Property("noticeVersion", &M::noticeVersion, &M::set_noticeVersion)
        .Property("resVersion", &M::resVersion, &M::set_resVersion)
        .Property("appVersion", &M::appVersion, &M::set_appVersion)
        .Property("svnVersion", &M::svnVersion, &M::set_svnVersion)
        .Method("Dispose", &M::Dispose)
        .Method("Init", static_cast<M::InitByName>(&M::Init))
        .Method("CreateChannel", &M::CreateChannel)
        .Method("IsInternalVersion", &M::IsInternalVersion)
        .Method("GetProductName", &M::GetProductName)
        .Method("IsGooglePlay", &M::IsGooglePlay)
        .Method("InitSDK", &M::InitSDK)
        .Method("StartDownloadGame", &M::StartDownloadGame)
        .Method("InstallGame", &M::InstallGame)
        .Method("OnInitSDKCompleted", &M::OnInitSDKCompleted)
        .Method("OnDownloadGameFinished", &M::OnDownloadGameFinished)
        .Method("OnInstallGameFinished", &M::OnInstallGameFinished)
        .Method("OnDownloadGameProgressValueChange", &M::OnDownloadGameProgressValueChange)
        .Method("OnLogin", &M::OnLogin)
        .Method("OnLoginOut", &M::OnLoginOut)
        .Method("OnSDKPay", &M::OnSDKPay)
        .Patches(M::patches);
}

// DownloadGame and Pay go through lambdas because a script passes a table: ScriptParams converts
// it and the channel gets the inner list. The other methods bind directly.
void RegisterBaseChannel(script::Env& env) {
    using B = BaseChannel;
    script::Class<B>(env, "GameChannel.BaseChannel")
        .Method("Init", &B::Init)
        .Method("DataTrackInit", &B::DataTrackInit)
        .Method("GetCompanyName", &B::GetCompanyName)
        .Method("GetBundleID", &B::GetBundleID)
        .Method("GetProductName", &B::GetProductName)
        .Method("IsInternalChannel", &B::IsInternalChannel)
        .Method("IsGooglePlay", &B::IsGooglePlay)
        .Method("DownloadGame", [](B& b, const ScriptParams& p) { b.DownloadGame(p.items); })
        .Method("InstallApk", &B::InstallApk)
        .Method("Login", &B::Login)
        .Method("Logout", &B::Logout)
        .Method("Pay", [](B& b, const ScriptParams& p) { b.Pay(p.items); });
}

namespace {

// The channels add only a constructor without arguments to what BaseChannel offers. The extra
// template keywords are needed because the class type depends on C.
template <class C>
void RegisterChannel(script::Env& env, const char* name) {
    script::Class<C>(env, name).template Base<BaseChannel>().template Constructor<>();
}

}  // namespace

void RegisterDevChannel(script::Env& env) { RegisterChannel<DevChannel>(env, "GameChannel.DevChannel"); }
void RegisterTestEnChannel(script::Env& env) { RegisterChannel<TestEnChannel>(env, "GameChannel.TestEnChannel"); }
void RegisterTestChannel(script::Env& env) { RegisterChannel<TestChannel>(env, "GameChannel.TestChannel"); }
// CreateChannel has no name for this one; a script can construct it and assign it to
// ChannelManager.channel.
void RegisterTobrelChannel(script::Env& env) { RegisterChannel<TobrelChannel>(env, "GameChannel.TobrelChannel"); }

// The enum values are cast to int so that scripts see plain numbers, read-only as no setter is
// given. CreateChannel goes by name, not by these numbers.
void RegisterChannelType(script::Env& env) {
    script::Class<ChannelTypeValues>(env, "GameChannel.ChannelType")
        .StaticProperty("Test", [] { return static_cast<int>(ChannelType::Test); })
        .StaticProperty("TestEn", [] { return static_cast<int>(ChannelType::TestEn); })
        .StaticProperty("Dev", [] { return static_cast<int>(ChannelType::Dev); });
}

void RegisterAndroidSDKListener(script::Env& env) {
    using A = AndroidSDKListener;
    script::Class<A>(env, "GameChannel.AndroidSDKListener")
        .Base<engine::LiveComponent>()
        .StaticProperty("Instance", [] { return A::Instance(); })
        .Method("Startup", &A::Startup)
        .Method("InitCallback", &A::InitCallback)
        .Method("DownloadGameCallback", &A::DownloadGameCallback)
        .Method("DownloadGameProgressValueChangeCallback", &A::DownloadGameProgressValueChangeCallback)
        .Method("InstallApkCallback", &A::InstallApkCallback)
        .Method("LoginCallback", &A::LoginCallback)
        .Method("LogoutCallback", &A::LogoutCallback)
        .Method("PayCallback", &A::PayCallback);
}

// The lambda unwraps the list and returns nothing, so a script gets no value back from the call.
void RegisterAndroidSDKHelper(script::Env& env) {
    script::Class<AndroidSDKHelper>(env, "GameChannel.AndroidSDKHelper")
        .StaticMethod("FuncCall", [](const std::string& methodName, const ScriptParams& param) {
            AndroidSDKHelper::FuncCall(methodName, param.items);
        });
}

void RegisterChannelInfo(script::Env& env) {
    script::AllowAddComponent<ChannelInfo>();
    script::Class<ChannelInfo>(env, "ChannelInfo").Base<engine::LiveComponent>();
}

}  // namespace vorne
