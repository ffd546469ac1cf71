/*
 * Creates and frees the counted records behind ExprText, and supplies the string that a text
 * without a record reads as.
 */
#include "script/ExprText.h"

#include <ostream>
#include <utility>

namespace script {

ExprText::Rec* ExprText::Rec::make(std::string_view text, uint32_t hash) {
    Rec* r = new Rec();
    r->hash = hash;
    r->text.assign(text);
    return r;
}

const std::string& ExprText::emptyText() noexcept {
    static const std::string* empty = new std::string();  // read by nodes freed at exit
    return *empty;
}

ExprText ExprText::fresh(std::string_view text) {
    return ExprText(Rec::make(text, 0));
}

void ExprText::drop() noexcept {
    Rec* r = std::exchange(rec_, nullptr);
    // Acquire-release makes other holders' uses of the record happen before the delete; release()
    // has already ruled out null.
    if (r->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete r;
}

std::ostream& operator<<(std::ostream& out, const ExprText& t) {
    return out << t.str();
}

}  // namespace script
