#include "runtime/NativeIterator.h"

#include "runtime/ScriptException.h"

namespace rt {

NativeIterator& NativeIterator::from(const Dynamic& v) {
    if (v.isNull()) nullObjectReference();
    NativeIterator* it = of(v);
    if (!it) invalidCast();
    return *it;
}

Dynamic NativeIterator::first(const Dynamic& v) {
    if (v.isNull()) return {};
    NativeIterator& it = from(v);
    return it.hasNext() ? it.nextValue() : Dynamic();
}

std::vector<Dynamic> NativeIterator::drain(const Dynamic& v) {
    std::vector<Dynamic> items;
    if (v.isNull()) return items;
    NativeIterator& it = from(v);
    while (it.hasNext()) items.push_back(it.nextValue());
    return items;
}

}  // namespace rt
