/*
 * Makes the parser's kinds and classes known to the runtime and creates values of those kinds.
 * Each enum accessor registers its enum on the first call and returns the same reference
 * afterwards; registerClasses calls them all in one go. createKind looks a kind up by name, checks
 * the argument count and hands kinds without parameters to sharedKind, which keeps one value for
 * each.
 */
#include "script/Register.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "runtime/ClassBuilder.h"
#include "runtime/EnumInfo.h"
#include "runtime/ScriptException.h"
#include "script/Error.h"
#include "script/ErrorObj.h"
#include "script/Expr.h"
#include "script/ParserObj.h"
#include "script/PrinterObj.h"
#include "script/Token.h"
#include "script/Tools.h"

namespace script {

namespace {

// Kind names come from the tree's own tables, so the enums cannot drift from them.
template <class Kind, class NameOf>
std::vector<rt::EnumConstructor> constructors(int count, NameOf nameOf, std::initializer_list<int> paramCounts) {
    // The counts are matched by position: entry i is the number of parameters of kind i. The
    // iterator moves along unchecked, so the list needs at least count entries, in the order of
    // the enum.
    std::vector<rt::EnumConstructor> out;
    auto params = paramCounts.begin();
    for (int i = 0; i < count; ++i, ++params)
        out.push_back(rt::EnumConstructor{std::string(nameOf(static_cast<Kind>(i))), *params});
    return out;
}

const rt::EnumInfo& registered(const rt::EnumInfo* e) {
    // Takes a pointer only to turn it into a reference for the accessors' statics, so it must not
    // be null.
    return *e;
}

}  // namespace

const rt::EnumInfo& exprDefEnum() {
    // Initialising a local static happens once even when several threads arrive together, so the
    // enum is registered a single time. A new kind needs its parameter count added at the same
    // position.
    static const rt::EnumInfo& e = registered(rt::registerEnum(
        "script.ExprDef",
        constructors<ExprKind>(kExprKindCount, exprKindName,
                               {1, 1, 3, 1, 1, 2, 3, 3, 2, 3, 2, 3, 0, 0, 4, 1, 2, 1, 2, 1, 4, 1, 3, 3, 2, 3, 2})));
    return e;
}

const rt::EnumInfo& constEnum() {
    static const rt::EnumInfo& e = registered(
        rt::registerEnum("script.Const", constructors<ConstKind>(kConstKindCount, constKindName, {1, 1, 1})));
    return e;
}

const rt::EnumInfo& ctypeEnum() {
    static const rt::EnumInfo& e = registered(
        rt::registerEnum("script.CType", constructors<CTypeKind>(kCTypeKindCount, ctypeKindName, {2, 2, 1, 1, 1, 2})));
    return e;
}

const rt::EnumInfo& moduleDeclEnum() {
    static const rt::EnumInfo& e = registered(rt::registerEnum(
        "script.ModuleDecl", constructors<ModuleDeclKind>(kModuleDeclKindCount, moduleDeclKindName, {1, 2, 1, 1})));
    return e;
}

const rt::EnumInfo& fieldKindEnum() {
    static const rt::EnumInfo& e = registered(
        rt::registerEnum("script.FieldKind", constructors<FieldKind::Tag>(kFieldKindCount, fieldKindName, {1, 1})));
    return e;
}

const rt::EnumInfo& fieldAccessEnum() {
    static const rt::EnumInfo& e = registered(rt::registerEnum(
        "script.FieldAccess", constructors<FieldAccess>(kFieldAccessCount, fieldAccessName, {0, 0, 0, 0, 0, 0})));
    return e;
}

const rt::EnumInfo& errorDefEnum() {
    static const rt::EnumInfo& e = registered(rt::registerEnum(
        "script.ErrorDef", constructors<ErrorKind>(kErrorKindCount, errorKindName, {1, 1, 0, 0, 1, 1, 1, 1, 1, 1})));
    return e;
}

const rt::EnumInfo& tokenEnum() {
    static const rt::EnumInfo& e = registered(rt::registerEnum(
        "script.Token",
        constructors<TokenKind>(kTokenKindCount, tokenKindName, {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1})));
    return e;
}

rt::Dynamic sharedKind(const rt::EnumInfo& e, int index) {
    static std::mutex mutex;
    static std::unordered_map<const rt::EnumInfo*, std::vector<rt::Dynamic>> values;
    // Guards the map and the lists in it, and is held while create runs, so create must not come
    // back into this function.
    std::lock_guard<std::mutex> lock(mutex);
    auto& list = values[&e];
    // Sized on the first request for this enum, with null marking values not made yet.
    if (list.empty()) list.resize(e.constructors().size());
    // An index out of range, negative ones included since they turn into huge values, throws
    // instead of reading past the list.
    rt::Dynamic& v = list.at(static_cast<size_t>(index));
    if (v.isNull()) v = e.create(index);
    return v;
}

rt::Dynamic createKind(const rt::EnumInfo& e, std::string_view name, std::vector<rt::Dynamic> args) {
    int index = e.indexOf(name);
    // This check relies on throwError not returning, because the index is used for a lookup right
    // after it.
    if (index < 0) rt::throwError("Unknown constructor " + e.fullName() + "." + std::string(name));
    int expected = e.constructors()[static_cast<size_t>(index)].paramCount;
    if (static_cast<int>(args.size()) != expected)
        rt::throwError("Constructor " + e.fullName() + "." + std::string(name) + " takes " + std::to_string(expected) +
                       " arguments, got " + std::to_string(args.size()));
    // Must come after the count check: giving one argument to a kind that takes none is an error,
    // not the shared value.
    if (expected == 0) return sharedKind(e, index);
    return e.create(index, std::move(args));
}

void registerClasses() {
    rt::registerClass<ErrorObj>();
    rt::registerClass<Tools>();
    rt::registerClass<ParserObj>();
    rt::registerClass<PrinterObj>();
    // Called for the registration alone, with the returned references ignored. Calling again does
    // not register the enums a second time.
    exprDefEnum();
    constEnum();
    ctypeEnum();
    moduleDeclEnum();
    fieldKindEnum();
    fieldAccessEnum();
    errorDefEnum();
    tokenEnum();
}

}  // namespace script
