#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace quonda::lerp {

// The keys of a set's table of tracks as they stood when it last gained or lost one, with
// their places, so that the pass every frame makes over the tracks of every tweened or
// animated object neither copies the keys nor hashes them while the table keeps its keys.
class TrackOrder {
public:
    // Calls visit(key, track) for each key the table held when the pass began, with its value
    // at the time of the call, skipping keys removed meanwhile: a pass over a copy of the
    // keys, whatever a visit does to the table.
    template <class F>
    void forEach(rt::StringMap& table, F&& visit) {
        forEachAt(table, [&](const rt::String& key, size_t at) { visit(key, copyAt(table, at)); });
    }
    // The same pass calling visit(object) with the object of each value, or null, not held:
    // for a visit that is done with it before it runs anything that could drop it.
    template <class F>
    void forEachObject(rt::StringMap& table, F&& visit) {
        forEachAt(table, [&](const rt::String&, size_t at) { visit(table.valueAt(at).asObject()); });
    }

private:
    // Calls visit(key, position) for each key of the pass that is still in the table.
    template <class F>
    void forEachAt(rt::StringMap& table, F&& visit) {
        if (busy_) {
            for (const rt::String& key : table.keys())
                if (const size_t at = table.indexOf(key); at != rt::StringMap::npos) visit(key, at);
            return;
        }
        if (!known_ || stamp_ != table.stamp()) refresh(table);
        Pass pass(*this);
        for (size_t k = 0; k < keys_.size(); ++k)
            if (const size_t at = placeOf(table, k); at != rt::StringMap::npos) visit(keys_[k], at);
    }

    // Marks a pass as running until it ends, by a throw too.
    struct Pass {
        TrackOrder& order;
        explicit Pass(TrackOrder& o) : order(o) { order.busy_ = true; }
        ~Pass() { order.busy_ = false; }
    };

    void refresh(const rt::StringMap& table);
    // Where key k is now: its recorded place while the table keeps its keys, else a lookup.
    size_t placeOf(const rt::StringMap& table, size_t k) const;
    // A copy, as the visit may change the table under the entry.
    static rt::Dynamic copyAt(const rt::StringMap& table, size_t at) { return table.valueAt(at); }

    std::vector<rt::String> keys_;
    std::vector<size_t> places_;
    uint64_t stamp_ = 0;
    bool known_ = false;  // keys_ and places_ describe the table of stamp_
    bool busy_ = false;   // a pass is running: a nested one takes its own copy
};

}  // namespace quonda::lerp
