/*
 * Checks how a section element of a language file becomes a Section with separate tables for
 * texts, messages, templates and voices. Tests pass XML through read(), which wraps it in the
 * language "en", loads it as if from "mods/m/" and returns the resulting section for inspection.
 * Reading the same id again adds to the existing section, and replaced entries are reported
 * through the fixture's traces. Texts and message bodies pass through the filter in Lang::parse,
 * and voice paths through a replaceable resolver, with volumes kept in sound::Sound.
 */
#include "quonda/common/Section.h"

#include <cmath>

#include "LangFixture.h"
#include "quonda/common/Message.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/sound/Sound.h"

namespace quonda::common {

using eventscript::EventHandler;

namespace {

class SectionTest : public testing::LangFixture {
protected:
    // Reads a section element into the language "en" from the folder "mods/m/".
    static Section& read(const std::string& body, const char* id = "s") {
        load("<lang id='en'><section id='" + std::string(id) + "'>" + body + "</section></lang>", "mods/m/");
        // The reference is borrowed from the language's sections table, which has to keep the
        // section while the test uses it.
        return *Lang::getLang("en")->sections->get(id).as<Section>();
    }
    // The marker text keeps a table that was not created apart from an entry that holds null, so
    // an isNull check fails when the table itself is missing.
    static rt::Dynamic entry(const rt::Ref<rt::StringMap>& table, const char* id) {
        return table ? table->get(id) : rt::Dynamic("<no table>");
    }
};

TEST_F(SectionTest, KindsAreReadTextsFirstWhateverTheirOrderInTheFile) {
    Section& s = read(
        "<voice id='hi' volume='50'/><template id='t'><b x='1'/></template>"
        "<message id='m'>Body  </message><text id='base'>a &amp;lt; b\\n</text><text id='copy' equals='base'/>"
        "<text id='early' equals='late'/><text id='late'>L</text>"
        "<text>no id</text><other id='o'>x</other><group><text id='deep'>d</text></group>");
    // Two decodings are at work: the XML parser turns &amp;lt; into &lt;, then the text filter
    // turns that into < and the written \n into a line break, which is trimmed off the end.
    EXPECT_EQ(rt::toText(entry(s.text, "base")).str(), "a < b");
    // equals copies the filtered text known at that moment, and only texts read before it.
    EXPECT_EQ(rt::toText(entry(s.text, "copy")).str(), "a < b");
    // The text "late" had not been read when "early" asked for it, so the entry is stored with
    // null. It still counts among the four below.
    EXPECT_TRUE(entry(s.text, "early").isNull());
    EXPECT_EQ(s.text->size(), 4u);  // no nested or id-less text
    auto* m = entry(s.messages, "m").as<Message>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->text.str(), "Body");
    EXPECT_TRUE(m->title.isNull());
    EXPECT_TRUE(m->voice.isNull());
    auto* t = entry(s.templates, "t").as<platform::Xml>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->firstElement()->get("x").stringView(), "1");  // kept whole
    // A voice without path takes its id, resolved against the file's folder; its volume is a
    // percentage kept by the resolved path.
    EXPECT_EQ(rt::toText(entry(s.voice, "hi")).str(), "mods/m/hi");
    EXPECT_DOUBLE_EQ(sound::Sound::getVolume("mods/m/hi"), 0.5);
    EXPECT_TRUE(traces->empty());
    EXPECT_TRUE(Lang::getLang("en")->text("s", "early").empty());
}

TEST_F(SectionTest, TheFirstChildNodeCarriesTheTextWhateverItsKind) {
    Section& s = read(
        "<text id='inline'>word <b>bold</b> more</text><text id='comment'><!-- note -->after</text>"
        "<text id='cdata'><![CDATA[<i>&amp;</i>]]></text><text id='both' equals='inline'>ignored</text>"
        "<message id='m' title='T' voice='v1'>hello\\nthere</message>");
    EXPECT_EQ(rt::toText(entry(s.text, "inline")).str(), "word");
    EXPECT_EQ(rt::toText(entry(s.text, "comment")).str(), "note");
    // The XML parser leaves CDATA as written, so &amp; becomes & only in the text filter.
    EXPECT_EQ(rt::toText(entry(s.text, "cdata")).str(), "<i>&</i>");
    // With equals present, the element's own body is not used.
    EXPECT_EQ(rt::toText(entry(s.text, "both")).str(), "word");
    auto* m = entry(s.messages, "m").as<Message>();
    EXPECT_EQ(m->title.str(), "T");
    EXPECT_EQ(m->voice.str(), "v1");
    EXPECT_EQ(m->getText().str(), "hello\nthere");
}

TEST_F(SectionTest, EmptyTextsAndMessagesReadAsEmptyAndTheRestOfTheSectionStillLoads) {
    Section& s = read(
        "<text id='a'/><text id='b'>B</text><message id='m'></message><message id='n'>N</message>"
        "<voice id='v'/>");
    EXPECT_EQ(rt::toText(entry(s.text, "a")).str(), "");
    EXPECT_EQ(rt::toText(entry(s.text, "b")).str(), "B");
    EXPECT_EQ(entry(s.messages, "m").as<Message>()->text.str(), "");
    EXPECT_EQ(entry(s.messages, "n").as<Message>()->text.str(), "N");
    // Without a path the voice takes its id, so an empty element still gives an entry.
    EXPECT_FALSE(entry(s.voice, "v").isNull());
}

