/*
 * Offers the parser to scripts as the class script.Parser. A typical binding turns script values
 * into native nodes and tokens with TreeReader, calls the native parser method inside run, and
 * turns the result back with TreeValues. The operator and preprocessor tables exist twice: scripts
 * see and change StringMaps, and run copies these into the native tables before the operation
 * starts, never the other way. Other parser state is bound directly, with the Conv specializations
 * translating character sets, put-back tokens and preprocessor frames. Parser state persists
 * between calls, so a script can drive the lexer and the grammar step by step.
 */
#include "script/ParserObj.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Convert.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/ErrorObj.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

// The per-parse tables as script values. They are declared before the binding templates are
// included so that the field bindings below find them.
namespace rt {

// Both directions copy. A script that changes an item of the array it was given changes that copy
// alone; the parser sees the change once the array is assigned back to the field.
template <>
struct Conv<std::array<bool, 256>> {
    // An array of Bool indexed by character code, as long as the highest code set.
    static Dynamic to(const std::array<bool, 256>& set) {
        // Trailing false entries are cut off: a set holding only codes 42 and 43 becomes 44 items,
        // and an empty set becomes an empty array.
        size_t size = set.size();
        while (size > 0 && !set[size - 1]) --size;
        std::vector<Dynamic> items(size, Dynamic(false));
        for (size_t i = 0; i < size; ++i) items[i] = Dynamic(set[i]);
        return Dynamic(makeArray(std::move(items)));
    }
    // Codes beyond a byte never occur in the text, so they are left out.
    static std::array<bool, 256> from(const Dynamic& v) {
        // Starts with every code off, so a shorter array leaves the remaining codes false and a
        // value that is no array gives an empty set.
        std::array<bool, 256> set{};
        if (auto* a = v.as<ArrayBase>()) {
            // Capped at 256 because the loop writes into a fixed table of that size without a
            // further check.
            int32_t n = std::min<int32_t>(a->length(), 256);
            for (int32_t i = 0; i < n; ++i) set[static_cast<size_t>(i)] = toBool(a->get(i));
        }
        return set;
    }
};

// The put-back tokens as records {t, min, max}, the one read next first.
template <>
struct Conv<std::vector<script::PushedToken>> {
    // The parser takes tokens from the back of its vector, so the walk is reversed: after putting
    // back a and then b the vector is [a, b], and scripts see [b, a].
    static Dynamic to(const std::vector<script::PushedToken>& tokens) {
        std::vector<Dynamic> items;
        for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
            auto r = make<AnonObj>();
            r->set("t", script::TreeValues::token(it->t));
            r->set("min", Dynamic(it->min));
            r->set("max", Dynamic(it->max));
            items.push_back(Dynamic(r));
        }
        return Dynamic(makeArray(std::move(items)));
    }
    static std::vector<script::PushedToken> from(const Dynamic& v) {
        std::vector<script::PushedToken> tokens;
        auto* a = v.as<ArrayBase>();
        // Counts down so that item 0, the token to be read next, is added last and ends up at the
        // back. For a length of 3 the indices are 2, 1, 0; a value that is no array counts as
        // length 0 and gives no tokens.
        for (int32_t i = a ? a->length() : 0; i-- > 0;) {
            Dynamic r = a->get(i);
            // By name: the saved state comes back from script code as anonymous records.
            tokens.push_back(script::PushedToken{script::TreeReader::token(readMember(r, "t", false)),
                                                 toInt(readMember(r, "min", false)),
                                                 toInt(readMember(r, "max", false))});
        }
        return tokens;
    }
};

