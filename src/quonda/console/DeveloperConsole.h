#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quonda/console/LogItem.h"
#include "quonda/ui/ScrollWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace quonda::display {
class DisplayObjectContainer;
}

namespace quonda::event {
class Event;
}

namespace quonda::console {

class DebugInfo;
class MyTextField;

// The drop-down developer console: a scrolling window that slides down from the top edge
// of the game window over everything else and shows the log of messages, traces and
// errors, with an input line behind a ">" prompt for built-in commands and script lines,
// its history on Up and Down, and a button that copies the log. It takes over the trace
// hook and the critical-error hook; entries made before the window exists wait in items.
// After an escaping error it is down for good. It also builds the bug report.
class DeveloperConsole : public ui::ScrollWindow {
    RT_CLASS(DeveloperConsole)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.DeveloperConsole";
    static constexpr int32_t WHITE = static_cast<int32_t>(0xFFFFFFFFu);
    static constexpr int32_t YELLOW = static_cast<int32_t>(0xFFFFFF00u);
    static constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u);
    static constexpr int32_t GREY = static_cast<int32_t>(0xFFAAAAAAu);
    // Black at 75 % opacity, behind the log and the debug overlay.
    static constexpr int32_t BACKGROUND = static_cast<int32_t>(0xBF000000u);
    // Frames of the slide down and up.
    static constexpr double SLIDE = 10;
    // The settings entry holding the bug-report address; empty or absent: no reports.
    static constexpr const char* REPORT_URL_KEY = "bug_report_url";

    // Text height in pixels, and the height of one log line.
    static int32_t TXT_HT;

    rt::Ref<MyTextField> text;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<rt::ArrayObj> watch = rt::makeArray();
    bool canClose = true;
    // The prompt and the input line, scaled with the console.
    rt::Ref<display::DisplayObjectContainer> bottom;
    // The "Copy Log" button, kept at scale 1 on screen.
    rt::Ref<display::DisplayObjectContainer> bottom_unscaled;
    // The height in window pixels as last applied; -1 makes the next setHeight apply.
    int32_t _height = 0;
    rt::Ref<DebugInfo> debug_info;
    // Confirmed lines, oldest first, and the history cursor (their count on a fresh line).
    rt::Ref<rt::ArrayObj> selectable_items = rt::makeArray();
    int32_t cur_item = 0;

    // Builds the window (hidden) over the whole-window container and takes over the
    // entries made before it existed. begin must have run: it supplies the font.
    DeveloperConsole();

    // --- Class state ---
    static rt::Ref<DeveloperConsole>& instance();
    // The container that stands for the whole window: the application base's (the adv room,
    // above this one), which it fills at its registration. Without it (null, or answering
    // null) the console has no container.
    static rt::Ref<ui::Container> (*wholeWindow)();
    // After a data reload: the console's names are made afresh and updateVars shows them.
    // The data loader calls it once a console was made.
    static void afterDataReload();
    static rt::Ref<rt::ArrayObj>& items();
    // The console font: an observable holding the font.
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

    // Builds the console on first use, then slides it in or out.
    static void toggle();
    // Keeps the scroll bar at the window's right edge; with an event (a window resize) the
    // height is applied again within the new bounds.
    static void resize(event::Event* e = nullptr);
    // Drops the log rows and the waiting entries.
    static void clear();
    // A fresh variable map for the console's lines (after a data reload).
    static void reset();
    // Bytes of memory the program holds.
    static double totalMemory();
    // A line of text in the console's font and size, for scripts.
    static rt::Dynamic makeTextSprite(const rt::String& text, int32_t color);

    // Local time as "%Y-%m-%d %H:%M:%S".
    static std::string localDateTime();

    // --- Bug report ---
    // The report text for the error, from the state at the moment of the call.
    static std::string reportText(const rt::Dynamic& error);
    // Sends the report to the address in the settings; with none set nothing is sent.
    // Not reachable by name: only the player's answer to the prompt sends a report.
    static void sendReport(const rt::Dynamic& error);

    // --- The window ---
    bool isAccessible() override { return true; }
    // Empties the input line and gives it the key focus.
    void onOpened() override;
    // Slides the console up when it is shown.
    void onCancel() override;
    // Every point counts as inside the console.
    bool inBounds(double x, double y) override;
    // The background one pixel high; setHeight stretches it.
    rt::Dynamic makeDrawable(const rt::Dynamic& factory) override;
    // A new row at the bottom of the log, scrolled into view.
    rt::Dynamic addItem(const rt::Dynamic& item) override;
    // The list's height and the input line's room.
    double getHeight() override;
    // Slides the console in or out; ignored while it slides, and while it may not close.
    void _toggle();
    // Walks the history: up to older lines, down to newer ones and then a fresh line.
    void onUp(bool up);
    // Sets the height in window pixels, kept between 50 and the window height less 30
    // (both times the scale).
    void setHeight(int32_t height);
    void resetHeight();
    void updateVars();
    bool exists(const rt::String& name);
    rt::Ref<rt::StringMap> getVars();
    // Puts the text on the clipboard and says so in a popup.
    void copy(const rt::String& text);
    // The "Copy Log" button.
    void copyText();
    // Every displayed line of the log, each after a line feed.
    void addConsoleText(std::string& buffer) const;
    // Shows the debug overlay (made on first use) on top of everything, or hides it.
    void debugInfo(bool show);
    // Handles the typed line: a built-in command or the action handler.
    void confirm(event::Event* e);

    bool onStage() const { return stage != nullptr; }

private:
    void runCommand(const std::string& line, LogItem* item);
    // addConsoleText for scripts: the log's text goes to the buffer's add.
    void addConsoleTextTo(const rt::Dynamic& buffer);
    // Tweens the console to the y, then calls done.
    void slideTo(double y, const rt::Dynamic& done);
};

}  // namespace quonda::console
