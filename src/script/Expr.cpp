/*
 * Supplies the working parts of the syntax tree: names for its enums, builders for constants and
 * types, a copy of a node at its exact type, and the release of child nodes. The builders set a
 * kind together with the fields that kind uses and leave the others at their defaults. Release
 * keeps its state per thread: a nested call only parks its node, and the outermost call frees what
 * has been parked.
 */
#include "script/Expr.h"

#include <array>

namespace script {

namespace {

// Each name table here is indexed by its enum's value and must keep that enum's order. A missing
// entry would still compile and read as an empty name, since the array size comes from the count
// constant; one too many would not compile.
constexpr std::array<std::string_view, kExprKindCount> kExprKindNames = {
    "EConst", "EIdent", "EVar", "EParent", "EBlock",    "EField",    "EBinop",   "EUnop",  "ECall",
    "EIf",    "EWhile", "EFor", "EBreak",  "EContinue", "EFunction", "EReturn",  "EArray", "EArrayDecl",
    "ENew",   "EThrow", "ETry", "EObject", "ETernary",  "ESwitch",   "EDoWhile", "EMeta",  "ECheckType"};

constexpr std::array<std::string_view, kConstKindCount> kConstKindNames = {"CInt", "CFloat", "CString"};

constexpr std::array<std::string_view, kCTypeKindCount> kCTypeKindNames = {"CTPath",   "CTFun", "CTAnon",
                                                                           "CTParent", "CTOpt", "CTNamed"};

constexpr std::array<std::string_view, kFieldAccessCount> kFieldAccessNames = {"APublic",   "APrivate", "AInline",
                                                                               "AOverride", "AStatic",  "AMacro"};

constexpr std::array<std::string_view, kModuleDeclKindCount> kModuleDeclKindNames = {"DPackage", "DImport", "DClass",
                                                                                     "DTypedef"};

// Nodes whose last owner goes away while a release is already running on this thread are
// parked here and freed by the outermost release, one at a time, so that freeing a tree takes
// constant stack whatever its depth. The list keeps its capacity between trees.
thread_local std::vector<ExprPtr> tPending;
// True while the outermost release on this thread runs its loop; it tells a nested call to park
// its node instead of starting a loop of its own.
thread_local bool tDraining = false;

bool isLeaf(const Expr& e) {
    return e.kind == ExprKind::EConst || e.kind == ExprKind::EIdent || e.kind == ExprKind::EBreak ||
           e.kind == ExprKind::EContinue;
}

}  // namespace

// The lookup has no range check, so k must be one of the declared kinds; the same holds for the
// table lookups below.
std::string_view exprKindName(ExprKind k) {
    return kExprKindNames[static_cast<size_t>(k)];
}
std::string_view constKindName(ConstKind k) {
    return kConstKindNames[static_cast<size_t>(k)];
}
std::string_view ctypeKindName(CTypeKind k) {
    return kCTypeKindNames[static_cast<size_t>(k)];
}
std::string_view fieldAccessName(FieldAccess a) {
    return kFieldAccessNames[static_cast<size_t>(a)];
}
std::string_view moduleDeclKindName(ModuleDeclKind k) {
    return kModuleDeclKindNames[static_cast<size_t>(k)];
}
std::string_view fieldKindName(FieldKind::Tag k) {
    return k == FieldKind::Tag::KFunction ? "KFunction" : "KVar";
}

// Takes over the caller's reference and leaves child null. For A holding B holding C, each the
// last reference and C no leaf, the outer call frees A, which parks B; the loop frees B, which
// parks C; then C goes, with never more than one node being destroyed at a time.
void releaseChild(ExprPtr& child) noexcept {
    if (!child) return;
    // Leaves skip the list, as they cannot nest any deeper whether or not a release is running.
    if (isLeaf(*child)) {  // frees no further node
        child.reset();
        return;
    }
    if (tDraining) {
        tPending.push_back(std::move(child));
        return;
    }
    tDraining = true;
    tPending.push_back(std::move(child));
    while (!tPending.empty()) {
        // The pointer leaves the list before it is reset, because the reset can push to the same
        // list and move its storage. If the node has other owners, the reset just drops this
        // reference.
        ExprPtr next = std::move(tPending.back());
        tPending.pop_back();
        next.reset();  // may park this node's children in tPending
    }
    tDraining = false;
}

Const Const::ofInt(int32_t v) {
    Const c;
    c.kind = ConstKind::CInt;
    c.i = v;
    return c;
}

Const Const::ofFloat(double v) {
    Const c;
    c.kind = ConstKind::CFloat;
    c.f = v;
    return c;
}

Const Const::ofString(std::string v) {
    Const c;
    c.kind = ConstKind::CString;
    c.s = std::move(v);
    return c;
}

// Kinds must match first, so the int 1 and the float 1.0 differ. Floats compare by value: NaN
// equals nothing, itself included, and 0.0 equals -0.0.
bool Const::operator==(const Const& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
    case ConstKind::CInt: return i == o.i;
    case ConstKind::CFloat: return f == o.f;
    case ConstKind::CString: return s == o.s;
    }
    return false;
}

