#include "quonda/common/MutableKey.h"

#include "quonda/common/Key.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/Lang.h"
#include "quonda/common/MutableKeyText.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

MutableKey::MutableKey(const rt::String& n) : name(n) {}

MutableKey::~MutableKey() = default;

rt::Dynamic MutableKey::getValue() {
    // The current language's layout; before it is known (no language yet, or its layout
    // still loading) the application's default one. Without any, the placeholder alone.
    Keyboard* layout = Lang::lang && Lang::lang->keyboard ? Lang::lang->keyboard.get() : Lang::defaultKeyboard.get();
    if (!layout) return rt::Dynamic(Keyboard::placeholder(name));
    return rt::Dynamic(layout->getKey(name));
}

void MutableKey::update() {
    Mutable::update();
    if (text) text->update();
}

rt::Ref<MutableKeyText> MutableKey::getText() {
    if (!text) text = rt::make<MutableKeyText>(rt::Ref<MutableKey>(this));
    return text;
}

void MutableKey::reflect(rt::ClassBuilder<MutableKey>& c) {
    c.name("com.brellwick.quonda.common.MutableKey")
        .parent<mutable_::Mutable>()
        .ctor<rt::String>()
        .field("name", &MutableKey::name)
        .field("text", &MutableKey::text)
        .method("update", &MutableKey::update)
        .method("getText", &MutableKey::getText)
        .method("getValue", &MutableKey::getValue);
}

}  // namespace quonda::common
