#include <gtest/gtest.h>

#include <string>

#include "script/Parser.h"

namespace script {
namespace {

const ExprText& identName(const ExprPtr& e) {
    return e->as<EIdent>().name;
}

// a + a * b: the two reads of `a`, and `b`.
struct Sum {
    ExprPtr tree;
    const ExprText& first() const { return identName(tree->as<EBinop>().e1); }
    const ExprText& second() const { return identName(tree->as<EBinop>().e2->as<EBinop>().e1); }
    const ExprText& other() const { return identName(tree->as<EBinop>().e2->as<EBinop>().e2); }
};

TEST(ExprText, ATextIsHeldOncePerParseAndOutlivesTheParser) {
    Sum s;
    {
        Parser p;
        s.tree = p.parseString("a + a * b");
        Sum again{p.parseString("a")};  // a later parse starts its own table
        EXPECT_FALSE(identName(again.tree).sameRecord(s.first()));
        EXPECT_EQ(identName(again.tree), s.first());
    }
    EXPECT_TRUE(s.first().sameRecord(s.second()));
    EXPECT_FALSE(s.first().sameRecord(s.other()));
    EXPECT_EQ(s.first(), "a");
    EXPECT_EQ(s.other(), std::string("b"));
    EXPECT_EQ("(" + s.tree->as<EBinop>().op + ")", "(+)");
}

TEST(ExprText, ChangingOneNodesTextLeavesTheNodesSharingIt) {
    Parser p;
    Sum s{p.parseString("a + a * b")};
    auto& first = const_cast<ExprText&>(s.first());
    first += "2";
    EXPECT_EQ(first, "a2");
    EXPECT_EQ(s.second(), "a");
    first = "";
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(first, ExprText());
    EXPECT_EQ(s.second(), "a");
}

const FunctionArgs* argsOf(const ExprPtr& e) {
    return e->as<EFunction>().args.get();
}

// Functions whose parameters are the same names share one list; a default value or a type
// keeps a list of its own, and so does a later parse.
TEST(FunctionArgs, ParametersThatAreNamesOnlyAreOneListPerParse) {
    Parser p;
    p.allowTypes = true;
    ExprPtr tree = p.parseString("function f(a, ?b) {} function g(a, ?b) {} function h(a, b) {} "
                                 "function i(a, ?b = 1) {} function j(a, ?b = 1) {} function k(a : Int, ?b) {}");
    const ExprList& fs = tree->as<EBlock>().exprs;
    EXPECT_EQ(argsOf(fs[0]), argsOf(fs[1]));
    EXPECT_NE(argsOf(fs[0]), argsOf(fs[2]));
    EXPECT_NE(argsOf(fs[3]), argsOf(fs[4]));
    EXPECT_NE(argsOf(fs[0]), argsOf(fs[5]));
    ExprPtr later = p.parseString("function f(a, ?b) {}");
    EXPECT_NE(argsOf(later), argsOf(fs[0]));
    ASSERT_EQ(argsOf(later)->size(), 2u);
    EXPECT_EQ((*argsOf(later))[1].name, "b");
    EXPECT_TRUE((*argsOf(later))[1].opt);
}

}  // namespace
}  // namespace script
