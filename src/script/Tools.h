#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace script {

// Operations over one node of the tree as scripts hold it (records {e, pmin, pmax, origin,
// line} with script.ExprDef kinds, see TreeValues), registered as script.Tools: iter calls a
// function with each direct child, map makes a node whose children are a function's
// results, expr gives the kind, mk a kind with another node's position. They do not recurse:
// the callback decides whether to go deeper, usually by calling the same operation on the
// child. A null node is "Null Object Reference", a kind that is no script.ExprDef value
// "Invalid Cast".
class Tools : public rt::RefObj {
    RT_CLASS(Tools)
public:
    static void iterValue(const rt::Dynamic& e, const rt::Dynamic& f);
    static rt::Dynamic mapValue(const rt::Dynamic& e, const rt::Dynamic& f);
    static rt::Dynamic exprValue(const rt::Dynamic& e);
    static rt::Dynamic mkValue(const rt::Dynamic& k, const rt::Dynamic& p);
};

}  // namespace script
