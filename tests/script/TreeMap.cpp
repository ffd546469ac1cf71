/*
 * Rebuilds a single expression node with its direct children replaced by a callback's results.
 * mapChildren starts from a clone that shares every part with the input, then overwrites only the
 * child slots of the node's kind. It goes one level deep, so a caller that wants the whole tree
 * has its callback call mapChildren again.
 */
#include "script/TreeMap.h"

namespace script::test {

namespace {

using Map = std::function<ExprPtr(const ExprPtr&)>;

// Keeps an absent child absent without calling f. A null that f itself returns is stored like any
// other result.
ExprPtr mapOpt(const ExprPtr& e, const Map& f) {
    return e ? f(e) : nullptr;
}

// Gives one result per element in the same order, so f can replace an element, even with null, but
// cannot drop or add one.
ExprList mapList(const ExprList& list, const Map& f) {
    ExprList out;
    out.reserve(list.size());
    for (const auto& x : list) out.push_back(f(x));
    return out;
}

}  // namespace

// Children are read from e and written to out, so the input node stays as it was. A kind without a
// case below would come back with its children unmapped.
ExprPtr mapChildren(const Expr& e, const Map& f) {
    ExprPtr out = cloneNode(e);  // shares every part; the children are replaced below, in order
    switch (out->kind) {
    case ExprKind::EConst:
    case ExprKind::EIdent:
    case ExprKind::EBreak:
    // Leaves have nothing to replace, yet the caller still gets the clone, not the input node.
    case ExprKind::EContinue: break;
    case ExprKind::EVar: out->as<EVar>().init = mapOpt(e.as<EVar>().init, f); break;
    case ExprKind::EParent: out->as<EParent>().e = f(e.as<EParent>().e); break;
    case ExprKind::EField: out->as<EField>().e = f(e.as<EField>().e); break;
    case ExprKind::EUnop: out->as<EUnop>().e = f(e.as<EUnop>().e); break;
    case ExprKind::EThrow: out->as<EThrow>().e = f(e.as<EThrow>().e); break;
    case ExprKind::ECheckType: out->as<ECheckType>().e = f(e.as<ECheckType>().e); break;
    case ExprKind::EBlock: out->as<EBlock>().exprs = mapList(e.as<EBlock>().exprs, f); break;
    case ExprKind::EArrayDecl: out->as<EArrayDecl>().elems = mapList(e.as<EArrayDecl>().elems, f); break;
    case ExprKind::EBinop: {
        auto& b = out->as<EBinop>();
        // Separate statements fix the order of the calls to f, which a callback that records its
        // visits depends on.
        b.e1 = f(e.as<EBinop>().e1);
        b.e2 = f(e.as<EBinop>().e2);
        break;
    }
    case ExprKind::ECall: {
        auto& c = out->as<ECall>();
        c.e = f(e.as<ECall>().e);
        c.args = mapList(e.as<ECall>().args, f);
        break;
    }
    case ExprKind::EIf: {
        auto& i = out->as<EIf>();
        const auto& src = e.as<EIf>();
        i.cond = f(src.cond);
        i.e1 = f(src.e1);
        i.e2 = mapOpt(src.e2, f);
        break;
    }
    case ExprKind::EWhile: {
        auto& w = out->as<EWhile>();
        w.cond = f(e.as<EWhile>().cond);
        w.body = f(e.as<EWhile>().body);
        break;
    }
    case ExprKind::EDoWhile: {
        auto& w = out->as<EDoWhile>();
        // The condition goes first here too, so do b while c visits c and then b.
        w.cond = f(e.as<EDoWhile>().cond);
        w.body = f(e.as<EDoWhile>().body);
        break;
    }
    case ExprKind::EFor: {
        auto& l = out->as<EFor>();
        l.it = f(e.as<EFor>().it);
        l.body = f(e.as<EFor>().body);
        break;
    }
    // Only the body is mapped. Default values stay in the shared argument array and never reach f.
    case ExprKind::EFunction: out->as<EFunction>().body = f(e.as<EFunction>().body); break;
    case ExprKind::EReturn: out->as<EReturn>().e = mapOpt(e.as<EReturn>().e, f); break;
    case ExprKind::EArray: {
        auto& a = out->as<EArray>();
        a.e = f(e.as<EArray>().e);
        a.index = f(e.as<EArray>().index);
        break;
    }
    case ExprKind::ENew: out->as<ENew>().args = mapList(e.as<ENew>().args, f); break;
    case ExprKind::ETry: {
        auto& t = out->as<ETry>();
        t.e = f(e.as<ETry>().e);
        t.ecatch = f(e.as<ETry>().ecatch);
        break;
    }
    case ExprKind::EObject: {
        std::vector<ObjectField> fields;
        for (const auto& field : e.as<EObject>().fields) fields.push_back(ObjectField{field.name, f(field.e)});
        out->as<EObject>().fields = std::move(fields);
        break;
    }
    case ExprKind::ETernary: {
        auto& t = out->as<ETernary>();
        const auto& src = e.as<ETernary>();
        t.cond = f(src.cond);
        t.e1 = f(src.e1);
        t.e2 = f(src.e2);
        break;
    }
    case ExprKind::ESwitch: {
        auto& s = out->as<ESwitch>();
        const auto& src = e.as<ESwitch>();
        s.e = f(src.e);
        // The cases are rebuilt in a new vector, each with its values before its body, and the
        // default comes last: switch s { case 1, 2: a; default: d; } visits s, 1, 2, a, d.
        std::vector<SwitchCase> cases;
        for (const auto& c : src.cases) {
            SwitchCase mapped;
            mapped.values = mapList(c.values, f);
            mapped.expr = f(c.expr);
            cases.push_back(std::move(mapped));
        }
        s.cases = std::move(cases);
        s.def = mapOpt(src.def, f);
        break;
    }
    case ExprKind::EMeta: {
        auto& m = out->as<EMeta>();
        const auto& src = e.as<EMeta>();
        // Without arguments the clone already holds none, so nothing is assigned; an empty list
        // stays present and empty.
        if (src.args) m.args = mapList(*src.args, f);
        m.e = f(src.e);
        break;
    }
    }
    return out;
}

}  // namespace script::test
