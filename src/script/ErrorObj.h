#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"
#include "script/Error.h"

namespace script {

// A script error as scripts hold it (registered as script.Error): what a script that catches a
// parse or run error inspects. The C++ side throws the plain Error; this object carries the
// same five fields, readable and writable by name, with the kind as a script.ErrorDef value.
class ErrorObj : public rt::RefObj {
    RT_CLASS(ErrorObj)
public:
    rt::Dynamic e;
    int32_t pmin = 0;
    int32_t pmax = 0;
    rt::String origin;
    int32_t line = 0;

    // Stores the five values unchanged.
    ErrorObj(rt::Dynamic e, int32_t pmin, int32_t pmax, rt::String origin, int32_t line);

    static rt::Ref<ErrorObj> of(const Error& error);
    // The C++ error with the same fields; "Invalid Cast" when `e` holds no script.ErrorDef.
    Error toError() const;
    // "origin:line: message", as Printer::errorToString makes it.
    rt::String toString() const;
};

}  // namespace script
