/*
 * Exercises the developer console end to end: traces and log calls go in, typed lines run
 * commands, and the tests read back the rows, history, overlay text, clipboard or posted report.
 * Nearly all console state is static (current instance, waiting entries, handlers, saved output),
 * so the fixture installs a recording trace output before begin() and resets that state after each
 * test. Entries logged before a console exists wait in a list that the constructor drains into
 * rows. Time moves when a test sends enterFrame events or sets the fake clock, so slides and frame
 * counts come out the same on each run.
 */
#include "quonda/console/DeveloperConsole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "AppFixture.h"
#include "ConsoleSupport.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/console/ConsoleRenderer.h"
#include "quonda/console/DebugInfo.h"
#include "quonda/console/DebugInfoText.h"
#include "quonda/console/MyTextField.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/SizedDisplayable.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/renderer/Register.h"
#include "quonda/text/TextDisplayable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Popup.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "quonda/ui/scroll/Scrollbar.h"
#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempPath.h"

namespace quonda {
namespace {

using Lines = std::vector<std::string>;

// Keeps the shared set-up for console tests. A test calls makeApp() itself, which lets it prepare
// settings or a server before the application is built.
class DeveloperConsoleTest : public AppFixture {
protected:
    void SetUp() override {
        test::registerConsoleClasses();
        AppFixture::SetUp();
        home = testsupport::tempPath("console-home");
        std::filesystem::remove_all(home);
        ::setenv("QUONDA_HOME", home.c_str(), 1);
        // Dropping the cached settings together with the emptied home folder keeps values saved by
        // one test from reaching the next.
        common::Settings::settings = nullptr;
        // The output in place before the console: it records what it is passed on.
        common::TraceOutput::set(rt::makeFunction(
            [this](rt::Args a) {
                previous.emplace_back(rt::toText(a[0]).view());
                return rt::Dynamic();
            },
            2));
    }
    void TearDown() override {
        // The guard covers a test that ends before makeApp() has built the application or its
        // root.
        if (app && app->root) app->root->removeAll();
        // The recording function captures this, so it has to be removed before the fixture goes
        // away. The console's statics below are emptied for the same reason: a handler or saved
        // output may hold references to a finished test's locals.
        common::TraceOutput::set(rt::Dynamic());
        DeveloperConsole::instance() = nullptr;
        DeveloperConsole::items() = nullptr;
        DeveloperConsole::promptSendReport() = rt::Dynamic();
        DeveloperConsole::handleAction() = rt::Dynamic();
        DeveloperConsole::oldTrace() = rt::Dynamic();
        common::Settings::settings = nullptr;
        AppFixture::TearDown();
        // Collecting comes after the statics and the application have let go of their objects, so
        // that what they held can be reclaimed here and not during a later test.
        rt::Collector::collect();
        std::filesystem::remove_all(home);
    }

    // Supplies a made-up source position, so a test can choose the file and line that a trace
    // claims to come from. Class "C" and method "m" are fillers.
    static void traceFrom(const char* file, int line, const char* text) {
        common::TraceOutput::trace(rt::Dynamic(text), common::TraceOutput::position(file, line, "C", "m"));
    }

    // Each row of the console's log as its lines, each "colour:text", joined by "|".
    static Lines describe(const DeveloperConsole& console) {
        Lines out;
        const auto& grid = *console.list->list;
        for (int32_t i = 0; i < grid.getNumChildren(); ++i) {
            auto* row = dynamic_cast<display::DisplayObjectContainer*>(grid.getChildAt(i).get());
            std::string text;
            for (int32_t j = 0; j < row->getNumChildren(); ++j) {
                const auto* line = dynamic_cast<text::TextDisplayable*>(row->getChildAt(j)->displayable.get());
                char colour[16];
                // The colour is a signed 32-bit value, and the cast makes %08X print it as eight
                // unsigned digits, such as FFFF0000 for opaque red. With the terminator that needs
                // nine of the sixteen bytes.
                std::snprintf(colour, sizeof colour, "%08X", static_cast<uint32_t>(line->color));
                text += (j ? "|" : "") + std::string(colour) + ":" + std::string(line->text_.view());
            }
            out.push_back(text);
        }
        return out;
    }
    static int32_t rowCount(const DeveloperConsole& console) { return console.list->list->getNumChildren(); }

    // Sends n frame events without touching the clock, so slides advance while anything that reads
    // the time sees it stand still.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            auto e = rt::make<event::FloatEvent>("enterFrame", 1.0);
            app->dispatchEvent(e.get());
        }
    }
    // The console built and slid fully down.
    rt::Ref<DeveloperConsole> shown() {
        // The toggle builds a console when instance() is empty and otherwise brings the existing
        // one onto the stage. Ten frames are enough for the whole slide. Calling this while the
        // console is already open would close it.
        DeveloperConsole::toggle();
        frames(10);
        return DeveloperConsole::instance();
    }
    // Replaces whatever the input holds and confirms it with key 13, Enter. The line takes the
    // same path as a player's, including the rule that it is ignored while the console is off the
    // stage.
    static void type(DeveloperConsole& console, const char* line) {
        console.text->setText(rt::String(line));
        console.text->keyDown(13);
    }
    // Being on the stage is what counts as visible here: a closed console or hidden overlay still
    // exists as an object but has no stage.
    static bool onRoot(const rt::Ref<display::DisplayObject>& o) { return o && o->stage; }

