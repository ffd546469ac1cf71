#include "quonda/common/MutableMessage.h"

#include "quonda/common/Lang.h"
#include "quonda/common/Message.h"
#include "quonda/common/MutableText.h"
#include "quonda/common/MutableTitle.h"
#include "quonda/common/MutableVoice.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

MutableMessage::MutableMessage(const rt::String& s, const rt::String& i) : section(s), id(i) {}

MutableMessage::~MutableMessage() = default;

rt::Dynamic MutableMessage::getValue() {
    return rt::Dynamic(Lang::lang ? Lang::lang->message(section, id) : Message::blank());
}

void MutableMessage::update() {
    // The message's own listeners first, then its parts in a fixed order.
    Mutable::update();
    if (title) title->update();
    if (text) text->update();
    if (voice) voice->update();
}

rt::Ref<MutableTitle> MutableMessage::getTitle() {
    if (!title) title = rt::make<MutableTitle>(rt::Ref<MutableMessage>(this));
    return title;
}

rt::Ref<MutableText> MutableMessage::getText() {
    if (!text) text = rt::make<MutableText>(rt::Ref<MutableMessage>(this));
    return text;
}

rt::Ref<MutableVoice> MutableMessage::getVoice() {
    if (!voice) voice = rt::make<MutableVoice>(rt::Ref<MutableMessage>(this));
    return voice;
}

rt::Dynamic MutableMessage::part(rt::String Message::*field) {
    const Message* m = get().as<Message>();
    return m ? rt::Dynamic(m->*field) : rt::Dynamic();
}

void MutableMessage::reflect(rt::ClassBuilder<MutableMessage>& c) {
    c.name("com.brellwick.quonda.common.MutableMessage")
        .parent<mutable_::Mutable>()
        .ctor<rt::String, rt::String>()
        .field("id", &MutableMessage::id)
        .field("section", &MutableMessage::section)
        .field("title", &MutableMessage::title)
        .field("text", &MutableMessage::text)
        .field("voice", &MutableMessage::voice)
        .method("update", &MutableMessage::update)
        .method("getText", &MutableMessage::getText)
        .method("getValue", &MutableMessage::getValue)
        .method("getTitle", &MutableMessage::getTitle)
        .method("getVoice", &MutableMessage::getVoice);
}

}  // namespace quonda::common
