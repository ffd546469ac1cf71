#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/Expr.h"

namespace script {

enum class TokenKind : uint8_t {
    TEof,
    TConst,
    TId,
    TOp,
    TPOpen,
    TPClose,
    TBrOpen,
    TBrClose,
    TDot,
    TComma,
    TSemicolon,
    TBkOpen,
    TBkClose,
    TQuestion,
    TDoubleDot,
    TMeta,
    TPrepro
};
inline constexpr int kTokenKindCount = 17;
std::string_view tokenKindName(TokenKind k);
// Whether the kind carries a parameter (a constant or a name).
bool tokenKindHasParam(TokenKind k);

// One token of the lexer: the kind, the constant of a TConst, the text of TId, TOp, TMeta
// and TPrepro.
struct Token {
    TokenKind kind = TokenKind::TEof;
    std::string s;
    Const c;

    Token() = default;
    explicit Token(TokenKind k) : kind(k) {}
    Token(const Token&) = default;
    Token& operator=(const Token&) = default;
    // Tokens move all the time (read, put back, read again): the constant's part only for a
    // constant, which is the only kind that has one.
    Token(Token&& o) noexcept : kind(o.kind), s(std::move(o.s)) {
        if (kind == TokenKind::TConst) c = std::move(o.c);
    }
    Token& operator=(Token&& o) noexcept {
        kind = o.kind;
        s = std::move(o.s);
        if (kind == TokenKind::TConst) c = std::move(o.c);
        else c = Const();
        return *this;
    }
    Token(TokenKind k, std::string text) : kind(k), s(std::move(text)) {}

    static Token constant(Const c);
    static Token id(std::string name) { return Token(TokenKind::TId, std::move(name)); }
    static Token op(std::string text) { return Token(TokenKind::TOp, std::move(text)); }

    bool is(TokenKind k) const { return kind == k; }
    bool isId(std::string_view name) const { return kind == TokenKind::TId && s == name; }
    bool isOp(std::string_view text) const { return kind == TokenKind::TOp && s == text; }
    // Same kind and equal parameters, strings compared by content.
    bool operator==(const Token& o) const;
};

// The text of a constant in messages: the number, or the string without quotes.
std::string constString(const Const& c);
// The text of a token in messages.
std::string tokenString(const Token& t);

}  // namespace script
