#include <gtest/gtest.h>

#include <cstdint>

#include "InterpFixture.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"

namespace interptest {

// A class with a field, a property over a stored field, and methods.
class Probe : public rt::RefObj {
    RT_CLASS(Probe)
public:
    int32_t x = 1;
    int32_t stored = 10;
    rt::Dynamic held;
    int32_t get_p() { return stored * 2; }
    int32_t set_p(int32_t v) {
        stored = v + 1;
        return stored;
    }
    int32_t add(int32_t a, int32_t b) { return a + b; }
    rt::String secret() { return rt::String("secret"); }
};

void Probe::reflect(rt::ClassBuilder<Probe>& c) {
    c.name("test.interp.Probe")
        .field("x", &Probe::x)
        .property("p", &Probe::stored, &Probe::get_p, &Probe::set_p)
        .field("held", &Probe::held)
        .method("add", &Probe::add)
        .method("secret", &Probe::secret);
}

namespace {

class MemberTest : public InterpFixture {
protected:
    void SetUp() override {
        InterpFixture::SetUp();
        setVar("Probe", rt::Dynamic(rt::registerClass<Probe>()->classValue()));
        setVar("Reflect", rt::Dynamic(rt::ClassRegistry::find("script.SafeReflect")->classValue()));
        probe = rt::make<Probe>();
        setVar("o", rt::Dynamic(probe));
    }
    void TearDown() override {
        script::Interp::setAccessVar(rt::Dynamic());
        InterpFixture::TearDown();
    }
    rt::Ref<Probe> probe;
};

struct MemberCase {
    const char* script;
    const char* result;
};

TEST_F(MemberTest, MembersAreReadWithAccessorsAndIndexedWithout) {
    const MemberCase cases[] = {
        {"o.x", "Int 1"},
        {"o.p", "Int 20"},
        {"o['p']", "Int 10"},
        {"Reflect.field(o, 'p')", "Int 10"},
        {"Reflect.getProperty(o, 'p')", "Int 20"},
        {"o.__x", "Int 1"},
        {"o.missing", "null"},
        {"o.add(2, 3)", "Int 5"},
        {"var f = o.add; f(4, 5);", "Int 9"},
        {"{x: 1}.____x", "null"},
        {"var a = {}; Reflect.setField(a, '__x', 4); a.x;", "Int 4"},
        {"var a = {}; a.__x = 4; Reflect.fields(a).join(',');", "String x"},
        {"Reflect.hasField(o, 'x')", "Bool false"},
        {"Reflect.hasField({x: null}, 'x')", "Bool true"},
        {"Reflect.compare(1, 'a')", "Int -1"},
        {"Reflect.compare('a', 1)", "Int -1"},
        {"Reflect.compare(2, 1)", "Int 1"},
        {"Reflect.escape('____x')", "String __x"},
    };
    for (const MemberCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
    EXPECT_EQ(eval("var a = {}; a['____x'] = 1; Reflect.field(a, '____x');"), "Int 1");
}

TEST_F(MemberTest, WritesGoThroughSettersAndReturnTheValueHandedOver) {
    EXPECT_EQ(eval("o.p = 5"), "Int 5");
    EXPECT_EQ(probe->stored, 6);
    EXPECT_EQ(eval("o['p'] = 7; o.p;"), "Int 14");
    EXPECT_EQ(eval("o.p += 1"), "Int 15");  // 14 + 1 handed to the setter
    EXPECT_EQ(probe->stored, 16);
    EXPECT_EQ(eval("o.x++; o.x;"), "Int 2");
    EXPECT_EQ(eval("o.x = 2.9; o.x;"), "Int 2");
    EXPECT_EQ(failure("o.nothing = 1"), "Invalid field:nothing");
    EXPECT_EQ(failure("o.add = 1"), "Invalid field:add");
}

TEST_F(MemberTest, CompoundArithmeticOnFieldsStoresWhatTheFieldKeeps) {
    // An Int field, a property, a field holding any value, reached through a variable and
    // through a local; each result is the value handed to the setter.
    struct FieldCase {
        const char* script;
        const char* result;
        int32_t x;
    };
    const FieldCase cases[] = {
        {"o.x += 2", "Int 3", 3},
        {"o.x -= 0.5", "Float 0.5", 0},
        {"o.x *= 300", "Float 300", 300},
        {"o.x /= 0", "Float inf", INT32_MIN},
        {"o.x %= 0", "Float nan", INT32_MIN},
        {"o.p += 1", "Int 21", 1},
        {"o.held += 1", "String null1", 1},
        {"o.held = 'a'; o.held += 1;", "String a1", 1},
        {"o.held = 2.5; o.held *= 2;", "Int 5", 1},
        {"var q = o; q.x += 4; q.x;", "Int 5", 5},
    };
    // The same with a hook that changes nothing, which every read then goes through.
    for (bool hooked : {false, true}) {
        if (hooked) script::Interp::setAccessVar(rt::makeFunction([](rt::Args a) { return a[0]; }));
        for (const FieldCase& c : cases) {
            probe->x = 1;
            probe->stored = 10;
            probe->held = rt::Dynamic();
            EXPECT_EQ(eval(c.script), c.result) << c.script << (hooked ? " (hooked)" : "");
            EXPECT_EQ(probe->x, c.x) << c.script << (hooked ? " (hooked)" : "");
        }
        EXPECT_EQ(failure("var n = null; n.x += 1;"), "test:1: Invalid access to field x");
    }
    // The hook sees the value read before the arithmetic.
    script::Interp::setAccessVar(rt::makeFunction([](rt::Args a) { return a[0].isInt() ? rt::Dynamic(100) : a[0]; }));
    probe->x = 1;
    EXPECT_EQ(eval("o.x += 1"), "Int 101");
}

TEST_F(MemberTest, CompoundArithmeticOnFieldsAsStatementsOfLoops) {
    // Statements whose value is dropped, on the field, a property, a field holding any
    // value, and a target that turns into another kind of object between passes.
    const MemberCase cases[] = {
        {"var i = 0; while (i < 3) { o.x += 2; i++; } o.x;", "Int 7"},
        {"var i = 0; while (i < 2) { o.x *= 300; i++; } o.x;", "Int 90000"},
        {"var i = 0; while (i < 2) { o.x -= 0.75; i++; } o.x;", "Int 0"},
        {"var i = 0; while (i < 2) { o.p += 1; i++; } o.p;", "Int 92"},
        {"var i = 0; while (i < 2) { o.held += 1; i++; } o.held;", "String null11"},
        {"var q = o; var i = 0; while (i < 2) { q.x += 1; if (i == 0) q = {x: 10}; i++; }; [o.x, q.x];",
         "Object [2,11]"},
    };
    for (bool hooked : {false, true}) {
        if (hooked) script::Interp::setAccessVar(rt::makeFunction([](rt::Args a) { return a[0]; }));
        for (const MemberCase& c : cases) {
            probe->x = 1;
            probe->stored = 10;
            probe->held = rt::Dynamic();
            EXPECT_EQ(eval(c.script), c.result) << c.script << (hooked ? " (hooked)" : "");
        }
        EXPECT_EQ(failure("var n = null; var i = 0;\nwhile (i < 1) { i++;\n n.x += 1; }"),
                  "test:3: Invalid access to field x");
    }
    // The hook sees each value read before the arithmetic.
    script::Interp::setAccessVar(rt::makeFunction([](rt::Args a) { return a[0].isInt() ? rt::Dynamic(100) : a[0]; }));
    probe->x = 1;
    EXPECT_EQ(eval("var i = 0; while (i < 2) { o.x += 1; i++; } 0;"), "Int 0");
    EXPECT_EQ(probe->x, 101);
}

// Member accesses remember where they last found a field of an anonymous object; each
// access checks that place against the object's own key, so objects of other layouts,
// fields added, removed or written by name, and class instances met at the same place in
// between are all answered by name as before.
class ObjectFieldTest : public MemberTest {
protected:
    void SetUp() override {
        MemberTest::SetUp();
        // Removes a field natively (scripts cannot), shifting the fields after it.
        setVar("drop", rt::makeFunction([](rt::Args a) {
                   a[0].as<rt::AnonObj>()->remove(rt::toText(a[1]).view());
                   return rt::Dynamic();
               }));
        run("function rd(v) { return v.x; }\n"
            "function wr(v, n) { v.x = n; return v.x; }\n"
            "function up(v) { v.x = v.x + 1; return v.x; }\n"
            "function add(v) { v.x += 2; return v.x; }\n"
            "function inc(v) { v.x++; return v.x; }\n"
            "function call(v) { return v.f(1, 2); }");
    }
};

TEST_F(ObjectFieldTest, OnePlaceServesObjectsOfAnyLayoutAndClassInstances) {
    const MemberCase cases[] = {
        {"var a = {x: 1, y: 2}; var b = {y: 3, x: 4}; [rd(a), rd(b), rd({y: 5}), rd(o), rd(a), rd(b)];",
         "Object [1,4,null,1,1,4]"},
        {"var a = {x: 1}; var b = {y: 0, x: 1}; [up(a), up(b), up(o), up(a), up({}), up({x: 'a'})];",
         "Object [2,2,2,3,null1,a1]"},
        {"var a = {x: 1}; var b = {y: 0, z: 0, x: 1}; [add(a), add(b), add(o), add(b), add({x: 1.5})];",
         "Object [3,3,3,5,3.5]"},
        {"var a = {x: 254}; var b = {y: 0, x: -1}; [inc(a), inc(b), inc(o), inc(a), inc({})];",
         "Object [255,0,2,256,1]"},
        // An Int field of a class keeps Ints; an object takes what it is given.
        {"[wr({y: 0}, 2.5), wr(o, 2.5), wr({x: 0}, 'b'), o.x];", "Object [2.5,2,b,2]"},
        {"var a = {f: function(p, q) { return p + q; }}; var b = {g: 0, f: o.add};"
         "var r = [call(a), call(b), call(o)]; a.f = function(p, q) { return p * q; }; r.push(call(a)); r;",
         "Object [3,3,null,2]"},
    };
    for (const MemberCase& c : cases) {
        probe->x = 1;
        EXPECT_EQ(eval(c.script), c.result) << c.script;
    }
    // A method that lets go of its object and of itself while it runs.
    EXPECT_EQ(eval("box = {f: function(p) { var was = box; box = null; was.f = null; was = null; return p * 2; }};"
                   "var r = [box.f(4), box]; r;"),
              "Object [8,null]");
    // The place that last met an object with the field still refuses a class that lacks it.
    EXPECT_EQ(eval("function put(v) { v.nothing = 1; return v.nothing; } put({});"), "Int 1");
    EXPECT_EQ(eval("try { put(o); } catch (e:Dynamic) { e; }"), "String Invalid field:nothing");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "test:6: test.interp.Probe has no function: f");
}

TEST_F(ObjectFieldTest, FieldsAddedRemovedAndWrittenByNameAreFoundAtTheirNewPlaces) {
    const MemberCase cases[] = {
        // Removing a field moves those after it; one added goes to the end.
        {"var v = {a: 0, b: 0, x: 1}; var r = [rd(v)]; drop(v, 'a'); r.push(rd(v)); drop(v, 'x');"
         "r.push(rd(v)); v.x = 5; r.push(rd(v)); drop(v, 'b'); r.push(rd(v)); r.push(up(v));"
         "r.push(Reflect.fields(v).join(',')); r;",
         "Object [1,1,null,5,5,6,x]"},
        // Keys made by name, from texts the script built, are the same fields.
        {"var v = {}; var k = 'x'; Reflect.setField(v, k, 1); var r = [rd(v), up(v)]; Reflect.setField(v, 'y', 0);"
         "Reflect.setField(v, 'x', 7); r.push(rd(v)); v['x'] = 8; r.push(rd(v)); r.push(Reflect.field(v, 'x'));"
         "r.push(Reflect.fields(v).join(',')); r;",
         "Object [1,2,7,8,8,x,y]"},
        {"var v = {__x: 1}; v.__x += 1; [rd(v), v.____x, Reflect.fields(v).join(',')];", "Object [2,null,x]"},
        // The same places as statements of loops, run in place pass after pass.
        {"var v = {a: 0, x: 0}; var i = 0; while (i < 4) { v.x = v.x + 1; if (i == 1) drop(v, 'a');"
         "if (i == 2) { drop(v, 'x'); v.y = 0; } i++; }; [v.x, v.y, Reflect.fields(v).join(',')];",
         "Object [null1,0,y,x]"},
        {"var v = {x: 0}; var w = {y: 0, x: 10}; var q = v; var i = 0; while (i < 4) { q.x += 1; q.x = q.x * 2;"
         "if (i == 1) q = w; i++; }; [v.x, w.x];",
         "Object [6,46]"},
    };
    for (const MemberCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(ObjectFieldTest, OperandsReadWhereTheyAreHeldGiveWhatTheWalkGives) {
    // Names, fields of the objects they hold and constants, as amounts of fields changed
    // in place and as operands, of every kind; an object's operator may run its toString.
    const MemberCase cases[] = {
        {"var v = {x: 1}; var w = {y: 0.5}; var k = 3; var i = 0; while (i < 2) { v.x += k; v.x *= w.y; v.x = v.x - k;"
         "v.x = v.x / w.y; i++; }; v.x;",
         "Float -5"},
        {"var v = {x: 1}; var w = {y: 'a'}; var s = 'b'; var i = 0; while (i < 2) { v.x += s; v.x = v.x + w.y; "
         "v.x += w.none; i++; }; v.x;",
         "String 1banullbanull"},
        {"var v = {x: 1}; g = 2; var i = 0; while (i < 2) { v.x += g; v.x = v.x * g; i++; }; v.x;", "Int 16"},
        {"var v = {s: 'ab', n: 2}; var t = 'ab'; [v.s == t, v.s < 'b', t + v.n, v.n * v.n, v.s + v.none, "
         "v.n != null, null == v.none, v.n < t];",
         "Object [true,true,ab2,4,abnull,true,true,false]"},
        {"var s = 'a'; var o = {toString: function() { s = 'changed'; return 'o'; }}; var r = [s + o, s]; r;",
         "Object [ao,changed]"},
        {"var v = {x: 'a'}; var o = {toString: function() { v.x = 'changed'; return 'o'; }}; [v.x + o, v.x];",
         "Object [ao,changed]"},
    };
    // With a hook, even one that changes nothing, every read takes the walk.
    for (bool hooked : {false, true}) {
        if (hooked) script::Interp::setAccessVar(rt::makeFunction([](rt::Args a) { return a[0]; }));
        for (const MemberCase& c : cases)
            EXPECT_EQ(eval(c.script), c.result) << c.script << (hooked ? " (hooked)" : "");
    }
}

TEST_F(ObjectFieldTest, TheAccessHookSeesFieldsReadInPlace) {
    script::Interp::setAccessVar(rt::makeFunction([](rt::Args a) { return a[0].isInt() ? rt::Dynamic(100) : a[0]; }));
    auto v = rt::make<rt::AnonObj>();
    v->set("x", rt::Dynamic(1));
    setVar("v", rt::Dynamic(v));
    run("var i = 0; while (i < 2) { v.x = v.x + 1; v.y = 0; v.y += 1; i++; } up(v); inc(v);");
    EXPECT_EQ(shown(v->get("x")), "Int 101");
    EXPECT_EQ(shown(v->get("y")), "Int 101");
}

TEST_F(MemberTest, MissingFunctionsTraceTheClassAndYieldNull) {
    EXPECT_EQ(eval("\no.foo(1)"), "null");
    EXPECT_EQ(eval("{}.foo()"), "null");
    EXPECT_EQ(eval("Reflect.callMethod(o, [])"), "null");
    EXPECT_EQ(eval("'str'.nothing()"), "null");
    ASSERT_EQ(traces.size(), 4u);
    EXPECT_EQ(traces[0], "test:2: test.interp.Probe has no function: foo");
    EXPECT_EQ(traces[1], "test:1: null has no function: foo");
    EXPECT_EQ(traces[2], "test:1: null has no function: callMethod");
    EXPECT_EQ(traces[3], "test:1: null has no function: nothing");
    EXPECT_EQ(failure("var n = null; n.foo();"), "test:1: Invalid access to field foo");
    EXPECT_EQ(eval("var f = null; f();"), "null");
}

TEST_F(MemberTest, CallsOfBuiltInMembersAndFunctionValues) {
    const MemberCase cases[] = {
        {"'abc'.toUpperCase()", "String ABC"},
        {"[3, 1, 2].join('-')", "String 3-1-2"},
        {"var m = ['a' => 1]; m.exists('a');", "Bool true"},
        {"var m = ['a' => 1]; m.__get('a');", "Int 1"},
        {"var f = 'abc'.charAt; f(1);", "String b"},
    };
    for (const MemberCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
    EXPECT_EQ(failure("var x = 5; x();"), "Null Function Pointer");
}

TEST_F(MemberTest, NewCreatesInstancesOnlyOfClassesGivenAsVariables) {
    EXPECT_EQ(eval("var p = new Probe(); p.x;"), "Int 1");
    setVar("Foo", rt::Dynamic("a string"));
    EXPECT_EQ(eval("new Foo()"), "null");
    EXPECT_EQ(failure("new Bar()"), "test:1: Unknown variable: Bar");
    // A registered name is no variable.
    EXPECT_EQ(failure("new test.interp.Probe()"), "test:1: Unknown variable: test.interp.Probe");
}

TEST_F(MemberTest, TheAccessHookFiltersReadsAndCallResultsOnly) {
    script::Interp::setAccessVar(
        rt::makeFunction([](rt::Args a) { return rt::toText(a[0]).view() == "secret" ? rt::Dynamic() : a[0]; }));
    probe->held = rt::Dynamic("secret");
    const MemberCase cases[] = {
        {"o.held", "null"},
        {"o['held']", "null"},
        {"Reflect.field(o, 'held')", "null"},
        {"o.secret()", "null"},
        {"var f = o.secret; f();", "null"},
        {"function s() { return 'secret'; } s();", "null"},
        {"['secret'][0]", "String secret"},
        {"var a = {}; a.v = 'secret';", "String secret"},
        {"o.x", "Int 1"},
    };
    for (const MemberCase& c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
    // A method turned into null by the hook is missing for fcall.
    script::Interp::setAccessVar(
        rt::makeFunction([](rt::Args a) { return rt::isFunctionValue(a[0]) ? rt::Dynamic() : a[0]; }));
    EXPECT_EQ(eval("o.add(1, 2)"), "null");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "test:1: test.interp.Probe has no function: add");
}

TEST_F(MemberTest, TheInterpreterIsReachableByName) {
    setVar("Interp", rt::Dynamic(rt::registerClass<script::Interp>()->classValue()));
    EXPECT_EQ(eval("var i = new Interp(); i.variables.exists('trace');"), "Bool true");
    EXPECT_EQ(eval("Interp.SBreak.__STOP"), "null");  // "__STOP" is out of reach by name
    EXPECT_EQ(eval("Reflect.field(Interp.SReturn, 'STOP')"), "null");
    EXPECT_EQ(eval("var i = new Interp(); i.depth;"), "Int 0");
    EXPECT_EQ(eval("function f() { return 1; } var i = new Interp(); i.call(null, f, []);"), "Int 1");
    EXPECT_EQ(eval("var i = new Interp(); i.fcall('abc', 'charAt', [2]);"), "String c");
}

}  // namespace
}  // namespace interptest
