/*
 * Gives scripts an array view over a matrix's native doubles. Indexed reads and writes go through
 * get and set, named members through one shared table, and values cross as numbers in both
 * directions. fromValue is the way in for script arrays of other kinds.
 */
#include "quonda/renderer/ElementArray.h"

#include "runtime/ArrayIterator.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Convert.h"

namespace quonda::renderer {

rt::Dynamic ElementArray::get(int32_t index) const {
    if (index < 0 || index >= length()) return rt::Dynamic();
    return rt::Dynamic::number(items[static_cast<size_t>(index)]);
}

void ElementArray::set(int32_t index, const rt::Dynamic& value) {
    if (index < 0) return;
    const auto i = static_cast<size_t>(index);
    // Writing index 5 of a three-element list makes its length 6, with 0 at indices 3 and 4.
    if (i >= items.size()) items.resize(i + 1, 0.0);
    items[i] = rt::argToNumber(value);
}

namespace {

ElementArray& self(const rt::Dynamic& v) {
    return *v.as<ElementArray>();
}

const rt::BuiltinTable& members() {
    static const rt::BuiltinTable table{
        {"length", true, 0, [](const rt::Dynamic& s, rt::Args) { return rt::Dynamic(self(s).length()); }},
        {"iterator", false, 0,
         [](const rt::Dynamic& s, rt::Args) {
             // Comes before the iterator is made, so its class is registered by the time a script
             // holds one.
             rt::registerClass<rt::ArrayIterator>();
             return rt::Dynamic(rt::make<rt::ArrayIterator>(s.asRef<rt::ArrayBase>(), false));
         }},
        {"push", false, 1,
         [](const rt::Dynamic& s, rt::Args args) {
             auto& a = self(s);
             a.items.push_back(rt::argToNumber(rt::argOr(args, 0)));
             return rt::Dynamic(a.length());
         }},
        {"pop", false, 0,
         [](const rt::Dynamic& s, rt::Args) {
             auto& a = self(s);
             // Popping an empty list gives the same empty value as a read out of range; back() on
             // an empty vector would be undefined.
             if (a.items.empty()) return rt::Dynamic();
             const double v = a.items.back();
             a.items.pop_back();
             return rt::Dynamic::number(v);
         }},
        {"copy", false, 0,
         [](const rt::Dynamic& s, rt::Args) { return rt::Dynamic(rt::make<ElementArray>(self(s).items)); }},
    };
    return table;
}

}  // namespace

const rt::BuiltinTable* ElementArray::builtins() const {
    return &members();
}

rt::Ref<ElementArray> ElementArray::fromValue(const rt::Dynamic& value) {
    // An element list is handed back as the same object, so writes show on both sides. The
    // conversion below makes a separate list, which later changes to the source array do not
    // reach.
    if (ElementArray* own = value.as<ElementArray>()) return rt::Ref<ElementArray>(own);
    const rt::ArrayBase* other = value.as<rt::ArrayBase>();
    if (!other) return {};
    auto converted = rt::make<ElementArray>();
    const int32_t n = other->length();
    converted->items.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) converted->items.push_back(rt::argToNumber(other->get(i)));
    return converted;
}

}  // namespace quonda::renderer
