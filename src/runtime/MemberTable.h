#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "runtime/MemberInfo.h"

namespace rt {

// Members found by name: open addressing over a power-of-two array of (hash, member) kept at
// most half full, so that a miss ends after a probe or two and a subclass starts from one
// copy of its parent's array.
class MemberTable {
public:
    const MemberInfo* find(std::string_view name) const noexcept {
        if (slots_.empty()) return nullptr;
        return slotFor(name, hashOf(name)).member;
    }
    // Adds m; a member of the same name already there is replaced and returned.
    const MemberInfo* put(const MemberInfo* m);
    // Room for n members without growing.
    void reserve(size_t n);
    size_t size() const noexcept { return count_; }

private:
    struct Slot {
        size_t hash = 0;
        const MemberInfo* member = nullptr;
    };
    static size_t hashOf(std::string_view name) noexcept { return std::hash<std::string_view>()(name); }
    // The slot holding name, or the empty slot where it would go.
    Slot& slotFor(std::string_view name, size_t hash) noexcept;
    const Slot& slotFor(std::string_view name, size_t hash) const noexcept {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (!s.member || (s.hash == hash && s.member->name == name)) return s;
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

}  // namespace rt