// An absent parameter list and an empty one are stored as different values.
CTypePtr CType::makePath(std::vector<std::string> path, std::optional<std::vector<CTypePtr>> params) {
    auto t = std::make_shared<CType>();
    t->kind = CTypeKind::CTPath;
    t->path = std::move(path);
    t->params = std::move(params);
    return t;
}

// Here t holds the return type; in CTParent, CTOpt and CTNamed it holds the wrapped type, so read
// kind before t.
CTypePtr CType::makeFun(std::vector<CTypePtr> args, CTypePtr ret) {
    auto t = std::make_shared<CType>();
    t->kind = CTypeKind::CTFun;
    t->args = std::move(args);
    t->t = std::move(ret);
    return t;
}

CTypePtr CType::makeAnon(std::vector<AnonTypeField> fields) {
    auto t = std::make_shared<CType>();
    t->kind = CTypeKind::CTAnon;
    t->fields = std::move(fields);
    return t;
}

CTypePtr CType::makeParent(CTypePtr inner) {
    auto t = std::make_shared<CType>();
    t->kind = CTypeKind::CTParent;
    t->t = std::move(inner);
    return t;
}

CTypePtr CType::makeOpt(CTypePtr inner) {
    auto t = std::make_shared<CType>();
    t->kind = CTypeKind::CTOpt;
    t->t = std::move(inner);
    return t;
}

CTypePtr CType::makeNamed(std::string name, CTypePtr inner) {
    auto t = std::make_shared<CType>();
    t->kind = CTypeKind::CTNamed;
    t->name = std::move(name);
    t->t = std::move(inner);
    return t;
}

namespace {
// T must be the class that belongs to e.kind. Copying as T rather than as Expr keeps the fields
// the derived class adds.
template <class T>
ExprPtr copyOf(const Expr& e) {
    return std::make_shared<T>(e.as<T>());
}
}  // namespace

// Each kind has to be paired with its own class here. The switch has no default, so that a
// compiler can warn when a new kind has no case.
ExprPtr cloneNode(const Expr& e) {
    switch (e.kind) {
    case ExprKind::EConst: return copyOf<EConst>(e);
    case ExprKind::EIdent: return copyOf<EIdent>(e);
    case ExprKind::EVar: return copyOf<EVar>(e);
    case ExprKind::EParent: return copyOf<EParent>(e);
    case ExprKind::EBlock: return copyOf<EBlock>(e);
    case ExprKind::EField: return copyOf<EField>(e);
    case ExprKind::EBinop: return copyOf<EBinop>(e);
    case ExprKind::EUnop: return copyOf<EUnop>(e);
    case ExprKind::ECall: return copyOf<ECall>(e);
    case ExprKind::EIf: return copyOf<EIf>(e);
    case ExprKind::EWhile: return copyOf<EWhile>(e);
    case ExprKind::EFor: return copyOf<EFor>(e);
    case ExprKind::EBreak: return copyOf<EBreak>(e);
    case ExprKind::EContinue: return copyOf<EContinue>(e);
    case ExprKind::EFunction: return copyOf<EFunction>(e);
    case ExprKind::EReturn: return copyOf<EReturn>(e);
    case ExprKind::EArray: return copyOf<EArray>(e);
    case ExprKind::EArrayDecl: return copyOf<EArrayDecl>(e);
    case ExprKind::ENew: return copyOf<ENew>(e);
    case ExprKind::EThrow: return copyOf<EThrow>(e);
    case ExprKind::ETry: return copyOf<ETry>(e);
    case ExprKind::EObject: return copyOf<EObject>(e);
    case ExprKind::ETernary: return copyOf<ETernary>(e);
    case ExprKind::ESwitch: return copyOf<ESwitch>(e);
    case ExprKind::EDoWhile: return copyOf<EDoWhile>(e);
    case ExprKind::EMeta: return copyOf<EMeta>(e);
    case ExprKind::ECheckType: return copyOf<ECheckType>(e);
    }
    // Reached only when the kind matches no case; the caller then gets null.
    return nullptr;
}

}  // namespace script
