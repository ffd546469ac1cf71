/*
 * Gives each built-in kind its value test and, where scripts may create one, its factory. The
 * header's template is filled in by one specialization of holds and one of reflect per kind;
 * reflect hands the test and the factory to the class record, and registerValueTypes registers the
 * records. The specializations have to stand before the code that uses them, so the tests come
 * first, then the reflect functions, then the registration.
 */
#include "quonda/eventscript/ValueType.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "quonda/eventscript/StringTools.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

namespace {

// An Int, or a whole Float in the Int range: numbers past 255 are kept as Floats, so a
// count a script adds up is still an Int to it.
bool isWholeInt(const rt::Dynamic& v) {
    if (v.isInt()) return true;
    if (!v.isFloat()) return false;
    const double x = v.asFloat();
    // The floor test turns away fractions and NaN, and the range test turns away infinities: 300.0
    // passes, 3.5 and 2147483648.0 don't.
    return std::floor(x) == x && x >= -2147483648.0 && x <= 2147483647.0;
}

// The UTF-8 text of one code point; empty for a number that names none.
rt::String fromCharCode(int32_t code) {
    std::string s;
    StringTools::appendCodePoint(s, code);
    return rt::String(s);
}

// Makes the text form of the first argument, with argOr covering a call that passes none.
rt::Dynamic newString(rt::Args a) {
    return rt::Dynamic(rt::toText(rt::argOr(a, 0)));
}

rt::Dynamic newArray(rt::Args) {
    return rt::Dynamic(rt::makeArray());
}

rt::Dynamic newStringMap(rt::Args) {
    return rt::Dynamic(rt::make<rt::StringMap>());
}

rt::Dynamic newIntMap(rt::Args) {
    return rt::Dynamic(rt::make<rt::IntMap>());
}

}  // namespace

template <>
bool IntType::holds(const rt::Dynamic& v) {
    return isWholeInt(v);
}
template <>
bool FloatType::holds(const rt::Dynamic& v) {
    return v.isNumber();
}
template <>
bool BoolType::holds(const rt::Dynamic& v) {
    return v.isBool();
}
template <>
bool StringType::holds(const rt::Dynamic& v) {
    return v.isString();
}
template <>
bool ArrayType::holds(const rt::Dynamic& v) {
    return rt::isArrayValue(v);
}
// For both maps the cast gives null for a value of another class, and that is the whole test.
template <>
bool StringMapType::holds(const rt::Dynamic& v) {
    return v.as<rt::StringMap>() != nullptr;
}
template <>
bool IntMapType::holds(const rt::Dynamic& v) {
    return v.as<rt::IntMap>() != nullptr;
}

template <>
void IntType::reflect(rt::ClassBuilder<IntType>& c) {
    c.name("Int").noCtor().valueTest(&holds);
}
template <>
void FloatType::reflect(rt::ClassBuilder<FloatType>& c) {
    c.name("Float").noCtor().valueTest(&holds);
}
template <>
void BoolType::reflect(rt::ClassBuilder<BoolType>& c) {
    c.name("Bool").noCtor().valueTest(&holds);
}
template <>
void StringType::reflect(rt::ClassBuilder<StringType>& c) {
    c.name("String").factory(&newString, 1).valueTest(&holds).staticMethod("fromCharCode", &fromCharCode);
}
template <>
void ArrayType::reflect(rt::ClassBuilder<ArrayType>& c) {
    c.name("Array").factory(&newArray, 0).valueTest(&holds);
}
template <>
void StringMapType::reflect(rt::ClassBuilder<StringMapType>& c) {
    c.name("StringMap").factory(&newStringMap, 0).valueTest(&holds);
}
template <>
void IntMapType::reflect(rt::ClassBuilder<IntMapType>& c) {
    c.name("IntMap").factory(&newIntMap, 0).valueTest(&holds);
}

// A kind added to the enum needs its own holds and reflect specializations and a line here.
void registerValueTypes() {
    rt::registerClass<IntType>();
    rt::registerClass<FloatType>();
    rt::registerClass<BoolType>();
    rt::registerClass<StringType>();
    rt::registerClass<ArrayType>();
    rt::registerClass<StringMapType>();
    rt::registerClass<IntMapType>();
}

}  // namespace quonda::eventscript
