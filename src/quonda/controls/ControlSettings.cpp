#include "quonda/controls/ControlSettings.h"

#include <string_view>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Values.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/controls/MouseKey.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::controls {

namespace {

constexpr int32_t kNullLength = 0xFFFF;

void writeText(common::BytesOutput& out, const rt::Dynamic& text) {
    if (text.isNull()) {
        out.writeUInt16(kNullLength);
        return;
    }
    const rt::String s = rt::toText(text);
    // A text too long for its length field cannot be stored: the write fails as an overflow.
    if (s.size() >= size_t(kNullLength)) rt::throwError("Overflow");
    out.writeUInt16(static_cast<int32_t>(s.size()));
    out.writeString(s.view());
}

// An empty key of the named kind, made without its constructor; null for any other name.
rt::Ref<AbstractKey> emptyKey(std::string_view kind) {
    if (kind == KeyboardKey::kClassName) return rt::make<KeyboardKey>(rt::EmptyInit{});
    if (kind == MouseKey::kClassName) return rt::make<MouseKey>(rt::EmptyInit{});
    if (kind == ControllerKey::kClassName) return rt::make<ControllerKey>(rt::EmptyInit{});
    if (kind == AxisKey::kClassName) return rt::make<AxisKey>(rt::EmptyInit{});
    return nullptr;
}

}  // namespace

ControlSettings::ControlSettings(const rt::Ref<common::HashMap>& m)
    : key_map(m ? m->clone() : rt::make<common::HashMap>()) {}

common::HashMap& ControlSettings::map() {
    return *rt::checkNotNull(key_map.get());
}

void ControlSettings::setKey(const rt::Dynamic& action, const rt::Dynamic& key) {
    common::HashMap& m = map();
    const rt::Dynamic old = m.getKey(action);
    if (!old.isNull()) m.remove(old);
    if (!key.isNull()) m.set(key, action);
}

rt::Dynamic ControlSettings::getKey(const rt::Dynamic& action) {
    return map().getKey(action);
}

rt::Dynamic ControlSettings::getValue(const rt::Dynamic& key) {
    return map().get(key);
}

rt::Ref<ControlSettings> ControlSettings::clone() {
    return rt::make<ControlSettings>(key_map);
}

void ControlSettings::set(const rt::Ref<ControlSettings>& other) {
    key_map = rt::checkNotNull(rt::checkNotNull(other.get())->key_map.get())->clone();
}

void ControlSettings::clear() {
    key_map = rt::make<common::HashMap>();
}

void ControlSettings::save(common::BytesOutput& output) {
    // Over a copy of the buckets: a key's toString or class lookup cannot disturb the walk.
    const std::vector<rt::Dynamic> buckets = rt::checkNotNull(map().map.get())->mapValues();
    for (const rt::Dynamic& b : buckets) {
        auto* bucket = rt::checkNotNull(b.as<common::Values>());
        const rt::Ref<rt::ArrayObj> keys = bucket->keys;
        const rt::Ref<rt::ArrayObj> values = bucket->values;
        const int32_t n = rt::checkNotNull(keys.get())->length();
        for (int32_t i = 0; i < n; ++i) {
            const rt::Dynamic key = keys->get(i);
            auto* k = key.as<AbstractKey>();
            if (!k) rt::invalidCast();
            const rt::Dynamic action = rt::checkNotNull(values.get())->get(i);
            // An empty or null name would read as the end of the table and shift everything
            // after it; such a binding names no action and is not stored.
            if (action.isNull() || rt::toText(action).empty()) continue;
            writeText(output, action);
            writeText(output, rt::Dynamic(rt::className(rt::classOf(key))));
            k->save(output);
        }
    }
    output.writeUInt16(0);
}

void ControlSettings::load(common::BytesInput& input) {
    if (!loadEntries(input)) rt::throwError("Empty settings!");
}

bool ControlSettings::loadEntries(common::BytesInput& input) {
    bool nothingRead = true;
    for (;;) {
        const int32_t length = input.readUInt16();
        if (length == kNullLength) break;
        const rt::String action = input.readString(size_t(length));
        if (action.empty()) break;
        nothingRead = false;
        const int32_t kindLength = input.readUInt16();
        const std::string_view kind =
            kindLength == kNullLength ? std::string_view() : input.readView(size_t(kindLength));
        rt::Ref<AbstractKey> key = emptyKey(kind);
        if (!key) rt::throwError(std::string("Unknown key kind: ") + std::string(kind));
        key->load(input);
        map().set(rt::Dynamic(key), rt::Dynamic(action));
    }
    return !nothingRead;
}

void ControlSettings::saveTo(const rt::Ref<common::BytesOutput>& output) {
    save(*rt::checkNotNull(output.get()));
}

void ControlSettings::loadFrom(const rt::Ref<common::BytesInput>& input) {
    load(*rt::checkNotNull(input.get()));
}

void ControlSettings::reflect(rt::ClassBuilder<ControlSettings>& c) {
    c.name("com.brellwick.quonda.controls.ControlSettings")
        .ctor<rt::Ref<common::HashMap>>({rt::Dynamic()})
        .field("key_map", &ControlSettings::key_map)
        .method("setKey", &ControlSettings::setKey)
        .method("getKey", &ControlSettings::getKey)
        .method("getValue", &ControlSettings::getValue)
        .method("clone", &ControlSettings::clone)
        .method("set", &ControlSettings::set)
        .method("clear", &ControlSettings::clear)
        .method("save", &ControlSettings::saveTo)
        .method("load", &ControlSettings::loadFrom);
}

}  // namespace quonda::controls
