// A save record as a slot holds it: the version, the campaign id, the game state's head and
// its tail (plain or one zlib block), through the game root's loader. Whatever it holds,
// loading never crashes, hangs or grows without bound; a save that loads writes bytes that
// load again and write the same bytes.

#include "FuzzTarget.h"
#include "FuzzWorld.h"
#include "game/Main.h"
#include "quonda/common/Bytes.h"
#include "runtime/Collector.h"
#include "world/state/GameState.h"

namespace {

using quonda::common::Bytes;

// The save of a loaded state, or null when it could not be written.
rt::Ref<Bytes> resave(const rt::Ref<world::GameState>& state) {
    try {
        return game::Main::makeSave(state);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

QUONDA_FUZZ_TARGET(save) {
    quonda::fuzz::setUpEngine();
    {
        quonda::fuzz::FuzzWorld world;
        // A bomb of a tail is refused well before the fuzzer's memory limit.
        world::GameState::maxTailBytes = size_t(4) << 20;
        auto input = rt::make<Bytes>(std::vector<uint8_t>(data, data + size));
        rt::Ref<world::GameState> state = game::Main::loadState(input, true);
        if (state) {
            rt::Ref<Bytes> first = resave(state);
            if (!first) quonda::fuzz::invariantBroken("save", "a loaded game cannot be saved");
            rt::Ref<world::GameState> again = game::Main::loadState(first, true);
            if (!again) quonda::fuzz::invariantBroken("save", "a written save does not load");
            rt::Ref<Bytes> second = resave(again);
            if (!second || second->data != first->data)
                quonda::fuzz::invariantBroken("save", "save bytes changed through a load and save");
        }
        // The list of saves reads heads only.
        game::Main::loadState(input, false);
    }
    world::GameState::maxTailBytes = size_t(256) << 20;
    rt::Collector::collect();
}
