#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "script/ParseCommand.h"

namespace script {
namespace {

class ParseCommandTest : public testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text) {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("script-parse-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::path file = dir / name;
        std::ofstream(file, std::ios::binary) << text;
        dirs_.push_back(dir);
        return file;
    }
    int run(std::vector<std::string> args) {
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

TEST_F(ParseCommandTest, UsageAndUnreadableFiles) {
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(err_.str(), "usage: quonda-tool parse FILE\n");
    EXPECT_EQ(run({"a", "b"}), 2);
    EXPECT_EQ(run({"/nonexistent/x.script"}), 1);
    EXPECT_EQ(err_.str(), "quonda-tool parse: cannot read /nonexistent/x.script\n");
    auto file = write("empty.script", "");
    EXPECT_EQ(run({file.parent_path().string()}), 1);
    EXPECT_EQ(run({file.string()}), 0);
    EXPECT_EQ(out_.str(), "{}\n");
}

}  // namespace
}  // namespace script
