#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/Registration.h"
#include "quonda/data/ModHandler.h"
#include "runtime/AnonObj.h"
#include "runtime/String.h"
#include "runtime/StringMap.h"

namespace {

// A mod that defines n ids and then redefines the last one n times: each redefinition finds
// the slot of the value it replaces. The time per redefinition stays flat as n grows.
void redefineOneIdOfALongList(benchmark::State& state) {
    game::registerAllClasses();
    const int n = static_cast<int>(state.range(0));
    std::vector<rt::String> ids;
    for (int i = 0; i < n; ++i) ids.emplace_back("id" + std::to_string(i));
    const rt::String type("bench");
    for (auto _ : state) {
        quonda::data::ModHandler::data = nullptr;
        quonda::data::ModHandler::dataOrdered = nullptr;
        for (const rt::String& id : ids)
            quonda::data::ModHandler::setData(type, id, rt::Dynamic(rt::make<rt::AnonObj>()));
        for (int k = 0; k < n; ++k)
            quonda::data::ModHandler::setData(type, ids.back(), rt::Dynamic(rt::make<rt::AnonObj>()));
    }
    state.counters["redefinitions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
    quonda::data::ModHandler::data = nullptr;
    quonda::data::ModHandler::dataOrdered = nullptr;
}
BENCHMARK(redefineOneIdOfALongList)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
