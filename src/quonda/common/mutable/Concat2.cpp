/*
 * Hands ListMutable a two-element array, first before second; reading, joining and following the
 * sources all happen there, so this class overrides nothing.
 */
#include "quonda/common/mutable/Concat2.h"

#include "runtime/ClassBuilder.h"

namespace quonda::common::mutable_ {

Concat2::Concat2(rt::Ref<Mutable> first, rt::Ref<Mutable> second, rt::String d)
    : ListMutable(rt::makeArray({rt::Dynamic(first), rt::Dynamic(second)}), std::move(d)) {}

void Concat2::reflect(rt::ClassBuilder<Concat2>& c) {
    c.name("com.brellwick.quonda.common.mutable.Concat2")
        .parent<ListMutable>()
        .ctor<rt::Ref<Mutable>, rt::Ref<Mutable>, rt::String>();
}

}  // namespace quonda::common::mutable_
