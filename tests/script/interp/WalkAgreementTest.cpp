#include <gtest/gtest.h>

#include <string>

#include "InterpFixture.h"

namespace interptest {
namespace {

// The interpreter's shortcuts (statements run in place, operands and fields read where
// they are held, fields found at the place that last found them, methods called without
// references of their own) against the plain walk: run with an access hook that changes
// nothing and the operator table put back as it was, which turn the shortcuts off, the
// same scripts give the same values, errors and traces.
class WalkAgreementTest : public InterpFixture {
protected:
    void TearDown() override {
        script::Interp::setAccessVar(rt::Dynamic());
        InterpFixture::TearDown();
    }
    std::string outcome(const std::string& text, bool walked) {
        interp = rt::make<script::Interp>();
        script::Interp::setAccessVar(walked ? rt::makeFunction([](rt::Args a) { return a[0]; }) : rt::Dynamic());
        if (walked) interp->setBinopsValue(interp->getBinopsValue());
        traces.clear();
        std::string out;
        try {
            out = eval(text);
        } catch (const rt::ScriptException& e) {
            out = "error " + rt::toText(e.value()).str();
        }
        for (const std::string& t : traces) out += "\n" + t;
        return out;
    }
};

TEST_F(WalkAgreementTest, ShortcutsGiveWhatTheWalkGives) {
    const char* scripts[] = {
        // Fields changed in place by amounts of every kind, the object changing layout.
        "var v = {x: 1, y: 0.5}; var w = {s: 'a'}; var k = 3; var i = 0;\n"
        "while (i < 4) { v.x += k; v.x = v.x * v.y; v.x -= w.none; v.x = v.x + w.s;\n"
        "  if (i == 1) v = {y: 2, x: 0}; if (i == 2) w = {s: 1}; i++; }; [v.x, v.y, w.s];",
        "var v = {x: 0}; var i = 0; while (i < 300) { v.x = v.x + 1; v.x += 0.5; v.x = v.x - 0.5; i++; }; v.x;",
        "var v = {}; var r = [v.x++, ++v.x, v.x--, v.y += 1, v.z = v.z + 1]; v.s = 'a'; v.s++; r.push(v.s); r;",
        "g = {x: 1}; var i = 0; while (i < 3) { g.x = g.x * 2; g.x += i; i++; }; g.x;",
        // Operands and conditions on fields and locals of every kind.
        "var o = {s: 'ab', n: 2, b: true, z: null}; var t = 'ab';\n"
        "[o.s == t, o.s != t, o.s < 'b', o.s >= t, o.n < t, o.n == 2.0, o.b == 1, o.z == null, o.none == o.z,\n"
        " t + o.n, o.n + t, o.s + o.z, o.n * o.n, o.n / 0, o.n % 0, o.b + 1, o.n << 3, o.s > o.n];",
        "var o = {n: 1}; var c = 0; var i = 0; while (i < 5) { if (o.n < 3) c += 10; if (o.n == 'x') c = -1;\n"
        "  o.n = o.n + 1; i++; }; c;",
        // Operators that run an object's toString, which changes what the operands name.
        "var s = 'a'; var o = {toString: function() { s = 'changed'; return 'o'; }}; [s + o, s, o + s, s < o];",
        "var v = {x: 'a'}; var o = {toString: function() { v.x = 1; return 'o'; }}; [v.x + o, v.x, v.x == o];",
        // Methods in fields: functions of this tree, a native one, one missing, one that drops
        // its object, and a field that is no function.
        "var o = {f: function(a) { return a * 2; }, g: 'abc'.charAt, h: 5};\n"
        "[o.f(3), o.g(1), o.none(1),\n o.h(), o.f(o.f(1))];",
        "box = {f: function() { box = null; return 1; }}; [box.f(), box];",
        // Closures that only compute, made in loops, nested, writing what they captured.
        "var fs = []; var j = 0; while (j < 3) { var a = j; var b = j * 10; var unused = j;\n"
        "  fs.push(function() { b += 1; return function() { return a + b; }; }); j++; };\n"
        "[fs[0]()(), fs[2]()(), fs[0]()()];",
        "var n = 3; var f = function(k) { var t = 0; for (i in 0...n) { t += i * k; } return t; }; [f(1), f(2)];",
        // Errors: their texts and lines.
        "var o = null; var i = 0;\nwhile (i < 2) { i++;\n  o.x = o.x + 1; }",
        "var o = {x: 1};\n o.x = o.x + nowhere;",
        "var o = null;\n\n o.x += 2;",
        "var o = null;\n o.f(1);",
        "var o = {};\n o.x++; var p = null;\n p.x++;",
        // Traces, with their lines.
        "var o = {x: 1};\ntrace(o.x);\no.x = o.x + 1;\ntrace(o.x + 1, o.x);",
    };
    for (const char* s : scripts) {
        const std::string walked = outcome(s, true);
        EXPECT_EQ(outcome(s, false), walked) << s;
    }
}

}  // namespace
}  // namespace interptest
