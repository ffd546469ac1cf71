// The body of a save: the head (flags, achievements, players, host, play time, clock, area
// ids, storage) stored plainly, and the tail (completions, material table, area records)
// stored as one zlib block unless asked otherwise.

#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "quonda/achievement/Achievements.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Storage.h"
#include "quonda/common/UTFUtils.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/state/Campaign.h"
#include "world/state/CompleteQuest.h"
#include "world/state/GameState.h"
#include "world/info/MaterialInfo.h"
#include "world/objects/Object.h"
#include "world/objects/Player.h"
#include "world/state/QuestInfo.h"
#include "world/state/RefList.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::common::UTFUtils;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

size_t GameState::maxTailBytes = size_t(256) << 20;
int32_t GameState::maxLoadedVariants = 4096;

namespace {

// Stands where the next string would begin. readUTF answers it with a null string, which ends the
// reading loops; an empty string is not null and does not end them.
constexpr int32_t kStateListEnd = 0xFFFF;
// Save versions that changed the record.
constexpr int32_t kStateAreaIds = 7;
// From here on the tail holds a list of completions; before, it held a single quest id.
constexpr int32_t kStateQuestList = 9;
// From here on the head names the host, and each completion is followed by one byte for its
// player's position.
constexpr int32_t kStateHost = 11;
// From here on the storage belongs to the head and a 24-bit length precedes the tail. Older saves
// keep the storage inside the tail.
constexpr int32_t kStateTailBlock = 12;
constexpr int32_t kStateClock = 14;
constexpr int kStateZlibLevel = 8;

void writeStateList(BytesOutput* out, const std::vector<rt::String>& names) {
    for (const rt::String& n : names) UTFUtils::writeUTF(out, n);
    out->writeUInt16(kStateListEnd);
}

// Takes the end mark from the input as well, so the next read starts right behind the list.
std::vector<rt::String> readStateList(BytesInput* in) {
    std::vector<rt::String> names;
    for (rt::String s = UTFUtils::readUTF(in); !s.isNull(); s = UTFUtils::readUTF(in)) names.push_back(s);
    return names;
}

std::vector<uint8_t> deflateStateTail(const std::vector<uint8_t>& plain) {
    // compressBound gives the largest size the packed data can reach, so the buffer cannot be too
    // small. compress2 then replaces size with the length really used, and the resize below cuts
    // the buffer to it.
    uLongf size = compressBound(uLong(plain.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, plain.data(), uLong(plain.size()), kStateZlibLevel) != Z_OK)
        rt::throwError("Save compression failed");
    packed.resize(size);
    return packed;
}

// The block must be one zlib stream that ends exactly at its last byte and inflates to at
// most `cap` bytes; anything else leaves the save unreadable.
std::vector<uint8_t> inflateStateTail(std::string_view packed, size_t cap) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) rt::throwError("Save inflate failed");
    // zlib's input pointer is not const by default, but inflate only reads through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    std::vector<uint8_t> out;
    uint8_t chunk[1 << 16];
    int rc = Z_OK;
    // Inflates in pieces of 64 KiB. A tail of 100,000 bytes comes as 65,536 and then 34,464, where
    // the second round returns Z_STREAM_END and ends the loop.
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        const size_t got = sizeof chunk - z.avail_out;
        // Tested before the piece is appended, so the result never holds more than cap bytes,
        // however far a small block would inflate. The stream is released first because the throw
        // leaves the function.
        if (out.size() + got > cap) {
            inflateEnd(&z);
            rt::throwError("Save tail inflates beyond its limit");
        }
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    // A block cut short never reaches the end of the stream, and one with extra bytes behind it
    // leaves input over; both are refused.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) rt::throwError("Save tail is no complete zlib block");
    return out;
}

// The registry index of a material of the definition with that ramp and overlay: a material
// definition's own getIndex; for any other, a matching entry already registered.
int32_t savedMaterialIndex(const rt::Ref<BaseInfo>& def, int32_t ramp, const rt::String& overlay) {
    // May register a new variant, which is why readMaterialTable watches how far the registry
    // grows.
    if (auto* material = dynamic_cast<MaterialInfo*>(def.get())) return material->getIndex(ramp, overlay);
    Materials* reg = Materials::get_materials();
    for (int32_t i = 0; reg && i < reg->length(); ++i) {
        Material* m = reg->get(i);
        if (!m || m->info.asObject() != def.get() || m->ramp != ramp) continue;
        // A material without data is compared as a null string, the same form in which
        // writeMaterialTable stores it.
        const rt::String text = m->data.isNull() ? rt::String() : rt::toText(m->data);
        if (text == overlay) return i;
    }
    // Tells the reader that no registered material fits; the entry then gets no place in the remap
    // table.
    return -1;
}

