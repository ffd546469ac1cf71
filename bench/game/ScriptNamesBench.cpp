// A full map of script variables as every event handler and console line gets one: the
// engine's names, the application base's and the game root's. The game asks for at least
// 10,000 maps a second.

#include <benchmark/benchmark.h>

#include "game/Main.h"
#include "game/Registration.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"

namespace {

void fullVariableMaps(benchmark::State& state) {
    game::registerAllClasses();
    quonda::eventscript::EventHandler::additionalVars = rt::makeFunction(
        [](rt::Args a) {
            const auto vars = rt::argOr(a, 0).asRef<rt::StringMap>();
            quonda::adv::AdvApp::addBaseVars(vars);
            game::Main::addGameVars(vars);
            return rt::Dynamic();
        },
        1);
    for (auto _ : state) {
        rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
        benchmark::DoNotOptimize(vars.get());
    }
    state.SetItemsProcessed(state.iterations());
    quonda::eventscript::EventHandler::additionalVars = rt::Dynamic();
}
BENCHMARK(fullVariableMaps);

// The game root's own share: its names set into an empty map.
void gameNamesOnly(benchmark::State& state) {
    game::registerAllClasses();
    for (auto _ : state) {
        auto vars = rt::make<rt::StringMap>();
        game::Main::addGameVars(vars);
        benchmark::DoNotOptimize(vars.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(gameNamesOnly);

}  // namespace
