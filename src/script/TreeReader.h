#pragma once

#include "runtime/Dynamic.h"
#include "script/Expr.h"
#include "script/Token.h"

namespace script {

// The way back from the script form of trees (see TreeValues) to the parser's own: what the
// parser and the printer need when scripts hand them nodes, types, tokens or constants.
//
// A node whose `e` is not a script.ExprDef value counts as missing ("Null Object Reference"),
// as does a type that is null where one is required; a part of the wrong kind elsewhere is
// "Invalid Cast". Trees deeper than TreeValues::kMaxDepth raise a script error instead of
// exhausting the stack.
class TreeReader {
public:
    // Null gives null; a node missing a child it needs is "Null Object Reference".
    static ExprPtr expr(const rt::Dynamic& v);
    // For the printer, which prints absent nodes as such: missing children stay null.
    static ExprPtr exprWithGaps(const rt::Dynamic& v);
    static CTypePtr type(const rt::Dynamic& v);
    static Const constant(const rt::Dynamic& v);
    static Token token(const rt::Dynamic& v);
    // An array of FunctionArg records.
    static FunctionArgs functionArgs(const rt::Dynamic& v);
};

}  // namespace script
