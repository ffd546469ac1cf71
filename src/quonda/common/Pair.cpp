/*
 * Builds a holder of two values by moving both arguments into its fields, which scripts can then
 * read and write directly.
 */
#include "quonda/common/Pair.h"

#include <utility>
#include "runtime/ClassBuilder.h"

namespace quonda::common {

Pair::Pair(rt::Dynamic first_, rt::Dynamic second_) : first(std::move(first_)), second(std::move(second_)) {}

void Pair::reflect(rt::ClassBuilder<Pair>& c) {
    c.name("com.brellwick.quonda.common.Pair")
        .ctor<rt::Dynamic, rt::Dynamic>()
        .field("first", &Pair::first)
        .field("second", &Pair::second);
}

}  // namespace quonda::common
