/*
 * Turns the script form of trees, made of enum values and anonymous records held in Dynamic, into
 * the parser's own nodes, types, constants and tokens. An entry point that reads nodes, types or
 * arguments builds a Reader for that one call, and the Reader recurses through expr and type,
 * which share one depth count. Small helpers check a value's kind before its content is used, so
 * bad input ends in a script error and no partial tree is returned. Enum parameters are taken by
 * position and must keep the order in which TreeValues writes them, while record fields are looked
 * up by name.
 */
#include "script/TreeReader.h"

#include "runtime/ArrayBase.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValue.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Register.h"
#include "script/TreeValues.h"

namespace script {

namespace {

using rt::Dynamic;

const Dynamic& required(const Dynamic& v) {
    if (v.isNull()) rt::nullObjectReference();
    return v;
}

// A parameter the value does not have reads as null, as an absent record field does.
const Dynamic& at(const std::vector<Dynamic>& params, size_t i) {
    // Static because the function returns a reference, which must outlive the call. With two
    // parameters, at(p, 2) yields this null, so an EIf value holding just cond and e1 reads as one
    // without an else branch.
    static const Dynamic absent;
    return i < params.size() ? params[i] : absent;
}

// By name: the record is a script's anonymous object.
Dynamic field(const Dynamic& record, std::string_view name) {
    return rt::readMember(required(record), name, false);
}

// Copies the characters, so the result outlives a temporary passed in, as in text(field(a,
// "name")). Numbers and other values are rejected, not converted to text.
std::string text(const Dynamic& v) {
    if (!required(v).isString()) rt::invalidCast();
    return std::string(v.stringView());
}

std::optional<std::string> optionalText(const Dynamic& v) {
    if (v.isNull()) return std::nullopt;
    return text(v);
}

int32_t integer(const Dynamic& v) {
    if (!required(v).isNumber()) rt::invalidCast();
    return rt::toInt(v);
}

// Flags that a record leaves out read as null, which counts as false.
bool flag(const Dynamic& v) {
    if (v.isNull()) return false;
    if (!v.isBool()) rt::invalidCast();
    return v.asBool();
}

// A null list is an error here, not an empty list: callers that allow an absent list test for null
// before they come this far.
rt::Ref<rt::ArrayBase> array(const Dynamic& v) {
    rt::Ref<rt::ArrayBase> a = required(v).asRef<rt::ArrayBase>();
    if (!a) rt::invalidCast();
    return a;
}

template <class Each>
void forEach(const Dynamic& list, Each each) {
    // The Ref keeps the array alive during the loop, and length is read again before each step, so
    // the bound follows the array's current size if it changes.
    rt::Ref<rt::ArrayBase> a = array(list);
    for (int32_t i = 0; i < a->length(); ++i) each(a->get(i));
}

std::vector<std::string> texts(const Dynamic& list) {
    std::vector<std::string> out;
    forEach(list, [&out](const Dynamic& x) { out.push_back(text(x)); });
    return out;
}

// The kind of a value of the given enum; `missing` decides whether a value of another kind
// counts as absent or as a failed cast.
rt::Ref<rt::EnumValue> kindOf(const Dynamic& v, const rt::EnumInfo& e, bool missing) {
    // Two enums can use the same index for different constructors, so the enum itself is compared
    // before a caller casts the index. A null v raises "Null Object Reference" whatever `missing`
    // says.
    rt::Ref<rt::EnumValue> k = required(v).asRef<rt::EnumValue>();
    if (!k || k->enumInfo() != &e) {
        if (missing) rt::nullObjectReference();
        rt::invalidCast();
    }
    return k;
}

// State for reading one tree: the mode, the current depth and the last origin text. Nodes can hold
// types, and types can hold nodes through field metadata, so both count against the same depth_.
class Reader {
public:
    // With `gaps`, a child node that is absent stays absent instead of failing.
    explicit Reader(bool gaps = false) : gaps_(gaps) {}

    ExprPtr expr(const Dynamic& v);
    CTypePtr type(const Dynamic& v);
    ExprList exprs(const Dynamic& list);
    FunctionArgs args(const Dynamic& list);
    MetaList meta(const Dynamic& list);

private:
    class Level {
    public:
        // The count rises before the test, so kMaxDepth levels pass and the next one raises the
        // error. When the constructor throws, its destructor does not run and depth_ stays raised;
        // the Reader is dropped with the failed call.
        explicit Level(Reader& r) : r_(r) {
            if (++r_.depth_ > TreeValues::kMaxDepth)
                rt::throwError("Nesting too deep (limit " + std::to_string(TreeValues::kMaxDepth) + " levels)");
        }
        ~Level() { --r_.depth_; }

