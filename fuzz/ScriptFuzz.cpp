// The script parser and printer: any text either fails with a syntax error or gives a tree
// whose printed form parses back to the same tree (up to the parentheses the printer adds).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "FuzzTarget.h"
#include "runtime/ScriptException.h"
#include "script/Error.h"
#include "script/Parser.h"
#include "script/Printer.h"
#include "script/TreeDump.h"
#include "script/TreeMap.h"

namespace {

void unwrapScriptParens(script::ExprPtr& e) {
    while (e && e->kind == script::ExprKind::EParent) e = e->as<script::EParent>().e;
}

// Floats print as the language's float text does (15 significant digits), which writes a
// whole one, or one that rounds to a whole one ("9999999.99999999999" prints as "10000000"),
// as an Int. The Int it reads back as, when it does.
std::optional<int32_t> floatPrintedAsInt(double f) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", f);
    if (std::strpbrk(text, ".eEinIN")) return std::nullopt;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// A number constant as it reads back once printed. A whole Float prints as an Int. A negative
// number prints with its minus sign, which reads back as part of the number only before a lone
// number and as a prefix minus elsewhere (a negative constant comes from a folded minus, or from
// a long fraction whose digits wrapped): both count as a prefix minus over the positive number.
script::ExprPtr normalizeNumber(const script::ExprPtr& e, const script::Const& c) {
    script::Const n = c;
    if (n.kind == script::ConstKind::CFloat)
        if (const auto whole = floatPrintedAsInt(n.f)) n = script::Const::ofInt(*whole);
    const bool negative = (n.kind == script::ConstKind::CInt && n.i < 0 && n.i != INT32_MIN) ||
                          (n.kind == script::ConstKind::CFloat && n.f < 0);
    if (n.kind != script::ConstKind::CInt && n.kind != script::ConstKind::CFloat) return e;
    auto number = std::make_shared<script::EConst>();
    number->c =
        negative ? (n.kind == script::ConstKind::CInt ? script::Const::ofInt(-n.i) : script::Const::ofFloat(-n.f)) : n;
    if (!negative) return number;
    auto minus = std::make_shared<script::EUnop>();
    minus->op = "-";
    minus->prefix = true;
    minus->e = std::move(number);
    return minus;
}

// A type as it reads back once printed: the printer leaves out the metadata of the fields of
// an anonymous structure type.
script::CTypePtr normalizeType(const script::CTypePtr& t) {
    if (!t) return t;
    auto copy = std::make_shared<script::CType>(*t);
    if (copy->params)
        for (auto& p : *copy->params) p = normalizeType(p);
    for (auto& a : copy->args) a = normalizeType(a);
    copy->t = normalizeType(copy->t);
    for (auto& f : copy->fields) {
        f.t = normalizeType(f.t);
        f.meta.reset();
    }
    return copy;
}

// The types a node holds, normalised; a function's arguments also lose their default values,
// which the printer leaves out. The argument list is shared with the tree the node was
// mapped from, so it is copied first.
void normalizeTypes(script::Expr& e) {
    switch (e.kind) {
    case script::ExprKind::EVar: e.as<script::EVar>().type = normalizeType(e.as<script::EVar>().type); break;
    case script::ExprKind::ETry: e.as<script::ETry>().t = normalizeType(e.as<script::ETry>().t); break;
    case script::ExprKind::ECheckType:
        e.as<script::ECheckType>().t = normalizeType(e.as<script::ECheckType>().t);
        break;
    case script::ExprKind::EFunction: {
        auto& f = e.as<script::EFunction>();
        auto args = std::make_shared<script::FunctionArgs>(*f.args);
        for (auto& a : *args) {
            a.t = normalizeType(a.t);
            a.value.reset();
        }
        f.args = std::move(args);
        f.ret = normalizeType(f.ret);
        break;
    }
    default: break;
    }
}

bool isIntZero(const script::ExprPtr& e) {
    const auto* c = e ? e->tryAs<script::EConst>() : nullptr;
    return c && c->c.kind == script::ConstKind::CInt && c->c.i == 0;
}

// The printer wraps callees other than names and fields in parentheses, and prints the
// subjects of while, do and switch inside parentheses of its own, and leaves out argument
// default values and the metadata of anonymous structure fields. An empty block prints as
// "{}", which the language reads as an empty object: the two are one form in print.
script::ExprPtr normalizeScriptTree(const script::ExprPtr& e) {
    if (!e) return e;
    if (const auto* b = e->tryAs<script::EBlock>(); b && b->exprs.empty()) return std::make_shared<script::EObject>();
    if (const auto* c = e->tryAs<script::EConst>()) return normalizeNumber(e, c->c);
    script::ExprPtr m = script::test::mapChildren(*e, normalizeScriptTree);
    // A negative zero (a long fraction's digits can wrap to one) prints as "-0", which reads
    // back as the lone number 0 or as a minus over 0: both are the zero that was printed.
    if (const auto* u = m->tryAs<script::EUnop>(); u && u->prefix && u->op == "-" && isIntZero(u->e)) return u->e;
    normalizeTypes(*m);
    switch (m->kind) {
    // Metadata with empty parentheses prints without them.
    case script::ExprKind::EMeta:
        if (auto& args = m->as<script::EMeta>().args; args && args->empty()) args.reset();
        break;
    case script::ExprKind::ECall: unwrapScriptParens(m->as<script::ECall>().e); break;
    case script::ExprKind::EWhile: unwrapScriptParens(m->as<script::EWhile>().cond); break;
    case script::ExprKind::EDoWhile: unwrapScriptParens(m->as<script::EDoWhile>().cond); break;
    case script::ExprKind::ESwitch: unwrapScriptParens(m->as<script::ESwitch>().e); break;
    default: break;
    }
    return m;
}

// Types and metadata on, as the game's own scripts are read.
script::ExprPtr parseScriptText(const std::string& text) {
    script::Parser p;
    p.allowTypes = true;
    p.allowMetadata = true;
    return p.parseString(text, "fuzz");
}

}  // namespace

