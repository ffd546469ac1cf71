/*
 * Drives formatted texts through setText, setMutable and stage changes, then checks their
 * drawable, their children and their bounds. Markup is sorted into Text batches in a map nested by
 * font, colour and a third key, while inline objects become children instead. The icon maker and
 * the tag mapping are static, so a test that changes them puts them back or empties them. Expected
 * widths rest on letters that advance by 10, the last one counting only its 8 wide image.
 */
#include "quonda/text/FormattedText.h"

#include <gtest/gtest.h>

#include "StageFixture.h"
#include "quonda/common/Character.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/LinkCharacter.h"
#include "quonda/text/Text.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/Function.h"

namespace quonda::text {

using common::Font;
using common::FontManager;

namespace {

using common::mutable_::Mutable;
using test::StageFixture;

double rectNum(const rt::Dynamic& v) {
    return v.asNumber();
}

class FormattedTextTest : public StageFixture {
protected:
    FormattedTextDisplayable* drawable(FormattedText* t) {
        return dynamic_cast<FormattedTextDisplayable*>(t->displayable.get());
    }
    // Number of batches (Text) held by the drawable.
    int batches(FormattedText* t) {
        // The outer loop walks fonts and the inner one colours, so the sum is over the innermost
        // maps. An emptied innermost map adds 0 even while its outer entries remain.
        int n = 0;
        for (const rt::Dynamic& colors : drawable(t)->text->mapValues())
            for (const rt::Dynamic& shakes : colors.as<rt::MapObj>()->mapValues())
                n += static_cast<int>(shakes.as<rt::MapObj>()->size());
        return n;
    }
};

TEST_F(FormattedTextTest, BatchesAreKeptPerStyleAndDroppedWhenEmptied) {
    auto t = rt::make<FormattedText>(rt::Dynamic(), 500, true, rt::String("[color=ff0000]ab[/color]cd"));
    EXPECT_EQ(batches(t.get()), 2);
    auto* b = drawable(t.get())->getBounds().get();
    EXPECT_EQ(rectNum(b->x), 0);
    // Three advances of 10 and a last image of 8 give 38 rather than 40.
    EXPECT_EQ(rectNum(b->width), 38);
    t->setText("abcd");
    EXPECT_EQ(batches(t.get()), 1);
    EXPECT_TRUE(drawable(t.get())->canRender());
    // The rectangle is updated in place, so b may be read again after every setText below.
    EXPECT_EQ(drawable(t.get())->getBounds().get(), b);
    t->setText("");
    EXPECT_EQ(batches(t.get()), 0);
    // Without glyphs the box stays inverted: a left edge of 100000 and a right edge of -100000
    // give a width of -200000. Code that reads the bounds has to expect this.
    EXPECT_EQ(rectNum(b->x), 100000);
    EXPECT_EQ(rectNum(b->width), -200000);
}

TEST_F(FormattedTextTest, AnInlineObjectBecomesAChildAndWidensTheBounds) {
    auto t = rt::make<TileFormattedText>(rt::Dynamic(), 500, true, rt::String());
    auto made = std::make_shared<int>(0);
    // The counter is captured through a shared pointer, so it lives as long as the function that
    // the static hook holds.
    LinkCharacter::makeIcon = rt::makeFunction(
        [made](rt::Args) {
            ++*made;
            return rt::Dynamic(rt::make<display::DisplayObject>());
        },
        5);
    t->setText("[link=Go|openShop()]");
    EXPECT_EQ(*made, 1);
    ASSERT_EQ(t->numChildren(), 1);
    EXPECT_EQ(batches(t.get()), 0);
    auto* b = drawable(t.get())->getBounds().get();
    EXPECT_EQ(rectNum(b->width), 20);
    EXPECT_EQ(rectNum(b->height), 20);
    t->setText("[link=Go|openShop()] ");
    // Icons are not carried over between texts: the second setText calls the maker again and the
    // new child takes the place of the old one.
    EXPECT_EQ(*made, 2);
    EXPECT_EQ(t->numChildren(), 1);
    t->setText(rt::String());
    EXPECT_EQ(t->numChildren(), 0);
    // The hook outlives the test, so it gets a function that forwards to the default maker with
    // the same five arguments.
    LinkCharacter::makeIcon = rt::makeFunction(
        [](rt::Args a) {
            return LinkCharacter::default_makeIcon(a[0].asRef<Font>(), rt::toText(a[1]), a[2], rt::toInt(a[3]),
                                                     a[4].asNumber());
        },
        5);
}

TEST_F(FormattedTextTest, FollowsItsSourceOnlyOnAStage) {
    auto source = rt::make<Mutable>();
    source->set(rt::Dynamic("ab"));
    auto t = rt::make<FormattedText>(rt::Dynamic(), 500, true, rt::String());
    t->setMutable(source);
    EXPECT_EQ(t->txt.view(), "ab");
    source->set(rt::Dynamic("cd"));
    // Off the stage the text keeps what setMutable read; adding it to the stage catches up with
    // the source.
    EXPECT_EQ(t->txt.view(), "ab");
    stage()->addChild(t.get());
    EXPECT_EQ(t->txt.view(), "cd");
    source->set(rt::Dynamic("ef"));
    EXPECT_EQ(t->txt.view(), "ef");
    stage()->removeChild(t.get());
    source->set(rt::Dynamic("gh"));
    EXPECT_EQ(t->txt.view(), "ef");
    stage()->addChild(t.get());
    stage()->addChild(t.get());
    EXPECT_EQ(t->txt.view(), "gh");
    stage()->removeChild(t.get());
}

TEST_F(FormattedTextTest, BaseTextIgnoresInlineTags) {
    auto t = rt::make<FormattedText>(rt::Dynamic(), 500, true, rt::String("a[image=x]b"));
    EXPECT_EQ(t->numChildren(), 0);
    EXPECT_EQ(batches(t.get()), 1);
}

TEST_F(FormattedTextTest, LinksMeasureTheirVisibleTextAndParseEscapedScripts) {
    test::TraceCatcher traces;
    auto link = rt::make<LinkCharacter>("[color=ff0000]Go[/color]|a &lt; b &amp;&amp; c &gt; d", font, 32);
    // Only the two visible letters count: 2 * 10, doubled because size 32 is twice the font's 16.
    EXPECT_EQ(link->xadvance, 40);
    EXPECT_EQ(link->width, 40);
    EXPECT_EQ(link->height, 40);
    EXPECT_EQ(link->yoffset, 15 - 40);
    EXPECT_TRUE(link->isDisplayable());
    link->updateFont(font, 16);
    // updateFont works out the height again for the new size but leaves the advance as it was.
    EXPECT_EQ(link->xadvance, 40);
    EXPECT_EQ(link->height, 20);
    // An empty trace shows that the entities were turned back into operators before the script was
    // parsed.
    EXPECT_TRUE(traces.lines->empty());
    rt::make<LinkCharacter>("Go|openShop(", font, 16);
    ASSERT_EQ(traces.lines->size(), 1u);
    EXPECT_EQ(traces.lines->at(0).rfind("Link Script Error: ", 0), 0u);
    // Only a closed bracket pair is removed; an unclosed one stays as text.
    EXPECT_EQ(LinkCharacter::visibleText("a[b]c[d"), "ac[d");
}

TEST_F(FormattedTextTest, MappedTagsInsertMarkupAndResetDropsThem) {
    auto bold = test::letters();
    FontManager::set("bold", rt::Dynamic(bold));
    // The function returns markup, which is parsed in its turn, so its [b] selects the font set as
    // "bold".
    TileFormattedText::MAPPING->set(
        "item", rt::makeFunction([](rt::Args a) { return rt::Dynamic("[b]" + rt::toText(a[0]).str() + "[/b]"); }, 1));
    auto t = rt::make<TileFormattedText>(rt::Dynamic(), 500, true, rt::String("x[item=ab]y[item]"));
    auto* d = drawable(t.get());
    EXPECT_TRUE(d->text->mapExists(rt::Dynamic(bold)));
    TileFormattedText::reset();
    EXPECT_FALSE(TileFormattedText::MAPPING->exists("item"));
    t->setText("x[item=ab]");
    // The entries for the bold font and colour 0 stay in the map after the reset; only the
    // innermost map is empty.
    EXPECT_FALSE(d->text->mapGet(rt::Dynamic(bold)).as<rt::MapObj>()->mapGet(0).as<rt::MapObj>()->size());
}

}  // namespace
}  // namespace quonda::text
