#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/ExprText.h"
#include "script/OriginRef.h"

// The syntax tree of the script language: expression nodes, literal constants, type
// expressions, the records carried inside nodes and the module-level declarations.
//
// Nodes are typed C++ structs (one per kind, all deriving from Expr) so that the interpreter
// can dispatch on `kind` and read its children without any lookup. Sub-trees may be shared
// between trees (a copy made with cloneNode shares every child it does not replace), hence
// shared ownership.
// A node is not changed once the parser has handed it out.
namespace script {

struct Expr;
struct CType;
using ExprPtr = std::shared_ptr<Expr>;
using CTypePtr = std::shared_ptr<CType>;
using ExprList = std::vector<ExprPtr>;

// ---- Literal constants -------------------------------------------------------------------

enum class ConstKind : uint8_t { CInt, CFloat, CString };
inline constexpr int kConstKindCount = 3;
std::string_view constKindName(ConstKind k);

struct Const {
    ConstKind kind = ConstKind::CInt;
    int32_t i = 0;  // CInt
    double f = 0;   // CFloat
    ExprText s;     // CString

    static Const ofInt(int32_t v);
    static Const ofFloat(double v);
    static Const ofString(std::string v);
    // Same kind and value; floats compare by value.
    bool operator==(const Const& o) const;
};

// ---- Records carried by kinds ------------------------------------------------------------

struct MetaEntry {
    std::string name;
    std::optional<ExprList> params;  // absent when no parenthesis followed the name
};
using MetaList = std::vector<MetaEntry>;

struct FunctionArg {
    ExprText name;
    bool opt = false;  // written with "?": the record has no `opt` field when false
    CTypePtr t;        // null when absent
    ExprPtr value;     // default value; null when absent
};
using FunctionArgs = std::vector<FunctionArg>;

struct ObjectField {
    std::string name;
    ExprPtr e;
};

struct SwitchCase {
    ExprList values;
    ExprPtr expr;
};

struct AnonTypeField {
    std::string name;
    CTypePtr t;
    std::optional<MetaList> meta;
};

// ---- Type expressions --------------------------------------------------------------------

enum class CTypeKind : uint8_t { CTPath, CTFun, CTAnon, CTParent, CTOpt, CTNamed };
inline constexpr int kCTypeKindCount = 6;
std::string_view ctypeKindName(CTypeKind k);

struct CType {
    CTypeKind kind = CTypeKind::CTPath;
    std::vector<std::string> path;                // CTPath
    std::optional<std::vector<CTypePtr>> params;  // CTPath: absent without angle brackets
    std::vector<CTypePtr> args;                   // CTFun argument types
    CTypePtr t;                                   // CTFun result; CTParent, CTOpt, CTNamed inner type
    std::vector<AnonTypeField> fields;            // CTAnon
    std::string name;                             // CTNamed

    static CTypePtr makePath(std::vector<std::string> path, std::optional<std::vector<CTypePtr>> params);
    static CTypePtr makeFun(std::vector<CTypePtr> args, CTypePtr ret);
    static CTypePtr makeAnon(std::vector<AnonTypeField> fields);
    static CTypePtr makeParent(CTypePtr t);
    static CTypePtr makeOpt(CTypePtr t);
    static CTypePtr makeNamed(std::string name, CTypePtr t);
};

// ---- Expression nodes --------------------------------------------------------------------

enum class ExprKind : uint8_t {
    EConst,
    EIdent,
    EVar,
    EParent,
    EBlock,
    EField,
    EBinop,
    EUnop,
    ECall,
    EIf,
    EWhile,
    EFor,
    EBreak,
    EContinue,
    EFunction,
    EReturn,
    EArray,
    EArrayDecl,
    ENew,
    EThrow,
    ETry,
    EObject,
    ETernary,
    ESwitch,
    EDoWhile,
    EMeta,
    ECheckType
};
inline constexpr int kExprKindCount = 27;
std::string_view exprKindName(ExprKind k);

// Releases a child without recursing: the parser makes operator and field chains of any
// length, and freeing them recursively would exhaust the stack.
void releaseChild(ExprPtr& child) noexcept;

struct Expr {
    const ExprKind kind;
    int32_t pmin = 0;  // byte offset of the first character of the first token
    int32_t pmax = 0;  // byte offset of the last character of the last token (inclusive)
    int32_t line = 0;
    OriginRef origin;

    std::string_view originName() const { return origin ? std::string_view(*origin) : std::string_view(); }