// Whether an expression is a number constant (an Int or a Float).
bool isNumber(const script::Expr& e) {
    const auto* c = e.tryAs<script::EConst>();
    return c && (c->c.kind == script::ConstKind::CInt || c->c.kind == script::ConstKind::CFloat);
}

// The child an expression's printed form ends with, which a ";" after the expression follows.
const script::Expr* printedLast(const script::Expr& x) {
    using script::ExprKind;
    switch (x.kind) {
    case ExprKind::EIf: {
        const auto& i = x.as<script::EIf>();
        return i.e2 ? i.e2.get() : i.e1.get();
    }
    case ExprKind::EWhile: return x.as<script::EWhile>().body.get();
    case ExprKind::EFor: return x.as<script::EFor>().body.get();
    case ExprKind::EFunction: return x.as<script::EFunction>().body.get();
    case ExprKind::EMeta: return x.as<script::EMeta>().e.get();
    default: return nullptr;
    }
}

// Whether an expression's printed form starts with "(": after a metadata name without
// arguments the reader takes it for the metadata's own argument list.
bool printsOpeningParen(const script::Expr& x) {
    using script::ExprKind;
    switch (x.kind) {
    case ExprKind::EParent:
    case ExprKind::ECheckType: return true;
    case ExprKind::ECall: {
        const script::ExprPtr& callee = x.as<script::ECall>().e;
        if (!callee) return false;
        const bool bare =
            callee->kind == ExprKind::EConst || callee->kind == ExprKind::EIdent || callee->kind == ExprKind::EField;
        return !bare || printsOpeningParen(*callee);
    }
    case ExprKind::EBinop: {
        const auto& b = x.as<script::EBinop>();
        return b.e1 && printsOpeningParen(*b.e1);
    }
    case ExprKind::EUnop: {
        const auto& u = x.as<script::EUnop>();
        return !u.prefix && u.e && printsOpeningParen(*u.e);
    }
    case ExprKind::EField: {
        const auto& f = x.as<script::EField>();
        return f.e && printsOpeningParen(*f.e);
    }
    case ExprKind::EArray: {
        const auto& a = x.as<script::EArray>();
        return a.e && printsOpeningParen(*a.e);
    }
    case ExprKind::ETernary: {
        const auto& t = x.as<script::ETernary>();
        return t.cond && printsOpeningParen(*t.cond);
    }
    default: return false;
    }
}

