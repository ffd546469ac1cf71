#include <cstdlib>

#include "game/endtoend/EndToEndFixture.h"
#include "game/endtoend/RandomInput.h"

namespace {

namespace fs = std::filesystem;
using endtoend::EndToEndTest;
using endtoend::ProgramRun;

// The frames of each random run; QUONDA_RANDOM_FRAMES asks for other lengths (longer runs
// hunt further than CI does).
int randomFrames() {
    const char* set = std::getenv("QUONDA_RANDOM_FRAMES");
    const int n = set ? std::atoi(set) : 0;
    return n > 0 ? n : 20000;
}

// The lines where a run went wrong: a script error, an uncaught fault, a failed step.
std::vector<std::string> runFaults(const std::string& out) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.find("Script Error") != std::string::npos || l.find("Null Object Reference") != std::string::npos ||
            l.find("Invalid Cast") != std::string::npos || l.find("Uncaught") != std::string::npos ||
            l.find("CRITICAL") != std::string::npos)
            found.push_back(l);
    return found;
}

class RandomInputEndToEndTest : public EndToEndTest, public ::testing::WithParamInterface<uint32_t> {};

// From the title, seeded random keys, mouse, wheel, pads plugged and pulled and typed text
// for the whole run: the game takes all of it without a script error and without a crash.
// The title offers no "Exit" here (a mod of the run takes it away), so the run lasts.
TEST_P(RandomInputEndToEndTest, TheGameTakesRandomInputFromTheTitle) {
    const uint32_t seed = GetParam();
    const fs::path mod = base / "root" / "import" / "stay";
    fs::create_directories(mod);
    std::ofstream(mod / "mod.xml") << "<mod><name>Stay</name><init><include id=\"title.xml\"/></init></mod>";
    std::ofstream(mod / "title.xml")
        << "<data><title id=\"default\" area=\"title\" bgm=\"title\" options=\"play,multiplayer,menu\" start_time=\"0\">"
           "<resize><script>camera.lookTo(2, 2, 11, 16, 16, 7);</script></resize></title></data>";
    const std::string script = endtoend::RandomInput(seed, 320, 180, 100, 162).script(randomFrames());
    std::ofstream(base / "random.txt") << script;
    ProgramRun r = run({"--size", "320x180", "--draw-every", "1000", "--seed", std::to_string(seed), "--play-input",
                        (base / "random.txt").string()});
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 4000) << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
    EXPECT_EQ(runFaults(r.out), std::vector<std::string>{}) << "seed " << seed;
    // The run reached the end of its input: it neither stopped early nor left the game.
    EXPECT_EQ(r.err.find("input script"), std::string::npos) << r.err.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInputEndToEndTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
