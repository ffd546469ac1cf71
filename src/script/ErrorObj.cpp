/*
 * Converts between the C++ error and the object scripts hold, and registers that object's fields
 * by name. Only the kind needs translating, through TreeValues; the position fields carry over as
 * they are.
 */
#include "script/ErrorObj.h"

#include <utility>

#include "runtime/ClassBuilder.h"
#include "script/Printer.h"
#include "script/TreeValues.h"

namespace script {

ErrorObj::ErrorObj(rt::Dynamic e_, int32_t pmin_, int32_t pmax_, rt::String origin_, int32_t line_)
    : e(std::move(e_)), pmin(pmin_), pmax(pmax_), origin(std::move(origin_)), line(line_) {}

rt::Ref<ErrorObj> ErrorObj::of(const Error& error) {
    return rt::make<ErrorObj>(TreeValues::errorDef(error.e), error.pmin, error.pmax, rt::String(error.origin),
                              error.line);
}

Error ErrorObj::toError() const {
    return Error(TreeValues::toErrorDef(e), pmin, pmax, origin.str(), line);
}

// Goes through toError on each call, so it shows fields a script has changed and fails as toError
// does when e holds no script.ErrorDef.
rt::String ErrorObj::toString() const {
    return rt::String(Printer::errorToString(toError()));
}

void ErrorObj::reflect(rt::ClassBuilder<ErrorObj>& c) {
    c.name("script.Error")
        .ctor<rt::Dynamic, int32_t, int32_t, rt::String, int32_t>()
        .field("e", &ErrorObj::e)
        .field("pmin", &ErrorObj::pmin)
        .field("pmax", &ErrorObj::pmax)
        .field("origin", &ErrorObj::origin)
        .field("line", &ErrorObj::line)
        .method("toString", &ErrorObj::toString);
}

}  // namespace script
