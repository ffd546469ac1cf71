#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common {

class Message;
class MutableText;
class MutableTitle;
class MutableVoice;

// The shared observable message of one section and id in the current language (no
// fallback): the stored Message, or a blank one. Its title, text and voice are observable
// values of their own, made on first request and refreshed right after the message.
class MutableMessage : public mutable_::Mutable {
    RT_CLASS(MutableMessage)
public:
    rt::Ref<MutableTitle> title;
    rt::Ref<MutableText> text;
    rt::Ref<MutableVoice> voice;
    rt::String section;
    rt::String id;

    MutableMessage(const rt::String& section, const rt::String& id);
    ~MutableMessage() override;

    rt::Dynamic getValue() override;
    void update() override;
    rt::Ref<MutableTitle> getTitle();
    rt::Ref<MutableText> getText();
    rt::Ref<MutableVoice> getVoice();

    // One field of the message as this value holds it now (computed when stale); null when
    // the value holds no message.
    rt::Dynamic part(rt::String Message::*field);
};

}  // namespace quonda::common
