/*
 * Produces a new copy of the held entry on request through ModHandler::copyData(), and exposes
 * both the held value and the copy method to scripts.
 */
#include "quonda/data/EntryCopier.h"

#include <utility>

#include "quonda/data/ModHandler.h"
#include "runtime/ClassBuilder.h"

namespace quonda::data {

EntryCopier::EntryCopier(rt::Dynamic stored_) : stored(std::move(stored_)) {}

rt::Dynamic EntryCopier::copy() {
    return ModHandler::copyData(stored);
}

void EntryCopier::reflect(rt::ClassBuilder<EntryCopier>& c) {
    c.name("com.brellwick.quonda.EntryCopier")
        .ctor<rt::Dynamic>()
        .field("stored", &EntryCopier::stored)
        .method("copy", &EntryCopier::copy);
}

}  // namespace quonda::data
