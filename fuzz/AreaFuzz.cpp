// An area's save record (UInt24 length, then chunks with their ground words, objects, loose
// items and timers) of any save version, read into the defined area "start": no record
// crashes the reader or grows without bound, and an area that loads saves bytes that load
// again and save the same bytes.

#include "FuzzTarget.h"
#include "FuzzWorld.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/IntMap.h"
#include "world/area/Area.h"
#include "world/state/GameState.h"

namespace {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;

// Saved materials keep their registry index.
rt::Ref<rt::IntMap> sameMaterials() {
    auto map = rt::make<rt::IntMap>();
    for (int32_t i = 0; i < quonda::voxels::world::Materials::get_materials()->length(); ++i)
        map->set(i, rt::Dynamic(i));
    return map;
}

// The area the record loads into, or null when the reader dropped it.
rt::Ref<world::Area> loadArea(const rt::Ref<world::GameState>& state, BytesInput* in, int32_t version) {
    rt::Ref<world::Area> got;
    const rt::Dynamic keep = rt::makeFunction([&got](rt::Args a) {
        got = rt::Ref<world::Area>(rt::argOr(a, 0).as<world::Area>());
        return rt::Dynamic();
    });
    try {
        world::Area::load(state, rt::String("start"), in, version, sameMaterials(), keep);
    } catch (...) {
        return nullptr;  // the record's frame was cut short: refused
    }
    return got;
}

std::vector<uint8_t> savedArea(const rt::Ref<world::Area>& area) {
    auto out = rt::make<BytesOutput>();
    world::Area::save(area.get(), out.get());
    return out->getBytes();
}

}  // namespace

QUONDA_FUZZ_TARGET(area) {
    quonda::fuzz::setUpEngine();
    if (size == 0) return;
    {
        quonda::fuzz::FuzzWorld world;
        const rt::Ref<world::GameState> state = world.newState();
        const int32_t version = 4 + data[0] % 11;
        auto in = rt::make<BytesInput>(std::vector<uint8_t>(data + 1, data + size));
        if (rt::Ref<world::Area> area = loadArea(state, in.get(), version)) {
            const std::vector<uint8_t> first = savedArea(area);
            auto again = rt::make<BytesInput>(first);
            rt::Ref<world::Area> reread = loadArea(state, again.get(), world::GameState::VERSION);
            if (!reread) quonda::fuzz::invariantBroken("area", "a saved area does not load");
            if (savedArea(reread) != first)
                quonda::fuzz::invariantBroken("area", "area bytes changed through a load and save");
        }
    }
    rt::Collector::collect();
}
