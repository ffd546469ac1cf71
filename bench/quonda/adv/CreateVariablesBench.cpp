#include <benchmark/benchmark.h>

#include "game/Registration.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/StringMap.h"

namespace {

// Every event handler made without a map, every procedure run and every console line make
// a fresh map of globals: the engine's names, the data loader's and the application base's.
// Target: at least 20,000 maps a second.
void createVariablesWithApplicationNames(benchmark::State& state) {
    game::registerAllClasses();
    auto app = rt::make<quonda::adv::AdvApp>();
    size_t names = 0;
    for (auto _ : state) {
        rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
        names = vars->size();
        benchmark::DoNotOptimize(vars.get());
    }
    state.counters["maps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["names"] = static_cast<double>(names);
    quonda::app::Application::setInstance(nullptr);
    quonda::eventscript::EventHandler::additionalVars = rt::Dynamic();
}
BENCHMARK(createVariablesWithApplicationNames);

}  // namespace
