// The area's save record: a UInt24 length and a body of chunks with their ground words,
// objects, loose items and timers; read back from save versions 4 to 14.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/area/AreaItems.h"
#include "world/objects/BaseObject.h"
#include "world/state/GameFlags.h"
#include "world/state/GameState.h"
#include "world/ground/GroundEvent.h"
#include "world/ground/GroundWord.h"
#include "world/items/Item.h"
#include "world/items/ItemParticle.h"
#include "world/state/Timer.h"

namespace world {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::voxels::world::Chunk;

namespace {

constexpr int32_t kEnd = 0xFFFF;
// The first save versions with ground words per chunk, a depth field, timers, no clock.
constexpr int32_t kChunkGround = 6;
constexpr int32_t kGridDepth = 5;
constexpr int32_t kTimers = 8;
constexpr int32_t kNoClock = 14;
// Position, material block and ground words of one chunk.
constexpr size_t kChunkEntryBytes = 3 * 2 + 2 * size_t(Chunk::CELLS) * 2;
constexpr size_t kOtherPartsRoom = 64 * 1024;

void recordText(BytesOutput* out, const rt::String& s) {
    out->writeUInt16(int32_t(s.size()));
    out->writeString(s.view());
}

// Whether the 16 words from words on are all 0.
bool sixteenZero(const uint16_t* words) {
    uint64_t w[4];
    std::memcpy(w, words, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) == 0;
}

bool itemCollides(const ItemParticle& p) {
    return p.body && p.body->getNumShapes() > 0 && p.body->getShape(0)->getCollisionMask() != 0;
}

}  // namespace

void Area::write(BytesOutput* out) {
    rt::checkNotNull(out);
    size_t chunks = 0;
    for (const rt::Dynamic& v : chunks_->array->items) chunks += v.as<Chunk>() ? 1 : 0;
    // The chunks, the four list ends and room for the objects, items and timers, so the
    // buffer seldom grows (and copies the chunks) again while they are written.
    out->reserve(chunks * kChunkEntryBytes + 4 * 2 + kOtherPartsRoom);
    for (int32_t i = 0, n = int32_t(chunks_->array->items.size()); i < n; ++i) {
        auto* c = chunks_->array->items[size_t(i)].as<Chunk>();
        if (!c) continue;
        out->writeUInt16(c->x);
        out->writeUInt16(c->y);
        out->writeUInt16(c->z);
        c->write(out);
        out->writeUInt16s(c->flags()->data);
    }
    out->writeUInt16(kEnd);
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(objects ? objects->items : std::vector<rt::Dynamic>())) {
        auto* o = v.as<BaseObject>();
        if (o && o->canSave()) BaseObject::save(rt::Ref<BaseObject>(o), out);
    }
    out->writeUInt16(kEnd);
    // A destroyed list has no items left to write.
    if (items && items->items)
        for (const rt::Dynamic& v : items->items->items) {
            auto* p = v.as<ItemParticle>();
            if (!p || !itemCollides(*p)) continue;
            p->write(out);
        }
    out->writeUInt16(kEnd);
    std::vector<rt::String> ids = timers ? timers->keys() : std::vector<rt::String>();
    std::sort(ids.begin(), ids.end(), [](const rt::String& p, const rt::String& q) { return p.view() < q.view(); });
    for (const rt::String& id : ids) {
        auto* t = timers->get(id).as<Timer>();
        if (!t) continue;
        recordText(out, id);
        out->writeFloat(t->remaining);
    }
    out->writeUInt16(kEnd);
}

void Area::save(Area* area, BytesOutput* out) {
    rt::checkNotNull(area);
    rt::checkNotNull(out);
    // The body goes straight after a placeholder for its length, which is filled in once
    // the body is complete: the chunks are copied once, into the output itself.
    const size_t start = out->size();
    try {
        out->writeUInt24(0);
        area->write(out);
        const size_t n = out->size() - start - 3;
        if (n > size_t(MAX_RECORD_BYTES))
            rt::throwError("Area too large to save: " + (area->info ? area->info->id.str() : std::string()) + " (" +
                           std::to_string(n) + " bytes)");
        out->setUInt24(start, int32_t(n));
    } catch (...) {
        // Nothing of a failed record stays in the output, so the game's save fails whole.
        out->truncate(start);
        throw;
    }
}

