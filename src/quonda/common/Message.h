#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::common {

class Lang;

// One localised message: a body text with an optional title and voice reference.
class Message : public rt::RefObj {
    RT_CLASS(Message)
public:
    rt::String title;  // the "title" attribute as written, or null
    rt::String text;   // the body through Lang.parse, or null
    rt::String voice;  // the "voice" attribute as written (not resolved), or null

    Message() = default;

    static rt::Ref<Message> load(const rt::Ref<platform::Xml>& element, const rt::Ref<Lang>& language);
    void _load(const rt::Ref<platform::Xml>& element, const rt::Ref<Lang>& language);
    // What a missing message reads as: text "", no title, no voice.
    static rt::Ref<Message> blank();
    rt::String getText() const { return text; }
};

}  // namespace quonda::common
