#include "quonda/common/MapIterator.h"

#include <utility>

#include "quonda/common/Entry.h"
#include "quonda/common/Values.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IteratorWalk.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

MapIterator::MapIterator(rt::Dynamic iterator_) : iterator(std::move(iterator_)) {}

bool MapIterator::hasNext() {
    return rt::IteratorWalk(iterator).hasNext() || (values && cur < rt::checkNotNull(values->keys.get())->length());
}

rt::Ref<Entry> MapIterator::next() {
    if (!values || cur >= rt::checkNotNull(values->keys.get())->length()) {
        values = rt::IteratorWalk(iterator).next().asRef<Values>();
        cur = 0;
    }
    rt::checkNotNull(values.get());
    // A listed bucket may have been emptied since: its missing pair reads as nulls.
    auto entry = rt::make<Entry>(rt::checkNotNull(values->keys.get())->get(cur),
                                 rt::checkNotNull(values->values.get())->get(cur));
    ++cur;
    return entry;
}

rt::Dynamic MapIterator::nextValue() {
    return rt::Dynamic(next());
}

void MapIterator::reflect(rt::ClassBuilder<MapIterator>& c) {
    c.name("com.brellwick.quonda.common.MapIterator")
        .ctor<rt::Dynamic>()
        .field("iterator", &MapIterator::iterator)
        .field("values", &MapIterator::values)
        .field("cur", &MapIterator::cur)
        .method("hasNext", &MapIterator::hasNext)
        .method("next", &MapIterator::next);
}

}  // namespace quonda::common
