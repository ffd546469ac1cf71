/*
 * Gives the voice field of the parent message, passed by part() after any pending recomputation of
 * that message, so the voice matches the title and text read from it; with no parent it is null.
 */
#include "quonda/common/MutableVoice.h"

#include "quonda/common/Message.h"
#include "quonda/common/MutableMessage.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

MutableVoice::MutableVoice(rt::Ref<MutableMessage> p) : parent(std::move(p)) {}

rt::Dynamic MutableVoice::getValue() {
    return parent ? parent->part(&Message::voice) : rt::Dynamic();
}

void MutableVoice::reflect(rt::ClassBuilder<MutableVoice>& c) {
    c.name("com.brellwick.quonda.common.MutableVoice")
        .parent<mutable_::Mutable>()
        .ctor<rt::Ref<MutableMessage>>()
        .field("parent", &MutableVoice::parent)
        .method("getValue", &MutableVoice::getValue);
}

}  // namespace quonda::common
