/*
 * Follows the registry through its life: how "lang" elements fill it, how a platform code picks an
 * index, what a switch triggers and what a reset leaves behind. Languages enter through load or
 * getLang, and setLang makes one current. Registration order matters throughout, because the
 * indexes are positions in that order and the first language supplies the default id and the texts
 * others lack.
 */
#include "quonda/common/Lang.h"

#include "LangFixture.h"
#include "quonda/common/Font.h"
#include "quonda/common/Section.h"
#include "quonda/event/Event.h"
#include "runtime/ArrayObj.h"

namespace quonda::common {
namespace {

class LangTest : public testing::LangFixture {
protected:
    // Goes through languageCount and getLanguage, so the tests see the order that index-based
    // callers get.
    static std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < Lang::languageCount(); ++i) out.push_back(rt::toText(Lang::getLanguage(i)).str());
        return out;
    }
};

// Five elements go in but two languages come out. Later "en" elements add to the existing object:
// a repeated attribute or name replaces the old value, while sections and texts accumulate.
TEST_F(LangTest, ElementsOfOneIdMergeIntoOneLanguageAtItsFirstPosition) {
    load(
        "<lang id='en' name='English' version='1'><section id='ui'><text id='a'>A</text></section>"
        "<name id='hero' value='heroes_en'/></lang>");
    load("<lang id='de' name='Deutsch'/>");
    load(
        "<lang id='en' version='2'><section id='ui'><text id='b'>B</text></section>"
        "<name id='hero' value='heroes_uk'/><other id='x'/><section>no id</section></lang>");
    // Without an id there is nothing to register under, so the whole element is dropped, its name
    // and section included.
    load("<lang name='no id'><section id='ui'/></lang>");
    load("<lang id='en'><section id='more'><text id='c'>C</text></section></lang>");

    // "en" keeps position 0 although more "en" elements arrive after "de".
    EXPECT_EQ(ids(), (std::vector<std::string>{"en", "de"}));
    rt::Ref<Lang> en = Lang::getLang("en");
    EXPECT_EQ(en->displayName.str(), "English");  // kept by elements without "name"
    EXPECT_EQ(en->version.str(), "2");
    // "ui" and "more"; the section without an id adds none.
    EXPECT_EQ(en->sections->size(), 2u);
    EXPECT_EQ(en->text("ui", "a").str(), "A");  // one Section, filled by both elements
    EXPECT_EQ(en->text("ui", "b").str(), "B");
    EXPECT_EQ(en->text("more", "c").str(), "C");
    EXPECT_EQ(rt::toText(en->names->get("hero")).str(), "heroes_uk");
    // The skipped elements and the unknown "other" child are passed over without a trace.
    EXPECT_TRUE(traces->empty());
    EXPECT_EQ(Lang::getLanguageName("de").str(), "Deutsch");
    // An unknown id serves as its own name, and asking for it does not register it, as the next
    // check shows.
    EXPECT_EQ(Lang::getLanguageName("fr").str(), "fr");
    EXPECT_FALSE(Lang::exists("fr"));
    EXPECT_TRUE(Lang::getLanguage(-1).isNull());
    // With two languages the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_TRUE(Lang::getLanguage(2).isNull());
}

// Lookups on an empty registry answer with null, -1, false or the name that was passed in, so
// callers can ask before any language file has arrived.
TEST_F(LangTest, NothingRegisteredAnswersWithoutFailing) {
    EXPECT_EQ(rt::toText(Lang::getFirstLanguage()).str(), "null");
    EXPECT_EQ(rt::toText(Lang::getDefaultLanguage()).str(), "null");
    EXPECT_EQ(Lang::languageCount(), 0);
    EXPECT_TRUE(Lang::getLanguage(0).isNull());
    EXPECT_EQ(Lang::lookupLangId("en"), -1);
    EXPECT_EQ(Lang::getLanguageIdx(), -1);
    EXPECT_FALSE(Lang::hasText("s", "t"));
    EXPECT_TRUE(Lang::getVoice("s", "t", rt::String()).isNull());
    EXPECT_EQ(Lang::getNameMapping("hero").str(), "hero");
    // Languages registered, none current yet.
    load("<lang id='en'/>");
    // Loading a language does not select it; the index stays -1 until setLang.
    EXPECT_EQ(Lang::getLanguageIdx(), -1);
    Lang::setLang("en");
    EXPECT_EQ(Lang::getLanguageIdx(), 0);
}

// An exact id wins: "zh_CN" gives 0 although "zh_TW" shares its prefix. Otherwise the part before
// the "_" decides and the last match is taken, so "zh" gives 1 for {zh_CN, zh_TW}, and "zh_TW"
// finds "zh_CN" at 2 when that is the one Chinese id. An id that starts with "_" matches a code
// nothing else fits, and a null code gives -1.
TEST_F(LangTest, PlatformCodesMatchExactIdsFirstThenTheLastPrefix) {
    struct Case {
        std::vector<const char*> ids;
        const char* code;
        int32_t want;
    } cases[] = {
        {{"en", "de", "zh_CN"}, "de", 1}, {{"en", "de", "zh_CN"}, "zh_TW", 2}, {{"en", "de", "zh_CN"}, "pt_BR", -1},
        {{"en", "pt"}, "pt_BR", 1},       {{"zh_CN", "zh_TW"}, "zh_CN", 0},    {{"zh_CN", "zh_TW"}, "zh", 1},
        {{"zh_CN", "zh_TW"}, "zh_TW", 1}, {{"en", "_any"}, "fr", 1},           {{"en", "de"}, nullptr, -1},
    };
    for (const Case& c : cases) {
        Lang::reset();
        // getLang registers an id it does not know, which is enough here because the match looks
        // at ids alone.
        for (const char* id : c.ids) Lang::getLang(id);
        EXPECT_EQ(Lang::lookupLangId(c.code ? rt::String(c.code) : rt::String()), c.want) << c.code;
    }
    // Without a store client there is no user language: the first registered id.
    Lang::reset();
    Lang::getLang("de");
    Lang::getLang("en");
    EXPECT_EQ(rt::toText(Lang::getDefaultLanguage()).str(), "de");
    EXPECT_EQ(rt::toText(Lang::getFirstLanguage()).str(), "de");
}

