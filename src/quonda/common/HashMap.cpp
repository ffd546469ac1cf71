/*
 * Stores entries in two steps: a key's hash code picks a bucket in an integer map, and the bucket
 * then finds the entry by the key itself. set makes a bucket on first need and remove drops it
 * again when the bucket reports true. Keys with equal hash codes share a bucket.
 */
#include "quonda/common/HashMap.h"

#include "quonda/common/ByName.h"
#include "quonda/common/MapIterator.h"
#include "quonda/common/Values.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

int32_t hashOf(const rt::Dynamic& key) {
    // By name: the key contract: a script's key object may define its own hashCode.
    return rt::toInt(callByName(key, "hashCode", {}));
}

}  // namespace

HashMap::HashMap() : map(rt::make<rt::IntMap>()) {}

void HashMap::set(const rt::Dynamic& key, const rt::Dynamic& value) {
    int32_t h = hashOf(key);
    rt::IntMap* m = rt::checkNotNull(map.get());
    rt::Ref<Values> bucket = m->get(h).asRef<Values>();
    if (!bucket) {
        bucket = rt::make<Values>();
        m->set(h, rt::Dynamic(bucket));
    }
    bucket->set(key, value);
}

rt::Dynamic HashMap::get(const rt::Dynamic& key) {
    int32_t h = hashOf(key);
    rt::Ref<Values> bucket = rt::checkNotNull(map.get())->get(h).asRef<Values>();
    return bucket ? bucket->get(key) : rt::Dynamic();
}

void HashMap::remove(const rt::Dynamic& key) {
    int32_t h = hashOf(key);
    // The local reference keeps this integer map alive and makes lookup and removal use the same
    // one, even if the map field is replaced in between.
    rt::Ref<rt::IntMap> m = map;
    rt::Ref<Values> bucket = rt::checkNotNull(m.get())->get(h).asRef<Values>();
    // A true result from the bucket takes it out of the map.
    if (bucket && bucket->remove(key)) m->remove(h);
}

rt::Dynamic HashMap::getKey(const rt::Dynamic& value) {
    // Values are not hashed, so the buckets are searched one after another until one of them gives
    // a key that is not null.
    for (const rt::Dynamic& b : rt::checkNotNull(map.get())->mapValues()) {
        rt::Dynamic key = rt::checkNotNull(b.as<Values>())->getKey(value);
        if (!key.isNull()) return key;
    }
    return {};
}

rt::Ref<HashMap> HashMap::clone() {
    auto copy = rt::make<HashMap>();
    rt::IntMap* m = rt::checkNotNull(map.get());
    // Buckets are cloned rather than shared, so a later set on the copy does not write into this
    // map's buckets.
    for (int32_t h : m->keys()) copy->map->set(h, rt::Dynamic(rt::checkNotNull(m->get(h).as<Values>())->clone()));
    return copy;
}

rt::Ref<MapIterator> HashMap::iterator() {
    // The iterator works from an array of buckets gathered now; a bucket made later is not in it.
    rt::Ref<rt::ArrayBase> buckets(rt::makeArray(rt::checkNotNull(map.get())->mapValues()));
    rt::registerClass<rt::ArrayIterator>();
    return rt::make<MapIterator>(rt::Dynamic(rt::make<rt::ArrayIterator>(buckets, false)));
}

void HashMap::clear() {
    // A new integer map takes the place of the old one, whose content stays intact for code still
    // holding it.
    map = rt::make<rt::IntMap>();
}

void HashMap::reflect(rt::ClassBuilder<HashMap>& c) {
    c.name("com.brellwick.quonda.common.HashMap")
        .ctor<>()
        .field("map", &HashMap::map)
        .method("set", &HashMap::set)
        .method("get", &HashMap::get)
        .method("remove", &HashMap::remove)
        .method("getKey", &HashMap::getKey)
        .method("clone", &HashMap::clone)
        .method("iterator", &HashMap::iterator)
        .method("clear", &HashMap::clear);
}

}  // namespace quonda::common
