/*
 * Starts loading a font and a keyboard that do not exist, runs the loads to their end, and checks
 * that each failure reaches the critical error handler while the ready callback stays silent.
 */
#include <gtest/gtest.h>

#include "AdvFixture.h"
#include "support/AssetFolder.h"

namespace advtest {
namespace {

using quonda::adv::AdvApp;

class StartupTest : public AdvFixture {};

TEST_F(StartupTest, TheReadyCallbackNeverRunsWhenTheFontOrKeyboardFailsToLoad) {
    std::vector<std::string> errors;
    quonda::app::Application::setCriticalError(rt::makeFunction([&errors](rt::Args a) {
        errors.push_back(rt::toText(rt::argOr(a, 0)).str());
        return rt::Dynamic();
    }));
    int ready = 0;
    const rt::Dynamic onLoaded = rt::makeFunction([&ready](rt::Args) {
        ++ready;
        return rt::Dynamic();
    });
    AdvApp::loadDefaults(rt::String("missing/font.fnt"), rt::String("missing/keyboard.xml"), onLoaded);
    ASSERT_TRUE(testsupport::pumpLoads());
    EXPECT_EQ(ready, 0);
    // The two loads may fail in either order, so the messages are sorted before comparing.
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{"Critical Error - unable to load font: missing/font.fnt",
                                                "Critical Error - unable to load keyboard: missing/keyboard.xml"}));
    // The handler refers to the local "errors", so it must not stay installed after the test
    // returns.
    quonda::app::Application::setCriticalError(rt::Dynamic());
}

}  // namespace
}  // namespace advtest