// Two listeners write into one list, so the list shows the order of the two events as well as what
// could be read at each moment.
TEST_F(LangTest, SwitchingAnnouncesTheChangeBeforeTheCachedValuesRefresh) {
    load("<lang id='en'><section id='s'><text id='t'>one</text></section></lang>");
    load("<lang id='de'><section id='s'><text id='t'>eins</text></section></lang>");
    Lang::setLang("en");
    rt::Dynamic value = Lang::getText("s", "t");
    ASSERT_EQ(text(value), "one");

    std::vector<std::string> seen;
    Lang::dispatcher->addEventListener(
        Lang::CHANGED, rt::makeFunction(
                           [&](rt::Args) {
                               // Reads the cached value and the direct lookup side by side;
                               // "changed:one:eins" shows the first still old while the second is
                               // already new.
                               seen.push_back("changed:" + text(value) + ":" + Lang::lang->text("s", "t").str());
                               return rt::Dynamic();
                           },
                           1));
    value.as<mutable_::Mutable>()->addEventListener(mutable_::Mutable::UPDATED,
                                                    rt::makeFunction(
                                                        [&](rt::Args) {
                                                            seen.push_back("updated:" + text(value));
                                                            return rt::Dynamic();
                                                        },
                                                        1));
    Lang::setLang("de");
    // The direct lookup answers for the new language at once; the cached value still holds
    // the old text until its refresh.
    EXPECT_EQ(seen, (std::vector<std::string>{"changed:one:eins", "updated:eins"}));
    Lang::setLang("de");  // the current language again: nothing happens
    EXPECT_EQ(seen.size(), 2u);
    Lang::setLang("fr");  // unregistered: registered empty at the end, texts fall back
    // "fr" goes in after "en" and "de", hence index 2. It has no texts, so the value falls back to
    // "one" from "en", the first language.
    EXPECT_EQ(Lang::getLanguageIdx(), 2);
    EXPECT_EQ(text(value), "one");
}

// The two fonts are built from the same XML, so the checks compare object identity and not
// content.
TEST_F(LangTest, SwitchingSetsTheLanguagesFontOrTheDefaultEntry) {
    auto fallback = rt::make<mutable_::Mutable>();
    auto appFont = rt::make<common::Font>(
        element("<font><info size='16'/><common lineHeight='20'/><pages><page file='p.png'/></pages><chars/></font>"),
        rt::String("f.fnt"));
    fallback->value = rt::Dynamic(appFont);
    auto own = rt::make<common::Font>(
        element("<font><info size='16'/><common lineHeight='20'/><pages><page file='p.png'/></pages><chars/></font>"),
        rt::String("f.fnt"));
    Lang::getLang("en")->fontLoaded(rt::Dynamic(own));
    // A loaded value that is not a Font is dropped and the language stays without one.
    Lang::getLang("de")->fontLoaded(rt::Dynamic("not a font"));
    EXPECT_FALSE(Lang::getLang("de")->font);

    Lang::setLang("en");
    EXPECT_EQ(common::FontManager::defaultFont->get().as<common::Font>(), own.get());
    Lang::setLang("de");  // no "default" entry: no font rather than a failure
    EXPECT_TRUE(common::FontManager::defaultFont->get().isNull());
    // The entry is a Mutable around the font. The switch unwraps it, so defaultFont ends up
    // holding appFont and not the wrapper.
    common::FontManager::font_map->set("default", rt::Dynamic(fallback));
    // Setting the current language again does nothing, so the test has to leave "de" and come back
    // for the new entry to be used.
    Lang::setLang("en");
    Lang::setLang("de");
    EXPECT_EQ(common::FontManager::defaultFont->get().as<common::Font>(), appFont.get());
}

// Code elsewhere may hold on to a cached value, so a reset must not orphan it: the same object has
// to pick up the text of the reloaded language.
TEST_F(LangTest, ResetForgetsTheRegistryButKeepsTheCachedValues) {
    load("<lang id='en'><section id='s'><text id='t'>old</text></section></lang>");
    Lang::setLang("en");
    rt::Dynamic value = Lang::getText("s", "t");
    EXPECT_EQ(text(value), "old");
    Lang::reset();
    EXPECT_FALSE(Lang::lang);
    EXPECT_EQ(Lang::languageCount(), 0);
    load("<lang id='en'><section id='s'><text id='t'>new</text></section></lang>");
    Lang::setLang("en");  // a new object, so the values refresh
    // The value found is the one from before the reset, because text_cache was not emptied.
    EXPECT_EQ(Lang::getText("s", "t").asObject(), value.asObject());
    EXPECT_EQ(text(value), "new");
}

}  // namespace
}  // namespace quonda::common
