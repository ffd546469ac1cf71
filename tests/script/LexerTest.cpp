#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "TreeDump.h"
#include "script/Parser.h"

namespace script {
namespace {

// Starts a parse of `src` without parsing, so that tests can pull tokens one at a time.
void startLexing(Parser& p, const std::string& src) {
    p.initParser("t");
    p.input = src;
    p.input_at = 0;
}

std::string tokenText(const Token& t) {
    switch (t.kind) {
    case TokenKind::TConst:
        switch (t.c.kind) {
        case ConstKind::CInt: return "int:" + std::to_string(t.c.i);
        case ConstKind::CFloat: {
            char buf[48];
            std::snprintf(buf, sizeof buf, "float:%.15g", t.c.f);
            return buf;
        }
        case ConstKind::CString: return "str:" + t.c.s;
        }
        return "?";
    case TokenKind::TId: return "id:" + t.s;
    case TokenKind::TOp: return "op:" + t.s;
    case TokenKind::TMeta: return "meta:" + t.s;
    case TokenKind::TPrepro: return "prepro:" + t.s;
    default: return tokenString(t);
    }
}

// All tokens up to the end, separated by blanks; an error ends the list with its text.
std::string lexAll(const std::string& src, bool json = false) {
    Parser p;
    p.allowJSON = json;
    startLexing(p, src);
    std::string out;
    try {
        for (;;) {
            Token t = p.token();
            if (t.is(TokenKind::TEof)) break;
            out += (out.empty() ? "" : " ") + tokenText(t);
        }
    } catch (const Error& e) {
        out += (out.empty() ? "" : " ") + ("error: " + test::describe(e));
    }
    return out;
}

TEST(Lexer, Numbers) {
    struct Case {
        const char* src;
        const char* tokens;
    };
    const Case cases[] = {
        {"12", "int:12"},
        {"1.5", "float:1.5"},
        {"1.", "float:1"},
        {"3000000000", "float:3000000000"},
        {"2147483647", "int:2147483647"},
        {".25", "float:0.25"},
        {".5e3", "float:0.5 id:e3"},
        {"0...5", "int:0 op:... int:5"},
        {"1.5e3", "float:1500"},
        {"2e3", "float:2000"},
        {"15e-1", "float:1.5"},
        {"2E2", "float:200"},
        {"1e /* gap */ 2", "float:100"},
        {"0x1F", "int:31"},
        {"0xff", "int:255"},
        {"0xFFFFFFFF", "int:-1"},
        {"0x100000001", "int:1"},
        {"0x", "int:0"},
        {"00x10", "int:16"},
        {"12abc", "int:12 id:abc"},
        {"1X2", "int:1 id:X2"},
        {"1..5", "error: t:1: Invalid character: '.' (46) @3-3"},
        {"1.2.3", "error: t:1: Invalid character: '.' (46) @3-3"},
        {"1e+3", "error: t:1: Invalid character: 'e' (101) @3-3"},
        {"1e", "error: t:1: Invalid character: 'e' (101) @2-2"},
        {"1x2", "error: t:1: Invalid character: 'x' (120) @1-1"},
        {"1.5x", "error: t:1: Invalid character: 'x' (120) @3-3"},
    };
    for (const auto& c : cases) EXPECT_EQ(lexAll(c.src), c.tokens) << c.src;
}

// A fraction with a leading point keeps its digits and its scale in 32-bit integers that wrap,
// then divides them as floats. From 32 digits on the scale has wrapped to 0.
TEST(Lexer, LongLeadingPointFractionsDivideByTheWrappedScale) {
    auto lexFloat = [](const std::string& src) {
        Parser p;
        startLexing(p, src);
        Token t = p.token();
        EXPECT_TRUE(t.is(TokenKind::TConst) && t.c.kind == ConstKind::CFloat) << src;
        EXPECT_TRUE(p.token().is(TokenKind::TEof)) << src;
        return t.c.f;
    };
    // Digits 5 * 10^31 wrap to -2^31 and the scale 10^32 to 0.
    double five = lexFloat("." + std::string("5") + std::string(31, '0'));
    EXPECT_TRUE(std::isinf(five) && five < 0) << five;
    // Digits 10^40 and scale 10^41 both wrap to 0.
    EXPECT_TRUE(std::isnan(lexFloat(".1" + std::string(40, '0'))));
    // Below 32 digits the wrapped scale is not 0: 10^31 wraps to -2^31, 10^10 to 1410065408.
    EXPECT_EQ(lexFloat(".1" + std::string(30, '0')), -0.5);
    EXPECT_EQ(lexFloat(".1234567891"), 1234567891 / 1410065408.0);
    EXPECT_EQ(lexFloat(".123456789"), 0.123456789);
}

TEST(Lexer, OperatorRunsAndPunctuation) {
    struct Case {
        const char* src;
        const char* tokens;
    };
    const Case cases[] = {
        {"a!==b", "id:a op:!= op:= id:b"},
        {"a+=-1", "id:a op:+= op:- int:1"},
        {"a*-1", "id:a op:*- int:1"},
        {"a<-b", "id:a op:<- id:b"},
        {"a&&!b", "id:a op:&&! id:b"},
        {"a->b", "id:a op:-> id:b"},
        {"a>>b", "id:a op:>> id:b"},
        {"a>>>=b", "id:a op:>>>= id:b"},
        {"a=b", "id:a op:= id:b"},
        {"a==b", "id:a op:== id:b"},
        {"a=>b", "id:a op:=> id:b"},
        {"a=-1", "id:a op:= op:- int:1"},
        {"a+//b", "id:a op:+// id:b"},
        {"a/b", "id:a op:/ id:b"},
        {"a/=2", "id:a op:/= int:2"},
        {"a.b", "id:a . id:b"},
        {"(){}[],;:?", "( ) { } [ ] , ; : ?"},
        {"x...y", "id:x op:... id:y"},
        {"x..y", "id:x error: t:1: Invalid character: 'y' (121) @3-3"},
        {"@:keep", "meta::keep"},
        {"@:", "meta::"},
        {"@meta(1)", "meta:meta ( int:1 )"},
        {"@ x", "error: t:1: Invalid character: ' ' (32) @1-1"},
        {"#foo", "prepro:foo"},
        {"#1x", "prepro:1x"},
        {"# x", "error: t:1: Invalid character: ' ' (32) @1-1"},
        {"$", "error: t:1: Invalid character: '$' (36) @0-0"},
        {"a \\ b", "id:a error: t:1: Invalid character: '\\' (92) @2-2"},
        {"x`", "id:x error: t:1: Invalid character: '`' (96) @1-1"},
        {"a\xc3\xa9", "id:a error: t:1: Invalid character: '\xc3\x83' (195) @1-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(lexAll(c.src), c.tokens) << c.src;
    // A character code 0 ends the text.
    EXPECT_EQ(lexAll(std::string("a\0b", 3)), "id:a");
}

TEST(Lexer, StringsAndEscapes) {
    EXPECT_EQ(lexAll("'it\"s'"), "str:it\"s");
    EXPECT_EQ(lexAll("\"it's\""), "str:it's");
    EXPECT_EQ(lexAll("'a\\tb'"), "str:a\tb");
    EXPECT_EQ(lexAll("'\\n\\r\\\\\\'\\\"'"), "str:\n\r\\'\"");
    EXPECT_EQ(lexAll("'a\nb'"), "str:a\nb");
    EXPECT_EQ(lexAll("'a\\qb'"), "error: t:1: Invalid character: 'q' (113) @3-3");
    EXPECT_EQ(lexAll("'\\u00e9'"), "error: t:1: Invalid character: 'u' (117) @2-2");
    EXPECT_EQ(lexAll("'\\/'"), "error: t:1: Invalid character: '/' (47) @2-2");
    EXPECT_EQ(lexAll("'\\u00e9'", true), "str:\xc3\xa9");
    EXPECT_EQ(lexAll("'\\u20AC\\u0041'", true),
              "str:\xe2\x82\xac"
              "A");
    EXPECT_EQ(lexAll("'\\/'", true), "str:/");
    EXPECT_EQ(lexAll("'\\u00g9'", true), "error: t:1: Invalid character: 'g' (103) @6-6");
    EXPECT_EQ(lexAll("'\\u00'", true), "error: t:1: Unterminated string @0-0");
    // An open literal reports the line it began on and the position of its quote.
    EXPECT_EQ(lexAll("x\n  'ab\ncd\nef"), "id:x error: t:2: Unterminated string @4-4");
}

TEST(Lexer, Comments) {
    EXPECT_EQ(lexAll("a // rest of line"), "id:a");
    EXPECT_EQ(lexAll("a //\nb"), "id:a id:b");
    EXPECT_EQ(lexAll("/**/x"), "id:x");
    EXPECT_EQ(lexAll("a /* x ***/ b"), "id:a id:b");
    EXPECT_EQ(lexAll("a /** doc */ b"), "id:a id:b");
    EXPECT_EQ(lexAll("a //= b\nc"), "id:a id:c");
    EXPECT_EQ(lexAll("a /* one */ /* two */ b"), "id:a id:b");
    // A comment whose end stands in its own operator run ends there; what follows in the run
    // is lexed as usual.
    struct Case {
        const char* src;
        const char* tokens;
    };
    const Case closedInTheRun[] = {
        {"/***/x", "id:x"},
        {"a /*****/ b /* c */ d", "id:a id:b id:d"},
        {"a/**/-b", "id:a op:- id:b"},
        {"a/**/==b", "id:a op:== id:b"},
        {"a/**//**/b", "id:a id:b"},
        {"a/**//=b", "id:a op:/= id:b"},
        {"a/**/+", "id:a op:+"},
        {"/*/ x */y", "id:y"},
        {"/*/", "error: t:1: Unterminated comment @0-0"},
    };
    for (const auto& c : closedInTheRun) EXPECT_EQ(lexAll(c.src), c.tokens) << c.src;
    EXPECT_EQ(lexAll("x\n/* open\n\n"), "id:x error: t:2: Unterminated comment @2-2");
    EXPECT_EQ(lexAll("/* ends with a star *"), "error: t:1: Unterminated comment @0-0");

    Parser p;
    startLexing(p, "a /* 1\n2\n */ b");
    p.token();
    Token b = p.token();
    EXPECT_EQ(tokenText(b), "id:b");
    EXPECT_EQ(p.line, 3);
    EXPECT_EQ(p.tokenMin, 13);
    EXPECT_EQ(p.tokenMax, 13);

    // After a comment closed inside its run, positions and lines go on from the right place.
    p.line = 1;
    startLexing(p, "a/**/-\nbb");
    p.token();
    EXPECT_EQ(tokenText(p.token()), "op:-");
    EXPECT_EQ(p.tokenMin, 5);
    EXPECT_EQ(p.tokenMax, 5);
    EXPECT_EQ(tokenText(p.token()), "id:bb");
    EXPECT_EQ(p.tokenMin, 7);
    EXPECT_EQ(p.tokenMax, 8);
    EXPECT_EQ(p.line, 2);
}

// Comments packed into one operator run are read once each: the lexer goes on right after
// each comment's end, without reading the rest of the run again.
TEST(Lexer, PackedCommentsAreReadOnce) {
    struct Case {
        const char* unit;
        const char* tail;
        const char* tokens;
    };
    const Case cases[] = {
        {"/**/", "x;", "id:x ;"},    {"/***/", "x;", "id:x ;"},      {"/**//****/", "x;", "id:x ;"},
        {"/**/", "-x", "op:- id:x"}, {"/***/", "/=x", "op:/= id:x"},
    };
    // A megabyte of them: reading the rest of the run again after every comment took hours.
    for (const auto& c : cases) {
        std::string src;
        while (src.size() < (1u << 20)) src += c.unit;
        size_t end = src.size();
        src += c.tail;
        Parser p;
        startLexing(p, src);
        std::string out;
        int32_t first = -1;
        for (Token t = p.token(); !t.is(TokenKind::TEof); t = p.token()) {
            if (first < 0) first = p.tokenMin;
            out += (out.empty() ? "" : " ") + tokenText(t);
        }
        EXPECT_EQ(out, c.tokens) << c.unit << c.tail;
        EXPECT_EQ(first, static_cast<int32_t>(end)) << c.unit << c.tail;
    }
}

TEST(Lexer, PositionsAndLines) {
    Parser p;
    startLexing(p, "  x");
    EXPECT_EQ(tokenText(p.token()), "id:x");
    EXPECT_EQ(p.tokenMin, 2);
    EXPECT_EQ(p.tokenMax, 2);
    // Past the end every call gives TEof again, one position further.
    EXPECT_TRUE(p.token().is(TokenKind::TEof));
    EXPECT_EQ(p.tokenMin, 3);
    EXPECT_TRUE(p.token().is(TokenKind::TEof));
    EXPECT_EQ(p.tokenMin, 4);

    startLexing(p, "ab + 12;");
    struct Span {
        const char* text;
        int min, max;
    };
    for (Span s : {Span{"id:ab", 0, 1}, Span{"op:+", 3, 3}, Span{"int:12", 5, 6}, Span{";", 7, 7}}) {
        EXPECT_EQ(tokenText(p.token()), s.text);
        EXPECT_EQ(p.tokenMin, s.min) << s.text;
        EXPECT_EQ(p.tokenMax, s.max) << s.text;
    }

    Parser lines;
    startLexing(lines, "a\r\nb\r\nc");
    lines.token();
    lines.token();
    EXPECT_EQ(tokenText(lines.token()), "id:c");
    EXPECT_EQ(lines.line, 3);
}

// Line and position counters follow the engine's wrapping integer rule.
TEST(Lexer, CountersWrap) {
    Parser p;
    p.line = INT32_MAX;
    ExprPtr tree = p.parseString("a;\nb");
    ASSERT_EQ(tree->kind, ExprKind::EBlock);
    EXPECT_EQ(tree->as<EBlock>().exprs.at(0)->line, INT32_MAX);
    EXPECT_EQ(tree->as<EBlock>().exprs.at(1)->line, INT32_MIN);

    startLexing(p, " ab");
    p.readPos = INT32_MAX;
    EXPECT_EQ(tokenText(p.token()), "id:ab");
    EXPECT_EQ(p.tokenMin, INT32_MIN);
    EXPECT_EQ(p.tokenMax, INT32_MIN + 1);

    // A read-ahead character stands one before the read position.
    startLexing(p, "b");
    p.ch = 'a';
    p.readPos = INT32_MIN;
    EXPECT_EQ(tokenText(p.token()), "id:ab");
    EXPECT_EQ(p.tokenMin, INT32_MAX);
    EXPECT_EQ(p.tokenMax, INT32_MIN);

    startLexing(p, "$");
    p.readPos = INT32_MAX;
    EXPECT_EQ(lexAll("$"), "error: t:1: Invalid character: '$' (36) @0-0");
    try {
        p.token();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.pmin, INT32_MAX);
    }

    // A type parameter list closed inside an operator run hands on the rest of the run.
    p.allowTypes = true;
    startLexing(p, "Array<Int>>x");
    p.readPos = INT32_MAX - 9;
    p.parseType();
    p.token();
    EXPECT_EQ(p.tokenMin, INT32_MIN);
}

TEST(Lexer, PushedTokensComeBackWithTheirPositions) {
    Parser p;
    startLexing(p, "aa bb cc");
    Token a = p.token();
    Token b = p.token();
    EXPECT_EQ(p.tokenMin, 3);
    p.push(b);
    EXPECT_EQ(p.tokenMin, 0);  // the token before it is current again
    EXPECT_EQ(p.tokenMax, 1);
    EXPECT_EQ(tokenText(p.token()), "id:bb");
    EXPECT_EQ(p.tokenMin, 3);
    EXPECT_EQ(p.tokenMax, 4);
    // Two put back in a row come back last in, first out.
    Token c = p.token();
    p.push(c);
    p.push(Token::id("zz"));
    EXPECT_EQ(tokenText(p.token()), "id:zz");
    EXPECT_EQ(tokenText(p.token()), "id:cc");
    EXPECT_EQ(p.tokenMin, 6);

    EXPECT_FALSE(p.maybe(Token(TokenKind::TDoubleDot)));
}

TEST(Lexer, TokenTexts) {
    EXPECT_EQ(tokenString(Token::constant(Const::ofString("ab"))), "ab");
    EXPECT_EQ(tokenString(Token::constant(Const::ofFloat(0.5))), "0.5");
    EXPECT_EQ(tokenString(Token(TokenKind::TEof)), "<eof>");
    EXPECT_EQ(tokenString(Token(TokenKind::TMeta, "x")), "@x");
    EXPECT_EQ(tokenString(Token(TokenKind::TPrepro, "x")), "#x");
    EXPECT_EQ(tokenString(Token(TokenKind::TDoubleDot)), ":");
}

}  // namespace
}  // namespace script
