#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"

namespace quonda::common {

class MapIterator;

// A map whose keys define their own identity: a key offers hashCode() and equals(other),
// found by name, so two key objects that describe the same thing find the same entry.
class HashMap : public rt::RefObj {
    RT_CLASS(HashMap)
public:
    rt::Ref<rt::IntMap> map;  // hash code -> bucket (Values), never an empty bucket

    HashMap();

    void set(const rt::Dynamic& key, const rt::Dynamic& value);
    rt::Dynamic get(const rt::Dynamic& key);
    void remove(const rt::Dynamic& key);
    rt::Dynamic getKey(const rt::Dynamic& value);
    rt::Ref<HashMap> clone();
    rt::Ref<MapIterator> iterator();
    void clear();
};

}  // namespace quonda::common