    std::string home;
    Lines previous;
};

TEST_F(DeveloperConsoleTest, TracesWaitForTheConsoleWithTheirColoursAndReachTheOldOutput) {
    makeApp();
    // begin() must run after the recording output is in place, because the console passes traces
    // on to the output it finds.
    DeveloperConsole::begin(rt::Dynamic("font"));
    traceFrom("game/Main.cpp", 12, "hello");
    traceFrom("quonda/common/Utils.cpp", 99, "Boom");
    // Direct log calls differ from traces: they carry no source position, take an optional colour
    // with white as the default, and do not reach the old output. That is why the recorded lines
    // below are just the two traces.
    DeveloperConsole::log(rt::Dynamic());
    DeveloperConsole::log(rt::Dynamic(3.5), static_cast<int32_t>(0xFF00FF00u));
    DeveloperConsole::log(rt::Dynamic("two\nlines"));
    // What a script slips into the waiting list is no entry and is left out.
    DeveloperConsole::items()->items.emplace_back(rt::Dynamic(5));
    EXPECT_EQ(previous, (Lines{"hello", "Boom"}));
    ASSERT_TRUE(DeveloperConsole::items());
    // Building the console moves the waiting entries into rows and clears the list, which the next
    // check confirms. The stray 5 produces no row, so five rows remain, and the two-line text
    // forms one row whose second line is indented by four spaces.
    auto console = rt::make<DeveloperConsole>();
    EXPECT_FALSE(DeveloperConsole::items());
    EXPECT_EQ(describe(*console), (Lines{"FFFFFF00:game/Main.cpp:12: hello", "FFFF0000:Boom", "FFFFFFFF:null",
                                         "FF00FF00:3.5", "FFFFFFFF:two|FFFFFFFF:    lines"}));
    // Each line is one text height below the one before.
    auto* last = dynamic_cast<display::DisplayObjectContainer*>(console->list->list->getChildAt(4).get());
    EXPECT_EQ(last->getChildAt(1)->get_y() - last->getChildAt(0)->get_y(), DeveloperConsole::TXT_HT);
}

TEST_F(DeveloperConsoleTest, ATraceMadeWhileAnEntryIsAddedGoesToTheOldOutputOnly) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    DeveloperConsole::instance() = rt::make<DeveloperConsole>();
    // This output traces again while the console is still handling "outer". The nested trace must
    // bypass the console, or each entry could start another. The recorded order is "outer" then
    // "inner", with a single row in the log.
    DeveloperConsole::oldTrace() = rt::makeFunction(
        [this](rt::Args a) {
            previous.emplace_back(rt::toText(a[0]).view());
            if (a[0].stringView() == "outer") traceFrom("x.cpp", 2, "inner");
            return rt::Dynamic();
        },
        2);
    traceFrom("x.cpp", 3, "outer");
    EXPECT_EQ(previous, (Lines{"outer", "inner"}));
    EXPECT_EQ(describe(*DeveloperConsole::instance()), (Lines{"FFFFFF00:x.cpp:3: outer"}));
    // And the console has the output back afterwards.
    traceFrom("x.cpp", 4, "after");
    // Two rows, for "outer" and "after": the nested "inner" never became one.
    EXPECT_EQ(rowCount(*DeveloperConsole::instance()), 2);
}

