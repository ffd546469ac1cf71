// Containers: the child list operations and their events, cycles refused, the drawing
// order and blend inheritance, and trees changed while they are walked.
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "support/ScriptError.h"

namespace quonda::display::test {
namespace {

using renderer::BlendMode;
using testsupport::expectScriptError;

class DisplayObjectContainerTest : public DisplayFixture {
protected:
    // A container of n named children, each listened to.
    rt::Ref<DisplayObjectContainer> filled(int n) {
        auto c = rt::make<DisplayObjectContainer>();
        for (int i = 0; i < n; ++i) {
            auto child = rt::make<DisplayObject>();
            listen(child.get(), "c" + std::to_string(i));
            c->addChild(child.get());
            kids.push_back(child);
        }
        log.clear();
        return c;
    }
    std::vector<rt::Ref<DisplayObject>> kids;
};

TEST_F(DisplayObjectContainerTest, AddingAChildAlreadyHereOnlyMovesIt) {
    auto c = filled(3);
    c->addChild(kids[2].get());
    EXPECT_EQ(c->getChildAt(2), kids[2]);
    c->addChild(kids[0].get());
    EXPECT_EQ(c->getChildAt(2), kids[0]);
    EXPECT_EQ(c->getChildAt(0), kids[1]);
    EXPECT_EQ(c->numChildren(), 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(c->getChildIndex(kids[1].get(), 0), 0);
    EXPECT_EQ(c->getChildIndex(kids[1].get(), 2), -1);

    // From another container: removed there, added here on top.
    auto other = rt::make<DisplayObjectContainer>();
    other->addChild(kids[1].get());
    EXPECT_EQ(log, (Log{"c1 removed", "c1 added"}));
    EXPECT_EQ(c->numChildren(), 2);
    // removeChild of a node held elsewhere leaves both lists alone.
    c->removeChild(kids[1].get());
    EXPECT_EQ(other->numChildren(), 1);
    EXPECT_EQ(c->numChildren(), 2);
}

TEST_F(DisplayObjectContainerTest, AddChildAtAcceptsIndicesUpToTheCount) {
    auto c = filled(2);
    auto extra = rt::make<DisplayObject>();
    expectScriptError([&] { c->addChildAt(extra.get(), 3); }, "Invalid index position 3");
    expectScriptError([&] { c->addChildAt(extra.get(), -1); }, "Invalid index position -1");
    EXPECT_FALSE(extra->parent);
    c->addChildAt(extra.get(), 2);
    EXPECT_EQ(c->getChildAt(2), extra);
    // A child already here may take the count as index and lands last.
    c->addChildAt(kids[0].get(), 3);
    EXPECT_EQ(c->getChildAt(2), kids[0]);
    c->setChildIndex(kids[0].get(), 0);
    EXPECT_EQ(c->getChildAt(0), kids[0]);
    c->setChildIndex(kids[0].get(), 9);
    EXPECT_EQ(c->getChildAt(0), kids[0]);
}

TEST_F(DisplayObjectContainerTest, RemoveAllDetachesFromTheStartIndex) {
    auto c = filled(4);
    c->removeAll(1);
    EXPECT_EQ(c->numChildren(), 1);
    EXPECT_EQ(c->getChildAt(0), kids[0]);
    EXPECT_EQ(log, (Log{"c1 removed", "c2 removed", "c3 removed"}));
    // A negative start counts as 0 rather than removing nothing for ever.
    c->removeAll(-5);
    EXPECT_EQ(c->numChildren(), 0);
    EXPECT_FALSE(kids[0]->parent);
    EXPECT_EQ(c->removeChildAt(0), nullptr);
}

TEST_F(DisplayObjectContainerTest, ContainsWalksUpAndCyclesAreRefused) {
    auto top = rt::make<DisplayObjectContainer>();
    auto mid = rt::make<DisplayObjectContainer>();
    auto leaf = rt::make<DisplayObject>();
    top->addChild(mid.get());
    mid->addChild(leaf.get());
    EXPECT_TRUE(top->contains(top.get()));
    EXPECT_TRUE(top->contains(leaf.get()));
    EXPECT_FALSE(mid->contains(top.get()));

    expectScriptError([&] { mid->addChild(mid.get()); }, "Invalid child");
    expectScriptError([&] { mid->addChild(top.get()); }, "Invalid child");
    expectScriptError([&] { mid->addChildAt(top.get(), 0); }, "Invalid child");
    EXPECT_EQ(mid->numChildren(), 1);
    EXPECT_FALSE(top->parent);
}

TEST_F(DisplayObjectContainerTest, ATreeDeeperThanTheLimitIsRefused) {
    // A chain as deep as allowed, built from the bottom and from the top.
    auto bottom = rt::make<DisplayObjectContainer>();
    rt::Ref<DisplayObjectContainer> top = bottom;
    for (int32_t level = 1; level < DisplayObjectContainer::kMaxDepth; ++level) {
        auto up = rt::make<DisplayObjectContainer>();
        up->addChild(top.get());
        top = up;
    }
    expectScriptError([&] { bottom->addChild(rt::make<DisplayObject>().get()); }, "Display tree too deep");
    auto holder = rt::make<DisplayObjectContainer>();
    expectScriptError([&] { holder->addChild(top.get()); }, "Display tree too deep");
    EXPECT_FALSE(top->parent);
    EXPECT_EQ(bottom->numChildren(), 0);
    // Below the root, one level fewer fits; staging and drawing it go all the way down.
    rt::Ref<DisplayObject> rest = top->removeChildAt(0);
    app->root->addChild(rest.get());
    EXPECT_EQ(bottom->stage.get(), app.get());
    drawRoot();
}

TEST_F(DisplayObjectContainerTest, DrawsItsDrawableThenItsChildrenWithItsOwnBlendMode) {
    auto box = rt::make<DisplayObjectContainer>(probe("box").get());
    auto boxDrawable = box->displayable;
    auto a = probe("a");
    auto b = probe("b");
    box->addChild(rt::make<DisplayObject>(a.get()).get());
    box->addChild(rt::make<DisplayObject>(b.get()).get());
    box->blendMode = BlendMode::MULTIPLY();
    app->root->addChild(box.get());
    drawRoot();
    EXPECT_EQ(log, (Log{"box", "a", "b"}));
    EXPECT_EQ(a->lastBlend, BlendMode::MULTIPLY().get());
    EXPECT_EQ(dynamic_cast<ProbeDrawable*>(boxDrawable.get())->lastBlend, BlendMode::MULTIPLY().get());

    // Hidden or transparent, the container draws nothing below it.
    log.clear();
    box->set_alpha(0);
    box->getChildAt(0)->set_alpha(1);
    drawRoot();
    box->set_alpha(1);
    box->set_visible(false);
    drawRoot();
    EXPECT_TRUE(log.empty());
}

// A node that changes its container while it is drawn.
class SelfRemovingNode final : public DisplayObject {
public:
    using DisplayObject::DisplayObject;
    rt::Ref<DisplayObject> addInstead;
    void render(platform::Framebuffer* g, renderer::BlendMode* blend) override {
        rt::Ref<DisplayObjectContainer> up = parent;
        remove();
        if (addInstead) up->addChild(addInstead.get());
        // Held outside the collector's sight: let go once used.
        addInstead = nullptr;
        DisplayObject::render(g, blend);
    }
};

TEST_F(DisplayObjectContainerTest, ChildrenMayChangeTheListWhileItIsDrawnOrStaged) {
    auto box = rt::make<DisplayObjectContainer>();
    auto quitter = rt::make<SelfRemovingNode>(probe("quitter").get());
    quitter->addInstead = rt::make<DisplayObject>(probe("late").get());
    box->addChild(quitter.get());
    box->addChild(rt::make<DisplayObject>(probe("next").get()).get());
    app->root->addChild(box.get());
    quitter = nullptr;
    drawRoot();
    // The list is read afresh: "next" moved into the freed index and is drawn after it.
    EXPECT_EQ(log, (Log{"quitter", "late"}));

    // Stage listeners may remove siblings: every node of the list the walk began with is told.
    auto stage2 = rt::make<DisplayObjectContainer>();
    auto first = rt::make<DisplayObject>();
    auto second = rt::make<DisplayObject>();
    stage2->addChild(first.get());
    stage2->addChild(second.get());
    first->addEventListener(rt::String(event::Event::ADDED_TO_STAGE), rt::makeFunction(
                                                                          [&](rt::Args) {
                                                                              second->remove();
                                                                              return rt::Dynamic();
                                                                          },
                                                                          1));
    app->root->addChild(stage2.get());
    EXPECT_EQ(stage2->numChildren(), 1);
    EXPECT_FALSE(second->stage);
}

// A stage listener that takes out a sibling already staged shifts the rest of the list:
// the walk still reaches every node it began with, once each and in order, and a node put
// in meanwhile is staged by its own addition.
TEST_F(DisplayObjectContainerTest, AStageWalkGoesOnOverTheListItBeganWith) {
    auto box = filled(4);
    auto late = rt::make<DisplayObject>();
    listen(late.get(), "late");
    kids[1]->addEventListener(event::Event::addedToStageType(), rt::makeFunction(
                                                                    [&](rt::Args) {
                                                                        kids[0]->remove();
                                                                        box->addChild(late.get());
                                                                        return rt::Dynamic();
                                                                    },
                                                                    1));
    app->root->addChild(box.get());
    EXPECT_EQ(log, (Log{"c0 addedToStage", "c1 addedToStage", "c0 removed", "c0 removedFromStage", "late addedToStage",
                        "late added", "c2 addedToStage", "c3 addedToStage"}));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(kids[i]->stage, app) << i;
    EXPECT_FALSE(kids[0]->stage);
    // Leaving walks the list as it is now, with nothing left of the copy.
    log.clear();
    box->remove();
    EXPECT_EQ(log, (Log{"c1 removedFromStage", "c2 removedFromStage", "c3 removedFromStage", "late removedFromStage"}));
}

}  // namespace
}  // namespace quonda::display::test
