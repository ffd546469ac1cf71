#pragma once

#include "runtime/Dynamic.h"
#include "script/Error.h"
#include "script/Expr.h"
#include "script/Token.h"

namespace script {

// The tree as script values, for code that reaches it by reflection: a node is an anonymous
// record {e, pmin, pmax, origin, line} whose `e` is a script.ExprDef enum value with the kind's
// parameters in order; arrays become arrays, records anonymous records without their absent
// fields, and kinds without parameters one shared value each.
//
// Conversion recurses: trees deeper than kMaxDepth (long operator chains) raise a script
// error instead of exhausting the stack.
class TreeValues {
public:
    static constexpr int kMaxDepth = 500;

    static rt::Dynamic expr(const Expr* e);
    static rt::Dynamic type(const CType* t);
    static rt::Dynamic constant(const Const& c);
    static rt::Dynamic errorDef(const ErrorDef& e);
    // Back from a script.ErrorDef value: "Null Object Reference" for null, "Invalid Cast" for
    // a value of any other kind. A parameter that is no text is taken as its text form.
    static ErrorDef toErrorDef(const rt::Dynamic& v);
    static rt::Dynamic token(const Token& t);
    static rt::Dynamic moduleDecl(const ModuleDecl& d);
    static rt::Dynamic fieldDecl(const FieldDecl& f);
    static rt::Dynamic metaList(const MetaList& list);
    static rt::Dynamic functionArgs(const FunctionArgs& list);
};

}  // namespace script
