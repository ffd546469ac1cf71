#include <algorithm>
#include <cstdlib>
#include <regex>

#include "game/endtoend/EndToEndFixture.h"

namespace {

namespace fs = std::filesystem;
using endtoend::EndToEndTest;
using endtoend::ProgramRun;
using endtoend::readAll;

// The numbers a traced line holds after each of the words, in order; empty when the line
// does not match.
std::vector<int> numbersAfter(const std::string& text, const std::vector<std::string>& words) {
    std::string pattern;
    for (const std::string& w : words) pattern += w + " (-?[0-9]+).*";
    std::smatch m;
    std::vector<int> found;
    if (!std::regex_search(text, m, std::regex(pattern))) return found;
    for (size_t i = 1; i < m.size(); ++i) found.push_back(std::stoi(m[i].str()));
    return found;
}

// The block tool takes a block from the stack only for a block it placed and announced: the
// clicks into a refused cell keep theirs, and the stack's last block is placed and announced
// like any other (it used to fail on the emptied item's definition).
TEST_F(EndToEndTest, ABlockLeavesTheStackOnlyWhenItIsPlaced) {
    ProgramRun r = run(scripted("place-blocks.txt"));
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    const std::string traced = line(r.out, "placed kept ");
    const std::vector<int> n = numbersAfter(traced, {"kept", "clicked", "left", "events"});
    ASSERT_EQ(n.size(), 4u) << r.out;
    const int kept = n[0], clicked = n[1], left = n[2], events = n[3];
    EXPECT_EQ(kept + clicked, 20) << traced;
    EXPECT_LT(clicked, 3) << "no click went into a refused cell: " << traced;
    EXPECT_EQ(left, 0) << traced;
    EXPECT_EQ(events, clicked + 1) << traced;
    EXPECT_NE(traced.find("cell dirt"), std::string::npos) << traced;
}

// Pixels of the band of rows [top, bottom) of the shot where keep(r, g, b) holds.
template <class Keep>
int pixelsWhere(const platform::Pixels& shot, double top, double bottom, Keep keep) {
    int n = 0;
    for (int y = int(shot.height() * top); y < int(shot.height() * bottom); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const uint32_t c = shot.argbAt(x, y);
            n += keep(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
        }
    return n;
}

// Most of the warning's red. At 640x360 a message is drawn at a quarter of its font page,
// smoothed: few pixels reach its full colour, but a letter's strokes reach most of it.
bool warningRed(int r, int g, int b) {
    return r > 160 && g < 90 && b < 90;
}

// A press the block tool refuses says why: looking 40 degrees down with 20 dirt and pressing
// 20 times, the presses after the first blocks aim at the hero's own cell, which the tool
// refuses (a block may not go into the body standing there); each such release shows the
// warning in the middle of the view, with its sound. They used to do nothing the player
// could see but the outline's red. No block is lost either way.
TEST_F(EndToEndTest, ARefusedPlacingSaysWhy) {
    std::vector<std::string> args = scripted("place-refused.txt");
    args.insert(args.end(), {"--new-game", "--frames", "3000", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    const std::vector<int> n = numbersAfter(line(r.out, "blocks placed "), {"placed", "kept"});
    ASSERT_EQ(n.size(), 2u) << r.out;
    // The hook's lines ("press 4 refused You are standing there"), not the console's echo.
    const auto presses = [&](const std::string& what) {
        return linesWhere(r.out, [&](const std::string& l) {
            return l.find("press ") != std::string::npos && l.find(what) != std::string::npos &&
                   l.find("trace(") == std::string::npos;
        });
    };
    const std::vector<std::string> taken = presses(" taken"), refused = presses(" refused ");
    EXPECT_EQ(taken.size() + refused.size(), 20u) << r.out;
    EXPECT_EQ(n[0], int(taken.size())) << r.out;
    EXPECT_EQ(n[0] + n[1], 20) << r.out;
    EXPECT_GT(n[0], 0) << r.out;
    ASSERT_GT(refused.size(), 5u) << r.out;
    for (const std::string& l : refused) EXPECT_NE(l.find(" refused You are standing there"), std::string::npos) << l;
    // Just after the tenth press, a refused one: a red text in the middle of the view.
    const platform::Pixels shot = testsupport::readPng((base / "refused.png").string());
    int red = 0;
    std::istringstream tree(readAll(base / "refused.tree"));
    for (std::string row; std::getline(tree, row);) {
        std::istringstream box(row);
        std::string kind;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!(box >> kind >> x0 >> y0 >> x1 >> y1) || kind != "text") continue;
        if (x0 > shot.width() / 2 || x1 < shot.width() / 2 || y0 > shot.height() / 2 + 20 || y1 < shot.height() / 2)
            continue;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = shot.argbAt(x, y);
                red += warningRed(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
            }
    }
    EXPECT_GT(red, 40) << readAll(base / "refused.tree");
}

// The mean luminance (0 to 255) of the shot's rectangle of fractions [x0, x1) x [y0, y1).
double meanLuminance(const platform::Pixels& shot, double x0, double x1, double y0, double y1) {
    double sum = 0;
    int n = 0;
    for (int y = int(shot.height() * y0); y < int(shot.height() * y1); ++y)
        for (int x = int(shot.width() * x0); x < int(shot.width() * x1); ++x, ++n) {
            const uint32_t c = shot.argbAt(x, y);
            sum += 0.2126 * (c >> 16 & 0xFF) + 0.7152 * (c >> 8 & 0xFF) + 0.0722 * (c & 0xFF);
        }
    return n > 0 ? sum / n : 0;
}

// From noon to midnight the view darkens steadily: every half hour the console moves the
// clock on and a shot is taken. The view never brightens again (the sky went black between
// twilight and moonrise, over a ground the starlight still lit, and came back navy with the
// moon), never drops to black, and its sky is never black over the lit ground.
TEST_F(EndToEndTest, DuskFallsSteadilyIntoTheNight) {
    const fs::path script = base / "dusk.txt";
    {
        std::ofstream out(script);
        const char* console = "key down Shift\nkey down Control\nkey down D\n2 key up D\nkey up Control\nkey up Shift\n";
        out << "sync first game frame\n30\n";
        // The clock's noon is 86400: a new game's first day.
        for (int minutes = 12 * 60; minutes <= 24 * 60; minutes += 30) {
            out << console << "20 text state.setTime(" << 86400 + (minutes - 12 * 60) * 60 << "); trace('clock "
                << minutes << "');\nkey down Enter\n2 key up Enter\nsync clock " << minutes << "\n"
                << console << "10 shot clock" << minutes << "\n";
        }
    }
    ProgramRun r = run({"--size", "640x360", "--draw-every", "1000", "--seed", "7", "--new-game", "--frames", "2400",
                        "--play-input", script.string()});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    double lowest = 255;
    for (int minutes = 12 * 60; minutes <= 24 * 60; minutes += 30) {
        const std::string name = "clock" + std::to_string(minutes) + ".png";
        ASSERT_TRUE(fs::exists(base / name)) << r.out;
        const platform::Pixels shot = testsupport::readPng((base / name).string());
        // The view between the quest card and the tool row, and the sky at its top right.
        const double view = meanLuminance(shot, 0, 1, 0.12, 0.85);
        const double sky = meanLuminance(shot, 0.75, 1, 0, 0.08);
        const std::string at = std::to_string(minutes / 60) + ":" + (minutes % 60 ? "30" : "00");
        // The held tool's sway and the moon's shadows move the mean by a few tenths.
        EXPECT_LE(view, lowest + 0.5) << at << ": the view brightens again";
        EXPECT_GT(view, 6) << at << ": the view is black";
        EXPECT_GT(sky, 12) << at << ": the sky is black over a view of luminance " << view;
        lowest = std::min(lowest, view);
        if (minutes == 12 * 60) {
            EXPECT_GT(view, 30) << "noon is dark";
        }
    }
}

// Pixels where two shots of one size differ clearly (by more than 30 in red, green and blue
// together).
int pixelsApart(const platform::Pixels& a, const platform::Pixels& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.argbAt(x, y), q = b.argbAt(x, y);
            int d = 0;
            for (int shift : {16, 8, 0}) d += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
            n += d > 30;
        }
    return n;
}

// Pressed against a wall, facing it or turned aside, the player still sees the held tool:
// the pickaxe was held 0.6 to 1 ahead of the eye, which the body keeps 0.3 from the wall,
// so it went into the wall and vanished. The eye itself and its near plane stay out of the
// wall. The pixels the tool covers are those a shot with it and one with an empty hand
// tell apart; against the wall most of those of the open view show.
TEST_F(EndToEndTest, TheHeldToolShowsAgainstAWall) {
    std::vector<std::string> args = scripted("wall-walk.txt");
    args.insert(args.end(), {"--new-game", "--frames", "2000", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    EXPECT_NE(line(r.out, "eye cell null near plane null ahead "), "") << r.out;
    EXPECT_EQ(line(r.out, "ahead null"), "") << "not against the wall: " << r.out;
    const auto toolPixels = [&](const std::string& where) {
        return pixelsApart(testsupport::readPng((base / (where + "-tool.png")).string()),
                           testsupport::readPng((base / (where + "-bare.png")).string()));
    };
    const int open = toolPixels("open");
    ASSERT_GT(open, 2000);
    for (const char* where : {"wall", "turned"})
        EXPECT_GT(toolPixels(where), open * 6 / 10) << where << ": the tool is in the wall (" << open << " in the open)";
}

// Walking into a wall at an angle leaves the heading the player set: the walk goes on along
// the wall, and the mouse turns the view there as much as in the open. The contact's
// friction used to spin the body square to the wall within a few frames, and held it there
// against the mouse.
TEST_F(EndToEndTest, AWallAtAnAngleLeavesTheHeadingToThePlayer) {
    std::vector<std::string> args = scripted("wall-slide.txt");
    args.insert(args.end(), {"--new-game", "--frames", "2000", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    const std::vector<std::string> where = {"heading", "x", "y"};
    const std::vector<int> open = numbersAfter(line(r.out, "open heading "), where);
    const std::vector<int> wall = numbersAfter(line(r.out, "wall heading "), where);
    const std::vector<int> turned = numbersAfter(line(r.out, "turned heading "), where);
    ASSERT_EQ(open.size(), 3u) << r.out;
    ASSERT_EQ(wall.size(), 3u) << r.out;
    ASSERT_EQ(turned.size(), 3u) << r.out;
    // Tenths of a degree: the open turn of 380 mouse steps, then 100 steps back at the wall.
    ASSERT_GT(std::abs(open[0]), 100) << r.out;
    EXPECT_NEAR(wall[0], open[0], 10) << "the wall turned the heading: " << r.out;
    EXPECT_NEAR(turned[0] - wall[0], -open[0] * 100 / 380, 10) << "the mouse hardly turns at the wall: " << r.out;
    // Hundredths of a cell: pressed against the wall, and walking along it.
    EXPECT_LT(wall[2], open[2] - 300) << r.out;
    EXPECT_NEAR(turned[2], wall[2], 5) << r.out;
    EXPECT_GT(std::abs(turned[1] - wall[1]), 30) << "the walk stopped at the wall: " << r.out;
}

// How far from the middle of what two shots tell apart a pixel still counts as part of it.
constexpr double kNearApart = 60;

// Where the pixels of two shots of one size differ clearly, within the rectangle of
// fractions [x0, 1) x [0, y1): their count and their middle.
struct Apart {
    int pixels = 0;
    int x = 0, y = 0;
};
Apart whereApart(const platform::Pixels& a, const platform::Pixels& b, double x0, double y1) {
    std::vector<std::pair<int, int>> apart;
    for (int y = 0; y < int(a.height() * y1); ++y)
        for (int x = int(a.width() * x0); x < a.width(); ++x) {
            const uint32_t p = a.argbAt(x, y), q = b.argbAt(x, y);
            int d = 0;
            for (int shift : {16, 8, 0}) d += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
            if (d > 30) apart.emplace_back(x, y);
        }
    Apart found;
    found.pixels = int(apart.size());
    // The middle of what differs, then of what differs near it, a few times over: between
    // the two shots the world goes on drawing (far blocks come in, slower on a loaded
    // machine), and those few pixels away from the thing apart pulled the plain middle.
    double cx = 0, cy = 0, reach = 1e9;
    for (int pass = 0; pass < 4; ++pass, reach = kNearApart) {
        double sx = 0, sy = 0;
        int n = 0;
        for (const auto& [x, y] : apart)
            if (std::abs(x - cx) <= reach && std::abs(y - cy) <= reach) sx += x, sy += y, ++n;
        if (n == 0) break;
        cx = sx / n, cy = sy / n;
    }
    found.x = int(cx), found.y = int(cy);
    return found;
}

// Standing still, the held tool stays where the hand holds it in the view, whatever the
// view's tilt: looking down it floated up towards the top of the view, looking up it sank
// out of sight, until the hero moved. Each view's tool is what a shot with it and one with
// an empty hand tell apart, right of the aim outline and above the tool row, whose
// highlight moves with the hand.
TEST_F(EndToEndTest, TheHeldToolKeepsItsPlaceWhenTheViewTilts) {
    std::vector<std::string> args = scripted("tool-tilt.txt");
    args.insert(args.end(), {"--new-game", "--frames", "1000", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const auto tool = [&](const std::string& view) {
        // A shot left unwritten compares with an empty picture, and the whole view looked
        // like a tool half the view away.
        for (const char* hand : {"-tool.png", "-bare.png"})
            EXPECT_TRUE(fs::exists(base / (view + hand))) << view << hand << " was not written\n" << r.out;
        return whereApart(testsupport::readPng((base / (view + "-tool.png")).string()),
                          testsupport::readPng((base / (view + "-bare.png")).string()), 0.6, 0.85);
    };
    const Apart level = tool("level");
    ASSERT_GT(level.pixels, 2000);
    for (const char* view : {"down", "up"}) {
        const Apart tilted = tool(view);
        EXPECT_GT(tilted.pixels, level.pixels * 7 / 10) << view;
        EXPECT_NEAR(tilted.x, level.x, 8) << view;
        EXPECT_NEAR(tilted.y, level.y, 8) << view << ": the tool moved in the view";
    }
}

// What the pickaxe mines from a wall reaches the bag where the hero stands: the row at eye
// level three cells deep, too low a hole to walk into, and the cells below it. Each block
// dropped as a loose item that had to come within a cell of the body, and most lay out of
// reach in the hole. Games saved with that old reach take the new one when loaded.
TEST_F(EndToEndTest, BlocksMinedFromAWallReachTheBag) {
    std::vector<std::string> args = scripted("mine-wall.txt");
    args.insert(args.end(), {"--new-game", "--frames", "2000", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    const std::vector<int> n = numbersAfter(line(r.out, "mined "), {"mined", "collected", "stone"});
    ASSERT_EQ(n.size(), 3u) << r.out;
    EXPECT_GE(n[0], 5) << r.out;
    EXPECT_EQ(n[1], n[0]) << "mined blocks were left lying: " << r.out;
    EXPECT_GE(n[2], 4) << r.out;

    args = scripted("reach-save.txt");
    args.insert(args.end(), {"--new-game", "--frames", "1000", "--save", "slot0"});
    ProgramRun saved = run(args);
    ASSERT_EQ(saved.status, 0) << saved.err << saved.out;
    args = scripted("reach-load.txt");
    args.insert(args.end(), {"--load", "slot0", "--frames", "1000"});
    ProgramRun loaded = run(args);
    ASSERT_EQ(loaded.status, 0) << loaded.err << loaded.out;
    EXPECT_NE(line(loaded.out, "reach 30"), "") << loaded.out;
}

// A held block shows in the hand as the pickaxe does, a small cube of its material: dirt
// held showed an empty hand. Above the tool row (whose highlight moves with the choice),
// the shot with the dirt differs from the one with nothing held, and most of what differs
// is the dirt's brown.
TEST_F(EndToEndTest, AHeldBlockShowsInTheHand) {
    std::vector<std::string> args = scripted("held-block.txt");
    args.insert(args.end(), {"--new-game", "--frames", "2000", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    const platform::Pixels dirt = testsupport::readPng((base / "held-dirt.png").string());
    const platform::Pixels none = testsupport::readPng((base / "held-none.png").string());
    int apart = 0, brown = 0;
    for (int y = 0; y < int(dirt.height() * 0.88); ++y)
        for (int x = 0; x < dirt.width(); ++x) {
            const uint32_t p = dirt.argbAt(x, y), q = none.argbAt(x, y);
            int d = 0;
            for (int shift : {16, 8, 0}) d += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
            if (d <= 30) continue;
            ++apart;
            const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
            brown += red > green && green > blue;
        }
    EXPECT_GT(apart, 1500) << "the hand holding dirt looks like an empty one";
    EXPECT_GT(brown, apart / 2) << brown << " of " << apart;
}

// Another player stops the aim as a block does: with the second player's head in the
// first one's aim, the first aims at nothing, and no outline is drawn in its view (the ray
// passed through the player to the wall behind, whose outline framed the head).
TEST_F(EndToEndTest, AnotherPlayerStopsTheAim) {
    ProgramRun r = run(scripted("aim-at-player.txt"));
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    const std::vector<int> before = numbersAfter(line(r.out, "aim before "), {"before"});
    ASSERT_EQ(before.size(), 1u) << "the wall is not in reach: " << r.out;
    EXPECT_NE(line(r.out, "aim after inf "), "") << r.out;
    // The first player's view, the left half: none of the outline's yellow.
    const platform::Pixels shot = testsupport::readPng((base / "aim-at-player.png").string());
    int yellow = 0;
    for (int y = int(shot.height() * 0.1); y < int(shot.height() * 0.85); ++y)
        for (int x = 0; x < shot.width() / 2; ++x) {
            const uint32_t c = shot.argbAt(x, y);
            yellow += int(c >> 16 & 0xFF) > 180 && int(c >> 8 & 0xFF) > 160 && int(c & 0xFF) < 90;
        }
    EXPECT_LT(yellow, 10) << yellow << " pixels of the outline's yellow";
}

// A belt fed from the side by another keeps its look but for the rim it opens towards the
// feeder: the lip, laid over the whole top, was a strip of metal stretched over the cell, a
// blank grey plate. Of the belt's own pixels (those its laying changed), about as many show
// the dark rubber once the feeder is laid beside it (the rubber's ridges move, so single
// pixels come and go).
TEST_F(EndToEndTest, ABeltFedFromTheSideKeepsItsLook) {
    std::vector<std::string> args = scripted("belt-fed.txt");
    args.insert(args.end(), {"--new-game", "--frames", "2000", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    const platform::Pixels none = testsupport::readPng((base / "no-belt.png").string());
    const platform::Pixels alone = testsupport::readPng((base / "belt-alone.png").string());
    const platform::Pixels fed = testsupport::readPng((base / "belt-fed.png").string());
    const auto apart = [](uint32_t p, uint32_t q) {
        int d = 0;
        for (int shift : {16, 8, 0}) d += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
        return d > 40;
    };
    const auto dark = [](uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 3 * 80; };
    int belt = 0, rubberAlone = 0, rubberFed = 0;
    // Left of the held tool and above the tool row.
    for (int y = 0; y < int(alone.height() * 0.88); ++y)
        for (int x = 0; x < int(alone.width() * 0.65); ++x) {
            if (!apart(none.argbAt(x, y), alone.argbAt(x, y))) continue;
            ++belt;
            rubberAlone += dark(alone.argbAt(x, y));
            rubberFed += dark(fed.argbAt(x, y));
        }
    ASSERT_GT(belt, 1000) << "the belt is not in view";
    ASSERT_GT(rubberAlone, belt / 3) << rubberAlone << " of the belt's " << belt << " pixels are its rubber";
    EXPECT_GT(rubberFed, rubberAlone * 8 / 10) << "the fed belt shows " << rubberFed << " pixels of rubber against "
                                               << rubberAlone;
}

// A world changed since the last save is not left without a question, however soon after
// the save or the start: quitting to the title a moment after a block was placed asks, and
// cancel keeps the game.
TEST_F(EndToEndTest, QuittingRightAfterAChangeAsksFirst) {
    ProgramRun r = run(scripted("quit-after-a-block.txt"));
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(lines(r.out, "screen "), (std::vector<std::string>{"screen MyPreloader", "screen title", "screen game"}));
    EXPECT_NE(line(r.out, "still in the game at dirt"), "") << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
}

// A pad pulled out in play pauses the game and its warning shows over the pause menu, red
// text in the middle of the view (it used to wait, unseen, for the game to go on).
TEST_F(EndToEndTest, APadPulledOutInPlayShowsItsWarning) {
    ProgramRun r = run(scripted("pad-unplugged.txt"));
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(lines(r.out, "started "), std::vector<std::string>{"started main"});
    const platform::Pixels before = testsupport::readPng((base / "before-unplug.png").string());
    const platform::Pixels after = testsupport::readPng((base / "unplugged.png").string());
    EXPECT_LT(pixelsWhere(before, 0.4, 0.6, warningRed), 20);
    EXPECT_GT(pixelsWhere(after, 0.4, 0.6, warningRed), 200);
}

// Saving from the pause menu says so, below the menu's buttons, and the notice goes again.
TEST_F(EndToEndTest, SavingFromThePauseMenuShowsANotice) {
    ProgramRun r = run(scripted("save-notice.txt"));
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(lines(r.out, "saved slot1 ").size(), 1u) << r.out;
    const platform::Pixels saved = testsupport::readPng((base / "saved.png").string());
    const platform::Pixels gone = testsupport::readPng((base / "notice-gone.png").string());
    // Most of the notice's white: at 640x360 its letters are read from the smaller levels of
    // their font page, and few pixels keep the full colour.
    const auto white = [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; };
    EXPECT_GT(pixelsWhere(saved, 0.76, 0.88, white), pixelsWhere(gone, 0.76, 0.88, white) + 40);
    // The save list's row of the new save runs the story's preview: the progress and the
    // date come from the save's head and its slot without a fault.
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    EXPECT_TRUE(fs::exists(base / "rows.png"));
}

// A quest's count goes on in a loaded game: stones mined before a save count with those
// mined after it (the count used to start again at every load, so the bag held the stones
// the quarry asks for and the quest stayed open).
TEST_F(EndToEndTest, AQuestCountKeepsItsProgressThroughASave) {
    std::vector<std::string> args = scripted("quarry-save.txt");
    args.insert(args.end(), {"--seed", "71"});
    ProgramRun saved = run(args);
    ASSERT_EQ(saved.status, 0) << saved.err << saved.out;
    const std::vector<int> before = numbersAfter(line(saved.out, "quarry false"), {"stone"});
    ASSERT_EQ(before.size(), 1u) << saved.out;
    EXPECT_GT(before[0], 0) << saved.out;

    args = scripted("quarry-load.txt");
    args.insert(args.end(), {"--seed", "71"});
    ProgramRun loaded = run(args);
    ASSERT_EQ(loaded.status, 0) << loaded.err << loaded.out;
    const std::vector<int> after = numbersAfter(line(loaded.out, "quarry "), {"stone"});
    ASSERT_EQ(after.size(), 1u) << loaded.out;
    // Fewer than the quest's five came after the load, five in all.
    EXPECT_LT(after[0] - before[0], 5) << loaded.out;
    EXPECT_GE(after[0], 5) << loaded.out;
    EXPECT_NE(line(loaded.out, "quarry true"), "") << loaded.out;
    EXPECT_EQ(dataFaults(loaded.out), std::vector<std::string>{}) << loaded.out;
}

// The words of the texts of a shot's tree ("text x0 y0 x1 y1 window words"), in drawing order.
std::vector<std::string> textsOf(const std::string& tree) {
    std::vector<std::string> found;
    std::istringstream in(tree);
    for (std::string row; std::getline(in, row);) {
        std::istringstream box(row);
        std::string kind, words;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, window = 0;
        if (!(box >> kind >> x0 >> y0 >> x1 >> y1 >> window) || kind != "text") continue;
        std::getline(box >> std::ws, words);
        found.push_back(words);
    }
    return found;
}

bool holds(const std::vector<std::string>& texts, const std::string& words) {
    return std::find(texts.begin(), texts.end(), words) != texts.end();
}

// A quest that counts shows how far it is, on its card and on the story page, and its end
// is told among the notices: the quarry's card read only "Mine 5 stone", the page only
// "Under way", and the card gave way to the next one without a word.
TEST_F(EndToEndTest, AQuestShowsItsCountAndSaysWhenItIsDone) {
    std::vector<std::string> args = scripted("quest-progress.txt");
    args.insert(args.end(), {"--seed", "71"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    // The notice's sound is one of the data's: a missing one is reported by its lookup.
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    const std::vector<std::string> card = textsOf(readAll(base / "card-four.tree"));
    EXPECT_TRUE(holds(card, "4 / 5")) << readAll(base / "card-four.tree");
    const std::vector<std::string> page = textsOf(readAll(base / "story-four.tree"));
    EXPECT_TRUE(holds(page, "Under way: 4 / 5")) << readAll(base / "story-four.tree");
    const std::vector<std::string> done = textsOf(readAll(base / "quest-done.tree"));
    EXPECT_EQ(std::count(done.begin(), done.end(), "Quest complete: Quarry"), 1) << readAll(base / "quest-done.tree");
    EXPECT_TRUE(holds(done, "0 / 10")) << "the next quest's count: " << readAll(base / "quest-done.tree");
}

// A box of a shot's tree, in window pixels, with the rest of its row.
struct TreeBox {
    std::string kind;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string rest;
};

std::vector<TreeBox> boxesOf(const std::string& tree) {
    std::vector<TreeBox> found;
    std::istringstream in(tree);
    for (std::string row; std::getline(in, row);) {
        std::istringstream line(row);
        TreeBox b;
        if (!(line >> b.kind >> b.x0 >> b.y0 >> b.x1 >> b.y1)) continue;
        std::getline(line >> std::ws, b.rest);
        found.push_back(b);
    }
    return found;
}

// The key of each tool slot stands clear of every stack's count: the digits of the row ran
// into the counts beside them ("1 2 20 3 16 4 16"), each cap reaching into the slot before.
TEST_F(EndToEndTest, TheToolRowsKeysStandClearOfTheCounts) {
    std::vector<std::string> args = scripted("tool-row.txt");
    args.insert(args.end(), {"--new-game", "--frames", "2000", "--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    ASSERT_TRUE(fs::exists(base / "tool-row.tree")) << r.out;
    const std::string tree = readAll(base / "tool-row.tree");
    std::vector<TreeBox> keys, counts;
    for (const TreeBox& b : boxesOf(tree)) {
        if (b.kind == "key" && b.rest.find(" tool") != std::string::npos) keys.push_back(b);
        // A count: a text of digits only, in the row along the bottom.
        const std::string words = b.rest.substr(std::min(b.rest.size(), b.rest.find(' ') + 1));
        if (b.kind == "text" && b.y0 > 300 && !words.empty() &&
            words.find_first_not_of("0123456789") == std::string::npos)
            counts.push_back(b);
    }
    ASSERT_EQ(keys.size(), 8u) << tree;
    ASSERT_GE(counts.size(), 3u) << tree;
    for (const TreeBox& k : keys)
        for (const TreeBox& c : counts)
            EXPECT_TRUE(k.x1 <= c.x0 || c.x1 <= k.x0 || k.y1 <= c.y0 || c.y1 <= k.y0)
                << k.rest << " at " << k.x0 << ".." << k.x1 << " over the count at " << c.x0 << ".." << c.x1;
}

// A quest card's panel holds its whole description: the last quest's takes two lines, and
// its second line stood below the panel, over the sky.
TEST_F(EndToEndTest, AQuestCardsPanelHoldsItsWholeDescription) {
    ProgramRun r = run(scripted("power-card.txt"));
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    // The description's box in the shot's tree: "text x0 y0 x1 y1 window words".
    std::istringstream box(line(readAll(base / "power-card.tree"), "Lay a conveyor belt"));
    std::string kind;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(box >> kind >> x0 >> y0 >> x1 >> y1) << readAll(base / "power-card.tree");
    ASSERT_GT(x0, 8);
    // Left of the words, along the lowest rows of the second line: the panel, not the sky.
    const platform::Pixels shot = testsupport::readPng((base / "power-card.png").string());
    int sky = 0, all = 0;
    for (int y = y1 - 5; y < y1; ++y)
        for (int x = 2; x < x0 - 2; ++x, ++all) {
            const uint32_t c = shot.argbAt(x, y);
            sky += (c & 0xFF) > 150;
        }
    EXPECT_GT(all, 0);
    EXPECT_EQ(sky, 0) << sky << " of " << all << " pixels beside the description's last row are sky";
}

}  // namespace