void writeMaterialTable(BytesOutput* out) {
    Materials* reg = Materials::get_materials();
    // An entry's place in the table is its registry index at the time of saving, and no number is
    // stored with it, so every index has to write something.
    for (int32_t i = 0; reg && i < reg->length(); ++i) {
        Material* m = reg->get(i);
        auto* def = m ? m->info.as<BaseInfo>() : nullptr;
        if (!def) {
            // A length of 0 reads back as an empty id and holds the place. With definitions at 0
            // and 2 and none at 1, the reader still counts the last one as 2.
            out->writeUInt16(0);
            continue;
        }
        UTFUtils::writeUTF(out, def->id);
        out->writeByte(m->ramp);
        UTFUtils::writeUTF(out, m->data.isNull() ? rt::String() : rt::toText(m->data));
    }
    out->writeUInt16(kStateListEnd);
}

int32_t registeredMaterials() {
    Materials* reg = Materials::get_materials();
    return reg ? reg->length() : 0;
}

// The overlay a loaded entry may use: one that names no material would make a variant that
// looks like the plain one, and a forged table can name any number of them.
rt::String knownOverlay(const rt::String& overlay, int32_t& dropped) {
    // Uses a plain lookup to see whether the overlay exists. A null overlay means none and passes
    // unchanged.
    if (overlay.isNull() || dynamic_cast<MaterialInfo*>(BaseInfo::find(rt::String("material"), overlay).get()))
        return overlay;
    // Only counted here, so that a table with many such entries gives one warning at the end
    // instead of one for each.
    ++dropped;
    return rt::String();
}

rt::Ref<rt::IntMap> readMaterialTable(BytesInput* in) {
    auto remap = rt::make<rt::IntMap>();
    const int32_t before = registeredMaterials();
    int32_t dropped = 0;
    int32_t saved = 0;
    // The step of the loop raises saved after a skipped entry too, which keeps it equal to the
    // index the entry had when it was written.
    for (rt::String id = UTFUtils::readUTF(in); !id.isNull(); id = UTFUtils::readUTF(in), ++saved) {
        if (id.empty()) continue;
        rt::Ref<BaseInfo> def = BaseInfo::get(rt::String("material"), id);
        // Ramp and overlay are read before the test for an unknown definition, since otherwise the
        // next id would be read from the middle of this entry.
        const int32_t ramp = in->readByte();
        const rt::String overlay = UTFUtils::readUTF(in);
        if (!def) continue;
        const int32_t index = savedMaterialIndex(def, ramp, knownOverlay(overlay, dropped));
        // Counts real growth, not entries: variants already registered cost nothing. With 300
        // materials before the load and a limit of 4096, a registry of 4396 passes and one of 4397
        // ends the load.
        if (registeredMaterials() - before > GameState::maxLoadedVariants)
            rt::throwError("The save's material table names too many variants");
        if (index >= 0) remap->set(saved, rt::Dynamic(index));
    }
    if (dropped > 0)
        WorldTrace::say("WARNING: " + std::to_string(dropped) +
                            " saved materials name an overlay that does not exist; they load without it",
                        "GameState", "read", __LINE__);
    return remap;
}

}  // namespace

// ---- writing ----

