#include "runtime/MemberTable.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace rt {

MemberTable::Slot& MemberTable::slotFor(std::string_view name, size_t hash) noexcept {
    return const_cast<Slot&>(std::as_const(*this).slotFor(name, hash));
}

const MemberInfo* MemberTable::put(const MemberInfo* m) {
    reserve(count_ + 1);
    const size_t hash = hashOf(m->name);
    Slot& s = slotFor(m->name, hash);
    const MemberInfo* old = s.member;
    if (!old) ++count_;
    s = Slot{hash, m};
    return old;
}

void MemberTable::reserve(size_t n) {
    if (n * 2 <= slots_.size()) return;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(std::bit_ceil(std::max<size_t>(n * 2, 8)));
    for (const Slot& s : old)
        if (s.member) slotFor(s.member->name, s.hash) = s;
}

}  // namespace rt
