#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"
#include "script/Printer.h"

namespace script {

// The printer as scripts reach it (registered as script.Printer): `buf` and `tabs` readable
// and writable by name, the printing operations on the script form of trees and types (see
// TreeReader), and the statics toString and errorToString.
class PrinterObj : public rt::RefObj, public Printer {
    RT_CLASS(PrinterObj)
public:
    rt::String exprToStringValue(rt::Dynamic e);
    rt::String typeToStringValue(rt::Dynamic t);
    // The text of any value, as the general value-to-text conversion gives it.
    void addValue(rt::Dynamic v);
    void typeValue(rt::Dynamic t);
    void addTypeValue(rt::Dynamic t);
    void exprValue(rt::Dynamic e);

    static rt::String toStringValue(rt::Dynamic e);
    // `error` is a script.Error value.
    static rt::String errorToStringValue(rt::Dynamic error);
};

}  // namespace script
