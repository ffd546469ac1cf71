/*
 * Adds the key of the changed entry to an object event, so that one listener on a record can tell
 * its entries apart.
 */
#include "quonda/common/StorageEvent.h"

#include "runtime/ClassBuilder.h"

namespace quonda::common {

StorageEvent::StorageEvent(rt::String type, rt::String i, rt::Dynamic object)
    : ObjectEvent(std::move(type), std::move(object)), id(std::move(i)) {}

void StorageEvent::reflect(rt::ClassBuilder<StorageEvent>& c) {
    c.name("com.brellwick.quonda.common.StorageEvent")
        .parent<event::ObjectEvent>()
        .ctor<rt::String, rt::String, rt::Dynamic>()
        .field("id", &StorageEvent::id);
}

}  // namespace quonda::common
