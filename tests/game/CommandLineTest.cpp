/*
 * Feeds argument lists to the command line parser and checks the record it returns. A list either
 * parses, and then the fields are compared one by one, or leaves ok() false with a text in
 * error(). Tests that expect success assert ok() first, so that a refused list stops the test with
 * the parser's own message instead of a row of wrong fields. The tests share no state, and the
 * limits accepted in one test are paired with the values just past them in the table of refused
 * lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "game/CommandLine.h"

using game::CommandLine;

namespace {

// Taking a vector lets the tests pass a braced list. The vector is gone when this returns, but the
// views in it point at string literals, which last for the whole run.
CommandLine parse(std::vector<std::string_view> args) {
    return CommandLine::parse(args);
}

TEST(CommandLineTest, NoArgumentsGiveTheDefaults) {
    CommandLine cl = parse({});
    EXPECT_TRUE(cl.ok());
    EXPECT_FALSE(cl.headless);
    // Zero can only mean that the option was absent, since an explicit 0 is refused below.
    EXPECT_EQ(cl.frames, 0);
    EXPECT_EQ(cl.screenshot, "");
    EXPECT_FALSE(cl.noTextures);
    EXPECT_FALSE(cl.noVsync);
}

TEST(CommandLineTest, EveryOptionIsRead) {
    // The path with a space is one argument and must come back whole.
    CommandLine cl = parse({"-novsync", "--frames", "30", "--headless", "--screenshot", "out dir/a.png", "-notex"});
    ASSERT_TRUE(cl.ok()) << cl.error();
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 30);
    EXPECT_EQ(cl.screenshot, "out dir/a.png");
    EXPECT_TRUE(cl.noTextures);
    EXPECT_TRUE(cl.noVsync);
}

TEST(CommandLineTest, RepeatedOptionKeepsTheLastValue) {
    // The second value is the largest a signed 32-bit integer holds; 2147483648 is among the
    // refused ones.
    CommandLine cl = parse({"--frames", "5", "--frames", "2147483647"});
    ASSERT_TRUE(cl.ok()) << cl.error();
    EXPECT_EQ(cl.frames, 2147483647);
}

TEST(CommandLineTest, BadArgumentsAreReported) {
    struct Case {
        std::vector<std::string_view> args;
        // Text that must occur somewhere in the message, so the rest of the wording may change
        // freely.
        std::string_view errorPart;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "+3"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--frames", ""}, "--frames"},
        {{"--frames", "2147483648"}, "--frames"},
        {{"--screenshot"}, "--screenshot"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--fullscreen"}, "unknown option: --fullscreen"},
        {{"-NOTEX"}, "unknown option: -NOTEX"},
        {{"save.tvs"}, "unknown option: save.tvs"},
        // The bad value is not taken for the next option, nor the next option for a value.
        {{"--frames", "--headless"}, "--frames"},
        {{"--root"}, "--root"},
        {{"--campaign", ""}, "--campaign"},
        {{"--load", "slot"}, "--load"},
        {{"--load", "slotA"}, "--load"},
        {{"--load", "slot-1"}, "--load"},
        {{"--save", "slot01"}, "--save"},
        {{"--export", "../slot0"}, "--export"},
        {{"--new-game", "--load", "slot0"}, "give one of them"},
        {{"--import", "a.tvs", "--new-game"}, "give one of them"},
        {{"--campaign", "story"}, "--campaign needs --new-game"},
        {{"--save", "slot0"}, "need a game"},
        {{"--export", "0"}, "need a game"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--draw-every", "0"}, "--draw-every"},
        {{"--size", "640"}, "--size"},
        {{"--size", "640x"}, "--size"},
        {{"--size", "32x32"}, "--size"},
        {{"--size", "640x360x2"}, "--size"},
        {{"--play-input"}, "--play-input"},
        {{"--record-input", ""}, "--record-input"},
        {{"--play-input", "a.txt", "--record-input", "a.txt"}, "overwrite"},
        {{"--script-budget"}, "--script-budget"},
        {{"--script-budget", "0"}, "--script-budget"},
        {{"--script-budget", "nan"}, "--script-budget"},
        {{"--script-budget", "1,"}, "--script-budget"},
        {{"--script-budget", "1,-2"}, "--script-budget"},
        {{"--script-budget", "100000"}, "--script-budget"},
        {{"--script-memory"}, "--script-memory"},
        {{"--script-memory", "0"}, "--script-memory"},
        {{"--script-memory", "1.5"}, "--script-memory"},
        {{"--script-memory", "99999999"}, "--script-memory"},
    };
    for (const Case& c : cases) {
        CommandLine cl = parse(c.args);
        // Names the failing row by its last argument, such as 12x. The check for an empty list is
        // needed because back() on an empty vector is undefined.
        SCOPED_TRACE(c.args.empty() ? "" : std::string(c.args.back()));
        EXPECT_FALSE(cl.ok());
        EXPECT_NE(cl.error().find(c.errorPart), std::string::npos) << cl.error();
    }
}

TEST(CommandLineTest, GameStepsAreReadWithSlotsByIdOrNumber) {
    CommandLine cl = parse({"--root", "/tmp/r", "--new-game", "--campaign", "story", "--frames", "300", "--save",
                            "slot0", "--export", "12"});
    ASSERT_TRUE(cl.ok()) << cl.error();
    EXPECT_TRUE(cl.startsGame());
    EXPECT_EQ(cl.root, "/tmp/r");
    EXPECT_EQ(cl.campaign, "story");
    EXPECT_EQ(cl.frames, 300);
    EXPECT_EQ(cl.save, "slot0");
    // A bare number gains the prefix, so 12 becomes slot12, while slot0 above is kept as written.
    EXPECT_EQ(cl.exportSlot, "slot12");

    CommandLine load = parse({"--load", "7"});
    ASSERT_TRUE(load.ok()) << load.error();
    EXPECT_EQ(load.load, "slot7");
    EXPECT_TRUE(load.startsGame());
    // A frame count alone starts no game.
    EXPECT_FALSE(parse({"--frames", "5"}).startsGame());
}

TEST(CommandLineTest, HarnessOptionsAreRead) {
    CommandLine cl = parse({"--play-input", "in.txt", "--record-input", "out.txt", "--seed", "4294967295",
                            "--draw-every", "30", "--size", "640x360", "--help", "--verbose"});
    ASSERT_TRUE(cl.ok()) << cl.error();
    EXPECT_EQ(cl.playInput, "in.txt");
    EXPECT_EQ(cl.recordInput, "out.txt");
    // The flag tells a given seed from none, which the number alone could not do if 0 were given.
    EXPECT_TRUE(cl.seeded);
    EXPECT_EQ(cl.seed, 4294967295u);
    EXPECT_EQ(cl.drawEvery, 30);
    EXPECT_EQ(cl.width, 640);
    EXPECT_EQ(cl.height, 360);
    EXPECT_TRUE(cl.help);
    // This option follows --help in the list, so help does not end the parsing.
    EXPECT_TRUE(cl.verbose);
    EXPECT_FALSE(parse({}).verbose);
    EXPECT_FALSE(parse({}).seeded);
    // The default is 1, the smallest interval accepted, as 0 is refused.
    EXPECT_EQ(parse({}).drawEvery, 1);
    const CommandLine budgets = parse({"--script-budget", "0.5,7"});
    ASSERT_TRUE(budgets.ok()) << budgets.error();
    // The comma splits the value: 0.5 goes to the first budget and 7 to the sliced one.
    EXPECT_DOUBLE_EQ(budgets.scriptBudget, 0.5);
    EXPECT_DOUBLE_EQ(budgets.slicedScriptBudget, 7);
    EXPECT_DOUBLE_EQ(parse({"--script-budget", "2"}).slicedScriptBudget, 0);  // the run's own default
    EXPECT_EQ(parse({"--script-memory", "64"}).scriptMemory, 64);
    EXPECT_EQ(parse({}).scriptMemory, 0);
}

// --help lists every option the parser reads, one line each.
TEST(CommandLineTest, TheHelpListsEveryOption) {
    const std::string help = CommandLine::optionLines();
    // The list is kept by hand, so a new option is checked only once it is added here. The newline
    // and two spaces before a name, and the space after it, make it match at the start of its own
    // line and not inside another option's description.
    for (const char* option :
         {"--headless",      "--frames",     "--screenshot",   "-novsync", "-notex",       "--root",
          "--new-game",      "--campaign",   "--load",         "--import", "--save",       "--export",
          "--size",          "--play-input", "--record-input", "--seed",   "--draw-every", "--script-budget",
          "--script-memory", "--verbose",    "--help"})
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

TEST(CommandLineTest, ArgvFormSkipsTheProgramName) {
    // Writable arrays are used because argv holds char*, which a literal cannot become. The count
    // of 3 leaves out the closing null. Were the program name parsed too, it would be refused as
    // save.tvs is above.
    char prog[] = "quonda", a[] = "--frames", b[] = "7";
    char* argv[] = {prog, a, b, nullptr};
    CommandLine cl = CommandLine::parse(3, argv);
    ASSERT_TRUE(cl.ok()) << cl.error();
    EXPECT_EQ(cl.frames, 7);
}

}  // namespace
