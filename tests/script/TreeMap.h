#pragma once

#include <functional>

#include "script/Expr.h"

namespace script::test {

// A new node of e's kind and position whose direct children are f's results, in source
// order (absent children stay absent and are not passed to f); every other part (names,
// types, the argument array of a function) is shared with e. For the tests' walks over a
// parsed tree: they rebuild it (normalising what a print and a read change) or visit it.
ExprPtr mapChildren(const Expr& e, const std::function<ExprPtr(const ExprPtr&)>& f);

}  // namespace script::test
