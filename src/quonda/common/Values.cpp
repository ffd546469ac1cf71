#include "quonda/common/Values.h"

#include "quonda/common/ByName.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

Values::Values() : keys(rt::makeArray()), values(rt::makeArray()) {}

int32_t Values::find(const rt::Dynamic& key) {
    // The length is taken once; a key's equals may change the bucket, so positions are read
    // through the array's own checked access.
    int32_t n = rt::checkNotNull(keys.get())->length();
    for (int32_t i = 0; i < n; ++i) {
        rt::Dynamic stored = rt::checkNotNull(keys.get())->get(i);
        // By name: the key contract: a script's key object may define its own equals.
        rt::Dynamic same = callByName(key, "equals", {stored});
        if (same.isBool() && same.asBool()) return i;
    }
    return -1;
}

void Values::set(const rt::Dynamic& key, const rt::Dynamic& value) {
    int32_t i = find(key);
    if (i >= 0) {
        rt::checkNotNull(values.get())->set(i, value);  // the stored key object stays
        return;
    }
    rt::checkNotNull(keys.get())->items.push_back(key);
    rt::checkNotNull(values.get())->items.push_back(value);
}

rt::Dynamic Values::get(const rt::Dynamic& key) {
    int32_t i = find(key);
    return i >= 0 ? rt::checkNotNull(values.get())->get(i) : rt::Dynamic();
}

bool Values::remove(const rt::Dynamic& key) {
    int32_t i = find(key);
    if (i < 0) return false;
    for (rt::ArrayObj* a : {rt::checkNotNull(keys.get()), rt::checkNotNull(values.get())})
        if (static_cast<size_t>(i) < a->items.size()) a->items.erase(a->items.begin() + i);
    return keys->items.empty();
}

rt::Dynamic Values::getKey(const rt::Dynamic& value) {
    // Comparing with a text may run a value's own toString, which may change this bucket:
    // hold the arrays and compare a copy of each value.
    const rt::Ref<rt::ArrayObj> vs = values;
    const rt::Ref<rt::ArrayObj> ks = keys;
    rt::checkNotNull(vs.get());
    for (size_t i = 0; i < vs->items.size(); ++i) {
        const rt::Dynamic v = vs->items[i];
        if (rt::dynamicEquals(v, value)) return rt::checkNotNull(ks.get())->get(static_cast<int32_t>(i));
    }
    return {};
}

rt::Ref<Values> Values::clone() {
    auto copy = rt::make<Values>();
    copy->keys->items = rt::checkNotNull(keys.get())->items;
    copy->values->items = rt::checkNotNull(values.get())->items;
    return copy;
}

void Values::reflect(rt::ClassBuilder<Values>& c) {
    c.name("com.brellwick.quonda.common.Values")
        .ctor<>()
        .field("keys", &Values::keys)
        .field("values", &Values::values)
        .method("set", &Values::set)
        .method("get", &Values::get)
        .method("remove", &Values::remove)
        .method("getKey", &Values::getKey)
        .method("clone", &Values::clone);
}

}  // namespace quonda::common
