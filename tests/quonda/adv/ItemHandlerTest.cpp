/*
 * Builds item handlers from small renderer XML snippets and checks how their scripts decide on an
 * item and react to it. The enabled attribute yields a function that is asked per item; hover and
 * select scripts run with names that are put into the handler's variables and taken out again.
 * Scripts report back through a note function that appends to the log.
 */
#include <gtest/gtest.h>

#include "AdvFixture.h"
#include "platform/Xml.h"
#include "quonda/adv/XMLItemHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "script/Locals.h"

namespace advtest {
namespace {

using quonda::adv::XMLItemHandler;

class ItemHandlerTest : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        makeApp();
        vars = quonda::eventscript::EventHandler::createVariables();
        vars->set("note", rt::makeFunction([this](rt::Args a) {
                      log.push_back(rt::toText(rt::argOr(a, 0)).str());
                      return rt::Dynamic();
                  }));
    }
    // The text needs a root element, which is where the attribute and the scripts are read from.
    static rt::Ref<quonda::eventscript::XmlPath> renderer(const std::string& text) {
        return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                                      rt::String("data/"));
    }
    rt::Ref<XMLItemHandler> handler(const std::string& text) {
        return rt::make<XMLItemHandler>(rt::Dynamic(), renderer(text), vars, rt::make<script::Locals>());
    }
    rt::Ref<rt::StringMap> vars;
};

TEST_F(ItemHandlerTest, EnabledAttributeDecidesPerItem) {
    struct Case {
        const char* name;
        const char* xml;
        std::vector<bool> expected;  // items 0, 1, 2
    };
    // Results are read as truth values: 0 is false, 1 and 2 are true, null is false. A value that
    // is no function, such as 5, leaves the items enabled.
    const Case cases[] = {
        {"no attribute", "<renderer/>", {true, true, true}},
        {"function of the item", "<renderer enabled='function(i) { return i != 1; }'/>", {true, false, true}},
        {"number results", "<renderer enabled='function(i) { return i; }'/>", {false, true, true}},
        {"null result", "<renderer enabled='function(i) { return null; }'/>", {false, false, false}},
        {"not a function", "<renderer enabled='5'/>", {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto h = handler(c.xml);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(h->isEnabled(rt::Dynamic(i)), c.expected[i]) << i;
    }
}

TEST_F(ItemHandlerTest, FailingEnabledIsReportedAndEnablesEveryItem) {
    auto h = handler("<renderer enabled='nosuch.call()'/>");
    // The failed script leaves enabled null, and with no function to ask, item 3 counts as
    // enabled.
    EXPECT_TRUE(h->enabled.isNull());
    EXPECT_TRUE(h->isEnabled(rt::Dynamic(3)));
    ASSERT_FALSE(traces.empty());
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(traces.back().rfind("Script Error: ", 0), 0u) << traces.back();
    EXPECT_NE(traces.back().find("nosuch.call()"), std::string::npos) << traces.back();
}

TEST_F(ItemHandlerTest, SelectScriptSeesItemButtonAndEnabledWhichAreRemovedAfter) {
    auto h = handler(
        "<renderer enabled='function(i) { return i != 2; }'>"
        "<onSelect><script>note(item + ':' + button + ':' + enabled)</script></onSelect>"
        "<onSelect><script>note('second')</script></onSelect></renderer>");
    // Both onSelect blocks run, in document order. Item 2 is disabled, yet its select still runs:
    // the handler passes the answer on as enabled and leaves the choice to the script.
    h->onSelect(rt::Dynamic(1), rt::Dynamic(rt::String("b1")));
    h->onSelect(rt::Dynamic(2), rt::Dynamic(rt::String("b2")));
    EXPECT_EQ(log, (std::vector<std::string>{"1:b1:true", "second", "2:b2:false", "second"}));
    EXPECT_FALSE(h->vars->exists("enabled"));
    EXPECT_FALSE(h->vars->exists("button"));
    // The handler's map is its own: the window's variables never saw the names.
    EXPECT_FALSE(vars->exists("button"));
}

TEST_F(ItemHandlerTest, HoverRunsForGainAndLossAndSelectWithoutScriptOnlyTouchesVariables) {
    auto h = handler("<renderer><onHover><script>note(item + ':' + button)</script></onHover></renderer>");
    // The loss of hover comes as a null item; the script still runs and sees null with the old
    // button.
    h->onHover(rt::Dynamic(), rt::Dynamic(rt::String("old")));
    h->onHover(rt::Dynamic(7), rt::Dynamic(rt::String("new")));
    EXPECT_EQ(log, (std::vector<std::string>{"null:old", "7:new"}));
    EXPECT_FALSE(h->vars->exists("button"));
    // There is no onSelect here, so the log keeps its two entries, and enabled must not stay
    // behind in the variables.
    h->onSelect(rt::Dynamic(7), rt::Dynamic(rt::String("new")));
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(h->vars->exists("enabled"));
}

}  // namespace
}  // namespace advtest
