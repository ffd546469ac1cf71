/*
 * Runs script text on an interpreter made new for each test and turns the outcome into a string to
 * compare. Text goes through parse, then run, then eval, while failure takes the same way but
 * returns the text of a thrown script error. Within one test the interpreter and the captured
 * traces stay, so a function declared by one script can be called from the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/common/TraceOutput.h"
#include "runtime/AnonObj.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Interp.h"
#include "script/Parser.h"

namespace interptest {

// A value as "Kind text", so that tests see the Int/Float difference of numeric results.
inline std::string shown(const rt::Dynamic& v) {
    switch (v.kind()) {
    case rt::Dynamic::Kind::Null: return "null";
    case rt::Dynamic::Kind::Bool: return v.asBool() ? "Bool true" : "Bool false";
    case rt::Dynamic::Kind::Int: return "Int " + rt::toText(v).str();
    case rt::Dynamic::Kind::Float: return "Float " + rt::toText(v).str();
    case rt::Dynamic::Kind::String: return "String " + rt::toText(v).str();
    case rt::Dynamic::Kind::Object: return "Object " + rt::toText(v).str();
    }
    return "?";
}

// One interpreter with a fresh variables map; traces are captured as "file:line: text".
class InterpFixture : public ::testing::Test {
protected:
    void SetUp() override {
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(quonda::common::TraceOutput::defaultLine(a.size() > 0 ? a[0] : rt::Dynamic(),
                                                                      a.size() > 1 ? a[1] : rt::Dynamic()));
            // A trace without a second argument adds no entry here, so positions can be shorter
            // than traces and their indices need not match.
            if (a.size() > 1) positions.push_back(a[1]);
            return rt::Dynamic();
        }));
        interp = rt::make<script::Interp>();
    }
    // The trace function holds a raw pointer to this fixture, so it must be replaced before the
    // fixture dies. Both references are let go before the collector runs, so that they no longer
    // hold on to the cycles.
    void TearDown() override {
        interp = nullptr;
        quonda::common::TraceOutput::set(rt::Dynamic());
        rt::Collector::collect();  // closures and their interpreter form cycles
    }

    script::ExprPtr parse(const std::string& text, const std::string& origin = "test") {
        script::Parser p;
        // A new parser starting at 1 for each text makes error positions count from that text's
        // own first line.
        p.line = 1;
        return p.parseString(text, origin);
    }
    rt::Dynamic run(const std::string& text) { return interp->execute(parse(text)); }
    std::string eval(const std::string& text) { return shown(run(text)); }
    // The text of the error the script ends in, or "(no error)".
    std::string failure(const std::string& text) {
        // Parsing stands outside the try, so an exception thrown by the parser leaves this
        // function instead of becoming its result.
        script::ExprPtr e = parse(text);
        try {
            interp->execute(e);
        } catch (const rt::ScriptException& ex) {
            return rt::toText(ex.value()).str();
        }
        return "(no error)";
    }
    rt::Dynamic var(const char* name) { return interp->variables->get(rt::String(name)); }
    void setVar(const char* name, rt::Dynamic v) { interp->variables->set(rt::String(name), std::move(v)); }

    rt::Ref<script::Interp> interp;
    std::vector<std::string> traces;
    std::vector<rt::Dynamic> positions;
};

}  // namespace interptest
