/*
 * Holds typed entries by key, makes them on demand, and passes their changes on to the record's
 * listeners. Entries share a link to the record and are told to forward their events once somebody
 * listens for "updated", whether they existed before that listener or are added later. The byte
 * form is a run of key and value pairs closed by an end mark, and read and write must keep the
 * same layout. Walks that may run listeners go over the snapshot made by entries(), and those that
 * can recurse into nested records count their depth.
 */
#include "quonda/common/Storage.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Data.h"
#include "quonda/common/StorageEvent.h"
#include "quonda/common/UTFUtils.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

namespace {

// Stands where the 16-bit length of the next key would be, so a key of 65535 bytes could not be
// told from the end of the record.
constexpr int32_t kEndMark = 0xFFFF;

const rt::String& updatedType() {
    static const rt::String type("updated");
    return type;
}

// Counts how deep one kind of walk over nested records is; one counter per walk, so that
// a listener that writes a record while another is being read starts from its own zero.
class NestingGuard {
public:
    // The check comes before the increment because a constructor that throws gets no destructor
    // call, so a refused level leaves the counter unchanged. With a limit of 64, the 64th nested
    // walk passes and the 65th raises the error.
    explicit NestingGuard(int& depth) : depth_(depth) {
        if (depth_ >= Storage::kMaxDepth) rt::throwError("Overflow");
        ++depth_;
    }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

// The records of one save repeat a few keys thousands of times; reading keys through a
// small cache shares one text per key instead of making a new one for every entry.
class KeyCache {
public:
    // The hash only picks one of the 256 slots. The full comparison decides whether the text can
    // be shared, and a different key that falls on the same slot replaces the one there.
    rt::String take(std::string_view bytes) {
        uint32_t h = 2166136261u;
        for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        rt::String& slot = slots_[h % kSlots];
        if (slot.isNull() || slot.view() != bytes) slot = rt::String(bytes);
        return slot;
    }

private:
    static constexpr size_t kSlots = 256;
    rt::String slots_[kSlots];
};

// One cache and one set of counters per thread, so they need no locking.
thread_local KeyCache keyCache;
thread_local int readDepth = 0;
thread_local int writeDepth = 0;
thread_local int copyDepth = 0;
thread_local int viewDepth = 0;

}  // namespace

Storage::Storage() : data_(rt::make<StorageMap>()), link_(std::make_shared<StorageLink>(StorageLink{this})) {}

// Entries can outlive the record when others hold them, and emptying the shared link tells them
// that it is gone.
Storage::~Storage() {
    link_->record = nullptr;
}

Data* Storage::find(const rt::String& key) const {
    const StorageMap::Slot* slot = rt::checkNotNull(data_.get())->find(key);
    return slot ? slot->data : nullptr;
}

// Returns a snapshot that holds a reference to each entry, so callers can run listeners that add
// keys or change the map without upsetting the loop.
std::vector<std::pair<rt::String, rt::Ref<Data>>> Storage::entries() const {
    const StorageMap* map = rt::checkNotNull(data_.get());
    std::vector<std::pair<rt::String, rt::Ref<Data>>> out;
    out.reserve(map->size());
    for (size_t i = 0; i < map->size(); ++i) {
        const StorageMap::Slot& slot = map->slotAt(i);
        if (slot.data) out.emplace_back(slot.key, rt::Ref<Data>(slot.data));
    }
    return out;
}

rt::Ref<Data> Storage::get(const rt::String& key) {
    Data* d = find(key);
    return rt::Ref<Data>(d ? d : addEntry(key));
}

// The raw pointer is taken before the reference moves into the map, and it stays valid as long as
// the map keeps the entry.
Data* Storage::addEntry(const rt::String& key) {
    auto entry = Data::empty(key);
    entry->linkTo(link_);
    if (hasEventListener(updatedType())) entry->forwardToRecord();
    Data* added = entry.get();
    data_->append(key, std::move(entry));
    return added;
}

void Storage::addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority) {
    const bool had = hasEventListener(updatedType());
    EventDispatcher::addEventListener(type, listener, priority);
    // Entries are switched over only when this call brought the first "updated" listener. Later
    // listeners find them forwarding already, and other event types leave them alone.
    if (had || !hasEventListener(updatedType())) return;
    for (auto& [key, entry] : entries()) entry->forwardToRecord();
}

rt::Ref<rt::ArrayIterator> Storage::keys() {
    std::vector<rt::Dynamic> list;
    for (auto& [key, entry] : entries()) list.emplace_back(key);
    return rt::make<rt::ArrayIterator>(rt::makeArray(std::move(list)), false);
}

rt::Ref<rt::ArrayIterator> Storage::iterator() {
    std::vector<rt::Dynamic> list;
    for (auto& [key, entry] : entries()) list.emplace_back(entry);
    return rt::make<rt::ArrayIterator>(rt::makeArray(std::move(list)), false);
}

// A record that has keys still counts as empty when none of its entries holds data.
bool Storage::isEmpty() {
    for (auto& [key, entry] : entries())
        if (entry->hasData()) return false;
    return true;
}

