/*
 * Checks that deep nesting in a source ends in an ordinary parse error at a fixed limit, while
 * flat chains of thousands of operators are accepted. Sources are built by repeating an opening
 * and a closing piece, and a helper reduces a parse to its error message. The limit is taken from
 * Parser::kMaxNesting, so the expected message and the allowed depth follow it when it changes.
 */
#include <gtest/gtest.h>

#include "TreeDump.h"
#include "script/Parser.h"
#include "script/Printer.h"

namespace script {
namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    // n must not be negative: the cast would turn it into a huge size and reserve would throw.
    // Zero gives an empty string.
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string kTooDeep = "Nesting too deep (limit " + std::to_string(Parser::kMaxNesting) + " levels)";

std::string errorOf(const std::string& src, bool types = true) {
    Parser p;
    p.allowTypes = types;
    p.allowMetadata = true;
    try {
        // The tree is dropped as soon as it is returned, so a successful call has also freed it,
        // at full depth, before "no error" is given.
        p.parseString(src, "t");
    } catch (const Error& e) {
        return e.e.message();
    }
    return "no error";
}

TEST(Nesting, HostileNestingIsAParseError) {
    // Has to stay well above kMaxNesting, or the rows would no longer reach the limit.
    const int n = 5000;
    struct Case {
        const char* what;
        std::string src;
    };
    const Case cases[] = {
        {"parentheses", repeat("(", n) + "a" + repeat(")", n)},
        {"blocks", repeat("{", n) + "a;" + repeat("}", n)},
        {"arrays", repeat("[", n) + repeat("]", n)},
        {"calls", repeat("f(", n) + repeat(")", n)},
        {"objects", repeat("{a:", n) + "1" + repeat("}", n)},
        {"prefix operators", repeat("! ", n) + "a"},
        {"else-if chains", repeat("if (a) b else ", n) + "c"},
        {"functions", repeat("function() ", n) + "a"},
        {"ternaries", repeat("a ? b : ", n) + "c"},
        {"types", "var x : " + repeat("Array<", n) + "Int" + repeat(">", n)},
        {"function types", "var x : " + repeat("Int -> ", n) + "Int"},
        {"anonymous types", "var x : " + repeat("{a:", n) + "Int" + repeat("}", n)},
        {"directives", repeat("#if a ", n) + repeat("#end ", n)},
        {"directive conditions", "#if " + repeat("! ", n) + "a #end"},
        {"exponents", "1" + repeat("e1", n)},
        {"metadata", repeat("@m ", n) + "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.src), kTooDeep) << c.what;

    Parser p;
    try {
        // The first parenthesis is at index 4, after `x = `, so the one numbered kMaxNesting is at
        // 4 + kMaxNesting - 1; a limit of 100 would give 103. The 600 must not fall below the
        // limit, or the text would run out first.
        p.parseString("x = " + repeat("(", 600) + "a", "t");
        FAIL();
    } catch (const Error& e) {
        // Reported at the token the parser had reached.
        EXPECT_EQ(e.pmin, 4 + Parser::kMaxNesting - 1);
        EXPECT_EQ(e.pmax, 4 + Parser::kMaxNesting - 1);
        EXPECT_EQ(e.toString(), "t:1: " + kTooDeep);
    }
}

TEST(Nesting, DeepButAllowedNestingParses) {
    // Just under the limit, for the constructs that use the most stack per level.
    const int n = Parser::kMaxNesting / 2 - 2;
    const std::string cases[] = {
        repeat("(", n) + "a" + repeat(")", n),
        repeat("{", n) + "a;" + repeat("}", n),
        repeat("{a:", n) + "1" + repeat("}", n),
        repeat("if (a) ", n) + "b",
        repeat("f(", n) + repeat(")", n),
        repeat("[for (i in a) ", n) + "i" + repeat("]", n),
        repeat("switch a { case 1: ", n) + "b;" + repeat("}", n),
        repeat("#if a ", n) + repeat("#end ", n) + "x",
    };
    for (const auto& src : cases) EXPECT_EQ(errorOf(src), "no error") << src.substr(0, 40);
}

TEST(Nesting, FlatChainsHaveNoLimit) {
    // The trees grow about as deep as the chain is long, so one recursive call per node in the
    // parser or the printer would need as many stack frames.
    const int n = 30000;
    struct Case {
        std::string src;
        ExprKind root;
        bool printsAsWritten;
    };
    const Case cases[] = {
        {"a" + repeat(" + a", n), ExprKind::EBinop, true},
        {"a" + repeat(" = a", n), ExprKind::EBinop, true},
        {"a" + repeat(".b", n), ExprKind::EField, true},
        {"f" + repeat("(1)", n), ExprKind::ECall, false},
        {"a" + repeat(" * a + -a", n / 2), ExprKind::EBinop, true},
        {"a" + repeat(" -> a", n), ExprKind::EBinop, true},
        {"a" + repeat(" ++", n), ExprKind::EUnop, false},
    };
    for (const auto& c : cases) {
        Parser p;
        ExprPtr e = p.parseString(c.src);
        EXPECT_EQ(e->kind, c.root);
        if (c.printsAsWritten) {
            EXPECT_EQ(Printer::toString(e), c.src);
        }
        e.reset();  // freeing a deep tree takes no stack either
    }
}

TEST(Nesting, RotationsOverObjectLiteralChainsStayCorrect) {
    // Object literals followed by an operator chain that ends on a block form operands whose
    // own operator nodes take part in later rotations.
    std::string src = "x";
    for (int i = 0; i < 2000; ++i) src += i % 2 ? " + {a:1} = {b;} * c" : " * {a:1} + {b;}";
    Parser p;
    ExprPtr e = p.parseString(src);
    EXPECT_EQ(e->kind, ExprKind::EBinop);
    // The long chain is checked for its root only, so a short piece of the same pattern pins the
    // grouping: `{a:1} = {b;}` is joined first and taken as one operand, `* c` and `* {a:1}` then
    // wrap it, and the result stays to the right of `x +`.
    EXPECT_EQ(test::dump(Parser().parseString("x + {a:1} = {b;} * c * {a:1} + {b;}")),
              "(+ (+ x (* (* (= (object a:1) (block b)) c) (object a:1))) (block b))");
}

}  // namespace
}  // namespace script
