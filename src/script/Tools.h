#pragma once

#include <functional>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "script/Expr.h"

namespace script {

// Operations over one node of the tree. They do not recurse: the callback decides whether to
// go deeper, usually by calling the same operation on the child.
//
// Registered as script.Tools, whose iter, map, expr and mk work on the tree as scripts hold it
// (records {e, pmin, pmax, origin, line} with script.ExprDef kinds, see TreeValues). A null
// node there is "Null Object Reference", a kind that is no script.ExprDef value "Invalid Cast".
class Tools : public rt::RefObj {
    RT_CLASS(Tools)
public:
    // Calls f once for each direct child expression of e, in source order; absent children are skipped.
    static void iter(const Expr& e, const std::function<void(const ExprPtr&)>& f);
    // A new node of e's kind and position whose direct children are f's results; every other
    // part (names, types, the argument array of a function) is shared with e.
    static ExprPtr map(const Expr& e, const std::function<ExprPtr(const ExprPtr&)>& f);
    static ExprKind expr(const Expr& e) { return e.kind; }
    // The kind and parameters of k with the position of p.
    static ExprPtr mk(const Expr& k, const Expr& p);

    // The same four on script values.
    static void iterValue(const rt::Dynamic& e, const rt::Dynamic& f);
    static rt::Dynamic mapValue(const rt::Dynamic& e, const rt::Dynamic& f);
    static rt::Dynamic exprValue(const rt::Dynamic& e);
    static rt::Dynamic mkValue(const rt::Dynamic& k, const rt::Dynamic& p);
};

}  // namespace script
