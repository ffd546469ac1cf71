#include "game/endtoend/EndToEndFixture.h"

#include <cstdio>

namespace {

namespace fs = std::filesystem;
using endtoend::EndToEndTest;
using endtoend::ProgramRun;

// The colour of the settings pages' opaque skin ("page" in the interface's skins).
constexpr uint32_t kPageSkin = 0x182028u;

// The share of the middle third of a shot drawn in one colour.
double middleShare(const platform::Pixels& shot, uint32_t rgb) {
    int same = 0, all = 0;
    for (int y = shot.height() / 3; y < shot.height() * 2 / 3; ++y)
        for (int x = shot.width() / 3; x < shot.width() * 2 / 3; ++x, ++all)
            same += (shot.argbAt(x, y) & 0xFFFFFFu) == rgb;
    return all == 0 ? 0 : double(same) / all;
}

// The number at the end of a traced line ("script:1: jkey rose 133"), or -1.
int tracedNumber(const std::string& line) {
    const size_t space = line.rfind(' ');
    return space == std::string::npos ? -1 : std::atoi(line.c_str() + space + 1);
}

// The options page opened from the title's menu: "jump" rebound to J on the keyboard
// page, the sound effects volume raised, the page closed. The next run reads both back from
// the settings in its home, and in a new game J jumps and Space, the old key, does not;
// the help page says so.
TEST_F(EndToEndTest, OptionsChangedThroughThePageHoldAfterARestart) {
    ProgramRun changed = run(scripted("options-rebind.txt"));
    ASSERT_EQ(changed.status, 0) << changed.err << changed.out;
    EXPECT_EQ(lines(changed.out, "screen "), (std::vector<std::string>{"screen MyPreloader", "screen title"}));
    EXPECT_TRUE(fs::exists(base / "home" / "settings"));
    // The page is opaque over the menu it was opened from, and drawn, not blank.
    EXPECT_EQ(shotFaults("options", 1), std::vector<std::string>{});
    if (fs::exists(base / "options.png")) {
        EXPECT_GT(middleShare(testsupport::readPng((base / "options.png").string()), kPageSkin), 0.3);
    }

    ProgramRun restarted = run(scripted("options-after-restart.txt"));
    ASSERT_EQ(restarted.status, 0) << restarted.err << restarted.out;
    // 0.6 and three sixteenths, written when the page closed; J's key code.
    EXPECT_NE(line(restarted.out, "settings sfx ").find("settings sfx 7875 jump 74"), std::string::npos)
        << restarted.out;
    // Heights in hundredths of a cell: the hero stands still, Space leaves it standing, J
    // lifts it more than half a cell.
    for (const char* still : {"rest rose ", "space rose "}) {
        const int rose = tracedNumber(line(restarted.out, still));
        EXPECT_TRUE(rose >= 0 && rose <= 5) << still << rose << "\n" << restarted.out;
    }
    EXPECT_GT(tracedNumber(line(restarted.out, "jkey rose ")), 50) << restarted.out;
    // The help page draws the keys as they are bound now, in its window (0): J for jump
    // (Enter, its second key, stays), Space no more.
    const std::string help = readAll(base / "help-rebound.tree");
    for (const char* shown : {" 0 jump KEY_J\n", " 0 jump_alt ENTER\n"})
        EXPECT_NE(help.find(shown), std::string::npos) << shown << help;
    EXPECT_EQ(help.find(" jump SPACE\n"), std::string::npos) << help;

    for (const ProgramRun* r : {&changed, &restarted})
        EXPECT_EQ(dataFaults(r->out), std::vector<std::string>{}) << r->out;
}

// A rebinding made from the pause menu with the new key pressed on the frame its row was
// chosen, before the row listens: the key's press reached the game's controls as forward
// and its release went only to the row, so forward stayed held once the game went on. The
// hero walked off alone and the arrow Up, forward's second key, did nothing. Now the hero
// stands until a key moves it: W (jump's key now) lifts it, the arrow Up walks it.
TEST_F(EndToEndTest, AKeyPressedAsItsRowIsChosenIsNotLeftHeld) {
    std::vector<std::string> args = scripted("rebind-in-play.txt");
    args.insert(args.end(), {"--new-game", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    // Where a traced line puts the hero: x, y and how far it rose, in hundredths of a cell.
    struct Place {
        int x = 0, y = 0, rose = 0;
    };
    const auto place = [&](const std::string& what) {
        Place p;
        const std::string l = line(r.out, what + " at ");
        const size_t at = l.find(what + " at ");
        EXPECT_TRUE(at != std::string::npos &&
                    std::sscanf(l.c_str() + at + what.size(), " at %d %d rose %d", &p.x, &p.y, &p.rose) == 3)
            << what << "\n" << r.out;
        return p;
    };
    const Place left = place("left"), rest = place("rest"), jumped = place("wkey"), walked = place("upkey");
    EXPECT_NEAR(rest.x, left.x, 5) << "the hero moved alone\n" << r.out;
    EXPECT_NEAR(rest.y, left.y, 5) << "the hero moved alone\n" << r.out;
    EXPECT_GT(jumped.rose, 50) << r.out;
    EXPECT_GT(std::abs(walked.x - jumped.x) + std::abs(walked.y - jumped.y), 100) << "Up did not walk\n" << r.out;
}

}  // namespace
