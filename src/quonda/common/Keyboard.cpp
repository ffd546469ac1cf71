#include "quonda/common/Keyboard.h"

#include "platform/Xml.h"
#include "quonda/common/Key.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace quonda::common {

Keyboard::Keyboard(const rt::Ref<platform::Xml>& element) {
    auto map = rt::make<rt::StringMap>();
    keys = rt::Dynamic(map);
    rt::checkNotNull(element.get());
    const rt::Dynamic children = element->elementsNamed("key");
    for (const rt::Dynamic& child : children.as<rt::ArrayObj>()->items) {
        rt::Ref<platform::Xml> key = child.asRef<platform::Xml>();
        const rt::Dynamic name = key->get("name");
        if (name.isString()) map->set(name.stringView(), rt::Dynamic(Key::load(key)));
    }
}

void Keyboard::reflect(rt::ClassBuilder<Keyboard>& c) {
    c.name("com.brellwick.quonda.common.Keyboard").ctor<rt::Ref<platform::Xml>>().field("keys", &Keyboard::keys);
}

}  // namespace quonda::common
