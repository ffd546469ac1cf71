#pragma once

#include <memory>
#include <vector>

#include "quonda/common/Speakable.h"
#include "quonda/common/StorageMap.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayIterator.h"
#include "runtime/Ref.h"

namespace quonda::common {

class BytesInput;
class BytesOutput;
class Data;
class Storage;

// How a record's entries find it while they are not yet forwarding to it: shared by the
// entries, and emptied when the record goes, so an entry never reaches a freed record.
struct StorageLink {
    Storage* record = nullptr;
};

// The program's record: typed observable entries by key. Asking for a key it does not hold
// makes an empty entry, so callers never meet a missing one; entries are emptied, never
// removed, and keep their listeners. Every change of an entry is forwarded to the record's
// listeners as a StorageEvent. Settings, save slots, key bindings and every saved object
// keep one, and its byte form is part of every save.
class Storage : public event::EventDispatcher, public common::Speakable {
    RT_CLASS(Storage)
public:
    // How deep records may nest in one another, in memory or in bytes. Deeper ones (a
    // crafted save, a record that holds itself) raise the overflow error instead of running
    // out of stack; the writer keeps the same limit so that every written record reads back.
    static constexpr int kMaxDepth = 64;

    rt::Ref<StorageMap> data_;

    Storage();
    ~Storage() override;

    rt::Ref<Data> get(const rt::String& key);
    rt::Ref<rt::ArrayIterator> keys();
    rt::Ref<rt::ArrayIterator> iterator();
    bool isEmpty();
    void emptyData();
    virtual void clear();
    // Copies the entries of other that hold data, deeply; with clearFirst, this record is
    // cleared (through the virtual clear) before.
    void copy(Storage* other, bool clearFirst = true);
    // Whether the same keys hold data in both and each pair is equal by Data::is.
    bool is(Storage* other);
    rt::Ref<rt::AnonObj> asDynamic();
    void forwardEvent(const rt::Dynamic& event);
    // The record's first "updated" listener makes every entry forward to it.
    void addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority = 0) override;

    // The entries, then the end mark.
    void write(BytesOutput* output);
    // Empties the record, then reads entries until the end mark.
    void read(BytesInput* input);

    rt::Ref<mutable_::Mutable> getSpeakerName() override;
    void beginSpeak() override;
    void endSpeak(bool closed) override;
    rt::Dynamic getPos() override;

    // The keys and their entries in the map's order (values put in the map by name that
    // are no entries are left out).
    std::vector<std::pair<rt::String, rt::Ref<Data>>> entries() const;

private:
    // The entry under key, or null; makes nothing.
    Data* find(const rt::String& key) const;
    // A new empty entry under a key the record does not hold yet; the map keeps it.
    Data* addEntry(const rt::String& key);

    std::shared_ptr<StorageLink> link_;
};

}  // namespace quonda::common
