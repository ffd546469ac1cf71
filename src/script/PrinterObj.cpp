/*
 * Lets scripts use the printer by converting dynamic values to native trees, types or text and
 * passing them to the inherited Printer methods. The converted tree is a temporary that lasts for
 * the one call, which is enough because printing finishes before it returns.
 */
#include "script/PrinterObj.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/ErrorObj.h"
#include "script/TreeReader.h"

namespace script {

rt::String PrinterObj::exprToStringValue(rt::Dynamic e) {
    return rt::String(exprToString(TreeReader::exprWithGaps(e)));
}

rt::String PrinterObj::typeToStringValue(rt::Dynamic t) {
    return rt::String(typeToString(TreeReader::type(t)));
}

void PrinterObj::addValue(rt::Dynamic v) {
    // The converted text is a temporary too, and add copies its characters into buf before it goes
    // away.
    add(rt::toText(v).view());
}

void PrinterObj::typeValue(rt::Dynamic t) {
    type(TreeReader::type(t).get());
}

void PrinterObj::addTypeValue(rt::Dynamic t) {
    addType(TreeReader::type(t).get());
}

void PrinterObj::exprValue(rt::Dynamic e) {
    expr(TreeReader::exprWithGaps(e).get());
}

rt::String PrinterObj::toStringValue(rt::Dynamic e) {
    // Prints with a fresh printer, so no instance's buf or tabs is touched.
    return rt::String(Printer::toString(TreeReader::exprWithGaps(e)));
}

rt::String PrinterObj::errorToStringValue(rt::Dynamic error) {
    // Null and a value of another class raise different errors, so null is tested before the cast.
    if (error.isNull()) rt::nullObjectReference();
    const auto* e = error.as<ErrorObj>();
    if (!e) rt::invalidCast();
    return e->toString();
}

// Binds script names to the wrappers taking dynamic values. Since buf and tabs are the live
// members, a script that changes tabs alters the indentation of later expr calls, until
// exprToString or typeToString clears it.
void PrinterObj::reflect(rt::ClassBuilder<PrinterObj>& c) {
    c.name("script.Printer")
        .ctor<>()
        .field("buf", &Printer::buf)
        .field("tabs", &Printer::tabs)
        .method("exprToString", &PrinterObj::exprToStringValue)
        .method("typeToString", &PrinterObj::typeToStringValue)
        .method("add", &PrinterObj::addValue)
        .method("type", &PrinterObj::typeValue)
        .method("addType", &PrinterObj::addTypeValue)
        .method("expr", &PrinterObj::exprValue)
        .staticMethod("toString", &PrinterObj::toStringValue)
        .staticMethod("errorToString", &PrinterObj::errorToStringValue);
}

}  // namespace script
