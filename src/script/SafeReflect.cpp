/*
 * Gives scripts reflection by member name: the calls that test, read or write a member strip a
 * leading "__" and pass the rest to the runtime's member functions, while fields and compare go
 * straight through. Values read pass Interp::applyAccessVar before the caller gets them; values
 * written do not. No state is kept here.
 */
#include "script/SafeReflect.h"

#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "script/Interp.h"

namespace script {

namespace {

// The result points into name's own text, so it must not outlive name. "__init" gives "init", "_x"
// stays as it is, and "__" alone gives an empty name.
std::string_view escapedMember(const rt::String& name) {
    std::string_view v = name.view();
    if (v.size() >= 2 && v[0] == '_' && v[1] == '_') v.remove_prefix(2);
    return v;
}

}  // namespace

rt::String SafeReflect::escape(const rt::String& name) {
    // A null name is handed back as null, so no string is built from it.
    if (name.isNull()) return name;
    return rt::String(escapedMember(name));
}

bool SafeReflect::hasField(const rt::Dynamic& o, const rt::String& name) {
    return rt::hasMember(o, escapedMember(name));
}

rt::Dynamic SafeReflect::field(const rt::Dynamic& o, const rt::String& name) {
    // By name: scripts' reflection reads members of any object by name.
    return Interp::applyAccessVar(rt::readMember(o, escapedMember(name), false));
}

void SafeReflect::setField(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v) {
    rt::writeMember(o, escapedMember(name), v, false);
}

// Differs from field() only in the last argument: true asks for property accessors, false for the
// stored value.
rt::Dynamic SafeReflect::getProperty(const rt::Dynamic& o, const rt::String& name) {
    // By name: scripts' reflection reads members of any object by name.
    return Interp::applyAccessVar(rt::readMember(o, escapedMember(name), true));
}

void SafeReflect::setProperty(const rt::Dynamic& o, const rt::String& name, const rt::Dynamic& v) {
    rt::writeMember(o, escapedMember(name), v, true);
}

rt::Ref<rt::ArrayObj> SafeReflect::fields(const rt::Dynamic& o) {
    return rt::fieldNames(o);
}

int32_t SafeReflect::compare(const rt::Dynamic& a, const rt::Dynamic& b) {
    return rt::dynamicCompare(a, b);
}

void SafeReflect::reflect(rt::ClassBuilder<SafeReflect>& c) {
    c.name("script.SafeReflect")
        .noCtor()
        .staticMethod("escape", &SafeReflect::escape)
        .staticMethod("hasField", &SafeReflect::hasField)
        .staticMethod("field", &SafeReflect::field)
        .staticMethod("setField", &SafeReflect::setField)
        .staticMethod("getProperty", &SafeReflect::getProperty)
        .staticMethod("setProperty", &SafeReflect::setProperty)
        .staticMethod("fields", &SafeReflect::fields)
        .staticMethod("compare", &SafeReflect::compare);
}

}  // namespace script
