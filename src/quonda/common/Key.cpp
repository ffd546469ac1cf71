/*
 * Builds one key from its layout element, turning the "type" text into a Keyboard size and the
 * first child's text into a caption. Keyboard calls load for the named keys of a layout.
 */
#include "quonda/common/Key.h"

#include "platform/Xml.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/Lang.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

Key::Key(int32_t t, const rt::String& s, const rt::Dynamic& i) : type(t), text(s), icon(i) {}

rt::Ref<Key> Key::load(const rt::Ref<platform::Xml>& element) {
    rt::checkNotNull(element.get());
    const rt::Dynamic kind = element->get("type");
    int32_t type = Keyboard::TYPE_SMALL;
    // A missing type, or one in other letter case such as "Large", leaves the size small.
    if (kind.isString() && kind.stringView() == "medium") type = Keyboard::TYPE_MEDIUM;
    if (kind.isString() && kind.stringView() == "large") type = Keyboard::TYPE_LARGE;
    // The caption is the first child's text, cleaned as language texts are; an element
    // there fails in the reader.
    rt::String text("");
    // Without a child the caption stays empty rather than null; " A&amp;B " becomes "A&B".
    if (rt::Ref<platform::Xml> first = element->firstChild()) text = Lang::escape(first->get_nodeValue());
    return rt::make<Key>(type, text, element->get("icon"));
}

void Key::reflect(rt::ClassBuilder<Key>& c) {
    c.name("com.brellwick.quonda.common.Key")
        .ctor<int32_t, rt::String, rt::Dynamic>()
        .field("type", &Key::type)
        .field("text", &Key::text)
        .field("icon", &Key::icon)
        .staticMethod("load", &Key::load);
}

}  // namespace quonda::common
