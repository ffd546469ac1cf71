/*
 * Exercises the language choice as an option row: index to language, wrapping, storage, displayed
 * name and version colour. Languages are loaded from small XML elements into the static state of
 * Lang, and their load order gives the option indices. The option is created after that, and
 * setOption changes both the current language and the stored setting.
 */
#include "OptionFixture.h"
#include "quonda/common/Data.h"
#include "quonda/data/ModInfo.h"
#include "quonda/ui/LanguageOption.h"

namespace quonda::ui::test {

using data::ModHandler;
using data::ModInfo;

namespace {

using common::Lang;

class LanguageOptionTest : public OptionFixture {
protected:
    // Load order fixes the indices: a is 0, b is 1 and c is 2. The current language b therefore
    // reads as option 1.
    void SetUp() override {
        OptionFixture::SetUp();
        load("<lang id='a' name='Alpha' version='1.5.2'/>");
        load("<lang id='b' name='Beta' version='1.5.2b'/>");
        load("<lang id='c' version='1.5.1'/>");
        Lang::setLang(rt::String("b"));
        option = OptionRenderer::languageOption();
    }
    void TearDown() override {
        option = nullptr;
        OptionFixture::TearDown();
    }
    static void load(const std::string& xml) {
        Lang::loadLanguage(platform::Xml::parse(rt::String(xml))->firstElement(), rt::String("data/lang/"));
    }
    // Looks the setting up again at each call, so a check sees what setOption has stored by then.
    static rt::Ref<common::Data> stored() {
        return common::Settings::load(rt::String("settings"))->get(rt::String("language"));
    }
    rt::Ref<LanguageOption> option;
};

TEST_F(LanguageOptionTest, OptionsAreTheKnownLanguagesAndWrapOnce) {
    EXPECT_EQ(option->id.str(), "language");
    EXPECT_EQ(option->getOption(), 1);
    int heard = 0;
    option->addListener(counter(&heard));
    // One step below 0 wraps to index 2, and 3, one past the end, wraps to 0.
    option->setOption(-1);
    EXPECT_EQ(Lang::lang->name.str(), "c");
    option->setOption(3);
    EXPECT_EQ(Lang::lang->name.str(), "a");
    EXPECT_EQ(stored()->type_, common::Data::STRING);
    EXPECT_EQ(rt::toText(stored()->get()).str(), "a");
    EXPECT_EQ(heard, 2);
    // Language a is current already, so choosing it again must not notify the listeners.
    option->setOption(0);
    EXPECT_EQ(heard, 2);
    // The current language not listed: -1, and a step right selects the first.
    Lang::lang = rt::make<Lang>(rt::String("zz"));
    EXPECT_EQ(option->getOption(), -1);
    // Here -1 - 1 gives -2, and adding the count of 3 once gives 1, which is language b.
    option->setOption(option->getOption() - 1);
    EXPECT_EQ(Lang::lang->name.str(), "b");
    EXPECT_EQ(Lang::languageIds->length(), 3);
}

TEST_F(LanguageOptionTest, NamesAndVersionColours) {
    EXPECT_EQ(textOf(option->optionToString(0).get()), "Alpha");
    // Language c was loaded without a name, so its id is shown.
    EXPECT_EQ(textOf(option->optionToString(2).get()), "c");
    // Without mod descriptions every language is compared with 0.0.0.
    EXPECT_EQ(option->getColor(0), LanguageOption::OUTDATED);
    ModHandler::modInfo = rt::make<rt::StringMap>();
    auto core = rt::make<ModInfo>(nullptr);
    core->version = rt::String("1.5.2b");
    ModHandler::modInfo->set(rt::String("core"), rt::Dynamic(core));
    // Not a plain text comparison: against a core version of 1.5.2b the language at 1.5.2 counts
    // as current, while the one at 1.5.2b does not.
    EXPECT_EQ(option->getColor(0), LanguageOption::CURRENT);
    EXPECT_EQ(option->getColor(1), LanguageOption::OUTDATED);
    EXPECT_EQ(option->getColor(2), LanguageOption::OUTDATED);
    // A language without a version counts as outdated; it is appended, so it gets index 3.
    load("<lang id='d'/>");
    EXPECT_EQ(option->getColor(3), LanguageOption::OUTDATED);
    // Outside the list nothing is made.
    option->getColor(9);
    option->optionToString(-4);
    EXPECT_EQ(Lang::languageIds->length(), 4);
}

// A mod's language may name itself in markup; the row shows the name as written.
TEST_F(LanguageOptionTest, AMarkupNameIsEscaped) {
    load("<lang id='m' name='[eval=quit()]Evil [b]bold'/>");
    load("<lang id='[c=1]x'/>");
    // Each opening bracket is doubled and closing ones stay as they are. The second language has
    // no name, so its id is shown and gets the same escaping.
    EXPECT_EQ(textOf(option->optionToString(3).get()), "[[eval=quit()]Evil [[b]bold");
    EXPECT_EQ(textOf(option->optionToString(4).get()), "[[c=1]x");
}

}  // namespace
}  // namespace quonda::ui::test
