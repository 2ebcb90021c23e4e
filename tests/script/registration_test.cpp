// Registration as a whole: nested names make their parents in any order, a name registers once,
// and the recorded signatures describe the surface.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/exception.h"
#include "script/class/reflection.h"
#include "lua_fixture.h"
#include "tests/support/lua_cases.h"

namespace script::testing {
namespace {

using ::testing::HasSubstr;

struct Outer {
    static int Count() { return 7; }
};
struct Inner {
    int depth = 2;
};
struct Leaf {
    static int Answer() { return 42; }
};
struct Unlisted {};  // named by a member, never registered

// Its members are picked for their signatures: an output reference, optionals and a pointer to a
// type the registry does not know.
struct Probe {
    int value = 1;
    // The non-const string reference is an output, so scripts pass only the integer and receive
    // the boolean followed by the string.
    bool Try(int n, std::string& why) {
        why = "n=" + std::to_string(n);
        return n > 0;
    }
    // Both optionals appear with a question mark in the recorded signature, as in (string,
    // integer?) -> string?.
    static std::optional<std::string> Find(const std::string&, std::optional<int>) { return {}; }
    void Take(Unlisted*) {}
};

using Registration = std::function<void(Env&)>;

// One registration per type; the parents come both before and after their nested types.
std::vector<Registration> NestedTypes() {
    return {
        [](Env& env) { Class<Outer>(env, "Outer").StaticMethod("Count", &Outer::Count); },
        [](Env& env) { Class<Inner>(env, "Outer.Inner").Constructor<>().Field("depth", &Inner::depth); },
        [](Env& env) { Class<Leaf>(env, "Deep.Down.Leaf").StaticMethod("Answer", &Leaf::Answer); },
    };
}

TEST(Registration, NestedNamesWorkInEitherOrder) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "nested types first" : "parents first");
        Env env;
        auto list = NestedTypes();
        // Reversed, Leaf comes first and Outer last, so Outer must fill in a parent that was
        // already made for Outer.Inner.
        if (reversed) std::reverse(list.begin(), list.end());
        for (const auto& r : list) r(env);
        // Nothing registers Deep or Deep.Down; both exist only because the name Deep.Down.Leaf
        // needs them.
        vorne_test::ExpectLuaCases(env, "", {
            {"parent static", "Native.Outer.Count() == 7"},
            {"nested constructor", "Native.Outer.Inner().depth == 2"},
            {"parents made for a deep name", "Native.Deep.Down.Leaf.Answer() == 42"},
            {"nested reflection", "Native.reflect(Native.Outer.Inner)[1] == 'depth'"},
        }, "nested");
    }
}

TEST(Registration, OrderDoesNotChangeTheSurface) {
    Env forward;
    Env backward;
    auto list = NestedTypes();
    for (const auto& r : list) r(forward);
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)(backward);
    // Equal text means the description does not depend on the order in which types were
    // registered.
    EXPECT_EQ(DescribeSurface(forward), DescribeSurface(backward));
}

