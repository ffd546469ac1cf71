#include <gtest/gtest.h>

#include "AdvNodeFixture.h"

namespace advtest {
namespace {

class WindowNodeTest : public AdvNodeTest {
protected:
    void SetUp() override {
        AdvNodeTest::SetUp();
        addWindow("shop", "<w animate='false'/>");
    }
};

TEST_F(WindowNodeTest, ALayoutWindowHoldsTheChainUntilItCloses) {
    auto h = run("<e><window id='shop' var='w'/><script>note('after')</script></e>");
    ASSERT_EQ(h->windows.size(), 1u);
    const rt::Dynamic w = h->windows[0];
    EXPECT_EQ(vars->get("w").asObject(), w.asObject());
    EXPECT_FALSE(rt::toBool(field(w, "animate")));  // the layout's
    EXPECT_TRUE(rt::toBool(field(w, "modal")));
    EXPECT_TRUE(rt::isFunctionValue(field(w, "enterChild")));  // the layout's scripts can reach it
    EXPECT_EQ(rt::toText(field(field(w, "params"), "id")).str(), "shop");
    ASSERT_EQ(app->screen->shown.size(), 1u);
    EXPECT_EQ(app->screen->shown[0].layer, 4);
    EXPECT_TRUE(log.empty());
    rt::call(field(w, "close"), {});
    EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
    EXPECT_FALSE(vars->exists(rt::String("enterChild")));
}

TEST_F(WindowNodeTest, TheChainGoesOnWhenTheWindowDoesNotWait) {
    for (const char* attrs : {"wait='false'", "modal='false'", "modal='1 == 2' wait='true'"}) {
        SCOPED_TRACE(attrs);
        log.clear();
        auto h = run(std::string("<e><window id='shop' ") + attrs + "/><script>note('after')</script></e>");
        ASSERT_EQ(h->windows.size(), 1u);
        EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
        EXPECT_FALSE(vars->exists(rt::String("enterChild")));
    }
}

TEST_F(WindowNodeTest, NoWindowMeansTheChainGoesOn) {
    for (const char* node : {"<window id='nowhere'/>", "<window type='unknown'/>", "<window/>"}) {
        SCOPED_TRACE(node);
        log.clear();
        auto h = run(std::string("<e>") + node + "<script>note('after')</script></e>");
        EXPECT_TRUE(h->windows.empty());
        EXPECT_EQ(log, (std::vector<std::string>{"after", "done"}));
        EXPECT_FALSE(vars->exists(rt::String("enterChild")));
    }
}

TEST_F(WindowNodeTest, AnInlineLayoutEntersItsChildrenWhenAButtonAsks) {
    auto h =
        run("<e><window type='xml' ui='x'><script>note('choice ' + choice)</script></window>"
            "<script>note('after')</script></e>");
    ASSERT_EQ(h->windows.size(), 1u);
    const rt::Dynamic w = h->windows[0];
    // A button's script: enterChild('choice', 3), then the window closes.
    rt::call(field(w, "enterChild"), {rt::Dynamic(rt::String("choice")), rt::Dynamic(3)});
    EXPECT_TRUE(log.empty());
    rt::call(field(w, "close"), {});
    EXPECT_EQ(log, (std::vector<std::string>{"choice 3", "after", "done"}));
}

TEST_F(WindowNodeTest, TheLayoutIdWinsOverATypedWindow) {
    auto h = run("<e><window id='shop' type='count'/></e>");
    EXPECT_EQ(h->windows.size(), 1u);
}

}  // namespace
}  // namespace advtest
