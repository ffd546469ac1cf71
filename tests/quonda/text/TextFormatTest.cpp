/*
 * Parses markup strings and checks which glyphs come out in which style. A style key is font,
 * colour and shake, and glyphs of one style are joined into one string even when other text stood
 * between them, so the expected maps say nothing of order across styles. Tags the format does not
 * handle itself go to a handler, which records them for the tests. Fonts, the default colour and
 * the choose seed are static state, so a test sets what it relies on before it parses.
 */
#include "quonda/text/TextFormat.h"

#include <gtest/gtest.h>

#include "MarkupFixture.h"
#include "quonda/common/Character.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/text/ScriptTextHandler.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

using common::CharacterPos;
using common::FontManager;
using eventscript::EventHandler;

namespace {

using test::MarkupFixture;

// A doubled bracket stands for one, so a[[b shows a[b. A bracket that opens no complete tag, as in
// x[b, and a lone closing bracket are shown as they stand.
TEST_F(MarkupFixture, BracketsThatAreNotTagsArePlainText) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {{"a[[b", "a[b"}, {"[[", "["}, {"a]b", "a]b"}, {"x[b", "x[b"}, {"[", "["}, {"a[[", "a["}};
    for (const Case& c : cases) EXPECT_EQ(plain(c.text), c.shown) << c.text;
}

TEST_F(MarkupFixture, EscapedTextShowsItsBracketsAndRunsNoTag) {
    // With a bold font registered, a [b] that was run by mistake would move the letters after it
    // under another font key, and the comparison with a single style would fail.
    auto bold = test::letters();
    FontManager::set("bold", rt::Dynamic(bold));
    struct Case {
        const char* text;
        const char* shown;  // '=' and '/' have no glyph in the letters font
    };
    const Case cases[] = {{"a[b]c", "a[b]c"},
                          {"[[", "[["},
                          {"x[", "x["},
                          {"[i]I[/b]", "[i]I[b]"},
                          {"[ins=[b]]", "[ins[b]]"},
                          {"[if=true|yes]", "[iftrue|yes]"}};
    for (const Case& c : cases) {
        EXPECT_EQ(parse(TextFormat::escapeMarkup(rt::String(c.text)).str()),
                  (std::map<test::Style, std::string>{{{font.get(), 0, 0}, c.shown}}))
            << c.text;
    }
    // An escaped tag must not reach the handler either; the shown text alone would not prove that.
    EXPECT_TRUE(handler->tags.empty());
    EXPECT_EQ(TextFormat::escapeMarkup(rt::String("no tags")).str(), "no tags");
    // A null string stays null and does not turn into an empty one.
    EXPECT_TRUE(TextFormat::escapeMarkup(rt::String()).isNull());
}

TEST_F(MarkupFixture, AScriptObjectAnsweringTheFourNamesIsAHandler) {
    auto vars = EventHandler::createVariables();
    vars->set(rt::String("seen"), rt::Dynamic(""));
    // The script functions below close over these variables: createPlacer hands out this one
    // placer, and seen gathers the tag names in call order.
    vars->set(rt::String("lines"), rt::Dynamic(rt::make<WrapCharacterPlacer>(1000.0)));
    const auto fn = [&](const char* text) { return EventHandler::evalOrThrow(rt::String(text), vars, nullptr); };
    auto obj = rt::make<rt::AnonObj>();
    obj->set("createPlacer", fn("function(w, multi, align, wrap, pad) { return lines; }"));
    // Calling ins puts the tag's parameter into the text at the tag's place, so [q=x] between a
    // and b gives axb.
    obj->set("startCustomTag",
             fn("function(tag, p, map, ins) { seen = seen + \"<\" + tag + \">\"; ins(p); return true; }"));
    // The name arrives without its slash, which is why the function adds one to log </q>.
    obj->set("endCustomTag", fn("function(tag) { seen = seen + \"</\" + tag + \">\"; return false; }"));
    obj->set("getControls", fn("function() { return null; }"));
    EXPECT_TRUE(ScriptTextHandler::implementedBy(rt::Dynamic(obj)));
    auto fmt = rt::make<TextFormat>(rt::Dynamic(obj), 1000, true);
    EXPECT_EQ(parse("a[q=x]b[/q]", fmt), (std::map<test::Style, std::string>{{{font.get(), 0, 0}, "axb"}}));
    EXPECT_EQ(rt::toText(vars->get(rt::String("seen"))).str(), "<q></q>");
    // An object missing one of the names is no handler.
    auto partial = rt::make<rt::AnonObj>();
    partial->set("createPlacer", obj->get("createPlacer"));
    EXPECT_FALSE(ScriptTextHandler::implementedBy(rt::Dynamic(partial)));
    // The check is made on construction, so a format cannot be built around an object that answers
    // just one of the names.
    EXPECT_THROW(rt::make<TextFormat>(rt::Dynamic(partial), 1000, true), rt::ScriptException);
    // The interface lists its operations by name; the C++ handlers answer through it.
    const rt::ClassInfo* c = rt::ClassRegistry::find(FormattedTextHandler::kClassName);
    ASSERT_TRUE(c);
    for (const char* name : {"createPlacer", "startCustomTag", "endCustomTag", "getControls"})
        EXPECT_TRUE(c->findMember(name)) << name;
    // Invoking through the class entry reaches the C++ handler's own method, which returns null
    // here.
    EXPECT_TRUE(c->findMember("getControls")->invoke(handler.get(), rt::Args()).isNull());
}

