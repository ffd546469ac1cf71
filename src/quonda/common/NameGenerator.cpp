#include "quonda/common/NameGenerator.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/MainThread.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Utils.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/StringMap.h"

namespace quonda::common {

namespace {

rt::StringMap& mapOf(rt::Ref<rt::StringMap>& m) {
    if (!m) m = rt::make<rt::StringMap>();
    return *m;
}

// The list under id; null when missing (or when a script stored something else there).
rt::Ref<rt::ArrayObj> listOf(rt::Ref<rt::StringMap>& m, const rt::String& id) {
    return mapOf(m).get(id).asRef<rt::ArrayObj>();
}

rt::Ref<rt::ArrayObj> copyOf(const rt::ArrayObj& list) {
    return rt::makeArray(list.items);
}

// The names of a list as a set, so merging two lists costs their sizes, not their product.
std::unordered_set<rt::String> namesIn(const rt::ArrayObj& list) {
    std::unordered_set<rt::String> set;
    for (const rt::Dynamic& v : list.items) set.insert(rt::argToString(v));
    return set;
}

// The working list of the (already mapped) id, made from the declared list when missing,
// and also when empty if refill is set; null when there is nothing to draw from.
rt::Ref<rt::ArrayObj> workingList(const rt::String& id, bool refillEmpty) {
    rt::Ref<rt::ArrayObj> w = listOf(NameGenerator::names, id);
    if (w && !(refillEmpty && w->items.empty())) return w;
    rt::Ref<rt::ArrayObj> declared = listOf(NameGenerator::orig_names, id);
    if (!declared || declared->items.empty()) return refillEmpty ? nullptr : w;
    w = copyOf(*declared);
    NameGenerator::names->set(id, rt::Dynamic(w));
    return w;
}

}  // namespace

rt::Ref<rt::StringMap>& NameGenerator::orig_names = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());
rt::Ref<rt::StringMap>& NameGenerator::names = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());

rt::Dynamic NameGenerator::getName(const rt::String& id) {
    QUONDA_MAIN_THREAD();
    rt::Ref<rt::ArrayObj> w = workingList(Lang::getNameMapping(id), true);
    if (!w) return rt::Dynamic();
    auto& items = w->items;
    size_t i = static_cast<size_t>(static_cast<double>(items.size()) * Utils::generalRandom());
    if (i >= items.size()) i = items.size() - 1;
    rt::Dynamic result = items[i];
    // The last name fills the gap: constant time, and the cycle's order changes.
    items[i] = items.back();
    items.pop_back();
    return result;
}

void NameGenerator::removeName(const rt::String& id, const rt::String& name) {
    rt::Ref<rt::ArrayObj> w = workingList(Lang::getNameMapping(id), false);
    if (!w) return;
    auto& items = w->items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->isString() && it->asString() == name) {
            items.erase(it);
            return;
        }
    }
}

void NameGenerator::loadNames(const rt::String& id, const rt::String& text) {
    rt::Ref<rt::ArrayObj> declared = listOf(orig_names, id);
    if (!declared) {
        declared = rt::makeArray();
        orig_names->set(id, rt::Dynamic(declared));
    }
    std::string_view rest = text.view();
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        declared->items.emplace_back(Lang::trimmed(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

void NameGenerator::union_(const rt::String& id1, const rt::String& id2) {
    rt::Ref<rt::ArrayObj> a = listOf(orig_names, id1);
    rt::Ref<rt::ArrayObj> b = listOf(orig_names, id2);
    // A missing second list adds nothing.
    if (!b) return;
    if (!a) {
        orig_names->set(id1, rt::Dynamic(copyOf(*b)));
        return;
    }
    std::unordered_set<rt::String> held = namesIn(*a);
    const std::vector<rt::Dynamic> added = b->items;  // b may be a itself
    for (const rt::Dynamic& name : added)
        if (held.insert(rt::argToString(name)).second) a->items.push_back(name);
}

void NameGenerator::intersection(const rt::String& id1, const rt::String& id2) {
    rt::Ref<rt::ArrayObj> a = listOf(orig_names, id1);
    if (!a) return;
    // A missing second list holds no name, so nothing is kept.
    rt::Ref<rt::ArrayObj> b = listOf(orig_names, id2);
    const std::unordered_set<rt::String> wanted = b ? namesIn(*b) : std::unordered_set<rt::String>();
    auto kept = rt::makeArray();
    for (const rt::Dynamic& name : a->items)
        if (wanted.count(rt::argToString(name))) kept->items.push_back(name);
    orig_names->set(id1, rt::Dynamic(kept));
}

bool NameGenerator::hasName(const rt::Dynamic& list, const rt::String& name) {
    const auto* items = list.as<rt::ArrayObj>();
    if (!items) return false;
    for (const rt::Dynamic& v : items->items)
        if (v.isString() ? v.asString() == name : v.isNull() && name.isNull()) return true;
    return false;
}

void NameGenerator::reflect(rt::ClassBuilder<NameGenerator>& c) {
    c.name("com.brellwick.quonda.common.NameGenerator")
        .noCtor()
        .staticField("names", &NameGenerator::names)
        .staticField("orig_names", &NameGenerator::orig_names)
        .staticMethod("getName", &NameGenerator::getName)
        .staticMethod("removeName", &NameGenerator::removeName)
        .staticMethod("loadNames", &NameGenerator::loadNames)
        .staticMethod("union", &NameGenerator::union_)
        .staticMethod("hasName", &NameGenerator::hasName)
        .staticMethod("intersection", &NameGenerator::intersection);
}

}  // namespace quonda::common