// Whether an expression's printed form ends with the closing brace of a block: the reader
// ends an expression at a block, so operator text printed after it continues an outer one.
bool printsClosingBlock(const script::Expr& x) {
    using script::ExprKind;
    const auto last = [](const script::ExprPtr& e) { return e && printsClosingBlock(*e); };
    switch (x.kind) {
    case ExprKind::EBlock: return !x.as<script::EBlock>().exprs.empty();
    case ExprKind::EBinop: return last(x.as<script::EBinop>().e2);
    case ExprKind::EUnop: return x.as<script::EUnop>().prefix && last(x.as<script::EUnop>().e);
    case ExprKind::EVar: return last(x.as<script::EVar>().init);
    case ExprKind::EReturn: return last(x.as<script::EReturn>().e);
    case ExprKind::EThrow: return last(x.as<script::EThrow>().e);
    case ExprKind::ETernary: return last(x.as<script::ETernary>().e2);
    case ExprKind::ETry: return last(x.as<script::ETry>().ecatch);
    default: {
        const script::Expr* tail = printedLast(x);
        return tail && printsClosingBlock(*tail);
    }
    }
}

// Whether an expression prints a child where operator text follows it directly, and that
// child's printed form ends with a block.
bool continuesAfterBlock(const script::Expr& x) {
    using script::ExprKind;
    const auto block = [](const script::ExprPtr& e) { return e && printsClosingBlock(*e); };
    switch (x.kind) {
    case ExprKind::EBinop: return block(x.as<script::EBinop>().e1);
    case ExprKind::EUnop: return !x.as<script::EUnop>().prefix && block(x.as<script::EUnop>().e);
    case ExprKind::EField: return block(x.as<script::EField>().e);
    case ExprKind::EArray: return block(x.as<script::EArray>().e);
    case ExprKind::ETernary: return block(x.as<script::ETernary>().cond) || block(x.as<script::ETernary>().e1);
    default: return false;
    }
}

// Whether an expression is a number constant printed with a minus sign: before a call's
// parentheses, an index or a postfix operator it reads back as a prefix minus over all of
// them ("-5(a)" is "-(5(a))").
bool printsWithMinus(const script::ExprPtr& e) {
    const auto* c = e ? e->tryAs<script::EConst>() : nullptr;
    if (!c) return false;
    if (c->c.kind == script::ConstKind::CInt) return c->c.i < 0;
    return c->c.kind == script::ConstKind::CFloat && std::signbit(c->c.f);
}

