#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Register.h"
#include "quonda/common/Storage.h"
#include "quonda/event/Register.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"

using quonda::common::Bytes;
using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::common::Storage;

namespace {

constexpr int kRecords = 10000;

// One saved object's record: ten entries of the common kinds, one of them a nested record
// of three entries, as items and world objects keep them.
rt::Ref<Storage> makeRecord(int32_t i) {
    auto r = rt::make<Storage>();
    r->get("id")->setInt(rt::Dynamic(i));
    r->get("hp")->setFloat(rt::Dynamic(12.5));
    r->get("x")->setDouble(rt::Dynamic(i * 0.25));
    r->get("name")->setString(rt::Dynamic("wooden_sword"));
    r->get("equipped")->setBool(rt::Dynamic((i & 1) != 0));
    r->get("seed")->setBytes(rt::Dynamic(rt::make<Bytes>(std::vector<uint8_t>(8, static_cast<uint8_t>(i)))));
    r->get("slots")->setArray(
        1, rt::Dynamic(rt::makeArray({rt::Dynamic(i), rt::Dynamic(2), rt::Dynamic(3), rt::Dynamic(4)})));
    r->get("tags")->setArray(3, rt::Dynamic(rt::makeArray({rt::Dynamic("sharp"), rt::Dynamic("old")})));
    r->get("count")->setInt(rt::Dynamic(1));
    auto nested = r->get("enchant")->setObject();
    nested->get("level")->setInt(rt::Dynamic(3));
    nested->get("kind")->setString(rt::Dynamic("fire"));
    nested->get("active")->setBool(rt::Dynamic(true));
    return r;
}

void setUp() {
    quonda::event::registerClasses();
    quonda::common::registerClasses();
}

std::vector<uint8_t> writeAll(const std::vector<rt::Ref<Storage>>& records) {
    auto out = rt::make<BytesOutput>();
    for (const auto& r : records) r->write(out.get());
    return out->getBytes();
}

}  // namespace

// Writes 10,000 records one after the other into one output, as a save does.
static void BM_StorageWrite10k(benchmark::State& state) {
    setUp();
    std::vector<rt::Ref<Storage>> records;
    for (int32_t i = 0; i < kRecords; ++i) records.push_back(makeRecord(i));
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = rt::make<BytesOutput>();
        for (const auto& r : records) r->write(out.get());
        bytes = out->getBytes().size();
        benchmark::DoNotOptimize(out->getBytes().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kRecords);
    records.clear();
    rt::Collector::collect();
}
BENCHMARK(BM_StorageWrite10k)->Unit(benchmark::kMillisecond);

// Reads the same 10,000 records back into new records, as loading a save does.
static void BM_StorageRead10k(benchmark::State& state) {
    setUp();
    std::vector<uint8_t> bytes;
    {
        std::vector<rt::Ref<Storage>> records;
        for (int32_t i = 0; i < kRecords; ++i) records.push_back(makeRecord(i));
        bytes = writeAll(records);
    }
    rt::Collector::collect();
    for (auto _ : state) {
        // The input is made outside the timing: copying it is the file read's cost, and
        // its large allocation would bill the previous round's frees to this one.
        state.PauseTiming();
        auto in = rt::make<BytesInput>(bytes);
        std::vector<rt::Ref<Storage>> records;
        records.reserve(kRecords);
        state.ResumeTiming();
        for (int32_t i = 0; i < kRecords; ++i) {
            records.push_back(rt::make<Storage>());
            records.back()->read(in.get());
        }
        benchmark::DoNotOptimize(records.data());
        state.PauseTiming();
        records.clear();
        in = nullptr;  // its large free would consolidate the heap inside the timing
        rt::Collector::collect();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_StorageRead10k)->Unit(benchmark::kMillisecond);
