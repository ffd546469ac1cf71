// Mods whose scripts never end, fail in their hooks or open their own window from it: the
// game, started as a player starts it, ends such scripts within their time budget, reports
// their errors and plays on.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/endtoend/EndToEndFixture.h"
#include "platform/Pixels.h"
#include "platform/PngFile.h"

namespace {

using endtoend::EndToEndTest;
using endtoend::ProgramRun;
namespace fs = std::filesystem;

class HostileDataTest : public EndToEndTest {
protected:
    // A mod in import/ of the root, loaded after the game's own data.
    void addMod(const std::string& folder, const std::string& text) {
        fs::create_directories(base / "home" / "game" / "import" / folder);
        std::ofstream(base / "home" / "game" / "import" / folder / "mod.xml") << text;
    }
    // An input script beside the test's files.
    std::string inputScript(const std::string& text) {
        const fs::path p = base / "input.txt";
        std::ofstream(p) << text;
        return p.string();
    }
    // run, with a budget of 1 s for a synchronous script run (and the given one for a
    // generation); a run still going after the limit is killed and counts as hung (-2),
    // one whose resident memory grows past kMostResident as grown (-3). The memory is
    // watched rather than limited (an address-space limit would stop the address
    // sanitizer's own mappings), often enough that a run which doubles what it holds is
    // stopped near the cap.
    static constexpr int64_t kMostResident = int64_t(3) << 30;
    ProgramRun runBounded(std::vector<std::string> args, const char* budget = "1,60",
                          std::chrono::seconds limit = std::chrono::seconds(120)) {
        args.insert(args.end(), {"--script-budget", budget, "--size", "640x360", "--draw-every", "1000"});
        const pid_t pid = start(std::move(args));
        if (pid == 0) return {};
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            // Looked at without reaping, so that finish reads the status.
            siginfo_t info{};
            if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) break;
            const bool late = std::chrono::steady_clock::now() > deadline;
            if (late || residentBytes(pid) > kMostResident) {
                kill(pid, SIGKILL);
                ProgramRun stopped = finish(pid);
                stopped.status = late ? -2 : -3;
                return stopped;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return finish(pid);
    }
    static int64_t residentBytes(pid_t pid) {
        std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
        int64_t size = 0, resident = 0;
        statm >> size >> resident;
        return resident * int64_t(sysconf(_SC_PAGESIZE));
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    }
};

constexpr const char* kPastBudget = "ran past its time budget";

// A generation that never ends fails the new game: the title shows again, and the run says
// why and exits 1.
TEST_F(HostileDataTest, AStartAreaWhoseGenerationNeverEndsReturnsToTheTitle) {
    addMod("hang", R"(<mod><name>Hang</name><init>
        <area id="loop" width="16" height="16" depth="16" ground="default">
          <generate>while (true) { var a = 1; }</generate></area>
        <entry id="hang" campaign="hang" name="story>main" description="story>main_desc"/>
        <campaign id="hang" player="hero" area="loop" x="8" y="8" z="8"/>
        </init></mod>)");
    const ProgramRun r = runBounded({"--new-game", "--campaign", "hang", "--frames", "10"}, "1,2");
    ASSERT_NE(r.status, -2) << "hung:\n" << r.out;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the game could not start: The world of this game could not be made"), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find(kPastBudget), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("The start area loop was not made"), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, "screen title"), 2u) << r.out;
    EXPECT_EQ(r.out.find("started hang"), std::string::npos) << r.out;
}

constexpr const char* kPastMemory = "ran past its memory budget (64 MB)";

// A generation that makes more and more fails the new game at its memory budget, long
// before its time is up: the title shows again, and the run names the script and says why.
TEST_F(HostileDataTest, AStartAreaWhoseGenerationAllocatesWithoutEndReturnsToTheTitle) {
    addMod("grow", R"(<mod><name>Grow</name><init>
        <area id="heap" width="16" height="16" depth="16" ground="default">
          <generate>var kept = []; var s = 'x'; for (i in 0...16) s = s + s;
            while (true) { kept.push(s + kept.length); }</generate></area>
        <entry id="grow" campaign="grow" name="story>main" description="story>main_desc"/>
        <campaign id="grow" player="hero" area="heap" x="8" y="8" z="8"/>
        </init></mod>)");
    const auto started = std::chrono::steady_clock::now();
    const ProgramRun r = runBounded({"--new-game", "--campaign", "grow", "--frames", "10", "--script-memory", "64"},
                                    "1,60", std::chrono::seconds(240));
    ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the game could not start: The world of this game could not be made"), std::string::npos)
        << r.err;
    const std::string failed = line(r.out, kPastMemory);
    EXPECT_NE(failed.find("Script Error: "), std::string::npos) << r.out;
    EXPECT_NE(failed.find("import/grow/mod.xml:generate"), std::string::npos) << failed;
    EXPECT_NE(r.out.find("The start area heap was not made"), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, "screen title"), 2u) << r.out;
    EXPECT_EQ(r.out.find("started grow"), std::string::npos) << r.out;
    // Well within the 60 s of script time the generation had.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

// A data script that doubles a string until it fails, one that keeps parsed documents
// (each far larger than its text), and a quest's hook that fills an array, end at the
// memory budget with one line each; the game starts and plays its frames. (Before the
// documents were counted, 400 of them took the game to 3.2 GB and a bad_alloc.)
TEST_F(HostileDataTest, DataScriptsThatGrowWithoutEndFailAtTheirMemoryBudget) {
    struct Case {
        const char* name;
        const char* mod;
    };
    const Case cases[] = {
        {"description", "<mod><name>Doubling</name><script>var s = 'x'; while (true) s = s + s;</script><init/></mod>"},
        {"init", "<mod><name>Init</name><init><script>var s = 'x'; while (true) s += s;</script></init></mod>"},
        {"documents", R"(<mod><name>Documents</name><script>var t = '&lt;b/&gt;'; for (i in 0...18) t = t + t;
            t = '&lt;a&gt;' + t + '&lt;/a&gt;'; var kept = []; for (i in 0...400) kept.push(Xml.parse(t));
            </script><init/></mod>)"},
        {"quest", R"(<mod><name>Quest</name><init>
            <quest id="mine_stone" width="300" height="56"><addQuest>var a = [];
              while (true) a.push('one more entry ' + a.length);</addQuest></quest>
            </init></mod>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(base / "home" / "game" / "import");
        addMod(c.name, c.mod);
        const ProgramRun r = runBounded({"--new-game", "--frames", "5", "--script-memory", "64"}, "60,60");
        ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(count(r.out, kPastMemory), 1u) << r.out;
        EXPECT_EQ(r.out.find("bad_alloc"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("started main"), std::string::npos) << r.out;
    }
}

// A hero's frame hook that keeps 16 MB more in a global at each frame: each run is within
// its own budget, what the runs keep is not, and past the budget of all scripts (twice a
// run's) the hook fails with one line that names it; the game plays its frames and ends
// as asked. (Before the bound, 160 frames took the game to 3.1 GB and a bad_alloc.)
TEST_F(HostileDataTest, AFrameHookThatKeepsMoreEachFrameFailsAtTheBudgetOfAllScripts) {
    addMod("keep", R"(<mod><name>Keep</name><init>
        <character id="hero" player="true"><inventory width="8" height="4"/><onFrame>
          var a = this.vars.get("kept"); if (a == null) { a = []; this.vars.set("kept", a); }
          var s = 'x'; for (i in 0...24) s = s + s; a.push(s + a.length);
        </onFrame></character></init></mod>)");
    const ProgramRun r = runBounded({"--new-game", "--frames", "200", "--script-memory", "64"}, "60,60");
    ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string failed = line(r.out, "The scripts hold more than their memory budget (128 MB)");
    EXPECT_NE(failed.find("import/keep/mod.xml:onFrame"), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, "memory budget"), 1u) << r.out;
    EXPECT_EQ(r.out.find("bad_alloc"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("started main"), std::string::npos) << r.out;
}

// A quest's script that never ends, and a mod description's, are cut off by the budget
// and reported; the game starts and plays its frames.
TEST_F(HostileDataTest, EndlessQuestAndDescriptionScriptsEndWithinTheirBudget) {
    struct Case {
        const char* name;
        const char* mod;
    };
    const Case cases[] = {
        {"quest", R"(<mod><name>Quest</name><init>
            <quest id="mine_stone" width="300" height="56"><addQuest>while (true) { var a = 1; }</addQuest></quest>
            </init></mod>)"},
        {"description", "<mod><name>Stuck</name><script>while (true) { var a = 1; }</script><init/></mod>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(base / "home" / "game" / "import");
        addMod(c.name, c.mod);
        const ProgramRun r = runBounded({"--new-game", "--frames", "5"});
        ASSERT_NE(r.status, -2) << "hung:\n" << r.out;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(count(r.out, kPastBudget), 1u) << r.out;
        EXPECT_NE(r.out.find("started main"), std::string::npos) << r.out;
    }
}

// A window whose "onInit" and "onOpened" open the same window: one window opens, once,
// and the game plays on (no stack overflow, no freed window left in a closure).
TEST_F(HostileDataTest, AWindowThatOpensItselfOpensOnce) {
    addMod("win", R"(<mod><name>Win</name><init>
        <window id="help" width="200" height="100">
          <onInit><script>trace('help opens');</script><window id="help"/></onInit>
          <onOpened><script>trace('help opened');</script><window id="help"/></onOpened>
        </window></init></mod>)");
    const std::string input = inputScript("sync started\n30 key down P\n2 key up P\n90\n");
    const ProgramRun r = runBounded({"--new-game", "--frames", "200", "--play-input", input});
    ASSERT_NE(r.status, -2) << "hung:\n" << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.out, "help opens"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "help opened"), 1u) << r.out;
    EXPECT_EQ(r.out.find("Stack overflow"), std::string::npos) << r.out;
}

// A window of a million elements, and one whose content never ends: the build fails at
// the elements a window may hold, or at its time, with one line; nothing of it opens, and
// the game plays its frames. (Before, what the build made before its time ran out stayed
// open, and the next frame never finished drawing a million elements.)
TEST_F(HostileDataTest, AWindowWhoseBuildFailsOpensNothing) {
    struct Case {
        const char* name;
        const char* content;
        const char* line;
    };
    const Case cases[] = {
        {"elements", R"(<repeat count="1000000"><rect width="1" height="1" color="ff000000"/></repeat>)",
         "The window holds more than the 10000 elements a window may hold"},
        {"time", R"(<rect width="1" height="1" color="ff000000"/><script>while (true) {}</script>)", kPastBudget},
    };
    const std::string input = inputScript("sync started\n30 key down P\n2 key up P\n60\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(base / "home" / "game" / "import");
        addMod("win", std::string(R"(<mod><name>Win</name><init><window id="help" width="200" height="100">)") +
                          "<onOpened><script>trace('help opened');</script></onOpened>" + c.content +
                          "</window></init></mod>");
        const ProgramRun r = runBounded({"--new-game", "--frames", "150", "--play-input", input});
        ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(count(r.out, c.line), 1u) << r.out;
        EXPECT_EQ(count(r.out, "help opened"), 0u) << r.out;
        EXPECT_NE(r.out.find("started main"), std::string::npos) << r.out;
    }
}

// A mod's hook that throws does not end the game: a window's "onFrame" is reported once
// and the game is still saved at the end; a quest's "onAreaChange" does not keep the new
// game from starting.
TEST_F(HostileDataTest, AThrowInADataHookIsReportedOnceAndTheGameGoesOn) {
    addMod("frame", R"(<mod><name>Frame</name><init>
        <window id="help" width="200" height="100"><onFrame>throw 'window frame fault';</onFrame></window>
        <quest id="mine_stone" width="300" height="56"><onAreaChange>throw 'quest area fault';</onAreaChange></quest>
        </init></mod>)");
    const std::string input = inputScript("sync started\n30 key down P\n2 key up P\n60\n");
    const ProgramRun r = runBounded({"--new-game", "--frames", "150", "--save", "slot0", "--play-input", input});
    ASSERT_NE(r.status, -2) << "hung:\n" << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("started main"), std::string::npos) << r.out;
    EXPECT_EQ(count(r.out, "Script Error: quest area fault"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "Script Error: window frame fault"), 1u) << r.out;
    EXPECT_NE(r.out.find("saved slot0"), std::string::npos) << r.out;
}

// A value that is no function where a callback goes is the script's error at its call, not
// an error frames later where the engine calls it (which ended the game at the title with
// "Null Function Pointer"); the game starts and plays its frames.
TEST_F(HostileDataTest, ANonFunctionGivenAsACallbackFailsTheCallThatGaveIt) {
    addMod("sound", R"(<mod><name>Sound</name><init>
        <script>playSound('warning', false, 1, NaN);</script></init></mod>)");
    const ProgramRun r = runBounded({"--new-game", "--frames", "5"});
    ASSERT_NE(r.status, -2) << "hung:\n" << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.out, "Script Error: Null Function Pointer"), 1u) << r.out;
    EXPECT_NE(r.out.find("playSound('warning', false, 1, NaN)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("started main"), std::string::npos) << r.out;
}

// A mod whose description is megabytes long: the Mods page opens and closes, its row cut
// to what a row holds and a file beyond what a text file may hold left unread, each said in
// one line that names the file; the game ends as asked, well inside the caps. (Before the
// bounds, a 10 MB description took the game to 3.5 GB as the page opened.)
TEST_F(HostileDataTest, AModWithAHugeDescriptionOpensTheModsPage) {
    struct Case {
        const char* name;
        size_t bytes;
        const char* line;
    };
    const Case cases[] = {
        {"cut", size_t(6) << 20, "WARNING: import/long/mod.xml: the description is cut to 8000 of its "},
        {"refused", size_t(12) << 20, "WARNING: import/long/mod.xml is not read: it holds "},
    };
    // Menu, then its Mods, at the half size of the run; Escape closes the page.
    const std::string input = inputScript(
        "sync screen title\n30 mouse move 372 324 0 0\n2 mouse down 0 372 324\n2 mouse up 0 372 324\n"
        "40 mouse move 320 189 0 0\n2 mouse down 0 320 189\n2 mouse up 0 320 189\n40 mouse move 150 65 0 0\n"
        "20\nkey down Escape\n2 key up Escape\n30\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(base / "home" / "game" / "import");
        addMod("long", "<mod><name>Long</name><description>" + std::string(c.bytes, 'd') +
                           "</description><init/></mod>");
        const ProgramRun r = runBounded({"--frames", "200", "--play-input", input});
        ASSERT_GT(r.status, -2) << (r.status == -2 ? "hung:\n" : "past the memory cap:\n") << r.out;
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(count(r.out, c.line), 1u) << r.out;
        EXPECT_EQ(count(r.out, "screen title"), 1u) << r.out;
    }
}

// Forty valid pictures of the largest size a picture may have (64 MB each once decoded,
// 70 KB on disk): the game keeps what the decoded pictures may hold together and refuses
// the rest, each with one line that names its file, and starts. (Before the bound they
// were all kept, 2.8 GB, and nothing was said.)
TEST_F(HostileDataTest, FortyLargePicturesAreKeptUpToWhatPicturesMayHoldTogether) {
    const fs::path folder = base / "home" / "game" / "import" / "pictures";
    fs::create_directories(folder);
    platform::Pixels picture(4096, 4096);
    std::fill(picture.rgba().begin(), picture.rgba().end(), uint8_t(0x80));
    platform::PngFile::write((folder / "p0.png").string(), picture);
    std::string mod = "<mod><name>Pictures</name><init>";
    for (int i = 0; i < 40; ++i) {
        const std::string name = "p" + std::to_string(i);
        if (i > 0) fs::copy_file(folder / "p0.png", folder / (name + ".png"));
        mod += "<image id=\"" + name + "\" path=\"" + name + ".png\"/>";
    }
    addMod("pictures", mod + "</init></mod>");
    const ProgramRun r = runBounded({"--new-game", "--frames", "5"});
    ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> refused = linesWhere(
        r.out, [](const std::string& l) { return l.find("MB they may hold together") != std::string::npos; });
    // 1024 MB hold at most 16 of them, beside the game's own pictures.
    EXPECT_GE(refused.size(), 24u) << r.out;
    EXPECT_LT(refused.size(), 40u) << r.out;
    for (const std::string& l : refused) EXPECT_EQ(l.rfind("WARNING: image import/pictures/p", 0), 0u) << l;
    EXPECT_NE(r.out.find("started main"), std::string::npos) << r.out;
}

// A description that includes one small file 50,000 times: the load makes the includes it
// may and refuses the rest, naming the file once, and the title shows. (Before the bound,
// 380,000 of them exhausted the memory after some 90,000.)
TEST_F(HostileDataTest, AModThatIncludesOneFileWithoutEndIsRefusedPastTheBound) {
    std::string mod = "<mod><name>Includes</name><init>";
    for (int i = 0; i < 50000; ++i) mod += "<include id=\"one.xml\"/>";
    addMod("includes", mod + "</init></mod>");
    std::ofstream(base / "home" / "game" / "import" / "includes" / "one.xml") << "<data><!-- small --></data>";
    const ProgramRun r = runBounded({"--frames", "5"});
    ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.out, "cannot include"), 1u) << r.out;
    EXPECT_NE(line(r.out, "cannot include \"import/includes/one.xml\", past the 1000 includes"), "") << r.out;
    EXPECT_EQ(count(r.out, "screen title"), 1u) << r.out;
}

