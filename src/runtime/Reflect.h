#pragma once

#include <string_view>

#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"

namespace rt {

class ClassInfo;

// The member-by-name contract every script-visible value fulfils.

// A field's value, a method as a function bound to o, or on a class value a static member.
// With accessors a property is read through its getter, without them its stored value.
// Missing names and a null o give null.
Dynamic readMember(const Dynamic& o, std::string_view name, bool withAccessors);
// Stores into a member. An anonymous object gains the field; a class instance without the
// member throws "Invalid field:" + name; a class without such a static, an array and null
// ignore the write.
void writeMember(const Dynamic& o, std::string_view name, const Dynamic& value, bool withAccessors);
// True only for an anonymous object's own field and a class value's static member.
bool hasMember(const Dynamic& o, std::string_view name);
// Whether readMember(o, name, true) reaches a member: hasMember, and for an instance of a
// registered class, a readable member of its class (a field, property or method).
bool hasReadableMember(const Dynamic& o, std::string_view name);
// A new array of the field names: a class instance's fields (not methods, not fields that
// hold a function), an anonymous object's fields; empty for everything else.
Ref<ArrayObj> fieldNames(const Dynamic& o);
// Calls f with args. A String f is first read as a member of o (null o: "Invalid object");
// calling null or a non-function throws "Null Function Pointer".
Dynamic callFunction(const Dynamic& o, const Dynamic& f, Args args);
// o.name(args...) without making a bound function value on the way; a missing method throws
// "Null Function Pointer", a null o "Null Object Reference".
Dynamic callMethod(const Dynamic& o, std::string_view name, Args args);

bool isMapValue(const Dynamic& v);
bool isArrayValue(const Dynamic& v);
bool isClassValue(const Dynamic& v);
bool isFunctionValue(const Dynamic& v);

// A new instance made by the class value's constructor; null when c is no class or has none.
Dynamic createInstance(const Dynamic& c, Args args);
Dynamic createInstance(const ClassInfo* c, Args args);
// A new instance made without the constructor's work, for record readers; null when none.
Dynamic createEmptyInstance(const Dynamic& c);
Dynamic createEmptyInstance(const ClassInfo* c);
// The class value of a class instance; null for anything else.
Dynamic classOf(const Dynamic& o);
// The full registered name of a class value (null String for anything else).
String className(const Dynamic& c);
// The ClassInfo behind a class value, or null.
const ClassInfo* classInfoOf(const Dynamic& c);

}  // namespace rt
