#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/Dynamic.h"
#include "runtime/Footprint.h"

namespace rt {

// Hash table from K to Dynamic that keeps insertion order, so that map listings are stable
// from run to run. Removed entries leave a hole until the next insertion compacts them.
template <class K, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedTable {
public:
    struct Entry {
        K key;
        Dynamic value;
        bool live = true;
    };

    const Dynamic* find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].value;
    }

    // The position of key's entry in entries(), or npos.
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t indexOf(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? npos : it->second;
    }

    void set(const K& key, Dynamic value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].value = std::move(value);
            return;
        }
        if (dead_ > 8 && dead_ * 2 > entries_.size()) compact();
        makeRoom(entries_.size() + 1, index_.size() + 1);
        index_.emplace(key, entries_.size());
        entries_.push_back(Entry{key, std::move(value), true});
    }

    bool remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        Entry& e = entries_[it->second];
        index_.erase(it);
        e.live = false;
        // Let go of key and value now; the hole stays until compaction.
        [[maybe_unused]] K goneKey = std::exchange(e.key, K());
        Dynamic gone = std::move(e.value);
        ++dead_;
        return true;
    }

    void clear() {
        // Move out first: destroying values may run code that touches this table.
        std::vector<Entry> old;
        old.swap(entries_);
        index_.clear();
        dead_ = 0;
        charged_.set(0);
    }

    // The value stored under key, or null.
    Dynamic get(const K& key) const {
        const Dynamic* v = find(key);
        return v ? *v : Dynamic();
    }

    size_t size() const noexcept { return index_.size(); }

    // Keys (as Out) and values in insertion order.
    template <class Out = K>
    std::vector<Out> keys() const {
        std::vector<Out> out;
        forEach([&](const K& k, const Dynamic&) { out.emplace_back(k); });
        return out;
    }
    std::vector<Dynamic> values() const {
        std::vector<Dynamic> out;
        forEach([&](const K&, const Dynamic& v) { out.push_back(v); });
        return out;
    }

    // Each key is held twice (entry and index): a traverse reports it twice so the
    // collector's counts balance. f(key, value) for each entry in insertion order.
    template <class F>
    void forEach(F f) const {
        for (const Entry& e : entries_)
            if (e.live) f(e.key, e.value);
    }

    const std::vector<Entry>& entries() const noexcept { return entries_; }

private:
    // What an index entry costs the heap: its node (link, key, position and hash) and its
    // share of the buckets.
    static constexpr size_t kIndexBytes = 48 + 2 * sizeof(void*);

    // Room for that many entries and keys, charged to the script memory before it is made:
    // the entries in the steps a vector grows by, the index by its entries.
    void makeRoom(size_t entries, size_t keys) {
        size_t room = entries_.capacity();
        if (entries > room) room = std::max(entries, 2 * room);
        charged_.set(room * sizeof(Entry) + keys * kIndexBytes);
        entries_.reserve(room);
    }

    void compact() {
        std::vector<Entry> kept;
        kept.reserve(index_.size());
        for (Entry& e : entries_)
            if (e.live) kept.push_back(std::move(e));
        entries_.swap(kept);
        for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key] = i;
        dead_ = 0;
    }

    std::vector<Entry> entries_;
    std::unordered_map<K, size_t, Hash, Eq> index_;
    size_t dead_ = 0;
    Footprint charged_;
};

}  // namespace rt
