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
        // Loop blocks declaring runs of locals from constants and names (of their own run,
        // earlier locals, globals), nothing, shadowing an outer local, reading one declared
        // later, with closures that keep some of each pass's locals and escape.
        "var fs = []; var a = 'outer'; g = 'g'; later = 'L'; var i = 0;\n"
        "while (i < 4) { var b = a; var a = i; var c; var d = a; var e = 'x'; var h = g; var k = later;\n"
        "  var later = d; fs.push(function() { return [a, b, c, d, e, h, k]; }); i++; };\n"
        "[fs[0](), fs[3](), a];",
        "var made = 0; var i = 0; while (i < 50) { var a = i; var b = 1; var c = 2; var l = 9;\n"
        "  var fn = function() { return a + l; }; made += fn(); i++; }; made;",
        // The same runs left by continue, break, return and errors part way.
        "var r = []; var i = 0; while (i < 5) { var a = i; var b = a; var c = 'c';\n"
        "  i++; if (a == 1) continue; if (b == 3) break; var d = c; r.push([a, b, d]); }; r;",
        "var f = function(n) { var i = 0; while (true) { var a = i; var b = a; var z = 5;\n"
        "  if (b == n) return [a, b, z]; i++; } }; [f(0), f(3), f(2)];",
        "var r = []; var k = 0; while (k < 3) { try { var j = 0; while (j < 3) { var a = j; var b = a; var z = 5;\n"
        "  if (k == 1 && j == 1) throw 'x' + a; r.push(b + z); j++; } } catch (e:Dynamic) { r.push(e); } k++; }; r;",
        "var i = 0; while (i < 3) { var a = i; var b = a;\n var c = i < 2 ? b : nowhere; i++; }",
        // Runs at the start of while bodies whose locals may stay over the test: one the
        // test reads, one whose value names a local declared after it, closures keeping
        // them, a value with a count, an operator table changed in the loop.
        "g = 0; var i = 0; var n = 0; while (g < 2 && n < 6) { var g = i; var b = g; n++; i++; }; [g, n];",
        "later = 7; var r = []; var i = 0; while (i < 3) { var x = i; var k = later; var later = x; r.push(k); i++; }; r;",
        "var fs = []; var i = 0; while (i < 4) { var a = i; var b = 2; var s = i == 2 ? 'two' : i;\n"
        "  if (i % 2 == 1) fs.push(function() { return a * b; }); i++; }; [fs[0](), fs[1](), fs.length];",
        "var i = 0; var t = 0; while (-i > -3 && !(i == 7)) { var a = i; var b = 'b'; var c = a; t += c; i++; }; t;",
        // One closure node made where its names sit at other places.
        "var mk = function(x) { return function() { return x; }; }; var r = []; var i = 0;\n"
        "while (i < 3) { var p = i; var q = 2; var s = mk(p); { var t = 1; var u = q; r.push(s() + u); } i++; }; r;",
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
