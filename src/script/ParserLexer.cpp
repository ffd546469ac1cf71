// The lexer: characters to tokens, with positions, line counting, string literals and comments.

#include <cmath>

#include "script/Parser.h"
#include "script/ParserNodes.h"

namespace script {

namespace {

bool isDigit(int32_t c) {
    return c >= '0' && c <= '9';
}

// A number literal without point or exponent: an Int when it fits, else a Float.
Token integerResult(double n) {
    if (n >= -2147483648.0 && n < 2147483648.0) {
        auto i = static_cast<int32_t>(n);
        if (static_cast<double>(i) == n) return Token::constant(Const::ofInt(i));
    }
    return Token::constant(Const::ofFloat(n));
}

Token floatResult(double f) {
    return Token::constant(Const::ofFloat(f));
}

int32_t wrapNegate(int32_t v) {
    return static_cast<int32_t>(0u - static_cast<uint32_t>(v));
}

// A block comment ended inside its own operator run, `used` characters into it; c is the
// character read after the run.
void resumeInsideRun(Parser& p, const std::string& op, size_t used, int32_t c) {
    if (used == op.size()) {
        p.ch = c;
        return;
    }
    // The run's characters are all in the text and were read once each, so the read position
    // can go back to the first unused one, which is lexed again as the start of the next token.
    int32_t runStart = p.readPos - 1 - static_cast<int32_t>(op.size());
    p.readPos = runStart + static_cast<int32_t>(used);
    p.input_at = p.readPos;
    p.ch = -1;
}

}  // namespace

int32_t Parser::readChar() {
    ++readPos;
    if (input_at < static_cast<int32_t>(input.size())) return static_cast<unsigned char>(input[input_at++]);
    return 0;
}

// A name from its first character on; the character that ends it is kept for the next token.
std::string Parser::readName(int32_t first) {
    std::string name(1, static_cast<char>(first));
    for (;;) {
        int32_t c = readChar();
        if (!idents[c]) {
            ch = c;
            return name;
        }
        name += static_cast<char>(c);
    }
}

std::optional<std::string> Parser::readChars(int32_t n) {
    readPos += n;
    int32_t start = input_at;
    input_at += n;
    if (n >= 0 && input_at <= static_cast<int32_t>(input.size())) return input.substr(start, n);
    return std::nullopt;
}

Token Parser::token() {
    if (!tokens.empty()) {
        PushedToken p = std::move(tokens.back());
        tokens.pop_back();
        tokenMin = p.min;
        tokenMax = p.max;
        return std::move(p.t);
    }
    oldTokenMin = tokenMin;
    oldTokenMax = tokenMax;
    tokenMin = ch < 0 ? readPos : readPos - 1;
    Token t = _token();
    tokenMax = ch < 0 ? readPos - 1 : readPos - 2;
    return t;
}

bool Parser::resumeAfterSkip(Token& out) {
    // What a nested token() call would do before lexing.
    if (!tokens.empty()) {
        PushedToken p = std::move(tokens.back());
        tokens.pop_back();
        tokenMin = p.min;
        tokenMax = p.max;
        out = std::move(p.t);
        return true;
    }
    oldTokenMin = tokenMin;
    oldTokenMax = tokenMax;
    tokenMin = ch < 0 ? readPos : readPos - 1;
    return false;
}

Token Parser::_token() {
    int32_t c;
    if (ch >= 0) {
        c = ch;
        ch = -1;
    } else {
        c = readChar();
    }
    for (;;) {
        switch (c) {
        case 0: return Token(TokenKind::TEof);
        case 10: ++line; [[fallthrough]];
        case 9:
        case 13:
        case 32:
            ++tokenMin;
            c = readChar();
            continue;
        case '"':
        case '\'': return Token::constant(Const::ofString(readString(c)));
        case '#': {
            c = readChar();
            if (!idents[c]) invalidChar(c);
            if (auto t = preprocessStep(readName(c))) return std::move(*t);
            break;  // the directive is consumed: lex what follows it
        }
        case '(': return Token(TokenKind::TPOpen);
        case ')': return Token(TokenKind::TPClose);
        case ',': return Token(TokenKind::TComma);
        case ':': return Token(TokenKind::TDoubleDot);
        case ';': return Token(TokenKind::TSemicolon);
        case '?': return Token(TokenKind::TQuestion);
        case '[': return Token(TokenKind::TBkOpen);
        case ']': return Token(TokenKind::TBkClose);
        case '{': return Token(TokenKind::TBrOpen);
        case '}': return Token(TokenKind::TBrClose);
        case '.': return lexPoint();
        case '=': {
            int32_t c2 = readChar();
            if (c2 == '=') return Token::op("==");
            if (c2 == '>') return Token::op("=>");
            ch = c2;
            return Token::op("=");
        }
        case '@': {
            c = readChar();
            if (!idents[c] && c != ':') invalidChar(c);
            return Token(TokenKind::TMeta, readName(c));
        }
        default:
            if (isDigit(c)) return lexNumber(c);
            if (ops[c]) {
                std::string op(1, static_cast<char>(c));
                int32_t prev = -1;
                for (;;) {
                    c = readChar();
                    if (!ops[c] || prev == '=') break;
                    prev = c;
                    op += static_cast<char>(c);
                }
                if (op[0] != '/') {
                    ch = c;
                    return Token::op(std::move(op));
                }
                if (auto t = commentStep(op, c)) return std::move(*t);
                break;  // a comment: lex what follows it
            }
            if (idents[c]) return Token::id(readName(c));
            invalidChar(c);
        }
        // A directive or a comment was skipped: go on as a nested token() call would, but
        // without recursing, so that any number of them in a row takes no stack.
        Token pushed;
        if (resumeAfterSkip(pushed)) return pushed;
        if (ch >= 0) {
            c = ch;
            ch = -1;
        } else {
            c = readChar();
        }
    }
}

Token Parser::lexPoint() {
    int32_t c2 = readChar();
    if (c2 == '.') {
        int32_t c3 = readChar();
        if (c3 != '.') invalidChar(c3);
        return Token::op("...");
    }
    if (isDigit(c2)) {
        // A fraction without integer part; its digits and scale are 32-bit as in the language's
        // original arithmetic, so very long fractions lose precision.
        uint32_t n = static_cast<uint32_t>(c2 - '0');
        uint32_t scale = 1;
        for (;;) {
            int32_t c = readChar();
            scale *= 10;
            if (isDigit(c)) {
                n = n * 10 + static_cast<uint32_t>(c - '0');
                continue;
            }
            ch = c;
            double d = static_cast<int32_t>(scale);
            return floatResult(d != 0 ? static_cast<int32_t>(n) / d : 0.0);
        }
    }
    ch = c2;
    return Token(TokenKind::TDot);
}

Token Parser::lexNumber(int32_t first) {
    double n = first - '0';
    double exp = 0;  // 10^(characters read since the point), 0 before any point
    for (;;) {
        int32_t c = readChar();
        exp *= 10;
        if (isDigit(c)) {
            n = n * 10 + (c - '0');
            continue;
        }
        if (c == '.') {
            if (exp > 0) {
                // "0...5": the number ends before the points, which form the interval operator.
                if (exp == 10 && readChar() == '.') {
                    push(Token::op("..."));
                    return integerResult(n);
                }
                invalidChar('.');
            }
            exp = 1;
            continue;
        }
        if (c == 'e' || c == 'E') return lexExponent(exp > 0 ? n * 10 / exp : n, c);
        if (c == 'x') {
            if (n > 0 || exp > 0) invalidChar(c);
            uint32_t h = 0;
            for (;;) {
                c = readChar();
                if (c >= '0' && c <= '9')
                    h = h * 16 + static_cast<uint32_t>(c - 48);
                else if (c >= 'A' && c <= 'F')
                    h = h * 16 + static_cast<uint32_t>(c - 55);
                else if (c >= 'a' && c <= 'f')
                    h = h * 16 + static_cast<uint32_t>(c - 87);
                else {
                    ch = c;
                    return Token::constant(Const::ofInt(static_cast<int32_t>(h)));
                }
            }
        }
        ch = c;
        if (exp > 0) return floatResult(n * 10 / exp);
        return integerResult(n);
    }
}

Token Parser::lexExponent(double m, int32_t ce) {
    // The exponent is a whole token of its own; "1e1e1..." nests, so it counts as nesting.
    NestingGuard guard(*this);
    Token t = token();
    std::optional<int32_t> power;
    if (t.is(TokenKind::TConst) && t.c.kind == ConstKind::CInt) {
        power = t.c.i;
    } else if (t.isOp("-")) {
        Token t2 = token();
        if (t2.is(TokenKind::TConst) && t2.c.kind == ConstKind::CInt)
            power = wrapNegate(t2.c.i);
        else
            push(std::move(t2));
    } else {
        push(std::move(t));
    }
    if (!power) invalidChar(ce);
    return floatResult(m * std::pow(10.0, *power));
}

std::string Parser::readString(int32_t q) {
    int32_t old = line;
    int32_t p = readPos - 1;
    std::string buf;
    bool escape = false;
    for (;;) {
        int32_t c = readChar();
        if (c == 0) {
            line = old;
            error(ErrorDef::unterminatedString(), p, p);
        }
        if (escape) {
            escape = false;
            switch (c) {
            case 'n': buf += '\n'; break;
            case 'r': buf += '\r'; break;
            case 't': buf += '\t'; break;
            case '"':
            case '\'':
            case '\\': buf += static_cast<char>(c); break;
            case '/':
                if (!allowJSON) invalidChar(c);
                buf += '/';
                break;
            case 'u': {
                if (!allowJSON) invalidChar(c);
                std::optional<std::string> s = readChars(4);
                if (!s) {
                    line = old;
                    error(ErrorDef::unterminatedString(), p, p);
                }
                int32_t k = 0;
                for (char hc : *s) {
                    int32_t d = 0;
                    if (hc >= '0' && hc <= '9')
                        d = hc - '0';
                    else if (hc >= 'A' && hc <= 'F')
                        d = hc - 'A' + 10;
                    else if (hc >= 'a' && hc <= 'f')
                        d = hc - 'a' + 10;
                    else
                        invalidChar(static_cast<unsigned char>(hc));
                    k = k * 16 + d;
                }
                if (k < 0x80) {
                    buf += static_cast<char>(k);
                } else if (k < 0x800) {
                    buf += static_cast<char>(0xC0 + (k >> 6));
                    buf += static_cast<char>(0x80 + (k & 63));
                } else {
                    buf += static_cast<char>(0xE0 + (k >> 12));
                    buf += static_cast<char>(0x80 + ((k >> 6) & 63));
                    buf += static_cast<char>(0x80 + (k & 63));
                }
                break;
            }
            default: invalidChar(c);
            }
            continue;
        }
        if (c == '\\') {
            escape = true;
            continue;
        }
        if (c == q) return buf;
        if (c == 10) ++line;
        buf += static_cast<char>(c);
    }
}

std::optional<Token> Parser::commentStep(const std::string& op, int32_t c) {
    char second = op.size() > 1 ? op[1] : 0;
    if (second == '/') {
        while (c != 0 && c != 13 && c != 10) c = readChar();
        ch = c;
        return std::nullopt;
    }
    if (second == '*') {
        int32_t old = line;
        // The run itself may hold the comment's end ("/**/", "/***/", "/**/-x"): scanning on
        // from after the run would swallow the code up to the next comment's end. Lexing goes on
        // right after the star and slash instead; the star that closes must not be the opening one.
        size_t close = op.find("*/", 2);
        if (close != std::string::npos) {
            resumeInsideRun(*this, op, close + 2, c);
            return std::nullopt;
        }
        for (;;) {
            while (c != '*') {
                if (c == 10) ++line;
                c = readChar();
                if (c == 0) {
                    line = old;
                    error(ErrorDef::unterminatedComment(), tokenMin, tokenMin);
                }
            }
            c = readChar();
            if (c == 0) {
                line = old;
                error(ErrorDef::unterminatedComment(), tokenMin, tokenMin);
            }
            if (c == '/') break;
        }
        return std::nullopt;
    }
    ch = c;
    return Token::op(op);
}

Token Parser::tokenComment(const std::string& op, int32_t c) {
    if (auto t = commentStep(op, c)) return std::move(*t);
    return token();
}

}  // namespace script
