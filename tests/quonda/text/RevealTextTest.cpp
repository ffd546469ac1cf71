/*
 * Steps a typewriter text by hand with advanceReveal and checks how far each line is uncovered. A
 * line starts among the hidden ones, is uncovered by a mask while it is being revealed and ends
 * among the revealed ones. Each call spends its amount on letters and pauses and returns what is
 * left once the text is complete. The completion callback is counted, as it may run only once for
 * a text.
 */
#include "quonda/text/RevealText.h"

#include <gtest/gtest.h>

#include "StageFixture.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/text/FormattedTextDisplayable.h"
#include "quonda/text/TileRevealText.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::text {
namespace {

using common::mutable_::Mutable;
using test::StageFixture;

class RevealTextTest : public StageFixture {
protected:
    // A typewriter text whose completion is counted.
    rt::Ref<RevealText> make(const char* text, double width = 1000, double linePadding = 0) {
        auto t = rt::make<RevealText>(rt::Dynamic(), width, true, text ? rt::String(text) : rt::String(), 0, true,
                                      linePadding);
        // Set after construction, so only a completion reported from then on is counted. The
        // shared counter stays valid even if the text outlives the fixture.
        t->onComplete = rt::makeFunction(
            [c = completions](rt::Args) {
                ++*c;
                return rt::Dynamic();
            },
            0);
        return t;
    }
    // The mask's horizontal scale equals the uncovered width, so it can be compared directly with
    // distances along the line.
    static double revealed(RevealText* t) { return t->_mask->get_scaleX(); }
    std::shared_ptr<int> completions = std::make_shared<int>(0);
};

TEST_F(RevealTextTest, OneLineIsUncoveredCallByCall) {
    auto t = make("abcdefghij");  // 100 wide
    ASSERT_EQ(t->lines->items.size(), 1u);
    EXPECT_EQ(t->getLength(), 98);  // the last glyph's image is 8 wide
    struct Step {
        double amount;
        double result;
        double revealed;
        bool complete;
    };
    // Three calls uncover 90 of 98. The fourth needs only 8 of its 30, completes the text and
    // returns the other 22.
    const Step steps[] = {{30, 0, 30, false}, {30, 0, 60, false}, {30, 0, 90, false}, {30, 22, 90, true}};
    for (const Step& s : steps) {
        EXPECT_EQ(t->advanceReveal(s.amount), s.result);
        EXPECT_EQ(t->isComplete(), s.complete);
        if (!s.complete) {
            EXPECT_EQ(revealed(t.get()), s.revealed);
        }
    }
    EXPECT_EQ(*completions, 1);
    // A complete text spends nothing: the amount comes back whole and the callback does not run
    // again.
    EXPECT_EQ(t->advanceReveal(10000), 10000);
    EXPECT_EQ(*completions, 1);
}

TEST_F(RevealTextTest, NothingMovesForNoAmountAndAnExactReachWaitsForTheNextCall) {
    auto t = make("abcdefghij");
    EXPECT_EQ(t->advanceReveal(0), 0);
    EXPECT_EQ(t->advanceReveal(-5), 0);
    EXPECT_EQ(t->get(RevealText::HIDDEN)->numChildren(), 1);
    // The amount is used up exactly at the end of the line, so completion is left to the next
    // call, which then returns its amount whole.
    EXPECT_EQ(t->advanceReveal(98), 0);
    EXPECT_EQ(revealed(t.get()), 98);
    EXPECT_FALSE(t->isComplete());
    EXPECT_EQ(t->advanceReveal(1), 1);
    EXPECT_EQ(*completions, 1);
    EXPECT_EQ(t->get(RevealText::REVEALED)->numChildren(), 1);
    EXPECT_FALSE(t->get(4));
    EXPECT_THROW(t->get(3), rt::ScriptException);
}

TEST_F(RevealTextTest, AnEmptyTextCompletesAtOnce) {
    auto t = make(nullptr);
    // Complete before any call, yet the callback is still owed and is counted once below.
    EXPECT_TRUE(t->isComplete());
    EXPECT_EQ(t->getHeight(), 0);
    EXPECT_EQ(t->advanceReveal(5), 5);
    EXPECT_EQ(*completions, 1);
    auto* b = t->textBounds().get();
    EXPECT_EQ(b->x.asNumber(), 100000);
    EXPECT_EQ(b->width.asNumber(), -200000);
}

TEST_F(RevealTextTest, APauseMarkHoldsTheRevealForItsLength) {
    auto t = make("abcd[pause=0.5]efghij");  // mark at x 40, length 30
    std::vector<double> widths;
    for (int i = 0; i < 5; ++i) {
        t->advanceReveal(25);
        widths.push_back(revealed(t.get()));
    }
    // The second call uses 15 to reach the mark at 40 and 10 of the pause. The third spends the
    // other 20 on the pause and 5 on letters, giving 45.
    EXPECT_EQ(widths, (std::vector<double>{25, 40, 45, 70, 95}));
    // From 95 only 3 are needed to reach 98, so 22 are left.
    EXPECT_EQ(t->advanceReveal(25), 22);
    EXPECT_EQ(*completions, 1);
}

TEST_F(RevealTextTest, EmptyLinesCostNothingAndHeightsAddUp) {
    auto t = make("ab\n\ncd", 1000, 2);
    ASSERT_EQ(t->lines->items.size(), 3u);
    // Three lines of 20, each with a padding of 2; the empty line counts in full.
    EXPECT_EQ(t->getHeight(), 66);
    // Two letters measure 10 + 8, so the two filled lines give 36 and the empty one adds nothing.
    EXPECT_EQ(t->getLength(), 36);
    EXPECT_EQ(t->advanceReveal(30), 0);
    EXPECT_EQ(t->get(RevealText::REVEALED)->numChildren(), 2);
    // 18 of the 30 finish the first line, the empty line takes none, and 12 are left for the
    // third.
    EXPECT_EQ(revealed(t.get()), 12);
}

TEST_F(RevealTextTest, PausesAreFiledByLineIndex) {
    auto t = make("ab cd ef [pause]gh", 35);  // lines of 20 high: ab, cd, ef, gh
    ASSERT_TRUE(t->pause);
    EXPECT_TRUE(t->pause->exists(2));
    EXPECT_FALSE(t->pause->exists(0));
}

TEST_F(RevealTextTest, SettingTheSameTextKeepsTheRevealAndANewOneRestartsIt) {
    auto source = rt::make<Mutable>();
    source->set(rt::Dynamic("abcdefghij"));
    auto t = make(nullptr);
    t->setMutable(source);
    t->advanceReveal(50);
    // Going on the stage reads the source again. The text has not changed, so the 50 already
    // uncovered stay.
    stage()->addChild(t.get());
    EXPECT_EQ(revealed(t.get()), 50);
    stage()->removeChild(t.get());
    stage()->addChild(t.get());
    EXPECT_EQ(revealed(t.get()), 50);
    source->set(rt::Dynamic("klm"));
    // The new line is back among the hidden ones and none is being revealed until the next
    // advance.
    EXPECT_EQ(t->get(RevealText::HIDDEN)->numChildren(), 1);
    EXPECT_EQ(t->get(RevealText::REVEALING)->numChildren(), 0);
    stage()->removeChild(t.get());
    source->set(rt::Dynamic("nop"));
    EXPECT_EQ(t->txt.view(), "klm");
}

TEST_F(RevealTextTest, TiledTextKeepsPausesAndDropsUnknownTags) {
    auto t = rt::make<TileRevealText>(rt::Dynamic(), 1000, true, rt::String("ab[pause=2][what=x]cd"));
    ASSERT_TRUE(t->pause);
    // Three advances and a last image of 8 make 38, so neither the pause nor the unknown tag adds
    // to the length.
    EXPECT_EQ(t->getLength(), 38);
}

TEST_F(RevealTextTest, TextSpeedFallsBackWithoutSettings) {
    EXPECT_EQ(RevealText::getTextSpeed(), 4);
}

}  // namespace
}  // namespace quonda::text
