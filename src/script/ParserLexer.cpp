// The lexer: characters to tokens, with positions, line counting, string literals and comments.

#include <cmath>
#include <limits>

#include "runtime/Values.h"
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

// A floating-point division as IEEE 754 defines it, a zero divisor included (an infinity with
// the sign of the quotient, or NaN for 0 / 0), spelt out so that it never rests on the
// compiler's reading of a division by zero.
double ieeeDivide(double n, double d) {
    if (d != 0) return n / d;
    if (n == 0 || std::isnan(n)) return std::numeric_limits<double>::quiet_NaN();
    bool negative = std::signbit(n) != std::signbit(d);
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

// A block comment's opening run that already holds its end: the run stops right after the
// first star and slash past the opening pair ("/**/", "/***/"), so that the comment is
// complete and lexing goes on after it.
bool closesBlockComment(const std::string& run) {
    size_t n = run.size();
    return n >= 4 && run[0] == '/' && run[1] == '*' && run[n - 2] == '*' && run[n - 1] == '/';
}

}  // namespace

int32_t Parser::readChar() {
    readPos = rt::wrapAdd(readPos, 1);
    // Scripts may set input_at to anything: outside the text (below it too) reads as its end.
    auto at = static_cast<uint32_t>(input_at);
    if (at >= input.size()) return 0;
    input_at = rt::wrapAdd(input_at, 1);
    return static_cast<unsigned char>(input[at]);
}

// A name from its first character on; the character that ends it is kept for the next token.
// The characters after the first are read one by one from the text in a row, so they are
// copied from it in one piece.
std::string Parser::readName(int32_t first) {
    auto begin = static_cast<size_t>(static_cast<uint32_t>(input_at));
    size_t rest = 0;
    int32_t c = readChar();
    while (isIdentChar(c)) {
        ++rest;
        c = readChar();
    }
    ch = c;
    std::string name(1, static_cast<char>(first));
    if (rest > 0) name.append(input, begin, rest);
    return name;
}

std::optional<std::string> Parser::readChars(int32_t n) {
    if (n < 0) return std::nullopt;  // no characters to give, and nothing moves back
    readPos = rt::wrapAdd(readPos, n);
    auto start = static_cast<uint32_t>(input_at);
    input_at = rt::wrapAdd(input_at, n);
    if (start > input.size() || static_cast<size_t>(n) > input.size() - start) return std::nullopt;
    return input.substr(start, static_cast<size_t>(n));
}

// Tokens are read and put back all the time: each is made once, where the caller keeps it.
Token Parser::token() {
    if (!tokens.empty()) return popPushed();
    return lexToken();
}

Token Parser::lexToken() {
    oldTokenMin = tokenMin;
    oldTokenMax = tokenMax;
    tokenMin = ch < 0 ? readPos : rt::wrapSub(readPos, 1);
    Token t = _token();
    tokenMax = rt::wrapSub(readPos, ch < 0 ? 1 : 2);
    return t;
}

// The token put back last, moved out once: tokens are read and put back all the time.
Token Parser::popPushed() {
    PushedToken& p = tokens.back();
    tokenMin = p.min;
    tokenMax = p.max;
    Token t = std::move(p.t);
    tokens.pop_back();
    return t;
}

bool Parser::resumeAfterSkip(Token& out) {
    // What a nested token() call would do before lexing.
    if (!tokens.empty()) {
        out = popPushed();
        return true;
    }
    oldTokenMin = tokenMin;
    oldTokenMax = tokenMax;
    tokenMin = ch < 0 ? readPos : rt::wrapSub(readPos, 1);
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
        case 10: line = rt::wrapAdd(line, 1); [[fallthrough]];
        case 9:
        case 13:
        case 32:
            tokenMin = rt::wrapAdd(tokenMin, 1);
            c = readChar();
            continue;
        case '"':
        case '\'': return Token::constant(Const::ofString(readString(c)));
        case '#': {
            c = readChar();
            if (!isIdentChar(c)) invalidChar(c);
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
            if (!isIdentChar(c) && c != ':') invalidChar(c);
            return Token(TokenKind::TMeta, readName(c));
        }
        default:
            if (isDigit(c)) return lexNumber(c);
            if (isOpChar(c)) {
                std::string op = readOperatorRun(c);
                if (op[0] != '/') {
                    ch = c;
                    return Token::op(std::move(op));
                }
                if (auto t = commentStep(op, c)) return std::move(*t);
                break;  // a comment: lex what follows it
            }
            if (isIdentChar(c)) return Token::id(readName(c));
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

// The longest run of operator characters from `c` on, except that it ends right after an "="
// that is not its first character, and right after the end of a block comment that it opened
// itself. On return `c` is the character read after the run, or -1 when the run stopped at a
// comment's end and read nothing further: each character is read once, so any number of
// comments packed into one run is read in linear time.
std::string Parser::readOperatorRun(int32_t& c) {
    std::string op(1, static_cast<char>(c));
    int32_t prev = -1;
    for (;;) {
        c = readChar();
        if (!isOpChar(c) || prev == '=') return op;
        prev = c;
        op += static_cast<char>(c);
        if (c == '/' && closesBlockComment(op)) {
            c = -1;
            return op;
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
        // A fraction without integer part: its digits and its scale are 32-bit integers that
        // wrap, divided as floats. Long fractions thus lose their value: from 32 digits on the
        // scale has wrapped to 0 and the quotient is an infinity or NaN.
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
            return floatResult(ieeeDivide(static_cast<int32_t>(n), static_cast<int32_t>(scale)));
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
            power = rt::wrapNegate(t2.c.i);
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
    int32_t p = rt::wrapSub(readPos, 1);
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
        if (c == 10) line = rt::wrapAdd(line, 1);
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
        // The run may end with the comment's own end ("/**/", "/***/"): the lexer stops a run
        // there, so that what follows ("/**/-x") is lexed as usual instead of being swallowed up
        // to the next comment's end. A run handed over by name that holds an end before its
        // last character is not in the text, so the comment goes on after it.
        if (closesBlockComment(op)) {
            ch = c;
            return std::nullopt;
        }
        for (;;) {
            while (c != '*') {
                if (c == 10) line = rt::wrapAdd(line, 1);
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
