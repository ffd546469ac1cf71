/*
 * Holds a key and a value, taken over from the constructor's arguments, and registers both as
 * fields that can be reached by name.
 */
#include "quonda/common/Entry.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::common {

Entry::Entry(rt::Dynamic key_, rt::Dynamic value_) : key(std::move(key_)), value(std::move(value_)) {}

void Entry::reflect(rt::ClassBuilder<Entry>& c) {
    c.name("com.brellwick.quonda.common.Entry")
        .ctor<rt::Dynamic, rt::Dynamic>()
        .field("key", &Entry::key)
        .field("value", &Entry::value);
}

}  // namespace quonda::common
