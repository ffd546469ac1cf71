#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/ScriptException.h"

namespace testsupport {

// The text of the script error that f throws, or "(no error)".
template <class F>
std::string scriptErrorOf(F&& f) {
    try {
        f();
    } catch (const rt::ScriptException& e) {
        return e.what();
    }
    return "(no error)";
}

// Runs f and checks that it throws the script error with exactly this text.
template <class F>
void expectScriptError(F&& f, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "expected the script error \"" << text << "\"";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

}  // namespace testsupport
