/*
 * Interns texts by linear probing from their hash, so that equal texts share one record until
 * clear() empties the table.
 */
#include "script/ExprTextTable.h"

#include <utility>

#include "script/Names.h"

namespace script {

namespace {

constexpr size_t kFirstTableSize = 64;

}  // namespace

ExprText ExprTextTable::intern(std::string_view text) {
    if (text.empty()) return ExprText();
    // Done before the probe, which needs an empty slot to end on: with 32 texts in 64 slots, 33 *
    // 2 exceeds 64 and the table doubles.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const auto hash = static_cast<uint32_t>(Names::hashOf(text));
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        ExprText& slot = slots_[i];
        if (!slot.rec_) {
            slot = ExprText(ExprText::Rec::make(text, hash));
            ++count_;
            return slot;
        }
        if (slot.rec_->hash == hash && slot.rec_->text == text) return slot;
    }
}

void ExprTextTable::clear() noexcept {
    slots_.clear();
    count_ = 0;
}

void ExprTextTable::grow() {
    const size_t size = slots_.empty() ? kFirstTableSize : slots_.size() * 2;
    std::vector<ExprText> old = std::exchange(slots_, std::vector<ExprText>(size));
    const size_t mask = slots_.size() - 1;
    for (ExprText& t : old) {
        if (!t.rec_) continue;
        // The stored hash saves rehashing, and as the texts are already distinct, the first free
        // slot will do.
        size_t i = t.rec_->hash & mask;
        while (slots_[i].rec_) i = (i + 1) & mask;
        slots_[i] = std::move(t);
    }
}

}  // namespace script