TEST_F(DeveloperConsoleTest, ValuesBecomeSafeLogText) {
    struct Case {
        rt::Dynamic value;
        std::string text;
    };
    // Characters from U+007F to U+00FF are dropped, as the cases at U+007F, U+0080, U+00E9 and
    // U+00FF show, while the euro sign, far above that range, is kept. The literals are split
    // because a hex escape swallows following hex digits: "\x7f" directly followed by b would be
    // read as one longer escape.
    const Case cases[] = {
        {rt::Dynamic(), "null"},
        {rt::Dynamic("caf\xc3\xa9"), "caf"},
        {rt::Dynamic("5 \xe2\x82\xac"), "5 \xe2\x82\xac"},
        {rt::Dynamic("a\x7f"
                     "b\xc2\x80\xc3\xbf"
                     "c"),
         "abc"},
        {rt::Dynamic(rt::make<display::Point2D>(1, 2)), "[Point2D]"},
        {rt::Dynamic(7), "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeveloperConsole::utfsafe(DeveloperConsole::string(c.value)).view(), c.text);
    }
}

TEST_F(DeveloperConsoleTest, TheStartingSizeFollowsTheWindowHeight) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    const struct {
        int32_t windowHeight;
        double scale;
        int32_t height;
    } cases[] = {{403, 1, 140}, {404, 1, 280}, {604, 1, 280}, {605, 2, 420}, {100, 1, 70}};
    // The cases sit on both sides of each threshold: 403 against 404 for the taller list, and 604
    // against 605 for the doubled scale. The console reads the window size while it is built, so
    // each case sets the size first.
    for (const auto& c : cases) {
        Application::setSize(1280, c.windowHeight);
        auto console = rt::make<DeveloperConsole>();
        EXPECT_EQ(console->get_scaleY(), c.scale) << c.windowHeight;
        EXPECT_EQ(console->get_scaleX(), c.scale) << c.windowHeight;
        EXPECT_EQ(console->_height, c.height) << c.windowHeight;
        // The list shows the height in console units; the input line and the button sit on
        // its lower edge, the button at screen scale.
        const double listHeight = c.height / c.scale;
        // At window height 605 the console is 420 window pixels high at scale 2, so the list shows
        // 420 / 2 = 210 units. _height is in window pixels, while the child positions are in
        // console units.
        EXPECT_EQ(console->list->viewportHeight, listHeight);
        EXPECT_EQ(console->bottom->get_y(), listHeight + 8);
        EXPECT_EQ(console->getHeight(), listHeight + 8 + DeveloperConsole::TXT_HT - 3);
        EXPECT_EQ(console->bottom_unscaled->get_y(), console->getHeight());
        // The inverse scale cancels the console's own, so the button keeps its size on screen when
        // the console is doubled.
        EXPECT_EQ(console->bottom_unscaled->get_scaleY(), 1 / c.scale);
        auto bounds = console->displayable->getBounds();
        EXPECT_EQ(rt::toNumber(bounds->height), console->getHeight());
        EXPECT_EQ(rt::toNumber(bounds->width), console->getWidth());
    }
    auto console = rt::make<DeveloperConsole>();
    EXPECT_EQ(console->text->get_x(), 18);
    EXPECT_EQ(console->text->get_y(), -4);
    EXPECT_EQ(console->text->input_type, 1);
    EXPECT_GT(console->getWidth(), ConsoleRenderer::WIDTH);
    // The scroll bar stays at the window's right edge.
    DeveloperConsole::instance() = console;
    // resize() is static and takes no console, so the instance has to be set before the call.
    DeveloperConsole::resize();
    EXPECT_EQ(console->list->scrollbar->get_x(), 1280 - console->list->ui->getWidth() - 4);
    // Clamping to the current height changes nothing, not even the bar.
    console->setHeight(1);
    // The window is still 100 high from the last case, so the scale is 1 and the smallest height
    // is 50 pixels. A request for 1 is raised to 50.
    EXPECT_EQ(console->_height, 50);
    // Moving the bar to an odd place makes a needless layout visible: a request for 2 also clamps
    // to 50, which is already the height, so the bar must still be at 7.
    console->list->scrollbar->set_x(7);
    console->setHeight(2);
    EXPECT_EQ(console->list->scrollbar->get_x(), 7);
}

TEST_F(DeveloperConsoleTest, AnyTextHeightAScriptWritesStillGivesAWorkingConsole) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    for (int32_t height : {0, -14, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        // The write goes through reflection, as a script's would, and so gets past any check a C++
        // setter could make. Zero, a negative and both 32-bit limits are the values most likely to
        // upset divisions and line offsets.
        rt::writeMember(DeveloperConsole::staticClassInfo()->classValue(), "TXT_HT", rt::Dynamic(height), true);
        DeveloperConsole::log(rt::Dynamic("waiting\nline"));
        auto console = shown();
        ASSERT_TRUE(console) << height;
        type(*console, "height 300");
        type(*console, "1 + 1");
        // Both typed lines entered the history, which shows that the console still accepts input
        // after a resize with this text height.
        EXPECT_EQ(console->selectable_items->length(), 2) << height;
        // Emptying the instance and the root makes shown() build a fresh console in the next
        // round, laid out with the next text height.
        DeveloperConsole::instance() = nullptr;
        app->root->removeAll();
    }
    // TXT_HT is static and the fixture does not reset it, so the usual value is put back here for
    // the tests that follow.
    DeveloperConsole::TXT_HT = 14;
}

TEST_F(DeveloperConsoleTest, TheConsoleSlidesDownAndUpAndKeepsItsLog) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    DeveloperConsole::toggle();
    auto console = DeveloperConsole::instance();
    ASSERT_TRUE(console);
    ASSERT_TRUE(onRoot(console));
    // The slide starts with the console wholly above the window, its lower edge on the top border.
    EXPECT_EQ(console->get_y(), -console->getHeight());
    frames(5);
    // A toggle while it slides is ignored.
    DeveloperConsole::toggle();
    frames(5);
    EXPECT_EQ(console->get_y(), 0);
    EXPECT_EQ(app->getFocus().object(), console->text.get());
    // A point far outside the window still counts as inside, so the open console claims the
    // pointer wherever it is.
    EXPECT_TRUE(console->inBounds(-5000, 5000));
    DeveloperConsole::log(rt::Dynamic("kept"));
    console->text->setText(rt::String("half typed"));
    // Closing keeps the object and its rows but drops the half-typed line, as the checks after
    // reopening show.
    console->onCancel();
    frames(10);
    EXPECT_FALSE(onRoot(console));
    DeveloperConsole::toggle();
    frames(10);
    EXPECT_EQ(describe(*console), (Lines{"FFFFFFFF:kept"}));
    EXPECT_EQ(console->text->getText().view(), "");
    EXPECT_EQ(console->text->cursor, 0);
}

