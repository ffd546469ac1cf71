/*
 * Renders expression trees and types as text by working off a stack of small tasks instead of
 * recursing. A public call pushes one task and enters run, which pops a task, lets printExpr or
 * printType write or queue the pieces of that node, and goes on until the stack is back at the
 * height it had on entry. Seq decides piece by piece between writing to buf and queueing, so
 * output order holds either way. Tasks keep bare pointers and string views into the tree, so the
 * tree must stay alive and unchanged until run returns.
 */
#include "script/Printer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "runtime/ScriptException.h"

namespace script {

namespace {

// Strings come out quoted and integers in decimal, with no leading or trailing space, so callers
// set the spacing around a constant themselves.
void appendConst(std::string& buf, const Const& c) {
    switch (c.kind) {
    case ConstKind::CInt: buf += std::to_string(c.i); return;
    case ConstKind::CFloat: {
        // Fifteen significant digits let 0.1 print as 0.1 and not 0.10000000000000001. The longest
        // such text, with sign, point and exponent, stays well below 40 characters.
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", c.f);
        buf += text;
        return;
    }
    case ConstKind::CString:
        buf += '"';
        for (char ch : c.s) {
            switch (ch) {
            case '"': buf += "\\\""; break;
            case '\n': buf += "\\n"; break;
            case '\r': buf += "\\r"; break;
            case '\t': buf += "\\t"; break;
            default: buf += ch;
            }
        }
        buf += '"';
        return;
    }
}

// A name or a constant written out: false (nothing written) for any other node.
bool appendLeaf(std::string& buf, const Expr& e) {
    // The false result tells Seq::expr that the node needs its own turn on the stack, so a kind
    // added here must be printable without any child node.
    switch (e.kind) {
    case ExprKind::EConst: appendConst(buf, e.as<EConst>().c); return true;
    case ExprKind::EIdent: buf += e.as<EIdent>().name; return true;
    default: return false;
    }
}

bool isOperatorChar(char c) {
    // strchr also matches the terminating zero of its string, so without the first test a zero
    // character would count as an operator.
    return c != '\0' && std::strchr("+*/-=!><&|^%~", c) != nullptr;
}

// Whether the printed form of `e` ends with an operator character: follows the rightmost
// operand down to the piece printed last.
bool endsWithOperator(const Expr* e) {
    while (e) {
        switch (e->kind) {
        case ExprKind::EUnop: {
            const auto& u = e->as<EUnop>();
            // A postfix operator is the last thing printed, so its own last character decides. A
            // prefix one leaves the decision to its operand.
            if (!u.prefix) return !u.op.empty() && isOperatorChar(u.op.back());
            e = u.e.get();
            break;
        }
        case ExprKind::EBinop: e = e->as<EBinop>().e2.get(); break;
        case ExprKind::ETernary: e = e->as<ETernary>().e2.get(); break;
        case ExprKind::EIdent: {
            const std::string& name = e->as<EIdent>().name;
            return !name.empty() && isOperatorChar(name.back());
        }
        // The remaining kinds are answered with false without looking inside them, as is a missing
        // node, whose printed marker ends in a question mark, which is not in the operator set.
        default: return false;
        }
    }
    return false;
}

// Whether the printed form of `e` begins with an operator character: follows the leftmost
// operand down to the piece printed first.
bool startsWithOperator(const Expr* e) {
    while (e) {
        switch (e->kind) {
        case ExprKind::EUnop: {
            const auto& u = e->as<EUnop>();
            if (u.prefix) return !u.op.empty() && isOperatorChar(u.op[0]);
            e = u.e.get();
            break;
        }
        case ExprKind::EBinop: e = e->as<EBinop>().e1.get(); break;
        case ExprKind::EField: e = e->as<EField>().e.get(); break;
        case ExprKind::EArray: e = e->as<EArray>().e.get(); break;
        case ExprKind::ETernary: e = e->as<ETernary>().cond.get(); break;
        case ExprKind::ECall: {
            // The same test as bare in printExpr, and the two must stay in step: a callee outside
            // these kinds is printed in parentheses, so the call then begins with "(" and not with
            // the callee's text.
            const Expr* callee = e->as<ECall>().e.get();
            if (!callee || (callee->kind != ExprKind::EConst && callee->kind != ExprKind::EIdent &&
                            callee->kind != ExprKind::EField))
                return false;
            e = callee;
            break;
        }
        case ExprKind::EConst: {
            // The constant is rendered to see its first character, because a negative number
            // begins with a minus: negating the constant -5 has to give "- -5".
            std::string text;
            appendConst(text, e->as<EConst>().c);
            return !text.empty() && isOperatorChar(text[0]);
        }
        case ExprKind::EIdent: {
            const std::string& name = e->as<EIdent>().name;
            return !name.empty() && isOperatorChar(name[0]);
        }
        default: return false;
        }
    }
    return false;
}

// A type printed directly must be there: a missing one is the run-time error for a null value.
[[noreturn]] void missingType() {
    rt::nullObjectReference();
}

}  // namespace

// The pieces of one node in reading order. Those before the node's first piece that needs
// a later turn (a node other than a name or a constant, a type, a block's statements) are
// written at once; from it on they are pushed onto the stack and turned round once the node
// is done (flush), so that they come off it in reading order. A run nested in a node's
// printing works above the pieces pushed so far and leaves them as they are.
class Printer::Seq {
public:
    // Works directly on the printer's own stack and buffer, so it holds no pieces itself. One Seq
    // serves a whole run, with start and flush called around each task.
    explicit Seq(Printer& p) : p_(p), tasks_(p.stack_), from_(p.stack_.size()) {}
    Seq(const Seq&) = delete;
    Seq& operator=(const Seq&) = delete;

