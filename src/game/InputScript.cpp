/*
 * Turns script text into a list of checked lines, and lines back into text. readFile loads a file
 * and passes it to read, which cuts it at the line ends; readLine takes the frame count off each
 * piece and readEvent picks a reader by the next word. The readers share one Words cursor, so they
 * must take the words in the order they are written. They report through a Refusal, and the first
 * one with a reason in it rejects the whole script. InputPlayer sends the values on without
 * checking their ranges again, so the limits set here are the ones that count.
 */
#include "game/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "runtime/Excerpt.h"

namespace game {

namespace {

using Kind = InputScript::Kind;

// Counted in bytes; a name of exactly 32 is still accepted.
constexpr size_t kLongestPadName = 32;

struct KeyName {
    std::string_view name;
    int32_t code;
};

// The keys a hand-written script names; the recorder writes codes.
constexpr KeyName kKeyNames[] = {
    {"Backspace", 8}, {"Tab", 9},     {"Enter", 13},   {"Shift", 16}, {"Control", 17}, {"Alt", 18},
    {"Escape", 27},   {"Space", 32},  {"PageUp", 33},  {"PageDown", 34}, {"End", 35},  {"Home", 36},
    {"Left", 37},     {"Up", 38},     {"Right", 39},   {"Down", 40},  {"Delete", 46},
};

// The words of a line, one at a time; the rest of the line is one value for the kinds that
// end in free text.
class Words {
public:
    // Keeps a view, not a copy, so the text of the line must outlive this object. Copying a Words
    // is cheap and gives a second cursor, which readLine uses to look ahead.
    explicit Words(std::string_view line) : rest_(line) {}

    std::string_view next() {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        // find gives npos for the last word, and min turns that into the end of the text. At the
        // end of the line the word is empty, which the readers refuse as a missing value.
        const size_t end = std::min(rest_.find(' '), rest_.size());
        const std::string_view word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }
    // What follows the separator after the last word, as written.
    std::string_view rest() const { return rest_.empty() ? rest_ : rest_.substr(1); }
    bool done() const { return rest_.find_first_not_of(' ') == std::string_view::npos; }

private:
    std::string_view rest_;
};

// Why a line is refused; empty while it is fine.
struct Refusal {
    std::string why;
    bool failed() const { return !why.empty(); }
};

// The whole word must be a number within low and high: "12x", "+5", an empty word and a value too
// big for 32 bits all fail. On failure out keeps its old value, which readPadLine relies on to
// leave the slot at -1 for a named pad.
bool readInt(std::string_view word, int32_t low, int32_t high, int32_t& out) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool readNumber(std::string_view word, double low, double high, double& out) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also accepts "nan" and "inf". A NaN is neither below low nor above high, so
    // without isfinite it would pass the range check.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
        value < low || value > high)
        return false;
    out = value;
    return true;
}

bool readKey(std::string_view word, int32_t& code) {
    // Numbers are tried first, so "5" means key code 5.
    if (readInt(word, 1, 9999, code)) return true;
    if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'Z') {
        code = word[0];
        return true;
    }
    // F1 gives 112 and F12 gives 123. A lone "F" was already taken as a letter above, and "F13"
    // fails here, then finds no match among the names either.
    if (word.size() >= 2 && word.size() <= 3 && word[0] == 'F') {
        int32_t n = 0;
        if (readInt(word.substr(1), 1, 12, n)) {
            code = 111 + n;
            return true;
        }
    }
    for (const KeyName& k : kKeyNames)
        if (k.name == word) {
            code = k.code;
            return true;
        }
    return false;
}

