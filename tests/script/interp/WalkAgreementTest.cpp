#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "InterpFixture.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/ui/Window.h"

namespace interptest {
namespace {

using HiddenWindow = quonda::ui::Window;
class OpenWindow : public quonda::ui::Window {
public:
    bool isAccessible() override { return true; }
};

// The hooks the shortcuts run under: the default, and the game's, which declares that it
// changes windows alone.
enum class Hook { Default, Game };

// The interpreter's shortcuts (statements run in place, operands and fields read where
// they are held, fields found at the place that last found them, methods called without
// references of their own) against the plain walk: run with the same access hook passed
// as a plain function, whose effect the interpreter cannot know, and the operator table put
// back as it was, which turn the shortcuts off, the same scripts give the same values,
// errors and traces. The scripts see two windows, `hidden` (not accessible, which the
// game's hook turns into null) and `shown`, which holds `hidden` as its one child, and
// `give`, a native function that returns `hidden`.
class WalkAgreementTest : public InterpFixture {
protected:
    void TearDown() override {
        script::Interp::setAccessVar(rt::Dynamic());
        hidden = nullptr;
        shown = nullptr;
        InterpFixture::TearDown();
    }
    static void install(Hook hook, bool walked) {
        if (hook == Hook::Game && !walked) return quonda::adv::AdvApp::installAccessVar();
        rt::Dynamic plain;
        if (hook == Hook::Game)
            plain = rt::makeFunction([](rt::Args a) { return quonda::adv::AdvApp::accessVar(a[0]); });
        else if (walked)
            plain = rt::makeFunction([](rt::Args a) { return a[0]; });
        script::Interp::setAccessVar(plain);
    }
    std::string outcome(const std::string& text, Hook hook, bool walked) {
        interp = rt::make<script::Interp>();
        install(hook, walked);
        if (walked) interp->setBinopsValue(interp->getBinopsValue());
        if (!hidden) {
            hidden = rt::make<HiddenWindow>();
            shown = rt::make<OpenWindow>();
            shown->addChild(hidden.get());
        }
        setVar("hidden", rt::Dynamic(hidden));
        setVar("shown", rt::Dynamic(shown));
        // Looked up at each call: a reference held by the function would keep the two
        // windows' cycle out of the collector's reach.
        setVar("give", rt::makeFunction([this](rt::Args) { return var("hidden"); }));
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
    rt::Ref<HiddenWindow> hidden;
    rt::Ref<OpenWindow> shown;

    void expectAgreement(const char* const* scripts, size_t count) {
        for (Hook hook : {Hook::Default, Hook::Game})
            for (size_t i = 0; i < count; ++i) {
                const std::string walked = outcome(scripts[i], hook, true);
                EXPECT_EQ(outcome(scripts[i], hook, false), walked)
                    << (hook == Hook::Game ? "game's hook: " : "default hook: ") << scripts[i];
            }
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
    expectAgreement(scripts, std::size(scripts));
}

// Windows read through every shortcut: a field read, an operand, a field changed in place
// or by one, a function in a field or a name, a native function in a field, a native
// method and a built-in one; each call's result passes through the hook too.
TEST_F(WalkAgreementTest, WindowsReadThroughShortcutsGiveWhatTheWalkGives) {
    const char* scripts[] = {
        "var o = {w: hidden, s: shown}; [o.w, o.s == shown, o.w == null, o.w != hidden, hidden == null];",
        "var f = function() { var o = {w: hidden, n: 1}; var t = o.w; return [t, o.w == null, o.n + 1]; }; f();",
        "var o = {w: hidden}; o.w += 1; var p = {w: hidden}; p.w = p.w + 2; [o.w, p.w];",
        "var o = {w: hidden}; var p = {w: hidden}; var r = [o.w++, ++p.w]; [r, o.w, p.w];",
        "var o = {f: function() { return hidden; }, g: function() { return shown; }, n: give};\n"
        "[o.f(), o.g() == shown, o.n(), o.n() == hidden];",
        "function h() { return hidden; } var k = function() { return hidden; }; [h(), k(), h() == null];",
        "var o = {w: hidden};\n o.w();",
        "[shown.getChildAt(0), shown.getChildAt(0) == null, [hidden].pop(), [hidden][0] == hidden];",
        "var o = {w: hidden}; var i = 0; var c = 0; while (i < 3) { if (o.w == null) c += 1; i++; }; c;",
        "var o = {w: hidden, s: shown}; var r = []; var i = 0;\n"
        "while (i < 3) { var a = i; var t = o.w; var u = o.s; r.push([a, t, u == shown]); i++; }; r;",
    };
    expectAgreement(scripts, std::size(scripts));
}

// The same reads under the game's hook with their shortcuts on: the window that is not
// accessible is null wherever a script reads it out of an object or a call.
TEST_F(WalkAgreementTest, AWindowThatIsNotAccessibleReadsAsNullThroughEachShortcut) {
    const struct {
        const char* script;
        const char* read;
    } cases[] = {
        {"var o = {w: hidden}; o.w;", "null"},
        {"var f = function() { var o = {w: hidden}; return o.w == null; }; f();", "Bool true"},
        {"var o = {w: hidden}; var r = []; var i = 0; while (i < 3) { var a = i; var t = o.w; r.push(t); i++; }; r;",
         "Object [null,null,null]"},
        {"var o = {w: hidden}; o.w += 1; o.w;", "String null1"},
        {"var o = {w: hidden}; o.w++; o.w;", "Int 1"},
        {"var o = {f: function() { return hidden; }}; o.f();", "null"},
        {"function h() { return hidden; } h();", "null"},
        {"var o = {f: give}; o.f();", "null"},
        {"shown.getChildAt(0);", "null"},
        {"[hidden].pop();", "null"},
        {"[hidden][0] == hidden;", "Bool true"},  // an element of an array is not read out of an object
    };
    for (const auto& c : cases) EXPECT_EQ(outcome(c.script, Hook::Game, false), c.read) << c.script;
}

}  // namespace
}  // namespace interptest
