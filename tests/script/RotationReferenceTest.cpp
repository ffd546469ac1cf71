/*
 * Random operator expressions are parsed twice, and a text form of the two trees is compared.
 * Generator writes the sources, Reference reads them with a Parser's tokens and priority tables
 * but builds its own nodes, and shape turns a tree into text. The first test sets the full parser
 * against the reference; the second keeps the reference's reading and swaps in the parser's single
 * rotation steps. Sources the reference rejects are skipped, so each test also requires a minimum
 * number of comparisons.
 */
#include <gtest/gtest.h>

#include <random>

#include "script/Parser.h"

// The parser folds operator chains with a spine index instead of rotating trees one operator
// at a time. This test parses random chains both ways and compares shapes, positions and lines:
// the reference below rotates literally (every binary operator parses the whole rest of the
// expression and sinks into it, every prefix operator wraps the leftmost operand of the rest).

namespace script {
namespace {

// Reads one source per object, since parsing uses up the token stream. expr reads an operand and
// next reads what follows it, and they call each other until the input or a bracket ends.
class Reference {
public:
    // With `parserSteps`, each rotation is done by the parser's own makeBinop and makeUnop.
    explicit Reference(const std::string& src, bool parserSteps = false) : parserSteps_(parserSteps) {
        p_.initParser("t");
        p_.input = src;
        p_.input_at = 0;
    }

    ExprPtr parse() {
        ExprPtr e = expr();
        // A tree for only the front of the source must not count as a result, so leftover tokens
        // are an error.
        if (!p_.token().is(TokenKind::TEof)) throw std::runtime_error("trailing tokens");
        return e;
    }

private:
    template <class T>
    std::shared_ptr<T> mk(int32_t pmin, int32_t pmax) {
        auto n = std::make_shared<T>();
        n->pmin = pmin;
        n->pmax = pmax;
        n->line = p_.line;
        return n;
    }

    ExprPtr expr() {
        Token tk = p_.token();
        int32_t p1 = p_.tokenMin;
        switch (tk.kind) {
        case TokenKind::TId: {
            auto n = mk<EIdent>(p_.tokenMin, p_.tokenMax);
            n->name = tk.s;
            return next(n);
        }
        case TokenKind::TConst: {
            auto n = mk<EConst>(p_.tokenMin, p_.tokenMax);
            n->c = tk.c;
            return next(n);
        }
        case TokenKind::TPOpen: {
            ExprPtr e = expr();
            p_.ensure(TokenKind::TPClose);
            // Made only after the closing parenthesis is consumed, so tokenMax is the end of that
            // parenthesis, while p1 still holds the start of the opening one.
            auto n = mk<EParent>(p1, p_.tokenMax);
            n->e = e;
            return next(n);
        }
        case TokenKind::TBrOpen: {
            // Two tokens of lookahead tell an object, {a:1}, from a block, {b;}: a colon in second
            // place means an object.
            Token t = p_.token();
            Token after = p_.token();
            bool object = after.is(TokenKind::TDoubleDot);
            // Pushed back in reverse, because the token pushed last is read first.
            p_.push(after);
            p_.push(t);
            if (object) {
                auto o = mk<EObject>(p1, 0);
                p_.getIdent();
                p_.ensure(TokenKind::TDoubleDot);
                o->fields.push_back(ObjectField{t.s, expr()});
                p_.ensure(TokenKind::TBrClose);
                // The end was unknown when the node was made, so it is set now, and the line is
                // moved on to the closing brace.
                o->pmax = p_.tokenMax;
                o->line = p_.line;
                // The second next is needed because a block ends the chain it stands in. In {a:1}
                // * {b;} + c the inner call stops after the block with the product, and the outer
                // call goes on with + c, taking that product as its left operand.
                return next(next(o));
            }
            ExprPtr stmt = expr();
            p_.ensure(TokenKind::TSemicolon);
            p_.ensure(TokenKind::TBrClose);
            auto b = mk<EBlock>(p1, p_.tokenMax);
            b->exprs.push_back(stmt);
            // Returned without next, so an operator after the closing brace is left for the
            // caller.
            return b;
        }
        case TokenKind::TOp: {
            int32_t start = p_.tokenMin;
            ExprPtr e = expr();
            // Only a bare constant is folded. "- 5" becomes the constant -5, but in "- 5 + a" the
            // rest is a binary node, so the minus goes through unop and stays a prefix node around
            // 5. Subtracting as unsigned avoids signed overflow for the smallest integer.
            if (tk.s == "-" && e->kind == ExprKind::EConst && e->as<EConst>().c.kind == ConstKind::CInt) {
                auto n = mk<EConst>(start, e->pmax);
                n->c = Const::ofInt(static_cast<int32_t>(0u - static_cast<uint32_t>(e->as<EConst>().c.i)));
                return n;
            }
            return unop(tk.s, e);
        }
        default: throw std::runtime_error("unexpected " + tokenString(tk));
        }
    }

