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

}  // namespace
