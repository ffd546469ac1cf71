/*
 * Turns the program's arguments into a CommandLine, or into an error text. The argc form drops the
 * program name and hands over to the span form, which walks the arguments once, reads each
 * option's value through the small parsers and stops at the first error. When all arguments were
 * read without one, check compares the options with each other. Values are tested for their form
 * alone; no file, folder or slot is looked up. Ask ok before using the fields, since a failed
 * parse keeps what it had already read.
 */
#include "game/CommandLine.h"

#include <charconv>
#include <string>
#include <vector>

#include "runtime/Excerpt.h"

namespace game {

namespace {

// Beyond what any machine the game runs on has.
constexpr int kMostScriptMegabytes = 1 << 20;

// A whole number from 1 up, written in plain digits.
bool parseFrameCount(std::string_view text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text comes back from from_chars as an error, and comparing end with the text's end
    // refuses leftovers: "12x" stops at the x. "-3" does parse, and value < 1 turns it away. A
    // refused text leaves out untouched.
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) return false;
    out = value;
    return true;
}

// A slot is named by its id, "slot" and its number ("slot0"), or by the number alone;
// either gives the id. Empty when the text names no slot.
std::string slotIdOfArg(std::string_view text) {
    // The prefix is optional, so "slot12" and "12" both leave "12", while a bare "slot" leaves
    // nothing and is refused below.
    if (text.substr(0, 4) == "slot") text.remove_prefix(4);
    // At most nine digits, so the number always fits a signed 32-bit integer: 999999999 passes,
    // 1000000000 does not.
    if (text.empty() || text.size() > 9) return {};
    for (char c : text)
        if (c < '0' || c > '9') return {};
    // "slot007" and "slot7" are different ids; only the plain number form is kept.
    if (text.size() > 1 && text[0] == '0') return {};
    return "slot" + std::string(text);
}

// The value of an option that takes one: empty when it is missing or empty.
std::string_view optionValueAfter(std::span<const std::string_view> args, size_t& i) {
    // Moving i onto the value keeps the caller's loop from reading it as the next option. The
    // value is taken whatever it looks like: in "--frames --headless" the second word is read as
    // the count and refused. After the last argument i stays put, and the empty view fails in
    // every parser.
    if (i + 1 >= args.size()) return {};
    return args[++i];
}

// A whole number from 0 up that fits 32 bits, written in plain digits.
bool parseSeed(std::string_view text, uint32_t& out) {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With an unsigned target from_chars refuses a minus sign, and 4294967296 comes back as out of
    // range, so no seed wraps around.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

// "640x360": each side from 64 to 8192 pixels.
bool parseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // Locals hold the sides until both pass, so a bad height leaves no new width behind.
    // "640x360x2" splits at the first x, and its rest "360x2" fails as a number.
    int w = 0, h = 0;
    if (!parseFrameCount(text.substr(0, x), w) || !parseFrameCount(text.substr(x + 1), h)) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

// A number of seconds above 0 and at most a day ("0.5", "10").
bool parseSeconds(std::string_view text, double& out) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The range test is a negated "and" because from_chars also reads "nan": every comparison with
    // it is false, so the negation refuses it, where "value <= 0 or value > 86400" would let it
    // through.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(value > 0 && value <= 86400))
        return false;
    out = value;
    return true;
}

// "S" or "S,T": the budget of a synchronous run, and of a whole run spread over frames.
bool parseBudget(std::string_view text, double& synchronous, double& sliced) {
    const size_t comma = text.find(',');
    // "5" sets synchronous alone and leaves sliced as it was; "5,30" sets both.
    if (comma == std::string_view::npos) return parseSeconds(text, synchronous);
    // S is stored before T is read: "5,x" answers false with synchronous already 5.
    return parseSeconds(text.substr(0, comma), synchronous) && parseSeconds(text.substr(comma + 1), sliced);
}

}  // namespace

