#include "script/Tools.h"

#include <array>
#include <vector>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValue.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "script/Register.h"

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

ExprPtr mapOpt(const ExprPtr& e, const Map& f) {
    return e ? f(e) : nullptr;
}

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

// ---- The tree as script values -----------------------------------------------------------

namespace {

using rt::Dynamic;

// Where a kind keeps its child expressions: which parameter, and in what form.
enum class Slot : uint8_t {
    Child,     // one node, always visited
    Optional,  // one node or null
    List,      // an array of nodes
    OptList,   // an array of nodes, or null for none (EMeta arguments)
    Fields,    // an array of ObjectField records: their `e`
    Cases      // an array of SwitchCase records: their `values`, then their `expr`
};
struct ChildSlot {
    int param;
    Slot how;
};
using Slots = std::vector<ChildSlot>;

// The visiting order of every kind, by kind index (the same order as Tools::iter above).
const Slots& slotsOf(int kind) {
    using S = Slot;
    static const std::array<Slots, kExprKindCount> table = {
        Slots{},                                                // EConst
        Slots{},                                                // EIdent
        Slots{{2, S::Optional}},                                // EVar
        Slots{{0, S::Child}},                                   // EParent
        Slots{{0, S::List}},                                    // EBlock
        Slots{{0, S::Child}},                                   // EField
        Slots{{1, S::Child}, {2, S::Child}},                    // EBinop
        Slots{{2, S::Child}},                                   // EUnop
        Slots{{0, S::Child}, {1, S::List}},                     // ECall
        Slots{{0, S::Child}, {1, S::Child}, {2, S::Optional}},  // EIf
        Slots{{0, S::Child}, {1, S::Child}},                    // EWhile
        Slots{{1, S::Child}, {2, S::Child}},                    // EFor
        Slots{},                                                // EBreak
        Slots{},                                                // EContinue
        Slots{{1, S::Child}},                                   // EFunction: the body only
        Slots{{0, S::Optional}},                                // EReturn
        Slots{{0, S::Child}, {1, S::Child}},                    // EArray
        Slots{{0, S::List}},                                    // EArrayDecl
        Slots{{1, S::List}},                                    // ENew
        Slots{{0, S::Child}},                                   // EThrow
        Slots{{0, S::Child}, {3, S::Child}},                    // ETry
        Slots{{0, S::Fields}},                                  // EObject
        Slots{{0, S::Child}, {1, S::Child}, {2, S::Child}},     // ETernary
        Slots{{0, S::Child}, {1, S::Cases}, {2, S::Optional}},  // ESwitch
        Slots{{0, S::Child}, {1, S::Child}},                    // EDoWhile
        Slots{{1, S::OptList}, {2, S::Child}},                  // EMeta
        Slots{{0, S::Child}},                                   // ECheckType
    };
    return table[static_cast<size_t>(kind)];
}

Dynamic record(std::initializer_list<std::pair<std::string_view, Dynamic>> fields) {
    auto r = rt::make<rt::AnonObj>();
    for (const auto& [name, value] : fields) r->set(name, value);
    return Dynamic(r);
}

// By name: the record is a script's anonymous object.
Dynamic fieldOf(const Dynamic& r, std::string_view name) {
    if (r.isNull()) rt::nullObjectReference();
    return rt::readMember(r, name, false);
}

// The node's kind, held so that a callback that rewrites the node cannot free it under us.
rt::Ref<rt::EnumValue> kindOf(const Dynamic& node) {
    Dynamic k = fieldOf(node, "e");
    if (k.isNull()) rt::nullObjectReference();
    rt::Ref<rt::EnumValue> v = k.asRef<rt::EnumValue>();
    if (!v || v->enumInfo() != &exprDefEnum()) rt::invalidCast();
    return v;
}

rt::Ref<rt::ArrayBase> listOf(const Dynamic& v) {
    if (v.isNull()) rt::nullObjectReference();
    rt::Ref<rt::ArrayBase> a = v.asRef<rt::ArrayBase>();
    if (!a) rt::invalidCast();
    return a;
}

// Arrays are read by index against their current length, so a callback that changes an
// array being walked changes what is visited but never reads out of bounds.
template <class Each>
void forEachItem(const Dynamic& list, Each each) {
    rt::Ref<rt::ArrayBase> a = listOf(list);
    for (int32_t i = 0; i < a->length(); ++i) each(a->get(i));
}

void visitSlot(const Dynamic& v, Slot how, const Dynamic& f) {
    auto visit = [&f](const Dynamic& child) { rt::call(f, {child}); };
    switch (how) {
    case Slot::Child: visit(v); return;
    case Slot::Optional:
        if (!v.isNull()) visit(v);
        return;
    case Slot::OptList:
        if (v.isNull()) return;
        [[fallthrough]];
    case Slot::List: forEachItem(v, visit); return;
    // By name: the record is a script's anonymous object.
    case Slot::Fields: forEachItem(v, [&](const Dynamic& field) { visit(fieldOf(field, "e")); }); return;
    case Slot::Cases:
        forEachItem(v, [&](const Dynamic& c) {
            forEachItem(fieldOf(c, "values"), visit);
            visit(fieldOf(c, "expr"));
        });
        return;
    }
}

Dynamic mapList(const Dynamic& list, const Dynamic& f) {
    std::vector<Dynamic> out;
    forEachItem(list, [&](const Dynamic& x) { out.push_back(rt::call(f, {x})); });
    return Dynamic(rt::makeArray(std::move(out)));
}

// New ObjectField and SwitchCase records: the old name, the mapped expressions.
Dynamic mapSlot(const Dynamic& v, Slot how, const Dynamic& f) {
    switch (how) {
    case Slot::Child: return rt::call(f, {v});
    case Slot::Optional: return v.isNull() ? v : rt::call(f, {v});
    case Slot::OptList: return v.isNull() ? v : mapList(v, f);
    case Slot::List: return mapList(v, f);
    case Slot::Fields: {
        std::vector<Dynamic> fields;
        forEachItem(v, [&](const Dynamic& field) {
            // By name: the record is a script's anonymous object.
            Dynamic name = fieldOf(field, "name");
            Dynamic e = rt::call(f, {fieldOf(field, "e")});
            fields.push_back(record({{"name", name}, {"e", e}}));
        });
        return Dynamic(rt::makeArray(std::move(fields)));
    }
    case Slot::Cases: {
        std::vector<Dynamic> cases;
        forEachItem(v, [&](const Dynamic& c) {
            Dynamic values = mapList(fieldOf(c, "values"), f);
            // By name: the record is a script's anonymous object.
            Dynamic expr = rt::call(f, {fieldOf(c, "expr")});
            cases.push_back(record({{"values", values}, {"expr", expr}}));
        });
        return Dynamic(rt::makeArray(std::move(cases)));
    }
    }
    return v;
}

}  // namespace

