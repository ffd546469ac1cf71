/*
 * Runs the parse command in-process on files written to a temporary directory and checks its exit
 * code and its two output streams. The codes seen here are 0 for a printed tree, 1 for a file that
 * cannot be read or parsed and 2 for a wrong number of arguments. A wider set of sources is also
 * compared with what Parser and Printer give directly, so the command may not print differently
 * from them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "script/ParseCommand.h"
#include "script/Parser.h"
#include "script/Printer.h"

namespace script {
namespace {

class ParseCommandTest : public testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text) {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("script-parse-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::path file = dir / name;
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before a test runs the command; binary mode keeps the newlines as given.
        std::ofstream(file, std::ios::binary) << text;
        // One entry is added per written file, so a directory can be listed several times;
        // remove_all does nothing for a path that is already gone.
        dirs_.push_back(dir);
        return file;
    }
    int run(std::vector<std::string> args) {
        // Clearing both streams first makes their content that of this run alone, which tests with
        // several runs rely on.
        out_.str("");
        err_.str("");
        return parseCommand(args, out_, err_);
    }
    void TearDown() override {
        for (const auto& d : dirs_) std::filesystem::remove_all(d);
    }
    std::ostringstream out_, err_;
    std::vector<std::filesystem::path> dirs_;
};

TEST_F(ParseCommandTest, PrintsTheTree) {
    auto file = write("ok.script", "var a = 1; // note\nif (a > 0) trace(a);");
    EXPECT_EQ(run({file.string()}), 0);
    EXPECT_EQ(out_.str(), "{\n\tvar a = 1;\n\tif( a > 0 ) trace(a);\n}\n");
    EXPECT_EQ(err_.str(), "");
}

TEST_F(ParseCommandTest, ReportsTheFirstErrorWithFileAndLine) {
    auto file = write("bad.script", "var a = 1;\nvar b = ;\n");
    EXPECT_EQ(run({file.string()}), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(), file.string() + ":2: Unexpected token: \";\"\n");
}

// The command prints a file a top-level expression at a time: its text is the printed tree
// of the whole file, whatever the file holds (one expression, several, declarations that
// make two, a file large enough for the parser's node blocks).
TEST_F(ParseCommandTest, PrintsWhatTheWholeTreePrints) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"one.script", "trace(1 + 2)"},
        {"two.script", "var a = 1, b = {x: [1, 2]};\nfunction f(x) { return x * 2; } f(a);"},
        {"blocks.script", "{ a; } { b; }\nif (a) { c; } else d;"},
    };
    std::string large;
    // The index makes names and bodies differ, and the loop stops once the text holds at least
    // three times kPooledInput characters.
    for (int i = 0; large.size() < 3 * Parser::kPooledInput; ++i)
        large += "function g" + std::to_string(i) + "(a) { var c = a * " + std::to_string(i) + "; return c; }\n";
    files.push_back({"large.script", large});
    for (const char* name : {"dialogue", "handlers", "inventory", "machines", "quest_rewards", "worldgen"}) {
        std::ifstream in(std::string(SCRIPT_CORPUS_DIR) + "/" + name + ".script", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files.push_back({std::string(name) + ".script", text.str()});
    }
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        auto file = write(name, text);
        EXPECT_EQ(run({file.string()}), 0);
        // The command ends its output with a newline that Printer does not add.
        EXPECT_EQ(out_.str(), Printer::toString(Parser().parseString(text, file.string())) + "\n");
    }
}

TEST_F(ParseCommandTest, AnErrorAfterManyExpressionsPrintsOnlyTheError) {
    std::string text;
    // The valid part is at least twice kPooledInput long, so many expressions have been parsed
    // when the error comes; the empty output below means none of them may have been written by
    // then.
    for (int i = 0; text.size() < 2 * Parser::kPooledInput; ++i) text += "var v" + std::to_string(i) + " = 1;\n";
    auto file = write("late.script", text + "var broken = ;\n");
    EXPECT_EQ(run({file.string()}), 1);
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("Unexpected token"), std::string::npos);
}

TEST_F(ParseCommandTest, UsageAndUnreadableFiles) {
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(err_.str(), "usage: quonda-tool parse FILE\n");
    EXPECT_EQ(run({"a", "b"}), 2);
    EXPECT_EQ(run({"/nonexistent/x.script"}), 1);
    EXPECT_EQ(err_.str(), "quonda-tool parse: cannot read /nonexistent/x.script\n");
    auto file = write("empty.script", "");
    EXPECT_EQ(run({file.parent_path().string()}), 1);
    // A named pipe is refused at once, not waited on for a writer.
    const std::filesystem::path pipe = file.parent_path() / "pipe.script";
    // Fatal, because a pipe that does not exist would also give 1 and the next check would then
    // prove nothing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(run({pipe.string()}), 1);
    EXPECT_EQ(run({file.string()}), 0);
    EXPECT_EQ(out_.str(), "{}\n");
}

}  // namespace
}  // namespace script
