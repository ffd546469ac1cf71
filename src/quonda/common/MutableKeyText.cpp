#include "quonda/common/MutableKeyText.h"

#include "quonda/common/Key.h"
#include "quonda/common/MutableKey.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

MutableKeyText::MutableKeyText(rt::Ref<MutableKey> p) : parent(std::move(p)) {}

rt::Dynamic MutableKeyText::getValue() {
    const Key* key = parent ? parent->get().as<Key>() : nullptr;
    return key ? rt::Dynamic(key->text) : rt::Dynamic();
}

void MutableKeyText::reflect(rt::ClassBuilder<MutableKeyText>& c) {
    c.name("com.brellwick.quonda.common.MutableKeyText")
        .parent<mutable_::Mutable>()
        .ctor<rt::Ref<MutableKey>>()
        .field("parent", &MutableKeyText::parent)
        .method("getValue", &MutableKeyText::getValue);
}

}  // namespace quonda::common