void Tools::iterValue(const Dynamic& e, const Dynamic& f) {
    rt::Ref<rt::EnumValue> k = kindOf(e);
    const std::vector<Dynamic>& params = k->params();
    for (const ChildSlot& s : slotsOf(k->index())) visitSlot(params.at(static_cast<size_t>(s.param)), s.how, f);
}

Dynamic Tools::mapValue(const Dynamic& e, const Dynamic& f) {
    rt::Ref<rt::EnumValue> k = kindOf(e);
    const Slots& slots = slotsOf(k->index());
    if (slots.empty()) return mkValue(Dynamic(k), e);  // leaves keep their kind value
    std::vector<Dynamic> params = k->params();
    for (const ChildSlot& s : slots) {
        auto i = static_cast<size_t>(s.param);
        params.at(i) = mapSlot(params.at(i), s.how, f);
    }
    return mkValue(exprDefEnum().create(k->index(), std::move(params)), e);
}

Dynamic Tools::exprValue(const Dynamic& e) {
    // By name: the record is a script's anonymous object.
    return fieldOf(e, "e");
}

Dynamic Tools::mkValue(const Dynamic& k, const Dynamic& p) {
    if (p.isNull()) rt::nullObjectReference();
    return record({{"e", k},
                   {"pmin", fieldOf(p, "pmin")},
                   {"pmax", fieldOf(p, "pmax")},
                   {"origin", fieldOf(p, "origin")},
                   {"line", fieldOf(p, "line")}});
}

void Tools::reflect(rt::ClassBuilder<Tools>& c) {
    c.name("script.Tools")
        .noCtor()
        .staticMethod("iter", &Tools::iterValue)
        .staticMethod("map", &Tools::mapValue)
        .staticMethod("expr", &Tools::exprValue)
        .staticMethod("mk", &Tools::mkValue);
}

}  // namespace script
