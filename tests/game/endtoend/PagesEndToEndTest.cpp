#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/endtoend/EndToEndFixture.h"
#include "game/endtoend/PageCheck.h"

namespace endtoend {
namespace {

// An input script written for a window of the given size: the pages' places are given for
// 1280 x 720, and the interface is drawn at the window's scale.
class Tour {
public:
    explicit Tour(double scale) : scale_(scale) {}
    Tour& line(const std::string& l) {
        text_ += l + "\n";
        return *this;
    }
    Tour& click(double x, double y, int wait = 40) {
        const std::string at = std::to_string(int(std::lround(x * scale_))) + " " + std::to_string(int(std::lround(y * scale_)));
        line("mouse move " + at + " 0 0");
        line("2 mouse down 0 " + at);
        line("2 mouse up 0 " + at);
        return line(std::to_string(wait));
    }
    Tour& key(const std::string& k, int wait = 30) {
        line("key down " + k);
        line("2 key up " + k);
        return line(std::to_string(wait));
    }
    Tour& shot(const std::string& name) {
        shots_.push_back(name);
        return line("shot " + name);
    }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& shots() const { return shots_; }

private:
    double scale_;
    std::string text_;
    std::vector<std::string> shots_;
};

// The title's pages: the menu, the options with their key pages (waiting for a key, and a
// key taken from another action), the mods, and the join screen with two players and back.
Tour titlePages(double scale, const std::string& prefix) {
    Tour t(scale);
    t.line("sync screen title").line("60").shot(prefix + "title");
    t.click(745, 649).shot(prefix + "menu");
    t.click(640, 327).shot(prefix + "options");
    t.click(640, 547).shot(prefix + "keys");
    // "Jump" waits for its key; W, Forward's, moves to it and Forward shows none.
    t.click(616, 181, 5).shot(prefix + "waiting");
    t.key("W", 10).shot(prefix + "taken");
    t.click(1140, 20);
    t.click(640, 581).shot(prefix + "padkeys");
    t.click(1140, 20);
    t.click(980, 40);
    t.click(640, 379).shot(prefix + "mods");
    t.key("Escape");
    t.click(640, 431);
    t.click(535, 649).shot(prefix + "join");
    t.key("Space", 60).shot(prefix + "joined");
    t.line("pad v1 connect").line("10 pad v1 button 0 1").line("3 pad v1 button 0 0").line("60").shot(prefix + "two");
    // Back: the keyboard's cancel asks, and yes ends the joining on the title.
    t.key("Escape").shot(prefix + "back");
    t.click(260, 193, 60).shot(prefix + "title-again");
    return t;
}

// A game's pages: play, the bag, the help, the pause menu with its quit question (declined),
// the save list, the load list and the options.
Tour gamePages(double scale, const std::string& prefix) {
    Tour t(scale);
    t.line("sync screen title").line("10");
    t.click(325, 649, 0).line("sync started").line("30").shot(prefix + "play");
    t.key("V").shot(prefix + "bag");
    t.key("Escape", 20);
    t.key("P").shot(prefix + "help");
    t.key("Escape", 20);
    // Quitting asks once the last save is 10 seconds old or more.
    t.key("Escape", 540).shot(prefix + "pause");
    t.click(640, 431).shot(prefix + "quit");
    t.key("Escape", 30);
    t.click(640, 274).shot(prefix + "save");
    t.click(640, 87, 0).line("sync saved slot").line("30").shot(prefix + "saved");
    t.click(640, 327).shot(prefix + "load");
    t.key("Escape", 20);
    t.click(640, 379).shot(prefix + "game-options");
    t.click(980, 40);
    return t;
}

class PagesEndToEndTest : public EndToEndTest {
protected:
    // The windows of a page's tree in drawing order, and the texts of each (in its
    // "text" field, one a line).
    static std::vector<PageBox> pageWindows(const std::string& tree) {
        std::vector<PageBox> windows;
        std::istringstream in(tree);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            PageBox box;
            words >> box.kind >> box.l >> box.t >> box.r >> box.b;
            if (box.kind == "window") {
                windows.push_back(box);
            } else if (box.kind == "text" && !windows.empty()) {
                int owner = -1;
                words >> owner;
                std::string text;
                std::getline(words, text);
                if (owner == int(windows.size()) - 1 && text.size() > 1) windows.back().text += text.substr(1) + "\n";
            }
        }
        return windows;
    }
    // Runs the tour in a window of the size, then checks every page it pictured.
    void tour(const Tour& t, const std::string& size, const std::string& name) {
        const fs::path script = base / (name + ".txt");
        std::ofstream(script) << t.text();
        ProgramRun r = run({"--size", size, "--draw-every", "1000", "--play-input", script.string()});
        ASSERT_EQ(r.status, 0) << r.err << r.out;
        EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
        for (const std::string& shot : t.shots()) {
            const fs::path tree = base / (shot + ".tree");
            ASSERT_TRUE(fs::exists(tree)) << shot;
            EXPECT_EQ(pageFaults(readAll(tree)), std::vector<std::string>{}) << shot << "\n" << readAll(tree);
        }
    }
    // A mod of its own in the import folder, as an imported archive leaves it.
    void installMod() {
        const fs::path mod = base / "home" / "game" / "import" / "00C0FFEE";
        fs::create_directories(mod);
        std::ofstream(mod / "mod.xml") << "<mod><name>Tiny</name><version>1.2</version>"
                                          "<description>A mod of the tests</description><init/></mod>";
    }
};

TEST_F(PagesEndToEndTest, EveryPageOfTheTitleIsLaidOutAtBothSizes) {
    for (const auto& [size, scale] : {std::pair{"1280x720", 1.0}, std::pair{"640x360", 0.5}}) {
        const std::string prefix = std::string(size) + "-";
        tour(titlePages(scale, prefix), size, prefix + "title");
    }
    // The key taken by Jump leaves Forward with none, which its row's glyph says.
    const std::string taken = readAll(base / "1280x720-taken.tree");
    EXPECT_NE(taken.find(" up none\n"), std::string::npos) << taken;
    EXPECT_NE(taken.find(" jump KEY_W\n"), std::string::npos) << taken;
    // Waiting for a key, the page asks for it.
    EXPECT_NE(readAll(base / "1280x720-waiting.tree").find("Press the new key for Jump"), std::string::npos);
    // Without a mod the list says none is installed; with one it lists it.
    EXPECT_NE(readAll(base / "1280x720-mods.tree").find("No mods are installed"), std::string::npos);
    // The folder it names for a mod's folder is the game's own data/mods: the data of the
    // runs here are no installed, read-only ones.
    EXPECT_NE(readAll(base / "1280x720-mods.tree").find(" data/mods\n"), std::string::npos);
    // The Mods page stands in the middle of the screen as the other pages do, under its
    // title (it stood at the left, over the logo, without one).
    for (const auto& [size, middle] : {std::pair{"1280x720", 640.0}, std::pair{"640x360", 320.0}}) {
        const std::vector<PageBox> page = pageWindows(readAll(base / (std::string(size) + "-mods.tree")));
        ASSERT_FALSE(page.empty()) << size;
        EXPECT_NEAR((page.back().l + page.back().r) / 2, middle, 2.0) << size;
        EXPECT_NE(("\n" + page.back().text).find("\nMods\n"), std::string::npos) << size << ":\n" << page.back().text;
    }
    installMod();
    Tour mods(1.0);
    mods.line("sync screen title").line("60").click(745, 649).click(640, 379).shot("with-mod");
    tour(mods, "1280x720", "with-mod");
    const std::string listed = readAll(base / "with-mod.tree");
    EXPECT_NE(listed.find("Tiny  1.2"), std::string::npos) << listed;
    EXPECT_NE(listed.find("A mod of the tests"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("No mods are installed"), std::string::npos) << listed;
}

// The core data cannot be switched off, and the page says so rather than ask: its row reads
// that it cannot be, selecting it asks nothing and changes nothing, and closing the page
// reloads nothing (it asked "Disable core?", offered Yes and No, and then kept the core on
// whatever was said): the title's menu is back at once.
TEST_F(PagesEndToEndTest, TheCoreDataIsNotOfferedToBeSwitchedOff) {
    Tour t(1.0);
    t.line("sync screen title").line("60").click(745, 649).click(640, 379);
    t.click(640, 130).shot("core-row");
    t.key("Escape", 30).shot("menu-after-core");
    tour(t, "1280x720", "core-row");
    const std::string out = readAll(base / "out.txt");
    const std::string row = readAll(base / "core-row.tree");
    EXPECT_NE(row.find("The game itself: cannot be switched off"), std::string::npos) << row;
    EXPECT_EQ(row.find("Disable"), std::string::npos) << row;
    EXPECT_EQ(row.find(" On\n"), std::string::npos) << row;
    EXPECT_EQ(lines(out, "ModHandler.cpp:0: data/core stays on").size(), 0u) << out;
    EXPECT_EQ(lines(out, "screen title").size(), 1u) << out;
    const std::vector<PageBox> menu = pageWindows(readAll(base / "menu-after-core.tree"));
    ASSERT_FALSE(menu.empty());
    EXPECT_NE(menu.back().text.find("Menu\n"), std::string::npos) << menu.back().text;
}

TEST_F(PagesEndToEndTest, EveryPageOfAGameIsLaidOutAtBothSizes) {
    for (const auto& [size, scale] : {std::pair{"1280x720", 1.0}, std::pair{"640x360", 0.5}}) {
        const std::string prefix = std::string(size) + "-";
        tour(gamePages(scale, prefix), size, prefix + "game");
        fs::remove_all(base / "home");
        fs::create_directories(base / "home");
    }
}

// In a split screen each player's help names that player's device: the pad's player reads
// the pad's buttons (it read the keyboard's keys), the keyboard's player its keys.
TEST_F(PagesEndToEndTest, TheHelpOfEachPlayerNamesItsOwnDevice) {
    Tour t(1.0);
    t.line("sync screen title").line("pad v1 connect").line("60");
    t.click(535, 649).key("Space", 20);
    t.line("pad v1 button 0 1").line("3 pad v1 button 0 0").line("30");
    t.key("Enter", 0).line("sync started").line("30");
    t.line("pad v1 button 9 1").line("3 pad v1 button 9 0").line("30").shot("pad-help");
    t.line("pad v1 button 9 1").line("3 pad v1 button 9 0").line("30");
    t.key("P").shot("keyboard-help");
    tour(t, "1280x720", "help-devices");
    // The keys the help window (the shot's window 0) draws, as "action key" lines.
    const auto helpKeys = [](const std::string& tree) {
        std::set<std::string> keys;
        std::istringstream in(tree);
        for (std::string kind, l, t, r, b, window, rest; in >> kind;) {
            if (kind != "key") {
                std::getline(in, rest);
                continue;
            }
            in >> l >> t >> r >> b >> window;
            std::getline(in, rest);
            if (window == "0") keys.insert(rest.substr(1));
        }
        return keys;
    };
    // The bag's line: B on the pad (its cancel: the pad binds no bag button of its own), V or
    // X on the keyboard; each page draws its own device's keys.
    const std::set<std::string> pad = helpKeys(readAll(base / "pad-help.tree"));
    EXPECT_TRUE(pad.count("cancel ControllerKey 1")) << testing::PrintToString(pad);
    EXPECT_TRUE(pad.count("jump ControllerKey 3")) << testing::PrintToString(pad);
    const std::set<std::string> keyboard = helpKeys(readAll(base / "keyboard-help.tree"));
    for (const char* shown : {"inventory KEY_V", "cancel KEY_X", "jump SPACE", "jump_alt ENTER"})
        EXPECT_TRUE(keyboard.count(shown)) << shown << testing::PrintToString(keyboard);
    for (const std::string& k : pad) EXPECT_EQ(k.find(" KEY_"), std::string::npos) << k;
    for (const std::string& k : keyboard) EXPECT_EQ(k.find("ControllerKey"), std::string::npos) << k;
}

// The checker itself: a see-through window over buttons or the logo and a text past the edge
// are faults; an opaque window over them is not.
TEST(PageCheckTest, SeeThroughWindowsAndTextsOffTheScreenAreFaults) {
    const std::string under = "screen 100 100\nlogo 0 0 50 20\nwindow 0 30 100 100 opaque\nbutton 10 40 60 60 0\n";
    EXPECT_EQ(pageFaults(under + "window 0 0 100 100 opaque\n"), std::vector<std::string>{});
    EXPECT_EQ(pageFaults(under + "window 0 0 100 100 clear\n"),
              (std::vector<std::string>{"window 1 is see-through over a logo", "window 1 is see-through over a button"}));
    EXPECT_EQ(pageFaults("screen 100 100\ntext 90 10 130 20 -1 Choose\n"),
              std::vector<std::string>{"text outside the screen at 90,10..130,20: Choose"});
}

}  // namespace
}  // namespace endtoend
