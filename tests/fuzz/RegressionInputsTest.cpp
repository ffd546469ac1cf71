#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "FuzzWorld.h"

namespace fuzztest {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readInput(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every input the fuzzer once broke a reader with is kept under regress/<target>/ and must
// now pass the target's invariant, under this build's sanitizers.
TEST(RegressionInputs, EveryKeptInputPassesItsTarget) {
    quonda::fuzz::throwOnBrokenInvariant(true);
    std::set<std::string> names;
    for (const quonda::fuzz::Target& t : quonda::fuzz::targets()) names.insert(t.name);
    // A folder named after no target would be skipped silently.
    for (const auto& folder : fs::directory_iterator(QUONDA_FUZZ_REGRESS_DIR))
        EXPECT_TRUE(names.count(folder.path().filename().string())) << folder.path();
    int replayed = 0;
    for (const quonda::fuzz::Target& t : quonda::fuzz::targets()) {
        const fs::path folder = fs::path(QUONDA_FUZZ_REGRESS_DIR) / t.name;
        if (!fs::is_directory(folder)) continue;
        std::vector<fs::path> inputs;
        for (const auto& entry : fs::directory_iterator(folder)) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
        for (const fs::path& input : inputs) {
            const std::vector<uint8_t> bytes = readInput(input);
            try {
                t.run(bytes.data(), bytes.size());
            } catch (const quonda::fuzz::BrokenInvariant& e) {
                ADD_FAILURE() << input << ": " << e.what();
            }
            ++replayed;
        }
        quonda::fuzz::FuzzWorld::tearDown();  // each target sets up the world its own way
    }
    quonda::fuzz::throwOnBrokenInvariant(false);
    EXPECT_GT(replayed, 0);
}

// The targets themselves take the empty input and a few bytes of each kind without a
// broken invariant, so that a target broken by a change of its reader shows here first.
TEST(RegressionInputs, EveryTargetTakesTrivialInputs) {
    quonda::fuzz::throwOnBrokenInvariant(true);
    const std::vector<std::string> inputs{"", std::string(1, '\0'), "\xff\xff\xff\xff", "<a b='1'>t</a>", "x = 1"};
    for (const quonda::fuzz::Target& t : quonda::fuzz::targets()) {
        SCOPED_TRACE(t.name);
        for (const std::string& s : inputs) {
            try {
                t.run(reinterpret_cast<const uint8_t*>(s.data()), s.size());
            } catch (const quonda::fuzz::BrokenInvariant& e) {
                ADD_FAILURE() << t.name << ": " << e.what();
            }
        }
        quonda::fuzz::FuzzWorld::tearDown();
    }
    quonda::fuzz::throwOnBrokenInvariant(false);
    EXPECT_GE(quonda::fuzz::targets().size(), 10u);
}

}  // namespace
}  // namespace fuzztest