TEST_F(DeveloperConsoleTest, UpAndDownWalkTheHistory) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"), rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 3));
    auto console = shown();
    MyTextField& field = *console->text;
    // Presses a key and returns "text@cursor,cur_item". cur_item is the position in the history,
    // and a value equal to the history's length means past the newest line. With three lines
    // stored, the first Up therefore gives "bb@2,2": the text, the cursor behind its two
    // characters, and index 2.
    auto key = [&](int32_t code) {
        EXPECT_TRUE(field.keyDown(code));
        return std::string(field.getText().view()) + "@" + std::to_string(field.cursor) + "," +
               std::to_string(console->cur_item);
    };
    // With no history Up leaves the input as it is; Down empties it.
    field.setText(rt::String("draft"));
    EXPECT_EQ(key(38), "draft@5,0");
    EXPECT_EQ(key(40), "@0,0");
    for (const char* line : {"a = 1", "bb", "bb"}) type(*console, line);
    EXPECT_EQ(console->cur_item, 3);
    // Duplicates stay; Up stops at the oldest line; Down past the newest empties the input.
    EXPECT_EQ(key(38), "bb@2,2");
    EXPECT_EQ(key(38), "bb@2,1");
    EXPECT_EQ(key(38), "a = 1@5,0");
    EXPECT_EQ(key(38), "a = 1@5,0");
    EXPECT_EQ(key(40), "bb@2,1");
    EXPECT_EQ(key(40), "bb@2,2");
    EXPECT_EQ(key(40), "@0,3");
    EXPECT_EQ(key(40), "@0,3");
    // Other keys are the text field's.
    field.setText(rt::String("ab"));
    const int32_t end = field.cursor;
    // Key 37, Left, is not used by the history, so it reaches the ordinary text field and moves
    // the cursor back by one.
    field.keyDown(37);
    EXPECT_EQ(field.cursor, end - 1);
}

TEST_F(DeveloperConsoleTest, AnEscapingErrorStopsTheFrameListenersAndShowsTheConsoleForGood) {
    makeApp();
    int frameCount = 0;
    app->addEventListener("enterFrame", rt::makeFunction([&](rt::Args) {
                              ++frameCount;
                              return rt::Dynamic();
                          }));
    // An extra child on the root gives the error handling something to clear. Without it, finding
    // the console alone there would prove nothing.
    app->root->addChild(rt::make<display::DisplayObject>().get());
    rt::Dynamic send;
    // The prompt receives a function that sends the report when called. It is kept here but not
    // called, so nothing is posted.
    DeveloperConsole::promptSendReport() = rt::makeFunction([&](rt::Args a) {
        send = a[0];
        return rt::Dynamic();
    });
    DeveloperConsole::begin(rt::Dynamic("font"));
    Application::throwCriticalError(rt::Dynamic("kaput"));
    // The frame runs after the error was captured, so a count of zero shows that the listener
    // added earlier has been removed.
    frameAt(10);
    EXPECT_EQ(frameCount, 0);
    auto console = DeveloperConsole::instance();
    ASSERT_TRUE(console);
    // Shown at once, fully down and alone on the cleared root.
    ASSERT_EQ(app->root->getNumChildren(), 1);
    EXPECT_EQ(app->root->getChildAt(0).get(), console.get());
    EXPECT_EQ(console->get_y(), 0);
    EXPECT_FALSE(console->tracks);
    EXPECT_FALSE(console->canClose);
    EXPECT_FALSE(send.isNull());
    ASSERT_GE(rowCount(*console), 1);
    // The expected text has 14 characters and 15 are taken, so the check also fails if anything
    // follows "kaput" in that row.
    EXPECT_EQ(describe(*console)[0].substr(0, 15), "FFFF0000:kaput");
    // Neither toggling, "clear" nor an action's returned value takes it away now.
    DeveloperConsole::toggle();
    frames(10);
    EXPECT_TRUE(onRoot(console));
    type(*console, "clear");
    // The error row survives "clear" and the typed line is added to it, hence at least two rows.
    EXPECT_GE(rowCount(*console), 2);
    // A returned function normally closes the console. With canClose false it must stay, even
    // though the action asks for it.
    DeveloperConsole::handleAction() =
        rt::makeFunction([](rt::Args) { return rt::makeFunction([](rt::Args) { return rt::Dynamic(); }); }, 3);
    type(*console, "x");
    frames(10);
    EXPECT_TRUE(onRoot(console));
}

