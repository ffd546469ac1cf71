#pragma once

#include <cstdint>
#include <string>

#include "quonda/LogItem.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace quonda {

// The developer console's state and logic: it takes over the trace hook and the
// critical-error hook, keeps every trace and escaping error as a log entry, evaluates
// typed lines and runs the built-in commands, and builds the bug report. The drop-down
// window that shows it comes with the UI toolkit; until then the console's rows are kept
// here and "shown" means that the console is down for good after an error.
class DeveloperConsole : public rt::RefObj {
    RT_CLASS(DeveloperConsole)
public:
    static constexpr int32_t WHITE = static_cast<int32_t>(0xFFFFFFFFu);
    static constexpr int32_t YELLOW = static_cast<int32_t>(0xFFFFFF00u);
    static constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u);
    static constexpr int32_t GREY = static_cast<int32_t>(0xFFAAAAAAu);
    // The settings entry holding the bug-report address; empty or absent: no reports.
    static constexpr const char* REPORT_URL_KEY = "bug_report_url";

    // The rows of the log, oldest first.
    rt::Ref<rt::ArrayObj> rows = rt::makeArray();
    rt::Ref<rt::StringMap> vars;
    rt::Ref<rt::ArrayObj> watch = rt::makeArray();
    bool canClose = true;
    rt::Ref<rt::ArrayObj> selectable_items = rt::makeArray();
    int32_t cur_item = 0;
    // The debug overlay's visibility, which "debug" and "watch" switch.
    bool debugShown = false;
    double scaleX = 1, scaleY = 1;
    int32_t _height = 0;
    // The console is on the screen (it hangs from the root): it takes typed lines only then.
    bool shown = false;

    // Takes over the entries made before it existed.
    DeveloperConsole();

    // --- Class state ---
    static rt::Ref<DeveloperConsole>& instance();
    static rt::Ref<rt::ArrayObj>& items();
    static rt::Dynamic& font();
    static rt::Dynamic& handleAction();
    static rt::Dynamic& oldTrace();
    static std::string& startDate();
    static rt::Dynamic& promptSendReport();

    // Installs the console's trace output and critical-error handler.
    static void begin(const rt::Dynamic& font, const rt::Dynamic& action = rt::Dynamic());
    static void _trace(const rt::Dynamic& value, const rt::Dynamic& position);
    static void log(const rt::Dynamic& value, int32_t color = WHITE);
    static rt::Ref<LogItem> makeItem(const rt::Dynamic& value, const rt::Dynamic& position);
    // The log text of a value: "null", an error's "origin:line: message", an engine
    // object's short class name in brackets, or the value's usual text.
    static rt::String string(const rt::Dynamic& value);
    // Without the characters U+007F to U+00FF.
    static rt::String utfsafe(const rt::String& text);
    static void onError(const rt::Dynamic& error);
    static rt::Dynamic defaultAction(const rt::String& text, const rt::Ref<rt::StringMap>& vars,
                                     const rt::Ref<LogItem>& item);
    static void showResult(LogItem* item, const rt::Dynamic& result);
    // The entry goes to the console, or waits in items until there is one.
    static void addEntry(const rt::Ref<LogItem>& item);

    // Local time as "%Y-%m-%d %H:%M:%S".
    static std::string localDateTime();

    // --- Bug report ---
    // The report text for the error, from the state at the moment of the call.
    static std::string reportText(const rt::Dynamic& error);
    // Sends the report to the address in the settings; with none set nothing is sent.
    // Not reachable by name: only the player's answer to the prompt sends a report.
    static void sendReport(const rt::Dynamic& error);

    // --- The console ---
    void addItem(const rt::Ref<LogItem>& item);
    // Drops the rows and the waiting entries.
    void clear();
    // Handles a confirmed line: a built-in command or the action handler.
    void confirm(const rt::String& line);
    // Clamped between 50 and the window height less 30 (both scaled); the console itself
    // is drawn by its window, later.
    void setHeight(int32_t height);
    void resetHeight();
    rt::Ref<rt::StringMap> getVars();
    // Every line of every row, each after a line feed.
    void addConsoleText(std::string& buffer) const;

private:
    void runCommand(const std::string& line, LogItem* item);
};

}  // namespace quonda