// A mod that gives the hero 10,000 quests: the HUD keeps the cards that fit, the hero
// refuses the quests its save record cannot hold with one line, and the game saves and
// loads the quests it kept.
TEST_F(HostileDataTest, TenThousandQuestsLeaveTheGameSaveable) {
    std::string mod = "<mod><name>Flood</name><init>";
    for (int i = 0; i < 10000; ++i)
        mod += "<quest id=\"flood_" + std::to_string(i) + R"(" width="300" height="56">)" +
               R"(<rect y="-3" width="300" height="56" color="e0182028"/></quest>)";
    addMod("flood", mod + "</init></mod>");
    // The console traces how many quests the hero holds and how many cards its HUD keeps.
    const std::string tally =
        "var n = 0; for (q in p.getQuests()) n++; var l = getScreenForPlayer(p).gui.quests; "
        "trace('held ' + n + ' cards ' + l.quests.length + ' ' + l.numChildren());";
    const std::string console = "key down Shift\nkey down Control\nkey down D\n2 key up D\nkey up Control\nkey up Shift\n";
    const std::string give = inputScript("sync started\n" + console +
                                         "20 text var p = state.localPlayers[0]; for (i in 0...10000) "
                                         "p.addQuest('flood_' + i); " +
                                         tally + "\nkey down Enter\n2 key up Enter\nsync held\n" + console + "30\n");
    // Generous bounds: a sanitizer build takes seconds over the quests.
    const ProgramRun saved = runBounded({"--new-game", "--frames", "200", "--save", "slot0", "--play-input", give},
                                        "120,120", std::chrono::seconds(300));
    ASSERT_NE(saved.status, -2) << "hung:\n" << saved.out;
    ASSERT_EQ(saved.status, 0) << saved.err << saved.out;
    EXPECT_NE(saved.out.find("saved slot0"), std::string::npos) << saved.out;
    EXPECT_EQ(saved.out.find("too large to save"), std::string::npos) << saved.out;
    EXPECT_EQ(count(saved.out, "holds no more quests"), 1u) << saved.out;
    // The quests held and the cards kept, from the traced line; empty without one.
    const auto traced = [](const std::string& l) {
        int held = 0, cards = 0;
        const size_t at = l.find("held ");
        if (at == std::string::npos || std::sscanf(l.c_str() + at, "held %d cards %d", &held, &cards) != 2) return std::vector<int>{};
        return std::vector<int>{held, cards};
    };
    const std::vector<int> before = traced(line(saved.out, "held "));
    ASSERT_EQ(before.size(), 2u) << saved.out;
    // Thousands of short ids fit; the 640x360 view (720 high as laid out) has room for 9
    // cards of 56 above the tool row.
    EXPECT_GT(before[0], 2000) << saved.out;
    EXPECT_LT(before[0], 10001) << saved.out;
    EXPECT_EQ(before[1], 9) << saved.out;
    EXPECT_NE(line(saved.out, "cards 9 9"), "") << saved.out;

    const std::string load = inputScript("sync loaded slot0\n30\n" + console + "20 text var p = state.localPlayers[0]; " +
                                         tally + "\nkey down Enter\n2 key up Enter\nsync held\n");
    const ProgramRun loaded =
        runBounded({"--load", "slot0", "--frames", "200", "--play-input", load}, "120,120", std::chrono::seconds(300));
    ASSERT_NE(loaded.status, -2) << "hung:\n" << loaded.out;
    ASSERT_EQ(loaded.status, 0) << loaded.err << loaded.out;
    EXPECT_EQ(traced(line(loaded.out, "held ")), before) << loaded.out;
    EXPECT_EQ(loaded.out.find("holds no more quests"), std::string::npos) << loaded.out;
}

