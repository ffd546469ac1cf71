/*
 * Runs a parse from reset to cleanup and supplies token helpers for the grammar code. The string
 * entry points share one path: a guard is set up, startParse resets the state and checks the size,
 * the text becomes input, and parseInputEach reads top-level expressions until the end token. A
 * token read too far goes back through push, which also steps the token range back. Syntax errors
 * leave as exceptions, and the guard cleans up on that path too.
 */
#include "script/Parser.h"

#include <functional>

#include "runtime/Values.h"
#include "script/ParserNodes.h"

namespace script {

const std::vector<std::vector<std::string>>& binaryOperatorGroups() {
    static const std::vector<std::vector<std::string>> groups = {
        {"%"},           {"*", "/"},
        {"+", "-"},      {"<<", ">>", ">>>"},
        {"|", "&", "^"}, {"==", "!=", ">", "<", ">=", "<="},
        {"..."},         {"&&"},
        {"||"},          {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "|=", "&=", "^=", "=>"},
    };
    return groups;
}

const std::vector<std::string>& unaryOperators() {
    static const std::vector<std::string> ops = {"!", "++", "--", "-", "~"};
    return ops;
}

Parser::Parser()
    : opChars("+*/-=!><&|^%~"), identChars("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") {
    const auto& groups = binaryOperatorGroups();
    // A group's index is its priority: * gets 1 and + gets 2, so * binds tighter.
    for (size_t i = 0; i < groups.size(); ++i) {
        for (const auto& op : groups[i]) {
            opPriority[op] = static_cast<int32_t>(i);
            // Picks the assignment group by its index, so a group inserted before it has to move
            // this number too.
            if (i == 9) opRightAssoc[op] = true;
        }
    }
    for (const auto& op : unaryOperators()) unops[op] = (op == "++" || op == "--");
}

void Parser::initParser(std::string_view originName) {
    preprocStack.clear();
    origin = std::string(originName);
    originPtr_ = OriginRef::make(origin);
    readPos = tokenMin = oldTokenMin = tokenMax = oldTokenMax = 0;
    tokens.clear();
    // Drops any read-ahead character, which would otherwise be taken for part of the new text.
    ch = -1;
    ops.fill(false);
    idents.fill(false);
    uid = 0;
    // The cast keeps bytes above 127 from becoming a negative index where char is signed.
    for (char c : opChars) ops[static_cast<unsigned char>(c)] = true;
    for (char c : identChars) idents[static_cast<unsigned char>(c)] = true;
    nesting_ = 0;
    texts_.clear();
    plainArgs_.clear();
}

void Parser::endParse() noexcept {
    pool_.stop();
    texts_.clear();
    plainArgs_.clear();
}

void Parser::refreshOrigin() {
    if (!originPtr_ || *originPtr_ != origin) originPtr_ = OriginRef::make(origin);
}

namespace {

// Nodes made after a parse (makeBinop by name) are allocated one by one again, and what the
// parse's nodes shared goes from the parser (its tree keeps what it uses).
class PoolStop {
public:
    explicit PoolStop(std::function<void()> stop) : stop_(std::move(stop)) {}
    ~PoolStop() { stop_(); }
    PoolStop(const PoolStop&) = delete;
    PoolStop& operator=(const PoolStop&) = delete;

private:
    std::function<void()> stop_;
};

}  // namespace

ExprPtr Parser::parseString(std::string_view s, std::string_view originName) {
    // Stands before startParse, so that a text refused for its size is cleaned up after as well.
    PoolStop stop([this] { endParse(); });
    startParse(originName, s.size());
    input.assign(s);
    return parseInput();
}

ExprPtr Parser::parseTakenString(std::string&& s, std::string_view originName) {
    PoolStop stop([this] { endParse(); });
    // Needs the size of s, so it comes before the move.
    startParse(originName, s.size());
    input = std::move(s);
    return parseInput();
}

void Parser::parseTakenStringEach(std::string&& s, std::string_view originName,
                                  const std::function<void(ExprPtr)>& each) {
    PoolStop stop([this] { endParse(); });
    startParse(originName, s.size());
    input = std::move(s);
    parseInputEach(each);
}

void Parser::startParse(std::string_view originName, size_t size) {
    initParser(originName.data() ? originName : std::string_view("script"));
    if (size >= kMaxInput) error(ErrorDef::custom("Script too large"), 0, 0);
    if (size >= kPooledInput) pool_.start();
}

ExprPtr Parser::parseInput() {
    ExprList exprs;
    parseInputEach([&exprs](ExprPtr e) { exprs.push_back(std::move(e)); });
    // An empty text gives a block without expressions; "var a, b" gives two entries and so a
    // block.
    if (exprs.size() == 1) return exprs[0];
    auto b = node<EBlock>(0);
    b->exprs = std::move(exprs);
    return b;
}

void Parser::parseInputEach(const std::function<void(ExprPtr)>& each) {
    input_at = 0;
    ExprList exprs;  // what one top-level expression declares ("var a, b" is two)
    for (;;) {
        Token tk = token();
        if (tk.is(TokenKind::TEof)) break;
        // The token was read just to test for the end; parseFullExpr has to meet it again.
        push(std::move(tk));
        parseFullExpr(exprs);
        // What is handed over here stays with the receiver even when a later expression fails to
        // parse.
        for (ExprPtr& e : exprs) each(std::move(e));
        exprs.clear();
    }
}

void Parser::error(ErrorDef err, int32_t pmin, int32_t pmax) {
    throw Error(std::move(err), pmin, pmax, origin, line);
}

void Parser::invalidChar(int32_t c) {
    // readPos is already past the character: at 5, the error covers 4 to 4.
    int32_t at = rt::wrapSub(readPos, 1);
    error(ErrorDef::invalidChar(c), at, at);
}

void Parser::unexpected(const Token& tk) {
    error(ErrorDef::unexpected(tokenString(tk)), tokenMin, tokenMax);
}

void Parser::push(Token&& tk) {
    tokens.emplace_back(std::move(tk), tokenMin, tokenMax);
    // Just one earlier range is kept, so a third push without a read between would record the
    // second token's range again.
    tokenMin = oldTokenMin;
    tokenMax = oldTokenMax;
}

void Parser::ensure(TokenKind k) {
    Token t = token();
    // Tokens with a parameter are new values each time: they never pass the identity test.
    if (t.kind != k || tokenKindHasParam(k)) unexpected(t);
}

void Parser::ensureToken(const Token& tk) {
    Token t = token();
    if (!(t == tk)) unexpected(t);
}

bool Parser::maybe(const Token& tk) {
    Token t = token();
    if (t == tk) return true;
    push(std::move(t));
    return false;
}

std::string Parser::getIdent() {
    Token t = token();
    if (!t.is(TokenKind::TId)) unexpected(t);
    return std::move(t.s);
}

void Parser::enterNesting() {
    // Tested before counting: level 256 is entered, the next one throws and leaves nesting_ as it
    // was.
    if (nesting_ >= kMaxNesting) nestingTooDeep(tokenMin, tokenMax);
    ++nesting_;
}

void Parser::nestingTooDeep(int32_t pmin, int32_t pmax) {
    error(ErrorDef::custom("Nesting too deep (limit " + std::to_string(kMaxNesting) + " levels)"), pmin, pmax);
}

}  // namespace script
