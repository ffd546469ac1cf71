/*
 * Checks parses of scripts large enough that their nodes are made in blocks. largeScriptLines
 * generates the statements and joined makes one text of them, so statement i sits on line i + 1.
 * Parses of the single lines by fresh parsers give the reference trees, compared through
 * test::dump. Further tests cover node lifetime after the parser is gone, reuse after a syntax
 * error, and printing of long output.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TreeDump.h"
#include "script/Parser.h"
#include "script/Printer.h"

namespace script {
namespace {

// Statements of every common shape, numbered, one a line, until the text is large enough for
// its nodes to be made in blocks (or as large as asked).
std::vector<std::string> largeScriptLines(size_t minSize = 2 * Parser::kPooledInput) {
    const char* shapes[] = {
        "function f#(a, ?b) { var c = a + b * #; if (c > 10) { return c - 1; } return c; }",
        "var o# = { id: \"ore_#\", count: # % 7 + 1, weight: 0.25 * # };",
        "for (k in 0...#) area.addItem(o#.id, x + k * 2, y - 1);",
        "while (n# < 3) { n# += 1; if (n# == 2) break; }",
        "switch (v#) { case 1, 2: 'a'; default: -v#; }",
        "try { throw [#, 'x']; } catch (e:Dynamic) { e[0]; }",
        "list#[#] = a.b.c(#)[1] ? !x : ~y++;",
    };
    std::vector<std::string> lines;
    size_t size = 0;
    for (int i = 0; size < minSize; ++i) {
        std::string line = shapes[i % std::size(shapes)];
        // The index put in holds no '#', so the search ends: shape 0 at i = 7 starts "function
        // f7(a, ?b) { var c = a + b * 7;".
        for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#'))
            line.replace(at, 1, std::to_string(i));
        // The extra 1 is the newline that joined adds, so size is the exact length of the joined
        // text.
        size += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

TEST(ExprPool, ALargeScriptGivesTheTreesItsStatementsGiveAlone) {
    const std::vector<std::string> lines = largeScriptLines();
    Parser p;
    p.line = 1;
    ExprPtr tree = p.parseString(joined(lines), "big");
    const ExprList& stmts = tree->as<EBlock>().exprs;
    // Has to be fatal, since the loop below indexes stmts by the number of lines.
    ASSERT_EQ(stmts.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(test::dump(stmts[i]), test::dump(Parser().parseString(lines[i]))) << lines[i];
        EXPECT_EQ(stmts[i]->line, static_cast<int32_t>(i + 1));
        EXPECT_EQ(*stmts[i]->origin, "big");
    }
}

TEST(ExprPool, PartsOfALargeTreeOutliveTheParserAndTheRestOfTheTree) {
    const std::vector<std::string> lines = largeScriptLines();
    std::vector<ExprPtr> kept;
    {
        Parser p;
        ExprPtr tree = p.parseString(joined(lines));
        const ExprList& stmts = tree->as<EBlock>().exprs;
        // These copies keep their nodes alive once the block closes and destroys the tree and the
        // parser; stmts refers into the tree and must not be used after that.
        kept = {stmts.front(), stmts[stmts.size() / 2], stmts.back()};
    }
    const size_t at[] = {0, lines.size() / 2, lines.size() - 1};
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_EQ(test::dump(kept[k]), test::dump(Parser().parseString(lines[at[k]])));
    // The last holder may let go on any thread.
    std::thread([parts = std::move(kept)]() mutable { parts.clear(); }).join();
}

TEST(ExprPool, ASyntaxErrorInALargeScriptLeavesTheParserAsGoodAsNew) {
    const std::vector<std::string> lines = largeScriptLines();
    Parser p;
    p.line = 1;
    try {
        // The joined text ends in a newline, so this piece stands alone on line lines.size() + 1.
        p.parseString(joined(lines) + "x + ;");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.line, static_cast<int32_t>(lines.size() + 1));
    }
    // Small scripts after it, and operators rotated in by name, make ordinary nodes.
    p.line = 1;
    ExprPtr small = p.parseString("a * b");
    ExprPtr grown = p.makeBinop("+", small, p.parseString("c"));
    EXPECT_EQ(test::dump(grown), "(+ (* a b) c)");
}

TEST(ExprPool, PrintingToAStreamGivesTheTextOfToString) {
    Parser p;
    // The length of the source does not fix the length of the printed text, hence the separate
    // size check below.
    ExprPtr tree = p.parseString(joined(largeScriptLines(72 * 1024)));
    std::ostringstream out;
    Printer::print(tree.get(), out);
    const std::string text = Printer::toString(tree);
    EXPECT_GT(text.size(), 64u * 1024);  // more than one chunk of the stream
    EXPECT_EQ(out.str(), text);
}

}  // namespace
}  // namespace script
