// Display nodes: dirty bits and cached world values, the drawing tests, blend modes, point
// mapping, the attachment protocol with its events, drawable counts and focus.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DisplayFixture.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Focusable.h"
#include "quonda/display/Transform.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace quonda::display::test {

using renderer::Matrix2D;
using renderer::Point2D;

namespace {

using renderer::BlendMode;

// A node that counts the invalidations that reach it.
class CountingNode final : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
    int calls = 0;
    void invalidate(bool transformChanged) override {
        ++calls;
        DisplayObject::invalidate(transformChanged);
    }
};

// A node that is a focus target too, as a text field is.
class FocusNode final : public DisplayObject, public Focusable {
public:
    Log* log = nullptr;
    void gainFocus() override { log->push_back("gain"); }
    void loseFocus() override { log->push_back("lose"); }
    bool keyDown(int32_t) override { return false; }
    bool keyUp(int32_t) override { return false; }
    void textInput(const rt::String&) override {}
    rt::String onCopy(bool) override { return rt::String(""); }
    void onPaste(const rt::String&) override {}
    rt::Ref<DisplayObjectContainer> getContainer() override { return nullptr; }
};

class DisplayObjectTest : public DisplayFixture {};

TEST_F(DisplayObjectTest, TheFirstDrawBuildsTheWorldValuesAndOnlyRealChangesMarkTheSubtree) {
    auto parent = rt::make<DisplayObjectContainer>();
    auto node = rt::make<CountingNode>(probe("n").get());
    parent->addChild(node.get());
    app->root->addChild(parent.get());
    EXPECT_EQ(node->invalid, 7);
    drawRoot();
    EXPECT_EQ(log, Log{"n"});
    // The inverse is built only when a point mapping asks for it.
    EXPECT_EQ(node->invalid, DisplayObject::INVERSE);
    EXPECT_EQ(parent->invalid, DisplayObject::INVERSE);

    node->calls = 0;
    node->set_x(node->get_x());
    parent->set_scaleX(parent->get_scaleX());
    EXPECT_EQ(node->invalid, DisplayObject::INVERSE);
    EXPECT_EQ(node->calls, 0);

    parent->set_x(5);
    EXPECT_EQ(parent->invalid, DisplayObject::TRANSFORM | DisplayObject::INVERSE);
    EXPECT_EQ(node->invalid, DisplayObject::TRANSFORM | DisplayObject::INVERSE);
    EXPECT_EQ(node->calls, 1);
    // Already dirty: the second change stops at the container.
    parent->set_x(6);
    EXPECT_EQ(node->calls, 1);

    drawRoot();
    node->set_alpha(0.5);
    EXPECT_EQ(node->invalid, DisplayObject::INVERSE | DisplayObject::COLOR);
    node->set_visible(false);
    EXPECT_EQ(node->invalid, DisplayObject::INVERSE | DisplayObject::COLOR);

    // An unchanged tree is drawn from the caches alone.
    drawRoot();
    rt::Ref<Matrix2D> world(node->getWorldTransform());
    drawRoot();
    EXPECT_EQ(node->getWorldTransform(), world.get());
}

TEST_F(DisplayObjectTest, TheWorldMatrixAppliesTheLocalMatrixThenTheParents) {
    auto top = rt::make<DisplayObjectContainer>();
    top->set_scaleX(2);
    top->set_scaleY(2);
    top->set_x(10);
    auto node = rt::make<DisplayObject>();
    node->set_x(1);
    node->set_y(1);
    top->addChild(node.get());
    const Matrix2D* m = node->getWorldTransform();
    EXPECT_DOUBLE_EQ(m->tx, 12);
    EXPECT_DOUBLE_EQ(m->ty, 2);

    auto p = rt::make<Point2D>(3, 4);
    rt::Ref<Point2D> global = node->localToGlobal(p.get());
    EXPECT_DOUBLE_EQ(global->x, 18);
    EXPECT_DOUBLE_EQ(p->x, 3);
    // Without clone the point itself is overwritten and returned.
    rt::Ref<Point2D> back = node->globalToLocal(global.get(), false);
    EXPECT_EQ(back.get(), global.get());
    EXPECT_DOUBLE_EQ(global->x, 3);
    EXPECT_DOUBLE_EQ(global->y, 4);

    // The inverse follows a later move.
    top->set_x(0);
    node->globalToLocal(global.get(), false);
    EXPECT_DOUBLE_EQ(global->x, 0.5);
    EXPECT_DOUBLE_EQ(global->y, 1);
}