TEST_F(DeveloperConsoleTest, ConfirmedLinesRunTheCommandTable) {
    makeApp();
    Application::setSize(1920, 1080);
    Lines actions;
    int closed = 0;
    DeveloperConsole::begin(rt::Dynamic("font"), rt::makeFunction(
                                                     [&](rt::Args a) {
                                                         // The handler stands in for a script runner with
                                                         // three outcomes: "fail" throws, "<go/>" returns a
                                                         // function to run on closing, and any other line
                                                         // returns null. Recording before the branches shows
                                                         // which lines reached it at all.
                                                         actions.emplace_back(a[0].stringView());
                                                         if (a[0].stringView() == "fail")
                                                             rt::throwValue(rt::Dynamic("bad"));
                                                         if (a[0].stringView() == "<go/>")
                                                             return rt::makeFunction([&](rt::Args) {
                                                                 ++closed;
                                                                 return rt::Dynamic();
                                                             });
                                                         return rt::Dynamic();
                                                     },
                                                     3));
    auto console = rt::make<DeveloperConsole>();
    DeveloperConsole::instance() = console;
    auto watched = [&] {
        Lines w;
        for (auto& d : console->watch->items) w.emplace_back(d.stringView());
        return w;
    };
    // Off the stage a line is ignored, and stays in the input.
    type(*console, "x = 1");
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(console->text->getText().view(), "x = 1");
    // The console set above is reused, since instance() is not empty, and now comes onto the
    // stage, so typed lines start to count.
    shown();
    // A line of blanks empties the input without leaving a row or a history entry.
    type(*console, "   ");
    EXPECT_EQ(console->text->getText().view(), "");
    EXPECT_EQ(rowCount(*console), 0);
    EXPECT_EQ(console->selectable_items->length(), 0);

    auto overlayShown = [&] { return console->debug_info && onRoot(console->debug_info); };
    // The command is matched by its beginning, so "debughide" still counts as "debug" and shows
    // the overlay. Hiding needs "hide" as a separate word.
    type(*console, "debughide");
    EXPECT_TRUE(overlayShown());
    type(*console, "debug hide");
    EXPECT_FALSE(overlayShown());
    type(*console, "watch");
    EXPECT_TRUE(overlayShown());
    type(*console, "watch x+1");
    // Watching the same expression twice keeps one entry, and unwatching an unknown one changes
    // nothing.
    type(*console, "watch x+1");
    type(*console, "watch y");
    EXPECT_EQ(watched(), (Lines{"x+1", "y"}));
    type(*console, "unwatch z");
    type(*console, "unwatch x+1");
    EXPECT_EQ(watched(), (Lines{"y"}));
    type(*console, "unwatch all");
    EXPECT_TRUE(watched().empty());

    // The window starts doubled on 1080 pixels.
    EXPECT_EQ(console->get_scaleY(), 2);
    // Heights are given in window pixels, but the minimum is 50 console units: at scale 2 that
    // makes 50 * 2 = 100.
    type(*console, "height 5");
    EXPECT_EQ(console->_height, 100);
    // Hexadecimal numbers are read too: 0x190 is 400.
    type(*console, "height 0x190");
    EXPECT_EQ(console->_height, 400);
    // A new scale keeps the height in window pixels and shrinks what the list shows: 400 / 4 = 100
    // units.
    type(*console, "size large");
    EXPECT_EQ(console->get_scaleY(), 4);
    EXPECT_EQ(console->_height, 400);
    EXPECT_EQ(console->list->viewportHeight, 100);
    // Oversized requests are held below the window's 1080 pixels, so the input line and the button
    // stay reachable.
    type(*console, "height 100000");
    EXPECT_EQ(console->_height, 960);
    // Without a number the height falls to the minimum, 50 * 4 = 200 at the present scale.
    type(*console, "height");
    EXPECT_EQ(console->_height, 200);
    // An unknown size name leaves the scale as it was.
    type(*console, "size huge");
    EXPECT_EQ(console->get_scaleY(), 4);

    // Command words win over script lines that begin with them.
    type(*console, "heightScale = 2");
    type(*console, "x = 2");
    type(*console, "fail");
    EXPECT_EQ(actions, (Lines{"x = 2", "fail"}));
    // The thrown value joins the row of the line that caused it, as an indented second line in
    // red.
    EXPECT_EQ(describe(*console).back(), "FFFFFFFF:fail|FFFF0000:    bad");
    EXPECT_EQ(console->cur_item, console->selectable_items->length());

    // The log empties, then takes the typed line itself.
    type(*console, "clear");
    EXPECT_EQ(describe(*console), (Lines{"FFFFFFFF:clear"}));

    // An action that hands back a function closes the console, which then runs it once.
    type(*console, "<go/>");
    // The returned function waits until the console has slid away. Clearing onClose afterwards
    // keeps it from running again at a later close.
    EXPECT_EQ(closed, 0);
    frames(10);
    EXPECT_FALSE(onRoot(console));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(console->onClose.isNull());
}

TEST_F(DeveloperConsoleTest, CopyLogPutsEveryShownLineOnTheClipboard) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    DeveloperConsole::log(rt::Dynamic("first\nsecond"));
    auto console = shown();
    DeveloperConsole::log(rt::Dynamic(" third "));
    console->copyText();
    // Rows are trimmed, so " third " loses its blanks, and each begins with a line break, which is
    // why the copied text starts with one. Continuation lines keep their four-space indent.
    EXPECT_EQ(fake->clipboardText(), "\nfirst\n    second\nthird");
    int popups = 0;
    for (int32_t i = 0; i < app->root->getNumChildren(); ++i)
        popups += dynamic_cast<ui::Popup*>(app->root->getChildAt(i).get()) != nullptr;
    EXPECT_EQ(popups, 1);
    // The button is a focusable element of the window.
    ASSERT_EQ(console->bottom_unscaled->getNumChildren(), 1);
    EXPECT_EQ(console->clickables->clickables->list->length(), 1);
    // The report lists its log in the same form. With a console present the text comes from its
    // rows, since the waiting list is gone by then.
    std::string report = DeveloperConsole::reportText(rt::Dynamic("e"));
    EXPECT_EQ(report.substr(report.find("Log:")), "Log:\nfirst\n    second\nthird");
}

