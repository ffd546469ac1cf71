/*
 * Covers the cached values that follow the current language: texts, messages with their parts,
 * templates and keys. A value is fetched once through Lang, read with get, and then refreshed by
 * setLang, which fires "updated" with the old value. The tests pin what a value holds when its
 * entry is missing and the order in which refreshes are announced. Texts alone borrow from the
 * first language.
 */
#include "LangFixture.h"
#include "quonda/common/Key.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/Message.h"
#include "quonda/common/MutableKey.h"
#include "quonda/common/MutableKeyText.h"
#include "quonda/common/MutableMessage.h"
#include "quonda/common/MutableText.h"
#include "quonda/common/MutableTitle.h"
#include "quonda/common/MutableVoice.h"
#include "quonda/common/MutableXml.h"
#include "quonda/event/ObjectEvent.h"

namespace quonda::common {
namespace {

class LocalisedValuesTest : public testing::LangFixture {
protected:
    // "en" is registered first and is therefore the fallback. "de" lacks the template, the
    // message's title and voice, and has an empty "blank_de", so each difference between the kinds
    // of value shows up.
    void SetUp() override {
        LangFixture::SetUp();
        load(
            "<lang id='en'><section id='s'><text id='t'>one</text><text id='blank_de'>fallback</text>"
            "<message id='m' title='Title' voice='v.ogg'>Hello</message><template id='p'><x/></template>"
            "</section></lang>");
        load(
            "<lang id='de'><section id='s'><text id='t'>eins</text><text id='blank_de'/>"
            "<message id='m'>Hallo</message></section></lang>");
    }
    // Records "name" on every "updated" of the value, with the old value's text.
    void listen(mutable_::Mutable& m, const std::string& name) {
        m.addEventListener(mutable_::Mutable::UPDATED,
                           rt::makeFunction(
                               [this, name](rt::Args a) {
                                   // The event carries the old value; one that was never read
                                   // appears in the log as "null".
                                   log.push_back(name + ":" + rt::toText(a[0].as<event::ObjectEvent>()->object).str());
                                   return rt::Dynamic();
                               },
                               1));
    }
    std::vector<std::string> log;
};

// Both languages are registered here, yet none is current, so even a text that "en" has reads as
// empty. With no layout either, the key gives its placeholder.
TEST_F(LocalisedValuesTest, ValuesBeforeAnyLanguageReadAsNothingRatherThanFailing) {
    EXPECT_EQ(text(Lang::getText("s", "t")), "");
    EXPECT_EQ(Lang::getMessage("s", "m").as<MutableMessage>()->getText()->get().stringView(), "");
    EXPECT_TRUE(Lang::getTemplate("s", "p").as<MutableXml>()->get().isNull());
    EXPECT_EQ(Lang::getKeyByName("A").as<MutableKey>()->getText()->get().stringView(), "?A");
    // Once a language is set the values that were read follow it.
    Lang::setLang("en");
    EXPECT_EQ(text(Lang::getText("s", "t")), "one");
}

TEST_F(LocalisedValuesTest, TextsFallBackToTheFirstLanguageOthersDoNot) {
    Lang::setLang("de");
    EXPECT_EQ(text(Lang::getText("s", "t")), "eins");
    EXPECT_EQ(text(Lang::getText("s", "blank_de")), "fallback");  // "" counts as missing
    EXPECT_EQ(text(Lang::getText("s", "nowhere")), "");
    // The value holds "", but its own text form is the reference, section and id joined by ">".
    EXPECT_EQ(rt::toText(Lang::getText("s", "nowhere")).str(), "s>nowhere");
    // The template exists in "en", the first language, and is still not borrowed.
    EXPECT_TRUE(Lang::getTemplate("s", "p").as<MutableXml>()->get().isNull());
    auto* m = Lang::getMessage("s", "m").as<MutableMessage>();
    EXPECT_EQ(m->getText()->get().stringView(), "Hallo");
    // Title and voice stay null although the "en" message has both: a message comes whole from one
    // language.
    EXPECT_TRUE(m->getTitle()->get().isNull());
    EXPECT_TRUE(m->getVoice()->get().isNull());
    auto* missing = Lang::getMessage("s", "none").as<MutableMessage>();
    EXPECT_EQ(missing->getText()->get().stringView(), "");
    Lang::setLang("en");
    // The same object as before the switch, now answering with the "en" title.
    EXPECT_EQ(m->getTitle()->get().stringView(), "Title");
    EXPECT_EQ(m->getVoice()->get().stringView(), "v.ogg");  // as written, not resolved
    EXPECT_NE(Lang::getTemplate("s", "p").as<MutableXml>()->get().as<platform::Xml>(), nullptr);
}

TEST_F(LocalisedValuesTest, AMessageRefreshesBeforeItsPartsTitleTextVoice) {
    Lang::setLang("en");
    auto* m = Lang::getMessage("s", "m").as<MutableMessage>();
    // Parts must be the same object on each call, otherwise the listeners added below would sit on
    // throwaway copies.
    EXPECT_EQ(m->getTitle().get(), m->getTitle().get());
    listen(*m, "message");
    listen(*m->getTitle(), "title");
    listen(*m->getText(), "text");
    listen(*m->getVoice(), "voice");
    // Of the three parts just the text is read, so it alone has an old value to report. The read
    // also fills the message, which is why the log has "message:Message" and not null.
    m->getText()->get();
    auto* never = Lang::getText("s", "unread").as<mutable_::Mutable>();
    listen(*never, "unread");
    // The unread text value is logged first although its listener was added last: texts refresh
    // ahead of messages.
    Lang::setLang("de");
    // The old values: the message object, then what each part held (null when unread).
    EXPECT_EQ(log,
              (std::vector<std::string>{"unread:null", "message:Message", "title:null", "text:Hello", "voice:null"}));
}

TEST_F(LocalisedValuesTest, KeysComeFromTheLanguagesLayoutOrAPlaceholder) {
    // XML parsing turns the caption into "Ay &amp; \n", with the backslash and n as two
    // characters. The filter then makes "&" and a line break, and trimming removes the break and
    // the space, leaving "Ay &".
    auto layout = rt::make<Keyboard>(element("<k><key name='A' type='large'>Ay &amp;amp; \\n</key></k>"));
    Lang::defaultKeyboard = layout;
    Lang::setLang("en");  // made before: its layout is the default's from then on only for new ones
    // "en" was created in SetUp while there was no default layout, so it is given one by hand.
    Lang::getLang("en")->keyboard = layout;
    auto* a = Lang::getKeyByName("A").as<MutableKey>();
    EXPECT_EQ(a->getText()->get().stringView(), "Ay &");  // captions go through the filter
    EXPECT_EQ(a->get().as<Key>()->type, Keyboard::TYPE_LARGE);
    auto* missing = Lang::getKeyByName("Missing").as<MutableKey>();
    auto* placeholder = missing->get().as<Key>();
    EXPECT_EQ(placeholder->text.str(), "?Missing");
    EXPECT_EQ(placeholder->type, Keyboard::TYPE_SMALL);
    EXPECT_TRUE(placeholder->icon.isNull());
    // Asking for an unknown key adds the placeholder to the layout, so a lookup changes the layout
    // and later ones find the same key.
    EXPECT_EQ(layout->getKey("Missing").get(), placeholder);  // kept in the layout
    listen(*a, "key");
    listen(*a->getText(), "caption");
    Lang::setLang("de");
    EXPECT_EQ(log,
              (std::vector<std::string>{"key:" + rt::toText(rt::Dynamic(layout->getKey("A"))).str(), "caption:Ay &"}));
}

}  // namespace
}  // namespace quonda::common
