// The game steps of the command line, run in the process over the fake platform.

#include "GameRootFixture.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "game/CommandRun.h"
#include "game/RunFrames.h"
#include "game/RunOutput.h"
#include "quonda/common/Data.h"
#include "script/AsyncInterp.h"
#include "support/TempPath.h"

namespace gameroottest {
namespace {

double jumpingSeconds = 0;
// Each read a second later: every frame's slice ends after one step, as a step that takes
// longer than a slice would.
double jumpingClock() {
    return jumpingSeconds += 1;
}

// The command run of a new game of the campaign "story" that plays `frames` frames.
game::CommandLine newGame(int32_t frames) {
    game::CommandLine options;
    options.newGame = true;
    options.campaign = "story";
    options.frames = frames;
    return options;
}

// Steps the run until it ends or `limit` frames have passed; the frames stepped.
int stepUntilDone(game::CommandRun& run, int limit) {
    int frames = 0;
    while (run.frame() && frames < limit) {
        platform::System::run(1);
        ++frames;
    }
    return frames;
}

class EndlessGenerationTest : public GameRootTest {
protected:
    std::string data() const override {
        return R"(<title id="default"/><campaign id="story" area="meadow"/>)"
               R"(<area id="meadow" width="16" height="16" depth="8"><generate>trace('generating'); while (true) {}</generate></area>)";
    }
    void TearDown() override {
        script::AsyncInterp::setClock(nullptr);
        GameRootTest::TearDown();
    }
};

// A generation script that never ends is spread over frames like any other, so the first
// frame ends; its slices add up to the generation's time budget (the clock's second a read
// spends it in some thirty frames), and the new game then fails with its notice, long
// before the run's frame guard.
TEST_F(EndlessGenerationTest, IsCutIntoSlicesAndEndsAtItsTimeBudget) {
    script::AsyncInterp::setClock(&jumpingClock);
    game::CommandRun run(newGame(1));
    const int frames = stepUntilDone(run, 2 * game::CommandRun::MAX_WAIT_FRAMES);
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(run.reason(), "the game could not start: generate_fail");
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, game::CommandRun::MAX_WAIT_FRAMES);
    EXPECT_TRUE(hasLine("generating"));
    EXPECT_TRUE(hasLine("The script ran past its time budget (60 s)"));
    EXPECT_TRUE(hasLine("The start area meadow was not made"));
}

// Settings a player edited by hand to two billion physics sub-steps: a new game still starts
// and plays, with the bounded count and one warning however many frames read it.
TEST_F(GameRootTest, AHugeStepCountInTheSettingsStartsAGameWithOneWarning) {
    quonda::adv::AdvApp::settings->get(rt::String("steps"))->setInt(rt::Dynamic(int32_t(2000000000)));
    game::CommandRun run(newGame(3));
    stepUntilDone(run, game::CommandRun::MAX_WAIT_FRAMES);
    EXPECT_FALSE(run.failed()) << run.reason();
    EXPECT_TRUE(run.finished());
    size_t warnings = 0;
    for (const std::string& l : lines)
        warnings += l.find("WARNING: The setting steps=2000000000 is outside 0..1000; 1000 is used") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

// A new game with no count of played frames and nothing to do after them is the player's:
// the run neither ends it nor fails when the player leaves it for the title.
TEST_F(GameRootTest, AGameWithoutAFrameCountRunsUntilThePlayerQuits) {
    game::CommandRun run(newGame(0));
    EXPECT_EQ(stepUntilDone(run, 200), 200);
    EXPECT_FALSE(game::Main::state.isNull());
    EXPECT_TRUE(run.handedToPlayer());
    root->endGame();
    EXPECT_TRUE(run.frame());
    EXPECT_FALSE(run.failed()) << run.reason();
    EXPECT_FALSE(run.finished());
}

// The run waits for its game (so its loading frames are drawn seldom) until the started game
// plays its first frame, and not after it, not even once the run is over.
TEST_F(GameRootTest, ARunWaitsForItsGameUntilTheGamePlays) {
    game::CommandRun run(newGame(2));
    EXPECT_TRUE(run.beforeGame());
    int frames = 0;
    while (run.beforeGame() && frames < game::CommandRun::MAX_WAIT_FRAMES) {
        ASSERT_TRUE(run.frame()) << run.reason();
        EXPECT_EQ(run.beforeGame(), game::Main::state.isNull()) << "after frame " << frames;
        platform::System::run(1);
        ++frames;
    }
    EXPECT_FALSE(run.failed()) << run.reason();
    EXPECT_FALSE(game::Main::state.isNull());
    stepUntilDone(run, game::CommandRun::MAX_WAIT_FRAMES);
    EXPECT_TRUE(run.finished());
    EXPECT_FALSE(run.beforeGame());
}

// The title a command-line game leaves at once is never drawn, not even once the loading
// screen's interval has passed; the game's first drawn frame is told of once, after its start.
TEST_F(GameRootTest, ACommandLineGameDrawsNoTitleFrameAndTellsOfItsFirstFrameOnce) {
    std::vector<std::string> told;
    game::RunOutput::listen([&told](const std::string& line) {
        if (line.rfind("started ", 0) == 0 || line == "first game frame") told.push_back(line);
    });
    game::RunFrames frames(newGame(3), ".", true);
    frames.frame({});
    // Long enough for a loading frame to be due.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    bool titleDrawn = false;
    for (int i = 0; i < game::CommandRun::MAX_WAIT_FRAMES && !frames.finished(); ++i) {
        const bool title = game::CommandRun::titleShows();
        frames.frame({});
        if (title && root->drawsFrames) titleDrawn = true;
        platform::System::run(1);
    }
    game::RunOutput::listen({});
    EXPECT_FALSE(frames.failed()) << frames.reason();
    EXPECT_FALSE(titleDrawn);
    EXPECT_EQ(told, (std::vector<std::string>{"started story", "first game frame"}));
}

// A start that keeps the title (here: no frame runs, so the new game never comes) shows it
// again at the loading rate after a while: the player must see what the game waits for.
TEST_F(GameRootTest, ACommandLineStartThatKeepsTheTitleDrawsItAfterAWhile) {
    game::RunFrames frames(newGame(1), ".", true);
    frames.frame({});
    ASSERT_TRUE(game::CommandRun::titleShows());
    EXPECT_FALSE(root->drawsFrames);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    frames.frame({});
    ASSERT_TRUE(game::CommandRun::titleShows());
    EXPECT_TRUE(root->drawsFrames);
}

// A scripted game runs until its script has ended, however few frames it was given: on a
// loaded machine the new game's loading took the frames the script needed, and the run
// ended with the script's last lines unplayed and nothing said.
TEST_F(GameRootTest, AScriptedGameRunsUntilItsScriptEnds) {
    const std::filesystem::path folder = testsupport::tempPath("scripted-game");
    std::filesystem::create_directories(folder);
    {
        std::ofstream script(folder / "wait.txt");
        script << "1500\n";
    }
    game::CommandLine options = newGame(3);
    options.playInput = "wait.txt";
    game::RunFrames frames(options, folder.string(), true);
    ASSERT_EQ(frames.prepare(), "");
    int ran = 0;
    for (; ran < game::CommandRun::MAX_WAIT_FRAMES && !frames.finished(); ++ran) {
        frames.frame({});
        platform::System::run(1);
    }
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(frames.failed()) << frames.reason();
    EXPECT_TRUE(frames.finished());
    EXPECT_GE(ran, 1500);
    EXPECT_FALSE(game::Main::state.isNull());
}

}  // namespace
}  // namespace gameroottest
