#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/ScriptException.h"

namespace quonda::renderer::test {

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

}  // namespace quonda::renderer::test
