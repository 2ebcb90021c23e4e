// What a script may pass and assign: argument counts, numbers that do not fit their parameter,
// and registered members that plain assignment must not replace.
#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "lua_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace script::testing {
namespace {

// A store that writes whatever it is handed, like the shell's settings: a nil that slipped in
// for a missing argument would be written as "" or false.
struct Store {
    // Static, so entries stay from one test to the next until SetUp clears them. Each setter
    // appends one "key=value" entry, which lets a test prove that a refused call never reached its
    // setter.
    static inline std::vector<std::string> written;
    static void SetString(const std::string& key, const std::string& value) {
        written.push_back(key + "=" + value);
    }
    static void SetBool(const std::string& key, bool value) {
        written.push_back(key + "=" + (value ? "true" : "false"));
    }
    // These two overloads take the same number of arguments, so only the type of the second one
    // can choose between them. Taking the address of SetPair is ambiguous for the same reason, and
    // the registration has to cast to the wanted signature.
    static void SetPair(const std::string& key, int value) { written.push_back(key + "=" + std::to_string(value)); }
    static void SetPair(const std::string& key, const std::string& value) { written.push_back(key + "=" + value); }
    // The 100 marks an absent b in the result: Tail(1) gives 101, while Tail(1, 2) gives 3. With a
    // fallback of 0, an absent b and a b of 0 would look alike.
    static int Tail(int a, std::optional<int> b) { return a + b.value_or(100); }
    static int Level(int v) { return v; }
    static float Scale(float v) { return v; }
    int Put(const std::string& s) { return static_cast<int>(s.size()); }

    static inline int limit = 5;
    // Shared by all tests, like the other statics, but SetUp does not empty it. A test that
    // installs a replacement has to clear it.
    static inline PatchSlot levelPatch;
};

class ArgumentRulesTest : public LuaTest {
protected:
    void SetUp() override {
        // Static data outlives the fixture object, so both are put back here and no test depends
        // on what ran before it.
        Store::written.clear();
        Store::limit = 5;
        Class<Store>(env, "Store")
            .Constructor<>()
            .StaticMethod("SetString", &Store::SetString)
            .StaticMethod("SetBool", &Store::SetBool)
            .StaticMethod("SetPair", static_cast<void (*)(const std::string&, int)>(&Store::SetPair))
            .StaticMethod("SetPair",
                          static_cast<void (*)(const std::string&, const std::string&)>(&Store::SetPair))
            .StaticMethod("Tail", &Store::Tail)
            .StaticMethod("Level", &Store::Level)
            .StaticMethod("Scale", &Store::Scale)
            .Method("Put", &Store::Put)
            .StaticField("limit", &Store::limit)
            .Enum("Kind", {{"plain", 0}, {"secret", 1}})
            .Patch("Level", Store::levelPatch);
    }
};

TEST_F(ArgumentRulesTest, MissingArgumentsRaiseWithOneOverloadOrSeveral) {
    struct Case {
        const char* call;
        const char* error;  // null: the call succeeds
    };
    // Tail is the odd one out: its last parameter is optional, and the call without arguments is
    // reported as a missing first argument, not as a wrong count. The rows without an error check
    // that the rules do not refuse valid calls.
    const Case cases[] = {
        {"Native.Store.SetString()", "Store.SetString: wrong number of arguments (2 expected, got 0)"},
        {"Native.Store.SetString('k')", "wrong number of arguments (2 expected, got 1)"},
        {"Native.Store.SetBool('flag')", "Store.SetBool: wrong number of arguments (2 expected, got 1)"},
        {"Native.Store.SetPair('k')", "no overload of Store.SetPair takes (string)"},
        {"Native.Store():Put()", "Store.Put: wrong number of arguments (1 expected, got 0)"},
        {"Native.Store.Tail()", "Store.Tail: bad argument #1 (number expected, got no value)"},
        {"Native.Store.SetString('k', nil)", nullptr},  // an explicit nil still reads as ""
        {"assert(Native.Store.Tail(1) == 101)", nullptr},
        {"assert(Native.Store.Tail(1, 2) == 3)", nullptr},
        {"assert(Native.Store():Put('abc') == 3)", nullptr},
    };
    // The trace adds the script text to a failure, since every row fails at the same C++ line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        if (c.error) {
            const std::string error = ErrorOf(c.call);
            EXPECT_THAT(error, HasSubstr(c.error)) << error;
        } else {
            EXPECT_NO_THROW(Run(c.call));
        }
    }
    // The one entry comes from the row with the explicit nil. A refused call that still ran its
    // setter would add another, such as "flag=false". The Tail and Put rows do not write at all.
    EXPECT_EQ(Store::written, std::vector<std::string>{"k="});  // nothing else was written
}

