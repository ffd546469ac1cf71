#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"
#include "script/Parser.h"

namespace rt {
class StringMap;
}

namespace script {

// The parser as scripts reach it (registered as script.Parser): every field readable and
// writable by name and every operation callable by name, on the script form of trees, types
// and tokens (see TreeValues and TreeReader). A syntax error reaches the script as a
// script.Error value.
//
// The operator tables and the preprocessor's names are script maps that scripts change in
// place; each operation called by name takes them over before it runs. The other tables
// (character classes, put-back tokens, preprocessor frames) are copied when read and replaced
// when written.
class ParserObj : public rt::RefObj, public Parser {
    RT_CLASS(ParserObj)
public:
    ParserObj();

    rt::Ref<rt::StringMap> opPriorityMap;
    rt::Ref<rt::StringMap> opRightAssocMap;
    rt::Ref<rt::StringMap> unopsMap;
    rt::Ref<rt::StringMap> preprocValuesMap;

    // ---- frame ------------------------------------------------------------------------------
    void errorValue(rt::Dynamic err, int32_t pmin, int32_t pmax);
    void invalidCharValue(int32_t c);
    void initParserValue(rt::Dynamic origin);
    rt::Dynamic parseStringValue(rt::String s, rt::Dynamic origin);
    void unexpectedValue(rt::Dynamic tk);
    void pushValue(rt::Dynamic tk);
    void ensureValue(rt::Dynamic tk);
    void ensureTokenValue(rt::Dynamic tk);
    bool maybeValue(rt::Dynamic tk);
    rt::String getIdentValue();
    rt::Dynamic exprValue(rt::Dynamic e);
    int32_t pminValue(rt::Dynamic e);
    int32_t pmaxValue(rt::Dynamic e);
    rt::Dynamic mkValue(rt::Dynamic e, rt::Dynamic pmin, rt::Dynamic pmax);

    // ---- expressions and statements -------------------------------------------------------
    bool isBlockValue(rt::Dynamic e);
    void parseFullExprValue(rt::Dynamic exprs);
    rt::Dynamic parseObjectValue(int32_t p1);
    rt::Dynamic parseExprValue();
    rt::Dynamic parseLambdaValue(rt::Dynamic args, int32_t pmin);
    rt::Dynamic parseMetaArgsValue();
    rt::Dynamic mapComprValue(rt::String tmp, rt::Dynamic e);
    rt::Dynamic makeUnopValue(rt::String op, rt::Dynamic e);
    rt::Dynamic makeBinopValue(rt::String op, rt::Dynamic e1, rt::Dynamic e);
    rt::Dynamic parseStructureValue(rt::String id);
    rt::Dynamic parseExprNextValue(rt::Dynamic e1);
    rt::Dynamic parseFunctionArgsValue();
    rt::Dynamic parseFunctionDeclValue();
    rt::Dynamic parseExprListValue(rt::Dynamic etk);

    // ---- types and modules ----------------------------------------------------------------
    rt::Dynamic parsePathValue();
    rt::Dynamic parseTypeValue();
    rt::Dynamic parseTypeNextValue(rt::Dynamic t);
    rt::Dynamic parseModuleValue(rt::String content, rt::Dynamic origin);
    rt::Dynamic parseMetadataValue();
    rt::Dynamic parseParamsValue();
    rt::Dynamic parseModuleDeclValue();
    rt::Dynamic parseFieldValue();

    // ---- lexer and preprocessor -----------------------------------------------------------
    int32_t readCharValue();
    rt::Dynamic readCharsValue(int32_t n);
    rt::String readStringValue(int32_t q);
    rt::Dynamic tokenValue();
    rt::Dynamic rawTokenValue();
    rt::Dynamic preprocValueValue(rt::String name);
    rt::Dynamic parsePreproCondValue();
    bool evalPreproCondValue(rt::Dynamic e);
    rt::Dynamic preprocessValue(rt::String name);
    void skipTokensValue();
    rt::Dynamic tokenCommentValue(rt::String op, int32_t c);
    rt::String constStringValue(rt::Dynamic c);
    rt::String tokenStringValue(rt::Dynamic t);

private:
    void takeOverTables();
    template <class F>
    decltype(auto) run(F f);
};

}  // namespace script
