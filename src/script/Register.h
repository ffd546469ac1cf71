#pragma once

#include <string_view>
#include <vector>

#include "runtime/Dynamic.h"

namespace rt {
class EnumInfo;
}

namespace script {

// Registers the script-visible kinds of the parser's vocabulary as enums: script.ExprDef,
// script.Const, script.CType, script.ModuleDecl, script.FieldKind, script.FieldAccess,
// script.ErrorDef and script.Token; and the classes script.Error, script.Tools, script.Parser
// and script.Printer. Safe to call more than once.
[[gnu::cold]] void registerClasses();

// The registered enums (registering them first when needed).
const rt::EnumInfo& exprDefEnum();
const rt::EnumInfo& constEnum();
const rt::EnumInfo& ctypeEnum();
const rt::EnumInfo& moduleDeclEnum();
const rt::EnumInfo& fieldKindEnum();
const rt::EnumInfo& fieldAccessEnum();
const rt::EnumInfo& errorDefEnum();
const rt::EnumInfo& tokenEnum();

// The one value of a kind without parameters (made on first use, then always the same).
rt::Dynamic sharedKind(const rt::EnumInfo& e, int index);
// A kind made by name with its parameters, as reflection makes it: a kind without parameters
// is its shared value. An unknown name or a wrong number of arguments is a script error.
rt::Dynamic createKind(const rt::EnumInfo& e, std::string_view name, std::vector<rt::Dynamic> args);

}  // namespace script
