#pragma once

#include "quonda/event/ObjectEvent.h"

namespace quonda::common {

// A change of one entry of a record, as the record's listeners hear it: the entry's key
// and its old value (the new one is read from the record).
class StorageEvent : public event::ObjectEvent {
    RT_CLASS(StorageEvent)
public:
    rt::String id;

    StorageEvent(rt::String type, rt::String id, rt::Dynamic object);
};

}  // namespace quonda::common