    ExprPtr next(ExprPtr e1) {
        Token tk = p_.token();
        if (tk.is(TokenKind::TOp)) {
            if (tk.s == "++" || tk.s == "--") throw std::runtime_error("not generated");
            // The right side is the whole remaining expression, and binop then moves this operator
            // down to where it belongs.
            return binop(tk.s, e1, expr());
        }
        if (tk.is(TokenKind::TQuestion)) {
            ExprPtr e2 = expr();
            p_.ensure(TokenKind::TDoubleDot);
            ExprPtr e3 = expr();
            auto n = mk<ETernary>(e1->pmin, e3->pmax);
            n->cond = e1;
            n->e1 = e2;
            n->e2 = e3;
            return n;
        }
        p_.push(tk);
        return e1;
    }

    // A lower number binds tighter, and equal numbers count as tight enough, which makes a - b - c
    // group to the left. Two operators missing from the table also group to the left, while a
    // listed and an unlisted one do not rotate.
    bool bindsAsTight(const std::string& op, const std::string& op2) {
        auto a = p_.opPriority.find(op), b = p_.opPriority.find(op2);
        if (a != p_.opPriority.end() && b != p_.opPriority.end()) return a->second <= b->second;
        return a == p_.opPriority.end() && b == p_.opPriority.end();
    }

    // Sinks op along the left side of e. For a * b * c + d the rest arrives as ((b * c) + d); the
    // + moves to the top, the recursion meets b * c and rotates again, and the result is ((a * b)
    // * c) + d. A right-associative op stays on top, so a = b = c keeps b = c as its right side.
    ExprPtr binop(const std::string& op, ExprPtr e1, ExprPtr e) {
        if (parserSteps_) return p_.makeBinop(op, e1, e);
        bool right = p_.opRightAssoc.count(op) > 0;
        if (e->kind == ExprKind::EBinop) {
            const auto& b = e->as<EBinop>();
            if (bindsAsTight(op, b.op) && !right) {
                auto n = mk<EBinop>(e1->pmin, b.e2->pmax);
                n->op = b.op;
                n->e1 = binop(op, e1, b.e1);
                n->e2 = b.e2;
                return n;
            }
        } else if (e->kind == ExprKind::ETernary && !right) {
            // An operator before a ternary belongs to its condition: a + b ? c : d becomes (a + b)
            // ? c : d.
            const auto& t = e->as<ETernary>();
            auto n = mk<ETernary>(e1->pmin, e->pmax);
            n->cond = binop(op, e1, t.cond);
            n->e1 = t.e1;
            n->e2 = t.e2;
            return n;
        }
        auto n = mk<EBinop>(e1->pmin, e->pmax);
        n->op = op;
        n->e1 = e1;
        n->e2 = e;
        return n;
    }

    // A prefix operator goes down to the leftmost operand whatever the priorities, so - a + b
    // becomes (- a) + b.
    ExprPtr unop(const std::string& op, ExprPtr e) {
        if (parserSteps_) return p_.makeUnop(op, e);
        if (e->kind == ExprKind::EBinop) {
            const auto& b = e->as<EBinop>();
            auto n = mk<EBinop>(b.e1->pmin, b.e2->pmax);
            n->op = b.op;
            n->e1 = unop(op, b.e1);
            n->e2 = b.e2;
            return n;
        }
        if (e->kind == ExprKind::ETernary) {
            const auto& t = e->as<ETernary>();
            auto n = mk<ETernary>(t.cond->pmin, t.e2->pmax);
            n->cond = unop(op, t.cond);
            n->e1 = t.e1;
            n->e2 = t.e2;
            return n;
        }
        // The node takes the operand's range, so its start is that of the operand and not of the
        // operator.
        auto n = mk<EUnop>(e->pmin, e->pmax);
        n->op = op;
        n->prefix = true;
        n->e = e;
        return n;
    }