TEST_F(MarkupFixture, FontsFollowBoldAndFallBackToTheDefault) {
    // Without a bold font in the manager, [b] changes nothing and both words share the default
    // font's key.
    EXPECT_EQ(parse("[b]bold[/b]normal"), (std::map<test::Style, std::string>{{{font.get(), 0, 0}, "boldnormal"}}));
    auto bold = test::letters();
    FontManager::set("bold", rt::Dynamic(bold));
    FontManager::set("title", rt::Dynamic());
    // A name registered as null falls back to the default, which puts t beside normal. The bare
    // [font] names nothing and leaves the current font alone, so g follows f in bold.
    auto runs = parse("[b]bold[/b]normal[font=title]t[/font][font=bold]f[font]g");
    EXPECT_EQ(runs,
              (std::map<test::Style, std::string>{{{bold.get(), 0, 0}, "boldfg"}, {{font.get(), 0, 0}, "normalt"}}));
}

TEST_F(MarkupFixture, ColoursStackAndFallBackToTheDefaultColour) {
    TextFormat::COLOR = 0xFFFFFF;
    auto fmt = format();
    // The format took its default colour when it was built. Changing the static afterwards does
    // not affect it, as the white letters below show, and zero is what the other tests expect.
    TextFormat::COLOR = 0;
    // Each closing tag returns to the colour before it. The third [/color] has nothing left to
    // close and stays at the default, as does the bare [color] before y.
    auto runs = parse("[color=ff0000]red [color=00ff00]green[/color] redagain[/color] default[/color]x[color]y", fmt);
    EXPECT_EQ(runs, (std::map<test::Style, std::string>{{{font.get(), 0xFF0000, 0}, "redredagain"},
                                                        {{font.get(), 0x00FF00, 0}, "green"},
                                                        {{font.get(), 0xFFFFFF, 0}, "defaultxy"}}));
}

TEST_F(MarkupFixture, RainbowGivesEachGlyphTheNextColour) {
    // The five colours repeat, so f, the sixth glyph, is red again. The space uses up no colour,
    // since d directly follows c in the cycle, and the [b] does not restart it.
    auto runs = parse("[color=rainbow]abc de[b]fg");
    EXPECT_EQ(runs, (std::map<test::Style, std::string>{{{font.get(), 0xFF0000, 0}, "af"},
                                                        {{font.get(), 0xFF9900, 0}, "bg"},
                                                        {{font.get(), 0xFFFF00, 0}, "c"},
                                                        {{font.get(), 0x00FF00, 0}, "d"},
                                                        {{font.get(), 0x00FFFF, 0}, "e"}}));
}

