/*
 * Turns parsed expressions, types and module declarations into one-line prefix text, so a test can
 * compare a whole tree with a string. dump and dumpType walk a tree recursively, and dumpModule
 * builds on both for declarations and their fields. Node positions never reach a tree's text; they
 * appear only in the text for errors, which describe appends. parseDump and parseError run a fresh
 * parser with the given options and turn a thrown Error into a string, and expectTrees compares
 * such strings with a table.
 */
#include "TreeDump.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace script::test {

namespace {

// Gives Int, Float and String constants forms that cannot be confused: 1, 1.5f and "1" are three
// different texts. Line breaks, tabs and quotes in a string are escaped, which keeps the dump on
// one line.
std::string constText(const Const& c) {
    switch (c.kind) {
    case ConstKind::CInt: return std::to_string(c.i);
    case ConstKind::CFloat: {
        char buf[40];
        // The f after %.15g is a literal suffix, not part of the conversion. The g form drops
        // trailing zeros, so 2.0 prints as 2f, and the suffix is then all that tells it from the
        // Int 2. With 15 significant digits 0.1 prints as 0.1f, and the longest result stays well
        // within 40 characters.
        std::snprintf(buf, sizeof buf, "%.15gf", c.f);
        return buf;
    }
    case ConstKind::CString: {
        std::string out = "\"";
        for (char ch : c.s) {
            if (ch == '\n')
                out += "\\n";
            else if (ch == '\t')
                out += "\\t";
            else if (ch == '\r')
                out += "\\r";
            else if (ch == '"')
                out += "\\\"";
            else
                out += ch;
        }
        return out + "\"";
    }
    }
    // Reached only if kind holds a value outside the cases above.
    return "?";
}

// Every element brings its own leading space, so callers append the result straight after a head
// word. An empty list adds nothing: {} dumps as (block).
std::string list(const ExprList& l) {
    std::string out;
    for (const auto& x : l) out += " " + dump(x);
    return out;
}

// Keeps absent and empty arguments apart: @m x gives (@m x), while @m() x gives (@m() x).
std::string metaArgs(const std::optional<ExprList>& args) {
    if (!args) return "";
    std::string out = "(";
    for (size_t i = 0; i < args->size(); ++i) out += (i ? " " : "") + dump((*args)[i]);
    return out + ")";
}

// Every entry ends in a space, so the result can stand directly before a keyword or name, and an
// empty list leaves no gap.
std::string metaList(const MetaList& meta) {
    std::string out;
    for (const auto& m : meta) out += "@" + m.name + metaArgs(m.params) + " ";
    return out;
}

// Writes each argument as its name, with ? before it when optional, then :type and =default when
// present. For (a, ?b) the result is (a ?b).
std::string args(const FunctionArgs& a) {
    std::string out = "(";
    for (size_t i = 0; i < a.size(); ++i) {
        if (i) out += " ";
        if (a[i].opt) out += "?";
        out += a[i].name;
        if (a[i].t) out += ":" + dumpType(a[i].t);
        if (a[i].value) out += "=" + dump(a[i].value);
    }
    return out + ")";
}

}  // namespace