// A model and a picture of 3 GB (sparse files: nothing is written) are refused unread, each
// with one line naming it; the data load ends and the game starts. (Before the bound, the
// loader read them whole: the read failed out of memory, nothing answered the load and the
// loading screen waited for ever.)
TEST_F(HostileDataTest, ModelsAndPicturesLargerThanALoadedFileMayHoldAreRefusedAndTheGameStarts) {
    addMod("big", R"(<mod><name>Big</name><init>
        <image id="big_picture" path="big.png"/>
        <model id="big_model" path="big.model" texture="white" normal="no_normal"/>
        </init></mod>)");
    for (const char* name : {"big.png", "big.model"}) {
        const fs::path file = base / "home" / "game" / "import" / "big" / name;
        std::ofstream{file};
        fs::resize_file(file, uintmax_t(3) << 30);
    }
    const ProgramRun r = runBounded({"--new-game", "--frames", "5"});
    ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : {"big.png", "big.model"})
        EXPECT_EQ(count(r.out, std::string("WARNING: import/big/") + name + " is not read: it holds 3221225472 bytes"), 1u)
            << r.out;
    EXPECT_EQ(count(r.out, "Cannot load model big_model"), 1u) << r.out;
    EXPECT_NE(r.out.find("started main"), std::string::npos) << r.out;
}

