/*
 * Turns a layout element into a table of named keys and answers lookups from it. The constructor
 * fills the table through Key::load, and getKey adds a placeholder for a name it does not find, so
 * the table can grow after loading.
 */
#include "quonda/common/Keyboard.h"

#include "platform/Xml.h"
#include "quonda/common/Key.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::common {

Keyboard::Keyboard(const rt::Ref<platform::Xml>& element) {
    auto map = rt::make<rt::StringMap>();
    // The field and the local variable share one map, so the entries added below appear in keys.
    keys = rt::Dynamic(map);
    rt::checkNotNull(element.get());
    const rt::Dynamic children = element->elementsNamed("key");
    for (const rt::Dynamic& child : children.as<rt::ArrayObj>()->items) {
        rt::Ref<platform::Xml> key = child.asRef<platform::Xml>();
        const rt::Dynamic name = key->get("name");
        if (name.isString()) map->set(name.stringView(), rt::Dynamic(Key::load(key)));
    }
}

rt::Ref<Key> Keyboard::getKey(const rt::String& name) {
    // keys is writable by name; a layout whose table was replaced by something else starts
    // a fresh one.
    auto* map = keys.as<rt::StringMap>();
    if (!map) {
        keys = rt::Dynamic(rt::make<rt::StringMap>());
        map = keys.as<rt::StringMap>();
    }
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(name));
    // An entry that is not a Key counts as missing and is overwritten by the placeholder.
    if (rt::Ref<Key> known = map->get(key).asRef<Key>()) return known;
    rt::Ref<Key> made = placeholder(name);
    map->set(key, rt::Dynamic(made));
    return made;
}

rt::Ref<Key> Keyboard::placeholder(const rt::String& name) {
    // For "enter" the caption is "?enter". Nothing is stored here; getKey does that.
    return rt::make<Key>(TYPE_SMALL, rt::String("?" + rt::toText(rt::Dynamic(name)).str()), rt::Dynamic());
}

void Keyboard::reflect(rt::ClassBuilder<Keyboard>& c) {
    c.name("com.brellwick.quonda.common.Keyboard")
        .ctor<rt::Ref<platform::Xml>>()
        .field("keys", &Keyboard::keys)
        .method("getKey", &Keyboard::getKey);
}

}  // namespace quonda::common