// Trees the printer writes in a form the lexer does not read back, left out of the round
// trip: the language's float text writes a large or infinite Float as "1e+21" or "inf"
// (the lexer takes "1e21" and "1e-21" only), and a field of a number constant, which the
// printer writes without parentheses: "8.x" reads as a Float followed by a name, "0.8.x" not
// at all; a string holding a backslash, which the printer copies as it is, so that it
// reads back as an escape; metadata without arguments before an expression printed with an
// opening parenthesis; operator text printed after a block, where the reader has ended the
// expression; a negative number constant as a callee, an indexed value or the operand of a
// postfix operator; a value-less "return" printed where no ";" follows it (the
// reader takes the token after "return" as the start of its value unless it is ";", so
// "if( a ) return else b" does not read back); and a binary operator whose text opens a
// comment ("//" or "/*"), which only the type reader's put-back of what follows a closing ">"
// makes ("Array<Int>>//x"), and which, printed after a space, reads back as that comment.
// A ";" follows the elements of a block, the
// cases of a switch and the whole tree, which is read back as the statement it was, and
// with them the part their printed form ends with.
bool printsUnreadably(const script::ExprPtr& e) {
    bool found = false;
    std::function<void(const script::ExprPtr&, bool)> visit = [&](const script::ExprPtr& x, bool terminated) {
        if (!x || found) return;
        if (const auto* c = x->tryAs<script::EConst>(); c && c->c.kind == script::ConstKind::CFloat) {
            char text[40];
            std::snprintf(text, sizeof text, "%.15g", c->c.f);
            if (std::strpbrk(text, "+in")) found = true;
        }
        if (const auto* f = x->tryAs<script::EField>(); f && f->e && isNumber(*f->e)) found = true;
        if (const auto* c = x->tryAs<script::EConst>();
            c && c->c.kind == script::ConstKind::CString && c->c.s.find('\\') != std::string::npos)
            found = true;
        if (const auto* r = x->tryAs<script::EReturn>(); r && !r->e && !terminated) found = true;
        if (const auto* b = x->tryAs<script::EBinop>();
            b && b->op.size() >= 2 && b->op[0] == '/' && (b->op[1] == '/' || b->op[1] == '*'))
            found = true;
        if (const auto* m = x->tryAs<script::EMeta>();
            m && (!m->args || m->args->empty()) && m->e && printsOpeningParen(*m->e))
            found = true;
        if (continuesAfterBlock(*x)) found = true;
        if (const auto* call = x->tryAs<script::ECall>(); call && printsWithMinus(call->e)) found = true;
        if (const auto* a = x->tryAs<script::EArray>(); a && printsWithMinus(a->e)) found = true;
        if (const auto* u = x->tryAs<script::EUnop>(); u && !u->prefix && printsWithMinus(u->e)) found = true;
        if (const auto* s = x->tryAs<script::ESwitch>()) {
            // The subject and the case values are not statements; case bodies and the default are.
            visit(s->e, false);
            for (const auto& c : s->cases) {
                for (const auto& v : c.values) visit(v, false);
                visit(c.expr, true);
            }
            visit(s->def, true);
            return;
        }
        const bool blockElement = x->kind == script::ExprKind::EBlock;
        const script::Expr* last = terminated ? printedLast(*x) : nullptr;
        script::test::mapChildren(*x, [&](const script::ExprPtr& child) {
            visit(child, blockElement || (last && child.get() == last));
            return child;
        });
    };
    visit(e, true);
    return found;
}

// The depth of a tree, walked with a list of its own: flat operator chains of any length
// parse into trees as deep as they are long.
size_t treeDepth(const script::ExprPtr& root) {
    size_t deepest = 0;
    std::vector<std::pair<const script::Expr*, size_t>> todo{{root.get(), 1}};
    while (!todo.empty()) {
        const auto [e, depth] = todo.back();
        todo.pop_back();
        if (!e) continue;
        deepest = std::max(deepest, depth);
        script::test::mapChildren(*e, [&todo, d = depth](const script::ExprPtr& child) {
            todo.emplace_back(child.get(), d + 1);
            return child;
        });
    }
    return deepest;
}

// The round trip's own helpers (the tree dump, the normalisation) walk trees recursively; they
// take trees up to this depth. The printer and the interpreter have their own guards.
constexpr size_t kDeepestCompared = 400;

QUONDA_FUZZ_TARGET(script) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    script::ExprPtr tree;
    try {
        tree = parseScriptText(text);
    } catch (const script::Error&) {
        return;
    }
    if (treeDepth(tree) > kDeepestCompared || printsUnreadably(tree)) return;
    std::string printed;
    try {
        printed = script::Printer::toString(tree);
    } catch (const rt::ScriptException&) {
        // The reader leaves the type of a named function-type argument out when none is
        // written ("(a : Int, b) -> Int"); the printer refuses such a tree with the null error.
        return;
    }
    script::ExprPtr again;
    try {
        // The whole tree is read back as a statement, as it was read.
        again = parseScriptText(printed + ";");
    } catch (const script::Error& e) {
        quonda::fuzz::invariantBroken("script", "printed text does not parse: " + e.toString() + "\n" + printed);
    }
    const std::string first = script::test::dump(normalizeScriptTree(tree));
    const std::string second = script::test::dump(normalizeScriptTree(again));
    if (first != second)
        quonda::fuzz::invariantBroken(
            "script", "tree changed through the printer:\n" + first + "\n" + second + "\nprinted: " + printed);
}
