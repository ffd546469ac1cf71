/*
 * Records a table's keys with their positions under the table's stamp; once the stamp differs,
 * positions are looked up by key again.
 */
#include "quonda/lerp/TrackOrder.h"

namespace quonda::lerp {

void TrackOrder::refresh(const rt::StringMap& table) {
    keys_ = table.keys();
    places_.clear();
    for (const rt::String& key : keys_) places_.push_back(table.indexOf(key));
    stamp_ = table.stamp();
    known_ = true;
}

size_t TrackOrder::placeOf(const rt::StringMap& table, size_t k) const {
    return table.stamp() == stamp_ ? places_[k] : table.indexOf(keys_[k]);
}

}  // namespace quonda::lerp
