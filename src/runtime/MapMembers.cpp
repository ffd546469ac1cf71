#include "runtime/MapMembers.h"

#include "runtime/AnonObj.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/MapObj.h"
#include "runtime/Values.h"

namespace rt {

namespace {
namespace m {

MapObj& map(const Dynamic& self) {
    return *static_cast<MapObj*>(self.asObject());
}

// Iterators run over a snapshot, so changing the map while iterating is safe.
Dynamic iterateOver(std::vector<Dynamic> items) {
    registerClass<ArrayIterator>();
    return Dynamic(make<ArrayIterator>(makeArray(std::move(items)), false));
}

Dynamic set(const Dynamic& self, Args a) {
    map(self).mapSet(argOr(a, 0), argOr(a, 1));
    return Dynamic();
}

Dynamic get(const Dynamic& self, Args a) {
    return map(self).mapGet(argOr(a, 0));
}

Dynamic exists(const Dynamic& self, Args a) {
    return Dynamic(map(self).mapExists(argOr(a, 0)));
}

Dynamic remove(const Dynamic& self, Args a) {
    return Dynamic(map(self).mapRemove(argOr(a, 0)));
}

Dynamic keys(const Dynamic& self, Args) {
    return iterateOver(map(self).mapKeys());
}

Dynamic iterator(const Dynamic& self, Args) {
    return iterateOver(map(self).mapValues());
}

Dynamic keyValueIterator(const Dynamic& self, Args) {
    MapObj& mp = map(self);
    std::vector<Dynamic> keys = mp.mapKeys(), values = mp.mapValues(), pairs;
    for (size_t i = 0; i < keys.size(); ++i)
        pairs.emplace_back(make<AnonObj>(
            std::initializer_list<std::pair<std::string_view, Dynamic>>{{"key", keys[i]}, {"value", values[i]}}));
    return iterateOver(std::move(pairs));
}

Dynamic copy(const Dynamic& self, Args) {
    return Dynamic(map(self).mapCopy());
}

Dynamic clear(const Dynamic& self, Args) {
    map(self).mapClear();
    return Dynamic();
}

Dynamic toString(const Dynamic& self, Args) {
    return Dynamic(toText(self));
}

}  // namespace m
}  // namespace

const BuiltinTable& stringMapMembers() {
    static const BuiltinTable table{
        {"set", false, 2, m::set},           {"get", false, 1, m::get},
        {"keys", false, 0, m::keys},         {"copy", false, 0, m::copy},
        {"clear", false, 0, m::clear},       {"exists", false, 1, m::exists},
        {"remove", false, 1, m::remove},     {"iterator", false, 0, m::iterator},
        {"toString", false, 0, m::toString}, {"keyValueIterator", false, 0, m::keyValueIterator},
    };
    return table;
}

const BuiltinTable& intMapMembers() {
    static const BuiltinTable table{
        {"set", false, 2, m::set},           {"get", false, 1, m::get},       {"keys", false, 0, m::keys},
        {"clear", false, 0, m::clear},       {"exists", false, 1, m::exists}, {"remove", false, 1, m::remove},
        {"iterator", false, 0, m::iterator},
    };
    return table;
}

const BuiltinTable& objectMapMembers() {
    static const BuiltinTable table{
        {"iterator", false, 0, m::iterator}, {"exists", false, 1, m::exists}, {"remove", false, 1, m::remove},
        {"keys", false, 0, m::keys},         {"set", false, 2, m::set},       {"get", false, 1, m::get},
    };
    return table;
}

}  // namespace rt
