/*
 * Asks the parent message for its title field by member pointer through part(), which brings a
 * stale message up to date first; a null parent and a message with no title both read as null.
 */
#include "quonda/common/MutableTitle.h"

#include "quonda/common/Message.h"
#include "quonda/common/MutableMessage.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

MutableTitle::MutableTitle(rt::Ref<MutableMessage> p) : parent(std::move(p)) {}

rt::Dynamic MutableTitle::getValue() {
    return parent ? parent->part(&Message::title) : rt::Dynamic();
}

void MutableTitle::reflect(rt::ClassBuilder<MutableTitle>& c) {
    c.name("com.brellwick.quonda.common.MutableTitle")
        .parent<mutable_::Mutable>()
        .ctor<rt::Ref<MutableMessage>>()
        .field("parent", &MutableTitle::parent)
        .method("getValue", &MutableTitle::getValue);
}

}  // namespace quonda::common
