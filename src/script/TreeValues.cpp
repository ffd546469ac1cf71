/*
 * Builds the script form of the parser's trees: nodes become anonymous records, while kinds,
 * types, constants, tokens and declarations become enum values inside Dynamic. Functions that meet
 * nested nodes or types create a Converter, whose expr and type recurse and share one depth limit;
 * constants, tokens and error definitions are built directly. Enum indexes are the numeric values
 * of the C++ kinds, and the parameter order here is what TreeReader expects when it reads such
 * values back. toErrorDef goes the other way, from a script value to an ErrorDef.
 */
#include "script/TreeValues.h"

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValue.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Register.h"

namespace script {

namespace {

using rt::Dynamic;

// For constructors used without parameters: nothing would differ between two uses, so one value
// can stand for both.
Dynamic shared(const rt::EnumInfo& e, int index) {
    return sharedKind(e, index);
}

Dynamic str(const std::string& s) {
    return Dynamic(std::string_view(s));
}

Dynamic strings(const std::vector<std::string>& list) {
    std::vector<Dynamic> items;
    for (const auto& s : list) items.push_back(str(s));
    return Dynamic(rt::makeArray(std::move(items)));
}

// Recursive writer with depth_ as its sole state. Absent nodes and types come out as null, so a
// tree with gaps is converted without an error.
class Converter {
public:
    Dynamic expr(const Expr* e);
    Dynamic type(const CType* t);
    Dynamic exprs(const ExprList& list);
    Dynamic meta(const MetaList& list);
    Dynamic args(const FunctionArgs& list);

private:
    class Level {
    public:
        // Increments first and tests after, so the level numbered kMaxDepth still passes. An
        // identifier inside two EParent nodes takes three levels; a type hanging on a node takes
        // one more than that node.
        explicit Level(Converter& c) : c_(c) {
            if (++c_.depth_ > TreeValues::kMaxDepth)
                rt::throwError("Nesting too deep (limit " + std::to_string(TreeValues::kMaxDepth) + " levels)");
        }
        ~Level() { --c_.depth_; }