    private:
        Reader& r_;
    };

    // For children a node must have. Optional parts, such as a variable's init or an else branch,
    // call expr directly and so may be null in either mode.
    ExprPtr child(const Dynamic& v) { return gaps_ ? expr(v) : expr(required(v)); }
    ExprPtr node(ExprKind kind, const std::vector<Dynamic>& p);
    ExprPtr statement(ExprKind kind, const std::vector<Dynamic>& p);
    ExprPtr compound(ExprKind kind, const std::vector<Dynamic>& p);
    std::vector<CTypePtr> types(const Dynamic& list);
    OriginRef origin(const Dynamic& v);

    bool gaps_;
    int depth_ = 0;
    OriginRef lastOrigin_;
};

ExprList Reader::exprs(const Dynamic& list) {
    ExprList out;
    forEach(list, [&](const Dynamic& x) { out.push_back(child(x)); });
    return out;
}

std::vector<CTypePtr> Reader::types(const Dynamic& list) {
    std::vector<CTypePtr> out;
    forEach(list, [&](const Dynamic& x) { out.push_back(type(x)); });
    return out;
}

// A record {name: "x"} gives opt false, t null and value null; just name is required. The list
// itself must be an array, even when there are no arguments.
FunctionArgs Reader::args(const Dynamic& list) {
    FunctionArgs out;
    forEach(list, [&](const Dynamic& a) {
        FunctionArg arg;
        // By name: the record is a script's anonymous object.
        arg.name = text(field(a, "name"));
        arg.opt = flag(field(a, "opt"));
        arg.t = type(field(a, "t"));
        arg.value = expr(field(a, "value"));
        out.push_back(std::move(arg));
    });
    return out;
}

MetaList Reader::meta(const Dynamic& list) {
    MetaList out;
    forEach(list, [&](const Dynamic& m) {
        // By name: the record is a script's anonymous object.
        Dynamic params = field(m, "params");
        // Null params become nullopt, while an empty array becomes a present, empty list, so the
        // two forms stay distinct.
        out.push_back(MetaEntry{text(field(m, "name")), params.isNull() ? std::nullopt : std::optional(exprs(params))});
    });
    return out;
}

// Nodes of one parse share one origin text.
OriginRef Reader::origin(const Dynamic& v) {
    if (v.isNull()) return nullptr;
    std::string name = text(v);
    // Compares with the last text only: origins read in the order A, A, B, A make three strings,
    // with the first two nodes sharing one. A null origin leaves lastOrigin_ as it was.
    if (!lastOrigin_ || *lastOrigin_ != name) lastOrigin_ = OriginRef::make(std::move(name));
    return lastOrigin_;
}

ExprPtr Reader::expr(const Dynamic& v) {
    if (v.isNull()) return nullptr;
    Level level(*this);
    // By name: the record is a script's anonymous object.
    rt::Ref<rt::EnumValue> k = kindOf(field(v, "e"), exprDefEnum(), true);
    // k stays in scope while node runs, since the parameters are passed by reference. The index is
    // cast straight to ExprKind, so the script enum must list its constructors in the order of
    // ExprKind.
    ExprPtr e = node(static_cast<ExprKind>(k->index()), k->params());
    e->pmin = integer(field(v, "pmin"));
    e->pmax = integer(field(v, "pmax"));
    e->line = integer(field(v, "line"));
    e->origin = origin(field(v, "origin"));
    return e;
}

// Handles a first group of kinds and passes the rest to statement, which passes what it does not
// know to compound. A new kind needs a case in one of the three, or it ends as "Invalid Cast" in
// compound.
ExprPtr Reader::node(ExprKind kind, const std::vector<Dynamic>& p) {
    switch (kind) {
    case ExprKind::EConst: {
        auto n = std::make_shared<EConst>();
        n->c = TreeReader::constant(at(p, 0));
        return n;
    }
    case ExprKind::EIdent: {
        auto n = std::make_shared<EIdent>();
        n->name = text(at(p, 0));
        return n;
    }
    case ExprKind::EVar: {
        auto n = std::make_shared<EVar>();
        n->name = text(at(p, 0));
        n->type = type(at(p, 1));
        // Read with expr, not child: a declaration without an initial value has null here even
        // without gaps.
        n->init = expr(at(p, 2));
        return n;
    }
    case ExprKind::EParent: {
        auto n = std::make_shared<EParent>();
        n->e = child(at(p, 0));
        return n;
    }
    case ExprKind::EBlock: {
        auto n = std::make_shared<EBlock>();
        n->exprs = exprs(at(p, 0));
        return n;
    }
    case ExprKind::EField: {
        auto n = std::make_shared<EField>();
        n->e = child(at(p, 0));
        n->field = text(at(p, 1));
        return n;
    }
    case ExprKind::EBinop: {
        auto n = std::make_shared<EBinop>();
        n->op = text(at(p, 0));
        n->e1 = child(at(p, 1));
        n->e2 = child(at(p, 2));
        return n;
    }
    case ExprKind::EUnop: {
        auto n = std::make_shared<EUnop>();
        n->op = text(at(p, 0));
        n->prefix = flag(at(p, 1));
        n->e = child(at(p, 2));
        return n;
    }
    default: return statement(kind, p);
    }
}

ExprPtr Reader::statement(ExprKind kind, const std::vector<Dynamic>& p) {
    switch (kind) {
    case ExprKind::ECall: {
        auto n = std::make_shared<ECall>();
        n->e = child(at(p, 0));
        n->args = exprs(at(p, 1));
        return n;
    }
    case ExprKind::EIf: {
        auto n = std::make_shared<EIf>();
        n->cond = child(at(p, 0));
        n->e1 = child(at(p, 1));
        n->e2 = expr(at(p, 2));
        return n;
    }
    case ExprKind::EWhile: {
        auto n = std::make_shared<EWhile>();
        n->cond = child(at(p, 0));
        n->body = child(at(p, 1));
        return n;
    }
    case ExprKind::EFor: {
        auto n = std::make_shared<EFor>();
        n->v = text(at(p, 0));
        n->it = child(at(p, 1));
        n->body = child(at(p, 2));
        return n;
    }
    // A new node each time, even though these kinds carry no parameters, because expr writes the
    // position and origin into the node it gets back.
    case ExprKind::EBreak: return std::make_shared<EBreak>();
    case ExprKind::EContinue: return std::make_shared<EContinue>();
    case ExprKind::EFunction: {
        auto n = std::make_shared<EFunction>();
        // Needs an array even for a function without arguments; TreeValues writes an empty one in
        // that case.
        n->args = std::make_shared<FunctionArgs>(args(at(p, 0)));
        n->body = child(at(p, 1));
        n->name = optionalText(at(p, 2));
        n->ret = type(at(p, 3));
        return n;
    }
    case ExprKind::EReturn: {
        auto n = std::make_shared<EReturn>();
        n->e = expr(at(p, 0));
        return n;
    }
    case ExprKind::EArray: {
        auto n = std::make_shared<EArray>();
        n->e = child(at(p, 0));
        n->index = child(at(p, 1));
        return n;
    }
    case ExprKind::EArrayDecl: {
        auto n = std::make_shared<EArrayDecl>();
        n->elems = exprs(at(p, 0));
        return n;
    }
    case ExprKind::ENew: {
        auto n = std::make_shared<ENew>();
        n->cl = text(at(p, 0));
        n->args = exprs(at(p, 1));
        return n;
    }
    case ExprKind::EThrow: {
        auto n = std::make_shared<EThrow>();
        n->e = child(at(p, 0));
        return n;
    }
    default: return compound(kind, p);
    }
}

ExprPtr Reader::compound(ExprKind kind, const std::vector<Dynamic>& p) {
    switch (kind) {
    case ExprKind::ETry: {
        auto n = std::make_shared<ETry>();
        n->e = child(at(p, 0));
        n->v = text(at(p, 1));
        n->t = type(at(p, 2));
        n->ecatch = child(at(p, 3));
        return n;
    }
    case ExprKind::EObject: {
        auto n = std::make_shared<EObject>();
        forEach(at(p, 0), [&](const Dynamic& f) {
            // By name: the record is a script's anonymous object.
            n->fields.push_back(ObjectField{text(field(f, "name")), child(field(f, "e"))});
        });
        return n;
    }
    case ExprKind::ETernary: {
        auto n = std::make_shared<ETernary>();
        n->cond = child(at(p, 0));
        n->e1 = child(at(p, 1));
        n->e2 = child(at(p, 2));
        return n;
    }
    case ExprKind::ESwitch: {
        auto n = std::make_shared<ESwitch>();
        n->e = child(at(p, 0));
        forEach(at(p, 1), [&](const Dynamic& c) {
            // By name: the record is a script's anonymous object.
            ExprList values = exprs(field(c, "values"));
            n->cases.push_back(SwitchCase{std::move(values), child(field(c, "expr"))});
        });
        n->def = expr(at(p, 2));
        return n;
    }
    case ExprKind::EDoWhile: {
        auto n = std::make_shared<EDoWhile>();
        n->cond = child(at(p, 0));
        n->body = child(at(p, 1));
        return n;
    }
    case ExprKind::EMeta: {
        auto n = std::make_shared<EMeta>();
        n->name = text(at(p, 0));
        if (!at(p, 1).isNull()) n->args = exprs(at(p, 1));
        n->e = child(at(p, 2));
        return n;
    }
    case ExprKind::ECheckType: {
        auto n = std::make_shared<ECheckType>();
        n->e = child(at(p, 0));
        // type accepts null, so the strict mode has to add the check itself; with gaps the node
        // keeps a null type.
        n->t = gaps_ ? type(at(p, 1)) : type(required(at(p, 1)));
        return n;
    }
    default: rt::invalidCast();
    }
}

// Null is accepted at each level, so a type nested in CTFun or CTOpt may be absent too. A value of
// another enum is "Invalid Cast", not counted as missing.
CTypePtr Reader::type(const Dynamic& v) {
    if (v.isNull()) return nullptr;
    Level level(*this);
    rt::Ref<rt::EnumValue> k = kindOf(v, ctypeEnum(), false);
    const std::vector<Dynamic>& p = k->params();
    switch (static_cast<CTypeKind>(k->index())) {
    case CTypeKind::CTPath: {
        std::optional<std::vector<CTypePtr>> params;
        if (!at(p, 1).isNull()) params = types(at(p, 1));
        return CType::makePath(texts(at(p, 0)), std::move(params));
    }
    case CTypeKind::CTFun: return CType::makeFun(types(at(p, 0)), type(at(p, 1)));
    case CTypeKind::CTAnon: {
        std::vector<AnonTypeField> fields;
        forEach(at(p, 0), [&](const Dynamic& f) {
            // By name: the record is a script's anonymous object.
            Dynamic m = field(f, "meta");
            fields.push_back(AnonTypeField{text(field(f, "name")), type(field(f, "t")),
                                           m.isNull() ? std::nullopt : std::optional(meta(m))});
        });
        return CType::makeAnon(std::move(fields));
    }
    case CTypeKind::CTParent: return CType::makeParent(type(at(p, 0)));
    case CTypeKind::CTOpt: return CType::makeOpt(type(at(p, 0)));
    case CTypeKind::CTNamed: return CType::makeNamed(text(at(p, 0)), type(at(p, 1)));
    }
    rt::invalidCast();
}

}  // namespace

ExprPtr TreeReader::expr(const Dynamic& v) {
    return Reader().expr(v);
}

ExprPtr TreeReader::exprWithGaps(const Dynamic& v) {
    return Reader(true).expr(v);
}

CTypePtr TreeReader::type(const Dynamic& v) {
    return Reader().type(v);
}

Const TreeReader::constant(const Dynamic& v) {
    rt::Ref<rt::EnumValue> k = kindOf(v, constEnum(), false);
    const Dynamic& x = at(k->params(), 0);
    switch (static_cast<ConstKind>(k->index())) {
    case ConstKind::CInt: return Const::ofInt(integer(x));
    case ConstKind::CFloat:
        // CFloat takes any number, so a value stored as an integer is accepted too. The check
        // comes before asNumber, which is then called on numbers only.
        if (!required(x).isNumber()) rt::invalidCast();
        return Const::ofFloat(x.asNumber());
    case ConstKind::CString: return Const::ofString(text(x));
    }
    rt::invalidCast();
}

Token TreeReader::token(const Dynamic& v) {
    rt::Ref<rt::EnumValue> k = kindOf(v, tokenEnum(), false);
    auto kind = static_cast<TokenKind>(k->index());
    // Tested first because the parameter of TConst is a Const value, which text would reject.
    if (kind == TokenKind::TConst) return Token::constant(constant(at(k->params(), 0)));
    if (tokenKindHasParam(kind)) return Token(kind, text(at(k->params(), 0)));
    return Token(kind);
}

FunctionArgs TreeReader::functionArgs(const Dynamic& v) {
    return Reader().args(v);
}

}  // namespace script