// The stores in the home are no plain files: "settings" a pipe (whose open waited for a
// writer for ever) and "saves" a link to a device that never ends (read to 2.2 GB). Both
// are set aside unread, each with one line, the game starts and saves, and both stores
// are plain files again.
TEST_F(HostileDataTest, StoresThatAreNoPlainFilesAreSetAsideUnreadAndTheGameSaves) {
    const fs::path home = base / "home";
    ASSERT_EQ(::mkfifo((home / "settings").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", home / "saves");
    const ProgramRun r =
        runBounded({"--new-game", "--frames", "5", "--save", "slot0"}, "1,60", std::chrono::seconds(60));
    ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : {"settings", "saves"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(count(r.out, "WARNING: storage file " + (home / name).string() + " is not read: it is not a plain file"),
                  1u)
            << r.out;
        EXPECT_TRUE(fs::exists(fs::symlink_status(home / (std::string(name) + ".bad"))));
    }
    EXPECT_NE(r.out.find("saved slot0"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home / "saves")));
}

// Links planted where the stores' temporary files are written, to files outside the home:
// the game saves without writing through them, the files outside keep what they held, and
// the stores stay plain files.
TEST_F(HostileDataTest, LinksPlantedAtTheStoresTemporaryFilesAreNotWrittenThrough) {
    const fs::path home = base / "home";
    for (const char* name : {"settings", "saves"}) {
        std::ofstream(base / (std::string("outside-") + name)) << "not the game's";
        fs::create_symlink(base / (std::string("outside-") + name), home / (std::string(name) + ".tmp"));
    }
    const ProgramRun r = runBounded({"--new-game", "--frames", "5", "--save", "slot0"});
    ASSERT_GE(r.status, 0) << (r.status == -3 ? "grew past the cap:\n" : "hung:\n") << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("saved slot0"), std::string::npos) << r.out;
    for (const char* name : {"settings", "saves"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(endtoend::readAll(base / (std::string("outside-") + name)) == "not the game's");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home / name)));
    }
}