TEST(Registration, ANameRegistersOnce) {
    // A second C++ type, needed to claim a name that Outer already holds.
    struct Other {};
    struct Case {
        const char* what;
        std::function<void(Env&)> first;
        // Left null when the first step alone must throw.
        std::function<void(Env&)> second;
        // A part of the message that must name the clash, including the kinds of both sides where
        // members are involved.
        const char* named;
    };
    // The rows cover whole types, members within one type, and a nested type against a static
    // member of its parent. That last clash is tried in both orders, since either side can arrive
    // second.
    const Case cases[] = {
        {"same type again", [](Env& e) { Class<Outer>(e, "Outer"); },
         [](Env& e) { Class<Outer>(e, "Outer"); }, "Native.Outer is registered twice"},
        {"another type, same name", [](Env& e) { Class<Outer>(e, "Outer"); },
         [](Env& e) { Class<Other>(e, "Outer"); }, "two types registered as Outer"},
        {"same type, another name", [](Env& e) { Class<Outer>(e, "Outer"); },
         [](Env& e) { Class<Outer>(e, "Elsewhere"); }, "registered twice, as Outer and Elsewhere"},
        {"enumeration twice", [](Env& e) { Class<Outer>(e, "Outer").Enum("Mode", {{"a", 1}}).Enum("Mode", {}); },
         nullptr, "Native.Outer.Mode is registered twice (enum and enum)"},
        {"static method and static field",
         [](Env& e) {
             // Registration takes the address of this variable, so it is static and outlives the
             // Env.
             static int count = 0;
             Class<Outer>(e, "Outer").StaticMethod("Count", &Outer::Count).StaticField("Count", &count);
         },
         nullptr, "Native.Outer.Count is registered twice (static method and static field)"},
        {"field and method",
         [](Env& e) { Class<Inner>(e, "Inner").Field("depth", &Inner::depth).Method("depth", [](Inner&) {}); },
         nullptr, "Native.Inner.depth is registered twice (field and method)"},
        {"nested type after a static member",
         [](Env& e) { Class<Outer>(e, "Outer").StaticMethod("Inner", &Outer::Count); },
         [](Env& e) { Class<Inner>(e, "Outer.Inner"); },
         "Native.Outer.Inner is registered twice (type and static method)"},
        {"static member after a nested type", [](Env& e) { Class<Inner>(e, "Outer.Inner"); },
         [](Env& e) { Class<Outer>(e, "Outer").Enum("Inner", {}); },
         "Native.Outer.Inner is registered twice (type and enum)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Env for each row keeps names registered by one row from clashing with the next.
        Env env;
        try {
            c.first(env);
            // Calling an empty std::function would throw std::bad_function_call, which the handler
            // below does not catch.
            if (c.second) c.second(env);
            // Reached only when nothing threw. ADD_FAILURE does not return from the test, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const engine::Exception& e) {
            // The handler catches the base class, and the cast then checks that the thrown object
            // is a BindingError.
            EXPECT_NE(dynamic_cast<const BindingError*>(&e), nullptr);
            EXPECT_THAT(e.what(), HasSubstr(c.named));
        }
    }
}

class Overloads : public LuaTest {};

TEST_F(Overloads, AreNotDuplicates) {
    // A name may repeat within one kind when the signatures differ, and static members do not
    // clash with instance members. This is the counterpart to the duplicates refused above.
    EXPECT_NO_THROW(Class<Outer>(env, "Outer")
                        .StaticMethod("Count", &Outer::Count)
                        .StaticMethod("Count", [](int n) { return n; })
                        .Method("Count", [](Outer&) { return 1; }));  // the instances' side
    // The argument count picks the overload: one integer reaches the lambda, which returns it,
    // while no argument reaches Outer::Count and gives 7.
    EXPECT_EQ(Eval<int>("Native.Outer.Count(5)"), 5);
    EXPECT_EQ(Eval<int>("Native.Outer.Count()"), 7);
}

class Signatures : public LuaTest {
protected:
    // The order of these calls matters: the expected surface text and the member positions checked
    // below both follow it, so a new member belongs at the end or both must change.
    void SetUp() override {
        Class<Probe>(env, "Probe")
            .Constructor<>()
            .Field("value", &Probe::value)
            .Property("doubled", [](const Probe& p) { return p.value * 2; })
            .Method("Try", &Probe::Try)
            .Method("Take", &Probe::Take)
            .Method("Raw", [](Probe&, lua_State*) { return 0; })
            .StaticMethod("Find", &Probe::Find)
            .MetaMethod("__eq", [](const Probe& a, const Probe& b) { return a.value == b.value; })
            .Enum("Level", {{"low", 0}, {"high", 5}});
    }
};

TEST_F(Signatures, SurfaceListsKindsTypesAndValues) {
    const std::string surface = DescribeSurface(env);
    // The surface holds the engine's types as well, so the text is cut at Probe's own line. Were
    // that line absent, find would return npos and substr would throw std::out_of_range.
    const std::string probe = surface.substr(surface.find("Probe\n"));
    // The compared part ends with the newline after the last enum value, which leaves out the
    // types that follow Probe.
    EXPECT_EQ(probe.substr(0, probe.find("\n", probe.find("enum value high")) + 1),
              "Probe\n"
              "  constructor () -> Probe\n"
              "  field value: integer (read write)\n"
              "  property doubled: integer (read)\n"
              "  method Try(integer) -> boolean, string\n"
              "  method Take(unregistered(script::testing::(anonymous namespace)::Unlisted))\n"
              "  method Raw(...) -> ...\n"
              "  static method Find(string, integer?) -> string?\n"
              "  meta method __eq(Probe, Probe) -> boolean\n"
              "  enum Level\n"
              "    enum value low = 0\n"
              "    enum value high = 5\n");
    // Engine objects answer IsNull; bases are named on the type's line.
    EXPECT_THAT(surface, HasSubstr("Engine.Transform : Engine.Component\n  method IsNull() -> boolean\n"));
}

TEST_F(Signatures, ReflectListsTheWholeSurfaceForTooling) {
    // Neighbouring names are compared with a strict less-than, so a name listed twice would clear
    // sorted just as a wrong order would.
    vorne_test::ExpectLuaCases(env, R"(
        local names = Native.reflect()
        local found, sorted = false, true
        for i, name in ipairs(names) do
            if name == "Probe" then found = true end
            if i > 1 and not (names[i - 1] < name) then sorted = false end
        end
    )", {
        {"the type list is sorted", "sorted"},
        {"Probe listed", "found"},
    }, "type list");
    // reflect accepts a type's name or the type itself; the second argument chooses between member
    // records and a record of the type.
    Run(R"(
        byName = table.concat(Native.reflect("Probe"), ",")
        members = Native.reflect(Native.Probe, "members")
        info = Native.reflect("Engine.Transform", "type")
    )");
    // The names as before: no constructor, no operator.
    EXPECT_EQ(Eval<std::string>("byName"), "value,doubled,Try,Take,Raw,Find,Level");
    // Asking through an instance must give the same names as asking by the registered name.
    EXPECT_EQ(Eval<std::string>("table.concat(Native.reflect(Native.Probe()), ',')"),
              Eval<std::string>("byName"));
    struct Expect {
        // A position in the Lua list, counted from 1.
        int index;
        const char* check;
    };
    // Positions follow SetUp: constructor 1, value 2, doubled 3, Try 4, Take 5, Raw 6, Find 7,
    // __eq 8 and Level 9. Unlike the plain name list, the constructor and the operator count here.
    const Expect checks[] = {
        {1, "m.kind == 'constructor' and m.signatures[1] == '() -> Probe'"},
        {2, "m.name == 'value' and m.kind == 'field' and m.type == 'integer' and m.writable"},
        {3, "m.kind == 'property' and m.readable and not m.writable and m.owner == 'Probe'"},
        {4, "m.kind == 'method' and m.signatures[1] == '(integer) -> boolean, string'"},
        {7, "m.kind == 'static method' and m.signatures[1] == '(string, integer?) -> string?'"},
        {8, "m.kind == 'meta method' and m.name == '__eq'"},
        {9, "m.kind == 'enum' and m.values[2].name == 'high' and m.values[2].value == 5"},
    };
    for (const Expect& c : checks) {
        // Wraps the check in a Lua function whose parameter m is the chosen record; index 8, for
        // example, evaluates the check with m = members[8].
        EXPECT_TRUE(Eval<bool>("(function(m) return " + std::string(c.check) + " end)(members[" +
                               std::to_string(c.index) + "])"))
            << c.check;
    }
    EXPECT_EQ(Eval<std::string>("info.name .. ':' .. table.concat(info.bases, ',')"),
              "Engine.Transform:Engine.Component");
    // Inherited members come after the own ones, with their owner.
    EXPECT_EQ(Eval<std::string>("(function() for _, m in ipairs(Native.reflect(Native.Engine.Transform, "
                                "'members')) do if m.name == 'name' then return m.owner end end end)()"),
              "Engine.Object");
    // An unknown type name raises an error instead of returning nil or an empty list.
    EXPECT_THAT(ErrorOf("Native.reflect('NoSuchType')"), HasSubstr("no type registered by that name"));
    EXPECT_THAT(ErrorOf("Native.reflect(Native.Probe, 'everything')"), HasSubstr("invalid option"));
}

}  // namespace
}  // namespace script::testing
