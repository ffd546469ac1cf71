/*
 * Feeds small texts to the input script parser and plays parsed scripts one frame at a time. The
 * parser tests check either the parsed lines, by their position in the list, or the error that
 * comes instead of them, and send written lines back through the reader. The player tests call
 * frame by hand and pass in output through heard between those calls, so the order of the calls
 * decides in which frame a sync is met. Only the file test writes to the disk, in a temporary
 * folder of its own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/InputPlayer.h"
#include "game/InputScript.h"

using game::InputScript;
using Kind = game::InputScript::Kind;

namespace {

// The text has 17 lines; the comment and the blank one give no entry, which leaves the 15 counted
// below.
TEST(InputScriptTest, ReadsEveryKindOfLineWithItsFramesAndNumber) {
    const InputScript script = InputScript::read(
        "# the title\n"
        "\n"
        "sync screen title\n"
        "12 key down Escape\r\n"
        "2 key up 27\n"
        "key down W\n"
        "text  two words\n"
        "mouse down 1 320 -4\n"
        "mouse move 10 20 -3 4\n"
        "mouse wheel -2\n"
        "pad 2 connect Left hand pad\n"
        "pad 2 axis 1 -0.5\n"
        "pad v-1 connect\n"
        "pad v-1 button 6 0.25\n"
        "pad v-1 disconnect\n"
        "40\n"
        "5 shot after-load\n");
    ASSERT_TRUE(script.ok()) << script.error();
    const std::vector<InputScript::Line>& l = script.lines();
    ASSERT_EQ(l.size(), 15u);
    EXPECT_EQ(l[0].kind, Kind::Sync);
    EXPECT_EQ(l[0].text, "screen title");
    EXPECT_EQ(l[0].number, 3);
    EXPECT_EQ(l[1].kind, Kind::KeyDown);
    EXPECT_EQ(l[1].frames, 12);
    // The name Escape and the bare code 27 of the next entry end as the same value. This line ends
    // in \r\n, so a carriage return kept on the word would spoil the key's name.
    EXPECT_EQ(l[1].values[0], 27);
    EXPECT_EQ(l[2].kind, Kind::KeyUp);
    EXPECT_EQ(l[2].values[0], 27);
    EXPECT_EQ(l[3].values[0], 'W');
    EXPECT_EQ(l[3].frames, 0);
    // Free text keeps its spaces after the one that separates it.
    EXPECT_EQ(l[4].text, " two words");
    EXPECT_EQ((std::vector<int>{l[5].values[0], l[5].values[1], l[5].values[2]}), (std::vector<int>{1, 320, -4}));
    EXPECT_EQ(l[6].values[3], 4);
    EXPECT_EQ(l[7].values[0], -2);
    EXPECT_EQ(l[8].slot, 2);
    EXPECT_EQ(l[8].text, "Left hand pad");
    EXPECT_DOUBLE_EQ(l[9].padValue, -0.5);
    // A pad named with a v keeps that name in pad and has slot -1, while pad 2 above has its
    // number in slot.
    EXPECT_EQ(l[10].pad, "v-1");
    EXPECT_EQ(l[10].slot, -1);
    EXPECT_EQ(l[11].kind, Kind::PadButton);
    EXPECT_EQ(l[12].kind, Kind::PadDisconnect);
    EXPECT_EQ(l[13].kind, Kind::Wait);
    EXPECT_EQ(l[13].frames, 40);
    EXPECT_EQ(l[14].kind, Kind::Shot);
    EXPECT_EQ(l[14].text, "after-load");
    EXPECT_EQ(l[14].number, 17);
}

// What the recorder writes, the player reads back as it was.
TEST(InputScriptTest, WrittenLinesReadBackTheSame) {
    // Each text starts with a frame count, 0 included, because that is the form write puts out. A
    // text without one also reads as 0 frames, so it would come back with a 0 in front and not
    // match.
    const std::string lines[] = {"0 key down 13",          "3 key up 300",           "1 text héllo, world",
                                 "0 mouse up 2 5 6",       "7 mouse move 1 2 -3 -4", "0 mouse wheel 1",
                                 "9 pad 3 connect X Pad", "0 pad 0 disconnect",      "0 pad 1 button 7 0.503922",
                                 "0 pad 1 axis 0 -1",      "2 pad v1 connect",       "0 sync saved slot1",
                                 "4 shot title"};
    for (const std::string& text : lines) {
        const InputScript script = InputScript::read(text);
        ASSERT_TRUE(script.ok()) << script.error();
        ASSERT_EQ(script.lines().size(), 1u);
        EXPECT_EQ(InputScript::write(script.lines()[0]), text);
    }
}

TEST(InputScriptTest, BadLinesAreRefusedNamingTheLineAndWhy) {
    struct Case {
        const char* line;
        // A part of the expected reason, looked for anywhere in the error, so the wording around
        // it may change.
        const char* why;
    };
    // The range of a pad axis depends on its number: axis 0 goes from -1 to 1, while axis 4
    // refuses -0.5. A minus sign does not start a frame count, so -3 makes an unknown line, but
    // 12x is refused as a count.
    const Case cases[] = {
        {"jump", "unknown line"},
        {"key press 13", "key down K"},
        {"key down", "no such key"},
        {"key down 0", "no such key"},
        {"key down F13", "no such key"},
        {"key down esc", "no such key"},
        {"key down 13 14", "more words"},
        {"text", "text needs a text"},
        {"text a\tb", "control characters"},
        {"sync", "sync needs a text"},
        {"shot", "shot needs a file name"},
        {"shot ../../x", "a file name beside the command"},
        {"shot /tmp/x", "a file name beside the command"},
        {"shot shots/x", "a file name beside the command"},
        {"mouse down 0 1", "mouse down|up"},
        {"mouse move 1 2 3", "mouse move X Y DX DY"},
        {"mouse wheel 0", "not 0"},
        {"mouse click 0", "a mouse line is"},
        {"pad 4 connect", "a pad is a slot"},
        {"pad 1x connect", "a pad is a slot"},
        {"pad v1 connect Other name", "its own name"},
        {"pad 0 button 16 1", "no such pad button"},
        {"pad 0 axis 6 0", "no such pad axis"},
        {"pad 0 axis 0 1.5", "from -1 to 1"},
        {"pad 0 axis 4 -0.5", "from 0 to 1"},
        {"pad 0 button 1 nan", "from 0 to 1"},
        {"pad 0 rumble", "a pad line is"},
        {"-3 key down 13", "unknown line"},
        {"1000001 key down 13", "frame count"},
        {"12x key down 13", "frame count"},
    };
    for (const Case& c : cases) {
        // The bad line stands third, after a comment and a good line and before another good one.
        // The error must therefore count the comment, and the empty list shows that one bad line
        // drops the good ones around it too.
        const InputScript script = InputScript::read(std::string("# first\nsync a\n") + c.line + "\nshot b\n");
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(script.ok());
        EXPECT_TRUE(script.lines().empty());
        EXPECT_NE(script.error().find("line 3 (\"" + std::string(c.line) + "\")"), std::string::npos) << script.error();
        EXPECT_NE(script.error().find(c.why), std::string::npos) << script.error();
    }
    const InputScript missing = InputScript::readFile("/nonexistent/script.txt");
    EXPECT_NE(missing.error().find("cannot read the input script /nonexistent/script.txt"), std::string::npos);
    // A refused line of ten megabytes is quoted by its start and its length, not whole.
    const InputScript long_ = InputScript::read("text " + std::string(10 << 20, 'a') + "\tb\n");
    EXPECT_LT(long_.error().size(), 300u) << long_.error().substr(0, 300);
    EXPECT_NE(long_.error().find("line 1 (\"text aaaa"), std::string::npos) << long_.error();
    // The length is 5 bytes for "text ", 10 << 20 = 10485760 letters and 2 for the tab and the b,
    // 10485767 together; the newline is not counted.
    EXPECT_NE(long_.error().find("... (10485767 bytes)\"): control characters"), std::string::npos) << long_.error();
}

// A device would be read without end and a pipe would block for ever; a folder would play
// nothing and pass. A file past the cap is refused before it is read.
TEST(InputScriptTest, OnlyARegularFileOfBoundedSizeIsRead) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("input-script-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (folder / "huge.txt").string();
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // resize_file stretches it.
    std::ofstream(huge) << "key down 13\n";
    fs::resize_file(huge, InputScript::MOST_BYTES + 1);  // sparse: nothing is written
    for (const std::string& path : {std::string("/dev/zero"), fifo, folder.string()}) {
        SCOPED_TRACE(path);
        const InputScript script = InputScript::readFile(path);
        EXPECT_NE(script.error().find("cannot read the input script " + path + ": not a regular file"),
                  std::string::npos)
            << script.error();
    }
    const InputScript big = InputScript::readFile(huge);
    EXPECT_NE(big.error().find("the input script " + huge + " is larger than"), std::string::npos) << big.error();
    // A plain small file in the same folder must still be read, so the refusals above come from a
    // file's kind or size and not from its place.
    const std::string fine = (folder / "fine.txt").string();
    std::ofstream(fine) << "3 key down 13\n";
    const InputScript read = InputScript::readFile(fine);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.lines().size(), 1u);
    fs::remove_all(folder);
}

}  // namespace

namespace {

// Plays frames until the player stops or limit frames have passed; the frames played.
int playUntilStopped(game::InputPlayer& player, int limit) {
    // The limit is tested first, so no frame is played beyond it. The call that returns false is
    // not counted, and a result equal to limit means the player had not stopped by then.
    int frames = 0;
    while (frames < limit && player.frame(false, nullptr)) ++frames;
    return frames;
}

// A sync holds the script until a line heard since the sync before holds its text; lines
// heard after the match are left for the next sync, and waits count frames.
TEST(InputPlayerTest, SyncsWaitForTheirLinesAndWaitsCountFrames) {
    game::InputPlayer player(InputScript::read("sync screen game\nsync started\n3\nsync saved\n"), ".");
    EXPECT_TRUE(player.frame(false, nullptr));
    // Shares a word with the awaited "screen game" but does not hold the whole text, so the next
    // frame still waits.
    player.heard("screen title");
    EXPECT_TRUE(player.frame(false, nullptr));
    // The awaited text may stand in the middle of a line. "started main" comes after the match, so
    // it is still there for the second sync.
    player.heard("the screen game shows");
    player.heard("started main");
    // Both syncs pass in this frame; the wait then takes three frames, and a line heard
    // meanwhile counts for the sync after it.
    EXPECT_TRUE(player.frame(false, nullptr));
    player.heard("saved slot1 100");
    // This frame and the next are the first two of the wait. The third call ends the wait, finds
    // "saved" already heard and reaches the end of the script, so it returns false.
    EXPECT_TRUE(player.frame(false, nullptr));
    EXPECT_TRUE(player.frame(false, nullptr));
    EXPECT_FALSE(player.frame(false, nullptr));
    // frame returns false after a failure as well as at the end, so finished and failed have to
    // tell the two apart.
    EXPECT_TRUE(player.finished());
    EXPECT_FALSE(player.failed()) << player.reason();
}

TEST(InputPlayerTest, ASyncThatNeverComesFailsNamingItsLine) {
    game::InputPlayer player(InputScript::read("# wait for the game\nsync screen game\n"), ".");
    player.heard("screen title");
    // The limit is twice the sync's patience, so a player that did not give up would return 6000
    // here instead of hanging the test.
    const int frames = playUntilStopped(player, 2 * InputScript::SYNC_FRAMES);
    // The 3000 waiting frames return true and the next call reports the failure, which
    // playUntilStopped leaves out of its count.
    EXPECT_EQ(frames, InputScript::SYNC_FRAMES);
    ASSERT_TRUE(player.failed());
    EXPECT_EQ(player.reason(),
              "input script line 2 (\"sync screen game\"): no output line held \"screen game\" within 3000 frames");
}

}  // namespace