    // The next node's pieces go on from here.
    void start() {
        // Everything below this height belongs to nodes still waiting and must not be reversed by
        // flush. With nothing queued yet for this node, its pieces may go straight to buf.
        from_ = tasks_.size();
        deferring_ = false;
    }

    // Once one piece is queued, later text has to queue too, or it would overtake that piece. The
    // view is not copied, so it must point to a literal or to a string owned by the tree.
    void text(std::string_view s) {
        if (deferring_)
            push(Task{Task::Text, nullptr, s});
        else
            p_.buf += s;
    }
    // A name or constant is written on the spot while nothing is queued, so a field access on a
    // plain name needs no task at all. A null node is queued and becomes the marker text in run.
    void expr(const script::Expr* e) {
        if (deferring_ || !e || !writeLeaf(*e)) push(Task{Task::Expr, e, {}});
    }
    // Queued even when null: the error for a missing type is then raised at its turn, after the
    // text before it has been written.
    void type(const CType* t) { push(Task{Task::Type, t, {}}); }
    // A null here means that no type was given, and neither the type nor its " : " is printed.
    void optType(const CType* t) {
        if (t) push(Task{Task::OptType, t, {}});
    }
    void tabs() {
        if (deferring_)
            push(Task{Task::Tabs, nullptr, {}});
        else
            p_.buf += p_.tabs;
    }
    // Indentation changes follow the same rule as text. Applied too early, they would shift the
    // lines of pieces that are still queued.
    void tabIn() {
        if (deferring_)
            push(Task{Task::TabIn, nullptr, {}});
        else
            p_.tabs += '\t';
    }
    void tabOut() {
        if (deferring_)
            push(Task{Task::TabOut, nullptr, {}});
        else if (!p_.tabs.empty())
            p_.tabs.erase(0, 1);
    }
    void statements(const EBlock* b, size_t from) { push(Task{Task::Statements, b, {}, from}); }
    // Calls each on the items in order with sep between neighbours, so three items get two
    // separators and an empty list gives nothing. The callback runs before list returns, so it may
    // capture locals by reference.
    template <class Items, class Each>
    void list(const Items& items, std::string_view sep, Each each) {
        bool first = true;
        for (const auto& item : items) {
            if (!first) text(sep);
            first = false;
            each(item);
        }
    }
    void exprs(const ExprList& items, std::string_view sep) {
        list(items, sep, [this](const ExprPtr& e) { expr(e.get()); });
    }
    // Pieces were pushed in reading order but the stack gives back the last one first. For (a + b)
    // * c the left side is queued, then a space, the operator, a space and c; reversing these five
    // puts the left side on top.
    void flush() { std::reverse(tasks_.begin() + static_cast<std::ptrdiff_t>(from_), tasks_.end()); }

private:
    void push(const Task& t) {
        // Stays set until the next start, which is what keeps the rest of the node behind this
        // piece.
        deferring_ = true;
        tasks_.push_back(t);
    }
    bool writeLeaf(const script::Expr& e) { return appendLeaf(p_.buf, e); }

