// The game-level runner against the engine's on the engine's own nodes: 100,000 `set`
// nodes (a repeat of 1,000 passes over 100 of them). Target: the adventure handler takes at
// most 1.1 times the engine handler's time.

#include <benchmark/benchmark.h>

#include <string>

#include "game/Registration.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvEventHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/StringMap.h"

namespace {

rt::Ref<quonda::eventscript::XmlPath> setNodes() {
    std::string text = "<e><repeat count='1000'>";
    for (int i = 0; i < 100; ++i) text += "<set x='" + std::to_string(i) + "'/>";
    text += "</repeat></e>";
    return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                                  rt::String("bench/"));
}

template <class Handler>
void hundredThousandSetNodes(benchmark::State& state) {
    game::registerAllClasses();
    const rt::Ref<quonda::eventscript::XmlPath> root = setNodes();
    const rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
    for (auto _ : state) {
        rt::Ref<quonda::eventscript::EventHandler> h;
        if constexpr (std::is_same_v<Handler, quonda::adv::AdvEventHandler>)
            h = rt::make<Handler>(rt::Dynamic(), root->elements(), rt::Dynamic(), rt::Dynamic(), vars);
        else
            h = rt::make<Handler>(root->elements(), rt::Dynamic(), vars);
        h->start();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(hundredThousandSetNodes<quonda::eventscript::EventHandler>)->Unit(benchmark::kMillisecond);
BENCHMARK(hundredThousandSetNodes<quonda::adv::AdvEventHandler>)->Unit(benchmark::kMillisecond);

}  // namespace