// A null child prints as null, so a hole in a required place stays visible, as in (+ null null).
// Optional parts are tested before the recursive call and are left out instead. A new expression
// kind needs a case here, or it dumps as ?.
std::string dump(const Expr* e) {
    if (!e) return "null";
    switch (e->kind) {
    case ExprKind::EConst: return constText(e->as<EConst>().c);
    case ExprKind::EIdent: return e->as<EIdent>().name;
    case ExprKind::EVar: {
        const auto& v = e->as<EVar>();
        std::string out = "(var " + v.name;
        if (v.type) out += " : " + dumpType(v.type);
        if (v.init) out += " = " + dump(v.init);
        return out + ")";
    }
    case ExprKind::EParent: return "(paren " + dump(e->as<EParent>().e) + ")";
    case ExprKind::EBlock: return "(block" + list(e->as<EBlock>().exprs) + ")";
    case ExprKind::EField: return "(. " + dump(e->as<EField>().e) + " " + e->as<EField>().field + ")";
    case ExprKind::EBinop: {
        const auto& b = e->as<EBinop>();
        return "(" + b.op + " " + dump(b.e1) + " " + dump(b.e2) + ")";
    }
    case ExprKind::EUnop: {
        const auto& u = e->as<EUnop>();
        // The operator is joined to the position word, so -a gives (pre- a) and a++ gives (post++
        // a).
        return std::string(u.prefix ? "(pre" : "(post") + u.op + " " + dump(u.e) + ")";
    }
    case ExprKind::ECall: return "(call " + dump(e->as<ECall>().e) + list(e->as<ECall>().args) + ")";
    case ExprKind::EIf: {
        const auto& i = e->as<EIf>();
        // Without an else branch the text simply ends after e1, as in (if c a), with no null in
        // its place.
        return "(if " + dump(i.cond) + " " + dump(i.e1) + (i.e2 ? " " + dump(i.e2) : "") + ")";
    }
    case ExprKind::EWhile: return "(while " + dump(e->as<EWhile>().cond) + " " + dump(e->as<EWhile>().body) + ")";
    case ExprKind::EFor: {
        const auto& f = e->as<EFor>();
        return "(for " + f.v + " " + dump(f.it) + " " + dump(f.body) + ")";
    }
    case ExprKind::EBreak: return "break";
    case ExprKind::EContinue: return "continue";
    case ExprKind::EFunction: {
        const auto& f = e->as<EFunction>();
        std::string out = "(function ";
        if (f.name) out += *f.name + " ";
        // The argument array is dereferenced unchecked, so it must be set even for a function
        // without arguments, which prints as ().
        out += args(*f.args);
        if (f.ret) out += " : " + dumpType(f.ret);
        return out + " " + dump(f.body) + ")";
    }
    case ExprKind::EReturn: return e->as<EReturn>().e ? "(return " + dump(e->as<EReturn>().e) + ")" : "(return)";
    case ExprKind::EArray: return "([] " + dump(e->as<EArray>().e) + " " + dump(e->as<EArray>().index) + ")";
    case ExprKind::EArrayDecl: return "(array" + list(e->as<EArrayDecl>().elems) + ")";
    case ExprKind::ENew: return "(new " + e->as<ENew>().cl + list(e->as<ENew>().args) + ")";
    case ExprKind::EThrow: return "(throw " + dump(e->as<EThrow>().e) + ")";
    case ExprKind::ETry: {
        const auto& t = e->as<ETry>();
        return "(try " + dump(t.e) + " " + t.v + (t.t ? " : " + dumpType(t.t) : "") + " " + dump(t.ecatch) + ")";
    }
    case ExprKind::EObject: {
        std::string out = "(object";
        for (const auto& f : e->as<EObject>().fields) out += " " + f.name + ":" + dump(f.e);
        return out + ")";
    }
    case ExprKind::ETernary: {
        const auto& t = e->as<ETernary>();
        return "(? " + dump(t.cond) + " " + dump(t.e1) + " " + dump(t.e2) + ")";
    }
    case ExprKind::ESwitch: {
        const auto& s = e->as<ESwitch>();
        std::string out = "(switch " + dump(s.e);
        // list starts with a space, and substr(1) drops it: values a and b give (case (a b) c). A
        // case needs at least one value, because substr(1) on an empty string throws
        // std::out_of_range.
        for (const auto& c : s.cases) out += " (case (" + list(c.values).substr(1) + ") " + dump(c.expr) + ")";
        if (s.def) out += " (default " + dump(s.def) + ")";
        return out + ")";
    }
    // The condition is printed before the body, although the source has them the other way round.
    case ExprKind::EDoWhile: return "(do " + dump(e->as<EDoWhile>().cond) + " " + dump(e->as<EDoWhile>().body) + ")";
    case ExprKind::EMeta: {
        const auto& m = e->as<EMeta>();
        return "(@" + m.name + metaArgs(m.args) + " " + dump(m.e) + ")";
    }
    case ExprKind::ECheckType:
        return "(check " + dump(e->as<ECheckType>().e) + " " + dumpType(e->as<ECheckType>().t) + ")";
    }
    return "?";
}

