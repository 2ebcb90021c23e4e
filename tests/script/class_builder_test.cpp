/*
 * Binds a few small C++ types to Lua and checks from both sides how scripts construct, call, read,
 * write and own them. SetUp registers the types in env for each test, with bases ahead of the
 * types derived from them. The tests then run script snippets and compare the results, the error
 * texts and the C++ state the snippets leave behind. Counter carries most cases and counts its
 * live instances, which makes ownership visible; the Shape and Widget families cover single and
 * multiple inheritance.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "lua_fixture.h"

using ::testing::HasSubstr;

namespace script::testing {
namespace {

struct Counter {
    enum class Mode { Idle = 0, Busy = 1 };

    Counter() { ++alive; }
    explicit Counter(int start) : value(start) { ++alive; }
    Counter(const std::string& n, int start) : value(start), name(n) { ++alive; }
    // Written out because an implicit copy constructor would not raise alive, while the destructor
    // of the copy would still lower it, leaving the count too low.
    Counter(const Counter& other) : value(other.value), name(other.name) { ++alive; }
    ~Counter() { --alive; }

    // The three Add overloads differ in count or type and change different state: one number adds
    // to value, a string extends name, and two numbers add their product to value.
    int Add(int n) { return value += n; }
    std::string Add(const std::string& s) { return name += s; }
    int Add(int a, int b) { return value += a * b; }
    int Value() const { return value; }
    void SetValue(int v) { value = v; }
    Mode mode() const { return value > 0 ? Mode::Busy : Mode::Idle; }
    static int Twice(int x) { return 2 * x; }

    int value = 0;
    std::string name;
    static inline int alive = 0;
    static inline int limit = 10;
    static inline bool enabled = false;
    // Being const, it can only be bound for reading; the static fields above can be written from
    // scripts too.
    static inline const int kVersion = 3;
};

struct Shape {
    virtual ~Shape() = default;
    virtual std::string Who() const { return "shape"; }
    int Sides() const { return sides; }
    int sides = 0;
};
// Sides is set in the constructor and read by a non-virtual base method, Who is overridden, and
// Area exists only here, so each way of reaching a member through a derived object has its own
// case.
struct Square : Shape {
    Square() { sides = 4; }
    std::string Who() const override { return "square"; }
    int Area() const { return 9; }
};

// Two bases, so the second one sits at an offset inside the derived object.
struct Named {
    virtual ~Named() = default;
    std::string label = "named";
};
struct Sized {
    virtual ~Sized() = default;
    int size = 42;
};
// Converting a Widget pointer to Sized moves the address past the Named part. Reusing the address
// unchanged would read bytes of Named as size.
struct Widget : Named, Sized {};

class ClassBuilderTest : public LuaTest {
protected:
    void SetUp() override {
        // Reset because the count is static. Only alive is reset here; a test that changes limit
        // or enabled has to set its own starting values.
        Counter::alive = 0;
        Class<Counter>(env, "Counter")
            .Constructor<>()
            .Constructor<int>()
            .Constructor<const std::string&, int>()
            .Method("Add", static_cast<int (Counter::*)(int)>(&Counter::Add))
            .Method("Add", static_cast<std::string (Counter::*)(const std::string&)>(&Counter::Add))
            .Method("Add", static_cast<int (Counter::*)(int, int)>(&Counter::Add))
            .StaticMethod("Twice", &Counter::Twice)
            .Field("value", &Counter::value)
            .Field("name", &Counter::name)
            .Property("Value", &Counter::Value)
            .Property("Settable", &Counter::Value, &Counter::SetValue)
            .Property("mode", &Counter::mode)
            .StaticField("limit", &Counter::limit)
            .StaticField("enabled", &Counter::enabled)
            .StaticField("version", &Counter::kVersion)
            .StaticProperty("Alive", [] { return Counter::alive; })
            .Enum("Mode", {{"Idle", 0}, {"Busy", 1}});

        Class<Shape>(env, "Shape")
            .Method("Who", &Shape::Who)
            .Method("Sides", &Shape::Sides)
            .StaticMethod("Describe", [](const Shape& s) { return s.Who(); });
        Class<Square>(env, "Geometry.Square")
            .Base<Shape>()
            .Constructor<>()
            .Method("Area", &Square::Area);

        Class<Named>(env, "Named").Field("label", &Named::label);
        // SizeOf takes a pointer, not a reference, so that nil can arrive as null and be answered
        // with -1.
        Class<Sized>(env, "Sized")
            .Field("size", &Sized::size)
            .StaticMethod("SizeOf", [](Sized* s) { return s ? s->size : -1; });
        Class<Widget>(env, "Widget").Base<Named>().Base<Sized>().Constructor<>();
    }
};

TEST_F(ClassBuilderTest, ConstructorsChosenByCountAndType) {
    EXPECT_EQ(Eval<int>("Native.Counter().value"), 0);
    EXPECT_EQ(Eval<int>("Native.Counter(5).value"), 5);
    EXPECT_EQ(Eval<std::string>("Native.Counter('n', 2).name"), "n");
    EXPECT_EQ(Eval<int>("Native.Counter('n', 2).value"), 2);
    // The count fits the constructor taking a string and an int, but the first argument is a
    // number and is not turned into a string to make it match.
    EXPECT_THAT(ErrorOf("Native.Counter(1, 2)"), HasSubstr("no constructor of Counter takes (number, number)"));
}

TEST_F(ClassBuilderTest, MethodOverloadsByCountAndType) {
    // The calls share one object, so their order matters: value goes from 1 to 3 with Add(2),
    // stays there while the string overload changes name, then reaches 3 + 2 * 5 = 13.
    Run("c = Native.Counter(1)");
    EXPECT_EQ(Eval<int>("c:Add(2)"), 3);
    EXPECT_EQ(Eval<std::string>("c:Add('xy')"), "xy");
    EXPECT_EQ(Eval<int>("c:Add(2, 5)"), 13);
    // The colon passes c as the first argument, which is why the message lists Counter ahead of
    // boolean.
    EXPECT_THAT(ErrorOf("c:Add(true)"), HasSubstr("no overload of Counter.Add takes (Counter, boolean)"));
}

TEST_F(ClassBuilderTest, FieldsAndPropertiesReadAndWrite) {
    Run("c = Native.Counter(4); c.value = 7; c.name = 'abc'");
    EXPECT_EQ(Eval<int>("c.value"), 7);
    EXPECT_EQ(Eval<int>("c.Value"), 7);
    EXPECT_EQ(Eval<std::string>("c.name"), "abc");
    // Goes through SetValue, and the result shows in the plain field, since both lead to the same
    // member. With value at 11, mode then reads as Busy, which scripts see as 1.
    Run("c.Settable = 11");
    EXPECT_EQ(Eval<int>("c.value"), 11);
    EXPECT_EQ(Eval<int>("c.mode"), 1);
    EXPECT_THAT(ErrorOf("c.Value = 1"), HasSubstr("Counter.Value is read-only"));
    EXPECT_THAT(ErrorOf("c.nothing = 1"), HasSubstr("Counter has no member 'nothing'"));
    EXPECT_THAT(ErrorOf("c.Add = 1"), HasSubstr("is a method"));
    // Reading an unknown member gives nil, whereas assigning to one raises.
    EXPECT_TRUE(Eval<bool>("c.nothing == nil"));
}

TEST_F(ClassBuilderTest, StaticFieldsAreSharedBothWays) {
    Counter::limit = 10;
    Counter::enabled = false;
    EXPECT_EQ(Eval<int>("Native.Counter.limit"), 10);
    Run("Native.Counter.limit = 25; Native.Counter.enabled = true");
    EXPECT_EQ(Counter::limit, 25);
    EXPECT_TRUE(Counter::enabled);
    // Changed from C++ after scripts have already used the field: the next read must see 3, so a
    // value copied at registration or at first read would fail here.
    Counter::limit = 3;
    EXPECT_EQ(Eval<int>("Native.Counter.limit"), 3);
    EXPECT_EQ(Eval<int>("Native.Counter.version"), 3);
    EXPECT_THAT(ErrorOf("Native.Counter.version = 4"), HasSubstr("read-only"));
    EXPECT_THAT(ErrorOf("Native.Counter.limit = 'many'"), HasSubstr("number expected, got string"));
    EXPECT_EQ(Eval<int>("Native.Counter.Twice(21)"), 42);
}

TEST_F(ClassBuilderTest, NestedEnumValuesAreIntegers) {
    // math.type tells the integer 1 from the float 1.0, which an ordinary comparison in Lua treats
    // as equal.
    EXPECT_TRUE(Eval<bool>("math.type(Native.Counter.Mode.Busy) == 'integer'"));
    EXPECT_EQ(Eval<int>("Native.Counter.Mode.Busy"), 1);
    EXPECT_EQ(Eval<int>("Native.Counter.Mode.Idle"), 0);
}

TEST_F(ClassBuilderTest, ScriptObjectsAreOwnedByTheCollector) {
    // Both locals go out of reach when the chunk ends, yet the objects live on until a collection
    // runs, hence the count of 2.
    Run("local a = Native.Counter(); local b = Native.Counter(1)");
    EXPECT_EQ(Counter::alive, 2);
    Run("collectgarbage(); collectgarbage()");
    EXPECT_EQ(Counter::alive, 0);
}

TEST_F(ClassBuilderTest, DerivedTypesInheritAndPassAsBase) {
    Run("s = Native.Geometry.Square()");
    EXPECT_EQ(Eval<int>("s:Sides()"), 4);
    EXPECT_EQ(Eval<int>("s:Area()"), 9);
    EXPECT_EQ(Eval<std::string>("s:Who()"), "square");
    // The object is passed as a const Shape&, but Who is virtual and still answers for Square.
    EXPECT_EQ(Eval<std::string>("Native.Shape.Describe(s)"), "square");
    // Statics of the base are reached through the derived type.
    EXPECT_EQ(Eval<std::string>("Native.Geometry.Square.Describe(s)"), "square");
}

TEST_F(ClassBuilderTest, SecondBaseGetsItsOwnAddress) {
    Run("w = Native.Widget()");
    EXPECT_EQ(Eval<int>("Native.Sized.SizeOf(w)"), 42);
    EXPECT_EQ(Eval<int>("w.size"), 42);
    EXPECT_EQ(Eval<std::string>("w.label"), "named");
    EXPECT_EQ(Eval<int>("Native.Sized.SizeOf(nil)"), -1);
}

TEST_F(ClassBuilderTest, BorrowedPointersKeepTheirIdentity) {
    Counter owned(8);
    Table g = env.Global();
    // The same pointer is set twice. rawequal bypasses any __eq metamethod, so it holds only if
    // both globals are one and the same Lua object.
    g.Set("a", &owned);
    g.Set("b", &owned);
    EXPECT_TRUE(Eval<bool>("rawequal(a, b)"));
    Run("a.value = 9");
    EXPECT_EQ(owned.value, 9);
    // With the last script references gone, a collection would destroy the object if Lua owned it,
    // and owned is a local that C++ destroys itself.
    Run("a = nil; b = nil; collectgarbage()");
    EXPECT_EQ(owned.value, 9);  // still alive: C++ owns it
}

TEST_F(ClassBuilderTest, BadArgumentsAndSelfAreScriptErrors) {
    Run("c = Native.Counter()");
    // Called with a dot, so no object is passed: the 2 lands where self belongs and the types
    // listed are just (number).
    EXPECT_THAT(ErrorOf("c.Add(2)"), HasSubstr("no overload of Counter.Add takes (number)"));
    EXPECT_THAT(ErrorOf("Native.Counter.Twice('x')"), HasSubstr("bad argument #1 (number expected, got string)"));
    EXPECT_THAT(ErrorOf("Native.Shape.Describe(Native.Counter())"), HasSubstr("Shape expected, got Counter"));
    EXPECT_THAT(ErrorOf("Native.Shape()"), HasSubstr("Shape has no constructor"));
}

// Each type has one registrar (the cases of registration_test.cpp): a second one is refused and
// leaves the first registration as it was.
TEST_F(ClassBuilderTest, RegisteringTwiceRefuses) {
    // Whichever step of the chain throws, Three must not be left behind on the type registered in
    // SetUp.
    EXPECT_THROW(Class<Counter>(env, "Counter").StaticMethod("Three", [] { return 3; }), BindingError);
    EXPECT_EQ(Eval<int>("Native.Counter.Twice(2)"), 4);
    EXPECT_TRUE(Eval<bool>("Native.Counter.Three == nil"));
    // Refusal works both ways: a registered type under a new name, and below, a new type under a
    // name already taken.
    EXPECT_THROW(Class<Counter>(env, "Other"), BindingError);
    struct Unrelated {};
    EXPECT_THROW(Class<Unrelated>(env, "Counter"), BindingError);
}

}  // namespace
}  // namespace script::testing
