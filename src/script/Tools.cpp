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

// The visiting order of every kind, by kind index: the order of the source.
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
