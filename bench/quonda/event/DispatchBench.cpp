#include <benchmark/benchmark.h>

#include "quonda/event/Event.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/Function.h"

namespace {

using quonda::event::Event;
using quonda::event::EventDispatcher;

class Counter : public rt::RefObj {
public:
    int64_t calls = 0;
    void onEvent(Event*) { ++calls; }
};

// dispatchEvent on a dispatcher with `listeners` bound-method listeners of the event's type.
void BM_DispatchEvent(benchmark::State& state) {
    auto d = rt::make<EventDispatcher>();
    auto counter = rt::make<Counter>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        // Distinct objects: the same method of one object would register only once.
        auto c = i == 0 ? counter : rt::make<Counter>();
        d->addEventListener("update", rt::bindMethod(c, &Counter::onEvent), i % 3);
    }
    auto e = rt::make<Event>(rt::String("update"));
    for (auto _ : state) benchmark::DoNotOptimize(d->dispatchEvent(e.get()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchEvent)->Arg(0)->Arg(1)->Arg(10);

// A dispatcher that listens to other types only still looks the type up.
void BM_DispatchEventOtherTypesOnly(benchmark::State& state) {
    auto d = rt::make<EventDispatcher>();
    auto c = rt::make<Counter>();
    d->addEventListener("enterFrame", rt::bindMethod(c, &Counter::onEvent));
    d->addEventListener("resize", rt::bindMethod(c, &Counter::onEvent));
    auto e = rt::make<Event>(rt::String("update"));
    for (auto _ : state) benchmark::DoNotOptimize(d->dispatchEvent(e.get()));
}
BENCHMARK(BM_DispatchEventOtherTypesOnly);

// Listeners that add and remove a listener of the type being dispatched: the cost of the
// one pending copy per dispatch and its merge at the end.
class Changer : public rt::RefObj {
public:
    EventDispatcher* d = nullptr;
    rt::Dynamic extra;
    void onEvent(Event*) {
        d->addEventListener("update", extra, -1);
        d->removeEventListener("update", extra);
    }
};

void BM_DispatchChangingItsList(benchmark::State& state) {
    auto d = rt::make<EventDispatcher>();
    auto changer = rt::make<Changer>();
    auto extra = rt::make<Counter>();
    changer->d = d.get();
    changer->extra = rt::bindMethod(extra, &Counter::onEvent);
    d->addEventListener("update", rt::bindMethod(changer, &Changer::onEvent), 1);
    for (int i = 1; i < state.range(0); ++i)
        d->addEventListener("update", rt::bindMethod(rt::make<Counter>(), &Counter::onEvent));
    auto e = rt::make<Event>(rt::String("update"));
    for (auto _ : state) benchmark::DoNotOptimize(d->dispatchEvent(e.get()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchChangingItsList)->Arg(1)->Arg(10);

// A listener that dispatches its own type once more on the same dispatcher.
class Redispatcher : public rt::RefObj {
public:
    EventDispatcher* d = nullptr;
    bool inner = false;
    void onEvent(Event* e) {
        if (inner) return;
        inner = true;
        d->dispatchEvent(e);
        inner = false;
    }
};

void BM_NestedDispatch(benchmark::State& state) {
    auto d = rt::make<EventDispatcher>();
    auto r = rt::make<Redispatcher>();
    r->d = d.get();
    d->addEventListener("update", rt::bindMethod(r, &Redispatcher::onEvent), 1);
    for (int i = 1; i < state.range(0); ++i)
        d->addEventListener("update", rt::bindMethod(rt::make<Counter>(), &Counter::onEvent));
    auto e = rt::make<Event>(rt::String("update"));
    for (auto _ : state) benchmark::DoNotOptimize(d->dispatchEvent(e.get()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NestedDispatch)->Arg(1)->Arg(10);

}  // namespace
