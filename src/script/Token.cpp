/*
 * Turns tokens and their constants into text for messages and compares tokens by the part their
 * kind uses. tokenKindHasParam() decides whether the text counts in a comparison, and
 * tokenString() leaves constants to constString().
 */
#include "script/Token.h"

#include <array>
#include <cstdio>

namespace script {

namespace {
// Indexed by the enum's value, so the order must match TokenKind exactly. A missing name would
// still compile and leave an empty entry at the end.
constexpr std::array<std::string_view, kTokenKindCount> kTokenKindNames = {
    "TEof",   "TConst",     "TId",     "TOp",      "TPOpen",    "TPClose",    "TBrOpen", "TBrClose", "TDot",
    "TComma", "TSemicolon", "TBkOpen", "TBkClose", "TQuestion", "TDoubleDot", "TMeta",   "TPrepro"};
}  // namespace

std::string_view tokenKindName(TokenKind k) {
    return kTokenKindNames[static_cast<size_t>(k)];
}

bool tokenKindHasParam(TokenKind k) {
    return k == TokenKind::TConst || k == TokenKind::TId || k == TokenKind::TOp || k == TokenKind::TMeta ||
           k == TokenKind::TPrepro;
}

Token Token::constant(Const c) {
    Token t(TokenKind::TConst);
    t.c = std::move(c);
    return t;
}

// Only the parameter in use counts: c for a constant, s for the other kinds that carry one, and
// nothing more for punctuation.
bool Token::operator==(const Token& o) const {
    if (kind != o.kind) return false;
    if (kind == TokenKind::TConst) return c == o.c;
    if (tokenKindHasParam(kind)) return s == o.s;
    return true;
}

std::string constString(const Const& c) {
    switch (c.kind) {
    case ConstKind::CInt: return std::to_string(c.i);
    case ConstKind::CFloat: {
        char buf[40];
        // Fifteen significant digits hide binary rounding, so 0.1 prints as "0.1"; a whole value
        // such as 2.0 prints as "2", like an integer. The longest result fits well within the
        // buffer.
        std::snprintf(buf, sizeof buf, "%.15g", c.f);
        return buf;
    }
    case ConstKind::CString: return c.s;
    }
    return {};
}

std::string tokenString(const Token& t) {
    switch (t.kind) {
    case TokenKind::TEof: return "<eof>";
    case TokenKind::TConst: return constString(t.c);
    case TokenKind::TId: return t.s;
    case TokenKind::TOp: return t.s;
    case TokenKind::TPOpen: return "(";
    case TokenKind::TPClose: return ")";
    case TokenKind::TBrOpen: return "{";
    case TokenKind::TBrClose: return "}";
    case TokenKind::TDot: return ".";
    case TokenKind::TComma: return ",";
    case TokenKind::TSemicolon: return ";";
    case TokenKind::TBkOpen: return "[";
    case TokenKind::TBkClose: return "]";
    case TokenKind::TQuestion: return "?";
    case TokenKind::TDoubleDot: return ":";
    // The sign is not part of s and is put in front here: a TMeta with the text "foo" gives
    // "@foo".
    case TokenKind::TMeta: return "@" + t.s;
    case TokenKind::TPrepro: return "#" + t.s;
    }
    return {};
}

}  // namespace script
