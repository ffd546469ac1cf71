/*
 * Keeps a count of the holders of one shared text record, so that assigning a reference copies no
 * text and the last release frees the record.
 */
#include "script/OriginRef.h"

#include <utility>

namespace script {

OriginRef& OriginRef::operator=(const OriginRef& o) noexcept {
    o.retain();  // first, so that a self-assignment keeps the record
    release();
    rec_ = o.rec_;
    return *this;
}

OriginRef& OriginRef::operator=(OriginRef&& o) noexcept {
    if (this != &o) {
        release();
        // Emptying o hands its share over, so the count stays unchanged.
        rec_ = std::exchange(o.rec_, nullptr);
    }
    return *this;
}

OriginRef OriginRef::make(std::string text) {
    OriginRef r;
    r.rec_ = new Rec();
    r.rec_->text = std::move(text);
    return r;
}

void OriginRef::release() noexcept {
    Rec* r = std::exchange(rec_, nullptr);
    if (r && r->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete r;
}

}  // namespace script
