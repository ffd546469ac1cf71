#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Registered.h"
#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace eventstest {

// Handlers over XML texts, with scripts that write to `log` through log(x), traces captured,
// and files served from a table by a loader whose callbacks run when the test pumps them.
class EventsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        quonda::eventscript::EventHandler::loadText = [this](const rt::String& path, const rt::Dynamic& callback) {
            requested.push_back(path.str());
            auto it = files.find(path.str());
            pending.push_back({callback, it == files.end() ? rt::Dynamic() : rt::Dynamic(it->second)});
        };
        vars = quonda::eventscript::EventHandler::createVariables();
        vars->set("log", rt::makeFunction([this](rt::Args a) {
                      log.push_back(rt::toText(rt::argOr(a, 0)).str());
                      return rt::Dynamic();
                  }));
    }
    void TearDown() override {
        pending.clear();
        vars = nullptr;
        quonda::eventscript::EventHandler::loadText = nullptr;
        quonda::eventscript::EventHandler::lastGroup = nullptr;
        quonda::common::TraceOutput::set(rt::Dynamic());
        rt::Collector::collect();
    }

    // The root element of a text.
    static rt::Ref<platform::Xml> root(const std::string& text) { return platform::Xml::parse(text)->firstElement(); }
    // A handler over the root's children, completion logged as "complete".
    rt::Ref<quonda::eventscript::EventHandler> handler(const std::string& text, const char* folder = "data/") {
        auto view = rt::make<quonda::eventscript::XmlPath>(root(text), rt::String(folder));
        return rt::make<quonda::eventscript::EventHandler>(view->elements(), logger("complete"), vars);
    }
    // A function of no arguments that logs the text.
    rt::Dynamic logger(const std::string& text) {
        return rt::makeFunction([this, text](rt::Args) {
            log.push_back(text);
            return rt::Dynamic();
        });
    }
    // Delivers the loads asked for so far, in order.
    void pump() {
        while (!pending.empty()) {
            Pending p = pending.front();
            pending.erase(pending.begin());
            rt::call(p.callback, {p.text});
        }
    }
    std::vector<std::string> run(const std::string& text) {
        handler(text)->start();
        pump();
        return log;
    }
    int scriptErrors() const {
        int n = 0;
        for (const std::string& t : traces)
            if (t.rfind("Script Error: ", 0) == 0) ++n;
        return n;
    }

    struct Pending {
        rt::Dynamic callback;
        rt::Dynamic text;
    };
    rt::Ref<rt::StringMap> vars;
    std::vector<std::string> log;
    std::vector<std::string> traces;
    std::map<std::string, std::string> files;
    std::vector<std::string> requested;
    std::vector<Pending> pending;
};

using Log = std::vector<std::string>;

}  // namespace eventstest
