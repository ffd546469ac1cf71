/*
 * The value is fetched through the parent's part(), so a stale message is computed before its text
 * is read; without a parent the value is null, just as for a message without text.
 */
#include "quonda/common/MutableText.h"

#include "quonda/common/Message.h"
#include "quonda/common/MutableMessage.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

MutableText::MutableText(rt::Ref<MutableMessage> p) : parent(std::move(p)) {}

rt::Dynamic MutableText::getValue() {
    return parent ? parent->part(&Message::text) : rt::Dynamic();
}

void MutableText::reflect(rt::ClassBuilder<MutableText>& c) {
    c.name("com.brellwick.quonda.common.MutableText")
        .parent<mutable_::Mutable>()
        .ctor<rt::Ref<MutableMessage>>()
        .field("parent", &MutableText::parent)
        .method("getValue", &MutableText::getValue);
}

}  // namespace quonda::common
