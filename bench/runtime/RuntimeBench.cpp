/*
 * Times the basic costs of the runtime's object model: reaching members by name, copying a Dynamic
 * that holds an object, a string or a number, and collecting cycles. One small reflected class
 * serves as the subject throughout, and its reference to its own kind lets the collector runs link
 * objects into rings or a chain. Setup stays outside the timed loops or between PauseTiming and
 * ResumeTiming, and results go through DoNotOptimize so the compiler cannot drop the work.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

using namespace rt;

namespace quonda_bench {

class Target : public RefObj {
    RT_CLASS(Target)
public:
    double x = 1.5;
    int32_t count = 3;
    Ref<Target> other;
    double add(double a, double b) { return a + b + x; }
};

// The benchmarks look members up by the strings given here, so "count" and "add" must stay in step
// with the calls below.
void Target::reflect(ClassBuilder<Target>& c) {
    c.name("com.brellwick.quonda.bench.Target")
        .field("x", &Target::x)
        .field("count", &Target::count)
        .field("other", &Target::other)
        .method("add", &Target::add);
}

}  // namespace quonda_bench

namespace {

using quonda_bench::Target;

void BM_ReadMemberByName(benchmark::State& state) {
    registerClass<Target>();
    Dynamic o(make<Target>());
    for (auto _ : state) {
        Dynamic v = readMember(o, "count", true);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ReadMemberByName);

void BM_CallMethodByNameTwoArgs(benchmark::State& state) {
    registerClass<Target>();
    Dynamic o(make<Target>());
    Dynamic name("add");
    // An integer and a float, passed to a method that takes two doubles; with x at 1.5 the call
    // yields 2 + 3.5 + 1.5 = 7.
    Dynamic args[2] = {Dynamic(2), Dynamic(3.5)};
    for (auto _ : state) {
        Dynamic v = callFunction(o, name, Args(args, 2));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_CallMethodByNameTwoArgs);

void BM_DynamicCopyObject(benchmark::State& state) {
    Dynamic o(make<Target>());
    for (auto _ : state) {
        // Each iteration both makes and destroys the copy, so the time covers the pair.
        Dynamic copy = o;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DynamicCopyObject);

void BM_DynamicCopyString(benchmark::State& state) {
    Dynamic s("some text");
    for (auto _ : state) {
        Dynamic copy = s;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DynamicCopyString);

void BM_DynamicCopyNumber(benchmark::State& state) {
    Dynamic n(2.5);
    for (auto _ : state) {
        Dynamic copy = n;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DynamicCopyNumber);

// 100,000 objects in rings of ten, all unreachable: one collection frees them all.
void BM_CollectCycles100k(benchmark::State& state) {
    registerClass<Target>();
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::vector<Ref<Target>> ring;
            for (int i = 0; i < 100000; ++i) {
                ring.push_back(make<Target>());
                if (ring.size() == 10) {
                    // The modulo closes the ring: object 9 points back to object 0.
                    for (size_t k = 0; k < 10; ++k) ring[k]->other = ring[(k + 1) % 10];
                    // Drops the outside references; the links inside the ring still hold its
                    // objects, which leaves them to the collector. As 100,000 divides by ten, no
                    // partial ring remains at the end.
                    ring.clear();
                }
            }
        }
        state.ResumeTiming();
        size_t freed = Collector::collect();
        benchmark::DoNotOptimize(freed);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CollectCycles100k)->Unit(benchmark::kMillisecond);

// 100,000 live objects held from native code, reachable from the candidates: the collection
// examines them all and frees nothing.
void BM_CollectLive100k(benchmark::State& state) {
    registerClass<Target>();
    std::vector<Ref<Target>> held;
    for (int i = 0; i < 100000; ++i) held.push_back(make<Target>());
    // Writing i + 1 < size stops before the last object, whose other stays null: a chain of 99,999
    // links without a cycle.
    for (size_t i = 0; i + 1 < held.size(); ++i) held[i]->other = held[i + 1];
    for (auto _ : state) {
        state.PauseTiming();
        // Repeated before each collection and left untimed, so every measured pass starts with the
        // same candidates.
        for (auto& h : held) {
            Ref<Target> extra = h;  // dropping it makes h a candidate
        }
        state.ResumeTiming();
        size_t freed = Collector::collect();
        benchmark::DoNotOptimize(freed);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CollectLive100k)->Unit(benchmark::kMillisecond);

}  // namespace