// Mirrors dump for types: null gives null, and nested types are written by recursion.
std::string dumpType(const CType* t) {
    if (!t) return "null";
    switch (t->kind) {
    case CTypeKind::CTPath: {
        std::string out;
        for (size_t i = 0; i < t->path.size(); ++i) out += (i ? "." : "") + t->path[i];
        // Parameters that are absent print nothing, while a present but empty list prints <>, so A
        // and A<> stay distinct.
        if (t->params) {
            out += "<";
            for (size_t i = 0; i < t->params->size(); ++i) out += (i ? "," : "") + dumpType((*t->params)[i]);
            out += ">";
        }
        return out;
    }
    case CTypeKind::CTFun: {
        std::string out = "(fun";
        for (const auto& a : t->args) out += " " + dumpType(a);
        return out + " -> " + dumpType(t->t) + ")";
    }
    case CTypeKind::CTAnon: {
        std::string out = "{";
        for (size_t i = 0; i < t->fields.size(); ++i) {
            const auto& f = t->fields[i];
            out += (i ? ", " : "");
            if (f.meta) out += metaList(*f.meta);
            out += f.name + ":" + dumpType(f.t);
        }
        return out + "}";
    }
    case CTypeKind::CTParent: return "(paren " + dumpType(t->t) + ")";
    case CTypeKind::CTOpt: return "?" + dumpType(t->t);
    case CTypeKind::CTNamed: return t->name + ":" + dumpType(t->t);
    }
    return "?";
}

// Declarations are joined by single spaces in their order in the vector; an empty vector gives an
// empty string.
std::string dumpModule(const std::vector<ModuleDecl>& decls) {
    std::string out;
    for (const auto& d : decls) {
        if (!out.empty()) out += " ";
        switch (d.kind) {
        case ModuleDeclKind::DPackage: {
            out += "(package";
            for (const auto& p : d.path) out += " " + p;
            out += ")";
            break;
        }
        case ModuleDeclKind::DImport: {
            out += "(import";
            for (const auto& p : d.path) out += " " + p;
            // A wildcard import ends in a star after its path, so the path a, b gives (import a b
            // *).
            out += d.everything ? " *)" : ")";
            break;
        }
        case ModuleDeclKind::DClass: {
            const auto& c = *d.cls;
            out +=
                "(class " + metaList(c.meta) + (c.isPrivate ? "private " : "") + (c.isExtern ? "extern " : "") + c.name;
            if (c.extend) out += " extends " + dumpType(c.extend);
            for (const auto& i : c.implement) out += " implements " + dumpType(i);
            for (const auto& f : c.fields) {
                out += " (" + metaList(f.meta);
                for (auto a : f.access) out += std::string(fieldAccessName(a)) + " ";
                // The tag decides which half of kind is read: f for a function, v for a variable.
                if (f.kind.kind == FieldKind::Tag::KFunction) {
                    out += "function " + f.name + " " + args(*f.kind.f.args);
                    if (f.kind.f.ret) out += " : " + dumpType(f.kind.f.ret);
                    // A function field without a body ends in null, since dump is called
                    // unconditionally here.
                    out += " " + dump(f.kind.f.expr);
                } else {
                    const auto& v = f.kind.v;
                    out += "var " + f.name;
                    // The accessor pair is printed as soon as one half is set, with null for the
                    // other: get alone gives (get,null).
                    if (v.get || v.set) out += "(" + v.get.value_or("null") + "," + v.set.value_or("null") + ")";
                    if (v.type) out += " : " + dumpType(v.type);
                    if (v.expr) out += " = " + dump(v.expr);
                }
                out += ")";
            }
            out += ")";
            break;
        }
        case ModuleDeclKind::DTypedef: {
            const auto& t = *d.def;
            out +=
                "(typedef " + metaList(t.meta) + (t.isPrivate ? "private " : "") + t.name + " = " + dumpType(t.t) + ")";
            break;
        }
        }
    }
    return out;
}

std::string describe(const Error& e) {
    return e.toString() + " @" + std::to_string(e.pmin) + "-" + std::to_string(e.pmax);
}

// The origin is fixed to "t", so error texts do not depend on the caller. Only Error is caught;
// another exception leaves the function and fails the test that called it.
std::string parseDump(const std::string& src, Options o) {
    Parser p;
    o.apply(p);
    try {
        return dump(p.parseString(src, "t"));
    } catch (const Error& e) {
        return "error: " + describe(e);
    }
}

// Drops the tree and keeps the outcome. The text has no "error: " prefix, unlike parseDump's.
std::string parseError(const std::string& src, Options o) {
    Parser p;
    o.apply(p);
    try {
        p.parseString(src, "t");
    } catch (const Error& e) {
        return describe(e);
    }
    return "no error";
}

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row. A syntax
// error shows up as a differing string, which also lets a row expect one.
void expectTrees(std::initializer_list<TreeCase> cases, Options o) {
    for (const auto& c : cases) EXPECT_EQ(parseDump(c.src, o), c.tree) << c.src;
}

}  // namespace script::test
