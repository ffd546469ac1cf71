/*
 * Puts the constant straight into the inherited value field, where get finds it.
 */
#include "quonda/common/mutable/Static.h"

#include "runtime/ClassBuilder.h"

namespace quonda::common::mutable_ {

Static::Static(rt::Dynamic v) {
    value = std::move(v);
}

// The base version would forget the value, and no getValue here could compute it again.
void Static::update() {}

void Static::reflect(rt::ClassBuilder<Static>& c) {
    c.name("com.brellwick.quonda.common.mutable.Static")
        .parent<Mutable>()
        .ctor<rt::Dynamic>()
        .method("update", &Static::update);
}

}  // namespace quonda::common::mutable_
