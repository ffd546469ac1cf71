#include <gtest/gtest.h>

#include "TreeDump.h"
#include "script/Parser.h"
#include "script/Printer.h"
#include "script/Tools.h"

namespace script {
namespace {

ExprPtr parse(const std::string& src) {
    Parser p;
    p.allowMetadata = true;
    return p.parseString(src);
}

// The direct children of the parsed text's node, in visiting order.
std::string children(const std::string& src) {
    std::string out;
    Tools::iter(*parse(src), [&out](const ExprPtr& c) { out += (out.empty() ? "" : " ") + test::dump(c); });
    return out;
}

TEST(Tools, IterVisitsDirectChildrenInOrder) {
    struct Case {
        const char* src;
        const char* children;
    };
    const Case cases[] = {
        {"1", ""},
        {"break", ""},
        {"var a = 1", "1"},
        {"var a", ""},
        {"(a)", "a"},
        {"a.b", "a"},
        {"-a", "a"},
        {"{ a; b; }", "a b"},
        {"[a, b]", "a b"},
        {"a + b", "a b"},
        {"f(a, b)", "f a b"},
        {"if (c) a else b", "c a b"},
        {"if (c) a", "c a"},
        {"while c b", "c b"},
        {"do b while c", "c b"},
        {"for (i in it) body", "it body"},
        {"function f(a) body", "body"},
        {"return;", ""},
        {"return r", "r"},
        {"a[i]", "a i"},
        {"new C(a, b)", "a b"},
        {"throw t", "t"},
        {"try a catch (e : Dynamic) h", "a h"},
        {"{ x : a, y : b }", "a b"},
        {"c ? a : b", "c a b"},
        {"switch s { case 1, 2: a; case 3, 4: b; default: d; }", "s 1 2 a 3 4 b d"},
        {"@m(1, 2) x", "1 2 x"},
        {"@m x", "x"},
        {"(x : Int)", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(children(c.src), c.children) << c.src;
}

TEST(Tools, MapRebuildsChildrenAndSharesTheRest) {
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
        ExprPtr m = Tools::map(*e, rename);
        EXPECT_EQ(test::dump(m), c.mapped) << c.src;
        EXPECT_EQ(m->pmin, e->pmin);
        EXPECT_EQ(m->pmax, e->pmax);
        EXPECT_EQ(m->line, e->line);
        EXPECT_EQ(m->origin, e->origin);
        EXPECT_NE(m.get(), e.get());
    }

    ExprPtr f = parse("function f(a, ?b) return a");
    ExprPtr mf = Tools::map(*f, [](const ExprPtr& c) { return c; });
    EXPECT_EQ(mf->as<EFunction>().args.get(), f->as<EFunction>().args.get());
    EXPECT_EQ(mf->as<EFunction>().body.get(), f->as<EFunction>().body.get());

    // The callback's result is stored as it is, null included.
    ExprPtr nulled = Tools::map(*parse("a + b"), [](const ExprPtr&) { return ExprPtr(); });
    EXPECT_EQ(test::dump(nulled), "(+ null null)");
}

TEST(Tools, MapAndIterSkipAbsentParts) {
    int calls = 0;
    auto count = [&calls](const ExprPtr& c) {
        ++calls;
        return c;
    };
    for (const char* src : {"if (c) a", "return;", "var a", "switch s { case 1: a; }", "@m x", "break"}) {
        ExprPtr e = parse(src);
        calls = 0;
        Tools::iter(*e, [&count](const ExprPtr& c) { count(c); });
        int visited = calls;
        calls = 0;
        ExprPtr m = Tools::map(*e, count);
        EXPECT_EQ(calls, visited) << src;
        EXPECT_EQ(test::dump(m), test::dump(e)) << src;
    }
}

TEST(Tools, MkTakesThePositionOnly) {
    ExprPtr kind = parse("a + b");
    ExprPtr pos = parse("\n\n   foo");
    ExprPtr made = Tools::mk(*kind, *pos);
    EXPECT_EQ(test::dump(made), "(+ a b)");
    EXPECT_EQ(made->pmin, 5);
    EXPECT_EQ(made->pmax, 7);
    EXPECT_EQ(made->line, pos->line);
    EXPECT_EQ(Tools::expr(*made), ExprKind::EBinop);
    EXPECT_EQ(made->as<EBinop>().e1.get(), kind->as<EBinop>().e1.get());
}

}  // namespace
}  // namespace script
