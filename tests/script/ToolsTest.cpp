#include <gtest/gtest.h>

#include "TreeDump.h"
#include "TreeMap.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValue.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Parser.h"
#include "script/Printer.h"
#include "script/Register.h"
#include "script/Tools.h"
#include "script/TreeValues.h"

namespace script {
namespace {

ExprPtr parse(const std::string& src) {
    Parser p;
    p.allowMetadata = true;
    p.allowTypes = true;  // for default values, which no Tools operation visits
    return p.parseString(src);
}

using rt::Dynamic;

// The sources of every kind, with the direct children Tools visits, in order.
struct ChildCase {
    const char* src;
    const char* children;
};
const ChildCase kChildCases[] = {
    {"1", ""},
    {"break", ""},
    {"continue", ""},
    {"x", ""},
    {"var a = 1", "1"},
    {"var a", ""},
    {"(a)", "a"},
    {"a.b", "a"},
    {"-a", "a"},
    {"a++", "a"},
    {"{ a; b; }", "a b"},
    {"{}", ""},
    {"[a, b]", "a b"},
    {"a + b", "a b"},
    {"f(a, b)", "f a b"},
    {"if (c) a else b", "c a b"},
    {"if (c) a", "c a"},
    {"while c b", "c b"},
    {"do b while c", "c b"},
    {"for (i in it) body", "it body"},
    {"function f(a = d) body", "body"},
    {"return;", ""},
    {"return r", "r"},
    {"a[i]", "a i"},
    {"new C(a, b)", "a b"},
    {"throw t", "t"},
    {"try a catch (e : Dynamic) h", "a h"},
    {"{ x : a, y : b }", "a b"},
    {"c ? a : b", "c a b"},
    {"switch s { case 1, 2: a; case 3, 4: b; default: d; }", "s 1 2 a 3 4 b d"},
    {"switch s { case 1: a; }", "s 1 a"},
    {"@m(1, 2) x", "1 2 x"},
    {"@m x", "x"},
    {"(x : Int)", "x"},
};

// The tests' own map over the parsed tree, which the script form is checked against below.
TEST(Tools, TreeMapRebuildsChildrenAndSharesTheRest) {
    // Renaming every identifier one level down.
    auto rename = [](const ExprPtr& c) -> ExprPtr {
        if (c->kind != ExprKind::EIdent) return c;
        auto n = std::make_shared<EIdent>(c->as<EIdent>());
        n->name += "2";
        return n;
    };
    struct Case {
        const char* src;
        const char* mapped;
    };
    const Case cases[] = {
        {"a + b", "(+ a2 b2)"},
        {"f(a, b)", "(call f2 a2 b2)"},
        {"switch s { case a, b: c; default: d; }", "(switch s2 (case (a2 b2) c2) (default d2))"},
        {"{ x : a, y : b }", "(object x:a2 y:b2)"},
        {"@m(a) b", "(@m(a2) b2)"},
        {"@m b", "(@m b2)"},
        {"if (a) b", "(if a2 b2)"},
        {"a", "a"},
    };
    for (const auto& c : cases) {
        ExprPtr e = parse(c.src);
        ExprPtr m = test::mapChildren(*e, rename);
        EXPECT_EQ(test::dump(m), c.mapped) << c.src;
        EXPECT_EQ(m->pmin, e->pmin);
        EXPECT_EQ(m->pmax, e->pmax);
        EXPECT_EQ(m->line, e->line);
        EXPECT_EQ(m->origin, e->origin);
        EXPECT_NE(m.get(), e.get());
    }

    ExprPtr f = parse("function f(a, ?b) return a");
    ExprPtr mf = test::mapChildren(*f, [](const ExprPtr& c) { return c; });
    EXPECT_EQ(mf->as<EFunction>().args.get(), f->as<EFunction>().args.get());
    EXPECT_EQ(mf->as<EFunction>().body.get(), f->as<EFunction>().body.get());

    // The callback's result is stored as it is, null included.
    ExprPtr nulled = test::mapChildren(*parse("a + b"), [](const ExprPtr&) { return ExprPtr(); });
    EXPECT_EQ(test::dump(nulled), "(+ null null)");
}

// ---- script.Tools: the same operations reached by name on the tree as scripts hold it ----

Dynamic callTools(std::string_view name, std::vector<Dynamic> args) {
    registerClasses();
    const rt::ClassInfo* tools = rt::ClassRegistry::find("script.Tools");
    if (!tools) throw std::runtime_error("script.Tools is not registered");
    return rt::callMethod(tools->classValue(), name, args);
}

Dynamic function(std::function<Dynamic(const Dynamic&)> fn) {
    return Dynamic(rt::make<rt::NativeFunction>([fn](rt::Args a) { return fn(a.empty() ? Dynamic() : a[0]); }, 1));
}

const rt::EnumValue& kindOf(const Dynamic& node) {
    return *node.as<rt::AnonObj>()->get("e").as<rt::EnumValue>();
}

// A node as the test tables print it: its leaf text, or its kind name.
std::string label(const Dynamic& node) {
    const rt::EnumValue& k = kindOf(node);
    const Dynamic& p = k.params().empty() ? Dynamic() : k.params()[0];
    if (k.constructorName() == "EIdent") return std::string(p.stringView());
    if (k.constructorName() == "EConst") return rt::toText(p.as<rt::EnumValue>()->params()[0]).str();
    return std::string(k.constructorName());
}

Dynamic tree(const std::string& src) {
    return TreeValues::expr(parse(src).get());
}

TEST(Tools, ScriptFormIterVisitsTheSameChildren) {
    for (const auto& c : kChildCases) {
        std::string out;
        callTools("iter", {tree(c.src), function([&out](const Dynamic& child) {
                               out += (out.empty() ? "" : " ") + label(child);
                               return Dynamic();
                           })});
        EXPECT_EQ(out, c.children) << c.src;
    }
}

// map by name rebuilds what the tree's map rebuilds: mapping a renaming function over the script
// form gives the script form of the C++ result, for every kind.
TEST(Tools, ScriptFormMapAgreesWithTheTree) {
    auto renameNode = [](const ExprPtr& c) -> ExprPtr {
        if (c->kind != ExprKind::EIdent) return c;
        auto n = std::make_shared<EIdent>(c->as<EIdent>());
        n->name += "2";
        return n;
    };
    const rt::EnumInfo& defs = exprDefEnum();
    Dynamic renameValue = function([&defs](const Dynamic& c) {
        const rt::EnumValue& k = kindOf(c);
        if (k.constructorName() != "EIdent") return c;
        std::string name = std::string(k.params()[0].stringView()) + "2";
        return callTools("mk", {defs.create("EIdent", {Dynamic(std::string_view(name))}), c});
    });
    for (const auto& c : kChildCases) {
        ExprPtr e = parse(c.src);
        std::string expected = rt::toText(TreeValues::expr(test::mapChildren(*e, renameNode).get())).str();
        Dynamic input = TreeValues::expr(e.get());
        Dynamic mapped = callTools("map", {input, renameValue});
        EXPECT_EQ(rt::toText(mapped).str(), expected) << c.src;
        EXPECT_NE(mapped.asObject(), input.asObject()) << c.src;
    }
}

TEST(Tools, ScriptFormSharesWhatItDoesNotRebuild) {
    Dynamic identity = function([](const Dynamic& c) { return c; });

    // The argument array of a function is the very same array.
    Dynamic f = tree("function f(a, ?b) return a");
    Dynamic mf = callTools("map", {f, identity});
    EXPECT_EQ(kindOf(mf).params()[0].asObject(), kindOf(f).params()[0].asObject());
    EXPECT_NE(&kindOf(mf), &kindOf(f));

    // A leaf keeps its kind value: a new record holding the one shared EBreak, at the input's place.
    Dynamic b = tree("\n  break");
    Dynamic mb = callTools("map", {b, identity});
    EXPECT_NE(mb.asObject(), b.asObject());
    EXPECT_EQ(&kindOf(mb), &kindOf(b));
    EXPECT_EQ(mb.as<rt::AnonObj>()->get("pmin").asInt(), 3);
    EXPECT_EQ(mb.as<rt::AnonObj>()->get("line").asInt(), 2);

    // The callback's result is stored as it is, null included.
    Dynamic nulled = callTools("map", {tree("a + b"), function([](const Dynamic&) { return Dynamic(); })});
    EXPECT_TRUE(kindOf(nulled).params()[1].isNull());
    EXPECT_TRUE(kindOf(nulled).params()[2].isNull());

    // mk copies the four position fields only; expr reads the kind.
    Dynamic kind = callTools("expr", {tree("a + b")});
    Dynamic pos = tree("\n\n   foo");
    Dynamic made = callTools("mk", {kind, pos});
    EXPECT_EQ(made.as<rt::AnonObj>()->get("e").asObject(), kind.asObject());
    EXPECT_EQ(rt::toText(made).str(),
              "{ e => EBinop(+,{ e => EIdent(a), pmin => 0, pmax => 0, origin => script, line => 1 },"
              "{ e => EIdent(b), pmin => 4, pmax => 4, origin => script, line => 1 }), "
              "pmin => 5, pmax => 7, origin => script, line => 3 }");
}

TEST(Tools, ScriptFormCallerErrors) {
    auto errorOf = [](std::string_view op, std::vector<Dynamic> args) -> std::string {
        try {
            callTools(op, std::move(args));
        } catch (const rt::ScriptException& e) {
            return e.what();
        }
        return "no error";
    };
    Dynamic identity = function([](const Dynamic& c) { return c; });
    Dynamic notAKind = Dynamic(rt::make<rt::AnonObj>());
    notAKind.as<rt::AnonObj>()->set("e", Dynamic(3));
    EXPECT_EQ(errorOf("iter", {Dynamic(), identity}), "Null Object Reference");
    EXPECT_EQ(errorOf("map", {Dynamic(), identity}), "Null Object Reference");
    EXPECT_EQ(errorOf("expr", {Dynamic()}), "Null Object Reference");
    EXPECT_EQ(errorOf("mk", {Dynamic(), Dynamic()}), "Null Object Reference");
    EXPECT_EQ(errorOf("iter", {notAKind, identity}), "Invalid Cast");
    EXPECT_EQ(errorOf("iter", {tree("a + b"), Dynamic()}), "Null Function Pointer");
    // A leaf has no child to call the function with.
    EXPECT_EQ(errorOf("iter", {tree("a"), Dynamic()}), "no error");
}

// A callback that empties the block being walked ends the walk instead of reading past the
// array's end.
TEST(Tools, ScriptFormSurvivesACallbackThatChangesTheNode) {
    Dynamic block = tree("{ a; b; c; }");
    int calls = 0;
    callTools("iter", {block, function([&](const Dynamic&) {
                           if (++calls > 1) return Dynamic();
                           kindOf(block).params()[0].as<rt::ArrayObj>()->items.clear();
                           block.as<rt::AnonObj>()->set("e", Dynamic());
                           return Dynamic();
                       })});
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace script
