#include "game/endtoend/EndToEndFixture.h"

#include <cstdio>

namespace {

namespace fs = std::filesystem;
using endtoend::EndToEndTest;
using endtoend::ProgramRun;
using endtoend::readAll;

// A new game played, saved and exported; the save loads again, and so does the exported
// file in another home (a player handing it on).
TEST_F(EndToEndTest, ANewGameSavedLoadsAgainAndItsExportImports) {
    const fs::path shot = base / "last-frame.png";
    // Only the last frame is drawn: drawing is most of a frame's cost without a GPU, and
    // the update, the steps and the save run every frame all the same.
    ProgramRun made = run({"--new-game", "--frames", "300", "--save", "slot0", "--export", "slot0", "--screenshot",
                           shot.string(), "--draw-every", "1000"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(lines(made.out, "started ").size(), 1u) << made.out;
    const std::vector<std::string> saved = lines(made.out, "saved slot0 ");
    ASSERT_EQ(saved.size(), 1u) << made.out;
    EXPECT_GT(std::atoi(saved[0].substr(12).c_str()), 0);
    EXPECT_EQ(lines(made.out, "exported slot0.tvs"), std::vector<std::string>{"exported slot0.tvs"});
    // In the home folder, beside the saves: the game's own folder is left as it was.
    ASSERT_TRUE(fs::exists(base / "home" / "slot0.tvs"));
    EXPECT_FALSE(fs::exists(base / "root" / "slot0.tvs"));
    fs::copy_file(base / "home" / "slot0.tvs", base / "slot0.tvs");

    // The game's own content runs its scripts on the way: the hero's creation, the area's
    // generation, the story's events, the quests given and the timers.
    EXPECT_EQ(dataFaults(made.out), std::vector<std::string>{}) << made.out;

    // The last frame shows the world behind the HUD: the middle of the view, clear of the
    // quest cards and tool bars, is not one colour, and the view is opaque.
    const platform::Pixels frame = testsupport::readPng(shot.string());
    EXPECT_EQ(frame.width(), 1280);
    EXPECT_EQ(frame.height(), 720);
    std::set<uint32_t> colours;
    int seeThrough = 0;
    for (int y = 120; y < 600 && frame.height() == 720; y += 4)
        for (int x = 320; x < 960 && frame.width() == 1280; x += 4) {
            const uint32_t argb = frame.argbAt(x, y);
            colours.insert(argb & 0xFFFFFFu);
            seeThrough += argb >> 24 != 0xFF;
        }
    EXPECT_GT(colours.size(), 16u);
    EXPECT_EQ(seeThrough, 0);
    EXPECT_EQ(endtoend::screenFaults(frame, 1, {.hudSlotFrames = true}), std::vector<std::string>{});

    ProgramRun loaded = run({"--load", "slot0", "--frames", "60", "--draw-every", "1000"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(lines(loaded.out, "loaded "), std::vector<std::string>{"loaded slot0"});
    EXPECT_EQ(dataFaults(loaded.out), std::vector<std::string>{}) << loaded.out;

    fs::remove_all(base / "home");
    fs::create_directories(base / "home");
    ProgramRun imported =
        run({"--import", (base / "slot0.tvs").string(), "--frames", "60", "--draw-every", "1000"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(lines(imported.out, "imported "), std::vector<std::string>{"imported slot0.tvs"});
}

// One player on keyboard and mouse, through the menus only: "Play" on the title starts a
// new game; the hero walks, mines and places; the pause menu saves to slot 1. A second run
// loads slot 1 from the title's save list, and the console's trace of where the hero stands
// and of the cells around the start is the same as before the save.
TEST_F(EndToEndTest, OnePlayerSavesThroughThePauseMenuAndLoadsFromTheTitle) {
    ProgramRun saved = run(scripted("one-player-save.txt"));
    ASSERT_EQ(saved.status, 0) << saved.err << saved.out;
    EXPECT_EQ(lines(saved.out, "screen "), (std::vector<std::string>{"screen MyPreloader", "screen title", "screen game"}));
    EXPECT_EQ(lines(saved.out, "started "), std::vector<std::string>{"started main"});
    EXPECT_EQ(lines(saved.out, "saved ").size(), 1u) << saved.out;
    const std::string before = line(saved.out, "state at ");
    ASSERT_FALSE(before.empty()) << saved.out;

    // The second run also records its input: the played events come back as the script
    // wrote them, so a recorded session plays back the same.
    std::vector<std::string> loadArgs = scripted("one-player-load.txt");
    loadArgs.insert(loadArgs.end(), {"--record-input", "recorded.txt"});
    ProgramRun loaded = run(loadArgs);
    ASSERT_EQ(loaded.status, 0) << loaded.err << loaded.out;
    EXPECT_EQ(lines(loaded.out, "loaded "), std::vector<std::string>{"loaded slot1"});
    EXPECT_EQ(line(loaded.out, "state at "), before) << loaded.out;
    EXPECT_EQ(eventsOf(readAll(base / "recorded.txt")),
              eventsOf(readAll(std::string(QUONDA_SCRIPTS) + "/one-player-load.txt")));

    expectOnePlayerShotsAndLogs(saved, loaded);
}

// Four players from the title's "Multiplayer": keyboard and mouse, a pad and two virtual
// pads that enter through SDL join, each plays in its own quarter; the keyboard's pause menu
// saves and quits to the title, and "Multiplayer" there loads the save for the same four,
// each where it stood.
TEST_F(EndToEndTest, FourLocalPlayersJoinSaveAndComeBackFromTheTitle) {
    ProgramRun r = run(scripted("four-players.txt"));
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(lines(r.out, "screen "), (std::vector<std::string>{"screen MyPreloader", "screen title", "screen split",
                                                                 "screen title", "screen split"}));
    EXPECT_EQ(lines(r.out, "saved ").size(), 1u) << r.out;
    EXPECT_EQ(lines(r.out, "loaded "), std::vector<std::string>{"loaded slot1"});
    const std::vector<std::string> traced = linesWhere(r.out, [](const std::string& l) {
        return l.find("players ") != std::string::npos && l.find("trace(") == std::string::npos;
    });
    ASSERT_EQ(traced.size(), 2u) << r.out;
    EXPECT_NE(traced[0].find("players 4 "), std::string::npos) << traced[0];
    // Before anyone moves, the four stand in four cells, not inside one another.
    std::istringstream starts(line(r.out, "starts "));
    std::set<std::string> cells;
    for (std::string w; starts >> w;)
        if (w.find(',') != std::string::npos) cells.insert(w);
    EXPECT_EQ(cells.size(), 4u) << line(r.out, "starts ");
    EXPECT_EQ(traced[1], traced[0]);
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
    EXPECT_EQ(shotFaults("pause", 4), std::vector<std::string>{});
    for (const char* shot : {"four", "loaded"})
        EXPECT_EQ(shotFaults(shot, 4, {.hudSlotFrames = true}), std::vector<std::string>{});
    // Each choice tells how to begin; how to change the character only where there is another
    // to choose, the saved players of the loaded game (a new game has one, and left and
    // right did nothing there).
    const auto times = [this](const char* shot, const std::string& text) {
        const std::string tree = readAll(base / (std::string(shot) + ".tree"));
        int n = 0;
        for (size_t at = tree.find(text); at != std::string::npos; at = tree.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(times("new-join", "Select: begin when all are ready"), 4);
    EXPECT_EQ(times("new-join", "Left, right: another character"), 0);
    EXPECT_EQ(times("loaded-join", "Select: begin when all are ready"), 4);
    EXPECT_EQ(times("loaded-join", "Left, right: another character"), 4);
}

// A tap of Space as a player taps it (3 frames) lifts the feet more than a cell, enough to
// step up onto a block; a mark shows where the tools aim, the aimed cell's outline is
// bold and the pickaxe swings while it digs; a hero past the area's edge, where there is
// no ground, is back on the start's ground in the area a few seconds later, and picks up
// a stone from a one-cell hole.
TEST_F(EndToEndTest, ATappedJumpClearsABlockDiggingSwingsAndTheEdgeBringsTheHeroBack) {
    std::vector<std::string> args = scripted("tap-jump-and-edge.txt");
    args.insert(args.begin(), {"--seed", "7"});
    ProgramRun r = run(args);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const std::string peak = line(r.out, "jump peak ");
    ASSERT_FALSE(peak.empty()) << r.out;
    EXPECT_GT(std::atoi(peak.substr(peak.find("peak ") + 5).c_str()), 110) << peak;
    // The aimed cell's outline is drawn nearly opaque, so that it reads on every ground.
    const std::string outline = line(r.out, "aim outline ");
    ASSERT_FALSE(outline.empty()) << r.out;
    EXPECT_GE(std::atoi(outline.substr(outline.find("outline ") + 8).c_str()), 80) << outline;
    // Digging swings the held tool: its offset moves by more than a hundredth (the hero
    // holds it at a quarter of the size it looks, so the swing looks four times as wide).
    const std::string swing = line(r.out, "tool swing ");
    ASSERT_FALSE(swing.empty()) << r.out;
    EXPECT_GT(std::atoi(swing.substr(swing.find("swing ") + 6).c_str()), 10) << swing;
    int x = -1, y = -1, z = -1, w = 0, h = 0;
    const std::string at = line(r.out, "stands at ");
    ASSERT_EQ(std::sscanf(at.substr(at.find("stands at ")).c_str(), "stands at %d %d %d in %d %d", &x, &y, &z, &w, &h),
              5)
        << r.out;
    EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h && z >= 0) << at;
    // The middle of the view, where the tools aim, carries the white aim mark.
    const platform::Pixels aim = testsupport::readPng((base / "aim.png").string());
    int white = 0;
    for (int y = aim.height() / 2 - 4; y <= aim.height() / 2 + 4 && aim.height() > 8; ++y)
        for (int x = aim.width() / 2 - 4; x <= aim.width() / 2 + 4; ++x) {
            const uint32_t c = aim.argbAt(x, y);
            white += ((c >> 16) & 0xFF) > 220 && ((c >> 8) & 0xFF) > 220 && (c & 0xFF) > 220;
        }
    EXPECT_GT(white, 4);
    // A stone in a one-cell hole beside the hero lies within his reach.
    EXPECT_EQ(line(r.out, "stones held "), "script:1: stones held 1") << r.out;
    EXPECT_EQ(dataFaults(r.out), std::vector<std::string>{}) << r.out;
}

// A game saved while the hero looks down loads with the view still looking down: the
// eye's pitch comes back with the game, as its turn does.
TEST_F(EndToEndTest, AGameSavedLookingDownLoadsLookingDown) {
    auto pitchOf = [&](const ProgramRun& r) {
        const std::string traced = line(r.out, "pitch ");
        return traced.empty() ? -1 : std::atoi(traced.substr(traced.find("pitch ") + 6).c_str());
    };
    ProgramRun saved = run({"--size", "640x360", "--draw-every", "1000", "--new-game", "--frames", "500", "--save",
                            "slot0", "--play-input", std::string(QUONDA_SCRIPTS) + "/pitch-save.txt"});
    ASSERT_EQ(saved.status, 0) << saved.err << saved.out;
    ASSERT_EQ(lines(saved.out, "saved slot0 ").size(), 1u) << saved.out;
    const int pitch = pitchOf(saved);
    EXPECT_GT(pitch, 10) << saved.out;
    ProgramRun loaded = run({"--size", "640x360", "--draw-every", "1000", "--load", "slot0", "--frames", "300",
                             "--play-input", std::string(QUONDA_SCRIPTS) + "/pitch-load.txt"});
    ASSERT_EQ(loaded.status, 0) << loaded.err << loaded.out;
    EXPECT_EQ(pitchOf(loaded), pitch) << loaded.out;
    EXPECT_EQ(dataFaults(saved.out + loaded.out), std::vector<std::string>{});
}

// A mod archive starts no game: its mod is unpacked into import/ of the home folder's game
// folder (never beside the data, which may be read-only), the data reloads and the title
// shows again, which ends the run.
TEST_F(EndToEndTest, AModArchiveImportsAndReturnsToTheTitle) {
    const fs::path archive = base / "tiny.zip";
    archivetest::writeZip(archive.string(),
                          {{"mod.xml", "<mod><name>Tiny</name><init/></mod>"}, {"readme.txt", "hello"}});
    ProgramRun r = run({"--import", archive.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out, "imported "), std::vector<std::string>{"imported tiny.zip"});
    bool unpacked = false;
    for (const auto& entry : fs::recursive_directory_iterator(base / "home" / "game" / "import"))
        unpacked |= entry.path().filename() == "readme.txt";
    EXPECT_TRUE(unpacked);
    EXPECT_FALSE(fs::exists(base / "root" / "import"));
}

// A player's terminal gets the steps and the shot, not the loader's bookkeeping, the screen
// changes or the sound driver's complaints; --verbose gives them all back.
TEST_F(EndToEndTest, APlainRunPrintsOnlyWhatThePlayerNeeds) {
    quiet = true;
    const fs::path shot = base / "quiet.png";
    ProgramRun plain = run({"--new-game", "--frames", "30", "--save", "slot0", "--draw-every", "1000", "--screenshot",
                            shot.string()});
    ASSERT_EQ(plain.status, 0) << plain.err << plain.out;
    // Whether the run has a window and sound is the player's to know.
    const std::vector<std::string> printed = linesWhere(plain.out, [](const std::string& l) {
        return l.rfind("WARNING: no audio device", 0) != 0 && l.rfind("Running headless", 0) != 0;
    });
    ASSERT_EQ(printed.size(), 3u) << plain.out;
    EXPECT_EQ(printed[0], "started main");
    EXPECT_EQ(printed[1].rfind("saved slot0 ", 0), 0u) << printed[1];
    EXPECT_EQ(printed[2], "Wrote " + shot.string() + " (1280x720)");
    EXPECT_EQ(plain.err.find("ALSA"), std::string::npos) << plain.err;

    quiet = false;
    ProgramRun verbose = run({"--new-game", "--frames", "30", "--draw-every", "1000"});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_FALSE(lines(verbose.out, "screen title").empty()) << verbose.out;
}

// The launch's timing waits on the first game frame's line: it comes once per game, after
// the game started, however many frames follow.
TEST_F(EndToEndTest, AVerboseRunTellsOfTheFirstGameFrameOnce) {
    ProgramRun played = run({"--new-game", "--frames", "3"});
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> told = linesWhere(
        played.out, [](const std::string& l) { return l.rfind("started ", 0) == 0 || l == "first game frame"; });
    EXPECT_EQ(told, (std::vector<std::string>{"started main", "first game frame"})) << played.out;
}

TEST_F(EndToEndTest, FailedStepsEndTheRunWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // An import that the game refuses says why in the player's words, not by a text's id.
    const fs::path junk = base / "junk.tvs", notAMod = base / "not-a-mod.zip";
    std::ofstream(junk) << "these are not the bytes of a save";
    archivetest::writeZip(notAMod.string(), {{"readme.txt", "no mod.xml here"}});
    const Case cases[] = {
        {{"--load", "slot3"}, "slot3 is empty"},
        {{"--new-game", "--campaign", "no_such_campaign"}, "no campaign no_such_campaign"},
        {{"--import", "missing.tvs"}, "Cannot read"},
        {{"--import", junk.string()}, "the game could not start: The file could not be imported."},
        {{"--import", notAMod.string()}, "the game could not start: That is not a mod."},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(c.args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        for (const char* id : {"import_fail", "bad_mod"}) EXPECT_EQ(r.err.find(id), std::string::npos) << r.err;
    }
    // A pipe is refused before anything opens it, which would wait for a writer for ever.
    const fs::path pipe = base / "pipe.tvs";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ProgramRun piped = run({"--import", pipe.string()});
    EXPECT_EQ(piped.status, 1);
    EXPECT_NE(piped.err.find("not a regular file"), std::string::npos) << piped.err;
    ProgramRun bad = run({"--save", "slot0"});
    EXPECT_EQ(bad.status, 2);
}

// A mod whose script never ends holds the game where a quit request is never read; two
// SIGTERMs end it, the second at once.
TEST_F(EndToEndTest, TwoTerminationSignalsEndAGameStuckInAScript) {
    // Imported mods live in the home folder's game/, where the run works.
    fs::create_directories(base / "home" / "game" / "import" / "stuck");
    std::ofstream(base / "home" / "game" / "import" / "stuck" / "mod.xml")
        << "<mod><name>Stuck</name><script>trace('stuck'); while (true) {}</script><init/></mod>";
    const pid_t pid = start({"--frames", "1000000"});
    ASSERT_NE(pid, 0);
    // The script runs once its line is out; a run that ended first fails below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (readAll(base / "out.txt").find("stuck") == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGTERM);
    int status = 0;
    const auto signalled = std::chrono::steady_clock::now();
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() - signalled < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "the game outlived two SIGTERMs";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_NE(readAll(base / "out.txt").find("stuck"), std::string::npos);
}

}  // namespace