TEST_F(DisplayObjectTest, NodesThatAreHiddenTransparentOrNotReadyDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double alpha : {0.0, -0.5, nan}) {
        auto d = probe("drawn");
        auto node = rt::make<DisplayObject>(d.get());
        node->set_alpha(alpha);
        node->render(fb, BlendMode::PREMULTIPLIED_ALPHA().get());
        EXPECT_TRUE(log.empty()) << alpha;
    }
    auto hidden = rt::make<DisplayObject>(probe("hidden").get());
    hidden->set_visible(false);
    hidden->render(fb, BlendMode::PREMULTIPLIED_ALPHA().get());
    auto waiting = probe("waiting");
    waiting->ready = false;
    auto notReady = rt::make<DisplayObject>(waiting.get());
    notReady->render(fb, BlendMode::PREMULTIPLIED_ALPHA().get());
    EXPECT_TRUE(log.empty());
    // Nothing was regenerated for the node that could not draw.
    EXPECT_EQ(notReady->invalid, 7);
}

TEST_F(DisplayObjectTest, AnOwnBlendModeWinsOverTheInheritedOne) {
    auto own = probe("own");
    auto inherited = probe("inherited");
    auto a = rt::make<DisplayObject>(own.get());
    a->blendMode = BlendMode::ADD();
    auto b = rt::make<DisplayObject>(inherited.get());
    app->root->addChild(a.get());
    app->root->addChild(b.get());
    drawRoot();
    EXPECT_EQ(own->lastBlend, BlendMode::ADD().get());
    EXPECT_EQ(inherited->lastBlend, BlendMode::PREMULTIPLIED_ALPHA().get());
    // The root maps window pixels onto the frame: x 1280 is the right edge.
    EXPECT_DOUBLE_EQ(inherited->lastTransform->a, 2.0 / 1280);
    EXPECT_DOUBLE_EQ(inherited->lastTransform->d, -2.0 / 720);
    EXPECT_DOUBLE_EQ(inherited->lastTransform->tx, -1);
    EXPECT_DOUBLE_EQ(inherited->lastTransform->ty, 1);
}

TEST_F(DisplayObjectTest, MovingAnOnStageNodeDetachesThenAttachesAndRecountsItsDrawable) {
    auto q1 = rt::make<DisplayObjectContainer>();
    auto q2 = rt::make<DisplayObjectContainer>();
    app->root->addChild(q1.get());
    app->root->addChild(q2.get());
    auto d = probe("d");
    auto n = rt::make<DisplayObject>(d.get());
    listen(n.get(), "n");
    q1->addChild(n.get());
    EXPECT_EQ(log, (Log{"n addedToStage", "n added"}));
    EXPECT_EQ(d->refCount, 1);
    drawRoot();
    log.clear();

    q2->addChild(n.get());
    EXPECT_EQ(log, (Log{"n removed", "n removedFromStage", "n addedToStage", "n added"}));
    EXPECT_EQ(n->parent.get(), q2.get());
    EXPECT_EQ(q1->numChildren(), 0);
    EXPECT_EQ(n->invalid, 7);
    // Between the two stages the count passed through 0.
    EXPECT_EQ(d->refCount, 1);
    EXPECT_EQ(d->creates, 2);
    EXPECT_EQ(d->destroys, 1);

    n->remove();
    EXPECT_EQ(d->refCount, 0);
    EXPECT_EQ(d->destroys, 2);
    EXPECT_FALSE(n->stage);
}

