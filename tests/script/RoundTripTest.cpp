/*
 * Checks that printed text parses back to the tree it was printed from, first for the script files
 * of a corpus directory and then for a list of small sources. Each source is parsed, printed and
 * parsed again, and the two trees are normalized and compared as dumps. Comparing trees rather
 * than text leaves the printer free to choose its own layout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TreeDump.h"
#include "script/Parser.h"
#include "script/Printer.h"
#include "TreeMap.h"

namespace script {
namespace {

ExprPtr parse(const std::string& text, const std::string& origin) {
    // Types and metadata are switched on for both passes, since the printed text can contain
    // either.
    Parser p;
    p.allowTypes = true;
    p.allowMetadata = true;
    return p.parseString(text, origin);
}

// Loops because parentheses can be stacked: a source's while (x) is printed as while( (x) ).
void unwrap(ExprPtr& e) {
    while (e && e->kind == ExprKind::EParent) e = e->as<EParent>().e;
}

// The printer wraps callees other than names and fields in parentheses, and prints the
// subjects of while, do and switch inside parentheses of its own: reading the text back adds
// EParent nodes there. Compare with those parentheses taken out.
ExprPtr normalize(const ExprPtr& e) {
    if (!e) return e;
    // Children are normalized first, then this node. Both trees go through this, because the
    // source may have had parentheses in these places too.
    ExprPtr m = test::mapChildren(*e, normalize);
    switch (m->kind) {
    case ExprKind::ECall: unwrap(m->as<ECall>().e); break;
    case ExprKind::EWhile: unwrap(m->as<EWhile>().cond); break;
    case ExprKind::EDoWhile: unwrap(m->as<EDoWhile>().cond); break;
    case ExprKind::ESwitch: unwrap(m->as<ESwitch>().e); break;
    default: break;
    }
    return m;
}

std::string readFile(const std::filesystem::path& path) {
    // Binary mode hands the parser the file's bytes with no newline translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RoundTrip, CorpusReadsBackAsTheSameTree) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SCRIPT_CORPUS_DIR)) {
        if (entry.path().extension() != ".script") continue;
        ++files;
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ExprPtr tree = parse(readFile(entry.path()), name);
        std::string printed = Printer::toString(tree);
        ExprPtr again;
        // Caught here so that the failure message can show the printed text that did not parse.
        try {
            again = parse(printed, name + " (printed)");
        } catch (const Error& e) {
            FAIL() << e.toString() << "\n" << printed;
        }
        EXPECT_EQ(test::dump(normalize(again)), test::dump(normalize(tree))) << printed;
    }
    // Without a minimum, a directory holding no script files would pass with nothing compared.
    EXPECT_GE(files, 7);
}

TEST(RoundTrip, SmallCases) {
    // Trees of every kind whose printed form reads back unchanged, parentheses included.
    const char* cases[] = {
        "a = b + c * (d - e) % f",
        "x = a ? b : c ? d : e",
        "-x + !y - ~z",
        "i++ + --j",
        "o.f(1, 'two', 3.5)[0].g",
        "var v : Array<Map<String, Int>> = []",
        "function f(a, ?b : Int) : Void { return; }",
        "if (a) { b; } else if (c) d else { e; }",
        "for (i in 0...10) { if (i % 2 == 0) continue; s += i; }",
        "try { risky(); } catch (e : String) { trace(e); }",
        "new pack.Thing(1, [2, 3], { k : v })",
        "throw 'bad'",
        "@meta(1) x = 2",
        "(x : { a : Int, b : String -> Void })",
        "[for (k in m) k]",
        "{ var a = 1; { var b = 2; a + b; }; }",
        "switch x { case 1, 2: a; case 3: { b; c; } default: d; }",
    };
    for (const char* src : cases) {
        ExprPtr tree = parse(src, "t");
        std::string printed = Printer::toString(tree);
        EXPECT_EQ(test::dump(normalize(parse(printed, "t"))), test::dump(normalize(tree))) << src << "\n" << printed;
    }
}

}  // namespace
}  // namespace script
