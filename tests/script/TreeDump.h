#pragma once

#include <initializer_list>
#include <string>

#include "script/Error.h"
#include "script/Expr.h"
#include "script/Parser.h"

namespace script::test {

// A compact one-line form of a tree that leaves positions out, for comparing shapes:
// 1 (Int), 1.5f (Float), "s" (String), a (identifier), (+ a b), (pre- a), (post++ a), ...
std::string dump(const Expr* e);
inline std::string dump(const ExprPtr& e) {
    return dump(e.get());
}
std::string dumpType(const CType* t);
inline std::string dumpType(const CTypePtr& t) {
    return dumpType(t.get());
}
std::string dumpModule(const std::vector<ModuleDecl>& decls);

struct Options {
    bool types = false;
    bool metadata = false;
    bool json = false;
    void apply(Parser& p) const {
        p.allowTypes = types;
        p.allowMetadata = metadata;
        p.allowJSON = json;
    }
};

// Parses and dumps; a syntax error comes back as "error: <text> @pmin-pmax".
std::string parseDump(const std::string& src, Options o = {});
// The error a text raises, as "<text> @pmin-pmax"; "no error" when it parses.
std::string parseError(const std::string& src, Options o = {});
std::string describe(const Error& e);

// A source text and the dump its parse should give.
struct TreeCase {
    const char* src;
    const char* tree;
};
// Checks each case's dump, naming its source on a mismatch.
void expectTrees(std::initializer_list<TreeCase> cases, Options o = {});

}  // namespace script::test