TEST_F(DisplayObjectTest, ASharedDrawableKeepsItsResourcesUntilItsLastNodeLeaves) {
    auto shared = probe("s");
    auto a = rt::make<DisplayObject>(shared.get());
    auto b = rt::make<DisplayObject>(shared.get());
    app->root->addChild(a.get());
    app->root->addChild(b.get());
    EXPECT_EQ(shared->refCount, 2);
    a->remove();
    EXPECT_EQ(shared->destroys, 0);
    b->remove();
    EXPECT_EQ(shared->destroys, 1);

    // Setting the same drawable again, or replacing one off stage, counts nothing.
    auto other = probe("o");
    a->set_displayable(shared.get());
    a->set_displayable(other.get());
    EXPECT_EQ(other->refCount, 0);
    EXPECT_EQ(shared->refCount, 0);
    // On stage the reference moves to the new drawable.
    app->root->addChild(a.get());
    a->set_displayable(shared.get());
    EXPECT_EQ(other->refCount, 0);
    EXPECT_EQ(other->destroys, 1);
    EXPECT_EQ(shared->refCount, 1);
}

TEST_F(DisplayObjectTest, ManagedDrawablesCountWithoutGoingBelowZero) {
    struct Case {
        std::vector<int32_t> steps;  // positive: incRef(n), negative: decRef(-n)
        int32_t count;
        int creates, destroys;
    };
    const Case cases[] = {
        {{1, 1, -1}, 1, 1, 0},
        {{1, 1, -1, -1}, 0, 1, 1},
        {{1, 1, -1, -1, -1}, 0, 1, 1},
        {{3, -5}, 0, 1, 1},
        {{-1}, 0, 0, 0},
        // A count of 0 creates but leaves the count at 0: the next incRef creates again.
        {{0, 1}, 1, 2, 0},
    };
    for (const Case& c : cases) {
        auto d = rt::make<ProbeDrawable>("d", nullptr);
        for (int32_t s : c.steps) s >= 0 ? d->incRef(s) : d->decRef(-s);
        EXPECT_EQ(d->refCount, c.count);
        EXPECT_EQ(d->creates, c.creates);
        EXPECT_EQ(d->destroys, c.destroys);
    }
}

TEST_F(DisplayObjectTest, AFocusedNodeLeavingTheStageHandsTheFocusBack) {
    auto node = rt::make<FocusNode>();
    node->log = &log;
    app->root->addChild(node.get());
    app->setFocus(node);
    app->root->removeChild(node.get());
    EXPECT_EQ(log, (Log{"gain", "lose"}));
    EXPECT_FALSE(app->focus);
}

TEST_F(DisplayObjectTest, ADroppedSubtreeIsReclaimedWithItsTransformCallbacks) {
    auto round = [&] {
        auto box = rt::make<DisplayObjectContainer>(probe("box").get());
        for (int i = 0; i < 3; ++i) box->addChild(rt::make<DisplayObject>(probe("leaf").get()).get());
        app->root->addChild(box.get());
        drawRoot();
        box->set_x(3);
        box->remove();
    };
    // The first round also makes what lives on (the root's own world values).
    round();
    rt::Collector::collect();
    const int64_t before = rt::RefObj::liveCount();
    round();
    rt::Collector::collect();
    EXPECT_EQ(rt::RefObj::liveCount(), before);
}

TEST_F(DisplayObjectTest, ScriptsReachTheNodeButNotItsLinks) {
    auto node = rt::make<DisplayObject>();
    const rt::Dynamic obj(node);
    rt::writeMember(obj, "x", rt::Dynamic(4.0), true);
    EXPECT_EQ(node->invalid, 7);
    EXPECT_DOUBLE_EQ(node->get_x(), 4);
    // Something that is no drawable reads back as no drawable.
    const rt::Dynamic point(rt::make<Point2D>());
    rt::callMethod(obj, "set_displayable", rt::Args(&point, 1));
    EXPECT_FALSE(node->displayable);
    // The links are the attachment protocol's alone.
    try {
        rt::writeMember(obj, "parent", rt::Dynamic(app->root), false);
    } catch (const rt::ScriptException&) {
    }
    EXPECT_FALSE(node->parent);
    // The attachment protocol by name only runs for a node its container lists.
    testsupport::expectScriptError(
        [&] {
            const rt::Dynamic root(app->root);
            rt::callMethod(obj, "__addedToParent", rt::Args(&root, 1));
        },
        "Invalid child");
    EXPECT_FALSE(node->parent);
}

}  // namespace
}  // namespace quonda::display::test