    private:
        Converter& c_;
    };
    Dynamic kind(const Expr& e);
    // The order of params is the parameter order scripts see in the enum value, and the order in
    // which TreeReader reads it back by position.
    Dynamic make(int index, std::vector<Dynamic> params) { return exprDefEnum().create(index, std::move(params)); }
    int depth_ = 0;
};

Dynamic Converter::exprs(const ExprList& list) {
    std::vector<Dynamic> items;
    items.reserve(list.size());
    // A null element becomes a null item instead of being skipped, so the array has as many items
    // as the list.
    for (const auto& x : list) items.push_back(expr(x.get()));
    return Dynamic(rt::makeArray(std::move(items)));
}

Dynamic Converter::meta(const MetaList& list) {
    std::vector<Dynamic> items;
    for (const auto& m : list) {
        auto entry = rt::make<rt::AnonObj>();
        entry->set("name", str(m.name));
        // Null means no parameter list was given, and an empty array means one with nothing in it;
        // TreeReader reads both back as they were.
        entry->set("params", m.params ? exprs(*m.params) : Dynamic());
        items.push_back(Dynamic(entry));
    }
    return Dynamic(rt::makeArray(std::move(items)));
}

Dynamic Converter::args(const FunctionArgs& list) {
    std::vector<Dynamic> items;
    for (const auto& a : list) {
        auto arg = rt::make<rt::AnonObj>();
        arg->set("name", str(a.name));
        // Optional keys are left out when they have no value: an argument x without type, default
        // or opt gives {name: "x"}. A script listing the fields finds them missing, not null, and
        // TreeReader treats both alike.
        if (a.opt) arg->set("opt", true);
        if (a.t) arg->set("t", type(a.t.get()));
        if (a.value) arg->set("value", expr(a.value.get()));
        items.push_back(Dynamic(arg));
    }
    return Dynamic(rt::makeArray(std::move(items)));
}

Dynamic Converter::expr(const Expr* e) {
    if (!e) return Dynamic();
    // Stays alive until the function returns, so the children built through kind are counted one
    // level deeper.
    Level level(*this);
    auto record = rt::make<rt::AnonObj>();
    record->set("e", kind(*e));
    record->set("pmin", e->pmin);
    record->set("pmax", e->pmax);
    record->set("origin", e->origin ? str(*e->origin) : Dynamic());
    record->set("line", e->line);
    return Dynamic(record);
}

// Maps the node's kind to the script constructor of the same index. Optional children need no test
// because expr and type give null for a null pointer; an EReturn without a value becomes
// EReturn(null).
Dynamic Converter::kind(const Expr& e) {
    // Each kind builds its parameters in a frame of its own: this function recurses once per
    // tree level, and one frame holding every case's temporaries would be large.
    auto index = static_cast<int>(e.kind);
    switch (e.kind) {
    case ExprKind::EConst: return make(index, {TreeValues::constant(e.as<EConst>().c)});
    case ExprKind::EIdent: return make(index, {str(e.as<EIdent>().name)});
    case ExprKind::EVar: {
        const auto& v = e.as<EVar>();
        return make(index, {str(v.name), type(v.type.get()), expr(v.init.get())});
    }
    case ExprKind::EParent: return make(index, {expr(e.as<EParent>().e.get())});
    case ExprKind::EBlock: return make(index, {exprs(e.as<EBlock>().exprs)});
    case ExprKind::EField: return make(index, {expr(e.as<EField>().e.get()), str(e.as<EField>().field)});
    case ExprKind::EBinop: {
        const auto& b = e.as<EBinop>();
        return make(index, {str(b.op), expr(b.e1.get()), expr(b.e2.get())});
    }
    case ExprKind::EUnop: {
        const auto& u = e.as<EUnop>();
        return make(index, {str(u.op), Dynamic(u.prefix), expr(u.e.get())});
    }
    case ExprKind::ECall: return make(index, {expr(e.as<ECall>().e.get()), exprs(e.as<ECall>().args)});
    case ExprKind::EIf: {
        const auto& i = e.as<EIf>();
        return make(index, {expr(i.cond.get()), expr(i.e1.get()), expr(i.e2.get())});
    }
    case ExprKind::EWhile: return make(index, {expr(e.as<EWhile>().cond.get()), expr(e.as<EWhile>().body.get())});
    case ExprKind::EFor: {
        const auto& f = e.as<EFor>();
        return make(index, {str(f.v), expr(f.it.get()), expr(f.body.get())});
    }
    case ExprKind::EBreak:
    // Neither kind has parameters, and the position is held by the surrounding record, so nodes at
    // different places can use the same enum value.
    case ExprKind::EContinue: return shared(exprDefEnum(), index);
    case ExprKind::EFunction: {
        const auto& f = e.as<EFunction>();
        // A null argument list is written as an empty array, since TreeReader raises an error on a
        // null one; a function without a name gets null in that place.
        return make(index, {f.args ? args(*f.args) : Dynamic(rt::makeArray()), expr(f.body.get()),
                            f.name ? str(*f.name) : Dynamic(), type(f.ret.get())});
    }
    case ExprKind::EReturn: return make(index, {expr(e.as<EReturn>().e.get())});
    case ExprKind::EArray: return make(index, {expr(e.as<EArray>().e.get()), expr(e.as<EArray>().index.get())});
    case ExprKind::EArrayDecl: return make(index, {exprs(e.as<EArrayDecl>().elems)});
    case ExprKind::ENew: return make(index, {str(e.as<ENew>().cl), exprs(e.as<ENew>().args)});
    case ExprKind::EThrow: return make(index, {expr(e.as<EThrow>().e.get())});
    case ExprKind::ETry: {
        const auto& t = e.as<ETry>();
        return make(index, {expr(t.e.get()), str(t.v), type(t.t.get()), expr(t.ecatch.get())});
    }
    case ExprKind::EObject: {
        std::vector<Dynamic> fields;
        for (const auto& f : e.as<EObject>().fields) {
            auto field = rt::make<rt::AnonObj>();
            field->set("name", str(f.name));
            field->set("e", expr(f.e.get()));
            fields.push_back(Dynamic(field));
        }
        return make(index, {Dynamic(rt::makeArray(std::move(fields)))});
    }
    case ExprKind::ETernary: {
        const auto& t = e.as<ETernary>();
        return make(index, {expr(t.cond.get()), expr(t.e1.get()), expr(t.e2.get())});
    }
    case ExprKind::ESwitch: {
        const auto& s = e.as<ESwitch>();
        std::vector<Dynamic> cases;
        for (const auto& c : s.cases) {
            auto record = rt::make<rt::AnonObj>();
            record->set("values", exprs(c.values));
            record->set("expr", expr(c.expr.get()));
            cases.push_back(Dynamic(record));
        }
        return make(index, {expr(s.e.get()), Dynamic(rt::makeArray(std::move(cases))), expr(s.def.get())});
    }
    case ExprKind::EDoWhile: return make(index, {expr(e.as<EDoWhile>().cond.get()), expr(e.as<EDoWhile>().body.get())});
    case ExprKind::EMeta: {
        const auto& m = e.as<EMeta>();
        // args keeps null and empty apart, as meta does for its params.
        return make(index, {str(m.name), m.args ? exprs(*m.args) : Dynamic(), expr(m.e.get())});
    }
    case ExprKind::ECheckType: {
        const auto& c = e.as<ECheckType>();
        return make(index, {expr(c.e.get()), type(c.t.get())});
    }
    }
    // Reached for a kind value with no case above; the record then has a null e, which TreeReader
    // counts as a missing node.
    return Dynamic();
}

Dynamic Converter::type(const CType* t) {
    if (!t) return Dynamic();
    // Uses the same counter as expr, since the two can nest in each other: the metadata on an
    // anonymous type's field can hold expressions.
    Level level(*this);
    const rt::EnumInfo& info = ctypeEnum();
    auto index = static_cast<int>(t->kind);
    auto types = [this](const std::vector<CTypePtr>& list) {
        std::vector<Dynamic> items;
        for (const auto& x : list) items.push_back(type(x.get()));
        return Dynamic(rt::makeArray(std::move(items)));
    };
    switch (t->kind) {
    case CTypeKind::CTPath: return info.create(index, {strings(t->path), t->params ? types(*t->params) : Dynamic()});
    case CTypeKind::CTFun: return info.create(index, {types(t->args), type(t->t.get())});
    case CTypeKind::CTAnon: {
        std::vector<Dynamic> fields;
        for (const auto& f : t->fields) {
            auto field = rt::make<rt::AnonObj>();
            field->set("name", str(f.name));
            field->set("t", type(f.t.get()));
            field->set("meta", f.meta ? meta(*f.meta) : Dynamic());
            fields.push_back(Dynamic(field));
        }
        return info.create(index, {Dynamic(rt::makeArray(std::move(fields)))});
    }
    case CTypeKind::CTParent:
    case CTypeKind::CTOpt: return info.create(index, {type(t->t.get())});
    case CTypeKind::CTNamed: return info.create(index, {str(t->name), type(t->t.get())});
    }
    return Dynamic();
}

}  // namespace

Dynamic TreeValues::expr(const Expr* e) {
    return Converter().expr(e);
}

Dynamic TreeValues::type(const CType* t) {
    return Converter().type(t);
}

Dynamic TreeValues::constant(const Const& c) {
    const rt::EnumInfo& info = constEnum();
    switch (c.kind) {
    // The literals 0, 1 and 2 must match the ConstKind values, because TreeReader casts the index
    // back to ConstKind. An integer 7 becomes constructor 0 with 7 as its parameter.
    case ConstKind::CInt: return info.create(0, {Dynamic(c.i)});
    case ConstKind::CFloat: return info.create(1, {Dynamic(c.f)});
    case ConstKind::CString: return info.create(2, {str(c.s)});
    }
    return Dynamic();
}

Dynamic TreeValues::errorDef(const ErrorDef& e) {
    const rt::EnumInfo& info = errorDefEnum();
    auto index = static_cast<int>(e.kind);
    if (e.kind == ErrorKind::EInvalidChar) return info.create(index, {Dynamic(e.code)});
    if (!e.hasText()) return shared(info, index);
    return info.create(index, {str(e.text)});
}

ErrorDef TreeValues::toErrorDef(const Dynamic& v) {
    if (v.isNull()) rt::nullObjectReference();
    const auto* k = v.as<rt::EnumValue>();
    if (!k || k->enumInfo() != &errorDefEnum()) rt::invalidCast();
    ErrorDef d;
    // Filled in before hasText is called on d, which decides below whether the parameter is read
    // as text.
    d.kind = static_cast<ErrorKind>(k->index());
    // A value may have no parameters, so params()[0] is read only when there is one; otherwise
    // param is null.
    Dynamic param = k->params().empty() ? Dynamic() : k->params()[0];
    if (d.kind == ErrorKind::EInvalidChar)
        d.code = rt::toInt(param);
    else if (d.hasText())
        d.text = rt::toText(param).str();
    return d;
}

Dynamic TreeValues::token(const Token& t) {
    const rt::EnumInfo& info = tokenEnum();
    auto index = static_cast<int>(t.kind);
    // Separate from the kinds below, whose parameter is plain text: here it is a Const value of
    // its own enum.
    if (t.kind == TokenKind::TConst) return info.create(index, {constant(t.c)});
    if (tokenKindHasParam(t.kind)) return info.create(index, {str(t.s)});
    return shared(info, index);
}

Dynamic TreeValues::moduleDecl(const ModuleDecl& d) {
    const rt::EnumInfo& info = moduleDeclEnum();
    auto index = static_cast<int>(d.kind);
    Converter c;
    // Creates a new object per call, so a script that changes the params of one declaration does
    // not change another's.
    auto emptyRecord = [] { return Dynamic(rt::make<rt::AnonObj>()); };
    switch (d.kind) {
    case ModuleDeclKind::DPackage: return info.create(index, {strings(d.path)});
    case ModuleDeclKind::DImport: return info.create(index, {strings(d.path), Dynamic(d.everything)});
    case ModuleDeclKind::DClass: {
        // The kind decides which pointer is followed: cls must be set when it is DClass, and def
        // when it is DTypedef.
        const ClassDecl& cls = *d.cls;
        std::vector<Dynamic> implement;
        for (const auto& i : cls.implement) implement.push_back(c.type(i.get()));
        std::vector<Dynamic> fields;
        for (const auto& f : cls.fields) fields.push_back(fieldDecl(f));
        auto record = rt::make<rt::AnonObj>();
        record->set("name", str(cls.name));
        record->set("params", emptyRecord());
        record->set("meta", c.meta(cls.meta));
        record->set("isPrivate", cls.isPrivate);
        record->set("isExtern", cls.isExtern);
        record->set("extend", c.type(cls.extend.get()));
        record->set("implement", Dynamic(rt::makeArray(std::move(implement))));
        record->set("fields", Dynamic(rt::makeArray(std::move(fields))));
        return info.create(index, {Dynamic(record)});
    }
    case ModuleDeclKind::DTypedef: {
        const TypedefDecl& t = *d.def;
        auto record = rt::make<rt::AnonObj>();
        record->set("name", str(t.name));
        record->set("params", emptyRecord());
        record->set("meta", c.meta(t.meta));
        record->set("isPrivate", t.isPrivate);
        record->set("t", c.type(t.t.get()));
        return info.create(index, {Dynamic(record)});
    }
    }
    return Dynamic();
}

Dynamic TreeValues::fieldDecl(const FieldDecl& f) {
    Converter c;
    auto field = rt::make<rt::AnonObj>();
    field->set("name", str(f.name));
    field->set("meta", c.meta(f.meta));
    auto kind = rt::make<rt::AnonObj>();
    // Any other tag takes the variable branch. The two branches give different record shapes, and
    // scripts can tell them apart by the enum index set below.
    if (f.kind.kind == FieldKind::Tag::KFunction) {
        kind->set("args", f.kind.f.args ? c.args(*f.kind.f.args) : Dynamic(rt::makeArray()));
        kind->set("expr", c.expr(f.kind.f.expr.get()));
        kind->set("ret", c.type(f.kind.f.ret.get()));
    } else {
        const VarDecl& v = f.kind.v;
        // Absent accessors are written as null, so the record has the same four keys for each
        // variable.
        kind->set("get", v.get ? str(*v.get) : Dynamic());
        kind->set("set", v.set ? str(*v.set) : Dynamic());
        kind->set("type", c.type(v.type.get()));
        kind->set("expr", c.expr(v.expr.get()));
    }
    field->set("kind", fieldKindEnum().create(static_cast<int>(f.kind.kind), {Dynamic(kind)}));
    std::vector<Dynamic> access;
    // Access values have no parameters, so shared ones serve; order and repeats in f.access are
    // kept.
    for (FieldAccess a : f.access) access.push_back(shared(fieldAccessEnum(), static_cast<int>(a)));
    field->set("access", Dynamic(rt::makeArray(std::move(access))));
    return Dynamic(field);
}

Dynamic TreeValues::metaList(const MetaList& list) {
    return Converter().meta(list);
}

Dynamic TreeValues::functionArgs(const FunctionArgs& list) {
    return Converter().args(list);
}

}  // namespace script
