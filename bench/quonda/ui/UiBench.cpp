// The UI's hot paths over the fake platform: pointer moves over many buttons, the focus
// handler's neighbour search, a long scrolling list (wheel steps, list switches, height
// changes, filling), static buttons all listening to the pointer, and bound progress bars
// following their values. Allocation counts are per iteration (the whole program's
// operator new). Targets are in each benchmark's comment.
#include <benchmark/benchmark.h>

#include <vector>

#include "UiBenchWorld.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/DefaultProgressBarFactory.h"
#include "quonda/ui/ListItemRenderer.h"
#include "quonda/ui/MutableProgressBar.h"
#include "quonda/ui/StaticButton.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ListGrid.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "support/AllocationCount.h"

namespace uibench {
namespace {

int64_t allocationsNow() {
    return benchsupport::allocations.load(std::memory_order_relaxed);
}

// Reports the allocations made between two counts, per iteration.
void reportAllocations(benchmark::State& state, int64_t before) {
    state.counters["allocs/iter"] =
        static_cast<double>(allocationsNow() - before) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// A modal window over the whole region holding count buttons of 30 x 16, 40 to a row.
rt::Ref<ui::ClickableWindow> windowOfButtons(UiWorld& world, int count) {
    auto w = rt::make<ui::ClickableWindow>(world.region, rt::make<renderer::Point2D>(1280, 720), nullptr, true, false,
                                           false, 0, 0);
    w->mouse = true;
    for (int i = 0; i < count; ++i) {
        w->addClickable(rt::make<ui::Button>((i % 40) * 32, (i / 40) * 18, 30, 16, world.buttons, nullptr,
                                             rt::Dynamic()));
    }
    world.app->root->addChild(w.get());
    return w;
}

// One pointer move over a window of 1,000 buttons. Target: 0.2 ms, no allocation. Within
// one button (arg 0) the selection stays; hopping between two (arg 1) moves it each time.
void pointerMoveOverButtons(benchmark::State& state) {
    UiWorld world;
    auto w = windowOfButtons(world, 1000);
    auto move = UiWorld::pointerEvent(ui::TouchAdapter::MOVE);
    const bool hop = state.range(0) != 0;
    world.pointer(*move, 5, 5);
    world.pointer(*move, 37, 5);
    int i = 0;
    const int64_t before = allocationsNow();
    for (auto _ : state) {
        const double x = hop ? ((++i & 1) ? 5 : 37) : 5 + (++i & 1);
        world.pointer(*move, x, 5);
    }
    reportAllocations(state, before);
    w->remove();
}
BENCHMARK(pointerMoveOverButtons)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The focus handler's neighbour search among 1,000 elements. Target: 0.3 ms.
void adjacentAmongAThousand(benchmark::State& state) {
    UiWorld world;
    auto list = rt::make<ui::ClickableList>();
    std::vector<rt::Ref<ui::Clickable>> all;
    for (int i = 0; i < 1000; ++i) {
        auto c = rt::make<ui::Clickable>(nullptr, 30, 16);
        c->set_x((i % 40) * 32);
        c->set_y((i / 40) * 18);
        world.app->root->addChild(c.get());
        list->add(c);
        all.push_back(c);
    }
    const rt::Ref<ui::Clickable>& from = all[500];
    int i = 0;
    for (auto _ : state) {
        const int d = ++i & 3;
        benchmark::DoNotOptimize(list->getAdjacent(from, d == 0 ? 1 : d == 1 ? -1 : 0, d == 2 ? 1 : d == 3 ? -1 : 0));
    }
    world.app->root->removeAll(0);
}
BENCHMARK(adjacentAmongAThousand)->Unit(benchmark::kMicrosecond);

// Rows 20 high of 200 x 20 clickables.
class Rows : public rt::RefObj, public ui::ListItemRenderer {
public:
    rt::Dynamic create(const rt::Dynamic&, double x, double y) override {
        auto c = rt::make<ui::Clickable>(nullptr, 200, 20);
        c->set_x(x);
        c->set_y(y);
        return rt::Dynamic(c);
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return 200; }
    double getHeight(const rt::Dynamic&) override { return 20; }
};

struct LongList {
    explicit LongList(UiWorld& world, int rows = 10000) {
        renderer = rt::make<Rows>();
        skin = rt::make<ui::scroll::DefaultScrollUI>();
        list = rt::make<ui::scroll::ScrollList>(world.region, rt::make<ui::ClickableList>(),
                                                quonda::display::InterfaceRef<ui::ListItemRenderer>(renderer.get()),
                                                20, 1, quonda::display::InterfaceRef<ui::scroll::ScrollUI>(skin.get()));
        list->mouse = true;
        world.app->root->addChild(list.get());
        for (int i = 0; i < rows; ++i) list->addItem(rt::Dynamic(i));
    }
    rt::Ref<Rows> renderer;
    rt::Ref<ui::scroll::DefaultScrollUI> skin;
    rt::Ref<ui::scroll::ScrollList> list;
};

// A frame with one wheel step on a list of 10,000 rows, 20 in view. Target: 0.3 ms, the
// step allocation-free.
void wheelStepFrameOnALongList(benchmark::State& state) {
    UiWorld world;
    LongList l(world);
    auto wheel = UiWorld::pointerEvent(ui::TouchAdapter::WHEEL, 1);
    l.list->updateScroll(100000);
    int i = 0;
    const int64_t before = allocationsNow();
    for (auto _ : state) {
        wheel->id = (++i & 1) ? 1 : -1;
        world.pointer(*wheel, 50, 50);
        world.frame();
    }
    reportAllocations(state, before);
    l.list->remove();
}
BENCHMARK(wheelStepFrameOnALongList)->Unit(benchmark::kMicrosecond);

// Switching a list of 10,000 rows to another grid of as many and back. Target: 2 ms.
void switchBetweenLongGrids(benchmark::State& state) {
    UiWorld world;
    LongList l(world);
    rt::Ref<ui::scroll::ListGrid> first = l.list->list;
    auto second = rt::make<ui::scroll::ListGrid>(200, l.list->viewportHeight, l.list.get(), rt::Dynamic(l.list),
                                                 rt::make<ui::ClickableList>());
    for (int i = 0; i < 10000; ++i)
        second->addItem(quonda::display::InterfaceRef<ui::ListItemRenderer>(l.renderer.get()), rt::Dynamic(i), 1);
    int i = 0;
    for (auto _ : state) l.list->switchList((++i & 1) ? second : first);
    l.list->remove();
}
BENCHMARK(switchBetweenLongGrids)->Unit(benchmark::kMicrosecond);

// A new viewport height for a list of 10,000 rows. Target: 2 ms.
void setHeightOfALongList(benchmark::State& state) {
    UiWorld world;
    LongList l(world);
    int i = 0;
    for (auto _ : state) l.list->setHeight((++i & 1) ? 420 : 400);
    l.list->remove();
}
BENCHMARK(setHeightOfALongList)->Unit(benchmark::kMicrosecond);

// Filling a list with 10,000 rows. Target: 50 ms.
void fillALongList(benchmark::State& state) {
    UiWorld world;
    for (auto _ : state) {
        LongList l(world);
        state.PauseTiming();
        l.list->remove();
        l.list = nullptr;
        rt::Collector::collect();
        state.ResumeTiming();
    }
}
BENCHMARK(fillALongList)->Unit(benchmark::kMillisecond);

// One pointer move with 500 static buttons on the stage, each listening to the pointer.
// Target: 0.25 ms.
void pointerMoveWithStaticButtons(benchmark::State& state) {
    UiWorld world;
    std::vector<rt::Ref<ui::StaticButton>> all;
    for (int i = 0; i < 500; ++i) {
        auto b = rt::make<ui::StaticButton>(rt::Ref<controls::IControls>(world.region->controls), (i % 25) * 50,
                                            (i / 25) * 20, 48, 18, world.buttons, nullptr);
        b->mouse = true;
        world.app->root->addChild(b.get());
        all.push_back(b);
    }
    auto move = UiWorld::pointerEvent(ui::TouchAdapter::MOVE);
    int i = 0;
    const int64_t before = allocationsNow();
    for (auto _ : state) world.pointer(*move, (++i & 1) ? 10 : 60, 5);
    reportAllocations(state, before);
    world.app->root->removeAll(0);
}
BENCHMARK(pointerMoveWithStaticButtons)->Unit(benchmark::kMicrosecond);

// A frame after the values of 200 bound progress bars all changed. Target: 1 ms, no new
// drawable (the objects alive after the frame are counted against those before).
void framesOfBoundProgressBars(benchmark::State& state) {
    UiWorld world;
    const rt::Dynamic solid(rt::make<ui::SolidDrawableFactory>(0xff30a050));
    const rt::Dynamic skin(rt::make<ui::DefaultProgressBarFactory>(solid, solid));
    auto max = rt::make<common::mutable_::Mutable>();
    max->set(rt::Dynamic(100));
    std::vector<rt::Ref<common::mutable_::Mutable>> values;
    for (int i = 0; i < 200; ++i) {
        auto v = rt::make<common::mutable_::Mutable>();
        v->set(rt::Dynamic(i % 100));
        auto bar = rt::make<ui::MutableProgressBar>(100, 8, skin, 0xffffff, v, max, false);
        bar->set_x((i % 10) * 110);
        bar->set_y((i / 10) * 10);
        world.app->root->addChild(bar.get());
        values.push_back(v);
    }
    world.frame();
    int step = 0;
    const int64_t liveBefore = rt::RefObj::liveCount();
    for (auto _ : state) {
        ++step;
        for (size_t i = 0; i < values.size(); ++i) values[i]->set(rt::Dynamic(static_cast<int32_t>((i + step) % 100)));
        world.frame();
    }
    state.counters["objects made"] = static_cast<double>(rt::RefObj::liveCount() - liveBefore);
    world.app->root->removeAll(0);
}
BENCHMARK(framesOfBoundProgressBars)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace uibench