// A mod archive whose import fails says why on the terminal in the player's words, after
// the notice's own "That is not a mod.": a disk with no room left (here a file-size limit
// the run inherits, with its signal ignored, so that a write fails as on a full disk), an
// archive of too many files, one that is damaged. Nothing is left in import/.
TEST_F(HostileDataTest, AModImportThatFailsSaysWhyInThePlayersWords) {
    std::vector<archivetest::FixtureEntry> many{{"mod.xml", "<mod><name>Many</name><init/></mod>"}};
    for (int i = 0; i < 10001; ++i) many.push_back({"f" + std::to_string(i), "x", false});
    const struct {
        const char* name;
        std::vector<archivetest::FixtureEntry> entries;
        const char* reason;
        bool fileLimit = false;
        bool damaged = false;
    } cases[] = {
        {"full",
         {{"mod.xml", "<mod><name>Full</name><init/></mod>"}, {"big.bin", std::string(size_t(8) << 20, '\0')}},
         "There is no room left on the disk for the mod: ",
         true},
        {"many", many, "The archive holds too many files for a mod: 10002, more than the 10000 a mod may hold."},
        {"damaged",
         {{"mod.xml", "<mod><name>Damaged</name><init/></mod>", false}},
         "Cannot unpack mod.xml of the archive: it is damaged",
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = base / (std::string(c.name) + ".zip");
        archivetest::writeZip(archive.string(), c.entries);
        if (c.damaged) {
            // The stored text's last letter, before the directory: its check sum no longer holds.
            std::string bytes = endtoend::readAll(archive);
            const size_t at = bytes.find("</mod>");
            ASSERT_NE(at, std::string::npos);
            bytes[at + 1] = 'M';
            std::ofstream(archive, std::ios::binary) << bytes;
        }
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        struct sigaction quiet {}, kept {};
        quiet.sa_handler = SIG_IGN;
        if (c.fileLimit) {
            sigaction(SIGXFSZ, &quiet, &kept);
            rlimit small = before;
            small.rlim_cur = rlim_t(4) << 20;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        const pid_t pid = start({"--import", archive.string()});
        if (c.fileLimit) {
            setrlimit(RLIMIT_FSIZE, &before);
            sigaction(SIGXFSZ, &kept, nullptr);
        }
        const ProgramRun r = finish(pid);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(std::string("the game could not start: That is not a mod. ") + c.reason), std::string::npos)
            << r.err;
        std::error_code ec;
        EXPECT_TRUE(fs::is_empty(base / "home" / "game" / "import", ec) || !fs::exists(base / "home" / "game" / "import"));
    }
}

}  // namespace