void Storage::emptyData() {
    for (auto& [key, entry] : entries()) entry->deleteData();
}

void Storage::clear() {
    emptyData();
}

void Storage::copy(Storage* other, bool clearFirst) {
    // This is the virtual clear, so a Settings record also writes its emptied state to its file
    // here. The copying below writes nothing, and the new values reach the file at a later flush.
    if (clearFirst) clear();
    rt::checkNotNull(other);
    NestingGuard guard(copyDepth);
    for (auto& [key, entry] : other->entries()) {
        // Entries without data are passed over, so without clearFirst this record keeps its own
        // value under such a key.
        if (!entry->hasData()) continue;
        const int32_t type = entry->type_;
        get(key)->store(type, Data::makeCopy(type, entry->value));
    }
}

// A missing key equals an entry without data: {a: 1} matches {a: 1, b: empty}. The first loop
// compares this record's entries, and the second catches keys that hold data in the other record
// alone.
bool Storage::is(Storage* other) {
    rt::checkNotNull(other);
    for (auto& [key, entry] : entries()) {
        Data* theirs = other->find(key);
        if (theirs ? !entry->is(theirs) : entry->hasData()) return false;
    }
    for (auto& [key, entry] : other->entries())
        if (!find(key) && entry->hasData()) return false;
    return true;
}

rt::Ref<rt::AnonObj> Storage::asDynamic() {
    NestingGuard guard(viewDepth);
    auto view = rt::make<rt::AnonObj>();
    for (auto& [key, entry] : entries()) view->set(key.view(), entry->asDynamic());
    return view;
}

void Storage::forwardEvent(const rt::Dynamic& e) {
    auto* event = rt::checkNotNull(e.as<event::Event>());
    // Most records have nobody listening: skip building the event.
    if (!hasEventListener(event->type)) return;
    // The source must be an entry, since its key becomes the id by which the record's listeners
    // tell what changed.
    auto* entry = rt::checkNotNull(event->source.as<Data>());
    auto* withObject = e.as<event::ObjectEvent>();
    auto forwarded = rt::make<StorageEvent>(event->type, entry->id, withObject ? withObject->object : rt::Dynamic());
    dispatchEvent(forwarded.get());
}

void Storage::write(BytesOutput* output) {
    rt::checkNotNull(output);
    NestingGuard guard(writeDepth);
    // Held: the map is walked in place, which is safe since writing runs no script code.
    const rt::Ref<StorageMap> map(rt::checkNotNull(data_.get()));
    for (size_t i = 0; i < map->size(); ++i) {
        const StorageMap::Slot& slot = map->slotAt(i);
        // Entries without data are left out, and read restores that state because it empties the
        // record first.
        if (!slot.data || !slot.data->hasData()) continue;
        UTFUtils::writeUTF(output, slot.key);
        slot.data->write(output);
    }
    output->writeUInt16(kEndMark);
}

// Keys missing from the bytes stay in the record as empty entries with their listeners, and a key
// that occurs twice is read into the same entry again. An error partway leaves the entries read so
// far in place.
void Storage::read(BytesInput* input) {
    rt::checkNotNull(input);
    NestingGuard guard(readDepth);
    emptyData();
    for (;;) {
        const int32_t n = input->readUInt16();
        if (n == kEndMark) return;
        const rt::String key = keyCache.take(input->readView(static_cast<size_t>(n)));
        Data* entry = find(key);
        if (!entry) entry = addEntry(key);
        // Only listeners run code while an entry takes its value; an entry nobody listens
        // to stays in the map meanwhile and needs no hold of its own.
        if (entry->hasEventListener(Data::UPDATED))
            rt::Ref<Data>(entry)->read(input);
        else
            entry->read(input);
    }
}

// Asking for the name makes an empty "name" entry if the record has none, so the result can be
// observed before a name is set.
rt::Ref<mutable_::Mutable> Storage::getSpeakerName() {
    return get(rt::String("name"));
}

void Storage::beginSpeak() {}

void Storage::endSpeak(bool) {}

rt::Dynamic Storage::getPos() {
    return rt::Dynamic();
}

void Storage::reflect(rt::ClassBuilder<Storage>& c) {
    c.name("com.brellwick.quonda.common.Storage")
        .parent<event::EventDispatcher>()
        .ctor<>()
        .field("__data", &Storage::data_)
        .method("is", &Storage::is)
        .method("get", &Storage::get)
        .method("read", &Storage::read)
        .method("keys", &Storage::keys)
        .method("copy", &Storage::copy, {rt::Dynamic(true)})
        .method("write", &Storage::write)
        .method("clear", &Storage::clear)
        .method("getPos", &Storage::getPos)
        .method("isEmpty", &Storage::isEmpty)
        .method("iterator", &Storage::iterator)
        .method("endSpeak", &Storage::endSpeak)
        .method("emptyData", &Storage::emptyData)
        .method("asDynamic", &Storage::asDynamic)
        .method("beginSpeak", &Storage::beginSpeak)
        .method("forwardEvent", &Storage::forwardEvent)
        .method("getSpeakerName", &Storage::getSpeakerName);
}

}  // namespace quonda::common
