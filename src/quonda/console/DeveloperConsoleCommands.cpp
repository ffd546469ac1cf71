// DeveloperConsole: confirmed lines and the built-in commands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "quonda/app/Application.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/console/MyTextField.h"
#include "quonda/event/Event.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::console {

namespace {

// An integer as the command line gives it: hexadecimal after "0x", otherwise decimal
// with leading blanks and a sign; trailing text is ignored, no digit reads as 0.
int32_t parseCommandInt(std::string_view s) {
    // The sum is kept unsigned so that too many digits wrap modulo 2^32 instead of overflowing a
    // signed integer. "0x1F" gives 1 * 16 + 15 = 31, and "0xFFFFFFFF" comes out as -1.
    uint32_t value = 0;
    // A bare "0x" is too short for this branch and reads as 0 in the decimal one.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        for (char c : s.substr(2)) {
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
            if (d < 0) break;
            value = value * 16u + static_cast<uint32_t>(d);
        }
        return static_cast<int32_t>(value);
    }
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        value = value * 10u + static_cast<uint32_t>(s[i] - '0');
    }
    // For "-12" the digits give 12, and 0u - 12 wraps to the bit pattern of -12.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// The rest of the line from the position, or "" when the line is shorter.
std::string argumentFrom(const std::string& line, size_t position) {
    // Callers pass the command's length plus one for the blank: in "debug hide" the argument
    // starts at 6. A command without an argument yields "".
    return line.size() > position ? line.substr(position) : std::string();
}

bool startsWith(const std::string& s, std::string_view prefix) {
    // A line shorter than the prefix compares unequal, so no length check is needed.
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The factor for a size name; 0 stands for an unknown name, on which the size command changes
// nothing.
int32_t sizeScale(const std::string& name) {
    if (name == "tiny") return 1;
    if (name == "small") return 2;
    if (name == "medium") return 3;
    if (name == "large") return 4;
    if (name == "xlarge") return 6;
    return 0;
}

}  // namespace

void DeveloperConsole::confirm(event::Event*) {
    // Only a console on the screen takes lines.
    if (!onStage()) return;
    // A command or script line may drop other references to the console; this one holds it until
    // the history is updated.
    rt::Ref<DeveloperConsole> keep(this);
    MyTextField* field = rt::checkNotNull(text.get());
    const rt::String typed = field->getText();
    const std::string line(typed.view());
    auto item = rt::make<LogItem>(typed, WHITE);
    // The field is emptied before the line runs, so a line that throws leaves a fresh prompt too.
    field->setText(rt::String(""));
    field->set_cursor(0);
    field->set_cursor_end(0);
    field->updateCursor();
    // An entry without lines is neither run, logged nor kept in the history.
    if (item->getLineCount() == 0) return;
    try {
        runCommand(line, item.get());
    } catch (const rt::ScriptException& e) {
        // A script error becomes part of the typed line's own entry, in red, and the line still
        // reaches the log and the history.
        item->secondColor = RED;
        item->add(utfsafe(string(e.value())));
    }
    // Added after the run, so the row already carries the output. After "clear" the log therefore
    // holds the "clear" line itself.
    addItem(rt::Dynamic(item));
    rt::ArrayObj& history = *rt::checkNotNull(selectable_items.get());
    history.items.emplace_back(typed);
    // The cursor goes one past the newest line, so the next Up fetches the line just entered.
    cur_item = history.length();
}

void DeveloperConsole::runCommand(const std::string& line, LogItem* item) {
    if (line == "clear") {
        if (canClose) clear();
    } else if (line == "totalMemory") {
        showResult(item, rt::Dynamic(totalMemory()));
    } else if (startsWith(line, "debug")) {
        debugInfo(argumentFrom(line, 6) != "hide");
    } else if (startsWith(line, "watch")) {
        const std::string expr = argumentFrom(line, 6);
        // The list is edited in place, because debugInfo hands this same array to the overlay.
        std::vector<rt::Dynamic>& watched = rt::checkNotNull(watch.get())->items;
        const bool known =
            std::any_of(watched.begin(), watched.end(), [&](const rt::Dynamic& w) { return w.stringView() == expr; });
        // A bare "watch" adds nothing and just shows the overlay; an expression already listed is
        // not added twice.
        if (!expr.empty() && !known) watched.emplace_back(rt::String(expr));
        debugInfo(true);
    } else if (startsWith(line, "unwatch")) {
        const std::string expr = argumentFrom(line, 8);
        std::vector<rt::Dynamic>& watched = rt::checkNotNull(watch.get())->items;
        if (expr == "all") {
            watched.clear();
        } else {
            auto it = std::find_if(watched.begin(), watched.end(),
                                   [&](const rt::Dynamic& w) { return w.stringView() == expr; });
            if (it != watched.end()) watched.erase(it);
        }
    } else if (startsWith(line, "size")) {
        if (const int32_t scale = sizeScale(argumentFrom(line, 5))) {
            // The scale comes first: resetHeight derives the limits and the list's height from it.
            set_scaleY(scale);
            set_scaleX(scale);
            resetHeight();
        }
    } else if (startsWith(line, "height")) {
        setHeight(parseCommandInt(argumentFrom(line, 7)));
    } else {
        const rt::Dynamic result = rt::call(
            handleAction(), {rt::Dynamic(rt::String(line)), rt::Dynamic(vars), rt::Dynamic(rt::Ref<LogItem>(item))});
        // The console slides up and runs the result once it has closed.
        if (!result.isNull() && canClose) {
            onClose = result;
            slideTo(-getHeight(), rt::bindMethod(this, &DeveloperConsole::doClose));
        }
    }
}

}  // namespace quonda::console
