/*
 * Checks how values cross between C++ and Lua: numbers, booleans, strings, bytes, optionals, out
 * parameters and engine objects. Most functions bound on Probe hand their argument straight back,
 * so one script call exercises the conversion in and the conversion out. Other tests set and read
 * globals directly from C++. A value that does not fit has to surface as an error, never as a
 * silently altered value.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lua_fixture.h"

using ::testing::HasSubstr;

namespace script::testing {
namespace {

struct Thing : engine::Object {
    using engine::Object::Object;
    int Value() const { return 5; }
};

// Has no state or behaviour of its own; it gives the static functions below a name to be called
// through.
struct Probe {};

class ConversionTest : public LuaTest {
protected:
    void SetUp() override {
        Class<Probe>(env, "Probe")
            .StaticMethod("Int", [](int v) { return v; })
            .StaticMethod("Byte", [](std::uint8_t v) { return v; })
            .StaticMethod("Unsigned", [](std::uint32_t v) { return v; })
            .StaticMethod("Long", [](std::int64_t v) { return v; })
            .StaticMethod("Float", [](float v) { return v; })
            .StaticMethod("Bool", [](bool v) { return v; })
            .StaticMethod("Text", [](const std::string& s) { return s; })
            .StaticMethod("Length", [](const std::string& s) { return s.size(); })
            .StaticMethod("Bytes", [](std::vector<std::uint8_t> b) {
                // Flipping every bit proves that C++ really received and rebuilt the bytes: 0
                // becomes 255, 255 becomes 0 and 1 becomes 254. The vector is taken by value, so
                // the caller's string is not touched.
                for (auto& c : b) c ^= 0xff;
                return b;
            })
            .StaticMethod("Maybe", [](std::optional<int> v) { return v ? *v : -1; })
            .StaticMethod("Divide",
                          [](int a, int b, int& quotient, std::string& note, int& remainder) {
                              // Returns before any out parameter is assigned, so the script then
                              // sees whatever values they started with.
                              if (b == 0) return false;
                              quotient = a / b;
                              remainder = a % b;
                              note = "ok";
                              return true;
                          })
            .StaticMethod("ThingValue", [](Thing& t) { return t.Value(); })
            .StaticMethod("IsLive", [](engine::Ref<Thing> t) { return static_cast<bool>(t); });
        Class<Thing>(env, "Engine.Thing").Method("Value", &Thing::Value);
    }
};

// expr is Lua source for the argument and call names the Probe function, so {"2^40", "Long"} runs
// Native.Probe.Long(2^40).
struct IntCase {
    const char* expr;
    const char* call;
    long long expected;  // ignored when error is set
    const char* error;
};

TEST_F(ConversionTest, IntegersAreRangeCheckedAndNeverTruncated) {
    // In Lua 2^40 is a float, so it also shows that a whole float converts when the target is wide
    // enough: refused for Int, accepted for Long. 0/0 is NaN, which no integer can hold. Byte is
    // tried on both sides of its upper limit, 255 and 256, and Unsigned at 2^32 - 1 and just below
    // zero. Numeric strings convert by the same rule, so '3.0' gives 3.
    const IntCase cases[] = {
        {"7", "Int", 7, nullptr},
        {"2.0", "Int", 2, nullptr},
        {"2.9", "Int", 0, "number 2.9 has no integer representation"},
        {"-2.9", "Int", 0, "has no integer representation"},
        {"'3.0'", "Int", 3, nullptr},
        {"'12'", "Int", 12, nullptr},
        {"0/0", "Int", 0, "out of range for integer"},
        {"math.huge", "Int", 0, "out of range for integer"},
        {"-math.huge", "Long", 0, "out of range for integer"},
        {"2^40", "Int", 0, "out of range for integer"},
        {"1e300", "Long", 0, "out of range for integer"},
        {"2^40", "Long", 1LL << 40, nullptr},
        {"255", "Byte", 255, nullptr},
        {"256", "Byte", 0, "out of range"},
        {"-1", "Unsigned", 0, "out of range"},
        {"4294967295", "Unsigned", 4294967295LL, nullptr},
        {"'x'", "Int", 0, "number expected, got string"},
        {"nil", "Int", 0, "number expected, got nil"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string(c.call) + "(" + c.expr + ")");
        const std::string code = std::string("Native.Probe.") + c.call + "(" + c.expr + ")";
        if (c.error) {
            EXPECT_THAT(ErrorOf("return " + code), HasSubstr(c.error));
        } else {
            // Read back as long long because 2^40 and 4294967295 would not fit in an int.
            EXPECT_EQ(Eval<long long>(code), c.expected);
        }
    }
}

TEST_F(ConversionTest, BooleansAreLuaBooleans) {
    // Lua's == does not convert between types, so comparing with true fails for a result such as
    // 1.
    EXPECT_TRUE(Eval<bool>("Native.Probe.Bool(true) == true"));
    EXPECT_TRUE(Eval<bool>("Native.Probe.Bool(false) == false"));
    EXPECT_TRUE(Eval<bool>("Native.Probe.Bool(nil) == false"));
    // 1 counts as true in a Lua condition but is refused as a bool argument, while nil above is
    // accepted as false.
    EXPECT_THAT(ErrorOf("Native.Probe.Bool(1)"), HasSubstr("boolean expected, got number"));
}

TEST_F(ConversionTest, StringsAndBytesKeepEmbeddedZeros) {
    // The doubled backslash leaves the escape to Lua, which builds the four bytes a, 0, b, 0. Code
    // that stopped at the first zero would report 1.
    EXPECT_EQ(Eval<std::size_t>("Native.Probe.Length('a\\0b\\0')"), 4u);
    // The length 3 is needed: built from the literal alone, std::string would end at the first
    // zero and hold just "a".
    EXPECT_EQ(Eval<std::string>("Native.Probe.Text('a\\0b')"), std::string("a\0b", 3));
    EXPECT_TRUE(Eval<bool>("Native.Probe.Bytes('\\0\\255\\1') == '\\255\\0\\254'"));
    EXPECT_EQ(Eval<std::string>("Native.Probe.Text(nil)"), "");

    // Starts with a zero byte, so a conversion that treated the data as a C string would come out
    // empty.
    const std::vector<std::uint8_t> bytes = {0, 1, 0, 200};
    env.Global().Set("blob", bytes);
    EXPECT_EQ(Eval<int>("#blob"), 4);
    EXPECT_EQ(env.Global().Get<std::vector<std::uint8_t>>("blob"), bytes);
}

TEST_F(ConversionTest, OptionalIsNil) {
    EXPECT_EQ(Eval<int>("Native.Probe.Maybe(nil)"), -1);
    // Leaving the argument out must read the same as passing nil.
    EXPECT_EQ(Eval<int>("Native.Probe.Maybe()"), -1);
    EXPECT_EQ(Eval<int>("Native.Probe.Maybe(4)"), 4);
    env.Global().Set("none", std::optional<int>());
    EXPECT_TRUE(Eval<bool>("none == nil"));
}

TEST_F(ConversionTest, OutParametersFollowTheResultInOrder) {
    // The script passes only a and b. The return value comes first, then the reference parameters
    // as declared: 17 and 5 give true, 3, "ok", 2. Globals hold them so that the later Eval calls
    // can read them.
    Run("ok, q, note, r = Native.Probe.Divide(17, 5)");
    EXPECT_TRUE(Eval<bool>("ok"));
    EXPECT_EQ(Eval<int>("q"), 3);
    EXPECT_EQ(Eval<std::string>("note"), "ok");
    EXPECT_EQ(Eval<int>("r"), 2);
    // Overwrites the results of the first call. The zero and the empty note are starting values,
    // as Divide assigned nothing, and not leftovers such as 3 and "ok".
    Run("ok, q, note, r = Native.Probe.Divide(1, 0)");
    EXPECT_FALSE(Eval<bool>("ok"));
    EXPECT_EQ(Eval<int>("q"), 0);
    EXPECT_EQ(Eval<std::string>("note"), "");
}

TEST_F(ConversionTest, DestroyedEngineObjectIsNullAndOtherUseIsAnError) {
    // Held by a unique_ptr so that the test can destroy the object while the script still holds t.
    auto thing = std::make_unique<Thing>("thing");
    env.Global().Set("t", thing.get());
    // Set through a base pointer, the object must still arrive as the Lua value already made for
    // it and not as a second one.
    env.Global().Set("same", static_cast<engine::Object*>(thing.get()));
    EXPECT_TRUE(Eval<bool>("rawequal(t, same)"));
    EXPECT_FALSE(Eval<bool>("t:IsNull()"));
    EXPECT_EQ(Eval<int>("t:Value()"), 5);
    EXPECT_EQ(Eval<int>("Native.Probe.ThingValue(t)"), 5);
    EXPECT_TRUE(Eval<bool>("Native.Probe.IsLive(t)"));

    // Destroys the C++ object only; t stays in the script and has to notice the loss.
    thing.reset();
    EXPECT_TRUE(Eval<bool>("t:IsNull()"));
    EXPECT_THAT(ErrorOf("t:Value()"), HasSubstr("attempt to use a destroyed Engine.Thing"));
    EXPECT_THAT(ErrorOf("Native.Probe.ThingValue(t)"), HasSubstr("destroyed"));
    // A Ref parameter accepts a destroyed object and reads as empty, whereas Thing& has no way to
    // express that and raises.
    EXPECT_FALSE(Eval<bool>("Native.Probe.IsLive(t)"));
    EXPECT_EQ(Eval<std::string>("tostring(t)"), "Engine.Thing: null");
}

TEST_F(ConversionTest, UnregisteredTypeIsRefused) {
    struct Stranger {};
    Stranger s;
    EXPECT_THROW(env.Global().Set("s", &s), BindingError);
}

TEST_F(ConversionTest, ResultsConvertOrThrow) {
    Run("function f() return 'text' end");
    auto f = env.Global().Get<Function>("f");
    EXPECT_EQ(f.Call<std::string>(), "text");
    // The text is not a number in any form, so there is nothing to convert. The line below asks
    // for a table where the global is a function.
    EXPECT_THROW(f.Call<int>(), ConversionError);
    EXPECT_THROW(env.Global().Get<Table>("f"), ConversionError);
}

}  // namespace
}  // namespace script::testing
