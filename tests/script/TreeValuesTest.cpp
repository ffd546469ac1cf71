/*
 * Checks how parsed trees, types, errors, tokens and declarations look once converted to runtime
 * values. A node becomes a record holding its position and, under "e", an enum value for its kind,
 * whose parameters hold the children. The first tests pin the registered enums and createKind, the
 * later ones the results of TreeValues, including which values are shared, how absent parts appear
 * and what happens at the depth limit. Tests that look enums up in the registry call
 * registerClasses first.
 */
#include <gtest/gtest.h>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassRegistry.h"
#include "runtime/EnumInfo.h"
#include "runtime/EnumValue.h"
#include "runtime/ScriptException.h"
#include "script/Parser.h"
#include "script/Register.h"
#include "script/TreeValues.h"

namespace script {
namespace {

using rt::Dynamic;

// Expects a node record and dereferences its "e" without a check. The result is a reference, so
// tests can compare addresses to see whether two nodes share one kind value.
const rt::EnumValue& nodeKindOf(const Dynamic& node) {
    return *node.as<rt::AnonObj>()->get("e").as<rt::EnumValue>();
}

// Starts from the enum value itself, where nodeKindOf starts from the record around it.
Dynamic param(const Dynamic& enumValue, size_t i) {
    return enumValue.as<rt::EnumValue>()->params().at(i);
}

TEST(TreeValues, KindsAreRegisteredAsEnums) {
    registerClasses();
    // The second call checks that registering again is harmless, which matters because several
    // tests in the same process do it.
    registerClasses();
    struct Case {
        const char* name;
        size_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"script.ExprDef", 27, "EConst", "ECheckType"},     {"script.Const", 3, "CInt", "CString"},
        {"script.CType", 6, "CTPath", "CTNamed"},           {"script.ModuleDecl", 4, "DPackage", "DTypedef"},
        {"script.FieldKind", 2, "KFunction", "KVar"},       {"script.FieldAccess", 6, "APublic", "AMacro"},
        {"script.ErrorDef", 10, "EInvalidChar", "ECustom"}, {"script.Token", 17, "TEof", "TPrepro"},
    };
    for (const auto& c : cases) {
        const rt::EnumInfo* e = rt::ClassRegistry::findEnum(c.name);
        // The two ASSERTs stop the test before a null enum is dereferenced or front and back are
        // taken from an empty list.
        ASSERT_NE(e, nullptr) << c.name;
        ASSERT_EQ(e->constructors().size(), c.count) << c.name;
        EXPECT_EQ(e->constructors().front().name, c.first);
        EXPECT_EQ(e->constructors().back().name, c.last);
    }
    const rt::EnumInfo* def = rt::ClassRegistry::findEnum("script.ExprDef");
    // A constructor's index is also its position in constructors(), so the result of indexOf can
    // be used as a subscript after the cast.
    EXPECT_EQ(def->constructors()[static_cast<size_t>(def->indexOf("EFunction"))].paramCount, 4);
    EXPECT_EQ(def->constructors()[static_cast<size_t>(def->indexOf("EBreak"))].paramCount, 0);
}

// Scripts build and read kinds by name, index and parameter position, so every constructor is
// pinned: the parameter counts are kept by hand beside the kind tables and could drift.
TEST(TreeValues, EveryConstructorHasItsIndexAndParameterCount) {
    registerClasses();
    struct Case {
        const char* name;
        const char* constructors;  // "Name/count" in index order
    };
    // Adding, moving or removing a constructor, or changing its parameters, means editing its row
    // here. The order matters as much as the names, since it fixes the indices.
    const Case cases[] = {
        {"script.ExprDef",
         "EConst/1 EIdent/1 EVar/3 EParent/1 EBlock/1 EField/2 EBinop/3 EUnop/3 ECall/2 EIf/3 EWhile/2 EFor/3 "
         "EBreak/0 EContinue/0 EFunction/4 EReturn/1 EArray/2 EArrayDecl/1 ENew/2 EThrow/1 ETry/4 EObject/1 "
         "ETernary/3 ESwitch/3 EDoWhile/2 EMeta/3 ECheckType/2"},
        {"script.Const", "CInt/1 CFloat/1 CString/1"},
        {"script.CType", "CTPath/2 CTFun/2 CTAnon/1 CTParent/1 CTOpt/1 CTNamed/2"},
        {"script.ModuleDecl", "DPackage/1 DImport/2 DClass/1 DTypedef/1"},
        {"script.FieldKind", "KFunction/1 KVar/1"},
        {"script.FieldAccess", "APublic/0 APrivate/0 AInline/0 AOverride/0 AStatic/0 AMacro/0"},
        {"script.ErrorDef",
         "EInvalidChar/1 EUnexpected/1 EUnterminatedString/0 EUnterminatedComment/0 EInvalidPreprocessor/1 "
         "EUnknownVariable/1 EInvalidIterator/1 EInvalidOp/1 EInvalidAccess/1 ECustom/1"},
        {"script.Token",
         "TEof/0 TConst/1 TId/1 TOp/1 TPOpen/0 TPClose/0 TBrOpen/0 TBrClose/0 TDot/0 TComma/0 TSemicolon/0 "
         "TBkOpen/0 TBkClose/0 TQuestion/0 TDoubleDot/0 TMeta/1 TPrepro/1"},
    };
    for (const auto& c : cases) {
        const rt::EnumInfo* e = rt::ClassRegistry::findEnum(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        // The actual list is built in the table's own format and compared as one string, so a
        // failure prints both lists in full.
        std::string actual;
        for (const auto& ctor : e->constructors())
            actual += (actual.empty() ? "" : " ") + ctor.name + "/" + std::to_string(ctor.paramCount);
        EXPECT_EQ(actual, c.constructors) << c.name;
    }
}

TEST(TreeValues, KindsMadeByName) {
    registerClasses();
    // A kind without parameters is one value, also the one the tree conversion uses.
    Dynamic b1 = createKind(exprDefEnum(), "EBreak", {});
    // asObject compares identity, not content: both calls must return the very same object.
    EXPECT_EQ(b1.asObject(), createKind(exprDefEnum(), "EBreak", {}).asObject());
    EXPECT_EQ(&nodeKindOf(TreeValues::expr(Parser().parseString("break").get())), b1.asObject());
    EXPECT_EQ(createKind(fieldAccessEnum(), "AStatic", {}).asObject(),
              createKind(fieldAccessEnum(), "AStatic", {}).asObject());

    // Null operands are enough here, because createKind is only asked to accept three arguments
    // and keep them in order.
    Dynamic binop = createKind(exprDefEnum(), "EBinop", {Dynamic(std::string_view("+")), Dynamic(), Dynamic()});
    // Indices count from zero: EConst is 0, EIdent 1, and so on through EField at 5, which makes
    // EBinop 6.
    EXPECT_EQ(binop.as<rt::EnumValue>()->index(), 6);
    EXPECT_EQ(param(binop, 0).stringView(), "+");

    // Returns the message of the script exception, or "no error" if the call succeeds. Other
    // exception types are not caught and fail the test.
    auto errorOf = [](const rt::EnumInfo& e, const char* name, std::vector<Dynamic> args) -> std::string {
        try {
            createKind(e, name, std::move(args));
        } catch (const rt::ScriptException& x) {
            return x.what();
        }
        return "no error";
    };
    EXPECT_EQ(errorOf(exprDefEnum(), "EFoo", {}), "Unknown constructor script.ExprDef.EFoo");
    EXPECT_EQ(errorOf(exprDefEnum(), "EBinop", {Dynamic(), Dynamic()}),
              "Constructor script.ExprDef.EBinop takes 3 arguments, got 2");
    // A constructor without parameters checks its count as well, so a surplus argument is an error
    // and is not ignored.
    EXPECT_EQ(errorOf(errorDefEnum(), "EUnterminatedString", {Dynamic()}),
              "Constructor script.ErrorDef.EUnterminatedString takes 0 arguments, got 1");
}

TEST(TreeValues, NodesBecomeRecordsWithEnumKinds) {
    Parser p;
    ExprPtr tree = p.parseString("a + 1", "o");
    Dynamic v = TreeValues::expr(tree.get());
    auto* record = v.as<rt::AnonObj>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->get("pmin").asInt(), 0);
    // pmax is the index of the last character, not one past it: in "a + 1" the 1 stands at index
    // 4.
    EXPECT_EQ(record->get("pmax").asInt(), 4);
    EXPECT_EQ(record->get("origin").stringView(), "o");
    EXPECT_EQ(record->get("line").asInt(), 1);
    const rt::EnumValue& k = nodeKindOf(v);
    EXPECT_EQ(k.constructorName(), "EBinop");
    EXPECT_EQ(k.index(), 6);
    // The parameters of EBinop are the operator, then the left and the right operand; both
    // operands are node records again.
    EXPECT_EQ(k.params()[0].stringView(), "+");
    EXPECT_EQ(nodeKindOf(k.params()[1]).constructorName(), "EIdent");
    const rt::EnumValue& one = nodeKindOf(k.params()[2]);
    // A constant is wrapped twice: the node's kind is EConst, its parameter is a CInt value, and
    // that value's parameter is the number 1.
    EXPECT_EQ(param(one.params()[0], 0).asInt(), 1);
    EXPECT_EQ(one.params()[0].as<rt::EnumValue>()->constructorName(), "CInt");
}

TEST(TreeValues, SharedValuesAndAbsentParts) {
    Parser p;
    p.allowMetadata = true;
    Dynamic b1 = TreeValues::expr(p.parseString("break").get());
    Dynamic b2 = TreeValues::expr(p.parseString("break").get());
    EXPECT_EQ(nodeKindOf(b1).params().size(), 0u);
    // Two separate parses give the same EBreak object. This works because the position lives on
    // the record around the kind, not in the kind.
    EXPECT_EQ(&nodeKindOf(b1), &nodeKindOf(b2));

    // An argument written bare has only its name.
    Dynamic f = TreeValues::expr(p.parseString("function(a, ?b) {}").get());
    auto* args = nodeKindOf(f).params()[0].as<rt::ArrayObj>();
    ASSERT_EQ(args->items.size(), 2u);
    // One field means that opt, type and default are left out of the record, not stored as null.
    EXPECT_EQ(args->items[0].as<rt::AnonObj>()->fields().size(), 1u);
    EXPECT_TRUE(args->items[1].as<rt::AnonObj>()->get("opt").asBool());
    // Parameter 2 is null because this function has neither a name nor a return type.
    EXPECT_TRUE(nodeKindOf(f).params()[2].isNull());

    // Metadata without parentheses has null arguments, with empty ones an empty array.
    EXPECT_TRUE(nodeKindOf(TreeValues::expr(p.parseString("@m x").get())).params()[1].isNull());
    Dynamic withEmpty = TreeValues::expr(p.parseString("@m() x").get());
    auto* empty = nodeKindOf(withEmpty).params()[1].as<rt::ArrayObj>();
    // A non-null pointer shows that the array exists; the next check shows that it is empty.
    // Together they separate @m() from @m.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->items.empty());

    // Type parameters follow the same rule as metadata arguments: nullopt becomes null, and an
    // empty vector becomes an empty array.
    Dynamic plain = TreeValues::type(CType::makePath({"Int"}, std::nullopt).get());
    EXPECT_TRUE(param(plain, 1).isNull());
    Dynamic none = TreeValues::type(CType::makePath({"A"}, std::vector<CTypePtr>{}).get());
    EXPECT_NE(param(none, 1).as<rt::ArrayObj>(), nullptr);

    // Error kinds and tokens without parameters are shared as well, while invalidChar carries the
    // character code it was given.
    EXPECT_EQ(TreeValues::errorDef(ErrorDef::unterminatedString()).asObject(),
              TreeValues::errorDef(ErrorDef::unterminatedString()).asObject());
    EXPECT_EQ(param(TreeValues::errorDef(ErrorDef::invalidChar(36)), 0).asInt(), 36);
    EXPECT_EQ(TreeValues::token(Token(TokenKind::TComma)).asObject(),
              TreeValues::token(Token(TokenKind::TComma)).asObject());
}

TEST(TreeValues, Modules) {
    Parser p;
    auto decls = p.parseModule("import a.b; class A { static function f() {} }");
    Dynamic imp = TreeValues::moduleDecl(decls[0]);
    EXPECT_EQ(imp.as<rt::EnumValue>()->constructorName(), "DImport");
    // The flag must be a real Bool, so a plain import holds false and not null; the value is read
    // only after its type is checked.
    EXPECT_TRUE(param(imp, 1).isBool());
    EXPECT_FALSE(param(imp, 1).asBool());
    Dynamic cls = TreeValues::moduleDecl(decls[1]);
    auto* record = param(cls, 0).as<rt::AnonObj>();
    EXPECT_EQ(record->get("name").stringView(), "A");
    // Walks from the class record to its array of fields and takes the first, the static function
    // f.
    auto* field = record->get("fields").as<rt::ArrayObj>()->items.at(0).as<rt::AnonObj>();
    EXPECT_EQ(field->get("kind").as<rt::EnumValue>()->constructorName(), "KFunction");
    EXPECT_EQ(field->get("access").as<rt::ArrayObj>()->items.at(0).as<rt::EnumValue>()->constructorName(), "AStatic");
}

TEST(TreeValues, TooDeepATreeIsAScriptError) {
    std::string src = "a";
    // Each " + a" nests the tree one level deeper, so ten more than kMaxDepth goes past the limit.
    // The parse stands outside the try block, so the parser itself has to accept this depth.
    for (int i = 0; i < TreeValues::kMaxDepth + 10; ++i) src += " + a";
    ExprPtr tree = Parser().parseString(src);
    try {
        TreeValues::expr(tree.get());
        // Reached only if the conversion returns normally; without it the test would pass when
        // nothing is thrown.
        FAIL();
    } catch (const rt::ScriptException& e) {
        // The number is spelled out here while the loop follows kMaxDepth, so changing the limit
        // means changing this text too.
        EXPECT_STREQ(e.what(), "Nesting too deep (limit 500 levels)");
    }
}

}  // namespace
}  // namespace script
