/*
 * Looks up the template by section and id in whichever language is current at the time of the
 * call; before one is chosen the value is null, where MutableString gives an empty string instead.
 */
#include "quonda/common/MutableXml.h"

#include "quonda/common/Lang.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

MutableXml::MutableXml(const rt::String& s, const rt::String& i) : section(s), id(i) {}

rt::Dynamic MutableXml::getValue() {
    return Lang::lang ? Lang::lang->template_(section, id) : rt::Dynamic();
}

void MutableXml::reflect(rt::ClassBuilder<MutableXml>& c) {
    c.name("com.brellwick.quonda.common.MutableXml")
        .parent<mutable_::Mutable>()
        .ctor<rt::String, rt::String>()
        .field("section", &MutableXml::section)
        .field("id", &MutableXml::id)
        .method("getValue", &MutableXml::getValue);
}

}  // namespace quonda::common
