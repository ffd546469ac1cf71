#include "quonda/DeveloperConsole.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AppFixture.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/display/Point2D.h"
#include "runtime/Collector.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempPath.h"

namespace quonda {
namespace {

using Lines = std::vector<std::string>;

class DeveloperConsoleTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        home = testsupport::tempPath("console-home");
        std::filesystem::remove_all(home);
        ::setenv("QUONDA_HOME", home.c_str(), 1);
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
        common::TraceOutput::set(rt::Dynamic());
        DeveloperConsole::instance() = nullptr;
        DeveloperConsole::items() = nullptr;
        DeveloperConsole::promptSendReport() = rt::Dynamic();
        DeveloperConsole::handleAction() = rt::Dynamic();
        DeveloperConsole::oldTrace() = rt::Dynamic();
        common::Settings::settings = nullptr;
        AppFixture::TearDown();
        rt::Collector::collect();
        std::filesystem::remove_all(home);
    }

    static void traceFrom(const char* file, int line, const char* text) {
        common::TraceOutput::trace(rt::Dynamic(text), common::TraceOutput::position(file, line, "C", "m"));
    }

    // Each row as "colour: lines joined by |".
    static Lines describe(const std::vector<rt::Dynamic>& rows) {
        Lines out;
        for (const rt::Dynamic& row : rows) {
            const auto* item = row.as<LogItem>();
            char colour[16];
            std::snprintf(colour, sizeof colour, "%08X", static_cast<uint32_t>(item->color));
            std::string text = colour + std::string(":");
            for (size_t i = 0; i < item->lines->items.size(); ++i) {
                text += (i ? "|" : "") + std::string(item->lines->items[i].stringView());
            }
            out.push_back(text);
        }
        return out;
    }

    std::string home;
    Lines previous;
};

TEST_F(DeveloperConsoleTest, TracesWaitForTheConsoleWithTheirColoursAndReachTheOldOutput) {
    DeveloperConsole::begin(rt::Dynamic("font"));
    traceFrom("game/Main.cpp", 12, "hello");
    traceFrom("quonda/common/Utils.cpp", 99, "Boom");
    DeveloperConsole::log(rt::Dynamic());
    DeveloperConsole::log(rt::Dynamic(3.5), static_cast<int32_t>(0xFF00FF00u));
    EXPECT_EQ(previous, (Lines{"hello", "Boom"}));
    ASSERT_TRUE(DeveloperConsole::items());
    auto console = rt::make<DeveloperConsole>();
    EXPECT_FALSE(DeveloperConsole::items());
    EXPECT_EQ(describe(console->rows->items),
              (Lines{"FFFFFF00:game/Main.cpp:12: hello", "FFFF0000:Boom", "FFFFFFFF:null", "FF00FF00:3.5"}));
}

TEST_F(DeveloperConsoleTest, ATraceMadeWhileAnEntryIsAddedGoesToTheOldOutputOnly) {
    DeveloperConsole::begin(rt::Dynamic("font"));
    DeveloperConsole::instance() = rt::make<DeveloperConsole>();
    DeveloperConsole::oldTrace() = rt::makeFunction(
        [this](rt::Args a) {
            previous.emplace_back(rt::toText(a[0]).view());
            if (a[0].stringView() == "outer") traceFrom("x.cpp", 2, "inner");
            return rt::Dynamic();
        },
        2);
    traceFrom("x.cpp", 3, "outer");
    EXPECT_EQ(previous, (Lines{"outer", "inner"}));
    EXPECT_EQ(describe(DeveloperConsole::instance()->rows->items), (Lines{"FFFFFF00:x.cpp:3: outer"}));
    // And the console has the output back afterwards.
    traceFrom("x.cpp", 4, "after");
    EXPECT_EQ(DeveloperConsole::instance()->rows->length(), 2);
}