TEST_F(DeveloperConsoleTest, TheDebugOverlayCountsFramesAndShowsWatchedValues) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    auto console = shown();
    auto overlayText = [&] {
        auto* info = dynamic_cast<DebugInfoText*>(console->debug_info->getChildAt(0).get());
        return std::string(rt::toText(info->text->get()).view());
    };
    // The first line of the overlay, up to the line break. The number is a count of frame stamps
    // from the last second and not a measured rate.
    auto fps = [&] {
        const std::string t = overlayText();
        return t.substr(0, t.find('\n'));
    };
    fake->setTime(20);
    type(*console, "debug");
    // Showing the overlay refreshes it at once and stamps that moment, so the count is 1 before
    // any frame has run.
    EXPECT_EQ(fps(), "FPS: 1");
    const std::string shownText = overlayText();
    EXPECT_EQ(std::count(shownText.begin(), shownText.end(), '\n'), 1) << shownText;
    // "FPS: 1" has six characters, so the memory line must start directly behind it.
    EXPECT_EQ(shownText.find("\nMEM: "), 6u);
    EXPECT_EQ(shownText.substr(shownText.size() - 3), " MB");
    // A frame exactly one second old still counts.
    for (double t : {20.5, 21.0}) {
        fake->setTime(t);
        frames(1);
    }
    // The stamps are 20, 20.5 and 21. At time 21 the first is exactly one second old and still
    // counts, giving 3. At 23 all three are too old, so the new stamp stands alone.
    EXPECT_EQ(fps(), "FPS: 3");
    fake->setTime(23);
    frames(1);
    EXPECT_EQ(fps(), "FPS: 1");

    console->vars->set(rt::String("x"), rt::Dynamic(4));
    // The three expressions cover a computed value, a null and one that cannot be parsed. A
    // failing expression must not stop the overlay: its line shows some message in place of a
    // value.
    for (const char* line : {"watch x*2", "watch null", "watch nope("}) type(*console, line);
    // Shown from the next frame on.
    frames(1);
    const std::string t = overlayText();
    EXPECT_NE(t.find("\nx*2: 8\nnull: null\nnope(: "), std::string::npos) << t;
    // "nope(: " is seven characters long, so a longer text means that something follows the colon.
    // The wording of the message is left open.
    EXPECT_GT(t.size(), t.find("nope(: ") + 7) << t;
    // Hidden and shown again, it starts counting afresh.
    type(*console, "debug hide");
    fake->setTime(25);
    type(*console, "debug");
    EXPECT_EQ(fps(), "FPS: 1");
}

// Starts with the console open and the overlay already shown at time 20, so the first frame stamp
// exists before a test begins. Memory use is read from a variable that tests can set.
class DebugOverlayTest : public DeveloperConsoleTest {
protected:
    void SetUp() override {
        DeveloperConsoleTest::SetUp();
        renderer::registerClasses();
        // The hook is replaced before the overlay is first shown. The lambda captures nothing,
        // which is why memory is a static member.
        DebugInfoText::memoryInUse = [] { return memory; };
        makeApp();
        DeveloperConsole::begin(rt::Dynamic(test::asciiFont()));
        console = shown();
        fake->setTime(20);
        type(*console, "debug");
    }
    void TearDown() override {
        // The real reader goes back in place because the hook is static and would otherwise
        // outlast this test. The console reference is dropped before the base TearDown so that its
        // collection can reclaim the console.
        DebugInfoText::memoryInUse = &DeveloperConsole::totalMemory;
        memory = 0;
        console = nullptr;
        DeveloperConsoleTest::TearDown();
    }
    DebugInfoText& overlay() { return *dynamic_cast<DebugInfoText*>(console->debug_info->getChildAt(0).get()); }
    std::string overlayText() { return std::string(rt::toText(overlay().text->get()).view()); }
    // Returns line n of the overlay, counted from 0: 0 is the frame count, 1 the memory, and
    // watched values start at 2. The added line break gives the last line an end to search for. n
    // must name an existing line.
    std::string line(size_t n) {
        std::string t = overlayText() + "\n";
        size_t at = 0;
        for (size_t i = 0; i < n; ++i) at = t.find('\n', at) + 1;
        return t.substr(at, t.find('\n', at) - at);
    }
    void frameAtTime(double t) {
        fake->setTime(t);
        frames(1);
    }

    static inline double memory = 0;
    rt::Ref<DeveloperConsole> console;
};