// The open #if frames as records {r, done}, innermost last. Frames are told apart by
// identity, so frames made from script records get identities of their own.
template <>
struct Conv<std::vector<script::PreprocFrame>> {
    // The frame's id is left out of the record, so saving and restoring the stack keeps the flags
    // but not the identities.
    static Dynamic to(const std::vector<script::PreprocFrame>& frames) {
        std::vector<Dynamic> items;
        for (const auto& f : frames) {
            auto r = make<AnonObj>();
            r->set("r", Dynamic(f.r));
            r->set("done", Dynamic(f.done));
            items.push_back(Dynamic(r));
        }
        return Dynamic(makeArray(std::move(items)));
    }
    static std::vector<script::PreprocFrame> from(const Dynamic& v) {
        // One counter serves all parsers and is atomic, so frames made here do not share an id
        // even when several threads convert at once. Starting at 2^63 keeps these ids apart from
        // ids counted up from small numbers.
        static std::atomic<uint64_t> nextId{uint64_t{1} << 63};
        std::vector<script::PreprocFrame> frames;
        auto* a = v.as<ArrayBase>();
        for (int32_t i = 0; a && i < a->length(); ++i) {
            Dynamic r = a->get(i);
            // By name: the saved state comes back from script code as anonymous records.
            frames.push_back(script::PreprocFrame{toBool(readMember(r, "r", false)),
                                                  toBool(readMember(r, "done", false)), nextId.fetch_add(1)});
        }
        return frames;
    }
};

}  // namespace rt

#include "runtime/ClassBuilder.h"

