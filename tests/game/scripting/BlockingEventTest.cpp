/*
 * Runs small XML event chains against a screen whose windows close only on letClose(), to fix the
 * order in which blocking events run. An event that meets closeWindows stays at the head of the
 * screen's queue, later ones wait behind it, and letClose() lets the head finish and the next one
 * begin. Each test reads the shared log, so the order of its entries is the order of execution.
 * The last two tests put a game with a campaign behind the application and check when the
 * campaign's blockingEventQueued script runs.
 */
#include "game/BlockingEvent.h"

#include "ScriptingFixture.h"
#include "script/Locals.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"

namespace game::scripting {
namespace {

class BlockingEventTest : public ScriptingTest {};

TEST_F(BlockingEventTest, QueuedEventsRunInTurnAndEachChainResumesAfterItsOwnChildren) {
    auto screen = rt::make<HeldScreen>();
    auto first = handler(
        "<e><blockingEvent><script>log('A in')</script><closeWindows/><script>log('A out')</script></blockingEvent>"
        "<script>log('A resumed')</script></e>",
        rt::Dynamic(screen));
    auto second =
        handler("<e><blockingEvent><script>log('B in')</script></blockingEvent><script>log('B resumed')</script></e>",
                rt::Dynamic(screen));
    // A starts at once and stops inside closeWindows. B then finds the queue occupied, so its
    // script has not logged anything, while the queue counts both the running A and the waiting B.
    first->start();
    second->start();
    EXPECT_EQ(log, (Log{"A in"}));
    EXPECT_EQ(screen->blockingEvents->length(), 2);

    screen->letClose();
    // A's end starts B, which runs through at once; then A's own chain goes on.
    EXPECT_EQ(log, (Log{"A in", "A out", "B in", "B resumed", "complete", "A resumed", "complete"}));
    EXPECT_FALSE(screen->hasBlockingEvent());
}

TEST_F(BlockingEventTest, LocalsSetInsideAreTheCallersAndFinishingElsewhereChangesNothing) {
    auto screen = rt::make<HeldScreen>();
    auto caller = handler("<e><blockingEvent><script>inside = 7</script></blockingEvent></e>", rt::Dynamic(screen));
    // The local holds 1 before the start, so reading 7 afterwards shows that the event's script
    // wrote to the caller's own local and not to a private one.
    caller->setLocal(rt::String("inside"), rt::Dynamic(1));
    caller->start();
    EXPECT_EQ(caller->eval(rt::String("inside")).asInt(), 7);

    // An event that is not at the head of the queue leaves the queue alone.
    auto held = handler("<e><blockingEvent><closeWindows/></blockingEvent></e>", rt::Dynamic(screen));
    held->start();
    auto stray =
        rt::make<BlockingEvent>(rt::Dynamic(screen), rt::make<quonda::XmlPath>(root("<e/>"), rt::String("data/")),
                                rt::Dynamic(), vars, caller->locals);
    // The stray event was never queued, so the held event must stay in place and the length must
    // remain 1.
    screen->finishBlockingEvent(rt::Dynamic(stray));
    EXPECT_EQ(screen->blockingEvents->length(), 1);
    // Compares addresses: the event's handler works on the very locals object it was given, not on
    // an equal copy.
    EXPECT_TRUE(stray->handler->locals.get() == caller->locals.get());
}

TEST_F(BlockingEventTest, OnlyAQueuedEventTellsTheGameThatItWaits) {
    auto campaign = world::BaseInfo::create<world::Campaign>(rt::make<quonda::XmlPath>(
        root("<campaign id='c'><blockingEventQueued><script>log('queued'); keep(event)</script></blockingEventQueued>"
             "</campaign>"),
        rt::String("data/core/")));
    auto game = rt::make<world::GameState>(campaign);
    // The game holds the same map as the fixture, so the campaign's script finds log, and also
    // keep, which is added further down.
    game->vars = vars;
    app->localState = rt::Dynamic(game);
    auto screen = rt::make<HeldScreen>();
    std::vector<rt::Dynamic> kept;
    vars->set(rt::String("keep"), rt::makeFunction([&kept](rt::Args a) {
                  kept.push_back(rt::argOr(a, 0));
                  return rt::Dynamic();
              }));
    handler("<e><blockingEvent><closeWindows/></blockingEvent></e>", rt::Dynamic(screen))->start();
    // The first event finds an empty queue and starts without waiting, so nothing is announced.
    EXPECT_TRUE(log.empty());
    handler("<e><blockingEvent><script>log('second')</script></blockingEvent></e>", rt::Dynamic(screen))->start();
    EXPECT_EQ(log, (Log{"queued"}));
    ASSERT_EQ(kept.size(), 1u);
    // Index 0 is the event still running and index 1 the one waiting, so the script's event
    // variable must be that queued object itself.
    EXPECT_EQ(kept[0].asObject(), screen->blockingEvents->items.at(1).asObject());
    screen->letClose();
    EXPECT_EQ(log, (Log{"queued", "second", "complete", "complete"}));
}

// A script may queue its own event on the screen: one that has to wait is announced to the
// game all the same.
TEST_F(BlockingEventTest, AnEventQueuedByAScriptAlsoTellsTheGameThatItWaits) {
    auto campaign = world::BaseInfo::create<world::Campaign>(rt::make<quonda::XmlPath>(
        root("<campaign id='c'><blockingEventQueued><script>log('queued')</script></blockingEventQueued></campaign>"),
        rt::String("data/core/")));
    auto game = rt::make<world::GameState>(campaign);
    game->vars = vars;
    app->localState = rt::Dynamic(game);
    auto screen = rt::make<HeldScreen>();
    auto event = [&](const char* xml) {
        return rt::Dynamic(rt::make<BlockingEvent>(rt::Dynamic(screen),
                                                   rt::make<quonda::XmlPath>(root(xml), rt::String("data/")),
                                                   rt::Dynamic(), vars, rt::make<script::Locals>()));
    };
    // Goes through the member's name, as a script call would, instead of through a blockingEvent
    // node. No fixture handler is involved, which is why the final log has no "complete".
    auto queue = [&](const rt::Dynamic& e) { rt::callMethod(rt::Dynamic(screen), "addBlockingEvent", rt::Args(&e, 1)); };
    queue(event("<e><closeWindows/></e>"));
    EXPECT_TRUE(log.empty());
    queue(event("<e><script>log('second')</script></e>"));
    EXPECT_EQ(log, (Log{"queued"}));
    screen->letClose();
    EXPECT_EQ(log, (Log{"queued", "second"}));
}

}  // namespace
}  // namespace game::scripting
