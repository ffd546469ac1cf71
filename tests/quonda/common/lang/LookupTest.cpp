/*
 * Covers the ways to reach a localised entry: direct lookups on one language, shared cached
 * values, title strings with variables, voices and name mappings, and the text filters behind
 * them. The fixture registers "en" first and makes "de" current, so a result shows whether it came
 * from the current language or the fallback. Titles are split into a reference and variables; a
 * plain reference yields the shared value, while variables yield a value of their own.
 */
#include "LangFixture.h"
#include "quonda/common/Message.h"
#include "quonda/common/MutableMessage.h"
#include "quonda/common/MutableString.h"
#include "quonda/common/mutable/MutableTemplateStatic.h"
#include "quonda/common/mutable/Static.h"

namespace quonda::common {
namespace {

class LookupTest : public testing::LangFixture {
protected:
    // The folder "d/" is put in front of voice paths, so path "t.ogg" is later found as "d/t.ogg".
    void SetUp() override {
        LangFixture::SetUp();
        load(
            "<lang id='en'><section id='s'><text id='t'>Hi {n}, {n}! {m}</text><text id='u'>You</text>"
            "<text id='only_en'>EN</text><text id='null' equals='missing'/></section>"
            "<section id='a.b'><text id='c'>dotted</text></section>"
            "<section id='v'><text id='t'>V</text><voice id='t' path='t.ogg'/></section></lang>",
            "d/");
        load(
            "<lang id='de'><section id='s'><text id='t'>Hallo {n}</text><text id='u'>Du</text></section>"
            "<section id='v'><voice id='t' path='de.ogg'/></section></lang>",
            "d/");
        Lang::setLang("de");
    }
};

TEST_F(LookupTest, DirectLookupsAnswerForOneLanguage) {
    rt::Ref<Lang> en = Lang::getLang("en");
    EXPECT_EQ(en->text("s", "u").str(), "You");
    EXPECT_EQ(en->text("s", "null").str(), "");  // an equals that named nothing
    // An empty text counts as absent, in line with how the fallback treats it.
    EXPECT_FALSE(en->_hasText("s", "null"));
    EXPECT_EQ(en->text("nope", "u").str(), "");
    EXPECT_TRUE(en->template_("s", "u").isNull());
    rt::Ref<Message> m1 = en->message("s", "m"), m2 = en->message("s", "m");
    EXPECT_NE(m1.get(), m2.get());  // a fresh blank each time
    EXPECT_EQ(m1->getText().str(), "");
    // The current language, then the first; never the first when it is the current one.
    EXPECT_TRUE(Lang::hasText("s", "only_en"));
    EXPECT_TRUE(Lang::hasText("s", "u"));
    Lang::setLang("en");
    // "en" is now both current and first, so once it lacks the text there is no other language to
    // ask.
    EXPECT_FALSE(Lang::hasText("s", "only_de"));
}

TEST_F(LookupTest, SharedValuesComeOncePerReferenceAndCache) {
    rt::Dynamic a = Lang::getText("s", "u");
    EXPECT_EQ(a.asObject(), Lang::getText("s", "u").asObject());
    // Each kind of value has its own cache, so one reference can stand for a text and a message at
    // the same time.
    EXPECT_NE(a.asObject(), Lang::getMessage("s", "u").asObject());
    EXPECT_EQ(Lang::getMessage("s", "u").asObject(), Lang::getMessage("s", "u").asObject());
    EXPECT_EQ(Lang::getTemplate("s", "u").asObject(), Lang::getTemplate("s", "u").asObject());
    EXPECT_EQ(Lang::getKeyByName("A").asObject(), Lang::getKeyByName("A").asObject());
    // Two requests for the text leave one entry, and the message, template and key went into other
    // caches. The entry's name is section and id joined by ".".
    EXPECT_EQ(Lang::text_cache->size(), 1u);
    EXPECT_TRUE(Lang::text_cache->exists("s.u"));
}

// Separators and braces are interchangeable around a bare reference. In "s>t{n:Ann}", "s>t"
// selects "Hallo {n}" and the variable fills it to "Hallo Ann". A leading ">>" means literal text
// in a title, but inside a variable it names another text; if that is not found, the variable
// keeps its characters as written.
TEST_F(LookupTest, TitlesNameTextsInEveryForm) {
    // The isShared column compares with this one object. "a.b.c" and "s>only_en" are false there
    // simply because they name other texts.
    const rt::Dynamic shared = Lang::getText("s", "u");
    struct Case {
        const char* title;
        const char* want;  // the text now, or nullptr for no value
        bool isShared;
    } cases[] = {
        {"s>u", "Du", true},
        {"s.u", "Du", true},
        {"{s>u}", "Du", true},
        {"s>u{plain run}", "Du", true},
        {"a.b.c", "dotted", false},  // the last "." separates
        {"s>only_en", "EN", false},  // the first language has it
        {">>As {it} is", "As {it} is", false},
        {"s>t{n:Ann}", "Hallo Ann", false},
        {"s>t{n:Ann}{n:Bob}", "Hallo Bob", false},  // the later variable wins
        {"s>t{n:>>s>u}", "Hallo Du", false},
        {"s>t{n:>>s>nothing}", "Hallo >>s>nothing", false},
        {"s>nothing", nullptr, false},
        {"nosep", nullptr, false},
        {"{}", nullptr, false},
        {"}{}{", nullptr, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        // A null transform leaves the variables as they are.
        rt::Dynamic v = Lang::getTextFromTitle(c.title, rt::Dynamic());
        if (!c.want) {
            EXPECT_TRUE(v.isNull()) << c.title;
            continue;
        }
        EXPECT_EQ(text(v), c.want) << c.title;
        // "{plain run}" has no ":" and so sets no variable, which is why that title still gives
        // the shared object.
        EXPECT_EQ(v.asObject() == shared.asObject(), c.isShared) << c.title;
    }
    EXPECT_TRUE(Lang::getTextFromTitle(rt::String(), rt::Dynamic()).isNull());
    rt::Dynamic filled = Lang::getTextFromTitle("s>t{n:x}", rt::Dynamic());
    EXPECT_EQ(rt::toText(filled).str(), "s>t{n:x}");  // its text form is the title
    // The id is the reference without its variables. Literal text has an empty id, and a message,
    // which is not a text value, has none at all.
    EXPECT_EQ(Lang::getId(filled).str(), "s>t");
    EXPECT_EQ(Lang::getId(Lang::getTextFromTitle(">>x", rt::Dynamic())).str(), "");
    EXPECT_TRUE(Lang::getId(Lang::getMessage("s", "t")).isNull());
}

// The transform runs after a ">>" reference is resolved: for "{n:>>s>u}" it is given "Du", not the
// reference, and its result "<Du>" is what fills the text.
TEST_F(LookupTest, ATransformSeesEveryVariableAndMayClearIt) {
    std::vector<std::string> seen;
    rt::Dynamic upper = rt::makeFunction(
        [&](rt::Args a) {
            seen.push_back(rt::toText(a[0]).str());
            return a[0].stringView() == "drop" ? rt::Dynamic() : rt::Dynamic("<" + rt::toText(a[0]).str() + ">");
        },
        1);
    EXPECT_EQ(text(Lang::getTextFromTitle("s>t{n:>>s>u}", upper)), "Hallo <Du>");
    const rt::Dynamic dropped = Lang::getTextFromTitle("s>t{n:drop}", upper);
    auto* t = dropped.as<mutable_::MutableTemplateStatic>();
    ASSERT_NE(t, nullptr);
    // The entry stays in the map with a null value and is not removed. Names are kept with their
    // braces.
    EXPECT_TRUE(t->templates->exists("{n}"));
    EXPECT_TRUE(t->templates->get("{n}").isNull());
    EXPECT_EQ(seen, (std::vector<std::string>{"Du", "drop"}));
}

TEST_F(LookupTest, VoicesAndNameMappingsFollowTheLanguageAsked) {
    // A null language means the current one, here "de".
    EXPECT_EQ(Lang::getVoice("v", "t", rt::String()).str(), "d/de.ogg");
    EXPECT_EQ(Lang::getVoice("v", "t", "en").str(), "d/t.ogg");
    // An unregistered language gives null; voices do not fall back to the first language.
    EXPECT_TRUE(Lang::getVoice("v", "t", "fr").isNull());
    EXPECT_TRUE(Lang::getVoice("v", "x", rt::String()).isNull());
    // The reference "v>t" is taken from the text value and used to find the voice. "de" has no
    // such text, just the voice, and that is enough. The title with a variable below works too,
    // because its id leaves the variable out.
    EXPECT_EQ(Lang::getVoiceForMessage(Lang::getText("v", "t"), rt::String()).str(), "d/de.ogg");
    EXPECT_EQ(Lang::getVoiceForMessage(Lang::getTextFromTitle("v>t{a:b}", rt::Dynamic()), "en").str(), "d/t.ogg");
    EXPECT_TRUE(Lang::getVoiceForMessage(Lang::getMessage("v", "t"), rt::String()).isNull());
    // Merges into the language that is already current, so the mapping holds at once without
    // another setLang.
    load("<lang id='de'><name id='heroes' value='helden'/></lang>");
    EXPECT_EQ(Lang::getNameMapping("heroes").str(), "helden");
    // A name without a mapping is returned unchanged.
    EXPECT_EQ(Lang::getNameMapping("villains").str(), "villains");
}

// Needs no fixture, as the filters work on the string alone. "&amp;" is undone before "&lt;" and
// "&gt;": "&amp;gt;" becomes "&gt;" and then ">", whereas "&amp;amp;" ends as "&amp;" because that
// step is not repeated. Line breaks are made before trimming, so "\nedge\n" loses both.
TEST(LangEscapeTest, FiltersUndoEntitiesMakeLineBreaksAndTrim) {
    struct Case {
        const char* in;
        const char* escaped;
        const char* special;
    } cases[] = {
        {"  a\\nb \t", "a\nb", "a\nb"},
        {"&amp;gt;", ">", ">"},
        {"&amp;lt;&amp;amp;", "<&amp;", "<&amp;"},  // each step runs once
        {"\\nedge\\n", "edge", "edge"},
        {"\u201Cq\u201D \u2013 \u2019s\u2026", "\u201Cq\u201D \u2013 \u2019s\u2026", "\"q\" - 's..."},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lang::escape(c.in).str(), c.escaped) << c.in;
        // Does all that escape does and also turns typographic quotes, dashes and ellipses into
        // plain characters.
        EXPECT_EQ(Lang::escapeSpecialChars(c.in).str(), c.special) << c.in;
    }
    // Null stays null, while the last case above keeps "" as "", so callers can still tell the two
    // apart.
    EXPECT_TRUE(Lang::escape(rt::String()).isNull());
    EXPECT_TRUE(Lang::escapeSpecialChars(rt::String()).isNull());
}

}  // namespace
}  // namespace quonda::common
