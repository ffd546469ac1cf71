#pragma once

namespace rt {
class EnumInfo;
}

namespace script {

// Registers the script-visible kinds of the parser's vocabulary as enums: script.ExprDef,
// script.Const, script.CType, script.ModuleDecl, script.FieldKind, script.FieldAccess,
// script.ErrorDef and script.Token. Safe to call more than once.
void registerClasses();

// The registered enums (registering them first when needed).
const rt::EnumInfo& exprDefEnum();
const rt::EnumInfo& constEnum();
const rt::EnumInfo& ctypeEnum();
const rt::EnumInfo& moduleDeclEnum();
const rt::EnumInfo& fieldKindEnum();
const rt::EnumInfo& fieldAccessEnum();
const rt::EnumInfo& errorDefEnum();
const rt::EnumInfo& tokenEnum();

}  // namespace script