TEST_F(MarkupFixture, SizeAndShakeAreEvaluated) {
    test::TraceCatcher traces;
    // A size is divided by the font's own: 32 over 16 gives scale 2. The shake value is an
    // expression, so 1 + 1 files C under shake 2. The unknown name abc gives scale 0 and leaves a
    // trace, but E is still placed.
    auto runs = parse("[size=32]A[/size]B[shake=1 + 1]C[/shake]D[size=abc]E");
    EXPECT_EQ(runs, (std::map<test::Style, std::string>{{{font.get(), 0, 0}, "ABDE"}, {{font.get(), 0, 2}, "C"}}));
    // The result is nested maps with the font outermost; the two zero keys pick the run without
    // colour or shake. Its items are A, B, D and E, so index 3 is the glyph with the bad size.
    auto* run =
        last->mapGet(rt::Dynamic(font)).as<rt::MapObj>()->mapGet(0).as<rt::MapObj>()->mapGet(0).as<rt::ArrayObj>();
    EXPECT_EQ(run->items[0].as<CharacterPos>()->scale, 2);
    EXPECT_EQ(run->items[1].as<CharacterPos>()->scale, 1);
    EXPECT_EQ(run->items[3].as<CharacterPos>()->scale, 0);
    EXPECT_FALSE(traces.lines->empty());
}

TEST_F(MarkupFixture, ChooseFollowsTheSeed) {
    struct Case {
        int seed;
        const char* shown;
    };
    // Seed 3 gives y, not x, so the pick is not simply the seed modulo the number of options.
    for (const Case& c : {Case{0, "x"}, Case{3, "y"}, Case{4, "z"}}) {
        TextFormat::setChooseRandom(c.seed);
        EXPECT_EQ(plain("[choose=x|y|z]"), c.shown) << c.seed;
        // Each choice moves the seed on by one, so several choose tags in one text draw from
        // successive seeds.
        EXPECT_EQ(TextFormat::getChooseRandom(), c.seed + 1);
    }
}

TEST_F(MarkupFixture, ConditionsSplitAtTheLastBar) {
    test::TraceCatcher traces;
    struct Case {
        const char* text;
        const char* shown;
    };
    // In false || true|yes;no the last bar ends the condition; splitting at the first would cut
    // the operator in two. A missing else part or a missing bar shows nothing. A condition that
    // fails to evaluate counts as false and takes the part after the semicolon.
    const Case cases[] = {{"[if=1 > 0|yes;no]", "yes"}, {"[if=1 < 0|yes;no]", "no"},
                          {"[if=1 < 0|yes]", ""},       {"[if=false || true|yes;no]", "yes"},
                          {"[if=1 > 0]", ""},           {"[if=broken(|yes;no]", "no"}};
    for (const Case& c : cases) EXPECT_EQ(plain(c.text), c.shown) << c.text;
    // Only the broken condition is reported; the forms with a part left out pass silently.
    ASSERT_EQ(traces.lines->size(), 1u);
    EXPECT_EQ(traces.lines->at(0).rfind("Script Error: ", 0), 0u);
}

TEST_F(MarkupFixture, ComputedTextIsParsedAsMarkup) {
    auto bold = test::letters();
    FontManager::set("bold", rt::Dynamic(bold));
    EXPECT_EQ(plain("[eval=1 + 2]"), "3");
    EXPECT_EQ(plain("a[eval=null]b"), "ab");
    // The script yields the text [b], which is parsed in place and makes the x after it bold.
    EXPECT_EQ(parse("[eval=\"[b]\"]x"), (std::map<test::Style, std::string>{{{bold.get(), 0, 0}, "x"}}));
    TextFormat::setChooseRandom(0);
    // The brackets inside an option are matched, so the choose tag ends after no and not at the
    // first closing bracket. Seed 0 takes the first option, whose own tags then apply.
    EXPECT_EQ(parse("[choose=[b]yes[/b]|no]z"),
              (std::map<test::Style, std::string>{{{bold.get(), 0, 0}, "yes"}, {{font.get(), 0, 0}, "z"}}));
}

TEST_F(MarkupFixture, ScriptErrorsInEvalAreReportedAndSkipped) {
    test::TraceCatcher traces;
    // The failing tag adds no text and parsing goes on behind it.
    EXPECT_EQ(plain("a[eval=nope(]b"), "ab");
    ASSERT_EQ(traces.lines->size(), 1u);
    EXPECT_EQ(traces.lines->at(0).rfind("Script Error: ", 0), 0u);
}

