// Object records (id, kind, UInt16 length and the object's own layers: object, character,
// player) of any save version, read until the end mark: no record crashes the reader or
// grows without bound, and every object that loads saves bytes that load again and save the
// same bytes.

#include "FuzzTarget.h"
#include "FuzzWorld.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "world/objects/BaseObject.h"
#include "world/state/GameState.h"

namespace {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;

// The objects the records hold, in order, until the end mark or the end of the input.
std::vector<rt::Ref<world::BaseObject>> loadObjects(const rt::Ref<world::GameState>& state, BytesInput* in,
                                                    int32_t version) {
    std::vector<rt::Ref<world::BaseObject>> got;
    const rt::Dynamic add = rt::makeFunction([&got](rt::Args a) {
        got.emplace_back(rt::argOr(a, 0).as<world::BaseObject>());
        return rt::Dynamic();
    });
    try {
        while (world::BaseObject::load(state, in, version, add)) {
        }
    } catch (...) {
        // A frame cut short ends the list; the objects before it stand.
    }
    return got;
}

std::vector<uint8_t> savedObject(const rt::Ref<world::BaseObject>& o) {
    auto out = rt::make<BytesOutput>();
    world::BaseObject::save(o, out.get());
    return out->getBytes();
}

}  // namespace

QUONDA_FUZZ_TARGET(objects) {
    quonda::fuzz::setUpEngine();
    if (size == 0) return;
    {
        quonda::fuzz::FuzzWorld world;
        const rt::Ref<world::GameState> state = world.newState();
        const int32_t version = 4 + data[0] % 11;
        auto in = rt::make<BytesInput>(std::vector<uint8_t>(data + 1, data + size));
        for (const rt::Ref<world::BaseObject>& o : loadObjects(state, in.get(), version)) {
            if (!o) continue;
            const std::vector<uint8_t> first = savedObject(o);
            if (first.empty()) continue;  // too large for its frame: not saved
            auto again = rt::make<BytesInput>(first);
            const auto reread = loadObjects(state, again.get(), world::GameState::VERSION);
            if (reread.size() != 1 || !reread[0])
                quonda::fuzz::invariantBroken("objects", "a saved object does not load");
            if (savedObject(reread[0]) != first)
                quonda::fuzz::invariantBroken("objects", "object bytes changed through a load and save");
        }
    }
    rt::Collector::collect();
}
