#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "script/Names.h"

namespace script {

// The positions of a locals map's entries by name, for maps past the size where a scan is
// cheaper. Most maps never get that far, so the table is made only for those that do: the
// others neither build nor wipe a hash table when they are made and end (closures made in a
// loop make and end a map each pass).
class LocalsIndex {
public:
    LocalsIndex() = default;
    LocalsIndex(const LocalsIndex& o) : table_(copyOf(o)) {}
    LocalsIndex& operator=(const LocalsIndex& o) {
        if (this != &o) table_ = copyOf(o);
        return *this;
    }

    // A table is made for a first entry and dropped with the last (nothing removes one
    // alone), so the lookups of small maps test one pointer.
    bool empty() const noexcept { return !table_; }
    // The position of the name's entry, or null when it has none.
    const uint32_t* find(Name n) const {
        if (!table_) return nullptr;
        auto it = table_->find(n);
        return it == table_->end() ? nullptr : &it->second;
    }
    void emplace(Name n, uint32_t at) { table().emplace(n, at); }
    uint32_t& operator[](Name n) { return table()[n]; }
    void clear() noexcept { table_.reset(); }

private:
    using Table = std::unordered_map<Name, uint32_t>;
    static std::unique_ptr<Table> copyOf(const LocalsIndex& o) {
        return o.empty() ? nullptr : std::make_unique<Table>(*o.table_);
    }
    Table& table() {
        if (!table_) table_ = std::make_unique<Table>();
        return *table_;
    }

    std::unique_ptr<Table> table_;
};

}  // namespace script