TEST_F(ArgumentRulesTest, NumbersThatDoNotFitTheirParameterRaise) {
    struct Case {
        const char* call;
        const char* error;
        // Compared only when error is null; the rows that raise hold a 0 that is never read.
        double expected;
    };
    // What counts is the value, not how it is written: 3.0 is a Lua float but has an exact
    // integer, 1.5 has none. The largest finite float is about 3.4e38, so 1e39 does not fit,
    // whereas infinity passes because float has an infinity of its own.
    const Case cases[] = {
        {"Native.Store.Level(1.5)", "number 1.5 has no integer representation", 0},
        {"Native.Store.Level(-0.25)", "has no integer representation", 0},
        {"Native.Store.Level(3.0)", nullptr, 3},
        {"Native.Store.Scale(1e39)", "out of range for float", 0},
        {"Native.Store.Scale(-1e300)", "out of range for float", 0},
        {"Native.Store.Scale(2.5)", nullptr, 2.5},
        {"Native.Store.Scale(math.huge)", nullptr, HUGE_VAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        if (c.error) {
            const std::string error = ErrorOf(std::string("return ") + c.call);
            EXPECT_THAT(error, HasSubstr(c.error)) << error;
        } else {
            // Exact comparison works here because 3, 2.5 and infinity all survive the trip through
            // int or float and back to double unchanged.
            EXPECT_EQ(Eval<double>(c.call), c.expected);
        }
    }
}

TEST_F(ArgumentRulesTest, RegisteredMembersAreReadOnlyToAssignment) {
    struct Case {
        const char* assignment;
        const char* error;
    };
    // Kind is tried with a key it has and one it lacks. In Lua, __newindex runs only for keys
    // absent from the raw table, so a guard that kept the values in the table itself would let the
    // write to secret through.
    const Case cases[] = {
        {"Native.Store.Level = function() return 9 end",
         "Store.Level is a static method and read-only (to replace a patchable operation use "
         "Native.hotpatch(Native.Store, \"Level\", fn))"},
        {"Native.Store.Kind = {}", "Store.Kind is an enumeration and read-only"},
        {"Native.Store.Kind.secret = 7", "Store.Kind.secret: enumeration values are read-only"},
        {"Native.Store.Kind.other = 7", "Native.hotpatch"},
        {"Native.Store().Put = print", "Store.Put is a method and read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        const std::string error = ErrorOf(c.assignment);
        EXPECT_THAT(error, HasSubstr(c.error)) << error;
    }
    // Nothing changed, for scripts or for C++ callers; the enumeration still reads as before.
    EXPECT_EQ(Eval<int>("Native.Store.Level(4)"), 4);
    EXPECT_EQ(Eval<int>("Native.Store.Kind.secret"), 1);
    // Adding 1 per entry makes the zero-valued one count: plain gives 0 + 1 and secret 1 + 1, so 3
    // in total. If plain were lost from the iteration the sum would be 2. The function is called
    // on the spot because Eval takes an expression.
    EXPECT_EQ(Eval<int>("(function() local n = 0 for k, v in pairs(Native.Store.Kind) do n = n + v + 1 end return n end)()"), 3);
    // Static fields the type makes writable stay writable.
    Run("Native.Store.limit = 8");
    EXPECT_EQ(Store::limit, 8);
}

TEST_F(ArgumentRulesTest, WrongTypeResultsAndAssignmentsNameTheMember) {
    // Store::Level never looks at levelPatch, so a replacement has no effect on direct C++ calls
    // to it. This version asks the slot first and falls back to returning v, which gives the test
    // a C++ caller that does run the replacement.
    struct Patched {
        static int Level(int v) {
            if (Store::levelPatch) return Store::levelPatch.Call<int>(v);
            return v;
        }
    };
    Run("Native.hotpatch(Native.Store, 'Level', function(v) return 'high' end)");
    try {
        Patched::Level(1);
        // Reached only if the string was accepted as an int; without it, a call that did not throw
        // would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        const std::string what = e.what();
        EXPECT_THAT(what, HasSubstr("result of the replacement of Store.Level: number expected, got string"))
            << what;
        // In the Lua API, -1 is the top of the stack. Such an index means nothing to a script
        // author, so the message has to name the member instead.
        EXPECT_THAT(what, Not(HasSubstr("#-1"))) << what;
    }
    // The slot is static and would carry the replacement past the end of this test.
    Store::levelPatch.Clear();

    const std::string error = ErrorOf("Native.Store.limit = 'many'");
    EXPECT_THAT(error, HasSubstr("Store.limit: number expected, got string")) << error;
    // Lua calls __newindex with table, key and value, so the assigned value is argument 3. The
    // script wrote an assignment, not a call, and that position must not show up in its error.
    EXPECT_THAT(error, Not(HasSubstr("#3"))) << error;
}

}  // namespace
}  // namespace script::testing
