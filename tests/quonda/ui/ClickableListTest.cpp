/*
 * Checks how clickable elements answer hit tests, how a list of them scores neighbours for
 * directional moves, and which element it picks for a move or a pointer position. The tests build
 * elements with the fixture's element() and hand them to a ClickableList; where events matter,
 * watch() writes them to the calls log, which take() reads back. The scoring cases work on bare
 * boxes and the search cases on elements placed on stage, so a change to the scoring can show up
 * in both. Coordinates are chosen so that the expected numbers can be worked out by hand.
 */
#include <cmath>
#include <limits>

#include "FocusFixture.h"
#include "quonda/display/DisplayObjectContainer.h"

namespace quonda::ui::test {
namespace {

using common::Bounds2D_Float;

class ClickableListTest : public FocusFixture {
protected:
    static rt::Ref<Bounds2D_Float> box(double x, double y, double w, double h) {
        return rt::make<Bounds2D_Float>(x, y, w, h);
    }
    // Logs the list's two events as "add name" and "rem name".
    void watch(ClickableList& list) {
        // Each listener captures its own copy of the type pointer, so one lambda logs two
        // different prefixes. The cast to Probe below means that a watched list may hold nothing
        // else.
        for (const char* type : {ClickableList::ADD_OBJECT, ClickableList::REM_OBJECT}) {
            list.addEventListener(rt::String(type), rt::makeFunction(
                                                        [this, type](rt::Args a) {
                                                            auto* e = a[0].as<event::ObjectEvent>();
                                                            calls.push_back(std::string(type).substr(0, 3) + " " +
                                                                            e->object.as<Probe>()->name);
                                                            return rt::Dynamic();
                                                        },
                                                        1));
        }
    }
};

TEST_F(ClickableListTest, HitTestIsAHalfOpenBoxInTheElementsOwnFrame) {
    auto plain = element("plain", 100, 50, 40, 20);
    auto empty = element("empty", 300, 300, 0, 20);
    struct Case {
        double x, y;
        bool inside;
    } cases[] = {{100, 50, true}, {139.9, 69.9, true}, {140, 60, false}, {120, 70, false}, {99.9, 60, false}};
    for (const Case& c : cases) EXPECT_EQ(plain->containsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
    // With zero width no x is both at least 300 and below 300, so even a point on the left edge
    // misses.
    EXPECT_FALSE(empty->containsPoint(300, 310));

    // Scaled by 2 through its parent: the doubled area answers.
    auto parent = rt::make<display::DisplayObjectContainer>();
    parent->set_scaleX(2);
    parent->set_scaleY(2);
    app->root->addChild(parent.get());
    auto scaled = rt::make<Probe>(&calls, "scaled", 10, 10);
    scaled->set_x(200);
    scaled->set_y(100);
    parent->addChild(scaled.get());
    // On stage the child covers 400 to 420 by 200 to 220, since its offset (200, 100) and its size
    // of 10 x 10 both double. Stage x 421 maps back to local 10.5, past the width.
    EXPECT_TRUE(scaled->containsPoint(400, 200));
    EXPECT_TRUE(scaled->containsPoint(419, 219));
    EXPECT_FALSE(scaled->containsPoint(421, 210));

    // A quarter turn: local x runs down the screen, local y to the left.
    auto turned = element("turned", 600, 100, 40, 10);
    turned->set_rotation(M_PI / 2);
    // Seen from the origin (600, 100) this point is 5 to the left and 30 down, which is local (30,
    // 5), inside 40 x 10. The next one is 10 right and 5 down, so its local y is -10 and it
    // misses, though the unturned box would contain it.
    EXPECT_TRUE(turned->containsPoint(595, 130));
    EXPECT_FALSE(turned->containsPoint(610, 105));
    // Visibility does not matter to the element's own test.
    plain->set_visible(false);
    EXPECT_TRUE(plain->containsPoint(110, 55));
}

TEST_F(ClickableListTest, BaseOperationsTakeClicksAndPassMoves) {
    auto c = rt::make<Clickable>(nullptr, 30, 12);
    EXPECT_TRUE(c->onClick());
    EXPECT_FALSE(c->onMove(1, 0));
    EXPECT_EQ(c->getWidth().asNumber(), 30);
    EXPECT_EQ(c->getHeight().asNumber(), 12);
}

TEST_F(ClickableListTest, AddRemoveAndClearTellOnlyOfRealChanges) {
    auto list = rt::make<ClickableList>();
    watch(*list);
    auto a = element("a", 0, 0, 10, 10), b = element("b", 20, 0, 10, 10);
    list->add(a);
    list->add(a);
    list->add(b);
    list->remove(a);
    list->remove(a);
    list->clear();
    // The second add and the second remove leave no entry, and clear() is silent even though b is
    // still in the list. A listener that tracks members through REM_OBJECT does not hear of a
    // clear.
    EXPECT_EQ(take(), (std::vector<std::string>{"add a", "add b", "rem a"}));
    EXPECT_EQ(list->list->length(), 0);
}

TEST_F(ClickableListTest, ScoresCountTheGapAheadAndATenthOfTheCrossGap) {
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity rules a candidate out. The cross gap counts for more than the distance between the
    // raw edges: moving left, 80 - 30 = 50 becomes 57.5, a quarter of the height 30 more, so the
    // score is 50 + 5.75 = 55.75. Moving down, 100 - 40 = 60 becomes 68, a fifth of the width 40
    // more.
    struct Case {
        const char* what;
        rt::Ref<Bounds2D_Float> from, to;
        int32_t dx, dy;
        double score;
    } cases[] = {
        {"row neighbour 10 px away", box(0, 0, 100, 30), box(110, 0, 100, 30), 1, 0, 10},
        {"overlapping, sticks out 20", box(0, 0, 100, 30), box(80, 0, 40, 30), 1, 0, 80},
        {"overlapping, sticks out 10", box(0, 0, 100, 30), box(70, 0, 40, 30), 1, 0, inf},
        {"behind", box(100, 0, 100, 30), box(0, 0, 50, 30), 1, 0, inf},
        {"left, lower by 50", box(200, 0, 50, 30), box(100, 80, 50, 30), -1, 0, 50 + 0.1 * 57.5},
        {"tall neighbour, shrunk end still overlaps", box(0, 0, 100, 30), box(110, -40, 50, 76), 1, 0, 10},
        {"down, cross gap from shrunk box", box(0, 0, 40, 20), box(100, 50, 40, 20), 0, 1, 30 + 0.1 * 68},
        {"up", box(0, 100, 40, 20), box(0, 0, 40, 20), 0, -1, 80},
        {"dx wins over dy", box(0, 0, 40, 20), box(60, 200, 40, 20), 1, 1, 20 + 0.1 * 185},
        {"no direction", box(0, 0, 40, 20), box(60, 0, 40, 20), 0, 0, inf},
    };
    for (const Case& c : cases) {
        // Infinity compares equal to itself here, so the ruled-out cases need no branch of their
        // own.
        EXPECT_DOUBLE_EQ(ClickableList::computeScore(c.from, c.to, c.dx, c.dy), c.score) << c.what;
    }
    // The arguments are two spans, each as start and end. Touching spans are 0 apart, and they may
    // come in either order: 30..40 against 0..10 leaves 30 - 10 = 20.
    EXPECT_EQ(ClickableList::dist(0, 10, 10, 20), 0);
    EXPECT_EQ(ClickableList::dist(30, 40, 0, 10), 20);
}

TEST_F(ClickableListTest, NeighbourSearchWalksTheLayoutOnStage) {
    auto list = rt::make<ClickableList>();
    // Two rows: a b c on top, d under b; e is a twin of c placed later at the same spot.
    auto a = element("a", 100, 100, 100, 30), b = element("b", 210, 100, 100, 30), c = element("c", 320, 100, 100, 30),
         d = element("d", 210, 200, 100, 30), e = element("e", 320, 100, 100, 30);
    for (auto& p : {a, b, c, d, e}) list->add(p);
    // By the scores tested above b costs 10, while d, also 10 to the right but lower, costs 10 +
    // 0.1 * 77.5 = 17.75.
    EXPECT_EQ(list->getAdjacent(a, 1, 0), b);
    EXPECT_EQ(list->getAdjacent(b, 1, 0), c) << "a tie goes to the element added first";
    EXPECT_EQ(list->getAdjacent(b, 0, 1), d);
    EXPECT_EQ(list->getAdjacent(d, 0, -1), b);
    EXPECT_EQ(list->getAdjacent(a, -1, 0), a) << "nothing that way: the current one";
    EXPECT_EQ(list->getAdjacent(nullptr, 1, 0), a) << "from nothing, right starts at the left edge";
    EXPECT_EQ(list->getAdjacent(nullptr, 0, -1), d) << "from nothing, up starts at the bottom";
    // Hidden elements still take part in keyboard moves.
    b->set_visible(false);
    EXPECT_EQ(list->getAdjacent(a, 1, 0), b);
    // Junk that a script put into the list is passed over.
    list->list->items.emplace_back(rt::Dynamic(42));
    EXPECT_EQ(list->getAdjacent(a, 1, 0), b);
    EXPECT_EQ(rt::make<ClickableList>()->getAdjacent(nullptr, 1, 0), nullptr);
}

TEST_F(ClickableListTest, OneColumnStepsThroughTheOrder) {
    auto list = rt::make<ClickableList>();
    list->oneColumn = true;
    // All three share one spot, so positions cannot decide and the answers must come from the
    // order of adding.
    auto a = element("a", 0, 0, 10, 10), b = element("b", 0, 0, 10, 10), c = element("c", 0, 0, 10, 10);
    for (auto& p : {a, b, c}) list->add(p);
    // Just the sign of dy counts: -10 from c goes a single step back to b. Both ends stop instead
    // of wrapping, and dx alone moves nothing. With no starting element the first one is chosen
    // even for up, where the search by layout starts at the bottom.
    struct Case {
        rt::Ref<Probe> from;
        int32_t dx, dy;
        rt::Ref<Probe> to;
    } cases[] = {{c, 0, 1, c}, {c, 0, -10, b},     {c, 1, 0, c},       {a, 0, -1, a},
                 {a, 0, 5, b}, {nullptr, 1, 0, a}, {nullptr, 0, -1, a}};
    for (const Case& k : cases) {
        EXPECT_EQ(list->getAdjacent(k.from, k.dx, k.dy), k.to)
            << (k.from ? k.from->name : "null") << " " << k.dx << "," << k.dy;
    }
}

TEST_F(ClickableListTest, PointerFindsTheFirstVisibleElementUnderIt) {
    auto list = rt::make<ClickableList>();
    // The boxes overlap from 120 to 150 on both axes, so (130, 130) lies in both, (160, 160) just
    // in over and (110, 110) just in under.
    auto under = element("under", 100, 100, 50, 50), over = element("over", 120, 120, 50, 50);
    list->add(under);
    list->add(over);
    EXPECT_EQ(list->getAtPos(130, 130), under) << "the one added first, whatever the drawing order";
    EXPECT_EQ(list->getAtPos(160, 160), over);
    under->set_visible(false);
    EXPECT_EQ(list->getAtPos(130, 130), over);
    // Only the hidden element covers this point. Its containsPoint() ignores visibility, so
    // getAtPos() has to look at that as well.
    EXPECT_EQ(list->getAtPos(110, 110), nullptr);
}

}  // namespace
}  // namespace quonda::ui::test