namespace script {

namespace {

using rt::Dynamic;

// The tables of a new parser, entered in the order the parser enters them.
rt::Ref<rt::StringMap> priorityMap() {
    auto m = rt::make<rt::StringMap>();
    const auto& groups = binaryOperatorGroups();
    // The index of the group is the priority: operators of the first group get 0, those of the
    // third get 2. Moving a group therefore changes the priority of its operators and of those in
    // the groups it passes.
    for (size_t i = 0; i < groups.size(); ++i)
        for (const auto& op : groups[i]) m->set(rt::String(op), Dynamic(static_cast<int32_t>(i)));
    return m;
}

// Only the last group is entered, so the order of the groups matters here as well. The value true
// is a filler: takeOverTables looks at the keys alone.
rt::Ref<rt::StringMap> rightAssocMap() {
    auto m = rt::make<rt::StringMap>();
    for (const auto& op : binaryOperatorGroups().back()) m->set(rt::String(op), Dynamic(true));
    return m;
}

// The value sets "++" and "--" (true) apart from the other unary operators (false).
rt::Ref<rt::StringMap> unopMap() {
    auto m = rt::make<rt::StringMap>();
    for (const auto& op : unaryOperators()) m->set(rt::String(op), Dynamic(op == "++" || op == "--"));
    return m;
}

// Calls f for every key of the map with its value; a map that was replaced by null is empty.
template <class F>
void eachEntry(const rt::Ref<rt::StringMap>& m, F f) {
    if (!m) return;
    for (const rt::String& k : m->keys()) f(k.str(), m->get(k));
}

// Null becomes "script", and other values become their text, so the number 5 gives "5". The result
// is a string of its own; callers pass it as a temporary, which lives until the parser call it is
// an argument of has ended.
std::string originText(const Dynamic& origin) {
    return origin.isNull() ? std::string("script") : rt::toText(origin).str();
}

Dynamic texts(const std::vector<std::string>& list) {
    std::vector<Dynamic> items;
    for (const auto& s : list) items.push_back(Dynamic(std::string_view(s)));
    return Dynamic(rt::makeArray(std::move(items)));
}

// Keeps the order of the list. An empty list gives an empty array rather than null, and
// parseMetaArgsValue relies on that difference.
Dynamic exprs(const ExprList& list) {
    std::vector<Dynamic> items;
    for (const auto& e : list) items.push_back(TreeValues::expr(e.get()));
    return Dynamic(rt::makeArray(std::move(items)));
}

// By name: a syntax node is a script's anonymous record.
Dynamic nodeField(const Dynamic& e, std::string_view name) {
    // A null node is reported as a null reference before its member is looked up.
    if (e.isNull()) rt::nullObjectReference();
    return rt::readMember(e, name, false);
}

// For operations that need a real node: callers may dereference or move the result without
// checking it again. It is called before run, so a null argument stops the call while the parser's
// state is still untouched.
ExprPtr requiredExpr(const Dynamic& e) {
    ExprPtr x = TreeReader::expr(e);
    if (!x) rt::nullObjectReference();
    return x;
}

}  // namespace

// Fills the maps that scripts see. The native tables receive these contents through takeOverTables
// on the first call that goes through run. The preprocessor map starts empty.
ParserObj::ParserObj()
    : opPriorityMap(priorityMap()),
      opRightAssocMap(rightAssocMap()),
      unopsMap(unopMap()),
      preprocValuesMap(rt::make<rt::StringMap>()) {}

// What scripts did to the maps since the last call becomes what the parser works with.
void ParserObj::takeOverTables() {
    // Each table is emptied and rebuilt rather than merged, so a key that a script removed
    // disappears here too. A change made only in a native table lasts no longer than until the
    // next call.
    opPriority.clear();
    eachEntry(opPriorityMap, [this](std::string k, const Dynamic& v) {
        // An entry whose value is not a number is skipped, which leaves that operator without a
        // priority in the native table.
        if (v.isNumber()) opPriority[std::move(k)] = rt::toInt(v);
    });
    opRightAssoc.clear();
    // Being present is what counts: an operator entered with the value false is right-associative
    // as well. To undo it, a script has to remove the key.
    eachEntry(opRightAssocMap, [this](std::string k, const Dynamic&) { opRightAssoc[std::move(k)] = true; });
    unops.clear();
    eachEntry(unopsMap, [this](std::string k, const Dynamic& v) { unops[std::move(k)] = rt::toBool(v); });
    preprocesorValues.clear();
    eachEntry(preprocValuesMap, [this](std::string k, const Dynamic& v) {
        // The native side keeps only the names. A name set to null counts as not defined, while
        // one set to false or 0 is defined.
        if (!v.isNull()) preprocesorValues.insert(std::move(k));
    });
    refreshOrigin();
}

// Runs one operation for a script: with the script's tables, and with a syntax error turned
// into the script.Error value that scripts catch.
template <class F>
decltype(auto) ParserObj::run(F f) {
    // Done outside the try block, because only errors of the operation itself are to be
    // translated. It happens on each call, since a script may have changed or replaced a map in
    // between.
    takeOverTables();
    try {
        // The result is passed through with its exact type, so the same template serves operations
        // that return nothing.
        return f();
    } catch (const Error& e) {
        // Only Error is translated; other exceptions pass through unchanged. Nothing is rolled
        // back: input position, line and put-back tokens stay where the failure left them, which
        // matters to a script that catches the error and goes on with the same parser.
        rt::throwValue(Dynamic(ErrorObj::of(e)));
    }
}

// ---- frame ----------------------------------------------------------------------------------

void ParserObj::errorValue(Dynamic err, int32_t pmin, int32_t pmax) {
    ErrorDef kind = TreeValues::toErrorDef(err);
    // The native error call throws, and run turns that into the value the script catches, so an
    // error raised by a script arrives in the same form as one found by the parser.
    run([&] { error(std::move(kind), pmin, pmax); });
}

void ParserObj::invalidCharValue(int32_t c) {
    run([&] { invalidChar(c); });
}

void ParserObj::initParserValue(Dynamic origin) {
    run([&] { initParser(originText(origin)); });
}

Dynamic ParserObj::parseStringValue(rt::String s, Dynamic origin) {
    // The view into s stays valid for the whole parse because s is a parameter held by this
    // function. The tree is converted within the same expression, while the temporary pointer
    // still owns it.
    return run([&] { return TreeValues::expr(parseString(s.view(), originText(origin)).get()); });
}

void ParserObj::unexpectedValue(Dynamic tk) {
    Token t = TreeReader::token(tk);
    run([&] { unexpected(t); });
}

void ParserObj::pushValue(Dynamic tk) {
    Token t = TreeReader::token(tk);
    // The token joins the parser's own put-back tokens and is the next one that token() returns,
    // ahead of anything still in the text.
    run([&] { push(std::move(t)); });
}

void ParserObj::ensureValue(Dynamic tk) {
    Token t = TreeReader::token(tk);
    // Only the kind is handed on, so a text or value carried by the script's token plays no part
    // in the check. ensureTokenValue passes the whole token and is the one to use for a particular
    // operator or name.
    run([&] { ensure(t.kind); });
}

void ParserObj::ensureTokenValue(Dynamic tk) {
    Token t = TreeReader::token(tk);
    run([&] { ensureToken(t); });
}

bool ParserObj::maybeValue(Dynamic tk) {
    Token t = TreeReader::token(tk);
    return run([&] { return maybe(t); });
}

rt::String ParserObj::getIdentValue() {
    return run([&] { return rt::String(getIdent()); });
}

Dynamic ParserObj::exprValue(Dynamic e) {
    // By name: a syntax node is a script's anonymous record.
    return nodeField(e, "e");
}

int32_t ParserObj::pminValue(Dynamic e) {
    return rt::toInt(nodeField(e, "pmin"));
}

int32_t ParserObj::pmaxValue(Dynamic e) {
    return rt::toInt(nodeField(e, "pmax"));
}

// Builds the record that Parser::node would make natively, with the same position, origin and
// line. It does not go through run, so it has to refresh the origin itself. A null expression
// gives null instead of an empty node.
Dynamic ParserObj::mkValue(Dynamic e, Dynamic pmin, Dynamic pmax) {
    if (e.isNull()) return Dynamic();
    refreshOrigin();
    auto node = rt::make<rt::AnonObj>();
    node->set("e", e);
    // Only null selects the current token's bounds; 0 is a real position and is kept.
    node->set("pmin", pmin.isNull() ? Dynamic(tokenMin) : Dynamic(rt::toInt(pmin)));
    node->set("pmax", pmax.isNull() ? Dynamic(tokenMax) : Dynamic(rt::toInt(pmax)));
    node->set("origin", Dynamic(std::string_view(origin)));
    // This is the line the lexer has reached by now, so for an expression spread over several
    // lines it need not be the one it started on.
    node->set("line", Dynamic(line));
    return Dynamic(node);
}

// ---- expressions and statements -------------------------------------------------------------

bool ParserObj::isBlockValue(Dynamic e) {
    ExprPtr x = TreeReader::expr(e);
    return isBlock(x.get());
}

void ParserObj::parseFullExprValue(Dynamic list) {
    rt::Ref<rt::ArrayBase> out = list.asRef<rt::ArrayBase>();
    // Null and a value that is no array raise different errors. Both are raised before parsing
    // starts, so a wrong argument consumes no input.
    if (!out) list.isNull() ? rt::nullObjectReference() : rt::invalidCast();
    // Parsed into a local list first, so a syntax error leaves the script's array as it was.
    ExprList parsed;
    run([&] { parseFullExpr(parsed); });
    // Writes at the current length, so the new expressions go after existing items: with 2 items
    // present the first lands at index 2.
    for (const auto& e : parsed) out->set(out->length(), TreeValues::expr(e.get()));
}

Dynamic ParserObj::parseObjectValue(int32_t p1) {
    return run([&] { return TreeValues::expr(parseObject(p1).get()); });
}

Dynamic ParserObj::parseExprValue() {
    return run([&] { return TreeValues::expr(parseExpr().get()); });
}

Dynamic ParserObj::parseLambdaValue(Dynamic args, int32_t pmin) {
    // The arguments are read before run starts and are held by a shared pointer, which is then
    // handed over to the parser.
    auto list = std::make_shared<FunctionArgs>(TreeReader::functionArgs(args));
    return run([&] { return TreeValues::expr(parseLambda(std::move(list), pmin).get()); });
}

Dynamic ParserObj::parseMetaArgsValue() {
    return run([&] {
        std::optional<ExprList> args = parseMetaArgs();
        // A missing argument list becomes null and a present but empty one becomes an empty array,
        // so scripts can tell the two apart.
        return args ? exprs(*args) : Dynamic();
    });
}

Dynamic ParserObj::mapComprValue(rt::String tmp, Dynamic e) {
    ExprPtr x = requiredExpr(e);
    return run([&] { return TreeValues::expr(mapCompr(tmp.str(), x).get()); });
}

Dynamic ParserObj::makeUnopValue(rt::String op, Dynamic e) {
    ExprPtr x = requiredExpr(e);
    return run([&] { return TreeValues::expr(makeUnop(op.str(), std::move(x)).get()); });
}

Dynamic ParserObj::makeBinopValue(rt::String op, Dynamic e1, Dynamic e) {
    // Both operands are checked, left before right, before the parser is entered, so a null on
    // either side never reaches makeBinop.
    ExprPtr left = requiredExpr(e1);
    ExprPtr right = requiredExpr(e);
    return run([&] { return TreeValues::expr(makeBinop(op.str(), std::move(left), std::move(right)).get()); });
}

Dynamic ParserObj::parseStructureValue(rt::String id) {
    return run([&] { return TreeValues::expr(parseStructure(id.str()).get()); });
}

Dynamic ParserObj::parseExprNextValue(Dynamic e1) {
    ExprPtr x = requiredExpr(e1);
    return run([&] { return TreeValues::expr(parseExprNext(std::move(x)).get()); });
}

Dynamic ParserObj::parseFunctionArgsValue() {
    // The temporary pointer returned by the parser keeps the arguments alive until their
    // conversion is complete.
    return run([&] { return TreeValues::functionArgs(*parseFunctionArgs()); });
}

Dynamic ParserObj::parseFunctionDeclValue() {
    return run([&] {
        ParsedFunction f = parseFunctionDecl();
        // Scripts get the three parts under the names args, ret and body, converted while f still
        // owns the native trees.
        auto r = rt::make<rt::AnonObj>();
        r->set("args", TreeValues::functionArgs(*f.args));
        r->set("ret", TreeValues::type(f.ret.get()));
        r->set("body", TreeValues::expr(f.body.get()));
        return Dynamic(r);
    });
}

Dynamic ParserObj::parseExprListValue(Dynamic etk) {
    Token t = TreeReader::token(etk);
    return run([&] { return exprs(parseExprList(t.kind)); });
}

// ---- types and modules ----------------------------------------------------------------------

Dynamic ParserObj::parsePathValue() {
    return run([&] { return texts(parsePath()); });
}

Dynamic ParserObj::parseTypeValue() {
    return run([&] { return TreeValues::type(parseType().get()); });
}

Dynamic ParserObj::parseTypeNextValue(Dynamic t) {
    CTypePtr x = TreeReader::type(t);
    // The same rule as in requiredExpr, for types: parseTypeNext continues a type that was already
    // read, so there has to be one.
    if (!x) rt::nullObjectReference();
    return run([&] { return TreeValues::type(parseTypeNext(std::move(x)).get()); });
}

Dynamic ParserObj::parseModuleValue(rt::String content, Dynamic origin) {
    // The module parser switches types and metadata on for good; so do the script's view.
    return run([&] {
        // The whole text is parsed before anything is converted, so a syntax error late in the
        // module gives the script an error and no partial list.
        std::vector<ModuleDecl> decls = parseModule(content.view(), originText(origin));
        std::vector<Dynamic> items;
        for (const auto& d : decls) items.push_back(TreeValues::moduleDecl(d));
        return Dynamic(rt::makeArray(std::move(items)));
    });
}

Dynamic ParserObj::parseMetadataValue() {
    return run([&] { return TreeValues::metaList(parseMetadata()); });
}

Dynamic ParserObj::parseParamsValue() {
    return run([&] {
        parseParams();
        // The native method returns nothing, so a script gets an empty record. A "<" as the next
        // token ends in an error instead.
        return Dynamic(rt::make<rt::AnonObj>());
    });
}

Dynamic ParserObj::parseModuleDeclValue() {
    return run([&] { return TreeValues::moduleDecl(parseModuleDecl()); });
}

Dynamic ParserObj::parseFieldValue() {
    return run([&] { return TreeValues::fieldDecl(parseField()); });
}

// ---- lexer and preprocessor -----------------------------------------------------------------

int32_t ParserObj::readCharValue() {
    // Returns the character code, or 0 at the end of the text. Even there readPos moves on by one
    // while input_at stays.
    return run([&] { return readChar(); });
}

Dynamic ParserObj::readCharsValue(int32_t n) {
    // The native readChars answers a negative count and a text that is too short in the same way.
    // The check here makes the first an error, so null means only that fewer than n characters
    // were left, as with n = 4 and 3 remaining. In that case both positions have still moved on by
    // n.
    if (n < 0) rt::throwError("Negative count: " + std::to_string(n));
    return run([&] {
        std::optional<std::string> s = readChars(n);
        return s ? Dynamic(std::string_view(*s)) : Dynamic();
    });
}

rt::String ParserObj::readStringValue(int32_t q) {
    // The opening quote must already have been read; q is the code of the quote that closes the
    // string, such as 34 for a double quote.
    return run([&] { return rt::String(readString(q)); });
}

Dynamic ParserObj::tokenValue() {
    return run([&] { return TreeValues::token(token()); });
}

Dynamic ParserObj::rawTokenValue() {
    // Enters the lexer directly: unlike tokenValue it does not look at put-back tokens first, and
    // it goes without the position bookkeeping that lexToken does around the same call.
    return run([&] { return TreeValues::token(_token()); });
}

Dynamic ParserObj::preprocValueValue(rt::String name) {
    // Asks the script's map, because the native table holds names without their values. A map
    // replaced by null answers null.
    return preprocValuesMap ? preprocValuesMap->get(name) : Dynamic();
}

Dynamic ParserObj::parsePreproCondValue() {
    return run([&] { return TreeValues::expr(parsePreproCond().get()); });
}

bool ParserObj::evalPreproCondValue(Dynamic e) {
    ExprPtr x = requiredExpr(e);
    // The condition is passed by reference, which is why requiredExpr has to rule out null first.
    return run([&] { return evalPreproCond(*x); });
}

Dynamic ParserObj::preprocessValue(rt::String name) {
    return run([&] { return TreeValues::token(preprocess(name.str())); });
}

void ParserObj::skipTokensValue() {
    run([&] { skipTokens(); });
}

Dynamic ParserObj::tokenCommentValue(rt::String op, int32_t c) {
    // c is the character that follows op. With "//" the rest of the line is skipped and the next
    // token returned; with "/" and c = 97 the result is the operator "/", and 97 is kept as the
    // first character of the next token.
    return run([&] { return TreeValues::token(tokenComment(op.str(), c)); });
}

rt::String ParserObj::constStringValue(Dynamic c) {
    // Works on the converted constant without going through run, so changes to the script's maps
    // are not taken over by this call.
    return rt::String(constString(TreeReader::constant(c)));
}

rt::String ParserObj::tokenStringValue(Dynamic t) {
    return rt::String(tokenString(TreeReader::token(t)));
}

// The four table names are bound to the script maps and not to the native tables of the same
// names: run empties and refills those, so changes made there would be lost. Names in quotes are
// what scripts use and may differ from the member, as "char" does for ch. Methods that take or
// return nodes or tokens are bound through their Value wrappers, which also translate syntax
// errors where they use run.
void ParserObj::reflect(rt::ClassBuilder<ParserObj>& c) {
    c.name("script.Parser")
        .ctor<>()
        .field("line", &Parser::line)
        .field("opChars", &Parser::opChars)
        .field("identChars", &Parser::identChars)
        .field("opPriority", &ParserObj::opPriorityMap)
        .field("opRightAssoc", &ParserObj::opRightAssocMap)
        .field("unops", &ParserObj::unopsMap)
        .field("preprocesorValues", &ParserObj::preprocValuesMap)
        .field("allowJSON", &Parser::allowJSON)
        .field("allowTypes", &Parser::allowTypes)
        .field("allowMetadata", &Parser::allowMetadata)
        .field("input", &Parser::input)
        .field("input_at", &Parser::input_at)
        .field("char", &Parser::ch)
        .field("ops", &Parser::ops)
        .field("idents", &Parser::idents)
        .field("uid", &Parser::uid)
        .field("origin", &Parser::origin)
        .field("readPos", &Parser::readPos)
        .field("tokenMin", &Parser::tokenMin)
        .field("tokenMax", &Parser::tokenMax)
        .field("oldTokenMin", &Parser::oldTokenMin)
        .field("oldTokenMax", &Parser::oldTokenMax)
        .field("tokens", &Parser::tokens)
        .field("preprocStack", &Parser::preprocStack)
        .method("error", &ParserObj::errorValue)
        .method("invalidChar", &ParserObj::invalidCharValue)
        .method("initParser", &ParserObj::initParserValue)
        .method("parseString", &ParserObj::parseStringValue)
        .method("unexpected", &ParserObj::unexpectedValue)
        .method("push", &ParserObj::pushValue)
        .method("ensure", &ParserObj::ensureValue)
        .method("ensureToken", &ParserObj::ensureTokenValue)
        .method("maybe", &ParserObj::maybeValue)
        .method("getIdent", &ParserObj::getIdentValue)
        .method("expr", &ParserObj::exprValue)
        .method("pmin", &ParserObj::pminValue)
        .method("pmax", &ParserObj::pmaxValue)
        .method("mk", &ParserObj::mkValue)
        .method("isBlock", &ParserObj::isBlockValue)
        .method("parseFullExpr", &ParserObj::parseFullExprValue)
        .method("parseObject", &ParserObj::parseObjectValue)
        .method("parseExpr", &ParserObj::parseExprValue)
        .method("parseLambda", &ParserObj::parseLambdaValue)
        .method("parseMetaArgs", &ParserObj::parseMetaArgsValue)
        .method("mapCompr", &ParserObj::mapComprValue)
        .method("makeUnop", &ParserObj::makeUnopValue)
        .method("makeBinop", &ParserObj::makeBinopValue)
        .method("parseStructure", &ParserObj::parseStructureValue)
        .method("parseExprNext", &ParserObj::parseExprNextValue)
        .method("parseFunctionArgs", &ParserObj::parseFunctionArgsValue)
        .method("parseFunctionDecl", &ParserObj::parseFunctionDeclValue)
        .method("parsePath", &ParserObj::parsePathValue)
        .method("parseType", &ParserObj::parseTypeValue)
        .method("parseTypeNext", &ParserObj::parseTypeNextValue)
        .method("parseExprList", &ParserObj::parseExprListValue)
        .method("parseModule", &ParserObj::parseModuleValue)
        .method("parseMetadata", &ParserObj::parseMetadataValue)
        .method("parseParams", &ParserObj::parseParamsValue)
        .method("parseModuleDecl", &ParserObj::parseModuleDeclValue)
        .method("parseField", &ParserObj::parseFieldValue)
        .method("readChar", &ParserObj::readCharValue)
        .method("readChars", &ParserObj::readCharsValue)
        .method("readString", &ParserObj::readStringValue)
        .method("token", &ParserObj::tokenValue)
        .method("_token", &ParserObj::rawTokenValue)
        .method("preprocValue", &ParserObj::preprocValueValue)
        .method("parsePreproCond", &ParserObj::parsePreproCondValue)
        .method("evalPreproCond", &ParserObj::evalPreproCondValue)
        .method("preprocess", &ParserObj::preprocessValue)
        .method("skipTokens", &ParserObj::skipTokensValue)
        .method("tokenComment", &ParserObj::tokenCommentValue)
        .method("constString", &ParserObj::constStringValue)
        .method("tokenString", &ParserObj::tokenStringValue);
}

}  // namespace script