    template <class T>
    const T& as() const {
        return static_cast<const T&>(*this);
    }
    template <class T>
    T& as() {
        return static_cast<T&>(*this);
    }
    template <class T>
    const T* tryAs() const {
        return kind == T::Kind ? static_cast<const T*>(this) : nullptr;
    }

protected:
    explicit Expr(ExprKind k) : kind(k) {}
    Expr(const Expr&) = default;
    ~Expr() = default;
};

#define SCRIPT_EXPR_KIND(K)                       \
    static constexpr ExprKind Kind = ExprKind::K; \
    K() : Expr(Kind) {}                           \
    K(const K&) = default

struct EConst final : Expr {
    SCRIPT_EXPR_KIND(EConst);
    Const c;
};

struct EIdent final : Expr {
    SCRIPT_EXPR_KIND(EIdent);
    ExprText name;
};

struct EVar final : Expr {
    SCRIPT_EXPR_KIND(EVar);
    ~EVar() { releaseChild(init); }
    ExprText name;
    CTypePtr type;
    ExprPtr init;
};

struct EParent final : Expr {
    SCRIPT_EXPR_KIND(EParent);
    ~EParent() { releaseChild(e); }
    ExprPtr e;
};

struct EBlock final : Expr {
    SCRIPT_EXPR_KIND(EBlock);
    ~EBlock() {
        for (auto& x : exprs) releaseChild(x);
    }
    ExprList exprs;
};

struct EField final : Expr {
    SCRIPT_EXPR_KIND(EField);
    ~EField() { releaseChild(e); }
    ExprPtr e;
    ExprText field;
};

struct EBinop final : Expr {
    SCRIPT_EXPR_KIND(EBinop);
    ~EBinop() {
        releaseChild(e1);
        releaseChild(e2);
    }
    ExprText op;
    ExprPtr e1;
    ExprPtr e2;
};

struct EUnop final : Expr {
    SCRIPT_EXPR_KIND(EUnop);
    ~EUnop() { releaseChild(e); }
    ExprText op;
    bool prefix = true;
    ExprPtr e;
};

struct ECall final : Expr {
    SCRIPT_EXPR_KIND(ECall);
    ~ECall() {
        releaseChild(e);
        for (auto& x : args) releaseChild(x);
    }
    ExprPtr e;
    ExprList args;
};

struct EIf final : Expr {
    SCRIPT_EXPR_KIND(EIf);
    ~EIf() {
        releaseChild(cond);
        releaseChild(e1);
        releaseChild(e2);
    }
    ExprPtr cond;
    ExprPtr e1;
    ExprPtr e2;  // else part, may be null
};

struct EWhile final : Expr {
    SCRIPT_EXPR_KIND(EWhile);
    ~EWhile() {
        releaseChild(cond);
        releaseChild(body);
    }
    ExprPtr cond;
    ExprPtr body;
};

struct EFor final : Expr {
    SCRIPT_EXPR_KIND(EFor);
    ~EFor() {
        releaseChild(it);
        releaseChild(body);
    }
    std::string v;
    ExprPtr it;
    ExprPtr body;
};

struct EBreak final : Expr {
    SCRIPT_EXPR_KIND(EBreak);
};

struct EContinue final : Expr {
    SCRIPT_EXPR_KIND(EContinue);
};

struct EFunction final : Expr {
    SCRIPT_EXPR_KIND(EFunction);
    ~EFunction() { releaseChild(body); }
    std::shared_ptr<FunctionArgs> args;  // never null; shared by copies of the node
    ExprPtr body;
    std::optional<ExprText> name;  // absent for an anonymous function
    CTypePtr ret;
};

struct EReturn final : Expr {
    SCRIPT_EXPR_KIND(EReturn);
    ~EReturn() { releaseChild(e); }
    ExprPtr e;  // may be null
};

struct EArray final : Expr {
    SCRIPT_EXPR_KIND(EArray);
    ~EArray() {
        releaseChild(e);
        releaseChild(index);
    }
    ExprPtr e;
    ExprPtr index;
};

struct EArrayDecl final : Expr {
    SCRIPT_EXPR_KIND(EArrayDecl);
    ~EArrayDecl() {
        for (auto& x : elems) releaseChild(x);
    }
    ExprList elems;
};

struct ENew final : Expr {
    SCRIPT_EXPR_KIND(ENew);
    ~ENew() {
        for (auto& x : args) releaseChild(x);
    }
    std::string cl;
    ExprList args;
};

struct EThrow final : Expr {
    SCRIPT_EXPR_KIND(EThrow);
    ~EThrow() { releaseChild(e); }
    ExprPtr e;
};

struct ETry final : Expr {
    SCRIPT_EXPR_KIND(ETry);
    ~ETry() {
        releaseChild(e);
        releaseChild(ecatch);
    }
    ExprPtr e;
    std::string v;
    CTypePtr t;  // null unless the parser keeps types
    ExprPtr ecatch;
};

struct EObject final : Expr {
    SCRIPT_EXPR_KIND(EObject);
    ~EObject() {
        for (auto& f : fields) releaseChild(f.e);
    }
    std::vector<ObjectField> fields;
};

struct ETernary final : Expr {
    SCRIPT_EXPR_KIND(ETernary);
    ~ETernary() {
        releaseChild(cond);
        releaseChild(e1);
        releaseChild(e2);
    }
    ExprPtr cond;
    ExprPtr e1;
    ExprPtr e2;
};

struct ESwitch final : Expr {
    SCRIPT_EXPR_KIND(ESwitch);
    ~ESwitch() {
        releaseChild(e);
        for (auto& c : cases) {
            for (auto& v : c.values) releaseChild(v);
            releaseChild(c.expr);
        }
        releaseChild(def);
    }
    ExprPtr e;
    std::vector<SwitchCase> cases;
    ExprPtr def;  // may be null
};

struct EDoWhile final : Expr {
    SCRIPT_EXPR_KIND(EDoWhile);
    ~EDoWhile() {
        releaseChild(cond);
        releaseChild(body);
    }
    ExprPtr cond;
    ExprPtr body;
};

struct EMeta final : Expr {
    SCRIPT_EXPR_KIND(EMeta);
    ~EMeta() {
        if (args)
            for (auto& x : *args) releaseChild(x);
        releaseChild(e);
    }
    std::string name;
    std::optional<ExprList> args;  // absent when no parenthesis followed the name
    ExprPtr e;
};

struct ECheckType final : Expr {
    SCRIPT_EXPR_KIND(ECheckType);
    ~ECheckType() { releaseChild(e); }
    ExprPtr e;
    CTypePtr t;
};

#undef SCRIPT_EXPR_KIND

// A shallow copy of a node: same kind, parameters and (shared) children.
ExprPtr cloneNode(const Expr& e);

// ---- Module-level declarations -----------------------------------------------------------

enum class FieldAccess : uint8_t { APublic, APrivate, AInline, AOverride, AStatic, AMacro };
inline constexpr int kFieldAccessCount = 6;
std::string_view fieldAccessName(FieldAccess a);

struct FunctionDecl {
    std::shared_ptr<FunctionArgs> args;
    ExprPtr expr;
    CTypePtr ret;
};

struct VarDecl {
    std::optional<std::string> get;
    std::optional<std::string> set;
    CTypePtr type;
    ExprPtr expr;
};

struct FieldKind {
    enum class Tag : uint8_t { KFunction, KVar };
    Tag kind = Tag::KVar;
    FunctionDecl f;  // KFunction
    VarDecl v;       // KVar
};
inline constexpr int kFieldKindCount = 2;
std::string_view fieldKindName(FieldKind::Tag k);

struct FieldDecl {
    std::string name;
    MetaList meta;
    FieldKind kind;
    std::vector<FieldAccess> access;
};

// The type-parameter record of classes and aliases is always empty (the parser refuses type
// parameters there), so it has no field here.
struct ClassDecl {
    std::string name;
    MetaList meta;
    bool isPrivate = false;
    bool isExtern = false;
    CTypePtr extend;
    std::vector<CTypePtr> implement;
    std::vector<FieldDecl> fields;
};

struct TypedefDecl {
    std::string name;
    MetaList meta;
    bool isPrivate = false;
    CTypePtr t;
};

enum class ModuleDeclKind : uint8_t { DPackage, DImport, DClass, DTypedef };
inline constexpr int kModuleDeclKindCount = 4;
std::string_view moduleDeclKindName(ModuleDeclKind k);

struct ModuleDecl {
    ModuleDeclKind kind = ModuleDeclKind::DPackage;
    std::vector<std::string> path;     // DPackage, DImport
    bool everything = false;           // DImport
    std::shared_ptr<ClassDecl> cls;    // DClass
    std::shared_ptr<TypedefDecl> def;  // DTypedef
};

}  // namespace script
