// AdvApp: the save slots, kept in the "saves" store with an index in memory.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/Storage.h"
#include "platform/StorageFile.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/NumberReader.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/Utils.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/Convert.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::adv {

namespace {

// The index of the stored save records; one a script cleared is built again from the store.
rt::StringMap& saveIndex() {
    if (!AdvApp::saves) {
        AdvApp::saves = rt::make<rt::StringMap>();
        AdvApp::buildSaveIndex();
    }
    return *AdvApp::saves;
}

const rt::String kTimeKey("time");

// An entry's code and value, to put back when a write fails.
struct EntryState {
    rt::Ref<common::Data> entry;
    int32_t type = common::Data::UNKNOWN;
    rt::Dynamic value;

    explicit EntryState(rt::Ref<common::Data> e) : entry(std::move(e)), type(entry->type_), value(entry->value) {}
    void restore() const {
        if (entry->type_ != type || !rt::dynamicEquals(entry->value, value)) entry->store(type, value);
    }
};

// The index's value for a slot, to put back when a write fails.
struct IndexState {
    rt::String id;
    bool present;
    rt::Dynamic value;

    explicit IndexState(rt::String slot)
        : id(std::move(slot)), present(saveIndex().exists(id)), value(saveIndex().get(id)) {}
    void restore() const {
        if (present)
            saveIndex().set(id, value);
        else
            saveIndex().remove(id);
    }
};

void warnSaves(const std::string& text) {
    common::TraceOutput::trace(rt::Dynamic("WARNING: " + text), rt::Dynamic());
}

// Writes the "saves" store to its file and tells whether that worked: an entry that cannot
// be encoded or a failed file write leaves the file as it was.
bool writeSaves() {
    auto output = rt::make<common::BytesOutput>();
    // The entries' listeners may have run scripts since the caller looked at the store.
    const rt::Ref<common::Settings> store = AdvApp::_saves;
    try {
        rt::checkNotNull(store.get())->write(output.get());
    } catch (...) {
        common::Utils::printExceptionTrace(rt::currentErrorValue());
        return false;
    }
    auto file = platform::Storage::namedFile(store->fileName().str());
    return file && file->write(output->getBytes());
}

double nowMilliseconds() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

void AdvApp::buildSaveIndex() {
    if (!_saves) return;
    for (const auto& [key, entry] : _saves->entries()) {
        if (key == kTimeKey) continue;
        saveIndex().set(key, entry->isBytes() ? rt::Dynamic(entry->getBytes()) : rt::Dynamic());
    }
}

bool AdvApp::setSave(const rt::String& id, const rt::Ref<common::Bytes>& bytes) {
    rt::checkNotNull(_saves.get());
    if (!bytes) {
        warnSaves("no save record to store in " + id.str());
        return false;
    }
    // Refused before anything changes: a longer record cannot be written, and once in the
    // store it would make every later save fail too.
    if (bytes->data.size() > static_cast<size_t>(MAX_SAVE_BYTES)) {
        warnSaves("save record of " + std::to_string(bytes->data.size()) + " bytes is too large for " + id.str() +
                  " (at most " + std::to_string(MAX_SAVE_BYTES) + ")");
        return false;
    }
    const IndexState index(id);
    const EntryState slot(_saves->get(id));
    const EntryState times(_saves->get(kTimeKey));
    saveIndex().set(id, rt::Dynamic(bytes));
    slot.entry->setBytes(rt::Dynamic(bytes));
    rt::Ref<common::Storage> record = times.entry->isObject() ? times.entry->getObject() : times.entry->setObject();
    const EntryState time(record->get(id));
    time.entry->setDouble(rt::Dynamic(nowMilliseconds()));
    if (writeSaves()) return true;
    time.restore();
    times.restore();
    slot.restore();
    index.restore();
    return false;
}

bool AdvApp::removeSave(const rt::String& id) {
    rt::checkNotNull(_saves.get());
    const IndexState index(id);
    saveIndex().remove(id);
    const EntryState slot(_saves->get(id));
    if (!slot.entry->hasData()) return false;
    slot.entry->deleteData();
    if (writeSaves()) return true;
    slot.restore();
    index.restore();
    return false;
}

bool AdvApp::hasSave(const rt::String& id) {
    return !saveIndex().get(id).isNull();
}

rt::Ref<common::Bytes> AdvApp::getSave(const rt::String& id) {
    return saveIndex().get(id).asRef<common::Bytes>();
}

rt::String AdvApp::slotToId(const rt::Dynamic& slot) {
    return rt::String("slot" + rt::intText(slot.isNull() ? 0 : rt::argToInt(slot)));
}

int32_t AdvApp::idToSlot(const rt::String& id) {
    // The first four characters are skipped unread: any prefix of that length will do.
    const std::string_view text = id.view();
    return NumberReader::readInt(text.size() > 4 ? text.substr(4) : std::string_view()).value_or(0);
}

rt::Dynamic AdvApp::getSaveSlots() {
    std::vector<rt::Dynamic> keys;
    for (const rt::String& k : saveIndex().keys()) keys.emplace_back(k);
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray(std::move(keys)), false));
}

double AdvApp::getSaveTime(const rt::String& id) {
    rt::checkNotNull(_saves.get());
    rt::Ref<common::Data> times = _saves->get(kTimeKey);
    if (!times->isObject()) return 0;
    rt::Ref<common::Data> time = rt::checkNotNull(times->getObject().get())->get(id);
    // Read from a file: a time that is not finite would sort the rows by NaN.
    const double ms = time->isDouble() ? rt::toNumber(time->getDouble()) : 0;
    return std::isfinite(ms) ? ms : 0;
}

}  // namespace quonda::adv