CommandLine CommandLine::parse(std::span<const std::string_view> args) {
    CommandLine cl;
    // Testing ok here ends the loop at the first error, also after the continue statements below,
    // so a later argument cannot replace the message.
    for (size_t i = 0; i < args.size() && cl.ok(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "-notex") {
            cl.noTextures = true;
        } else if (arg == "-novsync") {
            cl.noVsync = true;
        } else if (arg == "--new-game") {
            cl.newGame = true;
        } else if (arg == "--help") {
            cl.help = true;
        } else if (arg == "--verbose") {
            cl.verbose = true;
        } else if (arg == "--frames") {
            if (!parseFrameCount(optionValueAfter(args, i), cl.frames))
                cl.error_ = "--frames needs a whole number of frames, 1 or more";
        } else if (arg == "--draw-every") {
            if (!parseFrameCount(optionValueAfter(args, i), cl.drawEvery))
                cl.error_ = "--draw-every needs a whole number of frames, 1 or more";
        } else if (arg == "--size") {
            if (!parseSize(optionValueAfter(args, i), cl.width, cl.height))
                cl.error_ = "--size needs a width and a height, e.g. 640x360 (64 to 8192 each)";
        } else if (arg == "--seed") {
            // seeded tells "--seed 0" from no seed at all, as seed is 0 in both cases.
            cl.seeded = parseSeed(optionValueAfter(args, i), cl.seed);
            if (!cl.seeded) cl.error_ = "--seed needs a whole number from 0 to 4294967295";
        } else if (arg == "--script-budget") {
            if (!parseBudget(optionValueAfter(args, i), cl.scriptBudget, cl.slicedScriptBudget))
                cl.error_ = "--script-budget needs seconds of script time, S or S,T (above 0, at most 86400)";
        } else if (arg == "--script-memory") {
            // parseFrameCount checks the lower end and stores the number; the upper end is tested
            // on the stored field, so the order of the two conditions matters.
            if (!parseFrameCount(optionValueAfter(args, i), cl.scriptMemory) || cl.scriptMemory > kMostScriptMegabytes)
                cl.error_ =
                    "--script-memory needs megabytes, a whole number from 1 to " + std::to_string(kMostScriptMegabytes);
        } else if (arg == "--screenshot" || arg == "--root" || arg == "--campaign" || arg == "--import" ||
                   arg == "--record-input" || arg == "--play-input") {
            const std::string_view value = optionValueAfter(args, i);
            if (value.empty()) {
                cl.error_ = std::string(arg) + (arg == "--root"       ? " needs a folder"
                                                : arg == "--campaign" ? " needs a campaign id"
                                                                      : " needs a file name");
                continue;
            }
            // The last case takes whatever is not named before it: an option added to this branch
            // without a case of its own here would land in importFile.
            std::string& field = arg == "--screenshot"     ? cl.screenshot
                                 : arg == "--root"         ? cl.root
                                 : arg == "--campaign"     ? cl.campaign
                                 : arg == "--record-input" ? cl.recordInput
                                 : arg == "--play-input"   ? cl.playInput
                                                           : cl.importFile;
            field = std::string(value);
        } else if (arg == "--load" || arg == "--save" || arg == "--export") {
            // The fields hold the full id however the slot was typed: "--load 3" stores "slot3".
            const std::string id = slotIdOfArg(optionValueAfter(args, i));
            if (id.empty()) {
                cl.error_ = std::string(arg) + " needs a save slot (slot0, slot1, ...)";
                continue;
            }
            (arg == "--load" ? cl.load : arg == "--save" ? cl.save : cl.exportSlot) = id;
        } else {
            cl.error_ = "unknown option: " + rt::excerpt(arg);
        }
    }
    // Checked after the loop, so the order of options does not matter: --campaign may stand before
    // --new-game.
    if (cl.ok()) cl.check();
    return cl;
}

// Options that only make sense together.
void CommandLine::check() {
    // Counts the ways of starting a game: --new-game with "--load slot0" gives 2 and is refused.
    // The rules form one else chain, so a single message is set, and those after the first can
    // count on starts being 0 or 1.
    const int starts = int(newGame) + int(!load.empty()) + int(!importFile.empty());
    if (starts > 1)
        error_ = "--new-game, --load and --import start a game each; give one of them";
    else if (!campaign.empty() && !newGame)
        error_ = "--campaign needs --new-game";
    else if ((!save.empty() || !exportSlot.empty()) && starts == 0)
        error_ = "--save and --export need a game: --new-game, --load or --import";
    else if (!playInput.empty() && playInput == recordInput)
        error_ = "--record-input would overwrite the script --play-input reads";
}

CommandLine CommandLine::parse(int argc, char** argv) {
    std::vector<std::string_view> args;
    // Starts at 1 to skip the program name. The views point into argv, but parse copies the texts
    // it keeps.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

// Nothing ties this text to parse: a new option needs its branch there, a place here and a line in
// optionLines.
const char* CommandLine::usage() {
    return "usage: quonda [--help] [--headless] [--frames N] [--screenshot FILE.png] [-notex] [-novsync] [--root DIR]\n"
           "              [--new-game [--campaign ID] | --load SLOT | --import FILE] [--save SLOT] [--export SLOT]\n"
           "              [--record-input FILE] [--play-input FILE] [--seed N] [--draw-every N] [--size WxH]\n"
           "              [--script-budget S[,T]] [--script-memory MB] [--verbose]\n";
}

// The defaults named here are only words. The size, budget and memory fields hold 0 for "default",
// so a changed default has to be changed in this text too.
const char* CommandLine::optionLines() {
    return "options:\n"
           "  --headless             render offscreen even when a display is available\n"
           "  --frames N             quit after N frames (with a game: after N played frames)\n"
           "  --screenshot FILE.png  write the last frame drawn to FILE.png\n"
           "  -novsync               no vertical sync\n"
           "  -notex                 start without texture files\n"
           "  --root DIR             the folder holding data/ (default: the current folder when it holds\n"
           "                         data/core/mod.xml, else the installed or source data)\n"
           "  --new-game             on the title, start a new game with one local player\n"
           "  --campaign ID          with --new-game: the campaign, when the data has several entries\n"
           "  --load SLOT            on the title, load the game saved in that slot (slot0 or 0)\n"
           "  --import FILE          on the title, import an exported save or a mod archive\n"
           "  --save SLOT            after the played frames, save the game into the slot\n"
           "  --export SLOT          then export the slot as a .tvs file into the home folder\n"
           "  --size WxH             the window's size (default 1280x720)\n"
           "  --play-input FILE      play the input script FILE\n"
           "  --record-input FILE    write every input event to FILE as an input script\n"
           "  --seed N               start every random source of the run from N, so a scripted run repeats\n"
           "  --draw-every N         update every frame but draw only every Nth one\n"
           "  --script-budget S[,T]  seconds a run of the data's scripts may take: S at once (default 10),\n"
           "                         T spread over frames (default 60, or six times S; and twice T in real time)\n"
           "  --script-memory MB     megabytes the memory of a run of the data's scripts may grow by (default 512)\n"
           "  --verbose              print every console line (data loading, sound set-up, traces)\n"
           "  --help                 print this and exit\n";
}

}  // namespace game
