#include "script/Tools.h"

namespace script {

namespace {

using Visit = std::function<void(const ExprPtr&)>;
using Map = std::function<ExprPtr(const ExprPtr&)>;

void each(const ExprList& list, const Visit& f) {
    for (const auto& x : list) f(x);
}

void visitOpt(const ExprPtr& e, const Visit& f) {
    if (e) f(e);
}

ExprPtr mapOpt(const ExprPtr& e, const Map& f) { return e ? f(e) : nullptr; }

ExprList mapList(const ExprList& list, const Map& f) {
    ExprList out;
    out.reserve(list.size());
    for (const auto& x : list) out.push_back(f(x));
    return out;
}

void copyPosition(Expr& to, const Expr& from) {
    to.pmin = from.pmin;
    to.pmax = from.pmax;
    to.origin = from.origin;
    to.line = from.line;
}

}  // namespace

void Tools::iter(const Expr& e, const Visit& f) {
    switch (e.kind) {
    case ExprKind::EConst:
    case ExprKind::EIdent:
    case ExprKind::EBreak:
    case ExprKind::EContinue: return;
    case ExprKind::EVar: visitOpt(e.as<EVar>().init, f); return;
    case ExprKind::EParent: f(e.as<EParent>().e); return;
    case ExprKind::EField: f(e.as<EField>().e); return;
    case ExprKind::EUnop: f(e.as<EUnop>().e); return;
    case ExprKind::EThrow: f(e.as<EThrow>().e); return;
    case ExprKind::ECheckType: f(e.as<ECheckType>().e); return;
    case ExprKind::EBlock: each(e.as<EBlock>().exprs, f); return;
    case ExprKind::EArrayDecl: each(e.as<EArrayDecl>().elems, f); return;
    case ExprKind::EBinop:
        f(e.as<EBinop>().e1);
        f(e.as<EBinop>().e2);
        return;
    case ExprKind::ECall:
        f(e.as<ECall>().e);
        each(e.as<ECall>().args, f);
        return;
    case ExprKind::EIf: {
        const auto& i = e.as<EIf>();
        f(i.cond);
        f(i.e1);
        visitOpt(i.e2, f);
        return;
    }
    case ExprKind::EWhile:
        f(e.as<EWhile>().cond);
        f(e.as<EWhile>().body);
        return;
    case ExprKind::EDoWhile:
        f(e.as<EDoWhile>().cond);
        f(e.as<EDoWhile>().body);
        return;
    case ExprKind::EFor:
        f(e.as<EFor>().it);
        f(e.as<EFor>().body);
        return;
    case ExprKind::EFunction: f(e.as<EFunction>().body); return;
    case ExprKind::EReturn: visitOpt(e.as<EReturn>().e, f); return;
    case ExprKind::EArray:
        f(e.as<EArray>().e);
        f(e.as<EArray>().index);
        return;
    case ExprKind::ENew: each(e.as<ENew>().args, f); return;
    case ExprKind::ETry:
        f(e.as<ETry>().e);
        f(e.as<ETry>().ecatch);
        return;
    case ExprKind::EObject:
        for (const auto& field : e.as<EObject>().fields) f(field.e);
        return;
    case ExprKind::ETernary: {
        const auto& t = e.as<ETernary>();
        f(t.cond);
        f(t.e1);
        f(t.e2);
        return;
    }
    case ExprKind::ESwitch: {
        const auto& s = e.as<ESwitch>();
        f(s.e);
        for (const auto& c : s.cases) {
            each(c.values, f);
            f(c.expr);
        }
        visitOpt(s.def, f);
        return;
    }
    case ExprKind::EMeta: {
        const auto& m = e.as<EMeta>();
        if (m.args) each(*m.args, f);
        f(m.e);
        return;
    }
    }
}

ExprPtr Tools::map(const Expr& e, const Map& f) {
    ExprPtr out = cloneNode(e);  // shares every part; the children are replaced below, in order
    switch (out->kind) {
    case ExprKind::EConst:
    case ExprKind::EIdent:
    case ExprKind::EBreak:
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
        if (src.args) m.args = mapList(*src.args, f);
        m.e = f(src.e);
        break;
    }
    }
    return out;
}

ExprPtr Tools::mk(const Expr& k, const Expr& p) {
    ExprPtr out = cloneNode(k);
    copyPosition(*out, p);
    return out;
}

}  // namespace script
