#include "script/CaptureNames.h"

#include <algorithm>

#include "script/StackLimit.h"

namespace script {

namespace {

const Expr* withoutParentheses(const Expr* e) {
    while (e && e->kind == ExprKind::EParent) e = e->as<EParent>().e.get();
    return e;
}

// A walk of one body, collecting names; false as soon as the body may reach locals
// otherwise (or has more names than are worth choosing).
class CaptureWalk {
public:
    CaptureWalk(CaptureNames::Memo& memo, std::vector<Name>& names) : memo_(memo), names_(names) {}

    bool visit(const Expr* e) {
        if (!e) return true;
        // Too deep to follow to the end: every local, rather than a stack overflow.
        char here;
        if (&here < StackLimit::limit()) return false;
        switch (e->kind) {
        case ExprKind::EConst:
        case ExprKind::EBreak:
        case ExprKind::EContinue: return true;
        case ExprKind::EIdent: return add(e->as<EIdent>().name);
        case ExprKind::EVar: return add(e->as<EVar>().name) && visit(e->as<EVar>().init.get());
        case ExprKind::EParent: return visit(e->as<EParent>().e.get());
        case ExprKind::EMeta: return visit(e->as<EMeta>().e.get());  // the metadata is never evaluated
        case ExprKind::ECheckType: return visit(e->as<ECheckType>().e.get());
        case ExprKind::EBlock: return all(e->as<EBlock>().exprs);
        case ExprKind::EBinop: return visit(e->as<EBinop>().e1.get()) && visit(e->as<EBinop>().e2.get());
        case ExprKind::EUnop: return visit(e->as<EUnop>().e.get());
        case ExprKind::EIf: {
            const auto& i = e->as<EIf>();
            return visit(i.cond.get()) && visit(i.e1.get()) && visit(i.e2.get());
        }
        case ExprKind::ETernary: {
            const auto& t = e->as<ETernary>();
            return visit(t.cond.get()) && visit(t.e1.get()) && visit(t.e2.get());
        }
        case ExprKind::EWhile: return visit(e->as<EWhile>().cond.get()) && visit(e->as<EWhile>().body.get());
        case ExprKind::EDoWhile: return visit(e->as<EDoWhile>().cond.get()) && visit(e->as<EDoWhile>().body.get());
        case ExprKind::EFor: {
            // A loop over a range calls nothing; any other iterable is asked by name.
            const auto& f = e->as<EFor>();
            const Expr* source = withoutParentheses(f.it.get());
            if (!source || source->kind != ExprKind::EBinop || source->as<EBinop>().op != "...") return false;
            return add(f.v) && visit(source) && visit(f.body.get());
        }
        case ExprKind::EFunction: return nested(e->as<EFunction>());
        case ExprKind::EReturn: return visit(e->as<EReturn>().e.get());
        case ExprKind::EThrow: return visit(e->as<EThrow>().e.get());
        case ExprKind::ETry: {
            const auto& t = e->as<ETry>();
            return add(t.v) && visit(t.e.get()) && visit(t.ecatch.get());
        }
        case ExprKind::EObject:
            for (const ObjectField& f : e->as<EObject>().fields)
                if (!visit(f.e.get())) return false;
            return true;
        case ExprKind::EArrayDecl: return all(e->as<EArrayDecl>().elems);
        case ExprKind::ESwitch: {
            const auto& s = e->as<ESwitch>();
            if (!visit(s.e.get()) || !visit(s.def.get())) return false;
            for (const SwitchCase& c : s.cases)
                if (!all(c.values) || !visit(c.expr.get())) return false;
            return true;
        }
        case ExprKind::EField:
        case ExprKind::ECall:
        case ExprKind::EArray:
        case ExprKind::ENew: return false;
        }
        return false;
    }

private:
    bool all(const ExprList& list) {
        for (const ExprPtr& x : list)
            if (!visit(x.get())) return false;
        return true;
    }
    bool add(std::string_view text) { return add(Names::intern(text)); }
    bool add(Name n) {
        if (std::find(names_.begin(), names_.end(), n) != names_.end()) return true;
        if (names_.size() >= CaptureNames::kMostNames) return false;
        names_.push_back(n);
        return true;
    }
    // A function made in the body copies the body's locals by its own names; a named one
    // declares its name among them.
    bool nested(const EFunction& f) {
        if (f.name && !add(*f.name)) return false;
        const CaptureNames::Result& inner = CaptureNames::of(f, memo_);
        if (inner.all) return false;
        for (Name n : inner.names)
            if (!add(n)) return false;
        return true;
    }

    CaptureNames::Memo& memo_;
    std::vector<Name>& names_;
};

}  // namespace

const CaptureNames::Result& CaptureNames::of(const EFunction& f, Memo& memo) {
    if (auto found = memo.find(&f); found != memo.end()) return found->second;
    Result r;
    r.all = !CaptureWalk(memo, r.names).visit(f.body.get());
    if (r.all) {
        r.names.clear();
    } else if (f.args) {
        // A call puts a new cell under each parameter before the body runs: the captured
        // local of that name is never seen.
        for (const FunctionArg& a : *f.args) std::erase(r.names, Names::intern(a.name));
    }
    // Elements stay where they are as the map grows, so results handed out stay valid.
    return memo.emplace(&f, std::move(r)).first->second;
}

}  // namespace script
