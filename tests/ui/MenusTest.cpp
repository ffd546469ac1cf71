// Menu windows and the pause menu: the column's size, which function an option runs, the
// pause they hold while on stage, and the pause menu's option lists.

#include <gtest/gtest.h>

#include "platform/Xml.h"
#include "quonda/XmlPath.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/display/Point2D.h"
#include "tests/game/GameRootFixture.h"
#include "ui/MenuWindow.h"
#include "ui/PauseWindow.h"

namespace {

class MenusTest : public gameroottest::GameRootTest {
protected:
    void TearDown() override {
        ui::PauseWindow::resetOptions();
        GameRootTest::TearDown();
    }
    static rt::Ref<quonda::ui::Container> whole() {
        return rt::Ref<quonda::ui::Container>(quonda::adv::AdvApp::getFullContainer().get());
    }
    static rt::Ref<rt::ArrayObj> list(std::initializer_list<const char*> ids) {
        auto a = rt::make<rt::ArrayObj>();
        for (const char* id : ids) a->items.emplace_back(id);
        return a;
    }
    static std::vector<std::string> texts(const rt::Ref<rt::ArrayObj>& a) {
        std::vector<std::string> out;
        for (const rt::Dynamic& v : a->items) out.push_back(v.isString() ? v.asString().str() : "?");
        return out;
    }
    // A function that records the container it was given under the name.
    rt::Dynamic recorder(const char* name) {
        return rt::makeFunction(
            [this, name](rt::Args a) {
                ran.emplace_back(name);
                given.push_back(rt::argOr(a, 0));
                return rt::Dynamic();
            },
            1);
    }
    std::vector<std::string> ran;
    std::vector<rt::Dynamic> given;
};

TEST_F(MenusTest, AnEmptyMenuIsOnlyItsHeading) {
    auto menu = rt::make<ui::MenuWindow>(whole(), rt::make<rt::ArrayObj>(), rt::make<rt::ArrayObj>(), false);
    ASSERT_TRUE(menu->size);
    EXPECT_EQ(menu->size->x, 300);
    EXPECT_EQ(menu->size->y, 28);
    EXPECT_DOUBLE_EQ(menu->get_x(), (whole()->getWidth() - 300) * 0.5);
}

TEST_F(MenusTest, AnOptionRunsTheFunctionOfItsFirstOccurrence) {
    auto fns = rt::makeArray({recorder("f"), recorder("g"), recorder("h")});
    auto menu = rt::make<ui::MenuWindow>(whole(), list({"a", "b", "a", "c"}), fns, false);
    menu->onSelect(rt::Dynamic("a"));
    menu->onSelect(rt::Dynamic("c"));  // beyond the functions: only closes
    EXPECT_EQ(ran, (std::vector<std::string>{"f"}));
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].asObject(), whole().get());
    // The built-in ids never run a paired function.
    auto fixed = rt::make<ui::MenuWindow>(whole(), list({"options", "mods"}),
                                          rt::makeArray({recorder("o"), recorder("m")}), false);
    fixed->onSelect(rt::Dynamic("options"));
    fixed->onSelect(rt::Dynamic("mods"));
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(MenusTest, APausingMenuHoldsOnePauseWhileOnStage) {
    for (bool paused : {false, true}) {
        auto menu = rt::make<ui::MenuWindow>(whole(), list({"a"}), rt::make<rt::ArrayObj>(), paused);
        EXPECT_FALSE(root->isPaused());
        whole()->addDisplay(rt::Dynamic(menu), 2);
        EXPECT_EQ(root->isPaused(), paused);
        menu->remove();
        EXPECT_FALSE(root->isPaused()) << paused;
    }
}

TEST_F(MenusTest, PauseMenuListsTheSharedOptionsUnlessItsXmlNamesItsOwn) {
    ui::PauseWindow::addOption(rt::String("extra"), rt::Dynamic());
    auto shared = rt::make<ui::PauseWindow>(whole());
    EXPECT_EQ(texts(shared->options),
              (std::vector<std::string>{"save", "load", "options", "quit", "return_game", "extra"}));
    EXPECT_TRUE(shared->paused);
    auto xml = rt::make<quonda::XmlPath>(
        platform::Xml::parse(rt::String("<menu><option id='quit'/><option id='story'><log/></option></menu>"))
            ->firstElement(),
        rt::String("data/"));
    auto own = rt::make<ui::PauseWindow>(whole(), rt::Dynamic(xml), false);
    EXPECT_EQ(texts(own->options), (std::vector<std::string>{"quit", "story"}));
    EXPECT_EQ(own->functions->length(), 2);
    ui::PauseWindow::resetOptions();
    EXPECT_EQ(ui::PauseWindow::OPTIONS->length(), 5);
}

}  // namespace