TEST_F(MarkupFixture, ATagThatInsertsItselfStopsAtTheInsertionLimit) {
    test::TraceCatcher traces;
    auto fmt = format();
    fmt->vars = EventHandler::createVariables();
    // The variable's value evaluates the variable again, so each insertion adds one a and another
    // tag.
    fmt->vars->set("s", rt::Dynamic("a[eval=s]"));
    parse("[eval=s]", fmt);
    const auto runs = test::MarkupFixture::runs(last);
    // One a per insertion makes the count equal the limit. The tag that would exceed it is dropped
    // with a single trace.
    EXPECT_EQ(runs.at({font.get(), 0, 0}).size(), static_cast<size_t>(TextFormat::MAX_INSERTIONS));
    EXPECT_EQ(traces.lines->size(), 1u);
}

TEST_F(MarkupFixture, NonBreakingSpaceMovesThePenWithoutABreak) {
    auto fmt = format(true, 35);
    parse("aa[nbsp]bb", fmt);
    auto* run =
        last->mapGet(rt::Dynamic(font)).as<rt::MapObj>()->mapGet(0).as<rt::MapObj>()->mapGet(0).as<rt::ArrayObj>();
    // The space takes no item of its own. Two letters of 10 and its 5 put the first b at 25,
    // ending exactly at the width of 35, so only the second b overflows.
    ASSERT_EQ(run->items.size(), 4u);
    // The pen passes the width inside bb, which has no break point: only the last b moves.
    EXPECT_EQ(run->items[2].as<CharacterPos>()->get_x(), 25);
    EXPECT_EQ(run->items[2].as<CharacterPos>()->line, 0);
    EXPECT_EQ(run->items[3].as<CharacterPos>()->line, 1);
}

TEST_F(MarkupFixture, UnknownTagsReachTheHandlerAsWritten) {
    parse("[Wave]x[/Wave][img=a=b][][ b][/rainbow]");
    // Names keep their case and spaces, so [ b] is not bold, and a parameter may contain further
    // equals signs. An empty tag and a closing tag without an opening one are passed on as well.
    EXPECT_EQ(handler->tags, (std::vector<std::string>{"<Wave>", "</Wave>", "<img=a=b>", "<>", "< b>", "</rainbow>"}));
    // What the handler inserts is parsed in the tag's place.
    EXPECT_EQ(plain("[ins=x[ins=y]]z"), "xyz");
}

// A script may hand a format to another owner by name: the tags and placers go to whatever
// the field holds when they are asked for; null or an object that is no handler is a script
// error at the next use, and the format stands.
TEST_F(MarkupFixture, TheHandlerWrittenByNameReceivesTheTags) {
    auto fmt = format();
    auto other = rt::make<test::RecordingHandler>();
    // The write itself accepts any value, which is why the spoiled handlers below raise their
    // error on use.
    rt::writeMember(rt::Dynamic(fmt), "handler", rt::Dynamic(other), true);
    EXPECT_EQ(rt::readMember(rt::Dynamic(fmt), "handler", true).asObject(), other.get());
    parse("[Wave]x[/Wave]", fmt);
    EXPECT_TRUE(handler->tags.empty());
    EXPECT_EQ(other->tags, (std::vector<std::string>{"<Wave>", "</Wave>"}));
    for (const rt::Dynamic& spoiled : {rt::Dynamic(), rt::Dynamic(rt::make<rt::AnonObj>())}) {
        rt::writeMember(rt::Dynamic(fmt), "handler", spoiled, true);
        EXPECT_THROW(parse("[Wave]", fmt), rt::ScriptException);
        // Changing the style needs the handler as well, even with no markup in play.
        EXPECT_THROW(fmt->setStyle(100, true), rt::ScriptException);
    }
    // The errors leave the format usable: with a proper handler back in the field, tags arrive
    // again.
    rt::writeMember(rt::Dynamic(fmt), "handler", rt::Dynamic(other), true);
    parse("[q]", fmt);
    EXPECT_EQ(other->tags.back(), "<q>");
}

}  // namespace
}  // namespace quonda::text