TEST_F(SectionTest, AnElementAsFirstChildFailsTheSectionAfterWhatCameBefore) {
    EXPECT_THROW(
        read("<text id='a'>A</text><text id='bad'><b/>x</text><text id='c'>C</text><message id='m'>M</message>"),
        std::exception);
    auto* s = Lang::getLang("en")->sections->get("s").as<Section>();
    ASSERT_NE(s, nullptr);
    // The section is in the language's table before its contents are complete, so what was read
    // before the failure remains. The text "c" comes after the bad one, and messages are read
    // after texts, so their table is not even created.
    EXPECT_EQ(rt::toText(entry(s->text, "a")).str(), "A");
    EXPECT_FALSE(s->text->exists("c"));
    EXPECT_FALSE(s->messages);
}

TEST_F(SectionTest, LaterFilesReplaceEntriesAndSayWhatTheyOverwrite) {
    read(
        "<text id='t'>1</text><message id='m'>1</message><template id='p'/><voice id='v' path='a.ogg'/>"
        "<text id='m'>same id, other kind</text>");
    Section& s = read("<message id='m'>2</message><text id='t'>2</text><voice id='v' path='b.ogg'/><template id='p'/>");
    // The second file lists the message first, yet the reports come in the fixed order of kinds:
    // texts, messages, templates, voices. The text and the message that share the id "m" live in
    // separate tables and do not overwrite each other.
    EXPECT_EQ(*traces, (std::vector<std::string>{"Overwrite Text: s.t", "Overwrite Message: s.m",
                                                 "Overwrite Template: s.p", "Overwrite Voice: s.v"}));
    EXPECT_EQ(rt::toText(entry(s.text, "t")).str(), "2");
    EXPECT_EQ(entry(s.messages, "m").as<Message>()->text.str(), "2");
    EXPECT_EQ(rt::toText(entry(s.voice, "v")).str(), "mods/m/b.ogg");
}

TEST_F(SectionTest, ThePathsOfVoicesCannotClimbOutAndBadVolumesAreNotANumber) {
    Section& s = read("<voice id='v' path='../../secret.ogg' volume='loud'/><voice id='w' path='w.ogg' volume='80%'/>");
    // Each ".." is cut out and its slash stays: "../../secret.ogg" becomes "//secret.ogg", which
    // is then appended to "mods/m/".
    EXPECT_EQ(rt::toText(entry(s.voice, "v")).str(), "mods/m///secret.ogg");
    EXPECT_TRUE(std::isnan(sound::Sound::getVolume("mods/m///secret.ogg")));
    // The number at the start of "80%" is used, giving 80 / 100; "loud" has none and gives NaN. A
    // path without a recorded volume plays at 1.0.
    EXPECT_DOUBLE_EQ(sound::Sound::getVolume("mods/m/w.ogg"), 0.8);
    EXPECT_DOUBLE_EQ(sound::Sound::getVolume(rt::Dynamic()), 1.0);
    EXPECT_DOUBLE_EQ(sound::Sound::getVolume("never.ogg"), 1.0);
}

TEST_F(SectionTest, VoicesResolveThroughTheResolverInPlace) {
    EventHandler::ensureStatics();
    // The resolver is static and shared, so the test puts the saved one back as soon as the
    // section has been read.
    const rt::Dynamic saved = EventHandler::getResource;
    EventHandler::getResource = rt::makeFunction(
        [](rt::Args a) {
            return a[1].stringView() == "none"
                       ? rt::Dynamic()
                       : rt::Dynamic("{" + rt::toText(a[0]).str() + "|" + rt::toText(a[1]).str() + "}");
        },
        2);
    Section& s = read("<voice id='v' path='x.ogg' volume='25'/><voice id='none'/>");
    EventHandler::getResource = saved;
    EXPECT_EQ(rt::toText(entry(s.voice, "v")).str(), "{mods/m/|x.ogg}");
    EXPECT_DOUBLE_EQ(sound::Sound::getVolume("{mods/m/|x.ogg}"), 0.25);
    // A null answer from the resolver is stored as it is: the id exists in the table but has no
    // path.
    EXPECT_TRUE(entry(s.voice, "none").isNull());
    EXPECT_TRUE(s.voice->exists("none"));
}

TEST_F(SectionTest, TheFilterInPlaceCleansEveryTextAndMessageBody) {
    Lang::parse =
        rt::makeFunction([](rt::Args a) { return rt::Dynamic(Lang::escapeSpecialChars(rt::argToString(a[0]))); }, 1);
    Section& s = read(
        "<text id='t'>\u201CQuote\u201D \u2013 wait\u2026</text><message id='m' title='\u2019'>it\u2019s</message>");
    EXPECT_EQ(rt::toText(entry(s.text, "t")).str(), "\"Quote\" - wait...");
    auto* m = entry(s.messages, "m").as<Message>();
    EXPECT_EQ(m->text.str(), "it's");
    EXPECT_EQ(m->title.str(), "\u2019");  // titles are kept as written
    Lang::parse = rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1);
    Section& n = read("<text id='x'>X</text>", "n");
    // What the filter returns is what gets stored, so a null answer leaves a null entry in place
    // of the text.
    EXPECT_TRUE(entry(n.text, "x").isNull());
}

}  // namespace
}  // namespace quonda::common
