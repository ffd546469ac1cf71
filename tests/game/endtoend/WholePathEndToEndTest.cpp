#include "game/endtoend/EndToEndFixture.h"

namespace {

using endtoend::EndToEndTest;
using endtoend::ProgramRun;

// One player on keyboard and mouse, the whole way a new player goes: the title's "Play", a
// tunnel into the hill for the stones, a wall of dirt, a cable off the yard's line with a belt
// at its end, a trench the pond floods, the stone moved in the bag; the story's three quests
// end on the way. The pause menu saves to slot 1, then over it after the question, the run
// quits to the title and exits. A second run loads slot 1 from the title, and the console's
// trace of the quests, the bag, the dug and placed cells, the flooded shore and the belt is
// the one the first run wrote before its save. The world's random source is fixed: the
// stones' fall and the water's flow follow it.
TEST_F(EndToEndTest, OnePlayerGoesTheWholeWayThroughTheMenusAndLoadsItBack) {
    std::vector<std::string> args = scripted("whole-path-save.txt");
    args.insert(args.end(), {"--seed", "71"});
    ProgramRun saved = run(args);
    ASSERT_EQ(saved.status, 0) << saved.err << saved.out;
    EXPECT_EQ(lines(saved.out, "screen "),
              (std::vector<std::string>{"screen MyPreloader", "screen title", "screen game", "screen title"}));
    EXPECT_EQ(lines(saved.out, "started "), std::vector<std::string>{"started main"});
    // The second save went over the first after the question.
    EXPECT_EQ(lines(saved.out, "saved slot1 ").size(), 2u) << saved.out;
    const std::string before = line(saved.out, "path at ");
    ASSERT_FALSE(before.empty()) << saved.out;
    // What the player did shows in the trace: each quest ended, the stones came into the bag
    // and the stone stack moved to the tool row, the tunnel is open behind a dirt wall, the
    // shore's trench holds water, and the new belt is powered through the new cable.
    for (const char* done : {"mine_stone done", "place_blocks done", "power_belt done", "stone 5 ", "stone in 4,0",
                             " hill", "shore", "belt true powered true cable true"})
        EXPECT_NE(before.find(done), std::string::npos) << done << " in " << before;
    const std::string shore = before.substr(before.find("shore") + 5, 4);
    EXPECT_EQ(shore, "xwwx") << before;
    const std::string hill = before.substr(before.find(" hill") + 5, 20);
    EXPECT_NE(hill.find('.'), std::string::npos) << before;
    EXPECT_NE(hill.find('d'), std::string::npos) << before;

    args = scripted("whole-path-load.txt");
    args.insert(args.end(), {"--seed", "71"});
    ProgramRun loaded = run(args);
    ASSERT_EQ(loaded.status, 0) << loaded.err << loaded.out;
    EXPECT_EQ(lines(loaded.out, "loaded "), std::vector<std::string>{"loaded slot1"});
    EXPECT_EQ(line(loaded.out, "path at "), before) << loaded.out;

    expectOnePlayerShotsAndLogs(saved, loaded);
}

}  // namespace
