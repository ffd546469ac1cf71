/*
 * Runs script files through script::runCommand and checks the exit code, the collected traces and
 * the text written to the error stream. Each test writes its script to a temporary path, which
 * also appears in the expected messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "InterpFixture.h"
#include "script/RunCommand.h"
#include "support/TempPath.h"

namespace interptest {
namespace {

class RunCommandTest : public InterpFixture {
protected:
    void TearDown() override {
        std::filesystem::remove(path);
        InterpFixture::TearDown();
    }
    int runFile(const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the command opens the file.
        std::ofstream(path) << text;
        return script::runCommand({path}, err);
    }
    std::string path = testsupport::tempPath("run.hx");
    std::ostringstream err;
};

TEST_F(RunCommandTest, RunsTheFileWithTheGlobalsAndPrintsItsTraces) {
    EXPECT_EQ(runFile("trace(Reflect.fields({a: 1}));\ntrace(null == null);"), 0);
    EXPECT_EQ(traces, (std::vector<std::string>{path + ":1: [a]", path + ":2: true"}));
    EXPECT_EQ(err.str(), "");
}

TEST_F(RunCommandTest, AnErrorEndsTheRunWithItsScriptCallStack) {
    EXPECT_EQ(runFile("function f(o) {\n  return o.x.y;\n}\ntry { f({}); } catch (e:Dynamic) { trace('caught'); }\n"
                      "function g() { return f(null); }\ntry {\n  g();\n} catch (e:Dynamic) { throw e; }"),
              1);
    EXPECT_EQ(traces, std::vector<std::string>{path + ":4: caught"});
    EXPECT_EQ(err.str(), path + ":2: Invalid access to field x\nCalled from " + path + ":8\n");
}

TEST_F(RunCommandTest, SyntaxErrorsUnreadableFilesAndUsage) {
    EXPECT_EQ(runFile("var = ;"), 1);
    EXPECT_NE(err.str().find(path + ":1: "), std::string::npos) << err.str();
    // A separate stream keeps these messages out of err. No arguments give code 2, while an
    // unreadable file gives 1, like a syntax error.
    std::ostringstream usage;
    EXPECT_EQ(script::runCommand({}, usage), 2);
    EXPECT_EQ(script::runCommand({path + ".missing"}, usage), 1);
}

}  // namespace
}  // namespace interptest