TEST_F(DeveloperConsoleTest, ValuesBecomeSafeLogText) {
    struct Case {
        rt::Dynamic value;
        std::string text;
    };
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

TEST_F(DeveloperConsoleTest, AnEscapingErrorStopsTheFrameListenersAndShowsTheConsoleForGood) {
    makeApp();
    int frames = 0;
    app->addEventListener("enterFrame", rt::makeFunction([&](rt::Args) {
                              ++frames;
                              return rt::Dynamic();
                          }));
    app->root->addChild(rt::make<display::DisplayObject>().get());
    rt::Dynamic send;
    DeveloperConsole::promptSendReport() = rt::makeFunction([&](rt::Args a) {
        send = a[0];
        return rt::Dynamic();
    });
    DeveloperConsole::begin(rt::Dynamic("font"));
    Application::throwCriticalError(rt::Dynamic("kaput"));
    frameAt(10);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(app->root->getNumChildren(), 0);
    auto console = DeveloperConsole::instance();
    ASSERT_TRUE(console);
    EXPECT_TRUE(console->shown);
    EXPECT_FALSE(console->canClose);
    EXPECT_FALSE(send.isNull());
    ASSERT_GE(console->rows->length(), 1);
    EXPECT_EQ(describe({console->rows->items[0]})[0].substr(0, 15), "FFFF0000:kaput");
    // "clear" does nothing now.
    console->confirm(rt::String("clear"));
    EXPECT_GE(console->rows->length(), 2);
}

TEST_F(DeveloperConsoleTest, ConfirmedLinesRunTheCommandTable) {
    makeApp();
    Application::setSize(1920, 1080);
    Lines actions;
    DeveloperConsole::begin(rt::Dynamic("font"), rt::makeFunction(
                                                     [&](rt::Args a) {
                                                         actions.emplace_back(a[0].stringView());
                                                         if (a[0].stringView() == "fail")
                                                             rt::throwValue(rt::Dynamic("bad"));
                                                         return rt::Dynamic();
                                                     },
                                                     3));
    auto console = rt::make<DeveloperConsole>();
    auto watched = [&] {
        Lines w;
        for (auto& d : console->watch->items) w.emplace_back(d.stringView());
        return w;
    };
    console->confirm(rt::String("x = 1"));
    EXPECT_TRUE(actions.empty());
    console->shown = true;
    console->confirm(rt::String("   "));
    EXPECT_EQ(console->rows->length(), 0);
    EXPECT_EQ(console->selectable_items->length(), 0);

    console->confirm(rt::String("debughide"));
    EXPECT_TRUE(console->debugShown);
    console->confirm(rt::String("debug hide"));
    EXPECT_FALSE(console->debugShown);
    console->confirm(rt::String("watch"));
    EXPECT_TRUE(console->debugShown);
    console->confirm(rt::String("watch x+1"));
    console->confirm(rt::String("watch x+1"));
    console->confirm(rt::String("watch y"));
    EXPECT_EQ(watched(), (Lines{"x+1", "y"}));
    console->confirm(rt::String("unwatch z"));
    console->confirm(rt::String("unwatch x+1"));
    EXPECT_EQ(watched(), (Lines{"y"}));
    console->confirm(rt::String("unwatch all"));
    EXPECT_TRUE(watched().empty());

    console->confirm(rt::String("height 5"));
    EXPECT_EQ(console->_height, 50);
    console->confirm(rt::String("height 0x190"));
    EXPECT_EQ(console->_height, 400);
    console->confirm(rt::String("size large"));
    EXPECT_EQ(console->scaleY, 4);
    EXPECT_EQ(console->_height, 400);
    console->confirm(rt::String("height 100000"));
    EXPECT_EQ(console->_height, 960);
    console->confirm(rt::String("height"));
    EXPECT_EQ(console->_height, 200);
    console->confirm(rt::String("size huge"));
    EXPECT_EQ(console->scaleY, 4);

    // Command words win over script lines that begin with them.
    console->confirm(rt::String("heightScale = 2"));
    console->confirm(rt::String("x = 2"));
    console->confirm(rt::String("fail"));
    EXPECT_EQ(actions, (Lines{"x = 2", "fail"}));
    EXPECT_EQ(describe({console->rows->items.back()}), (Lines{"FFFFFFFF:fail|    bad"}));
    EXPECT_EQ(console->rows->items.back().as<LogItem>()->secondColor, DeveloperConsole::RED);
    EXPECT_EQ(console->cur_item, console->selectable_items->length());

    // The log empties, then takes the typed line itself.
    console->confirm(rt::String("clear"));
    EXPECT_EQ(describe(console->rows->items), (Lines{"FFFFFFFF:clear"}));
}

TEST_F(DeveloperConsoleTest, TheReportHoldsTheRealSystemAndTheWaitingLog) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    std::string report = DeveloperConsole::reportText(rt::Dynamic("line one\nline two"));
    EXPECT_TRUE(report.find("\nVersion: 0.0.0\n") != std::string::npos) << report;
    EXPECT_TRUE(report.find("\nOS: Linux") != std::string::npos) << report;
    EXPECT_TRUE(report.find("\nError: line one\nline two\nLog:") != std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 4), "Log:");

    DeveloperConsole::log(rt::Dynamic("first\nsecond"));
    report = DeveloperConsole::reportText(rt::Dynamic("e"));
    EXPECT_EQ(report.substr(report.find("Log:")), "Log:\nfirst\n    second");
}

TEST_F(DeveloperConsoleTest, WithoutAReportAddressNothingIsSent) {
    makeApp();
    DeveloperConsole::begin(rt::Dynamic("font"));
    DeveloperConsole::sendReport(rt::Dynamic("e"));
    EXPECT_EQ(previous, (Lines{"No report address is set: the report was not sent."}));
}

TEST_F(DeveloperConsoleTest, TheReportIsPostedOnlyWhenThePlayerAgrees) {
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
    EXPECT_TRUE(server.requests().empty());

    rt::call(agree, {});
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        auto e = rt::make<event::FloatEvent>("enterFrame", 1.0);
        app->dispatchEvent(e.get());
        return previous.size() >= 3;
    }));
    EXPECT_EQ(Lines(previous.end() - 2, previous.end()), (Lines{"Sending report...", "Report sent!"}));
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_EQ(request.rfind("POST /bug_report.php ", 0), 0u) << request;
    EXPECT_NE(request.find("Accept-Encoding: gzip, deflate"), std::string::npos) << request;
    EXPECT_NE(request.find("\nError: kaput\nLog:\n"), std::string::npos) << request;
}

}  // namespace
}  // namespace quonda