    Parser p_;
    bool parserSteps_;
};

// Shape, positions and line of every node.
std::string shape(const ExprPtr& e) {
    if (!e) return "null";
    std::string at =
        "[" + std::to_string(e->pmin) + "," + std::to_string(e->pmax) + "," + std::to_string(e->line) + "]";
    switch (e->kind) {
    case ExprKind::EIdent: return e->as<EIdent>().name + at;
    case ExprKind::EConst: return std::to_string(e->as<EConst>().c.i) + at;
    case ExprKind::EParent: return "(paren" + at + " " + shape(e->as<EParent>().e) + ")";
    case ExprKind::EObject: return "{obj" + at + " " + shape(e->as<EObject>().fields[0].e) + "}";
    case ExprKind::EBlock: return "{block" + at + " " + shape(e->as<EBlock>().exprs[0]) + "}";
    case ExprKind::EUnop: return "(" + e->as<EUnop>().op + at + " " + shape(e->as<EUnop>().e) + ")";
    case ExprKind::EBinop: {
        const auto& b = e->as<EBinop>();
        return "(" + b.op + at + " " + shape(b.e1) + " " + shape(b.e2) + ")";
    }
    case ExprKind::ETernary: {
        const auto& t = e->as<ETernary>();
        return "(?" + at + " " + shape(t.cond) + " " + shape(t.e1) + " " + shape(t.e2) + ")";
    }
    default: return "?";
    }
}

// The seed fixes the random sequence, so a failing source comes up again when the same build is
// rerun.
class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    std::string expression(int depth) {
        std::string s = term(depth);
        int ops = pick(6);
        for (int i = 0; i < ops; ++i) s += gap() + binop() + gap() + term(depth);
        // Ternaries and parentheses nest only while depth is below 2, which bounds the recursion.
        if (depth < 2 && pick(5) == 0)
            s += gap() + "?" + gap() + expression(depth + 1) + gap() + ":" + gap() + expression(depth + 1);
        return s;
    }

private:
    // Gives 0 to n - 1, so n has to be positive.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    // About one gap in six is a line break, which makes the line numbers in the compared trees
    // vary. Having a gap at all keeps neighbouring operators from merging into one token such as
    // ++.
    std::string gap() { return pick(6) == 0 ? "\n" : " "; }
    std::string binop() {
        static const char* ops[] = {"+", "-", "*", "%", "<<", "&", "==", "...", "&&", "||", "=", "+=", "->", "*-"};
        // The 14 is the length of the table above and has to change with it.
        return ops[pick(14)];
    }
    std::string term(int depth) {
        std::string prefix;
        int prefixes = pick(4) == 0 ? 1 + pick(2) : 0;
        static const char* unops[] = {"-", "!", "~"};
        for (int i = 0; i < prefixes; ++i) prefix += std::string(unops[pick(3)]) + " ";
        switch (pick(8)) {
        case 0: return prefix + std::to_string(pick(100));
        case 1:
            if (depth < 2) return prefix + "(" + expression(depth + 1) + ")";
            [[fallthrough]];
        case 2:
            // An object literal whose first chain ends on a block.
            return prefix + "{a:" + std::to_string(pick(9)) + "}" + gap() + binop() + gap() + "{b;}";
        default: return prefix + std::string(1, static_cast<char>('a' + pick(26)));
        }
    }
    std::mt19937 rng_;
};

TEST(RotationReference, RandomChainsMatchTheLiteralRotation) {
    Generator gen(12345);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string src = gen.expression(0);
        ExprPtr expected;
        try {
            expected = Reference(src).parse();
        } catch (const std::exception&) {
            continue;  // shapes the reference does not cover
        }
        // Stands outside the try, so an error from the parser on a source the reference accepted
        // fails the test.
        ExprPtr actual = Parser().parseString(src, "t");
        ASSERT_EQ(shape(actual), shape(expected)) << src;
        ++compared;
    }
    // Keeps the skipping above from hollowing out the test: more than 2500 of the 3000 sources
    // must have been compared.
    EXPECT_GT(compared, 2500);
}

TEST(RotationReference, TheSingleStepsRotateLiterally) {
    // makeBinop and makeUnop, applied one operator at a time as the grammar describes, give the
    // trees, positions and lines of the literal rotation.
    Generator gen(777);
    int compared = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string src = gen.expression(0);
        ExprPtr expected;
        try {
            expected = Reference(src).parse();
        } catch (const std::exception&) {
            continue;
        }
        // Both objects read the same tokens in the same way, so a difference can come only from
        // the rotation steps.
        ASSERT_EQ(shape(Reference(src, true).parse()), shape(expected)) << src;
        ++compared;
    }
    EXPECT_GT(compared, 1500);
}

}  // namespace
}  // namespace script