void GameState::write(BytesOutput* out, bool compress) {
    rt::checkNotNull(out);
    // Built whole before anything reaches the output: a save that fails leaves it unchanged.
    auto head = rt::make<BytesOutput>();
    // The tables and lists are fields scripts can clear: a cleared one is written as empty,
    // and one read into is made again. Lists whose entries' saves may run scripts are copied.
    const std::vector<rt::String> none;
    writeStateList(head.get(), flags ? flags->keys() : none);
    writeStateList(head.get(), achievements ? achievements->keys() : none);
    for (const rt::Dynamic& p : players ? std::vector<rt::Dynamic>(players->items) : std::vector<rt::Dynamic>()) {
        rt::Ref<BaseObject> player(p.as<BaseObject>());
        if (!player) continue;
        const size_t before = head->getBytes().size();
        BaseObject::save(player, head.get());
        // The object frame skips a record it cannot hold; a save must not lose a player.
        if (head->getBytes().size() == before)
            rt::throwError("Player record too large to save: " +
                           (player->info ? player->info->id.str() : std::string()));
    }
    head->writeUInt16(kStateListEnd);
    // A host who is not in the list gives -1, stored as the byte 0xFF. read takes the byte as
    // signed, so positions up to 127 come back.
    head->writeByte(RefList::indexOf(players.get(), host.get()));
    lastSaveTime = quonda::app::Application::time();
    markSaved();
    // Play time before this session plus the time since the load, rounded to the nearest whole
    // number: 100 saved, loaded at 20 and saved at 50.6 gives 131. saveTime and loadTime stay as
    // they are, so a second save in the same session does not count the time twice.
    head->writeInt32(rt::doubleToInt(std::floor(saveTime + lastSaveTime - loadTime + 0.5)));
    head->writeFloat(time);
    std::vector<rt::String> ids;
    if (areas)
        for (const rt::Dynamic& a : areas->items) {
            auto* area = a.as<Area>();
            ids.push_back(area && area->info ? area->info->id : rt::String());
        }
    // readTail walks these ids to load the area records, so their order has to be that of the
    // areas in the tail.
    writeStateList(head.get(), ids);
    rt::scratch(storage).write(head.get());

    // The tail gets a buffer of its own because the length of the packed block has to be written
    // before the block.
    auto tail = rt::make<BytesOutput>();
    writeTail(tail.get());
    if (compress) {
        const std::vector<uint8_t> packed = deflateStateTail(tail->getBytes());
        // The length field has 24 bits and ends at 16,777,215. Any larger block is passed as
        // 0x1000000, one past that range, and not as its real size, which the cast to int32_t
        // could turn into a small number.
        head->writeUInt24(int32_t(packed.size() > 0xFFFFFF ? 0x1000000 : packed.size()));  // overflows
        head->writeBytes(packed);
    } else {
        // A length of 0 marks a plain tail. It cannot be mistaken for a packed one, since even an
        // empty tail gives a zlib block of some bytes.
        head->writeUInt24(0);
        head->writeBytes(tail->getBytes());
    }
    // The only write to the caller's output.
    out->writeBytes(head->getBytes());
}

void GameState::writeTail(BytesOutput* out) {
    const rt::Ref<GameState> self(this);
    if (completeQuests)
        for (const rt::Dynamic& r : std::vector<rt::Dynamic>(completeQuests->items))
            if (auto* record = r.as<CompleteQuest>()) record->write(out, self);
    out->writeUInt16(kStateListEnd);
    // Stands before the areas because a reader needs the finished remap table to translate the
    // materials of their cells.
    writeMaterialTable(out);
    for (const rt::Dynamic& a : areas ? std::vector<rt::Dynamic>(areas->items) : std::vector<rt::Dynamic>())
        if (auto* area = a.as<Area>()) Area::save(area, out);
}

// ---- reading ----

void GameState::read(BytesInput* in, int32_t version, bool full) {
    rt::checkNotNull(in);
    const rt::Ref<GameState> self(this);
    // Written straight into the table, so loading flags sends no change events, and flags the
    // state already has are kept.
    for (const rt::String& f : readStateList(in)) rt::scratch(flags).set(f, rt::Dynamic(true));
    // Only recorded: init grants them once the game is played, not when a list reads heads.
    for (const rt::String& a : readStateList(in)) rt::scratch(achievements).set(a, rt::Dynamic(true));
    players = rt::make<rt::ArrayObj>();
    const rt::Dynamic add = rt::bindMethod(this, &GameState::addPlayer_);
    // The work is done by the callback, which adds each loaded player; the loop ends when load
    // returns false.
    while (BaseObject::load(self, in, version, add)) {
    }
    if (version >= kStateHost) {
        const int32_t i = int32_t(int8_t(uint8_t(in->readByte())));
        // A position of -1 or past the end leaves the host that addPlayer chose, the first player
        // loaded.
        if (players && i >= 0 && i < players->length()) host = rt::Ref<Player>(players->items[size_t(i)].as<Player>());
    }
    // Starts the measured session at the load, so the next save adds only the time played from now
    // on to the saveTime read below.
    loadTime = lastSaveTime = quonda::app::Application::time();
    saveTime = in->readInt32();
    // Saves before version 14 hold no clock, so the state keeps the campaign's start time from its
    // constructor. A refused value leaves that in place too.
    if (version >= kStateClock) takeClock(in->readFloat(), "the save");
    area_ids = rt::make<rt::ArrayObj>();
    if (version >= kStateAreaIds) {
        for (const rt::String& id : readStateList(in)) area_ids->items.emplace_back(id);
    } else {
        // Saves before version 7 name no areas in the head, so the campaign's own area stands in
        // for the list.
        area_ids->items.emplace_back(campaign ? campaign->area : rt::String());
    }
    if (version >= kStateTailBlock) rt::scratch(storage).read(in);
    // A read of the head alone ends here and leaves area_ids filled for the caller; a full read
    // clears the list once the areas are loaded.
    if (!full) return;
    // Saves before version 12 have no length field. They get 0 and are read on from the same
    // input, as a plain tail is.
    const int32_t n = version >= kStateTailBlock ? in->readUInt24() : 0;
    if (n > 0) {
        auto inner = rt::make<BytesInput>(inflateStateTail(in->readView(size_t(n)), maxTailBytes));
        readTail(inner.get(), version);
    } else {
        readTail(in, version);
    }
    area_ids = nullptr;
    // Runs once all areas are in the list, so a script of one area's object can already find the
    // others, and before the state's own "onRead" event.
    runStateLoaded();
    runEvent(rt::Dynamic(), rt::String("onRead"), rt::Dynamic(), rt::String("version"), rt::Dynamic(version));
}