TEST_F(DebugOverlayTest, ASteadySixtyFramesASecondReadsSixtyOne) {
    // Stamps from 20 to 21 inclusive: the frame exactly one second old still counts.
    for (int k = 1; k <= 60; ++k) frameAtTime(20 + k / 60.0);
    EXPECT_EQ(line(0), "FPS: 61");
    // One stamp enters at 21 + 1/60 and the one at 20 drops out, so the count holds at 61.
    frameAtTime(21 + 1 / 60.0);
    EXPECT_EQ(line(0), "FPS: 61");
}

TEST_F(DebugOverlayTest, TheMemoryReadsInMebibytesToTwoDecimals) {
    // Trailing zeros are left off: 12 and 12.5 appear without padding to two decimals. 5 GiB reads
    // as 5 * 1024 = 5120 MB.
    const std::pair<double, const char*> cases[] = {
        {12.0 * 1024 * 1024, "MEM: 12 MB"},
        {12.34 * 1024 * 1024, "MEM: 12.34 MB"},
        {12.5 * 1024 * 1024, "MEM: 12.5 MB"},
        // Past what a 32-bit count holds.
        {5.0 * 1024 * 1024 * 1024, "MEM: 5120 MB"},
    };
    for (const auto& [bytes, text] : cases) {
        memory = bytes;
        frames(1);
        EXPECT_EQ(line(1), text);
    }
    // The real reader, which the fixture has replaced for the overlay, is called directly to show
    // that it reports something.
    EXPECT_GT(DeveloperConsole::totalMemory(), 0.0);
}

TEST_F(DebugOverlayTest, AnEngineObjectShowsItsShortClassName) {
    console->vars->set(rt::String("p"), rt::Dynamic(rt::make<renderer::Point>()));
    type(*console, "watch p");
    frames(1);
    // The class name can be looked up because the fixture registered the renderer classes, and it
    // appears without its package path.
    EXPECT_EQ(line(2), "p: [Point]");
}

TEST_F(DebugOverlayTest, TheBackgroundFitsTheTextOfTheSameFrame) {
    // (x, y, width, height) of the background, and the text's height and width.
    auto background = [&] {
        const auto r = overlay().bg->getBounds();
        return std::vector<double>{rt::toNumber(r->x), rt::toNumber(r->y), rt::toNumber(r->width), rt::toNumber(r->height)};
    };
    auto textSize = [&] {
        const auto r = overlay().displayable->getBounds();
        return std::pair<double, double>{rt::toNumber(r->height), rt::toNumber(r->width)};
    };
    // Fitted as it came onto the stage, before it was ever drawn.
    const double twoLines = textSize().first;
    ASSERT_GT(twoLines, 0);
    // The background has a fixed width of 256 and a height of the text's height, rounded up, plus
    // 4.
    EXPECT_EQ(background(), (std::vector<double>{8, 8, 256, std::ceil(twoLines) + 4}));

    console->vars->set(rt::String("m"), rt::Dynamic("one\ntwo\nthree"));
    // Sixty wide letters make the text broader than 256, to show that the background follows the
    // text's height but not its width.
    console->vars->set(rt::String("w"), rt::Dynamic(std::string(60, 'w')));
    type(*console, "watch m");
    type(*console, "watch w");
    frames(1);
    // Six lines: frame count, memory, three for m and one for w. The background must match them in
    // the very frame in which they first appear.
    const auto [sixLines, wide] = textSize();
    EXPECT_GT(sixLines, twoLines);
    EXPECT_GT(wide, 256);
    EXPECT_EQ(background(), (std::vector<double>{8, 8, 256, std::ceil(sixLines) + 4}));

    // Changed while hidden: shown again, it fits the new text at once.
    type(*console, "debug hide");
    type(*console, "unwatch m");
    type(*console, "debug");
    // With m gone three lines remain. No frame has run since, so the fit comes from showing the
    // overlay.
    EXPECT_LT(textSize().first, sixLines);
    EXPECT_EQ(background(), (std::vector<double>{8, 8, 256, std::ceil(textSize().first) + 4}));
}

TEST_F(DebugOverlayTest, ShownAgainItReusesThePanelWithOneFrameListener) {
    const DebugInfo* panel = console->debug_info.get();
    type(*console, "debug hide");
    EXPECT_FALSE(onRoot(console->debug_info));
    fake->setTime(30);
    type(*console, "debug");
    EXPECT_EQ(console->debug_info.get(), panel);
    // Refreshed at once, with the stamps of before dropped.
    EXPECT_EQ(overlay().times->items.size(), 1u);
    // The clock stays at 30, so no stamp ages out: one from showing plus two frames makes 3. A
    // listener left over from the first showing would add two more.
    frames(2);
    // One listener: one more stamp per frame.
    EXPECT_EQ(overlay().times->items.size(), 3u);
}