void Area::read(BytesInput* in, int32_t version, const rt::Ref<rt::IntMap>& map) {
    rt::checkNotNull(in);
    readChunks(in, version, map);
    if (version < kChunkGround) readOldGround(in, version);
    const rt::Dynamic add = rt::bindMethod(this, &Area::addRead);
    while (BaseObject::load(state, in, version, add)) {
    }
    for (rt::Dynamic v = ItemParticle::read(in, version); !v.isNull(); v = ItemParticle::read(in, version)) {
        auto* p = v.as<ItemParticle>();
        if (!p) continue;
        const Item* item = p->item.get();
        if (!item || !item->get_info() || item->get_count() <= 0) continue;
        items->add(rt::Ref<ItemParticle>(p));
    }
    if (version >= kTimers) readTimers(in);
}

void Area::readChunks(BytesInput* in, int32_t version, const rt::Ref<rt::IntMap>& map) {
    for (int32_t x = in->readUInt16(); x != kEnd; x = in->readUInt16()) {
        const int32_t y = in->readUInt16(), z = in->readUInt16();
        const rt::Dynamic parent(rt::Ref<Area>(this));
        const bool ground = version >= kChunkGround;
        rt::Ref<Chunk> c = ground ? Chunk::readWithGround(in, parent, x, y, z, map.get())
                                  : Chunk::read(in, parent, x, y, z, map.get());
        // A chunk outside the grid is read and dropped: its words change nothing.
        if (!inBounds(x, y, z)) continue;
        setChunk(c.get());
        if (ground) announceGround(*c);
    }
}

// Each word read into a kept chunk is told as a change from 0, as storing it would.
void Area::announceGround(const Chunk& c) {
    // Held: a listener may give the chunk another array.
    const rt::Ref<rt::Uint16Array> words = c.flags();
    static const rt::String kUpdateGround(UPDATE_GROUND);
    for (int32_t i = 0; i < Chunk::CELLS; ++i) {
        // Most words are 0: they are passed over 16 at a time (CELLS is a multiple of 16).
        if (i % 16 == 0 && sixteenZero(words->data.data() + i)) {
            i += 15;
            continue;
        }
        const int32_t w = words->data[size_t(i)];
        if (w == 0) continue;
        const int32_t cx = c.x * 16 + Chunk::getX(i), cy = c.y * 16 + Chunk::getY(i), cz = c.z * 16 + i / 256;
        auto e = rt::make<GroundEvent>(kUpdateGround, cx, cy, cz, 0, w);
        dispatchEvent(e.get());
        if (w & GroundWord::HAS_WATER) updateWater_(cx, cy, cz, 0, w);
    }
}

void Area::readOldGround(BytesInput* in, int32_t version) {
    const int32_t w = in->readUInt16(), h = in->readUInt16();
    const int32_t d = version >= kGridDepth ? in->readUInt16() : 1;
    // A grid without cells holds no words; walking its rows and levels would take time the
    // input does not bound.
    if (w < 1 || h < 1 || d < 1) return;
    // Bounded by the input: each word is two bytes, so a huge grid ends the input early.
    for (int32_t z = 0; z < d; ++z)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t word = in->readUInt16();
                int32_t height = z;
                if (version == 4) height = isBlocking(x, y, 1) >= 0 ? 2 : 1;
                setGround(x, y, height, word);
            }
}

void Area::readTimers(BytesInput* in) {
    for (int32_t n = in->readUInt16(); n != kEnd; n = in->readUInt16()) {
        const rt::String name = in->readString(size_t(n));
        const double value = in->readFloat();
        if (auto* t = timers->get(name).as<Timer>()) t->takeRemaining(value, "the save of area " + info->id.str());
    }
}

void Area::addRead(const rt::Ref<BaseObject>& object) {
    add(object, false);
}

void Area::load(const rt::Ref<GameState>& state, const rt::String& id, BytesInput* in, int32_t version,
                const rt::Ref<rt::IntMap>& map, const rt::Dynamic& onLoaded) {
    rt::checkNotNull(in);
    if (version < kNoClock) {
        const double t = in->readFloat();
        if (id.view() == "default" && state) state->takeClock(t, "the save");
    }
    rt::Ref<AreaInfo> info = id.empty() ? nullptr : AreaInfo::get(id);
    const int32_t length = in->readUInt24();
    const std::string_view body = in->readView(size_t(length));
    if (!info) return;
    try {
        auto area = rt::make<Area>(info, state);
        // The body's own input over the bytes in place: it ends where the body ends.
        BytesInput inner(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        area->read(&inner, version, map);
        area->runEvent(rt::String(INIT));
        const rt::Dynamic args[] = {rt::Dynamic(area)};
        rt::call(onLoaded, args);
    } catch (...) {
        quonda::common::Utils::printExceptionTrace(
            rt::Dynamic(rt::String("Failed to load area: " + id.str() + ", " +
                                   rt::toText(quonda::eventscript::EventHandler::caughtError()).str())));
        GameFlags::error = true;
    }
}

}  // namespace world