bool validPadName(std::string_view name) {
    if (name.empty() || name.size() > kLongestPadName) return false;
    // Starting with a letter keeps names apart from slot numbers: "7" is neither a slot nor a name
    // and is refused.
    if (!((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

void readKeyLine(Words& w, InputScript::Line& line, Refusal& r) {
    const std::string_view how = w.next();
    // The assignment is cast to void so that the reason can be set and the function left in one
    // statement.
    if (how != "down" && how != "up") return void(r.why = "a key line is \"key down K\" or \"key up K\"");
    line.kind = how == "down" ? Kind::KeyDown : Kind::KeyUp;
    if (!readKey(w.next(), line.values[0]))
        r.why = "no such key (a key code from 1 to 9999, a capital letter, F1 to F12 or a key name)";
}

void readMouseLine(Words& w, InputScript::Line& line, Refusal& r) {
    const std::string_view how = w.next();
    int32_t* v = line.values;
    constexpr int32_t big = 1 << 20;
    if (how == "down" || how == "up") {
        line.kind = how == "down" ? Kind::MouseDown : Kind::MouseUp;
        // The || operators run from left to right and stop at the first failure, so the words are
        // taken as button, x, y.
        if (!readInt(w.next(), 0, 31, v[0]) || !readInt(w.next(), -big, big, v[1]) || !readInt(w.next(), -big, big, v[2]))
            r.why = "a mouse button line is \"mouse down|up BUTTON X Y\" (button 0 to 31)";
    } else if (how == "move") {
        line.kind = Kind::MouseMove;
        for (int i = 0; i < 4 && !r.failed(); ++i)
            if (!readInt(w.next(), -big, big, v[i])) r.why = "a mouse move line is \"mouse move X Y DX DY\"";
    } else if (how == "wheel") {
        line.kind = Kind::MouseWheel;
        if (!readInt(w.next(), -1000, 1000, v[0]) || v[0] == 0)
            r.why = "a wheel line is \"mouse wheel STEPS\" (not 0)";
    } else {
        r.why = "a mouse line is \"mouse down\", \"mouse up\", \"mouse move\" or \"mouse wheel\"";
    }
}

void readPadValue(Words& w, InputScript::Line& line, Refusal& r) {
    const bool button = line.kind == Kind::PadButton;
    const int32_t last = button ? 15 : 5;
    // The index has to be read before the value, because the lowest value allowed depends on it:
    // "axis 1 -0.5" is accepted, "axis 4 -0.5" is refused.
    if (!readInt(w.next(), 0, last, line.values[0]))
        return void(r.why = button ? "no such pad button (0 to 15)" : "no such pad axis (0 to 5)");
    // Buttons and the triggers' axes go from 0 to 1, the sticks from -1 to 1.
    const double low = button || line.values[0] >= 4 ? 0.0 : -1.0;
    if (!readNumber(w.next(), low, 1.0, line.padValue))
        r.why = low < 0 ? "a stick's value goes from -1 to 1" : "the value goes from 0 to 1";
}

void readPadLine(Words& w, InputScript::Line& line, Refusal& r) {
    const std::string_view pad = w.next();
    if (!readInt(pad, 0, 3, line.slot)) {
        if (!validPadName(pad))
            return void(r.why = "a pad is a slot from 0 to 3 or a virtual pad's name (a letter, then letters, digits, "
                                "_ or -)");
        line.pad = std::string(pad);
    }
    const std::string_view what = w.next();
    if (what == "connect") {
        line.kind = Kind::PadConnect;
        // The name is the rest of the line, spaces included, and is not taken off the cursor. This
        // is why readEvent leaves connect lines out of its check for surplus words.
        line.text = std::string(w.rest());
        if (!line.pad.empty() && !line.text.empty()) r.why = "a virtual pad is called by its own name";
        if (line.pad.empty() && line.text.empty()) line.text = "Scripted pad";
        return;
    }
    if (what == "disconnect") {
        line.kind = Kind::PadDisconnect;
    } else if (what == "button" || what == "axis") {
        line.kind = what == "button" ? Kind::PadButton : Kind::PadAxis;
        readPadValue(w, line, r);
    } else {
        r.why = "a pad line is \"pad P connect\", \"disconnect\", \"button B V\" or \"axis A V\"";
    }
}

void readTextLine(Words& w, InputScript::Line& line, Refusal& r, const char* what) {
    // Only the one space after the word is dropped: two spaces after "text" give a text that
    // begins with a space. Spaces at the end are kept as well.
    line.text = std::string(w.rest());
    if (line.text.empty()) r.why = std::string(what) + " needs a text";
    for (unsigned char c : line.text)
        if (c < 0x20 || c == 0x7F) r.why = "control characters cannot be written in a line";
}

// The line without its frame count; false with why when it is not a line of the script.
void readEvent(Words& w, InputScript::Line& line, Refusal& r) {
    const std::string_view word = w.next();
    if (word == "key") {
        readKeyLine(w, line, r);
    } else if (word == "mouse") {
        readMouseLine(w, line, r);
    } else if (word == "pad") {
        readPadLine(w, line, r);
    } else if (word == "text" || word == "sync") {
        line.kind = word == "text" ? Kind::Text : Kind::Sync;
        // Returns before the check for surplus words below: rest does not move the cursor, so the
        // text itself would be counted as surplus.
        return readTextLine(w, line, r, word == "text" ? "text" : "sync");
    } else if (word == "shot") {
        line.kind = Kind::Shot;
        // A shot's name is a single word; a second one is refused by the check at the end.
        line.text = std::string(w.next());
        if (line.text.empty()) r.why = "shot needs a file name";
        // The picture lands beside the command, never where the script's author points.
        else if (line.text.find('/') != std::string::npos)
            r.why = "a shot is named by a file name beside the command, with no folder";
    } else {
        r.why = "unknown line (key, text, mouse, pad, sync or shot)";
        return;
    }
    if (!r.failed() && line.kind != Kind::PadConnect && !w.done()) r.why = "more words than the line takes";
}

InputScript::Line readLine(std::string_view text, int32_t number, Refusal& r) {
    InputScript::Line line;
    line.number = number;
    line.source = std::string(text);
    Words w(text);
    // Looks at the first word on a copy. If it is no count, w still stands at the start and the
    // wait stays 0; "30 key down W" moves w past the 30.
    Words ahead = w;
    const std::string_view first = ahead.next();
    // One leading digit is enough to make the word a count, so "12x" is refused as a bad count and
    // not as an unknown line.
    if (!first.empty() && first[0] >= '0' && first[0] <= '9') {
        if (!readInt(first, 0, InputScript::MOST_FRAMES_PER_LINE, line.frames)) {
            r.why = "the frame count goes from 0 to " + std::to_string(InputScript::MOST_FRAMES_PER_LINE);
            return line;
        }
        w = ahead;
        // The kind is still Wait, the default of Line.
        if (w.done()) return line;  // a wait
    }
    readEvent(w, line, r);
    return line;
}

std::string numberText(double v) {
    char text[32];
    // Six significant digits are kept, so 1/3 is written as 0.333333 and reads back slightly
    // changed. Rounding cannot push a value past 1: 0.9999999 becomes 1, which is still accepted.
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

InputScript InputScript::read(std::string_view text) {
    InputScript script;
    int32_t number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the numbers in messages match those in an editor.
        ++number;
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may have no line break; end + 1 would then pass the end of the text, which
        // remove_prefix does not allow.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos || line[first] == '#') continue;
        Refusal refusal;
        Line read = readLine(line, number, refusal);
        if (refusal.failed()) {
            script.error_ = "line " + std::to_string(number) + " (\"" + rt::excerpt(line) + "\"): " + refusal.why;
            // A refused script holds no lines at all, so the good ones before the error cannot be
            // played by mistake.
            script.lines_.clear();
            return script;
        }
        script.lines_.push_back(std::move(read));
    }
    return script;
}

InputScript InputScript::readFile(const std::string& path) {
    InputScript script;
    // Only a regular file is opened: a device would be read without end, a pipe would block
    // the start for ever, and a folder reads as an empty script.
    std::error_code ec;
    // A missing file is let through here and caught below, where file_size sets ec.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        script.error_ = "cannot read the input script " + path + ": not a regular file";
        return script;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    // When file_size fails it returns the largest possible value, so ec is tested first, or a
    // missing file would be reported as too large.
    if (!ec && size > MOST_BYTES) {
        script.error_ = "the input script " + path + " is larger than " + std::to_string(MOST_BYTES) + " bytes";
        return script;
    }
    std::ifstream in(path, std::ios::binary);
    // This must come before the buffer is made: with ec set, size is not a real size. Opening in
    // binary keeps the bytes read in step with it, and read takes off the carriage returns.
    if (ec || !in) {
        script.error_ = "cannot read the input script " + path;
        return script;
    }
    std::string text(static_cast<size_t>(size), '\0');
    // The file may have grown since it was measured: what lies past the size is not read.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // If the file shrank after it was measured, the zero bytes left at the end of the buffer are
    // cut off here.
    text.resize(static_cast<size_t>(in.gcount()));
    script = read(text);
    if (!script.ok()) script.error_ = path + ": " + script.error_;
    return script;
}

std::string InputScript::write(const Line& line) {
    // The count is written even when it is 0, as in "0 key down 13". For a Wait it is the whole
    // line, which readLine turns back into a wait.
    std::string out = std::to_string(line.frames);
    const int32_t* v = line.values;
    // A virtual pad's name takes the place of the slot number, the same choice readPadLine makes
    // when reading.
    const std::string pad = " pad " + (line.pad.empty() ? std::to_string(line.slot) : line.pad);
    switch (line.kind) {
    case Kind::Wait: break;
    case Kind::KeyDown: out += " key down " + std::to_string(v[0]); break;
    case Kind::KeyUp: out += " key up " + std::to_string(v[0]); break;
    case Kind::Text: out += " text " + line.text; break;
    case Kind::MouseDown:
    case Kind::MouseUp:
        out += std::string(line.kind == Kind::MouseDown ? " mouse down " : " mouse up ") + std::to_string(v[0]) + " " +
               std::to_string(v[1]) + " " + std::to_string(v[2]);
        break;
    case Kind::MouseMove:
        out += " mouse move " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " " +
               std::to_string(v[3]);
        break;
    case Kind::MouseWheel: out += " mouse wheel " + std::to_string(v[0]); break;
    case Kind::PadConnect: out += pad + " connect" + (line.text.empty() ? "" : " " + line.text); break;
    case Kind::PadDisconnect: out += pad + " disconnect"; break;
    case Kind::PadButton: out += pad + " button " + std::to_string(v[0]) + " " + numberText(line.padValue); break;
    case Kind::PadAxis: out += pad + " axis " + std::to_string(v[0]) + " " + numberText(line.padValue); break;
    case Kind::Sync: out += " sync " + line.text; break;
    case Kind::Shot: out += " shot " + line.text; break;
    }
    return out;
}

}  // namespace game
