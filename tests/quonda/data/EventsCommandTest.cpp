#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "EventsCommand.h"
#include "support/TempPath.h"

namespace datatest {
namespace {

namespace fs = std::filesystem;

struct EventsRun {
    int status = -1;
    std::string out, err;
};

// quonda-tool events over a file of the test, its standard output and error kept.
EventsRun events(const std::string& text, std::vector<std::string> args) {
    const fs::path file = testsupport::tempPath("events.xml");
    std::ofstream(file) << text;
    std::vector<std::string> argv = {"events", file.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    std::ostringstream out, err;
    std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
    EventsRun r;
    r.status = tool::runEventsCommand(static_cast<int>(raw.size()), raw.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    fs::remove(file);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The event named runs; a name the file does not have is an error of one line, not a run
// that did nothing.
TEST(EventsCommandTest, RunsTheNamedEventAndRefusesAnIdTheFileLacks) {
    const std::string file = "<data><a><script>trace('a ran');</script></a><b><script>trace('b ran');</script></b></data>";
    const EventsRun b = events(file, {"b"});
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_NE(b.out.find("b ran"), std::string::npos) << b.out;
    EXPECT_EQ(b.out.find("a ran"), std::string::npos) << b.out;

    const EventsRun missing = events(file, {"nosuchid"});
    EXPECT_NE(missing.status, 0);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("has no element nosuchid"), std::string::npos) << missing.err;
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
}

}  // namespace
}  // namespace datatest
