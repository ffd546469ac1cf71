/*
 * Drives the localisation classes through the runtime's by-name calls and member access, so it
 * pins what a script can reach and what it is refused. What goes in by name is then checked both
 * by name and in C++, since both views share the same static fields. The last test does the same
 * for the tokenizer and the name generator, chiefly for arguments that are left out or null.
 */
#include "LangFixture.h"
#include "quonda/common/NameGenerator.h"
#include "quonda/common/StringTokenizer.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::common {
namespace {

// What scripts see of the localisation when they reach it by name.
class LangByNameTest : public testing::LangFixture {
protected:
    // The arguments sit in a named parameter while the call runs, so they outlive whatever
    // rt::Args does with them.
    static rt::Dynamic call(const rt::Dynamic& o, const char* name, std::vector<rt::Dynamic> args = {}) {
        return rt::callMethod(o, name, rt::Args(args));
    }
};

TEST_F(LangByNameTest, TheClassOffersItsRegistryAndLookupsButNotItsConstant) {
    const rt::Dynamic cls = Lang::staticClassInfo()->classValue();
    call(cls, "loadLanguage",
         {rt::Dynamic(element("<lang id='en'><section id='s'><text id='t'>T</text></section>"
                              "<name id='a' value='b'/></lang>")),
          rt::Dynamic("d/")});
    call(cls, "setLang", {rt::Dynamic("en")});
    EXPECT_EQ(rt::toText(call(rt::readMember(cls, "lang", false), "text", {rt::Dynamic("s"), rt::Dynamic("t")})).str(),
              "T");
    EXPECT_EQ(text(call(cls, "getTextFromTitle", {rt::Dynamic("s>t")})), "T");  // the transform may be left out
    // Reading the constant by name answers null rather than throwing.
    EXPECT_TRUE(rt::readMember(cls, "CHANGED", false).isNull());
    EXPECT_EQ(rt::toText(rt::readMember(cls, "languageIds", false)).str(), "[en]");

    // A script that writes a wrong kind into a registry field leaves a null there, which the
    // registry makes good again on its next use.
    rt::writeMember(cls, "languages", rt::Dynamic(5), false);
    EXPECT_FALSE(Lang::languages);
    // Just "languages" was overwritten. The id list still reads "[en]" and "en" is still current,
    // so its index stays 0.
    EXPECT_EQ(call(cls, "getLanguageIdx").asInt(), 0);
    call(cls, "getLang", {rt::Dynamic("de")});
    call(cls, "getLang", {rt::Dynamic("en")});  // still listed: not listed twice
    EXPECT_EQ(rt::toText(rt::readMember(cls, "languageIds", false)).str(), "[en,de]");

    const rt::Dynamic en(Lang::getLang("en"));
    try {
        // Throwing and silently ignoring the write are both accepted; what counts is that the
        // names are still there afterwards.
        rt::writeMember(en, "names", rt::Dynamic(), false);
    } catch (const rt::ScriptException&) {
    }
    EXPECT_TRUE(Lang::getLang("en")->names);  // not writable by name
    rt::writeMember(en, "displayName", rt::Dynamic("E"), false);
    EXPECT_EQ(Lang::getLanguageName("en").str(), "E");
}

TEST_F(LangByNameTest, TokenizerAndNameGeneratorTakeTheirOptionalArguments) {
    const rt::Dynamic t = rt::createInstance(StringTokenizer::staticClassInfo(), rt::Args());
    // Creation without a text may give null or a tokenizer with no tokens. Null is tested first,
    // so "next" is not called on it.
    EXPECT_TRUE(t.isNull() || !call(t, "next").asBool());
    std::vector<rt::Dynamic> args{rt::Dynamic("a b")};
    const rt::Dynamic tok = rt::createInstance(StringTokenizer::staticClassInfo(), rt::Args(args));
    ASSERT_TRUE(call(tok, "next").asBool());
    EXPECT_EQ(rt::toText(call(tok, "getToken")).str(), "a");
    // Delimiters are asked for by character code: 32 is the space.
    EXPECT_TRUE(call(tok, "isDelim", {rt::Dynamic(32), rt::Dynamic(" ")}).asBool());
    const rt::Dynamic gen = NameGenerator::staticClassInfo()->classValue();
    call(gen, "loadNames", {rt::Dynamic("l"), rt::Dynamic("x")});
    EXPECT_EQ(rt::toText(call(gen, "getName", {rt::Dynamic("l")})).str(), "x");
    // A null second argument must leave the list "l" with the "x" it had.
    call(gen, "union", {rt::Dynamic("l"), rt::Dynamic()});
    // Here hasName gets the list object itself, not the name "l", which is why it is fetched from
    // orig_names.
    EXPECT_TRUE(call(gen, "hasName", {NameGenerator::orig_names->get("l"), rt::Dynamic("x")}).asBool());
}

}  // namespace
}  // namespace quonda::common