void GameState::readTail(BytesInput* in, int32_t version) {
    const rt::Ref<GameState> self(this);
    if (version >= kStateQuestList) {
        for (rt::String id = UTFUtils::readUTF(in); !id.isNull(); id = UTFUtils::readUTF(in)) {
            rt::Ref<QuestInfo> quest = QuestInfo::get(id);
            if (quest) {
                rt::Ref<CompleteQuest> record = CompleteQuest::read(in, version, quest, self);
                rt::scratch(completeQuests).items.emplace_back(record);
            } else if (version >= kStateHost) {
                // A quest whose definition is gone is dropped, but its position byte must still be
                // taken, or the next id would start one byte too early. Versions 9 and 10 stored
                // no such byte.
                in->readByte();  // the dropped entry's player position
            }
        }
    } else {
        const rt::String id = UTFUtils::readUTF(in);
        // A save before version 9 holds at most one completion and does not say whose it is, so
        // the record has no player.
        if (rt::Ref<QuestInfo> quest = QuestInfo::get(id))
            rt::scratch(completeQuests).items.emplace_back(rt::make<CompleteQuest>(quest, nullptr));
    }
    // In these older saves the storage lies between the completions and the material table, so it
    // has to be read at exactly this point.
    if (version < kStateTailBlock) rt::scratch(storage).read(in);
    const rt::Ref<rt::IntMap> remap = readMaterialTable(in);
    // Loaded areas go through addArea, which starts them at once if the game is already started
    // and otherwise leaves that to init.
    const rt::Dynamic add = rt::bindMethod(this, &GameState::addArea);
    if (version >= kStateAreaIds) {
        const std::vector<rt::Dynamic> ids = area_ids ? area_ids->items : std::vector<rt::Dynamic>();
        for (const rt::Dynamic& id : ids)
            Area::load(self, id.isString() ? id.asString() : rt::String(), in, version, remap, add);
    } else {
        // Before version 7 each area record had its id directly in front of it, and the end mark
        // closed the sequence.
        for (rt::String id = UTFUtils::readUTF(in); !id.isNull(); id = UTFUtils::readUTF(in))
            Area::load(self, id, in, version, remap, add);
    }
}

// Objects whose definition asks to hear of the loaded game, area by area.
void GameState::runStateLoaded() {
    for (const rt::Dynamic& a : areas ? std::vector<rt::Dynamic>(areas->items) : std::vector<rt::Dynamic>()) {
        auto* area = a.as<Area>();
        if (!area || !area->objects) continue;
        // Both loops walk copies, because a script run here may add or remove areas and objects.
        // The copy also keeps each object alive while its event is started.
        for (const rt::Dynamic& o : std::vector<rt::Dynamic>(area->objects->items)) {
            auto* object = o.as<Object>();
            if (!object || !object->info || !object->info->xml) continue;
            const rt::Ref<quonda::eventscript::IXml> xml = object->info->xml;
            // Objects whose definition has no such element are passed over before a screen is
            // looked up for them.
            if (XmlRead::childViews(*xml, "stateLoaded").empty()) continue;
            quonda::adv::AdvApp::runEvent(getScreenForPlayer(o), rt::String("stateLoaded"), xml, o, rt::Dynamic(),
                                          object->vars);
        }
    }
}

}  // namespace world
