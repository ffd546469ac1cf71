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

constexpr int32_t kEndMark = 0xFFFF;

const rt::String& updatedType() {
    static const rt::String type("updated");
    return type;
}

// Counts how deep one kind of walk over nested records is; one counter per walk, so that
// a listener that writes a record while another is being read starts from its own zero.
class NestingGuard {
public:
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

thread_local int readDepth = 0;
thread_local int writeDepth = 0;
thread_local int copyDepth = 0;
thread_local int viewDepth = 0;

}  // namespace

Storage::Storage() : __data(rt::make<rt::StringMap>()) {}

Data* Storage::find(const rt::String& key) const {
    const rt::Dynamic found = rt::checkNotNull(__data.get())->get(key);
    return found.as<Data>();
}

std::vector<std::pair<rt::String, rt::Ref<Data>>> Storage::entries() const {
    const rt::Ref<rt::StringMap> map(rt::checkNotNull(__data.get()));
    std::vector<rt::String> keys = map->keys();
    std::vector<rt::Dynamic> values = map->mapValues();
    std::vector<std::pair<rt::String, rt::Ref<Data>>> out;
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        if (auto* d = values[i].as<Data>()) out.emplace_back(std::move(keys[i]), rt::Ref<Data>(d));
    return out;
}

rt::Ref<Data> Storage::get(const rt::String& key) {
    if (Data* d = find(key)) return rt::Ref<Data>(d);
    auto entry = Data::empty(key);
    entry->addEventListener(updatedType(), rt::bindMethod(this, &Storage::forwardEvent), 0);
    __data->set(key, rt::Dynamic(entry));
    return entry;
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
    if (clearFirst) clear();
    rt::checkNotNull(other);
    NestingGuard guard(copyDepth);
    for (auto& [key, entry] : other->entries()) {
        if (!entry->hasData()) continue;
        const int32_t type = entry->__type;
        get(key)->store(type, Data::makeCopy(type, entry->value));
    }
}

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
    auto* entry = rt::checkNotNull(event->source.as<Data>());
    auto* withObject = e.as<event::ObjectEvent>();
    auto forwarded = rt::make<StorageEvent>(event->type, entry->id, withObject ? withObject->object : rt::Dynamic());
    dispatchEvent(forwarded.get());
}

void Storage::write(BytesOutput* output) {
    rt::checkNotNull(output);
    NestingGuard guard(writeDepth);
    for (auto& [key, entry] : entries()) {
        if (!entry->hasData()) continue;
        UTFUtils::writeUTF(output, key);
        entry->write(output);
    }
    output->writeUInt16(kEndMark);
}

void Storage::read(BytesInput* input) {
    rt::checkNotNull(input);
    NestingGuard guard(readDepth);
    emptyData();
    for (;;) {
        const int32_t n = input->readUInt16();
        if (n == kEndMark) return;
        get(input->readString(static_cast<size_t>(n)))->read(input);
    }
}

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
        .field("__data", &Storage::__data)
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
