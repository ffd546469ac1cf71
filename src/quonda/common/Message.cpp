#include "quonda/common/Message.h"

#include "platform/Xml.h"
#include "quonda/common/Lang.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

rt::Ref<Message> Message::load(const rt::Ref<platform::Xml>& element, const rt::Ref<Lang>& language) {
    auto m = rt::make<Message>();
    m->_load(element, language);
    return m;
}

void Message::_load(const rt::Ref<platform::Xml>& element, const rt::Ref<Lang>&) {
    rt::checkNotNull(element.get());
    text = Lang::parseContent(element);
    const rt::Dynamic t = element->get("title");
    title = t.isString() ? t.asString() : rt::String();
    const rt::Dynamic v = element->get("voice");
    voice = v.isString() ? v.asString() : rt::String();
}

rt::Ref<Message> Message::blank() {
    auto m = rt::make<Message>();
    m->text = rt::String("");
    return m;
}

void Message::reflect(rt::ClassBuilder<Message>& c) {
    c.name("com.brellwick.quonda.common.Message")
        .ctor<>()
        .field("title", &Message::title)
        .field("text", &Message::text)
        .field("voice", &Message::voice)
        .method("getText", &Message::getText)
        .method("_load", &Message::_load)
        .staticMethod("load", &Message::load)
        .staticMethod("blank", &Message::blank);
}

}  // namespace quonda::common