    Printer& p_;
    std::vector<Task>& tasks_;
    // Stack height at the start of the current node, and the lower bound of what flush reverses.
    size_t from_;
    bool deferring_ = false;
};

// Starts from a clean state, so text gathered earlier through expr, type or add is dropped.
// Clearing the stack matters after a run that ended in an exception, which leaves its waiting
// tasks behind.
std::string Printer::exprToString(const Expr* e) {
    buf.clear();
    tabs.clear();
    stack_.clear();
    expr(e);
    return buf;
}

std::string Printer::typeToString(const CType* t) {
    buf.clear();
    tabs.clear();
    stack_.clear();
    type(t);
    return buf;
}

std::string Printer::toString(const Expr* e) {
    return Printer().exprToString(e);
}

void Printer::print(const Expr* e, std::ostream& out) {
    // A printer of its own keeps the sink pointer from outliving the stream. If printing throws,
    // chunks already written stay in the stream and the text still in buf is lost.
    Printer p;
    p.sink_ = &out;
    p.expr(e);
    // run writes out full chunks only, so the remainder, or the whole text of a small tree, is
    // sent here.
    p.flushToSink();
}

// Emptying buf in the middle of a tree is possible because printing only appends to it: spacing
// decisions look at the tree, never at text already produced.
void Printer::flushToSink() {
    sink_->write(buf.data(), static_cast<std::streamsize>(buf.size()));
    buf.clear();
}

std::string Printer::errorToString(const Error& e) {
    return e.origin + ":" + std::to_string(e.line) + ": " + e.e.message();
}

// Appends without clearing, unlike exprToString. The height taken before the push makes run stop
// once this expression is done, leaving alone any tasks below it.
void Printer::expr(const Expr* e) {
    size_t base = stack_.size();
    stack_.push_back(Task{Task::Expr, e, {}});
    run(base);
}

void Printer::blockStatement(const Expr* e) {
    // Sets the indentation to one tab whatever it was before, and it remains so after the call.
    // Braces around the statements are left to the caller.
    tabs = "\t";
    buf += tabs;
    expr(e);
    buf += ";\n";
}

// Here a null type is an error, while addType takes it as nothing to print.
void Printer::type(const CType* t) {
    size_t base = stack_.size();
    stack_.push_back(Task{Task::Type, t, {}});
    run(base);
}

void Printer::addType(const CType* t) {
    if (!t) return;
    size_t base = stack_.size();
    stack_.push_back(Task{Task::OptType, t, {}});
    run(base);
}

// Runs tasks until the stack is down to base again. Each pass handles one node or piece, and what
// it pushes lies above the older tasks, so a child is finished before its parent's next piece.
void Printer::run(size_t base) {
    Seq seq(*this);
    while (stack_.size() > base) {
        // Copied out before the pop, because printing pushes onto the same vector, which may move
        // its elements.
        Task task = stack_.back();
        stack_.pop_back();
        seq.start();
        switch (task.kind) {
        case Task::Expr:
            if (!task.p) {
                // A gap in the tree prints as a visible marker and does not stop the rest, whereas
                // a missing type ends the run with an error.
                buf += "??NULL??";
                break;
            }
            printExpr(*static_cast<const script::Expr*>(task.p), seq);
            break;
        // Differs from Type only by this prefix. Null types are filtered out before such a task is
        // pushed, so the prefix is not left without a type.
        case Task::OptType: buf += " : "; [[fallthrough]];
        case Task::Type:
            if (!task.p) missingType();
            printType(*static_cast<const CType*>(task.p), seq);
            break;
        case Task::Text: buf += task.text; break;
        case Task::Tabs: buf += tabs; break;
        case Task::TabIn: tabs += '\t'; break;
        case Task::TabOut:
            if (!tabs.empty()) tabs.erase(0, 1);
            break;
        case Task::Statements: {
            // One statement at a time, so that a long block takes no more stack than a short one.
            const auto& b = *static_cast<const EBlock*>(task.p);
            // The task queued after the last statement ends up here and pushes nothing, which ends
            // the block.
            if (task.index >= b.exprs.size()) break;
            seq.tabs();
            seq.expr(b.exprs[task.index].get());
            seq.text(";\n");
            // Queued last, so it comes up only when this statement and its semicolon are printed.
            // In a block of 1000 statements, one task stands for all those left.
            seq.statements(&b, task.index + 1);
            break;
        }
        }
        seq.flush();
        // Checked between tasks, so a chunk can exceed the limit by what a single task wrote.
        if (sink_ && buf.size() >= kSinkChunk) flushToSink();
    }
}

// Lists the pieces of one node in reading order and does not descend into children. Writing to buf
// directly is correct only where nothing of the node has been queued yet, as in the cases with a
// single fixed text; other pieces must go through out.
void Printer::printExpr(const script::Expr& e, Seq& out) {
    switch (e.kind) {
    case ExprKind::EConst:
    case ExprKind::EIdent: appendLeaf(buf, e); return;
    case ExprKind::EVar: {
        const auto& v = e.as<EVar>();
        out.text("var ");
        out.text(v.name);
        out.optType(v.type.get());
        if (v.init) {
            out.text(" = ");
            out.expr(v.init.get());
        }
        return;
    }
    // Grouping comes from the tree: these parentheses stand for a node of their own, and binary
    // and ternary expressions add none around their operands.
    case ExprKind::EParent:
        out.text("(");
        out.expr(e.as<EParent>().e.get());
        out.text(")");
        return;
    case ExprKind::EBlock: {
        const auto& b = e.as<EBlock>();
        // An empty block stays on one line and leaves the indentation alone.
        if (b.exprs.empty()) {
            buf += "{}";
            return;
        }
        // Takes effect at once, as nothing is queued yet, while the matching tabOut waits behind
        // the statements. A block holding just a gives an opening brace, a line with a tab and
        // "a;", and a closing brace.
        out.tabIn();
        out.text("{\n");
        out.statements(&b, 0);
        out.tabOut();
        out.text("}");
        return;
    }
    case ExprKind::EField: {
        const auto& f = e.as<EField>();
        out.expr(f.e.get());
        out.text(".");
        out.text(f.field);
        return;
    }
    case ExprKind::EBinop: {
        const auto& b = e.as<EBinop>();
        out.expr(b.e1.get());
        out.text(" ");
        out.text(b.op);
        out.text(" ");
        out.expr(b.e2.get());
        return;
    }
    case ExprKind::EUnop: {
        const auto& u = e.as<EUnop>();
        if (u.prefix) {
            out.text(u.op);
            // The lexer reads a run of operator characters as one operator: "! !a" is not
            // "!!a", nor "- -1" "--1".
            if (startsWithOperator(u.e.get())) out.text(" ");
            out.expr(u.e.get());
        } else {
            out.expr(u.e.get());
            // Likewise "a++ ++" is not "a++++".
            if (endsWithOperator(u.e.get())) out.text(" ");
            out.text(u.op);
        }
        return;
    }
    case ExprKind::ECall: {
        const auto& c = e.as<ECall>();
        const script::Expr* callee = c.e.get();
        // A call used as callee is wrapped, giving "(f())()". A missing callee counts as bare and
        // prints as the marker without parentheses.
        bool bare = !callee || callee->kind == ExprKind::EConst || callee->kind == ExprKind::EIdent ||
                    callee->kind == ExprKind::EField;
        if (!bare) out.text("(");
        out.expr(callee);
        if (!bare) out.text(")");
        out.text("(");
        out.exprs(c.args, ", ");
        out.text(")");
        return;
    }
    case ExprKind::EIf: {
        const auto& i = e.as<EIf>();
        out.text("if( ");
        out.expr(i.cond.get());
        out.text(" ) ");
        out.expr(i.e1.get());
        if (i.e2) {
            out.text(" else ");
            out.expr(i.e2.get());
        }
        return;
    }
    case ExprKind::EWhile: {
        const auto& w = e.as<EWhile>();
        out.text("while( ");
        out.expr(w.cond.get());
        out.text(" ) ");
        out.expr(w.body.get());
        return;
    }
    case ExprKind::EFor: {
        const auto& f = e.as<EFor>();
        out.text("for( ");
        out.text(f.v);
        out.text(" in ");
        out.expr(f.it.get());
        out.text(" ) ");
        out.expr(f.body.get());
        return;
    }
    case ExprKind::EBreak: buf += "break"; return;
    case ExprKind::EContinue: buf += "continue"; return;
    case ExprKind::EFunction: {
        const auto& f = e.as<EFunction>();
        out.text("function");
        if (f.name) {
            out.text(" ");
            out.text(*f.name);
        }
        out.text("(");
        // An absent argument list prints like an empty one, as "()". An optional argument gets its
        // question mark before the name, as in "function f(?a : Int)".
        if (f.args) {
            out.list(*f.args, ", ", [&out](const FunctionArg& a) {
                if (a.opt) out.text("?");
                out.text(a.name);
                out.optType(a.t.get());
            });
        }
        out.text(")");
        out.optType(f.ret.get());
        out.text(" ");
        out.expr(f.body.get());
        return;
    }
    case ExprKind::EReturn: {
        const auto& r = e.as<EReturn>();
        out.text("return");
        if (r.e) {
            out.text(" ");
            out.expr(r.e.get());
        }
        return;
    }
    case ExprKind::EArray: {
        const auto& a = e.as<EArray>();
        out.expr(a.e.get());
        out.text("[");
        out.expr(a.index.get());
        out.text("]");
        return;
    }
    case ExprKind::EArrayDecl:
        out.text("[");
        out.exprs(e.as<EArrayDecl>().elems, ", ");
        out.text("]");
        return;
    case ExprKind::ENew: {
        const auto& n = e.as<ENew>();
        out.text("new ");
        out.text(n.cl);
        out.text("(");
        out.exprs(n.args, ", ");
        out.text(")");
        return;
    }
    case ExprKind::EThrow:
        out.text("throw ");
        out.expr(e.as<EThrow>().e.get());
        return;
    case ExprKind::ETry: {
        const auto& t = e.as<ETry>();
        out.text("try ");
        out.expr(t.e.get());
        out.text(" catch( ");
        out.text(t.v);
        out.optType(t.t.get());
        out.text(") ");
        out.expr(t.ecatch.get());
        return;
    }
    case ExprKind::EObject: {
        const auto& o = e.as<EObject>();
        if (o.fields.empty()) {
            buf += "{}";
            return;
        }
        out.tabIn();
        out.text("{\n");
        // Unlike a block's statements, all fields are queued in this one pass, so the stack grows
        // with their number. A comma follows each field, the last one included.
        for (const auto& f : o.fields) {
            out.tabs();
            out.text(f.name);
            out.text(" : ");
            out.expr(f.e.get());
            out.text(",\n");
        }
        out.tabOut();
        out.text("}");
        return;
    }
    case ExprKind::ETernary: {
        const auto& t = e.as<ETernary>();
        out.expr(t.cond.get());
        out.text(" ? ");
        out.expr(t.e1.get());
        out.text(" : ");
        out.expr(t.e2.get());
        return;
    }
    case ExprKind::ESwitch: {
        const auto& s = e.as<ESwitch>();
        out.text("switch( ");
        out.expr(s.e.get());
        out.text(") {");
        // Cases are not indented and the first follows the brace directly: a switch on x with one
        // case and a default reads "switch( x) {case 1: a;", then "default: b;" and "}" on lines
        // of their own.
        for (const auto& c : s.cases) {
            out.text("case ");
            out.exprs(c.values, ", ");
            out.text(": ");
            out.expr(c.expr.get());
            out.text(";\n");
        }
        if (s.def) {
            out.text("default: ");
            out.expr(s.def.get());
            out.text(";\n");
        }
        out.text("}");
        return;
    }
    case ExprKind::EDoWhile: {
        const auto& d = e.as<EDoWhile>();
        out.text("do ");
        out.expr(d.body.get());
        out.text(" while ( ");
        out.expr(d.cond.get());
        out.text(" )");
        return;
    }
    case ExprKind::EMeta: {
        const auto& m = e.as<EMeta>();
        out.text("@");
        out.text(m.name);
        // Absent and empty arguments look the same in the output: the name alone, without
        // parentheses.
        if (m.args && !m.args->empty()) {
            out.text("(");
            out.exprs(*m.args, ", ");
            out.text(")");
        }
        out.text(" ");
        out.expr(m.e.get());
        return;
    }
    case ExprKind::ECheckType: {
        const auto& c = e.as<ECheckType>();
        out.text("(");
        out.expr(c.e.get());
        out.optType(c.t.get());
        out.text(")");
        return;
    }
    }
}

// Works like printExpr, except that nested types are always queued, even a plain name, since type
// has no shortcut for leaves.
void Printer::printType(const CType& t, Seq& out) {
    switch (t.kind) {
    case CTypeKind::CTPath:
        out.list(t.path, ".", [&out](const std::string& part) { out.text(part); });
        // Null parameters mean a plain path. With them the result looks like "a.B<Int, C>".
        if (t.params) {
            out.text("<");
            out.list(*t.params, ", ", [&out](const CTypePtr& p) { out.type(p.get()); });
            out.text(">");
        }
        return;
    case CTypeKind::CTFun: {
        bool named = false;
        // One named argument switches the whole signature to the parenthesised form, because the
        // arrow form is used only when no argument has a name.
        for (const auto& a : t.args) named = named || (a && a->kind == CTypeKind::CTNamed);
        if (named) {
            out.text("(");
            out.list(t.args, ", ", [&out](const CTypePtr& a) {
                // Fills in a name where one is missing: a named x of type Int and an unnamed Bool
                // returning Void give "(x:Int, _:Bool)->Void".
                if (!a || a->kind != CTypeKind::CTNamed) out.text("_:");
                out.type(a.get());
            });
            out.text(")->");
        } else if (t.args.empty()) {
            // Without arguments the arrow form needs something on its left, so Void is written
            // there. Two arguments give "Int -> Bool -> Void".
            out.text("Void -> ");
        } else {
            for (const auto& a : t.args) {
                out.type(a.get());
                out.text(" -> ");
            }
        }
        out.type(t.t.get());
        return;
    }
    case CTypeKind::CTAnon:
        out.text("{");
        // The space belongs to the field and the separator is a bare comma, which gives "{ x :
        // Int, y : Int }". With no fields the closing brace follows directly, as "{}".
        out.list(t.fields, ",", [&out](const AnonTypeField& f) {
            out.text(" ");
            out.text(f.name);
            out.text(" : ");
            out.type(f.t.get());
        });
        out.text(t.fields.empty() ? "}" : " }");
        return;
    case CTypeKind::CTParent:
        out.text("(");
        out.type(t.t.get());
        out.text(")");
        return;
    case CTypeKind::CTOpt:
        out.text("?");
        out.type(t.t.get());
        return;
    case CTypeKind::CTNamed:
        out.text(t.name);
        out.text(":");
        out.type(t.t.get());
        return;
    }
}

}  // namespace script