TEST_F(DebugOverlayTest, AfterACapturedErrorTheOverlayFreezesUntilShownAgain) {
    // The captured error removes the frame listeners, the overlay's among them. The panel stays
    // visible with its last text.
    Application::throwCriticalError(rt::Dynamic("kaput"));
    const std::string frozen = overlayText();
    const size_t stamps = overlay().times->items.size();
    memory = 7.0 * 1024 * 1024;
    // Both the memory and the clock have changed, so a refresh would alter the text and add a
    // stamp.
    frameAtTime(20.5);
    EXPECT_EQ(overlayText(), frozen);
    EXPECT_EQ(overlay().times->items.size(), stamps);
    // Hiding and showing registers the frame listener again, so the overlay picks up the new
    // memory value.
    type(*console, "debug hide");
    type(*console, "debug");
    frameAtTime(20.75);
    EXPECT_EQ(line(1), "MEM: 7 MB");
}

TEST_F(DeveloperConsoleTest, TheReportHoldsTheRealSystemAndTheWaitingLog) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    // No console has been built yet, so the report takes its log from the waiting entries. While
    // there are none it ends right after "Log:", without a line break.
    std::string report = DeveloperConsole::reportText(rt::Dynamic("line one\nline two"));
    EXPECT_TRUE(report.find("\nVersion: 0.0.0\n") != std::string::npos) << report;
    EXPECT_TRUE(report.find("\nOS: Linux") != std::string::npos) << report;
    EXPECT_TRUE(report.find("\nError: line one\nline two\nLog:") != std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 4), "Log:");

    DeveloperConsole::log(rt::Dynamic("first\nsecond"));
    report = DeveloperConsole::reportText(rt::Dynamic("e"));
    EXPECT_EQ(report.substr(report.find("Log:")), "Log:\nfirst\n    second");
}

// Once the core data's description is loaded, the report names its version.
TEST_F(DeveloperConsoleTest, TheReportNamesTheCoreDataVersion) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    auto core = rt::make<ModInfo>(common::Settings::load(rt::String("settings")));
    ModHandler::modInfo = rt::make<rt::StringMap>();
    // Cuts the version line out of a new report: at points to the line break before it, and the
    // line runs from at + 1 to the next break.
    auto versionLine = [] {
        const std::string report = DeveloperConsole::reportText(rt::Dynamic("e"));
        const size_t at = report.find("\nVersion: ");
        return report.substr(at + 1, report.find('\n', at + 1) - at - 1);
    };
    // The core description exists but is not in the map yet, so the report falls back to 0.0.0.
    // Once it is in the map its own version is used, even when that is null.
    EXPECT_EQ(versionLine(), "Version: 0.0.0");
    ModHandler::modInfo->set(ModHandler::modNameToId(rt::String("core")), rt::Dynamic(core));
    EXPECT_EQ(versionLine(), "Version: null");
    core->version = rt::String("1.4.2");
    EXPECT_EQ(versionLine(), "Version: 1.4.2");
    // modInfo is static and the fixture does not reset it, so it is cleared here to keep other
    // tests on the fallback version.
    ModHandler::modInfo = nullptr;
}

TEST_F(DeveloperConsoleTest, WithoutAReportAddressNothingIsSent) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    DeveloperConsole::sendReport(rt::Dynamic("e"));
    // The notice goes through the trace output, so the recording function sees it, and it is the
    // sole entry.
    EXPECT_EQ(previous, (Lines{"No report address is set: the report was not sent."}));
}

TEST_F(DeveloperConsoleTest, TheReportIsPostedOnlyWhenThePlayerAgrees) {
    // The server runs inside the test process and has one prepared answer, enough for the single
    // post expected.
    testsupport::LoopbackHttpServer server({testsupport::LoopbackHttpServer::response("200 OK", "", "thanks")});
    common::Settings::load(rt::String("settings"))
        ->get(rt::String(DeveloperConsole::REPORT_URL_KEY))
        ->setString(rt::Dynamic(rt::String(server.url("/bug_report.php"))));
    makeApp();
    rt::Dynamic agree;
    DeveloperConsole::promptSendReport() = rt::makeFunction([&](rt::Args a) {
        agree = a[0];
        return rt::Dynamic();
    });
    DeveloperConsole::begin(rt::Dynamic("font"));
    Application::throwCriticalError(rt::Dynamic("kaput"));
    ASSERT_FALSE(agree.isNull());
    // The captured error by itself sends nothing. The request starts when the function given to
    // the prompt is called.
    EXPECT_TRUE(server.requests().empty());

    rt::call(agree, {});
    // Sending finishes over several frames, so frames are dispatched while waiting. Three recorded
    // entries are awaited because one precedes the two status messages checked next.
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        auto e = rt::make<event::FloatEvent>("enterFrame", 1.0);
        app->dispatchEvent(e.get());
        return previous.size() >= 3;
    }));
    EXPECT_EQ(Lines(previous.end() - 2, previous.end()), (Lines{"Sending report...", "Report sent!"}));
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    // Searching backwards from position 0 can match at the start alone, so this tests the
    // beginning of the request.
    EXPECT_EQ(request.rfind("POST /bug_report.php ", 0), 0u) << request;
    EXPECT_NE(request.find("Accept-Encoding: gzip, deflate"), std::string::npos) << request;
    // The line break after "Log:" shows that the posted log is not empty, since an empty one ends
    // at the colon.
    EXPECT_NE(request.find("\nError: kaput\nLog:\n"), std::string::npos) << request;
}

}  // namespace
}  // namespace quonda
