#pragma once

#include <functional>

#include "script/Expr.h"

namespace script {

// Operations over one node of the tree. They do not recurse: the callback decides whether to
// go deeper, usually by calling the same operation on the child.
class Tools {
public:
    // Calls f once for each direct child expression of e, in source order; absent children are skipped.
    static void iter(const Expr& e, const std::function<void(const ExprPtr&)>& f);
    // A new node of e's kind and position whose direct children are f's results; every other
    // part (names, types, the argument array of a function) is shared with e.
    static ExprPtr map(const Expr& e, const std::function<ExprPtr(const ExprPtr&)>& f);
    static ExprKind expr(const Expr& e) { return e.kind; }
    // The kind and parameters of k with the position of p.
    static ExprPtr mk(const Expr& k, const Expr& p);
};

}  // namespace script
